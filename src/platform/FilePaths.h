#pragma once

#include <QString>

// Path helpers. Paths stored in data may come from Windows (backslashes,
// drive letters), so the splitting helpers accept '/', '\' and ':' as
// separators; ToLocalPath turns such a stored path into one for this system;
// IsPathInside is the one check that a path stays within a folder.

// The path up to and including the last '/', '\' or ':'. A path without any
// of them is a bare file name in the current folder: its folder is empty, so
// that folder + name gives the path back.
QString GetFileDirectory(const QString& path);

// The text after the last '/', '\' or ':' (the whole path when there is none).
QString GetFileNameFromPath(const QString& path);

// The file name without folder and without its extension (the text from its
// last dot on).
QString GetFileBaseName(const QString& path);

// The lower-cased text after the last dot of the file name; empty when the
// file name has no dot.
QString GetFileExtension(const QString& path);

// The path cut before the last dot of its file name; unchanged when the file
// name has no dot (a dot in a folder name is not an extension).
QString RemoveFileExtension(const QString& path);

// The pattern (one "%d" field, e.g. "/backups/tree%d.zip") formatted with 1,
// 2, 3 ... until no file of that name exists. The pattern is not a printf
// format: only the first "%d" is replaced.
QString MakeUniqueFileName(const QString& pattern);

// The file's modification time in seconds since 1970; 0 when it does not exist.
qint64 GetFileModifiedTime(const QString& path);

// The user's documents folder, created when missing, with a trailing '/'.
QString GetDocumentsFolder();

// A stored path made usable here: backslashes become '/', a drive ("C:") is
// dropped, a relative path is taken relative to baseFolder when one is given,
// and "." components and doubled separators are removed. ".." components are
// kept where they cannot be resolved lexically, so an unchecked result is
// never assumed to stay inside any folder: check with IsPathInside.
QString ToLocalPath(const QString& storedPath, const QString& baseFolder = QString());

// True when path, resolved the way the system resolves it (symbolic links
// followed, dangling ones included, ".." applied after each link), names the
// folder itself or something below it. A relative path is taken relative to
// the folder. Neither needs to exist; an empty folder or path gives false.
bool IsPathInside(const QString& folder, const QString& path);

// True when both paths name the same file: symbolic links, "." and ".."
// resolved (for a file that does not exist, the cleaned absolute path).
// Letter case counts, as it does in the file system.
bool IsSameFile(const QString& a, const QString& b);

// True when the file system that holds path is mounted and ready (for a path
// that does not exist yet, the one of its nearest existing folder). Shows
// nothing.
bool IsVolumeAvailable(const QString& path);
