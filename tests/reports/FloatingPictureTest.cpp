// Pictures that float beside the text: the text flows narrowed beside them
// for their height and at the full width below them, on the drawn page and
// in RTF and HTML output. Notes with endnotes on stay off the page feet; the
// contents keep the room they grow to when they learn their page numbers.
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reports/GenRepDoc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// A light picture colour: text ink (dark) never counts it.
const QColor kPictureColour(255, 220, 120);

// Holds one report and the folder of its picture files. The members are destroyed in reverse
// order, so the report goes before the temporary folder is removed. The media folders are set
// through static calls, so two worlds must not live at the same time: the end of one would clear
// the setting of the other.
struct FloatWorld {
    QTemporaryDir dir;
    std::unique_ptr<CGenRepDoc> report;

    // The adjustments run on the options before the report takes them over, because the set-up
    // reads them there.
    explicit FloatWorld(int format = CGenDoc::kRtf, const std::function<void(CRepOptionsDoc&)>& adjust = {})
    {
        CDrawMediaObj::SetDetachedMediaFolders({dir.path()});
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 1;
        // An empty function tests false; calling the default one would throw.
        if (adjust)
            adjust(*options);
        report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), format);
    }
    ~FloatWorld()
    {
        // These settings are static and would outlast this world into the next test. The
        // destructor's body runs before the members go, so the report still exists here.
        CDrawMediaObj::SetDetachedMediaFolders({});
        CPictureBox::SetWebPictureFiles(nullptr);
    }
    // The text goes into the report unescaped, so a test may pass RTF control words and groups in
    // it, as the notes test does. The returned box belongs to the report and is valid as long as
    // the world is.
    CRichBox* Paragraph(const QString& text)
    {
        report->BeginParagraph(false);
        // Appended, not assigned, so that whatever starting the paragraph put into the buffer
        // stays in front of the text.
        report->m_text += text + QStringLiteral("\\par");
        return report->FlushText(true, false);
    }
    // A picture of the position code (2 left, 3 right beside the text, 0
    // centred between the texts).
    CPictureBox* Picture(int positionCode, int width = 200, int height = 150, QSize pixels = QSize(400, 300),
        const QString& caption = QString())
    {
        // One flat colour lets the drawn page be checked by counting pixels of exactly that
        // colour.
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(kPictureColour);
        // The object count makes the name unique within the report: the box is added after its
        // file is written, so the next picture finds a higher count.
        const QString path = dir.filePath(QStringLiteral("whitby-%1.png").arg(report->GetObjects().size()));
        image.save(path);
        auto media = std::make_unique<CDrawMediaObj>();
        media->SetMedia(7, path, QString(), caption, CDrawMediaObj::kPicture);
        PictureFrame frame;
        // Without a frame no line is drawn around the picture that could be counted as dark ink.
        frame.frameWidth = 0;
        frame.sideCode = 0;
        auto box = std::make_unique<CPictureBox>(PageRect{0, 0, width, height}, report->Options(), report.get(), frame);
        box->SetPicture(std::move(media), -1, true);
        MediaPlacement where;
        where.positionCode = positionCode;
        where.captionPosition = caption.isEmpty() ? CPictureBox::kNone : CPictureBox::kBelow;
        box->ApplyPlacement(where, false);
        // The report owns the box from here on; the pointer it hands back is the one the tests
        // read positions from after pagination.
        return static_cast<CPictureBox*>(report->AddObject(std::move(box)));
    }
    // May be called again after more blocks are added: the test of the picture that does not fit
    // measures the page first and then lays it out anew.
    void Paginate()
    {
        CMyDC dc;
        report->Paginate(dc);
    }
    // The image has one pixel for each layout unit of the paper, so rectangles taken from the
    // layout serve as pixel coordinates without scaling.
    QImage Drawn(int page)
    {
        QImage image(report->m_nPaperWidth, report->m_nPaperHeight, QImage::Format_RGB32);
        // A new QImage holds undefined pixels; unfilled ones could count as ink.
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter);
        report->DrawPage(dc, nullptr, page, nullptr);
        // The painter must let go of the image before it is returned, since the return may move it
        // while the painter object still exists.
        painter.end();
        return image;
    }
};

// The years differ from sentence to sentence: 12 sentences run from 1841 to 1852. The number of
// sentences decides how far the text reaches down the page.
QString LongNarrative(int sentences)
{
    QString text;
    for (int i = 1; i <= sentences; ++i)
        text += QStringLiteral("Agnes Carver of Whitby was baptised at St Mary in the year %1 and married John Whitfield. ")
                    .arg(1840 + i);
    return text;
}

// The parts of a box's text that stand on a page, in flow order and in page coordinates. The
// stored page numbers count from the box's first page: with a first page of 2, an entry of 1 means
// page 3.
QList<PageRect> Pieces(const CRichBox& box, int page)
{
    QList<PageRect> pieces;
    for (qsizetype i = 0; i < box.m_pieceRects.size(); ++i)
        if (box.m_piecePages.value(i) + box.m_nFirstPage == page)
            pieces.append(box.m_pieceRects[i]);
    return pieces;
}

// Counts pixels darker than half grey. The picture colour has a grey value of 216, well above 128,
// so the picture adds nothing. The rectangle is cut to the image, and its right and bottom edges
// are exclusive.
int DarkPixels(const QImage& image, const PageRect& r)
{
    int ink = 0;
    for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// Counts exact matches, so a pixel blended with its surroundings at the picture's edge is left
// out; callers allow for that.
int PictureColoured(const QImage& image, const PageRect& r)
{
    int count = 0;
    for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x)
            count += image.pixelColor(x, y) == kPictureColour;
    return count;
}

// Rectangles that merely touch do not overlap: one ending at 200 and one starting at 200 are
// apart.
bool Overlap(const PageRect& a, const PageRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(FloatingPictures, TextFlowsNarrowedBesideAPictureAndAtTheFullWidthBelowIt)
{
    struct Case {
        const char* name;
        int code;
        bool left;
    };
    for (const Case c : {Case{"left", 2, true}, Case{"right", 3, false}}) {
        SCOPED_TRACE(c.name);
        FloatWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_FormatSpacing[2] = 100; }); // 0.1 inch
        CRichBox* before = world.Paragraph(QStringLiteral("The Carver family of Whitby."));
        CPictureBox* picture = world.Picture(c.code);
        // Long enough to run past the picture's bottom; the count of pieces below it confirms
        // this.
        CRichBox* text = world.Paragraph(LongNarrative(12));
        CRichBox* after = world.Paragraph(QStringLiteral("The Whitfield family of Scarborough."));
        world.Paginate();
        // What follows looks at page 1 alone, so nothing may have moved to a second page.
        ASSERT_EQ(world.report->PageRecordCount(), 1);
        const PageRect area = world.report->PageRecord(1)->m_TextArea;
        // The size is asked from the picture after the layout, not assumed to be the 200 by 150
        // requested.
        const int W = picture->GetTotalWidth();
        const int T = picture->GetTotalHeight();
        // The spacing option counts thousandths of an inch and the layout hundredths, so 100
        // becomes 10.
        const int gap = 10;

        // The picture stands at the flow where the text after it starts,
        // at its side of the column.
        ASSERT_FALSE(Pieces(*before, 1).isEmpty());
        const int flowTop = Pieces(*before, 1).last().bottom;
        // A picture's place is relative to the text area, while the pieces of a text are in page
        // coordinates; adding the area's corner makes the two comparable.
        const PageRect placed{area.left + picture->m_nXOnPage, area.top + picture->m_nYOnPage,
            area.left + picture->m_nXOnPage + W, area.top + picture->m_nYOnPage + T};
        EXPECT_EQ(picture->m_nFirstPage, 1);
        EXPECT_GE(placed.top, flowTop);
        EXPECT_LE(placed.top - flowTop, 40) << "the block gap at most";
        // The outer edge is compared: the left one of a left picture, the right one of a right
        // picture.
        EXPECT_EQ(c.left ? placed.left : placed.right, c.left ? area.left : area.right);

        // Beside the picture the text is narrowed by the picture and the
        // distance; below it the text has the full width again.
        const QList<PageRect> pieces = Pieces(*text, 1);
        ASSERT_GE(pieces.size(), 2);
        int beside = 0, below = 0;
        for (const PageRect& piece : pieces) {
            EXPECT_FALSE(Overlap(piece, placed)) << piece.left << "," << piece.top << " " << piece.right << ","
                                                 << piece.bottom;
            // A piece is sorted by its top, so one that starts beside the picture still counts as
            // beside when its last line reaches lower.
            if (piece.top < placed.bottom) {
                ++beside;
                // The edge towards the picture keeps the distance, the other stays at the column's
                // edge. A left picture 200 wide makes the text start 210 from the column's left.
                EXPECT_EQ(c.left ? piece.left : piece.right, c.left ? placed.right + gap : placed.left - gap);
                EXPECT_EQ(c.left ? piece.right : piece.left, c.left ? area.right : area.left);
            } else {
                ++below;
                EXPECT_EQ(piece.left, area.left);
                EXPECT_EQ(piece.right, area.right);
            }
        }
        EXPECT_EQ(pieces.first().top, placed.top) << "the text starts beside the picture's top";
        EXPECT_GT(beside, 0);
        EXPECT_GT(below, 0) << "the text runs on below the picture";
        // The block after it follows the text, not the picture.
        ASSERT_FALSE(Pieces(*after, 1).isEmpty());
        EXPECT_GE(Pieces(*after, 1).first().top, pieces.last().bottom);

        // On the drawn page: the picture whole, text ink beside it and
        // below it, none inside it.
        const QImage page = world.Drawn(1);
        // Three units are taken off at each side to stay clear of blended edges. For 200 by 150
        // that leaves 194 by 144, or 27936 pixels, of which more than 25142 must have the
        // picture's colour.
        const PageRect inner{placed.left + 3, placed.top + 3, placed.right - 3, placed.bottom - 3};
        EXPECT_GT(PictureColoured(page, inner), inner.Width() * inner.Height() * 9 / 10);
        EXPECT_EQ(DarkPixels(page, inner), 0);
        // The distance itself is left out, so the ink found belongs to the narrowed text.
        const PageRect besideBand = c.left ? PageRect{placed.right + gap, placed.top, area.right, placed.bottom}
                                           : PageRect{area.left, placed.top, placed.left - gap, placed.bottom};
        EXPECT_GT(DarkPixels(page, besideBand), 200);
        // A strip as wide as the picture, just below it: it would be empty if the text stayed
        // narrowed after the picture's end.
        const PageRect underPicture{placed.left, placed.bottom + gap, placed.right, placed.bottom + gap + 60};
        EXPECT_GT(DarkPixels(page, underPicture), 50) << "the text at full width under the picture";
        // The margin on the picture's other side stays clear.
        const PageRect margin = c.left ? PageRect{0, area.top, area.left - 1, area.bottom}
                                       : PageRect{area.right + 1, area.top, page.width(), area.bottom};
        EXPECT_EQ(DarkPixels(page, margin), 0);
    }
}

// A picture in the page margin stands outside the column; where it is
// wider than the margin, the text gives way to it.
TEST(FloatingPictures, APictureInTheMarginStandsOutsideTheColumn)
{
    struct Case {
        const char* name;
        int code;
        bool left;
    };
    for (const Case c : {Case{"left margin", 4, true}, Case{"right margin", 5, false}}) {
        SCOPED_TRACE(c.name);
        FloatWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_FormatSpacing[2] = 100; });
        const int gap = 10;
        CPictureBox* picture = world.Picture(c.code, 200, 150);
        CRichBox* text = world.Paragraph(LongNarrative(8));
        world.Paginate();
        const PageRect area = world.report->PageRecord(1)->m_TextArea;
        const int W = picture->GetTotalWidth();
        const int x = area.left + picture->m_nXOnPage;
        // A left picture ends the distance before the column, but not beyond the paper's edge:
        // with a margin of 100 and a width of 200 the place would be -110 and becomes 0. A right
        // picture starts after the column and needs no such limit.
        if (c.left)
            EXPECT_EQ(x, std::max(0, area.left - W - gap));
        else
            EXPECT_EQ(x, area.right + gap);
        // The part of the picture inside the column narrows the text.
        const QList<PageRect> pieces = Pieces(*text, 1);
        ASSERT_FALSE(pieces.isEmpty());
        // What the picture and its distance take from the column. In the same example 0 + 200 + 10
        // - 100 gives 110, so the text starts 110 further in. With a wide enough margin the value
        // is 0.
        const int inside = c.left ? std::max(0, x + W + gap - area.left) : 0;
        EXPECT_EQ(pieces.first().left, area.left + inside);
        EXPECT_EQ(pieces.first().right, area.right);
    }
}

// The short line ends high beside the floating picture, so the centred one would start there too
// if the flow did not first move below the floating picture.
TEST(FloatingPictures, APictureBetweenTheTextsStandsBelowAFloatingOne)
{
    FloatWorld world;
    CPictureBox* floating = world.Picture(2, 200, 300);
    world.Paragraph(QStringLiteral("A short line beside it."));
    CPictureBox* centred = world.Picture(0, 200, 100);
    CRichBox* last = world.Paragraph(QStringLiteral("Under both."));
    world.Paginate();
    // Both places are relative to the text area and are compared directly; the text piece further
    // down is in page coordinates and needs the area's top added.
    const int floatingBottom = floating->m_nYOnPage + floating->GetTotalHeight();
    EXPECT_GE(centred->m_nYOnPage, floatingBottom);
    const PageRect area = world.report->PageRecord(1)->m_TextArea;
    EXPECT_GE(Pieces(*last, 1).first().top, area.top + centred->m_nYOnPage + centred->GetTotalHeight());
    EXPECT_EQ(Pieces(*last, 1).first().left, area.left);
}

// With pictures 150 high and a distance of 10, the second left one starts at 160, beside the right
// one that reaches to 300. The text is narrowed from both sides at once.
TEST(FloatingPictures, PicturesOfOneSideStandBelowEachOtherBesideTheOtherSide)
{
    FloatWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_FormatSpacing[2] = 100; }); // 0.1 inch
    const int gap = 10;
    CPictureBox* left = world.Picture(2, 200, 150);
    // The pixels have the proportions of the box, so the picture fills its full height of 300 and
    // is taller than the left one; the check after pagination holds it to that.
    CPictureBox* right = world.Picture(3, 200, 300, QSize(200, 300));
    CPictureBox* second = world.Picture(2, 200, 150);
    CRichBox* text = world.Paragraph(LongNarrative(12));
    world.Paginate();
    ASSERT_EQ(right->GetTotalHeight(), 300);
    EXPECT_EQ(left->m_nYOnPage, 0);
    EXPECT_EQ(right->m_nYOnPage, 0);
    // Below the first of its side, beside the taller one of the other.
    EXPECT_EQ(second->m_nYOnPage, left->m_nYOnPage + left->GetTotalHeight() + gap);
    EXPECT_EQ(second->m_nXOnPage, 0);
    const PageRect area = world.report->PageRecord(1)->m_TextArea;
    // The text between the two pictures, then below them.
    const QList<PageRect> pieces = Pieces(*text, 1);
    // Only the first piece is compared: it starts between the first left and the right picture,
    // and later pieces have other widths.
    ASSERT_FALSE(pieces.isEmpty());
    EXPECT_EQ(pieces.first().left, area.left + left->GetTotalWidth() + gap);
    EXPECT_EQ(pieces.first().right, area.left + right->m_nXOnPage - gap);
}

// As the line of text is short, following the text alone would put the table beside the picture.
// It must clear the picture's bottom instead.
TEST(FloatingPictures, ATableStandsBelowAFloatingPicture)
{
    FloatWorld world;
    CPictureBox* picture = world.Picture(2, 200, 300, QSize(200, 300));
    world.Paragraph(QStringLiteral("A short line beside it."));
    auto owned = std::make_unique<CTableBox>(world.report->Options(), world.report.get());
    // The box is handed over to the report, so the pointer for filling it is taken from what the
    // report returns.
    auto* table = static_cast<CTableBox*>(world.report->AddObject(std::move(owned)));
    table->SetTableWidth(600);
    CLogFontEx font;
    table->AddStyle(font);
    table->AddStyle(font);
    table->AddRow();
    table->AddCell(-1, -1, QString(), QStringLiteral("Agnes Carver"));
    table->AddCell(-1, -1, QString(), QStringLiteral("1843"));
    world.Paginate();
    ASSERT_EQ(table->m_nFirstPage, 1);
    EXPECT_GE(table->m_nYOnPage, picture->m_nYOnPage + picture->GetTotalHeight());
}

// Laid out twice: the first run finds how much room the filler leaves on page 1, then a picture 40
// units higher than that room is added and the pages are made again.
TEST(FloatingPictures, AFloatingPictureThatDoesNotFitStartsTheNextPageBesideTheText)
{
    FloatWorld world;
    // Text that leaves less room than the picture needs.
    CRichBox* filler = world.Paragraph(LongNarrative(30));
    world.Paginate();
    ASSERT_EQ(filler->m_nPageCount, 1) << "the filler must end on page 1";
    const int room = world.report->PageRecord(1)->m_TextArea.bottom - Pieces(*filler, 1).last().bottom;
    // Enough room must remain for lines of the following text to stand on page 1 after the picture
    // has moved on.
    ASSERT_GT(room, 100);
    // A picture twice as high as wide, higher than the room.
    CPictureBox* picture = world.Picture(3, (room + 40) / 2 + 2, room + 40, QSize(200, 400));
    ASSERT_GT(picture->GetTotalHeight(), room);
    CRichBox* text = world.Paragraph(LongNarrative(30));
    world.Paginate();
    // The filler must not have moved, or the room measured in the first run would no longer hold.
    ASSERT_EQ(filler->m_nFirstPage, 1);
    EXPECT_EQ(picture->m_nFirstPage, 2);
    EXPECT_EQ(picture->m_nYOnPage, 0);
    // The text after it fills page 1 first, then flows beside it.
    EXPECT_EQ(text->m_nFirstPage, 1);
    const QList<PageRect> onTwo = Pieces(*text, 2);
    ASSERT_FALSE(onTwo.isEmpty());
    const PageRect area = world.report->PageRecord(2)->m_TextArea;
    EXPECT_EQ(onTwo.first().top, area.top);
    // Not compared for equality, because this test leaves the distance at its default.
    EXPECT_LE(onTwo.first().right, area.left + picture->m_nXOnPage);
}

TEST(FloatingPictures, RtfFramesAFloatingPictureFromTheParagraphItIsAnchoredTo)
{
    for (const int code : {2, 3}) {
        SCOPED_TRACE(code);
        FloatWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_FormatSpacing[2] = 100; });
        world.Paragraph(QStringLiteral("The Carver family."));
        CPictureBox* picture = world.Picture(code);
        CRichBox* text = world.Paragraph(QStringLiteral("Agnes Carver was born in Whitby."));
        world.Paginate();
        // Pagination ties the picture to the paragraph after it; the frame's vertical position in
        // RTF counts from that paragraph.
        EXPECT_EQ(picture->m_pAnchor, text);
        const QString rtf = QString::fromUtf8(world.report->OutputFiles(CGenDoc::kRtf).value(0));
        const PageRect box = picture->m_position.Normalized();
        // Layout units are hundredths of an inch and RTF counts 1440 twips to the inch: a width of
        // 200 becomes 2880 and the distance of 10 becomes 144. Multiplying before dividing keeps
        // the fraction from being lost early.
        const QString frame = QStringLiteral("\\pard\\pvpara\\phmrg\\posnegx%1\\posnegy0\\absw%2\\absh%3"
                                             "\\dxfrtext144\\dfrmtxtx144\\dfrmtxty144{")
                                  .arg(picture->m_nXOnPage * 1440 / 100)
                                  .arg(box.Width() * 1440 / 100)
                                  .arg(box.Height() * 1440 / 100);
        const qsizetype at = rtf.indexOf(frame);
        ASSERT_GE(at, 0) << rtf.left(4000).toStdString();
        EXPECT_GT(at, rtf.indexOf(QStringLiteral("The Carver family."))) << "after the text before it";
        EXPECT_LT(at, rtf.indexOf(QStringLiteral("Agnes Carver was born"))) << "before the paragraph it floats in";
        // Also holds the left picture to the column's left edge, as its offset must not be above
        // 0.
        EXPECT_EQ(code == 3, picture->m_nXOnPage > 0) << "a right picture stands at the column's right";
        EXPECT_EQ(rtf.count(QLatin1Char('{')), rtf.count(QLatin1Char('}')));
    }
    // Written without being paginated first, the picture still floats in
    // the paragraph after it.
    {
        // No pagination is asked for here, so writing the output has to find the anchor itself.
        FloatWorld unpaged;
        CPictureBox* picture = unpaged.Picture(2);
        CRichBox* text = unpaged.Paragraph(QStringLiteral("Agnes Carver was born in Whitby."));
        const QString rtf = QString::fromUtf8(unpaged.report->OutputFiles(CGenDoc::kRtf).value(0));
        EXPECT_EQ(picture->m_pAnchor, text);
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard\\pvpara\\phmrg\\posnegx"))) << rtf.toStdString();
    }
    // A caption below a floating picture is framed from the same paragraph.
    FloatWorld world(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_FormatSpacing[2] = 100; });
    world.Paragraph(QStringLiteral("The Carver family."));
    CPictureBox* picture = world.Picture(2, 200, 150, QSize(400, 300), QStringLiteral("Whitby harbour"));
    world.Paragraph(QStringLiteral("Agnes Carver was born in Whitby."));
    world.Paginate();
    ASSERT_FALSE(picture->m_captionRect.IsEmpty());
    // The picture stands below the page's top, so a caption offset counted from the page instead
    // of the paragraph would not match the expected one.
    ASSERT_GT(picture->m_nYOnPage, 0);
    const QString rtf = QString::fromUtf8(world.report->OutputFiles(CGenDoc::kRtf).value(0));
    const qsizetype caption = rtf.indexOf(QStringLiteral("Whitby harbour"));
    ASSERT_GT(caption, 0);
    // The last frame before the caption's words. It must come after the picture data, which shows
    // that it is the caption's own frame and not the picture's.
    const qsizetype frame = rtf.lastIndexOf(QStringLiteral("\\par\\pard\\pvpara\\phmrg"), caption);
    ASSERT_GT(frame, rtf.indexOf(QStringLiteral("{\\pict")));
    // The caption is placed by its top within the picture's block: a top of 155 would be written
    // as 2232 twips.
    const QString expected = QStringLiteral("\\posnegy%1\\absw").arg(picture->m_captionRect.top * 1440 / 100);
    EXPECT_TRUE(rtf.mid(frame, caption - frame).contains(expected)) << rtf.mid(frame, caption - frame).toStdString();
    EXPECT_TRUE(rtf.mid(frame, caption - frame).contains(QStringLiteral("\\dxfrtext144")));
}

// A left picture takes the plain float class, a right one overrides the side in its style, and a
// centred one gets a block that does not float.
TEST(FloatingPictures, HtmlFloatsAPictureAtItsSideOfTheTextThatFollows)
{
    struct Case {
        int code;
        const char* open;
    };
    for (const Case c : {Case{2, "<div class=\"float\"><br>"}, Case{3, "<div class=\"float\" style=\"float: right\"><br>"},
             Case{0, "<div align=center><br>"}}) {
        SCOPED_TRACE(c.code);
        FloatWorld world(CGenDoc::kHtml);
        world.Picture(c.code);
        world.Paragraph(QStringLiteral("Agnes Carver was born in Whitby."));
        world.Paginate();
        QString html;
        // The files are joined, so the checks do not depend on which of them holds the picture.
        for (const QByteArray& file : world.report->OutputFiles(CGenDoc::kHtml))
            html += QString::fromUtf8(file);
        const qsizetype at = html.indexOf(QLatin1String(c.open));
        ASSERT_GE(at, 0) << html.toStdString();
        EXPECT_GT(html.indexOf(QLatin1String("<img"), at), at);
        EXPECT_GT(html.indexOf(QLatin1String("Agnes Carver was born"), at), html.indexOf(QLatin1String("</div>"), at))
            << "the text follows the picture's block and flows around it";
        EXPECT_EQ(html.count(QLatin1String("<div")), html.count(QLatin1String("</div>")));
    }
}

TEST(ReportNotes, WithEndnotesOnNoNoteStandsAtAPageFoot)
{
    for (const int endnotes : {0, 1}) {
        SCOPED_TRACE(endnotes);
        FloatWorld world(CGenDoc::kRtf, [endnotes](CRepOptionsDoc& o) { o.m_Endnotes = endnotes; });
        // The first mark stands in the text, the group after it holds the note with a mark of its
        // own.
        CRichBox* box = world.Paragraph(QStringLiteral("Agnes Carver{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} "
                                                       "Baptism register of St Mary.} was born in 1843."));
        world.Paginate();
        const CRepPage* record = world.report->PageRecord(1);
        EXPECT_EQ(record->m_FootnoteText.contains(QLatin1String("Baptism register")), endnotes == 0);
        EXPECT_EQ(record->m_FootnoteHeight > 0, endnotes == 0);
        const QImage page = world.Drawn(1);
        // The lowest 80 units of the text area. The single short paragraph stands at the top, so
        // ink down here can come from a note alone.
        const PageRect foot{0, record->m_TextArea.bottom - 80, page.width(), record->m_TextArea.bottom};
        EXPECT_EQ(DarkPixels(page, foot) > 0, endnotes == 0);
        // The mark stays in the text either way.
        const PageRect top{0, record->m_TextArea.top, page.width(), Pieces(*box, 1).last().bottom};
        EXPECT_GT(DarkPixels(page, top), 0);
    }
}

// The contents learn their page numbers after pagination: when they then
// take two pages, every chapter moves one page on and the numbers follow.
TEST(ReportContents, ContentsThatGrowToTwoPagesShowTheChaptersTruePages)
{
    FloatWorld world;
    CRichBox* contents = world.Paragraph(QStringLiteral("Contents"));
    QList<CRichBox*> chapters;
    for (int i = 1; i <= 8; ++i) {
        CRichBox* chapter = world.Paragraph(QStringLiteral("Chapter %1. ").arg(i) + LongNarrative(3));
        // Each chapter opens a page, so its number depends on nothing but the pages before it: one
        // more page of contents moves them all by one.
        chapter->m_bNewOutputPage = 1;
        chapters.append(chapter);
    }
    world.report->m_pContentsBlock = contents;
    int builds = 0;
    // Called by the pagination when page numbers are known. The locals are captured by reference,
    // which holds because the pagination runs within this test.
    world.report->m_buildContents = [&] {
        ++builds;
        QString text = QStringLiteral("Contents\\par ");
        // Ten lines per chapter: more than a page.
        for (int i = 0; i < chapters.size(); ++i)
            for (int line = 1; line <= 10; ++line)
                text += QStringLiteral("Chapter %1 part %2 ..... %3\\par ").arg(i + 1).arg(line).arg(chapters[i]->m_nFirstPage);
        // The text is replaced as a whole, so that a repeated build does not add to the entries of
        // the one before.
        contents->m_text = text;
    };
    world.Paginate();
    ASSERT_EQ(contents->m_nFirstPage, 1);
    EXPECT_EQ(contents->m_nPageCount, 2) << "the contents take two pages";
    EXPECT_EQ(chapters.first()->m_nFirstPage, 3) << "the first chapter starts after the contents";
    // Contents on pages 1 and 2 put the eight chapters on pages 3 to 10. Numbers read while the
    // contents still had one page would run from 2 to 9.
    for (int i = 0; i < chapters.size(); ++i)
        EXPECT_EQ(chapters[i]->m_nFirstPage, 3 + i);
    // Each number the contents show is its chapter's page.
    const QRegularExpression line(QStringLiteral("Chapter (\\d+) part \\d+ \\.\\.\\.\\.\\. (\\d+)"));
    // Counting the matches proves that the loop compared something: 8 chapters with 10 lines give
    // 80.
    int checked = 0;
    for (auto it = line.globalMatch(contents->m_text); it.hasNext(); ++checked) {
        const auto match = it.next();
        // The first number is the chapter counted from 1, so one is taken off for the list.
        EXPECT_EQ(match.captured(2).toInt(), chapters[match.captured(1).toInt() - 1]->m_nFirstPage);
    }
    EXPECT_EQ(checked, 80);
    EXPECT_EQ(world.report->PageRecordCount(), 10);
    // The building must settle after a few rounds instead of going on for as long as the pages
    // move.
    EXPECT_LE(builds, 3);
    // The second contents page holds the contents' rest and nothing else.
    const QList<PageRect> second = Pieces(*contents, 2);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second.first().top, world.report->PageRecord(2)->m_TextArea.top);
}

// Contents that shrink when they learn their numbers give their room back:
// the chapters move up and the numbers follow.
TEST(ReportContents, ContentsThatShrinkToOnePageShowTheChaptersTruePages)
{
    FloatWorld world;
    // A heading and 80 lines, as many as the contents that take two pages in the test before, so
    // the chapters first stand too far back.
    QString placeholder = QStringLiteral("Contents\\par ");
    for (int line = 1; line <= 80; ++line)
        placeholder += QStringLiteral("Entry %1 to come\\par ").arg(line);
    CRichBox* contents = world.Paragraph(placeholder);
    QList<CRichBox*> chapters;
    for (int i = 1; i <= 4; ++i) {
        CRichBox* chapter = world.Paragraph(QStringLiteral("Chapter %1. ").arg(i) + LongNarrative(2));
        chapter->m_bNewOutputPage = 1;
        chapters.append(chapter);
    }
    world.report->m_pContentsBlock = contents;
    world.report->m_buildContents = [&] {
        QString text = QStringLiteral("Contents\\par ");
        for (int i = 0; i < chapters.size(); ++i)
            text += QStringLiteral("Chapter %1 ..... %2\\par ").arg(i + 1).arg(chapters[i]->m_nFirstPage);
        // Five lines replace the 81 of the placeholder, and a single page is enough.
        contents->m_text = text;
    };
    world.Paginate();
    EXPECT_EQ(contents->m_nPageCount, 1);
    for (int i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters[i]->m_nFirstPage, 2 + i);
        // The text itself is checked too: chapter 1 must be listed with page 2, not with the page
        // it had behind the placeholder.
        EXPECT_TRUE(contents->m_text.contains(QStringLiteral("Chapter %1 ..... %2\\par").arg(i + 1).arg(2 + i)))
            << contents->m_text.toStdString();
    }
    // One page of contents and four chapters of one page each; a page left over from the longer
    // contents would make it six.
    EXPECT_EQ(world.report->PageRecordCount(), 5);
}

} // namespace
