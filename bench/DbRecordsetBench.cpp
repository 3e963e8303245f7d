// DbRecordset against raw prepared SQLite statements on the same table:
// AddNew/Update against INSERT, Seek against SELECT ... WHERE, MoveNext on an
// index against the same positioned SELECT run from the previous row. Both
// sides load every column of the row (texts into QString).
#include "platform/db/DbDatabase.h"
#include "platform/db/DbRecordset.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

class NamesSet : public DbRecordset
{
public:
    using DbRecordset::DbRecordset;
    QString GetDefaultSQL() const override { return QStringLiteral("[Names]"); }
    void DoFieldExchange(DbFieldExchange& fx) override
    {
        fx.Long(QStringLiteral("[ID]"), m_ID);
        fx.Long(QStringLiteral("[Ind ID]"), m_IndID);
        fx.Text(QStringLiteral("[Surname]"), m_Surname);
        fx.Text(QStringLiteral("[Given]"), m_Given);
        fx.Long(QStringLiteral("[Sort Date]"), m_SortDate);
    }
    qint32 m_ID = 0;
    qint32 m_IndID = 0;
    QString m_Surname;
    QString m_Given;
    qint32 m_SortDate = 0;
};

struct Fixture
{
    QTemporaryDir dir;
    DbDatabase db;
    explicit Fixture(int rows)
    {
        db.Create(dir.filePath(QStringLiteral("bench.tdb")));
        db.Execute(QStringLiteral(
            "CREATE TABLE [Names] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [Ind ID] LONG DEFAULT 0, "
            "[Surname] TEXT(255) COLLATE TMRTEXT, [Given] TEXT(255) COLLATE TMRTEXT, [Sort Date] LONG DEFAULT 0);"
            "CREATE INDEX [Names.Surname] ON [Names] ([Surname]);"));
        db.BeginTrans();
        for (int i = 0; i < rows; ++i)
            db.Execute(QStringLiteral("INSERT INTO [Names] ([Ind ID], [Surname], [Given], [Sort Date]) VALUES (?, ?, ?, ?)"),
                {i, QStringLiteral("Surname%1").arg(i * 7919 % rows), QStringLiteral("Given"), i});
        db.CommitTrans();
    }
};

QString surname(int i)
{
    return QStringLiteral("Surname%1").arg(i);
}

// A statement prepared by hand on the fixture's database, finalized when the
// benchmark ends.
class RawStatement
{
public:
    RawStatement(DbDatabase& db, const QByteArray& sql)
    {
        sqlite3_prepare_v2(db.Handle(), sql.constData(), int(sql.size()), &m_stmt, nullptr);
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The columns RawRow::Load reads, in its order.
const QByteArray kSelectRow =
    QByteArrayLiteral("SELECT rowid, [ID], [Ind ID], [Surname], [Given], [Sort Date] FROM [Names]");

// What the recordset does with a row: every column into a member.
struct RawRow
{
    qint64 rowid = 0;
    qint32 id = 0;
    qint32 indId = 0;
    QString surname;
    QString given;
    qint32 sortDate = 0;

    void Load(sqlite3_stmt* stmt)
    {
        rowid = sqlite3_column_int64(stmt, 0);
        id = sqlite3_column_int(stmt, 1);
        indId = sqlite3_column_int(stmt, 2);
        surname = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)),
            sqlite3_column_bytes(stmt, 3));
        given = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4)),
            sqlite3_column_bytes(stmt, 4));
        sortDate = sqlite3_column_int(stmt, 5);
    }
};

void BM_AddNewUpdate_Layer(benchmark::State& state)
{
    Fixture f(0);
    NamesSet rs(&f.db);
    rs.Open();
    f.db.BeginTrans();
    int i = 0;
    for (auto _ : state) {
        rs.AddNew();
        rs.m_IndID = i;
        rs.m_Surname = surname(i);
        rs.m_Given = QStringLiteral("Given");
        rs.m_SortDate = i;
        rs.Update();
        ++i;
    }
    f.db.CommitTrans();
    state.SetItemsProcessed(state.iterations());
}

void BM_AddNewUpdate_Raw(benchmark::State& state)
{
    Fixture f(0);
    const RawStatement insert(
        f.db, "INSERT INTO [Names] ([Ind ID], [Surname], [Given], [Sort Date]) VALUES (?, ?, ?, ?)");
    sqlite3_stmt* stmt = insert.get();
    f.db.BeginTrans();
    int i = 0;
    for (auto _ : state) {
        // The same conversions a caller of SQLite would do from QString.
        const QByteArray s = surname(i).toUtf8();
        const QByteArray g = QStringLiteral("Given").toUtf8();
        sqlite3_bind_int(stmt, 1, i);
        sqlite3_bind_text(stmt, 2, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, g.constData(), int(g.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 4, i);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        ++i;
    }
    f.db.CommitTrans();
    state.SetItemsProcessed(state.iterations());
}

constexpr int kRows = 20000;

void BM_SeekPrimaryKey_Layer(benchmark::State& state)
{
    Fixture f(kRows);
    NamesSet rs(&f.db);
    rs.Open();
    int i = 0;
    qint64 sum = 0;
    for (auto _ : state) {
        rs.Seek(QStringLiteral("="), {1 + (i++ * 7) % kRows});
        sum += rs.m_IndID + rs.m_Surname.size();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_SeekPrimaryKey_Raw(benchmark::State& state)
{
    Fixture f(kRows);
    const RawStatement select(f.db, kSelectRow + " WHERE rowid = ?");
    sqlite3_stmt* stmt = select.get();
    int i = 0;
    qint64 sum = 0;
    RawRow row;
    for (auto _ : state) {
        sqlite3_bind_int(stmt, 1, 1 + (i++ * 7) % kRows);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            row.Load(stmt);
        sqlite3_reset(stmt);
        sum += row.indId + row.surname.size();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_SeekTextIndex_Layer(benchmark::State& state)
{
    Fixture f(kRows);
    NamesSet rs(&f.db);
    rs.Open();
    rs.SetCurrentIndex(QStringLiteral("Surname"));
    int i = 0;
    qint64 sum = 0;
    for (auto _ : state) {
        rs.Seek(QStringLiteral(">="), {surname((i++ * 13) % kRows)});
        sum += rs.m_IndID;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_SeekTextIndex_Raw(benchmark::State& state)
{
    Fixture f(kRows);
    const RawStatement select(f.db, kSelectRow + " WHERE [Surname] >= ? ORDER BY [Surname], rowid LIMIT 1");
    sqlite3_stmt* stmt = select.get();
    int i = 0;
    qint64 sum = 0;
    RawRow row;
    for (auto _ : state) {
        const QByteArray key = surname((i++ * 13) % kRows).toUtf8();
        sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            row.Load(stmt);
        sqlite3_reset(stmt);
        sum += row.indId;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// Walking the whole table by the surname index, one row per iteration; at
// the end the walk starts again from the first row.
void BM_MoveNextTextIndex_Layer(benchmark::State& state)
{
    Fixture f(kRows);
    NamesSet rs(&f.db);
    rs.Open();
    rs.SetCurrentIndex(QStringLiteral("Surname"));
    qint64 sum = 0;
    for (auto _ : state) {
        rs.MoveNext();
        if (rs.IsEOF())
            rs.MoveFirst();
        sum += rs.m_IndID;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// The same walk by hand with the same guarantee as the recordset: each step
// is a fresh seek from the place of the previous row, so rows written in
// between are seen.
void BM_MoveNextTextIndex_Raw(benchmark::State& state)
{
    Fixture f(kRows);
    const RawStatement firstRow(f.db, kSelectRow + " ORDER BY [Surname], rowid LIMIT 1");
    const RawStatement nextRow(
        f.db, kSelectRow + " WHERE ([Surname], rowid) > (?, ?) ORDER BY [Surname], rowid LIMIT 1");
    sqlite3_stmt* first = firstRow.get();
    sqlite3_stmt* next = nextRow.get();
    RawRow row;
    sqlite3_step(first);
    row.Load(first);
    sqlite3_reset(first);
    qint64 sum = 0;
    for (auto _ : state) {
        const QByteArray key = row.surname.toUtf8();
        sqlite3_bind_text(next, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(next, 2, row.rowid);
        if (sqlite3_step(next) == SQLITE_ROW) {
            row.Load(next);
        } else {
            sqlite3_step(first);
            row.Load(first);
            sqlite3_reset(first);
        }
        sqlite3_reset(next);
        sum += row.indId;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// The floor for comparison: one statement stepped through the index, which
// does not see rows written during the walk.
void BM_MoveNextTextIndex_RawCursor(benchmark::State& state)
{
    Fixture f(kRows);
    const RawStatement walk(f.db, kSelectRow + " ORDER BY [Surname], rowid");
    sqlite3_stmt* stmt = walk.get();
    RawRow row;
    qint64 sum = 0;
    for (auto _ : state) {
        if (sqlite3_step(stmt) != SQLITE_ROW) {
            sqlite3_reset(stmt);
            sqlite3_step(stmt);
        }
        row.Load(stmt);
        sum += row.indId;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// What a report does for every person: a set of a table opened (on its
// primary key, at the first row), one look-up, closed. Another set of the
// table stays open meanwhile, as a set kept across people does.
void BM_OpenSeekClose_Layer(benchmark::State& state)
{
    Fixture f(kRows);
    NamesSet kept(&f.db);
    kept.Open();
    int i = 0;
    qint64 sum = 0;
    for (auto _ : state) {
        NamesSet rs(&f.db);
        rs.Open();
        rs.Seek(QStringLiteral("="), {1 + (i++ * 7) % kRows});
        sum += rs.m_IndID + rs.m_Surname.size();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// The same with a query: the rows of one key as an editable set.
void BM_OpenQueryClose_Layer(benchmark::State& state)
{
    Fixture f(kRows);
    int i = 0;
    qint64 sum = 0;
    for (auto _ : state) {
        NamesSet rs(&f.db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Names] WHERE [Surname] = ?"), {surname((i++ * 7) % kRows)});
        sum += rs.m_IndID + rs.m_Surname.size();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_OpenSeekClose_Layer);
BENCHMARK(BM_OpenQueryClose_Layer);
BENCHMARK(BM_AddNewUpdate_Layer);
BENCHMARK(BM_AddNewUpdate_Raw);
BENCHMARK(BM_SeekPrimaryKey_Layer);
BENCHMARK(BM_SeekPrimaryKey_Raw);
BENCHMARK(BM_SeekTextIndex_Layer);
BENCHMARK(BM_SeekTextIndex_Raw);
BENCHMARK(BM_MoveNextTextIndex_Layer);
BENCHMARK(BM_MoveNextTextIndex_Raw);
BENCHMARK(BM_MoveNextTextIndex_RawCursor);
BENCHMARK_MAIN();
