#include "model/PlaceFlagNamesSet.h"

CPlaceFlagNamesSet::CPlaceFlagNamesSet(DbDatabase* database)
    : CObjectFlagNamesSet(database)
{
}

QString CPlaceFlagNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Place Flag Names]");
}
