// A chart of 40 pages (5 across, 8 down) with 2,400 boxes and notes in the
// page view at 100 %: a full repaint of the window after each scroll step,
// counted in frames per second (goal: a repaint under 30 ms).
#include "platform/FontFaces.h"
#include "layout/DrawAnnotate.h"
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "views/layout/GenView.h"
#include "views/layout/PageLayoutDocument.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <memory>

namespace {

// Lays out box and note pairs over a multi-page document, shows it in a view, and times scrolling
// plus rendering the viewport into an image. Pairs stand 30 to a row: pair 31 starts at x = 180, y
// = 255, its note 10 units below the box. The finished layout moves into the page document, which
// the view uses through a plain pointer.
std::unique_ptr<CPageLayoutDocument> FortyPageChart()
{
    auto doc = std::make_unique<CGenDoc>();
    doc->m_nPagesAcross = 5;
    doc->m_nPagesDown = 8;
    for (int i = 0; i < 1200; ++i) {
        const int x = 40 + (i % 30) * 140, y = 40 + (i / 30) * 215;
        auto box = std::make_unique<CDrawObj>(PageRect{x, y, x + 120, y + 70}, doc.get());
        doc->AddObject(std::move(box));
        auto note = std::make_unique<CDrawAnnotate>(PageRect{x, y + 80, x + 120, y + 110}, CLogFontEx(), doc.get());
        note->m_text = QStringLiteral("Born %1").arg(1800 + i % 200);
        doc->AddObject(std::move(note));
    }
    return std::make_unique<CPageLayoutDocument>(std::move(doc));
}

void BM_ScrollAndRepaintFortyPageChart(benchmark::State& state)
{
    // Declared before the view so that it is destroyed after it.
    std::unique_ptr<CPageLayoutDocument> document = FortyPageChart();
    CGenView view(document.get());
    view.resize(1200, 900);
    view.show();
    // Pending show and resize events are handled before the scroll ranges are updated and the
    // viewport size is read for the frame.
    QApplication::processEvents();
    view.UpdateScrollSizes();
    QImage frame(view.viewport()->size(), QImage::Format_RGB32);
    QScrollBar* bar = view.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // Each pass moves a third of a page: with a page step of 900 the positions run 0, 300,
        // 600, then wrap below the maximum. The lower bound of 1 avoids a modulo by zero when
        // there is nothing to scroll.
        bar->setValue((step++ * bar->pageStep() / 3) % std::max(1, bar->maximum()));
        view.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    // kIsRate divides the pass count by the measured time, which gives frames per second.
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollAndRepaintFortyPageChart)->Unit(benchmark::kMillisecond);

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
