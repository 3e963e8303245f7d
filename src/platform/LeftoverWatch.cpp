#include "platform/LeftoverWatch.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kDone = 'k';

// The watching process: only calls that are safe after fork() in a process
// with threads (read, close, unlink, sigaction, _exit).
[[noreturn]] void Watch(int readEnd, const std::vector<const char*>& paths)
{
    // A signal sent to the whole group (Ctrl+C in a terminal) must not end
    // the watcher before the process it watches.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        ::sigaction(signal, &ignore, nullptr);
    // Any other descriptor copied from the process (the other end of the
    // socket among them) would keep it open after the process is gone.
    struct rlimit limit = {};
    const int highest = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        ? int(std::min<rlim_t>(limit.rlim_cur, 65536))
        : 4096;
    for (int fd = 3; fd < highest; ++fd) {
        if (fd != readEnd)
            ::close(fd);
    }
    char word = 0;
    ssize_t got = 0;
    do {
        got = ::read(readEnd, &word, 1);
    } while (got < 0 && errno == EINTR);
    if (got == 1 && word == kDone)
        ::_exit(0);
    for (const char* path : paths)
        ::unlink(path);
    ::_exit(0);
}

} // namespace

CLeftoverWatch::CLeftoverWatch(const QStringList& paths)
{
    // Everything the watcher needs is made before the fork.
    std::vector<std::string> names;
    names.reserve(size_t(paths.size()));
    for (const QString& path : paths)
        names.push_back(QFile::encodeName(path).toStdString());
    std::vector<const char*> pointers;
    pointers.reserve(names.size());
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    // A socket pair rather than a pipe: the word is sent without SIGPIPE
    // should the watcher be gone already.
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    const pid_t watcher = ::fork();
    if (watcher == 0)
        Watch(ends[0], pointers);
    ::close(ends[0]);
    if (watcher < 0) {
        ::close(ends[1]);
        return;
    }
    m_watcher = watcher;
    m_socket = ends[1];
}

CLeftoverWatch::~CLeftoverWatch()
{
    Done();
}

void CLeftoverWatch::Done()
{
    if (m_watcher <= 0)
        return;
    ssize_t written = 0;
    do {
        written = ::send(m_socket, &kDone, 1, MSG_NOSIGNAL);
    } while (written < 0 && errno == EINTR);
    ::close(m_socket);
    m_socket = -1;
    int status = 0;
    while (::waitpid(m_watcher, &status, 0) < 0 && errno == EINTR) {
    }
    m_watcher = -1;
}
