// The places window driven as a user would, headless, on a scratch copy of
// the sample family: a place opened, an older name with its date typed into
// the names list, a name's date changed, names reordered, coordinates and
// notes set; saved, reopened and compared with the database.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ViewKind.h"
#include "places/PlaceLevels.h"
#include "database/SourceFocus.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/controls/LatLongEdit.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/controls/PickerFlagList.h"
#include "ui/list/MyListCtrl.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesLinksPage.h"
#include "views/places/PlacesNamesPage.h"
#include "views/places/PlacesNotesPage.h"
#include "views/places/PlacePickDialog.h"
#include "views/places/PlacesContactPage.h"
#include "views/places/PlacesView.h"
#include "views/places/ResearchStatusButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// Opens the places window on Ashby before each test. Two ids run through the tests: ashby is the
// place row, ashbyName the row of its standard name. Events, parents and notes of type 'A' refer
// to name rows, while notes of type 'P', flags and coordinates belong to the place, so a check has
// to bind the right one.
class PlacesViewTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone; without this check
        // the code below could go on with no database to query.
        if (HasFatalFailure())
            return;
        ashby = value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] LIKE 'Ashby%'")).toInt();
        ASSERT_GT(ashby, 0);
        // The query names no order, so it relies on the place having a single name at this point.
        ashbyName = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ?"), {ashby}).toInt();
        Open(ashby);
    }
    void TearDown() override
    {
        // The window works on doc and must be gone before the base class tears that down.
        view.reset();
        SampleDocumentTest::TearDown();
    }
    void Open(int place)
    {
        // The old window goes first: assigning the new one alone would build it while the old one
        // still lives.
        view.reset();
        view = std::make_unique<CPlacesView>(doc);
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        ASSERT_TRUE(view->GoToRecord(place, true));
        ASSERT_EQ(view->GetShownID(), place);
    }
    // Saves by closing the window, as the user does, and opens it again.
    void CloseAndReopen(int place)
    {
        // SaveRecord has to succeed before Open drops the old window with its typed text. The new
        // window is filled from the database, so later checks on its fields prove what was stored.
        ASSERT_TRUE(view->SaveRecord());
        Open(place);
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db->QueryValue(sql, params); }
    // Each row becomes one text with its cells joined by '|', so whole results compare in one
    // line. NULL reads like an empty text; where the two must differ the query itself has to ask,
    // as with IS NULL on the name date.
    QStringList rows(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        for (const QVariantList& row : db->Query(sql, params)) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Name, flags, sequence, full id, sort date set, date text of every name
    // of the place, in sequence order.
    QStringList NamesOf(int place)
    {
        // An example row is "Ashby|1|0|0|0|": flags 1 for the standard name, sequence 0, no full
        // id, no sort date, empty date text. The id as second key keeps the order fixed where
        // sequences are equal.
        return rows(QStringLiteral("SELECT [Name], [Flags], [Sequence], IFNULL([Full ID], 0), [Name Sort Date] <> 0, "
                                   "IFNULL([Name Date], '') FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence], [ID]"),
            {place});
    }
    // The date of a name as the names list shows it.
    QString ShownNameDate(const QString& name)
    {
        // A date lives in two columns, a sort number and a text, and FormatDate needs both. An
        // unknown name gives an empty text, so a missing row doesn't fail here by itself.
        const QList<QVariantList> found =
            db->Query(QStringLiteral("SELECT [Name Sort Date], [Name Date] FROM [Place Names] WHERE [Name] = ?"), {name});
        return found.isEmpty() ? QString() : FormatDate(found.first().value(0).toInt(), found.first().value(1).toString());
    }
    // Brings the page to the front on each call. It returns a reference, so a failed page change
    // can be reported with EXPECT but can't end the function as ASSERT would.
    CPlacesNamesPage& names()
    {
        EXPECT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageNames));
        return *view->namesPage();
    }
    CPlacesGeneralPage& general()
    {
        EXPECT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageGeneral));
        return *view->generalPage();
    }
    // Types a text into a cell of the names list, as the in-place edit does.
    static void TypeCell(CPlacesNamesPage& page, int row, int column, const QString& text)
    {
        // setText on the item fires the table's change signals, so the page can react as it does
        // to a real edit. The cell must already have an item, as item() gives null for a cell
        // without one.
        page.nameList->setCurrentCell(row, column);
        page.nameList->item(row, column)->setText(text);
    }
    // Adds a variant name with a date through the new-name row.
    void AddName(const QString& text, const QString& date)
    {
        CPlacesNamesPage& page = names();
        // The last row is the new-name row, with name id 0. Typing into it turns it into a name
        // and adds another new-name row below. With one stored name there are 2 rows and the text
        // goes into row 1; then there are 3 and the name is at 3 - 2 = 1. The name is in the
        // database at once: tests read its id without a SaveRecord.
        const int newRow = page.nameList->rowCount() - 1;
        ASSERT_EQ(page.NameOfRow(newRow), 0);
        TypeCell(page, newRow, CPlacesNamesPage::kColumnName, text);
        const int row = page.nameList->rowCount() - 2;
        ASSERT_EQ(page.nameList->item(row, CPlacesNamesPage::kColumnName)->text(), text);
        TypeCell(page, row, CPlacesNamesPage::kColumnDate, date);
    }

    int ashby = 0;
    int ashbyName = 0;
    std::unique_ptr<CPlacesView> view;
};

} // namespace

// Follows one variant name through three rounds of save and reopen: added with a date, given
// another date, then cleared of it.
TEST_F(PlacesViewTest, AnOlderNameWithItsDateIsStoredAndShownAgainAfterReopening)
{
    const QString standard = QStringLiteral("Ashby de la Zouch, Leicestershire, England");
    EXPECT_EQ(view->nameField()->text(), standard);
    EXPECT_EQ(general().nameEdit->text(), standard);
    const QStringList otherPlaces = rows(QStringLiteral("SELECT * FROM [Place Names] WHERE [Place ID] <> ? ORDER BY [ID]"), {ashby});

    AddName(QStringLiteral("Ashby, Leicestershire, England"), QStringLiteral("bef 1974"));
    CloseAndReopen(ashby);

    const QStringList stored = NamesOf(ashby);
    ASSERT_EQ(stored.size(), 2);
    // The standard name keeps flags 1 and sequence 0. The variant gets flags 0, sequence 1, the
    // standard name as its full id and a sort date.
    EXPECT_EQ(stored.at(0), standard + QStringLiteral("|1|0|0|0|"));
    EXPECT_TRUE(stored.at(1).startsWith(QStringLiteral("Ashby, Leicestershire, England|0|1|%1|1|").arg(ashbyName)))
        << stored.at(1).toStdString();
    EXPECT_TRUE(ShownNameDate(QStringLiteral("Ashby, Leicestershire, England")).contains(QStringLiteral("1974")));
    EXPECT_EQ(value(QStringLiteral("SELECT [Level] FROM [Place Names] WHERE [Name] = 'Ashby, Leicestershire, England'")),
        value(QStringLiteral("SELECT [Level] FROM [Places] WHERE [ID] = ?"), {ashby}));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM [Place Names] WHERE [Place ID] <> ? ORDER BY [ID]"), {ashby}), otherPlaces);

    // The reopened page lists both, with the date as the user wrote it.
    CPlacesNamesPage& page = names();
    ASSERT_EQ(page.nameList->rowCount(), 3);
    EXPECT_EQ(page.nameList->item(1, CPlacesNamesPage::kColumnName)->text(), QStringLiteral("Ashby, Leicestershire, England"));
    EXPECT_TRUE(page.nameList->item(1, CPlacesNamesPage::kColumnDate)->text().contains(QStringLiteral("1974")));
    EXPECT_TRUE(page.nameList->item(0, CPlacesNamesPage::kColumnDate)->text().isEmpty());
    // The tab is marked once there is a name besides the standard one; with that alone the mark is
    // 0, as the deletion test below expects.
    EXPECT_EQ(view->sheet()->GetPage(CPlacesView::kPageNames)->tabMark(), 1);
    // The links page can now tell the two names apart.
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageLinks));
    EXPECT_TRUE(view->linksPage()->nameCombo()->isEnabled());
    // The variant is the last of four entries, and its item data is its name id.
    EXPECT_EQ(view->linksPage()->nameCombo()->count(), 4);
    EXPECT_EQ(view->linksPage()->nameCombo()->itemData(3).toInt(),
        value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Ashby, Leicestershire, England'")).toInt());

    // The date changes; clearing it stores sort date 0 and no date.
    TypeCell(page, 1, CPlacesNamesPage::kColumnDate, QStringLiteral("1850"));
    CloseAndReopen(ashby);
    EXPECT_EQ(ShownNameDate(QStringLiteral("Ashby, Leicestershire, England")), QStringLiteral("1850"));
    TypeCell(names(), 1, CPlacesNamesPage::kColumnDate, QString());
    CloseAndReopen(ashby);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Name Sort Date], [Name Date] IS NULL FROM [Place Names] WHERE [Name] = 'Ashby, Leicestershire, England'")),
        QStringList{QStringLiteral("0|1")});
}

TEST_F(PlacesViewTest, ANewNameLeftEmptyIsNeverWrittenAndASavedNameIsNeverEmptied)
{
    const QStringList before = NamesOf(ashby);
    CPlacesNamesPage& page = names();
    // The row added here stays empty and is dropped on saving without an error: SaveRecord still
    // answers true in CloseAndReopen.
    page.OnAddItem();
    CloseAndReopen(ashby);
    EXPECT_EQ(NamesOf(ashby), before);

    // Emptying the standard name asks to delete it, which is refused: the
    // user is told, the list shows the name again and the database keeps it.
    services.messages().Script(1);
    TypeCell(names(), 0, CPlacesNamesPage::kColumnName, QString());
    EXPECT_EQ(services.messages().LastText(), ResString(2143));
    EXPECT_EQ(view->namesPage()->nameList->item(0, CPlacesNamesPage::kColumnName)->text(),
        QStringLiteral("Ashby de la Zouch, Leicestershire, England"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [ID] = ?"), {ashbyName}).toString(),
        QStringLiteral("Ashby de la Zouch, Leicestershire, England"));
}

TEST_F(PlacesViewTest, ARowDraggedToTheTopBecomesTheStandardNameWithoutShortOrAutoreplace)
{
    AddName(QStringLiteral("Ashby"), QString());
    CPlacesNamesPage& page = names();
    // The new name is Short and Autoreplace.
    ASSERT_TRUE(page.SelectSubItem(page.NameOfRow(1)));
    page.shortCheck->setChecked(true);
    page.autoreplaceCheck->setChecked(true);
    ASSERT_TRUE(page.SaveRecord());
    const int ashbyShort = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Ashby'")).toInt();
    // The standard name points to its short form.
    EXPECT_EQ(value(QStringLiteral("SELECT [Full ID] FROM [Place Names] WHERE [ID] = ?"), {ashbyName}).toInt(), ashbyShort);

    page.LoadRecord();
    ASSERT_TRUE(page.MoveRow(1, 0));
    // The roles are swapped: Ashby has flags 1, with its short and autoreplace bits gone, sequence
    // 0 and no full id; the former standard name has flags 0, sequence 1 and the id of Ashby as
    // full id.
    EXPECT_EQ(NamesOf(ashby), (QStringList{QStringLiteral("Ashby|1|0|0|0|"),
                                  QStringLiteral("Ashby de la Zouch, Leicestershire, England|0|1|%1|0|").arg(ashbyShort)}));
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Ashby"));
}

TEST_F(PlacesViewTest, TheNewOrderIsWrittenWhollyOrNotAtAll)
{
    AddName(QStringLiteral("Ashby"), QString());
    AddName(QStringLiteral("Ashby Magna"), QString());
    CPlacesNamesPage& page = names();
    page.LoadRecord();
    // The helper runs the move with a failure at one write after another, until a run goes
    // through, and gives the number of writes. Moving row 2 to the top changes the sequence of all
    // three names, hence at least 3.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // Each run starts from the stored order.
        view->namesPage()->MarkListForRebuild();
        view->namesPage()->LoadRecord();
        return view->namesPage()->MoveRow(2, 0);
    });
    EXPECT_GE(writes, 3);
    EXPECT_EQ(NamesOf(ashby).first().section(QLatin1Char('|'), 0, 1), QStringLiteral("Ashby Magna|1"));
}

// Values are typed on two pages and saved with the notes page in front, so leaving the general
// page must not lose its coordinates and date.
TEST_F(PlacesViewTest, CoordinatesDateAndNotesOfThePlaceAreStored)
{
    CPlacesGeneralPage& page = general();
    ASSERT_TRUE(page.latitudeEdit->SetValue(524500));
    ASSERT_TRUE(page.longitudeEdit->SetValue(-12800));
    page.dateEdit->setText(QStringLiteral("1850"));
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageNotes));
    view->notesPage()->generalNote->setPlainText(QStringLiteral("A market town."));
    view->notesPage()->researchNote->setPlainText(QStringLiteral("Parish registers from 1561."));
    CloseAndReopen(ashby);
    // The columns hold the same whole numbers as the edits, with the sign kept: -12800 reads back
    // as -12800.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Latitude], [Longitude] FROM [Places] WHERE [ID] = ?"), {ashby}),
        QStringList{QStringLiteral("524500|-12800")});
    const QList<QVariantList> date = db->Query(QStringLiteral("SELECT [Place Sort Date], [Place Date] FROM [Places] WHERE [ID] = ?"), {ashby});
    ASSERT_EQ(date.size(), 1);
    EXPECT_EQ(FormatDate(date.first().value(0).toInt(), date.first().value(1).toString()), QStringLiteral("1850"));
    // Two rows, one per note: G is the general note and R the research note.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Note Type] FROM [Notes] WHERE [Ref Type] = 'P' AND [Ref] = ? ORDER BY 1"), {ashby}),
        (QStringList{QStringLiteral("G"), QStringLiteral("R")}));
    EXPECT_TRUE(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'P' AND [Ref] = ? AND [Note Type] = 'G'"), {ashby})
                    .toString().contains(QStringLiteral("A market town.")));
    // The reopened view shows them again.
    EXPECT_EQ(general().latitudeEdit->GetValue(), 524500);
    EXPECT_EQ(general().dateEdit->text(), QStringLiteral("1850"));
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageNotes));
    EXPECT_EQ(view->notesPage()->researchNote->toPlainText(), QStringLiteral("Parish registers from 1561."));
    EXPECT_EQ(view->sheet()->GetPage(CPlacesView::kPageNotes)->tabMark(), 1);
}

TEST_F(PlacesViewTest, ANewPlaceIsWrittenOnlyWithANameAndACommaMakesItASite)
{
    const int placesBefore = value(QStringLiteral("SELECT COUNT(*) FROM [Places]")).toInt();
    // New lower place from a level-1 place starts at level 2.
    ASSERT_TRUE(view->OnCommand(kCmdAddItem));
    // Ashby itself is at level 1 here, as its standard name already spells out county and country,
    // hence 1 + 1 = 2.
    EXPECT_EQ(view->places()->m_Level, 2);
    // An unnamed new place is no error: SaveRecord answers true and writes no place row.
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Places]")).toInt(), placesBefore);

    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    general().nameEdit->setText(QStringLiteral("The Old Mill, Ashby"));
    ASSERT_TRUE(view->SaveRecord());
    const int added = value(QStringLiteral("SELECT MAX([ID]) FROM [Places]")).toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Places]")).toInt(), placesBefore + 1);
    // The comma in the name puts it at level 6, a site, in the place row and in the name row
    // alike; flags 1 make the name its standard name.
    EXPECT_EQ(rows(QStringLiteral("SELECT p.[Level], n.[Level], n.[Name], n.[Flags] FROM [Places] p JOIN [Place Names] n "
                                  "ON n.[Place ID] = p.[ID] WHERE p.[ID] = ?"),
                  {added}),
        QStringList{QStringLiteral("6|6|The Old Mill, Ashby|1")});
}

TEST_F(PlacesViewTest, TheLevelsAPlaceMayTakeFollowItsParentAndItsChildren)
{
    // A chain of names: a county (3) over the place, a site (6) below it.
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (901, 3), (902, 5), (903, 6), (904, 1)"));
    // Parent ID takes name ids, not place ids, which is why the chain runs 9003, 9002, 9001.
    // England, 9004, stands apart from it as a level 1 parent for the last case.
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Parent ID], [Flags], [Sequence]) VALUES "
                               "(9001, 901, 3, 'Leicestershire', 0, 1, 0), (9002, 902, 5, 'Ashby', 9001, 1, 0), "
                               "(9003, 903, 6, 'Mill', 9002, 1, 0), (9004, 904, 1, 'England', 0, 1, 0)"));
    // standard is the name id of the place's standard name, 0 for a new place, and parent the name
    // id above it. In allowed, bit 0 stands for level 1 and so on up to bit 5 for level 6.
    struct Case {
        QString text;
        int standard;
        int parent;
        int level;
        int allowed;
    };
    // 0x18 is 8 + 16, bits 3 and 4, so levels 4 and 5: the county above is at 3 and the mill below
    // at 6. A new place has nothing below it and gets level 6 as well, 0x38. For Leicestershire
    // the child at 5 leaves levels 1 to 4, 0x0F. Nothing limits Rutland under a level 1 parent:
    // 0x3F is all six.
    const Case cases[] = {
        {QStringLiteral("Ashby"), 9002, 9001, 5, 0x18},        // levels 4 and 5 only
        {QStringLiteral("Ashby"), 0, 9001, 5, 0x38},           // new: below the county
        {QStringLiteral("Ashby, Mill"), 9002, 9001, 5, 0x20},  // a comma: a site
        {QStringLiteral("Mill"), 9003, 9002, 6, 0x20},         // below a settlement: a site
        {QStringLiteral("Leicestershire"), 9001, 0, 3, 0x0F},  // a child at 5 rules out 5 and 6
        {QStringLiteral("Rutland"), 0, 9004, 2, 0x3F},         // a country parent rules out nothing
    };
    for (const Case& test : cases) {
        EXPECT_EQ(AllowedPlaceLevels(*db, test.text, test.standard, test.parent, test.level), test.allowed)
            << test.text.toStdString() << " " << test.standard;
    }
}

TEST_F(PlacesViewTest, TheLinksPageListsTheEventsAtThePlace)
{
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageLinks));
    CPlacesLinksPage& page = *view->linksPage();
    // An event's Place column holds a name id, so the count binds ashbyName. With a single name
    // that covers the whole place.
    const int events = value(QStringLiteral("SELECT COUNT(*) FROM [Events] WHERE [Place] = ?"), {ashbyName}).toInt();
    ASSERT_GT(events, 0);
    EXPECT_EQ(page.list->GetItemCount(), events);
    EXPECT_FALSE(page.nameCombo()->isEnabled()) << "one name: nothing to filter";
    EXPECT_EQ(view->sheet()->GetPage(CPlacesView::kPageLinks)->tabMark(), 1);
}

TEST_F(PlacesViewTest, TheResearchButtonsShowTheResearchOfThePlaceAndOfTheName)
{
    CResearchStatusButton* button = general().researchButton;
    EXPECT_EQ(button->status(), 0);
    EXPECT_EQ(button->toolTip(), ResString(41882));
    // A target of the place with an open search; one of its name, stopped.
    db->Execute(QStringLiteral("INSERT INTO [Research] ([ID], [Type], [Main ID], [Sub ID]) VALUES (71, 2, ?, 0), (72, 258, ?, ?)"),
        {ashby, ashby, ashbyName});
    db->Execute(QStringLiteral("INSERT INTO [Searches] ([Research ID], [Start Date], [Stop Date]) VALUES (71, 0, 0), (72, 0, 185106212)"));
    // Opening again is needed to show rows inserted behind the window. It also destroys the old
    // buttons, so button must not be used from here on and the checks fetch the page anew.
    Open(ashby);
    // Stop date 0 means the search is still open, status 2; the search for the name has a stop
    // date and gives 3. The place's button leaves out the name's research, and the other way
    // round.
    EXPECT_EQ(general().researchButton->status(), 2);
    EXPECT_EQ(general().researchButton->toolTip(), ResString(2160));
    CPlacesNamesPage& page = names();
    ASSERT_TRUE(page.SelectSubItem(ashbyName));
    EXPECT_EQ(page.researchButton->status(), 3);
    // The new-name row has no research.
    page.OnAddItem();
    EXPECT_EQ(page.researchButton->status(), 0);
    // With no research the tooltip differs by page: 41881 for a name, 41882 for a place.
    EXPECT_EQ(page.researchButton->toolTip(), ResString(41881));
}

TEST(ResearchStatusButtonTest, EachStatusHasItsPictureAndTooltip)
{
    // The statuses past either end, 4 and -1, fall back to the picture of status 0.
    const struct {
        int status;
        int picture;
    } cases[] = {{0, 271}, {1, 272}, {2, 399}, {3, 400}, {4, 271}, {-1, 271}};
    for (const auto& test : cases)
        EXPECT_EQ(CResearchStatusButton::PictureOf(test.status), test.picture) << test.status;
    CResearchStatusButton button;
    // The second argument is the tooltip for a status with research, the third the one for status
    // 0. The steps below build on each other: 2160 has to be showing for the next two calls to
    // prove that it is kept.
    button.SetStatus(1, 2160, 41882);
    EXPECT_EQ(button.toolTip(), ResString(2160));
    // A negative id, or a string that loads empty, keeps the tooltip.
    button.SetStatus(0, 2160, -1);
    EXPECT_EQ(button.toolTip(), ResString(2160));
    button.SetStatus(0, 2160, 42899);
    EXPECT_EQ(button.toolTip(), ResString(2160));
    button.SetStatus(0, 2160, 41882);
    EXPECT_EQ(button.toolTip(), ResString(41882));
    // The pictures differ, so the status is seen.
    EXPECT_NE(CResearchStatusButton::DrawPicture(271), CResearchStatusButton::DrawPicture(399));
}

TEST_F(PlacesViewTest, APlaceRenamedUnderAParentWithAnOlderNameCoordinatesAndANoteIsNamedByItsChain)
{
    // A country first, as a new place of its own.
    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    general().nameEdit->setText(QStringLiteral("England"));
    ASSERT_TRUE(view->SaveRecord());
    // The name id is taken, not the place id, since the parent edit links to name rows.
    const int england = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'England'")).toInt();
    ASSERT_GT(england, 0);

    Open(ashby);
    CPlacesGeneralPage& page = general();
    page.nameEdit->setText(QStringLiteral("Ashby de la Zouch"));
    page.parentEdit->SetLinkedRecord(england);
    // This combo counts from 0, so index 4 stores level 5; the level combo of the picker uses the
    // level itself as index.
    page.levelCombo->setCurrentIndex(4); // a settlement
    ASSERT_TRUE(page.latitudeEdit->SetValue(524500));
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageNotes));
    view->notesPage()->generalNote->setPlainText(QStringLiteral("A market town."));
    // With this the general, notes and names pages have been filled in turn, and after a single
    // CloseAndReopen all of it must be stored.
    AddName(QStringLiteral("Ashby-de-la-Zouch"), QStringLiteral("bef 1974"));
    CloseAndReopen(ashby);

    EXPECT_EQ(rows(QStringLiteral("SELECT [Level], [Latitude] FROM [Places] WHERE [ID] = ?"), {ashby}),
        QStringList{QStringLiteral("5|524500")});
    // The variant was given no parent or level of its own; it gets those of the standard name,
    // England's name row and level 5.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Name], [Parent ID], [Level], [Flags] FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence]"),
                  {ashby}),
        (QStringList{QStringLiteral("Ashby de la Zouch|%1|5|1").arg(england), QStringLiteral("Ashby-de-la-Zouch|%1|5|0").arg(england)}));
    EXPECT_TRUE(ShownNameDate(QStringLiteral("Ashby-de-la-Zouch")).contains(QStringLiteral("1974")));
    EXPECT_TRUE(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'P' AND [Ref] = ?"), {ashby})
                    .toString().contains(QStringLiteral("A market town.")));

    // Everything that names the place follows: the header, the place phrase
    // of an event sentence, the full name lists and pickers show.
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Ashby de la Zouch, England"));
    CPlacesNamesSet names(db);
    names.Open();
    // The stored name is just the town; ", England" is added from the parent row.
    EXPECT_EQ(names.GetFullName(ashbyName, -1, kPlaceKeepDefault), QStringLiteral("Ashby de la Zouch, England"));
    EXPECT_EQ(names.FormatPlacePhrase(ashbyName, nullptr, kPhrasePrepositions, kSiteLevel),
        QStringLiteral("in Ashby de la Zouch, England"));
    CPlacesSet placeRow(db);
    placeRow.Open();
    ASSERT_TRUE(placeRow.FindByID(ashby));
    EXPECT_EQ(placeRow.GetDisplayName(), QStringLiteral("Ashby de la Zouch, England"));
}

TEST_F(PlacesViewTest, LookingAtAPlaceNamedWithCommasLeavesItAsItWas)
{
    // The rows as the file holds them, before any window showed them.
    view.reset();
    // SetUp has already shown this document in a window, so a fresh copy is opened to get rows
    // that no window has touched. The view is reset before the close, as it works on the document.
    doc.OnCloseDocument();
    const QString fresh = dir.filePath(QStringLiteral("Fresh.tdb"));
    ASSERT_TRUE(CopySampleFamily(fresh));
    ASSERT_TRUE(doc.OnOpenDocument(fresh));
    // The pointer taken from the document before it was closed must be replaced ahead of the next
    // query.
    db = doc.GetDatabase();
    // SELECT * takes in all columns, so a changed date or level shows up as well as a changed
    // name. The ids from SetUp still hold, since both files are copies of the same sample.
    const QStringList before = rows(QStringLiteral("SELECT * FROM [Places] WHERE [ID] = ?"), {ashby})
        + rows(QStringLiteral("SELECT * FROM [Place Names] WHERE [Place ID] = ?"), {ashby});
    Open(ashby);
    const int contacts = value(QStringLiteral("SELECT COUNT(*) FROM [Contacts]")).toInt();
    for (int page : {CPlacesView::kPageNames, CPlacesView::kPageContact, CPlacesView::kPageNotes, CPlacesView::kPageLinks,
             CPlacesView::kPageGeneral})
        ASSERT_TRUE(view->sheet()->SetActivePage(page));
    CloseAndReopen(ashby);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM [Places] WHERE [ID] = ?"), {ashby})
            + rows(QStringLiteral("SELECT * FROM [Place Names] WHERE [Place ID] = ?"), {ashby}),
        before);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Contacts]")).toInt(), contacts) << "no address was typed";
}

namespace {

// A variant name of Ashby with something that refers to it: an event, a
// name below it, a note and a list entry.
struct VariantName {
    // These are row ids, 0 where the query found nothing; below is a name id, the lowest that
    // belongs to another place.
    int id = 0;
    int event = 0;
    int below = 0;
};

// Needs the name 'Ashby Magna' in the database already, and an event at Ashby. It writes past the
// window, so the caller opens that again before looking at the rows. Each reference is of another
// kind, so a deletion that forgets one leaves that row pointing at a missing name.
VariantName AddReferredVariant(DbDatabase& db, int ashbyName)
{
    VariantName variant;
    variant.id = db.QueryValue(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Ashby Magna'")).toInt();
    variant.event = db.QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Events] WHERE [Place] = ?"), {ashbyName}).toInt();
    variant.below = db.QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Place Names] WHERE [Place ID] <> "
                                                 "(SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?)"),
                          {ashbyName})
                        .toInt();
    db.Execute(QStringLiteral("UPDATE [Events] SET [Place] = ? WHERE [ID] = ?"), {variant.id, variant.event});
    db.Execute(QStringLiteral("UPDATE [Place Names] SET [Parent ID] = ? WHERE [ID] = ?"), {variant.id, variant.below});
    db.Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('A', ?, 'G', 'Old spelling.')"),
        {variant.id});
    db.Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type]) VALUES (77, 'Names', 'A')"));
    db.Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (77, 'A', ?)"), {variant.id});
    return variant;
}

} // namespace

TEST_F(PlacesViewTest, ADeletedNameHandsEveryReferenceToTheStandardName)
{
    AddName(QStringLiteral("Ashby Magna"), QString());
    const VariantName variant = AddReferredVariant(*db, ashbyName);
    ASSERT_GT(variant.id, 0);
    ASSERT_GT(variant.event, 0);
    Open(ashby);
    CPlacesNamesPage& page = names();
    ASSERT_EQ(page.NameOfRow(1), variant.id);
    // The Delete key on the row asks first; No keeps the name.
    services.messages().Script(IDNO);
    page.nameList->setCurrentCell(1, CPlacesNamesPage::kColumnName);
    // sendEvent handles the event before it returns and doesn't take ownership, so a press on the
    // stack will do.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(page.nameList, &press);
    EXPECT_EQ(services.messages().LastText(), FormatMessage(ResString(2144), QStringLiteral("Ashby Magna")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Place Names] WHERE [ID] = ?"), {variant.id}).toInt(), 1);
    EXPECT_EQ(page.nameList->item(1, CPlacesNamesPage::kColumnName)->text(), QStringLiteral("Ashby Magna"));

    // Emptying its text asks again; Yes deletes it.
    services.messages().Script(IDYES);
    // The deletion runs within this setText, so the database can be checked straight after. The
    // event, the name below, the note and the list entry must now refer to ashbyName.
    TypeCell(page, 1, CPlacesNamesPage::kColumnName, QString());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Place Names] WHERE [ID] = ?"), {variant.id}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Place] FROM [Events] WHERE [ID] = ?"), {variant.event}).toInt(), ashbyName);
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {variant.below}).toInt(), ashbyName);
    EXPECT_TRUE(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'A' AND [Ref] = ? AND [Note Type] = 'G'"),
        {ashbyName}).toString().contains(QStringLiteral("Old spelling.")));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Ref] FROM [List Links] WHERE [List Ref] = 77")), QStringList{QString::number(ashbyName)});
    EXPECT_EQ(NamesOf(ashby), QStringList{QStringLiteral("Ashby de la Zouch, Leicestershire, England|1|0|0|0|")});
    // The list is the standard name and the new-name row.
    EXPECT_EQ(view->namesPage()->nameList->rowCount(), 2);
    EXPECT_EQ(view->sheet()->GetPage(CPlacesView::kPageNames)->tabMark(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlacesViewTest, ANameIsDeletedWhollyOrNotAtAll)
{
    AddName(QStringLiteral("Ashby Magna"), QString());
    const VariantName variant = AddReferredVariant(*db, ashbyName);
    Open(ashby);
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CPlacesNamesPage& page = *view->namesPage();
        // A failed run may have left the list out of step with the restored rows, so it is rebuilt
        // before row 1 is deleted again.
        page.MarkListForRebuild();
        page.LoadRecord();
        return page.DeleteRow(1);
    }, QStringLiteral("delete a place name"));
    // At least the event, the name below, the note, the list entry and the name row itself.
    EXPECT_GE(writes, 5);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Place Names] WHERE [ID] = ?"), {variant.id}).toInt(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlacesViewTest, TheStandardNameIsNeverDeleted)
{
    const QStringList before = NamesOf(ashby);
    CPlacesNamesPage& page = names();
    // Row 0 holds the standard name. The refusal must come from DeleteRow itself, not just from
    // the key or cell handling in front of it.
    EXPECT_FALSE(page.DeleteRow(0));
    EXPECT_EQ(services.messages().LastText(), ResString(2143));
    EXPECT_FALSE(page.DeleteRow(1)) << "the new-name row holds no name";
    EXPECT_EQ(NamesOf(ashby), before);
    EXPECT_EQ(page.nameList->item(0, CPlacesNamesPage::kColumnName)->text(), QStringLiteral("Ashby de la Zouch, Leicestershire, England"));
}

TEST_F(PlacesViewTest, EachNameHasItsOwnParentMarkAndCitation)
{
    AddName(QStringLiteral("Ashby Magna"), QString());
    const int variant = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Ashby Magna'")).toInt();
    const int standardParent = value(QStringLiteral("SELECT IFNULL([Parent ID], 0) FROM [Place Names] WHERE [ID] = ?"), {ashbyName}).toInt();
    const int county = value(QStringLiteral("SELECT MIN([ID]) FROM [Place Names] WHERE [Place ID] <> ?"), {ashby}).toInt();
    CPlacesNamesPage& page = names();
    ASSERT_TRUE(page.SelectSubItem(variant));
    // The parent edit works on the name selected before it, so SelectSubItem comes first, and the
    // standard name must keep its own parent.
    page.parentEdit->SetLinkedRecord(county);
    CloseAndReopen(ashby);
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {variant}).toInt(), county);
    EXPECT_EQ(value(QStringLiteral("SELECT IFNULL([Parent ID], 0) FROM [Place Names] WHERE [ID] = ?"), {ashbyName}).toInt(), standardParent);
    ASSERT_TRUE(names().SelectSubItem(variant));
    EXPECT_EQ(view->namesPage()->parentEdit->GetLinkedRecord(), county);
    ASSERT_TRUE(view->namesPage()->SelectSubItem(ashbyName));
    EXPECT_EQ(view->namesPage()->parentEdit->GetLinkedRecord(), standardParent);

    // The mark command marks the name chosen, not the place.
    ASSERT_TRUE(view->namesPage()->SelectSubItem(variant));
    view->namesPage()->ToggleMark();
    // With 4 as last argument SetRecordMark is used to read a mark; 1 sets it, as in the test of
    // ClearMarks. Kind 34 is a name and 54 a place, so these three lines show the variant marked,
    // but neither the standard name nor the place.
    EXPECT_EQ(doc.SetRecordMark(variant, 34, 4), 1);
    EXPECT_EQ(doc.SetRecordMark(ashbyName, 34, 4), 0);
    EXPECT_EQ(doc.SetRecordMark(ashby, 54, 4), 0);
    view->namesPage()->ToggleMark();
    EXPECT_EQ(doc.SetRecordMark(variant, 34, 4), 0);

    // A click in the citation cell cites the focus source for that name.
    const int source = value(QStringLiteral("SELECT MIN([ID]) FROM [Sources]")).toInt();
    ASSERT_GT(source, 0);
    // CiteRow cites the source in focus, so one has to be set first.
    doc.SourceFocus().SetSource(source);
    int row = 0;
    while (row < view->namesPage()->nameList->rowCount() && view->namesPage()->NameOfRow(row) != variant)
        ++row;
    EXPECT_GT(view->namesPage()->CiteRow(row), 0);
    // One row and not two: the query would also return a citation of the standard name. Ind Ref
    // holds the place id and Data Item Ref the name id.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Data Item Code], [Ind Ref], [Data Item Ref], [Source Ref] FROM [Citations] "
                                  "WHERE [Data Item Code] = 34 AND [Data Item Ref] IN (?, ?)"),
                  {variant, ashbyName}),
        QStringList{QStringLiteral("34|%1|%2|%3").arg(ashby).arg(variant).arg(source)});
}

TEST_F(PlacesViewTest, AnotherPlaceMergedIntoTheShownOneAfterTheUserChoseAndAgreed)
{
    // In the sample Loughborough has id 2 both as a place and as a name, so the one number serves
    // the queries on Places, Events and Place Names.
    const int loughborough = 2;
    int offered = 0;
    // Stands in for the user at the picker: it checks how the picker was set up, chooses a place
    // and answers as the dialog would. The cast holds because the merge opens a place picker.
    view->SetPickerRunner([&](CPickDialog& picker) {
        auto& places = static_cast<CPlacePickDialog&>(picker);
        // The picker starts on the shown place and lists its level only.
        offered = places.m_ChosenID;
        EXPECT_EQ(places.m_HighestLevel, 1);
        EXPECT_EQ(places.m_LowestLevel, 1);
        EXPECT_TRUE(places.m_Caption.contains(QStringLiteral("Ashby de la Zouch")));
        places.m_ChosenID = loughborough;
        return int(CPickDialog::kPickOne);
    });
    // No keeps both.
    const QStringList before = SortedDump(*db);
    // The place is chosen in the picker, but the question after it is declined: the merge answers
    // 0 and the whole dump stays the same.
    services.messages().Script(IDCANCEL);
    EXPECT_EQ(view->MergeAnotherPlace(), 0);
    EXPECT_EQ(offered, ashby);
    EXPECT_EQ(SortedDump(*db), before);

    // Events refer to the name row, which moves to the kept place under its own id, so their
    // number at that id has to be the same after the merge.
    const int eventsThere = value(QStringLiteral("SELECT COUNT(*) FROM [Events] WHERE [Place] = ?"), {loughborough}).toInt();
    ASSERT_TRUE(view->IsCommandEnabled(kCmdMergeRecord));
    ASSERT_TRUE(view->OnCommand(kCmdMergeRecord));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Places] WHERE [ID] = ?"), {loughborough}).toInt(), 0);
    // Loughborough follows Ashby as a variant: bit 0 of its flags, the sign of the standard name,
    // is cleared.
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID], [Flags] & 1 FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence]"), {ashby}),
        (QStringList{QStringLiteral("%1|1").arg(ashbyName), QStringLiteral("%1|0").arg(loughborough)}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Events] WHERE [Place] = ?"), {loughborough}).toInt(), eventsThere);
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("rows were changed"))) << services.messages().LastText().toStdString();
    EXPECT_TRUE(NoDanglingReferences(*db));
    // The view shows the kept place with both names.
    EXPECT_EQ(view->GetShownID(), ashby);
    EXPECT_EQ(names().nameList->rowCount(), 3);
}

TEST_F(PlacesViewTest, AMergeOfPlacesIsWhollyDoneOrNotAtAll)
{
    view->SetPickerRunner([](CPickDialog& picker) {
        picker.m_ChosenID = 3;
        return int(CPickDialog::kPickOne);
    });
    // The picker runner stays set and chooses place 3 in each run. MergeAnotherPlace gives a
    // number, 0 when nothing was merged, which the comparison turns into the yes or no that the
    // helper needs.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return view->MergeAnotherPlace() > 0; }, QStringLiteral("merge places"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Places] WHERE [ID] = 3")).toInt(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlacesViewTest, TheHeaderFindsAPlaceByNumberOrNameAndOffersToCreateAnUnknownOne)
{
    // A number.
    EXPECT_FALSE(view->GoToTypedNumber(QStringLiteral("99999")));
    EXPECT_EQ(services.messages().LastText(), FormatMessage(ResString(589), 99999));
    EXPECT_EQ(view->GetShownID(), ashby);
    EXPECT_TRUE(view->GoToTypedNumber(QStringLiteral("3")));
    EXPECT_EQ(view->GetShownID(), 3);
    EXPECT_EQ(view->numberField()->text(), QStringLiteral("3"));

    // A name that one place has.
    EXPECT_TRUE(view->GoToTypedName(QStringLiteral("Loughborough, Leicestershire, England")));
    EXPECT_EQ(view->GetShownID(), 2);
    // A name that two places have: the picker over them.
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (950, 1)"));
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Flags], [Sequence]) VALUES "
                               "(9500, 950, 1, 'Derby, Derbyshire, England', 1, 0)"));
    QString filter;
    view->SetPickerRunner([&](CPickDialog& picker) {
        filter = picker.m_InitialNameFilter;
        // The answer is the place id 950, not the name id 9500.
        picker.m_ChosenID = 950;
        return int(CPickDialog::kPickOne);
    });
    EXPECT_TRUE(view->GoToTypedName(QStringLiteral("Derby, Derbyshire, England")));
    EXPECT_EQ(filter, QStringLiteral("Derby, Derbyshire, England"));
    EXPECT_EQ(view->GetShownID(), 950);

    // An unknown name: No changes nothing, Yes creates the place.
    const int placesBefore = value(QStringLiteral("SELECT COUNT(*) FROM [Places]")).toInt();
    services.messages().Script(IDNO);
    EXPECT_FALSE(view->GoToTypedName(QStringLiteral("Measham")));
    EXPECT_EQ(services.messages().LastText(), FormatMessage(ResString(2370), QStringLiteral("Measham")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Places]")).toInt(), placesBefore);
    EXPECT_EQ(view->GetShownID(), 950);
    services.messages().Script(IDYES);
    EXPECT_TRUE(view->GoToTypedName(QStringLiteral("Measham")));
    const int measham = value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] = 'Measham'")).toInt();
    ASSERT_GT(measham, 0);
    EXPECT_EQ(view->GetShownID(), measham);
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("Measham"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Places]")).toInt(), placesBefore + 1);
}

TEST_F(PlacesViewTest, ClearMarksUnmarksEveryPlace)
{
    doc.SetRecordMark(1, 0, 1); // a person's mark is of another kind

    // Kind 54 marks places, 34 names and 0 persons; the command has to clear the first two and
    // leave the last.
    doc.SetRecordMark(ashby, 54, 1);
    doc.SetRecordMark(2, 54, 1);
    doc.SetRecordMark(ashbyName, 34, 1);
    // The marks were set on the document, past the window, so the header must be told; a bold
    // number shows the mark. After the command below it is updated without this call.
    view->RefreshHeader();
    EXPECT_TRUE(view->numberField()->font().bold());
    ASSERT_TRUE(view->OnCommand(kCmdClearKindMarks));
    EXPECT_EQ(doc.SetRecordMark(ashby, 54, 4), 0);
    EXPECT_EQ(doc.SetRecordMark(2, 54, 4), 0);
    EXPECT_EQ(doc.SetRecordMark(ashbyName, 34, 4), 0) << "the names' marks go with the places'";
    EXPECT_FALSE(view->numberField()->font().bold());
    EXPECT_EQ(doc.SetRecordMark(1, 0, 4), 1);
}

TEST_F(PlacesViewTest, ALinkRowOpensThePlaceBelowInThisViewAndKnowsAnEventsPerson)
{
    // Loughborough lies below Ashby.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Parent ID] = ? WHERE [ID] = 2"), {ashbyName});
    Open(ashby);
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageLinks));
    CPlacesLinksPage& page = *view->linksPage();
    // -1 means not found yet; the loop notes the first row of each kind, as links to places and
    // events come in one list.
    int below = -1;
    int event = -1;
    for (int row = 0; row < page.list->GetItemCount(); ++row) {
        const PlaceRefTarget target = page.TargetOfRow(row);
        if (target.viewKind == kViewPlaces && below < 0)
            below = row;
        if (target.viewKind == kViewIndividuals && event < 0)
            event = row;
    }
    ASSERT_GE(event, 0);
    const int eventId = page.list->GetItemText(event, 0).toInt();
    const PlaceRefTarget person = page.TargetOfRow(event);
    EXPECT_EQ(person.page, 6);
    EXPECT_EQ(person.subId, eventId);
    // The person is the one in Other if that is above 0, otherwise the one in Primary.
    EXPECT_EQ(person.recordId, value(QStringLiteral("SELECT CASE WHEN [Other] > 0 THEN [Other] ELSE [Primary] END "
                                                    "FROM [Events] WHERE [ID] = ?"), {eventId}).toInt());
    ASSERT_GE(below, 0);
    // A row for a place opens in this same window, which moves from Ashby to place 2.
    EXPECT_TRUE(page.OpenRow(below));
    EXPECT_EQ(view->GetShownID(), 2);
}

namespace {

// QLineEdit sends textEdited for typing but not for setText, so the signal is sent by hand to
// reach code that listens for user input.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

} // namespace

TEST_F(PlacesViewTest, ThePlacesAddressAndFlagsAreStoredAndShownAgain)
{
    db->Execute(QStringLiteral("INSERT INTO [Place Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES "
                               "(5, 'PARISH', 9, 'Parish'), (6, 'MARKET', 9, 'Market town')"));
    Open(ashby);
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageContact));
    CPlacesContactPage& page = *view->contactPage();
    page.FillFlagList(true);
    // At least RECENT and the two flags added above.
    ASSERT_GE(page.flagList->count(), 3);
    TypeInto(page.address1Edit, QStringLiteral("Tourist Office, North Street"));
    TypeInto(page.postalCodeEdit, QStringLiteral("LE65 1HU"));
    page.noteEdit->setPlainText(QStringLiteral("Open on Saturdays."));
    // The place is RECENT already; Market town is added.
    EXPECT_EQ(page.flagList->CheckedIds(), QList<int>{1});
    // SetCheckedIds replaces the whole selection, so flag 1 must be named again to stay.
    page.flagList->SetCheckedIds({1, 6});
    CloseAndReopen(ashby);

    EXPECT_EQ(rows(QStringLiteral("SELECT c.[Address 1], c.[Zip/Postal Code], l.[Preferred] FROM [Contact Links] l "
                                  "JOIN [Contacts] c ON c.[ID] = l.[Contact Ref] WHERE l.[Ref Type] = 'P' AND l.[Ref] = ?"),
                  {ashby}),
        QStringList{QStringLiteral("Tourist Office, North Street|LE65 1HU|0")});
    const int contact = value(QStringLiteral("SELECT [Contact Ref] FROM [Contact Links] WHERE [Ref Type] = 'P' AND [Ref] = ?"),
        {ashby}).toInt();
    // The note belongs to the contact, reference type X, not to the place.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'X' AND [Ref] = ?"), {contact})
                    .toString().contains(QStringLiteral("Open on Saturdays.")));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flag ID] FROM [Place Flags] WHERE [Place ID] = ? ORDER BY 1"), {ashby}),
        (QStringList{QStringLiteral("1"), QStringLiteral("6")}));
    // The flags of the other places must survive the save: a delete that didn't bind the place id
    // would empty these rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Place ID] FROM [Place Flags] WHERE [Place ID] <> ? ORDER BY 1"), {ashby}),
        (QStringList{"2", "3", "4", "5", "6", "7"}));

    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageContact));
    EXPECT_EQ(view->contactPage()->address1Edit->text(), QStringLiteral("Tourist Office, North Street"));
    QList<int> shownFlags = view->contactPage()->flagList->CheckedIds();
    std::sort(shownFlags.begin(), shownFlags.end());
    EXPECT_EQ(shownFlags, (QList<int>{1, 6}));
    EXPECT_EQ(view->contactPage()->tabMark(), 1);
    // Another flag instead: the old one goes, the address stays as it was.
    view->contactPage()->flagList->SetCheckedIds({1, 5});
    CloseAndReopen(ashby);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flag ID] FROM [Place Flags] WHERE [Place ID] = ? ORDER BY 1"), {ashby}),
        (QStringList{QStringLiteral("1"), QStringLiteral("5")}));
    // Still one link: the second save must not add another contact for the same address.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Contact Links] WHERE [Ref Type] = 'P' AND [Ref] = ?"), {ashby}).toInt(), 1);
}

TEST_F(PlacesViewTest, ThePlacesAddressAndFlagsAreWrittenWhollyOrNotAtAll)
{
    db->Execute(QStringLiteral("INSERT INTO [Place Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (6, 'MARKET', 9, 'Market town')"));
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // Each run opens the window anew and types everything again, so nothing typed is left from
        // the run that failed. The page's own SaveRecord is called, and the address, its note and
        // the flags have to go as one.
        Open(ashby);
        EXPECT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageContact));
        CPlacesContactPage& page = *view->contactPage();
        page.FillFlagList(true);
        TypeInto(page.address1Edit, QStringLiteral("North Street"));
        page.noteEdit->setPlainText(QStringLiteral("A note."));
        page.flagList->SetCheckedIds({6});
        return page.SaveRecord();
    }, QStringLiteral("place address and flags"));
    // RECENT was unticked, Market town ticked.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Flag ID] FROM [Place Flags] WHERE [Place ID] = ?"), {ashby}), QStringList{QStringLiteral("6")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Contact Links] WHERE [Ref Type] = 'P' AND [Ref] = ?"), {ashby}).toInt(), 1);
}
