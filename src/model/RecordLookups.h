// One-value lookups the windows ask of the records: a record's name, the
// first record whose name begins with a typed text, the person shown for a
// home or a research target. Windows call these instead of holding SQL.
//
// Guarantees:
// - Typed text reaches SQL only as a bound LIKE parameter whose own "%" and
//   "_" match themselves; table names come from the program.
// - Reads change nothing; a missing record answers 0 or an empty text.
#pragma once

#include <QString>

class DbDatabase;

// The [Name] of a record of a table with [ID] and [Name] columns.
QString RecordName(DbDatabase& db, const QString& table, int id);

// The first record (by name, then id) whose name begins with prefix,
// ignoring ASCII case: its id and its name. None for an empty prefix.
struct NameMatch
{
    int id = 0;
    QString name;
};
NameMatch FirstRecordNamed(DbDatabase& db, const QString& table, const QString& prefix);
// The same over every name of every individual: the individual's id and the
// name row's name.
NameMatch FirstIndividualNamed(DbDatabase& db, const QString& prefix);

// Whether the database holds an individual, and the lowest individual id
// (0 when there is none).
bool HasIndividuals(DbDatabase& db);
int FirstIndividual(DbDatabase& db);
// The name row an individual is listed under: the principal name, else the
// first by sequence; 0 when he has none.
int PrincipalNameRow(DbDatabase& db, int individualId);

// The first research record (by id) aimed at a target: its type, main and
// sub id; 0 when none is.
int FirstResearchTarget(DbDatabase& db, int type, int mainId, int subId);
