// SQL pieces of the set-based copiers of a transfer. The maps (source id ->
// target id) live as temporary tables of the target, temp.[xfer NAME] with
// the columns [old] (the key) and [new]; the source rows of a table are read
// through a temporary table of the target too (DbForeignRows), as "s".
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// "temp.[xfer name]"
QString BulkMap(const QString& name);
// The target id of expr through a map: 0 for a value not above 0 or
// without an entry.
QString MappedSql(const QString& map, const QString& expr);
// s.[column], or NULL when the source rows lack it (a value the old
// reading took as 0 or empty).
QString SourceColumnSql(const QStringList& columns, const QString& column);
// INSERT INTO main.[table] (columns) SELECT ... tail, each column s.[column]
// unless replaced gives its expression.
QString InsertSelectSql(const QString& table, const QStringList& columns, const QHash<QString, QString>& replaced,
    const QString& tail);
