/*
 * Binds the columns of a caller's joined query, so that code working with the id and name base can
 * walk a list's links and get each link's own text as its description.
 */
#include "model/ListMembersSet.h"

CListMembersSet::CListMembersSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_DefaultType = dbOpenDynaset;
}

QString CListMembersSet::GetDefaultSQL() const
{
    return QStringLiteral("[List Links]");
}

void CListMembersSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Ref2]"), m_Ref2);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
}

QString CListMembersSet::GetDescription()
{
    return m_Description;
}
