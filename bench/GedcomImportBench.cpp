// A whole GEDCOM import of a generated file of about 900,000 lines (some
// 60,000 people with names, families, links, events, places and notes):
// the analysis pass and the loading pass into a new family database, in
// lines per second, with the line reader's own time on the same file as the
// comparison and the peak memory of the process as counters.
#include "GedcomFileGenerator.h"
#include "PeakMemory.h"

#include "database/TamrixDoc.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <string>

namespace {

constexpr qint64 kLines = 900000;

struct GeneratedFile
{
    QTemporaryDir dir;
    QString path;
    GeneratedGedcom info;

    explicit GeneratedFile(bool everyKind)
    {
        path = dir.filePath(QStringLiteral("family.ged"));
        info = GenerateGedcomFile(path, kLines, GedcomGenCharSet::Utf8, everyKind);
        SetLogFolder(dir.path());
    }
};

GeneratedFile& File()
{
    static GeneratedFile file(false);
    return file;
}

// The same number of lines with sources, citations, shared notes, media
// links, addresses, research and a list among the people.
GeneratedFile& RichFile()
{
    static GeneratedFile file(true);
    return file;
}

// What the import wrote that differs from what the file holds; empty when
// nothing was dropped.
std::string DroppedRows(DbDatabase& db, const GeneratedGedcom& info)
{
    std::string dropped;
    for (const auto& [sql, count] : ExpectedImportCounts(info)) {
        const qint64 found = db.QueryValue(sql).toLongLong();
        if (found != count)
            dropped += sql.toStdString() + ": " + std::to_string(found) + " of " + std::to_string(count) + "; ";
    }
    return dropped;
}

void BM_LineReader(benchmark::State& state)
{
    for (auto _ : state) {
        CGEDCOMLineReader reader;
        reader.SetProblemLogOff(true);
        reader.Open(File().path);
        reader.BeginPass(true);
        qint64 checksum = 0;
        while (reader.ReadGEDCOMLine() != CGEDCOMLineReader::kEndOfFile)
            checksum += reader.GetTagCode();
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["lines/s"] = benchmark::Counter(double(File().info.lines * state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineReader)->Unit(benchmark::kMillisecond)->UseRealTime();

void ImportIntoNewDatabase(benchmark::State& state, GeneratedFile& file, bool checkCounts)
{
    COptionsDoc preferences;
    SetOptionsDoc(&preferences);
    int round = 0;
    qint64 people = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CTamrixDoc doc;
        doc.SetTemplateFile(file.dir.filePath(QStringLiteral("none.tdz")));
        const QString target = file.dir.filePath(QStringLiteral("family%1.tdb").arg(++round));
        if (!doc.OnNewDocument(target)) {
            state.SkipWithError("no new database");
            break;
        }
        CGEDCOMImportOptionsDoc options;
        state.ResumeTiming();
        if (options.OpenSource(file.path) != GedcomOpenResult::Analysed
            || !options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false)) {
            state.SkipWithError("import failed");
            break;
        }
        state.PauseTiming();
        people = doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong();
        if (checkCounts) {
            // Nothing the file holds may be left out.
            if (const std::string dropped = DroppedRows(*doc.GetDatabase(), file.info); !dropped.empty()) {
                state.SkipWithError(dropped.c_str());
                break;
            }
        }
        doc.OnCloseDocument();
        DbDatabase::RemoveWithJournals(target);
        state.ResumeTiming();
    }
    SetOptionsDoc(nullptr);
    state.counters["lines/s"] = benchmark::Counter(double(file.info.lines * state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["people"] = double(people);
    state.counters["peakMB"] = PeakMemoryMb();
}

void BM_ImportIntoNewDatabase(benchmark::State& state)
{
    ImportIntoNewDatabase(state, File(), false);
}
BENCHMARK(BM_ImportIntoNewDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ImportEveryKind(benchmark::State& state)
{
    ImportIntoNewDatabase(state, RichFile(), true);
}
BENCHMARK(BM_ImportEveryKind)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
