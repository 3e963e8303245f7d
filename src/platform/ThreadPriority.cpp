#include "platform/ThreadPriority.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The lowest priority a thread can take.
constexpr int kLowestNice = 19;

} // namespace

namespace ThreadPriority {

int NiceOfCallingThread()
{
    // -1 is a nice value as well as the error answer: errno tells them apart.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    return errno == 0 ? nice : 0;
}

int LowerCallingThread(int steps)
{
    const int now = NiceOfCallingThread();
    // On Linux a thread ID names that thread alone, not its process.
    const int lowered = std::min(kLowestNice, now + std::max(0, steps));
    if (lowered != now)
        (void)setpriority(PRIO_PROCESS, id_t(gettid()), lowered);
    return NiceOfCallingThread();
}

} // namespace ThreadPriority
