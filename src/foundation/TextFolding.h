#pragma once

#include <QString>
#include <QStringView>

// Folding of text for searching and sound keys, the same on every machine: it
// depends on Qt's own Unicode tables only, never on the machine's locale.
//
// - compatibility forms become their plain forms (full-width letters,
//   ligatures such as "ﬁ", superscript digits), and accented letters are split
//   into base letter and combining marks (Unicode decomposition NFKD);
// - decimal digits of every script become 0-9;
// - the combining diacritical marks U+0300 to U+036F are dropped;
// - letters that carry their diacritic inside the letter and so have no
//   decomposition fold to their base letters exactly as the database
//   collation folds them (FoldBaseLetter): Ø ø Ł ł Đ đ Ð ð ı Ħ ħ to
//   O o L l D d D d i H h and so on, and the ligature letters ß ẞ Æ æ Œ œ Þ þ
//   to ss SS AE ae OE oe TH th;
//
// Case is kept. *marksRemoved (when given) tells whether a diacritic was taken
// off: a combining mark dropped or a letter with a stroke or bar folded.
QString FoldAccents(QStringView text, bool* marksRemoved = nullptr);
