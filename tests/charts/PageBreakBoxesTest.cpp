// "Avoid page breaks": a wide descendant chart of a generated family keeps
// every box off the page breaks across the chart (the boxes after it on its
// level moving with it, so that none comes to overlap another); without the
// switch some boxes lie across a break.
#include "ChartFamilies.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartRecords.h"
#include "layout/Measurement.h"

#include <algorithm>

namespace {

class PageBreakBoxesTest : public OpenDocumentTest
{
protected:
    // Boxes lying across a page break along the row axis.
    int Straddlers(bool avoid, int direction, int& boxes)
    {
        CChartOptionsDoc options;
        options.SetDefaults(CChartOptionsDoc::kDescendant);
        options.m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kDescendant);
        options.GetLineage().m_Members = {1};
        options.m_nOrientation = direction;
        options.Value(35) = avoid ? 1 : 0;
        CGenChartDoc chart(doc.get(), &options);
        EXPECT_TRUE(GenerateChartLayout(chart));
        const bool across = direction == 1 || direction == 3;
        const int paper = across ? chart.m_nPaperHeight : chart.m_nPaperWidth;
        const int usable = across ? chart.m_nUsableHeight : chart.m_nUsableWidth;
        const int overlap = std::clamp(MeasureToDeviceUnits(options.Value(across ? 105 : 104), 1.0), 0, usable - 1);
        int straddling = 0;
        boxes = 0;
        QMap<int, QList<PageRect>> levels;
        for (const CDrawObj* object : chart.GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (!box || box->IsHidden())
                continue;
            ++boxes;
            const PageRect r = box->m_position.Normalized();
            const int near = across ? r.top : r.left, far = across ? r.bottom : r.right;
            for (long long b = (paper - usable) / 2 + usable; b - overlap < far; b += usable - overlap)
                if (near < b && far > b - overlap) {
                    ++straddling;
                    break;
                }
            levels[box->m_nLevel].append(r);
        }
        // No two boxes of a level overlap.
        for (const QList<PageRect>& level : std::as_const(levels))
            for (qsizetype i = 0; i < level.size(); ++i)
                for (qsizetype j = i + 1; j < level.size(); ++j)
                    EXPECT_FALSE(level[i].left < level[j].right && level[j].left < level[i].right
                        && level[i].top < level[j].bottom && level[j].top < level[i].bottom);
        // The chart holds its boxes.
        for (const CDrawObj* object : chart.GetObjects()) {
            if (const auto* box = dynamic_cast<const CBox*>(object); box && !box->IsHidden()) {
                EXPECT_LE(box->m_position.right, chart.m_nPagedWidth);
            }
        }
        return straddling;
    }
};

TEST_F(PageBreakBoxesTest, BoxesStayOffPageBreaksWhenAsked)
{
    InsertGeneratedChartFamily(*db, 90);
    doc->FamilyGraph();
    for (const int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        int boxes = 0;
        EXPECT_GT(Straddlers(false, direction, boxes), 0) << "the chart is wide enough to cross breaks";
        EXPECT_GT(boxes, 40);
        EXPECT_EQ(Straddlers(true, direction, boxes), 0);
    }
}

} // namespace
