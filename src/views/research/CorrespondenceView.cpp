/*
 * Ties the correspondence pages to one recordset and handles moving, deleting and browsing. The
 * pages reach the current record through the view, so a change of record ends in ShowRecord or
 * GoToRecord. The move commands follow the row order of the log page, not the order of the table,
 * and save the record first. Where the set of listed records changes, the log is marked for refill
 * before ShowRecord, so that it is rebuilt when the record is loaded. An empty table is shown as a
 * new record being added.
 */
#include "views/research/CorrespondenceView.h"

#include "foundation/CountStrings.h"
#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CorrespondenceSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/list/MyListCtrl.h"
#include "views/research/CorrespondenceDetailsPage.h"
#include "views/research/CorrespondenceLinksPage.h"
#include "views/research/CorrespondenceLogPage.h"
#include "views/research/CorrespondencePickDialog.h"
#include "views/research/OwnedContactPage.h"


namespace {

enum : int {
    kStrCorrespondenceClearMarksCommand = 1956,
    kStrCorrespondenceDeleteSeveral = 1820,
    kStrCorrespondenceBrowseCaption = 1822,
};

// Shared by every correspondence window: one move at a time.
bool g_moving = false;

} // namespace

CCorrespondenceView::CCorrespondenceView(CTamrixDoc& document, QWidget* parent)
    : CResearchRecordView(document, kViewCorrespondence, std::make_unique<CCorrespondenceSet>(document.GetDatabase()), parent)
    , m_set(static_cast<CCorrespondenceSet*>(table()))
{
    SetCommandLabel(kCmdClearKindMarks, kStrCorrespondenceClearMarksCommand);
    m_log = new CCorrespondenceLogPage(this);
    m_details = new CCorrespondenceDetailsPage(this);
    // The addresses of the correspondent, under the letter of its kind.
    m_contact = new COwnedContactPage(document.GetDatabase(), [this] {
        // A record being added counts as a record even when the set stands at its end. Otherwise
        // the owner id is 0, and the fields of a missing record are not read.
        const bool onRecord = m_set->IsOpen() && (m_set->GetEditMode() != dbEditNone || !m_set->IsEOF());
        if (!onRecord)
            return COwnedContactPage::Owner{QStringLiteral("I"), 0};
        return COwnedContactPage::Owner{CorrespondentRefType(m_set->m_CorrespondentType), m_set->m_Correspondent};
    });
    m_links = new CCorrespondenceLinksPage(this);
    AddPages({m_log, m_details, m_contact, m_links});
}

CCorrespondenceView::~CCorrespondenceView() = default;

void CCorrespondenceView::RegisterView()
{
    RegisterViewOf<CCorrespondenceView>(kViewCorrespondence);
}

void CCorrespondenceView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    // Tested before the base class runs, as its initial update may change the state of the set.
    const bool empty = !m_set->IsOpen() || (m_set->IsEOF() && m_set->IsBOF());
    CResearchRecordView::OnInitialUpdate();
    // The edit mode is checked again so that an addition already begun is not started twice.
    if (empty && m_set->IsOpen() && m_set->GetEditMode() == dbEditNone) {
        m_set->AddNew();
        ShowRecord();
    }
}

bool CCorrespondenceView::SaveRecord()
{
    return SaveShownRecord();
}

bool CCorrespondenceView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    case kCmdPreviousRecord:
        // Enabled even at the first or last row; MoveInLog then finds no target and returns false.
        return m_set && m_set->IsOpen();
    default:
        return CResearchRecordView::IsCommandEnabled(command);
    }
}

bool CCorrespondenceView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    case kCmdPreviousRecord:
        return MoveInLog(command);
    case kCmdNewRecord:
        // A new record is not started on the links or contact page. If the switch to the log is
        // refused, the command ends before anything is added.
        if ((sheet()->GetActivePage() == m_links || sheet()->GetActivePage() == m_contact)
            && !sheet()->SetActivePage(m_log))
            return false;
        return CResearchRecordView::OnCommand(command);
    default:
        return CResearchRecordView::OnCommand(command);
    }
}

bool CCorrespondenceView::MoveInLog(int command)
{
    // Saving comes before RowIds because it can commit a new record and rebuild the log. The flag
    // turns away a second move raised while one is running.
    if (g_moving || !SaveRecord())
        return false;
    g_moving = true;
    const QList<int> ids = m_log->RowIds();
    const int current = ids.indexOf(GetShownID());
    int target = 0;
    // Steps over rows without an id, such as the empty one. With ids 7, 3, 9, 0 and 3 shown, next
    // gives 9, previous 7 and last 9.
    const auto firstFrom = [&ids](int from, int step) {
        for (int row = from; row >= 0 && row < ids.size(); row += step) {
            if (ids.at(row) > 0)
                return ids.at(row);
        }
        return 0;
    };
    switch (command) {
    case kCmdFirstRecord: target = firstFrom(0, 1); break;
    case kCmdLastRecord: target = firstFrom(int(ids.size()) - 1, -1); break;
    // If the shown record is not in the log, next and previous have no starting point and give 0;
    // first and last still work.
    case kCmdNextRecord: target = current >= 0 ? firstFrom(current + 1, 1) : 0; break;
    default: target = current >= 0 ? firstFrom(current - 1, -1) : 0; break;
    }
    const bool moved = target > 0 && target != GetShownID() && GoToRecord(target, true);
    g_moving = false;
    return moved;
}

bool CCorrespondenceView::DeleteRecords(const QList<int>& ids)
{
    if (ids.isEmpty() || GetOptionsDoc().Editing == 1)
        return false;
    if (!ConfirmBox(ResCountString(kStrCorrespondenceDeleteSeveral, {ids.size()}), int(ids.size())))
        return false;
    // The id is kept before the edit is cancelled, as it is needed afterwards to find a place near
    // the old one.
    const int shown = GetShownID();
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    if (!DeleteCorrespondenceRecords(m_set->GetDatabase(), ids)) {
        ShowRecord();
        return false;
    }
    m_log->MarkForRefill();
    // Stays on the shown record if it was not deleted. Otherwise the next higher id is taken, or
    // the last record if there is none: with 5 and 6 deleted from 4, 5, 6, 8 and 5 shown, 8 is
    // shown next.
    bool placed = !ids.contains(shown) && SeekRecord(shown);
    try {
        if (!placed)
            placed = m_set->Seek(QStringLiteral(">="), {shown});
        if (!placed && !(m_set->IsEOF() && m_set->IsBOF())) {
            m_set->MoveLast();
            placed = true;
        }
    } catch (const DbException&) {
        // A failed search is treated like an empty table: a new record is begun below.
        placed = false;
    }
    UpdateCaption(true);
    if (!placed) {
        // The log page is made active before the addition, as for the new record command.
        sheet()->SetActivePage(m_log);
        m_set->AddNew();
    }
    ShowRecord();
    return true;
}

int CCorrespondenceView::EditBrowseListWithPicker()
{
    CCorrespondencePickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrCorrespondenceBrowseCaption);
    // The picker works on the view's own filter through this pointer, so the extra filters survive
    // until the next run.
    picker.m_SavedExtra = &m_pickFilter;
    const int result = EditBrowseList(picker, pickerRunner());
    // After a cancel or a result of 0 the log keeps its rows and the record is not shown again.
    if (result != CPickDialog::kPickCancel && result != 0) {
        m_log->MarkForRefill();
        ShowRecord();
    }
    return result;
}

bool CCorrespondenceView::GoToTypedName(const QString& text)
{
    // A separate recordset does the search, so the shown record is not moved by it. If the table
    // cannot be opened, id 0 is passed on as not found.
    CCorrespondenceSet lookup(m_set->GetDatabase());
    return GoToFoundRecord(lookup.OpenChecked() ? lookup.FindByName(text, true) : 0, text);
}
