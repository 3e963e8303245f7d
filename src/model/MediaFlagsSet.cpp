#include "model/MediaFlagsSet.h"

CMediaFlagsSet::CMediaFlagsSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CMediaFlagsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Media Flags]");
}

void CMediaFlagsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[Media ID]"), m_MediaID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
}
