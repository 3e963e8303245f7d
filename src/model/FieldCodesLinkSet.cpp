#include "model/FieldCodesLinkSet.h"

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
