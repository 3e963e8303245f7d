// Moving a whole generated database of 100,000 individuals (with a name and
// a birth for each) into new databases: the export of every individual, and
// the import of the exported database into an empty one. Rows written per
// second are reported as a counter (rows_per_s).
#include "FamilyTreeGenerator.h"
#include "QuietProgress.h"

#include "database/DatabaseTransfer.h"
#include "database/ExportOptionsDoc.h"
#include "database/ImportOptionsDoc.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "platform/ScopedAppServices.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kIndividuals = 100000;
constexpr int kFamilies = 35000;

std::unique_ptr<CTamrixDoc> NewDatabase(const QString& path)
{
    auto database = std::make_unique<DbDatabase>();
    database->Create(path);
    CFamilySchema::Builtin().CreateIn(*database);
    auto doc = std::make_unique<CTamrixDoc>();
    doc->SetDatabase(std::move(database));
    doc->SetPathName(path);
    doc->GetDatabase()->Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
    if (!doc->OpenRecordsets())
        qFatal("cannot open a benchmark database");
    return doc;
}

struct Source
{
    QTemporaryDir dir;
    COptionsDoc options;
    ScopedAppServices services;
    QuietProgress quiet;
    std::unique_ptr<CTamrixDoc> doc;
    CExportOptionsDoc exportOptions;

    Source()
    {
        SetOptionsDoc(&options);
        doc = NewDatabase(dir.filePath(QStringLiteral("source.tdb")));
        DbDatabase& db = *doc->GetDatabase();
        GenerateFamilyTree(db, kIndividuals, kFamilies);
        db.Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) "
                                  "SELECT [ID], 1, 0, [Name], [Surname], 1 FROM [Individuals]"));
        db.Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Other], [Sort Date], [Date]) "
                                  "SELECT 'BIRT', [ID], [From Date], 'about 1800' FROM [Individuals]"));
        db.Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1033, 'Birth')"));
        exportOptions.m_Lineage.m_AncestorMode = CLineageStruct::kModeStartOnly;
        exportOptions.m_Lineage.m_DescendantMode = CLineageStruct::kModeStartOnly;
        for (int id = 1; id <= kIndividuals; ++id)
            exportOptions.m_Lineage.m_Members.append(id);
    }
};

Source& Shared()
{
    static Source source;
    return source;
}

int RowsWritten(const CDatabaseTransfer& transfer)
{
    int rows = 0;
    for (const int n : transfer.Copied())
        rows += n;
    return rows;
}

// Times transfer into a new database per iteration (made and closed
// outside the timing) and reports the rows it wrote per second.
template <class Transfer>
void TimeTransfers(benchmark::State& state, const QString& prefix, Transfer&& transfer)
{
    Source& source = Shared();
    static int run = 0; // repetitions go on numbering: each run needs a new file
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CTamrixDoc> target = NewDatabase(source.dir.filePath(prefix + QString::number(++run)));
        state.ResumeTiming();
        if (!transfer(*target))
            state.SkipWithError("the transfer failed");
        rows += RowsWritten(target->Transfer());
        state.PauseTiming();
        target->OnCloseDocument();
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_ExportWholeDatabase(benchmark::State& state)
{
    Source& source = Shared();
    TimeTransfers(state, QStringLiteral("export"), [&](CTamrixDoc& target) {
        return target.Transfer().ExportToDatabase(&source.exportOptions, source.doc.get());
    });
}
BENCHMARK(BM_ExportWholeDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportIntoEmptyDatabase(benchmark::State& state)
{
    Source& source = Shared();
    // A file of its own for each repetition.
    static int repetition = 0;
    std::unique_ptr<CTamrixDoc> exported =
        NewDatabase(source.dir.filePath(QStringLiteral("whole%1.tdb").arg(++repetition)));
    if (!exported->Transfer().ExportToDatabase(&source.exportOptions, source.doc.get())) {
        state.SkipWithError("the export failed");
        return;
    }
    TimeTransfers(state, QStringLiteral("import"), [&](CTamrixDoc& target) {
        CImportOptionsDoc options;
        return target.Transfer().ImportFromDatabase(&options, exported.get(), true);
    });
}
BENCHMARK(BM_ImportIntoEmptyDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
