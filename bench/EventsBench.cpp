// Saving events through CEventsSet (participant rule, class folded into the
// estimate, refresh queues with the family lookup of couples) on a database
// of 100,000 individuals and 50,000 families, with and without the bulk-load
// flag that a GEDCOM import sets. One transaction per run, as imports do.
#include "database/TamrixDoc.h"
#include "database/PendingChanges.h"
#include "model/EventsSet.h"
#include "model/FamilySchema.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// Twice the number of families, so that the couples use up the individuals exactly; the identifier
// arithmetic below depends on this ratio.
constexpr int kIndividuals = 100000;
constexpr int kFamilies = 50000;
constexpr int kEvents = 500000;

struct Fixture
{
    // Members are destroyed in reverse order: the document goes before the services and before the
    // directory that holds its file.
    QTemporaryDir dir;
    ScopedAppServices services;
    std::unique_ptr<CTamrixDoc> doc = std::make_unique<CTamrixDoc>();
    DbDatabase* db = nullptr;

    Fixture()
    {
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("bench.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        doc->SetDatabase(std::move(database));
        // The document owns the database after the move, so the plain pointer is taken back from
        // it and is good only while the document lives.
        db = doc->GetDatabase();
        // One transaction around the setup; otherwise SQLite would commit each of the 150,000 and
        // more inserts by itself.
        db->BeginTrans();
        // Tag, class, secondary and flags, kept as text so that one array holds them; the numbers
        // are converted on insertion, and the tag also serves as the name.
        const char* tags[][4] = {{"BIRT", "1", "1", "153"}, {"MARR", "4", "2", "152"}, {"DEAT", "7", "0", "1177"},
            {"BURI", "8", "0", "152"}, {"OCCU", "5", "0", "8"}};
        for (const auto& t : tags)
            db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Secondary], [Flags]) "
                                       "VALUES (?, 9, ?, ?, ?, ?)"),
                {QString::fromLatin1(t[0]), QString::fromLatin1(t[0]), QString::fromLatin1(t[1]).toInt(),
                    QString::fromLatin1(t[2]).toInt(), QString::fromLatin1(t[3]).toInt()});
        // Identifiers are given explicitly from 1, odd ones male and even ones female, which lets
        // the families and events below compute them.
        for (int i = 1; i <= kIndividuals; ++i)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES (?, ?, ?, ?)"),
                {i, QStringLiteral("Given%1 /Surname%2/").arg(i).arg(i % 997), QStringLiteral("Surname%1").arg(i % 997),
                    i % 2 ? QStringLiteral("M") : QStringLiteral("F")});
        // Family f joins 2f + 1 and 2f + 2: the first is 1 and 2, the last 99999 and 100000, so
        // each father is odd and male.
        for (int f = 0; f < kFamilies; ++f)
            db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"),
                {2 * f + 1, 2 * f + 2});
        db->CommitTrans();
    }
};

// The mix of a typical file: births with both parents, marriages, deaths,
// burials and occupations, about two thirds of them dated.
void SaveEvents(benchmark::State& state, bool bulk)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration starts from a fresh file, made while the clock is stopped.
        auto fixture = std::make_unique<Fixture>();
        CEventsSet events(fixture->db);
        events.OpenChecked();
        fixture->doc->PendingChanges().SetBulkLoad(bulk);
        state.ResumeTiming();

        fixture->db->BeginTrans();
        for (int i = 0; i < kEvents; ++i) {
            // Persons run from 1 to 100,000 and repeat five times; family is 0 to 49,999, so
            // person 50,000 falls on family 0, the couple 1 and 2. As 100,000 divides by 5, a
            // person meets the same kind of event in every round: person 3 (i = 2, 100002 and so
            // on) gets DEAT.
            const int person = i % kIndividuals + 1;
            const int family = person % kFamilies;
            events.AddNew();
            switch (i % 5) {
            // The child goes into Other and the parents into Primary and Spouse; i = 0 saves
            // person 1 as a child of 3 and 4.
            case 0:
                events.m_Tag = QStringLiteral("BIRT");
                events.m_Primary = 2 * family + 1;
                events.m_Spouse = 2 * family + 2;
                events.m_Other = person;
                break;
            case 1:
                events.m_Tag = QStringLiteral("MARR");
                events.m_Primary = 2 * family + 1;
                events.m_Spouse = 2 * family + 2;
                break;
            case 2:
                events.m_Tag = QStringLiteral("DEAT");
                events.m_Primary = person;
                break;
            case 3:
                events.m_Tag = QStringLiteral("BURI");
                events.m_Primary = person;
                break;
            default:
                events.m_Tag = QStringLiteral("OCCU");
                events.m_Primary = person;
                events.m_Text = QStringLiteral("Farmer");
                break;
            }
            // Every third event stays undated and keeps the date fields as AddNew left them.
            if (i % 3 != 0) {
                // Year, month and day are packed into one integer with a closing 2: i = 1 gives
                // 1801, 2 and 2, hence 180102022. Days stop at 28, so they exist in every month.
                events.m_SortDate = (1800 + i % 150) * 100000 + (1 + i % 12) * 1000 + (1 + i % 28) * 10 + 2;
                events.m_Date = QStringLiteral("%1 Jan %2").arg(1 + i % 28).arg(1800 + i % 150);
                events.m_Estimate = events.m_SortDate;
            }
            events.Update();
        }
        fixture->db->CommitTrans();

        state.PauseTiming();
        // Read before the close, while the queues still hold what the saves put there.
        state.counters["queued individuals"] = double(fixture->doc->PendingChanges().Individuals().size());
        state.counters["queued families"] = double(fixture->doc->PendingChanges().Families().size());
        fixture->doc->PendingChanges().SetBulkLoad(true); // the flush on close is not part of the figure
        // The set works on the fixture's database, so it is closed before the fixture is
        // destroyed.
        events.Close();
        fixture.reset();
        // The clock has to be running again when the loop ends, since the library stops it there
        // itself.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

void BM_SaveEvents(benchmark::State& state)
{
    SaveEvents(state, false);
}

void BM_SaveEventsBulkLoad(benchmark::State& state)
{
    SaveEvents(state, true);
}

} // namespace

BENCHMARK(BM_SaveEvents)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveEventsBulkLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
