#pragma once

#include <QDateTime>
#include <QString>

// FormatDate flags.
enum : unsigned {
    kDateOutput = 0x1,          // report output: output language and its names
    kDateYearOnly = 0x2,
    kDatePreposition = 0x4,     // an exact date without phrase words gets a preposition
    kDatePrepositionOut = 0x8,  // the preposition goes with the phrase words
    kDateSecondRow = 0x10,      // second row of style options
    kDateGedcom = 0x20,
    kDateMonthOnly = 0x40,
    kDateDayOnly = 0x80,
    kDatePartsMask = 0xC2,
    kDatePhraseOnly = 0x100,
};

// Kinds of GetCalendarNameList.
enum : int {
    kNamesMonths = 21,
    kNamesMonthsShort = 34,
    kNamesWeekdays = 7,
    kNamesWeekdaysShort = 14,
    kNamesWeekdayInitials = 41736,
};

// The text of a stored date. Flags above; prefixOut, when given, receives the
// phrase words (and the preposition with kDatePrepositionOut).
QString FormatDate(int sortDate, const QString& dateText, unsigned flags = 0, QString* prefixOut = nullptr);

QString& GetMonthName(QString& out, int month, int style, int slot, unsigned flags = 0);
QString& GetWeekdayName(QString& out, int day, int style);
QString GetEraWordAD(int row);
QString GetEraWordBC(int row);
QString& FormatYearWithEra(QString& out, int year, int row);
QString& FormatDateTime(QString& out, const QDateTime& dateTime, bool withTime);

// Month and weekday names of the user's locales: slot 0 the user's default
// locale, 1 the user-interface language, 2 the output language, 3 English (US).
void InitCalendarNameCache(bool reload = false);
void LoadLocaleCalendarNames(int slot, int locale);
QString& GetCalendarNameList(QString& out, int kind, int slot);
int GetCalendarSlotLocale(int slot);
// The upper-cased ";"-joined month lists of a slot, as the parser reads them.
const QString& GetUpperMonthList(int slot, bool abbreviated);
// Changes whenever a slot of the cache is (re)loaded, so that tables built
// from the names know when to rebuild.
int GetCalendarNameCacheGeneration();
// The language a language preference stands for (0: the user's default
// language, as read from the system when the cache was filled), without
// asking the system on every date.
int ResolveCachedLanguage(int preference);
