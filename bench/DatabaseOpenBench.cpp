// Opening a family database of 200,000 people through its document, warm
// (the file in the page cache) and cold (the file dropped from the page cache
// before each open, as after a reboot), and the record-count test alone.
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One number sets the rows generated by the fixture and the "individuals" counter in the report,
// so the two cannot drift apart.
constexpr int kIndividuals = 200000;

struct Database
{
    QTemporaryDir dir;
    COptionsDoc options;
    QString path;

    Database()
    {
        // Registered by address before any document exists; the options are a member of a static
        // object, so the pointer holds for the whole run.
        SetOptionsDoc(&options);
        path = dir.filePath(QStringLiteral("Bench.tdb"));
        CTamrixDoc doc;
        if (!doc.OnNewDocument(path))
            qFatal("cannot create the benchmark database");
        DbDatabase* db = doc.GetDatabase();
        db->BeginTrans();
        // The counter n runs from 1 to 200,000 and gives one row each: i = 1000 makes 'Given1000
        // /Surname3/' with surname 'Surname3' (1000 % 997 = 3) and sex F. The search columns are
        // written here as plain upper-case text.
        db->Execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [Search Name], [Search Surname]) "
            "SELECT i, 'Given' || i || ' /Surname' || (i % 997) || '/', 'Surname' || (i % 997), "
            "CASE WHEN i % 2 THEN 'M' ELSE 'F' END, 'GIVEN' || i, 'SURNAME' || (i % 997) FROM n")
                        .arg(kIndividuals));
        // Reads the individuals just inserted, so it has to follow them; each gets one name row,
        // without the slashes.
        db->Execute(QStringLiteral(
            "INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname]) "
            "SELECT [ID], 'Given' || [ID], 'Surname' || ([ID] % 997) FROM [Individuals]"));
        db->CommitTrans();
    }
};

Database& Shared()
{
    // Built on the first call, which the benchmarks make before their timed loops, so making the
    // file is not measured.
    static Database database;
    return database;
}

// Writes the file's pages out and drops them from the page cache.
void DropFromPageCache(const QString& path)
{
    // A descriptor opened for reading is enough to sync and advise. The sync has to come first,
    // because the advice leaves pages not yet written in the cache; offset 0 with length 0 covers
    // the whole file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void Open(benchmark::State& state, bool cold)
{
    Database& database = Shared();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropFromPageCache(database.path);
            state.ResumeTiming();
        }
        // A new document for each iteration, so its construction, its close and its destruction
        // all count in the figure along with the open.
        CTamrixDoc doc;
        // The count is asked only once the open has succeeded; any count other than 41 ends the
        // benchmark as failed.
        if (!doc.OnOpenDocument(database.path) || doc.OpenRecordsetCount() != 41) {
            state.SkipWithError("open failed");
            break;
        }
        doc.OnCloseDocument();
    }
    state.counters["individuals"] = kIndividuals;
}

void BM_OpenWarm(benchmark::State& state)
{
    Open(state, false);
}
BENCHMARK(BM_OpenWarm)->Unit(benchmark::kMillisecond);

void BM_OpenCold(benchmark::State& state)
{
    Open(state, true);
}
BENCHMARK(BM_OpenCold)->Unit(benchmark::kMillisecond);

void BM_RecordCountTestCold(benchmark::State& state)
{
    Database& database = Shared();
    // Opened once, outside the timing, and kept open: only the count test is measured.
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(database.path)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        DropFromPageCache(database.path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.CheckRecordCounts());
    }
}
BENCHMARK(BM_RecordCountTestCold)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
