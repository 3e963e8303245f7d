#pragma once

#include <QDateTime>
#include <QString>

#include <ctime>

// Stored dates are a pair: an integer sort date that orders and compares them
// and a date text for what the integer cannot hold (range end, old-style
// marks, phrase, comment). An AD sort date is
//     year * 100000 + month * 1000 + day * 10 + qualifier
// and a BC date is the negated key of the mirrored month, day and qualifier,
// so plain integer order is chronological.

enum DateQualifier {
    DQ_BEFORE = 0,
    DQ_UNTIL = 1,
    DQ_EXACT = 2,
    DQ_CALCULATED = 3,
    DQ_ESTIMATED = 4,
    DQ_ABOUT = 5,
    DQ_INTERPRETED = 6,
    DQ_BETWEEN = 7,
    DQ_FROM = 8,
    DQ_AFTER = 9,
};

int MakeSortDate(int year, int month, int day, int q);
// 0 and NO_VALUE give 0/0/0 with qualifier 2; BC keys give a negative year
// and the true month, day and qualifier; month or day 99 read as 0.
void SplitSortDate(int sortDate, int& year, int& month, int& day, int& q);
int GetSortDateQualifier(int sortDate, int defaultQualifier);
int SetSortDateQualifier(int sortDate, int q);
// The range end stored at the front of a date text (after any flags block),
// added to base with its qualifier digit cleared; base when there is none.
int GetRangeEndKey(const QString& dateText, int base = 0);
bool DateTextHasPhrase(const QString& dateText);
int GetFlaggedSortDate(int sortDate, const QString& dateText, bool phraseAsNone);
// Drops the flags of older versions (D, E, M) and the old "TM EST" marker.
void UpgradeDateText(QString& text);
int MaskSortDate(int sortDate, bool noDay, bool noMonth, bool noYear);
int MergeSortDates(int base, int other, int q);
int SetDateIfEmpty(int& sortDate, QString& text, int newSortDate, const QString& newText);

// Date-time values: a null QDateTime stands for "no date", an invalid one for
// a date that does not exist.
int SortDateFromDateTime(const QDateTime& dateTime);
void SortDateToDateTime(QDateTime& out, int sortDate, int hhmmss);
int TimeToNumber(const QDateTime& dateTime);
int ParseTimeText(const QString& text);
void DateTimeFromTime(QDateTime& out, std::time_t calendarTime);

// The flags block at the front of a date text: "|" flags "|". End is the
// index of the closing bar, or the text's length when it is not closed.
struct DateTextFlags {
    bool present = false;
    bool closed = false;
    int end = 0;
};
DateTextFlags ReadDateTextFlags(const QString& dateText);
