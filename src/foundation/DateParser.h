#pragma once

#include <QString>

// Parse flags.
enum : unsigned {
    kParseSilent = 0x1,     // no message boxes; impossible dates are kept with "[sic]"
    kParseYearsOnly = 0x2,  // only year-like numbers are dates; a bare dash is no range
    // A GEDCOM value, as an import reads it: a year is the year written (no
    // default century), a dual year ("1524/25", "1713/14") is one in any
    // century and month and keeps its mark, "INT date (phrase)" is read as
    // its phrase when that gives the same date, a trailing "?" is kept, and
    // old-style marks come only from dual years written.
    kParseGedcom = 0x4,
};

// Errors ParseDate reports.
enum : int {
    kDateErrorNone = 0,
    kDateErrorFirstDate = 1,   // the first date does not exist
    kDateErrorEndDate = 2,     // the end date does not exist
    kDateErrorRangeOrder = 3,  // the end is before the start
    kDateErrorUnknownWord = 4, // a day number followed by an unknown word
};

// Turns typed text into a sort date (returned) and rewrites text into the
// stored date text. Input that is no date is kept in the text, in
// parentheses, with sort date 0. Input longer than 250 characters and empty
// input are returned unchanged with 0. A calendar escape, given or written in
// the text, makes the dates dates of that calendar; such a date is stored as
// its Gregorian sort date, with the text as written (and its escape) as the
// comment.
int ParseDate(QString& text, unsigned flags = 0, int* error = nullptr, const QString& calendarEscape = QString());

// The GEDCOM form of a date that text writes in a calendar other than the
// Gregorian ("@#DFRENCH R@ 25 VEND 2"), read as an import reads it; empty
// when the text holds no such date, or its sort date or range end (0 for
// none) are not the ones given.
QString GedcomFormOfCalendarDate(const QString& text, int sortDate, int endKey);

// The month number of a month name (0 when none); a French republican or
// Hebrew name sets calendar to 3 or 2.
int ParseMonthName(const QString& word, int& calendar);
int ParseMonthName(QStringView word, int& calendar);

int ValidateDate(bool oldStyle, int year, int month, int day, bool isBC, bool silent, int q);
bool IsDateInBounds(int year, int month, int day);
int GetDaysInMonth(int year, int month, bool isBC, bool oldStyle);
int CheckRangeOrder(int startKey, int endKey, bool silent);
