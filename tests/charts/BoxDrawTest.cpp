// Chart boxes drawing themselves: corners by the quality of the life dates,
// colours by generation, dimmed uncertain texts, markers and frames, flipped
// ring texts, and the anchors links join at.
#include "charts/Box.h"
#include "charts/BoxChart.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "layout/DrawMediaObj.h"
#include "layout/MyDC.h"
#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// A sort date: 1850-06-15 with the qualifier digit.
int DateKey(int qualifier)
{
    // The digits read year, two for the month, two for the day and one for the qualifier, so
    // qualifier 2 gives 185006152. The qualifier must stay below 10 or it would run into the day.
    return 1850 * 100000 + 6 * 1000 + 15 * 10 + qualifier;
}

// Runs ten qualifiers through CornersFromDates twice, once as the death date and once as the birth
// date. The date not under test stays at qualifier 2, whose code is 1, so a mix-up of the two
// arguments shows as a wrong code on the fixed side.
TEST(BoxDrawTest, CornerCodesFollowTheLifeDates)
{
    struct Case {
        int qualifier;
        int deathCode, birthCode;
    };
    // Qualifiers 2 to 6 give the same code in either place. For 0, 1, 7, 8 and 9 the codes 11 and
    // 5 change places between death and birth, so the two columns cannot be merged into one.
    const Case table[] = {
        {0, 11, 5}, {1, 11, 5}, {2, 1, 1}, {3, 6, 6}, {4, 3, 3}, {5, 2, 2}, {6, 3, 3}, {7, 5, 11}, {8, 5, 11},
        {9, 5, 11},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.qualifier);
        const CBox::DateCorners death = CBox::CornersFromDates(DateKey(c.qualifier), DateKey(2), 0);
        EXPECT_EQ(death.cornersA, c.deathCode);
        EXPECT_EQ(death.cornersB, 1);
        // With both dates present the side code is -2; the next test shows what a missing date
        // makes of it.
        EXPECT_EQ(death.sides, -2);
        const CBox::DateCorners birth = CBox::CornersFromDates(DateKey(2), DateKey(c.qualifier), 0);
        EXPECT_EQ(birth.cornersA, 1);
        EXPECT_EQ(birth.cornersB, c.birthCode);
    }
    // An exact death and an "about" birth.
    const CBox::DateCorners example = CBox::CornersFromDates(DateKey(2), DateKey(5), 1);
    // Qualifier 2 gives 1 and qualifier 5 gives 2, as in the table. Orientation 1 is used here,
    // yet sides stays -2 because neither date is missing.
    EXPECT_EQ(example.cornersA, 1);
    EXPECT_EQ(example.cornersB, 2);
    EXPECT_EQ(example.sides, -2);
}

// A date key of 0 stands for a missing date. It always gives corner code 0 here, but it changes
// the side code only in orientations 1 and 3.
TEST(BoxDrawTest, MissingDatesSetTheSideCode)
{
    struct Case {
        int orientation;
        int death, birth;
        int sides;
    };
    // In orientation 1 a missing death gives 9 and a missing birth 8; orientation 3 swaps the two,
    // as the box runs the other way. Both missing gives 3 in either. The rows for orientations 0
    // and 2 keep -2 even with dates missing.
    const Case table[] = {
        {1, 0, 0, 3}, {1, 0, DateKey(2), 9}, {1, DateKey(2), 0, 8}, {3, 0, DateKey(2), 8}, {3, DateKey(2), 0, 9},
        {3, 0, 0, 3}, {0, 0, 0, -2}, {2, 0, DateKey(2), -2}, {1, DateKey(2), DateKey(2), -2},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.death << " " << c.birth);
        const CBox::DateCorners corners = CBox::CornersFromDates(c.death, c.birth, c.orientation);
        EXPECT_EQ(corners.sides, c.sides);
        // DateKey(2) has corner code 1, so a date that is present must give 1 and a missing one 0,
        // whatever the orientation.
        EXPECT_EQ(corners.cornersA, c.death ? 1 : 0);
        EXPECT_EQ(corners.cornersB, c.birth ? 1 : 0);
    }
}

// ColoursByLevel gets the style's frame and fill and replaces neither, one or both of them with
// option values chosen by the mode and the level.
TEST(BoxDrawTest, ColoursByLevel)
{
    struct Case {
        int mode, level;
        bool doubled;
        int frameValue, fillValue; // 0: the style's own
    };
    // The rows fit a cycle of six: the fill is value 46 + level % 6 and the frame 52 + level % 6.
    // Level 7 thus gives fill 47 and frame 53, level 8 gives 48 and 54, and level 6 starts again
    // at 46. The doubled row fits the same cycle at half the level: 7 / 2 = 3 gives 49.
    const Case table[] = {
        {1, 7, false, 0, 47}, {1, 7, true, 0, 49}, {0, 7, false, 53, 0}, {2, 8, false, 54, 48}, {3, 7, false, 0, 0},
        {1, 0, false, 0, 46}, {1, 5, false, 0, 51}, {1, 6, false, 0, 46},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " doubled " << c.doubled);
        CChartOptionsDoc options;
        for (int n = 46; n <= 57; ++n)
            options.Value(n) = 0x10000 + n; // the value's number, told apart from a colour
        // Mode 0 replaces the frame, mode 1 the fill, mode 2 both, and mode 3 leaves both as
        // passed in.
        options.Value(58) = c.mode;
        options.Value(40) = c.doubled;
        CBox box(nullptr, nullptr, 0, &options, nullptr);
        box.m_nLevel = c.level;
        const CBox::BoxColours colours = box.ColoursByLevel(0x111111, 0x222222);
        // A 0 in the table means the colour handed to ColoursByLevel must come back unchanged. The
        // two passed colours differ, so a frame returned as a fill would show.
        EXPECT_EQ(colours.frame, c.frameValue ? quint32(0x10000 + c.frameValue) : 0x111111u);
        EXPECT_EQ(colours.fill, c.fillValue ? quint32(0x10000 + c.fillValue) : 0x222222u);
    }
}

TEST(BoxDrawTest, UncertainTextIsDimmedTowardTheFill)
{
    // Each channel is the mean of text and fill, rounded down: (0 + 255) / 2 = 127, which is 0x7F.
    // In the next line the lowest byte is already 255 on both sides and stays 0xFF, and text in
    // the fill's own colour does not change.
    EXPECT_EQ(CBox::DimColour(0x000000, 0xFFFFFF), 0x7F7F7Fu);
    EXPECT_EQ(CBox::DimColour(0x0000FF, 0xFFFFFF), 0x7F7FFFu);
    EXPECT_EQ(CBox::DimColour(0x204060, 0x204060), 0x204060u);

    CChartOptionsDoc options;
    options.Value(70) = 1; // summary marks
    // Must follow the setting of value 70, since the switches that IsPartDimmed consults are
    // worked out from the mode here.
    options.CalcPageMetrics();
    CBox box(nullptr, nullptr, 0, &options, nullptr);
    CBoxPart part(&box);
    EXPECT_FALSE(box.IsPartDimmed(part));
    // Index 0 is a surety that counts under mode 1, so a non-zero value there is enough to dim the
    // part.
    part.m_surety[0] = 1;
    EXPECT_TRUE(box.IsPartDimmed(part));
    part.m_surety[0] = 0;
    part.m_surety[3] = 2; // switch C is off under mode 1
    EXPECT_FALSE(box.IsPartDimmed(part));
    // Clearing value 70 ends the dimming at once, without another CalcPageMetrics, even though
    // surety 0 is set again below.
    options.Value(70) = 0;
    part.m_surety[0] = 1;
    EXPECT_FALSE(box.IsPartDimmed(part));
}

// --- Pixels ---------------------------------------------------------------------------

constexpr quint32 kRed = 0x0000FF;    // frame
// Page colours hold red in the lowest byte, so 0x00FFFF is red plus green, and the 0xFF0000 below
// is blue.
constexpr quint32 kYellow = 0x00FFFF; // fill
constexpr quint32 kBlue = 0xFF0000;   // marker

// Turns a page colour into the pixel value QImage returns. The byte order is reversed: 0x0000FF
// becomes qRgb(255, 0, 0).
QRgb Rgb(quint32 colour)
{
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// A box with a known style at a known place, and a way to draw it into an image. The box works on
// the addresses of options and geometry, so both are declared before it and outlive it. Tests may
// change the options after construction and the next Draw sees the change.
struct DrawnBox {
    CChartOptionsDoc options;
    CBoxChartGeometry geometry;
    std::unique_ptr<CBox> box;
    DrawnBox()
    {
        CChartStyleSet& style = options.StyleSets()[0];
        // Frame, fill and marker get three strong colours that differ from each other and from
        // white, so one pixel tells which part of the box was painted there.
        style.m_crFrame = kRed;
        style.m_crFill = kYellow;
        style.m_crMarker = kBlue;
        style.m_nFrameStyle = 1;
        style.m_nFrameWidth = 2;
        style.m_nMarkerWidth = 2;
        style.m_nCornersA = style.m_nCornersB = 1; // square
        // Margins are stored in tenths: 100 leaves ten units between the box's edge and its text.
        style.m_nMarginA = style.m_nMarginB = 100;
        for (CLogFontEx& font : style.m_fonts)
            font.lfHeight = -100;
        options.Value(28) = 0;
        geometry.m_nGenerationGap = 40;
        box = std::make_unique<CBox>(nullptr, nullptr, 0, &options, nullptr);
        box->m_pGeometry = &geometry;
        // Left, top, right, bottom: the box is 200 wide and 80 high, with its middle at (120, 70).
        // The pixel positions in the tests below are worked out from these numbers.
        box->m_position = PageRect{20, 30, 220, 110};
        // Zero marks the box as already laid out, so drawing keeps the position set above. A
        // layout pass leaves the same mark when it is done.
        box->m_bSizedInChart = 0;
    }
    // Paints into a fresh 500 by 400 image. The background can be changed for tests that must tell
    // painted white from untouched paper.
    QImage Draw(double zoom, int shadow = 0, QColor background = Qt::white)
    {
        QImage image(500, 400, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        CMyDC dc;
        // The circular flag is read from the options at this moment, so a ring test has to set
        // m_bCircular before it calls Draw.
        dc.Prepare(&painter, options.m_bCircular, 0);
        dc.m_zoom = float(zoom);
        // The ring's centre is the middle of the image, (250, 200). On a ring a position's top and
        // bottom are radii, and x is the arc length at the inner radius: x 50 at radius 100 is 0.5
        // radians.
        dc.SetArcFrame(250, 200, 100, 100, 0.0);
        if (shadow)
            box->Draw(dc, 0, 1);
        // The last two arguments choose the layout pass and the shadow pass. The shadow goes first
        // so that the box covers the part of it that lies underneath.
        box->Draw(dc, 0, 0);
        return image;
    }
};

TEST(BoxDrawTest, FrameAndFillAtTwoZooms)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        DrawnBox drawn;
        const QImage image = drawn.Draw(zoom);
        // Page units are scaled by the zoom; at 2.0 the box covers (40, 60) to (440, 220), which
        // still fits the image.
        const int l = int(20 * zoom), t = int(30 * zoom), r = int(220 * zoom), b = int(110 * zoom);
        EXPECT_EQ(image.pixel(l, t), Rgb(kRed)) << "frame corner";
        // Right and bottom are exclusive, so the last frame pixel lies one before them.
        EXPECT_EQ(image.pixel(r - 1, b - 1), Rgb(kRed)) << "far frame corner";
        // Six units in from the edge is past the frame, which is two units wide, at both zooms.
        EXPECT_EQ(image.pixel(l + int(6 * zoom), b - int(6 * zoom)), Rgb(kYellow)) << "fill";
        EXPECT_EQ(image.pixel(l - 3, t - 3), qRgb(255, 255, 255)) << "outside";
        EXPECT_EQ(image.pixel(r + 3, b + 3), qRgb(255, 255, 255)) << "outside";
        // Painting marks the box as drawn; a layout pass does not.
        EXPECT_TRUE(drawn.box->m_nFlags & CDrawObj::kDrawn);
    }
}

TEST(BoxDrawTest, ShadowFallsByTheShadowSide)
{
    DrawnBox drawn;
    CChartStyleSet& style = drawn.options.StyleSets()[0];
    // Side 1 throws the shadow down and to the right. With a depth of 6 it reaches x 226 and y
    // 116, so the pixel three beyond the box's corner (220, 110) falls in it.
    style.m_nShadowSide = 1;
    style.m_nShadowDepth = 6;
    style.m_crShadow = 0x404040;
    const QImage image = drawn.Draw(1.0, 1);
    // Below and right of the box the shadow shows; above and left it does not.
    EXPECT_EQ(image.pixel(223, 113), qRgb(0x40, 0x40, 0x40));
    // Three units up and left of the corner (20, 30) the paper must stay untouched.
    EXPECT_EQ(image.pixel(17, 27), qRgb(255, 255, 255));
    // The shadow's rectangle is kept relative to the box's own corner: the size 200 by 80 moved by
    // 6 both ways, not the page position (26, 36).
    EXPECT_EQ(drawn.box->m_second, (PageRect{6, 6, 206, 86}));
    style.m_nShadowDepth = 0;
    // Emptied so that the rectangle left by the first drawing cannot stand in for one of the
    // second. With depth 0 the shadow pass paints nothing.
    drawn.box->m_second = {};
    const QImage none = drawn.Draw(1.0, 1);
    EXPECT_EQ(none.pixel(223, 113), qRgb(255, 255, 255));
}

// Value 77 decides how a box flagged kOmittedBox looks. The four codes cover the four combinations
// of frame and arrow.
TEST(BoxDrawTest, OmittedChildrenMarkerByCode)
{
    struct Case {
        int code;
        bool framed;
        bool arrow;
    };
    // Code 2 draws the arrow alone, 6 the framed box alone, 8 both and 0 neither.
    const Case table[] = {{2, false, true}, {8, true, true}, {0, false, false}, {6, true, false}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.code);
        DrawnBox drawn;
        drawn.options.Value(77) = c.code;
        // Added to the flags rather than assigned, so the box keeps those it was built with.
        drawn.box->m_nFlags |= CBox::kOmittedBox;
        const QImage image = drawn.Draw(1.0);
        EXPECT_EQ(image.pixel(20, 30), c.framed ? Rgb(kRed) : Rgb(0xFFFFFF)) << "frame corner";
        // Six units in from the left and bottom edges, clear of the frame. Without a frame the
        // fill is left out too, so the pixel is white and not yellow.
        EXPECT_EQ(image.pixel(26, 104), c.framed ? Rgb(kYellow) : Rgb(0xFFFFFF)) << "fill (white without frame)";
        // The arrow head points from ten units above the box to its top.
        EXPECT_EQ(image.pixel(120, 27), c.arrow ? Rgb(kBlue) : Rgb(0xFFFFFF)) << "marker";
    }
}

TEST(BoxDrawTest, BoxWithoutFrameIsFilledWhiteWhenAsked)
{
    // On white paper a box filled white and one left open would look the same, so the paper is
    // grey.
    const QColor grey(128, 128, 128);
    for (bool fillPoint : {false, true}) {
        SCOPED_TRACE(fillPoint);
        DrawnBox drawn;
        // Code 2 draws no frame, so value 36 alone decides whether the area turns white or lets
        // the paper through.
        drawn.options.Value(77) = 2;
        drawn.options.Value(36) = fillPoint;
        drawn.box->m_nFlags |= CBox::kOmittedBox;
        const QImage image = drawn.Draw(1.0, 0, grey);
        EXPECT_EQ(image.pixel(120, 70), fillPoint ? qRgb(255, 255, 255) : grey.rgb()) << "inside";
        // The white fill reaches the corner where the frame would have been.
        EXPECT_EQ(image.pixel(20, 30), fillPoint ? qRgb(255, 255, 255) : grey.rgb()) << "no frame line";
    }
}

// Frame style 6 adds a second line inside the first. The four probes run inwards along the row
// through the box's middle: line, gap, line, fill.
TEST(BoxDrawTest, DoubleFrameIsDrawnInside)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        DrawnBox drawn;
        CChartStyleSet& style = drawn.options.StyleSets()[0];
        style.m_nFrameStyle = 6;
        // With width 0 each line stays one pixel wide at both zooms; only the distance between
        // them grows.
        style.m_nFrameWidth = 0;
        const QImage image = drawn.Draw(zoom);
        const int l = int(20 * zoom), mid = int(70 * zoom);
        // The inner line lies two page units inside the outer one. At zoom 1 that is pixel 22
        // against 20, and at zoom 2 pixel 44 against 40.
        const int inset = 2 * int(zoom);
        EXPECT_EQ(image.pixel(l, mid), Rgb(kRed)) << "outer frame";
        EXPECT_EQ(image.pixel(l + inset, mid), Rgb(kRed)) << "inner frame";
        EXPECT_EQ(image.pixel(l + inset - 1, mid), Rgb(kYellow)) << "between the frames";
        EXPECT_EQ(image.pixel(l + inset + 1, mid), Rgb(kYellow)) << "inside";
    }
}

TEST(BoxDrawTest, RingSectorBox)
{
    DrawnBox drawn;
    drawn.options.m_bCircular = 1;
    // The sector span is a full turn, 2π radians, so the box's angles are not squeezed into a
    // smaller fan.
    drawn.options.m_dSectorSpan = 6.28318530717958;
    // The ring text mode is a small number stored inside the box flags. The old mode has to be
    // masked out first, or its bits would mix with the new ones.
    drawn.box->m_nBoxFlags = (drawn.box->m_nBoxFlags & ~CBox::kRingTextMask) | 3;
    // Radius 100 to 160, from 0.5 to 1.5 radians.
    drawn.box->m_position = PageRect{50, 100, 150, 160};
    const QImage image = drawn.Draw(1.0);
    // Goes from radius and angle to a pixel. Angles run anticlockwise from the right while image y
    // grows downwards, hence the minus sign; adding 0.5 rounds to the nearest pixel.
    const auto at = [&](double radius, double angle) {
        return image.pixel(int(250 + radius * std::cos(angle) + 0.5), int(200 - radius * std::sin(angle) + 0.5));
    };
    // A curve drawn on a pixel grid can miss the computed point slightly, so the frame is looked
    // for within 1.5 pixels along the radius.
    const auto frameNear = [&](double radius, double angle) {
        for (double d = -1.5; d <= 1.5; d += 0.5) {
            if (at(radius + d, angle) == Rgb(kRed))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(frameNear(160, 1.0)) << "outer arc";
    EXPECT_TRUE(frameNear(100, 1.2)) << "inner arc";
    // Radius 130 is halfway between the two arcs and angle 1.0 halfway between the two sides, so
    // no frame line may come near.
    EXPECT_FALSE(frameNear(130, 1.0)) << "no frame across the middle";
    EXPECT_EQ(at(104, 0.9), Rgb(kYellow)) << "inside the sector";
    // The sector starts at 0.5 radians; 0.3 lies on the same ring but before its first side.
    EXPECT_EQ(at(130, 0.3), qRgb(255, 255, 255)) << "beside the sector";
    EXPECT_EQ(at(170, 1.0), qRgb(255, 255, 255)) << "outside the ring";
}

// IsFlipped looks at where the middle of the box falls on the ring and applies the rule chosen by
// value 23.
TEST(BoxDrawTest, RingTextsFlipByThePointOnTheArc)
{
    struct Case {
        int mode;
        double angle;
        bool flipped;
    };
    // The arc point's y is the arc frame's: negative above the centre.
    const Case table[] = {
        {2, 1.57, true}, {2, -1.57, false}, {2, -2.5, false}, {2, 2.5, true}, {1, 1.0, true}, {0, -1.57, false},
        {4, 1.0, true}, {4, 3.0, false}, {3, 3.0, true}, {5, -1.57, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.angle);
        CChartOptionsDoc options;
        options.m_bCircular = 1;
        options.Value(23) = c.mode;
        CBox box(nullptr, nullptr, 0, &options, nullptr);
        // A box 0.2 radians wide around the wanted angle. At its inner radius of 100 one radian is
        // 100 units, so 1.57 gives about 147 to 167.
        const int left = int((c.angle - 0.1) * 100), right = int((c.angle + 0.1) * 100);
        box.m_position = PageRect{left, 100, right, 150};
        CMyDC dc;
        // No painter is needed, as only the geometry of the arc is asked for.
        dc.Prepare(nullptr, 1, 0);
        dc.SetArcFrame(0, 0, 100, 100, 0.0);
        EXPECT_EQ(box.IsFlipped(dc, box.m_position, false), c.flipped);
    }
    CChartOptionsDoc options;
    options.m_bCircular = 1;
    CBox centre(nullptr, nullptr, 0, &options, nullptr);
    // A top of 0 means the box reaches the ring's centre, so it is a disc and has no one point on
    // an arc to decide by.
    centre.m_position = PageRect{0, 0, 100, 50};
    CMyDC dc;
    EXPECT_TRUE(centre.IsFlipped(dc, centre.m_position, false)) << "the centre disc";
}

// --- Anchors ----------------------------------------------------------------------------

class TestLink : public CBoxLinkEnds
{
public:
    // The lane matters to GetLinkElbow alone in these tests, so the others leave it at the
    // default.
    TestLink(const CBox* from, const CBox* to, int lane = 3) : m_from(from), m_to(to), m_lane(lane) {}
    const CBox* LinkStartBox() const override { return m_from; }
    const CBox* LinkEndBox() const override { return m_to; }
    int LinkLane() const override { return m_lane; }

private:
    // The boxes are not owned; the tests keep them as locals declared before the link.
    const CBox* m_from;
    const CBox* m_to;
    int m_lane;
};

// Links that start at a box share the right half of its lower edge and links that end there the
// left half, so that their lines do not run on top of each other.
TEST(BoxAnchorTest, ShiftsOfSeveralLinks)
{
    CChartOptionsDoc options;
    options.Value(11) = 0;
    CBox box(nullptr, nullptr, 0, &options, nullptr);
    box.m_position = PageRect{0, 0, 200, 50};
    CBox other(nullptr, nullptr, 0, &options, nullptr);
    TestLink a(&box, &other), b(&box, &other), c(&box, &other);
    CMyDC dc;
    QPoint point;
    // A box learns of its links by being asked for their anchors. The shifts depend on how many
    // there are, so all three are announced first and the results are checked in a second round.
    for (const TestLink* link : {&a, &b, &c})
        box.GetChildAnchor(dc, point, true, link, 0);
    struct Case {
        const TestLink* link;
        int shift;
    };
    // Half the width, 100, is divided by the number of links plus one, giving steps of 25. The
    // first link announced gets the outermost place, 75, and the last the innermost, 25.
    for (const Case& k : {Case{&a, 75}, Case{&b, 50}, Case{&c, 25}}) {
        const int shift = box.GetChildAnchor(dc, point, true, k.link, 0);
        EXPECT_EQ(shift, k.shift);
        // The shift counts from the middle of the box, so link a leaves at x 175 on the lower
        // edge.
        EXPECT_EQ(point, QPoint(100 + k.shift, 50));
    }
    // Each link was asked about twice but is listed once; counting it again would change the
    // shifts between calls.
    EXPECT_EQ(box.m_links.size(), 3);

    CBox target(nullptr, nullptr, 0, &options, nullptr);
    target.m_position = PageRect{0, 0, 200, 50};
    TestLink ending(&other, &target);
    // A single link that ends here takes the middle of the left half: 100 / 2 = 50, to the left
    // and so negative.
    EXPECT_EQ(target.GetChildAnchor(dc, point, true, &ending, 0), -50);
    // Without a link there is nothing to spread, and the anchor is the plain middle of the edge.
    EXPECT_EQ(target.GetChildAnchor(dc, point, true, nullptr, 0), 0);
    EXPECT_EQ(point, QPoint(100, 50));
}

// When parent and child differ in width, AlignAnchors moves the anchor of the wider one by half
// the difference: (200 - 100) / 2 = 50. Order 2 moves it left and order 3 right, while 0 and 1
// leave both anchors in the middle.
TEST(BoxAnchorTest, AlignAnchorsByTheSiblingOrder)
{
    struct Case {
        int order;
        int parentWidth, childWidth;
        int parentChildShift, childParentShift;
    };
    const Case table[] = {
        {2, 200, 100, -50, 0}, {3, 200, 100, 50, 0}, {2, 100, 200, 0, -50}, {3, 100, 200, 0, 50},
        {1, 200, 100, 0, 0}, {0, 100, 200, 0, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.order << " " << c.parentWidth << " " << c.childWidth);
        CChartOptionsDoc options;
        // The order is read from the options' copy of the layout value, so the test sets that copy
        // directly.
        options.m_nLayoutValueCopy = c.order;
        CBox parent(nullptr, nullptr, 0, &options, nullptr);
        CBox child(nullptr, nullptr, 0, &options, nullptr);
        parent.m_nWidth = c.parentWidth;
        child.m_nWidth = c.childWidth;
        CMyDC dc;
        parent.AlignAnchors(dc, child);
        EXPECT_EQ(parent.m_nChildAnchorShift, c.parentChildShift);
        EXPECT_EQ(child.m_nParentAnchorShift, c.childParentShift);
        // Only the two anchors that face each other may move. The parent's link to its own parent
        // and the child's to its own children stay centred.
        EXPECT_EQ(parent.m_nParentAnchorShift, 0);
        EXPECT_EQ(child.m_nChildAnchorShift, 0);
    }
}

// Checks which side of the box the links to parents and children join at, by orientation, chart
// type and inversion, and then the two sides across that direction.
TEST(BoxAnchorTest, ParentAndChildSides)
{
    struct Case {
        const char* name;
        int orientation, chartType;
        bool inverted;
        int corner; // parent-side corner code
        bool plain;
        QPoint parent, child;
    };
    // Box (100, 200) to (300, 260); name font -90: a notch of 10.
    const Case table[] = {
        {"top down", 0, 2, false, 0, false, {200, 200}, {200, 260}},
        {"notched parent side", 0, 2, false, 11, false, {200, 210}, {200, 260}},
        {"notched but plain", 0, 2, false, 11, true, {200, 200}, {200, 260}},
        {"inverted", 0, 2, true, 0, false, {200, 260}, {200, 200}},
        {"left to right, ancestors", 1, 1, false, 0, false, {300, 230}, {100, 230}},
        {"left to right, descendants", 1, 2, false, 0, false, {100, 230}, {300, 230}},
        {"right to left, descendants", 3, 2, false, 0, false, {300, 230}, {100, 230}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        CChartOptionsDoc options;
        options.Value(11) = c.orientation;
        options.Value(4) = c.chartType;
        options.m_bInverted = c.inverted;
        CChartStyleSet& style = options.StyleSets()[0];
        // The notch is taken from the name font's height, so the font is fixed here to make it
        // come out as 10.
        style.m_fonts[0].lfHeight = -90;
        // Both codes start at 0 so that just the parent side gets the corner under test. That side
        // takes its code from m_nCornersA in chart type 1 and from m_nCornersB in type 2.
        style.m_nCornersA = style.m_nCornersB = 0;
        (c.chartType == 1 ? style.m_nCornersA : style.m_nCornersB) = c.corner;
        CBox box(nullptr, nullptr, 0, &options, nullptr);
        box.m_position = PageRect{100, 200, 300, 260};
        CMyDC dc;
        QPoint parent, child;
        box.GetParentAnchor(dc, parent, c.plain, 0, 0);
        box.GetChildAnchor(dc, child, true, nullptr, 0);
        EXPECT_EQ(parent, c.parent);
        EXPECT_EQ(child, c.child);
        QPoint far, near;
        box.GetFarSidePoint(far);
        box.GetNearSidePoint(near);
        // The far and near points lie across the direction of the links: right and left in
        // orientation 0, bottom and top in the sideways orientations. Inversion does not swap
        // them.
        EXPECT_EQ(far, c.orientation == 0 ? QPoint(300, 230) : QPoint(200, 260));
        EXPECT_EQ(near, c.orientation == 0 ? QPoint(100, 230) : QPoint(200, 200));
    }
}

// The elbow is where a link turns sideways between two generations.
TEST(BoxAnchorTest, LinkElbowInTheGap)
{
    CChartOptionsDoc options;
    options.Value(11) = 0;
    options.Value(4) = 2;
    CBoxChartGeometry geometry;
    geometry.m_nGenerationGap = 80;
    // The elbow is measured from the level's size, not the box's own height, so that links from
    // boxes of different heights turn on one line.
    geometry.m_levelSizes = {60, 60};
    CBox box(nullptr, nullptr, 0, &options, nullptr);
    box.m_pGeometry = &geometry;
    box.m_position = PageRect{100, 200, 300, 260};
    CBox child(nullptr, nullptr, 0, &options, nullptr);
    CMyDC dc;
    QPoint elbow;
    // With no link given there is no lane, and the elbow lies in the middle of the gap.
    box.GetLinkElbow(dc, elbow, nullptr);
    // From the top, down the level's size, then half the gap.
    EXPECT_EQ(elbow, QPoint(200, 200 + 60 + 40));
    TestLink lane5(&box, &child, 5);
    box.GetLinkElbow(dc, elbow, &lane5);
    // Lane 5 moves the elbow on by two eighths of the gap less a sixteenth: 20 - 5 = 15, so y is
    // 315 where the elbow without a link is at 300.
    EXPECT_EQ(elbow.y(), 200 + 60 + 40 + 2 * 80 / 8 - 80 / 16);
}

// Zero means the box has no text to anchor at. A picture does not count, and as soon as one text
// part is added the anchor becomes non-zero.
TEST(BoxAnchorTest, TextAnchorOfPicturesOnlyIsZero)
{
    CChartOptionsDoc options;
    options.m_bCircular = 1;
    CBox box(nullptr, nullptr, 0, &options, nullptr);
    box.m_position = PageRect{50, 100, 150, 160};
    auto picture = std::make_unique<CBoxPart>(&box);
    picture->m_nFlags = CBoxPart::kPicture;
    box.m_parts.push_back(std::move(picture));
    CMyDC dc;
    EXPECT_EQ(box.GetTextAnchorX(dc), 0);
    auto text = std::make_unique<CBoxPart>(&box);
    text->m_nFlags = CBoxPart::kText;
    box.m_parts.push_back(std::move(text));
    EXPECT_NE(box.GetTextAnchorX(dc), 0);
}

} // namespace

namespace {

// A chart that knows one marriage line between two boxes.
class CoupleGeometry : public CBoxChartGeometry
{
public:
    // Finds the line whichever of the two boxes is named first, since either partner may ask.
    const CBoxLinkEnds* FindLinkBetween(const CBox* first, const CBox* second) const override
    {
        // Until a test sets a link the chart knows no line at all.
        if (!link)
            return nullptr;
        const bool match = (first == link->LinkStartBox() && second == link->LinkEndBox())
            || (second == link->LinkStartBox() && first == link->LinkEndBox());
        return match ? link : nullptr;
    }
    // Not owned. The test points it at a link of its own before it asks the boxes anything.
    const CBoxLinkEnds* link = nullptr;
};

class MarriageLink : public TestLink
{
public:
    MarriageLink(const CBox* from, const CBox* to, int kind) : TestLink(from, to), m_kind(kind) {}
    int LinkKind() const override { return m_kind; }
    // The two joints have different heights, so the result tells which one was used. Their x is 0,
    // which is not the expected 250, so the x must come from the boxes.
    QPoint LinkJoint(int index) const override { return index == 0 ? QPoint(0, 190) : QPoint(0, 290); }

private:
    int m_kind;
};

// A box counts as joined to its partner when the layout order allows it and the chart has a
// marriage line between them. A joined box then gives the couple's common point as its child
// anchor, not its own lower edge.
TEST(BoxAnchorTest, CoupleJoinedByTheirMarriageLine)
{
    struct Case {
        const char* name;
        int order, kind;
        bool partnerJoinOption, nodeBit;
        bool joined;
    };
    // The kinds 0x108 and 0x100 differ in the bit 0x08 alone, and that bit makes the line a
    // marriage. Orders 1 and 4 join and order 2 does not. Keeping a couple apart takes both option
    // 31 and the node's mark.
    const Case table[] = {
        {"joined", 1, 0x108, false, false, true},
        {"order 4 joins too", 4, 0x108, false, false, true},
        {"other orders never join", 2, 0x108, false, false, false},
        {"a line that is no marriage", 1, 0x100, false, false, false},
        {"kept apart by option 31 and the node's mark", 1, 0x108, true, true, false},
        {"option 31 alone keeps them joined", 1, 0x108, true, false, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        CChartOptionsDoc options;
        options.Value(11) = 0;
        options.Value(31) = c.partnerJoinOption;
        options.m_nLayoutValueCopy = c.order;
        CoupleGeometry geometry;
        CBox husband(nullptr, nullptr, 0, &options, nullptr);
        CBox wife(nullptr, nullptr, 0, &options, nullptr);
        husband.m_pGeometry = wife.m_pGeometry = &geometry;
        husband.m_position = PageRect{300, 200, 500, 260};
        wife.m_position = PageRect{0, 200, 200, 260};
        // Only the husband points to his partner, and it is the husband who is asked below.
        husband.m_pLinkedBox = &wife;
        // Page x and width repeat what the positions say, so the box gives the same middle
        // whichever of them is used.
        husband.m_nPageX = 300;
        husband.m_nWidth = 200;
        wife.m_nPageX = 0;
        wife.m_nWidth = 200;
        if (c.nodeBit)
            husband.m_nBoxFlags |= CBox::kNodeBit26;
        MarriageLink marriage(&husband, &wife, c.kind);
        geometry.link = &marriage;
        EXPECT_EQ(husband.IsJoinedToPartner(), c.joined);
        CMyDC dc;
        QPoint child;
        // When joined, x is halfway between the two middles, (400 + 100) / 2 = 250, and y is the
        // second joint's 290. Otherwise it is the husband's own lower middle, (400, 260).
        husband.GetChildAnchor(dc, child, true, nullptr, 0);
        // A joined couple's line to the children starts between them, at
        // the marriage line's second joint.
        EXPECT_EQ(child, c.joined ? QPoint(250, 290) : QPoint(400, 260));
        // The link x of each box is its middle: 400 and 100.
        EXPECT_EQ(husband.GetPartnerAnchorX(), c.joined ? 250 : 400);
    }
}

// AddExtent has to report the curved sector, not the flat rectangle in m_position. The quarter
// turn at radius 150 reaches x 150 and, with y negative above the centre, y -150.
TEST(BoxAnchorTest, RingExtentOfABox)
{
    CChartOptionsDoc options;
    options.m_bCircular = 1;
    options.m_dSectorSpan = 6.28318530717958;
    CBox box(nullptr, nullptr, 0, &options, nullptr);
    box.m_position = PageRect{0, 100, 157, 150}; // a quarter turn from angle 0
    CMyDC dc;
    dc.Prepare(nullptr, 1, 0);
    dc.SetArcFrame(0, 0, 100, 100, 0.0);
    // AddExtent adds to the collection opened here, and EndExtentCollection returns what was
    // gathered since.
    dc.BeginExtentCollection();
    box.AddExtent(dc);
    const PageRect extent = dc.EndExtentCollection();
    // The curve's bounding box may pass the ring by a few units.
    EXPECT_NEAR(extent.left, 0, 5);
    EXPECT_NEAR(extent.right, 150, 5);
    EXPECT_NEAR(extent.top, -150, 5);
    EXPECT_NEAR(extent.bottom, 0, 5);

    // The shadow's depth widens the ring outward.
    options.StyleSets()[0].m_nShadowDepth = 20;
    dc.BeginExtentCollection();
    box.AddExtent(dc);
    const PageRect shadowed = dc.EndExtentCollection();
    EXPECT_NEAR(shadowed.right, 170, 5);
    EXPECT_NEAR(shadowed.top, -170, 5);

    // A hidden box adds nothing. The empty result also shows that a new collection does not carry
    // over the extents of the one before.
    box.SetHidden(true);
    dc.BeginExtentCollection();
    box.AddExtent(dc);
    EXPECT_EQ(dc.EndExtentCollection(), PageRect{});
}

} // namespace

namespace {

// Pictures on a ring are turned to follow it. The test places one box flat, on the ring, again at
// the same place and then further round, and compares the rotation each time.
TEST(BoxDrawTest, PicturesOnARingFaceTheCentre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("face.png"));
    QImage face(40, 20, QImage::Format_RGB32);
    face.fill(Qt::darkGreen);
    ASSERT_TRUE(face.save(path));

    CChartOptionsDoc options;
    options.m_bCircular = 1;
    // The start angle is not zero, so leaving it out of the sum would show in the expected
    // rotation.
    options.m_dStartAngle = 0.25;
    CBoxChartGeometry geometry;
    geometry.m_levelPositions = {100.0};
    CBox box(nullptr, nullptr, 0, &options, nullptr);
    box.m_pGeometry = &geometry;
    box.m_nPageX = 50;
    box.m_nPageY = 100;
    box.m_nWidth = 60;
    box.m_nHeight = 40;
    auto part = std::make_unique<CBoxPart>(&box);
    part->m_nFlags = CBoxPart::kPicture;
    part->m_nWidth = 20;
    part->m_nX = 4;
    part->m_pPicture = std::make_shared<CDrawMediaObj>();
    ASSERT_TRUE(part->m_pPicture->SetMediaFile(path, CDrawMediaObj::kPicture, QStringLiteral("face")));
    part->m_pPicture->m_nPictureWidth = 40;
    part->m_pPicture->m_nPictureHeight = 20;
    // Stays valid after the part is moved into the box: the part changes hands as a pointer, and
    // the picture it shares is not copied.
    CDrawMediaObj& picture = *part->m_pPicture;
    box.m_parts.push_back(std::move(part));

    CMyDC flat;
    box.RecalcPosition(&flat);
    EXPECT_EQ(picture.m_dRotation, 0.0) << "flat charts leave pictures upright";

    CMyDC ring;
    ring.Prepare(nullptr, 1, 0);
    box.RecalcPosition(&ring);
    // The middle of the picture as an arc length, half its width 20 plus its x 4 plus the box's
    // left, divided by the radius 100. Then come the start angle and a quarter turn. With a left
    // of 50 that is 0.64 + 0.25 + 1.57, about 2.46 radians.
    const double expected = (20 / 2.0 + 4 + box.m_position.left) / 100.0 + 0.25 + 1.57079632679489;
    EXPECT_NEAR(picture.m_dRotation, expected, 1e-9);
    const int turnedWidth = picture.m_nPixelWidth;
    EXPECT_GT(turnedWidth, 40) << "a turned picture needs a larger square";
    // Placing the box again turns it to the same angle, not further.
    box.RecalcPosition(&ring);
    EXPECT_NEAR(picture.m_dRotation, expected, 1e-9);
    EXPECT_EQ(picture.m_nPixelWidth, turnedWidth);
    // A box further round turns its picture by the new angle from upright.
    box.m_nPageX = 250;
    box.RecalcPosition(&ring);
    double further = (20 / 2.0 + 4 + box.m_position.left) / 100.0 + 0.25 + 1.57079632679489;
    // The rotation is kept within one turn, so the expected angle is brought into the same range
    // before the comparison.
    while (further > 6.28318530717958)
        further -= 6.28318530717958;
    EXPECT_NEAR(picture.m_dRotation, further, 1e-9);
    // ... as large as the upright picture turned once by that angle.
    CDrawMediaObj reference;
    ASSERT_TRUE(reference.SetMediaFile(path, CDrawMediaObj::kPicture, QStringLiteral("face")));
    reference.m_nPictureWidth = 40;
    reference.m_nPictureHeight = 20;
    // Turning an already turned picture would enlarge it again. Equal sizes with one turned once
    // from upright show that the box started afresh.
    reference.Rotate(further);
    EXPECT_EQ(picture.m_nPixelWidth, reference.m_nPixelWidth);
    EXPECT_EQ(picture.m_nPixelHeight, reference.m_nPixelHeight);
    EXPECT_EQ(picture.m_nPictureWidth, reference.m_nPictureWidth);
}

// In ring text mode 1 the rows run outwards along the radius. The test counts dark pixels inside
// and outside the sector.
TEST(BoxDrawTest, RadialRowsDrawAlongTheRadius)
{
    DrawnBox drawn;
    drawn.options.m_bCircular = 1;
    drawn.options.m_dSectorSpan = 6.28318530717958;
    drawn.box->m_nBoxFlags = (drawn.box->m_nBoxFlags & ~CBox::kRingTextMask) | 1;
    auto part = std::make_unique<CBoxPart>(drawn.box.get());
    part->m_nFlags = CBoxPart::kPersonName;
    part->m_strText = QStringLiteral("Thomas Hartwell");
    part->m_nLineHeight = 14;
    drawn.box->m_parts.push_back(std::move(part));
    // Radius 60 to 190 from angle 0.5 to 1.5: room for rows of text.
    drawn.box->m_position = PageRect{30, 60, 90, 190};
    const QImage image = drawn.Draw(1.0);
    int ink = 0, inkOutside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Frame and fill have full red and the paper is white, so a pixel dark in all three
            // channels can only come from the text.
            if (qRed(pixel) >= 100 || qGreen(pixel) >= 100 || qBlue(pixel) >= 100)
                continue; // not the black of the text (the frame is red)
            const double dx = x - 250, dy = 200 - y;
            const double radius = std::hypot(dx, dy), angle = std::atan2(dy, dx);
            // The condition picks which of the two counters goes up. Two pixels of radius and 0.02
            // radians are allowed for soft edges.
            ++(radius > 58 && radius < 192 && angle > 0.48 && angle < 1.52 ? ink : inkOutside);
        }
    }
    EXPECT_GT(ink, 30) << "the name lies along the radius inside the sector";
    EXPECT_EQ(inkOutside, 0);
}

} // namespace

namespace {

// Follows three special boxes through Draw: a level label that builds its own part, a junction
// that shrinks to a point, and a hidden box that is passed over.
TEST(BoxDrawTest, LayoutPassBuildsLabelBoxesAndJunctionsBecomePoints)
{
    CChartOptionsDoc options;
    options.Value(11) = 0;
    options.Value(4) = 2;
    CBox level(nullptr, nullptr, 0, &options, nullptr);
    level.m_nFlags = CBox::kLevelBox;
    level.m_nLevel = 2;
    CMyDC dc;
    // The second argument asks for the layout pass, which may create parts and sizes but must not
    // paint.
    level.Draw(dc, 1, 0);
    ASSERT_EQ(level.m_parts.size(), 1u);
    // Levels count from 0 and the label from 1, so level 2 reads 3.
    EXPECT_TRUE(level.m_parts[0]->m_strText.endsWith(QStringLiteral(" 3")));
    // Clearing this mark is what stops a later layout pass from building the label a second time.
    EXPECT_EQ(level.m_bSizedInChart, 0);
    EXPECT_GT(level.m_nWidth, 0);
    EXPECT_GT(level.m_nHeight, 0);
    EXPECT_FALSE(level.m_nFlags & CDrawObj::kDrawn) << "a layout pass draws nothing";
    // A second layout pass finds nothing to do.
    level.m_parts.clear();
    level.Draw(dc, 1, 0);
    EXPECT_TRUE(level.m_parts.empty());

    CBox junction(nullptr, nullptr, 0, &options, nullptr);
    junction.m_nFlags = CBox::kJunction;
    junction.m_position = PageRect{100, 200, 300, 260};
    junction.m_bSizedInChart = 1;
    // The shadow pass comes before the real drawing, so it must not yet shrink the junction.
    junction.Draw(dc, 0, 1);
    EXPECT_EQ(junction.m_position, (PageRect{100, 200, 300, 260})) << "the shadow pass leaves it";
    for (int layoutPass : {1, 0}) {
        SCOPED_TRACE(layoutPass);
        // Draw changes the position and the mark, so both are set again for each round.
        junction.m_position = PageRect{100, 200, 300, 260};
        junction.m_bSizedInChart = 1;
        junction.Draw(dc, layoutPass, 0);
        // The rectangle collapses to the middle of its top edge: x (100 + 300) / 2 = 200 and y
        // 200. Links then meet in one point.
        EXPECT_EQ(junction.m_position, (PageRect{200, 200, 200, 200}));
        EXPECT_EQ(junction.m_nHeight, 0);
        EXPECT_EQ(junction.m_bSizedInChart, 0);
        EXPECT_TRUE(junction.m_parts.empty());
    }

    CBox hidden(nullptr, nullptr, 0, &options, nullptr);
    hidden.m_nFlags = int(CBox::kLevelBox) | int(CDrawObj::kHidden);
    hidden.Draw(dc, 1, 0);
    EXPECT_TRUE(hidden.m_parts.empty());
    // Still 1, as it was after construction: a hidden box is not even marked as laid out, so it
    // can be once it is shown.
    EXPECT_EQ(hidden.m_bSizedInChart, 1);
}

} // namespace

namespace {

// InnerRect is the room left for the contents. Margin A applies to one side, which turns with the
// orientation, and margin B to the other three.
TEST(BoxDrawTest, InnerRectangleByOrientation)
{
    struct Case {
        int orientation;
        PageRect inner;
    };
    // Margins 10 and 20 on a box from (100, 200) to (300, 300).
    const Case table[] = {
        {0, {120, 210, 280, 280}}, {1, {120, 220, 290, 280}}, {3, {110, 220, 280, 280}}, {2, {120, 220, 280, 290}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.orientation);
        CChartOptionsDoc options;
        // The narrow margin of 10 is at the top in orientation 0, on the right in 1, at the bottom
        // in 2 and on the left in 3. The other sides have 20.
        options.m_nOrientationCopy = c.orientation;
        options.StyleSets()[0].m_nMarginA = 100;
        options.StyleSets()[0].m_nMarginB = 200;
        CBox box(nullptr, nullptr, 0, &options, nullptr);
        box.m_position = PageRect{100, 200, 300, 300};
        EXPECT_EQ(box.InnerRect(), c.inner);
        // A box cut narrower than its contents remembers the full width. Here that is 260 against
        // 200, so the inner rectangle must come out 60 wider.
        box.m_nOverflowSide = -1;
        box.m_nSavedWidth = 260;
        const PageRect moved = box.InnerRect();
        EXPECT_EQ(moved.Width(), c.inner.Width() + 60) << "as wide as the box needs";
    }
}

// Where the text ink of a drawn box lies: its leftmost and rightmost column.
std::pair<int, int> InkColumns(const QImage& image)
{
    // These starting values stay when the image holds no ink, giving first greater than last, so
    // the checks on the columns fail and do not pass by chance.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Red and yellow have a full red channel and are skipped, so neither the frame nor the
            // fill counts as text.
            if (qRed(pixel) < 160 && qGreen(pixel) < 160 && qBlue(pixel) < 160) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// An engine that keeps each text drawn through it with the weight and slant
// of its font, as they reach the page: "Ann Brown/bold".
struct TextEngine : NullPaintEngine {
    // Called by the painter for each run of text. Bold is tested first, so a font that is both
    // bold and italic is noted as bold.
    void drawTextItem(const QPointF&, const QTextItem& item) override
    {
        const QFont font = item.font();
        texts << item.text() + QLatin1String(font.bold() ? "/bold" : font.italic() ? "/italic" : "/plain");
    }
    QStringList texts;
};

// Each part draws its label and its text in different fonts. The test makes sure that a font set
// for one does not stay in force for the next.
TEST(BoxDrawTest, EachTextIsDrawnInItsPartsFont)
{
    DrawnBox drawn;
    CChartStyleSet& style = drawn.options.StyleSets()[0];
    // The name font is bold and the label font italic, while the text font stays plain, so the
    // recorded word after the slash tells the three apart.
    style.m_fonts[0].lfWeight = 700; // the name
    style.m_fonts[3].lfItalic = true; // the labels
    struct PartText {
        int kind;
        const char* label;
        const char* text;
    };
    // Two parts in a row with one font, and labels between texts of another.
    for (const PartText& p : {PartText{CBoxPart::kPersonName, "", "Ann Brown"}, PartText{CBoxPart::kText, "", "Leeds"},
             PartText{CBoxPart::kText, "b. ", "1850"}, PartText{CBoxPart::kText, "d. ", "1900"},
             PartText{CBoxPart::kPersonName, "", "Tom Brown"}}) {
        auto part = std::make_unique<CBoxPart>(drawn.box.get());
        // Each part starts a row of its own, so the texts are recorded in the order of the parts.
        part->m_nFlags = p.kind | CBoxPart::kNewRow;
        part->m_strLabel = QString::fromLatin1(p.label);
        part->m_strText = QString::fromLatin1(p.text);
        drawn.box->m_parts.push_back(std::move(part));
    }
    drawn.box->m_sections.push_back(std::make_unique<CBoxSection>(drawn.box.get()));
    drawn.box->m_sections[0]->m_nKind = CBoxSection::kPerson;
    CMyDC measure;
    drawn.box->Layout(measure, 0, 0, 0);
    // Set by hand after Layout, so the box's place on the page does not depend on the size the
    // fonts give it.
    drawn.box->m_position = PageRect{20, 30, 220, 110};
    RecordingPaintDevice<TextEngine> page(500);
    {
        QPainter painter(&page);
        CMyDC dc;
        dc.Prepare(&painter);
        drawn.box->Draw(dc, 0, 0);
    }
    // The label "b. " is italic and the 1850 after it plain again. Parts with an empty label
    // record nothing for it. The painter's scope has ended by now, so the drawing is complete.
    EXPECT_EQ(page.Recorded().texts.join(u' ').toStdString(),
        "Ann Brown/bold Leeds/plain b. /italic 1850/plain d. /italic 1900/plain Tom Brown/bold");
}

// First draws the same short text under the three alignments and compares where its ink lies, then
// checks the colour of an uncertain text.
TEST(BoxDrawTest, RowsAlignAndUncertainTextIsGrey)
{
    int leftInk[3] = {}, rightInk[3] = {};
    for (int align = 0; align < 3; ++align) {
        DrawnBox drawn;
        drawn.options.Value(59) = align;
        auto part = std::make_unique<CBoxPart>(drawn.box.get());
        part->m_nFlags = CBoxPart::kText;
        part->m_strText = QStringLiteral("Ann");
        drawn.box->m_parts.push_back(std::move(part));
        drawn.box->m_sections.push_back(std::make_unique<CBoxSection>(drawn.box.get()));
        drawn.box->m_sections[0]->m_nKind = CBoxSection::kPerson;
        CMyDC measure;
        drawn.box->Layout(measure, 0, 0, 0);
        drawn.box->m_position = PageRect{20, 30, 220, 110};
        const auto [first, last] = InkColumns(drawn.Draw(1.0));
        leftInk[align] = first;
        rightInk[align] = last;
    }
    // The text starts at 30, the box's left edge 20 plus the margin of 10. Centred it lies around
    // 120, and on the right it ends near 220 - 10 = 210.
    EXPECT_LT(leftInk[0], 40) << "at the left margin";
    EXPECT_NEAR((leftInk[1] + rightInk[1]) / 2, 120, 4) << "centred";
    EXPECT_GT(rightInk[2], 200) << "at the right margin";

    // Uncertain: black text on a white fill is drawn grey.
    DrawnBox drawn;
    // A white fill makes the dimmed colour easy to foresee: halfway between black and white is 127
    // in each channel.
    drawn.options.StyleSets()[0].m_crFill = 0xFFFFFF;
    drawn.options.Value(70) = 1;
    drawn.options.CalcPageMetrics();
    auto part = std::make_unique<CBoxPart>(drawn.box.get());
    part->m_nFlags = CBoxPart::kText;
    part->m_strText = QStringLiteral("Ann Brown");
    part->m_surety[0] = 1;
    drawn.box->m_parts.push_back(std::move(part));
    CMyDC measure;
    drawn.box->Layout(measure, 0, 0, 0);
    drawn.box->m_position = PageRect{20, 30, 220, 110};
    const QImage image = drawn.Draw(1.0);
    int black = 0, grey = 0;
    // The scan starts two pixels inside the box on each side to leave out the frame.
    for (int y = 32; y < 108; ++y) {
        for (int x = 22; x < 218; ++x) {
            const QRgb pixel = image.pixel(x, y);
            black += qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60 ? 1 : 0;
            // Counts exact matches only. The soft edges of letters mix with the fill and have
            // other values, so a handful of full pixels is enough.
            grey += pixel == qRgb(127, 127, 127) ? 1 : 0;
        }
    }
    EXPECT_EQ(black, 0);
    EXPECT_GT(grey, 5);
}

} // namespace

namespace {

// Runs the ring text modes other than 1 with and without flipping, and checks that the text ink
// stays within the sector.
TEST(BoxDrawTest, RingTextModesDrawInsideTheSector)
{
    for (int mode : {0, 2, 3}) {
        for (int flip : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " flip rule " << flip);
            DrawnBox drawn;
            drawn.options.m_bCircular = 1;
            drawn.options.m_dSectorSpan = 6.28318530717958;
            // Rule 2 flips texts above the centre, and this box lies at the top of the ring, so it
            // takes effect here.
            drawn.options.Value(23) = flip ? 2 : 0;
            drawn.options.Value(89) = 1500;
            drawn.geometry.m_levelPositions = {100.0};
            CBox& box = *drawn.box;
            box.m_nBoxFlags = (box.m_nBoxFlags & ~CBox::kRingTextMask) | mode;
            box.m_sections.push_back(std::make_unique<CBoxSection>(&box));
            box.m_sections[0]->m_nKind = CBoxSection::kPerson;
            for (const char* text : {"Thomas Hartwell", "b. 1851"}) {
                auto part = std::make_unique<CBoxPart>(&box);
                part->m_nFlags = int(CBoxPart::kText) | int(CBoxSection::kPerson) | int(CBoxPart::kNewRow);
                part->m_strText = QString::fromLatin1(text);
                box.m_parts.push_back(std::move(part));
            }
            CMyDC measure;
            box.Layout(measure, 0, 0, 0);
            // Around the top of the ring, from radius 100 outward.
            const double half = std::min(1.2, double(box.m_nWidth) / 200.0);
            box.m_position = PageRect{int((1.5708 - half) * 100), 100, int((1.5708 + half) * 100),
                100 + std::max(box.m_nHeight, 50)};
            const QImage image = drawn.Draw(1.0);
            int inside = 0, outside = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    if (qRed(pixel) >= 100 || qGreen(pixel) >= 100 || qBlue(pixel) >= 100)
                        continue;
                    const double radius = std::hypot(x - 250.0, 200.0 - y);
                    const double angle = std::atan2(200.0 - y, x - 250.0);
                    // Allows five units inside the inner radius, six beyond the outer one and 0.1
                    // radians on either side for the edges of the letters.
                    const bool in = radius > 95 && radius < box.m_position.bottom + 6 && angle > 1.5708 - half - 0.1
                        && angle < 1.5708 + half + 0.1;
                    ++(in ? inside : outside);
                }
            }
            EXPECT_GT(inside, 40);
            EXPECT_EQ(outside, 0);
        }
    }
}

} // namespace

namespace {

// Draws the box once with the label alone and once with the note as well. The ink of the first is
// the measure for the second, so the label cannot be mistaken for the note.
TEST(BoxDrawTest, RichNoteIsDrawnBesideItsLabel)
{
    int ink[2] = {};
    for (int withNote = 0; withNote < 2; ++withNote) {
        DrawnBox drawn;
        drawn.box->m_sections.push_back(std::make_unique<CBoxSection>(drawn.box.get()));
        drawn.box->m_sections[0]->m_nKind = CBoxSection::kPerson;
        auto part = std::make_unique<CBoxPart>(drawn.box.get());
        part->m_nFlags = int(CBoxPart::kRichNote) | int(CBoxSection::kPerson);
        part->m_strLabel = QStringLiteral("Note: ");
        // The bold code puts a change of font into the note, so more than one run of text has to
        // be drawn.
        part->m_strText = withNote ? QStringLiteral("A {\\b bold} remark") : QString();
        drawn.box->m_parts.push_back(std::move(part));
        CMyDC measure;
        drawn.box->Layout(measure, 0, 0, 0);
        drawn.box->m_position = PageRect{20, 30, 220, 110};
        const QImage image = drawn.Draw(1.0);
        for (int y = 32; y < 108; ++y) {
            for (int x = 22; x < 218; ++x) {
                const QRgb pixel = image.pixel(x, y);
                ink[withNote] += qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(ink[0], 10) << "the label";
    // The margin of 30 is well above stray pixels: the note itself must add ink.
    EXPECT_GT(ink[1], ink[0] + 30) << "the label and the note";
}

} // namespace

namespace {

// Along a ring or a radius a rich note shows its words without its codes; a
// wrapped part its lines; a plain part its text.
TEST(BoxDrawTest, RingLinesOfRichAndPlainParts)
{
    CChartOptionsDoc options;
    CBox box(nullptr, nullptr, 0, &options, nullptr);
    CBoxPart part(&box);
    part.m_nFlags = CBoxPart::kRichNote;
    part.m_strText = QStringLiteral("{\\rtf1 A {\\b bold}\\par remark}");
    // The codes and braces are gone, and the paragraph break has become a space, so the words do
    // not run together.
    EXPECT_EQ(CBox::RingLines(part), QStringList{QStringLiteral("A bold remark")});
    part.m_nFlags = CBoxPart::kText;
    // Braces in a plain part are ordinary characters and must survive; only a rich note is read
    // for codes.
    part.m_strText = QStringLiteral("1 JAN 1850, {Ashby}");
    EXPECT_EQ(CBox::RingLines(part), QStringList{QStringLiteral("1 JAN 1850, {Ashby}")});
    // Once a part is wrapped its lines count. The text set above is still in m_strText and must
    // not appear.
    part.m_nFlags = int(CBoxPart::kText) | int(CBoxPart::kBroken);
    part.m_lines = {QStringLiteral("first"), QStringLiteral("second")};
    EXPECT_EQ(CBox::RingLines(part), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// A box whose rows run along the radius draws its pictures and icons at
// their places inside its sector, as the other ring modes do: every
// pixel of the picture within the sector's radii and angles (a ring's
// arc is not a page's x).
TEST(BoxDrawTest, RadialRowsDrawTheirPictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("face.png"));
    QImage face(40, 20, QImage::Format_RGB32);
    face.fill(Qt::darkGreen);
    ASSERT_TRUE(face.save(path));
    for (const int kind : {int(CBoxPart::kPicture), int(CBoxPart::kIcon)}) {
        SCOPED_TRACE(kind);
        DrawnBox drawn;
        drawn.options.m_bCircular = 1;
        drawn.options.m_dSectorSpan = 6.28318530717958;
        drawn.box->m_nBoxFlags = (drawn.box->m_nBoxFlags & ~CBox::kRingTextMask) | 1;
        // Angles 0.5 to 1.5 from the start ray.
        drawn.box->m_position = PageRect{30, 60, 90, 190};
        auto part = std::make_unique<CBoxPart>(drawn.box.get());
        part->m_nFlags = kind;
        part->m_nWidth = 20;
        part->m_nHeight = 10;
        part->m_nY = 40;
        part->m_pPicture = std::make_shared<CDrawMediaObj>();
        ASSERT_TRUE(part->m_pPicture->SetMediaFile(path, CDrawMediaObj::kPicture, QStringLiteral("face")));
        // Shown at 20 by 10, half the size of the file's 40 by 20, so about 200 pixels are to be
        // expected.
        part->m_pPicture->m_nPictureWidth = 20;
        part->m_pPicture->m_nPictureHeight = 10;
        drawn.box->m_parts.push_back(std::move(part));
        const QImage image = drawn.Draw(1.0);
        int green = 0;
        int astray = 0;
        // Starts empty and grows to the rectangle around the green pixels, both for the message
        // and for the corner check at the end.
        QRect area;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == QColor(Qt::darkGreen).rgb()) {
                    ++green;
                    area |= QRect(x, y, 1, 1);
                    // Measured at the middle of the pixel, hence the half added to both
                    // coordinates.
                    const double dx = x + 0.5 - 250, dy = 200 - (y + 0.5);
                    const double radius = std::hypot(dx, dy), angle = std::atan2(dy, dx);
                    // One pixel of tolerance on each side. Along the arc a pixel is 1 / radius
                    // radians, so the angle allowed shrinks further out.
                    if (radius < 59 || radius > 191 || angle < 0.5 - 1.0 / radius || angle > 1.5 + 1.0 / radius)
                        ++astray;
                }
            }
        }
        EXPECT_GT(green, 50);
        EXPECT_EQ(astray, 0) << "the picture at " << area.x() << "," << area.y() << " " << area.width() << "x"
                             << area.height();
        // Beyond the inner edge of the sector (radius 60), not at the centre.
        const QPoint corner = area.topLeft() - QPoint(250, 200);
        // A picture placed with flat page coordinates would land near the ring's centre. The
        // distance of its corner from the centre rules that out.
        EXPECT_GT(std::hypot(corner.x(), corner.y()), 55.0) << area.x() << "," << area.y();
    }
}

} // namespace
