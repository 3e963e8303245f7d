#include "gedcom/import/GEDCOMNewDatabaseImport.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"

#include <QDir>
#include <QFileInfo>

QString DefaultDatabasePathFor(const QString& gedcomPath)
{
    const QFileInfo file(gedcomPath);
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
    if (!hooks.askPath(path)) {
        OpenLogFile(QString(), QString());
        return GedcomNewDatabaseResult::Cancelled;
    }
    if (GetFileExtension(path).isEmpty())
        path += QStringLiteral(".tdb");
    CTamrixDoc* database = hooks.createDatabase(path);
    if (!database) {
        OpenLogFile(QString(), QString());
        return GedcomNewDatabaseResult::Failed;
    }
    const QString created = database->GetPathName();
    options.m_bNewDatabase = 1;
    options.m_bTargetRemovedOnFailure = true;
    const bool imported = options.GetGEDCOMDoc()->ImportGEDCOM(options, *database, true);
    options.m_bTargetRemovedOnFailure = false;
    if (imported) {
        options.ReleaseGEDCOMDoc();
        return GedcomNewDatabaseResult::Imported;
    }
    // Nothing of a database that never received its data stays behind.
    hooks.closeDatabase(database);
    DbDatabase::RemoveWithJournals(created);
    WriteLogLine(ResString(kMsgNewDatabaseRemoved));
    OpenLogFile(QString(), QString());
    InfoBoxRes(kMsgNewDatabaseRemoved);
    return GedcomNewDatabaseResult::Cancelled;
}
