/*
 * Reads from the database the lists and single values that the option pages offer, each with one
 * query. The list functions reduce tables that may hold several rows for one flag or tag to one
 * pair for each flag, tag or role, and return the pairs in the order they are shown. The lookups
 * of media records turn a missing record into an empty text or 0, so callers need no separate
 * test.
 */
#include "reportdefs/RepOptionLookups.h"

#include "platform/db/DbDatabase.h"

#include <algorithm>

QList<std::pair<int, QString>> RepMediaFlagChoices(DbDatabase& db)
{
    QList<std::pair<int, QString>> flags;
    // MIN picks one name where a flag has several rows, and ORDER BY 2 sorts by that picked name,
    // not by the flag's id.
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
        // A flag with an empty key is left out, because a bare "%" names no flag. A media flag
        // with a tag but no name shows its tag: the tag PRIV gives "%PRIV" and "PRIV".
        if (!key.isEmpty())
            flags.append({QLatin1Char('%') + key, name.isEmpty() ? key : name});
    }
    return flags;
}

QList<std::pair<QString, QString>> RepEventTagChoices(DbDatabase& db)
{
    QList<std::pair<QString, QString>> tags;
    // ifnull drops NULL tags together with the empty ones. A row whose class is NULL drops out
    // too, since NULL <> 6 is not true in SQL.
    for (const QVariantList& r : db.Query(QStringLiteral(
             "SELECT [Tag], MIN([Name]) FROM [Event Tags] WHERE [Class] <> 6 AND ifnull([Tag], '') <> '' "
             "GROUP BY [Tag] ORDER BY 2")))
        tags.append({r.value(0).toString(), r.value(1).toString()});
    return tags;
}

QList<std::pair<QString, QString>> RepEventRoleChoices(DbDatabase& db)
{
    // A directional tag gives two roles: the forward one by its name, the
    // reverse one (its code "!" and the tag) by its reverse name, or by its
    // name and "*" when it has none, as the roles' own cache names them.
    QList<std::pair<QString, QString>> roles;
    // One row marked directional makes the whole tag directional. NULLIF turns empty reverse names
    // into NULL, which MIN skips, so an empty one cannot hide a filled one.
    const QList<QVariantList> rows = db.Query(QStringLiteral(
        "SELECT [Tag], MIN([Name]), MAX(COALESCE([Directional], 0)), MIN(NULLIF([Name Reverse], '')) "
        "FROM [Event Tags] WHERE [Class] <> 6 AND ifnull([Tag], '') <> '' GROUP BY [Tag]"));
    for (const QVariantList& r : rows) {
        const QString tag = r.value(0).toString();
        const QString name = r.value(1).toString();
        roles.append({tag, name.isEmpty() ? tag : name});
        if (r.value(2).toInt() != 0) {
            const QString reverse = r.value(3).toString();
            roles.append({QLatin1Char('!') + tag, reverse.isEmpty() ? (name.isEmpty() ? tag : name) + u'*' : reverse});
        }
    }
    // The reverse names have to be sorted in among the forward ones, which the query cannot do as
    // both come in one row. The sort is stable, so a forward role stays ahead of its own reverse
    // role when both names are equal.
    std::stable_sort(roles.begin(), roles.end(), [](const auto& a, const auto& b) {
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    });
    return roles;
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
    // MIN without a matching row still returns one row holding NULL, which reads as 0. Of several
    // records with the name the lowest id wins.
    return db.QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Multimedia] WHERE [Name] = ? COLLATE NOCASE"), {name})
        .toInt();
}
