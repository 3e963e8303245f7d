/*
 * Checks the main frame itself: its bars, command texts, status panes, and the way it finds,
 * creates, places, recreates and closes view windows. Plain tests build a bare frame, while the
 * fixture adds factories for a set of view kinds and two objects that play separate databases. A
 * window is identified by its kind together with its document, and most view tests turn on that
 * pair. Placement reads and writes the profile, so the fixture clears the section before and after
 * each test. The last test covers a close request that arrives while a long operation runs.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QThread>
#include <QToolBar>

#include "layout/ViewZoom.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/ProgressWnd.h"
#include "platform/ScopedAppServices.h"
#include "shell/MainFrame.h"
#include "ui/Commands.h"
#include "ui/ViewKinds.h"
#include "ui/StatusPanes.h"
#include "ui/UpdatableView.h"

namespace {

// A window that records the hints it is given.
class HintView : public QLabel, public CUpdatableView
{
public:
    // Only stores the call, in order of arrival, so a test can check both that a hint came and
    // what it carried.
    void OnUpdate(QObject* sender, int hint, QObject* object) override
    {
        hints.append({sender, hint, object});
    }
    // The pointers are kept for comparison and are not followed, so they may outlive their
    // objects.
    struct Hint
    {
        QObject* sender;
        int hint;
        QObject* object;
    };
    QList<Hint> hints;
};

class MainFrameViewsTest : public ::testing::Test
{
protected:
    // Starts from default placement settings, and registers the factories before a test can open a
    // window.
    void SetUp() override
    {
        Profile::RemoveSection(QStringLiteral("Display"));
        for (int kind : kKinds) {
            CMainFrame::RegisterViewFactory(kind, [this](QObject*, int k) {
                // Counts factory calls, which tells a newly made window from one that was found.
                ++created;
                auto* view = new HintView;
                view->setText(QStringLiteral("kind %1").arg(k));
                return view;
            });
        }
        frame.resize(1200, 900);
        frame.show();
        QApplication::processEvents();
    }
    // The registry belongs to the class and the lambdas point to this fixture, so they are taken
    // out here. The section is cleared again because tests write settings into it and closing
    // windows may store rectangles.
    void TearDown() override
    {
        for (int kind : kKinds)
            CMainFrame::RegisterViewFactory(kind, nullptr);
        Profile::RemoveSection(QStringLiteral("Display"));
    }
    // Finds the MDI window around a view by comparing pointers. Returns null if the view is in
    // none, so pass a view that is still open before using the result.
    QMdiSubWindow* windowOf(QWidget* view)
    {
        for (QMdiSubWindow* w : frame.mdiArea()->subWindowList())
            if (w->widget() == view)
                return w;
        return nullptr;
    }

    // Kinds 47 and 53 are left out on purpose: a test expects that OpenView makes nothing for
    // them.
    static constexpr int kKinds[] = {0, 43, 52, 54, 58, 61, 62};
    // Declared before the frame, so the services exist when it is built and are still there when
    // it is destroyed.
    ScopedAppServices services;
    CMainFrame frame;
    QObject first;
    QObject second;
    int created = 0;
};

} // namespace

TEST(MainFrame, ShowsItsBarsAndAnEmptyMdiArea)
{
    CMainFrame frame;
    frame.show();
    QApplication::processEvents();
    ASSERT_NE(frame.mdiArea(), nullptr);
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
    ASSERT_NE(frame.mainToolBar(), nullptr);
    EXPECT_TRUE(frame.mainToolBar()->isVisible());
    EXPECT_FALSE(frame.chartToolBar()->isVisible());
    // The chart bar starts hidden; band 1 is the one that holds it.
    frame.ShowBand(1, true);
    EXPECT_TRUE(frame.chartToolBar()->isVisible());
    EXPECT_EQ(frame.zoomBox()->currentText(), QStringLiteral("100%"));
    // Three fixed entries come first, then the zoom steps.
    EXPECT_EQ(frame.zoomBox()->count(), 18);
    EXPECT_EQ(frame.zoomBox()->itemText(0), QStringLiteral("Actual size"));
    EXPECT_EQ(frame.zoomBox()->itemText(1), QStringLiteral("Whole page"));
    EXPECT_EQ(frame.zoomBox()->itemText(2), QStringLiteral("All pages"));
    // The step entries read as the views zoom by them at this resolution.
    const QStringList steps = CViewZoom::StepEntryTexts(frame.logicalDpiY());
    for (int i = 0; i < int(steps.size()); ++i)
        EXPECT_EQ(frame.zoomBox()->itemText(CViewZoom::kBoxFirstStep + i), steps[i]) << i;
    // The page tools in their order: pointer, zoom, the box, text, picture, freehand.
    QStringList chartNames;
    // Separators are written as "-", so one list comparison covers both the order and the
    // grouping.
    for (QAction* action : frame.chartToolBar()->actions())
        chartNames << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    // The empty string is the box, whose action has no object name.
    EXPECT_EQ(chartNames, (QStringList{QStringLiteral("cmd32838"), QStringLiteral("cmd32835"), QStringLiteral("-"),
                              QString(), QStringLiteral("-"), QStringLiteral("cmd32837"), QStringLiteral("cmd32846"),
                              QStringLiteral("cmd32842")}));
    // Print preview stands in the File menu after Print.
    auto* fileMenu = frame.findChild<QMenu*>(QStringLiteral("fileMenu"));
    ASSERT_NE(fileMenu, nullptr);
    QStringList fileNames;
    for (QAction* action : fileMenu->actions())
        fileNames << action->objectName();
    // indexOf gives -1 if Print is missing, which the next line catches before the position is
    // used.
    const qsizetype print = fileNames.indexOf(QStringLiteral("cmd57607"));
    ASSERT_GE(print, 0);
    // value() returns an empty string past the end, so a Print entry standing last fails the check
    // instead of reading outside the list.
    EXPECT_EQ(fileNames.value(print + 1), QStringLiteral("cmd57609"));
    // The toolbar holds the commands in their order, separators between groups.
    const QList<QAction*> actions = frame.mainToolBar()->actions();
    // The count includes separators. It is asserted first because the lines below index up to 29.
    ASSERT_EQ(actions.size(), 30);
    EXPECT_EQ(actions[0]->objectName(), QStringLiteral("cmd57601"));
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[29]->objectName(), QStringLiteral("cmd33180"));
    EXPECT_TRUE(frame.close());
}

TEST(MainFrame, CommandsCarryTheirKeysTextsAndHandlers)
{
    CMainFrame frame;
    EXPECT_EQ(frame.action(kCmdFileOpen)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(frame.action(kCmdFirstRecord)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Home));
    // Paste has two key sequences, so the whole list is searched; shortcut() would give just the
    // first.
    EXPECT_TRUE(frame.action(kCmdPaste)->shortcuts().contains(QKeySequence(Qt::SHIFT | Qt::Key_Insert)));
    EXPECT_TRUE(frame.action(kCmdPaste)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_V)));
    // Texts are looked up by command number, and the action carries the same tooltip.
    EXPECT_EQ(frame.CommandTooltip(57601), QStringLiteral("Open"));
    EXPECT_EQ(frame.CommandPrompt(57601), QStringLiteral("Opens a family database"));
    EXPECT_EQ(frame.action(kCmdFileOpen)->toolTip(), QStringLiteral("Open"));
    // Without a handler a command is disabled and does nothing.
    EXPECT_FALSE(frame.action(kCmdCut)->isEnabled());
    EXPECT_FALSE(frame.RunCommand(kCmdCut));
    int ran = 0;
    // Setting a handler is enough to enable the command; no separate update is needed before it
    // can be triggered.
    frame.SetCommandHandler(kCmdCut, [&ran] { ++ran; });
    EXPECT_TRUE(frame.action(kCmdCut)->isEnabled());
    frame.action(kCmdCut)->trigger();
    EXPECT_EQ(ran, 1);
    // An override replaces prompt and tooltip until it is taken back.
    frame.SetCommandTexts(kCmdCut, QStringLiteral("Cut the list"), QStringLiteral("Cuts the marked rows"));
    EXPECT_EQ(frame.CommandTooltip(57635), QStringLiteral("Cut the list"));
    EXPECT_EQ(frame.CommandPrompt(57635), QStringLiteral("Cuts the marked rows"));
    // An empty tooltip, with the prompt left out, takes the override back, and the command's own
    // text shows again.
    frame.SetCommandTexts(kCmdCut, QString());
    EXPECT_EQ(frame.CommandTooltip(57635), QStringLiteral("Cut"));
}

TEST(MainFrame, NewAndDeleteFollowTheKindOfTheActiveWindow)
{
    CMainFrame frame;
    // The kind picks both the button image and the two tooltips: 54 gives image 3 and the place
    // texts, 0 gives image 1 and the individual texts. Each call replaces what the one before it
    // set, so nothing has to be reset in between.
    frame.SetNewDeleteButtons(54);
    EXPECT_EQ(frame.newDeleteImage(), 3);
    EXPECT_EQ(frame.CommandTooltip(32771), QStringLiteral("New place"));
    EXPECT_EQ(frame.CommandTooltip(32774), QStringLiteral("Delete place"));
    frame.SetNewDeleteButtons(0);
    EXPECT_EQ(frame.newDeleteImage(), 1);
    EXPECT_EQ(frame.CommandTooltip(32771), QStringLiteral("New individual"));
    // Image 0 goes with the general texts.
    frame.SetNewDeleteButtons(71); // no record kind: the commands' own texts
    EXPECT_EQ(frame.newDeleteImage(), 0);
    EXPECT_EQ(frame.CommandTooltip(32771), QStringLiteral("New record"));
}

TEST(MainFrame, StatusMessagesAndPanes)
{
    CMainFrame frame;
    frame.ShowStatusMessage(QStringLiteral("Ready"));
    EXPECT_EQ(frame.StatusMessage(), QStringLiteral("Ready"));
    EXPECT_FALSE(frame.IsStatusAlert());
    // The second argument of 1 marks the message as an alert; the call above leaves it out and
    // gives an ordinary one.
    frame.ShowStatusMessage(QStringLiteral("3 records not saved"), 1);
    EXPECT_TRUE(frame.IsStatusAlert());
    const QString longName(300, u'x');
    frame.SetPaneTextAndIcon(1, longName);
    // The text is padded with one blank on each side, so 300 characters come back as 302. Code
    // that compares pane texts has to allow for the blanks.
    EXPECT_EQ(frame.GetPaneText(1), u' ' + longName + u' '); // never cut
    // A pane without text gives an empty string, not two blanks.
    EXPECT_EQ(frame.GetPaneText(7), QString());

    // Any window's helper reaches the panes of the main window.
    SetStatusText(QStringLiteral("Typing..."), 0);
    // Pane 0 is the message line. It is stored without padding, and the plain message also ends
    // the alert set above.
    EXPECT_EQ(frame.StatusMessage(), QStringLiteral("Typing..."));
    EXPECT_FALSE(frame.IsStatusAlert());
    SetStatusText(QStringLiteral("Smith"), 2);
    EXPECT_EQ(frame.GetPaneText(2), QStringLiteral(" Smith "));
    // There is no pane 9, so the text is dropped and nothing can be read back.
    SetStatusText(QStringLiteral("lost"), 9);
    EXPECT_EQ(frame.GetPaneText(9), QString());
}

TEST(MainFrame, TheStatusBarEndsWithTheLockPanes)
{
    CMainFrame frame;
    frame.show();
    auto* caps = frame.findChild<QLabel*>(QStringLiteral("pane4Text"));
    auto* num = frame.findChild<QLabel*>(QStringLiteral("pane5Text"));
    auto* scroll = frame.findChild<QLabel*>(QStringLiteral("pane6Text"));
    ASSERT_TRUE(caps && num && scroll);
    EXPECT_EQ(caps->text(), QString());
    // A made-up key press stands in for the keyboard, and only Caps Lock is pressed, so the Num
    // pane must stay empty.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
    press.setTimestamp(1000);
    // sendEvent delivers before it returns, so the label can be checked at once.
    QApplication::sendEvent(&frame, &press);
    EXPECT_EQ(caps->text(), QStringLiteral("CAP"));
    EXPECT_EQ(num->text(), QString());
    // The lock panes sit right of the language panes.
    EXPECT_GT(caps->mapTo(&frame, QPoint()).x(), frame.findChild<QWidget*>(QStringLiteral("pane3"))->mapTo(&frame, QPoint()).x());
}

TEST_F(MainFrameViewsTest, OpenViewFindsBeforeItCreates)
{
    QWidget* a = frame.OpenView(0, &first, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    ASSERT_NE(a, nullptr);
    // The same kind and document lead back to the first window even though the create bit is set,
    // so the factory is not called again.
    EXPECT_EQ(frame.OpenView(0, &first, CMainFrame::kViewCreate | CMainFrame::kViewActivate), a);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 1);
    // Another database gets its own window.
    QWidget* b = frame.OpenView(0, &second, CMainFrame::kViewCreate);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(created, 2);
    // Without the create bit nothing is made.
    EXPECT_EQ(frame.OpenView(54, &first, 0), nullptr);
    EXPECT_EQ(created, 2);
    QWidget* places = frame.OpenView(54, &first, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    EXPECT_EQ(CMainFrame::GetViewKind(places), 54);
    EXPECT_EQ(CMainFrame::GetViewDocument(places), &first);
    // A negative kind finds the topmost window of any kind on the document.
    EXPECT_EQ(frame.OpenView(-1, &first, 0), places);
    EXPECT_EQ(frame.GetActiveChildView(), places);
    // A kind without a window factory or template opens nothing.
    EXPECT_EQ(frame.OpenView(53, &first, CMainFrame::kViewCreate), nullptr);
    EXPECT_EQ(frame.OpenView(47, &first, CMainFrame::kViewCreate), nullptr);
    // Options views need their document; without a database nothing opens.
    EXPECT_EQ(frame.OpenView(41, nullptr, CMainFrame::kViewCreate), nullptr);
    EXPECT_EQ(frame.OpenView(0, nullptr, CMainFrame::kViewCreate), nullptr);
    // The three are a, b and places; the refused calls above did not reach a factory.
    EXPECT_EQ(created, 3);
}

TEST_F(MainFrameViewsTest, KindsThatShareAViewAreFoundAsThemselves)
{
    QWidget* report = frame.OpenView(61, &first, CMainFrame::kViewCreate);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(CMainFrame::GetViewKind(report), 61);
    EXPECT_EQ(frame.OpenView(61, &first, CMainFrame::kViewCreate), report);
    // While only 61 is open, a search for 58 must come back empty. If the search went by the
    // shared view and not by the kind asked for, it would return the report.
    EXPECT_EQ(frame.OpenView(58, &first, 0), nullptr);
    QWidget* other = frame.OpenView(58, &first, CMainFrame::kViewCreate);
    EXPECT_NE(other, report);
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 2);
}

TEST_F(MainFrameViewsTest, PlacesNewWindowsByThePreferences)
{
    // Activated on purpose, as the next window is placed relative to the active one.
    QWidget* a = frame.OpenView(54, &first, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    QMdiSubWindow* wa = windowOf(a);
    ASSERT_NE(wa, nullptr);
    EXPECT_FALSE(wa->isMaximized());
    const PlacementInput input = frame.PlacementFor(146);
    EXPECT_EQ(wa->geometry().topLeft(), QPoint(0, 0));
    // The size of the kind, 626 by 363, is that of the view; the window adds its frame on both
    // sides. With margins of 4 left and right the window would be 634 wide.
    EXPECT_EQ(wa->geometry().size(), QSize(626 + input.frame.left() + input.frame.right(),
                                          363 + input.frame.top() + input.frame.bottom()));
    // The next one cascades from the active window.
    QWidget* b = frame.OpenView(62, &first, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    EXPECT_EQ(windowOf(b)->geometry().topLeft(), wa->geometry().topLeft() + QPoint(kCascadeStepX, kCascadeStepY));
    // Individuals follow "MaxInds".
    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("MaxInds"), 1);
    QWidget* people = frame.OpenView(0, &first, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    EXPECT_TRUE(windowOf(people)->isMaximized());
}

TEST_F(MainFrameViewsTest, PlacementsRoundTripThroughTheProfile)
{
    // With this value a closing window leaves its rectangle in the profile, and the next window of
    // its kind takes it up.
    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("WndSizePosition"), 3);
    QWidget* a = frame.OpenView(54, &first, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    QMdiSubWindow* wa = windowOf(a);
    wa->setGeometry(QRect(120, 80, 500, 320));
    // Closing stores the rectangle. It must be set before this, and the events are drained before
    // the profile is read.
    wa->close();
    QApplication::processEvents();
    // Entry 1 is the one that belongs to kind 54.
    EXPECT_EQ(LoadWindowRects()[1], QRect(120, 80, 500, 320));
    QWidget* again = frame.OpenView(54, &first, CMainFrame::kViewCreate);
    EXPECT_EQ(windowOf(again)->geometry(), QRect(120, 80, 500, 320));
    // A maximised window keeps the rectangle it had, marked with a negative top.
    windowOf(again)->showMaximized();
    // Stores the windows while they are open, so it also covers those that are not closed one by
    // one.
    frame.SavePlacements();
    // Only the sign of the top changes, 80 to -80. Position and size stay readable, so the normal
    // rectangle is not lost while the window is maximised.
    EXPECT_EQ(LoadWindowRects()[1], QRect(120, -80, 500, 320));
}

TEST_F(MainFrameViewsTest, RecreatesAWindowInItsPlace)
{
    QWidget* old = frame.OpenView(62, &first, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    windowOf(old)->setGeometry(QRect(40, 30, 400, 300));
    // Shows whether the old view is really gone: it must be deleted by the time RecreateView
    // returns, without a turn of the event loop.
    QPointer<QWidget> watch(old);
    QWidget* fresh = frame.RecreateView(old, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(CMainFrame::GetViewKind(fresh), 62);
    EXPECT_EQ(CMainFrame::GetViewDocument(fresh), &first);
    // The new window takes the kind, the document and, with flags 0, the full rectangle of the old
    // one.
    EXPECT_EQ(windowOf(fresh)->geometry(), QRect(40, 30, 400, 300));
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 1);
    // Keeping the position only: the size is the kind's again.
    QWidget* moved = frame.RecreateView(fresh, CMainFrame::kRecreateKeepPositionOnly);
    EXPECT_EQ(windowOf(moved)->geometry().topLeft(), QPoint(40, 30));
    EXPECT_NE(windowOf(moved)->geometry().size(), QSize(400, 300));
    // A notes window is only closed.
    QWidget* notes = frame.OpenView(52, &first, CMainFrame::kViewCreate);
    // Null here means that no new window was made, not that the old one stayed; the search below
    // finds it closed.
    EXPECT_EQ(frame.RecreateView(notes, 0), nullptr);
    EXPECT_EQ(frame.OpenView(52, &first, 0), nullptr);
    // The next window follows the preferences again, not the override.
    QWidget* other = frame.OpenView(43, &first, CMainFrame::kViewCreate);
    // The rectangle handed to a recreated window holds for that one window. If it stayed set, this
    // one would also open at 400 by 300.
    EXPECT_NE(windowOf(other)->geometry().size(), QSize(400, 300));
}

TEST_F(MainFrameViewsTest, BroadcastsHintsToEveryWindowButTheSender)
{
    // The cast is valid because the fixture's factories make nothing but HintView.
    auto* a = static_cast<HintView*>(frame.OpenView(0, &first, CMainFrame::kViewCreate));
    auto* b = static_cast<HintView*>(frame.OpenView(54, &first, CMainFrame::kViewCreate));
    auto* c = static_cast<HintView*>(frame.OpenView(0, &second, CMainFrame::kViewCreate));
    QObject changed;
    // The broadcast does not look at documents: c belongs to the second one and gets the hint as
    // well, while b is left out as the sender.
    frame.BroadcastUpdate(b, 0x20, &changed);
    ASSERT_EQ(a->hints.size(), 1);
    EXPECT_EQ(a->hints[0].hint, 0x20);
    EXPECT_EQ(a->hints[0].sender, b);
    EXPECT_EQ(a->hints[0].object, &changed);
    EXPECT_TRUE(b->hints.isEmpty());
    ASSERT_EQ(c->hints.size(), 1);
    // Without a sender nobody is left out, so b gets its first hint and a its second.
    frame.BroadcastUpdate(nullptr, 0x8000, nullptr);
    EXPECT_EQ(b->hints.size(), 1);
    EXPECT_EQ(a->hints.size(), 2);
}

TEST_F(MainFrameViewsTest, ClosingADocumentsWindowsLeavesTheOthers)
{
    frame.OpenView(0, &first, CMainFrame::kViewCreate);
    frame.OpenView(54, &first, CMainFrame::kViewCreate);
    // Has the same kind as the first window and differs only in its document, so closing by kind
    // would take it too.
    QWidget* kept = frame.OpenView(0, &second, CMainFrame::kViewCreate);
    frame.CloseViewsOf(&first);
    // Read straight after the call, so the list of views must already be up to date when
    // CloseViewsOf returns.
    EXPECT_EQ(frame.views(), QList<QWidget*>{kept});
}

TEST(MainFrame, AClosingDuringALongOperationWaitsForItAndIsNotLost)
{
    ScopedAppServices services;
    // On the heap, because WA_DeleteOnClose makes Qt delete the frame when it closes; a frame on
    // the stack would then be destroyed twice.
    auto* frame = new CMainFrame;
    QPointer<CMainFrame> watch(frame);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    CProgressWnd& progress = AppServices::progress();
    // The shown progress window is what tells the frame that an operation is running.
    progress.Show();
    // The close is refused for now, but it is remembered and sets the cancel flag that the
    // operation checks.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(progress.IsCancelled()); // the operation is told to stop
    EXPECT_TRUE(frame->isVisible());
    // The operation notices, unwinds and closes its window; then the main
    // window closes after all.
    progress.Close();
    // The postponed close comes through the event loop, so the loop waits up to 50 rounds of 10 ms
    // and stops as soon as the frame is gone.
    for (int i = 0; i < 50 && watch; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
        // processEvents() does not carry out deferred deletions when called outside a running
        // event loop, so they are sent explicitly; without this the frame would close but not be
        // deleted.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(watch.isNull());
}
