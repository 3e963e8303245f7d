// The record view of researchers: one researcher at a time on the general
// page (name, the individual who is the researcher, languages, record file
// number, a note and the choice of the database's current researcher).
// Two database-wide commands act from here: every unstamped record takes
// the shown researcher, and another researcher is merged into the shown one.
//
// Guarantees:
// - Both commands ask first and change every row they touch, or none.
// - The merge never offers the shown researcher.
#pragma once

#include "views/research/ResearchRecordView.h"

class CResearchersGeneralPage;
class CResearchersSet;

class CResearchersView : public CResearchRecordView
{
    Q_OBJECT

public:
    explicit CResearchersView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CResearchersView() override;

    static void RegisterView();

    bool SaveRecord() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;

    // Stamps every row without a researcher with the shown one; the number
    // of rows changed, -1 when declined or failed.
    int StampUnstampedRecords();
    // Picks another researcher and merges it into the shown one; the number
    // of rows changed, -1 when nothing was merged.
    int MergeResearcher();
    int EditBrowseListWithPicker() override;
    bool GoToTypedName(const QString& text) override;

    CResearchersSet* researchers() const { return m_set; }
    CResearchersGeneralPage* generalPage() const { return m_general; }

private:
    CResearchersSet* m_set = nullptr; // the view's table
    CResearchersGeneralPage* m_general = nullptr;
};
