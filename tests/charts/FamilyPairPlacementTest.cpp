// Couples whose partners stand deep inside two trees (or one): each
// partner's group is moved to the side of its tree that faces the other,
// pinned there, shifted to the other's generation, and the two become
// partners; pins, joins and the options' fixed orders refuse moves.
#include "ChartFamilies.h"
#include "NamedGroupTree.h"

#include "charts/BoxGroup.h"
#include "charts/ChartRecords.h"
#include "charts/FamilyPairOrder.h"
#include "layout/DrawObj.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace {

// "T1" heads a tree below the root; members and sides are added by name.
class PairTree : public NamedGroupTree
{
public:
    // Two trees of three children each: T1 (X1 X2 X3) and T2 (Y1 Y2 Y3).
    static std::unique_ptr<PairTree> TwoTrees()
    {
        auto tree = std::make_unique<PairTree>();
        for (const char* top : {"T1", "T2"})
            tree->Add(QString::fromLatin1(top), {}, 0);
        for (const char* child : {"X1", "X2", "X3"})
            tree->Add(QString::fromLatin1(child), QStringLiteral("T1"), 1);
        for (const char* child : {"Y1", "Y2", "Y3"})
            tree->Add(QString::fromLatin1(child), QStringLiteral("T2"), 1);
        return tree;
    }
};

} // namespace

TEST(FamilyPairPlacement, PartnersInTheMiddleOfTwoTreesComeToTheFacingEdges)
{
    // X2 x Y2, and the same couple listed the other way round: X2 ends
    // last of T1's children and Y2 first of T2's (each swapped with the
    // end child), so that they stand side by side once placed.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        auto tree = PairTree::TwoTrees();
        PairTree& t = *tree;
        const FamilyPairGroups pair = reversed ? FamilyPairGroups{t["Y2"], t["X2"]} : FamilyPairGroups{t["X2"], t["Y2"]};
        const FamilyPairPlaced placed = PlaceFamilyPairGroups({pair}, {});
        EXPECT_EQ(placed.failures, 0);
        EXPECT_EQ(placed.deepestLevel, -1); // no generation moved
        EXPECT_EQ(t.Members({}), QStringLiteral("T1 T2"));
        EXPECT_EQ(t.Members(QStringLiteral("T1")), QStringLiteral("X1 X3 X2"));
        EXPECT_EQ(t.Members(QStringLiteral("T2")), QStringLiteral("Y2 Y1 Y3"));
        EXPECT_EQ(t["X2"]->m_nFlags & (CBoxGroup::kPinnedEnd | CBoxGroup::kPinnedStart), CBoxGroup::kPinnedEnd);
        EXPECT_EQ(t["Y2"]->m_nFlags & (CBoxGroup::kPinnedEnd | CBoxGroup::kPinnedStart), CBoxGroup::kPinnedStart);
        EXPECT_EQ(t["X1"]->m_nFlags, 0);
        EXPECT_EQ(t["X2"]->m_pRightPartner, t["Y2"]);
        EXPECT_EQ(t["Y2"]->m_pLeftPartner, t["X2"]);
        EXPECT_EQ(t["X2"]->m_pLeftPartner, nullptr);
        EXPECT_TRUE(t["X2"]->m_nFlags & CBoxGroup::kHasRightPartner);
        EXPECT_TRUE(t["Y2"]->m_nFlags & CBoxGroup::kHasLeftPartner);
        ASSERT_TRUE(t.Root()->Place(0));
        EXPECT_EQ(t.X(QStringLiteral("Y2")), t.X(QStringLiteral("X2")) + 100);
        EXPECT_EQ(t.HeadsBetween(QStringLiteral("X2"), QStringLiteral("Y2")), 0);
    }
}

TEST(FamilyPairPlacement, TheTreesBecomeNeighboursWhereTheOptionsAllow)
{
    struct Case {
        const char* what;
        FamilyPairPlacing placing;
        int failures;
        const char* root;
        const char* t1;
        const char* t2;
    };
    const Case cases[] = {
        // T3 stands between: T2 moves next to T1.
        {"apart", {}, 0, "T1 T2 T3", "X1 X3 X2", "Y2 Y1 Y3"},
        // The root's order is fixed: nothing moves.
        {"fixed root", {true, false}, 1, "T1 T3 T2", "X1 X2 X3", "Y1 Y2 Y3"},
        // The trees' own lists are fixed: the trees join but the children
        // stay, so the couple counts as apart and the root is restored.
        {"fixed members", {false, true}, 1, "T1 T3 T2", "X1 X2 X3", "Y1 Y2 Y3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tree = PairTree::TwoTrees();
        PairTree& t = *tree;
        t.Add(QStringLiteral("T3"), {}, 0);
        t.Root()->m_Members = {t["T1"], t["T3"], t["T2"]};
        const FamilyPairPlaced placed = PlaceFamilyPairGroups({{t["X2"], t["Y2"]}}, c.placing);
        EXPECT_EQ(placed.failures, c.failures);
        EXPECT_EQ(t.Members({}), QString::fromLatin1(c.root));
        EXPECT_EQ(t.Members(QStringLiteral("T1")), QString::fromLatin1(c.t1));
        EXPECT_EQ(t.Members(QStringLiteral("T2")), QString::fromLatin1(c.t2));
        EXPECT_EQ(t["X2"]->m_pRightPartner != nullptr, c.failures == 0);
    }
}

TEST(FamilyPairPlacement, PinsAndJoinsOfEarlierCouplesHold)
{
    // X2 x Y2 first; then X1 x Y1 would need X1 at T1's end (X2 is pinned
    // there) or the trees the other way round (the first couple's join
    // refuses): it counts as a failure and changes nothing. A third couple
    // X3 x Y3 fails the same way.
    auto tree = PairTree::TwoTrees();
    PairTree& t = *tree;
    const FamilyPairPlaced placed
        = PlaceFamilyPairGroups({{t["X2"], t["Y2"]}, {t["X1"], t["Y1"]}, {t["X3"], t["Y3"]}}, {});
    EXPECT_EQ(placed.failures, 2);
    EXPECT_EQ(t.Members({}), QStringLiteral("T1 T2"));
    EXPECT_EQ(t.Members(QStringLiteral("T1")), QStringLiteral("X1 X3 X2"));
    EXPECT_EQ(t.Members(QStringLiteral("T2")), QStringLiteral("Y2 Y1 Y3"));
    EXPECT_EQ(t["X1"]->m_pRightPartner, nullptr);
    EXPECT_EQ(t["Y1"]->m_pLeftPartner, nullptr);
}

TEST(FamilyPairPlacement, PartnersFacingTheOtherWayTurnTheTreesRound)
{
    // X2 is pinned to the start of T1 and Y2 to the end of T2 by earlier
    // work: the couple stands the other way round, T2 before T1.
    auto tree = PairTree::TwoTrees();
    PairTree& t = *tree;
    t["T1"]->m_Members = {t["X2"], t["X1"], t["X3"]};
    t["X2"]->m_nFlags |= CBoxGroup::kPinnedStart;
    t["T2"]->m_Members = {t["Y1"], t["Y3"], t["Y2"]};
    t["Y2"]->m_nFlags |= CBoxGroup::kPinnedEnd;
    EXPECT_EQ(PlaceFamilyPairGroups({{t["X2"], t["Y2"]}}, {}).failures, 0);
    EXPECT_EQ(t.Members({}), QStringLiteral("T2 T1"));
    EXPECT_EQ(t.Members(QStringLiteral("T1")), QStringLiteral("X2 X1 X3"));
    EXPECT_EQ(t.Members(QStringLiteral("T2")), QStringLiteral("Y1 Y3 Y2"));
    EXPECT_EQ(t["X2"]->m_pLeftPartner, t["Y2"]);
    EXPECT_EQ(t["Y2"]->m_pRightPartner, t["X2"]);
    ASSERT_TRUE(t.Root()->Place(0));
    EXPECT_EQ(t.X(QStringLiteral("X2")), t.X(QStringLiteral("Y2")) + 100);
}

TEST(FamilyPairPlacement, APartnerAGenerationHigherMovesDownWithItsSubtree)
{
    // Y2 hangs a generation deeper (below Y0); X2 and its child X21 move
    // down one level, T1 and X1 stay.
    auto tree = PairTree::TwoTrees();
    PairTree& t = *tree;
    t.Add(QStringLiteral("X21"), QStringLiteral("X2"), 2);
    t.Add(QStringLiteral("Y0"), QStringLiteral("T2"), 1);
    t["T2"]->RemoveMember(t["Y2"]);
    t["Y0"]->AddBox(t["Y2"], CBoxGroup::kMembers);
    t["Y2"]->m_pHead->m_nLevel = 2;
    const FamilyPairPlaced placed = PlaceFamilyPairGroups({{t["X2"], t["Y2"]}}, {});
    EXPECT_EQ(placed.failures, 0);
    EXPECT_EQ(placed.deepestLevel, 3);
    EXPECT_EQ(t.Level(QStringLiteral("X2")), 2);
    EXPECT_EQ(t.Level(QStringLiteral("X21")), 3);
    EXPECT_EQ(t.Level(QStringLiteral("X1")), 1);
    EXPECT_EQ(t.Level(QStringLiteral("T1")), 0);
    EXPECT_EQ(t.Level(QStringLiteral("Y2")), 2);
    // Y0 is the branch of T2 that holds Y2: first of T2's children.
    EXPECT_EQ(t.Members(QStringLiteral("T2")), QStringLiteral("Y0 Y3 Y1"));
    ASSERT_TRUE(t.Root()->Place(0));
    EXPECT_EQ(t.X(QStringLiteral("Y2")), t.X(QStringLiteral("X2")) + 100);
}

TEST(FamilyPairPlacement, OneTreeTheOtherTreeAndNoTree)
{
    // Within one tree: the two children's branches become neighbours and
    // the partners face each other there.
    {
        auto tree = PairTree::TwoTrees();
        PairTree& t = *tree;
        t.Add(QStringLiteral("X11"), QStringLiteral("X1"), 2);
        t.Add(QStringLiteral("X12"), QStringLiteral("X1"), 2);
        t.Add(QStringLiteral("X31"), QStringLiteral("X3"), 2);
        t.Add(QStringLiteral("X32"), QStringLiteral("X3"), 2);
        EXPECT_EQ(PlaceFamilyPairGroups({{t["X31"], t["X11"]}}, {}).failures, 0);
        // X1 moves next to X3 on the side where it stood (before it).
        EXPECT_EQ(t.Members(QStringLiteral("T1")), QStringLiteral("X2 X1 X3"));
        EXPECT_EQ(t.Members(QStringLiteral("X1")), QStringLiteral("X12 X11"));
        EXPECT_EQ(t.Members(QStringLiteral("X3")), QStringLiteral("X31 X32"));
        EXPECT_EQ(t["X31"]->m_pLeftPartner, t["X11"]);
    }
    // A partner that is a right side of the other's group comes first of
    // the sides, next to the head.
    {
        auto tree = PairTree::TwoTrees();
        PairTree& t = *tree;
        t.Add(QStringLiteral("S1"), QStringLiteral("X2"), 1, CBoxGroup::kRightSides);
        t.Add(QStringLiteral("S2"), QStringLiteral("X2"), 1, CBoxGroup::kRightSides);
        EXPECT_EQ(PlaceFamilyPairGroups({{t["X2"], t["S2"]}}, {}).failures, 0);
        EXPECT_EQ(t.Names(t["X2"]->m_RightSides), QStringLiteral("S2 S1"));
        EXPECT_EQ(t["X2"]->m_pRightPartner, t["S2"]);
        EXPECT_EQ(t["S2"]->m_pLeftPartner, t["X2"]);
    }
    // A partner hanging below the other (a child of its group) cannot
    // stand beside it; groups in two unconnected trees are left alone.
    {
        auto tree = PairTree::TwoTrees();
        PairTree& t = *tree;
        PairTree other;
        other.Add(QStringLiteral("Z"), {}, 0);
        const FamilyPairPlaced placed = PlaceFamilyPairGroups({{t["T1"], t["X2"]}, {t["X2"], other["Z"]}}, {});
        EXPECT_EQ(placed.failures, 1);
        EXPECT_EQ(t.Members(QStringLiteral("T1")), QStringLiteral("X1 X2 X3"));
        EXPECT_EQ(t["X2"]->m_pRightPartner, nullptr);
        EXPECT_EQ(t["X2"]->m_pLeftPartner, nullptr);
    }
}

TEST(FamilyPairPlacement, AChildPinnedAtAnEndTurnsTheCoupleRound)
{
    // A child pinned to the end of T1 (or to the start of T2) keeps its
    // place: the couple cannot stand T1 then T2, so the trees change
    // places and the partners go to the other ends.
    struct Case {
        const char* pinned;
        int pin;
        const char* a;
        const char* b;
        const char* t1;
        const char* t2;
    };
    const Case cases[] = {
        {"X3", CBoxGroup::kPinnedEnd, "X1", "Y1", "X1 X2 X3", "Y3 Y2 Y1"},
        {"Y1", CBoxGroup::kPinnedStart, "X1", "Y3", "X1 X2 X3", "Y1 Y2 Y3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pinned);
        auto tree = PairTree::TwoTrees();
        PairTree& t = *tree;
        t[QString::fromLatin1(c.pinned)]->m_nFlags |= c.pin;
        CBoxGroup* a = t[QString::fromLatin1(c.a)];
        CBoxGroup* b = t[QString::fromLatin1(c.b)];
        EXPECT_EQ(PlaceFamilyPairGroups({{a, b}}, {}).failures, 0);
        EXPECT_EQ(t.Members({}), QStringLiteral("T2 T1"));
        EXPECT_EQ(t.Members(QStringLiteral("T1")), QString::fromLatin1(c.t1));
        EXPECT_EQ(t.Members(QStringLiteral("T2")), QString::fromLatin1(c.t2));
        EXPECT_EQ(a->m_pLeftPartner, b);
        EXPECT_EQ(b->m_pRightPartner, a);
        EXPECT_TRUE(t[QString::fromLatin1(c.pinned)]->m_nFlags & c.pin);
    }
}

TEST(FamilyPairPlacement, ASpouseSideFacesOnlyAwayFromItsHead)
{
    // S stands right of Y2 as its spouse side: it cannot be the left edge
    // of T2, so T2 goes before T1 and X2 to T1's start.
    auto tree = PairTree::TwoTrees();
    PairTree& t = *tree;
    t.Add(QStringLiteral("S"), QStringLiteral("Y2"), 1, CBoxGroup::kRightSides);
    EXPECT_EQ(PlaceFamilyPairGroups({{t["X2"], t["S"]}}, {}).failures, 0);
    EXPECT_EQ(t.Members({}), QStringLiteral("T2 T1"));
    EXPECT_EQ(t.Members(QStringLiteral("T1")), QStringLiteral("X2 X1 X3"));
    EXPECT_EQ(t.Members(QStringLiteral("T2")), QStringLiteral("Y1 Y3 Y2"));
    EXPECT_EQ(t["S"]->m_pRightPartner, t["X2"]);
    ASSERT_TRUE(t.Root()->Place(0));
    EXPECT_EQ(t.X(QStringLiteral("X2")), t.X(QStringLiteral("S")) + 100);
}

namespace {

class FamilyPairOptionsTest : public OpenDocumentTest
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

TEST_F(FamilyPairOptionsTest, AFixedTopOrderKeepsTreesApartAndCountsTheCouple)
{
    // Everyone related to Jack: Adam's tree and his wife Eve's are pulled
    // apart by hand. With the top order fixed they stay apart and the
    // couple is counted; otherwise they come together again. Either way
    // one of the two brothers marrying two sisters (Ben and Fay, Dan and
    // Gail) cannot face his wife and is counted.
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        CChartOptionsDoc options;
        options.SetDefaults(CChartOptionsDoc::kEveryone);
        options.m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kEveryone);
        options.GetLineage().m_Members = {38};
        options.Value(39) = fixed ? 1 : 0;
        options.Value(13) = 0; // trees side by side, not moved into each other
        CGenChartDoc chart(doc.get(), &options);
        chart.m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart.Generate());
        auto* root = dynamic_cast<CBoxGroup*>(chart.RootGroup());
        ASSERT_NE(root, nullptr);
        CBoxGroup* adam = nullptr;
        CBoxGroup* eve = nullptr;
        for (CBoxGroup* top : std::as_const(root->m_Members)) {
            const auto* box = dynamic_cast<const CBox*>(top->m_pHead);
            if (box && box->m_pPerson && box->m_pPerson->m_ID == 1)
                adam = top;
            if (box && box->m_pPerson && box->m_pPerson->m_ID == 2)
                eve = top;
        }
        ASSERT_TRUE(adam && eve);
        ASSERT_GE(root->m_Members.size(), 4);
        root->m_Members.removeAll(adam);
        root->m_Members.removeAll(eve);
        root->m_Members.prepend(eve);
        root->m_Members.append(adam);
        const QList<CBoxGroup*> before = root->m_Members;
        adam->m_pLeftPartner = eve->m_pRightPartner = nullptr;
        adam->m_pRightPartner = eve->m_pLeftPartner = nullptr;
        EXPECT_EQ(chart.UntangleFamilyPairs(), fixed ? 2 : 1);
        if (fixed) {
            EXPECT_EQ(root->m_Members, before);
        } else {
            EXPECT_EQ(std::abs(root->m_Members.indexOf(adam) - root->m_Members.indexOf(eve)), 1);
        }
    }
}

TEST_F(FamilyPairOptionsTest, LaidOutAgainTheCouplesStandAsBefore)
{
    // A second first-pass layout orders the members afresh and untangles
    // again: the pins and partners of the first must not turn couples
    // round. (Luke's convergent chart: his ancestors' trees and his own.)
    for (const auto& [kind, member] : {std::pair{CChartOptionsDoc::kAncestor, 15}, std::pair{CChartOptionsDoc::kConvergent, 12},
             std::pair{CChartOptionsDoc::kEveryone, 38}}) {
        SCOPED_TRACE(kind);
        CChartOptionsDoc options;
        options.SetDefaults(kind);
        options.m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options.GetLineage(), kind);
        options.GetLineage().m_Members = {member};
        CGenChartDoc chart(doc.get(), &options);
        chart.m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart.Generate());
        const auto places = [&chart]() {
            QList<PageRect> out;
            for (const CDrawObj* object : chart.GetObjects())
                if (dynamic_cast<const CBox*>(object))
                    out.append(object->m_position.Normalized());
            return out;
        };
        const QList<PageRect> before = places();
        int partnered = 0;
        std::vector<CBoxGroup*> groups;
        dynamic_cast<CBoxGroup*>(chart.RootGroup())->Collect(groups);
        for (const CBoxGroup* group : groups)
            partnered += group->m_pRightPartner ? 1 : 0;
        EXPECT_GT(partnered, 0);
        for (int again = 0; again < 2; ++again) {
            chart.m_nDrawingWidth = chart.m_nDrawingHeight = 0;
            ASSERT_TRUE(chart.Layout(true));
            EXPECT_EQ(places(), before);
        }
    }
}

TEST(DoubledLevelContours, TheOddLevelBelowAParentStaysFree)
{
    // P (level 0) over C (level 2): its line passes level 1. A neighbour
    // N with a box on level 1 is kept off that line with single levels
    // and may stand over it with doubled ones (the odd level is free).
    for (const bool doubled : {false, true}) {
        SCOPED_TRACE(doubled);
        CGenChartDoc chart;
        chart.m_bDoubleLevels = doubled;
        PairTree t;
        t.Add(QStringLiteral("P"), {}, 0);
        t.Add(QStringLiteral("C"), QStringLiteral("P"), 2);
        t.Add(QStringLiteral("N"), {}, 1);
        for (const char* name : {"P", "C", "N"})
            t[QString::fromLatin1(name)]->m_pDocument = &chart;
        t.Root()->m_Members = {t["N"], t["P"]};
        ASSERT_TRUE(t.Root()->Place(0));
        // N first at 0; P's line at its centre (50 from its left) on level 1.
        EXPECT_EQ(t.X(QStringLiteral("N")), 0);
        EXPECT_EQ(t.X(QStringLiteral("P")), doubled ? 0 : 50);
    }
}
