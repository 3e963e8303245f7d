// A page-layout document of 20,000 drawing objects, saved to and loaded
// from its page base record (goal: under 0.2 s each), and one page of 2,000
// framed objects drawn to an image through the device context.
#include "platform/FontFaces.h"
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"
#include "layout/LayoutSection.h"
#include "layout/MyDC.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// Builds a document of grouped, bordered objects and times three things on it: writing it to
// bytes, reading those bytes into a fresh document, and painting each object of a smaller one.
// Saving and loading share one Serialize call; the archive's constructor decides the direction.
// The load run takes its input from an untimed save, so only reading is measured there.
constexpr int kSavedObjects = 20000;
constexpr int kPageObjects = 2000;

// Objects on a grid of 100-unit cells, every tenth in one of 50 groups.
void Populate(CGenDoc& doc, int count)
{
    doc.AddSection(std::make_unique<CLayoutSection>());
    for (int g = 0; g < 50; ++g)
        doc.AddGroup(std::make_unique<CLayoutGroup>());
    for (int i = 0; i < count; ++i) {
        // Object 1234 lands in column 34, row 12: x = 3400, y = 720. Each box is 90 by 50, leaving
        // a gap of 10 to its neighbours.
        const int x = (i % 100) * 100, y = (i / 100) * 60;
        CDrawObj* object = doc.AddObject(std::make_unique<CDrawObj>(PageRect{x, y, x + 90, y + 50}));
        object->m_nBorderStyle = 1 + i % 7;
        object->m_nBorderWidth = i % 3;
        // Object 1230 is the 123rd multiple of ten, so it takes group 123 % 50 = 23. The groups
        // must already exist here.
        if (i % 10 == 0)
            object->m_pGroup = doc.Groups()[size_t(i / 10 % 50)].get();
    }
}

QByteArray Save(CGenDoc& doc)
{
    CLayoutArchive out(&doc);
    doc.Serialize(out);
    return out.Bytes();
}

void BM_SavePageDocument(benchmark::State& state)
{
    CGenDoc doc;
    Populate(doc, kSavedObjects);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray saved = Save(doc);
        bytes = saved.size();
        benchmark::DoNotOptimize(saved.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["objects"] = kSavedObjects;
}
BENCHMARK(BM_SavePageDocument)->Unit(benchmark::kMillisecond);

void BM_LoadPageDocument(benchmark::State& state)
{
    CGenDoc source;
    Populate(source, kSavedObjects);
    const QByteArray saved = Save(source);
    for (auto _ : state) {
        CGenDoc doc;
        CLayoutArchive in(saved, &doc);
        doc.Serialize(in);
        // Links are resolved only after the whole document is read, and inside the timed loop, so
        // they count towards the load time.
        doc.ResolveObjectLinks();
        // SkipWithError does not leave the loop body; the current pass still finishes.
        if (in.Failed() || doc.GetObjects().size() != kSavedObjects)
            state.SkipWithError("the document did not read back");
        benchmark::DoNotOptimize(doc.GetObjects().constData());
    }
    state.SetBytesProcessed(state.iterations() * saved.size());
}
BENCHMARK(BM_LoadPageDocument)->Unit(benchmark::kMillisecond);

void BM_DrawPage(benchmark::State& state)
{
    CGenDoc doc;
    Populate(doc, kPageObjects);
    QImage image(850, 1100, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        // The painter is rebuilt on each pass and destroyed after dc, which ends painting before
        // the next fill.
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter);
        // The grid is 9,990 units wide; times 0.08 that is about 799, within the image's 850
        // pixels.
        dc.m_zoom = 0.08f; // the 100 by 20 grid of objects on one page
        for (CDrawObj* object : doc.GetObjects())
            object->DrawOnPage(dc, 0, 0, nullptr);
    }
    state.counters["objects"] = kPageObjects;
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
