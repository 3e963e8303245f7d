#include "model/SpousetoFamSet.h"

CSpousetoFamSet::CSpousetoFamSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CSpousetoFamSet::GetDefaultSQL() const
{
    return QStringLiteral("[Spouse to Family Links]");
}

void CSpousetoFamSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Spouse Ref]"), m_SpouseRef);
    fx.Long(QStringLiteral("[Family Ref]"), m_FamilyRef);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
