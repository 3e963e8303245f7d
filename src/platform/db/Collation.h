// The text collation of every family database: TMRTEXT.
//
// Guarantees:
//   * The order is total and deterministic: CompareText(a, b) == 0 only when
//     a and b hold the same code points. It never consults the machine's
//     locale, so an index built on one machine holds on every other.
//   * Levels, each deciding only when the ones before tie:
//       1. letters without case and accents, with expansions (ß = "ss",
//          æ = "ae", œ = "oe", þ = "th"; ø, đ, ł ... fold to their base);
//       2. accents and expansion marks (e < é, "ss" < "ß");
//       3. case, lower before upper (muller < Muller);
//       4. the raw code points.
//     So case variants of a name, and its accented variants, lie next to one
//     another in an index on a single text column.
//   * Comparison runs in place over UTF-8 or UTF-16 input with a folding
//     table built once; no allocation per call.
//   * Folding covers Latin-1, Latin Extended-A/B and Additional, Greek and
//     Cyrillic; other code points compare by their value.
//
// kTextCollationVersion changes whenever the order changes; a database stores
// the version it was indexed with (PRAGMA user_version) and is reindexed when
// it differs (DbDatabase does that on open).
#pragma once

#include <QStringView>

#include <sqlite3.h>

constexpr const char* kTextCollation = "TMRTEXT";
constexpr int kTextCollationVersion = 1;

// Registers TMRTEXT on db for UTF-8 and UTF-16 text; returns the SQLite
// result code.
int RegisterTextCollation(sqlite3* db);

// The TMRTEXT order for in-memory sorting: <0, 0, >0.
int CompareText(QStringView a, QStringView b);

// Levels 1 and 2 only: 0 when a and b differ at most in case
// (CompareTextIgnoringCase(u"MÜLLER", u"müller") == 0).
int CompareTextIgnoringCase(QStringView a, QStringView b);

// The TMRTEXT order on UTF-8 bytes (lengths in bytes).
int CompareTextUtf8(const char* a, int aLength, const char* b, int bLength);
