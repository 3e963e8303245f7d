// The data-problem check lists the individuals whose lifespan or number of
// children passes its limit, one row each with the first problem, all or
// nothing.
#include "model/FamilyDbFixture.h"

#include "foundation/SortDate.h"
#include "platform/AppServices.h"
#include "queries/DataChecker.h"
#include "support/WriteFaults.h"

namespace {

class DataCheckerTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
        // 1 lived 120 years and has 3 children; 2 lived 60 years; 3 has no
        // dates and 2 children; 4 lived 101 years.
        const struct
        {
            int id;
            int from;
            int to;
        } people[] = {
            {1, MakeSortDate(1800, 1, 1, 2), MakeSortDate(1920, 6, 1, 2)},
            {2, MakeSortDate(1850, 1, 1, 2), MakeSortDate(1910, 1, 1, 2)},
            {3, 0, 0},
            {4, MakeSortDate(1800, 3, 1, 2), MakeSortDate(1901, 3, 2, 2)},
        };
        for (const auto& person : people)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [From Date], [To Date]) VALUES (?, 'X', ?, ?)"),
                {person.id, person.from ? QVariant(person.from) : QVariant(), person.to ? QVariant(person.to) : QVariant()});
        db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (3, 11)"));
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES "
                                   "(5, 10), (6, 10), (7, 10), (8, 11), (9, 11)"));
        // A row of the list from an earlier check, and a row of another list.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES "
                                   "(-1, 'I', 2, 0, 'old'), (7, 'I', 2, 0, 'kept')"));
    }
    void TearDown() override { AppServices::setActiveDatabase(nullptr); }

    static CDataChecker::Options Limits(int maxAge, int maxChildren)
    {
        CDataChecker::Options options{};
        options.fill(-1);
        options[CDataChecker::kMaxAge] = maxAge;
        options[CDataChecker::kMaxChildren] = maxChildren;
        return options;
    }
    QStringList ProblemRows()
    {
        QStringList rows;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT [Ref], [Description] FROM [List Links] WHERE [List Ref] = -1 ORDER BY [Ref]")))
            rows << row.value(0).toString() + QLatin1Char('=') + row.value(1).toString();
        return rows;
    }
};

TEST_F(DataCheckerTest, TheFirstProblemOfEachIndividualIsListedByTheLimitsGiven)
{
    const struct
    {
        int maxAge;
        int maxChildren;
        QStringList rows;
    } cases[] = {
        {100, 2, {QStringLiteral("1=Lived more than 100 years (120 years)"), QStringLiteral("4=Lived more than 100 years (101 years)")}},
        {-1, 2, {QStringLiteral("1=More than 2 children (3 children)")}},
        {-1, 1, {QStringLiteral("1=More than 1 children (3 children)"), QStringLiteral("3=More than 1 children (2 children)")}},
        {101, -1, {QStringLiteral("1=Lived more than 101 years (120 years)")}},
        {-1, -1, {}},
    };
    for (const auto& c : cases) {
        CDataChecker checker(*doc);
        EXPECT_EQ(checker.Run(Limits(c.maxAge, c.maxChildren)), c.rows.size()) << c.maxAge << "/" << c.maxChildren;
        EXPECT_EQ(ProblemRows(), c.rows) << c.maxAge << "/" << c.maxChildren;
        EXPECT_EQ(checker.checkedCount(), 4);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT [Description] FROM [List Links] WHERE [List Ref] = 7")).toString(),
        QStringLiteral("kept")) << "other lists are left alone";
}

TEST_F(DataCheckerTest, AFailedWriteLeavesTheListAsItWas)
{
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CDataChecker checker(*doc);
        return checker.Run(Limits(100, 2)) >= 0;
    }, QStringLiteral("data check"));
    EXPECT_EQ(writes, 3) << "the old row deleted, two rows written";
}

TEST_F(DataCheckerTest, ACancelKeepsWhatWasFoundSoFar)
{
    AppServices::cancelAfterPumps(1);
    CDataChecker checker(*doc);
    EXPECT_EQ(checker.Run(Limits(100, 2)), 1);
    AppServices::cancelAfterPumps(-1);
    EXPECT_TRUE(checker.wasCancelled());
    EXPECT_EQ(checker.checkedCount(), 1);
    EXPECT_EQ(ProblemRows(), QStringList({QStringLiteral("1=Lived more than 100 years (120 years)")}));
}

} // namespace
