#include "model/ListsSet.h"

#include "model/RecordKinds.h"

CListsSet::CListsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindList;
    m_UpdateOptions = kUpdateKeepResearcher;
}

QString CListsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Lists]");
}

void CListsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
