// Couples whose partners come from different trees: chained so that each
// couple's trees stand next to each other, in any listing order.
#include "ChartFamilies.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartRecords.h"
#include "charts/FamilyPairOrder.h"

#include <algorithm>
#include <set>

namespace {

// The tops read along the result: each couple's first then second top,
// a top repeated by the next couple shown once.
std::vector<int> TopsAlong(const std::vector<FamilyPairTops>& pairs, const std::vector<OrderedFamilyPair>& order)
{
    std::vector<int> tops;
    for (const OrderedFamilyPair& placed : order) {
        const FamilyPairTops& pair = pairs[size_t(placed.pair)];
        for (const int top : placed.reversed ? std::vector<int>{pair.topB, pair.topA} : std::vector<int>{pair.topA, pair.topB})
            if (tops.empty() || tops.back() != top)
                tops.push_back(top);
    }
    return tops;
}

} // namespace

TEST(FamilyPairOrder, AChainOfFourTopsFormsInAnyListingOrder)
{
    // T1-T2, T2-T3, T3-T4 in every order, each couple either way round.
    std::vector<FamilyPairTops> base = {{1, 2}, {2, 3}, {3, 4}};
    std::vector<int> permutation = {0, 1, 2};
    const std::vector<int> forward = {1, 2, 3, 4}, backward = {4, 3, 2, 1};
    do {
        for (int flips = 0; flips < 8; ++flips) {
            std::vector<FamilyPairTops> pairs;
            for (size_t i = 0; i < 3; ++i) {
                FamilyPairTops pair = base[size_t(permutation[i])];
                if (flips & (1 << i))
                    std::swap(pair.topA, pair.topB);
                pairs.push_back(pair);
            }
            std::vector<int> lengths;
            const std::vector<OrderedFamilyPair> order = ChainFamilyPairs(pairs, &lengths);
            ASSERT_EQ(order.size(), 3u);
            const std::vector<int> tops = TopsAlong(pairs, order);
            EXPECT_TRUE(tops == forward || tops == backward)
                << permutation[0] << permutation[1] << permutation[2] << " flips " << flips;
            EXPECT_EQ(lengths, std::vector<int>{3});
        }
    } while (std::next_permutation(permutation.begin(), permutation.end()));
}

TEST(FamilyPairOrder, SeedsTiesSharedTopsAndSeparateChains)
{
    struct Case {
        const char* what;
        std::vector<FamilyPairTops> pairs;
        std::vector<OrderedFamilyPair> order;
        std::vector<int> lengths;
    };
    const Case cases[] = {
        {"nothing to order", {}, {}, {}},
        {"partners sharing one tree follow at the end, unchained", {{5, 5}, {6, 6}}, {{0, false}, {1, false}}, {}},
        // Equal scores: the couple listed later is chained first; the one
        // left over seeds a chain of its own.
        {"later wins a tie", {{1, 2}, {2, 3}, {2, 4}}, {{0, false}, {2, false}, {1, false}}, {2, 1}},
        // Seeded with the couple both of whose tops are shared.
        {"most shared seeds", {{7, 1}, {1, 2}, {2, 8}}, {{0, false}, {1, false}, {2, false}}, {3}},
        {"two separate chains", {{1, 2}, {3, 4}, {9, 9}}, {{0, false}, {1, false}, {2, false}}, {1, 1}},
        // A couple met by its second top is turned round to continue the chain.
        {"reversed to continue", {{1, 2}, {3, 2}}, {{0, false}, {1, true}}, {2}},
    };
    for (const Case& c : cases) {
        std::vector<int> lengths;
        EXPECT_EQ(ChainFamilyPairs(c.pairs, &lengths), c.order) << c.what;
        EXPECT_EQ(lengths, c.lengths) << c.what;
    }
}

namespace {

class FamilyPairChartTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
    }
};

} // namespace

TEST_F(FamilyPairChartTest, CouplesTreesStandSideBySideInTheLaidOutChart)
{
    // Everyone related to Jack: the trees of the families that are not
    // his own stand beside his, and a couple whose partners head
    // different trees joins two of them.
    CChartOptionsDoc options;
    options.SetDefaults(CChartOptionsDoc::kEveryone);
    options.m_pDatabaseDoc = doc.get();
    ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kEveryone);
    options.GetLineage().m_Members = {38};
    options.Value(13) = 0; // trees side by side, not moved into each other
    CGenChartDoc chart(doc.get(), &options);
    chart.m_measureObject = [](CDrawObj& object) {
        const PageRect r = object.m_position.Normalized();
        object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
    };
    ASSERT_TRUE(chart.Generate());
    auto* root = dynamic_cast<CBoxGroup*>(chart.RootGroup());
    ASSERT_NE(root, nullptr);
    // Every pair of partners whose boxes hang in different top groups has
    // those tops next to each other below the root.
    const auto topOf = [root](const CDrawObj* box) {
        auto* group = dynamic_cast<CBoxGroup*>(box->m_pGroup);
        while (group && group->Parent() && group->Parent() != root)
            group = group->Parent();
        return group;
    };
    QList<std::pair<CBoxGroup*, CBoxGroup*>> joined;
    for (const CFamilyNode* family : chart.FamilyPairs()) {
        const CBox* a = chart.FamilyBox(family, 0);
        const CBox* b = chart.FamilyBox(family, 1);
        ASSERT_TRUE(a && b);
        if (topOf(a) != topOf(b))
            joined.append(std::make_pair(topOf(a), topOf(b)));
    }
    ASSERT_FALSE(joined.isEmpty()); // the chart does join two trees
    ASSERT_GE(root->m_Members.size(), 3);
    // Pulled apart by hand: one partner's tree first, the other's last.
    for (const auto& [ta, tb] : std::as_const(joined)) {
        root->m_Members.removeAll(ta);
        root->m_Members.removeAll(tb);
        root->m_Members.prepend(ta);
        root->m_Members.append(tb);
        break;
    }
    const int members = int(root->m_Members.size());
    // Carl's sons Ben and Dan marry Hugo's daughters Fay and Gail: only
    // one of the two couples can face each other.
    EXPECT_EQ(chart.UntangleFamilyPairs(), 1);
    EXPECT_EQ(root->m_Members.size(), members);
    for (const auto& [ta, tb] : std::as_const(joined))
        EXPECT_EQ(std::abs(root->m_Members.indexOf(ta) - root->m_Members.indexOf(tb)), 1);
    // Laid out again from the new order.
    chart.m_nDrawingWidth = 0;
    ASSERT_TRUE(chart.Layout(true));
    // No two boxes overlap after the layout.
    QList<PageRect> placed;
    for (const CDrawObj* object : chart.GetObjects())
        if (dynamic_cast<const CBox*>(object) && !object->IsHidden())
            placed.append(object->m_position.Normalized());
    for (qsizetype i = 0; i < placed.size(); ++i)
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i].left < placed[j].right && placed[j].left < placed[i].right
                && placed[i].top < placed[j].bottom && placed[j].top < placed[i].bottom);
}
