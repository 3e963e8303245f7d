/*
 * Ties the three pages of the research view to one table of targets and answers the commands and
 * requests that reach the view. A command is first checked against the active page and the editing
 * lock, then handled here or left to the base class. OpenTargetFor and GoToTypedName search
 * through a table object of their own, so the shown row stays put until the view really moves.
 * Whatever makes a new row saves the shown one first.
 */
#include "views/research/ResearchView.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ResearchSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "views/research/ResearchLinksPage.h"
#include "views/research/ResearchPickDialog.h"
#include "views/research/ResearchSearchPage.h"
#include "views/research/ResearchTargetPage.h"


namespace {

enum : int {
    kStrResearchClearMarksCommand = 2420,
    kStrResearchBrowseCaption = 2419,
};

} // namespace

// The base receives the set through the unique_ptr; m_set is a typed pointer to that same table,
// not a second owner.
CResearchView::CResearchView(CTamrixDoc& document, QWidget* parent)
    : CResearchRecordView(document, kViewResearch, std::make_unique<CResearchSet>(document.GetDatabase()), parent)
    , m_set(static_cast<CResearchSet*>(table()))
{
    SetCommandLabel(kCmdClearKindMarks, kStrResearchClearMarksCommand);
    m_target = new CResearchTargetPage(this);
    m_searches = new CResearchSearchPage(this);
    m_links = new CResearchLinksPage(this);
    AddPages({m_target, m_searches, m_links});
}

CResearchView::~CResearchView() = default;

void CResearchView::RegisterView()
{
    RegisterViewOf<CResearchView>(kViewResearch);
}

bool CResearchView::SaveRecord()
{
    return SaveShownRecord();
}

bool CResearchView::DropsNewRecord()
{
    // A target never committed by its page goes.
    return true;
}

int CResearchView::DeleteRecordWithLinks(int id)
{
    // The shown search goes with the target: its pending edit first.
    m_searches->CancelEdit();
    return CResearchRecordView::DeleteRecordWithLinks(id);
}

bool CResearchView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdDeleteItem:
        return GetOptionsDoc().Editing != 1 && sheet()->GetActivePage() == m_searches;
    case kCmdResetTreeWidth:
        return sheet()->GetActivePage() != m_searches;
    case kCmdCancelRecord:
        return true;
    default:
        return CResearchRecordView::IsCommandEnabled(command);
    }
}

bool CResearchView::OnCommand(int command)
{
    // Refusing a disabled command here keeps the deletion of a search behind the editing lock,
    // whichever way the command arrives.
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdDeleteItem:
        return m_searches->DeleteShownSearch();
    case kCmdResetTreeWidth:
        if (CMyPage* page = sheet()->GetActivePage())
            page->ApplyColumnWidths();
        return true;
    default:
        return CResearchRecordView::OnCommand(command);
    }
}

int CResearchView::OpenTargetFor(int type, int mainId, int subId)
{
    CResearchSet lookup(m_set->GetDatabase());
    if (!lookup.OpenChecked())
        return 0;
    const int found = lookup.FindTarget(type, mainId, subId, QString());
    if (found > 0)
        return GoToRecord(found, true) ? found : 0;
    // The shown record is saved before the row changes; if that fails, the view stays where it is
    // and the caller gets 0.
    if (GetOptionsDoc().Editing == 1 || !SaveRecord())
        return 0;
    // An edit still open after the save is dropped, so AddNew does not start on top of it.
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    sheet()->SetActivePage(m_target);
    m_set->AddNew();
    m_set->m_Type = type;
    m_set->m_MainID = mainId;
    m_set->m_SubID = subId;
    // The name is asked for after type and ids are in the row, so that it can draw on them.
    m_set->m_Name = m_set->GetDisplayName();
    if (!CommitNewRecord()) {
        CancelRecord();
        ShowRecord();
        return 0;
    }
    ShowRecord();
    m_target->FocusDescription();
    return GetShownID();
}

bool CResearchView::OpenSearch(int searchId)
{
    // The place being left is read before SetActivePage changes it.
    const int shown = GetShownID();
    CMyPage* before = sheet()->GetActivePage();
    const int fromSub = before ? before->GetSubItemID() : 0;
    const int fromPage = sheet()->GetActiveIndex();
    if (searchId <= 0 || !sheet()->SetActivePage(m_searches) || !m_searches->ShowSearch(searchId))
        return false;
    // Both ends carry the same target, as only the search changes: going from search 3 to search 7
    // of target 12 records 12, 3, 12, 7 and the page left.
    if (const auto& add = TheRecordViewHost().addHistoryEntry)
        add(this, shown, fromSub, shown, searchId, fromPage);
    return true;
}

int CResearchView::EditBrowseListWithPicker()
{
    CResearchPickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrResearchBrowseCaption);
    // The picker is a local object, while the filter it points to belongs to the view and so
    // outlasts it.
    picker.m_SavedExtra = &m_pickFilter;
    return EditBrowseList(picker, pickerRunner());
}

bool CResearchView::GoToTypedName(const QString& text)
{
    CResearchSet lookup(m_set->GetDatabase());
    return GoToFoundRecord(lookup.OpenChecked() ? lookup.FindOrAddByText(text.trimmed(), true, false) : 0, text);
}
