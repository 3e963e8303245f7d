// The rebuild of derived columns: stale search columns of names and people
// recomputed with their change stamps kept, citations without an individual
// given the individuals of the row they cite, and the whole rebuild all or
// nothing under an engine failure at any row write.
#include "database/OpenDocumentFixture.h"

#include "database/DatabaseMaintenance.h"
#include "database/IndexSuspension.h"
#include "model/FamilySchema.h"
#include "model/IndNamesSet.h"
#include "model/NameTypes.h"
#include "platform/MessageBoxes.h"
#include "support/IndexTruth.h"
#include "support/WriteFaults.h"
#include "platform/db/DbDatabase.h"

#include <QCryptographicHash>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

namespace {

// The dump with the change stamps of [Individuals] left out: the record-by-
// record summaries stamp the rows they change, the single pass keeps the
// stamps (a rebuild is no edit).
QStringList DumpWithoutIndividualStamps(DbDatabase& db)
{
    QList<int> stamps;
    const QList<DbFieldInfo> fields = db.GetFields(QStringLiteral("Individuals"));
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name == QLatin1String("Change Date") || fields[i].name == QLatin1String("Researcher"))
            stamps.prepend(i + 1); // after the table name; from the right
    }
    QStringList lines = SortedDump(db);
    for (QString& line : lines) {
        if (!line.startsWith(QLatin1String("Individuals|")))
            continue;
        QStringList parts = line.split(QLatin1Char('|'));
        for (int at : stamps)
            parts.removeAt(at);
        line = parts.join(QLatin1Char('|'));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class DerivedFieldsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        exec("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary]) VALUES "
             "('BIRT', 1033, 'Birth', 1), ('MARR', 1033, 'Marriage', 2), ('WITN', 1033, 'Witnessed', 3)");
        exec("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Search Name], [Search Surname], [Change Date]) "
             "VALUES (1, 'Jöhn /Smith/', 'Smith', 'STALE', 'STALE', 40000), (2, 'Mary /Jones/', 'Jones', NULL, NULL, 40000), "
             "(3, 'Tom /Smith/', 'Smith', NULL, NULL, 40000), (12, 'Ann /Lee/', 'Lee', NULL, NULL, 40000)");
        exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Search Surname], "
             "[Principal], [Flags], [Change Date]) VALUES (1, 1, 1, 14, 'Jöhn /Smith/', 'Smith', 'STALE', 1, 2, 40000), "
             "(2, 2, 1, 14, 'Mary /Jones/', 'Jones', NULL, 1, 2, 40000)");
        exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2), (2, 0, 12)");
        exec("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other]) VALUES "
             "(1, 'BIRT', 1, 2, 3), (2, 'MARR', 1, 2, 0), (3, 'WITN', 1, 0, 3)");
        // Citations without an individual: of a name, two families, three
        // events, and of codes 7 and 40 that name no individual's row.
        exec("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Ind Ref], [Ind Ref2], [Ind Ref3]) VALUES "
             "(1, 3, 2, 0, 0, 0), (2, 12, 1, 0, 0, 0), (3, 13, 2, 0, 5, 0), (4, 16, 1, 0, 0, 0), (5, 22, 2, 0, 0, 0), "
             "(6, 18, 3, 0, 0, 0), (7, 7, 1, 0, 0, 0), (8, 40, 1, 0, 0, 0), (9, 16, 99, 0, 0, 0), (10, 16, 1, 7, 0, 0)");
        ASSERT_TRUE(doc->OpenRecordsets()); // the recordsets see the rows
    }
    void exec(const char* sql) { db->Execute(QString::fromUtf8(sql)); }
    // Runs the record-by-record rebuild (its result read by afterPerRecord,
    // then undone) and the single pass, and expects the same rows and count.
    void ExpectSinglePassEqualsPerRecord(const std::function<void()>& afterPerRecord = {})
    {
        const QStringList before = SortedDump(*db);
        db->BeginTrans();
        const int perRecord = RebuildDerivedFields(SummaryPass::kPerRecord);
        const QStringList expected = DumpWithoutIndividualStamps(*db);
        if (afterPerRecord)
            afterPerRecord();
        db->Rollback();
        ASSERT_EQ(SortedDump(*db), before);
        ASSERT_TRUE(doc->OpenRecordsets());

        const int singlePass = RebuildDerivedFields(SummaryPass::kSinglePass);
        EXPECT_EQ(singlePass, perRecord);
        const QStringList got = DumpWithoutIndividualStamps(*db);
        QStringList differences;
        for (const QString& line : got) {
            if (!expected.contains(line))
                differences << QStringLiteral("+ ") + line;
        }
        for (const QString& line : expected) {
            if (!got.contains(line))
                differences << QStringLiteral("- ") + line;
        }
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
    }
    QString text(const char* sql) { return value(QString::fromUtf8(sql)).toString(); }
};

TEST_F(DerivedFieldsTest, CitationsGetTheIndividualsOfTheRowTheyCite)
{
    const int count = RebuildDerivedFields();
    ASSERT_GT(count, 0) << allMessages().toStdString();
    EXPECT_EQ(text("SELECT group_concat([ID] || ':' || [Ind Ref] || ',' || [Ind Ref2] || ',' || [Ind Ref3], ' ') "
                   "FROM (SELECT * FROM [Citations] ORDER BY [ID])"),
        QStringLiteral("1:2,0,0 2:1,2,0 3:12,5,0 4:3,1,2 5:1,2,0 6:1,3,0 7:0,0,0 8:0,0,0 9:0,0,0 10:7,0,0"));
}

TEST_F(DerivedFieldsTest, SearchColumnsAreRecomputedAndTheChangeStampsKept)
{
    ASSERT_GT(RebuildDerivedFields(), 0) << allMessages().toStdString();
    EXPECT_EQ(text("SELECT [Search Name] || '|' || [Search Surname] FROM [Individuals] WHERE [ID] = 1"),
        QStringLiteral("JOHN /SMITH/|SMITH"));
    EXPECT_EQ(text("SELECT [Search Surname] FROM [Individual Names] WHERE [ID] = 1"), QStringLiteral("SMITH"));
    EXPECT_FALSE(text("SELECT [Phonetic Surname] FROM [Individual Names] WHERE [ID] = 2").isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Change Date] <> 40000")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Change Date] <> 40000")).toInt(), 0);
}

TEST_F(DerivedFieldsTest, ASecondRunCountsEveryNameAndIndividualButNoCitation)
{
    ASSERT_GT(RebuildDerivedFields(), 0);
    const QStringList rows = SortedDump(*db);
    // Two names and four individuals are saved again; nothing changes.
    EXPECT_GE(RebuildDerivedFields(), 6);
    EXPECT_EQ(SortedDump(*db), rows);
}

TEST_F(DerivedFieldsTest, TheRebuildIsAllOrNothingAtEveryWrite)
{
    // A failed rebuild also keeps the triggers that keep the name words.
    ExpectAllOrNothingAtEveryWrite(*db, [this] {
            const bool done = RebuildDerivedFields() >= 0;
            EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
            return done;
        }, QStringLiteral("rebuild"));
}

// The words of every person whose name the rebuild rewrites are made once at
// the end; they are the words a fill from the rows gives, those of other
// people stay, and the triggers keep the words of later writes again.
TEST_F(DerivedFieldsTest, TheRebuildGivesTheRenamedPeopleTheirWordsAndPutsTheTriggersBack)
{
    const auto words = [this] {
        QStringList rows;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT [Ind ID] || ':' || [Word] || ':' || [First] FROM [Individual Name Words] "
                 "ORDER BY [Ind ID], [Word], [First]")))
            rows << row.first().toString();
        return rows;
    };
    // Person 2's name is stale in both forms and 3's search form only; 20's
    // name and search forms are as the rebuild makes them, and a word left
    // over for 20 stays: only renamed people get their words again.
    exec("UPDATE [Individuals] SET [Name] = 'Stale Old', [Search Name] = 'STALE OLD' WHERE [ID] = 2");
    exec("UPDATE [Individuals] SET [Search Name] = 'TOM LEFT /SMITH/' WHERE [ID] = 3");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Principal], [Flags]) "
         "VALUES (3, 3, 1, 14, 'Tom /Smith/', 1, 1)");
    exec("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Search Name], [Search Surname], [Sex]) "
         "VALUES (20, 'Kept /Row/', 'Row', 'KEPT /ROW/', 'ROW', 'F')");
    // 21's name is beyond plain letters and its search form stale with a
    // word of its own, which goes when the words are made again.
    exec("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Search Name], [Search Surname], [Sex]) "
         "VALUES (21, 'Zo\u00eb /Brun/', 'Brun', 'ZOE LEFT /BRUN/', 'BRUN', 'F')");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Principal], [Flags]) "
         "VALUES (21, 21, 1, 14, 'Zo\u00eb /Brun/', 1, 2)");
    ASSERT_TRUE(words().contains(QStringLiteral("21:LEFT BRUN:ZOE")));
    exec("INSERT INTO [Individual Name Words] ([Word], [Ind ID]) VALUES ('Leftover', 20)");
    // 12 only gets its search form, the name in capitals: no word changes,
    // so its words are not made again (its leftover stays).
    exec("INSERT INTO [Individual Name Words] ([Word], [Ind ID]) VALUES ('Leftover', 12)");
    ASSERT_TRUE(doc->OpenRecordsets());
    // The indexes of the tables rewritten whole are taken off for the writes
    // and are all back after them.
    const auto indexes = [this] {
        QStringList names;
        for (const char* table : {"Individuals", "Individual Names", "Families"}) {
            for (const DbIndexInfo& index : db->GetIndexes(QString::fromLatin1(table)))
                names << index.name + QLatin1Char('(') + index.fields.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return names;
    };
    const QStringList indexesBefore = indexes();
    ASSERT_GT(RebuildDerivedFields(), 0) << allMessages().toStdString();
    EXPECT_EQ(indexes(), indexesBefore);
    EXPECT_FALSE(db->HasTable(QStringLiteral("Suspended Indexes")));
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // 1's search form was stale: renamed. The search forms give no words of
    // their own where they are the names in capitals; 1's has its first word
    // without the accent, the same letters as the name's: its words are the
    // name's again.
    EXPECT_EQ(words(), (QStringList{QStringLiteral("1:Smith:J\u00f6hn"),
                           QStringLiteral("2:Jones:Mary"), QStringLiteral("3:Smith:Tom"), QStringLiteral("12:Lee:Ann"),
                           QStringLiteral("12:Leftover:"), QStringLiteral("20:Leftover:"), QStringLiteral("20:Row:Kept"),
                           QStringLiteral("21:Brun:Zo\u00eb")}))
        << words().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
    exec("UPDATE [Individuals] SET [Name] = 'Mary Ann /Jones/' WHERE [ID] = 2");
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Word], ' ') FROM (SELECT [Word] FROM [Individual Name Words] "
                                   "WHERE [Ind ID] = 2 ORDER BY [Word])")).toString(),
        QStringLiteral("Ann Jones Jones"));
}

// A rebuild that only fills in the search forms of names in plain letters
// (the name in capitals: no words of its own) leaves every word as it is,
// also while the rows are written.
TEST_F(DerivedFieldsTest, SearchFormsThatAddNoWordsLeaveTheWordsAsTheyAre)
{
    ASSERT_GT(RebuildDerivedFields(), 0) << allMessages().toStdString();
    exec("UPDATE [Individuals] SET [Search Name] = NULL WHERE [ID] IN (3, 12)");
    exec("INSERT INTO [Individual Name Words] ([Word], [Ind ID]) VALUES ('Leftover', 12)");
    ASSERT_TRUE(doc->OpenRecordsets());
    ASSERT_GT(RebuildDerivedFields(), 0) << allMessages().toStdString();
    EXPECT_EQ(text("SELECT group_concat([Search Name], '|') FROM (SELECT [Search Name] FROM [Individuals] "
                   "WHERE [ID] IN (3, 12) ORDER BY [ID])"),
        QStringLiteral("TOM /SMITH/|ANN /LEE/"));
    EXPECT_EQ(text("SELECT group_concat([Word] || ':' || [First], ' ') FROM (SELECT * FROM [Individual Name Words] "
                   "WHERE [Ind ID] = 12 ORDER BY [Word])"),
        QStringLiteral("Lee:Ann Leftover:"));
    EXPECT_EQ(text("SELECT group_concat([Word] || ':' || [First], ' ') FROM (SELECT * FROM [Individual Name Words] "
                   "WHERE [Ind ID] = 3 ORDER BY [Word])"),
        QStringLiteral("Smith:Tom"));
    EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
}

TEST_F(DerivedFieldsTest, TheSinglePassGivesTheRowsOfTheRecordByRecordPass)
{
    // Awkward names, people with stale summaries, an empty sex and an empty
    // surname; events that make and do not make summaries: birth, christening,
    // a private baptism, a stillbirth, death and burial, undated and zero dates,
    // the same date twice; couples in both orders, with unknown partners (0 is
    // any negative partner, -1 only itself) and a stale marriage date.
    exec("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [From Date], [Sequence], [To Date], [Generation], "
         "[Change Date], [Researcher]) VALUES "
         "(20, 'Ludwig van /Beethoven/', 'Beethoven', NULL, 5, 7, 9, 3, 40000, 4), "
         "(21, '  Éloïse  /Dupré/ ', '', '', NULL, NULL, NULL, NULL, 40000, NULL), "
         "(22, 'Mary_Ann /O''Neil/', 'O''Neil', 'F', 0, 0, 0, 0, 40000, 4), "
         "(23, '[Unknown]', NULL, 'M', 0, 0, 0, 0, 40000, 4), "
         "(24, 'Jean-Luc /Picard/ Jr.', 'Picard', 'M', 1, 2, 3, 4, 40000, 4), "
         "(25, 'A\\/B /C/', 'C', 'F', 0, 0, 0, 0, 40000, 4), (26, 'Zoë', NULL, 'F', 0, 0, 0, 0, 40000, 4)");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal], [Flags], "
         "[Change Date]) VALUES "
         "(20, 20, 1, 14, 'Ludwig van /Beethoven/', 'STALE', 1, 2, 40000), "
         "(21, 21, 1, 14, '  Éloïse  /Dupré/ ', NULL, 1, 2, 40000), "
         "(22, 22, 1, 14, 'Mary_Ann /O''Neil/', NULL, 1, 2, 40000), (23, 23, 1, 14, '[Unknown]', NULL, 1, 2, 40000), "
         "(24, 24, 1, 14, 'Jean-Luc /Picard/ Jr.', NULL, 1, 2, 40000), (25, 25, 1, 14, 'A\\/B /C/', NULL, 1, 2, 40000), "
         "(26, 26, 1, 14, '\"Bud\" /Smith/ /Jones/', NULL, 1, 2, 40000), (27, 26, 2, 14, '', NULL, 0, 0, 40000)");
    exec("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary]) VALUES "
         "('CHR', 1033, 'Christening', 0), ('BAPM', 1033, 'Baptism', 0), ('DEAT', 1033, 'Death', 0), "
         "('BURI', 1033, 'Burial', 0)");
    exec("INSERT INTO [Events] ([ID], [Tag], [Type], [Primary], [Spouse], [Other], [Sort Date], [Date], [Flags]) VALUES "
         "(10, 'BIRT', NULL, 1, 2, 20, 1700000000, '17 Dec 1770', 0), "
         "(11, 'DEAT', NULL, 20, 0, 0, 1900000000, '26 Mar 1827', 0), "
         "(12, 'BURI', NULL, 20, 0, 0, 1900000100, 'Mar 1827', 0), "
         "(13, 'CHR', NULL, 0, 0, 21, 1600000000, 'abt 1750', 0), (14, 'BURI', NULL, 21, 0, 0, 1800000000, '1801', 0), "
         "(15, 'BAPM', NULL, 0, 0, 22, 1650000000, '1760', 8), (16, 'BIRT', 'Stillborn', 0, 0, 23, 1660000000, '1761', 0), "
         "(17, 'DEAT', NULL, 24, 0, 0, 0, '', 0), (18, 'DEAT', NULL, 24, 0, 0, NULL, NULL, 0), "
         "(19, 'BIRT', NULL, 0, 0, 24, 1670000000, 'bef 1762', 0), (20, 'CHR', NULL, 0, 0, 24, 1670000000, '1762', 0), "
         "(21, 'MARR', NULL, 21, 20, 0, 1750000000, '1790', 0), (22, 'MARR', NULL, 20, 21, 0, 1760000000, '1791', 0), "
         "(23, 'MARR', NULL, -3, 22, 0, 1770000000, '1792', 0), (24, 'MARR', NULL, -5, 23, 0, 1740000000, '1780', 0), "
         "(25, 'MARR', NULL, -1, 23, 0, 1780000000, '1793', 0), (26, 'MARR', NULL, 25, -2, 0, 0, '', 0), "
         "(27, 'DEAT', NULL, 25, 25, 25, 1950000000, '1850', 0)");
    exec("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) VALUES "
         "(10, 20, 21, 0), (11, 0, 22, 0), (12, -1, 23, 0), (13, 24, 26, 12345), (14, 25, 0, 99), (15, 26, NULL, NULL)");
    ASSERT_TRUE(doc->OpenRecordsets());
    QString families;
    ExpectSinglePassEqualsPerRecord([&] {
        families = text("SELECT group_concat([ID] || ':' || IFNULL([Marriage Date], 'null'), ' ') "
                        "FROM (SELECT * FROM [Families] ORDER BY [ID])");
    });
    // The fixture reaches the rules: summaries and marriage dates did change.
    EXPECT_EQ(families, QStringLiteral("1:1700000000 2:0 10:1750000000 11:1770000000 12:1780000000 13:0 14:0 15:null"));
    EXPECT_EQ(text("SELECT [From Date] || ',' || [To Date] FROM [Individuals] WHERE [ID] = 20"),
        QStringLiteral("1700000000,1900000000"));
    EXPECT_EQ(text("SELECT [Sex] FROM [Individuals] WHERE [ID] = 21"), QStringLiteral("U"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Change Date] <> 40000")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] >= 20 "
                                   "AND [Researcher] IS NOT (CASE WHEN [ID] = 21 THEN NULL ELSE 4 END)")).toInt(), 0);
}

// Names of every class and their composed summary: a surname stored in its
// sort form, nicknames, prefixes, bracketed and plain names, hidden and
// non-principal rows, an unknown type, rows without a person, an over-long
// name, a summary carried past the limit by its title, a person without
// names and people whose rows come out of order.
TEST_F(DerivedFieldsTest, TheSinglePassGivesTheNamesAndSummariesOfTheRecordByRecordSaves)
{
    exec("INSERT INTO [Identifier Types] ([Type ID], [Class], [Name], [Flags], [Sequence]) VALUES "
         "(1, 2, 'Birth name', 0, 1), (2, 3, 'Nickname', 0, 2), (3, 6, 'Unknown', 0, 3), (4, 5, 'SSN', 1, 4), "
         "(5, 1, 'Title', 0, 5), (6, 2, 'Alias', 1, 6), (7, 4, 'Suffix', 0, 7)");
    exec("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Search Name], [Surety], [Sex], [Change Date]) VALUES "
         "(30, 'STALE', 'STALE', 'STALE', 0, 'M', 40000), (31, NULL, NULL, NULL, 8, NULL, 40000), "
         "(32, 'Kept /Name/', 'Name', 'STALE', 8, 'F', 40000), (33, 'x', 'y', 'z', NULL, '', 40000), "
         "(34, 'Ann /Lee/', 'Lee', 'ANN /LEE/', 0, 'F', 40000), (35, 'Zoë /Brun/', NULL, NULL, 0, 'F', 40000)");
    const QString longName = QStringLiteral("%1 /Long/").arg(QString(300, QLatin1Char('a')));
    db->Execute(QStringLiteral(
        "INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Search Name], "
        "[Principal], [Flags], [Change Date]) VALUES "
        "(40, 30, 1, 1, 'Johann van /Berg/', 'Berg /van', NULL, 1, 2, 40000), "
        "(41, 30, 2, 2, 'hans', NULL, NULL, 1, 0, 40000), (42, 30, 3, 5, 'Dr.', NULL, NULL, 1, 0, 40000), "
        "(43, 30, 4, 6, 'Secret /Name/', NULL, NULL, 1, 1, 40000), (44, 30, 5, 7, 'Jr.', NULL, NULL, 1, 0, 40000), "
        "(45, 31, 1, 1, 'Old /Name/', 'Old', NULL, 0, 0, 40000), (46, 31, 2, 3, '[Foundling]', NULL, NULL, 1, 0, 40000), "
        "(47, 31, 3, 4, '123-45-6789', NULL, NULL, 1, 0, 40000), (48, NULL, 1, 1, 'Orphan /Row/', NULL, NULL, 1, 0, 40000), "
        "(49, 33, 1, 1, ?, NULL, NULL, 1, 2, 40000), "
        "(50, 34, 2, 99, 'Annie /Lee/', NULL, NULL, 1, 0, 40000), (51, 34, NULL, 1, 'Ann /Lee/', 'Lee', 'ANN /LEE/', 1, 2, 40000), "
        "(52, 34, 1, 6, 'Nan', NULL, NULL, 1, 0, 40000), (53, 35, 1, 1, '  zoë   brun ', NULL, NULL, 1, 2, 40000), "
        "(54, 35, 2, 1, 'Mary_Ann /O''Neil/', NULL, NULL, 0, 0, 40000), (55, 35, 3, 0, '', NULL, NULL, 1, 0, 40000)"),
        {longName});
    // A name just short of the limit whose title and suffix carry the
    // composed summary past it.
    exec("INSERT INTO [Individuals] ([ID], [Sex], [Change Date]) VALUES (36, 'M', 40000)");
    db->Execute(QStringLiteral(
        "INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Principal], [Flags], [Change Date]) "
        "VALUES (56, 36, 1, 1, ?, 1, 2, 40000), (57, 36, 2, 5, 'Dr.', 1, 0, 40000), (58, 36, 3, 7, 'Jr.', 1, 0, 40000)"),
        {QStringLiteral("%1 /Near/").arg(QString(245, QLatin1Char('b')))});
    ASSERT_TRUE(doc->OpenRecordsets());
    QString names;
    QString people;
    ExpectSinglePassEqualsPerRecord([&] {
        names = text("SELECT group_concat([ID] || ':' || IFNULL([Name], '') || '|' || IFNULL([Surname], '') || '|' "
                     "|| IFNULL([Search Name], '') || '|' || IFNULL([Phonetic Name], ''), ' ') "
                     "FROM (SELECT * FROM [Individual Names] WHERE [ID] IN (40, 41, 46, 53) ORDER BY [ID])");
        people = text("SELECT group_concat([ID] || ':' || IFNULL([Name], '') || '|' || IFNULL([Search Surname], '') "
                      "|| '|' || [Surety] || '|' || IFNULL([Sex], ''), ' ') FROM (SELECT * FROM [Individuals] "
                      "WHERE [ID] BETWEEN 30 AND 35 ORDER BY [ID])");
    });
    // The fixture reaches the rules: the rows changed and took these forms.
    EXPECT_EQ(names, text("SELECT group_concat([ID] || ':' || IFNULL([Name], '') || '|' || IFNULL([Surname], '') "
                          "|| '|' || IFNULL([Search Name], '') || '|' || IFNULL([Phonetic Name], ''), ' ') "
                          "FROM (SELECT * FROM [Individual Names] WHERE [ID] IN (40, 41, 46, 53) ORDER BY [ID])"));
    EXPECT_TRUE(names.startsWith(QStringLiteral("40:Johann van /Berg/|"))) << names.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("|JOHANN VAN /BERG/|"))) << names.toStdString();
    EXPECT_EQ(people, text("SELECT group_concat([ID] || ':' || IFNULL([Name], '') || '|' || IFNULL([Search Surname], '') "
                           "|| '|' || [Surety] || '|' || IFNULL([Sex], ''), ' ') FROM (SELECT * FROM [Individuals] "
                           "WHERE [ID] BETWEEN 30 AND 35 ORDER BY [ID])"));
    EXPECT_TRUE(people.contains(QStringLiteral("32:Kept /Name/|NAME|0|F"))) << people.toStdString();
    EXPECT_TRUE(people.contains(QStringLiteral("33:") + longName.left(255) + QStringLiteral("|LONG|0|U")))
        << people.toStdString();
    EXPECT_EQ(text("SELECT [Name] FROM [Individuals] WHERE [ID] = 36"),
        QStringLiteral("Dr. %1 /Near").arg(QString(245, QLatin1Char('b')))); // cut at 255
    EXPECT_EQ(text("SELECT [Name] FROM [Individual Names] WHERE [ID] = 48"), QStringLiteral("Orphan /Row/"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Change Date] <> 40000")).toInt(), 0);
}

// A person's names are composed in the order of their places, a missing
// place first and equal places by number; a place that is no number (left
// by an older file) still sorts as the engine sorts it.
TEST_F(DerivedFieldsTest, ThePeoplesNamesAreComposedInTheOrderOfTheirPlaces)
{
    exec("INSERT INTO [Identifier Types] ([Type ID], [Class], [Name], [Flags], [Sequence]) VALUES "
         "(1, 2, 'Birth name', 0, 1), (5, 1, 'Title', 0, 5), (7, 4, 'Suffix', 0, 7)");
    exec("INSERT INTO [Individuals] ([ID], [Name], [Sex], [Change Date]) VALUES (40, NULL, 'M', 40000), "
         "(41, NULL, 'F', 40000)");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Principal], [Flags], [Change Date]) "
         "VALUES (60, 40, 3, 7, 'Jr.', 1, 0, 40000), (61, 40, NULL, 5, 'Dr.', 1, 0, 40000), "
         "(62, 40, 2, 1, 'Karl /Marx/', 1, 2, 40000), (63, 40, 2, 5, 'Sir', 1, 0, 40000), "
         "(64, 41, 1, 1, 'Eva /Braun/', 1, 2, 40000), (65, 41, 0, 5, 'Lady', 1, 0, 40000)");
    ASSERT_TRUE(doc->OpenRecordsets());
    QString people;
    ExpectSinglePassEqualsPerRecord([&] {
        people = text("SELECT group_concat([Name], '|') FROM (SELECT [Name] FROM [Individuals] WHERE [ID] IN (40, 41) "
                      "ORDER BY [ID])");
    });
    EXPECT_TRUE(people.contains(QLatin1String("Marx"))) << people.toStdString();
    EXPECT_TRUE(people.contains(QLatin1String("Braun"))) << people.toStdString();
    // Places that are no numbers.
    exec("UPDATE [Individual Names] SET [Sequence] = 'b' WHERE [ID] = 65");
    exec("UPDATE [Individual Names] SET [Sequence] = 'a' WHERE [ID] = 61");
    exec("UPDATE [Individuals] SET [Name] = NULL WHERE [ID] IN (40, 41)");
    ASSERT_TRUE(doc->OpenRecordsets());
    QString again;
    ExpectSinglePassEqualsPerRecord([&] {
        again = text("SELECT group_concat([Name], '|') FROM (SELECT [Name] FROM [Individuals] WHERE [ID] IN (40, 41) "
                     "ORDER BY [ID])");
    });
    EXPECT_NE(again, people);
}

// A name without a place comes before every numbered one, a negative place
// included: the person's birth names are joined in that order.
TEST_F(DerivedFieldsTest, ANameWithoutAPlaceComesBeforeNumberedOnes)
{
    exec("INSERT INTO [Identifier Types] ([Type ID], [Class], [Name], [Flags], [Sequence]) VALUES "
         "(1, 2, 'Birth name', 0, 1)");
    exec("INSERT INTO [Individuals] ([ID], [Name], [Sex], [Change Date]) VALUES (42, NULL, 'F', 40000), "
         "(43, NULL, 'M', 40000)");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Principal], [Flags], [Change Date]) "
         "VALUES (66, 42, -1, 1, 'Berta /Second/', 1, 2, 40000), (67, 42, NULL, 1, 'Anna /First/', 1, 2, 40000), "
         "(68, 43, 5, 1, 'Carl /Late/', 1, 2, 40000), (69, 43, -7, 1, 'Dirk /Early/', 1, 2, 40000)");
    ASSERT_TRUE(doc->OpenRecordsets());
    ExpectSinglePassEqualsPerRecord();
    EXPECT_EQ(text("SELECT group_concat([Name], '|') FROM (SELECT [Name] FROM [Individuals] WHERE [ID] IN (42, 43) "
                   "ORDER BY [ID])"),
        QStringLiteral("Anna or Berta /First or Second/|Dirk or Carl /Early or Late/"));
}

// After a rebuild, one derived column at a time is made stale; the rebuild
// rewrites exactly that one, as the record-by-record saves do.
TEST_F(DerivedFieldsTest, EachStaleDerivedColumnAloneIsRewritten)
{
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Principal], [Flags], [Change Date]) "
         "VALUES (3, 3, 1, 14, 'Tom /Smith/', 1, 1, 40000)");
    exec("UPDATE [Individuals] SET [Surety] = 0");
    ASSERT_TRUE(doc->OpenRecordsets());
    ASSERT_GT(RebuildDerivedFields(), 0) << allMessages().toStdString();
    const QStringList rebuilt = SortedDump(*db);
    const char* const stale[] = {
        "UPDATE [Individual Names] SET [Surname] = 'STALE' WHERE [ID] = 2",
        "UPDATE [Individual Names] SET [Search Name] = 'STALE' WHERE [ID] = 2",
        "UPDATE [Individual Names] SET [Search Surname] = 'STALE' WHERE [ID] = 2",
        "UPDATE [Individual Names] SET [Phonetic Surname] = 'STALE' WHERE [ID] = 2",
        "UPDATE [Individual Names] SET [Phonetic Name] = 'STALE' WHERE [ID] = 2",
        "UPDATE [Individuals] SET [Name] = 'STALE' WHERE [ID] = 2",
        "UPDATE [Individuals] SET [Surname] = 'STALE' WHERE [ID] = 2",
        "UPDATE [Individuals] SET [Search Name] = 'STALE' WHERE [ID] = 2",
        "UPDATE [Individuals] SET [Search Surname] = 'STALE' WHERE [ID] = 2",
        "UPDATE [Individuals] SET [Surety] = 0 WHERE [ID] = 3", // its name is hidden
        "UPDATE [Individuals] SET [Surety] = 8 WHERE [ID] = 2",
    };
    for (const char* sql : stale) {
        SCOPED_TRACE(sql);
        exec(sql);
        ExpectSinglePassEqualsPerRecord();
        EXPECT_EQ(SortedDump(*db), rebuilt);
    }
}

// The SQL of every statement the engine starts, while it is installed.
class StatementTrace
{
public:
    explicit StatementTrace(DbDatabase& db)
        : m_db(db)
    {
        sqlite3_trace_v2(m_db.Handle(), SQLITE_TRACE_STMT, &StatementTrace::Seen, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_db.Handle(), 0, nullptr, nullptr); }
    QStringList Matching(const QString& start) const
    {
        QStringList found;
        for (const QString& sql : m_sql) {
            if (sql.startsWith(start))
                found << sql;
        }
        return found;
    }

private:
    static int Seen(unsigned, void* self, void*, void* sql)
    {
        static_cast<StatementTrace*>(self)->m_sql << QString::fromUtf8(static_cast<const char*>(sql));
        return 0;
    }
    DbDatabase& m_db;
    QStringList m_sql;
};

// Half the families get a new marriage date, but no index of [Families]
// holds that column: its indexes are neither taken off nor made again,
// while the people's name indexes, whose columns are rewritten, are.
TEST_F(DerivedFieldsTest, ATableKeepsItsIndexesWhenNoneHoldsAColumnTheRebuildWrites)
{
    exec("UPDATE [Events] SET [Sort Date] = 1700000000 WHERE [ID] = 2");
    ASSERT_TRUE(doc->OpenRecordsets());
    const QString indexes = QStringLiteral("SELECT group_concat([name] || '=' || [sql], ';') FROM "
                                           "(SELECT * FROM sqlite_master WHERE type = 'index' AND [tbl_name] = ? ORDER BY [name])");
    const QString familyIndexes = value(indexes, {QStringLiteral("Families")}).toString();
    const QString peopleIndexes = value(indexes, {QStringLiteral("Individuals")}).toString();
    ASSERT_TRUE(familyIndexes.contains(QLatin1String("FatherKey")));
    QStringList dropped;
    {
        StatementTrace trace(*db);
        ASSERT_GT(RebuildDerivedFields(), 0) << allMessages().toStdString();
        dropped = trace.Matching(QStringLiteral("DROP INDEX"));
    }
    EXPECT_EQ(text("SELECT group_concat([ID] || ':' || IFNULL([Marriage Date], 'null'), ' ') "
                   "FROM (SELECT * FROM [Families] ORDER BY [ID])"),
        QStringLiteral("1:1700000000 2:0"));
    EXPECT_FALSE(dropped.join(QLatin1Char('\n')).contains(QLatin1String("Families"))) << dropped.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dropped.join(QLatin1Char('\n')).contains(QLatin1String("[Individuals.Search Name]"))) << dropped.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(value(indexes, {QStringLiteral("Families")}).toString(), familyIndexes);
    EXPECT_EQ(value(indexes, {QStringLiteral("Individuals")}).toString(), peopleIndexes);
}

// A first rebuild fills in the search and phonetic forms: only those columns
// are written and only the indexes holding them are taken off; the indexes
// of the names and surnames, the unmarked-name index among them, stay. Every
// index is back afterwards with its own definition.
TEST_F(DerivedFieldsTest, AFirstRebuildTakesOffOnlyTheIndexesOfTheColumnsItFillsIn)
{
    const QString definitions = QStringLiteral("SELECT [name] || '=' || ifnull([sql], '-') FROM sqlite_master "
                                               "WHERE type = 'index' ORDER BY [name]");
    const auto indexes = [&] {
        QStringList lines;
        for (const QVariantList& row : db->Query(definitions))
            lines << row.first().toString();
        return lines;
    };
    const QStringList before = indexes();
    ASSERT_TRUE(before.join(QLatin1Char('\n')).contains(QLatin1String("Individual Names.Unmarked Name=")));
    QStringList dropped;
    QStringList updates;
    {
        StatementTrace trace(*db);
        ASSERT_GT(RebuildDerivedFields(), 0) << allMessages().toStdString();
        for (const QString& sql : trace.Matching(QStringLiteral("DROP INDEX")))
            dropped << sql.mid(11);
        updates = trace.Matching(QStringLiteral("UPDATE [Individual"));
    }
    dropped.sort();
    EXPECT_EQ(dropped, (QStringList{QStringLiteral("[Individual Names.Phonetic LastFirst]"),
                           QStringLiteral("[Individual Names.Phonetic Name]"),
                           QStringLiteral("[Individual Names.Search LastFirst]"),
                           QStringLiteral("[Individual Names.Search Name]"), QStringLiteral("[Individuals.Search LastFirst]"),
                           QStringLiteral("[Individuals.Search Name]")}));
    // No write sets a name or surname: they were right.
    ASSERT_FALSE(updates.isEmpty());
    for (const QString& sql : std::as_const(updates)) {
        EXPECT_FALSE(sql.contains(QLatin1String("[Name] =")) || sql.contains(QLatin1String("[Surname] ="))) << sql.toStdString();
    }
    EXPECT_EQ(text("SELECT [Search Name] || '|' || [Phonetic Surname] FROM [Individual Names] WHERE [ID] = 2"),
        QStringLiteral("MARY /JONES/|") + text("SELECT [Phonetic Surname] FROM [Individual Names] WHERE [ID] = 2"));
    EXPECT_EQ(text("SELECT group_concat([Search Name], '|') FROM (SELECT [Search Name] FROM [Individuals] ORDER BY [ID])"),
        QStringLiteral("JOHN /SMITH/|MARY /JONES/|TOM /SMITH/|ANN /LEE/"));
    EXPECT_EQ(indexes(), before);
    for (const char* table : {"Individuals", "Individual Names", "Families"})
        EXPECT_EQ(ListedIndexLines(*db, QString::fromLatin1(table)), EngineIndexLines(*db, QString::fromLatin1(table))) << table;
    EXPECT_FALSE(db->HasTable(QStringLiteral("Suspended Indexes")));
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A cancel while the summaries are made stops at the person it came at: the
// people up to there get their summaries, those after keep theirs, every
// person gets the search forms made before, the families keep their
// marriage dates, and what was done is kept.
TEST_F(DerivedFieldsTest, ACancelDuringTheSummariesKeepsWhatWasDoneUpToThere)
{
    exec("UPDATE [Events] SET [Sort Date] = 1700000000 WHERE [ID] = 2");
    exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 699) "
         "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [From Date], [Change Date]) "
         "SELECT i, 'Person' || i || ' /Row/', 'Row', 'F', 5, 40000 FROM n");
    exec("UPDATE [Individuals] SET [From Date] = 5");
    ASSERT_TRUE(doc->OpenRecordsets());
    AppServices::cancelAfterPumps(0);
    const int count = RebuildDerivedFields();
    AppServices::cancelAfterPumps(-1);
    ASSERT_GE(count, 0) << allMessages().toStdString();
    // The pump is asked after every 256 people: 1, 2, 3, 12 and 100 to 351.
    EXPECT_EQ(text("SELECT group_concat(c, ' ') FROM (SELECT [From Date] || ':' || count(*) || ':' || min([ID]) || '-' "
                   "|| max([ID]) AS c FROM [Individuals] GROUP BY [From Date] ORDER BY [From Date])"),
        QStringLiteral("0:256:1-351 5:348:352-699"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Search Name] IS NULL")).toInt(), 0);
    EXPECT_EQ(text("SELECT [Search Name] FROM [Individuals] WHERE [ID] = 699"), QStringLiteral("PERSON699 /ROW/"));
    EXPECT_EQ(text("SELECT group_concat([ID] || ':' || IFNULL([Marriage Date], 'null'), ' ') "
                   "FROM (SELECT * FROM [Families] ORDER BY [ID])"),
        QStringLiteral("1:0 2:0"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Change Date] <> 40000")).toInt(), 0);
    EXPECT_FALSE(db->HasTable(QStringLiteral("Suspended Indexes")));
    EXPECT_TRUE(CFamilySchema::HasNameWords(*db));
    EXPECT_EQ(db->GetTransactionLevel(), 0);
}

// A cancel among people of whom some change nothing, some only their
// summaries and some their search forms too: the people after the cancel
// get their search forms and keep their summaries, person by person.
TEST_F(DerivedFieldsTest, ACancelKeepsTheSearchFormsOfThePeopleAfterIt)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 699) "
         "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [Change Date]) "
         "SELECT i, 'Person' || i || ' /Row/', 'Row', 'F', 40000 FROM n");
    ASSERT_TRUE(doc->OpenRecordsets());
    ASSERT_GE(RebuildDerivedFields(), 0) << allMessages().toStdString();
    // The first four people change nothing; from 100 on every summary is
    // stale, and every third search form.
    exec("UPDATE [Individuals] SET [From Date] = 5 WHERE [ID] >= 100");
    exec("UPDATE [Individuals] SET [Search Name] = NULL WHERE [ID] >= 100 AND [ID] % 3 = 0");
    // An empty sex is written as unknown with a changed summary or name:
    // after the cancel only with the name (601 changes its summary alone).
    exec("UPDATE [Individuals] SET [Sex] = '' WHERE [ID] IN (200, 600, 601)");
    ASSERT_TRUE(doc->OpenRecordsets());
    AppServices::cancelAfterPumps(0);
    const int count = RebuildDerivedFields();
    AppServices::cancelAfterPumps(-1);
    ASSERT_GE(count, 0) << allMessages().toStdString();
    // The pump is asked after every 256 people: 1, 2, 3, 12 and 100 to 351.
    EXPECT_EQ(text("SELECT group_concat(c, ' ') FROM (SELECT [From Date] || ':' || count(*) || ':' || min([ID]) || '-' "
                   "|| max([ID]) AS c FROM [Individuals] GROUP BY [From Date] ORDER BY [From Date])"),
        QStringLiteral("0:256:1-351 5:348:352-699"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Search Name] IS NULL")).toInt(), 0);
    EXPECT_EQ(text("SELECT [Search Name] || '|' || [From Date] FROM [Individuals] WHERE [ID] = 699"),
        QStringLiteral("PERSON699 /ROW/|5"));
    EXPECT_EQ(text("SELECT [Search Name] || '|' || [From Date] FROM [Individuals] WHERE [ID] = 351"),
        QStringLiteral("PERSON351 /ROW/|0"));
    EXPECT_EQ(text("SELECT group_concat([ID] || [Sex], ' ') FROM (SELECT * FROM [Individuals] "
                   "WHERE [ID] IN (199, 200, 600, 601) ORDER BY [ID])"),
        QStringLiteral("199F 200U 600U 601"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Change Date] <> 40000")).toInt(), 0);
    EXPECT_EQ(db->GetTransactionLevel(), 0);
}

// Ends the process at once, from inside a statement the rebuild runs.
void KillNow(sqlite3_context*, int, sqlite3_value**)
{
    ::raise(SIGKILL);
}

// The lines of a dump of the tables the rebuild writes.
QStringList RebuiltTables(DbDatabase& db)
{
    QStringList lines;
    for (const QString& line : SortedDump(db)) {
        for (const char* table : {"Individuals|", "Individual Names|", "Families|", "Citations|", "Individual Name Words|"}) {
            if (line.startsWith(QLatin1String(table)))
                lines << line;
        }
    }
    return lines;
}

// A process killed while the rebuild writes the people (the names written,
// indexes and the words' triggers taken off) leaves the last committed
// state: the next open finds the rows, every index and the triggers as they
// were.
TEST_F(DerivedFieldsTest, AProcessKilledDuringTheRebuildLeavesTheLastCommittedState)
{
    const QString file = db->GetName();
    const QStringList rows = RebuiltTables(*db);
    const QString schema = QStringLiteral("SELECT group_concat([type] || ' ' || [name] || '=' || ifnull([sql], '-'), '\n') "
                                          "FROM (SELECT * FROM sqlite_master WHERE [type] IN ('index', 'trigger', 'table') "
                                          "ORDER BY [type], [name])");
    const QString schemaBefore = value(schema).toString();
    ASSERT_TRUE(schemaBefore.contains(QLatin1String("Individuals.Search Name=")));
    doc->disconnect();
    doc.reset(); // the file is closed; the child opens it for itself

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CTamrixDoc own;
        if (!own.OnOpenDocument(file))
            ::_exit(2);
        AppServices::setActiveDatabase(&own);
        DbDatabase& ownDb = *own.GetDatabase();
        sqlite3_create_function(ownDb.Handle(), "kill_now", 0, SQLITE_UTF8, nullptr, &KillNow, nullptr, nullptr);
        ownDb.Execute(QStringLiteral("CREATE TEMP TRIGGER [Kill] AFTER UPDATE ON [Individuals] WHEN new.[ID] = 3 "
                                     "BEGIN SELECT kill_now(); END"));
        RebuildDerivedFields();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    CTamrixDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file)) << allMessages().toStdString();
    DbDatabase& again = *reopened.GetDatabase();
    EXPECT_EQ(RebuiltTables(again), rows);
    EXPECT_EQ(again.QueryValue(schema).toString(), schemaBefore);
    EXPECT_FALSE(HasSuspendedIndexes(again));
    EXPECT_TRUE(CFamilySchema::HasNameWords(again));
    for (const char* table : {"Individuals", "Individual Names", "Families"})
        EXPECT_EQ(ListedIndexLines(again, QString::fromLatin1(table)), EngineIndexLines(again, QString::fromLatin1(table))) << table;
}

// Enough names for several batches, each shared out in several turns: the
// names of the other tests and others, of every class of name type, on
// people with one to three names. Derived on several threads they give the
// same rows as on one, in a first rebuild and in one where some columns of
// some rows went stale in every way.
TEST_F(DerivedFieldsTest, NamesDerivedOnSeveralThreadsGiveTheRowsOfOneThread)
{
    exec("INSERT INTO [Identifier Types] ([Type ID], [Class], [Name], [Flags], [Sequence]) VALUES "
         "(1, 2, 'Birth name', 0, 1), (2, 3, 'Nickname', 0, 2), (3, 6, 'Unknown', 0, 3), (4, 5, 'SSN', 1, 4), "
         "(5, 1, 'Title', 0, 5), (6, 2, 'Alias', 1, 6), (7, 4, 'Suffix', 0, 7)");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000), "
         "p(k, name) AS (VALUES (0, 'J\u00f6hn /Smith/'), (1, 'Ludwig van /Beethoven/'), "
         "(2, '  \u00c9lo\u00efse  /Dupr\u00e9/ '), (3, 'Mary_Ann /O''Neil/'), (4, '[Unknown]'), "
         "(5, 'Jean-Luc /Picard/ Jr.'), (6, 'A\\/B /C/'), (7, '\"Bud\" /Smith/ /Jones/'), (8, ''), "
         "(9, 'Johann van /Berg/'), (10, 'hans'), (11, 'Dr.'), (12, '  zo\u00eb   brun '), (13, 'Smith, John'), "
         "(14, 'Kurt M\u00fcller-L\u00fcdenscheidt'), (15, 'Given'), (16, 'Christopher Thomas /Schwarzenegger/'), "
         "(17, 'Stra\u00dfe /\u0141\u00f3d\u017a/')) "
         "INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal], [Flags], "
         "[Change Date]) SELECT 100 + i, 100 + i / 3, i % 3, i % 9, "
         "CASE WHEN i % 5 = 0 THEN p.name || ' x' || i ELSE p.name END, "
         "CASE WHEN i % 7 = 0 THEN 'STALE' END, (i % 4) <> 3, (i % 3) * 2, 40000 FROM n JOIN p ON p.k = i % 18");
    exec("INSERT INTO [Individuals] ([ID], [Sex], [Change Date]) "
         "SELECT DISTINCT [Ind ID], CASE WHEN [Ind ID] % 2 = 0 THEN 'M' END, 40000 FROM [Individual Names] "
         "WHERE [Ind ID] >= 100");
    // The non-ASCII names reached the file as such.
    ASSERT_EQ(text("SELECT [Name] FROM [Individual Names] WHERE [ID] = 101"), QStringLiteral("Ludwig van /Beethoven/"));
    ASSERT_EQ(text("SELECT [Name] FROM [Individual Names] WHERE [ID] = 118"), QString::fromUtf8("Jöhn /Smith/"));
    ASSERT_TRUE(doc->OpenRecordsets());
    // Each name's columns as the save's own derivation gives them, one row
    // at a time, from the rows as they stand.
    const auto derivedOneByOne = [&] {
        QStringList lines;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT [ID], [Name], [Surname], [Type] FROM [Individual Names] ORDER BY [ID]"))) {
            const CIndNamesSet::DerivedColumns columns = CIndNamesSet::DeriveColumns(row.at(1).toString(),
                row.at(2).toString(), GetNameTypeClass(db, row.at(3).toInt()), 0);
            QStringList parts{row.at(0).toString()};
            for (const QString& column : {columns.name, columns.surname, columns.searchName, columns.searchSurname,
                     columns.phoneticSurname, columns.phoneticName})
                parts << (column.isEmpty() ? QStringLiteral("(null)") : column); // an empty column is stored as NULL
            lines << parts.join(QLatin1Char('|'));
        }
        return lines;
    };
    const auto storedColumns = [&] {
        QStringList lines;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT [ID], [Name], [Surname], [Search Name], [Search Surname], [Phonetic Surname], "
                 "[Phonetic Name] FROM [Individual Names] ORDER BY [ID]"))) {
            QStringList parts;
            for (const QVariant& part : row)
                parts << (part.isNull() ? QStringLiteral("(null)") : part.toString());
            lines << parts.join(QLatin1Char('|'));
        }
        return lines;
    };
    const auto expectOneThreadRowsOnMany = [&](const char* pass) {
        const QStringList expectedColumns = derivedOneByOne();
        const QStringList before = SortedDump(*db);
        db->BeginTrans();
        const int oneCount = RebuildDerivedFields(SummaryPass::kSinglePass, 1);
        const QStringList one = SortedDump(*db);
        db->Rollback();
        ASSERT_EQ(SortedDump(*db), before) << pass;
        ASSERT_TRUE(doc->OpenRecordsets());
        EXPECT_NE(one, before) << pass; // the pass changes rows
        const QStringList storedBefore = storedColumns();
        QStringList nameWrites;
        {
            StatementTrace trace(*db);
            EXPECT_EQ(RebuildDerivedFields(SummaryPass::kSinglePass, 4), oneCount) << pass;
            nameWrites = trace.Matching(QStringLiteral("UPDATE [Individual Names]"));
        }
        const QStringList many = SortedDump(*db);
        // Only the rows that change are written.
        const QStringList storedAfter = storedColumns();
        ASSERT_EQ(storedAfter.size(), storedBefore.size()) << pass;
        qsizetype changedRows = 0;
        for (qsizetype i = 0; i < storedAfter.size(); ++i)
            changedRows += storedAfter.at(i) != storedBefore.at(i);
        EXPECT_EQ(nameWrites.size(), changedRows) << pass;
        EXPECT_GT(changedRows, 0) << pass;
        QStringList differences;
        for (qsizetype i = 0; i < std::max(one.size(), many.size()); ++i) {
            if (one.value(i) != many.value(i))
                differences << QStringLiteral("one:  ") + one.value(i) << QStringLiteral("many: ") + many.value(i);
        }
        EXPECT_TRUE(differences.isEmpty()) << pass << "\n" << differences.mid(0, 20).join(QLatin1Char('\n')).toStdString();
        const QStringList stored = storedColumns();
        ASSERT_EQ(stored.size(), expectedColumns.size()) << pass;
        for (qsizetype i = 0; i < stored.size(); ++i)
            ASSERT_EQ(stored.at(i), expectedColumns.at(i)) << pass;
    };
    expectOneThreadRowsOnMany("first");
    EXPECT_EQ(text("SELECT [Search Name] || '|' || [Phonetic Name] FROM [Individual Names] WHERE [ID] = 118"),
        QStringLiteral("JOHN /SMITH/|JN  SND "));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Phonetic Surname] IS NULL "
                                   "AND [ID] >= 100")).toInt(),
        value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Search Surname] IS NULL "
                             "AND [ID] >= 100")).toInt());
    // Stale in every way: another text, an empty text for none, none for a
    // text, in each derived column, on rows spread over every batch.
    exec("UPDATE [Individual Names] SET [Search Name] = 'STALE' WHERE [ID] % 11 = 0");
    exec("UPDATE [Individual Names] SET [Search Surname] = '' WHERE [ID] % 13 = 0");
    exec("UPDATE [Individual Names] SET [Phonetic Surname] = NULL WHERE [ID] % 17 = 0");
    exec("UPDATE [Individual Names] SET [Phonetic Name] = 'X' WHERE [ID] % 19 = 0");
    exec("UPDATE [Individual Names] SET [Surname] = '' WHERE [ID] % 23 = 0");
    exec("UPDATE [Individual Names] SET [Name] = [Name] || ' /Late/' WHERE [ID] % 29 = 0");
    ASSERT_TRUE(doc->OpenRecordsets());
    expectOneThreadRowsOnMany("stale");
}

// A file of some thousands of people made in every way a file can hold
// them: names with accents, particles, brackets, quotes and none; several
// names per person of several types, hidden, primary and not principal;
// people without names, without sex or with an empty one, with an empty
// surname, a surety that is no whole number and stale summaries; the
// living and the dead, the stillborn, a private baptism, undated events and
// marriages with unknown partners. The rebuild, its names crossing batches and its people several pump turns,
// gives the rows of the record-by-record reference and, to the byte, the
// rows the rebuild gave before its reading and writing overlapped (their
// digest kept here).
TEST_F(DerivedFieldsTest, AVariedFileRebuildsToTheRowsItAlwaysGave)
{
    exec("INSERT INTO [Identifier Types] ([Type ID], [Class], [Name], [Flags], [Sequence]) VALUES "
         "(1, 2, 'Birth name', 0, 1), (2, 3, 'Nickname', 0, 2), (3, 6, 'Unknown', 0, 3), (4, 5, 'SSN', 1, 4), "
         "(5, 1, 'Title', 0, 5), (6, 2, 'Alias', 1, 6), (7, 4, 'Suffix', 0, 7)");
    exec("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary]) VALUES "
         "('CHR', 1033, 'Christening', 0), ('BAPM', 1033, 'Baptism', 0), ('DEAT', 1033, 'Death', 0), "
         "('BURI', 1033, 'Burial', 0)");
    exec("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 3199) "
         "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Search Name], [Surety], [Sex], [From Date], [Sequence], "
         "[To Date], [Generation], [Change Date], [Researcher]) SELECT i, "
         "CASE i % 9 WHEN 0 THEN NULL WHEN 1 THEN 'Stale /Old/' ELSE 'P' || i || ' /Row/' END, "
         "CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE 'Row' END, CASE WHEN i % 4 = 0 THEN 'STALE' END, "
         "CASE i % 6 WHEN 0 THEN NULL WHEN 1 THEN 8 WHEN 5 THEN CASE WHEN i % 12 = 5 THEN 2.5 ELSE 'x' END "
         "ELSE i % 4 END, "
         "CASE i % 7 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN 'U' ELSE substr('MF', 1 + i % 2, 1) END, "
         "CASE WHEN i % 3 = 0 THEN NULL ELSE i % 11 END, CASE WHEN i % 8 = 0 THEN NULL ELSE i % 13 END, "
         "i % 17, CASE WHEN i % 10 = 0 THEN NULL ELSE i % 19 END, 40000, i % 3 FROM n");
    // One to three names for most people; every fifth has none.
    exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 6299), "
         "p(k, name) AS (VALUES (0, 'J\u00f6hn /Smith/'), (1, 'Ludwig van /Beethoven/'), "
         "(2, '  \u00c9lo\u00efse  /Dupr\u00e9/ '), (3, 'Mary_Ann /O''Neil/'), (4, '[Unknown]'), "
         "(5, 'Jean-Luc /Picard/ Jr.'), (6, 'A\\/B /C/'), (7, '\"Bud\" /Smith/ /Jones/'), (8, ''), "
         "(9, 'Johann van /Berg/'), (10, 'hans'), (11, 'Dr.'), (12, '  zo\u00eb   brun '), (13, 'Smith, John'), "
         "(14, 'Kurt M\u00fcller-L\u00fcdenscheidt'), (15, NULL), (16, 'Christopher Thomas /Schwarzenegger/'), "
         "(17, 'Stra\u00dfe /\u0141\u00f3d\u017a/'), (18, 'ANN /LEE/'), (19, 'Ann /Lee/')) "
         "INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Search Name], "
         "[Principal], [Flags], [Change Date]) SELECT 5000 + i, "
         "CASE WHEN i % 97 = 0 THEN NULL ELSE 1000 + (i * 7) % 2200 END, "
         "CASE i % 6 WHEN 0 THEN NULL WHEN 1 THEN 'b' ELSE i % 4 END, i % 9, "
         "CASE WHEN i % 5 = 0 THEN p.name || ' x' || i ELSE p.name END, "
         "CASE i % 7 WHEN 0 THEN 'STALE' WHEN 1 THEN '' END, CASE WHEN i % 3 = 0 THEN 'STALE' END, "
         "(i % 4) <> 3, (i % 5) % 4, 40000 FROM n JOIN p ON p.k = i % 20 "
         "WHERE (1000 + (i * 7) % 2200) % 10 NOT IN (0, 1)");
    // Births, christenings and a private baptism; deaths and burials for
    // about half; stillbirths; undated and zero dates; marriages with known
    // and unknown partners, in both orders.
    exec("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 3199) "
         "INSERT INTO [Events] ([Tag], [Type], [Primary], [Spouse], [Other], [Sort Date], [Date], [Flags]) "
         "SELECT CASE i % 4 WHEN 0 THEN 'CHR' WHEN 1 THEN 'BAPM' ELSE 'BIRT' END, "
         "CASE WHEN i % 29 = 0 THEN 'Stillborn' END, 0, 0, i, "
         "CASE i % 23 WHEN 0 THEN 0 WHEN 1 THEN NULL ELSE 1600000000 + i * 1000 END, "
         "CASE i % 3 WHEN 0 THEN 'abt ' WHEN 1 THEN 'bef ' ELSE '' END || (1700 + i % 150), "
         "CASE WHEN i % 31 = 0 THEN 8 ELSE 0 END FROM n WHERE i % 6 <> 0 "
         "UNION ALL SELECT CASE WHEN i % 3 = 0 THEN 'BURI' ELSE 'DEAT' END, NULL, i, 0, 0, "
         "CASE WHEN i % 37 = 0 THEN 0 ELSE 1800000000 + i * 1000 END, 'aft ' || (1800 + i % 90), 0 "
         "FROM n WHERE i % 2 = 0 "
         "UNION ALL SELECT 'MARR', NULL, CASE WHEN i % 11 = 0 THEN -1 - i % 3 ELSE i END, "
         "CASE WHEN i % 13 = 0 THEN -2 ELSE i + 1 END, 0, "
         "CASE WHEN i % 17 = 0 THEN 0 ELSE 1750000000 + i * 1000 END, '1790', 0 FROM n WHERE i % 4 = 1");
    exec("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 4 FROM n WHERE i < 3190) "
         "INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) "
         "SELECT i, CASE WHEN i % 11 = 0 THEN 0 ELSE i + 1 END, CASE WHEN i % 13 = 0 THEN 0 ELSE i + 2 END, "
         "CASE i % 3 WHEN 0 THEN NULL WHEN 1 THEN 0 ELSE 12345 END FROM n");
    ASSERT_GT(value(QStringLiteral("SELECT count(*) FROM [Individual Names]")).toInt(), 4096);
    ASSERT_TRUE(doc->OpenRecordsets());
    ExpectSinglePassEqualsPerRecord();
    // The fixture reaches the rules: rows of each kind changed.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Search Name] = 'STALE' "
                                   "OR [Sex] IS NULL OR [Sex] = ''")).toInt(), 0);
    EXPECT_GT(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [From Date] > 1600000000 "
                                   "AND [To Date] > 1800000000")).toInt(), 100);
    EXPECT_GT(value(QStringLiteral("SELECT count(*) FROM [Families] WHERE [Marriage Date] > 1750000000")).toInt(), 100);
    QStringList rows;
    for (const QString& line : SortedDump(*db)) {
        for (const char* table : {"Individuals|", "Individual Names|", "Families|", "Individual Name Words|"}) {
            if (line.startsWith(QLatin1String(table)))
                rows << line;
        }
    }
    const QByteArray digest =
        QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(digest.toStdString(), "ac712fef879cf6debace1b84822b2d75ffa6aad93851794cbe7b67d6ac0c4f53") << rows.size() << " rows";
}

TEST_F(DerivedFieldsTest, NoActiveDatabaseGivesZero)
{
    AppServices::setActiveDatabase(nullptr);
    EXPECT_EQ(RebuildDerivedFields(), 0);
}

} // namespace
