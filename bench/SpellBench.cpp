// Speed of the spelling checker over a long text (words per second) and of
// suggestions for misspelled words (suggestions per second), against the US
// dictionary the build compiles from the wamerican list.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"
#include "prefs/SpellWordMatching.h"

namespace {

// Times two spelling tasks: checking a fixed text of 100,000 words, and finding and ranking
// suggestions for five misspelled words. The check goes through a CSpellChecker with a dictionary
// loaded for it, while the suggestions ask one shared dictionary directly. Loading and building
// the word list come before the timed loops, so neither counts in the rates.
CSpellDictionary& MainDictionary()
{
    // Loaded on the first call and kept until the process ends; later calls return the same
    // object.
    static CSpellDictionary dictionary = [] {
        CSpellDictionary loaded;
        loaded.Load(QStringLiteral(TAMRIX_BINARY_DIR "/bin/MainENU.tdt"));
        return loaded;
    }();
    return dictionary;
}

// 100,000 words of running text, one in fifty misspelled.
QStringList TextWords()
{
    static const char* const kWords[] = {
        "the", "family", "moved", "to", "London", "in", "the", "spring", "where", "their",
        "eldest", "son", "was", "baptised", "at", "the", "parish", "church", "and", "later",
        "married", "a", "farmer's", "daughter", "from", "the", "neighbouring", "village", "teh", "recieve",
    };
    QStringList words;
    words.reserve(100000);
    for (int i = 0; words.size() < 100000; ++i) {
        const int index = i % 28;
        // The two misspellings after the 28 good words take turns: i = 49 gives entry 28, "teh",
        // and i = 99 gives entry 29, "recieve".
        words << QString::fromLatin1(kWords[(i % 50 == 49) ? 28 + (i / 50) % 2 : index]);
    }
    return words;
}

void BM_CheckText(benchmark::State& state)
{
    COptionsDoc options;
    options.IgnorePlaces = options.IgnoreIndNames = 0;
    SetOptionsDoc(&options);
    CSpellChecker checker;
    checker.Initialize();
    checker.GetMainDictionary()->Load(QStringLiteral(TAMRIX_BINARY_DIR "/bin/MainENU.tdt"));
    const QStringList words = TextWords();
    QStringList list;
    for (auto _ : state) {
        checker.ClearAcceptedWords();
        int wrong = 0;
        for (const QString& word : words)
            wrong += checker.CheckWord(word, list, CSpellChecker::kPeriodFollows) ? 0 : 1;
        benchmark::DoNotOptimize(wrong);
    }
    // The flag multiplies the value by the number of passes and divides by the time: 10 passes in
    // 2 s give 500,000 words/s.
    state.counters["words/s"] = benchmark::Counter(double(words.size()), benchmark::Counter::kIsIterationInvariantRate);
    // options is a local, so the pointer set above is cleared before it goes out of scope.
    SetOptionsDoc(nullptr);
}
BENCHMARK(BM_CheckText)->Unit(benchmark::kMillisecond);

void BM_Suggest(benchmark::State& state)
{
    const QStringList misspelled{QStringLiteral("recieve"), QStringLiteral("beleive"), QStringLiteral("freind"),
                                 QStringLiteral("familly"), QStringLiteral("marraige")};
    CSpellDictionary& dictionary = MainDictionary();
    QStringList list;
    for (auto _ : state) {
        for (const QString& word : misspelled) {
            dictionary.Suggest(word, list);
            SpellRankSuggestions(word, list, false);
            benchmark::DoNotOptimize(list.size());
        }
    }
    // Counts the misspelled words handled, five a pass, not the entries put in list.
    state.counters["suggestions/s"] =
        benchmark::Counter(double(misspelled.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Suggest)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
