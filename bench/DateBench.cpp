// Dates parsed and formatted per second on a mix of the forms users type and
// imports bring: exact, about, before/after, between, from-to, phrases and
// double dates.
#include <benchmark/benchmark.h>

#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/Languages.h"
#include "prefs/OptionsDoc.h"

#include <QCoreApplication>
#include <QStringList>

#include <vector>

namespace {

const QStringList& mix()
{
    // Sixteen inputs taken in turn, so the reported rate is an average over all these forms;
    // adding or removing one shifts the figures of both benchmarks.
    static const QStringList inputs = {
        QStringLiteral("5 Mar 1850"), QStringLiteral("12 JAN 1901"), QStringLiteral("1850"),
        QStringLiteral("ABT 1850"), QStringLiteral("abt 5 Jun 1822"), QStringLiteral("BEF 1900"),
        QStringLiteral("AFT 3 FEB 1777"), QStringLiteral("BET 1850 AND 1860"),
        QStringLiteral("FROM 1 MAR 1850 TO 5 APR 1852"), QStringLiteral("Spring 1850 [1850]"),
        QStringLiteral("10 Feb 1699/00"), QStringLiteral("1850-55"), QStringLiteral("March 5, 1850"),
        QStringLiteral("EST 1790"), QStringLiteral("1850 or 1851"), QStringLiteral("23 Sep 1911"),
    };
    return inputs;
}

COptionsDoc& options()
{
    // Static because its address is handed to SetOptionsDoc and must stay valid after the return.
    // Both languages are set before the calendar name cache is made.
    static COptionsDoc doc;
    doc.Language = LANG_ENGLISH_US;
    doc.LanguageOutput = LANG_ENGLISH_US;
    SetOptionsDoc(&doc);
    InitCalendarNameCache(true);
    return doc;
}

void BM_ParseDate(benchmark::State& state)
{
    options();
    const QStringList& inputs = mix();
    qsizetype i = 0;
    for (auto _ : state) {
        // The parser gets a copy, so the shared list stays as it is for the next round.
        QString text = inputs.at(i);
        benchmark::DoNotOptimize(ParseDate(text, kParseSilent));
        if (++i == inputs.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseDate);

void BM_FormatDate(benchmark::State& state)
{
    options();
    // Parsing is done here, ahead of the timed loop, so that only formatting is measured.
    std::vector<std::pair<int, QString>> stored;
    for (const QString& input : mix()) {
        QString text = input;
        // A statement of its own, so that the text stored next is read after the parse has
        // finished with it; as arguments of one call the order would not be fixed.
        const int key = ParseDate(text, kParseSilent);
        stored.emplace_back(key, text);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDate(stored[i].first, stored[i].second));
        // After the sixteenth pair, index 15, the walk starts again at 0.
        if (++i == stored.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatDate);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
