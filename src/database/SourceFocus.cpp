#include "database/SourceFocus.h"

#include "model/RecordTypes.h"

namespace {

constexpr int kIndividualSlot = 0;
constexpr int kNameSlot = 1;

// The slot of a record type among the collected ids; -1 for a type that is
// not collected.
int SlotOf(int recordType)
{
    switch (recordType) {
    case kTypeIndividual: return kIndividualSlot;
    case kTypeName: return kNameSlot;
    case kTypeChildLink: return 2;
    case kTypeFamily: return 3;
    case kTypeEvent: return 4;
    default: return -1;
    }
}

} // namespace

void CSourceFocus::SetSource(int sourceId)
{
    m_nMode = sourceId;
    m_nSource = sourceId;
    for (int i = 0; i < kSlots; ++i) {
        m_Ids[i].clear();
        m_IdSets[i].clear();
    }
    m_NameOwners.clear();
}

bool CSourceFocus::Add(int id, int recordType, int individualId)
{
    if (m_nMode == 0)
        return false;
    const int slot = SlotOf(recordType);
    if (slot < 0)
        return false;
    // A person the source cites himself is collected as the owners of
    // cited names are: otherwise browsing by the source would leave him out.
    if (slot == kIndividualSlot)
        return id > 0 && CollectIndividual(id);
    const bool known = m_IdSets[slot].contains(id);
    if (!known) {
        m_Ids[slot].append(id);
        m_IdSets[slot].insert(id);
    }
    if (slot != kNameSlot)
        return false;
    // The owners stay parallel to the names: a name collected again keeps
    // its place and takes its current owner.
    if (known)
        m_NameOwners[m_Ids[slot].lastIndexOf(id)] = individualId;
    else
        m_NameOwners.append(individualId);
    Q_ASSERT(m_NameOwners.size() == m_Ids[kNameSlot].size());
    return CollectIndividual(individualId);
}

bool CSourceFocus::CollectIndividual(int individualId)
{
    if (m_IdSets[kIndividualSlot].contains(individualId))
        return false;
    m_Ids[kIndividualSlot].append(individualId);
    m_IdSets[kIndividualSlot].insert(individualId);
    return true;
}

int CSourceFocus::Count(int recordType) const
{
    const int slot = SlotOf(recordType);
    if (m_nMode == 0 || slot < 0)
        return -1;
    return int(m_Ids[slot].size());
}

bool CSourceFocus::Contains(int id, int recordType) const
{
    if (m_nMode == 0)
        return true;
    const int slot = SlotOf(recordType);
    return slot >= 0 && m_IdSets[slot].contains(id);
}

int CSourceFocus::CollectedNameOf(int individualId) const
{
    const qsizetype at = m_NameOwners.lastIndexOf(individualId);
    return at >= 0 ? m_Ids[kNameSlot].at(at) : 0;
}
