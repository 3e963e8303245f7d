// A report table of 50,000 people: laid out on the reference device and
// split over pages, then written as RTF and as HTML (goal: each under 2 s).
#include "platform/FontFaces.h"
#include "../tests/layout/FlowPaginator.h"

#include "layout/DrawTable.h"
#include "layout/FlowPage.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>

namespace {

// Times a four-column table in three ways: layout and paging alone, writing alone, and both
// together as RTF or HTML. BuildTable fills a fresh document, FlowObjects lays it out and splits
// it into pages, and serializing the table into an archive yields the bytes. Layout comes before
// writing, so the benchmark that only writes calls LayoutTable once ahead of its loop. Building
// the table is kept out of the measured time throughout.
CTableBox* BuildTable(CGenDoc& doc, CGenOptionsDoc& options, int rows)
{
    auto owned = std::make_unique<CTableBox>(&options, &doc);
    // The document takes ownership, so the returned pointer is good only while doc lives.
    CTableBox* table = static_cast<CTableBox*>(doc.AddObject(std::move(owned)));
    table->SetTableWidth(650);
    table->AddStyle(CLogFontEx());
    table->AddStyle(CLogFontEx());
    table->AddRow(1, 0, 1);
    // Only "Place" starts with P, so the first three columns get 150 and the last -1, the same
    // widths the data rows pass.
    for (const char* heading : {"No.", "Name", "Born", "Place"})
        table->AddCell(-1, heading[0] == 'P' ? -1 : 150, QString(), QString::fromLatin1(heading));
    for (int i = 1; i <= rows; ++i) {
        table->AddRow();
        table->AddCell(-1, 150, QString(), QString::number(i), i, QString(), CTableCell::kRightAligned);
        table->AddCell(-1, 150, QString(), QStringLiteral("Person %1 of the Quill family").arg(i));
        // Days stay within 1 to 28 and years within 1700 to 1999; row 50,000 gives 21 Mar 1900.
        table->AddCell(-1, 150, QString(), QStringLiteral("%1 Mar %2").arg(1 + i % 28).arg(1700 + i % 300));
        table->AddCell(-1, -1, QString(), QStringLiteral("Parish %1, County %2").arg(i % 997).arg(i % 31));
    }
    table->FinishTable(true);
    return table;
}

void LayOutAndWrite(benchmark::State& state, int format)
{
    const int rows = int(state.range(0));
    qint64 bytes = 0;
    size_t pages = 0;
    for (auto _ : state) {
        // Each pass builds a new document with the clock stopped, so no pass meets a table that an
        // earlier one laid out.
        state.PauseTiming();
        CGenDoc doc;
        CGenOptionsDoc options;
        doc.m_nOutputFormat = format;
        BuildTable(doc, options, rows);
        state.ResumeTiming();
        CMyDC dc;
        CFlowPage page;
        pages = FlowObjects(dc, doc, page).size();
        CLayoutArchive archive(&doc);
        doc.GetObjects().first()->Serialize(archive);
        bytes = archive.Bytes().size();
    }
    // Plain values from the last pass, not rates.
    state.counters["pages"] = double(pages);
    state.counters["bytes"] = double(bytes);
}

// The two halves apart: laying out, and writing a table laid out already.
void BM_TableLayoutOnly(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CGenDoc doc;
        CGenOptionsDoc options;
        doc.m_nOutputFormat = CGenDoc::kRtf;
        BuildTable(doc, options, int(state.range(0)));
        state.ResumeTiming();
        CMyDC dc;
        CFlowPage page;
        benchmark::DoNotOptimize(FlowObjects(dc, doc, page).size());
    }
}
BENCHMARK(BM_TableLayoutOnly)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TableWriteOnly(benchmark::State& state)
{
    CGenDoc doc;
    CGenOptionsDoc options;
    doc.m_nOutputFormat = int(state.range(1));
    BuildTable(doc, options, int(state.range(0)))->LayoutTable();
    for (auto _ : state) {
        // A new archive for each pass keeps one pass's output from adding to the next.
        CLayoutArchive archive(&doc);
        doc.GetObjects().first()->Serialize(archive);
        benchmark::DoNotOptimize(archive.Bytes().size());
    }
}
// The first argument is the row count, read as range(0); the second is the output format, read as
// range(1).
BENCHMARK(BM_TableWriteOnly)->Args({50000, CGenDoc::kRtf})->Args({50000, CGenDoc::kHtml})
    ->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TableAsRtf(benchmark::State& state)
{
    LayOutAndWrite(state, CGenDoc::kRtf);
}
BENCHMARK(BM_TableAsRtf)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TableAsHtml(benchmark::State& state)
{
    LayOutAndWrite(state, CGenDoc::kHtml);
}
BENCHMARK(BM_TableAsHtml)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // Qt's fonts need the application object, so it comes first, and the font faces are installed
    // before any benchmark lays out text.
    QGuiApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
