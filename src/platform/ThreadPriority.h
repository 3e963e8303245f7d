// The scheduling priority of helper threads that work ahead of the thread a
// user waits on.
//
// When other programs keep the machine's cores busy, every thread of the
// program shares them with theirs, and the thread the user waits on gets no
// more of its core than the helpers it keeps busy. A helper that lowers its
// own priority leaves its core to that thread first; its work must be such
// that nothing waits long for it (work ahead that the waiting thread can do
// itself when the helper has not reached it).
//
// Guarantees:
//   * Only the calling thread's priority changes: the process's other
//     threads, and threads started later by others, keep theirs.
//   * The priority is lowered from the thread's own (a program started at a
//     lower priority keeps the difference), never below the lowest, and
//     never raised.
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
