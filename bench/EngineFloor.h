// What the engine-floor benchmarks share: a statement run straight on the
// engine's handle, and the stored definitions of a file's tables and
// indexes, to copy its rows into a file made with the same tables.
#pragma once

#include "platform/db/DbDatabase.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

inline void Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text + " in " + sql.toStdString());
    }
}

struct StoredTables
{
    QList<QPair<QString, QString>> tables; // name, CREATE statement
    QStringList indexes;                   // CREATE statements
};

// The tables and indexes of schema ("main", or an attached file's name) in
// the order they were made, the engine's own left out.
inline StoredTables ReadStoredTables(DbDatabase& db, const QString& schema = QStringLiteral("main"))
{
    StoredTables stored;
    for (const QVariantList& row : db.Query(QStringLiteral(
             "SELECT type, name, sql FROM \"%1\".sqlite_master WHERE sql IS NOT NULL AND type IN ('table', 'index') "
             "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid")
                                                .arg(schema))) {
        if (row.at(0).toString() == QLatin1String("table"))
            stored.tables.append({row.at(1).toString(), row.at(2).toString()});
        else
            stored.indexes.append(row.at(2).toString());
    }
    return stored;
}
