#pragma once

#include "model/RecordsetOwner.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CDatabaseTransfer;
class CDocumentTables;
class CFamilyGraph;
class CIdleWork;
class CIndividualsSet;
class CLookupCaches;
class CMarkedRecords;
class CPendingChanges;
class CRecordMerge;
class CSourceFocus;
class CTransferIds;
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
// Callers reach the document's work through its parts: Tables() (the open
// table recordsets), Marks() (marked records and the in-memory lists),
// Lookups() (the lookup caches), Merging(), SourceFocus(), PendingChanges(),
// IdleWork(), TransferIds() and Transfer(). Each part's header says what it
// does; this header names them only, so a change inside a part or inside the
// document's private state recompiles the files that use it, not every file
// that holds a document.
//
// Views follow the document through updateHint; kHintDatabaseClosing says
// the database goes away. Used on the user-interface thread only.
//
// Guarantees:
// - The table recordsets are open only while the connection is: every path
//   that closes or replaces the connection closes them first, and
//   CloseRecordsets leaves every one of them empty. Once the version test
//   accepts a file whose tables have the columns and indexes the sets
//   need, each is opened at its first use; any other file has them all
//   opened by the test, which reports the first that fails.
// - Work queued by saves (the pending changes) is refreshed before the
//   connection closes, so it is never lost.
// - The parts belong to the document and live as long as it.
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
    DbDatabase* GetDatabase() const override;
    // Takes over an open connection, closing the one held before.
    void SetDatabase(std::unique_ptr<DbDatabase> database);

    // The researcher stamped into the rows that are saved; -1 when none.
    int GetCurrentResearcher() const override;

    void InvalidateCaches(int flags) override;
    bool IsVersionTested() const;
    bool IsGraphBuilt() const;
    // The in-memory family graph with its output run (FamilyGraph.h), made
    // on first use; the built flag above is its.
    CFamilyGraph& FamilyGraph();

    // The open document that owns a connection: the active document when the
    // connection is the active one's or none is given, else the first open
    // document with that connection; none when no document matches.
    static CTamrixDoc* FindDatabaseDoc(const DbDatabase* database);
    // The open documents, in the order they were opened.
    static const QList<CTamrixDoc*>& OpenDocuments();

    // --- The parts -----------------------------------------------------------
    // The table recordsets, open while the database is ready (DocumentTables.h).
    CDocumentTables& Tables();
    const CDocumentTables& Tables() const;
    // Marked records, the marked, browse and result lists (MarkedRecords.h).
    CMarkedRecords& Marks();
    // Event tags, templates, identifier types, flag names and name-type
    // slots in memory (LookupCaches.h).
    CLookupCaches& Lookups();
    const CLookupCaches& Lookups() const;
    // Merging and splitting records, renumbering researchers (RecordMerge.h).
    CRecordMerge& Merging();
    // The source whose citations saves collect (SourceFocus.h).
    CSourceFocus& SourceFocus();
    const CSourceFocus& SourceFocus() const;
    // Work that follows saves but is done later (PendingChanges.h).
    CPendingChanges& PendingChanges();
    const CPendingChanges& PendingChanges() const;
    // What the application's idle pass runs for this database (IdleWork.h).
    CIdleWork& IdleWork();
    // Ids a transfer between databases gives the records it brings in
    // (TransferIds.h), and the state of the last transfer into this database
    // with its export and import (DatabaseTransfer.h).
    CTransferIds& TransferIds();
    CDatabaseTransfer& Transfer();

    // --- Life cycle ----------------------------------------------------------
    // The file of the open database (empty before one is opened).
    QString GetPathName() const;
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
    // A database built under a work name beside its target and put in its
    // place only when it is whole (a new database an import fills), so that
    // an interrupted build leaves nothing under the target's name.
    // MayReplaceFile: true when nothing is at the target, or a file there
    // may be replaced (asked as OnNewDocument asks; never a folder or a file
    // an open database holds). WorkFileBeside: a free hidden name in the
    // target's folder. PutInPlace: renames the closed work file over the
    // target in one step, the target's left-over journals removed first;
    // false (nothing moved) while the work file has a journal of its own.
    static bool MayReplaceFile(const QString& target);
    static QString WorkFileBeside(const QString& target);
    static bool PutInPlace(const QString& work, const QString& target);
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
    bool IsClosing() const;

    // Version test, recordsets, record-count test and caches; runs once per
    // open (again after InvalidateCaches with kInvalidateVersion). True when
    // the database may be used.
    bool CheckDatabaseVersion();
    // The [Data Version] found by the last version test.
    int GetDataVersion() const;
    // Tells the user what the database needs (action kMaintain...). A
    // compaction is asked for and, on Yes, run on the closed file, which is
    // then opened again in this document. Check, repair and upgrade are not
    // available in this version: the message says so and the result is false.
    // Once the user declines, no further offer is made for this document.
    bool OfferDatabaseMaintenance(bool closeFirst, int action, const QString& message);
    // Creates and opens the table recordsets with their indexes; false at the
    // first one that fails (a message was shown).
    bool OpenRecordsets();
    void CloseRecordsets();
    // How many of the table recordsets are open, or ready to be opened at
    // their first use; and how many have been opened.
    int OpenRecordsetCount() const;
    int MadeRecordsetCount() const;
    // Empty when every table's rows and the entries of each of its indexes
    // are as many, else the bracketed name of the first table where they are
    // not. Every table and index is read whole; a page that cannot be read
    // throws DbException (damaged).
    QString CheckRecordCounts();
    // The record-count test of an open of a file written elsewhere: every
    // table and index read whole, a damaged index made again from its rows
    // (the user told), the first table whose counts disagree (empty when
    // none); throws DbException (damaged) when a page cannot be read.
    QString CheckEveryTree();
    // Refills the lookup caches, the current researcher and the marks.
    bool ReloadLookupTables();
    // Closes and reopens the connection to the same file; the version test
    // runs again at the next CheckDatabaseVersion. Engine errors pass to the
    // caller (the document then holds no connection).
    bool ReopenDatabase();
    // After a bulk change (import, transfer): reopens and tests again.
    bool ReloadDatabase(bool rebuildMenus);
    bool IsReloading() const;
    // Runs one action statement; the rows affected. Engine errors pass to
    // the caller.
    int ExecuteSQL(const QString& sql);
    // The collating order of the database file. Text columns of every family
    // database are ordered by the one built-in collation, which does not
    // depend on a language; it is reported as 1033, the general order.
    int GetCollatingOrder() const;
    // Where a new database looks for its template archive (default:
    // "TMRDBINI.TDZ" beside the program).
    void SetTemplateFile(const QString& path);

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
    void SetCurrentResearcher(int researcherId) override;
    // [Data Folder]; empty when there is no row.
    QString GetDataFolder();
    // Turns a stored file reference (absolute, rooted by "APP", "DB", "DATA"
    // or "PREF" in double quotes, or relative) into a path of this system.
    QString ResolveFilePath(const QString& path);

    // Tests (mode kFlagQuery), sets (kFlagSet) or clears (neither) one flag
    // of a record: individual flags, place flags, media flags and event-tag
    // categories by the record's kind (RecordKinds.h); 0 for any other kind.
    enum : int { kFlagSet = 1, kFlagQuery = 4 };
    int FlagRecord(int id, int kind, int flagId, int mode);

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

    // --- What the recordsets ask of their owner (RecordsetOwner.h) -----------
    // The marks (Marks()), the pending refreshes (PendingChanges()), the
    // source focus (SourceFocus()) and the lookups (Lookups()) answer them.
    int SetRecordMark(int id, int recordType, int flags) override;
    CIndividualsSet* GetIndividualsSet() const override;
    void QueueSummaryRefresh(int individualId) override;
    void QueueMarriageDateRefresh(int familyId) override;
    void QueueListStamp(int listId) override;
    bool IsBulkLoad() const override;
    int GetSelectionMode() const override;
    int UpdateSelectionEntry(int code, int ind1, int ind2, int ind3, int item) override;
    void SetEventTagsStale(bool stale = true) override;
    int GetNameTypeSlot(int slot) const override;
    // Recomputes the derived columns of the pending (or all) individuals and
    // families (the bits kSummary...); the number of rows changed.
    int UpdateIndividualSummaries(int flags) override;
    // Runs the pending refresh; called before the connection closes.
    void FlushPendingChanges();
    // Collects a record saved while a source is focused: names, child links,
    // families and events (RecordTypes.h); a name also collects its
    // individual, which the open individuals view is told of.
    void AddToSelection(int id, int recordType, int individualId);

signals:
    // An update hint for the views: sender (none from the document), hint
    // bits (kHint...) and the object concerned (the document for
    // kHintDatabaseClosing).
    void updateHint(QObject* sender, int hint, QObject* object);
    // An individual was collected under the source focus: the open
    // individuals view appends it to its browse list.
    void individualCollected(int individualId);
    // A record view stored or cleared its browse list (a browse-list code,
    // RecordKindRegistry.h).
    void browseListChanged(int code);

private:
    // The connection for path (exclusive; read-only with "Editing" 1), or
    // none after a message (no message when quiet).
    std::unique_ptr<DbDatabase> OpenConnection(const QString& path, bool quiet);
    // That connection, opened without a word, when the file's settings row
    // carries the current format stamp; none otherwise.
    std::unique_ptr<DbDatabase> OpenedIfCurrent(const QString& path);
    void CloseConnection();
    bool CreateDatabaseFile(const QString& target);
    bool ExtractTemplate(const QString& archive, const QString& target);
    bool CheckVersionSteps();
    // The table recordsets of a file just accepted: all opened now, or each
    // at its first use (see the guarantees above); false after a message.
    bool PrepareRecordsets();
    // Triggers and views another tool added: told, and removed unless the
    // user keeps them; false when the open must end.
    bool CheckForeignSchema();
    // Tells the user of another program's code in db and removes it when
    // asked; false when the file must not be opened.
    bool AskAboutForeignSchema(DbDatabase& db);
    // Reads the settings row of a closed file read-only and refuses what
    // cannot be used (no settings table, newer or older stamps).
    bool ProbeSettingsRow(const QString& path, bool quiet);
    void ShowStop(int textId, const QString& argument);
    bool IsQuiet() const;

    // The parts that act on the document's private state (its current
    // researcher, the graph's built flag).
    friend class CFamilyGraph;
    friend class CRecordMerge;

    // Everything else the document holds (TamrixDocPrivate.h).
    struct Private;
    std::unique_ptr<Private> d;
};
