// The commands that windows act on, reached as a user reaches them: from
// the Record menu of the running program's main window, greyed while the
// active window cannot act on them, and doing their work in the database
// when it can.
#include "support/SampleProgramFixture.h"

#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/eventtags/EvtTagsView.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/NameTypeChooserDialog.h"
#include "views/database/SplitterFrame.h"
#include "views/research/ResearchersView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>

namespace {

// Every command a window acts on that the Record menu offers.
constexpr int kWindowCommands[] = {kCmdDuplicateItem, kCmdMergeRecord, kCmdCurrentSource, kCmdAddItem, kCmdDeleteItem,
    kCmdMarkAll, kCmdUnmarkAll, kCmdMoveMarkedItems, kCmdPrincipalByNameType, kCmdClearKindMarks,
    kCmdSetBlankLanguages, kCmdStampRecords, kCmdResetColumnWidths, kCmdResetTreeWidth, kCmdResetPageLayout};

// Helpers shared by the tests below. A command is found in the Record menu by its number, chosen
// there, and its effect read back from the database with SQL. The tests fill answers before
// choosing a command that asks something.
class ViewCommandMenusTest : public SampleProgramTest
{
protected:
    // The Record menu's entry of a command as the menu shows it when the
    // user opens it; none when the menu lacks it.
    QAction* OpenedEntry(int command)
    {
        auto* menu = frame->findChild<QMenu*>(QStringLiteral("recordMenu"));
        if (!menu)
            return nullptr;
        // QMenu sends this signal just before it pops up. Sending it by hand lets the connected
        // handlers bring the entries up to date without showing a menu, so it has to come before
        // the entries are read.
        emit menu->aboutToShow();
        for (QAction* entry : menu->actions()) {
            // An entry without data reads as 0 here, so only nonzero command numbers can be looked
            // up reliably. Entries inside submenus are not searched.
            if (entry->data().toInt() == command)
                return entry;
        }
        return nullptr;
    }
    // Chooses the entry from the opened menu; false when it is greyed.
    bool Choose(int command)
    {
        // The menu is opened afresh for each choice, so the enabled state belongs to the window
        // that is active now and not to an earlier check.
        QAction* entry = OpenedEntry(command);
        if (!entry || !entry->isEnabled())
            return false;
        entry->trigger();
        Settle();
        return true;
    }
    int Value(const QString& sql, const QVariantList& params = {})
    {
        // A null value turns into 0, which is why the tests assert that a looked-up ID is greater
        // than 0 before using it.
        return db->QueryValue(sql, params).toInt();
    }
    int PersonNamed(const QString& name)
    {
        return Value(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = ?"), {name});
    }
    template <typename View>
    View* Open(int kind)
    {
        // Activating matters as much as creating, because the menu enables its entries for the
        // active window. The cast below gives null when the kind opens some other class, so
        // callers assert on the result.
        QWidget* widget = frame->OpenView(kind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
        Settle();
        return qobject_cast<View*>(widget);
    }
    // Asks through the same call that sets marks, passing kMarkQuery. Zero and negative results
    // both count as unmarked.
    bool Marked(int id, int recordType) { return database->SetRecordMark(id, recordType, CRecordsetOwner::kMarkQuery) > 0; }
};

} // namespace

TEST_F(ViewCommandMenusTest, EveryWindowCommandStandsInTheRecordMenuGreyedWithoutAWindow)
{
    frame->RunCommand(kCmdCloseAll);
    Settle();
    for (const int command : kWindowCommands) {
        SCOPED_TRACE(command);
        QAction* entry = OpenedEntry(command);
        // Stops the test at a missing entry, since the checks after it dereference the pointer.
        // The trace above tells which command it was.
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isEnabled());
        EXPECT_FALSE(entry->text().isEmpty());
        // Running the command directly goes around the greyed entry, so the refusal must come from
        // the command handling too.
        EXPECT_FALSE(frame->RunCommand(command));
    }
}

// The steps build on each other: everything is marked, then unmarked, and the move that follows
// relies on nothing being marked any more.
TEST_F(ViewCommandMenusTest, TheIndividualsWindowMarksMovesAndEmptiesNotesFromTheMenu)
{
    const int arthur = PersonNamed(QStringLiteral("Arthur /Hartwell/"));
    ASSERT_GT(arthur, 0);
    auto* view = Open<CIndividualsView>(kViewIndividuals);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(arthur, true));
    // One name and one child link of Arthur serve as samples, to show that Mark All reaches both
    // record types.
    const int name = Value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {arthur});
    const int link = Value(QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ?"), {arthur});
    ASSERT_GT(name, 0);
    ASSERT_GT(link, 0);

    // The window's own commands are offered; another window's are greyed.
    EXPECT_FALSE(OpenedEntry(kCmdSetBlankLanguages)->isEnabled());
    EXPECT_FALSE(OpenedEntry(kCmdStampRecords)->isEnabled());

    // The reply must be in place before the choice, because the question comes up while the entry
    // is being triggered.
    answers = {IDOK};
    ASSERT_TRUE(Choose(kCmdMarkAll));
    EXPECT_TRUE(Marked(name, kTypeName));
    EXPECT_TRUE(Marked(link, kTypeChildLink));
    answers = {IDOK};
    ASSERT_TRUE(Choose(kCmdUnmarkAll));
    EXPECT_FALSE(Marked(name, kTypeName));
    EXPECT_FALSE(Marked(link, kTypeChildLink));

    // Nothing marked: the move says so and makes no one.
    const int people = Value(QStringLiteral("SELECT count(*) FROM [Individuals]"));
    // Drops the messages of the marking steps, so that the single one counted below can only come
    // from the move.
    messages.clear();
    // The entry stays enabled with nothing marked; the command itself finds that out and reports
    // it.
    ASSERT_TRUE(Choose(kCmdMoveMarkedItems));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individuals]")), people);
    ASSERT_EQ(messages.size(), 1);

    // The name-type chooser is offered; declined, no name changes.
    int offered = 0;
    // Takes the place of the dialog and declines. The runner is set on the class and refers to the
    // local counter, so it must be removed before this test ends.
    CIndividualsView::SetNameTypeChooserRunner([&](CNameTypeChooserDialog&) {
        ++offered;
        return false;
    });
    const int principal = Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Principal] <> 0"));
    // The result is not checked here; the counter tells whether the command got as far as the
    // chooser.
    Choose(kCmdPrincipalByNameType);
    CIndividualsView::SetNameTypeChooserRunner({});
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Principal] <> 0")), principal);

    // On the notes page the item is the note: emptied, and gone once saved.
    const QString notesOf = QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ?");
    // The row goes straight into the database while the window is already open on Arthur. The
    // editor's text, compared after the page is activated, shows that the page has read it.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note])"
                               " VALUES ('I', ?, 'G', 'Apprenticed to a wheelwright.')"),
        {arthur});
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    ASSERT_EQ(view->notesPage()->generalEditor()->toPlainText(), QStringLiteral("Apprenticed to a wheelwright."));
    ASSERT_EQ(Value(notesOf, {arthur}), 1);
    frame->setFocus();
    answers = {IDYES};
    ASSERT_TRUE(Choose(kCmdDeleteItem));
    EXPECT_TRUE(view->notesPage()->generalEditor()->toPlainText().isEmpty());
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(Value(notesOf, {arthur}), 0);
}

TEST_F(ViewCommandMenusTest, TheEventTagsWindowSetsBlankLanguagesFromTheMenu)
{
    // Language 0 stands for blank. The count asserted next proves that this is the only blank tag,
    // so the command has exactly one row to change.
    db->Execute(QStringLiteral("UPDATE [Event Tags] SET [Language] = 0 WHERE [Tag] = 'BURI'"));
    const int blank = Value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Language] = 0"));
    ASSERT_EQ(blank, 1);
    // Counted after BURI was blanked, so BURI is not in it whatever its language was before. If 40
    // tags match here, 41 must match after the command.
    const int interface = Value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Language] = ?"), {ResolveUiLanguage()});
    const int all = Value(QStringLiteral("SELECT count(*) FROM [Event Tags]"));
    auto* view = Open<CEvtTagsView>(kViewEventTags);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(OpenedEntry(kCmdMoveMarkedItems)->isEnabled());
    answers = {IDOK};
    ASSERT_TRUE(Choose(kCmdSetBlankLanguages));
    EXPECT_EQ(Value(QStringLiteral("SELECT [Language] FROM [Event Tags] WHERE [Tag] = 'BURI'")), ResolveUiLanguage());
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Language] = 0")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Language] = ?"), {ResolveUiLanguage()}),
        interface + 1);
    // An unchanged total shows that the language was filled in on the existing row, with no tag
    // added or lost.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Event Tags]")), all);
}

TEST_F(ViewCommandMenusTest, TheResearchersWindowStampsAndResetsItsPanesFromTheMenu)
{
    // Gives everyone a researcher other than 501, so the final count can equal the number of
    // people only if the command wrote every row.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Researcher] = -1"));
    const int people = Value(QStringLiteral("SELECT count(*) FROM [Individuals]"));
    ASSERT_GT(people, 0);
    // The fixed ID lets the window go to this record without a lookup. The row is added before the
    // window opens.
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Surname]) VALUES (501, 'Ann /Green/', 'Green')"));
    const int researcher = 501;
    auto* view = Open<CResearchersView>(kViewResearchers);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(researcher, true));
    // Two replies are laid out for this one command, where marking needed one.
    answers = {IDOK, IDOK};
    ASSERT_TRUE(Choose(kCmdStampRecords));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Researcher] = ?"), {researcher}), people);
    EXPECT_TRUE(OpenedEntry(kCmdResetPageLayout)->isEnabled());
    EXPECT_FALSE(OpenedEntry(kCmdPrincipalByNameType)->isEnabled());
}

TEST_F(ViewCommandMenusTest, TheBrowserPutsItsTreeBackToItsWidthFromTheMenu)
{
    QWidget* browser = frame->OpenView(kViewDatabaseBrowser, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
    ASSERT_NE(browser, nullptr);
    Settle();
    // Two objects are involved: the child frame, which reports the tree width, and the browser
    // widget inside it, which is the QSplitter that holds the sizes.
    auto* splitter = qobject_cast<CSplitterFrame*>(frame->ActiveChildFrame());
    ASSERT_NE(splitter, nullptr);
    splitter->resize(900, 500);
    Settle();
    auto* inner = qobject_cast<QSplitter*>(browser);
    ASSERT_NE(inner, nullptr);
    // QSplitter fits the sizes to the room it has, so the tree need not end up exactly 320 wide.
    // The next check therefore asks only that the width differs from the default, so that the
    // reset has something to undo.
    inner->setSizes({320, 500});
    ASSERT_NE(splitter->treeWidth(), CSplitterFrame::kDefaultTreeWidth);
    ASSERT_TRUE(Choose(kCmdResetTreeWidth));
    EXPECT_EQ(splitter->treeWidth(), CSplitterFrame::kDefaultTreeWidth);
    // The stored width is read from the class and not from this frame, so the reset must reach the
    // remembered value as well as the visible pane.
    EXPECT_EQ(CSplitterFrame::StoredTreeWidth(), CSplitterFrame::kDefaultTreeWidth);
    // The browser's list answers its marks; the record windows' own
    // commands stay greyed there.
    EXPECT_FALSE(OpenedEntry(kCmdMoveMarkedItems)->isEnabled());
    EXPECT_FALSE(OpenedEntry(kCmdStampRecords)->isEnabled());
}
