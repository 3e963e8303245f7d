#include "FamilyDbFixture.h"

#include "model/ListLinksSet.h"
#include "model/ListsSet.h"
#include "model/RecordKinds.h"

namespace {

class ListLinksTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (3, 'Cousins', 'I', 0)"));
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (4, 'Other', 'I', 0)"));
        // List 3 holds 1 and 2, and 2 once more with a second reference;
        // list 4 holds 1.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES"
                                   " (3, 'I', 1, 0, 'first'), (3, 'I', 2, 0, NULL), (3, 'I', 2, 8, NULL), (4, 'I', 1, 0, NULL)"));
    }
    // The links of a list as "ref/ref2", negative refs for excluded ones.
    QStringList links(int list)
    {
        QStringList out;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Ref], COALESCE([Ref2], 0) FROM [List Links]"
                                                                " WHERE [List Ref] = ? ORDER BY abs([Ref]), [Ref2]"),
                 {list}))
            out << QStringLiteral("%1/%2").arg(row.value(0).toInt()).arg(row.value(1).toInt());
        return out;
    }
};

TEST_F(ListLinksTest, ChangeLinkByOperationAgainstPresentExcludedAndAbsentLinks)
{
    CListLinksSet set(db);
    // Record 2 (second reference 0) is present, record 1 excluded, record 5
    // absent.
    const struct
    {
        int operation;
        int ref;
        QStringList after;
    } cases[] = {
        {CListLinksSet::kPasteReplace, 1, {"1/0", "2/0", "2/8"}},   // re-includes
        {CListLinksSet::kPasteReplace, 5, {"-1/0", "2/0", "2/8", "5/0"}},
        {CListLinksSet::kPasteAdd, 2, {"-1/0", "2/0", "2/8"}},      // present: nothing
        {CListLinksSet::kPasteAdd, 5, {"-1/0", "2/0", "2/8", "5/0"}},
        {CListLinksSet::kPasteKeepCommon, 1, {"1/0", "2/0", "2/8"}},
        {CListLinksSet::kPasteKeepCommon, 5, {"-1/0", "2/0", "2/8"}}, // absent: nothing
        {CListLinksSet::kPasteToggle, 2, {"-1/0", "-2/0", "2/8"}},  // only the link with that second reference
        {CListLinksSet::kPasteToggle, 5, {"-1/0", "2/0", "2/8", "5/0"}},
        {CListLinksSet::kPasteRemove, 2, {"-1/0", "2/8"}},
        {CListLinksSet::kPasteRemove, 1, {"-1/0", "2/0", "2/8"}},  // an excluded one is not "present"
    };
    for (const auto& c : cases) {
        db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = 3"));
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES"
                                   " (3, 'I', -1, 0), (3, 'I', 2, 0), (3, 'I', 2, 8)"));
        set.ChangeLink(3, c.ref, QStringLiteral("I"), QString(), 0, c.operation);
        EXPECT_EQ(links(3), c.after) << "operation " << c.operation << " on " << c.ref;
        EXPECT_EQ(links(4), QStringList{"1/0"}) << "other lists are untouched";
    }
}

TEST_F(ListLinksTest, IncludeNeverAddsASecondRowForAPresentMember)
{
    CListLinksSet set(db);
    // Record 2 is present and excluded at once.
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (3, 'I', -2, 0)"));
    EXPECT_EQ(set.ChangeLink(3, 2, QStringLiteral("I"), QString(), 0, CListLinksSet::kPasteReplace), 0);
    QStringList after = links(3);
    after.sort();
    EXPECT_EQ(after, (QStringList{"-2/0", "1/0", "2/0", "2/8"})) << "one present row, the exclusion untouched";
    EXPECT_EQ(set.ChangeLink(3, 2, QStringLiteral("I"), QString(), 0, CListLinksSet::kPasteAdd), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [Ref] = 2 AND [Ref2] = 0")).toInt(), 1);
}

TEST_F(ListLinksTest, DeletingARecordsLinksTakesItsExclusionsInEveryList)
{
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES "
                               "(4, 'I', -2, 0), (4, 'F', 2, 0), (4, 'F', -2, 0)"));
    CListLinksSet set(db);
    EXPECT_EQ(set.DeleteLinksOfRecord(QStringLiteral("I"), 2), 3);
    EXPECT_EQ(links(3), QStringList{"1/0"});
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref Type] || [Ref]) FROM "
                                   "(SELECT * FROM [List Links] WHERE [List Ref] = 4 ORDER BY [Ref Type], [Ref])")).toString(),
        QStringLiteral("F-2,F2,I1")) << "another type's rows with the same id stay";
    EXPECT_EQ(set.DeleteLinksOfRecord(QStringLiteral("I"), 0), 0);
    EXPECT_EQ(set.DeleteLinksOfRecord(QStringLiteral("I"), -1), 0) << "an id is never negative";
}

TEST_F(ListLinksTest, AMergedRecordsEntriesAndExclusionsMoveToTheKeptOne)
{
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (4, 'I', -2, 0), "
                               "(4, 'P', 2, 0)"));
    CListLinksSet set(db);
    EXPECT_EQ(set.RepointLinks(QStringLiteral("I"), 2, 9), 3);
    EXPECT_EQ(links(3), (QStringList{QStringLiteral("1/0"), QStringLiteral("9/0"), QStringLiteral("9/8")}));
    EXPECT_EQ(links(4), (QStringList{QStringLiteral("1/0"), QStringLiteral("2/0"), QStringLiteral("-9/0")}))
        << "the place 2 of another letter stays";
    EXPECT_EQ(set.RepointLinks(QStringLiteral("I"), 9, 9), 0);
}

TEST_F(ListLinksTest, ExcludeAllAndDeleteLinksWorkOnOneListOnly)
{
    CListLinksSet set(db);
    EXPECT_EQ(set.ExcludeAllLinks(3, true), 3);
    EXPECT_EQ(links(3), (QStringList{"-1/0", "-2/0", "-2/8"}));
    EXPECT_EQ(links(4), QStringList{"1/0"});
    set.ChangeLink(3, 2, QStringLiteral("I"), QString(), 8, CListLinksSet::kPasteReplace);
    EXPECT_EQ(set.DeleteLinks(3, CListLinksSet::kDeleteExcluded), 2);
    EXPECT_EQ(links(3), QStringList{"2/8"});
    EXPECT_EQ(value(QStringLiteral("SELECT [Description] FROM [List Links] WHERE [List Ref] = 3")).toString(), QString());
    set.ExcludeAllLinks(4, true);
    set.ExcludeAllLinks(4, false);
    EXPECT_EQ(links(4), QStringList{"1/0"});
    EXPECT_EQ(set.DeleteLinks(3, CListLinksSet::kDeleteAll), 1);
    EXPECT_TRUE(links(3).isEmpty());
    EXPECT_EQ(links(4), QStringList{"1/0"});
}

TEST_F(ListLinksTest, RefTypeFromLetterAndItsLabel)
{
    const struct
    {
        const char* letter;
        int type;
    } cases[] = {{"I", kKindIndividual}, {"F", kKindFamily}, {"P", kKindPlace}, {"T", kKindCitation},
        {"S", kKindSource}, {"M", kKindMedia}, {"Z", kKindCorrespondence}, {"R", kKindResearcher},
        {"K", kKindResearch}, {"J", kKindObjective}, {"O", kKindNote}, {"E", kKindEvent}, {"Y", kKindEventTag},
        {"L", kKindList}, {"?", 0}, {"X", 0}, {"", kKindIndividual}, {"p", kKindPlace}};
    for (const auto& c : cases)
        EXPECT_EQ(RefTypeFromLetter(nullptr, QString::fromLatin1(c.letter)), c.type) << c.letter;
    CListsSet lists(db);
    lists.m_RefType = QStringLiteral("M");
    EXPECT_EQ(RefTypeFromLetter(&lists, QString()), kKindMedia) << "an empty letter takes the list's own";
    EXPECT_EQ(CListsSet::GetRefTypeLabel(QStringLiteral("I")), QStringLiteral("Individuals"));
    EXPECT_EQ(CListsSet::GetRefTypeLabel(QStringLiteral("Y")), QStringLiteral("Event tags"));
    EXPECT_EQ(CListsSet::GetRefTypeLabel(QStringLiteral("L")), QString());
    EXPECT_EQ(CListsSet::GetRefTypeLabel(QString()), QString());
}

} // namespace
