/*
 * Moves rows of one table between two databases with SQL built from the columns they share. The
 * constructor fixes the order of those columns; the select list, the values of a row, the name
 * index and the insert parameters follow it, so values are matched to columns by position. Rows
 * come from the source through ForEach or FindSource, can be changed by column name, and go to the
 * target through Insert or Fill, with FindTarget telling the caller which of the two fits.
 */
#include "database/TransferTable.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"

QChar FirstLetter(const QString& text)
{
    return text.isEmpty() ? QChar() : text.at(0).toUpper();
}

QString Bracket(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QVariant CTransferRow::Value(const QString& column) const
{
    // A default-made row, as FindSource returns for an unknown id, has no index and reads as
    // invalid values.
    if (!m_pColumns)
        return {};
    const int at = m_pColumns->value(column, -1);
    return at < 0 ? QVariant() : m_Values.at(at);
}

void CTransferRow::Set(const QString& column, const QVariant& value)
{
    if (!m_pColumns)
        return;
    const int at = m_pColumns->value(column, -1);
    if (at >= 0)
        m_Values[at] = value;
}

CTransferTable::CTransferTable(DbDatabase& source, DbDatabase& target, const QString& table)
    : m_Source(source), m_Target(target), m_Table(table),
      m_pSelects(std::make_shared<QHash<QString, std::shared_ptr<Select>>>()), m_pIndex(new QHash<QString, int>)
{
    QStringList sourceColumns;
    for (const DbFieldInfo& field : m_Source.GetFields(table))
        sourceColumns.append(field.name);
    // The order is the target's. List and index grow together, so the number stored for a name is
    // its place in m_Columns.
    for (const DbFieldInfo& field : m_Target.GetFields(table)) {
        if (sourceColumns.contains(field.name)) {
            m_pIndex->insert(field.name, int(m_Columns.size()));
            m_Columns.append(field.name);
        }
    }
    QStringList list;
    for (const QString& column : m_Columns)
        list.append(Bracket(column));
    m_SelectList = list.join(QLatin1Char(','));
}

QString CTransferTable::SelectSql(const QString& tail) const
{
    // The three-argument arg replaces the marks in one pass, so a percent sign in a column name is
    // not taken for a mark.
    return QStringLiteral("SELECT %1 FROM %2 %3").arg(m_SelectList, Bracket(m_Table), tail);
}

const QString& CTransferTable::InsertSql(bool withId)
{
    QString& sql = m_InsertSql[withId ? 1 : 0];
    if (sql.isEmpty()) {
        QStringList names;
        QStringList marks;
        for (const QString& column : m_Columns) {
            if (!withId && column == QLatin1String("ID"))
                continue;
            names.append(Bracket(column));
            marks.append(QStringLiteral("?"));
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Bracket(m_Table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    return sql;
}

namespace {

// The values of one row of the source statement, in column order.
QVariantList RowValues(const DbStatement& statement, int count)
{
    QVariantList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(statement.Value(i));
    return values;
}

} // namespace

struct CTransferTable::Select
{
    DbStatement statement;
    bool busy = false;
};

std::shared_ptr<CTransferTable::Select> CTransferTable::ReadingStatement(const QString& tail)
{
    std::shared_ptr<Select>& cached = (*m_pSelects)[tail];
    // A nested reading of the same tail finds busy set and gets its own statement, which stays out
    // of the cache and goes away when that reading ends.
    if (cached && !cached->busy)
        return cached;
    auto select = std::make_shared<Select>();
    select->statement = DbStatement(m_Source.Handle(), SelectSql(tail), true);
    if (!cached)
        cached = select;
    return select;
}

bool CTransferTable::ForEach(const QString& tail, const QVariantList& params,
    const std::function<bool(CTransferRow&)>& visit)
{
    const std::shared_ptr<Select> select = ReadingStatement(tail);
    // Reset on every way out, so that the next reading starts afresh and no
    // read stays open on the source.
    struct Release
    {
        Select& select;
        ~Release()
        {
            select.statement.Reset();
            select.busy = false;
        }
    } release{*select};
    select->busy = true;
    DbStatement& statement = select->statement;
    statement.BindAll(params);
    while (statement.Step()) {
        CTransferRow row(m_pIndex, RowValues(statement, int(m_Columns.size())));
        if (!visit(row))
            return false;
    }
    return true;
}

CTransferRow CTransferTable::FindSource(int id)
{
    // One prepared statement for every row looked up; it is done with before
    // anything else may use it.
    DbStatement& statement = m_Source.CachedStatement(SelectSql(QStringLiteral("WHERE [ID] = ?")));
    statement.BindInt64(1, id);
    CTransferRow found;
    if (statement.Step())
        found = CTransferRow(m_pIndex, RowValues(statement, int(m_Columns.size())));
    statement.Reset();
    return found;
}

qint64 CTransferTable::Insert(const CTransferRow& row, bool withId)
{
    DbStatement& statement = m_Target.CachedStatement(InsertSql(withId));
    int parameter = 1;
    // The parameter number advances only with a bound value, matching the marks of InsertSql: for
    // ID, Tag, Name without ID, Tag is 1 and Name is 2.
    for (int i = 0; i < m_Columns.size(); ++i) {
        if (withId || m_Columns.at(i) != QLatin1String("ID"))
            statement.Bind(parameter++, row.Values().at(i));
    }
    statement.Execute();
    // Asked right after the insert, before another insert on the target could change it.
    return m_Target.GetLastInsertRowId();
}

int CTransferTable::Fill(int targetId, const CTransferRow& row, bool replace, const QStringList& keyColumns)
{
    int changed = 0;
    for (int i = 0; i < m_Columns.size(); ++i) {
        const QString& column = m_Columns.at(i);
        if (column == QLatin1String("ID") || keyColumns.contains(column))
            continue;
        const QVariant& value = row.Values().at(i);
        // Each column gets its own update, and the condition added below decides whether the row
        // is touched, so the sum counts changes.
        const QString set = QStringLiteral("UPDATE %1 SET %2 = ? WHERE [ID] = ?").arg(Bracket(m_Table), Bracket(column));
        if (replace) {
            // IS NOT also compares nulls, so an equal value is not counted as a change; a null
            // from the source does overwrite here.
            changed += m_Target.Execute(set + QStringLiteral(" AND %1 IS NOT ?").arg(Bracket(column)), {value, targetId, value});
        } else if (!value.isNull() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
            // A 0 counts as a value on both sides: it can fill a null, but a stored 0 is not
            // replaced.
            changed += m_Target.Execute(set + QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(Bracket(column)), {value, targetId});
        }
    }
    return changed;
}

int CTransferTable::FindTarget(const QStringList& columns, const QVariantList& values, const QString& idColumn)
{
    // At least one column is needed, or the WHERE clause would be empty. A null value matches no
    // row, since = does not hold for null.
    QStringList where;
    for (const QString& column : columns)
        where.append(Bracket(column) + QStringLiteral(" = ?"));
    return m_Target
        .QueryValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY [ID] LIMIT 1")
                        .arg(Bracket(idColumn), Bracket(m_Table), where.join(QStringLiteral(" AND "))),
            values)
        .toInt();
}

bool CTransferTable::TargetHas(const QStringList& columns, const QVariantList& values)
{
    QStringList where;
    for (const QString& column : columns)
        where.append(Bracket(column) + QStringLiteral(" = ?"));
    // No row gives an invalid value, which is what tells absence here.
    return m_Target
        .QueryValue(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(Bracket(m_Table), where.join(QStringLiteral(" AND "))),
            values)
        .isValid();
}

void CTransferTable::SetTarget(int id, const QString& column, const QVariant& value)
{
    m_Target.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE [ID] = ?").arg(Bracket(m_Table), Bracket(column)), {value, id});
}

int CTransferTable::SourceCount()
{
    return m_Source.QueryValue(QStringLiteral("SELECT count(*) FROM %1").arg(Bracket(m_Table))).toInt();
}
