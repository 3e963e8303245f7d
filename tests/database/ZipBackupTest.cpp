/*
 * Checks CZipBackup from collecting files through writing a zip to restoring or extracting it,
 * using real files in a temporary folder. The fixture builds a small source tree, swaps the string
 * loader for fixed texts and holds the service doubles, so a test can script answers and then read
 * the messages and progress that were recorded. Most tests collect with a subfolder mode, call
 * BackupTo, and compare the result code, the counters, the archive entries and the summary text.
 * The restore tests feed such an archive, or one built directly with libzip, back through Restore.
 * Message counts cover everything since the last Clear, so tests that count restore messages drop
 * the backup summary first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include "database/ZipBackup.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/RecordingProgressView.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "support/TestFiles.h"

namespace {

// Sets the modification time of an existing file. The ASSERT macros leave only this helper when
// they fail: the failure is recorded, but the calling test runs on.
void SetFileTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // Qt needs the file open to change its time, and ReadWrite, unlike WriteOnly, keeps the
    // contents.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Lists entry names in the order the archive reports them, so comparisons check order as well as
// content. An archive that can't be opened gives an empty list, which fails against a non-empty
// expectation.
QStringList EntryNames(const QString& archivePath)
{
    ZipArchive zip;
    if (!zip.Open(archivePath))
        return {};
    QStringList names;
    for (const ZipEntryInfo& e : zip.Entries())
        names << e.name;
    return names;
}

class ZipBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Fixed texts by id let the tests compare whole messages literally. The former hook is
        // kept because the loader is shared beyond this fixture, and TearDown puts it back.
        m_previousHook = SetStringLoaderHook([](int id) {
            switch (id) {
            case 2455: return QStringLiteral("%s is in use.");
            case 2458: return QStringLiteral("No files were found.");
            case 2459: return QStringLiteral("Backup cancelled");
            case 2460: return QStringLiteral("Backup");
            case 2465: return QStringLiteral("Restore cancelled");
            case 2466: return QStringLiteral("Restore");
            case 2480: return QStringLiteral("Backing up %d files to %s");
            case 2481: return QStringLiteral("%d of %d files were backed up.");
            case 2482: return QStringLiteral("%d of %d files were backed up to %s.");
            case 2483: return QStringLiteral("One file failed.");
            case 2484: return QStringLiteral("%d files failed.");
            case 2485: return QStringLiteral("Restoring %d files from %s");
            case 2486: return QStringLiteral("%d of %d files were restored.");
            case 2487: return QStringLiteral("Not restored:");
            case 2678: return QStringLiteral("Replace\r\n%s with\r\n%s?");
            default: return QString();
            }
        });
        src = tmp.filePath("src");
        // The size serves two tests: it keeps the first file busy long enough to be cancelled
        // midway, and 150000 / 1024 = 146 whole KB appears in the replace question.
        WriteFile(src + "/Family.tdb", QByteArray(150000, 'F'));
        WriteFile(src + "/notes.txt", "notes");
        WriteFile(src + "/sub/Other.tdb", "other database");
        WriteFile(src + "/sub/deeper/Third.tdb", "third");
        // Matches *.tdb and yet appears in no expected list, so collecting must pass over hidden
        // files.
        WriteFile(src + "/.hidden.tdb", "hidden");
    }
    void TearDown() override { SetStringLoaderHook(m_previousHook); }

    std::function<QString(int)> m_previousHook;

    QString Relative(const QString& path) const { return path.mid(1); } // entry names drop the leading '/'

    // Removes the whole tree when the fixture is destroyed, so files written under it need no
    // cleanup of their own.
    QTemporaryDir tmp;
    QString src;
    ScopedAppServices services;
};

} // namespace

// Runs a table of choices through CollectFiles and compares both the list and the count. Files()
// holds distinct paths in the order found, while FileCount() also counts a repeated choice.
TEST_F(ZipBackupTest, CollectsFilesByPatternAndSubfolderMode)
{
    struct Case
    {
        int mode;
        QStringList chosen;
        QStringList expected; // relative to src
        int count;
    };
    // Mode 0 stays in the chosen folder. Mode 1 adds the .tdb files of the subfolders whatever the
    // chosen name is: choosing notes.txt still brings in Other.tdb and Third.tdb. Mode 2 looks for
    // the chosen pattern itself below the folder, so notes.txt finds just the one file.
    const Case cases[] = {
        {0, {"/*.tdb"}, {"Family.tdb"}, 1},
        {0, {"/*.*"}, {"Family.tdb", "notes.txt"}, 2},
        {1, {"/Family.tdb"}, {"Family.tdb", "sub/Other.tdb", "sub/deeper/Third.tdb"}, 3},
        {2, {"/*.tdb"}, {"Family.tdb", "sub/Other.tdb", "sub/deeper/Third.tdb"}, 3},
        {2, {"/notes.txt"}, {"notes.txt"}, 1},
        // A file chosen twice is backed up once but counted twice.
        {0, {"/*.tdb", "/Family.tdb"}, {"Family.tdb"}, 2},
        // Mode 1 searches the subfolders for the first choice only.
        {1, {"/notes.txt", "/Family.tdb"}, {"notes.txt", "sub/Other.tdb", "sub/deeper/Third.tdb", "Family.tdb"}, 4},
        {0, {"/missing.tdb"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.join(',').toStdString() + " mode " + std::to_string(c.mode));
        CZipBackup backup;
        backup.ResetFiles();
        backup.SetSubfolderMode(c.mode);
        // The second argument marks the first choice, the one for which mode 1 searches the
        // subfolders. In the two-choice case, notes.txt brings three files and Family.tdb adds one
        // at the end, giving 4.
        for (int i = 0; i < c.chosen.size(); ++i)
            backup.CollectFiles(src + c.chosen[i], i == 0);
        QStringList expected;
        for (const QString& e : c.expected)
            expected << src + "/" + e;
        EXPECT_EQ(backup.Files(), expected);
        EXPECT_EQ(backup.FileCount(), c.count);
    }
}

// Follows one backup from the progress caption to the summary, then restores the same archive
// twice, with and without its stored folders.
TEST_F(ZipBackupTest, BacksUpAndRestoresWithProgress)
{
    CZipBackup backup;
    backup.SetSubfolderMode(2);
    backup.CollectFiles(src + "/*.tdb", true);
    const QString archive = tmp.filePath("backup.zip");
    ASSERT_EQ(backup.BackupTo(archive), CZipBackup::BackupResult::Completed);
    EXPECT_EQ(backup.FilesAdded(), 3);
    EXPECT_EQ(backup.FilesFailed(), 0);
    // Full paths are the default here, so an entry carries the whole source path without its
    // leading slash.
    EXPECT_EQ(EntryNames(archive), QStringList({Relative(src + "/Family.tdb"), Relative(src + "/sub/Other.tdb"),
                                                Relative(src + "/sub/deeper/Third.tdb")}));

    // The summary, and the progress window's course.
    const MessageRequest& summary = services.messages().Messages().last();
    EXPECT_EQ(summary.heading, QStringLiteral("Backup"));
    EXPECT_EQ(summary.text, QStringLiteral("3 of 3 files were backed up to %1.").arg(archive));
    EXPECT_EQ(summary.icon, MessageIcon::Program);
    const RecordingProgressView& view = services.progressView();
    ASSERT_FALSE(view.States().isEmpty());
    EXPECT_EQ(view.States().first().caption, QStringLiteral("Backing up 3 files to backup.zip"));
    // The range is ten steps per file: 3 files give 30, and a finished backup must end exactly
    // there.
    EXPECT_EQ(view.States().first().upper, 30);
    EXPECT_EQ(view.States().last().pos, 30);
    EXPECT_EQ(view.Messages().first(), QStringLiteral("Family.tdb"));
    EXPECT_EQ(view.CloseCount(), 1);
    EXPECT_FALSE(AppServices::progress().State().exists);

    // Restore with the stored folders into an empty folder.
    const QString dest = tmp.filePath("restored");
    QDir().mkpath(dest);
    ASSERT_TRUE(backup.Restore(archive, dest, {}));
    EXPECT_EQ(backup.FilesRestored(), 3);
    // The source path starts with a slash, so dest + src is the stored folder tree rebuilt below
    // dest.
    EXPECT_EQ(ReadFile(dest + src + "/Family.tdb"), QByteArray(150000, 'F'));
    EXPECT_EQ(ReadFile(dest + src + "/sub/deeper/Third.tdb"), QByteArray("third"));
    EXPECT_EQ(services.messages().LastText(), QStringLiteral("3 of 3 files were restored."));

    // And flat, without them.
    const QString flat = tmp.filePath("flat");
    CZipBackup::RestoreOptions options;
    options.fullPaths = false;
    // The target folder isn't made beforehand, so Restore has to create it. The three base names
    // differ, so none of them collide once the folders are dropped.
    ASSERT_TRUE(backup.Restore(archive, flat, options));
    EXPECT_EQ(QDir(flat).entryList(QDir::Files, QDir::Name), QStringList({"Family.tdb", "Other.tdb", "Third.tdb"}));
}

// Without full paths, names are taken relative to the root folder, which is the folder of the
// chosen file with a trailing slash. Removing src/ from src/sub/Other.tdb leaves sub/Other.tdb, so
// subfolders survive in the names.
TEST_F(ZipBackupTest, RelativeNamesWithoutFullPaths)
{
    CZipBackup backup;
    backup.SetSubfolderMode(1);
    backup.SetFullPaths(false);
    backup.CollectFiles(src + "/Family.tdb", true);
    const QString archive = tmp.filePath("rel.zip");
    ASSERT_EQ(backup.BackupTo(archive), CZipBackup::BackupResult::Completed);
    EXPECT_EQ(backup.RootFolder(), src + "/");
    EXPECT_EQ(EntryNames(archive), QStringList({"Family.tdb", "sub/Other.tdb", "sub/deeper/Third.tdb"}));
}

// Uses hooks to play the part of the application with one active database and another that is in
// use. The active one is closed, copied and reopened; the one in use is reported and counted as
// failed, and the backup still completes.
TEST_F(ZipBackupTest, ClosesAndReopensTheActiveDatabaseAroundItsCopy)
{
    // Declared before the backup because the hooks capture it by reference and must not outlive
    // it.
    QStringList events;
    CZipBackup backup;
    CZipBackup::DatabaseHooks hooks;
    hooks.activeDatabasePath = [&] { return src + "/sub/Other.tdb"; };
    hooks.closeAllWindows = [&] { events << "close"; };
    hooks.openDatabase = [&](const QString& path) {
        events << "open " + QFileInfo(path).fileName();
        return true;
    };
    // A second open database cannot be copied consistently: reported as in use.
    hooks.isFileInUse = [&](const QString& path) { return path.endsWith("Third.tdb"); };
    backup.SetDatabaseHooks(hooks);
    backup.SetSubfolderMode(2);
    backup.CollectFiles(src + "/*.tdb", true);
    const QString archive = tmp.filePath("b.zip");
    ASSERT_EQ(backup.BackupTo(archive), CZipBackup::BackupResult::Completed);
    // One close and one open, in this order, show that the other two files don't touch the active
    // database.
    EXPECT_EQ(events, QStringList({"close", "open Other.tdb"}));
    EXPECT_EQ(backup.FilesAdded(), 2);
    EXPECT_EQ(backup.FilesFailed(), 1);
    const QList<MessageRequest>& shown = services.messages().Messages();
    // The file in use is reported while the backup runs, so its message comes before the summary.
    // With a single failure the summary takes the singular text.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, src + "/sub/deeper/Third.tdb is in use.");
    EXPECT_EQ(shown[1].text, QStringLiteral("2 of 3 files were backed up to %1.\r\nOne file failed.").arg(archive));
}

// Stops a backup during its first file and expects no archive, a count of 0 out of 3 and the stop
// icon on the message.
TEST_F(ZipBackupTest, CancelledBackupLeavesNoArchive)
{
    // Cancel while the big first file is being added.
    AppServices::cancelAfterPumps(2);
    CZipBackup backup;
    backup.SetSubfolderMode(2);
    backup.CollectFiles(src + "/*.tdb", true);
    const QString archive = tmp.filePath("c.zip");
    EXPECT_EQ(backup.BackupTo(archive), CZipBackup::BackupResult::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(archive));
    const MessageRequest& shown = services.messages().Messages().last();
    EXPECT_EQ(shown.heading, QStringLiteral("Backup cancelled"));
    EXPECT_EQ(shown.text, QStringLiteral("0 of 3 files were backed up."));
    EXPECT_EQ(shown.icon, MessageIcon::Stop);
    EXPECT_FALSE(AppServices::progress().IsCancelled()); // the window is closed
}

// Cancels a second backup to a name that already holds a complete archive. The earlier file must
// stay byte for byte the same, which rules out writing straight into it.
TEST_F(ZipBackupTest, ACancelledBackupLeavesTheEarlierBackupOfTheNameWhole)
{
    const QString archive = tmp.filePath("kept.zip");
    {
        CZipBackup first;
        first.SetSubfolderMode(2);
        first.CollectFiles(src + "/*.tdb", true);
        ASSERT_EQ(first.BackupTo(archive), CZipBackup::BackupResult::Completed);
    }
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    // A QFile that is still open can't be opened again, and the second open below must read
    // whatever then stands at the path.
    file.close();
    // Armed only after the first backup has completed, so that the cancellation hits the second
    // one.
    AppServices::cancelAfterPumps(2);
    CZipBackup again;
    again.SetSubfolderMode(2);
    again.CollectFiles(src + "/*.tdb", true);
    EXPECT_EQ(again.BackupTo(archive), CZipBackup::BackupResult::Cancelled);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The filter matches any name containing kept.zip, and hidden files are listed too, so a
    // working file with an added prefix or suffix would show up.
    EXPECT_EQ(file.readAll(), earlier);
    // Nothing of the stopped backup is left beside it.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kept.zip")),
        QStringList{QStringLiteral("kept.zip")});
}

// A pattern without matches has its own result, separate from a cancelled backup, with its own
// message and no archive file.
TEST_F(ZipBackupTest, NothingToBackUpIsReported)
{
    CZipBackup backup;
    backup.CollectFiles(src + "/*.none", true);
    EXPECT_EQ(backup.BackupTo(tmp.filePath("n.zip")), CZipBackup::BackupResult::NothingFound);
    EXPECT_EQ(services.messages().LastText(), QStringLiteral("No files were found."));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("n.zip")));
}

// Restores one archive four times over the same folder, with different answers and options. The
// stages depend on each other: the file times left by the second decide what the third asks.
TEST_F(ZipBackupTest, RestoreAsksBeforeReplacingAndHonoursOnlyNewer)
{
    CZipBackup backup;
    backup.SetFullPaths(false);
    backup.SetSubfolderMode(2);
    backup.CollectFiles(src + "/*.tdb", true);
    const QString archive = tmp.filePath("r.zip");
    ASSERT_EQ(backup.BackupTo(archive), CZipBackup::BackupResult::Completed);

    const QString dest = tmp.filePath("dest");
    WriteFile(dest + "/Family.tdb", "mine");
    WriteFile(dest + "/sub/Other.tdb", "mine");
    WriteFile(dest + "/sub/deeper/Third.tdb", "mine");
    // Drops the backup summary so that the counts below cover the restore alone.
    services.messages().Clear();

    // No for the first, No to all for the rest.
    services.messages().Script({IDNO, IDNOTOALL});
    ASSERT_TRUE(backup.Restore(archive, dest, {}));
    EXPECT_EQ(backup.FilesRestored(), 0);
    EXPECT_EQ(ReadFile(dest + "/Family.tdb"), QByteArray("mine"));
    ASSERT_EQ(services.messages().Messages().size(), 3); // two questions and the summary
    // Sizes are shown in whole KB: the four bytes of "mine" give 0 KB, and the archived 150000
    // bytes give 146 KB.
    EXPECT_TRUE(services.messages().Messages()[0].text.startsWith("Replace\r\n\t" + dest + "/Family.tdb\r\n\t\t0 KB "));
    EXPECT_TRUE(services.messages().Messages()[0].text.contains("with\r\n\tFamily.tdb\r\n\t\t146 KB "));

    // Yes to all replaces everything after one question.
    services.messages().Clear();
    services.messages().Script(IDYESTOALL);
    ASSERT_TRUE(backup.Restore(archive, dest, {}));
    EXPECT_EQ(backup.FilesRestored(), 3);
    // One question plus the summary.
    EXPECT_EQ(services.messages().Messages().size(), 2);
    EXPECT_EQ(ReadFile(dest + "/sub/Other.tdb"), QByteArray("other database"));

    // Only newer: an archived file older than the one on disk is skipped; an
    // equal time is asked about.
    WriteFile(dest + "/Family.tdb", "newer");
    // The time has to be set after the write, which would otherwise reset it. A full day ahead
    // makes the file on disk clearly newer than its archived copy.
    SetFileTime(dest + "/Family.tdb", QDateTime::currentDateTime().addDays(1));
    services.messages().Clear();
    // Two answers are enough: Family.tdb is skipped silently, while Other.tdb and Third.tdb have
    // kept their archived times since the previous restore and count as equal. That makes two
    // questions and one summary, 3 messages.
    services.messages().Script({IDYES, IDYES});
    CZipBackup::RestoreOptions onlyNewer;
    onlyNewer.onlyNewer = true;
    ASSERT_TRUE(backup.Restore(archive, dest, onlyNewer));
    EXPECT_EQ(ReadFile(dest + "/Family.tdb"), QByteArray("newer"));
    EXPECT_EQ(backup.FilesRestored(), 2);
    EXPECT_EQ(services.messages().Messages().size(), 3);

    // Cancel in the question stops the restore.
    services.messages().Clear();
    services.messages().Script(IDCANCEL);
    EXPECT_FALSE(backup.Restore(archive, dest, {}));
    // The previous restore left 2 here, so the counter must start afresh with each call.
    EXPECT_EQ(backup.FilesRestored(), 0);
    EXPECT_EQ(services.messages().Messages().size(), 1); // nothing restored: no summary
    EXPECT_FALSE(AppServices::progress().State().exists);
}

// Builds an archive whose entry names climb out of the target folder, are absolute or carry a
// drive letter, next to one ordinary name. Refused entries are listed in the summary but don't
// make Restore return false.
TEST_F(ZipBackupTest, RestoreRefusesEntriesThatWouldLandOutside)
{
    const QString archive = tmp.filePath("evil.zip");
    {
        int error = 0;
        // Uses libzip directly because these names must reach the archive exactly as written.
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const char* name : {"../evil", "/abs", "C:\\x", "good.txt", "a/../../evil2"}) {
            // libzip reads source buffers only in zip_close, after the loop, so the data must live
            // that long; static storage ensures it. The final 0 tells libzip not to free the
            // buffer, and the length 4 leaves out the terminating zero.
            static const char data[] = "data";
            zip_file_add(z, name, zip_source_buffer(z, data, 4, 0), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    // Two levels deep, so that "../evil" would land in d, still inside the temporary folder, where
    // the check below can look for it.
    const QString dest = tmp.filePath("d/e");
    QDir().mkpath(dest);
    CZipBackup backup;
    ASSERT_TRUE(backup.Restore(archive, dest, {}));
    EXPECT_EQ(backup.FilesRestored(), 1);
    EXPECT_EQ(ReadFile(dest + "/good.txt"), QByteArray("data"));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("d/evil")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("evil2")));
    EXPECT_FALSE(QFileInfo::exists("/abs"));
    // One summary: the count, then every refused entry.
    const QList<MessageRequest>& shown = services.messages().Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith("1 of 5 files were restored.\r\nNot restored:\r\n")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("\"../evil\""));
    EXPECT_TRUE(shown[0].text.contains("\"/abs\""));
    EXPECT_TRUE(shown[0].text.contains("\"C:\\x\""));
    EXPECT_TRUE(shown[0].text.contains("\"a/../../evil2\""));
    EXPECT_FALSE(shown[0].text.contains("good.txt"));
}

// A link entry is never written (neither as a link nor as a file holding its
// target), a damaged entry in the middle is reported, and the entries after
// both are restored.
TEST_F(ZipBackupTest, RestoreSkipsLinkAndBadEntryAndGoesOn)
{
    const QString archive = tmp.filePath("mixed.zip");
    {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        static const char first[] = "first file";
        static const char target[] = "/etc/passwd";
        static const char damaged[] = "DAMAGEDDAMAGEDDAMAGED";
        static const char last[] = "last file";
        zip_file_add(z, "first.txt", zip_source_buffer(z, first, sizeof first - 1, 0), 0);
        const zip_int64_t link = zip_file_add(z, "link.tdb", zip_source_buffer(z, target, sizeof target - 1, 0), 0);
        // The upper 16 bits of the external attributes hold the Unix mode. Octal 0120000 is the
        // symbolic link type and 0777 its permissions; without them the entry would be an ordinary
        // file containing a path.
        zip_file_set_external_attributes(z, zip_uint64_t(link), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16);
        const zip_int64_t bad = zip_file_add(z, "bad.txt", zip_source_buffer(z, damaged, sizeof damaged - 1, 0), 0);
        // Stored without compression, so the text stands literally in the archive and can be found
        // and altered there.
        zip_set_file_compression(z, zip_uint64_t(bad), ZIP_CM_STORE, 0);
        zip_file_add(z, "last.txt", zip_source_buffer(z, last, sizeof last - 1, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    // Damage the stored bytes of bad.txt: its checksum no longer matches.
    QByteArray bytes = ReadFile(archive);
    const qsizetype at = bytes.indexOf("DAMAGEDDAMAGED");
    ASSERT_GE(at, 0);
    // Replaces one byte without changing the length, so offsets and sizes in the archive stay
    // valid and only the checksum of this entry fails.
    bytes[at] = 'X';
    WriteFile(archive, bytes);

    const QString dest = tmp.filePath("mixed");
    QDir().mkpath(dest);
    CZipBackup backup;
    // The damaged entry makes the result false, unlike refused names, which leave it true.
    EXPECT_FALSE(backup.Restore(archive, dest, {})); // not everything could be restored
    EXPECT_EQ(backup.FilesRestored(), 2);
    EXPECT_EQ(ReadFile(dest + "/first.txt"), QByteArray("first file"));
    EXPECT_EQ(ReadFile(dest + "/last.txt"), QByteArray("last file"));
    // exists() follows a link to its target, so a link with a missing target would look absent;
    // isSymLink() checks the link itself.
    EXPECT_FALSE(QFileInfo(dest + "/link.tdb").exists() || QFileInfo(dest + "/link.tdb").isSymLink());
    // The checksum mismatch shows only once the data has been read, so a partly written file must
    // not be left behind.
    EXPECT_FALSE(QFileInfo::exists(dest + "/bad.txt"));
    const QList<MessageRequest>& shown = services.messages().Messages();
    ASSERT_EQ(shown.size(), 1);
    const QString& text = shown[0].text;
    EXPECT_TRUE(text.startsWith("2 of 4 files were restored.\r\nNot restored:\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"link.tdb\"") && text.contains("symbolic link")) << text.toStdString();
    EXPECT_TRUE(text.contains("bad.txt")) << text.toStdString();
    EXPECT_FALSE(text.contains("first.txt") || text.contains("last.txt")) << text.toStdString();
}

// Forces a write error by placing a folder under the name of the file. Restore must return false,
// close the progress window and name the file in a single summary.
TEST_F(ZipBackupTest, RestoreWriteFailureClosesEverythingAndReports)
{
    CZipBackup backup;
    backup.SetFullPaths(false);
    backup.CollectFiles(src + "/Family.tdb", true);
    const QString archive = tmp.filePath("w.zip");
    ASSERT_EQ(backup.BackupTo(archive), CZipBackup::BackupResult::Completed);
    services.messages().Clear();

    // A folder stands where the file should go.
    const QString dest = tmp.filePath("wdest");
    QDir().mkpath(dest + "/Family.tdb");
    CZipBackup::RestoreOptions options;
    // With no question asked, the summary is the only message that can appear.
    options.overwriteWithoutAsking = true;
    EXPECT_FALSE(backup.Restore(archive, dest, options));
    EXPECT_FALSE(AppServices::progress().State().exists);
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_TRUE(services.messages().LastText().startsWith("0 of 1 files were restored.\r\nNot restored:"));
    EXPECT_TRUE(services.messages().LastText().contains("Family.tdb"));
    // The archive was closed: it can be replaced at once.
    EXPECT_TRUE(QFile::remove(archive));
}

// Extract chooses its target by the number of entries: a single entry is written to the given path
// under that name, while several go into the given path as a folder, without their stored folders.
TEST_F(ZipBackupTest, ExtractWithoutAskingIntoAFileOrAFolder)
{
    CZipBackup backup;
    backup.CollectFiles(src + "/sub/Other.tdb", true);
    const QString one = tmp.filePath("one.zip");
    ASSERT_EQ(backup.BackupTo(one), CZipBackup::BackupResult::Completed);
    ASSERT_TRUE(backup.Extract(one, tmp.filePath("any name.tdb")));
    EXPECT_EQ(ReadFile(tmp.filePath("any name.tdb")), QByteArray("other database"));

    CZipBackup many;
    many.SetSubfolderMode(2);
    many.CollectFiles(src + "/*.tdb", true);
    const QString several = tmp.filePath("many.zip");
    ASSERT_EQ(many.BackupTo(several), CZipBackup::BackupResult::Completed);
    ASSERT_TRUE(many.Extract(several, tmp.filePath("out")));
    EXPECT_EQ(QDir(tmp.filePath("out")).entryList(QDir::Files, QDir::Name),
              QStringList({"Family.tdb", "Other.tdb", "Third.tdb"}));

    // Clears the backup summaries, so the empty list shows that Extract fails without a message,
    // for a missing archive as well as for empty paths.
    services.messages().Clear();
    EXPECT_FALSE(many.Extract(tmp.filePath("missing.zip"), tmp.filePath("x")));
    EXPECT_FALSE(many.Extract(QString(), QString()));
    EXPECT_TRUE(services.messages().Messages().isEmpty());
}

// Both calls must return an empty path and leave no temporary file behind, so the matching names
// in the system temporary folder are compared before and after.
TEST_F(ZipBackupTest, ExtractResourceZipFailsCleanlyForAMissingResource)
{
    const QStringList before = QDir(QDir::tempPath()).entryList({"TMRTMP*"}, QDir::Files);
    CZipBackup backup;
    EXPECT_TRUE(backup.ExtractResourceZip(9999, true).isEmpty());
    EXPECT_TRUE(backup.ExtractResourceZip(363, false).isEmpty());
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({"TMRTMP*"}, QDir::Files), before);
}

// Unpacks resource 363 to a temporary file and checks its start against the SQLite file header.
// The test is skipped when the resource isn't linked in.
TEST_F(ZipBackupTest, ExtractResourceZipUnpacksTheBuiltInEmptyDatabase)
{
    if (!QFile::exists(":/TMR/363"))
        GTEST_SKIP() << "the built-in empty database is not linked into this test";
    CZipBackup backup;
    const QString path = backup.ExtractResourceZip(363, true);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("TMRTMP"));
    EXPECT_TRUE(ReadFile(path).startsWith("SQLite format 3"));
    // The caller has to delete the returned file, since it doesn't belong to the fixture's folder.
    // Removing it also shows that it is no longer needed by the backup object.
    EXPECT_TRUE(QFile::remove(path));
}
