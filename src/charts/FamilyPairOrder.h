// The order in which the couples of a chart bring their partners' trees
// together. Each couple (family pair) joins the top groups of its two
// partners' trees; couples whose tops differ are chained so that each
// couple's second top is the next couple's first: the chain is seeded with
// the couple whose tops are most shared, grown on either free side with the
// open couple whose other top is most shared, and a new chain is seeded when
// nothing fits. Couples whose partners share one top follow at the end.
//
// Guarantees:
//   * Every couple appears exactly once in the result.
//   * A chain reads its tops in one direction: the result's couples, with
//     their reversals applied, have topB of one equal to topA of the next
//     within a chain.
//   * Equal scores go to the couple listed later.
#pragma once

#include <QHash>

#include <vector>

class CBoxGroup;

// A couple by the tops of its two partners' trees.
struct FamilyPairTops {
    int topA = 0;
    int topB = 0;
};

// A couple in placing order: its index in the list given and whether its
// partners change places (topA and topB exchanged).
struct OrderedFamilyPair {
    int pair = 0;
    bool reversed = false;
    bool operator==(const OrderedFamilyPair& other) const
    {
        return pair == other.pair && reversed == other.reversed;
    }
};

// The couples in placing order; chainLengths, when given, receives the
// number of couples of each chain (the shared-top couples not counted).
std::vector<OrderedFamilyPair> ChainFamilyPairs(
    const std::vector<FamilyPairTops>& pairs, std::vector<int>* chainLengths = nullptr);

// Two partners' groups in placing order.
struct FamilyPairGroups {
    CBoxGroup* first = nullptr;
    CBoxGroup* second = nullptr;
};

// What the placing of couples may change.
struct FamilyPairPlacing {
    bool fixedRoot = false;    // the root group's members keep their order
    bool fixedMembers = false; // every other group's lists keep their order
};

struct FamilyPairPlaced {
    int failures = 0;      // couples that could not be brought together
    int deepestLevel = -1; // the deepest head level after generation shifts
};

// Brings the couples' groups together, one couple after another: the two
// branches of the group where the partners' trees meet become neighbours in
// its list, each partner's group is moved, level by level, to the end of its
// lists that faces the other (and pinned there so that later couples keep
// it), a partner standing a generation above the other is shifted down with
// everything below and beside it, and the two groups become each other's
// partners. A couple whose groups share no group above them is skipped
// without counting; one whose branches lie in different lists, whose moves
// are refused by pins, joins or the options, counts as a failure and leaves
// the tree as it was for that couple.
FamilyPairPlaced PlaceFamilyPairGroups(const std::vector<FamilyPairGroups>& pairs, const FamilyPairPlacing& placing);

// What the embedding of couples' trees may do.
struct FamilyPairEmbedding {
    FamilyPairPlacing placing;
    int topLevel = 0;           // no head may move above this level
    bool doubledLevels = false; // generations take two levels each
};

// Where a group stands in its tree, seen from either edge. The numbers
// count the groups in the order a walk from the tree's left (right) edge
// meets them: the group itself, its partner on that side, its sides and
// members, nearest that edge first. A distance is how many levels the
// group would have to move down to stand on the tree's outline on that
// side: 0 for the first group met on its level, else down to the first
// level no group met before stands on (only even levels with doubled
// levels); -1 when a couple joined beside it on that side stands in the
// way.
struct FamilyPairSideValues {
    int leftNumber = 0;
    int rightNumber = 0;
    int leftDistance = -1;
    int rightDistance = -1;
};
using FamilyPairSideTable = QHash<const CBoxGroup*, FamilyPairSideValues>;

// Numbers the tree below top (top included) from both edges into table.
// Every group is met once; a cycle of lists cannot loop.
void NumberFamilyPairSides(const CBoxGroup* top, bool doubledLevels, FamilyPairSideTable& table);

// A couple by its partners' groups and the tops of their trees.
struct EmbeddedFamilyPair {
    const CBoxGroup* groupA = nullptr;
    const CBoxGroup* groupB = nullptr;
    const CBoxGroup* topA = nullptr;
    const CBoxGroup* topB = nullptr;
};

// The order in which the compact arrangement takes the couples whose
// partners stand in different trees, and the way round each stands
// (reversed: B on the left of A). Each couple first takes the way round
// that compares better: one whose groups are not already given the other
// sides by an earlier couple, then the smaller span (the distances of A
// to its tree's facing edge and of B to its own, 1000 when one cannot get
// there), then the smaller sum of numbers from those edges. Then, round
// after round, the couple that is nearest the right edge of one tree (its
// group there has the smallest right number among that tree's couples)
// and nearest the left edge of another is taken: one standing the way
// round it chose first, else the first such couple turned round. Couples
// never so taken are left out.
std::vector<OrderedFamilyPair> OrderEmbeddedFamilyPairs(
    const std::vector<EmbeddedFamilyPair>& pairs, const FamilyPairSideTable& table);

struct FamilyPairEmbedded {
    std::vector<int> embedded; // the couples (indexes) whose partners now stand together
    int deepestLevel = -1;     // the deepest head level after generation shifts
};

// The compact arrangement: instead of standing side by side under the
// root, the tree of one partner of a couple is moved into the tree of the
// other, beside the ancestor of the other partner where the fewest boxes of
// that partner's generation stand between the two (the nearer ancestor,
// then the right side, on a tie; the ancestors searched
// reach no higher than the moved partner's own depth in its tree; with none
// the tree goes beside the partner itself). The trees that stay are, in
// turn: those that hold both partners of a couple, in the root's order,
// then the tree whose head stands highest (ties: the one most couples
// touch, then the earlier). The moved partner is brought to the edge of its
// tree that faces the other partner, shifted to the other's generation,
// and the two become partners. A couple whose moved tree would rise above
// the top level is left for the side-by-side placing; so is one whose
// trees never meet a tree that stays. A couple placed so before (the moved
// tree flagged, beside a group holding the other partner) is recognised
// and its partners linked again.
FamilyPairEmbedded EmbedFamilyPairTrees(
    CBoxGroup* root, const std::vector<FamilyPairGroups>& pairs, const FamilyPairEmbedding& settings);
