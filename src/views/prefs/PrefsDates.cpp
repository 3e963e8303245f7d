/*
 * Builds the dates page and ties its combos, boxes and edits to fields of the options document.
 * The format and qualifier rows don't hold a fixed field: each load or store asks an accessor such
 * as Qualifier() or Order() for a reference, and m_qualifierSet or m_formatSet decides whether
 * that is the screen or the output field. A set switch must therefore store the controls before
 * the set number moves. The two samples are computed from the options in LoadOptions(), so a
 * format change has to be stored and the page loaded again before they show it.
 */
#include "views/prefs/PrefsDates.h"

#include "foundation/DateFormatter.h"
#include "prefs/OptionsDoc.h"
#include "prefs/PrefsPageValues.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


namespace {

// The month names of the page's own list come from the language's locale.
constexpr int kMonthSlot = 4;
// The month combo gets one item for each style, 0 to 9, and the item's index is the value kept in
// DateMonth or DateMonth1.
constexpr int kMonthStyles = 10;
constexpr int kSampleMonth = 2;

// One date qualifier: its caption and the spellings offered for it.
struct QualifierRow
{
    // Marked with QT_TRANSLATE_NOOP in the table and translated by tr() when the page is built, so
    // the static table holds the source text.
    const char* label;
    QStringList words; // the stored index is the word's place
};

// The order of the rows must match the pointer arrays in Qualifier(), and there must be at least
// kQualifierCount rows, as the constructor calls at(i) up to that count. The order of the words
// matters as well: a stored About of 3 means "circa", so a word put in before it would change what
// existing options mean. New words belong at the end of a row.
const QList<QualifierRow>& QualifierRows()
{
    // Built once, on the first call, so the references handed out stay valid.
    static const QList<QualifierRow> rows = {
        {QT_TRANSLATE_NOOP("CPrefsDates", "About:"), {"about", "abt", "a", "circa", "cir", "ca", "~"}},
        {QT_TRANSLATE_NOOP("CPrefsDates", "Estimated:"), {"estimated", "est", "say"}},
        {QT_TRANSLATE_NOOP("CPrefsDates", "Calculated:"), {"calculated", "calc", "cal"}},
        {QT_TRANSLATE_NOOP("CPrefsDates", "Before:"), {"before", "bef", "<"}},
        {QT_TRANSLATE_NOOP("CPrefsDates", "After:"), {"after", "aft", ">"}},
        {QT_TRANSLATE_NOOP("CPrefsDates", "From:"), {"from", "frm", "(none)", "(none, dash)"}},
        {QT_TRANSLATE_NOOP("CPrefsDates", "Between:"), {"between", "bet", "(dash)"}},
        {QT_TRANSLATE_NOOP("CPrefsDates", "Before Christ:"), {"B.C.", "BC", "B.C.E.", "BCE"}},
    };
    return rows;
}

// For an editable combo currentText() is the content of its edit line, so one call covers both a
// picked and a typed separator.
QString SelectedOrTyped(const QComboBox* combo)
{
    // The text of the selected item when one is selected, else the typed text.
    return combo->currentText();
}

} // namespace

CPrefsDates::CPrefsDates(COptionsDoc& options, QWidget* parent)
    : CPrefsPage(options, 1546, tr("Dates"), 0, parent)
{
    using Shape = ChangeShape;
    auto* layout = new QVBoxLayout(this);

    // Qualifiers.
    auto* qualifierBox = new QGroupBox(tr("Qualifiers"), this);
    auto* qualifierGrid = new QGridLayout(qualifierBox);
    m_qualifierSetGroup = new QButtonGroup(this);
    auto* qScreen = new QRadioButton(tr("&Screen"), qualifierBox);
    auto* qOutput = new QRadioButton(tr("&Output"), qualifierBox);
    // The button ids are the set numbers: idClicked hands them unchanged to ChooseQualifierSet().
    m_qualifierSetGroup->addButton(qScreen, 0);
    m_qualifierSetGroup->addButton(qOutput, 1);
    qualifierGrid->addWidget(qScreen, 0, 0);
    qualifierGrid->addWidget(qOutput, 0, 1);
    for (int i = 0; i < kQualifierCount; ++i) {
        const QualifierRow& row = QualifierRows().at(i);
        m_qualifiers[i] = new QComboBox(qualifierBox);
        m_qualifiers[i]->addItems(row.words);
        // Two label and combo pairs share a grid row below the selectors: i = 5 gives row 1 + 5 /
        // 2 = 3, with the label in column 2 and the combo in column 3.
        qualifierGrid->addWidget(new QLabel(tr(row.label), qualifierBox), 1 + i / 2, (i % 2) * 2);
        qualifierGrid->addWidget(m_qualifiers[i], 1 + i / 2, (i % 2) * 2 + 1);
        QComboBox* combo = m_qualifiers[i];
        // Qualifier(i) is called anew at each load and store, so this one binding serves both
        // sets. A stored index past the end of the list selects nothing: "From:" has four words,
        // so 4 becomes -1.
        BindRow({combo, [this, combo, i] { combo->setCurrentIndex(Qualifier(i) < combo->count() ? Qualifier(i) : -1); }, {},
            [this, combo, i] {
                // With nothing selected the option keeps its value, so an index the list doesn't
                // know survives a store.
                if (combo->currentIndex() >= 0)
                    Qualifier(i) = combo->currentIndex();
            }});
        // QComboBox emits activated only for a choice by the user, so the setCurrentIndex() of a
        // load is not taken for a change.
        connect(combo, &QComboBox::activated, this, [this] { Changed(Shape::Notify); });
    }
    layout->addWidget(qualifierBox);

    // Formats.
    auto* formatBox = new QGroupBox(tr("Date format"), this);
    auto* formatGrid = new QGridLayout(formatBox);
    m_formatSetGroup = new QButtonGroup(this);
    auto* fScreen = new QRadioButton(tr("S&creen"), formatBox);
    auto* fOutput = new QRadioButton(tr("O&utput"), formatBox);
    m_formatSetGroup->addButton(fScreen, 0);
    m_formatSetGroup->addButton(fOutput, 1);
    formatGrid->addWidget(fScreen, 0, 0);
    formatGrid->addWidget(fOutput, 0, 1);
    m_order = new QComboBox(formatBox);
    m_order->addItems({tr("Day Month Year"), tr("Month Day Year"), tr("Year Month Day")});
    m_day = new QComboBox(formatBox);
    // The index is the stored day style, 0 for "05" and 1 for "5". SampleText() uses the item text
    // itself as the day of the sample.
    m_day->addItems({QStringLiteral("05"), QStringLiteral("5")});
    m_month = new QComboBox(formatBox);
    m_separator = new QComboBox(formatBox);
    m_secondSeparator = new QComboBox(formatBox);
    for (QComboBox* combo : {m_separator, m_secondSeparator}) {
        combo->setEditable(true);
        combo->addItems({QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("."),
            QStringLiteral(",")});
    }
    const QList<std::pair<QString, QWidget*>> formatRows = {{tr("O&rder:"), m_order}, {tr("&Day:"), m_day},
        {tr("&Month:"), m_month}, {tr("&Separator:"), m_separator}, {tr("Second se&parator:"), m_secondSeparator}};
    int gridRow = 1;
    for (const auto& [label, control] : formatRows) {
        auto* named = new QLabel(label, formatBox);
        // Unlike QFormLayout, a grid layout sets no buddies, so the mnemonic of each label needs
        // this call to reach its control.
        named->setBuddy(control);
        formatGrid->addWidget(named, gridRow, 0);
        // The label and its control share a row, so only the second call moves on. The five
        // controls take rows 1 to 5, which leaves 6 and 7 for the samples.
        formatGrid->addWidget(control, gridRow++, 1);
    }
    m_sample0 = new QLabel(formatBox);
    NameControl(m_sample0, u"screenSampleLabel", 1204);
    m_sample1 = new QLabel(formatBox);
    NameControl(m_sample1, u"outputSampleLabel", 1208);
    formatGrid->addWidget(new QLabel(tr("Screen sample:"), formatBox), gridRow, 0);
    formatGrid->addWidget(m_sample0, gridRow++, 1);
    formatGrid->addWidget(new QLabel(tr("Output sample:"), formatBox), gridRow, 0);
    formatGrid->addWidget(m_sample1, gridRow++, 1);
    auto* columns = new QHBoxLayout;
    columns->addWidget(formatBox);
    layout->addLayout(columns);
    // The month combo needs its items before any load can select a style or SampleText() can look
    // one up.
    FillMonthStyles();

    // The format controls show the chosen set; a change stores, notes and
    // loads again so that the samples follow at once.
    const auto bindSelection = [this](QComboBox* combo, int& (CPrefsDates::*member)(int) const) {
        // The accessor is passed as a member pointer and called with m_formatSet each time, so the
        // row follows the selected set. Here, unlike with the qualifiers, an empty selection is
        // stored as 0.
        BindRow({combo,
            [this, combo, member] {
                const int value = (this->*member)(m_formatSet);
                combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
            },
            {}, [this, combo, member] { (this->*member)(m_formatSet) = qMax(0, combo->currentIndex()); }});
        connect(combo, &QComboBox::activated, this, [this] { Changed(ChangeShape::StoreNotifyReload); });
    };
    bindSelection(m_order, &CPrefsDates::Order);
    bindSelection(m_day, &CPrefsDates::Day);
    bindSelection(m_month, &CPrefsDates::Month);
    const auto bindSeparator = [this](QComboBox* combo, QString& (CPrefsDates::*member)(int) const) {
        BindRow({combo, [this, combo, member] { combo->setEditText((this->*member)(m_formatSet)); }, {},
            [this, combo, member] {
                (this->*member)(m_formatSet) = PrefsPageValues::StoredSeparator(SelectedOrTyped(combo));
            }});
        connect(combo, &QComboBox::activated, this, [this] { Changed(ChangeShape::StoreNotifyReload); });
        // Typing in the edit line doesn't emit activated, so it needs its own signal. textEdited
        // stays silent when a load calls setEditText(), so loading doesn't start another change.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::StoreNotifyReload); });
    };
    bindSeparator(m_separator, &CPrefsDates::Separator);
    bindSeparator(m_secondSeparator, &CPrefsDates::SecondSeparator);

    // Options.
    auto* optionBox = new QGroupBox(tr("Options"), this);
    auto* optionForm = new QFormLayout(optionBox);
    m_century = new QComboBox(optionBox);
    m_century->addItems({tr("Current century"), tr("Closest to today"), tr("Previous century")});
    BindIndex(m_century, options.DefaultCentury);
    m_doubleDates = new QCheckBox(tr("Dou&ble dates"), optionBox);
    // Needs the reload because LoadOptions() enables the cutoff year according to this option.
    BindCheck(m_doubleDates, options.DoubleDates, ChangeShape::StoreNotifyReload);
    m_cutoffYear = new QLineEdit(optionBox);
    BindWhole(m_cutoffYear, options.CutoffYear);
    auto* christening = new QCheckBox(tr("&Christening for birth"), optionBox);
    BindCheck(christening, options.Christening);
    auto* burial = new QCheckBox(tr("B&urial for death"), optionBox);
    BindCheck(burial, options.Burial);
    auto* sinceUntil = new QCheckBox(tr("&Since and until"), optionBox);
    BindCheck(sinceUntil, options.SinceUntil);
    m_livingYears = new QLineEdit(optionBox);
    BindWhole(m_livingYears, options.LivingYears);
    optionForm->addRow(tr("Default c&entury:"), m_century);
    optionForm->addRow(m_doubleDates);
    optionForm->addRow(tr("C&utoff year:"), m_cutoffYear);
    optionForm->addRow(christening);
    optionForm->addRow(burial);
    optionForm->addRow(sinceUntil);
    optionForm->addRow(tr("&Living years:"), m_livingYears);
    columns->addWidget(optionBox);

    auto* defaults = new QPushButton(tr("Defaults"), this);
    NameControl(defaults, u"dateDefaultsButton", 1165);
    connect(defaults, &QPushButton::clicked, this, &CPrefsDates::OnDefaults);
    layout->addWidget(defaults, 0, Qt::AlignRight);
    layout->addStretch(1);

    // Matches the initial 0 of both set members. setChecked() doesn't emit idClicked, so this
    // starts no set switch.
    qScreen->setChecked(true);
    fScreen->setChecked(true);
    connect(m_qualifierSetGroup, &QButtonGroup::idClicked, this, &CPrefsDates::ChooseQualifierSet);
    connect(m_formatSetGroup, &QButtonGroup::idClicked, this, &CPrefsDates::ChooseFormatSet);
}

// Fills the month combo with the same month in every style, named in the language of the page's
// options. The names must be loaded into the slot before GetMonthName() reads them from there.
void CPrefsDates::FillMonthStyles()
{
    // clear() drops the selection, so it is read first. On the first fill there is none, and style
    // 1 is selected.
    const int remembered = m_month->currentIndex();
    m_month->clear();
    LoadLocaleCalendarNames(kMonthSlot, options().Language);
    for (int style = 0; style < kMonthStyles; ++style) {
        QString name;
        m_month->addItem(GetMonthName(name, kSampleMonth, style, kMonthSlot));
    }
    m_month->setCurrentIndex(remembered >= 0 ? remembered : 1);
}

// Returns the field itself, so callers can read and assign through it. For example, index 3 is
// Before while set 0 is shown and Before1 while set 1 is.
int& CPrefsDates::Qualifier(int index) const
{
    COptionsDoc& o = options();
    int* const screen[kQualifierCount] = {&o.About, &o.Est, &o.Calc, &o.Before, &o.After, &o.From, &o.Between, &o.BC};
    int* const output[kQualifierCount] = {
        &o.About1, &o.Est1, &o.Calc1, &o.Before1, &o.After1, &o.From1, &o.Between1, &o.BC1};
    return m_qualifierSet == 0 ? *screen[index] : *output[index];
}

// These accessors take the set as an argument instead of reading m_formatSet, because SampleText()
// needs both sets whichever one is shown. Any set other than 0 means output.
int& CPrefsDates::Order(int set) const { return set == 0 ? options().DateOrder : options().DateOrder1; }
int& CPrefsDates::Day(int set) const { return set == 0 ? options().DateDay : options().DateDay1; }
int& CPrefsDates::Month(int set) const { return set == 0 ? options().DateMonth : options().DateMonth1; }
QString& CPrefsDates::Separator(int set) const { return set == 0 ? options().DateSep : options().DateSep1; }
QString& CPrefsDates::SecondSeparator(int set) const
{
    return set == 0 ? options().DateSecondSep : options().DateSecondSep1;
}

// TransferData(true) writes the combos through Qualifier(), which still points at the old set.
// Were m_qualifierSet changed first, the words shown for the screen would be written into the
// output fields.
void CPrefsDates::ChooseQualifierSet(int set)
{
    if (!TransferData(true))
        return;
    m_qualifierSet = set;
    TransferData(false);
}

void CPrefsDates::ChooseFormatSet(int set)
{
    // The shown set is stored before the other one is shown.
    if (!TransferData(true))
        return;
    m_formatSet = set;
    TransferData(false);
}

// Turns the stored day and month indexes into text through the combo items, which are the same for
// both sets. itemText() gives an empty string for an index outside the list.
QString CPrefsDates::SampleText(int set) const
{
    return PrefsPageValues::DateSample(Order(set), m_day->itemText(Day(set)), m_month->itemText(Month(set)),
        Separator(set), SecondSeparator(set));
}

// Works from the options and not from the controls, so an edit shows in the samples only once it
// has been stored.
void CPrefsDates::LoadOptions()
{
    m_cutoffYear->setEnabled(options().DoubleDates != 0);
    m_sample0->setText(SampleText(0));
    m_sample1->setText(SampleText(1));
}

void CPrefsDates::OnDefaults()
{
    // The reset changes only the options, so the controls have to be loaded again afterwards to
    // show it.
    StoreRunNotifyLoad([this] { options().ResetDateDefaults(); }, 0);
}
