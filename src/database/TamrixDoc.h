#pragma once

#include <QList>
#include <QObject>

#include <memory>

class DbDatabase;

// The document of one open family database: it owns the engine connection
// and knows the database's current researcher and what its caches must
// rebuild. Several may be open at once; each registers itself as the active
// database when it is constructed and unregisters when it is destroyed.
// Used on the user-interface thread only. (A QObject so that views can
// connect to its update hints; it declares no signal yet, so it needs no moc
// run.)
class CTamrixDoc : public QObject
{
public:
    // Bits of InvalidateCaches.
    enum : int {
        kInvalidateVersion = 0x01,    // the version check runs again
        kInvalidateGraph = 0x02,      // the family graph is stale
        kInvalidateListCounts = 0x04, // the list counts changed
    };

    CTamrixDoc();
    ~CTamrixDoc() override;
    CTamrixDoc(const CTamrixDoc&) = delete;
    CTamrixDoc& operator=(const CTamrixDoc&) = delete;

    // The engine connection; none while no database is open.
    DbDatabase* GetDatabase() const { return m_pDatabase.get(); }
    // Takes over an open connection, closing the one held before.
    void SetDatabase(std::unique_ptr<DbDatabase> database);

    // The researcher stamped into the rows that are saved; -1 when none.
    int GetCurrentResearcher() const { return m_nCurrentResearcher; }
    void SetCurrentResearcher(int researcherId) { m_nCurrentResearcher = researcherId; }

    void InvalidateCaches(int flags);
    bool IsVersionTested() const { return m_bVersionTested; }
    bool IsGraphBuilt() const { return m_bGraphBuilt; }
    bool HaveListCountsChanged() const { return m_bListCountsChanged; }

    // The open document that owns a connection: the active document when the
    // connection is the active one's or none is given, else the first open
    // document with that connection; none when no document matches.
    static CTamrixDoc* FindDatabaseDoc(const DbDatabase* database);
    // The open documents, in the order they were opened.
    static const QList<CTamrixDoc*>& OpenDocuments();

    // Change tracking: work that follows from saved events but is done later.
    // Saves of events queue the individuals whose summary columns and the
    // families whose marriage date are stale (duplicates allowed; the
    // refresh sorts them); a bulk load (GEDCOM import) queues nothing and
    // rebuilds afterwards. What is queued is refreshed before the database
    // closes, so it is never lost.
    void QueueSummaryRefresh(int individualId) { m_PendingIndividuals.append(individualId); }
    void QueueMarriageDateRefresh(int familyId) { m_PendingFamilies.append(familyId); }
    const QList<int>& GetPendingIndividuals() const { return m_PendingIndividuals; }
    const QList<int>& GetPendingFamilies() const { return m_PendingFamilies; }
    bool IsBulkLoad() const { return m_bBulkLoad; }
    void SetBulkLoad(bool on) { m_bBulkLoad = on; }
    // Bits of UpdateIndividualSummaries.
    enum : int {
        kSummaryInteractive = 0x01, // pump messages and step the progress window
        kSummarySorted = 0x02,      // the pending lists are sorted already
        kSummaryAll = 0x04,         // every row instead of the pending lists
    };
    // Recomputes the derived columns of the pending (or all) individuals and
    // families; the number of rows changed.
    int UpdateIndividualSummaries(int flags);
    // Runs the pending refresh; called before the connection closes.
    void FlushPendingChanges();

private:
    std::unique_ptr<DbDatabase> m_pDatabase;
    int m_nCurrentResearcher = -1;
    bool m_bVersionTested = false;
    bool m_bGraphBuilt = false;
    bool m_bListCountsChanged = false;
    // Change tracking
    QList<int> m_PendingIndividuals; // [Individuals] ids whose summary columns are stale
    QList<int> m_PendingFamilies;    // [Families] ids whose marriage date is stale
    bool m_bBulkLoad = false;        // a bulk load is running: saves queue nothing
};
