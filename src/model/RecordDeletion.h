// Deleting a record with what belongs to it, as the reference catalogue
// says: the rows that the catalogue marks as owned by the record go with it
// (and, in turn, the rows they own), and every other row that names one of
// the deleted rows keeps its place but loses the reference.
//
// Guarantees:
//   * One all-or-nothing operation (RunAllOrNothing): an engine error at any
//     write leaves the database as it was; outside an enclosing transaction
//     the error is shown here, inside one it passes to the enclosing
//     operation so that the whole batch fails once.
//   * Afterwards no reference of the catalogue names a deleted row.
//   * Owned rows are followed however deep they nest (an objective's
//     sub-objectives, a citation's excerpts, a place's names and their
//     citations); a loop in the data ends the walk, it never repeats it.
//   * A cleared numeric reference becomes 0 (none); a cleared reference by
//     text becomes null.
//   * Reads and writes name only the catalogue's tables and columns; ids are
//     bound parameters.
#pragma once

#include <QString>

class CIDNameSet;
class DbDatabase;

// Deletes the row of table whose [ID] is id with all it owns and clears the
// references to them. The number of rows deleted or changed, the record
// itself included; 0 when no such record exists; -1 when the engine failed
// and nothing was changed.
int DeleteRecordAndOwned(DbDatabase* db, const QString& table, int id);

// What a recordset's DeleteWithLinks needs besides the catalogue: the
// string id of the kind's label in the question asked with option 0x01 (0
// when the kind has none, and so cannot ask) and the record type of the
// record's mark (-1: the kind has no marks).
struct RecordDeletionRules {
    int labelString;
    int markType;
    // A kind's own question (formatted with the id and the display name,
    // a quoted name in bold) in place of the shared one with the label; 0:
    // the shared one.
    int questionString = 0;
};

// The DeleteWithLinks of the recordsets whose kinds follow the catalogue:
// positions on id (0: the current row; an id that is not found gives 0);
// with option 0x01 asks first (declined: 0) and reports the count at the
// end; deletes the record through DeleteRecordAndOwned, leaves the set on no
// row and takes the record's mark away. The count of rows deleted or
// changed; 0 when nothing was deleted (the engine's error was shown, or
// passed to the enclosing operation).
int DeleteWithCatalogue(CIDNameSet& set, int id, int options, const RecordDeletionRules& rules);
