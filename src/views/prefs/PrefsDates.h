// The dates page: qualifier words and date formats, each for the screen (set
// 0) or for output (set 1) as two selectors choose, the date options, and a
// sample of both formats that follows every change at once.
#pragma once

#include "views/prefs/PrefsPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CPrefsDates : public CPrefsPage
{
    Q_OBJECT

public:
    static constexpr int kQualifierCount = 8;

    explicit CPrefsDates(COptionsDoc& options, QWidget* parent = nullptr);

    // Which set the qualifier and format controls show (0 screen, 1 output).
    int qualifierSet() const { return m_qualifierSet; }
    int formatSet() const { return m_formatSet; }
    // What a click on a set selector does: store, switch, load.
    void ChooseQualifierSet(int set);
    void ChooseFormatSet(int set);
    // The sample of a format set as the page shows it.
    QString SampleText(int set) const;
    void OnDefaults();

    QButtonGroup* qualifierSetGroup() const { return m_qualifierSetGroup; }
    QButtonGroup* formatSetGroup() const { return m_formatSetGroup; }
    QComboBox* orderCombo() const { return m_order; }
    QComboBox* dayCombo() const { return m_day; }
    QComboBox* monthCombo() const { return m_month; }
    QComboBox* separatorCombo() const { return m_separator; }
    QComboBox* secondSeparatorCombo() const { return m_secondSeparator; }
    QComboBox* qualifierCombo(int index) const { return m_qualifiers[index]; }
    QCheckBox* doubleDatesBox() const { return m_doubleDates; }
    QLineEdit* cutoffYearEdit() const { return m_cutoffYear; }
    QLineEdit* livingYearsEdit() const { return m_livingYears; }
    QLabel* sampleLabel(int set) const { return set == 0 ? m_sample0 : m_sample1; }

protected:
    void LoadOptions() override;

private:
    void FillMonthStyles();
    int& Qualifier(int index) const;
    int& Order(int set) const;
    int& Day(int set) const;
    int& Month(int set) const;
    QString& Separator(int set) const;
    QString& SecondSeparator(int set) const;

    int m_qualifierSet = 0;
    int m_formatSet = 0;
    QButtonGroup* m_qualifierSetGroup = nullptr;
    QButtonGroup* m_formatSetGroup = nullptr;
    QComboBox* m_qualifiers[kQualifierCount] = {};
    QComboBox* m_order = nullptr;
    QComboBox* m_day = nullptr;
    QComboBox* m_month = nullptr;
    QComboBox* m_separator = nullptr;
    QComboBox* m_secondSeparator = nullptr;
    QComboBox* m_century = nullptr;
    QLineEdit* m_cutoffYear = nullptr;
    QLineEdit* m_livingYears = nullptr;
    QCheckBox* m_doubleDates = nullptr;
    QLabel* m_sample0 = nullptr;
    QLabel* m_sample1 = nullptr;
};
