/*
 * Edits the queued ids in place when individuals merge or families vanish, and hands over the
 * touched lists while emptying them.
 */
#include "database/PendingChanges.h"

#include <algorithm>
#include <utility>

void CPendingChanges::RenumberIndividual(int oldId, int newId)
{
    std::replace(m_Individuals.begin(), m_Individuals.end(), oldId, newId);
}

void CPendingChanges::DropFamilies(const QList<int>& familyIds)
{
    m_Families.removeIf([&](int id) { return familyIds.contains(id); });
}

QSet<int> CPendingChanges::TakeTouchedLists()
{
    return std::exchange(m_ListsToStamp, {});
}
