#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include "platform/Profile.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "shell/WindowArrangement.h"

// A record window stand-in that remembers where it was sent.
class HistoryViewDouble : public QLabel
{
    Q_OBJECT
public:
    Q_INVOKABLE void GoToRecord(int id, int) { shown.append(id); }
    QList<int> shown;
};

namespace {

constexpr int kKinds[] = {56, 59, 60, 62, 63};

class MainFrameCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::RemoveSection(QStringLiteral("Display"));
        for (int kind : kKinds) {
            CMainFrame::RegisterViewFactory(kind, [this](QObject*, int k) {
                auto* view = new HistoryViewDouble;
                view->setText(QStringLiteral("kind %1").arg(k));
                views.append(view);
                return view;
            });
        }
        frame.resize(1200, 900);
        frame.show();
        QApplication::processEvents();
        commands = CMainFrameCommands::of(&frame);
    }
    void TearDown() override
    {
        for (int kind : kKinds)
            CMainFrame::RegisterViewFactory(kind, nullptr);
    }
    void open(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.OpenView(kKinds[i], &document, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
        QApplication::processEvents();
        ASSERT_EQ(frame.mdiArea()->subWindowList().size(), n);
    }

    QObject document;
    CMainFrame frame;
    CMainFrameCommands* commands = nullptr;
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
        std::reverse(stack.begin(), stack.end());
        ASSERT_EQ(stack.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stack.at(i)->geometry(), expected.at(i)) << (inRows ? "rows " : "columns ") << i;
        EXPECT_EQ(commands->TileMode(), inRows ? CMainFrameCommands::kTileRows : CMainFrameCommands::kTileColumns);
    }
    ASSERT_TRUE(frame.RunCommand(57650));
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
    frame.RunCommand(57651);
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
    QWidget* view = views.first();
    // Project objectives (record-type name 571, view kind 56).
    commands->AddHistoryEntry(CHistoryEntry(1, 0, view, -1, nullptr, 571), CHistoryEntry(2, 0, view, -1, nullptr, 571));
    commands->AddHistoryEntry(CHistoryEntry(2, 0, view, -1, nullptr, 571), CHistoryEntry(3, 0, view, -1, nullptr, 571));
    ASSERT_TRUE(frame.action(32869)->isEnabled());
    ASSERT_TRUE(frame.RunCommand(32869));
    ASSERT_TRUE(frame.RunCommand(32869));
    EXPECT_EQ(views.first()->shown, (QList<int>{2, 1}));
    EXPECT_EQ(history.CurrentIndex(), 0);
    ASSERT_TRUE(frame.RunCommand(32870));
    EXPECT_EQ(views.first()->shown, (QList<int>{2, 1, 2}));
    // An entry of a record type without a window is skipped.
    commands->AddHistoryEntry(CHistoryEntry(2, 0, view, -1, nullptr, 571), CHistoryEntry(9, 0, nullptr, -1, nullptr, 12345));
    frame.RunCommand(32869);
    EXPECT_EQ(views.first()->shown.last(), 2);
}

TEST_F(MainFrameCommandsTest, WindowPictureIsWrittenInTheFormatOfItsExtension)
{
    open(1);
    QTemporaryDir dir;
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
        EXPECT_TRUE(file.read(4).startsWith(c.magic)) << c.name;
    }
    EXPECT_FALSE(CMainFrameCommands::SaveWindowPicture(nullptr, dir.filePath(QStringLiteral("none.png"))));
    EXPECT_TRUE(CMainFrameCommands::SystemInformationText().contains(QSysInfo::kernelType()));
}

} // namespace

#include "MainFrameCommandsTest.moc"
