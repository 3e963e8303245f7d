// Report text flowed through rich-text boxes on the reference device (the
// PDF device at 600 dpi): 1,000 pages of paragraphs with footnotes, one box
// per paragraph group, placed page after page (goal: 1,000 pages in under
// 2 s); and one long box measured and cut into pieces over many pages.
#include "platform/FontFaces.h"
#include "../tests/layout/FlowPaginator.h"

#include "layout/FlowPage.h"
#include "layout/GenDoc.h"
#include "layout/MyDC.h"
#include "layout/RichBox.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>

namespace {

const QString kHeader = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman DejaVu Serif;}}\\plain\\f0\\fs22 ");

// A paragraph of report narrative, different for every n.
QString Narrative(int n)
{
    static const char* const words[] = {"was", "born", "in", "the", "parish", "of", "and", "married", "at", "church",
        "with", "witnesses", "before", "moving", "to", "county", "where", "children", "baptised", "farm"};
    QString text = QStringLiteral("{\\b Person %1} ").arg(n);
    for (int i = 0; i < 90; ++i)
        text += QString::fromLatin1(words[(n * 7 + i * 3) % 20]) + u' ';
    if (n % 4 == 0)
        text += QStringLiteral("{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn} Parish register, entry %1.}")
                    .arg(n);
    return text + QStringLiteral("\\par ");
}

// About a page of text in each box of three paragraphs at 11 points.
void Populate(CGenDoc& doc, int boxes)
{
    doc.m_DocText = kHeader;
    for (int b = 0; b < boxes; ++b) {
        auto box = std::make_unique<CRichBox>(nullptr, &doc);
        box->m_text = Narrative(3 * b) + Narrative(3 * b + 1) + Narrative(3 * b + 2);
        box->SetFrame(0, 650);
        doc.AddObject(std::move(box));
    }
}

void BM_FlowThousandPages(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    size_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CGenDoc doc;
        Populate(doc, boxes);
        CFlowPage page;
        page.documentText = kHeader;
        CMyDC dc;
        state.ResumeTiming();
        pages = FlowObjects(dc, doc, page).size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
    state.counters["pages/s"] = benchmark::Counter(double(pages) * state.iterations(), benchmark::Counter::kIsRate);
}
// Three boxes of three paragraphs fill about a page and a half.
BENCHMARK(BM_FlowThousandPages)->Arg(2100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FlowOneLongBox(benchmark::State& state)
{
    const int paragraphs = int(state.range(0));
    QString text;
    for (int n = 0; n < paragraphs; ++n)
        text += Narrative(n);
    size_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CGenDoc doc;
        doc.m_DocText = kHeader;
        auto box = std::make_unique<CRichBox>(nullptr, &doc);
        box->m_text = text;
        box->m_nColumns = 2;
        box->m_nColumnWidth = 300;
        box->m_nColumnSpacing = 50;
        doc.AddObject(std::move(box));
        CFlowPage page;
        page.documentText = kHeader;
        CMyDC dc;
        state.ResumeTiming();
        pages = FlowObjects(dc, doc, page).size();
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_FlowOneLongBox)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
