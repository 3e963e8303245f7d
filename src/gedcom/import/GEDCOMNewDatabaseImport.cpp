/*
 * Turns a GEDCOM file into a new database file in stages: analyse the source, settle the target
 * path, fill a work file beside it, then rename that into place. ImportGedcomIntoNewDatabase does
 * the analysis and hands its options to ImportAnalysedIntoNewDatabase, which also serves callers
 * that analysed already. The active database is shared state: it is noted before the work database
 * is made and put back on each return after that.
 */
#include "gedcom/import/GEDCOMNewDatabaseImport.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/FormatText.h"
#include "platform/LeftoverWatch.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"

#include <QDir>
#include <QFileInfo>

QString DefaultDatabasePathFor(const QString& gedcomPath)
{
    const QFileInfo file(gedcomPath);
    // Only the last suffix is dropped: "smith.2020.ged" gives "smith.2020.tdb".
    return file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".tdb"));
}

GedcomNewDatabaseResult ImportGedcomIntoNewDatabase(const QString& gedcomPath, const GedcomNewDatabaseHooks& hooks)
{
    CGEDCOMImportOptionsDoc options;
    switch (options.OpenSource(gedcomPath)) {
    case GedcomOpenResult::Failed:
        return GedcomNewDatabaseResult::Failed;
    case GedcomOpenResult::Cancelled:
        OpenLogFile(QString(), QString());
        return GedcomNewDatabaseResult::Cancelled;
    case GedcomOpenResult::Analysed:
        break;
    }
    return ImportAnalysedIntoNewDatabase(options, hooks);
}

GedcomNewDatabaseResult ImportAnalysedIntoNewDatabase(CGEDCOMImportOptionsDoc& options,
    const GedcomNewDatabaseHooks& hooks)
{
    if (!options.GetGEDCOMDoc() || options.AnalysisCancelled())
        return GedcomNewDatabaseResult::Cancelled;
    QString path = DefaultDatabasePathFor(options.m_strSourcePath);
    // The hook may rewrite path in place. It is called without a check, so it must be set, unlike
    // the other two hooks.
    if (!hooks.askPath(path)) {
        OpenLogFile(QString(), QString());
        return GedcomNewDatabaseResult::Cancelled;
    }
    // Added before the replace check, so that the question concerns the final name: "smith" is
    // checked as "smith.tdb".
    if (GetFileExtension(path).isEmpty())
        path += QStringLiteral(".tdb");
    path = QFileInfo(path).absoluteFilePath();
    // Asked now, before the import: the file there is replaced only when
    // the new database is whole.
    if (!CTamrixDoc::MayReplaceFile(path)) {
        OpenLogFile(QString(), QString());
        return GedcomNewDatabaseResult::Cancelled;
    }
    CTamrixDoc* const previous = AppServices::activeDatabase();
    const QString work = CTamrixDoc::WorkFileBeside(path);
    // A process killed before the database is whole leaves no work file:
    // the watch removes it and its journals.
    CLeftoverWatch leftovers({work, work + QStringLiteral("-journal"), work + QStringLiteral("-wal"),
        work + QStringLiteral("-shm")});
    std::unique_ptr<CTamrixDoc> database;
    if (hooks.createDatabase) {
        database = hooks.createDatabase(work);
    } else {
        database = std::make_unique<CTamrixDoc>();
        if (!database->OnNewDocument(work))
            database.reset();
    }
    if (!database) {
        // A failed creation may already have put a file on disk.
        DbDatabase::RemoveWithJournals(work);
        AppServices::setActiveDatabase(previous);
        OpenLogFile(QString(), QString());
        return GedcomNewDatabaseResult::Failed;
    }
    // The log and the database's description name the file as the user
    // will find it.
    database->SetPathName(path);
    options.m_bNewDatabase = 1;
    // Set around the import alone, because the caller's options outlive this call.
    options.m_bTargetRemovedOnFailure = true;
    bool imported = options.GetGEDCOMDoc()->ImportGEDCOM(options, *database, true);
    options.m_bTargetRemovedOnFailure = false;
    database->OnCloseDocument();
    // The document must be gone before its file is renamed or removed.
    database.reset();
    // The rename is tried only after a complete import; if it fails, the cleanup below runs as for
    // a failed import.
    if (imported && !CTamrixDoc::PutInPlace(work, path)) {
        WriteLogLine(FormatText(ResString(kMsgImportFailed), path));
        imported = false;
    }
    if (imported) {
        options.ReleaseGEDCOMDoc();
        // Put back before the hook runs, so that whatever the hook makes active stays so.
        AppServices::setActiveDatabase(previous);
        if (hooks.openDatabase)
            hooks.openDatabase(path);
        return GedcomNewDatabaseResult::Imported;
    }
    // Nothing of a database that never received its data stays behind.
    DbDatabase::RemoveWithJournals(work);
    AppServices::setActiveDatabase(previous);
    WriteLogLine(ResString(kMsgNewDatabaseRemoved));
    OpenLogFile(QString(), QString());
    InfoBoxRes(kMsgNewDatabaseRemoved);
    // Also the result when the import or the rename failed: Failed is returned only for a source
    // that did not open or a database that could not be made.
    return GedcomNewDatabaseResult::Cancelled;
}
