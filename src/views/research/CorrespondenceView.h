// The record view of correspondence: one letter, call, visit ... at a time,
// under a sheet of four pages: the log (every record in a list, edited in
// place), the details of the shown record, the correspondent's addresses
// and the project objectives it serves. Moving between records follows the order of the log's rows.
//
// Guarantees:
// - Moving away saves first; a new record nobody filled in is never written.
// - Deleting several records from the log takes each through its cascade,
//   all or nothing.
// - A move while another move runs is refused.
#pragma once

#include "research/CorrespondenceLog.h"
#include "views/research/ResearchRecordView.h"

class CCorrespondenceDetailsPage;
class CCorrespondenceLinksPage;
class CCorrespondenceLogPage;
class CCorrespondenceSet;
class COwnedContactPage;

class CCorrespondenceView : public CResearchRecordView
{
    Q_OBJECT

public:
    explicit CCorrespondenceView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CCorrespondenceView() override;

    // Makes the frame open this view for its view kind.
    static void RegisterView();

    void OnInitialUpdate() override;
    bool SaveRecord() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;

    // First, last, next and previous by the log's rows; false when the view
    // stays (no such row, the record could not be saved, a move runs).
    bool MoveInLog(int command);
    // Deletes the records after asking (string 1820 with their number);
    // false when declined or failed. The view then shows a neighbour, or a
    // new record when none is left.
    bool DeleteRecords(const QList<int>& ids);
    // Runs the browse-list picker with the view's kept filter.
    int EditBrowseListWithPicker() override;
    // A typed text goes to the record it describes; false (and the header
    // back) when none.
    bool GoToTypedName(const QString& text) override;

    CCorrespondenceSet* correspondence() const { return m_set; }
    CCorrespondenceLogPage* logPage() const { return m_log; }
    CCorrespondenceDetailsPage* detailsPage() const { return m_details; }
    COwnedContactPage* contactPage() const { return m_contact; }
    CCorrespondenceLinksPage* linksPage() const { return m_links; }
    CorrespondenceFilter& pickFilter() { return m_pickFilter; }

private:
    CCorrespondenceSet* m_set = nullptr; // the view's table
    CCorrespondenceLogPage* m_log = nullptr;
    CCorrespondenceDetailsPage* m_details = nullptr;
    COwnedContactPage* m_contact = nullptr;
    CCorrespondenceLinksPage* m_links = nullptr;
    CorrespondenceFilter m_pickFilter;
};
