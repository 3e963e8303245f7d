// The generation layout of box charts, the time line and the chart's page
// grid, checked on small hand-made charts.
#include "charts/GenerationLayout.h"

#include "foundation/Calendars.h"
#include "foundation/SortDate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

GenLayoutItem Box(int generation, int s, int w, int h = 50)
{
    GenLayoutItem item;
    item.generation = generation;
    item.s = s;
    item.w = w;
    item.h = h;
    return item;
}

int Day(int year, int month = 1, int day = 1)
{
    return DateToDayNumber(year, month, day);
}

} // namespace

// --- Pages ------------------------------------------------------------------------------

TEST(ChartPagesTest, PrintedPageGivesColumnAndRow)
{
    struct Case {
        int page, across, column, row;
    };
    const Case cases[] = {
        {1, 3, 0, 0}, {3, 3, 2, 0}, {4, 3, 0, 1}, {5, 3, 1, 1}, {6, 3, 2, 1}, {7, 3, 0, 2},
        {2, 1, 0, 1}, {2, 0, 0, 1}, // no grid counts as one page across
    };
    for (const Case& c : cases) {
        const ChartPageCell cell = PrintedPageCell(c.page, c.across);
        EXPECT_EQ(cell.column, c.column) << "page " << c.page << " of " << c.across << " across";
        EXPECT_EQ(cell.row, c.row) << "page " << c.page << " of " << c.across << " across";
    }
}

TEST(ChartPagesTest, PageNumbersRunRowByRowInsideTheirOwnPages)
{
    // Right margin 25, bottom margin 30: each corner that far inside its
    // page's printable cell.
    const std::vector<ChartPageNumber> places = PageNumberPlaces(2, 3, 800, 1050, 25, 30);
    ASSERT_EQ(places.size(), 6u);
    const int expected[][3] = {{1, 775, 1020}, {2, 1575, 1020}, {3, 2375, 1020}, {4, 775, 2070}, {5, 1575, 2070},
        {6, 2375, 2070}};
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].number, expected[i][0]);
        EXPECT_EQ(places[i].right, expected[i][1]) << i;
        EXPECT_EQ(places[i].bottom, expected[i][2]) << i;
    }
    // Margins wider than half a page keep the number on its page.
    const std::vector<ChartPageNumber> wide = PageNumberPlaces(1, 2, 800, 1050, 900, -5);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].right, 400);
    EXPECT_EQ(wide[1].right, 1200);
    EXPECT_EQ(wide[0].bottom, 1050);
}

TEST(ChartPagesTest, ScreenZoomNeverFallsBelowOnePixelPerUnit)
{
    struct Case {
        float zoom;
        int dpi;
        float expected;
    };
    const Case cases[] = {
        {0.005f, 96, 1.0f / 96}, {0.01f, 96, 1.0f / 96}, {0.5f, 96, 0.5f}, {1.0f, 96, 1.0f},
        {0.005f, 300, 0.005f}, {0.001f, 300, 1.0f / 300}, {0.005f, 0, 1.0f / 96},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RaisedScreenZoom(c.zoom, c.dpi), c.expected) << c.zoom << " at " << c.dpi;
}

TEST(ChartPagesTest, RectangleTouchesThePagesItCrosses)
{
    // Letter paper, 800 x 1050 printable, three pages across and two down.
    struct Case {
        int left, top, right, bottom;
        int firstColumn, firstRow, lastColumn, lastRow;
    };
    const Case cases[] = {
        {30, 30, 100, 100, 1, 1, 1, 1},
        {30, 30, 900, 100, 1, 1, 2, 1},
        {900, 1100, 1700, 1200, 2, 2, 3, 2},
        {1700, 30, 2400, 2000, 3, 1, 3, 2},
    };
    for (const Case& c : cases) {
        const ChartPageRange range = PageRangeOfRect(c.left, c.top, c.right, c.bottom, 850, 1100, 800, 1050, 0, 0, 3, 2);
        EXPECT_EQ(range.firstColumn, c.firstColumn) << c.left;
        EXPECT_EQ(range.firstRow, c.firstRow) << c.top;
        EXPECT_EQ(range.lastColumn, c.lastColumn) << c.right;
        EXPECT_EQ(range.lastRow, c.lastRow) << c.bottom;
    }
    // An overlap shortens each step: 825 is then on the second page already.
    const ChartPageRange overlapped = PageRangeOfRect(30, 30, 780, 100, 850, 1100, 800, 1050, 100, 0, 3, 1);
    EXPECT_EQ(overlapped.lastColumn, 2);
}

// --- Generation tables ----------------------------------------------------------------

TEST(GenerationLayoutTest, DepthsOffsetsAndSortOrder)
{
    std::vector<GenLayoutItem> items = {Box(1, 200, 100, 60), Box(0, 0, 100, 40), Box(1, 0, 100, 80),
        Box(2, 0, 100, 30), Box(0, 100, 100, 50)};
    items.push_back(Box(2, 0, 500, 900));
    items.back().kind = GenLayoutItem::kBackground; // never counts
    GenLayoutItem hidden = Box(2, 0, 100, 500);
    hidden.deleted = true;
    items.push_back(hidden);
    CGenerationLayout layout(items);
    layout.m_nGenerationCount = 3;
    layout.m_nGenerationGap = 20;
    layout.ResetGenerationDepths();
    EXPECT_EQ(layout.m_GenDepths, (QList<int>{50, 80, 30, 0, 0}));
    EXPECT_EQ(layout.m_nFirstGenerationCount, 2);
    layout.SortObjectsByGeneration();
    // By generation, then S; the background is left out.
    EXPECT_EQ(layout.m_GenOrder, (QList<int>{1, 4, 2, 0, 3, 6}));
    EXPECT_EQ(layout.m_GenFirst, (QList<int>{0, 2, 4}));
    layout.ComputeGenerationOffsets();
    EXPECT_EQ(layout.m_GenOffsets, (QList<double>{0, 70, 170, 200}));
    layout.m_bReversed = true;
    layout.ComputeGenerationOffsets();
    EXPECT_EQ(layout.m_GenOffsets, (QList<double>{150, 50, 0, 200}));
    layout.EqualizeGenerationDepths();
    EXPECT_EQ(items[0].h, 80);
    EXPECT_EQ(items[2].h, 80);
    EXPECT_EQ(items[1].h, 50);
    EXPECT_EQ(items[5].h, 900); // the background stays
}

TEST(GenerationLayoutTest, ExtentsByParentPlacement)
{
    struct Case {
        int placement;
        bool simple;
        QList<int> extents;
    };
    // Generation 0: boxes at 0 (w 100) and 100 (w 100); generation 1: one
    // box at 300 (w 120) and one at 50 (w 60); chart width 400, box gap 10.
    const Case cases[] = {
        // Twice the farthest reach from the centre 200, less the gap (the
        // empty generation too).
        {0, false, {390, 430, -10}},
        {1, false, {390, 430, -10}},
        {4, false, {190, 170, -10}}, // the sum of the widths, less the gap
        {4, true, {180, 110, -10}},  // the widest object less the gap, weighted by 2^(N-g-1)
        {2, false, {190, 410, -10}}, // the reach less the start (never above 0) and the gap
        {5, false, {200, 420, 0}},   // any other value: the reach
    };
    for (const Case& c : cases) {
        std::vector<GenLayoutItem> items = {Box(0, 0, 100), Box(0, 100, 100), Box(1, 300, 120), Box(1, 50, 60)};
        CGenerationLayout layout(items);
        layout.m_nGenerationCount = 2;
        layout.m_nParentPlacement = c.placement;
        layout.m_bSimpleLayout = c.simple;
        layout.m_nChartWidth = 400;
        layout.m_nBoxGap = 10;
        layout.ComputeGenerationExtents();
        EXPECT_EQ(layout.m_GenExtents.mid(0, 3), c.extents) << "placement " << c.placement << " simple " << c.simple;
        EXPECT_EQ(layout.m_nWidestExtent, std::max(c.extents[0], c.extents[1])) << c.placement;
    }
}

TEST(GenerationLayoutTest, PushMovesOnlyWhatStandsInTheWay)
{
    std::vector<GenLayoutItem> items = {Box(0, 0, 100), Box(0, 100, 100), Box(0, 400, 100)};
    CGenerationLayout layout(items);
    layout.m_nGenerationCount = 1;
    layout.m_nBoxGap = 10;
    layout.SortObjectsByGeneration();
    layout.m_nParentPlacement = 2;
    layout.ComputeGenerationExtents();
    // From at or after to: nothing moves.
    EXPECT_EQ(layout.PushGeneration(0, 150, 150), 150);
    EXPECT_EQ(layout.PushGeneration(0, 200, 100), 100);
    EXPECT_EQ(layout.PushGeneration(0, 600, 500), 500); // nothing beyond: nothing grows
    EXPECT_EQ(layout.m_GenExtents[0], 490);
    EXPECT_EQ(items[0].s, 0);
    EXPECT_EQ(items[1].s, 100);
    // The second box moves to 150; the third stands beyond 250 and stays.
    EXPECT_EQ(layout.PushGeneration(0, 100, 150), 250);
    EXPECT_EQ(items[0].s, 0);
    EXPECT_EQ(items[1].s, 150);
    EXPECT_EQ(items[2].s, 400);
    // Pushing past the end grows the generation and the chart.
    EXPECT_EQ(layout.PushGeneration(0, 400, 450), 540);
    EXPECT_EQ(items[2].s, 450);
    EXPECT_EQ(layout.m_GenExtents[0], 540);
    EXPECT_EQ(layout.m_nChartWidth, 540);
}

TEST(GenerationLayoutTest, CompactionNeedsRoomAndTwoGenerations)
{
    // One generation: never compacted.
    {
        std::vector<GenLayoutItem> items = {Box(0, 0, 100, 40)};
        CGenerationLayout layout(items);
        layout.m_nGenerationCount = 1;
        layout.m_bCompact = true;
        layout.m_nChartType = 1;
        layout.m_nStoredParentPlacement = 1;
        layout.ResetGenerationDepths();
        layout.SortObjectsByGeneration();
        layout.ComputeGenerationOffsets();
        EXPECT_EQ(layout.m_GenOffsets, (QList<double>{0, 40}));
        EXPECT_FALSE(layout.CompactGeneration(0));
    }
    struct Case {
        int childS;  // the generation 0 box's S
        int parentS; // the generation 1 box's S
        bool moved;
    };
    const Case cases[] = {{0, 100, true}, {0, 300, true}, {0, 50, false}, {0, 0, false}, {120, 100, false},
        {200, 100, true}};
    for (const Case& c : cases) {
        std::vector<GenLayoutItem> items = {Box(0, c.childS, 100, 40), Box(1, c.parentS, 100, 60)};
        CGenerationLayout layout(items);
        layout.m_nGenerationCount = 2;
        layout.m_bCompact = true;
        layout.m_nChartType = 1;
        layout.m_nStoredParentPlacement = 1;
        layout.m_nGenerationGap = 10;
        layout.m_nDirection = 0;
        layout.ResetGenerationDepths();
        layout.SortObjectsByGeneration();
        layout.ComputeGenerationOffsets();
        // Moved: generation 1 slides into generation 0's depth (40).
        const QList<double> expected = c.moved ? QList<double>{0, 10, 70} : QList<double>{0, 50, 110};
        EXPECT_EQ(layout.m_GenOffsets, expected) << "S " << c.parentS;
    }
}

TEST(GenerationLayoutTest, CentringMirroringAndCentringOverParents)
{
    {
        std::vector<GenLayoutItem> items = {Box(0, 0, 100), Box(1, 0, 100), Box(1, 100, 100), Box(1, 200, 100)};
        CGenerationLayout layout(items);
        layout.m_nGenerationCount = 2;
        layout.m_nParentPlacement = 4;
        layout.SortObjectsByGeneration();
        layout.ComputeGenerationExtents();
        layout.CentreGenerations();
        EXPECT_EQ(layout.m_nChartWidth, 300);
        EXPECT_EQ(layout.m_nWidestGeneration, 1);
        EXPECT_EQ(items[0].s, 100);
        EXPECT_EQ(items[1].s, 0);
        EXPECT_EQ(items[3].s, 200);
    }
    {
        std::vector<GenLayoutItem> items = {Box(0, 0, 100), Box(0, 150, 50)};
        CGenerationLayout layout(items);
        layout.m_nGenerationCount = 1;
        layout.m_nParentPlacement = 3;
        layout.m_nBoxGap = 10;
        layout.SortObjectsByGeneration();
        layout.ComputeGenerationExtents();
        layout.MirrorPositions();
        // Width 200 - 0 - 10 = 190: mirrored S = 190 + 10 - W - S.
        EXPECT_EQ(items[0].s, 100);
        EXPECT_EQ(items[1].s, 0);
        EXPECT_EQ(layout.m_nChartWidth, 190);
    }
    {
        // A child in generation 1 under two neighbouring parents in
        // generation 2, and an uncle beside it.
        std::vector<GenLayoutItem> items = {Box(0, 0, 100), Box(1, 0, 100), Box(1, 0, 100), Box(2, 0, 100),
            Box(2, 0, 100)};
        items[1].parentA = 3;
        items[1].parentB = 4;
        CGenerationLayout layout(items);
        layout.m_nGenerationCount = 3;
        layout.m_nParentPlacement = 1;
        layout.m_nChartType = 1;
        layout.SortObjectsByGeneration();
        layout.StackGenerations(0);
        layout.CentreOverParents(1);
        EXPECT_EQ(items[3].s, 0);
        EXPECT_EQ(items[4].s, 100);
        EXPECT_EQ(items[1].s, 50); // centred under the couple
        EXPECT_EQ(items[2].s, 150); // the next box pushed beside it
        EXPECT_EQ(layout.m_nChartWidth, 250);
    }
}

// --- The time line ------------------------------------------------------------------------

TEST(TimelineTest, BornIn1990WithoutEnd)
{
    int start = 0, end = 0;
    const int today = MakeSortDate(2026, 12, 15, 9);
    for (bool living : {false, true}) {
        TimelineDates({{MakeSortDate(1990, 6, 1, 2), 0, living}}, today, start, end);
        int year = 0, month = 0, day = 0, q = 0;
        SplitSortDate(end, year, month, day, q);
        EXPECT_EQ(year, 2060) << living;
        const std::optional<TimelineSpan> span = ComputeTimelineSpan(start, end, 10, 50);
        ASSERT_TRUE(span);
        EXPECT_EQ(span->startYear, 1990);
        EXPECT_EQ(span->endYear, 2070);
        EXPECT_EQ(span->length, 400);
        const std::optional<TimelineBar> bar
            = ComputeTimelineBar(*span, Day(1990, 6, 1), 0, living, Day(2026, 12, 15), 40);
        ASSERT_TRUE(bar);
        // Seventy years of the eighty on the line, also for the living.
        EXPECT_NEAR(bar->length, 350, 1) << living;
        EXPECT_NEAR(bar->g, 20 + 2, 1);
    }
}

TEST(TimelineTest, LabelsAndThickMarks)
{
    struct Case {
        int years, step, labelWidth;
        int labelEvery, thickEvery;
    };
    const Case cases[] = {
        {10, 50, 40, 20, 20},    // A = 12: every 20 years
        {10, 30, 40, 50, 50},    // A = 20: the first period above it
        {10, 500, 40, 10, 100},  // every mark labelled; thick every 100
        {2, 500, 40, 2, 10},     // few years a step: thick every 10
        {50, 500, 40, 50, 1000}, // many: thick every 1000
        {100, 1, 40, 6000, 6000}, // beyond the list: A itself
    };
    for (const Case& c : cases) {
        const TimelineLabelling labelling = ComputeTimelineLabelling(c.years, c.step, c.labelWidth);
        EXPECT_EQ(labelling.labelEvery, c.labelEvery) << c.years << "/" << c.step;
        EXPECT_EQ(labelling.thickEvery, c.thickEvery) << c.years << "/" << c.step;
    }
    const std::optional<TimelineSpan> span
        = ComputeTimelineSpan(MakeSortDate(1990, 1, 1, 2), MakeSortDate(2060, 1, 1, 2), 10, 50);
    ASSERT_TRUE(span);
    const std::vector<TimelineMark> marks = TimelineMarks(*span, 40, false);
    ASSERT_EQ(marks.size(), 9u); // 1990 .. 2070
    QList<int> labelled;
    for (const TimelineMark& mark : marks) {
        if (mark.labelled)
            labelled.append(mark.year);
        EXPECT_EQ(mark.thick, mark.labelled) << mark.year;
    }
    EXPECT_EQ(labelled, (QList<int>{2000, 2020, 2040, 2060}));
    EXPECT_EQ(marks.front().offset, 0);
    EXPECT_EQ(marks.back().offset, 400);
    EXPECT_NEAR(marks[1].offset, 50, 1);
    const std::vector<TimelineMark> reversed = TimelineMarks(*span, 40, true);
    EXPECT_EQ(reversed.front().offset, 400);
    EXPECT_EQ(reversed.back().offset, 0);
}

TEST(TimelineTest, ScaleNeverDividesByZero)
{
    const int from = MakeSortDate(1900, 1, 1, 2), to = MakeSortDate(1950, 1, 1, 2);
    // Years per step 0 counts as 10; a negative one is refused.
    const std::optional<TimelineSpan> zero = ComputeTimelineSpan(from, to, 0, 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->yearsPerStep, 10);
    EXPECT_EQ(zero->stepLength, 50);
    EXPECT_EQ(zero->endYear, 1960);
    EXPECT_FALSE(ComputeTimelineSpan(from, to, -5, 50));
    // Years before the common era round down to their step.
    const std::optional<TimelineSpan> old = ComputeTimelineSpan(MakeSortDate(-55, 3, 15, 2), to, 10, 50);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->startYear, -60);
    // Labelling with nonsense settings still answers.
    const TimelineLabelling odd = ComputeTimelineLabelling(0, 0, 40);
    EXPECT_GT(odd.labelEvery, 0);
    // A span whose days are equal has no scale and puts every mark at 0.
    TimelineSpan flat;
    flat.startDay = flat.endDay = Day(1950);
    flat.startYear = flat.endYear = 1950;
    flat.length = 100;
    const std::vector<TimelineMark> marks = TimelineMarks(flat, 40, false);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].offset, 0);
    const std::optional<TimelineBar> bar = ComputeTimelineBar(flat, Day(1950), 0, false, Day(2026), 40);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->length, 1);
}

TEST(TimelineTest, BarsOfPeopleWithoutDates)
{
    const std::optional<TimelineSpan> span
        = ComputeTimelineSpan(MakeSortDate(1900, 1, 1, 2), MakeSortDate(2019, 1, 1, 2), 10, 50);
    ASSERT_TRUE(span); // 1900 .. 2020, 600 units
    const int today = Day(2020, 1, 1);
    // No date, no estimate, not living: no bar at all.
    EXPECT_FALSE(ComputeTimelineBar(*span, 0, 0, false, today, 40));
    // Living without a birth: from the line's start to today.
    const std::optional<TimelineBar> living = ComputeTimelineBar(*span, 0, 0, true, today, 40);
    ASSERT_TRUE(living);
    EXPECT_EQ(living->g, 20);
    EXPECT_NEAR(living->length, 600, 1);
    // Only an end: seventy years before it.
    const std::optional<TimelineBar> ended = ComputeTimelineBar(*span, 0, Day(1990), false, today, 40);
    ASSERT_TRUE(ended);
    EXPECT_NEAR(ended->length, 350, 1);
    // An end before the birth never gives a negative bar.
    const std::optional<TimelineBar> wrong = ComputeTimelineBar(*span, Day(1950), Day(1940), false, today, 40);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->length, 1);
    // No dated people: the line ends today and starts a hundred years earlier.
    int start = 0, end = 0;
    TimelineDates({{0, 0, false}}, MakeSortDate(2026, 12, 15, 9), start, end);
    EXPECT_EQ(end, MakeSortDate(2026, 12, 15, 9));
    const std::optional<TimelineSpan> empty = ComputeTimelineSpan(start, end, 10, 50);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->startYear, 1920);
    EXPECT_EQ(empty->endYear, 2030);
}
