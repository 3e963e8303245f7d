// The common-misspellings file as the spelling options show and edit it:
// one "misspelling=replacement" a line.
//
// Guarantees:
//   * Writing goes through a temporary file renamed over the old one: a
//     failed write leaves the previous file whole.
//   * Lines are read as UTF-8 (Latin-1 when the file is not valid UTF-8) and
//     written as UTF-8 with CR LF line ends.
#pragma once

#include <QList>
#include <QString>

struct CommonMisspelling
{
    QString misspelling;
    QString replacement;
    bool operator==(const CommonMisspelling&) const = default;
};

// The lines holding "=", in file order, each side trimmed (an empty
// misspelling is kept: the list shows what the file holds); false when the
// file cannot be read.
bool ReadCommonMisspellings(const QString& path, QList<CommonMisspelling>& pairs);
// Writes every pair whose misspelling is not the placeholder, empty ones
// included; false when the file could not be written.
bool WriteCommonMisspellings(const QString& path, const QList<CommonMisspelling>& pairs, const QString& placeholder);
