/*
 * Reads the misspelling pairs from a text file into a list and writes such a list back, replacing
 * the file only when every byte was written.
 */
#include "prefs/CommonMisspellings.h"

#include "prefs/SpellDictionary.h"

#include <QSaveFile>

bool ReadCommonMisspellings(const QString& path, QList<CommonMisspelling>& pairs)
{
    // Cleared first, so a failed read leaves an empty list and not the old pairs.
    pairs.clear();
    QStringList lines;
    if (!ReadSpellTextLines(path, lines))
        return false;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // The first '=' divides the line: "a=b=c" gives "a" and "b=c".
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        pairs.append({trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed()});
    }
    return true;
}

bool WriteCommonMisspellings(const QString& path, const QList<CommonMisspelling>& pairs, const QString& placeholder)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const CommonMisspelling& pair : pairs) {
        if (pair.misspelling == placeholder)
            continue;
        bytes += (pair.misspelling + QLatin1Char('=') + pair.replacement).toUtf8();
        bytes += "\r\n";
    }
    // After a short write the temporary file is dropped, so commit cannot replace the good file.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
