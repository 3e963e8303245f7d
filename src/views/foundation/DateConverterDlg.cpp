/*
 * Shows one date in five calendars and converts whichever row the user edits. The Gregorian year,
 * month and day in m_Year, m_Month and m_Day are the hub: OnRowChanged turns the edited row into
 * them, and SetCurrentDate then has UpdateFields rewrite the rows from them. Writing a row fires
 * the same change signals as typing, so m_bBusy is set during the refresh to stop it from starting
 * again. Nothing is read or written before OnInitDialog has set m_bInitialized.
 */
#include "views/foundation/DateConverterDlg.h"

#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/Languages.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Control ids of the rows: day edit, month combo, year edit (the French
// republican row has a year combo instead).
struct RowIds
{
    int day;
    int month;
    int year;
};
// Indexed by row, like the captions and control names in the constructor and the list in
// CalendarOfRow; a new calendar needs an entry in the same place in each.
constexpr RowIds kRowIds[CDateConverterDlg::kRowCount] = {
    {2261, 1061, 2263}, {1044, 1062, 1042}, {1046, 1063, 1045}, {1048, 1064, 1099}, {1049, 1065, 1047}};

constexpr int kStrFrenchMonths = 41463;
constexpr int kStrHebrewMonths = 41702;

QStringList MonthNames(int row)
{
    QString names;
    switch (row) {
    case CDateConverterDlg::kHebrew: {
        // Stored from Nisan; the list shows the civil year's order.
        const QStringList fromNisan = LoadProgramString(kStrHebrewMonths).split(QLatin1Char(';'));
        QStringList list;
        for (int index = 0; index < 13; ++index) {
            // Asks IndexToMonth so that the names and the conversion share one order: index 0 is
            // month 7, index 6 is month 13, index 7 is month 1 and index 12 is month 6.
            const int month = CDateConverterDlg::IndexToMonth(row, index);
            // A month without a stored name shows its number, so the list keeps 13 entries and the
            // indexes stay right.
            list.append(month <= fromNisan.size() ? fromNisan[month - 1] : QString::number(month));
        }
        return list;
    }
    case CDateConverterDlg::kFrench:
        return LoadProgramString(kStrFrenchMonths).split(QLatin1Char(';'));
    case CDateConverterDlg::kIslamic:
        return {QObject::tr("Muharram"), QObject::tr("Safar"), QObject::tr("Rabi al-awwal"),
            QObject::tr("Rabi al-thani"), QObject::tr("Jumada al-awwal"), QObject::tr("Jumada al-thani"),
            QObject::tr("Rajab"), QObject::tr("Shaban"), QObject::tr("Ramadan"), QObject::tr("Shawwal"),
            QObject::tr("Dhu al-Qadah"), QObject::tr("Dhu al-Hijjah")};
    default:
        // The Gregorian and Julian rows share these names; anything after the twelfth entry is
        // dropped.
        GetCalendarNameList(names, kNamesMonths, 1);
        return names.split(QLatin1Char(';')).mid(0, 12);
    }
}

QLineEdit* MakeNumberEdit(QWidget* parent, const QString& word, int id, int width)
{
    auto* edit = new QLineEdit(parent);
    NameControl(edit, word, id);
    // Eight characters keep the number well inside the range of an int.
    edit->setMaxLength(8);
    edit->setFixedWidth(width);
    return edit;
}

// Sets a text only when it would read differently, so that what the user
// typed ("1,850") and the caret stay.
void ShowNumber(QLineEdit* edit, const QString& text)
{
    // "1,850" and "1850" both read as 1850, so the typed text stays. The test for emptiness is
    // needed because an empty text and "0" both read as 0 and would otherwise pass for the same.
    if (CDateConverterDlg::ReadNumber(edit->text()) == CDateConverterDlg::ReadNumber(text)
        && edit->text().isEmpty() == text.isEmpty())
        return;
    edit->setText(text);
}

} // namespace

CDateConverterDlg::CDateConverterDlg(QWidget* parent)
    : CPinnableDialog(kTemplateId, parent)
{
    setWindowTitle(tr("Date converter"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    grid->addWidget(new QLabel(tr("Day"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Month"), this), 0, 2);
    grid->addWidget(new QLabel(tr("Year"), this), 0, 3);
    const QString captions[kRowCount] = {
        tr("&Gregorian:"), tr("&Julian:"), tr("&Hebrew:"), tr("&French republican:"), tr("&Islamic:")};
    // gregorianDayEdit, gregorianMonthCombo, gregorianYearEdit ...
    const QString calendars[kRowCount] = {QStringLiteral("gregorian"), QStringLiteral("julian"),
        QStringLiteral("hebrew"), QStringLiteral("french"), QStringLiteral("islamic")};
    for (int row = 0; row < kRowCount; ++row) {
        RowControls& controls = m_rows[size_t(row)];
        controls.day = MakeNumberEdit(this, calendars[row] + QStringLiteral("DayEdit"), kRowIds[row].day, 40);
        controls.month = new QComboBox(this);
        NameControl(controls.month, calendars[row] + QStringLiteral("MonthCombo"), kRowIds[row].month);
        controls.month->addItems(MonthNames(row));
        // Filling a combo selects its first entry; -1 shows that no month is chosen. The signals
        // are connected further down, after the filling.
        controls.month->setCurrentIndex(-1);
        auto* label = new QLabel(captions[row], this);
        label->setBuddy(controls.day);
        grid->addWidget(label, row + 1, 0);
        grid->addWidget(controls.day, row + 1, 1);
        grid->addWidget(controls.month, row + 1, 2);
        // The French year is a combo kept in m_frenchYear, and controls.year is not set for this
        // row, so code that handles the years has to treat the row apart. The list starts at year
        // 1, which makes the index the year minus 1.
        if (row == kFrench) {
            m_frenchYear = new QComboBox(this);
            NameControl(m_frenchYear, u"frenchYearCombo", kRowIds[row].year);
            for (int year = 1; year <= kFrenchYears; ++year)
                m_frenchYear->addItem(QString::number(year));
            m_frenchYear->setCurrentIndex(-1);
            grid->addWidget(m_frenchYear, row + 1, 3);
            connect(m_frenchYear, &QComboBox::currentIndexChanged, this, [this, row] { OnRowChanged(row); });
        } else {
            controls.year = MakeNumberEdit(this, calendars[row] + QStringLiteral("YearEdit"), kRowIds[row].year, 70);
            grid->addWidget(controls.year, row + 1, 3);
            connect(controls.year, &QLineEdit::textChanged, this, [this, row] { OnRowChanged(row); });
        }
        // Unlike textEdited, textChanged also fires on setText, so OnRowChanged is called during a
        // refresh too and relies on m_bBusy to return at once.
        connect(controls.day, &QLineEdit::textChanged, this, [this, row] { OnRowChanged(row); });
        connect(controls.month, &QComboBox::currentIndexChanged, this, [this, row] { OnRowChanged(row); });
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* today = buttons->addButton(tr("&Today"), QDialogButtonBox::ActionRole);
    NameControl(today, u"todayButton", 2);
    QPushButton* clear = buttons->addButton(tr("C&lear"), QDialogButtonBox::ActionRole);
    NameControl(clear, u"clearButton", 3);
    outer->addWidget(buttons);
    connect(today, &QPushButton::clicked, this, &CDateConverterDlg::OnToday);
    connect(clear, &QPushButton::clicked, this, &CDateConverterDlg::OnClear);
}

bool CDateConverterDlg::OnInitDialog()
{
    const bool ok = CPinnableDialog::OnInitDialog();
    // Must come before UpdateFields, which does nothing while the flag is off. A date given to
    // SetCurrentDate earlier was kept in the members and appears now.
    m_bInitialized = true;
    UpdateFields(false);
    return ok;
}

int CDateConverterDlg::CalendarOfRow(int row)
{
    static constexpr int kCalendars[kRowCount] = {CAL_GREGORIAN, CAL_JULIAN, CAL_HEBREW, CAL_FRENCH, CAL_ISLAMIC};
    // A row outside the table gives -1 instead of reading past its end.
    return row >= 0 && row < kRowCount ? kCalendars[row] : -1;
}

// Gives the combo index of a month, -1 (nothing selected) for no month. The Hebrew list begins
// with month 7: month 7 gives 13 % 13 = 0, month 1 gives 7 and month 6 gives 12. Elsewhere month 1
// has index 0.
int CDateConverterDlg::MonthToIndex(int row, int month)
{
    if (month < 1)
        return -1;
    return row == kHebrew ? (month + 6) % 13 : month - 1;
}

// Reverses MonthToIndex: Hebrew index 0 gives 6 % 13 + 1 = 7 and index 7 gives 13 % 13 + 1 = 1. No
// selection gives 0, which GregorianFromRow refuses.
int CDateConverterDlg::IndexToMonth(int row, int index)
{
    if (index < 0)
        return 0;
    return row == kHebrew ? (index + 6) % 13 + 1 : index + 1;
}

// Drops commas and points as thousands separators, so "1,850" and "1.850" both give 1850. Empty,
// unreadable or too large a number gives 0, which callers cannot tell from a typed 0.
int CDateConverterDlg::ReadNumber(const QString& text)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char(','));
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

bool CDateConverterDlg::RowFromGregorian(int row, int year, int month, int day, RowValues& values)
{
    // Reset first, because UpdateFields writes the values even when this returns false; a failed
    // conversion then leaves default values in the row and not those of an earlier date. A year or
    // month of 0 means no date.
    values = RowValues();
    if (year == 0 || month == 0)
        return false;
    int outYear = 0;
    int outMonth = 0;
    int outDay = 0;
    if (!ConvertCalendarDate(year, month, day, outYear, outMonth, outDay, CAL_GREGORIAN, CalendarOfRow(row)))
        return false;
    values.day = QString::number(outDay);
    values.monthIndex = MonthToIndex(row, outMonth);
    if (row == kFrench)
        values.frenchYearIndex = outYear - 1;
    else
        values.year = QString::number(outYear);
    return true;
}

// Reads a row as a Gregorian date; on false, year, month and day are all 0.
bool CDateConverterDlg::GregorianFromRow(int row, const RowValues& values, int& year, int& month, int& day)
{
    year = month = day = 0;
    // Without a chosen French year the index is -1, so the year becomes 0 and is refused below
    // like an empty year edit.
    const int rowYear = row == kFrench ? values.frenchYearIndex + 1 : ReadNumber(values.year);
    const int rowMonth = IndexToMonth(row, values.monthIndex);
    const int rowDay = ReadNumber(values.day);
    // An empty day is a field being typed, not the day before the month.
    if (rowYear == 0 || rowMonth == 0 || rowDay < 1)
        return false;
    // The conversion fills locals, so a failed one cannot leave part of a date in the caller's
    // variables.
    int outYear = 0;
    int outMonth = 0;
    int outDay = 0;
    if (!ConvertCalendarDate(rowYear, rowMonth, rowDay, outYear, outMonth, outDay, CalendarOfRow(row), CAL_GREGORIAN))
        return false;
    year = outYear;
    month = outMonth;
    day = outDay;
    return true;
}

CDateConverterDlg::RowValues CDateConverterDlg::ReadRow(int row) const
{
    const RowControls& controls = m_rows[size_t(row)];
    RowValues values;
    values.day = controls.day->text();
    values.monthIndex = controls.month->currentIndex();
    if (row == kFrench)
        values.frenchYearIndex = m_frenchYear->currentIndex();
    else
        values.year = controls.year->text();
    return values;
}

// Call with m_bBusy set, as UpdateFields does; otherwise the first field changed would have the
// half-written row read back as user input.
void CDateConverterDlg::WriteRow(int row, const RowValues& values)
{
    const RowControls& controls = m_rows[size_t(row)];
    ShowNumber(controls.day, values.day);
    controls.month->setCurrentIndex(values.monthIndex);
    if (row == kFrench)
        m_frenchYear->setCurrentIndex(values.frenchYearIndex);
    else
        ShowNumber(controls.year, values.year);
}

void CDateConverterDlg::UpdateFields(bool save)
{
    // The rows are read where they change (OnRowChanged); the current date
    // is the dialog's only member.
    if (save || m_bBusy || !m_bInitialized)
        return;
    m_bBusy = true;
    // The edited row is written as well; ShowNumber leaves its typed text alone as long as the
    // number is the same.
    for (int row = 0; row < kRowCount; ++row) {
        RowValues values;
        RowFromGregorian(row, m_Year, m_Month, m_Day, values);
        WriteRow(row, values);
    }
    m_bBusy = false;
}

// Takes a Gregorian date, or three zeros for none. Before OnInitDialog the date is only stored.
void CDateConverterDlg::SetCurrentDate(int year, int month, int day)
{
    m_Year = year;
    m_Month = month;
    m_Day = day;
    UpdateFields(false);
}

void CDateConverterDlg::OnToday()
{
    const QDate today = LocalToday();
    SetCurrentDate(today.year(), today.month(), today.day());
}

void CDateConverterDlg::OnClear()
{
    // Year 0 makes RowFromGregorian refuse for each row, so the rows go back to their default
    // values.
    SetCurrentDate(0, 0, 0);
}

void CDateConverterDlg::OnRowChanged(int row)
{
    if (m_bBusy || !m_bInitialized)
        return;
    int year = 0;
    int month = 0;
    int day = 0;
    // An incomplete row changes nothing: while the user empties the day to type another, the
    // current date and the other rows stay as they were.
    if (!GregorianFromRow(row, ReadRow(row), year, month, day))
        return;
    SetCurrentDate(year, month, day);
}
