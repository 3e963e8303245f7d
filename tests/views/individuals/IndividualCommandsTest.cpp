// The individual view's commands that work on more than the shown row,
// driven on the sample family: merging two events, marking and unmarking
// all, moving marked items to a new person, clearing the marks, the
// principal mark by name type and browsing by a citing source; and the
// pages' multi-row saves under a failure at every row write.
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/controls/MyComboBox.h"
#include "views/individuals/EventTagPickDialog.h"
#include "views/individuals/FamilyPage.h"
#include "views/individuals/IdentifiersPage.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/LineagePage.h"
#include "views/individuals/NameTypeChooserDialog.h"
#include "views/individuals/SummaryPage.h"
#include "IndividualPagesFixture.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>

namespace {

// The kind that SetRecordMark expects beside a record's id. A mark belongs to the pair, so id 1
// can be marked as a family and, separately, as a place. The values 0, 3 and 16 also turn up below
// as [Data Item Code] in [Citations], for a person, a name and an event.
constexpr int kKindIndividual = 0;
constexpr int kKindName = 3;
constexpr int kKindChildLink = 6;
constexpr int kKindFamily = 12;
constexpr int kKindEvent = 16;

// Adds short forms for asking about and setting marks on the document, and takes the class-wide
// hooks off the view after each test.
class IndividualCommandsTest : public IndividualPagesTest
{
protected:
    void TearDown() override
    {
        // The chooser runner and the source provider are static, so they outlive the view and the
        // test that set them. One runner below captures a local list by reference, so a call after
        // its test has ended would write to a dead object.
        CIndividualsView::SetNameTypeChooserRunner(nullptr);
        CIndividualsView::SetCitingSourceProvider(nullptr);
        IndividualPagesTest::TearDown();
    }
    // kMarkQuery asks without turning the mark, so this can be called any number of times between
    // steps; a result above zero means marked.
    bool Marked(int id, int kind) { return doc.SetRecordMark(id, kind, CRecordsetOwner::kMarkQuery) > 0; }
    // Marks straight on the document, without the view or a message box, so a test can mark
    // records that the shown person does not own.
    void Mark(int id, int kind) { doc.SetRecordMark(id, kind, CRecordsetOwner::kMarkAdd); }
};

// Works in two rounds on Henry's birth: a merge that is confirmed, then one that is declined. The
// picker dialog is replaced by a runner that returns the id of the event to be merged away, while
// the event selected on the page is the one that survives.
TEST_F(IndividualCommandsTest, TwoEventsAreMergedFromTheEventsPage)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int birth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {henry});
    ASSERT_GT(birth, 0);
    // A second record of his birth, with a description only it has.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Text] = NULL WHERE [ID] = ?"), {birth});
    // The copy takes the tag and the people but not the sort date. The description was just
    // emptied on the first record, so if it reads 'near the mill' after the merge, the text can
    // have come only from this one.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Text]) SELECT [Tag], "
                               "[Primary], [Spouse], [Other], 'near the mill' FROM [Events] WHERE [ID] = ?"),
        {birth});
    const int duplicate = static_cast<int>(db->GetLastInsertRowId());
    // Taken before the merge to show that the survivor's own fields are not overwritten. The
    // insert gave the copy no sort date, so a merge that carried over the copy's empty field would
    // show here.
    const QVariantList keptBefore = Row(QStringLiteral("SELECT [Primary], [Spouse], [Sort Date] FROM [Events] WHERE [ID] = ?"), {birth});
    ASSERT_EQ(keptBefore.size(), 3);
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->eventsPage()));
    // The command works on the page's selected event, so the selection has to be in place before
    // the command is run.
    ASSERT_TRUE(view->eventsPage()->SelectSubItem(birth));
    int excluded = 0;
    // The runner is handed the dialog before any choice is made, so it can read which event the
    // page left out, and its return value stands for the event the user picked.
    CEventsPage::SetEventPickerRunner([&](CEventTagPickDialog& picker) {
        excluded = picker.m_ExcludedEvent;
        return duplicate;
    });
    EXPECT_TRUE(view->IsCommandEnabled(kCmdMergeRecord));
    // Answers are queued before the command because the boxes come up while it runs; this one
    // agrees to the merge.
    messages().Script({IDOK});
    ASSERT_TRUE(view->OnCommand(kCmdMergeRecord));
    EXPECT_EQ(excluded, birth); // the selected event is not offered
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [ID] = ?"), {duplicate}), 0);
    // The kept event takes the field only the other had; its own stay.
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Text] FROM [Events] WHERE [ID] = ?"), {birth}).toString(),
        QStringLiteral("near the mill"));
    EXPECT_EQ(Row(QStringLiteral("SELECT [Primary], [Spouse], [Sort Date] FROM [Events] WHERE [ID] = ?"), {birth}), keptBefore);
    // Deleting an event could leave rows elsewhere still pointing at its id, so the whole database
    // is swept for such references.
    EXPECT_TRUE(NoDanglingReferences(*db));

    // Declining the question merges nothing.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other]) SELECT [Tag], [Primary], "
                               "[Spouse], [Other] FROM [Events] WHERE [ID] = ?"),
        {birth});
    const int third = static_cast<int>(db->GetLastInsertRowId());
    // The third event was written straight to the database, past the view, so the list is filled
    // again before the birth is selected in it.
    view->RefreshEvents(birth);
    ASSERT_TRUE(view->eventsPage()->SelectSubItem(birth));
    CEventsPage::SetEventPickerRunner([&](CEventTagPickDialog&) { return third; });
    // Taken after the third event is inserted, so that any difference found later comes from the
    // command alone.
    const QStringList before = SortedDump(*db);
    messages().Script({IDCANCEL});
    EXPECT_FALSE(view->OnCommand(kCmdMergeRecord));
    EXPECT_EQ(SortedDump(*db), before);
}

// Marks everything of Arthur's with one command and takes it all back with the other. He suits the
// test because he is both a spouse in one family and a child in another, so the two sorts of
// family can be told apart.
TEST_F(IndividualCommandsTest, MarkAllAndUnmarkAllVisitEveryPageAndComeBack)
{
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    CIndividualsView* view = Open(arthur);
    ASSERT_NE(view, nullptr);
    // Starts from a named page so that the checks after each command can tell whether the view
    // came back to it.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->lineagePage()));
    const int family = Value(QStringLiteral("SELECT [Family Ref] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"), {arthur});
    const int link = Value(QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {arthur});
    const int name = Value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {arthur});
    ASSERT_GT(family, 0);
    ASSERT_GT(link, 0);
    messages().Script({IDOK});
    ASSERT_TRUE(view->OnCommand(kCmdMarkAll));
    EXPECT_EQ(view->sheet()->GetActivePage(), view->lineagePage());
    EXPECT_TRUE(Marked(family, kKindFamily));
    EXPECT_TRUE(Marked(link, kKindChildLink));
    EXPECT_TRUE(Marked(name, kKindName));
    // His parents' family, a family he is not a spouse of, is not marked.
    const int parents = Value(QStringLiteral("SELECT [Family Ref] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {arthur});
    EXPECT_FALSE(Marked(parents, kKindFamily));
    // The information box gives the total the pages marked.
    const int total = view->SetAllMarks(CRecordsetOwner::kMarkQuery);
    // The expected number is asked of the view with kMarkQuery and not written down, so the test
    // holds when the sample family grows.
    EXPECT_TRUE(messages().LastText().contains(QString::number(total))) << messages().LastText().toStdString();

    messages().Script({IDOK});
    ASSERT_TRUE(view->OnCommand(kCmdUnmarkAll));
    EXPECT_EQ(view->sheet()->GetActivePage(), view->lineagePage());
    EXPECT_FALSE(Marked(family, kKindFamily));
    EXPECT_FALSE(Marked(link, kKindChildLink));
    EXPECT_FALSE(Marked(name, kKindName));
    // SetAllMarks with kMarkQuery counts what is still marked over all the pages, so zero also
    // covers records that were not looked up by id above.
    EXPECT_EQ(view->SetAllMarks(CRecordsetOwner::kMarkQuery), 0);
}

// Runs the command three times: with nothing marked, with the question declined, and with it
// accepted. Henry is given an extra name and a death first, so that these can leave him while his
// own name and birth stay behind.
TEST_F(IndividualCommandsTest, MarkedItemsMoveToANewIndividual)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Type], [Flags], [Principal])"
                               " VALUES (?, 'Hal /Hartwell/', 'Hartwell', 1, 0, 0)"), {henry});
    const int nickname = static_cast<int>(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Text]) VALUES ('DEAT', ?, 'at sea')"), {henry});
    const int death = static_cast<int>(db->GetLastInsertRowId());
    // Kept as the base for the check that the move makes exactly one new person.
    const qlonglong people = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong();
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);

    // Nothing marked: a message, nothing changes.
    const QStringList before = SortedDump(*db);
    messages().Script({IDOK});
    EXPECT_FALSE(view->OnCommand(kCmdMoveMarkedItems));
    EXPECT_EQ(messages().LastText(), ResString(44780));
    EXPECT_EQ(SortedDump(*db), before);

    // Marks live outside the database tables that are dumped, so setting these two leaves the
    // earlier dump valid for the declined run.
    Mark(nickname, kKindName);
    Mark(death, kKindEvent);
    // Declining the question moves nothing.
    messages().Script({IDCANCEL});
    // Declining leaves the marks as they were, and the accepted run below relies on that: it moves
    // the same two records without marking them again.
    EXPECT_FALSE(view->OnCommand(kCmdMoveMarkedItems));
    EXPECT_EQ(SortedDump(*db), before);

    messages().Script({IDOK, IDOK});
    ASSERT_TRUE(view->OnCommand(kCmdMoveMarkedItems));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong(), people + 1);
    // The count has just been seen to rise by one, so the highest id is taken to be the new
    // person's.
    const int split = Value(QStringLiteral("SELECT max([ID]) FROM [Individuals]"));
    EXPECT_EQ(Value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = ?"), {nickname}), split);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Primary] FROM [Events] WHERE [ID] = ?"), {death}), split);
    // Henry keeps his own name, birth and parents.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?"), {henry}), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {henry}), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ?"), {henry}), 1);
    // The view stays with the person the items were taken from and does not jump to the new one.
    EXPECT_EQ(view->GetShownID(), henry);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// Sets one mark of each of five kinds, runs the command once and checks that the four kinds
// belonging to individuals are cleared while the place keeps its mark.
TEST_F(IndividualCommandsTest, ClearingMarksLeavesOtherKindsMarked)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    Mark(henry, kKindIndividual);
    Mark(5, kKindEvent);
    Mark(1, kKindFamily);
    Mark(2, kKindChildLink);
    constexpr int kKindPlace = 54;
    // The id is the same as the marked family's on purpose: clearing by id without regard to kind
    // would take this mark too.
    Mark(1, kKindPlace);
    EXPECT_TRUE(view->IsCommandEnabled(kCmdClearKindMarks));
    ASSERT_TRUE(view->OnCommand(kCmdClearKindMarks));
    EXPECT_FALSE(Marked(henry, kKindIndividual));
    EXPECT_FALSE(Marked(5, kKindEvent));
    EXPECT_FALSE(Marked(1, kKindFamily));
    EXPECT_FALSE(Marked(2, kKindChildLink));
    EXPECT_TRUE(Marked(1, kKindPlace));
}

// Picks a name type through a replaced chooser and sets or clears the principal mark on all names
// of that type, whoever they belong to. Three runs follow: declined, cleared for type 1, and set
// for every type.
TEST_F(IndividualCommandsTest, ThePrincipalMarkIsSetByNameType)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    // Both counts are taken before Hal's name is added. That name is of type 16, so the count for
    // type 1 stays right, while the total is one short and is corrected with + 1 at the end.
    const int names = Value(QStringLiteral("SELECT count(*) FROM [Individual Names]"));
    const int ofType = Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Type] = 1"));
    ASSERT_GT(ofType, 0);
    // A principal name of another type, there to show that clearing type 1 passes it by.
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Type], [Flags], [Principal])"
                               " VALUES (?, 'Hal /Hartwell/', 'Hartwell', 16, 0, 1)"), {henry});
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    QStringList offered;
    // The second argument of Choose is the state the names are to get: false clears the principal
    // mark, true sets it. The runner is called for each run of the command, so the offered texts
    // pile up; the check below looks just at the first.
    CIndividualsView::SetNameTypeChooserRunner([&](CNameTypeChooserDialog& chooser) {
        for (int row = 0; row < chooser.typeList()->count(); ++row)
            offered << chooser.typeList()->item(row)->text();
        // The list holds more than the types themselves, so the row is looked up by type id and
        // not assumed to equal it.
        const int row = int(chooser.typeIds().indexOf(1));
        return chooser.Choose(row, false);
    });
    // Declined: nothing changes.
    const QStringList before = SortedDump(*db);
    messages().Script({IDCANCEL});
    EXPECT_FALSE(view->OnCommand(kCmdPrincipalByNameType));
    EXPECT_EQ(SortedDump(*db), before);
    // The chooser ran although the command was declined, so the question comes after the choice
    // and not before it.
    ASSERT_FALSE(offered.isEmpty());
    // The first row is the entry for all types; choosing row 0 further down reaches every name.
    EXPECT_EQ(offered.first(), ResString(44761));

    messages().Script({IDOK, IDOK});
    ASSERT_TRUE(view->OnCommand(kCmdPrincipalByNameType));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Type] = 1 AND [Principal] <> 0")), 0);
    // The name of the other type keeps its mark.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Type] = 16 AND [Principal] <> 0")), 1);
    // The last box reports how many names were changed, which is every name of type 1, whether or
    // not it was principal before.
    EXPECT_TRUE(messages().LastText().contains(QString::number(ofType))) << messages().LastText().toStdString();

    // Every type made principal again.
    CIndividualsView::SetNameTypeChooserRunner([](CNameTypeChooserDialog& chooser) { return chooser.Choose(0, true); });
    messages().Script({IDOK, IDOK});
    ASSERT_TRUE(view->OnCommand(kCmdPrincipalByNameType));
    // With 10 names at the start, for example, the added one makes 11, and all 11 must now be
    // principal.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Principal] <> 0")), names + 1);
}

// Cites a name each of Arthur and Henry, Henry's birth and William himself from one new source,
// then turns the filter on and off from Clara, whom nothing cites. It checks the browse list, the
// window title and what Henry's summary shows in each state.
TEST_F(IndividualCommandsTest, BrowsingByACitingSourceShowsOnlyWhatItCites)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    const int clara = PersonNamed(QStringLiteral("Clara /Hartwell/"));
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby parish register')"));
    const int source = static_cast<int>(db->GetLastInsertRowId());
    const int arthurName = Value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {arthur});
    const int henryName = Value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {henry});
    const int henryBirth = Value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"), {henry});
    // William is cited himself, not through a name.
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    // Each entry is the item's code, the item's id and the person it is filed under; the source is
    // the same for all four. Henry appears twice, for his name and his birth, yet must be listed
    // once when browsing.
    for (const QVariantList& citation : {QVariantList{3, arthurName, arthur}, QVariantList{3, henryName, henry},
             QVariantList{16, henryBirth, henry}, QVariantList{0, william, william}}) {
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES (?, ?, ?, ?)"),
            {citation[0], citation[1], citation[2], source});
    }
    CIndividualsView* view = Open(clara);
    ASSERT_NE(view, nullptr);
    // Without a current source the command is off.
    EXPECT_FALSE(view->IsCommandEnabled(kCmdCurrentSource));
    // The provider says which source is current. It captures the id by value, so it stays valid
    // for as long as the view keeps it, and a real id is enough to enable the command.
    CIndividualsView::SetCitingSourceProvider([source](CTamrixDoc&) { return source; });
    ASSERT_TRUE(view->IsCommandEnabled(kCmdCurrentSource));
    ASSERT_TRUE(view->OnCommand(kCmdCurrentSource));
    EXPECT_TRUE(view->isCitingFilterOn());
    // Built once, because the same text must end the title while the filter is on and be gone from
    // it afterwards.
    const QString cited = FormatMessage(ResString(44793), source);
    EXPECT_TRUE(view->frameTitle().endsWith(cited)) << view->frameTitle().toStdString();
    // Clara is not cited: the view goes to the first one cited.
    EXPECT_EQ(view->browseIds(), (QList<int>{arthur, henry, william}));
    EXPECT_EQ(view->GetShownID(), arthur);
    // Henry's summary lists only his cited birth; his parents' link is not cited.
    ASSERT_TRUE(view->GoToRecord(henry, false));
    CSummaryPage* page = view->summaryPage();
    QList<int> listed;
    for (int row = 0; row < page->eventsList()->GetItemCount(); ++row) {
        const int value = page->eventsList()->GetRowData(row);
        // Rows whose data lies outside this range are not events, so they are left out and the
        // comparison sees event ids alone.
        if (value > 0 && value < 0x4A4D4121)
            listed << value;
    }
    EXPECT_EQ(listed, QList<int>{henryBirth});
    EXPECT_TRUE(page->fatherField()->text().isEmpty());

    // Off again: every event, the parents.
    ASSERT_TRUE(view->OnCommand(kCmdCurrentSource));
    EXPECT_FALSE(view->isCitingFilterOn());
    EXPECT_FALSE(view->isBrowseActive());
    EXPECT_FALSE(view->frameTitle().contains(cited));
    page = view->summaryPage();
    EXPECT_EQ(page->fatherField()->text(), QStringLiteral("Thomas Hartwell"));
}

// Follows the browse list while the filter is on and the citations change: a person joins when a
// name of hers is cited, is not listed twice, and nobody joins once the filter is off.
TEST_F(IndividualCommandsTest, APersonWhoseNameIsCitedWhileBrowsingBySourceJoinsTheBrowseList)
{
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    const int clara = PersonNamed(QStringLiteral("Clara /Hartwell/"));
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby parish register')"));
    const int source = static_cast<int>(db->GetLastInsertRowId());
    const int arthurName = Value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {arthur});
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES (3, ?, ?, ?)"),
        {arthurName, arthur, source});
    CIndividualsView* view = Open(arthur);
    ASSERT_NE(view, nullptr);
    CIndividualsView::SetCitingSourceProvider([source](CTamrixDoc&) { return source; });
    ASSERT_TRUE(view->OnCommand(kCmdCurrentSource));
    // The starting point: with a single citation the list holds Arthur alone, so anyone who
    // appears later was added by the steps that follow.
    ASSERT_EQ(view->browseIds(), QList<int>{arthur});

    // The user goes to Clara and adds a name, which the source in focus cites.
    ASSERT_TRUE(view->GoToRecord(clara, false));
    CIdentifiersPage* names = view->identifiersPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(names));
    // The last row of the list is the empty one for a new name, so saving there makes a record,
    // and its id is returned.
    const int typed = names->SaveNameText(names->list()->GetItemCount() - 1, QStringLiteral("Clarissa /Hartwell/"));
    ASSERT_GT(typed, 0);
    // The test writes no citation for this name; saving it while the source is current must have
    // made exactly one.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] = 3 AND [Data Item Ref] = ?"
                                   " AND [Source Ref] = ?"), {typed, source}), 1);
    EXPECT_EQ(view->browseIds(), (QList<int>{arthur, clara}));
    EXPECT_EQ(view->GetShownID(), clara) << "the view stays on her";
    // A second name of hers lists her once.
    ASSERT_GT(names->SaveNameText(names->list()->GetItemCount() - 1, QStringLiteral("Clare /Hartwell/")), 0);
    // The list holds people and not names, so it is unchanged although Clara now has two cited
    // names.
    EXPECT_EQ(view->browseIds(), (QList<int>{arthur, clara}));

    // Off again: a name cited elsewhere lists nobody.
    ASSERT_TRUE(view->OnCommand(kCmdCurrentSource));
    ASSERT_FALSE(view->isCitingFilterOn());
    // Told to the document directly, with Henry as the person concerned. The view must let this
    // pass, since it is no longer browsing by source.
    doc.AddToSelection(1, kTypeName, henry);
    EXPECT_FALSE(view->browseIds().contains(henry));
}

// ---- Failure at every row write ---------------------------------------------

TEST_F(IndividualCommandsTest, ThePreferredParentLinkIsSavedWholeOrNotAtAll)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    // A second parent link, preferred: setting the first one preferred
    // takes the bit from it, two rows in one save.
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = [Flags] & ~256 WHERE [Child Ref] = ?"), {henry});
    // The bit 256 in the flags marks the preferred link. It has just been cleared on Henry's
    // existing link, so the new one to family 3 is the only one that starts with it.
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, 3, 256)"), {henry});
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CLineagePage* page = view->lineagePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const int first = Value(QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ? AND [Family Ref] = 1"), {henry});
    const int index = int(page->links().indexOf(first));
    ASSERT_GE(index, 0);
    // The action is repeated with a failure at each write in turn, so it must begin every time
    // from the stored state: it shows the link again first, which drops what a failed try left on
    // the page.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        page->ShowParentLink(index);
        if (page->currentLink() != first || page->preferredCheck()->isChecked())
            return false;
        // A click turns the box over, so it prefers the link only if the box was empty; from a
        // ticked box it would do the opposite, hence the check just above.
        page->preferredCheck()->click();
        return page->SaveRecord();
    }, QStringLiteral("preferred link"));
    // Two rows change at the least, the link that gains the bit and the one that loses it. Fewer
    // writes would mean the failure in between was not tried.
    EXPECT_GE(writes, 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ? AND ([Flags] & 256) <> 0"), {henry}), 1);
    // Together with the count of one above, this shows that the bit has moved and was not merely
    // added.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 256 FROM [Child to Family Links] WHERE [ID] = ?"), {first}), 256);
}

// Prefers one of William's two families, hides it and touches the children field in a single save,
// so that a failure at any write must undo the others as well.
TEST_F(IndividualCommandsTest, TheFamilyFlagsAreSavedWholeOrNotAtAll)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CFamilyPage* page = view->familyPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    // Read before the second family exists, so this is the sample's own family of William.
    const int first = page->currentFamily();
    ASSERT_GT(first, 0);
    // A second family of William, preferred: preferring the first takes
    // the bit from it.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, -3, 0)"), {william});
    const int second = static_cast<int>(db->GetLastInsertRowId());
    // On a spouse link the preferred bit is 2, not the 256 used on a child's link.
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 2)"), {william, second});
    // The second family was written past the page, so the page must load again to know it. It
    // still shows the first family afterwards, although the second is the preferred one.
    page->LoadRecord();
    ASSERT_EQ(page->currentFamily(), first);
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        page->ShowFamily(page->families().indexOf(first));
        // If the box is already ticked, the failed try before was not rolled back or the page kept
        // its state; returning false reports that in place of saving nothing new.
        if (page->preferredCheck()->isChecked())
            return false;
        page->hiddenCheck()->setChecked(true);
        page->preferredCheck()->setChecked(true);
        // In Qt a line edit sends textEdited for the user's typing and not for setText, so the
        // signal is sent by hand to make the page take the unchanged text as edited.
        emit page->childrenField()->textEdited(page->childrenField()->text());
        return page->SaveRecord();
    }, QStringLiteral("family flags"));
    // Moving the preferred bit accounts for two link rows, and the other edits must add at least
    // one write more.
    EXPECT_GE(writes, 3);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 2 FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ?"), {william, first}), 2);
    // Masking with 2 looks at the preferred bit alone: 2 for the first family and 0 here mean that
    // it changed hands.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Flags] & 2 FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ?"), {william, second}), 0);
}

// Names an existing person as the child of a birth that has none, which must change the event and
// the child's link to the family together.
TEST_F(IndividualCommandsTest, NamingTheChildOfABirthIsWholeOrNotAtAll)
{
    const int william = PersonNamed(QStringLiteral("William /Hartwell/"));
    const int margaret = PersonNamed(QStringLiteral("Margaret /Fenn/"));
    const int nora = PersonNamed(QStringLiteral("Nora /Quinn/"));
    // Inserted without [Other], so the birth has no child yet, and before the view opens, so the
    // page's list already holds it.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse]) VALUES ('BIRT', ?, ?)"), {william, margaret});
    const int birth = static_cast<int>(db->GetLastInsertRowId());
    CIndividualsView* view = Open(william);
    ASSERT_NE(view, nullptr);
    CFamilyPage* page = view->familyPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    const int family = page->currentFamily();
    const int row = page->eventsList()->FindItemByData(birth);
    ASSERT_GE(row, 0);
    // SetEventChild returns the id of the child. Comparing it with Nora's also shows that the
    // typed name found her and did not make a second person.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        return page->SetEventChild(row, QStringLiteral("Nora /Quinn/")) == nora;
    }, QStringLiteral("child of a birth"));
    EXPECT_GE(writes, 3);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Other] FROM [Events] WHERE [ID] = ?"), {birth}), nora);
    // The link must point back at the birth that named her, so the event and the family agree on
    // who the child is.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Defining Event] FROM [Child to Family Links] WHERE [Child Ref] = ? AND [Family Ref] = ?"), {nora, family}),
        birth);
}

} // namespace
