// The date converter: one date shown at once in the Gregorian, Julian,
// Hebrew, French republican and Islamic calendars. Typing a date into any
// row converts it into all the others.
//
// Guarantees:
// - The current date is held as a Gregorian year, month and day; (0, 0, 0)
//   is no date and every row is then empty.
// - A row whose calendar cannot show the date (the French republican
//   calendar outside 1792-1805, dates before a calendar's epoch) is empty.
// - Refreshing the rows never rewrites an edit whose text already reads as
//   the value to show ("1,850" stays as typed), so the caret of the field
//   the user types in never jumps.
#pragma once

#include "ui/PinnableDialog.h"

#include <array>

class QComboBox;
class QLineEdit;

class CDateConverterDlg : public CPinnableDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1699;
    static constexpr int kRowCount = 5;
    // The rows, top to bottom.
    enum Row : int { kGregorian = 0, kJulian = 1, kHebrew = 2, kFrench = 3, kIslamic = 4 };
    static constexpr int kFrenchYears = 14;

    // What one row of controls holds: the day and year as typed and the
    // selected month (combo index, -1 for none). In the French republican
    // row the year is the index of the selected year (year - 1).
    struct RowValues
    {
        QString day;
        int monthIndex = -1;
        QString year;
        int frenchYearIndex = -1;
    };

    explicit CDateConverterDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void UpdateFields(bool save) override;

    // Command 2: today (local clock). Command 3: no date.
    void OnToday();
    void OnClear();
    // A control of a row changed: when the row reads as a date of its
    // calendar, that date becomes the current one and every row shows it.
    void OnRowChanged(int row);

    void SetCurrentDate(int year, int month, int day);
    int year() const { return m_Year; }
    int month() const { return m_Month; }
    int day() const { return m_Day; }

    // --- The rules, without widgets -----------------------------------------
    // The converter calendar of a row.
    static int CalendarOfRow(int row);
    // The combo index of a month of the row's calendar, and back (the Hebrew
    // list starts with Tishri, month 7).
    static int MonthToIndex(int row, int month);
    static int IndexToMonth(int row, int index);
    // A typed number with every "," and "." removed; 0 when it is no number.
    static int ReadNumber(const QString& text);
    // The row's values for a Gregorian date; false (values empty) when the
    // row's calendar cannot show it.
    static bool RowFromGregorian(int row, int year, int month, int day, RowValues& values);
    // The Gregorian date the row's values stand for; false when they are no
    // date of the row's calendar (no year, no month, no day, or no such day).
    static bool GregorianFromRow(int row, const RowValues& values, int& year, int& month, int& day);

    // The controls (for tests and pictures).
    QLineEdit* dayEdit(int row) const { return m_rows[size_t(row)].day; }
    QComboBox* monthCombo(int row) const { return m_rows[size_t(row)].month; }
    // The year edit; none in the French republican row, which has a combo.
    QLineEdit* yearEdit(int row) const { return m_rows[size_t(row)].year; }
    QComboBox* frenchYearCombo() const { return m_frenchYear; }

private:
    struct RowControls
    {
        QLineEdit* day = nullptr;
        QComboBox* month = nullptr;
        QLineEdit* year = nullptr;
    };
    RowValues ReadRow(int row) const;
    void WriteRow(int row, const RowValues& values);

    int m_Year = 0;
    int m_Month = 0;
    int m_Day = 0;
    bool m_bInitialized = false;
    bool m_bBusy = false;
    std::array<RowControls, kRowCount> m_rows;
    QComboBox* m_frenchYear = nullptr;
};
