// Families and spouse links: placeholders for unknown parents, finding a
// couple, names, replacing a parent, listing a spouse's families, adding
// and removing spouses, the links check and deleting a family.
#include "PeopleFixture.h"

#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/FamSet.h"
#include "model/SpousetoFamSet.h"
#include "platform/MessageBoxes.h"
#include "support/ReferenceSweep.h"
#include "support/TestLogFolder.h"
#include "support/WriteFaults.h"

namespace {

// Drives two recordsets, families and links, over one database and checks the outcome through
// separate SQL queries. Most starting states are inserted directly, which allows duplicates, wrong
// placeholders and links to missing families; saveFamily instead goes through the recordset, so
// that placeholders are assigned. Methods such as ReplaceParent work on the current row, so a test
// has to position the set with FindByID before calling them. SetUp opens both sets once, and they
// keep their position between calls within a test.
class FamiliesTest : public PeopleDbTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because the inserts and both recordsets below need its db.
        PeopleDbTest::SetUp();
        // A child's birth keeps placeholders for its parents; so does a
        // marriage (a standard pair event).
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary], [Flags]) VALUES "
                                   "('BIRT', 1033, 'Birth', 1, 0), ('MARR', 1033, 'Marriage', 2, 8)"));
        families = std::make_unique<CFamSet>(db);
        links = std::make_unique<CSpousetoFamSet>(db);
        families->Open();
        links->Open();
    }

    // A family saved through the recordset, as the editors save it.
    int saveFamily(int father, int mother)
    {
        families->AddNew();
        families->m_Father = father;
        families->m_Mother = mother;
        families->Update();
        // Update after AddNew does not by itself make the new row current. Moving to the last
        // modified bookmark does, and only then is m_ID the id of the saved family.
        families->SetBookmarkSafe(families->GetLastModifiedBookmark());
        return families->m_ID;
    }
    // A family that is gone gives (0, 0), the same as a row holding two zeros, so tests for
    // deletion count rows instead.
    QPair<int, int> parentsOf(int family)
    {
        const QList<QVariantList> rows
            = db->Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family});
        return rows.isEmpty() ? QPair<int, int>(0, 0) : QPair<int, int>(rows[0][0].toInt(), rows[0][1].toInt());
    }
    // Returns a count and not a yes or no, so that a doubled link shows up as 2.
    int linksOf(int spouse, int family)
    {
        return value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ?"),
            {spouse, family})
            .toInt();
    }
    // Inserts without looking for an existing link, a matching parent or even the family, which
    // lets tests build the broken states that the check must repair.
    void addLink(int spouse, int family)
    {
        db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"),
            {spouse, family});
    }
    // ref is the cited row, whose table depends on code; ind is the person the citation is filed
    // under. Replacing a parent has to update ind on the couple's event citations.
    int addCitation(int code, int ref, int ind = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) "
                                   "VALUES (?, ?, ?, 0)"),
            {code, ref, ind});
        return int(db->GetLastInsertRowId());
    }
    // An empty list means that the event no longer exists; the deletion tests rely on this.
    // Otherwise the order is Primary, Spouse, Other.
    QList<int> participants(int event)
    {
        const QList<QVariantList> rows
            = db->Query(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"), {event});
        if (rows.isEmpty())
            return {};
        return {rows[0][0].toInt(), rows[0][1].toInt(), rows[0][2].toInt()};
    }

    std::unique_ptr<CFamSet> families;
    std::unique_ptr<CSpousetoFamSet> links;
};

} // namespace

// ---- Placeholders ---------------------------------------------------------------------

TEST_F(FamiliesTest, UnknownParentsGetPlaceholdersBelowEveryOneInUse)
{
    // No negative ids in use: -2 and -3; then -4 and -5.
    const int first = saveFamily(0, 0);
    EXPECT_EQ(parentsOf(first), qMakePair(-2, -3));
    // -1 counts as unknown just as 0 does, so both parents get new ids here.
    const int second = saveFamily(-1, -1);
    EXPECT_EQ(parentsOf(second), qMakePair(-4, -5));
    // An event holding -7 (odd) makes the next father -10 and the next mother -9.
    addEvent(QStringLiteral("MARR"), -2, -7, 0);
    // Fathers take even ids and mothers odd ones. From the odd -7, three down gives the even -10
    // and two down the odd -9, so the free -8 is passed over.
    EXPECT_EQ(NewUnknownParentID(*db, true), -10);
    EXPECT_EQ(NewUnknownParentID(*db, false), -9);
    // A real parent and a placeholder already set are left alone.
    const int third = saveFamily(-4, 7);
    EXPECT_EQ(parentsOf(third), qMakePair(-4, 7));
}

TEST_F(FamiliesTest, AnEventHoldingMinusThreeSkipsItForTheNextFather)
{
    saveFamily(0, 0); // -2, -3
    // Without this event the next father would be -4, as in the test above. The event's -3 is what
    // moves him to -6.
    addEvent(QStringLiteral("MARR"), -2, -3, 0);
    // The lowest id in use is -3 (odd): the next father is three below it,
    // the next mother still -5.
    const struct {
        bool father;
        int expected;
    } cases[] = {{true, -6}, {false, -5}};
    for (const auto& c : cases)
        EXPECT_EQ(NewUnknownParentID(*db, c.father), c.expected) << c.father;
    // With no events and no families at all.
    db->Execute(QStringLiteral("DELETE FROM [Events]"));
    // Both tables have to be emptied, since either can hold the lowest id. The numbering then
    // starts again at -2 and -3, so it follows from the rows in use and not from a stored counter.
    db->Execute(QStringLiteral("DELETE FROM [Families]"));
    EXPECT_EQ(NewUnknownParentID(*db, true), -2);
    EXPECT_EQ(NewUnknownParentID(*db, false), -3);
}

// ---- Finding a couple ---------------------------------------------------------------------

TEST_F(FamiliesTest, FindByParentsFindsTheCoupleInEitherRoleOrderAndLinksBoth)
{
    const int five = addPerson(QStringLiteral("Ann /Lee/"), QStringLiteral("F"));
    const int seven = addPerson(QStringLiteral("Bob /Lee/"));
    const int family = addFamily(seven, five);
    const int other = addFamily(seven, -3);
    // The row holds Bob as father and Ann as mother, so this call asks in the opposite order and
    // the next one in the stored order.
    EXPECT_EQ(families->FindByParents(five, seven), family);
    EXPECT_EQ(families->m_ID, family);
    EXPECT_EQ(families->FindByParents(seven, five), family);
    // The test added no links itself; finding the couple created them. The second search did not
    // double them.
    EXPECT_EQ(linksOf(five, family), 1);
    EXPECT_EQ(linksOf(seven, family), 1);
    // No couple, no row, no link; the placeholder never gets one.
    EXPECT_EQ(families->FindByParents(five, 99), 0);
    EXPECT_EQ(families->FindByParents(seven, -3), other);
    // Three links: Ann and Bob to their family, and Bob to the one with the unknown mother. The
    // search for 99 left nothing behind.
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 3);
}

// ---- Names -----------------------------------------------------------------------------------

TEST_F(FamiliesTest, FamilyNamesTakeTheCoupleFormUnlessTheFlagsSayOtherwise)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int family = addFamily(john, mary);
    const int alone = addFamily(john, -3);
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(john));
    // The plain form is built from the people's own display names, so the expectation follows the
    // program's name format and fixes just the joining " and ".
    const QString johnName = people.GetDisplayName();
    ASSERT_TRUE(people.FindByID(mary));
    const QString maryName = people.GetDisplayName();
    const QString couple = QStringLiteral("John and Mary (Smith) Jones");
    const QString plain = johnName + QStringLiteral(" and ") + maryName;
    // familyFlags is stored in the family row, flags is passed with the call. The stored 0x3 gives
    // the plain form, kNameForOutput brings the couple form back, and kNameNoOutputCouple takes it
    // away again. An unknown mother reads "(no mother)" normally but becomes blanks to fill in for
    // output.
    const struct {
        int id;
        int familyFlags;
        int flags;
        QString expected;
    } cases[] = {
        {family, 0, 0, couple},
        {family, 0, CFamSet::kNameSkipCouple, plain},
        {family, CFamSet::kFamilySecondWording, 0, plain},
        {family, 0x3, 0, plain},
        {family, 0x3, CFamSet::kNameForOutput, couple},
        {family, 0x3, CFamSet::kNameForOutput | CFamSet::kNameNoOutputCouple, plain},
        {alone, 0, 0, johnName + QStringLiteral(" and (no mother)")},
        {alone, 0, CFamSet::kNameForOutput, johnName + QStringLiteral(" and ____ ____")},
    };
    for (const auto& c : cases) {
        db->Execute(QStringLiteral("UPDATE [Families] SET [Flags] = ? WHERE [ID] = ?"), {c.familyFlags, c.id});
        // The flags were changed by SQL behind the recordset, so the row has to be found again
        // before the name is formatted from it.
        ASSERT_TRUE(families->FindByID(c.id));
        EXPECT_EQ(families->FormatFamilyName(c.flags, 0), c.expected) << c.familyFlags << " " << c.flags;
    }
    ASSERT_TRUE(families->FindByID(family));
    // The loop's last write to this family left 0x3 in its flags, so the display name takes the
    // plain form here.
    EXPECT_EQ(families->GetDisplayName(), plain);
}

// ---- Replacing a parent ---------------------------------------------------------------------

TEST_F(FamiliesTest, ReplacingAPlaceholderMovesOnlyTheCouplesEventsToThePerson)
{
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int family = saveFamily(0, mary); // -2, mary
    const int wedding = addEvent(QStringLiteral("MARR"), -2, mary, 0);
    // John is the child of this event, and its parents are placeholders of another couple. Neither
    // -2 nor the pair with Mary occurs in it, so it must stay as it is.
    const int johnsBirth = addEvent(QStringLiteral("BIRT"), -4, -5, john);
    const int johnCited = addCitation(kItemIndividual, john, john);
    const int weddingCited = addCitation(kItemEvent, wedding, -2);
    ASSERT_TRUE(families->FindByID(family));
    // Works on the family made current just above. The old id -2 tells which of its two parents is
    // replaced, and the result is 1 for a replacement.
    EXPECT_EQ(families->ReplaceParent(-2, john), 1);
    EXPECT_EQ(parentsOf(family), qMakePair(john, mary));
    EXPECT_EQ(participants(wedding), (QList<int>{john, mary, 0}));
    EXPECT_EQ(participants(johnsBirth), (QList<int>{-4, -5, john}));
    // The wedding's citation was filed under -2, so it has to move to John with the event;
    // otherwise it would stay with a placeholder that the couple no longer uses.
    EXPECT_EQ(value(QStringLiteral("SELECT [Ind Ref] FROM [Citations] WHERE [ID] = ?"), {weddingCited}).toInt(), john);
    EXPECT_EQ(value(QStringLiteral("SELECT [Data Item Ref] FROM [Citations] WHERE [ID] = ?"), {johnCited}).toInt(), john);
    EXPECT_EQ(linksOf(john, family), 1);
    // 12345 is no parent of the current family, so nothing is replaced and the result is 0.
    EXPECT_EQ(families->ReplaceParent(12345, 1), 0);
}

TEST_F(FamiliesTest, CorrectingAWronglyEnteredFatherLeavesHisOwnLifeAlone)
{
    const int wrong = addPerson(QStringLiteral("Adam /Wrong/"));
    const int right = addPerson(QStringLiteral("Ben /Right/"));
    const int mother = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int wife = addPerson(QStringLiteral("Wendy /Other/"), QStringLiteral("F"));
    const int family = addFamily(wrong, mother);
    const int ownFamily = addFamily(wrong, wife);
    addLink(wrong, family);
    addLink(mother, family);
    addLink(wrong, ownFamily);
    // The couple stands in the opposite order here, the mother as Primary. The replacement has to
    // recognise the pair anyway and put the new father in the Spouse column, where the old one
    // stood.
    const int wedding = addEvent(QStringLiteral("MARR"), mother, wrong, 0);
    const int ownWedding = addEvent(QStringLiteral("MARR"), wrong, wife, 0);
    const int ownBirth = addEvent(QStringLiteral("BIRT"), -2, -3, wrong);
    const int ownCitation = addCitation(kItemIndividual, wrong, wrong);
    ASSERT_TRUE(families->FindByID(family));
    EXPECT_EQ(families->ReplaceParent(wrong, right), 1);
    EXPECT_EQ(parentsOf(family), qMakePair(right, mother));
    EXPECT_EQ(participants(wedding), (QList<int>{mother, right, 0}));
    // This event names the replaced man too, but with another partner. Replacing his id wherever
    // it occurs would wrongly give his own marriage to the new father.
    EXPECT_EQ(participants(ownWedding), (QList<int>{wrong, wife, 0}));
    EXPECT_EQ(participants(ownBirth), (QList<int>{-2, -3, wrong}));
    EXPECT_EQ(value(QStringLiteral("SELECT [Data Item Ref] FROM [Citations] WHERE [ID] = ?"), {ownCitation}).toInt(), wrong);
    // His link to the corrected family goes and the new father gets one, while the link to his own
    // family stays.
    EXPECT_EQ(linksOf(wrong, family), 0);
    EXPECT_EQ(linksOf(right, family), 1);
    EXPECT_EQ(linksOf(wrong, ownFamily), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(FamiliesTest, ReplacingAParentIntoAnExistingCoupleMergesTheFamilies)
{
    const int ben = addPerson(QStringLiteral("Ben /Right/"));
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int child = addPerson(QStringLiteral("Carl /Right/"));
    // This family is older than the couple's, so the result below shows that the existing couple
    // survives a replacement, whichever id is lower.
    const int placeholderFamily = saveFamily(0, mary);
    const int couple = addFamily(ben, mary);
    addLink(ben, couple);
    addLink(mary, couple);
    addLink(mary, placeholderFamily);
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"),
        {child, placeholderFamily});
    addCitation(kItemFamily, placeholderFamily);
    ASSERT_TRUE(families->FindByID(placeholderFamily));
    // Putting Ben in place of -2 would make a second family of Ben and Mary. The family's child
    // link and citation are moved to the existing one instead, and the emptied row is deleted.
    EXPECT_EQ(families->ReplaceParent(-2, ben), 1);
    // The set is left on the surviving family, so a caller can go on with the current row although
    // the one it started from is gone.
    EXPECT_EQ(families->m_ID, couple);
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {child}).toInt(), couple);
    EXPECT_EQ(value(QStringLiteral("SELECT [Data Item Ref] FROM [Citations]")).toInt(), couple);
    // Three links before, two after: Mary was linked to both families, and moving her link would
    // only have doubled the one she had.
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 2);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(FamiliesTest, ReplaceParentIsAllOrNothing)
{
    const int wrong = addPerson(QStringLiteral("Adam /Wrong/"));
    const int right = addPerson(QStringLiteral("Ben /Right/"));
    const int mother = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int family = addFamily(wrong, mother);
    addLink(wrong, family);
    addLink(mother, family);
    const int wedding = addEvent(QStringLiteral("MARR"), wrong, mother, 0);
    // With this citation the replacement has to write to families, events, citations and links, so
    // a failure can strike between changes to different tables.
    addCitation(kItemEvent, wedding, wrong);
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // A set of its own, opened and positioned inside the step, so that no attempt depends on
        // what a failed one left in a recordset.
        CFamSet set(db);
        set.Open();
        return set.FindByID(family) && set.ReplaceParent(wrong, right) == 1;
    });
    // After the helper is done the change has gone through in full, so the new father is expected
    // here.
    EXPECT_EQ(parentsOf(family), qMakePair(right, mother));
}

// ---- Sexes, levels, the number of children ---------------------------------------------------

TEST_F(FamiliesTest, AWomanStandingAsFatherIsOfferedTheSwap)
{
    const int ann = addPerson(QStringLiteral("Ann /Lee/"), QStringLiteral("F"));
    const int bob = addPerson(QStringLiteral("Bob /Lee/"));
    const int sue = addPerson(QStringLiteral("Sue /Lee/"), QStringLiteral("F"));
    const int wrong = addFamily(ann, bob);
    const int declined = addFamily(ann, -3);
    const int twoWomen = addFamily(ann, sue);
    // Asked in FatherKey order: the unknown mother first, then Bob.
    messages().Script({IDNO, IDYES});
    // Goes through the families in which Ann stands as father. A yes swaps the two parents, a no
    // leaves the row alone.
    families->CheckParentSexes(ann);
    EXPECT_EQ(parentsOf(wrong), qMakePair(bob, ann));
    EXPECT_EQ(parentsOf(declined), qMakePair(ann, -3));
    EXPECT_EQ(parentsOf(twoWomen), qMakePair(ann, sue));
    // Two questions for three families: with a woman in either place a swap would not put a man in
    // the father's column, so that family is passed over silently.
    EXPECT_EQ(messages().Messages().size(), 2);
}

TEST_F(FamiliesTest, FamilyLevelsCountOnlyWhileTheItemIsCited)
{
    const int family = addFamily(-2, -3);
    ASSERT_TRUE(families->FindByID(family));
    families->Edit();
    ASSERT_TRUE(families->SetItemSurety(kItemFamily, 0, 3));
    ASSERT_TRUE(families->SetItemSurety(kItemFamilyChildren, 0, 4));
    families->Update();
    // Both levels share one number: the family's in the low four bits, the children's in the next
    // four. 4 * 16 + 3 is 0x43.
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] FROM [Families] WHERE [ID] = ?"), {family}).toInt(), 0x43);
    ASSERT_TRUE(families->FindByID(family));
    // The 3 is stored but reads as 0 as long as no citation exists for the item, so reading a
    // level and writing it back would lose the stored value.
    EXPECT_EQ(families->GetItemSurety(kItemFamily, 0), 0);
    addCitation(kItemFamily, family);
    ASSERT_TRUE(families->FindByID(family));
    EXPECT_EQ(families->GetItemSurety(kItemFamily, 0), 3);
    // The citation just added is for the family item, so it does not count for the children's
    // level.
    EXPECT_EQ(families->GetItemSurety(kItemFamilyChildren, 0), 0);
    addCitation(kItemFamilyChildren, family);
    // The row was not found again after this insert, so the citations are looked up when the level
    // is read and not when the row is loaded.
    EXPECT_EQ(families->GetItemSurety(kItemFamilyChildren, 0), 4);

    // Each level changes alone: the family's keeps the children's, and the
    // children's keeps the family's.
    ASSERT_TRUE(families->FindByID(family));
    families->Edit();
    ASSERT_TRUE(families->SetItemSurety(kItemFamily, 0, 5));
    families->Update();
    // Only the low four bits changed, 0x43 to 0x45; overwriting the whole number would have
    // cleared the children's 4.
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] FROM [Families] WHERE [ID] = ?"), {family}).toInt(), 0x45);
    ASSERT_TRUE(families->FindByID(family));
    families->Edit();
    ASSERT_TRUE(families->SetItemSurety(kItemFamilyChildren, 0, 6));
    families->Update();
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] FROM [Families] WHERE [ID] = ?"), {family}).toInt(), 0x65);
}

TEST_F(FamiliesTest, TheNumberOfChildrenIsRangeCheckedNeverWrapped)
{
    const int family = addFamily(-2, -3);
    // Empty text is stored as 255, which therefore cannot be entered as a number; 254 is the
    // highest count. Spaces around a number are accepted. Cut down to a byte, 300 would become 44
    // and -1 would become 255, so both have to be refused.
    const struct {
        const char* text;
        bool accepted;
        int stored;
    } cases[] = {{"", true, 255}, {"3", true, 3}, {" 254 ", true, 254}, {"255", false, 7}, {"300", false, 7},
        {"-1", false, 7}, {"two", false, 7}, {"0", true, 0}};
    for (const auto& c : cases) {
        // 7 is not the value of any case, so a refused text is recognised by the 7 still being
        // there.
        db->Execute(QStringLiteral("UPDATE [Families] SET [Number of Children] = 7 WHERE [ID] = ?"), {family});
        ASSERT_TRUE(families->FindByID(family));
        families->Edit();
        EXPECT_EQ(families->SetNumberOfChildren(QString::fromUtf8(c.text)), c.accepted) << c.text;
        // The update runs after a refused text as well, to show that a refusal leaves the buffer
        // unchanged and the save writes the old number back.
        families->Update();
        EXPECT_EQ(value(QStringLiteral("SELECT [Number of Children] FROM [Families] WHERE [ID] = ?"), {family}).toInt(), c.stored)
            << c.text;
    }
}

// ---- A spouse's families ----------------------------------------------------------------------

TEST_F(FamiliesTest, ASpousesFamiliesAreListedByDateUndatedLastAndListingNeverWrites)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int a = addPerson(QStringLiteral("A /A/"), QStringLiteral("F"));
    const int b = addPerson(QStringLiteral("B /B/"), QStringLiteral("F"));
    const int c = addPerson(QStringLiteral("C /C/"), QStringLiteral("F"));
    const int f1850 = addFamily(john, a, MakeSortDate(1850, 1, 1, 2));
    const int undated = addFamily(john, b);
    const int f1840 = addFamily(john, c, MakeSortDate(1840, 1, 1, 2));
    const int hidden = addFamily(john, -3);
    // The value 4 in the family's flags hides it: it is listed only when the caller asks for
    // hidden families.
    db->Execute(QStringLiteral("UPDATE [Families] SET [Flags] = 4 WHERE [ID] = ?"), {hidden});
    for (const int f : {f1850, undated, f1840, hidden})
        addLink(john, f);
    // A second family with the partner of 1850, and a link to a family that is gone.
    const int again = addFamily(john, a);
    addLink(john, again);
    addLink(john, 999);
    // A dump of the whole database, compared after the call, catches a repair of the stray or
    // doubled link made while listing.
    const QStringList before = SortedDump(*db);
    QList<SpouseFamilyEntry> entries;
    // Six links give three entries. Left out are the hidden family, the second one with the same
    // partner and the link to the missing 999.
    ASSERT_EQ(links->GetFamiliesOfSpouse(john, entries, false), 3);
    EXPECT_EQ(entries[0].family, f1840);
    EXPECT_EQ(entries[1].family, f1850);
    EXPECT_EQ(entries[2].family, undated);
    // An undated family sorts by its id on top of a high base, which puts it after the dated ones
    // and keeps several undated ones in id order.
    EXPECT_EQ(entries[2].sortKey, undated + CSpousetoFamSet::kUndatedSortBase);
    EXPECT_EQ(entries[0].partner, c);
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_EQ(links->GetFamiliesOfSpouse(john, entries, true), 4);
    // The hidden family comes last, after the undated one.
    EXPECT_EQ(entries[3].family, hidden);
    EXPECT_EQ(entries[3].partner, -3);
}

TEST_F(FamiliesTest, EverySpousesFamiliesAtOnceAreEachSpousesOwnList)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int a = addPerson(QStringLiteral("A /A/"), QStringLiteral("F"));
    const int b = addPerson(QStringLiteral("B /B/"), QStringLiteral("F"));
    const int lone = addPerson(QStringLiteral("Lone /L/"));
    const int f1850 = addFamily(john, a, MakeSortDate(1850, 1, 1, 2));
    const int undated = addFamily(john, b);
    const int f1840 = addFamily(b, john, MakeSortDate(1840, 1, 1, 2)); // he is the mother's column here
    const int hidden = addFamily(john, -3);
    db->Execute(QStringLiteral("UPDATE [Families] SET [Flags] = 4 WHERE [ID] = ?"), {hidden});
    // Links added out of date order; a's second family with him; a link to
    // a family that is gone.
    for (const int f : {undated, hidden, f1850, f1840})
        addLink(john, f);
    const int again = addFamily(john, a);
    addLink(john, again);
    addLink(john, 999);
    for (const int f : {f1850, again})
        addLink(a, f);
    addLink(b, undated);
    addLink(b, f1840);
    const QStringList before = SortedDump(*db);
    for (const bool withHidden : {false, true}) {
        // One call builds the lists of every spouse at once. Comparing them field by field with
        // the single-spouse call keeps the two ways of listing from drifting apart.
        const QHash<int, QList<SpouseFamilyEntry>> every = links->GetFamiliesOfEverySpouse(withHidden);
        for (const int spouse : {john, a, b, lone}) {
            QList<SpouseFamilyEntry> own;
            links->GetFamiliesOfSpouse(spouse, own, withHidden);
            // value() gives an empty list for a spouse without an entry, so the person without
            // families can go through the same comparison.
            const QList<SpouseFamilyEntry> listed = every.value(spouse);
            ASSERT_EQ(listed.size(), own.size()) << spouse << withHidden;
            for (qsizetype i = 0; i < own.size(); ++i) {
                EXPECT_EQ(listed[i].family, own[i].family) << spouse << ' ' << i;
                EXPECT_EQ(listed[i].partner, own[i].partner) << spouse << ' ' << i;
                EXPECT_EQ(listed[i].sortKey, own[i].sortKey) << spouse << ' ' << i;
                EXPECT_EQ(listed[i].linkFlags, own[i].linkFlags) << spouse << ' ' << i;
                EXPECT_EQ(listed[i].familyFlags, own[i].familyFlags) << spouse << ' ' << i;
            }
        }
        // Someone without a link has no key at all, not a key with an empty list.
        EXPECT_FALSE(every.contains(lone));
        // John: 1850 with a (once), then the undated family with b (his
        // first link to her; the family of 1840 is a second one, left to
        // the check), the hidden one last.
        const QList<SpouseFamilyEntry> his = every.value(john);
        // John has six links but at most three entries, since two families repeat a partner and
        // one is gone.
        ASSERT_EQ(his.size(), withHidden ? 3 : 2);
        EXPECT_EQ(his[0].family, f1850);
        EXPECT_EQ(his[0].partner, a);
        EXPECT_EQ(his[1].family, undated);
        EXPECT_EQ(his[1].partner, b);
        if (withHidden) {
            EXPECT_EQ(his[2].family, hidden);
        }
        // Hers: both with him, so only the first link counts.
        ASSERT_EQ(every.value(b).size(), 1);
        EXPECT_EQ(every.value(b)[0].family, undated);
        EXPECT_EQ(every.value(b)[0].partner, john);
        ASSERT_EQ(every.value(a).size(), 1);
        EXPECT_EQ(every.value(a)[0].partner, john);
    }
    EXPECT_EQ(SortedDump(*db), before);
}

TEST_F(FamiliesTest, FindFamilyOfSpouseByMode)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int a = addPerson(QStringLiteral("A /A/"), QStringLiteral("F"));
    const int unknown = addFamily(john, -3);
    const int real = addFamily(john, a);
    const int notHis = addFamily(-2, a);
    // The first link leads to a family that does not name John as a parent. kFirst has to pass
    // over it, so the expected answer is the second link's family.
    addLink(john, notHis);
    addLink(john, unknown);
    addLink(john, real);
    // As long as no link is marked, kPreferred chooses the family with a known partner over one
    // with a placeholder, although the latter was linked earlier. A mode outside the three
    // constants finds nothing.
    const struct {
        int mode;
        int expected;
    } cases[] = {{CSpousetoFamSet::kFirst, unknown}, {CSpousetoFamSet::kPreferred, real},
        {CSpousetoFamSet::kUnknownPartner, unknown}, {3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(links->FindFamilyOfSpouse(john, nullptr, c.mode), c.expected) << c.mode;
    // A 2 in the link's flags marks the preferred family, and the mark outweighs the known
    // partner.
    db->Execute(QStringLiteral("UPDATE [Spouse to Family Links] SET [Flags] = 2 WHERE [Family Ref] = ?"), {unknown});
    EXPECT_EQ(links->FindFamilyOfSpouse(john, nullptr, CSpousetoFamSet::kPreferred), unknown);
}

TEST_F(FamiliesTest, EnsureLinkAddsOneLinkForRealIdsOnly)
{
    const int family = addFamily(5, -3);
    // A link needs a family id and a real spouse. A 0 or a placeholder gives 0, and no row is
    // written.
    EXPECT_EQ(links->EnsureLink(5, 0), 0);
    EXPECT_EQ(links->EnsureLink(-2, 9), 0);
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 0);
    const int link = links->EnsureLink(5, family);
    EXPECT_GT(link, 0);
    // A second call returns the id of the existing link, so callers can ask for a link without
    // looking for it first.
    EXPECT_EQ(links->EnsureLink(5, family), link);
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 1);
}

TEST_F(FamiliesTest, AddingAMotherWithoutAFatherMakesAFamilyWithAPlaceholder)
{
    const int seven = addPerson(QStringLiteral("Eve /Lee/"), QStringLiteral("F"));
    // A father of 0 means unknown, and the last argument allows a family to be created. Only the
    // mother gets a link, because placeholders have none.
    const int family = links->AddSpouseToFamily(0, seven, nullptr, true);
    ASSERT_GT(family, 0);
    EXPECT_EQ(parentsOf(family), qMakePair(-2, seven));
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 1);
    EXPECT_EQ(linksOf(seven, family), 1);
    // Without create nothing is added; the couple is found again by its placeholder.
    EXPECT_EQ(links->AddSpouseToFamily(0, 99, nullptr, false), 0);
    // The search works with the placeholder's own id and not with 0, and it finds the row even
    // though creating is switched off.
    EXPECT_EQ(links->AddSpouseToFamily(-2, seven, nullptr, false), family);
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
}

TEST_F(FamiliesTest, RemovingASpouseLeavesAPlaceholderOrDeletesAFamilyWithoutRealParents)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int couple = addFamily(john, mary);
    const int alone = addFamily(john, -3);
    addLink(john, couple);
    addLink(mary, couple);
    addLink(john, alone);
    const int wedding = addEvent(QStringLiteral("MARR"), john, mary, 0);
    const int lonely = addEvent(QStringLiteral("MARR"), john, -3, 0);
    EXPECT_EQ(links->RemoveSpouseFromAll(john, nullptr), 1 + 1 + 2);
    EXPECT_EQ(parentsOf(couple).second, mary);
    // Mary is still a real parent, so the family stays and John's place takes a new father's
    // placeholder.
    const int placeholder = parentsOf(couple).first;
    EXPECT_TRUE(IsUnknownParentID(placeholder, true)) << placeholder;
    // The event gets the very same placeholder as the family; a different one would separate the
    // wedding from its couple.
    EXPECT_EQ(participants(wedding), (QList<int>{placeholder, mary, 0}));
    // Without John this family would have had two placeholders and no real parent, so it is
    // deleted together with its marriage.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Families] WHERE [ID] = ?"), {alone}).toInt(), 0);
    EXPECT_TRUE(participants(lonely).isEmpty());
    // Mary's link to the couple is the one that remains; both of John's are gone.
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- The links check -----------------------------------------------------------------------------

class FamilyCheckTest : public FamiliesTest
{
protected:
    // Runs the check over all families in FatherKey order, then over all
    // links; the log lines.
    QStringList check(bool repair, int* problems = nullptr)
    {
        EXPECT_TRUE(OpenLogFile(QStringLiteral("Check"), QStringLiteral("check")));
        // The three last values carry the parents and id of one family on to the next call. They
        // work together with the sort order below, which puts rows with equal parents next to each
        // other.
        int found = 0;
        int lastFather = 0;
        int lastMother = 0;
        int lastFamily = 0;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Families] ORDER BY [Father], [Mother], [ID]"))) {
            // The ids were read before the loop, and a repair can delete a family that is still
            // ahead in the list, so a row that is not found is skipped.
            if (families->FindByID(row[0].toInt()))
                found += families->CheckFamily(repair, lastFather, lastMother, lastFamily);
        }
        // Queried after the families are done, because their repairs add and remove links; a list
        // taken earlier would miss new ones.
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Spouse to Family Links] ORDER BY [ID]"))) {
            if (links->FindByID(row[0].toInt()))
                found += links->CheckLink(repair);
        }
        OpenLogFile(QString(), QString());
        if (problems)
            *problems = found;
        return logs.Lines(QStringLiteral("Check"));
    }

    TestLogFolder logs;
};

TEST_F(FamilyCheckTest, ASoundDatabaseHasNoProblems)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    links->AddSpouseToFamily(john, mary, nullptr, true);
    links->AddSpouseToFamily(john, 0, nullptr, true);
    // Starts at -1, so that the 0 expected below can only come from the check.
    int problems = -1;
    EXPECT_TRUE(check(true, &problems).isEmpty());
    EXPECT_EQ(problems, 0);
}

TEST_F(FamilyCheckTest, DuplicateCouplesAreMergedInEitherRoleOrder)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int first = addFamily(john, mary);
    const int second = addFamily(john, mary);
    const int swapped = addFamily(mary, john);
    for (const int f : {first, second, swapped}) {
        addLink(john, f);
        addLink(mary, f);
    }
    addCitation(kItemFamily, swapped);
    int problems = 0;
    QStringList lines = check(false, &problems);
    // Three families of one couple make two problems: the second and the swapped one each repeat
    // the first.
    EXPECT_EQ(problems, 2);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Family %1: the same couple as family %2.").arg(second).arg(first)))
        << lines.join('\n').toStdString();
    // Without repair the check only reports, and the rows have to stay as they were.
    EXPECT_EQ(count(QStringLiteral("Families")), 3);
    lines = check(true, &problems);
    EXPECT_EQ(problems, 2);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Merged.")));
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
    // The citation belonged to the swapped family, the last of the three, and now points to the
    // first, which is the one that survives.
    EXPECT_EQ(value(QStringLiteral("SELECT [Data Item Ref] FROM [Citations]")).toInt(), first);
    EXPECT_EQ(linksOf(john, first), 1);
    EXPECT_EQ(linksOf(mary, first), 1);
    // The six links, two for each family, come down to one for each spouse.
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 2);
    // A repaired database has to pass the next check; any line here would mean that one repair
    // causes another problem.
    EXPECT_TRUE(check(true).isEmpty());
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(FamilyCheckTest, PlaceholdersOfTheWrongKindAreReplaced)
{
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int john = addPerson(QStringLiteral("John /Jones/"));
    // A father's placeholder is even from -2 down, a mother's odd from -3 down. 0 and -1 mean
    // unknown on input but are not valid in a stored row.
    const struct {
        int father;
        int mother;
        bool valid;
    } cases[] = {{-3, mary, false}, {-1, mary, false}, {0, mary, false}, {-2, mary, true}, {-4, mary, true},
        {john, -2, false}, {john, -5, true}};
    for (const auto& c : cases) {
        db->Execute(QStringLiteral("DELETE FROM [Families]"));
        // Cleared for each case, so that no leftover family or link adds a line to the log of the
        // next one.
        db->Execute(QStringLiteral("DELETE FROM [Spouse to Family Links]"));
        const int family = addFamily(c.father, c.mother);
        // The real parent gets a link, or the check would also report a missing one and a valid
        // placeholder would not give an empty log.
        addLink(c.father >= 1 ? c.father : c.mother, family);
        const QStringList lines = check(true);
        EXPECT_EQ(lines.isEmpty(), c.valid) << c.father << " " << c.mother << lines.join('\n').toStdString();
        if (!c.valid) {
            EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Invalid Unknown"))) << lines.join('\n').toStdString();
            const auto parents = parentsOf(family);
            // The real parent's side passes by its positive id, so just the side with the
            // placeholder is tested for the right kind.
            EXPECT_TRUE(c.father >= 1 || IsUnknownParentID(parents.first, true)) << parents.first;
            EXPECT_TRUE(c.mother >= 1 || IsUnknownParentID(parents.second, false)) << parents.second;
        }
    }
}

TEST_F(FamilyCheckTest, MissingParentsAndLinksAreRepaired)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int noLinks = addFamily(john, mary);
    const int ghostFather = addFamily(555, mary);
    // The persons 555, 556 and 557 do not exist. One family still has Mary and can be saved; the
    // other has nobody.
    addLink(mary, ghostFather);
    addLink(555, ghostFather);
    const int bothGone = addFamily(556, 557);
    addLink(john, noLinks);
    // The second, identical link is on purpose: John is linked twice while Mary is not linked at
    // all, so one family needs both a removal and an addition.
    addLink(john, noLinks);
    int problems = 0;
    const QStringList lines = check(true, &problems);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("mother %1 has no spouse link.").arg(mary))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("father 555 does not exist."))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("neither parent exists."))) << all.toStdString();
    EXPECT_EQ(linksOf(john, noLinks), 1);
    EXPECT_EQ(linksOf(mary, noLinks), 1);
    // The missing father is replaced by a placeholder so that Mary keeps her family, and his link
    // goes because placeholders have none.
    EXPECT_TRUE(IsUnknownParentID(parentsOf(ghostFather).first, true));
    EXPECT_EQ(linksOf(555, ghostFather), 0);
    // With neither parent left there is nobody to keep the family for, so it is deleted and not
    // given two placeholders.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Families] WHERE [ID] = ?"), {bothGone}).toInt(), 0);
    EXPECT_TRUE(check(true).isEmpty()) << check(false).join('\n').toStdString();
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(FamilyCheckTest, ALinkToAFamilyThatDoesNotNameTheSpouseIsRemoved)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    // This family has no real parent, which is a problem of its own, apart from the stray link to
    // it.
    const int family = addFamily(-2, -3);
    addLink(john, family);
    const QStringList report = check(false);
    EXPECT_EQ(report.size(), 2) << report.join('\n').toStdString(); // the family's and the link's
    EXPECT_TRUE(report.join('\n').contains(QStringLiteral("family %1 does not name the spouse as a parent.").arg(family)));
    // The report run leaves the link in place; the repair run after it removes it.
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 1);
    check(true);
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 0);
}

// ---- Deleting a family ----------------------------------------------------------------------------

TEST_F(FamiliesTest, DeletingAFamilyKeepsEventsWithAThirdPersonAndTakesTheRest)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int child = addPerson(QStringLiteral("Carl /Jones/"));
    const int family = links->AddSpouseToFamily(john, mary, nullptr, true);
    const int other = links->AddSpouseToFamily(john, 0, nullptr, true);
    const int wedding = addEvent(QStringLiteral("MARR"), john, mary, 0);
    // The child is the third participant here. That is what keeps this event when the wedding,
    // which names only the couple, is deleted.
    const int birth = addEvent(QStringLiteral("BIRT"), john, mary, child);
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"), {child, family});
    addCitation(kItemFamily, family);
    addCitation(kItemEvent, wedding, john);
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('F', ?, 'G', 'x')"), {family});
    const int deleted = families->DeleteFamily(family, 0);
    // The checks below account for eight rows: the family, the wedding, two spouse links, the
    // child link, two citations and the note. The test sets a lower bound and does not fix the
    // exact count.
    EXPECT_GE(deleted, 6);
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [ID] FROM [Families]")).toInt(), other);
    EXPECT_TRUE(participants(wedding).isEmpty());
    const QList<int> kept = participants(birth);
    ASSERT_EQ(kept.size(), 3);
    // John and Mary still exist, but the birth no longer names them: without the family its
    // parents are unknown, so each gets a placeholder of the right kind.
    EXPECT_TRUE(IsUnknownParentID(kept[0], true)) << kept[0];
    EXPECT_TRUE(IsUnknownParentID(kept[1], false)) << kept[1];
    EXPECT_EQ(kept[2], child);
    EXPECT_EQ(count(QStringLiteral("Child to Family Links")), 0);
    EXPECT_EQ(count(QStringLiteral("Citations")), 0);
    EXPECT_EQ(count(QStringLiteral("Notes")), 0);
    // The link left is John's to his other family, which the deletion must not touch.
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
    // The family is already gone, so a second call deletes nothing and returns 0.
    EXPECT_EQ(families->DeleteFamily(family, 0), 0);
}

TEST_F(FamiliesTest, DeletingAFamilyAsksFirstAndIsAllOrNothing)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int child = addPerson(QStringLiteral("Carl /Jones/"));
    const int family = links->AddSpouseToFamily(john, mary, nullptr, true);
    addEvent(QStringLiteral("MARR"), john, mary, 0);
    addEvent(QStringLiteral("BIRT"), john, mary, child);
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"), {child, family});
    addCitation(kItemFamily, family);
    messages().Script(IDCANCEL);
    // Cancelling gives 0, the same result as for a missing family, and the row stays.
    EXPECT_EQ(families->DeleteFamily(family, CFamSet::kAskFirst), 0);
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
    // Asserted and not just expected, because first() on an empty list is invalid.
    ASSERT_FALSE(messages().Messages().isEmpty());
    EXPECT_TRUE(messages().Messages().first().text.contains(QStringLiteral("1 children"))) << messages().Messages().first().text.toStdString();
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CFamSet set(db);
        set.Open();
        // Runs without kAskFirst, so the attempts do not wait for an answer that the script does
        // not hold.
        return set.DeleteFamily(family, 0) > 0;
    });
    EXPECT_EQ(count(QStringLiteral("Families")), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(FamiliesTest, MergingDuplicateFamiliesIsAllOrNothing)
{
    const int john = addPerson(QStringLiteral("John /Jones/"));
    const int mary = addPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("F"));
    const int child = addPerson(QStringLiteral("Carl /Jones/"));
    const int first = addFamily(john, mary);
    // The parents are swapped, so the merge has to recognise the couple in either order while its
    // writes are made to fail.
    const int second = addFamily(mary, john);
    for (const int f : {first, second}) {
        addLink(john, f);
        addLink(mary, f);
    }
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"), {child, second});
    addCitation(kItemFamilyChildren, second);
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CSpousetoFamSet set(db);
        // The merge is given the spouse's id and needs no current row, so the set is neither
        // opened nor positioned. One duplicate merged away gives 1.
        return set.MergeDuplicateFamilies(john) == 1;
    });
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
    // The child was linked to the second family, so its link has to be moved before that row goes;
    // the lower id survives.
    EXPECT_EQ(value(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links]")).toInt(), first);
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 2);
    EXPECT_TRUE(NoDanglingReferences(*db));
}
