// Rows kept in batches and written several to a statement leave what the
// same rows written one statement each leave: the same rows, keys and
// record of the keys given, whatever the batch size and however many rows;
// any other statement that could see a table sees its kept rows; a failure
// of a batch's write is reported, and rows kept when the work stops are
// dropped.
#include "gedcom/import/GEDCOMRowBatches.h"

#include "platform/db/DbException.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <functional>
#include <optional>

namespace {

class Connection
{
public:
    Connection()
    {
        sqlite3_open(":memory:", &db);
        Exec("CREATE TABLE [Items] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [Kind] TEXT(2) DEFAULT 'X', "
             "[Name] TEXT(255), [Count] LONG DEFAULT 0, [When] DATETIME)");
        Exec("CREATE TABLE [Plain] ([ID] INTEGER PRIMARY KEY, [Name] TEXT(255))");
        Exec("CREATE TABLE [Other] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [Name] TEXT(255))");
        Exec("CREATE VIEW [ItemCounts] AS SELECT count(*) AS [Rows] FROM [Items]");
    }
    ~Connection() { sqlite3_close_v2(db); }
    void Exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "");
            sqlite3_free(error);
        }
    }
    // Every row of the statement's result as "a|b|c", nulls as <null>.
    QStringList Rows(const char* sql)
    {
        QStringList out;
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &read, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            return out;
        }
        while (sqlite3_step(read) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(read); ++i) {
                cells << (sqlite3_column_type(read, i) == SQLITE_NULL
                        ? QStringLiteral("<null>")
                        : QStringLiteral("%1:%2").arg(sqlite3_column_type(read, i)).arg(
                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, i)))));
            }
            out << cells.join(u'|');
        }
        sqlite3_finalize(read);
        return out;
    }
    QString One(const char* sql)
    {
        const QStringList rows = Rows(sql);
        return rows.isEmpty() ? QString() : rows.first();
    }
    // Every row of the two tables and the engine's record of their keys.
    QStringList Dump()
    {
        return Rows("SELECT 'I', * FROM [Items] ORDER BY [ID]") + Rows("SELECT 'P', * FROM [Plain] ORDER BY [ID]")
            + Rows("SELECT 'S', name, seq FROM sqlite_sequence ORDER BY name");
    }
    sqlite3* db = nullptr;
};

// The row the case writes, numbered from 1: a text (empty, plain, not
// ASCII), a count or none, a time or none.
struct BatchRow
{
    QString name;
    std::optional<qint64> count;
    std::optional<double> when;
};

BatchRow RowNumber(int n)
{
    static const QString kNames[] = {QString(), QStringLiteral("Ann"), QStringLiteral("Zoë Ångström"),
        QStringLiteral("a longer name, with commas, 'quotes' and (brackets)")};
    BatchRow row;
    row.name = kNames[n % 4];
    if (n % 3 != 0)
        row.count = n * 7 - 20;
    if (n % 2 == 0)
        row.when = 45000.25 + n;
    return row;
}

// "INSERT INTO [Items] ([ID], [Name], [Count], [When]) VALUES (?, ?, ?, ?)"
// with the row's own key, and [Plain] by the engine's key, one statement a row.
void WriteOneByOne(Connection& c, int rows)
{
    sqlite3_stmt* items = nullptr;
    sqlite3_stmt* plain = nullptr;
    sqlite3_prepare_v2(c.db, "INSERT INTO [Items] ([Name], [Count], [When]) VALUES (?, ?, ?)", -1, &items, nullptr);
    sqlite3_prepare_v2(c.db, "INSERT INTO [Plain] ([Name]) VALUES (?)", -1, &plain, nullptr);
    for (int n = 1; n <= rows; ++n) {
        const BatchRow row = RowNumber(n);
        const QByteArray name = row.name.toUtf8();
        if (row.name.isEmpty())
            sqlite3_bind_null(items, 1);
        else
            sqlite3_bind_text(items, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (row.count)
            sqlite3_bind_int64(items, 2, *row.count);
        else
            sqlite3_bind_null(items, 2);
        if (row.when)
            sqlite3_bind_double(items, 3, *row.when);
        else
            sqlite3_bind_null(items, 3);
        EXPECT_EQ(sqlite3_step(items), SQLITE_DONE);
        sqlite3_reset(items);
        if (row.name.isEmpty())
            sqlite3_bind_null(plain, 1);
        else
            sqlite3_bind_text(plain, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(plain), SQLITE_DONE);
        sqlite3_reset(plain);
    }
    sqlite3_finalize(items);
    sqlite3_finalize(plain);
}

struct Batches
{
    CRowBatches batches;
    int items;
    int plain;
    qint64 lastPlainKey = 0;
    explicit Batches(Connection& c, int rowsPerStatement)
        : batches(c.db, rowsPerStatement)
        , items(batches.AddTable("Items", "[ID], [Name], [Count], [When]", "(?, ?, ?, ?)", 4))
        , plain(batches.AddTable("Plain", "[ID], [Name]", "(?, ?)", 2))
    {
        batches.Start();
    }
    // Row n of both tables, keys given by the batches; returns the key of
    // the [Items] row.
    qint64 Write(int n)
    {
        const BatchRow row = RowNumber(n);
        const qint64 key = batches.TakeKey(items);
        batches.Begin(items);
        batches.Int(key);
        batches.Text(row.name);
        if (row.count)
            batches.Int(*row.count);
        else
            batches.Null();
        if (row.when)
            batches.Double(*row.when);
        else
            batches.Null();
        batches.End();
        const qint64 plainKey = batches.TakeKey(plain);
        batches.Begin(plain);
        batches.Int(plainKey);
        lastPlainKey = plainKey;
        // The plain table keeps the empty text as null too.
        batches.Text(row.name);
        batches.End();
        return key;
    }
};

// The same rows by either way, for batch sizes around the row counts: none,
// one, one short of a batch, a batch, one over, several.
TEST(RowBatches, BatchedRowsEqualRowsWrittenOneByOne)
{
    for (const int size : {1, 2, 3, 16}) {
        for (const int rows : {0, 1, size - 1, size, size + 1, 2 * size + 1, 40}) {
            SCOPED_TRACE(QStringLiteral("%1 rows, %2 a statement").arg(rows).arg(size).toStdString());
            Connection plain;
            Connection batched;
            // Keys already given and taken back: the engine never gives them
            // again where it keeps a record, and gives them again where not.
            for (Connection* c : {&plain, &batched}) {
                c->Exec("INSERT INTO [Items] ([ID], [Name]) VALUES (5, 'gone'), (3, 'kept')");
                c->Exec("INSERT INTO [Plain] ([ID], [Name]) VALUES (4, 'kept'), (9, 'gone')");
                c->Exec("DELETE FROM [Items] WHERE [ID] = 5");
                c->Exec("DELETE FROM [Plain] WHERE [ID] = 9");
            }
            WriteOneByOne(plain, rows);
            {
                Batches b(batched, size);
                for (int n = 1; n <= rows; ++n)
                    b.Write(n);
                b.batches.Finish();
            }
            const QStringList dump = plain.Dump();
            EXPECT_EQ(dump.size(), 2 * rows + 2 + 1);
            EXPECT_EQ(batched.Dump(), dump);
            // The neighbours: defaults filled in, texts as written.
            if (rows >= 3) {
                EXPECT_EQ(batched.One("SELECT [ID], [Kind], [Name], [Count] FROM [Items] WHERE [ID] = 7"),
                    QStringLiteral("1:7|3:X|3:Zoë Ångström|1:-6"));
                EXPECT_EQ(batched.One("SELECT min([ID]) FROM [Plain] WHERE [ID] > 4"), QStringLiteral("1:5"));
            }
        }
    }
}

// Rows a unique index may refuse, written "INSERT OR IGNORE" several to a
// statement, leave what the same rows written one statement each leave:
// each refused row (a pair already there, or repeated among the kept rows,
// inside one batch or across two) is left out on its own, the others
// written with the engine's row numbers.
TEST(RowBatches, RowsRefusedByAUniqueIndexAreLeftOutOneByOne)
{
    // Pairs: the second and fifth repeat the first, the fourth is there
    // before, the last repeats one a batch or more before.
    const QList<QPair<int, int>> pairs = {{1, 7}, {1, 7}, {2, 7}, {9, 9}, {1, 7}, {3, 8}, {2, 8}, {4, 7}, {2, 7}};
    const auto prepare = [](Connection& c) {
        c.Exec("CREATE TABLE [Flags] ([Ind ID] LONG DEFAULT 0, [Flag ID] LONG DEFAULT 0)");
        c.Exec("CREATE UNIQUE INDEX [Flags.PrimaryKey] ON [Flags] ([Ind ID], [Flag ID])");
        c.Exec("INSERT INTO [Flags] VALUES (9, 9), (5, 5)");
        c.Exec("DELETE FROM [Flags] WHERE [Ind ID] = 5");
    };
    const auto dump = [](Connection& c) { return c.Rows("SELECT rowid, * FROM [Flags] ORDER BY rowid"); };
    Connection plain;
    prepare(plain);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(plain.db, "INSERT OR IGNORE INTO [Flags] ([Ind ID], [Flag ID]) VALUES (?, ?)", -1, &insert,
        nullptr);
    for (const auto& [person, flag] : pairs) {
        sqlite3_bind_int64(insert, 1, person);
        sqlite3_bind_int64(insert, 2, flag);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const QStringList expected = dump(plain);
    EXPECT_EQ(expected,
        (QStringList{"1:1|1:9|1:9", "1:2|1:1|1:7", "1:3|1:2|1:7", "1:4|1:3|1:8", "1:5|1:2|1:8", "1:6|1:4|1:7"}));
    for (const int size : {1, 2, 3, 4, 16}) {
        SCOPED_TRACE(size);
        Connection batched;
        prepare(batched);
        CRowBatches batches(batched.db, size);
        const int flags = batches.AddTable("Flags", "[Ind ID], [Flag ID]", "(?, ?)", 2, "INSERT OR IGNORE");
        batches.Start();
        for (const auto& [person, flag] : pairs) {
            batches.Begin(flags);
            batches.Int(person);
            batches.Int(flag);
            batches.End();
        }
        batches.Finish();
        EXPECT_EQ(dump(batched), expected);
    }
}

// A kept row is found by its values in the columns asked for, all of them,
// numbers as numbers and texts byte for byte, until it is written; a read
// run through ReadWritten sees the written rows only and leaves the kept
// ones kept, while the same read run otherwise has them written first.
TEST(RowBatches, KeptRowsAreFoundWithoutWritingThem)
{
    Connection c;
    Batches b(c, 4);
    b.Write(1); // key 1, "Ann", count -13
    b.Write(2); // key 2, "Zoë Ångström", count -6
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<int, qint64>> numbers;
        std::initializer_list<std::pair<int, QByteArrayView>> texts;
        bool found;
    };
    const QByteArray zoe = QStringLiteral("Zoë Ångström").toUtf8();
    const Case cases[] = {
        {"key and text", {{0, 1}}, {{1, "Ann"}}, true},
        {"text and count of the second", {{2, -6}}, {{1, zoe}}, true},
        {"text of one, count of the other", {{2, -13}}, {{1, zoe}}, false},
        {"text in other case", {}, {{1, "ann"}}, false},
        {"a text where a number is", {}, {{2, "-13"}}, false},
        {"a number where a text is", {{1, 0}}, {}, false},
        {"a key not kept", {{0, 3}}, {}, false},
        {"nothing asked", {}, {}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(b.batches.HasKeptRow(b.items, test.numbers, test.texts), test.found);
    }
    // The plain table's rows are its own.
    EXPECT_FALSE(b.batches.HasKeptRow(b.plain, {{0, 3}}, {}));
    EXPECT_TRUE(b.batches.HasKeptRow(b.plain, {{0, 2}}, {}));
    const int before = sqlite3_total_changes(c.db);
    const QString seen = b.batches.ReadWritten([&] { return c.One("SELECT count(*) FROM [Items]"); });
    EXPECT_EQ(seen, QStringLiteral("1:0"));
    EXPECT_EQ(sqlite3_total_changes(c.db), before);
    EXPECT_TRUE(b.batches.HasKeptRow(b.items, {{0, 2}}, {}));
    // Watched again after it: the same read has the rows written first.
    EXPECT_EQ(c.One("SELECT count(*) FROM [Items]"), QStringLiteral("1:2"));
    EXPECT_FALSE(b.batches.HasKeptRow(b.items, {{0, 2}}, {}));
    EXPECT_TRUE(b.batches.HasKeptRow(b.plain, {{0, 2}}, {}));
    b.batches.Finish();
    EXPECT_FALSE(b.batches.HasKeptRow(b.plain, {{0, 2}}, {}));
}

// Rows the caller holds back are handed to their batch before any
// statement that could see their table, before the table's highest key is
// read again, and at the end; statements on other tables and reads of the
// schema's version leave them held.
TEST(RowBatches, HeldRowsAreGivenBeforeAnythingSeesTheirTable)
{
    struct Case
    {
        const char* name;
        std::function<void(Connection&, Batches&)> run;
        int given; // times the held rows were handed over during `run`
        const char* rows; // [Items] rows written after it
    };
    const Case cases[] = {
        {"a statement on the table", [](Connection& c, Batches&) { c.Exec("SELECT count(*) FROM [Items]"); }, 1, "1:1"},
        {"a statement through its view", [](Connection& c, Batches&) { c.Exec("SELECT * FROM [ItemCounts]"); }, 1, "1:1"},
        {"the record of keys read", [](Connection& c, Batches&) { c.Exec("SELECT * FROM sqlite_sequence"); }, 1, "1:1"},
        {"a key read again after the record changed",
            [](Connection& c, Batches& b) {
                c.Exec("UPDATE sqlite_sequence SET seq = seq WHERE name = 'Other'");
                b.batches.TakeKey(b.items);
            },
            2, "1:1"},
        {"another table", [](Connection& c, Batches&) { c.Exec("SELECT count(*) FROM [Plain]"); }, 0, "1:0"},
        {"the schema's version", [](Connection& c, Batches&) { c.Exec("PRAGMA schema_version"); }, 0, "1:0"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Connection c;
        Batches b(c, 8);
        int given = 0;
        QList<qint64> held;
        // A row whose key is taken now and whose values come later.
        held << b.batches.TakeKey(b.items);
        b.batches.SetHeldRows(b.items, [&] {
            ++given;
            for (const qint64 key : std::as_const(held)) {
                b.batches.Begin(b.items);
                b.batches.Int(key);
                b.batches.Text(QStringLiteral("held"));
                b.batches.Null();
                b.batches.Null();
                b.batches.End();
            }
            held.clear();
        });
        test.run(c, b);
        EXPECT_EQ(given, test.given);
        EXPECT_EQ(b.batches.ReadWritten([&] { return c.One("SELECT count(*) FROM [Items]"); }),
            QString::fromLatin1(test.rows));
        b.batches.Finish();
        // Handed over once at the latest, at the end; the key it was given
        // kept.
        EXPECT_EQ(c.Rows("SELECT [ID], [Name] FROM [Items]"), QStringList{QStringLiteral("1:1|3:held")});
        EXPECT_EQ(c.One("SELECT seq FROM sqlite_sequence WHERE name = 'Items'"), QStringLiteral("1:1"));
    }
}

// Another statement that could see a table with kept rows sees them: by the
// table's name, through a view, through a table whose trigger reads it, and
// when it reads the engine's record of keys. Statements on other tables
// leave the rows kept.
TEST(RowBatches, AnyStatementThatCouldSeeATableSeesItsKeptRows)
{
    struct Case
    {
        const char* name;
        const char* sql;
        int written; // kept rows written ahead of it (two of each table)
        int own; // the rows the statement itself adds
    };
    const Case cases[] = {
        {"the table", "SELECT count(*) FROM [Items]", 2, 0},
        {"its name in other case", "SELECT count(*) FROM items", 2, 0},
        {"a view of it", "SELECT [Rows] FROM [ItemCounts]", 2, 0},
        {"a table whose trigger reads it",
            "INSERT INTO [Other] ([Name]) VALUES ((SELECT count(*) FROM [Other]))", 2, 2},
        {"a table whose temporary trigger reads it", "INSERT INTO [Watched] ([Name]) VALUES ('x')", 2, 2},
        {"the record of keys", "SELECT count(*) FROM sqlite_sequence", 4, 0},
        {"a check", "PRAGMA quick_check", 4, 0},
        {"a setting", "PRAGMA main.cache_size", 4, 0},
        {"a number of the file's header set", "PRAGMA user_version = 7", 4, 0},
        // Reads of the numbers of the file's header see no row.
        {"the schema's version", "PRAGMA schema_version", 0, 0},
        {"the schema's version, spelt otherwise", " pragma MAIN.Schema_Version ;", 0, 0},
        {"the file's kind", "PRAGMA application_id", 0, 0},
        {"another table", "SELECT count(*) FROM [Unrelated]", 0, 0},
        {"its name in double quotes", "SELECT count(*) FROM \"Items\"", 2, 0},
        {"its name in back quotes", "SELECT count(*) FROM `ITEMS`", 2, 0},
        {"its name after the schema's", "SELECT count(*) FROM main.[Items]", 2, 0},
        {"its name after the schema's, bare", "SELECT count(*) FROM main.items WHERE 1", 2, 0},
        {"a view of it in a subquery", "SELECT (SELECT [Rows] FROM ItemCounts) FROM [Unrelated]", 2, 0},
        {"its name as a text", "SELECT 'items' FROM [Unrelated]", 2, 0},
        // A name that only holds the table's or a view's is another name.
        {"a column holding its name", "UPDATE [Unrelated] SET [Old Items] = 1", 0, 0},
        {"a column holding a view's name", "SELECT [Old ItemCounts] FROM [Unrelated]", 0, 0},
        {"a word holding its name", "SELECT count(*) AS itemsfound FROM [Unrelated] AS olditems", 0, 0},
        {"a quoted name holding its name", "SELECT \"Items \"\"Old\"\"\" FROM [Unrelated]", 0, 0},
        {"a text holding its name after a doubled quote", "SELECT 'x''items' FROM [Unrelated]", 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Connection c;
        c.Exec("CREATE TABLE [Log] ([Seen] LONG)");
        c.Exec("CREATE TABLE [Unrelated] ([Name] TEXT, [Old Items] LONG, [Old ItemCounts] LONG, "
               "[Items \"Old\"] LONG)");
        c.Exec("CREATE TABLE [Watched] ([Name] TEXT)");
        c.Exec("CREATE TEMP TRIGGER [Watched.Count] AFTER INSERT ON [Watched] BEGIN "
               "INSERT INTO [Log] SELECT count(*) FROM [Items]; END");
        c.Exec("CREATE TRIGGER [Other.Count] AFTER INSERT ON [Other] BEGIN "
               "INSERT INTO [Log] SELECT count(*) FROM [Items]; END");
        Batches b(c, 8);
        b.Write(1);
        b.Write(2);
        const int before = sqlite3_total_changes(c.db);
        c.Exec(test.sql);
        EXPECT_EQ(sqlite3_total_changes(c.db) - before - test.own, test.written);
        b.batches.Finish();
        EXPECT_EQ(c.One("SELECT count(*) FROM [Items]"), QStringLiteral("1:2"));
        if (QByteArray(test.sql).contains("[Other]") || QByteArray(test.sql).contains("[Watched]")) {
            // The trigger read both rows.
            EXPECT_EQ(c.One("SELECT [Seen] FROM [Log]"), QStringLiteral("1:2"));
        }
    }
}

// A trigger made while rows are kept is learnt before the next statement:
// the statement that fires it has the rows written first.
TEST(RowBatches, ATriggerMadeWhileRowsAreKeptIsLearnt)
{
    Connection c;
    c.Exec("CREATE TABLE [Log] ([Seen] LONG)");
    c.Exec("CREATE TABLE [Late] ([Name] TEXT)");
    Batches b(c, 8);
    b.Write(1);
    c.Exec("CREATE TEMP TRIGGER [Late.Count] AFTER INSERT ON [Late] BEGIN "
           "INSERT INTO [Log] SELECT count(*) FROM [Items]; END");
    b.Write(2);
    b.Write(3);
    c.Exec("INSERT INTO [Late] ([Name]) VALUES ('x')");
    EXPECT_EQ(c.One("SELECT [Seen] FROM [Log]"), QStringLiteral("1:3"));
    b.batches.Finish();
    EXPECT_EQ(c.One("SELECT count(*) FROM [Items]"), QStringLiteral("1:3"));
}

// Keys follow rows added by other statements and by triggers while rows are
// kept, and the engine's record of the last row added is the other
// statement's, not the kept rows'.
TEST(RowBatches, KeysFollowRowsAddedByOthers)
{
    Connection c;
    c.Exec("CREATE TRIGGER [Other.Add] AFTER INSERT ON [Other] BEGIN "
           "INSERT INTO [Items] ([ID], [Name]) VALUES (new.[ID] * 100, 'by trigger'); END");
    Batches b(c, 4);
    EXPECT_EQ(b.Write(1), 1);
    c.Exec("INSERT INTO [Items] ([Name]) VALUES ('by another')");
    // The kept row was written first: the other takes the next key.
    EXPECT_EQ(c.One("SELECT [ID] FROM [Items] WHERE [Name] = 'by another'"), QStringLiteral("1:2"));
    EXPECT_EQ(b.Write(2), 3);
    c.Exec("INSERT INTO [Other] ([Name]) VALUES ('x')");
    EXPECT_EQ(sqlite3_last_insert_rowid(c.db), 1); // the row of [Other]
    EXPECT_EQ(b.Write(3), 101);
    c.Exec("SELECT count(*) FROM [Items]");
    EXPECT_EQ(sqlite3_last_insert_rowid(c.db), 1);
    // A table numbered from its rows gives a key again once its top row is
    // deleted by another; one numbered for ever does not.
    EXPECT_EQ(b.lastPlainKey, 3);
    c.Exec("DELETE FROM [Plain] WHERE [ID] = 3");
    c.Exec("DELETE FROM [Items] WHERE [ID] = 101");
    EXPECT_EQ(b.Write(4), 102);
    EXPECT_EQ(b.lastPlainKey, 3);
    c.Exec("UPDATE sqlite_sequence SET seq = 500 WHERE name = 'Items'");
    EXPECT_EQ(b.Write(5), 501);
    EXPECT_EQ(b.lastPlainKey, 4);
    b.batches.Finish();
    EXPECT_EQ(c.Rows("SELECT [ID] FROM [Plain] ORDER BY [ID]"), (QStringList{"1:1", "1:2", "1:3", "1:4"}));
    EXPECT_EQ(c.Rows("SELECT [ID] FROM [Items] ORDER BY [ID]"),
        (QStringList{"1:1", "1:2", "1:3", "1:100", "1:102", "1:501"}));
    EXPECT_EQ(c.One("SELECT seq FROM sqlite_sequence WHERE name = 'Items'"), QStringLiteral("1:501"));
}

// A batch whose write fails throws the engine's failure: where the batch
// fills, where another statement had it written first (reported at the next
// row and at the end), and at the end.
TEST(RowBatches, AFailedWriteIsReported)
{
    struct Case
    {
        const char* name;
        int rows; // rows written before the failing write is looked for
        std::function<void(Connection&, Batches&)> after;
    };
    const Case cases[] = {
        {"a full batch", 4, [](Connection&, Batches&) {}},
        {"written ahead of another statement", 2,
            [](Connection& c, Batches& b) {
                c.Exec("SELECT count(*) FROM [Items]");
                EXPECT_THROW(b.Write(9), DbException);
            }},
        {"written at the end", 2, [](Connection&, Batches&) {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Connection c;
        c.Exec("CREATE TRIGGER [Items.Fail] BEFORE INSERT ON [Items] WHEN new.[ID] = 2 BEGIN "
               "SELECT RAISE(ABORT, 'write refused'); END");
        Batches b(c, 4);
        bool thrown = false;
        try {
            for (int n = 1; n <= test.rows; ++n)
                b.Write(n);
        } catch (const DbException& e) {
            thrown = true;
            EXPECT_TRUE(e.GetDescription().contains(QStringLiteral("write refused"))) << e.GetDescription().toStdString();
        }
        EXPECT_EQ(thrown, test.rows == 4);
        if (thrown) {
            b.batches.Abandon();
        } else {
            test.after(c, b);
            EXPECT_THROW(b.batches.Finish(), DbException);
        }
        // The failed statement wrote none of its rows.
        EXPECT_EQ(c.One("SELECT count(*) FROM [Items]"), QStringLiteral("1:0"));
        EXPECT_FALSE(b.batches.Active());
    }
}

// Rows kept when the work stops are dropped; the connection is no longer
// watched.
TEST(RowBatches, RowsKeptWhenTheWorkStopsAreDropped)
{
    Connection c;
    {
        Batches b(c, 4);
        b.Write(1);
        b.batches.Abandon();
        EXPECT_FALSE(b.batches.Active());
        c.Exec("SELECT count(*) FROM [Items]");
        EXPECT_EQ(c.One("SELECT count(*) FROM [Items]"), QStringLiteral("1:0"));
        // Watched again, nothing of before is left to write.
        b.batches.Start();
        b.batches.Finish();
        EXPECT_EQ(c.One("SELECT count(*) FROM [Items]"), QStringLiteral("1:0"));
        b.Write(2); // kept by batches no longer watching, never written
    }
    EXPECT_EQ(c.One("SELECT count(*) FROM [Items]"), QStringLiteral("1:0"));
    EXPECT_EQ(c.One("SELECT count(*) FROM sqlite_sequence"), QStringLiteral("1:0"));
}

} // namespace
