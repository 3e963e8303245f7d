#pragma once

#include <QChar>
#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class DbDatabase;
class DbStatement;

// The upper-case first letter of a reference type; none for an empty one.
QChar FirstLetter(const QString& text);

// One row of a table read from the database a transfer copies from, with
// its values by column name, ready to be changed and written into the
// other database.
class CTransferRow
{
public:
    CTransferRow() = default;
    CTransferRow(QSharedPointer<const QHash<QString, int>> columns, QVariantList values)
        : m_pColumns(std::move(columns)), m_Values(std::move(values)) {}

    bool Has(const QString& column) const { return m_pColumns && m_pColumns->contains(column); }
    QVariant Value(const QString& column) const;
    // A null or missing value reads as 0 or as empty text.
    int Int(const QString& column) const { return Value(column).toInt(); }
    QString Text(const QString& column) const { return Value(column).toString(); }
    // Changes a column the row holds; other columns are ignored.
    void Set(const QString& column, const QVariant& value);
    const QVariantList& Values() const { return m_Values; }

private:
    QSharedPointer<const QHash<QString, int>> m_pColumns;
    QVariantList m_Values;
};

// One table of a transfer: reads rows from the source database and writes
// them into the target. Names of tables and columns come from this program
// only; every value goes through a bound parameter, so nothing read from the
// other database can change the SQL that runs.
//
// Guarantees:
// - Only columns both databases have are read and written.
// - Values are written as stored (change stamps included).
// - Engine errors throw DbException.
class CTransferTable
{
public:
    CTransferTable(DbDatabase& source, DbDatabase& target, const QString& table);

    const QString& Name() const { return m_Table; }
    // The columns read and written: those both databases have.
    const QStringList& Columns() const { return m_Columns; }
    // Visits the source rows selected by tail (a WHERE and ORDER BY clause
    // of this program, with its values in params) until visit gives false;
    // false when a visit stopped it.
    bool ForEach(const QString& tail, const QVariantList& params, const std::function<bool(CTransferRow&)>& visit);
    // A source row by [ID]; an empty row when there is none.
    CTransferRow FindSource(int id);
    // Adds the row to the target. Without withId the target numbers it (its
    // [ID] is left out); the row id of the new row.
    qint64 Insert(const CTransferRow& row, bool withId);
    // Writes the row's columns (all but the key columns) into the target row
    // [ID] = targetId: every one with replace, else only those the target
    // holds empty (null or empty text). The number of columns changed.
    int Fill(int targetId, const CTransferRow& row, bool replace, const QStringList& keyColumns);
    // The target's rows that match every column = value pair (texts compare
    // as the database compares them, without case); the first one's [ID] or
    // 0.
    int FindTarget(const QStringList& columns, const QVariantList& values, const QString& idColumn = QStringLiteral("ID"));
    // Whether the target holds a row matching every pair.
    bool TargetHas(const QStringList& columns, const QVariantList& values);
    // Sets one column of target rows, [ID] = id, to value.
    void SetTarget(int id, const QString& column, const QVariant& value);
    int SourceCount();

private:
    DbDatabase& m_Source;
    DbDatabase& m_Target;
    QString m_Table;
    // The SQL of a row read and of an insert, made once per table: a
    // transfer writes every row of a large file through them.
    QString SelectSql(const QString& tail) const;
    const QString& InsertSql(bool withId);

    // The reading statements of ForEach, prepared once per tail: copiers
    // read the rows of each person or event through the same tail. A
    // statement still stepping (a visit that reads the same tail again)
    // is not shared: the nested reading prepares its own.
    struct Select;
    std::shared_ptr<Select> ReadingStatement(const QString& tail);
    std::shared_ptr<QHash<QString, std::shared_ptr<Select>>> m_pSelects;

    QStringList m_Columns; // read and written
    QSharedPointer<QHash<QString, int>> m_pIndex;
    QString m_SelectList;
    QString m_InsertSql[2]; // without and with [ID]
};

// "[name]"
QString Bracket(const QString& name);
