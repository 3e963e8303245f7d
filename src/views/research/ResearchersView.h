// The record view of researchers: one researcher at a time on the general
// page (name, the individual who is the researcher, languages, record file
// number, a note, the choice of the database's current researcher and the
// researcher's pictures) and the contact page (the researcher's addresses).
// Two database-wide commands act from here: every unstamped record takes
// the shown researcher, and another researcher is merged into the shown one.
//
// Guarantees:
// - Both commands ask first and change every row they touch, or none.
// - The merge never offers the shown researcher.
// - Addresses typed for a new researcher are linked to it once it is
//   written, never to record 0.
#pragma once

#include "views/research/ResearchRecordView.h"

class COwnedContactPage;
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
    bool DropsNewRecord() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;
    // Merge names what it does, or that a new record merges nothing.
    QString CommandLabel(int command) override;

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
    COwnedContactPage* contactPage() const { return m_contact; }

private:
    CResearchersSet* m_set = nullptr; // the view's table
    CResearchersGeneralPage* m_general = nullptr;
    COwnedContactPage* m_contact = nullptr;
};
