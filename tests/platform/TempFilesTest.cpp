/*
 * Checks that temporary files exist on disk at once, empty and under distinct names, and that a
 * ScopedTempFile deletes the file it holds when it is destroyed or assigned over, but not after a
 * release or a move. Files without a holder are removed by the tests themselves.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/ScopedTempFile.h"
#include "platform/TempFiles.h"

TEST(TempFiles, CreatesUniqueFilesWithThePrefixInTheTempFolder)
{
    QSet<QString> names;
    QStringList paths;
    for (int i = 0; i < 20; ++i) {
        const QString path = CreateTempFileName();
        ASSERT_FALSE(path.isEmpty());
        paths << path;
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile());
        EXPECT_EQ(info.size(), 0);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("TMRTMP")));
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        names.insert(path);
    }
    // The set drops duplicates, so 20 names remain only if no two calls gave the same path.
    EXPECT_EQ(names.size(), 20);
    for (const QString& path : paths)
        QFile::remove(path);
}

TEST(TempFiles, ScopedTempFileRemovesItsFileUnlessReleased)
{
    QString kept;
    QString removed;
    {
        ScopedTempFile a = ScopedTempFile::Create(QStringLiteral("TSTTMP"));
        ScopedTempFile b = ScopedTempFile::Create(QStringLiteral("TSTTMP"));
        ASSERT_TRUE(a.IsValid());
        ASSERT_TRUE(b.IsValid());
        EXPECT_TRUE(QFileInfo(a.Path()).fileName().startsWith(QStringLiteral("TSTTMP")));
        removed = a.Path();
        // Release gives up the file along with its path, so the test has to delete it below.
        kept = b.Release();
        EXPECT_FALSE(b.IsValid());

        // Moving hands the file on; the moved-from holder deletes nothing.
        ScopedTempFile c(std::move(a));
        EXPECT_FALSE(a.IsValid());
        EXPECT_EQ(c.Path(), removed);
        EXPECT_TRUE(QFileInfo::exists(removed));
    }
    EXPECT_FALSE(QFileInfo::exists(removed));
    EXPECT_TRUE(QFileInfo::exists(kept));
    QFile::remove(kept);

    // Assigning over a holder deletes its previous file.
    ScopedTempFile x = ScopedTempFile::Create(QStringLiteral("TSTTMP"));
    const QString first = x.Path();
    // The right side runs first, while the old file still exists, so the new file gets another
    // name and the two checks below look at different files.
    x = ScopedTempFile::Create(QStringLiteral("TSTTMP"));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(x.Path()));
}
