// Place names on a five-level hierarchy (country, state, county, town,
// site: 10 x 10 x 10 x 10 x 10 names, 100,000 sites): assembling the full
// names of all 100,000 sites, and parsing 100,000 typed place texts that
// resolve level by level against it (with postal codes and telephone
// numbers taken out on the way).
#include "model/FamilySchema.h"
#include "model/PlacesNamesSet.h"
#include "places/PlaceText.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kFanOut = 10;
// Equals kFanOut to the fifth power, so the two change together. It is also the number of typed
// texts.
constexpr int kSites = 100000;

// Members are destroyed in reverse order, so the database goes before the temporary folder that
// holds its file.
struct Hierarchy
{
    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc options;
    std::unique_ptr<DbDatabase> db = std::make_unique<DbDatabase>();
    QList<int> sites;

    Hierarchy()
    {
        SetOptionsDoc(&options);
        db->Create(dir.filePath(QStringLiteral("bench.tdb")));
        CFamilySchema::Builtin().CreateIn(*db);
        // One transaction around all 222,220 inserts (111,110 places with two rows each);
        // otherwise each insert would be committed on its own.
        db->BeginTrans();
        int next = 1;
        // Inserts a place and its one name under the same number, so the returned id serves as
        // place ID and name ID alike. Numbers are given depth first: the first country is 1, its
        // first state 2, county 3, town 4 and the sites 5 to 14; the next town is 15. Countries
        // have parent 0.
        const auto add = [&](int level, int parent, const QString& name) {
            const int id = next++;
            db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level], [Flags]) VALUES (?, ?, 0)"), {id, level});
            db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags], "
                                       "[Sequence]) VALUES (?1, ?1, ?2, ?3, ?4, 1, 0)"),
                {id, level, parent, name});
            return id;
        };
        for (int c = 0; c < kFanOut; ++c) {
            const int country = add(1, 0, QStringLiteral("Country%1").arg(c));
            for (int s = 0; s < kFanOut; ++s) {
                const int state = add(2, country, QStringLiteral("State%1x%2").arg(c).arg(s));
                for (int k = 0; k < kFanOut; ++k) {
                    const int county = add(3, state, QStringLiteral("County%1x%2x%3").arg(c).arg(s).arg(k));
                    for (int t = 0; t < kFanOut; ++t) {
                        // Level 4 is skipped: towns are stored at 5 and sites at 6, so a site's
                        // parent is two steps below the county level.
                        const int town = add(5, county, QStringLiteral("Town%1x%2x%3x%4").arg(c).arg(s).arg(k).arg(t));
                        // Site names repeat under every town, while the names above them carry the
                        // indices of their whole path and are unique.
                        for (int x = 0; x < kFanOut; ++x)
                            sites.append(add(6, town, QStringLiteral("Site %1").arg(x)));
                    }
                }
            }
        }
        db->CommitTrans();
    }
    // Clears the global pointer before the options member it points to is destroyed.
    ~Hierarchy() { SetOptionsDoc(nullptr); }
};

// Built on the first call and kept until the program ends. The benchmarks call it ahead of their
// loops, so filling the database is not timed.
Hierarchy& SharedHierarchy()
{
    static Hierarchy hierarchy;
    return hierarchy;
}

void AssembleFullNames(benchmark::State& state)
{
    Hierarchy& h = SharedHierarchy();
    CPlacesNamesSet names(h.db.get());
    qint64 characters = 0;
    for (auto _ : state) {
        // The lengths are summed so that each name is really used; as_const keeps the loop from
        // detaching the shared list.
        for (int id : std::as_const(h.sites))
            characters += names.GetFullName(id, -1, kPlaceShowWellknown).size();
    }
    benchmark::DoNotOptimize(characters);
    state.SetItemsProcessed(state.iterations() * h.sites.size());
}
BENCHMARK(AssembleFullNames)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same inside one transaction, as a report or an export reads: the
// engine then takes its read lock once instead of once per row.
void AssembleFullNamesInOneTransaction(benchmark::State& state)
{
    Hierarchy& h = SharedHierarchy();
    CPlacesNamesSet names(h.db.get());
    qint64 characters = 0;
    for (auto _ : state) {
        // Begin and rollback are inside the timed loop. The loop only reads names, so the
        // transaction can be ended without a commit.
        h.db->BeginTrans();
        for (int id : std::as_const(h.sites))
            characters += names.GetFullName(id, -1, kPlaceShowWellknown).size();
        h.db->Rollback();
    }
    benchmark::DoNotOptimize(characters);
    state.SetItemsProcessed(state.iterations() * h.sites.size());
}
BENCHMARK(AssembleFullNamesInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

void ParseTypedPlaceTexts(benchmark::State& state)
{
    Hierarchy& h = SharedHierarchy();
    QStringList texts;
    for (int i = 0; i < kSites; ++i) {
        // The last four decimal digits of i choose the path: 12345 gives c 5, s 4, k 3, t 2, hence
        // "Town5x4x3x2, County5x4x3, State5x4, Country5". The fifth digit is ignored, so each of
        // the 10,000 towns is typed ten times.
        const int c = i % kFanOut;
        const int s = i / 10 % kFanOut;
        const int k = i / 100 % kFanOut;
        const int t = i / 1000 % kFanOut;
        QString text = QStringLiteral("Town%1x%2x%3x%4, County%1x%2x%3, State%1x%2, Country%1").arg(c).arg(s).arg(k).arg(t);
        // A third of the texts end in a telephone number, a third in a postal code and a third in
        // neither. The sum stays within 1000 to 9999, always four digits: 12346 gives 4346.
        if (i % 3 == 1)
            text += QStringLiteral(", (217) 555-%1").arg(1000 + i % 9000);
        else if (i % 3 == 2)
            text += QStringLiteral(", 62701-%1").arg(1000 + i % 9000);
        texts.append(text);
    }
    CPlaceTextParser parser(*h.db);
    parser.SetConfirmationsOff(true);
    qint64 found = 0;
    for (auto _ : state) {
        for (const QString& text : std::as_const(texts))
            found += parser.ParsePlaceText(text, 0, 6, 1, -1, QString()) > 0 ? 1 : 0;
    }
    // A result above zero counts as resolved, so a single miss among the texts marks the run as
    // failed.
    if (found != state.iterations() * kSites)
        state.SkipWithError("a text did not resolve");
    state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(ParseTypedPlaceTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
