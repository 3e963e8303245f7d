/*
 * Checks the arithmetic that gives a new child window its place and size, on plain values and with
 * no window made. The placement tests start from one common input, change a few preferences or
 * rectangles and compare the result with exact numbers. Remembered rectangles feed back into that
 * arithmetic, so the last two tests cover how such a rectangle is chosen when a window is
 * maximised and how the list of them is stored and read back.
 */
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "shell/ChildPlacement.h"

namespace {

constexpr int kIndividuals = 129;
constexpr int kPlaces = 146;
constexpr int kChart = 130;
constexpr int kReport = 131;
constexpr int kSecondReport = 144;

// The starting input has no active child, untouched preferences and 24 empty remembered
// rectangles. The frame adds 8 to a width (4 + 4) and 28 to a height (24 + 4), which explains the
// sums expected below.
PlacementInput PlacementOfChild(int templateId)
{
    PlacementInput input;
    input.templateId = templateId;
    input.area = QRect(0, 0, 1200, 800);
    input.frame = QMargins(4, 24, 4, 4);
    input.rememberedRects = QList<QRect>(24);
    return input;
}

} // namespace

TEST(ChildPlacement, MaximisesByThePreferencesOfEachKind)
{
    struct Case
    {
        int templateId;
        bool maxAll, maxInds, maxCharts, maxReports;
        bool maximised;
    };
    // Rows that expect false switch on preferences of other kinds, so a mix-up between kinds would
    // show. Template 144 stays unmaximised even with the chart and report preferences on, and the
    // places window follows only the preference for all views.
    const Case cases[] = {
        {kIndividuals, false, false, true, true, false}, {kIndividuals, false, true, false, false, true},
        {kChart, false, false, true, false, true}, {157, false, false, true, false, true},
        {kChart, false, false, false, true, false}, {kReport, false, false, false, true, true},
        {145, false, false, false, true, true}, {kSecondReport, false, false, true, true, false},
        {kPlaces, false, true, true, true, false}, {kPlaces, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        PlacementInput input = PlacementOfChild(c.templateId);
        input.prefs.maxAllViews = c.maxAll;
        input.prefs.maxInds = c.maxInds;
        input.prefs.maxCharts = c.maxCharts;
        input.prefs.maxReports = c.maxReports;
        const Placement placement = PlaceChildFrame(input);
        EXPECT_EQ(placement.maximised, c.maximised);
        if (c.maximised) {
            EXPECT_EQ(placement.geometry, QRect(-4, -24, 1208, 828)); // the frame lies outside the area
        }
    }
}

TEST(ChildPlacement, PutsTheDatabaseWindowSmallInTheLowerLeftCorner)
{
    // Template 134 is exempt from maximising: the preference for all views is on and must have no
    // effect here.
    PlacementInput input = PlacementOfChild(134);
    input.prefs.maxAllViews = true;
    const Placement placement = PlaceChildFrame(input);
    EXPECT_FALSE(placement.maximised);
    EXPECT_EQ(placement.geometry, QRect(-4, 803 - 50, 100, 60));
}

TEST(ChildPlacement, CascadesFromTheActiveChildWithTheDefaultSize)
{
    PlacementInput input = PlacementOfChild(kPlaces);
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(0, 0, 626 + 8, 363 + 28));
    // The new window goes 18 right of and 18 below the active child: 10 + 18 = 28 and 30 + 18 =
    // 48.
    input.activeChild = QPoint(10, 30);
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(28, 48, 634, 391));
    // The same step gives -22 and -12 here, and both are raised to 0.
    input.activeChild = QPoint(-40, -30); // partly above the area: clamped
    EXPECT_EQ(PlaceChildFrame(input).geometry.topLeft(), QPoint(0, 0));

    // The individuals window has its own default height; fixed sizes apply in
    // every mode but the first.
    input = PlacementOfChild(kIndividuals);
    EXPECT_EQ(PlaceChildFrame(input).geometry.size(), QSize(634, 463 + 28));
    // Fixed sizes are those of the inside of the window, so the frame is added: 700 + 8 and 400 +
    // 28.
    input.prefs.sizePosition = 1;
    input.prefs.fixedWidth = 700;
    input.prefs.fixedHeight = 400;
    EXPECT_EQ(PlaceChildFrame(input).geometry.size(), QSize(708, 428));
}

TEST(ChildPlacement, KeepsWindowsInsideTheArea)
{
    PlacementInput input = PlacementOfChild(kPlaces);
    // Only the left edge is reset. The top stays at 100 + 18 = 118, because 118 + 391 still fits
    // into 800.
    input.activeChild = QPoint(900, 100);
    // 918 + 634 runs past 1200: back to the left edge.
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(0, 118, 634, 391));
    input.area = QRect(0, 0, 300, 200);
    input.activeChild.reset();
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(0, 0, 300, 200)); // cut to the edges
    input.area = QRect(0, 0, 1200, 800);
    // With the frame added the size would be 18 by 8, so both minimums take effect.
    input.prefs.sizePosition = 1;
    input.prefs.fixedWidth = 10;
    input.prefs.fixedHeight = -20;
    EXPECT_EQ(PlaceChildFrame(input).geometry.size(), QSize(50, 30)); // the minimum
}

TEST(ChildPlacement, UsesRememberedRectanglesByMode)
{
    PlacementInput input = PlacementOfChild(kPlaces); // slot 1
    input.rememberedRects[1] = QRect(100, -150, 500, 300); // negative top: was maximised
    input.activeChild = QPoint(10, 10);

    // Mode 2 takes just the size from the remembered rectangle, with no frame added, and cascades
    // the position: 10 + 18 = 28.
    input.prefs.sizePosition = 2;
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(28, 28, 500, 300));
    // Mode 3 takes the position as well and turns the negative top back into 150.
    input.prefs.sizePosition = 3;
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(100, 150, 500, 300));
    input.prefs.sizePosition = 0;
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(28, 28, 634, 391));

    // Too small to be a real rectangle: the fixed size applies.
    input.prefs.sizePosition = 2;
    input.prefs.fixedWidth = 600;
    input.prefs.fixedHeight = 300;
    input.rememberedRects[1] = QRect(100, 100, 40, 300);
    EXPECT_EQ(PlaceChildFrame(input).geometry.size(), QSize(608, 328));
    // Mode 3 ignores a rectangle far off the left edge but keeps one just off it.
    input.prefs.sizePosition = 3;
    // At -5 the rectangle is dropped altogether, leaving the cascaded position and the fixed size.
    // At -4, the width of the frame's left edge, it is kept and moved to 0.
    input.rememberedRects[1] = QRect(-5, 100, 400, 300);
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(28, 28, 608, 328));
    input.rememberedRects[1] = QRect(-4, 100, 400, 300);
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(0, 100, 400, 300));
    // Templates without a slot are never remembered.
    input = PlacementOfChild(kSecondReport);
    input.prefs.maxReports = false;
    input.prefs.sizePosition = 3;
    // A filled slot must not leak into a template that has none: the result is the plain default
    // placement.
    input.rememberedRects[20] = QRect(300, 300, 400, 300);
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(0, 0, 634, 391));
}

TEST(ChildPlacement, FollowsAnOverrideForOneWindow)
{
    PlacementInput input = PlacementOfChild(kIndividuals);
    input.prefs.maxInds = true;
    input.override.flags = PlacementOverride::kMaximised | PlacementOverride::kPosition | PlacementOverride::kSize;
    // The flag makes this false count, so it beats the preference. Once only the position flag is
    // left, the same false is ignored and the preference maximises again.
    input.override.maximised = false;
    input.override.rect = QRect(40, 50, 300, 200);
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(40, 50, 300, 200));
    EXPECT_FALSE(PlaceChildFrame(input).maximised);
    input.override.flags = PlacementOverride::kPosition;
    EXPECT_TRUE(PlaceChildFrame(input).maximised);
    // Only the position is overridden now, so the size returns to the default of the individuals
    // window, 634 by 491.
    input.prefs.maxInds = false;
    EXPECT_EQ(PlaceChildFrame(input).geometry, QRect(40, 50, 634, 491));
}

TEST(ChildPlacement, WindowRectanglesRoundTripThroughTheProfile)
{
    QList<QRect> rects(24);
    rects[0] = QRect(10, 20, 300, 200);
    // Negative coordinates must survive storage, since a negative top carries the maximised state.
    rects[9] = QRect(-3, -40, 500, 363);
    rects[23] = QRect(1, 2, 3, 4);
    SaveWindowRects(rects);
    Profile::Flush();
    EXPECT_EQ(LoadWindowRects(), rects);
    EXPECT_EQ(Profile::GetProfileBinary(QStringLiteral("Display"), QStringLiteral("WndRects")).size(), 24 * 16);
    // Missing or short data reads as empty rectangles.
    const QList<QRect> partial = DecodeWindowRects(EncodeWindowRects(rects).left(20));
    EXPECT_EQ(partial[0], rects[0]);
    EXPECT_EQ(partial[9], QRect());
    EXPECT_EQ(DecodeWindowRects(QByteArray()).size(), 24);
}

TEST(ChildPlacement, AMaximisedWindowKeepsItsRectangleWithANegativeTop)
{
    EXPECT_EQ(RememberedRect(QRect(5, 6, 300, 200), QRect(1, 2, 3, 4), false), QRect(5, 6, 300, 200));
    // When maximised, the current geometry is ignored and the previous rectangle is kept with its
    // top made negative. A top that is already negative stays so, and repeated calls do not flip
    // it back.
    EXPECT_EQ(RememberedRect(QRect(0, 0, 900, 700), QRect(40, 50, 300, 200), true), QRect(40, -50, 300, 200));
    EXPECT_EQ(RememberedRect(QRect(0, 0, 900, 700), QRect(40, -50, 300, 200), true), QRect(40, -50, 300, 200));
}
