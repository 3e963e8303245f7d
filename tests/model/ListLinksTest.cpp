/*
 * Tests how records are put on lists, taken off, excluded, moved and copied. An excluded member
 * keeps its row, but with the reference negated, so -2 is record 2 taken out. The fixture gives
 * every test the same two lists and four links; the tests then change them through the recordsets
 * and read the table back with SQL. A changed link also renews its list's change date, but only
 * when the idle work runs, so that test has to start it by hand. The copy tests also make the
 * writes fail to see that nothing is left half done.
 */
#include "FamilyDbFixture.h"

#include "model/ListLinksSet.h"
#include "model/ListsSet.h"
#include "model/RecordKinds.h"
#include "database/IdleWork.h"
#include "database/PendingChanges.h"
#include "support/WriteFaults.h"

#include <functional>

namespace {

class ListLinksTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // Must come first, because the inserts below already need the base's database.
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
        // Sorting by the absolute reference keeps a link in its place when it is excluded, so the
        // lists expected before and after differ only in the sign. An empty second reference is
        // shown as 0.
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
        // Replace, add and keep-common all bring an excluded link back or leave a present one
        // alone; they differ for absent records, where only keep-common adds nothing. Toggle turns
        // a present link into an excluded one, and remove deletes a present row.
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
        // The operations change the rows, so list 3 is set up again for each case.
        db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = 3"));
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES"
                                   " (3, 'I', -1, 0), (3, 'I', 2, 0), (3, 'I', 2, 8)"));
        // The 0 before the operation is the second reference, so the row 2/8 must stay as it is in
        // every case.
        set.ChangeLink(3, c.ref, QStringLiteral("I"), QString(), 0, c.operation);
        EXPECT_EQ(links(3), c.after) << "operation " << c.operation << " on " << c.ref;
        // List 4 holds record 1 as well, so a statement that forgot to restrict the list would
        // show here.
        EXPECT_EQ(links(4), QStringList{"1/0"}) << "other lists are untouched";
    }
}

TEST_F(ListLinksTest, IncludeNeverAddsASecondRowForAPresentMember)
{
    CListLinksSet set(db);
    // Record 2 is present and excluded at once.
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (3, 'I', -2, 0)"));
    // Bringing back -2/0 would make a second 2/0, so the present row wins and the call reports 0
    // changes.
    EXPECT_EQ(set.ChangeLink(3, 2, QStringLiteral("I"), QString(), 0, CListLinksSet::kPasteReplace), 0);
    QStringList after = links(3);
    // links() orders by the absolute reference, which leaves -2/0 and 2/0 tied; sorting the texts
    // makes the order certain.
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
    // The three rows are 2/0 and 2/8 of list 3 and the excluded -2/0 of list 4.
    EXPECT_EQ(set.DeleteLinksOfRecord(QStringLiteral("I"), 2), 3);
    EXPECT_EQ(links(3), QStringList{"1/0"});
    // The inner query sorts the rows so that the joined text has a known order.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref Type] || [Ref]) FROM "
                                   "(SELECT * FROM [List Links] WHERE [List Ref] = 4 ORDER BY [Ref Type], [Ref])")).toString(),
        QStringLiteral("F-2,F2,I1")) << "another type's rows with the same id stay";
    EXPECT_EQ(set.DeleteLinksOfRecord(QStringLiteral("I"), 0), 0);
    // Record 1 is on both lists, so a call that ignored the sign would have deleted something.
    EXPECT_EQ(set.DeleteLinksOfRecord(QStringLiteral("I"), -1), 0) << "an id is never negative";
}

TEST_F(ListLinksTest, AMergedRecordsEntriesAndExclusionsMoveToTheKeptOne)
{
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (4, 'I', -2, 0), "
                               "(4, 'P', 2, 0)"));
    CListLinksSet set(db);
    // Three rows move: 2/0 and 2/8 of list 3, and the exclusion in list 4, which keeps its sign
    // and becomes -9/0.
    EXPECT_EQ(set.RepointLinks(QStringLiteral("I"), 2, 9), 3);
    EXPECT_EQ(links(3), (QStringList{QStringLiteral("1/0"), QStringLiteral("9/0"), QStringLiteral("9/8")}));
    EXPECT_EQ(links(4), (QStringList{QStringLiteral("1/0"), QStringLiteral("2/0"), QStringLiteral("-9/0")}))
        << "the place 2 of another letter stays";
    // Moving a record onto itself is no change, although rows for 9 exist by now.
    EXPECT_EQ(set.RepointLinks(QStringLiteral("I"), 9, 9), 0);
}

TEST_F(ListLinksTest, ExcludeAllAndDeleteLinksWorkOnOneListOnly)
{
    CListLinksSet set(db);
    EXPECT_EQ(set.ExcludeAllLinks(3, true), 3);
    EXPECT_EQ(links(3), (QStringList{"-1/0", "-2/0", "-2/8"}));
    EXPECT_EQ(links(4), QStringList{"1/0"});
    // The second reference 8 picks out one of the two links of record 2, so -2/0 stays excluded
    // and is deleted with -1/0 in the next step.
    set.ChangeLink(3, 2, QStringLiteral("I"), QString(), 8, CListLinksSet::kPasteReplace);
    EXPECT_EQ(set.DeleteLinks(3, CListLinksSet::kDeleteExcluded), 2);
    EXPECT_EQ(links(3), QStringList{"2/8"});
    // The text 'first' belonged to record 1, so the row that is left has none.
    EXPECT_EQ(value(QStringLiteral("SELECT [Description] FROM [List Links] WHERE [List Ref] = 3")).toString(), QString());
    set.ExcludeAllLinks(4, true);
    // False undoes the exclusion: -1/0 becomes 1/0 again, in the same row.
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
        // The letter stored with a link or list. Small letters work too, as "p" shows, and with no
        // list given an empty letter means individuals.
        const char* letter;
        // The kind expected; 0 stands for a letter that is not known.
        int type;
    } cases[] = {{"I", kKindIndividual}, {"F", kKindFamily}, {"P", kKindPlace}, {"T", kKindCitation},
        {"S", kKindSource}, {"M", kKindMedia}, {"Z", kKindCorrespondence}, {"R", kKindResearcher},
        {"K", kKindResearch}, {"J", kKindObjective}, {"O", kKindNote}, {"E", kKindEvent}, {"Y", kKindEventTag},
        {"L", kKindList}, {"?", 0}, {"X", 0}, {"", kKindIndividual}, {"p", kKindPlace}};
    for (const auto& c : cases)
        EXPECT_EQ(RefTypeFromLetter(nullptr, QString::fromLatin1(c.letter)), c.type) << c.letter;
    // The recordset is never opened, as only its m_RefType field is needed.
    CListsSet lists(db);
    lists.m_RefType = QStringLiteral("M");
    EXPECT_EQ(RefTypeFromLetter(&lists, QString()), kKindMedia) << "an empty letter takes the list's own";
    EXPECT_EQ(CListsSet::GetRefTypeLabel(QStringLiteral("I")), QStringLiteral("Individuals"));
    EXPECT_EQ(CListsSet::GetRefTypeLabel(QStringLiteral("Y")), QStringLiteral("Event tags"));
    // "L" has a kind in the table above but no label, and so gives an empty text like the empty
    // letter.
    EXPECT_EQ(CListsSet::GetRefTypeLabel(QStringLiteral("L")), QString());
    EXPECT_EQ(CListsSet::GetRefTypeLabel(QString()), QString());
}

} // namespace

// The current row alone is changed, and the result tells whether anything was written: 1 for a
// change, 0 if the link was already in that state.
TEST_F(ListLinksTest, SetExclusionTakesOutAndRevivesTheCurrentRowOnly)
{
    CListLinksSet set(db);
    // The query picks 2/8, whose sibling 2/0 has the same list and record and must not change with
    // it.
    set.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [List Links] WHERE [List Ref] = 3 AND [Ref] = 2 AND [Ref2] = 8"));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.SetExclusion(true), 1);
    EXPECT_EQ(links(3), (QStringList{"1/0", "2/0", "-2/8"}));
    EXPECT_EQ(set.SetExclusion(true), 0) << "already out";
    EXPECT_EQ(links(3), (QStringList{"1/0", "2/0", "-2/8"}));
    EXPECT_EQ(set.SetExclusion(false), 1);
    EXPECT_EQ(links(3), (QStringList{"1/0", "2/0", "2/8"}));
    EXPECT_EQ(set.SetExclusion(false), 0) << "already in";
    EXPECT_EQ(links(3), (QStringList{"1/0", "2/0", "2/8"}));
    EXPECT_EQ(links(4), QStringList{"1/0"});
}

TEST_F(ListLinksTest, EveryWriteOfALinkRenewsItsListsChangeDateAtIdle)
{
    // Opens the set on the links of one record in one list, and tells whether there is a row to
    // work on.
    const auto rowOf = [this](CListLinksSet& set, int list, int ref) {
        set.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [List Links] WHERE [List Ref] = ? AND [Ref] = ?"), {list, ref});
        return !set.IsEOF();
    };
    const struct
    {
        const char* what;
        // A failed ASSERT_TRUE in these functions leaves only the function itself; the loop goes
        // on to compare the dates.
        std::function<void(CListLinksSet&)> write;
        // The lists whose date must be new afterwards. Record 1 is on both lists, so deleting it
        // touches 3 and 4, while record 2 is only on 3. A call that finds the link already there
        // touches none.
        QStringList stamped;
    } cases[] = {
        {"exclusion", [&](CListLinksSet& set) { ASSERT_TRUE(rowOf(set, 4, 1)); set.SetExclusion(true); }, {"4"}},
        {"row saved", [&](CListLinksSet& set) { ASSERT_TRUE(rowOf(set, 3, 1)); set.Edit(); set.m_Description = "x"; set.Update(); }, {"3"}},
        {"row deleted", [&](CListLinksSet& set) { ASSERT_TRUE(rowOf(set, 4, 1)); set.Delete(); }, {"4"}},
        {"added", [](CListLinksSet& set) { set.ChangeLink(4, 5, "I", QString(), 0, CListLinksSet::kPasteAdd); }, {"4"}},
        {"already there", [](CListLinksSet& set) { set.ChangeLink(4, 1, "I", QString(), 0, CListLinksSet::kPasteAdd); }, {}},
        {"record deleted", [](CListLinksSet& set) { set.DeleteLinksOfRecord("I", 1); }, {"3", "4"}},
        {"record merged", [](CListLinksSet& set) { set.RepointLinks("I", 2, 9); }, {"3"}},
        {"list excluded", [](CListLinksSet& set) { set.ExcludeAllLinks(4, true); }, {"4"}},
        {"list emptied", [](CListLinksSet& set) { set.DeleteLinks(3, CListLinksSet::kDeleteAll); }, {"3"}},
        {"duplicates list", [](CListLinksSet& set) { set.AddDuplicateGroup({1, 2}); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db->Execute(QStringLiteral("DELETE FROM [List Links]"));
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES"
                                   " (3, 'I', 1, 0, 'first'), (3, 'I', 2, 0, NULL), (4, 'I', 1, 0, NULL)"));
        // An old date on every list makes a renewed one stand out.
        db->Execute(QStringLiteral("UPDATE [Lists] SET [Change Date] = 36526.0")); // 1 January 2000
        doc->IdleWork().StampTouchedLists();
        CListLinksSet set(db);
        c.write(set);
        // The write only leaves the list waiting for its stamp; this call does what idle time
        // would do in the program.
        doc->IdleWork().StampTouchedLists();
        QStringList stamped;
        // Dates are counted in days. 40000 lies in 2009, well above the 36526 set before and well
        // below today.
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Lists] WHERE [Change Date] > 40000 ORDER BY [ID]")))
            stamped << row.value(0).toString();
        EXPECT_EQ(stamped, c.stamped);
    }
}

TEST_F(ListLinksTest, CopyLinkTakesTheLettersAndTextAndTheIdsGiven)
{
    CListLinksSet source(db);
    source.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [List Links] WHERE [List Ref] = 3 AND [Ref] = 1"));
    ASSERT_FALSE(source.IsEOF());
    CListLinksSet target(db);
    target.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [List Links]"));
    // The arguments after the source are the new record, list and second reference. The type
    // letter and the text 'first' come from the source row.
    ASSERT_TRUE(target.CopyLink(source, 7, 4, 2));
    EXPECT_EQ(target.m_Ref, 7) << "positioned on the copy";
    EXPECT_EQ(target.m_ListRef, 4);
    QStringList rows;
    // In rowid order the copy comes last, after the four original rows.
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [List Ref], [Ref Type], [Ref], [Ref2], "
                                                            "COALESCE([Description], '-') FROM [List Links] ORDER BY rowid")))
        rows << QStringLiteral("%1 %2 %3 %4 %5").arg(row.value(0).toInt()).arg(row.value(1).toString()).arg(row.value(2).toInt())
                    .arg(row.value(3).toInt()).arg(row.value(4).toString());
    EXPECT_EQ(rows, (QStringList{"3 I 1 0 first", "3 I 2 0 -", "3 I 2 8 -", "4 I 1 0 -", "4 I 7 2 first"}));

    // A failed write is reported and leaves nothing behind.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The function may run several times, so each try opens a recordset of its own.
        CListLinksSet again(db);
        again.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [List Links]"));
        return again.CopyLink(source, 8, 4, 0);
    }, QStringLiteral("copy a link"));
    // 8/0 appears once: the tries that failed left no row, and the one that went through added a
    // single one.
    EXPECT_EQ(links(4), (QStringList{"1/0", "7/2", "8/0"}));
}

TEST_F(ListLinksTest, CopyListKeepsTheCopiedChangeDate)
{
    // The date has a fraction, half a day, so a copy that kept only the day would be noticed.
    db->Execute(QStringLiteral("UPDATE [Lists] SET [Description] = 'my cousins', [Flags] = 5, [Change Date] = 36526.5 WHERE [ID] = 3"));
    CListsSet source(db);
    ASSERT_TRUE(source.OpenChecked());
    ASSERT_TRUE(source.FindByID(3));
    CListsSet target(db);
    ASSERT_TRUE(target.OpenChecked());
    const int copy = target.CopyList(source);
    // The fixture uses the IDs 3 and 4, so the copy must be numbered above them.
    ASSERT_GT(copy, 4);
    EXPECT_EQ(target.m_ID, copy) << "positioned on the copy";
    EXPECT_EQ(db->Query(QStringLiteral("SELECT [Name], [Ref Type], [Description], [Flags], [Change Date] FROM [Lists] WHERE [ID] = ?"),
                  {copy}).value(0),
        (QVariantList{"Cousins", "I", "my cousins", 5, 36526.5}));
    // The copy went without the stamp; a later save stamps again.
    target.Edit();
    target.m_Flags = 6;
    target.Update();
    // This save goes through the usual path, which replaces the copied date with the current one.
    EXPECT_GT(value(QStringLiteral("SELECT [Change Date] FROM [Lists] WHERE [ID] = ?"), {copy}).toDouble(), 40000.0);

    // Counted after the first copy, so the check at the end sees only what the tries with failing
    // writes have added.
    const int lists = int(count(QStringLiteral("Lists")));
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CListsSet again(db);
        return again.OpenChecked() && again.CopyList(source) > 0;
    }, QStringLiteral("copy a list"));
    // One more list in all, from the try in which no write failed.
    EXPECT_EQ(count(QStringLiteral("Lists")), lists + 1);
}
