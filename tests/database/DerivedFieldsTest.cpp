// The rebuild of derived columns: stale search columns of names and people
// recomputed with their change stamps kept, citations without an individual
// given the individuals of the row they cite, and the whole rebuild all or
// nothing under an engine failure at any row write.
#include "database/OpenDocumentFixture.h"

#include "database/DatabaseMaintenance.h"
#include "platform/MessageBoxes.h"
#include "support/WriteFaults.h"

namespace {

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
    ExpectAllOrNothingAtEveryWrite(*db, [] { return RebuildDerivedFields() >= 0; }, QStringLiteral("rebuild"));
}

TEST_F(DerivedFieldsTest, NoActiveDatabaseGivesZero)
{
    AppServices::setActiveDatabase(nullptr);
    EXPECT_EQ(RebuildDerivedFields(), 0);
}

} // namespace
