// Picture boxes: fitting the picture, the title and caption positions, the
// framed drawing, the record by file version and the RTF, HTML and text
// output with its web pictures.
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "layout/PictureImages.h"
#include "prefs/OptionsDoc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Boxes ask their document whether it is a chart. This one answers yes and changes nothing else,
// so differences from the report tests come from that answer.
class PictureChartDoc : public CGenDoc
{
public:
    bool IsChart() const override { return true; }
};

// The media folders and the web picture files are static settings of the classes, shared by the
// tests. The destructor resets both, so no later test meets a deleted folder or a pointer to a
// CWebPictureFiles that was local to a test.
struct Pictures {
    QTemporaryDir dir;
    Pictures() { CDrawMediaObj::SetDetachedMediaFolders({dir.path()}); }
    ~Pictures()
    {
        CDrawMediaObj::SetDetachedMediaFolders({});
        CPictureBox::SetWebPictureFiles(nullptr);
    }
    // The file format follows the suffix of the name. A name may contain a subfolder, but saving
    // does not create it, so a test that uses one has to make it first.
    QString Make(const QString& name, int w, int h, QColor colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
    std::unique_ptr<CDrawMediaObj> Media(const QString& path, const QString& title = {}, const QString& caption = {})
    {
        auto media = std::make_unique<CDrawMediaObj>();
        media->SetMedia(4, path, title, caption, CDrawMediaObj::kPicture);
        return media;
    }
};

// Margin, text gap and corner radius are given in tenths of a unit and come out in units: 40 gives
// a margin of 4. Frame width and shadow offset are whole units. The font heights -120 and -100
// stand for 12 and 10 points.
PictureFrame Frame(int width, int marginMeasure)
{
    PictureFrame frame;
    frame.frameWidth = width;
    frame.margin = marginMeasure;
    // Colours carry red in the lowest byte, the reverse of the usual web order.
    frame.frameColour = 0x0000FF; // red
    frame.fillColour = 0xFFFFFF;
    frame.shadowColour = 0x808080;
    frame.titleFont.lfHeight = -120;
    frame.captionFont.lfHeight = -100;
    return frame;
}

TEST(PictureBoxTest, FittingKeepsTheProportionsInsideFrameAndMargin)
{
    Pictures pictures;
    CGenDoc report;
    // Frame width 2 and margin 4: an allowance of 10 units.
    CPictureBox box(PageRect{0, 0, 200, 300}, nullptr, &report, Frame(2, 40));
    ASSERT_EQ(box.m_nMargin, 4);
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("a.png"), 400, 300, Qt::red)), -1, true);
    CDrawMediaObj* media = box.Media();
    // The allowance is the margin on both sides plus one frame width: 4 + 4 + 2 = 10. The picture
    // gets 200 - 10 = 190, its height is 190 * 300 / 400 = 142 with the fraction cut off, and the
    // box shrinks to 152.
    EXPECT_EQ(media->m_nPictureWidth, 190);
    EXPECT_EQ(media->m_nPictureHeight, 142);
    EXPECT_EQ(box.m_position, (PageRect{0, 0, 200, 152}));
    EXPECT_EQ(box.m_nWidth, 200);
    EXPECT_EQ(box.m_nHeight, 152);
    // The picture starts at half the frame width plus the margin, 1 + 4, because half of the
    // frame's line lies outside the box rectangle.
    EXPECT_EQ(media->m_nOffsetX, 5);
    EXPECT_EQ(media->m_position, (PageRect{5, 5, 195, 147}));

    // Kept by its right and bottom edges, a wide box fits the height.
    PageRect wide{0, 0, 500, 110};
    // The height decides here: 110 - 10 = 100, so the width is 133 and the box needs 143. As the
    // right edge stays, the left edge moves to 500 - 143 = 357. FitPicture writes the result into
    // the rectangle it is given.
    box.FitPicture(&wide, false, false, true);
    EXPECT_EQ(media->m_nPictureHeight, 100);
    EXPECT_EQ(media->m_nPictureWidth, 133);
    EXPECT_EQ(wide, (PageRect{357, 0, 500, 110}));
}

TEST(PictureBoxTest, OnAChartTheBoxTakesTheSpacingBetweenBoxes)
{
    Pictures pictures;
    PictureChartDoc chart;
    CGenOptionsDoc options;
    options.m_nHorzSpacing = 30;
    CPictureBox box(PageRect{0, 0, 100, 100}, &options, &chart, Frame(0, 0));
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("a.png"), 100, 50, Qt::red)), -1, false);
    // The picture fills the box at 100 by 50, and the spacing of 30 is added to the width field
    // alone: 130. With no frame and no margin there is no other allowance.
    EXPECT_EQ(box.m_nWidth, 130);
    EXPECT_EQ(box.m_nHeight, 50);
    // The options are changed after the box was built, so the box must read them through its
    // pointer at each fitting and not keep values from its construction.
    options.m_bHorizontal = 1;
    PageRect rect{0, 0, 100, 100};
    box.FitPicture(&rect, true, true, false);
    // The height becomes 50 + 30 = 80, then width and height change places.
    EXPECT_EQ(box.m_nWidth, 80) << "on a horizontal chart the height takes the spacing and the two swap";
    EXPECT_EQ(box.m_nHeight, 100);
}

TEST(PictureBoxTest, TitleAndCaptionTakeTheirPositions)
{
    Pictures pictures;
    CGenDoc report;
    PictureFrame frame = Frame(0, 0);
    frame.textGap = 50; // 5 units
    CPictureBox box(PageRect{0, 0, 200, 100}, nullptr, &report, frame);
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("a.png"), 200, 100, Qt::red), QStringLiteral("Anna"),
                       QStringLiteral("Garden")),
        -1, true);
    const int W = 200, H = 100;
    // The pairs are chosen so that each position code from 1 to 9 comes up, with title and caption
    // sharing a side in the second and third rows, where they must not overlap.
    const struct {
        int title, caption;
    } layouts[] = {{1, 1}, {2, 2}, {3, 3}, {4, 5}, {6, 7}, {8, 9}};
    for (const auto& l : layouts) {
        box.m_nTitlePosition = l.title;
        box.m_nCaptionPosition = l.caption;
        box.LayoutTexts();
        // Both rectangles count from the box's top left corner, so text above or to the left of it
        // has negative coordinates. LayoutTexts works them out again for each pair on the same
        // box.
        const PageRect t = box.m_titleRect, c = box.m_captionRect;
        ASSERT_FALSE(t.IsEmpty()) << l.title;
        ASSERT_FALSE(c.IsEmpty()) << l.caption;
        switch (l.title) {
        case 1:
            EXPECT_EQ(t.bottom, -5);
            EXPECT_EQ(c.top, H + 5);
            EXPECT_EQ(t.Width(), W) << "above and below the text takes at least the box's width";
            break;
        case 2:
            EXPECT_EQ(c.bottom, -5);
            EXPECT_EQ(t.bottom, c.top - 5) << "the title sits above the caption";
            break;
        case 3:
            EXPECT_EQ(t.top, H + 5);
            EXPECT_EQ(c.top, t.bottom) << "the caption sits right below the title";
            break;
        case 4:
            EXPECT_EQ(t.right, -5);
            EXPECT_EQ(c.left, W + 5);
            // A text beside the box is centred on its height, half of the text's own height above
            // the middle.
            EXPECT_EQ(t.top, H / 2 - t.Height() / 2);
            // The low two bits of the format hold the alignment: 2 puts the text against the right
            // side, 0 against the left, so that both texts begin next to the picture.
            EXPECT_EQ(box.m_nTitleFormat & 0x3, 2) << "left of the box the title is right-aligned";
            EXPECT_EQ(box.m_nCaptionFormat & 0x3, 0);
            break;
        case 6:
            // These two positions stand the texts level with the bottom of the box.
            EXPECT_EQ(t.bottom, H);
            EXPECT_EQ(c.bottom, H);
            break;
        case 8:
            // Positions 8 and 9 lie inside the picture, a text gap of 5 away from its top and
            // bottom edges.
            EXPECT_EQ(t.top, 5);
            EXPECT_EQ(c.bottom, H - 5);
            EXPECT_EQ(t.Width(), W);
            break;
        }
    }
    EXPECT_GT(box.GetTotalHeight(), 0);
    box.m_nTitlePosition = 2;
    box.m_nCaptionPosition = 0;
    box.LayoutTexts();
    EXPECT_TRUE(box.m_captionRect.IsEmpty());
    // A title above the box adds its height and one gap of 5. The caption is switched off with
    // position 0, so neither it nor a second gap counts.
    EXPECT_EQ(box.GetTotalHeight(), H + 5 + box.m_titleRect.Height());
    EXPECT_EQ(box.GetTotalWidth(), W);
}

TEST(PictureBoxTest, ALongCaptionWrapsAtThePictureAndGoesLeft)
{
    Pictures pictures;
    CGenDoc report;
    CPictureBox box(PageRect{0, 0, 80, 60}, nullptr, &report, Frame(0, 0));
    box.m_nCaptionPosition = 3;
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("a.png"), 80, 60, Qt::red), {},
                       QStringLiteral("*The family gathered in the garden of the old farm in the summer of 1920")),
        -1, true);
    box.LayoutTexts();
    EXPECT_EQ(box.m_nCaptionFormat, 0x800 | 0x100 | 0x10 | 0);
    // Below the picture the caption may be no wider than the picture, so this sentence has to
    // break into several lines.
    EXPECT_LE(box.m_captionRect.Width(), 80);
    EXPECT_GT(box.m_captionRect.Height(), 30) << "several lines";
    // The star at the start is a mark in the stored caption and is taken off before the text is
    // shown.
    EXPECT_FALSE(box.GetCaptionText().startsWith(QLatin1Char('*')));

    // Drawn, the short last line ("1920") starts at the left edge too.
    box.SetPagePosition(20, 20);
    QImage image(200, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in a block of its own, so drawing has ended before the pixels are
        // read.
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter);
        box.Draw(dc, 0, 0);
    }
    const PageRect caption = box.m_captionRect.Translated(20, 20);
    // Gives the column of the first dark pixel in a row, or -1 for an empty row. The limit of 100
    // leaves out the pale edges of smoothed letters.
    auto firstInk = [&](int y) {
        for (int x = 0; x < 200; ++x)
            if (image.pixelColor(x, y).lightness() < 100)
                return x;
        return -1;
    };
    int lastRow = -1;
    for (int y = caption.top; y < caption.bottom; ++y)
        if (firstInk(y) >= 0)
            lastRow = y;
    // The lowest row with ink must lie more than 30 below the caption's top. Otherwise the rows
    // checked next could belong to the first line, which starts at the left under any alignment.
    ASSERT_GT(lastRow, caption.top + 30);
    int lastLineLeft = 200;
    // The bottom seven rows cover the feet of the last line's letters, and the smallest column
    // among them is where the line starts. A centred \"1920\" in a width of 80 would begin well
    // beyond the 4 units allowed.
    for (int y = lastRow - 6; y <= lastRow; ++y)
        if (firstInk(y) >= 0)
            lastLineLeft = std::min(lastLineLeft, firstInk(y));
    EXPECT_LE(lastLineLeft, caption.left + 4) << "the last line is not centred";
    box.m_nCaptionPosition = 0;
    EXPECT_TRUE(box.GetCaptionText().isEmpty());
}

// The box is drawn in two passes, and the order matters: the pass with 1 draws the shadow and the
// pass with 0 the box itself, which then covers the part of the shadow that lies under it.
QImage Render(CPictureBox& box, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    box.Draw(dc, 0, 1);
    box.Draw(dc, 0, 0);
    return image;
}

TEST(PictureBoxTest, TheFramedPictureWithTitleAndShadowIsDrawn)
{
    Pictures pictures;
    CGenDoc report;
    PictureFrame frame = Frame(4, 60);
    frame.shadowKind = 1;
    frame.shadowOffset = 8;
    frame.textGap = 20;
    CPictureBox box(PageRect{50, 80, 250, 280}, nullptr, &report, frame);
    box.m_nTitlePosition = 2;
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("a.png"), 100, 100, Qt::blue), QStringLiteral("ANNA")),
        -1, true);
    // Frame and margin take 4 + 6 + 6 = 16, the square picture becomes 184 by 184, and with the
    // allowance the box is again 200 by 200. The sample points below depend on this rectangle.
    ASSERT_EQ(box.m_position, (PageRect{50, 80, 250, 280}));
    const QImage image = Render(box, 320, 320);
    EXPECT_EQ(image.pixelColor(150, 180), QColor(Qt::blue)) << "the picture in the middle";
    // The frame's line is 4 wide and centred on the box edge, so on the left it covers 48 to 52.
    // The margin follows up to 58, where the picture starts, which is why 51 is red and 56 is
    // white.
    EXPECT_EQ(image.pixelColor(51, 180), QColor(Qt::red)) << "the frame on the left edge";
    EXPECT_EQ(image.pixelColor(56, 180), QColor(Qt::white)) << "the margin between frame and picture";
    // On the right the frame ends at 252. The shadow is moved by 8 and reaches 260, so at 254 it
    // is seen alone. On the left the box covers it.
    EXPECT_EQ(image.pixelColor(254, 200), QColor(0x80, 0x80, 0x80)) << "the shadow down and right";
    EXPECT_EQ(image.pixelColor(45, 200), QColor(Qt::white)) << "no shadow on the left";
    bool titleInk = false;
    // The search covers the 40 rows above the box and stops at the first dark pixel, so it does
    // not depend on where the font puts its letters.
    for (int y = 40; y < 80 && !titleInk; ++y)
        for (int x = 50; x < 250 && !titleInk; ++x)
            titleInk = image.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(titleInk) << "the title is drawn above the box";
    EXPECT_TRUE(box.m_nFlags & CDrawObj::kDrawn);

    box.SetHidden(true);
    const QImage hidden = Render(box, 320, 320);
    EXPECT_EQ(hidden.pixelColor(150, 180), QColor(Qt::white));
}

TEST(PictureBoxTest, AnUndecodablePictureIsDrawnAsAPlaceholder)
{
    Pictures pictures;
    CGenDoc report;
    const QString path = pictures.dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file begins with the two bytes that open a JPEG and goes on with plain text, so it
    // exists and has a fitting name but cannot be decoded.
    file.write("\xFF\xD8 no picture");
    file.close();
    CPictureBox box(PageRect{0, 0, 100, 100}, nullptr, &report, Frame(1, 0));
    box.SetPicture(pictures.Media(path), -1, true);
    EXPECT_FALSE(box.Media()->HasPicture());
    // Without a picture there are no proportions to fit to, so the rectangle stays as it was
    // given.
    EXPECT_EQ(box.m_position, (PageRect{0, 0, 100, 100})) << "the box keeps its size";
    const QImage image = Render(box, 120, 120);
    // The centre lies on both diagonals of the cross. The point (20, 70) of the next check is
    // about 10 units from the nearest one, so it shows the plain face.
    EXPECT_EQ(image.pixelColor(50, 50).lightness() < 255, true) << "the placeholder's cross";
    EXPECT_EQ(image.pixelColor(20, 70), QColor(232, 232, 232)) << "the placeholder's face";

    // Its web picture and its RTF picture show the placeholder too.
    QTemporaryDir output;
    CWebPictureFiles files(output.path());
    // HTML output needs a place to write its pictures. The pointer is set before Serialize and
    // refers to a local object, and the destructor of Pictures clears it.
    CPictureBox::SetWebPictureFiles(&files);
    report.m_nOutputFormat = CGenDoc::kHtml;
    CLayoutArchive html(&report);
    box.Serialize(html);
    const QImage jpeg(output.filePath(QStringLiteral("images/broken.jpg")));
    ASSERT_FALSE(jpeg.isNull());
    // JPEG changes colours slightly, hence the tolerance of 8. The picture in the RTF is a PNG,
    // which keeps them, so it is compared exactly.
    EXPECT_NEAR(jpeg.pixelColor(20, 70).red(), 232, 8);
    report.m_nOutputFormat = CGenDoc::kRtf;
    CLayoutArchive rtf(&report);
    box.Serialize(rtf);
    // The picture's bytes stand as hex digits between the first line end after the picture group's
    // opening and the group's closing brace. The line breaks in them are removed before decoding.
    const qsizetype hexStart = rtf.Bytes().indexOf('\n', rtf.Bytes().indexOf("{\\pict")) + 1;
    QImage embedded;
    ASSERT_TRUE(embedded.loadFromData(
        QByteArray::fromHex(rtf.Bytes().mid(hexStart, rtf.Bytes().indexOf('}', hexStart) - hexStart).replace('\n', "")),
        "PNG"));
    EXPECT_EQ(embedded.pixelColor(20, 70), QColor(232, 232, 232));
}

TEST(PictureBoxTest, TheRecordRoundTripsByVersion)
{
    Pictures pictures;
    CGenDoc report;
    // The version on the document decides which fields a box writes and reads. 3400 includes the
    // footnote fields and the converted caption, 3300 ends before them.
    report.m_nFileVersion = 3400;
    PictureFrame frame = Frame(2, 40);
    frame.shadowKind = 3;
    frame.shadowOffset = 6;
    frame.cornerCode = 2;
    frame.sideCode = 5;
    frame.cornerFill = 1;
    frame.cornerRadius = 70;
    frame.textGap = 30;
    frame.titleFont.lfFaceName = QStringLiteral("DejaVu Serif");
    CPictureBox box(PageRect{10, 20, 210, 320}, nullptr, &report, frame);
    box.m_nTitlePosition = 2;
    box.m_nCaptionPosition = 9;
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("p.png"), 400, 300, Qt::red), QStringLiteral("Anna"),
                       QStringLiteral("Garden")),
        1, true);
    box.m_nPlacement = CPictureBox::kWrapLeft | CPictureBox::kNewRow;
    box.m_nFirstFootnote = 3;
    box.m_Footnote1 = QStringLiteral("first");
    box.m_Footnote2 = QStringLiteral("second");
    // This text differs on purpose from the media object's caption \"Garden\". The reader then
    // shows which of the two it took: the stored text here, the media caption for the older
    // version below.
    box.m_CaptionText = QStringLiteral("Garden, converted");
    box.LayoutTexts();
    // Set to a value other than zero so that the clearing done by storing can be seen.
    report.m_nStartOfPage = 1;
    CLayoutArchive out(&report);
    out.WriteObject(&box);
    EXPECT_EQ(report.m_nStartOfPage, 0) << "storing clears the report output values";

    CLayoutArchive in(out.Bytes(), &report);
    std::unique_ptr<CLayoutObject> object = in.ReadObject();
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    // The reader must use exactly the bytes the writer made. In a document the next object starts
    // right after the box, and a difference of one field would spoil all that follows.
    EXPECT_EQ(in.BytesLeft(), 0);
    auto* read = dynamic_cast<CPictureBox*>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_nBoxKind, 1);
    EXPECT_EQ(read->m_nPlacement, CPictureBox::kWrapLeft | CPictureBox::kNewRow);
    EXPECT_EQ(read->m_titleRect, box.m_titleRect);
    EXPECT_EQ(read->m_captionRect, box.m_captionRect);
    EXPECT_EQ(read->m_nTitleFormat, box.m_nTitleFormat);
    EXPECT_EQ(read->m_frameColour, 0x0000FFu);
    EXPECT_EQ(read->m_shadowColour, 0x808080u);
    EXPECT_EQ(read->m_nShadowKind, 3);
    EXPECT_EQ(read->m_nShadowOffset, 6);
    EXPECT_EQ(read->m_nSideCode, 5);
    EXPECT_EQ(read->m_nCornerCode, 2);
    EXPECT_EQ(read->m_nFrameWidth, 2);
    EXPECT_EQ(read->m_nCornerFill, 1);
    // The record holds the converted values, not the tenths of the frame settings: margin 40 is
    // stored as 4, corner radius 70 as 7 and text gap 30 as 3.
    EXPECT_EQ(read->m_nMargin, 4);
    EXPECT_EQ(read->m_nCornerRadius, 7);
    EXPECT_EQ(read->m_nTextGap, 3);
    EXPECT_EQ(read->m_nTitlePosition, 2);
    EXPECT_EQ(read->m_nCaptionPosition, 9);
    EXPECT_EQ(read->m_titleFont.lfFaceName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(read->m_nFirstFootnote, 3);
    EXPECT_EQ(read->m_Footnote1, QStringLiteral("first"));
    EXPECT_EQ(read->m_Footnote2, QStringLiteral("second"));
    EXPECT_EQ(read->m_CaptionText, QStringLiteral("Garden, converted"));
    ASSERT_NE(read->Media(), nullptr);
    EXPECT_TRUE(read->Media()->HasPicture());
    EXPECT_EQ(read->Media()->m_nPictureWidth, 190);
    EXPECT_EQ(read->m_position, box.m_position);

    // The same bytes read as an older file stop before the footnote fields.
    CGenDoc older;
    older.m_nFileVersion = 3300;
    // Reading bytes of version 3400 as 3300 must leave some over. This shows that the footnote
    // fields stand at the end of the record and that the older form is a shorter start of the
    // newer one.
    CLayoutArchive old(out.Bytes(), &older);
    std::unique_ptr<CLayoutObject> oldObject = old.ReadObject();
    ASSERT_FALSE(old.Failed());
    EXPECT_GT(old.BytesLeft(), 0);
    auto* oldBox = dynamic_cast<CPictureBox*>(oldObject.get());
    ASSERT_NE(oldBox, nullptr);
    EXPECT_EQ(oldBox->m_nFirstFootnote, 0);
    EXPECT_TRUE(oldBox->m_Footnote1.isEmpty());
    EXPECT_EQ(oldBox->m_CaptionText, QStringLiteral("Garden")) << "taken from the picture's caption";

    // A cut record fails the read.
    CLayoutArchive cut(out.Bytes().left(out.Bytes().size() - 12), &report);
    cut.ReadObject();
    EXPECT_TRUE(cut.Failed());
}

TEST(PictureBoxTest, ABoxAndItsPictureTravelInsideADocument)
{
    Pictures pictures;
    CGenDoc report;
    report.m_nFileVersion = 3400;
    auto box = std::make_unique<CPictureBox>(PageRect{0, 0, 100, 100}, nullptr, &report, Frame(0, 0));
    box->SetPicture(pictures.Media(pictures.Make(QStringLiteral("p.png"), 10, 5, Qt::red), QStringLiteral("T")), -1,
        true);
    // The document owns the box from here on, and the local pointer is empty.
    report.AddObject(std::move(box));
    report.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 5, 5}));
    CLayoutArchive out(&report);
    report.Serialize(out);
    CGenDoc read;
    read.m_nFileVersion = 3400;
    CLayoutArchive in(out.Bytes(), &read);
    read.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    ASSERT_EQ(read.GetObjects().size(), 2);
    auto* back = dynamic_cast<CPictureBox*>(read.GetObjects().first());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->Media(), nullptr);
    EXPECT_EQ(back->Media()->m_Title, QStringLiteral("T"));
    EXPECT_TRUE(back->Media()->HasPicture());
    // The picture of 10 by 5 is enlarged to the box's width of 100, which makes the height 50. The
    // fitted rectangle is what travels, not the one asked for.
    EXPECT_EQ(back->m_position, (PageRect{0, 0, 100, 50}));
    EXPECT_EQ(QLatin1String(read.GetObjects().at(1)->GetClassName()), QLatin1String("CDrawObj"));
}

// A document of an older version writes its picture boxes in the form it
// reads them: the object after a box reads back whole.
TEST(PictureBoxTest, AnOlderDocumentReadsItsOwnPictureBoxesBack)
{
    Pictures pictures;
    for (int version : {3200, 3300, 3400}) {
        SCOPED_TRACE(version);
        CGenDoc report;
        report.m_nFileVersion = version;
        auto box = std::make_unique<CPictureBox>(PageRect{0, 0, 100, 100}, nullptr, &report, Frame(0, 0));
        box->SetPicture(pictures.Media(pictures.Make(QStringLiteral("p.png"), 10, 5, Qt::red), QStringLiteral("T")), -1,
            true);
        report.AddObject(std::move(box));
        // The plain object behind the box is the probe: if the box read a field too many or too
        // few, this one would come back with a wrong class or position, or not at all.
        report.AddObject(std::make_unique<CDrawObj>(PageRect{1, 2, 5, 7}));
        CLayoutArchive out(&report);
        report.Serialize(out);
        CGenDoc read;
        // The version is set by hand on the reading document too, because it must match the
        // writer's for the record to be read in the form it was written.
        read.m_nFileVersion = version;
        CLayoutArchive in(out.Bytes(), &read);
        read.Serialize(in);
        ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
        EXPECT_EQ(in.BytesLeft(), 0);
        ASSERT_EQ(read.GetObjects().size(), 2);
        EXPECT_NE(dynamic_cast<CPictureBox*>(read.GetObjects().first()), nullptr);
        EXPECT_EQ(read.GetObjects().at(1)->m_position, (PageRect{1, 2, 5, 7}));
    }
}

TEST(PictureBoxTest, AnOldBoxOverSeveralPagesMovesToTheNextPage)
{
    Pictures pictures;
    CGenDoc report;
    report.m_nFileVersion = 3300;
    CPictureBox box(PageRect{0, 0, 100, 100}, nullptr, &report, Frame(0, 0));
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("p.png"), 10, 10, Qt::red)), -1, true);
    // A box of three pages that begins at 500 on page 2 comes back as a box of one page at the top
    // of page 3, since it can no longer be split.
    box.m_nFirstPage = 2;
    box.m_nPageCount = 3;
    box.m_nYOnPage = 500;
    CLayoutArchive out(&report);
    box.Serialize(out);
    CLayoutArchive in(out.Bytes(), &report);
    CPictureBox read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(read.m_nFirstPage, 3);
    EXPECT_EQ(read.m_nYOnPage, 0);
    EXPECT_EQ(read.m_nPageCount, 1);
}

TEST(PictureBoxTest, RtfOutputEmbedsTheDrawnBoxInItsFrame)
{
    Pictures pictures;
    CGenDoc report;
    report.m_nOutputFormat = CGenDoc::kRtf;
    CPictureBox box(PageRect{0, 0, 300, 300}, nullptr, &report, Frame(2, 0));
    box.m_nTitlePosition = 3;
    // 298 by 198 plus the frame width of 2 in each direction gives exactly 300 by 200, so the
    // picture is not scaled.
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("p.png"), 298, 198, Qt::blue), QStringLiteral("Zoë")),
        -1, true);
    ASSERT_EQ(box.m_position, (PageRect{0, 0, 300, 200}));
    box.m_nWrap = 1;
    box.m_nXOnPage = 101;
    box.m_nYOnPage = 51;
    CLayoutArchive out(&report);
    box.Serialize(out);
    const QByteArray rtf = out.Bytes();
    // A unit is a hundredth of an inch and RTF counts 1440 to the inch, so 300 becomes 4320 and
    // 200 becomes 2880. The place 101 by 51 is written as 100 by 50 units: 1440 and 720.
    EXPECT_TRUE(rtf.contains("\\posnegx1440\\posnegy720\\absw4320\\absh2880")) << rtf.left(200).constData();
    const qsizetype pict = rtf.indexOf("{\\pict");
    ASSERT_GE(pict, 0);
    // The goal sizes are the box in the same measure as the frame. 7620 and 5080 are 3 and 2
    // inches in hundredths of a millimetre: 3 * 2540 = 7620.
    EXPECT_TRUE(rtf.mid(pict).contains("\\pngblip\\picw7620\\pich5080\\picwgoal4320\\pichgoal2880\n"));
    // Beside a wrapped picture the title below gets a frame of its own.
    const QByteArray titleFrame = QStringLiteral("\\par\\pard\\pvmrg\\phmrg\\posnegx%1\\posnegy%2\\absw%3\\absh%4")
                                      .arg((box.m_titleRect.left + 100) * 1440 / 100)
                                      .arg((box.m_titleRect.top + 50) * 1440 / 100)
                                      .arg(box.m_titleRect.Width() * 1440 / 100)
                                      .arg(box.m_titleRect.Height() * 1440 / 100)
                                      .toLatin1();
    // A letter beyond ASCII is written by its number, 235 for the e with two dots, followed by a
    // question mark for readers that do not know the Unicode form.
    EXPECT_TRUE(rtf.contains(titleFrame + "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0 \\qc Zo\\u235?"));
    EXPECT_GT(rtf.indexOf(titleFrame), rtf.indexOf("}\n "));
    // The embedded picture is the drawn box: frame and picture.
    const qsizetype hexStart = rtf.indexOf('\n', pict) + 1;
    const qsizetype hexEnd = rtf.indexOf('}', hexStart);
    QImage embedded;
    ASSERT_TRUE(embedded.loadFromData(QByteArray::fromHex(rtf.mid(hexStart, hexEnd - hexStart).replace('\n', "")),
        "PNG"));
    // The picture in the file is drawn at one pixel per unit, and the half of the frame's line
    // that sticks out adds one pixel on each side: 302 by 202. The point (1, 101) therefore lies
    // on the frame.
    EXPECT_EQ(embedded.size(), QSize(302, 202));
    EXPECT_EQ(embedded.pixelColor(151, 101), QColor(Qt::blue));
    EXPECT_EQ(embedded.pixelColor(1, 101), QColor(Qt::red));

    // Inline, a title above comes before the picture and the caption after.
    box.m_nWrap = 0;
    box.m_nTitlePosition = 2;
    box.m_nCaptionPosition = 3;
    box.Media()->m_Caption = QStringLiteral("Garden");
    box.LayoutTexts();
    CLayoutArchive inlineOut(&report);
    box.Serialize(inlineOut);
    const QByteArray inlineRtf = inlineOut.Bytes();
    EXPECT_TRUE(inlineRtf.startsWith("\n\\par\\pard \n\\qc Zo\\u235?\\par\\pard\\qc {\\pict")) << QByteArray(inlineRtf.left(80)).replace('\n', "NL").constData();
    // Counted once, so the title is not written a second time behind the picture as it was in the
    // wrapped case.
    EXPECT_EQ(inlineRtf.count("Zo\\u235?"), 1);
    EXPECT_GT(inlineRtf.indexOf("\\line Garden"), inlineRtf.indexOf("{\\pict"));
    EXPECT_FALSE(inlineRtf.contains("\\posnegx")) << "no frame";

    report.m_nOutputFormat = CGenDoc::kText;
    CLayoutArchive text(&report);
    box.Serialize(text);
    EXPECT_EQ(text.Bytes(), QByteArray("\n"));
}

// Decodes the first picture in the text. If the bytes are not a PNG the result is an empty image,
// whose size of 0 by 0 fails the comparisons made with it.
QImage EmbeddedPicture(const QByteArray& rtf)
{
    const qsizetype pict = rtf.indexOf("{\\pict");
    const qsizetype hexStart = rtf.indexOf('\n', pict) + 1;
    const qsizetype hexEnd = rtf.indexOf('}', hexStart);
    QImage image;
    image.loadFromData(QByteArray::fromHex(rtf.mid(hexStart, hexEnd - hexStart).replace('\n', "")), "PNG");
    return image;
}

TEST(PictureBoxTest, APlainPictureGoesIntoRtfAtThePreferredResolution)
{
    Pictures pictures;
    // The preference belongs to the whole program, so the old value is put back at the end for the
    // tests that follow.
    const int before = GetOptionsDoc().MaxRTFDPI;
    GetOptionsDoc().MaxRTFDPI = 200;
    CGenDoc report;
    report.m_nOutputFormat = CGenDoc::kRtf;
    PictureFrame frame = Frame(0, 0);
    // Side code 0 is what makes the box plain. The framed box further down has the same zero width
    // and margin and differs just in this, and it is drawn instead of passing its picture on.
    frame.sideCode = 0;
    const struct {
        int w, h, expectW, expectH;
    } cases[] = {{1500, 1000, 600, 400}, {450, 300, 450, 300}};
    for (const auto& c : cases) {
        CPictureBox box(PageRect{0, 0, 300, 200}, nullptr, &report, frame);
        // The height is part of the name, so the two cases use different files.
        box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("big%1.png").arg(c.h), c.w, c.h, Qt::red)), -1,
            true);
        ASSERT_EQ(box.m_position, (PageRect{0, 0, 300, 200}));
        CLayoutArchive out(&report);
        box.Serialize(out);
        EXPECT_EQ(EmbeddedPicture(out.Bytes()).size(), QSize(c.expectW, c.expectH)) << c.h;
        EXPECT_TRUE(out.Bytes().contains("\\picwgoal4320\\pichgoal2880")) << "shown at the box's size";
    }
    // A framed box is drawn one pixel per unit.
    CPictureBox framed(PageRect{0, 0, 300, 200}, nullptr, &report, Frame(0, 0));
    framed.SetPicture(pictures.Media(pictures.Make(QStringLiteral("f.png"), 1500, 1000, Qt::red)), -1, true);
    CLayoutArchive out(&report);
    framed.Serialize(out);
    // The preferred resolution has no effect on a drawn box: 300 by 200 units give 300 by 200
    // pixels, although the source is larger.
    EXPECT_EQ(EmbeddedPicture(out.Bytes()).size(), QSize(300, 200));
    GetOptionsDoc().MaxRTFDPI = 0;
    CPictureBox low(PageRect{0, 0, 300, 200}, nullptr, &report, frame);
    low.SetPicture(pictures.Media(pictures.Make(QStringLiteral("l.png"), 1500, 1000, Qt::red)), -1, true);
    CLayoutArchive lowOut(&report);
    low.Serialize(lowOut);
    // A resolution of 0 would leave no pixels. Taken as 1 it gives one pixel per inch, 3 by 2.
    EXPECT_EQ(EmbeddedPicture(lowOut.Bytes()).size(), QSize(3, 2)) << "below 1 counts as 1";
    GetOptionsDoc().MaxRTFDPI = before;
}

TEST(PictureBoxTest, HtmlOutputWritesUniqueJpegsAndTheirTags)
{
    Pictures pictures;
    QTemporaryDir output;
    CWebPictureFiles files(output.path());
    CPictureBox::SetWebPictureFiles(&files);
    // Two folders hold a file of the same name, which makes the names clash in the one output
    // folder. They are created here because saving an image does not create folders.
    QDir(pictures.dir.path()).mkdir(QStringLiteral("one"));
    QDir(pictures.dir.path()).mkdir(QStringLiteral("two"));
    CGenDoc report;
    report.m_nOutputFormat = CGenDoc::kHtml;
    QByteArray html;
    const struct {
        const char* path;
        QColor colour;
    } inputs[] = {{"one/photo.png", Qt::red}, {"two/photo.png", Qt::blue}, {"Anna 1920.png", Qt::green}};
    std::vector<std::unique_ptr<CPictureBox>> boxes;
    for (const auto& input : inputs) {
        auto box = std::make_unique<CPictureBox>(PageRect{0, 0, 300, 300}, nullptr, &report, Frame(0, 0));
        box->m_nTitlePosition = 2;
        box->m_nCaptionPosition = 3;
        // The title holds an ampersand, so the output shows whether text is escaped on its way
        // into the page.
        box->SetPicture(pictures.Media(pictures.Make(QString::fromUtf8(input.path), 300, 200, input.colour),
                            QStringLiteral("A & B"), QStringLiteral("Below")),
            -1, true);
        CLayoutArchive out(&report);
        box->Serialize(out);
        html += out.Bytes();
        boxes.push_back(std::move(box));
    }
    // The tag gives the size on screen at 96 pixels to the inch: 3 inches are 288 and 2 inches
    // 192. The JPEG itself has one pixel per unit, 300 by 200, as checked further down.
    EXPECT_TRUE(html.contains("<img width=288 height=192 src = \"images/photo.jpg\" hspace=12>"));
    EXPECT_TRUE(html.contains("src = \"images/photo-2.jpg\""));
    // The space is written as %20 in the link while the file on disk keeps it, as the last check
    // in this test shows.
    EXPECT_TRUE(html.contains("src = \"images/Anna%201920.jpg\""));
    EXPECT_TRUE(html.contains("<p>A &amp; B</p>")) << html.left(300).constData();
    EXPECT_LT(html.indexOf("<p>A &amp; B</p>"), html.indexOf("<img")) << "the title above";
    EXPECT_GT(html.indexOf("<p>Below</p>"), html.indexOf("<img")) << "the caption below";
    EXPECT_TRUE(html.startsWith("\n<div align=center><br></i></b>"));
    EXPECT_TRUE(html.contains("\n</div>\n<p>"));
    EXPECT_EQ(files.Written(), 3);
    const QImage first(output.filePath(QStringLiteral("images/photo.jpg")));
    const QImage second(output.filePath(QStringLiteral("images/photo-2.jpg")));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(first.size(), QSize(300, 200));
    // Each file must hold its own picture, red in the first and blue in the second. The limit of
    // 200 leaves room for the loss in JPEG.
    EXPECT_GT(first.pixelColor(150, 100).red(), 200) << "the first photograph is not overwritten";
    EXPECT_GT(second.pixelColor(150, 100).blue(), 200);
    // The sources are PNG files, so this shows that the picture was encoded anew and not copied
    // under another name.
    EXPECT_EQ(QImageReader(output.filePath(QStringLiteral("images/Anna 1920.jpg"))).format(), QByteArray("jpeg"));
}

TEST(PictureBoxTest, APlaceholderModeWritesABorderedParagraph)
{
    Pictures pictures;
    CGenDoc report;
    report.m_nOutputFormat = CGenDoc::kHtml;
    PictureFrame frame = Frame(0, 0);
    // In this display mode a bordered paragraph takes the picture's place and holds the details.
    // Its size is the box in inches, 150 units being 1.50, and the angle brackets in the details
    // are escaped.
    frame.displayMode = 2;
    CPictureBox box(PageRect{0, 0, 150, 100}, nullptr, &report, frame);
    box.m_Details = QStringLiteral("Anna <1920>");
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("p.png"), 150, 100, Qt::red)), -1, true);
    box.LayoutTexts();
    CLayoutArchive out(&report);
    box.Serialize(out);
    EXPECT_TRUE(out.Bytes().contains(
        "<p style=\"border: solid; border-width: thin; width: 1.50in; height: 1.00in\">Anna &lt;1920&gt;</p>"))
        << out.Bytes().constData();
    EXPECT_FALSE(out.Bytes().contains("<img"));
}

TEST(PictureBoxTest, InTheReportFlowABoxIsCentredOrGoesToTheNextPage)
{
    Pictures pictures;
    CGenDoc report;
    PictureFrame frame = Frame(0, 0);
    frame.textGap = 50;
    CPictureBox box(PageRect{0, 0, 200, 300}, nullptr, &report, frame);
    box.m_nTitlePosition = 2;
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("p.png"), 200, 100, Qt::blue), QStringLiteral("Anna")),
        -1, true);
    box.LayoutTexts();
    const int T = box.GetTotalHeight();
    // The title above adds a gap of 5 and its own height to the picture's 100, so the total must
    // be more than 105.
    ASSERT_GT(T, 105);

    ReportPage page;
    page.number = 1;
    page.content = PageRect{100, 100, 750, 1000};
    // The flow is the next free height on the page, counted from the top of the content and not of
    // the page.
    page.flow = 40;
    CMyDC measuring;
    // Called with 1 the box is just placed: this pass sets its position and moves the flow on by
    // the full height, title included. The call with 0 later paints it at the place found here.
    box.DrawOnPage(measuring, 1, 0, &page);
    EXPECT_EQ(box.m_nXOnPage, (650 - 200) / 2);
    EXPECT_EQ(box.m_nYOnPage, 40);
    EXPECT_EQ(page.flow, 40 + T);

    // Drawn, the picture lies below its title, centred in the content.
    QImage image(850, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter);
        box.DrawOnPage(dc, 0, 0, &page);
    }
    // The picture's top is the content's top, 100, plus the flow of 40, plus the title with its
    // gap, which is the total less the picture's height. Its left edge is 100 + 225 = 325, so 320
    // must be white.
    const int top = 100 + 40 + (T - 100);
    EXPECT_EQ(image.pixelColor(100 + 225 + 100, top + 50), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(100 + 225 + 100, top - 3), QColor(Qt::white)) << "the gap below the title";
    EXPECT_EQ(image.pixelColor(100 + 220, top + 50), QColor(Qt::white));

    // Low on the page it moves to the next one.
    page.flow = 850;
    box.DrawOnPage(measuring, 1, 0, &page);
    EXPECT_EQ(box.m_nFirstPage, 2);
    // A flow of -1 marks the page as full. The box has put itself down for page 2 and waits to be
    // placed again there.
    EXPECT_EQ(page.flow, -1);
    ReportPage next;
    next.number = 2;
    next.content = page.content;
    box.DrawOnPage(measuring, 1, 0, &next);
    EXPECT_EQ(box.m_nYOnPage, 0);
    EXPECT_EQ(next.flow, T);
    ReportPage before;
    before.number = 1;
    before.content = page.content;
    box.DrawOnPage(measuring, 1, 0, &before);
    EXPECT_EQ(before.flow, -1) << "a page before the box's first is full for it";
}

TEST(PictureBoxTest, AReportPlacementSetsTheFlagsWrapAndFrame)
{
    CGenDoc report;
    const struct {
        int code, alignment;
        bool inlineInText;
        int flags, wrap, fixed;
    } cases[] = {
        {0, 0, false, CPictureBox::kCentredA, 0, 0},
        {1, 0, false, CPictureBox::kCentredB, 0, 0},
        {2, 0, false, CPictureBox::kWrapLeft, 1, 0},
        {3, 0, false, CPictureBox::kWrapRight, 1, 0},
        {4, 0, false, CPictureBox::kMarginLeft, 1, 0},
        {5, 0, false, CPictureBox::kMarginRight, 1, 0},
        {7, 0, false, CPictureBox::kInRow, 0, 0},
        {8, 6, false, 0, 0, 0},
        // Inline, margin positions change neither flags, wrap nor fixing.
        {4, 0, true, CPictureBox::kNewRow, 5, 1},
        {2, 0, true, CPictureBox::kWrapLeft, 1, 0},
    };
    for (const auto& c : cases) {
        CPictureBox box(PageRect{0, 0, 100, 100}, nullptr, &report, Frame(2, 40));
        // The box starts with values that a placement has to replace. The old position flag
        // kWrapRight must go, while kNewRow, which is not a position, stays.
        box.m_nPlacement = CPictureBox::kNewRow | CPictureBox::kWrapRight;
        box.m_nWrap = 5;
        box.m_bFixedPosition = 1;
        MediaPlacement placement;
        placement.positionCode = c.code;
        placement.alignmentCode = c.alignment;
        placement.titlePosition = 2;
        placement.captionPosition = 9;
        box.ApplyPlacement(placement, c.inlineInText);
        // In the inline row with code 4 the old flags stay, kWrapRight included. In the other rows
        // kNewRow is joined with the flag of the new position.
        const int expected = c.code == 4 && c.inlineInText ? (CPictureBox::kNewRow | CPictureBox::kWrapRight)
                                                            : (CPictureBox::kNewRow | c.flags);
        EXPECT_EQ(box.m_nPlacement, expected) << c.code << " inline " << c.inlineInText;
        EXPECT_EQ(box.m_nWrap, c.wrap) << c.code;
        EXPECT_EQ(box.m_bFixedPosition, c.fixed) << c.code;
        EXPECT_EQ(box.m_nTitlePosition, 2);
        EXPECT_EQ(box.m_nCaptionPosition, 9);
        // Being inline is kept in the general object flags, apart from the placement flags checked
        // above.
        EXPECT_EQ((box.m_nFlags & CPictureBox::kInlineFlag) != 0, c.inlineInText);
        EXPECT_EQ(box.m_nFrameWidth, 2) << "a framed set keeps the frame";
    }
    CPictureBox plain(PageRect{0, 0, 100, 100}, nullptr, &report, Frame(2, 40));
    MediaPlacement noFrames;
    noFrames.frames = false;
    // These fields get values other than zero first, so that the zeros below are the work of
    // ApplyPlacement. Frame width and margin already come as 2 and 4 from the frame.
    plain.m_nShadowOffset = 5;
    plain.m_nCornerRadius = 7;
    plain.m_shadowColour = 0x123456;
    plain.ApplyPlacement(noFrames, false);
    EXPECT_EQ(plain.m_nFrameWidth, 0);
    EXPECT_EQ(plain.m_nMargin, 0);
    EXPECT_EQ(plain.m_nShadowOffset, 0);
    EXPECT_EQ(plain.m_nCornerRadius, 0);
    EXPECT_EQ(plain.m_nSideCode, 0);
    EXPECT_EQ(plain.m_shadowColour, 0x123456u) << "colours stay";
}

TEST(PictureBoxTest, EdgeHandlesDoNothingWithAPicture)
{
    Pictures pictures;
    CGenDoc report;
    CPictureBox box(PageRect{0, 0, 200, 100}, nullptr, &report, Frame(0, 0));
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("p.png"), 200, 100, Qt::red)), -1, true);
    // Pulling one edge would change the shape of the picture, so the call has no effect, and the
    // handle is reported at the place of handle 1.
    box.MoveHandleTo(4, QPoint(400, 50));
    EXPECT_EQ(box.m_position, (PageRect{0, 0, 200, 100}));
    EXPECT_EQ(box.GetHandle(4), box.GetHandle(1));
    // The corner is pulled to a space of 100 by 300. The width limits the picture, which is twice
    // as wide as high, so the height becomes 50 and the pointer's 300 is not used.
    box.MoveHandleTo(5, QPoint(100, 300));
    EXPECT_EQ(box.m_position, (PageRect{0, 0, 100, 50})) << "a corner resizes, keeping the proportions";
}

TEST(PictureBoxTest, FindingTextLooksInShownTitlesAndCaptions)
{
    Pictures pictures;
    CGenDoc report;
    CPictureBox box(PageRect{0, 0, 200, 100}, nullptr, &report, Frame(0, 0));
    // A box without a picture has no media object to take texts from, and the search must simply
    // find nothing.
    EXPECT_FALSE(box.ContainsText(QStringLiteral("ANNA"), false));
    box.SetPicture(pictures.Media(pictures.Make(QStringLiteral("p.png"), 20, 10, Qt::red), QStringLiteral("Anna"),
                       QStringLiteral("Garden")),
        -1, true);
    EXPECT_FALSE(box.ContainsText(QStringLiteral("ANNA"), false)) << "a title not shown is not found";
    box.m_nTitlePosition = 1;
    box.m_nCaptionPosition = 3;
    EXPECT_TRUE(box.ContainsText(QStringLiteral("ANNA"), false));
    // The second argument asks for the same upper and lower case, so \"ANNA\" no longer matches
    // \"Anna\".
    EXPECT_FALSE(box.ContainsText(QStringLiteral("ANNA"), true));
    EXPECT_TRUE(box.ContainsText(QStringLiteral("Gard"), true));
}

} // namespace

#include "layout/ReportState.h"
#include "model/NotesSet.h"

namespace {

// A document that carries the report's running values as well, among them the next footnote
// number. A plain CGenDoc, as used in the tests above, has none.
class CaptionReportDoc : public CGenDoc, public CReportState
{
};

// Stands for the sentence subsystem's expansion: it names one person code
// and remembers what it was asked.
struct CaptionExpansion {
    // The members are static because the expansion is installed as a plain function, with no
    // object in which it could remember its calls.
    static inline int calls = 0;
    static inline int individual = 0;
    static inline int options = 0;
    static QString Expand(const QString& text, int person, CEventsSet*, int flags, DbDatabase*)
    {
        ++calls;
        individual = person;
        options = flags;
        QString out = text;
        return out.replace(QLatin1String("[I12]"), QLatin1String("John Smith"));
    }
};

TEST(PictureBoxTest, AChartCaptionReadsItsCodesAsTextAndKeepsItsOwnParagraphWords)
{
    Pictures pictures;
    const QString path = pictures.Make(QStringLiteral("c.png"), 80, 60, Qt::red);
    // The installed function is shared by the whole program, so the earlier one is kept and put
    // back at the end.
    const auto old = CNotesSet::InstallFootnoteBuilder(&CaptionExpansion::Expand);
    PictureChartDoc chart;
    CaptionReportDoc report;
    // A paragraph end inside a caption becomes a line break, so the caption stays one paragraph.
    // The word \\pard starts with the same letters and must not be touched, and neither must a
    // \"par\" behind a doubled backslash, which is text. A caption without a code in brackets does
    // not reach the expansion.
    const struct {
        CGenDoc* document;
        QString caption;
        QString shown;
        bool expanded;
    } cases[] = {
        {&chart, QStringLiteral("*Farm of [I12]\\par Whitby"), QStringLiteral("Farm of John Smith\\line Whitby"), true},
        {&chart, QStringLiteral("{\\pard\\qc The farm\\par}"), QStringLiteral("{\\pard\\qc The farm\\line}"), false},
        {&chart, QStringLiteral("Costs \\\\par [I12]"), QStringLiteral("Costs \\\\par John Smith"), true},
        // A report expands codes as it writes its text.
        {&report, QStringLiteral("Farm of [I12]\\par"), QStringLiteral("Farm of [I12]\\line"), false},
    };
    for (const auto& c : cases) {
        // The count is cleared for each case, so that a call made for an earlier caption is not
        // taken for one of this caption.
        CaptionExpansion::calls = 0;
        CPictureBox box(PageRect{0, 0, 80, 60}, nullptr, c.document, PictureFrame());
        box.m_nCaptionPosition = 3;
        box.SetPicture(pictures.Media(path, {}, c.caption), -1, c.document == &report);
        EXPECT_EQ(box.GetCaptionText(), c.shown) << c.caption.toStdString();
        EXPECT_EQ(CaptionExpansion::calls > 0, c.expanded) << c.caption.toStdString();
        if (c.expanded) {
            EXPECT_EQ(CaptionExpansion::individual, -1) << "no one person's caption";
            EXPECT_TRUE(CaptionExpansion::options & kFootnoteNoSection) << "the caption keeps its footnotes in place";
        }
    }
    CNotesSet::InstallFootnoteBuilder(old);
}

} // namespace

#include "layout/FlowPage.h"

namespace {

// Two notes, each in two parts: a raised automatic number in the text and, right behind it, a
// footnote group with its own number and words.
const QString kNotedCaption =
    QStringLiteral("The farm{\\super\\chftn}{\\footnote {\\super\\chftn} Built in 1820.} and the mill"
                   "{\\super\\chftn}{\\footnote {\\super\\chftn} Burnt in 1911.}");

// A report's caption takes its footnote numbers from the report's running
// number once, keeps its footnotes and shows the numbers in place of them.
TEST(PictureBoxTest, AReportCaptionNumbersItsFootnotesFromTheRunningNumber)
{
    Pictures pictures;
    const QString path = pictures.Make(QStringLiteral("n.png"), 80, 60, Qt::red);
    CaptionReportDoc report;
    report.m_nRunningFootnote = 3;
    CPictureBox box(PageRect{0, 0, 80, 60}, nullptr, &report, PictureFrame());
    box.m_nCaptionPosition = 3;
    box.SetPicture(pictures.Media(path, {}, kNotedCaption), -1, true);
    EXPECT_EQ(box.NumberCaptionFootnotes(), 2);
    EXPECT_EQ(box.m_nFirstFootnote, 3);
    // The numbers are kept as a list with semicolons and the notes' texts apart from it. Starting
    // at 3, two notes take 3 and 4, and the report's number moves on to 5.
    EXPECT_EQ(box.m_Footnote2, QStringLiteral("3;4"));
    EXPECT_TRUE(box.m_Footnote1.contains(QStringLiteral("Built in 1820"))) << box.m_Footnote1.toStdString();
    EXPECT_TRUE(box.m_Footnote1.contains(QStringLiteral("Burnt in 1911"))) << box.m_Footnote1.toStdString();
    EXPECT_EQ(report.m_nRunningFootnote, 5) << "the next note takes 5";
    // There are two forms of the caption: the shown one has the plain numbers in place of the
    // notes, while GetCaptionText still holds the footnote groups for output that can carry them.
    const QString shown = box.ShownCaptionText();
    EXPECT_FALSE(shown.contains(QStringLiteral("\\footnote"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Built"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("3"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("4"))) << shown.toStdString();
    EXPECT_TRUE(box.GetCaptionText().contains(QStringLiteral("\\footnote"))) << "output keeps the footnotes";
    // A web page shows the numbered caption; its notes go where the report
    // gathers them.
    report.m_nOutputFormat = CGenDoc::kHtml;
    CLayoutArchive web(&report);
    box.Serialize(web);
    const QString html = QString::fromUtf8(web.Bytes());
    // The numbers follow the words directly, without a space, because the marks stood there in the
    // caption.
    EXPECT_TRUE(html.contains(QStringLiteral("The farm3 and the mill4"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Built in 1820"))) << html.toStdString();
    report.m_nOutputFormat = CGenDoc::kRtf;

    // Numbered once: a later call keeps the numbers, a renumbering takes
    // the running number again.
    report.m_nRunningFootnote = 9;
    box.NumberCaptionFootnotes();
    EXPECT_EQ(box.m_nFirstFootnote, 3);
    box.NumberCaptionFootnotes(true);
    EXPECT_EQ(box.m_nFirstFootnote, 9);
    EXPECT_EQ(box.m_Footnote2, QStringLiteral("9;10"));
    EXPECT_EQ(report.m_nRunningFootnote, 11);

    // A caption without notes, and a chart's caption, number nothing.
    CPictureBox plain(PageRect{0, 0, 80, 60}, nullptr, &report, PictureFrame());
    plain.m_nCaptionPosition = 3;
    plain.SetPicture(pictures.Media(path, {}, QStringLiteral("The farm")), -1, true);
    EXPECT_EQ(plain.NumberCaptionFootnotes(), 0);
    EXPECT_EQ(plain.m_nFirstFootnote, 0);
    PictureChartDoc chart;
    CPictureBox charted(PageRect{0, 0, 80, 60}, nullptr, &chart, PictureFrame());
    charted.m_nCaptionPosition = 3;
    charted.SetPicture(pictures.Media(path, {}, kNotedCaption), -1, false);
    // The chart's caption has the same two notes, but a chart has no running number to take from,
    // so they are not counted and the report's number stays at 11.
    EXPECT_EQ(charted.NumberCaptionFootnotes(), 0);
    EXPECT_EQ(report.m_nRunningFootnote, 11);
}

// Placed on a report page, the caption's footnotes go to that page's foot.
TEST(PictureBoxTest, ACaptionsFootnotesGoToTheFootOfThePageThatShowsThePicture)
{
    Pictures pictures;
    const QString path = pictures.Make(QStringLiteral("f.png"), 200, 100, Qt::blue);
    CaptionReportDoc report;
    report.m_nRunningFootnote = 1;
    // Builds a box with the noted caption and runs just the placing pass, which is enough to hand
    // the notes to the page. The box is returned so that a test can place it again on a later
    // page.
    const auto place = [&](CFlowPage& page, int captionPosition) {
        auto box = std::make_unique<CPictureBox>(PageRect{0, 0, 200, 100}, nullptr, &report, PictureFrame());
        box->m_nCaptionPosition = captionPosition;
        box->SetPicture(pictures.Media(path, {}, kNotedCaption), -1, true);
        CMyDC measuring;
        box->DrawOnPage(measuring, 1, 0, &page);
        return box;
    };
    CFlowPage page;
    page.BeginPage(1);
    ASSERT_EQ(page.FootnoteHeight(), 0);
    const auto shown = place(page, 3);
    EXPECT_EQ(shown->m_nFirstPage, 1);
    EXPECT_TRUE(page.FootnoteText().contains(QStringLiteral("Built in 1820"))) << page.FootnoteText().toStdString();
    EXPECT_TRUE(page.FootnoteText().contains(QStringLiteral("Burnt in 1911"))) << page.FootnoteText().toStdString();
    // The height taken at the foot is the gap above the notes plus the notes' text, so it must be
    // more than the gap alone.
    EXPECT_GT(page.FootnoteHeight(), CFlowPage::kFootnoteGap);
    EXPECT_FALSE(page.HasPendingContent());

    // A caption not shown places no footnotes.
    CFlowPage hidden;
    hidden.BeginPage(1);
    place(hidden, 0);
    EXPECT_TRUE(hidden.FootnoteText().isEmpty());
    EXPECT_EQ(hidden.FootnoteHeight(), 0);

    // A picture put off to the next page takes its footnotes there.
    CFlowPage full;
    full.BeginPage(1);
    // 20 units are left for a picture of 100, so the box has to move on.
    full.SetFlowPosition(full.content.Height() - 20);
    const auto deferred = place(full, 3);
    EXPECT_EQ(deferred->m_nFirstPage, 2);
    // Notes may be handed to the page only once the box has found room there. Otherwise they would
    // stand at the foot of a page that does not show the picture.
    EXPECT_TRUE(full.FootnoteText().isEmpty());
    full.BeginPage(2);
    CMyDC measuring;
    deferred->DrawOnPage(measuring, 1, 0, &full);
    EXPECT_TRUE(full.FootnoteText().contains(QStringLiteral("Built in 1820"))) << full.FootnoteText().toStdString();
}

} // namespace

namespace {

// Both answers are needed: the document has to count as a chart, and the circular setting turns
// its rectangles into ring sectors.
class CircularPictureDoc : public CGenDoc
{
public:
    CircularPictureDoc() { m_nCircular = 1; }
    bool IsChart() const override { return true; }
};

// Gives the pixel at a radius and angle about the centre (300, 300), the one passed to SetArcFrame
// below. Angles run from the right against the clock, and y is subtracted because it grows
// downward: radius 155 at 90 degrees is (300, 145).
QPoint OnRingAt(double radius, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return QPoint(int(std::lround(300 + radius * std::cos(a))), int(std::lround(300 - radius * std::sin(a))));
}

// On a circular chart a picture box is the ring sector between its radii
// and the angles of its edges, the picture laid onto it upright (its top
// toward the outer radius) and nothing of it outside the sector.
TEST(PictureBoxTest, OnACircularChartThePictureFillsItsRingSector)
{
    Pictures pictures;
    // The upper half is red and the lower green, so the colours tell which way up the picture was
    // laid onto the ring.
    QImage halves(40, 40, QImage::Format_RGB32);
    halves.fill(Qt::red);
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            halves.setPixelColor(x, y, Qt::green);
    const QString path = pictures.dir.filePath(QStringLiteral("halves.png"));
    ASSERT_TRUE(halves.save(path));
    CircularPictureDoc chart;
    PictureFrame frame = Frame(2, 0);
    frame.shadowKind = 1;
    frame.shadowOffset = 12;
    // From 60 to 120 degrees (x is the arc length at the top radius), radii
    // 100 to 200.
    const PageRect sector{105, 100, 209, 200};
    CPictureBox box(sector, nullptr, &chart, frame);
    box.SetPicture(pictures.Media(path), -1, false);
    // Fitting the square picture narrowed the box; the test wants the sector.
    box.m_position = sector;
    // Cleared so that drawing uses the rectangle just set and does not lay the box out anew.
    box.m_bNeedsLayout = false;

    const auto render = [&](bool withShadow) {
        QImage image(600, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter, 1);
        dc.SetArcFrame(300, 300, 0, 0, 0.0);
        if (withShadow)
            box.Draw(dc, 0, 1);
        box.Draw(dc, 0, 0);
        return image;
    };
    const QImage image = render(false);
    // The sector's corners make its quadrilateral: its inner edge is the
    // chord at 86.6 from the centre, its outer edge the chord at 173.2.
    const struct {
        double radius, degrees;
        QColor colour;
        const char* where;
    } points[] = {
        {155, 90, Qt::red, "the picture's top half lies outward"},
        {105, 90, Qt::green, "its bottom half inward"},
        {150, 70, Qt::red, "it leans with the ring"},
        {115, 110, Qt::green, "on both sides"},
        {150, 50, Qt::white, "nothing right of the sector"},
        {150, 130, Qt::white, "nothing left of it"},
        {215, 90, Qt::white, "nothing beyond the outer corners"},
        {80, 90, Qt::white, "nothing inside the inner corners"},
    };
    for (const auto& p : points)
        EXPECT_EQ(image.pixelColor(OnRingAt(p.radius, p.degrees)), p.colour) << p.where;
    // The frame (red) runs along the inner chord.
    bool framed = false;
    // The inner chord runs at 300 - 86.6, about 213. A few rows around it are searched, since
    // rounding decides which of them the thin line covers.
    for (int y = 211; y <= 216; ++y)
        framed = framed || image.pixelColor(300, y) == QColor(Qt::red);
    EXPECT_TRUE(framed);
    EXPECT_NE(box.m_nFlags & CDrawObj::kDrawn, 0);

    // The shadow is the quadrilateral moved down and right, behind the box.
    const QImage shadowed = render(true);
    // The point is at about 57 degrees, just outside the sector's edge at 60. Moved back by the
    // shadow offset of 12 in both directions it is (380, 147), at about 62 degrees and inside, so
    // the shadow covers it.
    const QPoint beyond(392, 159);
    EXPECT_EQ(image.pixelColor(beyond), QColor(Qt::white));
    EXPECT_EQ(shadowed.pixelColor(beyond), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(shadowed.pixelColor(OnRingAt(155, 90)), QColor(Qt::red)) << "the shadow stays behind the picture";

    // Corner handles lie on the sector: the bottom ones at the outer radius.
    EXPECT_EQ(box.GetHandle(5), QPoint(209 * 200 / 100, 200));
    EXPECT_EQ(box.GetHandle(7), QPoint(105 * 200 / 100, 200));
    EXPECT_EQ(box.GetHandle(4), box.GetHandle(1)) << "edge handles do nothing with a picture";

    // When the variable names a folder, the picture is saved there to be looked at. No check
    // depends on it.
    if (const char* dir = std::getenv("TAMRIX_TEST_PICTURES"))
        shadowed.save(QString::fromLocal8Bit(dir) + QStringLiteral("/circular-picture-box.png"));
}

} // namespace

namespace {

// A placeholder's details line in RTF: in a bordered frame of its exact
// height beside a wrapped picture, in the line of an inline one; an empty
// placeholder's frame holds nothing.
TEST(PictureBoxTest, APlaceholdersDetailsGoIntoRtfInABorderedFrameOrTheLine)
{
    Pictures pictures;
    const QString path = pictures.Make(QStringLiteral("d.png"), 150, 100, Qt::red);
    CGenDoc report;
    report.m_nOutputFormat = CGenDoc::kRtf;
    // Writes one box and returns its RTF. Position code 2 lets the text run beside the box and
    // code 0 centres it in the text, which leads to the frame or the line. The display mode
    // decides whether the details are written.
    const auto written = [&](int mode, int positionCode) {
        PictureFrame frame = Frame(0, 0);
        frame.displayMode = mode;
        CPictureBox box(PageRect{0, 0, 150, 100}, nullptr, &report, frame);
        box.m_Details = QStringLiteral("Anna {1920}");
        box.SetPicture(pictures.Media(path), -1, true);
        MediaPlacement placement;
        placement.positionCode = positionCode;
        box.ApplyPlacement(placement, false);
        box.LayoutTexts();
        CLayoutArchive out(&report);
        box.Serialize(out);
        return QString::fromLatin1(out.Bytes());
    };
    // 150 by 100 units are 2160 by 1440 in RTF's measure. The minus sign before the height makes
    // it exact, where a positive one would be the least height.
    const QString frameWords = QStringLiteral("\\box\\brdrs\\posnegx0\\posnegy0\\absw2160\\absh-1440");
    const QString wrapped = written(2, 2);
    // Braces open and close groups in RTF, so those in the details must be written with a
    // backslash or they would upset the document's structure.
    EXPECT_TRUE(wrapped.contains(frameWords + QStringLiteral("\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0 Anna \\{1920\\}")))
        << wrapped.toStdString();
    EXPECT_FALSE(wrapped.contains(QStringLiteral("\\pict"))) << "a placeholder has no picture";
    const QString inlined = written(4, 0);
    EXPECT_TRUE(inlined.contains(QStringLiteral("\\line Anna \\{1920\\}"))) << inlined.toStdString();
    EXPECT_FALSE(inlined.contains(QStringLiteral("\\box"))) << inlined.toStdString();
    // Framed pictures write no details.
    const QString framed = written(1, 2);
    EXPECT_FALSE(framed.contains(QStringLiteral("Anna"))) << framed.toStdString();
    EXPECT_FALSE(framed.contains(QStringLiteral("\\box\\brdrs"))) << framed.toStdString();
}

} // namespace

namespace {

// Pictures of a row stand side by side with the text distance between
// them, a picture that passes the right edge starts the next row below the
// tallest of the row, and text placed between ends the row.
TEST(PictureBoxTest, RowPicturesStandSideBySideAndWrapIntoTheNextRow)
{
    Pictures pictures;
    const QString path = pictures.Make(QStringLiteral("r.png"), 200, 100, Qt::blue);
    CGenDoc report;
    std::vector<std::unique_ptr<CPictureBox>> boxes;
    // Makes a box that takes its place in a row. The boxes are held by pointer in the vector, so
    // the returned pointer stays valid when the vector grows. The picture is twice as wide as
    // high, and each size asked for has that shape.
    const auto rowPicture = [&](int width, int height) {
        auto box = std::make_unique<CPictureBox>(PageRect{0, 0, width, height}, nullptr, &report, Frame(0, 0));
        box->SetPicture(pictures.Media(path), -1, true);
        MediaPlacement placement;
        placement.positionCode = 7;
        box->ApplyPlacement(placement, false);
        boxes.push_back(std::move(box));
        return boxes.back().get();
    };
    CFlowPage page;
    page.pictureDistance = 20;
    page.BeginPage(1);
    const int contentWidth = page.content.Width();
    ASSERT_EQ(contentWidth, 650);
    page.SetFlowPosition(50); // text above the row
    CMyDC measuring;
    // The cases run in order on one page, and each depends on those before it. A row's flow is its
    // top plus the distance of 20 plus its tallest picture: 50 + 20 + 100 = 170. The last picture
    // is 100 high, but the flow stays at 340 for the one of 150 beside it.
    const struct {
        int width, height; // the box asked for (fitted to the picture's shape)
        int x, y;
        bool newRow;
        int flow;
    } cases[] = {
        {200, 100, 0, 50, false, 50 + 20 + 100},
        {200, 100, 220, 50, false, 50 + 20 + 100},
        {200, 100, 440, 50, false, 50 + 20 + 100},
        // 660 + 200 passes 650: the next row.
        {300, 150, 0, 170, true, 170 + 20 + 150},
        {200, 100, 320, 170, false, 170 + 20 + 150},
    };
    for (const auto& c : cases) {
        CPictureBox* box = rowPicture(c.width, c.height);
        box->DrawOnPage(measuring, 1, 0, &page);
        EXPECT_EQ(box->m_nXOnPage, c.x) << c.x << "," << c.y;
        EXPECT_EQ(box->m_nYOnPage, c.y) << c.x << "," << c.y;
        // The flag is set by the placing itself when a picture begins a further row. The first
        // picture does not get it, although it too starts at the left.
        EXPECT_EQ((box->m_nPlacement & CPictureBox::kNewRow) != 0, c.newRow) << c.x << "," << c.y;
        EXPECT_EQ(page.flow, c.flow) << c.x << "," << c.y;
    }
    // Text between ends the row: the next row picture starts at the left
    // below the text.
    page.SetFlowPosition(page.flow + 40);
    CPictureBox* after = rowPicture(200, 100);
    after->DrawOnPage(measuring, 1, 0, &page);
    EXPECT_EQ(after->m_nXOnPage, 0);
    EXPECT_EQ(after->m_nYOnPage, 340 + 40);
    // A row that does not fit goes to the next page, which starts a row.
    page.SetFlowPosition(page.content.Height() - 50);
    CPictureBox* low = rowPicture(200, 100);
    // 50 units are left and the picture needs 100. It is put down for page 2, where it begins a
    // new row at the top: its flow there is 0 + 20 + 100 = 120.
    low->DrawOnPage(measuring, 1, 0, &page);
    EXPECT_EQ(low->m_nFirstPage, 2);
    EXPECT_EQ(page.flow, -1);
    page.BeginPage(2);
    low->DrawOnPage(measuring, 1, 0, &page);
    EXPECT_EQ(low->m_nXOnPage, 0);
    EXPECT_EQ(low->m_nYOnPage, 0);
    EXPECT_EQ(page.flow, 120);
}

} // namespace

namespace {

// A report whose caption style is a large font and whose title style a
// small one, with its own RTF header.
class StyledCaptionReport : public CGenDoc, public CReportState
{
public:
    StyledCaptionReport()
    {
        // The style words name font 0, so the header must have a font table with that entry. The
        // outer brace stays open because the document's text would follow.
        m_DocText = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}");
    }
    QString StyleOpening(int style) const override
    {
        // The number behind \\fs is in half points, so style 19, used for captions, is 28 points
        // and style 20, used for titles, is 8 points.
        if (style == 19)
            return QStringLiteral("\\s19\\plain\\f0\\fs56 ");
        if (style == 20)
            return QStringLiteral("\\s20\\plain\\f0\\fs16 ");
        return {};
    }
};

// In a report titles and captions are measured and drawn in the report's
// title and caption styles, not in the picture's own fonts; reports before
// the caption styles draw in the picture's fonts.
TEST(PictureBoxTest, AReportsTitleAndCaptionTakeItsTitleAndCaptionStyles)
{
    Pictures pictures;
    const QString path = pictures.Make(QStringLiteral("s.png"), 200, 100, Qt::blue);
    // The same box is laid out in both documents, and the heights of its texts show which font was
    // used to measure them.
    const auto heights = [&](CGenDoc& document) {
        CPictureBox box(PageRect{0, 0, 200, 100}, nullptr, &document, Frame(0, 0)); // fonts 12 and 10 points
        box.m_nTitlePosition = 2;
        box.m_nCaptionPosition = 3;
        box.SetPicture(pictures.Media(path, QStringLiteral("Anna"), QStringLiteral("Garden")), -1, true);
        box.LayoutTexts();
        return std::pair{box.m_titleRect.Height(), box.m_captionRect.Height()};
    };
    CGenDoc plain;
    StyledCaptionReport report;
    const auto [plainTitle, plainCaption] = heights(plain);
    const auto [styledTitle, styledCaption] = heights(report);
    ASSERT_GT(plainTitle, 0);
    // Doubling one side and tripling the other asks for more than one and a half times the height
    // in whole numbers. That is well below the ratio of the fonts, 2.8, and leaves room for line
    // spacing.
    EXPECT_GT(styledCaption * 2, plainCaption * 3) << "28 points against 10";
    EXPECT_LT(styledTitle, plainTitle) << "8 points against 12";

    // Drawn: the caption's ink is as tall as the style's letters, not the
    // picture's caption font's.
    const auto inkHeight = [&](CGenDoc& document) {
        CPictureBox box(PageRect{0, 0, 200, 100}, nullptr, &document, Frame(0, 0));
        box.m_nCaptionPosition = 3;
        // Capital letters without parts below the line give an ink height that depends on the font
        // size and not on the words.
        box.SetPicture(pictures.Media(path, {}, QStringLiteral("HHH")), -1, true);
        box.LayoutTexts();
        box.SetPagePosition(20, 20);
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            CMyDC dc;
            dc.Prepare(&painter);
            box.Draw(dc, 0, 0);
        }
        int top = -1, bottom = -1;
        // The box is drawn at 20 and is 100 high, so it ends at 120. Starting at 122 leaves the
        // picture out of the measurement.
        for (int y = 122; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                if (image.pixelColor(x, y).lightness() < 100) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        return top < 0 ? 0 : bottom - top + 1;
    };
    const int styledInk = inkHeight(report);
    const int plainInk = inkHeight(plain);
    EXPECT_GT(styledInk * 2, plainInk * 3) << styledInk << " against " << plainInk;
}

} // namespace
