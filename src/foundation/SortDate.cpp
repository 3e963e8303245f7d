/*
 * Packs a date into one integer and combines that key with the flags at the front of its date
 * text. Functions that change the year, month or day split the key into true values, edit them and
 * build it again, so the mirrored BC form stays consistent. A missing date, 0 or NO_VALUE, is
 * handled before the rebuild, because its parts 0/0/0 with qualifier 2 would otherwise become the
 * key 2. The functions that look for flags find the block through ReadDateTextFlags. Date-times
 * are converted at the end, with the time of day as an hhmmss number.
 */
#include "foundation/SortDate.h"

#include "foundation/NullValues.h"

#include <cstdlib>

namespace {

// Matched against the whole text, case included; it has no flags block, so it must be tested apart
// from the flags.
const QString kOldEstimate = QStringLiteral("TM EST");

bool isNone(int sortDate)
{
    return sortDate == 0 || sortDate == NO_VALUE;
}

// Builds a key in the form of the given year's sign, so that a BC date stays
// a BC date after its parts were changed.
int rebuild(int year, int month, int day, int q)
{
    return MakeSortDate(year, month, day, q);
}

} // namespace

int MakeSortDate(int year, int month, int day, int q)
{
    if (year >= 0)
        return year * 100000 + month * 1000 + day * 10 + q;
    const int y = -year;
    // Mirroring makes a later day of the same BC year a smaller magnitude and so a greater key. 15
    // March 44 BC, exact, has month 9, day 16 and qualifier 7, giving -4409167; an unknown month
    // or day 0 is stored as 12 or 31.
    return -(y * 100000 + (12 - month) * 1000 + (31 - day) * 10 + (9 - q));
}

void SplitSortDate(int sortDate, int& year, int& month, int& day, int& q)
{
    if (isNone(sortDate)) {
        year = month = day = 0;
        q = DQ_EXACT;
        return;
    }
    const int magnitude = std::abs(sortDate);
    year = magnitude / 100000;
    month = magnitude % 100000 / 1000;
    day = magnitude % 1000 / 10;
    q = magnitude % 10;
    if (sortDate < 0) {
        year = -year;
        month = 12 - month;
        day = 31 - day;
        q = 9 - q;
    }
    // Runs after the mirroring is undone, so it sees true values. Both 0 and 99 thus reach callers
    // as the one value 0 for unknown.
    if (month == 99)
        month = 0;
    if (day == 99)
        day = 0;
}

int GetSortDateQualifier(int sortDate, int defaultQualifier)
{
    if (isNone(sortDate))
        return defaultQualifier;
    if (sortDate > 0)
        return sortDate % 10;
    return 9 - (-sortDate) % 10;
}

int SetSortDateQualifier(int sortDate, int q)
{
    // Without a date the result is the bare qualifier: 5 is read back as 5 by
    // GetSortDateQualifier, but 0 still means no date.
    if (isNone(sortDate))
        return q;
    if (sortDate > 0)
        return sortDate / 10 * 10 + q;
    // Division truncates towards zero, so -4409167 becomes -4409160, and qualifier 5 is then
    // stored mirrored as 4: -4409164.
    return sortDate / 10 * 10 - (9 - q);
}

DateTextFlags ReadDateTextFlags(const QString& dateText)
{
    DateTextFlags flags;
    if (dateText.isEmpty() || dateText.at(0) != QLatin1Char('|'))
        return flags;
    flags.present = true;
    const qsizetype close = dateText.indexOf(QLatin1Char('|'), 1);
    flags.closed = close >= 0;
    // For an unclosed block the end is the text's length, so loops up to it treat everything after
    // the first bar as flags.
    flags.end = int(flags.closed ? close : dateText.size());
    return flags;
}

// An unclosed block, or an E or S among the flags, means there is no range end to read. Text
// without leading digits adds 0, which also leaves base as it was.
int GetRangeEndKey(const QString& dateText, int base)
{
    if (dateText.isEmpty() || dateText == kOldEstimate)
        return base;
    qsizetype pos = 0;
    const DateTextFlags flags = ReadDateTextFlags(dateText);
    if (flags.present) {
        if (!flags.closed)
            return base;
        for (int i = 1; i < flags.end; ++i) {
            const QChar c = dateText.at(i);
            if (c == QLatin1Char('E') || c == QLatin1Char('S'))
                return base;
        }
        pos = flags.end + 1;
    }
    // A decimal number, as atoi reads it: optional sign, then digits.
    qsizetype i = pos;
    bool negative = false;
    if (i < dateText.size() && (dateText.at(i) == QLatin1Char('-') || dateText.at(i) == QLatin1Char('+'))) {
        negative = dateText.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    while (i < dateText.size() && dateText.at(i).isDigit() && dateText.at(i).unicode() < 128) {
        value = value * 10 + (dateText.at(i).unicode() - '0');
        if (value > 2000000000)
            break;
        ++i;
    }
    int number = int(negative ? -value : value);
    // Clears the qualifier digit, for BC keys too, as division truncates towards zero. 185006032
    // becomes 185006030, so a base of 2 puts qualifier 2 in its place.
    number = number / 10 * 10;
    return base + number;
}

bool DateTextHasPhrase(const QString& dateText)
{
    const DateTextFlags flags = ReadDateTextFlags(dateText);
    if (!flags.present)
        return false;
    // A further bar directly after the closed block rules the phrase out, even when S is among the
    // flags.
    if (flags.closed && flags.end + 1 < dateText.size() && dateText.at(flags.end + 1) == QLatin1Char('|'))
        return false;
    for (int i = 1; i < flags.end; ++i)
        if (dateText.at(i) == QLatin1Char('S'))
            return true;
    return false;
}

int GetFlaggedSortDate(int sortDate, const QString& dateText, bool phraseAsNone)
{
    if (dateText == kOldEstimate)
        return 0;
    const DateTextFlags flags = ReadDateTextFlags(dateText);
    if (!flags.present)
        return sortDate;
    int year = 0, month = 0, day = 0, q = 0;
    SplitSortDate(sortDate, year, month, day, q);
    // Flags apply in text order and add up. For 185006032, D gives 185006002 and M gives
    // 185000002, since a day means nothing without its month; E discards the date whatever else is
    // set.
    for (int i = 1; i < flags.end; ++i) {
        switch (dateText.at(i).unicode()) {
        case 'E':
            return 0;
        case 'M':
            month = 0;
            day = 0;
            break;
        case 'D':
            day = 0;
            break;
        case 'S':
            if (phraseAsNone)
                return 0;
            break;
        default:
            break;
        }
    }
    // Comes after the loop so that E, or S with phraseAsNone, still turns NO_VALUE into 0.
    if (isNone(sortDate))
        return sortDate;
    return rebuild(year, month, day, q);
}

void UpgradeDateText(QString& text)
{
    if (text == kOldEstimate) {
        text.clear();
        return;
    }
    const DateTextFlags flags = ReadDateTextFlags(text);
    if (!flags.present)
        return;
    QString block;
    for (int i = 1; i < flags.end; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('D') || c == QLatin1Char('E') || c == QLatin1Char('M'))
            continue;
        block += c;
    }
    QString rest = flags.closed ? text.mid(flags.end + 1) : QString();
    text = QLatin1Char('|') + block + (flags.closed ? QStringLiteral("|") : QString()) + rest;
    // When no flag is left, the two bars meet and are removed: "|D|x" becomes "x", while "|DS|x"
    // becomes "|S|x".
    if (text.startsWith(QLatin1String("||")))
        text = text.mid(2);
}

int MaskSortDate(int sortDate, bool noDay, bool noMonth, bool noYear)
{
    if (isNone(sortDate))
        return sortDate;
    int year = 0, month = 0, day = 0, q = 0;
    SplitSortDate(sortDate, year, month, day, q);
    if (noDay)
        day = 0;
    // Unlike the M flag, this leaves the day alone: 185006032 becomes 185000032 unless noDay is
    // set as well.
    if (noMonth)
        month = 0;
    if (noYear) {
        // Keep the era of the key: a BC key without a year is built in the BC
        // form of year 0, which the plain key cannot express, so it drops to
        // the AD form.
        year = 0;
    }
    return rebuild(year, month, day, q);
}

// The year comes from other, and its month if known; its day counts only together with its month,
// and base fills the gaps. Base 185006032 with other 190000002 and q 5 gives 190006035.
int MergeSortDates(int base, int other, int q)
{
    int by = 0, bm = 0, bd = 0, bq = 0;
    SplitSortDate(base, by, bm, bd, bq);
    if (isNone(other)) {
        // With nothing to merge, an open-ended base (before or after) yields no date; other bases
        // are returned unchanged.
        if (!isNone(base) && (bq == DQ_BEFORE || bq == DQ_AFTER))
            return 0;
        return base;
    }
    int oy = 0, om = 0, od = 0, oq = 0;
    SplitSortDate(other, oy, om, od, oq);
    int month = bm;
    int day = bd;
    if (om != 0) {
        month = om;
        day = od != 0 ? od : bd;
    }
    int qualifier = oq;
    // Only the qualifiers from exact to interpreted give way to q; before, until, between, from
    // and after keep their meaning.
    if (q > 0 && oq >= 2 && oq <= 6)
        qualifier = q;
    return rebuild(oy, month, day, qualifier);
}

int SetDateIfEmpty(int& sortDate, QString& text, int newSortDate, const QString& newText)
{
    // Both halves must be empty, so a text without a sort date is never overwritten. The result 1
    // tells the caller that the pair was stored.
    if (sortDate != 0 || !text.isEmpty())
        return 0;
    sortDate = newSortDate;
    text = newText;
    return 1;
}

int SortDateFromDateTime(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    return date.year() * 100000 + date.month() * 1000 + date.day() * 10 + DQ_EXACT;
}

void SortDateToDateTime(QDateTime& out, int sortDate, int hhmmss)
{
    if (isNone(sortDate)) {
        out = QDateTime();
        return;
    }
    int year = 0, month = 0, day = 0, q = 0;
    SplitSortDate(sortDate, year, month, day, q);
    // 143005 splits into 14, 30 and 5. Each part is checked on its own below, so 253015 keeps its
    // minutes and seconds and becomes 0:30:15.
    int hour = hhmmss / 10000;
    int minute = hhmmss / 100 % 100;
    int second = hhmmss % 100;
    if (hour < 0 || hour > 23)
        hour = 0;
    if (minute < 0 || minute > 59)
        minute = 0;
    if (second < 0 || second > 59)
        second = 0;
    // An unknown day or month makes no calendar date: the value is invalid
    // but not null, as a date-time with status invalid.
    out = QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

int TimeToNumber(const QDateTime& dateTime)
{
    const QTime time = dateTime.time();
    return time.hour() * 10000 + time.minute() * 100 + time.second();
}

int ParseTimeText(const QString& text)
{
    QString digits;
    // Parts are taken by position, whatever the separators are: "14:30:05" gives 143005. Text of
    // four characters or fewer contributes no digits and ends as 0.
    if (text.size() > 4)
        digits = text.left(2) + text.mid(3, 2);
    if (text.size() > 6)
        digits += text.mid(6, 2);
    // Blanks in place of the seconds must go before the padding, so that "14:30" followed by
    // blanks becomes 143000; otherwise reading would stop at 1430, which means 0:14:30.
    while (digits.endsWith(QLatin1Char(' ')))
        digits.chop(1);
    while (digits.size() < 6)
        digits += QLatin1Char('0');
    // atoi semantics: leading digits only.
    int value = 0;
    for (QChar c : digits) {
        if (c.unicode() < '0' || c.unicode() > '9')
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

void DateTimeFromTime(QDateTime& out, std::time_t calendarTime)
{
    // The seconds count from the epoch in UTC, so the date and hour obtained depend on the
    // machine's time zone.
    out = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(calendarTime), Qt::LocalTime);
}
