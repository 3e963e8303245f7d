// Reading and splitting the lines of a large GEDCOM file, as both import
// passes do: the line reader over a generated file of about 900,000 lines in
// UTF-8 and in ANSEL, in lines per second on one core. The encoded text
// file's own line reading of the same file is the comparison.
#include "GedcomFileGenerator.h"

#include "foundation/EncodedTextFile.h"
#include "gedcom/format/GEDCOMLineReader.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr qint64 kLines = 900000;

struct GeneratedFiles
{
    QTemporaryDir dir;
    QString utf8;
    QString ansel;
    GeneratedGedcom utf8Info;
    GeneratedGedcom anselInfo;

    GeneratedFiles()
    {
        utf8 = dir.filePath(QStringLiteral("utf8.ged"));
        ansel = dir.filePath(QStringLiteral("ansel.ged"));
        utf8Info = GenerateGedcomFile(utf8, kLines, GedcomGenCharSet::Utf8);
        anselInfo = GenerateGedcomFile(ansel, kLines, GedcomGenCharSet::Ansel);
    }
};

GeneratedFiles& Files()
{
    static GeneratedFiles files;
    return files;
}

void ReadWithLineReader(benchmark::State& state, const QString& path, const GeneratedGedcom& info)
{
    qint64 lines = 0;
    for (auto _ : state) {
        CGEDCOMLineReader reader;
        reader.SetProblemLogOff(true);
        reader.Open(path);
        reader.BeginPass(true);
        qint64 read = 0;
        qint64 checksum = 0;
        while (reader.ReadGEDCOMLine() != CGEDCOMLineReader::kEndOfFile) {
            ++read;
            checksum += reader.GetTagCode() + reader.GetValue().size();
        }
        benchmark::DoNotOptimize(checksum);
        if (read != info.lines)
            state.SkipWithError("line count differs");
        lines += read;
    }
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.counters["lines"] = double(info.lines);
    state.SetBytesProcessed(state.iterations() * info.bytes);
}

void BM_LineReaderUtf8(benchmark::State& state)
{
    ReadWithLineReader(state, Files().utf8, Files().utf8Info);
}
BENCHMARK(BM_LineReaderUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LineReaderAnsel(benchmark::State& state)
{
    ReadWithLineReader(state, Files().ansel, Files().anselInfo);
}
BENCHMARK(BM_LineReaderAnsel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The comparison: the encoded text file delivers each line as a string and
// splits nothing.
void BM_EncodedTextFileUtf8(benchmark::State& state)
{
    qint64 lines = 0;
    for (auto _ : state) {
        CEncodedTextFile file;
        file.Open(Files().utf8, CEncodedTextFile::modeRead | CEncodedTextFile::typeText);
        file.SetCodePage(28591);
        QString line;
        qint64 read = 0;
        while (file.ReadString(line))
            ++read;
        lines += read;
    }
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodedTextFileUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
