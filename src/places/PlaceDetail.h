// The detail in front of a typed place: a house number, "near", "the old
// mill" - the lower-case words before the first capitalised word, which
// describe where inside the place something happened and are kept apart
// from the place itself.
//
// Guarantees:
// - A number that directly precedes the first capitalised word stays with
//   the place ("5 Church Lane"); a detail of only blanks and commas is
//   never split off.
// - Detail and remaining text together hold every character of the typed
//   text but the one blank that separated them.
#pragma once

#include <QString>

// Splits the leading detail off text: detail receives it as written (a
// trailing comma included), text keeps what follows the separating
// character (empty when the detail used it all up). Scanning starts after
// prefix when text begins with it; the prefix stays in text. True when a
// detail was split off; otherwise text and detail are left unchanged.
bool SplitPlaceDetail(QString& text, QString& detail, const QString& prefix = QString());
