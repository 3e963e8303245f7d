#include "model/CitationsSet.h"

#include "platform/db/DbDatabase.h"
#include "model/RecordKinds.h"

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
    int count = 0;
    for (const QVariantList& row : rows) {
        const QVariant id = row.value(0);
        db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [Ref Type] = 'T' AND [Ref] = ?"), {id});
        db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'T' AND [Ref] = ? AND [Note Type] = 'G'"), {id});
        count += db->Execute(QStringLiteral("DELETE FROM [Citations] WHERE [ID] = ?"), {id});
    }
    return count;
}

int CCitationsSet::DeleteDataItemCitations(int code, int ref)
{
    return DeleteCitations(code, code, ref);
}
