#include "model/CitationsSet.h"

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
