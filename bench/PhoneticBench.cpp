// Throughput of the sound codes and accent folding that every saved or
// imported name row computes.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "foundation/NameText.h"
#include "foundation/Phonetic.h"

namespace {

// Times four text functions over one fixed list of names, mixing accented, multi-word and plain
// spellings. Each benchmark builds the list before its loop, so decoding the UTF-8 literals is not
// timed. One pass handles the whole list, and the reported rate is therefore in names, not passes.
QStringList SampleNames()
{
    static const char* const kNames[] = {
        "Smith", "Johnson", "Müller", "Søren Østergård", "Dvořák", "MacDonald", "O'Brien",
        "Christopher Thompson", "Schmidt", "Lefèvre", "Wright", "Łukasiewicz", "Xavier Hughes",
        "Ólafsdóttir", "Jackson", "Edwards", "Philips", "Knight", "George Bridge", "Ängström",
    };
    QStringList names;
    for (const char* name : kNames)
        names << QString::fromUtf8(name);
    return names;
}

void BM_PhoneticKey(benchmark::State& state)
{
    const QStringList names = SampleNames();
    for (auto _ : state) {
        for (const QString& name : names)
            benchmark::DoNotOptimize(PhoneticKey(name).size());
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_PhoneticKey);

void BM_SoundexCode(benchmark::State& state)
{
    const QStringList names = SampleNames();
    // One output string serves every call, so the loop itself constructs no new one per name.
    QString code;
    for (auto _ : state) {
        for (const QString& name : names)
            benchmark::DoNotOptimize(SoundexCode(code, name).size());
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_SoundexCode);

void BM_RemoveCombiningMarks(benchmark::State& state)
{
    const QStringList names = SampleNames();
    QString folded;
    for (auto _ : state) {
        for (const QString& name : names)
            benchmark::DoNotOptimize(RemoveCombiningMarks(name, folded));
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_RemoveCombiningMarks);

void BM_CapitaliseName(benchmark::State& state)
{
    const QStringList names = SampleNames();
    for (auto _ : state) {
        for (const QString& name : names) {
            // A fresh upper-case copy is needed because CapitaliseName works on the string it is
            // given. Making that copy falls inside the timed loop, so the result includes the cost
            // of toUpper.
            QString upper = name.toUpper();
            CapitaliseName(upper);
            benchmark::DoNotOptimize(upper.size());
        }
    }
    // With 20 names, 100 passes count as 2,000 items.
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_CapitaliseName);

} // namespace

// The library's own main is enough here: these benchmarks handle strings only and need no Qt
// application object.
BENCHMARK_MAIN();
