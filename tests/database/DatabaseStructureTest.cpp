// The structure check against the built-in definition: what check only
// reports for each kind of difference, and that the repair makes the
// structure equal to the built-in one while keeping every row; the null-key
// index with both answers; a repair failing half-way leaves the file as it
// was.
#include <gtest/gtest.h>

#include "database/DatabaseStructure.h"
#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "model/FamilySchema.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "support/WriteFaults.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// The structure of the built-in definition's objects as a database has
// them: fields (without their position), indexes and the queries' SQL.
QString StructureOf(DbDatabase& db)
{
    // One text line is collected per field, index and query, so that two databases can be compared
    // as a single string. Tables and queries outside the built-in definition are not listed, but
    // an index a user added to a built-in table is, because GetIndexes is asked for the whole
    // table.
    QStringList lines;
    for (const FamilySchemaTable& table : CFamilySchema::Builtin().Tables()) {
        if (!db.HasTable(table.name)) {
            // A table that is gone leaves one line of its own and its fields and indexes are
            // passed over, so the result cannot equal that of a complete database.
            lines << table.name + QStringLiteral(" missing");
            continue;
        }
        for (const DbFieldInfo& f : db.GetFields(table.name))
            lines << QStringLiteral("%1.%2 %3 %4 %5 %6 %7")
                         .arg(table.name, f.name)
                         .arg(int(f.type))
                         .arg(f.size)
                         .arg(f.defaultValue)
                         .arg(f.autoIncrement)
                         .arg(f.rowidKey);
        for (const DbIndexInfo& i : db.GetIndexes(table.name))
            lines << QStringLiteral("%1 index %2 (%3) %4%5%6")
                         .arg(table.name, i.name, i.fields.join(QLatin1Char(',')))
                         .arg(i.primary)
                         .arg(i.unique)
                         .arg(i.ignoreNulls);
    }
    for (const FamilySchemaQuery& query : CFamilySchema::Builtin().Queries()) {
        // GetQuerySql throws a DbException when it cannot give the SQL, which is how an absent
        // view shows here. Turning it into a line keeps the comparison going over the remaining
        // queries.
        try {
            lines << query.name + QStringLiteral(": ") + db.GetQuerySql(query.name);
        } catch (const DbException&) {
            lines << query.name + QStringLiteral(" missing");
        }
    }
    // Sorting takes the order of creation out of the comparison: a field the repair appends at the
    // end of its table, or an index it makes later than the others, still compares equal.
    std::sort(lines.begin(), lines.end());
    return lines.join(QLatin1Char('\n'));
}

// Every row of the tables of the built-in definition, by its columns in
// the definition's order (a column added later sits at the end of a table).
QString DefinedRows(DbDatabase& db)
{
    QStringList rows;
    for (const FamilySchemaTable& table : CFamilySchema::Builtin().Tables()) {
        QStringList columns;
        // SQLite's quote() turns each value into literal text, with NULL as the word NULL. Without
        // it one null column would make the whole || concatenation null, and the number 1 could
        // not be told from the text '1'.
        for (const DbFieldInfo& f : table.fields)
            columns << QStringLiteral("quote(%1)").arg(DbQuoteName(f.name));
        for (const QVariantList& row : db.Query(QStringLiteral("SELECT %1 FROM %2")
                                                    .arg(columns.join(QStringLiteral(" || '|' || ")),
                                                        DbQuoteName(table.name))))
            rows << table.name + QLatin1Char('|') + row.first().toString();
    }
    std::sort(rows.begin(), rows.end());
    return rows.join(QLatin1Char('\n'));
}

// Makes the table anew from its definition changed by change, with its rows.
void ReplaceTable(DbDatabase& db, const QString& name, const std::function<void(FamilySchemaTable&)>& change)
{
    // The change works on a copy, so the built-in definition stays as it is for the comparisons
    // that follow. The name has to be a table of that definition, because the pointer found is
    // dereferenced at once.
    FamilySchemaTable table = *CFamilySchema::Builtin().FindTable(name);
    change(table);
    const QString saved = QStringLiteral("[saved rows]");
    // The rows are parked in a plain table because the name must be free before the changed table
    // can be created. Dropping the old table also drops its indexes and triggers in SQLite, which
    // the test of the name words relies on.
    db.Execute(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(saved, DbQuoteName(name)));
    db.Execute(QStringLiteral("DROP TABLE %1").arg(DbQuoteName(name)));
    db.Execute(CFamilySchema::CreateTableSql(table));
    for (const FamilySchemaIndex& index : table.indexes) {
        const QString sql = CFamilySchema::CreateIndexSql(table.name, index);
        // An index for which the definition gives no SQL text is passed over, since there is
        // nothing to execute for it.
        if (!sql.isEmpty())
            db.Execute(sql);
    }
    // Naming the columns on both sides of the copy makes it independent of column order. It also
    // means that change may alter the type, size or default of a field, but a renamed or added
    // field would not be found in the saved rows.
    QStringList columns;
    for (const DbFieldInfo& f : table.fields)
        columns << DbQuoteName(f.name);
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                   .arg(DbQuoteName(name), columns.join(QStringLiteral(", ")), saved));
    db.Execute(QStringLiteral("DROP TABLE %1").arg(saved));
}

// Each test gets a new temporary directory with a database of the built-in structure, two people,
// a note for each and a contact link for each. The damage is then done to that database, and the
// texts taken at the end of SetUp say what the repair has to arrive at.
class DatabaseStructureTest : public ::testing::Test
{
protected:
    // The test that walks through many kinds of damage calls this again for each of them, after
    // deleting the file. It therefore has to build everything from nothing and take the reference
    // texts anew.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.Create(dir.filePath(QStringLiteral("Family.tdb")));
        CFamilySchema::Builtin().CreateIn(db);
        db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES "
                                  "(1, 'John /Smith/', 'Smith', 'M'), (2, 'Mary /Jones/', 'Jones', 'F')"));
        db.Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Flags], [Note]) VALUES "
                                  "(1, 'I', 1, 'G', 0, 'A note'), (2, 'I', 2, 'G', 0, 'Another')"));
        db.Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence]) VALUES "
                                  "('I', 1, 5, 1), ('I', 2, 6, 1)"));
        // Both texts are taken after the rows are in, since the rows are part of what a repair has
        // to keep.
        pristineStructure = StructureOf(db);
        pristineRows = DefinedRows(db);
    }

    // These four helpers build the expected wording from the string resources. Check only speaks
    // of missing and changed objects, the repair of added and replaced ones, and the word for
    // changed is the one that follows its list instead of leading it.
    QString Missing(const QString& list) { return ResString(1903) + QLatin1Char(' ') + list; }
    QString Changed(const QString& list) { return list + QLatin1Char(' ') + ResString(2531, kResUpper); }
    QString Added(const QString& list) { return ResString(41796) + QLatin1Char(' ') + list; }
    QString Replaced(const QString& list) { return ResString(1934) + QLatin1Char(' ') + list; }
    // "1 index", "2 indexes": the word the count takes.
    QString Count(int count, int stringId)
    {
        const QString words[][2] = {{QStringLiteral("table"), QStringLiteral("tables")},
            {QStringLiteral("field"), QStringLiteral("fields")}, {QStringLiteral("index"), QStringLiteral("indexes")},
            {QStringLiteral("query"), QStringLiteral("queries")}};
        // The string id picks the pair of words: 47644 - 47642 = 2 is the index row, so Count(2,
        // 47644) gives "2 indexes" and Count(1, 47643) gives "1 field". Only the ids 47642 to
        // 47645 have a row in the array.
        return QStringLiteral("%1 %2").arg(count).arg(words[stringId - 47642][count == 1 ? 0 : 1]);
    }

    // The directory is declared first and so destroyed last, after the database object that holds
    // a file in it.
    QTemporaryDir dir;
    ScopedAppServices services;
    DbDatabase db;
    QString pristineStructure;
    QString pristineRows;
};

TEST_F(DatabaseStructureTest, TheBuiltInStructureGivesAnEmptyReportInBothModes)
{
    // The text put in beforehand shows that the check replaces the report; one that only appended
    // to it would leave "left over" standing.
    QString report = QStringLiteral("left over");
    EXPECT_TRUE(CheckDatabaseStructure(db, report, false));
    EXPECT_EQ(report, QString());
    EXPECT_TRUE(CheckDatabaseStructure(db, report, true));
    EXPECT_EQ(report, QString());
    // A repair with nothing to do must also leave the structure and the rows as they were, not
    // merely report nothing.
    EXPECT_EQ(StructureOf(db), pristineStructure);
    EXPECT_EQ(DefinedRows(db), pristineRows);
}

TEST_F(DatabaseStructureTest, EachDifferenceIsReportedAndRepairedKeepingEveryRow)
{
    // The two expected reports belong to the same damage seen in the two modes. An empty
    // checkReport also means that check only has to answer true, which the loop below derives from
    // it.
    struct Case {
        const char* what;
        std::function<void(DbDatabase&)> damage;
        QString checkReport;
        QString repairReport;
        bool restoresStructure = true; // false: something the check leaves alone stays
    };
    // Every entry runs on a database made anew, so the reports count the damage of that entry
    // alone and the order of the entries does not matter.
    const Case cases[] = {
        {"a dropped index", [](DbDatabase& d) { d.Execute(QStringLiteral("DROP INDEX [Individuals.Search Name]")); },
            Missing(Count(1, 47644)), Added(Count(1, 47644))},
        {"a dropped view", [](DbDatabase& d) { d.Execute(QStringLiteral("DROP VIEW [ContactCounts]")); },
            Missing(Count(1, 47645)), Added(Count(1, 47645))},
        {"a missing field",
            [](DbDatabase& d) { d.Execute(QStringLiteral("ALTER TABLE [Notes] DROP COLUMN [Flags]")); },
            Missing(Count(1, 47643)), Added(Count(1, 47643))},
        {"a changed field type and a changed index",
            [](DbDatabase& d) {
                // Two differences are put into one table: [Flags] becomes a text field without a
                // default, and the index RefKey loses its last field. Check only counts one field
                // and one index as changed, while the repair rebuilds the table and so counts the
                // field as replaced and the table's two indexes as added.
                ReplaceTable(d, QStringLiteral("Notes"), [](FamilySchemaTable& t) {
                    for (DbFieldInfo& f : t.fields) {
                        if (f.name == QLatin1String("Flags")) {
                            f.type = DbFieldType::Text;
                            f.size = 20;
                            f.defaultValue.clear();
                        }
                    }
                    for (FamilySchemaIndex& i : t.indexes) {
                        if (i.info.name == QLatin1String("RefKey"))
                            i.info.fields.removeLast();
                    }
                });
            },
            Changed(Count(1, 47643) + QStringLiteral(", ") + Count(1, 47644)),
            // The rebuilt table gets every index anew.
            Added(Count(2, 47644)) + QStringLiteral("; ") + Replaced(Count(1, 47643))},
        {"a changed query",
            [](DbDatabase& d) {
                // The view keeps its name and changes its SQL, so it has to come out as changed
                // and not as missing.
                d.SetQuerySql(QStringLiteral("NameCounts"), QStringLiteral("SELECT 1 AS [ID], 2 AS [CountOfNames]"));
            },
            Changed(Count(1, 47645)), Replaced(Count(1, 47645))},
        {"an extra table, index and query",
            [](DbDatabase& d) {
                // None of these extras is a difference to the check, so both reports stay empty.
                // The structure text still differs from the first one, because [Notes.Mine] sits
                // on a built-in table and appears in it; [Extra] and [My Query] do not.
                d.Execute(QStringLiteral("CREATE TABLE [Extra] ([A] LONG)"));
                d.Execute(QStringLiteral("INSERT INTO [Extra] VALUES (7)"));
                d.Execute(QStringLiteral("CREATE INDEX [Notes.Mine] ON [Notes] ([Note])"));
                d.Execute(QStringLiteral("CREATE VIEW [My Query] AS SELECT 1"));
            },
            QString(), QString(), false},
        {"the tolerated ContactCounts variant",
            [](DbDatabase& d) {
                // This SQL has the two join conditions in the other order than the built-in query.
                // The check accepts it and the repair does not overwrite it, so the structure text
                // keeps the variant.
                d.SetQuerySql(QStringLiteral("ContactCounts"),
                    QStringLiteral("SELECT [Individuals].[ID], Count([Contact Links].[Contact Ref]) AS [CountOfContacts] "
                                   "FROM [Individuals] LEFT JOIN [Contact Links] ON [Individuals].[Ref Type] = "
                                   "[Contact Links].[Ref Type] AND [Individuals].[ID] = [Contact Links].[Ref] "
                                   "GROUP BY [Individuals].[ID]"));
            },
            QString(), QString(), false},
        {"a missing table and a missing field elsewhere",
            [](DbDatabase& d) {
                // Check only counts the lost table as one table and says nothing of its fields.
                // The repair counts what it made: one field for [Notes] and nine for [Witnesses]
                // give the 10, and the 3 indexes come with the new table. No row was ever put into
                // [Witnesses], so the rows can still match.
                d.Execute(QStringLiteral("ALTER TABLE [Notes] DROP COLUMN [Flags]"));
                d.Execute(QStringLiteral("DROP TABLE [Witnesses]"));
            },
            Missing(Count(1, 47642) + QStringLiteral(", ") + Count(1, 47643)),
            Added(Count(1, 47642) + QStringLiteral(", ") + Count(10, 47643) + QStringLiteral(", ")
                + Count(3, 47644))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file has to be closed and removed with its journals before SetUp creates the
        // database at the same path again; otherwise the damage of one case would reach the next.
        TearDown();
        db.Close();
        DbDatabase::RemoveWithJournals(dir.filePath(QStringLiteral("Family.tdb")));
        SetUp();
        c.damage(db);
        // The dump is taken after the damage, since some of the cases remove a column or add a
        // table themselves.
        const QStringList damagedRows = SortedDump(db);

        QString report;
        // In check-only mode the answer is true exactly when no difference was found, so it has to
        // agree with the report being empty.
        EXPECT_EQ(CheckDatabaseStructure(db, report, false), c.checkReport.isEmpty());
        EXPECT_EQ(report, c.checkReport);
        EXPECT_EQ(SortedDump(db), damagedRows); // check only writes nothing

        // With repair the answer tells whether the database could be put right, and the report
        // tells what was done; a non-empty report is therefore no failure here.
        EXPECT_TRUE(CheckDatabaseStructure(db, report, true)) << report.toStdString();
        EXPECT_EQ(report, c.repairReport);
        if (c.restoresStructure) {
            EXPECT_EQ(StructureOf(db), pristineStructure);
        }
        // This comparison holds even where [Flags] was dropped with its values: the rows of SetUp
        // hold 0 in it, and the column made again gives them the same value.
        EXPECT_EQ(DefinedRows(db), pristineRows);
        EXPECT_FALSE(db.HasTable(QStringLiteral("Notes1")));
        // A second check-only run shows that the repair ends in a state which the check itself
        // accepts.
        EXPECT_TRUE(CheckDatabaseStructure(db, report, false));
        EXPECT_EQ(report, QString());
    }
}

TEST_F(DatabaseStructureTest, ARepairMakesTheIndexesOnExpressionsAgain)
{
    const QString individualNames = QStringLiteral("Individual Names");
    struct Case
    {
        // The damage takes no database here but works on the fixture's through the capture. Both
        // cases run one after the other on the same file, so the second starts from what the
        // repair of the first left.
        const char* what;
        std::function<void()> damage;
        QString repairReport;
    } cases[] = {
        {"the index dropped",
            [&] { db.Execute(QStringLiteral("DROP INDEX [Individual Names.Unmarked Name]")); }, QString()},
        {"its table rebuilt by the repair",
            [&] {
                ReplaceTable(db, individualNames, [](FamilySchemaTable& t) {
                    for (DbFieldInfo& f : t.fields) {
                        if (f.name == QLatin1String("Flags")) {
                            f.type = DbFieldType::Text;
                            f.size = 20;
                            f.defaultValue.clear();
                        }
                    }
                });
            },
            Added(Count(8, 47644)) + QStringLiteral("; ") + Replaced(Count(1, 47643))},
    };
    db.Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name]) VALUES (1, 'John /Smith/')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        // ReplaceTable creates only the indexes listed in the table definition. The index on an
        // expression is not among them, so it is gone after the rebuild just as after the plain
        // drop.
        ASSERT_FALSE(CFamilySchema::HasExpressionIndex(db, kUnmarkedNameIndex));
        // Not a difference the check reports: the open makes it too.
        QString report;
        // The answer is not looked at because it differs between the cases: the dropped index
        // alone is no difference, the changed field is one. What counts is that check only does
        // not create the index.
        CheckDatabaseStructure(db, report, false);
        EXPECT_FALSE(CFamilySchema::HasExpressionIndex(db, kUnmarkedNameIndex));
        EXPECT_TRUE(CheckDatabaseStructure(db, report, true)) << report.toStdString();
        EXPECT_EQ(report, c.repairReport);
        EXPECT_TRUE(CFamilySchema::HasExpressionIndex(db, kUnmarkedNameIndex));
        // INDEXED BY makes SQLite refuse the statement when it cannot use that index, so a result
        // proves the index exists and fits the expression. 'JOHN SMITH' finds 'John /Smith/'
        // because the slashes are removed and the collation passes over the case.
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [Name] FROM [Individual Names] INDEXED BY "
                                               "[Individual Names.Unmarked Name] WHERE replace([Name], '/', '') "
                                               "COLLATE TMRTEXT = 'JOHN SMITH'"))
                      .toString(),
            QStringLiteral("John /Smith/"));
    }
}

TEST_F(DatabaseStructureTest, ARepairThatRebuildsTheIndividualsMakesTheNameWordsAgain)
{
    // The table rebuilt with a field of another size: its triggers went
    // with the old table, and the words of the names stayed behind.
    ReplaceTable(db, QStringLiteral("Individuals"), [](FamilySchemaTable& t) {
        for (DbFieldInfo& f : t.fields) {
            if (f.name == QLatin1String("Sex"))
                f.size = 9;
        }
    });
    // With the triggers gone this change does not reach the stored words. The repair must
    // therefore work the words out from the names again; putting the triggers back would not be
    // enough.
    db.Execute(QStringLiteral("UPDATE [Individuals] SET [Name] = 'John Henry /Smith/' WHERE [ID] = 1"));
    ASSERT_FALSE(CFamilySchema::HasNameWords(db));
    QString report;
    EXPECT_TRUE(CheckDatabaseStructure(db, report, true)) << report.toStdString();
    EXPECT_TRUE(CFamilySchema::HasNameWords(db));
    // The inner query sorts the words before group_concat joins them, so the expected texts can be
    // written in a fixed order.
    auto wordsOf = [&](int person) {
        return db.QueryValue(QStringLiteral("SELECT group_concat(w, ',') FROM (SELECT [Word] AS w FROM "
                                            "[Individual Name Words] WHERE [Ind ID] = ? ORDER BY [Word])"),
                     {person})
            .toString();
    };
    // 'John Henry /Smith/' gives two entries, "Henry Smith" and "Smith"; the leading "John" gets
    // none of its own.
    EXPECT_EQ(wordsOf(1), QStringLiteral("Henry Smith,Smith"));
    EXPECT_EQ(wordsOf(2), QStringLiteral("Jones"));
    // The triggers are back on the rebuilt table.
    db.Execute(QStringLiteral("UPDATE [Individuals] SET [Name] = 'Mary Ann /Jones/' WHERE [ID] = 2"));
    EXPECT_EQ(wordsOf(2), QStringLiteral("Ann Jones,Jones"));
}

TEST_F(DatabaseStructureTest, ExtrasOfTheUserStayThroughARepair)
{
    db.Execute(QStringLiteral("CREATE TABLE [Extra] ([A] LONG)"));
    db.Execute(QStringLiteral("INSERT INTO [Extra] VALUES (7)"));
    db.Execute(QStringLiteral("CREATE INDEX [Notes.Mine] ON [Notes] ([Note])"));
    db.Execute(QStringLiteral("CREATE VIEW [My Query] AS SELECT 1 AS [One]"));
    // Dropping a built-in index gives the repair something to write, so the extras are tested
    // against a repair that really changes the file.
    db.Execute(QStringLiteral("DROP INDEX [Individuals.Name]"));
    QString report;
    EXPECT_TRUE(CheckDatabaseStructure(db, report, true));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [A] FROM [Extra]")).toInt(), 7);
    // The index was created as [Notes.Mine] and is asked for as Mine of the table Notes: the name
    // in the file carries the table name and a dot in front.
    EXPECT_EQ(db.GetIndex(QStringLiteral("Notes"), QStringLiteral("Mine")).fields, QStringList{QStringLiteral("Note")});
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [One] FROM [My Query]")).toInt(), 1);
}

TEST_F(DatabaseStructureTest, AFieldOfTheSameNameWithAnotherDefaultIsChanged)
{
    ReplaceTable(db, QStringLiteral("Contact Links"), [](FamilySchemaTable& t) {
        for (DbFieldInfo& f : t.fields) {
            // Type and size stay the same and only the default differs. It is kept as SQL text, so
            // the quotes belong to the value.
            if (f.name == QLatin1String("Ref Type"))
                f.defaultValue = QStringLiteral("'F'");
        }
    });
    QString report;
    EXPECT_FALSE(CheckDatabaseStructure(db, report, false));
    EXPECT_EQ(report, Changed(Count(1, 47643)));
}

TEST_F(DatabaseStructureTest, ToleratedQueryVariantsAreThePairInEitherOrderOnly)
{
    // The texts a and b differ only in the order of the two conditions after ON.
    const QString a = QStringLiteral(
        "SELECT [Individuals].[ID], Count([Contact Links].[Contact Ref]) AS [CountOfContacts] FROM [Individuals] "
        "LEFT JOIN [Contact Links] ON [Individuals].[ID] = [Contact Links].[Ref] AND [Individuals].[Ref Type] = "
        "[Contact Links].[Ref Type] GROUP BY [Individuals].[ID]");
    const QString b = QStringLiteral(
        "SELECT [Individuals].[ID], Count([Contact Links].[Contact Ref]) AS [CountOfContacts] FROM [Individuals] "
        "LEFT JOIN [Contact Links] ON [Individuals].[Ref Type] = [Contact Links].[Ref Type] AND [Individuals].[ID] = "
        "[Contact Links].[Ref] GROUP BY [Individuals].[ID]");
    // The built-in query is one of the pair.
    EXPECT_EQ(CFamilySchema::Builtin().FindQuery(QStringLiteral("ContactCounts"))->sql, a);
    // A line break in place of the blank before FROM, together with the trailing blanks and break
    // in the case below, shows that white space does not count in the comparison.
    QString split = b;
    split.replace(QStringLiteral(" FROM"), QStringLiteral("\r\nFROM"));
    struct Case {
        QString family, builtIn;
        bool tolerated;
    };
    // Each entry holds the query of the family file, the built-in one and the expected answer. Two
    // equal texts give false, so the function tells a variant from the built-in query and cannot
    // serve as a test for equality.
    const Case cases[] = {
        {b, a, true},
        {a, b, true},
        {split + QStringLiteral("  \r\n"), a, true},
        {b.toLower(), a, true},
        {a, a, false},
        {b, b, false},
        {b + QStringLiteral(" HAVING 1"), a, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsToleratedQueryVariant(c.family, c.builtIn), c.tolerated) << c.family.toStdString();
}

class NullKeyIndexTest : public DatabaseStructureTest
{
protected:
    // [Contact Links] without its primary index and with two rows whose
    // [Ref Type] key field is null.
    void SetUp() override
    {
        // The tables and the first two contact links come from the base class, so it has to run
        // first.
        DatabaseStructureTest::SetUp();
        db.Execute(QStringLiteral("DROP INDEX [Contact Links.PrimaryKey]"));
        db.Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence]) VALUES "
                                  "(NULL, 3, 7, 1), (NULL, 4, 8, 1)"));
    }
    ScriptedMessageService& messages() { return services.messages(); }
};

TEST_F(NullKeyIndexTest, YesGivesTheKeyItsDefaultAndMakesTheIndex)
{
    // The answer has to be laid ready before the check runs, because the question is asked in the
    // middle of the repair.
    messages().Script(IDYES);
    QString report;
    EXPECT_TRUE(CheckDatabaseStructure(db, report, true));
    EXPECT_EQ(report, Added(Count(1, 47644)));
    ASSERT_EQ(messages().Messages().size(), 1);
    // The records named are those whose [Ref] is 3 and 4, the two rows this fixture added with a
    // null key; the rows of the base class have their value and are not counted.
    EXPECT_EQ(messages().LastText(),
        QStringLiteral("The index PrimaryKey of the table Contact Links cannot be created: 2 records have no value "
                       "in its key (records 3, 4). Give them the key's default value and create the index?"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Contact Links]")).toInt(), 4);
    // The two null keys were filled with 'I', so all four rows now read alike. Sorting by [Ref] in
    // the inner query fixes the order of the joined text.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat([Ref Type] || [Ref], ',') FROM "
                                           "(SELECT * FROM [Contact Links] ORDER BY [Ref])"))
                  .toString(),
        QStringLiteral("I1,I2,I3,I4"));
    EXPECT_TRUE(db.GetIndex(QStringLiteral("Contact Links"), QStringLiteral("PrimaryKey")).primary);
}

TEST_F(NullKeyIndexTest, NoKeepsEveryRowAndLeavesTheIndexOutWithAWord)
{
    // Declining is not a failure: the repair still answers true and reports the index in its list,
    // followed by a sentence that names the index left out and its table.
    messages().Script(IDNO);
    const QStringList before = SortedDump(db);
    QString report;
    EXPECT_TRUE(CheckDatabaseStructure(db, report, true));
    EXPECT_EQ(report, Added(Count(1, 47644)) + QStringLiteral("; ")
            + FormatText(ResString(2530), QStringLiteral("PrimaryKey"), QStringLiteral("Contact Links")));
    EXPECT_EQ(SortedDump(db), before);
    EXPECT_THROW(db.GetIndex(QStringLiteral("Contact Links"), QStringLiteral("PrimaryKey")), DbException);
}

TEST_F(NullKeyIndexTest, FillingTheKeysIsAllOrNothingAtEveryWrite)
{
    ExpectAllOrNothingAtEveryWrite(
        db,
        [&] {
            // The action is run again for every write that is made to fail, and each run needs an
            // answer of its own for the question.
            messages().Script(IDYES);
            QString report;
            return CheckDatabaseStructure(db, report, true);
        },
        QStringLiteral("null-key repair"));
}

TEST_F(DatabaseStructureTest, ARepairFailingHalfWayLeavesTheDatabaseAsItWas)
{
    // A missing index made first, a rebuilt table, then a unique index the
    // rows violate: the last step fails and everything before is undone.
    db.Execute(QStringLiteral("DROP INDEX [Individuals.Search Name]"));
    db.Execute(QStringLiteral("ALTER TABLE [Notes] DROP COLUMN [Flags]"));
    // Without its indexes the table accepts the same pair twice. Those two rows are what the
    // unique index trips over when the repair tries to make it again.
    ReplaceTable(db, QStringLiteral("Place Flags"), [](FamilySchemaTable& t) { t.indexes.clear(); });
    db.Execute(QStringLiteral("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (1, 1), (1, 1)"));
    const QStringList rows = SortedDump(db);
    // The SQL of every object is compared along with its type and name, so a table rebuilt under
    // its old name with another definition would show.
    QStringList objects;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
        objects << row[0].toString() + row[1].toString() + row[2].toString();

    QString report;
    EXPECT_FALSE(CheckDatabaseStructure(db, report, true));
    // The report begins with the index and table that could not be made and ends with an error
    // number in brackets; the text between them is left open here.
    EXPECT_TRUE(report.startsWith(FormatText(ResString(2511), QStringLiteral("PrimaryKey"),
        QStringLiteral("Place Flags")) + QStringLiteral(": ")))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith(QStringLiteral("(3022)"))) << report.toStdString();
    QStringList after;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
        after << row[0].toString() + row[1].toString() + row[2].toString();
    EXPECT_EQ(after, objects);
    EXPECT_EQ(SortedDump(db), rows);
}

} // namespace
