// A GEDCOM file imported into a new family database: the import a GEDCOM
// file named on the command line or chosen at start-up starts.
//
// Guarantees:
//   - The database is made only after the file was analysed, and only at a
//     path the user confirmed (beside the GEDCOM file by default); a file
//     there is replaced only when the user agrees.
//   - The database is built under a hidden work name in the same folder and
//     renamed into place only once the import has completed: an import that
//     is cancelled, fails or is killed leaves nothing under the confirmed
//     name (and a file the user agreed to replace stays as it was); the
//     work file of a killed import is removed by a watching process.
//   - A cancelled or failed import leaves no new database behind: it is
//     closed and its work file removed, and the user is told.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class CGEDCOMImportOptionsDoc;
class CTamrixDoc;

struct GedcomNewDatabaseHooks
{
    // Asks where the database goes; path holds the default. False: cancelled.
    std::function<bool(QString& path)> askPath;
    // Makes and opens the database the import fills, at the work path, with
    // no windows; none when it could not be made. Unset: a plain new
    // database.
    std::function<std::unique_ptr<CTamrixDoc>(const QString& workPath)> createDatabase;
    // Opens the finished database at its place, with its windows.
    std::function<CTamrixDoc*(const QString& path)> openDatabase;
};

enum class GedcomNewDatabaseResult { Imported, Cancelled, Failed };

GedcomNewDatabaseResult ImportGedcomIntoNewDatabase(const QString& gedcomPath, const GedcomNewDatabaseHooks& hooks);
// The same for a file whose analysis is in the options already (the import
// view's command); the options keep their GEDCOM document on failure.
GedcomNewDatabaseResult ImportAnalysedIntoNewDatabase(CGEDCOMImportOptionsDoc& options,
    const GedcomNewDatabaseHooks& hooks);
// The default path of the new database: beside the GEDCOM file, its name
// with the extension "tdb".
QString DefaultDatabasePathFor(const QString& gedcomPath);
