/*
 * Lets the user rearrange a tree and reports key presses and double clicks as signals. A drag ends
 * in dropEvent, which passes the current item and the item under the pointer to DropBranch; this
 * refuses a move into the dragged branch, or has MoveBranch rebuild the branch elsewhere, deletes
 * the old one and emits branchMoved. Pointers to items of the old branch are invalid after that,
 * so an owner must go on with the one the signal carries.
 */
#include "ui/controls/MyTreeCtrl.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

CMyTreeCtrl::CMyTreeCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { emit itemOpened(item); });
}

void CMyTreeCtrl::SetOptions(int options)
{
    m_options = options;
    const bool drag = (options & kDragItems) != 0;
    setDragEnabled(drag);
    setAcceptDrops(drag);
    setDropIndicatorShown(drag);
    setDragDropMode(drag ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

void CMyTreeCtrl::ExpandAll(QTreeWidgetItem* first)
{
    if (!first)
        return;
    QTreeWidgetItem* parent = first->parent();
    const int count = parent ? parent->childCount() : topLevelItemCount();
    const int start = parent ? parent->indexOfChild(first) : indexOfTopLevelItem(first);
    // Siblings before the first item are left alone: starting at the third of five handles indexes
    // 2 to 4. Passing each item's first child down covers all its children.
    for (int i = start; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : topLevelItem(i);
        item->setExpanded(true);
        if (item->childCount() > 0)
            ExpandAll(item->child(0));
    }
}

QTreeWidgetItem* CMyTreeCtrl::MoveBranch(QTreeWidgetItem* item, QTreeWidgetItem* newParent)
{
    auto* copy = new QTreeWidgetItem;
    // Text, icon and the Qt::UserRole value are all that is carried over. Anything else set on an
    // item, such as its expanded state or check mark, is lost in a move.
    for (int column = 0; column < columnCount(); ++column) {
        copy->setText(column, item->text(column));
        copy->setIcon(column, item->icon(column));
        copy->setData(column, Qt::UserRole, item->data(column, Qt::UserRole));
    }
    if (newParent)
        newParent->addChild(copy);
    else
        addTopLevelItem(copy);
    while (item->childCount() > 0) {
        QTreeWidgetItem* child = item->child(0);
        MoveBranch(child, copy);
        // Deleting the child takes it out of its parent, so child(0) is the next one and the loop
        // ends. Its own children were already moved by the call above.
        delete child;
    }
    return copy;
}

bool CMyTreeCtrl::IsAncestor(const QTreeWidgetItem* item, const QTreeWidgetItem* possibleAncestor)
{
    for (const QTreeWidgetItem* at = item; at; at = at->parent()) {
        if (at == possibleAncestor)
            return true;
    }
    return false;
}

bool CMyTreeCtrl::DropBranch(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    // IsAncestor counts the item itself, so dropping a branch on its own root is refused too. No
    // target means the top level.
    if (!dragged || (target && IsAncestor(target, dragged))) {
        QApplication::beep();
        return false;
    }
    QTreeWidgetItem* moved = MoveBranch(dragged, target);
    delete dragged;
    scrollToItem(moved);
    setCurrentItem(moved);
    emit branchMoved(moved);
    return true;
}

void CMyTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        emit deleteRequested(currentItem() && currentItem()->isSelected() ? currentItem() : nullptr);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CMyTreeCtrl::dropEvent(QDropEvent* event)
{
    if (!(m_options & kDragItems)) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* dragged = currentItem();
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // After a drag that reports a move, Qt's item view removes the selected rows itself.
    // DropBranch has already deleted the old item, and the new copy, by then current, could be
    // removed instead.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    DropBranch(dragged, target);
}

void ShowHeaderMenu(QHeaderView* header, const QPoint& position, QMenu* menu)
{
    if (!header || !menu)
        return;
    if (QWidget* list = header->parentWidget())
        list->setFocus();
    menu->exec(header->mapToGlobal(position));
}
