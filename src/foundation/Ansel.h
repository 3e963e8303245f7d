#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Conversion between ANSEL (the GEDCOM character set, in which a diacritic is
// a byte placed before the letter it modifies) and Unicode (where combining
// marks follow their letter). Both work on one line at a time.

// Reads a line whose characters hold ANSEL byte values (0-255) into Unicode.
// Diacritics are moved behind their base letter; "&#n;" decimal character
// references become the character they name. A byte from 0x80 that no table
// defines becomes U+FFFD and is counted in *invalidCount (when given), never
// read as the Latin-1 character of the same number. Returns true when at
// least one character was converted through the ANSEL table.
bool AnselToUnicode(QStringView in, QString& out, int* invalidCount = nullptr);

// Same, for the raw bytes of a line.
bool AnselToUnicode(QByteArrayView in, QString& out, int* invalidCount = nullptr);

// Writes Unicode text as ANSEL bytes. The text should be decomposed (NFD)
// first: a precomposed letter that is not in the table is written as "?".
// Combining marks are put before the byte of their base letter; a combining
// solidus overlay turns D, L, O (and lower case) into their stroked letters,
// a combining horn O and U (and lower case) into their horn letters. Both
// D with stroke and eth are written as 0xA3, the right cedilla and the
// palatalized hook as 0xF8, sharp s as 0xCF.
// Returns true when at least one character was converted through the table.
// Characters ANSEL cannot hold (each written as "?" or "/") are counted in
// *unmappable when given.
bool UnicodeToAnsel(QStringView in, QByteArray& out, int* unmappable = nullptr);
