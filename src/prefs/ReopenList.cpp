/*
 * Converts the reopen list to and from one text: "C:/a;b" and "D:/c" are stored as "C:/a;;b;D:/c".
 */
#include "prefs/ReopenList.h"

QStringList SplitReopenList(const QString& stored)
{
    QStringList paths;
    QString current;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c != QLatin1Char(';')) {
            current += c;
            continue;
        }
        // Pairs are taken from the left, so "a;;;b" gives "a;" and "b". Skipping the second
        // semicolon keeps it from being read as a separator.
        if (i + 1 < stored.size() && stored.at(i + 1) == QLatin1Char(';')) {
            current += c;
            ++i;
            continue;
        }
        if (!current.isEmpty())
            paths.append(current);
        current.clear();
    }
    if (!current.isEmpty())
        paths.append(current);
    return paths;
}

QString JoinReopenList(const QStringList& paths)
{
    QStringList escaped;
    escaped.reserve(paths.size());
    for (const QString& path : paths) {
        if (!path.isEmpty())
            escaped.append(QString(path).replace(QLatin1Char(';'), QStringLiteral(";;")));
    }
    return escaped.join(QLatin1Char(';'));
}
