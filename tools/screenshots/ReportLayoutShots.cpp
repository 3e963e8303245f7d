// Pictures of report layouts in the report window: a calendar month of the
// sample family drawn as a grid, and a family sheet.
#include "Shots.h"

#include "../../tests/views/layout/LayoutReports.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reports/CalendarReport.h"
#include "reports/FamilySheet.h"
#include "reports/GenRepDoc.h"
#include "shell/MainFrame.h"
#include "views/layout/GenRepView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/RegisterViews.h"

#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace {

// Builds three reports in memory, without the options window, and saves a picture of each in the
// main window. The registered function fills a report and hands its ownership to ShowLayoutReport,
// which wraps it in a page layout document, opens a view, zooms out, saves the frame and closes
// the view. This function runs the event loop three times between those steps, so that events
// posted while handling earlier ones are also dealt with before the picture is taken.
void SettleReportLayoutShots()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Takes over the report, which moves on into the document, so the caller's pointer is empty
// afterwards and all writing to the report must be done before the call.
void ShowLayoutReport(const ShotContext& context, std::unique_ptr<CGenRepDoc> report, const char* name)
{
    // As the report generator leaves it: nothing to save yet.
    report->SetModifiedFlag(false);
    auto document = std::make_unique<CPageLayoutDocument>(std::move(report));
    auto* view = qobject_cast<CGenRepView*>(LayoutViews::OpenReportDocument(std::move(document)));
    if (!view) {
        SaveShot(nullptr, name);
        return;
    }
    // Relies on the newly opened report being the active subwindow.
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow())
        sub->showMaximized();
    SettleReportLayoutShots();
    // Zooms to 60 percent once the window has its maximised size, then settles again so the
    // picture shows the new scale.
    view->SetZoomFactor(0.6f, false, true);
    SettleReportLayoutShots();
    SaveShot(context.frame, name);
    // Closed before returning, so the next report does not open beside this one.
    context.frame->CloseView(view);
    SettleReportLayoutShots();
}

const ShotRegistration reportLayoutShots("report-layouts", [](const ShotContext& context) {
    DbDatabase* db = context.doc->GetDatabase();
    QHash<int, QString> names;
    QList<int> ids;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID], [Name] FROM [Individuals] ORDER BY [ID]"))) {
        ids.append(row.value(0).toInt());
        // Strips the slashes around the surname and tidies the spaces: "John /Whitfield/" becomes
        // "John Whitfield".
        names.insert(row.value(0).toInt(), row.value(1).toString().remove(QLatin1Char('/')).simplified());
    }
    // The month of the sample family with the most birthdays.
    auto calendarReport = NewLayoutReport(7);
    CCalendarReport calendar(*calendarReport);
    // The callback ignores the ids it is asked for and returns the names of all individuals, read
    // above in one query.
    calendar.CollectCalendarEntries(CCalendarReport::ReadCalendarPeople(db, ids, [&](const QList<int>&) { return names; }));
    // Starting at -1 lets month 1 win even with no entries, so busiest is always a month from 1 to
    // 12. The strict comparison below keeps the earlier month on a tie: counts of 4, 6, 6 give
    // month 2.
    int busiest = 1, most = -1;
    for (int month = 1; month <= 12; ++month) {
        int count = 0;
        for (int day = 1; day <= 31; ++day)
            count += int(calendar.CellLines(month, day).size());
        if (count > most) {
            most = count;
            busiest = month;
        }
    }
    auto made = std::make_unique<CRepSection>();
    made->m_SectionType = CRepSection::kCalendarMonth;
    made->m_KeyId = busiest;
    made->m_Title = QStringLiteral("Month %1").arg(busiest);
    // The report takes over the section, so the returned pointer is used from here on and made is
    // empty.
    CRepSection* section = calendarReport->AddReportSection(std::move(made));
    calendarReport->BuildHeaderParts(*section);
    calendar.WriteCalendarSection(*section, CCalendarReport::kGridDrawn);
    ShowLayoutReport(context, std::move(calendarReport), "report-layout-calendar");

    // A family sheet of a couple with their children.
    auto sheetReport = NewLayoutReport(5);
    WriteWhitfieldFamilySheet(*sheetReport, 0);
    ShowLayoutReport(context, std::move(sheetReport), "report-layout-family-sheet");

    // Running text over pages with a header and its line on each page.
    auto textReport = NewLayoutReport(1);
    // Odd and even pages have separate header texts. Both are set alike so that the header reads
    // the same throughout.
    textReport->Options()->m_OddHeaderText = QStringLiteral("The Whitfield family");
    textReport->Options()->m_EvenHeaderText = QStringLiteral("The Whitfield family");
    CRepSection* textSection = textReport->AddReportSection(std::make_unique<CRepSection>());
    textReport->BuildHeaderParts(*textSection);
    // Sets the section before the first paragraph is begun, so that the text below goes into it.
    textReport->SetCurrentSection(textSection);
    // Sixty numbered paragraphs give enough text to run over several pages. Each is begun,
    // appended to m_text and flushed before the next.
    for (int i = 1; i <= 60; ++i) {
        textReport->BeginParagraph(false);
        textReport->m_text += QStringLiteral("%1. John Whitfield was born on 3 May 1840 in Whitby, the son of a "
                                             "shipwright, and married Agnes Carver in Scarborough in 1866.\\par")
                                  .arg(i);
        textReport->FlushText(true, false);
    }
    ShowLayoutReport(context, std::move(textReport), "report-layout-pages");
});

} // namespace
