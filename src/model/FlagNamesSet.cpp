#include "model/FlagNamesSet.h"

CFlagNamesSet::CFlagNamesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CFlagNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Flag Names]");
}

void CFlagNamesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Definition]"), m_Definition);
    fx.Bool(QStringLiteral("[Private]"), m_Private);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
