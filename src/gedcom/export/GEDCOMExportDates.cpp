#include "gedcom/export/GEDCOMExportDates.h"

#include <QStringList>

namespace {

const QStringList kGregorianMonths = QStringLiteral("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC").split(u' ');
const QStringList kFrenchMonths = QStringLiteral("VEND BRUM FRIM NIVO PLUV VENT GERM FLOR PRAI MESS THER FRUC COMP").split(u' ');
const QStringList kHebrewMonths = QStringLiteral("TSH CSH KSL TVT SHV ADR ADS NSN IYR SVN TMZ AAV ELL").split(u' ');

bool IsNumber(const QString& word, int minDigits, int maxDigits)
{
    if (word.size() < minDigits || word.size() > maxDigits)
        return false;
    for (QChar c : word) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// YEAR_GREG: a number, or a dual year "1713/14".
bool IsYear(const QString& word, bool dualAllowed)
{
    const qsizetype slash = word.indexOf(u'/');
    if (slash < 0)
        return IsNumber(word, 1, 4) && word.toInt() > 0;
    return dualAllowed && IsNumber(word.left(slash), 1, 4) && IsNumber(word.mid(slash + 1), 2, 2);
}

bool IsDay(const QString& word)
{
    return IsNumber(word, 1, 2) && word.toInt() >= 1 && word.toInt() <= 31;
}

// DATE: [escape] [[day] month] year [B.C.]; words are consumed from at.
bool ParseDate(const QStringList& words, qsizetype& at)
{
    const QStringList* months = &kGregorianMonths;
    bool dual = true;
    if (at < words.size() && words[at].startsWith(QLatin1String("@#D"))) {
        QString escape = words[at];
        qsizetype next = at + 1;
        // "@#DFRENCH R@" is two words.
        if (!escape.endsWith(u'@') && next < words.size()) {
            escape += u' ' + words[next];
            ++next;
        }
        if (escape == QLatin1String("@#DGREGORIAN@")) {
        } else if (escape == QLatin1String("@#DJULIAN@")) {
            dual = false;
        } else if (escape == QLatin1String("@#DHEBREW@")) {
            months = &kHebrewMonths;
            dual = false;
        } else if (escape == QLatin1String("@#DFRENCH R@")) {
            months = &kFrenchMonths;
            dual = false;
        } else {
            return false;
        }
        at = next;
    }
    qsizetype i = at;
    if (i + 2 < words.size() && IsDay(words[i]) && months->contains(words[i + 1])) {
        i += 2;
    } else if (i + 1 < words.size() && months->contains(words[i])) {
        i += 1;
    }
    if (i >= words.size() || !IsYear(words[i], dual))
        return false;
    ++i;
    if (i < words.size() && (words[i] == QLatin1String("B.C.") || words[i] == QLatin1String("(B.C.)")))
        ++i;
    at = i;
    return true;
}

bool IsPhrase(const QString& text)
{
    return text.size() >= 2 && text.front() == u'(' && text.back() == u')' && !text.mid(1, text.size() - 2).contains(u'(')
        && !text.mid(1, text.size() - 2).contains(u')');
}

// Digits from at up to a blank or the end, at most maxDigits of them; their
// value, or -1 when there are none, too many or another character.
int ReadPlainDateNumber(const QString& text, qsizetype& at, int maxDigits)
{
    int value = 0;
    const qsizetype from = at;
    while (at < text.size() && text[at] != u' ') {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9' || at - from >= maxDigits)
            return -1;
        value = value * 10 + (c - u'0');
        ++at;
    }
    return at > from ? value : -1;
}

// "17 JUN 1655", "JUN 1655" or "1655": the plain day, month and year most
// dates are, told from the grammar's other forms without splitting words.
bool IsPlainGregorianDate(const QString& value)
{
    qsizetype at = 0;
    const qsizetype n = value.size();
    if (n > 0 && value[0].unicode() >= u'0' && value[0].unicode() <= u'9') {
        const int number = ReadPlainDateNumber(value, at, 4);
        if (at == n)
            return number > 0;
        if (number < 1 || number > 31 || at - 0 > 2)
            return false;
        ++at;
    }
    if (at + 4 > n || value[at + 3] != u' ' || !kGregorianMonths.contains(QStringView(value).mid(at, 3)))
        return false;
    at += 4;
    return ReadPlainDateNumber(value, at, 4) > 0 && at == n;
}

} // namespace

bool IsGedcomDateValue(const QString& value)
{
    if (value.isEmpty() || value.contains(u'\r') || value.contains(u'\n'))
        return false;
    if (IsPlainGregorianDate(value))
        return true;
    if (IsPhrase(value))
        return true;
    const qsizetype open = value.indexOf(u'(');
    QString dates = value;
    if (value.startsWith(QLatin1String("INT "))) {
        if (open < 0 || !IsPhrase(value.mid(open)))
            return false;
        dates = value.left(open).trimmed();
    } else if (open >= 0 && !value.contains(QLatin1String("(B.C.)"))) {
        return false;
    }
    const QStringList words = dates.split(u' ', Qt::SkipEmptyParts);
    if (words.join(u' ') != dates)
        return false;
    qsizetype at = 0;
    const QString first = words.value(0);
    auto date = [&]() { return ParseDate(words, at); };
    bool ok = false;
    if (first == QLatin1String("INT") || first == QLatin1String("ABT") || first == QLatin1String("CAL")
        || first == QLatin1String("EST") || first == QLatin1String("BEF") || first == QLatin1String("AFT")) {
        at = 1;
        ok = date();
    } else if (first == QLatin1String("BET")) {
        at = 1;
        ok = date() && at < words.size() && words[at] == QLatin1String("AND");
        if (ok) {
            ++at;
            ok = date();
        }
    } else if (first == QLatin1String("FROM")) {
        at = 1;
        ok = date();
        if (ok && at < words.size() && words[at] == QLatin1String("TO")) {
            ++at;
            ok = date();
        }
    } else if (first == QLatin1String("TO")) {
        at = 1;
        ok = date();
    } else {
        ok = date();
    }
    return ok && at == words.size();
}

QString GedcomGrammarDate(const QString& value, const QString& storedText)
{
    const QString trimmed = value.simplified();
    if (trimmed.isEmpty())
        return QString();
    if (IsGedcomDateValue(trimmed))
        return trimmed;
    QString phraseSource = storedText.simplified();
    if (phraseSource.isEmpty())
        phraseSource = trimmed;
    phraseSource.remove(u'(');
    phraseSource.remove(u')');
    phraseSource = phraseSource.simplified();
    QStringList words = trimmed.split(u' ', Qt::SkipEmptyParts);
    if (words.value(0) == QLatin1String("INT")) {
        const qsizetype open = trimmed.indexOf(u'(');
        const QString date = (open < 0 ? trimmed : trimmed.left(open)).trimmed();
        // The formatter's own phrase may say more than the stored text (the
        // qualifier of the date it interprets, "BEF 1800 (or so)"): it is
        // kept, its inner parentheses flattened.
        QString phrase = open < 0 ? QString() : trimmed.mid(open + 1);
        if (phrase.endsWith(u')'))
            phrase.chop(1);
        phrase.remove(u'(');
        phrase.remove(u')');
        phrase = phrase.simplified();
        const QString repaired = date + QStringLiteral(" (") + (phrase.isEmpty() ? phraseSource : phrase) + u')';
        if (IsGedcomDateValue(repaired))
            return repaired;
    }
    if (words.value(0) == QLatin1String("BET") && !words.contains(QLatin1String("AND"))) {
        words[0] = QStringLiteral("AFT");
        if (IsGedcomDateValue(words.join(u' ')))
            return words.join(u' ');
    }
    if (words.value(0) == QLatin1String("BET") && words.value(1) == QLatin1String("AND")) {
        words.removeAt(1);
        words[0] = QStringLiteral("BEF");
        if (IsGedcomDateValue(words.join(u' ')))
            return words.join(u' ');
    }
    if (phraseSource.isEmpty())
        return QString();
    return u'(' + phraseSource + u')';
}

bool CGedcomDayValues::ProbeMonthWords(const QString (&probes)[12])
{
    for (int month = 1; month <= 12; ++month) {
        const QString& probe = probes[month - 1];
        if (!probe.startsWith(QLatin1String("15 ")) || !probe.endsWith(QLatin1String(" 2000")) || probe.size() < 9)
            return false;
        m_months[month - 1] = probe.mid(3, probe.size() - 8);
        if (m_months[month - 1].contains(u' ') || m_months[month - 1] != kGregorianMonths.at(month - 1))
            return false;
    }
    return true;
}

QString CGedcomDayValues::Value(int sortDate) const
{
    if (!m_usable || sortDate <= 0)
        return QString();
    const int year = sortDate / 100000;
    const int month = sortDate % 100000 / 1000;
    const int day = sortDate % 1000 / 10;
    // Exact days only (qualifier 2) of a real date: a day the month lacks
    // is the formatter's to write.
    if (sortDate % 10 != 2 || year < 100 || year > 9999 || month < 1 || month > 12 || day < 1
        || !QDate::isValid(year, month, day))
        return QString();
    QString value;
    value.reserve(11);
    if (day >= 10)
        value += QChar(u'0' + day / 10);
    value += QChar(u'0' + day % 10);
    value += u' ';
    value += m_months[month - 1];
    value += u' ';
    value += QString::number(year);
    return value;
}
