// A generated report cut into pages: blocks in order with the gap between
// them, pictures that do not fit held behind the text after them, page
// breaks, headers and footers drawn on the pages, and the save command's
// names, types and failures.
#include "layout/DrawObj.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/RepSection.h"
#include "reports/GenRepDoc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <set>

namespace {

// Builds generated reports in memory, cuts them into pages and checks where the blocks land, what
// the drawn pages show and how saving names and writes files. The helpers start a report from
// options and append text and pictures that the report owns, and the tests keep plain pointers to
// those blocks. Paginate then fills the page records and the blocks' page numbers and piece
// rectangles, so these are read, and pages drawn, after it has run. Drawn pages go into an image
// at one pixel per paper unit, so record coordinates serve directly as pixel bands in which dark
// pixels are counted. The save tests replace the prompt, the writer and the recent-file list with
// hooks on the report.
std::unique_ptr<CGenRepDoc> MakePagedReport(const std::function<void(CRepOptionsDoc&)>& adjust = {})
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 1;
    // The adjustment runs after the report type is set and before the options are moved into the
    // report, so a test can override any option but cannot reach them through this pointer later.
    if (adjust)
        adjust(*options);
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kRtf);
    return report;
}

// Text goes through the report's own buffer: a paragraph is begun, the text is appended to m_text,
// and the flush turns the buffer into a box. The text is read as RTF, so a caller can pass \line
// or a footnote group. Without ownParagraph no closing \par is added.
CRichBox* AddParagraph(CGenRepDoc& report, const QString& text, bool ownParagraph = true)
{
    report.BeginParagraph(false);
    report.m_text += text + (ownParagraph ? QStringLiteral("\\par") : QString());
    return report.FlushText(true, false);
}

CPictureBox* AddPicture(CGenRepDoc& report, int width, int height)
{
    auto picture = std::make_unique<CPictureBox>(PageRect{0, 0, width, height}, report.Options(), &report, PictureFrame{});
    // The report takes the picture over, and the local pointer is empty after the move. The cast
    // relies on AddObject handing back the same object it was given.
    return static_cast<CPictureBox*>(report.AddObject(std::move(picture)));
}

// A picture that leaves the given room at the bottom of the first page.
CPictureBox* AddFiller(CGenRepDoc& report, int pageHeight, int room)
{
    CPictureBox* filler = AddPicture(report, 300, pageHeight - room);
    // The total height can differ from the height of the rectangle asked for, so the difference is
    // taken off the rectangle. With a page height of 900 and a room of 60, 840 is asked for; if
    // the total comes to 850, over is 10 and the rectangle is set to 830. The flag has the picture
    // measured again.
    const int over = filler->GetTotalHeight() - (pageHeight - room);
    if (over != 0) {
        filler->MoveTo(PageRect{0, 0, 300, pageHeight - room - over});
        filler->m_bNeedsLayout = true;
    }
    return filler;
}

// Gives 0 for a page that has no record, which is the state before the first pagination. Tests
// that size a filler from this height therefore paginate the empty report first.
int TextHeight(const CGenRepDoc& report, int page)
{
    const CRepPage* record = report.PageRecord(page);
    return record ? record->m_TextArea.Height() : 0;
}

// The pieces of a block on a page, by page number.
QList<PageRect> PiecesOnPage(const CRichBox& box, int page)
{
    QList<PageRect> pieces;
    // Piece pages are counted from the block's first page: a piece with page 1 in a block that
    // begins on page 3 stands on page 4. A piece without an entry in m_piecePages reads as 0 and
    // so counts for the first page.
    for (qsizetype i = 0; i < box.m_pieceRects.size(); ++i)
        if (box.m_piecePages.value(i) + box.m_nFirstPage == page)
            pieces.append(box.m_pieceRects[i]);
    return pieces;
}

// Even with nothing to place, pagination makes one page record. Other tests lean on this to learn
// the height of the text area before they add blocks.
TEST(ReportPagination, AReportWithoutObjectsHasOnePage)
{
    auto report = MakePagedReport();
    CMyDC dc;
    EXPECT_EQ(report->Paginate(dc), 1);
    EXPECT_EQ(report->PageRecordCount(), 1);
    EXPECT_TRUE(report->IsPaginated());
    EXPECT_EQ(report->m_nPagesDown, 1);
    ASSERT_NE(report->PageRecord(1), nullptr);
    EXPECT_EQ(report->PageRecord(2), nullptr);
    EXPECT_EQ(report->PageRecord(1)->m_PageNumber, 1);
    // Drawing it draws nothing and does not fail.
    QImage image(850, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC drawing;
    drawing.Prepare(&painter);
    report->DrawPage(drawing, nullptr, 1, nullptr);
    // Page 2 has no record here, so this call shows that drawing a page that does not exist is
    // passed over quietly.
    report->DrawPage(drawing, nullptr, 2, nullptr);
    painter.end();
    // The pixel checked is the centre of the 850 by 1100 image.
    EXPECT_EQ(image.pixel(425, 550), qRgb(255, 255, 255));
}

// Works out from the height of one line how many blocks a page must hold, then compares every
// page, block and position with that count. The sum holds because each paragraph is short enough
// to stay on one line.
TEST(ReportPagination, ThreeHundredParagraphsFillWholePagesInOrderWithTheGapBetweenThem)
{
    auto report = MakePagedReport();
    report->m_blockGap = 7;
    QList<CRichBox*> blocks;
    for (int i = 1; i <= 300; ++i)
        blocks.append(AddParagraph(*report, QStringLiteral("Paragraph %1 of the Carver family.").arg(i), false));
    ASSERT_EQ(blocks.size(), 300);
    // Set before the pagination, so that a pagination which cleared the flag would show. The
    // picture test further down checks the other direction, with the flag cleared first.
    report->SetModifiedFlag(true);
    CMyDC dc;
    report->Paginate(dc);
    EXPECT_TRUE(report->IsModified()) << "pagination keeps the modified flag";

    ASSERT_FALSE(blocks.first()->m_pieceRects.isEmpty());
    // The height of a line is taken from the laid out first block and not written down as a
    // number, so the test does not depend on the font in use.
    const int line = blocks.first()->m_pieceRects.first().Height();
    ASSERT_GT(line, 0);
    const int height = TextHeight(*report, 1);
    // Block k (from 0) of a page begins at k * (line + gap): as many as end
    // within the text area.
    const int perPage = (height - line) / (line + 7) + 1;
    // With a height of 900, a line of 16 and a gap of 7, perPage is (900 - 16) / 23 + 1 = 39. The
    // 39th block begins at 874 and ends at 890; a 40th would begin at 897 and end at 913, past the
    // foot. The gap after the last block needs no room, which is why only the line is taken off.
    ASSERT_GT(perPage, 5);
    // Rounds up, so that a part-filled last page counts: with 39 to a page, (300 + 38) / 39 gives
    // 8 pages.
    const int pages = (300 + perPage - 1) / perPage;
    EXPECT_EQ(report->PageRecordCount(), pages);

    std::set<int> seen;
    for (int page = 1; page <= pages; ++page) {
        QList<int> onPage;
        for (int i = 0; i < 300; ++i) {
            if (blocks[i]->IsOnPage(page))
                onPage.append(i);
        }
        ASSERT_FALSE(onPage.isEmpty()) << page;
        EXPECT_EQ(onPage.first(), (page - 1) * perPage) << page;
        // The last page is usually not full. With 39 to a page, page 8 begins at index 273 and
        // ends at 299, where the product alone would give 311.
        EXPECT_EQ(onPage.last(), std::min(300, page * perPage) - 1) << page;
        for (int i : onPage) {
            // The insert fails for a block already met on an earlier page. Together with the size
            // of the set checked after the loop, this proves that each block stands on exactly one
            // page.
            EXPECT_TRUE(seen.insert(i).second) << "block " << i << " doubled on page " << page;
            EXPECT_EQ(blocks[i]->m_nPageCount, 1) << i;
        }
        // Each block on the page lies the gap below the one before.
        const CRepPage* record = report->PageRecord(page);
        ASSERT_NE(record, nullptr);
        for (qsizetype k = 0; k < onPage.size(); ++k) {
            // One piece per block confirms that no paragraph wrapped over a page end, which the
            // position sum below depends on.
            const QList<PageRect> pieces = PiecesOnPage(*blocks[onPage[k]], page);
            ASSERT_EQ(pieces.size(), 1) << onPage[k];
            EXPECT_EQ(pieces.first().top, record->m_TextArea.top + int(k) * (line + 7)) << onPage[k];
            EXPECT_LE(pieces.first().bottom, record->m_TextArea.bottom) << onPage[k];
        }
        EXPECT_EQ(record->m_LinkedObject, blocks[onPage.last()]) << "the page's last object";
    }
    EXPECT_EQ(int(seen.size()), 300) << "no block lost";

    // Paginated again: the same pages.
    report->Paginate(dc);
    EXPECT_EQ(report->PageRecordCount(), pages);
    // Indexes begin at 0, so blocks[perPage] is the first block of page 2 and the one before it
    // the last of page 1. A second run that started from leftover positions would shift this
    // border.
    EXPECT_EQ(blocks[perPage]->m_nFirstPage, 2);
    EXPECT_EQ(blocks[perPage - 1]->m_nFirstPage, 1);
}

// The filler leaves 60 units at the foot of page 1, too little for the picture of 200. The text
// after it is long enough to fill that room and run on, so it is split around the picture.
TEST(ReportPagination, APictureThatDoesNotFitGoesBelowTheFirstPartOfTheTextAfterIt)
{
    auto report = MakePagedReport();
    CMyDC dc;
    report->Paginate(dc);
    const int height = TextHeight(*report, 1);
    CPictureBox* filler = AddFiller(*report, height, 60);
    // The positions checked below are worked out from this height, so the test stops here if the
    // filler did not come out exact.
    ASSERT_EQ(filler->GetTotalHeight(), height - 60);
    CPictureBox* picture = AddPicture(*report, 300, 200);
    QString longText;
    // The \line breaks keep all 34 lines in a single paragraph and box, which is what allows one
    // block to have pieces on both pages.
    for (int i = 0; i < 34; ++i)
        longText += QStringLiteral("Agnes Carver kept the family Bible, line %1.\\line ").arg(i);
    CRichBox* text = AddParagraph(*report, longText);
    ASSERT_NE(text, nullptr);
    // Cleared after the blocks are added, so that only the pagination below could set it again.
    report->SetModifiedFlag(false);
    report->Paginate(dc);
    EXPECT_FALSE(report->IsModified()) << "moving the picture is no change of the user's";

    EXPECT_EQ(filler->m_nFirstPage, 1);
    // The text fills the page first ...
    EXPECT_EQ(text->m_nFirstPage, 1);
    const QList<PageRect> first = PiecesOnPage(*text, 1);
    ASSERT_FALSE(first.isEmpty());
    const CRepPage* one = report->PageRecord(1);
    // The text begins right at the foot of the filler: the held picture leaves no hole on page 1.
    EXPECT_EQ(first.first().top, one->m_TextArea.top + height - 60);
    // ... the picture starts the next page and the text goes on below it.
    EXPECT_EQ(picture->m_nFirstPage, 2);
    // The picture's own position counts from the top of the text area, so 0 is its first row,
    // while piece rectangles are in page coordinates and include the top margin.
    EXPECT_EQ(picture->m_nYOnPage, 0);
    const QList<PageRect> second = PiecesOnPage(*text, 2);
    ASSERT_FALSE(second.isEmpty());
    const CRepPage* two = report->PageRecord(2);
    EXPECT_GE(second.first().top, two->m_TextArea.top + picture->GetTotalHeight());
    // The text has to go on close under the picture. The 40 units leave space for a small distance
    // but not for a larger hole.
    EXPECT_LT(second.first().top, two->m_TextArea.top + picture->GetTotalHeight() + 40);
    // In the list the picture now follows the text.
    const QList<CDrawObj*>& objects = report->GetObjects();
    // The pagination moves the picture in the report's object list itself, so the new order is
    // still there after the run. The filler stays where it was.
    EXPECT_EQ(objects.indexOf(picture), objects.indexOf(text) + 1);
    EXPECT_EQ(report->PageRecordCount(), 2);
}

// Here the text after the held picture is short enough to end in the 60 units left, so no
// remainder crosses to page 2 for the picture to stand above. The picture then opens page 2 by
// itself and the following paragraph comes below it.
TEST(ReportPagination, AHeldPictureWhoseTextFitsStartsTheNextPage)
{
    auto report = MakePagedReport();
    CMyDC dc;
    report->Paginate(dc);
    const int height = TextHeight(*report, 1);
    AddFiller(*report, height, 60);
    CPictureBox* picture = AddPicture(*report, 300, 200);
    CRichBox* text = AddParagraph(*report, QStringLiteral("Buried at Whitby."));
    CRichBox* after = AddParagraph(*report, QStringLiteral("The next family."));
    report->Paginate(dc);
    EXPECT_EQ(text->m_nFirstPage, 1);
    EXPECT_EQ(text->m_nPageCount, 1);
    EXPECT_EQ(picture->m_nFirstPage, 2);
    // The pagination marks the picture as starting a page. In the case of a page break after the
    // picture, tested next, this flag stays off.
    EXPECT_TRUE(picture->m_bNewOutputPage);
    EXPECT_EQ(after->m_nFirstPage, 2);
    const QList<PageRect> pieces = PiecesOnPage(*after, 2);
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_GE(pieces.first().top, report->PageRecord(2)->m_TextArea.top + picture->GetTotalHeight());
}

// The block after the picture must start a page of its own, so it cannot be drawn forward to fill
// page 1. The picture is therefore not held: it moves to page 2 in its old place in the list, and
// the chapter's break opens page 3.
TEST(ReportPagination, APictureBeforeAPageBreakStartsTheNextPageItself)
{
    auto report = MakePagedReport();
    CMyDC dc;
    report->Paginate(dc);
    const int height = TextHeight(*report, 1);
    CPictureBox* filler = AddFiller(*report, height, 60);
    CPictureBox* picture = AddPicture(*report, 300, 200);
    CRichBox* chapter = AddParagraph(*report, QStringLiteral("Chapter two"));
    chapter->m_bNewOutputPage = 1;
    report->Paginate(dc);
    EXPECT_EQ(filler->m_nFirstPage, 1);
    EXPECT_EQ(picture->m_nFirstPage, 2);
    EXPECT_EQ(picture->m_nYOnPage, 0);
    // The picture got to page 2 because it did not fit, not through a break set on it, so the flag
    // must stay off.
    EXPECT_FALSE(picture->m_bNewOutputPage);
    EXPECT_EQ(chapter->m_nFirstPage, 3);
    EXPECT_EQ(report->PageRecordCount(), 3);
    const QList<CDrawObj*>& objects = report->GetObjects();
    EXPECT_EQ(objects.indexOf(chapter), objects.indexOf(picture) + 1) << "the order stays";
}

// The darkest pixel count in a band of a drawn page.
int InkIn(const QImage& image, int top, int bottom)
{
    int ink = 0;
    // The bottom row is not counted, and the band is clipped to the image, so a caller may pass a
    // band that reaches past an edge. An empty band gives 0.
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// The image has one pixel for each paper unit, so a page record's rectangle can be used on it
// without scaling. It starts white, and so any dark pixel comes from the drawing. The painter is
// ended before the image is handed back.
QImage DrawnPage(CGenRepDoc& report, int page)
{
    QImage image(report.m_nPaperWidth, report.m_nPaperHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    report.DrawPage(dc, nullptr, page, nullptr);
    painter.end();
    return image;
}

// Makes a three-page report with the same header on odd and even pages, so that its ink is
// expected on either side. The section is added, its header parts are built and it is made the
// current one before the body blocks are added. The report comes back already paginated.
std::unique_ptr<CGenRepDoc> HeaderReport(bool titlePage)
{
    auto report = MakePagedReport([titlePage](CRepOptionsDoc& options) {
        options.m_OddHeaderText = QStringLiteral("Carver family");
        options.m_EvenHeaderText = QStringLiteral("Carver family");
        options.m_FooterText = QStringLiteral("Footer of the report");
        options.m_TitlePageOn = titlePage;
        // The lines under the header and above the footer.
        options.m_BoxSetting[0] = options.m_BoxSetting[3] = 1;
    });
    auto made = std::make_unique<CRepSection>();
    CRepSection* section = report->AddReportSection(std::move(made));
    report->BuildHeaderParts(*section);
    report->SetCurrentSection(section);
    for (int page = 1; page <= 3; ++page) {
        CRichBox* box = AddParagraph(*report, QStringLiteral("Page %1 body").arg(page));
        // Blocks 2 and 3 each begin a page, which gives three pages however little text they hold.
        box->m_bNewOutputPage = page > 1;
    }
    CMyDC dc;
    report->Paginate(dc);
    return report;
}

TEST(ReportPagination, HeadersAndFootersAreDrawnWithTheirLinesButNotOnATitlePage)
{
    for (const bool titlePage : {false, true}) {
        SCOPED_TRACE(titlePage ? "with a title page" : "without");
        auto report = HeaderReport(titlePage);
        ASSERT_EQ(report->PageRecordCount(), 3);
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            const CRepPage* record = report->PageRecord(page);
            ASSERT_NE(record, nullptr);
            const QImage image = DrawnPage(*report, page);
            const int headerInk = InkIn(image, 0, record->m_TextArea.top);
            const int footerInk = InkIn(image, record->m_TextArea.bottom + 1, image.height());
            const bool shown = !(titlePage && page == 1);
            // Comparing the two truth values checks both directions at once: ink must be there
            // where the header is shown, and must be missing on the title page.
            EXPECT_EQ(headerInk > 0, shown) << headerInk;
            EXPECT_EQ(footerInk > 0, shown) << footerInk;
            // The body text is there on every page.
            EXPECT_GT(InkIn(image, record->m_TextArea.top, record->m_TextArea.top + 40), 0);
            if (shown) {
                // A separator line: one row dark across most of the text width.
                int longest = 0;
                for (int y = 0; y < record->m_TextArea.top; ++y) {
                    int run = 0;
                    for (int x = record->m_TextArea.left; x < record->m_TextArea.right; ++x)
                        run += qGray(image.pixel(x, y)) < 128;
                    // The count takes in every dark pixel of the row, whether or not they touch.
                    // Letters leave white between them, so a header line of text stays well under
                    // the limit below: for a text width of 700, more than 630 pixels must be dark.
                    longest = std::max(longest, run);
                }
                EXPECT_GT(longest, record->m_TextArea.Width() * 9 / 10);
            }
        }
    }
}

// Looks at the foot of both pages, with and without a title page. The bodies are a single short
// paragraph each at the top of the page, so ink near the bottom can come only from the footnote or
// the report note.
TEST(ReportPagination, FootnotesAndTheReportNoteAreDrawnAtTheFootOfTheirPages)
{
    for (const bool titlePage : {false, true}) {
        SCOPED_TRACE(titlePage ? "with a title page" : "without");
        // Footnotes at the page feet: endnotes off.
        auto report = MakePagedReport([titlePage](CRepOptionsDoc& options) {
            options.m_TitlePageOn = titlePage;
            options.m_Endnotes = 0;
        });
        report->m_reportNote = QStringLiteral("\\pard Compiled from the parish registers of Whitby.\\par");
        // With place 2 the note goes to the first page that is not the title page, which is page 1
        // without a title page and page 2 with one. The variable notePage below follows the same
        // rule.
        report->m_nReportNotePlace = 2;
        // In RTF \chftn stands for the automatic footnote number, once in the running text and
        // once in the note, and the \footnote group holds the note's text. The pagination must
        // lift that group out of the body and into the page's record.
        CRichBox* first = AddParagraph(*report, QStringLiteral("Agnes Carver{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} "
                                                               "Baptism register of St Mary.} was born in 1843."));
        CRichBox* second = AddParagraph(*report, QStringLiteral("John Whitfield married her in 1866."));
        second->m_bNewOutputPage = 1;
        ASSERT_NE(first, nullptr);
        CMyDC dc;
        report->Paginate(dc);
        ASSERT_EQ(report->PageRecordCount(), 2);
        const CRepPage* one = report->PageRecord(1);
        EXPECT_TRUE(one->m_FootnoteText.contains(QStringLiteral("Baptism register of St Mary.")))
            << one->m_FootnoteText.toStdString();
        EXPECT_GT(one->m_FootnoteHeight, 0);
        EXPECT_TRUE(report->PageRecord(2)->m_FootnoteText.isEmpty());
        const int notePage = titlePage ? 2 : 1;
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            const CRepPage* record = report->PageRecord(page);
            const QImage image = DrawnPage(*report, page);
            // The foot of the text area: the note (on its page) and the
            // footnotes (on page 1) stand there, nothing else.
            const int footInk = InkIn(image, record->m_TextArea.bottom - 90, record->m_TextArea.bottom);
            // Without a title page, page 1 has both footnote and note and page 2 has neither. With
            // a title page, page 1 has the footnote and page 2 the note, so both must show ink.
            EXPECT_EQ(footInk > 0, page == 1 || page == notePage) << footInk;
        }
        // The note leaves room for itself: the footnote area lies above it
        // on the note's page.
        const QImage noteless = DrawnPage(*report, notePage == 1 ? 2 : 1);
        const CRepPage* noteRecord = report->PageRecord(notePage);
        // A narrower band than the one above: the note has to stand in the last 30 rows of the
        // text area, at its very foot.
        EXPECT_GT(InkIn(DrawnPage(*report, notePage), noteRecord->m_TextArea.bottom - 30, noteRecord->m_TextArea.bottom),
            0) << "the note's line";
        Q_UNUSED(noteless);
    }
}

// One block of 151 lines runs over several pages, so the space left under its piece shows how much
// room each page kept free. The page with the note must keep clearly more than the next.
TEST(ReportPagination, TheReportNoteKeepsItsRoomAtTheFootOfItsPage)
{
    auto report = MakePagedReport();
    report->m_reportNote = QStringLiteral("\\pard Compiled from the parish registers of Whitby.\\par");
    report->m_nReportNotePlace = 2;
    QString text = QStringLiteral("Line 0");
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("\\line Line %1 of the Whitfield narrative").arg(i);
    CRichBox* box = AddParagraph(*report, text);
    CMyDC dc;
    report->Paginate(dc);
    // With three pages or more, page 2 is not the last one. It is cut because it is full, not
    // because the text ended, and so its gap can be compared with that of page 1.
    ASSERT_GE(box->m_nPageCount, 3);
    // Measures from the foot of the block's last piece to the foot of the text area. A page
    // without a piece gives -1, which fails the checks below instead of passing as a gap of 0.
    auto gapBelow = [&](int page) {
        const QList<PageRect> pieces = PiecesOnPage(*box, page);
        return pieces.isEmpty() ? -1 : report->PageRecord(page)->m_TextArea.bottom - pieces.last().bottom;
    };
    // Page 1 keeps the note's room free; page 2 is filled further down.
    EXPECT_GE(gapBelow(1), CFlowPage::kFootnoteGap + 10);
    EXPECT_GE(gapBelow(2), 0);
    // Page 2 may lose part of a line at its foot, but it must go at least 10 units further down
    // than page 1. This shows that the room is kept on the note's page alone.
    EXPECT_LT(gapBelow(2), gapBelow(1) - 10);
}

// The contents can be written only when the pages are known, yet writing them takes room on those
// pages. The test follows this circle: pages are cut, the contents grow, the pages are cut a
// second time, and the hooks record how often and when the index was built.
TEST(ReportPagination, TheIndexIsBuiltOnceAndTheContentsLaidOutAfterThePages)
{
    auto report = MakePagedReport();
    CRichBox* contents = AddParagraph(*report, QStringLiteral("Contents"));
    QList<CRichBox*> body;
    // The number of entries is chosen close to a page end, so the two lines the contents gain are
    // enough to push the index to a later page. The last check on pagesWhenBuilt depends on this,
    // and another count of entries may not cross the border.
    for (int i = 1; i <= 68; ++i)
        body.append(AddParagraph(*report, QStringLiteral("Entry %1 of the Carver family.").arg(i)));
    QString indexText = QStringLiteral("Index");
    for (int i = 1; i <= 120; ++i)
        indexText += QStringLiteral("\\line Carver, Agnes %1").arg(i);
    CRichBox* index = AddParagraph(*report, indexText);
    index->m_bNewOutputPage = 1;
    report->m_pContentsBlock = contents;
    report->m_pIndexBlock = index;
    int indexBuilt = 0;
    QList<int> pagesWhenBuilt;
    // Called when the pagination reaches the index block. The number of page records at that
    // moment is kept for the checks below.
    report->m_buildIndex = [&] {
        ++indexBuilt;
        pagesWhenBuilt.append(report->PageRecordCount());
    };
    // Runs after the pages are cut, so the page of the last entry is known. It sets the whole text
    // anew and does not append, so running it in each pass leaves three lines and not more.
    report->m_buildContents = [&] {
        // The contents learn the pages: two lines more.
        contents->m_text = QStringLiteral("Contents\\par Carver family, page %1\\par Whitfield family, page 2\\par")
                               .arg(body.last()->m_nFirstPage);
    };
    CMyDC dc;
    report->Paginate(dc);
    // The contents grew on the page the body starts on: the pages are cut
    // once more with their room, the index built once in each pass.
    EXPECT_EQ(indexBuilt, 2);
    ASSERT_FALSE(body.first()->m_pieceRects.isEmpty());
    EXPECT_GE(body.first()->m_pieceRects.first().top, contents->m_pieceRects.last().bottom)
        << "the body starts below the contents";
    const int pages = report->PageRecordCount();
    EXPECT_GT(index->m_nPageCount, 1) << "the index runs over pages";
    // The index is the last block, so its last page is the report's last: an index that begins on
    // page 3 and covers 3 pages ends on page 3 + 3 - 1 = 5.
    EXPECT_EQ(index->m_nFirstPage + index->m_nPageCount - 1, pages);
    ASSERT_EQ(pagesWhenBuilt.size(), 2);
    EXPECT_EQ(pagesWhenBuilt.last(), index->m_nFirstPage) << "built when the index's first page was begun";
    EXPECT_LT(pagesWhenBuilt.first(), pagesWhenBuilt.last()) << "the grown contents moved the index on";
    // The contents, laid out again after the pages, take their new lines
    // whole, from the top of page 1.
    ASSERT_EQ(contents->m_pieceRects.size(), 1) << contents->m_text.toStdString();
    // The end of the last piece equals the number of characters, so no line of the grown contents
    // was cut off.
    EXPECT_EQ(contents->m_pieceEnds.last(), contents->m_nCharCount);
    EXPECT_GT(contents->m_nCharCount, 40) << "the lines the contents were given are laid out";
    EXPECT_EQ(contents->m_pieceRects.first().top, report->PageRecord(1)->m_TextArea.top);
    report->Paginate(dc);
    // This run starts with the contents already three lines long. They do not grow, one pass is
    // enough, and the count goes from 2 to 3.
    EXPECT_EQ(indexBuilt, 3) << "once in a pagination whose contents keep their room";
}

// The two hooks note the page numbers they are called with. With the title page on, the pagination
// must call the layout hook once and drawing both pages must call the drawing hook once, each for
// page 1. With it off, neither may be called.
TEST(ReportPagination, TheTitlePageIsLaidOutAndDrawnOnPageOneOnly)
{
    for (const bool titlePage : {false, true}) {
        SCOPED_TRACE(titlePage ? "with a title page" : "without");
        auto report = MakePagedReport([titlePage](CRepOptionsDoc& options) { options.m_TitlePageOn = titlePage; });
        AddParagraph(*report, QStringLiteral("The Carver family"));
        CRichBox* body = AddParagraph(*report, QStringLiteral("Agnes Carver was born in 1843."));
        body->m_bNewOutputPage = 1;
        QList<int> laidOut, drawn;
        report->m_layoutTitlePage = [&laidOut](CMyDC&, CRepPage& page) { laidOut.append(page.m_PageNumber); };
        report->m_drawTitlePage = [&drawn](CMyDC&, CRepPage& page) { drawn.append(page.m_PageNumber); };
        CMyDC dc;
        report->Paginate(dc);
        ASSERT_EQ(report->PageRecordCount(), 2);
        DrawnPage(*report, 1);
        DrawnPage(*report, 2);
        EXPECT_EQ(laidOut, titlePage ? QList<int>{1} : QList<int>{});
        EXPECT_EQ(drawn, titlePage ? QList<int>{1} : QList<int>{});
    }
}

// A path that is not empty is returned as it is, whatever the title and extension. Otherwise the
// title is cut at the first of : ; # % " / or \, spaces at its end are dropped, and the extension
// follows after a dot. So "Carver #2" becomes "Carver " and then "Carver.trt", while leading
// spaces are kept.
TEST(ReportPagination, SaveNamesComeFromThePathOrTheTitleCutAtSpecialCharacters)
{
    struct Case {
        const char* path;
        const char* title;
        const char* extension;
        const char* expected;
    };
    // The edge cases are near the end: a title with nothing before its special character gives an
    // empty name and not ".trt", and an empty extension adds no dot.
    const Case cases[] = {
        {"", "Report: 1850", "trt", "Report.trt"},
        {"", "Smith family; 1900", "rtf", "Smith family.rtf"},
        {"", "Carver #2", "trt", "Carver.trt"},
        {"", "50% done", "txt", "50.txt"},
        {"", "Say \"hello\"", "trt", "Say.trt"},
        {"", "Whitby/Scarborough", "trt", "Whitby.trt"},
        {"", "Left\\Right", "trt", "Left.trt"},
        {"", "  Spaced out   ", "trt", "  Spaced out.trt"},
        {"", ":only", "trt", ""},
        {"", "Plain", "", "Plain"},
        {"/tmp/kept.trt", "Report: 1850", "rtf", "/tmp/kept.trt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGenRepDoc::SuggestedSaveName(QString::fromUtf8(c.path), QString::fromUtf8(c.title),
                      QString::fromUtf8(c.extension)),
            QString::fromUtf8(c.expected))
            << c.title;
}

// Stands in for the user of the save command. Each prompt is recorded and answered with the next
// entry of answers, and successful paths are collected in recent. The folder is declared before
// the report, so the report is destroyed first and the folder with its files removed afterwards.
class ReportSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        report = MakePagedReport();
        report->m_title = QStringLiteral("Report: 1850");
        AddParagraph(*report, QStringLiteral("Agnes Carver was born in 1843."));
        report->m_savePrompt = [this](int title, const QString& suggested, const QStringList& filters) {
            prompts.append({title, suggested, filters});
            // When no answer is left the prompt returns an empty string, which counts as
            // cancelling. A test that gives too few answers therefore sees DoSave fail and does
            // not loop.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        report->m_addRecentFile = [this](const QString& path) { recent.append(path); };
    }
    struct Prompt {
        int title = 0;
        QString suggested;
        QStringList filters;
    };
    QTemporaryDir dir;
    std::unique_ptr<CGenRepDoc> report;
    QList<Prompt> prompts;
    QStringList answers, recent;
};

// With an empty path DoSave has to ask for one. The suggestion comes from the title cut at its
// colon and from the last report type used, which also decides the filter that stands first.
TEST_F(ReportSaveTest, AnUntitledReportSuggestsItsCutTitleAndTheLastReportType)
{
    answers = {dir.filePath(QStringLiteral("Report.trt"))};
    ASSERT_TRUE(report->DoSave(QString(), true));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0].suggested, QStringLiteral("Report.trt"));
    EXPECT_EQ(prompts[0].title, 441);
    EXPECT_EQ(prompts[0].filters.size(), 3);
    EXPECT_TRUE(prompts[0].filters.value(0).contains(QStringLiteral("*.trt")));
    QFile saved(dir.filePath(QStringLiteral("Report.trt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("TMRXTRPT3602"));
    // A save that succeeds makes the chosen path the report's own and passes it on to the recent
    // files.
    EXPECT_EQ(report->m_pathName, dir.filePath(QStringLiteral("Report.trt")));
    EXPECT_EQ(recent, QStringList{dir.filePath(QStringLiteral("Report.trt"))});

    // A copy keeps the report's name; the last type asks for RTF.
    auto other = MakePagedReport();
    other->m_title = QStringLiteral("Report: 1850");
    other->m_lastReportType = QStringLiteral("rtf");
    QList<Prompt> asked;
    other->m_savePrompt = [&asked](int title, const QString& suggested, const QStringList& filters) {
        asked.append({title, suggested, filters});
        return QString();
    };
    EXPECT_FALSE(other->DoSave(QString(), true)) << "cancelled";
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].suggested, QStringLiteral("Report.rtf"));
    EXPECT_TRUE(asked[0].filters.value(0).contains(QStringLiteral("*.rtf")));
    // With false as the second argument a copy is saved. The prompt then has a different title
    // number, and the suggestion comes from the report's path, which is still empty here.
    EXPECT_FALSE(other->DoSave(QString(), false));
    EXPECT_EQ(asked[1].title, 686);
    EXPECT_TRUE(asked[1].suggested.isEmpty()) << "a copy of an untitled report has no name";
}

// The first answer names a .trt file, which a report read from RTF may not become. DoSave asks a
// second time, now suggesting the same path with the ending rtf, and that answer is accepted.
TEST_F(ReportSaveTest, AReportReadFromRtfIsSavedAsRtfOrTextOnly)
{
    report->m_fromRtfFile = 1;
    const QString wanted = dir.filePath(QStringLiteral("Carver.trt"));
    answers = {wanted, dir.filePath(QStringLiteral("Carver.rtf"))};
    ASSERT_TRUE(report->DoSave(QString(), true));
    ASSERT_EQ(prompts.size(), 2) << "a report file was refused";
    EXPECT_EQ(prompts[0].suggested, QStringLiteral("Report.rtf"));
    // One filter fewer than in the untitled case above: the report type is left out of the list.
    EXPECT_EQ(prompts[0].filters.size(), 2);
    for (const QString& filter : prompts[0].filters)
        EXPECT_FALSE(filter.contains(QStringLiteral("trt"))) << filter.toStdString();
    EXPECT_EQ(prompts[1].suggested, dir.filePath(QStringLiteral("Carver.rtf")));
    EXPECT_FALSE(QFile::exists(wanted));
    QFile saved(dir.filePath(QStringLiteral("Carver.rtf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(bytes.contains("Agnes Carver was born in 1843.")) << bytes.left(300).toStdString();
}

TEST_F(ReportSaveTest, AFailedSaveLeavesNoFileAndAnOldFileAsItWas)
{
    // The writer fails after writing part of a new file.
    const QString fresh = dir.filePath(QStringLiteral("Fresh.rtf"));
    // Leaves a half-written file behind and reports failure, so it is up to DoSave to remove what
    // the writer began.
    report->m_saveWriter = [](const QString& path) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("{\\rtf1 half");
        return false;
    };
    answers = {fresh};
    EXPECT_FALSE(report->DoSave(QString(), true));
    EXPECT_FALSE(QFile::exists(fresh));
    // A failed save must not change the report's path or the recent files, or the next save would
    // go to a file that does not exist.
    EXPECT_TRUE(report->m_pathName.isEmpty());
    EXPECT_TRUE(recent.isEmpty());

    // A file that was there before a failed save stays.
    const QString old = dir.filePath(QStringLiteral("Old.rtf"));
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 the old report}");
    }
    // This writer does not touch the file, so if the old report disappears, it is DoSave's own
    // clean-up that removed it. That clean-up may take away only a file that was not there before
    // the save.
    report->m_saveWriter = [](const QString&) { return false; };
    answers = {old};
    EXPECT_FALSE(report->DoSave(QString(), true));
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\\rtf1 the old report}"));

    // The report's own writer, into a folder that is not there.
    report->m_saveWriter = nullptr;
    const QString nowhere = dir.filePath(QStringLiteral("missing/Report.rtf"));
    answers = {nowhere};
    EXPECT_FALSE(report->DoSave(QString(), true));
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_FALSE(report->ErrorMessage().isEmpty());
}

// Covers two saves that succeed and still leave the recent files alone: a plain text report saved
// under its own path, and a copy of an ordinary report. The text report keeps the path it was
// saved to; the copied one keeps having none.
TEST_F(ReportSaveTest, PlainTextIsNotAddedToTheRecentFiles)
{
    auto text = std::make_unique<CGenRepDoc>();
    text->SetupFromOptions(std::make_unique<CRepOptionsDoc>(), CGenDoc::kText);
    QStringList added;
    text->m_addRecentFile = [&added](const QString& path) { added.append(path); };
    const QString path = dir.filePath(QStringLiteral("Plain.txt"));
    // The path is given, so no prompt is needed, and none is set on this report.
    EXPECT_TRUE(text->DoSave(path, true));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(text->m_pathName, path);

    answers = {dir.filePath(QStringLiteral("Kept.rtf"))};
    ASSERT_TRUE(report->DoSave(QString(), false));
    EXPECT_TRUE(recent.isEmpty()) << "a copy is not the report's file";
    EXPECT_TRUE(report->m_pathName.isEmpty());
}

} // namespace

namespace {

// The longest run of dark pixels along one row of a band, within x limits,
// and the colour found in the middle of that row; rows that reach out past
// the left limit (the page border) are not separators and are passed over.
struct BandLine
{
    int longest = 0;
    QRgb middle = 0;
};

BandLine LongestRowIn(const QImage& image, int top, int bottom, int left, int right)
{
    BandLine line;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        // Looks three pixels outside each limit and skips the row if either is darker than 200:
        // with left at 100, the pixel at 97. A separator ends at the limits while a border line
        // goes on beyond them. The tests on left and right keep the lookup inside the image.
        if ((left >= 3 && qGray(image.pixel(left - 3, y)) < 200)
            || (right + 3 < image.width() && qGray(image.pixel(right + 3, y)) < 200))
            continue;
        // Counts the dark pixels of the row, gaps included. The limit of 200 also takes in lighter
        // greys, and pure red counts as dark too, as its grey value is 87.
        int run = 0;
        for (int x = left; x < right; ++x)
            run += qGray(image.pixel(x, y)) < 200;
        // Among rows of equal length the first from the top is kept. If no row has a dark pixel,
        // both fields stay 0.
        if (run > line.longest) {
            line.longest = run;
            line.middle = image.pixel((left + right) / 2, y);
        }
    }
    return line;
}

// Switches the page border and the two separator lines on and off independently and checks that
// each follows its own option and not the others. A different area of the drawn page is searched
// for each of the three.
TEST(ReportPagination, PageBorderAndHeaderFooterLinesFollowTheFramesOptions)
{
    // The first three fields are set in the options, the last three say what the drawn page must
    // show. Different settings above 0 are used, and each must produce a line.
    struct Case {
        bool framesOn;
        int headerSetting, footerSetting;
        bool border, headerLine, footerLine;
    };
    const Case cases[] = {
        {false, 0, 0, false, false, false},
        {true, 0, 0, true, false, false},
        {false, 1, 0, false, true, false},
        {false, 0, 2, false, false, true},
        {true, 3, 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesOn << " " << c.headerSetting << " " << c.footerSetting);
        auto report = MakePagedReport([&c](CRepOptionsDoc& options) {
            options.m_OddHeaderText = options.m_EvenHeaderText = QStringLiteral("Carver family");
            options.m_FooterText = QStringLiteral("Footer of the report");
            options.m_FramesOn = c.framesOn;
            // One plain border with square corners around the margins.
            options.m_FrameA.choice = 0;
            options.m_FrameB.choice = options.m_FrameB.lineStyle = 0;
            options.m_BoxSetting[0] = c.headerSetting;
            options.m_BoxSetting[3] = c.footerSetting;
            options.m_BoxValue[3] = 3;
            // The option holds red in its lowest byte, whereas a QRgb has blue there. The value
            // must be converted on the way, and comes out as qRgb(255, 0, 0) in the check below.
            options.m_BoxColour[1] = 0x0000FF; // the footer line red
        });
        CRepSection* section = report->AddReportSection(std::make_unique<CRepSection>());
        report->BuildHeaderParts(*section);
        report->SetCurrentSection(section);
        AddParagraph(*report, QStringLiteral("Body of the page"));
        CMyDC dc;
        report->Paginate(dc);
        const CRepPage* record = report->PageRecord(1);
        ASSERT_NE(record, nullptr);
        const QImage image = DrawnPage(*report, 1);
        const PageRect text = record->m_TextArea;
        // The border runs outside the margins, where nothing else is drawn:
        // the strips left and right of the text.
        // A column of the left strip dark over most of the page's height.
        int tallest = 0;
        // Searches column by column, since the border's left side is an upright line. The strip
        // stops two pixels short of the margin to keep clear of the text's edge.
        for (int x = 0; x < report->m_marginLeft - 2; ++x) {
            int run = 0;
            for (int y = 0; y < image.height(); ++y)
                run += qGray(image.pixel(x, y)) < 200;
            tallest = std::max(tallest, run);
        }
        EXPECT_EQ(tallest > image.height() / 2, c.border) << tallest;
        // The tall column proves the border where it is expected. This count adds that, without
        // one, the strip is entirely free of dark pixels.
        EXPECT_EQ(InkIn(image.copy(0, 0, report->m_marginLeft - 2, image.height()), 0, image.height()) > 0, c.border);
        // The separators lie next to the text area, the border further out
        // (half a margin): the bands a third of a margin wide hold only them.
        const int near = report->m_marginTop / 3;
        const BandLine header = LongestRowIn(image, text.top - near, text.top, text.left, text.right);
        EXPECT_EQ(header.longest > text.Width() * 9 / 10, c.headerLine) << header.longest;
        const BandLine footer = LongestRowIn(image, text.bottom + 1, text.bottom + near, text.left, text.right);
        EXPECT_EQ(footer.longest > text.Width() * 9 / 10, c.footerLine) << footer.longest;
        if (c.footerLine) {
            // The colour is taken from the middle of the longest row, and so from the separator
            // itself, not from the footer's text.
            EXPECT_EQ(footer.middle, qRgb(255, 0, 0));
        }
        // The page's text is drawn whatever the frames.
        EXPECT_GT(InkIn(image, text.top, text.top + 40), 0);
    }
}

} // namespace

// A picture put in its place by hand keeps that place when the report is
// cut into pages again (after a printer change, say): the text flows on as
// if it were not there.
TEST(ReportPagination, APictureFixedInItsPlaceKeepsItWhenPaginatedAgain)
{
    auto report = MakePagedReport();
    CMyDC dc;
    QString longText;
    for (int i = 0; i < 120; ++i)
        longText += QStringLiteral("Agnes Carver kept the family Bible, line %1.\\line ").arg(i);
    CRichBox* text = AddParagraph(*report, longText);
    ASSERT_NE(text, nullptr);
    report->Paginate(dc);
    ASSERT_GE(report->PageRecordCount(), 2);
    // The cut of page 1 before any picture exists is the measure for the comparison at the end.
    const QList<PageRect> before = PiecesOnPage(*text, 1);

    struct Placed {
        int page, x, y;
        CPictureBox* box = nullptr;
    };
    // One on the first page, one on the last, where the text ends before it.
    const int last = report->PageRecordCount();
    Placed placed[] = {{1, 300, 500}, {last, 120, 40}};
    // Runs by reference, so that the box made here is kept in the table for the checks. Page and
    // position are written straight into the picture, together with the two marks that say it was
    // placed by hand.
    for (Placed& p : placed) {
        p.box = AddPicture(*report, 200, 150);
        p.box->m_bFixedPosition = 1;
        p.box->m_nFlags |= CDrawObj::kPlacedByTool;
        p.box->m_nFirstPage = p.page;
        p.box->m_nXOnPage = p.x;
        p.box->m_nYOnPage = p.y;
    }
    // The second round starts from the state the first one left, so a position that drifted a
    // little with each run would be found.
    for (int round = 0; round < 2; ++round) {
        report->Paginate(dc);
        for (const Placed& p : placed) {
            EXPECT_EQ(p.box->m_nFirstPage, p.page) << round;
            EXPECT_EQ(p.box->m_nXOnPage, p.x) << round;
            EXPECT_EQ(p.box->m_nYOnPage, p.y) << round;
        }
    }
    // The text's first page is cut as it was before the pictures came.
    EXPECT_EQ(PiecesOnPage(*text, 1), before);
}

// With mirrored margins the left and right margins swap on even pages, for
// pages that take the report's own margins: a report generated here, the
// same report saved and opened again, and an RTF opened as a report.
TEST(ReportPagination, MirroredMarginsSwapOnEvenPagesOfTheReportsOwnMargins)
{
    // The margins are set on the report itself before any block is added. The four values all
    // differ, so any mix-up of sides shows, and 160 paragraphs are enough for the three pages the
    // check needs.
    const auto build = [](int mirror) {
        auto report = MakePagedReport();
        report->m_marginLeft = 150;
        report->m_marginRight = 40;
        // Top and bottom differ, so that one taken for the other shows.
        report->m_marginTop = 90;
        report->m_marginBottom = 210;
        report->m_mirrorMargins = mirror;
        for (int i = 1; i <= 160; ++i)
            AddParagraph(*report, QStringLiteral("Paragraph %1 of the Carver family.").arg(i), false);
        return report;
    };
    // Paginates the report it is given and compares its first three pages. An ASSERT that fails in
    // here leaves only this lambda, so the test goes on with the next report.
    const auto expectSides = [](CGenRepDoc& report, int mirror, const char* which) {
        SCOPED_TRACE(which);
        CMyDC dc;
        report.Paginate(dc);
        ASSERT_GE(report.PageRecordCount(), 3);
        const int paper = report.m_nPaperWidth;
        for (int page = 1; page <= 3; ++page) {
            const CRepPage* record = report.PageRecord(page);
            ASSERT_NE(record, nullptr);
            // On a paper 850 wide the text area runs from 150 to 810 on odd pages and, with
            // mirroring, from 40 to 700 on even ones. Its width stays 660, so the same lines fit
            // on both sides.
            const bool swapped = mirror && page % 2 == 0;
            EXPECT_EQ(record->m_TextArea.left, swapped ? 40 : 150) << page;
            EXPECT_EQ(record->m_TextArea.right, paper - (swapped ? 150 : 40)) << page;
            EXPECT_EQ(record->m_TextArea.top, 90) << page;
            EXPECT_EQ(record->m_TextArea.bottom, report.m_nPaperHeight - 210) << page;
            // The text on the page starts at that left margin.
            for (CDrawObj* object : report.GetObjects()) {
                auto* box = dynamic_cast<CRichBox*>(object);
                if (!box || !box->IsOnPage(page))
                    continue;
                const QList<PageRect> pieces = PiecesOnPage(*box, page);
                ASSERT_FALSE(pieces.isEmpty());
                EXPECT_EQ(pieces.first().left, record->m_TextArea.left) << page;
                // The first text box on the page is enough, since the left edge is the same for
                // the paragraphs after it.
                break;
            }
        }
    };
    for (const int mirror : {1, 0}) {
        auto report = build(mirror);
        expectSides(*report, mirror, mirror ? "generated, mirrored" : "generated, not mirrored");
        // Saved and opened again.
        CGenRepDoc stored;
        // The report is written to bytes and read into an empty document that never saw the
        // options above. The margins and the mirror setting must therefore come from the stored
        // bytes alone.
        ASSERT_TRUE(stored.LoadReportBytes(report->SaveReportBytes(), QStringLiteral("x.trt")))
            << qPrintable(stored.ErrorMessage());
        EXPECT_EQ(stored.m_mirrorMargins, mirror);
        expectSides(stored, mirror, "stored");
    }
}
