#pragma once

#include <QString>

// The program's prefix for temporary files of unpacked resources.
inline constexpr const char* kTempFilePrefix = "TMRTMP";

// Creates a new, empty file with a unique name starting with prefix in the
// system's temporary folder and returns its full path; the file is the
// caller's to delete (see ScopedTempFile). Empty when no file could be made.
QString CreateTempFileName(const QString& prefix = QString::fromLatin1(kTempFilePrefix));
