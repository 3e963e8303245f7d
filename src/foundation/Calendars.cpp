/*
 * Does calendar arithmetic on plain integers: it converts dates between five calendars, adds,
 * subtracts and compares packed sort dates, and turns a qualified date into a window that can be
 * tested for overlap. The Julian Day Number is the meeting point: a conversion goes from source
 * date to day number to target date, and day intervals are added there too. Hebrew and Islamic
 * dates take one more step through a separate absolute day count, shifted by a constant. Years are
 * signed with no year 0, so -1 is followed by 1, and code that crosses the eras corrects for it.
 * The only state is today's date, cached or fixed.
 */
#include "foundation/Calendars.h"

#include "foundation/DateParser.h"
#include "foundation/SortDate.h"

#include <QDate>
#include <QDateTime>

#include <array>

namespace {

// Absolute days and Julian Day Numbers differ by a constant: absolute day
// 1460971 (1 January AD 1, Gregorian) is day number 1721426.
constexpr int kAbsoluteToDayNumber = 260455;
// One less than the base for Hebrew dates: 1 Tishri of year 1 has day in year 1 and 1 elapsed day,
// so it falls on absolute day 87543.
constexpr int kHebrewEpoch = 87541;
// The day before the first Islamic date: IslamicToAbsolute gives 1687985 for day 1, month 1, year
// 1.
constexpr int kIslamicEpoch = 1687984;

// French republican year starts, years 1 to 14 (Gregorian).
constexpr std::array<std::array<int, 3>, 14> kFrenchYearStarts = {{
    {1792, 9, 22}, {1793, 9, 22}, {1794, 9, 22}, {1795, 9, 23}, {1796, 9, 22},
    {1797, 9, 22}, {1798, 9, 22}, {1799, 9, 23}, {1800, 9, 23}, {1801, 9, 23},
    {1802, 9, 23}, {1803, 9, 24}, {1804, 9, 23}, {1805, 9, 23},
}};

// The year must be 1 to 14, as it indexes the table unchecked; ConvertCalendarDate tests the range
// first.
int frenchYearStart(int year)
{
    const auto& s = kFrenchYearStarts[year - 1];
    return DateToDayNumber(s[0], s[1], s[2], CAL_GREGORIAN);
}

// Packs a date so that plain integer comparison follows time, for BC years too: 31 December of
// year -1 is -8769, below 10101 for 1 January of year 1. Month and day may be 0, which sorts
// before every real day of that year or month.
int windowValue(int year, int month, int day)
{
    return year * 10000 + month * 100 + day;
}

int previousYear(int year)
{
    return year == 1 ? -1 : year - 1;
}

int nextYear(int year)
{
    return year == -1 ? 1 : year + 1;
}

int windowFromDayNumber(int dayNumber)
{
    int y = 0, m = 0, d = 0;
    DayNumberToDate(dayNumber, y, m, d, CAL_GREGORIAN);
    return windowValue(y, m, d);
}

// The high end of a date with unknown parts: month 12, day 31.
int highEnd(int year, int month, int day)
{
    return windowValue(year, month == 0 ? 12 : month, day == 0 ? 31 : day);
}

// Lowers a day above 28 until the date exists; false when none does.
bool clipDay(int year, int month, int& day, bool& clipped)
{
    clipped = false;
    if (day <= 28)
        return true;
    const bool isBC = year < 0;
    const int absYear = isBC ? -year : year;
    // The loop gives up once 28 fails as well, since then the month or year is at fault and not
    // the day. 31 February 2023 is tried as 31, 30, 29 and 28, and ends as 28 with clipped set.
    while (!ValidateDate(false, absYear, month, day, isBC, true, DQ_EXACT)) {
        --day;
        clipped = true;
        if (day < 28)
            return false;
    }
    return true;
}

} // namespace

// Works in integer arithmetic that relies on division truncating toward zero. The parts are not
// range-checked, and a calendar other than these two gives 0.
int DateToDayNumber(int year, int month, int day, int calendar)
{
    // The formulas need an unbroken count of years, so -1 becomes 0, -2 becomes -1 and so on.
    // DayNumberToDate undoes this at its end.
    if (year < 0)
        ++year;
    if (calendar == CAL_GREGORIAN) {
        // This is -1 for January and February and 0 for later months, which counts those two with
        // the year before. The leap day then comes last in the counted year and needs no case of
        // its own.
        const int a = year + (month - 14) / 12;
        return (a + 4800) * 1461 / 4 + day + ((month - 14) % 12 + 12) * 367 / 12
               - (a + 4900) / 100 * 3 / 4 - 32075;
    }
    if (calendar == CAL_JULIAN)
        return year * 367 + day + month * 275 / 9 - ((month - 9) / 7 + year + 5001) * 7 / 4 + 1729777;
    return 0;
}

void DayNumberToDate(int dayNumber, int& year, int& month, int& day, int calendar)
{
    long long a = 0;
    long long c = 0;
    if (calendar == CAL_JULIAN) {
        a = dayNumber + 68607LL;
        // Days in 400 years: the Julian calendar has a leap day every fourth year without
        // exception, the Gregorian drops three of them, hence 146097 below.
        c = 146100;
    } else {
        a = dayNumber + 68569LL;
        c = 146097;
    }
    const long long d = 4 * a / c;
    a -= (c * d + 3) / 4;
    const long long e = 4000 * (a + 1) / 1461001;
    a += 31 - 1461 * e / 4;
    const long long f = 80 * a;
    const long long g = f / 26917;
    year = int(100 * d + e + g - 4900);
    month = int(f / 2447 - 12 * g + 2);
    day = int(a - (f / 2447) * 2447 / 80);
    if (year < 1)
        --year;
}

int SortDateToDayNumber(int sortDate)
{
    if (sortDate == 0)
        return 0;
    int y = 0, m = 0, d = 0, q = 0;
    SplitSortDate(sortDate, y, m, d, q);
    return DateToDayNumber(y, m, d, CAL_GREGORIAN);
}

int DayNumberToSortDate(int dayNumber)
{
    int y = 0, m = 0, d = 0;
    DayNumberToDate(dayNumber, y, m, d, CAL_GREGORIAN);
    return MakeSortDate(y, m, d, DQ_EXACT);
}

int GetDayOfWeek(int year, int month, int day)
{
    // 0 is Sunday. 1 January of year 1 has day number 1721426, and 1721427 % 7 is 1, a Monday.
    return (DateToDayNumber(year, month, day, CAL_GREGORIAN) + 1) % 7;
}

namespace {

// Holds an invalid date until SetFixedToday is called; LocalToday takes that as "use the clock".
// Passing an invalid date to SetFixedToday therefore returns to the clock.
QDate& fixedToday()
{
    static QDate day;
    return day;
}

} // namespace

QDate LocalToday()
{
    if (fixedToday().isValid())
        return fixedToday();
    static QDate today;
    static qint64 askedAt = -1;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The local date is looked up again only when the second has changed, so many ages computed in
    // a row share one look-up and midnight is still noticed.
    if (now != askedAt || !today.isValid()) {
        today = QDate::currentDate();
        askedAt = now;
    }
    return today;
}

void SetFixedToday(const QDate& day)
{
    fixedToday() = day;
}

// Reads the digits of the sort dates directly: year, two digits of month, two of day, one of
// qualifier. From 190006150 to 195006140 the years differ by 50, but 14 June comes before 15 June,
// so the result is 49. A month or day that is 0 on either side cannot take a year off.
int WholeYearsBetween(int fromSortDate, int untilSortDate)
{
    const int month = fromSortDate / 1000 % 100;
    const int day = fromSortDate / 10 % 100;
    const int untilMonth = untilSortDate / 1000 % 100;
    const int untilDay = untilSortDate / 10 % 100;
    int years = untilSortDate / 100000 - fromSortDate / 100000;
    if (month > 0 && untilMonth > 0
        && (untilMonth < month || (untilMonth == month && day > 0 && untilDay > 0 && untilDay < day)))
        --years;
    return years;
}

int AgeFromSortDate(int sortDate)
{
    if (sortDate == 0)
        return 0;
    const QDate today = LocalToday();
    return WholeYearsBetween(sortDate, MakeSortDate(today.year(), today.month(), today.day(), DQ_EXACT));
}

// Applies months, then years, then days. The day is clipped between the last two, so days are
// counted from a date that exists. The qualifier of the given date is dropped in favour of q, or
// of DQ_ABOUT when the day had to be clipped: 31 January 2023 plus one month is about 28 February
// 2023.
int AddDateInterval(int sortDate, int years, int months, int days, int q)
{
    if (sortDate == 0)
        return 0;
    int y = 0, m = 0, d = 0, oq = 0;
    SplitSortDate(sortDate, y, m, d, oq);
    if (m > 0 || months != 0) {
        m += months;
        // Months are counted from 0 for the division. November plus 3 gives 14, so carry 1 and
        // month 2; January minus 3 gives -2, which the borrow below turns into month 10 of the
        // year before.
        int carry = (m - 1) / 12;
        int month = (m - 1) % 12 + 1;
        if (month < 1) {  // a negative interval borrows whole years
            month += 12;
            --carry;
        }
        y += carry;
        m = month;
    }
    const bool wasBC = y < 0;
    y += years;
    // Skips the missing year 0: -5 plus 10 years gives 5, corrected to 6.
    if (wasBC && y >= 0)
        ++y;
    bool clipped = false;
    if (m > 0 && !clipDay(y, m, d, clipped))
        return 0;
    const int qualifier = clipped ? DQ_ABOUT : q;
    // With no days to add, a date of unknown month or day keeps its zeros; going through a day
    // number would invent a full date.
    if (days == 0 && (m == 0 || d == 0))
        return MakeSortDate(y, m, d, qualifier);
    const int key = DayNumberToSortDate(DateToDayNumber(y, m, d, CAL_GREGORIAN) + days);
    return SetSortDateQualifier(key, qualifier);
}

int SubtractDateInterval(int sortDate, int years, int months, int days)
{
    if (sortDate == 0)
        return 0;
    int y = 0, m = 0, d = 0, oq = 0;
    SplitSortDate(sortDate, y, m, d, oq);
    if (m > 0 || months != 0) {
        m -= months;
        if (m < 1) {
            // Here m is 0 or less. February minus 3 gives -1, so 13 / 12 takes one year and 12 -
            // 13 % 12 leaves month 11.
            y -= (12 - m) / 12;
            m = 12 - (12 - m) % 12;
        }
    }
    const bool wasAD = y > 0;
    y -= years;
    // The mirror of the step in AddDateInterval: 5 minus 10 years gives -5, corrected to -6.
    if (wasAD && y < 1)
        --y;
    bool clipped = false;
    if (m > 0 && !clipDay(y, m, d, clipped))
        return 0;
    const int qualifier = clipped ? DQ_ABOUT : DQ_EXACT;
    if (days == 0 && (m == 0 || d == 0))
        return MakeSortDate(y, m, d, qualifier);
    const int key = DayNumberToSortDate(DateToDayNumber(y, m, d, CAL_GREGORIAN) - days);
    return SetSortDateQualifier(key, qualifier);
}

void DateDifference(int sortDate1, int sortDate2, int& years, int& months, int& days)
{
    years = months = days = 0;
    if (sortDate1 == 0 || sortDate2 == 0)
        return;
    // The order of the arguments does not matter; the result is never signed by it.
    if (sortDate1 > sortDate2)
        std::swap(sortDate1, sortDate2);
    int y1 = 0, m1 = 0, d1 = 0, q1 = 0, y2 = 0, m2 = 0, d2 = 0, q2 = 0;
    SplitSortDate(sortDate1, y1, m1, d1, q1);
    SplitSortDate(sortDate2, y2, m2, d2, q2);
    years = y2 - y1;
    // From -1 to 1 is one year, though the numbers differ by 2.
    if (y1 < 0 && y2 > 0)
        --years;
    months = m2 - m1;
    if (months < 0) {
        months += 12;
        --years;
    }
    days = d2 - d1;
    if (days < 0) {
        // The last month is not complete, so it is given back and its days are counted exactly.
        // From 15 December 2000 to 10 February 2001 the months fall from 2 to 1, the first date
        // moves on to 15 January 2001, and 26 days remain.
        --months;
        if (months < 0) {
            months += 12;
            --years;
        }
        // Days from the first date moved on by the whole years and months.
        int y = y1 + years;
        if (y1 < 0 && y >= 0)
            ++y;
        int m = m1 + months;
        if (m > 12) {
            m -= 12;
            y = nextYear(y);
        }
        int d = d1;
        const int length = GetDaysInMonth(y < 0 ? -y : y, m, y < 0, false);
        // The moved date may not exist. From 31 January to 1 March 2023 it would be 31 February,
        // so 28 February is used and the result is one month and one day.
        if (d > length)
            d = length;
        days = DateToDayNumber(y2, m2, d2, CAL_GREGORIAN) - DateToDayNumber(y, m, d, CAL_GREGORIAN);
    }
}

// Fills low and high with inclusive windowValue bounds. An end that the qualifier does not limit
// stays open, as do both for an undated event. The text is read only for ranges, because the sort
// date holds just their start.
void GetDateWindow(int sortDate, const QString& dateText, int& low, int& high)
{
    low = DATE_WINDOW_OPEN_LOW;
    high = DATE_WINDOW_OPEN_HIGH;
    if (sortDate == 0)
        return;
    int y = 0, m = 0, d = 0, q = 0;
    SplitSortDate(sortDate, y, m, d, q);
    switch (q) {
    case DQ_BEFORE:
        // The bound lies before the whole stated period: "before 1900" ends at 31 December 1899,
        // "before March 1900" at day 31 of February. That day need not exist, since the value is
        // only compared.
        if (m == 0)
            high = windowValue(previousYear(y), 12, 31);
        else if (d == 0)
            high = m == 1 ? windowValue(previousYear(y), 12, 31) : windowValue(y, m - 1, 31);
        else
            high = windowFromDayNumber(DateToDayNumber(y, m, d, CAL_GREGORIAN) - 1);
        break;
    case DQ_UNTIL:
        high = highEnd(y, m, d);
        break;
    case DQ_EXACT:
        low = windowValue(y, m, d);
        high = highEnd(y, m, d);
        break;
    case DQ_BETWEEN:
    case DQ_FROM: {
        low = windowValue(y, m, d);
        const int end = GetRangeEndKey(dateText, 0);
        // With no end found in the text, the high end stays open.
        if (end != 0) {
            int ey = 0, em = 0, ed = 0, eq = 0;
            SplitSortDate(end, ey, em, ed, eq);
            high = highEnd(ey, em, ed);
        }
        break;
    }
    case DQ_AFTER:
        if (m == 0)
            low = windowValue(nextYear(y), 1, 1);
        else if (d == 0)
            low = m == 12 ? windowValue(nextYear(y), 1, 1) : windowValue(y, m + 1, 1);
        else
            low = windowFromDayNumber(DateToDayNumber(y, m, d, CAL_GREGORIAN) + 1);
        break;
    default:
        // Other qualifiers are given five years either way, as a year counts 10000: a bare 1900
        // runs from 18950000 to 19051231.
        low = windowValue(y, m, d) - 50000;
        high = highEnd(y, m, d) + 50000;
        break;
    }
}

bool DateRangesOverlap(int sortDate1, const QString& text1, int sortDate2, const QString& text2)
{
    int low1 = 0, high1 = 0, low2 = 0, high2 = 0;
    GetDateWindow(sortDate1, text1, low1, high1);
    GetDateWindow(sortDate2, text2, low2, high2);
    // Both ends are inclusive, so windows that share a single day overlap.
    return low1 <= high2 && high1 >= low2;
}

int GregorianMonthLength(int month, int year)
{
    switch (month) {
    case 2:
        return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

bool IslamicLeapYear(int year)
{
    // Gives 11 leap years in each cycle of 30; year 2 is the first, as 36 % 30 is 6.
    return (11 * year + 14) % 30 < 11;
}

int IslamicMonthLength(int month, int year)
{
    if (month % 2 == 1 || (month == 12 && IslamicLeapYear(year)))
        return 30;
    return 29;
}

bool HebrewLeapYear(int year)
{
    // Gives 7 leap years in each cycle of 19; year 3 is the first, as 22 % 19 is 3.
    return (7 * year + 1) % 19 < 7;
}

int HebrewMonthsInYear(int year)
{
    return HebrewLeapYear(year) ? 13 : 12;
}

// Days from the calendar's base to the new year of the given year. It finds the mean new moon from
// the months elapsed (235 in 19 years), in days, hours and parts of 1/1080 hour, then applies the
// traditional postponements. Year lengths, and through them two month lengths, follow from the
// difference between two results.
int HebrewElapsedDays(int year)
{
    const long long y = year - 1;
    const long long monthsElapsed = 235 * (y / 19) + 12 * (y % 19) + (7 * (y % 19) + 1) / 19;
    const long long partsElapsed = 204 + 793 * (monthsElapsed % 1080);
    const long long hoursElapsed = 5 + 12 * monthsElapsed + 793 * (monthsElapsed / 1080) + partsElapsed / 1080;
    const long long conjunctionDay = 1 + 29 * monthsElapsed + hoursElapsed / 24;
    const long long conjunctionParts = 1080 * (hoursElapsed % 24) + partsElapsed % 1080;
    long long alternativeDay = conjunctionDay;
    // A new moon at 18 hours (19440 parts) or later moves the new year on by a day. The other two
    // cases, on a Tuesday and a Monday, prevent year lengths the calendar does not allow.
    if (conjunctionParts >= 19440
        || (conjunctionDay % 7 == 2 && conjunctionParts >= 9924 && !HebrewLeapYear(year))
        || (conjunctionDay % 7 == 1 && conjunctionParts >= 16789 && HebrewLeapYear(year - 1)))
        alternativeDay = conjunctionDay + 1;
    // The new year may not fall on Sunday, Wednesday or Friday (0, 3, 5). One day more is always
    // enough, as no two of these are adjacent.
    if (alternativeDay % 7 == 0 || alternativeDay % 7 == 3 || alternativeDay % 7 == 5)
        return int(alternativeDay + 1);
    return int(alternativeDay);
}

int HebrewDaysInYear(int year)
{
    return HebrewElapsedDays(year + 1) - HebrewElapsedDays(year);
}

// Common years have 353, 354 or 355 days and leap years 383, 384 or 385, so the last digit alone
// tells the kind: 5 lengthens month 8, 3 shortens month 9.
bool HebrewLongCheshvan(int year)
{
    return HebrewDaysInYear(year) % 10 == 5;
}

bool HebrewShortKislev(int year)
{
    return HebrewDaysInYear(year) % 10 == 3;
}

// Months are numbered from Nisan as 1, while the year begins with month 7. Month 12 has 30 days
// only in a leap year, where month 13 follows it.
int HebrewMonthLength(int month, int year)
{
    if (month == 2 || month == 4 || month == 6 || month == 10 || month == 13)
        return 29;
    if (month == 12 && !HebrewLeapYear(year))
        return 29;
    if (month == 8 && !HebrewLongCheshvan(year))
        return 29;
    if (month == 9 && HebrewShortKislev(year))
        return 29;
    return 30;
}

int GregorianToAbsolute(const CalendarDate& date)
{
    int n = date.day;
    for (int m = 1; m < date.month; ++m)
        n += GregorianMonthLength(m, date.year);
    const int y = date.year - 1;
    return n + 365 * date.year + y / 4 - y / 100 + y / 400 + 1460605;
}

CalendarDate AbsoluteToGregorian(int absolute)
{
    CalendarDate date;
    // Dividing by 366, more than a mean year, gives a year that is never too late; the loop then
    // climbs to the right one. The Hebrew and Islamic conversions search the same way.
    date.year = (absolute - 1460970) / 366;
    while (absolute >= GregorianToAbsolute({date.year + 1, 1, 1}))
        ++date.year;
    date.month = 1;
    while (absolute > GregorianToAbsolute({date.year, date.month, GregorianMonthLength(date.month, date.year)}))
        ++date.month;
    date.day = absolute - GregorianToAbsolute({date.year, date.month, 1}) + 1;
    return date;
}

int HebrewToAbsolute(const CalendarDate& date)
{
    int dayInYear = date.day;
    // Months 1 to 6 come after month 7 to the last month in the same year, so those are summed
    // first.
    if (date.month < 7) {
        for (int m = 7; m <= HebrewMonthsInYear(date.year); ++m)
            dayInYear += HebrewMonthLength(m, date.year);
        for (int m = 1; m < date.month; ++m)
            dayInYear += HebrewMonthLength(m, date.year);
    } else {
        for (int m = 7; m < date.month; ++m)
            dayInYear += HebrewMonthLength(m, date.year);
    }
    return dayInYear + HebrewElapsedDays(date.year) + kHebrewEpoch;
}

CalendarDate AbsoluteToHebrew(int absolute)
{
    CalendarDate date;
    date.year = (absolute - kHebrewEpoch) / 366;
    if (date.year < 1)
        date.year = 1;
    while (absolute >= HebrewToAbsolute({date.year + 1, 7, 1}))
        ++date.year;
    if (absolute < HebrewToAbsolute({date.year, 7, 1})) {
        // Before the first new year: not a Hebrew date.
        if (date.year == 1)
            return CalendarDate{0, 0, 0};
    }
    // The month search can only count upward, so it starts at 7 or at 1, depending on which side
    // of 1 Nisan the day lies.
    const int start = absolute < HebrewToAbsolute({date.year, 1, 1}) ? 7 : 1;
    date.month = start;
    while (absolute > HebrewToAbsolute({date.year, date.month, HebrewMonthLength(date.month, date.year)}))
        ++date.month;
    date.day = absolute - HebrewToAbsolute({date.year, date.month, 1}) + 1;
    return date;
}

int IslamicToAbsolute(const CalendarDate& date)
{
    // A closed form of the month lengths: month / 2 counts the earlier 30-day months, and (11 *
    // year + 3) / 30 the leap days of earlier years. The constant also takes back the one month
    // and one year counted too many.
    return date.day + 29 * date.month + date.month / 2 + 354 * date.year + (11 * date.year + 3) / 30 + 1687601;
}

CalendarDate AbsoluteToIslamic(int absolute)
{
    CalendarDate date;
    if (absolute <= kIslamicEpoch)
        return date;
    date.year = (absolute - kIslamicEpoch) / 355;
    while (absolute >= IslamicToAbsolute({date.year + 1, 1, 1}))
        ++date.year;
    date.month = 1;
    while (absolute > IslamicToAbsolute({date.year, date.month, IslamicMonthLength(date.month, date.year)}))
        ++date.month;
    date.day = absolute - IslamicToAbsolute({date.year, date.month, 1}) + 1;
    return date;
}

// Returns 1 on success. On failure it returns 0 with all three outputs 0. The source date is
// passed by value, so the outputs may be the same variables.
int ConvertCalendarDate(int year, int month, int day, int& outYear, int& outMonth, int& outDay,
                        int fromCalendar, int toCalendar)
{
    outYear = outMonth = outDay = 0;
    int dayNumber = 0;
    switch (fromCalendar) {
    case CAL_GREGORIAN:
    case CAL_JULIAN:
        if (year == 0 || month < 1 || month > 12)
            return 0;
        dayNumber = DateToDayNumber(year, month, day, fromCalendar);
        break;
    case CAL_HEBREW:
        if (year < 1 || month < 1 || month > HebrewMonthsInYear(year) || day < 1)
            return 0;
        dayNumber = HebrewToAbsolute({year, month, day}) + kAbsoluteToDayNumber;
        break;
    case CAL_FRENCH:
        if (year < 1 || year > 14 || month < 1 || month > 13 || (year == 1 && month == 1 && day < 1))
            return 0;
        dayNumber = frenchYearStart(year) + 30 * month + day - 31;
        // Every month has 30 days, with the extra days at the year's end as month 13. The 31 makes
        // day 1 of month 1 the year's start itself.
        break;
    case CAL_ISLAMIC:
        if (year < 1 || month < 1 || month > 12 || day < 1)
            return 0;
        dayNumber = IslamicToAbsolute({year, month, day}) + kAbsoluteToDayNumber;
        break;
    default:
        return 0;
    }

    switch (toCalendar) {
    case CAL_GREGORIAN:
    case CAL_JULIAN:
        DayNumberToDate(dayNumber, outYear, outMonth, outDay, toCalendar);
        return 1;
    case CAL_HEBREW: {
        const CalendarDate h = AbsoluteToHebrew(dayNumber - kAbsoluteToDayNumber);
        if (h.year < 1)
            return 0;
        outYear = h.year;
        outMonth = h.month;
        outDay = h.day;
        return 1;
    }
    case CAL_FRENCH: {
        // Accepts days from the start of year 1 up to 31 December 1805, so year 14 is cut short.
        if (dayNumber < frenchYearStart(1) || dayNumber >= DateToDayNumber(1806, 1, 1, CAL_GREGORIAN))
            return 0;
        int y = 1;
        while (y < 14 && frenchYearStart(y + 1) <= dayNumber)
            ++y;
        const int since = dayNumber - frenchYearStart(y);
        outYear = y;
        // Day offset 361 gives month 13, day 2.
        outMonth = since / 30 + 1;
        outDay = since % 30 + 1;
        return 1;
    }
    case CAL_ISLAMIC: {
        const CalendarDate i = AbsoluteToIslamic(dayNumber - kAbsoluteToDayNumber);
        if (i.year < 1)
            return 0;
        outYear = i.year;
        outMonth = i.month;
        outDay = i.day;
        return 1;
    }
    default:
        return 0;
    }
}
