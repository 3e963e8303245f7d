/*
 * Builds a small genealogy database of four people, one family and one list, then drives a
 * database browser window over it and checks the tree, the list, the caption and the stored rows.
 * A test first adds any extra rows and preferences, then opens the browser, because the starting
 * selection and sort order are taken from them at that point. Selecting a code in the tree decides
 * what the list model shows, and edits made through either view are checked in the widgets and by
 * SQL. Preferences, column widths and view factories live outside the browser, so they are set
 * again or cleared between tests.
 */
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/MarkedRecords.h"
#include "database/PendingChanges.h"
#include "model/RecordKinds.h"
#include "model/RecordTypes.h"
#include "platform/Profile.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "shell/MainFrame.h"
#include "foundation/StringLoader.h"
#include "model/MemorySet.h"
#include "shell/MainFrameCommands.h"
#include "shell/NavigationHistory.h"
#include "ui/Commands.h"
#include "ui/ViewKinds.h"
#include "ui/list/MyListCtrl.h"
#include "views/database/ListPropertiesDialog.h"
#include "views/database/NoteCellDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

// A record window stand-in: remembers the record it was sent to.
class RecordViewDouble : public QWidget
{
    Q_OBJECT
public:
    // QWidget has no such methods and no shared interface is declared here, so the calls can only
    // arrive by name through Qt's meta-object system. Name and parameter types must therefore
    // match what the caller invokes. The second argument is ignored.
    Q_INVOKABLE void GoToRecord(int id, int) { shown = id; }
    Q_INVOKABLE void SetActivePage(int index) { page = index; }
    Q_INVOKABLE void SelectSubItem(int id) { subItem = id; }
    int shown = 0;
    // Starts at -1 because 0 is a valid index: a page that was never set can then be told from the
    // first page.
    int page = -1;
    int subItem = 0;
};

namespace {

// The four people are chosen so that their orders differ: by ID they run Walter, Ada, Zoe, Ben, by
// surname Ben, Zoe, Walter, Ada, and by given name Ada, Ben, Walter, Zoe. A wrong sort therefore
// shows up in row 0 or in the IDs. Changing a name or adding a person shifts row numbers and
// counts in many tests.
class DatabaseBrowserTest : public OpenDocumentTest
{
protected:
    // The base class goes first because the inserts below use the db it provides.
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // Preferences outlive a single browser, so both values are written again for every test.
        // Otherwise a sort order or last list left by an earlier test would decide the first row
        // here.
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), 6);
        // Column 1 ascending. A descending column is stored as its bitwise complement, so ~1 would
        // be the same column reversed.
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Page50LastSortCol0"), 1);
        const struct
        {
            int id;
            const char* name;
            // Walter's name carries the surname between slashes while the others have it only in
            // the surname field; both forms must be listed alike, as "Brook, Walter" and "Cole,
            // Ada". The two Abbots share a surname, so their order depends on the given name.
            const char* surname;
        } people[] = {{1, "Walter /Brook/", "Brook"}, {2, "Ada", "Cole"}, {3, "Zoe", "Abbot"}, {4, "Ben", "Abbot"}};
        for (const auto& p : people)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (?, ?, ?)"),
                {p.id, QString::fromLatin1(p.name), QString::fromLatin1(p.surname)});
        // Walter (1) is the father and Ada (2) the mother, so opening this family is expected to
        // lead to record 1.
        db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2)"));
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (5, 'Cousins', 'I', 0)"));
        // Person 3 is linked twice, differing only in Ref2. The list thus has three entries but
        // two people, which shows whether code counts and deletes links by their whole key or just
        // by record.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES"
                                   " (5, 'I', 2, 0), (5, 'I', 3, 0), (5, 'I', 3, 7)"));
    }
    // The factories go first: the one set by catchIndividualsView refers to a local variable of
    // the test body, which no longer exists here. The browser was built on *doc, so it is
    // destroyed before the base class takes the document down.
    void TearDown() override
    {
        CMainFrame::RegisterViewFactory(kViewIndividuals, nullptr);
        CMainFrame::RegisterViewFactory(kViewDatabaseBrowser, nullptr);
        browser.reset();
        OpenDocumentTest::TearDown();
    }
    // Call it after all rows and preferences the test needs at startup are written; later inserts
    // need an explicit rebuild of the tree. The reference stays valid until the next call or
    // TearDown.
    CDatabaseBrowser& open()
    {
        browser = std::make_unique<CDatabaseBrowser>(*doc);
        return *browser;
    }
    // The code must be present in the tree, since the found item is dereferenced directly. Tests
    // for a missing item call FindItemByCode themselves and compare with nullptr.
    QString label(int code) { return browser->tree()->FindItemByCode(code)->text(0); }
    // The individuals window the frame creates from here on (undone at the
    // end of the test).
    void catchIndividualsView(QPointer<RecordViewDouble>& view)
    {
        // The variable is captured by reference and must outlive every window creation in the
        // test. As a QPointer it turns null again if the window is deleted, so isNull() means that
        // no window exists at that moment.
        CMainFrame::RegisterViewFactory(kViewIndividuals, [&view](QObject*, int) {
            view = new RecordViewDouble;
            return view.data();
        });
    }
    // Column 0 holds the ID and column 1 the name, so this is the name that comes first in the
    // current sort order.
    QString firstName() { return browser->list()->listModel()->TextOfRow(0, 1); }

    std::unique_ptr<CDatabaseBrowser> browser;
};

TEST_F(DatabaseBrowserTest, TreeShowsCategoriesListsAndCounts)
{
    CDatabaseBrowser& b = open();
    EXPECT_EQ(label(kKindIndividual), QStringLiteral("Individuals (4)"));
    EXPECT_EQ(label(kKindFamily), QStringLiteral("Families (1)"));
    EXPECT_EQ(label(kKindPlace), QStringLiteral("Places")) << "no count when there are none";
    EXPECT_EQ(label(kCodeLists), QStringLiteral("Lists (1)"));
    // A folder counts the lists in it, not their members: one list of individuals gives 1,
    // although that list has three entries.
    EXPECT_EQ(label(FolderCode(kKindIndividual)), QStringLiteral("Individuals (1)"));
    // Links are counted, not people: record 2 once and record 3 twice make 3.
    EXPECT_EQ(label(EncodeRefTypeCode(5, kSubtypeUserList)), QStringLiteral("Cousins (3)"));
    EXPECT_EQ(b.tree()->FindItemByCode(kCodeDuplicates), nullptr) << "shown only when the tool found some";
    EXPECT_NE(b.tree()->FindItemByCode(MarkedListCode(kKindIndividual)), nullptr);
    EXPECT_EQ(b.tree()->GetSelectedData(), kKindIndividual);
    EXPECT_EQ(b.list()->listModel()->GetRowCount(), 4);
    EXPECT_TRUE(b.Caption().contains(QStringLiteral(" Individuals:  4 entries"))) << b.Caption().toStdString();
}

TEST_F(DatabaseBrowserTest, UnknownLastListSelectsTheIndividuals)
{
    // No list with ID 99 exists, so the remembered code matches no tree item and the selection has
    // to fall back. It is written before open() because the browser reads it while starting.
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), EncodeRefTypeCode(99, 0));
    EXPECT_EQ(open().tree()->GetSelectedData(), kKindIndividual);
}

TEST_F(DatabaseBrowserTest, ListShowsEachCategoryWithItsColumns)
{
    CDatabaseBrowser& b = open();
    CDataListModel* model = b.list()->listModel();
    // Each case gives the real number of rows, the column count and the name in row 0. The
    // family's name column holds the father, hence Walter.
    struct Case
    {
        int code;
        int rows;
        int columns;
        QString firstName;
    } cases[] = {
        {kKindIndividual, 4, 2, QStringLiteral("Abbot, Ben")},
        {kKindFamily, 1, 3, QStringLiteral("Brook, Walter")},
        {EncodeRefTypeCode(5, kSubtypeUserList), 3, 2, QStringLiteral("Abbot, Zoe")},
        {kKindPlace, 0, 2, QString()},
        {kKindEvent, 0, 5, QString()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(b.tree()->SelectCode(c.code)) << c.code;
        EXPECT_EQ(model->GetRowCount(), c.rows) << c.code;
        // The two counts differ on purpose. GetRowCount() is the number of entries, while
        // rowCount() is what Qt views see and is at least 1: for places the values are 0 and 1.
        // Loops over records must use GetRowCount() or they would visit the blank row.
        EXPECT_EQ(model->rowCount(), qMax(c.rows, 1)) << "an empty category shows one blank row";
        EXPECT_EQ(model->columnCount(), c.columns) << c.code;
        EXPECT_EQ(model->TextOfRow(0, 1), c.firstName) << c.code;
    }
    // Family rows put the father in column 1 and the mother in column 2, so the same row that
    // began with Walter must show Ada here.
    b.tree()->SelectCode(kKindFamily);
    EXPECT_EQ(model->TextOfRow(0, 2), QStringLiteral("Cole, Ada"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name 1"));
}

TEST_F(DatabaseBrowserTest, NameColumnCyclesThroughOrdersAndDescendingMirrorsRows)
{
    CDatabaseBrowser& b = open();
    CDataListModel* model = b.list()->listModel();
    ASSERT_EQ(model->SortColumn(), 1);
    // Surname first: Abbot Ben, Abbot Zoe, Brook Walter, Cole Ada.
    EXPECT_EQ(firstName(), QStringLiteral("Abbot, Ben"));
    // The list starts with surnames ascending, and each click moves one step on: surnames
    // descending, given names ascending, given names descending, then back to the start. By given
    // name the order is Ada, Ben, Walter, Zoe, so the third click puts Zoe (3) first. The steps
    // build on each other and cannot be reordered.
    const struct
    {
        bool descending;
        bool givenFirst;
        const char* first;
        int firstId;
    } clicks[] = {
        {true, false, "Cole, Ada", 2},
        {false, true, "Ada Cole", 2},
        {true, true, "Zoe Abbot", 3},
        {false, false, "Abbot, Ben", 4},
    };
    for (const auto& click : clicks) {
        ASSERT_TRUE(model->SortByColumn(1));
        EXPECT_EQ(model->IsDescending(), click.descending);
        EXPECT_EQ(model->IsGivenNamesFirst(), click.givenFirst);
        EXPECT_TRUE(model->headerData(1, Qt::Horizontal)
                        .toString()
                        .endsWith(click.givenFirst ? QStringLiteral("(given names first)") : QStringLiteral("(surname first)")));
        EXPECT_EQ(firstName(), QString::fromLatin1(click.first));
        // Text and ID are looked up separately for a row. Checking both catches a descending order
        // that mirrors one but not the other, which would open the wrong record.
        EXPECT_EQ(model->RecordIdOfRow(0), click.firstId) << "the id is the one shown in the row";
        EXPECT_EQ(model->TextOfRow(0, 0), QString::number(click.firstId));
    }
    // Changing to another column starts ascending again, whatever the name column was doing; the
    // second click then reverses IDs 1 to 4 into 4 to 1.
    ASSERT_TRUE(model->SortByColumn(0));
    EXPECT_EQ(model->RecordIdOfRow(0), 1);
    ASSERT_TRUE(model->SortByColumn(0));
    EXPECT_EQ(model->RecordIdOfRow(0), 4);
    EXPECT_EQ(model->RecordIdOfRow(3), 1);
    // Four rows are numbered 0 to 3, so row 4 is past the end and yields -1 rather than a
    // neighbour's ID.
    EXPECT_EQ(model->RecordIdOfRow(4), -1);
}

TEST_F(DatabaseBrowserTest, OpensTheListedRecordInItsWindow)
{
    CMainFrame frame;
    QPointer<RecordViewDouble> opened;
    catchIndividualsView(opened);
    CDatabaseBrowser& b = open();
    b.tree()->SelectCode(kKindFamily);
    // The second argument says whether a window may be created. With false and none open the call
    // returns nullptr, and the factory must not have run.
    EXPECT_EQ(b.list()->OpenRecordOfRow(0, false), nullptr) << "a click uses only an open window";
    EXPECT_TRUE(opened.isNull());
    ASSERT_NE(b.list()->OpenRecordOfRow(0, true), nullptr);
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(opened->shown, 1) << "a family opens its father";
    EXPECT_EQ(opened->page, 5);
    // The sub item identifies the family on the father's page. Father and family both have ID 1
    // here, so shown and subItem hold equal numbers although they arrive through different calls.
    EXPECT_EQ(opened->subItem, 1);
    b.tree()->SelectCode(kKindIndividual);
    // The window now exists, so false is enough to reach it.
    b.list()->OpenRecordOfRow(2, false);
    EXPECT_EQ(opened->shown, b.list()->GetRecordIdOfRow(2));
}

TEST_F(DatabaseBrowserTest, RemovingFromAListTakesOnlyTheSelectedEntriesByTheirFullKey)
{
    CDatabaseBrowser& b = open();
    const int cousins = EncodeRefTypeCode(5, kSubtypeUserList);
    b.tree()->SelectCode(cousins);
    CDataListView* list = b.list();
    EXPECT_FALSE(list->RemoveSelection()) << "nothing is removed without a selection";
    EXPECT_EQ(count(QStringLiteral("List Links")), 3);
    // The row of Ref 3 with Ref2 7.
    int row = -1;
    // Two rows show the same person, and their relative order is not something to rely on. The row
    // is therefore searched by record and Ref2 together instead of being given as a fixed number.
    for (int r = 0; r < list->listModel()->GetRowCount(); ++r) {
        if (list->listModel()->RecordIdOfRow(r) == 3 && list->listModel()->Ref2OfRow(r) == 7)
            row = r;
    }
    ASSERT_GE(row, 0);
    // The Rows flag widens the one chosen cell to its whole row.
    list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list->RemoveSelection());
    // The entry with the same Ref but Ref2 0 must survive. A delete that matched only the record
    // would remove both and leave 0 here.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [Ref] = 3 AND [Ref2] = 0")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [Ref] = 3 AND [Ref2] = 7")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4) << "records themselves stay";
    // The label is read from the same browser without a rebuild, so removal itself must bring the
    // count from 3 down to 2.
    EXPECT_EQ(label(cousins), QStringLiteral("Cousins (2)"));
    // A record category never loses records through removal.
    b.tree()->SelectCode(kKindIndividual);
    // Here the rows are the records themselves and not links to them, so even a full selection is
    // refused and all four people stay.
    list->selectAll();
    EXPECT_FALSE(list->RemoveSelection());
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4);
}

TEST_F(DatabaseBrowserTest, CopiedRowsPasteOntoTheMarkedRecordsAndANewList)
{
    CDatabaseBrowser& b = open();
    b.tree()->SelectCode(kKindIndividual);
    CDataListView* list = b.list();
    // In surname order rows 0 and 1 are Ben (4) and Zoe (3). The second select call adds to the
    // first because the flags contain no Clear.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list->CopySelection());
    // Takes the place of the question put to the user: it fills in the operation and returns true
    // to go ahead with the paste.
    b.tree()->SetPasteAsker([](const CBrowserClipboard::PastePlan&, int* operation, QString*) {
        *operation = CBrowserClipboard::kPasteAdd;
        return true;
    });
    ASSERT_TRUE(b.tree()->PasteOnItem(b.tree()->FindItemByCode(kCodeMarkedGroup)));
    // Called with 4 as its last argument, SetRecordMark is used as a query: the result tells
    // whether the record is marked. Walter was not copied and must come back false.
    EXPECT_TRUE(doc->SetRecordMark(4, kTypeIndividual, 4)) << "Abbot, Ben";
    EXPECT_TRUE(doc->SetRecordMark(3, kTypeIndividual, 4)) << "Abbot, Zoe";
    EXPECT_FALSE(doc->SetRecordMark(1, kTypeIndividual, 4));
    EXPECT_EQ(label(MarkedListCode(kKindIndividual)), QStringLiteral("Individuals (2)"));
    QString askedName;
    // For a new list the asker also supplies the name, and the list is created under whatever is
    // written to *name.
    b.tree()->SetPasteAsker([&](const CBrowserClipboard::PastePlan& plan, int* operation, QString* name) {
        askedName = plan.name;
        *operation = 0;
        *name = QStringLiteral("Abbots");
        return true;
    });
    ASSERT_TRUE(b.tree()->PasteOnItem(b.tree()->FindItemByCode(kCodeLists)));
    // The new list's ID is not known in advance, so its links are found through the name given
    // above.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] l JOIN [Lists] n ON n.[ID] = l.[List Ref]"
                                   " WHERE n.[Name] = 'Abbots'"))
                  .toInt(),
        2);
    EXPECT_EQ(b.tree()->GetSelectedData(), b.list()->listModel()->Code()) << "the new list is shown";
    EXPECT_EQ(b.list()->listModel()->GetRowCount(), 2);
}


TEST_F(DatabaseBrowserTest, SpecialListsAppearInCodeOrderWhenTheirToolsFillThem)
{
    CDatabaseBrowser& b = open();
    EXPECT_EQ(b.tree()->FindItemByCode(kCodeQueryResults), nullptr);
    b.tree()->SetQueryResults(kKindIndividual, {{4, QStringLiteral("Ben"), QStringLiteral("Abbot"), QString()},
                                                   {2, QStringLiteral("Ada"), QStringLiteral("Cole"), QString()}});
    // This pointer is used again after the second SetQueryResults call, so that call must update
    // the item in place. Replacing the item would leave the pointer dangling.
    QTreeWidgetItem* item = b.tree()->FindItemByCode(kCodeQueryResults);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), QStringLiteral("Query results (2)"));
    EXPECT_EQ(b.tree()->GetSelectedData(), kCodeQueryResults) << "the results are shown";
    EXPECT_EQ(b.list()->listModel()->GetRowCount(), 2);
    // Another special list goes before it (codes ascending), without taking
    // the selection; the selected item shows its new rows.
    CMemorySet* selection = doc->Marks().GetMemorySet(kCodeReportSelection);
    ASSERT_NE(selection, nullptr);
    // Rows of a memory set are numbered from 1, unlike rows of the list model, and the count is
    // set before a row is filled.
    selection->SetRowCount(1);
    selection->SetRow(1, 1, QString(), QString(), QString());
    // Creates the tree item if it is not there yet; false keeps the current selection.
    ASSERT_NE(b.tree()->RefreshCategoryItem(kCodeReportSelection, false), nullptr);
    QTreeWidgetItem* special = b.tree()->FindItemByCode(kCodeSpecialLists);
    QList<int> codes;
    // The whole child list is compared, not just the two new items. History and browse lists are
    // there although this test put nothing in them, and the filled lists must land between them by
    // code.
    for (int i = 0; i < special->childCount(); ++i)
        codes << special->child(i)->data(0, CDataTreeView::kCodeRole).toInt();
    EXPECT_EQ(codes, QList<int>({kCodeHistory, kCodeQueryResults, kCodeReportSelection, kCodeBrowseLists}));
    EXPECT_EQ(label(kCodeReportSelection), QStringLiteral("Report selection (1)"));
    EXPECT_EQ(b.tree()->GetSelectedData(), kCodeQueryResults) << "not selected unless asked";
    // The results are already selected, so nothing changes in the tree's selection; the list still
    // has to reload from 2 rows to 1.
    b.tree()->SetQueryResults(kKindIndividual, {{3, QStringLiteral("Zoe"), QStringLiteral("Abbot"), QString()}});
    EXPECT_EQ(item->text(0), QStringLiteral("Query results (1)"));
    EXPECT_EQ(b.list()->listModel()->GetRowCount(), 1) << "the shown list follows";
    EXPECT_EQ(b.tree()->RefreshCategoryItem(kKindIndividual, true), nullptr) << "only the special lists";
}

TEST_F(DatabaseBrowserTest, BrowseListItemsComeAndGoWithTheirRows)
{
    CDatabaseBrowser& b = open();
    const int code = BrowseListCode(kKindIndividual);
    CMemorySet* list = doc->Marks().GetMemorySet(code);
    ASSERT_NE(list, nullptr);
    list->SetRowCount(2);
    list->SetRow(1, 1, QString(), QString(), QString());
    list->SetRow(2, 2, QString(), QString(), QString());
    // The tree is refreshed after the set has been changed: the item appears while there are rows
    // and is removed when there are none. Pointers to the item must not be kept across this call.
    b.tree()->RefreshBrowseListItem(code);
    ASSERT_NE(b.tree()->FindItemByCode(code), nullptr);
    EXPECT_EQ(label(code), QStringLiteral("Individuals (2)"));
    list->SetRowCount(0);
    b.tree()->RefreshBrowseListItem(code);
    EXPECT_EQ(b.tree()->FindItemByCode(code), nullptr);
}

TEST_F(DatabaseBrowserTest, DraggingAnItemPastesACopyOntoTheTarget)
{
    CDatabaseBrowser& b = open();
    CDataTreeView* tree = b.tree();
    const int cousins = EncodeRefTypeCode(5, kSubtypeUserList);
    // Each case asks only whether a drop would be accepted; no data is changed. A marked list
    // takes only its own kind, so individuals cannot go onto the marked places.
    const struct
    {
        int source;
        int target;
        bool allowed;
    } cases[] = {
        {cousins, kCodeLists, true},
        {cousins, MarkedListCode(kKindIndividual), true},
        {cousins, cousins, false},                   // onto itself
        {cousins, kKindIndividual, false},           // record categories take nothing
        {kKindFamily, kCodeBrowseLists, false},      // families have no browse list
        {kKindIndividual, MarkedListCode(kKindPlace), false},
        {kCodeLists, cousins, false},                // groups are not dragged
        {kCodeRecords, kCodeLists, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree->CanDropCode(c.source, c.target), c.allowed) << c.source << " onto " << c.target;

    QString asked;
    // Records the proposed name, then answers with another one, so the SQL below can tell the copy
    // from the source.
    tree->SetPasteAsker([&](const CBrowserClipboard::PastePlan& plan, int* operation, QString* name) {
        asked = plan.name;
        *operation = CBrowserClipboard::kPasteReplace;
        *name = QStringLiteral("Cousins again");
        return true;
    });
    ASSERT_TRUE(tree->DropCode(cousins, kCodeLists));
    // The name "Cousins" is taken by the source list itself, so a number is added to the proposal.
    EXPECT_EQ(asked, QStringLiteral("Cousins (1)")) << "a unique name is proposed";
    // All three links must arrive, including both for person 3. Copying distinct records would
    // give 2.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] l JOIN [Lists] n ON n.[ID] = l.[List Ref]"
                                   " WHERE n.[Name] = 'Cousins again'"))
                  .toInt(),
        3);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = 5")).toInt(), 3) << "the source stays";

    // Onto the marked records: the list's members are marked.
    ASSERT_TRUE(tree->DropCode(cousins, MarkedListCode(kKindIndividual)));
    // The list's three entries come down to two marked people, 2 and 3, since a record is marked
    // or not however often it is listed.
    EXPECT_TRUE(doc->SetRecordMark(2, kTypeIndividual, 4));
    EXPECT_TRUE(doc->SetRecordMark(3, kTypeIndividual, 4));
    EXPECT_FALSE(doc->SetRecordMark(1, kTypeIndividual, 4));
    // Taken after the successful drops, so it already includes the copied list; the refused drop
    // must leave it unchanged.
    const int lists = int(count(QStringLiteral("Lists")));
    EXPECT_FALSE(tree->DropCode(cousins, kKindIndividual)) << "refused drops change nothing";
    EXPECT_EQ(count(QStringLiteral("Lists")), lists);
}

TEST_F(DatabaseBrowserTest, ListPropertiesRenameAndDescribeTheList)
{
    CDatabaseBrowser& b = open();
    // Inserted after the browser was opened, so RebuildLists() is needed before the tree knows it.
    // Its name serves as the clash in the dialog below.
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (6, 'Taken', 'I', 0)"));
    b.tree()->RebuildLists();
    const int cousins = EncodeRefTypeCode(5, kSubtypeUserList);
    ASSERT_TRUE(b.tree()->SelectCode(cousins));
    QStringList errors;
    int runs = 0;
    // Runs in place of showing the dialog, and its return value is taken as the dialog's result.
    // It is called once for the rename and once for the cancelled attempt, and runs tells the two
    // apart.
    b.tree()->SetPropertiesRunner([&](QDialog& dialog) {
        auto& properties = static_cast<CListPropertiesDialog&>(dialog);
        EXPECT_EQ(properties.typeText(), QStringLiteral("Individuals"));
        // The second dialog must start from the saved name, which shows that it reads the stored
        // list again.
        EXPECT_EQ(properties.nameEdit()->text(), runs == 0 ? QStringLiteral("Cousins") : QStringLiteral("Second cousins"));
        int message = 0;
        if (runs++ == 0) {
            properties.nameEdit()->setText(QStringLiteral("Taken"));
            // A name in use is refused with a message number and nothing is closed, so the same
            // dialog can be corrected and saved just below.
            EXPECT_FALSE(properties.Save(&message));
            EXPECT_EQ(message, 41449);
            properties.nameEdit()->setText(QStringLiteral("Second cousins"));
            properties.descriptionEdit()->setPlainText(QStringLiteral("From the 1881 census"));
            return properties.Save(&message) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        properties.nameEdit()->setText(QString());
        EXPECT_FALSE(properties.Save(&message)) << "an empty name";
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(b.tree()->ShowListProperties());
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] || '|' || [Description] FROM [Lists] WHERE [ID] = 5")).toString(),
        QStringLiteral("Second cousins|From the 1881 census"));
    // The row was inserted without a change date, so a large number here comes from saving the
    // dialog.
    EXPECT_GT(value(QStringLiteral("SELECT [Change Date] FROM [Lists] WHERE [ID] = 5")).toDouble(), 40000.0);
    EXPECT_EQ(label(cousins), QStringLiteral("Second cousins (3)"));
    EXPECT_FALSE(b.tree()->ShowListProperties()) << "cancelled";
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Lists] WHERE [ID] = 5")).toString(), QStringLiteral("Second cousins"));
    b.tree()->SelectCode(kKindIndividual);
    EXPECT_FALSE(b.tree()->ShowListProperties()) << "only user lists have properties";
}

TEST_F(DatabaseBrowserTest, NoteCellsDrawTheirFirstParagraphAsRichTextAndPurgeNothing)
{
    // One formatted note, one empty note and one plain note cover the three forms the cell drawing
    // has to handle.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES"
                               " (1, 'I', 1, 'G', ?), (2, 'I', 2, 'G', ''), (3, 'I', 3, 'G', 'Plain words')"),
        {QStringLiteral("{\\rtf1\\ansi Born in {\\b Leeds}.\\par Second paragraph.}")});
    CDatabaseBrowser& b = open();
    ASSERT_TRUE(b.tree()->SelectCode(kKindNote));
    CDataListModel* model = b.list()->listModel();
    // The stored texts are gathered first and then searched, so the test does not depend on how
    // the notes are sorted.
    QStringList stored;
    for (int row = 0; row < model->GetRowCount(); ++row)
        stored << model->index(row, 1).data(CDataListModel::kStoredTextRole).toString();
    EXPECT_TRUE(stored.contains(QStringLiteral("Plain words")));
    EXPECT_TRUE(model->index(0, 0).data(CDataListModel::kStoredTextRole).isNull()) << "only the note column";
    // grab() renders the widget into a pixmap even though it is not on screen, which makes the
    // cells paint. The size is set first so that the rows have room to be drawn.
    b.list()->resize(600, 300);
    b.list()->grab();
    EXPECT_EQ(count(QStringLiteral("Notes")), 3) << "drawing an empty note never purges it";
    // The empty note is only reported through a flag. Deleting it while the list is being
    // displayed would take a row away from under the model.
    EXPECT_TRUE(doc->PendingChanges().IsEmptyNotesCleanupPending()) << "the idle pass is asked to offer the cleanup";

    QTextDocument document;
    const QColor white(Qt::white);
    // The colour is passed as a pointer and here overrides the text colour, as needed for a
    // selected row. The note has two paragraphs, but only the text before \par may reach the
    // document, which leaves a single block.
    CNoteCellDelegate::BuildCellDocument(QStringLiteral("{\\rtf1\\ansi Born in {\\b Leeds}.\\par Second paragraph.}"),
        QFont(), &white, document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Born in Leeds."));
    EXPECT_EQ(document.blockCount(), 1);
    bool boldLeeds = false;
    // Qt splits a block into fragments where the character format changes, so "Leeds" is separate
    // from the text around it. Every fragment must be white, while the bold of the one word has to
    // survive the recolouring.
    for (QTextBlock::iterator it = document.firstBlock().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.text().contains(QStringLiteral("Leeds")))
            boldLeeds = fragment.charFormat().fontWeight() >= QFont::Bold;
        EXPECT_EQ(fragment.charFormat().foreground().color(), white) << "a selected row takes the highlight colour";
    }
    EXPECT_TRUE(boldLeeds);
}

TEST_F(DatabaseBrowserTest, CaptionNamesTheCategoryAndCountsItsRecords)
{
    // Links under list -1 are what the data problems category shows. Two entries give four rows
    // there, yet the caption must say 2.
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES"
                               " (-1, 'I', 2, 0, 'No birth date'), (-1, 'I', 3, 0, 'No sex')"));
    CDatabaseBrowser& b = open();
    // All captions share this beginning, so the cases below hold only the part that depends on the
    // category. The comparison is exact, including the two spaces after the colon and the singular
    // "1 entry".
    const QString head = doc->GetTitle() + QStringLiteral(": ") + ResString(540, kResUpper);
    const struct
    {
        int code;
        QString tail;
    } cases[] = {
        {kKindIndividual, QStringLiteral(" Individuals:  4 entries")},
        {kKindFamily, QStringLiteral(" Families:  1 entry")},
        {EncodeRefTypeCode(5, kSubtypeUserList), QStringLiteral(" \"Cousins\":  3 entries")},
        {kCodeProblems, QStringLiteral(" Data problems:  2 records with problems")}, // two rows a record, counted once
        {MarkedListCode(kKindIndividual), QStringLiteral(" Individuals:  0 marked")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(b.tree()->SelectCode(c.code)) << c.code;
        EXPECT_EQ(b.Caption(), head + c.tail) << c.code;
        EXPECT_EQ(b.windowTitle(), b.Caption());
    }
}

TEST_F(DatabaseBrowserTest, ArrowKeysMoveTheSelectionAndShiftExtendsOrShrinksIt)
{
    CMainFrame frame;
    QPointer<RecordViewDouble> view;
    catchIndividualsView(view);
    // The individuals window is opened first because moving through the list is expected to use a
    // window that exists; every step below checks the record it shows.
    frame.OpenView(kViewIndividuals, doc.get(), CMainFrame::kViewCreate);
    CDatabaseBrowser& b = open();
    CDataListView* list = b.list();
    auto key = [&](int code, Qt::KeyboardModifiers modifiers) {
        // sendEvent delivers the key before it returns, so the selection can be checked at once,
        // without focus or an event loop.
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(list, &press);
    };
    // Each step starts from the state the previous one left. Home selects row 0, two Shift+Downs
    // extend to rows 0 to 2, and Shift+Up moves back to row 1 and drops row 2. A plain Down then
    // replaces the selection with the row after the current one, again row 2.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QList<int> selected;
        int current;
    } steps[] = {
        {Qt::Key_Home, Qt::NoModifier, {0}, 0},
        {Qt::Key_Down, Qt::ShiftModifier, {0, 1}, 1},
        {Qt::Key_Down, Qt::ShiftModifier, {0, 1, 2}, 2},
        {Qt::Key_Up, Qt::ShiftModifier, {0, 1}, 1}, // back onto the selection: it shrinks
        {Qt::Key_Down, Qt::NoModifier, {2}, 2},
        {Qt::Key_End, Qt::NoModifier, {3}, 3},
        {Qt::Key_Down, Qt::NoModifier, {3}, 3}, // clamped to the rows
        {Qt::Key_Up, Qt::NoModifier, {2}, 2},
    };
    for (const auto& step : steps) {
        key(step.key, step.modifiers);
        EXPECT_EQ(list->SelectedRows(), step.selected) << step.key;
        EXPECT_EQ(list->currentIndex().row(), step.current) << step.key;
        ASSERT_FALSE(view.isNull());
        EXPECT_EQ(view->shown, list->GetRecordIdOfRow(step.current)) << "each move previews the row's record";
    }
    // The steps end with only row 2 selected. It is cleared, and the exempt row 0 is not added, so
    // nothing remains.
    CDataListView::DeselectAllExcept(list, 0);
    EXPECT_TRUE(list->SelectedRows().isEmpty()) << "row 0 was not selected and stays so";
    // The command takes the same path as the End key: of four rows the last is row 3.
    ASSERT_TRUE(list->OnCommand(kCmdLastRecord));
    EXPECT_EQ(list->SelectedRows(), QList<int>{3});
}

TEST_F(DatabaseBrowserTest, SortColumnLivesInThePreferencesAndFallsBackWhereItCannotSort)
{
    // Complementing keeps column 0 expressible as descending: ~0 is -1, whereas a minus sign would
    // leave 0 unchanged. Must precede open(), which reads the setting.
    options.SetLastSortColumn(50, ~0, 0); // descending by id
    CDatabaseBrowser& b = open();
    CDataListModel* model = b.list()->listModel();
    EXPECT_TRUE(model->IsDescending());
    EXPECT_EQ(model->RecordIdOfRow(0), 4) << "the last record first";
    EXPECT_EQ(b.list()->GetDispInfo(0, 0), QStringLiteral("4"));
    // Emitting the header's signal stands for a click. The first click on a new column sorts
    // ascending, the second on the same column descending, and both are saved at once as 1 and ~1.
    emit b.list()->horizontalHeader()->sectionClicked(1);
    // The last argument is the default, picked so that it cannot be mistaken for a stored column.
    EXPECT_EQ(options.GetLastSortColumn(50, 0, 99), 1);
    emit b.list()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(options.GetLastSortColumn(50, 0, 99), ~1);
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("Page50LastSortCol0"), 99), ~1);
    // Events sort on their fourth column; individuals have two columns.
    model->SetSortOrder(3, false);
    b.tree()->SelectCode(kKindIndividual);
    EXPECT_EQ(model->SortColumn(), 0);
    // Values that name no column read as column 0.
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Page50LastSortCol0"), 40);
    // The default passed here is 1, yet 0 comes back: the default is for a missing value, not for
    // one that is out of range.
    EXPECT_EQ(options.GetLastSortColumn(50, 0, 1), 0);
}

TEST_F(DatabaseBrowserTest, HistoryIsListedAndAChosenRowIsShownAgain)
{
    CMainFrame frame;
    CMainFrameCommands* commands = CMainFrameCommands::of(&frame);
    ASSERT_NE(commands, nullptr);
    QPointer<RecordViewDouble> view;
    catchIndividualsView(view);
    // This time the frame creates the browser through its registered factory, so open() is not
    // used and the fixture's browser member stays empty. TearDown removes the registration.
    CDatabaseBrowser::RegisterView();
    auto* b = qobject_cast<CDatabaseBrowser*>(
        frame.OpenView(kViewDatabaseBrowser, doc.get(), CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_NE(b, nullptr);
    // Walter's pedigree, then Ada's event 12 on the events page.
    commands->AddHistoryEntry(CHistoryEntry(1, 0, nullptr, 1, nullptr, 483), CHistoryEntry(2, 12, nullptr, 6, nullptr, 483));
    QTreeWidgetItem* item = b->tree()->FindItemByCode(kCodeHistory);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->text(0).endsWith(QStringLiteral("(2)"))) << item->text(0).toStdString();
    ASSERT_TRUE(b->tree()->SelectCode(kCodeHistory));
    CDataListView* list = b->list();
    ASSERT_EQ(list->GetRowCount(), 2);
    const QString first = list->GetDispInfo(0, 1);
    const QString second = list->GetDispInfo(1, 1);
    EXPECT_TRUE(first.startsWith(QStringLiteral("(individual) "))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Walter")) && first.endsWith(QStringLiteral(": Pedigree"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Ada")) && second.endsWith(QStringLiteral(": Event 12"))) << second.toStdString();
    EXPECT_FALSE(list->IsCommandEnabled(kCmdCopy)) << "the history is not copied";
    EXPECT_FALSE(list->listModel()->SortByColumn(1)) << "nor sorted";
    // An entry with page -1 has no page to name, so it gets a general description.
    EXPECT_EQ(CHistoryEntry(5, 0, nullptr, -1, nullptr, -1).GetDescription(), ResString(2127));

    // Choosing the first row shows Walter again; the position stays.
    list->OpenRecordOfRow(0, true);
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->shown, 1);
    EXPECT_EQ(view->page, 1);
    EXPECT_EQ(commands->history().CurrentIndex(), 1);
    EXPECT_EQ(commands->history().Count(), 2) << "replaying adds nothing";
}

TEST_F(DatabaseBrowserTest, NotesOpenTheRecordTheyBelongTo)
{
    // The note belongs to family 1, not to a person. Opening it must go through the family to the
    // father, with the same page and sub item as when the family itself is opened.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (1, 'F', 1, 'G', 'Wed in May')"));
    CMainFrame frame;
    QPointer<RecordViewDouble> opened;
    catchIndividualsView(opened);
    CDatabaseBrowser& b = open();
    ASSERT_TRUE(b.tree()->SelectCode(kKindNote));
    ASSERT_NE(b.list()->OpenRecordOfRow(0, true), nullptr);
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(opened->shown, 1) << "the family's father";
    EXPECT_EQ(opened->page, 5);
    EXPECT_EQ(opened->subItem, 1);
}

TEST_F(DatabaseBrowserTest, ProblemsTakeTwoRowsAndDuplicateGroupsAreSetApart)
{
    // List -1 holds problems, with the description in the link. List -2 holds duplicates: Ref is
    // the head of the group and Ref2 the record thought to match it, with 0 for the head's own
    // row. So 1 heads a group containing 3 and 4.
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES"
                               " (-1, 'I', 2, 0, 'No birth date'), (-1, 'I', 3, 0, 'No sex'),"
                               " (-2, 'I', 1, 0, NULL), (-2, 'I', 1, 3, NULL), (-2, 'I', 1, 4, NULL)"));
    // Marks record 3, so that the kinds below contain a "T" for Zoe next to the "F" of unmarked
    // records.
    doc->SetRecordMark(3, kViewIndividuals, 1);
    CDatabaseBrowser& b = open();
    CDataListView* list = b.list();
    CDataListModel* model = list->listModel();
    // Ordering by ID puts Ada's problem before Zoe's, so the row numbers below are fixed.
    model->SetSortOrder(0, false);

    ASSERT_TRUE(b.tree()->SelectCode(kCodeProblems));
    ASSERT_EQ(list->GetRowCount(), 4);
    // Each problem fills two rows: rows 0 and 1 are Ada's, rows 2 and 3 Zoe's. The first has the
    // ID, name and mark and a divider above it; the second has the description and a blank ID.
    // Both return the same record, so either row opens the right person.
    const struct
    {
        int row;
        QString id, text, kind;
        int record;
        bool divider;
    } problems[] = {
        {0, QStringLiteral("2"), QStringLiteral("Cole, Ada"), QStringLiteral("F"), 2, true},
        {1, QString(), QStringLiteral("No birth date"), QStringLiteral("F"), 2, false},
        {2, QStringLiteral("3"), QStringLiteral("Abbot, Zoe"), QStringLiteral("T"), 3, true},
        {3, QString(), QStringLiteral("No sex"), QStringLiteral("F"), 3, false}, // marks only on first rows
    };
    for (const auto& p : problems) {
        EXPECT_EQ(list->GetDispInfo(p.row, 0), p.id) << p.row;
        EXPECT_EQ(list->GetDispInfo(p.row, 1), p.text) << p.row;
        EXPECT_EQ(list->GetRowKind(p.row), p.kind) << p.row;
        EXPECT_EQ(list->GetRecordIdOfRow(p.row), p.record) << p.row;
        EXPECT_EQ(model->HasDividerAbove(p.row), p.divider) << p.row;
    }

    ASSERT_TRUE(b.tree()->SelectCode(kCodeDuplicates));
    ASSERT_EQ(list->GetRowCount(), 3);
    EXPECT_EQ(list->GetRecordIdOfRow(0), 1) << "the group's head";
    EXPECT_EQ(list->GetRecordIdOfRow(1), 3) << "a row stands for the duplicate it names";
    EXPECT_EQ(list->GetDispInfo(1, 1), QStringLiteral("Abbot, Zoe"));
    // The first letter is the mark, the second tells the head (D) from the other members (N). Row
    // 1 stands for record 3, which is marked, hence "TN"; records 1 and 4 are not.
    EXPECT_EQ(list->GetRowKind(0), QStringLiteral("FD"));
    EXPECT_EQ(list->GetRowKind(1), QStringLiteral("TN"));
    EXPECT_EQ(list->GetRowKind(2), QStringLiteral("FN"));
    EXPECT_TRUE(model->HasDividerAbove(0));
    // Dividers separate groups, so a member below its head gets none.
    EXPECT_FALSE(model->HasDividerAbove(1));
    // Painting runs over the group rows too; the widget needs a size, since an empty one gives a
    // null pixmap.
    list->resize(500, 300);
    EXPECT_FALSE(list->grab().isNull());
}

TEST_F(DatabaseBrowserTest, SelectedRowsAreCopiedIntoAReportListBeforeItsNewRow)
{
    CDatabaseBrowser& b = open();
    CDataListView* list = b.list();
    // With IDs ascending, rows 1 and 2 are Ada (2) and Zoe (3).
    list->listModel()->SetSortOrder(0, false);
    CMyListCtrl target;
    target.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("Name"), 150);
    target.SetListFlags(CMyListCtrl::kNewRecordRow);
    // The row data is the record ID, and this is what duplicates are recognised by. The text
    // differs from Ada's name on purpose, so a comparison by text would add her again.
    target.InsertItem(-1, QStringLiteral("Ada already"), 2);
    target.AddNewRow(0, false);
    list->selectionModel()->select(list->listModel()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->listModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(list->CopySelectionToList(&target), 1) << "Ada (2) is there already";
    ASSERT_EQ(target.GetItemCount(), 3);
    // Zoe goes in at index 1, before the blank new row, which moves to index 2 and keeps data 0 so
    // that it matches no record.
    EXPECT_EQ(target.GetRowData(1), 3);
    EXPECT_EQ(target.GetItemText(1, 0), QStringLiteral("Abbot, Zoe"));
    EXPECT_TRUE(target.IsNewRecordRow(2));
    EXPECT_EQ(target.GetRowData(2), 0);
    list->clearSelection();
    // All four rows are offered, but 2 and 3 are already there, so only 1 and 4 are added: 3 rows
    // become 5.
    EXPECT_EQ(list->CopySelectionToList(&target), 2) << "no selection: every row";
    EXPECT_EQ(target.GetItemCount(), 5);
    // A folder's rows are lists.
    b.tree()->SelectCode(FolderCode(kKindIndividual));
    EXPECT_EQ(list->CopySelectionToList(&target), 1);
    // A list is stored as a negative number made from its ID, here -5 - 111 = -116, which keeps it
    // apart from record IDs. It takes index 4, after the four people and before the new row.
    EXPECT_EQ(target.FindItemByData(-5 - 111), 4);
    b.tree()->SelectCode(kKindPlace);
    // The model still reports one blank row to Qt for an empty category, and that row must not be
    // copied.
    EXPECT_EQ(list->CopySelectionToList(&target), 0) << "an empty category copies nothing";
}

TEST_F(DatabaseBrowserTest, ColumnsTakeTheirSavedWidthsAndKeepWhatIsDragged)
{
    const int* widthSlots = CDataListView::kWidthSlots;
    // Widths are kept by slot and not by column. For events column 0 uses slot 0, but the later
    // columns use the slot after their index: column 1 takes slot 2 and column 2 slot 3. Slot 1 is
    // passed over.
    CMyListCtrl::SetSlotWidth(widthSlots[0], 70);
    CMyListCtrl::SetSlotWidth(widthSlots[2], 81);
    CMyListCtrl::SetSlotWidth(widthSlots[3], 52);
    CDatabaseBrowser& b = open();
    CDataListView* list = b.list();
    list->resize(700, 300);
    ASSERT_TRUE(b.tree()->SelectCode(kKindEvent));
    list->ApplyColumnWidths();
    EXPECT_EQ(list->columnWidth(0), 70);
    EXPECT_EQ(list->columnWidth(1), 81);
    EXPECT_EQ(list->columnWidth(2), 52);
    EXPECT_EQ(list->columnWidth(3), 150) << "a slot without a saved width has its default";
    // A dragged event column is kept in the slot after its index.
    list->setColumnWidth(2, 64);
    // The handler is called directly with the new width, so the saved value can be checked without
    // simulating a drag. Column 2 goes to slot 3, replacing 52 with 64.
    list->OnColumnResized(2, 64);
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(widthSlots[3]), 64);
    list->OnColumnResized(0, 90);
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(widthSlots[0]), 90);
    // A width of 1 is too small to be a useful setting; saving it would bring the column back
    // almost invisible next time, so the earlier 90 stays.
    list->OnColumnResized(0, 1);
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(widthSlots[0]), 90) << "a column squeezed away is not kept";
    ASSERT_TRUE(b.tree()->SelectCode(kKindIndividual));
    EXPECT_EQ(list->columnWidth(0), 90) << "the next category's columns take the saved width";
    // Slot widths are held outside the browser and would carry over into other tests, so all the
    // slots are set back to 0.
    for (int slot = 0; slot < 11; ++slot)
        CMyListCtrl::SetSlotWidth(widthSlots[slot], 0);
}

} // namespace

#include "DatabaseBrowserTest.moc"
