// The chart document's links: finding and making them with their labels and
// marks, and the lanes of the couple links.
#include "charts/Box.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "foundation/StringLoader.h"

#include <algorithm>

namespace {

constexpr int kStrRelationWords = 41548;
// The child-to-family flag of a birth link.
constexpr int kChildLinkBirth = 0x200;
constexpr int kStrFatherPrefix = 41549;
constexpr int kStrMotherPrefix = 41550;
constexpr int kStrParentPrefix = 41551;
constexpr int kStrFamilyLabel = 41552;

// The 1-based place of the family among the person's families as a
// partner, as text; empty when the person has one family or none.
QString FamilyPositionLabel(const CIndividualNode* person, const CFamilyNode* family)
{
    // A single family needs no number to tell it apart, so its label stays empty.
    if (!person || person->m_SpouseFamilies.size() < 2)
        return QString();
    const auto& families = person->m_SpouseFamilies;
    const auto at = std::find(families.cbegin(), families.cend(), family);
    return at == families.cend() ? QString() : QString::number(int(at - families.cbegin()) + 1);
}

// What a display mode asks for: labels, and which pattern bit.
struct LabelMode
{
    bool labels = false;
    int bits = 0;
};

// Modes 1, 4 and 5 write labels; 2 and 4 set pattern A, 3 and 5 pattern B. Other values change
// nothing.
LabelMode LabelModeOf(int mode)
{
    switch (mode) {
    case 1: return {true, 0};
    case 2: return {false, CLink::kPatternA};
    case 3: return {false, CLink::kPatternB};
    case 4: return {true, CLink::kPatternA};
    case 5: return {true, CLink::kPatternB};
    default: return {};
    }
}

} // namespace

CLink* CGenChartDoc::FindLink(const CDrawObj* box, const CDrawObj* other, int typeBits) const
{
    for (const auto& link : m_Links) {
        // Every requested bit must be set, but the link may carry more, such as marks or patterns
        // added after it was made.
        if ((link->m_nType & typeBits) != typeBits)
            continue;
        // Either end may match, so the order in which the two objects are passed does not matter.
        if (link->m_pFirst != box && link->m_pSecond != box)
            continue;
        if (other && link->m_pFirst != other && link->m_pSecond != other)
            continue;
        return link.get();
    }
    return nullptr;
}

// The low four bits hold the father's code and the next four the mother's; each code indexes the
// word list. 0x21 gives both parts, each with its prefix, joined by a comma. 0x22 gives word 2
// alone, because equal codes need no prefix.
QString CGenChartDoc::RelationshipLabel(int linkFlags)
{
    const int father = linkFlags & 0x0F;
    const int mother = (linkFlags >> 4) & 0x0F;
    QStringList words;
    LoadResStringList(words, kStrRelationWords);
    QString label;
    if (father != 0) {
        if (father != mother) {
            label = (linkFlags & 0x800) ? ResString(kStrParentPrefix) + QStringLiteral(" 1: ")
                                        : ResString(kStrFatherPrefix) + QLatin1Char(' ');
        }
        label += words.value(father);
    }
    if (mother != 0 && mother != father) {
        QString part = (linkFlags & 0x1000) ? ResString(kStrParentPrefix) + QStringLiteral(" 2: ")
                                            : ResString(kStrMotherPrefix) + QLatin1Char(' ');
        part += words.value(mother);
        if (!label.isEmpty())
            label += QStringLiteral(", ");
        label += part;
    }
    return label;
}

// Returns a link that stays owned by m_Links. An existing link with the same ends and type bits
// comes back as it is, without new labels or marks. The order of the steps below matters: the
// relation and family labels may overwrite the position label put on the first end.
CLink* CGenChartDoc::AddLink(CBox* first, CBox* second, CFamilyNode* family, int type)
{
    if (CLink* existing = FindLink(first, second, type))
        return existing;
    m_Links.push_back(std::make_unique<CLink>(first, second, type, m_pChartOptions, this));
    CLink* link = m_Links.back().get();
    CIndividualNode* firstPerson = first ? first->m_pPerson : nullptr;
    CIndividualNode* secondPerson = second ? second->m_pPerson : nullptr;
    if (type & CLink::kCouple) {
        link->m_strFirstLabel = FamilyPositionLabel(firstPerson, family);
        link->m_strSecondLabel = FamilyPositionLabel(secondPerson, family);
    }
    // Only the parent's end is numbered here; the child's end is left for the relation label.
    if (type & CLink::kParentChild)
        link->m_strSecondLabel = FamilyPositionLabel(secondPerson, family);

    // The child's link to the parents' family.
    const CParentLink* childLink = nullptr;
    if ((type & CLink::kParentChild) && firstPerson && family) {
        const int at = firstPerson->FindParentFamily(family);
        if (at >= 0)
            childLink = &firstPerson->m_ParentFamilies[size_t(at)];
    }
    if (m_pChartOptions && m_pChartOptions->Value(CChartOptionsDoc::kValueLinkMarkMode) != 0) {
        // The value is an index into the line marks; one outside the list counts as unmarked.
        const auto marked = [this](int value) {
            return value >= 0 && value < int(m_pChartOptions->m_lineMarks.size())
                && m_pChartOptions->m_lineMarks[size_t(value)] != 0;
        };
        if (childLink && (marked(childLink->fatherSurety) || marked(childLink->motherSurety)))
            link->m_nType |= CLink::kMarked;
        const CFamilyNode* firstFamily = first ? first->m_pFamily : nullptr;
        if ((type & CLink::kCouple) && firstFamily && marked(firstFamily->m_Surety))
            link->m_nType |= CLink::kMarked;
    }

    bool relationApplied = false;
    if (childLink && m_nRelationLabelMode > 0) {
        // Works on a copy, so clearing the codes below leaves the person's own record unchanged.
        int flags = int(childLink->linkFlags);
        // A link marked as a birth link counts as born to both, whatever
        // codes it still carries.
        if (flags & kChildLinkBirth)
            flags &= ~0xFF;
        // With both codes zero, as after the birth flag cleared them, the link gets neither
        // pattern nor label from the relation.
        if ((flags & 0x0F) != 0 || ((flags >> 4) & 0x0F) != 0) {
            relationApplied = true;
            const LabelMode mode = LabelModeOf(m_nRelationLabelMode);
            link->m_nType |= mode.bits;
            if (mode.labels)
                link->m_strFirstLabel = RelationshipLabel(flags);
        }
    }
    // The second box may have no family, but if it has one it must be the first box's, since the
    // flags are read from that family alone.
    if (!relationApplied && (type & CLink::kCouple) && m_nFamilyLabelMode > 0 && first && first->m_pFamily
        && (!second || !second->m_pFamily || second->m_pFamily == first->m_pFamily)) {
        const quint32 flags = first->m_pFamily->m_Flags;
        // The first flag is required. If the second is set too, the label or pattern appears only
        // when m_bFamilyLabelSecondFlag allows it.
        if ((flags & CFamilyNode::kStoredFlag1)
            && (!(flags & CFamilyNode::kStoredFlag2) || m_bFamilyLabelSecondFlag)) {
            const LabelMode mode = LabelModeOf(m_nFamilyLabelMode);
            link->m_nType |= mode.bits;
            if (mode.labels)
                link->m_strFirstLabel = ResString(kStrFamilyLabel);
        }
    }
    return link;
}

int CGenChartDoc::RemoveLink(CLink* link)
{
    const auto at = std::find_if(m_Links.begin(), m_Links.end(), [link](const auto& l) { return l.get() == link; });
    if (at == m_Links.end())
        return 0;
    // The sorted list holds plain pointers, so the link must leave it before the erase below
    // destroys the object.
    m_SortedCoupleLinks.removeAll(link);
    m_Links.erase(at);
    return 1;
}

// Collects the couple links that need a route, sorts them by generation and position, counts how
// far each overlaps its neighbours and then hands out lanes from the least overlapped link
// upwards. Everything is rebuilt from the current box positions, so it has to run again after
// boxes move.
void CGenChartDoc::AssignLinkLanes()
{
    m_SortedCoupleLinks.clear();
    m_FirstCoupleLinkOfGeneration.clear();
    m_BoxLaneCounts.clear();
    // The lists are cleared before this return, so a simple layout keeps no lanes from an earlier
    // run.
    if (m_nSimpleLayout)
        return;
    for (const auto& owned : m_Links) {
        CLink* link = owned.get();
        if (!link->IsCouple() || (link->m_nType & CLink::kSideBySide) || !link->m_pFirst || !link->m_pSecond)
            continue;
        // CompareSpan and SetLinkLane rely on the first end coming first. The labels are swapped
        // along with the ends so that each stays at its own box.
        if (link->FirstPosition() > link->SecondPosition()) {
            std::swap(link->m_pFirst, link->m_pSecond);
            std::swap(link->m_strFirstLabel, link->m_strSecondLabel);
        }
        // A couple on two levels belongs to the one with the higher number.
        link->m_nGeneration = std::max(link->m_pFirst->m_nLevel, link->m_pSecond->m_nLevel);
        // Old lanes must go, because the search for held lanes below reads 0 as not yet placed.
        link->m_nLane = 0;
        m_SortedCoupleLinks.append(link);
    }
    // The links of one generation must stand together for the index and ranges below, and in order
    // of their start for the overlap loop to stop early.
    std::stable_sort(m_SortedCoupleLinks.begin(), m_SortedCoupleLinks.end(), [](const CLink* x, const CLink* y) {
        if (x->m_nGeneration != y->m_nGeneration)
            return x->m_nGeneration < y->m_nGeneration;
        if (x->FirstPosition() != y->FirstPosition())
            return x->FirstPosition() < y->FirstPosition();
        return x->SecondPosition() < y->SecondPosition();
    });
    const qsizetype count = m_SortedCoupleLinks.size();
    // Stays -1 without couple links; the index below then holds the single entry 0.
    int highest = -1;
    for (const CLink* link : std::as_const(m_SortedCoupleLinks))
        highest = std::max(highest, link->m_nGeneration);
    // Per generation, the index of its first link (the next one's when it
    // has none).
    for (int g = 0; g <= highest + 1; ++g) {
        // For links in generations 1, 1 and 3 the index becomes 0, 0, 2, 2, 3; the last entry is
        // the number of links.
        qsizetype first = 0;
        while (first < count && m_SortedCoupleLinks[first]->m_nGeneration < g)
            ++first;
        m_FirstCoupleLinkOfGeneration.append(int(first));
    }
    // Gives a half-open range. A generation without links starts at the next one's first link, so
    // its range is empty.
    const auto generationLinks = [&](int g) {
        const int from = g >= 0 && g < m_FirstCoupleLinkOfGeneration.size() ? m_FirstCoupleLinkOfGeneration[g] : 0;
        qsizetype to = from;
        while (to < count && m_SortedCoupleLinks[to]->m_nGeneration == g)
            ++to;
        return std::pair<qsizetype, qsizetype>(from, to);
    };
    for (CLink* link : std::as_const(m_SortedCoupleLinks)) {
        const auto [from, to] = generationLinks(link->m_nGeneration);
        int left = 0;
        int right = 0;
        int previous = 0;
        // Links are in order of their start, so the first one that starts at or after this link's
        // end finishes the search. The link also meets itself here, which compares as 0.
        for (qsizetype i = from; i < to && m_SortedCoupleLinks[i]->FirstPosition() < link->SecondPosition(); ++i) {
            const int result = link->CompareSpan(*m_SortedCoupleLinks[i]);
            if (result == -1)
                left = previous == 1 ? std::max(left, right) + 1 : left + 1;
            else if (result == 1)
                ++right;
            previous = result;
        }
        // The depth is the larger of the two counts, not their sum. With links 0 to 30, 10 to 50
        // and 20 to 60, the middle one has one neighbour on each side and depth 1; the outer two
        // have depth 2.
        link->m_nOverlapDepth = std::max(left, right);
    }
    for (int g = 0; g <= highest; ++g) {
        const auto [from, to] = generationLinks(g);
        QList<CLink*> order(m_SortedCoupleLinks.begin() + from, m_SortedCoupleLinks.begin() + to);
        // At equal depth the shorter link goes first and so tends to get the lower lane.
        std::stable_sort(order.begin(), order.end(), [](const CLink* x, const CLink* y) {
            if (x->m_nOverlapDepth != y->m_nOverlapDepth)
                return x->m_nOverlapDepth < y->m_nOverlapDepth;
            return x->SecondPosition() - x->FirstPosition() < y->SecondPosition() - y->FirstPosition();
        });
        for (CLink* link : std::as_const(order)) {
            int lane = 1;
            // A link with no overlap, or one lying wholly inside another, takes lane 1. The
            // enclosing link counts the inner one as an overlap and goes above it.
            if (link->m_nOverlapDepth != 0) {
                int held = 0;
                for (const CLink* other : std::as_const(order)) {
                    // Only links already placed hold a lane above 0. In the example of 0 to 30, 10
                    // to 50 and 20 to 60, the middle link gets lane 1, the first lane 2 and the
                    // last lane 3.
                    if (other != link && link->CompareSpan(*other) != 0)
                        held = std::max(held, other->m_nLane);
                }
                lane = held + 1;
            }
            SetLinkLane(link, lane);
        }
    }
}

// Stores the lane and raises the lane counts of the boxes the link touches or passes. In each
// pair, first is the side towards lower positions and second the side towards higher ones. Counts
// only grow here; AssignLinkLanes clears them.
void CGenChartDoc::SetLinkLane(CLink* link, int lane)
{
    link->m_nLane = lane;
    auto& firstCounts = m_BoxLaneCounts[link->m_pFirst];
    // The link leaves its first box towards higher positions, so only the second count rises. An
    // end on another level than the link's generation keeps its counts.
    if (link->m_pFirst->m_nLevel == link->m_nGeneration)
        firstCounts.second = std::max(firstCounts.second, lane);
    auto& secondCounts = m_BoxLaneCounts[link->m_pSecond];
    if (link->m_pSecond->m_nLevel == link->m_nGeneration)
        secondCounts.first = std::max(secondCounts.first, lane);
    const int from = link->FirstPosition();
    const int to = link->SecondPosition();
    // Must pick the same axis as FirstPosition and SecondPosition, or the comparison with from and
    // to below would mix the two directions.
    const bool across = m_pChartOptions
        && (m_pChartOptions->Value(CChartOptionsDoc::kValueOrientation) == 1
            || m_pChartOptions->Value(CChartOptionsDoc::kValueOrientation) == 3);
    for (CDrawObj* object : GetObjects()) {
        if (object->m_nLevel != link->m_nGeneration || object == link->m_pFirst || object == link->m_pSecond)
            continue;
        const PageRect r = object->m_position.Normalized();
        const int at = across ? r.top : r.left;
        // Objects strictly between the ends have the link running past them on both sides, so both
        // counts rise.
        if (at > from && at < to) {
            auto& counts = m_BoxLaneCounts[object];
            counts.first = std::max(counts.first, lane);
            counts.second = std::max(counts.second, lane);
        }
    }
}

std::pair<int, int> CGenChartDoc::BoxLaneCounts(const CDrawObj* box) const
{
    // A box that no lane touches has no entry and gives 0 on both sides.
    return m_BoxLaneCounts.value(box, {0, 0});
}
