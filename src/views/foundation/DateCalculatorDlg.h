// The date calculator: the interval between two dates, or a date from
// another date and an interval. Which of the three is computed follows what
// the user edited last: after the two dates, the interval; after the
// interval, the date that was not the last one edited.
//
// Guarantees:
// - A date text that does not read as a date counts as no date (0) and shows
//   empty after the refresh.
// - Nothing is computed from a date that is not set: an interval applied to
//   no date leaves the other date as it was.
#pragma once

#include "ui/PinnableDialog.h"

class QLineEdit;

class CDateCalculatorDlg : public CPinnableDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1660;
    static constexpr int kFirstDateControl = 1947;
    static constexpr int kSecondDateControl = 1040;
    static constexpr int kYearsControl = 1041;
    static constexpr int kMonthsControl = 1042;
    static constexpr int kDaysControl = 1043;
    // The edited groups.
    enum : int { kGroupNone = 0, kGroupFirstDate = 1, kGroupInterval = 2, kGroupSecondDate = 3 };

    explicit CDateCalculatorDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // save: the texts are read and both dates parsed; otherwise both dates
    // are formatted into their edits and every text shown.
    void UpdateFields(bool save) override;

    // The computation on the members (see the class comment).
    void Calculate();
    void SetEditedGroup(int group);

    // Command 2 (calculate) and command 3 (clear).
    void OnCalculate();
    void OnClear();
    // Focus left a date edit; an interval edit changed.
    void OnFirstDateDone();
    void OnSecondDateDone();
    void OnIntervalChanged();

    int firstDate() const { return m_Date1; }
    int secondDate() const { return m_Date2; }
    int editedGroup() const { return m_Group; }
    int previousGroup() const { return m_PrevGroup; }
    QLineEdit* edit(int controlId) const;

private:
    int m_Date1 = 0;
    int m_Date2 = 0;
    QString m_Text1;
    QString m_Text2;
    QString m_Years;
    QString m_Months;
    QString m_Days;
    int m_Group = kGroupNone;
    int m_PrevGroup = kGroupNone;
    bool m_bBusy = false;
    bool m_bInitialized = false;

    QLineEdit* m_FirstEdit = nullptr;
    QLineEdit* m_SecondEdit = nullptr;
    QLineEdit* m_YearsEdit = nullptr;
    QLineEdit* m_MonthsEdit = nullptr;
    QLineEdit* m_DaysEdit = nullptr;
};
