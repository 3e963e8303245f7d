// The set-based part of a transfer: maps and source rows as temporary
// tables of the target, statements that copy a whole table in one go, with
// progress and cancel while they run.
#include "database/DatabaseTransfer.h"

#include "database/TamrixDoc.h"
#include "database/TransferBulk.h"
#include "database/TransferTable.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbForeignRows.h"

#include <sqlite3.h>

QString BulkMap(const QString& name)
{
    return QStringLiteral("temp.[xfer %1]").arg(name);
}

QString MappedSql(const QString& map, const QString& expr)
{
    // NULL fails the > 0 test and gives 0, just like a negative value. Both strings go in through
    // one arg call, so a percent sign inside them is not taken for a place marker.
    return QStringLiteral("CASE WHEN %2 > 0 THEN coalesce((SELECT [new] FROM %1 WHERE [old] = %2), 0) ELSE 0 END")
        .arg(BulkMap(map), expr);
}

QString SourceColumnSql(const QStringList& columns, const QString& column)
{
    return columns.contains(column) ? QStringLiteral("s.") + Bracket(column) : QStringLiteral("NULL");
}

QString InsertSelectSql(const QString& table, const QStringList& columns, const QHash<QString, QString>& replaced,
    const QString& tail)
{
    QStringList names;
    QStringList values;
    // Names and values are filled in step, so each value stands under its column. Only the listed
    // columns are looked up in replaced: an entry for a column the table lacks has no effect, and
    // callers may pass it unconditionally.
    for (const QString& column : columns) {
        names.append(Bracket(column));
        values.append(replaced.value(column, QStringLiteral("s.") + Bracket(column)));
    }
    return QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 %4")
        .arg(Bracket(table), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')), tail);
}

std::unique_ptr<DbForeignRows> CDatabaseTransfer::SourceRows(const CTransferTable& table, const QStringList& order)
{
    QStringList list;
    for (const QString& column : table.Columns())
        list.append(Bracket(column));
    QList<int> ordered;
    QStringList keys;
    for (const QString& column : order) {
        ordered.append(int(table.Columns().indexOf(column)));
        keys.append(Bracket(column));
    }
    // indexOf gives -1 for a column the source table lacks; one such column drops the whole order,
    // in the SQL as well as in the list handed on, so that the two agree.
    if (ordered.contains(-1))
        ordered.clear();
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3")
                            .arg(list.join(QLatin1Char(',')), Bracket(table.Name()),
                                ordered.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + keys.join(QLatin1Char(',')));
    return std::make_unique<DbForeignRows>(*m_Target.GetDatabase(), *m_pSource->GetDatabase(),
        QStringLiteral("xfer source ") + table.Name(), sql, ordered);
}

void CDatabaseTransfer::MakeMapTable(const QString& name, bool withMode)
{
    DbDatabase& db = *m_Target.GetDatabase();
    // A table of this name may be left from an earlier step; dropping it makes the map start
    // empty, and the test below keeps its name from being listed twice.
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(BulkMap(name)));
    db.Execute(QStringLiteral("CREATE TEMP TABLE [xfer %1] ([old] INTEGER PRIMARY KEY, [new] INTEGER%2)")
                   .arg(name, withMode ? QStringLiteral(", [mode] INTEGER") : QString()));
    if (!m_BulkTables.contains(name))
        m_BulkTables.append(name);
}

void CDatabaseTransfer::PutMap(const QString& name, const IdMap& map)
{
    MakeMapTable(name, false);
    DbStatement insert(m_Target.GetDatabase()->Handle(),
        QStringLiteral("INSERT INTO %1 ([old], [new]) VALUES (?, ?)").arg(BulkMap(name)));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        insert.Reset();
        insert.BindInt64(1, it.key());
        insert.BindInt64(2, it.value());
        insert.Execute();
    }
}

// Compares the summed sizes of both maps with the sum at the last filling. With 10 people and 8
// modes the sum is 18; one more unknown parent makes it 19 and the table is built again. A changed
// value without a new entry would go unnoticed.
void CDatabaseTransfer::PutPeople()
{
    // The map only grows during a transfer: made again once it did.
    if (m_nPeoplePut == m_IndividualMap.size() + m_PrivacyMap.size())
        return;
    MakeMapTable(QStringLiteral("people"), true);
    DbStatement insert(m_Target.GetDatabase()->Handle(),
        QStringLiteral("INSERT INTO %1 ([old], [new], [mode]) VALUES (?, ?, ?)").arg(BulkMap(QStringLiteral("people"))));
    for (auto it = m_IndividualMap.cbegin(); it != m_IndividualMap.cend(); ++it) {
        insert.Reset();
        insert.BindInt64(1, it.key());
        insert.BindInt64(2, it.value());
        // Unknown parents are in the individuals' map without a mode; they get 1, the mode an
        // export gives to people not flagged as living.
        insert.BindInt64(3, m_PrivacyMap.value(it.key(), 1));
        insert.Execute();
    }
    m_nPeoplePut = int(m_IndividualMap.size() + m_PrivacyMap.size());
}

QString CDatabaseTransfer::WrittenPeopleSql()
{
    PutPeople();
    return QStringLiteral("SELECT [new] FROM %1 WHERE [new] > 0").arg(BulkMap(QStringLiteral("people")));
}

void CDatabaseTransfer::ReadMap(const QString& name, IdMap& map)
{
    map.clear();
    DbStatement read(m_Target.GetDatabase()->Handle(), QStringLiteral("SELECT [old], [new] FROM %1").arg(BulkMap(name)));
    while (read.Step())
        map.insert(qint32(read.Int64(0)), qint32(read.Int64(1)));
}

int CDatabaseTransfer::LastId(const QString& table)
{
    // The engine gives a new row the id after the largest (and after the
    // largest ever given, for a table that counts them).
    DbDatabase& db = *m_Target.GetDatabase();
    // With a largest row id of 40 and a counter of 55 the result is 55, so the next new row gets
    // 56. The counter table exists only in a database that has had an AUTOINCREMENT table, so it
    // is looked for before it is read.
    qint64 last = db.QueryValue(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM main.%1").arg(Bracket(table))).toLongLong();
    if (db.QueryValue(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE [name] = 'sqlite_sequence'")).toInt() > 0)
        last = std::max(last, db.QueryValue(QStringLiteral("SELECT coalesce(max([seq]), 0) FROM main.sqlite_sequence WHERE [name] = ?"),
                                   {table}).toLongLong());
    return int(last);
}

namespace {

// Between the steps of a long statement: messages pumped, and a cancel
// breaks the statement off.
int OnBulkProgress(void* cancelled)
{
    // A nonzero return makes SQLite interrupt the running statement, which surfaces in RunBulk as
    // an exception; the flag set here tells it from a real error.
    if (AppServices::pumpMessages() != 0 || AppServices::progress().IsCancelled()) {
        *static_cast<bool*>(cancelled) = true;
        return 1;
    }
    return 0;
}

} // namespace

// Returns the number of rows written, but also 0 after a cancel, so callers must look at
// m_bCancelled before they draw a conclusion from 0.
int CDatabaseTransfer::RunBulk(const QString& sql, int rowsVisited, const QVariantList& params)
{
    // A step of the progress bar and a look at the messages before each
    // statement, as for each row copied one by one.
    if (!NextRow())
        return 0;
    DbDatabase& db = *m_Target.GetDatabase();
    // The handler belongs to the connection, not to the statement: it is called about every 200000
    // steps of SQLite's virtual machine and has to be taken off on both ways out, or later
    // statements would run under it too.
    sqlite3_progress_handler(db.Handle(), 200000, OnBulkProgress, &m_bCancelled);
    int written = 0;
    try {
        written = db.Execute(sql, params);
    } catch (const DbException&) {
        sqlite3_progress_handler(db.Handle(), 0, nullptr, nullptr);
        if (m_bCancelled)
            return 0; // the transaction rolls back as after any cancel
        throw;
    }
    sqlite3_progress_handler(db.Handle(), 0, nullptr, nullptr);
    // NextRow above already moved the bar by one, hence one less: 500 rows visited add 499 here.
    if (m_bShowProgress && rowsVisited > 1)
        AppServices::progress().StepIt(rowsVisited - 1);
    return written;
}

std::optional<qint64> CDatabaseTransfer::MapIdRange(const QString& table, const QString& mapName, int last, bool withMode,
    IdMap& map, const QString& order)
{
    DbDatabase& source = *m_pSource->GetDatabase();
    if (!source.HasTable(table))
        return std::nullopt;
    qint64 count = 0;
    qint64 first = 0;
    qint64 end = 0;
    if (order.isEmpty()) {
        const QList<QVariantList> range
            = source.Query(QStringLiteral("SELECT count(*), min([ID]), max([ID]) FROM %1").arg(Bracket(table)));
        count = range.value(0).value(0).toLongLong();
        first = range.value(0).value(1).toLongLong();
        end = range.value(0).value(2).toLongLong();
        // Ids are unique, so they have no gap exactly when the span equals the count: 3 to 7 with
        // 5 rows fits (7 - 3 + 1), while 3, 4, 6 span 4 with 3 rows and do not.
        if (count == 0 || end - first + 1 != count)
            return std::nullopt;
    } else {
        // Each id less its place in the order is one number for all rows
        // exactly when the ids follow the order without a gap.
        const QList<QVariantList> range = source.Query(
            QStringLiteral("SELECT count(*), min([ID]), max([ID]), min(d), max(d) FROM (SELECT [ID], "
                           "[ID] - row_number() OVER (ORDER BY %2) AS d FROM %1)")
                .arg(Bracket(table), order));
        const QVariantList values = range.value(0);
        count = values.value(0).toLongLong();
        first = values.value(1).toLongLong();
        end = values.value(2).toLongLong();
        // In the order asked for, ids 4, 5, 6 take places 1, 2, 3 and all differ by 3; ids 4, 6, 5
        // differ by 3, 4, 2, so minimum and maximum disagree and the offset is refused.
        if (count == 0 || values.value(3).toLongLong() != values.value(4).toLongLong())
            return std::nullopt;
    }
    // The first source id lands right after last: with last 100 and first 3 the offset is 98, and
    // 3 becomes 101.
    const qint64 offset = qint64(last) + 1 - first;
    MakeMapTable(mapName, withMode);
    // The recursion counts from first to end without reading the source table, which works because
    // the tests above left no number in between without a row.
    RunBulk(QStringLiteral("WITH RECURSIVE r(x) AS (SELECT ?1 UNION ALL SELECT x + 1 FROM r WHERE x < ?2) "
                           "INSERT INTO %1 ([old], [new]%2) SELECT x, x + ?3%3 FROM r")
                .arg(BulkMap(mapName), withMode ? QStringLiteral(", [mode]") : QString(),
                    withMode ? QStringLiteral(", 1") : QString()),
        0, {first, end, offset});
    if (m_bCancelled)
        return std::nullopt;
    map.clear();
    map.reserve(count);
    for (qint64 id = first; id <= end; ++id)
        map.insert(qint32(id), qint32(id + offset));
    return offset;
}

int CDatabaseTransfer::WriteNumbered(const QString& table, const QString& mapName, int last, std::optional<qint64> offset,
    IdMap& map, const QString& sourceTable, const QString& joins, const QString& where, const QString& order,
    const QStringList& columns, const QHash<QString, QString>& replaced)
{
    DbDatabase& db = *m_Target.GetDatabase();
    if (offset) {
        // Every row moved by the offset, under a savepoint: a row left out
        // before others moves them down by one, so the offset holds only
        // when every row went in.
        db.BeginTrans();
        int written = 0;
        try {
            QHash<QString, QString> moved = replaced;
            moved.insert(QStringLiteral("ID"), QStringLiteral("s.[ID] + ?1"));
            written = RunBulk(InsertSelectSql(table, columns, moved,
                                  QStringLiteral("FROM %1 s %2 %3 ORDER BY %4").arg(sourceTable, joins, where, order)),
                SourceRowCount(table), {*offset});
        } catch (...) {
            db.Rollback();
            throw;
        }
        if (m_bCancelled || written == SourceRowCount(table)) {
            db.CommitTrans();
            return written;
        }
        db.Rollback();
    }
    // Numbered afresh into the map, and written through it.
    MakeMapTable(mapName);
    const QString mapTable = BulkMap(mapName);
    // The place in the order added to last gives the new id: after last 40 the rows chosen become
    // 41, 42 and so on, without gaps for those left out.
    RunBulk(QStringLiteral("INSERT INTO %1 ([old], [new]) SELECT s.[ID], %2 + row_number() OVER (ORDER BY %3) FROM %4 s %5 %6")
                .arg(mapTable)
                .arg(last)
                .arg(order, sourceTable, joins, where),
        0);
    if (m_bCancelled)
        return 0;
    // The map holds only the rows chosen: its join chooses them again.
    QHash<QString, QString> mapped = replaced;
    mapped.insert(QStringLiteral("ID"), QStringLiteral("m.[new]"));
    // SQLite does not reorder the tables of a CROSS JOIN, so the source rows stay the outer loop
    // and the map is looked up by its key.
    const int written = RunBulk(InsertSelectSql(table, columns, mapped,
                                    QStringLiteral("FROM %1 s CROSS JOIN %2 m ON m.[old] = s.[ID] %3 ORDER BY %4")
                                        .arg(sourceTable, mapTable, joins, order)),
        SourceRowCount(table));
    if (!m_bCancelled)
        ReadMap(mapName, map);
    return written;
}

bool CDatabaseTransfer::AllPeopleMapped()
{
    // Every individual written has its mode; unknown parents have none.
    return m_PrivacyMap.size() == SourceRowCount(QStringLiteral("Individuals"));
}

void CDatabaseTransfer::DropBulkTables()
{
    DbDatabase* db = m_Target.GetDatabase();
    if (db && db->IsOpen()) {
        for (const QString& name : m_BulkTables) {
            // The plain call's result is ignored, so a table that cannot be dropped neither throws
            // nor keeps the others from being dropped.
            const QByteArray drop = QStringLiteral("DROP TABLE IF EXISTS %1").arg(BulkMap(name)).toUtf8();
            sqlite3_exec(db->Handle(), drop.constData(), nullptr, nullptr, nullptr);
        }
    }
    m_BulkTables.clear();
    // No sum of map sizes is -1, so the next PutPeople builds its table even for two empty maps.
    m_nPeoplePut = -1;
}
