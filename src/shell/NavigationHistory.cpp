/*
 * Keeps the list of places the user has visited, walks it back and forth, and words each place for
 * the history list. AddHistoryEntry writes behind the current index and sends the reachable rows
 * to the listener. Back, Forward and ReplayHistoryEntry hand stored entries to the replayer
 * through Replay, which raises m_replaying so that moves reported meanwhile are dropped. m_current
 * is the user's position and m_last the furthest one Forward may reach. GetDescription looks the
 * record up in the active database on each call, so an entry stores no name.
 */
#include "shell/NavigationHistory.h"

#include "database/DocumentTables.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/CorrespondenceSet.h"
#include "model/EventTagsSet.h"
#include "model/IndividualsSet.h"
#include "model/MediaSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/RecordKindRegistry.h"
#include "model/ResearchSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbException.h"
#include "ui/ViewKinds.h"

#include <iterator>

namespace {

// The kind of record whose one-record name this string id is; none for
// other ids.
const RecordKindInfo* KindNamed(int recordTypeId)
{
    for (const RecordKindInfo& row : RecordKindRows()) {
        // Rows without a view kind are passed over, so an id that only such rows carry counts as
        // unknown.
        if (row.singularId == recordTypeId && row.viewKind != kViewNone)
            return &row;
    }
    return nullptr;
}

} // namespace

int CHistoryEntry::ViewKindOfRecordTypeId(int recordTypeId)
{
    return ViewKindOfHistoryName(recordTypeId);
}

namespace {

constexpr int kStrNoRecordType = 2127;

// The document's table recordset that names records of a record-type name
// id; none for the types whose entries show no record name.
CIDNameSet* NamingSetOfRecordTypeId(CTamrixDoc& doc, int recordTypeId)
{
    const RecordKindInfo* row = KindNamed(recordTypeId);
    if (!row)
        return nullptr;
    CDocumentTables& tables = doc.Tables();
    // Source templates are told by their view kind, ahead of the switch, so the record kind in
    // their row plays no part.
    if (row->viewKind == kViewSourceTemplates)
        return tables.m_pSourceTemplateSet.get();
    switch (row->kind) {
    case kKindIndividual: return tables.m_pIndividualsSet.get();
    case kKindPlace: return tables.m_pPlacesSet.get();
    case kKindCitation: return tables.m_pCitationsSet.get();
    case kKindSource: return tables.m_pSourcesSet.get();
    case kKindMedia: return tables.m_pMediaSet.get();
    case kKindCorrespondence: return tables.m_pCorrespondenceSet.get();
    case kKindObjective: return tables.m_pProjectSet.get();
    case kKindResearch: return tables.m_pResearchSet.get();
    case kKindEventTag: return tables.m_pEventTagsSet.get();
    default: return nullptr;
    }
}

// What an individual's entry adds for the page of the record window.
QString IndividualPageSuffix(int pageIndex, int subRecordId)
{
    switch (pageIndex) {
    case 1: return QStringLiteral(": Pedigree");
    case 2: return QStringLiteral(": Identifiers");
    case 3: return QStringLiteral(": Attributes");
    case 4: return QStringLiteral(": Parents");
    case 5: return QStringLiteral(": Family");
    // The event page alone names the item shown: page 6 with sub-record 12 gives ": Event 12".
    case 6: return QString::asprintf(": Event %d", subRecordId);
    case 7: return QStringLiteral(": Contact");
    case 8: return QStringLiteral(": Notes");
    default: return QString();
    }
}

} // namespace

QString CHistoryEntry::GetDescription() const
{
    if (recordTypeId <= 0)
        return ResString(kStrNoRecordType);
    QString text = QStringLiteral("(%1) ").arg(ResString(recordTypeId));
    CTamrixDoc* doc = AppServices::activeDatabase();
    CIDNameSet* set = doc ? NamingSetOfRecordTypeId(*doc, recordTypeId) : nullptr;
    // With no database, no naming table or no record id, the bracketed type name stands alone as
    // the row text.
    if (!set || recordId <= 0)
        return text;
    try {
        // The name calls below take no id: they read the row found here, so the search has to come
        // first.
        if (!set->FindByID(recordId))
            return text;
        if (set == doc->Tables().m_pIndividualsSet.get())
            return text + set->FormatDisplayName(6, 1, QString()) + IndividualPageSuffix(pageIndex, subRecordId);
        return text + set->GetDisplayName();
    } catch (const DbException&) {
        // A row that cannot be read names nothing; the entry still shows.
        return text;
    }
}

void CNavigationHistory::Store(int index, const CHistoryEntry& entry)
{
    // Callers raise the index by one from a valid position, so it is at most Count() and the list
    // grows without gaps.
    Q_ASSERT(index >= 0 && index <= Count());
    if (index == Count())
        m_entries.append(entry);
    else
        m_entries[index] = entry;
}

void CNavigationHistory::Publish()
{
    // m_last is an index, so m_last + 1 rows go out; entries still stored beyond it are left off.
    if (m_listener)
        m_listener(m_entries.mid(0, m_entries.isEmpty() ? 0 : m_last + 1));
}

void CNavigationHistory::AddHistoryEntry(const CHistoryEntry& from, const CHistoryEntry& to, bool replayNow)
{
    if (m_replaying)
        return;
    if (m_current == 0) {
        // Back at the start (or never moved): the history starts anew.
        m_entries.clear();
        m_entries.append(from);
    }
    // The starting place is stored only when it differs from the current entry, say by its page.
    // With A, B, C, D stored and B current, a move from B to E writes E over C and sets m_last to
    // 2. D stays at index 3, but Forward stops at 2 and Publish sends A, B, E.
    if (!(m_entries.at(m_current) == from))
        Store(++m_current, from);
    Store(++m_current, to);
    m_last = m_current;
    Publish();
    if (replayNow)
        Replay(to, true);
}

void CNavigationHistory::ClearHistory()
{
    m_entries.clear();
    m_current = 0;
    m_last = 0;
    m_replaying = false;
    Publish();
}

bool CNavigationHistory::Replay(const CHistoryEntry& entry, bool activate)
{
    if (!m_replayer)
        return false;
    // The replayer opens windows that may report the move themselves; the flag makes
    // AddHistoryEntry ignore them, so the list and the entry passed by reference are not changed
    // by it.
    m_replaying = true;
    const bool shown = m_replayer(entry, activate);
    m_replaying = false;
    return shown;
}

bool CNavigationHistory::ReplayHistoryEntry(int index, bool activate)
{
    if (index < 0 || index >= Count())
        return false;
    return Replay(m_entries.at(index), activate);
}

void CNavigationHistory::Back()
{
    // The position moves before the replay and stays moved when that fails: from 3, with entry 2
    // no longer showable and entry 1 shown, it ends at 1.
    while (CanGoBack()) {
        --m_current;
        if (Replay(m_entries.at(m_current), true))
            return;
    }
}

void CNavigationHistory::Forward()
{
    while (CanGoForward()) {
        ++m_current;
        if (Replay(m_entries.at(m_current), true))
            return;
    }
}
