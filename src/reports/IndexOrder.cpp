/*
 * Sorting builds one collator and passes it to every comparison, which strips both texts afresh
 * and goes on to the later fields only while the earlier ones tie.
 */
#include "reports/IndexOrder.h"

#include "foundation/Languages.h"

#include <QCollator>

#include <algorithm>

QString IndexEntrySortText(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('{'));
    plain.remove(QLatin1Char('}'));
    // Braces are gone by now, so "{\b Smith}" has its mark in front and gives "Smith"; both marks
    // are three characters long.
    if (plain.startsWith(QLatin1String("<b>")) || plain.startsWith(QLatin1String("\\b ")))
        plain.remove(0, 3);
    return plain;
}

int CompareIndexEntries(const CRepIndexEntry& a, const CRepIndexEntry& b, const QCollator* collator)
{
    const QString left = IndexEntrySortText(a.text);
    const QString right = IndexEntrySortText(b.text);
    const int byText = collator ? collator->compare(left, right) : left.compare(right, Qt::CaseInsensitive);
    if (byText != 0)
        return byText;
    // On web pages two people of one name keep apart, each by its anchor.
    if (a.display != b.display)
        return a.display < b.display ? -1 : 1;
    if (a.page != b.page)
        return a.page < b.page ? -1 : 1;
    if (a.file != b.file)
        return a.file < b.file ? -1 : 1;
    // The flag and link take no part, so entries differing only there count as equal, and
    // std::sort may leave them in either order.
    return 0;
}

void SortIndexEntries(QList<CRepIndexEntry>& entries, int language)
{
    if (entries.isEmpty())
        return;
    const int resolved = language != 0 ? language : ResolveOutputLanguage();
    QCollator collator(GetLanguageLocale(resolved));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(entries.begin(), entries.end(),
        [&collator](const CRepIndexEntry& a, const CRepIndexEntry& b) { return CompareIndexEntries(a, b, &collator) < 0; });
}
