// The indexes of a table as the engine itself lists them at this moment, and
// as DbDatabase::GetIndexes answers, in one comparable form: one line
// "engine name(field,field)" per index, sorted. Indexes on expressions are
// left out of both (GetIndexes does not list them); so are row keys that
// are no index of their own (INTEGER PRIMARY KEY).
#pragma once

#include "platform/db/DbDatabase.h"

#include <QStringList>

inline QString EngineIndexLines(DbDatabase& db, const QString& table)
{
    QStringList lines;
    for (const QVariantList& row : db.Query(
             QStringLiteral("SELECT il.name, (SELECT group_concat(ii.name, ',') FROM "
                            "(SELECT name FROM pragma_index_info(il.name) ORDER BY seqno) ii) "
                            "FROM pragma_index_list(?) il "
                            "WHERE NOT EXISTS (SELECT 1 FROM pragma_index_info(il.name) x WHERE x.name IS NULL)"),
             {table}))
        lines << QStringLiteral("%1(%2)").arg(row[0].toString(), row[1].toString());
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

inline QString ListedIndexLines(DbDatabase& db, const QString& table)
{
    QStringList lines;
    for (const DbIndexInfo& i : db.GetIndexes(table)) {
        if (!i.sqliteName.isEmpty())
            lines << QStringLiteral("%1(%2)").arg(i.sqliteName, i.fields.join(QLatin1Char(',')));
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}
