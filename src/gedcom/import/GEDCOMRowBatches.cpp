#include "gedcom/import/GEDCOMRowBatches.h"

#include "platform/db/DbException.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// What the connection reports as a trigger runs: the trigger, then each of
// its statements, as comments. Those were looked at through the statement
// that fired the trigger, whose rows are written before it starts.
bool IsTriggerProgram(const char* sql)
{
    return std::strncmp(sql, "-- ", 3) == 0;
}

// A statement that may make or drop a view or trigger: the names that reach
// each table are learnt again before the next statement.
bool ChangesSchema(const QByteArray& lower)
{
    const QByteArray start = lower.trimmed();
    return start.startsWith("create") || start.startsWith("drop") || start.startsWith("alter");
}

// A read of one of the file's numbers kept in its header (the schema's
// version, asked before every recordset is opened): it sees no row.
bool ReadsHeaderNumber(const QByteArray& start)
{
    QByteArray setting = start.mid(6).trimmed(); // after "pragma"
    if (setting.startsWith("main."))
        setting = setting.mid(5);
    if (setting.endsWith(';'))
        setting.chop(1);
    setting = setting.trimmed();
    return setting == "schema_version" || setting == "user_version" || setting == "application_id";
}

// Statements that reach every table without naming any: checks and the
// engine's settings, and its record of the keys given.
bool ReachesEveryTable(const QByteArray& lower)
{
    const QByteArray start = lower.trimmed();
    if (start.startsWith("pragma"))
        return !ReadsHeaderNumber(start);
    return lower.contains("sqlite_sequence") || lower.contains("sqlite_master") || lower.contains("sqlite_schema");
}

constexpr size_t kStatementsSeen = 4096;

bool IsNameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_'
        || c == '$';
}

// The names a statement's text holds, as whole names: what stands in
// brackets, double quotes, back quotes or single quotes, and the other
// words (runs of letters, digits, '_' and '$'). A table is named only by
// a whole name: "[Number of Children]" names no view called Children.
// Words in comments count too, which at worst writes rows early.
std::vector<QByteArray> NamesIn(const QByteArray& lower)
{
    std::vector<QByteArray> names;
    const qsizetype size = lower.size();
    for (qsizetype i = 0; i < size;) {
        const char c = lower.at(i);
        if (c == '[') {
            const qsizetype end = lower.indexOf(']', i + 1);
            const qsizetype stop = end < 0 ? size : end;
            names.push_back(lower.mid(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (c == '"' || c == '`' || c == '\'') {
            // A doubled quote stands for itself inside the name.
            QByteArray name;
            qsizetype j = i + 1;
            for (; j < size; ++j) {
                if (lower.at(j) == c) {
                    if (j + 1 < size && lower.at(j + 1) == c) {
                        name += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                name += lower.at(j);
            }
            names.push_back(name);
            i = j + 1;
        } else if (IsNameByte(c)) {
            qsizetype j = i + 1;
            while (j < size && IsNameByte(lower.at(j)))
                ++j;
            names.push_back(lower.mid(i, j - i));
            i = j;
        } else {
            ++i;
        }
    }
    return names;
}

} // namespace

CRowBatches::CRowBatches(sqlite3* db, int rowsPerStatement)
    : m_db(db)
    , m_rowsPerStatement(rowsPerStatement < 1 ? 1 : rowsPerStatement)
{
}

CRowBatches::~CRowBatches()
{
    Abandon();
    for (Table& table : m_tables) {
        for (sqlite3_stmt* statement : table.statements)
            sqlite3_finalize(statement);
        sqlite3_finalize(table.readKey);
    }
}

int CRowBatches::AddTable(const char* table, const char* columns, const char* rowValues, int params,
    const char* insert)
{
    // One bit per table in the masks of the statements seen.
    Q_ASSERT(m_tables.size() < 64);
    Table entry;
    entry.name = table;
    entry.insertHead = QByteArray(insert) + " INTO [" + table + "] (" + columns + ") VALUES ";
    entry.rowValues = rowValues;
    entry.params = params;
    entry.statements.assign(size_t(m_rowsPerStatement), nullptr);
    entry.values.resize(size_t(params * m_rowsPerStatement));
    entry.words.append(entry.name.toLower());
    m_tables.push_back(std::move(entry));
    return int(m_tables.size()) - 1;
}

void CRowBatches::Start()
{
    LearnWords();
    m_seen.clear();
    m_otherTables.clear();
    // Room made here: the change hook never allocates.
    m_otherTables.reserve(64);
    for (Table& table : m_tables) {
        table.nextKey.reset();
        table.engineName = nullptr;
        // A table without AUTOINCREMENT gives a deleted top key again.
        sqlite3_stmt* read = nullptr;
        table.numberedForever = false;
        if (sqlite3_prepare_v2(m_db, "SELECT instr(upper(sql), 'AUTOINCREMENT') > 0 FROM sqlite_master WHERE name = ?",
                -1, &read, nullptr)
            == SQLITE_OK) {
            sqlite3_bind_text(read, 1, table.name.constData(), int(table.name.size()), SQLITE_STATIC);
            table.numberedForever = sqlite3_step(read) == SQLITE_ROW && sqlite3_column_int(read, 0) != 0;
        }
        sqlite3_finalize(read);
    }
    m_failure.reset();
    m_schemaChanged = false;
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &CRowBatches::Watch, this);
    // The program sets no other change hook on a connection.
    sqlite3_update_hook(m_db, &CRowBatches::RowChanged, this);
    m_watching = true;
}

void CRowBatches::Finish()
{
    if (!m_watching)
        return;
    try {
        ThrowIfFailed();
        FlushAll();
    } catch (const DbException&) {
        Abandon();
        throw;
    }
    Abandon();
}

void CRowBatches::Abandon()
{
    if (m_watching) {
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
        sqlite3_update_hook(m_db, nullptr, nullptr);
    }
    m_watching = false;
    m_row = nullptr;
    for (Table& table : m_tables) {
        table.used = 0;
        table.rows = 0;
    }
}

// The names through which a statement reaches each table: the table's own,
// every view built on it and every table whose triggers write or read it.
void CRowBatches::LearnWords()
{
    struct Definition
    {
        QByteArray name;
        QByteArray sql;
    };
    QList<Definition> definitions;
    sqlite3_stmt* read = nullptr;
    const bool writing = m_writing;
    m_writing = true;
    const auto done = qScopeGuard([&] { m_writing = writing; });
    if (sqlite3_prepare_v2(m_db,
            "SELECT CASE type WHEN 'trigger' THEN tbl_name ELSE name END, sql FROM sqlite_master "
            "WHERE type IN ('view', 'trigger') AND sql IS NOT NULL UNION ALL "
            "SELECT CASE type WHEN 'trigger' THEN tbl_name ELSE name END, sql FROM sqlite_temp_master "
            "WHERE type IN ('view', 'trigger') AND sql IS NOT NULL",
            -1, &read, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(read);
        Fail(sqlite3_errcode(m_db));
    }
    while (sqlite3_step(read) == SQLITE_ROW) {
        definitions.append({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read, 0))).toLower(),
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read, 1))).toLower()});
    }
    sqlite3_finalize(read);
    for (Table& table : m_tables) {
        table.words = {table.name.toLower()};
        // A view of a view reaches the table too: until nothing is added.
        for (bool added = true; added;) {
            added = false;
            for (const Definition& definition : std::as_const(definitions)) {
                if (table.words.contains(definition.name))
                    continue;
                for (const QByteArray& word : std::as_const(table.words)) {
                    if (definition.sql.contains(word)) {
                        table.words.append(definition.name);
                        added = true;
                        break;
                    }
                }
            }
        }
    }
}

void CRowBatches::RowChanged(void* context, int change, const char*, const char* tableName, sqlite3_int64 row)
{
    auto* self = static_cast<CRowBatches*>(context);
    for (const char* other : self->m_otherTables) {
        if (other == tableName)
            return;
    }
    for (Table& table : self->m_tables) {
        if (table.engineName != tableName) {
            if (table.engineName || std::strcmp(table.name.constData(), tableName) != 0)
                continue;
            table.engineName = tableName;
        }
        if (!table.nextKey)
            return;
        if (change == SQLITE_DELETE) {
            // The engine numbers from the rows left where it keeps no record.
            if (!table.numberedForever)
                table.nextKey.reset();
        } else if (row >= *table.nextKey) {
            // A row added (or renumbered) by another statement or a trigger.
            table.nextKey = row == std::numeric_limits<qint64>::max() ? row : row + 1;
        }
        return;
    }
    // The engine keeps one text of a table's name while its schema lasts.
    if (self->m_otherTables.size() < self->m_otherTables.capacity())
        self->m_otherTables.push_back(tableName);
}

int CRowBatches::Watch(unsigned type, void* context, void* statement, void* sqlText)
{
    if (type != SQLITE_TRACE_STMT || !sqlText)
        return 0;
    auto* self = static_cast<CRowBatches*>(context);
    // Nothing may leave through the engine: what goes wrong is reported when
    // the loader next writes or ends.
    try {
        self->BeforeStatement(static_cast<sqlite3_stmt*>(statement), static_cast<const char*>(sqlText));
    } catch (...) {
        if (!self->m_failure)
            self->m_failure = std::make_unique<DbException>(DbException::FromSqlite(self->m_db, SQLITE_NOMEM));
    }
    return 0;
}

quint64 CRowBatches::TablesNamedIn(const QByteArray& lower) const
{
    if (ReachesEveryTable(lower))
        return std::numeric_limits<quint64>::max();
    const std::vector<QByteArray> names = NamesIn(lower);
    quint64 tables = 0;
    for (size_t i = 0; i < m_tables.size(); ++i) {
        for (const QByteArray& word : m_tables[i].words) {
            if (std::find(names.begin(), names.end(), word) != names.end()) {
                tables |= quint64(1) << i;
                break;
            }
        }
    }
    return tables;
}

void CRowBatches::BeforeStatement(sqlite3_stmt* statement, const char* sql)
{
    if (m_writing || IsTriggerProgram(sql))
        return;
    if (m_schemaChanged) {
        m_schemaChanged = false;
        try {
            LearnWords();
        } catch (const DbException& e) {
            if (!m_failure)
                m_failure = std::make_unique<DbException>(e);
        }
        m_seen.clear();
    }
    // What a statement reaches is worked out once: the same statement with
    // the same text is the same statement again. Statements made and ended
    // by the thousand leave entries behind: forgotten past a bound.
    if (m_seen.size() >= kStatementsSeen && !m_seen.count(statement))
        m_seen.clear();
    Seen& seen = m_seen[statement];
    if (seen.sql != sql || seen.text != sql) {
        seen.sql = sql;
        seen.text = sql;
        const QByteArray lower = seen.text.toLower();
        seen.tables = TablesNamedIn(lower);
        seen.changesSchema = ChangesSchema(lower);
    }
    if (seen.changesSchema)
        m_schemaChanged = true;
    if (seen.tables == 0)
        return;
    // The engine's record of the last row added is the statement's to see,
    // not the rows written ahead of it.
    const sqlite3_int64 lastRow = sqlite3_last_insert_rowid(m_db);
    const bool writes = !sqlite3_stmt_readonly(statement);
    try {
        for (size_t i = 0; i < m_tables.size(); ++i) {
            if (!(seen.tables & (quint64(1) << i)))
                continue;
            Table& table = m_tables[i];
            if (&table == m_row)
                continue; // a row half-made is written with its batch
            WriteKept(table);
            // A statement that may change the engine's record of the keys
            // given leaves the next key to be read again; rows added are
            // seen as they are added.
            if (writes && seen.tables == std::numeric_limits<quint64>::max())
                table.nextKey.reset();
        }
    } catch (const DbException& e) {
        // Reported when the loader next writes or ends, which undoes the load.
        if (!m_failure)
            m_failure = std::make_unique<DbException>(e);
    }
    sqlite3_set_last_insert_rowid(m_db, lastRow);
}

void CRowBatches::Begin(int table)
{
    ThrowIfFailed();
    m_row = &m_tables.at(size_t(table));
}

void CRowBatches::Int(qint64 value)
{
    Value& slot = m_row->values[size_t(m_row->used++)];
    slot.type = SQLITE_INTEGER;
    slot.number = value;
}

void CRowBatches::Null()
{
    m_row->values[size_t(m_row->used++)].type = SQLITE_NULL;
}

void CRowBatches::Double(double value)
{
    Value& slot = m_row->values[size_t(m_row->used++)];
    slot.type = SQLITE_FLOAT;
    slot.real = value;
}

void CRowBatches::Text(const QString& text)
{
    if (text.isEmpty()) {
        Null();
        return;
    }
    Value& slot = m_row->values[size_t(m_row->used++)];
    slot.type = SQLITE_TEXT;
    // The slot's buffer keeps its room from batch to batch.
    Utf8Into(slot.text, text);
}

void CRowBatches::End()
{
    Table& table = *m_row;
    m_row = nullptr;
    Q_ASSERT(table.used == (table.rows + 1) * table.params);
    if (++table.rows == m_rowsPerStatement)
        Flush(table);
}

qint64 CRowBatches::TakeKey(int index)
{
    ThrowIfFailed();
    Table& table = m_tables.at(size_t(index));
    if (!table.nextKey) {
        // Read with the table's kept rows written: the highest key the
        // table ever had (its engine record, or its rows where it has none).
        WriteKept(table);
        m_writing = true;
        int rc = SQLITE_OK;
        if (!table.readKey) {
            const QByteArray sql = "SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), "
                                   "ifnull((SELECT max(rowid) FROM [" + table.name + "]), 0))";
            rc = sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &table.readKey,
                nullptr);
            if (rc == SQLITE_OK)
                sqlite3_bind_text(table.readKey, 1, table.name.constData(), int(table.name.size()), SQLITE_STATIC);
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_step(table.readKey);
        const qint64 highest = rc == SQLITE_ROW ? sqlite3_column_int64(table.readKey, 0) : 0;
        if (table.readKey)
            sqlite3_reset(table.readKey);
        m_writing = false;
        if (rc != SQLITE_ROW)
            Fail(rc);
        if (highest == std::numeric_limits<qint64>::max())
            Fail(SQLITE_FULL); // as the engine refuses the row
        table.nextKey = highest + 1;
    }
    return (*table.nextKey)++;
}

void CRowBatches::FlushAll()
{
    ThrowIfFailed();
    for (Table& table : m_tables)
        WriteKept(table);
}

void CRowBatches::SetHeldRows(int table, std::function<void()> give)
{
    m_tables.at(size_t(table)).giveHeld = std::move(give);
}

void CRowBatches::WriteKept(Table& table)
{
    if (table.giveHeld) {
        // Handed over between the caller's rows: a row the caller has
        // half-made in another table stays half-made.
        Table* const halfMade = m_row;
        m_row = nullptr;
        const auto back = qScopeGuard([&] { m_row = halfMade; });
        table.giveHeld();
    }
    if (table.rows > 0)
        Flush(table);
}

bool CRowBatches::HasKeptRow(int index, std::initializer_list<std::pair<int, qint64>> numbers,
    std::initializer_list<std::pair<int, QByteArrayView>> texts) const
{
    const Table& table = m_tables.at(size_t(index));
    for (int r = 0; r < table.rows; ++r) {
        const Value* row = table.values.data() + size_t(r * table.params);
        const bool same = std::all_of(numbers.begin(), numbers.end(),
                              [row](const std::pair<int, qint64>& wanted) {
                                  const Value& value = row[wanted.first];
                                  return value.type == SQLITE_INTEGER && value.number == wanted.second;
                              })
            && std::all_of(texts.begin(), texts.end(), [row](const std::pair<int, QByteArrayView>& wanted) {
                   const Value& value = row[wanted.first];
                   return value.type == SQLITE_TEXT && QByteArrayView(value.text) == wanted.second;
               });
        if (same)
            return true;
    }
    return false;
}

sqlite3_stmt* CRowBatches::StatementFor(Table& table, int rows)
{
    sqlite3_stmt*& statement = table.statements[size_t(rows - 1)];
    if (!statement) {
        QByteArray sql = table.insertHead;
        for (int r = 0; r < rows; ++r) {
            if (r > 0)
                sql += ", ";
            sql += table.rowValues;
        }
        const int rc = sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
            &statement, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            statement = nullptr;
            Fail(rc);
        }
    }
    return statement;
}

void CRowBatches::Flush(Table& table)
{
    const int rows = table.rows;
    // The kept rows are gone whatever the write does: a failure ends the
    // load, which is undone.
    table.rows = 0;
    table.used = 0;
    m_writing = true;
    int rc = SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    try {
        insert = StatementFor(table, rows);
    } catch (const DbException&) {
        m_writing = false;
        throw;
    }
    const int count = rows * table.params;
    for (int i = 0; i < count && rc == SQLITE_OK; ++i) {
        const Value& value = table.values[size_t(i)];
        switch (value.type) {
        case SQLITE_INTEGER:
            rc = sqlite3_bind_int64(insert, i + 1, value.number);
            break;
        case SQLITE_FLOAT:
            rc = sqlite3_bind_double(insert, i + 1, value.real);
            break;
        case SQLITE_TEXT:
            rc = sqlite3_bind_text64(insert, i + 1, value.text.constData(), sqlite3_uint64(value.text.size()),
                SQLITE_STATIC, SQLITE_UTF8);
            break;
        default:
            rc = sqlite3_bind_null(insert, i + 1);
            break;
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(insert);
    // The failure as the engine words it, taken before the reset.
    std::optional<DbException> failure;
    if (rc != SQLITE_DONE)
        failure = DbException::FromSqlite(m_db, rc == SQLITE_OK || rc == SQLITE_ROW ? SQLITE_ERROR : rc);
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    m_writing = false;
    if (failure)
        throw *failure;
}

void CRowBatches::ThrowIfFailed()
{
    if (m_failure)
        throw DbException(*m_failure);
}

void CRowBatches::Fail(int rc)
{
    throw DbException::FromSqlite(m_db, rc);
}

void Utf8Into(QByteArray& out, const QString& text)
{
    // Plain ASCII is its own UTF-8.
    const qsizetype length = text.size();
    const QChar* chars = text.constData();
    qsizetype i = 0;
    while (i < length && chars[i].unicode() < 0x80)
        ++i;
    if (i == length) {
        out.resize(length);
        char* bytes = out.data();
        for (qsizetype k = 0; k < length; ++k)
            bytes[k] = char(chars[k].unicode());
    } else {
        out = text.toUtf8();
    }
}
