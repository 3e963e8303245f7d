#include "foundation/DateParser.h"

#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/Languages.h"
#include "foundation/SortDate.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMaxWorkText = 250;

constexpr int kMsgUnknownWord = 2468;
constexpr int kMsgRangeOrder = 2469;
constexpr int kMsgOutOfBounds = 2470;
constexpr int kMsgNoSuchDay = 2471;

const QStringView kCalendarEscapes[] = {u"@#DGREGORIAN", u"@#DJULIAN", u"@#DHEBREW",
                                        u"@#DFRENCH R", u"@#DROMAN", u"@#DISLAMIC"};

// Each entry: the qualifier digit pair (or "**" for the relative days), an
// upper-case word and a blank; words are found by substring, so "BEF" finds
// "BEFORE".
const QString kQualifiers = QStringLiteral(
    "05ABT 05ABOUT 05AROUND 05CA 05CIRCA 05~ 03CALCULATED 04ESTIMATED 04SAY 08FROM 08FRM 08SINCE "
    "01UNTIL 01TO 00< 00BEFORE 09> 09AFTER 07BETWEEN 07BTWN 07BY 06INTERPRETED 06INT 10ON "
    "**TODAY **TOMORROW **YESTERDAY");

enum KeywordClass {
    KW_FROM = 0, KW_TO = 1, KW_BETWEEN = 2, KW_AND = 3, KW_ABOUT = 4, KW_ESTIMATED = 5,
    KW_CALCULATED = 6, KW_BEFORE = 7, KW_AFTER = 8, KW_ON = 9, KW_UNTIL = 10,
};

struct Keyword {
    QStringView word;
    int cls;
    int language;
};

// "MIÊDZY" is "MIĘDZY" as a Windows-1252 reading of a Polish text spells it;
// files written that way still hold it.
const Keyword kKeywords[] = {
    {u"ABOUT", 4, 9}, {u"UNGEFÄHR", 4, 7}, {u"UM", 4, 7}, {u"AFTER", 8, 9}, {u"AND", 3, 9},
    {u"&", 3, 9}, {u"UND", 3, 7}, {u"ET", 3, 12}, {u"OG", 3, 6}, {u"I", 3, 21}, {u"IN", 3, 36},
    {u"EN", 3, 19}, {u"BEFORE", 7, 9}, {u"BETWEEN", 2, 9}, {u"BET", 2, 9}, {u"BTWN", 2, 9},
    {u"ZWISCHEN", 2, 7}, {u"ENTRE", 2, 12}, {u"MELLEM", 2, 6}, {u"MIĘDZY", 2, 21}, {u"MIÊDZY", 2, 21},
    {u"MED", 2, 36},
    {u"TUSSEN", 2, 19}, {u"CALCULATED", 6, 9}, {u"ESTIMATE", 5, 9}, {u"FROM", 0, 9}, {u"FRM", 0, 9},
    {u"VON", 0, 7}, {u"DE", 0, 12}, {u"DU", 0, 12}, {u"D'", 0, 12}, {u"FRA", 0, 6}, {u"OD", 0, 21},
    {u"OD", 0, 36}, {u"VAN", 0, 19}, {u"TO", 1, 9}, {u"BIS", 1, 7}, {u"À", 1, 12}, {u"AU", 1, 12},
    {u"TIL", 1, 6}, {u"DO", 1, 21}, {u"DO", 1, 36}, {u"TOT", 1, 19}, {u"ON", 9, 9}, {u"LE", 9, 12},
    {u"UNTIL", 10, 9}, {u"JUSQU'À", 10, 12}, {u"JUSQU'AU", 10, 12}, {u"JUSQU'EN", 10, 12},
};

int qualifierOfClass(int cls)
{
    switch (cls) {
    case KW_FROM: return DQ_FROM;
    case KW_TO:
    case KW_UNTIL: return DQ_UNTIL;
    case KW_BETWEEN: return DQ_BETWEEN;
    case KW_ABOUT: return DQ_ABOUT;
    case KW_ESTIMATED: return DQ_ESTIMATED;
    case KW_CALCULATED: return DQ_CALCULATED;
    case KW_BEFORE: return DQ_BEFORE;
    case KW_AFTER: return DQ_AFTER;
    default: return -1;
    }
}

// Case-insensitive comparison folds each character on its own and keeps the
// length, so only a word of the keyword's length needs comparing.
bool isKeyword(const Keyword& k, QStringView word)
{
    if (k.word.size() != word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t a = word[i].unicode();
        const char16_t b = k.word[i].unicode();
        if (a == b)
            continue;
        if (a >= 0x80 || b >= 0x80)
            return word.compare(k.word, Qt::CaseInsensitive) == 0;
        if ((a | 0x20) != (b | 0x20) || (a | 0x20) < 'a' || (a | 0x20) > 'z')
            return false;
    }
    return true;
}

const Keyword* findKeyword(QStringView word)
{
    for (const Keyword& k : kKeywords)
        if (isKeyword(k, word))
            return &k;
    return nullptr;
}

// The words that open a range ("FROM", "BETWEEN" ...), each followed by a
// blank as the dash rule looks for them, in table order.
struct RangeOpener {
    QString wordAndBlank;
    int cls;
};

const std::vector<RangeOpener>& rangeOpeners()
{
    static const std::vector<RangeOpener> openers = [] {
        std::vector<RangeOpener> out;
        for (const Keyword& k : kKeywords)
            if (k.cls == KW_FROM || k.cls == KW_BETWEEN)
                out.push_back({k.word.toString() + QLatin1Char(' '), k.cls});
        return out;
    }();
    return openers;
}

// The first occurrence of word in the qualifier string, -1 when none. The
// string is ASCII; the positions of each character are indexed once so that
// only the places where the word could start are compared.
qsizetype findQualifier(QStringView word)
{
    static const std::array<std::vector<quint16>, 128> starts = [] {
        std::array<std::vector<quint16>, 128> index;
        for (qsizetype i = 0; i < kQualifiers.size(); ++i)
            index[kQualifiers.at(i).unicode() & 0x7F].push_back(quint16(i));
        return index;
    }();
    if (word.isEmpty())
        return 0;
    const char16_t first = word.front().unicode();
    if (first >= 128)
        return -1;
    const QStringView all(kQualifiers);
    for (const quint16 at : starts[first]) {
        if (at + word.size() > all.size())
            break;
        qsizetype i = 1;
        while (i < word.size() && all[at + i] == word[i])
            ++i;
        if (i == word.size())
            return at;
    }
    return -1;
}

// The upper-case form of a word. Words are short and nearly always ASCII, so
// they are upper-cased into a buffer on the stack; other words take Qt's full
// case mapping, which may lengthen them ("ß" becomes "SS").
class UpperWord
{
public:
    explicit UpperWord(QStringView word)
    {
        bool ascii = true;
        for (const QChar c : word) {
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii && word.size() < kInline) {
            for (qsizetype i = 0; i < word.size(); ++i) {
                const char16_t c = word[i].unicode();
                m_inline[i] = c >= 'a' && c <= 'z' ? char16_t(c - ('a' - 'A')) : c;
            }
            m_data = m_inline;
            m_size = word.size();
        } else {
            m_other = word.toString().toUpper();
            m_data = reinterpret_cast<char16_t*>(m_other.data());
            m_size = m_other.size();
        }
    }
    UpperWord(const UpperWord&) = delete;
    UpperWord& operator=(const UpperWord&) = delete;

    QStringView view() const { return QStringView(m_data, m_size); }
    qsizetype size() const { return m_size; }
    QChar at(qsizetype i) const { return QChar(m_data[i]); }
    void truncate(qsizetype size) { m_size = qMin(m_size, size); }
    // Appends one character (the blank after a short word).
    void appendShort(char16_t c)
    {
        if (m_data == m_inline && m_size + 1 < kInline) {
            m_inline[m_size++] = c;
        } else {
            m_other = view().toString() + QChar(c);
            m_data = reinterpret_cast<char16_t*>(m_other.data());
            m_size = m_other.size();
        }
    }

private:
    static constexpr qsizetype kInline = 64;
    char16_t m_inline[kInline];
    QString m_other;
    char16_t* m_data = nullptr;
    qsizetype m_size = 0;
};

// Today's local date as the parser's rules use it.
struct Today {
    QDate date;
    int year = 0, month = 0, day = 0;
};

Today localToday()
{
    Today today;
    today.date = LocalToday();
    today.date.getDate(&today.year, &today.month, &today.day);
    return today;
}

// Month names by every piece of them that a typed word may be (three
// characters or more; upper-casing never shortens a word), mapped to the
// month of the first name, in search order, that holds the piece. Finding a
// word in the ";"-joined list amounts to this, as no word holds a ";".
class MonthIndex
{
public:
    void clear()
    {
        m_months.clear();
        m_names.clear();
    }
    bool isEmpty() const { return m_names.isEmpty(); }

    // Adds the names of a ";"-joined list; name i is month i + 1, up to lastMonth.
    void addList(const QString& upperList, int lastMonth)
    {
        const QStringList names = upperList.split(QLatin1Char(';'));
        for (int i = 0; i < names.size() && i < lastMonth; ++i)
            addName(names.at(i), i + 1);
    }

    int find(QStringView upperWord) const
    {
        const auto it = m_months.find(std::u16string_view(upperWord.utf16(), size_t(upperWord.size())));
        return it == m_months.end() ? 0 : it->second;
    }

private:
    void addName(const QString& name, int month)
    {
        if (name.size() < 3)
            return;
        // The keys point into the stored copy, which never changes.
        m_names.append(name);
        const std::u16string_view text(reinterpret_cast<const char16_t*>(m_names.constLast().utf16()),
                                       size_t(name.size()));
        for (size_t start = 0; start + 3 <= text.size(); ++start)
            for (size_t length = 3; start + length <= text.size(); ++length)
                m_months.emplace(text.substr(start, length), month);  // an earlier name keeps the piece
    }

    QStringList m_names;
    std::unordered_map<std::u16string_view, int> m_months;
};

// The French republican and the two Hebrew lists come from the program's own
// strings, which never change during a run.
const MonthIndex& republicanMonths()
{
    static MonthIndex index;
    if (index.isEmpty())
        index.addList(LoadProgramString(41463).toUpper(), 13);
    return index;
}

const MonthIndex& hebrewMonths()
{
    static MonthIndex index;
    if (index.isEmpty()) {
        index.addList(LoadProgramString(41496).toUpper(), 13);
        index.addList(LoadProgramString(41702).toUpper(), 13);
    }
    return index;
}

// The month names of the locale slots, slot 0 first and a slot with slot 0's
// locale skipped, the full names of a slot before its abbreviations. Rebuilt
// when the calendar-name cache is reloaded (a change of language).
const MonthIndex& localeMonths()
{
    static MonthIndex index;
    static int builtFor = -1;
    const int generation = GetCalendarNameCacheGeneration();
    if (builtFor != generation) {
        index.clear();
        const int first = GetCalendarSlotLocale(0);
        for (int slot = 0; slot < 4; ++slot) {
            if (slot > 0 && GetCalendarSlotLocale(slot) == first)
                continue;
            index.addList(GetUpperMonthList(slot, false), 12);
            index.addList(GetUpperMonthList(slot, true), 12);
        }
        builtFor = generation;
    }
    return index;
}


const QStringView kOrWords[] = {u" OR ", u" or ", u" oder ", u" ou ", u" eller ", u" lub ", u" ali "};

struct Elision {
    QString from, to, upperFrom, upperTo;
};

const std::vector<Elision>& elisions()
{
    static const std::vector<Elision> pairs = [] {
        const char16_t* const written[][2] = {
            {u" d'a", u" de a"}, {u" d'e", u" de e"}, {u" d'i", u" de i"}, {u" d'o", u" de o"}, {u" d'u", u" de u"},
        };
        std::vector<Elision> out;
        for (const auto& pair : written) {
            const QString from = QString::fromUtf16(pair[0]);
            const QString to = QString::fromUtf16(pair[1]);
            out.push_back({from, to, from.toUpper(), to.toUpper()});
        }
        return out;
    }();
    return pairs;
}

// The calendar an escape names ("@#DJULIAN" or "@#DJULIAN@"); Gregorian
// when it names none of the table.
int calendarOfEscape(QStringView escape)
{
    QStringView name = escape.trimmed();
    if (name.endsWith(QLatin1Char('@')))
        name.chop(1);
    for (int i = 0; i < int(std::size(kCalendarEscapes)); ++i)
        if (name.compare(kCalendarEscapes[i], Qt::CaseInsensitive) == 0)
            return i;
    return CAL_GREGORIAN;
}

QString escapeText(int calendar)
{
    return kCalendarEscapes[calendar].toString() + QLatin1Char('@');
}

constexpr QStringView kAdSet = u"AD A.D. CE C.E.";
constexpr QStringView kBcSet = u"BC B.C. BCE B.C.E.";
constexpr QStringView kEraOrAnd = u"& BC B AD A";

// Whether part occurs in text; for the short fixed texts above a plain scan
// beats the general search.
bool occursIn(QStringView text, QStringView part)
{
    if (part.isEmpty())
        return true;
    for (qsizetype at = 0; at + part.size() <= text.size(); ++at) {
        qsizetype i = 0;
        while (i < part.size() && text[at + i] == part[i])
            ++i;
        if (i == part.size())
            return true;
    }
    return false;
}

bool isDashChar(QChar c)
{
    return c == QLatin1Char('-') || c.unicode() == 0x2013 || c.unicode() == 0x2014;
}

bool isSeparator(QChar c, bool withDot)
{
    switch (c.unicode()) {
    case 0x00A0:
    case ' ':
    case '-':
    case ',':
    case '?':
    case '/':
        return true;
    case '.':
        return withDot;
    default:
        return false;
    }
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// atoi on a view: optional sign, then leading digits.
int leadingNumber(QStringView s)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    while (i < s.size() && isAsciiDigit(s[i])) {
        v = v * 10 + (s[i].unicode() - '0');
        if (v > 100000000)
            break;
        ++i;
    }
    return int(negative ? -v : v);
}

struct Token {
    qsizetype start = 0;
    qsizetype end = 0;
    bool valid = false;
    QStringView view(const QString& text) const { return QStringView(text).mid(start, end - start); }
    qsizetype size() const { return end - start; }
};

// The tokenizer keeps its position in the work text.
class Tokenizer
{
public:
    explicit Tokenizer(const QString& text) : m_text(text) {}

    Token next(bool withDot = true)
    {
        Token t;
        while (m_pos < m_text.size() && isSeparator(m_text.at(m_pos), withDot))
            ++m_pos;
        if (m_pos >= m_text.size())
            return t;
        t.start = m_pos;
        while (m_pos < m_text.size() && !isSeparator(m_text.at(m_pos), withDot))
            ++m_pos;
        t.end = m_pos;
        t.valid = true;
        return t;
    }
    qsizetype position() const { return m_pos; }
    void setPosition(qsizetype pos) { m_pos = pos; }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

struct DatePart {
    int year = 0;
    int month = 0;
    int day = 0;
    int calendar = 0;
    bool bc = false;
    bool ad = false;
    bool monthNamed = false;
    bool dayRead = false;
    int yearLength = 0;  // characters of the token that became the year
    qsizetype yearAt = -1;  // where that token starts in the work text
    bool hasEra() const { return bc || ad; }
};

// Assigns two or three numbers to day, month and year by the date order.
void assignNumbers(DatePart& d, int a, int aLen, qsizetype aAt, int b, int bLen, qsizetype bAt, bool haveZ, int z,
                   int zLen, qsizetype zAt, int order)
{
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    if (d.monthNamed) {
        if (in(a, 0, 31) && (!in(b, 0, 31) || order != 2)) {
            d.day = a;
            d.year = b;
            d.yearLength = bLen; d.yearAt = bAt;
        } else {
            d.year = a;
            d.day = b;
            d.yearLength = aLen; d.yearAt = aAt;
        }
        d.dayRead = true;
        return;
    }
    const int x = a, y = b;
    if (!haveZ) {
        if (in(x, 0, 12) && (!in(y, 0, 12) || order != 2)) {
            d.month = x;
            d.year = y;
            d.yearLength = bLen; d.yearAt = bAt;
        } else {
            d.year = x;
            d.month = y;
            d.yearLength = aLen; d.yearAt = aAt;
        }
        return;
    }
    d.dayRead = true;
    if (!in(x, 0, 31)) {
        d.year = x; d.month = y; d.day = z; d.yearLength = aLen; d.yearAt = aAt;
    } else if (in(z, 0, 31)) {
        if (y > 12) {
            d.month = x; d.day = y; d.year = z; d.yearLength = zLen; d.yearAt = zAt;
        } else if (x > 12 || order == 0) {
            d.day = x; d.month = y; d.year = z; d.yearLength = zLen; d.yearAt = zAt;
        } else if (order == 1) {
            d.month = x; d.day = y; d.year = z; d.yearLength = zLen; d.yearAt = zAt;
        } else {
            d.year = x; d.month = y; d.day = z; d.yearLength = aLen; d.yearAt = aAt;
        }
    } else {
        d.year = z;
        d.yearLength = zLen; d.yearAt = zAt;
        if (x > 12) {
            d.day = x; d.month = y;
        } else if (y > 12 || order == 1) {
            d.month = x; d.day = y;
        } else {
            d.day = x; d.month = y;
        }
    }
}

class Parser
{
public:
    Parser(QString& text, unsigned flags, int* error, const QString& escape)
        : m_text(text), m_flags(flags), m_error(error), m_escape(escape), m_tok(m_work)
    {
    }

    int run();

    // The dates as written, before a conversion to the Gregorian calendar.
    struct Written {
        DatePart first, end;
        bool hasEnd = false;
        bool otherCalendar = false;
        bool firstDual = false, endDual = false;
        int q = DQ_EXACT;
        int key = 0, endKey = 0;
    };
    const Written& written() const { return m_written; }

private:
    enum class Step { Qualifier, Word, Number, Trailing, Done };

    bool silent() const { return (m_flags & kParseSilent) != 0; }
    bool yearsOnly() const { return (m_flags & kParseYearsOnly) != 0; }
    bool gedcom() const { return (m_flags & kParseGedcom) != 0; }

    void applyCalendarEscape();
    void takeTrimmedInput();
    void takeBracketedDate();
    void takeComment();
    void takeCalendarEscapes();
    void noteTrailingQuestionMark();
    void expandFrenchElisions();
    void rewriteDashRange();
    int rewriteDualYears();
    bool rewriteGedcomDualYear(qsizetype slash, int index);
    void takeAlternatives(int duals);
    void removeFromWork(qsizetype from, qsizetype to);
    bool readDates();
    bool readFirstDate();
    Step readNumberPart(DatePart& d, Token t, bool isEnd);
    bool readTrailing(DatePart& d, Token t, bool isEnd);
    bool readEndDate();
    Token dottedWord(Token t);
    void stopAt(const Token& t) { m_restStart = t.valid ? t.start : m_work.size(); }

    int finish();
    void convertOtherCalendars();
    void completePartialRangeStart();
    void dropDates();
    bool isImplausibleYear(const DatePart& d) const;
    void applyDefaultCentury(DatePart& d) const;
    void settleFirstYear();
    void settleEndYear();
    static int sortKeyOf(const DatePart& d, int q);
    bool isOldStyle(const DatePart& d, bool isEnd) const;
    QString flagsBlock(bool firstOld, bool endOld, QString& rest) const;
    int checkDates(int result, int endKey, bool firstOld, bool endOld);
    void appendRestAndComment(QString& out, const QString& rest) const;
    QString typedText(qsizetype from) const;

    QString& m_text;
    unsigned m_flags;
    int* m_error;
    const QString& m_escape;

    QString m_input;      // the input trimmed
    QString m_work;
    QString m_phrase;
    QString m_comment;
    bool m_phraseFlag = false;
    bool m_sic = false;
    int m_q = DQ_EXACT;
    int m_dual[2] = {0, 0};
    int m_escapeCalendar = 0;
    int m_endEscapeCalendar = -1;     // an escape written in front of the end date
    qsizetype m_endEscapeAt = -1;
    qsizetype m_dualAt[2] = {-1, -1};  // where the dual years stand
    // The dash of a dash range as typed, where it stands and what replaced it.
    qsizetype m_dashAt = -1;
    QString m_dashTyped, m_dashWord;
    bool m_questionMark = false;
    bool m_unknownWord = false;  // a day number followed by a word that is nothing known
    Written m_written;
    DatePart m_first;
    DatePart m_end;
    bool m_hasEnd = false;
    bool m_relativeDay = false;
    qsizetype m_restStart = -1;  // -1: nothing left
    bool m_restIsInput = false;
    int m_order = 0;
    int m_uiLanguage = 0;
    Tokenizer m_tok;
};

// A bracketed date ("Spring 1850 [1850]"): the words in front are phrase words.
void Parser::takeBracketedDate()
{
    qsizetype open = -1, close = -1;
    for (qsizetype i = m_work.size() - 1; i >= 0 && (open < 0 || close < 0); --i) {
        const QChar c = m_work.at(i);
        if (c == QLatin1Char('[') && open < 0)
            open = i;
        else if (c == QLatin1Char(']') && close < 0)
            close = i;
    }
    if (open >= 0 && close > open) {
        m_phraseFlag = true;
        const QString front = m_work.left(open).trimmed();
        if (!front.isEmpty())
            m_phrase = front.left(kMaxWorkText) + QLatin1Char(' ');
        m_work = m_work.mid(open + 1, close - open - 1).trimmed();
    }
}

Token Parser::dottedWord(Token t)
{
    // "B" followed by ".C." reads as "B.C.", and "B.C." followed by "E." as "B.C.E.".
    if (t.size() != 1)
        return t;
    auto at = [&](qsizetype i) { return i < m_work.size() ? m_work.at(i) : QChar(); };
    qsizetype end = t.end;
    if (at(end) == QLatin1Char('.') && at(end + 1).isLetter() && at(end + 2) == QLatin1Char('.')) {
        end += 3;
        if (at(end).isLetter() && at(end + 1) == QLatin1Char('.'))
            end += 2;
        t.end = end;
        m_tok.setPosition(end);
    }
    return t;
}

// Era words after a date, then a range word; false when reading stops here.
bool Parser::readTrailing(DatePart& d, Token t, bool isEnd)
{
    while (t.valid) {
        t = dottedWord(t);
        const UpperWord upper(t.view(m_work));
        const QStringView w = upper.view();
        if (w.size() >= 2 && occursIn(kAdSet, w)) {
            d.ad = true;
            t = m_tok.next(false);
            continue;
        }
        if (w.size() >= 2 && occursIn(kBcSet, w)) {
            d.bc = true;
            t = m_tok.next(false);
            continue;
        }
        if (!isEnd) {
            if (const Keyword* k = findKeyword(w)) {
                if (m_q == DQ_EXACT && k->cls == KW_TO) {
                    m_q = DQ_FROM;
                    return true;
                }
                if (m_q == DQ_EXACT && k->cls == KW_AND) {
                    m_q = DQ_BETWEEN;
                    return true;
                }
                if ((m_q == DQ_BETWEEN || m_q == DQ_FROM) && (k->cls == KW_TO || k->cls == KW_AND))
                    return true;
            }
        }
        stopAt(t);
        return false;
    }
    stopAt(t);
    return false;
}

// Reads a date from its first number (or "&") on; returns Trailing after
// having handed the rest to readTrailing, or Done when reading stopped.
Parser::Step Parser::readNumberPart(DatePart& d, Token t, bool isEnd)
{
    if (!t.valid) {
        stopAt(t);
        return Step::Done;
    }
    QStringView v = t.view(m_work);
    if (v == u"&")
        return readTrailing(d, t, isEnd) ? Step::Trailing : Step::Done;
    if (d.calendar == CAL_FRENCH && v.compare(u"AN", Qt::CaseInsensitive) == 0) {
        t = m_tok.next();
        v = t.valid ? t.view(m_work) : QStringView();
    }
    if (v.isEmpty() || !isAsciiDigit(v[0])) {
        stopAt(t);
        return Step::Done;
    }
    const int a = leadingNumber(v);
    const int aLen = int(v.size());
    const qsizetype aAt = t.start;
    // A single number is the year until a second one says otherwise.
    d.year = a;
    d.yearLength = aLen;
    d.yearAt = aAt;
    t = m_tok.next();
    if (!t.valid) {
        stopAt(t);
        return Step::Done;
    }
    v = t.view(m_work);
    if (!isAsciiDigit(v[0])) {
        // In a GEDCOM value a number is a year, and a range word may follow
        // it ("BET 050 AND 060").
        const Keyword* rangeWord = gedcom() ? findKeyword(UpperWord(v).view()) : nullptr;
        if (rangeWord && (rangeWord->cls == KW_TO || rangeWord->cls == KW_AND))
            return readTrailing(d, t, isEnd) ? Step::Trailing : Step::Done;
        if (!d.monthNamed && !occursIn(kEraOrAnd, v)) {
            int calendar = d.calendar;
            const int m = ParseMonthName(v, calendar);
            if (m > 0) {
                d.month = m;
                d.calendar = calendar;
                d.monthNamed = true;
                t = m_tok.next();
                if (!t.valid) {
                    stopAt(t);
                    return Step::Done;
                }
                v = t.view(m_work);
            } else if (!isEnd && a >= 1 && a <= 31) {
                m_unknownWord = true;
                if (m_error)
                    *m_error = kDateErrorUnknownWord;
                if (!silent())
                    ErrorBoxResStr(kMsgUnknownWord, v.toString());
                return Step::Done;  // the caller sees the error
            } else {
                return readTrailing(d, t, isEnd) ? Step::Trailing : Step::Done;
            }
        } else {
            return readTrailing(d, t, isEnd) ? Step::Trailing : Step::Done;
        }
    }
    if (d.calendar == CAL_FRENCH && v.compare(u"AN", Qt::CaseInsensitive) == 0) {
        // "AN" and the year as a word of its own.
        const Token year = m_tok.next();
        if (year.valid && isAsciiDigit(m_work.at(year.start))) {
            d.day = a;
            d.dayRead = true;
            d.year = leadingNumber(year.view(m_work));
            d.yearLength = int(year.size());
            d.yearAt = year.start;
            return readTrailing(d, m_tok.next(false), isEnd) ? Step::Trailing : Step::Done;
        }
    }
    if (!isAsciiDigit(v[0])) {
        // A word instead of the second number.
        if (d.calendar == CAL_FRENCH && v.size() > 2 && v.left(2).compare(u"AN", Qt::CaseInsensitive) == 0
            && isAsciiDigit(v[2])) {
            d.day = a;
            d.dayRead = true;
            d.year = leadingNumber(v.mid(2));
            d.yearLength = int(v.size() - 2);
            return readTrailing(d, m_tok.next(false), isEnd) ? Step::Trailing : Step::Done;
        }
        return readTrailing(d, t, isEnd) ? Step::Trailing : Step::Done;
    }
    const int b = leadingNumber(v);
    const int bLen = int(v.size());
    const qsizetype bAt = t.start;
    bool haveZ = false;
    int z = 0;
    int zLen = 0;
    qsizetype zAt = -1;
    if (!d.monthNamed) {
        const qsizetype saved = m_tok.position();
        Token third = m_tok.next();
        if (third.valid && isAsciiDigit(m_work.at(third.start))) {
            haveZ = true;
            z = leadingNumber(third.view(m_work));
            zLen = int(third.size());
            zAt = third.start;
        } else {
            m_tok.setPosition(saved);
        }
    }
    assignNumbers(d, a, aLen, aAt, b, bLen, bAt, haveZ, z, zLen, zAt, m_order);
    return readTrailing(d, m_tok.next(false), isEnd) ? Step::Trailing : Step::Done;
}

bool Parser::readFirstDate()
{
    Token t = m_tok.next();
    Step step = Step::Qualifier;
    while (true) {
        if (step == Step::Qualifier) {
            if (!t.valid) {
                stopAt(t);
                return false;
            }
            QStringView v = t.view(m_work);
            if (isAsciiDigit(v[0])) {
                step = Step::Number;
                continue;
            }
            UpperWord upper(v);
            const bool isWord = upper.at(0).isLetter();
            if (!isWord)
                upper.truncate(1);
            if (upper.size() < 3)
                upper.appendShort(u' ');
            const QStringView w = upper.view();
            const qsizetype at = findQualifier(w);
            if (at >= 2 && isAsciiDigit(kQualifiers.at(at - 2)) && isAsciiDigit(kQualifiers.at(at - 1))) {
                const int code = (kQualifiers.at(at - 2).unicode() - '0') * 10 + (kQualifiers.at(at - 1).unicode() - '0');
                if (code < 10 && (m_q == DQ_EXACT || code < 2 || code > 6))
                    m_q = code;
                if (isWord || v.size() == 1) {
                    t = m_tok.next();
                    continue;
                }
                // A symbol attached to a number: "<1850".
                Token rest = t;
                rest.start += 1;
                t = rest;
                step = Step::Number;
                continue;
            }
            if (at >= 2 && kQualifiers.at(at - 2) == QLatin1Char('*')
                && (w == u"TODAY" || w == u"TOMORROW" || w == u"YESTERDAY")) {
                QDate day = localToday().date;
                if (w == u"TOMORROW")
                    day = day.addDays(1);
                else if (w == u"YESTERDAY")
                    day = day.addDays(-1);
                m_first.year = day.year();
                m_first.month = day.month();
                m_first.day = day.day();
                m_first.yearLength = 4;
                m_first.dayRead = true;
                m_q = DQ_EXACT;
                m_relativeDay = true;
                stopAt(m_tok.next());
                return true;
            }
            if (at < 0 && m_q == DQ_EXACT && isWord && PrimaryLanguage(m_uiLanguage) != 9) {
                const QStringView bare = w.trimmed();
                const int index = LookupSentenceWord(bare.toString(), m_uiLanguage);
                int q = -1;
                switch (index) {
                case 4: case 9: case 17: q = DQ_FROM; break;
                case 10: case 18: q = DQ_UNTIL; break;
                case 11: case 19: q = DQ_BETWEEN; break;
                case 12: q = DQ_BEFORE; break;
                case 13: q = DQ_AFTER; break;
                case 14: q = DQ_ABOUT; break;
                case 15: q = DQ_ESTIMATED; break;
                case 16: q = DQ_CALCULATED; break;
                default: break;
                }
                if (q >= 0) {
                    m_q = q;
                    t = m_tok.next();
                    step = Step::Word;
                    continue;
                }
                if (index < 0) {
                    bool changed = false;
                    for (const Keyword& k : kKeywords) {
                        if (isKeyword(k, bare)) {
                            const int kq = qualifierOfClass(k.cls);
                            if (kq >= 0 && kq != m_q) {
                                m_q = kq;
                                changed = true;
                            }
                        }
                    }
                    if (changed) {
                        t = m_tok.next();
                        step = Step::Word;
                        continue;
                    }
                }
            }
            step = Step::Word;
            continue;
        }
        if (step == Step::Word) {
            if (!t.valid) {
                stopAt(t);
                return false;
            }
            QStringView v = t.view(m_work);
            if (isAsciiDigit(v[0]) || v == u"&") {
                step = Step::Number;
                continue;
            }
            int calendar = m_first.calendar;
            const int m = ParseMonthName(v, calendar);
            if (m == 0) {
                if (!m_phraseFlag) {
                    m_phrase += v;
                    m_phrase += QLatin1Char(' ');
                }
                t = m_tok.next();
                step = Step::Qualifier;
                continue;
            }
            m_first.month = m;
            m_first.calendar = calendar;
            m_first.monthNamed = true;
            t = m_tok.next();
            step = Step::Number;
            continue;
        }
        // Step::Number
        const Step next = readNumberPart(m_first, t, false);
        if (m_unknownWord)
            return false;
        return next == Step::Trailing;
    }
}

bool Parser::readEndDate()
{
    m_end.calendar = m_endEscapeCalendar >= 0 && m_endEscapeAt >= m_tok.position() ? m_endEscapeCalendar
                                                                                   : m_escapeCalendar;
    Token t = m_tok.next();
    if (t.valid && !isAsciiDigit(m_work.at(t.start)) && t.view(m_work) != u"&") {
        int calendar = m_end.calendar;
        const int m = ParseMonthName(t.view(m_work), calendar);
        if (m == 0) {
            stopAt(t);
            return false;
        }
        m_end.month = m;
        m_end.calendar = calendar;
        m_end.monthNamed = true;
        t = m_tok.next();
    }
    readNumberPart(m_end, t, true);
    return m_end.year != 0;
}

int Parser::run()
{
    if (m_error)
        *m_error = kDateErrorNone;
    const COptionsDoc& options = GetOptionsDoc();
    m_order = options.DateOrder1;
    m_uiLanguage = ResolveCachedLanguage(options.Language);

    applyCalendarEscape();
    takeTrimmedInput();
    takeBracketedDate();
    if (m_work.size() > kMaxWorkText)
        return 0;
    takeComment();
    takeCalendarEscapes();
    noteTrailingQuestionMark();
    expandFrenchElisions();
    if (QStringView(m_work).trimmed().isEmpty())
        return 0;
    rewriteDashRange();
    const int duals = rewriteDualYears();
    if (!m_phraseFlag)
        takeAlternatives(duals);
    // A leading minus makes the first date BC.
    if (m_work.startsWith(QLatin1Char('-')))
        m_first.bc = true;
    if (!readDates()) {
        m_text = QLatin1Char('(') + m_input + QLatin1Char(')');
        return 0;
    }
    return finish();
}

// The escape's index in the table (Gregorian when unknown) is the calendar
// of both dates.
void Parser::applyCalendarEscape()
{
    if (m_escape.isEmpty())
        return;
    m_escapeCalendar = calendarOfEscape(m_escape);
    m_first.calendar = m_end.calendar = m_escapeCalendar;
}

// The input trimmed; a final "[sic]" of an earlier parse is dropped from the
// work text, as the checks add it again.
void Parser::takeTrimmedInput()
{
    m_input = m_text.trimmed();
    // A date of another calendar is kept as written, with its escape, so that
    // the calendar is not lost with the Gregorian date that stands for it.
    if (m_escapeCalendar != CAL_GREGORIAN)
        m_input = escapeText(m_escapeCalendar) + QLatin1Char(' ') + m_input;
    m_work = m_input;
    if (m_work.endsWith(QLatin1String("[sic]"))) {
        m_work.chop(5);
        while (!m_work.isEmpty() && m_work.back().isSpace())
            m_work.chop(1);
    }
}

// Everything after the first "(" is the comment; a final ")" is dropped.
void Parser::takeComment()
{
    const qsizetype paren = m_work.indexOf(QLatin1Char('('));
    if (paren < 0)
        return;
    m_comment = m_work.mid(paren + 1);
    if (m_comment.endsWith(QLatin1Char(')')))
        m_comment.chop(1);
    m_work.truncate(paren);
}

// Calendar escapes written in the text ("@#DJULIAN@"), as GEDCOM places
// them: one at the very front serves both dates, as the escape argument
// does; one after a qualifier word serves the first date, and one after the
// range word the end date. They are read and blanked out.
void Parser::takeCalendarEscapes()
{
    if (!m_work.contains(QLatin1Char('@')))
        return;  // the common case, found without a case-insensitive search
    qsizetype at = m_work.indexOf(QLatin1String("@#D"), 0, Qt::CaseInsensitive);
    while (at >= 0) {
        const qsizetype close = m_work.indexOf(QLatin1Char('@'), at + 3);
        if (close < 0)
            return;
        const int calendar = calendarOfEscape(QStringView(m_work).mid(at, close - at));
        if (QStringView(m_work).left(at).trimmed().isEmpty()) {
            m_escapeCalendar = calendar;
            m_first.calendar = m_end.calendar = calendar;
        } else {
            qsizetype digit = 0;
            while (digit < at && !isAsciiDigit(m_work.at(digit)))
                ++digit;
            if (digit == at) {
                m_first.calendar = calendar;
            } else {
                m_endEscapeCalendar = calendar;
                m_endEscapeAt = at;
            }
        }
        for (qsizetype i = at; i <= close; ++i)
            m_work[i] = QLatin1Char(' ');
        at = m_work.indexOf(QLatin1String("@#D"), close + 1, Qt::CaseInsensitive);
    }
}

// A GEDCOM value that ends in "?" ("1322?") is an uncertain date; the mark
// is kept in the comment instead of being dropped as a separator.
void Parser::noteTrailingQuestionMark()
{
    if (!gedcom())
        return;
    const QStringView work = QStringView(m_work).trimmed();
    m_questionMark = work.size() > 1 && work.back() == QLatin1Char('?');
}

// French elided forms ("d'avril") are read as their full words.
void Parser::expandFrenchElisions()
{
    if (PrimaryLanguage(m_uiLanguage) != 12 || m_work.indexOf(QLatin1Char('\''), 1) <= 0)
        return;
    QString w = QLatin1Char(' ') + m_work;
    for (const Elision& e : elisions()) {
        if (w.contains(e.from))
            w.replace(e.from, e.to);
        else if (w.contains(e.upperFrom))
            w.replace(e.upperFrom, e.upperTo);
    }
    m_work = w.mid(1);
}

// A dash between two dates is a range word: "TO" after a from-word, "&"
// after a between-word or when none stands in front (unless only years count).
void Parser::rewriteDashRange()
{
    qsizetype dash = -1;
    for (qsizetype i = 1; i < m_work.size(); ++i)
        if (isDashChar(m_work.at(i))) {
            dash = i;
            break;
        }
    if (dash <= 0 || m_work.indexOf(QLatin1Char('-'), dash + 2) >= 0)
        return;
    const qsizetype hyphen = m_work.indexOf(QLatin1Char('-'), 1);
    const UpperWord upperFront(QStringView(m_work).left(hyphen >= 0 ? hyphen : dash));
    const QStringView front = upperFront.view();
    int cls = -1;
    // Every range word is looked for with a blank after it: no blank, no word.
    if (front.contains(QLatin1Char(' '))) {
        for (const RangeOpener& opener : rangeOpeners()) {
            if (front.contains(opener.wordAndBlank)) {
                cls = opener.cls;
                break;
            }
        }
    }
    qsizetype length = 1;
    if (dash + 1 < m_work.size() && m_work.at(dash + 1) == QLatin1Char('-'))
        length = 2;
    if (cls == KW_FROM)
        m_dashWord = QStringLiteral(" TO ");
    else if (cls == KW_BETWEEN || !yearsOnly())
        m_dashWord = QStringLiteral(" & ");
    else
        return;
    m_dashAt = dash;
    m_dashTyped = m_work.mid(dash, length);
    m_work.replace(dash, length, m_dashWord);
}

// The work text from a place on, with the dash of a dash range as it was
// typed: what is kept as text keeps its dashes.
QString Parser::typedText(qsizetype from) const
{
    // A rest that starts at the range word starts at the dash it stands for.
    if (m_dashAt >= 0 && from > m_dashAt && from < m_dashAt + m_dashWord.size())
        from = m_dashAt;
    QString text = m_work.mid(from);
    const qsizetype at = m_dashAt - from;
    if (m_dashAt >= 0 && at >= 0 && QStringView(text).mid(at).startsWith(m_dashWord))
        text.replace(at, m_dashWord.size(), m_dashTyped);
    return text;
}

// Dual years ("1699/00") become their later year; the first two are
// remembered for the old-style marks. Returns how many were found.
int Parser::rewriteDualYears()
{
    int duals = 0;
    for (qsizetype slash = m_work.indexOf(QLatin1Char('/')); slash >= 0 && duals < 2;
         slash = m_work.indexOf(QLatin1Char('/'), slash + 1)) {
        if (gedcom()) {
            if (rewriteGedcomDualYear(slash, duals))
                ++duals;
            continue;
        }
        if (slash < 4)
            continue;
        const int y = leadingNumber(QStringView(m_work).mid(slash - 4, 4));
        if (y + 1 <= 1582 || !isAsciiDigit(m_work.at(slash - 4)))
            continue;
        const QStringView after = QStringView(m_work).mid(slash + 1);
        if (after.isEmpty() || !isAsciiDigit(after[0]))
            continue;
        const int n = leadingNumber(after);
        if (n != (y + 1) % 100 && n != (y + 1) % 10)
            continue;
        m_work.replace(slash - 4, 4, QString::number(y + 1).rightJustified(4, QLatin1Char('0')));
        m_work[slash] = QLatin1Char(' ');
        if (slash + 1 < m_work.size())
            m_work[slash + 1] = QLatin1Char(' ');
        if (slash + 2 < m_work.size() && isAsciiDigit(m_work.at(slash + 2)))
            m_work[slash + 2] = QLatin1Char(' ');
        m_dualAt[duals] = slash - 4;
        m_dual[duals++] = y + 1;
    }
    return duals;
}

// A GEDCOM dual year is a year of one to four digits, a "/" and the later
// year's last one or two digits, in any century: the year began on 25 March
// in England and elsewhere long before the Gregorian reform. The later year
// is written over the year and the "/", so that no place in the text moves.
bool Parser::rewriteGedcomDualYear(qsizetype slash, int index)
{
    qsizetype start = slash;
    while (start > 0 && slash - start < 5 && isAsciiDigit(m_work.at(start - 1)))
        --start;
    const qsizetype digits = slash - start;
    if (digits < 1 || digits > 4)
        return false;
    const int y = leadingNumber(QStringView(m_work).mid(start, digits));
    qsizetype after = slash + 1;
    while (after < m_work.size() && isAsciiDigit(m_work.at(after)))
        ++after;
    const qsizetype laterDigits = after - slash - 1;
    if (laterDigits < 1 || laterDigits > 2 || y < 1)
        return false;
    const int n = leadingNumber(QStringView(m_work).mid(slash + 1, laterDigits));
    if (n != (y + 1) % 100 && n != (y + 1) % 10)
        return false;
    m_work.replace(start, digits + 1, QString::number(y + 1).rightJustified(digits + 1, QLatin1Char('0')));
    for (qsizetype i = slash + 1; i < after; ++i)
        m_work[i] = QLatin1Char(' ');
    m_dualAt[index] = start;
    m_dual[index] = y + 1;
    return true;
}

// Alternatives ("1850/1851", "1850 or 1851"): the whole text becomes the
// phrase and each alternative after the first is removed.
void Parser::takeAlternatives(int duals)
{
    if (duals == 0 && m_work.count(QLatin1Char('/')) == 1) {
        m_phrase = typedText(0);
        m_phraseFlag = true;
        const qsizetype slash = m_work.indexOf(QLatin1Char('/'));
        qsizetype end = slash + 1;
        while (end < m_work.size() && m_work.at(end) == QLatin1Char(' '))
            ++end;
        while (end < m_work.size() && !isSeparator(m_work.at(end), true))
            ++end;
        removeFromWork(slash, end);
        return;
    }
    // Each or-word is a blank and one of these letters, then more.
    bool found = false;
    for (qsizetype i = 0; i + 1 < m_work.size() && !found; ++i)
        found = m_work.at(i) == QLatin1Char(' ') && QStringView(u"Ooela").contains(m_work.at(i + 1));
    while (found) {
        found = false;
        for (const QStringView word : kOrWords) {
            const qsizetype at = m_work.indexOf(word);
            if (at < 0)
                continue;
            if (!m_phraseFlag)
                m_phrase = typedText(0);  // the words as typed, once
            m_phraseFlag = true;
            qsizetype end = at + word.size();
            while (end < m_work.size() && !isSeparator(m_work.at(end), true))
                ++end;
            removeFromWork(at, end);
            found = true;
            break;
        }
    }
}

// Removes a piece of the work text; the dash of a dash range moves with it.
void Parser::removeFromWork(qsizetype from, qsizetype to)
{
    m_work.remove(from, to - from);
    if (m_dashAt >= to)
        m_dashAt -= to - from;
    else if (m_dashAt >= from)
        m_dashAt = -1;
    for (qsizetype& at : m_dualAt) {
        if (at >= to)
            at -= to - from;
        else if (at >= from)
            at = -1;
    }
    if (m_endEscapeAt >= to)
        m_endEscapeAt -= to - from;
}

// The first date and, after a range word, the end date; false when a day
// number was followed by an unknown word.
bool Parser::readDates()
{
    const bool range = readFirstDate() && !m_relativeDay;
    // Seen whether or not the caller asked for the error.
    if (m_unknownWord)
        return false;
    if (range) {
        m_hasEnd = true;
        if (!readEndDate()) {
            m_first.year = 0;
            m_hasEnd = false;
        }
    }
    return true;
}

int Parser::finish()
{
    convertOtherCalendars();
    completePartialRangeStart();
    if (m_first.year > 9999)
        m_first.year = 0;
    settleFirstYear();
    if (m_hasEnd)
        settleEndYear();

    int result = m_first.year != 0 ? sortKeyOf(m_first, m_q) : 0;
    const bool firstOld = result != 0 && isOldStyle(m_first, false);
    const bool endOld = m_hasEnd && isOldStyle(m_end, true);
    if (m_questionMark && result != 0 && !m_restIsInput)
        m_comment = m_comment.isEmpty() ? QStringLiteral("?") : QStringLiteral("? ") + m_comment;

    QString rest;
    if (m_restIsInput)
        rest = m_input;
    else if (m_restStart >= 0 && m_restStart < m_work.size())
        rest = typedText(m_restStart);

    QString out;
    int endKey = 0;
    if (result != 0) {
        out = flagsBlock(firstOld, endOld, rest);
        if (m_hasEnd) {
            endKey = sortKeyOf(m_end, DQ_BEFORE);
            out += QString::number(endKey) + QLatin1Char(' ');
        }
        out += m_phrase;
        result = checkDates(result, endKey, firstOld, endOld);
    }
    if (result == 0) {
        out.clear();
        m_comment.clear();
        rest = m_input;
        m_sic = false;
    }
    m_written.hasEnd = result != 0 && m_hasEnd;
    m_written.firstDual = firstOld;
    m_written.endDual = endOld;
    m_written.q = m_q;
    m_written.key = result;
    m_written.endKey = m_written.hasEnd ? endKey : 0;
    appendRestAndComment(out, rest);
    if (m_sic) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += QStringLiteral("[sic]");
    }
    m_text = out;
    return result;
}

// Dates of other calendars become Gregorian; the input then stays as the
// comment, since the converted date no longer shows what was written.
void Parser::convertOtherCalendars()
{
    m_written.first = m_first;
    m_written.end = m_end;
    bool otherCalendar = false;
    auto convert = [&](DatePart& d) {
        if (d.calendar == CAL_GREGORIAN || d.year == 0)
            return;
        otherCalendar = true;
        int y = 0, m = 0, dd = 0;
        // A year alone stands for its first day; the Hebrew year begins
        // with Tishri, the seventh month as they are counted.
        const int firstMonth = d.calendar == CAL_HEBREW ? 7 : 1;
        if (ConvertCalendarDate(d.bc ? -d.year : d.year, d.month == 0 ? firstMonth : d.month, d.day == 0 ? 1 : d.day,
                                y, m, dd, d.calendar, CAL_GREGORIAN)) {
            // Unknown parts stay unknown only when the calendar month maps
            // to one Gregorian month; otherwise the converted day is shown.
            d.year = y;
            d.month = m;
            d.day = dd;
            d.bc = false;
        } else {
            d.year = 0;
        }
    };
    convert(m_first);
    if (m_hasEnd)
        convert(m_end);
    if (otherCalendar)
        m_restIsInput = true;
    m_written.otherCalendar = otherCalendar;
}

// A range whose first date lacks its year ("JAN & MAR 1850", "5 & 10 JAN
// 1850", "5-10 JAN 1850") takes year, and month where missing, from its end.
void Parser::completePartialRangeStart()
{
    if (!m_hasEnd || m_end.year <= 31 || m_first.year < 0 || m_first.year > 31)
        return;
    if (m_first.year == 0) {
        if (m_first.month >= 1 && m_first.month < m_end.month) {
            m_first.year = m_end.year;
            m_first.yearLength = m_end.yearLength;
            m_first.bc = m_end.bc;
        } else {
            m_hasEnd = false;
        }
        return;
    }
    if (m_first.day != 0)
        return;
    // The number read as the first year is its day.
    const int number = m_first.year;
    if (m_first.month == 0 && m_end.day > 0 && m_end.month > 0 && m_end.year >= 1000) {
        if (number < m_end.day) {
            m_first.day = number;
            m_first.month = m_end.month;
            m_first.year = m_end.year;
            m_first.yearLength = m_end.yearLength;
            m_first.dayRead = true;
        } else {
            m_first.year = 0;
            m_hasEnd = false;
        }
    } else if (m_first.month >= 1 && m_end.month >= 1 && m_end.year >= 1000) {
        if (m_first.month < m_end.month || (m_first.month == m_end.month && number < m_end.day)) {
            m_first.day = number;
            m_first.year = m_end.year;
            m_first.yearLength = m_end.yearLength;
            m_first.dayRead = true;
        }
    }
}

// No date after all: the whole input is kept as text.
void Parser::dropDates()
{
    m_first.year = 0;
    m_hasEnd = false;
    m_phrase.clear();
    m_restIsInput = true;
}

// With only years counting, a number without month name or era word is a
// year only when it looks like one.
bool Parser::isImplausibleYear(const DatePart& d) const
{
    if (!yearsOnly() || d.monthNamed || d.hasEra())
        return false;
    const int thisYear = qMax(2002, localToday().year);
    return d.year < 1000 || d.year > thisYear + 10;
}

// A two-digit year lies in the default century, or the one before when that
// would put the date after today.
void Parser::applyDefaultCentury(DatePart& d) const
{
    const Today today = localToday();
    d.year += (20 - GetOptionsDoc().DefaultCentury) * 100;
    const int ymd = d.year * 10000 + d.month * 100 + d.day;
    const int now = today.year * 10000 + today.month * 100 + today.day;
    if (ymd > now)
        d.year -= 100;
}

// The first date's year: era from a conversion, the unknown parts of an
// after-date, implausible and two-digit years.
void Parser::settleFirstYear()
{
    bool plain = false;
    if (m_first.year != 0) {
        if (m_first.year < 0) {
            m_first.year = -m_first.year;
            m_first.bc = true;
        }
        if (m_q == DQ_AFTER) {
            // An after-date sorts after every date of its month or year.
            if (m_first.day == 0)
                m_first.day = 99;
            if (m_first.month == 0)
                m_first.month = 99;
        }
        plain = isImplausibleYear(m_first);
        if (gedcom()) {
            // A GEDCOM year is the year written; but a short number after
            // words the grammar does not know ("CLEARED 11/88") is no year.
            plain = plain
                || (m_first.year < 100 && m_first.yearLength < 3 && !m_first.hasEra()
                    && (m_phraseFlag || !m_phrase.isEmpty()));
        } else if (!plain && m_first.year >= 1 && m_first.year <= 99 && m_first.yearLength < 4
                   && (!m_hasEnd || m_end.yearLength < 4) && !m_first.hasEra()) {
            if (m_first.monthNamed && !m_first.dayRead && m_first.year < 32)
                plain = true;  // "Jan 25" is no date
            else
                applyDefaultCentury(m_first);
        }
    }
    if (m_first.year == 0 || plain)
        dropDates();
}

// The end date's year: era from a conversion, implausible years, and short
// years that abbreviate the first date's ("1850-55", "1899-05").
void Parser::settleEndYear()
{
    if (m_end.year < 0) {
        m_end.year = -m_end.year;
        m_end.bc = true;
    }
    if (isImplausibleYear(m_end)) {
        dropDates();
    } else if (m_end.year >= 1 && m_end.year <= 99 && m_end.yearLength < 4 && !m_end.hasEra()) {
        if (m_first.year < 100 || m_first.bc) {
            if (!gedcom())
                applyDefaultCentury(m_end);
        } else {
            const int unit = m_end.yearLength <= 1 ? 10 : 100;
            m_end.year += (m_first.year / unit) * unit;
            if (m_end.year < m_first.year)
                m_end.year += unit;
        }
    }
    if (m_end.year > 9999)
        m_end.year = 0;
    if (m_end.year == 0 && m_hasEnd)
        dropDates();
}

// The sort key of a date part; the BC form has no room for month or day 99.
int Parser::sortKeyOf(const DatePart& d, int q)
{
    if (d.bc)
        return MakeSortDate(-d.year, d.month > 12 ? 0 : d.month, d.day > 31 ? 0 : d.day, q);
    return MakeSortDate(d.year, d.month > 99 ? 0 : d.month, d.day > 99 ? 0 : d.day, q);
}

// A date between 1 January and 24 March after 1582 is old-style when its
// year was written dual, or double dates are on up to the cutoff year.
bool Parser::isOldStyle(const DatePart& d, bool isEnd) const
{
    if (gedcom()) {
        // A GEDCOM value marks every dual year it means and no other, in
        // any month and century.
        return !d.bc && d.yearAt >= 0 && (d.yearAt == m_dualAt[0] || d.yearAt == m_dualAt[1]);
    }
    if (d.year <= 1582 || d.bc)
        return false;
    const COptionsDoc& options = GetOptionsDoc();
    const bool written = d.year == m_dual[0] || (isEnd && d.year == m_dual[1]);
    if (!written && !(options.DoubleDates && d.year <= options.CutoffYear))
        return false;
    // Month 99 (after, month unknown) is no month; day 99 is an unknown day.
    return d.month == 1 || d.month == 2 || (d.month == 3 && (d.day < 25 || d.day == 99));
}

// "|", the old-style marks and the phrase with the rest (used up), "|";
// empty when no flag applies.
QString Parser::flagsBlock(bool firstOld, bool endOld, QString& rest) const
{
    if (!firstOld && !endOld && !m_phraseFlag)
        return QString();
    QString out = QStringLiteral("|");
    if (firstOld)
        out += QLatin1Char('%');
    if (endOld)
        out += QLatin1Char('/');
    if (m_phraseFlag) {
        out += QLatin1Char('S');
        out += rest.trimmed();
        rest.clear();
    }
    out += QLatin1Char('|');
    return out;
}

// Both dates must exist and be in order. In silent mode an impossible date
// within bounds is kept and marked "[sic]". Returns the result key, 0 when a
// check failed.
int Parser::checkDates(int result, int endKey, bool firstOld, bool endOld)
{
    auto checkOne = [&](const DatePart& d, bool old, int q, int error) {
        if (ValidateDate(old, d.year, d.month, d.day, d.bc, silent(), q))
            return true;
        if (m_error)
            *m_error = error;
        if (silent() && IsDateInBounds(d.year, d.month, d.day)) {
            if (m_error)
                *m_error = kDateErrorNone;
            m_sic = true;
            return true;
        }
        return false;
    };
    if (!checkOne(m_first, firstOld, m_q, kDateErrorFirstDate))
        return 0;
    if (m_hasEnd && !checkOne(m_end, endOld, DQ_EXACT, kDateErrorEndDate))
        return 0;
    if (m_hasEnd && !CheckRangeOrder(result, endKey, silent())) {
        if (m_error)
            *m_error = kDateErrorRangeOrder;
        return 0;
    }
    return result;
}

// What was not read and the comment go in parentheses, each only while the
// text stays within its limit.
void Parser::appendRestAndComment(QString& out, const QString& rest) const
{
    if (m_comment.isEmpty() && rest.isEmpty())
        return;
    out += QLatin1Char('(');
    if (out.size() + rest.size() < kMaxWorkText)
        out += rest;
    if (!m_comment.isEmpty() && out.size() + m_comment.size() < kMaxWorkText) {
        if (!rest.isEmpty() && !rest.endsWith(QLatin1Char(' ')))
            out += QLatin1Char(' ');
        out += m_comment;
    }
    out += QLatin1Char(')');
}

} // namespace

namespace {

// "INT date (phrase)" of a GEDCOM value: when the phrase reads as the same
// date, the phrase is the value (the date only says it in the grammar's
// words, as our own GEDCOM form writes it); otherwise the interpreted date
// keeps the phrase as its comment. False when the value has not that shape.
bool parseInterpretedValue(QString& text, unsigned flags, int* error, const QString& calendarEscape, int& key)
{
    const QString value = text.trimmed();
    const qsizetype paren = value.indexOf(QLatin1Char('('));
    if (!value.startsWith(QLatin1String("INT "), Qt::CaseInsensitive) || paren < 0
        || !value.endsWith(QLatin1Char(')')))
        return false;
    QString phraseText = value.mid(paren + 1, value.size() - paren - 2).trimmed();
    const QString phrase = phraseText;
    int phraseError = kDateErrorNone;
    const int phraseKey = Parser(phraseText, flags, &phraseError, calendarEscape).run();
    QString dateText = value.left(paren);
    const int dateKey = Parser(dateText, flags, error, calendarEscape).run();
    int py = 0, pm = 0, pd = 0, pq = 0, dy = 0, dm = 0, dd = 0, dq = 0;
    SplitSortDate(phraseKey, py, pm, pd, pq);
    SplitSortDate(dateKey, dy, dm, dd, dq);
    if (phraseKey != 0 && dateKey != 0 && py == dy && pm == dm && pd == dd) {
        text = phraseText;
        if (error)
            *error = phraseError;
        key = phraseKey;
        return true;
    }
    if (dateKey == 0) {
        text = QLatin1Char('(') + value + QLatin1Char(')');
        key = 0;
        return true;
    }
    // The phrase becomes the comment, in front of a closing "[sic]".
    const bool sic = dateText.endsWith(QLatin1String("[sic]"));
    if (sic) {
        dateText.chop(5);
        dateText = dateText.trimmed();
    }
    text = dateText + QLatin1Char('(') + phrase + QLatin1Char(')');
    if (sic)
        text += QStringLiteral(" [sic]");
    key = dateKey;
    return true;
}

const char* const kJulianMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kHebrewMonths[] = {"NSN", "IYR", "SVN", "TMZ", "AAV", "ELL", "TSH",
                                     "CSH", "KSL", "TVT", "SHV", "ADR", "ADS"};
const char* const kFrenchMonths[] = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
                                     "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};

// One date as written in its calendar, in GEDCOM words.
QString gedcomCalendarDate(const DatePart& d, bool dual)
{
    QString out;
    if (d.calendar != CAL_GREGORIAN)
        out = escapeText(d.calendar) + QLatin1Char(' ');
    if (d.day > 0 && d.day < 99)
        out += QString::number(d.day) + QLatin1Char(' ');
    if (d.month > 0 && d.month < 99) {
        const char* name = "";
        if (d.calendar == CAL_HEBREW)
            name = d.month <= 13 ? kHebrewMonths[d.month - 1] : "";
        else if (d.calendar == CAL_FRENCH)
            name = d.month <= 13 ? kFrenchMonths[d.month - 1] : "";
        else
            name = d.month <= 12 ? kJulianMonths[d.month - 1] : "";
        out += QLatin1String(name) + QLatin1Char(' ');
    }
    const bool centuries = d.calendar == CAL_GREGORIAN || d.calendar == CAL_JULIAN;
    if (dual && centuries)
        out += QString::asprintf("%03d/%02d", d.year - 1, d.year % 100);
    else
        out += centuries ? QString::asprintf("%03d", d.year) : QString::number(d.year);
    if (d.bc)
        out += QStringLiteral(" B.C.");
    return out;
}

} // namespace

int ParseDate(QString& text, unsigned flags, int* error, const QString& calendarEscape)
{
    if (flags & kParseGedcom) {
        int key = 0;
        if (parseInterpretedValue(text, flags, error, calendarEscape, key))
            return key;
    }
    Parser parser(text, flags, error, calendarEscape);
    return parser.run();
}

QString GedcomFormOfCalendarDate(const QString& text, int sortDate, int endKey)
{
    QString work = text;
    const QString noEscape;  // the parser keeps a reference to it
    Parser parser(work, kParseSilent | kParseGedcom, nullptr, noEscape);
    if (parser.run() != sortDate || sortDate == 0)
        return QString();
    const Parser::Written& written = parser.written();
    // A range end is read back with its qualifier digit cleared.
    if (!written.otherCalendar || written.endKey / 10 * 10 != endKey)
        return QString();
    QString out;
    switch (written.q) {
    case DQ_BEFORE: out = QStringLiteral("BEF "); break;
    case DQ_UNTIL: out = QStringLiteral("TO "); break;
    case DQ_CALCULATED: out = QStringLiteral("CAL "); break;
    case DQ_ESTIMATED: out = QStringLiteral("EST "); break;
    case DQ_ABOUT: out = QStringLiteral("ABT "); break;
    case DQ_BETWEEN: out = QStringLiteral("BET "); break;
    case DQ_FROM: out = QStringLiteral("FROM "); break;
    case DQ_AFTER: out = QStringLiteral("AFT "); break;
    case DQ_EXACT: break;
    default: return QString();  // an interpreted date needs its phrase
    }
    out += gedcomCalendarDate(written.first, written.firstDual);
    if (written.hasEnd) {
        out += written.q == DQ_FROM ? QStringLiteral(" TO ") : QStringLiteral(" AND ");
        out += gedcomCalendarDate(written.end, written.endDual);
    }
    return out;
}

int ParseMonthName(const QString& word, int& calendar)
{
    return ParseMonthName(QStringView(word), calendar);
}

int ParseMonthName(QStringView word, int& calendar)
{
    if (word.size() < 3)
        return 0;
    for (const QChar c : word)
        if (c == QLatin1Char(';'))
            return 0;
    const UpperWord upper(word);
    const QStringView w = upper.view();
    auto hebrew = [&]() {
        const int m = hebrewMonths().find(w);
        if (m > 0)
            calendar = CAL_HEBREW;
        return m;
    };
    auto republican = [&]() {
        const int m = republicanMonths().find(w);
        if (m > 0)
            calendar = CAL_FRENCH;
        return m;
    };
    if (calendar == CAL_HEBREW)
        return hebrew();
    if (calendar == CAL_FRENCH) {
        const int m = republican();
        return m > 0 ? m : hebrew();
    }
    if (calendar == CAL_ISLAMIC)
        return 0;
    if (const int m = localeMonths().find(w))
        return m;
    if (w == u"THE")
        return 0;
    const int m = republican();
    return m > 0 ? m : hebrew();
}

int ValidateDate(bool oldStyle, int year, int month, int day, bool isBC, bool silent, int q)
{
    if (q == DQ_AFTER) {
        if (month == 99)
            month = 0;
        if (day == 99)
            day = 0;
    }
    if (!IsDateInBounds(year, month, day)) {
        if (!silent)
            ErrorBoxRes(kMsgOutOfBounds);
        return 0;
    }
    if (month >= 1 && day >= 1 && day > GetDaysInMonth(year, month, isBC, oldStyle)) {
        if (!silent)
            ErrorBoxRes(kMsgNoSuchDay);
        return 0;
    }
    return 1;
}

bool IsDateInBounds(int year, int month, int day)
{
    return year <= 9999 && month <= 12 && day <= 31;
}

int GetDaysInMonth(int year, int month, bool isBC, bool oldStyle)
{
    static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    if (month != 2)
        return kLengths[month - 1];
    bool leap = false;
    if (oldStyle) {
        leap = year % 4 == 0;
    } else {
        const int y = isBC ? year - 1 : year;
        leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    }
    return leap ? 29 : 28;
}

int CheckRangeOrder(int startKey, int endKey, bool silent)
{
    if (endKey / 10 >= startKey / 10)
        return 1;
    if (!silent)
        ErrorBoxRes(kMsgRangeOrder);
    return 0;
}
