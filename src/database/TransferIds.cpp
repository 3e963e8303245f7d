/*
 * Keeps the shared unknown parents of another database apart by handing out new negative ids.
 */
#include "database/TransferIds.h"

#include <QtGlobal>

void CTransferIds::SetUnknownParentCounters(int nextFather, int nextMother)
{
    Q_ASSERT((nextFather & 1) == 0 && (nextMother & 1) != 0);
    m_nNextUnknownFather = nextFather;
    m_nNextUnknownMother = nextMother;
}

int CTransferIds::MapUnknownParentID(int id)
{
    if (id == -1 || id == 0)
        return id;
    const auto found = m_IndividualMap.constFind(id);
    if (found != m_IndividualMap.cend())
        return found.value();
    if (id > 0)
        return id;
    // The low bit shows parity for negative ids too: with fresh counters, -7 takes -3 and leaves
    // -5 for the next.
    int& counter = (id & 1) ? m_nNextUnknownMother : m_nNextUnknownFather;
    const int target = counter;
    counter -= 2;
    m_IndividualMap.insert(id, target);
    return target;
}
