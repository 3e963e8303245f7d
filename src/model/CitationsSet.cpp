#include "model/CitationsSet.h"

#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/DataItems.h"
#include "model/RecordsetOwner.h"
#include "foundation/NullValues.h"
#include "model/RecordKinds.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

// The data-item codes of an event's parts: their citations also name the event.
constexpr int kFirstEventItem = 16;
constexpr int kLastEventItem = 30;

} // namespace

CCitationsSet::CCitationsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindCitation;
}

QString CCitationsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Citations]");
}

void CCitationsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Data Item Code]"), m_DataItemCode);
    fx.Long(QStringLiteral("[Data Item Ref]"), m_DataItemRef);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Ind Ref]"), m_IndRef);
    fx.Long(QStringLiteral("[Ind Ref2]"), m_IndRef2);
    fx.Long(QStringLiteral("[Ind Ref3]"), m_IndRef3);
    fx.Long(QStringLiteral("[Name Ref]"), m_NameRef);
    fx.Long(QStringLiteral("[Name Ref2]"), m_NameRef2);
    fx.Long(QStringLiteral("[Name Ref3]"), m_NameRef3);
    fx.Long(QStringLiteral("[Event Ref]"), m_EventRef);
    fx.Long(QStringLiteral("[Source Ref]"), m_SourceRef);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Where In Source]"), m_WhereInSource);
    fx.Text(QStringLiteral("[Lead Text]"), m_LeadText);
    fx.Text(QStringLiteral("[Rationale]"), m_Rationale);
    fx.Text(QStringLiteral("[Excerpt Text]"), m_ExcerptText);
    fx.Bool(QStringLiteral("[Exclude]"), m_Exclude);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Byte(QStringLiteral("[Support]"), m_Support);
    fx.Byte(QStringLiteral("[Credibility]"), m_Credibility);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Citations of a data item ---------------------------------------------

bool CCitationsSet::SeekDataItem(int code, int ref)
{
    if (!IsOpen() && !OpenChecked())
        return false;
    if (!SetIndex(QStringLiteral("DataItem"), false))
        return false;
    return Seek(QStringLiteral(">="), {code, ref}) && m_DataItemCode == code && m_DataItemRef == ref;
}

int CCitationsSet::CountDataItemCitations(int codeFrom, int codeTo, int ref)
{
    if (ref == 0)
        return 0;
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Ref] = ? AND [Data Item Code] "
                                    "BETWEEN ? AND ?"),
            {ref, codeFrom, codeTo})
        .toInt();
}

int CCitationsSet::DeleteCitations(int codeFrom, int codeTo, int ref)
{
    DbDatabase* db = GetDatabase();
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [ID] FROM [Citations] WHERE [Data Item Ref] = ? AND [Data Item Code] BETWEEN ? AND ?"),
        {ref, codeFrom, codeTo});
    QList<int> ids;
    for (const QVariantList& row : rows)
        ids.append(row.value(0).toInt());
    return DeleteCitationRows(ids);
}

int CCitationsSet::DeleteCitationRows(const QList<int>& ids)
{
    DbDatabase* db = GetDatabase();
    int count = 0;
    for (const int citation : ids) {
        const QVariantList id {citation};
        // The citation's own rows: what it quotes, its notes and list entries.
        db->Execute(QStringLiteral("DELETE FROM [Excerpts] WHERE [Citation Ref] = ?"), id);
        db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [Ref Type] = 'T' AND [Ref] = ?"), id);
        db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'T' AND [Ref] = ?"), id);
        count += db->Execute(QStringLiteral("DELETE FROM [Citations] WHERE [ID] = ?"), id);
    }
    return count;
}

int CCitationsSet::DeleteDataItemCitations(int code, int ref)
{
    return DeleteCitations(code, code, ref);
}

bool CCitationsSet::FindSourceCitation(int code, int item, int source)
{
    if (!IsOpen() && !OpenChecked())
        return false;
    if (!SetIndex(QStringLiteral("DataItem"), false))
        return false;
    for (Seek(QStringLiteral(">="), {code, item}); !IsEOF() && m_DataItemCode == code && m_DataItemRef == item;
         MoveNext()) {
        if (m_SourceRef == source)
            return true;
    }
    return false;
}

int CCitationsSet::AddCitation(int code, int ind1, int ind2, int ind3, int name1, int name2, int name3, int item,
    int source)
{
    if (!IsOpen() && !OpenChecked())
        return 0;
    if (!CanUpdate())
        return 0;
    try {
        // A new citation follows the item's other citations.
        const QVariant last = GetDatabase()->QueryValue(
            QStringLiteral("SELECT max([Sequence]) FROM [Citations] WHERE [Data Item Code] = ? AND [Data Item Ref] = ?"),
            {code, item});
        DbRecordset::AddNew();
        m_DataItemCode = code;
        m_DataItemRef = item;
        m_Sequence = last.isNull() ? 0 : last.toInt() + 1;
        m_IndRef = ind1;
        m_IndRef2 = ind2;
        m_IndRef3 = ind3;
        m_NameRef = name1;
        m_NameRef2 = name2;
        m_NameRef3 = name3;
        m_EventRef = code >= kFirstEventItem && code <= kLastEventItem ? item : 0;
        m_SourceRef = source;
        m_Flags = 0;
        m_Exclude = false;
        m_Support = 0;
        m_Credibility = 0;
        // The change stamps a save gives every row.
        m_ChangeDate = DbDateTime::CurrentDateTime();
        SetFieldNull(&m_ChangeDate, false);
        SetFieldDirty(&m_ChangeDate);
        const CRecordsetOwner* document = GetRecordsetDocument(this);
        if (document && document->GetCurrentResearcher() > 0)
            m_Researcher = document->GetCurrentResearcher();
        DbRecordset::Update();
    } catch (const DbException& e) {
        if (GetEditMode() != dbEditNone)
            DbRecordset::CancelUpdate();
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
    SetBookmarkSafe(GetLastModifiedBookmark());
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    return m_ID;
}

int CCitationsSet::MoveDataItemCitations(int code, int oldRef, int newRef)
{
    if (newRef == 0)
        return DeleteDataItemCitations(code, oldRef);
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    return db->Execute(QStringLiteral("UPDATE [Citations] SET [Data Item Ref] = ?1 "
                                      "WHERE [Data Item Code] = ?2 AND [Data Item Ref] = ?3"),
        {newRef, code, oldRef});
}

int CCitationsSet::ReplaceIndividualRef(int oldId, int newId)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    // Citations of media and places (after the person's items) hold a place, not a
    // person, in [Ind Ref]: an equal number there is no reference to the
    // person.
    return db->Execute(QStringLiteral(
        "UPDATE [Citations] SET "
        "[Data Item Ref] = CASE WHEN [Data Item Code] BETWEEN ?3 AND ?4 AND [Data Item Ref] = ?1 THEN ?2 ELSE [Data Item Ref] END, "
        "[Ind Ref] = CASE WHEN [Ind Ref] = ?1 THEN ?2 ELSE [Ind Ref] END, "
        "[Ind Ref2] = CASE WHEN [Ind Ref2] = ?1 THEN ?2 ELSE [Ind Ref2] END, "
        "[Ind Ref3] = CASE WHEN [Ind Ref3] = ?1 THEN ?2 ELSE [Ind Ref3] END "
        "WHERE [Data Item Code] BETWEEN ?5 AND ?6 "
        "AND ([Ind Ref] = ?1 OR [Ind Ref2] = ?1 OR [Ind Ref3] = ?1 "
        "OR ([Data Item Code] BETWEEN ?3 AND ?4 AND [Data Item Ref] = ?1))"),
        {oldId, newId, kIndividualItems.first, kIndividualItems.last, kPersonItems.first, kPersonItems.last});
}

int CCitationsSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {0, kTypeCitation});
}
