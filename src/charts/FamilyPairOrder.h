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
    int topLevel = 0; // no head may move above this level
};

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
