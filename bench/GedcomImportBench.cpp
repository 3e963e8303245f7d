// A whole GEDCOM import of a generated file of about 900,000 lines (some
// 60,000 people with names, families, links, events, places and notes):
// the analysis pass and the loading pass into a new family database, in
// lines per second, with the line reader's own time on the same file as the
// comparison and the peak memory of the process as counters.
//
// The engine's floor beside it: the rows and indexes one import of the file
// with every kind leaves, copied by the engine alone into an empty database
// of the same tables, and the reading of the file alone (the line reader
// and the analysis pass). What the import spends above the two is its own.
//
// TAMRIX_GEDCOM_FILE names a GEDCOM file to import instead of the generated
// plain one (the comparisons with other programs use a file they can read
// too); the file with every kind stays generated.
//
// TAMRIX_GEDCOM_KEEP names a file the first imported database of a run is
// copied to (compared before and after a change by scripts/gedcom-dump).
#include "EngineFloor.h"
#include "GedcomFileGenerator.h"
#include "PeakMemory.h"

#include "database/TamrixDoc.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr qint64 kLines = 900000;

struct GeneratedFile
{
    QTemporaryDir dir;
    QString path;
    GeneratedGedcom info;

    explicit GeneratedFile(bool everyKind, const QString& outside = QString())
    {
        SetLogFolder(dir.path());
        if (!outside.isEmpty()) {
            path = outside;
            QFile text(outside);
            if (!text.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(outside));
            while (!text.atEnd()) {
                const QByteArray line = text.readLine();
                ++info.lines;
                info.bytes += line.size();
            }
            return;
        }
        path = dir.filePath(QStringLiteral("family.ged"));
        info = GenerateGedcomFile(path, kLines, GedcomGenCharSet::Utf8, everyKind);
    }
};

GeneratedFile& File()
{
    static GeneratedFile file(false, qEnvironmentVariable("TAMRIX_GEDCOM_FILE"));
    return file;
}

// The same number of lines with sources, citations, shared notes, media
// links, addresses, research and a list among the people.
GeneratedFile& RichFile()
{
    static GeneratedFile file(true);
    return file;
}

// What the import wrote that differs from what the file holds; empty when
// nothing was dropped.
std::string DroppedRows(DbDatabase& db, const GeneratedGedcom& info)
{
    std::string dropped;
    for (const auto& [sql, count] : ExpectedImportCounts(info)) {
        const qint64 found = db.QueryValue(sql).toLongLong();
        if (found != count)
            dropped += sql.toStdString() + ": " + std::to_string(found) + " of " + std::to_string(count) + "; ";
    }
    return dropped;
}

void BM_LineReader(benchmark::State& state)
{
    for (auto _ : state) {
        CGEDCOMLineReader reader;
        reader.SetProblemLogOff(true);
        reader.Open(File().path);
        reader.BeginPass(true);
        qint64 checksum = 0;
        while (reader.ReadGEDCOMLine() != CGEDCOMLineReader::kEndOfFile)
            checksum += reader.GetTagCode();
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["lines/s"] = benchmark::Counter(double(File().info.lines * state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineReader)->Unit(benchmark::kMillisecond)->UseRealTime();

void ImportIntoNewDatabase(benchmark::State& state, GeneratedFile& file, bool checkCounts)
{
    COptionsDoc preferences;
    SetOptionsDoc(&preferences);
    int round = 0;
    qint64 people = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CTamrixDoc doc;
        doc.SetTemplateFile(file.dir.filePath(QStringLiteral("none.tdz")));
        const QString target = file.dir.filePath(QStringLiteral("family%1.tdb").arg(++round));
        if (!doc.OnNewDocument(target)) {
            state.SkipWithError("no new database");
            break;
        }
        CGEDCOMImportOptionsDoc options;
        state.ResumeTiming();
        if (options.OpenSource(file.path) != GedcomOpenResult::Analysed) {
            state.SkipWithError("analysis failed");
            break;
        }
        // As the import into a new database sets them, after the analysis
        // (which starts from the defaults): the file is removed when the
        // import fails, so it is loaded without its journal.
        options.m_bNewDatabase = 1;
        options.m_bTargetRemovedOnFailure = true;
        if (!options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false)) {
            state.SkipWithError("import failed");
            break;
        }
        state.PauseTiming();
        people = doc.GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong();
        if (checkCounts) {
            // Nothing the file holds may be left out.
            if (const std::string dropped = DroppedRows(*doc.GetDatabase(), file.info); !dropped.empty()) {
                state.SkipWithError(dropped.c_str());
                break;
            }
        }
        doc.OnCloseDocument();
        if (const QString keep = qEnvironmentVariable("TAMRIX_GEDCOM_KEEP"); round == 1 && !keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(target, keep);
        }
        DbDatabase::RemoveWithJournals(target);
        state.ResumeTiming();
    }
    SetOptionsDoc(nullptr);
    state.counters["lines/s"] = benchmark::Counter(double(file.info.lines * state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["people"] = double(people);
    state.counters["peakMB"] = PeakMemoryMb();
}

void BM_ImportIntoNewDatabase(benchmark::State& state)
{
    ImportIntoNewDatabase(state, File(), false);
}
BENCHMARK(BM_ImportIntoNewDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ImportEveryKind(benchmark::State& state)
{
    ImportIntoNewDatabase(state, RichFile(), true);
}
BENCHMARK(BM_ImportEveryKind)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same import with the processor time of the whole process (the
// engine's sorter threads in it), once a run, to set beside the floor.
void BM_ImportEveryKindProcessCpu(benchmark::State& state)
{
    ImportIntoNewDatabase(state, RichFile(), false);
}
BENCHMARK(BM_ImportEveryKindProcessCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

// The reading alone on the file with every kind: the line reader over
// every line, and the analysis pass the import starts with.
void BM_LineReaderEveryKind(benchmark::State& state)
{
    for (auto _ : state) {
        CGEDCOMLineReader reader;
        reader.SetProblemLogOff(true);
        reader.Open(RichFile().path);
        reader.BeginPass(true);
        qint64 checksum = 0;
        while (reader.ReadGEDCOMLine() != CGEDCOMLineReader::kEndOfFile)
            checksum += reader.GetTagCode();
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["lines/s"] = benchmark::Counter(double(RichFile().info.lines * state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineReaderEveryKind)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnalyseEveryKind(benchmark::State& state)
{
    COptionsDoc preferences;
    SetOptionsDoc(&preferences);
    for (auto _ : state) {
        CGEDCOMImportOptionsDoc options;
        if (options.OpenSource(RichFile().path) != GedcomOpenResult::Analysed) {
            state.SkipWithError("analysis failed");
            break;
        }
    }
    SetOptionsDoc(nullptr);
    state.counters["lines/s"] = benchmark::Counter(double(RichFile().info.lines * state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalyseEveryKind)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The file the floor's rows come from: the one with every kind, or the
// outside file when one is named.
GeneratedFile& FloorFile()
{
    return qEnvironmentVariableIsEmpty("TAMRIX_GEDCOM_FILE") ? RichFile() : File();
}

// The database one import of the floor's file leaves, kept for the copies
// below, with the rows it holds per table (written once to stderr).
struct ImportedDatabase
{
    QString path;
    qint64 rows = 0;
    bool ok = false;

    ImportedDatabase()
    {
        GeneratedFile& file = FloorFile();
        path = file.dir.filePath(QStringLiteral("imported.tdb"));
        COptionsDoc preferences;
        SetOptionsDoc(&preferences);
        {
            CTamrixDoc doc;
            doc.SetTemplateFile(file.dir.filePath(QStringLiteral("none.tdz")));
            CGEDCOMImportOptionsDoc options;
            ok = doc.OnNewDocument(path) && options.OpenSource(file.path) == GedcomOpenResult::Analysed
                && options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false);
            if (ok) {
                DbDatabase& db = *doc.GetDatabase();
                std::fprintf(stderr, "Rows per table after the import:\n");
                for (const QString& table : CopiedTables(db)) {
                    const qint64 n = db.QueryValue(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
                    const qint64 indexes = db.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                                                        "WHERE type = 'index' AND tbl_name = ?"),
                                                 {table})
                                               .toLongLong();
                    rows += n;
                    if (n > 0)
                        std::fprintf(stderr, "  %-32s %9lld rows %3lld indexes\n", table.toUtf8().constData(),
                            static_cast<long long>(n), static_cast<long long>(indexes));
                }
                std::fprintf(stderr, "  %-32s %9lld rows\n", "(all tables)", static_cast<long long>(rows));
            }
            doc.OnCloseDocument();
        }
        SetOptionsDoc(nullptr);
    }

    // The tables the family database holds, the engine's own left out.
    static QStringList CopiedTables(DbDatabase& db)
    {
        QStringList tables;
        for (const QVariantList& row : db.Query(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                 "ORDER BY rowid")))
            tables.append(row.at(0).toString());
        return tables;
    }
};

ImportedDatabase& Imported()
{
    static ImportedDatabase imported;
    return imported;
}

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

enum class CopyKind {
    IndexesAfter, // the tables copied with no index, then every index made
    IndexesDuring, // every index there while the rows go in
    RowByRow, // a prepared insert stepped once a row, as a loader writes, then the indexes
    SeveralRowsPerStatement // a prepared insert of several rows stepped once per batch, then the indexes
};

// Steps `INSERT INTO t VALUES (?, ...)` once for every row the source holds,
// its values bound one by one.
void CopyRowByRow(sqlite3* db, const QString& table)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* insert = nullptr;
    const QString selectSql = QStringLiteral("SELECT * FROM src.\"%1\"").arg(table);
    if (sqlite3_prepare_v2(db, selectSql.toUtf8().constData(), -1, &select, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(select);
    QString insertSql = QStringLiteral("INSERT INTO main.\"%1\" VALUES (").arg(table);
    for (int i = 0; i < columns; ++i)
        insertSql += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    insertSql += QLatin1Char(')');
    if (sqlite3_prepare_v2(db, insertSql.toUtf8().constData(), -1, &insert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
        rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE)
            break;
    }
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Steps `INSERT INTO t VALUES (?, ...), (?, ...), ...` of `batch` rows for
// every `batch` rows the source holds, the rest row by row.
void CopySeveralRowsPerStatement(sqlite3* db, const QString& table, int batch)
{
    sqlite3_stmt* select = nullptr;
    const QString selectSql = QStringLiteral("SELECT * FROM src.\"%1\"").arg(table);
    if (sqlite3_prepare_v2(db, selectSql.toUtf8().constData(), -1, &select, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(select);
    const auto prepareInsert = [&](int rows) {
        QString sql = QStringLiteral("INSERT INTO main.\"%1\" VALUES ").arg(table);
        for (int r = 0; r < rows; ++r) {
            sql += r == 0 ? QStringLiteral("(") : QStringLiteral(",(");
            for (int i = 0; i < columns; ++i)
                sql += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
            sql += QLatin1Char(')');
        }
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &insert, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return insert;
    };
    sqlite3_stmt* many = prepareInsert(batch);
    sqlite3_stmt* one = prepareInsert(1);
    int rc = SQLITE_OK;
    int pending = 0;
    // The rows of a batch are kept until it is full: the select's values
    // live only until its next step.
    std::vector<sqlite3_value*> kept;
    const auto flush = [&](sqlite3_stmt* insert, int rows) {
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(insert, r * columns + i + 1, kept[size_t(r * columns + i)]);
        const int step = sqlite3_step(insert);
        sqlite3_reset(insert);
        for (sqlite3_value* v : kept)
            sqlite3_value_free(v);
        kept.clear();
        return step;
    };
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            kept.push_back(sqlite3_value_dup(sqlite3_column_value(select, i)));
        if (++pending == batch) {
            pending = 0;
            if ((rc = flush(many, batch)) != SQLITE_DONE)
                break;
        }
    }
    if (rc == SQLITE_DONE) {
        while (pending > 0 && rc == SQLITE_DONE) {
            std::vector<sqlite3_value*> rest;
            rest.swap(kept);
            for (int r = 0; r < pending && rc == SQLITE_DONE; ++r) {
                kept.assign(rest.begin() + r * columns, rest.begin() + (r + 1) * columns);
                for (int i = 0; i < columns; ++i)
                    sqlite3_bind_value(one, i + 1, kept[size_t(i)]);
                rc = sqlite3_step(one);
                sqlite3_reset(one);
                kept.clear();
            }
            for (sqlite3_value* v : rest)
                sqlite3_value_free(v);
            pending = 0;
        }
    }
    sqlite3_finalize(select);
    sqlite3_finalize(many);
    sqlite3_finalize(one);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// One copy of the imported database into a new file, in one transaction,
// with the cache and sorter threads the import's load sets.
void CopyImported(benchmark::State& state, CopyKind kind, bool plainCopy, bool withAutoIncrement = true)
{
    ImportedDatabase& source = Imported();
    if (!source.ok) {
        state.SkipWithError("the import failed");
        return;
    }
    int round = 0;
    // The time of the rows' copy and of the index builds after it, apart
    // (wall and the process's processor time, the sorter threads in it).
    double copyMs = 0, indexMs = 0, copyCpuMs = 0, indexCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = FloorFile().dir.filePath(QStringLiteral("copy%1.tdb").arg(++round));
        DbDatabase db;
        try {
            db.Create(target);
            sqlite3* h = db.Handle();
            Exec(h, QStringLiteral("ATTACH DATABASE '%1' AS src").arg(source.path));
            const auto [tables, indexes] = ReadStoredTables(db, QStringLiteral("src"));
            Exec(h, QStringLiteral("PRAGMA main.cache_size = -%1").arg(128 * 1024));
            Exec(h, QStringLiteral("PRAGMA threads = %1").arg(std::clamp(QThread::idealThreadCount() - 1, 0, 4)));
            for (const auto& table : std::as_const(tables)) {
                QString sql = table.second;
                if (!withAutoIncrement)
                    sql.replace(QStringLiteral(" AUTOINCREMENT"), QString());
                Exec(h, sql);
            }
            if (kind == CopyKind::IndexesDuring) {
                for (const QString& index : std::as_const(indexes))
                    Exec(h, index);
            }
            state.ResumeTiming();
            QElapsedTimer wall;
            wall.start();
            double cpu = ProcessCpuMs();
            Exec(h, QStringLiteral("BEGIN"));
            for (const auto& table : std::as_const(tables)) {
                if (kind == CopyKind::RowByRow)
                    CopyRowByRow(h, table.first);
                else if (kind == CopyKind::SeveralRowsPerStatement)
                    CopySeveralRowsPerStatement(h, table.first, int(state.range(0)));
                else
                    // A where clause keeps the engine from moving the stored
                    // records across whole, which no import could do.
                    Exec(h, QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM src.\"%1\"%2")
                                .arg(table.first, plainCopy ? QString() : QStringLiteral(" WHERE 1")));
            }
            copyMs += double(wall.nsecsElapsed()) / 1e6;
            copyCpuMs += ProcessCpuMs() - cpu;
            wall.restart();
            cpu = ProcessCpuMs();
            if (kind != CopyKind::IndexesDuring) {
                for (const QString& index : std::as_const(indexes))
                    Exec(h, index);
            }
            Exec(h, QStringLiteral("COMMIT"));
            indexMs += double(wall.nsecsElapsed()) / 1e6;
            indexCpuMs += ProcessCpuMs() - cpu;
            state.PauseTiming();
            Exec(h, QStringLiteral("DETACH DATABASE src"));
        } catch (const DbException& e) {
            state.SkipWithError(e.GetDescription().toStdString().c_str());
            break;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        db.Close();
        DbDatabase::RemoveWithJournals(target);
        state.ResumeTiming();
    }
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["copyMs"] = copyMs / n;
    state.counters["copyCpuMs"] = copyCpuMs / n;
    state.counters["indexCommitMs"] = indexMs / n;
    state.counters["indexCommitCpuMs"] = indexCpuMs / n;
    state.counters["rows"] = double(source.rows);
    state.counters["rows/s"] = benchmark::Counter(double(source.rows * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FloorIndexesAfter(benchmark::State& state)
{
    CopyImported(state, CopyKind::IndexesAfter, false);
}
BENCHMARK(BM_FloorIndexesAfter)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

// The engine's own table-to-table transfer: records moved whole, the
// least the engine can spend on those rows.
void BM_FloorIndexesAfterWholeRecords(benchmark::State& state)
{
    CopyImported(state, CopyKind::IndexesAfter, true);
}
BENCHMARK(BM_FloorIndexesAfterWholeRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

void BM_FloorIndexesDuring(benchmark::State& state)
{
    CopyImported(state, CopyKind::IndexesDuring, false);
}
BENCHMARK(BM_FloorIndexesDuring)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

void BM_FloorRowByRow(benchmark::State& state)
{
    CopyImported(state, CopyKind::RowByRow, false);
}
BENCHMARK(BM_FloorRowByRow)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

// Several rows per statement: the engine's work per statement (its start,
// halt and the record of the highest key given) shared by the batch.
void BM_FloorSeveralRowsPerStatement(benchmark::State& state)
{
    CopyImported(state, CopyKind::SeveralRowsPerStatement, false);
}
BENCHMARK(BM_FloorSeveralRowsPerStatement)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

// The same with the keys numbered by the rowid alone: what the engine's
// record of the highest key ever given costs a loader writing row by row.
void BM_FloorRowByRowNoAutoIncrement(benchmark::State& state)
{
    CopyImported(state, CopyKind::RowByRow, false, false);
}
BENCHMARK(BM_FloorRowByRowNoAutoIncrement)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
