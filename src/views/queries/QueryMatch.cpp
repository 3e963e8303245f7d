/*
 * Edits what the query definition holds across its criteria groups: which groups are used, which
 * one gives the result, and the links between them. The drop-downs and radios travel through
 * TransferData, while the relation table writes straight into m_Links, so a store leaves the links
 * alone. Each table row keeps its link's index in the UserRole data of its first item, and
 * OnCellChosen and OnDeleteRow find the link through it. Removing a link shifts the later indices,
 * so the rows must then be rebuilt by FillRelationList.
 */
#include "views/queries/QueryMatch.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "queries/QueryDoc.h"
#include "ui/ControlNames.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int kStrQueryMatchGroup = 42500;
constexpr int kStrNoGroupInUse = 42501;
constexpr int kStrGroupHeader = 42502;
constexpr int kStrYes = 484;
constexpr int kStrNo = 485;
constexpr int kStrQueryMatchRelations = 486;
constexpr int kStrNotHeader = 1874;
constexpr int kStrRelationHeader = 1875;
constexpr int kStrOtherHeader = 1876;
constexpr int kListRelation = CQueryLinkSet::kListMember;

} // namespace

CQueryMatch::CQueryMatch(QWidget* parent)
    : CQueryPage(kTemplateId, tr("Match"), parent)
{
    // AddRelationRow and OnCellChosen take entry 0 as a clear m_bNot and entry 1 as a set one, so
    // the order of the two texts matters.
    m_yesNo = {ResString(kStrYes), ResString(kStrNo)};
    m_relationNames = RelationNames(ResString(kStrQueryMatchRelations));
    auto* results = new QButtonGroup(this);
    for (int group = 0; group < CQueryDoc::kGroupCount; ++group) {
        auto* use = new QComboBox(this);
        use->addItems({tr("Not used"), tr("Used")});
        Register(QStringLiteral("useGroupCombo%1").arg(group + 1), kUseLists[size_t(group)], use);
        m_use[size_t(group)] = use;
        // activated comes only from a choice by the user, so the setCurrentIndex calls of a load
        // do not store half-loaded controls back.
        connect(use, &QComboBox::activated, this, [this] {
            // The use of a group decides what the other pages offer.
            TransferData(true);
            EnableControls();
            Changed();
        });
        auto* result = new QRadioButton(tr("Result"), this);
        Register(QStringLiteral("resultGroupRadio%1").arg(group + 1), kFirstResultRadio + group, result);
        results->addButton(result, group);
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(use, 1);
        rowLayout->addWidget(result);
        AddRow(FormatMessage(ResString(kStrQueryMatchGroup), group + 1) + QLatin1Char(':'), row);
    }
    // A click only reports the change; m_nResultGroup takes over the checked radio at the next
    // store.
    connect(results, &QButtonGroup::idClicked, this, [this] { Changed(); });
    m_relations = new QTableWidget(0, 4, this);
    m_relations->setHorizontalHeaderLabels({ResString(kStrGroupHeader), ResString(kStrNotHeader),
        ResString(kStrRelationHeader), ResString(kStrOtherHeader)});
    const int widths[] = {110, 70, 150, 170};
    for (int column = 0; column < 4; ++column)
        m_relations->setColumnWidth(column, widths[column]);
    m_relations->horizontalHeader()->setStretchLastSection(true);
    m_relations->verticalHeader()->hide();
    m_relations->setMinimumHeight(160);
    Register(u"relationTable", kRelationList, m_relations);
    AddRow(tr("Relations:"), m_relations);
    connect(AddButton(u"matchClearButton", kClearCommand, tr("C&lear")), &QPushButton::clicked, this, &CQueryMatch::OnClear);
    auto* remove = AddButton(u"deleteRelation", 0, tr("&Delete relation"));
    connect(remove, &QPushButton::clicked, this, [this] { OnDeleteRow(m_relations->currentRow()); });
}

// A text "a;b;" splits into "a", "b" and an empty part, which leaves two names. split gives at
// least one part, so removeLast has something to take even from an empty text. A name's position
// is the number kept in m_nRelation, so the order of the names must not change.
QStringList CQueryMatch::RelationNames(const QString& text)
{
    // The text after the last ";" is no name.
    QStringList names = text.split(QLatin1Char(';'));
    names.removeLast();
    return names;
}

void CQueryMatch::SetQueryDoc(CQueryDoc* query, CTamrixDoc* database)
{
    CQueryPage::SetQueryDoc(query, database);
    // Emptied before the database is checked, so that no entries of an earlier database stay
    // behind when there is none now.
    m_listNames.clear();
    m_listIds.clear();
    if (!database || !database->GetDatabase())
        return;
    // Ids and names are appended in step, so one entry number serves both: entry 2 of a list cell
    // shows m_listNames[2] and stores m_listIds[2].
    for (const CListsSet::ListEntry& list : CListsSet::ListsOfType(*database->GetDatabase(), QStringLiteral("I"))) {
        m_listIds.append(list.id);
        m_listNames.append(list.name);
    }
}

QStringList CQueryMatch::GroupNames() const
{
    QStringList names;
    for (int group = 1; group <= CQueryDoc::kGroupCount; ++group)
        names << FormatMessage(ResString(kStrQueryMatchGroup), group);
    return names;
}

bool CQueryMatch::TransferData(bool store)
{
    CQueryDoc* query = queryDoc();
    if (!query)
        return true;
    auto* results = control<QRadioButton>(kFirstResultRadio)->group();
    if (store) {
        // A drop-down without a chosen entry gives -1, which is stored as 0, not used. In the same
        // way a checkedId of -1 makes group 0 the result.
        for (int group = 0; group < CQueryDoc::kGroupCount; ++group)
            query->m_bGroupUsed[size_t(group)] = std::max(0, m_use[size_t(group)]->currentIndex());
        query->m_nResultGroup = std::max(0, results->checkedId());
        return true;
    }
    for (int group = 0; group < CQueryDoc::kGroupCount; ++group)
        m_use[size_t(group)]->setCurrentIndex(std::clamp(query->m_bGroupUsed[size_t(group)], 0, 1));
    // button gives null for a number that no radio has; the radio checked before then stays
    // checked.
    if (QAbstractButton* result = results->button(query->m_nResultGroup))
        result->setChecked(true);
    FillRelationList();
    EnableControls();
    return true;
}

// Works from the drop-downs, not from the definition. With uses 1, 0, 1, 0 the count is 2 and the
// relation table is open; with 1, 0, 0, 0 it is disabled.
void CQueryMatch::EnableControls()
{
    int used = 0;
    for (int group = 0; group < CQueryDoc::kGroupCount; ++group) {
        const bool inUse = m_use[size_t(group)]->currentIndex() > 0;
        control(kFirstResultRadio + group)->setEnabled(inUse);
        used += inUse ? 1 : 0;
    }
    m_relations->setEnabled(used > 1);
}

// The table takes ownership of the new cell and disposes of the one it replaces. An entry outside
// the list shows as no choice, index -1.
QComboBox* CQueryMatch::MakeCell(int row, int column, const QStringList& entries, int entry)
{
    auto* cell = new QComboBox;
    cell->addItems(entries);
    cell->setCurrentIndex(entry >= 0 && entry < entries.size() ? entry : -1);
    m_relations->setCellWidget(row, column, cell);
    // The row is looked up when the choice is made, not captured, while the column is fixed for
    // the life of the cell.
    connect(cell, &QComboBox::activated, this, [this, cell, column](int index) {
        for (int r = 0; r < m_relations->rowCount(); ++r) {
            if (m_relations->cellWidget(r, column) == cell) {
                OnCellChosen(r, column, index);
                return;
            }
        }
    });
    return cell;
}

// A negative linkIndex makes the new-relation row, whose cells all start without a choice.
// Otherwise the index must be valid in m_Links.
void CQueryMatch::AddRelationRow(int linkIndex)
{
    const int row = m_relations->rowCount();
    m_relations->insertRow(row);
    auto* head = new QTableWidgetItem;
    head->setData(Qt::UserRole, linkIndex);
    m_relations->setItem(row, 0, head);
    if (linkIndex < 0) {
        for (int column = 0; column < 4; ++column)
            MakeCell(row, column, column == 0 || column == 3 ? GroupNames() : column == 1 ? m_yesNo : m_relationNames, -1);
        return;
    }
    const CQueryLinkSet& link = queryDoc()->m_Links.at(linkIndex);
    MakeCell(row, 0, GroupNames(), link.m_nGroup);
    MakeCell(row, 1, m_yesNo, link.m_bNot != 0 ? 1 : 0);
    MakeCell(row, 2, m_relationNames, link.m_nRelation);
    // m_nOtherGroup has two meanings: a position in m_listNames for the list relation, a group
    // number from 0 for the others.
    const bool list = link.m_nRelation == kListRelation;
    MakeCell(row, 3, list ? m_listNames : GroupNames(), link.m_nOtherGroup);
}

// Needs a query; both callers check for one first. m_filling makes OnCellChosen ignore calls while
// the rows are being built.
void CQueryMatch::FillRelationList()
{
    m_filling = true;
    m_relations->setRowCount(0);
    for (int i = 0; i < queryDoc()->m_Links.size(); ++i)
        AddRelationRow(i);
    AddRelationRow(-1);
    m_filling = false;
}

int CQueryMatch::CellEntry(int row, int column) const
{
    auto* cell = qobject_cast<QComboBox*>(m_relations->cellWidget(row, column));
    return cell ? cell->currentIndex() : -1;
}

QString CQueryMatch::CellText(int row, int column) const
{
    auto* cell = qobject_cast<QComboBox*>(m_relations->cellWidget(row, column));
    return cell ? cell->currentText() : QString();
}

void CQueryMatch::OnCellChosen(int row, int column, int entry)
{
    CQueryDoc* query = queryDoc();
    if (!query || m_filling || row < 0 || row >= m_relations->rowCount())
        return;
    // With two links, row 2 is the new-relation row and carries -1. A choice there appends link 2,
    // gives the row index 2 and adds row 3 as the next new-relation row.
    int index = m_relations->item(row, 0)->data(Qt::UserRole).toInt();
    if (index < 0) {
        // The new-relation row becomes a link; its other cells show their
        // first entries, and a new-relation row follows.
        query->m_Links.append(CQueryLinkSet());
        index = int(query->m_Links.size()) - 1;
        m_relations->item(row, 0)->setData(Qt::UserRole, index);
        for (int other = 0; other < 4; ++other) {
            if (other != column)
                qobject_cast<QComboBox*>(m_relations->cellWidget(row, other))->setCurrentIndex(0);
        }
        m_filling = true;
        AddRelationRow(-1);
        m_filling = false;
    }
    // Taken only after the append above, which may move the links in memory and would leave an
    // earlier reference dangling.
    CQueryLinkSet& link = query->m_Links[index];
    switch (column) {
    case 0: link.m_nGroup = entry; break;
    case 1: link.m_bNot = entry == 1 ? 1 : 0; break;
    case 2: {
        const bool wasList = link.m_nRelation == kListRelation;
        link.m_nRelation = entry;
        // Only a switch to or from the list relation replaces the target cell; between two group
        // relations the chosen target stays. The cell replaced is in column 3, never the column 2
        // cell whose signal is being handled.
        if (wasList != (entry == kListRelation)) {
            // The target changes kind: none is chosen yet.
            MakeCell(row, 3, entry == kListRelation ? m_listNames : GroupNames(), -1);
            link.m_nListID = 0;
            link.m_nOtherGroup = -1;
        }
        break;
    }
    case 3:
        link.m_nOtherGroup = entry;
        // value gives 0 when the entry is outside m_listIds, and relations between groups keep 0
        // as well.
        link.m_nListID = link.m_nRelation == kListRelation ? m_listIds.value(entry) : 0;
        break;
    default: break;
    }
    emit pageChanged();
}

void CQueryMatch::OnDeleteRow(int row)
{
    CQueryDoc* query = queryDoc();
    if (!query || row < 0 || row >= m_relations->rowCount())
        return;
    const int index = m_relations->item(row, 0)->data(Qt::UserRole).toInt();
    if (index >= 0) {
        // Removing link 1 of three turns link 2 into link 1, so the indices held by the later rows
        // are stale until the list is filled again.
        query->m_Links.removeAt(index);
        FillRelationList();
    }
    emit pageChanged();
}

void CQueryMatch::OnClear()
{
    CQueryDoc* query = queryDoc();
    if (!query)
        return;
    // The definition itself is cleared, so that the clear lasts.
    query->m_bGroupUsed = {1, 0, 0, 0};
    query->m_nResultGroup = 0;
    query->m_Links.clear();
    // Loads without storing first; a store here would write the old drop-downs and radio over the
    // values just reset.
    TransferData(false);
    emit pageChanged();
}

bool CQueryMatch::OnKillActive()
{
    CQueryDoc* query = queryDoc();
    if (!query)
        return true;
    // The store comes first so that the checks below see the drop-downs as they stand now.
    TransferData(true);
    int first = -1;
    // Counting down leaves the lowest used group in first: with uses 0, 1, 0, 1 it becomes 3, then
    // 1.
    for (int group = CQueryDoc::kGroupCount - 1; group >= 0; --group) {
        if (query->m_bGroupUsed[size_t(group)] > 0)
            first = group;
    }
    if (first < 0) {
        ErrorBoxRes(kStrNoGroupInUse, 0);
        return false;
    }
    if (query->m_bGroupUsed[size_t(std::clamp(query->m_nCurrentGroup, 0, 3))] <= 0)
        query->m_nCurrentGroup = first;
    return true;
}
