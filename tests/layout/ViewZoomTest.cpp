// The zoom steps of page views, the zoom box's entries and typed zooms, and
// the fit factors.
#include "layout/ViewZoom.h"

#include <gtest/gtest.h>

#include <QSize>

#include <cmath>

namespace {

// Checks how zoom steps, typed percentages, plain factors and window sizes turn into a zoom
// factor. A CViewZoom is built for a screen resolution and holds the current step, factor and text
// and the lowest and highest step reached; the tests drive it through ZoomByStep and SetZoomFactor
// and read those fields back. The box and typed-text conversions are static and need no such
// object. The fit tests stand apart from it: they fill a FitInput, pass it to FitPageGrid and
// FitZoomFactor, and compare with quotients worked out in hundredths of an inch.
TEST(ViewZoomTest, ZoomBoxEntriesAt96DpiGiveTheirTexts)
{
    // Entry, step, text: the factor is a float and the percentage truncated.
    struct Row {
        int entry;
        int step;
        const char* text;
    };
    const Row rows[] = {{3, 18, "2400%"}, {4, 14, "1200%"}, {5, 12, "800%"}, {6, 8, "400%"}, {7, 4, "191%"},
        {8, 3, "160%"}, {9, 1, "112%"}, {10, 0, "100%"}, {11, -1, "88%"}, {12, -2, "75%"}, {13, -4, "52%"},
        {14, -8, "25%"}, {15, -12, "12%"}, {16, -14, "8%"}, {17, -18, "4%"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        const std::optional<int> step = CViewZoom::StepOfBoxEntry(row.entry);
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(*step, row.step);
        CViewZoom zoom(96);
        // A first argument of 0 with a step from -18 to 18 goes straight to that step; the later
        // tests pass 19, one past the table, to move from the current step instead.
        zoom.ZoomByStep(0, *step);
        EXPECT_EQ(zoom.m_zoomText, QString::fromLatin1(row.text));
        EXPECT_EQ(zoom.m_nStep, row.step);
        EXPECT_EQ(zoom.m_nBoxSelection, -1);
    }
    // Entries 3 to 17 stand for steps, so the neighbours on both sides must give no value.
    EXPECT_FALSE(CViewZoom::StepOfBoxEntry(2).has_value());
    EXPECT_FALSE(CViewZoom::StepOfBoxEntry(18).has_value());
    // The texts start at entry 3, so index 4 belongs to entry 7. A rounded percentage would read
    // 192% here.
    EXPECT_EQ(CViewZoom::StepEntryTexts(96).at(4), QStringLiteral("191%"));
    EXPECT_EQ(CViewZoom::StepEntryTexts(96).size(), 15);
}

TEST(ViewZoomTest, TypedZoomReadsTheLeadingPercentage)
{
    struct Row {
        const char* typed;
        bool applies;
        float factor;
    };
    // The two ends differ: a number below 4 is rejected, while one above 2400 is cut to 24.0.
    // Blanks around the number and the percent sign do not matter.
    const Row rows[] = {{"3", false, 0}, {"4", true, 0.04f}, {"5000", true, 24.0f}, {"150%", true, 1.5f},
        {"2400", true, 24.0f}, {"abc", false, 0}, {"", false, 0}, {" 75 %", true, 0.75f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const std::optional<float> factor = CViewZoom::TypedFactor(QString::fromLatin1(row.typed));
        EXPECT_EQ(factor.has_value(), row.applies);
        if (factor) {
            EXPECT_FLOAT_EQ(*factor, row.factor);
        }
    }
}

TEST(ViewZoomTest, SetZoomFactorFindsTheNearestStepButKeepsTheFactorAndText)
{
    CViewZoom zoom(96);
    zoom.ZoomByStep(0, 3);
    zoom.SetZoomFactor(0.5f);
    // The step is negative because the factor is below 1: 0.5 * 96 = 48 pixels. The lowest step
    // reached moves along to -5, while the highest stays at the 3 set before.
    EXPECT_EQ(zoom.m_nStep, -5); // 48 pixels: the first table value not above it is 42
    EXPECT_FLOAT_EQ(zoom.m_fZoom, 0.5f);
    EXPECT_EQ(zoom.m_nLowestStep, -5);
    EXPECT_EQ(zoom.m_nHighestStep, 3);
    EXPECT_EQ(zoom.m_zoomText, QStringLiteral("160%")); // the last step zoom's text stays

    struct Row {
        float factor;
        int step;
    };
    // Factors above 1 divide the resolution, those below multiply it. 96 / 1.13 is about 84.96,
    // just under the 85 of step 1, yet step 1 is expected, so cutting it to 84 would wrongly give
    // step 2. 0.88 * 96 = 84.48 does fall through to 72, step -2. 0.001 lies below the table and
    // ends at its last step.
    const Row rows[] = {{1.0f, 0}, {24.0f, 18}, {0.04f, -18}, {2.0f, 5}, {1.13f, 1}, {0.88f, -2}, {0.001f, -18}, {0.75f, -2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factor); // 2.0: 48 pixels, the first value not above is 42
        CViewZoom z(96);
        z.SetZoomFactor(row.factor);
        EXPECT_EQ(z.m_nStep, row.step);
        EXPECT_FLOAT_EQ(z.m_fZoom, row.factor);
    }
}

TEST(ViewZoomTest, StepsStayWithinTheTableAndReturnToTheHighestReached)
{
    CViewZoom zoom(96);
    zoom.ZoomByStep(0, 18);
    zoom.ZoomByStep(1, 19);
    EXPECT_EQ(zoom.m_nStep, 18);
    EXPECT_FLOAT_EQ(zoom.m_fZoom, 24.0f);
    zoom.ZoomByStep(0, -18);
    zoom.ZoomByStep(-1, 19);
    EXPECT_EQ(zoom.m_nStep, -18);
    EXPECT_EQ(zoom.m_zoomText, QStringLiteral("4%"));

    CViewZoom fresh(96);
    fresh.ZoomByStep(19, 19); // Shift+click of the zoom tool at 100 %
    // Nothing has been zoomed yet, so the highest step reached starts out at 2 and not at 0.
    EXPECT_EQ(fresh.m_nStep, 2);
    fresh.ZoomByStep(1, 19);
    EXPECT_EQ(fresh.m_nStep, 3);
    EXPECT_EQ(fresh.m_nHighestStep, 3);
    // Back to 100 % first; the lowest step is still the initial -2, since this view has not been
    // below 100 %.
    fresh.ZoomByStep(0, 0);
    fresh.ZoomByStep(-19, 19); // Shift+right click at 100 %: the lowest step reached
    EXPECT_EQ(fresh.m_nStep, -2);
    EXPECT_EQ(fresh.m_zoomText, QStringLiteral("75%"));
}

TEST(ViewZoomTest, ACoarseScreenSkipsStepsThatWouldNotGrow)
{
    // At 30 pixels per inch steps 1 to 6 (85 down to 35, all above 30) are passed.
    CViewZoom zoom(30);
    // Step 1 would give 30 / 85, a smaller picture from a zoom in, so the steps are passed until
    // the factor exceeds 1.
    zoom.ZoomByStep(1, 0);
    EXPECT_EQ(zoom.m_nStep, 7); // 35 > 30 too; 29 is the first
    EXPECT_FLOAT_EQ(zoom.m_fZoom, 30.0f / 29.0f);
    zoom.ZoomByStep(-1, 0);
    // Downwards the quotient is turned round: 35 / 30 would still enlarge, 29 / 30 is the first
    // that shrinks.
    EXPECT_EQ(zoom.m_nStep, -7);
}

// Leaves the paper size and resolution at the defaults of FitInput, which the expected values
// below take as 850 by 1100 units and 96 pixels per inch.
FitInput ReportFit(int pages, int clientW, int clientH)
{
    FitInput in;
    in.report = true;
    in.pageCount = pages;
    in.clientWidth = clientW;
    in.clientHeight = clientH;
    in.pageGap = 14;
    return in;
}

TEST(ViewZoomTest, FitOnePageTakesTheSmallerQuotient)
{
    FitInput in;
    in.clientWidth = 960; // 1000 units
    in.clientHeight = 576; // 600 units
    // The height decides: 600 / 1128 is about 0.53, against 1000 / 878, about 1.14, for the width.
    // With the taller window below it is the other way round.
    EXPECT_FLOAT_EQ(FitZoomFactor(1, in), float(600.0 / (1100 + 28)));
    in.clientHeight = 5760;
    EXPECT_FLOAT_EQ(FitZoomFactor(1, in), float(1000.0 / (850 + 28)));
    // A fit number that is not known falls back to 100 %.
    EXPECT_FLOAT_EQ(FitZoomFactor(7, in), 1.0f);
}

TEST(ViewZoomTest, FitAllPagesOfAReportNeverLoopsAndCoversEveryPage)
{
    // Page counts, window sizes (some far too small or zero), paper shapes.
    const int pageCounts[] = {1, 2, 3, 7, 40, 200};
    const QSize clients[] = {{960, 576}, {0, 0}, {1, 5000}, {5000, 1}, {30, 30}};
    for (int pages : pageCounts) {
        for (QSize client : clients) {
            for (bool landscape : {false, true}) {
                SCOPED_TRACE(testing::Message() << pages << " " << client.width() << "x" << client.height());
                FitInput in = ReportFit(pages, client.width(), client.height());
                if (landscape)
                    std::swap(in.paperWidth, in.paperHeight);
                const PageGrid grid = FitPageGrid(in);
                EXPECT_GE(grid.columns, 1);
                EXPECT_GE(grid.rows, 1);
                EXPECT_GE(grid.columns * grid.rows, pages);
                const float factor = FitZoomFactor(2, in);
                // A window of 0 by 0 may give a factor of 0, but no infinity or NaN from a
                // division.
                EXPECT_TRUE(std::isfinite(factor));
                EXPECT_GE(factor, 0.0f);
            }
        }
    }
}

TEST(ViewZoomTest, FitAllPagesOfAReportFillsTheWindow)
{
    // Seven portrait pages in a wide window: the grid and the factor that
    // shows them all.
    FitInput in = ReportFit(7, 1920, 960);
    const PageGrid grid = FitPageGrid(in);
    // The shape of the grid is left open; it only has to hold seven pages. The size is then
    // computed from whatever grid came back, with 14 units between pages and 28 around them.
    EXPECT_EQ(grid.columns * grid.rows >= 7, true);
    const float factor = FitZoomFactor(2, in);
    const double width = grid.columns * 850.0 + (grid.columns - 1) * 14 + 28;
    const double height = grid.rows * 1100.0 + (grid.rows - 1) * 14 + 28;
    EXPECT_FLOAT_EQ(factor, float(std::min(2000.0 / width, 1000.0 / height)));
    // The factor is a float, so the product may pass the window size by a rounding error.
    EXPECT_LE(factor * width, 2000.0 + 1e-3);
    EXPECT_LE(factor * height, 1000.0 + 1e-3);
}

TEST(ViewZoomTest, FitAllPagesOfAChartCountsSharedPageParts)
{
    FitInput in;
    in.clientWidth = 960;
    in.clientHeight = 960;
    in.pagesAcross = 3;
    in.pagesDown = 2;
    in.printableWidth = 800;
    in.printableHeight = 1050;
    in.pageGap = 10;
    in.overlapX = 20;
    in.overlapY = 30;
    // Each page before the last adds its printable size less gap and overlap, the last its full
    // paper. Height: 1010 + 28 + 1100 = 2138; width: 2 * 770 + 28 + 850 = 2418. The width decides,
    // at about 0.41.
    const double height = (1050 - 10 - 30) * 1 + 28 + 1100.0;
    const double width = (800 - 10 - 20) * 2 + 28 + 850.0;
    EXPECT_FLOAT_EQ(FitZoomFactor(2, in), float(std::min(1000.0 / height, 1000.0 / width)));
}

} // namespace
