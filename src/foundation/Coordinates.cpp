/*
 * Converts between packed coordinate integers and their text form. Parsing splits the text with a
 * pattern, has the parts range-checked, then packs and signs them; formatting unpacks by division
 * and turns the sign back into a letter. The range check is also what reports an error, so
 * malformed and out-of-range texts show the same message.
 */
#include "foundation/Coordinates.h"

#include "foundation/NullValues.h"
#include "platform/MessageBoxes.h"

#include <QRegularExpression>

#include <cstdlib>

namespace {

enum : int { kStrBadLongitude = 2472, kStrBadLatitude = 2473 };

} // namespace

QString& FormatCoordinate(QString& out, int coordinate, bool longitude)
{
    out.clear();
    if (coordinate == 0 || coordinate == NO_VALUE)
        return out;
    // The zero code would otherwise print as 360 degrees. Digits come from the absolute value, the
    // letter from the sign: -1223045 gives "122 30 45 W".
    const int value = coordinate == kZeroCoordinate ? 0 : std::abs(coordinate);
    const int degrees = value / 10000;
    const int minutes = (value / 100) % 100;
    const int seconds = value % 100;
    const bool negative = coordinate < 0;
    if (longitude)
        out = QString::asprintf("%03d %02d %02d %c", degrees, minutes, seconds, negative ? 'W' : 'E');
    else
        out = QString::asprintf("%02d %02d %02d %c", degrees, minutes, seconds, negative ? 'S' : 'N');
    return out;
}

bool CheckCoordinate(int degrees, int minutes, int seconds, QChar letter, bool longitude, bool quiet)
{
    // The limit of 180 serves both kinds; the latitude branch tightens it to 90.
    bool valid = degrees >= 0 && minutes >= 0 && seconds >= 0 && degrees <= 180 && minutes <= 59 && seconds <= 59;
    const QChar upper = letter.toUpper();
    if (longitude) {
        if (degrees == 180 && (minutes != 0 || seconds != 0))
            valid = false;
        if (upper != QLatin1Char('E') && upper != QLatin1Char('W'))
            valid = false;
    } else {
        if (degrees > 90 || (degrees == 90 && (minutes != 0 || seconds != 0)))
            valid = false;
        if (upper != QLatin1Char('N') && upper != QLatin1Char('S'))
            valid = false;
    }
    if (!valid && !quiet)
        ErrorBoxRes(longitude ? kStrBadLongitude : kStrBadLatitude);
    return valid;
}

bool ParseCoordinate(int& coordinate, const QString& text, bool longitude, bool quiet)
{
    coordinate = 0;
    const QString input = text.left(99).toUpper();
    if (input.trimmed().isEmpty())
        return false;
    // Nine digits at most keep each number within int. Blanks are optional, and whatever follows
    // the letter is ignored. Without a letter, "12 34 56" matches with 5 seconds and "6" as the
    // letter, which the check then rejects.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?\\d{1,9})\\s*([+-]?\\d{1,9})\\s*([+-]?\\d{1,9})\\s*(\\S)"));
    const QRegularExpressionMatch match = pattern.match(input);
    if (!match.hasMatch()) {
        // Parts of -1 can't pass, so this call only shows the message, unless quiet.
        CheckCoordinate(-1, -1, -1, QChar(), longitude, quiet);
        return false;
    }
    const int degrees = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const int seconds = match.captured(3).toInt();
    const QChar letter = match.captured(4).at(0);
    if (!CheckCoordinate(degrees, minutes, seconds, letter, longitude, quiet))
        return false;
    int value = degrees * 10000 + minutes * 100 + seconds;
    // The input is already upper case, so one comparison is enough.
    if (letter == QLatin1Char(longitude ? 'W' : 'S'))
        value = -value;
    // 0 would read back as "no coordinate": the equator and the prime
    // meridian are stored as the code for zero.
    coordinate = value == 0 ? kZeroCoordinate : value;
    return true;
}
