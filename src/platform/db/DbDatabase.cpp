#include "platform/db/DbDatabase.h"

#include "platform/db/Collation.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbTableShape.h"
#include "platform/db/IndexKeyOrder.h"
#include "platform/db/IndexPageWalk.h"
#include "platform/db/LikePattern.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The engine counts every allocation it makes under a process-wide lock
// unless told not to before it starts; nothing here reads those counts, and
// a bulk write makes millions of allocations. The first open or file-system
// look-up starts the engine; once it runs, the engine refuses the setting and
// nothing changes.
void ConfigureEngineOnce()
{
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
}

// A connection the program keeps is used by one thread at a time: the
// threads it starts besides the one that opens a connection (page writers,
// box measurers, the line reader, name derivations, picture decoding) never
// reach a connection. The engine therefore need not take the connection's
// lock on every call it answers (a few dozen per row read or written); its
// process-wide locks (memory, the sorter's helpers) stay.
constexpr int kOneThreadAtATime = SQLITE_OPEN_NOMUTEX;

// The engine's own automatic checkpoint: when the WAL holds this many pages.
constexpr int kAutoCheckpointPages = 1000;

QString savepointName(int level)
{
    return QStringLiteral("tmr_level_%1").arg(level);
}

bool IsRegularFile(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The journal mode the file's header records: WAL files carry 2 in the read
// and write version bytes, rollback-journal files 1.
bool HeaderSaysWal(const QString& path)
{
    const QByteArray header = DbDatabase::ReadFileStart(path, 20);
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
}

// The close stamp: user_version keeps the collation version in its low byte
// and, after a clean close by this program, the low bits of the header's
// change counter above it (23 bits, so the pragma's signed value stays
// positive).
constexpr quint32 kCollationVersionMask = 0xFF;
constexpr quint32 kStampMask = 0x7FFFFF;

quint32 StampedUserVersion(quint32 userVersion, quint32 changeCounter)
{
    return (userVersion & kCollationVersionMask) | ((changeCounter & kStampMask) << 8);
}

quint32 BigEndian32(const uchar* bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
}

bool CarriesCloseStamp(const QString& path)
{
    for (const char* suffix : {"-wal", "-journal"}) {
        if (QFileInfo::exists(DbDatabase::CompanionName(path, suffix)))
            return false;
    }
    const QByteArray header = DbDatabase::ReadFileStart(path, 100);
    if (header.size() < 100 || header.at(18) != 1 || header.at(19) != 1)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint32 counter = BigEndian32(bytes + 24);
    const quint32 userVersion = BigEndian32(bytes + 60);
    return (counter & kStampMask) != 0 && userVersion == StampedUserVersion(userVersion, counter);
}

// The commit mark's record: what the WAL and the file are after a commit.
constexpr char kMarkMagic[8] = {'T', 'M', 'R', 'M', 'A', 'R', 'K', '1'};
constexpr int kWalHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
constexpr const char* kMarkSuffix = "-tmrmark";

struct CommitState
{
    qint64 fileSize = -1;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 walSize = -1;
    quint32 frames = 0;
    QByteArray walHeader;   // the WAL's first 32 bytes (empty when it is shorter)
    QByteArray frameHeader; // the header of the last frame (empty when none)
    bool laterFrame = false; // a frame after the last one carries the WAL's salts

    QByteArray Record() const
    {
        QByteArray record(kMarkMagic, sizeof kMarkMagic);
        auto put = [&record](qint64 value) { record.append(reinterpret_cast<const char*>(&value), sizeof value); };
        put(fileSize);
        put(modifiedSeconds);
        put(modifiedNanoseconds);
        put(walSize);
        put(frames);
        record.append(walHeader.leftJustified(kWalHeaderBytes, '\0', true));
        record.append(frameHeader.leftJustified(kFrameHeaderBytes, '\0', true));
        return record;
    }
};

// The state of the file at path and its WAL as they are on disk now, the
// WAL read as holding `frames` frames. False when the file cannot be read.
bool ReadCommitState(const QString& path, quint32 frames, CommitState& state)
{
    struct stat file;
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    state.fileSize = file.st_size;
    state.modifiedSeconds = file.st_mtim.tv_sec;
    state.modifiedNanoseconds = file.st_mtim.tv_nsec;
    state.frames = frames;
    // The WAL is read through a descriptor of its own: the engine locks the
    // file itself (or its shared memory), never the WAL.
    const int wal = ::open(QFile::encodeName(DbDatabase::CompanionName(path, "-wal")).constData(), O_RDONLY | O_CLOEXEC);
    if (wal < 0)
        return true; // no WAL: walSize stays -1
    struct stat walStat;
    bool ok = ::fstat(wal, &walStat) == 0;
    state.walSize = ok ? walStat.st_size : -1;
    char header[kWalHeaderBytes];
    if (ok && state.walSize >= kWalHeaderBytes && ::pread(wal, header, sizeof header, 0) == kWalHeaderBytes) {
        state.walHeader = QByteArray(header, sizeof header);
        const auto* bytes = reinterpret_cast<const uchar*>(header);
        const qint64 frameSize = kFrameHeaderBytes + qint64(BigEndian32(bytes + 8));
        char frame[kFrameHeaderBytes];
        if (frames > 0) {
            const qint64 at = kWalHeaderBytes + (qint64(frames) - 1) * frameSize;
            if (::pread(wal, frame, sizeof frame, at) == kFrameHeaderBytes)
                state.frameHeader = QByteArray(frame, sizeof frame);
        }
        // A frame after the last one with the salts of this WAL was written
        // after it (frames of an earlier round of the WAL have other salts).
        const qint64 next = kWalHeaderBytes + qint64(frames) * frameSize;
        if (::pread(wal, frame, sizeof frame, next) == kFrameHeaderBytes)
            state.laterFrame = std::memcmp(frame + 8, header + 16, 8) == 0;
    }
    ::close(wal);
    return ok;
}

// Whether the mark beside a file that was not closed cleanly shows that
// nothing was written to it since the last commit of a session of this
// program that began from a file known whole.
bool MarkShowsOwnWritesOnly(const QString& path)
{
    if (QFileInfo::exists(DbDatabase::CompanionName(path, "-journal")))
        return false;
    QFile markFile(DbDatabase::CompanionName(path, kMarkSuffix));
    if (!markFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mark = markFile.read(4096);
    const qsizetype frameAt = qsizetype(sizeof kMarkMagic) + 4 * qsizetype(sizeof(qint64));
    if (mark.size() != CommitState().Record().size() || !mark.startsWith(QByteArray(kMarkMagic, sizeof kMarkMagic)))
        return false;
    qint64 frames = 0;
    std::memcpy(&frames, mark.constData() + frameAt, sizeof frames);
    if (frames < 0 || frames > 0x7FFFFFFF)
        return false;
    CommitState now;
    if (!ReadCommitState(path, quint32(frames), now) || now.laterFrame)
        return false;
    // No frames: the WAL (which the engine makes at its first use) must be
    // as empty as it was, or still not made; any write into it or around it
    // (a switch out of WAL mode) would have moved the file's time.
    if (frames == 0 ? now.walSize > 0 : now.walSize < 0)
        return false;
    if (frames > 0 && now.frameHeader.isEmpty())
        return false;
    // The WAL's size is not compared: a WAL begun again is written over
    // from its start, and keeps its length.
    now.walSize = 0;
    QByteArray expected = mark;
    std::memset(expected.data() + frameAt - qsizetype(sizeof(qint64)), 0, sizeof(qint64));
    return now.Record() == expected;
}

bool StartsLikeSqlite(const QString& path)
{
    return DbDatabase::ReadFileStart(path, 16) == QByteArray("SQLite format 3\0", 16);
}

// The failures of the file itself (damage, a full disk, an I/O error, a
// read-only medium) have descriptions that name the file and say what to do;
// only SQLite's bare words for a failed open are replaced by the general one.
bool HasOwnDescription(const DbException& e)
{
    switch (e.GetSqliteCode() & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
        return true;
    default:
        return false;
    }
}

// A failed open, said by its cause.
DbException OpenFailure(const DbException& error, const QString& path)
{
    // An SQLite file that SQLite cannot read is damaged, not of another kind.
    if ((error.GetSqliteCode() & 0xFF) == SQLITE_NOTADB && StartsLikeSqlite(path))
        return DbException::FromSqlite(nullptr, SQLITE_CORRUPT, path);
    if (HasOwnDescription(error))
        return error;
    switch (error.GetErrorCode()) {
    case kDbErrGeneric:
        return DbException(kDbErrCannotOpen, path);
    case kDbErrFileInUse:
    case kDbErrNotDatabase:
    case kDbErrCannotOpen:
        return DbException(error.GetErrorCode(), path);
    default:
        return error;
    }
}

} // namespace

DbDatabase::DbDatabase() = default;

DbDatabase::~DbDatabase()
{
    try {
        Close();
    } catch (...) {
        // A destructor must not throw; the connection is gone either way.
    }
}

void DbDatabase::RequireOpen() const
{
    if (!m_db)
        throw DbException(kDbErrGeneric, QStringLiteral("The database is not open."));
}

void DbDatabase::ExecRaw(const char* sql)
{
    // The program's own statements: its writes run inside transactions
    // begun by BeginTrans (which switches the journal mode first), or where
    // the mode is set by hand (the open, the unjournalled load, the close).
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw DbException::FromSqlite(m_db, rc, m_path);
}

void DbDatabase::Create(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbException(kDbErrAlreadyExists, path);
    Connect(path, 0, true);
}

DbException DbDatabase::MissingFileError(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return DbException::WithDescription(kDbErrCannotOpen,
            QStringLiteral("%1 is a folder, not a database file. Open the family database file (ending in .tdb) "
                           "inside it, or choose another file.")
                .arg(DbException::QuotedPath(path)));
    if (info.isSymLink())
        return DbException::WithDescription(kDbErrFileNotFound,
            QStringLiteral("%1 is a link to %2, which does not exist: the file was moved, renamed or deleted, or "
                           "its disk is not attached.")
                .arg(DbException::QuotedPath(path), DbException::QuotedPath(info.symLinkTarget())));
    return DbException(kDbErrFileNotFound, path);
}

QByteArray DbDatabase::ReadFileStart(const QString& path, int bytes, qint64* fileSize)
{
    if (fileSize)
        *fileSize = -1;
    ConfigureEngineOnce(); // the look-up of the file system starts the engine
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || bytes <= 0)
        return QByteArray();
    QByteArray fullPath(vfs->mxPathname + 1, '\0');
    // A path through a symbolic link (to the file, or a linked folder on the
    // way) is resolved and said so with SQLITE_OK_SYMLINK: a success.
    const int named =
        vfs->xFullPathname(vfs, QFile::encodeName(path).constData(), int(fullPath.size()), fullPath.data());
    if (named != SQLITE_OK && named != SQLITE_OK_SYMLINK)
        return QByteArray();
    // The VFS may keep the name pointer for the life of the file.
    std::vector<char> storage(size_t(vfs->szOsFile));
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    int flags = 0;
    const int rc = vfs->xOpen(vfs, fullPath.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags);
    // SQLite's rule: a file whose methods are set is closed, even after a
    // failed open.
    struct Closer
    {
        sqlite3_file* file;
        ~Closer()
        {
            if (file->pMethods)
                file->pMethods->xClose(file);
        }
    } closer{file};
    if (rc != SQLITE_OK || !file->pMethods)
        return QByteArray();
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return QByteArray();
    QByteArray data(int(qMin<sqlite3_int64>(bytes, size)), '\0');
    if (!data.isEmpty() && file->pMethods->xRead(file, data.data(), int(data.size()), 0) != SQLITE_OK)
        return QByteArray();
    if (fileSize)
        *fileSize = size;
    return data;
}

void DbDatabase::RequireWholeFile(const QString& path)
{
    qint64 size = 0;
    const QByteArray header = ReadFileStart(path, 100, &size);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return;
    // A WAL beside the file may hold the pages a checkpoint had not yet
    // written when it was interrupted.
    if (QFileInfo::exists(CompanionName(path, "-wal")))
        return;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    auto number = [bytes](int offset) { return BigEndian32(bytes + offset); };
    const quint32 rawPageSize = (quint32(bytes[16]) << 8) | bytes[17];
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    const quint32 pages = number(28);
    // The header's page count holds only when its change counter agrees
    // with the counter it was written for.
    if (pages == 0 || number(24) != number(92))
        return;
    const qint64 expected = qint64(pages) * pageSize;
    if (size < expected)
        throw DbException::WithDescription(kDbErrCannotOpen,
            QStringLiteral("%1 is damaged: it is shorter than its header says (%2 of %3 bytes), so part of it was "
                           "lost, for example by an interrupted copy or a full disk. Restore it from a backup, or "
                           "open a copy of it with a database repair tool.")
                .arg(DbException::QuotedPath(path))
                .arg(size)
                .arg(expected),
            SQLITE_CORRUPT);
}

void DbDatabase::Open(const QString& path, int options)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw MissingFileError(path);
    // SQLite would wait on a FIFO for a writer that never comes.
    if (!IsRegularFile(path))
        throw DbException::WithDescription(kDbErrCannotOpen,
            QStringLiteral("%1 is not a database file (it is a folder, device, pipe or socket).")
                .arg(DbException::QuotedPath(path)));
    RequireWholeFile(path);
    Connect(path, options, false);
}

void DbDatabase::Reopen(const QString& path, int options)
{
    if (m_db)
        throw DbException(kDbErrGeneric, QStringLiteral("The database must be closed before it is opened again."));
    *this = DbDatabase();
    Open(path, options);
}

bool DbDatabase::IsWritableFile(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct statvfs fs;
    if (::statvfs(file.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return false;
    // The folder takes the journal that every write needs.
    return ::access(file.constData(), W_OK) == 0 && ::access(folder.constData(), W_OK) == 0;
}

void DbDatabase::RemoveWithJournals(const QString& path)
{
    // The journals lie beside the file the path's links lead to.
    QStringList companions;
    for (const char* suffix : {"-journal", "-wal", "-shm", kMarkSuffix})
        companions << CompanionName(path, suffix);
    QFile::remove(path);
    for (const QString& companion : companions)
        QFile::remove(companion);
}

QString DbDatabase::CompanionName(const QString& path, const char* suffix)
{
    // SQLite follows the links of a path to the file and makes its journals
    // beside that file, not beside the link.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return (canonical.isEmpty() ? path : canonical) + QLatin1String(suffix);
}

void DbDatabase::Connect(const QString& path, int options, bool create)
{
    ConfigureEngineOnce();
    Close();
    const bool readOnly = (options & kDbOpenReadOnly) != 0;
    m_changedElsewhere = !create && !CarriesCloseStamp(path);
    // A file left open by a crash of this program, with nothing written
    // after its last commit: as trusted as one it closed, read by the
    // sampled order check only.
    m_ownCrashLeft = m_changedElsewhere && MarkShowsOwnWritesOnly(path);
    if (m_ownCrashLeft)
        m_changedElsewhere = false;
    m_walFrames = -1;
    if (readOnly) {
        ConnectReadOnly(path);
    } else {
        if (!create && !IsWritableFile(path))
            throw DbException::FromSqlite(nullptr, SQLITE_READONLY_DBMOVED, path);
        int flags = SQLITE_OPEN_READWRITE | kOneThreadAtATime;
        if (create)
            flags |= SQLITE_OPEN_CREATE;
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const DbException error = DbException::FromSqlite(db, rc, path);
            sqlite3_close(db);
            throw OpenFailure(error, path);
        }
        m_db = db;
    }
    m_path = path;
    m_readOnly = readOnly;
    m_readAhead = false;
    // Another file may be at the same schema version with other indexes.
    ForgetSchemaReadings();
    // A rollback, the engine's own included (a full disk), takes the schema
    // back to an earlier version whose number a later change will take
    // again: the index lists read in between would then pass for current.
    sqlite3_rollback_hook(
        m_db, [](void* self) { static_cast<DbDatabase*>(self)->ForgetSchemaReadings(); }, this);
    try {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, 0);
        int rc = RegisterTextCollation(m_db);
        if (rc == SQLITE_OK)
            rc = RegisterJetLike(m_db);
        if (rc != SQLITE_OK)
            throw DbException::FromSqlite(m_db, rc, path);
        if (!readOnly && sqlite3_db_readonly(m_db, "main") == 1)
            throw DbException::FromSqlite(nullptr, SQLITE_READONLY_DBMOVED, path);
        if (create) {
            ExecRaw("PRAGMA page_size=4096");
            ExecRaw(QStringLiteral("PRAGMA application_id=%1").arg(qint32(kFamilyApplicationId)).toUtf8().constData());
            ExecRaw(QStringLiteral("PRAGMA user_version=%1").arg(kTextCollationVersion).toUtf8().constData());
        }
        if (!readOnly) {
            // Exclusive locking mode first: in WAL mode it keeps the wal-index
            // in private memory and holds the file lock until the connection
            // closes. An empty exclusive transaction takes the lock without
            // writing a byte (a WAL left beside the file is recovered in
            // memory, and folded back into the file at close).
            ExecRaw("PRAGMA locking_mode=EXCLUSIVE");
            // The whole checks of a file written elsewhere read every table
            // and index; with only a shared lock held, several connections
            // read them at once.
            if (!create && m_changedElsewhere)
                ReadWholeUnderSharedLock();
            ExecRaw("BEGIN EXCLUSIVE; COMMIT");
            if (!create && !m_changedElsewhere && !m_ownCrashLeft)
                KeepOpeningState();
            // A mark that shows nothing is stale, and nobody else may write
            // the file now.
            if (m_changedElsewhere)
                RemoveCommitMark();
            // What the session wrote: a commit in WAL mode that changed a
            // page writes frames to the WAL (one that changed nothing writes
            // none, as a CREATE INDEX IF NOT EXISTS of an index that is
            // there); any commit before the switch to WAL mode counts.
            sqlite3_commit_hook(
                m_db,
                [](void* self) {
                    auto* db = static_cast<DbDatabase*>(self);
                    if (!db->m_inWal)
                        ++db->m_commits;
                    // The file changes: what was read of it before no longer holds.
                    db->m_wholeOrder.reset();
                    db->m_treeReading.reset();
                    return 0;
                },
                this);
            // Taking the WAL's hook takes the engine's automatic checkpoint
            // off: it is made here as the engine would make it.
            sqlite3_wal_hook(
                m_db,
                [](void* self, sqlite3* db, const char* name, int pages) {
                    auto* database = static_cast<DbDatabase*>(self);
                    ++database->m_commits;
                    if (pages >= kAutoCheckpointPages)
                        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                    database->m_walFrames = pages;
                    database->WriteCommitMark();
                    return SQLITE_OK;
                },
                this);
        }
        ExecRaw("PRAGMA temp_store=MEMORY");
        // 32 MB of pages at most: a save of a person with names writes the
        // people's, names' and name words' tables and their indexes, whose
        // pages no longer fit 8 MB once a file holds about 100,000 people
        // (saving them then took half as long again). Small files never
        // fill it.
        ExecRaw("PRAGMA cache_size=-32768");
        if ((options & kDbOpenRequireFamilyId) && GetApplicationId() != kFamilyApplicationId)
            throw DbException(kDbErrNotDatabase, path);
        m_writesDeferred = !readOnly;
        if (!readOnly && !(options & kDbOpenDeferWrites))
            CompleteOpen();
    } catch (const DbException& error) {
        AwaitFirstWrite(false);
        m_modeChanged = false;
        m_statements.clear();
        ForgetRunStatements();
        sqlite3_close(m_db);
        m_db = nullptr;
        m_path.clear();
        m_writesDeferred = false;
        m_openHeader.clear();
        m_commits = 0;
        m_inWal = false;
        m_ownCrashLeft = false;
        m_wholeOrder.reset();
        m_treeReading.reset();
        // A file of another program (no family mark) is refused as such.
        if (error.GetErrorCode() == kDbErrNotDatabase && error.GetSqliteCode() == 0)
            throw DbException(kDbErrNotDatabase, path);
        throw OpenFailure(error, path);
    }
}

void DbDatabase::ConnectReadOnly(const QString& path)
{
    // A file left in WAL mode can be read only in SQLite's normal locking
    // mode (the exclusive one answers a read-only connection with an I/O
    // error); any other file is held with a shared lock for the whole
    // connection, so that nobody writes under the reader.
    const QString shm = CompanionName(path, "-shm");
    const QString walFile = CompanionName(path, "-wal");
    const bool shmExisted = QFileInfo::exists(shm);
    for (int attempt = 0;; ++attempt) {
        // Read again after a rollback of a hot journal: the page it puts
        // back may be the header of a file in WAL mode (a switch out of WAL
        // mode that a full disk broke off).
        // SQLite reads a WAL it finds beside any file, whatever its header
        // says, and only in the normal locking mode for a reader.
        const bool wal = HeaderSaysWal(path) || QFileInfo::exists(walFile);
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(
            QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | kOneThreadAtATime, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, 0);
            if (!wal)
                rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                m_db = db;
                return;
            }
        }
        DbException error = DbException::FromSqlite(db, rc, path);
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        // The shared-memory file SQLite began for reading the WAL, if it
        // could not finish it, is of no use to anyone.
        if (!shmExisted && QFileInfo::exists(shm))
            QFile::remove(shm);
        // A hot journal left by a writer that died mid-transaction: only a
        // writable connection may roll it back. Rolling it back restores the
        // file as it was before that transaction, which is what every reader
        // must see.
        if (code == SQLITE_READONLY_ROLLBACK && attempt == 0 && IsWritableFile(path)) {
            sqlite3* writer = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(path).constData(), &writer, SQLITE_OPEN_READWRITE, nullptr)
                    == SQLITE_OK
                && RegisterTextCollation(writer) == SQLITE_OK) {
                sqlite3_busy_timeout(writer, 0);
                sqlite3_exec(writer, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            }
            sqlite3_close(writer);
            continue;
        }
        if (code == SQLITE_READONLY_ROLLBACK)
            throw DbException::WithDescription(kDbErrNotUpdatable,
                QStringLiteral("%1 holds a change that was interrupted (the journal beside it) and cannot be "
                               "read until that change is undone, which needs write access. Copy the file "
                               "and its journal to a writable disk, then open it there.")
                    .arg(DbException::QuotedPath(path)),
                code);
        if (wal)
            throw WalUnreadable(error, path, QFileInfo(walFile).size() > 0);
        throw OpenFailure(error, path);
    }
}

DbException DbDatabase::WalUnreadable(const DbException& error, const QString& path, bool changesInWal)
{
    // Reading a file in WAL mode needs its shared-memory file beside it,
    // which must be made and filled on that disk.
    const QString wal = DbException::QuotedPath(CompanionName(path, "-wal"));
    const int primary = error.GetSqliteCode() & 0xFF;
    struct statvfs fs;
    const bool full = primary == SQLITE_FULL || error.GetSqliteCode() == SQLITE_IOERR_SHMSIZE
        || (::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) == 0 && fs.f_bavail == 0);
    const bool readOnly = !IsWritableFile(path) || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
    if (full && changesInWal)
        return DbException::WithDescription(kDbErrCannotOpen,
            QStringLiteral("The disk holding %1 is full. The changes saved last are kept in the file %2 beside it, "
                           "and reading them needs a little room on that disk. Free some space on it, then open "
                           "the database again.")
                .arg(DbException::QuotedPath(path), wal),
            error.GetSqliteCode());
    if (full)
        return DbException::WithDescription(kDbErrCannotOpen,
            QStringLiteral("The disk holding %1 is full. The file was last written in a mode that needs a small "
                           "companion file beside it to be read, and there is no room for it. Free some space on "
                           "that disk, then open the database again.")
                .arg(DbException::QuotedPath(path)),
            error.GetSqliteCode());
    if (readOnly && changesInWal)
        return DbException::WithDescription(kDbErrNotUpdatable,
            QStringLiteral("%1 was not closed properly: the changes saved last are kept in the file %2 beside it, "
                           "which can be read only where the program may write beside the database, and this disk "
                           "or folder is read-only. Copy both files to a writable disk and open the database "
                           "there.")
                .arg(DbException::QuotedPath(path), wal),
            error.GetSqliteCode());
    if (readOnly)
        return DbException::WithDescription(kDbErrNotUpdatable,
            QStringLiteral("%1 was last written in a mode that needs a small companion file beside it to be read, "
                           "and this disk or folder is read-only, so the file cannot be made. Nothing is missing "
                           "from the database: copy it to a writable disk and open it there.")
                .arg(DbException::QuotedPath(path)),
            error.GetSqliteCode());
    return OpenFailure(error, path);
}

void DbDatabase::AwaitFirstWrite(bool awaiting)
{
    if (awaiting == m_walPending)
        return;
    m_walPending = awaiting;
    DbWatchWrites(
        m_db, awaiting ? [](void* self) { static_cast<DbDatabase*>(self)->SwitchBeforeWrite(); } : DbWriteWatch(nullptr),
        this);
}

bool DbDatabase::AnyStatementRunning() const
{
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr); stmt; stmt = sqlite3_next_stmt(m_db, stmt)) {
        if (sqlite3_stmt_busy(stmt))
            return true;
    }
    return false;
}

bool DbDatabase::JournalModeIsWal()
{
    sqlite3_stmt* stmt = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        wal = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
    sqlite3_finalize(stmt);
    return wal;
}

void DbDatabase::SwitchBeforeWrite()
{
    if (!m_walPending || m_transactionLevel > 0 || !sqlite3_get_autocommit(m_db) || AnyStatementRunning())
        return;
    EnterWalMode();
}

void DbDatabase::EnterWalMode()
{
    AwaitFirstWrite(false);
    m_modeChanged = true;
    // A failed switch (no room for the WAL) leaves the rollback journal,
    // which is as safe, only slower.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            m_inWal = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
        }
    }
    sqlite3_finalize(stmt);
    ExecRaw("PRAGMA synchronous=NORMAL");
    // A WAL just begun holds nothing; one left by a crash keeps the frames
    // the mark beside it already names.
    if (m_inWal && QFileInfo(CompanionName(m_path, "-wal")).size() == 0)
        m_walFrames = 0;
    WriteCommitMark();
}

void DbDatabase::AcceptChecked()
{
    m_checked = true;
    WriteCommitMark();
}

void DbDatabase::WriteCommitMark()
{
    // Only a session that began from a file known whole may vouch for it,
    // and only once it knows the WAL's frames.
    if (!m_db || m_readOnly || !m_inWal || m_writesDeferred || m_walFrames < 0 || (m_changedElsewhere && !m_checked))
        return;
    CommitState state;
    if (!ReadCommitState(m_path, quint32(m_walFrames), state) || (m_walFrames > 0 && state.walSize < 0)) {
        RemoveCommitMark();
        return;
    }
    state.walSize = 0; // see MarkShowsOwnWritesOnly
    const QByteArray record = state.Record();
    // Written in place, not synced: a mark lost or half written by a crash
    // of the system matches nothing, and the whole checks run.
    const QString name = CompanionName(m_path, kMarkSuffix);
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (::pwrite(fd, record.constData(), size_t(record.size()), 0) != record.size())
        ::ftruncate(fd, 0);
    ::close(fd);
}

void DbDatabase::RemoveCommitMark()
{
    if (!m_path.isEmpty())
        QFile::remove(CompanionName(m_path, kMarkSuffix));
}

void DbDatabase::BeginUnjournalledLoad()
{
    RequireOpen();
    // A load without a journal leaves nothing a mark could vouch for, and a
    // load killed midway must leave no file of it beside the work file.
    RemoveCommitMark();
    AwaitFirstWrite(false);
    m_modeChanged = true;
    m_inWal = false;
    ExecRaw("PRAGMA journal_mode=OFF");
    ExecRaw("PRAGMA synchronous=OFF");
}

bool DbDatabase::EndUnjournalledLoad()
{
    RequireOpen();
    EnterWalMode();
    return QueryValue(QStringLiteral("PRAGMA quick_check(1)")).toString() == QLatin1String("ok");
}

bool DbDatabase::CompleteOpen()
{
    RequireOpen();
    if (!m_writesDeferred)
        return false;
    // Judged before the switch to WAL mode writes the header: a file found
    // damaged is left byte for byte as it was.
    const bool rebuild = TextIndexesNeedRebuild();
    m_writesDeferred = false;
    // A file already in WAL mode (left so by a crash or another tool) is
    // read through its WAL from the open on: nothing to switch. Any other
    // file switches at its first write.
    if (JournalModeIsWal())
        EnterWalMode();
    else
        AwaitFirstWrite(true);
    if (rebuild)
        RebuildTextIndexes();
    return rebuild;
}

bool DbDatabase::TextIndexesNeedRebuild()
{
    // The text indexes were built with another order: by another version of
    // the collation, or by another tool that rebuilt them with a collation of
    // its own under the same name. Only a file written elsewhere can hold
    // such an index, and then it is read whole: another order differs from
    // this one only where a few groups of names meet (case, accents, letters
    // a language sorts after z), which places read here and there miss.
    const quint32 version = quint32(QueryValue(QStringLiteral("PRAGMA user_version")).toLongLong());
    if ((version & kCollationVersionMask) == quint32(kTextCollationVersion)) {
        if (!m_changedElsewhere && !m_ownCrashLeft)
            return false;
        // Written by this program alone since it last found the file whole
        // (a crash-left file its mark vouches for): places spread over each
        // index are enough.
        switch (CheckTextIndexOrder(m_changedElsewhere)) {
        case DbTextOrder::InOrder:
            return false;
        case DbTextOrder::Damaged:
            // Never rebuilt over, nor stamped as checked: the check tool
            // says what it can mend.
            throw DbException::FromSqlite(nullptr, SQLITE_CORRUPT, m_path);
        case DbTextOrder::OutOfOrder:
            break;
        }
    }
    return true;
}

void DbDatabase::RebuildTextIndexes()
{
    RequireOpen();
    // One transaction: a failure (a full disk) leaves every index as it was,
    // with the old collation version, so the next open rebuilds them again.
    BeginTrans();
    try {
        ExecRaw("REINDEX TMRTEXT");
        ExecRaw("REINDEX TMRLETTERS");
        // REINDEX by collation passes over the indexes on expressions: each
        // is rebuilt by its name.
        for (const QVariantList& row : Query(QStringLiteral(
                 "SELECT DISTINCT m.name FROM sqlite_master AS m, pragma_index_xinfo(m.name) AS x "
                 "WHERE m.type = 'index' AND x.key = 1 AND x.cid = -2 AND x.coll IN ('TMRTEXT', 'TMRLETTERS')")))
            ExecRaw(QStringLiteral("REINDEX %1").arg(DbQuoteName(row[0].toString())).toUtf8().constData());
        ExecRaw(QStringLiteral("PRAGMA user_version=%1").arg(kTextCollationVersion).toUtf8().constData());
        CommitTrans();
    } catch (...) {
        Rollback();
        throw;
    }
}

bool DbDatabase::TableCountsAgree(const QString& table)
{
    const QString name = DbQuoteName(table);
    return QueryValue(QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(name)).toLongLong()
        == QueryValue(QStringLiteral("SELECT count(*) FROM %1").arg(name)).toLongLong();
}

bool DbDatabase::TextOrderDoubtful()
{
    RequireOpen();
    if (!m_readOnly)
        return false;
    if (m_orderDoubtful < 0) {
        // A file only read cannot be reindexed: its opener tells the user
        // when its text indexes may be in another order.
        const quint32 version = quint32(QueryValue(QStringLiteral("PRAGMA user_version")).toLongLong());
        m_orderDoubtful = (version & kCollationVersionMask) != quint32(kTextCollationVersion)
                || ((m_changedElsewhere || m_ownCrashLeft) && CheckTextIndexOrder(m_changedElsewhere) != DbTextOrder::InOrder)
            ? 1
            : 0;
    }
    return m_orderDoubtful == 1;
}

bool DbDatabase::TextIndexesInOrder()
{
    return CheckTextIndexOrder(true) == DbTextOrder::InOrder;
}

namespace {

// The key terms of an index definition (CREATE INDEX n ON t (key, ...)
// [WHERE ...]) and its WHERE clause, reading past quoted names and strings;
// a trailing ASC or DESC is left off each key.
struct IndexDefinitionParts
{
    QStringList keys;
    QString where;
    QString firstKey() const { return keys.isEmpty() ? QString() : keys.first(); }
};

IndexDefinitionParts SplitIndexDefinition(const QString& sql)
{
    IndexDefinitionParts parts;
    int depth = 0;
    qsizetype keyStart = -1;
    qsizetype close = -1;
    QList<std::pair<qsizetype, qsizetype>> spans;
    for (qsizetype i = 0; i < sql.size() && close < 0; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar end = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            while (j < sql.size() && sql.at(j) != end)
                ++j;
            i = j;
            continue;
        }
        if (c == QLatin1Char('(')) {
            if (++depth == 1 && keyStart < 0)
                keyStart = i + 1;
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0) {
                close = i;
                spans.append({keyStart, i});
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            spans.append({keyStart, i});
            keyStart = i + 1;
        }
    }
    if (close < 0)
        return parts;
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const auto& [from, to] : spans) {
        QString key = sql.mid(from, to - from).trimmed();
        key.remove(direction);
        parts.keys << key;
    }
    static const QRegularExpression where(QStringLiteral("^\\s*WHERE\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = where.match(sql.mid(close + 1));
    if (match.hasMatch())
        parts.where = match.captured(1).trimmed();
    return parts;
}

struct WalkedKey
{
    QString term;    // what the walk reads
    QString orderBy; // the term as the index orders it
    IndexKeyRule rule;
};

// One index read whole in its own order, up to its last key of a text order.
struct IndexWalk
{
    QString name;
    QString sql;
    QList<WalkedKey> keys;
    sqlite3_int64 rootPage = 0;
    std::vector<IndexKeyRule> rules; // of keys, in their order
};

// A key's value as the engine gives it for the current row, read once: the
// engine's accessors cost more than the comparison of most entries.
void ReadWalkedValue(sqlite3_stmt* stmt, int column, IndexKeyValue& cell)
{
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    cell.type = sqlite3_value_type(value);
    if (cell.type == SQLITE_INTEGER) {
        cell.integer = sqlite3_value_int64(value);
    } else if (cell.type == SQLITE_FLOAT) {
        cell.real = sqlite3_value_double(value);
    } else if (cell.type == SQLITE_TEXT) {
        cell.data = sqlite3_value_text(value);
        cell.length = sqlite3_value_bytes(value);
    } else if (cell.type == SQLITE_BLOB) {
        cell.data = sqlite3_value_blob(value);
        cell.length = sqlite3_value_bytes(value);
    }
}

// Reads the index whole in its own order with the engine's cursor and
// compares every entry with the one before it, key by key.
DbTextOrder WalkIndexInOrder(sqlite3* db, const IndexWalk& walk)
{
    const QByteArray text = walk.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, &tail);
    struct Finalizer
    {
        sqlite3_stmt* s;
        ~Finalizer() { sqlite3_finalize(s); }
    } guard{stmt};
    // The index's own condition comes from the file: a text that makes
    // more than one reading statement of it is no index of ours to walk.
    if (prepared != SQLITE_OK || !stmt || !sqlite3_stmt_readonly(stmt)
        || (tail && *tail && QByteArray(tail).trimmed().size() > 0))
        return DbTextOrder::Damaged;
    const int count = int(walk.keys.size());
    std::vector<IndexKeptValue> before(static_cast<size_t>(count));
    std::vector<IndexKeyValue> cells(static_cast<size_t>(count));
    bool first = true;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int k = 0; k < count; ++k)
            ReadWalkedValue(stmt, k, cells[size_t(k)]);
        if (first) {
            // An engine that sorted the rows read them in no index's order:
            // the walk proves nothing, and the indexes are made again.
            if (sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_SORT, 0) > 0)
                return DbTextOrder::OutOfOrder;
        } else {
            for (int k = 0; k < count; ++k) {
                const int order = CompareIndexKey(before[size_t(k)], cells[size_t(k)], walk.keys[k].rule);
                if (order > 0)
                    return DbTextOrder::OutOfOrder;
                if (order < 0)
                    break;
            }
        }
        for (int k = 0; k < count; ++k)
            before[size_t(k)].Take(cells[size_t(k)]);
        first = false;
    }
    return rc == SQLITE_DONE ? DbTextOrder::InOrder : DbTextOrder::Damaged;
}

// The walks of every index with a key in one of the program's text orders
// (on a column or an expression, at any place of the index). False when the
// schema does not read, or holds a definition that cannot be walked: damage.
bool PlanIndexWalks(DbDatabase& db, QList<IndexWalk>& walks)
{
    try {
        const QList<QVariantList> indexes = db.Query(QStringLiteral(
            "SELECT m.tbl_name, m.name, m.sql, "
            "(SELECT l.partial FROM pragma_index_list(m.tbl_name) AS l WHERE l.name = m.name), m.rootpage "
            "FROM sqlite_master AS m WHERE m.type = 'index' AND EXISTS (SELECT 1 FROM pragma_index_xinfo(m.name) "
            "AS x WHERE x.key = 1 AND x.coll IN ('TMRTEXT', 'TMRLETTERS')) ORDER BY m.name"));
        for (const QVariantList& index : indexes) {
            IndexWalk walk;
            walk.name = index[1].toString();
            const IndexDefinitionParts parts = SplitIndexDefinition(index[2].toString());
            qsizetype lastText = -1;
            for (const QVariantList& column : db.Query(QStringLiteral("SELECT seqno, cid, name, coll, desc FROM "
                                                                      "pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
                     {walk.name})) {
                WalkedKey key;
                const QString collation = column[3].toString();
                key.rule.order = collation == QLatin1String(kTextCollation) ? IndexKeyOrder::Text
                    : collation == QLatin1String(kTextLettersCollation)     ? IndexKeyOrder::Letters
                                                                            : IndexKeyOrder::Other;
                key.rule.descending = column[4].toInt() != 0;
                const qint64 cid = column[1].toLongLong();
                if (cid >= 0) {
                    key.term = DbQuoteName(column[2].toString());
                    key.orderBy = key.term + QStringLiteral(" COLLATE ") + DbQuoteName(collation);
                } else if (cid == -2) {
                    const qsizetype seqno = column[0].toLongLong();
                    if (seqno >= parts.keys.size() || parts.keys.at(seqno).isEmpty())
                        return false;
                    key.term = parts.keys.at(seqno);
                    key.orderBy = key.term;
                } else {
                    break;
                }
                if (key.rule.descending)
                    key.orderBy += QStringLiteral(" DESC");
                if (key.rule.order != IndexKeyOrder::Other)
                    lastText = walk.keys.size();
                walk.keys.append(key);
            }
            // The keys after the last text one keep the order they had.
            walk.keys = walk.keys.mid(0, lastText + 1);
            if (walk.keys.isEmpty())
                continue;
            walk.rootPage = index[4].toLongLong();
            for (const WalkedKey& key : walk.keys)
                walk.rules.push_back(key.rule);
            QString where;
            if (index[3].toLongLong() != 0) {
                if (parts.where.isEmpty())
                    return false;
                where = QStringLiteral(" WHERE (%1)").arg(parts.where);
            }
            QStringList terms;
            QStringList orders;
            for (const WalkedKey& key : walk.keys) {
                terms << key.term;
                orders << key.orderBy;
            }
            walk.sql = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3%4 ORDER BY %5")
                           .arg(terms.join(QStringLiteral(", ")), DbQuoteName(index[0].toString()),
                               DbQuoteName(walk.name), where, orders.join(QStringLiteral(", ")));
            walks.append(walk);
        }
    } catch (const DbException&) {
        return false;
    }
    return true;
}

// Places read in a sampled check: the first entries of each index (all of a
// small one), its last ones, and runs at spread rows of its table.
// Each place costs a large file a few pages read from a cold disk.
constexpr int kHeadEntries = 2048;
constexpr int kTailEntries = 256;
constexpr int kSamplePlaces = 32;
constexpr int kSampleEntries = 64;

// How many connections read indexes at once: one per processor this
// process may run on, and a few at most (each holds its own page cache).
int ParallelWalkers()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int processors = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(processors, 1, 6);
}

// Runs work(connection, i) for i below jobs on connections of their own to
// the file at path, opened for reading, one thread each; a job whose
// connection could not be made is not run.
void RunOnReadingConnections(const QString& path, qsizetype jobs, const std::function<void(sqlite3*, qsizetype)>& work)
{
    std::atomic<qsizetype> next{0};
    const QByteArray file = QFile::encodeName(path);
    auto worker = [&]() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | kOneThreadAtATime, nullptr) != SQLITE_OK
            || RegisterTextCollation(db) != SQLITE_OK) {
            sqlite3_close(db);
            return;
        }
        sqlite3_busy_timeout(db, 0);
        sqlite3_extended_result_codes(db, 1);
        for (qsizetype i = next++; i < jobs; i = next++)
            work(db, i);
        sqlite3_close(db);
    };
    const int count = int(std::min<qsizetype>(ParallelWalkers(), jobs));
    std::vector<std::thread> threads;
    threads.reserve(size_t(count));
    for (int t = 0; t < count; ++t)
        threads.emplace_back(worker);
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace

DbTextOrder DbDatabase::WalkEveryTextIndex()
{
    ReadAheadWholeFile();
    QList<IndexWalk> walks;
    if (!PlanIndexWalks(*this, walks))
        return DbTextOrder::Damaged;
    for (const IndexWalk& walk : walks) {
        const DbTextOrder order = WalkIndexInOrder(m_db, walk);
        if (order != DbTextOrder::InOrder)
            return order;
    }
    return DbTextOrder::InOrder;
}

void DbDatabase::ReadWholeUnderSharedLock()
{
    // Only a file in rollback-journal mode with nothing beside it: other
    // connections of this process then read it with a shared lock of their
    // own beside this one's, and see exactly what this one sees.
    m_wholeOrder.reset();
    m_treeReading.reset();
    for (const char* suffix : {"-wal", "-journal"}) {
        if (QFileInfo::exists(CompanionName(m_path, suffix)))
            return;
    }
    quint32 version = 0;
    try {
        // The first read takes the shared lock, which the exclusive locking
        // mode then holds until the lock is made exclusive.
        version = quint32(QueryValue(QStringLiteral("PRAGMA user_version")).toLongLong());
    } catch (const DbException&) {
        return; // the open's own steps say what is wrong
    }
    sqlite3_file* file = MainFile();
    uchar mode[2] = {0, 0};
    if (!file || file->pMethods->xRead(file, mode, 2, 18) != SQLITE_OK || mode[0] != 1 || mode[1] != 1
        || QFileInfo::exists(CompanionName(m_path, "-wal")) || QFileInfo::exists(CompanionName(m_path, "-journal")))
        return;
    // Indexes of another collation version are rebuilt without a reading.
    if ((version & kCollationVersionMask) != quint32(kTextCollationVersion)) {
        m_treeReading = ReadTrees(true);
        return;
    }
    ReadTreesWithWholeOrder();
}

DbTextOrder DbDatabase::CheckTextIndexOrder(bool whole)
{
    RequireOpen();
    if (whole) {
        // Found at the open, and nothing committed since.
        if (m_wholeOrder)
            return *m_wholeOrder;
        return WalkEveryTextIndex();
    }
    // Indexes whose first key (a column or an expression) is compared with
    // TMRTEXT or TMRLETTERS. The schema is read through its own statement:
    // one that fails on a damaged schema says so.
    QList<QVariantList> indexes;
    try {
        indexes = Query(QStringLiteral(
            "SELECT m.tbl_name, m.name, x.name, x.coll, m.sql, "
            "(SELECT l.partial FROM pragma_index_list(m.tbl_name) AS l WHERE l.name = m.name) "
            "FROM sqlite_master AS m, pragma_index_xinfo(m.name) AS x "
            "WHERE m.type = 'index' AND x.seqno = 0 AND x.coll IN ('TMRTEXT', 'TMRLETTERS') "
            "AND (x.name IS NOT NULL OR x.cid = -2)"));
    } catch (const DbException&) {
        return DbTextOrder::Damaged;
    }
    // Every index is read in its own order and every two neighbours are
    // compared. A byte or case-folding order agrees with TMRTEXT on most
    // neighbours (two capitalised ASCII names) and differs where case,
    // accents or punctuation meet: a whole check finds every such place; a
    // sampled one reads the ends of the index, where such an order puts the
    // names that begin in lower case or with an accent, and runs spread over
    // it. Only the index is read (its entries hold the key), with the bytes
    // compared as SQLite gives them. An error of any statement is damage:
    // never "in order".
    for (const QVariantList& index : indexes) {
        const auto compare = index[3].toString() == QLatin1String(kTextLettersCollation) ? CollateTextLettersUtf8
                                                                                          : CollateTextUtf8;
        const QString table = DbQuoteName(index[0].toString());
        const QString name = DbQuoteName(index[1].toString());
        QString key;
        QString where;
        const IndexDefinitionParts parts = SplitIndexDefinition(index[4].toString());
        if (index[2].isNull()) {
            key = parts.firstKey();
            if (key.isEmpty())
                return DbTextOrder::Damaged;
        } else {
            key = DbQuoteName(index[2].toString());
        }
        if (index[5].toLongLong() != 0) {
            if (parts.where.isEmpty())
                return DbTextOrder::Damaged;
            where = QStringLiteral(" AND (%1)").arg(parts.where);
        }
        // Reads a run of the index: rc is the last step's result.
        auto readRun = [&](const QString& sql, const QVariant& from, bool descending, bool& inOrder) {
            const QByteArray text = sql.toUtf8();
            sqlite3_stmt* stmt = nullptr;
            int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(stmt);
                return -1;
            }
            if (from.isValid()) {
                const QByteArray value = from.toString().toUtf8();
                sqlite3_bind_text(stmt, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            }
            QByteArray previous;
            bool first = true;
            int count = 0;
            while (inOrder && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                const int length = sqlite3_column_bytes(stmt, 0);
                if (!first) {
                    const int order = compare(nullptr, int(previous.size()), previous.constData(), length, value);
                    if (descending ? order < 0 : order > 0)
                        inOrder = false;
                }
                // Kept in one buffer: no allocation per entry once it is large enough.
                previous.resize(length);
                if (length > 0)
                    std::memcpy(previous.data(), value, size_t(length));
                first = false;
                ++count;
            }
            sqlite3_finalize(stmt);
            if (inOrder && rc != SQLITE_DONE)
                return -1;
            return count;
        };
        const QString run = QStringLiteral("SELECT %3 FROM %1 INDEXED BY %2 WHERE %3 IS NOT NULL%4 ORDER BY %3")
                                .arg(table, name, key, where);
        bool inOrder = true;
        const int head = readRun(whole ? run : run + QStringLiteral(" LIMIT %1").arg(kHeadEntries), QVariant(), false,
            inOrder);
        if (head < 0)
            return DbTextOrder::Damaged;
        if (!whole && inOrder && head >= kHeadEntries) {
            if (readRun(run + QStringLiteral(" DESC LIMIT %1").arg(kTailEntries), QVariant(), true, inOrder) < 0)
                return DbTextOrder::Damaged;
            QVariantList bounds;
            try {
                // Each its own subquery: the engine seeks a lone min or max,
                // and reads the whole table for the two together.
                const QList<QVariantList> rows = Query(
                    QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(table));
                bounds = rows.isEmpty() ? QVariantList() : rows.first();
            } catch (const DbException&) {
                return DbTextOrder::Damaged;
            }
            const qint64 low = bounds.size() == 2 ? bounds[0].toLongLong() : 0;
            const qint64 high = bounds.size() == 2 ? bounds[1].toLongLong() : 0;
            // Through the table's own b-tree: an index on the key would be
            // read whole to find the row after a rowid.
            const QString valueAt = QStringLiteral("SELECT %2 FROM %1 NOT INDEXED WHERE rowid >= ? AND %2 IS NOT NULL%3 "
                                                   "ORDER BY rowid LIMIT 1")
                                        .arg(table, key, where);
            const QString seek = QStringLiteral("SELECT %3 FROM %1 INDEXED BY %2 WHERE %3 >= ?%4 ORDER BY %3 LIMIT %5")
                                     .arg(table, name, key, where)
                                     .arg(kSampleEntries);
            for (int place = 1; inOrder && place < kSamplePlaces && high > low; ++place) {
                QVariant value;
                try {
                    value = QueryValue(valueAt, {low + (high - low) * place / kSamplePlaces});
                } catch (const DbException&) {
                    return DbTextOrder::Damaged;
                }
                if (!value.isNull() && readRun(seek, value, false, inOrder) < 0)
                    return DbTextOrder::Damaged;
            }
        }
        if (!inOrder)
            return DbTextOrder::OutOfOrder;
    }
    return DbTextOrder::InOrder;
}

namespace {

// One count of the reading of every tree: a table's rows through its own
// b-tree, or an index's entries.
struct TreeCount
{
    QString table;
    QString index; // empty for the table's own count
    bool partial = false;
    QString sql;
    qint64 value = 0;
    bool read = false;
};

// One count, through a statement of its own: the texts name every table and
// index, which the kept statements need not hold.
bool CountOnce(sqlite3* db, const QString& sql, qint64& value)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, &tail);
    // An index's condition comes from the file: it must make one reading
    // statement.
    if (rc == SQLITE_OK && (!stmt || !sqlite3_stmt_readonly(stmt) || (tail && QByteArray(tail).trimmed().size() > 0)))
        rc = SQLITE_ERROR;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

// The counts of every table and index in the order they are judged; when
// the list of a table's indexes (or of the tables) cannot be read, the
// counts up to there and the name of what could not be listed.
struct TreeCountPlan
{
    std::vector<TreeCount> counts;
    QString unlisted; // read after the counts, and found damaged
};

TreeCountPlan PlanTreeCounts(DbDatabase& db)
{
    TreeCountPlan plan;
    QList<QVariantList> tables;
    try {
        tables = db.Query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0 ORDER BY name"));
    } catch (const DbException&) {
        plan.unlisted = QStringLiteral("sqlite_master");
        return plan;
    }
    for (const QVariantList& row : tables) {
        const QString table = row[0].toString();
        TreeCount own;
        own.table = table;
        own.sql = QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(DbQuoteName(table));
        plan.counts.push_back(own);
        QList<QVariantList> indexes;
        try {
            indexes = db.Query(QStringLiteral("SELECT l.name, l.partial, m.sql FROM pragma_index_list(?) AS l "
                                              "LEFT JOIN sqlite_master AS m ON m.name = l.name ORDER BY l.name"),
                {table});
        } catch (const DbException&) {
            plan.unlisted = table;
            return plan;
        }
        for (const QVariantList& index : indexes) {
            TreeCount count;
            count.table = table;
            count.index = index[0].toString();
            count.partial = index[1].toLongLong() != 0;
            // Always with a condition: the engine answers a bare count(*)
            // from the table's smallest index, whichever index is named, and
            // the named one would then go unread.
            count.sql = QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2")
                            .arg(DbQuoteName(table), DbQuoteName(count.index));
            if (count.partial) {
                const QString where = SplitIndexDefinition(index[2].toString()).where;
                count.sql += QStringLiteral(" WHERE (%1)").arg(where);
            } else {
                count.sql += QStringLiteral(" WHERE 1");
            }
            plan.counts.push_back(count);
        }
    }
    return plan;
}

// What the counts found, judged in their order: the first object that could
// not be read, the first table one of whose whole indexes holds another
// number of entries than it has rows.
DbTreeReading JudgeTreeCounts(const TreeCountPlan& plan)
{
    DbTreeReading reading;
    qint64 rows = 0;
    for (const TreeCount& count : plan.counts) {
        if (!count.read) {
            reading.damaged = count.index.isEmpty() ? count.table : count.index;
            reading.damagedIsIndex = !count.index.isEmpty();
            return reading;
        }
        if (count.index.isEmpty())
            rows = count.value;
        else if (!count.partial && count.value != rows && reading.countsDiffer.isEmpty())
            reading.countsDiffer = count.table;
    }
    reading.damaged = plan.unlisted;
    return reading;
}

// The counts not read yet read on db, and all judged: anything not read
// elsewhere is read here, where a failure is damage; the judgement stops at
// the first.
DbTreeReading FinishTreeCounts(sqlite3* db, TreeCountPlan& plan)
{
    for (TreeCount& count : plan.counts) {
        if (!count.read)
            count.read = CountOnce(db, count.sql, count.value);
        if (!count.read)
            break;
    }
    return JudgeTreeCounts(plan);
}

} // namespace

DbTreeReading DbDatabase::ReadEveryTree()
{
    RequireOpen();
    // Read at the open, and nothing committed since.
    if (m_treeReading)
        return *m_treeReading;
    return ReadTrees(false);
}

DbTreeReading DbDatabase::ReadTrees(bool inParallel)
{
    ReadAheadWholeFile();
    TreeCountPlan plan = PlanTreeCounts(*this);
    if (inParallel && plan.counts.size() > 1) {
        RunOnReadingConnections(m_path, qsizetype(plan.counts.size()), [&plan](sqlite3* db, qsizetype i) {
            TreeCount& count = plan.counts[size_t(i)];
            count.read = CountOnce(db, count.sql, count.value);
        });
    }
    return FinishTreeCounts(m_db, plan);
}

void DbDatabase::ReadTreesWithWholeOrder()
{
    ReadAheadWholeFile();
    TreeCountPlan plan = PlanTreeCounts(*this);
    QList<IndexWalk> walks;
    if (!PlanIndexWalks(*this, walks)) {
        m_treeReading = ReadTrees(true);
        m_wholeOrder = DbTextOrder::Damaged;
        return;
    }
    // A text index read straight from the file, page by page in key order,
    // is counted by the same reading: its own count is not read again.
    const std::optional<DbPageLayout> layout = ReadPageLayout(MainFile());
    sqlite3_file* file = MainFile();
    QHash<QString, size_t> countOfIndex;
    for (size_t i = 0; i < plan.counts.size(); ++i) {
        if (!plan.counts[i].index.isEmpty())
            countOfIndex.insert(plan.counts[i].index, i);
    }
    const size_t noCount = plan.counts.size();
    std::vector<size_t> walkCount(size_t(walks.size()), noCount);
    std::vector<bool> countWalked(plan.counts.size(), false);
    if (layout) {
        for (qsizetype w = 0; w < walks.size(); ++w) {
            const auto it = countOfIndex.constFind(walks.at(w).name);
            if (it != countOfIndex.constEnd() && walks.at(w).rootPage > 0) {
                walkCount[size_t(w)] = it.value();
                countWalked[it.value()] = true;
            }
        }
    }
    // The walks first: they read the most.
    struct ReadingJob
    {
        bool walk;
        size_t item;
    };
    std::vector<ReadingJob> jobs;
    for (qsizetype w = 0; w < walks.size(); ++w)
        jobs.push_back({true, size_t(w)});
    for (size_t c = 0; c < plan.counts.size(); ++c) {
        if (!countWalked[c])
            jobs.push_back({false, c});
    }
    // A walk not read stays Damaged, and is read again below.
    std::vector<DbTextOrder> found(size_t(walks.size()), DbTextOrder::Damaged);
    RunOnReadingConnections(m_path, qsizetype(jobs.size()), [&](sqlite3* db, qsizetype j) {
        const ReadingJob& job = jobs[size_t(j)];
        if (!job.walk) {
            TreeCount& count = plan.counts[job.item];
            count.read = CountOnce(db, count.sql, count.value);
            return;
        }
        const IndexWalk& walk = walks.at(qsizetype(job.item));
        if (walkCount[job.item] != noCount) {
            const IndexPageWalkResult pages = WalkIndexPages(file, *layout, walk.rootPage, walk.rules);
            if (pages.order == IndexPageOrder::InOrder) {
                TreeCount& count = plan.counts[walkCount[job.item]];
                count.value = pages.entries;
                count.read = true;
                found[job.item] = DbTextOrder::InOrder;
                return;
            }
            if (pages.order == IndexPageOrder::OutOfOrder) {
                found[job.item] = DbTextOrder::OutOfOrder;
                return;
            }
            // Pages the reader does not follow: the engine reads the
            // index, and its count is read on its own below.
        }
        found[job.item] = WalkIndexInOrder(db, walk);
    });
    m_treeReading = FinishTreeCounts(m_db, plan);
    // Out of order as read elsewhere is out of order; anything else not in
    // order is read again on this connection, where a failure is damage.
    m_wholeOrder = DbTextOrder::InOrder;
    for (qsizetype w = 0; w < walks.size(); ++w) {
        DbTextOrder order = found[size_t(w)];
        if (order == DbTextOrder::Damaged)
            order = WalkIndexInOrder(m_db, walks.at(w));
        if (order != DbTextOrder::InOrder) {
            m_wholeOrder = order;
            break;
        }
    }
}

void DbDatabase::MendDamagedIndex(const QString& index)
{
    RequireOpen();
    if (m_readOnly)
        throw DbException(kDbErrNotUpdatable);
    const QList<QVariantList> rows = Query(
        QStringLiteral("SELECT tbl_name, sql FROM sqlite_master WHERE type = 'index' AND name = ?"), {index});
    // An index the engine made for a key of the table's own definition has
    // no definition of its own to make it again from.
    if (rows.isEmpty() || rows.first().at(1).isNull())
        throw DbException::FromSqlite(nullptr, SQLITE_CORRUPT, m_path);
    const QString table = rows.first().at(0).toString();
    const QString definition = rows.first().at(1).toString();
    // The engine cannot drop an index whose pages it cannot read (it frees
    // them page by page): its row of the schema goes instead, the schema is
    // read again (RESET), and the pages it left are dropped by the
    // compaction after. One transaction with the index made again.
    BeginTrans();
    try {
        ExecRaw("PRAGMA writable_schema=ON");
        Execute(QStringLiteral("DELETE FROM sqlite_master WHERE type = 'index' AND name = ?"), {index});
        ExecRaw("PRAGMA writable_schema=RESET");
        ForgetSchemaReadings();
        CreateIndexFromDefinition(table, definition);
        CommitTrans();
    } catch (...) {
        Rollback();
        sqlite3_exec(m_db, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
        ForgetSchemaReadings();
        throw;
    }
    // No statement of this connection may stand on a row for the
    // compaction: the caller closes its recordsets first.
    ExecRaw("VACUUM");
}

bool DbDatabase::Close()
{
    if (!m_db)
        return true;
    m_closeError.clear();
    // Nothing the close writes (the stamp) switches the journal mode.
    AwaitFirstWrite(false);
    // Closing recordsets detaches them from the list.
    while (!m_recordsets.isEmpty())
        m_recordsets.first()->Close();
    m_statements.clear();
    ForgetRunStatements();
    if (m_transactionLevel > 0 && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_transactionLevel = 0;
    // Leave the file in rollback-journal mode: it is then one self-contained
    // file that a read-only open (which cannot create a WAL) can read. When
    // the checkpoint this needs fails (a full disk), the committed rows stay
    // in the WAL, which the next open reads; the caller must say so.
    bool complete = true;
    if (!m_readOnly) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=DELETE", -1, &stmt, nullptr);
        QByteArray mode;
        if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (mode != "delete") {
            const int code = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_FULL : rc;
            const DbException error = DbException::FromSqlite(m_db, code, m_path);
            m_closeError = QStringLiteral("%1 could not be closed completely: %2 Its saved changes are kept in "
                                          "the file %3 beside it; open the database again once the problem is "
                                          "solved.")
                               .arg(DbException::QuotedPath(m_path), error.GetDescription(),
                                   DbException::QuotedPath(CompanionName(m_path, "-wal")));
            complete = false;
        }
        sqlite3_finalize(stmt);
        const bool untouched = complete && m_inWal && m_commits == 0 && !m_openHeader.isEmpty();
        // A session of a file opened as this program closed it that neither
        // committed nor switched the journal mode wrote nothing: the stamp
        // the file was opened with still holds.
        const bool unwritten = complete && !m_modeChanged && m_commits == 0 && !m_openHeader.isEmpty();
        if (untouched)
            PutBackOpeningHeader();
        else if (!unwritten && complete && !m_writesDeferred && (!m_changedElsewhere || m_checked))
            WriteCloseStamp();
        // The shared-memory file a reader of the file's WAL left beside it
        // (this connection keeps its own in memory): nobody else can use it
        // while the exclusive lock holds, and a closed file needs none.
        if (complete)
            QFile::remove(CompanionName(m_path, "-shm"));
        // Closed (or left with its WAL by a failed checkpoint, which the
        // whole checks then read): the mark has nothing to vouch for.
        RemoveCommitMark();
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    if (!m_openHeader.isEmpty() && m_headerPutBack) {
        // The journal switches wrote the file's header and nothing else: the
        // file is as it was opened, and says so by its time too.
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(m_openModifiedSeconds);
        times[1].tv_nsec = long(m_openModifiedNanoseconds);
        ::utimensat(AT_FDCWD, QFile::encodeName(QFileInfo(m_path).canonicalFilePath()).constData(), times, 0);
    }
    m_openHeader.clear();
    m_headerPutBack = false;
    m_commits = 0;
    m_inWal = false;
    m_modeChanged = false;
    m_path.clear();
    m_readOnly = false;
    m_writesDeferred = false;
    m_changedElsewhere = true;
    m_checked = false;
    m_orderDoubtful = -1;
    m_wholeOrder.reset();
    m_treeReading.reset();
    return complete;
}

quint32 DbDatabase::ReadChangeCounter()
{
    // Through SQLite's own handle of the file: a descriptor of our own,
    // closed, would drop the locks the connection holds.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return 0;
    uchar bytes[4] = {0, 0, 0, 0};
    if (file->pMethods->xRead(file, bytes, 4, 24) != SQLITE_OK)
        return 0;
    return BigEndian32(bytes);
}

namespace {

// The bytes of the header a switch of the journal mode writes: the read and
// write versions, the change counter, and the counter and engine version
// the header's page count is valid for.
bool OnlyJournalBytesDiffer(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const bool journalByte = i == 18 || i == 19 || (i >= 24 && i < 28) || (i >= 92 && i < 100);
        if (!journalByte && a.at(i) != b.at(i))
            return false;
    }
    return true;
}

} // namespace

sqlite3_file* DbDatabase::MainFile()
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return nullptr;
    return file;
}

void DbDatabase::ReadAheadWholeFile()
{
    if (m_readAhead)
        return;
    m_readAhead = true;
    sqlite3_file* file = MainFile();
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return;
    // The checks that read a whole file jump about it page by page, which a
    // cold disk answers one seek at a time: read in order once first, in
    // large pieces, the file's pages come from the page cache after.
    // Through the engine's own file: a descriptor of ours, closed, would
    // drop the locks the connections of this process hold on the file.
    constexpr int kPiece = 1 << 20;
    std::vector<char> buffer(static_cast<size_t>(kPiece));
    for (sqlite3_int64 offset = 0; offset < size; offset += kPiece) {
        const int length = int(qMin<sqlite3_int64>(kPiece, size - offset));
        if (file->pMethods->xRead(file, buffer.data(), length, offset) != SQLITE_OK)
            return; // the checks themselves say what cannot be read
    }
}

void DbDatabase::KeepOpeningState()
{
    // A file this program closed cleanly, in rollback-journal mode: an open
    // that changes nothing in it leaves it as it found it.
    m_openHeader.clear();
    sqlite3_file* file = MainFile();
    struct stat st;
    if (!file || ::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return;
    QByteArray header(100, '\0');
    if (file->pMethods->xRead(file, header.data(), int(header.size()), 0) != SQLITE_OK)
        return;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return;
    m_openHeader = header;
    m_openSize = size;
    m_openModifiedSeconds = qint64(st.st_mtim.tv_sec);
    m_openModifiedNanoseconds = qint64(st.st_mtim.tv_nsec);
}

void DbDatabase::PutBackOpeningHeader()
{
    // Written through SQLite's own handle, which holds the exclusive lock:
    // only when the file's size and every other byte of its header are as
    // they were, so that the header is all the session wrote.
    sqlite3_file* file = MainFile();
    QByteArray now(int(m_openHeader.size()), '\0');
    sqlite3_int64 size = -1;
    if (!file || file->pMethods->xRead(file, now.data(), int(now.size()), 0) != SQLITE_OK
        || file->pMethods->xFileSize(file, &size) != SQLITE_OK || size != m_openSize
        || !OnlyJournalBytesDiffer(now, m_openHeader))
        return;
    if (now != m_openHeader
        && (file->pMethods->xWrite(file, m_openHeader.constData(), int(m_openHeader.size()), 0) != SQLITE_OK
            || file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) != SQLITE_OK))
        return;
    m_headerPutBack = true;
}

void DbDatabase::WriteCloseStamp()
{
    // Writing the stamp is itself a commit, which moves the counter by one
    // (or, when SQLite has already moved it in this exclusive session, not
    // at all): the stamp names the counter after its own commit, and is read
    // back. A stamp that fails to match, or a failed write (a full disk),
    // costs only the whole-file checks at the next open.
    quint32 counter = ReadChangeCounter();
    for (const quint32 step : {1u, 0u}) {
        if (((counter + step) & kStampMask) == 0)
            return;
        sqlite3_stmt* stmt = nullptr;
        quint32 version = 0;
        if (sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            version = quint32(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        const QByteArray sql =
            QByteArray("PRAGMA user_version=") + QByteArray::number(StampedUserVersion(version, counter + step));
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        const quint32 now = ReadChangeCounter();
        if (now == counter + step)
            return;
        counter = now;
    }
}

void DbDatabase::SetTriggersEnabled(bool enabled)
{
    RequireOpen();
    int now = -1;
    const int rc = sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, enabled ? 1 : 0, &now);
    if (rc != SQLITE_OK || now != (enabled ? 1 : 0))
        throw DbException::FromSqlite(m_db, rc == SQLITE_OK ? SQLITE_MISUSE : rc, m_path);
}

quint32 DbDatabase::GetApplicationId()
{
    return quint32(QueryValue(QStringLiteral("PRAGMA application_id")).toLongLong());
}

void DbDatabase::Attach(DbRecordset* recordset)
{
    Q_ASSERT(recordset != nullptr && recordset->GetDatabase() == this);
    if (!m_recordsets.contains(recordset))
        m_recordsets.append(recordset);
}

void DbDatabase::Detach(DbRecordset* recordset)
{
    m_recordsets.removeAll(recordset);
}

namespace {

// A caller of CachedStatement may, while it steps the statement, reach code
// that asks for the same text (a recursive walk, an SQL function): resetting
// the one kept statement would end the outer caller's walk under it. A
// statement that stands on a row is taken to be in use, and the nested call
// gets another kept statement of the same text, kept under this mark and
// its number.
const QChar kNestedMark(0x02);
// A caller that stops stepping without a reset leaves its statement standing
// on a row; past this many statements of one text the longest-kept one is
// reset and handed out again, so such callers cannot make the table grow.
constexpr int kNestedStatementLimit = 8;

} // namespace

DbStatement& DbDatabase::CachedStatement(const QString& sql)
{
    RequireOpen();
    DbStatement* first = nullptr;
    for (int n = 0; n < kNestedStatementLimit; ++n) {
        const QString key = n == 0 ? sql : kNestedMark + QString::number(n) + kNestedMark + sql;
        auto it = m_statements.find(key);
        if (it == m_statements.end())
            it = m_statements.insert(key, std::make_shared<DbStatement>(m_db, sql, true));
        DbStatement& stmt = *it.value();
        if (!first)
            first = &stmt;
        if (!sqlite3_stmt_busy(stmt.Handle())) {
            stmt.Reset();
            return stmt;
        }
    }
    first->Reset();
    return *first;
}

namespace {

// Texts built with values in them would fill the table; past this many kept
// statements those not in use are dropped. Room for the working set of a
// report, whose recordsets (their reading and navigating statements are
// kept here too) and look-ups use a hundred-odd texts for every person.
constexpr qsizetype kRunStatementLimit = 256;
// Recordsets of one table open at the same time (a set kept open across
// people while another of its table is opened for a look-up) each hold a
// statement of the same text: the connection keeps up to this many of one
// text, so none of them is parsed again when its set is opened again.
constexpr std::size_t kRunStatementsPerText = 8;
// The query shapes kept at most (see KeepQueryShape).
constexpr qsizetype kQueryShapeLimit = 256;

// Resets the leased statement when its call ends, after an error too: it
// then holds no read transaction open (which would keep its table from
// being dropped) and no values, and the next call finds it ready.
struct RunLease
{
    std::shared_ptr<DbStatement> stmt;
    ~RunLease()
    {
        if (stmt)
            stmt->Reset();
    }
};

// Whether the text after the first statement holds nothing to run.
bool onlySpaceAfter(const char* tail, const char* end)
{
    for (; tail < end; ++tail) {
        if (!std::isspace(static_cast<unsigned char>(*tail)))
            return false;
    }
    return true;
}

int runToEnd(sqlite3* db, sqlite3_stmt* raw, const QVariantList& params)
{
    if (sqlite3_bind_parameter_count(raw) > 0) {
        if (params.size() > sqlite3_bind_parameter_count(raw))
            throw DbException(kDbErrGeneric, QStringLiteral("Too many parameters for the statement."));
        for (int i = 0; i < params.size(); ++i) {
            const int brc = DbBindValue(raw, i + 1, params[i]);
            if (brc != SQLITE_OK)
                throw DbException::FromSqlite(db, brc);
        }
    }
    DbBeforeStep(db, raw);
    int src;
    while ((src = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    if (src != SQLITE_DONE)
        throw DbException::FromSqlite(db, src);
    return sqlite3_stmt_readonly(raw) ? 0 : sqlite3_changes(db);
}

} // namespace

// Execute, QueryValue and Query keep the statement of each text they run
// apart from the statements callers hold through CachedStatement, so the
// many small look-ups and writes of a busy save are parsed once. A statement
// is in use while someone besides the table holds it: a call further out
// still stepping the same text (from inside an SQL function), or an open
// recordset that navigates with it. A call then gets another statement of
// the text, kept too up to kRunStatementsPerText.
std::shared_ptr<DbStatement> DbDatabase::LeaseRunStatement(const QString& sql)
{
    auto pool = m_runStatements.find(sql);
    if (pool != m_runStatements.end()) {
        for (const std::shared_ptr<DbStatement>& stmt : pool.value()) {
            if (stmt.use_count() == 1)
                return stmt;
        }
        if (pool.value().size() >= kRunStatementsPerText)
            return std::make_shared<DbStatement>(m_db, sql);
    }
    auto stmt = std::make_shared<DbStatement>(m_db, sql, true);
    if (m_runStatementCount >= kRunStatementLimit) {
        m_runStatementCount = 0;
        for (auto p = m_runStatements.begin(); p != m_runStatements.end();) {
            auto& kept = p.value();
            kept.erase(std::remove_if(kept.begin(), kept.end(),
                           [](const std::shared_ptr<DbStatement>& s) { return s.use_count() == 1; }),
                kept.end());
            m_runStatementCount += qsizetype(kept.size());
            if (kept.empty())
                p = m_runStatements.erase(p);
            else
                ++p;
        }
        pool = m_runStatements.find(sql);
    }
    if (pool == m_runStatements.end())
        pool = m_runStatements.insert(sql, {});
    pool.value().push_back(stmt);
    ++m_runStatementCount;
    return stmt;
}

void DbDatabase::ForgetRunStatements()
{
    m_runStatements.clear();
    m_runStatementCount = 0;
}

int DbDatabase::Execute(const QString& sql, const QVariantList& params)
{
    RequireOpen();
    if (m_runStatements.contains(sql)) {
        RunLease lease{LeaseRunStatement(sql)};
        return runToEnd(m_db, lease.stmt->Handle(), params);
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* end = tail + utf8.size();
    int affected = 0;
    bool first = true;
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        const char* next = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &raw, &next);
        if (rc != SQLITE_OK)
            throw DbException::FromSqlite(m_db, rc);
        tail = next;
        if (!raw)
            continue; // white space or a comment
        if (first && onlySpaceAfter(next, end)) {
            // One statement: kept for the next call of the same text.
            sqlite3_finalize(raw);
            RunLease lease{LeaseRunStatement(sql)};
            return runToEnd(m_db, lease.stmt->Handle(), params);
        }
        first = false;
        struct Finalizer
        {
            sqlite3_stmt* s;
            ~Finalizer() { sqlite3_finalize(s); }
        } guard{raw};
        affected += runToEnd(m_db, raw, params);
    }
    return affected;
}

QVariant DbDatabase::QueryValue(const QString& sql, const QVariantList& params)
{
    RequireOpen();
    RunLease lease{LeaseRunStatement(sql)};
    DbStatement& stmt = *lease.stmt;
    stmt.BindAll(params);
    if (!stmt.Step() || stmt.ColumnCount() == 0)
        return QVariant();
    return stmt.Value(0);
}

std::shared_ptr<DbStatement> DbDatabase::LeaseStatement(const QString& sql)
{
    RequireOpen();
    return LeaseRunStatement(sql);
}

QList<QVariantList> DbDatabase::Query(const QString& sql, const QVariantList& params)
{
    RequireOpen();
    RunLease lease{LeaseRunStatement(sql)};
    DbStatement& stmt = *lease.stmt;
    stmt.BindAll(params);
    QList<QVariantList> rows;
    while (stmt.Step()) {
        QVariantList row;
        row.reserve(stmt.ColumnCount());
        for (int i = 0; i < stmt.ColumnCount(); ++i)
            row.append(stmt.Value(i));
        rows.append(row);
    }
    return rows;
}

qint64 DbDatabase::GetLastInsertRowId() const
{
    RequireOpen();
    return sqlite3_last_insert_rowid(m_db);
}

void DbDatabase::BeginTrans()
{
    RequireOpen();
    // A transaction is begun to write: the file goes into WAL mode first,
    // which it cannot once the transaction is open.
    if (m_transactionLevel == 0 && m_walPending)
        SwitchBeforeWrite();
    if (m_transactionLevel == 0)
        ExecRaw("BEGIN");
    else
        ExecRaw(("SAVEPOINT " + savepointName(m_transactionLevel)).toUtf8().constData());
    ++m_transactionLevel;
}

void DbDatabase::CommitTrans()
{
    RequireOpen();
    if (m_transactionLevel == 0)
        throw DbException(kDbErrGeneric, QStringLiteral("Commit or rollback without a transaction."));
    if (m_transactionLevel == 1)
        ExecRaw("COMMIT");
    else
        ExecRaw(("RELEASE " + savepointName(m_transactionLevel - 1)).toUtf8().constData());
    --m_transactionLevel;
    // The levels count SQLite's own: none open exactly when it is in
    // autocommit.
    Q_ASSERT((m_transactionLevel == 0) == (sqlite3_get_autocommit(m_db) != 0));
}

void DbDatabase::Rollback()
{
    RequireOpen();
    if (m_transactionLevel == 0)
        throw DbException(kDbErrGeneric, QStringLiteral("Commit or rollback without a transaction."));
    if (m_transactionLevel == 1) {
        // A failed commit (disk full, I/O error) may have ended the
        // transaction already.
        if (!sqlite3_get_autocommit(m_db))
            ExecRaw("ROLLBACK");
    } else {
        const QString name = savepointName(m_transactionLevel - 1);
        ExecRaw(("ROLLBACK TO " + name + "; RELEASE " + name).toUtf8().constData());
        // Rolling back to a savepoint calls no hook.
        ForgetSchemaReadings();
    }
    --m_transactionLevel;
    Q_ASSERT((m_transactionLevel == 0) == (sqlite3_get_autocommit(m_db) != 0));
}

// ---- Schema ---------------------------------------------------------------

QStringList DbDatabase::GetTableNames()
{
    QStringList names;
    for (const QVariantList& row : Query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
             "ORDER BY name")))
        names << row[0].toString();
    return names;
}

bool DbDatabase::HasTable(const QString& table)
{
    return QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
               .toInt()
        > 0;
}

QList<DbFieldInfo> DbDatabase::GetFields(const QString& table)
{
    RequireOpen();
    // Every table-type recordset opened reads its table's columns: a report
    // opens one per person and event. Kept like the index lists, while the
    // schema version holds.
    ForgetSchemaReadingsOfOtherVersions();
    const auto cached = m_fieldCache.constFind(table);
    if (cached != m_fieldCache.constEnd())
        return cached.value();
    QList<DbFieldInfo> fields = ReadFields(table);
    m_fieldCache.insert(table, fields);
    return fields;
}

QList<DbFieldInfo> DbDatabase::ReadFields(const QString& table)
{
    if (!HasTable(table))
        throw DbException(kDbErrItemNotFound, table);
    const QList<QVariantList> rows = Query(
        QStringLiteral("SELECT cid, name, type, dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"), {table});
    int pkColumns = 0;
    for (const QVariantList& row : rows)
        pkColumns += row[4].toInt() > 0 ? 1 : 0;
    QList<DbFieldInfo> fields;
    const QByteArray tableUtf8 = table.toUtf8();
    for (const QVariantList& row : rows) {
        DbFieldInfo f;
        f.ordinal = row[0].toInt();
        f.name = row[1].toString();
        const QString decl = row[2].toString();
        f.type = DbFieldTypeFromDecl(decl, &f.size);
        f.defaultValue = row[3].toString();
        if (row[4].toInt() > 0 && pkColumns == 1 && decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            f.rowidKey = true;
            int autoinc = 0;
            sqlite3_table_column_metadata(m_db, "main", tableUtf8.constData(), f.name.toUtf8().constData(), nullptr,
                nullptr, nullptr, nullptr, &autoinc);
            f.autoIncrement = autoinc != 0;
        }
        fields.append(f);
    }
    return fields;
}

qint64 DbDatabase::SchemaVersion()
{
    DbStatement& stmt = CachedStatement(QStringLiteral("PRAGMA schema_version"));
    const qint64 version = stmt.Step() ? stmt.Int64(0) : -1;
    // A statement left on its row would hold the read transaction open.
    stmt.Reset();
    return version;
}

QList<DbIndexInfo> DbDatabase::GetIndexes(const QString& table)
{
    RequireOpen();
    // Every recordset opened reads its table's indexes: a bulk import opens
    // thousands. The lists hold while the schema does; its version number
    // changes with every change to it, by this connection or another.
    ForgetSchemaReadingsOfOtherVersions();
    const auto cached = m_indexCache.constFind(table);
    if (cached != m_indexCache.constEnd())
        return cached.value();
    QList<DbIndexInfo> indexes = ReadIndexes(table);
    m_indexCache.insert(table, indexes);
    return indexes;
}

bool DbDatabase::SchemaFact(const QString& key, const std::function<bool()>& read)
{
    RequireOpen();
    ForgetSchemaReadingsOfOtherVersions();
    const auto cached = m_schemaFacts.constFind(key);
    if (cached != m_schemaFacts.constEnd())
        return cached.value();
    const bool fact = read();
    // The reading may itself have changed the schema version (another
    // connection between the two reads): keep it only if it still holds.
    if (SchemaVersion() == m_indexCacheVersion)
        m_schemaFacts.insert(key, fact);
    return fact;
}

std::shared_ptr<const DbTableShape> DbDatabase::GetTableShape(const QString& table)
{
    RequireOpen();
    ForgetSchemaReadingsOfOtherVersions();
    const auto cached = m_shapeCache.constFind(table);
    if (cached != m_shapeCache.constEnd())
        return cached.value();
    const quint64 readings = m_schemaReadings;
    const QList<DbFieldInfo> fields = GetFields(table); // 3265 when missing
    QStringList origins;
    for (const DbFieldInfo& f : fields)
        origins << f.name;
    std::shared_ptr<const DbTableShape> shape = MakeDbTableShape(table, fields, origins, GetIndexes(table));
    // Another connection may have changed the schema between the two
    // readings: a shape of both versions serves this open only.
    if (readings == m_schemaReadings)
        m_shapeCache.insert(table, shape);
    return shape;
}

quint64 DbDatabase::SchemaReadingsNow()
{
    RequireOpen();
    ForgetSchemaReadingsOfOtherVersions();
    return m_schemaReadings;
}

void DbDatabase::KeepQueryShape(const QString& key, std::shared_ptr<const DbTableShape> shape, quint64 readings)
{
    if (readings != m_schemaReadings)
        return;
    // Texts with values written into them would fill the table.
    if (m_queryShapeCache.size() >= kQueryShapeLimit)
        m_queryShapeCache.clear();
    m_queryShapeCache.insert(key, std::move(shape));
}

void DbDatabase::ForgetSchemaReadings()
{
    ++m_schemaReadings;
    m_indexCache.clear();
    m_fieldCache.clear();
    m_shapeCache.clear();
    m_queryShapeCache.clear();
    m_schemaFacts.clear();
}

void DbDatabase::ForgetSchemaReadingsOfOtherVersions()
{
    const qint64 version = SchemaVersion();
    if (version != m_indexCacheVersion) {
        ForgetSchemaReadings();
        m_indexCacheVersion = version;
    }
}

QList<DbIndexInfo> DbDatabase::ReadIndexes(const QString& table)
{
    if (!HasTable(table))
        throw DbException(kDbErrItemNotFound, table);
    QList<DbIndexInfo> indexes;
    const QString prefix = table + QLatin1Char('.');
    const QList<QVariantList> list = Query(
        QStringLiteral("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?) ORDER BY name"), {table});
    bool havePrimary = false;
    for (const QVariantList& row : list) {
        DbIndexInfo info;
        info.sqliteName = row[0].toString();
        const QString origin = row[2].toString();
        if (info.sqliteName.startsWith(prefix))
            info.name = info.sqliteName.mid(prefix.size());
        else if (origin == QLatin1String("pk"))
            info.name = QStringLiteral("PrimaryKey");
        else
            info.name = info.sqliteName;
        info.unique = row[1].toInt() != 0;
        // A non-unique index may carry the name PrimaryKey ([Excerpts], [List Links]);
        // only a unique one is the primary key, whose fields may not be null.
        info.primary = origin == QLatin1String("pk") || (info.unique && info.name == QLatin1String("PrimaryKey"));
        info.ignoreNulls = row[3].toInt() != 0;
        bool onExpression = false;
        for (const QVariantList& col : Query(
                 QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {info.sqliteName})) {
            onExpression = onExpression || col[0].isNull();
            info.fields << col[0].toString();
        }
        // An index on an expression has no fields to list: SQLite keeps it
        // on its own and no recordset walks it.
        if (onExpression)
            continue;
        havePrimary = havePrimary || info.primary;
        indexes.append(info);
    }
    if (!havePrimary) {
        for (const DbFieldInfo& f : GetFields(table)) {
            if (f.rowidKey) {
                DbIndexInfo info;
                info.name = QStringLiteral("PrimaryKey");
                info.fields << f.name;
                info.primary = true;
                info.unique = true;
                indexes.prepend(info);
                break;
            }
        }
    }
    return indexes;
}

DbIndexInfo DbDatabase::GetIndex(const QString& table, const QString& index)
{
    for (const DbIndexInfo& info : GetIndexes(table)) {
        if (info.name == index)
            return info;
    }
    throw DbException(kDbErrNoSuchIndex, index);
}

QStringList DbDatabase::GetQueryNames()
{
    QStringList names;
    for (const QVariantList& row :
        Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name")))
        names << row[0].toString();
    return names;
}

QString DbDatabase::GetQuerySql(const QString& query)
{
    const QVariant sql =
        QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"), {query});
    if (sql.isNull())
        throw DbException(kDbErrItemNotFound, query);
    // Stored as "CREATE VIEW [name] AS select"; callers want the select.
    const QString text = sql.toString();
    const int as = text.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
    return as < 0 ? text : text.mid(as + 4).trimmed();
}

void DbDatabase::CreateTable(const QString& table, const QList<DbFieldInfo>& fields)
{
    QStringList columns;
    for (const DbFieldInfo& f : fields)
        columns << DbFieldSql(f);
    Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(DbQuoteName(table), columns.join(QStringLiteral(", "))));
}

void DbDatabase::DeleteTable(const QString& table)
{
    if (!HasTable(table))
        throw DbException(kDbErrItemNotFound, table);
    Execute(QStringLiteral("DROP TABLE %1").arg(DbQuoteName(table)));
}

void DbDatabase::RenameTable(const QString& table, const QString& newName)
{
    const QList<DbIndexInfo> indexes = GetIndexes(table);
    BeginTrans();
    try {
        Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(DbQuoteName(table), DbQuoteName(newName)));
        // Index names carry the table's name: rebuild them under the new one.
        for (const DbIndexInfo& index : indexes) {
            if (index.sqliteName.isEmpty() || !index.sqliteName.startsWith(table + QLatin1Char('.')))
                continue;
            Execute(QStringLiteral("DROP INDEX %1").arg(DbQuoteName(index.sqliteName)));
            CreateIndex(newName, index);
        }
        CommitTrans();
    } catch (...) {
        Rollback();
        throw;
    }
}

void DbDatabase::CreateField(const QString& table, const DbFieldInfo& field)
{
    Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(DbQuoteName(table), DbFieldSql(field)));
}

void DbDatabase::DeleteField(const QString& table, const QString& field)
{
    Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(DbQuoteName(table), DbQuoteName(field)));
}

void DbDatabase::RenameField(const QString& table, const QString& field, const QString& newName)
{
    Execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                .arg(DbQuoteName(table), DbQuoteName(field), DbQuoteName(newName)));
}

void DbDatabase::CreateIndex(const QString& table, const DbIndexInfo& index)
{
    QStringList fields;
    for (const QString& f : index.fields)
        fields << DbQuoteName(f);
    if (fields.isEmpty())
        throw DbException(kDbErrItemNotFound, index.name);
    QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                          DbQuoteName(DbIndexSqliteName(table, index.name)), DbQuoteName(table),
                          fields.join(QStringLiteral(", ")));
    if (index.ignoreNulls)
        sql += QStringLiteral(" WHERE %1 IS NOT NULL").arg(fields.first());
    Execute(sql);
}

void DbDatabase::DeleteIndex(const QString& table, const QString& index)
{
    const DbIndexInfo info = GetIndex(table, index);
    if (info.sqliteName.isEmpty() || info.sqliteName.startsWith(QLatin1String("sqlite_")))
        throw DbException(kDbErrGeneric, QStringLiteral("The primary key of '%1' cannot be deleted.").arg(table));
    Execute(QStringLiteral("DROP INDEX %1").arg(DbQuoteName(info.sqliteName)));
}

void DbDatabase::CreateIndexFromDefinition(const QString& table, const QString& sql)
{
    RequireOpen();
    const QString text = sql.trimmed();
    static const QRegularExpression head(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s"),
        QRegularExpression::CaseInsensitiveOption);
    const QByteArray utf8 = text.toUtf8();
    const char* end = utf8.constData() + utf8.size();
    sqlite3_stmt* raw = nullptr;
    const char* next = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &raw, &next);
    struct Finalizer
    {
        sqlite3_stmt* s;
        ~Finalizer() { sqlite3_finalize(s); }
    } guard{raw};
    if (rc != SQLITE_OK)
        throw DbException::FromSqlite(m_db, rc);
    if (!raw || !head.match(text).hasMatch() || !onlySpaceAfter(next, end))
        throw DbException(kDbErrGeneric, QStringLiteral("Not an index definition: %1").arg(text));
    const qint64 indexesBefore =
        QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"), {table})
            .toLongLong();
    runToEnd(m_db, raw, {});
    // The statement named its own table: one on another table is undone by
    // the caller's transaction.
    if (QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"), {table})
            .toLongLong()
        != indexesBefore + 1)
        throw DbException(kDbErrGeneric, QStringLiteral("The index definition is not one of %1: %2").arg(table, text));
}

void DbDatabase::CreateQuery(const QString& query, const QString& selectSql)
{
    Execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(DbQuoteName(query), selectSql));
}

void DbDatabase::DeleteQuery(const QString& query)
{
    GetQuerySql(query); // 3265 when missing
    Execute(QStringLiteral("DROP VIEW %1").arg(DbQuoteName(query)));
}

void DbDatabase::SetQuerySql(const QString& query, const QString& selectSql)
{
    BeginTrans();
    try {
        Execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(DbQuoteName(query)));
        CreateQuery(query, selectSql);
        CommitTrans();
    } catch (...) {
        Rollback();
        throw;
    }
}

// ---- Compaction -----------------------------------------------------------

void DbDatabase::Compact(const QString& copyPath)
{
    RequireOpen();
    if (m_readOnly)
        throw DbException(kDbErrNotUpdatable);
    if (m_transactionLevel > 0)
        throw DbException(kDbErrFileInUse, m_path);
    const QString path = m_path;
    const QFileInfo info(path);
    const QString copy = copyPath.isEmpty()
        ? info.dir().filePath(QStringLiteral(".%1.compact-%2")
                                  .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)))
        : copyPath;
    if (QFileInfo::exists(copy))
        throw DbException(kDbErrAlreadyExists, copy);
    try {
        Execute(QStringLiteral("VACUUM INTO ?"), {copy});
        // Check the copy before it may replace anything.
        sqlite3* check = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &check, SQLITE_OPEN_READWRITE, nullptr);
        QString verdict;
        if (rc == SQLITE_OK) {
            RegisterTextCollation(check);
            sqlite3_busy_timeout(check, 0);
            // The copy takes each index as it was, so an index that misses
            // rows of its table (what the record-count test finds) would
            // miss them in the copy too: every index is built again from
            // the rows.
            rc = sqlite3_exec(check, "PRAGMA journal_mode=DELETE; REINDEX", nullptr, nullptr, nullptr);
            sqlite3_stmt* stmt = nullptr;
            if (rc == SQLITE_OK)
                rc = sqlite3_prepare_v2(check, "PRAGMA quick_check", -1, &stmt, nullptr);
            if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            sqlite3_finalize(stmt);
        }
        sqlite3_close(check);
        if (verdict != QLatin1String("ok"))
            throw DbException(kDbErrGeneric, QStringLiteral("The compacted copy of '%1' failed its check.").arg(path));
    } catch (...) {
        RemoveWithJournals(copy);
        throw;
    }
    const int options = 0;
    Close();
    if (QFileInfo::exists(CompanionName(path, "-wal"))) {
        // A journal left beside the file belongs to the original; it must
        // never be replayed onto the copy.
        QFile::remove(copy);
        Open(path, options);
        throw DbException(kDbErrFileInUse, path);
    }
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(copy);
        Open(path, options);
        throw DbException(kDbErrGeneric, QStringLiteral("The compacted copy could not replace '%1'.").arg(path));
    }
    Open(path, options);
}

void DbDatabase::CompactDatabase(const QString& path, const QString& copyPath)
{
    DbDatabase db;
    db.Open(path);
    db.Compact(copyPath);
    db.Close();
}
