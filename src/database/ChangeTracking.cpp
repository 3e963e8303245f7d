// Change tracking of the database document: the individuals and families
// whose derived columns wait for a refresh after events were saved.
#include "database/TamrixDoc.h"

#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <algorithm>

namespace {

// The pending list sorted (unless the caller sorted it) without repeats.
QList<int> DistinctIds(const QList<int>& pending, bool sorted)
{
    QList<int> ids = pending;
    if (!sorted)
        std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Stores the couple's first event date as the family's marriage date when
// it differs; true when the row was rewritten.
bool RefreshMarriageDate(CFamSet& families, CEventsSet& events)
{
    const int father = families.m_Father == NO_VALUE ? 0 : families.m_Father;
    const int mother = families.m_Mother == NO_VALUE ? 0 : families.m_Mother;
    const int date = events.GetCoupleEventDate(father, mother, QString());
    const int stored = families.m_MarriageDate == NO_VALUE ? 0 : families.m_MarriageDate;
    if (date == stored)
        return false;
    families.Edit();
    families.m_MarriageDate = date;
    families.m_UpdateOptions |= kUpdateKeepStamps;
    families.Update();
    families.m_UpdateOptions &= ~kUpdateKeepStamps;
    return true;
}

} // namespace

int CTamrixDoc::UpdateIndividualSummaries(int flags)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen() || m_pDatabase->IsReadOnly())
        return 0;
    int count = 0;
    CEventsSet events(m_pDatabase.get());
    CFamSet families(m_pDatabase.get());
    CIndividualsSet individuals(m_pDatabase.get());
    if (!events.OpenChecked() || !families.OpenChecked() || !individuals.OpenChecked())
        return 0;
    const bool interactive = flags & kSummaryInteractive;
    // True when the user cancelled between two rows.
    const auto cancelled = [interactive] {
        if (!interactive)
            return false;
        AppServices::progress().StepIt(1);
        return AppServices::pumpMessages() != 0;
    };

    // Individuals: their life dates and range ends from the birth-group and
    // death-group events.
    if (flags & kSummaryAll) {
        individuals.MoveFirst();
        while (!individuals.IsEOF()) {
            count += individuals.UpdateVitalSummary(&events);
            if (cancelled())
                return count;
            individuals.MoveNext();
        }
    } else if (!m_PendingIndividuals.isEmpty()) {
        const QList<int> ids = DistinctIds(m_PendingIndividuals, flags & kSummarySorted);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (individuals.FindByID(ids[i]))
                count += individuals.UpdateVitalSummary(&events);
            if (cancelled()) {
                // Keep what was not walked yet for a later run.
                m_PendingIndividuals = ids.mid(i + 1);
                return 0;
            }
        }
    }
    m_PendingIndividuals.clear();
    if (flags & kSummaryAll) {
        families.MoveFirst();
        while (!families.IsEOF()) {
            count += RefreshMarriageDate(families, events) ? 1 : 0;
            families.MoveNext();
        }
    } else if (!m_PendingFamilies.isEmpty()) {
        const QList<int> ids = DistinctIds(m_PendingFamilies, flags & kSummarySorted);
        for (const int id : ids) {
            if (families.FindByID(id))
                count += RefreshMarriageDate(families, events) ? 1 : 0;
        }
    }
    m_PendingFamilies.clear();
    return count;
}

void CTamrixDoc::FlushPendingChanges()
{
    if (m_PendingFamilies.isEmpty() && m_PendingIndividuals.isEmpty())
        return;
    try {
        UpdateIndividualSummaries(0);
    } catch (const DbException&) {
        // Closing goes on; the derived columns can be rebuilt from the events.
    }
}
