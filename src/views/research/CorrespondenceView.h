// The record view of correspondence: one letter, call, visit ... at a time,
// under a sheet of three pages: the log (every record in a list, edited in
// place), the details of the shown record and the project objectives it
// serves. Moving between records follows the order of the log's rows.
//
// Guarantees:
// - Moving away saves first; a new record nobody filled in is never written.
// - Deleting several records from the log takes each through its cascade,
//   all or nothing.
// - A move while another move runs is refused.
#pragma once

#include "research/CorrespondenceLog.h"
#include "ui/MyDaoRecordView.h"

#include <functional>
#include <memory>

class CCorrespondenceDetailsPage;
class CCorrespondenceLinksPage;
class CCorrespondenceLogPage;
class CCorrespondenceSet;

class CCorrespondenceView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    explicit CCorrespondenceView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CCorrespondenceView() override;

    // Makes the frame open this view for its view kind.
    static void RegisterView();

    CIDNameSet* OnGetRecordset() override;
    void OnInitialUpdate() override;
    bool ShowRecord() override;
    bool SaveRecord() override;
    bool TransferData(bool save) override;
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
    int EditBrowseListWithPicker();
    // Header boxes: a typed number goes to that record; a typed text to the
    // record it describes. False (and the header back) when none.
    bool GoToTypedNumber(const QString& text);
    bool GoToTypedName(const QString& text);

    // The picker runner (DoModal unless a test gives its own).
    using PickerRunner = CMyDaoRecordView::PickerRunner;
    void SetPickerRunner(PickerRunner run) { m_runPicker = std::move(run); }

    CCorrespondenceSet* correspondence() const { return m_set.get(); }
    CCorrespondenceLogPage* logPage() const { return m_log; }
    CCorrespondenceDetailsPage* detailsPage() const { return m_details; }
    CCorrespondenceLinksPage* linksPage() const { return m_links; }
    CorrespondenceFilter& pickFilter() { return m_pickFilter; }

private:
    std::unique_ptr<CCorrespondenceSet> m_set;
    CCorrespondenceLogPage* m_log = nullptr;
    CCorrespondenceDetailsPage* m_details = nullptr;
    CCorrespondenceLinksPage* m_links = nullptr;
    CorrespondenceFilter m_pickFilter;
    PickerRunner m_runPicker;
};
