// Pages of the heap as the kernel shows them, for the tests of the heap's
// reserve and of the thread that touches it ahead of a run.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace heappages {

inline std::uintptr_t PageSize()
{
    return std::uintptr_t(::sysconf(_SC_PAGESIZE));
}

// The pages of [from, to) not in memory.
inline std::size_t NotInMemory(std::uintptr_t from, std::uintptr_t to)
{
    const std::uintptr_t page = PageSize();
    from &= ~(page - 1);
    if (to <= from)
        return 0;
    std::vector<unsigned char> resident((to - from + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0)
        return resident.size();
    std::size_t missing = 0;
    for (const unsigned char flags : resident)
        missing += (flags & 1) ? 0 : 1;
    return missing;
}

// Waits (20 seconds at most) until [from, to) is in memory; the pages left.
inline std::size_t WaitUntilInMemory(std::uintptr_t from, std::uintptr_t to)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::size_t missing = NotInMemory(from, to);
    while (missing > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        missing = NotInMemory(from, to);
    }
    return missing;
}

// The pages of [from, to) in memory once a thread touching ahead has had
// time enough to go on through them all, were it to.
inline std::size_t InMemoryAfterAWhile(std::uintptr_t from, std::uintptr_t to)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return to > from ? (to - from) / PageSize() - NotInMemory(from, to) : 0;
}

} // namespace heappages
