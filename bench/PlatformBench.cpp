// Throughput of the code-page conversion that GEDCOM and text files go
// through line by line, and of adding files to a ZIP backup (each add is
// committed, so the cost of the n-th add grows with the archive).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/CodePages.h"
#include "platform/ZipArchive.h"

namespace {

QString SampleLine()
{
    return QString::fromUtf8("1 NAME Jean-Baptiste /Lefèvre/ né à Sainte-Mère-Église, 1842 — Ørsted & Müller");
}

void BM_CodePageFromUnicodeLine(benchmark::State& state)
{
    const QString line = SampleLine();
    for (auto _ : state)
        benchmark::DoNotOptimize(CodePageFromUnicode(1252, line).size());
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_CodePageFromUnicodeLine);

void BM_CodePageToUnicodeLine(benchmark::State& state)
{
    const QByteArray bytes = CodePageFromUnicode(1252, SampleLine());
    for (auto _ : state)
        benchmark::DoNotOptimize(CodePageToUnicode(1252, bytes).size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_CodePageToUnicodeLine);

// Reference: Qt's own UTF-8 conversion of the same line.
void BM_QtUtf8Line(benchmark::State& state)
{
    const QString line = SampleLine();
    for (auto _ : state)
        benchmark::DoNotOptimize(line.toUtf8().size());
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_QtUtf8Line);

// n files of 256 KiB into a new archive.
void BM_ZipAddFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const int files = int(state.range(0));
    QByteArray data(256 * 1024, Qt::Uninitialized);
    quint32 x = 7;
    for (char& c : data) {
        x = x * 1103515245u + 12345u;
        c = char((x >> 16) % 4 == 0 ? (x >> 8) : 'a');
    }
    const QString source = dir.filePath("source.bin");
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    file.close();
    for (auto _ : state) {
        ZipArchive zip;
        zip.Create(dir.filePath("bench.zip"));
        for (int i = 0; i < files; ++i)
            zip.AddFile(source, QStringLiteral("f%1.bin").arg(i));
        zip.Close();
    }
    state.SetBytesProcessed(state.iterations() * files * qint64(data.size()));
}
BENCHMARK(BM_ZipAddFiles)->Arg(4)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
