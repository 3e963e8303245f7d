#include "model/ObjectFlagNamesSet.h"

CObjectFlagNamesSet::CObjectFlagNamesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

void CObjectFlagNamesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Definition]"), m_Definition);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
