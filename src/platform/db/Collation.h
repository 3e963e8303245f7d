// The text collation of every family database: TMRTEXT.
//
// Guarantees:
//   * Deterministic: it never consults the machine's locale, so an index
//     built on one machine holds on every other.
//   * In the database (TMRTEXT, and CompareTextUtf8) texts that differ only
//     in letter case are equal, as the family database has always compared
//     them: WHERE [Tag] = 'birt' finds "BIRT", and a unique index refuses
//     "Birth" beside "BIRTH". Accents still count (é != e).
//   * CompareText, for sorting in memory, adds the case level and then the
//     code points, so its order is total and refines the database order.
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
// the version it was indexed with (the low byte of PRAGMA user_version) and is
// reindexed when it differs (DbDatabase does that on open).
#pragma once

#include <QString>
#include <QStringView>

#include <sqlite3.h>

constexpr const char* kTextCollation = "TMRTEXT";
// Level 1 alone: texts with the same letters are equal, whatever their case,
// accents and expansion marks ("Straße" = "STRASSE"). An index on such a
// column finds every form of a word by one seek; its order is TMRTEXT's
// with the forms of one word as ties. Indexed with the same version.
constexpr const char* kTextLettersCollation = "TMRLETTERS";
constexpr int kTextCollationVersion = 2;

// Registers TMRTEXT (levels 1 and 2) and TMRLETTERS (level 1) on db for
// UTF-8 and UTF-16 text; returns the SQLite result code.
int RegisterTextCollation(sqlite3* db);

// The comparison functions RegisterTextCollation installs (for the loadable
// extension that gives other SQLite tools the same order).
int CollateTextUtf8(void*, int aLength, const void* a, int bLength, const void* b);
int CollateTextUtf16(void*, int aLength, const void* a, int bLength, const void* b);
int CollateTextLettersUtf8(void*, int aLength, const void* a, int bLength, const void* b);
int CollateTextLettersUtf16(void*, int aLength, const void* a, int bLength, const void* b);

// Every collation RegisterTextCollation installs, for each encoding; the
// loadable extension installs the same list through its host.
struct TextCollationEntry
{
    const char* name;
    int encoding;
    int (*compare)(void*, int, const void*, int, const void*);
};
inline constexpr TextCollationEntry kTextCollations[] = {
    {kTextCollation, SQLITE_UTF8, CollateTextUtf8},
    {kTextCollation, SQLITE_UTF16, CollateTextUtf16},
    {kTextLettersCollation, SQLITE_UTF8, CollateTextLettersUtf8},
    {kTextLettersCollation, SQLITE_UTF16, CollateTextLettersUtf16},
};

// The TMRTEXT order for in-memory sorting: <0, 0, >0.
int CompareText(QStringView a, QStringView b);

// Levels 1 and 2 only: 0 when a and b differ at most in case
// (CompareTextIgnoringCase(u"MÜLLER", u"müller") == 0).
int CompareTextIgnoringCase(QStringView a, QStringView b);

// Level 1 only: 0 when a and b have the same letters, whatever their case,
// accents and expansion marks (CompareTextLetters(u"Straße", u"STRASSE") == 0).
// Such texts lie next to one another in the TMRTEXT order.
int CompareTextLetters(QStringView a, QStringView b);

// A text above, in the TMRTEXT order, every text that begins with prefix
// and is at most 255 characters longer (a stored text is at most 255), so
// that "column >= prefix AND column < TextPrefixEnd(prefix)" reads from an
// index every row whose text begins with prefix in any letter case (and
// their accented variants, which lie among them).
QString TextPrefixEnd(const QString& prefix);

// The TMRTEXT order (levels 1 and 2) on UTF-8 bytes (lengths in bytes).
int CompareTextUtf8(const char* a, int aLength, const char* b, int bLength);

// The comparison without its shortcut for plain ASCII texts, which must
// order every pair as this does (for tests of the shortcut). withCase adds
// level 3 as CompareText does.
int CompareTextFullPath(QStringView a, QStringView b, bool withCase);
int CompareTextUtf8FullPath(const char* a, int aLength, const char* b, int bLength);

// The folding TMRTEXT's levels rest on, for other code that folds text
// (FoldAccents) so that every folding in the program agrees with the index
// order.
//
// The combining accents U+0300 to U+036F: level 2 marks, never letters.
constexpr bool IsCombiningAccent(char32_t cp)
{
    return cp >= 0x0300 && cp <= 0x036F;
}

// A letter that holds its mark inside it or is a ligature, and so has no
// Unicode decomposition, folded to the base letters TMRTEXT compares it by,
// in the letter's own case: ø -> o, Ł -> L, Đ -> D, ð -> d, ı -> i, ħ -> h,
// ß -> ss, ẞ -> SS, Æ -> AE, Œ -> OE, Þ -> TH, ŋ -> n, ς -> σ. Empty for
// every other code point (letters with a decomposition included: decompose
// those first). *diacritic (when given) tells whether the fold takes a mark
// off (a stroke or bar, the dot of ı) rather than splitting a ligature or
// replacing a letter form.
QStringView FoldBaseLetter(char32_t cp, bool* diacritic = nullptr);
