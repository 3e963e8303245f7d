// Pictures of report layouts in the report window: a calendar month of the
// sample family drawn as a grid, and a family sheet.
#include "Shots.h"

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

void SettleReportLayoutShots()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

std::unique_ptr<CGenRepDoc> NewLayoutReport(int type)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = type;
    options->m_CalendarYear = 1900;
    options->m_ShowBirthdays = 1;
    options->m_BirthdayAnnotation = 1;
    options->m_ShowAnniversaries = 1;
    options->m_AnniversaryAnnotation = 1;
    options->m_GenerationHeadingStyle = 1;
    options->m_BoxSetting[2] = 1;
    options->m_BoxColour[4] = 0xFFFFFF;
    options->m_TreeLineStyle = 1;
    options->m_FamilyChoice = 2;
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kRtf);
    return report;
}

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
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow())
        sub->showMaximized();
    SettleReportLayoutShots();
    view->SetZoomFactor(0.6f, false, true);
    SettleReportLayoutShots();
    SaveShot(context.frame, name);
    context.frame->CloseView(view);
    SettleReportLayoutShots();
}

const ShotRegistration reportLayoutShots("report-layouts", [](const ShotContext& context) {
    DbDatabase* db = context.doc->GetDatabase();
    QHash<int, QString> names;
    QList<int> ids;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID], [Name] FROM [Individuals] ORDER BY [ID]"))) {
        ids.append(row.value(0).toInt());
        names.insert(row.value(0).toInt(), row.value(1).toString().remove(QLatin1Char('/')).simplified());
    }
    // The month of the sample family with the most birthdays.
    auto calendarReport = NewLayoutReport(7);
    CCalendarReport calendar(*calendarReport);
    calendar.CollectCalendarEntries(CCalendarReport::ReadCalendarPeople(db, ids, [&](int id) { return names.value(id); }));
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
    CRepSection* section = calendarReport->AddReportSection(std::move(made));
    calendarReport->BuildHeaderParts(*section);
    calendar.WriteCalendarSection(*section, CCalendarReport::kGridDrawn);
    ShowLayoutReport(context, std::move(calendarReport), "report-layout-calendar");

    // A family sheet of a couple with their children.
    auto sheetReport = NewLayoutReport(5);
    FamilySheetSettings settings;
    settings.blankLabels = {QStringLiteral("Name"), QStringLiteral("Born")};
    CFamilySheet sheet(*sheetReport, settings);
    FamilySheetFamily family;
    family.principal.sex = 0;
    family.principal.facts = {{QStringLiteral("Name"), QStringLiteral("John Whitfield")},
        {QStringLiteral("Born"), QStringLiteral("3 May 1840, Whitby")}};
    FamilySheetSpouse wife;
    wife.person.sex = 1;
    wife.person.facts = {{QStringLiteral("Name"), QStringLiteral("Agnes Carver")},
        {QStringLiteral("Born"), QStringLiteral("1843, Whitby")}};
    wife.familyId = 1;
    wife.coupleEvents = {{QStringLiteral("Married"), QStringLiteral("1866, Scarborough")}};
    family.spouses = {wife};
    for (const char* child : {"Mary Whitfield", "Thomas Whitfield", "Jane Whitfield"}) {
        FamilySheetChild entry;
        entry.person.facts = {{QStringLiteral("Name"), QString::fromLatin1(child)}};
        entry.familyId = 1;
        family.children.append(entry);
    }
    sheet.WriteFamilySheet(family);
    ShowLayoutReport(context, std::move(sheetReport), "report-layout-family-sheet");

    // Running text over pages with a header and its line on each page.
    auto textReport = NewLayoutReport(1);
    textReport->Options()->m_OddHeaderText = QStringLiteral("The Whitfield family");
    textReport->Options()->m_EvenHeaderText = QStringLiteral("The Whitfield family");
    CRepSection* textSection = textReport->AddReportSection(std::make_unique<CRepSection>());
    textReport->BuildHeaderParts(*textSection);
    textReport->SetCurrentSection(textSection);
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
