// What a recordset needs of its columns and indexes to open, worked out once.
//
// The shape of a table is kept by the connection beside its field and index
// lists and dropped with them (a schema change by any connection, a
// rollback, a reopen), so a report that opens a set of the same table for
// every person resolves its column names, quotes its select list and finds
// its index keys once. A query's set makes a shape of its own, not kept.
//
// Guarantees:
//   * A shape never changes once kept, except for the statement
//     texts it remembers, which are made from its own contents only.
//   * FieldIndex answers as a look-up of the name (brackets and surrounding
//     spaces removed) ignoring case among the columns, the first of equal
//     names winning; -1 when none.
#pragma once

#include "platform/db/DbSchema.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

struct DbTableShape
{
    QString table;       // empty for a query that is no keyset
    QString quotedTable;
    QList<DbFieldInfo> fields;
    QStringList origins; // the table column each field reads and writes
    QString selectList;  // the origins quoted, comma separated
    QList<DbIndexInfo> indexes;
    // Per index of indexes: the columns of its fields (none for the rowid
    // order, -1 for a field the set does not have).
    std::vector<std::vector<int>> keyColumns;
    std::vector<int> primaryColumns; // the fields of the primary index
    int primaryKeySlot = -1;         // the index named PrimaryKey, -1 when none
    QString setSql; // a query's keyset: its SELECT with the rowid as first column

    // Statement texts made from the shape at their first use: the
    // navigation of an index by its small key, the row by its rowid.
    mutable std::unordered_map<int, QString> navSql;
    mutable QString rowidSql;

    int FieldIndex(const QString& name) const;
    // FieldIndex for the name a set binds at this place of its bindings:
    // sets of a table bind the same names in the same order at every open,
    // so the column found for the place last time is tried first.
    int BoundColumn(size_t place, const QString& name) const;

    // Only from MakeDbTableShape.
    QHash<QString, int> columnByName;      // lower-case name -> first column
    QHash<QString, int> columnByExactName; // a name as stored, bare and in brackets -> the same column
    std::vector<char> foundAsStored;       // per column: FieldIndex finds it by its name as stored
    mutable std::vector<int> boundColumns; // per place of a binding: the column found last
};

// The shape of fields whose origins are given; indexes empty for a query.
std::shared_ptr<DbTableShape> MakeDbTableShape(const QString& table, const QList<DbFieldInfo>& fields,
    const QStringList& origins, const QList<DbIndexInfo>& indexes);
