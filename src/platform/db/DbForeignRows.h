// The rows a query gives on another open database, read by the SQL of this
// one as a temporary table: a statement of this connection joins, filters
// and inserts them in one go, with no round trip through C++ values per
// row. (Two open family files cannot share one connection: each holds its
// file locked for itself.)
//
// Guarantees:
//   * The query is this program's own SQL on the other database; it runs
//     afresh at every scan of the table, from its first row. The table has
//     the query's columns, without type, so values pass as stored.
//   * The table is read only (a write to it fails) and lives in the temp
//     schema of this connection: nothing reaches either file. The destructor
//     drops it, also after a rollback took it away.
//   * An error of the other database fails the statement reading the table
//     with that error's message.
//   * Rows come in the order of the query; a scan ordered by orderedColumn
//     (ascending), or by a leading run of orderedColumns (each ascending),
//     is not sorted again.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class DbDatabase;

class DbForeignRows
{
public:
    // temp.[name] on db, the rows of selectSql on other. orderedColumn: the
    // column (0 based) the query orders its rows by, or -1.
    DbForeignRows(DbDatabase& db, DbDatabase& other, const QString& name, const QString& selectSql, int orderedColumn = -1);
    // orderedColumns: the columns (0 based) the query orders its rows by,
    // first key first.
    DbForeignRows(DbDatabase& db, DbDatabase& other, const QString& name, const QString& selectSql,
        const QList<int>& orderedColumns);
    ~DbForeignRows();
    DbForeignRows(const DbForeignRows&) = delete;
    DbForeignRows& operator=(const DbForeignRows&) = delete;

    // "temp.[name]"
    QString Table() const;

    struct State;

private:
    DbDatabase& m_db;
    QString m_name;
    QByteArray m_module;
    std::unique_ptr<State> m_state;
};
