/*
 * Turns text typed on the preference pages into values to store and builds the sample date, using
 * functions that keep no state.
 */
#include "prefs/PrefsPageValues.h"

#include <limits>

namespace PrefsPageValues {

QString DateSample(int order, const QString& day, const QString& month, const QString& separator,
    const QString& secondSeparator)
{
    const QString first = separator.isEmpty() ? QStringLiteral(" ") : separator;
    QString second = secondSeparator;
    if (second.isEmpty() || second == QLatin1String(","))
        second += QLatin1Char(' ');
    const QString year = QStringLiteral("1962");
    if (order == 0)
        return day + first + month + second + year;
    if (order == 2)
        return year + first + month + second + day;
    return month + first + day + second + year;
}

QString StoredSeparator(const QString& typed)
{
    return typed.isEmpty() ? QStringLiteral(" ") : typed.left(1);
}

int LeadingNumber(const QString& typed)
{
    long long value = 0;
    // Only the digits 0 to 9 count, so a sign or leading blank ends the number at once and "-5"
    // gives 0.
    for (const QChar c : typed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        // Testing after each digit keeps the wider value from overflowing, however long the text
        // is.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return int(value);
}

QString PercentText(int value)
{
    return QString::asprintf("%d%%", value);
}

FolderChange ClassifyFolderChange(const QString& remembered, const QString& typed)
{
    if (typed == remembered)
        return FolderChange::Same;
    // Stored paths may carry either separator.
    for (const QChar separator : {QLatin1Char('\\'), QLatin1Char('/')}) {
        // "C:/Data" and "C:/Data/" differ only by the separator, in either direction. A difference
        // in case alone counts as a move.
        if (typed == remembered + separator || remembered == typed + separator)
            return FolderChange::SeparatorOnly;
    }
    return FolderChange::Moved;
}

} // namespace PrefsPageValues
