#pragma once

class CIndividualsSet;
class DbDatabase;

// What a recordset may ask of the document that owns its connection: the
// handful of services a save or a delete needs beyond its own table (cache
// invalidation, record marks, the current researcher, the summary refresh
// queue, the bulk-load switch, the source focus and the name-type slots).
// The database document implements it; the recordsets know only this, so the
// model never reaches up into the document's layer.
//
// Guarantees:
// - Find returns the owner the document layer's finder reports; before a
//   finder is installed (no document was ever made) it returns none, which
//   every caller already treats as "no document".
// - The flag values below are the ones the document's members take; they are
//   declared here once and the document inherits them.
// - Used on the user-interface thread only, like the document.
class CRecordsetOwner
{
public:
    // Bits of InvalidateCaches.
    enum : int {
        kInvalidateVersion = 0x01,    // the version check runs again
        kInvalidateGraph = 0x02,      // the family graph is stale
        kInvalidateListCounts = 0x04, // the list counts changed
    };
    // Bits of SetRecordMark; with none of add, remove, query and clear the
    // call toggles.
    enum : int {
        kMarkAdd = 0x01,
        kMarkRemove = 0x02,
        kMarkQuery = 0x04,
        kMarkRefreshLists = 0x08,
        kMarkClear = 0x10,
    };
    // Bits of UpdateIndividualSummaries.
    enum : int {
        kSummaryInteractive = 0x01, // pump messages and step the progress window
        kSummarySorted = 0x02,      // the pending lists are sorted already
        kSummaryAll = 0x04,         // every row instead of the pending lists
    };

    // The owner of a connection: the active owner when the connection is the
    // active one's or none is given, else the first open owner with that
    // connection; none when no owner matches.
    using Finder = CRecordsetOwner* (*)(const DbDatabase* database);
    static CRecordsetOwner* Find(const DbDatabase* database);
    // Installed by the document layer when its first document is made.
    static void InstallFinder(Finder finder);

    // The engine connection; none while no database is open.
    virtual DbDatabase* GetDatabase() const = 0;
    // The researcher stamped into the rows that are saved; -1 when none.
    virtual int GetCurrentResearcher() const = 0;
    // Makes the researcher (-1: none) current and stores it in the settings
    // row.
    virtual void SetCurrentResearcher(int researcherId) = 0;
    virtual void InvalidateCaches(int flags) = 0;
    // Adds, removes, toggles, queries or clears marks; see kMark...
    virtual int SetRecordMark(int id, int recordType, int flags) = 0;
    // The event tags changed: the cache is reloaded at the next idle pass.
    virtual void SetEventTagsStale(bool stale = true) = 0;

    // Saves of events queue the individuals whose summary columns and the
    // families whose marriage date are stale; a bulk load queues nothing.
    virtual void QueueSummaryRefresh(int individualId) = 0;
    virtual void QueueMarriageDateRefresh(int familyId) = 0;
    virtual bool IsBulkLoad() const = 0;
    // A user list's links changed: its change date is renewed at the next
    // idle pass (lists below 1 have no row and are skipped).
    virtual void QueueListStamp(int /*listId*/) {}
    // Recomputes the derived columns of the pending (or all) individuals and
    // families; the number of rows changed.
    virtual int UpdateIndividualSummaries(int flags) = 0;

    // The source focus: the focus source or 0.
    virtual int GetSelectionMode() const = 0;
    // After a data item was saved: collects it and makes sure the focus
    // source cites it. 1 when a citation was added, else 0.
    virtual int UpdateSelectionEntry(int code, int ind1, int ind2, int ind3, int item) = 0;

    // The cached name type of a slot (0 while the cache is not loaded).
    virtual int GetNameTypeSlot(int slot) const = 0;
    // The owner's open recordset on [Individuals]; none while it is closed.
    virtual CIndividualsSet* GetIndividualsSet() const = 0;

protected:
    CRecordsetOwner() = default;
    ~CRecordsetOwner() = default;
    CRecordsetOwner(const CRecordsetOwner&) = delete;
    CRecordsetOwner& operator=(const CRecordsetOwner&) = delete;
};
