#include "model/ListLinksSet.h"
#include "platform/db/DbDatabase.h"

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

// ---- Links of a record ----------------------------------------------------

int CListLinksSet::DeleteLinksOfRecord(const QString& refType, int ref)
{
    return GetDatabase()->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [Ref Type] = ? AND [Ref] = ?"),
        {refType, ref});
}

int CListLinksSet::RepointLinks(const QString& refType, int oldRef, int newRef)
{
    return GetDatabase()->Execute(QStringLiteral("UPDATE [List Links] SET [Ref] = ? WHERE [Ref Type] = ? AND [Ref] = ?"),
        {newRef, refType, oldRef});
}
