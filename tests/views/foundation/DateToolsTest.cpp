// The date converter and the date calculator, driven through their controls.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/Calendars.h"
#include "foundation/QStringPrinter.h"
#include "views/foundation/DateCalculatorDlg.h"
#include "views/foundation/DateConverterDlg.h"

namespace {

using Dlg = CDateConverterDlg;

// What one row shows: day text, month index, year text (the French row:
// the year combo's index + 1 as text).
struct Shown
{
    QString day;
    int month;
    QString year;
};

Shown RowShown(const Dlg& dlg, int row)
{
    const QString year = row == Dlg::kFrench
        ? (dlg.frenchYearCombo()->currentIndex() < 0 ? QString()
                                                     : QString::number(dlg.frenchYearCombo()->currentIndex() + 1))
        : dlg.yearEdit(row)->text();
    return {dlg.dayEdit(row)->text(), dlg.monthCombo(row)->currentIndex(), year};
}

void ExpectRow(const Dlg& dlg, int row, const char* day, int month, const char* year)
{
    SCOPED_TRACE(row);
    const Shown shown = RowShown(dlg, row);
    EXPECT_EQ(shown.day, QString::fromLatin1(day));
    EXPECT_EQ(shown.month, month);
    EXPECT_EQ(shown.year, QString::fromLatin1(year));
}

void TypeGregorian(Dlg& dlg, const char* day, int monthIndex, const char* year)
{
    dlg.dayEdit(Dlg::kGregorian)->setText(QString::fromLatin1(day));
    dlg.monthCombo(Dlg::kGregorian)->setCurrentIndex(monthIndex);
    dlg.yearEdit(Dlg::kGregorian)->setText(QString::fromLatin1(year));
}

} // namespace

TEST(DateConverterDlg, ADateTypedInOneRowShowsInEveryCalendar)
{
    Dlg dlg;
    dlg.show();
    TypeGregorian(dlg, "22", 8, "1792");
    EXPECT_EQ(dlg.year(), 1792);
    EXPECT_EQ(dlg.month(), 9);
    EXPECT_EQ(dlg.day(), 22);
    ExpectRow(dlg, Dlg::kJulian, "11", 8, "1792");
    ExpectRow(dlg, Dlg::kFrench, "1", 0, "1"); // 1 Vendemiaire I
    ExpectRow(dlg, Dlg::kHebrew, "6", 0, "5553"); // 6 Tishri: Tishri heads the list
    ExpectRow(dlg, Dlg::kIslamic, "5", 1, "1207"); // 5 Safar 1207
    EXPECT_EQ(dlg.monthCombo(Dlg::kHebrew)->itemText(0), QStringLiteral("Tishri"));

    // Typed in the Julian row: the Gregorian row follows.
    dlg.dayEdit(Dlg::kJulian)->setText(QStringLiteral("1"));
    ExpectRow(dlg, Dlg::kGregorian, "12", 8, "1792");
    ExpectRow(dlg, Dlg::kJulian, "1", 8, "1792");

    // Typed in the Hebrew row: 1 Nisan 5600 (Nisan is index 7).
    dlg.monthCombo(Dlg::kHebrew)->setCurrentIndex(7);
    dlg.dayEdit(Dlg::kHebrew)->setText(QStringLiteral("1"));
    dlg.yearEdit(Dlg::kHebrew)->setText(QStringLiteral("5600"));
    ExpectRow(dlg, Dlg::kGregorian, "4", 3, "1840");
    ExpectRow(dlg, Dlg::kHebrew, "1", 7, "5600");
    ExpectRow(dlg, Dlg::kFrench, "", -1, ""); // after 1805: empty

    // The French republican row chooses its year from a list.
    dlg.frenchYearCombo()->setCurrentIndex(1);
    dlg.monthCombo(Dlg::kFrench)->setCurrentIndex(0);
    dlg.dayEdit(Dlg::kFrench)->setText(QStringLiteral("1"));
    ExpectRow(dlg, Dlg::kGregorian, "22", 8, "1793");
}

TEST(DateConverterDlg, YearsWithSeparatorsAndRowsOutsideTheirCalendars)
{
    Dlg dlg;
    dlg.show();
    TypeGregorian(dlg, "1", 0, "1,850");
    EXPECT_EQ(dlg.year(), 1850);
    // What the user typed stays as typed; the other rows show the date.
    EXPECT_EQ(dlg.yearEdit(Dlg::kGregorian)->text(), QStringLiteral("1,850"));
    ExpectRow(dlg, Dlg::kJulian, "20", 11, "1849");
    ExpectRow(dlg, Dlg::kFrench, "", -1, "");

    // Before the Islamic epoch: the Islamic row is empty.
    TypeGregorian(dlg, "1", 0, "600");
    EXPECT_EQ(dlg.year(), 600);
    ExpectRow(dlg, Dlg::kIslamic, "", -1, "");
    EXPECT_NE(RowShown(dlg, Dlg::kHebrew).year, QString());

    // An empty day is a field being typed: the date stays.
    dlg.dayEdit(Dlg::kGregorian)->clear();
    EXPECT_EQ(dlg.day(), 1);
    ExpectRow(dlg, Dlg::kJulian, "30", 11, "599");
}

TEST(DateConverterDlg, TodayAndClear)
{
    SetFixedToday(QDate(2024, 2, 29));
    Dlg dlg;
    dlg.show();
    dlg.findChild<QPushButton*>(QStringLiteral("todayButton"))->click();
    ExpectRow(dlg, Dlg::kGregorian, "29", 1, "2024");
    ExpectRow(dlg, Dlg::kJulian, "16", 1, "2024");
    dlg.findChild<QPushButton*>(QStringLiteral("clearButton"))->click();
    for (int row = 0; row < Dlg::kRowCount; ++row)
        ExpectRow(dlg, row, "", -1, "");
    EXPECT_EQ(dlg.year(), 0);
    SetFixedToday(QDate());
}

TEST(DateConverterDlg, MonthIndexesOfTheHebrewList)
{
    struct Case
    {
        int month;
        int index;
    } cases[] = {{7, 0}, {8, 1}, {12, 5}, {13, 6}, {1, 7}, {6, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        EXPECT_EQ(Dlg::MonthToIndex(Dlg::kHebrew, c.month), c.index);
        EXPECT_EQ(Dlg::IndexToMonth(Dlg::kHebrew, c.index), c.month);
        EXPECT_EQ(Dlg::MonthToIndex(Dlg::kGregorian, c.month), c.month - 1);
    }
    EXPECT_EQ(Dlg::ReadNumber(QStringLiteral("1.850")), 1850);
    EXPECT_EQ(Dlg::ReadNumber(QStringLiteral("x")), 0);
}

namespace {

using Calc = CDateCalculatorDlg;

void TypeDate(Calc& dlg, int control, const char* text)
{
    QLineEdit* edit = dlg.edit(control);
    edit->setText(QString::fromLatin1(text));
    emit edit->editingFinished(); // the focus leaves the field
}

void TypeInterval(Calc& dlg, int control, const char* text)
{
    QLineEdit* edit = dlg.edit(control);
    edit->setText(QString::fromLatin1(text));
    emit edit->textEdited(edit->text());
}

QString Text(const Calc& dlg, int control)
{
    return dlg.edit(control)->text();
}

} // namespace

TEST(DateCalculatorDlg, TheIntervalBetweenTwoDatesAndADateFromAnInterval)
{
    Calc dlg;
    dlg.show();
    TypeDate(dlg, Calc::kSecondDateControl, "10 May 1852");
    TypeDate(dlg, Calc::kFirstDateControl, "15 March 1850");
    EXPECT_EQ(Text(dlg, Calc::kYearsControl), QStringLiteral("2"));
    EXPECT_EQ(Text(dlg, Calc::kMonthsControl), QStringLiteral("1"));
    EXPECT_EQ(Text(dlg, Calc::kDaysControl), QStringLiteral("25"));
    EXPECT_EQ(dlg.secondDate(), 185205102);

    // The first date was edited last: the interval moves the second date.
    TypeInterval(dlg, Calc::kYearsControl, "1");
    TypeInterval(dlg, Calc::kMonthsControl, "0");
    TypeInterval(dlg, Calc::kDaysControl, "0");
    EXPECT_EQ(dlg.editedGroup(), Calc::kGroupInterval);
    EXPECT_EQ(dlg.previousGroup(), Calc::kGroupFirstDate);
    EXPECT_EQ(dlg.secondDate(), 185103152);
    EXPECT_EQ(dlg.firstDate(), 185003152);
    // The formatter keeps day and month together with a no-break space.
    EXPECT_EQ(Text(dlg, Calc::kSecondDateControl), QString::fromUtf8("15\u00a0March 1851"));

    // The second date edited right after the interval: the interval stays
    // and the first date moves back from it.
    TypeDate(dlg, Calc::kSecondDateControl, "1 Jan 1900");
    EXPECT_EQ(Text(dlg, Calc::kYearsControl), QStringLiteral("1"));
    EXPECT_EQ(dlg.firstDate(), 189901012);
    TypeInterval(dlg, Calc::kYearsControl, "10");
    TypeInterval(dlg, Calc::kMonthsControl, "2");
    TypeInterval(dlg, Calc::kDaysControl, "3");
    EXPECT_EQ(dlg.firstDate(), 188910292);
    EXPECT_EQ(dlg.secondDate(), 190001012);
}

TEST(DateCalculatorDlg, UnreadableDatesCountAsNoneAndClearEmptiesEverything)
{
    Calc dlg;
    dlg.show();
    TypeDate(dlg, Calc::kFirstDateControl, "when the war ended");
    EXPECT_EQ(dlg.firstDate(), 0);
    EXPECT_EQ(Text(dlg, Calc::kFirstDateControl), QString());
    // An interval applied to no date computes nothing.
    TypeInterval(dlg, Calc::kYearsControl, "5");
    EXPECT_EQ(dlg.secondDate(), 0);
    EXPECT_EQ(Text(dlg, Calc::kSecondDateControl), QString());

    TypeDate(dlg, Calc::kFirstDateControl, "1 Jan 1800");
    TypeDate(dlg, Calc::kSecondDateControl, "1 Feb 1801");
    EXPECT_EQ(Text(dlg, Calc::kMonthsControl), QStringLiteral("1"));
    dlg.findChild<QPushButton*>(QStringLiteral("clearButton"))->click();
    for (int control : {Calc::kFirstDateControl, Calc::kSecondDateControl, Calc::kYearsControl,
             Calc::kMonthsControl, Calc::kDaysControl})
        EXPECT_EQ(Text(dlg, control), QString()) << control;
    EXPECT_EQ(dlg.firstDate(), 0);
    EXPECT_EQ(dlg.secondDate(), 0);
}
