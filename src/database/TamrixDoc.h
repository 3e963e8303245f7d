#pragma once

#include "database/IdleWork.h"
#include "database/LookupCaches.h"
#include "database/MarkSet.h"
#include "database/PendingChanges.h"
#include "database/RecordMerge.h"
#include "database/SourceFocus.h"
#include "database/TransferIds.h"
#include "model/MemorySet.h"
#include "model/RecordsetOwner.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CChildtoFamSet;
class CCitationsSet;
class CComboBoxItems;
class CContactLinksSet;
class CDatabaseTransfer;
class CExportOptionsDoc;
class CImportOptionsDoc;
class CContactsSet;
class CCorrespondenceSet;
class CEventRoleSet;
class CEventTagsSet;
class CEventTemplatesSet;
class CEventsSet;
class CExcerptsSet;
class CFamSet;
class CFamilyGraph;
class CFieldCodesLinkSet;
class CFlagNamesSet;
class CIdentTypesSet;
class CIndFlagsSet;
class CIndNamesSet;
class CIndividualsSet;
class CListLinksSet;
class CListsSet;
class CMediaFlagNamesSet;
class CMediaFlagsSet;
class CMediaLinkSet;
class CMediaSet;
class CNotesSet;
class CPlaceFlagNamesSet;
class CPlaceFlagsSet;
class CPlacesNamesSet;
class CPlacesSet;
class CProjectSet;
class CProjecttoCorrespondenceSet;
class CProjecttoResearchSet;
class CResearchSet;
class CResearchersSet;
class CSearchesSet;
class CSourceTemplateSet;
class CSourcesSet;
class CSpousetoFamSet;
class CSrcContentsSet;
class CWitnessesSet;
class DbDatabase;

// The document of one open family database. It owns the engine connection
// and one open recordset per table, knows the database's current researcher
// and what its caches must rebuild, and runs the database's life cycle:
// creating a new database from the built-in empty one, opening with the
// format-version test, reopening, saving a compacted copy under another
// name, and closing.
//
// Several may be open at once; each is in the application's list of open
// databases (AppServices::registerDatabase) from its construction until it
// is closed or destroyed, and the newest is the active database. A file is
// open in at most one document: the engine opens it exclusively. Files that
// are not family databases of this program are refused before the engine
// touches them, so they are never changed.
//
// Views follow the document through updateHint; 0x4000 says the database
// goes away. Used on the user-interface thread only.
//
// Guarantees:
// - The table recordsets are open only while the connection is: every path
//   that closes or replaces the connection closes them first, and
//   CloseRecordsets leaves every one of them empty.
// - Work queued by saves (the pending changes) is refreshed before the
//   connection closes, so it is never lost.
// - A mark's key holds its mark kind in the low four bits, and the set holds
//   only kinds below kMarkKindCount.
// - The parts (marks, source focus, pending changes, lookup caches, the idle
//   pass, record merging, transfer ids) belong to the document and live as
//   long as it; its members forward to them under the names every caller
//   uses.
class CTamrixDoc : public QObject, public CRecordsetOwner
{
    Q_OBJECT

public:
    // Update hints sent through updateHint.
    enum : int {
        kHintRecordCounts = 32,        // record counts changed
        kHintDatabaseClosing = 0x4000, // the database goes away
        kHintMarkedLists = 0x10000,    // marked lists rebuilt
        kHintEventTags = 0x20000,      // event-tag cache reloaded
    };
    // Actions of OfferDatabaseMaintenance.
    enum : int { kMaintainCompact = 0, kMaintainRepair = 1, kMaintainUpgrade = 2 };

    CTamrixDoc();
    ~CTamrixDoc() override;
    CTamrixDoc(const CTamrixDoc&) = delete;
    CTamrixDoc& operator=(const CTamrixDoc&) = delete;

    // The engine connection; none while no database is open.
    DbDatabase* GetDatabase() const override { return m_pDatabase.get(); }
    // Takes over an open connection, closing the one held before.
    void SetDatabase(std::unique_ptr<DbDatabase> database);

    // The researcher stamped into the rows that are saved; -1 when none.
    int GetCurrentResearcher() const override { return m_nCurrentResearcher; }

    void InvalidateCaches(int flags) override;
    bool IsVersionTested() const { return m_bVersionTested; }
    bool IsGraphBuilt() const { return m_bGraphBuilt; }
    // The in-memory family graph with its output run (FamilyGraph.h), made
    // on first use; the built flag above is its.
    CFamilyGraph& FamilyGraph();
    bool HaveListCountsChanged() const { return m_IdleWork.HaveListCountsChanged(); }

    // The open document that owns a connection: the active document when the
    // connection is the active one's or none is given, else the first open
    // document with that connection; none when no document matches.
    static CTamrixDoc* FindDatabaseDoc(const DbDatabase* database);
    // The open documents, in the order they were opened.
    static const QList<CTamrixDoc*>& OpenDocuments();

    // --- Life cycle ----------------------------------------------------------
    // The file of the open database (empty before one is opened).
    QString GetPathName() const { return m_strPathName; }
    // The file name without its folder.
    QString GetTitle() const;
    // Sets the document's file (recent-database lists are the application's).
    void SetPathName(const QString& path);

    // Creates a new family database at the path the application left in
    // AppServices::newDatabasePath (taken and emptied), or at the path given,
    // and opens it. The path must be absolute; without one the call fails
    // without a message (there is no file dialog in the core). An existing
    // file there is only replaced when the user agrees (message 2899); a file
    // another open database holds is never replaced (message 2891). The new
    // file comes from "TMRDBINI.TDZ" beside the program when it exists, else
    // from the built-in empty database.
    bool OnNewDocument();
    bool OnNewDocument(const QString& path);
    // Opens an existing family database: refuses files that are not family
    // databases of this program (unchanged), opens exclusively (read-only
    // when the "Editing" preference is 1) and runs CheckDatabaseVersion.
    // False with a message on failure (none while databases of the last run
    // are reopened); the document then holds no connection.
    bool OnOpenDocument(const QString& path);
    // Save as: writes a compacted copy of the database to path and continues
    // on the copy; the same path just reopens. On failure the database stays
    // open as it was.
    bool OnSaveDocument(const QString& path);
    // Save as with a name; an empty path fails (no file dialog in the core).
    bool DoSave(const QString& path, bool replace = true);
    // Sends kHintDatabaseClosing, refreshes pending work, closes the
    // recordsets and the connection and leaves the application's list. The
    // destructor does it when nobody did.
    void OnCloseDocument();
    bool IsClosing() const { return m_bClosing; }

    // Version test, recordsets, record-count test and caches; runs once per
    // open (again after InvalidateCaches with kInvalidateVersion). True when
    // the database may be used.
    bool CheckDatabaseVersion();
    // The [Data Version] found by the last version test.
    int GetDataVersion() const { return m_nDataVersion; }
    // Tells the user what the database needs (action kMaintain...). A
    // compaction is asked for and, on Yes, run on the closed file, which is
    // then opened again in this document. Check, repair and upgrade are not
    // available in this version: the message says so and the result is false.
    // Once the user declines, no further offer is made for this document.
    bool OfferDatabaseMaintenance(bool closeFirst, int action, const QString& message);
    // Creates and opens the table recordsets with their indexes; false at the
    // first one that fails (a message was shown).
    bool OpenRecordsets(int unused = 0);
    void CloseRecordsets();
    // Empty when every table's record count leads to its last row, else the
    // bracketed name of the first table whose count does not. Engine errors
    // pass to the caller.
    QString CheckRecordCounts();
    // Refills the lookup caches, the current researcher and the marks.
    bool ReloadLookupTables();
    // Closes and reopens the connection to the same file; the version test
    // runs again at the next CheckDatabaseVersion. Engine errors pass to the
    // caller (the document then holds no connection).
    bool ReopenDatabase();
    // After a bulk change (import, transfer): reopens and tests again.
    bool ReloadDatabase(bool rebuildMenus);
    bool IsReloading() const { return m_bReloading; }
    // Runs one action statement; the rows affected. Engine errors pass to
    // the caller.
    int ExecuteSQL(const QString& sql);
    // The collating order of the database file. Text columns of every family
    // database are ordered by the one built-in collation, which does not
    // depend on a language; it is reported as 1033, the general order.
    int GetCollatingOrder() const;
    // Where a new database looks for its template archive (default:
    // "TMRDBINI.TDZ" beside the program).
    void SetTemplateFile(const QString& path) { m_strTemplateFile = path; }

    // --- Settings row (CSettingsRow) ------------------------------------------
    // The id stored for a view kind or settings code; 0 when there is no row,
    // the code is unknown or the column is null.
    int GetLastRecordID(int code);
    // Stores the id for the code when the row exists and can be updated.
    void SetLastRecordID(int code, int id);
    // Reads the current researcher (-1 when the row names none that exists).
    int LoadCurrentResearcher();
    // Makes the researcher current and stores it in the settings row (adding
    // the row when there is none); a read-only database only changes the
    // document.
    void SetCurrentResearcher(int researcherId);
    // [Data Folder]; empty when there is no row.
    QString GetDataFolder();
    // Turns a stored file reference (absolute, rooted by "APP", "DB", "DATA"
    // or "PREF" in double quotes, or relative) into a path of this system.
    QString ResolveFilePath(const QString& path);

    // --- Marked records (MarkedRecords.cpp) -----------------------------------
    // A marked record is the key kind + 16 x id with one of sixteen mark
    // kinds; the set is persisted in the settings row's [Marks] and shown as
    // one list per kind (list codes 64 to 79).
    // Marks take the bits kMark... of CRecordsetOwner.
    // The first and last list codes of GetMemorySet (41 to 44 are the output
    // and graph lists and the navigation history); the marked list of mark
    // kind k is kMarkedListFirst + k.
    enum : int { kMemorySetFirst = 41, kMemorySetLast = 82, kMarkedListFirst = 64 };
    // Signature that opens a well-formed [Marks] value.
    static constexpr quint32 kMarksSignature = CMarkSet::kSignature;
    // The mark kind (0-15) of a record-type code; -1 when the type cannot be
    // marked.
    static int MarkKindOfRecordType(int recordType);
    // Adds, removes, toggles, queries or clears marks; see kMark...
    int SetRecordMark(int id, int recordType, int flags) override;
    // Rebuilds the set from [Marks] (a value without the signature holds none).
    void LoadMarks();
    // Writes the set to [Marks] when it changed (not when there is no row).
    void SaveMarks();
    // Rebuilds the sixteen marked lists when they are stale and sends
    // kHintMarkedLists.
    void RefreshMarkedLists();
    // The marked list shown by a browser category "B" to "M"; none for any
    // other category.
    CMemorySet* GetMarkedListForCategory(const QString& category);
    // The marked records of the record type code - 60 for a browser code 66
    // to 77, the marked lists refreshed first; none for other codes and for
    // types that cannot be marked.
    CMemorySet* GetMarkedListSet(int code);
    // The document's list of a code (41 to 82), created on first use with the
    // category code - 45; none for a code outside that range.
    CMemorySet* GetMemorySet(int code);
    // Puts the ids into the result list of the record type, row i holding the
    // i-th id with empty texts; the list for the browser to show.
    CMemorySet* ShowIdList(int recordType, const QList<int>& ids);
    // A record view's browse list, copied into the document's browse list of
    // the view's kind (one row per id, empty texts) for the browser to show;
    // an empty list empties it. Sends browseListChanged with the list code.
    void SetBrowseListSet(int viewKind, const QList<int>& ids);
    void FillBrowseListSet(int viewKind, const QList<int>& ids) { SetBrowseListSet(viewKind, ids); }
    // The browse-list code (51 to 63) of a view kind.
    static int BrowseListCodeOfViewKind(int viewKind);
    // Tests (mode 4), sets (mode 1) or clears one flag of a record: kinds 6
    // individual flags, 8 place flags, 11 media flags, 18 event-tag
    // categories; 0 for any other kind.
    int FlagRecord(int id, int kind, int flagId, int mode);
    const QHash<quint32, quint32>& GetMarks() const { return m_MarkSet.Marks(); }
    bool HaveMarksChanged() const { return m_MarkSet.HasChanged(); }
    bool AreMarkedListsStale() const { return m_MarkSet.AreListsStale(); }

    // --- Record merging (the part CRecordMerge) ----------------------------------
    // Counts are numbers of rows changed. Each merge runs in one transaction:
    // an engine error rolls it back whole and passes to the caller.
    // Every reference to the old individual goes to the new one (also
    // correspondence, researchers, the settings row and the marks), the old
    // row is deleted, the new one's families with the same spouse become one
    // and its name and life-date summary are recomputed. 0 when the database
    // cannot be updated, the ids are equal or the new individual is missing.
    int MergeIndividual(int newId, int oldId) { return m_RecordMerge.MergeIndividual(newId, oldId); }
    // Every reference to the old place name goes to the new one, or is
    // cleared (citations, notes, research targets, media and list entries
    // deleted) when newId is 0; the old row is deleted, in one transaction.
    // 0 when either name is missing or the ids are equal.
    int MergePlace(int oldId, int newId) { return m_RecordMerge.MergePlace(oldId, newId); }
    // A new individual ("New individual (split off)") takes over the marked
    // names, events, child links, families (with the spouse links) and
    // contact links of the individual, in one transaction; the number of
    // rows moved. 0 when the database cannot be updated or the individual
    // is missing.
    int SplitMarkedRecords(int individual) { return m_RecordMerge.SplitMarkedRecords(individual); }
    // Every reference to the old researcher goes to the new one; the old row
    // is deleted.
    int MergeResearcher(int newId, int oldId) { return m_RecordMerge.MergeResearcher(newId, oldId); }
    // Replaces a researcher id in the [Researcher] column of every table
    // that has one (and the correspondence's researcher columns).
    int RenumberResearcherEverywhere(int fromId, int toId)
    {
        return m_RecordMerge.RenumberResearcherEverywhere(fromId, toId);
    }
    int RenumberResearcher(const QString& table, int fromId, int toId)
    {
        return m_RecordMerge.RenumberResearcher(table, fromId, toId);
    }
    // The next free unknown-parent id, below every id in use: even for a
    // father, odd for a mother.
    int GetParentRoleOrder(bool father) { return m_RecordMerge.GetParentRoleOrder(father); }
    // Clear bit 0x400 of every child link's and bit 4 of every family's [Flags].
    int ClearChildLinkFlag() { return m_RecordMerge.ClearChildLinkFlag(); }
    int ClearFamilyFlag() { return m_RecordMerge.ClearFamilyFlag(); }
    int ClearChildLinkFlags() { return ClearChildLinkFlag(); }
    int ClearFamilyFlags() { return ClearFamilyFlag(); }

    // --- The relationship calculator of this database ------------------------
    // The window lives above this layer: the windowed program installs how it
    // is shown and how a person is handed to it (only while it exists).
    struct RelationshipTool
    {
        std::function<void(CTamrixDoc& doc)> show;
        std::function<void(CTamrixDoc& doc, int individualId)> setPerson;
    };
    static void SetRelationshipTool(RelationshipTool tool);
    // Opens the window (made on first use), pinned.
    void ShowRelationshipDialog();
    // Hands the individual the recordset stands on, or an id above 0, to
    // the open window; nothing without one.
    void SetRelationshipPerson(CIndividualsSet* individual);
    void SetRelationshipPersonId(int individualId);

    // --- Unknown parents of a transfer between databases (CTransferIds) ------
    void SetUnknownParentCounters(int nextFather, int nextMother)
    {
        m_TransferIds.SetUnknownParentCounters(nextFather, nextMother);
    }
    int MapUnknownParentID(int id) { return m_TransferIds.MapUnknownParentID(id); }

    // --- Transfer between databases (DatabaseTransfer.cpp) -------------------
    // Writes the selection of the source into this new database; false when
    // cancelled or failed, and this document is then closed and its file
    // deleted.
    bool ExportToDatabase(CExportOptionsDoc* options, CTamrixDoc* source);
    // Merges the source into this database in one transaction; false when the
    // source cannot be read, or when cancelled or failed (nothing changed).
    bool ImportFromDatabase(CImportOptionsDoc* options, CTamrixDoc* source, bool silent);
    // On the source: the counts and texts the import view shows.
    void DescribeForImport(CImportOptionsDoc* options);
    // The state of the last transfer into this database (its id maps).
    CDatabaseTransfer& Transfer();

private:
    CTransferIds m_TransferIds;
    std::unique_ptr<CDatabaseTransfer> m_pTransfer;

public:
    // Source individual id -> id in this database, for the running transfer.
    QHash<int, int>& m_TransferIndividualMap = m_TransferIds.m_IndividualMap;

    // --- The table recordsets, open while the database is Ready --------------
    std::unique_ptr<CIndividualsSet> m_pIndividualsSet;
    std::unique_ptr<CIndNamesSet> m_pIndNamesSet;
    std::unique_ptr<CIdentTypesSet> m_pIdentTypesSet;
    std::unique_ptr<CFamSet> m_pFamSet;
    std::unique_ptr<CFamSet> m_pFamSet2; // a spare cursor for nested walks
    std::unique_ptr<CEventsSet> m_pEventsSet;
    std::unique_ptr<CEventTagsSet> m_pEventTagsSet;
    std::unique_ptr<CEventTemplatesSet> m_pEventTemplatesSet;
    std::unique_ptr<CEventRoleSet> m_pEventRoleSet;
    std::unique_ptr<CPlacesSet> m_pPlacesSet;
    std::unique_ptr<CPlacesNamesSet> m_pPlacesNamesSet;
    std::unique_ptr<CPlaceFlagsSet> m_pPlaceFlagsSet;
    std::unique_ptr<CPlaceFlagNamesSet> m_pPlaceFlagNamesSet;
    std::unique_ptr<CChildtoFamSet> m_pChildtoFamSet;
    std::unique_ptr<CSpousetoFamSet> m_pSpousetoFamSet;
    std::unique_ptr<CResearchSet> m_pResearchSet;
    std::unique_ptr<CNotesSet> m_pNotesSet;
    std::unique_ptr<CSourcesSet> m_pSourcesSet;
    std::unique_ptr<CSourcesSet> m_pSourcesSet2; // a spare cursor for nested walks
    std::unique_ptr<CSrcContentsSet> m_pSrcContentsSet;
    std::unique_ptr<CSourceTemplateSet> m_pSourceTemplateSet;
    std::unique_ptr<CProjectSet> m_pProjectSet;
    std::unique_ptr<CFlagNamesSet> m_pFlagNamesSet;
    std::unique_ptr<CIndFlagsSet> m_pIndFlagsSet;
    std::unique_ptr<CMediaFlagsSet> m_pMediaFlagsSet;
    std::unique_ptr<CMediaFlagNamesSet> m_pMediaFlagNamesSet;
    std::unique_ptr<CMediaSet> m_pMediaSet;
    std::unique_ptr<CMediaLinkSet> m_pMediaLinkSet;
    std::unique_ptr<CContactsSet> m_pContactsSet;
    std::unique_ptr<CContactLinksSet> m_pContactLinksSet;
    std::unique_ptr<CCorrespondenceSet> m_pCorrespondenceSet;
    std::unique_ptr<CSearchesSet> m_pSearchesSet;
    std::unique_ptr<CExcerptsSet> m_pExcerptsSet;
    std::unique_ptr<CResearchersSet> m_pResearchersSet;
    std::unique_ptr<CListsSet> m_pListsSet;
    std::unique_ptr<CListLinksSet> m_pListLinksSet;
    std::unique_ptr<CWitnessesSet> m_pWitnessesSet;
    std::unique_ptr<CCitationsSet> m_pCitationsSet;
    std::unique_ptr<CFieldCodesLinkSet> m_pFieldCodesLinkSet;
    std::unique_ptr<CProjecttoResearchSet> m_pProjecttoResearchSet;
    std::unique_ptr<CProjecttoCorrespondenceSet> m_pProjecttoCorrespondenceSet;
    CIndividualsSet* GetIndividualsSet() const override { return m_pIndividualsSet.get(); }
    // How many of the table recordsets are open.
    int OpenRecordsetCount() const;

    // Change tracking: work that follows from saved events but is done later.
    // Saves of events queue the individuals whose summary columns and the
    // families whose marriage date are stale (duplicates allowed; the
    // refresh sorts them); a bulk load (GEDCOM import) queues nothing and
    // rebuilds afterwards. What is queued is refreshed before the database
    // closes, so it is never lost.
    void QueueSummaryRefresh(int individualId) override { m_PendingChanges.QueueIndividual(individualId); }
    void QueueMarriageDateRefresh(int familyId) override { m_PendingChanges.QueueFamily(familyId); }
    const QList<int>& GetPendingIndividuals() const { return m_PendingChanges.Individuals(); }
    const QList<int>& GetPendingFamilies() const { return m_PendingChanges.Families(); }
    bool IsBulkLoad() const override { return m_PendingChanges.IsBulkLoad(); }
    void SetBulkLoad(bool on) { m_PendingChanges.SetBulkLoad(on); }
    // The refresh takes the bits kSummary... of CRecordsetOwner.
    // Recomputes the derived columns of the pending (or all) individuals and
    // families; the number of rows changed.
    int UpdateIndividualSummaries(int flags) override;
    // Runs the pending refresh; called before the connection closes.
    void FlushPendingChanges();
    // The idle pass (the part CIdleWork), for the active database only: rebuilds
    // the marked lists, reloads a stale event-tag cache, runs a pending
    // cleanup of notes without visible text (after asking), renews the change
    // stamps of the touched user lists and reports changed record counts, in
    // that order, each step only when its flag is set. The application calls
    // it when it becomes idle; engine errors pass to the caller.
    void OnIdleWork() { m_IdleWork.Run(); }
    // When the event tags are stale: reloads the user-interface-language
    // cache and sends kHintEventTags.
    void RefreshEventTagsIfStale() { m_IdleWork.RefreshEventTagsIfStale(); }
    // When the list counts changed: sends kHintRecordCounts.
    void FlushCountsChanged() { m_IdleWork.FlushCountsChanged(); }
    // Queues a [Lists] row whose change stamp the next idle pass renews.
    void TouchList(int listId) { m_PendingChanges.TouchList(listId); }
    void StampTouchedLists() { m_IdleWork.StampTouchedLists(); }
    const QSet<int>& GetTouchedLists() const { return m_PendingChanges.TouchedLists(); }
    // The notes editor asks for a cleanup of notes without visible text.
    void SetEmptyNotesCleanupPending(bool pending = true) { m_PendingChanges.SetEmptyNotesCleanupPending(pending); }
    bool IsEmptyNotesCleanupPending() const { return m_PendingChanges.IsEmptyNotesCleanupPending(); }
    // Source focus: while a source is focused, the names (record type 3),
    // child links (6), families (12) and events (16) that are saved are
    // collected, with the owners of the names as individuals (type 0), and
    // each saved data item is cited from the source once.
    // Focuses a source (0: none) and empties the collected ids.
    void SetSelectionMode(int sourceId) { m_SourceFocus.SetSource(sourceId); }
    int GetSelectionMode() const override { return m_SourceFocus.Mode(); }
    int GetSelectionSource() const { return m_SourceFocus.Source(); }
    // Collects a record of type 3, 6, 12 or 16 while the focus is on; a name
    // also collects its individual.
    void AddToSelection(int id, int recordType, int individualId);
    // The number of collected ids of a type (0, 3, 6, 12, 16); -1 while the
    // focus is off or for a type that is not collected.
    int GetSelectionCount(int recordType) const { return m_SourceFocus.Count(recordType); }
    // True while the focus is off; else whether the id is collected.
    bool IsInSelection(int id, int recordType) const { return m_SourceFocus.Contains(id, recordType); }
    // After a data item (citation data-item code, its id, up to three
    // individuals) was saved: collects it and makes sure the focus source
    // cites it. 1 when a citation was added, else 0 (also while the focus is
    // off).
    int UpdateSelectionEntry(int code, int ind1, int ind2, int ind3, int item) override;

    // Lookup caches (the part CLookupCaches; DocumentLookups.cpp): event
    // tags, identifier types and flag names in the user-interface and the
    // output language, the event templates and the name-type slots. Loaders
    // take the row selection kCache... of LookupCaches.h; a language of 0
    // means the preference's.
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
    // Fills a list with the identifier types (text [Name], data [Type ID]),
    // those whose [Flags] has 0x2 only with flag 4; flag 1 first adds the
    // entry for none (data 0), flag 2 the one for preferred (data -1).
    void FillEventTagCombo(CComboBoxItems& combo, int flags) const;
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
    void SetEventTagsStale(bool stale = true) override { m_LookupCaches.SetEventTagsStale(stale); }
    bool AreEventTagsStale() const { return m_LookupCaches.AreEventTagsStale(); }
    const CEventTagCache& GetEventTagCache(bool output) const { return m_LookupCaches.GetEventTagCache(output); }
    const QList<CEventTemplateEntry>& GetEventTemplates() const { return m_LookupCaches.GetEventTemplates(); }
    int FindEventTemplate(const QString& tag, const QString& name) const;
    // An output run starts: the output-language event tags' run counters and
    // lists, and the first two run counters of every event template, go to 0.
    void ResetLookupRunCounters();
    const QList<CIdentTypeEntry>& GetIdentTypes(bool output) const { return m_LookupCaches.GetIdentTypes(output); }
    // table 0 individual, 1 media, 2 place flags.
    const QList<CFlagNameEntry>& GetFlagNameCache(int table, bool output) const;
    int GetNameTypeSlot(int slot) const override;

signals:
    // An update hint for the views: sender (none from the document), hint
    // bits (kHint...) and the object concerned (the document for 0x4000).
    void updateHint(QObject* sender, int hint, QObject* object);
    // An individual was collected under the source focus: the open
    // individuals view appends it to its browse list.
    void individualCollected(int individualId);
    // A record view stored or cleared its browse list (code 51 to 63).
    void browseListChanged(int code);

private:
    // The connection for path (exclusive; read-only with "Editing" 1), or
    // none after a message (no message when quiet).
    std::unique_ptr<DbDatabase> OpenConnection(const QString& path, bool quiet);
    void CloseConnection();
    bool CreateDatabaseFile(const QString& target);
    bool ExtractTemplate(const QString& archive, const QString& target);
    bool CheckVersionSteps();
    // Reads the settings row of a closed file read-only and refuses what
    // cannot be used (no settings table, newer or older stamps).
    bool ProbeSettingsRow(const QString& path, bool quiet);
    void ShowStop(int textId, const QString& argument);
    bool IsQuiet() const;

    friend class CFamilyGraph;
    // The parts that act on the document's private state (its queues and
    // current researcher).
    friend class CIdleWork;
    friend class CRecordMerge;

    std::unique_ptr<DbDatabase> m_pDatabase;
    std::unique_ptr<CFamilyGraph> m_pFamilyGraph;
    int m_nCurrentResearcher = -1;
    bool m_bVersionTested = false;
    bool m_bGraphBuilt = false;
    // Life cycle
    QString m_strPathName;
    QString m_strTemplateFile;
    int m_nDataVersion = 0;
    bool m_bJustCreated = false;       // set by OnNewDocument for the open that follows
    bool m_bClosing = false;
    bool m_bClosed = false;            // OnCloseDocument ran
    bool m_bMaintenanceAllowed = true; // cleared when the user declines an offer
    bool m_bUpgraded = false;          // the last upgrade offered went through
    bool m_bUseTemplateFile = true;
    bool m_bReloading = false;
    // Marked records
    CMarkSet m_MarkSet;
    std::unique_ptr<CMemorySet> m_MemorySets[kMemorySetLast - kMemorySetFirst + 1];
    // Change tracking
    CPendingChanges m_PendingChanges;
    CSourceFocus m_SourceFocus;
    CLookupCaches m_LookupCaches;
    CIdleWork m_IdleWork{*this};
    CRecordMerge m_RecordMerge{*this};
};
