// The order of a couple's children kept in stored keys: the rule on sibling
// date sets, then on a database, all or nothing at every row write.
#include "individuals/BirthOrder.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

// 5 March 1900 with a qualifier digit.
constexpr int Mar5(int q)
{
    // The digits run year, month, day, qualifier, so Mar5(3) is 190003053. The argument has to
    // stay within 0 to 9: a 10 would carry into the day and give 190003060, the sixth of March.
    return 190003050 + q;
}

// One child's stored keys before the rule runs, followed by the keys expected after it. The sets
// below fill the fields by position, so a field added or moved here shifts the meaning of their
// numbers.
struct ChildCase
{
    int fromDate;
    int sequence;
    int birthSortDate; // -1: no birth event
    int estimate;
    int birthSequence;
    // wanted
    int wantSequence;
    // Compared only for a child with a birth event; in the other cases the two birth values are
    // mere fillers.
    int wantEstimate;
    int wantBirthSequence;
};

struct SiblingSet
{
    const char* what;
    QList<ChildCase> children;
};

// Numbers the children from 1 in list order, which is the order the rule has to keep.
QList<BirthOrderChild> Children(const SiblingSet& set)
{
    QList<BirthOrderChild> children;
    int id = 1;
    for (const ChildCase& c : set.children) {
        BirthOrderChild child;
        child.individual = id++;
        child.fromDate = c.fromDate;
        child.sequence = c.sequence;
        // A sort date of 0 is an undated birth and still gets an event id, 102 for the second
        // child; only -1 leaves the id at 0, meaning no event.
        child.birthEvent = c.birthSortDate < 0 ? 0 : 100 + child.individual;
        child.birthSortDate = c.birthSortDate < 0 ? 0 : c.birthSortDate;
        child.birthEstimate = c.estimate;
        child.birthSequence = c.birthSequence;
        children.append(child);
    }
    return children;
}

TEST(BirthOrderRule, SiblingDateSetsGiveTheirKeys)
{
    constexpr int none = -1;
    // In the fifth set the child above is dated 190001012, so the undated one gets that key with
    // the next qualifier, 190001013. Its birth estimate of 180001012 would sort before the
    // sibling's and is raised to 190001012, with sequence 1 to break the tie.
    const QList<SiblingSet> sets = {
        {"an undated first child gets no key",
            {{0, 77, none, 0, 0, /*want*/ 0, 0, 0}, {Mar5(2), 0, none, 0, 0, 0, 0, 0}}},
        {"an undated child follows the one above with the next qualifier",
            {{Mar5(2), 5, none, 0, 0, 5, 0, 0}, {0, 0, none, 0, 0, Mar5(3), 0, 0}, {0, 0, none, 0, 0, Mar5(4), 0, 0}}},
        {"after qualifier 9 the next day, qualifier 0",
            {{Mar5(9), 5, none, 0, 0, 5, 0, 0}, {0, 0, none, 0, 0, 190003060, 0, 0}}},
        {"equal keys count their qualifiers",
            {{Mar5(2), 9, none, 0, 0, Mar5(0), 0, 0}, {Mar5(2), 9, none, 0, 0, Mar5(1), 0, 0},
                {Mar5(2), 9, none, 0, 0, Mar5(2), 0, 0}, {190104052, 9, none, 0, 0, 9, 0, 0}}},
        {"an undated birth estimated before the one above takes its estimate and the next sequence",
            {{190001012, 1, 190001012, 190001012, 0, 1, 190001012, 0},
                {0, 0, 0, 180001012, 0, 190001013, 190001012, 1}}},
        {"an undated birth never estimates past the bound",
            {{0, 0, 0, 999999999, 4, 0, kBirthEstimateBound, 4}}},
        {"a dated birth below an undated one brings it down to its estimate",
            {{0, 0, 0, 190005012, 0, 0, 190001012, 0}, {190001012, 3, 190001012, 190001012, 0, 3, 190001012, 1}}},
        {"equal dated estimates count up in sequence",
            {{190001012, 1, 190001012, 190001012, 0, 190001010, 190001012, 0},
                {190001012, 1, 190001012, 190001012, 0, 190001011, 190001012, 1}}},
    };
    for (const SiblingSet& set : sets) {
        const QList<BirthOrderChild> after = OrderedBirthKeys(Children(set));
        // The loop below indexes both lists by the same position, so a difference in length has to
        // end the test here.
        ASSERT_EQ(after.size(), set.children.size()) << set.what;
        for (int at = 0; at < after.size(); ++at) {
            const ChildCase& want = set.children[at];
            EXPECT_EQ(after[at].sequence, want.wantSequence) << set.what << ", child " << at;
            if (want.birthSortDate >= 0) {
                EXPECT_EQ(after[at].birthEstimate, want.wantEstimate) << set.what << ", child " << at;
                EXPECT_EQ(after[at].birthSequence, want.wantBirthSequence) << set.what << ", child " << at;
            }
        }
    }
}

// A couple with three children whose stored birth keys do not yet follow the list order, so that
// KeepBirthOrder has rows to write.
class BirthOrderTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        father = AddPersonWithName(db, QStringLiteral("John /Lee/"), 1, QStringLiteral("M"));
        mother = AddPersonWithName(db, QStringLiteral("Ann /Cole/"), 1, QStringLiteral("F"));
        db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"), {father, mother});
        family = static_cast<int>(db->GetLastInsertRowId());
        for (const char* name : {"Amy /Lee/", "Bob /Lee/", "Cat /Lee/"}) {
            const int child = AddPersonWithName(db, QString::fromLatin1(name), 1, QStringLiteral("U"));
            children << child;
            db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"),
                {child, family});
        }
        // Amy born 1900, Bob undated, Cat born 1900 on the same day as Amy.
        SetBirth(children[0], 190001012, 190001012);
        // Bob has a birth event without a date, and its estimate lies a century before Amy's
        // although he comes after her in the list.
        SetBirth(children[1], 0, 180001012);
        SetBirth(children[2], 190001012, 190001012);
    }
    void SetBirth(int child, int sortDate, int estimate)
    {
        // The person's date and the birth's sort date are set to the same value, and both
        // sequences start at 0, so a key seen later was written by the call under test.
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = ?, [Sequence] = 0 WHERE [ID] = ?"), {sortDate, child});
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Sort Date], [Estimate], [Sequence])"
                                   " VALUES ('BIRT', ?, ?, ?, ?, ?, 0)"),
            {father, mother, child, sortDate, estimate});
    }
    // Runs the query once per child, so the values come back in the order of the children list,
    // whatever order the rows have. The query must take the child's id as its single parameter.
    QList<int> Column(const QString& sql)
    {
        QList<int> values;
        for (const int child : children)
            values << db->QueryValue(sql, {child}).toInt();
        return values;
    }

    int father = 0, mother = 0, family = 0;
    QList<int> children;
};

TEST_F(BirthOrderTest, WritesTheKeysOfTheListOrder)
{
    int changed = 0;
    ASSERT_TRUE(KeepBirthOrder(*db, family, {children[0], children[1], children[2]}, &changed));
    // Amy keeps her key; undated Bob takes hers with the next qualifier;
    // Cat's own date stands. Bob's birth is raised to Amy's estimate and
    // the equal estimates count up.
    EXPECT_EQ(Column(QStringLiteral("SELECT [Sequence] FROM [Individuals] WHERE [ID] = ?")),
        (QList<int>{0, 190001013, 0}));
    EXPECT_EQ(Column(QStringLiteral("SELECT [Estimate] FROM [Events] WHERE [Other] = ?")),
        (QList<int>{190001012, 190001012, 190001012}));
    EXPECT_EQ(Column(QStringLiteral("SELECT [Sequence] FROM [Events] WHERE [Other] = ?")), (QList<int>{0, 1, 2}));
    // Rows are counted, not values: Bob's person row, Bob's birth with both estimate and sequence,
    // and Cat's birth with its sequence. Amy's rows already hold their keys.
    EXPECT_EQ(changed, 3);
    // Parents untouched.
    EXPECT_EQ(value(QStringLiteral("SELECT [Sequence] FROM [Individuals] WHERE [ID] = ?"), {father}).toInt(), 0);
    // In order now: a second run writes nothing.
    ASSERT_TRUE(KeepBirthOrder(*db, family, {children[0], children[1], children[2]}, &changed));
    // The variable still held 3 from the first run, so the call has to set it to 0 itself.
    EXPECT_EQ(changed, 0);
}

TEST_F(BirthOrderTest, AllOrNothingAtEveryWrite)
{
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        return KeepBirthOrder(*db, family, {children[0], children[1], children[2]});
    });
    // The three rows counted in the test above are the least that must be written; fewer would
    // mean that some write was never made to fail.
    EXPECT_GE(writes, 3);
}

} // namespace
