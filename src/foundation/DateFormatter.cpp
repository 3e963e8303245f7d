#include "foundation/DateFormatter.h"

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

QString yearText(int year, bool oldStyle, int month, int day)
{
    if (oldStyle && year > 1582 && (month == 1 || month == 2 || (month == 3 && day < 25)))
        return QString::asprintf("%d/%02d", year - 1, year % 100);
    return QString::number(year);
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

QString FormatDate(int sortDate, const QString& dateText, unsigned flags, QString* prefixOut)
{
    if (prefixOut)
        prefixOut->clear();
    const bool gedcom = (flags & kDateGedcom) != 0;
    const bool output = (flags & kDateOutput) != 0;
    const COptionsDoc& options = GetOptionsDoc();
    const int language = gedcom ? LANG_ENGLISH_US
                                : ResolveCachedLanguage(output ? options.LanguageOutput : options.Language);
    const int primary = PrimaryLanguage(language);
    const int slot = gedcom ? 3 : (output ? 2 : 1);
    const unsigned resOptions = output ? unsigned(kResOutput) : 0u;

    // 2. The text.
    if (dateText == QLatin1String("TM EST"))
        return QString();
    bool firstOld = false, endOld = false, phrase = false, maskDay = false, maskMonth = false;
    QString inner;
    QString display = dateText;
    const DateTextFlags block = ReadDateTextFlags(dateText);
    if (block.present) {
        for (int i = 1; i < block.end; ++i) {
            const QChar c = dateText.at(i);
            if (c == QLatin1Char('%'))
                firstOld = true;
            else if (c == QLatin1Char('/'))
                endOld = true;
            else if (c == QLatin1Char('D'))
                maskDay = true;
            else if (c == QLatin1Char('M'))
                maskMonth = true;
            else if (c == QLatin1Char('E'))
                return block.closed ? dateText.mid(block.end + 1) : QString();
            else if (c == QLatin1Char('S')) {
                phrase = true;
                inner = dateText.mid(i + 1, block.end - i - 1);
                break;
            }
        }
        display = block.closed ? dateText.mid(block.end + 1) : QString();
    }
    // 3.
    if (sortDate == NO_VALUE)
        return QString();

    // An impossible date kept on purpose keeps its mark at the very end.
    bool sic = false;
    if (display.endsWith(QLatin1String("[sic]"))) {
        sic = true;
        display.chop(5);
        while (display.endsWith(QLatin1Char(' ')))
            display.chop(1);
    }

    DateRow row = readRow(options, (flags & kDateSecondRow) != 0);
    if (gedcom) {
        row = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 10, QStringLiteral(" "), QStringLiteral(" ")};
    }

    int year = 0, month = 0, day = 0, q = 0;
    SplitSortDate(sortDate, year, month, day, q);
    if (maskMonth)
        month = day = 0;
    if (maskDay)
        day = 0;
    const bool isRange = q == DQ_BETWEEN || q == DQ_FROM;
    int endKey = 0;
    if (isRange && sortDate != 0) {
        endKey = GetRangeEndKey(display, 0);
        // The end key stands at the front of the display text.
        qsizetype i = 0;
        if (i < display.size() && display.at(i) == QLatin1Char('-'))
            ++i;
        while (i < display.size() && display.at(i).isDigit())
            ++i;
        if (i > 0 && i < display.size() && display.at(i) == QLatin1Char(' '))
            ++i;
        display = display.mid(i);
    }

    // 6, 7. Phrase dates and texts without a date.
    if (phrase && sortDate != 0) {
        QString text = display;
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        if (gedcom)
            return QLatin1Char('(') + text + QLatin1Char(')');
        if (output || (flags & kDatePhraseOnly))
            return text;
        const QString date = FormatDate(sortDate, endKey != 0 ? QString::number(endKey) + QLatin1Char(' ') : QString(),
                                        flags & ~unsigned(kDatePreposition | kDatePrepositionOut), nullptr);
        text += QStringLiteral(" [") + date;
        if (!inner.isEmpty())
            text += QLatin1Char(' ') + inner;
        text += QLatin1Char(']');
        return text;
    }
    if (sortDate == 0) {
        QString text = display;
        if (sic)
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("[sic]");
        return text;
    }

    // 4. Words.
    auto localise = [&](QString english, int style, int kind) {
        if (gedcom || primary == 9 || english.isEmpty() || !english.at(0).isLetter())
            return english;
        if (kind == 5 && style > 2)
            return english;
        QString local;
        LoadResString(local, 1206, resOptions, style * 10 + kind);
        return local.isEmpty() ? english : local;
    };
    auto stringPart = [&](int part, const QString& fallback) {
        if (gedcom)
            return fallback;
        QString s;
        LoadResString(s, 1206, resOptions, part);
        return s.isEmpty() ? fallback : s;
    };
    const int toStyle = (!output && row.from == 3) ? 0 : row.from;
    // The words are made only when the date needs them: most dates need one
    // qualifier at most, and each word costs a conversion or a string lookup.
    auto fromWordOf = [&]() {
        return gedcom ? QStringLiteral("FROM") : localise(word(kFrom, row.from), row.from, 8);
    };
    auto toWordOf = [&]() { return gedcom ? QStringLiteral("TO") : localise(word(kTo, toStyle), toStyle, 9); };
    const int betweenStyle = row.between / 2;
    auto betweenWordOf = [&]() {
        return gedcom ? QStringLiteral("BET") : localise(word(kBetween, betweenStyle), betweenStyle, 10);
    };
    const int andStyle = row.between >= 2 ? row.between - 2 : row.between;
    auto andWordOf = [&]() {
        if (gedcom)
            return QStringLiteral("AND");
        QString andWord = word(kAnd, andStyle);
        if (primary != 9 && andWord.at(0).isLetter()) {
            QString local;
            GetSentenceWord(local, 6, language);
            if (!local.isEmpty())
                andWord = local;
        }
        return andWord;
    };
    auto bcWordOf = [&]() { return localise(word(kBC, row.bc), row.bc, 11); };
    auto adWordOf = [&]() { return gedcom ? QString() : localise(word(kAD, row.bc), row.bc, 12); };

    QString qualifier;
    switch (q) {
    case DQ_BEFORE: qualifier = localise(word(kBefore, row.before), row.before, 3); break;
    case DQ_AFTER: qualifier = localise(word(kAfter, row.after), row.after, 4); break;
    case DQ_ABOUT: qualifier = localise(word(kAbout, row.about), row.about, 5); break;
    case DQ_ESTIMATED: qualifier = localise(word(kEst, row.est), row.est, 6); break;
    case DQ_CALCULATED:
        qualifier = gedcom ? QStringLiteral("CAL") : localise(word(kCalc, row.calc), row.calc, 7);
        break;
    case DQ_INTERPRETED: qualifier = gedcom ? QStringLiteral("INT") : word(kInt, row.interp); break;
    case DQ_FROM:
        qualifier = (endKey == 0 && options.SinceUntil && !gedcom) ? stringPart(0, fromWordOf()) : fromWordOf();
        break;
    case DQ_UNTIL: qualifier = (options.SinceUntil && !gedcom) ? stringPart(1, toWordOf()) : toWordOf(); break;
    case DQ_BETWEEN: qualifier = endKey != 0 ? betweenWordOf() : stringPart(2, betweenWordOf()); break;
    default: break;
    }

    // 5. Separators.
    QString s1 = row.sep.isEmpty() ? QStringLiteral(" ") : row.sep;
    QString s2 = row.secondSep;
    if (s2.isEmpty() || s2 == QLatin1String(","))
        s2 += QLatin1Char(' ');
    if (!gedcom) {
        if (row.order != 2 && s1 == QLatin1String(" "))
            s1 = kNoBreakSpace;
        if (row.order == 2 && s2 == QLatin1String(" "))
            s2 = kNoBreakSpace;
    }

    // 8. Phrase words, comment and preposition.
    QString comment;
    const qsizetype paren = display.indexOf(QLatin1Char('('));
    QString phraseWords = paren >= 0 ? display.left(paren) : display;
    if (paren >= 0)
        comment = display.mid(paren);
    phraseWords = phraseWords.trimmed();
    const unsigned parts = flags & kDatePartsMask;
    QString result;
    if ((flags & kDatePreposition) && q == DQ_EXACT && phraseWords.isEmpty() && !gedcom) {
        int id = 1205;
        if (parts == kDateMonthOnly)
            id = month != 0 ? 1204 : 1205;
        else if (parts == kDateYearOnly)
            id = 1205;
        else if (day != 0 && month != 0)
            id = 1203;
        else if (month != 0)
            id = 1204;
        QString preposition;
        LoadResString(preposition, id, resOptions);
        if (flags & kDatePrepositionOut)
            phraseWords = preposition;
        else if (!preposition.isEmpty())
            result = preposition + QLatin1Char(' ');
    }
    if (!phraseWords.isEmpty()) {
        if (prefixOut)
            *prefixOut = phraseWords;
        else
            result += phraseWords + QLatin1Char(' ');
    }

    // 9-11. One date.
    const bool upperStyle = row.month == 0 || row.month == 2 || row.month == 5 || row.month == 10;
    auto formatOne = [&](int y, int m, int d, bool isOld, bool shortYear, int firstYear) {
        const bool bc = y < 0;
        const int absYear = bc ? -y : y;
        QString yText = yearText(absYear, isOld, m, d);
        if (shortYear && !bc && firstYear / 100 == absYear / 100 && !isOld)
            yText = QString::asprintf("%02d", absYear % 100);
        QString monthName;
        if (m != 0)
            GetMonthName(monthName, m, row.month, slot, flags);
        const QString dayText = row.day == 0 ? QString::asprintf("%02d", d) : QString::number(d);
        QString text;
        switch (parts) {
        case kDateYearOnly:
            text = yText;
            break;
        case kDateMonthOnly:
            text = monthName;
            break;
        case kDateMonthOnly | kDateYearOnly:
            text = row.order == 2 ? yText + s1 + monthName : monthName + s2 + yText;
            if (m == 0)
                text = yText;
            break;
        case kDateDayOnly:
            text = d != 0 ? dayText : QString();
            break;
        case kDateDayOnly | kDateMonthOnly:
            if (d == 0)
                text = monthName;
            else
                text = row.order == 0 ? dayText + s1 + monthName : monthName + s1 + dayText;
            break;
        default:
            if (row.order == 1) {
                if (m != 0)
                    text = monthName + (d != 0 ? s1 + dayText + s2 : s2);
                text += yText;
            } else if (row.order == 2) {
                text = yText;
                if (m != 0)
                    text += s1 + monthName;
                if (d != 0)
                    text += s2 + dayText;
            } else {
                if (d != 0 && m != 0)
                    text = dayText + s1;
                if (m != 0)
                    text += monthName + s2;
                text += yText;
            }
            break;
        }
        if (parts == 0 || parts == kDateYearOnly || parts == 0xC2 || parts == 0x82) {
            if (bc) {
                text += QLatin1Char(' ') + bcWordOf();
            } else if (absYear < 1000) {
                const QString adWord = adWordOf();
                if (!adWord.isEmpty())
                    text += QLatin1Char(' ') + adWord;
            }
        }
        return text;
    };

    if (!qualifier.isEmpty()) {
        result += upperStyle ? qualifier : lowerWord(qualifier);
        result += QLatin1Char(' ');
    }
    if (primary == 12 && row.order == 0 && day != 0 && !qualifier.isEmpty() && !gedcom)
        result += upperStyle ? QStringLiteral("LE ") : QStringLiteral("le ");
    result += formatOne(year, month, day, firstOld, false, 0);

    // 12. The range end.
    if (isRange && endKey != 0) {
        QString rangeWord = q == DQ_FROM ? toWordOf() : andWordOf();
        if (!upperStyle)
            rangeWord = lowerWord(rangeWord);
        int ey = 0, em = 0, ed = 0, eq = 0;
        SplitSortDate(endKey, ey, em, ed, eq);
        const bool dash = rangeWord == QStringLiteral("\u2013");
        const QString end = formatOne(ey, em, ed, endOld, dash && em == 0 && ed == 0 && year > 0, year);
        if (dash)
            result += rangeWord + end;
        else
            result += QLatin1Char(' ') + rangeWord + QLatin1Char(' ') + end;
    }

    // 13. French contractions.
    if (primary == 12 && !gedcom) {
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

    // 14. Comment.
    if (!comment.isEmpty())
        result += QLatin1Char(' ') + comment;
    if (sic && !gedcom)
        result += QStringLiteral(" [sic]");
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}
