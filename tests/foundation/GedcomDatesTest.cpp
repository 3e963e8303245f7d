// DATE values read as a GEDCOM import reads them, written in the GEDCOM form
// and read again: nothing of the date may change on the way, and what is
// written must stay inside the GEDCOM 5.5 date grammar.
#include <gtest/gtest.h>

#include "foundation/SortDate.h"

#include "DatesFixture.h"
#include "QStringPrinter.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace {

// Adds nothing to the DatesTest setup; it gives these tests a suite name of their own.
class GedcomDatesTest : public DatesTest
{
};

// A stored date is this pair, and both halves are needed to write it again. The key holds year,
// month, day and one digit for the kind of date: 5 MAR 1850 is 1850 03 05 2, and ABT 5 MAR 1850
// ends in 5 instead. A missing month or day is 00, and a key of 0 means that no date was
// recognised.
struct Stored {
    int key = 0;
    QString text;
};

// The line reader hands a calendar escape at the start of a value apart, as
// the pointer of the line; the rest is the value.
Stored importValue(const QString& value, int* error = nullptr)
{
    QString escape;
    QString text = value;
    if (value.startsWith(QLatin1String("@#D"))) {
        // The search starts behind "@#D" so that it finds the closing sign and not the opening
        // one. For "@#DJULIAN@ 1700" the escape becomes "@#DJULIAN", without the closing sign, and
        // the text "1700".
        const qsizetype close = value.indexOf(QLatin1Char('@'), 3);
        escape = value.left(close);
        text = value.mid(close + 1).trimmed();
    }
    Stored stored;
    // ParseDate rewrites text in place to what has to be kept beside the key, so it may be copied
    // into the result only after this call. An escape further inside the value, as in "ABT
    // @#DJULIAN@ 1700", is still in the text and is left to the parser.
    stored.key = ParseDate(text, kParseSilent | kParseGedcom, error, escape);
    stored.text = text;
    return stored;
}

// Takes key and text together, because the end of a range, the dual-year mark and any phrase are
// found in the text.
QString gedcomForm(const Stored& stored)
{
    return FormatDate(stored.key, stored.text, kDateGedcom);
}

// DATE_VALUE of the GEDCOM 5.5 grammar, with the calendar escapes and the
// month words of each calendar.
bool isGedcomDateValue(const QString& value)
{
    // Static, so the expression is built once, on the first call, and reused for the many
    // generated values.
    static const QRegularExpression grammar([] {
        // The year needs three or four digits, which is why year 50 has to be written 050. A day
        // is accepted only together with a month.
        const QString greg = QStringLiteral(
            "(?:@#DGREGORIAN@ |@#DJULIAN@ )?(?:(?:\\d{1,2} )?(?:JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC) )?"
            "\\d{3,4}(?:/\\d{2})?(?: B\\.C\\.)?");
        // Hebrew and French years may have any number of digits, and neither calendar takes a dual
        // year or B.C.
        const QString hebr = QStringLiteral(
            "@#DHEBREW@ (?:(?:\\d{1,2} )?(?:TSH|CSH|KSL|TVT|SHV|ADR|ADS|NSN|IYR|SVN|TMZ|AAV|ELL) )?\\d+");
        const QString fren = QStringLiteral(
            "@#DFRENCH R@ (?:(?:\\d{1,2} )?(?:VEND|BRUM|FRIM|NIVO|PLUV|VENT|GERM|FLOR|PRAI|MESS|THER|FRUC|COMP) )?\\d+");
        // Any of the three calendars may stand wherever a date is allowed, so the two ends of a
        // range are matched independently.
        const QString date = QStringLiteral("(?:%1|%2|%3)").arg(greg, hebr, fren);
        // Each %1 is replaced by the whole date pattern. The anchors enclose all alternatives, so
        // a valid date with something left over does not pass.
        return QRegularExpression(QStringLiteral("^(?:%1|FROM %1(?: TO %1)?|TO %1|BEF %1|AFT %1|BET %1 AND %1"
                                                 "|(?:ABT|CAL|EST) %1|INT %1 \\(.+\\)|\\(.*\\))$")
                                      .arg(date));
    }());
    return grammar.match(value).hasMatch();
}

TEST_F(GedcomDatesTest, ValuesReadBackTheSameFromTheirGedcomForm)
{
    // The value as a file has it, the key and text it must be stored as, and the form it must be
    // written in. The last differs from the first where the form is normalised, as with "44 BC"
    // and "044 B.C.".
    struct Case { const char* value; int key; const char* text; const char* gedcom; };
    // The second date of a range stands at the head of the text as a key of its own, such as
    // "6000000 " for the year 60. Dual years are stored under the later year with a mark in the
    // text: 1524/25 has the key year 1525. Dates of other calendars are converted for the key, so
    // Julian 5 MAR 1700 is 16 March, and the original wording stays in brackets. B.C. keys are
    // negative with month and day counted backwards: 15 MAR 44 gives 12 - 3 = 09 and 31 - 15 = 16,
    // so later days still sort later.
    const Case cases[] = {
        // Years below 100 are years; the form writes three digits at least.
        {"ABT 50", 5000005, "", "ABT 050"},
        {"AFT 37", 3799999, "", "AFT 037"},
        {"NOV 88", 8811002, "", "NOV 088"},
        {"5 JAN 50", 5001052, "", "5 JAN 050"},
        {"JAN 25", 2501002, "", "JAN 025"},
        {"BET 50 AND 60", 5000007, "6000000 ", "BET 050 AND 060"},
        {"ABT 050", 5000005, "", "ABT 050"},
        // Dual years in any century, and without a January-March month.
        {"5 JAN 1524/25", 152501052, "|%|", "5 JAN 1524/25"},
        {"BEF 18 FEB 1511/12", 151202180, "|%|", "BEF 18 FEB 1511/12"},
        {"BET NOV 1485 AND 8 FEB 1485/86", 148511007, "|/|148602080 ", "BET NOV 1485 AND 8 FEB 1485/86"},
        {"1713/14", 171400002, "|%|", "1713/14"},
        {"27 OCT 1699/00", 170010272, "|%|", "27 OCT 1699/00"},
        {"10 FEB 1699/00", 170002102, "|%|", "10 FEB 1699/00"},
        {"29 FEB 1699/00", 170002292, "|%|", "29 FEB 1699/00"},
        {"BET 10 FEB 1699/00 AND 1 MAR 1700", 170002107, "|%|170003010 ", "BET 10 FEB 1699/00 AND 1 MAR 1700"},
        {"10 MAR 1740", 174003102, "", "10 MAR 1740"},  // no dual written: none read
        // Calendar escapes, given apart or in the grammar's places.
        {"@#DJULIAN@ 1700", 170001112, "(@#DJULIAN@ 1700)", "@#DJULIAN@ 1700"},
        {"@#DJULIAN@ 5 MAR 1700", 170003162, "(@#DJULIAN@ 5 MAR 1700)", "@#DJULIAN@ 5 MAR 1700"},
        {"ABT @#DJULIAN@ 1700", 170001115, "(ABT @#DJULIAN@ 1700)", "ABT @#DJULIAN@ 1700"},
        {"BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710", 170001117,
         "171001120 (BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710)", "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710"},
        {"BET @#DJULIAN@ 1700 AND 1710", 170001117, "171000000 (BET @#DJULIAN@ 1700 AND 1710)",
         "BET @#DJULIAN@ 1700 AND 1710"},
        {"@#DHEBREW@ 5760", 199909112, "(@#DHEBREW@ 5760)", "@#DHEBREW@ 5760"},
        {"@#DHEBREW@ 1 NSN 5784", 202404092, "(@#DHEBREW@ 1 NSN 5784)", "@#DHEBREW@ 1 NSN 5784"},
        {"@#DFRENCH R@ 25 VEND 2", 179310162, "(@#DFRENCH R@ 25 VEND 2)", "@#DFRENCH R@ 25 VEND 2"},
        {"FROM @#DFRENCH R@ 1 VEND 2 TO @#DFRENCH R@ 25 VEND 2", 179309228,
         "179310160 (FROM @#DFRENCH R@ 1 VEND 2 TO @#DFRENCH R@ 25 VEND 2)",
         "FROM @#DFRENCH R@ 1 VEND 2 TO @#DFRENCH R@ 25 VEND 2"},
        {"@#DJULIAN@ 10 FEB 1699/00", 170002202, "|%|(@#DJULIAN@ 10 FEB 1699/00)", "@#DJULIAN@ 10 FEB 1699/00"},
        {"@#DGREGORIAN@ 5 MAR 1850", 185003052, "", "5 MAR 1850"},
        // Interpreted dates and phrases: the phrase once, the date kept.
        {"INT 1850 (Spring)", 185000006, "(Spring)", "INT 1850 (Spring)"},
        {"INT 5 MAR 1850 (5 March 1850 from a copy)", 185003052, "(from a copy)",
         "INT 5 MAR 1850 (5 MAR 1850 from a copy)"},
        {"INT 1850 (Spring 1850 [1850])", 185000002, "|S|Spring 1850 ", "INT 1850 (Spring 1850 [1850])"},
        {"INT 1850 (1850 or 1851)", 185000002, "|S|1850 or 1851", "INT 1850 (1850 or 1851)"},
        {"INT 1850 (ABT 1850)", 185000005, "", "ABT 1850"},
        {"1850 Boston (see notes)", 185000002, "(Boston see notes)", "INT 1850 (1850 Boston see notes)"},
        {"(family bible)", 0, "(family bible)", "(family bible)"},
        {"Spring 1850", 185000002, "Spring ", "INT 1850 (Spring 1850)"},
        // B.C. in either spelling; the form writes the grammar's.
        {"15 MAR 44 BC", -4409167, "", "15 MAR 044 B.C."},
        {"44 B.C.", -4412317, "", "044 B.C."},
        {"BET 50 B.C. AND 40 B.C.", -5012312, "-4012319 ", "BET 050 B.C. AND 040 B.C."},
        // A trailing question mark is kept; a dash kept as text stays a dash.
        {"1322?", 132200002, "(?)", "INT 1322 (1322?)"},
        {"ABT 1322?", 132200005, "(?)", "INT 1322 (ABT 1322?)"},
        {"BEF 1850 - PROBABLY", 185000000, "(- PROBABLY)", "INT 1850 (BEF 1850 - PROBABLY)"},
        // A status word and a short number are no date.
        {"CLEARED 11/88", 0, "(CLEARED 11/88)", "(CLEARED 11/88)"},
        {"CLEARED 11", 0, "(CLEARED 11)", "(CLEARED 11)"},
        // The date forms GEDCOM files write most often.
        {"BET 1850 AND 1860", 185000007, "186000000 ", "BET 1850 AND 1860"},
        {"FROM 1850 TO 1860", 185000008, "186000000 ", "FROM 1850 TO 1860"},
        {"ABT 5 MAR 1850", 185003055, "", "ABT 5 MAR 1850"},
        {"AFT 1850", 185099999, "", "AFT 1850"},
        {"TO 1850", 185000001, "", "TO 1850"},
        {"(Spring 1850)", 0, "(Spring 1850)", "(Spring 1850)"},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        // The stored pair is checked before anything is written, so that a reading error is not
        // mistaken for a writing one.
        const Stored first = importValue(value);
        EXPECT_EQ(first.key, c.key) << c.value;
        EXPECT_EQ(first.text, QString::fromUtf8(c.text)) << c.value;
        const QString gedcom = gedcomForm(first);
        EXPECT_EQ(gedcom, QString::fromUtf8(c.gedcom)) << c.value;
        EXPECT_TRUE(isGedcomDateValue(gedcom)) << c.value << " -> " << qPrintable(gedcom);
        // Reading the written form must give the same pair and the same form again. This holds for
        // normalised values too: "INT 1850 (ABT 1850)" is written as "ABT 1850", which is stored
        // identically.
        const Stored again = importValue(gedcom);
        EXPECT_EQ(again.key, first.key) << c.value << " -> " << qPrintable(gedcom);
        EXPECT_EQ(again.text, first.text) << c.value << " -> " << qPrintable(gedcom);
        EXPECT_EQ(gedcomForm(again), gedcom) << c.value;
    }
}

// Typed input keeps its own rules: the default century, and dual years only
// after 1582; a date typed in another calendar is written in it.
TEST_F(GedcomDatesTest, TypedDatesKeepTheirRulesAndWriteInsideTheGrammar)
{
    // Two-digit years are completed from the current date, so it is fixed: with 2024 the typed 50
    // becomes 1950, whereas an imported 50 stays the year 50.
    SetFixedToday(QDate(2024, 6, 1));
    struct Case { const char* typed; int key; const char* text; const char* gedcom; };
    // The same text can be stored differently from an import. Typed 5 JAN 1524/25 stays in 1524
    // with its wording kept as a phrase, while the import takes it as a dual year under 1525. A
    // typed 10 Mar 1740 gains the dual mark that the import does not add. An impossible day such
    // as 31 Feb is kept and marked [sic].
    const Case cases[] = {
        {"ABT 50", 195000005, "", "ABT 1950"},
        {"5 JAN 1524/25", 152401052, "|S|5 JAN 1524/25", "INT 5 JAN 1524 (5 JAN 1524/25 [5 JAN 1524])"},
        {"1 Vendemiaire An 2", 179309222, "(1 Vendemiaire An 2)", "@#DFRENCH R@ 1 VEND 2"},
        {"5 Nisan 5784", 202404132, "(5 Nisan 5784)", "@#DHEBREW@ 5 NSN 5784"},
        {"1850-55", 185000007, "185500000 ", "BET 1850 AND 1855"},
        {"10 Mar 1740", 174003102, "|%|", "10 MAR 1739/40"},
        {"31 Feb 1850", 185002312, "[sic]", "31 FEB 1850"},
        {"unknown", 0, "(unknown)", "(unknown)"},
    };
    for (const Case& c : cases) {
        QString text;
        const int key = parse(QString::fromUtf8(c.typed), &text);
        EXPECT_EQ(key, c.key) << c.typed;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.typed;
        const QString gedcom = FormatDate(key, text, kDateGedcom);
        EXPECT_EQ(gedcom, QString::fromUtf8(c.gedcom)) << c.typed;
        EXPECT_TRUE(isGedcomDateValue(gedcom)) << qPrintable(gedcom);
        // Only the key is compared, because the text may change: a typed "1 Vendemiaire An 2" is
        // kept in the user's wording, but an import keeps the GEDCOM wording.
        EXPECT_EQ(importValue(gedcom).key, key) << qPrintable(gedcom);
    }
}

// Every calendar, qualifier, kind of range, dual year and B.C. over a spread
// of years and days: the GEDCOM form of what was read reads back to the same
// stored pair and is written the same again.
TEST_F(GedcomDatesTest, GeneratedValuesRoundTrip)
{
    // Includes both sides of the changes in digit count, 9 and 10, 99 and 100, 999 and 1000, and
    // of the years 1582 and 1699, where the calendar rules or the century change.
    const int years[] = {1, 2, 9, 10, 50, 99, 100, 101, 500, 999, 1000, 1066, 1485, 1582,
                         1583, 1699, 1700, 1752, 1850, 1900, 1999, 2000, 2024, 2100};
    // Month and day, with 0 for one not given: a bare year, a month alone, and full dates that
    // include 24 and 25 March, the two sides of the old start of the year.
    const int monthsAndDays[][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 28}, {3, 24}, {3, 25}, {6, 15}, {10, 31}, {12, 31}};
    const char* const julianMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Starts with NSN, so ELL is number 6 although it ends the Hebrew year; the end of a range
    // below relies on this position.
    const char* const hebrewMonths[] = {"NSN", "IYR", "SVN", "TMZ", "AAV", "ELL", "TSH",
                                        "CSH", "KSL", "TVT", "SHV", "ADR"};
    const char* const frenchMonths[] = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT",
                                        "GERM", "FLOR", "PRAI", "MESS", "THER", "FRUC"};
    enum Calendar { Gregorian, Julian, Hebrew, French };
    // With dual set, year is the later of the two years.
    struct Date { Calendar calendar; int year, month, day; bool dual, bc; };
    // Builds a date without qualifier exactly as the GEDCOM form should show it, since the test
    // compares the output with this text literally.
    auto write = [&](const Date& d) {
        QString out;
        switch (d.calendar) {
        case Julian: out = QStringLiteral("@#DJULIAN@ "); break;
        case Hebrew: out = QStringLiteral("@#DHEBREW@ "); break;
        case French: out = QStringLiteral("@#DFRENCH R@ "); break;
        // Gregorian dates get no escape, because the written form leaves it out.
        default: break;
        }
        if (d.day != 0)
            out += QString::number(d.day) + QLatin1Char(' ');
        if (d.month != 0) {
            const char* const* names = d.calendar == Hebrew ? hebrewMonths
                : d.calendar == French                     ? frenchMonths
                                                           : julianMonths;
            // Months count from 1 and the tables from 0; month 0 has been excluded by the
            // condition.
            out += QLatin1String(names[d.month - 1]) + QLatin1Char(' ');
        }
        // These years are not padded. The others get three digits at least, and a dual year 1525
        // comes out as 1524/25, 1700 as 1699/00.
        if (d.calendar == Hebrew || d.calendar == French)
            out += QString::number(d.year);
        else if (d.dual)
            out += QString::asprintf("%03d/%02d", d.year - 1, d.year % 100);
        else
            out += QString::asprintf("%03d", d.year);
        if (d.bc)
            out += QStringLiteral(" B.C.");
        return out;
    };
    // The empty entry is the plain date. INT is missing because it needs a phrase and is added
    // separately.
    const char* const singles[] = {"", "ABT ", "CAL ", "EST ", "BEF ", "AFT ", "TO ", "FROM "};
    const int endSteps[] = {0, 1, 5, 37};
    // Picks the day and the range length for each date in turn. Tables of 9 and 4 entries have no
    // common factor, so 36 successive dates run through all pairings.
    int turn = 0;
    for (const Calendar calendar : {Gregorian, Julian, Hebrew, French}) {
        for (const int spreadYear : years) {
            // Variant 0 is a plain year, 1 a dual year and 2 a year B.C., so the last two never
            // occur together.
            for (int variant = 0; variant < 3; ++variant) {
                const bool dual = variant == 1;
                const bool bc = variant == 2;
                if ((dual || bc) && (calendar == Hebrew || calendar == French))
                    continue;
                // A dual year shows the year before it, and before year 1 there is none to show.
                if (dual && spreadYear < 2)
                    continue;
                Date d{calendar, spreadYear, 0, 0, dual, bc};
                // Shifts the spread so that Hebrew years fall near the same Gregorian ones: 3761 +
                // 1999 is 5760, which begins in 1999.
                if (calendar == Hebrew)
                    d.year = 3761 + spreadYear;
                // Folds the spread into the years 1 to 14 of the French calendar.
                if (calendar == French)
                    d.year = 1 + spreadYear % 14;
                const int* md = monthsAndDays[turn++ % std::size(monthsAndDays)];
                d.month = md[0];
                d.day = md[1];
                // Months of these calendars have at most 30 days and some Hebrew ones 29, so 31
                // would not exist.
                if (calendar == Hebrew || calendar == French)
                    d.day = qMin(d.day, 29);
                if (d.month == 0)
                    d.day = 0;
                QStringList values;
                for (const char* single : singles)
                    values << QLatin1String(single) + write(d);
                // The copy carries calendar, dual and B.C. over to the end date; only its year,
                // and sometimes its day, is changed.
                Date end = d;
                const int step = endSteps[turn % std::size(endSteps)];
                // Years B.C. count down towards the present, so the later end has the smaller
                // number, but not less than 1. French ends stop at year 14.
                if (bc)
                    end.year = qMax(1, d.year - step);
                else if (calendar == French)
                    end.year = qMin(14, d.year + step);
                else
                    end.year = d.year + step;
                // With the year unchanged the end has to move to the close of that year, or both
                // ends of the range would be the same date.
                if (step == 0) {
                    // The last day of the year: the Hebrew year ends with Elul.
                    end.month = calendar == Hebrew ? 6 : 12;
                    end.day = calendar == Hebrew || calendar == French ? 29 : 31;
                }
                values << QStringLiteral("BET ") + write(d) + QStringLiteral(" AND ") + write(end);
                values << QStringLiteral("FROM ") + write(d) + QStringLiteral(" TO ") + write(end);
                // The phrase repeats the date before its own words. Reading must drop that
                // repetition and writing must put it back.
                if (calendar == Gregorian)
                    values << QStringLiteral("INT ") + write(d) + QStringLiteral(" (") + write(d)
                            + QStringLiteral(" from a copy)");
                for (const QString& value : values) {
                    const Stored first = importValue(value);
                    // Stops at once on an unrecognised date, because the comparisons after it
                    // would mean nothing.
                    ASSERT_NE(first.key, 0) << qPrintable(value);
                    const QString gedcom = gedcomForm(first);
                    // The values are built in the normal form already, so here the output must
                    // equal the input itself, not merely an equivalent date.
                    EXPECT_EQ(gedcom, value);
                    EXPECT_TRUE(isGedcomDateValue(gedcom)) << qPrintable(gedcom);
                    const Stored again = importValue(gedcom);
                    EXPECT_EQ(again.key, first.key) << qPrintable(value) << " -> " << qPrintable(gedcom);
                    EXPECT_EQ(again.text, first.text) << qPrintable(value) << " -> " << qPrintable(gedcom);
                    EXPECT_EQ(gedcomForm(again), gedcom) << qPrintable(value);
                }
            }
        }
    }
}

} // namespace
