// The database browser on a generated family database of 100,000
// individuals (bench/GeneratedDocument.h): opening it (the category tree
// with every count, and the individuals listed by name), and sorting the
// individuals' list by another column (by ID, then by name again).
#include "GeneratedDocument.h"

#include "platform/db/DbDatabase.h"
#include "shell/DataListModel.h"
#include "shell/DataListView.h"
#include "shell/DataTreeView.h"
#include "shell/DatabaseBrowser.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

constexpr int kIndividuals = 100000;

GeneratedDocument& Shared()
{
    return SharedGeneratedDocument<kIndividuals>();
}

void OpenBrowser(benchmark::State& state)
{
    GeneratedDocument& database = Shared();
    for (auto _ : state) {
        CDatabaseBrowser browser(database.doc);
        benchmark::DoNotOptimize(browser.list()->listModel()->GetRowCount());
        if (browser.list()->listModel()->GetRowCount() != kIndividuals)
            state.SkipWithError("the list does not hold every individual");
    }
    state.counters["rows/s"] = benchmark::Counter(double(kIndividuals), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(OpenBrowser)->Unit(benchmark::kMillisecond);

void SortByAnotherColumn(benchmark::State& state)
{
    GeneratedDocument& database = Shared();
    CDatabaseBrowser browser(database.doc);
    CDataListModel* model = browser.list()->listModel();
    for (auto _ : state) {
        model->SortByColumn(0); // by ID
        model->SortByColumn(1); // by name, read again
        benchmark::DoNotOptimize(model->RecordIdOfRow(0));
    }
}
BENCHMARK(SortByAnotherColumn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
