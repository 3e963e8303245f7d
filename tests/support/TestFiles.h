#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for tests that build fixtures on disk.

// Writes the bytes to path, making its folder first; a failed open or short
// write fails the calling test.
void WriteFile(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& path);
