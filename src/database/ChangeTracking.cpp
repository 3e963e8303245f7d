// Change tracking of the database document: the individuals and families
// whose derived columns wait for a refresh after events were saved, and the
// source focus that collects saved records and cites them from one source.
#include "database/TamrixDoc.h"

#include "database/FamilyGraph.h"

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

// The slot of a record type among the collected ids; -1 for a type that is
// not collected.
int SelectionSlot(int recordType)
{
    switch (recordType) {
    case 0: return 0;  // individuals
    case 3: return 1;  // names
    case 6: return 2;  // child-to-family links
    case 12: return 3; // families
    case 16: return 4; // events
    default: return -1;
    }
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
            const int changes = individuals.FindByID(ids[i]) ? individuals.UpdateVitalSummary(&events) : 0;
            count += changes;
            if (changes > 0 && m_pFamilyGraph)
                m_pFamilyGraph->BuildFamilyGraph(ids[i], true);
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
            if (families.FindByID(id) && RefreshMarriageDate(families, events)) {
                ++count;
                if (m_pFamilyGraph)
                    m_pFamilyGraph->RefreshFamily(id);
            }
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

// ---- Source focus -----------------------------------------------------------

void CTamrixDoc::SetSelectionMode(int sourceId)
{
    m_nSelectionMode = sourceId;
    m_nSelectionSource = sourceId;
    for (int i = 0; i < 5; ++i) {
        m_SelectedIds[i].clear();
        m_SelectedIdSets[i].clear();
    }
    m_SelectedNameOwners.clear();
}

void CTamrixDoc::AddToSelection(int id, int recordType, int individualId)
{
    if (m_nSelectionMode == 0)
        return;
    if (recordType != 3 && recordType != 6 && recordType != 12 && recordType != 16)
        return;
    const int slot = SelectionSlot(recordType);
    const bool known = m_SelectedIdSets[slot].contains(id);
    if (!known) {
        m_SelectedIds[slot].append(id);
        m_SelectedIdSets[slot].insert(id);
    }
    if (recordType != 3)
        return;
    // The owners stay parallel to the names: a name collected again keeps
    // its place and takes its current owner.
    if (known)
        m_SelectedNameOwners[m_SelectedIds[slot].lastIndexOf(id)] = individualId;
    else
        m_SelectedNameOwners.append(individualId);
    if (!m_SelectedIdSets[0].contains(individualId)) {
        m_SelectedIds[0].append(individualId);
        m_SelectedIdSets[0].insert(individualId);
        emit individualCollected(individualId);
    }
}

int CTamrixDoc::GetSelectionCount(int recordType) const
{
    const int slot = SelectionSlot(recordType);
    if (m_nSelectionMode == 0 || slot < 0)
        return -1;
    return int(m_SelectedIds[slot].size());
}

bool CTamrixDoc::IsInSelection(int id, int recordType) const
{
    if (m_nSelectionMode == 0)
        return true;
    const int slot = SelectionSlot(recordType);
    return slot >= 0 && m_SelectedIdSets[slot].contains(id);
}

int CTamrixDoc::UpdateSelectionEntry(int code, int ind1, int ind2, int ind3, int item)
{
    if (m_nSelectionMode == 0 || !m_pDatabase || !m_pDatabase->IsOpen())
        return 0;
    std::unique_ptr<CCitationsSet> own;
    CCitationsSet* citations = m_pCitationsSet.get();
    if (!citations) {
        own = std::make_unique<CCitationsSet>(m_pDatabase.get());
        citations = own.get();
    }
    const bool found = citations->FindSourceCitation(code, item, m_nSelectionSource);
    AddToSelection(item, code, ind1);

    // Each individual's collected name (its last one) goes with it into the citation.
    const int individuals[3] = {ind1, ind2, ind3};
    int names[3] = {0, 0, 0};
    const QList<int>& collectedNames = m_SelectedIds[1];
    for (int i = 0; i < 3; ++i) {
        if (individuals[i] <= 0)
            continue;
        const qsizetype at = m_SelectedNameOwners.lastIndexOf(individuals[i]);
        if (at >= 0)
            names[i] = collectedNames.at(at);
    }

    if (!found) {
        const int added = citations->AddCitation(
            code, ind1, ind2, ind3, names[0], names[1], names[2], item, m_nSelectionSource);
        return added != 0 ? 1 : 0;
    }
    qint32* const individualRefs[3] = {&citations->m_IndRef, &citations->m_IndRef2, &citations->m_IndRef3};
    qint32* const nameRefs[3] = {&citations->m_NameRef, &citations->m_NameRef2, &citations->m_NameRef3};
    const auto stored = [&](int i) { return *individualRefs[i] == NO_VALUE ? 0 : *individualRefs[i]; };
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
