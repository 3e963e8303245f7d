// The record view of project objectives: one objective at a time under a
// sheet of four pages (its general data, the research targets and the
// correspondence linked to it, and the tree of every project with its
// sub-objectives). The view makes objectives as siblings or sub-objectives,
// deletes an objective with everything below it and moves one under
// another, through the objectives' tree rules.
//
// Guarantees:
// - The tree keys are renumbered when the view opens; new sub-objectives
//   and moves get theirs at once.
// - An objective never moves under itself or one of its own sub-objectives.
// - No new objective is made while the shown one still has its default name.
#pragma once

#include "research/ResearchPickFilter.h"
#include "views/research/ResearchRecordView.h"

class CProjectGeneralPage;
class CProjectItemsPage;
class CProjectSet;
class CProjectSubObjsPage;

class CProjectView : public CResearchRecordView
{
    Q_OBJECT

public:
    explicit CProjectView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CProjectView() override;

    static void RegisterView();

    bool SaveRecord() override;
    bool DropsNewRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    void RefreshHeader() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;
    QString CommandLabel(int command) override;

    // The name a new objective of the level gets.
    static QString DefaultName(int level);
    bool HasDefaultName();
    // A new objective after the shown one, or below it; its id, 0 when none
    // was made.
    int NewObjective();
    int NewSubObjective();
    // Deletes the objective with its sub-objectives after asking (unless
    // ask is false); false when declined or failed.
    bool DeleteObjective(int id, bool ask);
    // Makes dragged the last child of target; refused (false, nothing
    // written) onto itself or one of its own sub-objectives.
    bool MoveObjective(int dragged, int target);
    // Renames an objective (the shown one's row takes the name too).
    bool RenameObjective(int id, const QString& name);
    int EditBrowseListWithPicker() override;
    bool GoToTypedName(const QString& text) override;

    CProjectSet* projects() const { return m_set; }
    CProjectGeneralPage* generalPage() const { return m_general; }
    CProjectItemsPage* researchPage() const { return m_research; }
    CProjectItemsPage* correspondencePage() const { return m_correspondence; }
    CProjectSubObjsPage* treePage() const { return m_tree; }
    ObjectivePickFilter& pickFilter() { return m_pickFilter; }

private:
    // Puts the set on the objective again after a write through the tree
    // rules, and shows it.
    bool ShowObjective(int id);

    CProjectSet* m_set = nullptr; // the view's table
    CProjectGeneralPage* m_general = nullptr;
    CProjectItemsPage* m_research = nullptr;
    CProjectItemsPage* m_correspondence = nullptr;
    CProjectSubObjsPage* m_tree = nullptr;
    ObjectivePickFilter m_pickFilter;
};
