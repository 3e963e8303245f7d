#include "model/EventsSet.h"

#include "model/RecordKinds.h"

CEventsSet::CEventsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindEvent;
}

QString CEventsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Events]");
}

void CEventsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Text(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Primary]"), m_Primary);
    fx.Long(QStringLiteral("[Spouse]"), m_Spouse);
    fx.Long(QStringLiteral("[Other]"), m_Other);
    fx.Long(QStringLiteral("[Name Var]"), m_NameVar);
    fx.Text(QStringLiteral("[Sentence]"), m_Sentence);
    fx.Text(QStringLiteral("[Reverse]"), m_Reverse);
    fx.Long(QStringLiteral("[Sort Date]"), m_SortDate);
    fx.Text(QStringLiteral("[Date]"), m_Date);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Place]"), m_Place);
    fx.Long(QStringLiteral("[Agency]"), m_Agency);
    fx.Text(QStringLiteral("[Place Modifier]"), m_PlaceModifier);
    fx.Long(QStringLiteral("[Contact Ref]"), m_ContactRef);
    fx.Text(QStringLiteral("[Text]"), m_Text);
    fx.Text(QStringLiteral("[Age Primary]"), m_AgePrimary);
    fx.Text(QStringLiteral("[Age Spouse]"), m_AgeSpouse);
    fx.Text(QStringLiteral("[Age Other]"), m_AgeOther);
    fx.Long(QStringLiteral("[Alternate ID]"), m_AlternateID);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Long(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Estimate]"), m_Estimate);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
