// Opening a family database through its document: the file test, the
// exclusive open, the version test with the settings row, the 41 table
// recordsets with their indexes, the record-count test over every table and
// the text index order check (only for a file another program wrote since
// this program closed it) and the lookup caches. The database holds 100,000 individuals with a name row
// each, made by SQL in one transaction; the warm and cold opens use one of
// 200,000 (cold: the file dropped from the page cache before each open, as
// after a reboot).
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int kIndividuals = 100000;
constexpr int kLargeIndividuals = 200000;

struct Database
{
    QTemporaryDir dir;
    COptionsDoc options;
    QString path;

    explicit Database(int individuals)
    {
        SetOptionsDoc(&options);
        path = dir.filePath(QStringLiteral("Bench.tdb"));
        CTamrixDoc doc;
        if (!doc.OnNewDocument(path))
            qFatal("cannot create the benchmark database");
        DbDatabase* db = doc.GetDatabase();
        db->BeginTrans();
        db->Execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [Search Name], [Search Surname]) "
            "SELECT i, 'Given' || i || ' /Surname' || (i % 997) || '/', 'Surname' || (i % 997), "
            "CASE WHEN i % 2 THEN 'M' ELSE 'F' END, 'GIVEN' || i, 'SURNAME' || (i % 997) FROM n")
                        .arg(individuals));
        db->Execute(QStringLiteral(
            "INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname]) "
            "SELECT [ID], 'Given' || [ID], 'Surname' || ([ID] % 997) FROM [Individuals]"));
        db->CommitTrans();
    }
};

Database& Shared()
{
    static Database database(kIndividuals);
    return database;
}

Database& SharedLarge()
{
    static Database database(kLargeIndividuals);
    return database;
}

// Writes the file's pages out and drops them from the page cache.
void DropFromPageCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Another SQLite program writes to the file (it sets the user version it
// finds): the program's close stamp no longer matches.
void WriteElsewhere(const QString& path)
{
    sqlite3* tool = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        qint64 version = 0;
        if (sqlite3_prepare_v2(tool, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            version = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        const QByteArray sql = "PRAGMA user_version=" + QByteArray::number(version);
        sqlite3_exec(tool, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(tool);
}

// The program's own layer removes the index of unmarked names, as a file of
// an earlier version lacks it; the file stays stamped as the program's.
void DropNameIndex(const QString& path)
{
    DbDatabase db;
    db.Open(path);
    db.Execute(QStringLiteral("DROP INDEX IF EXISTS [Individual Names.Unmarked Name]"));
    db.Close();
}

enum class Before { Nothing, DropCache, WriteElsewhereAndDropCache, DropNameIndex };

void Open(benchmark::State& state, Database& database, int individuals, Before before)
{
    for (auto _ : state) {
        if (before != Before::Nothing) {
            state.PauseTiming();
            if (before == Before::WriteElsewhereAndDropCache)
                WriteElsewhere(database.path);
            if (before == Before::DropNameIndex)
                DropNameIndex(database.path);
            else
                DropFromPageCache(database.path);
            state.ResumeTiming();
        }
        CTamrixDoc doc;
        if (!doc.OnOpenDocument(database.path) || doc.OpenRecordsetCount() != 41) {
            state.SkipWithError("open failed");
            break;
        }
        doc.OnCloseDocument();
    }
    state.counters["individuals"] = individuals;
}

void BM_OpenDatabaseWith41Recordsets(benchmark::State& state)
{
    Open(state, Shared(), kIndividuals, Before::Nothing);
}
BENCHMARK(BM_OpenDatabaseWith41Recordsets)->Unit(benchmark::kMillisecond);

void BM_OpenWarm200k(benchmark::State& state)
{
    Open(state, SharedLarge(), kLargeIndividuals, Before::Nothing);
}
BENCHMARK(BM_OpenWarm200k)->Unit(benchmark::kMillisecond);

void BM_OpenCold200k(benchmark::State& state)
{
    Open(state, SharedLarge(), kLargeIndividuals, Before::DropCache);
}
BENCHMARK(BM_OpenCold200k)->Unit(benchmark::kMillisecond);

// The same after another program wrote the file: the record-count test and
// the order check of the text indexes run.
// The first open of a file without the index of unmarked names makes it
// (warm: the file in the page cache).
void BM_OpenMakingTheNameIndex200k(benchmark::State& state)
{
    Open(state, SharedLarge(), kLargeIndividuals, Before::DropNameIndex);
}
BENCHMARK(BM_OpenMakingTheNameIndex200k)->Unit(benchmark::kMillisecond);

void BM_OpenCold200kWrittenElsewhere(benchmark::State& state)
{
    Open(state, SharedLarge(), kLargeIndividuals, Before::WriteElsewhereAndDropCache);
}
BENCHMARK(BM_OpenCold200kWrittenElsewhere)->Unit(benchmark::kMillisecond);

// The record-count test of an open database after its file left the cache.
void BM_RecordCountTestCold200k(benchmark::State& state)
{
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(SharedLarge().path)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        DropFromPageCache(SharedLarge().path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.CheckRecordCounts());
    }
}
BENCHMARK(BM_RecordCountTestCold200k)->Unit(benchmark::kMillisecond);

// What every writable open adds: the order check of the text indexes (every neighbouring pair).
void BM_TextIndexOrderCheckCold200k(benchmark::State& state)
{
    DbDatabase db;
    db.Open(SharedLarge().path);
    for (auto _ : state) {
        state.PauseTiming();
        DropFromPageCache(SharedLarge().path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(db.TextIndexesInOrder());
    }
}
BENCHMARK(BM_TextIndexOrderCheckCold200k)->Unit(benchmark::kMillisecond);

// The part of the open that walks every table: the record-count test.
void BM_RecordCountTest(benchmark::State& state)
{
    Database& database = Shared();
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(database.path)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.CheckRecordCounts());
    state.SetItemsProcessed(state.iterations() * 2 * kIndividuals);
}
BENCHMARK(BM_RecordCountTest)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
