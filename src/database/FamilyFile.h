#pragma once

#include <QString>

// What a file is, judged from its first bytes alone: the file is only read,
// so a file that turns out not to be a family database is left exactly as it
// was. The engine's own open would convert any SQLite file it may write to
// (journal mode) and would take an empty file for a new database.
enum class FamilyFileKind {
    Family,      // an SQLite file stamped as a family database of this program
    Missing,     // no such file (or a folder)
    Unreadable,  // it exists but cannot be read
    JetDatabase, // a Jet or ACE (Access) database of the earlier Windows format
    OtherSqlite, // an SQLite file of some other program
    Damaged,     // an SQLite file whose header is damaged, or whose first page is all zeros
    NotDatabase, // anything else, an empty file, a FIFO, device or socket included
};

FamilyFileKind ProbeFamilyFile(const QString& path);
