// The database browser on a generated family database of 100,000
// individuals (bench/GeneratedDocument.h): opening it (the category tree
// with every count, and the individuals listed by name), and sorting the
// individuals' list by another column (by ID, then by name again), each
// followed by reading the first screenful of rows as the list draws them;
// and reading screenfuls far apart in the list, as the scroll bar's thumb
// is dragged.
#include "platform/FontFaces.h"
#include "GeneratedDocument.h"

#include "platform/db/DbDatabase.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

constexpr int kIndividuals = 100000;

// The rows of one screen of the list.
constexpr int kScreenRows = 40;

GeneratedDocument& Shared()
{
    return SharedGeneratedDocument<kIndividuals>();
}

// Reads the cells of a screenful of rows from the first; the texts' total
// length, so that nothing is optimised away.
qsizetype ReadScreen(const CDataListModel& model, int first)
{
    qsizetype length = 0;
    for (int row = first; row < first + kScreenRows && row < model.GetRowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            length += model.TextOfRow(row, column).size();
    }
    return length;
}

void OpenBrowser(benchmark::State& state)
{
    GeneratedDocument& database = Shared();
    for (auto _ : state) {
        CDatabaseBrowser browser(database.doc);
        benchmark::DoNotOptimize(browser.list()->listModel()->GetRowCount());
        benchmark::DoNotOptimize(ReadScreen(*browser.list()->listModel(), 0));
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
        benchmark::DoNotOptimize(ReadScreen(*model, 0));
        model->SortByColumn(1); // by name, read again
        benchmark::DoNotOptimize(ReadScreen(*model, 0));
        benchmark::DoNotOptimize(model->RecordIdOfRow(0));
    }
}
BENCHMARK(SortByAnotherColumn)->Unit(benchmark::kMillisecond);

void ReadScreensFarApart(benchmark::State& state)
{
    GeneratedDocument& database = Shared();
    CDatabaseBrowser browser(database.doc);
    CDataListModel* model = browser.list()->listModel();
    int first = 0;
    for (auto _ : state) {
        // A new place each time: a little under a third of the list on.
        first = (first + 31337) % (kIndividuals - kScreenRows);
        benchmark::DoNotOptimize(ReadScreen(*model, first));
    }
    state.counters["screens/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ReadScreensFarApart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
