// The tree page of the project view: every project with its objectives,
// depth first, each showing its status and, in bold, a first priority.
// Choosing an item shows that objective; dragging one onto another makes
// it that objective's last sub-objective (never under itself or one of its
// own sub-objectives); editing a label renames, and emptying it asks
// whether to delete the objective. While a label is edited the main
// window's keyboard shortcuts are off: every key goes to the label.
#pragma once

#include "ui/MyPage.h"

class CMyTreeCtrl;
class CProjectView;
class QPushButton;
class QTreeWidgetItem;

class CProjectSubObjsPage : public CMyPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1655;

    explicit CProjectSubObjsPage(CProjectView* view);

    void SetupControls() override;
    void LoadRecord() override;

    // Builds the whole tree again and selects the shown objective.
    void Fill();
    QTreeWidgetItem* FindItem(int id) const;
    // What the view tells the tree.
    void InsertItem(int id);
    void RemoveItem(int id);
    void RefreshItem(int id);
    // A label the user edited: a new name, or (empty) a delete after asking.
    bool LabelEdited(QTreeWidgetItem* item, const QString& text);
    // A drop of one item on another (none: the top level), through the view.
    bool Drop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void ExpandAll();
    void CollapseAll();

    CMyTreeCtrl* tree = nullptr;
    QPushButton* expandButton = nullptr;
    QPushButton* collapseButton = nullptr;

private:
    void Decorate(QTreeWidgetItem* item, const QString& name, int status, int priority);
    void SelectShown();

    CProjectView* m_view;
    bool m_filling = false;
};
