/*
 * Tests child links against the relation filter and edits the members an output starts from. A
 * saved query takes part in two lists at once: the n-th -1 in m_Members pairs with the n-th entry
 * of m_MemberNames. SetNamedMember changes both lists in step, and SetMember refuses to remove a
 * -1, as that would leave a name without its entry. MemberName finds the name again by counting.
 */
#include "database/LineageStruct.h"

#include <algorithm>

namespace {

// The filter bit of a relation code (0 to 9): birth (0) and ancestor (6)
// share the first.
int FilterBit(int relation)
{
    // Codes 10 to 15 also fit the nibble but get no bit, so no relation bit lets them through.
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
    // The preferred bit overrides the relation bits: the link's 0x100 alone decides, for any side.
    if (m_RelationFilter & kFilterPreferred)
        return (linkFlags & 0x100) != 0;
    int father = linkFlags & 0x0F;
    int mother = (linkFlags >> 4) & 0x0F;
    // A link marked 0x200 counts as birth (code 0) on both sides, whatever its nibbles hold.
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
    // Flags 0x20 mean father 0 and mother 2: filter 0x1 passes for side 1 but fails here for side
    // 4.
    return (sides & kSideBoth) && fatherPasses && motherPasses;
}

bool CLineageStruct::IsBirthLink(int linkFlags, bool fatherSide)
{
    const int code = fatherSide ? (linkFlags & 0x0F) : ((linkFlags >> 4) & 0x0F);
    return code == 0 || code == 6;
}

bool CLineageStruct::SetMember(int value, bool add)
{
    if (value == 0)
        return false;
    const qsizetype at = m_Members.indexOf(value);
    if (at >= 0) {
        if (add)
            return false;
        if (value == -1)
            return false; // a saved query leaves only with its name
        m_Members.removeAt(at);
        return true;
    }
    if (add)
        m_Members.append(value);
    return true;
}

bool CLineageStruct::SetNamedMember(const QString& name, bool add)
{
    if (name.isEmpty())
        return false;
    qsizetype nameIndex = 0;
    for (qsizetype i = 0; i < m_Members.size(); ++i) {
        if (m_Members[i] != -1)
            continue;
        if (nameIndex < m_MemberNames.size() && m_MemberNames[nameIndex].compare(name, Qt::CaseInsensitive) == 0) {
            if (add)
                return false;
            m_Members.removeAt(i);
            m_MemberNames.removeAt(nameIndex);
            return true;
        }
        ++nameIndex;
    }
    if (add) {
        m_Members.append(-1);
        // The name goes after the names of the queries already listed.
        m_MemberNames.insert(std::min(nameIndex, m_MemberNames.size()), name);
    }
    return true;
}

QString CLineageStruct::MemberName(qsizetype index) const
{
    if (index < 0 || index >= m_Members.size() || m_Members[index] != -1)
        return QString();
    // With members 12, -1, 7, -1, index 3 has one -1 before it and so takes the second name.
    const qsizetype nth = std::count(m_Members.cbegin(), m_Members.cbegin() + index, -1);
    return m_MemberNames.value(nth);
}
