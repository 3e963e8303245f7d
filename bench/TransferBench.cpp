// Moving a whole generated database of 100,000 individuals (with a name and
// a birth for each) into new databases: the export of every individual, and
// the import of the exported database into an empty one. Rows written per
// second are reported as a counter (rows_per_s).
//
// The engine's floor beside them: the rows and indexes one import leaves,
// copied by the engine alone into an empty database of the same tables, in
// one transaction with the indexes made after the rows. Once with the other
// file attached (what the engine spends at the least), once reading it
// through the foreign rows the transfer reads by (two family files are
// never attached: each is held locked for its own connection). What the
// import spends above the second is its own.
#include "EngineFloor.h"
#include "FamilyTreeGenerator.h"
#include "QuietProgress.h"

#include "database/DatabaseTransfer.h"
#include "database/ExportOptionsDoc.h"
#include "database/ImportOptionsDoc.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbForeignRows.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kIndividuals = 100000;
constexpr int kFamilies = 35000;

std::unique_ptr<CTamrixDoc> NewDatabase(const QString& path)
{
    auto database = std::make_unique<DbDatabase>();
    database->Create(path);
    CFamilySchema::Builtin().CreateIn(*database);
    auto doc = std::make_unique<CTamrixDoc>();
    doc->SetDatabase(std::move(database));
    doc->SetPathName(path);
    doc->GetDatabase()->Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
    if (!doc->OpenRecordsets())
        qFatal("cannot open a benchmark database");
    return doc;
}

struct Source
{
    QTemporaryDir dir;
    COptionsDoc options;
    ScopedAppServices services;
    QuietProgress quiet;
    std::unique_ptr<CTamrixDoc> doc;
    CExportOptionsDoc exportOptions;

    Source()
    {
        SetOptionsDoc(&options);
        doc = NewDatabase(dir.filePath(QStringLiteral("source.tdb")));
        DbDatabase& db = *doc->GetDatabase();
        GenerateFamilyTree(db, kIndividuals, kFamilies);
        db.Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) "
                                  "SELECT [ID], 1, 0, [Name], [Surname], 1 FROM [Individuals]"));
        db.Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Other], [Sort Date], [Date]) "
                                  "SELECT 'BIRT', [ID], [From Date], 'about 1800' FROM [Individuals]"));
        db.Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1033, 'Birth')"));
        exportOptions.m_Lineage.m_AncestorMode = CLineageStruct::kModeStartOnly;
        exportOptions.m_Lineage.m_DescendantMode = CLineageStruct::kModeStartOnly;
        for (int id = 1; id <= kIndividuals; ++id)
            exportOptions.m_Lineage.m_Members.append(id);
    }
};

Source& Shared()
{
    static Source source;
    return source;
}

int RowsWritten(const CDatabaseTransfer& transfer)
{
    int rows = 0;
    for (const int n : transfer.Copied())
        rows += n;
    return rows;
}

// Times transfer into a new database per iteration (made and closed
// outside the timing) and reports the rows it wrote per second.
template <class Transfer>
void TimeTransfers(benchmark::State& state, const QString& prefix, Transfer&& transfer)
{
    Source& source = Shared();
    static int run = 0; // repetitions go on numbering: each run needs a new file
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CTamrixDoc> target = NewDatabase(source.dir.filePath(prefix + QString::number(++run)));
        state.ResumeTiming();
        if (!transfer(*target))
            state.SkipWithError("the transfer failed");
        rows += RowsWritten(target->Transfer());
        state.PauseTiming();
        // Closed and destroyed untimed: the document's parts go with it.
        target->OnCloseDocument();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_ExportWholeDatabase(benchmark::State& state)
{
    Source& source = Shared();
    TimeTransfers(state, QStringLiteral("export"), [&](CTamrixDoc& target) {
        return target.Transfer().ExportToDatabase(&source.exportOptions, source.doc.get());
    });
}
BENCHMARK(BM_ExportWholeDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportIntoEmptyDatabase(benchmark::State& state)
{
    Source& source = Shared();
    // A file of its own for each repetition.
    static int repetition = 0;
    std::unique_ptr<CTamrixDoc> exported =
        NewDatabase(source.dir.filePath(QStringLiteral("whole%1.tdb").arg(++repetition)));
    if (!exported->Transfer().ExportToDatabase(&source.exportOptions, source.doc.get())) {
        state.SkipWithError("the export failed");
        return;
    }
    TimeTransfers(state, QStringLiteral("import"), [&](CTamrixDoc& target) {
        CImportOptionsDoc options;
        return target.Transfer().ImportFromDatabase(&options, exported.get(), true);
    });
}
BENCHMARK(BM_ImportIntoEmptyDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);

// The database one import of the whole exported database leaves, closed
// (so that the floor can attach it), with its rows counted.
struct ImportedDatabase
{
    QString path;
    qint64 rows = 0;
    bool ok = false;

    ImportedDatabase()
    {
        Source& source = Shared();
        path = source.dir.filePath(QStringLiteral("floor-imported.tdb"));
        std::unique_ptr<CTamrixDoc> exported = NewDatabase(source.dir.filePath(QStringLiteral("floor-exported.tdb")));
        std::unique_ptr<CTamrixDoc> imported = NewDatabase(path);
        CImportOptionsDoc options;
        ok = exported->Transfer().ExportToDatabase(&source.exportOptions, source.doc.get())
            && imported->Transfer().ImportFromDatabase(&options, exported.get(), true);
        if (ok) {
            DbDatabase& db = *imported->GetDatabase();
            std::fprintf(stderr, "Rows per table after the import:\n");
            for (const QString& table : Tables(db)) {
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
        exported->OnCloseDocument();
        imported->OnCloseDocument();
    }

    // The tables of a family database, the engine's own left out.
    static QStringList Tables(DbDatabase& db)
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

// One copy of the imported database into a new file: its tables made
// without indexes or triggers, every row copied by INSERT ... SELECT, then
// every index made, in one transaction. foreign: the rows read through the
// foreign rows of a second connection instead of an attached file.
void CopyImported(benchmark::State& state, bool foreign)
{
    ImportedDatabase& source = Imported();
    if (!source.ok) {
        state.SkipWithError("the import failed");
        return;
    }
    static int round = 0;
    double copyMs = 0, indexMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = Shared().dir.filePath(QStringLiteral("floor%1.tdb").arg(++round));
        DbDatabase db;
        DbDatabase other;
        try {
            db.Create(target);
            sqlite3* h = db.Handle();
            other.Open(source.path, kDbOpenReadOnly);
            const auto [tables, indexes] = ReadStoredTables(other);
            if (!foreign) {
                other.Close();
                Exec(h, QStringLiteral("ATTACH DATABASE '%1' AS src").arg(source.path));
            }
            for (const auto& table : std::as_const(tables))
                Exec(h, table.second);
            state.ResumeTiming();
            QElapsedTimer wall;
            wall.start();
            Exec(h, QStringLiteral("BEGIN"));
            for (const auto& table : std::as_const(tables)) {
                if (foreign) {
                    const DbForeignRows rows(db, other, QStringLiteral("floor source"),
                        QStringLiteral("SELECT * FROM \"%1\"").arg(table.first));
                    Exec(h, QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM %2").arg(table.first, rows.Table()));
                } else {
                    // A where clause keeps the engine from moving the stored
                    // records across whole, which no transfer could do.
                    Exec(h, QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM src.\"%1\" WHERE 1").arg(table.first));
                }
            }
            copyMs += double(wall.nsecsElapsed()) / 1e6;
            wall.restart();
            for (const QString& index : std::as_const(indexes))
                Exec(h, index);
            Exec(h, QStringLiteral("COMMIT"));
            indexMs += double(wall.nsecsElapsed()) / 1e6;
            state.PauseTiming();
            if (!foreign)
                Exec(h, QStringLiteral("DETACH DATABASE src"));
        } catch (const DbException& e) {
            state.SkipWithError(e.GetDescription().toStdString().c_str());
            break;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        db.Close();
        other.Close();
        DbDatabase::RemoveWithJournals(target);
        state.ResumeTiming();
    }
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["copyMs"] = copyMs / n;
    state.counters["indexCommitMs"] = indexMs / n;
    state.counters["rows_per_s"] = benchmark::Counter(double(source.rows * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FloorAttached(benchmark::State& state)
{
    CopyImported(state, false);
}
BENCHMARK(BM_FloorAttached)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_FloorThroughForeignRows(benchmark::State& state)
{
    CopyImported(state, true);
}
BENCHMARK(BM_FloorThroughForeignRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
