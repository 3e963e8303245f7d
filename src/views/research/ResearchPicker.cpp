/*
 * Runs the cycle of reading filters, querying and filling the list for the research pickers. A
 * changed control reaches OnFilterChanged, which calls RefreshList twice: with true to read the
 * controls, then with false to query through the variant's ListMatches. That ends in FillList,
 * which builds the rows and finishes with the base's refresh.
 */
#include "views/research/ResearchPicker.h"

#include "database/TamrixDoc.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "model/RecordsetOwner.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CResearchPicker::CResearchPicker(int templateId, bool withAddButton, QWidget* parent)
    : CPickDialog(templateId, Controls{true, false, true, withAddButton, false}, parent)
{
    m_VirtualList = false;
    if (withAddButton)
        connect(AddButton(), &QPushButton::clicked, this, [this] { OnAdd(); });
}

bool CResearchPicker::OnInitDialog()
{
    if (!CPickDialog::OnInitDialog())
        return false;
    // The columns must exist before the first query, because FillList writes cells only up to the
    // column count. A saved filter is likewise restored first, so that the first list is already
    // narrowed by it.
    AddColumns(List());
    if (RestoresSavedFilter())
        RestoreFilter();
    RefreshList(false);
    return true;
}

void CResearchPicker::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        // Choosing "any" leaves no choice.
        for (QComboBox* combo : std::as_const(m_FilterCombos)) {
            if (combo->currentIndex() == 0)
                combo->setCurrentIndex(-1);
        }
        ReadExtraFilter();
        return;
    }
    {
        // Showing the filter changes the controls, and without this guard such a change could
        // start another query from inside this one.
        QuietControls quiet(*this);
        ShowExtraFilter();
    }
    DbDatabase* db = m_Document ? m_Document->GetDatabase() : nullptr;
    // Without a database the list is still emptied and shows its empty row, so no old rows remain.
    if (db)
        ListMatches(*db);
    else
        FillList({}, [](int) { return false; });
}

void CResearchPicker::OnFilterChanged()
{
    // Changes made by code under QuietControls, or during a requery, stop here.
    if (m_SettingControls || m_Requerying)
        return;
    RefreshList(true);
    // The filter is active and changed as with any picker (a browse list
    // takes what it lists), and it queries at once.
    CPickDialog::OnFilterChanged();
    RefreshList(false);
}

QString CResearchPicker::GetItemText(int row, int column)
{
    const int id = List().GetRowData(row);
    if (column == 0)
        return id > 0 ? QString::number(id) : QString();
    return id > 0 ? CellText(id, column) : QString();
}

bool CResearchPicker::OnAdd()
{
    const QString typed = NameFilterEdit()->text().trimmed();
    if (typed.isEmpty() || !m_Document || !m_Document->GetDatabase())
        return false;
    const int id = AddRecord(*m_Document->GetDatabase(), typed);
    if (id <= 0)
        return false;
    // The id is set before the dialog ends, as callers read m_ChosenID once they get kPickOne.
    m_ChosenID = id;
    m_Document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    EndDialog(kPickOne);
    return true;
}

int CResearchPicker::AddRecord(DbDatabase&, const QString&)
{
    return 0;
}

QLineEdit* CResearchPicker::AddFilterEdit(QStringView word, int id, int row, int column, const QString& label)
{
    auto* edit = new QLineEdit(this);
    NameControl(edit, word, id);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(edit);
    FilterArea()->addWidget(caption, row, column);
    FilterArea()->addWidget(edit, row, column + 1);
    connect(edit, &QLineEdit::editingFinished, this, [this] { OnFilterChanged(); });
    m_FilterEdits.append(edit);
    return edit;
}

QComboBox* CResearchPicker::AddFilterCombo(QStringView word, int id, const QStringList& choices, const QString& tip)
{
    auto* combo = new QComboBox(this);
    NameControl(combo, word, id);
    combo->addItems(choices);
    combo->setPlaceholderText(tip);
    // Qt shows the placeholder, here the tip, only while no entry is chosen. The index is set
    // again because adding items to an empty combo selects the first.
    combo->setCurrentIndex(-1);
    // Qt sends activated only for a choice by the user, so setCurrentIndex in code does not query.
    connect(combo, &QComboBox::activated, this, [this] { OnFilterChanged(); });
    m_FilterCombos.append(combo);
    return combo;
}

void CResearchPicker::ClearFilterControls()
{
    for (QLineEdit* edit : std::as_const(m_FilterEdits))
        edit->clear();
    for (QComboBox* combo : std::as_const(m_FilterCombos))
        combo->setCurrentIndex(-1);
}

int CResearchPicker::ReadFilterDate(const QLineEdit& edit, QString& text)
{
    text = edit.text().trimmed();
    const int sortDate = text.isEmpty() ? 0 : ParseDate(text);
    // Text that yields no date is dropped, so the filter never holds a text beside a sort date of
    // 0.
    if (sortDate == 0)
        text.clear();
    return sortDate;
}

void CResearchPicker::FillList(const QList<int>& ids, const std::function<bool(int id)>& read)
{
    CMyListCtrl& list = List();
    list.setUpdatesEnabled(false);
    list.DeleteAll();
    list.DisabledValues().clear();
    m_ListedIDs.clear();
    const int columns = list.GetColumnCount();
    for (int id : ids) {
        // The reader runs before the cells are asked for, because CellText may answer from what it
        // has just stored for this id.
        if (!read(id))
            continue;
        m_ListedIDs.append(id);
        const int row = list.InsertItem(list.GetItemCount(), QString::number(id), id);
        for (int column = 1; column < columns; ++column)
            list.SetItemText(row, column, GetItemText(row, column));
        // Excluded records stay visible but cannot be picked, as their ids join the disabled
        // values.
        if (IsExcluded(id))
            list.DisabledValues().append(id);
    }
    m_Empty = m_ListedIDs.isEmpty();
    if (m_Empty) {
        // The row's data of -1 is no record id: GetItemText gives it empty cells, and the same
        // value disables it below.
        const int row = list.InsertItem(0, QString(), -1);
        list.SetItemText(row, m_EmptyColumn, ResString(m_EmptyTextId));
        list.DisabledValues().append(-1);
    } else {
        list.SortByColumn(-1000);
    }
    list.setUpdatesEnabled(true);
    // The call names the base class because the virtual RefreshList(false) would query again and
    // come back here without end.
    CPickDialog::RefreshList(false);
}
