#include "model/FieldCodesLinkSet.h"
#include "platform/db/DbDatabase.h"

CFieldCodesLinkSet::CFieldCodesLinkSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CFieldCodesLinkSet::GetDefaultSQL() const
{
    return QStringLiteral("[Field Codes Link]");
}

void CFieldCodesLinkSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Text(QStringLiteral("[Note Ref Type]"), m_NoteRefType);
    fx.Long(QStringLiteral("[Note Ref]"), m_NoteRef);
}

// ---- Links of a record ----------------------------------------------------

int CFieldCodesLinkSet::RepointFieldCodes(const QString& refType, int oldRef, int newRef)
{
    DbDatabase* db = GetDatabase();
    if (newRef == -1)
        return db->Execute(QStringLiteral("DELETE FROM [Field Codes Link] WHERE [Ref Type] = ? AND [Ref] = ?"),
            {refType, oldRef});
    // A text that already links to the new record keeps one row.
    return db->Execute(QStringLiteral("UPDATE OR REPLACE [Field Codes Link] SET [Ref] = ? WHERE [Ref Type] = ? AND [Ref] = ?"),
        {newRef, refType, oldRef});
}
