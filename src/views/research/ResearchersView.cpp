/*
 * Shows one researcher at a time on a general and a contact page, over a set that the base class
 * owns and m_set points into. Commands enter through OnCommand, which asks IsCommandEnabled first
 * and then merges, stamps, resets the layout or passes the command to the base. Merge and stamp
 * share one path: save the shown row, ask the user, drop an open edit, change rows across the
 * database, then show the record again. Lookups of other researchers use separate sets, so the
 * view's own row does not move.
 */
#include "views/research/ResearchersView.h"

#include "foundation/CountStrings.h"
#include "database/RecordMerge.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordTransaction.h"
#include "model/ResearchersSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "views/research/OwnedContactPage.h"
#include "views/research/ResearcherPickDialog.h"
#include "views/research/ResearchersGeneralPage.h"

namespace {

enum : int {
    kStrResearchersBrowseCaption = 2424,
    kStrResearchersMergeCaption = 2696,
    kStrResearchersMergeCommand = 2695,
    kStrMergeNothing = 2072,
    kStrResearchersConfirmMerge = 2697,
    kStrResearchersMergeDone = 42454,
    kStrConfirmStamp = 42453,
    kStrUpdated = 41659,
    kStrRowsChanged = 583,
};

} // namespace

// The base receives the set before m_set is initialised, so table() can already be read here. The
// downcast holds because this same initializer list creates the set as a CResearchersSet.
CResearchersView::CResearchersView(CTamrixDoc& document, QWidget* parent)
    : CResearchRecordView(document, kViewResearchers, std::make_unique<CResearchersSet>(document.GetDatabase()), parent)
    , m_set(static_cast<CResearchersSet*>(table()))
{
    m_general = new CResearchersGeneralPage(this);
    // The lambda reads the shown ID when it is called, so the contact page gets the current
    // researcher and not the one at construction.
    m_contact = new COwnedContactPage(document.GetDatabase(), [this] {
        return COwnedContactPage::Owner{QStringLiteral("R"), GetShownID()};
    });
    AddPages({m_general, m_contact});
}

CResearchersView::~CResearchersView() = default;

void CResearchersView::RegisterView()
{
    RegisterViewOf<CResearchersView>(kViewResearchers);
}

bool CResearchersView::SaveRecord()
{
    return SaveShownRecord();
}

bool CResearchersView::DropsNewRecord()
{
    // A researcher without a name is never written.
    return m_set->m_Name.trimmed().isEmpty();
}

QString CResearchersView::CommandLabel(int command)
{
    if (command == kCmdMergeRecord)
        return ResString(GetShownID() > 0 ? kStrResearchersMergeCommand : kStrMergeNothing);
    return CResearchRecordView::CommandLabel(command);
}

bool CResearchersView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdMergeRecord:
        return GetOptionsDoc().Editing != 1 && GetShownID() > 0;
    case kCmdStampRecords:
        return GetShownID() > 0;
    case kCmdCancelRecord:
        return true;
    case kCmdResetPageLayout:
        return sheet()->GetActivePage() == m_general;
    default:
        return CResearchRecordView::IsCommandEnabled(command);
    }
}

bool CResearchersView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    // The command methods return a row count or -1, so a run that changed 0 rows still counts as
    // carried out.
    case kCmdMergeRecord:
        return MergeResearcher() >= 0;
    case kCmdStampRecords:
        return StampUnstampedRecords() >= 0;
    case kCmdResetPageLayout:
        m_general->ResetLayout();
        return true;
    default:
        return CResearchRecordView::OnCommand(command);
    }
}

int CResearchersView::StampUnstampedRecords()
{
    const int id = GetShownID();
    if (id <= 0 || !SaveRecord())
        return -1;
    if (!ConfirmBox(ResString(kStrConfirmStamp), m_set->GetDisplayName()))
        return -1;
    // SaveRecord has succeeded by now; an edit still open on the view's row is dropped so that it
    // cannot put older values over the mass change.
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    int count = 0;
    // The body itself does not return false, so done is false only when RunAllOrNothing reports a
    // failure. The count is then not shown.
    const bool done = RunAllOrNothing(m_set->GetDatabase(), [&] {
        count = database()->Merging().RenumberResearcherEverywhere(-1, id);
        return true;
    });
    ShowRecord();
    if (!done)
        return -1;
    MessageBoxRes(1, kStrUpdated, FormatMessage(ResCountString(kStrRowsChanged, {count}), count));
    return count;
}

int CResearchersView::MergeResearcher()
{
    const int shown = GetShownID();
    if (shown <= 0 || GetOptionsDoc().Editing == 1 || !SaveRecord())
        return -1;
    CResearcherPickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrResearchersMergeCaption);
    picker.m_UseListAllowed = false;
    picker.m_AllowNew = false;
    picker.m_ExcludedIDs[0] = shown;
    const int result = pickerRunner() ? pickerRunner()(picker) : picker.DoModal();
    const int chosen = picker.m_ChosenID;
    // The shown ID is excluded in the picker and checked again here, because merging a researcher
    // into itself has no meaning.
    if (result != CPickDialog::kPickOne || chosen <= 0 || chosen == shown)
        return -1;
    CResearchersSet other(m_set->GetDatabase());
    if (!other.OpenChecked() || !other.FindByID(chosen))
        return -1;
    const QString chosenText = FormatMessage(QStringLiteral("%d {||b %s}"), chosen, other.GetDisplayName());
    const QString shownText = FormatMessage(QStringLiteral("%d {||b %s}"), shown, m_set->GetDisplayName());
    if (!ConfirmText(ResString(kStrResearchersConfirmMerge).arg(chosenText, shownText)))
        return -1;
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    int count = 0;
    // A database error is shown and turned into -1 instead of leaving the method, so the view is
    // still positioned and redrawn below.
    try {
        count = database()->Merging().MergeResearcher(shown, chosen);
    } catch (const DbException& error) {
        ErrorBox("%s", error.GetDescription());
        count = -1;
    }
    // Runs after success and failure alike: the view goes back to the surviving researcher before
    // its caption and pages are refreshed.
    SeekRecord(shown);
    UpdateCaption(true);
    ShowRecord();
    if (count < 0)
        return -1;
    MessageBoxRes(1, kStrResearchersMergeDone, FormatMessage(ResCountString(kStrRowsChanged, {count}), count));
    return count;
}

int CResearchersView::EditBrowseListWithPicker()
{
    CResearcherPickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrResearchersBrowseCaption);
    return EditBrowseList(picker, pickerRunner());
}

bool CResearchersView::GoToTypedName(const QString& text)
{
    CResearchersSet lookup(m_set->GetDatabase());
    // The id stays 0 when the set cannot be opened, which skips the picker step and leaves the
    // outcome to GoToFoundRecord.
    int id = lookup.OpenChecked() ? lookup.FindByName(text.trimmed(), true) : 0;
    // A name several researchers fit is settled in the picker.
    if (id > 0 && !lookup.m_bUniqueMatch)
        id = lookup.FindOrAdd(text.trimmed(), CResearchersSet::kFindAskToAdd, QString());
    return GoToFoundRecord(id, text);
}
