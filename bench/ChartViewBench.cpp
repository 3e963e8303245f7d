// A laid-out chart of 2,000 boxes (40 generations of 50) in the chart window
// at 100 %: a repaint of the whole window from the cached picture, and the
// same repaint drawn afresh each time.
#include "platform/FontFaces.h"
#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "views/charts/ChartView.h"
#include "views/layout/PageLayoutDocument.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <memory>

namespace {

// Builds a chart by hand, without a database or a layout run, and times how fast a chart window
// renders it. Every box gets a fixed position and size and one text part with its own coordinates,
// and the finished chart passes into a page layout document. RepaintChart shows that document in a
// view, renders once untimed, and then measures repeated renderings with the cache on or off. The
// chart holds a pointer to the caller's options, so those must outlive the document.
std::unique_ptr<CPageLayoutDocument> TwoThousandBoxChart(CChartOptionsDoc& options)
{
    auto chart = std::make_unique<CGenChartDoc>(nullptr, &options);
    for (int i = 0; i < 2000; ++i) {
        // Boxes fill rows of 50. Box 1234 is in column 34 of row 24, so x is 40 + 34 * 150 = 5140
        // and y is 40 + 24 * 120 = 2920. The steps leave gaps of 20 across and 40 down.
        const int x = 40 + (i % 50) * 150, y = 40 + (i / 50) * 120;
        auto box = std::make_unique<CBox>();
        box->m_position = PageRect{x, y, x + 130, y + 80};
        box->m_nWidth = 130;
        box->m_nHeight = 80;
        box->m_bSizedInChart = 0;
        // The part keeps the box's address, which stays the same when the unique_ptr is moved into
        // the chart below.
        auto part = std::make_unique<CBoxPart>(box.get());
        part->m_nFlags = int(CBoxPart::kPersonName) | int(CBoxPart::kNewRow);
        part->m_strText = QStringLiteral("Person %1").arg(i);
        part->m_nWidth = 110;
        part->m_nHeight = 16;
        part->m_nX = 10;
        part->m_nY = 8;
        box->m_parts.push_back(std::move(part));
        chart->AddObject(std::move(box));
    }
    // This gives 7540 by 4840. The last box ends at 7520 and 4800, so the whole grid lies inside
    // the drawing.
    chart->m_nDrawingWidth = 40 + 50 * 150;
    chart->m_nDrawingHeight = 40 + 40 * 120;
    chart->CalcPrintableArea();
    // The paged size is set to the full drawing before CalcPageGrid runs, so that the grid is
    // worked out for the whole chart.
    chart->m_nPagedWidth = chart->m_nDrawingWidth;
    chart->m_nPagedHeight = chart->m_nDrawingHeight;
    chart->CalcPageGrid();
    return std::make_unique<CPageLayoutDocument>(std::move(chart));
}

void RepaintChart(benchmark::State& state, bool cached)
{
    // Options, document and view are declared in this order so that they are destroyed in reverse,
    // the view first.
    CChartOptionsDoc options;
    std::unique_ptr<CPageLayoutDocument> document = TwoThousandBoxChart(options);
    CGenChartView view(document.get());
    view.resize(1200, 900);
    view.show();
    // Lets Qt deliver the pending show and resize events before anything is measured.
    QApplication::processEvents();
    view.UpdateScrollSizes();
    view.SetUseCache(cached);
    QImage frame = view.RenderViewport(); // the first drawing fills the cache
    for (auto _ : state) {
        frame = view.RenderViewport();
        benchmark::DoNotOptimize(frame.constBits());
    }
    // As a rate, the number of iterations is divided by the measured time, which gives frames per
    // second.
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RepaintFromCache(benchmark::State& state)
{
    RepaintChart(state, true);
}
BENCHMARK(BM_RepaintFromCache)->Unit(benchmark::kMillisecond);

void BM_RepaintWithoutCache(benchmark::State& state)
{
    RepaintChart(state, false);
}
BENCHMARK(BM_RepaintWithoutCache)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The view is a widget, so a full QApplication is needed here.
    QApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
