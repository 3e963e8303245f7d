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

#include <QApplication>
#include <QItemSelectionModel>

#include <memory>

// A record window stand-in: remembers the record it was sent to.
class RecordViewDouble : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE void GoToRecord(int id, int) { shown = id; }
    Q_INVOKABLE void SetActivePage(int index) { page = index; }
    Q_INVOKABLE void SelectSubItem(int id) { subItem = id; }
    int shown = 0;
    int page = -1;
    int subItem = 0;
};

namespace {

class DatabaseBrowserTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), 6);
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Page50LastSortCol0"), 1);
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
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES"
                                   " (5, 'I', 2, 0), (5, 'I', 3, 0), (5, 'I', 3, 7)"));
    }
    void TearDown() override
    {
        browser.reset();
        OpenDocumentTest::TearDown();
    }
    CDatabaseBrowser& open()
    {
        browser = std::make_unique<CDatabaseBrowser>(*doc);
        return *browser;
    }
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
    EXPECT_EQ(label(FolderCode(kKindIndividual)), QStringLiteral("Individuals (1)"));
    EXPECT_EQ(label(EncodeRefTypeCode(5, kSubtypeUserList)), QStringLiteral("Cousins (3)"));
    EXPECT_EQ(b.tree()->FindItemByCode(kCodeDuplicates), nullptr) << "shown only when the tool found some";
    EXPECT_NE(b.tree()->FindItemByCode(MarkedListCode(kKindIndividual)), nullptr);
    EXPECT_EQ(b.tree()->GetSelectedData(), kKindIndividual);
    EXPECT_EQ(b.list()->listModel()->GetRowCount(), 4);
    EXPECT_TRUE(b.Caption().contains(QStringLiteral("Individuals: 4"))) << b.Caption().toStdString();
}

TEST_F(DatabaseBrowserTest, UnknownLastListSelectsTheIndividuals)
{
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), EncodeRefTypeCode(99, 0));
    EXPECT_EQ(open().tree()->GetSelectedData(), kKindIndividual);
}

TEST_F(DatabaseBrowserTest, ListShowsEachCategoryWithItsColumns)
{
    CDatabaseBrowser& b = open();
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
        EXPECT_EQ(model->rowCount(), qMax(c.rows, 1)) << "an empty category shows one blank row";
        EXPECT_EQ(model->columnCount(), c.columns) << c.code;
        EXPECT_EQ(model->TextOfRow(0, 1), c.firstName) << c.code;
    }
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
        EXPECT_EQ(model->RecordIdOfRow(0), click.firstId) << "the id is the one shown in the row";
        EXPECT_EQ(model->TextOfRow(0, 0), QString::number(click.firstId));
    }
    ASSERT_TRUE(model->SortByColumn(0));
    EXPECT_EQ(model->RecordIdOfRow(0), 1);
    ASSERT_TRUE(model->SortByColumn(0));
    EXPECT_EQ(model->RecordIdOfRow(0), 4);
    EXPECT_EQ(model->RecordIdOfRow(3), 1);
    EXPECT_EQ(model->RecordIdOfRow(4), -1);
}

TEST_F(DatabaseBrowserTest, OpensTheListedRecordInItsWindow)
{
    CMainFrame frame;
    QPointer<RecordViewDouble> opened;
    CMainFrame::RegisterViewFactory(kViewIndividuals, [&](QObject*, int) {
        opened = new RecordViewDouble;
        return opened.data();
    });
    CDatabaseBrowser& b = open();
    b.tree()->SelectCode(kKindFamily);
    EXPECT_EQ(b.list()->OpenRecordOfRow(0, false), nullptr) << "a click uses only an open window";
    EXPECT_TRUE(opened.isNull());
    ASSERT_NE(b.list()->OpenRecordOfRow(0, true), nullptr);
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(opened->shown, 1) << "a family opens its father";
    EXPECT_EQ(opened->page, 5);
    EXPECT_EQ(opened->subItem, 1);
    b.tree()->SelectCode(kKindIndividual);
    b.list()->OpenRecordOfRow(2, false);
    EXPECT_EQ(opened->shown, b.list()->GetRecordIdOfRow(2));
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
    for (int r = 0; r < list->listModel()->GetRowCount(); ++r) {
        if (list->listModel()->RecordIdOfRow(r) == 3 && list->listModel()->Ref2OfRow(r) == 7)
            row = r;
    }
    ASSERT_GE(row, 0);
    list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list->RemoveSelection());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [Ref] = 3 AND [Ref2] = 0")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [Ref] = 3 AND [Ref2] = 7")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4) << "records themselves stay";
    EXPECT_EQ(label(cousins), QStringLiteral("Cousins (2)"));
    // A record category never loses records through removal.
    b.tree()->SelectCode(kKindIndividual);
    list->selectAll();
    EXPECT_FALSE(list->RemoveSelection());
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4);
}

TEST_F(DatabaseBrowserTest, CopiedRowsPasteOntoTheMarkedRecordsAndANewList)
{
    CDatabaseBrowser& b = open();
    b.tree()->SelectCode(kKindIndividual);
    CDataListView* list = b.list();
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list->CopySelection());
    b.tree()->SetPasteAsker([](const CBrowserClipboard::PastePlan&, int* operation, QString*) {
        *operation = CBrowserClipboard::kPasteAdd;
        return true;
    });
    ASSERT_TRUE(b.tree()->PasteOn(kCodeMarkedGroup));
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
    ASSERT_TRUE(b.tree()->PasteOn(kCodeLists));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] l JOIN [Lists] n ON n.[ID] = l.[List Ref]"
                                   " WHERE n.[Name] = 'Abbots'"))
                  .toInt(),
        2);
    EXPECT_EQ(b.tree()->GetSelectedData(), b.list()->listModel()->Code()) << "the new list is shown";
    EXPECT_EQ(b.list()->listModel()->GetRowCount(), 2);
}

} // namespace

#include "DatabaseBrowserTest.moc"
