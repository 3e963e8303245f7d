// File-system failures injected under SQLite, the way SQLite's own tests do
// it: a VFS of ours wrapped around the default one, through which the files of
// one folder see a disk that fills, a write or sync that fails, a write cut
// short, or a medium mounted read-only. Unlike a small tmpfs it needs no
// mount rights, so the tests that use it run everywhere.
//
// Guarantees:
//   * While a FileFaults lives it is SQLite's default VFS: every connection
//     opened without a VFS name goes through it. Files outside its folder
//     (and SQLite's nameless temporary files) are passed to the wrapped VFS
//     untouched and not counted. Once it is gone the wrapped VFS is the
//     default again; connections still open keep working, with no faults.
//   * Only one FileFaults lives at a time.
//   * Writes and syncs of the folder's files are counted from the last Arm;
//     the one whose number is armed fails (with persist, it and every later
//     one), every other goes through to the disk unchanged.
//   * A write that fails as disk full (SQLITE_FULL) writes nothing; a short
//     write writes the first half of its bytes and then reports the disk
//     full, as the unix VFS does when write() comes back short; an I/O error
//     is SQLITE_IOERR_WRITE (SQLITE_IOERR_FSYNC for a sync) and writes
//     nothing.
//   * With a disk size set, the folder's files may grow by that many bytes
//     in all (less what Take holds): a write that would grow them further
//     writes what fits and fails as disk full. Truncating and deleting give
//     the room back.
//   * On a read-only medium a file opened for writing is opened for reading
//     only (as the unix VFS does when the kernel refuses), a file that does
//     not exist cannot be created, nothing is deleted, and SQLite's access
//     check says the folder's files cannot be written.
//   * Unreadable files cannot be opened at all (SQLITE_CANTOPEN, as for a
//     file whose permissions refuse the user), whoever runs the test: file
//     permissions do not stop root.
#pragma once

#include <QString>

class FileFaults
{
public:
    enum Fault { kDiskFull, kIoError, kShortWrite };

    explicit FileFaults(const QString& folder);
    ~FileFaults();
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    // Restarts the counts; the write (or sync) numbered failAt, from 1, fails
    // with fault; 0 arms nothing.
    void ArmWrite(int failAt, Fault fault, bool persist = false);
    void ArmSync(int failAt, bool persist = false);
    // Ends every armed fault (the disk size and the medium stay as set).
    void Disarm();
    // Whether an armed fault has struck since the last Arm.
    bool Fired() const;
    int Writes() const;
    int Syncs() const;

    // The room the folder's files may still grow by; -1 for no limit.
    void SetFreeSpace(qint64 bytes);
    qint64 FreeSpace() const;
    // Holds bytes of the free room (all of it for -1, which leaves a disk
    // without limit full too) under a name, as a filler file would, until
    // Release gives it back. False when there is not that much room.
    bool Take(const QString& name, qint64 bytes = -1);
    void Release(const QString& name);

    void SetReadOnly(bool readOnly);
    void SetUnreadable(bool unreadable);
};
