/*
 * Turns semicolon-separated category strings into flat lists of names, descriptions and code
 * entries. The constructor does all the parsing, and Get builds one shared catalogue on its first
 * call. The lookups scan the entries in order and return positions in that list, not sequence
 * numbers.
 */
#include "eventtags/FieldCodeCatalogue.h"

#include "foundation/StringLoader.h"

namespace {

enum : int { kStrAllCategories = 1918, kStrAllDescription = 41687 };

} // namespace

CFieldCodeCatalogue::CFieldCodeCatalogue(const QString& allName, const QString& allDescription,
    const QStringList& strings)
{
    // Index 0 of both lists is the item for all categories, so each later index equals its
    // category number.
    m_names << allName;
    m_descriptions << allDescription + QLatin1Char(':');
    int sequence = 0;
    for (int at = 0; at < strings.size(); ++at) {
        QString text = strings[at];
        if (!text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        QStringList parts = text.split(QLatin1Char(';'));
        parts.removeLast(); // after the final ";"
        m_names << parts.value(0);
        m_descriptions << parts.value(1) + QLatin1Char(':');
        // Codes start at part 2, and a last code without a description is dropped:
        // "Name;About;A;x;B" gives one entry, A.
        for (int part = 2; part + 1 < parts.size(); part += 2) {
            FieldCodeEntry entry;
            entry.categoryString = at < 11 ? kCategoryStrings[at] : 0;
            entry.category = at + 1;
            entry.sequence = ++sequence;
            entry.code = parts[part];
            entry.description = parts[part + 1];
            // The search starts at 1, so a parenthesis that opens the description does not count.
            if ((entry.code == QLatin1String("GS") || entry.code == QLatin1String("RS"))
                && entry.description.indexOf(QLatin1Char('('), 1) > 0)
                entry.flags |= kFieldCodeRecordCitation;
            m_entries << entry;
        }
    }
}

const CFieldCodeCatalogue& CFieldCodeCatalogue::Get()
{
    static const CFieldCodeCatalogue catalogue = [] {
        QStringList strings;
        for (int id : kCategoryStrings)
            strings << ResString(id);
        return CFieldCodeCatalogue(ResString(kStrAllCategories), ResString(kStrAllDescription), strings);
    }();
    return catalogue;
}

QList<int> CFieldCodeCatalogue::EntriesOf(int category) const
{
    QList<int> shown;
    for (int at = 0; at < m_entries.size(); ++at) {
        if (category == 0 || m_entries[at].category == category)
            shown << at;
    }
    return shown;
}

// The match is case-sensitive, and the first of duplicate codes wins.
int CFieldCodeCatalogue::FindEntry(const QString& code) const
{
    for (int at = 0; at < m_entries.size(); ++at) {
        if (m_entries[at].code == code)
            return at;
    }
    return -1;
}
