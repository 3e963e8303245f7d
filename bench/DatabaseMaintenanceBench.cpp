// Maintenance of a generated family database of 100,000 individuals: the
// structure check alone, the repair of a table whose field changed (the
// rebuild copies every row), and the rebuild of the derived columns of every
// name and individual.
#include "FamilyTreeGenerator.h"
#include "QuietProgress.h"

#include "database/DatabaseMaintenance.h"
#include "database/DatabaseStructure.h"
#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr int kIndividuals = 100000;
constexpr int kFamilies = 40000;

struct Database
{
    QTemporaryDir dir;
    QString path;

    Database()
    {
        path = dir.filePath(QStringLiteral("Bench.tdb"));
        DbDatabase db;
        db.Create(path);
        CFamilySchema::Builtin().CreateIn(db);
        db.Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
        GenerateFamilyTree(db, kIndividuals, kFamilies);
        db.Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Type], [Name], [Surname], [Principal]) "
                                  "SELECT [ID], 14, [Name], [Surname], 1 FROM [Individuals]"));
        db.Close();
    }
};

Database& Shared()
{
    static Database database;
    return database;
}

void BM_StructureCheckOnly100k(benchmark::State& state)
{
    DbDatabase db;
    db.Open(Shared().path);
    for (auto _ : state) {
        QString report;
        if (!CheckDatabaseStructure(db, report, false)) {
            state.SkipWithError("the structure differs");
            break;
        }
    }
    db.Close();
}
BENCHMARK(BM_StructureCheckOnly100k)->Unit(benchmark::kMillisecond);

// A changed field of [Individuals] makes the repair rebuild the table with
// its 100,000 rows and every index; the damage is made anew, untimed, for
// each run.
void BM_RepairRebuildingIndividuals100k(benchmark::State& state)
{
    ScopedAppServices services;
    DbDatabase db;
    db.Open(Shared().path);
    for (auto _ : state) {
        state.PauseTiming();
        db.Execute(QStringLiteral("DROP INDEX [Individuals.Name]"));
        db.Execute(QStringLiteral("ALTER TABLE [Individuals] DROP COLUMN [Generation]"));
        db.Execute(QStringLiteral("ALTER TABLE [Individuals] ADD COLUMN [Generation] TEXT(10)"));
        state.ResumeTiming();
        QString report;
        if (!CheckDatabaseStructure(db, report, true)) {
            state.SkipWithError(qPrintable(report));
            break;
        }
    }
    state.counters["rows"] = kIndividuals;
    db.Close();
}
BENCHMARK(BM_RepairRebuildingIndividuals100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every derived column of every name and individual that a rebuild fills
// in, made stale.
void MakeDerivedColumnsStale(DbDatabase& db)
{
    db.Execute(QStringLiteral("UPDATE [Individual Names] SET [Search Name] = NULL, [Search Surname] = NULL, "
                              "[Phonetic Surname] = NULL, [Phonetic Name] = NULL"));
    db.Execute(QStringLiteral("UPDATE [Individuals] SET [Search Name] = NULL, [Search Surname] = NULL, "
                              "[From Date] = 1, [To Date] = 1"));
}

// Runs body on the shared file opened as a document, with the services and
// preferences a rebuild reads; closes it after.
template <typename Body>
void OnSharedDocument(benchmark::State& state, const Body& body)
{
    ScopedAppServices services;
    QuietProgress quiet;
    COptionsDoc options;
    SetOptionsDoc(&options);
    {
        CTamrixDoc doc;
        if (doc.OnOpenDocument(Shared().path)) {
            body(doc);
            doc.OnCloseDocument();
        } else {
            state.SkipWithError("open failed");
        }
    }
    state.counters["individuals"] = kIndividuals;
    SetOptionsDoc(nullptr);
}

// The first rebuild of the file, deriving on as many threads as the
// processor runs at once, or on the given number.
void RebuildDerivedFieldsOnce(benchmark::State& state, int threads)
{
    OnSharedDocument(state, [&](CTamrixDoc&) {
        for (auto _ : state)
            benchmark::DoNotOptimize(RebuildDerivedFields(SummaryPass::kSinglePass, threads));
    });
}

void BM_RebuildDerivedFields100k(benchmark::State& state)
{
    RebuildDerivedFieldsOnce(state, 0);
}
BENCHMARK(BM_RebuildDerivedFields100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same on one thread: run it in a process of its own (the file is
// rebuilt once per process).
void BM_RebuildDerivedFields100kOneThread(benchmark::State& state)
{
    RebuildDerivedFieldsOnce(state, 1);
}
BENCHMARK(BM_RebuildDerivedFields100kOneThread)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every derived column of every name and individual made stale anew,
// untimed, before each run: the rebuild writes every row, as the first
// rebuild of a file whose search forms were never made does. A first
// rebuild, untimed, gives the families the marriage dates their events
// give (the generated file has none), so that the rebuild timed writes the
// rows the engine's floor below writes, and no others.
void BM_RebuildDerivedFieldsAllStale100k(benchmark::State& state)
{
    OnSharedDocument(state, [&](CTamrixDoc& doc) {
        DbDatabase& db = *doc.GetDatabase();
        RebuildDerivedFields();
        for (auto _ : state) {
            state.PauseTiming();
            MakeDerivedColumnsStale(db);
            state.ResumeTiming();
            benchmark::DoNotOptimize(RebuildDerivedFields());
        }
    });
}
BENCHMARK(BM_RebuildDerivedFieldsAllStale100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// A rebuild that finds nothing to change (the first one runs untimed): the
// time to read every row and derive its columns, with nothing written.
void BM_RebuildDerivedFieldsNothingChanged100k(benchmark::State& state)
{
    OnSharedDocument(state, [&](CTamrixDoc&) {
        for (auto _ : state) {
            state.PauseTiming();
            RebuildDerivedFields();
            state.ResumeTiming();
            benchmark::DoNotOptimize(RebuildDerivedFields());
        }
    });
}
BENCHMARK(BM_RebuildDerivedFieldsNothingChanged100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// The engine's floor under the all-stale rebuild: the same columns given the
// values a rebuild gave them (kept aside, untimed) by one UPDATE ... FROM per
// table, in one transaction, with the same indexes taken off and made again
// and the name words' triggers off, as the rebuild does; nothing derived.
void BM_RebuildWritesOnlyAllStale100k(benchmark::State& state)
{
    OnSharedDocument(state, [&](CTamrixDoc& doc) {
        DbDatabase& db = *doc.GetDatabase();
        RebuildDerivedFields();
        db.Execute(QStringLiteral("CREATE TEMP TABLE [Kept Names] AS SELECT [ID], [Search Name], [Search Surname], "
                                  "[Phonetic Surname], [Phonetic Name] FROM [Individual Names]"));
        db.Execute(QStringLiteral("CREATE TEMP TABLE [Kept People] AS SELECT [ID], [Search Name], [Search Surname], "
                                  "[From Date], [To Date] FROM [Individuals]"));
        QStringList drops;
        QStringList creates;
        for (const QVariantList& row : db.Query(QStringLiteral(
                 "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                 "AND tbl_name IN ('Individual Names', 'Individuals') AND (sql LIKE '%[Search %' "
                 "OR sql LIKE '%[Phonetic %' OR sql LIKE '%[From Date]%' OR sql LIKE '%[To Date]%')"))) {
            drops << QStringLiteral("DROP INDEX [%1]").arg(row.at(0).toString());
            creates << row.at(1).toString();
        }
        state.counters["indexes"] = double(creates.size());
        for (auto _ : state) {
            state.PauseTiming();
            MakeDerivedColumnsStale(db);
            state.ResumeTiming();
            db.BeginTrans();
            for (const QString& drop : drops)
                db.Execute(drop);
            db.Execute(QStringLiteral(
                "UPDATE [Individual Names] SET [Search Name] = k.[Search Name], [Search Surname] = k.[Search Surname], "
                "[Phonetic Surname] = k.[Phonetic Surname], [Phonetic Name] = k.[Phonetic Name] "
                "FROM [Kept Names] AS k WHERE [Individual Names].[ID] = k.[ID]"));
            const bool wordsOff = CFamilySchema::TakeOffNameWordsTriggers(db);
            db.Execute(QStringLiteral(
                "UPDATE [Individuals] SET [Search Name] = k.[Search Name], [Search Surname] = k.[Search Surname], "
                "[From Date] = k.[From Date], [To Date] = k.[To Date] "
                "FROM [Kept People] AS k WHERE [Individuals].[ID] = k.[ID]"));
            if (wordsOff)
                CFamilySchema::PutBackNameWords(db, {});
            for (const QString& create : creates)
                db.Execute(create);
            db.CommitTrans();
        }
    });
}
BENCHMARK(BM_RebuildWritesOnlyAllStale100k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
