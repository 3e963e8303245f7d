// The links check on a file broken once in each way a step of it knows:
// the check names each fault and changes nothing; the repair mends each
// one, leaves the neighbours alone, and fails whole at any row write.
#include "database/OpenDocumentFixture.h"

#include "database/DatabaseReports.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "support/ReferenceSweep.h"
#include "support/TestLogFolder.h"
#include "support/WriteFaults.h"

namespace {

class LinksRepairTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        ASSERT_TRUE(logs.isValid());
        // Six people, each with a primary name, so that only the planted
        // faults are problems.
        for (int id = 1; id <= 6; ++id) {
            exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (%1, 'P%1')").arg(id));
            exec(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Flags]) VALUES (%1, %1, 'P%1', 2)")
                     .arg(id));
        }
        // Person 6's name is not marked primary: a name all the same, which
        // the check leaves as it is.
        exec("UPDATE [Individual Names] SET [Flags] = 0 WHERE [ID] = 6");
        // 10 and 11 are the same couple; 12's mother is the placeholder -1,
        // which stands for nobody; 13's mother has no link to it.
        exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2), (11, 1, 2), (12, 4, -1), (13, 5, 6)");
        exec("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (1, 1, 10), (2, 2, 10), "
             "(3, 4, 12), (4, 5, 13)");
        exec("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref]) VALUES (1, 3, 11)");
        // Place 7 has no name; place 8 is whole.
        exec("INSERT INTO [Places] ([ID], [Level]) VALUES (7, 5), (8, 5)");
        exec("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Flags], [Sequence]) VALUES (80, 8, 5, 'Hythe', 1, 1)");
        // Note 1 belongs to nobody; note 2 to the nameless place; note 3 to
        // a person.
        exec("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (1, 'I', 999, 'G', 'lost'), "
             "(2, 'P', 7, 'G', 'nameless'), (3, 'I', 3, 'G', 'kept')");
        // A flag on place 77, which does not exist, and one on place 8.
        exec("INSERT INTO [Place Flag Names] ([ID], [Flag ID], [Tag], [Name]) VALUES (40, 40, 'MINE', 'Mine')");
        exec("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (77, 40), (8, 40)");
        // Flag 555 of the media record does not exist; flag 41 does.
        exec("INSERT INTO [Multimedia] ([ID], [Title]) VALUES (1, 'Pier')");
        exec("INSERT INTO [Media Flag Names] ([ID], [Flag ID], [Tag], [Name]) VALUES (41, 41, 'PRINTED', 'Printed')");
        exec("INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (1, 555), (1, 41)");
        // Person 6 carries flag 999, which does not exist; person 5 a real one.
        exec("INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Name]) VALUES (42, 42, 'SEEN', 'Seen')");
        exec("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (6, 999), (5, 42)");
    }
    void exec(const char* sql) { db->Execute(QString::fromUtf8(sql)); }
    void exec(const QString& sql) { db->Execute(sql); }
    QString Log() { return logs.Lines(QStringLiteral("VerifyLinks")).join(QLatin1Char('\n')); }
    // Every row of the file, one a line, as the failure shows it.
    std::string Dump() { return SortedDump(*db).join(QLatin1Char('\n')).toStdString(); }
    QString Rows(const char* sql) { return value(QString::fromUtf8(sql)).toString(); }

    TestLogFolder logs;
};

// The line each planted fault gives, by the words of its message.
constexpr int kStrPersonFlagMissing = 2603;

QStringList PlantedFaultLines()
{
    return {
        FormatText(ResString(2323), 11) + QStringLiteral(": ") + FormatText(ResString(2943), 10),
        FormatText(ResString(2323), 12) + QStringLiteral(": Invalid Unknown Mother ID (-1)"),
        FormatText(ResString(2323), 13) + QStringLiteral(": ") + FormatText(ResString(2944), 6),
        FormatText(ResString(2936), 1, QStringLiteral("I"), QStringLiteral("G"), 999, QString()).trimmed(),
        FormatText(ResString(2371), 7) + QStringLiteral(": ") + ResString(2640),
        FormatText(ResString(2629), 77, QString()).trimmed(),
        FormatText(ResString(2619), 1, 555, QString()).trimmed(),
        FormatText(ResString(kStrPersonFlagMissing), 6, 999, QString()).trimmed(),
    };
}

TEST_F(LinksRepairTest, TheCheckNamesEachFaultAndChangesNothing)
{
    const std::string before = Dump();
    EXPECT_EQ(VerifyLinks(), 8) << Log().toStdString();
    const QString log = Log();
    for (const QString& line : PlantedFaultLines())
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n---\n" << log.toStdString();
    // No repair note on any line.
    EXPECT_FALSE(log.contains(ResString(41798))) << log.toStdString();
    EXPECT_FALSE(log.contains(ResString(41916))) << log.toStdString();
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(log.endsWith(QStringLiteral("%1: 8").arg(ResString(2284, kResUpper)))) << log.toStdString();
}

TEST_F(LinksRepairTest, TheRepairMendsEachFaultAndASecondCheckFindsNothing)
{
    EXPECT_EQ(VerifyLinks(true), 8) << Log().toStdString();
    const QString log = Log();
    for (const QString& line : PlantedFaultLines())
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n---\n" << log.toStdString();
    EXPECT_EQ(log.count(ResString(41798)), 5) << "the orphan note, the place and the three flag rows\n"
                                               << log.toStdString();
    EXPECT_TRUE(log.contains(ResString(41916))) << log.toStdString();

    // The duplicate couple is one family, with the second one's child.
    EXPECT_EQ(Rows("SELECT group_concat([ID] || ':' || [Father] || ':' || [Mother], ' ') FROM [Families] "
                   "WHERE [ID] IN (10, 11, 13) ORDER BY [ID]"),
        QStringLiteral("10:1:2 13:5:6"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [ID] = 1")).toInt(), 10);
    // The wrong placeholder became a mother's: odd and -3 or below.
    const int mother = value(QStringLiteral("SELECT [Mother] FROM [Families] WHERE [ID] = 12")).toInt();
    EXPECT_LE(mother, -3);
    EXPECT_NE(mother % 2, 0) << mother;
    EXPECT_EQ(value(QStringLiteral("SELECT [Father] FROM [Families] WHERE [ID] = 12")).toInt(), 4);
    // The missing spouse link is back; every parent has exactly one.
    EXPECT_EQ(Rows("SELECT group_concat([Spouse Ref] || '>' || [Family Ref], ' ') FROM (SELECT * FROM "
                   "[Spouse to Family Links] ORDER BY [Spouse Ref], [Family Ref])"),
        QStringLiteral("1>10 2>10 4>12 5>13 6>13"));
    // The orphan note and the nameless place with its note are gone; the
    // person's note, the whole place and its flag stay.
    EXPECT_EQ(Rows("SELECT group_concat([ID]) FROM [Notes]"), QStringLiteral("3"));
    EXPECT_EQ(Rows("SELECT group_concat([ID]) FROM [Places]"), QStringLiteral("8"));
    EXPECT_EQ(Rows("SELECT group_concat([Place ID] || ':' || [Flag ID]) FROM [Place Flags]"), QStringLiteral("8:40"));
    EXPECT_EQ(Rows("SELECT group_concat([Media ID] || ':' || [Flag ID]) FROM [Media Flags]"), QStringLiteral("1:41"));
    EXPECT_EQ(Rows("SELECT group_concat([Ind ID] || ':' || [Flag ID]) FROM [Individual Flags]"), QStringLiteral("5:42"));
    EXPECT_EQ(count(QStringLiteral("Individuals")), 6);
    EXPECT_TRUE(NoDanglingReferences(*db));

    const std::string repaired = Dump();
    EXPECT_EQ(VerifyLinks(), 0) << Log().toStdString();
    EXPECT_EQ(VerifyLinks(true), 0) << Log().toStdString();
    EXPECT_EQ(Dump(), repaired);
}

TEST_F(LinksRepairTest, ARepairFailingAtAnyRowWriteLeavesTheFileAsItWas)
{
    const int writes
        = ExpectAllOrNothingAtEveryWrite(*db, [] { return VerifyLinks(true) >= 0; }, QStringLiteral("links repair"));
    // Each of the eight repairs writes at least one row; the last run went
    // through.
    EXPECT_GE(writes, 7);
    EXPECT_EQ(count(QStringLiteral("Notes")), 1);
    EXPECT_EQ(VerifyLinks(), 0) << Log().toStdString();
}

TEST_F(LinksRepairTest, ACancelledRepairUndoesWhatItMended)
{
    const std::string before = Dump();
    // The six people and the two flags of people are checked, the second
    // flag removed, then the user cancels.
    AppServices::cancelAfterPumps(7);
    EXPECT_EQ(VerifyLinks(true), 1);
    const QString log = Log();
    EXPECT_TRUE(log.contains(FormatText(ResString(kStrPersonFlagMissing), 6, 999, ResString(41798)))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("** ") + ResString(2283) + QStringLiteral(" **"))) << log.toStdString();
    EXPECT_EQ(Dump(), before);
}

} // namespace
