#include "model/MediaFlagNamesSet.h"

CMediaFlagNamesSet::CMediaFlagNamesSet(DbDatabase* database)
    : CObjectFlagNamesSet(database)
{
}

QString CMediaFlagNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Media Flag Names]");
}
