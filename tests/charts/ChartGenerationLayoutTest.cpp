// Charts of the sample family laid out by generation and along a time line.
#include "support/SampleDocumentFixture.h"

#include "charts/Box.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLegend.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "foundation/Calendars.h"
#include "layout/MyDC.h"
#include "sources/CitationEntry.h"

#include <memory>

namespace {

class ChartGenerationLayoutTest : public SampleDocumentTest
{
protected:
    void Build(int person)
    {
        ASSERT_TRUE(doc.FamilyGraph().BuildFamilyGraph(0, true));
        options.SetDefaults(CChartOptionsDoc::kDescendant);
        options.m_pDatabaseDoc = &doc;
        options.GetLineage().m_Members = {person};
        options.GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
        chart = std::make_unique<CGenChartDoc>(&doc, &options);
        ASSERT_TRUE(chart->BuildChart());
        ASSERT_TRUE(chart->FillBoxes());
    }
    QList<CBox*> Boxes() const
    {
        QList<CBox*> boxes;
        for (CDrawObj* object : chart->GetObjects())
            if (auto* box = dynamic_cast<CBox*>(object))
                boxes.append(box);
        return boxes;
    }

    CChartOptionsDoc options;
    std::unique_ptr<CGenChartDoc> chart;
    CMyDC dc;
};

} // namespace

TEST_F(ChartGenerationLayoutTest, GenerationsStandInRowsInsideTheChart)
{
    Build(1);
    ChartLayoutSettings settings;
    ASSERT_TRUE(LayOutChartByGeneration(*chart, dc, settings));
    const QList<CBox*> boxes = Boxes();
    ASSERT_GT(boxes.size(), 10);
    QMap<int, int> rowTop;
    for (const CBox* box : boxes) {
        // One top per generation, generations in order from the top.
        if (rowTop.contains(box->m_nLevel))
            EXPECT_EQ(box->m_position.top, rowTop[box->m_nLevel]) << box->m_nId;
        else
            rowTop[box->m_nLevel] = box->m_position.top;
        EXPECT_GE(box->m_position.left, chart->m_nPageMarginLeft);
        EXPECT_LE(box->m_position.right, chart->m_nPageMarginLeft + chart->m_nDrawingWidth);
        EXPECT_LE(box->m_position.bottom, chart->m_nPageMarginTop + chart->m_nDrawingHeight);
    }
    int previous = -1;
    for (auto it = rowTop.cbegin(); it != rowTop.cend(); ++it) {
        EXPECT_GT(it.value(), previous);
        previous = it.value();
    }
    EXPECT_EQ(chart->m_nGenerationCount, int(rowTop.size()));
    EXPECT_EQ(chart->m_GenOrder.size(), boxes.size());
    // The page grid covers the chart.
    EXPECT_GE(chart->m_nPagesAcross * chart->m_nUsableWidth, chart->m_nDrawingWidth - chart->m_nPageMarginLeft);
    // Laying out again gives the same places.
    QList<QRect> before;
    for (const CBox* box : boxes)
        before.append(box->m_position.ToQRect());
    ASSERT_TRUE(LayOutChartByGeneration(*chart, dc, settings));
    for (qsizetype i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->m_position.ToQRect(), before[i]);
}

TEST_F(ChartGenerationLayoutTest, TimeLinePlacesPeopleByTheirBirth)
{
    Build(1);
    ChartLayoutSettings settings;
    settings.timeline = true;
    ASSERT_TRUE(LayOutChartByGeneration(*chart, dc, settings));
    EXPECT_TRUE(chart->m_bTimeline);
    EXPECT_EQ(chart->m_nTimelineStartYear % 10, 0);
    EXPECT_LT(chart->m_nTimelineStartYear, 1860);
    const QList<CBox*> boxes = Boxes();
    const int startDay = DateToDayNumber(chart->m_nTimelineStartYear, 1, 1);
    const int endDay = DateToDayNumber(chart->m_nTimelineEndYear, 1, 1);
    const double perDay = double(chart->m_nTimelineEndYear - chart->m_nTimelineStartYear) * 50 / 10 / (endDay - startDay);
    int dated = 0;
    for (const CBox* box : boxes) {
        const int birth = box->m_pPerson ? box->m_pPerson->m_FromKey : 0;
        if (birth == 0 || birth == int(0x4A4D4120))
            continue;
        ++dated;
        const int expected = chart->m_nPageMarginLeft + 25 + int((SortDateToDayNumber(birth) - startDay) * perDay) + 20;
        EXPECT_NEAR(box->m_position.left, expected, 1) << box->m_pPerson->m_ID;
    }
    EXPECT_GT(dated, 5);
    // One row each: no two boxes share a band.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        for (qsizetype j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i]->m_position.top < boxes[j]->m_position.bottom
                && boxes[j]->m_position.top < boxes[i]->m_position.bottom);
}

TEST_F(ChartGenerationLayoutTest, LegendNumbersTheChartsSources)
{
    InstallCitationFormatting();
    Build(1);
    // Citations as the boxes numbered them (1 .. 5 of one source), one
    // asked for twice, and one the database does not hold.
    chart->m_CitationNumbers.clear();
    for (int id : {3, 1, 5, 2, 4, 999})
        chart->CitationNumber(id);
    const auto sourceRows = [this](bool merge, QStringList& keys, QStringList& texts) {
        CChartLegend legend(&options, chart.get());
        legend.m_settings.listSources = true;
        legend.m_settings.mergeSources = merge;
        legend.BuildContent();
        for (const auto& row : legend.Rows()) {
            if (row->m_nFlags == CChartLegend::kRowSource) {
                keys.append(row->m_strLabel);
                texts.append(row->m_strText);
            }
        }
    };
    // Without merging: in the map's order, the first citation of the source
    // in full, the later ones short; the missing one uses number 6.
    QStringList keys, texts;
    sourceRows(false, keys, texts);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("1. "), QStringLiteral("2. "), QStringLiteral("3. "),
                        QStringLiteral("4. "), QStringLiteral("5. ")}));
    ASSERT_EQ(texts.size(), 5);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Church of St Helen"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("1851")));
    EXPECT_EQ(texts[1], QStringLiteral("Ashby parish registers, Baptisms, 1877."));
    EXPECT_EQ(texts[4], QStringLiteral("Ashby parish registers, Baptisms, 1885."));
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(chart->m_CitationNumbers.value(id), id);
    // Merging sorts by source and page (the missing citation, source 0,
    // first: its number 1 stays used) and gives citations of one source
    // whose later form reads alike one row and one number.
    keys.clear();
    texts.clear();
    sourceRows(true, keys, texts);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("2. ")}));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Church of St Helen")));
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(chart->m_CitationNumbers.value(id), 2) << id;
}
