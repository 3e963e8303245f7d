/*
 * Edits a single report column through a temporary RepColumnEdit. SetTarget names the column and
 * Load fills the controls from an edit made of it; a user's change runs Store, which makes a fresh
 * edit, lays the controls' values over it and applies it to the column. The two directions share
 * m_column, which is null while nothing can be edited, and m_loading, which keeps Load from
 * setting off Store. The page supplies the catalogue and is told after each store.
 */
#include "views/reports/RepColumnDialog.h"

#include "foundation/StringLoader.h"
#include "reportdefs/ReportOptionStrings.h"
#include "ui/controls/CheckComboBox.h"
#include "views/reports/RepOContentPage.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

CRepColumnDialog::CRepColumnDialog(CRepOContentPage* page, QWidget* owner)
    : CPinnableDialog(kTemplateId, owner)
    , m_page(page)
{
    setObjectName(QStringLiteral("columnDialog"));
    setWindowTitle(ResString(RepStr::kColumnDialogTitle));
    // One string holds all captions, parted by semicolons. value() gives an empty text for a
    // missing part, so a short string leaves blank captions.
    const QStringList texts = ResString(RepStr::kColumnDialogTexts).split(u';');
    m_group = new QLabel(this);
    m_heading = new QLineEdit(this);
    NameControl(m_heading, u"columnHeadingEdit", 1085);
    m_qualifier = new QLineEdit(this);
    NameControl(m_qualifier, u"columnQualifierEdit", 2377);
    m_name = new QLabel(this);
    m_shown = new QLabel(this);
    m_capitals = new QCheckBox(texts.value(5), this);
    m_brackets = new QCheckBox(texts.value(6), this);
    m_mark = new QCheckBox(texts.value(7), this);
    m_parentheses = new QCheckBox(texts.value(8), this);
    m_marker = new QButtonGroup(this);
    auto* each = new QRadioButton(texts.value(9), this);
    auto* first = new QRadioButton(texts.value(10), this);
    // The button ids 0 and 1 are the markerChoice values: Load finds the button by them and Store
    // reads them back.
    m_marker->addButton(each, 0);
    m_marker->addButton(first, 1);
    m_choices = new CCheckComboBox(this);
    NameControl(m_choices, u"columnChoicesCombo", 1815);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(12, 24, 12, 12);
    form->addRow(texts.value(0), m_group);
    form->addRow(texts.value(3), m_name);
    form->addRow(texts.value(4), m_shown);
    form->addRow(texts.value(1), m_heading);
    form->addRow(texts.value(2), m_qualifier);
    form->addRow(m_capitals);
    form->addRow(m_brackets);
    form->addRow(m_mark);
    form->addRow(m_parentheses);
    form->addRow(each);
    form->addRow(first);
    form->addRow(m_choices);

    // clicked, idClicked and textEdited report what the user does, not setChecked or setText, so
    // filling the controls does not store.
    for (QCheckBox* box : {m_capitals, m_brackets, m_mark, m_parentheses})
        connect(box, &QCheckBox::clicked, this, [this] { Store(false); });
    connect(m_marker, &QButtonGroup::idClicked, this, [this] { Store(false); });
    connect(m_heading, &QLineEdit::textEdited, this, [this] { Store(false); });
    connect(m_qualifier, &QLineEdit::textEdited, this, [this] { Store(false); });
    // A change of the choices alone keeps the typed heading out.
    connect(m_choices, &CCheckComboBox::selectionChanged, this, [this] { Store(true); });
}

void CRepColumnDialog::SetTarget(CRepField* column)
{
    m_column = column;
    // Forgetting the shown group makes Load fill the choices anew for the new column.
    m_shownGroup = -1;
    Load();
}

void CRepColumnDialog::UpdateFields(bool save)
{
    if (save)
        Store(false);
    else
        Load();
}

void CRepColumnDialog::Load()
{
    const CRepColumnCatalogue& catalogue = m_page->catalogue();
    const RepColumnEdit edit = RepColumnEdit::From(m_column, catalogue);
    // Without this flag a signal sent while the controls are half filled would store a mix of old
    // and new values.
    m_loading = true;
    const CRepColumnGroup* group = m_column ? catalogue.GroupOf(*m_column) : nullptr;
    // The choices depend on the source group alone, so a reload of the same column keeps the items
    // already there.
    if (m_column && m_column->m_SourceId != m_shownGroup) {
        m_choices->RemoveAllItems();
        // The same choices as the list columns page offers: the database's
        // where the group lists the database's values.
        for (const RepColumnChoice& choice : catalogue.DatabaseChoicesOf(m_column->m_SourceId, m_page->ChoicesDatabase()))
            m_choices->AddItem(choice.text, choice.bit, 0, choice.code);
        m_shownGroup = m_column->m_SourceId;
    }
    const bool options = edit.editable && group && group->hasOptions;
    for (QAbstractButton* b : m_marker->buttons())
        b->setEnabled(options);
    // group is read only when options is true, which already implies that it is not null.
    m_choices->setEnabled(options && group->hasChoices);
    m_qualifier->setEnabled(edit.editable && group && group->hasChoices);
    // m_column is read only for an editable edit, so From must not call a null column editable.
    m_brackets->setEnabled(edit.editable && m_column->m_SourceId > 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_heading, m_capitals, m_mark, m_parentheses})
        w->setEnabled(edit.editable);
    m_group->setText(edit.groupName);
    m_heading->setText(edit.heading);
    m_qualifier->setText(edit.qualifier);
    m_name->setText(edit.name);
    m_shown->setText(edit.shownLabel);
    m_capitals->setChecked(edit.capitals);
    m_brackets->setChecked(edit.brackets);
    m_mark->setChecked(edit.mark);
    m_parentheses->setChecked(edit.parentheses);
    if (QAbstractButton* b = m_marker->button(edit.markerChoice)) {
        b->setChecked(true);
    } else {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // while both are cleared.
        m_marker->setExclusive(false);
        for (QAbstractButton* button : m_marker->buttons())
            button->setChecked(false);
        m_marker->setExclusive(true);
    }
    if (edit.editable)
        m_choices->SetSelection(edit.selectBits, edit.selectList);
    else
        m_choices->SetAll(0);
    m_loading = false;
    // A column that cannot be edited is let go.
    if (!edit.editable)
        m_column = nullptr;
}

void CRepColumnDialog::Store(bool fromChoices)
{
    if (m_loading || !m_column)
        return;
    // Starting from the column itself lets whatever the dialog has no control for keep its present
    // value.
    RepColumnEdit edit = RepColumnEdit::From(m_column, m_page->catalogue());
    edit.heading = m_heading->text();
    edit.qualifier = m_qualifier->text();
    edit.capitals = m_capitals->isChecked();
    edit.brackets = m_brackets->isChecked();
    edit.mark = m_mark->isChecked();
    edit.parentheses = m_parentheses->isChecked();
    // checkedId() is -1 with no button checked, and that is stored as 0.
    edit.markerChoice = m_marker->checkedId() < 0 ? 0 : m_marker->checkedId();
    edit.selectBits = m_choices->GetCheckedMask();
    edit.selectList = m_choices->GetCheckedText();
    edit.ApplyTo(*m_column, m_page->catalogue(), fromChoices);
    // Read back after ApplyTo, so the label shown is the one the column now holds.
    m_shown->setText(m_column->m_ShownLabel);
    m_page->SetRowText(m_column->m_Position, m_page->catalogue().RowText(*m_column, true));
    m_page->NotifyViewChanged();
}
