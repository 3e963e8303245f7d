// What the views folders register with the running program, seen through the
// real main window: the window of each database and its close button, the
// start-up dialog, the status bar's languages and the menu of interface
// languages, and the record pickers behind the browse-list buttons.
#include "support/SampleProgramFixture.h"

#include "foundation/Languages.h"
#include "ui/ApplicationHost.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/PickDialog.h"
#include "ui/Commands.h"
#include "ui/ViewKinds.h"
#include "views/RecordPickers.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds a lookup of the database's own window to the shared fixture. The tests replace hooks that
// are registered program-wide, so a test that swaps one puts the old one back.
class ViewFolderHooksTest : public SampleProgramTest
{
protected:
    QMdiSubWindow* DatabaseWindow() const
    {
        for (QWidget* view : frame->ViewsOf(database)) {
            if (CFrameHost::ViewKindOf(view) == kViewDatabaseWindow) {
                // The view sits somewhere inside its MDI subwindow, so the search climbs from the
                // view through its parents until a subwindow turns up or the parents run out.
                for (QWidget* at = view; at; at = at->parentWidget()) {
                    if (auto* window = qobject_cast<QMdiSubWindow*>(at))
                        return window;
                }
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(ViewFolderHooksTest, ClosingTheDatabaseWindowClosesItsDatabaseOnceTheClickHasPassed)
{
    QMdiSubWindow* window = DatabaseWindow();
    ASSERT_NE(window, nullptr) << "the database opens with its window";
    // A second window of the same database, opened so that the last check can show it closing
    // along with the first.
    ASSERT_NE(frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate), nullptr);
    window->close();
    // close() has returned but the database is still open: closing it is put off until Settle()
    // runs, so the window is not torn down inside its own close handling.
    EXPECT_EQ(app->databases().size(), 1u) << "not while the click is running";
    Settle();
    EXPECT_TRUE(app->databases().empty());
    EXPECT_TRUE(frame->views().isEmpty()) << "its other windows went with it";
}

TEST_F(ViewFolderHooksTest, TheStartupChoiceIsCarriedOutByTheApplication)
{
    ASSERT_TRUE(CApplicationHost::StartupDialogOf()) << "the database views registered the dialog";
    const QString other = dir.filePath(QStringLiteral("Other.tdb"));
    ASSERT_TRUE(CopySampleFamily(other));
    // Kept because the loop registers its own dialogs over this one; it is put back after the loop
    // and again at the end.
    const CApplicationHost::StartupDialog registered = CApplicationHost::StartupDialogOf();
    struct Case
    {
        int choice;
        bool opens;
    } cases[] = {{CApplicationHost::kStartNothing, false}, {CApplicationHost::kStartSample, true},
        {CApplicationHost::kStartOpenRecent, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Each case starts with no database open, so the count checked later comes from the choice
        // alone. The front is fetched anew each time because closing shrinks the list.
        while (!app->databases().empty())
            app->CloseDatabase(app->databases().front().get());
        QWidget* parentSeen = nullptr;
        // Answers at once with the case's choice and the same path. For kStartNothing the path is
        // given too and must be ignored. The captured locals live only for this round, so the next
        // round registers a new dialog before running it.
        CApplicationHost::RegisterStartupDialog([&](QWidget* parent) {
            parentSeen = parent;
            return CApplicationHost::StartupChoice{c.choice, other};
        });
        app->RunStartupDialog();
        EXPECT_EQ(parentSeen, frame);
        ASSERT_EQ(app->databases().size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(app->databases().front()->GetPathName(), QFileInfo(other).absoluteFilePath());
        }
    }
    CApplicationHost::RegisterStartupDialog(registered);
    // Without a dialog the program starts without asking.
    CApplicationHost::RegisterStartupDialog({});
    // The last case leaves its database open, which would spoil the check for an empty list.
    while (!app->databases().empty())
        app->CloseDatabase(app->databases().front().get());
    app->RunStartupDialog();
    EXPECT_TRUE(app->databases().empty());
    CApplicationHost::RegisterStartupDialog(registered);
}

TEST_F(ViewFolderHooksTest, TheStatusBarAndTheLanguageMenuShowTheInterfaceLanguages)
{
    QString code;
    GetLanguageAbbrev(code, ResolveUiLanguage());
    ASSERT_FALSE(code.isEmpty());
    // The pane shows the code with a space on each side, so a code of EN would read as EN between
    // two spaces.
    EXPECT_EQ(frame->GetPaneText(2), u' ' + code + u' ');
    QString output;
    GetLanguageAbbrev(output, ResolveOutputLanguage());
    EXPECT_EQ(frame->GetPaneText(3), u' ' + output + u' ');

    auto* menu = frame->menuBar()->findChild<QMenu*>(QStringLiteral("languageMenu"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    // Read after the opening signal, so that entries filled in by its handlers are included.
    const QList<QAction*> entries = menu->actions();
    ASSERT_FALSE(entries.isEmpty());
    QList<int> languages;
    for (QAction* entry : entries)
        languages << entry->data().toInt();
    EXPECT_TRUE(languages.contains(ResolveUiLanguage()));
    // An entry carries two numbers: its data is the language, and its commandId property is the
    // command, counted from kCmdFirstUiLanguage for the first entry.
    EXPECT_EQ(entries.first()->property("commandId").toInt(), int(kCmdFirstUiLanguage));
}

TEST_F(ViewFolderHooksTest, ARecordWindowsBrowseListButtonRunsTheProgramsPicker)
{
    CRecordPickers* pickers = GetRecordPickers();
    ASSERT_NE(pickers, nullptr);
    QStringList ran;
    // Notes the class of the picker and cancels without showing it, so the test does not wait for
    // a user.
    pickers->SetRunner([&ran](CPickDialog& picker) {
        ran << QString::fromLatin1(picker.metaObject()->className());
        return int(CPickDialog::kPickCancel);
    });
    auto* view = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(view, nullptr);
    emit view->browseListRequested();
    // Comparing the whole list checks both that the right picker ran and that it ran just once.
    EXPECT_EQ(ran, QStringList{QStringLiteral("CIndividualPickDialog")});

    // The pickers go with the main window.
    frame->close();
    // The pickers are asked for again afterwards, through the getter, since the pointer taken at
    // the start says nothing about whether they are still registered.
    app->ExitInstance();
    EXPECT_EQ(GetRecordPickers(), nullptr);
}
