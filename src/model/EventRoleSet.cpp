#include "model/EventRoleSet.h"

CEventRoleSet::CEventRoleSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CEventRoleSet::GetDefaultSQL() const
{
    return QStringLiteral("[Event Roles]");
}

void CEventRoleSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Text(QStringLiteral("[Role]"), m_Role);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Singular]"), m_Singular);
    fx.Text(QStringLiteral("[Plural]"), m_Plural);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Template]"), m_Template);
    fx.Bool(QStringLiteral("[Unique]"), m_Unique);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
