/*
 * Proves that files named to a watch vanish once the process holding it is killed, and stay when
 * the watch was ended before the kill or destroyed in the ordinary way. The first two tests fork a
 * child that makes the files and kills itself, after which the parent inspects the folder. The
 * third does everything inside the test process.
 */
#include "platform/LeftoverWatch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Waits up to five seconds for the file to go; true once it is gone.
bool GoneSoon(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    // The removal may come after the child's death has been reported, so the path is polled every
    // 10 ms instead of being looked at once.
    while (QFileInfo::exists(path) && clock.elapsed() < 5000)
        QThread::msleep(10);
    return !QFileInfo::exists(path);
}

// A process that starts a watch on the first two files, makes them and is
// then killed (or, with done, ends the watch and is killed afterwards).
void RunWatchedProcess(const QDir& folder, bool done)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The watch begins before its files exist, so it has to accept paths with nothing behind
        // them yet.
        CLeftoverWatch watch({folder.filePath(QStringLiteral("a.tdb")), folder.filePath(QStringLiteral("a.tdb-journal"))});
        for (const char* name : {"a.tdb", "a.tdb-journal", "other.tdb"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            // The child reports failure by exit code, and _exit keeps it from running the test
            // program's own exit handlers. The parent prints the code: 2 for a file not made, 3
            // for a watch not running.
            if (!file.open(QIODevice::WriteOnly))
                ::_exit(2);
            file.write("x");
        }
        if (!watch.IsWatching())
            ::_exit(3);
        if (done)
            watch.Done();
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST(LeftoverWatchTest, AKilledProcessLeavesNoneOfTheWatchedFiles)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    RunWatchedProcess(folder, false);
    EXPECT_TRUE(GoneSoon(folder.filePath(QStringLiteral("a.tdb"))));
    EXPECT_TRUE(GoneSoon(folder.filePath(QStringLiteral("a.tdb-journal"))));
    // Only the watched files go.
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QStringLiteral("other.tdb")});
}

TEST(LeftoverWatchTest, FilesDoneWithStayWhateverFollows)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    RunWatchedProcess(folder, true);
    // Nothing signals that no removal will come, so a fixed pause gives a late one time to show.
    QThread::msleep(200);
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
        (QStringList{QStringLiteral("a.tdb"), QStringLiteral("a.tdb-journal"), QStringLiteral("other.tdb")}));
}

TEST(LeftoverWatchTest, AWatchEndingWithItsHolderRemovesNothing)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("a.tdb"));
    {
        CLeftoverWatch watch({path});
        EXPECT_TRUE(watch.IsWatching());
        Touch(path);
    }
    QThread::msleep(200);
    EXPECT_TRUE(QFileInfo::exists(path));
    // Done twice is harmless.
    CLeftoverWatch watch({path});
    watch.Done();
    EXPECT_FALSE(watch.IsWatching());
    watch.Done();
    EXPECT_TRUE(QFileInfo::exists(path));
}

} // namespace
