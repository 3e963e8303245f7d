// The check, repair, upgrade and compaction of a closed database file, as the
// check tool and the document's maintenance offer run them: the messages the
// user sees, what is written, and that nothing is written when the user
// declines or a step fails.
#include <gtest/gtest.h>

#include "database/DataMigration.h"
#include "database/DatabaseRepair.h"
#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "model/FamilySchema.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "support/TestFiles.h"
#include "support/WriteFaults.h"
#include "platform/db/Collation.h"
#include "platform/FormatText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

#include <sqlite3.h>

namespace {

// Each test gets a fresh fixture, so a new temporary folder with its own Family.tdb. The tests
// damage that file through Sql, run the code under test on its path, and read the result back
// through Value, Contents or the raw bytes. No helper leaves a connection open.
class DatabaseRepairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT leaves SetUp here if there is no folder, because the paths below would otherwise
        // point nowhere useful.
        ASSERT_TRUE(dir.isValid());
        DbDatabase db;
        db.Create(file());
        CFamilySchema::Builtin().CreateIn(db);
        // This is the version the upgrade test expects to find again after RepairDatabase has
        // filled an empty settings table.
        db.Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
        db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (1, 'A /B/', 'B')"));
        db.Close();
    }
    QString file() const { return dir.filePath(QStringLiteral("Family.tdb")); }
    // Opens and closes its own connection, so the file is closed again before RepairDatabase or
    // CompactDatabase opens it by path.
    void Sql(const QString& sql)
    {
        DbDatabase db;
        db.Open(file());
        db.Execute(sql);
        db.Close();
    }
    // Opens read-only so that looking at a result cannot change the file being judged.
    QVariant Value(const QString& sql)
    {
        DbDatabase db;
        db.Open(file(), kDbOpenReadOnly);
        const QVariant value = db.QueryValue(sql);
        db.Close();
        return value;
    }
    ScriptedMessageService& messages() { return services.messages(); }
    // The definitions and rows of the file.
    QStringList Contents()
    {
        DbDatabase db;
        db.Open(file(), kDbOpenReadOnly);
        QStringList lines;
        // Ordering by name makes two calls comparable line by line, whatever order the definitions
        // were created in. SortedDump adds the rows.
        for (const QVariantList& row : db.Query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
            lines << row[0].toString() + QLatin1Char('|') + row[1].toString() + QLatin1Char('|') + row[2].toString();
        lines += SortedDump(db);
        db.Close();
        return lines;
    }

    QTemporaryDir dir;
    ScopedAppServices services;
};

TEST_F(DatabaseRepairTest, ACheckOfASoundDatabaseSaysSoWithoutAsking)
{
    // The raw bytes are compared instead of the rows, so even a write that leaves the data equal
    // would fail the test.
    const QByteArray before = ReadFile(file());
    // With 0 as the second argument the tests get a check that asks before it writes; the upgrade
    // tests pass an older data version there and script no answer.
    EXPECT_TRUE(RepairDatabase(file(), 0));
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().Messages().first().heading, ResString(41779));
    EXPECT_EQ(messages().LastText(), ResString(41780));
    EXPECT_EQ(ReadFile(file()), before);
}

TEST_F(DatabaseRepairTest, ACheckWithDifferencesAsksAndRepairsOnOk)
{
    Sql(QStringLiteral("DROP INDEX [Individuals.Name]"));
    // The answer must be queued before the call, because the question is asked and answered inside
    // RepairDatabase.
    messages().Script(IDOK);
    EXPECT_TRUE(RepairDatabase(file(), 0));
    ASSERT_EQ(messages().Messages().size(), 2);
    // One dropped index gives the count 1. The same wording appears in the question and, after the
    // repair, in the closing message.
    const QString report = ResString(1903) + QStringLiteral(" 1 index");
    EXPECT_EQ(messages().Messages().first().text,
        FormatText(ResString(41782) + QStringLiteral(": %s\r\n%s"), report, ResString(41783)));
    EXPECT_EQ(messages().Messages().last().heading, ResString(41777));
    EXPECT_EQ(messages().LastText(), ResString(41796) + QStringLiteral(" 1 index"));
    // Asks the schema itself, so the test does not rest on the success message alone.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Individuals.Name'")).toInt(), 1);
}

TEST_F(DatabaseRepairTest, ACheckDeclinedChangesNothingAndSaysNothingMore)
{
    Sql(QStringLiteral("DROP INDEX [Individuals.Name]"));
    const QByteArray before = ReadFile(file());
    messages().Script(IDCANCEL);
    // Declining also returns false, so a caller cannot tell it from a failure by the result. The
    // single message is the question itself.
    EXPECT_FALSE(RepairDatabase(file(), 0));
    EXPECT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(ReadFile(file()), before);
}

TEST_F(DatabaseRepairTest, AFileThatIsNoFamilyDatabaseIsReportedVerbatim)
{
    // The percent sign would be read as a format directive if the name reached the message
    // unescaped, hence EscapeMessageText around the expected text.
    const QString other = dir.filePath(QStringLiteral("100% other.tdb"));
    {
        DbDatabase db;
        db.Create(other);
        db.Execute(QStringLiteral("PRAGMA application_id = 0")); // a plain SQLite file
        db.Close();
    }
    EXPECT_FALSE(RepairDatabase(other, 0));
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().LastText(),
        EscapeMessageText(FormatText(ResString(2396), other) + QStringLiteral(": ") + ResString(2397)));
    const QString missing = dir.filePath(QStringLiteral("missing.tdb"));
    EXPECT_FALSE(RepairDatabase(missing, 0));
    // Compares just the start, up to the colon; the reason that follows is left open and printed
    // if the test fails.
    EXPECT_TRUE(messages().LastText().startsWith(EscapeMessageText(FormatText(ResString(2396), missing) + ": ")))
        << messages().LastText().toStdString();
    // SQLite can create a file on opening, so this makes sure that a check of a wrong path leaves
    // no new database behind.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(DatabaseRepairTest, AnUpgradeOfAnEmptySettingsTableAddsTheRowWithTheCurrentVersion)
{
    Sql(QStringLiteral("DELETE FROM [Tamrix]"));
    // 20060524 is older than the 20060601 written by SetUp, so this call takes the upgrade path.
    // With no row to update, it has to insert one.
    EXPECT_TRUE(RepairDatabase(file(), 20060524));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Tamrix]")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Data Version] FROM [Tamrix]")).toString(), QStringLiteral("20060601"));
    EXPECT_EQ(messages().Messages().last().heading, ResString(41779));
}

TEST_F(DatabaseRepairTest, AFailedUpgradeShowsTheReportAndKeepsTheOldVersion)
{
    // A unique index that the rows violate stops the structure repair.
    Sql(QStringLiteral("UPDATE [Tamrix] SET [Data Version] = '20060524'"));
    // The index has to go first, or the insert of two equal rows below would be refused.
    Sql(QStringLiteral("DROP INDEX [Place Flags.PrimaryKey]"));
    // Both rows are (1, 1), so the unique index cannot be built again and the repair fails at that
    // step.
    Sql(QStringLiteral("INSERT INTO [Place Flags] VALUES (1, 1), (1, 1)"));
    // Definitions and rows are compared here, not bytes: the failed upgrade must leave the content
    // as it was, including the missing index and the duplicate rows.
    const QStringList before = Contents();
    EXPECT_FALSE(RepairDatabase(file(), 20060524));
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().Messages().first().heading, ResString(41781));
    EXPECT_TRUE(messages().LastText().startsWith(
        EscapeMessageText(FormatText(ResString(2511), QStringLiteral("PrimaryKey"), QStringLiteral("Place Flags")))));
    // The version must stay old, so that the file still counts as not upgraded after the failure.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Data Version] FROM [Tamrix]")).toString(), QStringLiteral("20060524"));
    EXPECT_EQ(Contents(), before);
}

TEST_F(DatabaseRepairTest, TheSavingOfACompactionIsReportedInKilobytesAndPercent)
{
    struct Case {
        qint64 oldSize, newSize;
        const char* text;
    };
    // The saving is shown in whole units of 1024 bytes and the percentage is cut, not rounded.
    // From 3072 to 1024 saves 2048 bytes, which is 2K, and 66.67 percent becomes 66. Saving 1 byte
    // of 1000 gives 0K and 0%. An old size of 0 must not lead to a division by zero.
    const Case cases[] = {
        {2048000, 1024000, "1000K (50%)"},
        {2048000, 2048000, "0K (0%)"},
        {1000, 999, "0K (0%)"},
        {3072, 1024, "2K (66%)"},
        {0, 0, "0K (0%)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompactionSavingText(c.oldSize, c.newSize), QString::fromLatin1(c.text)) << c.oldSize;
}

TEST_F(DatabaseRepairTest, CompactionReplacesTheFileKeepingEveryRowAndReportsTheSaving)
{
    // Adds the 2999 rows with IDs 2 to 3000, each with a name padded with zeros to 500 characters,
    // so the file grows by well over a megabyte.
    Sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "INSERT INTO [Individuals] ([ID], [Name]) SELECT i, printf('%0500d', i) FROM n"));
    // Deleting rows normally leaves their pages in the file as free space, which is what the
    // compaction can win back. Person 1 from SetUp stays.
    Sql(QStringLiteral("DELETE FROM [Individuals] WHERE [ID] > 1"));
    // A file of the user's under the first copy name stays untouched.
    WriteFile(file() + QStringLiteral("1"), QByteArray("mine"));
    // Must be read before the call, because the file at this path is replaced.
    const qint64 oldSize = QFileInfo(file()).size();
    EXPECT_TRUE(CompactDatabase(file()));
    const qint64 newSize = QFileInfo(file()).size();
    EXPECT_LT(newSize, oldSize);
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().Messages().first().heading, ResString(2400));
    EXPECT_EQ(messages().LastText(), FormatText(ResString(2658), CompactionSavingText(oldSize, newSize)));
    EXPECT_EQ(ReadFile(file() + QStringLiteral("1")), QByteArray("mine"));
    // The name ending in 1 is taken by the user's file, so a working copy under the next number
    // must not be left behind either.
    EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("2")));
    EXPECT_EQ(Value(QStringLiteral("SELECT [Name] FROM [Individuals]")).toString(), QStringLiteral("A /B/"));

    // Forgets the first report, so that the check below sees messages of the second run alone.
    messages().Clear();
    // With true as the second argument the compaction succeeds without a message, here on a file
    // that has just been compacted.
    EXPECT_TRUE(CompactDatabase(file(), true));
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(DatabaseRepairTest, ACompactionThatCannotOpenTheFileLeavesItAlone)
{
    DbDatabase holder;
    holder.Open(file()); // the program's own document still holds it
    EXPECT_FALSE(CompactDatabase(file()));
    ASSERT_EQ(messages().Messages().size(), 1);
    // Closed before the folder is listed, so that files SQLite may keep beside an open database do
    // not disturb the comparison.
    holder.Close();
    // Hidden files are included and the list must match exactly, so any leftover copy fails the
    // test.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, QStringList{QStringLiteral("Family.tdb")});
}

} // namespace

// Text indexes another tool rebuilt in its own order: the check reads them
// whole, says so, and the repair rebuilds them in the program's order.
TEST_F(DatabaseRepairTest, ACheckFindsTextIndexesInAnotherOrderAndTheRepairRebuildsThem)
{
    {
        DbDatabase db;
        db.Open(file());
        // Even numbers give "Mary 0", odd ones "mary 1". The mixed case is what makes the two sort
        // orders differ.
        for (int i = 0; i < 50; ++i)
            db.Execute(QStringLiteral("INSERT INTO [Individuals] ([Name], [Surname]) VALUES (?, 'x')"),
                {(i % 2 ? QStringLiteral("mary %1") : QStringLiteral("Mary %1")).arg(i)});
        db.Close();
    }
    // Plain SQLite calls stand in for the other tool, since the order of the indexes has to be
    // changed behind the program's back.
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file()).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegisterTextCollation(tool);
    // Registering the name again replaces the comparison for this connection alone. It compares
    // bytes over the common length, then puts the shorter text first: "Mary 2" comes before "mary
    // 1" because M is 0x4D and m is 0x6D. SQLite passes lengths, and the texts need not end in a
    // zero.
    sqlite3_create_collation(tool, "TMRTEXT", SQLITE_UTF8, nullptr,
        [](void*, int al, const void* a, int bl, const void* b) {
            const int c = std::memcmp(a, b, size_t(std::min(al, bl)));
            return c != 0 ? c : al - bl;
        });
    // Rebuilds the stored entries in byte order while the index definitions stay the same, so
    // comparing definitions could not reveal the difference.
    ASSERT_EQ(sqlite3_exec(tool, "REINDEX", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(tool);

    // Declined: nothing written.
    const QByteArray before = ReadFile(file());
    messages().Script(IDCANCEL);
    EXPECT_FALSE(RepairDatabase(file(), 0));
    ASSERT_EQ(messages().Messages().size(), 1);
    // The report names the text order in the place where a dropped index gave its count.
    EXPECT_EQ(messages().LastText(),
        FormatText(ResString(41782) + QStringLiteral(": %s\r\n%s"), ResString(41971), ResString(41783)));
    EXPECT_EQ(ReadFile(file()), before);

    messages().Clear();
    messages().Script(IDOK);
    EXPECT_TRUE(RepairDatabase(file(), 0));
    ASSERT_EQ(messages().Messages().size(), 2);
    EXPECT_EQ(messages().Messages().last().heading, ResString(41777));
    EXPECT_EQ(messages().LastText(), EscapeMessageText(ResString(41972)));
    DbDatabase db;
    db.Open(file(), kDbOpenReadOnly);
    EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::InOrder);
    // The bounds differ in case on purpose. Without regard to case all 50 names lie between them,
    // but in byte order 'MARZ' sorts before 'mary' and the range would be empty. The person from
    // SetUp lies outside.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Name] >= 'mary' AND [Name] < 'MARZ'"))
                  .toInt(),
        50);
}
