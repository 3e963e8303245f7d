#pragma once

#include <QTreeWidget>

class QHeaderView;

// A tree the user rearranges (project objectives): Delete and double clicks
// are reported to the owner, and, when allowed, an item is moved with its
// whole branch by dragging it onto another item. A branch is never dropped
// into itself.
class CMyTreeCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    // Option bits.
    enum : int { kDragItems = 0x08 };

    explicit CMyTreeCtrl(QWidget* parent = nullptr);

    void SetOptions(int options);
    int Options() const { return m_options; }

    // Expands the item, each following sibling and all their descendants.
    void ExpandAll(QTreeWidgetItem* first);
    // Copies the item (text, icon, data) as the last child of the new parent
    // (the top level when none), then its children under the copy, and
    // deletes the copied children; the caller deletes the old item. Returns
    // the copy. Texts are copied whole.
    QTreeWidgetItem* MoveBranch(QTreeWidgetItem* item, QTreeWidgetItem* newParent);
    // True when the possible ancestor is the item itself or one of its parents.
    static bool IsAncestor(const QTreeWidgetItem* item, const QTreeWidgetItem* possibleAncestor);
    // A drop of a dragged item onto the target (none: below every item):
    // false, with a beep, when the target lies inside the dragged branch.
    bool DropBranch(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

signals:
    // Delete pressed (the item is none when none is selected).
    void deleteRequested(QTreeWidgetItem* item);
    void itemOpened(QTreeWidgetItem* item);
    // A dragged branch was moved; the item is the moved item at its new place.
    void branchMoved(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int m_options = 0;
};

// Opens the list header's column menu at a point of the header.
void ShowHeaderMenu(QHeaderView* header, const QPoint& position, QMenu* menu);
