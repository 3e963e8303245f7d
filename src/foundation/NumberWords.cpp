/*
 * Turns numbers into text for generated sentences, charts and lists. The two word formatters share
 * numberInWords, which takes ordinalId or cardinalId as the rule for its last word and reports a
 * missing word by an empty text, on which they fall back to digits. The Roman, letter and order
 * codes are computed without the string tables. Each formatter overwrites the caller's string and
 * returns a reference to it.
 */
#include "foundation/NumberWords.h"

#include "foundation/Languages.h"
#include "foundation/StringLoader.h"

#include <cstdlib>

namespace {

constexpr int kLangEnglish = 9;  // primary language of English

// String ids of the number words.
constexpr int kStrOrdinalOne = 1968;
// Ids within a group are consecutive, so an id is computed as the group's first id plus an offset;
// a table that breaks a run would yield wrong words.
constexpr int kStrOrdinalTwo = 2740;        // 2 to 9
constexpr int kStrOrdinalTen = 2748;        // 10 to 19
constexpr int kStrOrdinalTwenty = 2758;     // 20, 30 ... 90
constexpr int kStrCardinalOne = 2766;       // 1 to 19
constexpr int kStrCardinalTwenty = 2785;    // 20, 30 ... 90
constexpr int kStrTwice = 1944;
constexpr int kStrThreeTimes = 1945;
constexpr int kStrFourTimes = 1946;
constexpr int kStrEightTimes = 1947;

// For 1 to 19 and the round tens.
int ordinalId(int n)
{
    if (n == 1)
        return kStrOrdinalOne;
    if (n < 10)
        return kStrOrdinalTwo + n - 2;
    if (n < 20)
        return kStrOrdinalTen + n - 10;
    // The tens digit counts from 2 here: 20 gives 2758 and 90 gives 2765.
    return kStrOrdinalTwenty + n / 10 - 2;
}

int cardinalId(int n)
{
    if (n < 20)
        return kStrCardinalOne + n - 1;
    return kStrCardinalTwenty + n / 10 - 2;
}

// The words of 1 to 99: a tens word, "-" and the unit word above 20 unless
// the number is round; every number's own word otherwise. Each text but the
// tens word ends with a blank. Empty when a word is missing.
QString numberInWords(int n, int (*wordId)(int), unsigned loadOptions)
{
    QString word;
    if (n > 20 && n % 10 != 0) {
        QString tens;
        // The tens word is cardinal even for an ordinal; only the unit goes through wordId, so 21
        // joins the cardinal of 20 to the ordinal of 1.
        LoadResString(tens, cardinalId(n / 10 * 10), loadOptions);
        LoadResString(word, wordId(n % 10), loadOptions);
        if (tens.isEmpty() || word.isEmpty())
            return QString();
        return tens + u'-' + word + u' ';
    }
    LoadResString(word, wordId(n), loadOptions);
    return word.isEmpty() ? QString() : word + u' ';
}

} // namespace

QString& FormatOrdinal(int number, QString& out, unsigned options)
{
    // The digit suffixes below are English, so another language switches to words even when the
    // caller did not ask for them.
    bool words = options & kNumberAsWords;
    if (!words) {
        const int language = (options & kNumberOutputLanguage) ? ResolveOutputLanguage() : ResolveUiLanguage();
        words = PrimaryLanguage(language) != kLangEnglish;
    }
    if (words && number > 0 && number < 100) {
        out = numberInWords(number, ordinalId, (options & kNumberOutputLanguage) ? unsigned(kResOutput) : 0u);
        if (!out.isEmpty())
            return out;
    }

    // The last two digits decide on 11 to 13: 111 leaves 11 and takes "th", while 121 leaves 21
    // and takes "st". Zero and negative numbers keep "th".
    const int lastTwo = std::abs(number % 100);
    const char* suffix = "th";
    if (number > 0 && (lastTwo < 11 || lastTwo > 13)) {
        switch (number % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    out = QString::number(number) + QLatin1String(suffix) + u' ';
    return out;
}

QString& FormatNumberWords(int number, QString& out, unsigned options)
{
    if ((options & kNumberAsWords) && number > 0 && number < 100) {
        out = numberInWords(number, cardinalId, (options & kNumberOutputLanguage) ? unsigned(kResOutput) : 0u);
        if (!out.isEmpty())
            return out;
    }
    out = QString::number(number) + u' ';
    return out;
}

QString& FormatTimesWord(QString& out, int count)
{
    out.clear();
    int id = 0;
    switch (count) {
    case 2: id = kStrTwice; break;
    case 3: id = kStrThreeTimes; break;
    case 4: id = kStrFourTimes; break;
    case 8: id = kStrEightTimes; break;
    default: break;
    }
    if (id != 0)
        LoadResString(out, id, kResBlankAfter);
    else if (count > 4)
        out = QStringLiteral("(%1) ").arg(count);
    return out;
}

QString& FormatRoman(QString& out, int number, unsigned options)
{
    static const char* const hundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
    static const char* const tens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
    static const char* const units[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};

    out.clear();
    if (number > 0) {
        // Without the thousands the lower digits are still written: 4321 gives "cccxxi".
        const int thousands = number / 1000;
        if (thousands <= 3)
            out += QString(thousands, u'm');
        out += QLatin1String(hundreds[number / 100 % 10]);
        out += QLatin1String(tens[number / 10 % 10]);
        out += QLatin1String(units[number % 10]);
    }
    if (options & kRomanPadded) {
        // Widths are estimated for a proportional font: "iii" measures 3 and gets two blanks,
        // "viii" measures 5 and gets none.
        int width = 0;
        for (QChar c : out)
            width += (c == u'i' || c == u'l') ? 1 : 2;
        if (width < 5)
            out.prepend(QString(5 - width, u' '));
    }
    return out;
}

QString& FormatAlphaIndex(QString& out, int number)
{
    out.clear();
    while (number > 0) {
        // Subtracting 1 first makes the digits run from A to Z without a zero. For 28, 27 % 26
        // gives "B" and 27 / 26 leaves 1, which puts "A" in front: "AB".
        out.prepend(QChar(u'A' + (number - 1) % 26));
        number = (number - 1) / 26;
    }
    return out;
}

QString& FormatOrderCode(QString& out, int index)
{
    // 1331 is 36 * 36 + 35, the last index two characters can hold; larger ones share its code and
    // no longer sort among themselves.
    if (index >= 1331) {
        out = QStringLiteral("ZZ");
        return out;
    }
    if (index < 0)
        index = 0;
    auto digit36 = [](int d) { return d < 10 ? QChar(u'0' + d) : QChar(u'A' + d - 10); };
    const int high = index / 36;
    // The first place is shifted by one so that a blank, which sorts before "0", can stand for
    // indexes below 36; index 36 then gives "00".
    const QChar first = high == 0 ? QChar(u' ') : digit36(high - 1);
    out = QString(first) + digit36(index % 36);
    return out;
}

QString& MakeIndent(QString& out, int count, int width)
{
    // Multiplied in 64 bits because two ints can overflow 32. The result is capped at 1,048,576
    // blanks, which also keeps the cast to int in range.
    const qint64 product = qint64(count) * width;
    const qint64 blanks = product == 0 ? 1 : (product < 0 ? -product : product);
    out = QString(int(qMin<qint64>(blanks, 1 << 20)), u' ');
    return out;
}
