#include "database/IndividualNode.h"

#include "database/FamilyNode.h"
#include "foundation/Calendars.h"
#include "foundation/NameText.h"
#include "foundation/NullValues.h"
#include "model/IndividualsSet.h"

#include <algorithm>

void CIndividualNode::InitFromRecord(CIndividualsSet* set)
{
    Q_ASSERT(set);
    Fill(set->m_ID, GetGenderIndex(set->m_Sex, 2), LongOrZero(set->m_FromDate), LongOrZero(set->m_ToDate), set->IsLiving(),
        set->GetBookmark());
}

void CIndividualNode::Fill(int id, int sexIndex, int fromKey, int toKey, bool living, qint64 bookmark)
{
    m_ID = id;
    m_SexIndex = sexIndex;
    m_Attributes &= ~(kMale | kFemale);
    if (sexIndex == kSexMale)
        m_Attributes |= kMale;
    else if (sexIndex == kSexFemale)
        m_Attributes |= kFemale;
    m_FromKey = fromKey;
    m_ToKey = toKey;
    if (living) {
        m_DateFlags |= kLiving;
    } else {
        m_DateFlags &= ~kLiving;
        // Someone who died without a recorded death is taken to have lived
        // seventy years, so that date-limited walks can place him.
        if (m_ToKey == 0)
            m_ToKey = AddDateInterval(fromKey, 70, 0, 0, 4);
    }
    m_Bookmark = bookmark;
}

void CIndividualNode::FillUnknown(int id)
{
    m_ID = id;
    m_SexIndex = kSexUnknown;
    m_Attributes &= ~(kMale | kFemale);
    m_FromKey = 0;
    m_ToKey = 0;
    m_DateFlags = 0;
    m_Bookmark = 0;
}

int CIndividualNode::FindParentFamily(const CFamilyNode* family) const
{
    for (size_t i = 0; i < m_ParentFamilies.size(); ++i) {
        if (m_ParentFamilies[i].family == family)
            return int(i);
    }
    return -1;
}

void CIndividualNode::AddSpouseFamily(CFamilyNode* family)
{
    // Before the first family with a greater key: equal keys keep the order
    // in which the links were read.
    const auto at = std::upper_bound(m_SpouseFamilies.begin(), m_SpouseFamilies.end(), family,
        [](const CFamilyNode* a, const CFamilyNode* b) { return a->m_SortKey < b->m_SortKey; });
    m_SpouseFamilies.insert(at, family);
}
