#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include "platform/Profile.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "shell/ShellPrefs.h"
#include "shell/WindowArrangement.h"
#include "ui/Commands.h"

// A record window stand-in that remembers where it was sent, and can
// refuse to close.
class HistoryViewDouble : public QLabel
{
    Q_OBJECT
public:
    // Q_INVOKABLE puts the method into the meta-object, so it can be called by name without
    // knowing this class. That also needs Q_OBJECT above and the .moc include at the end. The
    // second argument is dropped.
    Q_INVOKABLE void GoToRecord(int id, int) { shown.append(id); }
    QList<int> shown;
    bool refuseClose = false;

protected:
    // An ignored close event makes close() return false and keeps the widget, which is how a view
    // vetoes the closing of the window around it.
    void closeEvent(QCloseEvent* event) override
    {
        if (refuseClose)
            event->ignore();
        else
            QLabel::closeEvent(event);
    }
};

namespace {

// The order matters: open(n) takes the first n kinds, so positions in the tests, such as kKinds[2]
// for kind 60, refer to this list.
constexpr int kKinds[] = {56, 59, 60, 62, 63};

class MainFrameCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Placement and maximise settings are kept in this section; values left by an earlier test
        // would change where windows open.
        Profile::RemoveSection(QStringLiteral("Display"));
        for (int kind : kKinds) {
            // The lambda holds a pointer to this fixture, so it must not stay registered once the
            // fixture is gone.
            CMainFrame::RegisterViewFactory(kind, [this](QObject*, int k) {
                auto* view = new HistoryViewDouble;
                view->setText(QStringLiteral("kind %1").arg(k));
                views.append(view);
                return view;
            });
        }
        frame.resize(1200, 900);
        frame.show();
        // Lets the layout settle, so the MDI viewport has its real size before a test computes
        // rectangles from it.
        QApplication::processEvents();
        commands = CMainFrameCommands::of(&frame);
    }
    // A null factory undoes the registration for the kind. Without this, a later OpenView of that
    // kind would call a lambda whose fixture has been destroyed.
    void TearDown() override
    {
        for (int kind : kKinds)
            CMainFrame::RegisterViewFactory(kind, nullptr);
    }
    // Opens one window for each of the first n kinds and leaves the last one active. n may be at
    // most 5, the length of kKinds. The check compares the total number of windows with n, so call
    // it only while the area is empty.
    void open(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.OpenView(kKinds[i], &document, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
        QApplication::processEvents();
        ASSERT_EQ(frame.mdiArea()->subWindowList().size(), n);
    }

    // Stands for the open database. It is declared before the frame, so it is destroyed after it
    // and outlives the windows that refer to it.
    QObject document;
    CMainFrame frame;
    CMainFrameCommands* commands = nullptr;
    // Views in order of creation, never pruned: a pointer stays here after its window closes and
    // must not be used then. Numbering runs on, so a second open(3) fills positions 3 to 5.
    QList<HistoryViewDouble*> views;
};

TEST_F(MainFrameCommandsTest, TileAndCascadePlaceTheWindowsByTheirRules)
{
    ASSERT_NE(commands, nullptr);
    open(5);
    const QRect client = frame.mdiArea()->viewport()->rect();
    for (bool inRows : {false, true}) {
        ASSERT_TRUE(frame.RunCommand(inRows ? 57652 : 57651));
        const QList<QRect> expected = TileRects(client, 5, inRows);
        QList<QMdiSubWindow*> stack = frame.mdiArea()->subWindowList(QMdiArea::StackingOrder);
        // StackingOrder lists the bottom window first. Reversed, the top window comes first and is
        // matched with the first rectangle of TileRects.
        std::reverse(stack.begin(), stack.end());
        ASSERT_EQ(stack.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stack.at(i)->geometry(), expected.at(i)) << (inRows ? "rows " : "columns ") << i;
        EXPECT_EQ(commands->TileMode(), inRows ? CMainFrameCommands::kTileRows : CMainFrameCommands::kTileColumns);
    }
    // Cascading also ends the tiled state. With a step of 80 in both directions the first window
    // lies at (0, 0) and the next at (80, 80); which window gets which corner is left open.
    ASSERT_TRUE(frame.RunCommand(kCmdCascade));
    EXPECT_EQ(commands->TileMode(), CMainFrameCommands::kTileNone);
    QList<QPoint> corners;
    for (QMdiSubWindow* window : frame.mdiArea()->subWindowList(QMdiArea::StackingOrder))
        corners.append(window->geometry().topLeft());
    EXPECT_TRUE(corners.contains(QPoint(0, 0)));
    EXPECT_TRUE(corners.contains(QPoint(80, 80)));
}

TEST_F(MainFrameCommandsTest, ClosingATiledWindowTilesTheRestAgain)
{
    open(3);
    frame.RunCommand(kCmdTileColumns);
    // Two of three windows go. The tile mode is still on, so the last one is laid out again and,
    // being alone, fills the whole viewport.
    ASSERT_TRUE(commands->CloseOtherWindows(frame.mdiArea()->subWindowList().first()->widget()));
    QApplication::processEvents();
    const QList<QMdiSubWindow*> left = frame.mdiArea()->subWindowList();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first()->geometry(), frame.mdiArea()->viewport()->rect());
}

TEST_F(MainFrameCommandsTest, BackAndForwardReplayRecordsInTheirWindows)
{
    open(1);
    CNavigationHistory& history = commands->history();
    // The entries carry this pointer as their window, so the replayed record numbers arrive in its
    // shown list.
    QWidget* view = views.first();
    // Project objectives (record-type name 571, view kind 56).
    commands->AddHistoryEntry(CHistoryEntry(1, 0, view, -1, nullptr, 571), CHistoryEntry(2, 0, view, -1, nullptr, 571));
    // Each call gives the record left and the record reached: 1 to 2, then 2 to 3. Two steps back
    // therefore show 2 and 1 and end at index 0, and one step forward shows 2 again.
    commands->AddHistoryEntry(CHistoryEntry(2, 0, view, -1, nullptr, 571), CHistoryEntry(3, 0, view, -1, nullptr, 571));
    ASSERT_TRUE(frame.action(kCmdBack)->isEnabled());
    ASSERT_TRUE(frame.RunCommand(kCmdBack));
    ASSERT_TRUE(frame.RunCommand(kCmdBack));
    EXPECT_EQ(views.first()->shown, (QList<int>{2, 1}));
    EXPECT_EQ(history.CurrentIndex(), 0);
    ASSERT_TRUE(frame.RunCommand(kCmdForward));
    EXPECT_EQ(views.first()->shown, (QList<int>{2, 1, 2}));
    // An entry of a record type without a window is skipped.
    commands->AddHistoryEntry(CHistoryEntry(2, 0, view, -1, nullptr, 571), CHistoryEntry(9, 0, nullptr, -1, nullptr, 12345));
    frame.RunCommand(kCmdBack);
    EXPECT_EQ(views.first()->shown.last(), 2);
}

TEST_F(MainFrameCommandsTest, WindowPictureIsWrittenInTheFormatOfItsExtension)
{
    open(1);
    QTemporaryDir dir;
    // Each case pairs a file name with the bytes its content must start with. An extension that is
    // not known, as in shot.other, falls back to BMP.
    const struct
    {
        const char* name;
        QByteArray magic;
    } cases[] = {
        {"shot.png", QByteArray("\x89PNG", 4)},
        {"shot.jpg", QByteArray("\xFF\xD8\xFF", 3)},
        {"shot.bmp", QByteArray("BM")},
        {"shot.other", QByteArray("BM")},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(CMainFrameCommands::SaveWindowPicture(frame.mdiArea()->subWindowList().first(), path)) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Signatures are two to four bytes long, so four bytes are read and compared as a prefix.
        EXPECT_TRUE(file.read(4).startsWith(c.magic)) << c.name;
    }
    // A missing window is reported by the return value.
    EXPECT_FALSE(CMainFrameCommands::SaveWindowPicture(nullptr, dir.filePath(QStringLiteral("none.png"))));
    EXPECT_TRUE(CMainFrameCommands::SystemInformationText().contains(QSysInfo::kernelType()));
}

// Maps windows to the views inside them, keeping order and length; a null window gives a null
// entry instead of being dropped.
QList<QWidget*> ViewsOf(const QList<QMdiSubWindow*>& windows)
{
    QList<QWidget*> shown;
    for (QMdiSubWindow* window : windows)
        shown.append(window ? window->widget() : nullptr);
    return shown;
}

TEST_F(MainFrameCommandsTest, ChildWindowsAreWalkedFromEitherEndOfTheStackingOrder)
{
    open(4); // opened 56, 59, 60, 62: the last one is on top
    // Without an argument subWindowList() gives creation order, so position 1 is the second window
    // opened, wherever it lies in the stack.
    frame.mdiArea()->subWindowList().at(1)->showMinimized(); // kind 59
    QApplication::processEvents();
    // Collects a whole walk. The frame keeps the cursor between calls, so it is cleared first;
    // each call then moves it one window on, and null marks the end.
    const auto walk = [this](bool next, int flags) {
        QList<QMdiSubWindow*> order;
        frame.ClearChildCursor();
        while (QMdiSubWindow* window = next ? frame.GetNextChildFrame(flags) : frame.GetPrevChildFrame(flags))
            order.append(window);
        return ViewsOf(order);
    };
    // Read after minimising, so the expectation follows whatever that did to the stack. Next walks
    // from the top down, Prev from the bottom up.
    QList<QWidget*> stack = ViewsOf(frame.mdiArea()->subWindowList(QMdiArea::StackingOrder));
    QList<QWidget*> topFirst = stack;
    std::reverse(topFirst.begin(), topFirst.end());
    EXPECT_EQ(walk(true, 0), topFirst);
    EXPECT_EQ(walk(false, 0), stack);
    QWidget* minimised = frame.mdiArea()->subWindowList().at(1)->widget();
    topFirst.removeOne(minimised);
    stack.removeOne(minimised);
    EXPECT_EQ(walk(true, CMainFrame::kSkipMinimised), topFirst);
    EXPECT_EQ(walk(false, CMainFrame::kSkipMinimised), stack);
    EXPECT_EQ(frame.CountChildFrames(0), 4);
    EXPECT_EQ(frame.CountChildFrames(CMainFrame::kSkipMinimised), 3);
    // Counting leaves the cursor where it stood.
    frame.ClearChildCursor();
    // The cursor now stands on the top window. Had CountChildFrames reset it, the call after
    // counting would return this same window again.
    QMdiSubWindow* first = frame.GetNextChildFrame(0);
    frame.CountChildFrames(0);
    EXPECT_NE(frame.GetNextChildFrame(0), first);
}

TEST_F(MainFrameCommandsTest, WindowCommandsAreEnabledByTheWindowsThereAre)
{
    // Without a window: the commands that work on one are off, and running
    // one does nothing.
    const int childCommands[] = {32850, 34079, 33176, 33177, 34136};
    // The enabled states are brought up to date by this call, so it comes before each look at the
    // actions.
    frame.UpdateCommands();
    for (const int command : childCommands) {
        EXPECT_FALSE(frame.action(command)->isEnabled()) << command;
        EXPECT_FALSE(frame.RunCommand(command)) << command;
    }
    EXPECT_TRUE(frame.action(kCmdCascade)->isEnabled()) << "cascade is always offered";
    open(2);
    frame.UpdateCommands();
    for (const int command : childCommands)
        EXPECT_TRUE(frame.action(command)->isEnabled()) << command;
    // Two windows are open but neither is minimised; the command comes on once one of them is.
    EXPECT_FALSE(frame.action(kCmdArrangeIcons)->isEnabled()) << "no minimised window to arrange";
    frame.mdiArea()->subWindowList().first()->showMinimized();
    frame.UpdateCommands();
    EXPECT_TRUE(frame.action(kCmdArrangeIcons)->isEnabled());
    // Without a database the database commands stay off.
    for (const int command : {34137, 34111, 34155, 34156})
        EXPECT_FALSE(commands->IsCommandEnabled(command)) << command;
}

TEST_F(MainFrameCommandsTest, NextAndPreviousWindowWalkRoundAllWindows)
{
    open(3);
    QMdiArea* area = frame.mdiArea();
    QList<QWidget*> seen;
    // Three steps among three windows must reach three different views. A walk that bounced
    // between two of them would leave the set with size 2.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(frame.RunCommand(kCmdNextWindow));
        seen.append(area->activeSubWindow()->widget());
    }
    EXPECT_EQ(QSet<QWidget*>(seen.cbegin(), seen.cend()).size(), 3) << "each window in turn";
    QWidget* before = area->activeSubWindow()->widget();
    ASSERT_TRUE(frame.RunCommand(kCmdNextWindow));
    ASSERT_TRUE(frame.RunCommand(kCmdPreviousWindow));
    EXPECT_EQ(area->activeSubWindow()->widget(), before) << "previous undoes next";
}

TEST_F(MainFrameCommandsTest, ClosingAllStopsAtAWindowThatRefusesAndForgetsTheDatabasesToReopen)
{
    // Puts an entry in the stored list, so that its emptying by the command can be seen.
    ShellPrefs::SetLastDatabases({QStringLiteral("/tmp/a.tdb")});
    open(3);
    ASSERT_TRUE(frame.RunCommand(kCmdCloseAll));
    QApplication::processEvents();
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(ShellPrefs::LastDatabases().isEmpty()) << "nothing to reopen next time";

    open(3);
    // The first round filled positions 0 to 2 of views, this one 3 to 5.
    views.at(4)->refuseClose = true; // the middle one of the three
    // Closing starts with the active window, so a refusal there ends the run before another window
    // is touched.
    frame.mdiArea()->setActiveSubWindow(frame.mdiArea()->subWindowList().at(1));
    EXPECT_FALSE(commands->CloseAllWindows());
    QApplication::processEvents();
    ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 3) << "the refusing window was active: nothing closed";
    views.at(4)->refuseClose = false;
    // Now the active window agrees and a different one refuses: the run closes the first, stops at
    // the second and still returns false.
    views.at(5)->refuseClose = true;
    QPointer<QWidget> closable = views.at(4);
    EXPECT_FALSE(commands->CloseAllWindows());
    QApplication::processEvents();
    EXPECT_TRUE(closable.isNull());
    EXPECT_TRUE(ViewsOf(frame.mdiArea()->subWindowList()).contains(views.at(5))) << "the refusing window stays";
}

TEST_F(MainFrameCommandsTest, CloseOtherWindowsKeepsTheGivenViewAndCloseViewClosesOnlyItsWindow)
{
    open(4);
    // QPointer turns null when its widget is deleted, so the checks below can ask about closed
    // views without touching freed memory.
    QPointer<QWidget> keep = views.at(1);
    QPointer<QWidget> active = frame.GetActiveChildView();
    ASSERT_TRUE(frame.CloseOtherWindows(keep));
    QApplication::processEvents();
    ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(frame.mdiArea()->subWindowList().first()->widget(), keep.data());
    EXPECT_TRUE(active.isNull());

    // Opened directly, because open() expects an empty area and the kept window is still there.
    frame.OpenView(kKinds[2], &document, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    frame.OpenView(kKinds[3], &document, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    QApplication::processEvents();
    ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 3);
    // Not the active window: only its own window goes.
    frame.CloseView(keep);
    QApplication::processEvents();
    EXPECT_TRUE(keep.isNull());
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 2);
    // Taken before the call, since closing makes another window the active one.
    QPointer<QWidget> top = frame.GetActiveChildView();
    frame.CloseView(top);
    QApplication::processEvents();
    EXPECT_TRUE(top.isNull());
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 1);
}

TEST_F(MainFrameCommandsTest, ClosingTheActiveWindowTilesTheRestAgain)
{
    ShellPrefs::SetLastDatabases({QStringLiteral("/tmp/a.tdb")});
    open(3);
    ASSERT_TRUE(frame.RunCommand(kCmdTileRows));
    ASSERT_TRUE(frame.RunCommand(kCmdCloseActive));
    QApplication::processEvents();
    ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 2);
    // The two remaining windows share the viewport as rows. The rectangles are compared without
    // regard to order, as the stacking after the close is not part of the rule.
    const QList<QRect> expected = TileRects(frame.mdiArea()->viewport()->rect(), 2, true);
    QList<QRect> placed;
    for (QMdiSubWindow* window : frame.mdiArea()->subWindowList())
        placed.append(window->geometry());
    for (const QRect& rect : expected)
        EXPECT_TRUE(placed.contains(rect)) << rect.x() << "," << rect.y();
    EXPECT_TRUE(ShellPrefs::LastDatabases().isEmpty()) << "no database is active";
}

TEST_F(MainFrameCommandsTest, MinimisedWindowsAreLinedUpAlongTheBottom)
{
    open(3);
    for (QMdiSubWindow* window : frame.mdiArea()->subWindowList()) {
        window->showMinimized();
        // Moves each window off its place, so a command that did nothing would fail the checks.
        window->move(300, 40); // scattered
    }
    ASSERT_TRUE(frame.RunCommand(kCmdArrangeIcons));
    const QRect client = frame.mdiArea()->viewport()->rect();
    int left = client.left();
    // The icons stand side by side in creation order: each left edge is the sum of the widths
    // before it. With widths of 160 and a client starting at 0 that gives 0, 160 and 320.
    for (QMdiSubWindow* window : frame.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        EXPECT_EQ(window->geometry().left(), left);
        EXPECT_EQ(window->geometry().bottom(), client.bottom());
        left += window->width();
    }
}

// Needs no frame, as the function is static and depends on the colour depth alone. BMP is offered
// at each depth listed, PNG at 8, 24 and 32 bits, JPEG at 24 and 32.
TEST(WindowPicture, OnlyFormatsThatKeepTheColoursAreOffered)
{
    const struct
    {
        int depth;
        QStringList types;
    } cases[] = {
        {1, {QStringLiteral("bmp")}},
        {8, {QStringLiteral("bmp"), QStringLiteral("png")}},
        {16, {QStringLiteral("bmp")}},
        {24, {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg")}},
        {32, {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrameCommands::OfferedPictureTypes(c.depth), c.types) << c.depth;
}

} // namespace

#include "MainFrameCommandsTest.moc"
