// The database document and files that are not what they should be: a file
// it refuses is left byte for byte, a read-only file opens for reading with a
// message, a FIFO is refused at once, a failed save-as leaves nothing, a full
// disk at close is said, and a new database in a missing folder is asked
// about first.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/DocumentFileFixture.h"
#include "support/SmallDisk.h"

namespace {

class DatabaseFileSafetyTest : public DocumentFileTest
{
protected:
    static QStringList FilesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    static QString MakeDatabase(const QString& file)
    {
        CTamrixDoc doc;
        return doc.OnNewDocument(file) ? QString() : QStringLiteral("could not create ") + file;
    }

    // A file that cannot be written opens for reading, with one message, and
    // stays byte for byte as it was.
    QString ReadOnlyCase(const QString& file)
    {
        const QString before = FileSha256(file);
        {
            CTamrixDoc doc;
            if (!doc.OnOpenDocument(file))
                return QStringLiteral("not opened: ") + allMessages();
            if (!doc.GetDatabase()->IsReadOnly())
                return QStringLiteral("opened writable");
            if (messages().Messages().size() != 1 || messages().LastText() != FormatText(ResString(41940), file))
                return QStringLiteral("messages: ") + allMessages();
            if (options.Editing != 0)
                return QStringLiteral("the editing preference changed");
        }
        return FileSha256(file) == before ? QString() : QStringLiteral("the file changed");
    }

    QString ReadOnlyMedium(SmallDisk& disk)
    {
        const QString file = disk.Folder() + QStringLiteral("/Family.tdb");
        if (!QFile::copy(path(), file) || !disk.MakeReadOnly())
            return QStringLiteral("no read-only medium");
        messages().Clear();
        return ReadOnlyCase(file);
    }

    // The copy does not fit on the small disk.
    QString FailedSaveAs(SmallDisk& disk)
    {
        CTamrixDoc doc;
        if (!doc.OnOpenDocument(path()))
            return QStringLiteral("not opened: ") + allMessages();
        messages().Clear();
        if (doc.DoSave(disk.Folder() + QStringLiteral("/Copy.tdb")))
            return QStringLiteral("save-as reported success");
        if (!FilesIn(disk.Folder()).isEmpty())
            return QStringLiteral("left behind: ") + FilesIn(disk.Folder()).join(QLatin1Char(' '));
        if (!messages().LastText().contains(QStringLiteral("full")))
            return QStringLiteral("message: ") + allMessages();
        if (doc.GetDatabase() == nullptr || doc.GetDatabase()->GetName() != path())
            return QStringLiteral("the original is no longer open");
        return QString();
    }

    QString FullDiskAtClose(SmallDisk& disk)
    {
        const QString file = disk.Folder() + QStringLiteral("/Family.tdb");
        const QString filler = QStringLiteral("filler");
        if (QString made = MakeDatabase(file); !made.isEmpty())
            return made + allMessages();
        {
            CTamrixDoc doc;
            if (!doc.OnOpenDocument(file))
                return QStringLiteral("not opened: ") + allMessages();
            DbDatabase* db = doc.GetDatabase();
            db->BeginTrans();
            for (int i = 0; i < 3000; ++i)
                db->Execute(QStringLiteral("INSERT INTO [Notes] ([Note]) VALUES (?)"), {QString(300, QLatin1Char('n'))});
            db->CommitTrans();
            if (!disk.Take(filler))
                return QStringLiteral("could not fill the disk");
            messages().Clear();
            doc.OnCloseDocument();
            if (!messages().LastText().contains(file) || !messages().LastText().contains(QStringLiteral("full")))
                return QStringLiteral("close message: ") + allMessages();
        }
        disk.Release(filler);
        messages().Clear();
        CTamrixDoc doc;
        if (!doc.OnOpenDocument(file))
            return QStringLiteral("not opened again: ") + allMessages();
        const int notes = doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Notes]")).toInt();
        if (notes != 3000)
            return QStringLiteral("%1 notes after the reopen").arg(notes);
        return QString();
    }
};

} // namespace

TEST_F(DatabaseFileSafetyTest, ARefusedFileIsNeverWritten)
{
    // A file stamped as a family database holding only a settings row of the
    // current version, indexed (by its stamp) with another collation version:
    // the open must not reindex, change the journal mode or add rows before
    // it refuses the file.
    {
        DbDatabase db;
        db.Create(path());
        db.Execute(QStringLiteral("CREATE TABLE [Tamrix] ([ID] INTEGER PRIMARY KEY, [Data Version] TEXT COLLATE TMRTEXT)"));
        db.Execute(QStringLiteral("CREATE INDEX [Tamrix.Version] ON [Tamrix] ([Data Version])"));
        db.Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
        db.Execute(QStringLiteral("PRAGMA user_version = 0"));
    }
    const QString before = FileSha256(path());
    const QStringList files = FilesIn(dir.path());
    // The table's own report, then the offer of a repair, declined.
    messages().Script({IDOK, IDNO});
    CTamrixDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path()));
    ASSERT_EQ(messages().Messages().size(), 2);
    EXPECT_EQ(messages().Messages().last().heading, ResString(2256));
    EXPECT_EQ(FileSha256(path()), before);
    EXPECT_EQ(FilesIn(dir.path()), files);
}

TEST_F(DatabaseFileSafetyTest, AFifoIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    CTamrixDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path())); // waiting for a writer would hang here
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().LastText(), FormatText(ResString(41788), path()));
}

TEST_F(DatabaseFileSafetyTest, AReadOnlyFileOpensForReadingWithAMessage)
{
    ASSERT_EQ(MakeDatabase(path()), QString());
    if (::geteuid() != 0) {
        // Permissions hold for this user.
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
        EXPECT_EQ(ReadOnlyCase(path()), QString());
        return;
    }
    const PrivateFileSystemResult result = RunOnTmpfs(8 << 20, [&](SmallDisk& disk) { return ReadOnlyMedium(disk); });
    if (!result.available)
        GTEST_SKIP() << "no private file system can be mounted here";
    EXPECT_EQ(result.failure, QString());
}

TEST_F(DatabaseFileSafetyTest, AReadOnlyMediumOpensForReadingWithAMessageOnASimulatedDisk)
{
    ASSERT_EQ(MakeDatabase(path()), QString());
    EXPECT_EQ(RunOnSimulatedDisk(8 << 20, [&](SmallDisk& disk) { return ReadOnlyMedium(disk); }), QString());
}

TEST_F(DatabaseFileSafetyTest, AFailedSaveAsLeavesNothingBehind)
{
    ASSERT_EQ(MakeDatabase(path()), QString());
    const PrivateFileSystemResult result = RunOnTmpfs(64 << 10, [&](SmallDisk& disk) { return FailedSaveAs(disk); });
    if (!result.available)
        GTEST_SKIP() << "no private file system can be mounted here";
    EXPECT_EQ(result.failure, QString());
}

TEST_F(DatabaseFileSafetyTest, AFailedSaveAsLeavesNothingBehindOnASimulatedDisk)
{
    ASSERT_EQ(MakeDatabase(path()), QString());
    EXPECT_EQ(RunOnSimulatedDisk(64 << 10, [&](SmallDisk& disk) { return FailedSaveAs(disk); }), QString());
}

TEST_F(DatabaseFileSafetyTest, AFullDiskAtCloseIsSaidAndTheRowsSurvive)
{
    const PrivateFileSystemResult result = RunOnTmpfs(6 << 20, [&](SmallDisk& disk) { return FullDiskAtClose(disk); });
    if (!result.available)
        GTEST_SKIP() << "no private file system can be mounted here";
    EXPECT_EQ(result.failure, QString());
}

TEST_F(DatabaseFileSafetyTest, AFullDiskAtCloseIsSaidAndTheRowsSurviveOnASimulatedDisk)
{
    EXPECT_EQ(RunOnSimulatedDisk(6 << 20, [&](SmallDisk& disk) { return FullDiskAtClose(disk); }), QString());
}

TEST_F(DatabaseFileSafetyTest, ANewDatabaseInAMissingFolderAsksFirst)
{
    const QString folder = path(QStringLiteral("new/deeper"));
    const QString file = folder + QStringLiteral("/Family.tdb");
    messages().Script(IDNO);
    {
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnNewDocument(file));
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new"))));
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().LastText(), FormatText(ResString(41941), folder));

    messages().Clear();
    messages().Script(IDYES);
    CTamrixDoc doc;
    EXPECT_TRUE(doc.OnNewDocument(file)) << allMessages().toStdString();
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(messages().Messages().size(), 1);
}
