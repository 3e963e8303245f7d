// Where a chart's legend stands by the placement chosen on the Titles page,
// made from the real main window (the Charts menu's ancestor options, the
// title and legend placements chosen, Generate), with and without a title:
// on the top row above the boxes, on the bottom row a box gap below them,
// or on a level of its own before the first or after the last level, a
// generation gap from the boxes. A row is centred as a whole, a legend in a
// row with the title right after it; laying the chart out again leaves
// every place as it was.
#include "ChartsFromMenuFixture.h"

#include "charts/Box.h"
#include "charts/ChartLegend.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "layout/ViewZoom.h"
#include "ui/MySheet.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/TitlesPage.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <climits>

namespace {

// David Carver: both parents and four grandparents in the sample family.
constexpr int kLegendChartPerson = 28;

class ChartLegendPlacementTest : public ChartsFromMenuTest
{
protected:
    // The ancestor options with the title and legend placements chosen on
    // the Titles page, Generate.
    CGenChartView* GenerateWithLegend(int titlePlacement, int legendPlacement, int orientation = 0)
    {
        CChartOptionsView* options = OpenAncestorTitles(titlePlacement, legendPlacement);
        if (!options)
            return nullptr;
        options->page<CTitlesPage>()->control<QLineEdit>(1392)->setText(QStringLiteral("Carver Forebears"));
        options->options().GetLineage().m_Members = {kLegendChartPerson};
        options->options().Value(CChartOptionsDoc::kValueOrientation) = orientation;
        return GenerateFrom(*options);
    }
    static PageRect BoxesOf(const CGenChartDoc& chart)
    {
        PageRect bound{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const CDrawObj* object : chart.GetObjects()) {
            if (!dynamic_cast<const CBox*>(object) || object->IsHidden())
                continue;
            const PageRect r = object->m_position.Normalized();
            bound = PageRect{std::min(bound.left, r.left), std::min(bound.top, r.top), std::max(bound.right, r.right),
                std::max(bound.bottom, r.bottom)};
        }
        return bound;
    }
    static QList<const CChartLegend*> LegendsOf(const CGenChartDoc& chart)
    {
        QList<const CChartLegend*> legends;
        for (const CDrawObj* object : chart.GetObjects())
            if (const auto* legend = dynamic_cast<const CChartLegend*>(object); legend && !legend->IsHidden())
                legends.append(legend);
        return legends;
    }
    static bool Overlap(const PageRect& a, const PageRect& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
};

TEST_F(ChartLegendPlacementTest, EachPlacementPutsTheLegendInItsPlaceWithAndWithoutATitle)
{
    const struct {
        int legend;
        int title;
    } cases[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 4}, {3, 0}, {3, 1}, {3, 2}, {3, 3},
        {4, 0}, {4, 1}, {4, 2}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "legend " << c.legend << " title " << c.title);
        CGenChartView* view = GenerateWithLegend(c.title, c.legend);
        ASSERT_NE(view, nullptr);
        CGenChartDoc* chart = view->Chart();
        ASSERT_NE(chart, nullptr);
        const QList<const CChartLegend*> legends = LegendsOf(*chart);
        ASSERT_EQ(legends.size(), 1);
        const PageRect legend = legends.front()->m_position.Normalized();
        const PageRect boxes = BoxesOf(*chart);
        const int boxGap = chart->m_nHorzSpacing;
        const int levelGap = std::max(chart->m_nThirdSpacing, 20);
        ASSERT_GT(boxGap, 0);
        ASSERT_EQ(chart->m_pTitleBox != nullptr, c.title != 0);
        const PageRect title = chart->m_pTitleBox ? chart->m_pTitleBox->m_position.Normalized() : PageRect{};
        const int pageTop = chart->m_nChartMarginTop + chart->m_nCentreY;
        const int boxesMiddle = (boxes.left + boxes.right) / 2;
        const int legendMiddle = (legend.left + legend.right) / 2;
        // A title on a level of its own stands on the row of its side.
        const bool titleAbove = c.title == 1 || c.title == 3;
        const bool titleBelow = c.title == 2 || c.title == 4;
        switch (c.legend) {
        case 1:
            // The top row: at the top of the chart, the boxes below it.
            EXPECT_EQ(legend.top, pageTop);
            EXPECT_GE(boxes.top - legend.bottom, levelGap);
            if (titleAbove) {
                EXPECT_EQ(legend.left, title.right + boxGap);
                EXPECT_EQ(title.top, pageTop);
                // Title and legend centred together over the boxes.
                EXPECT_NEAR((title.left + legend.right) / 2, boxesMiddle, boxGap);
            } else {
                EXPECT_NEAR(legendMiddle, boxesMiddle, boxGap);
            }
            break;
        case 2:
            // The bottom row: a box gap under the boxes.
            EXPECT_EQ(legend.top, boxes.bottom + boxGap);
            if (titleBelow) {
                EXPECT_EQ(legend.left, title.right + boxGap);
                EXPECT_NEAR((title.left + legend.right) / 2, boxesMiddle, boxGap);
            } else {
                EXPECT_NEAR(legendMiddle, boxesMiddle, boxGap);
            }
            break;
        case 3:
            // A level of its own before the first: a generation gap above
            // the boxes, centred along it.
            EXPECT_EQ(boxes.top - legend.bottom, levelGap);
            EXPECT_NEAR(legendMiddle, boxesMiddle, boxGap);
            break;
        case 4:
            EXPECT_EQ(legend.top - boxes.bottom, levelGap);
            EXPECT_NEAR(legendMiddle, boxesMiddle, boxGap);
            break;
        }
        // Nothing overlaps the legend; the title keeps its side of the boxes.
        for (const CDrawObj* object : chart->GetObjects()) {
            if (object != legends.front() && !object->IsHidden() && object != chart->m_pBackground) {
                EXPECT_FALSE(Overlap(object->m_position.Normalized(), legend)) << object->GetClassName();
            }
        }
        if (titleAbove) {
            EXPECT_LE(title.bottom, std::min(boxes.top, legend.top + (c.legend == 1 ? legend.Height() : 0)));
        }
        if (titleBelow) {
            EXPECT_GE(title.top, c.legend == 4 ? legend.bottom : boxes.bottom);
        }
        // The pages hold the legend.
        EXPECT_GE(legend.left, chart->m_nChartMarginLeft);
        EXPECT_LE(legend.right, chart->m_nPagedWidth - chart->m_nChartMarginRight);
        EXPECT_LE(legend.bottom, chart->m_nPagedHeight - chart->m_nChartMarginBottom);

        // The window shows the legend's frame where it stands.
        view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
        Settle();
        view->SetUseCache(false);
        const QImage image = view->RenderViewport().convertToFormat(QImage::Format_RGB32);
        const QPoint topLeft = view->DocToDevice(QPoint(legend.left, legend.top), 0);
        const QPoint bottomRight = view->DocToDevice(QPoint(legend.right, legend.bottom), 0);
        int ink = 0;
        for (int y = std::max(0, topLeft.y()); y < std::min(image.height(), bottomRight.y()); ++y)
            for (int x = std::max(0, topLeft.x()); x < std::min(image.width(), bottomRight.x()); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ++ink;
        EXPECT_GT(ink, 10);

        // The chart opens on its key person where the rows moved him.
        for (const CDrawObj* object : chart->GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (box && box->m_pPerson && box->m_pPerson->m_ID == kLegendChartPerson) {
                const PageRect r = box->m_position.Normalized();
                EXPECT_EQ(chart->m_FirstPersonCentre, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            }
        }

        // Laid out again from the chart window: every place as it was.
        const PageRect titleBefore = title;
        ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdRelayout));
        EXPECT_EQ(legends.front()->m_position.Normalized(), legend);
        EXPECT_EQ(BoxesOf(*chart), boxes);
        if (chart->m_pTitleBox) {
            EXPECT_EQ(chart->m_pTitleBox->m_position.Normalized(), titleBefore);
        }
    }
}

TEST_F(ChartLegendPlacementTest, InAChartGrowingAcrossALevelLegendStandsBeforeOrAfterTheGenerationsARowLegendAbove)
{
    // Orientation 1 puts the first level at the left, 3 at the right.
    const struct {
        int orientation;
        int legend;
        bool leftOfBoxes;
    } cases[] = {{1, 3, true}, {1, 4, false}, {3, 3, false}, {3, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " legend " << c.legend);
        // A title on the top row moves the groups down: the legend moves
        // with them.
        CGenChartView* view = GenerateWithLegend(1, c.legend, c.orientation);
        ASSERT_NE(view, nullptr);
        CGenChartDoc* chart = view->Chart();
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(chart->GetOptions()->m_bHorizontal);
        const QList<const CChartLegend*> legends = LegendsOf(*chart);
        ASSERT_EQ(legends.size(), 1);
        const PageRect legend = legends.front()->m_position.Normalized();
        const PageRect boxes = BoxesOf(*chart);
        const int levelGap = std::max(chart->m_nThirdSpacing, 20);
        ASSERT_GT(chart->m_nGroupOffsetY, 0);
        if (c.leftOfBoxes) {
            EXPECT_EQ(boxes.left - legend.right, levelGap);
        } else {
            EXPECT_EQ(legend.left - boxes.right, levelGap);
        }
        EXPECT_GE(legend.top, chart->m_pTitleBox->m_position.Normalized().bottom);
        EXPECT_NEAR((legend.top + legend.bottom) / 2, (boxes.top + boxes.bottom) / 2, chart->m_nHorzSpacing);
        for (const CDrawObj* object : chart->GetObjects()) {
            if (object != legends.front() && !object->IsHidden()) {
                EXPECT_FALSE(Overlap(object->m_position.Normalized(), legend)) << object->GetClassName();
            }
        }
        EXPECT_GE(legend.left, chart->m_nChartMarginLeft);
        EXPECT_LE(legend.right, chart->m_nPagedWidth - chart->m_nChartMarginRight);
        EXPECT_LE(legend.bottom, chart->m_nPagedHeight - chart->m_nChartMarginBottom);
    }
    // The top row stands above the boxes whichever way the chart grows.
    CGenChartView* view = GenerateWithLegend(0, 1, 1);
    ASSERT_NE(view, nullptr);
    const QList<const CChartLegend*> legends = LegendsOf(*view->Chart());
    ASSERT_EQ(legends.size(), 1);
    EXPECT_EQ(legends.front()->m_position.Normalized().top, view->Chart()->m_nChartMarginTop + view->Chart()->m_nCentreY);
    EXPECT_LT(legends.front()->m_position.Normalized().bottom, BoxesOf(*view->Chart()).top);
}

} // namespace
