/*
 * Forks a child, gives it a tmpfs in a mount namespace of its own, and brings the body's report
 * back to the parent as bytes on a pipe. The child sends a reserved text when the mount cannot be
 * made, so the parent can tell a run that was not possible from one that failed. An empty report
 * from a child that exits with 0 is a pass. Remounting and filling belong inside the body, because
 * the mount exists only in the child's namespace.
 */
#include "PrivateFileSystem.h"

#include <QCryptographicHash>
#include <QFile>

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The leading control byte keeps this marker apart from any ordinary message a body returns.
constexpr char kUnavailable[] = "\x01unavailable";

void WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

PrivateFileSystemResult RunWithPrivateFileSystem(qint64 sizeBytes, const std::function<QString(const QString&)>& body)
{
    PrivateFileSystemResult result;
    int fds[2];
    if (::pipe(fds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        QByteArray report;
        char dir[] = "/tmp/tamrix-fs-XXXXXX";
        const bool made = ::mkdtemp(dir) != nullptr;
        if (!made || ::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", dir, "tmpfs", 0, QByteArray("size=" + QByteArray::number(sizeBytes)).constData()) != 0) {
            report = kUnavailable;
        } else {
            report = body(QString::fromLocal8Bit(dir)).toUtf8();
            ::umount2(dir, MNT_DETACH);
        }
        if (made)
            ::rmdir(dir);
        WriteAll(fds[1], report);
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray report;
    char buffer[4096];
    ssize_t n;
    // The pipe is read to its end before waitpid: a report larger than the pipe holds would block
    // the child's write, and both processes would wait for each other.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (report == kUnavailable)
        return result;
    result.available = true;
    // A child that crashed in the body may have sent nothing, so an empty report counts as a pass
    // only after a clean exit.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result.failure = QStringLiteral("the child process died (status %1): %2").arg(status).arg(QString::fromUtf8(report));
    else
        result.failure = QString::fromUtf8(report);
    return result;
}

bool RemountReadOnly(const QString& mountPoint)
{
    return ::mount(nullptr, QFile::encodeName(mountPoint).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool FillFileSystem(const QString& fillerPath)
{
    QFile filler(fillerPath);
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'x');
    qint64 written = 0;
    for (;;) {
        const qint64 n = filler.write(block);
        // QFile buffers, so the full disk may show only in flush.
        if (n <= 0 || !filler.flush())
            break;
        written += n;
    }
    // A last partial block fills what whole blocks could not.
    const QByteArray byte(1, 'x');
    while (filler.write(byte) == 1 && filler.flush())
        ++written;
    filler.close();
    return written > 0;
}

QString FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}
