// Opening a family database through its document: the file test, the
// exclusive open, the version test with the settings row, the 41 table
// recordsets with their indexes, the record-count test over every table and
// the lookup caches. The database holds 100,000 individuals with a name row
// each, made by SQL in one transaction.
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kIndividuals = 100000;

struct Database
{
    QTemporaryDir dir;
    COptionsDoc options;
    QString path;

    Database()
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
                        .arg(kIndividuals));
        db->Execute(QStringLiteral(
            "INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname]) "
            "SELECT [ID], 'Given' || [ID], 'Surname' || ([ID] % 997) FROM [Individuals]"));
        db->CommitTrans();
    }
};

Database& Shared()
{
    static Database database;
    return database;
}

void BM_OpenDatabaseWith41Recordsets(benchmark::State& state)
{
    Database& database = Shared();
    for (auto _ : state) {
        CTamrixDoc doc;
        if (!doc.OnOpenDocument(database.path) || doc.OpenRecordsetCount() != 41) {
            state.SkipWithError("open failed");
            break;
        }
        doc.OnCloseDocument();
    }
    state.counters["individuals"] = kIndividuals;
}
BENCHMARK(BM_OpenDatabaseWith41Recordsets)->Unit(benchmark::kMillisecond);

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
