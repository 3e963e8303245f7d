// The ZIP library is loaded by the first archive a run opens, not with the
// program: this test program links the platform layer as the program does,
// without the library, and looks at what its process has loaded.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ZipArchive.h"

namespace {

bool ZipLibraryLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/libzip.so");
}

} // namespace

TEST(ZipLoading, TheLibraryComesWithTheFirstArchive)
{
    EXPECT_FALSE(ZipLibraryLoaded()) << "loaded at start";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("entry.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("the entry's bytes");
    }
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.Create(path)) << archive.LastError().toStdString();
        ASSERT_TRUE(archive.AddFile(file, QStringLiteral("entry.txt"))) << archive.LastError().toStdString();
        ASSERT_TRUE(archive.Close());
    }
    EXPECT_TRUE(ZipLibraryLoaded());

    ZipArchive archive;
    ASSERT_TRUE(archive.Open(path)) << archive.LastError().toStdString();
    ASSERT_EQ(archive.EntryCount(), 1);
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    ASSERT_TRUE(archive.ExtractToFile(0, copy)) << archive.LastError().toStdString();
    QFile in(copy);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("the entry's bytes"));
}
