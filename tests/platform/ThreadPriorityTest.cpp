// A helper thread lowers its own priority and no other thread's.
#include "platform/ThreadPriority.h"

#include "support/ThreadNice.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

TEST(ThreadPriority, AHelperLowersItselfByTheStepsAndLeavesTheOtherThreadsAsTheyWere)
{
    // On Linux the nice value belongs to the single thread, so it is read by the thread's kernel
    // id.
    const pid_t mainThread = gettid();
    const int mainNice = NiceOfThread(mainThread);
    ASSERT_EQ(ThreadPriority::NiceOfCallingThread(), mainNice);

    // A thread started before the helper lowers itself, and one after.
    struct Seen
    {
        // -100 lies outside the nice range of -20 to 19, so a field that was never filled cannot
        // pass for a measured value.
        int answered = -100, ownAfter = -100, mainAfter = -100, siblingAfter = -100, laterThread = -100;
    } seen;
    pid_t sibling = 0;
    std::mutex lock;
    std::condition_variable changed;
    bool siblingReady = false, helperDone = false;
    // The sibling stays alive until helperDone is set, so that the helper can still read its nice
    // value.
    std::thread siblingThread([&] {
        std::unique_lock held(lock);
        sibling = gettid();
        siblingReady = true;
        changed.notify_all();
        changed.wait(held, [&] { return helperDone; });
    });
    {
        std::unique_lock held(lock);
        // If the sibling was faster, the predicate is already true and the wait returns at once.
        // Its id was set under the same lock and can be used from here on.
        changed.wait(held, [&] { return siblingReady; });
    }
    std::thread helper([&] {
        seen.answered = ThreadPriority::LowerCallingThread(ThreadPriority::kWorkAheadSteps);
        seen.ownAfter = NiceOfThread(gettid());
        seen.mainAfter = NiceOfThread(mainThread);
        seen.siblingAfter = NiceOfThread(sibling);
    });
    helper.join();
    // A new thread inherits the nice value of the thread that starts it, so a lowered main thread
    // would show here as well.
    std::thread later([&] { seen.laterThread = ThreadPriority::NiceOfCallingThread(); });
    later.join();
    {
        // Set under the lock; otherwise the sibling could miss the notification between its check
        // and its wait.
        const std::lock_guard held(lock);
        helperDone = true;
    }
    changed.notify_all();
    siblingThread.join();

    const int lowered = std::min(19, mainNice + ThreadPriority::kWorkAheadSteps);
    EXPECT_EQ(seen.answered, lowered);
    EXPECT_EQ(seen.ownAfter, lowered);
    EXPECT_EQ(seen.mainAfter, mainNice);
    EXPECT_EQ(seen.siblingAfter, mainNice);
    EXPECT_EQ(seen.laterThread, mainNice);
    EXPECT_EQ(NiceOfThread(mainThread), mainNice);
}

TEST(ThreadPriority, ItGoesNoLowerThanTheLowestAndNowhereForNoSteps)
{
    int none = -100, twice = -100, beyond = -100;
    // Runs in a thread of its own, since lowering the main thread would carry over into later
    // tests.
    std::thread helper([&] {
        const int own = ThreadPriority::NiceOfCallingThread();
        none = ThreadPriority::LowerCallingThread(0) - own;
        // From a nice value of 0 the first call gives 15 and the second would give 30, which is
        // cut to 19. Only the second answer is kept.
        twice = ThreadPriority::LowerCallingThread(15);
        twice = ThreadPriority::LowerCallingThread(15);
        beyond = ThreadPriority::LowerCallingThread(-5);
    });
    helper.join();
    EXPECT_EQ(none, 0);
    EXPECT_EQ(twice, 19);
    // Negative steps raise nothing.
    EXPECT_EQ(beyond, 19);
}

} // namespace
