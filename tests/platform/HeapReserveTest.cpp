#include "platform/HeapReserve.h"
#include "platform/HeapPrefault.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

std::uintptr_t BreakNow()
{
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

// The span below the break a reserve lies in, its partial huge pages too.
constexpr std::size_t kNearTop = HeapReserve::kReserveBytes + (std::size_t(4) << 20);
// A reserve's whole huge pages: its partial ones at either end left out.
constexpr std::size_t kWholeReserve = HeapReserve::kReserveBytes - (std::size_t(4) << 20);

// The heap as the kernel shows it: the parts asked for in huge pages, the
// size of those in the span below the break a reserve lies in, and the
// memory in huge pages of them all.
struct HeapView
{
    std::size_t advisedNearTop = 0;
    std::size_t advisedHuge = 0;
};

HeapView ViewHeap()
{
    HeapView view;
    const std::uintptr_t top = BreakNow();
    const std::uintptr_t low = top > kNearTop ? top - kNearTop : 0;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool heap = false;
    std::uintptr_t start = 0, end = 0;
    std::size_t huge = 0;
    while (std::getline(smaps, line)) {
        const auto dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find_first_not_of("0123456789abcdef") == dash) {
            heap = line.find("[heap]") != std::string::npos;
            start = std::stoull(line.substr(0, dash), nullptr, 16);
            end = std::stoull(line.substr(dash + 1), nullptr, 16);
            huge = 0;
            continue;
        }
        if (!heap)
            continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "AnonHugePages:") {
            words >> huge;
        } else if (key == "VmFlags:") {
            // The last field of an entry.
            std::string flag;
            bool advised = false;
            while (words >> flag)
                advised = advised || flag == "hg";
            if (!advised)
                continue;
            view.advisedHuge += huge * 1024;
            const std::uintptr_t from = std::max(start, low), to = std::min(end, top);
            if (to > from)
                view.advisedNearTop += to - from;
        }
    }
    return view;
}

// The process's memory.
std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

// Whether the kernel gives huge pages to a range that asks for them.
bool KernelHasHugePages()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return !text.empty() && text.find("[never]") == std::string::npos;
}

// Small blocks written and freed again: the heap's top takes them back,
// which is where the allocator decides to trim it.
void FillAndFree(std::size_t bytes)
{
    constexpr std::size_t kBlock = 32 * 1024;
    std::vector<void*> blocks;
    for (std::size_t filled = 0; filled < bytes; filled += kBlock) {
        void* block = std::malloc(kBlock);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x3C, kBlock);
        blocks.push_back(block);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
}

// The reserve is address space at the heap's top asked for in huge pages,
// holding no memory of its own, made once.
TEST(HeapReserve, TheHeapIsGrownOnceByTheReserveAskedForInHugePages)
{
    if (!HeapReserve::Supported())
        GTEST_SKIP() << "the allocator of this build is not glibc's";
    const std::size_t residentBefore = ResidentBytes();
    ASSERT_TRUE(HeapReserve::ReserveHeap());
    // Address space, not memory.
    EXPECT_LT(ResidentBytes(), residentBefore + (std::size_t(4) << 20));
    const HeapView view = ViewHeap();
    EXPECT_GE(view.advisedNearTop, kWholeReserve);

    const std::uintptr_t breakBefore = BreakNow();
    EXPECT_TRUE(HeapReserve::ReserveHeap());
    EXPECT_EQ(BreakNow(), breakBefore);
    EXPECT_EQ(ViewHeap().advisedNearTop, view.advisedNearTop);
}

// Neither the allocator's trimming nor the end of a prefault scope gives
// the reserve back.
TEST(HeapReserve, TheReserveOutlivesFreedBlocksAndPrefaultScopes)
{
    if (!HeapReserve::Supported())
        GTEST_SKIP() << "the allocator of this build is not glibc's";
    ASSERT_TRUE(HeapReserve::ReserveHeap());
    ASSERT_GE(ViewHeap().advisedNearTop, kWholeReserve);
    struct Case {
        const char* what;
        bool prefaultScope;
    };
    for (const Case& c : {Case{"blocks freed", false}, Case{"a prefault scope ended", true}}) {
        SCOPED_TRACE(c.what);
        if (c.prefaultScope) {
            const ScopedHeapPrefault scope;
        }
        FillAndFree(std::size_t(8) << 20);
        EXPECT_GE(ViewHeap().advisedNearTop, kWholeReserve);
    }
}

// Blocks written and kept.
struct KeptBlocks
{
    static constexpr std::size_t kBlock = 32 * 1024;
    std::vector<void*> blocks;

    void Fill(std::size_t bytes, unsigned char byte)
    {
        for (std::size_t filled = 0; filled < bytes; filled += kBlock) {
            void* block = std::malloc(kBlock);
            ASSERT_NE(block, nullptr);
            std::memset(block, byte, kBlock);
            blocks.push_back(block);
        }
    }
    ~KeptBlocks()
    {
        for (void* block : blocks)
            std::free(block);
    }
};

// A heap whose free top was taken is grown by a fresh reserve, and blocks
// taken from it are memory in huge pages where the kernel has them.
TEST(HeapReserve, AHeapFilledIsReservedAgainAndItsBlocksLieInHugePages)
{
    if (!HeapReserve::Supported())
        GTEST_SKIP() << "the allocator of this build is not glibc's";
    if (!KernelHasHugePages())
        GTEST_SKIP() << "the kernel gives no huge pages";
    ASSERT_TRUE(HeapReserve::ReserveHeap());
    // Everything free in the heap taken and kept, the top's reserve with it.
    KeptBlocks taken;
    const struct mallinfo2 free = ::mallinfo2();
    taken.Fill(free.fordblks + KeptBlocks::kBlock, 0x11);
    ASSERT_LT(::mallinfo2().keepcost, HeapReserve::kReserveBytes);

    ASSERT_TRUE(HeapReserve::ReserveHeap());
    EXPECT_GE(ViewHeap().advisedNearTop, kWholeReserve);
    const std::size_t hugeBefore = ViewHeap().advisedHuge;
    KeptBlocks fresh;
    fresh.Fill(std::size_t(16) << 20, 0x7E);
    EXPECT_GE(ViewHeap().advisedHuge, hugeBefore + (std::size_t(8) << 20));
}

} // namespace
