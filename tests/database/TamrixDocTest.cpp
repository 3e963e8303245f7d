/*
 * Drives CTamrixDoc against real SQLite files in a temporary folder, from creating and opening
 * through upgrading, repairing and saving to closing. A test usually prepares a file over a bare
 * DbDatabase connection, lets that connection go, then opens the file through a document and
 * compares the return value, the messages recorded and the bytes on disk. Answers to questions are
 * queued with Script before the call that asks them, and the recorded messages pile up until
 * Clear, so a test with several phases clears between them. Scopes matter throughout: a document
 * holds its file until it is closed or destroyed, and the next step often needs that file free.
 */
#include <gtest/gtest.h>

#include <QScopeGuard>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/QStringPrinter.h"

#include "database/DatabaseMaintenance.h"
#include "database/DocumentTables.h"
#include "database/FamilyFile.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesSet.h"
#include "model/TamrixSet.h"
#include "model/WitnessesSet.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/ZipArchive.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "support/DocumentFileFixture.h"
#include "support/PrivateFileSystem.h"
#include "support/TestFiles.h"

#include <memory>

namespace {

// Adds helpers that prepare or inspect a file from outside any document. Each one is done with its
// own document or connection when it returns, so they can be called in a row on the same path.
// Call them while no document has the file open, because an open document keeps it locked.
class TamrixDocTest : public DocumentFileTest
{
protected:
    // A new database at path, closed again.
    void MakeDatabase(const QString& file)
    {
        // The local document is destroyed on return, which frees the file for the caller. A failed
        // ASSERT in a helper leaves the helper alone and not the test that called it: the failure
        // is recorded and the calling test runs on.
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnNewDocument(file)) << allMessages().toStdString();
    }

    // Runs SQL on a closed database file.
    void Sql(const QString& file, const QString& sql)
    {
        // A bare connection asks no questions and checks no data version, so it can put a file
        // into states that a document would refuse, upgrade or repair. A statement that fails
        // throws DbException, which ends the calling test as a failure.
        DbDatabase db;
        db.Open(file);
        db.Execute(sql);
        db.Close();
    }
    QVariant Value(const QString& file, const QString& sql)
    {
        // Opened for reading only, so that looking at a file cannot alter the bytes a test
        // compares later. The value is returned in a QVariant of its own and outlives the
        // connection, which goes away with the local object.
        DbDatabase db;
        db.Open(file, kDbOpenReadOnly);
        return db.QueryValue(sql);
    }
};

} // namespace

TEST_F(TamrixDocTest, ANewDatabaseFromTheBuiltInEmptyDatabaseOpensWithItsSettingsRow)
{
    CTamrixDoc doc;
    // The path names a file that does not exist. An absent template leads to the built-in database
    // without a question, unlike a damaged one, which is asked about.
    doc.SetTemplateFile(path(QStringLiteral("no-template-here.tdz")));
    ASSERT_TRUE(doc.OnNewDocument(path())) << allMessages().toStdString();
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    ASSERT_NE(doc.GetDatabase(), nullptr);
    EXPECT_EQ(doc.GetPathName(), path());
    EXPECT_TRUE(doc.IsVersionTested());
    // The document gives the version as a number, while the settings row stores the same digits as
    // text, which is why the row is compared with a string further down.
    EXPECT_EQ(doc.GetDataVersion(), 20060601);
    EXPECT_EQ(doc.OpenRecordsetCount(), 41);
    EXPECT_EQ(doc.GetCurrentResearcher(), -1);
    EXPECT_EQ(doc.GetCollatingOrder(), 1033);

    DbDatabase* db = doc.GetDatabase();
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Tamrix]")).toInt(), 1);
    const QList<QVariantList> rows = db->Query(QStringLiteral(
        "SELECT [Data Version], [Source Name], [Surety1], [Surety2], [Surety3], [Last Event Template Language], "
        "[Marks], [Description], [Researcher ID], [Creation Date], [Source Corp] FROM [Tamrix]"));
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& row = rows.first();
    EXPECT_EQ(row[0].toString(), QStringLiteral("20060601"));
    EXPECT_EQ(row[1].toString(), QStringLiteral("Tamrix Family History"));
    EXPECT_EQ(row[2].toString(), ResString(41784));
    // The comparison before this one would also hold if the string resource were missing and both
    // sides were empty. This check rules that out for the first label.
    EXPECT_FALSE(row[2].toString().isEmpty());
    EXPECT_EQ(row[3].toString(), ResString(41785));
    EXPECT_EQ(row[4].toString(), ResString(41786));
    EXPECT_EQ(row[5].toInt(), 9);
    EXPECT_TRUE(row[6].isNull());
    EXPECT_TRUE(row[7].isNull());
    EXPECT_EQ(row[8].toInt(), 0);
    EXPECT_FALSE(row[9].isNull());
    // Three line feeds mean that the text consists of four lines.
    EXPECT_EQ(row[10].toString().count(QLatin1Char('\n')), 3);

    // A new database starts with the built-in event tags, and the caches know them.
    for (const char* tag : {"BIRT", "MARR", "DEAT", "BURI"})
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = ?"),
                      {QString::fromLatin1(tag)})
                      .toInt(),
            1)
            << tag;

    // Nothing but the database (and its journal while open) is left behind.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // SQLite names its journal by adding a suffix to the database's file name, so a prefix test
    // lets the journal pass and still catches a leftover unpacked template or temporary file under
    // another name.
    for (const QString& name : left)
        EXPECT_TRUE(name.startsWith(QStringLiteral("Family.tdb"))) << name.toStdString();
}

TEST_F(TamrixDocTest, TheNewDatabasePathComesFromTheApplicationAndIsEmptied)
{
    {
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnNewDocument()); // no path: fails without a message
        EXPECT_FALSE(doc.OnNewDocument(QStringLiteral("relative.tdb")));
        EXPECT_TRUE(messages().Messages().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative.tdb")));
    }
    // The path is handed over through the application and used once. OnNewDocument takes it when
    // called without an argument and leaves the stored path empty, so a later call cannot create a
    // database at the same place by accident.
    AppServices::setNewDatabasePath(path());
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnNewDocument()) << allMessages().toStdString();
    EXPECT_TRUE(AppServices::newDatabasePath().isEmpty());
    EXPECT_TRUE(QFileInfo(path()).isFile());
}

TEST_F(TamrixDocTest, ATemplateBesideTheProgramTakesPrecedenceAndADamagedOneIsAskedAbout)
{
    // A template made from another database: its description tells it apart.
    const QString source = path(QStringLiteral("Source.tdb"));
    // The order counts here: the database is made and closed, then marked through its description,
    // and only then packed, so the archive holds a finished file with the mark in it.
    MakeDatabase(source);
    Sql(source, QStringLiteral("UPDATE [Tamrix] SET [Description] = 'from the template'"));
    const QString archive = path(QStringLiteral("TMRDBINI.TDZ"));
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Create(archive));
        // The entry's name in the archive is given separately from the file on disk, so Source.tdb
        // is stored as TMRDBB.TDB.
        ASSERT_TRUE(zip.AddFile(source, QStringLiteral("TMRDBB.TDB")));
        ASSERT_TRUE(zip.Close());
    }
    {
        CTamrixDoc doc;
        doc.SetTemplateFile(archive);
        ASSERT_TRUE(doc.OnNewDocument(path())) << allMessages().toStdString();
        EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT [Description] FROM [Tamrix]")).toString(),
            QStringLiteral("from the template"));
    }
    // A damaged template: No gives up, Yes uses the built-in database.
    WriteFile(archive, "not a zip archive");
    {
        CTamrixDoc doc;
        doc.SetTemplateFile(archive);
        messages().Script(IDNO);
        EXPECT_FALSE(doc.OnNewDocument(path(QStringLiteral("No.tdb"))));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("No.tdb"))));
        EXPECT_TRUE(messages().LastText().contains(QStringLiteral("TMRDBINI.TDZ")));
    }
    {
        CTamrixDoc doc;
        doc.SetTemplateFile(archive);
        messages().Script(IDYES);
        ASSERT_TRUE(doc.OnNewDocument(path(QStringLiteral("Yes.tdb"))));
        // The template's database carried a description and the built-in one has NULL there, so a
        // NULL shows which of the two was used.
        EXPECT_TRUE(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT [Description] FROM [Tamrix]")).isNull());
    }
}

// A new database replaces only an earlier family database, and only once
// the user agrees; a file of any other kind is refused without a question.
TEST_F(TamrixDocTest, CreatingOverAnExistingFileAsksAndKeepsTheFileOnNo)
{
    const QByteArray precious("my own notes, not a database");
    WriteFile(path(), precious);
    {
        CTamrixDoc doc;
        // No question is expected, yet a Yes is queued. If the code did ask, the Yes would let it
        // carry on and replace the file, and the checks of the message and of the bytes would
        // fail.
        messages().Script(IDYES);
        EXPECT_FALSE(doc.OnNewDocument(path()));
        ASSERT_EQ(messages().Messages().size(), 1);
        EXPECT_EQ(messages().Messages().first().function, QStringLiteral("ErrorBox"));
        EXPECT_TRUE(messages().LastText().contains(QStringLiteral("a text file")));
        EXPECT_EQ(ReadFile(path()), precious);
        EXPECT_EQ(doc.GetDatabase(), nullptr);
    }
    messages().Clear();
    {
        CTamrixDoc earlier;
        // Built under a second name because path() still holds the text file, which OnNewDocument
        // refuses to replace.
        ASSERT_TRUE(earlier.OnNewDocument(path() + QStringLiteral(".made")));
        earlier.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individuals] ([Name]) VALUES ('Ada')"));
        earlier.OnCloseDocument();
    }
    // QFile::rename does not overwrite an existing file, so the text file has to go before the
    // family database can take its name.
    QFile::remove(path());
    ASSERT_TRUE(QFile::rename(path() + QStringLiteral(".made"), path()));
    const QByteArray family = ReadFile(path());
    messages().Clear();
    {
        CTamrixDoc doc;
        messages().Script(IDNO);
        EXPECT_FALSE(doc.OnNewDocument(path()));
        ASSERT_EQ(messages().Messages().size(), 1);
        EXPECT_EQ(messages().Messages().first().function, QStringLiteral("YesNoBox"));
        EXPECT_TRUE(messages().LastText().contains(path()));
        EXPECT_EQ(ReadFile(path()), family);
        EXPECT_EQ(doc.GetDatabase(), nullptr);
    }
    CTamrixDoc doc;
    messages().Script(IDYES);
    ASSERT_TRUE(doc.OnNewDocument(path())) << allMessages().toStdString();
    EXPECT_EQ(ProbeFamilyFile(path()), FamilyFileKind::Family);
    // The earlier file contained the person Ada. Different bytes together with a successful family
    // probe show that the file was replaced by a new database and not merely opened.
    EXPECT_NE(ReadFile(path()), family);
}

TEST_F(TamrixDocTest, ADatabaseThatIsOpenIsNeverReplacedByANewOne)
{
    CTamrixDoc first;
    ASSERT_TRUE(first.OnNewDocument(path()));
    first.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individuals] ([Name]) VALUES ('Ada')"));

    CTamrixDoc second;
    EXPECT_FALSE(second.OnNewDocument(path()));
    // Nobody is asked whether to replace it: the user is only told.
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().Messages().first().function, QStringLiteral("InfoBox"));
    EXPECT_TRUE(messages().LastText().contains(path()));
    // The row was written through the first document's connection. Still counting 1 shows that the
    // refused attempt neither emptied the file nor disturbed the open connection.
    EXPECT_EQ(first.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 1);
}

TEST_F(TamrixDocTest, AClosedDatabaseOpensAgainAndReopens)
{
    MakeDatabase(path());
    Sql(path(), QStringLiteral("INSERT INTO [Individuals] ([Name]) VALUES ('Ada /Lovelace/')"));
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_TRUE(messages().Messages().isEmpty());
    EXPECT_EQ(doc.OpenRecordsetCount(), 41);
    ASSERT_TRUE(doc.Tables().m_pIndividualsSet->FindByID(1));
    EXPECT_EQ(doc.Tables().m_pIndividualsSet->m_Name, QStringLiteral("Ada /Lovelace/"));

    // ReopenDatabase restores the connection and nothing more: the version counts as untested and
    // no recordsets are open. CheckDatabaseVersion is the step that brings the recordsets back, so
    // code that reopens must call it before using the tables. ReloadDatabase reaches the tested
    // state in one call.
    ASSERT_TRUE(doc.ReopenDatabase());
    EXPECT_FALSE(doc.IsVersionTested());
    EXPECT_EQ(doc.OpenRecordsetCount(), 0);
    ASSERT_TRUE(doc.CheckDatabaseVersion());
    EXPECT_EQ(doc.OpenRecordsetCount(), 41);
    EXPECT_TRUE(doc.Tables().m_pIndividualsSet->FindByID(1));

    EXPECT_TRUE(doc.ReloadDatabase(false));
    EXPECT_TRUE(doc.IsVersionTested());
    // The table holds one person, so the affected-row count that ExecuteSQL returns is 1. A
    // statement that SQLite rejects throws instead of returning a count.
    EXPECT_EQ(doc.ExecuteSQL(QStringLiteral("UPDATE [Individuals] SET [Sex] = 'F'")), 1);
    EXPECT_THROW(doc.ExecuteSQL(QStringLiteral("UPDATE [No Such Table] SET x = 1")), DbException);
}

// Windows and formatters hold the database by address: opening the file
// again (a save onto itself, another editing mode) must leave that address
// valid, on the new connection, knowing nothing of the old one.
TEST_F(TamrixDocTest, AReopenKeepsTheDatabaseObjectAndForgetsWhatItKnew)
{
    MakeDatabase(path());
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    DbDatabase* held = doc.GetDatabase();
    // Asking for the fields now gives the database object something it could remember. The later
    // count of one more column then proves that the reopened object read the table again and did
    // not answer from the old connection.
    const qsizetype columns = held->GetFields(QStringLiteral("Individuals")).size();
    ASSERT_GT(columns, 0);

    // Read-only editing: the same object, now refusing writes.
    options.Editing = 1;
    ASSERT_TRUE(doc.ReloadDatabase(false)) << allMessages().toStdString();
    EXPECT_EQ(doc.GetDatabase(), held);
    EXPECT_TRUE(held->IsReadOnly());
    EXPECT_THROW(held->Execute(QStringLiteral("UPDATE [Individuals] SET [Sex] = 'F'")), DbException);

    // Changed by another program while closed: the column read again.
    options.Editing = 0;
    // The recordsets are closed before the connection they read through, and the connection before
    // the table is altered, because the outside change needs a file that the document no longer
    // locks.
    doc.CloseRecordsets();
    ASSERT_TRUE(held->Close());
    Sql(path(), QStringLiteral("ALTER TABLE [Individuals] ADD COLUMN [Extra] TEXT"));
    ASSERT_TRUE(doc.ReloadDatabase(false)) << allMessages().toStdString();
    EXPECT_EQ(doc.GetDatabase(), held);
    EXPECT_FALSE(held->IsReadOnly());
    EXPECT_EQ(held->GetFields(QStringLiteral("Individuals")).size(), columns + 1);
    EXPECT_EQ(held->Execute(QStringLiteral("INSERT INTO [Individuals] ([Name]) VALUES ('Ada /Lovelace/')")), 1);
    EXPECT_EQ(held->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 1);
}

TEST_F(TamrixDocTest, ASecondOpenOfTheSameFileIsRefusedInThisProcess)
{
    MakeDatabase(path());
    CTamrixDoc first;
    ASSERT_TRUE(first.OnOpenDocument(path()));
    CTamrixDoc second;
    EXPECT_FALSE(second.OnOpenDocument(path()));
    EXPECT_EQ(second.GetDatabase(), nullptr);
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().Messages().first().function, QStringLiteral("ErrorBox"));
    // The first document is untouched, and still holds the file: the
    // second open's reads of the file let none of its locks go.
    EXPECT_EQ(first.OpenRecordsetCount(), 41);
    EXPECT_EQ(first.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Tamrix]")).toInt(), 1);
    // Asked of the kernel by another process (a forked child's own SQLite
    // would trust the lock state it inherited in memory).
    const QByteArray file = QFile::encodeName(path());
    // POSIX record locks belong to the process that took them and are not inherited across fork,
    // so the child sees the parent's locks as any other program would. A process also loses all
    // its locks on a file when it closes any descriptor of that file, which is how a second open's
    // reads could have freed the first document's hold.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(file.constData(), O_RDONLY);
        // F_GETLK takes no lock. It reports whether the described one could be placed, setting
        // l_type to F_UNLCK if so and otherwise describing the lock in the way. The zeroed start
        // and length cover the file from its first byte to its end, so a conflicting lock anywhere
        // in it is found.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        // _exit leaves without running exit handlers or destructors, so the child cannot flush the
        // parent's buffered output or tear down the open document it has a copy of. The code 45
        // means locked; 0 covers both an unlocked file and a failed query.
        _exit(locked ? 45 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that ended by a signal has no exit code and is turned into -1, which cannot be
    // mistaken for either answer.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 45);
}

TEST_F(TamrixDocTest, AnOpenIsRefusedWhileAnotherProcessHoldsTheFile)
{
    MakeDatabase(path());
    // Two pipes set the order between the processes: the child writes to ready once it has the
    // database, and the parent writes to release when the child may let go. No step depends on a
    // delay.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other process: holds the database until told to let go.
        char c = 0;
        // The byte stays 0 until Open has returned, then becomes 1. If Open throws, the handler
        // still sends the 0, so the parent's read returns and the assertion on held fails at once
        // without waiting for a byte that would not come.
        try {
            DbDatabase db;
            db.Open(path());
            c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
            db.Close();
        } catch (...) {
            (void)!write(ready[1], &c, 1);
        }
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 1);
    {
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path()));
        EXPECT_EQ(doc.GetDatabase(), nullptr);
        EXPECT_FALSE(messages().Messages().isEmpty());
    }
    char go = 1;
    ASSERT_EQ(write(release[1], &go, 1), 1);
    int status = 0;
    // Waiting for the child's end, and not just sending the byte, makes sure that its lock is
    // gone. Without the wait the open below would race against the child's Close.
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    CTamrixDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
}

TEST_F(TamrixDocTest, FilesThatAreNotFamilyDatabasesAreRefusedAndLeftByteIdentical)
{
    // An SQLite file of another program, made here.
    const QString otherSqlite = path(QStringLiteral("other.sqlite"));
    {
        DbDatabase db;
        db.Create(otherSqlite);
        // Clears the application stamp that Create puts into a new file, which turns this one into
        // a foreign SQLite database. The next file keeps the stamp and fails for its missing
        // tables instead, so the two cases test separate checks.
        db.Execute(QStringLiteral("PRAGMA application_id=0"));
        db.Execute(QStringLiteral("CREATE TABLE t (x)"));
        db.Close();
    }
    // An SQLite file with this program's stamp but without the family tables.
    const QString noTables = path(QStringLiteral("notables.tdb"));
    {
        DbDatabase db;
        db.Create(noTables);
        db.Execute(QStringLiteral("CREATE TABLE t (x)"));
        db.Close();
    }
    QByteArray jet(4096, '\0');
    // The length is passed explicitly because the bytes include zeros, at which a plain C string
    // would end. Both replacements are as long as what they replace, 4 bytes at offset 0 and 15 at
    // offset 4, so the block stays 4096 bytes long.
    jet.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
    jet.replace(4, 15, QByteArray("Standard Jet DB"));
    WriteFile(path(QStringLiteral("old.tdb")), jet);
    QByteArray random;
    for (int i = 0; i < 8192; ++i)
        random.append(char((i * 7919 + 13) % 251));
    WriteFile(path(QStringLiteral("random.tdb")), random);
    WriteFile(path(QStringLiteral("empty.tdb")), QByteArray());

    struct Case
    {
        // Pairs a file with the string resource expected in its message. The old Jet file has a
        // text of its own; the other four share the general one.
        QString file;
        int textId;
    };
    const Case cases[] = {
        {path(QStringLiteral("old.tdb")), 41789},
        {path(QStringLiteral("random.tdb")), 41788},
        {path(QStringLiteral("empty.tdb")), 41788},
        {otherSqlite, 41788},
        {noTables, 41788},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The listing and the bytes are taken before the open and include hidden files, so a
        // journal left behind shows up even when the database file itself is unchanged.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        const QByteArray bytes = ReadFile(c.file);
        messages().Clear();
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(c.file));
        EXPECT_EQ(doc.GetDatabase(), nullptr);
        ASSERT_EQ(messages().Messages().size(), 1);
        const MessageRequest& shown = messages().Messages().first();
        EXPECT_EQ(shown.heading, ResString(41679));
        EXPECT_EQ(shown.text, FormatText(ResString(c.textId), c.file));
        EXPECT_EQ(ReadFile(c.file), bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before); // no journal left
    }
    EXPECT_TRUE(ResString(41789).contains(QStringLiteral("Jet")));
}

TEST_F(TamrixDocTest, ANewerDatabaseIsRefusedAndNotWritten)
{
    MakeDatabase(path());
    Sql(path(), QStringLiteral("UPDATE [Tamrix] SET [Data Version] = '20991231'"));
    // Read after the version was raised, since that change alters the file too. The comparison at
    // the end is with the file exactly as the document first met it.
    const QByteArray bytes = ReadFile(path());
    CTamrixDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path()));
    EXPECT_EQ(doc.GetDatabase(), nullptr);
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().LastText(), FormatText(ResString(41787), path()));
    EXPECT_EQ(ReadFile(path()), bytes);
}

TEST_F(TamrixDocTest, AnOlderDatabaseIsUpgradedWhenTheUserAgreesAndLeftAsItWasOnNo)
{
    MakeDatabase(path());
    // 20050315 is below the current 20060601, so the open has to ask before it upgrades. The
    // question names both versions, which lets the user see what would change.
    Sql(path(), QStringLiteral("UPDATE [Tamrix] SET [Data Version] = '20050315'"));
    const QByteArray bytes = ReadFile(path());
    {
        messages().Script(IDNO);
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path()));
        EXPECT_EQ(doc.GetDatabase(), nullptr);
        ASSERT_EQ(messages().Messages().size(), 1);
        const MessageRequest& shown = messages().Messages().first();
        EXPECT_EQ(shown.heading, ResString(2259));
        EXPECT_TRUE(shown.text.contains(QStringLiteral("20050315"))) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QStringLiteral("20060601"))) << shown.text.toStdString();
        EXPECT_EQ(ReadFile(path()), bytes);
    }
    messages().Clear();
    messages().Script(IDYES);
    CTamrixDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_EQ(doc.GetDataVersion(), 20060601);
    ASSERT_NE(doc.GetDatabase(), nullptr);
    EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT [Data Version] FROM [Tamrix]")).toString(),
        QStringLiteral("20060601"));
    EXPECT_EQ(messages().Messages().first().heading, ResString(2259));
}

// The oldest format's places are renumbered by the upgrade the user is
// asked about, never before: No (or the preference to open databases for
// reading only, whatever is answered) leaves the file byte for byte; Yes
// renumbers them and brings the file up to date, running no trigger of
// another program that the user chose to keep.
TEST_F(TamrixDocTest, TheOldestFormatIsConvertedOnlyByTheUpgradeTheUserAccepts)
{
    MakeDatabase(path());
    Sql(path(), QStringLiteral("UPDATE [Tamrix] SET [Data Version] = '20020607'"));
    // QString::arg fills every place with the lowest number, so the first call sets both %1 and
    // the second sets %2. Type 5 becomes ('P5', 5, 5) and type 8 becomes ('P8', 8, 2): odd types
    // get level 5, even ones level 2. The name keeps the old type, so a place can still be found
    // after its type has been renumbered.
    for (int type : {4, 5, 6, 7, 8, 9, 11})
        Sql(path(), QStringLiteral("INSERT INTO [Places] ([ADM], [Type], [Level]) VALUES ('P%1', %1, %2)")
                        .arg(type)
                        .arg(type % 2 ? 5 : 2));
    // Twenty people make the trigger's effect visible: it deletes those with an ID above 1, so a
    // single run would leave 1 of 20.
    for (int id = 1; id <= 20; ++id)
        Sql(path(), QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (%1, 'Person %1')").arg(id));
    // Another program's trigger on the places, which would delete people.
    Sql(path(), QStringLiteral("CREATE TRIGGER [Tidy] AFTER UPDATE ON [Places] "
                               "BEGIN DELETE FROM [Individuals] WHERE [ID] > 1; END"));
    const QString before = FileSha256(path());
    // Reads the places back as text such as 5:5 or 8:2, in a fixed order of old types, so that two
    // calls can be compared as whole lists. Each lookup opens its own read-only connection, so
    // call it while no document has the file.
    auto placesAsStored = [this] {
        QStringList places;
        for (int type : {4, 5, 6, 7, 8, 9, 11})
            places << Value(path(), QStringLiteral("SELECT [Type] || ':' || [Level] FROM [Places] WHERE [ADM] = 'P%1'")
                                        .arg(type))
                          .toString();
        return places;
    };
    const QStringList oldPlaces = placesAsStored();
    // Declined: the trigger kept, then No to the upgrade.
    {
        // The answers are used in the order in which the questions come: the first No keeps the
        // foreign trigger, the second declines the upgrade.
        messages().Script({IDNO, IDNO});
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path()));
        EXPECT_EQ(messages().Messages().size(), 2) << allMessages().toStdString();
        EXPECT_EQ(messages().Messages().last().heading, ResString(2259)) << allMessages().toStdString();
    }
    EXPECT_EQ(FileSha256(path()), before);
    // Read only: Enter at every question upgrades nothing.
    messages().Clear();
    options.Editing = 1;
    {
        // Three agreeing answers are queued but a single message is expected. With read-only
        // editing the open stops at that message, so no Yes can reach an upgrade question.
        messages().Script({IDYES, IDYES, IDOK});
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path()));
        ASSERT_EQ(messages().Messages().size(), 1) << allMessages().toStdString();
        EXPECT_EQ(messages().LastText(), FormatText(ResString(41976), path()));
    }
    EXPECT_EQ(FileSha256(path()), before);
    EXPECT_EQ(placesAsStored(), oldPlaces);
    // Accepted, with the trigger kept: converted and upgraded, nobody lost.
    messages().Clear();
    options.Editing = 0;
    messages().Script({IDNO, IDYES, IDOK});
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_EQ(doc.GetDataVersion(), 20060601) << allMessages().toStdString();
    // Closed before the checks so that they read the finished file over a separate connection and
    // not the state of the document's own.
    doc.OnCloseDocument();
    EXPECT_EQ(Value(path(), QStringLiteral("SELECT [Data Version] FROM [Tamrix]")).toString(), QStringLiteral("20060601"));
    EXPECT_EQ(Value(path(), QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 20);
    EXPECT_EQ(Value(path(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Tidy'")).toInt(), 1);
    // New numbers overlap old ones, so each place must be converted once from its old type. Steps
    // applied one after another to the same rows in rising order would carry type 5 on to 6, 7, 9
    // and finally 12 instead of stopping at 6. Level 5 becomes 6 while level 2 stays, so the odd
    // old types end at 6 and the even ones at 2.
    const QList<std::pair<int, int>> expected = {{4, 4}, {5, 6}, {6, 7}, {7, 9}, {8, 11}, {9, 12}, {11, 14}};
    for (const auto& [old, now] : expected) {
        EXPECT_EQ(Value(path(), QStringLiteral("SELECT [Type] FROM [Places] WHERE [ADM] = 'P%1'").arg(old)).toInt(), now)
            << old;
        EXPECT_EQ(Value(path(), QStringLiteral("SELECT [Level] FROM [Places] WHERE [ADM] = 'P%1'").arg(old)).toInt(),
            old % 2 ? 6 : 2);
    }
}

TEST_F(TamrixDocTest, EditingOneOpensReadOnlyAndAnEmptySettingsTableGetsAFreshRow)
{
    MakeDatabase(path());
    Sql(path(), QStringLiteral("DELETE FROM [Tamrix]"));
    options.Editing = 1;
    {
        CTamrixDoc doc;
        // A read-only document cannot add the missing settings row, yet it opens and reports the
        // current data version from its own state. The count of 0 rows after it closes confirms
        // that nothing reached the file.
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        EXPECT_TRUE(doc.GetDatabase()->IsReadOnly());
        EXPECT_EQ(doc.GetDataVersion(), 20060601);
        EXPECT_EQ(doc.OpenRecordsetCount(), 41);
        EXPECT_FALSE(doc.Tables().m_pIndividualsSet->CanUpdate());
        doc.SetCurrentResearcher(3); // the document only
        EXPECT_EQ(doc.GetCurrentResearcher(), 3);
    }
    EXPECT_EQ(Value(path(), QStringLiteral("SELECT count(*) FROM [Tamrix]")).toInt(), 0);
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    options.Editing = 0;
    // Writable, the missing row is reported and added only when the user
    // agrees; declined, the file is left as it was and not opened.
    const QString before = FileSha256(path());
    const QString question = FormatText(ResString(41964), path(), QStringLiteral("20060601"));
    messages().Script(IDNO);
    {
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path()));
        EXPECT_EQ(doc.GetDatabase(), nullptr);
    }
    ASSERT_EQ(messages().Messages().size(), 1) << allMessages().toStdString();
    EXPECT_EQ(messages().LastText(), question);
    EXPECT_EQ(FileSha256(path()), before);
    // Never added behind the user's back on the quiet reopen at start-up.
    messages().Clear();
    // During the reopen at start-up there is no question to answer, so a file that would need one
    // fails to open without a message. The flag is put back right after the block, because the
    // last open needs the question to be shown.
    options.ReopeningDatabases = true;
    {
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path()));
    }
    options.ReopeningDatabases = false;
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    EXPECT_EQ(FileSha256(path()), before);

    messages().Script(IDYES);
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_EQ(messages().LastText(), question);
    EXPECT_FALSE(doc.GetDatabase()->IsReadOnly());
    EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Tamrix]")).toInt(), 1);
    EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT [Data Version] FROM [Tamrix]")).toString(),
        QStringLiteral("20060601"));
}

TEST_F(TamrixDocTest, ASettingsTableWithFewerColumnsStillOpens)
{
    MakeDatabase(path());
    Sql(path(), QStringLiteral("ALTER TABLE [Tamrix] DROP COLUMN [Last Event Template Language]"));
    Sql(path(), QStringLiteral("ALTER TABLE [Tamrix] DROP COLUMN [Last Event Template Group]"));
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    // Code 84 stands for the language column dropped above. Reading it gives 0 and does not fail,
    // while code 54, whose column is still there, can be written and read as usual.
    EXPECT_EQ(doc.GetLastRecordID(84), 0);
    doc.SetLastRecordID(54, 12);
    EXPECT_EQ(doc.GetLastRecordID(54), 12);
    CTamrixSet settings(doc.GetDatabase());
    // Column names are accepted with or without square brackets. The recordset then binds just
    // these two, so it does not need the dropped columns.
    settings.RestrictToColumns({QStringLiteral("Data Version"), QStringLiteral("[Marks]")});
    EXPECT_EQ(settings.BoundColumnCount(), 2);
}

TEST_F(TamrixDocTest, SaveAsWritesACompactedCopyThatOpens)
{
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnNewDocument(path()));
    DbDatabase* db = doc.GetDatabase();
    // One transaction around the inserts avoids a commit for each of the 2000 rows. Their 800,000
    // characters fill roughly 195 pages of 4096 bytes.
    db->BeginTrans();
    for (int i = 0; i < 2000; ++i)
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Note]) VALUES (?)"), {QString(400, QLatin1Char('n'))});
    db->CommitTrans();
    db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [ID] > 10"));
    const qint64 originalSize = db->QueryValue(QStringLiteral("PRAGMA page_count")).toLongLong() * 4096;
    // Deleting rows does not shrink an SQLite file; the emptied pages go onto its free list. This
    // confirms that the file has such slack, without which the copy's smaller size would prove
    // nothing.
    ASSERT_GT(db->QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 100);

    QList<int> hints;
    // The receiver goes before the document, which sends a hint when it closes.
    const QMetaObject::Connection watch =
        QObject::connect(&doc, &CTamrixDoc::updateHint, [&](QObject*, int hint, QObject*) { hints << hint; });
    const auto unwatch = qScopeGuard([&] { QObject::disconnect(watch); });
    const QString copy = path(QStringLiteral("Copy.tdb"));
    // A successful save moves the document to the copy: path, connection and recordsets all belong
    // to the new file. The old connection ends on the way, so windows receive the closing hint
    // once, although the document itself stays open.
    ASSERT_TRUE(doc.DoSave(copy)) << allMessages().toStdString();
    EXPECT_EQ(doc.GetPathName(), copy);
    EXPECT_EQ(doc.GetDatabase()->GetName(), copy);
    EXPECT_TRUE(doc.IsVersionTested());
    EXPECT_EQ(doc.OpenRecordsetCount(), 41);
    EXPECT_EQ(hints, QList<int>{CTamrixDoc::kHintDatabaseClosing});
    EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Notes]")).toInt(), 10);
    EXPECT_EQ(doc.GetDatabase()->QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    EXPECT_LT(QFileInfo(copy).size(), originalSize / 2);
    EXPECT_FALSE(doc.DoSave(QString())); // no name, no dialog in the core

    // The original is left as it was and can be opened beside the copy.
    CTamrixDoc original;
    ASSERT_TRUE(original.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_EQ(original.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Notes]")).toInt(), 10);
    // Saving onto a file another document holds is refused.
    EXPECT_FALSE(doc.OnSaveDocument(path()));
    EXPECT_EQ(doc.GetDatabase()->GetName(), copy);
    // Saving under its own name reopens it.
    EXPECT_TRUE(doc.OnSaveDocument(copy));
    EXPECT_EQ(doc.OpenRecordsetCount(), 41);
}

TEST_F(TamrixDocTest, ClosingSendsTheGoingAwayHintAndLeavesTheList)
{
    // Held by pointer so that the test can close the document first and destroy it later, and see
    // which of the two steps sends the hint.
    auto doc = std::make_unique<CTamrixDoc>();
    ASSERT_TRUE(doc->OnNewDocument(path()));
    EXPECT_TRUE(AppServices::openDatabases().contains(doc.get()));
    EXPECT_EQ(AppServices::activeDatabase(), doc.get());
    QList<std::tuple<QObject*, int, QObject*>> hints;
    QObject::connect(doc.get(), &CTamrixDoc::updateHint,
        [&](QObject* sender, int hint, QObject* object) { hints.append({sender, hint, object}); });
    doc->OnCloseDocument();
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(std::get<0>(hints[0]), nullptr);
    EXPECT_EQ(std::get<1>(hints[0]), 0x4000);
    EXPECT_EQ(std::get<2>(hints[0]), doc.get());
    EXPECT_TRUE(doc->IsClosing());
    EXPECT_EQ(doc->GetDatabase(), nullptr);
    EXPECT_EQ(doc->OpenRecordsetCount(), 0);
    EXPECT_FALSE(AppServices::openDatabases().contains(doc.get()));
    EXPECT_EQ(AppServices::activeDatabase(), nullptr);
    // The hint list is declared after the document but the document is destroyed here by hand,
    // while the list the connected lambda writes to still exists.
    doc.reset(); // closed already: no second hint
    EXPECT_EQ(hints.size(), 1);

    // A document destroyed without a close sends it too, and the file is free.
    int destroyedHints = 0;
    {
        CTamrixDoc other;
        ASSERT_TRUE(other.OnOpenDocument(path()));
        QObject::connect(&other, &CTamrixDoc::updateHint, [&](QObject*, int hint, QObject*) {
            destroyedHints += hint == CTamrixDoc::kHintDatabaseClosing;
        });
    }
    EXPECT_EQ(destroyedHints, 1);
    CTamrixDoc again;
    EXPECT_TRUE(again.OnOpenDocument(path()));
}

TEST_F(TamrixDocTest, TheApplicationListRegistersOnceAndFindsTheDocumentOfAConnection)
{
    CTamrixDoc first;
    ASSERT_TRUE(first.OnNewDocument(path(QStringLiteral("A.tdb"))));
    CTamrixDoc second;
    ASSERT_TRUE(second.OnNewDocument(path(QStringLiteral("B.tdb"))));
    // The result tells whether the list changed: 0 when a listed document is added again, 1 when
    // one is removed, 0 when it is already gone. Adding the first document again does not make it
    // the active one either.
    EXPECT_EQ(AppServices::registerDatabase(&first, true), 0);
    EXPECT_EQ(AppServices::openDatabases(), (QList<CTamrixDoc*>{&first, &second}));
    EXPECT_EQ(AppServices::activeDatabase(), &second);
    // A null connection stands for the active document; otherwise the document that owns the
    // connection is looked up in the application's list.
    EXPECT_EQ(CTamrixDoc::FindDatabaseDoc(nullptr), &second);
    EXPECT_EQ(CTamrixDoc::FindDatabaseDoc(first.GetDatabase()), &first);
    EXPECT_EQ(GetRecordsetDocument(first.Tables().m_pIndividualsSet.get()), &first);
    EXPECT_EQ(AppServices::registerDatabase(&second, false), 1);
    EXPECT_EQ(AppServices::registerDatabase(&second, false), 0);
    // Removing the active document leaves none active, and the remaining one does not move up.
    // Since the lookup goes through the list, the second document is no longer found although its
    // database is still open.
    EXPECT_EQ(AppServices::activeDatabase(), nullptr);
    EXPECT_EQ(CTamrixDoc::FindDatabaseDoc(second.GetDatabase()), nullptr);
}

TEST_F(TamrixDocTest, TheFortyOneRecordsetsOpenWithTheirIndexesAndClose)
{
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnNewDocument(path()));
    EXPECT_EQ(doc.OpenRecordsetCount(), 41);
    EXPECT_EQ(doc.Tables().m_pWitnessesSet->GetCurrentIndex(), QStringLiteral("Individual"));
    EXPECT_EQ(doc.Tables().m_pChildtoFamSet->GetCurrentIndex(), QStringLiteral("PrimaryKey"));
    EXPECT_EQ(doc.Tables().m_pIndividualsSet->GetCurrentIndex(), QStringLiteral("PrimaryKey"));
    // The casts give both pointers the common base type, which the braced list needs in order to
    // have a single element type.
    for (DbRecordset* set : {static_cast<DbRecordset*>(doc.Tables().m_pIndividualsSet.get()),
             static_cast<DbRecordset*>(doc.Tables().m_pWitnessesSet.get())})
        EXPECT_EQ(set->GetDatabase(), doc.GetDatabase());
    EXPECT_TRUE(doc.CheckRecordCounts().isEmpty());
    // Closing the recordsets resets their pointers but keeps the connection, so OpenRecordsets can
    // bring all 41 back without opening the file again. Pointers to the old recordsets must not be
    // kept across this.
    doc.CloseRecordsets();
    EXPECT_EQ(doc.OpenRecordsetCount(), 0);
    EXPECT_EQ(doc.Tables().m_pIndividualsSet, nullptr);
    EXPECT_TRUE(doc.OpenRecordsets());
    EXPECT_EQ(doc.OpenRecordsetCount(), 41);
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
}

// The table recordsets of a file that has what they need are made at their
// first use, and read and write as those made at the open did; once closed,
// none is made again.
TEST_F(TamrixDocTest, ARecordsetMadeAtItsFirstUseReadsAndWritesAsBefore)
{
    MakeDatabase(path());
    Sql(path(), QStringLiteral("INSERT INTO [Places] ([ID], [ADM], [Type], [Level]) VALUES (7, 'Kept', 4, 2)"));
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
        // The two counts differ on purpose: the open count includes recordsets that are ready but
        // not yet made, the made count covers those that exist as objects.
        EXPECT_EQ(doc.OpenRecordsetCount(), 41);
        EXPECT_LT(doc.MadeRecordsetCount(), 41);
        ASSERT_NE(doc.Tables().m_pPlacesSet, nullptr);
        // The reference is valid until CloseRecordsets, which destroys the recordset, so it must
        // not be used after that call.
        CPlacesSet& places = *doc.Tables().m_pPlacesSet;
        EXPECT_EQ(places.GetCurrentIndex(), QStringLiteral("PrimaryKey"));
        EXPECT_EQ(places.m_ID, 7); // on the first row of its index
        ASSERT_TRUE(places.FindByID(7));
        EXPECT_EQ(places.m_ADM, QStringLiteral("Kept"));
        // Fields are assigned between Edit and Update, and Update writes them. The row is then
        // looked up again so that the check reads the stored values and not the ones just
        // assigned.
        places.Edit();
        places.m_ADM = QStringLiteral("Written");
        places.m_Type = 5;
        places.Update();
        ASSERT_TRUE(places.FindByID(7));
        EXPECT_EQ(places.m_ADM, QStringLiteral("Written"));
        EXPECT_EQ(doc.Tables().m_pWitnessesSet->GetCurrentIndex(), QStringLiteral("Individual"));
        doc.CloseRecordsets();
        EXPECT_EQ(doc.OpenRecordsetCount(), 0);
        // After the close, looking at the member gives null and does not make a recordset, which
        // the made count of 0 on the next line confirms.
        EXPECT_EQ(doc.Tables().m_pPlacesSet, nullptr);
        EXPECT_EQ(doc.MadeRecordsetCount(), 0);
    }
    EXPECT_EQ(Value(path(), QStringLiteral("SELECT [ADM] || ':' || [Type] FROM [Places] WHERE [ID] = 7")).toString(),
        QStringLiteral("Written:5"));
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
}

// A table without a column its recordset binds fails the open with the
// table's own report and the offer of a repair, as a missing index does.
TEST_F(TamrixDocTest, ATableWithoutAColumnItsRecordsetBindsFailsTheOpen)
{
    MakeDatabase(path());
    Sql(path(), QStringLiteral("ALTER TABLE [Places] DROP COLUMN [Latitude]"));
    // OK dismisses the report about the table, No declines the repair, so the open fails with two
    // messages and no database.
    messages().Script({IDOK, IDNO});
    CTamrixDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path()));
    EXPECT_EQ(doc.GetDatabase(), nullptr);
    ASSERT_EQ(messages().Messages().size(), 2) << allMessages().toStdString();
    EXPECT_TRUE(messages().Messages().first().text.contains(QStringLiteral("Places")))
        << allMessages().toStdString();
    EXPECT_EQ(messages().Messages().last().heading, ResString(2256));
}

TEST_F(TamrixDocTest, AMissingIndexIsRepairedWhenTheUserAgreesAndRefusedOtherwise)
{
    MakeDatabase(path());
    // Index names share one namespace within an SQLite database, so the table's name is part of
    // this one. GetIndex below takes the table and the short index name separately.
    Sql(path(), QStringLiteral("DROP INDEX [Witnesses.Individual]"));
    {
        messages().Script({IDOK, IDNO}); // the table's own report, then the offer
        CTamrixDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path()));
        EXPECT_EQ(doc.GetDatabase(), nullptr);
        ASSERT_EQ(messages().Messages().size(), 2) << allMessages().toStdString();
        EXPECT_EQ(messages().Messages().last().heading, ResString(2256));
        EXPECT_TRUE(messages().LastText().contains(ResString(2258)));
    }
    messages().Clear();
    // The offer, the confirmation of the repair, its report.
    messages().Script({IDOK, IDYES, IDOK});
    CTamrixDoc doc;
    // The repair happens inside the open: once the user has agreed, the same call rebuilds the
    // index and goes on to succeed, so the caller does not have to try again.
    EXPECT_TRUE(doc.OnOpenDocument(path())) << allMessages().toStdString();
    EXPECT_EQ(messages().Messages().last().heading, ResString(41777));
    ASSERT_NE(doc.GetDatabase(), nullptr);
    EXPECT_EQ(doc.GetDatabase()->GetIndex(QStringLiteral("Witnesses"), QStringLiteral("Individual")).fields,
        QStringList{QStringLiteral("Ind ID")});
}

TEST_F(TamrixDocTest, TheRecordCountTestPassesEmptyAndFilledTables)
{
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnNewDocument(path()));
    EXPECT_TRUE(VerifyRecordCount(*doc.Tables().m_pIndividualsSet));
    // The recursive query counts upwards from 1 and adds a row while i is below 250, so the last
    // step turns 249 into 250 and 250 people are inserted by one statement. They arrive over the
    // connection, not through the recordset that is checked next.
    doc.GetDatabase()->Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                       "INSERT INTO [Individuals] ([Name]) SELECT 'P' || i FROM n"));
    EXPECT_TRUE(VerifyRecordCount(*doc.Tables().m_pIndividualsSet));
    EXPECT_TRUE(VerifyRecordCount(*doc.Tables().m_pWitnessesSet));
    // The count test must leave the recordset on the index it had, because later lookups depend on
    // that order.
    EXPECT_EQ(doc.Tables().m_pWitnessesSet->GetCurrentIndex(), QStringLiteral("Individual"));
    EXPECT_TRUE(doc.CheckRecordCounts().isEmpty());
}

TEST_F(TamrixDocTest, LastRecordIdsAndTheCurrentResearcherLiveInTheSettingsRow)
{
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnNewDocument(path()));
    DbDatabase* db = doc.GetDatabase();
    // Ties the number callers pass for a kind of record to the settings column that keeps its last
    // ID.
    struct Case
    {
        int code;
        const char* column;
    };
    const Case cases[] = {{0, "Last Individual"}, {43, "Last Citation"}, {54, "Last Place"}, {76, "Home Individual"},
        {83, "Last Event Template Group"}, {84, "Last Event Template Language"}};
    // The ID is raised before each use, so the six columns receive 101 to 106. With distinct
    // values, a code that wrote to the wrong column would be noticed.
    int id = 100;
    for (const Case& c : cases) {
        doc.SetLastRecordID(c.code, ++id);
        EXPECT_EQ(doc.GetLastRecordID(c.code), id) << c.code;
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [%1] FROM [Tamrix]").arg(QLatin1String(c.column))).toInt(), id);
    }
    db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Last Place] = NULL"));
    EXPECT_EQ(doc.GetLastRecordID(54), 0);
    // Code 45 has no column in the settings row. Setting it changes nothing and reading it gives
    // 0, and comparing the complete row shows that no other column was hit by mistake.
    const QList<QVariantList> before = db->Query(QStringLiteral("SELECT * FROM [Tamrix]"));
    doc.SetLastRecordID(45, 7);
    EXPECT_EQ(doc.GetLastRecordID(45), 0);
    EXPECT_EQ(db->Query(QStringLiteral("SELECT * FROM [Tamrix]")), before);

    // The researcher must exist to be current.
    db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Researcher ID] = 5"));
    // The row names researcher 5, but the Researchers table has no such record yet, so loading
    // gives -1 for nobody. Once the record exists the same stored ID is accepted.
    EXPECT_EQ(doc.LoadCurrentResearcher(), -1);
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (5, 'Me')"));
    EXPECT_EQ(doc.LoadCurrentResearcher(), 5);
    // Nobody is -1 in the document but 0 in the settings row, so code that reads the column
    // directly must treat 0 as no researcher.
    doc.SetCurrentResearcher(-1);
    EXPECT_EQ(doc.GetCurrentResearcher(), -1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Researcher ID] FROM [Tamrix]")).toInt(), 0);
    // Without a row, setting the researcher adds one that keeps it.
    db->Execute(QStringLiteral("DELETE FROM [Tamrix]"));
    doc.SetCurrentResearcher(5);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Researcher ID] FROM [Tamrix]")).toInt(), 5);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Data Version] FROM [Tamrix]")).toString(),
        QStringLiteral("20060601"));
    EXPECT_EQ(doc.LoadCurrentResearcher(), 5);
}

TEST_F(TamrixDocTest, TheSettingsRowKeepsAnyNumberOfMarksAndStoresEmptyTextsAsNull)
{
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnNewDocument(path()));
    // 20,000 integers of 4 bytes make 80,000 bytes, the length that the last query expects. Many
    // of the bytes are zero, so marks cut off at the first zero would be noticed as well.
    QByteArray marks;
    for (int i = 0; i < 20000; ++i)
        marks.append(reinterpret_cast<const char*>(&i), sizeof i);
    {
        CTamrixSet settings(doc.GetDatabase());
        settings.Open();
        ASSERT_FALSE(settings.IsEOF());
        settings.Edit();
        settings.m_Marks = marks;
        settings.m_Description.clear();
        settings.m_Surety2.clear();
        settings.Update();
    }
    // Plain SQL can store an empty text, which the recordset would not write. The later update
    // changes only m_LastList, yet the final query finds this column NULL, so saving the row also
    // cleans up empty texts that were there before.
    doc.GetDatabase()->Execute(QStringLiteral("UPDATE [Tamrix] SET [Copyright] = ''"));
    {
        CTamrixSet settings(doc.GetDatabase());
        settings.Open();
        EXPECT_EQ(settings.m_Marks, marks);
        // The cleared second label comes back as an empty entry and is not left out, so a label's
        // position in the list still matches its number.
        QStringList labels;
        settings.GetSuretyLabels(labels);
        EXPECT_EQ(labels, (QStringList{ResString(41784), QString(), ResString(41786)}));
        settings.Edit();
        settings.m_LastList = 3;
        settings.Update();
    }
    const QList<QVariantList> rows = doc.GetDatabase()->Query(
        QStringLiteral("SELECT [Description] IS NULL, [Surety2] IS NULL, [Copyright] IS NULL, length([Marks]) FROM [Tamrix]"));
    EXPECT_EQ(rows.first(), (QVariantList{1, 1, 1, 80000}));
}

TEST_F(TamrixDocTest, FileReferencesResolveByRootAndByTheFoldersSearched)
{
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnNewDocument(path()));
    const QString folder = dir.path() + QLatin1Char('/');
    // A quoted root at the start is replaced by the folder it stands for, here that of the
    // database, and backslashes become slashes. The case of the root does not matter, nor does a
    // missing separator after it, and the file need not exist.
    EXPECT_EQ(doc.ResolveFilePath(QStringLiteral("\"DB\"\\Photos\\a.jpg")), folder + QStringLiteral("Photos/a.jpg"));
    EXPECT_EQ(doc.ResolveFilePath(QStringLiteral("\"db\"Photos\\a.jpg")), folder + QStringLiteral("Photos/a.jpg"));
    // No data folder is set yet, so this root has nothing to stand for and the reference comes
    // back unchanged, backslashes included. The same goes for an unknown root and for a path with
    // a drive letter.
    EXPECT_EQ(doc.ResolveFilePath(QStringLiteral("\"DATA\"\\a.jpg")), QStringLiteral("\"DATA\"\\a.jpg"));
    EXPECT_EQ(doc.ResolveFilePath(QStringLiteral("\"XYZ\"\\a.jpg")), QStringLiteral("\"XYZ\"\\a.jpg"));
    EXPECT_EQ(doc.ResolveFilePath(QStringLiteral("C:\\x\\a.jpg")), QStringLiteral("C:\\x\\a.jpg"));
    // A plain name is found in the database's folder, after the data folder.
    EXPECT_EQ(doc.ResolveFilePath(QStringLiteral("a.jpg")), QStringLiteral("a.jpg"));
    // A plain name is resolved by looking for the file, so creating it changes the answer from the
    // bare name to the full path in the database's folder.
    WriteFile(path(QStringLiteral("a.jpg")), "jpeg");
    EXPECT_EQ(doc.ResolveFilePath(QStringLiteral("a.jpg")), folder + QStringLiteral("a.jpg"));
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    WriteFile(path(QStringLiteral("data/a.jpg")), "jpeg");
    // The folder is written with plain SQL and is seen by the next call, so it is read from the
    // settings row when needed. Both folders now contain a.jpg, and the result shows that the data
    // folder is searched first.
    doc.GetDatabase()->Execute(QStringLiteral("UPDATE [Tamrix] SET [Data Folder] = ?"), {dir.filePath(QStringLiteral("data"))});
    EXPECT_EQ(doc.GetDataFolder(), dir.filePath(QStringLiteral("data")));
    EXPECT_EQ(doc.ResolveFilePath(QStringLiteral("a.jpg")), folder + QStringLiteral("data/a.jpg"));
}
