/*
 * Lets the user assemble a report's columns from a catalogue list on the left into an ordered list
 * on the right. Edits go first to the working list m_columns; FillChosen then rebuilds the right
 * list, SelectChosenRow picks the current row and hands its column to the column dialog, and the
 * view is notified. Qualifier, marker and bracket settings are kept in members and go into the
 * next columns added. Attach must come before any use of the catalogue, since it configures it for
 * the report type, and TransferData writes the working columns to the options.
 */
#include "views/reports/RepOContentPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportOptionStrings.h"
#include "ui/controls/CheckComboBox.h"
#include "views/reports/RepOptionsView.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Creates the widgets, lays them out and connects them, but fills neither list: the catalogue
// depends on the report type, which is read in Attach.
CRepOContentPage::CRepOContentPage()
    : CRepOptionsPage(1621, ResString(RepStr::kPageColumns))
{
    setObjectName(QStringLiteral("columnsPage"));
    m_group = new QComboBox(this);
    NameControl(m_group, u"groupCombo", 1807);
    m_available = new QListWidget(this);
    NameControl(m_available, u"availableList", 1804);
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_chosen = new QListWidget(this);
    NameControl(m_chosen, u"chosenList", 1805);
    m_chosen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_qualifier = new QLineEdit(this);
    NameControl(m_qualifier, u"qualifierEdit", 2377);
    // One resource string holds several texts separated by semicolons. QStringList::value gives an
    // empty string for a missing index, so a short resource leaves a blank caption instead of
    // failing.
    const QStringList dialogTexts = ResString(RepStr::kColumnDialogTexts).split(u';');
    m_brackets = new QCheckBox(dialogTexts.value(6), this);
    NameControl(m_brackets, u"bracketsCheck", 2570);
    m_marker = new QButtonGroup(this);
    auto* each = new QRadioButton(dialogTexts.value(9), this);
    auto* first = new QRadioButton(dialogTexts.value(10), this);
    // The ids 0 and 1 are the values m_markerChoice takes and MakeColumn receives; Defaults goes
    // back to 0, the first button.
    m_marker->addButton(each, 0);
    m_marker->addButton(first, 1);
    m_choices = new CCheckComboBox(this);
    NameControl(m_choices, u"choicesCombo", 1813);
    m_optionsLabel = new QLabel(this);

    const QStringList texts = ResString(RepStr::kColumnButtons).split(u';');
    // Ids, names and caption texts are matched by position. The loop must finish before the layout
    // below, because button() searches m_buttons.
    const Button ids[] = {kProperties, kRemove, kClear, kAdd, kPrevious, kNext, kLineBreak, kDefaults};
    const char16_t* const words[] = {u"columnPropertiesButton", u"removeColumnButton", u"clearColumnsButton",
        u"addColumnButton", u"previousColumnButton", u"nextColumnButton", u"lineBreakButton", u"columnDefaultsButton"};
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(texts.value(i), this);
        NameControl(b, words[i], int(ids[i]));
        m_buttons.append(b);
    }

    auto* grid = new QGridLayout(this);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(button(kPrevious));
    groupRow->addWidget(m_group, 1);
    groupRow->addWidget(button(kNext));
    grid->addLayout(groupRow, 0, 0);
    grid->addWidget(new QLabel(ResString(RepStr::kColumnsOf), this), 0, 2);
    // Both lists span grid rows 1 to 8, beside the buttons in rows 1 to 6, so the options start at
    // row 9.
    grid->addWidget(m_available, 1, 0, 8, 1);
    grid->addWidget(button(kAdd), 1, 1);
    grid->addWidget(button(kRemove), 2, 1);
    grid->addWidget(button(kClear), 3, 1);
    grid->addWidget(button(kLineBreak), 4, 1);
    grid->addWidget(button(kDefaults), 5, 1);
    grid->addWidget(button(kProperties), 6, 1);
    grid->addWidget(m_chosen, 1, 2, 8, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(m_optionsLabel);
    options->addWidget(m_choices);
    options->addWidget(each);
    options->addWidget(first);
    options->addWidget(new QLabel(dialogTexts.value(2), this));
    options->addWidget(m_qualifier);
    options->addWidget(m_brackets);
    grid->addLayout(options, 9, 0, 1, 3);
    // The two content switches of the report, shared with the content page.
    m_switch1 = new QCheckBox(ResString(RepStr::kContentTexts, 0, 16), this);
    NameControl(m_switch1, u"firstSwitchCheck", 1710);
    m_switch2 = new QCheckBox(ResString(RepStr::kContentTexts, 0, 17), this);
    NameControl(m_switch2, u"secondSwitchCheck", 1711);
    auto* switches = new QHBoxLayout;
    switches->addWidget(m_switch2);
    switches->addWidget(m_switch1);
    switches->addStretch(1);
    grid->addLayout(switches, 10, 0, 1, 3);
    // clicked is emitted for user actions but not for setChecked, so loading the switches in
    // TransferData does not report a change.
    for (QCheckBox* box : {m_switch1, m_switch2})
        connect(box, &QCheckBox::clicked, this, [this] { NotifyViewChanged(); });
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(button(kAdd), &QPushButton::clicked, this, &CRepOContentPage::AddSelected);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    connect(button(kRemove), &QPushButton::clicked, this, &CRepOContentPage::RemoveSelected);
    connect(button(kClear), &QPushButton::clicked, this, &CRepOContentPage::ClearColumns);
    connect(button(kLineBreak), &QPushButton::clicked, this, &CRepOContentPage::AddLineBreak);
    connect(button(kDefaults), &QPushButton::clicked, this, [this] {
        Defaults();
        NotifyViewChanged();
    });
    connect(button(kProperties), &QPushButton::clicked, this, [this] {
        if (view())
            view()->OpenColumnDialog();
    });
    connect(m_chosen, &QListWidget::itemDoubleClicked, this, [this] {
        if (view())
            view()->OpenColumnDialog();
    });
    connect(m_chosen, &QListWidget::currentRowChanged, this, &CRepOContentPage::SelectChosenRow);
    // activated comes from the user's choice alone, so the setCurrentIndex call inside SelectGroup
    // does not lead back here.
    connect(m_group, &QComboBox::activated, this, &CRepOContentPage::SelectGroup);
    // No bounds check is needed here: from group 0 this asks for -1, which SelectGroup ignores.
    connect(button(kPrevious), &QPushButton::clicked, this, [this] { SelectGroup(m_groupIndex - 1); });
    connect(button(kNext), &QPushButton::clicked, this, [this] { SelectGroup(m_groupIndex + 1); });
    // The choices follow the source of the current entry, which need not equal the group being
    // listed. Clearing the list can report row -1, hence the range check.
    connect(m_available, &QListWidget::currentRowChanged, this, [this](int row) {
        const QList<int> listed = m_catalogue.EntriesOfGroup(m_groupIndex);
        if (row >= 0 && row < listed.size())
            ShowGroupChoices(m_catalogue.entries()[listed[row]].m_SourceId);
    });
    // textEdited is not emitted by setText, so code that sets the edit must also set
    // m_qualifierText, as SelectChosenRow and Defaults do.
    connect(m_qualifier, &QLineEdit::textEdited, this, [this](const QString& text) { m_qualifierText = text; });
    connect(m_brackets, &QCheckBox::clicked, this, [this](bool on) { m_bracketChoice = on ? 1 : 0; });
    connect(m_marker, &QButtonGroup::idClicked, this, [this](int id) { m_markerChoice = id; });
}

// Callers use the result without a null test, so a new Button value also needs an entry in the
// constructor's arrays.
QPushButton* CRepOContentPage::button(Button id) const
{
    for (QPushButton* b : m_buttons) {
        if (ControlId(b) == int(id))
            return b;
    }
    return nullptr;
}

// The base call comes first because the options are read right after it. LoadColumns comes last:
// with no stored fields it falls back to Defaults, which selects rows in the available list.
void CRepOContentPage::Attach(CRepOptionsView* view)
{
    CRepOptionsPage::Attach(view);
    m_catalogue.Configure(options().m_ReportType);
    m_group->clear();
    for (const CRepColumnGroup& group : m_catalogue.groups())
        m_group->addItem(group.name);
    m_groupIndex = 0;
    // Forgets the group shown last; otherwise ShowGroupChoices could take group 0 for already
    // shown and keep the choices of the earlier report.
    m_shownGroup = -1;
    m_group->setCurrentIndex(0);
    FillAvailable();
    LoadColumns();
}

bool CRepOContentPage::OnInitDialog()
{
    return COptionsPage::OnInitDialog();
}

// Rows match EntriesOfGroup(m_groupIndex) one to one. AddSelected and the current-row handler turn
// a row back into an entry that way, so the list must not be sorted or filtered on its own.
void CRepOContentPage::FillAvailable()
{
    m_available->clear();
    const QList<int> listed = m_catalogue.EntriesOfGroup(m_groupIndex);
    for (const int entry : listed)
        m_available->addItem(m_catalogue.entries()[entry].m_Label);
    ShowGroupChoices(m_groupIndex);
    button(kPrevious)->setEnabled(m_groupIndex > 0);
    button(kNext)->setEnabled(m_groupIndex + 1 < m_catalogue.groups().size());
}

// Returns null before the page is attached or when the options have no document; attached() is
// tested first so that options() is not reached too early.
DbDatabase* CRepOContentPage::ChoicesDatabase()
{
    return attached() && options().m_pDatabaseDoc ? options().m_pDatabaseDoc->GetDatabase() : nullptr;
}

// Returning early for the group already shown keeps the user's ticks while moving between entries
// of the same source; a different group rebuilds the items.
void CRepOContentPage::ShowGroupChoices(int group)
{
    if (group == m_shownGroup || group < 0 || group >= m_catalogue.groups().size())
        return;
    m_shownGroup = group;
    m_choices->RemoveAllItems();
    for (const RepColumnChoice& choice : m_catalogue.DatabaseChoicesOf(group, ChoicesDatabase()))
        m_choices->AddItem(choice.text, choice.bit, 0, choice.code);
    const CRepColumnGroup& entry = m_catalogue.groups()[group];
    m_choices->setEnabled(entry.hasOptions && entry.hasChoices);
    for (QAbstractButton* b : m_marker->buttons())
        b->setEnabled(entry.hasOptions);
    m_brackets->setEnabled(group > 1);
    m_optionsLabel->setText(m_catalogue.OptionsLabel(group));
}

// m_groupIndex is set before FillAvailable, which reads it for the entries and for enabling the
// previous and next buttons.
void CRepOContentPage::SelectGroup(int group)
{
    if (group < 0 || group >= m_catalogue.groups().size())
        return;
    m_groupIndex = group;
    m_group->setCurrentIndex(group);
    FillAvailable();
}

// Row n shows ColumnOfRow(n). Signals are blocked because clearing and filling can change the
// current row, which would run SelectChosenRow in the middle of the rebuild. The selection is
// lost, so editing methods call SelectChosenRow afterwards.
void CRepOContentPage::FillChosen()
{
    const QSignalBlocker block(m_chosen);
    m_chosen->clear();
    for (int row = 0; row < m_columns.rowCount(); ++row)
        m_chosen->addItem(m_catalogue.RowText(*m_columns.ColumnOfRow(row), false));
}

void CRepOContentPage::LoadColumns()
{
    if (!attached())
        return;
    if (options().m_Fields.isEmpty()) {
        Defaults();
        return;
    }
    m_columns.Load(options());
    FillChosen();
    // No row is selected after a load, so the dialog gets no target instead of keeping the column
    // pointer an earlier selection gave it.
    if (view())
        view()->SetColumnDialogTarget(nullptr);
}

// Works through the user's own path: it selects the default entries in group 0 and calls
// AddSelected. The columns therefore come in the order of the available rows: defaults at rows 4
// and 1 are added as 1, then 4. Entries not listed in group 0 are skipped.
void CRepOContentPage::Defaults()
{
    m_columns.Clear();
    m_qualifierText.clear();
    m_qualifier->clear();
    m_markerChoice = 0;
    SelectGroup(0);
    const QList<int> listed = m_catalogue.EntriesOfGroup(0);
    m_available->clearSelection();
    for (const int entry : m_catalogue.DefaultColumns(options().m_ReportSubtype)) {
        const int row = int(listed.indexOf(entry));
        if (row >= 0)
            m_available->item(row)->setSelected(true);
    }
    AddSelected();
}

void CRepOContentPage::AddSelected()
{
    const QList<int> listed = m_catalogue.EntriesOfGroup(m_groupIndex);
    int lastAvailable = -1;
    for (int row = 0; row < m_available->count(); ++row) {
        if (!m_available->item(row)->isSelected() || row >= listed.size())
            continue;
        // All rows selected together get the same marker, qualifier, bracket setting and ticked
        // choices.
        const CRepField column = m_catalogue.MakeColumn(listed[row], m_markerChoice, m_qualifierText,
            m_bracketChoice != 0, m_choices->GetCheckedMask(), m_choices->GetCheckedText());
        m_columns.Append(column);
        m_available->item(row)->setSelected(false);
        lastAvailable = row;
    }
    if (lastAvailable < 0)
        return;
    FillChosen();
    SelectChosenRow(m_columns.rowCount() - 1);
    // Moves on to the row after the last one added, so repeated adding walks down the list: with
    // rows 1 and 3 of 6 selected, row 4 is selected next. After the final row nothing is selected.
    if (lastAvailable + 1 < m_available->count())
        m_available->setCurrentRow(lastAvailable + 1, QItemSelectionModel::ClearAndSelect);
    NotifyViewChanged();
}

void CRepOContentPage::RemoveSelected()
{
    int last = -1;
    // Goes from the bottom up so that removing a row does not shift those still to be tested; last
    // keeps the highest row removed.
    for (int row = m_chosen->count() - 1; row >= 0; --row) {
        if (m_chosen->item(row)->isSelected()) {
            m_columns.RemoveRow(row);
            last = std::max(last, row);
        }
    }
    if (last < 0)
        return;
    FillChosen();
    // Selects the row that moved into the gap, or the new final row. Removing rows 1 and 3 of 5
    // gives last = 3 and three rows left, so row 2 is selected; with none left the result is -1,
    // no selection.
    SelectChosenRow(std::min(last, m_columns.rowCount() - 1));
    NotifyViewChanged();
}

void CRepOContentPage::ClearColumns()
{
    // The working columns stay, unlisted: only listed ones are stored.
    while (m_columns.rowCount() > 0)
        m_columns.RemoveRow(0);
    FillChosen();
    SelectChosenRow(-1);
    NotifyViewChanged();
}

// A line break is itself an entry in the column list, so it is shown, selected and removed like
// the others.
void CRepOContentPage::AddLineBreak()
{
    m_columns.Append(CRepColumnCatalogue::LineBreak());
    FillChosen();
    SelectChosenRow(m_columns.rowCount() - 1);
    NotifyViewChanged();
}

// Runs both when the user moves in the chosen list and after edits made by code; -1 means no row.
void CRepOContentPage::SelectChosenRow(int row)
{
    {
        // setCurrentRow would emit currentRowChanged, which is connected to this method, so
        // signals are blocked while the selection is set.
        const QSignalBlocker block(m_chosen);
        m_chosen->clearSelection();
        if (row >= 0 && row < m_chosen->count()) {
            m_chosen->setCurrentRow(row);
            m_chosen->item(row)->setSelected(true);
        }
    }
    CRepField* column = m_columns.ColumnOfRow(row);
    if (column) {
        // The column's qualifier also becomes the one AddSelected uses next. With no column the
        // edit keeps its text, while the dialog target below is still set to null.
        m_qualifierText = column->m_Qualifier;
        m_qualifier->setText(m_qualifierText);
    }
    if (view())
        view()->SetColumnDialogTarget(column);
}

// A position is not a row number: if rows 0 and 1 hold positions 0 and 2, position 2 changes the
// text of row 1. A position that is not listed changes nothing.
void CRepOContentPage::SetRowText(int position, const QString& text)
{
    for (int row = 0; row < m_columns.rowCount(); ++row) {
        if (m_columns.ColumnOfRow(row)->m_Position == position && row < m_chosen->count())
            m_chosen->item(row)->setText(text);
    }
}

// Returns true when there is nothing to transfer, so an unattached page does not count as a
// failure. Loading here does not read the columns; LoadColumns does that.
bool CRepOContentPage::TransferData(bool save)
{
    if (!attached() || !holdsData())
        return true;
    if (!CRepOptionsPage::TransferData(save))
        return false;
    if (save) {
        options().ContentSwitch(1) = m_switch1->isChecked() ? 1 : 0;
        options().ContentSwitch(2) = m_switch2->isChecked() ? 1 : 0;
        m_columns.Store(options());
    } else {
        m_switch1->setChecked(options().ContentSwitch(1) != 0);
        m_switch2->setChecked(options().ContentSwitch(2) != 0);
        // Marker and brackets are shown from the page's members, not from the options, because
        // they are settings for columns still to be added. An id without a button leaves the
        // marker as it is.
        const QSignalBlocker block(m_marker);
        if (QAbstractButton* b = m_marker->button(m_markerChoice))
            b->setChecked(true);
        m_brackets->setChecked(m_bracketChoice != 0);
    }
    return true;
}
