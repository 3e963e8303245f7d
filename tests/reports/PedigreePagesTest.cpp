// Pedigree chart pages: the chart, depth and position of Ahnentafel
// numbers, the page geometry, and a chart as an HTML table.
#include "reports/PedigreePages.h"

#include "reports/GenRepDoc.h"

#include "layout/DrawTable.h"
#include "reportdefs/RepOptionsDoc.h"

#include <gtest/gtest.h>

// A tier spans one generation less than a chart, because the last generation of one chart is the
// root of the next. Tier t therefore starts at 2 to the (generations - 1) * t, and the list stops
// before that power leaves a signed 128-bit number: 5 generations end at 2 to the 124th, since the
// next would be 2 to the 128th.
TEST(PedigreePages, GenerationsPerChartAreClampedAndTiersFit)
{
    struct Case {
        int setting, generations, tiers;
    };
    // Settings below 4, zero and negatives included, become 4, and 9 becomes 6.
    for (const Case c : {Case{4, 4, 43}, Case{5, 5, 32}, Case{6, 6, 26}, Case{0, 4, 43}, Case{9, 6, 26}, Case{-3, 4, 43}}) {
        CPedigreePages pages(c.setting);
        EXPECT_EQ(pages.Generations(), c.generations) << c.setting;
        EXPECT_EQ(pages.Tiers().size(), c.tiers) << c.setting;
        EXPECT_EQ(pages.Tiers().value(0), CBigInt128(1));
        EXPECT_EQ(pages.Tiers().value(1), CBigInt128(1 << (c.generations - 1)));
    }
    // The last tier of 4 generations: 8 to the 42nd, 2 to the 126th.
    EXPECT_EQ(CPedigreePages(4).Tiers().last(), CBigInt128(1) << 126);
}

// Charts count from 0 through the tiers, so with 4 generations tier 1 holds charts 1 to 8 and tier
// 2 starts at 9. Positions count from 0 too, level by level: a level at depth d starts at 2 to the
// d, minus 1.
TEST(PedigreePages, PlacesOfAhnentafelNumbers)
{
    struct Case {
        int generations, number, tier;
        int expectedTier, chart, depth, position;
    };
    const Case cases[] = {
        {4, 1, -1, 0, 0, 0, 0},
        {4, 2, -1, 0, 0, 1, 1},
        {4, 3, -1, 0, 0, 1, 2},
        {4, 7, -1, 0, 0, 2, 6},
        {4, 8, -1, 1, 1, 0, 0},   // the root of the second chart
        {4, 8, 0, 0, 0, 3, 7},    // ... and the last generation of the first
        {4, 15, 0, 0, 0, 3, 14},
        {4, 16, -1, 1, 1, 1, 1},  // its father on the second chart
        {4, 17, -1, 1, 1, 1, 2},
        {4, 9, -1, 1, 2, 0, 0},
        {4, 63, -1, 1, 8, 2, 6},  // root 15: chart 15 - 8 + 1
        {4, 64, -1, 2, 9, 0, 0},  // the tenth chart
        {5, 16, -1, 1, 1, 0, 0},
        {5, 31, 0, 0, 0, 4, 30},
        {6, 33, -1, 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        const CPedigreePages pages(c.generations);
        // Tier -1 leaves the choice to the function, which takes a number on a chart boundary as
        // the root of the later chart. Naming the tier keeps it on the earlier one: 8 is a root by
        // default but depth 3, position 7 in tier 0.
        const CPedigreePages::ChartPlace place = pages.GetChartPosition(CBigInt128(c.number), c.tier);
        EXPECT_EQ(place.tier, c.expectedTier) << c.generations << "/" << c.number;
        EXPECT_EQ(place.chart, CBigInt128(c.chart)) << c.generations << "/" << c.number;
        EXPECT_EQ(place.depth, c.depth) << c.generations << "/" << c.number;
        EXPECT_EQ(place.position, c.position) << c.generations << "/" << c.number;
    }
    const CPedigreePages pages(4);
    // A 128-bit number far up the tree.
    const CPedigreePages::ChartPlace far = pages.GetChartPosition(CBigInt128(1) << 100);
    // The number is 100 generations above the root, and 100 = 33 * 3 + 1, so it lies one step into
    // tier 33 as the first of its level.
    EXPECT_EQ(far.tier, 33);
    EXPECT_EQ(far.depth, 1);
    EXPECT_EQ(far.position, 1);
    // Zero is no Ahnentafel number; it must still give position 0.
    EXPECT_EQ(pages.GetChartPosition(CBigInt128(0)).position, 0);
}

TEST(PedigreePages, Geometry)
{
    CPedigreePages pages(4);
    pages.ComputeGeometry(850, 1100, 100, 100, 100, 100, false);
    // Offsets halve from level to level with the fraction dropped, so 25 gives 12.
    EXPECT_EQ(pages.levelOffsets, (QList<int>{400, 200, 100, 50, 25, 12}));
    // A father lies above his child by the offset of his level and a mother below by the same: 400
    // - 200 = 200 and 400 + 200 = 600, then 200 - 100 = 100 for position 3.
    EXPECT_EQ(pages.rowY.value(0), 400);
    EXPECT_EQ(pages.rowY.value(1), 200);
    EXPECT_EQ(pages.rowY.value(2), 600);
    EXPECT_EQ(pages.rowY.value(3), 100);
    EXPECT_EQ(pages.rowY.value(6), 700);
    EXPECT_EQ(pages.rowY.value(7), 50);
    EXPECT_EQ(pages.rowY.value(14), 750);
    // The width between the margins is 850 - 200 = 650, and quarters of it, rounded down, give the
    // column edges.
    EXPECT_EQ(pages.columns.mid(0, 5), (QList<int>{0, 162, 325, 487, 650}));
    EXPECT_EQ(pages.rootColumnEnd, 162);
    pages.ComputeGeometry(850, 1100, 100, 100, 100, 100, true);
    // With the last argument true the first column has no width, and the other three share the
    // 650.
    EXPECT_EQ(pages.columns.mid(0, 5), (QList<int>{0, 0, 216, 433, 650}));
    EXPECT_EQ(pages.rootColumnEnd, 216);
    CPedigreePages five(5);
    five.ComputeGeometry(850, 1100, 100, 100, 100, 100, true);
    EXPECT_EQ(five.columns.mid(0, 6), (QList<int>{0, 0, 40, 243, 446, 650}));
    EXPECT_EQ(five.rootColumnEnd, 243);
    CPedigreePages six(6);
    six.ComputeGeometry(850, 1100, 100, 100, 100, 100, true);
    // Here the second column keeps 40 and the other four get 610 / 4 = 152 in whole units. The
    // last edge is 650, not 40 + 4 * 152 = 648, so the chart still fills the width.
    EXPECT_EQ(six.columns, (QList<int>{0, 0, 40, 192, 344, 496, 650}));
}

namespace {

std::unique_ptr<CGenRepDoc> ChartReport(int format)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 2;
    options->m_LeftMargin = 1000;
    options->m_RightMargin = 1000;
    auto report = std::make_unique<CGenRepDoc>();
    // The options are moved into the report, so they must be filled in before this call.
    report->SetupFromOptions(std::move(options), format);
    return report;
}

} // namespace

TEST(PedigreePages, HtmlChartCellsAndBrackets)
{
    auto report = ChartReport(CGenDoc::kHtml);
    CPedigreePages pages(4);
    // Lists are indexed by chart position, not Ahnentafel number. Four generations use positions 0
    // to 14.
    QStringList names(64), details(64);
    names[0] = QStringLiteral("John <Jack> Smith");
    details[0] = QStringLiteral("b. 1920");
    names[1] = QStringLiteral("Will Smith");
    names[2] = QStringLiteral("Ann Lee");
    names[7] = QStringLiteral("Old Smith");
    QList<int> continuation(64, 0);
    continuation[7] = 5;
    CTableBox* table = pages.WriteHtmlChart(*report, QStringLiteral("Chart 1"), names, details, continuation, false, true);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->RowCount(), 16);
    // Four generations plus a column for the continuation pages.
    ASSERT_EQ(table->Row(0)->CellCount(), 5);
    EXPECT_EQ(table->GetCell(1, 0)->m_lines.value(0), QStringLiteral("Chart 1"));
    // The root's name on row 7, its detail below with a top border.
    EXPECT_EQ(table->GetCell(7, 0)->m_lines.value(0), QStringLiteral("John <Jack> Smith"));
    EXPECT_EQ(table->GetCell(8, 0)->m_lines.value(0), QStringLiteral("b. 1920"));
    // A border of 0 is a drawn line and -1 is none.
    EXPECT_EQ(table->GetCell(8, 0)->m_nTopBorder, 0);
    EXPECT_EQ(table->GetCell(7, 0)->m_nTopBorder, -1);
    // The father on row 3 of column 1, the mother on row 11.
    EXPECT_EQ(table->GetCell(3, 1)->m_lines.value(0), QStringLiteral("Will Smith"));
    EXPECT_EQ(table->GetCell(11, 1)->m_lines.value(0), QStringLiteral("Ann Lee"));
    // The bracket: the father's detail left and top, rows down to the
    // mother's name left, her name left and bottom.
    EXPECT_EQ(table->GetCell(4, 1)->m_nLeftBorder, 0);
    EXPECT_EQ(table->GetCell(4, 1)->m_nTopBorder, 0);
    for (int r = 5; r < 11; ++r)
        EXPECT_EQ(table->GetCell(r, 1)->m_nLeftBorder, 0) << r;
    EXPECT_EQ(table->GetCell(11, 1)->m_nLeftBorder, 0);
    EXPECT_EQ(table->GetCell(11, 1)->m_nBottomBorder, 0);
    EXPECT_EQ(table->GetCell(12, 1)->m_nLeftBorder, -1);
    EXPECT_EQ(table->GetCell(3, 1)->m_nLeftBorder, -1);
    // The last generation: position 7 on row 0 of column 3, its continuation page beside it.
    EXPECT_EQ(table->GetCell(0, 3)->m_lines.value(0), QStringLiteral("Old Smith"));
    EXPECT_EQ(table->GetCell(1, 4)->m_lines.value(0), QStringLiteral("5"));
    // Name and detail take successive numbers that follow the position, not the row: 2 * 7 + 1 =
    // 15 and 2 * 7 + 2 = 16.
    EXPECT_EQ(table->GetCell(0, 3)->m_nSortedPosition, 15);
    EXPECT_EQ(table->GetCell(1, 3)->m_nSortedPosition, 16);
    // Names are escaped in the page.
    const QByteArray page = report->OutputFiles(CGenDoc::kHtml).value(0);
    // The cell above still holds the raw name, so escaping belongs to the output step; escaping
    // earlier as well would double it.
    EXPECT_TRUE(page.contains("John &lt;Jack&gt; Smith")) << page.constData();
    EXPECT_FALSE(page.contains("<Jack>"));
}

TEST(PedigreePages, WithoutTreeLinesTheChartIsStillWritten)
{
    auto report = ChartReport(CGenDoc::kHtml);
    CPedigreePages pages(4);
    QStringList names(64), details(64);
    names[0] = QStringLiteral("John Smith");
    QList<int> continuation(64, 0);
    // Position 14 is the last of the 15 places, so its name falls on row 14 of rows 0 to 15.
    continuation[14] = 3;
    CTableBox* table = pages.WriteHtmlChart(*report, QStringLiteral("Chart 1"), names, details, continuation, false, false);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCell(7, 0)->m_lines.value(0), QStringLiteral("John Smith"));
    for (int r = 0; r < table->RowCount(); ++r)
        for (int c = 0; c < table->Row(r)->CellCount(); ++c) {
            const CTableCell* cell = table->GetCell(r, c);
            EXPECT_EQ(cell->m_nLeftBorder, -1) << r << "," << c;
            EXPECT_EQ(cell->m_nTopBorder, -1) << r << "," << c;
        }
    EXPECT_TRUE(report->OutputFiles(CGenDoc::kHtml).value(0).contains("John Smith"));
    // The last mother's continuation page stays beside her name.
    EXPECT_EQ(table->GetCell(14, 4)->m_lines.value(0), QStringLiteral("3"));
}
