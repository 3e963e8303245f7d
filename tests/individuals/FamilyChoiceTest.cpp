// The family a person's pages show, the numbered caption of a list of
// families, and the stored order of a person's names.
#include "individuals/FamilyChoice.h"
#include "individuals/NameSequence.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

// Exercises the choice of family, the caption and the name order on two levels. The rule tests
// hand literal values to plain functions, with Entry packing a family id and its link flags into
// the row the family rule reads. The fixture test at the end runs against a database, because it
// judges the rows left behind after a save, including a save that fails midway.
SpouseFamilyEntry Entry(int family, int linkFlags)
{
    SpouseFamilyEntry entry;
    entry.family = family;
    entry.linkFlags = linkFlags;
    return entry;
}

// The order of precedence is the point: a candidate wins if it is in the list, even over a
// preferred family. Candidate 99 is not in 7, 8, 9, and both 7 and 9 are preferred, so the later
// one, 9, is wanted. An empty list gives 0 whatever the candidate.
TEST(FamilyChoiceRule, CandidateThenLastPreferredThenFirst)
{
    constexpr int preferred = CSpousetoFamSet::kPreferredFamily;
    const struct {
        const char* what;
        int candidate;
        QList<SpouseFamilyEntry> entries;
        int want;
    } cases[] = {
        {"no families", 7, {}, 0},
        {"the candidate is one of them", 8, {Entry(7, preferred), Entry(8, 0)}, 8},
        {"a stranger candidate gives the last preferred", 99, {Entry(7, preferred), Entry(8, 0), Entry(9, preferred)}, 9},
        {"no candidate and none preferred gives the first", 0, {Entry(7, 0), Entry(8, 0)}, 7},
        {"other link bits do not count as preferred", 0, {Entry(7, 0), Entry(8, 0x1 | 0x4)}, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseCurrentFamily(c.candidate, c.entries), c.want) << c.what;
}

// The number appears once the count exceeds one: count 3 at position 2 gives "Spouse #2:", while
// counts 0 and 1 use the plain caption.
TEST(FamilyChoiceRule, NumberedCaption)
{
    EXPECT_EQ(NumberedCaption(QStringLiteral("Spouse"), QStringLiteral("Spouse #"), 0, 1), QStringLiteral("Spouse:"));
    EXPECT_EQ(NumberedCaption(QStringLiteral("Spouse"), QStringLiteral("Spouse #"), 1, 1), QStringLiteral("Spouse:"));
    EXPECT_EQ(NumberedCaption(QStringLiteral("Spouse"), QStringLiteral("Spouse #"), 3, 2), QStringLiteral("Spouse #2:"));
}

// A name's place in the list is its wanted sequence, counted from 0. Name 12 sits at 1 but stores
// 5, and 14 sits at 3 but stores 1, so both change; 11 and 13 already match and are left out.
TEST(NameSequenceRule, OnlyRowsOutOfPlaceChange)
{
    const QList<NameOrderRow> changes = NameSequenceChanges({{11, 0}, {12, 5}, {13, 2}, {14, 1}});
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].name, 12);
    EXPECT_EQ(changes[0].sequence, 1);
    EXPECT_EQ(changes[1].name, 14);
    EXPECT_EQ(changes[1].sequence, 3);
}

class NameSequenceTest : public FamilyDbTest
{
};

TEST_F(NameSequenceTest, StoresTheListOrderAllOrNothing)
{
    const int person = AddPersonWithName(db, QStringLiteral("John /Lee/"), 1, QStringLiteral("M"));
    for (const char* name : {"Jack /Lee/", "Johnny /Lee/"}) {
        db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Type], [Sequence]) VALUES (?, ?, 16, 0)"),
            {person, QString::fromLatin1(name)});
    }
    const int other = AddPersonWithName(db, QStringLiteral("Ann /Cole/"), 1, QStringLiteral("F"));
    QList<int> ids;
    // Descending ids reverse the order of insertion, so the saved order cannot pass merely by
    // matching the order in which the names were added.
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ? ORDER BY [ID] DESC"), {person}))
        ids << row.value(0).toInt();
    ASSERT_EQ(ids.size(), 3);
    const QVariant otherBefore = value(QStringLiteral("SELECT [Sequence] FROM [Individual Names] WHERE [Ind ID] = ?"), {other});

    ExpectAllOrNothingAtEveryWrite(*db, [&] { return SaveNameSequence(*db, ids); });
    for (int at = 0; at < ids.size(); ++at) {
        EXPECT_EQ(value(QStringLiteral("SELECT [Sequence] FROM [Individual Names] WHERE [ID] = ?"), {ids[at]}).toInt(), at);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT [Sequence] FROM [Individual Names] WHERE [Ind ID] = ?"), {other}), otherBefore);
}

} // namespace
