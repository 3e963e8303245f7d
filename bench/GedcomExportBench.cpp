// A whole GEDCOM export of a generated database of 50,000 people with their
// names, births, deaths, marriages, places, a source, citations and notes
// (about 900,000 lines), in UTF-8, from the options to the renamed file: the
// time per run, lines per second, and the peak memory of the process.
//
// With TAMRIX_GEDCOM_FILE naming a GEDCOM file, the same export of everyone
// the import of that file leaves in a new database (the round the
// comparisons with other programs make).
//
// TAMRIX_GEDCOM_KEEP names a file the first exported file of a run is
// copied to (a change must leave it byte for byte the same).
#include "GeneratedDocument.h"
#include "PeakMemory.h"

#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/export/GEDCOMExporter.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

namespace {

// Times complete GEDCOM exports from two sources: a generated database that AddDetails enriches,
// and a database imported from a file named in the environment. Each source is a static inside its
// benchmark, so it is prepared once, before the timed loop, together with the export options. A
// pass removes the old output, exports, and then stops the clock while KeepExported and the line
// count read the result. The selection lists everyone as a member, so the whole database goes out.
constexpr int kPeople = 50000;

// The rows the family tree lacks: names, events with places, citations of
// the births, notes, and the tags and name type they need.
void AddDetails(DbDatabase& db)
{
    // One transaction around all the inserts spares a commit per statement, which would dominate
    // the setup with this many rows.
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary], [Flags]) VALUES "
                              "('BIRT', 1033, 'Birth', 0, 128), ('DEAT', 1033, 'Death', 0, 128), "
                              "('MARR', 1033, 'Marriage', 2, 128)"));
    // Type ID 1 is the value the names inserted below carry in [Type].
    db.Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], [Name]) "
                              "VALUES (1, 'NAME', 1033, 2, 'Birth name')"));
    // Places are numbered 1 to 200 without gaps because the events compute their place as 1 plus a
    // remainder of 200. Person 200 gets place 1 and person 399 gets place 200, so the reference
    // finds a row.
    for (int place = 1; place <= 200; ++place) {
        db.Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (?, 5)"), {place});
        db.Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Sequence], [Name]) "
                                  "VALUES (?, ?, 5, 1, ?)"),
            {place, place, QStringLiteral("Town %1").arg(place)});
    }
    db.Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title], [Author]) VALUES "
                              "(1, 'Parish registers', 'Parish registers of the county', 'County Record Office')"));
    DbStatement name(db.Handle(), QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Type], "
                                                 "[Flags], [Principal]) SELECT [ID], [Name], [Surname], 1, 2, 1 "
                                                 "FROM [Individuals]"));
    name.Execute();
    DbStatement births(db.Handle(), QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Place]) "
                                                   "SELECT 'BIRT', [ID], [From Date], 1 + [ID] % 200 FROM [Individuals]"));
    births.Execute();
    // In the date numbers FamilyTreeGenerator.h builds, the year is multiplied by 100000, so
    // adding 6000000 puts the death 60 years after the birth. People whose ID is a multiple of 5
    // get no death. Person 10 is therefore skipped, while person 11 is born in place 12 and dies
    // in place 78.
    DbStatement deaths(db.Handle(), QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Place]) "
                                                   "SELECT 'DEAT', [ID], [From Date] + 6000000, 1 + ([ID] * 7) % 200 "
                                                   "FROM [Individuals] WHERE [ID] % 5 <> 0"));
    deaths.Execute();
    // One marriage per family, with the father as the primary person and the place taken from the
    // family's ID.
    DbStatement marriages(db.Handle(), QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Sort Date], "
                                                      "[Place]) SELECT 'MARR', [Father], [Mother], [Marriage Date], "
                                                      "1 + [ID] % 200 FROM [Families]"));
    marriages.Execute();
    // The offset and the condition repeat those of the death events, so a person's end date agrees
    // with the event. Change both together.
    DbStatement dead(db.Handle(), QStringLiteral("UPDATE [Individuals] SET [To Date] = [From Date] + 6000000 "
                                                 "WHERE [ID] % 5 <> 0"));
    dead.Execute();
    // Reads the birth events back for their IDs, so it must run after they are inserted. Source 1
    // is the single row added above, and event 12 is cited as "Baptisms, entry 12".
    DbStatement citations(db.Handle(), QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], "
                                                      "[Source Ref], [Where In Source], [Support]) SELECT 16, [ID], 1, "
                                                      "'Baptisms, entry ' || [ID], 4 FROM [Events] WHERE [Tag] = 'BIRT'"));
    citations.Execute();
    // The doubled backslash is a C++ escape: the stored note holds a single one before "par".
    DbStatement notes(db.Handle(), QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) "
                                                  "SELECT 'I', [ID], 'G', 'Farmer of the parish, known from the "
                                                  "registers and the census.\\par Moved away in later life.' "
                                                  "FROM [Individuals]"));
    notes.Execute();
    db.CommitTrans();
}

// The first file exported in a run, copied where TAMRIX_GEDCOM_KEEP says.
void KeepExported(const QString& path)
{
    // Shared by both benchmarks, so when both run in one process, the copy is of whichever
    // exported first.
    static bool kept = false;
    const QString keep = qEnvironmentVariable("TAMRIX_GEDCOM_KEEP");
    if (kept || keep.isEmpty())
        return;
    // Set before the copy, so a copy that fails is not tried again in a later pass.
    kept = true;
    // QFile::copy does not overwrite, so a file left from an earlier run has to go first.
    QFile::remove(keep);
    QFile::copy(path, keep);
}

struct ExportDatabase
{
    GeneratedDocument document{kPeople};
    CGEDCOMExportOptionsDoc options;

    ExportDatabase()
    {
        AddDetails(*document.doc.GetDatabase());
        AppServices::setActiveDatabase(&document.doc);
        // Initialize comes before the assignments, so the values set here stand over whatever it
        // puts in the options.
        options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
        options.m_nCharSet = 3;
        options.m_nLiving = 1;
        options.m_strOutputPath = document.dir.filePath(QStringLiteral("export.ged"));
        CLineageStruct& selection = options.GetSelection();
        // Relies on the generated people being numbered from 1 to kPeople without gaps.
        for (int id = 1; id <= kPeople; ++id)
            selection.m_Members.append(id);
        selection.m_AncestorMode = CLineageStruct::kModeStartOnly;
        selection.m_DescendantMode = CLineageStruct::kModeNoLimit;
        selection.m_RelationFilter = CLineageStruct::kFilterAll;
    }
};

void BM_ExportGedcom(benchmark::State& state)
{
    // Built at the first call and ahead of the loop, so neither the generation nor AddDetails is
    // timed.
    static ExportDatabase database;
    qint64 lines = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile::remove(database.options.m_strOutputPath);
        // A new object per pass, so no state carries over from the previous export. It is
        // destroyed after ResumeTiming, so its teardown counts in the time.
        CGEDCOMDoc gedcom;
        if (!gedcom.ExportGEDCOM(database.options))
            state.SkipWithError("the export failed");
        // Copying the file and reading it back to count its lines are not part of an export, so
        // the clock stands still for them.
        state.PauseTiming();
        KeepExported(database.options.m_strOutputPath);
        QFile file(database.options.m_strOutputPath);
        file.open(QIODevice::ReadOnly);
        const QByteArray text = file.readAll();
        lines = text.count('\n');
        bytes = text.size();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
    // kIsRate divides the total by the measured time: three passes of 900,000 lines in 6 seconds
    // give 450,000 lines per second.
    state.counters["lines/s"] = benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMemoryMb();
}
// A fixed count of three passes, because an export is too long for the library to search for a
// suitable number by trial.
BENCHMARK(BM_ExportGedcom)->Unit(benchmark::kMillisecond)->Iterations(3);

struct ImportedFileDatabase
{
    // As the first member it is destroyed last, after the document whose database file lies in it.
    QTemporaryDir dir;
    COptionsDoc preferences;
    CTamrixDoc doc;
    CGEDCOMExportOptionsDoc options;
    bool ok = false;

    explicit ImportedFileDatabase(const QString& gedcom)
    {
        SetOptionsDoc(&preferences);
        // Nothing puts a file of this name into the new directory, so the document is pointed at a
        // template that does not exist.
        doc.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        CGEDCOMImportOptionsDoc import;
        // The steps depend on one another and stop at the first failure: the new database, the
        // analysis of the source, then the import into that database.
        ok = doc.OnNewDocument(dir.filePath(QStringLiteral("imported.tdb")))
            && import.OpenSource(gedcom) == GedcomOpenResult::Analysed
            && import.GetGEDCOMDoc()->ImportGEDCOM(import, doc, false);
        // After a failure the options stay unprepared, so a caller must look at ok before it
        // exports.
        if (!ok)
            return;
        AppServices::setActiveDatabase(&doc);
        options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
        options.m_nCharSet = 3;
        options.m_nLiving = 1;
        options.m_strOutputPath = dir.filePath(QStringLiteral("export.ged"));
        CLineageStruct& selection = options.GetSelection();
        // The import decides which IDs exist, so they are read from the table and not counted up.
        for (const QVariantList& row : doc.GetDatabase()->Query(QStringLiteral("SELECT [ID] FROM [Individuals]")))
            selection.m_Members.append(row.at(0).toInt());
        selection.m_AncestorMode = CLineageStruct::kModeStartOnly;
        selection.m_DescendantMode = CLineageStruct::kModeNoLimit;
        selection.m_RelationFilter = CLineageStruct::kFilterAll;
    }
};

void BM_ExportImportedFile(benchmark::State& state)
{
    const QString gedcom = qEnvironmentVariable("TAMRIX_GEDCOM_FILE");
    // Checked before the static below, so without a file name no import is attempted.
    if (gedcom.isEmpty()) {
        state.SkipWithError("TAMRIX_GEDCOM_FILE names no file");
        return;
    }
    static ImportedFileDatabase database(gedcom);
    // The static keeps a failed import too: a further call reports the failure again and does not
    // retry.
    if (!database.ok) {
        state.SkipWithError("the import failed");
        return;
    }
    // The constructor sets this only once, and the other benchmark's database may have become the
    // active one since then.
    AppServices::setActiveDatabase(&database.doc);
    qint64 lines = 0;
    for (auto _ : state) {
        QFile::remove(database.options.m_strOutputPath);
        CGEDCOMDoc gedcomDoc;
        if (!gedcomDoc.ExportGEDCOM(database.options))
            state.SkipWithError("the export failed");
        state.PauseTiming();
        KeepExported(database.options.m_strOutputPath);
        QFile file(database.options.m_strOutputPath);
        file.open(QIODevice::ReadOnly);
        lines = file.readAll().count('\n');
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
    state.counters["lines/s"] = benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMemoryMb();
}
BENCHMARK(BM_ExportImportedFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Written out in place of BENCHMARK_MAIN so that the application object exists before any
// benchmark runs.
int main(int argc, char** argv)
{
    // The export handles the events as the running program does.
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of the arguments, so it must come before the benchmarks
    // are run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
