// Opening a family database through its document: the file test, the
// exclusive open, the version test with the settings row, the 41 table
// recordsets with their indexes, the record-count test over every table and
// the whole text index order check (only for a file another program may
// have written since this program closed it: when that program closed it,
// each text index is read straight from its pages in key order, which
// counts its entries too, on several threads at once; a file left by a
// crash of the program that its commit mark vouches for gets the sampled
// order check alone) and the lookup caches. The
// database holds 100,000 individuals with a name row each, made by SQL in one
// transaction; the warm and cold opens use one of 200,000 (cold: the file
// dropped from the page cache before each open, as after a reboot). The
// "fresh process" opens run in a process of their own started for each open,
// so that nothing of the engine's cache or the program's own is warm; the
// time is the one that process measures around the open alone; their
// median is given beside the mean, and the load of the machine (the last
// minute's average) when they began.
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/ForeignOrders.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kIndividuals = 100000;
constexpr int kLargeIndividuals = 200000;

// Names as a family file holds them: given names and surnames of several
// languages, some with letters that sort apart in other orders (å, æ, ø,
// ä, ö, ü, ß, accents), repeated as real names are (a few very often).
const char* const kGivenNames[] = {"Anna", "Maria", "Johann", "Karl", "Søren", "Åse", "Øystein", "Jürgen", "Björn",
    "Émile", "Peter", "Hans", "Niels", "Kirsten", "Ingrid", "Mads", "Ærling", "Margarethe", "Elisabeth", "Thomas",
    "Sophie", "Gustav", "Märta", "Olof", "Jens", "Else", "Frederik", "Louise", "Christian", "Birgitte", "Zoë",
    "Håkon", "Jörg", "Günter", "Lars", "Mette", "Henrik", "Agnes", "Wilhelm", "Dorothea"};
const char* const kSurnames[] = {"Hansen", "Jensen", "Nielsen", "Pedersen", "Andersen", "Åberg", "Sørensen", "Ærø",
    "Østergaard", "Ødegaard", "Müller", "Schäfer", "Strauß", "Öberg", "Ångström", "Larsen", "Madsen", "Christensen",
    "Smith", "Brown", "Johansson", "Karlsson", "Lindström", "Bäckström", "Weiß", "Schröder", "Krüger", "Dupont",
    "Lefèvre", "Møller", "Kjær", "Holm", "Berg", "Dahl", "Lund", "Zimmermann", "Zeller", "O'Brien", "Mac Donald",
    "van der Berg"};

// The i-th name of a list whose first names are the commonest (about half of
// the people share the first tenth of the names).
template <size_t N>
const char* Pick(const char* const (&names)[N], quint64& seed)
{
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const double u = double(seed >> 11) / double(1ULL << 53);
    return names[size_t(double(N) * u * u) % N];
}

struct Database
{
    QTemporaryDir dir;
    COptionsDoc options;
    QString path;

    explicit Database(int individuals, bool realNames = false)
    {
        SetOptionsDoc(&options);
        path = dir.filePath(QStringLiteral("Bench.tdb"));
        CTamrixDoc doc;
        if (!doc.OnNewDocument(path))
            qFatal("cannot create the benchmark database");
        DbDatabase* db = doc.GetDatabase();
        db->BeginTrans();
        if (realNames) {
            quint64 seed = 20261216;
            for (int i = 1; i <= individuals; ++i) {
                const QString given = QString::fromUtf8(Pick(kGivenNames, seed)) + QLatin1Char(' ')
                    + QString::fromUtf8(Pick(kGivenNames, seed));
                const QString surname = QString::fromUtf8(Pick(kSurnames, seed));
                const QString name = QStringLiteral("%1 /%2/").arg(given, surname);
                db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [Search Name], "
                                           "[Search Surname]) VALUES (?, ?, ?, ?, ?, ?)"),
                    {i, name, surname, i % 2 ? QStringLiteral("M") : QStringLiteral("F"), given.toUpper(),
                        surname.toUpper()});
                db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname]) VALUES (?, ?, ?)"),
                    {i, name, surname});
            }
            db->CommitTrans();
            return;
        }
        db->Execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [Search Name], [Search Surname]) "
            "SELECT i, 'Given' || i || ' /Surname' || (i % 997) || '/', 'Surname' || (i % 997), "
            "CASE WHEN i % 2 THEN 'M' ELSE 'F' END, 'GIVEN' || i, 'SURNAME' || (i % 997) FROM n")
                        .arg(individuals));
        db->Execute(QStringLiteral(
            "INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname]) "
            "SELECT [ID], 'Given' || [ID], 'Surname' || ([ID] % 997) FROM [Individuals]"));
        db->CommitTrans();
    }
};

Database& Shared()
{
    static Database database(kIndividuals);
    return database;
}

Database& SharedLarge()
{
    static Database database(kLargeIndividuals, true);
    // A copy to look at or to time other work on, when asked for.
    static const bool kept = [] {
        const QString keep = qEnvironmentVariable("TAMRIX_DOC_KEEP");
        return keep.isEmpty() || QFile::copy(database.path, keep);
    }();
    Q_UNUSED(kept);
    return database;
}

// Writes the file's pages out and drops them from the page cache.
void DropFromPageCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Another SQLite program writes to the file (it sets the user version it
// finds): the program's close stamp no longer matches, and the open reads
// every table and index whole.
void WriteElsewhere(const QString& path)
{
    sqlite3* tool = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        qint64 version = 0;
        if (sqlite3_prepare_v2(tool, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            version = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        const QByteArray sql = "PRAGMA user_version=" + QByteArray::number(version);
        sqlite3_exec(tool, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(tool);
}

// The program's own layer removes the index of unmarked names, as a file of
// an earlier version lacks it; the file stays stamped as the program's.
void DropNameIndex(const QString& path)
{
    DbDatabase db;
    db.Open(path);
    db.Execute(QStringLiteral("DROP INDEX IF EXISTS [Individual Names.Unmarked Name]"));
    db.Close();
}

enum class Before { Nothing, DropCache, WriteElsewhereAndDropCache, DropNameIndex };

void Open(benchmark::State& state, Database& database, int individuals, Before before)
{
    for (auto _ : state) {
        if (before != Before::Nothing) {
            state.PauseTiming();
            if (before == Before::WriteElsewhereAndDropCache)
                WriteElsewhere(database.path);
            if (before == Before::DropNameIndex)
                DropNameIndex(database.path);
            else
                DropFromPageCache(database.path);
            state.ResumeTiming();
        }
        CTamrixDoc doc;
        if (!doc.OnOpenDocument(database.path) || doc.OpenRecordsetCount() != 41) {
            state.SkipWithError("open failed");
            break;
        }
        doc.OnCloseDocument();
    }
    state.counters["individuals"] = individuals;
}

void BM_OpenDatabaseWith41Recordsets(benchmark::State& state)
{
    Open(state, Shared(), kIndividuals, Before::Nothing);
}
BENCHMARK(BM_OpenDatabaseWith41Recordsets)->Unit(benchmark::kMillisecond);

void BM_OpenWarm200k(benchmark::State& state)
{
    Open(state, SharedLarge(), kLargeIndividuals, Before::Nothing);
}
BENCHMARK(BM_OpenWarm200k)->Unit(benchmark::kMillisecond);

void BM_OpenCold200k(benchmark::State& state)
{
    Open(state, SharedLarge(), kLargeIndividuals, Before::DropCache);
}
BENCHMARK(BM_OpenCold200k)->Unit(benchmark::kMillisecond);

// The same after another program wrote the file: the record-count test and
// the order check of the text indexes run.
// The first open of a file without the index of unmarked names makes it
// (warm: the file in the page cache).
void BM_OpenMakingTheNameIndex200k(benchmark::State& state)
{
    Open(state, SharedLarge(), kLargeIndividuals, Before::DropNameIndex);
}
BENCHMARK(BM_OpenMakingTheNameIndex200k)->Unit(benchmark::kMillisecond);

void BM_OpenCold200kWrittenElsewhere(benchmark::State& state)
{
    Open(state, SharedLarge(), kLargeIndividuals, Before::WriteElsewhereAndDropCache);
}
BENCHMARK(BM_OpenCold200kWrittenElsewhere)->Unit(benchmark::kMillisecond);

// The record-count test of an open database after its file left the cache
// (the engine's own cache keeps what the first run read: see the fresh
// process below for a truly cold one).
void BM_RecordCountTestCold200k(benchmark::State& state)
{
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(SharedLarge().path)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        DropFromPageCache(SharedLarge().path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.CheckRecordCounts());
    }
}
BENCHMARK(BM_RecordCountTestCold200k)->Unit(benchmark::kMillisecond);

// What every writable open adds: the order check of the text indexes (every neighbouring pair).
void BM_TextIndexOrderCheckCold200k(benchmark::State& state)
{
    DbDatabase db;
    db.Open(SharedLarge().path);
    for (auto _ : state) {
        state.PauseTiming();
        DropFromPageCache(SharedLarge().path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(db.TextIndexesInOrder());
    }
}
BENCHMARK(BM_TextIndexOrderCheckCold200k)->Unit(benchmark::kMillisecond);

// The part of the open that walks every table: the record-count test.
void BM_RecordCountTest(benchmark::State& state)
{
    Database& database = Shared();
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(database.path)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.CheckRecordCounts());
    state.SetItemsProcessed(state.iterations() * 2 * kIndividuals);
}
BENCHMARK(BM_RecordCountTest)->Unit(benchmark::kMillisecond);

// Another tool rebuilds every text index of the 200,000-person file with
// real-style names in an order of its own (case-folding, Danish-like,
// German-like): the open finds it and rebuilds them, and the lookups that
// missed people find them all again. The time is the open's, the index
// reorder and its proof left out.
void BM_ReorderFoundAndMended200k(benchmark::State& state)
{
    using namespace foreign_orders;
    const ForeignOrder order = kOrders[state.range(0)];
    state.SetLabel(OrderName(order));
    Database& database = SharedLarge();
    const QString copy = database.dir.filePath(QStringLiteral("Reordered.tdb"));
    // The people a lookup through an index by surname, or by whole name,
    // misses: every key counted by reading the table once.
    auto missed = [](DbDatabase& db) {
        qint64 people = 0;
        for (const char* column : {"[Surname]", "[Name]"}) {
            const QString key = QString::fromLatin1(column);
            for (const QVariantList& group : db.Query(
                     QStringLiteral("SELECT %1, count(*) FROM [Individuals] NOT INDEXED GROUP BY %1").arg(key)))
                people += group[1].toLongLong()
                    - db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE %1 = ?").arg(key),
                            {group[0]})
                          .toLongLong();
        }
        return people;
    };
    qint64 hidden = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DbDatabase::RemoveWithJournals(copy);
        if (!QFile::copy(database.path, copy) || !ToolRunsWithOrder(copy, order, "REINDEX").isEmpty()) {
            state.SkipWithError("the reorder could not be made");
            break;
        }
        {
            DbDatabase db;
            db.Open(copy, kDbOpenReadOnly);
            if (db.CheckTextIndexOrder(true) != DbTextOrder::OutOfOrder) {
                state.SkipWithError("the reorder was not made");
                break;
            }
            // The reorder is real: lookups through the index miss people.
            hidden = missed(db);
            if (hidden == 0) {
                state.SkipWithError("the reorder hides nobody");
                break;
            }
        }
        DropFromPageCache(copy);
        state.ResumeTiming();
        CTamrixDoc doc;
        if (!doc.OnOpenDocument(copy) || doc.OpenRecordsetCount() != 41) {
            state.SkipWithError("open failed");
            break;
        }
        state.PauseTiming();
        DbDatabase* db = doc.GetDatabase();
        if (missed(*db) != 0 || db->CheckTextIndexOrder(true) != DbTextOrder::InOrder) {
            state.SkipWithError("the reorder was missed");
            break;
        }
        doc.OnCloseDocument();
        state.ResumeTiming();
    }
    state.counters["individuals"] = kLargeIndividuals;
    state.counters["missed_before"] = double(hidden);
    DbDatabase::RemoveWithJournals(copy);
}
BENCHMARK(BM_ReorderFoundAndMended200k)->Unit(benchmark::kMillisecond)->DenseRange(0, 2)->Iterations(1);

// What a process started for one measurement does, named by its first
// argument; it prints the milliseconds it measured.
constexpr const char* kOpenOnce = "--tamrix-open-once";
constexpr const char* kCountOnce = "--tamrix-count-once";
constexpr const char* kCrashOnce = "--tamrix-crash-once";
constexpr const char* kOrderOnce = "--tamrix-order-once";

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs this program with a role and a file; the milliseconds it printed, or
// a negative number when it failed.
double RunFreshProcess(const char* role, const QString& path)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        const QByteArray file = QFile::encodeName(path);
        ::execl("/proc/self/exe", "bench_TamrixDocBench", role, file.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string out;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::atof(out.c_str());
}

// The roles, in the process started for them.
int RunRole(const char* role, const QString& path)
{
    COptionsDoc options;
    SetOptionsDoc(&options);
    if (std::strcmp(role, kCrashOnce) == 0) {
        // The program writes a person and is killed before it closes the file.
        auto* doc = new CTamrixDoc;
        if (!doc->OnOpenDocument(path))
            return 1;
        // A value that changes: the engine writes no page for one that
        // stays as it was, and the crash would leave nothing behind.
        doc->GetDatabase()->Execute(QStringLiteral(
            "UPDATE [Individuals] SET [Sex] = CASE [Sex] WHEN 'M' THEN 'F' ELSE 'M' END WHERE [ID] = 1"));
        std::fflush(stdout);
        ::_exit(0);
    }
    if (std::strcmp(role, kOrderOnce) == 0) {
        // The whole order check on one connection (as a read-only open, or
        // a writable open of a file left in WAL mode, runs it), on a new
        // connection to a file dropped from the page cache; a writable open
        // of a file another tool closed reads its indexes on several.
        DbDatabase db;
        db.Open(path, kDbOpenReadOnly);
        DropFromPageCache(path);
        const auto start = std::chrono::steady_clock::now();
        if (db.CheckTextIndexOrder(true) != DbTextOrder::InOrder)
            return 1;
        std::printf("%.3f\n", MillisecondsSince(start));
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(path) || doc.OpenRecordsetCount() != 41)
        return 1;
    double ms = MillisecondsSince(start);
    if (std::strcmp(role, kCountOnce) == 0) {
        // The open read little of a file it trusts: the test reads the rest.
        DropFromPageCache(path);
        const auto counting = std::chrono::steady_clock::now();
        if (!doc.CheckRecordCounts().isEmpty())
            return 1;
        ms = MillisecondsSince(counting);
    }
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    doc.OnCloseDocument();
    return 0;
}

// The times the fresh processes measured: each run's, and at the end their
// median and the machine's load when the runs began.
class FreshProcessTimes
{
public:
    explicit FreshProcessTimes(benchmark::State& state)
        : m_state(state)
    {
        double load = -1;
        if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
            if (std::fscanf(file, "%lf", &load) != 1)
                load = -1;
            std::fclose(file);
        }
        m_load = load;
    }
    ~FreshProcessTimes()
    {
        if (m_times.empty())
            return;
        std::sort(m_times.begin(), m_times.end());
        const size_t middle = m_times.size() / 2;
        m_state.counters["median_ms"] = m_times.size() % 2
            ? m_times[middle]
            : (m_times[middle - 1] + m_times[middle]) / 2;
        m_state.counters["load"] = m_load;
    }
    FreshProcessTimes(const FreshProcessTimes&) = delete;
    FreshProcessTimes& operator=(const FreshProcessTimes&) = delete;

    void Add(double ms)
    {
        m_times.push_back(ms);
        m_state.SetIterationTime(ms / 1000.0);
    }

private:
    benchmark::State& m_state;
    std::vector<double> m_times;
    double m_load = -1;
};

enum class Left { Crash, ToolWrite, Nothing };

// A cold open of the 200,000-person file in a process of its own: after the
// program was killed with changes in its WAL, after another tool's write, or
// after the program's own clean close.
void FreshProcessOpen(benchmark::State& state, Left left)
{
    Database& database = SharedLarge();
    FreshProcessTimes times(state);
    for (auto _ : state) {
        if (left == Left::Crash && RunFreshProcess(kCrashOnce, database.path) < 0) {
            state.SkipWithError("the crash could not be made");
            break;
        }
        if (left == Left::ToolWrite)
            WriteElsewhere(database.path);
        if (left == Left::Crash && !QFile::exists(database.path + QStringLiteral("-wal"))) {
            state.SkipWithError("no WAL left by the crash");
            break;
        }
        DropFromPageCache(database.path);
        DropFromPageCache(database.path + QStringLiteral("-wal"));
        const double ms = RunFreshProcess(kOpenOnce, database.path);
        if (ms < 0) {
            state.SkipWithError("open failed");
            break;
        }
        times.Add(ms);
    }
    state.counters["individuals"] = kLargeIndividuals;
}

void BM_OpenColdFreshProcess200kAfterCrash(benchmark::State& state)
{
    FreshProcessOpen(state, Left::Crash);
}
BENCHMARK(BM_OpenColdFreshProcess200kAfterCrash)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_OpenColdFreshProcess200kWrittenElsewhere(benchmark::State& state)
{
    FreshProcessOpen(state, Left::ToolWrite);
}
BENCHMARK(BM_OpenColdFreshProcess200kWrittenElsewhere)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_OpenColdFreshProcess200kClosedCleanly(benchmark::State& state)
{
    FreshProcessOpen(state, Left::Nothing);
}
BENCHMARK(BM_OpenColdFreshProcess200kClosedCleanly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The record-count test (every table and index read whole) on a connection
// just opened in a process of its own, with the file dropped from the page
// cache after the open.
void BM_RecordCountTestColdFreshProcess200k(benchmark::State& state)
{
    Database& database = SharedLarge();
    FreshProcessTimes times(state);
    for (auto _ : state) {
        const double ms = RunFreshProcess(kCountOnce, database.path);
        if (ms < 0) {
            state.SkipWithError("the test failed");
            break;
        }
        times.Add(ms);
    }
}
BENCHMARK(BM_RecordCountTestColdFreshProcess200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The whole order check of the text indexes in the same way.
void BM_WholeOrderCheckColdFreshProcess200k(benchmark::State& state)
{
    Database& database = SharedLarge();
    FreshProcessTimes times(state);
    for (auto _ : state) {
        const double ms = RunFreshProcess(kOrderOnce, database.path);
        if (ms < 0) {
            state.SkipWithError("the check failed");
            break;
        }
        times.Add(ms);
    }
}
BENCHMARK(BM_WholeOrderCheckColdFreshProcess200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], kOpenOnce) == 0 || std::strcmp(argv[1], kCountOnce) == 0
                         || std::strcmp(argv[1], kCrashOnce) == 0 || std::strcmp(argv[1], kOrderOnce) == 0)) {
        QCoreApplication app(argc, argv);
        return RunRole(argv[1], QFile::decodeName(argv[2]));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
