#include "model/MediaLinkSet.h"
#include "platform/db/DbDatabase.h"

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

// ---- Links of a record ----------------------------------------------------

int CMediaLinkSet::DeleteLinks(const QString& refType, int ref, int media)
{
    if (media < 1)
        return GetDatabase()->Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Ref Type] = ? AND [Ref] = ?"),
            {refType, ref});
    return GetDatabase()->Execute(
        QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Ref Type] = ? AND [Ref] = ? AND [Multimedia Ref] = ?"),
        {refType, ref, media});
}

bool CMediaLinkSet::EnsurePrimary(const QString& refType, int ref)
{
    DbDatabase* db = GetDatabase();
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [Multimedia Ref], [Primary] FROM [Multimedia Link] WHERE [Ref Type] = ? AND [Ref] = ? "
                       "ORDER BY [Multimedia Ref]"),
        {refType, ref});
    if (rows.isEmpty())
        return false;
    for (const QVariantList& row : rows) {
        if (row.value(1).toInt() != 0)
            return true;
    }
    db->Execute(QStringLiteral("UPDATE [Multimedia Link] SET [Primary] = 1 WHERE [Ref Type] = ? AND [Ref] = ? AND "
                               "[Multimedia Ref] = ?"),
        {refType, ref, rows.first().value(0)});
    return true;
}

int CMediaLinkSet::ReplaceRef(const QString& refType, int oldRef, int newRef)
{
    DbDatabase* db = GetDatabase();
    db->Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Ref Type] = ?1 AND [Ref] = ?2 AND [Multimedia Ref] IN "
                               "(SELECT [Multimedia Ref] FROM [Multimedia Link] WHERE [Ref Type] = ?1 AND [Ref] = ?3)"),
        {refType, oldRef, newRef});
    return db->Execute(QStringLiteral("UPDATE [Multimedia Link] SET [Ref] = ? WHERE [Ref Type] = ? AND [Ref] = ?"),
        {newRef, refType, oldRef});
}
