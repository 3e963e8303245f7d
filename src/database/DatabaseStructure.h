// The structure check of a family database against the program's built-in
// definition (CFamilySchema::Builtin()), and its repair.
//
// Guarantees:
//   * The check walks the built-in definition: its tables, their fields
//     (type, size, default, auto-increment and row-key attributes), their
//     indexes (fields in order, primary, unique, ignore-nulls) and the saved
//     queries (views, by their SQL). What the database has beyond it (an extra
//     table, index, field or view) is neither reported nor touched, except
//     that a rebuilt table keeps only the fields of the definition.
//   * Check only writes nothing.
//   * A repair runs in one transaction: when any step fails, the database is
//     left exactly as it was (no table under a temporary name, no half-copied
//     rows) and the report holds the failing step's message.
//   * A rebuilt table keeps every row: the columns it shares with the
//     definition are copied by name; new columns take their defaults.
//   * A repair also makes the indexes on expressions and the name words the
//     database lacks (CFamilySchema::EnsureLookupIndexes); the check does
//     not report them, since the open makes them too.
//   * A primary or required index whose key fields hold nulls in some rows is
//     never made by deleting those rows: the user is asked whether to give
//     them the fields' defaults; on No the table stays without the index and
//     the report says so.
//   Used on the user-interface thread only.
#pragma once

#include <QList>
#include <QString>

class DbDatabase;

// Code in a family database that the built-in definition does not have:
// another tool put it there. A trigger runs by itself on the program's own
// writes; a unique index refuses them and an index on an expression runs
// its expression on them; a built-in view (a saved query) with another body
// gives the program other rows under a name it trusts. The open tells the
// user before anything is written, the upgrade included (CTamrixDoc).
// The name words' triggers and the definition's indexes, as defined, are
// the program's own; an extra plain index is harmless and not listed.
struct ForeignSchemaObject
{
    enum Kind { Trigger, View, Index };
    Kind kind = Trigger;
    QString name;
    QString table; // the table a trigger or index is on
    // A built-in view another tool redefined: the definition's own SELECT,
    // put back when the foreign one is removed. Empty for a view of its own.
    QString builtinSql;
};

// The foreign objects of db, in the file's order; reads only.
QList<ForeignSchemaObject> FindForeignSchemaObjects(DbDatabase& db);
// Drops them (a redefined built-in view is made again as defined) in one
// transaction: on failure (DbException) db is unchanged. The tables and
// their rows are not touched.
void RemoveForeignSchemaObjects(DbDatabase& db, const QList<ForeignSchemaObject>& objects);

// Compares db with the built-in definition and, when repair is set, makes it
// equal. The report text is emptied first and then holds the counts of what
// was missing and what was changed (empty when nothing was found). True when
// nothing was found, or when repairing and the repair went through; false
// when differences were found in check-only mode or a step failed.
bool CheckDatabaseStructure(DbDatabase& db, QString& report, bool repair);

// Whether two saved-query texts are the same ContactCounts query with its two
// join conditions written in the other order (line breaks, trailing blanks
// and case aside).
bool IsToleratedQueryVariant(QString familySql, QString templateSql);
