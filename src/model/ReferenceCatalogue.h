// Every column of a family database that holds the id of another record.
//
// Guarantees:
//   * One entry per meaning of a column: a column whose target depends on a
//     discriminator ([Data Item Code] ranges of citations, [Type] codes of
//     research targets, [Ref Type] letters of notes, media, list, contact and
//     field-code links, [Repository Type], [Correspondent Type]) has one
//     entry per target, with the discriminator as an SQL condition on the
//     referring row.
//   * Ids of 0 and below never count as references (0 is none, negative
//     individual ids are unknown persons); nulls never do.
//   * The SQL built here names only the catalogue's own tables and columns;
//     ids enter as bound parameters.
// Deletes look up their dependents here, merges what to re-point, the link
// report what to check, and the tests what to sweep: a new table or a new
// code family is one more entry.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class DbDatabase;

// What becomes of a referring row when the record it names is deleted.
enum class ReferenceOwnership {
    kOwned,   // the row belongs to the record and goes with it
    kCleared, // the row stays; the column loses the reference
};

struct RecordReference {
    const char* table;        // the referring table
    const char* column;       // the column that holds the id
    const char* targetTable;  // the table of the record named
    const char* targetColumn; // the column of the target that the id matches ([ID] mostly)
    const char* condition;    // SQL on the referring row that selects this meaning; empty: always
    ReferenceOwnership ownership;
};

// A reference that names no existing record: the referring row (its
// rowid) and the id it holds.
struct DanglingReference {
    const RecordReference* reference;
    qint64 rowid;
    QVariant id; // the id, or the text for a reference by text
    QString Describe() const;
};

// The catalogue, in table order.
const QList<RecordReference>& ReferenceCatalogue();

// The entries that name records of one table.
QList<const RecordReference*> ReferencesTo(const QString& targetTable);
// The table of the records that notes with this [Ref Type] letter belong
// to (notes have letters of their own); empty for a letter no note uses.
QString NoteOwnerTable(QChar letter);

// Whether the entry names its target by text ([Events].[Tag]) rather than
// by number.
bool IsTextReference(const RecordReference& entry);

// SQL selecting rowid and id of the rows of entry whose reference names the
// target id ?1.
QString ReferringRowsSql(const RecordReference& entry);

// SQL that re-points the entry's references from ?2 to ?1.
QString RepointSql(const RecordReference& entry);
// Moves every catalogued reference to a record of targetTable from mergedId
// to keptId (a list's exclusion of the merged record, its negated id,
// becomes the kept record's). The rows changed.
int RepointReferences(DbDatabase& db, const QString& targetTable, int keptId, int mergedId);

// Every reference of the database that names no existing record. Tables
// missing from the database are skipped.
QList<DanglingReference> FindDanglingReferences(DbDatabase& db);
