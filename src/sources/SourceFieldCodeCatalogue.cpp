/*
 * Turns a few semicolon-separated resource strings into a numbered catalogue of field codes
 * grouped by category. TheSourceFieldCodeCatalogue loads the strings and has
 * BuildSourceFieldCodeCatalogue parse them once, and FindSourceFieldCode searches the result. The
 * look-up methods return pointers into the entries list, so they hold only while that list lives
 * unchanged.
 */
#include "sources/SourceFieldCodeCatalogue.h"

#include "foundation/StringLoader.h"

namespace {

// The category strings in category order.
constexpr int kCategoryStrings[] = {649, 650, 651, 652, 646, 645, 648};
constexpr int kStrAllName = 1918;
constexpr int kStrAllDescription = 41687;

QString WithColon(const QString& text)
{
    return text.endsWith(QLatin1Char(':')) ? text : text + QLatin1Char(':');
}

} // namespace

const SourceFieldCodeEntry* SourceFieldCodeCatalogue::EntryOfNumber(int number) const
{
    for (const SourceFieldCodeEntry& entry : entries) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

QList<const SourceFieldCodeEntry*> SourceFieldCodeCatalogue::EntriesOf(int category) const
{
    QList<const SourceFieldCodeEntry*> listed;
    for (const SourceFieldCodeEntry& entry : entries) {
        // Category 0 selects all entries, matching the "all" name that the builder puts at index
        // 0.
        if (category == 0 || entry.category == category)
            listed.append(&entry);
    }
    return listed;
}

SourceFieldCodeCatalogue BuildSourceFieldCodeCatalogue(const QList<QPair<int, QString>>& categories,
    const QString& allName, const QString& allDescription)
{
    SourceFieldCodeCatalogue catalogue;
    catalogue.categoryNames.append(allName);
    catalogue.categoryDescriptions.append(WithColon(allDescription));
    // The number runs on across categories, so an entry's number is its index in the list plus 1.
    int number = 0;
    for (qsizetype index = 0; index < categories.size(); ++index) {
        QString text = categories.at(index).second;
        // With a closing ";" ensured, "N;D;A;a;B;b" splits into seven parts, the last one empty.
        // Count is then 6 and the loop takes the pairs at 2 and 4.
        if (!text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        const QStringList parts = text.split(QLatin1Char(';'));
        // The last part is the empty one after the final ";".
        const qsizetype count = parts.size() - 1;
        catalogue.categoryNames.append(parts.value(0));
        catalogue.categoryDescriptions.append(WithColon(parts.value(1)));
        for (qsizetype part = 2; part < count; part += 2) {
            SourceFieldCodeEntry entry;
            entry.stringId = categories.at(index).first;
            entry.category = int(index) + 1;
            entry.number = ++number;
            entry.code = parts.at(part);
            // value gives an empty text where a part is absent, so a code without a description
            // still gets an entry.
            entry.description = parts.value(part + 1);
            catalogue.entries.append(entry);
        }
    }
    return catalogue;
}

const SourceFieldCodeCatalogue& TheSourceFieldCodeCatalogue()
{
    // Built on the first call and kept until the program ends, so the texts stay as ResString gave
    // them then.
    static const SourceFieldCodeCatalogue catalogue = [] {
        QList<QPair<int, QString>> categories;
        for (int id : kCategoryStrings)
            categories.append({id, ResString(id)});
        return BuildSourceFieldCodeCatalogue(categories, ResString(kStrAllName), ResString(kStrAllDescription));
    }();
    return catalogue;
}

// Returns the index in entries, not the number, or -1. The comparison is exact, including case,
// and the first of equal codes wins.
int FindSourceFieldCode(const QString& text)
{
    // Without this check an empty text would match an entry whose code is blank.
    if (text.isEmpty())
        return -1;
    const QList<SourceFieldCodeEntry>& entries = TheSourceFieldCodeCatalogue().entries;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        if (entries.at(index).code == text)
            return int(index);
    }
    return -1;
}
