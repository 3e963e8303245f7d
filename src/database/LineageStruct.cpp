#include "database/LineageStruct.h"

namespace {

// The filter bit of a relation code (0 to 9): birth (0) and ancestor (6)
// share the first.
int FilterBit(int relation)
{
    static constexpr int kBits[10] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x1, 0x40, 0x80, 0x100};
    return relation >= 0 && relation <= 9 ? kBits[relation] : 0;
}

} // namespace

bool CLineageStruct::MatchesFilter(int linkFlags, int sides) const
{
    if (linkFlags & (0x400 | 0x10000))
        return false;
    if (m_RelationFilter == kFilterAll)
        return true;
    if (m_RelationFilter & kFilterPreferred)
        return (linkFlags & 0x100) != 0;
    int father = linkFlags & 0x0F;
    int mother = (linkFlags >> 4) & 0x0F;
    if (linkFlags & 0x200)
        father = mother = 0;
    bool fatherPasses = false;
    bool motherPasses = false;
    if (sides & (kSideFather | kSideBoth)) {
        fatherPasses = (m_RelationFilter & FilterBit(father)) != 0;
        if (fatherPasses && (sides & kSideFather))
            return true;
    }
    if (sides & (kSideMother | kSideBoth)) {
        motherPasses = (m_RelationFilter & FilterBit(mother)) != 0;
        if (motherPasses && (sides & kSideMother))
            return true;
    }
    return (sides & kSideBoth) && fatherPasses && motherPasses;
}
