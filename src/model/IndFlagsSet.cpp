#include "model/IndFlagsSet.h"

CIndFlagsSet::CIndFlagsSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CIndFlagsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Individual Flags]");
}

void CIndFlagsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[Ind ID]"), m_IndID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
}
