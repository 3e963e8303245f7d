// The browser's record list reads its category straight from the category's
// recordset, in the order of the table's index (or of the member set opened
// again), and mirrors it for descending orders.
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "model/IDNameSet.h"
#include "model/RecordKinds.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "ui/ActivationFlags.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QItemSelectionModel>

#include <memory>

namespace {

// Checks which record the browser's list puts in which row, on a handful of records whose number,
// name, date and place orders differ. The fixture writes the records before it builds the browser.
// A test then chooses a category, through the tree or straight on the list, sets a sort column and
// reads the rows back as ids or texts. SetSortOrder states an order outright, while SortByColumn
// on the column already sorted steps to the next one: for names from surname ascending to
// descending and then to given names first. Later tests change records or the connection
// underneath the list and check when it reads again.
class BrowserListOrderTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // The browser opens on the category kept here, so some tests find the five individuals
        // without selecting anything. Both values must be written before the browser is built.
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), kKindIndividual);
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Page50LastSortCol0"), 0);
        // Names whose index order is not the order of the texts shown: a
        // missing surname comes first by surname, a name written surname
        // first comes first by the whole name.
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES"
                                   " (1, 'Walter /Brook/', 'Brook'), (2, 'Ada /Cole/', 'Cole'), (3, '/Xu/ Li', 'Xu'),"
                                   " (4, 'Ben /Abbot/', 'Abbot'), (5, 'Zed', NULL)"));
        // Places numbered against the order of their names.
        db->Execute(QStringLiteral("INSERT INTO [Places] ([ID]) VALUES (1), (2), (3)"));
        // By number the places run Zurich, Aachen, Munich; by name they would run 2, 3, 1.
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Name], [Level], [Sequence]) VALUES"
                                   " (1, 1, 'Zurich', 1, 0), (2, 2, 'Aachen', 1, 0), (3, 3, 'Munich', 1, 0)"));
        // Dates whose texts sort against their sort dates.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Date], [Sort Date], [Primary], [Place]) VALUES"
                                   " (1, 'Death', '12 Jan 1900', 200, 4, 2), (2, 'Birth', '1 Feb 1900', 300, 1, 1),"
                                   " (3, 'Marriage', '3 Mar 1850', 100, 2, 3)"));
        // Emptied first, so that the three tags below are the only rows.
        db->Execute(QStringLiteral("DELETE FROM [Event Tags]"));
        // Each column gives another order: by tag 102, 101, 103 and by name 103, 102, 101. The tag
        // ADOP is named "Birth" on purpose, so that a mix-up of the two columns shows.
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([ID], [Tag], [Name], [Language]) VALUES"
                                   " (101, 'BIRT', 'Zygote', 1031), (102, 'ADOP', 'Birth', 1036), (103, 'MARR', 'Adoption', 1033)"));
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (5, 'Cousins', 'I', 0)"));
        // The links are stored as 3, 5, 2, 4, which is neither the order of the numbers nor that
        // of the names. Individual 1 is not in the list.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES"
                                   " (5, 'I', 3, 0, 'third'), (5, 'I', 5, 0, NULL), (5, 'I', 2, 0, NULL), (5, 'I', 4, 0, 'fourth')"));
        // Individual 2 carries another flag and must not turn up under flag 7.
        db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (3, 7), (1, 7), (4, 7), (2, 8)"));
        browser = std::make_unique<CDatabaseBrowser>(*doc);
        model = browser->list()->listModel();
    }
    void TearDown() override
    {
        // The browser was built on the document, so it goes before the base class closes that.
        browser.reset();
        OpenDocumentTest::TearDown();
    }
    // The record ids of the rows, top to bottom.
    QList<int> shownIds()
    {
        // A row whose record cannot be reached gives -1 here instead of being skipped.
        QList<int> ids;
        for (int row = 0; row < model->GetRowCount(); ++row)
            ids << model->RecordIdOfRow(row);
        return ids;
    }
    QStringList column(int column)
    {
        QStringList texts;
        for (int row = 0; row < model->GetRowCount(); ++row)
            texts << model->TextOfRow(row, column);
        return texts;
    }

    std::unique_ptr<CDatabaseBrowser> browser;
    CDataListModel* model = nullptr;
};

TEST_F(BrowserListOrderTest, WholeTablesFollowTheIndexOfTheSortColumn)
{
    // The order of the cases matters: events by column 3 have no index of their own and keep the
    // "Tag" index chosen by the case before. As an example of a traced order, the events' sort
    // dates are 200, 300 and 100 for the ids 1, 2 and 3, so by date they come as 3, 1, 2.
    struct Case
    {
        int code;
        int column;
        bool givenFirst;
        QString index;
        QList<int> ids;
    } cases[] = {
        {kKindIndividual, 0, false, QStringLiteral("PrimaryKey"), {1, 2, 3, 4, 5}},
        // By surname and name: the missing surname first, not "Zed" last.
        {kKindIndividual, 1, false, QStringLiteral("LastFirst"), {5, 4, 1, 2, 3}},
        // By the whole name as stored: "/Xu/ Li" before the given names.
        {kKindIndividual, 1, true, QStringLiteral("Name"), {3, 2, 4, 1, 5}},
        // By sort date, not by the date's text.
        {kKindEvent, 1, false, QStringLiteral("DateKey"), {3, 1, 2}},
        {kKindEvent, 2, false, QStringLiteral("Tag"), {2, 1, 3}},
        {kKindEvent, 3, false, QStringLiteral("Tag"), {2, 1, 3}}, // the participants keep the order before
        // By the place's number, not by its name.
        {kKindEvent, 4, false, QStringLiteral("PlaceKey"), {2, 1, 3}},
        {kKindEvent, 0, false, QStringLiteral("PrimaryKey"), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " column " << c.column);
        browser->tree()->SelectCode(c.code);
        model->SetSortOrder(c.column, false);
        if (c.givenFirst) {
            // There is no direct call for given names first in this test; it is reached by
            // stepping on from surname ascending, which SetSortOrder has just set.
            ASSERT_TRUE(model->SortByColumn(1)); // descending
            ASSERT_TRUE(model->SortByColumn(1)); // ascending, given names first
            ASSERT_TRUE(model->IsGivenNamesFirst());
        }
        ASSERT_NE(model->Recordset(), nullptr);
        EXPECT_EQ(model->Recordset()->GetType(), int(dbOpenTable)) << "the table itself, not a copy";
        EXPECT_EQ(model->Recordset()->GetIndexName(), c.index);
        EXPECT_EQ(shownIds(), c.ids);
    }
    EXPECT_EQ(allMessages(), QString()) << "every index asked for exists";
}

TEST_F(BrowserListOrderTest, CellsShowTheRecordsOfTheirRows)
{
    browser->tree()->SelectCode(kKindEvent);
    model->SetSortOrder(1, false);
    EXPECT_EQ(column(0), QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(1), QStringList({QStringLiteral("3 Mar 1850"), QStringLiteral("12 Jan 1900"), QStringLiteral("1 Feb 1900")}));
    EXPECT_EQ(column(2), QStringList({QStringLiteral("Marriage"), QStringLiteral("Death"), QStringLiteral("Birth")}));
    // The participant comes from the event's [Primary] number: event 3 names individual 2, event 1
    // individual 4 and event 2 individual 1.
    EXPECT_EQ(column(3), QStringList({QStringLiteral("Cole, Ada"), QStringLiteral("Abbot, Ben"), QStringLiteral("Brook, Walter")}));
    // The place is looked up the same way, event 1 pointing to place 2, Aachen.
    EXPECT_EQ(column(4), QStringList({QStringLiteral("Munich"), QStringLiteral("Aachen"), QStringLiteral("Zurich")}));
    // Rows are read in any order: up, down, far and back.
    EXPECT_EQ(model->TextOfRow(2, 4), QStringLiteral("Zurich"));
    EXPECT_EQ(model->TextOfRow(0, 2), QStringLiteral("Marriage"));

    browser->tree()->SelectCode(kKindIndividual);
    // The comma appears only where there is a surname, so individual 5 shows as plain "Zed", and
    // comes first.
    model->SetSortOrder(1, false);
    EXPECT_EQ(column(1), QStringList({QStringLiteral("Zed"), QStringLiteral("Abbot, Ben"), QStringLiteral("Brook, Walter"),
                             QStringLiteral("Cole, Ada"), QStringLiteral("Xu, Li")}));
}

TEST_F(BrowserListOrderTest, EventsWithoutAPlaceAreListedWhenSortedByPlace)
{
    // The place index leaves out the events whose place is empty: they
    // follow the others instead of being lost (or read past the end).
    ASSERT_TRUE(db->GetIndex(QStringLiteral("Events"), QStringLiteral("PlaceKey")).ignoreNulls);
    // Inserted as 5 and then 4, but expected below as 4 and then 5.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Date], [Sort Date], [Place]) VALUES"
                               " (5, 'Burial', '1901', 400, NULL), (4, 'Census', '1881', 350, NULL)"));
    browser->tree()->SelectCode(kKindEvent);
    model->SetSortOrder(4, false);
    // The row count includes the two events that the place index leaves out: 3 from the index and
    // 2 after them.
    ASSERT_EQ(model->GetRowCount(), 5);
    EXPECT_EQ(shownIds(), QList<int>({2, 1, 3, 4, 5}));
    EXPECT_EQ(column(2), QStringList({QStringLiteral("Birth"), QStringLiteral("Death"), QStringLiteral("Marriage"),
                             QStringLiteral("Census"), QStringLiteral("Burial")}));
    // An event without a place shows an empty cell, not the end mark of an unreachable row.
    EXPECT_EQ(model->TextOfRow(3, 4), QString());
    ASSERT_TRUE(model->SortByColumn(4));
    // The mirror covers the whole list, the rows without a place too: 2, 1, 3, 4, 5 turns into 5,
    // 4, 3, 1, 2.
    EXPECT_EQ(shownIds(), QList<int>({5, 4, 3, 1, 2}));
    EXPECT_FALSE(column(0).contains(QStringLiteral("EOF")));
    model->SetSortOrder(1, false);
    // By sort date the two new events, 350 and 400, follow 100, 200 and 300.
    EXPECT_EQ(shownIds(), QList<int>({3, 1, 2, 4, 5})) << "other indexes hold every event";
}

TEST_F(BrowserListOrderTest, EventTagsSortByTagNameAndLanguage)
{
    browser->tree()->SelectCode(kKindEventTag);
    ASSERT_EQ(model->GetRowCount(), 3);
    EXPECT_EQ(model->TextOfRow(0, 0), QStringLiteral("101"));
    const struct
    {
        // For the language, the stored numbers 1031, 1033 and 1036 run in the same order as their
        // codes DEU, ENU and FRA, so either way of sorting gives 101, 103, 102.
        int column;
        QList<int> ids;
    } cases[] = {
        {0, {101, 102, 103}},
        {1, {102, 101, 103}}, // ADOP, BIRT, MARR
        {2, {103, 102, 101}}, // Adoption, Birth, Zygote
        {3, {101, 103, 102}}, // DEU, ENU, FRA
    };
    for (const auto& c : cases) {
        model->SetSortOrder(c.column, false);
        EXPECT_EQ(shownIds(), c.ids) << c.column;
    }
    model->SetSortOrder(1, false);
    EXPECT_EQ(column(1), QStringList({QStringLiteral("ADOP"), QStringLiteral("BIRT"), QStringLiteral("MARR")}));
    EXPECT_EQ(column(2), QStringList({QStringLiteral("Birth"), QStringLiteral("Zygote"), QStringLiteral("Adoption")}));
    // The language shows as its code, never as the number stored.
    EXPECT_EQ(column(3), QStringList({QStringLiteral("FRA"), QStringLiteral("DEU"), QStringLiteral("ENU")}));
}

TEST_F(BrowserListOrderTest, AUserListIsOpenedAgainInTheNewOrder)
{
    // The code packs the list's number and the kind of category into one value, which the tree
    // takes like the code of a whole table.
    const int cousins = EncodeRefTypeCode(5, kSubtypeUserList);
    browser->tree()->SelectCode(cousins);
    model->SetSortOrder(0, false);
    const CIDNameSet* byId = model->Recordset();
    ASSERT_NE(byId, nullptr);
    EXPECT_NE(byId->GetType(), int(dbOpenTable)) << "a query over the list's links";
    EXPECT_EQ(shownIds(), QList<int>({2, 3, 4, 5}));
    // Row 1 holds individual 3, whose link reads "third". After the next sort it holds individual
    // 4, and the text must move along.
    EXPECT_EQ(model->DescriptionOfRow(1), QStringLiteral("third")) << "each row keeps its link's text";
    // The sort was on column 0, so the first step on column 1 starts ascending by surname.
    ASSERT_TRUE(model->SortByColumn(1));
    EXPECT_EQ(shownIds(), QList<int>({5, 4, 2, 3})) << "surname first, the missing surname first";
    EXPECT_EQ(model->DescriptionOfRow(1), QStringLiteral("fourth"));
    ASSERT_TRUE(model->SortByColumn(1));
    EXPECT_EQ(shownIds(), QList<int>({3, 2, 4, 5})) << "descending mirrors the rows";
    ASSERT_TRUE(model->SortByColumn(1));
    // For these four members the ids by given name, 3, 2, 4, 5, equal those of the descending
    // surname order. Only the two flags and the texts below tell the orders apart.
    EXPECT_TRUE(model->IsGivenNamesFirst());
    EXPECT_FALSE(model->IsDescending());
    // By the whole name as stored, opened again in that order.
    EXPECT_EQ(shownIds(), QList<int>({3, 2, 4, 5}));
    // With given names first, the cell is written that way too: "Li Xu" without a comma, where the
    // surname order shows "Xu, Li".
    EXPECT_EQ(column(1), QStringList({QStringLiteral("Li Xu"), QStringLiteral("Ada Cole"), QStringLiteral("Ben Abbot"),
                             QStringLiteral("Zed")}));
    ASSERT_TRUE(model->SortByColumn(1));
    // One more step turns the rows just seen around.
    EXPECT_EQ(shownIds(), QList<int>({5, 4, 2, 3}));
}

TEST_F(BrowserListOrderTest, AFlagCategoryListsTheRecordsCarryingTheFlag)
{
    // Loaded on the list itself, without a selection in the tree.
    browser->list()->LoadCategory(EncodeRefTypeCode(7, kSubtypeIndividualFlag));
    // The category is a flag but its rows are individuals, so the columns and sort orders of
    // individuals apply.
    EXPECT_EQ(model->RecordType(), int(kKindIndividual));
    model->SetSortOrder(0, false);
    EXPECT_EQ(shownIds(), QList<int>({1, 3, 4}));
    model->SetSortOrder(1, false);
    // By surname: Abbot is 4, Brook 1 and Xu 3.
    EXPECT_EQ(shownIds(), QList<int>({4, 1, 3}));
    EXPECT_EQ(column(1), QStringList({QStringLiteral("Abbot, Ben"), QStringLiteral("Brook, Walter"), QStringLiteral("Xu, Li")}));
}

TEST_F(BrowserListOrderTest, TablesWithoutANameIndexKeepTheirOrderQuietly)
{
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 4, 2), (2, 1, 5)"));
    // Sorting by column 1 is asked of tables that cannot follow it; the recordset must then stay
    // on its primary key.
    for (int code : {int(kKindFamily), int(kKindPlace), int(kKindNote)}) {
        browser->tree()->SelectCode(code);
        model->SetSortOrder(1, false);
        ASSERT_NE(model->Recordset(), nullptr) << code;
        EXPECT_EQ(model->Recordset()->GetIndexName(), QStringLiteral("PrimaryKey")) << code;
    }
    browser->tree()->SelectCode(kKindPlace);
    EXPECT_EQ(shownIds(), QList<int>({1, 2, 3}));
    // The names are out of alphabetical order here because the rows stay in the order of the place
    // numbers.
    EXPECT_EQ(column(1), QStringList({QStringLiteral("Zurich"), QStringLiteral("Aachen"), QStringLiteral("Munich")}));
    EXPECT_EQ(allMessages(), QString()) << "no message for the missing index";
}

TEST_F(BrowserListOrderTest, DescendingReadsTheSameRecordsetMirrored)
{
    browser->tree()->SelectCode(kKindIndividual);
    model->SetSortOrder(1, false);
    // Kept to compare the address after the sort: a recordset opened anew would also show the
    // right rows, but at the cost of another query.
    const CIDNameSet* set = model->Recordset();
    ASSERT_TRUE(model->SortByColumn(1));
    ASSERT_TRUE(model->IsDescending());
    EXPECT_EQ(model->Recordset(), set) << "not opened again";
    EXPECT_EQ(model->Recordset()->GetIndexName(), QStringLiteral("LastFirst"));
    // With five rows, row r shows what row 4 - r showed ascending, so 5, 4, 1, 2, 3 becomes 3, 2,
    // 1, 4, 5.
    EXPECT_EQ(shownIds(), QList<int>({3, 2, 1, 4, 5}));
    // The id and the text are asked for separately and must come from the same record; mirroring
    // only one of them would show up here.
    for (int row = 0; row < model->GetRowCount(); ++row)
        EXPECT_EQ(model->TextOfRow(row, 0), QString::number(model->RecordIdOfRow(row))) << row;
    EXPECT_EQ(model->TextOfRow(0, 1), QStringLiteral("Xu, Li"));
    EXPECT_EQ(model->TextOfRow(4, 1), QStringLiteral("Zed"));
}

TEST_F(BrowserListOrderTest, RowsTheRecordsetCannotReachShowEndAndStart)
{
    browser->tree()->SelectCode(kKindIndividual);
    model->SetSortOrder(0, false);
    ASSERT_EQ(model->GetRowCount(), 5);
    EXPECT_EQ(model->TextOfRow(4, 0), QStringLiteral("5")); // the set stands on the last record
    // Records deleted behind the list's back: the rows stay until it reloads.
    db->Execute(QStringLiteral("DELETE FROM [Individuals] WHERE [ID] IN (1, 2)"));
    // Five rows now stand over three records. Going back four steps from record 5 runs past record
    // 3, the first one left, so row 0 has nothing to show.
    EXPECT_EQ(model->TextOfRow(0, 1), QStringLiteral("BOF"));
    EXPECT_EQ(model->RecordIdOfRow(0), -1);
    // Rows 0 to 2 would use up the three records left, so row 3 lies past the end.
    EXPECT_EQ(model->TextOfRow(3, 0), QStringLiteral("EOF"));
    EXPECT_EQ(model->RecordIdOfRow(3), -1);
    // Loading the category counts the records afresh, and the rows fit them again.
    browser->list()->LoadCategory(kKindIndividual);
    EXPECT_EQ(shownIds(), QList<int>({3, 4, 5}));
}

TEST_F(BrowserListOrderTest, ActivationMakesTheDatabaseActiveAndReloadsUnlessFromTheTree)
{
    CDataListView* list = browser->list();
    ASSERT_EQ(model->GetRowCount(), 5);
    // The list does not know of this sixth individual until it reloads, so a row count of 5 or 6
    // tells whether an activation made it read again.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (6, 'Eve', 'Ash')"));
    // Cleared so that the check below proves the activation set it.
    AppServices::setActiveDatabase(nullptr);
    list->OnActivateView(true, browser->tree());
    EXPECT_EQ(AppServices::activeDatabase(), doc.get());
    EXPECT_EQ(model->GetRowCount(), 5) << "the tree has just loaded it";
    // The flag is raised for this one activation only. Left on, it would also hold back the reload
    // expected further down.
    ActivationFlags::setPickerOpen(true);
    list->OnActivateView(true, nullptr);
    ActivationFlags::setPickerOpen(false);
    EXPECT_EQ(model->GetRowCount(), 5) << "a picker gives the activation back";
    list->OnActivateView(false, nullptr);
    EXPECT_EQ(model->GetRowCount(), 5);
    // A selection made before the reload, to see that it is put back. The new record has the
    // highest number and goes to the end, so row 1 still means the same individual.
    list->selectionModel()->select(model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QWidget elsewhere;
    list->OnActivateView(true, &elsewhere);
    EXPECT_EQ(model->GetRowCount(), 6);
    EXPECT_EQ(list->SelectedRows(), QList<int>{1}) << "the rows stay selected";
    EXPECT_TRUE(browser->Caption().contains(QStringLiteral(":  6 "))) << browser->Caption().toStdString();

    QCloseEvent close;
    QApplication::sendEvent(list, &close);
    // A Qt event starts out accepted, so finding it refused shows that the list handled it.
    EXPECT_FALSE(close.isAccepted()) << "a close sent to the list is swallowed";
}

TEST_F(BrowserListOrderTest, TheFocusComingFromAnotherViewActivatesTheList)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    // The list and the other field must share one window for the focus to pass between them.
    browser->setParent(&window);
    layout->addWidget(browser.get());
    window.show();
    QApplication::setActiveWindow(&window);
    // The window system activates a window in its own time, so events are processed for up to 20
    // turns. Without an active window, setFocus brings no focus events and the list would never be
    // activated.
    for (int turn = 0; turn < 20 && !window.isActiveWindow(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(window.isActiveWindow());
    CDataListView* list = browser->list();
    // Again a record the list can only show after reading anew.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (6, 'Eve', 'Ash')"));
    browser->tree()->setFocus();
    list->setFocus();
    EXPECT_EQ(model->GetRowCount(), 5) << "from the tree";
    other->setFocus();
    list->setFocus();
    EXPECT_EQ(model->GetRowCount(), 6) << "from another view";
    // The window is destroyed at the end of this test together with its children. The browser
    // belongs to the fixture's unique_ptr and would be deleted twice if it stayed one of them.
    browser->setParent(nullptr); // the fixture deletes it
}

TEST_F(BrowserListOrderTest, TheListLetsItsRecordsetGoWithTheConnectionAndReadsTheCopy)
{
    // Passes the document's hints on to the browser, which learns of the change of connection this
    // way. With the browser as context object the link ends when it is destroyed.
    QObject::connect(doc.get(), &CTamrixDoc::updateHint, browser.get(),
        [this](QObject* sender, int hint, QObject* object) { browser->OnUpdate(sender, hint, object); });
    model->SetSortOrder(1, false);
    ASSERT_EQ(model->TextOfRow(1, 1), QStringLiteral("Abbot, Ben"));
    const QString copy = QFileInfo(db->GetName()).absolutePath() + QStringLiteral("/Copy.tdb");
    // Saving under a new name moves the document to the copy, so a recordset still open on the old
    // connection would be left without it.
    ASSERT_TRUE(doc->DoSave(copy)) << allMessages().toStdString();
    EXPECT_EQ(model->Recordset(), nullptr) << "let go before the connection closed";
    // The new read comes from the event loop and not from DoSave itself, so a few turns are
    // allowed for it.
    for (int turn = 0; turn < 5 && !model->Recordset(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_NE(model->Recordset(), nullptr) << "read again from the copy";
    // The document is asked for its database again, since the connection has changed with the
    // save.
    EXPECT_EQ(model->Recordset()->GetDatabase(), doc->GetDatabase());
    // The surname order set before the save still holds after it.
    EXPECT_EQ(shownIds(), QList<int>({5, 4, 1, 2, 3}));
    EXPECT_EQ(model->TextOfRow(1, 1), QStringLiteral("Abbot, Ben"));
}

TEST_F(BrowserListOrderTest, SortIndexesByTypeAndColumn)
{
    // The quiet flag is set for sources and families by name: there a missing index is expected
    // and brings no message, as the test of tables without a name index checks.
    const struct
    {
        int type;
        int column;
        bool givenFirst;
        const char* index;
        bool quiet;
    } cases[] = {
        {kKindIndividual, 0, false, "PrimaryKey", false},
        {kKindIndividual, 1, false, "LastFirst", false},
        {kKindIndividual, 1, true, "Name", false},
        {kKindCitation, 1, false, "", false},
        {kKindEvent, 1, false, "DateKey", false},
        {kKindEvent, 2, false, "Tag", false},
        {kKindEvent, 3, false, "", false},
        {kKindEvent, 4, false, "PlaceKey", false},
        {kKindEventTag, 1, false, "Tag", false},
        {kKindEventTag, 2, false, "Name", false},
        {kKindEventTag, 3, false, "Language", false},
        {kKindSource, 1, false, "Name", true},
        {kKindFamily, 1, false, "Name", true},
        {kKindFamily, 2, false, "", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so the function has to write the flag in
        // both cases; leaving it untouched would fail.
        bool quiet = !c.quiet;
        EXPECT_EQ(BrowserSortIndex(c.type, c.column, c.givenFirst, &quiet), QString::fromLatin1(c.index))
            << c.type << "/" << c.column;
        EXPECT_EQ(quiet, c.quiet) << c.type << "/" << c.column;
    }
}

} // namespace
