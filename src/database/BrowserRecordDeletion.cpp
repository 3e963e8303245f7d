#include "database/BrowserRecordDeletion.h"

#include "database/TamrixDoc.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"

namespace {

// The kinds whose records know how to leave with their links; the others
// keep their records until their own deletion exists.
const QString kIndividualLetter = QStringLiteral("I");
const QString kEventLetter = QStringLiteral("E");

} // namespace

bool CanDeleteRecordsOfLetter(const QString& letter)
{
    return letter == kIndividualLetter || letter == kEventLetter;
}

int DeleteRecordsByType(CTamrixDoc& document, const QString& letter, const QList<int>& ids)
{
    DbDatabase* db = document.GetDatabase();
    if (!db || !CanDeleteRecordsOfLetter(letter) || ids.isEmpty())
        return 0;
    int deleted = 0;
    const bool done = RunAllOrNothing(db, [&] {
        if (letter == kIndividualLetter) {
            CIndividualsSet individuals(db);
            if (!individuals.OpenChecked())
                return false;
            for (const int id : ids) {
                if (id > 0 && individuals.DeleteWithLinks(id, 0) > 0)
                    ++deleted;
            }
            return true;
        }
        CEventsSet events(db);
        if (!events.OpenChecked())
            return false;
        for (const int id : ids) {
            // The browser asks once for the whole batch, never per event.
            if (id > 0 && events.FindByID(id) && events.DeleteEvent(0, 0) > 0)
                ++deleted;
        }
        return true;
    });
    if (!done)
        return -1;
    if (deleted > 0)
        document.FlushCountsChanged();
    return deleted;
}
