// The main window with two family databases open, as a user meets it: the
// title names the database of the window in front, a recent database
// opened again comes to the front, "Close all windows" closes them all at
// once and Ctrl+W closes the window in front, whatever kind it is.
#include "support/SampleProgramFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "database/LineageStruct.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "shell/ShellPrefs.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/WidgetInput.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class WindowsOfSeveralDatabasesTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->activateWindow();
        Settle();
        hartwell = app->NewDatabase(dir.filePath(QStringLiteral("Hartwell.tdb")));
        ASSERT_NE(hartwell, nullptr);
        Settle();
    }
    QMdiSubWindow* Front() const { return frame->mdiArea()->activeSubWindow(); }
    CTamrixDoc* FrontDatabase() const
    {
        return Front() ? qobject_cast<CTamrixDoc*>(CMainFrame::GetViewDocument(Front()->widget())) : nullptr;
    }
    QMdiSubWindow* WindowOf(CTamrixDoc* document, int kind) const
    {
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
            if (window->widget() && CMainFrame::GetViewDocument(window->widget()) == document
                && CMainFrame::GetViewKind(window->widget()) == kind)
                return window;
        }
        return nullptr;
    }
    // The window chosen from the Window menu comes to the front.
    void ClickOn(QMdiSubWindow* window)
    {
        ASSERT_NE(window, nullptr);
        frame->mdiArea()->setActiveSubWindow(window);
        Settle();
    }
    void PressCtrlW()
    {
        // The key goes where the focus is; the window it closes may take
        // that widget with it before the key is let go.
        QPointer<QWidget> target = QApplication::focusWidget() ? QApplication::focusWidget() : frame;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
        QApplication::sendEvent(target, &press);
        if (!target)
            target = QApplication::focusWidget() ? QApplication::focusWidget() : frame;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_W, Qt::ControlModifier);
        QApplication::sendEvent(target, &release);
        Settle();
    }

    CTamrixDoc* hartwell = nullptr;
};

} // namespace

TEST_F(WindowsOfSeveralDatabasesTest, TheTitleNamesTheDatabaseOfTheWindowInFront)
{
    ASSERT_EQ(FrontDatabase(), hartwell);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Hartwell"))) << frame->windowTitle().toStdString();

    QMdiSubWindow* sample = WindowOf(database, kViewIndividuals);
    ASSERT_NE(sample, nullptr);
    ClickOn(sample);
    ASSERT_EQ(Front(), sample);
    EXPECT_EQ(AppServices::activeDatabase(), database);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Sample"))) << frame->windowTitle().toStdString();

    // Back to the new database's window: the title follows.
    ClickOn(WindowOf(hartwell, kViewIndividuals));
    EXPECT_EQ(AppServices::activeDatabase(), hartwell);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Hartwell"))) << frame->windowTitle().toStdString();

    // The new database closed: the title names the one left.
    app->CloseDatabase(hartwell);
    Settle();
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Sample"))) << frame->windowTitle().toStdString();
}

TEST_F(WindowsOfSeveralDatabasesTest, ARecentDatabaseOpenedAgainComesToTheFront)
{
    ASSERT_EQ(FrontDatabase(), hartwell);
    const QStringList recent = ShellPrefs::RecentDatabases();
    const qsizetype index = recent.indexOf(database->GetPathName());
    ASSERT_GE(index, 0) << recent.join(u'|').toStdString();
    frame->action(kCmdFirstRecentDatabase + int(index))->trigger();
    Settle();
    EXPECT_EQ(FrontDatabase(), database);
    EXPECT_EQ(AppServices::activeDatabase(), database);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Sample"))) << frame->windowTitle().toStdString();
    // Opened again, not twice.
    EXPECT_EQ(app->databases().size(), 2u);
}

TEST_F(WindowsOfSeveralDatabasesTest, CloseAllWindowsClosesEveryWindowAtOnce)
{
    frame->OpenView(kViewSources, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
    frame->OpenView(kViewDatabaseBrowser, hartwell, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
    Settle();
    ASSERT_GE(frame->mdiArea()->subWindowList().size(), 5);
    frame->action(kCmdCloseAll)->trigger();
    Settle();
    EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty()) << frame->mdiArea()->subWindowList().size();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(frame->windowTitle(), QApplication::applicationName());
}

TEST_F(WindowsOfSeveralDatabasesTest, CtrlWClosesTheWindowInFrontChartsToo)
{
    // A chart of the sample family, in front.
    ClickOn(WindowOf(database, kViewIndividuals));
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
    Settle();
    auto* options = qobject_cast<CChartOptionsView*>(Front() ? Front()->widget() : nullptr);
    ASSERT_NE(options, nullptr);
    options->options().GetLineage().m_Members = {1};
    ASSERT_TRUE(options->OnGenerate());
    Settle();
    auto* chart = qobject_cast<CGenChartView*>(Front() ? Front()->widget() : nullptr);
    ASSERT_NE(chart, nullptr);
    const qsizetype before = frame->mdiArea()->subWindowList().size();

    QPointer<QMdiSubWindow> chartWindow = Front();
    PressCtrlW();
    EXPECT_TRUE(chartWindow.isNull()) << "the chart window closes";
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), before - 1);

    // The next window in front goes the same way: a record window.
    QMdiSubWindow* individuals = WindowOf(database, kViewIndividuals);
    ASSERT_NE(individuals, nullptr);
    ClickOn(individuals);
    QPointer<QMdiSubWindow> recordWindow = Front();
    PressCtrlW();
    EXPECT_TRUE(recordWindow.isNull()) << "the record window closes";
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), before - 2);
}
