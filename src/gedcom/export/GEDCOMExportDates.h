// DATE values as GEDCOM 5.5 reads them. The date formatter writes a stored
// date in GEDCOM words, but some stored dates have forms the grammar lacks
// (an interpreted date without its phrase, a range with one end); these are
// brought into the grammar here, and what has no form becomes a phrase.
#pragma once

#include <QDate>
#include <QString>

// Whether the value follows the GEDCOM 5.5 date grammar (DATE_VALUE):
// exact, period, range, approximated, interpreted and phrase forms, with the
// calendar escapes of the four calendars.
bool IsGedcomDateValue(const QString& value);

// The value brought into the grammar: unchanged when it follows it; an
// interpreted date without a phrase takes the stored text as its phrase; a
// range with only its start or its end becomes AFT or BEF; anything else is
// the stored text (else the value) as a phrase in parentheses. Empty in,
// empty out.
QString GedcomGrammarDate(const QString& value, const QString& storedText);

// The DATE values of exact days stored without text ("17 JUN 1655"), made
// directly: most dates of a file are such days, nearly each a different
// one, and the date formatter's full path costs far more than the value.
// The direct form is used only after Probe has found that the formatter
// writes days exactly so under the options in force.
class CGedcomDayValues
{
public:
    // Compares the direct form with the formatter's value for days of
    // every month and years of every length; false (and no direct values)
    // on any difference. format is the formatter's value of a sort date
    // without text.
    template <class Format>
    bool Probe(Format&& format);
    // The value of an exact day of the Gregorian calendar between the
    // years 100 and 9999; empty for any other sort date, or before a
    // successful Probe.
    QString Value(int sortDate) const;

private:
    QString m_months[12];
    bool m_usable = false;
    bool ProbeMonthWords(const QString (&probes)[12]);
};

template <class Format>
bool CGedcomDayValues::Probe(Format&& format)
{
    m_usable = false;
    // The month words as the formatter writes them, from a day of each.
    QString probes[12];
    for (int month = 1; month <= 12; ++month)
        probes[month - 1] = format(200000000 + month * 1000 + 15 * 10 + 2);
    if (!ProbeMonthWords(probes))
        return false;
    m_usable = true;
    for (int year : {100, 999, 1000, 1582, 1655, 1752, 1999, 2024, 9999}) {
        for (int month = 1; month <= 12; ++month) {
            for (int day : {1, 9, 10, 28, 29, 30, 31}) {
                const int sortDate = year * 100000 + month * 1000 + day * 10 + 2;
                const QString direct = Value(sortDate);
                if (!direct.isEmpty() && direct != format(sortDate)) {
                    m_usable = false;
                    return false;
                }
            }
        }
    }
    return true;
}
