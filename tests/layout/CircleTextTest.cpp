// Text of circular charts drawn into pictures and checked at chosen pixels:
// along a radius and along a circle, warped between two arcs, and flowed
// into a ring sector; the sampling of arcs and its limits.
#include "layout/CircleText.h"
#include "layout/MyDC.h"
#include "platform/LogFontEx.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPolygonF>
#include <QRegularExpression>

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

CLogFontEx Font(int tenths = 120)
{
    CLogFontEx font;
    font.lfHeight = -tenths;
    font.lfFaceName = QStringLiteral("DejaVu Sans");
    return font;
}

struct Picture {
    QImage image{400, 400, QImage::Format_RGB32};
    QPainter painter;
    CMyDC dc;
    Picture()
    {
        image.fill(Qt::white);
        painter.begin(&image);
        dc.Prepare(&painter);
        dc.SetArcFrame(200, 200, 100, 100, 0);
    }
    // Dark pixels inside the rectangle.
    int Ink(const QRect& area)
    {
        if (painter.isActive())
            painter.end();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixelColor(x, y).lightness() < 140;
        return count;
    }
};

TEST(CircleTextTest, SamplesFollowThePathAndItsDiagonals)
{
    int count = -1;
    EXPECT_EQ(SamplePath(QPolygonF({QPointF(0, 0), QPointF(10, 0)}), 1000, &count).size(), 11u);
    EXPECT_EQ(count, 11);
    // Five diagonal steps: the second and the fourth add one sample each.
    const std::vector<QPoint> diagonal = SamplePath(QPolygonF({QPointF(0, 0), QPointF(5, 5)}), 1000, &count);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(diagonal.size(), 8u);
    EXPECT_EQ(diagonal.front(), QPoint(0, 0));
    EXPECT_EQ(diagonal.back(), QPoint(5, 5));
    EXPECT_TRUE(SamplePath(QPolygonF({QPointF(3, 3)}), 1000, &count).empty());
    EXPECT_EQ(count, 0) << "fewer than two points";
    EXPECT_TRUE(SamplePath(QPolygonF({QPointF(0, 0), QPointF(100, 0)}), 50, &count).empty());
    EXPECT_EQ(count, 101) << "the count is given even when it is too many";
}

TEST(CircleTextTest, TextAlongARadiusRunsOutwardFromTheCentre)
{
    Picture picture;
    const int used =
        DrawTextOnCircle(picture.dc, QStringLiteral("Radius"), Font(), 0, 30, 190, 0.0, 0.0, 0, false);
    EXPECT_GE(used, 14);
    EXPECT_LE(used, 22);
    // Angle 0 points right: the text lies right of the centre, below the
    // line through it (the top-left corner starts on the line).
    EXPECT_GT(picture.Ink(QRect(230, 200, 120, 20)), 40);
    EXPECT_EQ(picture.Ink(QRect(0, 0, 200, 400)), 0);
    EXPECT_EQ(picture.Ink(QRect(200, 0, 200, 195)), 0);

    // Straight up: turned a quarter counter-clockwise, the text runs upward
    // from the centre, its glyphs to the right of the line.
    Picture up;
    DrawTextOnCircle(up.dc, QStringLiteral("Upward"), Font(), 0, 30, 190, kPi / 2, kPi / 2, 0, false);
    EXPECT_GT(up.Ink(QRect(200, 20, 20, 150)), 40);
    EXPECT_EQ(up.Ink(QRect(150, 20, 48, 150)), 0) << "the glyphs hang to the right of the line";
    EXPECT_EQ(up.Ink(QRect(0, 205, 400, 195)), 0) << "nothing below the centre";
}

TEST(CircleTextTest, TextAlongACircleIsUprightAtTheTop)
{
    Picture picture;
    // Around the top of a circle of radius 150: the middle angle is a
    // quarter turn, so the text is turned by half a turn plus a quarter...
    // as a circle's text reads from the outside.
    DrawTextOnCircle(picture.dc, QStringLiteral("Top"), Font(), 0, 150, 150, kPi / 2 + 0.2, kPi / 2 - 0.2, 0,
        false);
    const int top = picture.Ink(QRect(100, 0, 200, 80));
    EXPECT_GT(top, 20) << "near the top of the circle";
    EXPECT_EQ(picture.Ink(QRect(0, 200, 400, 200)), 0) << "nothing below the centre";
}

TEST(CircleTextTest, ALongTextWrapsOntoFurtherLines)
{
    Picture one;
    const int single =
        DrawTextOnCircle(one.dc, QStringLiteral("Short"), Font(), kCircleTextFit, 20, 190, 0.0, 0.0, 0, false);
    Picture many;
    const int wrapped = DrawTextOnCircle(many.dc, QStringLiteral("A much longer text that cannot fit"), Font(),
        kCircleTextFit, 20, 190, 0.0, 0.0, 0, false);
    EXPECT_GE(wrapped, 2 * single);
    Picture unfit;
    const int whole = DrawTextOnCircle(unfit.dc, QStringLiteral("A much longer text that cannot fit"), Font(), 0,
        20, 190, 0.0, 0.0, 0, false);
    EXPECT_EQ(whole, single) << "without fitting the text stays on one line";
}

TEST(CircleTextTest, WarpedTextFillsTheBandBetweenTwoArcs)
{
    Picture picture;
    // Over the top, flipped so that it reads upright from left to right.
    const ArcTextResult result = DrawArcText(picture.dc, {QStringLiteral("Warped"), QStringLiteral(" words")},
        {Font(160), Font(120)}, 0x000000, 0xFFFFFF, 120, kPi * 0.25, kPi * 0.75, true);
    EXPECT_EQ(result, ArcTextResult::Drawn);
    // The band from about 120 to 142 around the top: ink above the centre
    // only, between the two radii.
    EXPECT_GT(picture.Ink(QRect(120, 50, 160, 35)), 150);
    EXPECT_EQ(picture.Ink(QRect(0, 150, 400, 250)), 0);
    EXPECT_EQ(picture.Ink(QRect(170, 95, 60, 60)), 0) << "inside the inner arc";
    EXPECT_EQ(picture.Ink(QRect(0, 0, 400, 50)), 0) << "outside the outer arc";

    // The strings run from the start angle: a wide string, then a dot at the
    // right end of the band.
    Picture order;
    DrawArcText(order.dc, {QStringLiteral("MMMMMMMM"), QStringLiteral(" .")}, {Font(160), Font(160)}, 0x000000,
        0xFFFFFF, 120, kPi * 0.25, kPi * 0.75, true);
    const int left = order.Ink(QRect(100, 90, 30, 30));
    const int right = order.Ink(QRect(270, 90, 30, 30));
    EXPECT_GT(left, 2 * right) << left << " " << right;

    // Under the bottom, not flipped.
    Picture bottom;
    EXPECT_EQ(DrawArcText(bottom.dc, {QStringLiteral("Below")}, {Font(160)}, 0x000000, 0xFFFFFF, 120, kPi * 1.25,
                  kPi * 1.75, false),
        ArcTextResult::Drawn);
    EXPECT_GT(bottom.Ink(QRect(120, 315, 160, 35)), 100);
    EXPECT_EQ(bottom.Ink(QRect(0, 0, 400, 250)), 0);
}

// Which cells of 2 by 2 pixels of the picture hold ink.
QList<bool> CircleTextInkedCells(const QImage& image)
{
    QList<bool> cells;
    for (int y = 0; y + 2 <= image.height(); y += 2)
        for (int x = 0; x + 2 <= image.width(); x += 2) {
            bool inked = false;
            for (int dy = 0; dy < 2 && !inked; ++dy)
                for (int dx = 0; dx < 2 && !inked; ++dx)
                    inked = image.pixelColor(x + dx, y + dy).lightness() < 140;
            cells.append(inked);
        }
    return cells;
}

// The content streams of a PDF, inflated.
QByteArray CircleTextPdfContent(const QByteArray& pdf)
{
    QByteArray content;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        const qsizetype begin = at + 7;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        // qUncompress wants the length first; a small guess grows.
        QByteArray framed("\x00\x00\x00\x01", 4);
        framed += pdf.mid(begin, end - begin);
        content += qUncompress(framed);
        at = end;
    }
    return content;
}

TEST(CircleTextTest, WarpedTextInAVectorFileIsTextWhereTheOutlinesWouldBe)
{
    const QStringList texts{QStringLiteral("Warped"), QStringLiteral(" words")};
    const QList<CLogFontEx> fonts{Font(160), Font(120)};
    struct Band {
        double start, end;
        bool flip;
    };
    // Over the top (flipped, upright) and under the bottom.
    for (const Band& band : {Band{kPi * 0.25, kPi * 0.75, true}, Band{kPi * 1.25, kPi * 1.75, false}}) {
        SCOPED_TRACE(band.flip ? "over the top" : "under the bottom");
        Picture outlines;
        ASSERT_EQ(DrawArcText(outlines.dc, texts, fonts, 0x000000, 0xFFFFFF, 120, band.start, band.end, band.flip),
            ArcTextResult::Drawn);
        outlines.painter.end();

        // A recorded picture is a vector device: the text is written as
        // text, then played back into an image like the outlines'.
        QPicture recorded;
        {
            QPainter painter(&recorded);
            CMyDC dc;
            dc.Prepare(&painter);
            dc.SetArcFrame(200, 200, 100, 100, 0);
            ASSERT_EQ(DrawArcText(dc, texts, fonts, 0x000000, 0xFFFFFF, 120, band.start, band.end, band.flip),
                ArcTextResult::Drawn);
        }
        QImage played(400, 400, QImage::Format_RGB32);
        played.fill(Qt::white);
        {
            QPainter painter(&played);
            painter.drawPicture(0, 0, recorded);
        }
        const QList<bool> mine = CircleTextInkedCells(outlines.image);
        const QList<bool> theirs = CircleTextInkedCells(played);
        // A cell inked in one picture with no ink in or beside it in the
        // other: smoothing moves an edge by a pixel, a letter out of its
        // place or turned moves many.
        constexpr int kAcross = 200;
        const auto inkedNear = [&](const QList<bool>& cells, qsizetype i) {
            const qsizetype row = i / kAcross, column = i % kAcross;
            for (qsizetype dy = -1; dy <= 1; ++dy)
                for (qsizetype dx = -1; dx <= 1; ++dx) {
                    const qsizetype r = row + dy, c = column + dx;
                    if (r >= 0 && c >= 0 && c < kAcross && r * kAcross + c < cells.size() && cells[r * kAcross + c])
                        return true;
                }
            return false;
        };
        int inked = 0, apart = 0;
        for (qsizetype i = 0; i < mine.size(); ++i) {
            inked += mine[i] ? 1 : 0;
            apart += (mine[i] && !inkedNear(theirs, i)) || (theirs[i] && !inkedNear(mine, i)) ? 1 : 0;
        }
        EXPECT_GT(inked, 300);
        EXPECT_LE(apart, inked / 50) << apart << " of " << inked << " cells apart";
    }

    // In a PDF each character is a piece of text, and no glyph outline is
    // written as curves; letters that join (Arabic) keep their warped
    // outlines, shaped as whole words.
    const auto pdfOf = [&](const QStringList& strings) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&buffer);
            pdf.setResolution(100);
            QPainter painter(&pdf);
            CMyDC dc;
            dc.Prepare(&painter);
            dc.SetArcFrame(200, 200, 100, 100, 0);
            EXPECT_EQ(DrawArcText(dc, strings, fonts, 0x000000, 0xFFFFFF, 120, kPi * 0.25, kPi * 0.75, true),
                ArcTextResult::Drawn);
        }
        return CircleTextPdfContent(buffer.data());
    };
    const QByteArray content = pdfOf(texts);
    ASSERT_FALSE(content.isEmpty());
    EXPECT_EQ(content.count("Tj"), 11) << "Warped and words, the space left out";
    EXPECT_EQ(content.count(" c\n"), 0) << "no curve of an outline";
    const QByteArray joined = pdfOf({QStringLiteral("Warped"), QString::fromUtf8("\u0645\u062D\u0645\u062F")});
    EXPECT_EQ(joined.count("Tj"), 0);
    EXPECT_GT(joined.count(" c\n"), 10) << "the outlines of both strings";
}

TEST(CircleTextTest, ArcsThatCannotBeSampledDrawNothing)
{
    Picture picture;
    const int before = ArcTextRefusals();
    EXPECT_EQ(DrawArcText(picture.dc, {QStringLiteral("x")}, {Font()}, 0, 0xFFFFFF, 100, 1.0, 1.0, false),
        ArcTextResult::NothingToDraw);
    EXPECT_EQ(DrawArcText(picture.dc, {}, {}, 0, 0xFFFFFF, 100, 0.0, 1.0, false), ArcTextResult::NothingToDraw);
    EXPECT_EQ(DrawArcText(picture.dc, {QStringLiteral("x")}, {Font()}, 0, 0xFFFFFF, 0, 0.1, 0.2, false),
        ArcTextResult::TooFewPoints);
    EXPECT_EQ(DrawArcText(picture.dc, {QStringLiteral("x")}, {Font()}, 0, 0xFFFFFF, 90000, 0.0, 6.0, false),
        ArcTextResult::TooManySamples);
    EXPECT_EQ(ArcTextRefusals(), before + 2);
    EXPECT_EQ(picture.Ink(QRect(0, 0, 400, 400)), 0);
}

TEST(CircleTextTest, TextFlowsIntoARingSector)
{
    Picture picture;
    picture.painter.setFont(QFont(QStringLiteral("DejaVu Sans"), -1));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    picture.painter.setFont(font);
    CTextRegion region;
    // The upper right quarter of the ring between 60 and 180.
    ASSERT_TRUE(region.SetTextRegionSector(picture.dc, 60, 180, 0.0, kPi / 2, 0.0, kPi / 2));
    for (const QRect& rect : region.Rectangles()) {
        EXPECT_GE(rect.left(), 199);
        EXPECT_LE(rect.bottom(), 201);
        EXPECT_GE(rect.top(), 19);
    }
    EXPECT_TRUE(region.DrawTextInRegion(picture.dc, QStringLiteral("Born 1820 in Boston, Massachusetts"), true, 14,
        Qt::AlignLeft | Qt::AlignTop));
    const auto& lines = region.DrawnLines();
    ASSERT_GE(lines.size(), 2);
    for (const auto& line : lines) {
        EXPECT_GE(line.rect.left(), 199);
        EXPECT_LE(line.rect.bottom(), 202);
    }
    EXPECT_EQ(lines[1].rect.top(), lines[0].rect.top() + 14);
    EXPECT_GT(picture.Ink(QRect(200, 20, 180, 180)), 100);
    EXPECT_EQ(picture.Ink(QRect(0, 0, 198, 400)), 0);
    // A text too long for the region uses it up.
    QString endless;
    for (int i = 0; i < 400; ++i)
        endless += QStringLiteral("word ");
    EXPECT_FALSE(region.DrawTextInRegion(picture.dc, endless, true, 14, Qt::AlignLeft));
    region.FreeTextRegion();
    EXPECT_TRUE(region.Rectangles().isEmpty());
    EXPECT_FALSE(region.DrawTextInRegion(picture.dc, QStringLiteral("x"), true, 14, Qt::AlignLeft));
}

} // namespace
