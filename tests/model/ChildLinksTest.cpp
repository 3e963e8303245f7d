// Child-to-family links: relation kinds and phrases, preferred parents,
// multiple births, parent families and loops of ancestry.
#include "PeopleFixture.h"

#include "foundation/NameText.h"
#include "model/ChildtoFamSet.h"

namespace {

// Adds nothing to its base, which supplies the database and the helpers for people and families;
// it only gives these tests a name of their own.
class ChildLinksTest : public PeopleDbTest
{
};

TEST_F(ChildLinksTest, RelationWordsAndPhrases)
{
    struct Case
    {
        // The number stored for the parent. 9 and 12 have no word of their own and share
        // "unknown"; their phrase is also that of 8.
        int kind;
        const char* word;
        const char* phrase;
    } cases[] = {
        {0, "birth", ""}, {1, "adopted", "adopted by "}, {2, "foster", "foster child of "},
        {3, "step", "stepchild of "}, {4, "god", "god child of "}, {5, "sealing", "sealing child of "},
        {6, "ancestor", "descendant of "}, {7, "relative", "relative of "},
        {8, "other", "other/unknown relationship to "}, {9, "unknown", "other/unknown relationship to "},
        {12, "unknown", "other/unknown relationship to "},
    };
    CChildtoFamSet links(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The same object serves each case, so the flags left by the previous one are cleared
        // first.
        links.m_Flags = 0;
        links.SetRelation(CChildtoFamSet::kRelationFather, c.kind);
        links.SetRelation(CChildtoFamSet::kRelationMother, c.kind);
        EXPECT_EQ(links.GetRelationWord(CChildtoFamSet::kRelationFather), QLatin1String(c.word));
        EXPECT_EQ(links.GetRelationWord(CChildtoFamSet::kRelationMother), QLatin1String(c.word));
        EXPECT_EQ(CChildtoFamSet::GetRelationPhrase(CChildtoFamSet::kRelationMother, links.m_Flags),
            QLatin1String(c.phrase));
        // Kind 12 is left out because its word cannot lead back to it: "unknown" is read as 9. The
        // word is passed in capitals to show that case does not matter.
        if (c.kind <= 9) {
            CChildtoFamSet other(db);
            EXPECT_TRUE(other.SetRelationByWord(CChildtoFamSet::kRelationMother, QString::fromLatin1(c.word).toUpper()));
            EXPECT_EQ(other.GetRelation(CChildtoFamSet::kRelationMother), c.kind);
        }
    }
    // This mask covers neither the father's nor the mother's bits, so the answer is empty even
    // with all of the low 16 bits set.
    EXPECT_EQ(CChildtoFamSet::GetRelationPhrase(0x0F00, 0xFFFF), QString());
    // The mask bit of a kind is not 1 shifted by the kind: kind 1 is found under 0x04, where such
    // a shift would give 0x02.
    EXPECT_TRUE(CChildtoFamSet::IsRelationInMask(0x04, 1));
    EXPECT_FALSE(CChildtoFamSet::IsRelationInMask(0x04, 9));
}

TEST_F(ChildLinksTest, ParsingARelationText)
{
    CChildtoFamSet links(db);
    // The word before the slash is the father's, the one after it the mother's.
    EXPECT_TRUE(links.ParseRelationText(QStringLiteral("Adopted / birth")));
    EXPECT_EQ(links.GetRelation(CChildtoFamSet::kRelationFather), 1);
    EXPECT_EQ(links.GetRelation(CChildtoFamSet::kRelationMother), 0);
    EXPECT_TRUE(links.ParseRelationText(QStringLiteral("step / foster")));
    // The father's kind sits in the low four bits and the mother's in the next four: step is 3 and
    // foster is 2, which gives 0x23.
    EXPECT_EQ(links.m_Flags & 0xFF, 0x23);
    EXPECT_FALSE(links.ParseRelationText(QStringLiteral("cousin")));
    // A text that cannot be read also clears both kinds; the 0x23 from the call before does not
    // survive. A caller who wants to keep the old relation has to save it first.
    EXPECT_EQ(links.m_Flags & 0xFF, 0);
}

TEST_F(ChildLinksTest, TheFirstLinkIsPreferredAndTheBirthParentsWin)
{
    const int child = addPerson(QStringLiteral("Oliver /Twist/"));
    const int adoptive = addFamily(0, 0);
    const int birth = addFamily(0, 0);
    CChildtoFamSet links(db);
    // The adoptive link is made first on purpose, so that the order of linking and the birth
    // relation point to different families.
    const int first = links.FindOrAddLink(child, adoptive, true, CChildtoFamSet::kAdopted);
    const int second = links.FindOrAddLink(child, birth, true, CChildtoFamSet::kBirth);
    EXPECT_EQ(links.FindOrAddLink(child, birth, true, 0), second); // found, not added again
    // 0x111 is kind 1 for the father and for the mother, 0x11, plus the bit 0x100, which the
    // second link, at 0, does not have.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [ID] = ?"), {first}).toInt(),
        0x111);
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [ID] = ?"), {second}).toInt(), 0);
    // The search leaves the object on the link it found, so m_ID tells which one won. With 0 as
    // the second argument it is the birth link, although it was added later; with 0x02 it is the
    // adoptive one.
    ASSERT_TRUE(links.SeekPreferredParents(child, 0));
    EXPECT_EQ(links.m_ID, second);
    ASSERT_TRUE(links.SeekPreferredParents(child, 0x02));
    EXPECT_EQ(links.m_ID, first);
    EXPECT_FALSE(links.SeekPreferredParents(child + 100, 0));
}

TEST_F(ChildLinksTest, TwinsAndTriplets)
{
    const int family = addFamily(0, 0);
    // Group and flag are given separately, so a child can share a group without being marked as a
    // multiple birth. The result is the id of the link, not of the child, since FindByID below
    // looks for links.
    auto addChild = [&](const char* group, bool multiple) {
        const int child = addPerson(QStringLiteral("Child /Doe/"));
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags], [Group]) "
                                   "VALUES (?, ?, ?, ?)"),
            {child, family, multiple ? CChildtoFamSet::kMultipleBirth : 0, QString::fromLatin1(group)});
        return int(db->GetLastInsertRowId());
    };
    const int twin = addChild("A", true);
    addChild("A", true);
    const int triplet = addChild("B", true);
    addChild("B", true);
    addChild("B", true);
    const int single = addChild("A", false);
    CChildtoFamSet links(db);
    links.Open();
    ASSERT_TRUE(links.FindByID(twin));
    EXPECT_EQ(links.GetMultipleBirthSuffix(), QStringLiteral(" (twins)"));
    // The suffix depends on the other links of the family, but finding it must not move the object
    // off the current one.
    EXPECT_EQ(links.m_ID, twin);
    ASSERT_TRUE(links.FindByID(triplet));
    EXPECT_EQ(links.GetMultipleBirthSuffix(), QStringLiteral(" (triplets)"));
    ASSERT_TRUE(links.FindByID(single));
    // This child has group "A" but not the flag. It gets no suffix, and it does not turn the twins
    // of that group into triplets, although its link existed when they were checked.
    EXPECT_EQ(links.GetMultipleBirthSuffix(), QString());
    EXPECT_EQ(links.CountChildren(family), 6);
}

TEST_F(ChildLinksTest, LoadingParentFamiliesReportsBadLinksAndDeletesNothing)
{
    const int child = addPerson(QStringLiteral("Child /Doe/"));
    const int early = addFamily(0, 0, MakeSortDate(1850, 1, 1, DQ_EXACT));
    const int late = addFamily(0, 0, MakeSortDate(1860, 1, 1, DQ_EXACT));
    QList<int> ids;
    // The later family is linked three times and before the earlier one, and 999 does not exist.
    // One pass thus covers duplicates, a missing family and the order of the result.
    for (int family : {late, late, late, early, 999}) {
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"),
            {child, family});
        ids << int(db->GetLastInsertRowId());
    }
    CChildtoFamSet links(db);
    QList<ParentFamilyRecord> records;
    QList<int> bad;
    EXPECT_EQ(links.LoadParentFamilies(child, records, &bad), 2);
    ASSERT_EQ(records.size(), 2);
    // The order follows the families' dates, 1850 before 1860, not the order of the links.
    EXPECT_EQ(records[0].familyId, early);
    EXPECT_EQ(records[1].familyId, late);
    EXPECT_EQ(bad.size(), 3); // two duplicates and the missing family
    EXPECT_TRUE(bad.contains(ids[4]));
    // Bad links are only reported. All five rows must remain, and no message may be shown to the
    // user.
    EXPECT_EQ(count(QStringLiteral("Child to Family Links")), 5);
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(ChildLinksTest, AnAncestorLoopIsFound)
{
    const int a = addPerson(QStringLiteral("A /Loop/"));
    const int b = addPerson(QStringLiteral("B /Loop/"));
    const int c = addPerson(QStringLiteral("C /Fine/"));
    CChildtoFamSet links(db);
    // C descends from A, who has no parents yet, so the answer is 0. Later this link hangs from
    // the loop without being part of it, and must not be the one reported.
    links.FindOrAddLink(c, addFamily(a, 0), true, 0);
    EXPECT_EQ(links.CheckAncestorLoops(), 0);
    const int ab = links.FindOrAddLink(b, addFamily(a, 0), true, 0); // A is B's father
    const int ba = links.FindOrAddLink(a, addFamily(b, 0), true, 0); // B is A's father
    // Either link of the loop is a correct answer, so the test does not depend on where the search
    // starts.
    const int found = links.CheckAncestorLoops();
    EXPECT_TRUE(found == ab || found == ba) << found;
}

TEST_F(ChildLinksTest, MovingAndDeletingLinksCascade)
{
    const int c1 = addPerson(QStringLiteral("One /Doe/"));
    const int c2 = addPerson(QStringLiteral("Two /Doe/"));
    const int from = addFamily(0, 0);
    const int to = addFamily(0, 0);
    CChildtoFamSet links(db);
    const int l1 = links.FindOrAddLink(c1, from, true, 0);
    // The second child is linked to both families before the move. Moving must not leave that
    // child in the new family twice.
    links.FindOrAddLink(c2, from, true, 0);
    links.FindOrAddLink(c2, to, true, 0);
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('C', ?, 'G', 'n')"),
        {l1});
    // Both links of the old family are counted, also that of the child who was in the new one
    // already. The new family therefore has 2 children afterwards, not 3.
    EXPECT_EQ(links.MoveChildren(from, to), 2);
    EXPECT_EQ(links.CountChildren(from), 0);
    EXPECT_EQ(links.CountChildren(to), 2);
    EXPECT_TRUE(links.ShareParentFamily(c1, c2));
    // A child of 0 stands for all children of the family. The number returned includes the rows
    // deleted along with the links, so it is not a count of children.
    EXPECT_EQ(links.DeleteLinks(0, to), 3); // two links and the note of the moved one
    EXPECT_EQ(count(QStringLiteral("Notes")), 0);
}

TEST_F(ChildLinksTest, CheckLinkFindsMissingRowsAndDuplicatesAndRepairs)
{
    const int child = addPerson(QStringLiteral("Ann /Smith/"), QStringLiteral("F"));
    const int family = addFamily(0, 0);
    // The row is written directly, so that links to people or families that do not exist, and
    // duplicates, can be set up.
    auto addLink = [&](int childRef, int familyRef) {
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                   "VALUES (?, ?, 0)"),
            {childRef, familyRef});
        return int(db->GetLastInsertRowId());
    };
    auto linkExists = [&](int id) {
        return value(QStringLiteral("SELECT 1 FROM [Child to Family Links] WHERE [ID] = ?"), {id}).isValid();
    };
    struct Case
    {
        const char* what;
        int childRef;  // -1: the existing child
        int familyRef; // -1: the existing family
        int copies;    // links of that kind
        bool repair;
        // A link with duplicates counts one problem for each other copy, so three equal links give
        // 2 for the first of them. A family of 0 is no problem: it means the child is not linked.
        int problems;  // of the first link
        bool firstKept;
    } cases[] = {
        {"sound link", -1, -1, 1, true, 0, true},
        {"unlinked child", -1, 0, 1, true, 0, true},
        {"missing child, no repair", 999, -1, 1, false, 1, true},
        {"missing child, repair", 999, -1, 1, true, 1, false},
        {"missing family, repair", -1, 999, 1, true, 1, false},
        {"three links to one family", -1, -1, 3, true, 2, false},
        {"two links, no repair", -1, -1, 2, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Links left from the case before would count as duplicates in this one.
        db->Execute(QStringLiteral("DELETE FROM [Child to Family Links]"));
        QList<int> ids;
        for (int i = 0; i < c.copies; ++i)
            ids << addLink(c.childRef < 0 ? child : c.childRef, c.familyRef < 0 ? family : c.familyRef);
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('C', ?, 'G', "
                                   "'x')"),
            {ids.first()});
        CChildtoFamSet links(db);
        links.Open();
        // CheckLink works on the link the object stands on, so that link has to be found first.
        ASSERT_TRUE(links.FindByID(ids.first()));
        QString log;
        EXPECT_EQ(links.CheckLink(c.repair, &log), c.problems);
        // Each problem adds one line to the log, whether or not it is repaired.
        EXPECT_EQ(log.count(QLatin1Char('\n')), c.problems);
        EXPECT_EQ(linkExists(ids.first()), c.firstKept);
        // A deleted link takes its notes along.
        EXPECT_EQ(count(QStringLiteral("Notes")), c.firstKept ? 1 : 0);
        // The note of a link that was kept would otherwise add to the count of the next case.
        db->Execute(QStringLiteral("DELETE FROM [Notes]"));
        // Repairing removes the checked link only; its duplicates stay, so one is left in the end.
        for (int i = 1; i < ids.size(); ++i)
            EXPECT_TRUE(linkExists(ids[i]));
    }
}

TEST_F(ChildLinksTest, DuplicateLinksAreRepairedDownToOne)
{
    const int child = addPerson(QStringLiteral("Ann /Smith/"), QStringLiteral("F"));
    const int family = addFamily(0, 0);
    for (int i = 0; i < 3; ++i)
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                   "VALUES (?, ?, 0)"),
            {child, family});
    CChildtoFamSet links(db);
    links.Open();
    int problems = 0;
    // The ids are all read before the first repair. Each one is still found when its turn comes,
    // because a repair deletes only the link being checked.
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Child to Family Links] ORDER BY [ID]"))) {
        ASSERT_TRUE(links.FindByID(row.value(0).toInt()));
        problems += links.CheckLink(true);
    }
    // The first link sees two others and goes, the second sees one and goes, the third is alone
    // and stays: 2 + 1 + 0 = 3.
    EXPECT_EQ(problems, 3); // 2, then 1, then none
    EXPECT_EQ(count(QStringLiteral("Child to Family Links")), 1);
}

TEST_F(ChildLinksTest, RelationTextOfEachKind)
{
    // The text for birth serves as the yardstick, so the test does not fix its wording.
    // CapitaliseName changes its argument in place, hence the copy; being equal to it shows that
    // the text starts with a capital already.
    const QString head = CChildtoFamSet::GetRelationText(CChildtoFamSet::kRelationFather, 0, 1033, false);
    QString capitalised = head;
    CapitaliseName(capitalised);
    EXPECT_EQ(head, capitalised);
    for (int kind : {8, 9, 12}) {
        SCOPED_TRACE(kind);
        // The shift puts the kind into the mother's bits. The start is the same as for the father,
        // and 9 and 12 read exactly like 8.
        EXPECT_EQ(CChildtoFamSet::GetRelationText(CChildtoFamSet::kRelationMother, kind << 4, 1033, false),
            head + QStringLiteral("of other/unknown relationship "));
    }
    // The mask chooses the nibble; kinds 1 to 5 end with the head (not capitalised).
    EXPECT_EQ(CChildtoFamSet::GetRelationText(CChildtoFamSet::kRelationFather, 0x80, 1033, false), head);
    // Here words come before the head, which then loses its capital; hence the comparison that
    // ignores case.
    for (int kind = 1; kind <= 5; ++kind)
        EXPECT_TRUE(CChildtoFamSet::GetRelationText(CChildtoFamSet::kRelationFather, kind, 1033, false)
                        .endsWith(head, Qt::CaseInsensitive));
    // The flags do have a bit under this mask, but it belongs to neither parent, so the text is
    // empty.
    EXPECT_EQ(CChildtoFamSet::GetRelationText(0x0F00, 0x800, 1033, false), QString());
}

} // namespace
