/*
 * Drives the database browser's category tree against a real document and its SQL database, and
 * checks labels, selection, stored rows and undo after each step. Rows are seeded with plain SQL
 * before open() builds the browser, or afterwards, with a hint or rebuild call to make the tree
 * notice them. Categories are addressed by numeric codes built from a record ID and a subtype, or
 * from a record kind. Results are read twice where it matters, from the tree items through label()
 * and from the tables through helpers such as listRefs(). Messages, confirmations and paste
 * questions go to callbacks, so answer() needs a browser opened first and has to be called again
 * for each new one.
 */
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/MarkedRecords.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "model/MemorySet.h"
#include "model/RecordKinds.h"
#include "model/RecordTypes.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/prefs/ListDropDialog.h"
#include "shell/MainFrame.h"
#include "ui/ViewKinds.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/WidgetInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The list's ID in [Lists], which also shows up as the 5 in the delete question. Tests that add
// further lists use 6, 7, 8 or 40 to stay clear of it.
constexpr int kCousins = 5;

// The tree of a browser over a small family: individuals 1 to 4, the list
// "Cousins" {2, 3} and "Source" {2, 3}, "Target" {1, 2}, flag 9 on 1 and 2.
class DataTreeViewTest : public OpenDocumentTest
{
protected:
    // A failed assertion in here keeps the test body from running, so the tests can rely on the
    // whole family being present.
    void SetUp() override
    {
        // Comes first because db and doc, used below, belong to the base fixture.
        OpenDocumentTest::SetUp();
        // 0 allows editing and 1 makes the tree read-only. The options are reached through a
        // global function, so the value is set at both ends of a test and not left to the previous
        // one.
        GetOptionsDoc().Editing = 0;
        // A new tree opens on the category stored under this key. Writing it here gives each test
        // the same start, whatever category an earlier test selected last.
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), kKindIndividual);
        // IDs run from 1 to 4 without gaps; marked() probes exactly this range and the first label
        // expected is "Individuals (4)".
        for (int id = 1; id <= 4; ++id)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (?, ?, 'Test')"),
                {id, QStringLiteral("Person %1").arg(id)});
        addList(kCousins, QStringLiteral("Cousins"), {2, 3});
        db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Name], [Ref Type], [Language]) VALUES (9, 'Emigrant', 'I', 1033)"));
        db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 9), (2, 9)"));
        // The flag name went in by SQL, behind the document's back, so its lookup tables are read
        // again before a browser is built on them.
        ASSERT_TRUE(doc->ReloadLookupTables());
    }
    void TearDown() override
    {
        // The browser was built on *doc, so it has to go before the base fixture takes its turn.
        browser.reset();
        GetOptionsDoc().Editing = 0;
        OpenDocumentTest::TearDown();
    }
    int addList(int id, const QString& name, const QList<int>& refs, const QString& letter = QStringLiteral("I"))
    {
        // Flags 0 is a list in normal use. Deleting or cutting it in the tree turns this into 1
        // until the deletion is undone or committed.
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (?, ?, ?, 0)"),
            {id, name, letter});
        for (int ref : refs)
            db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (?, ?, ?, 0)"),
                {id, letter, ref});
        return EncodeRefTypeCode(id, kSubtypeUserList);
    }
    // Builds a browser with its callbacks in place and returns its tree. The reference is good
    // only until browser is reset or open() is called again.
    CDataTreeView& open()
    {
        // The assignment builds the new browser before it releases the old one. Tests that need
        // the old window gone first call browser.reset() themselves.
        browser = std::make_unique<CDatabaseBrowser>(*doc);
        CDataTreeView& tree = *browser->tree();
        // Both callbacks write to members of the fixture, so the collected texts carry over from
        // one browser to the next within a test.
        tree.SetMessenger([this](const QString& text) { reported << text; });
        // Reads confirm when the question comes, not when the browser is opened, so a test can
        // change its answer between two deletions.
        tree.SetConfirmer([this](const QString& text) {
            asked << text;
            return confirm;
        });
        return tree;
    }
    // The paste dialog answers with the operation (and a name).
    void answer(int operation, const QString& name = QString())
    {
        // Operation and name are captured by value because the callback is called long after
        // answer() has returned. With an empty name the plan's own proposal is accepted, as if the
        // user had left the field alone.
        browser->tree()->SetPasteAsker([operation, name](const CBrowserClipboard::PastePlan& plan, int* op, QString* typed) {
            *op = operation;
            *typed = name.isEmpty() ? plan.name : name;
            return true;
        });
    }
    // Gives nullptr when the tree has no item with that code, which is how the tests recognise a
    // hidden or removed category.
    QTreeWidgetItem* item(int code) { return browser->tree()->FindItemByCode(code); }
    QString label(int code)
    {
        // A missing item yields a readable text in place of a null dereference, so the comparison
        // fails with a message and the test goes on.
        QTreeWidgetItem* found = item(code);
        return found ? found->text(0) : QStringLiteral("<none>");
    }
    // Reads the stored links and not the tree, so a label and its data can disagree and be caught.
    // The ORDER BY lets the result be compared with a literal list whatever the order of
    // insertion.
    QList<int> listRefs(int listId)
    {
        QList<int> refs;
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [Ref] FROM [List Links] WHERE [List Ref] = ? ORDER BY [Ref]"), {listId}))
            refs << row.value(0).toInt();
        return refs;
    }
    QList<int> flagged(int flag)
    {
        QList<int> ids;
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [Ind ID] FROM [Individual Flags] WHERE [Flag ID] = ? ORDER BY [Ind ID]"), {flag}))
            ids << row.value(0).toInt();
        return ids;
    }
    // Asks for the mark of each seeded person in turn, so the result comes out sorted. A mark on
    // an ID above 4 would not be noticed.
    QList<int> marked()
    {
        QList<int> ids;
        for (int id = 1; id <= 4; ++id) {
            if (doc->SetRecordMark(id, kTypeIndividual, CRecordsetOwner::kMarkQuery))
                ids << id;
        }
        return ids;
    }
    // Expects the set to exist already; the paste test fills it with SetBrowseListSet before
    // reading it.
    QList<int> browsed()
    {
        QList<int> ids;
        for (qint32 id : doc->Marks().GetMemorySet(BrowseListCode(kKindIndividual))->GetIDs())
            ids << id;
        // Sorted so that the comparison does not depend on the order in which the set hands out
        // its IDs.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // 1 means hidden with the deletion still open to undo. Once committed the row itself is gone,
    // so tests then count rows and do not ask for flags.
    int listFlags(int listId) { return value(QStringLiteral("SELECT [Flags] FROM [Lists] WHERE [ID] = ?"), {listId}).toInt(); }

    std::unique_ptr<CDatabaseBrowser> browser;
    // Texts the tree sent to its messenger, oldest first. Tests that loop over cases clear it for
    // each one.
    QStringList reported;
    // Questions the tree put to the confirmer, kept whether the answer was yes or no.
    QStringList asked;
    // The answer to the next confirmation; false stands for a user who declines.
    bool confirm = true;
};

// Each block changes the tables directly and then sends the one hint that covers the change, so a
// count refreshed too early or by the wrong path would show.
TEST_F(DataTreeViewTest, CountsFollowTheUpdateHints)
{
    CDataTreeView& tree = open();
    EXPECT_EQ(label(kKindIndividual), QStringLiteral("Individuals (4)"));
    EXPECT_EQ(browser->list()->listModel()->GetRowCount(), 4);

    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (5, 'New', 'Test')"));
    EXPECT_EQ(label(kKindIndividual), QStringLiteral("Individuals (4)")) << "only a hint refreshes";
    tree.OnUpdate(nullptr, CTamrixDoc::kHintRecordCounts, nullptr);
    EXPECT_EQ(label(kKindIndividual), QStringLiteral("Individuals (5)"));
    EXPECT_EQ(browser->list()->listModel()->GetRowCount(), 5) << "the shown category of that type is read again";

    // A list added behind the tree's back shows in the Lists count.
    addList(8, QStringLiteral("Places seen"), {}, QStringLiteral("P"));
    tree.OnUpdate(nullptr, CTamrixDoc::kHintRecordCounts, nullptr);
    // Cousins holds individuals and the new list holds places, so the 2 shows that the count spans
    // types. The new list has no members, yet it is counted.
    EXPECT_EQ(label(kCodeLists), QStringLiteral("Lists (2)"));

    // With nothing marked the label is the bare name and not "Individuals (0)".
    EXPECT_EQ(label(MarkedListCode(kKindIndividual)), QStringLiteral("Individuals"));
    doc->SetRecordMark(3, kTypeIndividual, CRecordsetOwner::kMarkAdd);
    doc->SetRecordMark(4, kTypeIndividual, CRecordsetOwner::kMarkAdd);
    tree.OnUpdate(nullptr, CTamrixDoc::kHintMarkedLists, nullptr);
    EXPECT_EQ(label(MarkedListCode(kKindIndividual)), QStringLiteral("Individuals (2)"));
    EXPECT_EQ(label(MarkedListCode(kKindEventTag)), QStringLiteral("Event tags")) << "never counted";

    const int emigrant = EncodeRefTypeCode(9, kSubtypeIndividualFlag);
    EXPECT_EQ(label(emigrant), QStringLiteral("Emigrant (2)"));
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Name], [Ref Type], [Language]) VALUES (11, 'Soldier', 'I', 1033)"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (3, 9), (4, 11)"));
    // The order is rows first, then the document's lookup tables, then the hint, so that the new
    // flag name is known by the time the tree makes its flag items again.
    ASSERT_TRUE(doc->ReloadLookupTables());
    tree.OnUpdate(nullptr, CTamrixDoc::kHintEventTags, nullptr);
    // Persons 1, 2 and now 3 carry flag 9, which makes 3; flag 11 is on person 4 alone.
    EXPECT_EQ(label(emigrant), QStringLiteral("Emigrant (3)"));
    EXPECT_EQ(label(EncodeRefTypeCode(11, kSubtypeIndividualFlag)), QStringLiteral("Soldier (1)"));
    // Only the name row is deleted. Person 4 still carries flag 11, so the item must go for want
    // of a name and not because its count fell to zero.
    db->Execute(QStringLiteral("DELETE FROM [Flag Names] WHERE [Flag ID] = 11"));
    ASSERT_TRUE(doc->ReloadLookupTables());
    tree.RebuildLookupItems(kCodeIndividualFlags);
    EXPECT_EQ(item(EncodeRefTypeCode(11, kSubtypeIndividualFlag)), nullptr) << "a flag without a name goes";
    EXPECT_NE(item(emigrant), nullptr);

    // The list view reports a changed category: its item follows.
    db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = ? AND [Ref] = 3"), {kCousins});
    // The count is passed in by the caller. The row deleted above brings the table in step with
    // it: two members less one is 1.
    tree.SetItemCount(EncodeRefTypeCode(kCousins, kSubtypeUserList), 1);
    EXPECT_EQ(label(EncodeRefTypeCode(kCousins, kSubtypeUserList)), QStringLiteral("Cousins (1)"));
}

TEST_F(DataTreeViewTest, SelectionIsRememberedAndFoundByText)
{
    CDataTreeView& tree = open();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    // The search ignores case and a trailing count, even an outdated one: "cousins (7)" still
    // finds the item labelled "Cousins (2)".
    ASSERT_TRUE(tree.SelectItemByText(QStringLiteral("cousins (7)")));
    EXPECT_EQ(tree.GetSelectedData(), cousins);
    // The selection is written to the profile as soon as it is made, not when the window closes.
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), 0), cousins);
    EXPECT_EQ(browser->list()->listModel()->GetRowCount(), 2);
    // "Individuals" is both a folder under Lists and a category: the Lists
    // item is searched first.
    ASSERT_TRUE(tree.SelectItemByText(QStringLiteral("Individuals")));
    EXPECT_EQ(tree.GetSelectedData(), FolderCode(kKindIndividual));
    ASSERT_TRUE(tree.SelectItemByText(QStringLiteral("Families")));
    EXPECT_EQ(tree.GetSelectedData(), kKindFamily);
    // A search that finds nothing leaves the previous selection in place, as the next line
    // confirms.
    EXPECT_FALSE(tree.SelectItemByText(QStringLiteral("Nothing like it")));
    EXPECT_EQ(tree.GetSelectedData(), kKindFamily);

    // A name that ends in a number in brackets is found by its name and by
    // its label with the count.
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (40, 'Cousins (1)', 'I', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (40, 'I', 1, 0)"));
    // The rows were added by SQL, so the tree has to make its list items again before the new one
    // can be found.
    tree.RebuildLists();
    const int copy = EncodeRefTypeCode(40, kSubtypeUserList);
    // List 40 is named "Cousins (1)" and has one member, so its label is "Cousins (1) (1)".
    // Stripping the count from the first text would leave "Cousins" and select list 5, so the full
    // name has to win over that reading.
    for (const char* text : {"Cousins (1)", "Cousins (1) (1)"}) {
        // Moves the selection away first; otherwise the second search could pass without selecting
        // anything.
        tree.SelectCode(kKindFamily);
        ASSERT_TRUE(tree.SelectItemByText(QString::fromLatin1(text))) << text;
        EXPECT_EQ(tree.GetSelectedData(), copy) << text;
    }
    // The plain name must still lead to list 5 although another name begins with it.
    ASSERT_TRUE(tree.SelectItemByText(QStringLiteral("Cousins")));
    EXPECT_EQ(tree.GetSelectedData(), cousins);
    ASSERT_TRUE(tree.SelectItemByText(QStringLiteral("Families")));

    // The next window opens on the category shown last.
    browser.reset();
    // Selecting Families above wrote its code to the profile, and the new tree reads it back.
    CDataTreeView& again = open();
    EXPECT_EQ(again.GetSelectedData(), kKindFamily);
}

TEST_F(DataTreeViewTest, CommandTextsNameTheSelection)
{
    CDataTreeView& tree = open();
    // The text follows the type a new list would get. Items with no single record type of their
    // own, such as the Lists root, fall back to individuals.
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {kKindPlace, "New list of Places"},
        {kKindSource, "New list of Sources"},
        {FolderCode(kKindIndividual), "New list of Individuals"},
        {kCodeLists, "New list of Individuals"},      // "L" counts as individuals
        {kCodeSpecialLists, "New list of Individuals"}, // no type: individuals
        {EncodeRefTypeCode(kCousins, kSubtypeUserList), "New list of Individuals"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(tree.SelectCode(c.code));
        // The text is made from the current selection, so each code has to be selected before
        // asking.
        EXPECT_EQ(tree.GetCommandText(kCmdNewRecord), QString::fromLatin1(c.text)) << c.code;
    }
    EXPECT_EQ(tree.GetCommandText(kCmdDeleteRecord), QStringLiteral("Deletes the marked records of the list"));
    // A command the tree has no text for gives an empty string.
    EXPECT_EQ(tree.GetCommandText(57634), QString());
}

// Deletion has two stages: the first sets Flags to 1 and takes the item away while the rows stay,
// the second removes the rows. The test walks through refusal, deletion, undo and final commit in
// that order.
TEST_F(DataTreeViewTest, DeletedListIsHiddenUntilCommittedAndUndoBringsItBack)
{
    CDataTreeView& tree = open();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    ASSERT_TRUE(tree.SelectCode(cousins));
    confirm = false;
    EXPECT_FALSE(tree.DeleteSelected());
    ASSERT_EQ(asked.size(), 1);
    // The question is built from the list's ID, its name and its member count.
    EXPECT_EQ(asked.first(), QStringLiteral("Delete list 5, \"Cousins\", with its 2 records?"));
    EXPECT_EQ(listFlags(kCousins), 0);
    EXPECT_NE(item(cousins), nullptr);

    confirm = true;
    ASSERT_TRUE(tree.SelectCode(cousins));
    ASSERT_TRUE(tree.DeleteSelected());
    EXPECT_EQ(item(cousins), nullptr);
    // The row is still there with its links, which is what lets undo restore the list with its
    // members.
    EXPECT_EQ(listFlags(kCousins), 1);
    // The only list is hidden now, so the count disappears from the label: hidden lists are not
    // counted.
    EXPECT_EQ(label(kCodeLists), QStringLiteral("Lists"));
    EXPECT_EQ(label(FolderCode(kKindIndividual)), QStringLiteral("Individuals")) << "the folder stays";
    EXPECT_FALSE(tree.CanPaste()) << "a deleted list is no paste source";

    ASSERT_TRUE(tree.UndoLast());
    ASSERT_NE(item(cousins), nullptr);
    EXPECT_EQ(label(cousins), QStringLiteral("Cousins (2)"));
    // Undo selects the list again as well as bringing its item back.
    EXPECT_EQ(tree.GetSelectedData(), cousins);
    EXPECT_EQ(listRefs(kCousins), (QList<int>{2, 3}));

    // Deleted again and committed by the database closing: gone for good.
    ASSERT_TRUE(tree.SelectCode(cousins));
    ASSERT_TRUE(tree.DeleteSelected());
    // The closing hint makes the pending deletion final. Cousins was the only list, so both tables
    // must be empty afterwards, not merely free of list 5.
    tree.OnUpdate(doc.get(), CTamrixDoc::kHintDatabaseClosing, doc.get());
    EXPECT_EQ(count(QStringLiteral("Lists")), 0);
    EXPECT_EQ(count(QStringLiteral("List Links")), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
    // Once committed there are no rows left to bring back, so undo has to refuse.
    EXPECT_FALSE(tree.UndoLast());
}

TEST_F(DataTreeViewTest, ReadOnlyLeavesCopyPropertiesAndBrowsing)
{
    CDataTreeView& tree = open();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    ASSERT_TRUE(tree.SelectCode(cousins));
    // Copied while editing is still allowed. The clipboard is therefore filled, and CanPaste below
    // can be false only because of the read-only state.
    ASSERT_TRUE(tree.CopySelected());
    GetOptionsDoc().Editing = 1;
    EXPECT_TRUE(tree.CanCopy());
    EXPECT_FALSE(tree.CanCut());
    EXPECT_FALSE(tree.CanPaste());
    EXPECT_FALSE(tree.CanUndo());
    EXPECT_FALSE(tree.NewList());
    EXPECT_FALSE(tree.EditSelectedLabel());
    EXPECT_FALSE(tree.DeleteSelected());
    // Calls the paste directly, past CanPaste, to show that the operation itself refuses too.
    EXPECT_FALSE(tree.PasteOnItem(item(kCodeLists)));
    EXPECT_EQ(count(QStringLiteral("Lists")), 1);
    // Browsing goes on: the selection moves and the record list follows it to the new category.
    ASSERT_TRUE(tree.SelectCode(kKindFamily));
    EXPECT_EQ(browser->list()->listModel()->Code(), kKindFamily);
}

// Target {1, 2} with the source {2, 3}.
struct OperationCase
{
    // One of the kPaste values of CBrowserClipboard.
    int operation;
    // The target's members after the paste, sorted as the reading helpers return them.
    QList<int> result;
};
// Person 2 is in both sets, 1 only in the target and 3 only in the source, so the five results all
// differ. Toggling, for instance, drops 2 and brings in 3, which leaves {1, 3}.
const OperationCase kOperations[] = {
    {CBrowserClipboard::kPasteReplace, {2, 3}},
    {CBrowserClipboard::kPasteAdd, {1, 2, 3}},
    {CBrowserClipboard::kPasteKeepCommon, {2}},
    {CBrowserClipboard::kPasteToggle, {1, 3}},
    {CBrowserClipboard::kPasteRemove, {1}},
};

// Runs the five operations against four kinds of target that are stored in different places: list
// links, flag rows, the document's marks and its browse list. The same results are expected from
// each, followed by an undo.
TEST_F(DataTreeViewTest, EachOperationPastesOntoAListAFlagTheMarksAndABrowseList)
{
    const int target = EncodeRefTypeCode(6, kSubtypeUserList);
    const int source = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    const int flag = EncodeRefTypeCode(9, kSubtypeIndividualFlag);
    addList(6, QStringLiteral("Target"), {1, 2});
    // The kind is streamed as a number in failure messages: 0 for List up to 3 for Browse.
    enum Kind { List, Flag, Marks, Browse };
    for (Kind kind : {List, Flag, Marks, Browse}) {
        for (const OperationCase& c : kOperations) {
            // The target holds {1, 2} again.
            db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = 6"));
            db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (6, 'I', 1, 0), (6, 'I', 2, 0)"));
            db->Execute(QStringLiteral("DELETE FROM [Individual Flags]"));
            db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 9), (2, 9)"));
            // An ID of -1 stands for the whole type here, so old marks are gone before 1 and 2 are
            // added.
            doc->SetRecordMark(-1, kTypeIndividual, CRecordsetOwner::kMarkClear);
            doc->SetRecordMark(1, kTypeIndividual, CRecordsetOwner::kMarkAdd);
            doc->SetRecordMark(2, kTypeIndividual, CRecordsetOwner::kMarkAdd);
            // All four targets are refilled in each round, though only one is pasted onto, and
            // while no browser is open, so the new tree counts the fresh state.
            doc->Marks().SetBrowseListSet(kTypeIndividual, {1, 2});
            CDataTreeView& tree = open();
            // The callback belongs to the tree just opened, so it has to be installed again in
            // each round.
            answer(c.operation);
            ASSERT_TRUE(tree.SelectCode(source));
            ASSERT_TRUE(tree.CopySelected());
            // Marks and browse lists are pasted onto their group item, not onto the item for
            // individuals. The tree has to find the right one from the type of the source.
            const int onto = kind == List ? target
                : kind == Flag           ? flag
                : kind == Marks          ? kCodeMarkedGroup
                                         : kCodeBrowseLists;
            ASSERT_TRUE(tree.SelectCode(onto));
            ASSERT_TRUE(tree.CanPaste()) << kind << " " << c.operation;
            ASSERT_TRUE(tree.PasteOnSelected()) << kind << " " << c.operation;
            // Reads the target's members afresh at each call, once after the paste and once after
            // the undo.
            const auto now = [&] {
                switch (kind) {
                case List: return listRefs(6);
                case Flag: return flagged(9);
                case Marks: return marked();
                case Browse: return browsed();
                }
                // Not reached for the four kinds; it gives the lambda a result after the switch.
                return QList<int>();
            };
            EXPECT_EQ(now(), c.result) << kind << " " << c.operation;
            EXPECT_EQ(listRefs(kCousins), (QList<int>{2, 3})) << "the source stays";
            // The target is selected, shown and counted.
            const int shown = kind == Marks ? MarkedListCode(kKindIndividual)
                : kind == Browse            ? BrowseListCode(kKindIndividual)
                                            : onto;
            // For the two groups the selection must have moved from the group to its item for
            // individuals; lists and flags stay selected themselves.
            EXPECT_EQ(tree.GetSelectedData(), shown) << kind << " " << c.operation;
            EXPECT_EQ(browser->list()->listModel()->GetRowCount(), c.result.size()) << kind << " " << c.operation;
            // Takes the count off the label and puts the expected one on, so the number is checked
            // without spelling out each item's name. "Target (2)" becomes "Target" and must equal
            // "Target (2)" again for a result of two.
            EXPECT_EQ(label(shown), LabelWithCount(LabelWithoutCount(label(shown)), int(c.result.size())));
            // Undo puts the target's members back.
            ASSERT_TRUE(tree.UndoLast()) << kind << " " << c.operation;
            EXPECT_EQ(now(), (QList<int>{1, 2})) << kind << " " << c.operation;
            // The tree goes before the next round rewrites the tables, so no open browser sees
            // that happen.
            browser.reset();
        }
    }
}

// A cut followed by a paste onto Lists is a move: the same row and ID come back with Flags 0 and
// whatever name the dialog returned, and no second list is made.
TEST_F(DataTreeViewTest, CutListPastedOntoListsMovesItUnderTheDialogsName)
{
    CDataTreeView& tree = open();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    ASSERT_TRUE(tree.SelectCode(cousins));
    ASSERT_TRUE(tree.CutSelected());
    EXPECT_EQ(item(cousins), nullptr);
    // The cut works like a deletion not yet committed: the item is hidden and the row kept for the
    // paste.
    EXPECT_EQ(listFlags(kCousins), 1);
    ASSERT_TRUE(tree.SelectCode(kCodeLists));
    QString proposed;
    // Written out here and not taken from answer(), because the name proposed by the plan has to
    // be caught. The captured local is still alive when the question comes during
    // PasteOnSelected().
    tree.SetPasteAsker([&](const CBrowserClipboard::PastePlan& plan, int* op, QString* name) {
        proposed = plan.name;
        *op = CBrowserClipboard::kPasteReplace;
        *name = QStringLiteral("Second cousins");
        return true;
    });
    ASSERT_TRUE(tree.PasteOnSelected());
    EXPECT_EQ(proposed, QStringLiteral("Cousins")) << "a cut list keeps its name";
    EXPECT_EQ(tree.GetSelectedData(), cousins) << "the moved item carries the list's own code";
    EXPECT_EQ(label(cousins), QStringLiteral("Second cousins (2)"));
    EXPECT_EQ(listFlags(kCousins), 0);
    // Still one row, so the list was moved and not copied.
    EXPECT_EQ(count(QStringLiteral("Lists")), 1);
    EXPECT_EQ(listRefs(kCousins), (QList<int>{2, 3}));
}

// Without an installed asker the tree asks in the list drop dialog: a cut
// list pasted onto the lists shows its name to type, with only "fill" to
// choose; the name typed there is the list's.
TEST_F(DataTreeViewTest, ThePasteAsksInTheListDropDialog)
{
    // answer() is deliberately not called in this test; it would take the place of the dialog.
    CDataTreeView& tree = open();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    ASSERT_TRUE(tree.SelectCode(cousins));
    ASSERT_TRUE(tree.CutSelected());
    ASSERT_TRUE(tree.SelectCode(kCodeLists));
    QString shownName;
    QList<bool> enabled;
    // Has to be set before the paste, which blocks in the modal dialog. The timer fires inside the
    // dialog's own event loop and plays the user there. If no such dialog is active it records
    // nothing, and the expectations below fail.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CListDropDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownName = dialog->nameEdit()->text();
        for (QAbstractButton* button : dialog->choices()->buttons())
            enabled << button->isEnabled();
        dialog->nameEdit()->setText(QStringLiteral("Distant cousins"));
        // Closes the dialog, which lets the waiting PasteOnSelected() go on with the typed name.
        dialog->okButton()->click();
    });
    ASSERT_TRUE(tree.PasteOnSelected());
    EXPECT_EQ(shownName, QStringLiteral("Cousins"));
    // One entry for each choice, in the order of the button group.
    EXPECT_EQ(enabled, (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(label(cousins), QStringLiteral("Distant cousins (2)"));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Name] FROM [Lists] WHERE [ID] = ?"), {kCousins}).toString(),
        QStringLiteral("Distant cousins"));
}

TEST_F(DataTreeViewTest, DropRulesFollowTheSourceType)
{
    // The list is empty, so its type can come only from its own row and not from its members.
    addList(7, QStringLiteral("Towns"), {}, QStringLiteral("P"));
    db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID]) VALUES (4, 'Find the ship', 0)"));
    CDataTreeView& tree = open();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    const int towns = EncodeRefTypeCode(7, kSubtypeUserList);
    const int objective = EncodeRefTypeCode(4, kSubtypeObjective);
    const struct
    {
        int source; // copied, and dragged
        int target;
        bool allowed;
    } cases[] = {
        {cousins, kCodeRoot, true},
        {cousins, kCodeLists, true},
        {cousins, FolderCode(kKindIndividual), true},
        {cousins, FolderCode(kKindPlace), false},
        {cousins, towns, false},                       // a list of another type
        {towns, FolderCode(kKindPlace), true},
        {cousins, kKindIndividual, false},             // record categories never
        {cousins, kCodeRecords, false},
        {cousins, kCodeSpecialLists, false},
        {cousins, kCodeHistory, false},
        {cousins, kCodeFlagsGroup, false},
        {cousins, EncodeRefTypeCode(9, kSubtypeIndividualFlag), true},
        {towns, EncodeRefTypeCode(9, kSubtypeIndividualFlag), false},
        {cousins, kCodeMarkedGroup, true},
        {cousins, MarkedListCode(kKindIndividual), true},
        {cousins, MarkedListCode(kKindPlace), false},
        {cousins, kCodeBrowseLists, true},
        {kKindFamily, kCodeBrowseLists, false},        // families have no browse list
        {kKindEventTag, kCodeMarkedGroup, false},
        {kKindEventTag, EncodeRefTypeCode(3, kSubtypeRoleKind), true},
        {kKindEventTag, EncodeRefTypeCode(1, kSubtypeRoleKind), false},
        {kKindObjective, objective, true},
        {cousins, objective, false},
        {kKindIndividual, kCodeQueryResults, true},
    };
    // Each pair is tried in two ways that must agree: CanDropOn takes the source from the
    // clipboard, hence the selecting and copying, while CanDropCode is given the source directly
    // as for a drag.
    for (const auto& c : cases) {
        ASSERT_TRUE(tree.SelectCode(c.source)) << c.source;
        ASSERT_TRUE(tree.CopySelected()) << c.source;
        EXPECT_EQ(tree.CanDropOn(c.target), c.allowed) << c.source << " onto " << c.target;
        EXPECT_EQ(tree.CanDropCode(c.source, c.target), c.allowed) << c.source << " dragged onto " << c.target;
    }
    EXPECT_FALSE(tree.CanDropCode(cousins, cousins)) << "not onto itself";
    EXPECT_TRUE(tree.SelectCode(cousins) && tree.CopySelected() && tree.CanPaste()) << "but pasted onto itself: a copy";
    // Counted before the refused drop, so the comparison holds however many lists the test set up.
    const int lists = int(count(QStringLiteral("Lists")));
    EXPECT_FALSE(tree.DropCode(cousins, kKindIndividual));
    EXPECT_EQ(count(QStringLiteral("Lists")), lists) << "refused drops change nothing";
}

// Runs each paste under the write-fault helper and checks that a write failing halfway leaves
// nothing half done, then does the same for undo and for the commit of a deletion.
TEST_F(DataTreeViewTest, PastesThroughTheTreeAreAllOrNothing)
{
    // Target contains both members of Cousins and two others, so each operation has real work.
    // Keeping the common ones must remove 1 and 4, while toggling or removing must take out 2 and
    // 3.
    addList(6, QStringLiteral("Target"), {1, 2, 3, 4});
    const int target = EncodeRefTypeCode(6, kSubtypeUserList);
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    const struct
    {
        const char* what;
        int onto;
        int operation;
    } cases[] = {
        {"replace a list", target, CBrowserClipboard::kPasteReplace},
        {"keep common in a list", target, CBrowserClipboard::kPasteKeepCommon},
        {"toggle a list", target, CBrowserClipboard::kPasteToggle},
        {"remove from a list", target, CBrowserClipboard::kPasteRemove},
        {"a new list", kCodeLists, CBrowserClipboard::kPasteReplace},
        {"replace a flag", EncodeRefTypeCode(9, kSubtypeIndividualFlag), CBrowserClipboard::kPasteReplace},
        {"toggle a flag", EncodeRefTypeCode(9, kSubtypeIndividualFlag), CBrowserClipboard::kPasteToggle},
    };
    for (const auto& c : cases) {
        CDataTreeView& tree = open();
        // The name matters only to the case that makes a new list; the cleanup at the end of the
        // round finds that list by it.
        answer(c.operation, QStringLiteral("Fresh list"));
        ASSERT_TRUE(tree.SelectCode(cousins));
        ASSERT_TRUE(tree.CopySelected());
        // The item is looked up by its code inside the lambda, so each attempt gets a current
        // pointer even if the tree has made its items again.
        const int writes = ExpectAllOrNothingAtEveryWrite(
            *db, [&] { return tree.PasteOnItem(item(c.onto)); }, QString::fromLatin1(c.what));
        // With a single write there would be no halfway state to test, so a paste that wrote only
        // once would make the check above worthless.
        EXPECT_GT(writes, 1) << c.what;
        // Undo of the paste is all or nothing too (a new list is only
        // hidden: one write).
        if (c.onto != kCodeLists)
            ExpectAllOrNothingAtEveryWrite(*db, [&] { return tree.UndoLast(); }, QStringLiteral("undo ") + QString::fromLatin1(c.what));
        browser.reset();
        // Undo has already restored Target and the flag, but the new list was left in place. Its
        // row goes first, because the next statement finds the leftover links by their missing
        // list.
        db->Execute(QStringLiteral("DELETE FROM [Lists] WHERE [Name] = 'Fresh list'"));
        db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] NOT IN (SELECT [ID] FROM [Lists])"));
    }
    // Committing a delete removes the list and all its links, or nothing.
    CDataTreeView& tree = open();
    ASSERT_TRUE(tree.SelectCode(target));
    ASSERT_TRUE(tree.DeleteSelected());
    // Success is read from the pending code, which is 0 once no deletion is waiting.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        tree.CommitPendingDelete();
        return tree.clipboard().PendingCode() == 0;
    }, QStringLiteral("commit"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = 6")).toInt(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// The label editor the tree opened, when one is open.
QLineEdit* LabelEditor(CDataTreeView& tree)
{
    // Qt places item editors on the view's viewport. A closed editor can remain a child until its
    // deferred deletion runs, so only a visible one counts as open.
    for (QLineEdit* edit : tree.viewport()->findChildren<QLineEdit*>()) {
        if (edit->isVisible())
            return edit;
    }
    return nullptr;
}

// Reads the stored name, so a rename that changed only the label would be caught.
QString ListName(DbDatabase& db, int listId)
{
    return db.QueryValue(QStringLiteral("SELECT [Name] FROM [Lists] WHERE [ID] = ?"), {listId}).toString();
}

// Follows one list through renames ended by Return, by Escape and by loss of focus, with undo in
// between. After each, the stored name and the label are compared separately.
TEST_F(DataTreeViewTest, ALabelTypedInTheTreesEditorRenamesTheListAndEscapeLeavesIt)
{
    CDataTreeView& tree = open();
    ASSERT_TRUE(Input::qWaitForWindowExposed(browser.get()));
    // Keyboard focus needs an exposed and active window, and the last part of the test depends on
    // the editor losing focus.
    browser->activateWindow();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    // Only user lists are renamed.
    for (int other : {int(kKindIndividual), int(kCodeLists), FolderCode(kKindIndividual)}) {
        ASSERT_TRUE(tree.SelectCode(other));
        // The refusal is checked at each entry: the enabled state, the command and the direct
        // call.
        EXPECT_FALSE(tree.IsCommandEnabled(kCmdRename)) << other;
        EXPECT_FALSE(tree.OnCommand(kCmdRename)) << other;
        EXPECT_FALSE(tree.EditSelectedLabel()) << other;
        EXPECT_EQ(LabelEditor(tree), nullptr) << other;
    }

    // The command opens the editor on the name alone; Return commits it.
    ASSERT_TRUE(tree.SelectCode(cousins));
    ASSERT_TRUE(tree.OnCommand(kCmdRename));
    QLineEdit* editor = LabelEditor(tree);
    ASSERT_NE(editor, nullptr);
    // The label reads "Cousins (2)", but the count must not reach the editor, or it would be
    // stored as part of the name.
    EXPECT_EQ(editor->text(), QStringLiteral("Cousins"));
    editor->selectAll();
    Input::keyClicks(editor, QStringLiteral("Second cousins"));
    Input::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates commit on Return through a queued call, so events have to run before the
    // result is read.
    QApplication::processEvents();
    EXPECT_EQ(ListName(*db, kCousins), QStringLiteral("Second cousins"));
    EXPECT_EQ(label(cousins), QStringLiteral("Second cousins (2)"));
    EXPECT_EQ(LabelEditor(tree), nullptr) << "the editor is closed";
    EXPECT_EQ(tree.GetSelectedData(), cousins);
    EXPECT_EQ(tree.clipboard().LastOperation(), CBrowserClipboard::kOpRenamed);
    // The item must not keep the editable flag once the editor has closed.
    EXPECT_FALSE(item(cousins)->flags() & Qt::ItemIsEditable) << "a click never edits it";

    // Undo gives the list its name back; a second undo the newer one.
    ASSERT_TRUE(tree.OnCommand(kCmdUndo));
    EXPECT_EQ(ListName(*db, kCousins), QStringLiteral("Cousins"));
    EXPECT_EQ(label(cousins), QStringLiteral("Cousins (2)"));
    EXPECT_EQ(tree.GetSelectedData(), cousins);
    // Undoing a rename can itself be undone: the name goes from "Second cousins" to "Cousins" and
    // back again.
    ASSERT_TRUE(tree.OnCommand(kCmdUndo));
    EXPECT_EQ(ListName(*db, kCousins), QStringLiteral("Second cousins"));
    EXPECT_EQ(label(cousins), QStringLiteral("Second cousins (2)"));

    // F2 opens it too; Escape leaves the list and its label as they were.
    ASSERT_TRUE(tree.SelectCode(cousins));
    Input::keyClick(&tree, Qt::Key_F2);
    editor = LabelEditor(tree);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Second cousins"));
    editor->selectAll();
    Input::keyClicks(editor, QStringLiteral("Nobody"));
    Input::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(ListName(*db, kCousins), QStringLiteral("Second cousins"));
    EXPECT_EQ(label(cousins), QStringLiteral("Second cousins (2)")) << "the count comes back";
    EXPECT_EQ(LabelEditor(tree), nullptr);
    // Opening the editor already dropped the earlier undo step, so even a cancelled rename leaves
    // nothing to undo.
    EXPECT_FALSE(tree.CanUndo()) << "starting a rename began a new clipboard";

    // Leaving the editor for another widget commits it, as Return does.
    ASSERT_TRUE(tree.OnCommand(kCmdRename));
    editor = LabelEditor(tree);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Kin"));
    // Moving the focus to the record list is what ends the edit here; no key is pressed.
    browser->list()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ListName(*db, kCousins), QStringLiteral("Kin"));
    EXPECT_EQ(label(cousins), QStringLiteral("Kin (2)"));
    EXPECT_EQ(LabelEditor(tree), nullptr);
    // Covers the whole test: none of these renames, nor the cancelled one, may produce a message.
    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'|').toStdString();
}

// Separates two outcomes that both leave the name alone: a name held by another list is refused
// with a message, while an empty or unchanged one is dropped silently.
TEST_F(DataTreeViewTest, ARenameToATakenOrEmptyNameChangesNothing)
{
    addList(6, QStringLiteral("Target"), {1});
    CDataTreeView& tree = open();
    ASSERT_TRUE(Input::qWaitForWindowExposed(browser.get()));
    browser->activateWindow();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    const struct
    {
        const char* typed;
        bool refused; // message 41449
    } cases[] = {
        {"Target", true},
        {"tARGET", true},      // names compare without case
        {"  Target  ", true},  // nor the spaces around them
        {"", false},
        {"   ", false},
        {"Cousins", false},    // unchanged
    };
    for (const auto& c : cases) {
        // The texts pile up over the cases, so without this a message from one case would be
        // counted in the next.
        reported.clear();
        ASSERT_TRUE(tree.SelectCode(cousins));
        ASSERT_TRUE(tree.OnCommand(kCmdRename));
        QLineEdit* editor = LabelEditor(tree);
        ASSERT_NE(editor, nullptr) << c.typed;
        editor->setText(QString::fromLatin1(c.typed));
        Input::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(ListName(*db, kCousins), QStringLiteral("Cousins")) << c.typed;
        // The list that owns the name is checked too, so a rename that hit the wrong row would
        // show.
        EXPECT_EQ(ListName(*db, 6), QStringLiteral("Target")) << c.typed;
        EXPECT_EQ(label(cousins), QStringLiteral("Cousins (2)")) << c.typed;
        // A refusal reports exactly one message, and the silent cases none at all.
        EXPECT_EQ(reported, c.refused ? QStringList{ResString(41449)} : QStringList()) << c.typed;
        EXPECT_EQ(LabelEditor(tree), nullptr) << c.typed;
    }
    // An engine failure renames nothing and leaves the label.
    ASSERT_TRUE(tree.SelectCode(cousins));
    // The label is compared inside the lambda because it has to match after each attempt: "Cousins
    // (2)" when a write failed and "Kin (2)" when the rename went through.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        const bool renamed = tree.RenameSelected(QStringLiteral("Kin"));
        EXPECT_EQ(label(cousins), renamed ? QStringLiteral("Kin (2)") : QStringLiteral("Cousins (2)"));
        return renamed;
    }, QStringLiteral("rename"));
    EXPECT_EQ(ListName(*db, kCousins), QStringLiteral("Kin"));

    // Read-only: no editor opens.
    GetOptionsDoc().Editing = 1;
    EXPECT_FALSE(tree.OnCommand(kCmdRename));
    // The key reaches the tree without passing through OnCommand here, so the read-only rule is
    // checked for it separately.
    Input::keyClick(&tree, Qt::Key_F2);
    EXPECT_EQ(LabelEditor(tree), nullptr);
}

// Starting a rename ends a pending cut, which deletes rows and makes the list items again just as
// the editor is about to open on one of them.
TEST_F(DataTreeViewTest, RenamingWhileAListIsCutDeletesTheCutListFirst)
{
    addList(6, QStringLiteral("Target"), {1});
    CDataTreeView& tree = open();
    ASSERT_TRUE(Input::qWaitForWindowExposed(browser.get()));
    browser->activateWindow();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    ASSERT_TRUE(tree.SelectCode(EncodeRefTypeCode(6, kSubtypeUserList)));
    ASSERT_TRUE(tree.OnCommand(kCmdCut));
    ASSERT_TRUE(tree.SelectCode(cousins));
    // The cut list goes for good and the lists are made again under the
    // editor's feet: it still opens on the list chosen.
    ASSERT_TRUE(tree.OnCommand(kCmdRename));
    // Both the list row and its link are gone before anything has been typed: opening the editor
    // was enough to commit the cut.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Lists] WHERE [ID] = 6")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = 6")).toInt(), 0);
    QLineEdit* editor = LabelEditor(tree);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Cousins"));
    // The cut list's name is free now.
    editor->setText(QStringLiteral("Target"));
    Input::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The same name is refused while list 6 exists; here it is accepted because that row was
    // removed.
    EXPECT_EQ(ListName(*db, kCousins), QStringLiteral("Target"));
    EXPECT_EQ(label(cousins), QStringLiteral("Target (2)"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// The row of the record list whose record is the id.
int RowOfRecord(CDataListView& list, int id)
{
    // Searches row by row because a record's position in the view cannot be worked out from its
    // ID. Gives -1 when the record is not shown.
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        if (list.GetRecordIdOfRow(row) == id)
            return row;
    }
    return -1;
}

// Rows in the list of lists are lists, not records, so copying one there has to fill the tree's
// clipboard as a copy in the tree would.
TEST_F(DataTreeViewTest, CopyingInTheListOfListsCopiesTheListInTheTree)
{
    addList(6, QStringLiteral("Towns"), {}, QStringLiteral("P"));
    CDataTreeView& tree = open();
    answer(CBrowserClipboard::kPasteReplace);
    CDataListView& list = *browser->list();
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    // The same list is reached from two categories, the one with all lists and the folder for
    // lists of individuals.
    for (int shown : {int(kCodeLists), FolderCode(kKindIndividual)}) {
        ASSERT_TRUE(tree.SelectCode(shown));
        const int row = RowOfRecord(list, kCousins);
        ASSERT_GE(row, 0) << shown;
        // Whatever was selected before would be copied along, so the selection starts empty.
        list.clearSelection();
        list.selectionModel()->select(list.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(list.CopySelection()) << shown;
        EXPECT_EQ(tree.clipboard().ClipboardCode(), cousins) << shown;
        EXPECT_EQ(tree.clipboard().ClipboardLabel(), QStringLiteral("Cousins")) << shown;
    }
    // Pasted onto the Lists item: a copy of the list under a name of its
    // own, with the list's members, all or nothing.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return tree.PasteOnItem(item(kCodeLists)); },
        QStringLiteral("paste a copied list"));
    EXPECT_GT(writes, 1);
    // "Cousins" is taken by the source, so the copy is named "Cousins (1)". With its two members
    // the label then reads "Cousins (1) (2)".
    const int copy = value(QStringLiteral("SELECT [ID] FROM [Lists] WHERE [Name] = 'Cousins (1)'")).toInt();
    ASSERT_GT(copy, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref Type] FROM [Lists] WHERE [ID] = ?"), {copy}).toString(), QStringLiteral("I"));
    EXPECT_EQ(listRefs(copy), (QList<int>{2, 3}));
    EXPECT_EQ(listRefs(kCousins), (QList<int>{2, 3})) << "the source stays";
    EXPECT_EQ(tree.GetSelectedData(), EncodeRefTypeCode(copy, kSubtypeUserList));
    EXPECT_EQ(label(EncodeRefTypeCode(copy, kSubtypeUserList)), QStringLiteral("Cousins (1) (2)"));

    // Two lists copied: the first one chosen is the one copied.
    ASSERT_TRUE(tree.SelectCode(kCodeLists));
    list.clearSelection();
    for (int id : {6, kCousins})
        list.selectionModel()->select(list.model()->index(RowOfRecord(list, id), 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list.CopySelection());
    // Starts one past the last row and takes the smallest selected one, since selectedRows()
    // promises no order. First therefore means topmost in the view, not the one selected first.
    int firstRow = list.model()->rowCount();
    for (const QModelIndex& index : list.selectionModel()->selectedRows())
        firstRow = qMin(firstRow, index.row());
    EXPECT_EQ(tree.clipboard().ClipboardCode(), EncodeRefTypeCode(list.GetRecordIdOfRow(firstRow), kSubtypeUserList));

    // With the tree's clipboard emptied, rows of the list of lists are no
    // paste source: they are lists, not records.
    tree.CommitPendingDelete();
    // Nothing was cut, yet committing also empties a clipboard that held only a copy. The targets
    // below are therefore refused for lack of a source.
    EXPECT_EQ(tree.clipboard().ClipboardCode(), 0);
    for (int target : {int(kCodeLists), int(kCodeRoot), cousins, FolderCode(kKindIndividual)}) {
        ASSERT_TRUE(tree.SelectCode(target));
        EXPECT_FALSE(tree.CanPaste()) << target;
        EXPECT_FALSE(tree.PasteOnSelected()) << target;
    }
    // Cousins, Towns and the one copy; the refused pastes added nothing.
    EXPECT_EQ(count(QStringLiteral("Lists")), 3);
}

// The tree and the record list share the role of paste source, and the later copy wins. A list
// still waiting from a cut is then deleted for good.
TEST_F(DataTreeViewTest, ACopyInTheRecordListEndsTheTreesClipboard)
{
    addList(6, QStringLiteral("Target"), {1});
    CDataTreeView& tree = open();
    CDataListView& list = *browser->list();
    const int target = EncodeRefTypeCode(6, kSubtypeUserList);
    const int cousins = EncodeRefTypeCode(kCousins, kSubtypeUserList);
    // A list cut in the tree, then records copied in the list: the cut list
    // goes for good, and a paste takes the records.
    ASSERT_TRUE(tree.SelectCode(target));
    ASSERT_TRUE(tree.CutSelected());
    ASSERT_TRUE(tree.SelectCode(kKindIndividual));
    list.clearSelection();
    list.selectionModel()->select(list.model()->index(RowOfRecord(list, 4), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list.CopySelection());
    // Committed by the copy in the record list, with no paste and no further question.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Lists] WHERE [ID] = 6")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = 6")).toInt(), 0);
    EXPECT_EQ(tree.clipboard().ClipboardCode(), 0);
    EXPECT_FALSE(tree.UndoLast()) << "the cut is over";
    EXPECT_TRUE(NoDanglingReferences(*db));

    // A list copied in the tree, then records copied in the list: the paste
    // takes the records.
    ASSERT_TRUE(tree.SelectCode(cousins));
    ASSERT_TRUE(tree.CopySelected());
    ASSERT_TRUE(tree.SelectCode(kKindIndividual));
    list.clearSelection();
    list.selectionModel()->select(list.model()->index(RowOfRecord(list, 1), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list.CopySelection());
    // Adding person 1 to {2, 3} gives {1, 2, 3}. If the copied list were still the source, person
    // 1 could not turn up among the members.
    answer(CBrowserClipboard::kPasteAdd);
    ASSERT_TRUE(tree.SelectCode(cousins));
    ASSERT_TRUE(tree.PasteOnSelected());
    EXPECT_EQ(listRefs(kCousins), (QList<int>{1, 2, 3}));
}

TEST_F(DataTreeViewTest, MarkedItemsCountTheDocumentsMarkedLists)
{
    // Marked before the browser opens, so the count comes from building the tree and not from a
    // hint.
    doc->SetRecordMark(2, kTypeIndividual, CRecordsetOwner::kMarkAdd);
    CDataTreeView& tree = open();
    EXPECT_EQ(label(MarkedListCode(kKindIndividual)), QStringLiteral("Individuals (1)"));
    // Pasting onto the marked records works on the document's marked list.
    answer(CBrowserClipboard::kPasteToggle);
    ASSERT_TRUE(tree.SelectCode(EncodeRefTypeCode(kCousins, kSubtypeUserList)));
    ASSERT_TRUE(tree.CopySelected());
    ASSERT_TRUE(tree.PasteOnItem(item(MarkedListCode(kKindIndividual))));
    // Person 2 was marked and the source is {2, 3}: toggling drops 2 and adds 3. The count is 1
    // before and after, so the label alone would not reveal a paste that did nothing.
    EXPECT_EQ(marked(), (QList<int>{3}));
    EXPECT_EQ(label(MarkedListCode(kKindIndividual)), QStringLiteral("Individuals (1)"));
    // Looks at the document's own set, to show that the tree changed that one and not a copy.
    const CMemorySet* list = doc->Marks().GetMarkedListSet(MarkedListCode(kKindIndividual));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetIDs(), (QList<qint32>{3}));
}

TEST_F(DataTreeViewTest, DisplayAndLanguageHintsMakeTheBrowserAgainInItsPlace)
{
    CMainFrame frame;
    // The frame can create the browser only after the view's factory is registered, so this comes
    // before OpenView.
    CDatabaseBrowser::RegisterView();
    // A QPointer turns null when its widget is deleted, which is how the test tells a replaced
    // window from a surviving one.
    QPointer<QWidget> first = frame.OpenView(kViewDatabaseBrowser, doc.get(), CMainFrame::kViewCreate);
    ASSERT_FALSE(first.isNull());
    auto* browserWindow = qobject_cast<CDatabaseBrowser*>(first.data());
    ASSERT_NE(browserWindow, nullptr);
    QObject other;
    // The hint carries an unrelated object, so the browser has to leave it alone and stay open.
    browserWindow->OnUpdate(nullptr, 0x8000, &other);
    QApplication::processEvents();
    EXPECT_FALSE(first.isNull()) << "a hint meant for another kind of window";
    browserWindow->OnUpdate(nullptr, CTamrixDoc::kHintRecordCounts, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(first.isNull());
    // The one hint in this test that must replace the window.
    browserWindow->OnUpdate(nullptr, 0x10, nullptr);
    QApplication::processEvents();
    // processEvents() alone need not carry out a deleteLater(), so the deferred deletions are sent
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Asked for without kViewCreate this time, so the frame has to answer with the browser made in
    // place of the first.
    QWidget* second = frame.OpenView(kViewDatabaseBrowser, doc.get(), 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(qobject_cast<CDatabaseBrowser*>(second), nullptr);
    // The factory is registered through static functions and would outlive this frame, so it is
    // taken out again for the tests that follow.
    CMainFrame::RegisterViewFactory(kViewDatabaseBrowser, nullptr);
}

} // namespace
