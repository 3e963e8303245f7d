// Putting a parent into a child's parent fields: the family found or made
// with a placeholder for the parent not known, the child's link and birth,
// a woman put into the father field, a partner taken from the person's one
// family, a known parent replaced, and a failure at every row write.
#include "individuals/ParentLinker.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

// Runs the linker against a database holding one child and three possible parents, and checks both
// the returned result and the rows written. The fixture's Link stands in for the dialog: its two
// callbacks give the answers preset in the fixture and record what was asked, so a test sets the
// answers before calling Link and reads the recorded questions afterwards. Some tests first insert
// a family with id 7, which lets them tell a reused family from a newly made one.
class ParentLinkerTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Secondary], [Directional])"
                                   " VALUES ('BIRT', 1033, 'Birth', 1, 1, 1)"));
        // The tag above was inserted with plain SQL, so the document's lookup tables have to be
        // read again before the linker looks for BIRT.
        doc->ReloadLookupTables();
        child = AddPersonWithName(db, QStringLiteral("Tom /Lee/"), 1, QStringLiteral("M"));
        john = AddPersonWithName(db, QStringLiteral("John /Lee/"), 1, QStringLiteral("M"));
        ann = AddPersonWithName(db, QStringLiteral("Ann /Cole/"), 1, QStringLiteral("F"));
        peter = AddPersonWithName(db, QStringLiteral("Peter /Hale/"), 1, QStringLiteral("M"));
    }
    // Slot 0 is the father field and slot 1 the mother field. The fields argument is what the two
    // fields held before the person was put in.
    ParentLinkResult Link(int slot, int person, ParentFields fields)
    {
        ParentLinkQuestions questions;
        // Recording the name lets a test tell a question that was refused from one that was not
        // put at all.
        questions.takePartner = [this](const QString& name) {
            asked << name;
            return takePartner;
        };
        // With the default answer of 0 nobody is picked, and the linker falls back on a
        // placeholder for the missing parent.
        questions.otherParent = [this](int, bool wantMother) {
            wanted << (wantMother ? QStringLiteral("mother") : QStringLiteral("father"));
            return otherParent;
        };
        return CParentLinker(*doc, questions).Link(child, slot, person, fields, QStringLiteral("BIRT"));
    }
    // Reads the first row alone and turns its columns into integers. With no matching row the list
    // is empty, so a comparison with expected values fails instead of crashing.
    QList<int> Row(const QString& sql, const QVariantList& params = {})
    {
        QList<int> values;
        for (const QVariant& v : db->Query(sql, params).value(0))
            values << v.toInt();
        return values;
    }
    // Returns all the child's families rather than the first, so that a leftover link to an old
    // family shows up as an extra id.
    QList<int> ChildFamilies()
    {
        QList<int> ids;
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [Child Ref] = ? ORDER BY 1"), {child}))
            ids << row.value(0).toInt();
        return ids;
    }

    int child = 0, john = 0, ann = 0, peter = 0;
    bool takePartner = false;
    int otherParent = 0;
    QStringList asked;
    QStringList wanted;
};

} // namespace

TEST_F(ParentLinkerTest, AFatherLinkedWhenNothingIsKnownGetsAnUnknownMother)
{
    const ParentLinkResult result = Link(0, john, {0, 0});
    ASSERT_TRUE(result.linked);
    EXPECT_EQ(wanted, QStringList{QStringLiteral("mother")}) << "the user was asked for the mother";
    // The partner question depends on the person having a family already, and John has none here.
    EXPECT_TRUE(asked.isEmpty()) << "John has no family to offer";
    EXPECT_EQ(result.fields.father, john);
    EXPECT_EQ(result.fields.mother, -3) << "the first unknown mother of an empty database";
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {result.family}),
        (QList<int>{john, -3}));
    EXPECT_EQ(ChildFamilies(), QList<int>{result.family});
    // The mask keeps the low byte, so higher flag bits do not affect the check.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Flags] & 255 FROM [Child to Family Links] WHERE [ID] = ?"), {result.childLink}),
        QList<int>{0}) << "a birth link";
    // The tag is compared inside the SQL because Row converts columns to integers; a match comes
    // back as 1.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Tag] = 'BIRT', [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"),
                  {result.event}),
        (QList<int>{1, john, -3, child}));
}

// Ann is put into slot 0 but is recorded as female, so with both fields empty she lands in the
// mother field and the question asked is for a father.
TEST_F(ParentLinkerTest, AWomanPutIntoTheFatherFieldGoesIntoTheMotherField)
{
    const ParentLinkResult result = Link(0, ann, {0, 0});
    ASSERT_TRUE(result.linked);
    EXPECT_EQ(wanted, QStringList{QStringLiteral("father")});
    EXPECT_EQ(result.fields.mother, ann);
    EXPECT_EQ(result.fields.father, -2) << "an unknown father";
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {result.family}),
        (QList<int>{-2, ann}));
    // A known mother keeps her field: the woman then goes where she was put.
    const ParentLinkResult second = Link(1, ann, {john, 0});
    ASSERT_TRUE(second.linked);
    EXPECT_EQ(second.fields.father, john);
    EXPECT_EQ(second.fields.mother, ann);
}

TEST_F(ParentLinkerTest, ThePartnerOfThePersonsOneFamilyIsOffered)
{
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (7, ?, ?)"), {john, ann});
    // Both spouses need a link row to family 7, besides being named in the family itself, for the
    // couple to be on file from either side.
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, 7), (?, 7)"),
        {john, ann});
    takePartner = true;
    const ParentLinkResult result = Link(0, john, {-1, -1});
    ASSERT_TRUE(result.linked);
    EXPECT_EQ(asked.size(), 1);
    // Taking Ann as the partner fills the mother field, so the general question for the other
    // parent is not put.
    EXPECT_TRUE(wanted.isEmpty());
    EXPECT_EQ(result.family, 7) << "the couple's family is used";
    EXPECT_EQ(result.fields.mother, ann);
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
}

TEST_F(ParentLinkerTest, ReplacingAKnownParentMovesTheChildToTheNewCouplesFamily)
{
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (7, ?, ?)"), {john, ann});
    // The link gets the fixed id 30 so that the test can tell a re-pointed link from one deleted
    // and inserted again.
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) VALUES (30, ?, 7, 0)"),
        {child});
    const ParentLinkResult result = Link(0, peter, {john, ann});
    ASSERT_TRUE(result.linked);
    EXPECT_GT(result.family, 0) << "never family 0";
    EXPECT_NE(result.family, 7);
    // Ann stays as mother and Peter takes John's place, but in a new family: family 7 may not be
    // rewritten, since it still records John and Ann as a couple.
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {result.family}),
        (QList<int>{peter, ann}));
    EXPECT_EQ(ChildFamilies(), QList<int>{result.family}) << "the link moved";
    EXPECT_EQ(result.childLink, 30) << "the same link, re-pointed";
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = 7")), (QList<int>{john, ann}))
        << "the old couple's family stays";
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// Unlike a known father, the placeholder -2 may be overwritten in the family row. Family 7
// therefore goes from -2 and Ann to John and Ann, and the child's link needs no move.
TEST_F(ParentLinkerTest, APlaceholderGivesWayToThePersonInTheCouplesFamily)
{
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (7, -2, ?)"), {ann});
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, 7, 0)"), {child});
    const ParentLinkResult result = Link(0, john, {-2, ann});
    ASSERT_TRUE(result.linked);
    EXPECT_EQ(result.family, 7);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = 7")), (QList<int>{john, ann}));
    EXPECT_EQ(ChildFamilies(), QList<int>{7});
}

TEST_F(ParentLinkerTest, ALinkThatFailsAtAnyRowWriteLeavesTheDatabaseAsItWas)
{
    // The lambda runs repeatedly with a failure placed at successive writes, so it must accept
    // both outcomes and report which one occurred. The returned number of writes is checked below.
    const int writes = ExpectAllOrNothingAtEveryWrite(
        *db,
        [&] {
            const ParentLinkResult result = Link(0, john, {0, 0});
            if (!result.linked) {
                // On failure the result must hand back the fields it was given, here 0 and 0, or
                // the screen would show a parent whom the database does not have.
                EXPECT_EQ(result.fields.father, 0) << "the fields stay as they were";
                EXPECT_EQ(result.fields.mother, 0);
            }
            return result.linked;
        },
        QStringLiteral("linking a father"));
    // A lower bound guards against a run that passes because hardly anything was written.
    EXPECT_GE(writes, 4) << "family, spouse link, child link, birth";
}

TEST_F(ParentLinkerTest, ACallerHoldingTheParentalEventGetsTheFamilyAndTheLinkButNoEvent)
{
    ParentLinkQuestions questions;
    questions.otherParent = [](int, bool) { return 0; };
    // The linker is called directly because the fixture's Link does not pass the last argument;
    // false there leaves out the birth event. The fields start at -1 rather than 0, and still lead
    // to a placeholder mother.
    const ParentLinkResult result
        = CParentLinker(*doc, questions).Link(child, 0, john, {-1, -1}, QStringLiteral("BIRT"), false);
    ASSERT_TRUE(result.linked);
    EXPECT_EQ(result.event, 0);
    EXPECT_EQ(count(QStringLiteral("Events")), 0) << "the caller writes the event itself";
    EXPECT_EQ(Row(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {result.family}),
        (QList<int>{john, -3}));
    EXPECT_EQ(ChildFamilies(), QList<int>{result.family});
}
