#include "database/IndexSuspension.h"

#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QStringList>

namespace {

const QString kRecordTable = QStringLiteral("Suspended Indexes");

// Whether the record table has the definition columns: one left by an
// earlier version (a crash between suspension and restoration) lacks them.
bool RecordHasDefinitions(DbDatabase& db)
{
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM pragma_table_info('Suspended Indexes') "
                                        "WHERE name = 'Sql'"))
               .toInt()
        > 0;
}

void EnsureRecordTable(DbDatabase& db)
{
    db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS [Suspended Indexes] ([Sequence] INTEGER PRIMARY KEY, "
                              "[Table] TEXT, [Index] TEXT, [Fields] TEXT, [Primary] INTEGER, [Unique] INTEGER, "
                              "[Ignore Nulls] INTEGER, [Engine Name] TEXT, [Sql] TEXT)"));
    // An earlier version's record gains the columns; its rows restore by fields.
    if (!RecordHasDefinitions(db)) {
        db.Execute(QStringLiteral("ALTER TABLE [Suspended Indexes] ADD COLUMN [Engine Name] TEXT"));
        db.Execute(QStringLiteral("ALTER TABLE [Suspended Indexes] ADD COLUMN [Sql] TEXT"));
    }
}

void DropRecordTableWhenEmpty(DbDatabase& db)
{
    if (db.QueryValue(QStringLiteral("SELECT count(*) FROM [Suspended Indexes]")).toInt() == 0)
        db.Execute(QStringLiteral("DROP TABLE [Suspended Indexes]"));
}

DbDatabase* ActiveConnection()
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    return doc ? doc->GetDatabase() : nullptr;
}

// Runs work in a transaction; an engine error undoes it and is shown.
template <typename Work>
bool InTransaction(DbDatabase& db, Work work)
{
    try {
        db.BeginTrans();
        try {
            work();
            db.CommitTrans();
        } catch (...) {
            db.Rollback();
            throw;
        }
        return true;
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
}

// Restores the recorded indexes of one table (all tables for an empty name),
// in the order they had. Each index is made and its record deleted in one
// step, so a failure keeps exactly the indexes not yet made recorded.
bool Restore(DbDatabase& db, const QString& table)
{
    if (!db.HasTable(kRecordTable))
        return true;
    const bool withSql = RecordHasDefinitions(db);
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [Sequence], [Table], [Index], [Fields], [Primary], [Unique], [Ignore Nulls], %1 "
                       "FROM [Suspended Indexes] WHERE ?1 = '' OR [Table] = ?1 ORDER BY [Sequence] DESC")
            .arg(withSql ? QStringLiteral("[Engine Name], [Sql]") : QStringLiteral("NULL, NULL")),
        {table});
    bool restored = true;
    for (const QVariantList& row : rows) {
        DbIndexInfo index;
        index.name = row.at(2).toString();
        index.fields = row.at(3).toString().split(QLatin1Char('\n'));
        index.primary = row.at(4).toBool();
        index.unique = row.at(5).toBool();
        index.ignoreNulls = row.at(6).toBool();
        const QString owner = row.at(1).toString();
        const QString engineName = row.at(7).toString();
        const QString sql = row.at(8).toString();
        restored = InTransaction(db, [&] {
            if (db.HasTable(owner)) {
                if (!sql.isEmpty()) {
                    // The definition as it was written, so an index on an
                    // expression or over part of the rows comes back whole.
                    if (!db.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                                      "AND name = ?"),
                              {engineName})
                             .toInt())
                        db.CreateIndexFromDefinition(owner, sql);
                } else {
                    bool present = false;
                    for (const DbIndexInfo& have : db.GetIndexes(owner))
                        present = present || have.name == index.name;
                    if (!present)
                        db.CreateIndex(owner, index);
                }
            }
            db.Execute(QStringLiteral("DELETE FROM [Suspended Indexes] WHERE [Sequence] = ?"), {row.at(0)});
        }) && restored;
    }
    if (restored)
        InTransaction(db, [&] { DropRecordTableWhenEmpty(db); });
    return restored;
}

} // namespace

namespace {

// Whether a suspension that names columns takes the index off: one of its
// fields is among them, or, for an index on expressions or over part of the
// rows, its definition names one of them.
bool HoldsOneOf(const DbIndexInfo& index, const QString& sql, bool expressionOrPartial, const QStringList& columns)
{
    for (const QString& column : columns) {
        if (index.fields.contains(column, Qt::CaseInsensitive))
            return true;
        if (expressionOrPartial
            && (sql.contains(QLatin1Char('[') + column + QLatin1Char(']'), Qt::CaseInsensitive)
                || sql.contains(QLatin1Char('"') + column + QLatin1Char('"'), Qt::CaseInsensitive)))
            return true;
    }
    return false;
}

// Takes off table's indexes (all; else the secondary ones, and with columns
// given only those holding one of them).
bool SuspendIndexes(DbDatabase& db, const QString& table, bool all, const QStringList* columns)
{
    // Every index written with its own definition, in the order the engine
    // made them: those on expressions and over part of the rows too, which
    // the layer's index lists leave out but the engine keeps on every write.
    // Indexes the engine makes for a table's own constraints (no definition)
    // cannot be taken off and stay.
    struct Suspended
    {
        DbIndexInfo info;
        QString sql;
        bool expressionOrPartial = false;
    };
    QList<Suspended> indexes;
    try {
        if (!db.HasTable(table))
            throw DbException(kDbErrItemNotFound, table);
        const QString prefix = table + QLatin1Char('.');
        for (const QVariantList& row : db.Query(
                 QStringLiteral("SELECT m.name, m.sql, il.\"unique\", il.partial FROM sqlite_master m "
                                "JOIN pragma_index_list(?1) il ON il.name = m.name "
                                "WHERE m.type = 'index' AND m.tbl_name = ?1 AND m.sql IS NOT NULL ORDER BY m.rowid"),
                 {table})) {
            Suspended s;
            s.info.sqliteName = row.at(0).toString();
            s.info.name = s.info.sqliteName.startsWith(prefix) ? s.info.sqliteName.mid(prefix.size())
                                                                : s.info.sqliteName;
            s.info.unique = row.at(2).toInt() != 0;
            s.info.primary = s.info.unique && s.info.name == QLatin1String("PrimaryKey");
            s.info.ignoreNulls = row.at(3).toInt() != 0;
            for (const QVariantList& col : db.Query(
                     QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {s.info.sqliteName})) {
                s.info.fields << col.at(0).toString();
                s.expressionOrPartial = s.expressionOrPartial || col.at(0).isNull();
            }
            s.expressionOrPartial = s.expressionOrPartial || s.info.ignoreNulls;
            s.sql = row.at(1).toString();
            indexes.append(s);
        }
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    return InTransaction(db, [&] {
        EnsureRecordTable(db);
        // Last to first, as restoring walks the record backwards.
        for (qsizetype i = indexes.size() - 1; i >= 0; --i) {
            const DbIndexInfo& index = indexes.at(i).info;
            if (!all && (index.primary || index.name == QLatin1String("Ind ID")))
                continue;
            if (columns && !HoldsOneOf(index, indexes.at(i).sql, indexes.at(i).expressionOrPartial, *columns))
                continue;
            db.Execute(QStringLiteral("INSERT INTO [Suspended Indexes] ([Table], [Index], [Fields], [Primary], "
                                      "[Unique], [Ignore Nulls], [Engine Name], [Sql]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {table, index.name, index.fields.join(QLatin1Char('\n')), index.primary, index.unique,
                    index.ignoreNulls, index.sqliteName, indexes.at(i).sql});
            db.Execute(QStringLiteral("DROP INDEX %1").arg(DbQuoteName(index.sqliteName)));
        }
        DropRecordTableWhenEmpty(db);
    });
}

} // namespace

bool SuspendTableIndexes(DbDatabase& db, const QString& table, bool all)
{
    return SuspendIndexes(db, table, all, nullptr);
}

bool SuspendTableIndexesHolding(DbDatabase& db, const QString& table, const QStringList& columns)
{
    return SuspendIndexes(db, table, false, &columns);
}

bool RestoreTableIndexes(DbDatabase& db, const QString& table)
{
    try {
        db.GetFields(table);
        return Restore(db, table);
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
}

bool SuspendTableIndexes(const QString& table, bool all)
{
    DbDatabase* db = ActiveConnection();
    return db && SuspendTableIndexes(*db, table, all);
}

bool RestoreTableIndexes(const QString& table)
{
    DbDatabase* db = ActiveConnection();
    return db && RestoreTableIndexes(*db, table);
}

bool HasSuspendedIndexes(DbDatabase& db)
{
    return db.HasTable(kRecordTable);
}

bool RestoreSuspendedIndexes(DbDatabase& db)
{
    try {
        return Restore(db, QString());
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
}

void CSuspendedIndexes::Suspend(const QString& table)
{
    if (m_whole.contains(table))
        return;
    if (!SuspendTableIndexes(m_db, table, false))
        throw ShownFailure();
    m_whole.append(table);
    if (!m_tables.contains(table))
        m_tables.append(table);
}

void CSuspendedIndexes::Suspend(const QString& table, const QStringList& columns)
{
    if (m_whole.contains(table) || columns.isEmpty())
        return;
    if (!SuspendTableIndexesHolding(m_db, table, columns))
        throw ShownFailure();
    if (!m_tables.contains(table))
        m_tables.append(table);
}

void CSuspendedIndexes::Restore()
{
    for (const QString& table : std::as_const(m_tables)) {
        if (!RestoreTableIndexes(m_db, table))
            throw ShownFailure();
    }
    m_tables.clear();
    m_whole.clear();
}
