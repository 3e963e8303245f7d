// The program closed as a user closes it, with a window of each kind that
// works on the family database open: every window goes before its database,
// nothing is left unsaved or half closed, and the file is closed cleanly.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "platform/db/DbDatabase.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualsView.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextDocument>

namespace {

class ProgramExitTest : public SampleProgramTest
{
protected:
    QList<int> DatabaseKinds()
    {
        QList<int> kinds;
        for (const ViewKindInfo& info : ViewKindTable()) {
            if (info.document == ViewDocument::Database && info.kind != kViewDatabaseWindow)
                kinds.append(info.kind);
        }
        return kinds;
    }
    // Exit from the File menu, then the program's own end straight after,
    // as main runs it once the event loop has returned: windows closed but
    // not yet deleted are still there when the databases close.
    void ExitProgram()
    {
        frame->RunCommand(kCmdExit);
        EXPECT_FALSE(frame->isVisible());
        app->ExitInstance();
        Settle();
    }
};

} // namespace

TEST_F(ProgramExitTest, EachKindOfWindowOpenAloneTheProgramClosesAtTheFirstExit)
{
    for (const int kind : DatabaseKinds()) {
        SCOPED_TRACE(kind);
        QWidget* view = frame->OpenView(kind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
        Settle();
        if (!view)
            continue; // a kind that opens no window of its own on a database
        frame->RunCommand(kCmdExit);
        Settle();
        // One Exit ends it: no window is left and the frame is closed.
        EXPECT_FALSE(frame->isVisible());
        EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
        app->ExitInstance();
        app.reset();
        EXPECT_FALSE(QFile::exists(samplePath + QStringLiteral("-wal")));
        // Started again on the same file for the next kind.
        app = std::make_unique<CTamrixApp>();
        ASSERT_TRUE(app->InitInstance({QStringLiteral("--no-splash"), samplePath}));
        ASSERT_EQ(app->databases().size(), 1u);
        database = app->databases().front().get();
        db = database->GetDatabase();
        frame = app->mainFrame();
    }
}

TEST_F(ProgramExitTest, EveryKindOfWindowOpenAtOnceTheProgramClosesCleanly)
{
    int opened = 0;
    for (const int kind : DatabaseKinds()) {
        if (frame->OpenView(kind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate))
            ++opened;
        Settle();
    }
    ASSERT_GE(opened, 10);
    ExitProgram();
    EXPECT_TRUE(app->databases().empty());
    app.reset();
    EXPECT_FALSE(QFile::exists(samplePath + QStringLiteral("-wal")));
}


TEST_F(ProgramExitTest, TheQueryWindowAndARecordWindowOpenExitLeavesNoWindowToTheClosingDatabase)
{
    // As the user found it: a record window and the query window open, Exit
    // chosen, the program's event loop running on while the database closes.
    ASSERT_NE(frame->OpenView(kViewQuery, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate), nullptr);
    Settle();
    ASSERT_NE(frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate), nullptr);
    Settle();
    frame->RunCommand(kCmdExit);
    Settle();
    EXPECT_FALSE(frame->isVisible());
    if (frame->isVisible())
        frame->RunCommand(kCmdExit); // what the user had to do a second time
    app->ExitInstance();
    Settle();
    EXPECT_TRUE(app->databases().empty());
    app.reset();
    EXPECT_FALSE(QFile::exists(samplePath + QStringLiteral("-wal")));
}

TEST_F(ProgramExitTest, ClosingTheDatabaseWindowSavesWhatWasTypedInItsRecordWindows)
{
    const int arthur = 9;
    auto* view = qobject_cast<CIndividualsView*>(
        frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(view, nullptr);
    Settle();
    ASSERT_TRUE(view->GoToRecord(arthur, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    view->notesPage()->generalEditor()->setPlainText(QStringLiteral("Apprenticed to a wheelwright."));
    view->notesPage()->generalEditor()->document()->setModified(true);
    // The database window closed by the user: the database closes with its windows.
    QMdiSubWindow* databaseWindow = nullptr;
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
        if (CMainFrame::GetViewKind(window->widget()) == kViewDatabaseWindow)
            databaseWindow = window;
    }
    ASSERT_NE(databaseWindow, nullptr);
    databaseWindow->close();
    Settle();
    ASSERT_TRUE(app->databases().empty());
    // Opened again, the note is there.
    database = app->OpenDatabase(samplePath);
    ASSERT_NE(database, nullptr);
    db = database->GetDatabase();
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ?"
                                            " AND [Note] LIKE '%wheelwright%'"), {arthur}).toInt(), 1);
}
