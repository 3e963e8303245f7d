// Narrative sentences per second: every event of the sample family with the
// default template of its tag (the INITIAL template for tags without one),
// formatted by one formatter as a report does, after the narrative and the
// phrases of each event were prepared once. A report of 100,000 events must
// not wait on the formatter: the goal is 200,000 sentences a second on one core.
#include "database/TamrixDoc.h"
#include "eventtags/SentenceRefs.h"
#include "eventtags/SentenceContext.h"
#include "eventtags/SentenceFormatter.h"
#include "eventtags/SentencePreview.h"
#include "model/EventTagLookup.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kEnglish = 1033;

struct PreparedSentence
{
    CSentenceRefs narrative;
    SentenceContext context;
};

struct SampleSentences
{
    QTemporaryDir dir;
    ScopedAppServices services;
    CTamrixDoc document;
    std::vector<PreparedSentence> sentences;
    bool ready = false;

    SampleSentences()
    {
        const QString copy = dir.filePath(QStringLiteral("Sample.tdb"));
        if (!QFile::copy(QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb"), copy))
            return;
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        if (!document.OnOpenDocument(copy))
            return;
        DbDatabase* db = document.GetDatabase();
        CEventTagsSet tags(db);
        tags.Open();
        tags.AddDefaultTags(kEnglish);
        tags.EnsureInitialTag(kEnglish);
        const QString initial = tags.m_Sentence;
        CEventsSet events(db);
        events.OpenAllSorted(0);
        CEventSentenceSource source(db, kEnglish);
        for (events.MoveFirst(); !events.IsEOF(); events.MoveNext()) {
            EventTagInfo tag;
            const bool found = ReadEventTag(tags, events.m_Tag, kEnglish, kTagNearestLanguage, tag);
            QString sentence = found ? tags.m_Sentence : QString();
            if (sentence.isEmpty())
                sentence = initial;
            // Births are told of the child, the other events of the principal.
            const int principal = found && tag.secondary == 1 ? events.m_Other : events.m_Primary;
            PreparedSentence prepared;
            source.Prepare(events, principal, prepared.narrative, prepared.context);
            prepared.narrative.SetCurrentEvent(nullptr);
            prepared.context.sentenceTemplate = sentence;
            sentences.push_back(std::move(prepared));
        }
        ready = !sentences.empty();
    }
};

SampleSentences& Sample()
{
    static SampleSentences sample;
    return sample;
}

void FormatSampleSentences(benchmark::State& state, unsigned flags)
{
    SampleSentences& sample = Sample();
    if (!sample.ready) {
        state.SkipWithError("the sample family is missing: build tamrix_sample_db");
        return;
    }
    CSentenceFormatter formatter;
    formatter.SetDatabase(sample.document.GetDatabase());
    formatter.SetDataLanguage(kEnglish);
    QString out;
    qint64 sentences = 0;
    qint64 characters = 0;
    for (auto _ : state) {
        for (const PreparedSentence& prepared : sample.sentences) {
            // A report's tracker starts each paragraph afresh.
            CSentenceRefs narrative = prepared.narrative;
            formatter.Format(out, prepared.context, &narrative, nullptr, flags);
            characters += out.size();
            benchmark::DoNotOptimize(out);
        }
        sentences += qint64(sample.sentences.size());
    }
    state.SetItemsProcessed(sentences);
    state.counters["chars_per_sentence"] = sentences ? double(characters) / double(sentences) : 0.0;
    state.counters["events"] = double(sample.sentences.size());
}

void BM_SentencesOfTheSampleFamily(benchmark::State& state)
{
    FormatSampleSentences(state, CSentenceFormatter::kFromReport);
}
BENCHMARK(BM_SentencesOfTheSampleFamily);

void BM_FinishedSentencesOfTheSampleFamily(benchmark::State& state)
{
    FormatSampleSentences(state, CSentenceFormatter::kFromReport | CSentenceFormatter::kFinishSentence
        | CSentenceFormatter::kSuppressEmpty);
}
BENCHMARK(BM_FinishedSentencesOfTheSampleFamily);

} // namespace

BENCHMARK_MAIN();
