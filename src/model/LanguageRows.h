// Helpers shared by the recordsets whose rows exist once per code and
// language ([Event Tags], [Event Roles], [Event Templates], [Flag Names],
// [Identifier Types]).
#pragma once

#include "foundation/NullValues.h"

#include <QString>
#include <QHash>
#include <QStringView>

class CIDNameSet;
class DbDatabase;

// Whether two codes are the same code as the indexes see them: letter case
// ignored, accents counted.
bool SameCode(QStringView left, QStringView right);

// Saves the row being added and makes it the current row. False when the
// save failed (the base save has shown why); the add is then cancelled.
bool SaveNewRow(CIDNameSet& set);

// Saves the row being edited; false when the save failed (shown by the base
// save), the edit then being cancelled.
bool SaveEditedRow(CIDNameSet& set);

// How many rows of a table (one with a [Language] column) carry each
// language; rows without one (NULL or 0) are not counted. Empty when the
// table is missing (an old file).
QHash<int, int> RowsPerLanguage(DbDatabase& db, const QString& table);
