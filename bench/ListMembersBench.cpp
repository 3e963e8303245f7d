// The members and counts of large user lists, as the database browser asks
// for them: the count its tree shows, and the member set it walks to fill
// its rows, sorted by name. The document holds 50,000 generated individuals
// and 20,000 places with a standard name and an older name each; one user
// list holds every individual, another every place.
#include "GeneratedDocument.h"

#include "database/BrowserCategories.h"
#include "model/ListsSet.h"
#include "platform/db/DbDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

constexpr int kIndividuals = 50000;
constexpr int kPlaces = 20000;
constexpr int kPersonList = 1;
constexpr int kPlaceList = 2;

GeneratedDocument& Document()
{
    static GeneratedDocument& document = [] () -> GeneratedDocument& {
        GeneratedDocument& generated = SharedGeneratedDocument<kIndividuals>();
        DbDatabase& db = *generated.doc.GetDatabase();
        db.BeginTrans();
        db.Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (?, 'Everyone', 'I', 0), "
                                  "(?, 'Every place', 'P', 0)"),
            {kPersonList, kPlaceList});
        db.Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) SELECT ?, 'I', [ID] FROM [Individuals]"),
            {kPersonList});
        db.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "INSERT INTO [Places] ([ID], [Level]) SELECT 100000 + i, 5 FROM n"),
            {kPlaces});
        // Each place: an old name that sorts first, and its standard name.
        db.Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Name], [Flags], [Sequence], [Name Sort Date]) "
                                  "SELECT [ID], 5, 'Old ' || [ID], 0, 1, 120000002 FROM [Places] WHERE [ID] > 100000"));
        db.Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Name], [Flags], [Sequence]) "
                                  "SELECT [ID], 5, 'Town ' || (([ID] * 7919) % 100003), 1, 2 FROM [Places] WHERE [ID] > 100000"));
        db.Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) "
                                  "SELECT ?, 'P', [ID] FROM [Places] WHERE [ID] > 100000"),
            {kPlaceList});
        db.CommitTrans();
        return generated;
    }();
    return document;
}

void CountList(benchmark::State& state)
{
    CTamrixDoc& doc = Document().doc;
    int count = 0;
    for (auto _ : state)
        count = CListsSet::GetMemberCount(doc, kPersonList, kSubtypeUserList);
    state.counters["members"] = count;
}
BENCHMARK(CountList)->Unit(benchmark::kMicrosecond);

// Opens the members in an order and walks them to the end; the rows per
// second.
void WalkMembers(benchmark::State& state, int list, int sort)
{
    CTamrixDoc& doc = Document().doc;
    qint64 rows = 0;
    for (auto _ : state) {
        int flags = 0;
        std::unique_ptr<CIDNameSet> owned;
        CIDNameSet* set = CListsSet::OpenMemberSet(doc, list, kSubtypeUserList, &flags, sort, &owned);
        for (set->MoveFirst(); !set->IsEOF(); set->MoveNext())
            ++rows;
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(WalkMembers, PeopleById, kPersonList, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(WalkMembers, PeopleByName, kPersonList, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(WalkMembers, PlacesByStandardName, kPlaceList, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
