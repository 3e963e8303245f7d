// The individual view's event work on a generated database of 100,000
// people: opening a person with 50 events and building the events page's
// event list (read, resolve each type, label), and saving one new event of
// a child (the event row, its note, the parents' family and the child link)
// through the events page's save.
#include "GeneratedDocument.h"

#include "database/LookupCaches.h"
#include "individuals/EventLists.h"
#include "individuals/EventSaver.h"
#include "model/EventsSet.h"
#include "platform/ScopedAppServices.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPeople = 100000;
constexpr int kEventsOfPerson = 50;

// The benchmark library may call a benchmark function several times while it settles the iteration
// count, and each call builds a fixture over the same shared document. The constructor therefore
// adds only what is still missing.
struct EventsFixture
{
    // Members are initialized in declaration order: the services exist before the first use
    // creates the document, and db can read the already bound reference.
    ScopedAppServices services;
    GeneratedDocument& generated = SharedGeneratedDocument<kPeople>();
    DbDatabase* db = generated.doc.GetDatabase();
    int person = 1;

    EventsFixture()
    {
        if (db->QueryValue(QStringLiteral("SELECT count(*) FROM [Event Tags]")).toInt() == 0)
            db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Secondary], "
                                   "[Directional], [Flags]) VALUES ('RESI', 1033, 'Residence', 5, 0, 0, 0),"
                                   " ('BIRT', 1033, 'Birth', 1, 1, 1, 128)"));
        // The event types went in by plain SQL, so the lookup tables are read again before a
        // benchmark asks them for a type.
        generated.doc.ReloadLookupTables();
        // Tops the person up to 50 events as primary. With 3 present the loop runs from 3 to 49
        // and adds 47; a later fixture finds 50 and adds none.
        const int already = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Primary] = ?"), {person}).toInt();
        db->BeginTrans();
        for (int i = already; i < kEventsOfPerson; ++i) {
            db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Sort Date], [Estimate]) "
                                       "VALUES ('RESI', ?, 0, 0, ?, ?)"),
                {person, (1850 + i) * 100000 + 2, (1850 + i) * 100000 + 2});
        }
        db->CommitTrans();
    }
};

void BM_OpenPersonEventList(benchmark::State& state)
{
    EventsFixture fixture;
    CEventsSet events(fixture.db);
    // Fetched before the loop, so the timing covers opening, reading and labelling the events but
    // not getting the type cache.
    const QList<CEventTagEntry>& entries = fixture.generated.doc.Lookups().GetEventTagCache(false).entries;
    for (auto _ : state) {
        events.OpenIndividualEvents(fixture.person, 1, -1, -1);
        const QList<EventListRow> rows = ReadEventListRows(events, fixture.generated.doc.Lookups(), fixture.person);
        const EventChoiceList list = BuildEventChoiceList(rows, entries, true, false, 0);
        benchmark::DoNotOptimize(list.items.size());
    }
}
BENCHMARK(BM_OpenPersonEventList)->Unit(benchmark::kMillisecond);

// Each iteration leaves its saved event in the shared document, so the tables grow while this
// runs.
void BM_SaveChildBirth(benchmark::State& state)
{
    EventsFixture fixture;
    CEventsSet events(fixture.db);
    int child = 500;
    for (auto _ : state) {
        events.OpenIndividualEvents(child, 1, -1, -1);
        events.AddNew();
        events.m_Tag = QStringLiteral("BIRT");
        // The event's primary person is 2, while the request below names the child as owner in the
        // secondary child role. The note also travels in the request, not in the recordset.
        events.m_Primary = 2;
        events.m_Spouse = -1;
        events.m_Other = 0;
        EventSaveRequest request;
        request.owner = child;
        request.role = {kSecondaryChild, false};
        request.generalNote = QStringLiteral("Born at home");
        const EventSaveResult result = CEventSaver(fixture.generated.doc).Save(events, request);
        benchmark::DoNotOptimize(result.eventId);
        ++child;
    }
}
BENCHMARK(BM_SaveChildBirth)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
