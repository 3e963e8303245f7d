#pragma once

#include <QStringList>

#include <sys/types.h>

// Removes the files this process is building if the process ends before it
// is done with them, however it ends: a small watching process, started
// when the watch begins, waits on a socket that only this process writes to;
// the socket closing without the word that the files are done (the process
// killed, crashed or gone) makes it remove them. A file that was built whole
// and put in its place is no longer at its work name, so nothing of it is
// touched. The watch ends with Done() or the holder's end, which removes
// nothing: a process that lives on cleans up after itself.
class CLeftoverWatch
{
public:
    // Starts watching the paths (files; nothing is removed now). Without a
    // watching process (the system refused one) the watch does nothing.
    explicit CLeftoverWatch(const QStringList& paths);
    // Ends the watch as Done() does.
    ~CLeftoverWatch();

    CLeftoverWatch(const CLeftoverWatch&) = delete;
    CLeftoverWatch& operator=(const CLeftoverWatch&) = delete;

    // Whether a watching process stands for the paths.
    bool IsWatching() const { return m_watcher > 0; }
    // The files are done with: the watcher ends and removes nothing.
    void Done();

private:
    pid_t m_watcher = -1;
    int m_socket = -1;
};
