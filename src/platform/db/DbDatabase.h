// One open family database file: an SQLite connection with exclusive
// locking, in WAL journal mode from its first write.
//
// Guarantees:
//   * While open, the file is locked: another process, or another
//     DbDatabase in this process, fails to open it with 3045 (file in use).
//     A read-only open holds a shared lock (others may read, none may write),
//     except on a file left in WAL mode, which SQLite reads only without it.
//   * Only regular files are opened: a FIFO, device, socket or folder is
//     refused (3051) before anything reads from it, and so is a file cut
//     short (smaller than its header says, with no WAL beside it). Each
//     refusal names the file and its cause: a folder, a link to nothing,
//     damage, a full disk, a read-only medium.
//   * A file left by a crash or by another tool opens with every committed
//     row: a WAL beside it is read (and folded back in by a writable open);
//     a hot rollback journal is rolled back first, even for a read-only open,
//     when the file may be written.
//   * A writable open of a file that cannot be written (read-only file,
//     folder or medium) fails with 3027 naming the file; nothing is written.
//   * Every connection has the TMRTEXT collation; a file indexed with another
//     collation version (the low byte of PRAGMA user_version), or whose text
//     indexes (on columns or expressions) are found out of TMRTEXT order
//     (another tool rebuilt them with a byte, case-folding or other order
//     under the same name), is reindexed on a writable open; a read-only
//     open says so (TextOrderDoubtful). Files made by Create carry
//     application_id "TMRX".
//   * The order of the text indexes is read only when the file may have
//     been written by another program since this program last closed it
//     (ChangedElsewhere), and then whole: every entry of every index with a
//     key in a text order (on a column or an expression, at any place of the
//     index) against its neighbour, so that no reorder by another tool's
//     collation, however few entries it moved, passes. A file this program
//     closed cleanly is not read; one left by a crash of this program whose
//     commit mark shows nothing written since its last commit gets the
//     sampled check (places spread over each index). A writable open of a
//     file written elsewhere in rollback-journal mode reads every table and
//     index (ReadEveryTree) and walks every text index, on several threads
//     at once, each text index read straight from the file's pages in key
//     order (its order and its count in one reading; through the engine
//     where the pages are not as expected), while it holds only a shared
//     lock (nobody can write), before it makes the lock exclusive; what
//     they found holds until the first commit. A check whose reading fails finds the file
//     damaged: a writable open then fails (3051, damaged) and is never
//     stamped. A clean writable close stamps the file: the rest of
//     user_version holds the low bits of the header's change counter, which
//     every commit of any SQLite writer moves. No stamp, another counter, or
//     a WAL or journal left beside the file means written elsewhere. A file
//     opened changed elsewhere is stamped at close only once its opener
//     accepted it (AcceptChecked).
//   * A writable open of a file this program closed cleanly that commits
//     nothing leaves the file's bytes and modification time as they were;
//     one that only reads writes nothing at all. The file goes into WAL mode
//     just before the first write (a statement that may write run through
//     this layer, or a transaction begun); a write that cannot wait for the
//     switch (inside a transaction begun before it, or while another
//     statement stands on a row) runs under the rollback journal, as
//     durable, and a later write switches.
//   * The journals (-wal, -shm, -journal) are looked for and removed beside
//     the file a path's links lead to, where SQLite makes them.
//   * With kDbOpenDeferWrites a writable open writes nothing (no WAL switch,
//     no reindex) until CompleteOpen, so a file judged unusable in between is
//     left byte for byte as it was.
//   * Close reports (false, CloseError) when the file could not be brought
//     back into one self-contained file (disk full): its committed rows are
//     then in the WAL beside it, which the next open reads.
//   * User values enter SQL only as bound parameters (Execute, Query).
//   * Transactions nest: level 1 is a transaction, deeper levels are
//     savepoints; Rollback undoes only the innermost level.
//   * Compact replaces the file only after a complete, checked copy exists;
//     on any failure the original is untouched and the copy removed.
//   * Close closes the recordsets still open on this database first.
//   * Every failure throws DbException.
#pragma once

#include "platform/db/DbException.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbStatement.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DbRecordset;
struct DbTableShape;

enum class DbTextOrder { InOrder, OutOfOrder, Damaged };

// What a reading of every table and index of a file found.
struct DbTreeReading
{
    // A table or index whose pages could not be read (empty when none), and
    // whether it is an index (whose entries its table's rows can give again).
    QString damaged;
    bool damagedIsIndex = false;
    // The first table whose rows and the entries of one of its indexes that
    // hold every row are not as many (empty when none).
    QString countsDiffer;
};

constexpr quint32 kFamilyApplicationId = 0x544D5258; // "TMRX"

enum DbOpenOption {
    kDbOpenReadOnly = 0x01,
    kDbOpenRequireFamilyId = 0x02, // refuse (3343) a file without application_id "TMRX"
    kDbOpenDeferWrites = 0x04,     // writable, but nothing written before CompleteOpen
};

class DbDatabase
{
public:
    DbDatabase();
    ~DbDatabase();
    DbDatabase(const DbDatabase&) = delete;
    DbDatabase& operator=(const DbDatabase&) = delete;

    // Creates a new, empty database file (3204 when the file exists) and
    // leaves it open.
    void Create(const QString& path);
    void Open(const QString& path, int options = 0);
    // Opens the file again on this same object, forgetting everything the
    // last connection knew (statements, schema readings, checks): whoever
    // holds the database keeps a valid one. The connection must be closed
    // first (Close, whose error the caller reports). Throws as Open does,
    // leaving the object closed.
    void Reopen(const QString& path, int options);
    // After an open with kDbOpenDeferWrites, once the caller accepts the
    // file: writes allowed (WAL journal mode from the first) and the text
    // index check (reindexing when needed). Returns whether the text indexes
    // were rebuilt. Nothing to do after any other open.
    bool CompleteOpen();
    // A bulk load into a file that is removed when the load fails: no crash
    // journal and no syncs until EndUnjournalledLoad. Outside a transaction
    // only; a rollback in between leaves the file unusable.
    void BeginUnjournalledLoad();
    // The normal journal and syncs back, and the file's structure checked:
    // false when the check found a fault.
    bool EndUnjournalledLoad();
    // False when the file was left in WAL mode (see CloseError).
    bool Close();
    QString CloseError() const { return m_closeError; }
    // Whether the text indexes (with a TMRTEXT or TMRLETTERS key on a column
    // or an expression) are in their collation's order: whole, every entry
    // against its neighbour, key by key, each index read once in its own
    // order; else the first keys of the first and last entries of each index
    // (every entry of a small one) and of runs at places spread over it.
    // Reads the indexes alone. Damaged when any statement of the check fails
    // (a damaged page, a schema that does not read): never in order then.
    DbTextOrder CheckTextIndexOrder(bool whole);
    // The whole check: true only when in order.
    bool TextIndexesInOrder();
    // Rebuilds every text index, those on expressions included, in the
    // collation's order and records the collation version.
    void RebuildTextIndexes();
    // Whether the table's rows counted through its own b-tree and through its
    // smallest index (SQLite's count, which decodes no row) are as many: an
    // index that lost rows, or holds rows the table lost, disagrees. Throws
    // DbException when either cannot be read (damage).
    bool TableCountsAgree(const QString& table);
    // Reads every table and every index of the file whole (every page of
    // their trees, each through the engine's count, which decodes no row)
    // and compares the rows of each table with the entries of each of its
    // indexes that hold every row. Stops at the first object that cannot be
    // read.
    DbTreeReading ReadEveryTree();
    // Makes a damaged index (one whose pages ReadEveryTree could not read)
    // again from its table's rows and its stored definition, and compacts
    // the file so that none of the lost index's pages stays behind. Runs
    // while writes are deferred too: the caller has decided. Throws
    // DbException when the index cannot be made again (an index the engine
    // keeps for a table's own key, a table that cannot be read either); the
    // file is then as it was.
    void MendDamagedIndex(const QString& index);
    // Whether a file opened read-only has its text indexes in another order
    // (or of another collation version), so that lookups by text may miss
    // rows: the sampled check, run at the first call and only for a file
    // changed elsewhere. False for a writable open, which reindexes.
    bool TextOrderDoubtful();
    // Whether the file may have been written by another program since this
    // program last closed it or last found it whole; a file just made by
    // Create was not, nor one this program left open at a crash whose commit
    // mark (below) shows that nothing was written after its last commit.
    // The checks that read a whole file are needed only then.
    bool ChangedElsewhere() const { return m_changedElsewhere; }
    // The opener's own checks of a file changed elsewhere passed: a clean
    // close stamps it as the program's own again.
    void AcceptChecked();
    // Why path cannot be opened when it is no file: a folder, a link to
    // nothing, or nothing at all (3024).
    static DbException MissingFileError(const QString& path);
    // Throws (3051, named damaged) when the SQLite file at path is shorter
    // than its header says and no WAL beside it may hold the rest: part of it
    // was cut off. Reads only the header.
    static void RequireWholeFile(const QString& path);
    // The first bytes of the file at path (fewer when it is shorter; empty
    // when it cannot be read), and its size in *fileSize when asked (-1 when
    // it cannot be read). Read
    // through SQLite's file layer, never a descriptor of our own: closing
    // one would drop the locks a connection of this process holds on the
    // file (POSIX locks belong to the process), and SQLite's layer keeps
    // such a descriptor open until those locks are gone.
    static QByteArray ReadFileStart(const QString& path, int bytes, qint64* fileSize = nullptr);
    // The name of a companion file SQLite keeps for the database at path
    // (suffix "-wal", "-shm" or "-journal"): beside the file the path's links
    // lead to.
    static QString CompanionName(const QString& path, const char* suffix);
    // Deletes a database file and the journals SQLite may have left beside it.
    static void RemoveWithJournals(const QString& path);
    // Whether a file could be opened for writing: a regular file that is
    // writable, in a writable folder, on a medium mounted for writing.
    static bool IsWritableFile(const QString& path);
    // Whether the triggers in the file run on this connection's writes (on
    // by default). Work that must run no code another program put in the
    // file (an upgrade, a repair) turns them off; the program's own
    // triggers are then not needed by it.
    void SetTriggersEnabled(bool enabled);
    bool IsOpen() const { return m_db != nullptr; }
    bool IsReadOnly() const { return m_readOnly; }
    QString GetName() const { return m_path; }
    sqlite3* Handle() const { return m_db; }
    quint32 GetApplicationId();

    // Runs SQL (one or more statements; the values bind to the parameters of
    // each statement that has any) and returns the rows affected.
    int Execute(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or a null QVariant.
    QVariant QueryValue(const QString& sql, const QVariantList& params = {});
    // All rows (values by storage class: INTEGER as qlonglong ...).
    QList<QVariantList> Query(const QString& sql, const QVariantList& params = {});
    qint64 GetLastInsertRowId() const;
    // A prepared statement kept for the life of the connection (reset, with
    // bindings cleared, on each call). While the kept statement stands on a
    // row (a caller further out still steps it), a call gets another kept
    // statement of the same text: reset or step yours to its end when done.
    DbStatement& CachedStatement(const QString& sql);
    // A statement of the text from those Execute and Query keep (another
    // kept one while it is in use elsewhere, as by an open recordset): a
    // recordset opened again and again over the same text prepares it once,
    // however many sets of the text are open. The caller resets it when
    // done, after an error too.
    std::shared_ptr<DbStatement> LeaseStatement(const QString& sql);

    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int GetTransactionLevel() const { return m_transactionLevel; }

    // Schema.
    QStringList GetTableNames();
    bool HasTable(const QString& table);
    QList<DbFieldInfo> GetFields(const QString& table);
    // The indexes on columns (an index on an expression is not listed).
    QList<DbIndexInfo> GetIndexes(const QString& table);
    // A yes-or-no fact about the schema that costs a read of its
    // definitions (whether some of them are as the program writes them):
    // read once and kept under its key until the schema changes, by this
    // connection or another, or a rollback.
    bool SchemaFact(const QString& key, const std::function<bool()>& read);
    // Jet's index by name; throws 3800 when the table has none.
    DbIndexInfo GetIndex(const QString& table, const QString& index);
    QStringList GetQueryNames();
    QString GetQuerySql(const QString& query);

    void CreateTable(const QString& table, const QList<DbFieldInfo>& fields);
    void DeleteTable(const QString& table);
    void RenameTable(const QString& table, const QString& newName);
    void CreateField(const QString& table, const DbFieldInfo& field);
    void DeleteField(const QString& table, const QString& field);
    void RenameField(const QString& table, const QString& field, const QString& newName);
    void CreateIndex(const QString& table, const DbIndexInfo& index);
    void DeleteIndex(const QString& table, const QString& index);
    // Makes an index again from the definition the engine stored for it
    // (sqlite_master's sql), so indexes on expressions and over part of the
    // rows come back exactly. Refuses text that is not one CREATE INDEX
    // statement on table, as a definition read back from a file is outside
    // input.
    void CreateIndexFromDefinition(const QString& table, const QString& sql);
    void CreateQuery(const QString& query, const QString& selectSql);
    void DeleteQuery(const QString& query);
    void SetQuerySql(const QString& query, const QString& selectSql);

    // Compacts the open database into a new file and puts it in place of the
    // original; copyPath is where the copy is built (default: beside the
    // file). The database is open again afterwards.
    void Compact(const QString& copyPath = QString());
    // The same for a closed file.
    static void CompactDatabase(const QString& path, const QString& copyPath = QString());

private:
    friend class DbRecordset;
    void Attach(DbRecordset* recordset);
    void Detach(DbRecordset* recordset);
    void Connect(const QString& path, int options, bool create);
    void ConnectReadOnly(const QString& path);
    // Why a read-only open of a file in WAL mode (with changes in its WAL or
    // none) failed: a full disk, a read-only medium, or else the general
    // cause.
    static DbException WalUnreadable(const DbException& error, const QString& path, bool changesInWal);
    void EnterWalMode();
    // The switch to WAL mode waits for the first write (a session that only
    // reads then leaves the file as it was, and reads without the WAL's
    // per-statement work): before a statement that writes first runs, and
    // at the start of a transaction. The journal mode cannot change inside
    // a transaction or while another statement stands on a row; a write
    // then runs under the rollback journal, as durable, and the next one
    // tries again.
    void AwaitFirstWrite(bool awaiting);
    void SwitchBeforeWrite();
    bool AnyStatementRunning() const;
    bool JournalModeIsWal();
    bool m_walPending = false;
    // The journal mode was changed in this session (its header written).
    bool m_modeChanged = false;
    // Whether the text indexes must be rebuilt (another collation version,
    // or found out of order); throws (damaged) when the check cannot read
    // them. Reads only.
    bool TextIndexesNeedRebuild();
    quint32 ReadChangeCounter();
    void WriteCloseStamp();
    sqlite3_file* MainFile();
    // The commit mark: a session that began from a file known whole (closed
    // cleanly by this program, found whole by the checks, or left by a crash
    // of such a session with nothing written after it) writes beside the
    // file, after every commit, what the WAL and the file then are: the
    // WAL's header, its number of frames and the header of its last frame,
    // and the file's size and modification time. Any later write by another
    // tool (new frames, a WAL begun again, checkpointed, cut or removed, the
    // file written) leaves the mark stale. A clean close removes it.
    void WriteCommitMark();
    void RemoveCommitMark();
    bool m_ownCrashLeft = false; // a crash-left file the mark proves ours
    // The whole order check on this connection, every text index read
    // against its neighbours.
    DbTextOrder WalkEveryTextIndex();
    // Every table and index read and counted (ReadEveryTree); inParallel
    // on connections of their own too (only while this one holds no more
    // than a shared lock).
    DbTreeReading ReadTrees(bool inParallel);
    // Both checks at once, under a shared lock: every table and index read
    // and counted, and every text index walked, on several threads; a
    // text index read straight from the file's pages (IndexPageWalk) in key
    // order gives its order and its count in one reading.
    void ReadTreesWithWholeOrder();
    // At a writable open of a file changed elsewhere, before the lock is
    // made exclusive: the reading of every tree and the whole order check,
    // read in parallel, kept in m_treeReading and m_wholeOrder until the
    // first commit. Nothing when the file is in WAL mode or has a journal
    // beside it (the checks are then made later, on this connection alone).
    void ReadWholeUnderSharedLock();
    std::optional<DbTreeReading> m_treeReading;
    std::optional<DbTextOrder> m_wholeOrder;
    int m_walFrames = -1;        // the WAL's frames after the last commit; -1 unknown
    // Reads the file once from start to end (once per connection), so
    // that a check reading all of it finds its pages cached.
    void ReadAheadWholeFile();
    bool m_readAhead = false;
    // The header, size and modification time of a file opened as this
    // program left it; put back at a close when the session committed
    // nothing, so that such an open leaves the file's bytes and time alone.
    void KeepOpeningState();
    void PutBackOpeningHeader();
    QByteArray m_openHeader;
    qint64 m_openSize = 0;
    qint64 m_openModifiedSeconds = 0;
    qint64 m_openModifiedNanoseconds = 0;
    bool m_headerPutBack = false;
    quint64 m_commits = 0; // commits that wrote pages since the open
    bool m_inWal = false;
    void ExecRaw(const char* sql);
    void RequireOpen() const;
    qint64 SchemaVersion();
    QList<DbIndexInfo> ReadIndexes(const QString& table);
    QList<DbFieldInfo> ReadFields(const QString& table);

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    bool m_writesDeferred = false;
    bool m_changedElsewhere = true;
    bool m_checked = false;
    int m_orderDoubtful = -1; // not yet known
    int m_transactionLevel = 0;
    QString m_closeError;
    QHash<QString, std::shared_ptr<DbStatement>> m_statements;
    // The statements of Execute, QueryValue, Query and LeaseStatement by
    // their text: several of one text while more than one is in use.
    QHash<QString, std::vector<std::shared_ptr<DbStatement>>> m_runStatements;
    qsizetype m_runStatementCount = 0;
    std::shared_ptr<DbStatement> LeaseRunStatement(const QString& sql);
    void ForgetRunStatements();
    QList<DbRecordset*> m_recordsets;
    // The index lists, field lists, table shapes and schema facts read at schema version
    // m_indexCacheVersion; emptied by every rollback.
    QHash<QString, QList<DbIndexInfo>> m_indexCache;
    QHash<QString, QList<DbFieldInfo>> m_fieldCache;
    QHash<QString, bool> m_schemaFacts;
    QHash<QString, std::shared_ptr<const DbTableShape>> m_shapeCache;
    // The shape a table-type recordset of the table opens with (3265 when
    // the table is missing), kept like the field lists.
    std::shared_ptr<const DbTableShape> GetTableShape(const QString& table);
    // The shapes of the queries recordsets opened, by open type and text
    // (a query's shape says whether it is a keyset, and of which table),
    // kept like the table shapes.
    QHash<QString, std::shared_ptr<const DbTableShape>> m_queryShapeCache;
    // The schema readings made current (forgotten when the schema version
    // moved); their number, to hand to KeepQueryShape.
    quint64 SchemaReadingsNow();
    // Keeps a shape read since SchemaReadingsNow returned readings, unless
    // the readings were forgotten in between.
    void KeepQueryShape(const QString& key, std::shared_ptr<const DbTableShape> shape, quint64 readings);
    qint64 m_indexCacheVersion = -1;
    quint64 m_schemaReadings = 0; // moves each time the readings are forgotten
    void ForgetSchemaReadings();
    void ForgetSchemaReadingsOfOtherVersions();
    // Only for Reopen: a closed object takes a fresh object's state.
    DbDatabase& operator=(DbDatabase&&) = default;
};
