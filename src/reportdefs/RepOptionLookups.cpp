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

QList<std::pair<QString, QString>> RepFlagColumnChoices(DbDatabase& db, bool media)
{
    // The name (and tag) a flag's cells read: the first by language and row.
    const QString sql = media
        ? QStringLiteral("SELECT (SELECT n.[Name] FROM [Media Flag Names] AS n WHERE n.[Flag ID] = f.[Flag ID] "
                         "ORDER BY n.[Language], n.[ID] LIMIT 1), (SELECT n.[Tag] FROM [Media Flag Names] AS n "
                         "WHERE n.[Flag ID] = f.[Flag ID] ORDER BY n.[Language], n.[ID] LIMIT 1) "
                         "FROM (SELECT DISTINCT [Flag ID] FROM [Media Flag Names]) AS f ORDER BY 1")
        : QStringLiteral("SELECT (SELECT n.[Name] FROM [Flag Names] AS n WHERE n.[Flag ID] = f.[Flag ID] "
                         "ORDER BY n.[Language], n.[ID] LIMIT 1) FROM (SELECT DISTINCT [Flag ID] FROM [Flag Names]) AS f "
                         "ORDER BY 1");
    QList<std::pair<QString, QString>> flags;
    for (const QVariantList& r : db.Query(sql)) {
        const QString name = r.value(0).toString();
        const QString key = media ? r.value(1).toString() : name;
        if (!key.isEmpty())
            flags.append({QLatin1Char('%') + key, name.isEmpty() ? key : name});
    }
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
