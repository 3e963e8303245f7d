// Marked records of the database document: the set of marks, its [Marks]
// value in the settings row, the per-kind marked lists and the document's
// other in-memory record lists; and the document's flags of single records.
#include "database/MarkedRecords.h"

#include "database/DocumentTables.h"
#include "database/SettingsRow.h"
#include "database/TamrixDoc.h"
#include "database/TamrixDocPrivate.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/IndFlagsSet.h"
#include "model/IndividualsSet.h"
#include "model/MemorySet.h"
#include "model/RecordKindRegistry.h"
#include "model/TamrixSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

// The record kind whose names a list shown as a browser category holds: the
// category numbers of the marked lists; other categories hold no records of
// a table.
int RecordKindOfCategory(int category)
{
    const RecordKindInfo* row = FindCategoryNumber(category);
    return row ? int(row->kind) : int(kKindMemoryRow);
}

// The place and media flags are rows of (record, flag) like the
// individuals' flags; the document's flag recordsets carry no lookups of
// their own for them, so they are tested and changed here.
bool HasRecordFlag(DbDatabase& db, const QString& table, const QString& column, int id, int flagId)
{
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1] WHERE [%2] = ? AND [Flag ID] = ?").arg(table, column),
               {id, flagId})
               .toInt()
        > 0;
}

void SetRecordFlag(DbDatabase& db, const QString& table, const QString& column, int id, int flagId, bool set)
{
    if (set) {
        if (!HasRecordFlag(db, table, column, id, flagId))
            db.Execute(QStringLiteral("INSERT INTO [%1] ([%2], [Flag ID]) VALUES (?, ?)").arg(table, column), {id, flagId});
    } else {
        db.Execute(QStringLiteral("DELETE FROM [%1] WHERE [%2] = ? AND [Flag ID] = ?").arg(table, column), {id, flagId});
    }
}

} // namespace

CMarkedRecords::CMarkedRecords(CTamrixDoc& document)
    : m_document(document)
{
}

CMarkedRecords::~CMarkedRecords() = default;

int CMarkedRecords::SetRecordMark(int id, int recordType, int flags)
{
    const CMarkSet::Outcome outcome = m_MarkSet.Apply(id, recordType, flags);
    if (outcome.refreshLists)
        RefreshMarkedLists();
    return outcome.result;
}

void CMarkedRecords::LoadMarks()
{
    // A reload of the lookup tables (a change of language) loads the marks
    // again; marks made since the last save belong to this same file and
    // are written first, so that they are not lost.
    DbDatabase* db = m_document.GetDatabase();
    if (m_MarkSet.HasChanged() && db && db->IsOpen() && db->GetName() == m_MarkSet.File())
        SaveMarks();
    m_MarkSet.Reset();
    if (!db || !db->IsOpen())
        return;
    m_MarkSet.SetFile(db->GetName());
    // The set is sized by the marks it holds and grows as marks are made:
    // sizing it by the record counts of the individuals and events walked
    // both tables, most of the open of a large file.
    constexpr qsizetype kFewMarks = 100;
    QByteArray value;
    CSettingsRow(*db).ReadMarks(value);
    m_MarkSet.Load(value, kFewMarks);
}

void CMarkedRecords::SaveMarks()
{
    DbDatabase* db = m_document.GetDatabase();
    if (!m_MarkSet.HasChanged() || !db || !db->IsOpen() || db->IsReadOnly())
        return;
    m_MarkSet.SetChanged(false);
    CSettingsRow(*db).WriteMarks(m_MarkSet.ToValue());
}

void CMarkedRecords::RefreshMarkedLists()
{
    if (!m_MarkSet.AreListsStale())
        return;
    const QHash<quint32, quint32>& marks = m_MarkSet.Marks();
    int counts[kMarkKindCount] = {};
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        ++counts[it.key() % 16];
    CMemorySet* lists[kMarkKindCount] = {};
    int next[kMarkKindCount] = {};
    for (int kind = 0; kind < kMarkKindCount; ++kind) {
        lists[kind] = GetMemorySet(kMarkedListFirst + kind);
        lists[kind]->SetRowCount(counts[kind]);
        lists[kind]->m_UpdateOptions &= ~CMemorySet::kNamesLoaded;
        // The lists shown as categories hold their kind's records; the
        // others keep the kind they were made with.
        if (const RecordKindInfo* row = FindMarkKind(kind); row->markedCategory)
            lists[kind]->m_RecordKind = row->kind;
    }
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const int kind = int(it.key() % 16);
        lists[kind]->SetRow(++next[kind], int(it.key() / 16), QString(), QString(), QString());
    }
    m_MarkSet.SetListsStale(false);
    emit m_document.updateHint(nullptr, CTamrixDoc::kHintMarkedLists, nullptr);
}

CMemorySet* CMarkedRecords::GetMarkedListForCategory(const QString& category)
{
    RefreshMarkedLists();
    const RecordKindInfo* row = category.size() == 1 ? FindMarkedCategory(category.at(0)) : nullptr;
    if (!row)
        return nullptr;
    CMemorySet* list = GetMemorySet(kMarkedListFirst + row->markKind);
    list->m_nCategory = MarkedCategoryNumber(row->markedCategory);
    list->m_RecordKind = row->kind;
    return list;
}

CMemorySet* CMarkedRecords::GetMarkedListSet(int code)
{
    if (code < MarkedListCode(kKindIndividual) || code > MarkedListCode(kKindEvent))
        return nullptr;
    const RecordKindInfo* row = FindRecordKind(code - MarkedListCode(0));
    const int kind = row ? row->markKind : -1;
    if (kind < 0)
        return nullptr;
    RefreshMarkedLists();
    return GetMemorySet(kMarkedListFirst + kind);
}

CMemorySet* CMarkedRecords::GetMemorySet(int code)
{
    if (code < kMemorySetFirst || code > kMemorySetLast)
        return nullptr;
    std::unique_ptr<CMemorySet>& list = m_MemorySets[code - kMemorySetFirst];
    if (!list) {
        list = std::make_unique<CMemorySet>(m_document.GetDatabase());
        list->m_nCategory = code - BrowseListCode(0);
        list->m_RecordKind = RecordKindOfCategory(list->m_nCategory);
    }
    return list.get();
}

CMemorySet* CMarkedRecords::ShowIdList(int recordType, const QList<int>& ids)
{
    CMemorySet* list = GetMemorySet(ResultListOfRecordType(recordType));
    list->SetIDs(ids);
    return list;
}

int CTamrixDoc::FlagRecord(int id, int kind, int flagId, int mode)
{
    if (!d->m_pDatabase || !d->m_pDatabase->IsOpen())
        return 0;
    const bool query = mode & kFlagQuery;
    const bool set = mode & kFlagSet;
    switch (kind) {
    case kKindIndividual: {
        if (!d->m_Tables.m_pIndFlagsSet)
            return 0;
        if (query)
            return d->m_Tables.m_pIndFlagsSet->HasFlag(id, flagId) ? 1 : 0;
        d->m_Tables.m_pIndFlagsSet->SetFlag(id, flagId, set);
        return 1;
    }
    case kKindPlace:
    case kKindMedia: {
        const QString table = kind == kKindPlace ? QStringLiteral("Place Flags") : QStringLiteral("Media Flags");
        const QString column = kind == kKindPlace ? QStringLiteral("Place ID") : QStringLiteral("Media ID");
        if (query)
            return HasRecordFlag(*d->m_pDatabase, table, column, id, flagId) ? 1 : 0;
        const bool had = HasRecordFlag(*d->m_pDatabase, table, column, id, flagId);
        SetRecordFlag(*d->m_pDatabase, table, column, id, flagId, set);
        if (had != set)
            SetEventTagsStale();
        return 1;
    }
    case kKindEventTag: {
        if (!d->m_Tables.m_pEventTagsSet)
            return 0;
        if (query)
            return d->m_Tables.m_pEventTagsSet->HasTagFlag(id, flagId) ? 1 : 0;
        d->m_Tables.m_pEventTagsSet->SetTagFlag(id, flagId, set);
        return 1;
    }
    default:
        return 0;
    }
}
