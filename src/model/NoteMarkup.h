// The stored markup of notes and long texts, converted for output, import
// and export. Private passages are enclosed in escaped braces ("\{" "\}" in
// the stored rich text); a literal brace is stored as "\\\{" or "\\\}".
//
// Guarantees:
//   * A brace without a partner never hides text: the passage is closed
//     right behind it around a warning, so the text after it is kept.
//   * A literal brace is never taken for a marker.
#pragma once

#include <QString>

// Options of FilterBracedText.
enum : int {
    kBracesKeepPassages = 0x1,  // keep private passages, drop only their braces
    kBracesPlainText = 0x2,     // the text is plain: escape it first
    kBracesKeepLiterals = 0x4,  // leave literal braces escaped
};

// The text with its private passages removed (or kept), as output shows it.
QString FilterBracedText(const QString& text, int flags);

// The GEDCOM source programs whose note markup is converted.
enum : int { kSourceTmg = 2, kSourceLegacy = 6, kSourceTamrix = 7, kSourceRootsMagic = 9 };
// Option of the conversions: the text is plain, not rich text.
inline constexpr int kMarkupPlainText = 0x2;

// A note of the source program in this program's markup.
QString ConvertImportedNoteMarkup(const QString& text, int sourceProgram, int flags);
// A note in the markup of the target program of an export.
QString ConvertNoteMarkupForExport(const QString& text, int sourceProgram, int flags);
