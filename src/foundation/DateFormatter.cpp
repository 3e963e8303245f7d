#include "foundation/DateFormatter.h"

#include "foundation/DateParser.h"
#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"

#include <QLocale>
#include <QStringList>

#include <array>

namespace {

constexpr int kSlots = 5;
const QChar kNoBreakSpace(0x00A0);

// The no-break space as a text, made once: nearly every date shown needs it.
const QString& noBreakSpaceText()
{
    static const QString text(kNoBreakSpace);
    return text;
}

struct NameSlot {
    int locale = 0;
    QStringList months, monthsShort, weekdays, weekdaysShort;
    QString joinedMonths, joinedMonthsShort, joinedWeekdays, joinedWeekdaysShort, initials;
    QString upperMonths, upperMonthsShort;
};

struct NameCache {
    bool filled = false;
    int generation = 0;
    std::array<NameSlot, kSlots> entries;
};

NameCache& cache()
{
    static NameCache c;
    return c;
}

QString joined(const QStringList& list)
{
    QString out;
    for (const QString& s : list)
        out += s + QLatin1Char(';');
    return out;
}

// English qualifier and era words by style.
const std::array<const char*, 7> kAbout = {"ABOUT", "ABT", "A", "CIRCA", "CIR", "CA", "~"};
const std::array<const char*, 3> kEst = {"ESTIMATED", "EST", "SAY"};
const std::array<const char*, 3> kCalc = {"CALCULATED", "CALC", "CAL"};
const std::array<const char*, 2> kInt = {"INTERPRETED", "INT"};
const std::array<const char*, 3> kBefore = {"BEFORE", "BEF", "<"};
const std::array<const char*, 3> kAfter = {"AFTER", "AFT", ">"};
const std::array<const char*, 4> kFrom = {"FROM", "FRM", "", ""};
const std::array<const char*, 4> kTo = {"TO", "TO", "TO", "\u2013"};
const std::array<const char*, 3> kBetween = {"BETWEEN", "BET", ""};
const std::array<const char*, 3> kAnd = {"AND", "&", "\u2013"};
const std::array<const char*, 4> kBC = {"B.C.", "BC", "B.C.E.", "BCE"};
const std::array<const char*, 4> kAD = {"A.D.", "AD", "C.E.", "CE"};
const char* const kGedcomMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

template <std::size_t N>
int clampStyle(int style)
{
    return style < 0 ? 0 : (style >= int(N) ? int(N) - 1 : style);
}

template <std::size_t N>
QString word(const std::array<const char*, N>& table, int style)
{
    return QString::fromUtf8(table[clampStyle<N>(style)]);
}

// The row of date options (screen or output).
struct DateRow {
    int about, est, calc, interp, before, after, from, between, bc;
    int order, day, month;
    QString sep, secondSep;
};

DateRow readRow(const COptionsDoc& o, bool second)
{
    if (second)
        return {o.About1, o.Est1, o.Calc1, o.Int1, o.Before1, o.After1, o.From1, o.Between1, o.BC1,
                o.DateOrder1, o.DateDay1, o.DateMonth1, o.DateSep1, o.DateSecondSep1};
    return {o.About, o.Est, o.Calc, o.Int, o.Before, o.After, o.From, o.Between, o.BC,
            o.DateOrder, o.DateDay, o.DateMonth, o.DateSep, o.DateSecondSep};
}

// The lower case of a date word. The words are short and nearly always
// ASCII, which is lowered in place; anything else takes Qt's full mapping.
QString lowerWord(const QString& word)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word.at(i).unicode();
        if (c >= 0x80)
            return word.toLower();
        if (first < 0 && c >= 'A' && c <= 'Z')
            first = i;
    }
    if (first < 0)
        return word;
    QString out = word;
    QChar* data = out.data();
    for (qsizetype i = first; i < out.size(); ++i) {
        const char16_t c = data[i].unicode();
        if (c >= 'A' && c <= 'Z')
            data[i] = QChar(char16_t(c + ('a' - 'A')));
    }
    return out;
}

// A number in decimal with at least so many digits, zeros before it, as
// QString::number and "%02d" write it; dates show many.
QString decimalText(int value, int minDigits)
{
    if (value < 0)
        return minDigits == 2 ? QString::asprintf("%02d", value) : QString::number(value);
    char16_t digits[12];
    int count = 0;
    unsigned rest = unsigned(value);
    do {
        digits[count++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (count < minDigits)
        digits[count++] = u'0';
    QString text(count, Qt::Uninitialized);
    QChar* data = text.data();
    for (int i = 0; i < count; ++i)
        data[i] = QChar(digits[count - 1 - i]);
    return text;
}

// A year as shown; an old-style year with the year before it ("1699/00").
// The GEDCOM form writes at least three digits, so that a year below 100
// is not read as one of a default century.
QString yearText(int year, bool oldStyle, bool gedcom)
{
    if (oldStyle && year > 1)
        return QString::asprintf(gedcom ? "%03d/%02d" : "%d/%02d", year - 1, year % 100);
    return gedcom ? QString::asprintf("%03d", year) : QString::number(year);
}

} // namespace

void InitCalendarNameCache(bool reload)
{
    NameCache& c = cache();
    if (c.filled && !reload)
        return;
    c.filled = true;
    const COptionsDoc& o = GetOptionsDoc();
    LoadLocaleCalendarNames(0, GetDefaultLanguage(true));
    LoadLocaleCalendarNames(1, o.Language == 0 ? GetDefaultLanguage(true) : o.Language);
    LoadLocaleCalendarNames(2, o.LanguageOutput == 0 ? GetDefaultLanguage(true) : o.LanguageOutput);
    LoadLocaleCalendarNames(3, LANG_ENGLISH_US);
}

void LoadLocaleCalendarNames(int slot, int locale)
{
    if (slot < 0 || slot >= kSlots)
        return;
    NameSlot& s = cache().entries[slot];
    ++cache().generation;
    s = NameSlot();
    s.locale = locale;
    const QLocale qlocale = GetLanguageLocale(locale == LANG_FILIPINO ? 10 : locale);
    for (int m = 1; m <= 12; ++m) {
        s.months << qlocale.standaloneMonthName(m, QLocale::LongFormat);
        s.monthsShort << qlocale.standaloneMonthName(m, QLocale::ShortFormat);
    }
    // The thirteenth month of the Gregorian calendar is empty.
    s.months << QString();
    s.monthsShort << QString();
    for (int d = 1; d <= 7; ++d) {
        s.weekdays << qlocale.standaloneDayName(d, QLocale::LongFormat);
        s.weekdaysShort << qlocale.standaloneDayName(d, QLocale::ShortFormat);
    }
    s.joinedMonths = joined(s.months);
    s.joinedMonthsShort = joined(s.monthsShort);
    s.joinedWeekdays = joined(s.weekdays);
    s.joinedWeekdaysShort = joined(s.weekdaysShort);
    for (const QString& d : s.weekdaysShort)
        s.initials += d.left(1).toUpper();
    s.upperMonths = s.joinedMonths.toUpper();
    s.upperMonthsShort = s.joinedMonthsShort.toUpper();
}

QString& GetCalendarNameList(QString& out, int kind, int slot)
{
    InitCalendarNameCache(false);
    out.clear();
    if (slot < 0 || slot >= kSlots)
        return out;
    const NameSlot& s = cache().entries[slot];
    switch (kind) {
    case kNamesMonths: out = s.joinedMonths; break;
    case kNamesMonthsShort: out = s.joinedMonthsShort; break;
    case kNamesWeekdays: out = s.joinedWeekdays; break;
    case kNamesWeekdaysShort: out = s.joinedWeekdaysShort; break;
    case kNamesWeekdayInitials: out = s.initials; break;
    default: break;
    }
    return out;
}

int GetCalendarSlotLocale(int slot)
{
    InitCalendarNameCache(false);
    return slot >= 0 && slot < kSlots ? cache().entries[slot].locale : 0;
}

int GetCalendarNameCacheGeneration()
{
    InitCalendarNameCache(false);
    return cache().generation;
}

int ResolveCachedLanguage(int preference)
{
    if (preference == 0 || preference == NO_VALUE)
        return GetCalendarSlotLocale(0);
    return preference;
}

const QString& GetUpperMonthList(int slot, bool abbreviated)
{
    InitCalendarNameCache(false);
    const NameSlot& s = cache().entries[qBound(0, slot, kSlots - 1)];
    return abbreviated ? s.upperMonthsShort : s.upperMonths;
}

QString& GetMonthName(QString& out, int month, int style, int slot, unsigned flags)
{
    if (month < 1 || month > 12) {
        out = QStringLiteral("???");
        return out;
    }
    InitCalendarNameCache(false);
    const NameSlot& s = cache().entries[qBound(0, slot, kSlots - 1)];
    if ((flags & kDatePartsMask) == 0x82) {
        // The month stands for itself: the word for "month", shaped by the style.
        QString w;
        LoadResString(w, 1878, kResOutput);
        if (style == 0 || style == 2 || style == 5)
            w = w.toUpper();
        if (style >= 2 && style <= 7) {
            w = w.left(3);
            if (style <= 4)
                w += QLatin1Char('.');
        }
        if (style == 8 || style == 9) {
            w = w.left(1).toUpper();
            if (style == 8)
                w += w;
        }
        out = w;
        return out;
    }
    switch (style) {
    case 0: out = s.months.value(month - 1).toUpper(); break;
    case 1: out = s.months.value(month - 1); break;
    case 2: out = s.monthsShort.value(month - 1).toUpper(); break;
    case 3: out = s.monthsShort.value(month - 1); break;
    case 4: out = s.monthsShort.value(month - 1).toLower(); break;
    case 5:
    case 6:
    case 7:
        out = s.monthsShort.value(month - 1);
        if (out.endsWith(QLatin1Char('.')))
            out.chop(1);
        if (style == 5)
            out = out.toUpper();
        else if (style == 7)
            out = out.toLower();
        break;
    case 8: out = QString::asprintf("%02d", month); break;
    case 9: out = QString::number(month); break;
    default: out = QString::fromLatin1(kGedcomMonths[month - 1]); break;
    }
    return out;
}

QString& GetWeekdayName(QString& out, int day, int style)
{
    if (day < 1 || day > 7) {
        out = QStringLiteral("???");
        return out;
    }
    InitCalendarNameCache(false);
    const NameSlot& s = cache().entries[2];
    out = style <= 1 ? s.weekdays.value(day - 1) : s.weekdaysShort.value(day - 1);
    if (style == 4)
        out = out.left(1);
    if (style == 1 || style == 3 || style == 4)
        out = out.toUpper();
    return out;
}

QString GetEraWordAD(int row)
{
    const COptionsDoc& o = GetOptionsDoc();
    return word(kAD, row == 0 ? o.BC : o.BC1);
}

QString GetEraWordBC(int row)
{
    const COptionsDoc& o = GetOptionsDoc();
    return word(kBC, row == 0 ? o.BC : o.BC1);
}

QString& FormatYearWithEra(QString& out, int year, int row)
{
    if (year < 0)
        out = QString::asprintf("%d ", -year) + GetEraWordBC(row);
    else if (year > 999)
        out = QString::number(year);
    else
        out = QString::asprintf("%d ", year) + GetEraWordAD(row);
    return out;
}

QString& FormatDateTime(QString& out, const QDateTime& dateTime, bool withTime)
{
    out.clear();
    const QDate date = dateTime.date();
    if (!date.isValid() || date.year() < 0)
        return out;
    const COptionsDoc& o = GetOptionsDoc();
    QString sep = o.DateSep1.isEmpty() ? QStringLiteral(" ") : o.DateSep1;
    QString second = o.DateSecondSep1;
    if (second.isEmpty() || second == QLatin1String(","))
        second += QLatin1Char(' ');
    if (o.DateOrder1 == 2) {
        if (second == QLatin1String(" "))
            second = kNoBreakSpace;
    } else if (sep == QLatin1String(" ")) {
        sep = kNoBreakSpace;
    }
    QString month;
    GetMonthName(month, date.month(), o.DateMonth1, 2);
    const bool twoDigit = o.DateDay1 == 0;
    const QString day = twoDigit ? QString::asprintf("%02d", date.day()) : QString::number(date.day());
    const QString year = QString::number(date.year());
    switch (o.DateOrder1) {
    case 1: out = month + sep + day + second + year + QLatin1Char(' '); break;
    case 2: out = year + sep + month + second + day + QLatin1Char(' '); break;
    default: out = day + sep + month + second + year + QLatin1Char(' '); break;
    }
    if (withTime) {
        const QTime t = dateTime.time();
        out += QString::asprintf(" %d:%02d:%02d", t.hour(), t.minute(), t.second());
    }
    return out;
}

namespace {

// The flags block and the display text of a stored date text.
struct StoredDateText {
    explicit StoredDateText(const QString& text) : display(text) {}
    bool firstOld = false, endOld = false, phrase = false, maskDay = false, maskMonth = false;
    bool estimated = false;  // the old "E" flag: the display text stands for the date
    QString inner;           // the words inside an "S" flag
    QString display;         // the text after the block
};

StoredDateText readStoredDateText(const QString& dateText)
{
    StoredDateText stored(dateText);
    const DateTextFlags block = ReadDateTextFlags(dateText);
    if (!block.present)
        return stored;
    stored.display = block.closed ? dateText.mid(block.end + 1) : QString();
    for (int i = 1; i < block.end; ++i) {
        switch (dateText.at(i).unicode()) {
        case '%': stored.firstOld = true; break;
        case '/': stored.endOld = true; break;
        case 'D': stored.maskDay = true; break;
        case 'M': stored.maskMonth = true; break;
        case 'E': stored.estimated = true; return stored;
        case 'S':
            stored.phrase = true;
            stored.inner = dateText.mid(i + 1, block.end - i - 1);
            return stored;
        default: break;
        }
    }
    return stored;
}

QString formatStoredDate(int sortDate, const QString& dateText, unsigned flags, QString* prefixOut, bool gedcomWords);

// One call of FormatDate: the stored pair, the caller's flags and the style
// row they select, and the steps that build the text.
class DateTextFormatter
{
public:
    // With gedcomWords, a date is written as on screen but in the GEDCOM
    // form's words and styles: the phrase of an interpreted GEDCOM value.
    DateTextFormatter(int sortDate, const QString& dateText, StoredDateText stored, unsigned flags,
                      QString* prefixOut, bool gedcomWords = false)
        : m_sortDate(sortDate), m_dateText(dateText), m_stored(std::move(stored)), m_flags(flags),
          m_prefixOut(prefixOut), m_options(GetOptionsDoc()), m_gedcomValue((flags & kDateGedcom) != 0),
          m_gedcom(m_gedcomValue || gedcomWords), m_output((flags & kDateOutput) != 0),
          m_language(m_gedcom ? LANG_ENGLISH_US
                              : ResolveCachedLanguage(m_output ? m_options.LanguageOutput : m_options.Language)),
          m_primary(PrimaryLanguage(m_language)), m_slot(m_gedcom ? 3 : (m_output ? 2 : 1)),
          m_resOptions(m_output ? unsigned(kResOutput) : 0u), m_parts(flags & kDatePartsMask)
    {
    }

    QString run();

private:
    QString formatGedcomValue();
    QString gedcomPhrase(const QString& interpretedDate) const;
    QString formatDate();
    void takeSicMark();
    void chooseStyleRow();
    void takeRangeEnd();
    QString formatPhraseDate() const;
    QString formatTextWithoutDate() const;

    QString localised(const QString& english, int style, int kind) const;
    QString stringPart(int part, const QString& fallback) const;
    QString fromWord() const;
    QString toWord() const;
    QString betweenWord() const;
    QString andWord() const;
    QString bcWord() const { return localised(word(kBC, m_row.bc), m_row.bc, 11); }
    QString adWord() const { return m_gedcom ? QString() : localised(word(kAD, m_row.bc), m_row.bc, 12); }
    QString qualifierWord() const;

    void settleSeparators();
    QString prepositionAndPhraseWords();
    QString formatOne(int year, int month, int day, bool isOld, bool shortYear, int firstYear) const;
    QString arrangeParts(const QString& yearText, const QString& monthName, const QString& dayText, int month,
                         int day) const;
    void appendRangeEnd(QString& result) const;
    void applyFrenchContractions(QString& result) const;
    bool upperStyle() const
    {
        return m_row.month == 0 || m_row.month == 2 || m_row.month == 5 || m_row.month == 10;
    }

    const int m_sortDate;
    const QString& m_dateText;
    StoredDateText m_stored;
    const unsigned m_flags;
    QString* const m_prefixOut;
    const COptionsDoc& m_options;
    const bool m_gedcomValue;  // a GEDCOM value, inside the grammar
    const bool m_gedcom;       // GEDCOM words and styles
    const bool m_output;
    const int m_language;
    const int m_primary;
    const int m_slot;
    const unsigned m_resOptions;
    const unsigned m_parts;

    bool m_sic = false;
    DateRow m_row;
    int m_year = 0, m_month = 0, m_day = 0, m_q = 0;
    int m_endKey = 0;
    QString m_s1, m_s2;
    QString m_comment;
};

QString DateTextFormatter::run()
{
    takeSicMark();
    chooseStyleRow();
    SplitSortDate(m_sortDate, m_year, m_month, m_day, m_q);
    if (m_stored.maskMonth)
        m_month = m_day = 0;
    if (m_stored.maskDay)
        m_day = 0;
    takeRangeEnd();
    if (m_gedcomValue)
        return formatGedcomValue();
    if (m_stored.phrase && m_sortDate != 0)
        return formatPhraseDate();
    if (m_sortDate == 0)
        return formatTextWithoutDate();
    return formatDate();
}

// A GEDCOM value inside the grammar: a plain date in GEDCOM words; a date of
// another calendar in that calendar, with its escape; a date with phrase
// words or a comment as "INT date (text)", the text being what reads back
// to the same stored date; no date as "(text)".
QString DateTextFormatter::formatGedcomValue()
{
    const QString display = m_stored.display.trimmed();
    if (m_sortDate == 0) {
        if (display.isEmpty() || (display.startsWith(QLatin1Char('(')) && display.endsWith(QLatin1Char(')'))))
            return display;
        return QLatin1Char('(') + display + QLatin1Char(')');
    }
    if (!m_stored.phrase && display.isEmpty())
        return formatDate();
    if (!m_stored.phrase && display.startsWith(QLatin1Char('(')) && display.endsWith(QLatin1Char(')'))) {
        const QString written = GedcomFormOfCalendarDate(display.mid(1, display.size() - 2), m_sortDate, m_endKey);
        if (!written.isEmpty())
            return written;
    }
    settleSeparators();
    const QString date = formatOne(m_year, m_month, m_day, m_stored.firstOld, false, 0);
    return QStringLiteral("INT ") + date + QStringLiteral(" (") + gedcomPhrase(date) + QLatin1Char(')');
}

// The phrase of an interpreted GEDCOM value, the first of these that makes
// the whole value read back to the stored date: an interpreted date's own
// comment; a phrase date's words; the date as on screen in the GEDCOM form's
// words, its comment without brackets, then with them.
QString DateTextFormatter::gedcomPhrase(const QString& interpretedDate) const
{
    const QString& display = m_stored.display;
    const qsizetype paren = display.indexOf(QLatin1Char('('));
    QString comment;
    if (paren >= 0) {
        comment = display.mid(paren + 1).trimmed();
        if (comment.endsWith(QLatin1Char(')')))
            comment.chop(1);
    }
    QStringList candidates;
    if (m_q == DQ_INTERPRETED && !m_stored.phrase && paren >= 0 && display.left(paren).trimmed().isEmpty())
        candidates << comment;
    if (m_stored.phrase && m_stored.inner.isEmpty())
        candidates << display.trimmed();
    const QString shown = formatStoredDate(m_sortDate, m_dateText, m_flags & ~unsigned(kDateGedcom), nullptr, true);
    const QString bracketed = QStringLiteral(" (") + comment + QLatin1Char(')');
    if (paren >= 0 && shown.endsWith(bracketed)) {
        const QString front = shown.left(shown.size() - bracketed.size());
        candidates << (comment == QLatin1String("?") ? front + comment : front + QLatin1Char(' ') + comment);
    }
    candidates << shown;
    for (const QString& candidate : candidates) {
        QString text = QStringLiteral("INT ") + interpretedDate + QStringLiteral(" (") + candidate + QLatin1Char(')');
        if (ParseDate(text, kParseSilent | kParseGedcom) == m_sortDate && text == m_dateText)
            return candidate;
    }
    return shown;
}

// The date with its qualifier, phrase words, range end and comment.
QString DateTextFormatter::formatDate()
{
    const QString qualifier = qualifierWord();
    settleSeparators();
    QString result = prepositionAndPhraseWords();
    if (!qualifier.isEmpty()) {
        result += upperStyle() ? qualifier : lowerWord(qualifier);
        result += QLatin1Char(' ');
    }
    if (m_primary == 12 && m_row.order == 0 && m_day != 0 && !qualifier.isEmpty() && !m_gedcom)
        result += upperStyle() ? QStringLiteral("LE ") : QStringLiteral("le ");
    result += formatOne(m_year, m_month, m_day, m_stored.firstOld, false, 0);
    appendRangeEnd(result);
    applyFrenchContractions(result);
    if (!m_comment.isEmpty())
        result += QLatin1Char(' ') + m_comment;
    if (m_sic && !m_gedcom)
        result += QStringLiteral(" [sic]");
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

// An impossible date kept on purpose keeps its mark at the very end.
void DateTextFormatter::takeSicMark()
{
    QString& display = m_stored.display;
    if (!display.endsWith(QLatin1String("[sic]")))
        return;
    m_sic = true;
    display.chop(5);
    while (display.endsWith(QLatin1Char(' ')))
        display.chop(1);
}

// The caller's row of style options; the GEDCOM form has fixed styles.
void DateTextFormatter::chooseStyleRow()
{
    if (m_gedcom)
        m_row = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 10, QStringLiteral(" "), QStringLiteral(" ")};
    else
        m_row = readRow(m_options, (m_flags & kDateSecondRow) != 0);
}

// The end key of a range stands at the front of the display text.
void DateTextFormatter::takeRangeEnd()
{
    if ((m_q != DQ_BETWEEN && m_q != DQ_FROM) || m_sortDate == 0)
        return;
    QString& display = m_stored.display;
    m_endKey = GetRangeEndKey(display, 0);
    qsizetype i = 0;
    if (i < display.size() && display.at(i) == QLatin1Char('-'))
        ++i;
    while (i < display.size() && display.at(i).isDigit())
        ++i;
    if (i > 0 && i < display.size() && display.at(i) == QLatin1Char(' '))
        ++i;
    display = display.mid(i);
}

// A phrase date shows its words, and on screen the date they stand for in
// brackets, as the parser reads it back.
QString DateTextFormatter::formatPhraseDate() const
{
    QString text = m_stored.display;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    if (m_output || (m_flags & kDatePhraseOnly))
        return text;
    const QString date = formatStoredDate(m_sortDate,
                                          m_endKey != 0 ? QString::number(m_endKey) + QLatin1Char(' ') : QString(),
                                          m_flags & ~unsigned(kDatePreposition | kDatePrepositionOut), nullptr,
                                          m_gedcom);
    text += QStringLiteral(" [") + date;
    if (!m_stored.inner.isEmpty())
        text += QLatin1Char(' ') + m_stored.inner;
    text += QLatin1Char(']');
    return text;
}

QString DateTextFormatter::formatTextWithoutDate() const
{
    QString text = m_stored.display;
    if (m_sic)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("[sic]");
    return text;
}

// A qualifier or era word of the output language: the English word of the
// style, or its part of the language's word string.
QString DateTextFormatter::localised(const QString& english, int style, int kind) const
{
    if (m_gedcom || m_primary == 9 || english.isEmpty() || !english.at(0).isLetter())
        return english;
    if (kind == 5 && style > 2)
        return english;
    QString local;
    LoadResString(local, 1206, m_resOptions, style * 10 + kind);
    return local.isEmpty() ? english : local;
}

// The words that stand for a date without its other half ("since", "until").
QString DateTextFormatter::stringPart(int part, const QString& fallback) const
{
    if (m_gedcom)
        return fallback;
    QString s;
    LoadResString(s, 1206, m_resOptions, part);
    return s.isEmpty() ? fallback : s;
}

// The words are made only when the date needs them: most dates need one
// qualifier at most, and each word costs a conversion or a string lookup.
QString DateTextFormatter::fromWord() const
{
    return m_gedcom ? QStringLiteral("FROM") : localised(word(kFrom, m_row.from), m_row.from, 8);
}

QString DateTextFormatter::toWord() const
{
    // On screen the dash style of "to" reads as the word.
    const int style = (!m_output && m_row.from == 3) ? 0 : m_row.from;
    return m_gedcom ? QStringLiteral("TO") : localised(word(kTo, style), style, 9);
}

QString DateTextFormatter::betweenWord() const
{
    const int style = m_row.between / 2;
    return m_gedcom ? QStringLiteral("BET") : localised(word(kBetween, style), style, 10);
}

QString DateTextFormatter::andWord() const
{
    if (m_gedcom)
        return QStringLiteral("AND");
    const int style = m_row.between >= 2 ? m_row.between - 2 : m_row.between;
    QString text = word(kAnd, style);
    if (m_primary != 9 && text.at(0).isLetter()) {
        QString local;
        GetSentenceWord(local, 6, m_language);
        if (!local.isEmpty())
            text = local;
    }
    return text;
}

QString DateTextFormatter::qualifierWord() const
{
    switch (m_q) {
    case DQ_BEFORE: return localised(word(kBefore, m_row.before), m_row.before, 3);
    case DQ_AFTER: return localised(word(kAfter, m_row.after), m_row.after, 4);
    case DQ_ABOUT: return localised(word(kAbout, m_row.about), m_row.about, 5);
    case DQ_ESTIMATED: return localised(word(kEst, m_row.est), m_row.est, 6);
    case DQ_CALCULATED: return m_gedcom ? QStringLiteral("CAL") : localised(word(kCalc, m_row.calc), m_row.calc, 7);
    case DQ_INTERPRETED: return m_gedcom ? QStringLiteral("INT") : word(kInt, m_row.interp);
    case DQ_FROM:
        return (m_endKey == 0 && m_options.SinceUntil && !m_gedcom) ? stringPart(0, fromWord()) : fromWord();
    case DQ_UNTIL: return (m_options.SinceUntil && !m_gedcom) ? stringPart(1, toWord()) : toWord();
    case DQ_BETWEEN: return m_endKey != 0 ? betweenWord() : stringPart(2, betweenWord());
    default: return QString();
    }
}

// An empty first separator is a blank, an empty or "," second one gains a
// blank; on screen the blank that binds day and month does not break.
void DateTextFormatter::settleSeparators()
{
    // Built in place and moved in: the members are only read afterwards.
    QString first = m_row.sep.isEmpty() ? QStringLiteral(" ") : m_row.sep;
    QString second = m_row.secondSep;
    if (second.isEmpty() || second == QLatin1String(","))
        second += QLatin1Char(' ');
    if (!m_gedcom) {
        if (m_row.order != 2 && first == QLatin1String(" "))
            first = noBreakSpaceText();
        if (m_row.order == 2 && second == QLatin1String(" "))
            second = noBreakSpaceText();
    }
    m_s1 = std::move(first);
    m_s2 = std::move(second);
}

// The display text up to its comment holds the phrase words; an exact date
// without them may get a preposition. Both go to the caller's prefix when it
// asked for one; the comment is kept for the end.
QString DateTextFormatter::prepositionAndPhraseWords()
{
    const QString& display = m_stored.display;
    const qsizetype paren = display.indexOf(QLatin1Char('('));
    QString phraseWords = paren >= 0 ? display.left(paren) : display;
    if (paren >= 0)
        m_comment = display.mid(paren);
    phraseWords = phraseWords.trimmed();
    QString result;
    if ((m_flags & kDatePreposition) && m_q == DQ_EXACT && phraseWords.isEmpty() && !m_gedcom) {
        int id = 1205;
        if (m_parts == kDateMonthOnly)
            id = m_month != 0 ? 1204 : 1205;
        else if (m_parts == kDateYearOnly)
            id = 1205;
        else if (m_day != 0 && m_month != 0)
            id = 1203;
        else if (m_month != 0)
            id = 1204;
        QString preposition;
        LoadResString(preposition, id, m_resOptions);
        if (m_flags & kDatePrepositionOut)
            phraseWords = preposition;
        else if (!preposition.isEmpty()) {
            // The date follows in the same text.
            result.reserve(preposition.size() + 32);
            result += preposition;
            result += QLatin1Char(' ');
        }
    }
    if (!phraseWords.isEmpty()) {
        if (m_prefixOut)
            *m_prefixOut = phraseWords;
        else
            result += phraseWords + QLatin1Char(' ');
    }
    return result;
}

// One date in the row's order and styles, limited to the parts the caller
// asked for, with its era word.
QString DateTextFormatter::formatOne(int year, int month, int day, bool isOld, bool shortYear, int firstYear) const
{
    const bool bc = year < 0;
    const int absYear = bc ? -year : year;
    QString yText = isOld || m_gedcom ? yearText(absYear, isOld, m_gedcom) : decimalText(absYear, 1);
    if (shortYear && !bc && firstYear / 100 == absYear / 100 && !isOld)
        yText = QString::asprintf("%02d", absYear % 100);
    QString monthName;
    if (month != 0)
        GetMonthName(monthName, month, m_row.month, m_slot, m_flags);
    const QString dayText = decimalText(day, m_row.day == 0 ? 2 : 1);
    QString text = arrangeParts(yText, monthName, dayText, month, day);
    if (m_parts == 0 || m_parts == kDateYearOnly || m_parts == 0xC2 || m_parts == 0x82) {
        if (bc) {
            text += QLatin1Char(' ') + bcWord();
        } else if (absYear < 1000) {
            const QString ad = adWord();
            if (!ad.isEmpty())
                text += QLatin1Char(' ') + ad;
        }
    }
    return text;
}

QString DateTextFormatter::arrangeParts(const QString& yText, const QString& monthName, const QString& dayText,
                                        int month, int day) const
{
    QString text;
    switch (m_parts) {
    case kDateYearOnly:
        return yText;
    case kDateMonthOnly:
        return monthName;
    case kDateMonthOnly | kDateYearOnly:
        if (month == 0)
            return yText;
        return m_row.order == 2 ? yText + m_s1 + monthName : monthName + m_s2 + yText;
    case kDateDayOnly:
        return day != 0 ? dayText : QString();
    case kDateDayOnly | kDateMonthOnly:
        if (day == 0)
            return monthName;
        return m_row.order == 0 ? dayText + m_s1 + monthName : monthName + m_s1 + dayText;
    default:
        break;
    }
    // Written into one text with room for the era word after it.
    text.reserve(yText.size() + monthName.size() + dayText.size() + m_s1.size() + m_s2.size() + 8);
    if (m_row.order == 1) {
        if (month != 0) {
            text += monthName;
            if (day != 0) {
                text += m_s1;
                text += dayText;
            }
            text += m_s2;
        }
        text += yText;
    } else if (m_row.order == 2) {
        text += yText;
        if (month != 0) {
            text += m_s1;
            text += monthName;
        }
        if (day != 0) {
            text += m_s2;
            text += dayText;
        }
    } else {
        if (day != 0 && month != 0) {
            text += dayText;
            text += m_s1;
        }
        if (month != 0) {
            text += monthName;
            text += m_s2;
        }
        text += yText;
    }
    return text;
}

// The range word and the end date; the dash stands without blanks and may
// shorten a year of the same century ("1850–60").
void DateTextFormatter::appendRangeEnd(QString& result) const
{
    if ((m_q != DQ_BETWEEN && m_q != DQ_FROM) || m_endKey == 0)
        return;
    QString rangeWord = m_q == DQ_FROM ? toWord() : andWord();
    if (!upperStyle())
        rangeWord = lowerWord(rangeWord);
    int ey = 0, em = 0, ed = 0, eq = 0;
    SplitSortDate(m_endKey, ey, em, ed, eq);
    const bool dash = rangeWord == QStringLiteral("\u2013");
    const QString end = formatOne(ey, em, ed, m_stored.endOld, dash && em == 0 && ed == 0 && m_year > 0, m_year);
    if (dash)
        result += rangeWord + end;
    else
        result += QLatin1Char(' ') + rangeWord + QLatin1Char(' ') + end;
}

void DateTextFormatter::applyFrenchContractions(QString& result) const
{
    if (m_primary != 12 || m_gedcom)
        return;
    static const char16_t* const kPairs[][2] = {
        {u" de le ", u" du "}, {u" de a", u" d'a"}, {u" de e", u" d'e"}, {u" de i", u" d'i"},
        {u" de o", u" d'o"}, {u" de u", u" d'u"}, {u"à le ", u"au "}, {u"jusqu'à ", u"jusqu'en "},
    };
    QString w = QLatin1Char(' ') + result;
    bool replaced = false;
    for (const auto& pair : kPairs) {
        const QString from = QString::fromUtf16(pair[0]);
        const QString to = QString::fromUtf16(pair[1]);
        if (w.contains(from)) {
            w.replace(from, to);
            replaced = true;
        } else if (w.contains(from.toUpper())) {
            w.replace(from.toUpper(), to.toUpper());
            replaced = true;
        }
    }
    if (replaced)
        result = w.mid(1);
}

} // namespace

namespace {

QString formatStoredDate(int sortDate, const QString& dateText, unsigned flags, QString* prefixOut, bool gedcomWords)
{
    if (prefixOut)
        prefixOut->clear();
    if (dateText == QLatin1String("TM EST"))
        return QString();
    StoredDateText stored = readStoredDateText(dateText);
    if (stored.estimated)
        return stored.display;
    if (sortDate == NO_VALUE)
        return QString();
    return DateTextFormatter(sortDate, dateText, std::move(stored), flags, prefixOut, gedcomWords).run();
}

} // namespace

QString FormatDate(int sortDate, const QString& dateText, unsigned flags, QString* prefixOut)
{
    return formatStoredDate(sortDate, dateText, flags, prefixOut, false);
}
