// Counts per record and single counts over a family database, including the
// cases where equal rows of different sources must all count.
#include "FamilyDbFixture.h"

#include "foundation/NumberCondition.h"
#include "foundation/ValueSet.h"

namespace {

// The tests write their rows in SQL, open one list of counts on a CValueSet and then ask it by
// record id. Opening another list on the same object replaces the one before, so GetCount answers
// for the list opened last.
class RecordCountsTest : public FamilyDbTest
{
protected:
    void exec(const char* sql, const QVariantList& params = {}) { db->Execute(QString::fromUtf8(sql), params); }
};

TEST_F(RecordCountsTest, PlaceUsageCountsEveryUseEvenWhenTwoKindsOfUseAreEqual)
{
    // Place 1 (name 11): one event and one source: two uses, which a union
    // that drops equal rows would count once.
    // Place 2 (names 21, 22): two events, one source, one repository (type
    // 34), one contact by local site, one by place, one search, one research
    // target of type 257 and one of type 2 (not a place target).
    // Place 3: a name and no uses.
    exec("INSERT INTO [Places] ([ID]) VALUES (1), (2), (3)");
    // The uses below refer to name ids, not place ids, and must be gathered per place: names 21
    // and 22 both count for place 2.
    exec("INSERT INTO [Place Names] ([ID], [Place ID], [Name]) VALUES (11, 1, 'Ayr'), (21, 2, 'Bute'), "
         "(22, 2, 'Old Bute'), (31, 3, 'Cree')");
    exec("INSERT INTO [Events] ([Tag], [Place]) VALUES ('BIRT', 11), ('BIRT', 21), ('DEAT', 22)");
    exec("INSERT INTO [Sources] ([Name], [Place]) VALUES ('S1', 11), ('S2', 21)");
    // Only the repository of type 34 is a place. The second source holds the same reference, 22,
    // under type 13 and must not be counted.
    exec("INSERT INTO [Sources] ([Name], [Repository Type], [Repository Ref]) VALUES ('Archive', 34, 22), "
         "('Person', 13, 22)");
    exec("INSERT INTO [Contacts] ([Name], [Local Site], [Place]) VALUES ('C1', 21, 0), ('C2', 0, 22)");
    exec("INSERT INTO [Searches] ([Name], [Repository ID]) VALUES ('Look', 21)");
    exec("INSERT INTO [Research] ([Name], [Type], [Main ID]) VALUES ('R1', 257, 22), ('R2', 2, 21)");

    CValueSet counts(db);
    ASSERT_TRUE(counts.OpenPlaceUsageCounts());
    EXPECT_EQ(counts.GetCount(1), 2);
    // Events, source, repository, contacts, search and research target: 8 in all. A total of 9 or
    // more would mean that the type 13 repository or the type 2 research row slipped in.
    EXPECT_EQ(counts.GetCount(2), 2 + 1 + 1 + 2 + 1 + 1);
    EXPECT_EQ(counts.GetCount(3), 0);
    // An id that does not exist reads the same as a place without uses.
    EXPECT_EQ(counts.GetCount(99), 0);
    // The condition is applied to the stored count: 8 is above 7, while the 2 of place 1 is not
    // above 2.
    EXPECT_TRUE(counts.MatchCount(2, QStringLiteral(">7")));
    EXPECT_FALSE(counts.MatchCount(1, QStringLiteral(">2")));
}

TEST_F(RecordCountsTest, SourceLinksCountCitationsAndDocumentsAlike)
{
    // Source 1 has two citations and two documents (sources below it): four
    // links, not the two that merged equal rows would give.
    exec("INSERT INTO [Sources] ([ID], [Name], [Source Ref]) VALUES (1, 'Book', 0), (2, 'Page 1', 1), "
         "(3, 'Page 2', 1), (4, 'Loose', 0)");
    exec("INSERT INTO [Citations] ([Source Ref]) VALUES (1), (1), (2)");
    CValueSet counts(db);
    ASSERT_TRUE(counts.OpenSourceLinkCounts());
    EXPECT_EQ(counts.GetCount(1), 4);
    // Source 2 has one citation and no documents. Being a document of source 1 adds nothing to its
    // own count.
    EXPECT_EQ(counts.GetCount(2), 1);
    EXPECT_EQ(counts.GetCount(4), 0);
    // The same total can be read in plain SQL under this name, so both ways have to agree.
    EXPECT_EQ(value(QStringLiteral("SELECT [Count] FROM [SourceLinks Count] WHERE [ID] = 1")).toInt(), 4);
}

TEST_F(RecordCountsTest, ObjectivesCountTheirChildrenNotTheirParent)
{
    // Objective 1 has the children 2, 3 and 4, and objective 2 has only 5. Objective 5 has a
    // parent but no children, so a count that took the link the wrong way round would give it 1.
    exec("INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID]) VALUES (1, 'Top', 0), (2, 'A', 1), "
         "(3, 'B', 1), (4, 'C', 1), (5, 'A1', 2)");
    exec("INSERT INTO [Project to Research Links] ([Project Ref], [Research Ref]) VALUES (2, 8), (2, 9)");
    CValueSet counts(db);
    ASSERT_TRUE(counts.OpenObjectiveChildCounts());
    EXPECT_EQ(counts.GetCount(1), 3);
    EXPECT_EQ(counts.GetCount(2), 1);
    EXPECT_EQ(counts.GetCount(5), 0);
    // Counts for one objective directly and must agree with the list.
    EXPECT_EQ(counts.CountChildObjectives(1), 3);
    EXPECT_EQ(counts.CountChildObjectives(5), 0);
    ASSERT_TRUE(counts.OpenObjectiveResearchCounts());
    EXPECT_EQ(counts.GetCount(2), 2);
    // Objective 1 had 3 in the child list; 0 here shows that the research list has taken its
    // place.
    EXPECT_EQ(counts.GetCount(1), 0);
}

TEST_F(RecordCountsTest, EventTagsWithAFlagTestTheBitOfEachWord)
{
    // With a rounded division, 3 / 2 = 1.5 would round to 2 and miss bit 2
    // of the reverse word; 6 / 4 would round to 2 as well.
    exec("INSERT INTO [Event Tags] ([Tag], [Flags], [Flags Reverse]) VALUES ('A', 2, 0), ('B', 0, 3), "
         "('C', 0, 6), ('D', 4, 4), ('E', 1, 1), ('F', 0, 0)");
    // No list needs to be opened for these counts. A tag counts when the bit is set in either
    // word, and once only if it is in both, as with D for 4.
    CValueSet counts(db);
    EXPECT_EQ(counts.CountEventTagsWithFlag(2), 3);  // A, B, C
    EXPECT_EQ(counts.CountEventTagsWithFlag(4), 2);  // C, D
    EXPECT_EQ(counts.CountEventTagsWithFlag(1), 2);  // B, E
    EXPECT_EQ(counts.CountEventTagsWithFlag(8), 0);
    // Zero names no bit, so it is answered with -1, which keeps it apart from the 0 of a flag no
    // tag has.
    EXPECT_EQ(counts.CountEventTagsWithFlag(0), -1);
}

TEST_F(RecordCountsTest, FamilyAndChildCountsPerIndividual)
{
    // 1 and 2 are the parents of family 10 with children 3 and 4; 3 is also
    // adopted into family 11 of 5.
    exec("INSERT INTO [Individuals] ([ID]) VALUES (1), (2), (3), (4), (5)");
    // The couple is written both in the family row and in the spouse links. Family 11 has a father
    // only; its Mother of 0 means none.
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2), (11, 5, 0)");
    exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10), (5, 11)");
    exec("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (3, 10), (4, 10), (3, 11)");
    CValueSet counts(db);
    // Counts the families in which a person is a child: 3 is in families 10 and 11, while 1 is
    // nobody's child here.
    ASSERT_TRUE(counts.OpenParentFamilyCounts());
    EXPECT_EQ(counts.GetCount(3), 2);
    EXPECT_EQ(counts.GetCount(1), 0);
    ASSERT_TRUE(counts.OpenSpouseFamilyCounts());
    EXPECT_EQ(counts.GetCount(1), 1);
    EXPECT_EQ(counts.GetCount(3), 0);
    // Counts children over the families a person is a parent in: 3 and 4 for person 1, and 3 alone
    // for person 5.
    ASSERT_TRUE(counts.OpenChildCounts());
    EXPECT_EQ(counts.GetCount(1), 2);
    EXPECT_EQ(counts.GetCount(5), 1);
    EXPECT_EQ(counts.GetCount(4), 0);
}

TEST_F(RecordCountsTest, OtherListsOfCounts)
{
    exec("INSERT INTO [Multimedia] ([ID], [Name]) VALUES (1, 'Photo'), (2, 'Map')");
    // Both links have Ref 1 but different owner types, so they are two links to the photo, not
    // one.
    exec("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', 1, 1), ('F', 1, 1)");
    exec("INSERT INTO [Research] ([ID], [Name]) VALUES (1, 'R')");
    exec("INSERT INTO [Searches] ([Name], [Research ID]) VALUES ('a', 1), ('b', 1)");
    exec("INSERT INTO [Project to Research Links] ([Project Ref], [Research Ref]) VALUES (7, 1)");
    exec("INSERT INTO [Places] ([ID]) VALUES (1), (2), (3)");
    // Parent ID holds a name id, not a place id. Names 10 and 11 are both place 1, so places 2 and
    // 3 lie under it through three name rows.
    exec("INSERT INTO [Place Names] ([ID], [Place ID], [Parent ID]) VALUES (10, 1, 0), (11, 1, 0), (20, 2, 10), "
         "(21, 2, 11), (30, 3, 10)");
    exec("INSERT INTO [Contacts] ([ID], [Name]) VALUES (1, 'Lee'), (2, 'Ray')");
    exec("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('I', 1, 1), ('I', 2, 1)");
    CValueSet counts(db);
    ASSERT_TRUE(counts.OpenMediaLinkCounts());
    EXPECT_EQ(counts.GetCount(1), 2);
    EXPECT_EQ(counts.GetCount(2), 0);
    ASSERT_TRUE(counts.OpenSearchCounts());
    EXPECT_EQ(counts.GetCount(1), 2);
    ASSERT_TRUE(counts.OpenResearchProjectCounts());
    EXPECT_EQ(counts.GetCount(1), 1);
    ASSERT_TRUE(counts.OpenPlaceNameCounts());
    EXPECT_EQ(counts.GetCount(1), 2);
    EXPECT_EQ(counts.GetCount(3), 1);
    ASSERT_TRUE(counts.OpenPlaceChildCounts());
    EXPECT_EQ(counts.GetCount(1), 2); // places 2 and 3, place 2 once though under both names
    EXPECT_EQ(counts.GetCount(2), 0);
    ASSERT_TRUE(counts.OpenContactLinkCounts());
    EXPECT_EQ(counts.GetCount(1), 2);
    EXPECT_EQ(counts.GetCount(2), 0);
}

TEST_F(RecordCountsTest, SingleCountsOfFlagsListsAndLinks)
{
    exec("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 5), (2, 5), (2, 6)");
    exec("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (1, 3)");
    exec("INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (1, 4), (2, 4)");
    exec("INSERT INTO [Lists] ([Name], [Ref Type], [Flags]) VALUES ('a', 'I', 0), ('b', 'I', 0), ('c', 'F', 0), "
         "('temp', 'I', 1), ('it''s', 'S', 0)");
    exec("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'I', 1), (1, 'I', 2), (2, 'I', 1)");
    CValueSet counts(db);
    EXPECT_EQ(counts.CountIndividualFlags(5), 2);
    EXPECT_EQ(counts.CountIndividualFlags(7), 0);
    // With 0 instead of a flag id, the call opens the list of counts for the flags in use and
    // returns the first one, here flag 5 with two people.
    EXPECT_EQ(counts.CountIndividualFlags(0), 2); // the first flag's count ...
    EXPECT_EQ(counts.GetCount(6), 1);             // ... and the list stays open
    EXPECT_EQ(counts.CountPlaceFlags(3), 1);
    EXPECT_EQ(counts.CountMediaFlags(4), 2);
    EXPECT_EQ(counts.CountMediaFlags(0), 2);
    EXPECT_EQ(counts.CountLists(QStringLiteral("I")), 2);
    EXPECT_EQ(counts.CountLists(QString()), 4);     // every user list (Flags = 0)
    // The type is compared as a plain value, quotes included, so this text matches no list.
    EXPECT_EQ(counts.CountLists(QStringLiteral("' OR '1'='1")), 0);
    EXPECT_EQ(counts.CountListLinks(1), 2);
    EXPECT_EQ(counts.CountListLinks(3), 0);
    // As with the flags, 0 opens the whole list: list 1 comes first with two links, and list 2 can
    // then be asked for its one.
    EXPECT_EQ(counts.CountListLinks(0), 2);
    EXPECT_EQ(counts.GetCount(2), 1);
}

TEST_F(RecordCountsTest, HighestAndLowestValuesAndErrors)
{
    CValueSet counts(db);
    // An empty table has no highest or lowest value, and both calls then give 0.
    EXPECT_EQ(counts.GetMaxValue(QStringLiteral("Individuals"), QStringLiteral("ID")), 0);
    EXPECT_EQ(counts.GetMinValue(QStringLiteral("Individuals"), QStringLiteral("ID")), 0);
    exec("INSERT INTO [Individuals] ([ID]) VALUES (4), (9)");
    exec("INSERT INTO [Families] ([Father]) VALUES (-3), (-1)");
    EXPECT_EQ(counts.GetMaxValue(QStringLiteral("Individuals"), QStringLiteral("ID")), 9);
    EXPECT_EQ(counts.GetMinValue(QStringLiteral("Individuals"), QStringLiteral("ID")), 4);
    EXPECT_EQ(counts.GetMinValue(QStringLiteral("Families"), QStringLiteral("Father")), -3);
    // Here -1 is a real value, the higher of -3 and -1. For a table that does not exist the
    // highest value is also -1, but the lowest is 0, so a caller cannot tell the cases apart by
    // the number alone.
    EXPECT_EQ(counts.GetMaxValue(QStringLiteral("Families"), QStringLiteral("Father")), -1);
    EXPECT_EQ(counts.GetMaxValue(QStringLiteral("No Table"), QStringLiteral("ID")), -1);
    EXPECT_EQ(counts.GetMinValue(QStringLiteral("No Table"), QStringLiteral("ID")), 0);
    EXPECT_EQ(counts.QueryCount(QStringLiteral("SELECT nonsense")), -1);
    // A list that cannot be opened returns false, and counts asked for afterwards are 0.
    EXPECT_FALSE(counts.OpenList(QStringLiteral("SELECT [ID], [Count] FROM [No Table]")));
    EXPECT_EQ(counts.GetCount(1), 0);
}

TEST(NumberCondition, EachOperator)
{
    // A bare number means equality, even a negative one, and "!", "!=" and "<>" all mean not
    // equal, but "=3" is not understood. Spaces around the operator and number are allowed; text
    // after the number makes the condition fail, although 3 is above 2. The cases "x" and "" are
    // tried with 0 so that unreadable text taken as the number 0 would show up as a match.
    const struct
    {
        const char* condition;
        int value;
        bool expected;
    } cases[] = {
        {"3", 3, true}, {"3", 4, false}, {"!3", 4, true}, {"!3", 3, false}, {"!=3", 3, false}, {"<>3", 2, true},
        {"<3", 2, true}, {"<3", 3, false}, {"<=3", 3, true}, {">3", 3, false}, {">3", 4, true}, {">=3", 3, true},
        {" > 2 ", 3, true}, {"-1", -1, true}, {"=3", 3, false}, {"x", 0, false}, {"", 0, false}, {">", 0, false},
        {">2x", 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchNumberCondition(c.value, QString::fromUtf8(c.condition)), c.expected) << c.condition;
}

} // namespace
