#pragma once

#include "database/LookupCaches.h"

#include <QList>
#include <QObject>

#include <memory>

class CEventTagsSet;
class CMemorySet;
class CEventsSet;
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

    // Lookup caches (LookupCaches.cpp): event tags, identifier types and flag
    // names in the user-interface and the output language, the event
    // templates and the name-type slots. Loaders take the row selection
    // kCache... of LookupCaches.h; a language of 0 means the preference's.
    // They read only: a database opened read-only is never written.
    bool LoadEventTags(int language, int flags);
    bool LoadIdentifierTypes(int language, int flags, QList<CIdentTypeEntry>* target = nullptr);
    bool LoadFlagNames(int language, int flags, QList<CFlagNameEntry>* target = nullptr);
    void LoadNameTypeSlots();
    // Every cache, in the order the lookup tables are reloaded.
    void LoadLookupCaches();
    // Identifier types of the user-interface language.
    int GetEventTagType(int typeId) const;               // [Class]; -1 when unknown
    QString GetEventTagAbbrev(int typeId) const;         // [Tag]; empty when unknown
    int FindIdentTypeIndex(int typeId) const;            // position; -1 when unknown
    int FindEventTagByName(const QString& tag) const;    // [Type ID] of the tag; 0 when none
    // [Name]; flag 2 from the output-language cache, flag 1 only for types
    // whose [Flags] has 0x1 (else empty); "?" when unknown.
    QString GetEventTagName(int typeId, int flags) const;
    // Flags: [Tag] (flag 4 media, 8 place, else individual); empty when unknown.
    QString GetFlagName(int flagId, int flags) const;
    // Flags: [Name] (flag 2 output language; 4 media, 8 place); "?" when unknown.
    QString GetFlagNames(int flagId, int flags) const;
    // The cache position of the current event's tag for the individual (the
    // reverse form when the individual sees the event reversed).
    bool ResolveEventRole(int individualId, const CEventsSet& events, int* index) const;
    bool ResolveFamilyRole(int individualId, const CEventsSet& events, int* index) const;
    // Marks the user-interface-language entries of every event of the set.
    void MarkUsedEventTags(int individualId, CEventsSet& events);
    // Copies the language-independent values of the row to the tag's other
    // language rows.
    void PropagateEventTagValues(const CEventTagsSet& tagRecord);
    // Fills a memory list (kind 18) from the user-interface-language tags:
    // flag 256 the forward tags neither BASIC nor HIDDEN, 2048 the reverse
    // forms, another flag the forward tags sharing a bit with it, 0 every
    // forward tag. Rows: ID, name, tag, language code.
    void FillRoleSet(CMemorySet& set, int flag) const;
    // The event tags changed: the cache is reloaded at the next idle pass.
    void SetEventTagsStale(bool stale = true) { m_bEventTagsStale = stale; }
    bool AreEventTagsStale() const { return m_bEventTagsStale; }
    const CEventTagCache& GetEventTagCache(bool output) const { return m_EventTagCaches[output ? 1 : 0]; }
    const QList<CEventTemplateEntry>& GetEventTemplates() const { return m_EventTemplates; }
    int FindEventTemplate(const QString& tag, const QString& name) const;
    const QList<CIdentTypeEntry>& GetIdentTypes(bool output) const { return m_IdentTypes[output ? 1 : 0]; }
    // table 0 individual, 1 media, 2 place flags.
    const QList<CFlagNameEntry>& GetFlagNameCache(int table, bool output) const;
    int GetNameTypeSlot(int slot) const;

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
    // Lookup caches
    CEventTagCache m_EventTagCaches[2];       // user-interface, output language
    QList<CEventTemplateEntry> m_EventTemplates; // output language
    QHash<QString, int> m_EventTemplatePositions; // upper-case tag + "+" + name
    QList<CIdentTypeEntry> m_IdentTypes[2];
    QList<CFlagNameEntry> m_FlagNames[3][2];  // individual, media, place flags
    int m_NameTypeSlots[kNameTypeSlotCount] = {};
    bool m_bEventTagsStale = false;
};
