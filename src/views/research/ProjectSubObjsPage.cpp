/*
 * Shows the objectives as a tree and turns what the user does there into calls on the project
 * view. Fill reads the nodes from the database and builds the items, each carrying its objective
 * id under kIdRole, by which the handlers identify the record. Choosing, renaming, deleting and
 * dragging go to the view; when a rename or a move is refused, Fill puts the tree back to what the
 * database holds. m_filling is set while code changes items or the selection, so that the signals
 * this raises are not handled as user actions.
 */
#include "views/research/ProjectSubObjsPage.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/ProjectSet.h"
#include "platform/MessageBoxes.h"
#include "research/ResearchRows.h"
#include "ui/controls/MyTreeCtrl.h"
#include "views/research/ProjectView.h"
#include "ui/ControlNames.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <functional>

namespace {

enum : int {
    kStrProjectSubObjsCaption = 42423,
    kStrExpand = 42424,
    kStrCollapse = 42425,
    kStrProjectSubObjsAskDelete = 2163,
    kStrProjectSubObjsStatuses = 1931,
};
constexpr int kIdRole = Qt::UserRole;

// A label being edited takes every key: the main window's shortcuts (Ctrl+N
// would start a new objective, Delete delete one) stay off until the edit
// ends. A key press that the editor claims at shortcut time is delivered to
// it instead of triggering the window's action.
class KeysToEditor : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        return QObject::eventFilter(watched, event);
    }
};

class LabelDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The filter is a child of the editor and is destroyed with it, so each edit gets a fresh
        // one and nothing has to be removed afterwards.
        if (editor)
            editor->installEventFilter(new KeysToEditor(editor));
        return editor;
    }
};

} // namespace

CProjectSubObjsPage::CProjectSubObjsPage(CProjectView* view)
    : CMyPage(kTemplateId, ResString(kStrProjectSubObjsCaption))
    , m_view(view)
{
    SetMarkKind(kTypeObjective);
    auto* layout = new QVBoxLayout(this);
    tree = new CMyTreeCtrl(this);
    NameControl(tree, u"objectiveTree", 2180);
    tree->setHeaderHidden(true);
    tree->SetOptions(CMyTreeCtrl::kDragItems);
    tree->setDragDropMode(QAbstractItemView::InternalMove);
    // Double clicking is not among the triggers, so it does not start a rename.
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree->setItemDelegate(new LabelDelegate(tree));
    layout->addWidget(tree, 1);
    auto* buttons = new QHBoxLayout;
    expandButton = new QPushButton(ResString(kStrExpand), this);
    NameControl(expandButton, u"expandButton", 2294);
    collapseButton = new QPushButton(ResString(kStrCollapse), this);
    NameControl(collapseButton, u"collapseButton", 2295);
    buttons->addWidget(expandButton);
    buttons->addWidget(collapseButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(expandButton, &QPushButton::clicked, this, [this] { ExpandAll(); });
    connect(collapseButton, &QPushButton::clicked, this, [this] { CollapseAll(); });
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_filling || !item)
            return;
        const int id = item->data(0, kIdRole).toInt();
        // The check against the shown id keeps a selection that merely follows the view from
        // loading the same record again.
        if (id > 0 && id != m_view->GetShownID())
            m_view->GoToRecord(id, false);
    });
    // Only a label the user edited renames: items the tree copies while it
    // moves a branch change their texts too.
    connect(tree->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] {
        // The signal names the editor and not the item, so the current item is taken as the one
        // edited. setItemDelegate made its own connection to this signal earlier, and Qt calls
        // slots in the order of connection, so the new text is already in the item when it is read
        // here.
        if (QTreeWidgetItem* item = tree->currentItem(); item && !m_filling)
            LabelEdited(item, item->text(0));
    });
    connect(tree, &CMyTreeCtrl::deleteRequested, this, [this](QTreeWidgetItem* item) {
        if (item)
            m_view->DeleteObjective(item->data(0, kIdRole).toInt(), true);
    });
    connect(tree, &CMyTreeCtrl::branchMoved, this, [this](QTreeWidgetItem* item) {
        // The tree moved the branch; the database decides, and the tree is
        // built again from it either way.
        if (m_filling || !item)
            return;
        const int id = item->data(0, kIdRole).toInt();
        QTreeWidgetItem* parent = item->parent();
        const int target = parent ? parent->data(0, kIdRole).toInt() : 0;
        // After a successful move the view refills the tree itself; Fill is needed here only to
        // undo a move that was refused.
        if (!m_view->MoveObjective(id, target))
            Fill();
    });
}

void CProjectSubObjsPage::SetupControls()
{
    Fill();
}

void CProjectSubObjsPage::LoadRecord()
{
    // Only an empty tree is built here. Otherwise refreshing the one item is enough, and the
    // branches the user has opened stay open, which a rebuild would lose.
    if (tree->topLevelItemCount() == 0)
        Fill();
    RefreshItem(m_view->GetShownID());
    SelectShown();
    CMyPage::LoadRecord();
}

void CProjectSubObjsPage::Decorate(QTreeWidgetItem* item, const QString& name, int status, int priority)
{
    // The earlier value is put back instead of false, because Fill calls this in the middle of its
    // own run and must stay marked as filling.
    const bool wasFilling = m_filling;
    m_filling = true;
    item->setText(0, name);
    // The status is the position in the string's list, counted from 0; a number outside it gives
    // an empty tip.
    item->setToolTip(0, ResString(kStrProjectSubObjsStatuses).split(QLatin1Char(';')).value(status));
    item->setData(0, Qt::UserRole + 1, status);
    QFont font = tree->font();
    font.setBold(priority == 1);
    item->setFont(0, font);
    // Tree widget items are not editable by default, so without this flag a label could not be
    // renamed.
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    m_filling = wasFilling;
}

void CProjectSubObjsPage::Fill()
{
    m_filling = true;
    tree->clear();
    // Nodes are grouped by parent id first, so the tree can be built whatever order parents and
    // children come in; siblings keep the order they are read in. With node 1 under 0, and nodes 2
    // and 3 under 1, the walk from 0 places 1, then 2 and 3 beneath it.
    QHash<int, QList<ObjectiveNode>> children;
    for (const ObjectiveNode& node : ObjectiveNodes(*m_view->projects()->GetDatabase()))
        children[node.parent].append(node);
    QList<int> placed;
    std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* parent, int parentId) {
        // A node without children gets an empty list here, which ends the recursion.
        for (const ObjectiveNode& node : children.value(parentId)) {
            if (placed.contains(node.id))
                continue; // a loop in the data is shown once
            placed.append(node.id);
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            item->setData(0, kIdRole, node.id);
            Decorate(item, node.name, node.status, node.priority);
            add(item, node.id);
        }
    };
    add(nullptr, 0);
    m_filling = false;
    SelectShown();
}

QTreeWidgetItem* CProjectSubObjsPage::FindItem(int id) const
{
    if (id <= 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, kIdRole).toInt() == id)
            return *it;
    }
    return nullptr;
}

void CProjectSubObjsPage::SelectShown()
{
    // When the shown record has no item, the present selection is left alone.
    if (QTreeWidgetItem* item = FindItem(m_view->GetShownID())) {
        const bool wasFilling = m_filling;
        m_filling = true;
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
        m_filling = wasFilling;
    }
}

void CProjectSubObjsPage::InsertItem(int id)
{
    if (tree->topLevelItemCount() == 0 && !isSetUp())
        return; // built when the page is first shown
    Fill();
    // Editing starts only when the page is visible, so that a new objective made from another page
    // does not open an editor out of sight.
    if (QTreeWidgetItem* item = FindItem(id); item && m_view->sheet() && isVisible())
        tree->editItem(item);
}

void CProjectSubObjsPage::RemoveItem(int id)
{
    // Deleting a tree item takes it and its child items out of the tree; a null result from
    // FindItem makes this do nothing.
    delete FindItem(id);
}

void CProjectSubObjsPage::RefreshItem(int id)
{
    QTreeWidgetItem* item = FindItem(id);
    CProjectSet& set = *m_view->projects();
    // The view's set holds the shown record, so only that item can be redrawn from it. A call for
    // another id changes nothing.
    if (item && id == m_view->GetShownID())
        Decorate(item, set.GetDisplayName(), set.m_Status, set.m_Priority);
}

bool CProjectSubObjsPage::LabelEdited(QTreeWidgetItem* item, const QString& text)
{
    if (!item)
        return false;
    const int id = item->data(0, kIdRole).toInt();
    const QString name = text.trimmed();
    if (!name.isEmpty()) {
        const bool renamed = m_view->RenameObjective(id, name);
        if (!renamed)
            Fill();
        return renamed;
    }
    // The question is asked here, so the view is told not to ask again. A successful delete also
    // destroys the item through RemoveItem, so it must not be used after this call. Declining
    // brings the old label back through Fill.
    if (!ConfirmBox(ResString(kStrProjectSubObjsAskDelete), id) || !m_view->DeleteObjective(id, false)) {
        Fill();
        return false;
    }
    return true;
}

bool CProjectSubObjsPage::Drop(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!dragged)
        return false;
    // Both ids are read before the drop, because the move ends in a Fill that destroys the items
    // behind these pointers.
    const int id = dragged->data(0, kIdRole).toInt();
    const int targetId = target ? target->data(0, kIdRole).toInt() : 0;
    if (!tree->DropBranch(dragged, target))
        return false;
    // The result is checked in the database and not in the tree: dropping 7 on 3 succeeds when the
    // parent stored for 7 is 3. Without a target the expected parent is 0, which a null parent
    // matches as well.
    CProjectSet check(m_view->projects()->GetDatabase());
    return check.OpenChecked() && check.FindByID(id) && LongOrZero(check.m_ParentID) == targetId;
}

void CProjectSubObjsPage::ExpandAll()
{
    if (tree->topLevelItemCount() > 0)
        tree->ExpandAll(tree->topLevelItem(0));
    // Expanding shifts the rows, so the shown objective is scrolled into view again.
    SelectShown();
}

void CProjectSubObjsPage::CollapseAll()
{
    // Only the top level is closed; branches below keep their state and appear as they were when a
    // project is opened again.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->collapseItem(tree->topLevelItem(i));
}
