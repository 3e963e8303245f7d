/*
 * Runs the database browser on a small document and checks its tree and list together. The code
 * selected in the tree decides which rows the list's model holds, while removing, pasting,
 * dropping and editing change the database or the marks and must show in the tree's labels and the
 * list. The fixture writes the profile and the records before a test opens the browser, because
 * the start selection and the counts are read from them. Callbacks stand in for the paste and
 * properties dialogs, so the tests run without a user.
 */
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "model/RecordKinds.h"
#include "model/RecordTypes.h"
#include "platform/Profile.h"
#include "shell/DataListModel.h"
#include "shell/DataListView.h"
#include "shell/DataTreeView.h"
#include "shell/DatabaseBrowser.h"
#include "shell/MainFrame.h"
#include "shell/ViewKinds.h"

#include "shell/ListPropertiesDlg.h"
#include "shell/NoteCellDelegate.h"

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
    // Q_INVOKABLE makes these methods callable by name through the meta-object, so a caller needs
    // no common view class. The names and parameter types must therefore stay as they are.
    Q_INVOKABLE void GoToRecord(int id, int) { shown = id; }
    Q_INVOKABLE void SetActivePage(int index) { page = index; }
    Q_INVOKABLE void SelectSubItem(int id) { subItem = id; }
    int shown = 0;
    // Starts at -1 so that a request for page 0 could be told from no request.
    int page = -1;
    int subItem = 0;
};

namespace {

class DatabaseBrowserTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, as the inserts below need its database.
        OpenDocumentTest::SetUp();
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), 6);
        // Makes the list start sorted on column 1, the name, which the expected first rows depend
        // on.
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Page50LastSortCol0"), 1);
        // The ID order differs from the name order, so a row number taken for an ID would show.
        // The two Abbots share a surname, which leaves the given name to decide between them.
        const struct
        {
            int id;
            const char* name;
            const char* surname;
        } people[] = {{1, "Walter /Brook/", "Brook"}, {2, "Ada", "Cole"}, {3, "Zoe", "Abbot"}, {4, "Ben", "Abbot"}};
        for (const auto& p : people)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (?, ?, ?)"),
                {p.id, QString::fromLatin1(p.name), QString::fromLatin1(p.surname)});
        db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2)"));
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (5, 'Cousins', 'I', 0)"));
        // Person 3 is in the list twice, with Ref2 0 and 7. The list thus has three entries for
        // two people, and Ref alone does not identify an entry.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES"
                                   " (5, 'I', 2, 0), (5, 'I', 3, 0), (5, 'I', 3, 7)"));
    }
    void TearDown() override
    {
        // The browser was built on the document, so it has to go before the base class tears the
        // document down.
        browser.reset();
        OpenDocumentTest::TearDown();
    }
    // Changes to the profile that should affect the start must be made before this call. The
    // returned reference is valid until the next call or TearDown.
    CDatabaseBrowser& open()
    {
        browser = std::make_unique<CDatabaseBrowser>(*doc);
        return *browser;
    }
    // The code must be in the tree already, since the item found is used directly.
    QString label(int code) { return browser->tree()->FindItemByCode(code)->text(0); }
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
    // Three different counts meet here: the Lists group and this folder count lists (one), while
    // the list's own item counts entries (three, with person 3 twice).
    EXPECT_EQ(label(FolderCode(kKindIndividual)), QStringLiteral("Individuals (1)"));
    EXPECT_EQ(label(EncodeRefTypeCode(5, kSubtypeUserList)), QStringLiteral("Cousins (3)"));
    EXPECT_EQ(b.tree()->FindItemByCode(kCodeDuplicates), nullptr) << "shown only when the tool found some";
    // The list of marked individuals has its item even though nothing is marked yet, unlike the
    // duplicates above.
    EXPECT_NE(b.tree()->FindItemByCode(MarkedListCode(kKindIndividual)), nullptr);
    EXPECT_EQ(b.tree()->GetSelectedData(), kKindIndividual);
    EXPECT_EQ(b.list()->listModel()->GetRowCount(), 4);
    EXPECT_TRUE(b.Caption().contains(QStringLiteral("Individuals: 4"))) << b.Caption().toStdString();
}

TEST_F(DatabaseBrowserTest, UnknownLastListSelectsTheIndividuals)
{
    // Overwrites the value from SetUp with a list that does not exist; the fixture's only list has
    // ID 5.
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), EncodeRefTypeCode(99, 0));
    EXPECT_EQ(open().tree()->GetSelectedData(), kKindIndividual);
}

TEST_F(DatabaseBrowserTest, ListShowsEachCategoryWithItsColumns)
{
    CDatabaseBrowser& b = open();
    // The model stays the same object while categories change, so this pointer serves the whole
    // loop.
    CDataListModel* model = b.list()->listModel();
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
        // GetRowCount gives the true number of records, rowCount what the view displays: 0 records
        // make 1 row, 4 make 4. Code that works on records has to use the first.
        EXPECT_EQ(model->rowCount(), qMax(c.rows, 1)) << "an empty category shows one blank row";
        EXPECT_EQ(model->columnCount(), c.columns) << c.code;
        EXPECT_EQ(model->TextOfRow(0, 1), c.firstName) << c.code;
    }
    // Family 1 joins persons 1 and 2, so the second name column shows the mother.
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
    // Repeated clicks on the name column run through four states: surname first descending, given
    // name first ascending, given name first descending, then back to the start. The fourth row
    // therefore equals the state before the loop.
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
        EXPECT_EQ(firstName(), QString::fromLatin1(click.first));
        // Descending order mirrors row numbers, so the ID and the texts must be mirrored alike.
        // Otherwise a click would open a different record from the one displayed.
        EXPECT_EQ(model->RecordIdOfRow(0), click.firstId) << "the id is the one shown in the row";
        EXPECT_EQ(model->TextOfRow(0, 0), QString::number(click.firstId));
    }
    // Changing to another column starts in ascending order, and a second click reverses it.
    ASSERT_TRUE(model->SortByColumn(0));
    EXPECT_EQ(model->RecordIdOfRow(0), 1);
    ASSERT_TRUE(model->SortByColumn(0));
    EXPECT_EQ(model->RecordIdOfRow(0), 4);
    EXPECT_EQ(model->RecordIdOfRow(3), 1);
    // Four records fill rows 0 to 3; a row past the end gives -1 instead of a record ID.
    EXPECT_EQ(model->RecordIdOfRow(4), -1);
}

TEST_F(DatabaseBrowserTest, OpensTheListedRecordInItsWindow)
{
    CMainFrame frame;
    // A QPointer turns null when its widget is destroyed, so the test does not keep a dangling
    // pointer to a view it does not own.
    QPointer<RecordViewDouble> opened;
    CMainFrame::RegisterViewFactory(kViewIndividuals, [&](QObject*, int) {
        opened = new RecordViewDouble;
        return opened.data();
    });
    CDatabaseBrowser& b = open();
    b.tree()->SelectCode(kKindFamily);
    EXPECT_EQ(b.list()->OpenRecordOfRow(0, false), nullptr) << "a click uses only an open window";
    EXPECT_TRUE(opened.isNull());
    // With true as the second argument a missing window is created through the factory registered
    // above.
    ASSERT_NE(b.list()->OpenRecordOfRow(0, true), nullptr);
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(opened->shown, 1) << "a family opens its father";
    EXPECT_EQ(opened->page, 5);
    EXPECT_EQ(opened->subItem, 1);
    b.tree()->SelectCode(kKindIndividual);
    // False is enough this time, because the window opened above can be reused.
    b.list()->OpenRecordOfRow(2, false);
    EXPECT_EQ(opened->shown, b.list()->GetRecordIdOfRow(2));
    // The factory is registered for the class, not for this frame, and its lambda refers to a
    // local variable. It has to be removed before that variable goes out of scope.
    CMainFrame::RegisterViewFactory(kViewIndividuals, nullptr);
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
    // Both entries of person 3 look alike by record ID, so the row is searched by Ref and Ref2
    // together and no order between the two is assumed.
    for (int r = 0; r < list->listModel()->GetRowCount(); ++r) {
        if (list->listModel()->RecordIdOfRow(r) == 3 && list->listModel()->Ref2OfRow(r) == 7)
            row = r;
    }
    ASSERT_GE(row, 0);
    list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list->RemoveSelection());
    // The twin with Ref2 0 must survive; deleting by Ref alone would take both.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [Ref] = 3 AND [Ref2] = 0")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [Ref] = 3 AND [Ref2] = 7")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4) << "records themselves stay";
    EXPECT_EQ(label(cousins), QStringLiteral("Cousins (2)"));
    // A record category never loses records through removal.
    b.tree()->SelectCode(kKindIndividual);
    // Even with every row selected, removal is refused here, because these rows are the records
    // themselves and not links to them.
    list->selectAll();
    EXPECT_FALSE(list->RemoveSelection());
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4);
}

TEST_F(DatabaseBrowserTest, CopiedRowsPasteOntoTheMarkedRecordsAndANewList)
{
    CDatabaseBrowser& b = open();
    b.tree()->SelectCode(kKindIndividual);
    CDataListView* list = b.list();
    // Rows 0 and 1 in name order are Abbot, Ben (4) and Abbot, Zoe (3), the two records expected
    // to be marked below.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list->CopySelection());
    // Takes the place of the paste dialog: it fills in the operation and returns true to go ahead.
    b.tree()->SetPasteAsker([](const CBrowserClipboard::PastePlan&, int* operation, QString*) {
        *operation = CBrowserClipboard::kPasteAdd;
        return true;
    });
    ASSERT_TRUE(b.tree()->PasteOn(kCodeMarkedGroup));
    // The return value is read as the record's mark: true for the two pasted people, false for
    // person 1, who was not copied.
    EXPECT_TRUE(doc->SetRecordMark(4, kTypeIndividual, 4)) << "Abbot, Ben";
    EXPECT_TRUE(doc->SetRecordMark(3, kTypeIndividual, 4)) << "Abbot, Zoe";
    EXPECT_FALSE(doc->SetRecordMark(1, kTypeIndividual, 4));
    EXPECT_EQ(label(MarkedListCode(kKindIndividual)), QStringLiteral("Individuals (2)"));
    QString askedName;
    b.tree()->SetPasteAsker([&](const CBrowserClipboard::PastePlan& plan, int* operation, QString* name) {
        askedName = plan.name;
        *operation = 0;
        *name = QStringLiteral("Abbots");
        return true;
    });
    // The copied rows are still available after the first paste, so no second copy is needed.
    // Pasting on the Lists group makes a new list under the name the callback supplies.
    ASSERT_TRUE(b.tree()->PasteOn(kCodeLists));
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
    // Handing over results creates the item, selects it and fills the list in one step.
    b.tree()->SetQueryResults(kKindIndividual, {{4, QStringLiteral("Ben"), QStringLiteral("Abbot"), QString()},
                                                   {2, QStringLiteral("Ada"), QStringLiteral("Cole"), QString()}});
    // This pointer is used again after the second set of results, which must update the existing
    // item and not replace it.
    QTreeWidgetItem* item = b.tree()->FindItemByCode(kCodeQueryResults);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), QStringLiteral("Query results (2)"));
    EXPECT_EQ(b.tree()->GetSelectedData(), kCodeQueryResults) << "the results are shown";
    EXPECT_EQ(b.list()->listModel()->GetRowCount(), 2);
    // Another special list goes before it (codes ascending), without taking
    // the selection; the selected item shows its new rows.
    CMemorySet* selection = doc->GetMemorySet(kCodeReportSelection);
    ASSERT_NE(selection, nullptr);
    // The row count is set before the row is filled, and rows are numbered from 1.
    selection->SetRowCount(1);
    selection->SetRow(1, 1, QString(), QString(), QString());
    // The second argument says whether to select the item. False must leave the query results
    // selected.
    ASSERT_NE(b.tree()->RefreshCategoryItem(kCodeReportSelection, false), nullptr);
    QTreeWidgetItem* special = b.tree()->FindItemByCode(kCodeSpecialLists);
    QList<int> codes;
    for (int i = 0; i < special->childCount(); ++i)
        codes << special->child(i)->data(0, CDataTreeView::kCodeRole).toInt();
    EXPECT_EQ(codes, QList<int>({kCodeHistory, kCodeQueryResults, kCodeReportSelection, kCodeBrowseLists}));
    EXPECT_EQ(label(kCodeReportSelection), QStringLiteral("Report selection (1)"));
    EXPECT_EQ(b.tree()->GetSelectedData(), kCodeQueryResults) << "not selected unless asked";
    // The category is already selected, so no selection change would reload the list; the new
    // results themselves must bring it from 2 rows to 1.
    b.tree()->SetQueryResults(kKindIndividual, {{3, QStringLiteral("Zoe"), QStringLiteral("Abbot"), QString()}});
    EXPECT_EQ(item->text(0), QStringLiteral("Query results (1)"));
    EXPECT_EQ(b.list()->listModel()->GetRowCount(), 1) << "the shown list follows";
    EXPECT_EQ(b.tree()->RefreshCategoryItem(kKindIndividual, true), nullptr) << "only the special lists";
}

TEST_F(DatabaseBrowserTest, BrowseListItemsComeAndGoWithTheirRows)
{
    CDatabaseBrowser& b = open();
    const int code = BrowseListCode(kKindIndividual);
    // The set can be fetched before its item is in the tree; the item appears once the set has
    // rows and is refreshed.
    CMemorySet* list = doc->GetMemorySet(code);
    ASSERT_NE(list, nullptr);
    list->SetRowCount(2);
    list->SetRow(1, 1, QString(), QString(), QString());
    list->SetRow(2, 2, QString(), QString(), QString());
    b.tree()->RefreshBrowseListItem(code);
    ASSERT_NE(b.tree()->FindItemByCode(code), nullptr);
    EXPECT_EQ(label(code), QStringLiteral("Individuals (2)"));
    // Emptying the set does not by itself touch the tree in this test: the refresh that follows is
    // what takes the item away.
    list->SetRowCount(0);
    b.tree()->RefreshBrowseListItem(code);
    EXPECT_EQ(b.tree()->FindItemByCode(code), nullptr);
}

TEST_F(DatabaseBrowserTest, DraggingAnItemPastesACopyOntoTheTarget)
{
    CDatabaseBrowser& b = open();
    CDataTreeView* tree = b.tree();
    const int cousins = EncodeRefTypeCode(5, kSubtypeUserList);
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
    tree->SetPasteAsker([&](const CBrowserClipboard::PastePlan& plan, int* operation, QString* name) {
        asked = plan.name;
        *operation = CBrowserClipboard::kPasteReplace;
        *name = QStringLiteral("Cousins again");
        return true;
    });
    ASSERT_TRUE(tree->DropCode(cousins, kCodeLists));
    // The plain name is taken by the source list, so a digit is added. The callback then supplies
    // a different name, and that is the one stored.
    EXPECT_EQ(asked, QStringLiteral("Cousins1")) << "a unique name is proposed";
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] l JOIN [Lists] n ON n.[ID] = l.[List Ref]"
                                   " WHERE n.[Name] = 'Cousins again'"))
                  .toInt(),
        3);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = 5")).toInt(), 3) << "the source stays";

    // Onto the marked records: the list's members are marked.
    ASSERT_TRUE(tree->DropCode(cousins, MarkedListCode(kKindIndividual)));
    // The three entries mark two people, since person 3 appears twice. Person 1 is not in the list
    // and stays unmarked.
    EXPECT_TRUE(doc->SetRecordMark(2, kTypeIndividual, 4));
    EXPECT_TRUE(doc->SetRecordMark(3, kTypeIndividual, 4));
    EXPECT_FALSE(doc->SetRecordMark(1, kTypeIndividual, 4));
    // Counted after the drop that made a new list, so the comparison below concerns the refused
    // drop alone.
    const int lists = int(count(QStringLiteral("Lists")));
    EXPECT_FALSE(tree->DropCode(cousins, kKindIndividual)) << "refused drops change nothing";
    EXPECT_EQ(count(QStringLiteral("Lists")), lists);
}

TEST_F(DatabaseBrowserTest, ListPropertiesRenameAndDescribeTheList)
{
    CDatabaseBrowser& b = open();
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (6, 'Taken', 'I', 0)"));
    // The row was inserted behind the tree's back, so the tree has to be rebuilt. The selection is
    // made after that.
    b.tree()->RebuildLists();
    const int cousins = EncodeRefTypeCode(5, kSubtypeUserList);
    ASSERT_TRUE(b.tree()->SelectCode(cousins));
    QStringList errors;
    int runs = 0;
    // Runs in place of showing the dialog, and its return value serves as the dialog's result. It
    // is called twice, and the counter tells the accepted run from the cancelled one.
    b.tree()->SetPropertiesRunner([&](QDialog& dialog) {
        auto& properties = static_cast<CListPropertiesDlg&>(dialog);
        EXPECT_EQ(properties.typeText(), QStringLiteral("Individuals"));
        EXPECT_EQ(properties.nameEdit()->text(), runs == 0 ? QStringLiteral("Cousins") : QStringLiteral("Second cousins"));
        int message = 0;
        if (runs++ == 0) {
            properties.nameEdit()->setText(QStringLiteral("Taken"));
            // A name used by another list is refused with a message number, and the dialog stays
            // usable: the next Save, with a free name, succeeds.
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
    // Saving also has to fill the change date. An empty field would read as 0 and fail this
    // comparison.
    EXPECT_GT(value(QStringLiteral("SELECT [Change Date] FROM [Lists] WHERE [ID] = 5")).toDouble(), 40000.0);
    EXPECT_EQ(label(cousins), QStringLiteral("Second cousins (3)"));
    EXPECT_FALSE(b.tree()->ShowListProperties()) << "cancelled";
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Lists] WHERE [ID] = 5")).toString(), QStringLiteral("Second cousins"));
    // The call works on the tree's selected item, so selecting a record category is enough to have
    // it refused.
    b.tree()->SelectCode(kKindIndividual);
    EXPECT_FALSE(b.tree()->ShowListProperties()) << "only user lists have properties";
}

TEST_F(DatabaseBrowserTest, NoteCellsDrawTheirFirstParagraphAsRichTextAndPurgeNothing)
{
    // The three notes cover formatted text, an empty note and plain text. The formatted one is
    // bound as a parameter, which keeps its backslashes and braces out of the SQL.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES"
                               " (1, 'I', 1, 'G', ?), (2, 'I', 2, 'G', ''), (3, 'I', 3, 'G', 'Plain words')"),
        {QStringLiteral("{\\rtf1\\ansi Born in {\\b Leeds}.\\par Second paragraph.}")});
    CDatabaseBrowser& b = open();
    ASSERT_TRUE(b.tree()->SelectCode(kKindNote));
    CDataListModel* model = b.list()->listModel();
    QStringList stored;
    // Collects all rows first, so that the check does not depend on the order in which the notes
    // are listed.
    for (int row = 0; row < model->GetRowCount(); ++row)
        stored << model->index(row, 1).data(CDataListModel::kStoredTextRole).toString();
    EXPECT_TRUE(stored.contains(QStringLiteral("Plain words")));
    EXPECT_TRUE(model->index(0, 0).data(CDataListModel::kStoredTextRole).isNull()) << "only the note column";
    b.list()->resize(600, 300);
    // Rendering to a pixmap makes the cells paint without the window being shown, and so brings
    // the empty note through the drawing code.
    b.list()->grab();
    EXPECT_EQ(count(QStringLiteral("Notes")), 3) << "drawing an empty note never purges it";

    QTextDocument document;
    const QColor white(Qt::white);
    // The text ends at the first \par, leaving a single block. Passing a colour asks for the look
    // of a selected row.
    CNoteCellDelegate::BuildCellDocument(QStringLiteral("{\\rtf1\\ansi Born in {\\b Leeds}.\\par Second paragraph.}"),
        QFont(), &white, document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Born in Leeds."));
    EXPECT_EQ(document.blockCount(), 1);
    bool boldLeeds = false;
    // Bold text splits the paragraph into several fragments, so weight and colour are checked
    // piece by piece. The colour must reach the bold part as well as the plain text around it.
    for (QTextBlock::iterator it = document.firstBlock().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.text().contains(QStringLiteral("Leeds")))
            boldLeeds = fragment.charFormat().fontWeight() >= QFont::Bold;
        EXPECT_EQ(fragment.charFormat().foreground().color(), white) << "a selected row takes the highlight colour";
    }
    EXPECT_TRUE(boldLeeds);
}

} // namespace

#include "DatabaseBrowserTest.moc"
