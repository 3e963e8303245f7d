#pragma once

#include <QMap>
#include <QString>

#include <functional>

// Small text helpers around the rich-text engine: the texts several
// subsystems write around rich text, the colouring, marking and renumbering
// of bracketed field codes, charset runs and Unicode escapes.
//
// Guarantees: every scan is bounded by the text (numbers read at most ten
// digits); escaped characters (after an odd run of backslashes) are text and
// never taken as markup.

// Texts several subsystems write around rich text.
namespace RtfOutput {
// The ending the rich-text box and the report writers give a block of RTF.
inline const QString kParagraphEnd = QStringLiteral("\n\\par }");
// The letters that may follow the number of a source marker.
inline const QString kFootnoteSuffixes = QStringLiteral("S-~+*");
// The opening and closing of an index entry in an output format (0 RTF,
// 1 HTML, other: text).
QString IndexEntryOpening(int outputFormat);
QString IndexEntryClosing(int outputFormat);
inline const QString kEmpty;
} // namespace RtfOutput

// Module functions of the engine.

// Wraps every bracketed code in a colour group: "{\cf2 " + code + "}" when the
// field-code test accepts it (with flags), else "{\cf3 "; "\cf0" instead when
// the preference colour is 0. Flag 4 leaves the formatting codes [BOLD],
// [ITAL], [UNDL], [CR] and [TAB] uncoloured.
void MarkupToColouredRtf(QString& text, unsigned flags = 0);
enum : unsigned { kColourSkipFormatCodes = 0x4 };
// Sets map[index] = 0 for every numbered field code of the text; 1 when at
// least one was found.
int MarkUsedFieldCodes(const QString& text, QMap<qint64, int>& used);
// Rewrites every field code "code" + oldNumber: newNumber 0 removes the
// bracketed code, a negative number replaces it by expand(code) (trimmed on
// the right; removed without an expander), any other the number. Returns the
// number of codes handled; 0 (text unchanged) when "code%d" does not occur.
int RenumberFieldCode(QString& text, const QString& code, int oldNumber, int newNumber,
                      const std::function<QString(const QString&)>& expand = {});
// Every unescaped "\par", "\line" and "\tab" becomes a blank (none added when
// a blank follows).
void StripBreakControls(QString& text);
// Charset runs "{\,N\'hh...}" (also "{\fN\'hh...}" with N > 99, as a header
// leaves them) become "\uC?" escapes, the bytes read in the code page of
// character set N - 100. Returns the number of bytes converted.
int ExpandCharsetRuns(QString& text);
// Replaces every Unicode escape "\uN" followed by a "\'hh" fallback by the
// character N (N < 0 stands for N + 65536); the fallback escapes go with it,
// as many as the last "\ucN" says (1 without one). Escaped backslashes are
// text. Returns the number of escapes replaced.
int DecodeUnicodeEscapes(QString& text);
// Compares two stored texts as the characters they show through charset runs
// and Unicode escapes: 0 when equal, else like QString::compare (case
// counts).
int CompareRichNames(const QString& a, const QString& b);
// The exact line spacing after the first "\sl-" in twips, or 244.
int GetRtfLineSpacing(const QString& rtf);
