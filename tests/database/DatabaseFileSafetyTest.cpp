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

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "support/DocumentFileFixture.h"
#include "support/FileFaults.h"
#include "support/SmallDisk.h"
#include "platform/db/Collation.h"

#include <sqlite3.h>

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
        const QString target = disk.Folder() + QStringLiteral("/Copy.tdb");
        if (messages().Messages().size() != 1 || messages().LastText() != FormatText(ResString(41965), target))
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

    // Every file of a folder with its hash, so that nothing may change,
    // appear or vanish unnoticed.
    static QStringList Snapshot(const QString& folder)
    {
        QStringList files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs
                 | QDir::NoDotAndDotDot))
            files << name + QLatin1Char(' ') + FileSha256(QDir(folder).filePath(name));
        return files;
    }

    // Opens file, which must be refused with exactly the expected messages
    // (the first of them naming the file), every file of its folder left as
    // it was.
    QString RefusedWith(const QString& file, const QStringList& expected)
    {
        const QString folder = QFileInfo(file).absolutePath();
        const QStringList before = Snapshot(folder);
        messages().Clear();
        messages().Script({IDOK, IDNO, IDNO});
        {
            CTamrixDoc doc;
            if (doc.OnOpenDocument(file))
                return QStringLiteral("opened");
        }
        QStringList shown;
        for (const MessageRequest& m : messages().Messages())
            shown << m.text;
        if (shown != expected)
            return QStringLiteral("messages:\n") + shown.join(QLatin1Char('\n'));
        if (Snapshot(folder) != before)
            return QStringLiteral("files changed: ") + Snapshot(folder).join(QLatin1Char(' '));
        return QString();
    }

    // A family database as a crash leaves it: committed rows in the WAL
    // beside it, not yet folded into the file.
    static QString MakeCrashLeftWal(const QString& source, const QString& file)
    {
        const QString wal = file + QStringLiteral("-wal");
        if (!QFile::copy(source, file))
            return QStringLiteral("copy failed");
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        RegisterTextCollation(db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "INSERT INTO [Notes] ([Note]) VALUES ('after the crash')", nullptr, nullptr, nullptr);
        // The files as they are while the writer still runs.
        const QString image = file + QStringLiteral(".image");
        QFile::remove(image);
        const bool copied = QFile::copy(file, image) && QFile::copy(wal, image + QStringLiteral("-wal"));
        sqlite3_close(db);
        DbDatabase::RemoveWithJournals(file);
        if (!copied || !QFile::rename(image, file) || !QFile::rename(image + QStringLiteral("-wal"), wal))
            return QStringLiteral("no crash image");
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

TEST_F(DatabaseFileSafetyTest, DamagedAndOddFilesAreRefusedWithTheirCauseAndLeftAsTheyWere)
{
    ASSERT_EQ(MakeDatabase(path()), QString());
    QFile original(path());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    ASSERT_GT(bytes.size(), 16 * 4096);
    QByteArray garbage = bytes;
    for (qsizetype i = 4096; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) >> 3);
    const QString cutOff = QStringLiteral(
        "%1 is damaged: it is shorter than its header says (%2 of %3 bytes), so part of it was lost, for example by "
        "an interrupted copy or a full disk. Restore it from a backup, or open a copy of it with a database repair "
        "tool.");
    const QString fullSize = QString::number(bytes.size());
    struct Case
    {
        const char* name;
        QByteArray content;
        QString message; // %1: the file
    };
    const Case cases[] = {
        {"truncated", bytes.left(bytes.size() / 2), cutOff.arg(QStringLiteral("%1"), QString::number(bytes.size() / 2), fullSize)},
        {"header only", bytes.left(100), cutOff.arg(QStringLiteral("%1"), QStringLiteral("100"), fullSize)},
        {"first page only", bytes.left(4096), cutOff.arg(QStringLiteral("%1"), QStringLiteral("4096"), fullSize)},
        {"garbage pages", garbage,
            QStringLiteral("%1 is damaged (database disk image is malformed). Restore it from a backup, or open a "
                           "copy of it with a database repair tool.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("%1.tdb").arg(QString::fromLatin1(c.name)));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        EXPECT_EQ(RefusedWith(file, {c.message.arg(DbException::QuotedPath(file))}), QString());
    }
    const QString folder = path(QStringLiteral("Folder.tdb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(RefusedWith(folder,
                  {QStringLiteral("%1 is a folder, not a database file. Open the family database file (ending in "
                                  ".tdb) inside it, or choose another file.")
                          .arg(DbException::QuotedPath(folder))}),
        QString());
    // Beside them, a link to the valid file opens it.
    const QString goodLink = path(QStringLiteral("Good link.tdb"));
    ASSERT_TRUE(QFile::link(path(), goodLink));
    {
        CTamrixDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(goodLink)) << allMessages().toStdString();
    }
    const QString link = path(QStringLiteral("Link.tdb"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("gone.tdb")), link));
    EXPECT_EQ(RefusedWith(link,
                  {QStringLiteral("%1 is a link to %2, which does not exist: the file was moved, renamed or deleted, "
                                  "or its disk is not attached.")
                          .arg(DbException::QuotedPath(link), DbException::QuotedPath(path(QStringLiteral("gone.tdb"))))}),
        QString());
}

// Reading the changes in a WAL needs a shared-memory file beside the
// database; only a real medium shows what happens when it cannot be made (the
// simulated disk leaves that file to the real folder).
TEST_F(DatabaseFileSafetyTest, ACrashLeftWalOnAReadOnlyMediumOrAFullDiskIsSaid)
{
    ASSERT_EQ(MakeDatabase(path()), QString());
    auto readOnly = [&](SmallDisk& disk) {
        const QString file = disk.Folder() + QStringLiteral("/Family.tdb");
        if (QString made = MakeCrashLeftWal(path(), file); !made.isEmpty())
            return made;
        if (!disk.MakeReadOnly())
            return QStringLiteral("no read-only medium");
        return RefusedWith(file,
            {QStringLiteral("%1 was not closed properly: the changes saved last are kept in the file %2 beside it, "
                            "which can be read only where the program may write beside the database, and this "
                            "disk or folder is read-only. Copy both files to a writable disk and open the "
                            "database there.")
                    .arg(DbException::QuotedPath(file), DbException::QuotedPath(file + QStringLiteral("-wal")))});
    };
    auto full = [&](SmallDisk& disk) {
        const QString file = disk.Folder() + QStringLiteral("/Family.tdb");
        if (QString made = MakeCrashLeftWal(path(), file); !made.isEmpty())
            return made;
        if (!disk.Take(QStringLiteral("filler")))
            return QStringLiteral("could not fill the disk");
        return RefusedWith(file,
            {QStringLiteral("The disk holding %1 is full. The changes saved last are kept in the file %2 beside it, "
                            "and reading them needs a little room on that disk. Free some space on it, then open "
                            "the database again.")
                    .arg(DbException::QuotedPath(file), DbException::QuotedPath(file + QStringLiteral("-wal")))});
    };
    const PrivateFileSystemResult onReadOnly = RunOnTmpfs(8 << 20, readOnly);
    if (!onReadOnly.available)
        GTEST_SKIP() << "no private file system can be mounted here";
    EXPECT_EQ(onReadOnly.failure, QString());
    EXPECT_EQ(RunOnTmpfs(8 << 20, full).failure, QString());
}

namespace {

// Opens file in a document, adds a person and closes it; then reads the
// people of real (the file behind the links) with the engine alone.
QString OpenAddAndCount(const QString& file, const QString& real, int& people)
{
    {
        CTamrixDoc doc;
        if (!doc.OnOpenDocument(file))
            return QStringLiteral("not opened");
        if (doc.GetDatabase()->IsReadOnly())
            return QStringLiteral("opened read-only");
        doc.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individuals] ([Name]) VALUES ('Through a link')"));
        doc.OnCloseDocument();
    }
    DbDatabase db;
    db.Open(real, kDbOpenReadOnly);
    people = db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Name] = 'Through a link'")).toInt();
    return QString();
}

} // namespace

// A family file reached through a symbolic link, of any kind, is opened and
// made as any other, and the link stays a link.
TEST_F(DatabaseFileSafetyTest, FilesThroughSymbolicLinksOpenAndAreMadeAsAnyOther)
{
    const QString real = path(QStringLiteral("Real/Family.tdb"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Real"))));
    ASSERT_EQ(MakeDatabase(real), QString()) << allMessages().toStdString();
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Real")), path(QStringLiteral("Home"))));
    ASSERT_TRUE(QFile::link(real, path(QStringLiteral("ToFile.tdb"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("ToFile.tdb")), path(QStringLiteral("ToLink.tdb"))));
    // A relative link, as a user's own ln -s makes it.
    ASSERT_EQ(::symlink("Real/Family.tdb", QFile::encodeName(path(QStringLiteral("Relative.tdb"))).constData()), 0);
    struct Case
    {
        const char* kind;
        QString file;
    };
    const Case cases[] = {
        {"a link to the file", path(QStringLiteral("ToFile.tdb"))},
        {"a link to a link to the file", path(QStringLiteral("ToLink.tdb"))},
        {"a relative link", path(QStringLiteral("Relative.tdb"))},
        {"a linked folder on the way", path(QStringLiteral("Home/Family.tdb"))},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        messages().Clear();
        int people = -1;
        EXPECT_EQ(OpenAddAndCount(c.file, real, people), QString()) << allMessages().toStdString();
        EXPECT_EQ(people, ++expected);
        EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
        EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral("-shm")));
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("ToFile.tdb"))).isSymLink());

    // Made new: in a linked folder, and over a file reached through a link
    // (which the user agrees to replace): the link stays and names the new
    // file.
    messages().Clear();
    const QString inLinkedFolder = path(QStringLiteral("Home/New.tdb"));
    EXPECT_EQ(MakeDatabase(inLinkedFolder), QString()) << allMessages().toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Real/New.tdb"))).isFile());
    int people = -1;
    EXPECT_EQ(OpenAddAndCount(inLinkedFolder, path(QStringLiteral("Real/New.tdb")), people), QString())
        << allMessages().toStdString();
    EXPECT_EQ(people, 1);

    messages().Clear();
    messages().Script(IDYES);
    EXPECT_EQ(MakeDatabase(path(QStringLiteral("ToFile.tdb"))), QString()) << allMessages().toStdString();
    EXPECT_EQ(messages().Messages().size(), 1) << allMessages().toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("ToFile.tdb"))).isSymLink());
    DbDatabase db;
    db.Open(real, kDbOpenReadOnly);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 0);
    EXPECT_EQ(QDir(path(QStringLiteral("Real"))).entryList(QDir::Files | QDir::Hidden),
        QStringList({QStringLiteral("Family.tdb"), QStringLiteral("New.tdb")}));
}

namespace {

// Runs sql on the file with the engine alone, as another tool would.
void ToolRunsOn(const QString& file, const char* sql)
{
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegisterTextCollation(tool);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(tool, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(tool);
}

// Writes bytes over the file from offset on.
void Overwrite(const QString& file, qint64 offset, const QByteArray& bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    ASSERT_TRUE(out.seek(offset));
    ASSERT_EQ(out.write(bytes), bytes.size());
}

} // namespace

// Each file the open refuses is refused with its true cause, and left as it
// was; a file with a WAL beside it that other tools read opens, and a clean
// close leaves no file beside it.
TEST_F(DatabaseFileSafetyTest, EachRefusalSaysItsTrueCause)
{
    ASSERT_EQ(MakeDatabase(path()), QString());
    const QString damaged = QStringLiteral("%1 is damaged (database disk image is malformed). Restore it from a "
                                           "backup, or open a copy of it with a database repair tool.");
    // A damaged header that still starts as an SQLite file, a first page of
    // zeros, a family file without its settings table; and one whose name
    // holds a backslash, said once.
    struct Case
    {
        const char* name;
        std::function<void(const QString&)> damage;
    };
    const Case cases[] = {
        {"header.tdb", [](const QString& f) { Overwrite(f, 16, QByteArray(84, '\x5A')); }},
        {"zeroed.tdb", [](const QString& f) { Overwrite(f, 0, QByteArray(4096, '\0')); }},
        {"nosettings.tdb", [](const QString& f) { ToolRunsOn(f, "DROP TABLE [Tamrix]"); }},
        {"back\\slash.tdb", [](const QString& f) { Overwrite(f, 4096, QByteArray(int(QFileInfo(f).size()) - 4096, '\x5A')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(QFile::copy(path(), file));
        c.damage(file);
        EXPECT_EQ(RefusedWith(file, {damaged.arg(DbException::QuotedPath(file))}), QString());
    }

    // A file left in WAL mode by another tool, every change folded back in,
    // with an empty WAL beside it or none, on a read-only medium.
    const QString walState = path(QStringLiteral("Wal.tdb"));
    ASSERT_TRUE(QFile::copy(path(), walState));
    ToolRunsOn(walState, "PRAGMA journal_mode=WAL; INSERT INTO [Notes] ([Note]) VALUES ('by the tool')");
    ASSERT_FALSE(QFileInfo::exists(walState + QStringLiteral("-wal")));
    const QString companion = QStringLiteral(
        "%1 was last written in a mode that needs a small companion file beside it to be read, and this disk or "
        "folder is read-only, so the file cannot be made. Nothing is missing from the database: copy it to a "
        "writable disk and open it there.");
    for (const bool emptyWal : {false, true}) {
        SCOPED_TRACE(emptyWal);
        const PrivateFileSystemResult result = RunOnTmpfs(8 << 20, [&](SmallDisk& disk) {
            const QString file = disk.Folder() + QStringLiteral("/Family.tdb");
            if (!QFile::copy(walState, file))
                return QStringLiteral("copy failed");
            if (emptyWal) {
                QFile wal(file + QStringLiteral("-wal"));
                if (!wal.open(QIODevice::WriteOnly))
                    return QStringLiteral("no empty WAL");
            }
            if (!disk.MakeReadOnly())
                return QStringLiteral("no read-only medium");
            return RefusedWith(file, {companion.arg(DbException::QuotedPath(file))});
        });
        if (!result.available)
            GTEST_SKIP() << "no private file system can be mounted here";
        EXPECT_EQ(result.failure, QString());
    }

    // A file the program may not read (the fault-injecting layer refuses it,
    // as permissions refuse a user).
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString unreadable = folder + QStringLiteral("/Unreadable.tdb");
    ASSERT_TRUE(QFile::copy(path(), unreadable));
    FileFaults faults(folder);
    faults.SetUnreadable(true);
    EXPECT_EQ(RefusedWith(unreadable, {FormatText(ResString(41973), unreadable)}), QString());
}

TEST_F(DatabaseFileSafetyTest, AStrayWalBesideAFileIsReadAsOtherToolsReadItAndNothingIsLeftBeside)
{
    ASSERT_EQ(MakeDatabase(path()), QString());
    // The WAL of a copy that a crash left, put beside the file closed in the
    // rollback mode.
    const QString crashed = path(QStringLiteral("Crashed.tdb"));
    ASSERT_EQ(MakeCrashLeftWal(path(), crashed), QString());
    ASSERT_TRUE(QFile::copy(crashed + QStringLiteral("-wal"), path() + QStringLiteral("-wal")));
    int seen = -1;
    {
        sqlite3* tool = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &tool, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        RegisterTextCollation(tool);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(tool, "SELECT count(*) FROM [Notes] WHERE [Note] = 'after the crash'", -1, &stmt,
                      nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        seen = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(tool);
    }
    ASSERT_EQ(seen, 1);
    messages().Clear();
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
        EXPECT_EQ(doc.GetDatabase()
                      ->QueryValue(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Note] = 'after the crash'"))
                      .toInt(),
            seen);
        doc.OnCloseDocument();
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Family.tdb*")}, QDir::Files | QDir::Hidden),
        QStringList({QStringLiteral("Family.tdb")}));
}
