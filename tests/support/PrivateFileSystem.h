// Runs a piece of a test in a child process that has a small file system of
// its own: a tmpfs of a chosen size mounted in a private mount namespace, so
// that "disk full" and "read-only medium" are real and vanish with the child.
#pragma once

#include <QString>

#include <functional>

struct PrivateFileSystemResult
{
    bool available = false; // false: no private mount could be made here
    QString failure;        // what the body reported; empty when it passed
};

// body gets the mount point (empty, writable, sizeBytes large) and returns an
// empty text when every check held, else what went wrong. remountReadOnly,
// called by the body, makes the mount read-only.
PrivateFileSystemResult RunWithPrivateFileSystem(qint64 sizeBytes, const std::function<QString(const QString& mountPoint)>& body);
bool RemountReadOnly(const QString& mountPoint);
// Writes a filler file until the file system is full; false when nothing
// could be written.
bool FillFileSystem(const QString& fillerPath);
// Lowercase hex SHA-256 of a file's bytes (empty when it cannot be read).
QString FileSha256(const QString& path);
