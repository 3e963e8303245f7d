/*
 * Keeps controls and option members in step through closures. Each Bind method builds a row with a
 * show closure, a store closure and, for typed numbers, a refusal closure; AddRow files the row
 * and wires the control's signal to Changed, which picks the order of storing, notifying and
 * reloading. DoDataExchange runs the rows: one loop to show them, or one to check them all and a
 * second to store. The closures hold plain addresses of the members, so the options must stay in
 * place for as long as the page loads or stores. Colour and font buttons have no row here and
 * write their option directly.
 */
#include "ui/OptionsPage.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "ui/DataExchange.h"
#include "ui/ControlNames.h"
#include "ui/controls/ColorChooserButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

#include <cmath>
#include <limits>

namespace {

constexpr int kStrEnterNumber = 61712;     // a whole number was expected
constexpr int kStrEnterNumberIn = 61713;   // ... between %1 and %2
constexpr int kStrEnterMeasure = 61715;    // a number with a decimal point was expected

// A number as the user types it in the user's locale, or as C writes it.
bool ParseDisplayNumber(const QString& text, double& value)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The user's locale goes first, so its reading wins where both would accept the text: under a
    // German locale "1.250" gives 1250, while "1.25", whose point cannot be a group separator
    // there, falls through to the C reading and gives 1.25.
    value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // The conversion accepts words such as "inf" and "nan"; they are turned away here so that no
    // unit conversion receives them.
    return ok && std::isfinite(value);
}

// On failure value is left untouched, which BindNumber relies on when it passes the option member
// itself. Empty text does not parse and so counts as a failure.
bool ParseWholeNumber(const QString& text, int minimum, int maximum, int& value)
{
    bool ok = false;
    // Parsed in 64 bits so that the range test comes before the narrowing: 3000000000 is read
    // correctly and refused as above the maximum instead of wrapping into a valid int.
    const qlonglong number = QLocale().toLongLong(text.trimmed(), &ok);
    if (!ok || number < minimum || number > maximum)
        return false;
    value = int(number);
    return true;
}

} // namespace

COptionsPage::COptionsPage(int templateId, const QString& caption, QWidget* parent)
    : CMyPage(templateId, caption, parent)
{
}

COptionsPage::~COptionsPage() = default;

// The order of binding is the order in which rows are shown, checked and stored, so with several
// bad values the one bound first is reported. connectChange is called at once and gets a closure
// that runs Changed with the row's shape.
void COptionsPage::AddRow(Row row, ChangeShape shape, const std::function<void(const std::function<void()>&)>& connectChange)
{
    m_rows.append(std::move(row));
    connectChange([this, shape] { Changed(shape); });
}

// The clicked signal comes from a click and not from setChecked, so a load cannot set off the
// change. A member of 5 shows as checked and becomes 1 at the next store, even if the user never
// touched the box.
void COptionsPage::BindCheck(QAbstractButton* box, int& member, ChangeShape shape)
{
    int* value = &member;
    AddRow({box, [box, value] { box->setChecked(*value != 0); }, {}, [box, value] { *value = box->isChecked() ? 1 : 0; }},
        shape, [this, box](const std::function<void()>& changed) { connect(box, &QAbstractButton::clicked, this, changed); });
}

// With several bits the box is on only when all of them are set. For bits 6, a member of 2 shows
// unchecked, and the next store clears both bits and writes 0; a member of 15 shows checked, and
// unchecking it stores 9.
void COptionsPage::BindBits(QAbstractButton* box, int& member, int bits, ChangeShape shape)
{
    int* value = &member;
    AddRow({box, [box, value, bits] { box->setChecked((*value & bits) == bits); }, {},
               [box, value, bits] { *value = box->isChecked() ? (*value | bits) : (*value & ~bits); }},
        shape, [this, box](const std::function<void()>& changed) { connect(box, &QAbstractButton::clicked, this, changed); });
}

void COptionsPage::BindChoice(QButtonGroup* group, int& member, ChangeShape shape)
{
    int* value = &member;
    AddRow({group->buttons().value(0),
               [group, value] {
                   // A group that allows none checked shows a value it has no
                   // button for as no choice.
                   const bool exclusive = group->exclusive();
                   // An exclusive group does not let its checked button be unchecked by code, so
                   // exclusivity is lifted while the buttons are set and put back afterwards;
                   // otherwise the old choice would stay on for a value without a button.
                   group->setExclusive(false);
                   for (QAbstractButton* button : group->buttons())
                       button->setChecked(group->id(button) == *value);
                   group->setExclusive(exclusive);
               },
               {},
               [group, value] {
                   // Without a checked button checkedId would give -1, which would overwrite a
                   // value the group could not show.
                   if (group->checkedButton())
                       *value = group->checkedId();
               }},
        shape, [this, group](const std::function<void()>& changed) {
            connect(group, &QButtonGroup::idClicked, this, changed);
        });
}

void COptionsPage::BindIndex(QComboBox* combo, int& member, ChangeShape shape)
{
    int* value = &member;
    // The count is read at each load, so the combo must be filled before the page loads. With
    // three items a member of 3 selects -1, and the store then leaves the 3 alone.
    AddRow({combo, [combo, value] { combo->setCurrentIndex(*value >= 0 && *value < combo->count() ? *value : -1); }, {},
               [combo, value] {
                   if (combo->currentIndex() >= 0)
                       *value = combo->currentIndex();
               }},
        shape, [this, combo](const std::function<void()>& changed) {
            connect(combo, &QComboBox::activated, this, changed);
        });
}

// findData gives -1 when no item carries the value, which clears the selection; the store skips
// that case, so an unknown value survives. The activated signal also comes when the user picks the
// item already selected, so Changed can run without a new value.
void COptionsPage::BindItemData(QComboBox* combo, int& member, ChangeShape shape)
{
    int* value = &member;
    AddRow({combo, [combo, value] { combo->setCurrentIndex(combo->findData(*value)); }, {},
               [combo, value] {
                   if (combo->currentIndex() >= 0)
                       *value = combo->currentData().toInt();
               }},
        shape, [this, combo](const std::function<void()>& changed) {
            connect(combo, &QComboBox::activated, this, changed);
        });
}

void COptionsPage::BindText(QLineEdit* edit, QString& member, ChangeShape shape)
{
    QString* value = &member;
    // textEdited is emitted for the user's typing but not for setText, so showing the member
    // raises no change.
    AddRow({edit, [edit, value] { edit->setText(*value); }, {}, [edit, value] { *value = edit->text(); }}, shape,
        [this, edit](const std::function<void()>& changed) { connect(edit, &QLineEdit::textEdited, this, changed); });
}

// The text is parsed twice: once by the refusal, which throws the number away, and again by the
// store, which writes it. Keep both on the same limits, or a value could pass the check and then
// be silently skipped by the store.
void COptionsPage::BindNumber(QLineEdit* edit, int& member, int minimum, int maximum, ChangeShape shape)
{
    int* value = &member;
    AddRow({edit, [edit, value] { edit->setText(QLocale().toString(*value)); },
               [edit, minimum, maximum] {
                   int parsed = 0;
                   if (ParseWholeNumber(edit->text(), minimum, maximum, parsed))
                       return QString();
                   // With the full int range as limits, naming them would tell the user nothing,
                   // so the plain message is used.
                   if (minimum == std::numeric_limits<int>::min() && maximum == std::numeric_limits<int>::max())
                       return ResString(kStrEnterNumber);
                   return FormatMessage(ResString(kStrEnterNumberIn), QLocale().toString(minimum), QLocale().toString(maximum));
               },
               [edit, value, minimum, maximum] { ParseWholeNumber(edit->text(), minimum, maximum, *value); }},
        shape, [this, edit](const std::function<void()>& changed) { connect(edit, &QLineEdit::textEdited, this, changed); });
}

void COptionsPage::BindSpin(QSpinBox* spin, int& member, ChangeShape shape)
{
    int* value = &member;
    AddRow({spin, [spin, value] { spin->setValue(*value); }, {}, [spin, value] { *value = spin->value(); }}, shape,
        [this, spin](const std::function<void()>& changed) {
            // Typing and the arrows both change it; a load sets it with its
            // signals held back.
            connect(spin, &QSpinBox::valueChanged, this, [spin, changed] {
                if (!spin->signalsBlocked())
                    changed();
            });
        });
}

// Each store converts the shown text back, edited or not, so fromDisplay has to return the stored
// value that toDisplay started from, even after rounding to 12 significant digits; otherwise
// merely storing the page would shift the measurement.
void COptionsPage::BindMeasure(QLineEdit* edit, int& member, MeasureUnits units, ChangeShape shape)
{
    int* value = &member;
    auto toDisplay = units.toDisplay;
    auto fromDisplay = units.fromDisplay;
    AddRow({edit,
               [edit, value, toDisplay] {
                   // 'g' with enough digits drops the trailing zeros.
                   edit->setText(QLocale().toString(toDisplay(*value), 'g', 12));
               },
               [edit] {
                   double shown = 0;
                   return ParseDisplayNumber(edit->text(), shown) ? QString() : ResString(kStrEnterMeasure);
               },
               [edit, value, fromDisplay] {
                   double shown = 0;
                   if (ParseDisplayNumber(edit->text(), shown))
                       *value = fromDisplay(shown);
               }},
        shape, [this, edit](const std::function<void()>& changed) { connect(edit, &QLineEdit::textEdited, this, changed); });
}

// Connects nothing: the row takes part in loads and stores, but the page must wire the control's
// signal itself.
void COptionsPage::BindRow(Row row)
{
    m_rows.append(std::move(row));
}

// The pointer leads into m_rows, so it holds only until another row is bound, which may move the
// list's elements.
const COptionsPage::Row* COptionsPage::RowOf(const QWidget* control) const
{
    for (const Row& row : m_rows) {
        if (row.control == control)
            return &row;
    }
    return nullptr;
}

void COptionsPage::Changed(ChangeShape shape, const std::function<void()>& between)
{
    if (shape == ChangeShape::None)
        return;
    // Nothing is stored in this shape, so between and the view still find the old value in a
    // member whose control was just changed.
    if (shape == ChangeShape::Notify) {
        if (between)
            between();
        NotifyViewChanged();
        return;
    }
    if (!TransferData(true))
        return; // the refused value keeps the focus; nothing is told
    if (between)
        between();
    // The order decides what the view meets: notified first, it can alter the options and the
    // reload shows the result; notified last, it finds the page's controls already up to date.
    if (shape == ChangeShape::StoreNotifyReload) {
        NotifyViewChanged();
        TransferData(false);
    } else {
        TransferData(false);
        NotifyViewChanged();
    }
}

void COptionsPage::DoDataExchange(CDataExchange& dx)
{
    if (!dx.m_bSaveAndValidate) {
        for (const Row& row : std::as_const(m_rows)) {
            // Showing a value is no change of the user's.
            const bool blocked = row.control && row.control->blockSignals(true);
            if (row.show)
                row.show();
            // Restores the state found rather than plain unblocking, so a control whose signals
            // were already held back stays that way.
            if (row.control)
                row.control->blockSignals(blocked);
        }
        // Signals are live again here, so giving a bound spin box a different value in LoadOptions
        // does count as a change.
        LoadOptions();
        return;
    }
    // Checking is a pass of its own so that a refusal in the third row leaves the first two
    // members unwritten as well; StoreOptions is then not reached either.
    for (const Row& row : std::as_const(m_rows)) {
        const QString refusal = row.refusal ? row.refusal() : QString();
        if (!refusal.isEmpty()) {
            ShowErrorText(refusal);
            dx.Fail(row.control);
            return;
        }
    }
    for (const Row& row : std::as_const(m_rows)) {
        if (row.store)
            row.store();
    }
    StoreOptions();
}

QCheckBox* COptionsPage::MakeCheck(QStringView word, int id, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    NameControl(box, word, id);
    return box;
}

QRadioButton* COptionsPage::MakeRadio(QStringView word, int id, const QString& text)
{
    auto* button = new QRadioButton(text, this);
    NameControl(button, word, id);
    return button;
}

QComboBox* COptionsPage::MakeCombo(QStringView word, int id, const QStringList& items, bool editable)
{
    auto* combo = new QComboBox(this);
    NameControl(combo, word, id);
    combo->setEditable(editable);
    combo->addItems(items);
    return combo;
}

QLineEdit* COptionsPage::MakeEdit(QStringView word, int id, int width)
{
    auto* edit = new QLineEdit(this);
    NameControl(edit, word, id);
    if (width > 0)
        edit->setMaximumWidth(width);
    return edit;
}

// Since the button writes the colour itself, no row is made and RowOf finds none. The int is
// handed over by address as unsigned, so it must outlive the button's use of it.
CColorChooserButton* COptionsPage::MakeColour(QStringView word, int id, int& colour, ChangeShape shape)
{
    auto* button = new CColorChooserButton(this);
    NameControl(button, word, id);
    // The button edits the option in place; its change is the user's.
    button->SetColorVariable(reinterpret_cast<unsigned*>(&colour));
    connect(button, &CColorChooserButton::changed, this, [this, shape](int code) {
        if (code == CColorChooserButton::kChangedCode)
            Changed(shape);
    });
    return button;
}

CColorChooserButton* COptionsPage::MakeFontButton(QStringView word, int id, CLogFontEx& font, const QString& caption,
    ChangeShape shape)
{
    auto* button = new CColorChooserButton(this);
    NameControl(button, word, id);
    button->SetFontEntry(&font, 2, caption, nullptr, caption);
    button->setToolTip(caption);
    // Other codes from the button are ignored; only a completed change runs the shape.
    connect(button, &CColorChooserButton::changed, this, [this, shape](int code) {
        if (code == CColorChooserButton::kChangedCode)
            Changed(shape);
    });
    return button;
}
