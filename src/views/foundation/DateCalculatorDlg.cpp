/*
 * Keeps two dates and an interval in step by recomputing one of them from the other two. A
 * finished or changed field is noted through SetEditedGroup, UpdateFields(true) reads the edits
 * into the members, Calculate works on the members alone, and UpdateFields(false) shows the
 * result. Dates are held as sort dates, with 0 for no date. m_bBusy marks a transfer under way,
 * during which the change handlers do nothing.
 */
#include "views/foundation/DateCalculatorDlg.h"

#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "views/foundation/DateConverterDlg.h"
#include "ui/ControlNames.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* NumberedEdit(QWidget* parent, QStringView word, int id)
{
    auto* edit = new QLineEdit(parent);
    NameControl(edit, word, id);
    return edit;
}

// The sort date of a typed text; an empty or unreadable text is no date.
int ReadDate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    // Parsing a copy leaves the typed text as it is, whatever the parser does with its argument.
    QString stored = text;
    return ParseDate(stored, kParseSilent);
}

// Skips equal texts because setText moves the caret to the end, and the refresh runs after each
// keystroke in an interval edit.
void ShowText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

CDateCalculatorDlg::CDateCalculatorDlg(QWidget* parent)
    : CPinnableDialog(kTemplateId, parent)
{
    setWindowTitle(tr("Date calculator"));
    m_FirstEdit = NumberedEdit(this, u"firstDateEdit", kFirstDateControl);
    m_SecondEdit = NumberedEdit(this, u"secondDateEdit", kSecondDateControl);
    m_YearsEdit = NumberedEdit(this, u"yearsEdit", kYearsControl);
    m_MonthsEdit = NumberedEdit(this, u"monthsEdit", kMonthsControl);
    m_DaysEdit = NumberedEdit(this, u"daysEdit", kDaysControl);
    for (QLineEdit* number : {m_YearsEdit, m_MonthsEdit, m_DaysEdit})
        number->setFixedWidth(60);

    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    form->addRow(tr("&First date:"), m_FirstEdit);
    auto* interval = new QHBoxLayout;
    interval->addWidget(m_YearsEdit);
    interval->addWidget(new QLabel(tr("years"), this));
    interval->addWidget(m_MonthsEdit);
    interval->addWidget(new QLabel(tr("months"), this));
    interval->addWidget(m_DaysEdit);
    interval->addWidget(new QLabel(tr("days"), this));
    interval->addStretch();
    form->addRow(tr("Interval:"), interval);
    form->addRow(tr("&Second date:"), m_SecondEdit);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* calculate = buttons->addButton(tr("&Calculate"), QDialogButtonBox::ActionRole);
    NameControl(calculate, u"calculateButton", 2);
    QPushButton* clear = buttons->addButton(tr("C&lear"), QDialogButtonBox::ActionRole);
    NameControl(clear, u"clearButton", 3);
    outer->addWidget(buttons);

    connect(calculate, &QPushButton::clicked, this, &CDateCalculatorDlg::OnCalculate);
    connect(clear, &QPushButton::clicked, this, &CDateCalculatorDlg::OnClear);
    // The dates wait for editingFinished, since a half-typed date would be parsed and then
    // replaced by its formatted form. The interval edits can follow each keystroke; textEdited
    // reports user input but not setText, so the refresh does not trigger it.
    connect(m_FirstEdit, &QLineEdit::editingFinished, this, &CDateCalculatorDlg::OnFirstDateDone);
    connect(m_SecondEdit, &QLineEdit::editingFinished, this, &CDateCalculatorDlg::OnSecondDateDone);
    for (QLineEdit* number : {m_YearsEdit, m_MonthsEdit, m_DaysEdit})
        connect(number, &QLineEdit::textEdited, this, &CDateCalculatorDlg::OnIntervalChanged);
}

bool CDateCalculatorDlg::OnInitDialog()
{
    const bool ok = CPinnableDialog::OnInitDialog();
    // Until this is set, OnIntervalChanged ignores edits.
    m_bInitialized = true;
    return ok;
}

// Finds an edit by its control id; any other id gives null, which the caller has to expect.
QLineEdit* CDateCalculatorDlg::edit(int controlId) const
{
    switch (controlId) {
    case kFirstDateControl: return m_FirstEdit;
    case kSecondDateControl: return m_SecondEdit;
    case kYearsControl: return m_YearsEdit;
    case kMonthsControl: return m_MonthsEdit;
    case kDaysControl: return m_DaysEdit;
    default: return nullptr;
    }
}

void CDateCalculatorDlg::UpdateFields(bool save)
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    if (save) {
        m_Text1 = m_FirstEdit->text();
        m_Text2 = m_SecondEdit->text();
        m_Years = m_YearsEdit->text();
        m_Months = m_MonthsEdit->text();
        m_Days = m_DaysEdit->text();
        m_Date1 = ReadDate(m_Text1);
        m_Date2 = ReadDate(m_Text2);
    } else {
        // The date texts are rebuilt from the sort dates, while the interval texts are shown as
        // the members hold them.
        m_Text1 = m_Date1 ? FormatDate(m_Date1, QString()).trimmed() : QString();
        m_Text2 = m_Date2 ? FormatDate(m_Date2, QString()).trimmed() : QString();
        ShowText(m_FirstEdit, m_Text1);
        ShowText(m_SecondEdit, m_Text2);
        ShowText(m_YearsEdit, m_Years);
        ShowText(m_MonthsEdit, m_Months);
        ShowText(m_DaysEdit, m_Days);
    }
    m_bBusy = false;
}

// Remembers the last two different groups. Repeated edits of one group change nothing, so typing
// "12" into the years does not push the date edited before out of m_PrevGroup.
void CDateCalculatorDlg::SetEditedGroup(int group)
{
    if (group == m_Group)
        return;
    m_PrevGroup = m_Group;
    m_Group = group;
}

void CDateCalculatorDlg::Calculate()
{
    // An empty or unreadable field counts as 0, so "2" in the years alone means 2 years, 0 months
    // and 0 days.
    const int years = CDateConverterDlg::ReadNumber(m_Years);
    const int months = CDateConverterDlg::ReadNumber(m_Months);
    const int days = CDateConverterDlg::ReadNumber(m_Days);
    // Decides by the last two groups. First date, then second date gives groups 3 and 1: no
    // interval among them, so the interval is computed. Typing years next gives 2 and 3: the first
    // date is not among them, so it is computed from the second. Editing the first date after that
    // gives 1 and 2, and the second date is computed. The state before any edit also lands in this
    // branch.
    if (m_Group != kGroupInterval && m_PrevGroup != kGroupInterval) {
        if (m_Date1 && m_Date2) {
            int y = 0;
            int m = 0;
            int d = 0;
            DateDifference(m_Date1, m_Date2, y, m, d);
            m_Years = QString::number(y);
            m_Months = QString::number(m);
            m_Days = QString::number(d);
        }
    } else if (m_Group == kGroupFirstDate || m_PrevGroup == kGroupFirstDate) {
        if (m_Date1)
            m_Date2 = AddDateInterval(m_Date1, years, months, days, 2);
    } else if (m_Date2) {
        // Reached when the interval is one of the last two groups and the first date is not; the
        // other group is the second date or none.
        m_Date1 = SubtractDateInterval(m_Date2, years, months, days);
    }
}

void CDateCalculatorDlg::OnCalculate()
{
    UpdateFields(true);
    Calculate();
    UpdateFields(false);
}

void CDateCalculatorDlg::OnClear()
{
    m_Date1 = m_Date2 = 0;
    m_Text1.clear();
    m_Text2.clear();
    m_Years.clear();
    m_Months.clear();
    m_Days.clear();
    UpdateFields(false);
}

void CDateCalculatorDlg::OnFirstDateDone()
{
    if (m_bBusy)
        return;
    // The group is set before OnCalculate because Calculate picks the value to compute from it.
    SetEditedGroup(kGroupFirstDate);
    OnCalculate();
}

void CDateCalculatorDlg::OnSecondDateDone()
{
    if (m_bBusy)
        return;
    SetEditedGroup(kGroupSecondDate);
    OnCalculate();
}

void CDateCalculatorDlg::OnIntervalChanged()
{
    if (m_bBusy || !m_bInitialized)
        return;
    // The members must be read first, as the test below looks at the new texts. Three empty fields
    // do not count as an edited interval, so the groups then stay as they were.
    UpdateFields(true);
    if (!m_Years.isEmpty() || !m_Months.isEmpty() || !m_Days.isEmpty())
        SetEditedGroup(kGroupInterval);
    Calculate();
    UpdateFields(false);
}
