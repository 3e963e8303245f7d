/*
 * Takes a multi-line address apart from its end: a postal code comes off the last line first, then
 * the rest of that line is tried as a place, and the lines left over are joined into the second
 * address field. The order matters, since a number still hanging on the town would be looked up
 * with it.
 */
#include "research/ContactAddress.h"

#include "model/ContactsSet.h"
#include "model/PlacesNamesSet.h"
#include "places/PlaceText.h"

#include <QStringList>

namespace {

constexpr int kHighestLevel = 5;
constexpr int kLowestLevel = 1;

bool IsPositiveNumber(const QString& word)
{
    bool ok = false;
    const qlonglong number = word.toLongLong(&ok);
    // The caller stores the word, not the number, so 01234 passes as 1234 and keeps its zero.
    return ok && number > 0 && !word.startsWith(QLatin1Char('+'));
}

} // namespace

bool SplitContactAddress(CContactsSet& contact, CPlaceTextParser& parser)
{
    QString address = contact.m_Address1;
    while (!address.isEmpty()
        && (address.endsWith(QLatin1Char('\r')) || address.endsWith(QLatin1Char('\n')) || address.endsWith(QLatin1Char(' '))))
        address.chop(1);
    contact.m_Address1 = address;
    const qsizetype lineEnd = address.indexOf(QStringLiteral("\r\n"));
    if (lineEnd <= 0 || !contact.m_Address2.isEmpty())
        return false;
    contact.m_Address1 = address.left(lineEnd);
    QStringList lines = address.mid(lineEnd + 2).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return true;
    // A number at the end of the last line is the postal code, unless the
    // contact has another one already.
    QString last = lines.takeLast();
    const qsizetype blank = last.lastIndexOf(QLatin1Char(' '));
    // Without a blank the index is -1, so mid(0) takes the whole line as the word.
    const QString word = last.mid(blank + 1);
    if (IsPositiveNumber(word) && (contact.m_ZipPostalCode.isEmpty() || contact.m_ZipPostalCode == word)) {
        contact.m_ZipPostalCode = word;
        last = blank < 0 ? QString() : last.left(blank);
        while (last.endsWith(QLatin1Char(' ')))
            last.chop(1);
    }
    QString town = last.trimmed();
    if (!town.isEmpty()) {
        const QString lastPart = town.section(QLatin1Char(','), -1).trimmed();
        CPlacesNamesSet names(contact.GetDatabase());
        int place = 0;
        if (!names.OpenChecked())
            place = 0;
        else if (names.LookupPlaceText(town))
            place = names.m_ID; // the whole line is a place on file
        else if (names.LookupPlaceText(lastPart))
            place = parser.ParsePlaceText(town, contact.m_Place, kHighestLevel, kLowestLevel, -1, QString());
        if (place > 0) {
            contact.m_Place = place;
            town.clear();
        }
    }
    // A town that gave no place goes back as the last part, so no text is lost: Flat 2 and Leeds
    // become "Flat 2, Leeds".
    if (!town.isEmpty())
        lines.append(town);
    contact.m_Address2 = lines.join(QStringLiteral(", "));
    return true;
}
