#include "model/ListLinksSet.h"

CListLinksSet::CListLinksSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CListLinksSet::GetDefaultSQL() const
{
    return QStringLiteral("[List Links]");
}

void CListLinksSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[List Ref]"), m_ListRef);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Long(QStringLiteral("[Ref2]"), m_Ref2);
    fx.Text(QStringLiteral("[Description]"), m_Description);
}
