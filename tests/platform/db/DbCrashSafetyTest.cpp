// The database file after crashes, other tools and full or read-only disks:
// every open that follows sees all of a committed transaction or none of an
// interrupted one, in a file that passes SQLite's integrity check.
#include "support/FileFaults.h"
#include "support/SmallDisk.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cctype>
#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kBaseRows = 10;
constexpr int kBigRows = 60000; // about 12 MB: more than the page cache, so pages reach the journal early

QString Filler(int i)
{
    return QStringLiteral("row %1 ").arg(i) + QString(180, QLatin1Char('x'));
}

void CreateFamily(const QString& path)
{
    DbDatabase db;
    db.Create(path);
    db.Execute(QStringLiteral("CREATE TABLE [People] ([ID] INTEGER PRIMARY KEY, [Name] TEXT COLLATE TMRTEXT)"));
    db.Execute(QStringLiteral("CREATE INDEX [People.Name] ON [People] ([Name])"));
    db.BeginTrans();
    for (int i = 0; i < kBaseRows; ++i)
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {QStringLiteral("Base %1").arg(i)});
    db.CommitTrans();
    db.Close();
}

// What an open of the file finds: its row count and its integrity check.
struct Found
{
    qint64 rows = -1;
    QString check;
    QString error;
};

Found Inspect(const QString& path, int options)
{
    Found found;
    try {
        DbDatabase db;
        db.Open(path, options);
        found.check = db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString();
        found.rows = db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toLongLong();
        db.Close();
    } catch (const DbException& e) {
        found.error = e.GetDescription();
    }
    return found;
}

// Every row of [People], in [ID] order, as one text.
QString PeopleRows(const QString& path)
{
    DbDatabase db;
    db.Open(path, kDbOpenReadOnly);
    return db.QueryValue(QStringLiteral(
        "SELECT group_concat([ID] || '|' || [Name], ';') FROM (SELECT * FROM [People] ORDER BY [ID])")).toString();
}

// Runs writer in a child process, waits until it has reported `signals`
// bytes on the pipe (its kill points), then kills it with SIGKILL.
void RunAndKill(const std::function<void(int reportFd)>& writer, int killAfterReports)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        writer(fds[1]);
        for (;;)
            ::pause(); // never ends by itself: the kill is the end
    }
    ::close(fds[1]);
    char byte;
    for (int i = 0; i < killAfterReports; ++i)
        ASSERT_EQ(::read(fds[0], &byte, 1), 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status));
}

void Report(int fd)
{
    const char byte = 'k';
    (void)!::write(fd, &byte, 1);
}

// The writer's last kill point: it reports and waits there for the kill,
// so that nothing it holds (an open database) is closed in between.
[[noreturn]] void ReportAndAwaitKill(int fd)
{
    Report(fd);
    for (;;)
        ::pause();
}

// Another SQLite tool (with the collation, without this program's layer)
// runs `before`, inserts `rows` rows, runs `after`, and is killed.
void ToolWritesAndIsKilled(const QByteArray& file, const char* before, int rows, const char* after)
{
    RunAndKill(
        [&](int fd) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            RegisterTextCollation(db);
            sqlite3_exec(db, before, nullptr, nullptr, nullptr);
            for (int i = 0; i < rows; ++i)
                sqlite3_exec(db, "INSERT INTO People (Name) VALUES ('Another tool, a rather long name')", nullptr,
                    nullptr, nullptr);
            sqlite3_exec(db, after, nullptr, nullptr, nullptr);
            Report(fd);
        },
        1);
}

class DbCrashSafetyTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("family.tdb")); }
    QTemporaryDir m_dir;
};

TEST_F(DbCrashSafetyTest, KilledWriterLeavesAllOrNoneOfItsTransaction)
{
    // Kill points: reports after 1/4, 1/2 and all rows of one transaction
    // (uncommitted), and after its commit.
    struct Case
    {
        int killAfter;
        qint64 expectedRows;
    };
    const Case cases[] = {{1, kBaseRows}, {2, kBaseRows}, {4, kBaseRows}, {5, kBaseRows + kBigRows}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killAfter);
        DbDatabase::RemoveWithJournals(path());
        CreateFamily(path());
        const QString file = path();
        RunAndKill(
            [file](int fd) {
                DbDatabase db;
                db.Open(file);
                db.BeginTrans();
                for (int i = 1; i <= kBigRows; ++i) {
                    db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {Filler(i)});
                    if (i % (kBigRows / 4) == 0)
                        Report(fd);
                }
                db.CommitTrans();
                ReportAndAwaitKill(fd);
            },
            c.killAfter);
        // The read-only look comes first: it is what the program does before
        // it opens a file for writing.
        const Found readOnly = Inspect(path(), kDbOpenReadOnly);
        EXPECT_EQ(readOnly.error, QString());
        EXPECT_EQ(readOnly.check, QStringLiteral("ok"));
        EXPECT_EQ(readOnly.rows, c.expectedRows);
        const Found writable = Inspect(path(), 0);
        EXPECT_EQ(writable.error, QString());
        EXPECT_EQ(writable.check, QStringLiteral("ok"));
        EXPECT_EQ(writable.rows, c.expectedRows);
        // Closed by the program, the file is one self-contained file again.
        EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")));
    }
}

TEST_F(DbCrashSafetyTest, FileSwitchedToWalByAnotherToolOpens)
{
    CreateFamily(path());
    const QByteArray file = QFile::encodeName(path());
    // Another tool: WAL mode, a committed transaction, then killed with the
    // rows still in the WAL.
    ToolWritesAndIsKilled(file, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; BEGIN;", 100, "COMMIT");
    ASSERT_TRUE(QFileInfo::exists(path() + QStringLiteral("-wal")));
    const Found readOnly = Inspect(path(), kDbOpenReadOnly);
    EXPECT_EQ(readOnly.error, QString());
    EXPECT_EQ(readOnly.check, QStringLiteral("ok"));
    EXPECT_EQ(readOnly.rows, kBaseRows + 100);
    const Found writable = Inspect(path(), 0);
    EXPECT_EQ(writable.error, QString());
    EXPECT_EQ(writable.rows, kBaseRows + 100);
    // The writable open folded the WAL back and left rollback-journal mode.
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")));
    QFile header(path());
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    EXPECT_EQ(header.read(20).at(18), 1);

    // A tool that switched to WAL and closed cleanly leaves only the mode.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(Inspect(path(), kDbOpenReadOnly).rows, kBaseRows + 100);
}

TEST_F(DbCrashSafetyTest, HotJournalOfKilledWriterIsRolledBack)
{
    CreateFamily(path());
    const QByteArray file = QFile::encodeName(path());
    // A writer in rollback-journal mode whose small cache has already put
    // uncommitted pages into the file: killed, it leaves a hot journal.
    ToolWritesAndIsKilled(file, "PRAGMA cache_size=5; BEGIN;", 5000, "");
    ASSERT_GT(QFileInfo(path() + QStringLiteral("-journal")).size(), 0);
    for (int options : {int(kDbOpenReadOnly), 0}) {
        SCOPED_TRACE(options);
        const Found found = Inspect(path(), options);
        EXPECT_EQ(found.error, QString());
        EXPECT_EQ(found.check, QStringLiteral("ok"));
        EXPECT_EQ(found.rows, kBaseRows);
    }
}

TEST_F(DbCrashSafetyTest, OnlyRegularFilesAreOpened)
{
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.tdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (int options : {0, int(kDbOpenReadOnly)}) {
        DbDatabase db;
        try {
            db.Open(fifo, options); // a wait here would hang the test
            ADD_FAILURE() << "a FIFO was opened";
        } catch (const DbException& e) {
            EXPECT_EQ(e.GetErrorCode(), kDbErrCannotOpen);
            EXPECT_TRUE(e.GetDescription().contains(fifo)) << e.GetDescription().toStdString();
        }
    }
    DbDatabase db;
    EXPECT_THROW(db.Open(m_dir.path()), DbException);
}

TEST_F(DbCrashSafetyTest, DeferredOpenWritesNothingUntilCompleted)
{
    CreateFamily(path());
    {
        DbDatabase db;
        db.Open(path());
        db.Execute(QStringLiteral("PRAGMA user_version = 0")); // as if indexed by another collation version
    }
    const QString before = FileSha256(path());
    {
        DbDatabase db;
        db.Open(path(), kDbOpenDeferWrites);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), kBaseRows);
        EXPECT_TRUE(db.Close());
    }
    EXPECT_EQ(FileSha256(path()), before);
    {
        DbDatabase db;
        db.Open(path(), kDbOpenDeferWrites);
        EXPECT_TRUE(db.CompleteOpen()); // reindexed
        EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA user_version")).toInt(), kTextCollationVersion);
        EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    }
    EXPECT_NE(FileSha256(path()), before);
}

TEST_F(DbCrashSafetyTest, TextIndexesRebuiltWithAnotherOrderAreReindexed)
{
    CreateFamily(path());
    const QStringList names = {QStringLiteral("abel"), QStringLiteral("Zeller"), QStringLiteral("Émile"),
        QStringLiteral("baker"), QStringLiteral("Adams"), QStringLiteral("Müller"), QStringLiteral("mann")};
    {
        DbDatabase db;
        db.Open(path());
        for (const QString& name : names)
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {name});
        EXPECT_TRUE(db.TextIndexesInOrder());
    }
    // Another tool with a collation of its own under the same name (byte
    // order) rebuilds the index; the stamp it does not know stays.
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_create_collation(tool, "TMRTEXT", SQLITE_UTF8, nullptr,
        [](void*, int al, const void* a, int bl, const void* b) {
            const int c = std::memcmp(a, b, size_t(std::min(al, bl)));
            return c != 0 ? c : al - bl;
        });
    ASSERT_EQ(sqlite3_exec(tool, "REINDEX TMRTEXT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(tool);

    DbDatabase db;
    db.Open(path(), kDbOpenDeferWrites);
    EXPECT_FALSE(db.TextIndexesInOrder());
    EXPECT_TRUE(db.CompleteOpen());
    EXPECT_TRUE(db.TextIndexesInOrder());
    QStringList read;
    for (const QVariantList& row : db.Query(QStringLiteral(
             "SELECT [Name] FROM [People] INDEXED BY [People.Name] WHERE [Name] NOT LIKE 'Base%' ORDER BY [Name]")))
        read << row[0].toString();
    EXPECT_EQ(read, (QStringList{QStringLiteral("abel"), QStringLiteral("Adams"), QStringLiteral("baker"),
                        QStringLiteral("Émile"), QStringLiteral("mann"), QStringLiteral("Müller"),
                        QStringLiteral("Zeller")}));
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Another tool rebuilds the text indexes under the name of one of the
// program's collations with an order of its own.
void RebuildTextIndexesWith(const QString& path, int (*compare)(void*, int, const void*, int, const void*),
    const char* collation = kTextCollation)
{
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_create_collation(tool, collation, SQLITE_UTF8, nullptr, compare);
    ASSERT_EQ(sqlite3_exec(tool, QByteArray("REINDEX ").append(collation).constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(tool);
}

int ByteOrder(void*, int al, const void* a, int bl, const void* b)
{
    const int c = std::memcmp(a, b, size_t(std::min(al, bl)));
    return c != 0 ? c : al - bl;
}

// The same for an index on a column compared by its letters alone: the
// check reads it in that order, and the reindex rebuilds it too.
TEST_F(DbCrashSafetyTest, LetterIndexesRebuiltWithAnotherOrderAreReindexed)
{
    CreateFamily(path());
    const QStringList names = {QStringLiteral("abel"), QStringLiteral("Zeller"), QStringLiteral("Émile"),
        QStringLiteral("baker"), QStringLiteral("EMILE"), QStringLiteral("Müller"), QStringLiteral("mann")};
    {
        DbDatabase db;
        db.Open(path());
        db.Execute(QStringLiteral("CREATE TABLE [Words] ([First] TEXT COLLATE TMRLETTERS, [Ind ID] INTEGER)"));
        db.Execute(QStringLiteral("CREATE INDEX [Words.First] ON [Words] ([First], [Ind ID])"));
        for (qsizetype i = 0; i < names.size(); ++i)
            db.Execute(QStringLiteral("INSERT INTO [Words] VALUES (?, ?)"), {names.at(i), int(i)});
        EXPECT_TRUE(db.TextIndexesInOrder());
    }
    RebuildTextIndexesWith(path(), &ByteOrder, kTextLettersCollation);

    DbDatabase db;
    db.Open(path(), kDbOpenDeferWrites);
    EXPECT_FALSE(db.TextIndexesInOrder());
    EXPECT_TRUE(db.CompleteOpen());
    EXPECT_TRUE(db.TextIndexesInOrder());
    QList<int> emile;
    for (const QVariantList& row : db.Query(
             QStringLiteral("SELECT [Ind ID] FROM [Words] INDEXED BY [Words.First] WHERE [First] = 'emile' ORDER BY [First], [Ind ID]")))
        emile << row[0].toInt();
    EXPECT_EQ(emile, (QList<int>{2, 4}));
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// ASCII letters without case, every other byte by its value (SQLite's NOCASE).
int CaseFoldedOrder(void*, int al, const void* a, int bl, const void* b)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (int i = 0; i < std::min(al, bl); ++i) {
        const int c = std::tolower(x[i]) - std::tolower(y[i]);
        if (c != 0)
            return c;
    }
    return al - bl;
}

// How many rows of [People] a condition finds through the name index and by
// reading the table.
std::pair<int, int> IndexedAndScanned(DbDatabase& db, const QString& condition, const QVariantList& params)
{
    const int indexed = db.QueryValue(
        QStringLiteral("SELECT count(*) FROM [People] INDEXED BY [People.Name] WHERE ") + condition, params).toInt();
    const int scanned =
        db.QueryValue(QStringLiteral("SELECT count(*) FROM [People] NOT INDEXED WHERE ") + condition, params).toInt();
    return {indexed, scanned};
}

TEST_F(DbCrashSafetyTest, TextIndexesRebuiltInByteOrCaseFoldedOrderAreNoticedWhereverTheyDiffer)
{
    // Long runs of names the orders agree on, with the few places where they
    // differ (a lower-case spelling, an accent) in the middle, far from the
    // ends of the index and from where a seek for a letter lands.
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names << QStringLiteral("Alpha%1").arg(i, 3, 10, QLatin1Char('0'))
              << QStringLiteral("Muller%1").arg(i, 3, 10, QLatin1Char('0'))
              << QStringLiteral("Stone%1").arg(i, 3, 10, QLatin1Char('0'))
              << QStringLiteral("zeta%1").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i)
        names << QStringLiteral("Smith") << QStringLiteral("smith") << QStringLiteral("Muller") << QStringLiteral("Müller");
    struct Case
    {
        const char* order;
        int (*compare)(void*, int, const void*, int, const void*);
    };
    const Case cases[] = {{"byte order", &ByteOrder}, {"case-folded order", &CaseFoldedOrder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        DbDatabase::RemoveWithJournals(path());
        {
            DbDatabase db;
            db.Create(path());
            db.Execute(QStringLiteral("CREATE TABLE [People] ([ID] INTEGER PRIMARY KEY, [Name] TEXT COLLATE TMRTEXT)"));
            db.Execute(QStringLiteral("CREATE INDEX [People.Name] ON [People] ([Name])"));
            db.BeginTrans();
            for (const QString& name : names)
                db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {name});
            db.CommitTrans();
            EXPECT_TRUE(db.TextIndexesInOrder());
        }
        RebuildTextIndexesWith(path(), c.compare);

        DbDatabase db;
        db.Open(path(), kDbOpenDeferWrites);
        // The drift is real: a lookup through the index misses rows.
        const QString equal = QStringLiteral("[Name] = ?");
        const QString range = QStringLiteral("[Name] >= ? AND [Name] < ?");
        const QVariantList smith = {QStringLiteral("smith")};
        const QVariantList muller = {QStringLiteral("Müller")};
        const QVariantList mRange = {QStringLiteral("M"), QStringLiteral("N")};
        const bool missed = IndexedAndScanned(db, equal, smith).first != 16
            || IndexedAndScanned(db, equal, muller).first != 8 || IndexedAndScanned(db, range, mRange).first != 116;
        EXPECT_TRUE(missed);
        EXPECT_FALSE(db.TextIndexesInOrder());
        EXPECT_TRUE(db.CompleteOpen());
        EXPECT_TRUE(db.TextIndexesInOrder());
        EXPECT_EQ(IndexedAndScanned(db, equal, smith), std::make_pair(16, 16));
        EXPECT_EQ(IndexedAndScanned(db, equal, muller), std::make_pair(8, 8));
        EXPECT_EQ(IndexedAndScanned(db, equal, QVariantList{QStringLiteral("MULLER")}), std::make_pair(8, 8));
        EXPECT_EQ(IndexedAndScanned(db, range, mRange), std::make_pair(116, 116));
        EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), names.size());
    }
}

// Whether a writable open finds the file written elsewhere since the
// program's last close.
bool OpensChangedElsewhere(const QString& path)
{
    DbDatabase db;
    db.Open(path, kDbOpenDeferWrites);
    return db.ChangedElsewhere();
}

// Another SQLite tool (with the collation) runs sql on the file, which it
// makes when there is none, and closes it.
void ToolRuns(const QString& path, const char* sql)
{
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                  nullptr),
        SQLITE_OK);
    RegisterTextCollation(tool);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(tool, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(tool);
}

// The four bytes of the file's header at offset, big-endian.
quint32 HeaderNumber(const QString& path, int offset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return 0;
    const QByteArray bytes = file.read(4);
    if (bytes.size() != 4)
        return 0;
    return (quint32(uchar(bytes[0])) << 24) | (quint32(uchar(bytes[1])) << 16) | (quint32(uchar(bytes[2])) << 8)
        | quint32(uchar(bytes[3]));
}

TEST_F(DbCrashSafetyTest, AFileClosedByTheProgramIsTrustedUntilAnotherProgramWritesIt)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString&)> afterClose;
        bool changedElsewhere;
    };
    const Case cases[] = {
        {"nothing", [](const QString&) {}, false},
        {"another tool reads", [](const QString& file) { ToolRuns(file, "SELECT count(*) FROM People"); }, false},
        {"another tool inserts",
            [](const QString& file) { ToolRuns(file, "INSERT INTO People (Name) VALUES ('Other')"); }, true},
        {"another tool sets the user version",
            [](const QString& file) {
                const QByteArray sql = "PRAGMA user_version=" + QByteArray::number(HeaderNumber(file, 60));
                ToolRuns(file, sql.constData());
            },
            true},
        {"another tool switches to WAL and back",
            [](const QString& file) { ToolRuns(file, "PRAGMA journal_mode=WAL; PRAGMA journal_mode=DELETE"); }, true},
        {"another tool leaves it in WAL mode",
            [](const QString& file) { ToolRuns(file, "PRAGMA journal_mode=WAL"); }, true},
        {"a dump reloaded into a new file",
            [](const QString& file) {
                QFile::remove(file);
                ToolRuns(file, "CREATE TABLE People (ID INTEGER PRIMARY KEY, Name TEXT COLLATE TMRTEXT)");
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DbDatabase::RemoveWithJournals(path());
        CreateFamily(path());
        EXPECT_FALSE(OpensChangedElsewhere(path()));
        // The stamp sits above the collation version.
        EXPECT_EQ(HeaderNumber(path(), 60) & 0xFF, quint32(kTextCollationVersion));
        EXPECT_EQ(HeaderNumber(path(), 60) >> 8, HeaderNumber(path(), 24));
        {
            DbDatabase db;
            db.Open(path());
            EXPECT_FALSE(db.ChangedElsewhere());
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Ours')"));
        }
        EXPECT_FALSE(OpensChangedElsewhere(path()));
        c.afterClose(path());
        EXPECT_EQ(OpensChangedElsewhere(path()), c.changedElsewhere);
    }
}

TEST_F(DbCrashSafetyTest, AFileChangedElsewhereIsStampedOnlyOnceItsOpenerAcceptedIt)
{
    CreateFamily(path());
    ToolRuns(path(), "INSERT INTO People (Name) VALUES ('Other')");
    {
        DbDatabase db;
        db.Open(path());
        EXPECT_TRUE(db.ChangedElsewhere());
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Ours')"));
    }
    // Its opener never said its own checks passed.
    EXPECT_TRUE(OpensChangedElsewhere(path()));
    {
        DbDatabase db;
        db.Open(path());
        db.AcceptChecked();
    }
    EXPECT_FALSE(OpensChangedElsewhere(path()));
    // A deferred open that is never completed writes nothing, the stamp
    // included: the file stays as another tool left it.
    ToolRuns(path(), "INSERT INTO People (Name) VALUES ('Other again')");
    const QString before = FileSha256(path());
    {
        DbDatabase db;
        db.Open(path(), kDbOpenDeferWrites);
        db.AcceptChecked();
        EXPECT_TRUE(db.Close());
    }
    EXPECT_EQ(FileSha256(path()), before);
}

// Killed with its commits in the WAL, the program's file is still its own
// (its commit mark shows nothing written after them); an open that closes
// it again without accepting it (writes deferred) folds the WAL in without
// the stamp, and the next open reads it whole. The program is killed with
// the file open: a writer that closed it before the kill would leave a file
// closed cleanly, or a close cut short.
TEST_F(DbCrashSafetyTest, AFileLeftOpenByAKilledProgramIsItsOwnUntilClosedUnaccepted)
{
    CreateFamily(path());
    RunAndKill(
        [&](int fd) {
            DbDatabase db;
            db.Open(path());
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Ours')"));
            ReportAndAwaitKill(fd);
        },
        1);
    EXPECT_TRUE(QFileInfo::exists(DbDatabase::CompanionName(path(), "-wal")));
    EXPECT_FALSE(OpensChangedElsewhere(path()));
    EXPECT_TRUE(OpensChangedElsewhere(path()));
    {
        DbDatabase db;
        db.Open(path());
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), kBaseRows + 1);
        db.AcceptChecked();
    }
    EXPECT_FALSE(OpensChangedElsewhere(path()));
}

// A write that could not wait for the switch to WAL mode (another statement
// of the session stood on a row), committed under the rollback journal and
// then killed with the file open: the row is there to every open, in a
// whole file, which no commit mark vouches for, so it is read whole.
TEST_F(DbCrashSafetyTest, AWriteUnderTheRollbackJournalIsKeptThroughAKill)
{
    CreateFamily(path());
    RunAndKill(
        [&](int fd) {
            DbDatabase db;
            db.Open(path());
            DbStatement& reader = db.CachedStatement(QStringLiteral("SELECT [Name] FROM [People]"));
            reader.Step();
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('Ours')"));
            ReportAndAwaitKill(fd);
        },
        1);
    EXPECT_FALSE(QFileInfo::exists(DbDatabase::CompanionName(path(), "-wal")));
    EXPECT_TRUE(OpensChangedElsewhere(path()));
    for (int options : {int(kDbOpenReadOnly), 0}) {
        SCOPED_TRACE(options);
        const Found found = Inspect(path(), options);
        EXPECT_EQ(found.error, QString());
        EXPECT_EQ(found.check, QStringLiteral("ok"));
        EXPECT_EQ(found.rows, kBaseRows + 1);
    }
}

// A file of nine text indexes (more than the connections that read them at
// once), each named so that the check reads it at its own place.
constexpr int kOrderTestIndexes = 9;

void CreateFileOfManyTextIndexes(const QString& path)
{
    DbDatabase db;
    db.Create(path);
    QStringList columns;
    for (int c = 0; c < kOrderTestIndexes; ++c)
        columns << QStringLiteral("[T%1] TEXT COLLATE TMRTEXT").arg(c);
    db.Execute(QStringLiteral("CREATE TABLE [Names] (%1)").arg(columns.join(QStringLiteral(", "))));
    for (int c = 0; c < kOrderTestIndexes; ++c)
        db.Execute(QStringLiteral("CREATE INDEX [Names.%1] ON [Names] ([T%1])").arg(c));
    const QStringList names = {QStringLiteral("abel"), QStringLiteral("Zeller"), QStringLiteral("Émile"),
        QStringLiteral("baker"), QStringLiteral("Adams"), QStringLiteral("Müller"), QStringLiteral("mann")};
    db.BeginTrans();
    for (int i = 0; i < 700; ++i) {
        QVariantList row;
        for (int c = 0; c < kOrderTestIndexes; ++c)
            row << names.at((i + c) % names.size()) + QString::number(i % 10);
        db.Execute(QStringLiteral("INSERT INTO [Names] VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"), row);
    }
    db.CommitTrans();
}

// Another tool rebuilds one index by its name in byte order.
void ToolReindexesInByteOrder(const QString& path, const QString& index)
{
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_create_collation(tool, kTextCollation, SQLITE_UTF8, nullptr, &ByteOrder);
    const QByteArray sql = "REINDEX [" + index.toUtf8() + "]";
    EXPECT_EQ(sqlite3_exec(tool, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(tool);
}

// The values of column T<c> whose rows a lookup through its index does not
// all find.
int MissedLookups(DbDatabase& db, int c)
{
    return db.QueryValue(QStringLiteral(
        "SELECT count(*) FROM (SELECT DISTINCT [T%1] AS v FROM [Names] NOT INDEXED) AS d WHERE "
        "(SELECT count(*) FROM [Names] INDEXED BY [Names.%1] WHERE [T%1] = d.v) "
        "!= (SELECT count(*) FROM [Names] NOT INDEXED WHERE [T%1] = d.v)").arg(c)).toInt();
}

// The open of a file written elsewhere reads its text indexes on several
// connections at once: a reorder of any one of them, wherever it comes in
// the reading, is found, and the open rebuilds it; the other indexes and
// the rows stay as they were.
TEST_F(DbCrashSafetyTest, AReorderOfAnyOneOfManyIndexesIsFoundByTheOpen)
{
    for (int reordered = 0; reordered < kOrderTestIndexes; ++reordered) {
        SCOPED_TRACE(reordered);
        DbDatabase::RemoveWithJournals(path());
        CreateFileOfManyTextIndexes(path());
        const QString index = QStringLiteral("Names.%1").arg(reordered);
        ToolReindexesInByteOrder(path(), index);
        DbDatabase db;
        db.Open(path(), kDbOpenDeferWrites);
        ASSERT_TRUE(db.ChangedElsewhere());
        EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::OutOfOrder);
        // The reorder is real: lookups through that index miss rows.
        EXPECT_GT(MissedLookups(db, reordered), 0);
        EXPECT_TRUE(db.CompleteOpen());
        EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::InOrder);
        for (int c = 0; c < kOrderTestIndexes; ++c)
            EXPECT_EQ(MissedLookups(db, c), 0) << c;
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Names]")).toInt(), 700);
        EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    // Nothing of the reading is left beside the file.
    for (const char* suffix : {"-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(path() + QLatin1String(suffix))) << suffix;
}

// What the open found of the order holds only while nothing is committed:
// an index put out of order after it (here by the connection itself, with
// another order under the name) is found by the next check.
TEST_F(DbCrashSafetyTest, TheOrderFoundAtTheOpenHoldsOnlyUntilTheNextCommit)
{
    CreateFileOfManyTextIndexes(path());
    ToolRuns(path(), "INSERT INTO Names (T0) VALUES ('Another tool')");
    DbDatabase db;
    db.Open(path());
    ASSERT_TRUE(db.ChangedElsewhere());
    EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::InOrder);
    sqlite3_create_collation(db.Handle(), kTextCollation, SQLITE_UTF8, nullptr, &ByteOrder);
    db.Execute(QStringLiteral("REINDEX [Names.4]"));
    RegisterTextCollation(db.Handle());
    EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::OutOfOrder);
}

TEST_F(DbCrashSafetyTest, TheTextIndexesOfAStampedFileAreNotReadAtOpen)
{
    // Out of order, yet stamped as if the program had closed it last: only
    // the stamp decides whether the indexes are read.
    CreateFamily(path());
    {
        DbDatabase db;
        db.Open(path());
        for (const char* name : {"abel", "Zeller", "baker", "Adams"})
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {QString::fromLatin1(name)});
    }
    RebuildTextIndexesWith(path(), &ByteOrder);
    const quint32 stamp = (HeaderNumber(path(), 24) << 8) | quint32(kTextCollationVersion);
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(60));
        const char bytes[4] = {char(stamp >> 24), char(stamp >> 16), char(stamp >> 8), char(stamp)};
        ASSERT_EQ(file.write(bytes, 4), 4);
    }
    {
        DbDatabase db;
        db.Open(path(), kDbOpenDeferWrites);
        EXPECT_FALSE(db.ChangedElsewhere());
        EXPECT_FALSE(db.CompleteOpen());
        EXPECT_FALSE(db.TextIndexesInOrder());
    }
    // Without the stamp the same file is read and rebuilt.
    ToolRuns(path(), "SELECT 1");
    ToolRuns(path(), "PRAGMA user_version=2");
    DbDatabase db;
    db.Open(path(), kDbOpenDeferWrites);
    EXPECT_TRUE(db.ChangedElsewhere());
    EXPECT_TRUE(db.CompleteOpen());
    EXPECT_TRUE(db.TextIndexesInOrder());
}

// The medium is made read-only under a file written on it.
QString ReadOnlyMediumOpensOnlyForReading(SmallDisk& disk)
{
    const QString file = disk.Folder() + QStringLiteral("/family.tdb");
    CreateFamily(file);
    if (!disk.MakeReadOnly())
        return QStringLiteral("remount failed");
    const QString before = FileSha256(file);
    DbDatabase db;
    try {
        db.Open(file);
        return QStringLiteral("a writable open of a read-only medium succeeded");
    } catch (const DbException& e) {
        if (e.GetErrorCode() != kDbErrNotUpdatable || !e.GetDescription().contains(file)
            || !e.GetDescription().contains(QStringLiteral("read-only")))
            return QStringLiteral("wrong refusal: %1 %2").arg(e.GetErrorCode()).arg(e.GetDescription());
    }
    const Found found = Inspect(file, kDbOpenReadOnly);
    if (found.rows != kBaseRows || !found.error.isEmpty())
        return QStringLiteral("read-only open: %1 rows, %2").arg(found.rows).arg(found.error);
    if (FileSha256(file) != before)
        return QStringLiteral("the file changed");
    return QString();
}

// Commits until the disk is full, then commits that fit in the WAL and a
// full disk before the close folds them into the file: every committed row
// survives both.
QString DiskFullAtCommitAndAtCloseKeepsEveryCommittedRow(SmallDisk& disk)
{
    const QString file = disk.Folder() + QStringLiteral("/family.tdb");
    const QString filler = QStringLiteral("filler");
    CreateFamily(file);
    // Room that is given back once the disk has been found full.
    if (!disk.Take(filler, 1 << 20))
        return QStringLiteral("could not write the reserve");
    qint64 committed = kBaseRows;
    QString commitError;
    {
        // Commits of 500 rows each until the disk is full.
        DbDatabase db;
        db.Open(file);
        for (int round = 0; round < 200 && commitError.isEmpty(); ++round) {
            try {
                db.BeginTrans();
                for (int i = 0; i < 500; ++i)
                    db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {Filler(i)});
                db.CommitTrans();
                committed += 500;
            } catch (const DbException& e) {
                commitError = e.GetDescription();
                db.Rollback();
            }
        }
        if (!commitError.contains(QStringLiteral("full")) || !commitError.contains(file))
            return QStringLiteral("commit error: ") + commitError;
        // Success only when the file is whole again.
        const bool closed = db.Close();
        if (closed == QFileInfo::exists(file + QStringLiteral("-wal")))
            return QStringLiteral("close said %1 with %2").arg(closed).arg(db.CloseError());
    }
    disk.Release(filler);
    if (const Found found = Inspect(file, 0); found.rows != committed || found.check != QLatin1String("ok"))
        return QStringLiteral("after a full commit: %1 of %2 rows, %3 %4")
            .arg(found.rows)
            .arg(committed)
            .arg(found.check, found.error);
    // Now commits that fit in the WAL, then a full disk before the close
    // folds them into the file (which must grow for them).
    DbDatabase::RemoveWithJournals(file);
    CreateFamily(file);
    DbDatabase db;
    db.Open(file);
    db.BeginTrans();
    for (int i = 0; i < 2000; ++i)
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {Filler(i)});
    db.CommitTrans();
    if (!disk.Take(filler))
        return QStringLiteral("could not fill the disk");
    if (db.Close())
        return QStringLiteral("close reported success on a full disk");
    if (!db.CloseError().contains(file) || !db.CloseError().contains(QStringLiteral("full")))
        return QStringLiteral("close error: ") + db.CloseError();
    disk.Release(filler);
    for (int options : {int(kDbOpenReadOnly), 0}) {
        const Found found = Inspect(file, options);
        if (found.rows != kBaseRows + 2000 || found.check != QLatin1String("ok"))
            return QStringLiteral("after a full close (options %1): %2 rows, %3 %4")
                .arg(options)
                .arg(found.rows)
                .arg(found.check, found.error);
    }
    if (QFileInfo::exists(file + QStringLiteral("-wal")))
        return QStringLiteral("the WAL stayed after a clean close");
    return QString();
}

TEST_F(DbCrashSafetyTest, ReadOnlyMediumOpensOnlyForReading)
{
    const PrivateFileSystemResult result = RunOnTmpfs(4 << 20, &ReadOnlyMediumOpensOnlyForReading);
    if (!result.available)
        GTEST_SKIP() << "no private file system can be mounted here";
    EXPECT_EQ(result.failure, QString());
}

TEST_F(DbCrashSafetyTest, ReadOnlyMediumOpensOnlyForReadingOnASimulatedDisk)
{
    EXPECT_EQ(RunOnSimulatedDisk(4 << 20, &ReadOnlyMediumOpensOnlyForReading), QString());
}

TEST_F(DbCrashSafetyTest, DiskFullAtCommitAndAtCloseKeepsEveryCommittedRow)
{
    const PrivateFileSystemResult result = RunOnTmpfs(3 << 20, &DiskFullAtCommitAndAtCloseKeepsEveryCommittedRow);
    if (!result.available)
        GTEST_SKIP() << "no private file system can be mounted here";
    EXPECT_EQ(result.failure, QString());
}

TEST_F(DbCrashSafetyTest, DiskFullAtCommitAndAtCloseKeepsEveryCommittedRowOnASimulatedDisk)
{
    EXPECT_EQ(RunOnSimulatedDisk(3 << 20, &DiskFullAtCommitAndAtCloseKeepsEveryCommittedRow), QString());
}

// A commit, and the close that folds it into the file, meeting a failed
// write or sync at each point in turn: every following open finds all of the
// transaction or none of it in a whole file, and a failure is reported naming
// the file.
TEST_F(DbCrashSafetyTest, AFailedWriteOrSyncAtEachPointLosesNoCommittedRow)
{
    struct Case
    {
        const char* what;
        bool sync;
        FileFaults::Fault fault;
    };
    const Case cases[] = {
        {"disk full", false, FileFaults::kDiskFull},
        {"I/O error", false, FileFaults::kIoError},
        {"short write", false, FileFaults::kShortWrite},
        {"failed sync", true, FileFaults::kIoError},
    };
    constexpr int kNewRows = 120;
    for (const Case& c : cases) {
        int struck = 0;
        for (int failAt = 1; !HasFailure(); ++failAt) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << failAt);
            DbDatabase::RemoveWithJournals(path());
            FileFaults faults(m_dir.path());
            CreateFamily(path());
            bool committed = false;
            bool closed = false;
            QString error;
            {
                DbDatabase db;
                db.Open(path());
                if (c.sync)
                    faults.ArmSync(failAt);
                else
                    faults.ArmWrite(failAt, c.fault);
                try {
                    db.BeginTrans();
                    for (int i = 0; i < kNewRows; ++i)
                        db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {Filler(i)});
                    db.CommitTrans();
                    committed = true;
                } catch (const DbException& e) {
                    error = e.GetDescription();
                    db.Rollback();
                }
                closed = db.Close();
                if (!closed)
                    error = db.CloseError();
            }
            const bool fired = faults.Fired();
            faults.Disarm();
            const Found found = Inspect(path(), 0);
            EXPECT_EQ(found.check, QStringLiteral("ok")) << found.error.toStdString();
            EXPECT_EQ(found.rows, committed ? kBaseRows + kNewRows : kBaseRows);
            if (!committed || !closed) {
                EXPECT_TRUE(error.contains(path())) << error.toStdString();
            }
            if (!fired) {
                EXPECT_TRUE(committed && closed) << error.toStdString();
                break;
            }
            ++struck;
        }
        // The commit and the close write many pages and sync more than once.
        EXPECT_GE(struck, c.sync ? 2 : 10) << c.what;
    }
}

// Compaction meeting a full disk at each write: the original keeps every row
// as it was, and no copy is left beside it. (A disk that stays full may leave
// the original in WAL mode, as any close on a full disk does, or with the
// hot journal of a switch out of WAL mode broken off; its rows are the same,
// to a writable and to a read-only open.)
TEST_F(DbCrashSafetyTest, CompactionOnAFullDiskLeavesTheOriginal)
{
    CreateFamily(path());
    {
        DbDatabase db;
        db.Open(path());
        db.BeginTrans();
        for (int i = 0; i < 500; ++i)
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"), {Filler(i)});
        db.CommitTrans();
        db.Execute(QStringLiteral("DELETE FROM [People] WHERE [ID] % 2 = 0"));
    }
    const QString before = PeopleRows(path());
    const qint64 rows = Inspect(path(), kDbOpenReadOnly).rows;
    ASSERT_GT(rows, kBaseRows);
    for (int failAt = 1; !HasFailure(); ++failAt) {
        SCOPED_TRACE(failAt);
        FileFaults faults(m_dir.path());
        faults.ArmWrite(failAt, FileFaults::kDiskFull, true);
        bool compacted = true;
        try {
            DbDatabase::CompactDatabase(path());
        } catch (const DbException&) {
            compacted = false;
        }
        const bool fired = faults.Fired();
        faults.Disarm();
        // No copy is left beside the original (".family.tdb.compact-..."); the
        // original's own journals may stay when the disk was full at its close
        // (the next open reads or drops them).
        const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(files.contains(QStringLiteral("family.tdb")));
        for (const QString& file : files)
            EXPECT_TRUE(file.startsWith(QStringLiteral("family.tdb"))) << file.toStdString();
        for (int options : {int(kDbOpenReadOnly), 0}) {
            const Found found = Inspect(path(), options);
            EXPECT_EQ(found.rows, rows) << options << " " << found.error.toStdString();
            EXPECT_EQ(found.check, QStringLiteral("ok"));
        }
        if (!fired) {
            EXPECT_TRUE(compacted);
            break;
        }
        EXPECT_EQ(PeopleRows(path()), before);
    }
}

// An index that misses rows of its table (another tool, or a broken disk,
// left it so) holds them all after a compaction: the copy's indexes are
// built from the rows, not taken over as they were.
TEST_F(DbCrashSafetyTest, CompactionBuildsIndexesThatMissRowsFromTheRows)
{
    CreateFamily(path());
    {
        sqlite3* tool = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        RegisterTextCollation(tool);
        // The index's pages swapped with those of an empty index.
        EXPECT_EQ(sqlite3_exec(tool,
                      "CREATE TABLE [Spare] ([X] TEXT COLLATE TMRTEXT); CREATE INDEX [Spare.X] ON [Spare] ([X]); "
                      "CREATE TEMP TABLE [Roots] AS SELECT name, rootpage FROM sqlite_master "
                      "WHERE name IN ('People.Name', 'Spare.X'); "
                      "PRAGMA writable_schema = ON; "
                      "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM [Roots] WHERE name <> "
                      "sqlite_master.name) WHERE name IN ('People.Name', 'Spare.X'); "
                      "PRAGMA writable_schema = OFF;",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(tool);
    }
    const QString byIndex =
        QStringLiteral("SELECT count(*) FROM [People] INDEXED BY [People.Name] WHERE [Name] >= ''");
    {
        DbDatabase db;
        db.Open(path());
        ASSERT_EQ(db.QueryValue(byIndex).toInt(), 0);
    }
    DbDatabase::CompactDatabase(path());
    DbDatabase db;
    db.Open(path());
    EXPECT_EQ(db.QueryValue(byIndex).toInt(), kBaseRows);
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat([Name], ',') FROM [People] INDEXED BY [People.Name] "
                                           "WHERE [Name] >= 'Base 8'"))
                  .toString(),
        QStringLiteral("Base 8,Base 9"));
}

// The files of other folders, and the connections opened before, are not
// touched: only what is under the fault folder fails.
TEST_F(DbCrashSafetyTest, InjectedFaultsStayInTheirFolder)
{
    QTemporaryDir other;
    const QString outside = other.filePath(QStringLiteral("other.tdb"));
    CreateFamily(outside);
    CreateFamily(path());
    FileFaults faults(m_dir.path());
    faults.ArmWrite(1, FileFaults::kIoError, true);
    {
        DbDatabase db;
        db.Open(outside);
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('outside')"));
        EXPECT_TRUE(db.Close());
    }
    EXPECT_EQ(faults.Writes(), 0);
    EXPECT_EQ(Inspect(outside, 0).rows, kBaseRows + 1);
    DbDatabase db;
    db.Open(path(), kDbOpenDeferWrites);
    try {
        db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES ('inside')"));
        ADD_FAILURE() << "a write under the fault folder went through";
    } catch (const DbException& e) {
        EXPECT_TRUE(e.GetDescription().contains(path())) << e.GetDescription().toStdString();
    }
    EXPECT_TRUE(faults.Fired());
}

} // namespace

// A large index rebuilt in byte order: the sampled check of an open reads
// its last entries, where that order puts the names that begin in lower case,
// and finds it out of order; the whole check too.
TEST_F(DbCrashSafetyTest, TheSampledCheckFindsALargeIndexInByteOrderAtItsEnd)
{
    {
        DbDatabase db;
        db.Create(path());
        db.Execute(QStringLiteral("CREATE TABLE [People] ([ID] INTEGER PRIMARY KEY, [Name] TEXT COLLATE TMRTEXT)"));
        db.Execute(QStringLiteral("CREATE INDEX [People.Name] ON [People] ([Name])"));
        db.BeginTrans();
        for (int i = 0; i < 6000; ++i)
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"),
                {i % 500 == 7 ? QStringLiteral("abel %1").arg(i) : QStringLiteral("Name %1").arg(i, 5, 10, QLatin1Char('0'))});
        db.CommitTrans();
        EXPECT_EQ(db.CheckTextIndexOrder(false), DbTextOrder::InOrder);
        EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::InOrder);
    }
    RebuildTextIndexesWith(path(), &ByteOrder);
    DbDatabase db;
    db.Open(path(), kDbOpenReadOnly);
    EXPECT_EQ(db.CheckTextIndexOrder(false), DbTextOrder::OutOfOrder);
    EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::OutOfOrder);
    EXPECT_TRUE(db.TextOrderDoubtful());
}

// An index on an expression the program cannot compute (a function of
// another tool): its check cannot even be made, which is never "in order".
TEST_F(DbCrashSafetyTest, AnIndexWhoseCheckCannotBeMadeIsNeverInOrder)
{
    CreateFamily(path());
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegisterTextCollation(tool);
    sqlite3_create_function(tool, "their_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context* context, int, sqlite3_value** values) { sqlite3_result_value(context, values[0]); },
        nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(tool, "CREATE INDEX [Theirs] ON [People] (their_fold([Name]) COLLATE TMRTEXT)", nullptr,
                  nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(tool);
    DbDatabase db;
    db.Open(path(), kDbOpenReadOnly);
    EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::Damaged);
    EXPECT_EQ(db.CheckTextIndexOrder(false), DbTextOrder::Damaged);
    EXPECT_FALSE(db.TextIndexesInOrder());
}

// The rebuild of text indexes found in another order, broken off by a disk
// failure at every write in turn: the open fails naming the file, no row is
// lost, and the next open rebuilds them.
TEST_F(DbCrashSafetyTest, ARebuildOfTextIndexesBrokenOffAtAnyWriteLosesNothing)
{
    const QString drifted = m_dir.filePath(QStringLiteral("drifted.tdb"));
    {
        DbDatabase db;
        db.Create(drifted);
        db.Execute(QStringLiteral("CREATE TABLE [People] ([ID] INTEGER PRIMARY KEY, [Name] TEXT COLLATE TMRTEXT)"));
        db.Execute(QStringLiteral("CREATE INDEX [People.Name] ON [People] ([Name])"));
        db.Execute(QStringLiteral("CREATE INDEX [People.Bare] ON [People] (replace([Name], '/', '') COLLATE TMRTEXT)"));
        db.BeginTrans();
        for (int i = 0; i < 800; ++i)
            db.Execute(QStringLiteral("INSERT INTO [People] ([Name]) VALUES (?)"),
                {(i % 3 ? QStringLiteral("Name /%1/") : QStringLiteral("abel /%1/")).arg(i)});
        db.CommitTrans();
    }
    RebuildTextIndexesWith(drifted, &ByteOrder);
    const QString folder = m_dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/family.tdb");
    for (int failAt = 1; !HasFailure(); ++failAt) {
        SCOPED_TRACE(failAt);
        DbDatabase::RemoveWithJournals(file);
        ASSERT_TRUE(QFile::copy(drifted, file));
        bool opened = false;
        QString error;
        {
            FileFaults faults(folder);
            faults.ArmWrite(failAt, FileFaults::kIoError);
            DbDatabase db;
            try {
                db.Open(file);
                opened = true;
            } catch (const DbException& e) {
                error = e.GetDescription();
            }
            db.Close();
            if (!faults.Fired()) {
                EXPECT_TRUE(opened) << error.toStdString();
                break;
            }
        }
        if (!opened) {
            EXPECT_TRUE(error.contains(file)) << error.toStdString();
        }
        DbDatabase db;
        db.Open(file);
        EXPECT_EQ(db.CheckTextIndexOrder(true), DbTextOrder::InOrder);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People]")).toInt(), 800);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [People] WHERE replace([Name], '/', '') "
                                               "COLLATE TMRTEXT >= 'abel' AND replace([Name], '/', '') COLLATE "
                                               "TMRTEXT < 'abem'"))
                      .toInt(),
            267);
        EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        ASSERT_LT(failAt, 400);
    }
}
