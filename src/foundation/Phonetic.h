#pragma once

#include <QString>
#include <QStringView>

// Codes by which names of people are searched by sound.

// Writes the text without its accents to `output`: compatibility forms and
// digits folded, accented letters reduced to their base letters (see
// FoldAccents). Returns true when at least one diacritic was removed.
bool RemoveCombiningMarks(QStringView input, QString& output);

// The program's own four-character phonetic key of a name, built by rewriting
// rules tuned to European surnames and stored with every name; blanks pad a
// short key ("B   "), a name without letters gives four blanks. The result
// lives in one string per thread that the next call overwrites: copy it.
const QString& PhoneticKey(QStringView name);

// The four-character Soundex code (letter and three digits) of a name, or an
// empty text when the name holds no letter. Only a letter equal to the
// character just before it is skipped, so "Jackson" is "J222".
QString& SoundexCode(QString& out, QStringView name);
