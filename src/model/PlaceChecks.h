// The links check's tests of place and place-name rows.
//
// Guarantees:
//   * A repair writes its rows only; it never deletes a place that still
//     has a name, and each repair is all or nothing (inside an enclosing
//     transaction an engine error passes on, so the enclosing run fails
//     whole).
//   * Ids enter the SQL as bound parameters.
#pragma once

#include <QString>

class DbDatabase;

// The check of a place: a place without a standard name is a problem; with
// repair a place without any name goes with its notes, and a place whose
// names are all ordinary gets its first name as the standard one. Appends
// the log line to log; 1 for a problem, else 0.
int CheckPlace(DbDatabase& db, int placeId, bool repair, QString& log);
// The check of a place name: a missing place (with repair the name is
// removed with every reference to it), a level that differs from the
// place's (repaired to the place's), and parent or full-name ids that name
// no row (repaired to 0). Appends a log line per problem; the number of
// problems.
int CheckPlaceName(DbDatabase& db, int nameId, bool repair, QString& log);
