#include "model/ChildtoFamSet.h"

CChildtoFamSet::CChildtoFamSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CChildtoFamSet::GetDefaultSQL() const
{
    return QStringLiteral("[Child to Family Links]");
}

void CChildtoFamSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Child Ref]"), m_ChildRef);
    fx.Long(QStringLiteral("[Family Ref]"), m_FamilyRef);
    fx.Long(QStringLiteral("[From Date]"), m_FromDate);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Group]"), m_Group);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Long(QStringLiteral("[Defining Event]"), m_DefiningEvent);
    fx.Long(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Alternate ID]"), m_AlternateID);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
