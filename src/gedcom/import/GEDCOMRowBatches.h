// Rows a load into a new database writes by the hundred thousand, kept a
// few at a time and written several to one statement: the engine's work per
// statement (starting it, halting it, recording the highest key of a table
// numbered for ever) is shared by the rows of a batch instead of paid by
// each.
//
// The rows kept are invisible to the engine until written, so they are
// written before any other statement that could see them starts: the
// connection reports every statement as it starts, and one that names a
// table with kept rows (or a view, or a table with a trigger, that leads
// to it) has that table's rows written first. Keys of tables the engine
// numbers are given here, as the engine would give them, so the loader
// knows a row's key before the row is written: the highest key the table
// had, kept up with every row any statement adds.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QScopeGuard>
#include <QString>

#include <sqlite3.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class DbException;

// text as UTF-8 into out, reusing out's room: plain ASCII (most texts) is
// copied across without the encoder.
void Utf8Into(QByteArray& out, const QString& text);

class CRowBatches
{
public:
    static constexpr int kRowsPerStatement = 16;

    explicit CRowBatches(sqlite3* db, int rowsPerStatement = kRowsPerStatement);
    ~CRowBatches();
    CRowBatches(const CRowBatches&) = delete;
    CRowBatches& operator=(const CRowBatches&) = delete;

    // A table the rows go to: its columns, as "[A], [B]", and the values of
    // one row, as "(?, 'E', ?)" with `params` parameters. Returns the
    // table's number for the calls below. Names are the program's own,
    // never from input. `insert` is the statement's verb: "INSERT OR
    // IGNORE" leaves out, row by row, each row a unique index refuses.
    int AddTable(const char* table, const char* columns, const char* rowValues, int params,
        const char* insert = "INSERT");

    // Starts watching the connection's statements; rows may be kept from
    // here on.
    void Start();
    // Writes every kept row and stops watching; throws the engine's failure
    // (also one met while writing rows ahead of another statement).
    void Finish();
    // Stops watching and forgets the kept rows (the load is undone).
    void Abandon();
    bool Active() const { return m_watching; }

    // One row of a table, its values in the order of its parameters.
    void Begin(int table);
    void Int(qint64 value);
    void Null();
    void Double(double value);
    // UTF-8 of the text; the empty text as null, as the recordsets store it.
    void Text(const QString& text);
    // Ends the row; a full batch is written at once (throws on failure).
    void End();

    // The key the engine would give the table's next row, taken: the
    // highest the table ever had plus one.
    qint64 TakeKey(int table);

    // Writes the kept rows of every table (throws on failure).
    void FlushAll();

    // Rows of the table its caller holds back (their values not final
    // yet): `give` hands every one of them to the table's batch, and is
    // called before anything that could see the table runs, before its
    // highest key is read, and at the end.
    void SetHeldRows(int table, std::function<void()> give);

    // Whether a kept row of the table holds these numbers and texts (as
    // UTF-8, compared byte for byte) in these columns, counted from 0.
    bool HasKeptRow(int table, std::initializer_list<std::pair<int, qint64>> numbers,
        std::initializer_list<std::pair<int, QByteArrayView>> texts) const;
    // Runs `read`, which sees the written rows only: the kept rows stay
    // kept (the caller looks at them through HasKeptRow).
    template <typename Read>
    decltype(auto) ReadWritten(Read&& read)
    {
        const bool writing = std::exchange(m_writing, true);
        const auto restore = qScopeGuard([this, writing] { m_writing = writing; });
        return read();
    }

private:
    struct Value
    {
        int type = SQLITE_NULL;
        qint64 number = 0;
        double real = 0;
        QByteArray text;
    };
    struct Table
    {
        QByteArray name;
        QByteArray insertHead; // "INSERT INTO [T] (cols) VALUES "
        QByteArray rowValues;
        int params = 0;
        std::vector<sqlite3_stmt*> statements; // by number of rows - 1, prepared at first use
        std::vector<Value> values; // kept rows' values; only the first `used` count
        int used = 0;
        int rows = 0;
        std::optional<qint64> nextKey;
        sqlite3_stmt* readKey = nullptr;
        const char* engineName = nullptr; // the engine's own text of the name, as its changes report it
        bool numberedForever = true; // AUTOINCREMENT: a key once given is never given again
        QList<QByteArray> words; // lower-case names whose mention reaches the table
        std::function<void()> giveHeld;
    };
    struct Seen
    {
        const char* sql = nullptr;
        QByteArray text;
        quint64 tables = 0;
        bool changesSchema = false;
    };

    static int Watch(unsigned type, void* context, void* statement, void* sqlText);
    static void RowChanged(void* context, int change, const char* database, const char* table, sqlite3_int64 row);
    void BeforeStatement(sqlite3_stmt* statement, const char* sql);
    quint64 TablesNamedIn(const QByteArray& lower) const;
    void LearnWords();
    void Flush(Table& table);
    // The table's held rows handed over, then its kept rows written.
    void WriteKept(Table& table);
    sqlite3_stmt* StatementFor(Table& table, int rows);
    void ThrowIfFailed();
    [[noreturn]] void Fail(int rc);

    sqlite3* m_db;
    int m_rowsPerStatement;
    std::vector<Table> m_tables;
    Table* m_row = nullptr;
    bool m_watching = false;
    bool m_writing = false; // our own statements run: not watched
    bool m_schemaChanged = false; // a view or trigger may have come or gone
    std::unordered_map<void*, Seen> m_seen;
    std::unique_ptr<DbException> m_failure; // met ahead of another statement
    std::vector<const char*> m_otherTables; // names of tables without batches, as changes report them
};
