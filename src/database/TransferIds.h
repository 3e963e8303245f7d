#pragma once

#include <QHash>

// The ids a transfer between databases gives the records it brings in. Ids
// below -1 stand for unknown parents shared by several records, even for
// fathers and odd for mothers; each such id of the other database gets one
// id of this one, counting down from the next free pair.
//
// Guarantees:
// - An unknown-parent id is mapped once and keeps its parity.
// - -1, 0 and unmapped positive ids map to themselves.
class CTransferIds
{
public:
    void SetUnknownParentCounters(int nextFather, int nextMother);
    // The id of this database for a source id: the map's entry when there is
    // one; an unknown-parent id not yet mapped takes the counter of its
    // parity (which goes down by 2) and is entered in the map.
    int MapUnknownParentID(int id);

    // Source individual id -> id in this database, for the running transfer.
    QHash<int, int> m_IndividualMap;

private:
    int m_nNextUnknownFather = -2;
    int m_nNextUnknownMother = -3;
};
