// The places window driven as a user would, headless, on a scratch copy of
// the sample family: a place opened, an older name with its date typed into
// the names list, a name's date changed, names reordered, coordinates and
// notes set; saved, reopened and compared with the database.
#include <gtest/gtest.h>

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ViewKind.h"
#include "places/PlaceLevels.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/controls/LatLongEdit.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesLinksPage.h"
#include "views/places/PlacesNamesPage.h"
#include "views/places/PlacesNotesPage.h"
#include "views/places/PlacesView.h"
#include "views/places/ResearchStatusButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

class PlacesViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
        const QString sample = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
        ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
        const QString path = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(QFile::copy(sample, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << services.messages().LastText().toStdString();
        AppServices::setActiveDatabase(&doc);
        db = doc.GetDatabase();
        ashby = value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] LIKE 'Ashby%'")).toInt();
        ASSERT_GT(ashby, 0);
        ashbyName = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ?"), {ashby}).toInt();
        Open(ashby);
    }
    void TearDown() override
    {
        view.reset();
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
        SetOptionsDoc(nullptr);
    }
    void Open(int place)
    {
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
        ASSERT_TRUE(view->SaveRecord());
        Open(place);
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db->QueryValue(sql, params); }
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
        return rows(QStringLiteral("SELECT [Name], [Flags], [Sequence], IFNULL([Full ID], 0), [Name Sort Date] <> 0, "
                                   "IFNULL([Name Date], '') FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence], [ID]"),
            {place});
    }
    // The date of a name as the names list shows it.
    QString ShownNameDate(const QString& name)
    {
        const QList<QVariantList> found =
            db->Query(QStringLiteral("SELECT [Name Sort Date], [Name Date] FROM [Place Names] WHERE [Name] = ?"), {name});
        return found.isEmpty() ? QString() : FormatDate(found.first().value(0).toInt(), found.first().value(1).toString());
    }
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
        page.nameList->setCurrentCell(row, column);
        page.nameList->item(row, column)->setText(text);
    }
    // Adds a variant name with a date through the new-name row.
    void AddName(const QString& text, const QString& date)
    {
        CPlacesNamesPage& page = names();
        const int newRow = page.nameList->rowCount() - 1;
        ASSERT_EQ(page.NameOfRow(newRow), 0);
        TypeCell(page, newRow, CPlacesNamesPage::kColumnName, text);
        const int row = page.nameList->rowCount() - 2;
        ASSERT_EQ(page.nameList->item(row, CPlacesNamesPage::kColumnName)->text(), text);
        TypeCell(page, row, CPlacesNamesPage::kColumnDate, date);
    }

    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc options;
    CTamrixDoc doc;
    DbDatabase* db = nullptr;
    int ashby = 0;
    int ashbyName = 0;
    std::unique_ptr<CPlacesView> view;
};

} // namespace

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
    EXPECT_EQ(view->sheet()->GetPage(CPlacesView::kPageNames)->tabMark(), 1);
    // The links page can now tell the two names apart.
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageLinks));
    EXPECT_TRUE(view->linksPage()->nameCombo->isEnabled());
    EXPECT_EQ(view->linksPage()->nameCombo->count(), 4);
    EXPECT_EQ(view->linksPage()->nameCombo->itemData(3).toInt(),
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
    page.OnPageCommand34084();
    CloseAndReopen(ashby);
    EXPECT_EQ(NamesOf(ashby), before);

    // Emptying the standard name is refused: the user is told, the list
    // shows the name again and the database keeps it.
    services.messages().Script(1);
    TypeCell(names(), 0, CPlacesNamesPage::kColumnName, QString());
    EXPECT_EQ(services.messages().LastText(), ResString(2142));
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
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // Each run starts from the stored order.
        view->namesPage()->MarkListForRebuild();
        view->namesPage()->LoadRecord();
        return view->namesPage()->MoveRow(2, 0);
    });
    EXPECT_GE(writes, 3);
    EXPECT_EQ(NamesOf(ashby).first().section(QLatin1Char('|'), 0, 1), QStringLiteral("Ashby Magna|1"));
}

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
    EXPECT_EQ(rows(QStringLiteral("SELECT [Latitude], [Longitude] FROM [Places] WHERE [ID] = ?"), {ashby}),
        QStringList{QStringLiteral("524500|-12800")});
    const QList<QVariantList> date = db->Query(QStringLiteral("SELECT [Place Sort Date], [Place Date] FROM [Places] WHERE [ID] = ?"), {ashby});
    ASSERT_EQ(date.size(), 1);
    EXPECT_EQ(FormatDate(date.first().value(0).toInt(), date.first().value(1).toString()), QStringLiteral("1850"));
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
    EXPECT_EQ(view->places()->m_Level, 2);
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Places]")).toInt(), placesBefore);

    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    general().nameEdit->setText(QStringLiteral("The Old Mill, Ashby"));
    ASSERT_TRUE(view->SaveRecord());
    const int added = value(QStringLiteral("SELECT MAX([ID]) FROM [Places]")).toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM [Places]")).toInt(), placesBefore + 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT p.[Level], n.[Level], n.[Name], n.[Flags] FROM [Places] p JOIN [Place Names] n "
                                  "ON n.[Place ID] = p.[ID] WHERE p.[ID] = ?"),
                  {added}),
        QStringList{QStringLiteral("6|6|The Old Mill, Ashby|1")});
}

TEST_F(PlacesViewTest, TheLevelsAPlaceMayTakeFollowItsParentAndItsChildren)
{
    // A chain of names: a county (3) over the place, a site (6) below it.
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (901, 3), (902, 5), (903, 6), (904, 1)"));
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Parent ID], [Flags], [Sequence]) VALUES "
                               "(9001, 901, 3, 'Leicestershire', 0, 1, 0), (9002, 902, 5, 'Ashby', 9001, 1, 0), "
                               "(9003, 903, 6, 'Mill', 9002, 1, 0), (9004, 904, 1, 'England', 0, 1, 0)"));
    struct Case {
        QString text;
        int standard;
        int parent;
        int level;
        int allowed;
    };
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
    const int events = value(QStringLiteral("SELECT COUNT(*) FROM [Events] WHERE [Place] = ?"), {ashbyName}).toInt();
    ASSERT_GT(events, 0);
    EXPECT_EQ(page.referenceList->rowCount(), events);
    EXPECT_FALSE(page.nameCombo->isEnabled()) << "one name: nothing to filter";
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
    Open(ashby);
    EXPECT_EQ(general().researchButton->status(), 2);
    EXPECT_EQ(general().researchButton->toolTip(), ResString(2160));
    CPlacesNamesPage& page = names();
    ASSERT_TRUE(page.SelectSubItem(ashbyName));
    EXPECT_EQ(page.researchButton->status(), 3);
    // The new-name row has no research.
    page.OnPageCommand34084();
    EXPECT_EQ(page.researchButton->status(), 0);
    EXPECT_EQ(page.researchButton->toolTip(), ResString(41881));
}

TEST(ResearchStatusButtonTest, EachStatusHasItsPictureAndTooltip)
{
    const struct {
        int status;
        int picture;
    } cases[] = {{0, 271}, {1, 272}, {2, 399}, {3, 400}, {4, 271}, {-1, 271}};
    for (const auto& test : cases)
        EXPECT_EQ(CResearchStatusButton::PictureOf(test.status), test.picture) << test.status;
    CResearchStatusButton button;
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
    const int england = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'England'")).toInt();
    ASSERT_GT(england, 0);

    Open(ashby);
    CPlacesGeneralPage& page = general();
    page.nameEdit->setText(QStringLiteral("Ashby de la Zouch"));
    page.parentEdit->SetLinkedRecord(england);
    page.levelCombo->setCurrentIndex(4); // a settlement
    ASSERT_TRUE(page.latitudeEdit->SetValue(524500));
    ASSERT_TRUE(view->sheet()->SetActivePage(CPlacesView::kPageNotes));
    view->notesPage()->generalNote->setPlainText(QStringLiteral("A market town."));
    AddName(QStringLiteral("Ashby-de-la-Zouch"), QStringLiteral("bef 1974"));
    CloseAndReopen(ashby);

    EXPECT_EQ(rows(QStringLiteral("SELECT [Level], [Latitude] FROM [Places] WHERE [ID] = ?"), {ashby}),
        QStringList{QStringLiteral("5|524500")});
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
    doc.OnCloseDocument();
    const QString fresh = dir.filePath(QStringLiteral("Fresh.tdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb"), fresh));
    QFile::setPermissions(fresh, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(doc.OnOpenDocument(fresh));
    db = doc.GetDatabase();
    const QStringList before = rows(QStringLiteral("SELECT * FROM [Places] WHERE [ID] = ?"), {ashby})
        + rows(QStringLiteral("SELECT * FROM [Place Names] WHERE [Place ID] = ?"), {ashby});
    Open(ashby);
    for (int page : {CPlacesView::kPageNames, CPlacesView::kPageNotes, CPlacesView::kPageLinks, CPlacesView::kPageGeneral})
        ASSERT_TRUE(view->sheet()->SetActivePage(page));
    CloseAndReopen(ashby);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM [Places] WHERE [ID] = ?"), {ashby})
            + rows(QStringLiteral("SELECT * FROM [Place Names] WHERE [Place ID] = ?"), {ashby}),
        before);
}
