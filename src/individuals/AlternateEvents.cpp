/*
 * Links and unlinks events through [Alternate ID], each time with one event set whose current row
 * moves between the two events. A false result inside the transaction undoes what was already
 * written.
 */
#include "individuals/AlternateEvents.h"

#include "foundation/NullValues.h"
#include "model/EventsSet.h"
#include "model/RecordTransaction.h"

namespace {

// Sets [Alternate ID] of one event; false when there is no such event.
bool SetAlternate(CEventsSet& events, int eventId, int alternate)
{
    if (!events.FindByID(eventId))
        return false;
    // A value already in place counts as success without a write.
    if (LongOrZero(events.m_AlternateID) == alternate)
        return true;
    events.Edit();
    events.m_AlternateID = alternate;
    events.Update();
    return events.GetEditMode() == dbEditNone;
}

} // namespace

bool LinkAlternateEvent(DbDatabase& database, int eventId, int chosenId)
{
    if (eventId <= 0 || chosenId <= 0 || eventId == chosenId)
        return false;
    return RunAllOrNothing(&database, [&] {
        CEventsSet events(&database);
        if (!events.OpenChecked() || !events.FindByID(chosenId))
            return false;
        // The back link is cleared before the other event is known to exist; if that one is
        // missing, the failure restores this link.
        if (LongOrZero(events.m_AlternateID) == eventId && !SetAlternate(events, chosenId, 0))
            return false;
        return SetAlternate(events, eventId, chosenId);
    });
}

bool UnlinkAlternateEvent(DbDatabase& database, int eventId, bool reverse)
{
    return RunAllOrNothing(&database, [&] {
        CEventsSet events(&database);
        if (!events.OpenChecked() || !events.FindByID(eventId))
            return false;
        // Read before the next call overwrites the field.
        const int linked = LongOrZero(events.m_AlternateID);
        if (!SetAlternate(events, eventId, 0))
            return false;
        return !reverse || linked <= 0 || SetAlternate(events, linked, eventId);
    });
}
