// The check, repair, upgrade and compaction of a family database file, as
// the check tool and the document's maintenance offer run them.
//
// Guarantees:
//   * Both work on a closed file: the caller closes the program's own
//     document on it first (the file is opened exclusively here and a
//     document holding it makes the open fail with "in use").
//   * RepairDatabase never changes the file in check mode unless the user
//     agrees to the repair; a repair that fails leaves the file as it was.
//   * An upgrade writes the current data version only after the structure
//     repair and every data migration went through; each migration step
//     commits with its own stamp, so a run broken off is taken up where it
//     stopped and no step runs twice.
//   * CompactDatabase keeps the original until a complete, checked copy
//     exists and puts the copy in its place in one rename; on any failure the
//     original is untouched and no copy is left behind.
//   * Every failure is shown to the user and gives false; nothing is
//     reported as done that was not.
//   Used on the user-interface thread only.
#pragma once

#include <QString>

// Checks the structure of the database file (dataVersion 0 or below) and,
// when the user agrees, repairs it; or (dataVersion above 0, the version
// read from the file) repairs the structure and upgrades the data from that
// version to the current one. Shows the outcome. True on success.
bool RepairDatabase(const QString& path, int dataVersion);

// Compacts the database file in place and, unless quiet, shows the space
// saved. True on success.
bool CompactDatabase(const QString& path, bool quiet = false);

// The space saved by a compaction: "%dK (%d%%)" with the kilobytes and the
// percentage of the old size (integer division; 0% for an empty old file).
QString CompactionSavingText(qint64 oldSize, qint64 newSize);
