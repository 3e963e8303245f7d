// The heap a process starts with, reserved ahead and backed by huge pages.
//
// On a virtual machine the first touch of each 4 KiB page of memory costs
// the touching thread a fault of ten microseconds and more, and a chart or
// a report of a few hundred people touched thousands of heap pages in its
// short life, tens of milliseconds of it. ReserveHeap, called first thing by the
// program, grows the heap once by kReserveBytes of address space and asks
// the kernel to back that range with 2 MiB pages (transparent huge pages
// on request, the kernel's usual setting), so that one fault maps what took
// 512 before.
//
// Guarantees:
//   * Nothing is written and no memory taken by the reserve itself: it is
//     address space at the heap's top, made memory as the allocator hands
//     it out (2 MiB at a time where the kernel has huge pages).
//   * The reserve is not given back by the allocator's trimming of the
//     heap's top: the trim threshold rests above it (RestingTrimThreshold,
//     to which ScopedHeapPrefault returns when its last scope ends). A top
//     that grows freer than that is trimmed as glibc's defaults would.
//   * A second call grows nothing while the heap's free top holds the
//     reserve; it asks for that top in huge pages again (a part the
//     allocator gave back and took again), and grows the heap once more
//     only when its free top is less than the reserve (a run that filled
//     the heap and keeps it).
//   * With the thread-caching allocator the program links (tcmalloc, whose
//     fast paths are a fraction of glibc's and which frees a block another
//     thread made without waiting for that thread's arena), the reserve is
//     one block of kThreadCachingReserveBytes taken from it at the heap's
//     top, asked for in huge pages and freed: the allocator makes its next
//     spans of that range, from its low end up, and grows the heap (a
//     change of the address space that stops every thread's faults) only
//     once it is used up. That allocator takes the heap a megabyte at a
//     time, so its reserve is larger. Its thread caches are held to
//     kThreadCachesBytes, a quarter of its default, so that a long report's
//     peak memory stays no more than a sixth above glibc's.
//   * With any other allocator (a sanitizer's) nothing is done.
#pragma once

#include <cstddef>
#include <cstdint>

namespace HeapReserve {

// The address space the heap is grown by.
inline constexpr std::size_t kReserveBytes = std::size_t(64) << 20;

// The address space reserved in the thread-caching allocator's heap.
inline constexpr std::size_t kThreadCachingReserveBytes = std::size_t(256) << 20;
// What the thread-caching allocator's caches hold at most, all threads.
inline constexpr std::size_t kThreadCachesBytes = std::size_t(8) << 20;

// The allocator the process's malloc is.
enum class Allocator { kGlibc, kThreadCaching, kOther };
Allocator ProcessAllocator();

// Makes the heap's free top the reserve at least, in huge pages; true
// when it is. Called while no ScopedHeapPrefault stands (the program calls
// it first thing): it leaves the allocator's pad and threshold at rest.
bool ReserveHeap();

// Where the reserve made in the thread-caching allocator's heap begins (its
// first whole huge page); 0 when none was made.
std::uintptr_t ThreadCachingReserveStart();

// The allocator's trim threshold outside the prefault scopes: above the
// reserve once it stands, glibc's default before.
int RestingTrimThreshold();

// Whether glibc's allocator serves the process: the reserve at the heap's
// free top (kReserveBytes, the pad and threshold around it) is made for it.
bool Supported();

} // namespace HeapReserve
