// The data migrations: a database holding the data of each older version
// upgrades to the current one with each step's changes made exactly when the
// step lies above its version, and a migration that fails at any row write
// and is run again ends as one clean run does.
#include <gtest/gtest.h>

#include "database/DataMigration.h"
#include "database/DatabaseRepair.h"
#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "model/FamilySchema.h"
#include "platform/FormatText.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "support/WriteFaults.h"

#include <QTemporaryDir>

namespace {

// Rows as older versions wrote them, one marker per step.
void FillOldData(DbDatabase& db, int stamp)
{
    // The tables have today's structure and only their contents are old. Next to values that a
    // step changes stand some it must leave alone, such as the definition 'Own text' and the
    // multimedia record without a caption.
    const char* const statements[] = {
        // Repository of a place (step of 20040000).
        "INSERT INTO [Places] ([ID]) VALUES (5)",
        "INSERT INTO [Place Names] ([ID], [Place ID], [Flags], [Name]) VALUES (10, 5, 0, 'Old'), (11, 5, 1, 'Main')",
        "INSERT INTO [Sources] ([ID], [Name], [Repository Type], [Repository Ref]) VALUES (1, 'S', 54, 5)",
        // Bracket marks, untyped names (20040510).
        "INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (1, 'I', 1, 'G', 'a [[b]] c')",
        "INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (1, 'John /Smith/', 'Smith')",
        "INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Flags]) "
        "VALUES (1, 1, 1, 0, 'John /Smith/', 'Smith', 0)",
        // Secondary values of tags (20040731) and their language (20050603).
        "INSERT INTO [Event Tags] ([ID], [Tag], [Language], [Name], [Secondary], [Secondary Label], [Flags]) VALUES "
        "(1, 'SIX', 1033, 'Six', 6, 'Label six', 0), (2, 'SEVEN', 1033, 'Seven', 7, NULL, 0), "
        "(3, 'EIGHT', 9, 'Eight', 8, 'Label eight', 0), (4, 'TWELVE', 1033, 'Twelve', 12, 'L', 0)",
        // Lists (20040820).
        "INSERT INTO [Lists] ([ID], [Name], [Flags]) VALUES (1, 'L', 5)",
        // Flag and type ids (20050904), German definitions (20060101).
        "INSERT INTO [Identifier Types] ([ID], [Type ID], [Tag], [Language], [Definition]) VALUES "
        "(7, 0, '_FARN', 1033, 'Name die Familie'), (8, 0, '_MATN', 9, NULL)",
        "INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Language], [Definition]) VALUES "
        "(3, 0, 'BDAY', 9, 'Zur Erinnerung'), (4, 0, 'MET', 9, NULL), (5, 0, 'NEWS', 9, 'Own text')",
        "INSERT INTO [Media Flag Names] ([ID], [Flag ID], [Tag], [Language], [Definition]) VALUES "
        "(6, 0, 'FAV', 1033, 'Mein Favorit.')",
        // Agency of events (20060101) and old date flags (20051028).
        "INSERT INTO [Events] ([ID], [Tag], [Primary], [Place], [Agency], [Sort Date], [Date], [Estimate]) VALUES "
        "(1, 'BIRT', 1, 0, 3, 19000101, '|E|1900', NULL), (2, 'DEAT', 1, 0, NULL, 0, 'TM EST', NULL)",
        "INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (2, 'IT', 7, 'G', 'gone')",
        // Captions (20060601).
        "INSERT INTO [Multimedia] ([ID], [Caption]) VALUES (1, 'Caption one'), (2, NULL)",
    };
    for (const char* sql : statements)
        db.Execute(QString::fromLatin1(sql));
    // The same old rows go in whatever the stamp says. A step at or below the stamp is therefore
    // seen to be skipped by its old value still standing.
    db.Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES (?)"), {QString::number(stamp)});
}

// Builds old database files in a temporary folder. Each test then opens them itself, either
// through the repair or directly with MigrateDatabaseData.
class DataMigrationTest : public ::testing::Test
{
protected:
    // Returns the path of a closed file. The files of one test share a folder, so each call within
    // it needs a different name.
    QString MakeOld(int stamp, const QString& name)
    {
        const QString file = dir.filePath(name);
        DbDatabase db;
        db.Create(file);
        CFamilySchema::Builtin().CreateIn(db);
        // Older databases lacked indexes of today.
        db.Execute(QStringLiteral("DROP INDEX [Events.EstKey]"));
        FillOldData(db, stamp);
        // RepairDatabase is given a path and not this connection, so the file is finished and
        // closed first.
        db.Close();
        return file;
    }
    QString Value(DbDatabase& db, const char* sql) { return db.QueryValue(QString::fromLatin1(sql)).toString(); }

    // Deletes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir dir;
    ScopedAppServices services;
};

// Takes the same old data through each stamp and compares every expectation with its old or its
// new value, depending on whether its step lies above the stamp.
TEST_F(DataMigrationTest, EachOlderVersionUpgradesWithTheChangesOfTheStepsAboveIt)
{
    struct Expectation {
        int step; // the version of the step that makes the change
        const char* sql;
        // The value where the step is skipped; nullptr leaves that side unchecked.
        const char* before;
        const char* after;
    };
    // The order of the rows does not matter, as each is checked by itself. The first one shows a
    // derived value: 54,5 points at place 5 and becomes 34,11, where 11 is the name of that place
    // with flag 1 and not the older name 10.
    const Expectation expectations[] = {
        {20040000, "SELECT [Repository Type] || ',' || [Repository Ref] FROM [Sources]", "54,5", "34,11"},
        {20040510, "SELECT [Note] FROM [Notes] WHERE [ID] = 1", "a [[b]] c", "a \\{b\\} c"},
        {20040510, "SELECT [Type] || ',' || [Flags] FROM [Individual Names]", "0,0", "14,2"},
        {20040731, "SELECT group_concat([Secondary] || ':' || ifnull([Detail], '') || ':' || ifnull([Secondary Label], '')"
                   " || ':' || [Flags], ' ') FROM (SELECT * FROM [Event Tags] ORDER BY [ID])",
            nullptr, nullptr},
        {20040820, "SELECT [Flags] FROM [Lists]", "5", "0"},
        {20050904, "SELECT group_concat([Type ID], ',') FROM (SELECT * FROM [Identifier Types] ORDER BY [ID])", "0,0",
            "7,8"},
        {20050904, "SELECT group_concat([Flag ID] || ':' || [Language], ',') FROM "
                   "(SELECT * FROM [Flag Names] ORDER BY [ID])",
            "0:9,0:9,0:9", "3:1033,4:1033,5:1033"},
        {20060101, "SELECT [Place] || ',' || [Agency] FROM [Events] WHERE [ID] = 1", "0,3", "3,0"},
        {20060101, "SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'IT'", "1", "0"},
        {20060101, "SELECT ifnull([Definition], '-') FROM [Identifier Types] WHERE [ID] = 7", "Name die Familie", "-"},
        {20060101, "SELECT group_concat(ifnull([Definition], '-'), '|') FROM (SELECT * FROM [Flag Names] ORDER BY [ID])",
            "Zur Erinnerung|-|Own text",
            "On reminder list for birthday cards to be sent.|Researcher has personally met this individual.|Own text"},
        {20060101, "SELECT [Definition] FROM [Media Flag Names]", "Mein Favorit.", "Personal favorite"},
        {20051028, "SELECT ifnull([Date], '-') || ',' || [Estimate] FROM [Events] WHERE [ID] = 2", nullptr, "-,0"},
        {20060601, "SELECT ifnull([Caption], '-') FROM [Multimedia] WHERE [ID] = 1", "Caption one", "-"},
        {20060601, "SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'M' AND [Ref] = 1 AND [Note Type] = 'C' "
                   "AND [Note] = 'Caption one'",
            "0", "1"},
        {20060601, "SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'M' AND [Ref] = 2", "0", "0"},
    };
    // The tags' secondary values: 6 becomes 0 with the label as detail and
    // flag 0x400, 7 becomes 6, 8 becomes 0 with its label as detail, 12 stays.
    const QString tagsBefore = QStringLiteral("6::Label six:0 7:::0 8::Label eight:0 12::L:0");
    // The former 7 ends as 6 and stays there, so the old 6 has to be converted before it. The
    // other way round, SEVEN would be turned a second time and end as 0.
    const QString tagsAfter = QStringLiteral("0:Label six::1024 6:::0 0:Label eight::0 12::L:0");

    // 20030101 lies below each step. A stamp equal to a step's version checks that this step is
    // not run again, and 20040810 and 20060524 lie between the versions in the table.
    const int stamps[] = {20030101, 20040000, 20040510, 20040731, 20040810, 20040820, 20050603, 20050904, 20051028,
        20060101, 20060524, 20060601};
    for (int stamp : stamps) {
        SCOPED_TRACE(stamp);
        const QString file = MakeOld(stamp, QStringLiteral("Old%1.tdb").arg(stamp));
        // A file that is already current is not repaired, so the checks below see it exactly as
        // MakeOld left it.
        if (stamp < 20060601) {
            ASSERT_TRUE(RepairDatabase(file, stamp)) << services.messages().LastText().toStdString();
        }
        DbDatabase db;
        db.Open(file);
        // The repair has to move the stamp to the current version, or the same steps would be run
        // again on converted data.
        EXPECT_EQ(Value(db, "SELECT [Data Version] FROM [Tamrix]"),
            stamp < 20060601 ? QStringLiteral("20060601") : QString::number(stamp));
        // The repair brings back the index that MakeOld dropped. The current file, still without
        // it, proves that it was missing before.
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Events.EstKey'")).toInt(),
            stamp < 20060601 ? 1 : 0);
        for (const Expectation& e : expectations) {
            // Strictly below: a file stamped 20040510 already has the changes of step 20040510.
            const bool ran = stamp < e.step;
            // The two long tag strings stand outside the table, whose entries for this step are
            // nullptr and would otherwise be skipped.
            if (e.step == 20040731) {
                EXPECT_EQ(Value(db, e.sql), ran ? tagsAfter : tagsBefore);
                continue;
            }
            const char* expected = ran ? e.after : e.before;
            if (expected) {
                EXPECT_EQ(Value(db, e.sql), QString::fromUtf8(expected)) << e.sql;
            }
        }
        // Language 1033 of tags becomes 9 below 20050603; 9 stays.
        EXPECT_EQ(Value(db, "SELECT group_concat([Language], ',') FROM (SELECT * FROM [Event Tags] ORDER BY [ID])"),
            stamp < 20050603 ? QStringLiteral("9,9,9,9") : QStringLiteral("1033,1033,9,1033"));
        db.Close();
    }
}

TEST_F(DataMigrationTest, TheReportGetsTheCountOnlyWhenSomethingChanged)
{
    // Only the step of 20060601 lies above this stamp. It turns one caption into a note, and the
    // record without a caption is not counted, hence 1 record.
    const QString file = MakeOld(20060524, QStringLiteral("Old.tdb"));
    DbDatabase db;
    db.Open(file);
    QString report = QStringLiteral("structure");
    EXPECT_TRUE(MigrateDatabaseData(db, 20060524, report));
    // The count is added after the text already in the report, joined with a semicolon.
    EXPECT_EQ(report, QStringLiteral("structure; ") + QStringLiteral("1 record was converted"));
    report = QStringLiteral("structure");
    // With no step above the version the call still succeeds and leaves the report as it was.
    EXPECT_TRUE(MigrateDatabaseData(db, 20060601, report));
    EXPECT_EQ(report, QStringLiteral("structure"));
    db.Close();
}

TEST_F(DataMigrationTest, TheCorrectionTableHoldsItsTwentyNineRows)
{
    int count = 0;
    const DefinitionCorrection* rows = DefinitionCorrections(&count);
    // Fatal on a mismatch, because the loop below uses count as its bound.
    ASSERT_EQ(count, 29);
    int it = 0, flags = 0, media = 0;
    for (int i = 0; i < count; ++i) {
        const QString code = QString::fromLatin1(rows[i].table);
        it += code == QLatin1String("IT");
        flags += code == QLatin1String("IF");
        media += code == QLatin1String("IM");
        if (code == QLatin1String("IT")) {
            // Identifier types have no English text to put in place of the German one; their
            // definition is emptied, as the upgrade test sees with type 7.
            EXPECT_STREQ(rows[i].english, "");
        }
    }
    // 3, 11 and 15 add up to the 29 rows, so no row carries a fourth code.
    EXPECT_EQ(it, 3);
    EXPECT_EQ(flags, 11);
    EXPECT_EQ(media, 15);
}

// Breaks the migration at its first write, then at the second and so on, each time on a new file,
// and lets a second run finish the work.
TEST_F(DataMigrationTest, AMigrationFailingAtAnyWriteAndRunAgainEndsAsOneCleanRun)
{
    const QString cleanFile = MakeOld(20030101, QStringLiteral("Clean.tdb"));
    DbDatabase clean;
    clean.Open(cleanFile);
    QString report;
    ASSERT_TRUE(MigrateDatabaseData(clean, 20030101, report));
    // The state that each interrupted and repeated migration has to reach.
    const QStringList expected = SortedDump(clean);
    clean.Close();

    // Has no upper bound because the number of writes is not known beforehand. Once failAt exceeds
    // it, the injector does not fire and the loop ends after that last, undisturbed round.
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        const QString file = MakeOld(20030101, QStringLiteral("Run%1.tdb").arg(failAt));
        DbDatabase db;
        db.Open(file);
        // Lives outside the block, since the injector must be gone before the second run while its
        // answer is still needed at the end.
        bool fired = false;
        {
            WriteFaultInjector injector(db);
            injector.Arm(failAt);
            try {
                // The result is ignored on purpose: whether the failure shows as false or as an
                // exception, the file simply counts as interrupted.
                MigrateDatabaseData(db, 20030101, report);
            } catch (const DbException&) {
            }
            fired = injector.Fired();
        }
        // The run again starts from the version the file says.
        const int stamp = db.QueryValue(QStringLiteral("SELECT [Data Version] FROM [Tamrix]")).toInt();
        // Passing 20030101 again could repeat a finished step, and not each step bears that: a tag
        // already turned from 7 to 6 would then become 0.
        ASSERT_TRUE(MigrateDatabaseData(db, stamp, report));
        // In the last round no write failed, so this also shows that migrating a finished file
        // changes nothing.
        EXPECT_EQ(SortedDump(db), expected);
        db.Close();
        DbDatabase::RemoveWithJournals(file);
        if (!fired)
            break;
    }
}

} // namespace
