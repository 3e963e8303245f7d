// The device context: mapping and rounding, line styles and their pattern
// across segments and curves, arc pieces, sectors, and framed boxes checked
// at chosen pixels of an image.
#include "layout/MyDC.h"
#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

TEST(MyDCTest, MappingRoundsHalvesUpWithZoomAndOffset)
{
    // The rule is to add 0.5 and take the floor: -2.5 becomes -2.0 and gives -2, while -2.6
    // becomes -2.1 and gives -3. Halves thus go toward the larger number on both sides of zero,
    // and a shape keeps its size when it is moved across the origin.
    struct Case {
        double value;
        int rounded;
    };
    // -2.4 rounds to -2 (adding 0.5 and cutting toward zero gave -1).
    for (const Case& c : {Case{-2.4, -2}, Case{2.5, 3}, Case{-2.5, -2}, Case{-2.6, -3}, Case{0.49, 0}, Case{2.4, 2}})
        EXPECT_EQ(CMyDC::Round(c.value), c.rounded) << c.value;

    CMyDC dc;
    // Mapping needs no painter, so null is enough here.
    dc.Prepare(nullptr);
    EXPECT_EQ(dc.m_zoom, 1.0f);
    dc.m_zoom = 1.5f;
    dc.m_nPageOffsetX = 14;
    dc.m_nPageOffsetY = -20;
    PageRect rect{110, 30, 10, 50}; // unnormalised
    EXPECT_TRUE(dc.LPtoDPRect(rect));
    // The offset is added before zooming: left is (10 + 14) * 1.5 = 36 and top is (30 - 20) * 1.5
    // = 15. The sides also come out in order, although the right side was given first.
    EXPECT_EQ(rect, (PageRect{36, 15, 186, 45}));
    dc.DPtoLPRect(rect);
    // The way back divides by the zoom and then takes the offset off: 36 / 1.5 - 14 = 10. The
    // swapped sides are not restored.
    EXPECT_EQ(rect, (PageRect{10, 30, 110, 50}));
    QPoint far(40000, 0);
    dc.m_zoom = 1.0f;
    dc.m_nPageOffsetX = dc.m_nPageOffsetY = 0;
    EXPECT_TRUE(dc.LPtoDPPoint(far)) << "no 16-bit limit on device coordinates";
    EXPECT_EQ(far, QPoint(40000, 0));
    QPoint negative(-3, -5);
    dc.m_zoom = 0.8f;
    EXPECT_TRUE(dc.LPtoDPPoint(negative));
    // -3 * 0.8 is -2.4 and rounds to -2, so points left of or above the origin follow the same
    // rule as the others.
    EXPECT_EQ(negative, QPoint(-2, -4));

    // Circular charts: only y is zoomed; x keeps its angle.
    CMyDC polar;
    polar.Prepare(nullptr, 1);
    polar.m_zoom = 2.0f;
    QPoint p(100, 50);
    polar.LPtoDPPoint(p);
    // Without an offset both numbers are simply doubled.
    EXPECT_EQ(p, QPoint(200, 100));
    polar.m_nPageOffsetY = 10;
    PageRect ring{100, 50, 300, 80};
    polar.LPtoDPRect(ring);
    // The y values are (50 + 10) * 2 = 120 and (80 + 10) * 2 = 180. The x values grow by 2.4,
    // which equals the mapped top over the stored top, 120 / 50, and not by the zoom of 2.
    EXPECT_EQ(ring, (PageRect{240, 120, 720, 180}));
    PageRect full{100, 50, 300, 80};
    polar.LPtoDPRect(full, true);
    // With the flag set, x takes the plain zoom: 100 becomes 200 and 300 becomes 600. The y values
    // are the same as before.
    EXPECT_EQ(full, (PageRect{200, 120, 600, 180}));
    PageRect scaled{1, 3, 5, 7};
    CMyDC::ScaleRect(scaled, 0.5);
    // The halves show the rounding: 0.5, 1.5, 2.5 and 3.5 become 1, 2, 3 and 4.
    EXPECT_EQ(scaled, (PageRect{1, 2, 3, 4}));
}

TEST(MyDCTest, LineStylesGiveDashAndGapLengths)
{
    struct Case {
        int style, width;
        bool variant;
        std::vector<int> pattern;
    };
    // Entries take turns as dash and gap, starting with a dash, so each pattern has an even number
    // of them. Style 3 at width 4 reads dash 12, gap 4, dash 4, gap 4. Style 0 is solid and has no
    // entries.
    const Case cases[] = {
        {1, 2, true, {8, 8}},
        {6, 2, true, {8, 16}},
        {1, 2, false, {12, 4}},
        {2, 6, false, {6, 6}},
        {2, 6, true, {1, 12}},
        {3, 4, false, {12, 4, 4, 4}},
        {4, 4, false, {12, 4, 4, 4, 4, 4}},
        {5, 4, false, {12, 4, 4, 4, 4, 4, 4, 4}},
        {12, 4, false, {12, 8, 4, 8, 4, 8, 4, 8}},
        {0, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << c.width << " variant " << c.variant);
        CMyDC dc;
        dc.Prepare(nullptr);
        dc.SetLineStyle(c.style, c.width, 0, 0, c.variant);
        // Has to stop the case when the lengths differ, because the loop below reads entries by
        // index.
        ASSERT_EQ(dc.PatternLength(), int(c.pattern.size()));
        for (size_t i = 0; i < c.pattern.size(); ++i)
            EXPECT_EQ(dc.PatternEntry(int(i)), c.pattern[i]) << i;
        EXPECT_EQ(dc.PatternIndex(), 0);
    }
    CMyDC wave;
    wave.Prepare(nullptr);
    // Style 0 normally has no pattern, but the 3 given here brings one: a dash of 100000 and a gap
    // of 0. Code that walks the pattern thus runs for this line too, without leaving a break.
    wave.SetLineStyle(0, 2, 0, 3, false);
    EXPECT_EQ(wave.PatternLength(), 2);
    EXPECT_EQ(wave.PatternEntry(0), 100000);
    EXPECT_EQ(wave.PatternEntry(1), 0);
}

TEST(MyDCTest, ThePatternRunsOnAcrossLinesAndCurvesUntilMoveTo)
{
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    dc.SetPen(QPen(Qt::black, 0));
    dc.SetLineStyle(1, 4, 0, 0, false); // dash 12, gap 4
    dc.MoveTo(10, 10);
    dc.LineTo(20, 10); // 10 of the first dash
    // Index 0 is the dash and index 1 the gap; the remaining length is what is left of that entry.
    // Both carry over from one segment to the next, so a corner does not restart the dash.
    EXPECT_EQ(dc.PatternIndex(), 0);
    EXPECT_EQ(dc.PatternRemaining(), 2);
    dc.LineTo(25, 10); // 2 more of the dash, then 3 of the gap
    EXPECT_EQ(dc.PatternIndex(), 1);
    EXPECT_EQ(dc.PatternRemaining(), 1);
    dc.LineTo(26, 10);
    // This line uses up the last unit of the gap exactly. The state moves straight on to a full
    // dash and does not stay on a gap with nothing left.
    EXPECT_EQ(dc.PatternIndex(), 0);
    EXPECT_EQ(dc.PatternRemaining(), 12);
    // A straight cubic 30 long, measured along the curve: dash 12, gap 4,
    // dash 12, and 2 into the next gap.
    const QPointF points[3] = {QPointF(36, 10), QPointF(46, 10), QPointF(56, 10)};
    dc.PolyBezierTo(points, 3);
    EXPECT_EQ(dc.PatternIndex(), 1);
    // 12 + 4 + 12 = 28 of the 30 units are used before the second gap, which leaves 2 of its 4.
    // The margin allows for a curve length that is measured and not exact.
    EXPECT_NEAR(dc.PatternRemaining(), 2, 0.6);
    EXPECT_EQ(dc.CurrentPosition(), QPointF(56, 10));
    dc.MoveTo(0, 50);
    // MoveTo starts the pattern afresh, whatever was left of it.
    EXPECT_EQ(dc.PatternIndex(), 0);
    EXPECT_EQ(dc.PatternRemaining(), 12);

    // On the image: a dash pixel and a gap pixel of a long dashed line.
    dc.MoveTo(0, 50);
    dc.LineTo(100, 50);
    // Ends the drawing before the pixels are looked at.
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 50), QColor(Qt::black)) << "inside the first dash";
    EXPECT_EQ(image.pixelColor(14, 50), QColor(Qt::white)) << "inside the first gap (12 to 16)";
    EXPECT_EQ(image.pixelColor(20, 50), QColor(Qt::black)) << "the second dash";
}

TEST(MyDCTest, ArcsAreSplitIntoPiecesOfAtMost135Degrees)
{
    CMyDC dc;
    dc.Prepare(nullptr);
    // Centre 100,100 and radius 50. ArcSegment takes its angles in thousandths of a degree, with 0
    // at east.
    dc.SetArcFrame(100, 100, 50, 50, 0);
    struct Case {
        int sweep, pieces;
    };
    // The count is the size of the sweep over 135 degrees, rounded up: 360 / 135 is 2.67 and gives
    // 3. One thousandth over 135 already needs a second piece, the sign does not matter, and a
    // sweep of zero has no pieces.
    for (const Case& c : {Case{360000, 3}, Case{135000, 1}, Case{135001, 2}, Case{-200000, 2}, Case{90000, 1},
             Case{0, 0}}) {
        dc.BeginPath();
        dc.ArcSegment(50, 0, c.sweep, false);
        dc.EndPath();
        EXPECT_EQ(dc.LastArcPieces(), c.pieces) << c.sweep;
    }
    // A quarter arc from east to north, through the arc point at 45 degrees.
    dc.BeginPath();
    dc.ArcSegment(50, 0, 90000, false);
    dc.EndPath();
    const QPainterPath& path = dc.Path();
    EXPECT_NEAR(path.pointAtPercent(0).x(), 150, 0.01);
    EXPECT_NEAR(path.pointAtPercent(0).y(), 100, 0.01);
    EXPECT_NEAR(path.pointAtPercent(1).x(), 100, 0.01);
    // Page y grows downward, so north of the centre is 100 - 50 = 50.
    EXPECT_NEAR(path.pointAtPercent(1).y(), 50, 0.01) << "counter-clockwise as seen: up";
    const QPointF mid = path.pointAtPercent(0.5);
    // The curve is only an approximation of the circle, so the point halfway is checked by its
    // distance from the centre, with some room.
    EXPECT_NEAR(std::hypot(mid.x() - 100, mid.y() - 100), 50, 0.6);
    // Exact points at the four axes; the extra vertical radius stretches y.
    double x, y;
    dc.SetArcFrame(0, 0, 50, 80, 0);
    dc.PointOnArc(50, 90000, &x, &y);
    // Compared without tolerance: a plain cosine of 90 degrees in floating point gives a tiny
    // number and not 0. Axis angles therefore need exact results, and a change that sends them
    // through the general formula would fail here.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -80);
    dc.PointOnArc(50, -90000, &x, &y);
    EXPECT_EQ(y, 80);
    dc.PointOnArc(50, 540000, &x, &y);
    // 540 degrees is one full turn and a half, so the point lies at west.
    EXPECT_EQ(x, -50);
    EXPECT_EQ(y, 0);
    // Radians: pieces of 2.356.
    dc.SetArcFrame(0, 0, 50, 50, 0);
    dc.BeginPath();
    // The same limit in radians: 135 degrees are 2.356, and a full turn of 6.283 needs three
    // pieces.
    dc.ArcSegmentRad(50, 0, 2 * 3.14159265358979, false);
    dc.EndPath();
    EXPECT_EQ(dc.LastArcPieces(), 3);
}

TEST(MyDCTest, SectorsRingsAndExtents)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    dc.SetPen(QPen(Qt::black, 1));
    dc.SetBrush(QBrush(Qt::red));
    dc.SetArcFrame(100, 100, 80, 80, 0);
    // A whole circle with no inner radius: no line to the centre.
    dc.DrawSector(0, 80, 0, 360000, true, false);
    // A ring sector in the first quarter, filled.
    dc.DrawSector(30, 60, 0, 90000, false, true);
    painter.end();
    EXPECT_EQ(image.pixelColor(180, 100), QColor(Qt::black)) << "the rim";
    // The point lies on the line from the centre to the start of the circle at east, where a
    // radius would show.
    EXPECT_EQ(image.pixelColor(140, 100), QColor(Qt::white)) << "no radius drawn to the centre";
    // 32 right and 32 up is about 45 from the centre, between the radii 30 and 60. The next point
    // is about 14 away, and the last is 45 away again but on the opposite side.
    EXPECT_EQ(image.pixelColor(100 + 32, 100 - 32), QColor(Qt::red)) << "inside the ring sector";
    EXPECT_EQ(image.pixelColor(100 + 10, 100 - 10), QColor(Qt::white)) << "inside the inner radius";
    EXPECT_EQ(image.pixelColor(100 - 32, 100 + 32), QColor(Qt::white)) << "another quarter";

    CMyDC measure;
    measure.Prepare(nullptr);
    measure.SetArcFrame(100, 100, 50, 50, 0);
    // Set before collecting so that the last check can tell whether the pattern is put back
    // afterwards.
    measure.SetLineStyle(1, 2, 0, 0, false);
    measure.BeginExtentCollection();
    measure.AddSectorExtent(0, 50, 0, 3.14159265358979 / 2);
    measure.AddSectorExtent(20, 40, 3.14159265358979, 3 * 3.14159265358979 / 2);
    const PageRect extent = measure.EndExtentCollection();
    // The box joins both sectors. The first reaches right to 100 + 50 and up to 100 - 50; the
    // second starts at west and reaches left to 100 - 40 and down to 100 + 40.
    EXPECT_EQ(extent, (PageRect{60, 50, 150, 140}));
    EXPECT_EQ(measure.PatternLength(), 2) << "the pattern comes back";
}

// Draws one filled box from 50,40 to 150,100 on white and hands back the image, so each check
// below differs only in its codes. With orientation 0 pair A is the top corners and pair B the
// bottom ones. The corner colour has red in its low byte, the order Windows uses for colours.
QImage Box(int cornersA, int cornersB, int fillA, int fillB, int radius, int sides, int orientation = 0)
{
    QImage image(200, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter, 0, orientation);
    dc.SetPen(QPen(Qt::black, 1));
    dc.SetBrush(QBrush(Qt::yellow));
    dc.DrawShape(50, 40, 150, 100, cornersA, cornersB, fillA, fillB, 0x0000FF /* red */, radius, true, sides);
    return image;
}

TEST(MyDCTest, FramedBoxCornersAndSides)
{
    const QColor white(Qt::white), black(Qt::black), yellow(Qt::yellow), red(Qt::red);
    // Half-round ends: radius 30 on a box 100 by 60.
    const QImage round = Box(3, 3, 0, 0, 0, 1);
    EXPECT_EQ(round.pixelColor(52, 42), white) << "the corner is cut away";
    EXPECT_EQ(round.pixelColor(100, 70), yellow) << "filled inside";
    EXPECT_EQ(round.pixelColor(100, 40), black) << "the top edge";
    EXPECT_EQ(round.pixelColor(50, 70), black) << "the round end touches the side's middle";
    EXPECT_EQ(round.pixelColor(59, 45), white) << "still outside the half circle";

    // Open corners: filled as a rectangle, a gap of 10 each way in the outline.
    const QImage open = Box(0, 0, 0, 0, 10, 1);
    EXPECT_EQ(open.pixelColor(100, 40), black);
    EXPECT_EQ(open.pixelColor(85, 40), black);
    EXPECT_NE(open.pixelColor(145, 40), black) << "the gap before the corner";
    EXPECT_NE(open.pixelColor(150, 45), black);
    EXPECT_EQ(open.pixelColor(150, 55), black) << "the side resumes 10 from the corner";
    EXPECT_EQ(open.pixelColor(148, 42), yellow) << "the fill keeps the square corner";
    // Side code -2: open corners add nothing; all four open: no outline at all.
    const QImage bare = Box(0, 0, 0, 0, 10, -2);
    EXPECT_EQ(bare.pixelColor(100, 40), yellow);
    EXPECT_EQ(bare.pixelColor(149, 70), yellow);
    // The fill covers the columns 50 to 149. Column 150 belongs to the outline alone, so it stays
    // white when no outline is drawn.
    EXPECT_EQ(bare.pixelColor(150, 70), white);

    // Side code 0: filled, no outline.
    const QImage none = Box(1, 1, 0, 0, 0, 0);
    EXPECT_EQ(none.pixelColor(100, 40), yellow);
    EXPECT_EQ(none.pixelColor(50, 70), yellow);
    // Side code 2: left and right only.
    const QImage sides = Box(1, 1, 0, 0, 0, 2);
    EXPECT_EQ(sides.pixelColor(50, 70), black);
    // The top edge shows the fill here, while the same pixel is black with side code 1.
    EXPECT_EQ(sides.pixelColor(100, 40), yellow);

    // Chamfer on top, square below; rounded with corner fill mode 1.
    const QImage chamfer = Box(6, 1, 0, 0, 20, 1);
    EXPECT_EQ(chamfer.pixelColor(147, 43), white) << "top corner cut";
    EXPECT_EQ(chamfer.pixelColor(148, 98), yellow) << "bottom corner square";
    // Fill code 1 paints the part that the rounding takes away, so the corner is red where the
    // same pixel was white in the first box.
    const QImage filled = Box(2, 2, 1, 1, 20, 1);
    EXPECT_EQ(filled.pixelColor(52, 42), red) << "the cut-away corner in the corner colour";
    EXPECT_EQ(filled.pixelColor(100, 70), yellow);
    // Orientation 2 puts pair A at the bottom.
    const QImage flipped = Box(6, 1, 0, 0, 20, 1, 2);
    EXPECT_EQ(flipped.pixelColor(147, 97), white);
    EXPECT_EQ(flipped.pixelColor(148, 42), yellow);
    // A pointed top: the point is the top side's middle.
    const QImage pointed = Box(5, 1, 0, 0, 20, 1);
    EXPECT_EQ(pointed.pixelColor(100, 42), yellow);
    EXPECT_EQ(pointed.pixelColor(60, 45), white);
    // A notched top: the middle of the top cut down by the radius.
    const QImage notched = Box(11, 1, 0, 0, 20, 1);
    EXPECT_EQ(notched.pixelColor(100, 50), white);
    EXPECT_EQ(notched.pixelColor(60, 42), white) << "the cut runs from corner to corner";
    EXPECT_EQ(notched.pixelColor(60, 47), yellow);
}

TEST(MyDCTest, DashedOutlineAndArrowHeads)
{
    QImage image(200, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    dc.SetPen(QPen(Qt::black, 1));
    dc.SetBrush(QBrush(Qt::white));
    dc.SetLineStyle(1, 1, 0, 0, false); // dash 12, gap 4
    dc.DrawShape(20, 20, 180, 120, 1, 1, 0, 0, 0, 0, false, 1);
    // Back to a solid line, so that the dash pattern of the box does not carry over into the arrow
    // head.
    dc.SetLineStyle(0, 0, 0, 0, false);
    dc.DrawArrowHead(10, 130, 100, 130, 8);
    painter.end();
    int dark = 0, light = 0;
    // Counts along the right side of the box, away from its corners. Of 90 pixels a 12 to 4
    // pattern gives about 67 dark and 23 light; the limits below leave room for where the pattern
    // happens to start.
    for (int y = 25; y < 115; ++y)
        (image.pixelColor(180, y) == QColor(Qt::black) ? dark : light)++;
    EXPECT_GT(dark, 50) << "mostly dashes";
    EXPECT_GT(light, 10) << "with gaps";
    EXPECT_EQ(image.pixelColor(100, 70), QColor(Qt::white)) << "no fill asked";
    // The pixel is 4 from the first point given, so the head sits at that end of the line.
    EXPECT_EQ(image.pixelColor(14, 130), QColor(Qt::black)) << "the arrow head";
}

// A path written as its elements: "M x,y" moves, "L x,y" lines, "C x,y" the
// three points of a curve.
QString Described(const QPainterPath& path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        // Qt stores a curve as one element of the curve kind and two of a data kind. The data
        // elements match none of the tests and get no letter, so a curve reads C6,0 7,1 7,2.
        const char* kind = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : e.isCurveTo() ? "C" : "";
        parts << QStringLiteral("%1%2,%3").arg(QLatin1String(kind)).arg(e.x).arg(e.y);
    }
    return parts.join(u' ');
}

QPainterPath PathOf(std::initializer_list<std::pair<char, QPointF>> elements)
{
    QPainterPath path;
    // Holds the points of a curve until there are three, since cubicTo takes them together. The
    // three entries of a curve therefore have to stand next to each other; one or two left at the
    // end add nothing.
    std::vector<QPointF> curve;
    for (const auto& [kind, point] : elements) {
        if (kind == 'M')
            path.moveTo(point);
        else if (kind == 'L')
            path.lineTo(point);
        else if (curve.push_back(point); curve.size() == 3) {
            path.cubicTo(curve[0], curve[1], curve[2]);
            curve.clear();
        }
    }
    return path;
}

TEST(MyDCTest, PointsOnAStraightRunAreLeftOutOfAPath)
{
    struct Case {
        const char* what;
        QPainterPath path;
        QString expected;
    };
    // A point goes only if the line runs on through it in the same direction. From 0,0 to 10,0 and
    // back to 5,0 the points are all in one line, yet dropping the middle one would shorten the
    // drawing. The start of the closed box also stays, although 100,10 lies within its right side,
    // because a path has to begin somewhere.
    const Case cases[] = {
        {"a closed box with points along its sides keeps its corners and its start",
            PathOf({{'M', {100, 10}}, {'L', {100, 0}}, {'L', {90, 0}}, {'L', {50, 0}}, {'L', {10, 0}}, {'L', {0, 0}},
                {'L', {0, 10}}, {'L', {0, 90}}, {'L', {0, 100}}, {'L', {50, 100}}, {'L', {100, 100}},
                {'L', {100, 90}}, {'L', {100, 10}}}),
            QStringLiteral("M100,10 L100,0 L0,0 L0,100 L100,100 L100,10")},
        {"a repeated point goes", PathOf({{'M', {0, 0}}, {'L', {5, 0}}, {'L', {5, 0}}, {'L', {5, 5}}}),
            QStringLiteral("M0,0 L5,0 L5,5")},
        {"a slanted run is straight too", PathOf({{'M', {0, 0}}, {'L', {2, 1}}, {'L', {4, 2}}, {'L', {4, 9}}}),
            QStringLiteral("M0,0 L4,2 L4,9")},
        {"a line that turns back keeps its turning point",
            PathOf({{'M', {0, 0}}, {'L', {10, 0}}, {'L', {5, 0}}}), QStringLiteral("M0,0 L10,0 L5,0")},
        {"a slight bend stays", PathOf({{'M', {0, 0}}, {'L', {10, 0}}, {'L', {20, 1}}}),
            QStringLiteral("M0,0 L10,0 L20,1")},
        {"each subpath keeps its ends", PathOf({{'M', {0, 0}}, {'L', {5, 0}}, {'M', {10, 0}}, {'L', {15, 0}}}),
            QStringLiteral("M0,0 L5,0 M10,0 L15,0")},
        {"curves stay, with the lines that meet them",
            PathOf({{'M', {0, 0}}, {'L', {5, 0}}, {'C', {6, 0}}, {'C', {7, 1}}, {'C', {7, 2}}, {'L', {7, 5}},
                {'L', {7, 9}}}),
            QStringLiteral("M0,0 L5,0 C6,0 7,1 7,2 L7,9")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Described(CMyDC::WithoutStraightRunPoints(c.path)).toStdString(), c.expected.toStdString()) << c.what;
    // A rebuilt path starts with Qt's default odd-even rule. Using the other rule here shows that
    // it is carried over and that overlapping shapes fill as before.
    QPainterPath winding = cases[0].path;
    winding.setFillRule(Qt::WindingFill);
    EXPECT_EQ(CMyDC::WithoutStraightRunPoints(winding).fillRule(), Qt::WindingFill);
}

// An engine that keeps the paths drawn through it, as they reach the page.
struct PathEngine : NullPaintEngine {
    // Claims every feature, so that QPainter hands the paths over instead of first replacing what
    // the engine cannot do.
    PathEngine() : NullPaintEngine(QPaintEngine::AllFeatures) {}
    void drawPath(const QPainterPath& path) override { paths << Described(path); }
    QStringList paths;
};

TEST(MyDCTest, AFramedBoxReachesThePageWithItsCornerPointsOnly)
{
    struct Case {
        const char* what;
        int corners, radius, sides;
        QStringList expected;
        // Rows that leave this out draw with a pen of width 0, which Qt treats as a hairline. Only
        // the row for the wider outline sets it.
        int width = 0;
    };
    const QString square = QStringLiteral("M150,50 L150,40 L50,40 L50,100 L150,100 L150,50");
    // Each row expects the fill first and the outline second. The wide outline keeps the points 10
    // from each corner and the middles of the sides, which the hairline drops; its fill is thinned
    // out all the same.
    const Case cases[] = {
        {"square corners: fill and outline alike", 1, 10, 1, {square, square}},
        {"an outline wider than a hairline keeps its points", 1, 10, 1,
            {square, QStringLiteral("M150,50 L150,40 L140,40 L100,40 L60,40 L50,40 L50,50 L50,70 L50,90 L50,100 L60,100 "
                                    "L100,100 L140,100 L150,100 L150,90 L150,70 L150,50")},
            1},
        {"open corners: the fill square, the outline in four pieces", 0, 10, 1,
            {square, QStringLiteral("M140,40 L60,40 M50,50 L50,90 M60,100 L140,100 M150,90 L150,50")}},
        {"chamfered corners", 6, 10, 1,
            {QStringLiteral("M150,50 L140,40 L60,40 L50,50 L50,90 L60,100 L140,100 L150,90 L150,50"),
                QStringLiteral("M150,50 L140,40 L60,40 L50,50 L50,90 L60,100 L140,100 L150,90 L150,50")}},
    };
    for (const Case& c : cases) {
        RecordingPaintDevice<PathEngine> page(400);
        {
            // The inner block ends the painter before the recorded paths are read.
            QPainter painter(&page);
            CMyDC dc;
            dc.Prepare(&painter);
            dc.SetPen(QPen(Qt::black, c.width));
            dc.SetBrush(QBrush(Qt::white));
            dc.DrawShape(50, 40, 150, 100, c.corners, c.corners, 0, 0, 0, c.radius, true, c.sides);
        }
        // Joining the paths with a bar compares their number, order and points in one go, and a
        // failure prints both lists in full.
        EXPECT_EQ(page.Recorded().paths.join(u'|').toStdString(), c.expected.join(u'|').toStdString()) << c.what;
    }
}

} // namespace
