#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The character sets of GEDCOM files: the codes an import decodes by, what a
// header's CHAR value means, the bytes of the four sets an export writes, and
// the decoding of 8-bit text. The byte work itself is the foundation's (the
// ANSEL converters, the encoded text file, the code pages through iconv).
//
// Guarantees:
//   - Every 8-bit set decodes from the file's raw bytes: a code page is
//     never reached through another, narrower one.
//   - A code page the converter lacks is never used: it is reported and the
//     text is read as ANSI instead.

// Character-set codes of an import.
enum GedcomCharSet : int {
    kCharSetAnsi = 0,
    kCharSetAnsel = 1,
    kCharSetUnicode = 2, // UTF-16, either byte order
    kCharSetUtf8 = 3,
    kCharSetIbmPc = 4,   // the OEM code page
    kCharSetFirstCodePage = 101, // from here on: a Windows code page number
};

// Export character-set indexes (the words of string 568).
enum GedcomExportCharSet : int {
    kExportAnsi = 0,
    kExportAnsel = 1,
    kExportUnicode = 2,
    kExportUtf8 = 3,
    kExportCharSetCount = 4,
};

// The meaning of a header's CHAR value.
struct GedcomCharValue
{
    int charSet = kCharSetAnsi;
    QString description;      // the value as the header description shows it
    bool switchToUtf8 = false; // an 8-bit file that declares UTF-8
    int unsupportedCodePage = 0; // a declared code page read as ANSI instead
};

// Interprets the value of "1 CHAR" under HEAD; utf16File and utf8File are
// the file's byte marks, which win over the declaration.
GedcomCharValue InterpretCharValue(const QString& value, bool utf16File, bool utf8File);

// The ANSI code page that 8-bit GEDCOM text is read and written in: that of
// the user-interface language (1252 when the converter lacks it).
int GedcomAnsiCodePage();
// The OEM code page that belongs to an ANSI code page (IBMPC files).
int OemCodePage(int ansiCodePage);

// Decodes the raw bytes of an 8-bit value in the set of the code (ANSI,
// ANSEL, IBMPC or a code page; UTF-8 for the two Unicode codes). Code pages
// give precomposed characters. *invalid counts bytes that were no character.
QString DecodeGedcomBytes(int charSet, QByteArrayView bytes, int* invalid = nullptr);

// Appends UTF-16 bytes as UTF-8 and returns how many bytes it used: all of
// them when final, else it leaves an odd last byte or a high surrogate at the
// end for the next call. Unpaired surrogates and a final odd byte become
// U+FFFD.
qsizetype AppendUtf16AsUtf8(QByteArrayView bytes, bool bigEndian, bool final, QByteArray& out);

// The CHAR word of an export character-set index ("ANSI", "ANSEL",
// "UNICODE", "UTF-8"); empty for an index outside 0 to 3.
QString ExportCharSetWord(int exportIndex);
// The open flags of the encoded text file for an export index (the ANSI
// mode for an index outside 0 to 3).
unsigned ExportFileFlags(int exportIndex);
