#include "database/IndexSuspension.h"

#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QStringList>

namespace {

const QString kRecordTable = QStringLiteral("Suspended Indexes");

void EnsureRecordTable(DbDatabase& db)
{
    db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS [Suspended Indexes] ([Sequence] INTEGER PRIMARY KEY, "
                              "[Table] TEXT, [Index] TEXT, [Fields] TEXT, [Primary] INTEGER, [Unique] INTEGER, "
                              "[Ignore Nulls] INTEGER)"));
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
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [Sequence], [Table], [Index], [Fields], [Primary], [Unique], [Ignore Nulls] "
                       "FROM [Suspended Indexes] WHERE ?1 = '' OR [Table] = ?1 ORDER BY [Sequence] DESC"),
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
        restored = InTransaction(db, [&] {
            if (db.HasTable(owner)) {
                bool present = false;
                for (const DbIndexInfo& have : db.GetIndexes(owner))
                    present = present || have.name == index.name;
                if (!present)
                    db.CreateIndex(owner, index);
            }
            db.Execute(QStringLiteral("DELETE FROM [Suspended Indexes] WHERE [Sequence] = ?"), {row.at(0)});
        }) && restored;
    }
    if (restored)
        InTransaction(db, [&] { DropRecordTableWhenEmpty(db); });
    return restored;
}

} // namespace

bool SuspendTableIndexes(DbDatabase& db, const QString& table, bool all)
{
    QList<DbIndexInfo> indexes;
    try {
        indexes = db.GetIndexes(table);
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    return InTransaction(db, [&] {
        EnsureRecordTable(db);
        // Last to first, as restoring walks the record backwards.
        for (qsizetype i = indexes.size() - 1; i >= 0; --i) {
            const DbIndexInfo& index = indexes.at(i);
            if (!all && (index.primary || index.name == QLatin1String("Ind ID")))
                continue;
            // The row key is part of the table, not an index of its own.
            if (index.sqliteName.isEmpty() || index.sqliteName.startsWith(QLatin1String("sqlite_")))
                continue;
            db.Execute(QStringLiteral("INSERT INTO [Suspended Indexes] ([Table], [Index], [Fields], [Primary], "
                                      "[Unique], [Ignore Nulls]) VALUES (?, ?, ?, ?, ?, ?)"),
                {table, index.name, index.fields.join(QLatin1Char('\n')), index.primary, index.unique,
                    index.ignoreNulls});
            db.DeleteIndex(table, index.name);
        }
        DropRecordTableWhenEmpty(db);
    });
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
    if (m_tables.contains(table))
        return;
    if (!SuspendTableIndexes(m_db, table, false))
        throw ShownFailure();
    m_tables.append(table);
}

void CSuspendedIndexes::Restore()
{
    for (const QString& table : std::as_const(m_tables)) {
        if (!RestoreTableIndexes(m_db, table))
            throw ShownFailure();
    }
    m_tables.clear();
}
