#include "model/ResearchSet.h"

#include "model/RecordKinds.h"

CResearchSet::CResearchSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindResearch;
}

QString CResearchSet::GetDefaultSQL() const
{
    return QStringLiteral("[Research]");
}

void CResearchSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Main ID]"), m_MainID);
    fx.Long(QStringLiteral("[Sub ID]"), m_SubID);
    fx.Text(QStringLiteral("[Main Name]"), m_MainName);
    fx.Text(QStringLiteral("[Sub Name]"), m_SubName);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
