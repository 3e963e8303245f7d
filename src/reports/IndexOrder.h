// The order of a report's index entries: by their text without braces and
// without a leading bold mark, ignoring case in the report's language, then
// by page and output file.
#pragma once

#include <QList>
#include <QString>

class QCollator;

struct CRepIndexEntry
{
    QString text; // as found in the block: may hold braces and a bold mark
    quint16 flag = 0;
    quint32 page = 0;
    qint32 file = 0;
    QString link;
    QString display;
};

// The text the order compares: braces removed, then one leading "<b>" or
// "\b " dropped.
QString IndexEntrySortText(const QString& text);
// Negative, 0 or positive. The collator compares the texts (it should ignore
// case); without one the texts are compared ignoring case character by
// character.
int CompareIndexEntries(const CRepIndexEntry& a, const CRepIndexEntry& b, const QCollator* collator = nullptr);
// Sorts in place by CompareIndexEntries, comparing in the language (0: the
// output-language preference).
void SortIndexEntries(QList<CRepIndexEntry>& entries, int language);
