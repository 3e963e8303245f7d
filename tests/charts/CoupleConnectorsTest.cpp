// Junction points in charts with doubled levels: in each run of three or
// more childless children every second one hangs a level lower from a
// junction point that takes its place in the row.
#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

struct ConnectorTree {
    CChartOptionsDoc options;
    std::unique_ptr<CGenChartDoc> chart;
    CBoxGroup* parent = nullptr;
    QList<CBox*> children;

    // A parent on level 0 with one child per letter on level 2 (doubled
    // levels): L a childless child, N one with a child of its own.
    explicit ConnectorTree(const std::string& pattern)
    {
        options.SetDefaults(CChartOptionsDoc::kDescendant);
        chart = std::make_unique<CGenChartDoc>(nullptr, &options);
        chart->m_nHorzSpacing = 30;
        chart->m_nLevelCount = 5;
        CBox* head = NewBox(0);
        parent = NewGroup(head);
        for (const char letter : pattern) {
            CBox* child = NewBox(2);
            parent->AddBox(NewGroup(child), CBoxGroup::kMembers);
            chart->AddLink(child, head, nullptr, CLink::kParentChild);
            children.append(child);
            if (letter == 'N') {
                CBox* grandchild = NewBox(4);
                static_cast<CBoxGroup*>(child->m_pGroup)->AddBox(NewGroup(grandchild), CBoxGroup::kMembers);
                chart->AddLink(grandchild, child, nullptr, CLink::kParentChild);
            }
        }
    }
    CBox* NewBox(int level)
    {
        auto* box = static_cast<CBox*>(chart->AddObject(std::make_unique<CBox>(nullptr, nullptr, 0, &options, chart.get())));
        box->m_nLevel = level;
        box->m_nWidth = 130;
        return box;
    }
    CBoxGroup* NewGroup(CBox* head)
    {
        return static_cast<CBoxGroup*>(chart->AddGroup(std::make_unique<CBoxGroup>(chart->TakeGroupId(), head, chart.get())));
    }
};

} // namespace

TEST(CoupleConnectors, EverySecondChildlessChildOfALongRunHangsLower)
{
    struct Case {
        const char* pattern;
        std::set<int> lowered; // children (by position) moved below a junction
    };
    const Case cases[] = {
        {"L", {}},
        {"LL", {}},
        {"LLL", {1}},
        {"LLLL", {1, 3}},
        {"LLLLL", {1, 3}},
        {"LLNLLL", {4}},
        {"LNLLLL", {3, 5}},
        {"NNN", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        ConnectorTree tree(c.pattern);
        const size_t linksBefore = tree.chart->Links().size();
        tree.parent->InsertCoupleConnectors();
        ASSERT_EQ(tree.parent->m_Members.size(), tree.children.size());
        CBox* head = static_cast<CBox*>(tree.parent->m_pHead);
        for (int i = 0; i < int(tree.children.size()); ++i) {
            SCOPED_TRACE(i);
            CBox* child = tree.children[i];
            CBoxGroup* slot = tree.parent->m_Members[i];
            if (!c.lowered.count(i)) {
                EXPECT_EQ(slot->m_pHead, child);
                EXPECT_EQ(child->m_nLevel, 2);
                EXPECT_NE(tree.chart->FindLink(child, head, CLink::kParentChild), nullptr);
                continue;
            }
            // The junction stands in the child's place on the child's level.
            auto* junction = dynamic_cast<CBox*>(slot->m_pHead);
            ASSERT_NE(junction, nullptr);
            EXPECT_NE(junction, child);
            EXPECT_TRUE(junction->m_nFlags & CBox::kJunction);
            EXPECT_EQ(junction->m_nLevel, 2);
            EXPECT_EQ(junction->m_nWidth, 30);
            EXPECT_EQ(junction->m_nHeight, 0);
            ASSERT_EQ(slot->m_Members.size(), 1);
            EXPECT_EQ(slot->m_Members.front()->m_pHead, child);
            EXPECT_EQ(slot->Parent(), tree.parent);
            EXPECT_EQ(child->m_nLevel, 3);
            // The line runs from the parent to the junction and on.
            EXPECT_EQ(tree.chart->FindLink(child, head, CLink::kParentChild), nullptr);
            EXPECT_NE(tree.chart->FindLink(child, junction, CLink::kParentChild), nullptr);
            EXPECT_NE(tree.chart->FindLink(junction, head, CLink::kParentChild), nullptr);
        }
        EXPECT_EQ(tree.chart->Links().size(), linksBefore + c.lowered.size());
        EXPECT_EQ(tree.chart->LevelCount(), 5); // level 3 was there already
    }
}

TEST(CoupleConnectors, OnlyLeavesOfTheirOwnAreLowered)
{
    // A child with a spouse beside it, or one that moved in with a couple's
    // tree, is no simple leaf; hidden children do not count against one.
    ConnectorTree tree("LLL");
    auto* middle = static_cast<CBoxGroup*>(tree.children[1]->m_pGroup);
    EXPECT_TRUE(middle->IsSimpleLeaf());
    CBox* spouse = tree.NewBox(2);
    CBoxGroup* spouseGroup = tree.NewGroup(spouse);
    middle->AddBox(spouseGroup, CBoxGroup::kRightSides);
    EXPECT_FALSE(middle->IsSimpleLeaf());
    spouse->SetHidden(true);
    EXPECT_TRUE(middle->IsSimpleLeaf());
    middle->m_nFlags |= CBoxGroup::kMovedTop;
    EXPECT_FALSE(middle->IsSimpleLeaf());
    middle->m_nFlags &= ~CBoxGroup::kMovedTop;
    EXPECT_FALSE(spouseGroup->IsSimpleLeaf()); // a side
    // The level count grows when a lowered child reaches past it.
    tree.chart->m_nLevelCount = 3;
    tree.parent->InsertCoupleConnectors();
    EXPECT_EQ(tree.chart->LevelCount(), 4);
    EXPECT_EQ(tree.children[1]->m_nLevel, 3);
    EXPECT_EQ(spouse->m_nLevel, 3); // what hangs from it moves with it
}
