// Marked records of the database document: the set of marks, its [Marks]
// value in the settings row, the per-kind marked lists and the document's
// other in-memory record lists.
#include "database/TamrixDoc.h"

#include "database/BrowserCategories.h"
#include "database/SettingsRow.h"
#include "model/EventTagsSet.h"
#include "model/IndFlagsSet.h"
#include "model/IndividualsSet.h"
#include "model/MarkKinds.h"
#include "model/RecordKinds.h"
#include "model/EventsSet.h"
#include "model/TamrixSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

struct CategoryEntry
{
    char category;
    int kind;
    int categoryNumber;
};

constexpr CategoryEntry kMarkedCategories[] = {
    {'B', 0, 6}, {'C', 3, 7}, {'D', 6, 8}, {'E', 8, 9}, {'F', 9, 10}, {'G', 10, 11},
    {'H', 11, 12}, {'I', 14, 13}, {'J', 13, 14}, {'K', 12, 15}, {'L', 15, 16}, {'M', 4, 17},
};

// The record kind whose names a list shown as a browser category holds: the
// category numbers 6 to 17 are the record kinds, except 16, which shows event
// tags; other categories hold no records of a table.
int RecordKindOfCategory(int category)
{
    if (category == 16)
        return kKindEventTag;
    if (category >= kKindIndividual && category <= kKindEvent)
        return category;
    return kKindMemoryRow;
}

// The result list of a record type.
int ResultListOfRecordType(int recordType)
{
    switch (recordType) {
    case 16: return 62;
    case 43: return 54;
    case 44: return 57;
    case 51: return 56;
    case 54: return 53;
    case 56: return 60;
    case 59: return 59;
    case 60: return 58;
    case 62: return 55;
    default: return 51;
    }
}

long RecordCountOf(DbRecordset* set)
{
    return set && set->IsOpen() ? set->GetRecordCount() : 0;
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

int CTamrixDoc::MarkKindOfRecordType(int recordType)
{
    return CMarkSet::KindOfRecordType(recordType);
}

int CTamrixDoc::SetRecordMark(int id, int recordType, int flags)
{
    const CMarkSet::Outcome outcome = m_MarkSet.Apply(id, recordType, flags);
    if (outcome.refreshLists)
        RefreshMarkedLists();
    return outcome.result;
}

void CTamrixDoc::LoadMarks()
{
    // A reload of the lookup tables (a change of language) loads the marks
    // again; marks made since the last save belong to this same file and
    // are written first, so that they are not lost.
    if (m_MarkSet.HasChanged() && m_pDatabase && m_pDatabase->IsOpen()
        && m_pDatabase->GetName() == m_MarkSet.File())
        SaveMarks();
    m_MarkSet.Reset();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return;
    m_MarkSet.SetFile(m_pDatabase->GetName());
    const qsizetype expected
        = qMax<qsizetype>(100, RecordCountOf(m_pIndividualsSet.get()) + RecordCountOf(m_pEventsSet.get()));

    QByteArray value;
    CSettingsRow(*m_pDatabase).ReadMarks(value);
    m_MarkSet.Load(value, expected);
}

void CTamrixDoc::SaveMarks()
{
    if (!m_MarkSet.HasChanged() || !m_pDatabase || !m_pDatabase->IsOpen() || m_pDatabase->IsReadOnly())
        return;
    m_MarkSet.SetChanged(false);
    CSettingsRow(*m_pDatabase).WriteMarks(m_MarkSet.ToValue());
}

void CTamrixDoc::RefreshMarkedLists()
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
        for (const CategoryEntry& entry : kMarkedCategories) {
            if (entry.kind == kind)
                lists[kind]->m_RecordKind = RecordKindOfCategory(entry.categoryNumber);
        }
    }
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const int kind = int(it.key() % 16);
        lists[kind]->SetRow(++next[kind], int(it.key() / 16), QString(), QString(), QString());
    }
    m_MarkSet.SetListsStale(false);
    emit updateHint(nullptr, kHintMarkedLists, nullptr);
}

CMemorySet* CTamrixDoc::GetMarkedListForCategory(const QString& category)
{
    RefreshMarkedLists();
    if (category.size() != 1)
        return nullptr;
    for (const CategoryEntry& entry : kMarkedCategories) {
        if (category.at(0) == QLatin1Char(entry.category)) {
            CMemorySet* list = GetMemorySet(kMarkedListFirst + entry.kind);
            list->m_nCategory = entry.categoryNumber;
            list->m_RecordKind = RecordKindOfCategory(entry.categoryNumber);
            return list;
        }
    }
    return nullptr;
}

CMemorySet* CTamrixDoc::GetMarkedListSet(int code)
{
    if (code < MarkedListCode(kKindIndividual) || code > MarkedListCode(kKindEvent))
        return nullptr;
    const int viewKind = ViewKindOfRefType(code - MarkedListCode(0));
    const int kind = viewKind < 0 ? -1 : MarkKindOfRecordType(viewKind);
    if (kind < 0)
        return nullptr;
    RefreshMarkedLists();
    return GetMemorySet(kMarkedListFirst + kind);
}

CMemorySet* CTamrixDoc::GetMemorySet(int code)
{
    if (code < kMemorySetFirst || code > kMemorySetLast)
        return nullptr;
    std::unique_ptr<CMemorySet>& list = m_MemorySets[code - kMemorySetFirst];
    if (!list) {
        list = std::make_unique<CMemorySet>(m_pDatabase.get());
        list->m_nCategory = code - 45;
        list->m_RecordKind = RecordKindOfCategory(list->m_nCategory);
    }
    return list.get();
}

CMemorySet* CTamrixDoc::ShowIdList(int recordType, const QList<int>& ids)
{
    CMemorySet* list = GetMemorySet(ResultListOfRecordType(recordType));
    list->SetIDs(ids);
    return list;
}

int CTamrixDoc::FlagRecord(int id, int kind, int flagId, int mode)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return 0;
    const bool query = mode & 4;
    const bool set = mode & 1;
    switch (kind) {
    case 6: {
        if (!m_pIndFlagsSet)
            return 0;
        if (query)
            return m_pIndFlagsSet->HasFlag(id, flagId) ? 1 : 0;
        m_pIndFlagsSet->SetFlag(id, flagId, set);
        return 1;
    }
    case 8:
    case 11: {
        const QString table = kind == 8 ? QStringLiteral("Place Flags") : QStringLiteral("Media Flags");
        const QString column = kind == 8 ? QStringLiteral("Place ID") : QStringLiteral("Media ID");
        if (query)
            return HasRecordFlag(*m_pDatabase, table, column, id, flagId) ? 1 : 0;
        const bool had = HasRecordFlag(*m_pDatabase, table, column, id, flagId);
        SetRecordFlag(*m_pDatabase, table, column, id, flagId, set);
        if (had != set)
            SetEventTagsStale();
        return 1;
    }
    case 18: {
        if (!m_pEventTagsSet)
            return 0;
        if (query)
            return m_pEventTagsSet->HasTagFlag(id, flagId) ? 1 : 0;
        m_pEventTagsSet->SetTagFlag(id, flagId, set);
        return 1;
    }
    default:
        return 0;
    }
}
