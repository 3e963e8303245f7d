#include "charts/FamilyPairOrder.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/GenChartDoc.h"

#include <QHash>
#include <QSet>

#include <algorithm>


namespace {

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

int CGenChartDoc::UntangleFamilyPairs()
{
    auto* root = dynamic_cast<CBoxGroup*>(m_pRootGroup);
    if (!root)
        return 0;
    // The group just below the root that holds a box.
    const auto topOf = [root](const CDrawObj* box) -> CBoxGroup* {
        auto* group = box ? dynamic_cast<CBoxGroup*>(box->m_pGroup) : nullptr;
        QSet<const CBoxGroup*> climbed;
        while (group && group->Parent() && group->Parent() != root && !climbed.contains(group)) {
            climbed.insert(group);
            group = group->Parent();
        }
        return group && group->Parent() == root ? group : nullptr;
    };
    std::vector<FamilyPairTops> tops;
    QHash<int, CBoxGroup*> groupOfId;
    for (const CFamilyNode* family : std::as_const(m_FamilyPairs)) {
        CBoxGroup* a = topOf(FamilyBox(family, 0));
        CBoxGroup* b = topOf(FamilyBox(family, 1));
        if (!a || !b)
            continue;
        groupOfId.insert(a->m_nGroupId, a);
        groupOfId.insert(b->m_nGroupId, b);
        tops.push_back({a->m_nGroupId, b->m_nGroupId});
    }
    // The root's top groups in chain order, each couple's two tops side by
    // side; the others keep their places after them.
    QList<CBoxGroup*> order;
    for (const OrderedFamilyPair& placed : ChainFamilyPairs(tops)) {
        const FamilyPairTops& pair = tops[size_t(placed.pair)];
        for (const int id : placed.reversed ? std::vector<int>{pair.topB, pair.topA} : std::vector<int>{pair.topA, pair.topB}) {
            CBoxGroup* group = groupOfId.value(id);
            if (group && !order.contains(group) && root->m_Members.contains(group))
                order.append(group);
        }
    }
    for (CBoxGroup* member : std::as_const(root->m_Members))
        if (!order.contains(member))
            order.append(member);
    root->m_Members = order;
    // The couples whose tops do not stand next to each other.
    int apart = 0;
    for (const FamilyPairTops& pair : tops) {
        if (pair.topA == pair.topB)
            continue;
        const qsizetype a = order.indexOf(groupOfId.value(pair.topA)), b = order.indexOf(groupOfId.value(pair.topB));
        if (a < 0 || b < 0 || std::abs(a - b) != 1)
            ++apart;
    }
    return apart;
}
