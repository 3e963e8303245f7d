/*
 * Merges two lists for one person: own events, walked in the order of the entry's ids, and
 * witnessed events, read from the database and sorted by date. Write fills m_witnessed, then
 * before an own event that passes its checks lets WriteWitnessedUpTo move the cursor m_next past
 * the earlier-dated ones; a last call drains the rest. Text comes only from the callbacks, and an
 * unset one is skipped. The callbacks may move the event set being read, so an own event is sought
 * again after witnessed sentences. Blank forms end with the tags UntoldFormTags returns.
 */
#include "reports/WitnessedEvents.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RepIndividualEntry.h"
#include "reports/RunRecords.h"

#include <algorithm>

namespace {

// A witness row's surety bit that marks it private, and an event's.
constexpr int kPrivateWitnessRow = 0x8;
constexpr int kPrivateEvent = 0x8;

// The message of an event whose tag is not defined.
constexpr int kMsgUnknownEventTag = 2535;

// Done-flags of a tracked person.
constexpr unsigned kToldBirth = 0x1;
constexpr unsigned kToldDeath = 0x2;
constexpr unsigned kToldMarriagesFlag = 0x4;
constexpr unsigned kToldBurial = 0x8;

} // namespace

QStringList UntoldFormTags(const CEventTagCache& tags, const NarrativePerson& person, int relKind)
{
    QStringList untold;
    for (qsizetype i = 0; i < tags.entries.size(); ++i) {
        const CEventTagEntry& entry = tags.entries.at(i);
        if (entry.reverse)
            continue;
        const QString& tag = entry.tag;
        // The index is the position in the whole cache, with the reverse entries counted: if entry
        // 1 is reverse, the next forward tag is still looked up as 2.
        bool told = person.toldTagIndices.contains(qint32(i));
        if (tag == QLatin1String("BIRT"))
            told = told || (person.toldFlags & kToldBirth);
        else if (tag == QLatin1String("DEAT"))
            told = told || (person.toldFlags & kToldDeath);
        else if (tag == QLatin1String("BURI"))
            told = told || (person.toldFlags & kToldBurial);
        else if (tag == QLatin1String("MARR"))
            told = told || (person.toldFlags & kToldMarriagesFlag) || relKind == 1;
        if (!told)
            untold.append(tag);
    }
    return untold;
}

bool CPersonEventsWriter::WriteFormTags()
{
    if (!blankForms || !lookups || !person || !writeFormTag)
        return false;
    bool written = false;
    // The list is built once, before the first line is written. The call stands left of the ||, so
    // a tag written earlier does not short-circuit the later ones.
    for (const QString& tag : UntoldFormTags(lookups->GetEventTagCache(true), *person, relKind))
        written = writeFormTag(tag) || written;
    return written;
}

QList<CRepWitnessedEvent> CollectWitnessedEvents(DbDatabase& db, int individualId, bool includePrivate)
{
    QList<CRepWitnessedEvent> events;
    if (individualId <= 0)
        return events;
    // The columns are read by position below, so a change to the SELECT list must be matched
    // there. The left join keeps witness rows without an event; their e.[ID] is null.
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

// Moves m_next forward and never back, so a witnessed event is offered once per Write. With
// witnessed dates 10, 20, 20, an own event dated 20 releases only the 10; one dated 30 then
// releases both 20s. With all set, sortDate is ignored.
bool CPersonEventsWriter::WriteWitnessedUpTo(int sortDate, bool all)
{
    bool written = false;
    while (m_next < m_witnessed.size() && (all || m_witnessed.at(m_next).sortDate < sortDate)) {
        if (writeWitnessed && writeWitnessed(m_witnessed.at(m_next))) {
            written = true;
            if (!pedigreeChart && closeSentence)
                closeSentence();
        }
        // Advances even when the writer is unset or wrote nothing; otherwise the loop would stay
        // on the same event.
        ++m_next;
    }
    return written;
}

bool CPersonEventsWriter::Write(DbDatabase& db, CRepIndividual* entry, int individualId, int select1, int select2)
{
    m_witnessed.clear();
    m_next = 0;
    bool result = false;
    CRepRunRecords* runRecords = entry && entry->Context() ? entry->Context()->runRecords.get() : nullptr;
    // Either bit is enough. With neither set the list stays empty, and the own events are still
    // told.
    if (individualId > 0 && (eventBits & (kEventBitsAll | kEventBitsWitnessed))
        && CRepRunRecords::MayHaveWitnessed(runRecords, individualId))
        m_witnessed = CollectWitnessedEvents(db, individualId, includePrivate);

    const CRepRunRecords::EventsLease lease(runRecords, db);
    CEventsSet& events = *lease;
    if (entry && entry->LoadRelatedIds(&events, select1, select2) > 0) {
        // The entry may hold its ids from an earlier run: the set is then
        // still closed.
        if (!events.IsOpen())
            events.Open();
        // The rows the run read with the IDs are taken into a set of their
        // own, not sought; an event the run has no row of is sought.
        const CRepRunRecords::CopyLease copies(runRecords, db);
        // Yields the set positioned on the event, which is either the copies or the run's set, or
        // null when neither has it. A later call may reposition the same set, so an earlier result
        // should not be relied on after it.
        const auto find = [&](int id) -> CEventsSet* {
            if (const CEventsSet::RowCopy* row = runRecords ? runRecords->EventRow(id) : nullptr) {
                (*copies).LoadRowCopy(*row);
                return &*copies;
            }
            return events.FindByID(id) ? &events : nullptr;
        };
        // A list of its own, so the loop and the calls after it use the same ids even if a
        // callback changes the entry.
        const QList<qint32> ids = entry->eventIds;
        for (const qint32 id : ids) {
            CEventsSet* event = find(id);
            if (!event)
                continue;
            if ((event->GetFlags() & kPrivateEvent) && !includePrivate)
                continue;
            // Events left out by the checks up to here do not release witnessed events; those wait
            // for the next own event that passes. Without lookups the tag is not checked.
            if (lookups && !lookups->ResolveFamilyRole(individualId, *event, nullptr)) {
                WarnBox(ResString(kMsgUnknownEventTag), event->m_Tag, event->m_ID);
                continue;
            }
            // Date, tag and told state are taken before the witnessed sentences, which may move
            // the set. An own event already told still releases the witnessed events before it,
            // though it is not written again.
            const int sortDate = event->m_SortDate;
            const QString tag = event->m_Tag;
            const bool told = isTold && isTold(id, tag);
            if (WriteWitnessedUpTo(sortDate, false)) {
                result = true;
                // The witnessed sentences moved the set: back to the event.
                event = find(id);
            }
            // The second search can come back null, hence the test of event here.
            if (!told && writeOwn && event && writeOwn(*event))
                result = true;
        }
        if (runRecords) {
            QList<int> spouses;
            for (const CRepSpouseLink& link : entry->spouses) {
                if (link.spouse)
                    spouses.append(link.spouse->id);
            }
            runRecords->HoldRowsForLaterSpouses(individualId, ids, spouses);
            runRecords->DropEventRows(ids);
        }
        // Closes once after the whole loop, not per own event, and also when none of them was
        // written.
        if (!pedigreeChart && closeSentence)
            closeSentence();
    }
    // The person's marriages are told: what was held for them goes.
    if (runRecords)
        runRecords->LetGoOfRowsHeldFor(individualId);
    // The 0 is only a placeholder, as all is true. Standing outside the block above, this also
    // tells the witnessed events of a person with no entry or no own events.
    if (WriteWitnessedUpTo(0, true))
        result = true;
    // Comes last, so that the tags are judged by the tracked person's state after the sentences
    // above.
    if (WriteFormTags())
        result = true;
    return result;
}
