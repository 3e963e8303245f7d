/*
 * Opens as a snapshot by default and reads from [Individuals] when its user gives no SQL, binding
 * three columns to members of the base.
 */
#include "model/ResultSet.h"

#include "model/RecordKinds.h"

CResultSet::CResultSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindResultRow;
    m_DefaultType = dbOpenSnapshot;
}

QString CResultSet::GetDefaultSQL() const
{
    return QStringLiteral("[Individuals]");
}

void CResultSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
}
