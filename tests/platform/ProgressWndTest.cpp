#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>

#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/RecordingProgressView.h"
#include "platform/ScopedAppServices.h"

namespace {

class ProgressWndTest : public ::testing::Test
{
protected:
    ScopedAppServices services;
    CProgressWnd& progress = AppServices::progress();
};

} // namespace

TEST_F(ProgressWndTest, ClampsPositionsToTheRange)
{
    progress.SetCaption("Copying");
    progress.SetAnimation(336);
    progress.SetRange(50);
    progress.Show();
    EXPECT_TRUE(progress.State().exists);
    EXPECT_EQ(services.progressView().ShowCount(), 1);

    struct Step
    {
        std::function<void()> act;
        int pos;
        int counter;
    };
    const Step steps[] = {
        {[&] { progress.SetPos(10); }, 10, 10},
        {[&] { progress.SetPos(70); }, 50, 50},
        {[&] { progress.SetPos(-5); }, 0, 0},
        {[&] { progress.StepIt(); }, 1, 0},
        {[&] { progress.StepIt(60); }, 50, 0},
        {[&] { progress.StepIt(-80); }, 0, 0},
        {[&] { progress.StepBoth(5, 1); }, 5, 1},
        {[&] { progress.StepBoth(100, 2); }, 50, 3},
        {[&] { progress.ResetCounter(); }, 50, 0},
        {[&] { progress.SetRange(20); }, 20, 0},
        {[&] { progress.Reset(); }, 0, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        s.act();
        EXPECT_EQ(progress.State().pos, s.pos);
        EXPECT_EQ(progress.State().counter, s.counter);
        // The view saw the same.
        EXPECT_EQ(services.progressView().States().last().pos, s.pos);
    }
    EXPECT_EQ(progress.State().caption, QStringLiteral("Copying"));
    EXPECT_EQ(progress.State().animation, 336);

    progress.SetPos(3, true);
    EXPECT_EQ(services.progressView().ForcedRedraws(), 1);
}

TEST_F(ProgressWndTest, FormatsMessagesAndForgetsTheFormatOnReset)
{
    progress.Show();
    progress.SetMessage("plain");
    progress.SetMessageFormat("Copying %s ...");
    progress.SetMessage("a.tdb");
    EXPECT_EQ(progress.State().message, QStringLiteral("Copying a.tdb ..."));
    progress.Reset();
    progress.SetMessage("b.tdb");
    EXPECT_EQ(services.progressView().Messages(),
              QStringList({"plain", "Copying a.tdb ...", "b.tdb"}));
}

// A headless run that shows the window again and again keeps only what it
// was shown since it last cleared the recording; pressing Cancel at a
// position still works after it.
TEST_F(ProgressWndTest, TheRecordingForgetsWhatItWasShownWhenCleared)
{
    RecordingProgressView& view = services.progressView();
    view.CancelAtPos(40);
    progress.SetRange(50);
    progress.Show();
    progress.SetMessage("first");
    progress.SetPos(10, true);
    progress.Close();
    ASSERT_EQ(view.States().size(), 3);
    ASSERT_EQ(view.ShowCount(), 1);
    view.Clear();
    EXPECT_TRUE(view.States().isEmpty());
    EXPECT_TRUE(view.Messages().isEmpty());
    EXPECT_EQ(view.ShowCount(), 0);
    EXPECT_EQ(view.CloseCount(), 0);
    EXPECT_EQ(view.ForcedRedraws(), 0);
    progress.SetMessage("second");
    progress.Show();
    progress.SetPos(45);
    EXPECT_EQ(view.Messages(), QStringList({"second"}));
    EXPECT_EQ(view.ShowCount(), 1);
    // Shown, moved, and cancelled at the position.
    ASSERT_EQ(view.States().size(), 3);
    EXPECT_EQ(view.States().at(1).pos, 45);
    EXPECT_TRUE(progress.IsCancelled()) << "the Cancel setting stays";
}

// A cancel left from an earlier run is forgotten without closing the window
// (which may belong to an operation around the new one).
TEST_F(ProgressWndTest, ClearCancelForgetsTheCancelAndKeepsTheWindow)
{
    progress.Cancel();
    progress.ClearCancel(); // no window: only the state
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_EQ(services.progressView().CloseCount(), 0);
    progress.SetRange(10);
    progress.Show();
    progress.SetPos(3);
    progress.Cancel();
    progress.ClearCancel();
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_TRUE(progress.State().exists);
    EXPECT_TRUE(progress.State().visible);
    EXPECT_EQ(progress.State().pos, 3);
    EXPECT_EQ(services.progressView().CloseCount(), 0);
    EXPECT_EQ(AppServices::pumpMessages(), 0) << "the pump reports no cancel";
}

TEST_F(ProgressWndTest, CancelLastsUntilTheWindowCloses)
{
    progress.SetRange(10);
    progress.Show();
    services.progressView().CancelAtPos(4);
    int done = 0;
    for (int i = 1; i <= 10 && !progress.IsCancelled(); ++i) {
        progress.SetPos(i);
        done = i;
    }
    EXPECT_EQ(done, 4);
    EXPECT_TRUE(progress.IsCancelled());
    progress.Close();
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_FALSE(progress.State().exists);
    EXPECT_EQ(services.progressView().CloseCount(), 1);
    progress.Close(); // closing a closed window is harmless
    EXPECT_EQ(services.progressView().CloseCount(), 1);

    // Display switched off: Show does nothing, the state is still kept.
    progress.SetDisplayEnabled(false);
    progress.Show();
    progress.SetPos(3);
    EXPECT_FALSE(progress.State().exists);
    EXPECT_EQ(progress.State().pos, 3);
    EXPECT_EQ(services.progressView().ShowCount(), 1);
    progress.SetDisplayEnabled(true);
}

TEST_F(ProgressWndTest, NestedOperationsSaveAndRestoreTheWindow)
{
    progress.SetCaption("Outer");
    progress.SetRange(100);
    progress.Show();
    progress.SetPos(40);
    progress.SetMessageFormat("Outer %s");
    progress.SetMessage("step");
    {
        CProgressWnd::ScopedState inner(progress);
        progress.SetCaption("Inner");
        progress.SetRange(5);
        progress.Reset();
        progress.SetPos(5);
        progress.SetMessage("detail");
        EXPECT_EQ(progress.State().message, QStringLiteral("detail"));
    }
    EXPECT_EQ(progress.State().caption, QStringLiteral("Outer"));
    EXPECT_EQ(progress.State().upper, 100);
    EXPECT_EQ(progress.State().pos, 40);
    EXPECT_EQ(progress.State().message, QStringLiteral("Outer step"));
    EXPECT_EQ(progress.State().messageFormat, QStringLiteral("Outer %s"));
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_EQ(services.progressView().States().last().caption, QStringLiteral("Outer"));

    // A cancel pressed in the inner operation stops the outer one as well.
    {
        CProgressWnd::ScopedState inner(progress);
        progress.Cancel();
    }
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_EQ(progress.State().pos, 40);

    // An inner operation that opens the window when none was open closes it.
    progress.Close();
    {
        CProgressWnd::ScopedState inner(progress);
        progress.Show();
    }
    EXPECT_FALSE(progress.State().exists);
    EXPECT_EQ(services.progressView().CloseCount(), 2);
}

TEST_F(ProgressWndTest, PumpReportsCancelAfterTheGivenNumberOfPumps)
{
    AppServices::cancelAfterPumps(3);
    int pumps = 0;
    while (AppServices::pumpMessages() == 0 && pumps < 100)
        ++pumps;
    EXPECT_EQ(pumps, 3);
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_EQ(AppServices::pumpCount(), 4);
    progress.Close();
    AppServices::cancelAfterPumps(-1);
    EXPECT_EQ(AppServices::pumpMessages(), 0);

    // The progress window's Cancel makes the pump report a cancel.
    progress.Show();
    progress.Cancel();
    EXPECT_NE(AppServices::pumpMessages(), 0);
    progress.Close();

    // The default pump processes Qt events.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    AppServices::pumpMessages();
    EXPECT_TRUE(fired);

    // An installed pump decides too.
    AppServices::installPump([] { return 7; });
    EXPECT_EQ(AppServices::pumpMessages(), 7);
    AppServices::installPump({});
    EXPECT_EQ(AppServices::pumpMessages(), 0);
}

// A loop's pump when due processes Qt's events once the interval has
// passed, and between those still counts and answers a cancel.
TEST_F(ProgressWndTest, PumpWhenDueProcessesEventsOncePerInterval)
{
    const auto previousInterval = AppServices::setPumpInterval(std::chrono::hours(1));
    const auto restoreInterval = qScopeGuard([&] { AppServices::setPumpInterval(previousInterval); });
    int fired = 0;
    const auto post = [&fired] { QTimer::singleShot(0, [&fired] { ++fired; }); };

    // The first call processes events; the next ones, within the hour, not.
    post();
    EXPECT_EQ(AppServices::pumpMessagesWhenDue(), 0);
    EXPECT_EQ(fired, 1);
    post();
    EXPECT_EQ(AppServices::pumpMessagesWhenDue(), 0);
    EXPECT_EQ(AppServices::pumpMessagesWhenDue(), 0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(AppServices::pumpCount(), 3);

    // A cancel asked for is answered between the passes of the event loop:
    // the progress window's, and the test hook's.
    progress.Show();
    progress.Cancel();
    EXPECT_NE(AppServices::pumpMessagesWhenDue(), 0);
    progress.Close();
    progress.ClearCancel();
    AppServices::cancelAfterPumps(1);
    EXPECT_EQ(AppServices::pumpMessagesWhenDue(), 0);
    EXPECT_NE(AppServices::pumpMessagesWhenDue(), 0);
    EXPECT_TRUE(progress.IsCancelled());
    AppServices::cancelAfterPumps(-1);
    progress.ClearCancel();
    EXPECT_EQ(fired, 1);

    // With no interval every call processes events.
    AppServices::setPumpInterval(std::chrono::milliseconds(0));
    EXPECT_EQ(AppServices::pumpMessagesWhenDue(), 0);
    EXPECT_EQ(fired, 2);
    post();
    EXPECT_EQ(AppServices::pumpMessagesWhenDue(), 0);
    EXPECT_EQ(fired, 3);

    // An installed pump is asked at every call, whatever the interval.
    AppServices::setPumpInterval(std::chrono::hours(1));
    int asked = 0;
    AppServices::installPump([&asked] { return ++asked == 3 ? 5 : 0; });
    EXPECT_EQ(AppServices::pumpMessagesWhenDue(), 0);
    EXPECT_EQ(AppServices::pumpMessagesWhenDue(), 0);
    EXPECT_EQ(AppServices::pumpMessagesWhenDue(), 5);
    AppServices::installPump({});
}

TEST(AppServices, KeepsTheActiveDatabaseAndPreferences)
{
    auto* doc = reinterpret_cast<CTamrixDoc*>(0x1000);
    auto* options = reinterpret_cast<COptionsDoc*>(0x2000);
    {
        ScopedAppServices services;
        EXPECT_EQ(AppServices::activeDatabase(), nullptr);
        AppServices::setActiveDatabase(doc);
        AppServices::setOptions(options);
        {
            ScopedAppServices inner;
            EXPECT_EQ(AppServices::activeDatabase(), nullptr);
            EXPECT_EQ(AppServices::options(), nullptr);
        }
        EXPECT_EQ(AppServices::activeDatabase(), doc);
        EXPECT_EQ(AppServices::options(), options);
    }
    EXPECT_EQ(AppServices::activeDatabase(), nullptr);
}
