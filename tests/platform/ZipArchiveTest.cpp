/*
 * Exercises ZipArchive by creating, filling, closing and reopening archives in a temporary folder
 * and comparing extracted bytes, names and times with the sources. Archives with names that
 * AddFile refuses are written straight through libzip instead. The progress callback records byte
 * counts and is also the way to cancel, by answering false. After a refused or cancelled operation
 * the tests look at the error kind and at the disk, where earlier content must be intact.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include "platform/ZipArchive.h"
#include "support/TestFiles.h"

namespace {

// Gives the same bytes for the same size on each run, since the seed is fixed and the unsigned
// arithmetic wraps. Where the generator's value is divisible by 7 the byte comes from it;
// elsewhere the alphabet repeats, so index 27 gives 'b'. The test that expects a compressed size
// below the original relies on that repetition.
QByteArray SampleBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char((x >> 16) % 7 == 0 ? (x >> 8) : 'a' + (i % 26)); // partly compressible
    }
    return bytes;
}

// Writes an archive with the given entry names straight through libzip, as
// a foreign tool might.
void WriteRawArchive(const QString& path, const QStringList& names)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const QString& name : names) {
        static const char data[] = "payload";
        // The final 0 tells libzip not to free the data. It reads the buffer only in zip_close, so
        // the array is static to outlive the loop body. Subtracting 1 leaves out the terminating
        // zero and stores 7 bytes.
        zip_source_t* source = zip_source_buffer(archive, data, sizeof data - 1, 0);
        // Once added, the source belongs to the archive and must not be freed here.
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0) << name.toStdString();
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Records the progress calls of one operation and can cancel it. The total starts at -1, so that
// one never reported differs from a real size.
struct ProgressLog
{
    QList<qint64> done;
    qint64 total = -1;
    int cancelAfter = -1; // calls before cancelling; -1 never

    // The callback keeps a pointer to this log, so the log has to stay in place until the
    // operation is over.
    ZipArchive::Progress Callback()
    {
        return [this](qint64 d, qint64 t) {
            done.append(d);
            total = t;
            // The call is recorded before it is counted: with cancelAfter 3 the first two calls
            // answer true and the third answers false.
            return cancelAfter < 0 || done.size() < cancelAfter;
        };
    }
};

class ZipArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Path(const QString& relative) const { return tmp.filePath(relative); }

    QTemporaryDir tmp;
};

} // namespace

TEST_F(ZipArchiveTest, RoundTripsFilesWithProgressTimesAndNames)
{
    // Enough for several chunks: four of 65535 bytes make 262140, and the remaining 37860 need a
    // fifth. The lower limit of five progress calls below comes from this.
    const QByteArray big = SampleBytes(300000);
    const QByteArray small("Ann Müller, b. 1842\n");
    WriteFile(Path("src/Family.tdb"), big);
    WriteFile(Path("src/Notizen ä.txt"), small);
    // Three days back, so that the stored time cannot be mistaken for the moment of packing or
    // extracting.
    const QDateTime when = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(Path("src/Family.tdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    ZipArchive zip;
    ASSERT_TRUE(zip.Create(Path("backup.zip"))) << zip.LastError().toStdString();
    // The file has to be there before the first entry is added.
    EXPECT_TRUE(QFileInfo::exists(Path("backup.zip")));
    EXPECT_EQ(zip.EntryCount(), 0);

    ProgressLog log;
    ASSERT_TRUE(zip.AddFile(Path("src/Family.tdb"), "home/ann/Family.tdb", log.Callback()))
        << zip.LastError().toStdString();
    // Chunks of at most 0xFFFF bytes, growing to the whole file.
    ASSERT_GE(log.done.size(), 5);
    EXPECT_EQ(log.total, big.size());
    EXPECT_EQ(log.done.last(), big.size());
    for (int i = 1; i < log.done.size(); ++i) {
        EXPECT_GT(log.done[i], log.done[i - 1]);
        EXPECT_LE(log.done[i] - log.done[i - 1], ZipArchive::kChunkSize);
    }
    ASSERT_TRUE(zip.AddFile(Path("src/Notizen ä.txt"), "home/ann/notes/Notizen ä.txt"));
    ASSERT_TRUE(zip.Close());

    ZipArchive reader;
    ASSERT_TRUE(reader.Open(Path("backup.zip"))) << reader.LastError().toStdString();
    const QList<ZipEntryInfo> entries = reader.Entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("home/ann/Family.tdb"));
    EXPECT_EQ(entries[0].size, big.size());
    EXPECT_LT(entries[0].compressedSize, big.size());
    EXPECT_LE(qAbs(entries[0].time.secsTo(when)), 2); // ZIP keeps times to two seconds
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[0].hostSystem, ZIP_OPSYS_UNIX);
    // For an entry made on Unix the upper 16 bits of the attributes hold the file mode. The mask
    // drops the file type and leaves the permissions, here read and write for the owner and read
    // for the others.
    EXPECT_EQ((entries[0].attributes >> 16) & 0777, 0644u);
    EXPECT_EQ(entries[1].name, QStringLiteral("home/ann/notes/Notizen ä.txt"));
    EXPECT_EQ(reader.FindEntry(QStringLiteral("home/ann/notes/Notizen ä.txt")), 1);
    EXPECT_EQ(reader.FindEntry(QStringLiteral("nothing")), -1);

    // Below a folder with the stored folders, and flat.
    QString written;
    ProgressLog extractLog;
    ASSERT_TRUE(reader.ExtractToFolder(0, Path("out"), true, extractLog.Callback(), &written))
        << reader.LastError().toStdString();
    EXPECT_EQ(written, Path("out/home/ann/Family.tdb"));
    EXPECT_EQ(ReadFile(written), big);
    EXPECT_EQ(extractLog.done.last(), big.size());
    EXPECT_LE(qAbs(QFileInfo(written).lastModified().secsTo(when)), 2);
    ASSERT_TRUE(reader.ExtractToFolder(1, Path("flat"), false, {}, &written));
    EXPECT_EQ(written, Path("flat/Notizen ä.txt"));
    EXPECT_EQ(ReadFile(written), small);

    // Into a file of any name, replacing what was there.
    WriteFile(Path("restored.tdb"), "old");
    ASSERT_TRUE(reader.ExtractToFile(0, Path("restored.tdb")));
    EXPECT_EQ(ReadFile(Path("restored.tdb")), big);
}

TEST_F(ZipArchiveTest, CancelledAddLeavesTheArchiveAsItWas)
{
    WriteFile(Path("a.txt"), "first");
    WriteFile(Path("big.bin"), SampleBytes(500000));
    ZipArchive zip;
    ASSERT_TRUE(zip.Create(Path("x.zip")));
    ASSERT_TRUE(zip.AddFile(Path("a.txt"), "a.txt"));
    // Read from disk while the archive is still open, so that the comparison after the cancel
    // covers the file's bytes and not only the entry count.
    const QByteArray before = ReadFile(Path("x.zip"));

    ProgressLog log;
    log.cancelAfter = 3;
    EXPECT_FALSE(zip.AddFile(Path("big.bin"), "big.bin", log.Callback()));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::Cancelled);
    EXPECT_FALSE(zip.LastError().isEmpty());
    // After the answer false the callback is not asked again, although 500000 bytes would take
    // eight chunks.
    EXPECT_EQ(log.done.size(), 3);
    EXPECT_EQ(zip.EntryCount(), 1);
    EXPECT_EQ(ReadFile(Path("x.zip")), before);

    // The archive is still usable, and closing writes nothing half-done.
    ASSERT_TRUE(zip.AddFile(Path("a.txt"), "again.txt"));
    ASSERT_TRUE(zip.Close());
    ZipArchive reader;
    ASSERT_TRUE(reader.Open(Path("x.zip")));
    ASSERT_EQ(reader.EntryCount(), 2);
    EXPECT_EQ(reader.Entry(1)->name, QStringLiteral("again.txt"));
    EXPECT_EQ(reader.FindEntry(QStringLiteral("big.bin")), -1);
}

TEST_F(ZipArchiveTest, CancelledExtractionKeepsTheExistingFile)
{
    WriteFile(Path("big.bin"), SampleBytes(200000));
    ZipArchive zip;
    ASSERT_TRUE(zip.Create(Path("x.zip")));
    ASSERT_TRUE(zip.AddFile(Path("big.bin"), "big.bin"));
    WriteFile(Path("target.bin"), "keep me");
    ProgressLog log;
    // The second call cancels part way through, so the data must not have gone straight into the
    // target.
    log.cancelAfter = 2;
    EXPECT_FALSE(zip.ExtractToFile(0, Path("target.bin"), log.Callback()));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::Cancelled);
    EXPECT_EQ(ReadFile(Path("target.bin")), QByteArray("keep me"));
    // The three are big.bin, x.zip and target.bin.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 3); // no stray temporary file
}

TEST_F(ZipArchiveTest, RefusesEntriesThatWouldLandOutsideTheDestination)
{
    // The names climb out with parent steps at the start or behind a folder, or are absolute, or
    // carry a drive letter. For example, a/../../evil2 goes down one level and up two, ending
    // beside the destination. Backslashes must count as separators too, although they are ordinary
    // characters in a Unix file name.
    const QStringList evil = {"../evil", "/abs", "C:\\x", "c:/x", "a/../../evil2", "dir\\..\\..\\evil3",
                              "..\\evil4", "ok/../..", ".."};
    // The good entry is added last, so the refused names have the indexes 0 to evil.size() - 1 and
    // the good one has evil.size().
    WriteRawArchive(Path("evil.zip"), QStringList(evil) << "good/fine.txt");
    QDir().mkpath(Path("dest"));

    ZipArchive zip;
    ASSERT_TRUE(zip.Open(Path("evil.zip"))) << zip.LastError().toStdString();
    ASSERT_EQ(zip.EntryCount(), evil.size() + 1);
    for (int i = 0; i < evil.size(); ++i) {
        SCOPED_TRACE(evil[i].toStdString());
        ASSERT_EQ(zip.Entry(i)->name, evil[i]);
        // Starts with a text, so that the check below proves that a refusal clears it.
        QString written = "unchanged";
        EXPECT_FALSE(zip.ExtractToFolder(i, Path("dest"), true, {}, &written));
        EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::UnsafeName);
        EXPECT_TRUE(zip.LastError().contains(evil[i])) << zip.LastError().toStdString();
        EXPECT_TRUE(written.isEmpty());
        EXPECT_FALSE(ZipArchive::IsSafeEntryName(evil[i]));
    }
    // The parent of dest is where the climbing names would have landed.
    EXPECT_FALSE(QFileInfo::exists(Path("evil")));
    EXPECT_FALSE(QFileInfo::exists("/abs"));
    EXPECT_FALSE(QFileInfo::exists(Path("evil2")));
    // Not even a folder on the way, such as a or ok, may be left behind by a refusal.
    EXPECT_EQ(QDir(Path("dest")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);

    // The good entry of the same archive still comes out.
    ASSERT_TRUE(zip.ExtractToFolder(evil.size(), Path("dest")));
    EXPECT_EQ(ReadFile(Path("dest/good/fine.txt")), QByteArray("payload"));
}

TEST_F(ZipArchiveTest, RefusesToFollowALinkOutOfTheDestination)
{
    // The name escape/x.txt is harmless in itself; it is the link made below that would carry the
    // file into outside. A check of the name alone would let it through, so the folders on disk
    // have to be looked at as well. The trailing slash marks the second entry as a folder.
    WriteRawArchive(Path("link.zip"), {"escape/x.txt", "folder/"});
    QDir().mkpath(Path("dest"));
    QDir().mkpath(Path("outside"));
    ASSERT_TRUE(QFile::link(Path("outside"), Path("dest/escape")));
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(Path("link.zip")));
    EXPECT_FALSE(zip.ExtractToFolder(0, Path("dest")));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::UnsafeName);
    EXPECT_FALSE(QFileInfo::exists(Path("outside/x.txt")));

    // A folder entry makes the folder.
    ASSERT_TRUE(zip.Entry(1)->isFolder);
    ASSERT_TRUE(zip.ExtractToFolder(1, Path("dest")));
    EXPECT_TRUE(QFileInfo(Path("dest/folder")).isDir());
}

TEST_F(ZipArchiveTest, ReportsErrorsAsMessages)
{
    ZipArchive zip;
    EXPECT_FALSE(zip.Open(Path("missing.zip")));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::NotFound);

    // This file exists but has none of the records of a ZIP archive, which must give another error
    // kind than a missing file.
    WriteFile(Path("text.zip"), QByteArray(2000, 'x'));
    EXPECT_FALSE(zip.Open(Path("text.zip")));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::NotZip);
    EXPECT_TRUE(zip.LastError().contains("not a ZIP archive")) << zip.LastError().toStdString();

    // The failed calls to Open left no archive open, and that is reported ahead of anything about
    // the entry or the source file.
    EXPECT_FALSE(zip.ExtractToFile(0, Path("x")));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::NotOpen);
    EXPECT_FALSE(zip.AddFile(Path("text.zip"), "t"));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::NotOpen);

    // The same object must be usable again after its failures.
    ASSERT_TRUE(zip.Create(Path("ok.zip")));
    EXPECT_FALSE(zip.ExtractToFolder(5, Path("dest")));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::NoSuchEntry);
    EXPECT_FALSE(zip.AddFile(Path("no such file"), "x"));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::NotFound);
    // The source file exists, so the entry name is the only reason to refuse.
    EXPECT_FALSE(zip.AddFile(Path("text.zip"), "../up"));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::UnsafeName);
    // None of the refused additions may have left an entry.
    EXPECT_EQ(zip.EntryCount(), 0);

    // Create does not make missing parent folders; it fails as a write error.
    EXPECT_FALSE(zip.Create(Path("no/such/folder/a.zip")));
    EXPECT_EQ(zip.LastErrorKind(), ZipArchive::ErrorKind::Write);
}
