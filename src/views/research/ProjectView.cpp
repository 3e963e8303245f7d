/*
 * Runs the record view of projects and their objectives: it creates the pages, carries out the
 * commands that add, delete, move and rename, and keeps the tree page in step with the database.
 * Adding and moving follow one order: save the shown record, cancel an edit still open on m_set,
 * change the data, then update the tree and show the resulting record. Deleting and moving work
 * through a second CProjectSet, so that finding the other record does not shift the shown one.
 * Level 0 is a project, and deeper levels are objectives within it. An Editing option of 1 blocks
 * these changes.
 */
#include "views/research/ProjectView.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/FieldCodesLinkSet.h"
#include "model/ProjectSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "views/research/ProjectCorrespondencePage.h"
#include "views/research/ProjectGeneralPage.h"
#include "views/research/ProjectPickDialog.h"
#include "views/research/ProjectResearchPage.h"
#include "views/research/ProjectSubObjsPage.h"


namespace {

enum : int {
    kStrProjectClearMarksCommand = 2172,
    kStrProjectDefaultName = 2652,
    kStrDeleteProject = 2653,
    kStrDeleteObjective = 2654,
    kStrNewProject = 2169,
    kStrNewObjective = 2170,
    kStrNewResearchLink = 2166,
    kStrNewCorrespondenceLink = 2167,
    kStrNewSubObjective = 2168,
    kStrProjectBrowseCaption = 2171,
    kStrBrowseListEnded = 41686,
};

} // namespace

// The base class takes ownership of the new set, and m_set is only a typed pointer to the same
// object, so it must not be deleted here.
CProjectView::CProjectView(CTamrixDoc& document, QWidget* parent)
    : CResearchRecordView(document, kViewProjects, std::make_unique<CProjectSet>(document.GetDatabase()), parent)
    , m_set(static_cast<CProjectSet*>(table()))
{
    SetCommandLabel(kCmdClearKindMarks, kStrProjectClearMarksCommand);
    // The keys of the whole tree are brought up to date on every opening.
    if (m_set->IsOpen() && m_set->RenumberChildren(0))
        SeekRecord(0);
    m_general = new CProjectGeneralPage(this);
    m_research = new CProjectResearchPage(this);
    m_correspondence = new CProjectCorrespondencePage(this);
    m_tree = new CProjectSubObjsPage(this);
    AddPages({m_general, m_research, m_correspondence, m_tree});
}

CProjectView::~CProjectView() = default;

void CProjectView::RegisterView()
{
    RegisterViewOf<CProjectView>(kViewProjects);
}

void CProjectView::RefreshHeader()
{
    CMyDaoRecordView::RefreshHeader();
    // A record still being added is shown with a text in place of its number.
    if (m_set && m_set->IsOpen() && m_set->GetEditMode() == dbEditAdd)
        numberField()->setText(ResString(41572));
}

bool CProjectView::SaveRecord()
{
    return SaveShownRecord();
}

bool CProjectView::DropsNewRecord()
{
    // An objective without a name is never written.
    return m_set->m_Name.trimmed().isEmpty();
}

bool CProjectView::WritePendingRows()
{
    if (!CResearchRecordView::WritePendingRows())
        return false;
    // The field codes of the description link what they name.
    if (const int id = GetShownID(); id > 0) {
        // The links are filed under the objective's id, so a record without one is skipped, and
        // nothing is done unless the base class has written its rows.
        CFieldCodesLinkSet links(m_set->GetDatabase());
        links.SyncLinksForText(QStringLiteral("J"), id, m_set->m_Description, 0);
    }
    return true;
}

void CProjectView::PendingRowsWritten()
{
    CResearchRecordView::PendingRowsWritten();
    // The name, status or priority may have been changed on another page, so the tree item is
    // drawn again after the write.
    m_tree->RefreshItem(GetShownID());
}

QString CProjectView::DefaultName(int level)
{
    return FormatMessage(ResString(kStrProjectDefaultName), level);
}

bool CProjectView::HasDefaultName()
{
    if (!m_set || !m_set->IsOpen() || GetShownID() <= 0)
        return false;
    // The default name is built again from the record's own level and compared whole, so one added
    // letter is enough to count as renamed. While it still matches, no further objective can be
    // started from this one.
    return m_set->m_Name == DefaultName(LongOrZero(m_set->m_Level));
}

bool CProjectView::ShowObjective(int id)
{
    // The caption and pages are refreshed even when the id is not found; only the return value
    // tells the caller.
    const bool found = SeekRecord(id);
    UpdateCaption(true);
    ShowRecord();
    return found;
}

int CProjectView::NewObjective()
{
    if (GetOptionsDoc().Editing == 1 || HasDefaultName())
        return 0;
    // A blank row the view started (an empty table) gives way to the new
    // objective.
    if (IsAddingRecord())
        CancelRecord();
    if (!SaveRecord())
        return 0;
    const int current = GetShownID();
    // The new objective stands beside the shown one and takes its level for the name: next to a
    // level 2 objective it is 2. With nothing shown the level is 0, a project.
    const int level = current > 0 ? LongOrZero(m_set->m_Level) : 0;
    // The save above has stored the user's changes, so an edit still open can be dropped before
    // the same set is used to add a row.
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    const int added = m_set->AddObjectiveAfter(current, DefaultName(level));
    if (added <= 0) {
        ShowRecord();
        return 0;
    }
    // The item goes into the tree before the record is shown, so that the tree page can find and
    // select it.
    m_tree->InsertItem(added);
    ShowObjective(added);
    return added;
}

int CProjectView::NewSubObjective()
{
    const int current = GetShownID();
    // A sub-objective needs a parent with an id, so a record not yet written cannot have one. The
    // save comes last in the test and is not tried when an earlier condition fails.
    if (GetOptionsDoc().Editing == 1 || current <= 0 || HasDefaultName() || !SaveRecord())
        return 0;
    // One deeper than the shown record: 1 under a project, 3 under a level 2 objective. It is read
    // before the set adds its row.
    const int level = LongOrZero(m_set->m_Level) + 1;
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    const int added = m_set->AddSubObjective(current, DefaultName(level));
    if (added <= 0) {
        ShowRecord();
        return 0;
    }
    m_tree->InsertItem(added);
    ShowObjective(added);
    return added;
}

bool CProjectView::DeleteObjective(int id, bool ask)
{
    if (GetOptionsDoc().Editing == 1)
        return false;
    // An id of 0 means the shown record. If that is still being added, no stored row exists, so
    // cancelling is enough and no question is asked.
    if (id == 0 && IsAddingRecord()) {
        CancelRecord();
        ShowObjective(0);
        return true;
    }
    if (id == 0)
        id = GetShownID();
    if (id <= 0)
        return false;
    CProjectSet target(m_set->GetDatabase());
    if (!target.OpenChecked() || !target.FindByID(id))
        return false;
    const bool project = LongOrZero(target.m_Level) == 0;
    if (ask && !WarnConfirmBox(ResString(project ? kStrDeleteProject : kStrDeleteObjective), id, target.GetDisplayName()))
        return false;
    const bool shown = id == GetShownID();
    // The parent and siblings must be read before the delete, because the row that names them is
    // gone afterwards.
    const int parent = LongOrZero(target.m_ParentID);
    const int next = target.GetKey(id, CProjectSet::kNextSibling);
    const int previous = target.GetKey(id, CProjectSet::kPreviousSibling);
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    if (target.DeleteObjective(id, 0) <= 0) {
        ShowRecord();
        return false;
    }
    m_tree->RemoveItem(id);
    if (!shown) {
        ShowObjective(GetShownID());
        return true;
    }
    QList<int> browse = browseIds();
    if (isBrowseActive() && browse.removeAll(id) > 0) {
        if (browse.isEmpty()) {
            InfoBoxRes(kStrBrowseListEnded);
            ClearBrowseList();
        } else {
            SetBrowseIds(browse);
            // The cursor is held within the shortened list: if ids 4 and 7 remain and the cursor
            // is 2, the bound gives 1 and 7 is shown.
            return ShowObjective(browse.value(qBound(0, browseCursor(), int(browse.size()) - 1)));
        }
    }
    // The next sibling is preferred, then the previous one, then the parent. If objective 5 has no
    // next sibling, but 4 before it and parent 2, then 4 is shown.
    int neighbour = next > 0 ? next : previous > 0 ? previous : parent;
    if (neighbour <= 0) {
        // With no neighbour by key, whatever record the seek lands on is taken, provided the set
        // is not empty.
        SeekRecord(0);
        if (!m_set->IsEOF() && !m_set->IsBOF())
            neighbour = m_set->m_ID;
    }
    if (neighbour <= 0) {
        // Nothing left: a new project at once.
        NewObjective();
        return true;
    }
    ShowObjective(neighbour);
    return true;
}

bool CProjectView::MoveObjective(int dragged, int target)
{
    if (GetOptionsDoc().Editing == 1 || dragged <= 0 || dragged == target || !SaveRecord())
        return false;
    const int shown = GetShownID();
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    CProjectSet mover(m_set->GetDatabase());
    // The set takes the target first and the dragged objective second, the reverse of this
    // method's own order.
    const bool moved = mover.OpenChecked() && mover.MoveObjective(target, dragged);
    ShowObjective(moved ? dragged : shown);
    // The tree is rebuilt after the record is shown, because Fill ends by selecting the shown
    // objective, which is now the moved one. After a refusal the caller rebuilds the tree.
    if (moved)
        m_tree->Fill();
    return moved;
}

bool CProjectView::RenameObjective(int id, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (id <= 0 || trimmed.isEmpty() || GetOptionsDoc().Editing == 1)
        return false;
    // When the shown record is being edited, the name goes into that edit and is saved with it.
    // Writing it through another set would leave the old name in the open edit, ready to overwrite
    // the new one.
    if (id == GetShownID() && m_set->GetEditMode() == dbEditInProgress) {
        m_set->m_Name = trimmed;
        const bool saved = SaveRecord();
        ShowRecord();
        return saved;
    }
    CProjectSet other(m_set->GetDatabase());
    if (!other.OpenChecked() || !other.FindByID(id))
        return false;
    try {
        other.Edit();
        other.m_Name = trimmed;
        other.Update();
    } catch (const DbException& error) {
        ErrorBox("%s", error.GetDescription());
        return false;
    }
    // The rename counts as done only if Update has ended the edit.
    return other.GetEditMode() == dbEditNone;
}

QString CProjectView::CommandLabel(int command)
{
    const bool project = GetShownID() <= 0 || LongOrZero(m_set->m_Level) == 0;
    switch (command) {
    case kCmdNewRecord: return ResString(project ? kStrNewProject : kStrNewObjective);
    case kCmdAddItem: {
        // The wording depends on the active page, and OnCommand chooses its action by the same
        // test, so the two must be changed together.
        CMyPage* active = sheet()->GetActivePage();
        return ResString(active == m_research ? kStrNewResearchLink
                : active == m_correspondence ? kStrNewCorrespondenceLink
                                             : kStrNewSubObjective);
    }
    default: return CResearchRecordView::CommandLabel(command);
    }
}

bool CProjectView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdNewRecord:
        return GetOptionsDoc().Editing != 1 && !HasDefaultName();
    case kCmdAddItem:
        // Adding an item also needs a stored record to attach it to, which starting a new one does
        // not.
        return GetOptionsDoc().Editing != 1 && GetShownID() > 0 && !HasDefaultName();
    default:
        return CResearchRecordView::IsCommandEnabled(command);
    }
}

bool CProjectView::OnCommand(int command)
{
    // The state is checked again here, so a command sent while it is disabled does nothing.
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdNewRecord:
        return NewObjective() > 0;
    case kCmdAddItem: {
        CMyPage* active = sheet()->GetActivePage();
        if (active == m_research || active == m_correspondence) {
            // The cast holds only for the pages compared above; a page that is not a
            // CProjectItemsPage must not reach it.
            static_cast<CProjectItemsPage*>(active)->StartNewLink();
            return true;
        }
        return NewSubObjective() > 0;
    }
    case kCmdDeleteRecord:
        return DeleteObjective(0, true);
    default:
        return CResearchRecordView::OnCommand(command);
    }
}

int CProjectView::EditBrowseListWithPicker()
{
    CProjectPickDialog picker(this);
    // The document has to be set before the dialog runs, because its OnInitDialog hands it on to
    // the subtree field.
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrProjectBrowseCaption);
    // The filter lives in the view and not in the dialog, so it outlasts this call and is there
    // for the next picker.
    picker.m_SavedExtra = &m_pickFilter;
    return EditBrowseList(picker, pickerRunner());
}

bool CProjectView::GoToTypedName(const QString& text)
{
    // The name is looked up in a set of its own, so a failed search leaves the shown record in
    // place. If the set cannot be opened, 0 is passed on as nothing found.
    CProjectSet lookup(m_set->GetDatabase());
    return GoToFoundRecord(lookup.OpenChecked() ? lookup.FindByName(text, true) : 0, text);
}
