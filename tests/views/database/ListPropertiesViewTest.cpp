// The browser's list properties pane and the list properties dialog, driven
// through their widgets on a small database, and a list made, filled and
// described on the sample family as a user would.
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/BrowserClipboard.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "model/RecordKinds.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "support/WriteFaults.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/ListPropertiesDialog.h"
#include "views/database/ListPropertiesView.h"
#include "views/database/SplitterFrame.h"

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// These IDs match the rows that SetUp puts into [Lists]. Some SQL in the tests writes 5 and 7 out
// as plain numbers, so changing a value here means changing the inserts and those statements too.
constexpr int kCousinsList = 5;
constexpr int kUntyped = 6;
constexpr int kParishes = 7;

// The fixture opens a small document and builds a browser on it; the pane is left to the tests,
// because some need one inside a pick and others need one that has never begun a pick. Tests on
// the pane work through the one tree of that browser.
class ListPropertiesViewTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), kKindIndividual);
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES"
                                   " (1, 'Walter /Brook/', 'Brook'), (2, 'Ada /Cole/', 'Cole')"));
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name]) VALUES (1, 'Parish register')"));
        // 46000.5: noon on 9 December 2025.
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Description], [Change Date], [Flags])"
                                   " VALUES (5, 'Cousins', 'I', 'From the census', 46000.5, 0),"
                                   " (6, 'Untyped', NULL, NULL, NULL, 0), (7, 'Parishes', 'P', NULL, NULL, 0)"));
        // Cousins holds one person, Ada Cole (ID 2). The other two lists stay empty.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (5, 'I', 2, 0)"));
        browser = std::make_unique<CDatabaseBrowser>(*doc);
    }
    void TearDown() override
    {
        // The pane was built on the browser and the browser on the document, so they go in the
        // reverse order, and both before the base class takes down what it set up.
        view.reset();
        browser.reset();
        OpenDocumentTest::TearDown();
    }
    CDataTreeView* tree() const { return browser->tree(); }
    // A fresh pane picking for the letters, the tree on a neutral entry first
    // so that selecting the entry wanted is a change the pane hears of.
    CListPropertiesView& pickFor(const QString& letters, int useListMode = 5, int useRowsMode = 5)
    {
        // The previous pane goes before the tree moves, so it cannot react to the neutral entry
        // and add a message. A reference returned by an earlier call is therefore dead once this
        // runs.
        view.reset();
        tree()->SelectCode(kKindFamily);
        view = std::make_unique<CListPropertiesView>(*browser);
        view->BeginPick(useListMode, useRowsMode, letters);
        // Cleared last, so a message said while the pane was built or the pick begun is not
        // counted, and a test may expect exactly one for its own selection.
        messages().Clear();
        return *view;
    }
    // The tree's code for a user list packs the list's ID together with the user list subtype.
    // DecodeRefTypeCode takes such a code apart again.
    static int list(int id) { return EncodeRefTypeCode(id, kSubtypeUserList); }

    // Members are destroyed in reverse order of declaration, so the pane must stay declared after
    // the browser it refers to.
    std::unique_ptr<CDatabaseBrowser> browser;
    std::unique_ptr<CListPropertiesView> view;
};

// Each selection in the tree decides the two accept buttons from the letters
// the caller takes; a refused one is said once and disables both.
TEST_F(ListPropertiesViewTest, TheSelectedEntryDecidesTheButtonsForTheCallersLetters)
{
    const struct Case
    {
        // Empty letters accept any kind, and several letters accept any one of them. In these rows
        // a refusal goes with both buttons off, while an entry that allows just one button is not
        // refused. For example, with "L" the list Cousins can be used as a list but not as rows,
        // and nothing is said. The list without a type is accepted for "S", where Cousins, typed
        // "I", is refused.
        const char* letters;
        int code;
        bool useList;
        bool useRows;
        bool refused;
    } cases[] = {
        {"", kKindSource, true, true, false},
        {"I", kKindIndividual, true, true, false},
        {"I", kKindSource, false, false, true},
        {"IS", kKindSource, true, true, false},
        // The lists of individuals: the lists are taken as rows.
        {"I", FolderCode(kKindIndividual), false, true, false},
        {"I", kCodeLists, false, false, true},
        {"L", list(kCousinsList), true, false, false},
        {"L", kCodeLists, true, true, false},
        {"L", kKindIndividual, true, false, false},
        {"S", list(kUntyped), true, true, false},
        {"S", list(kCousinsList), false, false, true},
        {"P", list(kParishes), true, true, false},
        {"I", list(kParishes), false, false, true},
    };
    for (const Case& c : cases) {
        const QString letters = QString::fromLatin1(c.letters);
        // A new pane for each case keeps the message count from running on. No case selects the
        // neutral entry that pickFor starts from, so SelectCode always makes a real change.
        CListPropertiesView& pane = pickFor(letters);
        ASSERT_TRUE(tree()->SelectCode(c.code)) << c.code;
        const QString what = letters + QLatin1Char('/') + QString::number(c.code);
        EXPECT_EQ(pane.useListButton()->isEnabled(), c.useList) << what.toStdString();
        EXPECT_EQ(pane.useRowsButton()->isEnabled(), c.useRows) << what.toStdString();
        EXPECT_EQ(messages().Messages().size(), c.refused ? 1 : 0) << what.toStdString();
    }

    // The refusal names the types taken, joined by " / ".
    pickFor(QStringLiteral("IS"));
    // Places are neither "I" nor "S", so this selection has to be refused, and the message must
    // give both labels in the order of the letters.
    ASSERT_TRUE(tree()->SelectCode(kKindPlace));
    ASSERT_EQ(messages().Messages().size(), 1);
    const QString text = messages().LastText();
    EXPECT_TRUE(text.contains(CListsSet::GetRefTypeLabel(QStringLiteral("I")) + QStringLiteral(" / ")
        + CListsSet::GetRefTypeLabel(QStringLiteral("S"))))
        << text.toStdString();

    // A mode other than 5 keeps its button off whatever is selected.
    CListPropertiesView& rowsOnly = pickFor(QString(), 0, 5);
    // With empty letters nothing is refused for its type, so the disabled list button can only
    // come from its mode 0. The rows button, with mode 5, is enabled by the same selection.
    ASSERT_TRUE(tree()->SelectCode(kKindIndividual));
    EXPECT_FALSE(rowsOnly.useListButton()->isEnabled());
    EXPECT_TRUE(rowsOnly.useRowsButton()->isEnabled());
}

TEST_F(ListPropertiesViewTest, TheFieldsShowTheSelectedEntryAndPickButtonsOnlyInAPick)
{
    // Built directly and not through pickFor, which would begin a pick; the first half of this
    // test needs the pane in its plain state.
    view = std::make_unique<CListPropertiesView>(*browser);
    ASSERT_TRUE(tree()->SelectCode(list(kCousinsList)));
    EXPECT_EQ(view->nameEdit()->text(), QStringLiteral("Cousins"));
    EXPECT_EQ(view->idEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(view->descriptionEdit()->text(), QStringLiteral("From the census"));
    EXPECT_TRUE(view->dateEdit()->text().contains(QStringLiteral("2025"))) << view->dateEdit()->text().toStdString();
    // The stored 46000.5 carries half a day, noon, so a time left in the text would show as "12:".
    // A whole number could not tell the two apart in this way.
    EXPECT_FALSE(view->dateEdit()->text().contains(QStringLiteral("12:"))) << "the date without its time";
    EXPECT_TRUE(view->propertiesButton()->isEnabled());

    ASSERT_TRUE(tree()->SelectCode(kKindIndividual));
    // A built-in entry has no row in [Lists]. Its name comes from GetListName, and the other boxes
    // must be emptied, not left with what Cousins put there.
    EXPECT_EQ(view->nameEdit()->text(), CListsSet::GetListName(*doc, kKindIndividual));
    EXPECT_TRUE(view->idEdit()->text().isEmpty());
    EXPECT_TRUE(view->descriptionEdit()->text().isEmpty());
    EXPECT_TRUE(view->dateEdit()->text().isEmpty());
    EXPECT_FALSE(view->propertiesButton()->isEnabled()) << "only user lists have properties";

    // Outside a pick the accept buttons are hidden and do nothing.
    view->show();
    // isVisible is false for any child of a widget that is not shown, so the pane has to be on
    // screen first. Otherwise these two checks would pass whatever the pane did.
    EXPECT_FALSE(view->useListButton()->isVisible());
    EXPECT_FALSE(view->useRowsButton()->isVisible());
    EXPECT_TRUE(view->propertiesButton()->isVisible());
    EXPECT_FALSE(view->OnUseList());
    EXPECT_FALSE(view->OnCancelPick());
    // Beginning a pick swaps the buttons: the two accept buttons appear and the properties button
    // goes. Cancelling returns true this time because there is a pick to end.
    view->BeginPick(5, 5, QString());
    EXPECT_TRUE(view->useListButton()->isVisible());
    EXPECT_TRUE(view->useRowsButton()->isVisible());
    EXPECT_FALSE(view->propertiesButton()->isVisible());
    EXPECT_TRUE(view->OnCancelPick());
    EXPECT_FALSE(view->IsPicking());
    EXPECT_FALSE(view->useListButton()->isVisible());
}

// A name typed into the name box selects that entry before the pick ends; an
// unknown name, an empty box or an entry the caller refuses keep the pick.
TEST_F(ListPropertiesViewTest, ATypedNameSelectsItsEntryBeforeThePickEnds)
{
    CListPropertiesView& pane = pickFor(QStringLiteral("I"));
    ASSERT_TRUE(tree()->SelectCode(kKindIndividual));

    pane.nameEdit()->setText(QStringLiteral("Nobody here"));
    EXPECT_FALSE(pane.OnUseList());
    EXPECT_TRUE(pane.IsPicking());
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("\"Nobody here\""))) << messages().LastText().toStdString();
    // An unknown name must leave the tree where it was.
    EXPECT_EQ(tree()->GetSelectedData(), kKindIndividual);

    messages().Clear();
    pane.nameEdit()->clear();
    EXPECT_FALSE(pane.OnUseRows());
    EXPECT_TRUE(pane.IsPicking());
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().LastText(), ResString(2086));

    // Sources for a caller of individuals: selected, refused, still picking.
    messages().Clear();
    // The typed name does find an entry here, so the tree moves to it first and the refusal
    // follows from that selection. One message in total means that the failed accept does not
    // repeat what the selection already said.
    pane.nameEdit()->setText(CListsSet::GetListName(*doc, kKindSource));
    EXPECT_FALSE(pane.OnUseList());
    EXPECT_EQ(tree()->GetSelectedData(), kKindSource);
    EXPECT_TRUE(pane.IsPicking());
    EXPECT_EQ(messages().Messages().size(), 1);

    // A list of individuals for a caller of sources: its name stays shown,
    // yet the pick goes on.
    CListPropertiesView& sources = pickFor(QStringLiteral("S"));
    sources.nameEdit()->setText(QStringLiteral("Cousins"));
    EXPECT_FALSE(sources.OnUseRows());
    EXPECT_EQ(tree()->GetSelectedData(), list(kCousinsList));
    EXPECT_EQ(sources.nameEdit()->text(), QStringLiteral("Cousins"));
    EXPECT_TRUE(sources.IsPicking());
    EXPECT_EQ(messages().Messages().size(), 1);

    // In the browser's frame the typed list ends the pick with the entry.
    pickFor(QStringLiteral("I"));
    CSplitterFrame frame;
    auto* ownBrowser = new CDatabaseBrowser(*doc);
    auto* ownPane = new CListPropertiesView(*ownBrowser);
    ASSERT_TRUE(frame.OnCreateClient(ownBrowser, ownPane));
    frame.resize(700, 500);
    frame.show();
    // Starting on another entry makes sure that Cousins can only be selected through the typed
    // name.
    ownBrowser->tree()->SelectCode(kKindIndividual);
    // RunPropertiesModal does not return until the pick is over, so the typing and the click are
    // queued beforehand and run from its event loop. The name is typed in lower case on purpose:
    // it still has to find "Cousins", and the box must then show the stored spelling.
    QTimer::singleShot(0, &frame, [ownPane] {
        ownPane->nameEdit()->setText(QStringLiteral("cousins"));
        ownPane->useListButton()->click();
    });
    EXPECT_EQ(frame.RunPropertiesModal(5, 5, QStringLiteral("I")), CSplitterFrame::kModalAccepted);
    EXPECT_EQ(ownBrowser->tree()->GetSelectedData(), list(kCousinsList));
    EXPECT_EQ(ownPane->nameEdit()->text(), QStringLiteral("Cousins"));
    EXPECT_FALSE(ownPane->IsPicking());
}

TEST_F(ListPropertiesViewTest, TheDialogShowsTheTypeAndSavesAllOrNothing)
{
    {
        CListPropertiesDialog untyped(*doc, kUntyped);
        ASSERT_TRUE(untyped.IsLoaded());
        EXPECT_EQ(untyped.typeText(), CListsSet::GetRefTypeLabel(QStringLiteral("I"))) << "no type: individuals";
        EXPECT_FALSE(untyped.changeText().isEmpty()) << "never changed: the time it opened";
    }
    CListPropertiesDialog parishes(*doc, kParishes);
    EXPECT_EQ(parishes.typeText(), CListsSet::GetRefTypeLabel(QStringLiteral("P")));
    parishes.nameEdit()->setText(QStringLiteral("Parishes of the Dales"));
    parishes.descriptionEdit()->setPlainText(QStringLiteral("Where the Brooks were married"));
    // The edits are made once, before this call, and the save is handed over as a callable, so the
    // helper decides when it runs and any run would store the same text.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        int message = 0;
        return parishes.Save(&message);
    }, QStringLiteral("list properties"));
    // In SQL, joining with || gives NULL if one part is NULL, so this one comparison also shows
    // that none of the three columns was lost. The type must still be "P", although only the name
    // and description were edited.
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] || '|' || [Description] || '|' || [Ref Type] FROM [Lists] WHERE [ID] = 7"))
                  .toString(),
        QStringLiteral("Parishes of the Dales|Where the Brooks were married|P"));
    // Another list keeps its name, so the save is limited to the dialog's own row.
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Lists] WHERE [ID] = 5")).toString(), QStringLiteral("Cousins"));
    EXPECT_TRUE(parishes.NameChanged());
    EXPECT_FALSE(CListPropertiesDialog(*doc, 99).IsLoaded());
}

// A user's session on the sample family: a new list of individuals, two
// people pasted into it, its name and description changed through the pane's
// properties button; the file read again holds exactly that.
TEST(ListPropertiesOnTheSample, AListMadeFilledAndDescribedIsInTheFileWhenReopened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedAppServices services;
    COptionsDoc options;
    SetOptionsDoc(&options);
    const QString sample = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
    const QString path = dir.filePath(QStringLiteral("Sample.tdb"));
    ASSERT_TRUE(QFile::copy(sample, path)) << sample.toStdString();
    // QFile::copy carries the permissions over, so a read-only sample would give a copy that
    // cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Kept outside the block because they are compared with the file after the first document is
    // gone.
    QList<int> chosen;
    int listId = 0;
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << services.messages().LastText().toStdString();
        AppServices::setActiveDatabase(&doc);
        CDatabaseBrowser browser(doc);
        CListPropertiesView pane(browser);
        CDataTreeView* tree = browser.tree();
        const int listsBefore = doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Lists]")).toInt();

        // A new list made from the individuals' entry: a list of individuals.
        ASSERT_TRUE(tree->SelectCode(kKindIndividual));
        ASSERT_TRUE(tree->NewList());
        // NewList leaves the new list selected, so the tree's current code is the code of that
        // list.
        const int code = tree->GetSelectedData();
        ASSERT_EQ(RefTypeGroup(code), kGroupUserList);
        int subtype = 0;
        DecodeRefTypeCode(code, &listId, &subtype);

        // The first two people of the list, copied and pasted onto it.
        ASSERT_TRUE(tree->SelectCode(kKindIndividual));
        CDataListView* list = browser.list();
        ASSERT_GE(list->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            // Select without Clear adds to the selection, so the second pass keeps the first row
            // selected.
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            chosen << list->listModel()->RecordIdOfRow(row);
        }
        ASSERT_TRUE(list->CopySelection());
        // The asker stands in for the question put to the user: it chooses adding and returns true
        // to go on with the paste.
        tree->SetPasteAsker([](const CBrowserClipboard::PastePlan&, int* operation, QString*) {
            *operation = CBrowserClipboard::kPasteAdd;
            return true;
        });
        ASSERT_TRUE(tree->SelectCode(code));
        ASSERT_TRUE(tree->PasteOnSelected());

        // Its properties through the pane's button.
        ASSERT_TRUE(tree->SelectCode(code));
        ASSERT_TRUE(pane.propertiesButton()->isEnabled());
        // The runner takes the place of showing the dialog. It fills the boxes, saves, and returns
        // the result code a user's OK or Cancel would give. The cast holds only while the command
        // passes a CListPropertiesDialog. The click below sets it off.
        tree->SetPropertiesRunner([](QDialog& dialog) {
            auto& properties = static_cast<CListPropertiesDialog&>(dialog);
            properties.nameEdit()->setText(QStringLiteral("Hartwell cousins"));
            properties.descriptionEdit()->setPlainText(QStringLiteral("Met at the 1881 census"));
            int message = 0;
            return properties.Save(&message) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        pane.propertiesButton()->click();
        // Read without selecting the entry again: the pane has to refresh itself after the save.
        EXPECT_EQ(pane.nameEdit()->text(), QStringLiteral("Hartwell cousins"));
        EXPECT_EQ(pane.descriptionEdit()->text(), QStringLiteral("Met at the 1881 census"));
        EXPECT_FALSE(pane.dateEdit()->text().isEmpty());
        EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Lists]")).toInt(), listsBefore + 1);
        // Cleared before the document closes, so the services do not keep pointing at it.
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
    }
    CTamrixDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    DbDatabase* db = reopened.GetDatabase();
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Name] || '|' || [Description] || '|' || [Ref Type] FROM [Lists] WHERE [ID] = ?"),
                  {listId})
                  .toString(),
        QStringLiteral("Hartwell cousins|Met at the 1881 census|I"));
    // The people were gathered in display order but the query returns them by number. Rows showing
    // 12 and then 3 are sorted to give "3,12". A third link would lengthen the string and fail the
    // comparison.
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT group_concat([Ref]) FROM (SELECT [Ref] FROM [List Links]"
                                            " WHERE [List Ref] = ? ORDER BY [Ref])"),
                  {listId})
                  .toString(),
        QStringLiteral("%1,%2").arg(chosen.value(0)).arg(chosen.value(1)));
    // The date counts days, and 40000 falls in July 2009. A change date never written reads as 0
    // and fails.
    EXPECT_GT(db->QueryValue(QStringLiteral("SELECT [Change Date] FROM [Lists] WHERE [ID] = ?"), {listId}).toDouble(), 40000.0);
    reopened.OnCloseDocument();
    // The options object is local to this test, so the global pointer to it is taken back before
    // it goes.
    SetOptionsDoc(nullptr);
}

} // namespace

// The database's hints reach the pane; those that cannot change what it
// shows are left alone, the others show the selected entry again.
TEST_F(ListPropertiesViewTest, OnlyHintsThatConcernThePaneShowTheEntryAgain)
{
    view = std::make_unique<CListPropertiesView>(*browser);
    ASSERT_TRUE(tree()->SelectCode(list(kCousinsList)));
    EXPECT_EQ(view->descriptionEdit()->text(), QStringLiteral("From the census"));
    // Written straight to the database, behind the pane's back, so the new text can only appear if
    // the pane reads the entry again.
    db->Execute(QStringLiteral("UPDATE [Lists] SET [Description] = 'From the 1881 census' WHERE [ID] = 5"));
    QWidget plainWidget;
    const struct
    {
        // Hints are bits that can be combined: 0x1 alone is taken, but together with 0x4000 it is
        // not. The object matters as well, since hint 0 is taken with no object or a widget such
        // as the pane, yet not with the document or the browser.
        int hint;
        QObject* object;
        bool taken;
    } cases[] = {
        {0, nullptr, true},
        {0x1, nullptr, true},
        {0x2, nullptr, true},
        {0x40, nullptr, true},
        {0x100, nullptr, true},
        {0x800, nullptr, true},
        {0x2000, nullptr, true},
        {0x4000, nullptr, false},
        {0x20, nullptr, false},
        {0x4, nullptr, false},
        {0x8, nullptr, false},
        {0x10, nullptr, false},
        {0x80, nullptr, false},
        {0x8000, nullptr, false},
        {0x10000, nullptr, false},
        {0x1 | 0x4000, nullptr, false},
        {0, view.get(), true},
        {0, &plainWidget, true},
        {0, doc.get(), false},
        {0, browser.get(), false},
    };
    for (const auto& c : cases) {
        // The marker text is in neither the old nor the new row, so it survives only if the pane
        // ignored the hint. No event loop runs between the signal and the check, so the pane has
        // to act within the emit.
        view->descriptionEdit()->setText(QStringLiteral("stale"));
        emit doc->updateHint(nullptr, c.hint, c.object);
        const QString what = QString::number(c.hint, 16) + QLatin1Char('/')
            + (c.object ? QString::fromLatin1(c.object->metaObject()->className()) : QStringLiteral("none"));
        EXPECT_EQ(view->TakesHint(c.hint, c.object), c.taken) << what.toStdString();
        EXPECT_EQ(view->descriptionEdit()->text(), c.taken ? QStringLiteral("From the 1881 census") : QStringLiteral("stale"))
            << what.toStdString();
    }
}
