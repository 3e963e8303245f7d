#pragma once

#include <QDate>
#include <QString>

// Calendar numbers, as date escapes and the date tools name them.
enum CalendarKind {
    CAL_GREGORIAN = 0,
    CAL_JULIAN = 1,
    CAL_HEBREW = 2,
    CAL_FRENCH = 3,
    CAL_ROMAN = 4,
    CAL_ISLAMIC = 5,
};

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Windows of days: yyyymmdd with a negative year for BC; these stand for open ends.
constexpr int DATE_WINDOW_OPEN_LOW = int(0x80000000u);
constexpr int DATE_WINDOW_OPEN_HIGH = 0x7FFFFFFF;

// Julian Day Numbers. Years have no year 0: 1 BC is -1.
int DateToDayNumber(int year, int month, int day, int calendar = CAL_GREGORIAN);
void DayNumberToDate(int dayNumber, int& year, int& month, int& day, int calendar = CAL_GREGORIAN);
int SortDateToDayNumber(int sortDate);
int DayNumberToSortDate(int dayNumber);
// Today's local date: the clock's, or the day fixed by SetFixedToday. Asking
// the clock costs a time-zone conversion, so its answer is kept for the rest
// of the second it was given in (the local date can only change when the
// second does).
QDate LocalToday();
// Fixes the day LocalToday gives (tests, so that rules that depend on today
// give the same result every day); a null date returns to the clock.
void SetFixedToday(const QDate& day);

// 0 is Sunday.
int GetDayOfWeek(int year, int month, int day);
// Whole years from one sort key to another: the difference of their years,
// one less when the second falls before the anniversary of the first. A
// month or day unknown on either side takes no year off; negative when the
// second key is the earlier.
int WholeYearsBetween(int fromSortDate, int untilSortDate);
// Whole years from a sort key to today (WholeYearsBetween); 0 for no date.
int AgeFromSortDate(int sortDate);

int AddDateInterval(int sortDate, int years, int months, int days, int q);
int SubtractDateInterval(int sortDate, int years, int months, int days);
void DateDifference(int sortDate1, int sortDate2, int& years, int& months, int& days);

void GetDateWindow(int sortDate, const QString& dateText, int& low, int& high);
bool DateRangesOverlap(int sortDate1, const QString& text1, int sortDate2, const QString& text2);

int ConvertCalendarDate(int year, int month, int day, int& outYear, int& outMonth, int& outDay,
                        int fromCalendar, int toCalendar);

int GregorianMonthLength(int month, int year);
bool IslamicLeapYear(int year);
int IslamicMonthLength(int month, int year);
bool HebrewLeapYear(int year);
int HebrewMonthsInYear(int year);
int HebrewElapsedDays(int year);
int HebrewDaysInYear(int year);
bool HebrewLongCheshvan(int year);
bool HebrewShortKislev(int year);
int HebrewMonthLength(int month, int year);

// Absolute days (the fixed day number of Calendrical Calculations plus
// 1460970, positive for 4000 years before AD 1).
int GregorianToAbsolute(const CalendarDate& date);
CalendarDate AbsoluteToGregorian(int absolute);
int HebrewToAbsolute(const CalendarDate& date);
CalendarDate AbsoluteToHebrew(int absolute);
int IslamicToAbsolute(const CalendarDate& date);
CalendarDate AbsoluteToIslamic(int absolute);
