// The database setup window driven as a user drives it, from the running
// program's Tools menu on the sample family: types and flags edited in the
// lists, the description and a default typed, saved, the database opened
// again, and the rows and the texts the window shows compared.
#include "support/SampleProgramFixture.h"
#include "support/ControlNameChecks.h"

#include "database/VocabularySetup.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/MySheet.h"
#include "views/database/CustVocabularyPage.h"
#include "views/database/CustomizeDatabase.h"
#include "views/database/CustomizeDefaults.h"
#include "views/database/DataSetupView.h"
#include "ui/WidgetInput.h"

#include <QAction>
#include <QMap>
#include <QShortcut>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Adds to the sample program fixture a way to open the window through its menu command, a search
// for list rows by shown text, and two readers that turn SQL results into comparable values. Both
// readers go through the inherited db pointer, so a test that reopens the database has to fetch
// that pointer again before using them.
class DataSetupViewTest : public SampleProgramTest
{
protected:
    // Checks with EXPECT because ASSERT needs a function returning void. A missing command returns
    // null at once, and a window that did not open also comes back as null, so callers assert the
    // result before using it.
    CDataSetupView* OpenSetup()
    {
        QAction* command = frame->action(kCmdDatabaseSetup);
        EXPECT_TRUE(command);
        if (!command)
            return nullptr;
        EXPECT_TRUE(command->isEnabled());
        const QMenu* tools = frame->menuBar()->findChild<QMenu*>(QStringLiteral("toolsMenu"));
        EXPECT_TRUE(tools && tools->actions().contains(command)) << "the Tools menu offers it";
        command->trigger();
        Settle();
        return frame->findChild<CDataSetupView*>();
    }
    // The list row whose column shows the text; -1 when none.
    static int RowShowing(QTableWidget* list, int column, const QString& text)
    {
        // Cells that were never filled have no item, hence the null check before the text is read.
        // The comparison is exact, case included, and the first match wins. Callers check for -1
        // before they index with the result.
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->item(row, column) && list->item(row, column)->text() == text)
                return row;
        }
        return -1;
    }
    QVariant value(const QString& sql) const { return db->QueryValue(sql); }
    // Flattens a result into one string, cells joined by | and rows by ;, so two rows of two cells
    // read a|b;c|d. NULL is spelled null, which keeps it apart from an empty text. No rows give an
    // empty string. Queries returning several rows need an ORDER BY for a stable comparison.
    QString rows(const QString& sql) const
    {
        QStringList lines;
        for (const QVariantList& row : db->Query(sql)) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << (cell.isNull() ? QStringLiteral("null") : cell.toString());
            lines << cells.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char(';'));
    }
};

// Follows edits from four pages down to the stored rows. Leaving a page writes it, Save writes the
// page still shown, and the reopened database is then read both by SQL and through a new window.
TEST_F(DataSetupViewTest, EditsOnEveryPageAreSavedAndShownAgainAfterTheDatabaseIsReopened)
{
    // Taken before any edit and without the type about to be renamed. The same columns in the same
    // order are read after the reopening, so an ID, tag, name or flag changed by accident in
    // another type shows up as a difference.
    const QString otherTypes = rows(QStringLiteral("SELECT [ID], [Tag], [Name], [Flags] FROM [Identifier Types] "
                                                   "WHERE [Tag] NOT IN ('_ALIA') ORDER BY [ID]"));
    CDataSetupView* view = OpenSetup();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->windowTitle().endsWith(ResString(442)));
    EXPECT_FALSE(view->button(CDataSetupView::kSave)->isEnabled());
    view->sheet()->SetActivePage(view->identTypesPage());
    Settle();

    // Identifier types: one added by its name, one renamed (tag and name).
    QTableWidget* types = view->identTypesPage()->list();
    constexpr int kTag = 0;
    constexpr int kName = 3;
    const int alias = RowShowing(types, kTag, QStringLiteral("_ALIA"));
    ASSERT_GE(alias, 0);
    // setText from code works on a locked cell too, so the flag is checked first to show that a
    // user could have made this edit.
    ASSERT_TRUE(types->item(alias, kTag)->flags() & Qt::ItemIsEditable);
    types->item(alias, kTag)->setText(QStringLiteral("ALIAS"));
    types->item(alias, kName)->setText(QStringLiteral("Alias or byname"));
    // A tag another type has is refused and the old one comes back.
    types->item(alias, kTag)->setText(QStringLiteral("nick"));
    // The refusal ignores case: nick collides with the sample's NICK. The cell falls back to
    // ALIAS, the value accepted a moment before, not to the _ALIA still stored.
    EXPECT_EQ(types->item(alias, kTag)->text(), QStringLiteral("ALIAS"));
    // Counts from the start of the test, so opening the window and the two accepted edits must not
    // have raised a message either.
    EXPECT_EQ(messages.size(), 1);
    // The last row is the empty line for a new entry. Typing a name there is enough to create the
    // type, its tag being made from the name.
    const int last = types->rowCount() - 1;
    types->item(last, kName)->setText(QStringLiteral("Clan name"));
    EXPECT_TRUE(view->isModified());
    EXPECT_TRUE(view->button(CDataSetupView::kSave)->isEnabled());

    // Individual flags: RECENT gets a name. Leaving the types page wrote it.
    view->sheet()->SetActivePage(view->individualFlagsPage());
    Settle();
    // Save has not been clicked yet: the row is already there because changing the page wrote the
    // types page.
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Identifier Types] WHERE [Tag] = 'ALIAS'")), QStringLiteral("Alias or byname"));
    QTableWidget* flags = view->individualFlagsPage()->list();
    int recent = RowShowing(flags, 0, QStringLiteral("RECENT"));
    ASSERT_GE(recent, 0);
    EXPECT_EQ(flags->item(recent, 4)->text(), QStringLiteral("29")) << "every person of the sample carries it";
    // The sample's flag has no language: shown in another one than the
    // interface's, it cannot be edited until every language is shown.
    EXPECT_FALSE(flags->item(recent, 2)->flags() & Qt::ItemIsEditable);
    // The first entry of the language box sets the filter to 0, which shows the flags of every
    // language and so unlocks the one without a language.
    view->individualFlagsPage()->languageCombo()->setCurrentIndex(0);
    Settle();
    EXPECT_EQ(view->languageFilter(), 0);
    // The row is looked up again because a changed filter can change which rows the list shows and
    // where they stand.
    recent = RowShowing(flags, 0, QStringLiteral("RECENT"));
    ASSERT_GE(recent, 0);
    ASSERT_TRUE(flags->item(recent, 2)->flags() & Qt::ItemIsEditable);
    flags->item(recent, 2)->setText(QStringLiteral("Recently changed"));

    // Defaults: a surety label typed with capitals.
    view->sheet()->SetActivePage(view->defaultsPage());
    Settle();
    // The blanks around the word are there to be trimmed: the box and the Surety1 column are both
    // expected to hold Certain, with its capital kept.
    view->defaultsPage()->suretyCombo(0)->setEditText(QStringLiteral("  Certain "));

    // The database page: the description.
    view->sheet()->SetActivePage(view->databasePage());
    Settle();
    EXPECT_GT(view->databasePage()->list()->rowCount(), 0);
    view->databasePage()->descriptionEdit()->setPlainText(QStringLiteral("The sample family, customised."));

    // The refused tag left one message behind. Without clearing it the check for a silent save
    // would fail.
    messages.clear();
    view->button(CDataSetupView::kSave)->click();
    Settle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The window stays open on what is stored, with nothing left to save.
    ASSERT_EQ(frame->findChild<CDataSetupView*>(), view) << "the save keeps the window open";
    EXPECT_FALSE(view->isModified());
    EXPECT_FALSE(view->button(CDataSetupView::kSave)->isEnabled());
    EXPECT_EQ(view->defaultsPage()->suretyCombo(0)->currentText(), QStringLiteral("Certain"));
    // Saved again, nothing is added twice.
    view->button(CDataSetupView::kSave)->click();
    Settle();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Name] = 'Clan name'")).toInt(), 1);
    view->button(CDataSetupView::kClose)->click();
    Settle();
    ASSERT_FALSE(frame->findChild<CDataSetupView*>());

    // Opened again, the database holds the edits, and nothing else changed.
    ASSERT_TRUE(database->ReopenDatabase());
    // The reopening may leave the old pointer stale, and value and rows read through db, so it is
    // replaced before the next query.
    db = database->GetDatabase();
    EXPECT_EQ(rows(QStringLiteral("SELECT [ID], [Tag], [Name], [Flags] FROM [Identifier Types] "
                                  "WHERE [Tag] NOT IN ('ALIAS', 'CLAN_NAME') ORDER BY [ID]")),
        otherTypes);
    // The comparison inside the SELECT comes back as 1 when it holds. The renamed entry must still
    // belong to type 8, so a rename changes tag and name but not the type it is a version of.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Name], [Type ID] = 8 FROM [Identifier Types] WHERE [Tag] = 'ALIAS'")),
        QStringLiteral("ALIAS|Alias or byname|1"));
    // A newly added type starts a type of its own, so its Type ID equals its ID. The tag comes
    // from the name in capitals with an underscore for the blank: Clan name becomes CLAN_NAME.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Name], [Type ID] = [ID] FROM [Identifier Types] WHERE [Name] = 'Clan name'")),
        QStringLiteral("CLAN_NAME|Clan name|1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Name] FROM [Flag Names]")), QStringLiteral("RECENT|Recently changed"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Flags]")).toInt(), 29);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Surety1], [Description], [Copyright] FROM [Tamrix]")),
        QStringLiteral("Certain|The sample family, customised.|null"));
    EXPECT_TRUE(NoDanglingReferences(*db));

    // And the window shows them.
    view = OpenSetup();
    ASSERT_TRUE(view);
    view->sheet()->SetActivePage(view->identTypesPage());
    Settle();
    types = view->identTypesPage()->list();
    EXPECT_GE(RowShowing(types, kName, QStringLiteral("Alias or byname")), 0);
    EXPECT_GE(RowShowing(types, kName, QStringLiteral("Clan name")), 0);
    EXPECT_EQ(RowShowing(types, kTag, QStringLiteral("_ALIA")), -1);
    view->sheet()->SetActivePage(view->databasePage());
    Settle();
    EXPECT_EQ(view->databasePage()->descriptionEdit()->toPlainText(), QStringLiteral("The sample family, customised."));
    view->sheet()->SetActivePage(view->defaultsPage());
    Settle();
    EXPECT_EQ(view->defaultsPage()->suretyCombo(0)->currentText(), QStringLiteral("Certain"));
}

// Closing differs from leaving a page: leaving writes the page, while closing asks first and, on
// OK, drops what the page shown still holds.
TEST_F(DataSetupViewTest, ClosingWithPendingEditsAsksAndKeepsWhatWasNotLeft)
{
    CDataSetupView* view = OpenSetup();
    ASSERT_TRUE(view);
    view->sheet()->SetActivePage(view->databasePage());
    Settle();
    view->databasePage()->copyrightEdit()->setText(QStringLiteral("(c) Nobody"));
    // setText sends textChanged but not textEdited, which Qt keeps for typing by the user. It is
    // sent by hand so that the edit counts as a user's.
    emit view->databasePage()->copyrightEdit()->textEdited(QStringLiteral("(c) Nobody"));
    ASSERT_TRUE(view->isModified());
    // Cancel keeps the window with the edit.
    answers = {IDCANCEL};
    view->button(CDataSetupView::kClose)->click();
    Settle();
    ASSERT_EQ(frame->findChild<CDataSetupView*>(), view);
    EXPECT_EQ(view->databasePage()->copyrightEdit()->text(), QStringLiteral("(c) Nobody"));
    // OK closes without writing the page shown.
    answers = {IDOK};
    view->button(CDataSetupView::kClose)->click();
    Settle();
    EXPECT_FALSE(frame->findChild<CDataSetupView*>());
    EXPECT_EQ(rows(QStringLiteral("SELECT [Copyright] FROM [Tamrix]")), QStringLiteral("null"));
}

// No has to discard the edit itself as well as the modified mark. If the text stayed in the page,
// the later page change would write it after all.
TEST_F(DataSetupViewTest, AnsweringNoToTheSaveQuestionWritesNothingLater)
{
    CDataSetupView* view = OpenSetup();
    ASSERT_TRUE(view);
    view->sheet()->SetActivePage(view->databasePage());
    Settle();
    view->databasePage()->descriptionEdit()->setPlainText(QStringLiteral("Declined"));
    ASSERT_TRUE(view->isModified());
    answers = {IDNO};
    // The result is true although nothing was written: a declined save still counts as settled, so
    // it does not hold the caller back.
    EXPECT_TRUE(view->SaveRecord());
    EXPECT_FALSE(view->isModified());
    EXPECT_EQ(view->databasePage()->descriptionEdit()->toPlainText(), QString()) << "the page shows the database again";
    // Leaving the page later writes nothing of the declined edit.
    view->sheet()->SetActivePage(view->defaultsPage());
    Settle();
    EXPECT_EQ(rows(QStringLiteral("SELECT [Description] FROM [Tamrix]")), QStringLiteral("null"));
}

// Two pages are edited but only the second meets the fault. The flag page is left, and so written,
// before the injector is armed, which lets the test tell a page already stored from the one that
// failed.
TEST_F(DataSetupViewTest, APageThatFailsToWriteKeepsTheWindowOpenOnItAndTheDatabaseUnchanged)
{
    CDataSetupView* view = OpenSetup();
    ASSERT_TRUE(view);
    view->sheet()->SetActivePage(view->individualFlagsPage());
    Settle();
    const int before = value(QStringLiteral("SELECT count(*) FROM [Flag Names]")).toInt();
    // A QPointer turns null when its object is destroyed, so the test can ask whether the window
    // survived without touching freed memory.
    const QPointer<CDataSetupView> guard(view);
    QTableWidget* flags = view->individualFlagsPage()->list();
    flags->item(flags->rowCount() - 1, 2)->setText(QStringLiteral("Checked"));
    view->sheet()->SetActivePage(view->databasePage());
    Settle();
    view->databasePage()->descriptionEdit()->setPlainText(QStringLiteral("Never written"));
    {
        // The injector lives only in this block, so the queries after it run without it. Fired
        // shows that a write was really hit; otherwise the checks below could pass without any
        // failure having happened.
        WriteFaultInjector faults(*db);
        faults.Arm(1);
        messages.clear();
        view->button(CDataSetupView::kSave)->click();
        Settle();
        EXPECT_TRUE(faults.Fired());
    }
    ASSERT_TRUE(guard) << "the window stays";
    EXPECT_EQ(frame->findChild<CDataSetupView*>(), view);
    EXPECT_EQ(messages.size(), 1) << "and says why: " << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(view->sheet()->GetActivePage(), view->databasePage());
    // The failed save does not take back the flag written earlier, so the count is one above the
    // starting value while the description stays NULL.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Flag Names]")).toInt(), before + 1)
        << "the flag page was written when it was left";
    EXPECT_EQ(rows(QStringLiteral("SELECT [Description] FROM [Tamrix]")), QStringLiteral("null"));
}

TEST_F(DataSetupViewTest, ANewDataFolderOffersOnceToStoreTheMediaBelowItRelativeToIt)
{
    // Ann and Cat lie below /srv/family. Bob's folder differs only in the capital F and must not
    // match, because the paths are compared with case.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [File Name]) VALUES ('Ann', '/srv/family/ann.jpg'), "
                               "('Bob', '/srv/Family/bob.jpg'), ('Cat', '/srv/family/cat.jpg')"));
    CDataSetupView* view = OpenSetup();
    ASSERT_TRUE(view);
    view->sheet()->SetActivePage(view->defaultsPage());
    Settle();
    // Typed letter by letter: nothing is asked on the way.
    QLineEdit* folder = view->defaultsPage()->folderEdit();
    // The first step, /srv, already lies above all three files, so a question asked during typing
    // would show up here. The offer is held back until the save.
    for (const QString& typed : {QStringLiteral("/srv"), QStringLiteral("/srv/fam"), QStringLiteral("/srv/family")}) {
        folder->setText(typed);
        emit folder->textEdited(typed);
    }
    EXPECT_TRUE(messages.isEmpty());
    answers = {IDYES};
    view->button(CDataSetupView::kSave)->click();
    Settle();
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    // The number in brackets is how many files the offer covers: Ann and Cat make 2, Bob is left
    // out.
    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("(2)"))) << messages.at(0).toStdString();
    // Only the folder part is replaced, by the quoted word data and a backslash:
    // /srv/family/ann.jpg becomes "data"\ann.jpg. Bob's path stays as it was.
    EXPECT_EQ(rows(QStringLiteral("SELECT [File Name] FROM [Multimedia] WHERE [Name] IN ('Ann', 'Bob', 'Cat') ORDER BY [Name]")),
        QStringLiteral("\"data\"\\ann.jpg;/srv/Family/bob.jpg;\"data\"\\cat.jpg"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Data Folder] FROM [Tamrix]")), QStringLiteral("/srv/family"));
}

TEST_F(DataSetupViewTest, DeletingLanguagesSparesTheProtectedOnesAndClosesTheWindow)
{
    // English (UK) vocabulary beside the sample's English (US) and neutral English.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 2057, 'Birth')"));
    // Together with the event tag above this makes two rows in language 2057, one in each of two
    // tables. Both are inserted before the window opens, so its list already counts them.
    db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Name]) VALUES (1, 'NAME', 2057, 'Name')"));
    CDataSetupView* view = OpenSetup();
    ASSERT_TRUE(view);
    const QPointer<CDataSetupView> guard(view);
    view->sheet()->SetActivePage(view->databasePage());
    Settle();
    QTableWidget* list = view->databasePage()->list();
    // Finds a language by the number kept in the item's user data, which does not depend on how
    // its name is displayed.
    const auto rowOf = [list](int language) {
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->item(row, 0)->data(Qt::UserRole).toInt() == language)
                return row;
        }
        return -1;
    };
    const int british = rowOf(2057);
    const int american = rowOf(1033);
    ASSERT_GE(british, 0);
    ASSERT_GE(american, 0);
    // Column 1 shows 2 for the two rows inserted above, and the next two columns show one each.
    EXPECT_EQ(list->item(british, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(list->item(british, 2)->text(), QStringLiteral("1"));
    EXPECT_EQ(list->item(british, 3)->text(), QStringLiteral("1"));
    const QStringList before = SortedDump(*db);

    // With the interface's own language in the selection nothing goes.
    list->clearSelection();
    list->selectionModel()->select(list->model()->index(british, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Select with Rows adds this whole row to the selection. Setting the current cell instead
    // would replace the first row, and the mixed selection would not be tested.
    list->selectionModel()->select(list->model()->index(american, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    messages.clear();
    view->databasePage()->DeleteSelectedLanguages();
    // Exactly one message means the refusal comes instead of the confirmation. The dump compared
    // next shows that the British rows were spared too, so the selection is refused as a whole.
    EXPECT_EQ(messages, QStringList{ResString(2886)});
    EXPECT_EQ(SortedDump(*db), before);

    // English (UK) alone may go; the window closes after saying how much went.
    list->clearSelection();
    list->selectionModel()->select(list->model()->index(british, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    messages.clear();
    answers = {IDOK};
    view->databasePage()->DeleteSelectedLanguages();
    Settle();
    // The first message is the question answered with OK, the second the report. Its count of 2 is
    // the one event tag plus the one identifier type.
    ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.at(1).contains(QStringLiteral("2 records deleted"))) << messages.at(1).toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Language] = 2057")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Language] = 2057")).toInt(), 0);
    // The sample has 28 identifier types and the inserted version made 29, so 28 means that just
    // that one went.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types]")).toInt(), 28);
    EXPECT_FALSE(guard);
}

// The delete command is disabled on the types page and enabled on the flag page, with another
// label on each. Both deletions first change only the list; the database follows when the page is
// left or saved.
TEST_F(DataSetupViewTest, TheDeleteCommandReadsAndWorksByPage)
{
    CDataSetupView* view = OpenSetup();
    ASSERT_TRUE(view);
    view->sheet()->SetActivePage(view->identTypesPage());
    Settle();
    EXPECT_FALSE(view->IsCommandEnabled(kCmdDeleteItem));
    EXPECT_EQ(view->CommandLabel(kCmdDeleteItem), ResString(1986));
    // The page's own list still deletes with its delete key: a type whose
    // last version goes, asked first.
    QTableWidget* types = view->identTypesPage()->list();
    const int ssn = RowShowing(types, 0, QStringLiteral("SSN"));
    ASSERT_GE(ssn, 0);
    types->setCurrentCell(ssn, 0);
    auto* deleteKey = types->findChild<QShortcut*>();
    ASSERT_TRUE(deleteKey);
    EXPECT_EQ(deleteKey->key(), QKeySequence(QKeySequence::Delete));
    answers = {IDOK};
    messages.clear();
    // The shortcut's signal is sent directly, so the test does not depend on the list having the
    // keyboard focus.
    emit deleteKey->activated();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(RowShowing(types, 0, QStringLiteral("SSN")), -1);
    view->sheet()->SetActivePage(view->placeFlagsPage());
    Settle();
    EXPECT_TRUE(view->IsCommandEnabled(kCmdDeleteItem));
    EXPECT_EQ(view->CommandLabel(kCmdDeleteItem), ResString(1985));
    QTableWidget* places = view->placeFlagsPage()->list();
    places->setCurrentCell(RowShowing(places, 0, QStringLiteral("RECENT")), 0);
    answers = {IDOK};
    view->OnCommand(kCmdDeleteItem);
    EXPECT_EQ(RowShowing(places, 0, QStringLiteral("RECENT")), -1);
    // The row is gone from the list but still stored, because the place page is still the active
    // one and has not been written.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Flag Names]")).toInt(), 1) << "held until the save";
    view->button(CDataSetupView::kSave)->click();
    Settle();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Flag Names]")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Tag] = 'SSN'")).toInt(), 0)
        << "the type left the list's page when the place page was shown";
    // One less than the sample's 28, so only SSN was removed.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types]")).toInt(), 27);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

} // namespace

// Every control of the setup window that a number refers to is named by a
// word of its own in that window, though four pages show vocabularies alike.
TEST_F(DataSetupViewTest, EveryNumberedControlHasAWordOfItsOwn)
{
    CDataSetupView* view = OpenSetup();
    ASSERT_NE(view, nullptr);
    for (int page = 0; page < view->sheet()->GetPageCount(); ++page) {
        // Each page is shown once before the check, so that anything a page sets up on being shown
        // is included in it.
        view->sheet()->SetActivePage(view->sheet()->GetPage(page));
        Settle();
    }
    // The lower bound keeps the check from passing on a window in which hardly any control was
    // found.
    EXPECT_GT(CheckControlsNamedByWords(*view), 20);
    EXPECT_TRUE(view->findChild<QTableWidget*>(QStringLiteral("placeFlagsList")));
}

// What a user types into the lists: a name another type has is refused on
// the spot, a type or flag added by its name alone gets a tag of one word,
// and the new flag's definition can be typed before anything is saved.
TEST_F(DataSetupViewTest, NamesStayDistinctNewTagsAreOneWordAndANewFlagsDefinitionIsTyped)
{
    CDataSetupView* view = OpenSetup();
    ASSERT_TRUE(view);
    view->sheet()->SetActivePage(view->identTypesPage());
    Settle();
    QTableWidget* types = view->identTypesPage()->list();
    constexpr int kTag = 0;
    constexpr int kName = 3;
    const int nick = RowShowing(types, kTag, QStringLiteral("NICK"));
    ASSERT_GE(nick, 0);
    // The cases run in order on the same row, each starting from what the one before left. A
    // refused name goes back to the text read just before the edit. The last accepted one, Byname,
    // is what the save is expected to store.
    const struct
    {
        const char* what;
        QString typed;
        bool refused;
    } renames[] = {{"another type's name", QStringLiteral("Alias"), true},
        {"in other letters, with blanks", QStringLiteral(" ALIAS "), true},
        {"its own name in other letters", QStringLiteral("NICKNAME"), false},
        {"a name of its own", QStringLiteral("Byname"), false}};
    for (const auto& r : renames) {
        SCOPED_TRACE(r.what);
        messages.clear();
        const QString before = types->item(nick, kName)->text();
        types->item(nick, kName)->setText(r.typed);
        EXPECT_EQ(types->item(nick, kName)->text(), r.refused ? before : r.typed);
        EXPECT_EQ(messages.size(), r.refused ? 1 : 0);
        // A failed EXPECT does not stop the test, so the empty check keeps first from being called
        // on an empty list.
        if (r.refused && !messages.isEmpty()) {
            EXPECT_TRUE(messages.first().contains(r.typed)) << messages.first().toStdString();
        }
    }
    // A new type named like an existing one is refused as well.
    const int last = types->rowCount() - 1;
    types->setCurrentCell(last, kName);
    messages.clear();
    types->item(last, kName)->setText(QStringLiteral("Adopted name"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(types->item(last, kName)->text().isEmpty());
    // The refused name left the line empty and ready for use. The two blanks are deliberate: the
    // tag gets a single underscore, MILITIA_NUMBER, while the name keeps both blanks.
    types->item(types->rowCount() - 1, kName)->setText(QStringLiteral("Militia  number"));

    // A new individual flag, named and then defined.
    view->sheet()->SetActivePage(view->individualFlagsPage());
    Settle();
    CCustVocabularyPage* flagsPage = view->individualFlagsPage();
    QTableWidget* flags = flagsPage->list();
    const int newFlag = flags->rowCount() - 1;
    flags->setCurrentCell(newFlag, 2);
    Settle();
    EXPECT_TRUE(flagsPage->definitionEdit()->isReadOnly()) << "nothing to define on the empty line";
    // Naming the line makes it a flag, and that alone unlocks the definition field, with nothing
    // saved yet.
    flags->item(newFlag, 2)->setText(QStringLiteral("Served abroad"));
    EXPECT_FALSE(flagsPage->definitionEdit()->isReadOnly());
    flagsPage->definitionEdit()->setFocus();
    Input::keyClicks(flagsPage->definitionEdit(), QStringLiteral("Served outside the country"));
    Settle();
    EXPECT_EQ(flagsPage->definitionEdit()->toPlainText(), QStringLiteral("Served outside the country"));

    messages.clear();
    view->button(CDataSetupView::kSave)->click();
    Settle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Name] FROM [Identifier Types] WHERE [Tag] IN ('NICK', 'MILITIA_NUMBER') "
                                  "ORDER BY [Tag]")),
        QStringLiteral("MILITIA_NUMBER|Militia  number;NICK|Byname"));
    // Each of the two names must be found once, on the type that had it first. A refused name that
    // was stored anyway would raise the count above 2.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Identifier Types] WHERE [Name] IN ('Alias', 'Adopted name')")).toInt(), 2);
    // RECENT comes with the sample and is left out, so the single row returned is the new flag,
    // its tag made from the name and its definition stored by the same save.
    EXPECT_EQ(rows(QStringLiteral("SELECT [Tag], [Name], [Definition] FROM [Flag Names] WHERE [Tag] <> 'RECENT'")),
        QStringLiteral("SERVED_ABROAD|Served abroad|Served outside the country"));
}
