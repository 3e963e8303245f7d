// Formatted citations per second: 10,000 citations of 200 sources (books
// with authors, places and publishers, and register entries of an archive),
// each formatted as a footnote, a short footnote and a bibliography entry
// through the citation entry point, as a report with endnotes and a
// bibliography does. One item is the three texts of one citation.
#include "database/TamrixDoc.h"
#include "model/CitationsSet.h"
#include "model/FamilySchema.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"
#include "sources/CitationEntry.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Builds a small source database once and times the formatting of every citation in it.
// CitationData creates the schema, the built-in templates, the sources and the citations, and
// hands the database to a document. The benchmark opens the templates and the citations as record
// sets before timing, then steps through the citations and asks the templates for three styles of
// each. The formatter receives the record set itself, so the set's current position decides which
// citation is formatted.
constexpr int kCitations = 10000;
constexpr int kSources = 200;

// Members are destroyed in reverse order, so the document goes before the services and the
// directory that holds its file. The db pointer is borrowed from the document and is null until
// the constructor sets it.
struct CitationData
{
    QTemporaryDir dir;
    ScopedAppServices services;
    std::unique_ptr<CTamrixDoc> document = std::make_unique<CTamrixDoc>();
    DbDatabase* db = nullptr;

    CitationData()
    {
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("Bench.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        document->SetDatabase(std::move(database));
        // The local unique_ptr was emptied by the move, so the pointer is fetched from the
        // document again.
        db = document->GetDatabase();
        InstallCitationFormatting();
        CSourceTemplateSet::AddBuiltInTemplates(db);
        // The template IDs can be looked up only after the built-in templates have been added, and
        // the sources below store them as their type.
        const int book = CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Authored);
        const int record = CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Document);
        // London has England as its parent, and every source names place 2, so each of them refers
        // to a place with a level above it.
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name]) VALUES "
                                   "(1, 1, 1, 0, 'England'), (2, 1, 5, 1, 'London')"));
        db->BeginTrans();
        for (int i = 1; i <= kSources; ++i) {
            // Even numbers are books with an author and odd ones are records without, which makes
            // 100 of each.
            const bool isBook = i % 2 == 0;
            db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title], [Author], [Publisher], [Place], "
                                       "[Sort Date], [Type], [Level], [Source Ref], [Repository Type], [Repository Ref]) "
                                       "VALUES (?, ?, ?, ?, ?, 2, 185000002, ?, ?, 0, 34, 2)"),
                {i, QStringLiteral("Source %1").arg(i), QStringLiteral("History of Parish %1: With Genealogies").arg(i),
                    isBook ? QStringLiteral("John Smith%1").arg(i) : QString(), QStringLiteral("Quill Press"),
                    isBook ? book : record, isBook ? 1 : 3});
        }
        // Citations go round the sources evenly, 50 to each. Citation 199 cites source 200 and
        // citation 200 starts again at source 1. Pages run from 1 to 500, so citation 6 cites
        // source 7, page 7, and has a lead text because 6 divides by 3.
        for (int i = 1; i <= kCitations; ++i)
            db->Execute(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Sequence], "
                                       "[Source Ref], [Where In Source], [Lead Text]) VALUES (?, 16, ?, 0, ?, ?, ?)"),
                {i, i, 1 + i % kSources, QStringLiteral("page %1").arg(i % 500 + 1),
                    i % 3 == 0 ? QStringLiteral("Quoted in") : QString()});
        db->CommitTrans();
    }
};

// Filled on the first call, which the benchmark makes before its timed loop.
CitationData& Data()
{
    static CitationData data;
    return data;
}

void BM_FormatCitations(benchmark::State& state)
{
    CitationData& data = Data();
    CSourceTemplateSet templates(data.db);
    templates.Open();
    CCitationsSet citations(data.db);
    citations.Open();
    qint64 characters = 0;
    for (auto _ : state) {
        // The previous pass leaves the set at its end, so each pass has to go back to the first
        // record.
        for (citations.MoveFirst(); !citations.IsEOF(); citations.MoveNext()) {
            for (unsigned style : {1u, 2u, 3u}) {
                const QString text = templates.FormatCitation(style, &citations, QString(), nullptr, nullptr, QString());
                characters += text.size();
            }
        }
    }
    benchmark::DoNotOptimize(characters);
    // This total covers all the passes together. It goes to stderr, apart from the results on
    // standard output.
    std::fprintf(stderr, "%lld characters formatted\n", static_cast<long long>(characters));
    state.SetItemsProcessed(state.iterations() * kCitations);
    // The total is divided by the citations here and by the iterations through kAvgIterations,
    // which leaves the characters of the three texts of one citation.
    state.counters["chars/citation"] =
        benchmark::Counter(double(characters) / kCitations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FormatCitations)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
