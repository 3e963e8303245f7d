// A circular descendant chart reads as one tree on rings: the key person
// (or couple) stands at the angle of the middle of the children, and every
// couple further out at the angle of the middle of theirs.
#include "ChartFamilies.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartRecords.h"
#include "database/FamilyNode.h"
#include "support/SampleDocumentFixture.h"

#include <QMap>

#include <algorithm>
#include <memory>

namespace {

struct RingOrderSpan {
    double a0 = 1e9, a1 = -1e9; // angles from the start angle
    void Add(double from, double to)
    {
        a0 = std::min(a0, from);
        a1 = std::max(a1, to);
    }
    double Middle() const { return (a0 + a1) / 2; }
    bool Holds(double angle) const { return angle >= a0 - 1e-6 && angle <= a1 + 1e-6; }
};

// For every family of the chart with a parent and a child in it: the
// angles its parents' boxes take, and those its children's take. The
// children stand where their parents do: the two spans share an angle, or
// on a crowded ring lie at most a few degrees apart. The key person,
// at the centre, stands among the key person's children.
::testing::AssertionResult ParentsStandOverTheirChildren(const CGenChartDoc& chart, int key, int* families = nullptr)
{
    constexpr double kCrowdedRingSlack = 0.2; // radians, about 11 degrees
    QMap<const CFamilyNode*, RingOrderSpan> parents, children;
    QMap<const CIndividualNode*, const CBox*> boxes;
    for (const CDrawObj* object : chart.GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object); box && !box->IsHidden() && box->m_pPerson)
            boxes.insert(box->m_pPerson, box);
    const auto angles = [&chart](const CBox* box) {
        const PageRect r = box->m_position.Normalized();
        return r.top > 0 ? std::pair{double(r.left) / r.top, double(r.right) / r.top} : std::pair{0.0, chart.SectorSpan()};
    };
    RingOrderSpan keyBox, keyChildren;
    for (const CBox* box : std::as_const(boxes)) {
        if (box->m_pPerson->m_ID == key) {
            const auto [a0, a1] = angles(box);
            keyBox.Add(a0, a1);
        }
        for (const CParentLink& link : box->m_pPerson->m_ParentFamilies) {
            const CFamilyNode* family = link.family;
            if (!family)
                continue;
            bool any = false;
            for (const CIndividualNode* parent : {family->m_pFather, family->m_pMother}) {
                const CBox* parentBox = boxes.value(parent);
                if (!parentBox || parentBox->m_nLevel != box->m_nLevel - 1)
                    continue;
                const auto [a0, a1] = angles(parentBox);
                parents[family].Add(a0, a1);
                any = true;
            }
            if (any) {
                const auto [a0, a1] = angles(box);
                children[family].Add(a0, a1);
                if ((family->m_pFather && family->m_pFather->m_ID == key) || (family->m_pMother && family->m_pMother->m_ID == key))
                    keyChildren.Add(a0, a1);
            }
        }
    }
    if (families)
        *families = int(children.size());
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        const RingOrderSpan& up = parents[it.key()];
        const RingOrderSpan& down = it.value();
        if (up.a1 + kCrowdedRingSlack < down.a0 || down.a1 + kCrowdedRingSlack < up.a0)
            return ::testing::AssertionFailure()
                << "the parents of family " << it.key()->m_ID << " take the angles [" << up.a0 << ", " << up.a1
                << "], their children [" << down.a0 << ", " << down.a1 << "]";
    }
    if (keyChildren.a1 < keyChildren.a0 || !keyChildren.Holds(keyBox.Middle()))
        return ::testing::AssertionFailure() << "the key person takes the angles [" << keyBox.a0 << ", " << keyBox.a1
                                             << "], the children [" << keyChildren.a0 << ", " << keyChildren.a1 << "]";
    return ::testing::AssertionSuccess();
}

std::unique_ptr<CGenChartDoc> RingOrderChart(CTamrixDoc& doc, CChartOptionsDoc& options, int person, int quadrants, int order)
{
    options.SetDefaults(CChartOptionsDoc::kDescendant);
    options.m_pDatabaseDoc = &doc;
    ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kDescendant);
    options.GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
    options.GetLineage().m_Members = {person};
    options.Value(15) = quadrants & 1;
    options.Value(16) = (quadrants >> 1) & 1;
    options.Value(18) = (quadrants >> 2) & 1;
    options.Value(17) = (quadrants >> 3) & 1;
    options.Value(CChartOptionsDoc::kValueSiblingOrder) = order;
    auto chart = std::make_unique<CGenChartDoc>(&doc, &options);
    if (!GenerateChartLayout(*chart) || !chart->m_nCircular)
        return nullptr;
    return chart;
}

struct RingOrderCase {
    int quadrants;
    int order;
};

const RingOrderCase kRingOrderCases[] = {{15, 0}, {3, 0}, {15, 4}, {6, 1}};

class CircularRingOrderTest : public OpenDocumentTest
{
};

TEST_F(CircularRingOrderTest, EveryCoupleOfThreeHundredStandsOverItsChildren)
{
    // One founder couple whose line runs single for three generations and
    // then branches: the couple at the centre belongs at the angle of the
    // one child, not wherever its own ring starts.
    db->BeginTrans();
    InsertLivedChartFamilyRows(*db, 300);
    db->CommitTrans();
    doc->FamilyGraph();
    for (const RingOrderCase& c : kRingOrderCases) {
        SCOPED_TRACE(testing::Message() << "quadrants " << c.quadrants << " order " << c.order);
        CChartOptionsDoc options;
        const auto chart = RingOrderChart(*doc, options, 10001, c.quadrants, c.order);
        ASSERT_TRUE(chart);
        int families = 0;
        EXPECT_TRUE(ParentsStandOverTheirChildren(*chart, 10001, &families));
        EXPECT_GT(families, 50);
    }
}

TEST_F(CircularRingOrderTest, EveryCoupleOfFiveGenerationsStandsOverItsChildren)
{
    InsertFiveGenerationFamily(*db);
    doc->FamilyGraph();
    for (const RingOrderCase& c : kRingOrderCases) {
        SCOPED_TRACE(testing::Message() << "quadrants " << c.quadrants << " order " << c.order);
        CChartOptionsDoc options;
        const auto chart = RingOrderChart(*doc, options, 1, c.quadrants, c.order);
        ASSERT_TRUE(chart);
        int families = 0;
        EXPECT_TRUE(ParentsStandOverTheirChildren(*chart, 1, &families));
        EXPECT_GT(families, 3);
    }
}

// Every shown box lies in its own ring: from its level's radius out to
// the next ring's (the chart's edge for the outermost), between the angles
// the chart spans.
::testing::AssertionResult BoxesStayInTheirRings(const CGenChartDoc& chart)
{
    const int count = chart.LevelCount();
    const double edge = chart.m_GenOffsets[count];
    int boxes = 0;
    for (const CDrawObj* object : chart.GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || box->IsHidden() || box->m_nLevel < 0 || box->m_nLevel >= count)
            continue;
        const double inner = chart.m_GenOffsets[box->m_nLevel];
        double outer = edge;
        for (int level = 0; level < count; ++level)
            if (chart.m_GenOffsets[level] > inner + 0.5)
                outer = std::min(outer, chart.m_GenOffsets[level]);
        const PageRect r = box->m_position.Normalized();
        const double a0 = r.top > 0 ? double(r.left) / r.top : 0.0;
        const double a1 = r.top > 0 ? double(r.right) / r.top : chart.SectorSpan();
        if (std::abs(r.top - inner) > 1 || r.bottom > outer + 1 || a0 < -1e-3 || a1 > chart.SectorSpan() + 1e-3)
            return ::testing::AssertionFailure()
                << "the box of " << (box->m_pPerson ? box->m_pPerson->m_ID : 0) << " on level " << box->m_nLevel
                << " takes radii [" << r.top << ", " << r.bottom << "] and angles [" << a0 << ", " << a1
                << "]; its ring runs from " << inner << " to " << outer;
        ++boxes;
    }
    if (boxes < 2)
        return ::testing::AssertionFailure() << "only " << boxes << " boxes";
    return ::testing::AssertionSuccess();
}

class SampleRingPlacesTest : public SampleDocumentTest
{
};

TEST_F(SampleRingPlacesTest, EveryBoxOfTheSampleCircleStaysInItsRing)
{
    ASSERT_TRUE(doc.FamilyGraph().BuildFamilyGraph(0, true));
    for (const RingOrderCase& c : kRingOrderCases) {
        SCOPED_TRACE(testing::Message() << "quadrants " << c.quadrants << " order " << c.order);
        CChartOptionsDoc options;
        const auto chart = RingOrderChart(doc, options, 1, c.quadrants, c.order);
        ASSERT_TRUE(chart);
        EXPECT_TRUE(BoxesStayInTheirRings(*chart));
        EXPECT_TRUE(ParentsStandOverTheirChildren(*chart, 1));
    }
}

TEST_F(CircularRingOrderTest, EveryBoxOfThreeHundredStaysInItsRing)
{
    db->BeginTrans();
    InsertLivedChartFamilyRows(*db, 300);
    db->CommitTrans();
    doc->FamilyGraph();
    for (const RingOrderCase& c : kRingOrderCases) {
        SCOPED_TRACE(testing::Message() << "quadrants " << c.quadrants << " order " << c.order);
        CChartOptionsDoc options;
        const auto chart = RingOrderChart(*doc, options, 10001, c.quadrants, c.order);
        ASSERT_TRUE(chart);
        EXPECT_TRUE(BoxesStayInTheirRings(*chart));
    }
}

} // namespace
