#include "reports/WitnessedEvents.h"

#include "model/EventsSet.h"
#include "platform/db/DbDatabase.h"
#include "reports/RepIndividualEntry.h"

#include <algorithm>

namespace {

// A witness row's surety bit that marks it private, and an event's.
constexpr int kPrivateWitnessRow = 0x8;
constexpr int kPrivateEvent = 0x8;

} // namespace

QList<CRepWitnessedEvent> CollectWitnessedEvents(DbDatabase& db, int individualId, bool includePrivate)
{
    QList<CRepWitnessedEvent> events;
    if (individualId <= 0)
        return events;
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT w.[ID], w.[Event ID], w.[Template], w.[Role], w.[Surety], e.[ID], e.[Sort Date], "
                       "e.[Tag], e.[Flags] FROM [Witnesses] AS w LEFT JOIN [Events] AS e ON e.[ID] = w.[Event ID] "
                       "WHERE w.[Ind ID] = ? ORDER BY w.[ID]"),
        {individualId});
    for (const QVariantList& row : rows) {
        if ((row.at(4).toInt() & kPrivateWitnessRow) && !includePrivate)
            continue;
        if (row.at(5).isNull())
            continue; // the witnessed event is gone
        if ((row.at(8).toInt() & kPrivateEvent) && !includePrivate)
            continue;
        CRepWitnessedEvent event;
        event.witnessId = row.at(0).toInt();
        event.eventId = row.at(1).toInt();
        event.templateText = row.at(2).toString();
        event.role = row.at(3).toString();
        event.sortDate = row.at(6).toInt();
        event.tag = row.at(7).toString();
        events.append(event);
    }
    SortWitnessedEvents(events);
    return events;
}

void SortWitnessedEvents(QList<CRepWitnessedEvent>& events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const CRepWitnessedEvent& a, const CRepWitnessedEvent& b) { return a.sortDate < b.sortDate; });
}

bool CPersonEventsWriter::WriteWitnessedUpTo(int sortDate, bool all)
{
    bool written = false;
    while (m_next < m_witnessed.size() && (all || m_witnessed.at(m_next).sortDate < sortDate)) {
        if (writeWitnessed && writeWitnessed(m_witnessed.at(m_next))) {
            written = true;
            if (!pedigreeChart && closeSentence)
                closeSentence();
        }
        ++m_next;
    }
    return written;
}

bool CPersonEventsWriter::Write(DbDatabase& db, CRepIndividual* entry, int individualId, int select1, int select2)
{
    m_witnessed.clear();
    m_next = 0;
    bool result = false;
    if (individualId > 0 && (eventBits & (kEventBitsAll | kEventBitsWitnessed)))
        m_witnessed = CollectWitnessedEvents(db, individualId, includePrivate);

    CEventsSet events(&db);
    if (entry && entry->LoadRelatedIds(&events, select1, select2) > 0) {
        // The entry may hold its ids from an earlier run: the set is then
        // still closed.
        if (!events.IsOpen())
            events.Open();
        const QList<qint32> ids = entry->eventIds;
        for (const qint32 id : ids) {
            if (!events.FindByID(id))
                continue;
            if ((events.GetFlags() & kPrivateEvent) && !includePrivate)
                continue;
            const int sortDate = events.m_SortDate;
            const QString tag = events.m_Tag;
            const bool told = isTold && isTold(id, tag);
            if (WriteWitnessedUpTo(sortDate, false)) {
                result = true;
                // The witnessed sentences moved the set: back to the event.
                events.FindByID(id);
            }
            if (!told && writeOwn && writeOwn(events))
                result = true;
        }
        if (!pedigreeChart && closeSentence)
            closeSentence();
    }
    if (WriteWitnessedUpTo(0, true))
        result = true;
    return result;
}
