/*
 * Feeds short definition texts to the schema parser and compares the tables, fields, indexes,
 * queries and SQL that come out with fixed expectations. Good texts go through parsed(), which
 * reports a parse error as a test failure; faulty ones call Parse directly, so that the message
 * can be compared. Two further tests read the built-in definition. The last of them runs its
 * generated SQL on a real database in a temporary folder.
 */
#include <gtest/gtest.h>

#include "model/FamilySchema.h"
#include "platform/db/DbDatabase.h"

#include <QTemporaryDir>

namespace {

// Uses EXPECT, since gtest's ASSERT macros need a function that returns void. A text that fails to
// parse is therefore reported here but the test goes on, so callers check list sizes or pointers
// before they index.
CFamilySchema parsed(const char* text)
{
    CFamilySchema schema;
    QString error;
    EXPECT_TRUE(schema.Parse(text, &error)) << error.toStdString();
    return schema;
}

} // namespace

TEST(FamilySchema, ReadsColumnsWithTheirTypesAndDefaults)
{
    // The second table ends its lines in \r\n: a carriage return must not stick to a name or to
    // the word rowid. The comment line and the blank line must add nothing.
    const CFamilySchema schema = parsed(
        "# comment\n"
        "table [Things]\n"
        "    [ID] AutoNumber\n"
        "    [Ref Type] Text(2) default 'T'\n"
        "    [Count] Long\n"
        "    [Maybe] Long null\n"
        "    [Kind] Long default 3\n"
        "    [Small] Byte\n"
        "    [Flag] YesNo\n"
        "    [Ratio] Double\n"
        "    [When] DateTime\n"
        "    [Note] Memo\n"
        "    [Data] LongBinary\n"
        "\n"
        "table [Keyed]\r\n"
        "    [ID] Long rowid\r\n");
    ASSERT_EQ(schema.Tables().size(), 2);
    const FamilySchemaTable& t = schema.Tables()[0];
    ASSERT_EQ(t.fields.size(), 11);

    struct Expect
    {
        const char* name;
        DbFieldType type;
        int size;
        const char* defaultValue;
    };
    // Defaults are kept as SQL text, so 'T' keeps its quotes. A number column without a default
    // gets 0, as [Count] does, unless it is marked null, as [Maybe] is. AutoNumber comes out as a
    // Long of 4 bytes with no default. Dates, memos and binary data get no default either, and the
    // last two have size 0.
    const Expect expected[] = {
        {"ID", DbFieldType::Long, 4, ""},
        {"Ref Type", DbFieldType::Text, 2, "'T'"},
        {"Count", DbFieldType::Long, 4, "0"},
        {"Maybe", DbFieldType::Long, 4, ""},
        {"Kind", DbFieldType::Long, 4, "3"},
        {"Small", DbFieldType::Byte, 1, "0"},
        {"Flag", DbFieldType::Boolean, 1, "0"},
        {"Ratio", DbFieldType::Double, 8, "0"},
        {"When", DbFieldType::DateTime, 8, ""},
        {"Note", DbFieldType::Memo, 0, ""},
        {"Data", DbFieldType::LongBinary, 0, ""},
    };
    for (int i = 0; i < 11; ++i) {
        const DbFieldInfo& f = t.fields[i];
        EXPECT_EQ(f.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(f.type, expected[i].type) << expected[i].name;
        EXPECT_EQ(f.size, expected[i].size) << expected[i].name;
        EXPECT_EQ(f.defaultValue, QString::fromUtf8(expected[i].defaultValue)) << expected[i].name;
        EXPECT_EQ(f.ordinal, i);
        EXPECT_EQ(f.autoIncrement, i == 0);
        EXPECT_EQ(f.rowidKey, i == 0);
    }
    // The list holds the columns marked null, not those without a default: [When] and [Note] have
    // an empty default too and are not in it.
    EXPECT_EQ(t.nullColumns, QStringList{"Maybe"});
    // A Long marked rowid is the table's key without numbering itself, and it loses the default 0
    // that a plain Long gets.
    const DbFieldInfo& keyed = schema.Tables()[1].fields[0];
    EXPECT_TRUE(keyed.rowidKey);
    EXPECT_FALSE(keyed.autoIncrement);
    EXPECT_TRUE(keyed.defaultValue.isEmpty());
    EXPECT_EQ(schema.FindTable(QStringLiteral("things")), &schema.Tables()[0]);   // names ignore case
    // Addresses are compared, not contents: the look-ups return pointers into the schema's own
    // lists, so a result must not outlive the schema.
    EXPECT_EQ(t.FindField(QStringLiteral("ref type")), &t.fields[1]);
}

TEST(FamilySchema, IndexesKeepEveryAttributeAndTheRowidServesThePrimaryKey)
{
    const CFamilySchema schema = parsed(
        "table [T]\n"
        "    [ID] AutoNumber\n"
        "    [A] Long\n"
        "    [B] Text(20)\n"
        "    index [PrimaryKey] ([ID]) primary\n"
        "    index [Pair] ([A], [B]) unique\n"
        "    index [Loose] ([B]) ignore-nulls\n"
        "    index [Must] ([A]) required\n"
        "table [U]\n"
        "    [A] Long\n"
        "    [B] Long\n"
        "    index [PrimaryKey] ([A], [B]) primary\n"
        "    index [ID] ([A])\n");
    const FamilySchemaTable* t = schema.FindTable(QStringLiteral("T"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->indexes.size(), 4);

    // [ID] is the rowid, which SQLite already searches by directly. The index stays in the
    // definition with its attributes but has no SQLite name and empty SQL, so code that runs these
    // statements has to skip empty ones.
    const FamilySchemaIndex* pk = t->FindIndex(QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(pk->info.primary && pk->info.unique && pk->required);
    EXPECT_TRUE(pk->info.sqliteName.isEmpty());
    EXPECT_TRUE(CFamilySchema::CreateIndexSql(t->name, *pk).isEmpty());

    const FamilySchemaIndex* pair = t->FindIndex(QStringLiteral("Pair"));
    EXPECT_EQ(pair->info.fields, (QStringList{"A", "B"}));
    EXPECT_TRUE(pair->info.unique);
    EXPECT_FALSE(pair->info.primary || pair->required || pair->info.ignoreNulls);
    // SQLite index names are shared by the whole database, and both tables here have a
    // [PrimaryKey]. Putting the table name in front, as in T.Pair, keeps them apart.
    EXPECT_EQ(CFamilySchema::CreateIndexSql(t->name, *pair), QStringLiteral("CREATE UNIQUE INDEX [T.Pair] ON [T] ([A], [B])"));

    const FamilySchemaIndex* loose = t->FindIndex(QStringLiteral("Loose"));
    // Ignoring nulls is done with a partial index: rows whose [B] is null are not in it.
    EXPECT_EQ(CFamilySchema::CreateIndexSql(t->name, *loose),
              QStringLiteral("CREATE INDEX [T.Loose] ON [T] ([B]) WHERE [B] IS NOT NULL"));
    EXPECT_TRUE(t->FindIndex(QStringLiteral("Must"))->required);

    // A composite primary key is an index of its own.
    const FamilySchemaTable* u = schema.FindTable(QStringLiteral("U"));
    EXPECT_EQ(CFamilySchema::CreateIndexSql(u->name, u->indexes[0]),
              QStringLiteral("CREATE UNIQUE INDEX [U.PrimaryKey] ON [U] ([A], [B])"));
    // [ID] is just the index's name here; its column is [A], and table U has no rowid column that
    // could serve it.
    EXPECT_EQ(u->indexes[1].info.sqliteName, QStringLiteral("U.ID"));
}

TEST(FamilySchema, QueriesJoinTheirLinesAndStatementsComeInOrder)
{
    const CFamilySchema schema = parsed(
        "table [T]\n"
        "    [ID] AutoNumber\n"
        "    [Name] Text(255)\n"
        "    index [PrimaryKey] ([ID]) primary\n"
        "    index [Name] ([Name])\n"
        "query [Names]\n"
        "    SELECT [Name]\n"
        "    # a comment inside\n"
        "    FROM [T]\n");
    ASSERT_EQ(schema.Queries().size(), 1);
    // Lines of a query are joined by one space after their indentation is dropped, and a comment
    // line between them leaves no trace.
    EXPECT_EQ(schema.Queries()[0].sql, QStringLiteral("SELECT [Name] FROM [T]"));
    const QStringList statements = schema.CreateStatements();
    // One table, two indexes and one query give three statements, because the primary key on the
    // rowid needs none. The table must come before its index, which SQLite refuses to make on a
    // missing table.
    ASSERT_EQ(statements.size(), 3);
    // SQLite accepts AUTOINCREMENT only on a column declared INTEGER PRIMARY KEY. TMRTEXT is not
    // one of its built-in collations, so a connection must register it before it compares this
    // text.
    EXPECT_EQ(statements[0], QStringLiteral("CREATE TABLE [T] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                                            "[Name] TEXT(255) COLLATE TMRTEXT)"));
    EXPECT_EQ(statements[1], QStringLiteral("CREATE INDEX [T.Name] ON [T] ([Name])"));
    EXPECT_EQ(statements[2], QStringLiteral("CREATE VIEW [Names] AS SELECT [Name] FROM [T]"));
}

TEST(FamilySchema, RefusesFaultyDefinitionsWithTheLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Lines count from 1. The last two messages carry no line because they concern a whole block
    // that stayed empty. Names clash regardless of case, so [a] repeats [A] and [t] repeats [T].
    // An AutoNumber takes the rowid as well, which is why a Long rowid after it makes two.
    const Case cases[] = {
        {"table [T]\n    [A] Integer\n", "line 2: column [A] has an unknown type \"Integer\""},
        {"table [T]\n    [A] Text(300)\n", "line 2: column [A] has an unknown type \"Text(300)\""},
        {"table [T]\n    [A] Long\n    [a] Long\n", "line 3: column [a] is defined twice"},
        {"table [T]\n    [A] Long\ntable [t]\n    [A] Long\n", "line 3: [t] is defined twice"},
        {"table [T]\n    [A] Long\n    index [I] ([B])\n", "line 3: index [I] names a field that the table does not have: [B]"},
        {"table [T]\n    [A] Long\n    index [I] ([A]) clustered\n", "line 3: index [I]: unknown attribute \"clustered\""},
        {"table [T]\n    [A] Text(2) default 'a b'\n", "line 2: column [A] has a default that is not a plain literal"},
        {"table [T]\n    [A] Text(2) null\n", "line 2: column [A]: only a plain number column can be marked null"},
        {"table [T]\n    [A] Memo rowid\n", "line 2: column [A]: only a Long without default can be the rowid"},
        {"table [T]\n    [A] AutoNumber\n    [B] Long rowid\n", "line 3: table [T] has two rowid columns"},
        {"    [A] Long\n", "line 1: an indented line outside a table or query"},
        {"tables [T]\n", "line 1: expected \"table [Name]\" or \"query [Name]\""},
        {"table [T]\n", "table [T] has no columns"},
        {"query [Q]\n", "query [Q] has no SQL"},
    };
    for (const Case& c : cases) {
        CFamilySchema schema;
        QString error;
        EXPECT_FALSE(schema.Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
        // A failed parse leaves no half-read schema: in the case with [T] and [t] the first table
        // is valid, yet it is not kept.
        EXPECT_TRUE(schema.Tables().isEmpty());
    }
}

TEST(FamilySchema, TheBuiltinDefinitionKeepsTheAttributesTheStructureCheckNeeds)
{
    const CFamilySchema& schema = CFamilySchema::Builtin();
    ASSERT_EQ(schema.Tables().size(), 42);
    ASSERT_EQ(schema.Queries().size(), 19);
    EXPECT_FALSE(schema.FindTable(QStringLiteral("Associations")));

    const FamilySchemaTable* excerpts = schema.FindTable(QStringLiteral("Excerpts"));
    ASSERT_TRUE(excerpts);
    const FamilySchemaIndex* excerptsKey = excerpts->FindIndex(QStringLiteral("PrimaryKey"));
    // The name alone gives an index no attributes: this one is called PrimaryKey but is neither
    // primary, unique nor required.
    EXPECT_FALSE(excerptsKey->info.primary || excerptsKey->info.unique || excerptsKey->required);
    EXPECT_TRUE(excerpts->FindIndex(QStringLiteral("RefKey"))->required);

    const FamilySchemaTable* contactLinks = schema.FindTable(QStringLiteral("Contact Links"));
    const FamilySchemaIndex* contactKey = contactLinks->FindIndex(QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(contactKey->info.primary && contactKey->info.unique && contactKey->required);
    EXPECT_EQ(contactKey->info.fields, (QStringList{"Ref Type", "Ref", "Contact Ref"}));

    // Unique but not primary: the rowid serves it all the same.
    const FamilySchemaIndex* rolesKey = schema.FindTable(QStringLiteral("Event Roles"))->FindIndex(QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(rolesKey->info.unique);
    EXPECT_FALSE(rolesKey->info.primary);
    EXPECT_TRUE(rolesKey->info.sqliteName.isEmpty());

    EXPECT_TRUE(schema.FindTable(QStringLiteral("Events"))->FindIndex(QStringLiteral("PlaceKey"))->info.ignoreNulls);
    EXPECT_EQ(schema.FindTable(QStringLiteral("Citations"))->nullColumns,
              (QStringList{"Name Ref", "Name Ref2", "Name Ref3"}));
    EXPECT_TRUE(schema.FindQuery(QStringLiteral("SourceLinks Count")));
}

// The indexes every save reads by are made as the whole built-in
// definition makes them: a file whose table lacks one, or holds one of the
// name on other columns, is told the definition's own statement.
TEST(FamilySchema, TheSaveLookupIndexesAreTheBuiltinDefinitionsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DbDatabase db;
    db.Create(dir.filePath(QStringLiteral("Family.tdb")));
    QList<QPair<QString, QString>> defined;
    for (const auto& [table, name] : kSaveLookupIndexes) {
        const FamilySchemaTable* builtin = CFamilySchema::Builtin().FindTable(QString::fromLatin1(table));
        ASSERT_TRUE(builtin);
        const FamilySchemaIndex* index = builtin->FindIndex(QString::fromLatin1(name));
        ASSERT_TRUE(index);
        db.Execute(CFamilySchema::CreateTableSql(*builtin));
        // Kept in the order of kSaveLookupIndexes, since the comparison below is between lists and
        // fails if the same entries come in another order.
        defined.append({index->info.sqliteName, CFamilySchema::CreateIndexSql(builtin->name, *index)});
        // Of the name, on other columns.
        db.Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(DbQuoteName(index->info.sqliteName), DbQuoteName(builtin->name),
                           DbQuoteName(builtin->fields.first().name)));
    }
    // With no indexes listed, the checks below would pass without testing anything.
    ASSERT_FALSE(defined.isEmpty());
    EXPECT_EQ(CFamilySchema::MissingSaveIndexes(db), defined);
    for (const auto& [name, sql] : defined) {
        // The wrong index holds the very name that the definition's statement uses, so it has to
        // go before that statement can run.
        db.Execute(QStringLiteral("DROP INDEX %1").arg(DbQuoteName(name)));
        EXPECT_EQ(CFamilySchema::MissingSaveIndexes(db).size(), defined.size());
        db.Execute(sql);
    }
    EXPECT_TRUE(CFamilySchema::MissingSaveIndexes(db).isEmpty());
}
