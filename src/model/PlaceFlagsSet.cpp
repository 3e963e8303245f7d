#include "model/PlaceFlagsSet.h"

CPlaceFlagsSet::CPlaceFlagsSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CPlaceFlagsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Place Flags]");
}

void CPlaceFlagsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[Place ID]"), m_PlaceID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
}
