#include "platform/HeapPrefault.h"

#include "platform/HeapReserve.h"
#include "platform/HeapPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::uintptr_t PageSizeOfTest()
{
    return std::uintptr_t(::sysconf(_SC_PAGESIZE));
}

std::uintptr_t BreakOfTest()
{
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

std::size_t PagesNotInMemory(std::uintptr_t from, std::uintptr_t to)
{
    return heappages::NotInMemory(from, to);
}

// Blocks the allocator takes from the heap's top (well below the size it
// maps on its own), allocated until the break moves; the pad the heap grew
// by lies between the last block and the break.
struct GrownHeap
{
    std::vector<void*> blocks;
    std::uintptr_t lastEnd = 0;
    std::uintptr_t breakAfter = 0;
    static constexpr std::size_t kBlock = 32 * 1024;

    void Grow()
    {
        const std::uintptr_t before = BreakOfTest();
        for (int i = 0; i < 8192 && BreakOfTest() == before; ++i) {
            void* block = std::malloc(kBlock);
            ASSERT_NE(block, nullptr);
            std::memset(block, 0x5A, kBlock);
            blocks.push_back(block);
        }
        lastEnd = reinterpret_cast<std::uintptr_t>(blocks.back()) + kBlock + PageSizeOfTest();
        breakAfter = BreakOfTest();
    }
    ~GrownHeap()
    {
        for (void* block : blocks)
            std::free(block);
    }
};

// Waits (a few seconds at most) until the pad is in memory; the pages left.
std::size_t WaitForPad(const GrownHeap& heap)
{
    return heappages::WaitUntilInMemory(heap.lastEnd, heap.breakAfter);
}

TEST(HeapPrefault, TheHeapIsGrownAheadAndItsNewPagesTouchedWithoutChangingThem)
{
    if (!ScopedHeapPrefault::Supported())
        GTEST_SKIP() << "the allocator of this build is not glibc's";
    const ScopedHeapPrefault scope;
    GrownHeap heap;
    heap.Grow();
    // The heap grew by the pad ahead of the blocks, not by a block.
    ASSERT_GE(heap.breakAfter - heap.lastEnd, ScopedHeapPrefault::kAheadBytes / 2);
    EXPECT_EQ(WaitForPad(heap), 0u);
    // The blocks written before the pages were touched keep their bytes.
    for (void* block : heap.blocks) {
        const auto* bytes = static_cast<const unsigned char*>(block);
        ASSERT_EQ(bytes[0], 0x5A);
        ASSERT_EQ(bytes[GrownHeap::kBlock - 1], 0x5A);
    }
}

// The memory in huge pages of the heap's entries that overlap [from, to).
std::size_t HugeBytesOfHeapIn(std::uintptr_t from, std::uintptr_t to)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inRange = false;
    std::size_t huge = 0;
    while (std::getline(smaps, line)) {
        const auto dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find_first_not_of("0123456789abcdef") == dash) {
            const std::uintptr_t start = std::stoull(line.substr(0, dash), nullptr, 16);
            const std::uintptr_t end = std::stoull(line.substr(dash + 1), nullptr, 16);
            inRange = line.find("[heap]") != std::string::npos && start < to && end > from;
            continue;
        }
        std::istringstream words(line);
        std::string key;
        std::size_t kilobytes = 0;
        if (inRange && (words >> key >> kilobytes) && key == "AnonHugePages:")
            huge += kilobytes * 1024;
    }
    return huge;
}

// The pages touched ahead are taken in huge pages where the kernel has them.
TEST(HeapPrefault, ThePagesTouchedAheadLieInHugePages)
{
    if (!ScopedHeapPrefault::Supported())
        GTEST_SKIP() << "the allocator of this build is not glibc's";
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string kernelSetting;
    std::getline(setting, kernelSetting);
    if (kernelSetting.empty() || kernelSetting.find("[never]") != std::string::npos)
        GTEST_SKIP() << "the kernel gives no huge pages";
    const ScopedHeapPrefault scope;
    GrownHeap heap;
    heap.Grow();
    ASSERT_GE(heap.breakAfter - heap.lastEnd, ScopedHeapPrefault::kAheadBytes / 2);
    ASSERT_EQ(WaitForPad(heap), 0u);
    EXPECT_GE(HugeBytesOfHeapIn(heap.lastEnd, heap.breakAfter), ScopedHeapPrefault::kAheadBytes / 4);
}

// In a process of its own (a heap no other test has filled): the reserve
// is made, then a scope stands for a run that writes runBytes of blocks,
// and another scope after it for a run that writes none when twoScopes;
// the process's exit status tells what was found, as a word on standard
// error.
[[noreturn]] void RunOnAFreshReserve(std::size_t runBytes, bool twoScopes)
{
    const auto fail = [](const char* what, std::size_t value) {
        std::fprintf(stderr, "%s: %zu\n", what, value);
        std::_Exit(1);
    };
    if (!HeapReserve::ReserveHeap())
        fail("no reserve", 0);
    constexpr std::size_t ahead = ScopedHeapPrefault::kAheadBytes;
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    const std::uintptr_t page = PageSizeOfTest();
    const std::uintptr_t breakBefore = BreakOfTest();
    const std::size_t freeTop = ::mallinfo2().keepcost;
    if (freeTop < HeapReserve::kReserveBytes)
        fail("free top smaller than the reserve", freeTop);
    const std::uintptr_t topStart = (breakBefore - freeTop + page - 1) & ~(page - 1);
    std::uintptr_t reached = topStart;
    std::uintptr_t farFrom = 0;
    std::size_t farMissing = 0;
    {
        const ScopedHeapPrefault scope;
        // The run: blocks from the top's low end up, each written.
        for (std::size_t written = 0; written < runBytes; written += GrownHeap::kBlock) {
            void* block = std::malloc(GrownHeap::kBlock);
            if (!block)
                fail("no block", written);
            std::memset(block, 0x5A, GrownHeap::kBlock);
            reached = std::max(reached, reinterpret_cast<std::uintptr_t>(block) + GrownHeap::kBlock);
        }
        if (reached > topStart + runBytes + (std::uintptr_t(1) << 20))
            fail("blocks not from the top", reached - topStart);
        // Beyond what the thread may touch: the pad's worth after the run,
        // on a huge page's edge, and a piece more.
        farFrom = std::min(breakBefore, ((reached + ahead + huge - 1) & ~(huge - 1)) + 2 * huge);
        if (runBytes < ahead)
            farFrom = std::min(breakBefore, ((reached + huge - 1) & ~(huge - 1)) + huge);
        if (runBytes >= ahead) {
            // A long run finds the pages after it in memory.
            const std::uintptr_t nearTo = std::min(breakBefore, reached + ahead / 2);
            const std::size_t nearMissing = heappages::WaitUntilInMemory(reached + page, nearTo);
            if (nearMissing > 0)
                fail("pages after a long run not in memory", nearMissing);
        }
        // Nothing of the top beyond, however long the thread goes on.
        if (const std::size_t touched = heappages::InMemoryAfterAWhile(farFrom, breakBefore))
            fail("pages beyond the run touched", touched);
        farMissing = PagesNotInMemory(farFrom, breakBefore);
        if (BreakOfTest() != breakBefore)
            fail("the heap grew", BreakOfTest() - breakBefore);
    }
    if (twoScopes) {
        // A later scope (a chart laid out, then written) does not take the
        // pages an earlier one touched ahead for pages its run reached.
        const ScopedHeapPrefault scope;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const std::size_t farMissingAfter = PagesNotInMemory(farFrom, breakBefore);
    if (farMissingAfter != farMissing)
        fail("pages beyond the run touched by a later scope", farMissing - farMissingAfter);
    std::exit(0);
}

// The free top a scope begins with (the reserve the program makes at its
// start) is the run's first memory: once a run has taken a pad's worth of
// it, it is touched the pad's worth ahead of the run and no further; a
// short run is left to touch its own few pages.
TEST(HeapPrefault, TheFreeTopAScopeBeginsWithIsTouchedAheadOfALongRunAndNoFurther)
{
    if (!ScopedHeapPrefault::Supported())
        GTEST_SKIP() << "the allocator of this build is not glibc's";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::size_t ahead = ScopedHeapPrefault::kAheadBytes;
    EXPECT_EXIT(RunOnAFreshReserve(ahead + (std::size_t(4) << 20), false), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunOnAFreshReserve(std::size_t(2) << 20, false), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunOnAFreshReserve(ahead + (std::size_t(4) << 20), true), testing::ExitedWithCode(0), "");
}

TEST(HeapPrefault, AnInnerScopeEndingLeavesTheOuterOneTouching)
{
    if (!ScopedHeapPrefault::Supported())
        GTEST_SKIP() << "the allocator of this build is not glibc's";
    const ScopedHeapPrefault outer;
    {
        const ScopedHeapPrefault inner;
    }
    GrownHeap heap;
    heap.Grow();
    ASSERT_GE(heap.breakAfter - heap.lastEnd, ScopedHeapPrefault::kAheadBytes / 2);
    EXPECT_EQ(WaitForPad(heap), 0u);
}

TEST(HeapPrefault, WithoutAScopeTheHeapGrowsByLittleMoreThanAsked)
{
    if (!ScopedHeapPrefault::Supported())
        GTEST_SKIP() << "the allocator of this build is not glibc's";
    {
        const ScopedHeapPrefault ended;
    }
    GrownHeap heap;
    heap.Grow();
    EXPECT_LT(heap.breakAfter - heap.lastEnd, ScopedHeapPrefault::kAheadBytes / 2);
}

} // namespace
