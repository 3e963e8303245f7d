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

private:
    std::unique_ptr<DbDatabase> m_pDatabase;
    int m_nCurrentResearcher = -1;
    bool m_bVersionTested = false;
    bool m_bGraphBuilt = false;
    bool m_bListCountsChanged = false;
};
