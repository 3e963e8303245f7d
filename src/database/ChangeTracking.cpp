// Change tracking of the database document: the individuals and families
// whose derived columns wait for a refresh after events were saved, and the
// source focus that collects saved records and cites them from one source.
#include "database/TamrixDoc.h"
#include "database/DocumentTables.h"
#include "database/TamrixDocPrivate.h"

#include "database/FamilyGraph.h"

#include "foundation/NullValues.h"
#include "model/CitationsSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <algorithm>
#include <memory>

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
    const int father = LongOrZero(families.m_Father);
    const int mother = LongOrZero(families.m_Mother);
    const int date = events.GetCoupleEventDate(father, mother, QString());
    const int stored = LongOrZero(families.m_MarriageDate);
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
    if (!d->m_pDatabase || !d->m_pDatabase->IsOpen() || d->m_pDatabase->IsReadOnly())
        return 0;
    int count = 0;
    CEventsSet events(d->m_pDatabase.get());
    CFamSet families(d->m_pDatabase.get());
    CIndividualsSet individuals(d->m_pDatabase.get());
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
    } else if (!d->m_PendingChanges.Individuals().isEmpty()) {
        const QList<int> ids = DistinctIds(d->m_PendingChanges.Individuals(), flags & kSummarySorted);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const int changes = individuals.FindByID(ids[i]) ? individuals.UpdateVitalSummary(&events) : 0;
            count += changes;
            if (changes > 0 && d->m_pFamilyGraph)
                d->m_pFamilyGraph->BuildFamilyGraph(ids[i], true);
            if (cancelled()) {
                // Keep what was not walked yet for a later run.
                d->m_PendingChanges.KeepIndividuals(ids.mid(i + 1));
                return 0;
            }
        }
    }
    d->m_PendingChanges.ClearIndividuals();
    if (flags & kSummaryAll) {
        families.MoveFirst();
        while (!families.IsEOF()) {
            count += RefreshMarriageDate(families, events) ? 1 : 0;
            families.MoveNext();
        }
    } else if (!d->m_PendingChanges.Families().isEmpty()) {
        const QList<int> ids = DistinctIds(d->m_PendingChanges.Families(), flags & kSummarySorted);
        for (const int id : ids) {
            if (families.FindByID(id) && RefreshMarriageDate(families, events)) {
                ++count;
                if (d->m_pFamilyGraph)
                    d->m_pFamilyGraph->RefreshFamily(id);
            }
        }
    }
    d->m_PendingChanges.ClearFamilies();
    return count;
}

void CTamrixDoc::FlushPendingChanges()
{
    if (d->m_PendingChanges.IsEmpty())
        return;
    try {
        UpdateIndividualSummaries(0);
    } catch (const DbException&) {
        // Closing goes on; the derived columns can be rebuilt from the events.
    }
}

// ---- Source focus -----------------------------------------------------------

void CTamrixDoc::AddToSelection(int id, int recordType, int individualId)
{
    if (d->m_SourceFocus.Add(id, recordType, individualId))
        emit individualCollected(individualId);
}

int CTamrixDoc::UpdateSelectionEntry(int code, int ind1, int ind2, int ind3, int item)
{
    if (d->m_SourceFocus.Mode() == 0 || !d->m_pDatabase || !d->m_pDatabase->IsOpen())
        return 0;
    std::unique_ptr<CCitationsSet> own;
    CCitationsSet* citations = d->m_Tables.m_pCitationsSet.get();
    if (!citations) {
        own = std::make_unique<CCitationsSet>(d->m_pDatabase.get());
        citations = own.get();
    }
    const bool found = citations->FindSourceCitation(code, item, d->m_SourceFocus.Source());
    AddToSelection(item, code, ind1);

    // Each individual's collected name (its last one) goes with it into the citation.
    const int individuals[3] = {ind1, ind2, ind3};
    int names[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (individuals[i] > 0)
            names[i] = d->m_SourceFocus.CollectedNameOf(individuals[i]);
    }

    if (!found) {
        const int added = citations->AddCitation(
            code, ind1, ind2, ind3, names[0], names[1], names[2], item, d->m_SourceFocus.Source());
        return added != 0 ? 1 : 0;
    }
    qint32* const individualRefs[3] = {&citations->m_IndRef, &citations->m_IndRef2, &citations->m_IndRef3};
    qint32* const nameRefs[3] = {&citations->m_NameRef, &citations->m_NameRef2, &citations->m_NameRef3};
    const auto stored = [&](int i) { return LongOrZero(*individualRefs[i]); };
    bool same = true;
    for (int i = 0; i < 3; ++i)
        same = same && stored(i) == individuals[i];
    if (same || !citations->CanUpdate())
        return 0;
    citations->Edit();
    for (int i = 0; i < 3; ++i) {
        if (stored(i) == individuals[i])
            continue;
        citations->SetFieldLong(*individualRefs[i], individuals[i]);
        citations->SetFieldLong(*nameRefs[i], names[i]);
    }
    citations->Update();
    if (citations->GetEditMode() != dbEditNone)
        citations->CancelUpdate();
    return 0;
}
