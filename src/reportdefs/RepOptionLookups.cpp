#include "reportdefs/RepOptionLookups.h"

#include "platform/db/DbDatabase.h"

QList<std::pair<int, QString>> RepMediaFlagChoices(DbDatabase& db)
{
    QList<std::pair<int, QString>> flags;
    for (const QVariantList& r : db.Query(
             QStringLiteral("SELECT [Flag ID], MIN([Name]) FROM [Media Flag Names] GROUP BY [Flag ID] ORDER BY 2")))
        flags.append({r.value(0).toInt(), r.value(1).toString()});
    return flags;
}

QList<std::pair<QString, QString>> RepEventTagChoices(DbDatabase& db)
{
    QList<std::pair<QString, QString>> tags;
    for (const QVariantList& r : db.Query(QStringLiteral(
             "SELECT [Tag], MIN([Name]) FROM [Event Tags] WHERE [Class] <> 6 AND ifnull([Tag], '') <> '' "
             "GROUP BY [Tag] ORDER BY 2")))
        tags.append({r.value(0).toString(), r.value(1).toString()});
    return tags;
}

QString RepMediaName(DbDatabase& db, int mediaId)
{
    return db.QueryValue(QStringLiteral("SELECT [Name] FROM [Multimedia] WHERE [ID] = ?"), {mediaId}).toString();
}

QString RepMediaFileName(DbDatabase& db, int mediaId)
{
    return db.QueryValue(QStringLiteral("SELECT [File Name] FROM [Multimedia] WHERE [ID] = ?"), {mediaId}).toString();
}

int RepMediaNamed(DbDatabase& db, const QString& name)
{
    return db.QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Multimedia] WHERE [Name] = ? COLLATE NOCASE"), {name})
        .toInt();
}
