// A GEDCOM export as a user runs it, measured from outside as a whole
// process: the program starts, opens a family database, exports everyone
// with the export window's options as a user finds them the first time,
// and exits. Time and peak memory are those of the process
// (`/usr/bin/time -v`), so what a fresh start costs (the engine's cache
// empty, the first allocations) is counted.
//
//   bench_GedcomExportProcessBench import <file.ged> <database.tdb>
//       makes the database once, by the program's own import;
//   bench_GedcomExportProcessBench export <database.tdb> <out.ged>
//       the measured run.
//
// Messages are answered by the headless service with each box's default
// button, as a user pressing Enter would.
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

int Import(const QString& gedcom, const QString& database)
{
    QFile::remove(database);
    CTamrixDoc doc;
    doc.SetTemplateFile(QDir(QFileInfo(database).absolutePath()).filePath(QStringLiteral("none.tdz")));
    CGEDCOMImportOptionsDoc import;
    if (!doc.OnNewDocument(database) || import.OpenSource(gedcom) != GedcomOpenResult::Analysed
        || !import.GetGEDCOMDoc()->ImportGEDCOM(import, doc, false)) {
        std::fprintf(stderr, "the import failed\n");
        return 1;
    }
    doc.OnCloseDocument();
    return 0;
}

int Export(const QString& database, const QString& output)
{
    QFile::remove(output);
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(database)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(database));
        return 1;
    }
    AppServices::setActiveDatabase(&doc);
    CGEDCOMExportOptionsDoc options;
    options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
    options.m_pDatabase = &doc;
    options.LoadDatabaseDefaults();
    options.m_strOutputPath = output;
    CLineageStruct& selection = options.GetSelection();
    selection.m_Members = options.m_SavedMembers;
    selection.m_MemberNames = options.m_SavedMemberNames;
    CGEDCOMDoc gedcom;
    const bool done = gedcom.ExportGEDCOM(options);
    std::fprintf(stderr, "%s: %d individuals, %d characters replaced\n", done ? "exported" : "FAILED",
        gedcom.GetIndividualsExported(), gedcom.GetCharactersReplaced());
    AppServices::setActiveDatabase(nullptr);
    doc.OnCloseDocument();
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("import") && args[1] != QLatin1String("export"))) {
        std::fprintf(stderr, "usage: %s import <file.ged> <database.tdb> | export <database.tdb> <out.ged>\n", argv[0]);
        return 2;
    }
    // The program's own texts, as the application loads them.
    InstallStringLoader();
    COptionsDoc preferences;
    SetOptionsDoc(&preferences);
    return args[1] == QLatin1String("import") ? Import(args[2], args[3]) : Export(args[2], args[3]);
}
