/*
 * Owns one prepared SQLite statement and carries it through binding, stepping and reading columns,
 * turning engine errors into DbException. A statement is used in the order bind, step, read, then
 * Reset before it is bound again. Each step first passes DbBeforeStep, which tells a connection's
 * registered watch that a write is about to start. The watches are shared by the whole process, in
 * a table under a mutex with an atomic count beside it.
 */
#include "platform/db/DbStatement.h"

#include "platform/db/DbDateTime.h"
#include "platform/db/DbException.h"
#include "platform/db/DbValueRead.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>

#include <atomic>
#include <utility>

namespace {

// The connections that wait for their first write; while there are none, a
// step asks nothing more than this count.
std::atomic<int> g_stmtWriteWatchCount{0};
QMutex g_stmtWriteWatchLock;
QHash<sqlite3*, std::pair<DbWriteWatch, void*>> g_stmtWriteWatches;

} // namespace

// Holds one watch per connection: a second call replaces the first, and a null watch removes it.
// The count is taken from the table's size while the lock is held, so replacing an entry does not
// count it twice.
void DbWatchWrites(sqlite3* db, DbWriteWatch watch, void* owner)
{
    const QMutexLocker lock(&g_stmtWriteWatchLock);
    if (watch)
        g_stmtWriteWatches.insert(db, {watch, owner});
    else
        g_stmtWriteWatches.remove(db);
    g_stmtWriteWatchCount.store(int(g_stmtWriteWatches.size()), std::memory_order_relaxed);
}

// The tests run from the cheapest on, since this precedes every step. A busy statement has already
// been stepped and not finished, so an INSERT with RETURNING that yields three rows reports only
// before its first step.
void DbBeforeStep(sqlite3* db, sqlite3_stmt* stmt)
{
    // The engine calls a statement read-only when it cannot write the file:
    // the connection's settings (its cache, its memory map) and a plain
    // BEGIN are; a query of the journal mode is not. A statement taken for
    // a write that is none costs only an early switch. DbDatabase switches
    // as it begins a transaction.
    if (g_stmtWriteWatchCount.load(std::memory_order_relaxed) == 0 || sqlite3_stmt_busy(stmt)
        || sqlite3_stmt_readonly(stmt))
        return;
    // The null pair is also the default of the lookup, so a connection without a watch falls
    // through to no call.
    std::pair<DbWriteWatch, void*> found{nullptr, nullptr};
    {
        const QMutexLocker lock(&g_stmtWriteWatchLock);
        found = g_stmtWriteWatches.value(db, found);
    }
    // Called outside the lock: the watch removes itself.
    if (found.first)
        found.first(found.second);
}

DbStatement::DbStatement(sqlite3* db, const QString& sql, bool persistent)
    : DbStatement(db, sql.toUtf8(), persistent)
{
}

DbStatement::DbStatement(sqlite3* db, const QByteArray& sqlUtf8, bool persistent)
    : m_db(db)
{
    // The persistent flag tells SQLite that the statement will be kept and reused many times,
    // which affects how it allocates memory.
    const int rc = sqlite3_prepare_v3(db, sqlUtf8.constData(), int(sqlUtf8.size()),
        persistent ? SQLITE_PREPARE_PERSISTENT : 0, &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run for an object whose constructor throws, so the cleanup has
        // to happen here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbException::FromSqlite(db, rc);
    }
}

DbStatement::~DbStatement()
{
    sqlite3_finalize(m_stmt);
}

// The source is left with null handles, and finalizing a null statement does nothing, so the
// statement is finalized exactly once.
DbStatement::DbStatement(DbStatement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

DbStatement& DbStatement::operator=(DbStatement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

// sqlite3_reset alone keeps the bound values; clearing them makes a parameter that is not bound
// again NULL instead of a leftover from the previous run.
void DbStatement::Reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

// Fewer values than parameters are accepted: the remaining ones keep what they hold, which is NULL
// after Reset. List positions count from 0 and SQLite parameters from 1, so values[0] goes to
// parameter 1.
void DbStatement::BindAll(const QVariantList& values)
{
    const int wanted = sqlite3_bind_parameter_count(m_stmt);
    if (values.size() > wanted)
        throw DbException(kDbErrGeneric, QStringLiteral("Too many parameters for the statement."));
    for (int i = 0; i < values.size(); ++i)
        Bind(i + 1, values[i]);
}

int DbBindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    // Most values bound are ids: an int is read in place, without a
    // conversion through the meta type.
    if (value.typeId() == QMetaType::Int)
        return sqlite3_bind_int64(stmt, index, *static_cast<const int*>(value.constData()));
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local array is gone
        // before the statement is stepped.
        return sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A plain date is bound as the start of its day. Dates are stored as a day number in a
        // double, and an invalid one becomes NULL.
        const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        const DbDateTime d = DbDateTime::FromDateTime(dt);
        return d.IsValid() ? sqlite3_bind_double(stmt, index, d.GetDays()) : sqlite3_bind_null(stmt, index);
    }
    default:
        break;
    }
    // The id of a custom type is known only at run time, so it cannot be a case label above.
    if (value.typeId() == qMetaTypeId<DbDateTime>()) {
        const DbDateTime d = value.value<DbDateTime>();
        return d.IsValid() ? sqlite3_bind_double(stmt, index, d.GetDays()) : sqlite3_bind_null(stmt, index);
    }
    // Every other type is bound as its text. An empty text stays a zero-length text here;
    // DbTextOrNull turns it into NULL beforehand.
    const QByteArray text = value.toString().toUtf8();
    return sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
        SQLITE_UTF8);
}

void DbStatement::Bind(int index, const QVariant& value)
{
    const int rc = DbBindValue(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throw DbException::FromSqlite(m_db, rc);
}

void DbStatement::BindInt64(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throw DbException::FromSqlite(m_db, rc);
}

void DbStatement::BindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

bool DbStatement::Step()
{
    DbBeforeStep(m_db, m_stmt);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // sqlite3_reset returns the same error and keeps the message for us.
    DbException error = DbException::FromSqlite(m_db, rc);
    // The reset leaves the failed statement ready to be bound and stepped again by a caller that
    // catches the error.
    sqlite3_reset(m_stmt);
    throw error;
}

// Rows the statement yields are discarded. The result counts the rows of the connection's latest
// INSERT, UPDATE or DELETE, so after a SELECT it is still the count of an earlier write.
int DbStatement::Execute()
{
    while (Step()) {
    }
    return sqlite3_changes(m_db);
}

QString DbStatement::ColumnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QString DbStatement::Text(int i) const
{
    AssertColumn(i);
    return DbValueText(sqlite3_column_value(m_stmt, i));
}

QByteArray DbStatement::Blob(int i) const
{
    AssertColumn(i);
    return DbValueBlob(sqlite3_column_value(m_stmt, i));
}

QVariant DbStatement::Value(int i) const
{
    AssertColumn(i);
    return DbValueVariant(sqlite3_column_value(m_stmt, i));
}
