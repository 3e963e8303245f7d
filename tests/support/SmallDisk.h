// A small disk for a test body that must see a disk fill or a medium turn
// read-only: either a real tmpfs (RunOnTmpfs, only where a private mount can
// be made) or a folder whose database files go through FileFaults
// (RunOnSimulatedDisk, everywhere). A body written against SmallDisk runs on
// both, so the real file system keeps the simulation honest where it can be
// had, and CI never skips the check.
#pragma once

#include "support/PrivateFileSystem.h"

#include <QString>

#include <functional>

class SmallDisk
{
public:
    virtual ~SmallDisk() = default;
    // The disk's folder: empty and writable at the start.
    virtual QString Folder() const = 0;
    // Takes bytes of the free room (all of it for -1) under a name, as a
    // filler file does, until Release gives it back.
    virtual bool Take(const QString& name, qint64 bytes = -1) = 0;
    virtual void Release(const QString& name) = 0;
    // From now on the medium cannot be written.
    virtual bool MakeReadOnly() = 0;
};

using SmallDiskBody = std::function<QString(SmallDisk& disk)>;

// In a child process, on a tmpfs of sizeBytes; available is false when no
// private mount can be made here.
PrivateFileSystemResult RunOnTmpfs(qint64 sizeBytes, const SmallDiskBody& body);
// In this process, on a scratch folder whose SQLite files may grow by
// sizeBytes in all. Gives what the body reported.
QString RunOnSimulatedDisk(qint64 sizeBytes, const SmallDiskBody& body);
