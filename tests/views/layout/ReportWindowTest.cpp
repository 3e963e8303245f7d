// The report and web page windows inside the running program on a copy of
// the sample family: a report file opened as the File menu opens it, paged
// with the frame's commands, zoomed from the toolbar's zoom box, edited
// with undo, printed to a PDF and saved; a report's web pages stepped
// through in the web page window.
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "platform/MessageBoxes.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reports/GenRepDoc.h"
#include "support/SampleProgramFixture.h"
#include "views/layout/GenRepView.h"
#include "views/layout/GenWebView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/RegisterViews.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>

#include "layout/RichBox.h"

namespace {

// Each test here writes its own input file into the fixture's folder, opens it in the running
// program, and then looks the resulting window up among the frame's children once Settle has run.
// From there commands go through the frame, and the results are read from the view, its document,
// or a file opened afresh from disk. Messages the program shows collect in messages, and answers
// holds the reply to the next question, so tests clear or set these before the step they check.
// WriteReport supplies the seven-page report for the window tests, and PdfPages counts the pages
// of a printed one.
int PdfPages(const QString& path)
{
    QFile file(path);
    // -1 can never equal an expected page count, so a PDF that was not written fails the
    // comparison instead of passing as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    int count = 0;
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1)) {
        // The search text is 11 characters long, so at + 11 is the character right after it. An
        // "s" there means "/Type /Pages", a node of the PDF's page tree and not a page, and is
        // left out of the count.
        if (bytes.mid(at + 11, 1) != "s")
            ++count;
    }
    return count;
}

class ReportWindowTest : public SampleProgramTest
{
protected:
    // A report of seven pages, two boxes on each of its first pages.
    QString WriteReport(const QString& name)
    {
        // Boxes are added page by page, so box i of a page sits at index 2 * (page - 1) + i: index
        // 2 is page 2's first box and index 3 its second. The tests below pick boxes by these
        // indexes.
        CGenRepDoc report;
        report.m_title = QStringLiteral("Descendants of Agnes Carver");
        report.m_nPagesDown = 7;
        for (int page = 1; page <= 7; ++page) {
            for (int i = 0; i < 2; ++i) {
                // Page 2's second box, for example, gets left 100 + 300 = 400, top 200, right 600
                // and bottom 280.
                auto box = std::make_unique<CDrawObj>(PageRect{100 + 300 * i, 100 * page, 300 + 300 * i, 100 * page + 80},
                    &report);
                box->m_nFirstPage = page;
                // Fixed where the page's text area puts them; each page's
                // first box starts a new page.
                box->m_bFixedPosition = 1;
                // The offsets on the page are the box's position less 100 in both directions,
                // matching the rectangle above: page 2's second box at 400, 200 gets 300, 100.
                box->m_nXOnPage = 300 * i;
                box->m_nYOnPage = 100 * (page - 1);
                // Page 1's first box is left out, since the first page needs no break before it.
                box->m_bNewOutputPage = i == 0 && page > 1;
                report.AddObject(std::move(box));
            }
        }
        const QString path = dir.filePath(name);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a QString.
        EXPECT_TRUE(report.OnSaveDocument(path)) << report.ErrorMessage().toStdString();
        return path;
    }
    // Gives the window only when exactly one report window exists. A window left over from an
    // earlier step therefore yields null just as a missing one does, so a test must close its
    // report window before it opens the next.
    CGenRepView* OpenedReportView()
    {
        Settle();
        const QList<CGenRepView*> views = frame->findChildren<CGenRepView*>();
        return views.size() == 1 ? views.first() : nullptr;
    }
};

TEST_F(ReportWindowTest, AReportFileOpensInItsWindowAndPagesWithTheFrameCommands)
{
    const QString path = WriteReport(QStringLiteral("Carver.trt"));
    ASSERT_TRUE(app->OpenFileFromPath(path)) << messages.join(QLatin1Char('|')).toStdString();
    CGenRepView* view = OpenedReportView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->mdiArea()->activeSubWindow()->widget(), view);
    EXPECT_EQ(view->PageCount(), 7);
    EXPECT_TRUE(view->windowTitle().startsWith(QStringLiteral("REPORT \""))) << view->windowTitle().toStdString();
    EXPECT_EQ(view->CommandLabel(CGenRepView::kCmdFirstPage), QStringLiteral("First Page"));
    EXPECT_EQ(view->CommandLabel(CGenRepView::kCmdPreviousPage), QStringLiteral("Previous Page"));
    // Find is for charts only.
    EXPECT_FALSE(view->IsCommandEnabled(CGenView::kCmdFind));

    // The toolbar's zoom box: all pages fit.
    QComboBox* zoomBox = frame->findChild<QComboBox*>(QStringLiteral("zoomBox"));
    ASSERT_NE(zoomBox, nullptr);
    zoomBox->setCurrentIndex(CViewZoom::kBoxFitAll);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it by hand to have the choice acted on.
    emit zoomBox->activated(CViewZoom::kBoxFitAll);
    EXPECT_LT(view->ZoomFactor(), 0.5f);
    EXPECT_GT(view->PageColumns(), 1);
    // The grid may have empty cells, for instance 4 by 2 for seven pages, so only enough room is
    // asked for.
    EXPECT_GE(view->PageColumns() * view->PageRows(), 7);
    // Back to real size: one column, seven rows.
    zoomBox->setCurrentIndex(CViewZoom::kBoxRealSize);
    emit zoomBox->activated(CViewZoom::kBoxRealSize);
    EXPECT_FLOAT_EQ(view->ZoomFactor(), 1.0f);
    EXPECT_EQ(view->PageColumns(), 1);
    EXPECT_EQ(view->PageRows(), 7);

    // Next page and go to page, through the frame.
    ASSERT_TRUE(frame->RunCommand(CGenRepView::kCmdNextPage));
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    ASSERT_TRUE(frame->RunCommand(CGenRepView::kCmdFirstPage));
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->CalcCurrentPage(), 1);
    view->GoToPage(5);
    EXPECT_EQ(view->CalcCurrentPage(), 5);
    // Page 0 does not exist and the request is ignored, leaving page 5 current, while a number
    // past the end, as 99 below, goes to the last page.
    view->GoToPage(0);
    EXPECT_EQ(view->CalcCurrentPage(), 5);
    view->GoToPage(99);
    EXPECT_EQ(view->CalcCurrentPage(), 7);

    // The toolbar with the zoom box shows while a report window is open.
    auto* bar = frame->findChild<QToolBar*>(QStringLiteral("chartToolBar"));
    ASSERT_NE(bar, nullptr);
    // isHidden tells the bar's own state, whereas isVisible would also depend on whether the frame
    // itself is on screen.
    EXPECT_FALSE(bar->isHidden());
    frame->CloseView(view);
    Settle();
    EXPECT_TRUE(frame->findChildren<CGenRepView*>().isEmpty());
    EXPECT_TRUE(bar->isHidden());
}

// A report saved as RTF opens again as a report, from the program's Open:
// its paragraphs are the report's text boxes; a file that is no RTF is
// refused with a message.
TEST_F(ReportWindowTest, AReportSavedAsRtfOpensAsAReport)
{
    const QString path = dir.filePath(QStringLiteral("Carver.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two paragraphs, each ended by its own \par; the last \par must not produce a third, empty
    // text box.
    file.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\paperw11906\\paperh16838\\margl1440\\margr1440"
               "\\margt1440\\margb1440\\pard\\f0\\fs20 Agnes Carver was born in 1843.\\par\\pard John Whitfield married her.\\par}");
    // Closing flushes the buffered text, so the program reads the whole file.
    file.close();
    ASSERT_TRUE(app->OpenFileFromPath(path)) << messages.join(QLatin1Char('|')).toStdString();
    CGenRepView* view = OpenedReportView();
    ASSERT_NE(view, nullptr);
    QStringList texts;
    for (CDrawObj* object : view->Doc()->GetObjects()) {
        // Objects of other kinds are passed over, so the count below is of text boxes alone.
        if (auto* box = dynamic_cast<CRichBox*>(object))
            texts << box->m_text;
    }
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("Agnes Carver was born in 1843."))) << texts.at(0).toStdString();
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("John Whitfield married her."))) << texts.at(1).toStdString();
    frame->CloseView(view);
    Settle();

    const QString plain = dir.filePath(QStringLiteral("Letter.rtf"));
    QFile other(plain);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("Dear cousin, this is no rich text.");
    other.close();
    // Cleared so that the single message counted below can only come from refusing this file.
    messages.clear();
    EXPECT_FALSE(app->OpenFileFromPath(plain));
    EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(frame->findChildren<CGenRepView*>().isEmpty());
}

TEST_F(ReportWindowTest, CutInAReportMarksItModifiedUndoesAndSavesWithoutTheHiddenObjects)
{
    const QString path = WriteReport(QStringLiteral("Carver.trt"));
    ASSERT_TRUE(app->OpenFileFromPath(path));
    CGenRepView* view = OpenedReportView();
    ASSERT_NE(view, nullptr);
    CGenDoc* doc = view->Doc();
    // Seven pages with two boxes each.
    ASSERT_EQ(doc->GetObjects().size(), 14);
    EXPECT_FALSE(doc->IsModified());
    CDrawObj* second = doc->GetObjects().at(2); // page 2's first box
    view->Select(second, false);
    ASSERT_TRUE(frame->RunCommand(57635)); // cut
    // Cut hides the box but keeps it in the document's list, which is why the pointer stays usable
    // through both undos.
    EXPECT_TRUE(second->IsHidden());
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(frame->RunCommand(57643)); // undo
    EXPECT_FALSE(second->IsHidden());
    // Undo is its own reverse here: a second one brings the cut back, and the box stays hidden for
    // the printing and saving that follow.
    ASSERT_TRUE(frame->RunCommand(57643)); // and again
    EXPECT_TRUE(second->IsHidden());

    // Printed: seven pages, the hidden box on none.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("Carver.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(view->PrintDocument(printer));
    // Page 2 still has its second box, so cutting the first one removes no page.
    EXPECT_EQ(PdfPages(pdf), 7);

    const QString copy = dir.filePath(QStringLiteral("Carver2.trt"));
    ASSERT_TRUE(view->SaveAs(copy));
    QString error;
    std::unique_ptr<CPageLayoutDocument> reopened = CPageLayoutDocument::OpenReportFile(copy, &error);
    ASSERT_NE(reopened, nullptr) << error.toStdString();
    const QList<CDrawObj*>& objects = reopened->Doc()->GetObjects();
    // The hidden box is not written, so 14 becomes 13 and the later boxes move up by one: index 2
    // now holds what was at index 3.
    ASSERT_EQ(objects.size(), 13);
    EXPECT_EQ(objects.at(2)->m_nFirstPage, 2);
    EXPECT_EQ(objects.at(2)->m_position, (PageRect{400, 200, 600, 280})); // page 2's second box
    for (const CDrawObj* object : objects)
        EXPECT_FALSE(object->IsHidden());
}

// A report changed in its window asks at its close whether to save it:
// Cancel keeps the window and the change, No drops the change and leaves the
// file as it was, Yes writes the change into the report's file.
TEST_F(ReportWindowTest, ClosingAChangedReportAsksWhetherToSaveIt)
{
    struct Case {
        int answer;
        bool closes;
        qsizetype objectsInFile; // after the close
    };
    // Only Yes changes the file, from 14 objects to 13; after Cancel and No it must still hold all
    // 14.
    for (const Case c : {Case{IDCANCEL, false, 14}, Case{IDNO, true, 14}, Case{IDYES, true, 13}}) {
        SCOPED_TRACE(c.answer);
        // The answer is part of the file name, so each pass has a file of its own and no pass sees
        // what another saved.
        const QString path = WriteReport(QStringLiteral("Asked%1.trt").arg(c.answer));
        ASSERT_TRUE(app->OpenFileFromPath(path));
        CGenRepView* view = OpenedReportView();
        ASSERT_NE(view, nullptr);
        QMdiSubWindow* window = frame->ActiveChildFrame();
        ASSERT_NE(window, nullptr);
        view->Select(view->Doc()->GetObjects().at(2), false);
        ASSERT_TRUE(frame->RunCommand(57635)); // cut
        ASSERT_TRUE(view->Doc()->IsModified());
        messages.clear();
        // Set before the close, because the question is asked while the window is closing.
        answers = {c.answer};
        window->close();
        Settle();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Save changes to"))) << messages.front().toStdString();
        // After a close the window may be gone, so its pointer is only compared with the list and
        // not followed.
        EXPECT_EQ(!frame->mdiArea()->subWindowList().contains(window), c.closes);
        QString error;
        std::unique_ptr<CPageLayoutDocument> reopened = CPageLayoutDocument::OpenReportFile(path, &error);
        ASSERT_NE(reopened, nullptr) << error.toStdString();
        EXPECT_EQ(reopened->Doc()->GetObjects().size(), c.objectsInFile);
        if (!c.closes) {
            EXPECT_TRUE(view->Doc()->IsModified());
            // Clearing the flag lets the window close without asking again. It has to go before
            // the next pass, where OpenedReportView accepts only one report window.
            view->Doc()->SetModifiedFlag(false);
            window->close();
            Settle();
        }
    }
}

TEST_F(ReportWindowTest, ADamagedReportFileIsRefusedWithAMessage)
{
    const QString path = dir.filePath(QStringLiteral("Broken.trt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TMRXTRPT3602 not a report");
    file.close();
    EXPECT_FALSE(app->OpenFileFromPath(path));
    // Run before the checks, so that a window or second message arriving late would still be
    // counted.
    Settle();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(frame->findChildren<CGenRepView*>().isEmpty());
}

TEST_F(ReportWindowTest, AReportForTheWebOpensAsWebPagesInsteadOfItsOwnWindow)
{
    CGenRepDoc report;
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_WebOutput = 1;
    report.SetupFromOptions(std::move(options), CGenDoc::kHtml);
    report.m_title = QStringLiteral("Carver family on the web");
    // One name for each of the two pages, without the extension; the shown address below adds .htm
    // to the first.
    report.m_pageNames = {QStringLiteral("carver"), QStringLiteral("carver2")};
    report.m_nPagesDown = 2;
    for (int page = 1; page <= 2; ++page) {
        auto box = std::make_unique<CDrawObj>(PageRect{100, 100, 300, 200}, &report);
        box->m_nFirstPage = page;
        report.AddObject(std::move(box));
    }
    const QString path = dir.filePath(QStringLiteral("Web.trt"));
    ASSERT_TRUE(report.OnSaveDocument(path)) << report.ErrorMessage().toStdString();
    ASSERT_TRUE(app->OpenFileFromPath(path));
    Settle();
    Settle();
    EXPECT_TRUE(frame->findChildren<CGenRepView*>().isEmpty());
    const QList<CGenWebView*> webs = frame->findChildren<CGenWebView*>();
    ASSERT_EQ(webs.size(), 1);
    CGenWebView* web = webs.first();
    EXPECT_EQ(web->Document()->m_web.m_pageFiles, (QStringList{QStringLiteral("carver"), QStringLiteral("carver2")}));
    EXPECT_TRUE(web->ShownAddress().endsWith(QStringLiteral("/carver.htm"))) << web->ShownAddress().toStdString();
    EXPECT_TRUE(QFile::exists(web->ShownAddress()));
    EXPECT_TRUE(web->IsCommandEnabled(CGenWebView::kCmdNextPage));
    QDir(QFileInfo(web->ShownAddress()).absolutePath()).removeRecursively();
}

TEST_F(ReportWindowTest, WebPagesStepFromAToBToC)
{
    for (const char* name : {"A", "B", "C"}) {
        QFile page(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".htm")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        // The letter stands in the body as well as the title, so the window's plain text tells
        // which page is really loaded.
        page.write(QByteArray("<html><head><title>Page ") + name + "</title></head><body><p>Page " + name + "</p></body></html>");
    }
    QWidget* opened = LayoutViews::OpenWebPages(dir.filePath(QStringLiteral("A.htm")),
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    auto* web = qobject_cast<CGenWebView*>(opened);
    ASSERT_NE(web, nullptr);
    Settle();
    EXPECT_TRUE(web->toPlainText().contains(QStringLiteral("Page A")));
    EXPECT_FALSE(web->IsCommandEnabled(CGenWebView::kCmdPreviousPage));
    EXPECT_FALSE(web->IsCommandEnabled(CGenWebView::kCmdFirstPage));
    ASSERT_TRUE(frame->RunCommand(CGenWebView::kCmdNextPage));
    EXPECT_TRUE(web->ShownAddress().endsWith(QStringLiteral("/B.htm")));
    EXPECT_TRUE(web->toPlainText().contains(QStringLiteral("Page B")));
    ASSERT_TRUE(frame->RunCommand(CGenWebView::kCmdNextPage));
    EXPECT_TRUE(web->ShownAddress().endsWith(QStringLiteral("/C.htm")));
    EXPECT_FALSE(web->IsCommandEnabled(CGenWebView::kCmdNextPage));
    EXPECT_FALSE(web->IsCommandEnabled(CGenWebView::kCmdLastPage));
    // A disabled command is refused by the frame too, so the window stays on C.
    EXPECT_FALSE(frame->RunCommand(CGenWebView::kCmdNextPage));
    ASSERT_TRUE(frame->RunCommand(CGenWebView::kCmdPreviousPage));
    EXPECT_TRUE(web->ShownAddress().endsWith(QStringLiteral("/B.htm")));
    // Back follows the visits, not the page order: after A, B, C and B again it leads to C, where
    // Previous Page would have led to A.
    ASSERT_TRUE(frame->RunCommand(CGenWebView::kCmdBack));
    EXPECT_TRUE(web->ShownAddress().endsWith(QStringLiteral("/C.htm")));

    // Saved elsewhere: the whole set.
    const QString target = dir.filePath(QStringLiteral("copy"));
    QDir().mkpath(target);
    // Saving under the name of the first page while C is shown must still write all three files.
    ASSERT_TRUE(web->SaveAs(target + QStringLiteral("/A.htm")));
    for (const char* name : {"A", "B", "C"})
        EXPECT_TRUE(QFile::exists(target + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".htm")));

    // The browser gets the shown page.
    QString launched;
    const auto previous = CGenWebView::SetBrowserLauncher([&launched](const QString&, const QString& file) {
        launched = file;
        return true;
    });
    EXPECT_TRUE(web->OpenInBrowser());
    CGenWebView::SetBrowserLauncher(previous);
    // Back left the window on C, so that is the page handed over, not the first of the set.
    EXPECT_TRUE(launched.endsWith(QStringLiteral("/C.htm")));
}

} // namespace
