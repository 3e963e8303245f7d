/*
 * Sets one event's date from text inside an edit that is either written by Update or dropped by
 * CancelUpdate.
 */
#include "individuals/EventDateText.h"

#include "model/EventsSet.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbException.h"

bool WriteEventDateText(DbDatabase& db, int eventId, const QString& text)
{
    CEventsSet events(&db);
    if (eventId <= 0 || !events.OpenChecked() || !events.FindByID(eventId))
        return false;
    try {
        events.Edit();
        if (!events.SetDateText(text, false)) {
            events.CancelUpdate();
            return false;
        }
        events.Update();
        return true;
    } catch (const DbException& error) {
        // The pending edit is dropped before the error is shown, so none is left open behind the
        // message.
        events.CancelUpdate();
        ShowOperationError(error);
        return false;
    }
}
