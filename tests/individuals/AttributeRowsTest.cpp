// The attributes page's rows: used attributes by date, vacant types after
// them, and a save that writes only what changed, all or nothing; the age.
#include "individuals/AttributeRows.h"

#include "model/FamilyDbFixture.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

const QList<AttributeType> kTypes = {{4, QStringLiteral("OCCU"), QStringLiteral("Occupation")},
    {7, QStringLiteral("RELI"), QStringLiteral("Religion")}, {9, QStringLiteral("TITL"), QStringLiteral("Title")}};

TEST(AttributeRows, UsedAttributesByDateThenVacantTypes)
{
    const QList<AttributeEvent> events = {{31, QStringLiteral("TITL"), QStringLiteral("Title"), QStringLiteral("Sir"), 190001010},
        {30, QStringLiteral("TITL"), QStringLiteral("Title"), QStringLiteral("Mr"), 188001010}};
    const QList<AttributeRow> rows = BuildAttributeRows(events, kTypes);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (AttributeRow{30, QStringLiteral("Title"), QStringLiteral("Mr"), 188001010}));
    EXPECT_EQ(rows[1], (AttributeRow{31, QStringLiteral("Title"), QStringLiteral("Sir"), 190001010}));
    EXPECT_EQ(rows[2], (AttributeRow{VacantAttributeData(4), QStringLiteral("Occupation"), QString(), kVacantAttributeSortDate}));
    EXPECT_EQ(rows[3], (AttributeRow{VacantAttributeData(7), QStringLiteral("Religion"), QString(), kVacantAttributeSortDate}));
    EXPECT_EQ(CacheIndexOfVacant(rows[3].data), 7);
    EXPECT_EQ(CacheIndexOfVacant(VacantAttributeData(0)), 0);
    EXPECT_EQ(CacheIndexOfVacant(30), -1);
    EXPECT_FALSE(rows[2].exists());
}

TEST(AttributeRows, AgeInWholeYears)
{
    const QDate today(2026, 6, 15);
    const struct {
        int birth;
        int age;
    } cases[] = {
        {200006150, 26}, // the birthday itself
        {200006160, 25}, // a day before it
        {200007000, 25}, // a later month, day unknown
        {200006000, 26}, // this month, day unknown
        {200000000, 26}, // the year alone
        {202701010, -1}, // not born yet
        {0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgeInYears(c.birth, today), c.age) << c.birth;
}

TEST(AttributeRows, AgeAtDeathBetweenSortKeys)
{
    const struct {
        int birth;
        int death;
        int age;
    } cases[] = {
        {187702032, 195008282, 73}, // after the birthday
        {187708282, 195008272, 72}, // the day before it
        {187708282, 195008282, 73}, // the birthday itself
        {187709000, 195008282, 72}, // born a later month, day unknown
        {187708150, 195008000, 73}, // the death's day unknown: no year off
        {187708150, 195000000, 73}, // the death's year alone
        {187700000, 195001010, 73}, // the birth's year alone
        {187702032, 0, -1},         // no death date
        {0, 195008282, -1},         // no birth date
        {195008282, 187702032, -1}, // dates the wrong way round
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgeInYears(c.birth, c.death), c.age) << c.birth << " " << c.death;
}

class AttributeRowsDbTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (1, 'A', 'M')"));
        db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Text]) VALUES (30, 'TITL', 1, 'Mr'), (31, 'OCCU', 1, 'Smith')"));
    }
    QString TextOf(int id) { return value(QStringLiteral("SELECT [Text] FROM [Events] WHERE [ID] = ?"), {id}).toString(); }
};

TEST_F(AttributeRowsDbTest, OnlyChangedValuesAndFilledVacantTypesAreWritten)
{
    QList<AttributeRow> rows = {{30, QStringLiteral("Title"), QStringLiteral("Mr"), 0},
        {31, QStringLiteral("Occupation"), QStringLiteral("Cooper"), 0},
        {VacantAttributeData(7), QStringLiteral("Religion"), QStringLiteral("Quaker"), kVacantAttributeSortDate},
        {VacantAttributeData(9), QStringLiteral("Title"), QStringLiteral("  "), kVacantAttributeSortDate}};
    const QStringList before = SortedDump(*db);
    int changed = 0;
    ASSERT_TRUE(SaveAttributeRows(*db, 1, rows, kTypes, &changed));
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(TextOf(30), QStringLiteral("Mr"));
    EXPECT_EQ(TextOf(31), QStringLiteral("Cooper"));
    ASSERT_GT(rows[2].data, 0);
    EXPECT_EQ(db->Query(QStringLiteral("SELECT [Tag], [Primary], [Text] FROM [Events] WHERE [ID] = ?"), {rows[2].data}).value(0),
        (QVariantList{QStringLiteral("RELI"), 1, QStringLiteral("Quaker")}));
    EXPECT_LT(rows[3].data, 0);
    EXPECT_EQ(count(QStringLiteral("Events")), 3);

    // Saved again unchanged: nothing is written.
    const QStringList after = SortedDump(*db);
    ASSERT_TRUE(SaveAttributeRows(*db, 1, rows, kTypes, &changed));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(SortedDump(*db), after);
    // An emptied value keeps its event.
    rows[1].value.clear();
    ASSERT_TRUE(SaveAttributeRows(*db, 1, rows, kTypes, &changed));
    EXPECT_EQ(TextOf(31), QString());
    EXPECT_EQ(count(QStringLiteral("Events")), 3);
    EXPECT_NE(SortedDump(*db), before);
}

TEST_F(AttributeRowsDbTest, AFailureAtAnyWriteLeavesEverythingAsItWas)
{
    const QList<AttributeRow> start = {{30, QStringLiteral("Title"), QStringLiteral("Dr"), 0},
        {VacantAttributeData(7), QStringLiteral("Religion"), QStringLiteral("Quaker"), kVacantAttributeSortDate},
        {31, QStringLiteral("Occupation"), QStringLiteral("Cooper"), 0}};
    QList<AttributeRow> rows;
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        rows = start;
        const bool done = SaveAttributeRows(*db, 1, rows, kTypes);
        // A failed save leaves the rows as they were, without a new id.
        if (!done) {
            EXPECT_EQ(rows, start);
        }
        return done;
    });
    EXPECT_GE(writes, 3);
    EXPECT_EQ(TextOf(30), QStringLiteral("Dr"));
}

} // namespace
