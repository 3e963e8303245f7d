// Throughput of the rich-text engine over a 1 MB RTF document: plain text,
// a split in the middle, and reading into a Qt text document.
#include "platform/FontFaces.h"
#include "foundation/RtfConverter.h"
#include "foundation/RtfTextDocument.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextDocument>

namespace {

// A document as a word processor writes it: font and colour tables, then
// paragraphs of formatted text with groups, Unicode and byte escapes and a
// field now and then.
QString MakeDocument(qsizetype size)
{
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\f0\\fs20 ");
    int n = 0;
    // Whole paragraphs are added until the size is reached, so the result overshoots by less than
    // one paragraph plus the closing brace.
    while (rtf.size() < size) {
        // The year is padded to two digits and wraps at a hundred: paragraph 7 says 1807,
        // paragraph 123 says 1823.
        rtf += QStringLiteral("Paragraph %1 tells of {\\b Johann M\\'fcller} born in {\\i Z\\u252\\'fcrich} "
                              "and {\\f1\\'c8\\'e2\\'e0\\'ed} who married {\\cf1 Anna} in 18%2; "
                              "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} the witnesses were named.\\par\r\n")
                   .arg(n)
                   .arg(n % 100, 2, 10, QLatin1Char('0'));
        ++n;
    }
    // Closes the group opened by {\rtf1.
    rtf += u'}';
    return rtf;
}

// Made once and shared by all benchmarks. Each fetches it before its loop, so generating it is not
// timed.
const QString& Document()
{
    static const QString document = MakeDocument(1 << 20);
    return document;
}

void BM_ToPlainText(benchmark::State& state)
{
    CRtfConverter converter;
    const QString& rtf = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.ToPlainText(rtf));
    // The text is pure ASCII, so its length in characters is the byte count of the same RTF as a
    // file, although QString stores two bytes for each.
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ToPlainText)->Unit(benchmark::kMillisecond);

void BM_ToHtmlText(benchmark::State& state)
{
    CRtfConverter converter;
    const QString& rtf = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.ToPlainText(rtf, CRtfConverter::kPlainHtml));
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ToHtmlText)->Unit(benchmark::kMillisecond);

void BM_SplitAtMiddle(benchmark::State& state)
{
    CRtfConverter converter;
    const QString& rtf = Document();
    // Half the length of the plain text, not of the RTF, found by one untimed conversion.
    const int middle = int(converter.ToPlainText(rtf).size() / 2);
    for (auto _ : state) {
        // The copy shares its buffer with the document until something writes to it. A write then
        // detaches it within the timed part and leaves the document whole for the next pass.
        QString text = rtf;
        benchmark::DoNotOptimize(converter.SplitAt(text, middle));
    }
    // The split reads half the document.
    state.SetBytesProcessed(state.iterations() * rtf.size() / 2);
}
BENCHMARK(BM_SplitAtMiddle)->Unit(benchmark::kMillisecond);

void BM_ConvertParagraph(benchmark::State& state)
{
    CRtfConverter converter;
    const QString& rtf = Document();
    for (auto _ : state) {
        QString text = rtf;
        benchmark::DoNotOptimize(converter.ConvertParagraph(text));
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ConvertParagraph)->Unit(benchmark::kMillisecond);

void BM_RtfToTextDocument(benchmark::State& state)
{
    const QString& rtf = Document();
    for (auto _ : state) {
        // A new document in each pass, so its construction and destruction are timed with the
        // reading.
        QTextDocument document;
        RichTextToDocument(rtf, document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfToTextDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin on construction. That
    // object also has to exist before fonts are installed or a QTextDocument is laid out.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontFaces();
    // Qt has already taken its own options out of argv, and the benchmark library now takes out
    // those it knows.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
