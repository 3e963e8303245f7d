// Reports in the report window of the running program, laid out by
// pagination: a report file opened with File → Open shows its blocks over
// pages, prints those pages and is saved again as RTF through the save
// command; a family sheet and a drawn calendar month, made by their writers
// outside a whole report run, show their boxes and tables where the page
// puts them, none over another.
#include "LayoutReports.h"

#include "database/TamrixDoc.h"
#include "layout/DrawFreehand.h"
#include "layout/DrawObj.h"
#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/RepSection.h"
#include "reports/CalendarReport.h"
#include "reports/FamilySheet.h"
#include "reports/GenRepDoc.h"
#include "shell/TamrixApp.h"
#include "support/SampleProgramFixture.h"
#include "ui/Commands.h"
#include "views/layout/GenRepView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/RegisterViews.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <set>
#include <tuple>

namespace {

int PrintedPdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    int count = 0;
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1)) {
        if (bytes.mid(at + 11, 1) != "s")
            ++count;
    }
    return count;
}

bool RectsMeet(const PageRect& a, const PageRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where each text block and table lies on a page (plain frames under them
// are left out: boxes stand on them by design).
QList<std::pair<const CDrawObj*, PageRect>> PlacedOnPage(const CGenRepDoc& report, int page)
{
    QList<std::pair<const CDrawObj*, PageRect>> placed;
    const CRepPage* record = report.PageRecord(page);
    if (!record)
        return placed;
    for (const CDrawObj* object : report.GetObjects()) {
        if (object->IsHidden() || !object->IsOnPage(page))
            continue;
        if (const auto* box = dynamic_cast<const CRichBox*>(object)) {
            for (qsizetype i = 0; i < box->m_pieceRects.size(); ++i) {
                if (box->m_piecePages.value(i) + box->m_nFirstPage == page && box->m_pieceRects[i].Height() > 0)
                    placed.append({object, box->m_pieceRects[i]});
            }
        } else if (const auto* table = dynamic_cast<const CTableBox*>(object)) {
            const int top = record->m_TextArea.top + (page == table->m_nFirstPage ? table->m_nYOnPage : 0);
            const int height = table->m_nPageCount > 1 ? record->m_TextArea.bottom - top : table->m_nHeight;
            placed.append({object, PageRect{record->m_TextArea.left, top, record->m_TextArea.right, top + height}});
        }
    }
    return placed;
}

class ReportPagesTest : public SampleProgramTest
{
protected:
    void TearDown() override
    {
        CGenView::SetPathPrompt(previousPathPrompt);
        CTamrixApp::SetFilePrompt(previousFilePrompt);
        SampleProgramTest::TearDown();
    }

    CGenRepView* Show(std::unique_ptr<CGenRepDoc> report)
    {
        auto document = std::make_unique<CPageLayoutDocument>(std::move(report));
        auto* view = qobject_cast<CGenRepView*>(LayoutViews::OpenReportDocument(std::move(document)));
        Settle();
        return view;
    }

    void ExpectNothingOverlaps(const CGenRepDoc& report)
    {
        for (int page = 1; page <= report.PageRecordCount(); ++page) {
            const auto placed = PlacedOnPage(report, page);
            const CRepPage* record = report.PageRecord(page);
            for (qsizetype i = 0; i < placed.size(); ++i) {
                // On the paper, below the top margin.
                EXPECT_GE(placed[i].second.top, record->m_TextArea.top) << "page " << page << " object " << i;
                EXPECT_LE(placed[i].second.bottom, record->m_PaperHeight) << "page " << page << " object " << i;
                for (qsizetype j = i + 1; j < placed.size(); ++j) {
                    if (placed[i].first == placed[j].first)
                        continue;
                    const PageRect a = placed[i].second, b = placed[j].second;
                    EXPECT_FALSE(RectsMeet(a, b))
                        << "page " << page << ": (" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                        << ") meets (" << b.left << "," << b.top << "," << b.right << "," << b.bottom << ")";
                }
            }
        }
    }

    CGenView::PathPrompt previousPathPrompt;
    CTamrixApp::FilePrompt previousFilePrompt;
};

TEST_F(ReportPagesTest, AReportFileOpensPagedPrintsItsPagesAndIsSavedAsRtf)
{
    // A report of ninety paragraphs, written as a report file.
    const QString path = dir.filePath(QStringLiteral("Whitfield.trt"));
    {
        std::unique_ptr<CGenRepDoc> report = NewLayoutReport(1);
        report->m_title = QStringLiteral("Descendants of John Whitfield: 1840");
        report->Options()->m_OddHeaderText = QStringLiteral("Whitfield family");
        report->Options()->m_EvenHeaderText = QStringLiteral("Whitfield family");
        CRepSection* section = report->AddReportSection(std::make_unique<CRepSection>());
        report->BuildHeaderParts(*section);
        report->SetCurrentSection(section);
        for (int i = 1; i <= 90; ++i) {
            report->BeginParagraph(false);
            report->m_text += QStringLiteral("Whitfield paragraph %1.\\par").arg(i);
            ASSERT_NE(report->FlushText(true, false), nullptr);
        }
        ASSERT_TRUE(report->OnSaveDocument(path)) << report->ErrorMessage().toStdString();
    }
    // File → Open, the file dialog answered.
    previousFilePrompt = CTamrixApp::SetFilePrompt([path](QString& chosen, const QString&, bool open, int) {
        EXPECT_TRUE(open);
        chosen = path;
        return true;
    });
    ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
    Settle();
    const QList<CGenRepView*> views = frame->findChildren<CGenRepView*>();
    ASSERT_EQ(views.size(), 1) << messages.join(u'|').toStdString();
    CGenRepView* view = views.first();
    auto* report = dynamic_cast<CGenRepDoc*>(view->Doc());
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->IsPaginated());
    EXPECT_FALSE(report->IsModified());
    const int pages = report->PageRecordCount();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(view->PageCount(), pages);
    // Every paragraph on a page, in order, none before the one before it.
    int lastPage = 1;
    int boxes = 0;
    for (const CDrawObj* object : report->GetObjects()) {
        const auto* box = dynamic_cast<const CRichBox*>(object);
        ASSERT_NE(box, nullptr);
        ++boxes;
        EXPECT_GE(box->m_nFirstPage, lastPage);
        EXPECT_LE(box->m_nFirstPage + box->m_nPageCount - 1, pages);
        lastPage = box->m_nFirstPage;
    }
    EXPECT_EQ(boxes, 90);
    ExpectNothingOverlaps(*report);

    // Paged with the frame's commands; the window shows the text of page 2.
    view->resize(900, 1200);
    view->GoToPage(2);
    Settle();
    EXPECT_EQ(view->CalcCurrentPage(), 2);
    const QImage shown = view->viewport()->grab().toImage();
    int ink = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            ink += qGray(shown.pixel(x, y)) < 100;
    EXPECT_GT(ink, 200) << "the page's text is drawn";
    // The page's header stands above its text area.
    const CRepPage* second = report->PageRecord(2);
    ASSERT_NE(second, nullptr);
    // (Inside the paper's edge, which is drawn as a line.)
    const QRect band = view->DocRectToDevice(PageRect{second->m_TextArea.left, 10, second->m_TextArea.right,
                                                 second->m_TextArea.top}, 2)
                           .ToQRect()
                           .adjusted(2, 2, -2, -2)
                           .intersected(shown.rect());
    ASSERT_FALSE(band.isEmpty());
    int headerInk = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            headerInk += qGray(shown.pixel(x, y)) < 100;
    EXPECT_GT(headerInk, 20) << "the header is drawn";

    // Printed: as many pages as pagination made.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("Whitfield.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(view->PrintDocument(printer));
    EXPECT_EQ(PrintedPdfPages(pdf), pages);
    // A printed page as the printer gets it, one pixel per page unit: the
    // header and the text where pagination put them.
    QImage printed(report->m_nPaperWidth, report->m_nPaperHeight, QImage::Format_RGB32);
    printed.fill(Qt::white);
    {
        QPainter painter(&printed);
        static_cast<CGenView*>(view)->DrawPrintedPage(painter, 2);
    }
    auto inkIn = [&printed](int top, int bottom) {
        int count = 0;
        for (int y = std::max(0, top); y < std::min(printed.height(), bottom); ++y)
            for (int x = 0; x < printed.width(); ++x)
                count += qGray(printed.pixel(x, y)) < 100;
        return count;
    };
    EXPECT_GT(inkIn(5, second->m_TextArea.top), 20) << "the printed header";
    EXPECT_GT(inkIn(second->m_TextArea.top, second->m_TextArea.top + 40), 20) << "the printed text";

    // Another printer: the report is laid out again, here with a wider gap
    // between its blocks, and the window takes the new pages.
    report->m_blockGap = 60;
    view->Document()->UpdateAllViews(nullptr, CGenView::kHintPrinter, nullptr);
    Settle();
    EXPECT_GT(report->PageRecordCount(), pages);
    EXPECT_EQ(view->PageCount(), report->PageRecordCount());

    // Save As: the report's name and types offered; saved as RTF.
    const QString rtf = dir.filePath(QStringLiteral("Whitfield.rtf"));
    QString offered;
    previousPathPrompt = CGenView::SetPathPrompt([&offered, rtf](const QString&, const QString& start) {
        offered = start;
        return rtf;
    });
    ASSERT_TRUE(frame->RunCommand(kCmdFileSaveAs));
    Settle();
    EXPECT_EQ(offered, path) << "the report's own file is offered";
    ASSERT_EQ(view->LastSaveFilters().size(), 3);
    EXPECT_TRUE(view->LastSaveFilters().first().contains(QStringLiteral("*.trt")));
    QFile saved(rtf);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(bytes.contains("Whitfield paragraph 1."));
    EXPECT_TRUE(bytes.contains("Whitfield paragraph 90."));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ReportPagesTest, AFamilySheetAndADrawnCalendarShowTheirBoxesWithoutOverlaps)
{
    // The family sheet of a couple with three children.
    std::unique_ptr<CGenRepDoc> sheetReport = NewLayoutReport(5);
    WriteWhitfieldFamilySheet(*sheetReport, 2);
    CGenRepView* sheetView = Show(std::move(sheetReport));
    ASSERT_NE(sheetView, nullptr);
    auto* sheetDoc = dynamic_cast<CGenRepDoc*>(sheetView->Doc());
    ASSERT_NE(sheetDoc, nullptr);
    EXPECT_TRUE(sheetDoc->IsPaginated());
    int tables = 0;
    for (const CDrawObj* object : sheetDoc->GetObjects())
        tables += dynamic_cast<const CTableBox*>(object) != nullptr;
    EXPECT_GE(tables, 1);
    ExpectNothingOverlaps(*sheetDoc);
    // Each row as tall as its text: the rows of the sheet stand one below
    // the other.
    for (const CDrawObj* object : sheetDoc->GetObjects()) {
        const auto* table = dynamic_cast<const CTableBox*>(object);
        if (!table)
            continue;
        int sum = 0;
        for (int r = 0; r < table->RowCount(); ++r) {
            EXPECT_GE(table->Row(r)->m_nHeight, 20) << r;
            sum += table->Row(r)->m_nHeight;
        }
        EXPECT_EQ(table->m_nHeight, sum);
    }
    frame->CloseView(sheetView);
    Settle();

    // A calendar month of the sample family drawn as a grid.
    std::unique_ptr<CGenRepDoc> calendarReport = NewLayoutReport(7);
    QHash<int, QString> names;
    QList<int> ids;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID], [Name] FROM [Individuals] ORDER BY [ID]"))) {
        ids.append(row.value(0).toInt());
        names.insert(row.value(0).toInt(), row.value(1).toString());
    }
    CCalendarReport calendar(*calendarReport);
    calendar.CollectCalendarEntries(CCalendarReport::ReadCalendarPeople(db, ids, [&](const QList<int>&) { return names; }));
    auto made = std::make_unique<CRepSection>();
    made->m_SectionType = CRepSection::kCalendarMonth;
    made->m_KeyId = 5;
    made->m_Title = QStringLiteral("May");
    CRepSection* section = calendarReport->AddReportSection(std::move(made));
    calendarReport->BuildHeaderParts(*section);
    calendar.WriteCalendarSection(*section, CCalendarReport::kGridDrawn);
    CGenRepView* calendarView = Show(std::move(calendarReport));
    ASSERT_NE(calendarView, nullptr);
    auto* calendarDoc = dynamic_cast<CGenRepDoc*>(calendarView->Doc());
    ASSERT_NE(calendarDoc, nullptr);
    ASSERT_EQ(calendarDoc->PageRecordCount(), 1);
    const auto placed = PlacedOnPage(*calendarDoc, 1);
    // The grid's frame: its place on the page.
    const CRepPage* record = calendarDoc->PageRecord(1);
    const CDrawObj* gridFrame = nullptr;
    for (const CDrawObj* object : calendarDoc->GetObjects())
        if (qstrcmp(object->GetClassName(), "CDrawObj") == 0)
            gridFrame = object;
    ASSERT_NE(gridFrame, nullptr);
    const PageRect frameRect{record->m_TextArea.left + gridFrame->m_nXOnPage,
        record->m_TextArea.top + gridFrame->m_nYOnPage,
        record->m_TextArea.left + gridFrame->m_nXOnPage + gridFrame->m_nWidth,
        record->m_TextArea.top + gridFrame->m_nYOnPage + gridFrame->m_nHeight};
    EXPECT_GT(frameRect.top, record->m_TextArea.top) << "below the month's title";
    // The days' numbers and texts: each in a place of its own inside the
    // grid, none over another (not piled at the page's corner).
    QList<std::pair<const CDrawObj*, PageRect>> days;
    for (const auto& entry : placed)
        if (entry.first->m_bFixedPosition && entry.second.top >= frameRect.top)
            days.append(entry);
    EXPECT_GE(days.size(), 30);
    std::set<std::pair<int, int>> corners;
    for (const auto& [box, rect] : days) {
        corners.insert({rect.left, rect.top});
        EXPECT_GE(rect.left, frameRect.left);
        EXPECT_LE(rect.right, frameRect.right);
        EXPECT_LE(rect.bottom, frameRect.bottom);
        for (const auto& [other, otherRect] : days) {
            if (other != box) {
                EXPECT_FALSE(RectsMeet(rect, otherRect));
            }
        }
    }
    EXPECT_EQ(corners.size(), size_t(days.size()));
    frame->CloseView(calendarView);
    Settle();
}

} // namespace

namespace {

// A report saved as plain text opens through File → Open in a viewer of its
// text and makes no report window; a text file that is not there is refused.
TEST_F(ReportPagesTest, AReportSavedAsTextOpensInAViewerOfItsText)
{
    const QString path = dir.filePath(QStringLiteral("Whitfield.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Descendants of John Whitfield\nJohn Whitfield was born in 1840.\n");
    }
    QString answer = path;
    previousFilePrompt = CTamrixApp::SetFilePrompt([&answer](QString& chosen, const QString&, bool open, int) {
        EXPECT_TRUE(open);
        chosen = answer;
        return true;
    });
    ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
    Settle();
    EXPECT_TRUE(frame->findChildren<CGenRepView*>().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("John Whitfield was born in 1840."))) << messages.first().toStdString();

    messages.clear();
    answer = dir.filePath(QStringLiteral("Gone.txt"));
    frame->RunCommand(kCmdFileOpen);
    Settle();
    EXPECT_TRUE(frame->findChildren<CGenRepView*>().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Gone.txt"))) << messages.first().toStdString();
}

} // namespace

namespace {

TEST_F(ReportPagesTest, ObjectsPlacedOnAReportPageKeepTheirPlaceFromItsTextArea)
{
    std::unique_ptr<CGenRepDoc> built = NewLayoutReport(1);
    CRepSection* section = built->AddReportSection(std::make_unique<CRepSection>());
    built->SetCurrentSection(section);
    for (int i = 1; i <= 40; ++i) {
        built->BeginParagraph(false);
        built->m_text += QStringLiteral("Carver paragraph %1.\\par").arg(i);
        ASSERT_NE(built->FlushText(true, false), nullptr);
    }
    CGenRepView* view = Show(std::move(built));
    ASSERT_NE(view, nullptr);
    auto* report = dynamic_cast<CGenRepDoc*>(view->Doc());
    ASSERT_NE(report, nullptr);
    ASSERT_GE(report->PageRecordCount(), 2);
    view->resize(900, 1200);
    view->GoToPage(2);
    Settle();
    const CRepPage* record = report->PageRecord(2);
    ASSERT_NE(record, nullptr);
    ASSERT_GT(record->m_TextArea.left, 0);

    const auto previousChooser = CMediaTool::SetPictureChooser([] { return QString(); });
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdMediaTool));
    const QPoint from = view->DocToDevice(QPoint(300, 500), 2);
    const QPoint to = view->DocToDevice(QPoint(420, 600), 2);
    QWidget* port = view->viewport();
    for (const auto& [type, at, button, buttons] :
        {std::tuple{QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
            std::tuple{QEvent::MouseMove, to, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)},
            std::tuple{QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, QPointF(at), port->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    }
    CMediaTool::SetPictureChooser(previousChooser);
    CPictureBox* placed = nullptr;
    for (CDrawObj* object : report->GetObjects())
        if (auto* box = dynamic_cast<CPictureBox*>(object))
            placed = box;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->m_nFirstPage, 2);
    EXPECT_TRUE(placed->m_bFixedPosition);
    // Placed where the mouse went, kept from the page's text area, where
    // the page draws its fixed objects; the status bar says so.
    EXPECT_EQ(placed->m_position.Normalized().left, 300);
    EXPECT_EQ(placed->m_position.Normalized().top, 500);
    EXPECT_EQ(placed->m_nXOnPage, 300 - record->m_TextArea.left);
    EXPECT_EQ(placed->m_nYOnPage, 500 - record->m_TextArea.top);
    auto* main = qobject_cast<QMainWindow*>(view->window());
    ASSERT_NE(main, nullptr);
    const QString status = main->statusBar()->currentMessage();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Picture placed on page 2, section "))) << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral(", at %1, %2.")
                                    .arg(300 - record->m_TextArea.left)
                                    .arg(500 - record->m_TextArea.top)))
        << status.toStdString();

    // Drawn on the screen, it stays where it was placed.
    view->viewport()->grab();
    Settle();
    EXPECT_EQ(placed->m_position.Normalized().left, 300);
    EXPECT_EQ(placed->m_position.Normalized().top, 500);
    EXPECT_EQ(placed->m_nFirstPage, 2);

    // A freehand line started on the page is measured from the same corner.
    ASSERT_TRUE(view->OnCommand(CGenView::kCmdFreehandTool));
    const QPoint start = view->DocToDevice(QPoint(250, 700), 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), port->mapToGlobal(QPointF(start)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    CDrawFreehand* line = nullptr;
    for (CDrawObj* object : report->GetObjects())
        if (auto* drawn = dynamic_cast<CDrawFreehand*>(object))
            line = drawn;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_nFirstPage, 2);
    EXPECT_TRUE(line->m_bFixedPosition);
    EXPECT_EQ(line->Points().first(), QPoint(250, 700));
    EXPECT_EQ(line->m_nXOnPage, 250 - record->m_TextArea.left);
    EXPECT_EQ(line->m_nYOnPage, 700 - record->m_TextArea.top);
    view->OnCommand(CGenView::kCmdPointerTool);
}

} // namespace
