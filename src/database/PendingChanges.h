#pragma once

#include <QList>
#include <QSet>

// Work of a database document that follows from saves but is done later:
// the individuals whose summary columns and the families whose marriage
// date are stale, the user lists whose change stamp the idle pass renews,
// and a requested cleanup of notes without visible text. A bulk load (an
// import) queues nothing and rebuilds afterwards.
//
// Guarantees:
// - The queues keep duplicates and order as saved; whoever refreshes sorts
//   them and drops repeats.
// - Nothing here touches the database; the document runs the refresh and
//   empties the queues.
class CPendingChanges
{
public:
    void QueueIndividual(int individualId) { m_Individuals.append(individualId); }
    void QueueFamily(int familyId) { m_Families.append(familyId); }
    const QList<int>& Individuals() const { return m_Individuals; }
    const QList<int>& Families() const { return m_Families; }
    bool IsEmpty() const { return m_Individuals.isEmpty() && m_Families.isEmpty(); }
    // The individuals still to refresh after an interrupted refresh.
    void KeepIndividuals(const QList<int>& ids) { m_Individuals = ids; }
    void ClearIndividuals() { m_Individuals.clear(); }
    void ClearFamilies() { m_Families.clear(); }
    // After a merge: the queued refreshes of the old individual are the new
    // one's, and families that no longer exist need none.
    void RenumberIndividual(int oldId, int newId);
    void DropFamilies(const QList<int>& familyIds);

    bool IsBulkLoad() const { return m_bBulkLoad; }
    void SetBulkLoad(bool on) { m_bBulkLoad = on; }

    void TouchList(int listId) { m_ListsToStamp.insert(listId); }
    const QSet<int>& TouchedLists() const { return m_ListsToStamp; }
    // The touched lists, emptied.
    QSet<int> TakeTouchedLists();

    void SetEmptyNotesCleanupPending(bool pending) { m_bEmptyNotesCleanupPending = pending; }
    bool IsEmptyNotesCleanupPending() const { return m_bEmptyNotesCleanupPending; }

private:
    QList<int> m_Individuals; // [Individuals] ids whose summary columns are stale
    QList<int> m_Families;    // [Families] ids whose marriage date is stale
    bool m_bBulkLoad = false; // a bulk load is running: saves queue nothing
    QSet<int> m_ListsToStamp; // [Lists] ids whose change stamp the idle pass renews
    bool m_bEmptyNotesCleanupPending = false;
};
