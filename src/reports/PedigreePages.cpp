/*
 * Splits an ancestor tree into linked charts and lays a chart out as page coordinates or as an
 * HTML table. The constructor builds the tier list from the clamped generation count, and
 * GetChartPosition searches that list to find a chart and a place on it. Positions share one order
 * throughout, the parents of p being 2p + 1 and 2p + 2, so they index rowY as well as the lists
 * given to WriteHtmlChart. That method does not read the geometry, so ComputeGeometry need not run
 * before it.
 */
#include "reports/PedigreePages.h"

#include "reports/GenRepDoc.h"

#include "layout/DrawTable.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <algorithm>

CPedigreePages::CPedigreePages(int generationsPerChart)
    : m_generations(std::clamp(generationsPerChart, 4, 6))
{
    const CBigInt128 step = CBigInt128(1) << (m_generations - 1);
    // The largest signed value: 2 to the 127th less one.
    const CBigInt128 limit = CBigInt128::FromHalves(0x7FFFFFFFFFFFFFFFull, ~0ull);
    CBigInt128 tier = 1;
    m_tiers.append(tier);
    // Dividing the limit first keeps the test from overflowing. Four generations give a step of 8
    // and tiers 1, 8, 64 and so on.
    while (tier.Compare(limit / step) <= 0) {
        tier = tier * step;
        m_tiers.append(tier);
    }
}

CPedigreePages::ChartPlace CPedigreePages::GetChartPosition(const CBigInt128& number, int tier) const
{
    ChartPlace place;
    if (number.Compare(CBigInt128(1)) < 0)
        return place;
    if (tier < 0 || tier >= m_tiers.size()) {
        tier = 0;
        for (int k = 0; k < m_tiers.size(); ++k)
            if (m_tiers[k].Compare(number) <= 0)
                tier = k;
    }
    place.tier = tier;
    CBigInt128 root = number;
    // Halving steps from a parent to the child, down to the chart's root. With four generations,
    // 20 is in tier 1, which starts at 8: it halves once to 10, and 5 would fall below 8.
    while ((root >> 1).Compare(m_tiers[tier]) >= 0) {
        root = root >> 1;
        ++place.depth;
    }
    // The starts of the earlier tiers equal their chart counts, so root 10 is on chart 10 - 8 + 1
    // = 3.
    CBigInt128 chart = root - m_tiers[tier];
    for (int b = 0; b < tier; ++b)
        chart += m_tiers[b];
    place.chart = chart;
    // The quotient gives the generation's first place and the remainder the offset in it: 20 / 10
    // + 0 - 1 is 1, the father. For root 1 the quotient alone is the number.
    const CBigInt128 position = number / root + number % root - CBigInt128(1);
    place.position = int(position.Low());
    return place;
}

int CPedigreePages::GenerationClass(int position)
{
    if (position <= 0)
        return 0;
    if (position <= 2)
        return 1;
    if (position <= 6)
        return 2;
    if (position <= 14)
        return 3;
    if (position <= 30)
        return 4;
    return 5;
}

void CPedigreePages::ComputeGeometry(int pageWidth, int pageHeight, int marginLeft, int marginRight, int marginTop,
    int marginBottom, bool compact)
{
    const int height = pageHeight - marginTop - marginBottom - 100;
    levelOffsets = QList<int>(6, 0);
    levelOffsets[0] = height / 2;
    for (int k = 1; k < 6; ++k)
        levelOffsets[k] = levelOffsets[k - 1] / 2;
    rowY = QList<int>(kPositions, 0);
    rowY[0] = levelOffsets[0];
    // A parent's index is above its child's, so rowY[j] is final when read. A height of 800 puts
    // the root at 400, its parents at 200 and 600.
    for (int j = 0; j < kPositions; ++j) {
        const int father = 2 * j + 1, mother = 2 * j + 2;
        if (father < kPositions)
            rowY[father] = rowY[j] - levelOffsets[GenerationClass(father)];
        if (mother < kPositions)
            rowY[mother] = rowY[j] + levelOffsets[GenerationClass(mother)];
    }
    const int width = pageWidth - marginLeft - marginRight;
    const int g = m_generations;
    columns = QList<int>(7, 0);
    if (!compact) {
        for (int k = 0; k <= g; ++k)
            columns[k] = k * width / g;
        columns[g] = width;
        rootColumnEnd = columns[1];
    } else if (g == 4) {
        columns = {0, 0, width / 3, 2 * width / 3, width, 0, 0};
        rootColumnEnd = width / 3;
    } else {
        // The last edge is set to the full width to take up the division's remainder: width 1001
        // with five generations gives c = 320 and edges 40, 360, 680, 1001.
        const int c = (width - 40) / (g - 2);
        columns = {0, 0, 40, 40 + c, 40 + 2 * c, 0, 0};
        if (g == 5) {
            columns[5] = width;
        } else {
            columns[5] = 40 + 3 * c;
            columns[6] = width;
        }
        rootColumnEnd = 40 + c;
    }
}

CTableBox* CPedigreePages::WriteHtmlChart(CGenRepDoc& report, const QString& heading, const QStringList& names,
    const QStringList& details, const QList<int>& continuationPages, bool compact, bool lines)
{
    CRepOptionsDoc* options = report.Options();
    if (!options)
        return nullptr;
    const int g = m_generations;
    auto owned = std::make_unique<CTableBox>(options, &report);
    CTableBox* table = owned.get();
    report.PlaceAtFlow(*table);
    table->SetTableWidth(report.m_textWidth > 0 ? report.m_textWidth : 650);
    table->m_nBorderScheme = 0;
    table->m_nTableFlags = CTableBox::kHtmlCentre | CTableBox::kNumberedTexts;
    // The chart's font: the body font at nine tenths of its height.
    CLogFontEx font = options->m_BodyFont;
    font.lfHeight = font.lfHeight * 9 / 10;
    table->AddStyle(font);
    table->AddStyle(font);
    const int rows = 1 << g;
    const int personColumns = compact ? g - 1 : g;
    const int cellWidth = table->TableWidth() / (personColumns + 1);
    table->AddGridRows(rows, personColumns + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= personColumns; ++c)
            if (CTableCell* cell = table->GetCell(r, c)) {
                cell->m_nWidth = cellWidth;
                cell->m_nFlags |= CTableCell::kIgnoreScheme;
                cell->SetBorders(-1, -1, -1, -1);
            }
    const auto setText = [&](int row, int column, const QString& text) {
        // Plain lines: the table escapes them for the format.
        if (CTableCell* cell = table->GetCell(row, column))
            cell->m_lines = text.split(u'\n');
    };
    setText(1, 0, heading);
    // Without lines the same calls pass -1, the value every cell was reset to above.
    const int thin = lines ? 0 : -1;
    for (int n = 1; n < rows; ++n) {
        int generation = 1;
        while ((1 << generation) <= n)
            ++generation;
        const int index = n - (1 << (generation - 1));
        const int column = compact ? std::max(0, generation - 2) : generation - 1;
        // Each generation is spread evenly over the rows: of 16, the root takes 7 and 8, its
        // parents 3 and 4, 11 and 12. The last detail row is rows - 1, so the grid is never
        // overrun.
        const int nameRow = (2 * index + 1) * (1 << (g - generation)) - 1;
        const int detailRow = nameRow + 1;
        const int position = n - 1;
        setText(nameRow, column, names.value(position));
        setText(detailRow, column, details.value(position));
        if (CTableCell* cell = table->GetCell(nameRow, column))
            cell->m_nSortedPosition = 2 * n - 1;
        if (CTableCell* cell = table->GetCell(detailRow, column))
            cell->m_nSortedPosition = 2 * n;
        const bool father = n > 1 && n % 2 == 0;
        if (n == 1) {
            table->GetCell(detailRow, column)->SetBorders(-2, thin, -2, -2);
        } else if (father) {
            // The bracket from the father's detail down to the mother's name.
            const int motherName = (2 * (index + 1) + 1) * (1 << (g - generation)) - 1;
            table->GetCell(detailRow, column)->SetBorders(thin, thin, -2, -2);
            // For n = 2 of four generations this covers rows 5 to 10; in the last generation the
            // mother's name follows directly and nothing is left to draw.
            for (int r = detailRow + 1; r < motherName; ++r)
                table->GetCell(r, column)->SetBorders(thin, -2, -2, -2);
        } else {
            table->GetCell(nameRow, column)->SetBorders(thin, -2, -2, thin);
        }
        // The last generation links to its continuation chart.
        if (generation == g) {
            const int page = continuationPages.value(position);
            // The father's lower row and the mother's upper row put a couple's links in adjacent
            // rows.
            CTableCell* link = table->GetCell(father ? detailRow : nameRow, personColumns);
            if (page > 0 && link)
                link->m_lines = QStringList{QString::number(page)};
        }
    }
    table->FinishTable(false);
    // The report takes ownership here; the returned pointer is only borrowed.
    report.AddObject(std::move(owned));
    report.m_hasContent = 1;
    return table;
}
