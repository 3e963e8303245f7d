#include "platform/HeapPrefault.h"

#include "platform/HeapReserve.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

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

// From the break the scope began at: the pages below it are the run's
// already.
void TouchAhead(Prefaulter& state, std::uintptr_t from)
{
    const std::uintptr_t mask = ~(PageSize() - 1);
    std::uintptr_t touched = (from + PageSize() - 1) & mask;
    std::unique_lock<std::mutex> guard(state.lock);
    while (!state.stop) {
        guard.unlock();
        // The heap is not trimmed while a scope stands, so the break only
        // moves up and the pages below it stay mapped.
        const std::uintptr_t end = CurrentBreak() & mask;
        if (end > touched) {
            if (!TouchPages(touched, end))
                return;
            touched = end;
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
    return true;
#else
    return false;
#endif
}

ScopedHeapPrefault::ScopedHeapPrefault()
{
#ifdef TAMRIX_HEAP_PREFAULT
    Prefaulter& state = PrefaulterState();
    std::lock_guard<std::mutex> scopes(state.scopes);
    if (state.depth++ > 0)
        return;
    // Grown ahead by the pad, and never given back while the thread reads
    // the pages below the break.
    ::mallopt(M_TRIM_THRESHOLD, INT32_MAX);
    ::mallopt(M_TOP_PAD, int(kAheadBytes));
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.stop = false;
    }
    try {
        // The break is taken here, not on the thread: the run may grow the
        // heap before the thread first looks.
        const std::uintptr_t from = CurrentBreak();
        state.thread = std::thread([&state, from] { TouchAhead(state, from); });
    } catch (const std::system_error&) {
        // No thread to spare: the run touches its own pages, as it did.
    }
#endif
}

ScopedHeapPrefault::~ScopedHeapPrefault()
{
#ifdef TAMRIX_HEAP_PREFAULT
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
    ::mallopt(M_TOP_PAD, kDefaultTopPad);
    ::mallopt(M_TRIM_THRESHOLD, HeapReserve::RestingTrimThreshold());
#endif
}

#undef TAMRIX_HEAP_PREFAULT
