// The rules of the selection page of the report options: the record kind a
// report lists, the rows of its selection list and the members they store,
// the option bits that add or remove members, and the values a list report
// takes when it becomes labels or envelopes.
//
// Guarantees:
//   * Storing rows never adds a member twice: a record id or a query file
//     (letter case ignored) appears once, and every named member (-1) has
//     its name at the same place of the name list.
//   * Turning an option bit off removes exactly what turning it on added.
#pragma once

#include "model/RecordKinds.h"
#include "model/ViewKind.h"

#include <QList>
#include <QString>

class CLineageStruct;
class CIndividualsSet;
class CRepOptionsDoc;
class CTamrixDoc;
class DbDatabase;

struct RepRecordKind
{
    int recordKind = kKindIndividual; // reference type of the listed records
    char letter = 'I';
    int viewKind = kViewIndividuals;
};

struct RepSelectionRow
{
    int member = 0;  // a record id, -1 for a query file, ~code for a category
    QString text;    // the shown name; the path of a query file
};

namespace RepSelectionRules {

enum : int { kBitSaved = 1, kBitCurrent = 2, kBitAll = 4 };
enum : int { kSubtypeLabels = 3, kSubtypeEnvelopes = 4 };

RepRecordKind RecordKindOf(int reportType);

// The rows of the selection, with the names read from the database: a
// list or category by its name (CListsSet::SelectionLabel), all records of
// the report's kind by the words of that choice.
QList<RepSelectionRow> RowsOf(const CLineageStruct& selection, CTamrixDoc* document, int reportType);
void StoreRows(CLineageStruct& selection, const QList<RepSelectionRow>& rows);

// A listed record's name; "[Record %d]" when it is missing or not an
// individual's.
QString RecordName(DbDatabase* db, int reportType, int id);
// The same, an individual's name sought in people, a set open on its table
// that a caller naming many people keeps (null: a set is opened here).
QString RecordName(DbDatabase* db, int reportType, int id, CIndividualsSet* people);
// The individual a typed text names: an existing id number, else the first
// person whose name holds the text; 0 when none.
int ResolveTypedIndividual(DbDatabase* db, const QString& text);

// Turns an option bit on or off in the options and its members in the
// selection.
void ApplyOptionBit(CRepOptionsDoc& options, int bit, bool on);

// A list report switched to labels or envelopes takes their page values;
// false when nothing changed (another subtype or no list report).
bool ApplySubtype(CRepOptionsDoc& options, int subtype);
// Labels and envelopes print without headers.
bool HeadersApply(const CRepOptionsDoc& options);

} // namespace RepSelectionRules
