#include "model/IdentTypesSet.h"

CIdentTypesSet::CIdentTypesSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_UpdateOptions = kUpdateKeepResearcher;
}

QString CIdentTypesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Identifier Types]");
}

void CIdentTypesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Type ID]"), m_TypeID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Long(QStringLiteral("[Class]"), m_Class);
    fx.Text(QStringLiteral("[Label]"), m_Label);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Definition]"), m_Definition);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
