// DbRecordset against raw prepared SQLite statements on the same table:
// AddNew/Update against INSERT, Seek against SELECT ... WHERE.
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
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(f.db.Handle(),
        "INSERT INTO [Names] ([Ind ID], [Surname], [Given], [Sort Date]) VALUES (?, ?, ?, ?)", -1, &stmt, nullptr);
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
    sqlite3_finalize(stmt);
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
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(f.db.Handle(),
        "SELECT rowid, [ID], [Ind ID], [Surname], [Given], [Sort Date] FROM [Names] WHERE rowid = ?", -1, &stmt, nullptr);
    int i = 0;
    qint64 sum = 0;
    for (auto _ : state) {
        sqlite3_bind_int(stmt, 1, 1 + (i++ * 7) % kRows);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
            const QString g = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4)));
            sum += sqlite3_column_int(stmt, 2) + s.size() + g.size();
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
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
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(f.db.Handle(),
        "SELECT rowid, [ID], [Ind ID], [Surname], [Given], [Sort Date] FROM [Names] WHERE [Surname] >= ? "
        "ORDER BY [Surname], rowid LIMIT 1",
        -1, &stmt, nullptr);
    int i = 0;
    qint64 sum = 0;
    for (auto _ : state) {
        const QByteArray key = surname((i++ * 13) % kRows).toUtf8();
        sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
            const QString g = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4)));
            sum += sqlite3_column_int(stmt, 2) + s.size() + g.size();
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_AddNewUpdate_Layer);
BENCHMARK(BM_AddNewUpdate_Raw);
BENCHMARK(BM_SeekPrimaryKey_Layer);
BENCHMARK(BM_SeekPrimaryKey_Raw);
BENCHMARK(BM_SeekTextIndex_Layer);
BENCHMARK(BM_SeekTextIndex_Raw);
BENCHMARK_MAIN();
