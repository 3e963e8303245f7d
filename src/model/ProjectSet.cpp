#include "model/ProjectSet.h"

#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/RecordKinds.h"

CProjectSet::CProjectSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindObjective;
}

QString CProjectSet::GetDefaultSQL() const
{
    return QStringLiteral("[Project Objectives]");
}

void CProjectSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Hierarchy]"), m_Hierarchy);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Parent ID]"), m_ParentID);
    fx.Text(QStringLiteral("[Start Date]"), m_StartDate);
    fx.Long(QStringLiteral("[Start Sort Date]"), m_StartSortDate);
    fx.Text(QStringLiteral("[Stop Date]"), m_StopDate);
    fx.Long(QStringLiteral("[Stop Sort Date]"), m_StopSortDate);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Text(QStringLiteral("[Comments]"), m_Comments);
    fx.Byte(QStringLiteral("[Priority]"), m_Priority);
    fx.Byte(QStringLiteral("[Status]"), m_Status);
    fx.Byte(QStringLiteral("[Complete]"), m_Complete);
    fx.Long(QStringLiteral("[Hours]"), m_Hours);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CProjectSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {0, kTypeObjective});
}
