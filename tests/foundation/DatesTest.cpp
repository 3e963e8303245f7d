/*
 * Tests the way of a date from typed text to a sort key and back to shown text. The parser turns
 * input into an integer key plus a remainder text that holds range ends, flags or unread words;
 * the formatter needs both to write the date again, for the screen, for output or as GEDCOM.
 * Calendar and interval functions work on the same keys by way of day numbers. The plain tests
 * need no options, while those on DatesTest read language and style from the fixture's options,
 * and the cached names must be reloaded after a language change.
 */
#include <gtest/gtest.h>

#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"

#include "DatesFixture.h"
#include "QStringPrinter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

namespace {

// --- Sort dates -------------------------------------------------------------

TEST(SortDateTest, SplitAndBuild)
{
    // A key is one decimal number: the year times 100000, the month times 1000, the day times 10
    // and a last digit for the qualifier. So 185003055 is 1850, month 3, day 5, qualifier 5. A
    // missing month or day is 0.
    struct Case { int key; int y, m, d, q; };
    // For BC years month, day and qualifier are stored as 12, 31 and 9 less their value, and the
    // whole is negative: 15 March 44 BC with qualifier 2 becomes 44, 09, 16, 7, or -4409167. A BC
    // year alone therefore ends in 1231 and the qualifier digit. 0 and NO_VALUE split into zeros
    // with qualifier 2.
    const Case cases[] = {
        {0, 0, 0, 0, 2}, {NO_VALUE, 0, 0, 0, 2}, {185099999, 1850, 0, 0, 9}, {-4409167, -44, 3, 15, 2},
        {-4412317, -44, 0, 0, 2}, {185003055, 1850, 3, 5, 5}, {185000000, 1850, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int y, m, d, q;
        SplitSortDate(c.key, y, m, d, q);
        EXPECT_EQ(y, c.y) << c.key;
        EXPECT_EQ(m, c.m) << c.key;
        EXPECT_EQ(d, c.d) << c.key;
        EXPECT_EQ(q, c.q) << c.key;
        // These three keys cannot be rebuilt from their parts: the first two hold no date, and the
        // 99s in the month and day of 185099999 come out as 0.
        if (c.key != 0 && c.key != NO_VALUE && c.key != 185099999) {
            EXPECT_EQ(MakeSortDate(c.y, c.m, c.d, c.q), c.key);
        }
    }
    EXPECT_EQ(MakeSortDate(1850, 3, 5, 5), 185003055);
    EXPECT_EQ(MakeSortDate(-44, 3, 15, 2), -4409167);
}

TEST(SortDateTest, Qualifiers)
{
    // The second argument is the answer for a key without a date.
    EXPECT_EQ(GetSortDateQualifier(0, 7), 7);
    EXPECT_EQ(GetSortDateQualifier(NO_VALUE, 3), 3);
    EXPECT_EQ(GetSortDateQualifier(-4409167, 0), 2);
    EXPECT_EQ(SetSortDateQualifier(0, 5), 5);
    // The last digit of a BC key is 9 less the qualifier, so 5 is stored as 4.
    EXPECT_EQ(SetSortDateQualifier(-4409167, 5), -4409164);
    EXPECT_EQ(SetSortDateQualifier(185003052, 9), 185003059);
    // BC keys order chronologically and by qualifier within a day.
    EXPECT_LT(MakeSortDate(-44, 3, 15, 0), MakeSortDate(-44, 3, 15, 9));
    // Here the later date has the lower qualifier and is still the greater key: year, month and
    // day outweigh the last digit, also across the change from BC to AD.
    EXPECT_LT(MakeSortDate(-45, 12, 31, 9), MakeSortDate(-44, 1, 1, 0));
    EXPECT_LT(MakeSortDate(-1, 12, 31, 9), MakeSortDate(1, 1, 1, 0));
}

TEST(SortDateTest, TextsAndFlags)
{
    // The end of a range stands as a number at the start of the text, behind the flags if there
    // are some. A phrase, a TM text or an unclosed flag group holds no end, and the second
    // argument is returned.
    EXPECT_EQ(GetRangeEndKey(QStringLiteral("185500000 "), 0), 185500000);
    EXPECT_EQ(GetRangeEndKey(QStringLiteral("|%|185500000 "), 0), 185500000);
    EXPECT_EQ(GetRangeEndKey(QStringLiteral("|S|185500000 "), 7), 7);
    EXPECT_EQ(GetRangeEndKey(QStringLiteral("TM EST"), 3), 3);
    EXPECT_EQ(GetRangeEndKey(QStringLiteral("|%"), 4), 4);

    // A phrase needs the S flag and text that does not begin with another bar.
    EXPECT_TRUE(DateTextHasPhrase(QStringLiteral("|S|Spring ")));
    EXPECT_FALSE(DateTextHasPhrase(QStringLiteral("|S||x")));
    EXPECT_FALSE(DateTextHasPhrase(QStringLiteral("Spring ")));

    // Flags in the text limit what the key may show. TM and E hide it completely, M removes month
    // and day, and D removes the day. The qualifier digit remains after M and D.
    EXPECT_EQ(GetFlaggedSortDate(185003052, QStringLiteral("TM EST"), false), 0);
    EXPECT_EQ(GetFlaggedSortDate(185003052, QString(), true), 185003052);
    EXPECT_EQ(GetFlaggedSortDate(185003052, QStringLiteral("|E|x"), false), 0);
    EXPECT_EQ(GetFlaggedSortDate(185003052, QStringLiteral("|M|"), false), 185000002);
    EXPECT_EQ(GetFlaggedSortDate(185003052, QStringLiteral("|D|"), false), 185003002);
    // With true as the last argument a phrase gives 0, whereas a text without flags leaves the key
    // as it is.
    EXPECT_EQ(GetFlaggedSortDate(185003052, QStringLiteral("|S|x"), true), 0);
    // Removing the day of a BC key means storing 31 for it, not 0, so the expected key is built
    // and not typed as digits.
    EXPECT_EQ(GetFlaggedSortDate(-4409167, QStringLiteral("|D|"), false), MakeSortDate(-44, 3, 0, 2));

    struct Up { const char* in; const char* out; };
    // The letters D, E and M disappear, while S and % remain. When no letter is left the bars go
    // as well, as in "|E|text", and a TM text becomes empty.
    const Up ups[] = {{"|DS|", "|S|"}, {"|E|text", "text"}, {"TM EST", ""}, {"|%M|x", "|%|x"}, {"plain", "plain"}};
    for (const Up& u : ups) {
        QString t = QString::fromUtf8(u.in);
        UpgradeDateText(t);
        EXPECT_EQ(t, QString::fromUtf8(u.out)) << u.in;
    }
}

TEST(SortDateTest, MaskMergeAndTimes)
{
    // The three switches remove day, month and year in that order; the qualifier 5 stays.
    EXPECT_EQ(MaskSortDate(185003055, true, false, false), 185003005);
    EXPECT_EQ(MaskSortDate(185003055, true, true, false), 185000005);
    EXPECT_EQ(MaskSortDate(-4409167, true, false, false), MakeSortDate(-44, 3, 0, 2));
    // The second key wins where it has a part, and the first fills its gaps: year 1851 from the
    // second, month 3 and day 5 from the first. The qualifier comes from the third argument.
    EXPECT_EQ(MergeSortDates(185003052, 185100000, 0), 185103050);
    // With no second date the result depends on the first key's qualifier: an exact date comes
    // back whole, but one with qualifier 0 gives 0.
    EXPECT_EQ(MergeSortDates(185003050, 0, 0), 0);
    EXPECT_EQ(MergeSortDates(185003052, 0, 0), 185003052);
    EXPECT_EQ(MergeSortDates(185003052, 185104102, 5), 185104105);

    int key = 0;
    QString text;
    // The first call fills the empty pair and reports 1. The second finds a date there, reports 0
    // and leaves it.
    EXPECT_EQ(SetDateIfEmpty(key, text, 185000002, QStringLiteral("x")), 1);
    EXPECT_EQ(SetDateIfEmpty(key, text, 186000002, QString()), 0);
    EXPECT_EQ(key, 185000002);

    // Times are numbers of the form hours, minutes, seconds, two digits each. Missing seconds
    // count as 0, and a lone "9" without minutes is no time.
    EXPECT_EQ(ParseTimeText(QStringLiteral("14:05")), 140500);
    EXPECT_EQ(ParseTimeText(QStringLiteral("14:05:09")), 140509);
    EXPECT_EQ(ParseTimeText(QString()), 0);
    EXPECT_EQ(ParseTimeText(QStringLiteral("9")), 0);

    QDateTime dt;
    SortDateToDateTime(dt, 185003052, 256070);
    EXPECT_EQ(dt.date(), QDate(1850, 3, 5));
    EXPECT_EQ(TimeToNumber(dt), 0);  // hour 25, minute 60 and second 70 all become 0
    // A date taken from a QDateTime is exact, so the key comes back with qualifier 2.
    EXPECT_EQ(SortDateFromDateTime(dt), 185003052);
    SortDateToDateTime(dt, 0, 0);
    EXPECT_TRUE(dt.isNull());
}

// --- Calendars --------------------------------------------------------------

TEST(CalendarsTest, DayNumbersAndWeekdays)
{
    // Weekdays count from Monday as 1, so this Saturday is 6.
    EXPECT_EQ(GetDayOfWeek(2000, 1, 1), 6);
    EXPECT_EQ(DateToDayNumber(2000, 1, 1, CAL_GREGORIAN), 2451545);
    // The Gregorian change: 4 October 1582 Julian is followed by 15 October Gregorian.
    EXPECT_EQ(DateToDayNumber(1582, 10, 4, CAL_JULIAN) + 1, DateToDayNumber(1582, 10, 15, CAL_GREGORIAN));
    // No year 0: 31 December 1 BC is followed by 1 January AD 1.
    EXPECT_EQ(DateToDayNumber(-1, 12, 31, CAL_JULIAN) + 1, DateToDayNumber(1, 1, 1, CAL_JULIAN));
    int y, m, d;
    // Going back one day from the first day of AD 1 must give year -1, because the calendar
    // functions have no year 0.
    DayNumberToDate(DateToDayNumber(1, 1, 1, CAL_GREGORIAN) - 1, y, m, d, CAL_GREGORIAN);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 31);
    // The numbers include 1 January AD 1 and 15 October 1582 in the Gregorian count, and 1000000,
    // which lies far before Christ, where rounding of negative years would show.
    for (int n : {1721426, 2299161, 2451545, 1000000, 2500000}) {
        for (int cal : {CAL_GREGORIAN, CAL_JULIAN}) {
            DayNumberToDate(n, y, m, d, cal);
            EXPECT_EQ(DateToDayNumber(y, m, d, cal), n) << n << " " << cal;
        }
    }
    EXPECT_EQ(DayNumberToSortDate(SortDateToDayNumber(185003052)), 185003052);
    EXPECT_EQ(DayNumberToSortDate(SortDateToDayNumber(-4409167)), -4409167);
}

TEST(CalendarsTest, Intervals)
{
    // The arguments are years, months, days and the qualifier for the result. 31 January plus a
    // month has no matching day, so it becomes 28 February, and its qualifier is 5 although 2 was
    // asked for.
    EXPECT_EQ(AddDateInterval(185001312, 0, 1, 0, 2), 185002285);  // 28 Feb, clipped
    EXPECT_EQ(AddDateInterval(185001312, 0, 0, 0, 4), 185001314);
    EXPECT_EQ(AddDateInterval(185012312, 0, 0, 1, 2), 185101012);
    EXPECT_EQ(AddDateInterval(185011012, 1, 2, 0, 2), 185201012);
    // One year before March of year 1 is March of year -1, not of year 0.
    EXPECT_EQ(SubtractDateInterval(103012, 1, 0, 0), MakeSortDate(-1, 3, 1, 2));
    EXPECT_EQ(SubtractDateInterval(185003312, 0, 1, 0), 185002285);
    int years, months, days;
    // From 15 March 1850 two years and one month lead to 15 April 1852, and 25 more days to 10
    // May.
    DateDifference(185003152, 185205102, years, months, days);
    EXPECT_EQ(years, 2);
    EXPECT_EQ(months, 1);
    EXPECT_EQ(days, 25);
    // The order of the two dates does not matter; the difference stays positive. The three parts
    // are packed into one number for the check, and 2, 1, 25 make 20125.
    DateDifference(185205102, 185003152, years, months, days);
    EXPECT_EQ(years * 10000 + months * 100 + days, 20125);
    // With one date missing there is no difference, and the three parts are 0.
    DateDifference(0, 185003152, years, months, days);
    EXPECT_EQ(years + months + days, 0);
    // On this 29 February a birthday of the same day counts as reached, one of 1 March does not
    // yet, and a birth month without a day counts as reached within that month.
    SetFixedToday(QDate(2024, 2, 29));
    EXPECT_EQ(AgeFromSortDate(MakeSortDate(1994, 2, 29, 2)), 30);
    EXPECT_EQ(AgeFromSortDate(MakeSortDate(1994, 3, 1, 2)), 29);
    EXPECT_EQ(AgeFromSortDate(MakeSortDate(1994, 2, 0, 2)), 30);
    // A plain TEST has no TearDown, so the fixed day is lifted here, or later tests would still
    // see 2024.
    SetFixedToday(QDate());
}

TEST(CalendarsTest, Windows)
{
    // The window bounds are numbers of year, month and day, so 18500305 is 5 March 1850. They
    // carry no qualifier and are not sort keys.
    struct Case { int key; const char* text; int low; int high; };
    // The qualifier decides which side stays open. "Before March 1850" ends at 18500231, with 31
    // as a nominal last day, but "before 1 March" ends at the real 18500228. "After" starts on the
    // following day, month or year. "About" spans five years each way, so 1850 reaches from 1845
    // to 1855. A BC bound is the negative year times 10000 plus month and day, hence -10000 + 1231
    // for the end of 1 BC.
    const Case cases[] = {
        {185003000, "", DATE_WINDOW_OPEN_LOW, 18500231},
        {185000000, "", DATE_WINDOW_OPEN_LOW, 18491231},
        {185003010, "", DATE_WINDOW_OPEN_LOW, 18500228},
        {185099999, "", 18510101, DATE_WINDOW_OPEN_HIGH},
        {185003999, "", 18500401, DATE_WINDOW_OPEN_HIGH},
        {185003059 + 0 * 0, "", 18500306, DATE_WINDOW_OPEN_HIGH},
        {185003052, "", 18500305, 18500305},
        {185000002, "", 18500000, 18501231},
        {185000001, "", DATE_WINDOW_OPEN_LOW, 18501231},
        {185000007, "186000000 ", 18500000, 18601231},
        {185000007, "|%|186002000 ", 18500000, 18600231},
        {185000008, "", 18500000, DATE_WINDOW_OPEN_HIGH},
        {185003055, "", 18450305, 18550305},
        {100000, "", DATE_WINDOW_OPEN_LOW, -10000 + 1231},
    };
    for (const Case& c : cases) {
        int low, high;
        GetDateWindow(c.key, QString::fromUtf8(c.text), low, high);
        EXPECT_EQ(low, c.low) << c.key << " " << c.text;
        EXPECT_EQ(high, c.high) << c.key << " " << c.text;
    }
    // Two dates overlap when their windows share a day: 5 May 1855 lies between 1850 and 1860, but
    // not before 1850.
    EXPECT_TRUE(DateRangesOverlap(185000007, QStringLiteral("186000000 "), 185505052, QString()));
    EXPECT_FALSE(DateRangesOverlap(185000000, QString(), 185505052, QString()));
}

TEST(CalendarsTest, Conversions)
{
    // The third group of numbers is the expected date in the target calendar, and zeros where the
    // conversion is refused.
    struct Case { int y, m, d, from, to; int ok; int ty, tm, td; };
    // French dates are given from 22 September 1792 to the end of 1805, yet in the other direction
    // the last days of year 14 convert into 1806. Hebrew month 7 opens the year and month 13
    // exists in leap years. A date before the Islamic count, the year 0 and the pairs with
    // CAL_ROMAN are refused.
    const Case cases[] = {
        {1792, 9, 22, CAL_GREGORIAN, CAL_FRENCH, 1, 1, 1, 1},
        {1792, 9, 21, CAL_GREGORIAN, CAL_FRENCH, 0, 0, 0, 0},
        {1805, 12, 31, CAL_GREGORIAN, CAL_FRENCH, 1, 14, 4, 10},
        {1806, 1, 1, CAL_GREGORIAN, CAL_FRENCH, 0, 0, 0, 0},
        {1, 1, 1, CAL_FRENCH, CAL_GREGORIAN, 1, 1792, 9, 22},
        {14, 13, 5, CAL_FRENCH, CAL_GREGORIAN, 1, 1806, 9, 22},
        {1582, 10, 15, CAL_GREGORIAN, CAL_JULIAN, 1, 1582, 10, 5},
        {1582, 10, 4, CAL_JULIAN, CAL_GREGORIAN, 1, 1582, 10, 14},
        {1, 1, 1, CAL_GREGORIAN, CAL_JULIAN, 1, 1, 1, 3},
        {-1, 12, 31, CAL_JULIAN, CAL_GREGORIAN, 1, -1, 12, 29},
        {2000, 1, 1, CAL_GREGORIAN, CAL_HEBREW, 1, 5760, 10, 23},
        {5760, 7, 1, CAL_HEBREW, CAL_GREGORIAN, 1, 1999, 9, 11},
        {5784, 13, 29, CAL_HEBREW, CAL_GREGORIAN, 1, 2024, 4, 8},   // Adar Sheni of a leap year
        {2000, 1, 1, CAL_GREGORIAN, CAL_ISLAMIC, 1, 1420, 9, 24},
        {1420, 9, 24, CAL_ISLAMIC, CAL_GREGORIAN, 1, 2000, 1, 1},
        {600, 1, 1, CAL_JULIAN, CAL_ISLAMIC, 0, 0, 0, 0},
        {1850, 1, 1, CAL_GREGORIAN, CAL_ROMAN, 0, 0, 0, 0},
        {1850, 1, 1, CAL_ROMAN, CAL_GREGORIAN, 0, 0, 0, 0},
        {0, 1, 1, CAL_GREGORIAN, CAL_JULIAN, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The start values of -7 show that a refused conversion sets its outputs to 0.
        int y = -7, m = -7, d = -7;
        EXPECT_EQ(ConvertCalendarDate(c.y, c.m, c.d, y, m, d, c.from, c.to), c.ok)
            << c.y << "-" << c.m << "-" << c.d << " " << c.from << "->" << c.to;
        EXPECT_EQ(y, c.ty) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(m, c.tm) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d, c.td) << c.y << "-" << c.m << "-" << c.d;
    }
    EXPECT_TRUE(HebrewLeapYear(5784));
    EXPECT_FALSE(HebrewLeapYear(5783));
    EXPECT_EQ(HebrewMonthsInYear(5784), 13);
    EXPECT_EQ(HebrewDaysInYear(5784), 383);
    // Month 12 has 29 days in a common Hebrew year and 30 in a leap year, which then has a
    // thirteenth month after it.
    EXPECT_EQ(HebrewMonthLength(12, 5783), 29);
    EXPECT_EQ(HebrewMonthLength(12, 5784), 30);
    // In an Islamic leap year the extra day goes to month 12; month 2 keeps its 29 days.
    EXPECT_TRUE(IslamicLeapYear(2));
    EXPECT_EQ(IslamicMonthLength(12, 2), 30);
    EXPECT_EQ(IslamicMonthLength(2, 2), 29);
    // 1900 is no leap year because it divides by 100 but not by 400; 2000 divides by both.
    EXPECT_EQ(GregorianMonthLength(2, 1900), 28);
    EXPECT_EQ(GregorianMonthLength(2, 2000), 29);
}

TEST(CalendarsTest, DaysInMonthAndChecks)
{
    // The last argument selects the Julian rule, by which 1700 is a leap year.
    EXPECT_EQ(GetDaysInMonth(1700, 2, false, true), 29);
    EXPECT_EQ(GetDaysInMonth(1700, 2, false, false), 28);
    // The third argument marks a BC year. Since there is no year 0, leap years fall on 1 BC and 5
    // BC, and 4 BC is a common year.
    EXPECT_EQ(GetDaysInMonth(1, 2, true, false), 29);  // 1 BC is a leap year
    EXPECT_EQ(GetDaysInMonth(5, 2, true, false), 29);
    EXPECT_EQ(GetDaysInMonth(4, 2, true, false), 28);
    // 31 February is refused. Month and day 99 pass together with qualifier 9, the form that
    // "after 1850" takes, and the year 10000 is too large.
    EXPECT_EQ(ValidateDate(false, 1850, 2, 31, false, true, 2), 0);
    EXPECT_EQ(ValidateDate(false, 1850, 99, 99, false, true, 9), 1);
    EXPECT_EQ(ValidateDate(false, 10000, 1, 1, false, true, 2), 0);
    // The first key is the start and the second the end; 0 reports an end before its start.
    EXPECT_EQ(CheckRangeOrder(186000007, 185000000, true), 0);
    EXPECT_EQ(CheckRangeOrder(185000007, 186000000, true), 1);
}

// --- Parser -------------------------------------------------------------------

TEST_F(DatesTest, ParserExamples)
{
    // The text is what remains beside the key. For a range it starts with the key of the end,
    // written with qualifier 0 and a blank, as "186000000 ". Input without a usable date comes
    // back whole in parentheses with key 0.
    struct Case { const char* input; int key; const char* text; };
    // The last digit of the keys shows how the words are read: 0 before, 1 until, 2 exact, 3
    // calculated, 4 estimated, 5 about, 6 interpreted, 7 between, 8 from. "After" is 9 with a full
    // date and has 99 in the missing parts otherwise, so "AFT MAR 1850" gives 185003999 and "AFT
    // 1850" gives 185099999.
    const Case cases[] = {
        {"ABT 1850", 185000005, ""},
        {"bef 5 jan 1850", 185001050, ""},
        {"AFT 1850", 185099999, ""},
        {"BET 1850 AND 1860", 185000007, "186000000 "},
        {"FROM 1850 TO 1860", 185000008, "186000000 "},
        {"1850-1860", 185000007, "186000000 "},
        {"1850-55", 185000007, "185500000 "},
        {"1899-05", 189900007, "190500000 "},
        {"5 & 10 JAN 1850", 185001057, "185001100 "},
        {"JAN & MAR 1850", 185001007, "185003000 "},
        {"1850 TO", 0, "(1850 TO)"},
        {"10 Feb 1699/00", 170002102, "|%|"},
        {"29 Feb 1699/00", 170002292, "|%|"},
        {"10 Mar 1740", 174003102, "|%|"},
        {"25 Mar 1740", 174003252, ""},
        {"5 1850", 185005002, ""},
        {"3 4 1850", 185004032, ""},
        {"13 4 1850", 185004132, ""},
        {"5 Jan 85", 198501052, ""},
        {"Jan 25", 0, "(Jan 25)"},
        {"5 BC", -512317, ""},
        {"15 March 44 B.C.", -4409167, ""},
        {"850 A.D.", 85000002, ""},
        {"Spring 1850 [1850]", 185000002, "|S|Spring 1850 "},
        {"1850 or 1851", 185000002, "|S|1850 or 1851"},
        {"1850 oder 1851", 185000002, "|S|1850 oder 1851"},
        {"unknown", 0, "(unknown)"},
        {"1850 Boston (see notes)", 185000002, "(Boston see notes)"},
        {"<1850", 185000000, ""},
        {"~1850", 185000005, ""},
        {"EST 1850", 185000004, ""},
        {"CAL 1850", 185000003, ""},
        {"INT 1850", 185000006, ""},
        {"UNTIL 1850", 185000001, ""},
        {"AFT MAR 1850", 185003999, ""},
        {"1850-03-05", 185003052, ""},
        {"March 5, 1850", 185003052, ""},
        {"Spring 1850", 185000002, "Spring "},
        {"(family bible)", 0, "(family bible)"},
        {"BET 1860 AND 1850", 0, "(BET 1860 AND 1850)"},
    };
    // In "5 & 10 JAN 1850" the start borrows month and year from the end. A double year is stored
    // under its later half, so 1699/00 gives 1700 with the % flag. 10 March 1740 gets the flag
    // too, but 25 March, the old first day of the year, does not. Two equally possible numbers are
    // read as day and month, so "3 4 1850" is 3 April.
    for (const Case& c : cases) {
        QString text;
        // A phrase that does not give a single date is kept under the S flag, with the year in
        // brackets or the first year found as its sort key. Other words before the date stay in
        // front without a flag, as "Spring ".
        const int key = parse(QString::fromUtf8(c.input), &text);
        EXPECT_EQ(key, c.key) << c.input;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.input;
    }
}

TEST_F(DatesTest, ParserOptionsErrorsAndLimits)
{
    // The error starts at -1, so the first check also shows that the parser writes it.
    int error = -1;
    QString text;
    EXPECT_EQ(parse(QStringLiteral("5 xyz 1850"), &text, kParseSilent, &error), 0);
    EXPECT_EQ(error, kDateErrorUnknownWord);
    EXPECT_EQ(text, QStringLiteral("(5 xyz 1850)"));
    // The lower-case "bc" counts as an unknown word, although "5 BC" is read as a year.
    EXPECT_EQ(parse(QStringLiteral("5 bc"), &text, kParseSilent, &error), 0);
    EXPECT_EQ(error, kDateErrorUnknownWord);
    // The same without asking for the error: still no date of 1905.
    EXPECT_EQ(parse(QStringLiteral("5 xyz 1850"), &text), 0);
    EXPECT_EQ(text, QStringLiteral("(5 xyz 1850)"));

    // An impossible day is no error: the key keeps day 31 and the text records it with [sic].
    EXPECT_EQ(parse(QStringLiteral("31 Feb 1850"), &text, kParseSilent, &error), 185002312);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(text, QStringLiteral("[sic]"));
    // The year is 1701, the later half, which has no 29 February, so the text holds both the
    // double-year flag and [sic].
    EXPECT_EQ(parse(QStringLiteral("29 Feb 1700/01"), &text, kParseSilent, &error), 170102292);
    EXPECT_EQ(text, QStringLiteral("|%| [sic]"));
    EXPECT_EQ(parse(QStringLiteral("BET 1860 AND 1850"), &text, kParseSilent, &error), 0);
    EXPECT_EQ(error, kDateErrorRangeOrder);

    // A dash without a range word is no range when only years count.
    EXPECT_EQ(parse(QStringLiteral("1850-1860"), &text, kParseSilent | kParseYearsOnly), 0);
    EXPECT_EQ(text, QStringLiteral("(1850-1860)"));
    // A number of two digits is too little for a year when only years count.
    EXPECT_EQ(parse(QStringLiteral("12"), &text, kParseSilent | kParseYearsOnly), 0);
    EXPECT_EQ(text, QStringLiteral("(12)"));

    // A text of 251 characters is not parsed at all: it comes back unchanged, without the
    // parentheses that unread input gets.
    const QString longText(251, QLatin1Char('x'));
    text = longText;
    EXPECT_EQ(ParseDate(text, kParseSilent), 0);
    EXPECT_EQ(text, longText);
    text.clear();
    EXPECT_EQ(ParseDate(text, kParseSilent), 0);
    EXPECT_TRUE(text.isEmpty());

    // Order 1 reads the month first, so "3 4 1850" is now 4 March.
    m_options.DateOrder1 = 1;
    EXPECT_EQ(parse(QStringLiteral("3 4 1850")), 185003042);
    // Order 2 puts the year first, so two numbers are a year and a month: 1905 and June.
    m_options.DateOrder1 = 2;
    EXPECT_EQ(parse(QStringLiteral("5 6")), 190506002);
    m_options.DateOrder1 = 0;
    // With double dates switched off the same 10 March 1740 gets no % flag.
    m_options.DoubleDates = 0;
    EXPECT_EQ(parse(QStringLiteral("10 Mar 1740"), &text), 174003102);
    EXPECT_EQ(text, QString());

}

// The rules that depend on today read it from the day the test fixes, so
// they give the same result whatever day the test runs.
TEST_F(DatesTest, RulesOfTodayReadTheFixedDay)
{
    QString text;
    // A leap day as today makes the neighbouring days cross a month end in one direction and stay
    // in February in the other.
    SetFixedToday(QDate(2024, 2, 29));
    EXPECT_EQ(parse(QStringLiteral("TODAY"), &text), 202402292);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(parse(QStringLiteral("tomorrow")), 202403012);
    EXPECT_EQ(parse(QStringLiteral("Yesterday")), 202402282);

    // A two-digit year lies in the default century unless that puts the
    // date after today; then in the century before.
    SetFixedToday(QDate(1985, 1, 5));
    // A date that falls on today still belongs to the current century; one day later it moves back
    // to 1885.
    EXPECT_EQ(parse(QStringLiteral("5 Jan 85")), 198501052);
    EXPECT_EQ(parse(QStringLiteral("6 Jan 85")), 188501062);
    // Moving today back by one day has the same effect on the input that gave 1985 before.
    SetFixedToday(QDate(1985, 1, 4));
    EXPECT_EQ(parse(QStringLiteral("5 Jan 85")), 188501052);
    // With the other default century and a today in 2030 the same limit holds: 1 June 30 is today
    // and stays in 2030, 2 June goes to 1930.
    m_options.DefaultCentury = 0;
    SetFixedToday(QDate(2030, 6, 1));
    EXPECT_EQ(parse(QStringLiteral("1 Jun 30")), 203006012);
    EXPECT_EQ(parse(QStringLiteral("2 Jun 30")), 193006022);
    m_options.DefaultCentury = 1;

    // With only years counting, a year more than ten years after this year
    // (at least 2002) is text.
    EXPECT_EQ(parse(QStringLiteral("2040"), &text, kParseSilent | kParseYearsOnly), 204000002);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(parse(QStringLiteral("2041"), &text, kParseSilent | kParseYearsOnly), 0);
    EXPECT_EQ(text, QStringLiteral("(2041)"));
    // The limit covers the end of a range as well, and an end beyond it turns the whole input into
    // text.
    EXPECT_EQ(parse(QStringLiteral("1850-2041"), &text, kParseSilent | kParseYearsOnly), 0);
    EXPECT_EQ(parse(QStringLiteral("BET 1850 AND 2041"), &text, kParseSilent | kParseYearsOnly), 0);
    EXPECT_EQ(text, QStringLiteral("(BET 1850 AND 2041)"));
    EXPECT_EQ(parse(QStringLiteral("BET 1850 AND 2040"), &text, kParseSilent | kParseYearsOnly), 185000007);
    EXPECT_EQ(text, QStringLiteral("204000000 "));
    EXPECT_EQ(parse(QStringLiteral("2041"), &text), 204100002);  // without the flag any year is one
    // In 1990 the limit is counted from 2002, not from 1990, which makes 2012 the last year.
    SetFixedToday(QDate(1990, 6, 1));
    EXPECT_EQ(parse(QStringLiteral("2012"), &text, kParseSilent | kParseYearsOnly), 201200002);
    EXPECT_EQ(parse(QStringLiteral("2013"), &text, kParseSilent | kParseYearsOnly), 0);
    // A number below 1000 counts as a year here only with an era word or a month beside it.
    EXPECT_EQ(parse(QStringLiteral("999"), &text, kParseSilent | kParseYearsOnly), 0);
    EXPECT_EQ(text, QStringLiteral("(999)"));
    EXPECT_EQ(parse(QStringLiteral("999 AD"), &text, kParseSilent | kParseYearsOnly), 99900002);
    EXPECT_EQ(parse(QStringLiteral("MAR 999"), &text, kParseSilent | kParseYearsOnly), 99903002);
}

// The Polish between-word opens a dash range in its own spelling and in the
// one a Windows-1252 reading of the file gives; only years count here, so a
// dash without a range word stays no range.
TEST_F(DatesTest, PolishBetweenWordOpensADashRange)
{
    // The range word is kept behind the end key, in the spelling typed, so that it is not lost.
    struct Case { const char* input; int key; const char* text; };
    // The options are still English, so the Polish and other words are recognised without a
    // language change. MIEDZY without its accent is not in the list and leaves the dash without a
    // range word. OD gives a from-to range, hence qualifier 8.
    const Case cases[] = {
        {"MIĘDZY 1850-1860", 185000007, "186000000 MIĘDZY "},
        {"między 1850-1860", 185000007, "186000000 między "},
        {"MIÊDZY 1850-1860", 185000007, "186000000 MIÊDZY "},
        {"MIEDZY 1850-1860", 0, "(MIEDZY 1850-1860)"},
        {"OD 1850-1860", 185000008, "186000000 OD "},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(parse(QString::fromUtf8(c.input), &text, kParseSilent | kParseYearsOnly), c.key) << c.input;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.input;
    }
}

TEST_F(DatesTest, ParserOtherCalendarsAndLanguages)
{
    // French and Hebrew month names set the calendar by themselves, and the key holds the
    // Gregorian date: 1 Vendemiaire of year 2 is 22 September 1793.
    QString text = QStringLiteral("1 Vendemiaire An 2");
    EXPECT_EQ(ParseDate(text, kParseSilent), 179309222);
    text = QStringLiteral("1 TSH 5760");
    EXPECT_EQ(ParseDate(text, kParseSilent), 199909112);
    text = QStringLiteral("4 OCT 1582");
    // The calendar can also be given as an argument. 4 October 1582 in the Julian calendar is
    // stored as 14 October.
    EXPECT_EQ(ParseDate(text, kParseSilent, nullptr, QStringLiteral("@#DJULIAN")), 158210142);

    // 1031 is German. The option alone is not enough; the cached names have to be reloaded before
    // the month is recognised.
    m_options.Language = 1031;
    InitCalendarNameCache(true);
    EXPECT_EQ(parse(QStringLiteral("5 März 1850")), 185003052);
    EXPECT_EQ(parse(QStringLiteral("vor 1850")), 185000000);
    EXPECT_EQ(parse(QStringLiteral("zwischen 1850 und 1860"), &text), 185000007);
    EXPECT_EQ(text, QStringLiteral("186000000 "));
}

// The parser keeps month and word tables per language; each change of the
// language options (and the reload of the month names that follows it) must
// reach them, in both directions and for a single reloaded slot.
TEST_F(DatesTest, ParserTablesFollowLanguageChanges)
{
    // Slot 0 holds the user's own locale, whose names are read beside those of the options. On a
    // German system the first checks, which expect German words to be unknown, could not hold.
    if (PrimaryLanguage(GetCalendarSlotLocale(0)) == 7)
        GTEST_SKIP() << "the user's own locale is German";
    QString text;
    int error = -1;
    EXPECT_EQ(parse(QStringLiteral("5 Dezember 1850"), &text, kParseSilent, &error), 0);
    EXPECT_EQ(error, kDateErrorUnknownWord);
    EXPECT_EQ(text, QStringLiteral("(5 Dezember 1850)"));
    // An unknown word before a year does not spoil the date: the year is read as exact and the
    // word stays in the text.
    EXPECT_EQ(parse(QStringLiteral("vor 1850"), &text), 185000002);
    EXPECT_EQ(text, QStringLiteral("vor "));

    m_options.Language = 1031;
    InitCalendarNameCache(true);
    EXPECT_EQ(parse(QStringLiteral("5 Dezember 1850"), &text, kParseSilent, &error), 185012052);
    EXPECT_EQ(error, kDateErrorNone);
    // Now the word is understood as "before", so it moves from the text into qualifier 0.
    EXPECT_EQ(parse(QStringLiteral("vor 1850"), &text), 185000000);
    EXPECT_EQ(text, QString());

    m_options.Language = LANG_ENGLISH_US;
    InitCalendarNameCache(true);
    EXPECT_EQ(parse(QStringLiteral("5 Dezember 1850"), &text, kParseSilent, &error), 0);
    EXPECT_EQ(error, kDateErrorUnknownWord);
    EXPECT_EQ(parse(QStringLiteral("vor 1850"), &text), 185000002);

    // Names loaded into one slot alone (here the output language's) count too.
    LoadLocaleCalendarNames(2, 1031);
    EXPECT_EQ(parse(QStringLiteral("5 Dezember 1850"), &text, kParseSilent, &error), 185012052);
    // ParseMonthName reports the calendar through this variable, and a German name must leave it
    // Gregorian.
    int calendar = CAL_GREGORIAN;
    EXPECT_EQ(ParseMonthName(QStringLiteral("dezember"), calendar), 12);
    EXPECT_EQ(calendar, CAL_GREGORIAN);
    // Reloading from the options, which are English again, removes the names that were put into
    // the slot by hand.
    InitCalendarNameCache(true);
    EXPECT_EQ(ParseMonthName(QStringLiteral("dezember"), calendar), 0);
}

// Language preference 0 stands for the user's own language: dates read and
// read out exactly as with that language chosen by name.
TEST_F(DatesTest, DefaultLanguagePreferenceActsAsTheUsersLanguage)
{
    // Whatever language the test machine has, the expected results come from naming that language,
    // so no fixed texts are needed.
    const int own = GetCalendarSlotLocale(0);
    ASSERT_NE(own, 0);
    // The words belong to several languages, so on most machines some are understood and others
    // remain as text, and both paths must agree.
    const char* const inputs[] = {"vor 1850", "avant 1850", "ABT 5 MAR 1850", "zwischen 1850 und 1860", "5 Dezember 1850"};
    for (const char* input : inputs) {
        m_options.Language = m_options.LanguageOutput = own;
        InitCalendarNameCache(true);
        QString named;
        const int namedKey = parse(QString::fromUtf8(input), &named);
        const QString namedShown = FormatDate(namedKey, named, kDateOutput);
        // The key and text from the first pass are kept and formatted again below, so the
        // comparison covers reading and writing separately.
        m_options.Language = m_options.LanguageOutput = 0;
        InitCalendarNameCache(true);
        QString byDefault;
        EXPECT_EQ(parse(QString::fromUtf8(input), &byDefault), namedKey) << input;
        EXPECT_EQ(byDefault, named) << input;
        EXPECT_EQ(FormatDate(namedKey, named, kDateOutput), namedShown) << input;
    }
}

// Words as the qualifier, month and keyword tables read them: pieces of
// words, non-ASCII words whose upper case differs, words of other languages.
TEST_F(DatesTest, ParserWordForms)
{
    // The language is the interface language while parsing: 1031 is German, 1036 French and 1045
    // Polish.
    struct Case { int language; const char* input; int key; const char* text; };
    // A word that is known in its language disappears into the qualifier; elsewhere it stays in
    // the text, as "ungefähr" shows with 5 and with 2. VON opens a dash range even under English.
    // The two Hebrew dates get a Gregorian key, but the text also keeps the typed form in
    // parentheses.
    const Case cases[] = {
        {LANG_ENGLISH_US, "by 1850", 185000007, ""},            // "BY" stands in the qualifier list
        {LANG_ENGLISH_US, "UT 1850", 185000002, "UT "},         // a piece of "ABOUT" is no qualifier
        {1031, "UT 1850", 185000002, "UT "},                    // ... nor looked up as a German word
        {LANG_ENGLISH_US, "ungefähr 1850", 185000002, "ungefähr "},
        {1031, "ungefähr 1850", 185000005, ""},
        {LANG_ENGLISH_US, "Straße 1850", 185000002, "Straße "},
        {LANG_ENGLISH_US, "VON 1850-1860", 185000008, "186000000 VON "},
        {1036, "avant 1850", 185000000, ""},
        {1036, "jusqu'en 1850", 185000001, ""},
        {1036, "vers 1850", 185000005, ""},
        {1045, "przed 1850", 185000000, ""},
        {LANG_ENGLISH_US, "5 SEPTEMBER 1850", 185009052, ""},
        {LANG_ENGLISH_US, "5 sept 1850", 185009052, ""},        // a piece of a month name
        {LANG_ENGLISH_US, "5 ADS 5784", 202403152, "(5 ADS 5784)"},    // Hebrew months come after the locale lists
        {LANG_ENGLISH_US, "5 Nisan 5784", 202404132, "(5 Nisan 5784)"},
    };
    for (const Case& c : cases) {
        m_options.Language = c.language;
        InitCalendarNameCache(true);
        QString text;
        EXPECT_EQ(parse(QString::fromUtf8(c.input), &text), c.key) << c.language << " " << c.input;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.language << " " << c.input;
    }
}

// --- Formatter ----------------------------------------------------------------

TEST_F(DatesTest, FormatterExamples)
{
    // Day and month are joined by a no-break space so that a line does not end between them; the
    // year follows an ordinary blank.
    const QString nb(QChar(0x00A0));
    EXPECT_EQ(FormatDate(185003055, QString()), QStringLiteral("about 5") + nb + QStringLiteral("March 1850"));
    EXPECT_EQ(FormatDate(185099999, QString()), QStringLiteral("after 1850"));
    // Style 4 writes a range with an en dash and shortens the end year to two digits within the
    // same century.
    m_options.Between = 4;
    EXPECT_EQ(FormatDate(185000007, QStringLiteral("186000000 ")), QStringLiteral("1850\u201360"));
    m_options.Between = 0;
    EXPECT_EQ(FormatDate(185000007, QStringLiteral("186000000 ")), QStringLiteral("between 1850 and 1860"));
    EXPECT_EQ(FormatDate(-4409167, QString()), QStringLiteral("15") + nb + QStringLiteral("March 44 B.C."));
    EXPECT_EQ(FormatDate(85000002, QString()), QStringLiteral("850 A.D."));
    // A TM text hides the date even though the key holds a year.
    EXPECT_EQ(FormatDate(185000002, QStringLiteral("TM EST")), QString());
    EXPECT_EQ(FormatDate(NO_VALUE, QString()), QString());
    EXPECT_EQ(FormatDate(0, QStringLiteral("(unknown)")), QStringLiteral("(unknown)"));
    // On screen a phrase is followed by its sort date in brackets; for output the phrase stands
    // alone.
    EXPECT_EQ(FormatDate(185000002, QStringLiteral("|S|Spring 1850 ")), QStringLiteral("Spring 1850 [1850]"));
    EXPECT_EQ(FormatDate(185000002, QStringLiteral("|S|Spring 1850 "), kDateOutput), QStringLiteral("Spring 1850"));
    // The key holds the later year, 1700, and the % flag makes the formatter write the pair
    // 1699/00.
    EXPECT_EQ(FormatDate(170002102, QStringLiteral("|%|")), QStringLiteral("10") + nb + QStringLiteral("February 1699/00"));
    EXPECT_EQ(FormatDate(185000002, QStringLiteral("(Boston see notes)")), QStringLiteral("1850 (Boston see notes)"));
    EXPECT_EQ(FormatDate(185000001, QString()), QStringLiteral("until 1850"));
    // Qualifier 8 without an end reads "since", or "from" once SinceUntil is 0.
    EXPECT_EQ(FormatDate(185000008, QString()), QStringLiteral("since 1850"));
    m_options.SinceUntil = 0;
    EXPECT_EQ(FormatDate(185000008, QString()), QStringLiteral("from 1850"));

    QString out;
    // A month outside the calendar gives question marks instead of failing.
    EXPECT_EQ(GetMonthName(out, 13, 1, 1), QStringLiteral("???"));
    EXPECT_EQ(GetMonthName(out, 3, 10, 1), QStringLiteral("MAR"));
    EXPECT_EQ(GetMonthName(out, 3, 2, 3), QStringLiteral("MAR"));
    EXPECT_EQ(GetMonthName(out, 3, 8, 3), QStringLiteral("03"));
    EXPECT_EQ(FormatYearWithEra(out, 1850, 0), QStringLiteral("1850"));
    EXPECT_EQ(FormatYearWithEra(out, -44, 0), QStringLiteral("44 B.C."));
    EXPECT_EQ(GetWeekdayName(out, 1, 0), QStringLiteral("Monday"));
    // Day 7 is Sunday; style 4 cuts the name to its first letter.
    EXPECT_EQ(GetWeekdayName(out, 7, 4), QStringLiteral("S"));
}

TEST_F(DatesTest, FormatterStylesOrdersAndParts)
{
    const QString nb(QChar(0x00A0));
    // The order is 0 for day, month, year, 1 for month, day, year and 2 for year, month, day. The
    // first separator stands between the first two parts, the second before the last.
    struct Case { int order; int month; int day; const char* sep; const char* second; unsigned flags; const char* expected; };
    // Month style 1 is the full name, 2 the short upper-case and 4 the short lower-case form, 8
    // two digits and 9 a plain number. Day style 0 pads to two digits. A comma as second separator
    // gets a blank after it. The part flags can be combined, and the parts not named are left out
    // with their separators.
    const Case cases[] = {
        {0, 1, 1, " ", " ", 0, "5\u00A0March 1850"},
        {1, 1, 1, " ", ",", 0, "March\u00A05, 1850"},
        {2, 8, 0, "-", "-", 0, "1850-03-05"},
        {0, 9, 0, "/", "/", 0, "05/3/1850"},
        {0, 2, 1, " ", " ", 0, "5\u00A0MAR 1850"},
        {0, 4, 1, ".", ".", 0, "5.mar.1850"},
        {0, 1, 1, " ", " ", kDateYearOnly, "1850"},
        {0, 1, 1, " ", " ", kDateMonthOnly, "March"},
        {0, 1, 1, " ", " ", kDateMonthOnly | kDateYearOnly, "March 1850"},
        {0, 1, 1, " ", " ", kDateDayOnly, "5"},
        {1, 1, 1, " ", " ", kDateDayOnly | kDateMonthOnly, "March\u00A05"},
    };
    // The options live on from case to case, so each case sets the five it depends on.
    for (const Case& c : cases) {
        m_options.DateOrder = c.order;
        m_options.DateMonth = c.month;
        m_options.DateDay = c.day;
        m_options.DateSep = QString::fromUtf8(c.sep);
        m_options.DateSecondSep = QString::fromUtf8(c.second);
        EXPECT_EQ(FormatDate(185003052, QString(), c.flags), QString::fromUtf8(c.expected)) << c.expected;
    }
    // The second row serves output.
    EXPECT_EQ(FormatDate(185003055, QString(), kDateSecondRow | kDateOutput), QStringLiteral("abt 5") + nb + QStringLiteral("Mar 1850"));
    m_options.DateMonth = 1;
    m_options.DateOrder = 0;
    m_options.DateSep = m_options.DateSecondSep = QStringLiteral(" ");
    // A full date takes "on", and a year alone takes "in".
    EXPECT_EQ(FormatDate(185003052, QString(), kDatePreposition), QStringLiteral("on 5") + nb + QStringLiteral("March 1850"));
    EXPECT_EQ(FormatDate(185000002, QString(), kDatePreposition), QStringLiteral("in 1850"));
    QString prefix;
    // With a prefix variable the words before the date are handed over separately, without their
    // closing blank, and the result holds just the date.
    EXPECT_EQ(FormatDate(185000002, QStringLiteral("Spring "), 0, &prefix), QStringLiteral("1850"));
    EXPECT_EQ(prefix, QStringLiteral("Spring"));
}

// The numbers of a date in every width: a day of one and two digits in
// both day styles, years of one to four digits (with the era word below
// 1000) and years with zeros inside, after a preposition too.
TEST_F(DatesTest, FormatterNumbersOfEveryWidth)
{
    struct Case { int key; int dayStyle; unsigned flags; const char* expected; };
    // A key has no leading zeros, so early years make it shorter: 512252 is year 5, month 12, day
    // 25, and 1003052 is 5 March of year 10. The parts have to be taken from the right. The era
    // word ends with 999; the year 1000 stands alone.
    const Case cases[] = {
        {185003052, 0, 0, "05\u00A0March 1850"},
        {185003052, 1, 0, "5\u00A0March 1850"},
        {185012252, 0, 0, "25\u00A0December 1850"},
        {185012252, 1, 0, "25\u00A0December 1850"},
        {200001012, 1, 0, "1\u00A0January 2000"},
        {100010102, 0, 0, "10\u00A0October 1000"},
        {99912312, 1, 0, "31\u00A0December 999 A.D."},
        {1003052, 1, 0, "5\u00A0March 10 A.D."},
        {512252, 1, 0, "25\u00A0December 5 A.D."},
        {500002, 1, 0, "5 A.D."},
        {190001012, 0, kDatePreposition, "on 01\u00A0January 1900"},
        {190001002, 0, kDatePreposition, "in January 1900"},
        {190000002, 0, kDatePreposition, "in 1900"},
        {190507042, 0, kDateDayOnly | kDateMonthOnly, "04\u00A0July"},
        {190507042, 1, kDateDayOnly, "4"},
    };
    // Order, month style and separators stay the same for all rows; the loop changes the day style
    // only.
    m_options.DateOrder = 0;
    m_options.DateMonth = 1;
    m_options.DateSep = m_options.DateSecondSep = QStringLiteral(" ");
    for (const Case& c : cases) {
        m_options.DateDay = c.dayStyle;
        EXPECT_EQ(FormatDate(c.key, QString(), c.flags), QString::fromUtf8(c.expected)) << c.expected;
    }
}

// Ranges at the edges of their rules: an end year of one or two digits
// abbreviates the start's, an end equal to the start is in order, one day
// before it is not.
TEST_F(DatesTest, RangeEndsAbbreviatedAndInOrder)
{
    struct Case { const char* input; int key; const char* text; int error; };
    // A short end takes the missing digits from the start and moves to the next year that fits:
    // 1850-5 ends in 1855, 1858-5 in 1865 and 1855-50 in 1950. "1850-0" becomes text without an
    // error code, while a reversed range also reports one. The BC pair ends in 2 and 9 because
    // qualifiers 7 and 0 are stored as 9 less their value.
    const Case cases[] = {
        {"1850-5", 185000007, "185500000 ", kDateErrorNone},
        {"1858-5", 185800007, "186500000 ", kDateErrorNone},
        {"1850-0", 0, "(1850-0)", kDateErrorNone},
        {"1850-55", 185000007, "185500000 ", kDateErrorNone},
        {"1855-50", 185500007, "195000000 ", kDateErrorNone},
        {"1899-05", 189900007, "190500000 ", kDateErrorNone},
        {"1850-1855", 185000007, "185500000 ", kDateErrorNone},
        {"BET 1850 AND 5", 185000007, "185500000 ", kDateErrorNone},
        {"FROM 1850 TO 1", 185000008, "185100000 ", kDateErrorNone},
        {"BET 1850 AND 1850", 185000007, "185000000 ", kDateErrorNone},
        {"FROM 5 MAR 1850 TO 5 MAR 1850", 185003058, "185003050 ", kDateErrorNone},
        {"FROM 5 MAR 1850 TO 4 MAR 1850", 0, "(FROM 5 MAR 1850 TO 4 MAR 1850)", kDateErrorRangeOrder},
        {"BET MAR 1850 AND FEB 1850", 0, "(BET MAR 1850 AND FEB 1850)", kDateErrorRangeOrder},
        {"BET 44 BC AND 44 BC", -4412312, "-4412319 ", kDateErrorNone},
    };
    for (const Case& c : cases) {
        QString text;
        // Starting from -1 makes sure that a successful parse also writes its code.
        int error = -1;
        EXPECT_EQ(parse(QString::fromUtf8(c.input), &text, kParseSilent, &error), c.key) << c.input;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.input;
        EXPECT_EQ(error, c.error) << c.input;
    }
    // The qualifier digit must not count here: 185003050 is the smaller number but the same day,
    // so the range is in order. 185003040 is the day before and is refused.
    EXPECT_EQ(CheckRangeOrder(185003057, 185003050, true), 1);
    EXPECT_EQ(CheckRangeOrder(185003057, 185003040, true), 0);
    // The same holds for BC, where the end's stored qualifier 9 makes its key the smaller one.
    EXPECT_EQ(CheckRangeOrder(-4412312, -4412319, true), 1);
}

// Three numbers without a month name, in each date order; a number above 12
// or above 31 fixes its place whatever the order.
TEST_F(DatesTest, ThreeNumbersInEachOrder)
{
    // The two-digit years are placed by today's date, so the day is fixed to keep them in the
    // 1900s.
    SetFixedToday(QDate(2024, 6, 1));
    struct Case { int order; const char* input; int key; };
    // "12 3 4" fits all three orders and gives 1912, 12 March 1904 or 3 December 1904. In "13 3 4"
    // under order 2 the 13 is taken as the day and the year moves to the end, and "5 13 7"
    // likewise becomes 13 May 1907. 40 can only be a year. With a four-digit year last, order 2
    // reads the day before the month.
    const Case cases[] = {
        {2, "5 6 7", 190506072},    {2, "12 3 4", 191203042},   {0, "12 3 4", 190403122},
        {1, "12 3 4", 190412032},   {2, "13 3 4", 190403132},   {2, "5 13 7", 190705132},
        {2, "40 3 4", 194003042},   {2, "1850 3 4", 185003042}, {0, "1850 3 4", 185003042},
        {2, "3 4 1850", 185004032}, {0, "3 4 1850", 185004032}, {1, "3 4 1850", 185003042},
        {2, "5 6", 190506002},      {0, "5 6", 190605002},
    };
    for (const Case& c : cases) {
        m_options.DateOrder1 = c.order;
        QString text;
        EXPECT_EQ(parse(QString::fromUtf8(c.input), &text), c.key) << c.order << " " << c.input;
        EXPECT_EQ(text, QString()) << c.input;
    }
}

// The text every "between" style shows, the dash range within and across
// centuries, the preposition (before an exact date only) and the era word
// of the year alone.
TEST_F(DatesTest, FormatterShownTexts)
{
    const QString nb(QChar(0x00A0));
    const QString dash(QChar(0x2013));
    const QString range = QStringLiteral("186000000 ");
    // The index is the value of the Between option. Styles 4 and 5 give the same text for this
    // range.
    const QString shownByStyle[] = {
        QStringLiteral("between 1850 and 1860"), QStringLiteral("between 1850 & 1860"),
        QStringLiteral("bet 1850 and 1860"),     QStringLiteral("bet 1850 & 1860"),
        QStringLiteral("1850") + dash + QStringLiteral("60"), QStringLiteral("1850") + dash + QStringLiteral("60"),
    };
    for (int style = 0; style < 6; ++style) {
        m_options.Between = style;
        EXPECT_EQ(FormatDate(185000007, range), shownByStyle[style]) << style;
    }
    m_options.DateMonth = 2;  // an upper-case style keeps the words upper case
    m_options.Between = 3;
    EXPECT_EQ(FormatDate(185000007, range), QStringLiteral("BET 1850 & 1860"));
    m_options.DateMonth = 1;

    m_options.Between = 4;
    // The end year is shortened only within one century, so 1905 after 1850 and 1900 after 1899
    // are written in full.
    EXPECT_EQ(FormatDate(185000007, QStringLiteral("190500000 ")), QStringLiteral("1850") + dash + QStringLiteral("1905"));
    EXPECT_EQ(FormatDate(189900007, QStringLiteral("190000000 ")), QStringLiteral("1899") + dash + QStringLiteral("1900"));
    // A month at the start does not prevent the short end year, but a month at the end does.
    EXPECT_EQ(FormatDate(185003007, range), QStringLiteral("March 1850") + dash + QStringLiteral("60"));
    EXPECT_EQ(FormatDate(185000007, QStringLiteral("186003000 ")), QStringLiteral("1850") + dash + QStringLiteral("March 1860"));
    // BC years are not shortened, and both ends keep their era word.
    EXPECT_EQ(FormatDate(-5012312, QStringLiteral("-4012319 ")),
              QStringLiteral("50 B.C.") + dash + QStringLiteral("40 B.C."));
    EXPECT_EQ(FormatDate(185000007, QString()), QStringLiteral("between 1850"));  // no end: the word alone
    m_options.Between = 0;
    // The "to" dash serves output; on screen it reads as the word.
    m_options.From = 3;
    EXPECT_EQ(FormatDate(185000008, range), QStringLiteral("1850 to 1860"));
    // The same option gives the en dash and the short year once the text is meant for output.
    EXPECT_EQ(FormatDate(185000008, range, kDateOutput), QStringLiteral("1850") + dash + QStringLiteral("60"));
    m_options.From = 0;

    struct Preposition { int key; const char* text; unsigned flags; const char* shown; };
    // A year or month takes "in" and a full date "on", judged by the parts shown: 5 March 1850
    // limited to the month gives "in March". A qualifier, a range word or a phrase such as
    // "Spring" already leads the date, so no preposition is added, and GEDCOM ignores the flag.
    const Preposition prepositions[] = {
        {185003052, "", kDatePreposition, "on 5\u00A0March 1850"},
        {185003002, "", kDatePreposition, "in March 1850"},
        {185000002, "", kDatePreposition, "in 1850"},
        {185003052, "", kDatePreposition | kDateMonthOnly, "in March"},
        {185003052, "", kDatePreposition | kDateYearOnly, "in 1850"},
        {185003055, "", kDatePreposition, "about 5\u00A0March 1850"},
        {185003050, "", kDatePreposition, "before 5\u00A0March 1850"},
        {185003059, "", kDatePreposition, "after 5\u00A0March 1850"},
        {185000007, "186000000 ", kDatePreposition, "between 1850 and 1860"},
        {185000002, "Spring ", kDatePreposition, "Spring 1850"},
        {185003052, "", 0, "5\u00A0March 1850"},
        {185003052, "", kDatePreposition | kDateGedcom, "5 MAR 1850"},
    };
    for (const Preposition& p : prepositions)
        EXPECT_EQ(FormatDate(p.key, QString::fromUtf8(p.text), p.flags), QString::fromUtf8(p.shown)) << p.shown;
    QString prefix;
    // With kDatePrepositionOut the word goes to the prefix variable and not into the text.
    EXPECT_EQ(FormatDate(185003052, QString(), kDatePreposition | kDatePrepositionOut, &prefix),
              QStringLiteral("5") + nb + QStringLiteral("March 1850"));
    EXPECT_EQ(prefix, QStringLiteral("on"));
    // The prefix still holds "on" from the call before, so this also shows that it is emptied when
    // no preposition applies.
    EXPECT_EQ(FormatDate(185003055, QString(), kDatePreposition | kDatePrepositionOut, &prefix),
              QStringLiteral("about 5") + nb + QStringLiteral("March 1850"));
    EXPECT_EQ(prefix, QString());

    struct Era { int key; unsigned flags; int style; const char* shown; };
    // Style 0 writes B.C. and A.D., 1 writes BC, 2 B.C.E. and 3 CE. A year shown alone keeps its
    // era word, but month and year picked by flags do not: "March 44".
    const Era eras[] = {
        {85000002, kDateYearOnly, 0, "850 A.D."},   {-4409167, kDateYearOnly, 0, "44 B.C."},
        {185000002, kDateYearOnly, 0, "1850"},      {99900002, kDateYearOnly, 0, "999 A.D."},
        {100000002, kDateYearOnly, 0, "1000"},      {-4409167, kDateYearOnly, 1, "44 BC"},
        {-4409167, kDateYearOnly, 2, "44 B.C.E."},  {85000002, kDateYearOnly, 3, "850 CE"},
        {-4409167, kDateMonthOnly, 0, "March"},     {-4409167, kDateMonthOnly | kDateYearOnly, 0, "March 44"},
        {-4409167, 0, 1, "15\u00A0March 44 BC"},    {85003002, 0, 0, "March 850 A.D."},
    };
    for (const Era& e : eras) {
        m_options.BC = e.style;
        EXPECT_EQ(FormatDate(e.key, QString(), e.flags), QString::fromUtf8(e.shown)) << e.shown;
    }
}

TEST_F(DatesTest, GedcomForms)
{
    struct Case { int key; const char* text; const char* gedcom; };
    // The qualifiers become GEDCOM keywords, and a range without an end keeps FROM or TO. A phrase
    // is written as INT with the date and the phrase in parentheses. Years below 100 are padded to
    // three digits, as 050 and 044. The BC year gets an era word; 850 stands without one.
    const Case cases[] = {
        {185003055, "", "ABT 5 MAR 1850"},
        {185003054, "", "EST 5 MAR 1850"},
        {185003053, "", "CAL 5 MAR 1850"},
        {185003056, "", "INT 5 MAR 1850"},
        {185003050, "", "BEF 5 MAR 1850"},
        {185003059, "", "AFT 5 MAR 1850"},
        {185099999, "", "AFT 1850"},
        {185003052, "", "5 MAR 1850"},
        {185000007, "186000000 ", "BET 1850 AND 1860"},
        {185000008, "186000000 ", "FROM 1850 TO 1860"},
        {185000008, "", "FROM 1850"},
        {185000001, "", "TO 1850"},
        {185000002, "|S|Spring 1850 ", "INT 1850 (Spring 1850 [1850])"},
        {170002102, "|%|", "10 FEB 1699/00"},
        {-4409167, "", "15 MAR 044 B.C."},
        {85000002, "", "850"},
        {5000005, "", "ABT 050"},
        {0, "(unknown)", "(unknown)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(c.key, QString::fromUtf8(c.text), kDateGedcom), QString::fromUtf8(c.gedcom)) << c.gedcom;
}

// Every accepted form reads back to the same pair after formatting, in every
// row of styles a user can pick; the GEDCOM form reads back as an import
// reads it. The text shown in the first row is the one expected, not only
// one that reads back.
TEST_F(DatesTest, ParseFormatParseRoundTrip)
{
    // The second text is checked in the first row of styles; the other rows test only that what
    // they show can be read back.
    struct Input { const char* typed; const char* shown; };
    // The shown form may differ from the typed one as long as the pair stays the same: "1850-55"
    // returns as "between 1850 and 1855", and 10 March 1740 as 1739/40.
    const Input inputs[] = {
        {"1850", "1850"},
        {"5 Mar 1850", "5\u00A0March 1850"},
        {"Mar 1850", "March 1850"},
        {"ABT 1850", "about 1850"},
        {"bef 5 jan 1850", "before 5\u00A0January 1850"},
        {"AFT 1850", "after 1850"},
        {"AFT MAR 1850", "after March 1850"},
        {"EST 1850", "estimated 1850"},
        {"CAL 1850", "calculated 1850"},
        {"INT 5 MAR 1850", "interpreted 5\u00A0March 1850"},
        {"UNTIL 1850", "until 1850"},
        {"FROM 1850", "since 1850"},
        {"BET 1850 AND 1860", "between 1850 and 1860"},
        {"FROM 1850 TO 1860", "from 1850 to 1860"},
        {"1850-55", "between 1850 and 1855"},
        {"1850-5", "between 1850 and 1855"},
        {"5 & 10 JAN 1850", "between 5\u00A0January 1850 and 10\u00A0January 1850"},
        {"JAN & MAR 1850", "between January 1850 and March 1850"},
        {"10 Feb 1699/00", "10\u00A0February 1699/00"},
        {"BET 10 Feb 1699/00 AND 1 MAR 1700/01", "between 10\u00A0February 1699/00 and 1\u00A0March 1700/01"},
        {"10 Mar 1740", "10\u00A0March 1739/40"},
        {"15 March 44 B.C.", "15\u00A0March 44 B.C."},
        {"850 A.D.", "850 A.D."},
        {"Spring 1850 [1850]", "Spring 1850 [1850]"},
        {"1850 or 1851", "1850 or 1851 [1850]"},
        {"1850 Boston (see notes)", "1850 (Boston see notes)"},
        {"Spring 1850", "Spring 1850"},
        {"31 Feb 1850", "31\u00A0February 1850 [sic]"},
        {"BET 44 BC AND 40 BC", "between 44 B.C. and 40 B.C."},
        {"ABT 5 JAN 1985", "about 5\u00A0January 1985"},
        {"BET 1850 AND 1850", "between 1850 and 1850"},
    };
    struct Row { int month; int order; int about; int between; int from; const char* sep; const char* second; };
    // The rows mix month-first and year-first orders, full, short and numeric months, the dash
    // range and dots as separators, which are the forms that are hardest to read back.
    const Row rows[] = {
        {1, 0, 0, 0, 0, " ", " "}, {3, 0, 1, 1, 1, " ", " "}, {1, 1, 0, 2, 2, " ", ","},
        {2, 2, 5, 3, 3, " ", " "}, {0, 0, 3, 4, 0, " ", " "}, {8, 0, 1, 0, 1, ".", "."},
    };
    for (const Row& r : rows) {
        m_options.DateMonth = r.month;
        m_options.DateOrder = r.order;
        // The order for reading has to follow the order for writing. In the row with numeric
        // months, 5 March would otherwise come back as 3 May.
        m_options.DateOrder1 = r.order;
        m_options.About = r.about;
        m_options.Between = r.between;
        m_options.From = r.from;
        m_options.DateSep = QString::fromUtf8(r.sep);
        m_options.DateSecondSep = QString::fromUtf8(r.second);
        for (const Input& input : inputs) {
            QString text;
            const int key = parse(QString::fromUtf8(input.typed), &text);
            // Key 0 would format to plain text and pass the comparisons below without testing a
            // date.
            ASSERT_NE(key, 0) << input.typed;
            const QString shown = FormatDate(key, text);
            if (&r == &rows[0]) {
                EXPECT_EQ(shown, QString::fromUtf8(input.shown)) << input.typed;
            }
            QString again;
            // The parser keeps its result only if it understands the formatter's own words, among
            // them the en dash with a two-digit end year from the fifth row.
            EXPECT_EQ(parse(shown, &again), key) << input.typed << " -> " << qPrintable(shown) << " row " << r.month << "/" << r.order;
            // Phrase words may gain a closing blank when read back from brackets.
            EXPECT_EQ(again.trimmed(), text.trimmed()) << input.typed << " -> " << qPrintable(shown);
            // Formatting once more with the text read back shows that a difference in blanks does
            // not reach the user.
            EXPECT_EQ(FormatDate(key, again), shown) << input.typed;

            const QString gedcom = FormatDate(key, text, kDateGedcom);
            // The GEDCOM form is read with its own flag, and here the text has to match exactly,
            // blanks included.
            EXPECT_EQ(parse(gedcom, &again, kParseSilent | kParseGedcom), key) << input.typed << " -> " << qPrintable(gedcom);
            EXPECT_EQ(again, text) << input.typed << " -> " << qPrintable(gedcom);
        }
    }
}

// --- Languages ----------------------------------------------------------------

TEST_F(DatesTest, LanguagesAndWords)
{
    // The first argument selects a word table and the second the language. A table that does not
    // exist gives 0.
    EXPECT_EQ(GetWordTableStringId(2, 1036), 41742);
    EXPECT_EQ(GetWordTableStringId(2, 1081), 41737);
    EXPECT_EQ(GetWordTableStringId(2, 512), 41755);
    EXPECT_EQ(GetWordTableStringId(1, 1031), 41575);
    EXPECT_EQ(GetWordTableStringId(3, 1031), 0);

    // Words are found in either case and by their short forms or signs: "abt" and "około" share
    // code 14, and "<" stands for "before". An unknown word gives -1.
    EXPECT_EQ(LookupSentenceWord(QStringLiteral("abt"), 1033), 14);
    EXPECT_EQ(LookupSentenceWord(QStringLiteral("<"), 1033), 12);
    EXPECT_EQ(LookupSentenceWord(QStringLiteral("xyz"), 1033), -1);
    EXPECT_EQ(LookupSentenceWord(QStringLiteral("ZWISCHEN"), 1031), 19);
    EXPECT_EQ(LookupSentenceWord(QStringLiteral("około"), 1045), 14);

    QString out;
    // The same codes lead back to words. Flag 1 makes the first letter upper case, flag 2 puts
    // blanks around the word, and a last argument of 1 picks the short form.
    EXPECT_EQ(GetSentenceWord(out, 6, 1031), QStringLiteral("und"));
    EXPECT_EQ(GetSentenceWord(out, 12, 1033, 0x1), QStringLiteral("Before"));
    EXPECT_EQ(GetSentenceWord(out, 6, 1033, 0x2), QStringLiteral(" and "));
    EXPECT_EQ(GetSentenceWord(out, 12, 1033, 0, 1), QStringLiteral("bef"));

    EXPECT_EQ(GetRelationshipWord(out, 3, 4, 1033, QStringLiteral("?")), QStringLiteral("child"));
    // When the table has no word for this combination, the caller's own text is returned.
    EXPECT_EQ(GetRelationshipWord(out, 2, 8, 1033, QStringLiteral("they")), QStringLiteral("they"));
    EXPECT_EQ(GetRelationshipWord(out, 1, 5, 1031, QString(), true), QStringLiteral("Mutter"));
    EXPECT_EQ(GetRelationshipWord(out, 0, 2, 1036, QString()), QStringLiteral("mari"));
    EXPECT_EQ(GetRelationshipWord(out, 1, 4, 1043, QString()), QStringLiteral("dochter"));
    EXPECT_EQ(GetRelationshipWord(out, 0, 5, 3082, QString()), QStringLiteral("padre"));
    EXPECT_EQ(GetRelationshipWord(out, 0, 5, 1040, QString()), QStringLiteral("father"));  // no Italian list: English

    // The score runs from 0 to 100. Full equality gives 100, a language without a country 99, and
    // the same language of another country 97. No value at all gives 0.
    EXPECT_EQ(MatchLanguage(1033, 2057), 97);
    EXPECT_EQ(MatchLanguage(1031, 2057), 48);
    EXPECT_EQ(MatchLanguage(1031, 7), 99);
    EXPECT_EQ(MatchLanguage(1031, 1036), 1);
    EXPECT_EQ(MatchLanguage(1031, 1031), 100);
    EXPECT_EQ(MatchLanguage(1031, NO_VALUE), 0);

    // A language with a country has three letters, a bare language two, and 0 an empty text. The
    // way back accepts lower case.
    EXPECT_EQ(GetLanguageAbbrev(out, 1031), QStringLiteral("DEU"));
    EXPECT_EQ(GetLanguageAbbrev(out, 7), QStringLiteral("DE"));
    EXPECT_EQ(GetLanguageAbbrev(out, 512), QStringLiteral("FIL"));
    EXPECT_EQ(GetLanguageAbbrev(out, 0), QString());
    EXPECT_EQ(GetLanguageFromAbbrev(QStringLiteral("nld")), 1043);
    EXPECT_EQ(GetLanguageName(out, 1033, true), QStringLiteral("English_United States"));
    EXPECT_EQ(GetLanguageName(out, 1031), QStringLiteral("German (Germany)"));
    EXPECT_EQ(GetLanguageName(out, 7), QStringLiteral("German"));
    EXPECT_EQ(GetAnsiCodePage(1049), 1251);
    EXPECT_EQ(GetAnsiCodePage(1045), 1250);
    // An unknown language falls back to code page 1252.
    EXPECT_EQ(GetAnsiCodePage(999999), 1252);
    EXPECT_EQ(GetDecimalSeparator(out, 1031), QStringLiteral(","));
    EXPECT_EQ(GetDecimalSeparator(out, 1033), QStringLiteral("."));
    EXPECT_EQ(GetDecimalSeparator(out, 512), QStringLiteral("."));

    // Related languages share a sort order: 2067 goes to 1043 and 1044 to 1030. French has no
    // entry of its own and uses the general one, 1033.
    EXPECT_EQ(GetDatabaseSortLanguage(2067), 1043);
    EXPECT_EQ(GetDatabaseSortLanguage(1044), 1030);
    EXPECT_EQ(GetDatabaseSortLanguage(1036), 1033);
    EXPECT_EQ(GetDatabaseLocaleString(1049), QStringLiteral(";LANGID=0x0419;CP=1251;COUNTRY=0"));
    // An unknown number gets the same general language, 0x0409, which is 1033 in hexadecimal.
    EXPECT_EQ(GetDatabaseLocaleString(4242), QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
    EXPECT_EQ(GetDatabaseLanguageName(out, 1030), QStringLiteral("Norwegian/Danish"));
    EXPECT_EQ(GetDatabaseLanguageName(out, 1033), QStringLiteral("General"));
    EXPECT_EQ(GetLanguageFlagIndex(1033), 9);
    EXPECT_EQ(GetLanguageFlagIndex(2068), 19);

    // The article is put into the caller's text, and its form depends on the first letter of the
    // noun.
    QString t = QStringLiteral("apple");
    EXPECT_TRUE(AddIndefiniteArticle(t, 1033));
    EXPECT_EQ(t, QStringLiteral("an apple"));
    t = QStringLiteral("pear");
    AddIndefiniteArticle(t, 1033);
    EXPECT_EQ(t, QStringLiteral("a pear"));
    t = QStringLiteral("Kind");
    EXPECT_TRUE(AddDefiniteArticle(t, 1031));
    EXPECT_EQ(t, QStringLiteral("das Kind"));
    t = QStringLiteral("l'enfant");
    // With flag 2 just the article is returned; here it is recognised in front of the noun and cut
    // off with its apostrophe.
    EXPECT_TRUE(AddDefiniteArticle(t, 1036, 0x2));
    EXPECT_EQ(t, QStringLiteral("l'"));
    t = QStringLiteral("Haus");
    // German articles depend on the gender of the noun. For one that is not known the call reports
    // false and does not guess.
    EXPECT_FALSE(AddDefiniteArticle(t, 1031));
    t = QStringLiteral("house");
    EXPECT_TRUE(AddDefiniteArticle(t, 1033, 0x1));
    EXPECT_EQ(t, QStringLiteral("The house"));
}

} // namespace
