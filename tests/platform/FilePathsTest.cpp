/*
 * Checks the path helpers, from pure string work to questions about the real file system.
 * Splitting, extension removal and the conversion of stored Windows paths are driven by tables of
 * plain strings, with no files created. The containment, identity, volume, unique name and
 * modification time tests each build what they need in a temporary folder that is deleted when the
 * test ends. The link tests rely on QFile::link making links that the helpers can follow.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/FilePaths.h"

namespace {

// Expected parts of one path. The directory keeps its trailing separator, so directory + name
// gives back the path unchanged; the extension comes without its dot and in lower case.
struct SplitCase
{
    const char* path;
    const char* directory;
    const char* name;
    const char* base;
    const char* extension;
};

} // namespace

TEST(FilePaths, SplitsPathsWithEverySeparator)
{
    // Only the last dot of the file name counts: "file.tar.gz" gives "file.tar" and "gz", while
    // the dot in "C:\my.folder\readme" belongs to a folder and gives no extension. A leading dot
    // counts too, so ".hidden" has an empty base name. A drive colon ends the directory just as a
    // slash does.
    const SplitCase cases[] = {
        {"C:\\Family\\Example.TDB", "C:\\Family\\", "Example.TDB", "Example", "tdb"},
        {"/home/ann/Smith family.tdb", "/home/ann/", "Smith family.tdb", "Smith family", "tdb"},
        {"C:photo.JPG", "C:", "photo.JPG", "photo", "jpg"},
        {"mixed/dir\\sub/file.tar.gz", "mixed/dir\\sub/", "file.tar.gz", "file.tar", "gz"},
        {"noext", "", "noext", "noext", ""},
        {"tree.tdb", "", "tree.tdb", "tree", "tdb"},
        {"C:\\my.folder\\readme", "C:\\my.folder\\", "readme", "readme", ""},
        {"C:\\Data\\tree.backup.tdb", "C:\\Data\\", "tree.backup.tdb", "tree.backup", "tdb"},
        {"dir.d/noext", "dir.d/", "noext", "noext", ""},
        {"folder/", "folder/", "", "", ""},
        {"/tmp/.hidden", "/tmp/", ".hidden", "", "hidden"},
        {"trailingdot.", "", "trailingdot.", "trailingdot", ""},
        {"", "", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(GetFileDirectory(path), QString::fromUtf8(c.directory));
        EXPECT_EQ(GetFileNameFromPath(path), QString::fromUtf8(c.name));
        EXPECT_EQ(GetFileBaseName(path), QString::fromUtf8(c.base));
        EXPECT_EQ(GetFileExtension(path), QString::fromUtf8(c.extension));
    }
}

TEST(FilePaths, TurnsStoredWindowsPathsIntoLocalOnes)
{
    struct Case
    {
        const char* stored;
        const char* base;
        const char* local;
    };
    // A drive letter is dropped: with a separator after it the path becomes rooted and ignores the
    // base, without one it is joined to the base. The base is a starting point, not a limit: two
    // ".." from "/data/family" reach "/", giving "/etc/passwd". Blank input stays empty instead of
    // turning into the base, but a bare "C:" does give the base.
    const Case cases[] = {
        {"C:\\Family\\Photos\\ann.jpg", "", "/Family/Photos/ann.jpg"},
        {"Photos\\ann.jpg", "/data/family", "/data/family/Photos/ann.jpg"},
        {"d:Photos\\ann.jpg", "/data/family", "/data/family/Photos/ann.jpg"},
        {".\\Photos\\\\ann.jpg", "/data/family", "/data/family/Photos/ann.jpg"},
        {"/srv/media/x.png", "/data/family", "/srv/media/x.png"},
        {"Photos/ann.jpg", "", "Photos/ann.jpg"},
        {"..\\..\\etc\\passwd", "/data/family", "/etc/passwd"},
        {"  ", "/data", ""},
        {"C:", "/data", "/data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ToLocalPath(QString::fromUtf8(c.stored), QString::fromUtf8(c.base)), QString::fromUtf8(c.local));
    }
}

TEST(FilePaths, IsPathInsideResolvesDotsAndLinks)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    QDir(root).mkpath(QStringLiteral("dest/sub"));
    QDir(root).mkpath(QStringLiteral("outside"));
    // Shares its first letters with "dest", so comparing bare string prefixes would wrongly count
    // it as inside.
    QDir(root).mkpath(QStringLiteral("destination2"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside"), root + QStringLiteral("/dest/escape")));
    // A relative link target is resolved from the folder that holds the link, so this one leads to
    // dest/sub.
    ASSERT_TRUE(QFile::link(QStringLiteral("sub"), root + QStringLiteral("/dest/inner")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside/missing.txt"), root + QStringLiteral("/dest/dangling")));
    // The link points to itself and can never be resolved; the table expects "loop/x" to count as
    // outside.
    ASSERT_TRUE(QFile::link(QStringLiteral("loop"), root + QStringLiteral("/dest/loop")));
    const QString dest = root + QStringLiteral("/dest");

    struct Case
    {
        const char* path;
        bool inside;
    };
    // Relative paths are taken from dest, and parts that do not exist yet are allowed. In
    // "missing/../../outside" the first ".." cancels the absent folder and the second leaves dest,
    // so the result is root/outside.
    const Case cases[] = {
        {"a.txt", true},
        {"sub/new/deeper.txt", true},
        {"sub/../a.txt", true},
        {"./", true},
        {"../outside/a.txt", false},
        {"sub/../../outside", false},
        {"escape/a.txt", false},     // a link that leads out
        {"inner/a.txt", true},       // a link that stays in
        {"inner/../a.txt", true},    // ".." after the link: back to dest
        {"dangling", false},         // writing would follow the link out
        {"loop/x", false},
        {"missing/../../outside", false},
        {"../destination2/x", false}, // a sibling whose name starts alike
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsPathInside(dest, QString::fromUtf8(c.path)), c.inside);
    }
    // A folder counts as inside itself, with or without a trailing slash, but its parent does not.
    // An empty folder or an empty path is never inside.
    EXPECT_TRUE(IsPathInside(dest, dest));
    EXPECT_TRUE(IsPathInside(dest + QStringLiteral("/"), dest + QStringLiteral("/sub/x")));
    EXPECT_FALSE(IsPathInside(dest, root));
    EXPECT_FALSE(IsPathInside(QString(), QStringLiteral("x")));
    EXPECT_FALSE(IsPathInside(dest, QString()));
    // A folder reached through a link is compared by where it really is.
    EXPECT_TRUE(IsPathInside(dest + QStringLiteral("/escape"), root + QStringLiteral("/outside/f")));
}

TEST(FilePaths, IsSameFileResolvesLinksAndDotsButKeepsLetterCase)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    QFile file(root + QStringLiteral("/Family.tdb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Family.tdb"), root + QStringLiteral("/Link.tdb")));
    const QString family = root + QStringLiteral("/Family.tdb");
    struct Case
    {
        const char* other; // below root
        bool same;
    } cases[] = {
        {"/Family.tdb", true},
        {"/./Family.tdb", true},
        {"/sub/../Family.tdb", true},
        {"/Link.tdb", true},
        {"/FAMILY.TDB", false},
        {"/Family.tdb2", false},
        {"/missing/../Family.tdb", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(IsSameFile(family, root + QString::fromLatin1(c.other)), c.same);
    }
    // Neither spelling names an existing file, yet both reduce to the same path and count as the
    // same file.
    EXPECT_TRUE(IsSameFile(root + QStringLiteral("/gone.tdb"), root + QStringLiteral("/./gone.tdb")));
    // Two empty paths are equal as strings but name no file, so the answer is no.
    EXPECT_FALSE(IsSameFile(QString(), QString()));
    EXPECT_FALSE(IsSameFile(family, QString()));
}

TEST(FilePaths, IsVolumeAvailableForExistingAndFuturePaths)
{
    QTemporaryDir tmp;
    EXPECT_TRUE(IsVolumeAvailable(tmp.path()));
    // Neither the file nor its parent folders exist; a destination still to be created must pass
    // as long as its volume is there.
    EXPECT_TRUE(IsVolumeAvailable(tmp.filePath(QStringLiteral("not/yet/there.zip"))));
    EXPECT_FALSE(IsVolumeAvailable(QString()));
}

TEST(FilePaths, RemovesOnlyTheFileNamesExtension)
{
    // When the last dot lies in a folder name the path comes back whole; cutting at the last dot
    // of the full string would turn "C:\my.folder\readme" into "C:\my".
    const char* cases[][2] = {
        {"C:\\Data\\tree.backup.tdb", "C:\\Data\\tree.backup"},
        {"C:\\my.folder\\readme", "C:\\my.folder\\readme"},
        {"/srv/a.b/c.d", "/srv/a.b/c"},
        {"tree.tdb", "tree"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(RemoveFileExtension(QString::fromUtf8(c[0])), QString::fromUtf8(c[1]));
    }
}

TEST(FilePaths, MakesAUniqueNameAfterTheNumbersInUse)
{
    QTemporaryDir dir;
    const QString pattern = dir.filePath(QStringLiteral("backup%d.zip"));
    EXPECT_EQ(MakeUniqueFileName(pattern), dir.filePath(QStringLiteral("backup1.zip")));
    // Leaves a gap at 3. The next call must return 3, the lowest free number, and not 5, the one
    // after the highest.
    for (const char* name : {"backup1.zip", "backup2.zip", "backup4.zip"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(MakeUniqueFileName(pattern), dir.filePath(QStringLiteral("backup3.zip")));
    // A second "%d" and other percent signs are plain text.
    EXPECT_EQ(MakeUniqueFileName(dir.filePath(QStringLiteral("%s-%d-%d"))), dir.filePath(QStringLiteral("%s-1-%d")));
}

TEST(FilePaths, GivesTheModificationTimeOrZero)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // Runs before the file is created: a missing file gives 0, not an error.
    EXPECT_EQ(GetFileModifiedTime(path), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Given in UTC, so the expected value, 1589718600 seconds, does not depend on the machine's
    // time zone.
    const QDateTime when(QDate(2020, 5, 17), QTime(12, 30, 0), Qt::UTC);
    // setFileTime works only on an open file. Nothing is written after the time is set, since a
    // write could move it again.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(GetFileModifiedTime(path), when.toSecsSinceEpoch());
}
