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
//   * Without the allocator this relies on (glibc's) or under a sanitizer
//     (an allocator of its own), nothing is done.
#pragma once

#include <cstddef>

namespace HeapReserve {

// The address space the heap is grown by.
inline constexpr std::size_t kReserveBytes = std::size_t(64) << 20;

// Makes the heap's free top the reserve at least, in huge pages; true
// when it is. Called while no ScopedHeapPrefault stands (the program calls
// it first thing): it leaves the allocator's pad and threshold at rest.
bool ReserveHeap();

// The allocator's trim threshold outside the prefault scopes: above the
// reserve once it stands, glibc's default before.
int RestingTrimThreshold();

// Whether a reserve can be made in this build.
bool Supported();

} // namespace HeapReserve
