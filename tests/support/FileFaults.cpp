/*
 * Puts a layer between SQLite and its default VFS that makes file operations in one folder fail on
 * demand: at a chosen write or sync, when a set amount of room runs out, or because the folder is
 * read-only or unreadable. A live FileFaults makes this layer the default VFS, so connections
 * opened in that time pass through it. Open decides whether a file is watched and gives it method
 * pointers that forward to the real file. Opening, writing, truncating, syncing, deleting and
 * access checks first consult one shared state, which the FileFaults methods set under its mutex.
 */
#include "support/FileFaults.h"

#include <QFile>
#include <QHash>

#include <sqlite3.h>

#include <cstring>
#include <mutex>

#include <sys/stat.h>

namespace {

// What the live FileFaults asks for. SQLite may call in from any thread.
struct FaultState
{
    // Guards all the fields below. It isn't recursive, so code that holds it must not call a
    // FileFaults method that locks it again.
    std::mutex mutex;
    bool live = false;
    QByteArray folder; // with a trailing slash
    int writes = 0;
    int syncs = 0;
    // Counted from 1, with 0 for no fault; syncFailAt works the same way.
    int writeFailAt = 0;
    bool writePersists = false;
    FileFaults::Fault writeFault = FileFaults::kDiskFull;
    int syncFailAt = 0;
    bool syncPersists = false;
    bool fired = false;
    // Bytes that files in the folder may still grow by; -1 is no limit.
    qint64 freeSpace = -1;
    QHash<QString, qint64> taken; // -1: the whole of a disk without limit
    bool readOnly = false;
    bool unreadable = false;
};

FaultState& State()
{
    static FaultState state;
    return state;
}

// Null until RegisterOnce has run, which also uses it as the sign that the work is done.
sqlite3_vfs* g_wrapped = nullptr;
sqlite3_vfs g_vfs;

// Our part of an open file; the wrapped VFS's file follows it in the same
// allocation (szOsFile covers both).
struct WrappedFile
{
    // Must stay the first member: SQLite knows the file by a pointer to this base, and Real and
    // Watched cast that pointer back to the whole structure.
    sqlite3_file base;
    sqlite3_file* real;
    // Settled once in Open, so a file keeps its answer for as long as it is open.
    bool watched;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<WrappedFile*>(file)->real;
}

bool Watched(sqlite3_file* file)
{
    return reinterpret_cast<WrappedFile*>(file)->watched;
}

// Only under the lock.
bool IsWatchedPath(const char* path)
{
    const FaultState& state = State();
    // The slash at the end of the folder keeps neighbours out: "/tmp/a/" matches "/tmp/a/x.db" but
    // not "/tmp/ab/x.db". SQLite passes a null name for its temporary files, and those are not
    // watched.
    return state.live && path != nullptr && std::strncmp(path, state.folder.constData(), size_t(state.folder.size())) == 0;
}

// Only under the lock; one fault armed at a time.
void RestartCounts(FaultState& state)
{
    // Both fault positions are cleared, so arming a sync fault drops an armed write fault and the
    // other way round. The caller sets its own position after this.
    state.writes = 0;
    state.syncs = 0;
    state.fired = false;
    state.writeFailAt = 0;
    state.syncFailAt = 0;
}

bool Strikes(int count, int failAt, bool persists)
{
    // With failAt 3, the third call fails; if the fault persists, the fourth and later ones fail
    // too. The count must already include the current call.
    return failAt > 0 && (count == failAt || (persists && count > failAt));
}

int Close(sqlite3_file* file)
{
    sqlite3_file* real = Real(file);
    return real->pMethods->xClose(real);
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = Real(file);
    if (!Watched(file))
        return real->pMethods->xWrite(real, buffer, amount, offset);
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    // Counted before any check, so a write that fails for whatever reason still has its number.
    ++state.writes;
    if (Strikes(state.writes, state.writeFailAt, state.writePersists)) {
        state.fired = true;
        switch (state.writeFault) {
        case FileFaults::kDiskFull:
            return SQLITE_FULL;
        case FileFaults::kIoError:
            return SQLITE_IOERR_WRITE;
        case FileFaults::kShortWrite:
            // The first half really reaches the file, 2048 bytes of 4096 for example, before the
            // disk is reported full, so the file is left with a torn page.
            real->pMethods->xWrite(real, buffer, amount / 2, offset);
            return SQLITE_FULL;
        }
    }
    // A file opened for writing before the folder became read-only still gets here, so opening
    // isn't the only place that has to refuse.
    if (state.readOnly)
        return SQLITE_IOERR_WRITE;
    if (state.freeSpace >= 0) {
        sqlite3_int64 size = 0;
        if (real->pMethods->xFileSize(real, &size) != SQLITE_OK)
            return SQLITE_IOERR_WRITE;
        // Just the bytes past the present end use up room. In a file of 8192 bytes, 4096 bytes
        // written at 4096 cost nothing, and at 8192 they cost 4096.
        const qint64 growth = qMax<qint64>(0, offset + amount - size);
        if (growth > state.freeSpace) {
            // What fits below the end of the room is written, as by a disk
            // that fills part way through a write.
            const qint64 fits = amount - (growth - state.freeSpace);
            // With 8192 bytes in the file, 1000 free and 4096 to write at the end, growth is 4096
            // and fits is 4096 - 3096 = 1000; those are written and no room is left. fits is zero
            // or less when the write starts at or past the last free byte, and then nothing is
            // written.
            if (fits > 0 && real->pMethods->xWrite(real, buffer, int(fits), offset) == SQLITE_OK)
                state.freeSpace -= qMax<qint64>(0, offset + fits - size);
            return SQLITE_FULL;
        }
        state.freeSpace -= growth;
    }
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    sqlite3_file* real = Real(file);
    if (!Watched(file))
        return real->pMethods->xTruncate(real, size);
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.readOnly)
        return SQLITE_IOERR_TRUNCATE;
    sqlite3_int64 before = 0;
    if (state.freeSpace >= 0 && real->pMethods->xFileSize(real, &before) == SQLITE_OK) {
        // The size asked for may be larger than the file, and then the growth needs room as a
        // write would. When the file shrinks the difference is negative, so the subtraction below
        // gives room back: 8192 cut to 4096 frees 4096.
        if (size - before > state.freeSpace)
            return SQLITE_FULL;
        state.freeSpace -= size - before;
    }
    return real->pMethods->xTruncate(real, size);
}

int Sync(sqlite3_file* file, int flags)
{
    sqlite3_file* real = Real(file);
    if (Watched(file)) {
        FaultState& state = State();
        std::lock_guard lock(state.mutex);
        ++state.syncs;
        if (Strikes(state.syncs, state.syncFailAt, state.syncPersists)) {
            state.fired = true;
            // The real sync isn't called for a failed one.
            return SQLITE_IOERR_FSYNC;
        }
    }
    // The lock is already released here, unlike in Write, which holds it through the real write.
    return real->pMethods->xSync(real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

int Lock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xLock(Real(file), level);
}

int Unlock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xUnlock(Real(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* result)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), result);
}

int FileControl(sqlite3_file* file, int op, void* arg)
{
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

int SectorSize(sqlite3_file* file)
{
    return Real(file)->pMethods->xSectorSize(Real(file));
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    // Shared memory goes straight to the wrapped file, so what SQLite does there is neither
    // counted nor charged as room.
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, memory);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}

void ShmBarrier(sqlite3_file* file)
{
    Real(file)->pMethods->xShmBarrier(Real(file));
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
{
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, pointer);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer)
{
    return Real(file)->pMethods->xUnfetch(Real(file), offset, pointer);
}

// Version 3 of the methods: the unix VFS's own files are of version 3 too,
// so every call has somewhere to go.
const sqlite3_io_methods kMethods = {3, &Close, &Read, &Write, &Truncate, &Sync, &FileSize, &Lock, &Unlock,
    &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap, &ShmLock, &ShmBarrier, &ShmUnmap,
    &Fetch, &Unfetch};

bool FileExists(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* wrapped = reinterpret_cast<WrappedFile*>(file);
    // Cleared first, as the early returns below must leave SQLite no methods to call on a file
    // that was never opened.
    wrapped->base.pMethods = nullptr;
    // The real file begins right behind our structure, in the space that szOsFile adds for it.
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    {
        FaultState& state = State();
        std::lock_guard lock(state.mutex);
        wrapped->watched = IsWatchedPath(name);
        if (wrapped->watched && state.unreadable)
            return SQLITE_CANTOPEN;
        // As on a read-only disk, an existing file opens for reading only and a missing one can't
        // be created. The changed flags go to the wrapped open, so outFlags can tell SQLite that
        // it didn't get write access.
        if (wrapped->watched && state.readOnly && (flags & SQLITE_OPEN_READWRITE)) {
            if (!FileExists(name))
                return SQLITE_CANTOPEN;
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
    }
    const int rc = g_wrapped->xOpen(g_wrapped, name, wrapped->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even after a failed open.
    if (wrapped->real->pMethods != nullptr)
        wrapped->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    {
        FaultState& state = State();
        std::lock_guard lock(state.mutex);
        if (IsWatchedPath(name)) {
            if (state.readOnly)
                return SQLITE_IOERR_DELETE;
            struct stat st;
            // The size has to be read before the file goes. Without a limit nothing is added,
            // since adding to -1 would turn it into a limit.
            if (state.freeSpace >= 0 && ::stat(name, &st) == 0)
                state.freeSpace += st.st_size;
        }
    }
    return g_wrapped->xDelete(g_wrapped, name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* result)
{
    const int rc = g_wrapped->xAccess(g_wrapped, name, flags, result);
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    // Just the question whether the file can be written is answered differently; whether it exists
    // is left to the wrapped VFS.
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && state.readOnly && IsWatchedPath(name))
        *result = 0;
    return rc;
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_wrapped->xFullPathname(g_wrapped, name, size, out);
}

void* DlOpen(sqlite3_vfs*, const char* name)
{
    return g_wrapped->xDlOpen(g_wrapped, name);
}

void DlError(sqlite3_vfs*, int size, char* out)
{
    g_wrapped->xDlError(g_wrapped, size, out);
}

void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_wrapped->xDlSym(g_wrapped, handle, symbol);
}

void DlClose(sqlite3_vfs*, void* handle)
{
    g_wrapped->xDlClose(g_wrapped, handle);
}

int Randomness(sqlite3_vfs*, int size, char* out)
{
    return g_wrapped->xRandomness(g_wrapped, size, out);
}

int Sleep(sqlite3_vfs*, int microseconds)
{
    return g_wrapped->xSleep(g_wrapped, microseconds);
}

int CurrentTime(sqlite3_vfs*, double* now)
{
    return g_wrapped->xCurrentTime(g_wrapped, now);
}

int GetLastError(sqlite3_vfs*, int size, char* out)
{
    // A VFS may leave this entry null, and 0 is returned then.
    return g_wrapped->xGetLastError ? g_wrapped->xGetLastError(g_wrapped, size, out) : 0;
}

int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return g_wrapped->xCurrentTimeInt64(g_wrapped, now);
}

// Registered once, not as the default; a FileFaults makes it the default
// while it lives. The structure stays for the life of the process, so
// connections opened through it outlive any FileFaults.
void RegisterOnce()
{
    if (g_wrapped != nullptr)
        return;
    // Asks for the default VFS, so it must happen before ours becomes the default, or the layer
    // would wrap itself and call itself without end.
    g_wrapped = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs{};
    // Version 2 is what makes SQLite use xCurrentTimeInt64; the system call entries of version 3
    // are left null and must not be announced.
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes for a file, enough for our part and the real one behind it.
    g_vfs.szOsFile = int(sizeof(WrappedFile)) + g_wrapped->szOsFile;
    g_vfs.mxPathname = g_wrapped->mxPathname;
    g_vfs.zName = "tamrix-file-faults";
    g_vfs.xOpen = &Open;
    g_vfs.xDelete = &Delete;
    g_vfs.xAccess = &Access;
    g_vfs.xFullPathname = &FullPathname;
    g_vfs.xDlOpen = &DlOpen;
    g_vfs.xDlError = &DlError;
    g_vfs.xDlSym = &DlSym;
    g_vfs.xDlClose = &DlClose;
    g_vfs.xRandomness = &Randomness;
    g_vfs.xSleep = &Sleep;
    g_vfs.xCurrentTime = &CurrentTime;
    g_vfs.xGetLastError = &GetLastError;
    g_vfs.xCurrentTimeInt64 = &CurrentTimeInt64;
    sqlite3_vfs_register(&g_vfs, 0);
}

} // namespace

FileFaults::FileFaults(const QString& folder)
{
    sqlite3_initialize();
    RegisterOnce();
    FaultState& state = State();
    {
        // This block ends before the setters below are called, because they take the same mutex.
        std::lock_guard lock(state.mutex);
        Q_ASSERT(!state.live);
        state.live = true;
        // Paths are compared byte by byte, so the folder must be spelled the way the full names
        // SQLite passes begin.
        state.folder = QFile::encodeName(folder);
        if (!state.folder.endsWith('/'))
            state.folder += '/';
    }
    Disarm();
    SetFreeSpace(-1);
    SetReadOnly(false);
    SetUnreadable(false);
    // Comes last, so that the state is complete before a new connection can reach it through the
    // default.
    sqlite3_vfs_register(&g_vfs, 1);
}

FileFaults::~FileFaults()
{
    // New connections go to the wrapped VFS again from here on. Ours stays registered, as
    // connections opened through it may still be in use.
    sqlite3_vfs_register(g_wrapped, 1);
    Disarm();
    SetFreeSpace(-1);
    SetReadOnly(false);
    SetUnreadable(false);
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    state.taken.clear();
    state.live = false;
}

void FileFaults::ArmWrite(int failAt, Fault fault, bool persist)
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    // Must come before the assignments, as it sets the fault positions to 0. After ArmWrite(2,
    // kDiskFull, false) the next write in the folder passes and the one after it gets SQLITE_FULL.
    RestartCounts(state);
    state.writeFailAt = failAt;
    state.writeFault = fault;
    state.writePersists = persist;
}

void FileFaults::ArmSync(int failAt, bool persist)
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    RestartCounts(state);
    state.syncFailAt = failAt;
    state.syncPersists = persist;
}

void FileFaults::Disarm()
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    // The counts and the fired mark are left alone, so they can still be read after disarming.
    state.writeFailAt = 0;
    state.syncFailAt = 0;
}

bool FileFaults::Fired() const
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    return state.fired;
}

int FileFaults::Writes() const
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    return state.writes;
}

int FileFaults::Syncs() const
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    return state.syncs;
}

void FileFaults::SetFreeSpace(qint64 bytes)
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    state.freeSpace = bytes;
}

qint64 FileFaults::FreeSpace() const
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    return state.freeSpace;
}

bool FileFaults::Take(const QString& name, qint64 bytes)
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    if (bytes < 0) {
        // A negative amount takes all there is. With 5000 free, 5000 is noted under the name;
        // without a limit the -1 itself is noted, which tells Release to lift the limit again.
        state.taken[name] += state.freeSpace;
        state.freeSpace = 0;
        return true;
    }
    // Without a limit any amount can be taken, and freeSpace stays at -1.
    if (state.freeSpace >= 0 && bytes > state.freeSpace)
        return false;
    if (state.freeSpace >= 0)
        state.freeSpace -= bytes;
    state.taken[name] += bytes;
    return true;
}

void FileFaults::Release(const QString& name)
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    // Removes the entry, so a second release of the name, or one of an unknown name, gets 0 and
    // changes nothing.
    const qint64 taken = state.taken.take(name);
    if (taken < 0)
        state.freeSpace = -1;
    else if (state.freeSpace >= 0)
        state.freeSpace += taken;
}

void FileFaults::SetReadOnly(bool readOnly)
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    // Write and Truncate look at this on each call, so it also affects watched files that are
    // already open.
    state.readOnly = readOnly;
}

void FileFaults::SetUnreadable(bool unreadable)
{
    FaultState& state = State();
    std::lock_guard lock(state.mutex);
    // Looked at when a file is opened, so files already open can still be read.
    state.unreadable = unreadable;
}
