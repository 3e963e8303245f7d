#include "platform/HeapReserve.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>

// A sanitizer brings an allocator of its own: the heap is not glibc's.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#define TAMRIX_HEAP_RESERVE 1
#endif
#if defined(TAMRIX_HEAP_RESERVE) && defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#undef TAMRIX_HEAP_RESERVE
#endif
#endif

namespace {

// glibc's own values of the settings the reserve changes.
constexpr int kGlibcTopPad = 128 * 1024;
constexpr int kGlibcTrimThreshold = 128 * 1024;

std::atomic<int> g_restingTrimThreshold{kGlibcTrimThreshold};

#ifdef TAMRIX_HEAP_RESERVE

constexpr std::uintptr_t kReserveHugePage = std::uintptr_t(2) << 20;
// What the top may hold beyond the reserve before it is trimmed: the small
// blocks' worth the heap had free at its top before.
constexpr std::size_t kReserveTrimSlack = std::size_t(2) << 20;
// Blocks taken from the heap's top (well below the size the allocator maps
// on its own) until the break moves; each holds the address of the one
// before, so that the reserve needs no list of its own.
constexpr std::size_t kReserveBlock = 64 * 1024;
constexpr int kReserveMostBlocks = 8192;

// The program break, asked of the kernel: the allocator's copy of it is
// its own to change.
std::uintptr_t BreakOfProcess()
{
    return std::uintptr_t(::syscall(SYS_brk, 0));
}

// The range of whole huge pages a reserve asked for.
struct ReservedRange {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
};

void AskForHugePages(const ReservedRange& range)
{
    if (range.to > range.from)
        (void)::madvise(reinterpret_cast<void*>(range.from), range.to - range.from, MADV_HUGEPAGE);
}

// Makes the heap's free top at least the reserve (growing it unless it is)
// and asks for that top in huge pages; the range asked for, empty when the
// heap could not grow.
ReservedRange ReserveAtTop()
{
    // The threshold first, so that the blocks freed below do not trim the
    // heap's top back.
    const int threshold = int(std::min<std::size_t>(INT_MAX, HeapReserve::kReserveBytes + kReserveTrimSlack));
    ::mallopt(M_TRIM_THRESHOLD, std::max(threshold, g_restingTrimThreshold.load()));
    if (::mallinfo2().keepcost < HeapReserve::kReserveBytes) {
        ::mallopt(M_TOP_PAD, int(HeapReserve::kReserveBytes));
        const std::uintptr_t before = BreakOfProcess();
        void* last = nullptr;
        for (int i = 0; i < kReserveMostBlocks && BreakOfProcess() == before; ++i) {
            void* block = std::malloc(kReserveBlock);
            if (!block)
                break;
            *static_cast<void**>(block) = last;
            last = block;
        }
        while (last) {
            void* previous = *static_cast<void**>(last);
            std::free(last);
            last = previous;
        }
        ::mallopt(M_TOP_PAD, kGlibcTopPad);
    }
    // The free top ends at the break; its whole huge pages are asked for.
    const std::size_t top = ::mallinfo2().keepcost;
    const std::uintptr_t end = BreakOfProcess();
    if (top < HeapReserve::kReserveBytes / 2 || top > end) {
        ::mallopt(M_TRIM_THRESHOLD, g_restingTrimThreshold);
        return {};
    }
    const ReservedRange range{(end - top + kReserveHugePage - 1) & ~(kReserveHugePage - 1), end & ~(kReserveHugePage - 1)};
    AskForHugePages(range);
    // The top as it stands rests untrimmed; a top freer than that by the
    // slack is trimmed as before.
    const int resting = int(std::min<std::size_t>(INT_MAX, std::max<std::size_t>(top + kReserveTrimSlack, threshold)));
    ::mallopt(M_TRIM_THRESHOLD, resting);
    g_restingTrimThreshold = resting;
    return range;
}

// The thread-caching allocator (the program links it, HeapReserve.h): one
// block of kThreadCachingReserveBytes, which it takes from the system in
// one piece at the heap's top, asked for in huge pages and freed, so that
// the allocator carves its next spans out of it from its low end up. Its
// thread caches are held to kThreadCachesBytes in all. The range asked
// for; empty when the block could not be had.
ReservedRange ReserveInThreadCachingHeap()
{
    using SetProperty = int (*)(const char*, std::size_t);
    if (const auto set = reinterpret_cast<SetProperty>(::dlsym(RTLD_DEFAULT, "MallocExtension_SetNumericProperty")))
        (void)set("tcmalloc.max_total_thread_cache_bytes", HeapReserve::kThreadCachesBytes);
    void* const block = std::malloc(HeapReserve::kThreadCachingReserveBytes);
    if (!block)
        return {};
    const auto from = reinterpret_cast<std::uintptr_t>(block);
    const ReservedRange range{(from + kReserveHugePage - 1) & ~(kReserveHugePage - 1),
        (from + HeapReserve::kThreadCachingReserveBytes) & ~(kReserveHugePage - 1)};
    AskForHugePages(range);
    std::free(block);
    return range;
}

std::atomic<std::uintptr_t> g_threadCachingReserveFrom{0};

#endif

} // namespace

namespace HeapReserve {

Allocator ProcessAllocator()
{
#ifdef TAMRIX_HEAP_RESERVE
    // Whichever library defines malloc first in the process's lookup order
    // is the allocator: the executable's own libraries come before libc.
    static const Allocator which = [] {
        // The thread-caching allocator defines glibc's inner names too.
        void* const malloc = ::dlsym(RTLD_DEFAULT, "malloc");
        if (malloc && malloc == ::dlsym(RTLD_DEFAULT, "tc_malloc"))
            return Allocator::kThreadCaching;
        if (malloc && malloc == ::dlsym(RTLD_DEFAULT, "__libc_malloc"))
            return Allocator::kGlibc;
        return Allocator::kOther;
    }();
    return which;
#else
    return Allocator::kOther;
#endif
}

bool Supported()
{
    return ProcessAllocator() == Allocator::kGlibc;
}

bool ReserveHeap()
{
#ifdef TAMRIX_HEAP_RESERVE
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    switch (ProcessAllocator()) {
    case Allocator::kGlibc:
        return ReserveAtTop().to != 0;
    case Allocator::kThreadCaching: {
        // Once: the allocator keeps the spans it was given.
        static const bool reserved = [] {
            const ReservedRange range = ReserveInThreadCachingHeap();
            g_threadCachingReserveFrom = range.from;
            return range.to != 0;
        }();
        return reserved;
    }
    case Allocator::kOther:
        break;
    }
#endif
    return false;
}

std::uintptr_t ThreadCachingReserveStart()
{
#ifdef TAMRIX_HEAP_RESERVE
    return g_threadCachingReserveFrom;
#else
    return 0;
#endif
}

int RestingTrimThreshold()
{
    return g_restingTrimThreshold;
}

} // namespace HeapReserve

#undef TAMRIX_HEAP_RESERVE
