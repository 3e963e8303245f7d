// The heap a long run is about to fill, touched ahead of it on a spare core.
//
// A report or web site of many thousands of people grows the heap by a
// hundred megabytes and more, and the first touch of each new page costs
// the thread that makes it a fault; on a virtual machine a fault costs tens
// of microseconds, so a run of 10,000 people spent the best part of a second
// of its main thread on them. While a ScopedHeapPrefault stands, the heap
// is grown ahead of the allocations (kAheadBytes at a time) and a thread of
// its own maps and touches the new pages, so that the run finds them ready.
// The free top the scope begins with (the reserve the program makes at its
// start, HeapReserve.h, whose huge pages cost a fault of milliseconds each
// on a busy virtual machine) is touched too once the run has taken
// kAheadBytes of it, kAheadBytes beyond the highest page the run has
// reached and no further: a short run touches its few pages itself and
// does not take the whole reserve into memory.
//
// Guarantees:
//   * Nothing is written to the heap: the pages are mapped writable by the
//     kernel and read once; their bytes stay what they were.
//   * The heap is not given back while a scope stands (a page the thread
//     touches stays mapped); it is trimmed as before once the last scope
//     ends.
//   * Scopes nest: the first one starts the thread, the last one stops it.
//   * With the thread-caching allocator the program links (HeapReserve.h),
//     the free top is the reserve made in its heap, which it takes from its
//     low end up as glibc takes its top; the heap is not grown ahead (that
//     allocator grows it by what it needs), and the pages touched ahead of
//     a long run are kThreadCachingAheadBytes.
//   * With any other allocator (a sanitizer's), a scope does nothing.
#pragma once

#include <cstddef>

class ScopedHeapPrefault
{
public:
    ScopedHeapPrefault();
    ~ScopedHeapPrefault();
    ScopedHeapPrefault(const ScopedHeapPrefault&) = delete;
    ScopedHeapPrefault& operator=(const ScopedHeapPrefault&) = delete;

    // How far ahead of its allocations the heap is grown and touched.
    static constexpr std::size_t kAheadBytes = std::size_t(16) << 20;
    // ... touched, with the thread-caching allocator (HeapReserve.h): its
    // reserve is larger, and a report's peak memory higher than glibc's by
    // its caches, so the pages touched and not yet used are fewer.
    static constexpr std::size_t kThreadCachingAheadBytes = std::size_t(8) << 20;
    // Whether scopes do anything in this build.
    static bool Supported();
};
