#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <utility>

#include "platform/db/DbSchema.h"

class DbDatabase;

// The definition of a family database: its tables with their columns and
// indexes, and its saved queries. The one source is resources/db/schema.txt
// (its format is described at its top); the build makes the built-in empty
// database from it, and the program carries the text as the Qt resource
// ":/db/schema.txt" for the structure check.

struct FamilySchemaIndex
{
    // Name, fields and the attributes as the layer creates and reads them;
    // sqliteName is empty for a PrimaryKey that the table's rowid serves.
    DbIndexInfo info;
    // Jet's index attribute that its fields may hold no null. SQLite keeps no
    // such property; it is kept here for the structure check.
    bool required = false;
};

struct FamilySchemaTable
{
    QString name;
    QList<DbFieldInfo> fields;           // in the table's column order
    QList<FamilySchemaIndex> indexes;    // in the order of the definition
    // A column marked null has no default: a row added without it holds null.
    QStringList nullColumns;

    const DbFieldInfo* FindField(const QString& field) const;
    const FamilySchemaIndex* FindIndex(const QString& index) const;
};

// An index on an expression of a table's columns, which the definition text
// cannot state. SQLite keeps it on every write, whoever writes the rows; a
// file of an earlier version, or one whose table another tool rebuilt, lacks
// it until EnsureLookupIndexes makes it.
struct FamilySchemaExpressionIndex
{
    const char* table;
    const char* name;       // as the layer names indexes; the SQLite index is [T.N]
    const char* expression; // SQL over the table's columns, with its collation
};

// The name lookup's index: every name without its surname marks, in the
// text order, so that a name typed without marks is found by a seek.
inline constexpr FamilySchemaExpressionIndex kUnmarkedNameIndex = {
    "Individual Names", "Unmarked Name", "replace([Name], '/', '') COLLATE TMRTEXT"};

// The typed look-up's index of name words: a row ([Word], [Ind ID], [First])
// for every word after the first of each individual's [Name] and
// [Search Name] once the surname marks are gone, with the first word of
// that name (words that differ only in case once). A file whose words
// were made without [First] gets them again at its first writable open.
// Triggers on [Individuals] keep it on every write, whoever writes the rows;
// a file of an earlier version, or one whose [Individuals] another tool
// rebuilt, lacks it until EnsureLookupIndexes makes it. It finds the people
// whose name goes on with a typed word without reading every name that
// begins with a common given name.
inline constexpr const char* kNameWordsTable = "Individual Name Words";

// Indexes of the definition that every save of a record with texts reads
// by ([Field Codes Link] by text: the links of the saved text). A file whose
// table another tool rebuilt without them gets them at its first writable
// open (EnsureLookupIndexes), so that a save never reads the whole table.
// Only indexes that rows can never violate: making one cannot fail on data.
inline constexpr std::pair<const char*, const char*> kSaveLookupIndexes[] = {{"Field Codes Link", "NoteKey"}};

struct FamilySchemaQuery
{
    QString name;
    QString sql;   // the SELECT, as one line
};

class CFamilySchema
{
public:
    // Parses the definition text. False with *error ("line N: ...") on the
    // first fault; the schema is then empty.
    bool Parse(const QByteArray& text, QString* error = nullptr);
    bool LoadFile(const QString& path, QString* error = nullptr);

    // The program's definition, parsed once from the resource (empty, with a
    // warning logged, only when the program was built without it).
    static const CFamilySchema& Builtin();

    const QList<FamilySchemaTable>& Tables() const { return m_tables; }
    // Queries in creation order: each after the queries it reads.
    const QList<FamilySchemaQuery>& Queries() const { return m_queries; }
    const FamilySchemaTable* FindTable(const QString& table) const;
    const FamilySchemaQuery* FindQuery(const QString& query) const;

    // The statements that build the whole definition into an empty database:
    // CREATE TABLE for each table, CREATE [UNIQUE] INDEX [T.N] for each index
    // that is not the rowid, CREATE INDEX for each expression index on one
    // of the tables, the name words with their triggers, CREATE VIEW for
    // each query.
    QStringList CreateStatements() const;
    static QString CreateTableSql(const FamilySchemaTable& table);
    // Empty for a PrimaryKey the rowid serves.
    static QString CreateIndexSql(const QString& table, const FamilySchemaIndex& index);
    static QString CreateQuerySql(const FamilySchemaQuery& query);

    // Runs CreateStatements on db in one transaction (throws DbException).
    void CreateIn(DbDatabase& db) const;

    // Every family database's indexes on expressions.
    static const QList<FamilySchemaExpressionIndex>& ExpressionIndexes();
    static QString CreateExpressionIndexSql(const FamilySchemaExpressionIndex& index);
    // Whether db holds the index with this definition. Reads only.
    static bool HasExpressionIndex(DbDatabase& db, const FamilySchemaExpressionIndex& index);
    // The statements that make the name words (table, index, triggers) on an
    // empty file; NameWordsFillSql fills the table from [Individuals].
    static QStringList NameWordsStatements();
    static QString NameWordsFillSql();
    // Whether db holds the name words with these very definitions. Reads only.
    static bool HasNameWords(DbDatabase& db);
    // A bulk load writes people without the words' triggers, inside its own
    // transaction: TakeOffNameWordsTriggers drops them (false, nothing done,
    // when db does not hold the name words as defined); PutBackNameWords
    // makes them again and gives the people written meanwhile (by id) the
    // words the triggers would have given them. Throw DbException.
    static bool TakeOffNameWordsTriggers(DbDatabase& db);
    static void PutBackNameWords(DbDatabase& db, const QList<int>& people);
    // The same with the people given by a query of their ids (this
    // program's own SQL, one column), for a load that holds them in a table.
    static void PutBackNameWordsOf(DbDatabase& db, const QString& peopleSql);
    // Whether a trigger of db is one the name words are kept by, as defined.
    static bool IsNameWordsTrigger(const QString& name, const QString& sql);
    // Makes, in one transaction, each expression index that db lacks or
    // holds with another definition, on the tables db has, and the name
    // words (made again, filled from the rows, when any part of them lacks
    // or differs); the number made (0 writes nothing). Throws DbException,
    // db then unchanged.
    static int EnsureLookupIndexes(DbDatabase& db);
    // The name SQLite knows it by and the CREATE INDEX of each index of
    // kSaveLookupIndexes that db lacks or holds with another definition, on
    // the tables db has. Reads only.
    static QList<QPair<QString, QString>> MissingSaveIndexes(DbDatabase& db);

private:
    QList<FamilySchemaTable> m_tables;
    QList<FamilySchemaQuery> m_queries;
};
