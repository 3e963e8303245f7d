// Indexes taken off for a bulk import and put back: the same indexes in the
// same order afterwards, the primary and "Ind ID" indexes kept unless all
// are asked for, and a process killed between the two leaves a database
// that gets every index back at its next open.
#include "database/OpenDocumentFixture.h"

#include "database/IndexSuspension.h"
#include "platform/MessageBoxes.h"
#include "support/IndexTruth.h"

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

} // namespace
