// The data-problem check over a generated database of 100,000 individuals in
// 35,000 families, each person with a birth, a death and a burial, each
// couple with a marriage: one whole run, list written. The goal is a run
// under five seconds; the counters give the individuals checked per second
// and the number listed.
#include "FamilyTreeGenerator.h"

#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "prefs/OptionsDoc.h"
#include "queries/DataChecker.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kIndividuals = 100000;
constexpr int kFamilies = 35000;

struct Database
{
    QTemporaryDir dir;
    COptionsDoc options;
    ScopedAppServices services;
    std::unique_ptr<CTamrixDoc> doc = std::make_unique<CTamrixDoc>();

    Database()
    {
        SetOptionsDoc(&options);
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("bench.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        doc->SetDatabase(std::move(database));
        DbDatabase& db = *doc->GetDatabase();
        GenerateFamilyTree(db, kIndividuals, kFamilies);
        db.Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
        db.Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class]) VALUES "
                                  "('BIRT', 1033, 'Birth', 1), ('DEAT', 1033, 'Death', 7), ('BURI', 1033, 'Burial', 8), "
                                  "('MARR', 1033, 'Marriage', 3)"));
        // Life events from the generated birth dates: death at 20 to 109
        // (some too old), burial 2 to 90 days later (some too late).
        db.BeginTrans();
        db.Execute(QStringLiteral(
            "INSERT INTO [Events] ([Tag], [Primary], [Other], [Sort Date]) "
            "SELECT 'BIRT', 0, [ID], [From Date] FROM [Individuals]"));
        db.Execute(QStringLiteral(
            "INSERT INTO [Events] ([Tag], [Primary], [Sort Date]) "
            "SELECT 'DEAT', [ID], [From Date] + (20 + [ID] % 90) * 100000 FROM [Individuals]"));
        db.Execute(QStringLiteral(
            "INSERT INTO [Events] ([Tag], [Primary], [Sort Date]) "
            "SELECT 'BURI', [ID], [From Date] + (20 + [ID] % 90) * 100000 + 10 * (1 + [ID] % 25) FROM [Individuals]"));
        db.Execute(QStringLiteral(
            "INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Sort Date]) "
            "SELECT 'MARR', [Father], [Mother], [Marriage Date] FROM [Families]"));
        db.Execute(QStringLiteral("UPDATE [Individuals] SET [To Date] = [From Date] + (20 + [ID] % 90) * 100000"));
        db.CommitTrans();
        if (!doc->OpenRecordsets() || !doc->ReloadLookupTables())
            qFatal("cannot open the benchmark database");
        AppServices::setActiveDatabase(doc.get());
    }
};

void BM_DataCheckWholeDatabase(benchmark::State& state)
{
    static Database database;
    int listed = 0;
    int checked = 0;
    for (auto _ : state) {
        CDataChecker checker(*database.doc);
        listed = checker.Run({30, 100, 10, 50, 13, 13, 5, 1});
        checked = checker.checkedCount();
        if (listed < 0)
            state.SkipWithError("the check failed");
    }
    state.counters["checked_per_s"] = benchmark::Counter(double(checked) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = double(listed);
    state.counters["individuals"] = double(checked);
}
BENCHMARK(BM_DataCheckWholeDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
