#include "charts/FamilyPairOrder.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>


namespace {

// Options that keep the order of the root's members (the top groups) and
// of every other group's lists.
constexpr int kFamilyPairFixedMemberOrder = 14;
constexpr int kFamilyPairFixedRootOrder = 39;
// The options' arrangement and its compact value.
constexpr int kFamilyPairArrangement = 13;
constexpr int kFamilyPairCompact = 1;

// Two groups that must stay neighbours, left then right, in one list.
using FamilyPairJoin = std::pair<const CBoxGroup*, const CBoxGroup*>;

// The group and its parents up to the top; a cycle of parents ends the climb.
std::vector<CBoxGroup*> FamilyPairPathUp(CBoxGroup* group)
{
    std::vector<CBoxGroup*> path;
    QSet<const CBoxGroup*> seen;
    for (CBoxGroup* at = group; at && !seen.contains(at); at = at->Parent()) {
        seen.insert(at);
        path.push_back(at);
    }
    return path;
}

// The row list of the parent that holds the group (none for an attached
// group, which moves with its head and has no place in a row).
QList<CBoxGroup*>* FamilyPairRowList(CBoxGroup* parent, const CBoxGroup* group, int* kind)
{
    for (const int k : {int(CBoxGroup::kLeftSides), int(CBoxGroup::kMembers), int(CBoxGroup::kRightSides)}) {
        QList<CBoxGroup*>* list = k == CBoxGroup::kLeftSides ? &parent->m_LeftSides
            : k == CBoxGroup::kMembers                        ? &parent->m_Members
                                                              : &parent->m_RightSides;
        if (list->contains(const_cast<CBoxGroup*>(group))) {
            *kind = k;
            return list;
        }
    }
    return nullptr;
}

// A list order keeps every pin (a group pinned to the start first, one
// pinned to the end last) and every join (the two groups side by side).
bool FamilyPairOrderKeeps(const QList<CBoxGroup*>& list, const std::vector<FamilyPairJoin>& joins)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if ((list[i]->m_nFlags & CBoxGroup::kPinnedStart) && i != 0)
            return false;
        if ((list[i]->m_nFlags & CBoxGroup::kPinnedEnd) && i != list.size() - 1)
            return false;
    }
    for (const auto& [left, right] : joins) {
        const qsizetype l = list.indexOf(const_cast<CBoxGroup*>(left));
        const qsizetype r = list.indexOf(const_cast<CBoxGroup*>(right));
        if ((l >= 0 || r >= 0) && (l < 0 || r != l + 1))
            return false;
    }
    return true;
}

bool FamilyPairMayReorder(const CBoxGroup* group, const FamilyPairPlacing& placing)
{
    return group->Parent() ? !placing.fixedMembers : !placing.fixedRoot;
}

// Makes two branches of the meeting group neighbours in their list: the
// second branch moves next to the first on the side where it stands, or,
// when pins or joins refuse that, the first next to the second. The result
// is the side of the first where the second stands (+1 right, -1 left), or
// 0 when they cannot be neighbours.
int FamilyPairConnect(CBoxGroup* meeting, CBoxGroup* first, CBoxGroup* second, const FamilyPairPlacing& placing,
    const std::vector<FamilyPairJoin>& joins)
{
    int kindFirst = 0, kindSecond = 0;
    QList<CBoxGroup*>* list = FamilyPairRowList(meeting, first, &kindFirst);
    if (!list || FamilyPairRowList(meeting, second, &kindSecond) != list)
        return 0;
    const qsizetype a = list->indexOf(first), b = list->indexOf(second);
    const int d = b > a ? 1 : -1;
    if (b == a + d)
        return d;
    if (!FamilyPairMayReorder(meeting, placing))
        return 0;
    for (const bool moveSecond : {true, false}) {
        CBoxGroup* mover = moveSecond ? second : first;
        CBoxGroup* staying = moveSecond ? first : second;
        QList<CBoxGroup*> order = *list;
        order.removeOne(mover);
        const qsizetype at = order.indexOf(staying);
        // The second ends on side d of the first either way.
        const bool after = moveSecond ? d > 0 : d < 0;
        order.insert(after ? at + 1 : at, mover);
        if (FamilyPairOrderKeeps(order, joins)) {
            *list = order;
            return d;
        }
    }
    return 0;
}

// Moves the group, and each group above it below the meeting group, to the
// end of its parent's list that faces the direction (+1 the last place, -1
// the first), pinning each there; with the branch included, the child of
// the meeting group too. Below the meeting group a member may face either
// way, a right side only right and a left side only left. With commit false
// only tells whether the moves are allowed.
bool FamilyPairMoveBeside(CBoxGroup* group, const CBoxGroup* meeting, bool includeBranch, int direction,
    const FamilyPairPlacing& placing, const std::vector<FamilyPairJoin>& joins, bool commit)
{
    if ((direction > 0 ? group->m_pRightPartner : group->m_pLeftPartner) != nullptr)
        return false;
    for (CBoxGroup* at : FamilyPairPathUp(group)) {
        CBoxGroup* parent = at->Parent();
        if (!parent)
            return false;
        if (parent == meeting && !includeBranch)
            return true;
        int kind = 0;
        QList<CBoxGroup*>* list = FamilyPairRowList(parent, at, &kind);
        if (!list)
            return false;
        if (parent != meeting
            && ((kind == CBoxGroup::kRightSides && direction < 0) || (kind == CBoxGroup::kLeftSides && direction > 0)))
            return false;
        const qsizetype from = list->indexOf(at);
        const qsizetype to = direction > 0 ? list->size() - 1 : 0;
        QList<CBoxGroup*> order = *list;
        if (from != to) {
            if (!FamilyPairMayReorder(parent, placing))
                return false;
            order.swapItemsAt(from, to);
        }
        const int pin = direction > 0 ? CBoxGroup::kPinnedEnd : CBoxGroup::kPinnedStart;
        const int oldFlags = at->m_nFlags;
        at->m_nFlags |= pin;
        const bool keeps = FamilyPairOrderKeeps(order, joins);
        if (!commit || !keeps)
            at->m_nFlags = oldFlags;
        if (!keeps)
            return false;
        if (commit)
            *list = order;
        if (parent == meeting)
            return true;
    }
    return false;
}

// Moves the heads of the subtree (the sides and attached groups too) down
// by the number of levels; the deepest level reached.
int FamilyPairShiftLevels(CBoxGroup* group, int levels)
{
    std::vector<CBoxGroup*> all;
    group->Collect(all);
    QSet<const CDrawObj*> moved;
    int deepest = -1;
    for (CBoxGroup* member : all) {
        if (!member->m_pHead || moved.contains(member->m_pHead))
            continue;
        moved.insert(member->m_pHead);
        member->m_pHead->m_nLevel += levels;
        deepest = std::max(deepest, member->GetLevel());
    }
    return deepest;
}

struct ChainedPair {
    int pair = 0;
    int topA = 0, topB = 0;
    bool reversed = false;
    int aSide = -1, bSide = -1; // the neighbouring couples in the chain
};

} // namespace

std::vector<OrderedFamilyPair> ChainFamilyPairs(const std::vector<FamilyPairTops>& pairs, std::vector<int>* chainLengths)
{
    std::vector<OrderedFamilyPair> result;
    std::vector<int> embedded;
    std::vector<ChainedPair> open;
    QHash<int, int> counters; // open couples touching each top
    for (int i = 0; i < int(pairs.size()); ++i) {
        if (pairs[size_t(i)].topA == pairs[size_t(i)].topB) {
            embedded.push_back(i);
            continue;
        }
        open.push_back({i, pairs[size_t(i)].topA, pairs[size_t(i)].topB});
        ++counters[pairs[size_t(i)].topA];
        ++counters[pairs[size_t(i)].topB];
    }
    std::vector<ChainedPair> ordered;
    size_t chainStart = 0;
    const auto seed = [&]() {
        if (open.empty())
            return;
        // Both tops shared by other couples first, the most shared winning;
        // else the most shared of all (the earlier couple on a tie).
        int best = -1, bestSum = -1;
        for (const bool both : {true, false}) {
            for (int i = 0; i < int(open.size()); ++i) {
                const int a = counters.value(open[size_t(i)].topA), b = counters.value(open[size_t(i)].topB);
                if (both && (a <= 1 || b <= 1))
                    continue;
                if (a + b > bestSum) {
                    best = i;
                    bestSum = a + b;
                }
            }
            if (best >= 0)
                break;
        }
        ordered.push_back(open[size_t(best)]);
        open.erase(open.begin() + best);
    };
    seed();
    while (!open.empty()) {
        bool grown = false;
        for (size_t h = chainStart; h < ordered.size() && !grown; ++h) {
            ChainedPair& holder = ordered[h];
            if (holder.aSide >= 0 && holder.bSide >= 0)
                continue;
            int best = -1, bestScore = -1, bestCase = 0;
            for (int r = int(open.size()) - 1; r >= 0; --r) {
                const ChainedPair& candidate = open[size_t(r)];
                int kind = 0;
                if (candidate.topA == holder.topB)
                    kind = 1; // follows
                else if (candidate.topA == holder.topA)
                    kind = 2; // precedes, reversed
                else if (candidate.topB == holder.topA)
                    kind = 3; // precedes
                else if (candidate.topB == holder.topB)
                    kind = 4; // follows, reversed
                if (kind == 0)
                    continue;
                const bool onB = kind == 1 || kind == 4;
                if ((onB && holder.bSide >= 0) || (!onB && holder.aSide >= 0))
                    continue;
                const int score = counters.value(kind <= 2 ? candidate.topB : candidate.topA);
                if (score > bestScore) {
                    best = r;
                    bestScore = score;
                    bestCase = kind;
                }
            }
            if (best < 0)
                continue;
            ChainedPair joined = open[size_t(best)];
            open.erase(open.begin() + best);
            if (bestCase == 2 || bestCase == 4) {
                std::swap(joined.topA, joined.topB);
                joined.reversed = !joined.reversed;
            }
            const bool after = bestCase == 1 || bestCase == 4;
            const size_t at = after ? h + 1 : h;
            // Neighbour indexes shift with the insertion.
            for (ChainedPair& p : ordered) {
                if (p.aSide >= int(at))
                    ++p.aSide;
                if (p.bSide >= int(at))
                    ++p.bSide;
            }
            const size_t holderAt = after ? h : h + 1;
            if (after) {
                joined.aSide = int(holderAt);
                ordered.insert(ordered.begin() + long(at), joined);
                ordered[holderAt].bSide = int(at);
            } else {
                joined.bSide = int(holderAt);
                ordered.insert(ordered.begin() + long(at), joined);
                ordered[holderAt].aSide = int(at);
            }
            grown = true;
        }
        if (grown)
            continue;
        if (chainLengths)
            chainLengths->push_back(int(ordered.size() - chainStart));
        chainStart = ordered.size();
        seed();
    }
    if (chainLengths && ordered.size() > chainStart)
        chainLengths->push_back(int(ordered.size() - chainStart));
    for (const ChainedPair& p : ordered)
        result.push_back({p.pair, p.reversed});
    for (const int i : embedded)
        result.push_back({i, false});
    return result;
}

FamilyPairPlaced PlaceFamilyPairGroups(const std::vector<FamilyPairGroups>& pairs, const FamilyPairPlacing& placing)
{
    FamilyPairPlaced result;
    std::vector<FamilyPairJoin> joins;
    for (const FamilyPairGroups& pair : pairs) {
        CBoxGroup* a = pair.first;
        CBoxGroup* b = pair.second;
        if (!a || !b || a == b)
            continue;
        const std::vector<CBoxGroup*> pathA = FamilyPairPathUp(a);
        const std::vector<CBoxGroup*> pathB = FamilyPairPathUp(b);
        const auto meetingB = std::find_if(pathB.begin(), pathB.end(),
            [&pathA](const CBoxGroup* group) { return std::find(pathA.begin(), pathA.end(), group) != pathA.end(); });
        if (meetingB == pathB.end())
            continue; // no connection in the group tree
        CBoxGroup* meeting = *meetingB;
        const auto meetingA = std::find(pathA.begin(), pathA.end(), meeting);
        // The child of the meeting group on each partner's way up (none for
        // the partner whose group is the meeting group).
        CBoxGroup* branchA = meetingA == pathA.begin() ? nullptr : *(meetingA - 1);
        CBoxGroup* branchB = meetingB == pathB.begin() ? nullptr : *(meetingB - 1);
        int d = 0;
        QList<CBoxGroup*> meetingRows[3] = {meeting->m_LeftSides, meeting->m_Members, meeting->m_RightSides};
        const auto restoreMeeting = [&]() {
            meeting->m_LeftSides = meetingRows[0];
            meeting->m_Members = meetingRows[1];
            meeting->m_RightSides = meetingRows[2];
        };
        bool placed = false;
        if (!branchA || !branchB) {
            // One partner's group holds the other's: the other stands
            // beside its head, as a side, facing it.
            CBoxGroup* inner = branchA ? a : b;
            CBoxGroup* branch = branchA ? branchA : branchB;
            int kind = 0;
            if (FamilyPairRowList(meeting, branch, &kind) && kind != CBoxGroup::kMembers) {
                const int outward = kind == CBoxGroup::kRightSides ? 1 : -1;
                if (FamilyPairMoveBeside(inner, meeting, true, -outward, placing, joins, false)) {
                    FamilyPairMoveBeside(inner, meeting, true, -outward, placing, joins, true);
                    d = inner == b ? outward : -outward;
                    placed = true;
                }
            }
        } else {
            d = FamilyPairConnect(meeting, branchA, branchB, placing, joins);
            if (d != 0) {
                const bool forward = FamilyPairMoveBeside(a, meeting, false, d, placing, joins, false)
                    && FamilyPairMoveBeside(b, meeting, false, -d, placing, joins, false);
                if (!forward && FamilyPairMoveBeside(a, meeting, false, -d, placing, joins, false)
                    && FamilyPairMoveBeside(b, meeting, false, d, placing, joins, false)) {
                    // Both partners face the other way: the branches change places.
                    int kind = 0;
                    QList<CBoxGroup*>* list = FamilyPairRowList(meeting, branchA, &kind);
                    QList<CBoxGroup*> order = *list;
                    order.swapItemsAt(order.indexOf(branchA), order.indexOf(branchB));
                    if (FamilyPairMayReorder(meeting, placing) && FamilyPairOrderKeeps(order, joins)) {
                        *list = order;
                        d = -d;
                        placed = true;
                    }
                } else {
                    placed = forward;
                }
                if (placed) {
                    FamilyPairMoveBeside(a, meeting, false, d, placing, joins, true);
                    FamilyPairMoveBeside(b, meeting, false, -d, placing, joins, true);
                    joins.emplace_back(d > 0 ? branchA : branchB, d > 0 ? branchB : branchA);
                }
            }
        }
        if (!placed) {
            restoreMeeting();
            ++result.failures;
            continue;
        }
        // Both partners on one generation: the one standing higher moves
        // down with everything below and beside it, unless it holds the
        // other.
        const int levelA = a->GetLevel(), levelB = b->GetLevel();
        if (levelA != levelB) {
            CBoxGroup* higher = levelA < levelB ? a : b;
            const CBoxGroup* lower = higher == a ? b : a;
            std::vector<CBoxGroup*> below;
            higher->Collect(below);
            if (std::find(below.begin(), below.end(), lower) != below.end()) {
                ++result.failures;
            } else {
                result.deepestLevel
                    = std::max(result.deepestLevel, FamilyPairShiftLevels(higher, std::abs(levelA - levelB)));
            }
        }
        // The two groups are each other's partners.
        CBoxGroup* left = d > 0 ? a : b;
        CBoxGroup* right = d > 0 ? b : a;
        if (!left->m_pRightPartner && !right->m_pLeftPartner) {
            left->m_pRightPartner = right;
            right->m_pLeftPartner = left;
            left->m_nFlags |= CBoxGroup::kHasRightPartner;
            right->m_nFlags |= CBoxGroup::kHasLeftPartner;
        }
    }
    return result;
}

namespace {

// The group just below the root that holds the group; none when the climb
// never reaches the root (a cycle or a group outside the tree).
CBoxGroup* FamilyPairTopBelow(const CBoxGroup* root, CBoxGroup* group)
{
    QSet<const CBoxGroup*> climbed;
    while (group && group->Parent() != root) {
        if (climbed.contains(group))
            return nullptr;
        climbed.insert(group);
        group = group->Parent();
    }
    return group;
}

// Makes the two partners' groups each other's partners, left then right,
// when both sides are free.
void FamilyPairLinkPartners(CBoxGroup* left, CBoxGroup* right)
{
    if (left->m_pRightPartner || right->m_pLeftPartner)
        return;
    left->m_pRightPartner = right;
    right->m_pLeftPartner = left;
    left->m_nFlags |= CBoxGroup::kHasRightPartner;
    right->m_nFlags |= CBoxGroup::kHasLeftPartner;
}

// A couple whose tree was moved beside the other partner's before: the
// moved tree, found on the way up from one partner, stands as a side of a
// group that holds the other. The side (-1 left, +1 right) of the moved
// partner; 0 when the couple was not placed so.
int FamilyPairEmbeddedBefore(CBoxGroup* moved, const CBoxGroup* other)
{
    QSet<const CBoxGroup*> climbed;
    for (CBoxGroup* at = moved; at && !climbed.contains(at); at = at->Parent()) {
        climbed.insert(at);
        if (!(at->m_nFlags & CBoxGroup::kMovedTop) || !at->Parent())
            continue;
        const CBoxGroup* host = at->Parent();
        if (!host->Contains(other) || host->Contains(moved) == false)
            continue;
        if (host->m_LeftSides.contains(at))
            return -1;
        if (host->m_RightSides.contains(at))
            return 1;
    }
    return 0;
}

} // namespace

namespace {

// One walk of a tree from one edge: the next number and the levels met.
struct FamilyPairSideWalk {
    explicit FamilyPairSideWalk(FamilyPairSideTable& into) : table(into) {}

    FamilyPairSideTable& table;
    bool doubled = false;
    bool leftwards = true;
    int next = 0;
    QSet<int> reached;
    QSet<const CBoxGroup*> seen;

    void Visit(const CBoxGroup* group)
    {
        if (!group || seen.contains(group))
            return;
        seen.insert(group);
        const int level = group->GetLevel();
        int free = level;
        while (reached.contains(free) || (doubled && (free & 1) != 0))
            ++free;
        reached.insert(level);
        FamilyPairSideValues& values = table[group];
        (leftwards ? values.leftNumber : values.rightNumber) = next++;
        int& distance = leftwards ? values.leftDistance : values.rightDistance;
        distance = free - level;
        // The partner on this side is met next, unless a couple joined
        // there (a moved partner, or a partner this group has on the other
        // side as well) stands in the way.
        if (const CBoxGroup* partner = leftwards ? group->m_pLeftPartner : group->m_pRightPartner) {
            const int stop = leftwards ? CBoxGroup::kHasRightPartner : CBoxGroup::kHasLeftPartner;
            if ((partner->m_nFlags & CBoxGroup::kJoinedPartner) || (group->m_nFlags & stop))
                distance = -1;
            else
                Visit(partner);
        }
        // Then the sides and members, nearest this edge first.
        const QList<CBoxGroup*>* lists[] = {leftwards ? &group->m_LeftSides : &group->m_RightSides, &group->m_Members,
            leftwards ? &group->m_RightSides : &group->m_LeftSides};
        for (const QList<CBoxGroup*>* list : lists) {
            if (leftwards) {
                for (const CBoxGroup* member : *list)
                    Visit(member);
            } else {
                for (auto it = list->crbegin(); it != list->crend(); ++it)
                    Visit(*it);
            }
        }
    }
};

} // namespace

void NumberFamilyPairSides(const CBoxGroup* top, bool doubledLevels, FamilyPairSideTable& table)
{
    for (const bool leftwards : {true, false}) {
        FamilyPairSideWalk walk(table);
        walk.doubled = doubledLevels;
        walk.leftwards = leftwards;
        walk.Visit(top);
    }
}

namespace {

struct EmbeddedPairState {
    int pair = 0;
    int orientation = 1;
};

FamilyPairSideValues FamilyPairValuesOf(const FamilyPairSideTable& table, const CBoxGroup* group)
{
    return table.value(group);
}

} // namespace

std::vector<OrderedFamilyPair> OrderEmbeddedFamilyPairs(
    const std::vector<EmbeddedFamilyPair>& pairs, const FamilyPairSideTable& table)
{
    QSet<const CBoxGroup*> leftPlaced;
    QSet<const CBoxGroup*> rightPlaced;
    const auto canStand = [&](const EmbeddedFamilyPair& p, int orientation) {
        const CBoxGroup* left = orientation > 0 ? p.groupA : p.groupB;
        const CBoxGroup* right = orientation > 0 ? p.groupB : p.groupA;
        return !rightPlaced.contains(left) && !leftPlaced.contains(right);
    };
    const auto span = [&](const EmbeddedFamilyPair& p, int orientation) {
        const FamilyPairSideValues a = FamilyPairValuesOf(table, p.groupA);
        const FamilyPairSideValues b = FamilyPairValuesOf(table, p.groupB);
        const int x = orientation > 0 ? a.rightDistance : a.leftDistance;
        const int y = orientation > 0 ? b.leftDistance : b.rightDistance;
        return x < 0 || y < 0 ? 1000 : x + y;
    };
    const auto extentSum = [&](const EmbeddedFamilyPair& p, int orientation) {
        const FamilyPairSideValues a = FamilyPairValuesOf(table, p.groupA);
        const FamilyPairSideValues b = FamilyPairValuesOf(table, p.groupB);
        return orientation > 0 ? b.leftNumber + a.rightNumber : b.rightNumber + a.leftNumber;
    };
    // Whether x standing one way round is better than y the other.
    const auto better = [&](const EmbeddedFamilyPair& x, int xo, const EmbeddedFamilyPair& y, int yo) {
        const bool xs = canStand(x, xo), ys = canStand(y, yo);
        if (xs != ys)
            return xs;
        const int xSpan = span(x, xo), ySpan = span(y, yo);
        if (xSpan != ySpan)
            return xSpan < ySpan;
        return extentSum(x, xo) < extentSum(y, yo);
    };
    // Each couple's way round, in the order listed.
    std::vector<EmbeddedPairState> open;
    for (int i = 0; i < int(pairs.size()); ++i) {
        const EmbeddedFamilyPair& p = pairs[size_t(i)];
        if (!p.groupA || !p.groupB || !p.topA || !p.topB || p.topA == p.topB)
            continue;
        const int orientation = better(p, -1, p, 1) ? -1 : 1;
        (orientation > 0 ? leftPlaced : rightPlaced).insert(p.groupA);
        (orientation > 0 ? rightPlaced : leftPlaced).insert(p.groupB);
        open.push_back({i, orientation});
    }
    std::vector<OrderedFamilyPair> result;
    const size_t rounds = open.size();
    for (size_t round = 0; round < rounds && !open.empty(); ++round) {
        // Each tree's couples nearest its right edge (the tree stands on
        // the couple's left) and nearest its left edge.
        QList<const CBoxGroup*> tops;
        for (const EmbeddedPairState& state : open)
            for (const CBoxGroup* top : {pairs[size_t(state.pair)].topA, pairs[size_t(state.pair)].topB})
                if (!tops.contains(top))
                    tops.append(top);
        QHash<const CBoxGroup*, size_t> leftCandidate, rightCandidate;
        for (const CBoxGroup* top : std::as_const(tops)) {
            int bestLeft = INT_MAX, bestRight = INT_MAX;
            for (size_t k = 0; k < open.size(); ++k) {
                const EmbeddedFamilyPair& p = pairs[size_t(open[k].pair)];
                if (p.topA != top && p.topB != top)
                    continue;
                const FamilyPairSideValues v = FamilyPairValuesOf(table, p.topA == top ? p.groupA : p.groupB);
                if (v.rightNumber < bestLeft) {
                    bestLeft = v.rightNumber;
                    leftCandidate.insert(top, k);
                }
                if (v.leftNumber < bestRight) {
                    bestRight = v.leftNumber;
                    rightCandidate.insert(top, k);
                }
            }
        }
        // A couple that is one tree's left candidate and another's right
        // one, standing the way round it chose.
        int selected = -1, remembered = -1;
        bool turn = false;
        for (size_t k = 0; k < open.size() && selected < 0; ++k) {
            const EmbeddedFamilyPair& p = pairs[size_t(open[k].pair)];
            for (const bool aOnLeft : {true, false}) {
                const CBoxGroup* first = aOnLeft ? p.topA : p.topB;
                const CBoxGroup* second = aOnLeft ? p.topB : p.topA;
                if (leftCandidate.value(first, SIZE_MAX) != k || rightCandidate.value(second, SIZE_MAX) != k)
                    continue;
                if ((aOnLeft && open[k].orientation > 0) || (!aOnLeft && open[k].orientation < 0)) {
                    selected = int(k);
                    break;
                }
                if (remembered < 0)
                    remembered = int(k);
            }
        }
        if (selected < 0 && remembered >= 0) {
            selected = remembered;
            turn = true;
        }
        if (selected < 0)
            break;
        const EmbeddedPairState state = open[size_t(selected)];
        const int orientation = turn ? -state.orientation : state.orientation;
        result.push_back({state.pair, orientation < 0});
        open.erase(open.begin() + selected);
    }
    return result;
}

FamilyPairEmbedded EmbedFamilyPairTrees(
    CBoxGroup* root, const std::vector<FamilyPairGroups>& pairs, const FamilyPairEmbedding& settings)
{
    FamilyPairEmbedded result;
    if (!root)
        return result;
    std::vector<bool> tried(pairs.size(), false);
    for (CBoxGroup* top : std::as_const(root->m_Members))
        top->m_nFlags &= ~CBoxGroup::kStarterUsed;
    // Couples placed so by an earlier layout keep their place.
    for (size_t i = 0; i < pairs.size(); ++i) {
        CBoxGroup* a = pairs[i].first;
        CBoxGroup* b = pairs[i].second;
        if (!a || !b || a == b)
            continue;
        for (const bool aMoved : {true, false}) {
            CBoxGroup* moved = aMoved ? a : b;
            CBoxGroup* staying = aMoved ? b : a;
            if (!(moved->m_nFlags & CBoxGroup::kJoinedPartner))
                continue;
            const int side = FamilyPairEmbeddedBefore(moved, staying);
            if (side == 0)
                continue;
            FamilyPairLinkPartners(side < 0 ? moved : staying, side < 0 ? staying : moved);
            result.embedded.push_back(int(i));
            tried[i] = true;
            break;
        }
    }
    // How many couples still to place touch each tree.
    const auto touching = [&](const CBoxGroup* top) {
        int count = 0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (tried[i] || !pairs[i].first || !pairs[i].second)
                continue;
            CBoxGroup* ta = FamilyPairTopBelow(root, pairs[i].first);
            CBoxGroup* tb = FamilyPairTopBelow(root, pairs[i].second);
            if (ta != tb && (ta == top || tb == top))
                ++count;
        }
        return count;
    };
    // The trees that hold both partners of a couple stay first.
    QList<CBoxGroup*> firstStarters;
    for (const FamilyPairGroups& pair : pairs) {
        if (!pair.first || !pair.second)
            continue;
        CBoxGroup* top = FamilyPairTopBelow(root, pair.first);
        if (top && top == FamilyPairTopBelow(root, pair.second) && !firstStarters.contains(top))
            firstStarters.append(top);
    }
    std::stable_sort(firstStarters.begin(), firstStarters.end(), [root](const CBoxGroup* x, const CBoxGroup* y) {
        return root->m_Members.indexOf(const_cast<CBoxGroup*>(x)) < root->m_Members.indexOf(const_cast<CBoxGroup*>(y));
    });
    const auto nextStarter = [&]() -> CBoxGroup* {
        for (CBoxGroup* top : std::as_const(firstStarters))
            if (!(top->m_nFlags & CBoxGroup::kStarterUsed) && top->Parent() == root)
                return top;
        // Then the tree whose head stands highest, the one most couples
        // touch on a tie, the earlier on a full tie.
        CBoxGroup* best = nullptr;
        int bestCount = 0;
        for (CBoxGroup* top : std::as_const(root->m_Members)) {
            if (!top->m_pHead || (top->m_pHead->m_nFlags & CBoxGroup::kHeadLevelBox)
                || (top->m_nFlags & (CBoxGroup::kStarterUsed | CBoxGroup::kMovedTop)))
                continue;
            const int count = touching(top);
            if (count == 0)
                continue;
            if (!best || top->GetLevel() < best->GetLevel()
                || (top->GetLevel() == best->GetLevel() && count > bestCount)) {
                best = top;
                bestCount = count;
            }
        }
        return best;
    };
    // The couples in the order the trees' edges suggest, each the way
    // round it stands best; the rest as listed.
    FamilyPairSideTable sides;
    for (const CBoxGroup* top : std::as_const(root->m_Members))
        NumberFamilyPairSides(top, settings.doubledLevels, sides);
    std::vector<EmbeddedFamilyPair> byTops;
    for (size_t i = 0; i < pairs.size(); ++i) {
        EmbeddedFamilyPair pair;
        if (!tried[i] && pairs[i].first && pairs[i].second) {
            pair = {pairs[i].first, pairs[i].second, FamilyPairTopBelow(root, pairs[i].first),
                FamilyPairTopBelow(root, pairs[i].second)};
        }
        byTops.push_back(pair);
    }
    std::vector<size_t> order;
    std::vector<int> preferredSide(pairs.size(), 0); // of the second partner beside the first
    for (const OrderedFamilyPair& placed : OrderEmbeddedFamilyPairs(byTops, sides)) {
        order.push_back(size_t(placed.pair));
        preferredSide[size_t(placed.pair)] = placed.reversed ? -1 : 1;
    }
    for (size_t i = 0; i < pairs.size(); ++i)
        if (std::find(order.begin(), order.end(), i) == order.end())
            order.push_back(i);
    std::vector<FamilyPairJoin> noJoins;
    for (CBoxGroup* starter = nextStarter(); starter; starter = nextStarter()) {
        starter->m_nFlags |= CBoxGroup::kStarterUsed;
        // Every couple with one partner in this tree and the other in
        // another; a moved tree brings its own couples into reach.
        for (bool moved = true; moved;) {
            moved = false;
            for (const size_t i : order) {
                if (tried[i] || !pairs[i].first || !pairs[i].second || pairs[i].first == pairs[i].second)
                    continue;
                CBoxGroup* topA = FamilyPairTopBelow(root, pairs[i].first);
                CBoxGroup* topB = FamilyPairTopBelow(root, pairs[i].second);
                if (!topA || !topB || topA == topB || (topA != starter && topB != starter))
                    continue;
                tried[i] = true;
                CBoxGroup* staying = topA == starter ? pairs[i].first : pairs[i].second;
                CBoxGroup* partner = topA == starter ? pairs[i].second : pairs[i].first;
                CBoxGroup* tree = topA == starter ? topB : topA;
                const int level = staying->GetLevel();
                const int depth = partner->GetLevel() - tree->GetLevel();
                const int shift = level - partner->GetLevel();
                if (depth < 0 || tree->GetLevel() + shift < settings.topLevel)
                    continue;
                // The host: the ancestor of the staying partner, within the
                // staying tree and no higher than the moved partner's depth,
                // with the fewest boxes between (the nearer one, then the
                // right side, on a tie); with none, the staying partner.
                CBoxGroup* host = nullptr;
                int side = 0;
                int bestGap = INT_MAX;
                // The moved partner's side the couple's way round asks for
                // wins a tie (tried last); without one, the right side.
                const int preferred = (topA == starter ? 1 : -1) * preferredSide[i];
                const std::array<int, 2> sideOrder = preferred < 0 ? std::array<int, 2>{1, -1} : std::array<int, 2>{-1, 1};
                const auto consider = [&](CBoxGroup* candidate) {
                    for (const int d : sideOrder) {
                        if ((d < 0 ? staying->m_pLeftPartner : staying->m_pRightPartner) != nullptr)
                            continue;
                        const int gap = candidate->FindGap(staying, d);
                        if (gap >= 0 && (gap < bestGap || (gap == bestGap && candidate == host))) {
                            host = candidate;
                            side = d;
                            bestGap = gap;
                        }
                    }
                };
                for (CBoxGroup* above = staying->NextAncestor(); above && starter->Contains(above);
                     above = above->NextAncestor()) {
                    if (level - above->GetLevel() > depth)
                        break;
                    consider(above);
                }
                if (!host)
                    consider(staying);
                if (!host)
                    continue;
                if (!host->AddBox(tree, side < 0 ? CBoxGroup::kLeftSides : CBoxGroup::kRightSides))
                    continue;
                if (shift != 0)
                    result.deepestLevel = std::max(result.deepestLevel, FamilyPairShiftLevels(tree, shift));
                // The moved partner at its tree's edge that faces the other,
                // the other at its host's edge that faces the moved tree,
                // where pins and the options allow.
                if (partner != tree && FamilyPairMoveBeside(partner, tree, true, -side, settings.placing, noJoins, false))
                    FamilyPairMoveBeside(partner, tree, true, -side, settings.placing, noJoins, true);
                if (staying != host && FamilyPairMoveBeside(staying, host, true, side, settings.placing, noJoins, false))
                    FamilyPairMoveBeside(staying, host, true, side, settings.placing, noJoins, true);
                FamilyPairLinkPartners(side < 0 ? partner : staying, side < 0 ? staying : partner);
                tree->m_nFlags |= CBoxGroup::kMovedTop;
                partner->m_nFlags |= CBoxGroup::kJoinedPartner;
                result.embedded.push_back(int(i));
                moved = true;
            }
        }
    }
    std::sort(result.embedded.begin(), result.embedded.end());
    return result;
}

int CGenChartDoc::UntangleFamilyPairs()
{
    auto* root = dynamic_cast<CBoxGroup*>(m_pRootGroup);
    if (!root)
        return 0;
    // The members were ordered afresh: pins and partners of an earlier
    // untangling no longer hold, and would turn couples round.
    std::vector<CBoxGroup*> all;
    root->Collect(all);
    for (CBoxGroup* group : all) {
        group->m_nFlags &= ~(CBoxGroup::kPinnedStart | CBoxGroup::kPinnedEnd | CBoxGroup::kHasLeftPartner
            | CBoxGroup::kHasRightPartner);
        group->m_pLeftPartner = group->m_pRightPartner = nullptr;
    }
    // Each couple's two partners' groups, in the order the couples were
    // listed.
    std::vector<FamilyPairGroups> partners;
    for (const CFamilyNode* family : std::as_const(m_FamilyPairs)) {
        const CBox* first = FamilyBox(family, 0);
        const CBox* second = FamilyBox(family, 1);
        if (!first || !second)
            continue;
        partners.push_back({dynamic_cast<CBoxGroup*>(first->m_pGroup), dynamic_cast<CBoxGroup*>(second->m_pGroup)});
    }
    FamilyPairPlacing placing;
    placing.fixedRoot = m_pChartOptions && m_pChartOptions->Value(kFamilyPairFixedRootOrder) != 0;
    placing.fixedMembers = m_pChartOptions && m_pChartOptions->Value(kFamilyPairFixedMemberOrder) != 0;
    if (m_pChartOptions && m_pChartOptions->Value(kFamilyPairArrangement) == kFamilyPairCompact) {
        FamilyPairEmbedding embedding;
        embedding.placing = placing;
        embedding.topLevel = m_nLeadingLevels;
        embedding.doubledLevels = m_bDoubleLevels;
        const FamilyPairEmbedded embedded = EmbedFamilyPairTrees(root, partners, embedding);
        if (embedded.deepestLevel >= m_nLevelCount)
            m_nLevelCount = embedded.deepestLevel + 1;
        for (auto it = embedded.embedded.rbegin(); it != embedded.embedded.rend(); ++it)
            partners.erase(partners.begin() + *it);
    }
    std::vector<FamilyPairTops> tops;
    std::vector<FamilyPairGroups> groups;
    QHash<int, CBoxGroup*> groupOfId;
    for (const FamilyPairGroups& pair : partners) {
        CBoxGroup* a = FamilyPairTopBelow(root, pair.first);
        CBoxGroup* b = FamilyPairTopBelow(root, pair.second);
        if (!a || !b)
            continue;
        groupOfId.insert(a->m_nGroupId, a);
        groupOfId.insert(b->m_nGroupId, b);
        tops.push_back({a->m_nGroupId, b->m_nGroupId});
        groups.push_back(pair);
    }
    const std::vector<OrderedFamilyPair> chained = ChainFamilyPairs(tops);
    if (!placing.fixedRoot) {
        // The root's top groups in chain order, each couple's two tops side
        // by side; the others keep their places after them.
        // A column of level boxes keeps its place at the start.
        QList<CBoxGroup*> order;
        for (CBoxGroup* member : std::as_const(root->m_Members))
            if (member->m_pHead && (member->m_pHead->m_nFlags & CBoxGroup::kHeadLevelBox))
                order.append(member);
        for (const OrderedFamilyPair& placed : chained) {
            const FamilyPairTops& pair = tops[size_t(placed.pair)];
            for (const int id :
                placed.reversed ? std::vector<int>{pair.topB, pair.topA} : std::vector<int>{pair.topA, pair.topB}) {
                CBoxGroup* group = groupOfId.value(id);
                if (group && !order.contains(group) && root->m_Members.contains(group))
                    order.append(group);
            }
        }
        for (CBoxGroup* member : std::as_const(root->m_Members))
            if (!order.contains(member))
                order.append(member);
        root->m_Members = order;
    }
    // Then each couple's own groups, in the chain's order and direction.
    std::vector<FamilyPairGroups> inOrder;
    for (const OrderedFamilyPair& placed : chained) {
        const FamilyPairGroups& pair = groups[size_t(placed.pair)];
        inOrder.push_back(placed.reversed ? FamilyPairGroups{pair.second, pair.first} : pair);
    }
    const FamilyPairPlaced result = PlaceFamilyPairGroups(inOrder, placing);
    if (result.deepestLevel >= m_nLevelCount)
        m_nLevelCount = result.deepestLevel + 1;
    return result.failures;
}
