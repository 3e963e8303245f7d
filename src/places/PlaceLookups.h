// The place a name row belongs to and the names a place is known by, as the
// pickers, links and editors look them up.
//
// Guarantees:
// - Reads only; a missing row answers 0.
// - Typed text reaches SQL only as a bound LIKE parameter.
#pragma once

#include <QList>
#include <QString>

class DbDatabase;

// The place of a name row.
int PlaceOfName(DbDatabase& db, int nameId);
// The names of a place by sequence.
QList<int> NamesOfPlace(DbDatabase& db, int placeId);
// The name a place is shown by: its first standard name, else its first
// name, by sequence.
int ShownNameOfPlace(DbDatabase& db, int placeId);
// The first name row (by name, then id) whose name begins with prefix,
// ignoring ASCII case, and its place; zeros for none or an empty prefix.
struct PlaceNameMatch
{
    int nameId = 0;
    int placeId = 0;
};
PlaceNameMatch FirstPlaceNamed(DbDatabase& db, const QString& prefix);
