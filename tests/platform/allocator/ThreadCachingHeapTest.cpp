// The program's heap under the thread-caching allocator it links: this test
// program links it too. Each case runs in a fresh process (a threadsafe
// death test starts the program again), so that no other test's heap is in
// the way of the reserve.
#include "platform/HeapPrefault.h"
#include "platform/HeapReserve.h"
#include "platform/HeapPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
constexpr std::size_t kBlock = 32 * 1024;

std::uintptr_t BreakNow()
{
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

[[noreturn]] void Fail(const char* what, std::size_t value)
{
    std::fprintf(stderr, "%s: %zu\n", what, value);
    std::_Exit(1);
}

// Whether the mapping holding the address is asked for in huge pages.
bool AskedForHugePages(std::uintptr_t address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        // A mapping's first line: "from-to perms ...".
        if (line.find('-') < line.find(' ') && std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
            inside = address >= from && address < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.find(" hg") != std::string::npos;
    }
    return false;
}

std::size_t ThreadCachesLimit()
{
    using GetProperty = int (*)(const char*, std::size_t*);
    const auto get = reinterpret_cast<GetProperty>(::dlsym(RTLD_DEFAULT, "MallocExtension_GetNumericProperty"));
    std::size_t value = 0;
    if (!get || !get("tcmalloc.max_total_thread_cache_bytes", &value))
        return 0;
    return value;
}

// Whether this program links the thread-caching allocator (a sanitizer's
// build does not); when it does, the process must find it is served by it.
bool ThreadCaching()
{
#ifdef TAMRIX_PROGRAM_ALLOCATOR
    EXPECT_EQ(HeapReserve::ProcessAllocator(), HeapReserve::Allocator::kThreadCaching);
    return true;
#else
    return false;
#endif
}

// The reserve is made once, in huge pages, and the allocator takes its
// next memory from it without growing the heap; its caches are held down.
void ReserveAndAllocate()
{
    if (!HeapReserve::ReserveHeap())
        Fail("no reserve", 0);
    const std::uintptr_t start = HeapReserve::ThreadCachingReserveStart();
    if (start == 0 || start % kHuge != 0)
        Fail("reserve start", start);
    if (!HeapReserve::ReserveHeap() || HeapReserve::ThreadCachingReserveStart() != start)
        Fail("a second reserve", HeapReserve::ThreadCachingReserveStart());
    if (!AskedForHugePages(start) || !AskedForHugePages(start + HeapReserve::kThreadCachingReserveBytes - 2 * kHuge))
        Fail("reserve not asked for in huge pages", start);
    if (ThreadCachesLimit() != HeapReserve::kThreadCachesBytes)
        Fail("thread caches limit", ThreadCachesLimit());
    // Glibc's reserve is not made, nor its prefault settings used.
    if (HeapReserve::Supported())
        Fail("taken for glibc's heap", 0);
    const std::uintptr_t breakBefore = BreakNow();
    std::vector<void*> blocks;
    for (int i = 0; i < 48; ++i) {
        void* block = std::malloc(std::size_t(1) << 20);
        if (!block)
            Fail("no block", i);
        std::memset(block, 0x5A, std::size_t(1) << 20);
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        if (at + kHuge < start || at >= start + HeapReserve::kThreadCachingReserveBytes)
            Fail("block outside the reserve", at);
        blocks.push_back(block);
    }
    if (BreakNow() != breakBefore)
        Fail("the heap grew", BreakNow() - breakBefore);
    for (void* block : blocks)
        std::free(block);
    std::exit(0);
}

// A run of runBytes in small blocks under a prefault scope: the allocator's
// reserve is touched the pad's worth ahead of a long run and no further,
// and not at all ahead of a short one.
void RunInTheReserve(std::size_t runBytes)
{
    if (!HeapReserve::ReserveHeap())
        Fail("no reserve", 0);
    if (!ScopedHeapPrefault::Supported())
        Fail("no prefault with this allocator", 0);
    constexpr std::size_t ahead = ScopedHeapPrefault::kThreadCachingAheadBytes;
    const std::uintptr_t page = heappages::PageSize();
    const std::uintptr_t start = HeapReserve::ThreadCachingReserveStart();
    const std::uintptr_t end = start + HeapReserve::kThreadCachingReserveBytes - kHuge;
    const std::uintptr_t breakBefore = BreakNow();
    std::uintptr_t reached = start;
    {
        const ScopedHeapPrefault scope;
        for (std::size_t written = 0; written < runBytes; written += kBlock) {
            void* block = std::malloc(kBlock);
            if (!block)
                Fail("no block", written);
            std::memset(block, 0x5A, kBlock);
            reached = std::max(reached, reinterpret_cast<std::uintptr_t>(block) + kBlock);
        }
        if (reached > start + runBytes + (std::uintptr_t(4) << 20))
            Fail("blocks not from the reserve's low end", reached - start);
        std::uintptr_t farFrom = ((reached + ahead + kHuge - 1) & ~(kHuge - 1)) + 2 * kHuge;
        if (runBytes < ahead) {
            farFrom = ((reached + kHuge - 1) & ~(kHuge - 1)) + kHuge;
        } else {
            if (const std::size_t missing = heappages::WaitUntilInMemory(reached + page, reached + ahead / 2))
                Fail("pages after a long run not in memory", missing);
        }
        // Nothing of the reserve beyond, however long the thread goes on.
        if (const std::size_t touched = heappages::InMemoryAfterAWhile(farFrom, end))
            Fail("pages beyond the run touched", touched);
        if (BreakNow() != breakBefore)
            Fail("the heap grew", BreakNow() - breakBefore);
    }
    std::exit(0);
}

TEST(ThreadCachingHeap, TheAllocatorTakesItsMemoryFromAReserveInHugePagesWithoutGrowingTheHeap)
{
    if (!ThreadCaching())
        GTEST_SKIP() << "this build links no thread-caching allocator";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReserveAndAllocate(), testing::ExitedWithCode(0), "");
}

TEST(ThreadCachingHeap, TheReserveIsTouchedAheadOfALongRunAndNoFurther)
{
    if (!ThreadCaching())
        GTEST_SKIP() << "this build links no thread-caching allocator";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::size_t ahead = ScopedHeapPrefault::kThreadCachingAheadBytes;
    EXPECT_EXIT(RunInTheReserve(ahead + (std::size_t(4) << 20)), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunInTheReserve(std::size_t(2) << 20), testing::ExitedWithCode(0), "");
}

} // namespace
