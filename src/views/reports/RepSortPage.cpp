// The sort page of list reports.
#include "views/reports/RepBodyPages.h"

#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportOptionStrings.h"
#include "views/reports/RepOContentPage.h"
#include "views/reports/RepOptionsView.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <tuple>

CRepSortPage::CRepSortPage()
    : CRepBodyPage(1622, kSort, RepStr::kSortTexts)
{
}

// Builds the page in three grid columns: available columns, command buttons, sort keys. The two
// lists hold the page's working state and nothing here touches the report's columns; TransferData
// moves the keys between the lists and the options.
void CRepSortPage::BindOptions()
{
    auto* grid = new QGridLayout(this);
    m_available = new QListWidget(this);
    NameControl(m_available, u"sortAvailableList", kAvailable);
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sorted = new QTableWidget(0, 2, this);
    NameControl(m_sorted, u"sortKeysTable", kSorted);
    m_sorted->setHorizontalHeaderLabels({Text(7), Text(8)});
    m_sorted->setColumnWidth(0, 40);
    m_sorted->horizontalHeader()->setStretchLastSection(true);
    m_sorted->verticalHeader()->hide();
    m_sorted->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sorted->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->addWidget(new QLabel(Text(0), this), 0, 0);
    grid->addWidget(new QLabel(Text(1), this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_sorted, 1, 2);
    auto* buttons = new QVBoxLayout;
    const std::tuple<const char16_t*, int, int> commands[] = {{u"addSortKeyButton", kAdd, 4},
        {u"removeSortKeyButton", kRemove, 5}, {u"clearSortKeysButton", kClear, 6}};
    for (const auto& [word, id, text] : commands) {
        QPushButton* b = MakeButton(word, id, Text(text));
        buttons->addWidget(b);
        // The button's id is captured by value, because the handler runs long after the local
        // command table is gone.
        connect(b, &QPushButton::clicked, this, [this, id] {
            if (id == kAdd)
                AddSelected();
            else if (id == kRemove)
                RemoveSelected();
            else
                ClearKeys();
        });
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1);
    QRadioButton* ascending = MakeRadio(u"ascendingRadio", kAscending, Text(2));
    QRadioButton* descending = MakeRadio(u"descendingRadio", kDescending, Text(3));
    BindChoice(MakeGroup({ascending, descending}), m_direction);
    grid->addWidget(ascending, 2, 2);
    grid->addWidget(descending, 3, 2);
    // AddSelected works from the selection and not from the item clicked, so a double click moves
    // whatever is selected at that moment.
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    // A click in the direction cell turns the key round.
    connect(m_sorted, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 0)
            return;
        QTableWidgetItem* cell = m_sorted->item(row, 0);
        // The cell's text is the only place where a listed key's direction is kept. Saving reads
        // "1" as direction 1 and any other text as -1, so only these two texts may be written
        // here.
        cell->setText(cell->text() == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"));
        NotifyViewChanged();
    });
}

// Adds a key below the existing ones. The label cell carries the column's index in m_Fields as
// user data, and saving relies on that index, not on the label. An index outside m_Fields still
// gets a row, with an empty label. Direction -1 is shown as "0" and any other value as "1".
void CRepSortPage::AppendSortRow(int column, int direction)
{
    const QList<CRepField>& columns = options().m_Fields;
    const int row = m_sorted->rowCount();
    m_sorted->insertRow(row);
    m_sorted->setItem(row, 0, new QTableWidgetItem(direction == -1 ? QStringLiteral("0") : QStringLiteral("1")));
    auto* label = new QTableWidgetItem(column >= 0 && column < columns.size() ? columns[column].m_HeadingLabel : QString());
    label->setData(Qt::UserRole, column);
    m_sorted->setItem(row, 1, label);
}

// The entry goes to the end of the list, so a key taken out of the sort does not return to its
// former place until the page is loaded again.
void CRepSortPage::AppendAvailable(int column)
{
    const QList<CRepField>& columns = options().m_Fields;
    auto* item = new QListWidgetItem(column >= 0 && column < columns.size() ? columns[column].m_HeadingLabel : QString());
    item->setData(Qt::UserRole, column);
    m_available->addItem(item);
}

bool CRepSortPage::TransferData(bool save)
{
    if (!attached() || !holdsData())
        return true;
    // The base class transfers its part first; if that fails, the lists are neither refilled nor
    // stored.
    if (!CRepBodyPage::TransferData(save))
        return false;
    CRepOptionsDoc& o = options();
    if (!save) {
        // Both lists are emptied first, since the append methods only add and a second load would
        // double the entries.
        m_available->clear();
        m_sorted->setRowCount(0);
        const RepBodyPageRules::SortLists lists = RepBodyPageRules::LoadSortLists(o.m_Fields);
        for (const RepBodyPageRules::SortRow& row : lists.sorted)
            AppendSortRow(row.column, row.direction);
        for (const int column : lists.available)
            AppendAvailable(column);
        return true;
    }
    // While the window reverts, the file's keys stand.
    if (view() && view()->isReverting())
        return true;
    QList<RepBodyPageRules::SortRow> rows;
    // Rows are read from top to bottom, so the keys are handed over in the order shown. Both cells
    // of a row must exist, which holds because AppendSortRow fills both for each row it inserts.
    for (int r = 0; r < m_sorted->rowCount(); ++r) {
        rows.append({m_sorted->item(r, 1)->data(Qt::UserRole).toInt(),
            m_sorted->item(r, 0)->text() == QStringLiteral("1") ? 1 : -1});
    }
    RepBodyPageRules::StoreSortRows(o.m_Fields, rows);
    // The list columns page works on its own copy of the columns: it takes
    // the keys too, so that leaving it later does not put back old ones.
    if (view() && view()->columnsPage() && !o.m_Fields.isEmpty())
        view()->columnsPage()->LoadColumns();
    return true;
}

void CRepSortPage::AddSelected()
{
    // The direction chosen now is the one new keys get.
    UpdateData(true);
    // Row numbers are collected before anything moves, as the loop below deletes the selected
    // items.
    QList<int> rows;
    for (QListWidgetItem* item : m_available->selectedItems())
        rows.append(m_available->row(item));
    // The selection may come in any order, but the shift by the number already removed is right
    // only for ascending rows. With rows 1 and 3 selected, row 1 goes first and the old row 3 is
    // then found at 3 - 1 = 2.
    std::sort(rows.begin(), rows.end());
    int last = -1;
    int removed = 0;
    for (const int row : rows) {
        QListWidgetItem* item = m_available->item(row - removed);
        NotifyViewChanged();
        // Choice 1 of the direction buttons becomes direction -1, shown as "0"; any other choice
        // becomes 1.
        AppendSortRow(item->data(Qt::UserRole).toInt(), m_direction == 1 ? -1 : 1);
        // takeItem gives up ownership of the item, so it is deleted here, after its column index
        // has been read.
        delete m_available->takeItem(row - removed);
        last = row - removed;
        ++removed;
    }
    if (m_sorted->rowCount() > 0)
        m_sorted->scrollToItem(m_sorted->item(m_sorted->rowCount() - 1, 1));
    m_available->clearSelection();
    // The entry that moved up into the last freed place is selected, so repeated adding walks down
    // the list. If the end of the list was taken, or nothing was selected, no entry is selected.
    if (last >= 0 && last < m_available->count()) {
        m_available->item(last)->setSelected(true);
        m_available->setCurrentRow(last);
    }
}

// The reverse of AddSelected: the column index goes back to the available list and the key's
// direction is dropped.
void CRepSortPage::RemoveSelected()
{
    QList<int> rows;
    for (const QModelIndex& index : m_sorted->selectionModel()->selectedRows())
        rows.append(index.row());
    // Ascending order is needed here too, because each removal shifts the later rows up by one.
    std::sort(rows.begin(), rows.end());
    int removed = 0;
    int last = -1;
    for (const int row : rows) {
        NotifyViewChanged();
        AppendAvailable(m_sorted->item(row - removed, 1)->data(Qt::UserRole).toInt());
        m_sorted->removeRow(row - removed);
        last = row - removed;
        ++removed;
    }
    m_sorted->clearSelection();
    if (last >= 0 && last < m_sorted->rowCount())
        m_sorted->selectRow(last);
}

void CRepSortPage::ClearKeys()
{
    // Each pass selects the top row and removes it, so the columns return to the available list in
    // key order. The loop ends only because RemoveSelected takes out at least one row per pass.
    while (m_sorted->rowCount() > 0) {
        m_sorted->clearSelection();
        m_sorted->selectRow(0);
        RemoveSelected();
    }
}
