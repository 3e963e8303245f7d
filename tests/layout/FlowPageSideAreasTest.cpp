// The room a flowing page gives text beside the side areas of floating
// pictures: narrowed beside them, ending where their width changes, passed
// over where it is too narrow, and never grown past a side area's edge.
#include "layout/FlowPage.h"

#include <gtest/gtest.h>

namespace {

// Paper 850 x 1100, margins 100: content 100..750 by 100..1000.
CFlowPage MakeFlowPage()
{
    CFlowPage page;
    page.BeginPage(1);
    return page;
}

TEST(FlowPageSideAreas, TheRoomBesideASideAreaIsNarrowedAndEndsAtItsBottom)
{
    struct Case {
        const char* name;
        PageRect band;
        int side;
        int flow;
        PageRect expected;
    };
    // Bands and areas use paper coordinates, while flow counts from the content's top at 100: flow
    // 60 gives top 160, and flow 160 gives 260, the picture's bottom. The last band ends at 100,
    // where the text begins, so the width stays whole, yet the room still ends at 260.
    const Case cases[] = {
        {"left picture", {100, 100, 320, 260}, CFlowPage::kSideLeft, 0, {320, 100, 750, 260}},
        {"right picture", {530, 100, 750, 260}, CFlowPage::kSideRight, 0, {100, 100, 530, 260}},
        {"flow half way down beside it", {100, 100, 320, 260}, CFlowPage::kSideLeft, 60, {320, 160, 750, 260}},
        {"flow below it: full width", {100, 100, 320, 260}, CFlowPage::kSideLeft, 160, {100, 260, 750, 1000}},
        {"above a picture further down", {100, 400, 320, 560}, CFlowPage::kSideLeft, 0, {100, 100, 750, 400}},
        {"in the margin, clear of the text", {0, 100, 100, 260}, CFlowPage::kSideLeft, 0, {100, 100, 750, 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFlowPage page = MakeFlowPage();
        ASSERT_TRUE(page.ReserveSideArea(c.band, c.side));
        // Set after the reservation, so that PlaceBox starts from the case's own value.
        page.flow = c.flow;
        PageRect area;
        EXPECT_EQ(page.PlaceBox(area, -1), 1);
        EXPECT_EQ(area.left, c.expected.left);
        EXPECT_EQ(area.top, c.expected.top);
        EXPECT_EQ(area.right, c.expected.right);
        EXPECT_EQ(area.bottom, c.expected.bottom);
        EXPECT_EQ(page.flow, area.top - page.content.top) << "the flow at the area's top";
    }
}

TEST(FlowPageSideAreas, PicturesOnBothSidesLeaveTheMiddleAndATooNarrowBandIsPassedOver)
{
    CFlowPage page = MakeFlowPage();
    ASSERT_TRUE(page.ReserveSideArea({100, 100, 300, 300}, CFlowPage::kSideLeft));
    ASSERT_TRUE(page.ReserveSideArea({550, 100, 750, 200}, CFlowPage::kSideRight));
    PageRect area;
    ASSERT_EQ(page.PlaceBox(area, -1), 1);
    // The room ends at 200, the bottom of the shorter picture, because the width changes there.
    // From flow 100 on only the left picture narrows it.
    EXPECT_EQ(area, (PageRect{300, 100, 550, 200}));
    page.flow = 100;
    ASSERT_EQ(page.PlaceBox(area, -1), 1);
    EXPECT_EQ(area, (PageRect{300, 200, 750, 300}));

    // A band narrower than the least width: the text goes below it.
    CFlowPage narrow = MakeFlowPage();
    ASSERT_TRUE(narrow.ReserveSideArea({100, 100, 400, 250}, CFlowPage::kSideLeft));
    ASSERT_TRUE(narrow.ReserveSideArea({500, 100, 750, 250}, CFlowPage::kSideRight));
    // The gap from 400 to 500 is 100 wide, too narrow for the least width used with -1, while the
    // 250 above was enough. PlaceBox moves the flow itself, to 250 - 100 = 150.
    ASSERT_EQ(narrow.PlaceBox(area, -1), 1);
    EXPECT_EQ(area, (PageRect{100, 250, 750, 1000}));
    EXPECT_EQ(narrow.flow, 150);
    // A least width of 100 takes the gap.
    narrow.flow = 0;
    // A gap exactly as wide as the least width is accepted.
    ASSERT_EQ(narrow.PlaceBox(area, 100), 1);
    EXPECT_EQ(area, (PageRect{400, 100, 500, 250}));
}

TEST(FlowPageSideAreas, AreasGrowOnlyUpToASideAreasEdgeAndBandsMayNotOverlap)
{
    CFlowPage page = MakeFlowPage();
    ASSERT_TRUE(page.ReserveSideArea({100, 300, 300, 500}, CFlowPage::kSideLeft));
    PageRect area{100, 100, 750, 300};
    // 300 + 50 would reach into the picture that starts at 300, so the growth is refused and the
    // area's bottom stays as it was.
    EXPECT_FALSE(page.FitsOnPage(area, 50)) << "past the top of the picture";
    EXPECT_EQ(area.bottom, 300);
    PageRect above{100, 100, 750, 200};
    EXPECT_TRUE(page.FitsOnPage(above, 100)) << "up to it";
    EXPECT_EQ(above.bottom, 300);
    PageRect below{100, 500, 750, 600};
    EXPECT_TRUE(page.FitsOnPage(below, 100));
    EXPECT_EQ(below.bottom, 700);

    EXPECT_FALSE(page.ReserveSideArea({200, 400, 400, 600}, CFlowPage::kSideLeft)) << "overlaps the first";
    EXPECT_FALSE(page.ReserveSideArea({500, 900, 750, 1010}, CFlowPage::kSideRight)) << "below the content";
    EXPECT_TRUE(page.ReserveSideArea({500, 400, 750, 600}, CFlowPage::kSideRight));
    // Bottoms count from the content's top: 500 - 100 and 600 - 100. The two refused bands must
    // leave no trace, since their bottoms of 600 and 1010 would raise these values.
    EXPECT_EQ(page.SideBottom(CFlowPage::kSideLeft), 400);
    EXPECT_EQ(page.SideBottom(CFlowPage::kSideRight), 500);
    page.flow = 120;
    // The return value is the distance moved, 500 - 120 = 380, down to the lower of the two
    // bottoms.
    EXPECT_EQ(page.ClearFloats(), 380);
    EXPECT_EQ(page.flow, 500);
    // A new page has no side areas.
    page.BeginPage(2);
    EXPECT_EQ(page.FloatBottom(), 0);
    ASSERT_EQ(page.PlaceBox(area, -1), 1);
    EXPECT_EQ(area, (PageRect{100, 100, 750, 1000}));
}

} // namespace
