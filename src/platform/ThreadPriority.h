// The scheduling priority of helper threads that work ahead of the thread a
// user waits on.
//
// Rich-text boxes are measured ahead of pagination on a few worker threads
// while the user-interface thread writes a report; when other programs keep
// the machine's cores busy, every thread of the program shares them with
// theirs, and the thread that writes the report (the one the whole run
// waits on) got no more than the workers it was keeping busy. A helper
// thread that lowers its own priority leaves its core to that thread first.
// Nothing waits for a worker that falls behind: a box not yet measured is
// measured by the thread that needs it.
//
// Guarantees:
//   * Only the calling thread's priority changes: the process's other
//     threads, and threads started later by others, keep theirs.
//   * The priority is lowered from the thread's own (a program started at a
//     lower priority keeps the difference), never below the lowest.
#pragma once

namespace ThreadPriority {

// The nice levels a work-ahead helper thread takes below the thread that
// started it.
constexpr int kWorkAheadSteps = 10;

// Lowers the calling thread's priority by steps nice levels; answers its
// nice value afterwards (unchanged when the system refused).
int LowerCallingThread(int steps = kWorkAheadSteps);

// The calling thread's nice value.
int NiceOfCallingThread();

} // namespace ThreadPriority
