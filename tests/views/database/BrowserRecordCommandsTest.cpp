/*
 * Drives the database browser over a generated document and checks its record commands by what the
 * list reports and by what the tables hold afterwards. The fixture opens a document, fills it and
 * builds the browser on it; a test then picks a category or list in the tree, selects rows, queues
 * the answer to the confirmation and runs the command. The order matters, because the command acts
 * on the current selection in the list now shown. Tests that write rows by direct SQL rebuild the
 * tree's lists or select the list again before they go on.
 */
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "model/RecordKinds.h"
#include "model/RecordTypes.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "support/RecordStress.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"

#include <QItemSelectionModel>

#include <memory>

namespace {

// The browser's record commands over a generated family with every kind of
// link: deleting records from the database, and the list's own cut, paste
// and undo.
class BrowserRecordCommandsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // Both profile values are fixed before the browser is constructed, so whatever it reads
        // from them while being built is the same for each test.
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), kKindIndividual);
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Page50LastSortCol0"), 0);
        RecordStress(*doc, 23).Generate(12);
        browser = std::make_unique<CDatabaseBrowser>(*doc);
        list = browser->list();
    }
    void TearDown() override
    {
        // The browser was built on a reference to the document, so it has to go before the base
        // class tears the document down.
        browser.reset();
        OpenDocumentTest::TearDown();
    }
    // Selects the rows showing these records (and nothing else).
    void selectIds(const QList<int>& ids)
    {
        // The Select flag below only adds to a selection, so the old one is cleared first. An id
        // with several rows gets all of them selected; an id the list does not show is passed over
        // without an error.
        list->clearSelection();
        CDataListModel* model = list->listModel();
        for (int row = 0; row < model->GetRowCount(); ++row) {
            if (ids.contains(model->RecordIdOfRow(row)))
                list->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Gives 0 once the record is gone. A table name cannot be bound as a parameter and goes into
    // the text, in brackets because it may contain a space. Counts are never negative, so a sum of
    // 0 over several ids proves that each one is gone.
    int ids(const char* table, int id)
    {
        return value(QStringLiteral("SELECT count(*) FROM [%1] WHERE [ID] = ?").arg(QLatin1String(table)), {id}).toInt();
    }
    // Sorted so that results do not depend on the order on screen; a record shown in two rows
    // appears twice.
    QList<int> listed()
    {
        QList<int> shown;
        for (int row = 0; row < list->listModel()->GetRowCount(); ++row)
            shown.append(list->listModel()->RecordIdOfRow(row));
        std::sort(shown.begin(), shown.end());
        return shown;
    }

    std::unique_ptr<CDatabaseBrowser> browser;
    CDataListView* list = nullptr;
};

TEST_F(BrowserRecordCommandsTest, DeletingIndividualsTakesTheSelectionWithEverythingLinkedToThem)
{
    ASSERT_TRUE(browser->tree()->SelectCode(kKindIndividual));
    ASSERT_EQ(list->listModel()->GetRowCount(), 12);
    // No answer is queued because no question is expected. The result -1 means that nothing was
    // done, be it for lack of a selection, a declined question or a category that refuses
    // deletion.
    EXPECT_EQ(list->DeleteRecords(), -1) << "the focused list without a selection deletes nothing";
    EXPECT_EQ(count(QStringLiteral("Individuals")), 12);
    selectIds({3, 8});
    EXPECT_EQ(list->DeleteRecordsQuestion(), QStringLiteral("Delete the selected individuals from the database (2)?"));
    messages().Script(IDCANCEL);
    EXPECT_EQ(list->DeleteRecords(), -1) << "declined";
    EXPECT_EQ(count(QStringLiteral("Individuals")), 12);
    // Drops the declined question, so that the two messages counted below are the second question
    // and the closing report.
    messages().Clear();
    messages().Script(IDOK);
    EXPECT_EQ(list->DeleteRecords(), 2);
    EXPECT_EQ(ids("Individuals", 3) + ids("Individuals", 8), 0);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 10) << "the others stay";
    EXPECT_TRUE(NoDanglingReferences(*db));
    ASSERT_EQ(messages().Messages().size(), 2);
    EXPECT_EQ(messages().LastText(), QStringLiteral("2 records deleted."));
    EXPECT_EQ(list->listModel()->GetRowCount(), 10);
    EXPECT_FALSE(listed().contains(3));
    EXPECT_TRUE(list->SelectedRows().isEmpty());
    EXPECT_EQ(browser->tree()->FindItemByCode(kKindIndividual)->text(0), QStringLiteral("Individuals (10)"));
}

TEST_F(BrowserRecordCommandsTest, DeletingFromAUserListDeletesTheRecordsNotJustTheEntries)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (7, 'Few', 'I', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (7, 'I', 5, 0), (7, 'I', 6, 0)"));
    browser->tree()->RebuildLists();
    ASSERT_TRUE(browser->tree()->SelectUserList(7));
    selectIds({6});
    messages().Script(IDOK);
    EXPECT_EQ(list->DeleteRecords(), 1);
    // Checked in the Individuals table and not in List Links: removing only the entry would also
    // leave 5 alone in the list, but record 6 would still count 1 here.
    EXPECT_EQ(ids("Individuals", 6), 0);
    EXPECT_EQ(ids("Individuals", 5), 1);
    EXPECT_EQ(listed(), QList<int>{5});
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(BrowserRecordCommandsTest, DeletingEventsLeavesTheirPeople)
{
    ASSERT_TRUE(browser->tree()->SelectCode(kKindEvent));
    const int events = count(QStringLiteral("Events"));
    ASSERT_GT(events, 3);
    const QList<int> before = listed();
    // Takes the first and third events and leaves the second between them, so a deletion running
    // over the whole range would show when before.at(1) is counted.
    selectIds({before.at(0), before.at(2)});
    messages().Script(IDOK);
    EXPECT_EQ(list->DeleteRecords(), 2);
    EXPECT_EQ(count(QStringLiteral("Events")), events - 2);
    EXPECT_EQ(ids("Events", before.at(0)) + ids("Events", before.at(2)), 0);
    EXPECT_EQ(ids("Events", before.at(1)), 1);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 12);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(BrowserRecordCommandsTest, EveryRecordCategoryDeletesItsSelectionWithItsLinks)
{
    const struct
    {
        int code;
        const char* table;
    } cases[] = {
        {kKindFamily, "Families"},
        {kKindPlace, "Places"},
        {kKindSource, "Sources"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(browser->tree()->SelectCode(c.code)) << c.table;
        // Counted afresh in each round, because the deletions of earlier rounds stay in the
        // database.
        const qlonglong before = count(QLatin1String(c.table));
        const QList<int> shown = listed();
        ASSERT_FALSE(shown.isEmpty()) << c.table;
        selectIds({shown.first()});
        messages().Clear();
        messages().Script(IDOK);
        EXPECT_EQ(list->DeleteRecords(), 1) << c.table;
        EXPECT_EQ(ids(c.table, shown.first()), 0) << c.table;
        EXPECT_EQ(count(QLatin1String(c.table)), before - 1) << c.table;
        EXPECT_FALSE(listed().contains(shown.first())) << c.table;
        EXPECT_EQ(messages().LastText(), QStringLiteral("1 record deleted.")) << c.table;
        EXPECT_TRUE(NoDanglingReferences(*db)) << c.table;
    }
}

TEST_F(BrowserRecordCommandsTest, DeleteIsOfferedOnlyWhereRecordsCanGoWithTheirLinks)
{
    const struct
    {
        int code;
        bool offered;
    } cases[] = {
        {kKindIndividual, true},
        {kKindEvent, true},
        {kKindFamily, true},
        {kKindPlace, true},
        {kKindSource, true},
        // Event tags are never deleted from the browser.
        {kKindEventTag, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(browser->tree()->SelectCode(c.code)) << c.code;
        list->selectAll();
        EXPECT_EQ(list->CanDeleteRecords(), c.offered) << c.code;
    }
    // The category accepted above is refused under this setting. It goes back to 0 before the last
    // part, so that event tags are refused for their own sake and not because of the setting.
    options.Editing = 1;
    browser->tree()->SelectCode(kKindIndividual);
    list->selectAll();
    EXPECT_FALSE(list->CanDeleteRecords()) << "read-only databases";
    options.Editing = 0;
    const qlonglong tags = count(QStringLiteral("Event Tags"));
    ASSERT_GT(tags, 0);
    browser->tree()->SelectCode(kKindEventTag);
    list->selectAll();
    // A yes is queued although no question is expected: if the command did ask, the tags would go
    // and the count below would drop.
    messages().Script(IDOK);
    EXPECT_EQ(list->DeleteRecords(), -1);
    EXPECT_EQ(count(QStringLiteral("Event Tags")), tags);
}

TEST_F(BrowserRecordCommandsTest, AFailedDeleteLeavesEveryRecordAndLink)
{
    // The action makes its own selection and queues its own answer, so it does not depend on what
    // an earlier run left behind. Anything but three deleted records counts as failure.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        browser->tree()->SelectCode(kKindIndividual);
        selectIds({2, 5, 9});
        messages().Script(IDOK);
        return list->DeleteRecords() == 3;
    }, QStringLiteral("deleting three individuals"));
    EXPECT_EQ(ids("Individuals", 2) + ids("Individuals", 5) + ids("Individuals", 9), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- The list's cut, paste and undo ------------------------------------------

TEST_F(BrowserRecordCommandsTest, CutPasteAndUndoWorkOnTheListShown)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (7, 'Few', 'I', 0), (8, 'Other', 'I', 0)"));
    // Individual 6 stands in both lists with Ref2 2, but has a description only in list 7. This
    // shows whether an undo restores the whole entry and whether a paste treats Ref2 as part of an
    // entry's identity.
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES"
                               " (7, 'I', 5, 0, 'Fifth'), (7, 'I', 6, 2, 'Sixth'), (8, 'I', 6, 2, NULL)"));
    browser->tree()->RebuildLists();
    // Joins a list's entries into one string, each as Ref/Ref2/Description. NULLs are replaced
    // because || with a NULL gives NULL, and group_concat would then leave the entry out. The row
    // (6, 2, NULL) reads 6/2/ with nothing after the last slash.
    const auto links = [&](int listId) {
        return value(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT [Ref] || '/' || COALESCE([Ref2], 0) || '/'"
                                    " || COALESCE([Description], '') AS x FROM [List Links] WHERE [List Ref] = ? ORDER BY x)"),
            {listId})
            .toString();
    };
    ASSERT_TRUE(browser->tree()->SelectUserList(7));
    selectIds({6});
    ASSERT_TRUE(list->CutSelection());
    EXPECT_EQ(links(7), QStringLiteral("5/0/Fifth"));
    ASSERT_TRUE(list->CanUndo());
    ASSERT_TRUE(list->UndoLast());
    EXPECT_EQ(links(7), QStringLiteral("5/0/Fifth 6/2/Sixth")) << "the entry comes back with its own description";
    EXPECT_FALSE(list->CanUndo()) << "one step only";

    // Copies of the individuals category pasted into list 8: only the
    // records it lacks are added, and the rest is reported.
    browser->tree()->SelectCode(kKindIndividual);
    // Rows of the category arrive with Ref2 0, as 1/0 and 6/0. List 8 holds only 6/2, a different
    // entry, so both copies are added.
    selectIds({1, 6});
    ASSERT_TRUE(list->CopySelection());
    browser->tree()->SelectUserList(8);
    messages().Clear();
    ASSERT_TRUE(list->CanPaste());
    ASSERT_TRUE(list->PasteCopies());
    EXPECT_EQ(links(8), QStringLiteral("1/0/ 6/0/ 6/2/"));
    EXPECT_EQ(messages().Messages().size(), 0) << "6 with Ref2 0 was not in the list yet";
    QList<int> selected;
    for (int row : list->SelectedRows())
        selected.append(list->listModel()->RecordIdOfRow(row));
    EXPECT_EQ(selected.size(), 2) << "the pasted rows are selected";
    // Both entries exist by now, so this paste writes nothing, yet it succeeds and becomes the
    // step to undo. Undoing it therefore takes nothing out, and the entries of the first paste
    // stay.
    ASSERT_TRUE(list->PasteCopies());
    EXPECT_EQ(links(8), QStringLiteral("1/0/ 6/0/ 6/2/"));
    EXPECT_EQ(messages().LastText(), QStringLiteral("2 of the 2 records were already there and were not added again."));
    ASSERT_TRUE(list->UndoLast());
    EXPECT_EQ(links(8), QStringLiteral("1/0/ 6/0/ 6/2/")) << "the second paste added nothing to undo";
    // A fresh paste and its undo take out exactly what it added.
    db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = 8 AND [Ref] = 1"));
    // The entry was removed behind the view, so the list is selected again. Only 1/0 is missing
    // now: the paste adds it, and the undo takes out that one and leaves 6/0 from the first paste.
    browser->tree()->SelectUserList(8);
    ASSERT_TRUE(list->PasteCopies());
    EXPECT_EQ(links(8), QStringLiteral("1/0/ 6/0/ 6/2/"));
    ASSERT_TRUE(list->UndoLast());
    EXPECT_EQ(links(8), QStringLiteral("6/0/ 6/2/"));
}

TEST_F(BrowserRecordCommandsTest, PasteIsRefusedWhereTheRecordsDoNotBelong)
{
    browser->tree()->SelectCode(kKindIndividual);
    selectIds({1});
    ASSERT_TRUE(list->CopySelection());
    const struct
    {
        int code;
        bool offered;
    } cases[] = {
        {kKindIndividual, false},              // a record table takes no paste
        {FolderCode(kKindIndividual), false},  // nor a folder
        {MarkedListCode(kKindIndividual), true},
        {kKindPlace, false},
    };
    for (const auto& c : cases) {
        if (!browser->tree()->SelectCode(c.code))
            continue;
        EXPECT_EQ(list->CanPaste(), c.offered) << c.code;
    }
    browser->tree()->SelectCode(MarkedListCode(kKindIndividual));
    // The effect shows in the record's mark: SetRecordMark serves as the probe and returns true
    // after the paste, false after the undo.
    ASSERT_TRUE(list->PasteCopies());
    EXPECT_TRUE(doc->SetRecordMark(1, kTypeIndividual, 4));
    ASSERT_TRUE(list->UndoLast());
    EXPECT_FALSE(doc->SetRecordMark(1, kTypeIndividual, 4)) << "undo of the paste unmarks again";
}

TEST_F(BrowserRecordCommandsTest, AFailedListPasteAddsNothing)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (8, 'Other', 'I', 0)"));
    browser->tree()->RebuildLists();
    browser->tree()->SelectCode(kKindIndividual);
    selectIds({1, 2, 3, 4});
    ASSERT_TRUE(list->CopySelection());
    // Copying is done once outside the action, so the copies have to outlast a paste that fails.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        browser->tree()->SelectUserList(8);
        return list->PasteCopies();
    }, QStringLiteral("pasting four records into a list"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = 8")).toInt(), 4);
}

// The delete command, from the list's own menu or the main window while the
// focus is elsewhere, takes the selected records only: without a selection
// it deletes nothing and asks nothing.
TEST_F(BrowserRecordCommandsTest, DeleteNeverWidensBeyondTheSelection)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (7, 'Few', 'I', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (7, 'I', 5, 0), (7, 'I', 6, 0)"));
    browser->tree()->RebuildLists();
    // Tries the whole category and user list 7. The cast helps give the braced values one common
    // type, which the range-based for needs to deduce its list.
    for (const int code : {int(kKindIndividual), EncodeRefTypeCode(7, kSubtypeUserList)}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(browser->tree()->SelectCode(code));
        browser->tree()->setFocus(); // the list has lost the focus
        list->clearSelection();
        messages().Clear();
        EXPECT_FALSE(list->IsCommandEnabled(kCmdDeleteRecords));
        EXPECT_FALSE(list->OnCommand(kCmdDeleteRecords));
        EXPECT_EQ(list->DeleteRecords(), -1);
        EXPECT_EQ(count(QStringLiteral("Individuals")), 12) << "nothing goes without a selection";
        EXPECT_TRUE(messages().Messages().isEmpty()) << "and nothing is asked";
    }
    // With a selection and the focus elsewhere, the selected record alone.
    selectIds({6});
    // The loop ended on user list 7, so this is a row of that list; the question still speaks of
    // the database, as the record itself will go.
    browser->tree()->setFocus();
    EXPECT_EQ(list->DeleteRecordsQuestion(), QStringLiteral("Delete the selected individuals from the database (1)?"));
    EXPECT_TRUE(list->IsCommandEnabled(kCmdDeleteRecords));
    messages().Script(IDOK);
    EXPECT_TRUE(list->OnCommand(kCmdDeleteRecords));
    EXPECT_EQ(ids("Individuals", 6), 0);
    EXPECT_EQ(ids("Individuals", 5), 1) << "the other member of the list stays";
    EXPECT_EQ(count(QStringLiteral("Individuals")), 11);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(BrowserRecordCommandsTest, DuplicateRowsOfTheSelectedRecordsAreRemovedOnce)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (7, 'Few', 'I', 0)"));
    // Empties the links of every list and writes eight rows for list 7: 5/0 three times, 6/0
    // twice, 6/2 once and 8/0 twice. Calling it again restores this state.
    const auto fill = [&] {
        db->Execute(QStringLiteral("DELETE FROM [List Links]"));
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES"
                                   " (7, 'I', 5, 0), (7, 'I', 5, 0), (7, 'I', 5, 0), (7, 'I', 6, 0), (7, 'I', 6, 0),"
                                   " (7, 'I', 6, 2), (7, 'I', 8, 0), (7, 'I', 8, 0)"));
    };
    const auto links = [&] {
        return value(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT [Ref] || '/' || COALESCE([Ref2], 0) AS x"
                                    " FROM [List Links] WHERE [List Ref] = 7 ORDER BY x)"))
            .toString();
    };
    fill();
    browser->tree()->RebuildLists();
    ASSERT_TRUE(browser->tree()->SelectUserList(7));
    EXPECT_FALSE(list->IsCommandEnabled(kCmdRemoveDuplicates)) << "needs a selection";
    // Rows of 5 and of 6 without Ref2: 8 is not selected and keeps its copy.
    list->clearSelection();
    // Rows are picked here because selectIds goes by ID alone and would take 6/2 as well. Five
    // rows get selected: three of 5/0 and two of 6/0.
    for (int row = 0; row < list->listModel()->GetRowCount(); ++row) {
        const int id = list->listModel()->RecordIdOfRow(row);
        if (id == 5 || (id == 6 && list->listModel()->Ref2OfRow(row) == 0))
            list->selectionModel()->select(list->listModel()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    ASSERT_TRUE(list->IsCommandEnabled(kCmdRemoveDuplicates));
    // Five selected rows hold two different entries, so 5 - 2 = 3 rows go and one of each stays.
    EXPECT_EQ(list->RemoveDuplicateRows(), 3);
    EXPECT_EQ(links(), QStringLiteral("5/0 6/0 6/2 8/0 8/0"));
    EXPECT_EQ(list->listModel()->GetRowCount(), 5);

    fill();
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // Selects the list again after the refill. All eight rows hold four different entries, so
        // 8 - 4 = 4 rows go; 6/2 survives because its Ref2 sets it apart from 6/0.
        browser->tree()->SelectUserList(7);
        list->selectAll();
        return list->RemoveDuplicateRows() == 4;
    }, QStringLiteral("removing duplicate rows"));
    EXPECT_EQ(links(), QStringLiteral("5/0 6/0 6/2 8/0"));
}

} // namespace
