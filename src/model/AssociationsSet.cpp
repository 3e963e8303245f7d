/*
 * Binds two id columns of a caller's query to members and turns a request for a table into one for
 * a dynaset before passing it to the base class.
 */
#include "model/AssociationsSet.h"

CAssociationsSet::CAssociationsSet(DbDatabase* database)
    : DbRecordset(database)
{
}

void CAssociationsSet::Open(int openType, const QString& source, const QVariantList& params)
{
    DbRecordset::Open(openType == dbOpenTable ? dbOpenDynaset : openType, source, params);
}

QString CAssociationsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Associations]");
}

void CAssociationsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[Ref1]"), m_Ref1);
    fx.Long(QStringLiteral("[Ref2]"), m_Ref2);
}
