// The compact arrangement: a couple's partners from two trees are brought
// together by moving one partner's tree into the other, beside the
// ancestor where the fewest boxes stand between the two partners.
#include "ChartFamilies.h"
#include "NamedGroupTree.h"

#include "charts/BoxGroup.h"
#include "charts/ChartRecords.h"
#include "charts/FamilyPairOrder.h"
#include "layout/DrawObj.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <memory>

namespace {

// The family-pair trees of these tests.
class EmbedTree : public NamedGroupTree
{
public:
    // The staying tree: S at level 0 with children A1 (X1 X2) and A2 (Z1),
    // and the moving tree: M at level 1 with child P, on the level of X1.
    static std::unique_ptr<EmbedTree> TwoFamilies()
    {
        auto tree = std::make_unique<EmbedTree>();
        EmbedTree& t = *tree;
        t.Add(QStringLiteral("S"), {}, 0);
        t.AddChildren(QStringLiteral("S"), {QStringLiteral("A1"), QStringLiteral("A2")});
        t.AddChildren(QStringLiteral("A1"), {QStringLiteral("X1"), QStringLiteral("X2")});
        t.AddChildren(QStringLiteral("A2"), {QStringLiteral("Z1")});
        t.Add(QStringLiteral("M"), {}, 1);
        t.AddChildren(QStringLiteral("M"), {QStringLiteral("P")});
        return tree;
    }
};

} // namespace

TEST(FamilyPairEmbed, GapsAncestorsAndContainment)
{
    auto tree = EmbedTree::TwoFamilies();
    EmbedTree& t = *tree;
    // Heads of X1's level between X1 (or X2, Z1) and the edge of a subtree.
    struct Case {
        const char* subtree;
        const char* inner;
        int side;
        int gap;
    };
    const Case cases[] = {
        {"A1", "X1", -1, 0},
        {"A1", "X1", 1, 1},
        {"A1", "X2", -1, 1},
        {"A1", "X2", 1, 0},
        {"S", "X2", 1, 1},  // Z1 of the other branch stands between
        {"S", "Z1", -1, 2},
        {"S", "Z1", 1, 0},
        {"A2", "X1", 1, -1}, // not in that subtree
        {"S", "A2", -1, 1},  // on its own level only A1 counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subtree) + " " + c.inner + " " + std::to_string(c.side));
        EXPECT_EQ(t[QString::fromLatin1(c.subtree)]->FindGap(t[QString::fromLatin1(c.inner)], c.side), c.gap);
    }
    // A hidden head takes no room.
    t[QStringLiteral("X1")]->m_pHead->m_nFlags |= CDrawObj::kHidden;
    EXPECT_EQ(t[QStringLiteral("A1")]->FindGap(t[QStringLiteral("X2")], -1), 0);
    t[QStringLiteral("X1")]->m_pHead->m_nFlags &= ~CDrawObj::kHidden;

    EXPECT_EQ(t[QStringLiteral("X2")]->NextAncestor(), t[QStringLiteral("A1")]);
    EXPECT_EQ(t[QStringLiteral("A1")]->NextAncestor(), t[QStringLiteral("S")]);
    EXPECT_EQ(t[QStringLiteral("S")]->NextAncestor(), nullptr); // the root has no head
    EXPECT_TRUE(t[QStringLiteral("S")]->Contains(t[QStringLiteral("X2")]));
    EXPECT_TRUE(t[QStringLiteral("A1")]->Contains(t[QStringLiteral("A1")]));
    EXPECT_FALSE(t[QStringLiteral("A1")]->Contains(t[QStringLiteral("Z1")]));
    EXPECT_FALSE(t[QStringLiteral("X2")]->Contains(t[QStringLiteral("A1")]));
}

TEST(FamilyPairEmbed, TheMovedTreeStandsBesideTheAncestorWithTheSmallestGap)
{
    // P marries one of S's grandchildren: P's tree (one level deep) goes
    // beside that grandchild's parent, on the side with fewer boxes between.
    struct Case {
        const char* staying;
        const char* host;
        const char* left;  // the host's left sides afterwards
        const char* right; // and right sides
        const char* hostMembers;
    };
    const Case cases[] = {
        {"X1", "A1", "M", "", "X1 X2"},
        {"X2", "A1", "", "M", "X1 X2"},
        {"Z1", "A2", "", "M", "Z1"}, // gap 0 on both sides: the right side wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.staying);
        auto tree = EmbedTree::TwoFamilies();
        EmbedTree& t = *tree;
        const QString staying = QString::fromLatin1(c.staying);
        const FamilyPairEmbedded result
            = EmbedFamilyPairTrees(t.Root(), {{t[staying], t[QStringLiteral("P")]}}, {});
        EXPECT_EQ(result.embedded, std::vector<int>{0});
        EXPECT_EQ(result.deepestLevel, -1); // nobody changed generation
        EXPECT_EQ(t.Names(t.Root()->m_Members), QStringLiteral("S"));
        CBoxGroup* host = t[QString::fromLatin1(c.host)];
        EXPECT_EQ(t.Names(host->m_LeftSides), QString::fromLatin1(c.left));
        EXPECT_EQ(t.Names(host->m_RightSides), QString::fromLatin1(c.right));
        EXPECT_EQ(t.Names(host->m_Members), QString::fromLatin1(c.hostMembers));
        EXPECT_TRUE(t[QStringLiteral("M")]->m_nFlags & CBoxGroup::kMovedTop);
        EXPECT_TRUE(t[QStringLiteral("P")]->m_nFlags & CBoxGroup::kJoinedPartner);
        EXPECT_FALSE(t[staying]->m_nFlags & CBoxGroup::kJoinedPartner);
        EXPECT_TRUE(t[QStringLiteral("S")]->m_nFlags & CBoxGroup::kStarterUsed);
        // The partners know each other, on the side where they stand.
        const bool left = QString::fromLatin1(c.left) == QLatin1String("M");
        EXPECT_EQ(left ? t[QStringLiteral("P")]->m_pRightPartner : t[QStringLiteral("P")]->m_pLeftPartner, t[staying]);
        EXPECT_EQ(left ? t[staying]->m_pLeftPartner : t[staying]->m_pRightPartner, t[QStringLiteral("P")]);
        ASSERT_TRUE(t.Root()->Place(0));
        EXPECT_TRUE(t.NoOverlaps());
        EXPECT_EQ(t.HeadsBetween(staying, QStringLiteral("P")), 0);
        EXPECT_EQ(std::abs(t.X(staying) - t.X(QStringLiteral("P"))), 100); // side by side
        EXPECT_EQ(t.Level(QStringLiteral("P")), t.Level(staying));
    }
}

TEST(FamilyPairEmbed, TheMovedPartnerComesToItsTreesEdgeAndTheGenerationsMeet)
{
    // M's tree has P in the middle of three children, two levels above the
    // staying partner's generation: the tree moves down two levels and P
    // comes to the end facing X1.
    EmbedTree t;
    t.Add(QStringLiteral("S"), {}, 0);
    t.AddChildren(QStringLiteral("S"), {QStringLiteral("A1")});
    t.AddChildren(QStringLiteral("A1"), {QStringLiteral("X1"), QStringLiteral("X2")});
    t.AddChildren(QStringLiteral("X1"), {QStringLiteral("Y1")});
    t.Add(QStringLiteral("M"), {}, 0);
    t.AddChildren(QStringLiteral("M"), {QStringLiteral("P1"), QStringLiteral("P"), QStringLiteral("P3")});
    const FamilyPairEmbedded result = EmbedFamilyPairTrees(t.Root(), {{t[QStringLiteral("Y1")], t[QStringLiteral("P")]}}, {});
    EXPECT_EQ(result.embedded, std::vector<int>{0});
    EXPECT_EQ(result.deepestLevel, 3);
    EXPECT_EQ(t.Level(QStringLiteral("P")), 3);
    EXPECT_EQ(t.Level(QStringLiteral("M")), 2);
    EXPECT_EQ(t.Level(QStringLiteral("P3")), 3);
    EXPECT_EQ(t.Level(QStringLiteral("S")), 0); // the staying tree keeps its levels
    // Y1's parent X1 is one level up: M's tree (one level deep) stands
    // beside it; nothing of Y1's level is in the way on either side. The
    // couple's way round breaks the tie: Y1 is met fourth from its tree's
    // left edge and fifth from its right, P third from either edge, so P
    // stands on Y1's left.
    EXPECT_EQ(t.Names(t[QStringLiteral("X1")]->m_LeftSides), QStringLiteral("M"));
    EXPECT_EQ(t.Names(t[QStringLiteral("X1")]->m_RightSides), QString());
    EXPECT_EQ(t.Names(t[QStringLiteral("M")]->m_Members), QStringLiteral("P1 P3 P"));
    EXPECT_TRUE(t[QStringLiteral("P")]->m_nFlags & CBoxGroup::kPinnedEnd);
    ASSERT_TRUE(t.Root()->Place(0));
    EXPECT_TRUE(t.NoOverlaps());
    EXPECT_EQ(t.X(QStringLiteral("Y1")) - t.X(QStringLiteral("P")), 100);
}

TEST(FamilyPairEmbed, NoAncestorWithinReachPutsTheTreeBesideThePartner)
{
    // P stands at its tree's top (depth 0): no ancestor of the staying
    // partner is low enough, so P's tree goes beside X2 itself, on the
    // side where X2 has no partner yet.
    auto tree = EmbedTree::TwoFamilies();
    EmbedTree& t = *tree;
    t.Add(QStringLiteral("Q"), {}, 2);
    t.AddChildren(QStringLiteral("Q"), {QStringLiteral("Q1")});
    CBoxGroup* other = t.Add(QStringLiteral("W"), QStringLiteral("X2"), 2, CBoxGroup::kRightSides);
    t[QStringLiteral("X2")]->m_pRightPartner = other;
    const FamilyPairEmbedded result = EmbedFamilyPairTrees(t.Root(), {{t[QStringLiteral("X2")], t[QStringLiteral("Q")]}}, {});
    EXPECT_EQ(result.embedded, std::vector<int>{0});
    EXPECT_EQ(t.Names(t[QStringLiteral("X2")]->m_LeftSides), QStringLiteral("Q"));
    EXPECT_EQ(t.Names(t[QStringLiteral("X2")]->m_RightSides), QStringLiteral("W"));
    EXPECT_EQ(t[QStringLiteral("X2")]->m_pLeftPartner, t[QStringLiteral("Q")]);
    EXPECT_EQ(t.Names(t.Root()->m_Members), QStringLiteral("S M"));
    ASSERT_TRUE(t.Root()->Place(0));
    EXPECT_TRUE(t.NoOverlaps());
    EXPECT_EQ(t.X(QStringLiteral("X2")) - t.X(QStringLiteral("Q")), 100);
}

TEST(FamilyPairEmbed, WhichTreeStaysAndWhatIsLeftForTheSideBySidePlacing)
{
    // Three trees: S (level 0), M (level 1) and N (level 1, touched by two
    // couples). The tree standing highest stays; a tree that would have to
    // rise above the top level is left alone.
    auto tree = EmbedTree::TwoFamilies();
    EmbedTree& t = *tree;
    t.Add(QStringLiteral("N"), {}, 1);
    t.AddChildren(QStringLiteral("N"), {QStringLiteral("R1"), QStringLiteral("R2")});
    // R2 x P joins N and M, which do not hold S: they are reached once N
    // is in S's tree (N moves first, by X1 x R1).
    const std::vector<FamilyPairGroups> pairs = {
        {t[QStringLiteral("R2")], t[QStringLiteral("P")]},
        {t[QStringLiteral("X1")], t[QStringLiteral("R1")]},
    };
    const FamilyPairEmbedded result = EmbedFamilyPairTrees(t.Root(), pairs, {});
    EXPECT_EQ(result.embedded, (std::vector<int>{0, 1}));
    EXPECT_EQ(t.Names(t.Root()->m_Members), QStringLiteral("S"));
    EXPECT_EQ(t.Names(t[QStringLiteral("A1")]->m_LeftSides), QStringLiteral("N"));
    EXPECT_TRUE(t[QStringLiteral("N")]->Contains(t[QStringLiteral("P")]));
    ASSERT_TRUE(t.Root()->Place(0));
    EXPECT_TRUE(t.NoOverlaps());
    EXPECT_EQ(t.HeadsBetween(QStringLiteral("X1"), QStringLiteral("R1")), 0);

    // A tree whose partner stands deeper in it than the other partner's
    // generation allows would rise above level 0: it stays where it is.
    EmbedTree high;
    high.Add(QStringLiteral("S"), {}, 0);
    high.AddChildren(QStringLiteral("S"), {QStringLiteral("X1")});
    high.Add(QStringLiteral("M"), {}, 0);
    high.AddChildren(QStringLiteral("M"), {QStringLiteral("M1")});
    high.AddChildren(QStringLiteral("M1"), {QStringLiteral("P")});
    const FamilyPairEmbedded none = EmbedFamilyPairTrees(high.Root(), {{high[QStringLiteral("X1")], high[QStringLiteral("P")]}}, {});
    EXPECT_TRUE(none.embedded.empty());
    EXPECT_EQ(high.Names(high.Root()->m_Members), QStringLiteral("S M"));
    EXPECT_EQ(high.Level(QStringLiteral("M")), 0);
    EXPECT_EQ(high[QStringLiteral("P")]->m_pLeftPartner, nullptr);
    EXPECT_EQ(high[QStringLiteral("P")]->m_pRightPartner, nullptr);
}

TEST(FamilyPairEmbed, ACouplePlacedBeforeIsRecognisedAndLinkedAgain)
{
    auto tree = EmbedTree::TwoFamilies();
    EmbedTree& t = *tree;
    const std::vector<FamilyPairGroups> pairs = {{t[QStringLiteral("X1")], t[QStringLiteral("P")]}};
    ASSERT_EQ(EmbedFamilyPairTrees(t.Root(), pairs, {}).embedded, std::vector<int>{0});
    // A later layout starts with the partners cleared.
    for (const char* name : {"X1", "P"}) {
        t[QString::fromLatin1(name)]->m_pLeftPartner = t[QString::fromLatin1(name)]->m_pRightPartner = nullptr;
        t[QString::fromLatin1(name)]->m_nFlags &= ~(CBoxGroup::kHasLeftPartner | CBoxGroup::kHasRightPartner);
    }
    const FamilyPairEmbedded again = EmbedFamilyPairTrees(t.Root(), pairs, {});
    EXPECT_EQ(again.embedded, std::vector<int>{0});
    EXPECT_EQ(t.Names(t[QStringLiteral("A1")]->m_LeftSides), QStringLiteral("M")); // not moved twice
    EXPECT_EQ(t[QStringLiteral("P")]->m_pRightPartner, t[QStringLiteral("X1")]);
    EXPECT_EQ(t[QStringLiteral("X1")]->m_pLeftPartner, t[QStringLiteral("P")]);
}

namespace {

class FamilyPairEmbedChartTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
    }

    // Everyone related to Jack, boxes 100 x 50, in the arrangement given.
    std::unique_ptr<CGenChartDoc> Generate(CChartOptionsDoc& options, int arrangement)
    {
        options.SetDefaults(CChartOptionsDoc::kEveryone);
        options.m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kEveryone);
        options.GetLineage().m_Members = {38};
        options.Value(13) = arrangement;
        auto chart = std::make_unique<CGenChartDoc>(doc.get(), &options);
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        if (!chart->Generate())
            return nullptr;
        return chart;
    }

    static const CBox* BoxOfPerson(const CGenChartDoc& chart, int id)
    {
        for (const CDrawObj* object : chart.GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID == id)
                return box;
        return nullptr;
    }

    // The people (ids) heading the trees below the root, in order.
    static std::vector<int> Trees(const CGenChartDoc& chart)
    {
        std::vector<int> ids;
        const auto* root = dynamic_cast<const CBoxGroup*>(chart.RootGroup());
        for (const CBoxGroup* top : root->m_Members)
            if (const auto* box = dynamic_cast<const CBox*>(top->m_pHead); box && box->m_pPerson)
                ids.push_back(box->m_pPerson->m_ID);
        return ids;
    }
};

} // namespace

TEST_F(FamilyPairEmbedChartTest, TheCompactArrangementMovesAHusbandsTreeBesideHisWife)
{
    // Adam and Eve head trees of their own (Abel, Adam's son by Lilith,
    // hangs only below Adam). Side by side the two trees stand one after
    // the other below the root (and Hugo's beside Carl's, their children
    // being married); compact, Adam's tree stands inside Eve's, beside
    // her, and they stand next to each other on one row (and Hugo's tree
    // inside Carl's).
    CChartOptionsDoc sideBySideOptions;
    const auto sideBySide = Generate(sideBySideOptions, 0);
    ASSERT_TRUE(sideBySide);
    EXPECT_EQ(Trees(*sideBySide), (std::vector<int>{34, 30, 2, 1}));

    CChartOptionsDoc compactOptions;
    const auto compact = Generate(compactOptions, 1);
    ASSERT_TRUE(compact);
    EXPECT_EQ(Trees(*compact), (std::vector<int>{2, 30}));
    const CBox* adam = BoxOfPerson(*compact, 1);
    const CBox* eve = BoxOfPerson(*compact, 2);
    ASSERT_TRUE(adam && eve);
    const auto* adamGroup = dynamic_cast<const CBoxGroup*>(adam->m_pGroup);
    const auto* eveGroup = dynamic_cast<const CBoxGroup*>(eve->m_pGroup);
    ASSERT_TRUE(adamGroup && eveGroup);
    EXPECT_EQ(adamGroup->Parent(), eveGroup);
    EXPECT_TRUE(eveGroup->m_LeftSides.contains(const_cast<CBoxGroup*>(adamGroup))
        || eveGroup->m_RightSides.contains(const_cast<CBoxGroup*>(adamGroup)));
    EXPECT_TRUE(adamGroup->m_nFlags & CBoxGroup::kMovedTop);
    EXPECT_TRUE(adamGroup->m_nFlags & CBoxGroup::kJoinedPartner);
    EXPECT_TRUE(adamGroup->m_pLeftPartner == eveGroup || adamGroup->m_pRightPartner == eveGroup);
    EXPECT_EQ(compact->m_nNumberedLinks, sideBySide->m_nNumberedLinks); // no couple left apart that was together

    // Laid out: everybody is there, no two boxes overlap, Adam and Eve
    // stand next to each other on one row and Abel on a row below Adam.
    const auto personRects = [](const CGenChartDoc& chart) {
        std::vector<PageRect> rects;
        for (const CDrawObj* object : chart.GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson)
                rects.push_back(box->m_position.Normalized());
        return rects;
    };
    const std::vector<PageRect> rects = personRects(*compact);
    EXPECT_EQ(rects.size(), personRects(*sideBySide).size());
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].left < rects[j].right && rects[j].left < rects[i].right
                && rects[i].top < rects[j].bottom && rects[j].top < rects[i].bottom)
                << i << " " << j;
    const PageRect adamRect = adam->m_position.Normalized();
    const PageRect eveRect = eve->m_position.Normalized();
    EXPECT_EQ(adamRect.top, eveRect.top);
    // Nobody stands between them on their row (each is placed over its own
    // children, so the distance follows the trees).
    const int from = std::min(adamRect.right, eveRect.right), to = std::max(adamRect.left, eveRect.left);
    for (const PageRect& r : rects)
        EXPECT_FALSE(r.top == adamRect.top && r.left >= from && r.right <= to) << r.left;
    EXPECT_GT(BoxOfPerson(*compact, 6)->m_position.Normalized().top, adamRect.top);
}

TEST(FamilyPairSides, GroupsAreNumberedFromEitherEdgeOfTheirTree)
{
    // T with M1 (C1 C2), M2 (spouse R on its right) and M3 (C3), on levels
    // 0, 1 and 2; the same tree with doubled levels (0, 2 and 4).
    for (const int step : {1, 2}) {
        SCOPED_TRACE(step);
        EmbedTree t;
        t.Add(QStringLiteral("T"), {}, 0);
        for (const char* name : {"M1", "M2", "M3"})
            t.Add(QString::fromLatin1(name), QStringLiteral("T"), step);
        t.Add(QStringLiteral("R"), QStringLiteral("M2"), step, CBoxGroup::kRightSides);
        for (const char* name : {"C1", "C2"})
            t.Add(QString::fromLatin1(name), QStringLiteral("M1"), 2 * step);
        t.Add(QStringLiteral("C3"), QStringLiteral("M3"), 2 * step);
        FamilyPairSideTable table;
        NumberFamilyPairSides(t[QStringLiteral("T")], step == 2, table);
        const struct {
            const char* name;
            int leftNumber, rightNumber, leftDistance, rightDistance; // distances in generations
        } rows[] = {
            {"T", 0, 0, 0, 0},
            {"M1", 1, 5, 0, 2},
            {"C1", 2, 7, 0, 1},
            {"C2", 3, 6, 1, 1},
            {"M2", 4, 3, 2, 2},
            {"R", 5, 4, 2, 2},
            {"M3", 6, 1, 2, 0},
            {"C3", 7, 2, 1, 0},
        };
        EXPECT_EQ(table.size(), 8);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const FamilyPairSideValues v = table.value(t[QString::fromLatin1(row.name)]);
            EXPECT_EQ(v.leftNumber, row.leftNumber);
            EXPECT_EQ(v.rightNumber, row.rightNumber);
            EXPECT_EQ(v.leftDistance, row.leftDistance * step);
            EXPECT_EQ(v.rightDistance, row.rightDistance * step);
        }
    }
}

TEST(FamilyPairSides, APartnerIsMetNextUnlessAJoinedCoupleStandsInTheWay)
{
    // A in one tree has B of another tree as its left partner: from A's
    // tree's left edge B is met right after A. A partner moved in by a
    // couple before is not passed: A cannot be reached from that side.
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined);
        EmbedTree t;
        t.Add(QStringLiteral("T"), {}, 0);
        t.AddChildren(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("A2")});
        t.Add(QStringLiteral("U"), {}, 0);
        t.AddChildren(QStringLiteral("U"), {QStringLiteral("B")});
        t[QStringLiteral("A")]->m_pLeftPartner = t[QStringLiteral("B")];
        if (joined)
            t[QStringLiteral("B")]->m_nFlags |= CBoxGroup::kJoinedPartner;
        FamilyPairSideTable table;
        NumberFamilyPairSides(t[QStringLiteral("T")], false, table);
        EXPECT_EQ(table.contains(t[QStringLiteral("B")]), !joined);
        EXPECT_EQ(table.value(t[QStringLiteral("A")]).leftDistance, joined ? -1 : 0);
        EXPECT_EQ(table.value(t[QStringLiteral("A2")]).leftNumber, joined ? 2 : 3);
        // From the right edge nothing changes.
        EXPECT_EQ(table.value(t[QStringLiteral("A")]).rightNumber, 2);
        EXPECT_EQ(table.value(t[QStringLiteral("A")]).rightDistance, 1);
    }
}

TEST(FamilyPairSides, CouplesAreTakenFromTheTreesFacingEdges)
{
    const auto pairOf = [](const EmbedTree& t, const char* a, const char* b) {
        const CBoxGroup* ga = t[QString::fromLatin1(a)];
        const CBoxGroup* gb = t[QString::fromLatin1(b)];
        return EmbeddedFamilyPair{ga, gb, ga->Parent(), gb->Parent()};
    };
    {
        // T1 (a1 a2), T2 (b1 b2 b3), T3 (c1). Listed: a1 x b2, b3 x c1,
        // a2 x b1. b2 stands in the middle of T2: its couple waits until
        // b3's has gone; a1 stands on T1's left edge, so b2 goes left of
        // it; a2 x b1 comes last.
        EmbedTree t;
        for (const char* top : {"T1", "T2", "T3"})
            t.Add(QString::fromLatin1(top), {}, 0);
        t.AddChildren(QStringLiteral("T1"), {QStringLiteral("a1"), QStringLiteral("a2")});
        t.AddChildren(QStringLiteral("T2"), {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")});
        t.AddChildren(QStringLiteral("T3"), {QStringLiteral("c1")});
        FamilyPairSideTable table;
        for (const char* top : {"T1", "T2", "T3"})
            NumberFamilyPairSides(t[QString::fromLatin1(top)], false, table);
        const std::vector<EmbeddedFamilyPair> pairs
            = {pairOf(t, "a1", "b2"), pairOf(t, "b3", "c1"), pairOf(t, "a2", "b1")};
        EXPECT_EQ(OrderEmbeddedFamilyPairs(pairs, table),
            (std::vector<OrderedFamilyPair>{{1, false}, {0, true}, {2, false}}));
        // Couples of one tree, and couples without groups, are left out.
        std::vector<EmbeddedFamilyPair> withSameTree = pairs;
        withSameTree.insert(withSameTree.begin(), pairOf(t, "b1", "b3"));
        withSameTree.push_back({});
        EXPECT_EQ(OrderEmbeddedFamilyPairs(withSameTree, table),
            (std::vector<OrderedFamilyPair>{{2, false}, {1, true}, {3, false}}));
    }
    {
        // a1 married twice: to c1 (a1 on the right, c1 being alone in its
        // tree and a1 at T1's left edge) and then to b1. The second couple
        // is as good either way round, but a1 already stands on the right:
        // b1 goes left of it as well.
        EmbedTree t;
        for (const char* top : {"T1", "T2", "T3"})
            t.Add(QString::fromLatin1(top), {}, 0);
        t.AddChildren(QStringLiteral("T1"), {QStringLiteral("a1"), QStringLiteral("a2")});
        t.AddChildren(QStringLiteral("T2"), {QStringLiteral("b1"), QStringLiteral("b2")});
        t.AddChildren(QStringLiteral("T3"), {QStringLiteral("c1")});
        FamilyPairSideTable table;
        for (const char* top : {"T1", "T2", "T3"})
            NumberFamilyPairSides(t[QString::fromLatin1(top)], false, table);
        EXPECT_EQ(OrderEmbeddedFamilyPairs({pairOf(t, "a1", "c1"), pairOf(t, "a1", "b1")}, table),
            (std::vector<OrderedFamilyPair>{{0, true}, {1, true}}));
        // Alone, the second couple stands the way it is listed.
        EXPECT_EQ(OrderEmbeddedFamilyPairs({pairOf(t, "a1", "b1")}, table),
            (std::vector<OrderedFamilyPair>{{0, false}}));
    }
}

TEST(FamilyPairSides, TheCompactArrangementTakesTheCouplesInThatOrder)
{
    // T1 (a1 a2), T2 (b1 b2 b3), T3 (c1); listed: a1 x b2, b3 x c1,
    // a2 x b1. T2 touches every couple and stays. b3 x c1 comes first:
    // T3 goes beside b3's tree on b3's side, the right; then T1, for
    // b2 x a1 turned round, on the left, a1 facing b2.
    EmbedTree t;
    for (const char* top : {"T1", "T2", "T3"})
        t.Add(QString::fromLatin1(top), {}, 0);
    t.AddChildren(QStringLiteral("T1"), {QStringLiteral("a1"), QStringLiteral("a2")});
    t.AddChildren(QStringLiteral("T2"), {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")});
    t.AddChildren(QStringLiteral("T3"), {QStringLiteral("c1")});
    const FamilyPairEmbedded result = EmbedFamilyPairTrees(t.Root(),
        {{t[QStringLiteral("a1")], t[QStringLiteral("b2")]}, {t[QStringLiteral("b3")], t[QStringLiteral("c1")]},
            {t[QStringLiteral("a2")], t[QStringLiteral("b1")]}},
        {});
    EXPECT_EQ(result.embedded, (std::vector<int>{0, 1}));
    EXPECT_EQ(t.Names(t.Root()->m_Members), QStringLiteral("T2"));
    EXPECT_EQ(t.Names(t[QStringLiteral("T2")]->m_LeftSides) + QLatin1Char('|')
            + t.Names(t[QStringLiteral("T2")]->m_RightSides),
        QStringLiteral("T1|T3"));
    ASSERT_TRUE(t.Root()->Place(0));
    EXPECT_TRUE(t.NoOverlaps());
    EXPECT_EQ(t.X(QStringLiteral("c1")) - t.X(QStringLiteral("b3")), 100);
    EXPECT_EQ(t.X(QStringLiteral("b2")) - t.X(QStringLiteral("a1")), 100);
    EXPECT_EQ(t.Names(t[QStringLiteral("T2")]->m_Members), QStringLiteral("b2 b1 b3"));
}
