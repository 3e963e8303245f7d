// Indexes taken off for a bulk import and put back: the same indexes in the
// same order afterwards, the primary and "Ind ID" indexes kept unless all
// are asked for, and a process killed between the two leaves a database
// that gets every index back at its next open.
#include "database/OpenDocumentFixture.h"

#include "database/IndexSuspension.h"
#include "platform/MessageBoxes.h"
#include "support/IndexTruth.h"
#include "support/WriteFaults.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kImportTables[] = {"Individuals", "Individual Names", "Child to Family Links",
    "Spouse to Family Links", "Events"};

QString IndexesOf(DbDatabase& db, const QString& table)
{
    QStringList lines;
    for (const DbIndexInfo& i : db.GetIndexes(table))
        lines << QStringLiteral("%1 (%2) %3%4%5")
                     .arg(i.name, i.fields.join(QLatin1Char(',')))
                     .arg(i.primary)
                     .arg(i.unique)
                     .arg(i.ignoreNulls);
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

// The indexes in the order the engine lists their creation.
QStringList CreationOrder(DbDatabase& db, const QString& table)
{
    QStringList names;
    for (const QVariantList& row : db.Query(
             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL "
                            "ORDER BY rowid"),
             {table}))
        names << row.first().toString();
    return names;
}

class IndexSuspensionTest : public FamilyDbTest
{
};

TEST_F(IndexSuspensionTest, SuspendedTablesGetTheirIndexesBackAsTheyWere)
{
    QMap<QString, QString> before;
    for (const char* t : kImportTables)
        before[QString::fromLatin1(t)] = IndexesOf(*db, QString::fromLatin1(t));
    for (const char* t : kImportTables) {
        const QString table = QString::fromLatin1(t);
        ASSERT_TRUE(SuspendTableIndexes(table, table == QLatin1String("Spouse to Family Links")));
    }
    // Only the row keys and the kept indexes are left.
    EXPECT_EQ(IndexesOf(*db, QStringLiteral("Individuals")), QStringLiteral("PrimaryKey (ID) 110"));
    EXPECT_EQ(IndexesOf(*db, QStringLiteral("Individual Names")),
        QStringLiteral("Ind ID (Ind ID,Sequence) 000\nPrimaryKey (ID) 110"));
    EXPECT_EQ(IndexesOf(*db, QStringLiteral("Spouse to Family Links")), QStringLiteral("PrimaryKey (ID) 110"));
    EXPECT_TRUE(HasSuspendedIndexes(*db));

    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'A')"));
    for (const char* t : kImportTables)
        ASSERT_TRUE(RestoreTableIndexes(QString::fromLatin1(t)));
    for (const char* t : kImportTables)
        EXPECT_EQ(IndexesOf(*db, QString::fromLatin1(t)), before[QString::fromLatin1(t)]) << t;
    EXPECT_FALSE(HasSuspendedIndexes(*db));
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(IndexSuspensionTest, RestoringKeepsTheOrderAndTouchesOnlyItsTable)
{
    const QStringList order = CreationOrder(*db, QStringLiteral("Events"));
    ASSERT_GE(order.size(), 3);
    ASSERT_TRUE(SuspendTableIndexes(QStringLiteral("Events"), false));
    ASSERT_TRUE(SuspendTableIndexes(QStringLiteral("Individuals"), false));
    // A second suspension finds nothing more to take off.
    ASSERT_TRUE(SuspendTableIndexes(QStringLiteral("Events"), false));
    ASSERT_TRUE(RestoreTableIndexes(QStringLiteral("Events")));
    EXPECT_EQ(CreationOrder(*db, QStringLiteral("Events")), order);
    EXPECT_EQ(IndexesOf(*db, QStringLiteral("Individuals")), QStringLiteral("PrimaryKey (ID) 110"));
    EXPECT_TRUE(HasSuspendedIndexes(*db));
    // A table with nothing recorded restores to what it is.
    EXPECT_TRUE(RestoreTableIndexes(QStringLiteral("Notes")));
    EXPECT_TRUE(RestoreTableIndexes(QStringLiteral("Individuals")));
    EXPECT_FALSE(HasSuspendedIndexes(*db));
}

// The connection remembers index lists; after every step of a suspension,
// a restoration and a failed restoration they are what the engine holds.
TEST_F(IndexSuspensionTest, TheListedIndexesAreTheEnginesAfterEveryStep)
{
    const auto expectTruth = [&](const char* step) {
        for (const char* t : kImportTables) {
            const QString table = QString::fromLatin1(t);
            EXPECT_EQ(ListedIndexLines(*db, table), EngineIndexLines(*db, table)) << step << ": " << t;
        }
        const QString flags = QStringLiteral("Place Flags");
        EXPECT_EQ(ListedIndexLines(*db, flags), EngineIndexLines(*db, flags)) << step;
    };
    const QString full = ListedIndexLines(*db, QStringLiteral("Events"));
    expectTruth("before");
    for (const char* t : kImportTables) {
        ASSERT_TRUE(SuspendTableIndexes(QString::fromLatin1(t), false));
        expectTruth("suspended");
    }
    EXPECT_NE(ListedIndexLines(*db, QStringLiteral("Events")), full);
    for (const char* t : kImportTables) {
        ASSERT_TRUE(RestoreTableIndexes(QString::fromLatin1(t)));
        expectTruth("restored");
    }
    EXPECT_EQ(ListedIndexLines(*db, QStringLiteral("Events")), full);

    ASSERT_TRUE(SuspendTableIndexes(QStringLiteral("Place Flags"), true));
    expectTruth("all suspended");
    db->Execute(QStringLiteral("INSERT INTO [Place Flags] VALUES (1, 1), (1, 1)"));
    EXPECT_FALSE(RestoreTableIndexes(QStringLiteral("Place Flags")));
    expectTruth("failed restoration");
    db->Execute(QStringLiteral("DELETE FROM [Place Flags] WHERE rowid = (SELECT max(rowid) FROM [Place Flags])"));
    EXPECT_TRUE(RestoreSuspendedIndexes(*db));
    expectTruth("restored at last");
    EXPECT_FALSE(ListedIndexLines(*db, QStringLiteral("Place Flags")).isEmpty());
}

TEST_F(IndexSuspensionTest, AnUnknownTableIsReportedAndNothingChanges)
{
    EXPECT_FALSE(SuspendTableIndexes(QStringLiteral("No Such Table"), false));
    EXPECT_EQ(messages().Messages().size(), 1);
    EXPECT_FALSE(RestoreTableIndexes(QStringLiteral("No Such Table")));
    EXPECT_FALSE(HasSuspendedIndexes(*db));
}

TEST_F(IndexSuspensionTest, AnIndexTheRowsNowViolateStaysRecordedAndIsReported)
{
    ASSERT_TRUE(SuspendTableIndexes(QStringLiteral("Place Flags"), true));
    db->Execute(QStringLiteral("INSERT INTO [Place Flags] VALUES (1, 1), (1, 1)"));
    EXPECT_FALSE(RestoreTableIndexes(QStringLiteral("Place Flags")));
    EXPECT_EQ(messages().Messages().size(), 1);
    EXPECT_TRUE(HasSuspendedIndexes(*db));
    db->Execute(QStringLiteral("DELETE FROM [Place Flags] WHERE rowid = (SELECT max(rowid) FROM [Place Flags])"));
    EXPECT_TRUE(RestoreSuspendedIndexes(*db));
    EXPECT_TRUE(db->GetIndex(QStringLiteral("Place Flags"), QStringLiteral("PrimaryKey")).primary);
}

TEST_F(IndexSuspensionTest, AProcessKilledBetweenSuspendAndRestoreLeavesIndexesTheNextOpenPutsBack)
{
    const QString file = db->GetName();
    QMap<QString, QString> before;
    for (const char* t : kImportTables)
        before[QString::fromLatin1(t)] = IndexesOf(*db, QString::fromLatin1(t));
    db->Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
    doc.reset(); // the file is closed; the child opens it for itself

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DbDatabase own;
        own.Open(file);
        for (const char* t : kImportTables)
            SuspendTableIndexes(own, QString::fromLatin1(t), false);
        own.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'A')"));
        ::raise(SIGKILL); // killed in the middle of the import
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        DbDatabase look;
        look.Open(file, kDbOpenReadOnly);
        EXPECT_NE(IndexesOf(look, QStringLiteral("Individuals")), before[QStringLiteral("Individuals")]);
        look.Close();
    }

    CTamrixDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file)) << messages().LastText().toStdString();
    for (const char* t : kImportTables)
        EXPECT_EQ(IndexesOf(*reopened.GetDatabase(), QString::fromLatin1(t)), before[QString::fromLatin1(t)]) << t;
    EXPECT_FALSE(HasSuspendedIndexes(*reopened.GetDatabase()));
    EXPECT_EQ(reopened.GetDatabase()->QueryValue(QStringLiteral("SELECT [Name] FROM [Individuals]")).toString(),
        QStringLiteral("A"));
}

// A table with an index of every kind the engine keeps: on fields, on an
// expression, over part of the rows, and the one a unique constraint makes.
const char* const kKindsTable = "Index Kinds";

void MakeKindsTable(DbDatabase& db)
{
    db.Execute(QStringLiteral(
        "CREATE TABLE [Index Kinds] ([ID] INTEGER PRIMARY KEY, [Name] TEXT, [Rank] INTEGER, [Code] TEXT UNIQUE);"
        "CREATE INDEX [Index Kinds.Name] ON [Index Kinds] ([Name]);"
        "CREATE INDEX [Index Kinds.Unmarked] ON [Index Kinds] (replace([Name], '/', '') COLLATE TMRTEXT);"
        "CREATE INDEX [Index Kinds.High Rank] ON [Index Kinds] ([Rank]) WHERE [Rank] > 5;"
        "INSERT INTO [Index Kinds] ([Name], [Rank], [Code]) VALUES ('Ann /Lee/', 3, 'a'), ('Bo /Ek/', 9, 'b');"));
}

// Every index of a table as the engine stores it: name and definition, in
// the order they were made.
QStringList Definitions(DbDatabase& db, const QString& table)
{
    QStringList lines;
    for (const QVariantList& row : db.Query(
             QStringLiteral("SELECT name, ifnull(sql, '-') FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                            "ORDER BY rowid"),
             {table}))
        lines << row[0].toString() + QStringLiteral(" | ") + row[1].toString();
    return lines;
}

// The rows each index finds, read through that index and no other.
QString RowsThroughEachIndex(DbDatabase& db)
{
    const auto ids = [&](const char* sql) {
        QStringList found;
        for (const QVariantList& row : db.Query(QString::fromLatin1(sql)))
            found << row[0].toString();
        return found.join(QLatin1Char(','));
    };
    return QStringList{
        ids("SELECT [ID] FROM [Index Kinds] INDEXED BY [Index Kinds.Name] WHERE [Name] >= 'B' ORDER BY [ID]"),
        ids("SELECT [ID] FROM [Index Kinds] INDEXED BY [Index Kinds.Unmarked] "
            "WHERE replace([Name], '/', '') COLLATE TMRTEXT = 'cy ray' ORDER BY [ID]"),
        ids("SELECT [ID] FROM [Index Kinds] INDEXED BY [Index Kinds.High Rank] WHERE [Rank] > 5 ORDER BY [ID]"),
        ids("SELECT [ID] FROM [Index Kinds] WHERE [Code] = 'c'"),
    }
        .join(QLatin1Char(';'));
}

bool BulkWriteWithIndexesOff(DbDatabase& db)
{
    try {
        db.BeginTrans();
        try {
            CSuspendedIndexes suspended(db);
            suspended.Suspend(QString::fromLatin1(kKindsTable));
            db.Execute(QStringLiteral("INSERT INTO [Index Kinds] ([Name], [Rank], [Code]) VALUES "
                                      "('Cy /Ray/', 7, 'c'), ('Di /Ray/', 2, 'd'), ('CY /RAY/', 8, 'e')"));
            db.Execute(QStringLiteral("UPDATE [Index Kinds] SET [Rank] = 1 WHERE [Code] = 'b'"));
            suspended.Restore();
            db.CommitTrans();
        } catch (...) {
            db.Rollback();
            throw;
        }
        return true;
    } catch (const DbException&) {
        return false;
    } catch (const CSuspendedIndexes::ShownFailure&) {
        return false;
    }
}

TEST_F(IndexSuspensionTest, EveryKindOfIndexComesBackWithItsOwnDefinition)
{
    MakeKindsTable(*db);
    const QString table = QString::fromLatin1(kKindsTable);
    const QStringList before = Definitions(*db, table);
    ASSERT_EQ(before.size(), 4);

    ASSERT_TRUE(SuspendTableIndexes(*db, table, false));
    // Only the index of the unique constraint is left: the engine keeps it
    // as part of the table.
    EXPECT_EQ(Definitions(*db, table), QStringList{QStringLiteral("sqlite_autoindex_Index Kinds_1 | -")});
    ASSERT_TRUE(BulkWriteWithIndexesOff(*db)); // a nested suspension finds nothing more
    db->Execute(QStringLiteral("INSERT INTO [Index Kinds] ([Name], [Rank], [Code]) VALUES ('Ed /Ray/', 6, 'f')"));
    ASSERT_TRUE(RestoreTableIndexes(*db, table));

    EXPECT_EQ(Definitions(*db, table), before);
    EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(RowsThroughEachIndex(*db), QStringLiteral("2,3,4,5,6;3,5;3,5,6;3"));
    EXPECT_FALSE(HasSuspendedIndexes(*db));
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(IndexSuspensionTest, TheNameIndexOnAnExpressionIsTakenOffAndPutBack)
{
    const QString names = QStringLiteral("Individual Names");
    const QStringList before = Definitions(*db, names);
    ASSERT_TRUE(before.join(QLatin1Char('\n')).contains(QLatin1String("Individual Names.Unmarked Name | CREATE")));
    ASSERT_TRUE(SuspendTableIndexes(*db, names, false));
    const QString during = Definitions(*db, names).join(QLatin1Char('\n'));
    EXPECT_FALSE(during.contains(QLatin1String("Unmarked Name")));
    EXPECT_TRUE(during.contains(QLatin1String("Individual Names.Ind ID | CREATE")));
    ASSERT_TRUE(RestoreTableIndexes(*db, names));
    EXPECT_EQ(Definitions(*db, names), before);
}

// A suspension that names columns takes off only the indexes holding one of
// them: by their fields (in any letter case), or, for an index on an
// expression or over part of the rows, by its definition naming the column;
// the index of a unique constraint stays. The others keep up with the writes
// in between, and each index comes back with its own definition.
TEST_F(IndexSuspensionTest, ASuspensionOfColumnsTakesOffOnlyTheIndexesHoldingThem)
{
    MakeKindsTable(*db);
    db->Execute(QStringLiteral("CREATE INDEX [Index Kinds.Ranked Codes] ON [Index Kinds] ([Rank]) WHERE [Code] <> 'z'"));
    const QString table = QString::fromLatin1(kKindsTable);
    const QStringList before = Definitions(*db, table);
    ASSERT_EQ(before.size(), 5);
    const QString constraint = QStringLiteral("sqlite_autoindex_Index Kinds_1");
    const struct
    {
        QStringList columns;
        QStringList left; // the indexes still on the table
    } cases[] = {
        {{QStringLiteral("name")}, {constraint, QStringLiteral("Index Kinds.High Rank"), QStringLiteral("Index Kinds.Ranked Codes")}},
        {{QStringLiteral("Rank")}, {constraint, QStringLiteral("Index Kinds.Name"), QStringLiteral("Index Kinds.Unmarked")}},
        {{QStringLiteral("Code")},
            {constraint, QStringLiteral("Index Kinds.Name"), QStringLiteral("Index Kinds.Unmarked"), QStringLiteral("Index Kinds.High Rank")}},
        {{QStringLiteral("Nam"), QStringLiteral("ID")},
            {constraint, QStringLiteral("Index Kinds.Name"), QStringLiteral("Index Kinds.Unmarked"),
                QStringLiteral("Index Kinds.High Rank"), QStringLiteral("Index Kinds.Ranked Codes")}},
    };
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns.join(QLatin1Char(',')).toStdString());
        ASSERT_TRUE(SuspendTableIndexesHolding(*db, table, c.columns));
        QStringList left;
        for (const QString& line : Definitions(*db, table))
            left << line.section(QStringLiteral(" | "), 0, 0);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(HasSuspendedIndexes(*db), left.size() < before.size());
        EXPECT_EQ(ListedIndexLines(*db, table), EngineIndexLines(*db, table));
        db->Execute(QStringLiteral("INSERT INTO [Index Kinds] ([Name], [Rank], [Code]) VALUES ('Cy /Ray/', ?, ?)"),
            {7 + added, QStringLiteral("k%1").arg(added)});
        ++added;
        ASSERT_TRUE(RestoreTableIndexes(*db, table));
        // The indexes made again follow those that stayed.
        QStringList now = Definitions(*db, table);
        QStringList first;
        for (const QString& line : now.mid(0, c.left.size()))
            first << line.section(QStringLiteral(" | "), 0, 0);
        EXPECT_EQ(first, c.left);
        now.sort();
        QStringList expected = before;
        expected.sort();
        EXPECT_EQ(now, expected);
        EXPECT_FALSE(HasSuspendedIndexes(*db));
    }
    EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(RowsThroughEachIndex(*db), QStringLiteral("2,3,4,5,6;3,4,5,6;2,3,4,5,6;"));
    EXPECT_TRUE(messages().Messages().isEmpty());
}

// The suspensions of a bulk write add up: columns named later take off more
// indexes, a whole-table suspension the rest, and one restoration puts every
// index back; a failed suspension of columns is shown and thrown.
TEST_F(IndexSuspensionTest, SuspensionsOfColumnsAddUpAndAreRestoredTogether)
{
    MakeKindsTable(*db);
    const QString table = QString::fromLatin1(kKindsTable);
    const QStringList before = Definitions(*db, table);
    CSuspendedIndexes suspended(*db);
    suspended.Suspend(table, {});
    EXPECT_FALSE(HasSuspendedIndexes(*db));
    suspended.Suspend(table, {QStringLiteral("Rank")});
    EXPECT_EQ(Definitions(*db, table).size(), 3);
    EXPECT_FALSE(suspended.Holds(table));
    suspended.Suspend(table, {QStringLiteral("Name")});
    EXPECT_EQ(Definitions(*db, table).size(), 1);
    EXPECT_FALSE(suspended.Holds(table));
    suspended.Suspend(table);
    EXPECT_TRUE(suspended.Holds(table));
    suspended.Suspend(table, {QStringLiteral("Name")});
    suspended.Restore();
    EXPECT_FALSE(suspended.Holds(table));
    EXPECT_EQ(Definitions(*db, table), before); // all but the constraint's were taken off: the order is kept
    EXPECT_FALSE(HasSuspendedIndexes(*db));
    EXPECT_THROW(suspended.Suspend(QStringLiteral("No Such Table"), {QStringLiteral("Name")}), CSuspendedIndexes::ShownFailure);
    EXPECT_EQ(messages().Messages().size(), 1);
    suspended.Restore();
    EXPECT_EQ(Definitions(*db, table), before);
}

TEST_F(IndexSuspensionTest, AFailedBulkWriteLeavesEveryIndexAsItWas)
{
    MakeKindsTable(*db);
    const QStringList before = Definitions(*db, QString::fromLatin1(kKindsTable));
    const QString rowsBefore = RowsThroughEachIndex(*db);
    int runs = 0;
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        const bool ok = BulkWriteWithIndexesOff(*db);
        ++runs;
        if (!ok) {
            EXPECT_EQ(Definitions(*db, QString::fromLatin1(kKindsTable)), before) << "run " << runs;
            EXPECT_EQ(RowsThroughEachIndex(*db), rowsBefore) << "run " << runs;
            EXPECT_FALSE(HasSuspendedIndexes(*db)) << "run " << runs;
        }
        return ok;
    });
    EXPECT_GE(writes, 4);
    EXPECT_EQ(Definitions(*db, QString::fromLatin1(kKindsTable)), before);
    EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(RowsThroughEachIndex(*db), QStringLiteral("2,3,4,5;3,5;3,5;3"));
}

TEST_F(IndexSuspensionTest, ARolledBackSuspensionLeavesEveryIndex)
{
    MakeKindsTable(*db);
    const QStringList before = Definitions(*db, QString::fromLatin1(kKindsTable));
    db->BeginTrans();
    ASSERT_TRUE(SuspendTableIndexes(*db, QString::fromLatin1(kKindsTable), true));
    EXPECT_EQ(Definitions(*db, QString::fromLatin1(kKindsTable)).size(), 1);
    db->Rollback();
    EXPECT_EQ(Definitions(*db, QString::fromLatin1(kKindsTable)), before);
    EXPECT_FALSE(HasSuspendedIndexes(*db));
}

// The record of a suspension is read back from the file: a definition that
// is not one index of its table is refused and nothing else runs.
TEST_F(IndexSuspensionTest, ARecordedDefinitionThatIsNotOneIndexIsRefused)
{
    MakeKindsTable(*db);
    ASSERT_TRUE(SuspendTableIndexes(*db, QString::fromLatin1(kKindsTable), false));
    const struct
    {
        const char* sql;
    } cases[] = {
        {"CREATE INDEX [Index Kinds.Name] ON [Index Kinds] ([Name]); DROP TABLE [Notes]"},
        {"DROP TABLE [Notes]"},
        {"CREATE INDEX [Index Kinds.Name] ON [Notes] ([ID])"},
        {"CREATE TABLE [Index Kinds.Name] (x)"},
    };
    for (const auto& c : cases) {
        db->Execute(QStringLiteral("UPDATE [Suspended Indexes] SET [Sql] = ? WHERE [Engine Name] = 'Index Kinds.Name'"),
            {QString::fromLatin1(c.sql)});
        messages().Clear();
        EXPECT_FALSE(RestoreTableIndexes(*db, QString::fromLatin1(kKindsTable))) << c.sql;
        EXPECT_EQ(messages().Messages().size(), 1) << c.sql;
        EXPECT_TRUE(db->HasTable(QStringLiteral("Notes"))) << c.sql;
        EXPECT_FALSE(db->HasTable(QStringLiteral("Index Kinds.Name"))) << c.sql;
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Index Kinds.Name'"))
                      .toInt(),
            0)
            << c.sql;
        EXPECT_TRUE(HasSuspendedIndexes(*db)) << c.sql;
    }
    // The other two came back; the refused one stays recorded.
    EXPECT_EQ(Definitions(*db, QString::fromLatin1(kKindsTable)).size(), 3);
}

// A record left by an earlier version, without definitions, restores by
// the fields.
TEST_F(IndexSuspensionTest, ARecordWithoutDefinitionsRestoresByFields)
{
    MakeKindsTable(*db);
    db->Execute(QStringLiteral("DROP INDEX [Index Kinds.Name];"
                               "CREATE TABLE [Suspended Indexes] ([Sequence] INTEGER PRIMARY KEY, [Table] TEXT, "
                               "[Index] TEXT, [Fields] TEXT, [Primary] INTEGER, [Unique] INTEGER, "
                               "[Ignore Nulls] INTEGER);"
                               "INSERT INTO [Suspended Indexes] VALUES (1, 'Index Kinds', 'Name', 'Name', 0, 0, 0)"));
    EXPECT_TRUE(RestoreSuspendedIndexes(*db));
    EXPECT_EQ(db->GetIndex(QStringLiteral("Index Kinds"), QStringLiteral("Name")).fields, QStringList{"Name"});
    EXPECT_FALSE(HasSuspendedIndexes(*db));
    // A new suspension on such a record adds the definitions.
    db->Execute(QStringLiteral("CREATE TABLE [Suspended Indexes] ([Sequence] INTEGER PRIMARY KEY, [Table] TEXT, "
                               "[Index] TEXT, [Fields] TEXT, [Primary] INTEGER, [Unique] INTEGER, "
                               "[Ignore Nulls] INTEGER)"));
    const QStringList before = Definitions(*db, QString::fromLatin1(kKindsTable));
    ASSERT_TRUE(SuspendTableIndexes(*db, QString::fromLatin1(kKindsTable), false));
    ASSERT_TRUE(RestoreTableIndexes(*db, QString::fromLatin1(kKindsTable)));
    EXPECT_EQ(Definitions(*db, QString::fromLatin1(kKindsTable)), before);
}

} // namespace
