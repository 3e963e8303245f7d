/*
 * Drives the shared progress object and checks what its window shows: caption, message, bar,
 * number, Cancel button and animation. The fixture installs a view into that object, and the tests
 * reach the visible frame through the view. The frame exists between Show and Close, so it is
 * fetched after Show and is null again after Close. The tests also cover nested operations,
 * cancelling through the message pump, and modality.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/ScopedAppServices.h"
#include "ui/ProgressWindow.h"

namespace {

class ProgressWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto view = std::make_unique<ProgressWindowView>();
        // The address is kept before the move, because afterwards the progress object owns the
        // view.
        m_view = view.get();
        progress().SetView(std::move(view));
    }
    void TearDown() override
    {
        // The window is closed while its view is still installed; only then is the view taken
        // away.
        progress().Close();
        progress().SetView({});
    }
    static CProgressWnd& progress() { return AppServices::progress(); }

    // As a member it is created before SetUp and destroyed after TearDown, so each progress() call
    // of the fixture falls within its lifetime.
    ScopedAppServices services;
    ProgressWindowView* m_view = nullptr;
};

} // namespace

TEST_F(ProgressWindowTest, ShowsCaptionMessageBarAndNumber)
{
    CProgressWnd& window = progress();
    window.SetCaption(QStringLiteral("Checking the database"));
    window.Show();
    window.SetRange(10);
    window.SetMessage(QStringLiteral("Individuals"));
    window.SetPos(3);
    CProgressFrame* frame = m_view->frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isModal());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Checking the database"));
    EXPECT_EQ(frame->messageText(), QStringLiteral("Individuals"));
    EXPECT_EQ(frame->barText(), QStringLiteral("3"));
    // Integer division, as in the frame: a bar 205 wide at position 3 of 10 is filled for 61.
    EXPECT_EQ(frame->doneWidth(), 3 * frame->barRect().width() / 10);
    EXPECT_EQ(frame->cancelButton()->text(), QStringLiteral("Cancel"));
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    // A quarter of the available screen width, but at least 200: a width of 1920 gives 480, and
    // 600 gives 200 instead of 150.
    EXPECT_EQ(frame->width(), std::max(200, screenWidth / 4));

    // The counter (3 from SetPos, then 12 more) shows instead of the position.
    window.StepBoth(0, 12);
    EXPECT_EQ(frame->barText(), QStringLiteral("15"));
    EXPECT_EQ(frame->doneWidth(), 3 * frame->barRect().width() / 10);
}

TEST_F(ProgressWindowTest, ClampsToTheRange)
{
    CProgressWnd& window = progress();
    window.Show();
    window.SetRange(10);
    window.StepIt(7);
    // Two steps of 7 make 14, which is cut to the range of 10 in both the number and the bar.
    window.StepIt(7);
    CProgressFrame* frame = m_view->frame();
    EXPECT_EQ(frame->barText(), QStringLiteral("10"));
    EXPECT_EQ(frame->doneWidth(), frame->barRect().width());
    window.SetPos(-5);
    EXPECT_EQ(frame->doneWidth(), 0);
    EXPECT_EQ(frame->barText(), QString());
    // A range of 0 shows a full bar with the position's number.
    EXPECT_EQ(CProgressFrame::DoneWidth(5, 0, 200), 200);
    EXPECT_EQ(CProgressFrame::DoneWidth(0, 0, 200), 0);
    // The arguments are position, range and bar width: 3 * 200 / 10 is 60. The next case, 200 / 3,
    // is rounded down to 66.
    EXPECT_EQ(CProgressFrame::DoneWidth(3, 10, 200), 60);
    EXPECT_EQ(CProgressFrame::DoneWidth(1, 3, 200), 66);
}

TEST_F(ProgressWindowTest, NestedOperationsHandTheWindowBack)
{
    CProgressWnd& window = progress();
    window.SetCaption(QStringLiteral("Import"));
    window.Show();
    window.SetRange(100);
    window.SetMessage(QStringLiteral("Reading"));
    window.SetPos(40);
    {
        // Saves the outer operation's state and puts it back when the block ends. The inner code
        // may therefore change caption, range, message and position freely.
        CProgressWnd::ScopedState inner(window);
        window.SetCaption(QStringLiteral("Sorting"));
        window.Reset();
        window.SetRange(5);
        window.SetMessage(QStringLiteral("Names"));
        window.SetPos(2);
        EXPECT_EQ(m_view->frame()->windowTitle(), QStringLiteral("Sorting"));
        EXPECT_EQ(m_view->frame()->barText(), QStringLiteral("2"));
    }
    CProgressFrame* frame = m_view->frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Import"));
    EXPECT_EQ(frame->messageText(), QStringLiteral("Reading"));
    EXPECT_EQ(frame->barText(), QStringLiteral("40"));
    // Checks that the range came back as well as the position: 40 is measured against 100, not
    // against the inner range of 5.
    EXPECT_EQ(frame->doneWidth(), 40 * frame->barRect().width() / 100);
}

TEST_F(ProgressWindowTest, CancelStopsTheOperationThroughThePump)
{
    CProgressWnd& window = progress();
    window.Show();
    window.SetRange(1000);
    int done = 0;
    for (int i = 0; i < 1000; ++i) {
        // The pump answers true once Cancel was pressed, which is how a running loop learns of it.
        // The click comes at i = 9, after the tenth step, so the pump at i = 10 breaks the loop
        // before another step and done stays 10.
        if (AppServices::pumpMessages())
            break;
        window.StepIt();
        ++done;
        if (i == 9)
            m_view->frame()->cancelButton()->click(); // the user presses Cancel
    }
    EXPECT_EQ(done, 10);
    EXPECT_TRUE(window.IsCancelled());
    EXPECT_FALSE(m_view->frame()->cancelButton()->isEnabled());
    // Closing the window by its frame does not close it: the operation does.
    EXPECT_FALSE(m_view->frame()->close());
    window.Close();
    EXPECT_EQ(m_view->frame(), nullptr);
    // Close also clears the cancelled state, so the next operation does not start out cancelled.
    EXPECT_FALSE(window.IsCancelled());
}

TEST_F(ProgressWindowTest, OtherWindowsTakeNoInputWhileItRuns)
{
    QMainWindow other;
    other.show();
    progress().Show();
    // While it is shown, the frame is the application's active modal widget, so Qt blocks input to
    // the other window.
    EXPECT_EQ(QApplication::activeModalWidget(), m_view->frame());
    progress().Close();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgressWindowTest, AnAnimationIsDrawnWhenOneIsSet)
{
    CProgressWnd& window = progress();
    window.SetAnimation(131);
    window.Show();
    EXPECT_TRUE(m_view->frame()->hasAnimation());
    const int withAnimation = m_view->frame()->height();
    window.Close();
    // Set between Close and Show, so the second window is built without an animation and is
    // expected to be lower than the first.
    window.SetAnimation(0);
    window.Show();
    EXPECT_FALSE(m_view->frame()->hasAnimation());
    EXPECT_LT(m_view->frame()->height(), withAnimation);
}
