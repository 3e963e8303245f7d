// Charts of the sample family laid out by generation and along a time line.
#include "support/SampleDocumentFixture.h"

#include "charts/Box.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "foundation/Calendars.h"
#include "layout/MyDC.h"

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
