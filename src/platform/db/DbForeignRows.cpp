/*
 * Lets SQL on one SQLite connection read the rows of a query that runs on another, through a
 * virtual table module. The constructor prepares the query once to learn its columns, registers a
 * module under a fresh name and creates the temp table on it. SQLite then calls the static
 * functions: Connect declares the columns, Open prepares the query, and Filter and Next step it
 * while Column passes the values on. All of them reach the query through the State the object
 * owns, so both connections must outlive the object.
 */
#include "platform/db/DbForeignRows.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"

#include <QStringList>

#include <atomic>

#include <sqlite3.h>

// The module holds a bare pointer to this, so it must stay alive until the module is taken off the
// connection.
struct DbForeignRows::State
{
    sqlite3* other = nullptr;
    QByteArray sql;
    QByteArray schema;
    QList<int> orderedColumns;
};

namespace {

// base must stay the first member: SQLite hands back a pointer to it, and the functions cast that
// pointer to the whole struct.
struct Table
{
    sqlite3_vtab base {};
    DbForeignRows::State* state = nullptr;
};

// Each open scan has a statement of its own, so two scans of the table in one query do not disturb
// each other.
struct Cursor
{
    sqlite3_vtab_cursor base {};
    sqlite3_stmt* statement = nullptr;
    bool eof = true;
    sqlite3_int64 row = 0;
};

int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** vtab, char** error)
{
    auto* state = static_cast<DbForeignRows::State*>(aux);
    const int rc = sqlite3_declare_vtab(db, state->schema.constData());
    // The message is made with sqlite3_mprintf because SQLite frees it with its own allocator.
    if (rc != SQLITE_OK) {
        *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        return rc;
    }
    auto* table = new Table;
    table->state = state;
    *vtab = &table->base;
    return SQLITE_OK;
}

// A function apart from Connect: if both entries held the same address, SQLite would offer the
// module as a table without CREATE VIRTUAL TABLE.
int Create(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** vtab, char** error)
{
    return Connect(db, aux, argc, argv, vtab, error);
}

int Disconnect(sqlite3_vtab* vtab)
{
    delete reinterpret_cast<Table*>(vtab);
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info)
{
    // Only whole scans: the rows are read once, in the query's order, which
    // serves an order by a leading run of the query's own keys.
    const QList<int>& ordered = reinterpret_cast<Table*>(vtab)->state->orderedColumns;
    // With ordered columns {2, 0}, ORDER BY column 2 or 2, 0 is taken as done; ORDER BY 0 or 2
    // DESC is left for SQLite to sort.
    bool consumed = info->nOrderBy > 0 && info->nOrderBy <= ordered.size();
    for (int i = 0; consumed && i < info->nOrderBy; ++i)
        consumed = info->aOrderBy[i].iColumn == ordered.at(i) && !info->aOrderBy[i].desc;
    if (consumed)
        info->orderByConsumed = 1;
    info->estimatedCost = 1e6;
    info->estimatedRows = 1000000;
    return SQLITE_OK;
}

int Open(sqlite3_vtab* vtab, sqlite3_vtab_cursor** cursor)
{
    Table* table = reinterpret_cast<Table*>(vtab);
    auto* c = new Cursor;
    const int rc = sqlite3_prepare_v2(table->state->other, table->state->sql.constData(), int(table->state->sql.size()),
        &c->statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_free(vtab->zErrMsg);
        vtab->zErrMsg = sqlite3_mprintf("%s", sqlite3_errmsg(table->state->other));
        sqlite3_finalize(c->statement);
        delete c;
        return rc;
    }
    *cursor = &c->base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor)
{
    Cursor* c = reinterpret_cast<Cursor*>(cursor);
    sqlite3_finalize(c->statement);
    delete c;
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cursor)
{
    Cursor* c = reinterpret_cast<Cursor*>(cursor);
    const int rc = sqlite3_step(c->statement);
    if (rc == SQLITE_ROW) {
        ++c->row;
        return SQLITE_OK;
    }
    // The scan ends after an error as after the last row; only the return code and the copied
    // message tell them apart.
    c->eof = true;
    if (rc == SQLITE_DONE)
        return SQLITE_OK;
    sqlite3_vtab* vtab = cursor->pVtab;
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", sqlite3_errmsg(sqlite3_db_handle(c->statement)));
    return rc;
}

// SQLite may call this again on an open cursor, as for the inner table of a join, so it rewinds
// the query and steps to its first row.
int Filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**)
{
    Cursor* c = reinterpret_cast<Cursor*>(cursor);
    sqlite3_reset(c->statement);
    c->eof = false;
    c->row = 0;
    return Next(cursor);
}

int Eof(sqlite3_vtab_cursor* cursor)
{
    return reinterpret_cast<Cursor*>(cursor)->eof ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column)
{
    Cursor* c = reinterpret_cast<Cursor*>(cursor);
    sqlite3_result_value(context, sqlite3_column_value(c->statement, column));
    return SQLITE_OK;
}

// A running number, 1 for the first row of each scan; it is not the rowid of a row in the other
// database.
int Rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* row)
{
    *row = reinterpret_cast<Cursor*>(cursor)->row;
    return SQLITE_OK;
}

// xUpdate stays null, which is what makes the table read only.
sqlite3_module MakeModule()
{
    sqlite3_module module {};
    module.iVersion = 1;
    module.xCreate = Create;
    module.xConnect = Connect;
    module.xBestIndex = BestIndex;
    module.xDisconnect = Disconnect;
    module.xDestroy = Disconnect;
    module.xOpen = Open;
    module.xClose = Close;
    module.xFilter = Filter;
    module.xNext = Next;
    module.xEof = Eof;
    module.xColumn = Column;
    module.xRowid = Rowid;
    return module;
}

const sqlite3_module kModule = MakeModule();

// Doubles inner quotes: a"b becomes "a""b".
QString Quoted(const QString& name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::atomic<int> s_nextModule {0};

} // namespace

DbForeignRows::DbForeignRows(DbDatabase& db, DbDatabase& other, const QString& name, const QString& selectSql,
    int orderedColumn)
    : DbForeignRows(db, other, name, selectSql, orderedColumn >= 0 ? QList<int>{orderedColumn} : QList<int>())
{
}

DbForeignRows::DbForeignRows(DbDatabase& db, DbDatabase& other, const QString& name, const QString& selectSql,
    const QList<int>& orderedColumns)
    : m_db(db), m_name(name), m_state(std::make_unique<State>())
{
    m_state->other = other.Handle();
    m_state->sql = selectSql.toUtf8();
    m_state->orderedColumns = orderedColumns;
    // The columns as the query names them, read from its preparation.
    QStringList columns;
    {
        DbStatement probe(other.Handle(), selectSql);
        for (int i = 0; i < probe.ColumnCount(); ++i)
            columns.append(Quoted(probe.ColumnName(i)));
    }
    m_state->schema = QStringLiteral("CREATE TABLE x(%1)").arg(columns.join(QLatin1Char(','))).toUtf8();
    // A module of its own, so that its state is this object's whatever other
    // tables of the kind the connection has.
    m_module = "tmx_foreign_rows_" + QByteArray::number(++s_nextModule);
    // Registered without a destructor for the state, since m_state frees it.
    const int rc = sqlite3_create_module_v2(db.Handle(), m_module.constData(), &kModule, m_state.get(), nullptr);
    if (rc != SQLITE_OK)
        throw DbException::FromSqlite(db.Handle(), rc, QString());
    try {
        db.Execute(QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING %2").arg(Quoted(m_name), QString::fromLatin1(m_module)));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the module is removed here
        // before m_state goes.
        sqlite3_create_module_v2(db.Handle(), m_module.constData(), nullptr, nullptr, nullptr);
        throw;
    }
}

DbForeignRows::~DbForeignRows()
{
    // A rollback may have taken the table away already.
    const QByteArray drop = "DROP TABLE IF EXISTS temp." + Quoted(m_name).toUtf8();
    // The table goes before its module, and errors are ignored because a destructor must not
    // throw.
    sqlite3_exec(m_db.Handle(), drop.constData(), nullptr, nullptr, nullptr);
    sqlite3_create_module_v2(m_db.Handle(), m_module.constData(), nullptr, nullptr, nullptr);
}

QString DbForeignRows::Table() const
{
    return QStringLiteral("temp.") + Quoted(m_name);
}
