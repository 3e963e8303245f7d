#include "platform/HeapPrefault.h"

#include "platform/HeapReserve.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// A sanitizer brings an allocator of its own: the heap is not glibc's.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#define TAMRIX_HEAP_PREFAULT 1
#endif
#if defined(TAMRIX_HEAP_PREFAULT) && defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#undef TAMRIX_HEAP_PREFAULT
#endif
#endif

namespace {

#ifdef TAMRIX_HEAP_PREFAULT

// glibc's own top pad, which a scope changes; its trim threshold returns
// to the one at rest (above the heap's reserve, HeapReserve.h).
constexpr int kDefaultTopPad = 128 * 1024;
// How often the thread looks for a grown heap: the run allocates a few
// tens of megabytes a second, far less than the pad in this time.
constexpr std::chrono::milliseconds kLookInterval{2};
// madvise's MADV_POPULATE_WRITE (Linux 5.14); older kernels refuse it and
// nothing is touched.
constexpr int kPopulateWrite = 23;
constexpr std::uintptr_t kHugePageBytes = std::uintptr_t(2) << 20;
// What the thread touches between looks at whether its scope has ended.
constexpr std::uintptr_t kTouchPieceBytes = std::uintptr_t(4) << 20;

struct Prefaulter
{
    // Held by a scope's start and end, so that a thread being stopped is
    // joined before another starts.
    std::mutex scopes;
    std::mutex lock; // stop, between the scopes and the thread
    std::condition_variable stopped;
    int depth = 0; // under scopes
    bool stop = false;
    std::thread thread;
    // The end of the pages the last thread touched: a later scope's thread
    // does not take them for pages its run reached. Written by one thread
    // at a time, each joined before the next starts.
    std::uintptr_t touchedEnd = 0;
};

Prefaulter& PrefaulterState()
{
    static Prefaulter state;
    return state;
}

// The program break, asked of the kernel: the allocator's copy of it is
// its own to change.
std::uintptr_t CurrentBreak()
{
    return std::uintptr_t(::syscall(SYS_brk, 0));
}

std::uintptr_t PageSize()
{
    static const std::uintptr_t size = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return size;
}

// Maps [from, to) writable without writing it, then reads a byte of each
// page, which a virtual machine needs before the page is cheap to write.
// False when the kernel cannot map a range without writing it.
bool TouchPages(std::uintptr_t from, std::uintptr_t to)
{
    // Its whole huge pages asked for as such first, as the heap's reserve
    // is (HeapReserve.h): a fault then maps 512 pages at once.
    const std::uintptr_t hugeFrom = (from + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t hugeTo = to & ~(kHugePageBytes - 1);
    if (hugeTo > hugeFrom)
        (void)::madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
    if (::madvise(reinterpret_cast<void*>(from), to - from, kPopulateWrite) != 0)
        return false;
    for (std::uintptr_t page = from; page < to; page += PageSize())
        (void)*reinterpret_cast<const volatile char*>(page);
    return true;
}

// The end of the highest page of [from, to) in memory, 0 when none is: in
// the heap's free top, where the run's allocations reach (the allocator
// takes the top from its low end up).
std::uintptr_t EndOfHighestPageInMemory(std::uintptr_t from, std::uintptr_t to, std::vector<unsigned char>& pages)
{
    if (to <= from)
        return 0;
    pages.resize((to - from) / PageSize());
    if (pages.empty() || ::mincore(reinterpret_cast<void*>(from), to - from, pages.data()) != 0)
        return 0;
    for (std::size_t page = pages.size(); page > 0; --page)
        if (pages[page - 1] & 1)
            return from + page * PageSize();
    return 0;
}

// From the start of the heap's free top when the scope began (from, below
// the break then): the pages below it are the run's already, those above
// it the run's next. Once the run has taken a pad's worth of that top (a
// long run, which the rest of the top would cost many faults), the thread
// keeps the pad's worth touched beyond the highest page the run has
// reached (a busy machine may keep the thread from looking for a while); a
// short run is left to touch its few pages itself, as touching ahead of it
// would cost more than it saves. What the heap grows by while the scope
// stands is the pad the run asked for, touched whole.
void TouchAhead(Prefaulter& state, std::uintptr_t from, std::uintptr_t breakAtStart, std::uintptr_t ahead)
{
    const std::uintptr_t mask = ~(PageSize() - 1);
    std::uintptr_t touched = (from + PageSize() - 1) & mask;
    // Where the thread stops, on a huge page's edge: a huge page touched in
    // part comes into memory whole, and its rest is no page the run reached.
    const auto aheadOf = [ahead](std::uintptr_t at) { return (at + ahead + kHugePageBytes - 1) & ~(kHugePageBytes - 1); };
    const std::uintptr_t longRunFrom = touched + ahead;
    std::uintptr_t limit = touched;
    std::vector<unsigned char> pages;
    // Pages an earlier scope touched ahead of its run are in memory, and
    // no sign of this run.
    const std::uintptr_t touchedBefore = state.touchedEnd;
    struct KeptForLater {
        Prefaulter& state;
        const std::uintptr_t& touched;
        std::uintptr_t before;
        ~KeptForLater() { state.touchedEnd = std::max(before, touched); }
    } keep{state, touched, touchedBefore};
    std::unique_lock<std::mutex> guard(state.lock);
    while (!state.stop) {
        guard.unlock();
        // The heap is not trimmed while a scope stands, so the break only
        // moves up and the pages below it stay mapped.
        const std::uintptr_t end = CurrentBreak() & mask;
        // A page in memory above those touched is one the run reached
        // first.
        if (end > breakAtStart)
            limit = std::max(limit, end);
        else if (const std::uintptr_t reached =
                     EndOfHighestPageInMemory(std::max(touched, touchedBefore), end, pages);
                 reached >= longRunFrom)
            limit = std::max(limit, aheadOf(reached));
        // A piece at a time, so that a run ending does not wait long.
        while (std::min(end, limit) > touched) {
            // Ends on a huge page's edge (a piece is two of them), so that
            // the next piece asks for whole ones.
            const std::uintptr_t to =
                std::min({end, limit, (touched + kTouchPieceBytes) & ~(kHugePageBytes - 1)});
            if (!TouchPages(touched, to))
                return;
            touched = to;
            guard.lock();
            const bool stopping = state.stop;
            guard.unlock();
            if (stopping)
                return;
        }
        guard.lock();
        state.stopped.wait_for(guard, kLookInterval, [&state] { return state.stop; });
    }
}

#endif

} // namespace

bool ScopedHeapPrefault::Supported()
{
#ifdef TAMRIX_HEAP_PREFAULT
    return HeapReserve::ProcessAllocator() != HeapReserve::Allocator::kOther;
#else
    return false;
#endif
}

ScopedHeapPrefault::ScopedHeapPrefault()
{
#ifdef TAMRIX_HEAP_PREFAULT
    if (!Supported())
        return;
    const bool glibc = HeapReserve::ProcessAllocator() == HeapReserve::Allocator::kGlibc;
    Prefaulter& state = PrefaulterState();
    std::lock_guard<std::mutex> scopes(state.scopes);
    if (state.depth++ > 0)
        return;
    // Grown ahead by the pad, and never given back while the thread reads
    // the pages below the break. (The thread-caching allocator grows the
    // heap by what it needs and gives nothing back: its reserve is larger.)
    if (glibc) {
        ::mallopt(M_TRIM_THRESHOLD, INT32_MAX);
        ::mallopt(M_TOP_PAD, int(kAheadBytes));
    }
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.stop = false;
    }
    try {
        // Where the heap's free top begins is taken here, not on the
        // thread: the run may grow the heap before the thread first looks.
        // The free top below the break (the reserve the program made at its
        // start) is the memory the run takes first, and none of it has been
        // touched.
        // The thread-caching allocator's reserve is its free top: it takes
        // that range from its low end up.
        const std::uintptr_t brk = CurrentBreak();
        const std::uintptr_t reserve = HeapReserve::ThreadCachingReserveStart();
        const std::size_t freeTop = glibc ? ::mallinfo2().keepcost : reserve && reserve < brk ? brk - reserve : 0;
        const std::uintptr_t from = freeTop < brk ? brk - freeTop : brk;
        const std::uintptr_t ahead = glibc ? kAheadBytes : kThreadCachingAheadBytes;
        state.thread = std::thread([&state, from, brk, ahead] { TouchAhead(state, from, brk, ahead); });
    } catch (const std::system_error&) {
        // No thread to spare: the run touches its own pages, as it did.
    }
#endif
}

ScopedHeapPrefault::~ScopedHeapPrefault()
{
#ifdef TAMRIX_HEAP_PREFAULT
    if (!Supported())
        return;
    Prefaulter& state = PrefaulterState();
    std::lock_guard<std::mutex> scopes(state.scopes);
    if (--state.depth > 0)
        return;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.stop = true;
    }
    state.stopped.notify_all();
    if (state.thread.joinable())
        state.thread.join();
    // Only once no thread reads the heap may it shrink again.
    if (HeapReserve::ProcessAllocator() == HeapReserve::Allocator::kGlibc) {
        ::mallopt(M_TOP_PAD, kDefaultTopPad);
        ::mallopt(M_TRIM_THRESHOLD, HeapReserve::RestingTrimThreshold());
    }
#endif
}

#undef TAMRIX_HEAP_PREFAULT
