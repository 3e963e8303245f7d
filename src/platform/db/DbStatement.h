// One prepared SQLite statement, owned (finalized on destruction).
//
// Guarantees:
//   * Bind() maps QVariant values to SQLite values in one place: null to
//     NULL, integers and bools to INTEGER, floating point to REAL, QString to
//     TEXT (an empty QString binds as empty text: only recordsets write empty
//     texts as NULL), QByteArray to BLOB, QDateTime/QDate and DbDateTime to
//     REAL day numbers (null or invalid dates to NULL).
//   * Every failing call throws DbException; Step() returns true for a row
//     and false when done, and the statement is reset before the next Bind().
//   * Columns are read only while Step() stands on a row, and only those the
//     row has (asserted: SQLite would answer NULL and hide the slip).
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

class DbStatement
{
public:
    DbStatement() = default;
    DbStatement(sqlite3* db, const QString& sql, bool persistent = false);
    DbStatement(sqlite3* db, const QByteArray& sqlUtf8, bool persistent = false);
    ~DbStatement();
    DbStatement(DbStatement&& other) noexcept;
    DbStatement& operator=(DbStatement&& other) noexcept;
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    bool IsValid() const { return m_stmt != nullptr; }
    sqlite3_stmt* Handle() const { return m_stmt; }

    // Resets the statement and clears earlier bindings.
    void Reset();
    // Binds values to parameters 1..n (after Reset()).
    void BindAll(const QVariantList& values);
    void Bind(int index, const QVariant& value);
    void BindInt64(int index, qint64 value);
    void BindNull(int index);

    bool Step();
    // Runs to completion; returns sqlite3_changes().
    int Execute();

    int ColumnCount() const { return sqlite3_column_count(m_stmt); }
    QString ColumnName(int i) const;
    bool IsNull(int i) const
    {
        AssertColumn(i);
        return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
    }
    qint64 Int64(int i) const
    {
        AssertColumn(i);
        return sqlite3_column_int64(m_stmt, i);
    }
    double Double(int i) const
    {
        AssertColumn(i);
        return sqlite3_column_double(m_stmt, i);
    }
    QString Text(int i) const;
    QByteArray Blob(int i) const;
    // The column's value by its storage class (INTEGER as qlonglong).
    QVariant Value(int i) const;

private:
    void AssertColumn(int i) const
    {
        Q_ASSERT_X(i >= 0 && i < sqlite3_data_count(m_stmt), "DbStatement", "a column read without a row or past its end");
        Q_UNUSED(i);
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// Binds one value to a raw statement the same way as DbStatement::Bind.
int DbBindValue(sqlite3_stmt* stmt, int index, const QVariant& value);

// A connection may ask to be told before a statement that writes first runs
// on it (DbDatabase puts the file in WAL mode then, not at the open, so a
// session that only reads writes nothing). Every step of this layer asks
// DbBeforeStep first; a statement stepped elsewhere runs unannounced, which
// costs nothing but the earlier switch (its write runs under the rollback
// journal, as durable).
using DbWriteWatch = void (*)(void* owner);
// Registers (or, with a null watch, removes) the watch of the connection.
void DbWatchWrites(sqlite3* db, DbWriteWatch watch, void* owner);
// Before a step of stmt on db: calls db's watch when the step is the first
// of a statement that may write.
void DbBeforeStep(sqlite3* db, sqlite3_stmt* stmt);
