#include "model/MediaLinkSet.h"

CMediaLinkSet::CMediaLinkSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CMediaLinkSet::GetDefaultSQL() const
{
    return QStringLiteral("[Multimedia Link]");
}

void CMediaLinkSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Long(QStringLiteral("[Multimedia Ref]"), m_MultimediaRef);
    fx.Bool(QStringLiteral("[Primary]"), m_Primary);
}
