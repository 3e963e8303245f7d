// The import's two ways of writing: into an existing database it keeps the
// crash journal and undoes everything on a failure; into a database made for
// it (removed by the caller on a failure) it loads without the journal and
// leaves the file in its normal journal mode, whole.
#include "GEDCOMImportSupport.h"

#include "gedcom/import/GEDCOMNewDatabaseImport.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "support/WriteFaults.h"

#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <memory>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file of many people, each with a name, a birth with a date and place, a
// death and a note, and a family for every pair.
QStringList ManyPeople(int people)
{
    QStringList records;
    for (int i = 1; i <= people; ++i) {
        records << QStringLiteral("0 @I%1@ INDI").arg(i) << QStringLiteral("1 NAME Given%1 /Surname%2/").arg(i).arg(i % 97)
                << QStringLiteral("1 SEX %1").arg(i % 2 ? u'M' : u'F') << QStringLiteral("1 BIRT")
                << QStringLiteral("2 DATE %1 JAN %2").arg(1 + i % 28).arg(1700 + i % 200)
                << QStringLiteral("2 PLAC Town%1, County%2").arg(i % 150).arg(i % 11) << QStringLiteral("1 DEAT")
                << QStringLiteral("2 DATE %1").arg(1780 + i % 200)
                << QStringLiteral("1 NOTE Lived in the parish, person %1.").arg(i);
        if (i % 2 == 0)
            records << QStringLiteral("1 FAMS @F%1@").arg(i / 2);
        else
            records << QStringLiteral("1 FAMS @F%1@").arg((i + 1) / 2);
    }
    for (int f = 1; 2 * f <= people; ++f)
        records << QStringLiteral("0 @F%1@ FAM").arg(f) << QStringLiteral("1 HUSB @I%1@").arg(2 * f - 1)
                << QStringLiteral("1 WIFE @I%1@").arg(2 * f) << QStringLiteral("1 MARR")
                << QStringLiteral("2 DATE %1").arg(1720 + f % 200);
    return GedcomImportTest::File(records);
}

// The dump with the times of writing left out: two loads a moment apart
// write the same rows at different times.
QStringList DumpWithoutTimes(DbDatabase& database)
{
    static const QRegularExpression stamp(QStringLiteral("\\|4\\d{4}\\.\\d+(?=\\||$)"));
    QStringList rows = SortedDump(database);
    for (QString& row : rows)
        row.replace(stamp, QStringLiteral("|time"));
    return rows;
}

QString JournalMode(DbDatabase& database)
{
    return database.QueryValue(QStringLiteral("PRAGMA journal_mode")).toString().toLower();
}

using GedcomBulkLoadTest = GedcomImportTest;

// A new database whose row writes fail at an armed write; says whether the
// failure was reached as it closes (the injector goes with the connection).
struct FaultedDatabase : CTamrixDoc
{
    explicit FaultedDatabase(bool& fired)
    {
        QObject::connect(this, &CTamrixDoc::updateHint, this, [this, &fired](QObject*, int hint, QObject*) {
            if (hint == kHintDatabaseClosing && faults) {
                fired = faults->Fired();
                faults.reset();
            }
        });
    }
    std::unique_ptr<WriteFaultInjector> faults;
};

// A failure at every 10,000th row write of an import into a database that
// holds people already undoes the whole import; the run that reaches no
// failure imports everyone.
TEST_F(GedcomBulkLoadTest, ImportIntoAnExistingDatabaseIsUndoneByAFailureAtAnyWrite)
{
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Kept /Before/", "1 BIRT", "2 DATE 1800"}))) << logText();
    ASSERT_EQ(Analyse(ManyPeople(3000)), GedcomOpenResult::Analysed);
    options.m_bNewDatabase = 0;
    const QStringList before = SortedDump(*db);
    WriteFaultInjector faults(*db);
    // The journal mode the file is in while the import runs, looked at
    // whenever the import handles events.
    QSet<QString> modes;
    const auto previousPump = AppServices::installPump([&] {
        modes.insert(JournalMode(*db));
        return 0;
    });
    const auto restorePump = qScopeGuard([&] { AppServices::installPump(previousPump); });
    int failures = 0;
    for (int k = 10000;; k += 10000) {
        SCOPED_TRACE(k);
        faults.Arm(k);
        const bool imported = options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false);
        if (!faults.Fired()) {
            EXPECT_TRUE(imported) << logText();
            break;
        }
        ++failures;
        EXPECT_FALSE(imported);
        ASSERT_EQ(SortedDump(*db), before);
        // The file is still written with its crash journal.
        EXPECT_EQ(JournalMode(*db), QStringLiteral("wal"));
    }
    // The file is large enough that several writes were made to fail.
    EXPECT_GE(failures, 2);
    EXPECT_EQ(modes, QSet<QString>{QStringLiteral("wal")});
    EXPECT_EQ(count(QStringLiteral("Individuals")), 3001);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] = 'Kept /Before/'")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("Families")), 1500);
}

// The import into a new database: what the bulk load leaves equals what the
// journalled load leaves, in the normal journal mode, and the check finds
// the file whole.
TEST_F(GedcomBulkLoadTest, BulkLoadIntoANewDatabaseWritesWhatTheJournalledLoadWrites)
{
    const QStringList lines = ManyPeople(400);
    ASSERT_TRUE(Import(lines)) << logText();
    const QStringList journalledRows = DumpWithoutTimes(*db);

    CTamrixDoc fresh;
    fresh.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
    ASSERT_TRUE(fresh.OnNewDocument(dir.filePath(QStringLiteral("Fresh.tdb"))));
    CGEDCOMImportOptionsDoc bulk;
    ASSERT_EQ(bulk.OpenSource(dir.filePath(QStringLiteral("family.ged"))), GedcomOpenResult::Analysed);
    bulk.m_bTargetRemovedOnFailure = true;
    DbDatabase& loaded = *fresh.GetDatabase();
    QSet<QString> modes;
    const auto previousPump = AppServices::installPump([&] {
        modes.insert(JournalMode(loaded));
        return 0;
    });
    const bool imported = bulk.GetGEDCOMDoc()->ImportGEDCOM(bulk, fresh, false);
    AppServices::installPump(previousPump);
    ASSERT_TRUE(imported);
    // Loaded without the journal, and given it back afterwards.
    EXPECT_EQ(modes, QSet<QString>{QStringLiteral("off")});
    EXPECT_EQ(JournalMode(loaded), QStringLiteral("wal"));
    EXPECT_EQ(loaded.QueryValue(QStringLiteral("PRAGMA synchronous")).toInt(), 1); // NORMAL
    EXPECT_EQ(loaded.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QStringList bulkRows = DumpWithoutTimes(loaded);
    // The database's description names its own file; every other row is
    // the same.
    const auto description = [](const QString& row) { return row.startsWith(QLatin1String("Tamrix|")); };
    EXPECT_EQ(bulkRows.removeIf(description), 1);
    QStringList journalled = journalledRows;
    EXPECT_EQ(journalled.removeIf(description), 1);
    QStringList onlyBulk, onlyJournalled;
    for (const QString& row : bulkRows)
        if (!journalled.contains(row))
            onlyBulk << row;
    for (const QString& row : journalled)
        if (!bulkRows.contains(row))
            onlyJournalled << row;
    EXPECT_EQ(onlyBulk, QStringList());
    EXPECT_EQ(onlyJournalled, QStringList());
    EXPECT_EQ(loaded.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt(), 400);
}

// A new database whose import fails (an engine failure part-way through
// the unjournalled load) is removed: no file, no journal beside it.
TEST_F(GedcomBulkLoadTest, AFailedImportIntoANewDatabaseLeavesNoFile)
{
    ASSERT_EQ(Analyse(ManyPeople(300)), GedcomOpenResult::Analysed);
    const QString target = dir.filePath(QStringLiteral("New.tdb"));
    CTamrixDoc* made = nullptr;
    QString work;
    GedcomNewDatabaseHooks hooks;
    hooks.askPath = [&](QString& path) {
        path = target;
        return true;
    };
    bool fired = false;
    hooks.createDatabase = [&](const QString& path) -> std::unique_ptr<CTamrixDoc> {
        auto database = std::make_unique<FaultedDatabase>(fired);
        database->SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        if (!database->OnNewDocument(path))
            return nullptr;
        work = path;
        made = database.get();
        database->faults = std::make_unique<WriteFaultInjector>(*made->GetDatabase());
        database->faults->Arm(1000);
        return database;
    };
    bool opened = false;
    hooks.openDatabase = [&](const QString&) -> CTamrixDoc* {
        opened = true;
        return nullptr;
    };
    services.messages().Script(IDOK);
    EXPECT_NE(ImportAnalysedIntoNewDatabase(options, hooks), GedcomNewDatabaseResult::Imported);
    ASSERT_TRUE(made);
    EXPECT_TRUE(fired);
    EXPECT_FALSE(opened);
    for (const char* suffix : {"", "-wal", "-journal", "-shm"}) {
        EXPECT_FALSE(QFile::exists(target + QLatin1String(suffix))) << suffix;
        EXPECT_FALSE(QFile::exists(work + QLatin1String(suffix))) << suffix;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
}


// The hidden work files a new database is built in, left in the folder.
QStringList WorkFilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp"));
}

// The people of a database file, read without opening it for writing; -1
// when it cannot be read.
int PeopleIn(const QString& path)
{
    try {
        DbDatabase file;
        file.Open(path, kDbOpenReadOnly);
        const int people = file.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toInt();
        file.Close();
        return people;
    } catch (const DbException&) {
        return -1;
    }
}

// While the import runs the database exists only under its work name in the
// target's folder; once it is whole it takes the confirmed name (the work
// file gone) and is opened there, naming itself by that name.
TEST_F(GedcomBulkLoadTest, ANewDatabaseIsBuiltUnderAWorkNameAndPutInPlaceWhenWhole)
{
    ASSERT_EQ(Analyse(ManyPeople(300)), GedcomOpenResult::Analysed);
    const QString target = QFileInfo(dir.filePath(QStringLiteral("New.tdb"))).absoluteFilePath();
    QString work;
    GedcomNewDatabaseHooks hooks;
    hooks.askPath = [&](QString& path) {
        path = target;
        return true;
    };
    hooks.createDatabase = [&](const QString& path) -> std::unique_ptr<CTamrixDoc> {
        auto database = std::make_unique<CTamrixDoc>();
        database->SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        if (!database->OnNewDocument(path))
            return nullptr;
        work = path;
        return database;
    };
    QStringList opened;
    hooks.openDatabase = [&](const QString& path) -> CTamrixDoc* {
        opened << path;
        return nullptr;
    };
    int pumps = 0, targetSeen = 0, workMissing = 0;
    const auto previousPump = AppServices::installPump([&] {
        ++pumps;
        targetSeen += QFileInfo::exists(target) ? 1 : 0;
        workMissing += QFileInfo::exists(work) ? 0 : 1;
        return 0;
    });
    const auto restorePump = qScopeGuard([&] { AppServices::installPump(previousPump); });
    services.messages().Script(IDOK);
    ASSERT_EQ(ImportAnalysedIntoNewDatabase(options, hooks), GedcomNewDatabaseResult::Imported) << logText();
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(targetSeen, 0);
    EXPECT_EQ(workMissing, 0);
    EXPECT_EQ(QFileInfo(work).absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_NE(QFileInfo(work).fileName(), QFileInfo(target).fileName());
    EXPECT_EQ(opened, QStringList{target});
    EXPECT_EQ(WorkFilesIn(dir.path()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-wal")));
    EXPECT_EQ(PeopleIn(target), 300);
    DbDatabase made;
    made.Open(target, kDbOpenReadOnly);
    const QString description = made.QueryValue(QStringLiteral("SELECT [Description] FROM [Tamrix]")).toString();
    EXPECT_TRUE(description.startsWith(QStringLiteral("NEW.TDB:"))) << description.toStdString();
    made.Close();
    // The database that was active before stays so until the new one is
    // opened with its windows.
    EXPECT_EQ(AppServices::activeDatabase(), &doc);
}

// A file at the confirmed name is replaced only when the user agrees and
// only by a whole database: declined, or agreed and the import then fails,
// it stays as it was; agreed and imported, the new database stands there
// and a journal the old one left beside it is gone.
TEST_F(GedcomBulkLoadTest, AFileThereIsReplacedOnlyByAWholeDatabase)
{
    struct Case
    {
        const char* name;
        int answer;
        int failAt;
        GedcomNewDatabaseResult result;
        bool replaced;
    };
    const Case cases[] = {
        {"declined", IDNO, 0, GedcomNewDatabaseResult::Cancelled, false},
        {"agreed, failed", IDYES, 500, GedcomNewDatabaseResult::Cancelled, false},
        {"agreed, imported", IDYES, 0, GedcomNewDatabaseResult::Imported, true},
    };
    ASSERT_EQ(Analyse(ManyPeople(200)), GedcomOpenResult::Analysed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("Old.tdb"));
        // The old file carries a family database's head: only a database
        // of this program may be replaced by a new one.
        QByteArray oldBytes("SQLite format 3", 16);
        oldBytes.resize(68, '\0');
        oldBytes += "TMRX the old file";
        WriteFile(target, oldBytes);
        WriteFile(target + QStringLiteral("-wal"), "the old file's journal");
        bool made = false, fired = false;
        GedcomNewDatabaseHooks hooks;
        hooks.askPath = [&](QString& path) {
            path = target;
            return true;
        };
        hooks.createDatabase = [&](const QString& path) -> std::unique_ptr<CTamrixDoc> {
            made = true;
            auto database = std::make_unique<FaultedDatabase>(fired);
            database->SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
            if (!database->OnNewDocument(path))
                return nullptr;
            if (c.failAt) {
                database->faults = std::make_unique<WriteFaultInjector>(*database->GetDatabase());
                database->faults->Arm(c.failAt);
            }
            return database;
        };
        hooks.openDatabase = [](const QString&) -> CTamrixDoc* { return nullptr; };
        services.messages().Script({c.answer, IDOK});
        EXPECT_EQ(ImportAnalysedIntoNewDatabase(options, hooks), c.result);
        ASSERT_GE(services.messages().Messages().size(), 1);
        EXPECT_EQ(services.messages().Messages().first().function, QStringLiteral("YesNoBox"));
        EXPECT_EQ(made, c.answer == IDYES);
        EXPECT_EQ(fired, c.failAt != 0);
        EXPECT_EQ(WorkFilesIn(folder.path()), QStringList());
        if (c.replaced) {
            EXPECT_EQ(PeopleIn(target), 200);
            EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-wal")));
        } else {
            EXPECT_EQ(ReadFile(target), oldBytes);
            EXPECT_EQ(ReadFile(target + QStringLiteral("-wal")), QByteArray("the old file's journal"));
        }
        services.messages().Clear();
        // The analysis is kept by a failed import; a completed one hands
        // it over, so the next case analyses again.
        if (!options.GetGEDCOMDoc()) {
            ASSERT_EQ(Analyse(ManyPeople(200)), GedcomOpenResult::Analysed);
        }
    }
}

// People whose births and marriages cite a parish register, each birth
// with its page: citations by the thousand, as real files hold them.
QStringList CitedPeople(int people)
{
    QStringList records{QStringLiteral("0 @S1@ SOUR"), QStringLiteral("1 TITL Parish register"),
        QStringLiteral("0 @S2@ SOUR"), QStringLiteral("1 TITL Census")};
    for (int i = 1; i <= people; ++i) {
        records << QStringLiteral("0 @I%1@ INDI").arg(i) << QStringLiteral("1 NAME Given%1 /Cited/").arg(i)
                << QStringLiteral("1 BIRT") << QStringLiteral("2 DATE %1").arg(1700 + i % 200)
                << QStringLiteral("2 SOUR @S%1@").arg(1 + i % 2) << QStringLiteral("3 PAGE p. %1").arg(i)
                << QStringLiteral("1 FAMS @F%1@").arg((i + 1) / 2);
    }
    for (int f = 1; 2 * f <= people; ++f)
        records << QStringLiteral("0 @F%1@ FAM").arg(f) << QStringLiteral("1 HUSB @I%1@").arg(2 * f - 1)
                << QStringLiteral("1 WIFE @I%1@").arg(2 * f) << QStringLiteral("1 MARR")
                << QStringLiteral("2 SOUR @S1@");
    return GedcomImportTest::File(records);
}

// Every index of the database, as the engine keeps it.
QStringList IndexDefinitions(DbDatabase& database)
{
    QStringList indexes;
    for (const QVariantList& row : database.Query(QStringLiteral(
             "SELECT tbl_name, name, sql FROM sqlite_master WHERE type = 'index' ORDER BY tbl_name, name")))
        indexes << row.value(0).toString() + QLatin1Char('|') + row.value(1).toString() + QLatin1Char('|')
                + row.value(2).toString();
    return indexes;
}

// The indexes the load takes off (the citations' among them) are all back
// after it, whether it fails part-way or completes, and they find the rows
// written.
TEST_F(GedcomBulkLoadTest, EveryIndexTakenOffForTheLoadIsBackAfterAFailureAndAfterTheLoad)
{
    const QStringList indexes = IndexDefinitions(*db);
    ASSERT_TRUE(Import(File({"0 @S9@ SOUR", "1 TITL Before", "0 @I1@ INDI", "1 NAME Kept /Before/", "1 BIRT",
        "2 SOUR @S9@"}))) << logText();
    EXPECT_EQ(IndexDefinitions(*db), indexes);
    ASSERT_TRUE(indexes.contains(QStringLiteral("Citations|Citations.Source|CREATE INDEX [Citations.Source] ON "
                                                "[Citations] ([Source Ref])")))
        << indexes.join(u'\n').toStdString();
    ASSERT_EQ(Analyse(CitedPeople(600)), GedcomOpenResult::Analysed);
    options.m_bNewDatabase = 0;
    const QStringList rowsBefore = SortedDump(*db);
    {
        WriteFaultInjector faults(*db);
        faults.Arm(900);
        EXPECT_FALSE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false));
        ASSERT_TRUE(faults.Fired());
    }
    EXPECT_EQ(IndexDefinitions(*db), indexes);
    EXPECT_EQ(SortedDump(*db), rowsBefore);
    EXPECT_FALSE(db->HasTable(QStringLiteral("Suspended Indexes")));

    ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false)) << logText();
    EXPECT_EQ(IndexDefinitions(*db), indexes);
    EXPECT_FALSE(db->HasTable(QStringLiteral("Suspended Indexes")));
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Looked up by their indexes: 600 births and 300 marriages cite, the
    // register 300 + 300 times and the census 300; the earlier person's
    // citation is kept.
    const int census = value(QStringLiteral("SELECT [ID] FROM [Sources] WHERE [Title] = 'Census'")).toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] INDEXED BY [Citations.Source] "
                                   "WHERE [Source Ref] = ?"), {census}).toInt(), 300);
    EXPECT_EQ(count(QStringLiteral("Citations")), 901);
    const int person = value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] = 'Given77 /Cited/'"))
                           .toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT c.[Where In Source] FROM [Citations] c INDEXED BY [Citations.IndItem] "
                                   "WHERE c.[Ind Ref] = ?"), {person}).toString(),
        QStringLiteral("p. 77"));
}

// The child side of the killed-import tests: imports a file of many people
// into a new database in the folder the parent names. With "wait" it stops
// at its first pass through the event loop once the import is under way,
// says so by a file, and waits there to be killed.
TEST_F(GedcomBulkLoadTest, ChildImportIntoANewDatabase)
{
    const QString folder = qEnvironmentVariable("TAMRIX_CHILD_IMPORT_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the killed-import tests";
    const bool wait = qEnvironmentVariable("TAMRIX_CHILD_IMPORT_MODE") == QStringLiteral("wait");
    ASSERT_EQ(Analyse(ManyPeople(2000)), GedcomOpenResult::Analysed);
    GedcomNewDatabaseHooks hooks;
    hooks.askPath = [&](QString& path) {
        path = QDir(folder).filePath(QStringLiteral("Family.tdb"));
        return true;
    };
    QString work;
    hooks.createDatabase = [&](const QString& path) -> std::unique_ptr<CTamrixDoc> {
        auto database = std::make_unique<CTamrixDoc>();
        database->SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        if (!database->OnNewDocument(path))
            return nullptr;
        work = path;
        return database;
    };
    hooks.openDatabase = [](const QString&) -> CTamrixDoc* { return nullptr; };
    const auto previousPump = AppServices::installPump([&] {
        if (wait && !work.isEmpty()) {
            WriteFile(QDir(folder).filePath(QStringLiteral("started")), work.toUtf8());
            QThread::sleep(60);
        }
        return 0;
    });
    const auto restorePump = qScopeGuard([&] { AppServices::installPump(previousPump); });
    services.messages().Script(IDOK);
    EXPECT_EQ(ImportAnalysedIntoNewDatabase(options, hooks), GedcomNewDatabaseResult::Imported);
}

// This test program run again as a child, started as a copy of this
// process (fork and exec). A start that runs the child inside this
// process's memory until it execs (the vfork-like start of QProcess) also
// runs the child's libc calls through ThreadSanitizer's bookkeeping of this
// process, which it then no longer trusts: every later lock of a new mutex
// is reported as a race.
class ChildProcess
{
public:
    ~ChildProcess()
    {
        if (m_pid > 0 && !m_finished) {
            ::kill(m_pid, SIGKILL);
            WaitForFinished(10000);
        }
        if (m_output >= 0)
            ::close(m_output);
    }
    // Runs this test program's child import in folder; mode "wait" or "complete".
    bool Start(const QString& folder, const char* mode)
    {
        std::vector<std::string> strings = {QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
            "--gtest_filter=GedcomBulkLoadTest.ChildImportIntoANewDatabase"};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
            environment.emplace_back(*entry);
        environment.push_back("TAMRIX_CHILD_IMPORT_FOLDER=" + QFile::encodeName(folder).toStdString());
        environment.push_back(std::string("TAMRIX_CHILD_IMPORT_MODE=") + mode);
        std::vector<char*> argv;
        for (std::string& text : strings)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& text : environment)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(ends[1], 1);
            ::dup2(ends[1], 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        m_output = ends[0];
        ::fcntl(m_output, F_SETFL, O_NONBLOCK);
        return m_pid > 0;
    }
    bool Running()
    {
        Poll();
        return m_pid > 0 && !m_finished;
    }
    bool WaitForFinished(int milliseconds)
    {
        QElapsedTimer waited;
        waited.start();
        while (Running() && waited.elapsed() < milliseconds)
            QThread::msleep(20);
        return m_finished;
    }
    void Kill() { ::kill(m_pid, SIGKILL); }
    bool Crashed() const { return m_finished && WIFSIGNALED(m_status); }
    int ExitCode() const { return m_finished && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
    QByteArray ReadAll()
    {
        Poll();
        return std::exchange(m_read, QByteArray());
    }

private:
    // Takes what the child wrote (a full pipe would stop it) and its end.
    void Poll()
    {
        char buffer[4096];
        for (ssize_t got; m_output >= 0 && (got = ::read(m_output, buffer, sizeof buffer)) > 0;)
            m_read.append(buffer, got);
        if (m_pid > 0 && !m_finished && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_finished = true;
            for (ssize_t got; m_output >= 0 && (got = ::read(m_output, buffer, sizeof buffer)) > 0;)
                m_read.append(buffer, got);
        }
    }

    pid_t m_pid = -1;
    int m_output = -1;
    int m_status = 0;
    bool m_finished = false;
    QByteArray m_read;
};

// A process killed part-way through an import into a new database leaves
// no file: nothing under the database's name and, soon after, no work file
// or journal; the same import left to complete leaves the whole database
// there and no work file.
TEST_F(GedcomBulkLoadTest, AKilledImportLeavesNoFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Family.tdb"));
    const QString started = folder.filePath(QStringLiteral("started"));
    {
        ChildProcess child;
        ASSERT_TRUE(child.Start(folder.path(), "wait"));
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(started) && child.Running() && waited.elapsed() < 60000)
            QThread::msleep(50);
        ASSERT_TRUE(QFileInfo::exists(started)) << child.ReadAll().toStdString();
        QThread::msleep(50); // the marker's text is written whole
        const QString work = QString::fromUtf8(ReadFile(started));
        EXPECT_TRUE(QFileInfo::exists(work)) << work.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        child.Kill();
        ASSERT_TRUE(child.WaitForFinished(10000));
        EXPECT_TRUE(child.Crashed());
        for (const char* suffix : {"", "-wal", "-journal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(target + QLatin1String(suffix))) << suffix;
        // The work file goes once the killed process is gone.
        QElapsedTimer cleared;
        cleared.start();
        while (QFileInfo::exists(work) && cleared.elapsed() < 10000)
            QThread::msleep(20);
        const QDir contents(folder.path());
        EXPECT_EQ(contents.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("started")});
    }
    QFile::remove(started);
    {
        ChildProcess child;
        ASSERT_TRUE(child.Start(folder.path(), "complete"));
        ASSERT_TRUE(child.WaitForFinished(120000));
        const QByteArray output = child.ReadAll();
        ASSERT_FALSE(child.Crashed()) << output.toStdString();
        ASSERT_EQ(child.ExitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[       OK ] GedcomBulkLoadTest.ChildImportIntoANewDatabase")) << output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(started));
        EXPECT_EQ(PeopleIn(target), 2000);
    }
}

} // namespace
