// The data migrations that bring a family database written by an older
// version of the program up to the current data version.
//
// Guarantees:
//   * Each step belongs to the data version at which the stored data changed
//     and runs when the database's version is below it, in order.
//   * Each step commits together with the data version it brings the
//     database to ([Tamrix].[Data Version]): a step either happened with its
//     stamp or not at all, so a run that failed half-way and is run again
//     gives the same database as one clean run.
//   * The structure must already be current (CheckDatabaseStructure with
//     repair) so that every column a step writes exists.
//   Used on the user-interface thread only.
#pragma once

#include <QString>

class DbDatabase;

// Runs every step above dataVersion. The count of rows changed is added to
// report (after "; " when it is not empty). Engine errors throw DbException;
// the steps committed before stay, with their stamp.
bool MigrateDatabaseData(DbDatabase& db, int dataVersion, QString& report);

// Writes the data version into the settings row, adding the row to an empty
// table.
void WriteDataVersion(DbDatabase& db, const QString& version);

// The definition rows that older versions stored in German and that are
// replaced by the English text: table code ("IT" identifier types, "IF"
// flag names, "IM" media flag names), tag, the fragment that marks the
// German text, and the replacement.
struct DefinitionCorrection
{
    const char* table;
    const char* tag;
    const char* germanFragment;
    const char* english;
};
const DefinitionCorrection* DefinitionCorrections(int* count);
