/*
 * Shows source templates one at a time from a single set in Name order, whose current row the five
 * pages share. The base view gets the set from OnGetRecordset, and TransferData passes loads and
 * saves on to the pages. Commands are tested by IsCommandEnabled before OnCommand runs them, and
 * moves follow the general page's list after a save. Duplicating works on two sets of its own,
 * then reopens the shared one to bring in the new row.
 */
#include "views/sources/TemplatesView.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTransaction.h"
#include "model/SourceTemplateSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "views/sources/RecordLookup.h"
#include "views/sources/TemplatesGeneralPage.h"
#include "views/sources/TemplatesLinksPage.h"
#include "views/sources/TemplatesNotesPage.h"
#include "views/sources/TemplatesSettingsPage.h"
#include "views/sources/TemplatesTemplatesPage.h"

#include <QLineEdit>

namespace {

enum : int {
    kStrTemplatesDuplicateCommand = 43236,
    kStrTemplateWord = 41757,
};

} // namespace

CTemplatesView::CTemplatesView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewSourceTemplates, parent)
    , m_set(std::make_unique<CSourceTemplateSet>(document.GetDatabase()))
{
    // The index comes before MoveFirst, so the first row is the first by name.
    if (m_set->OpenChecked() && m_set->SetIndex(QStringLiteral("Name"), false)) {
        try {
            m_set->MoveFirst();
        } catch (const DbException&) {
            // No templates: the view opens on a new one
        }
    }
    // The pages reach the set through the view, so it has to exist before them; the initialiser
    // list has already made it.
    m_general = new CTemplatesGeneralPage(this);
    m_settings = new CTemplatesSettingsPage(this);
    m_texts = new CTemplatesTemplatesPage(this);
    m_notes = new CTemplatesNotesPage(this);
    m_links = new CTemplatesLinksPage(this);
    for (CMyPage* page : Pages())
        sheet()->AddPage(page); // the sheet makes the view the page's owner
    SetHeaderLookups([this](const QString& typed) { GoToTypedId(typed); },
        [this](const QString& typed) { GoToTypedName(typed); });
}

CTemplatesView::~CTemplatesView()
{
    // Runs here because m_set is destroyed right after this body, and in the base destructor
    // virtual calls no longer reach this class.
    CancelRecord();
}

void CTemplatesView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewSourceTemplates, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        // Null for another kind of document or one without a database, since the constructor and
        // the pages rely on both.
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CTemplatesView(*database);
        view->OnInitialUpdate();
        return view;
    });
}

QList<CMyPage*> CTemplatesView::Pages() const
{
    // This order is also the order in which TransferData visits the pages.
    return {m_general, m_settings, m_texts, m_notes, m_links};
}

CIDNameSet* CTemplatesView::OnGetRecordset()
{
    return m_set && m_set->IsOpen() ? m_set.get() : nullptr;
}

void CTemplatesView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    // Read before the base call: ShowRecord stores the shown id once the view is initialised, so a
    // later read could give the row just opened instead of the remembered one.
    const int last = database()->GetLastRecordID(kViewSourceTemplates);
    CMyDaoRecordView::OnInitialUpdate();
    if (last > 0 && last != NO_VALUE && last != GetShownID())
        GoToRecord(last, true);
}

bool CTemplatesView::IsGlobalShown() const
{
    // The order matters: a new template is never the global one, wherever the set stands, and the
    // row is asked only when there is a current one.
    return m_set->GetEditMode() != dbEditAdd && !m_set->IsBOF() && !m_set->IsEOF() && m_set->IsGlobalTemplate();
}

bool CTemplatesView::ShowRecord()
{
    if (isInitialised()) {
        // A new template has no id yet and leaves the remembered one alone.
        if (const int id = GetShownID(); id > 0)
            database()->SetLastRecordID(kViewSourceTemplates, id);
        // Set on each showing, so leaving the Global Template enables the notes page again.
        sheet()->EnablePage(sheet()->GetPageIndex(m_notes), !IsGlobalShown());
    }
    const bool shown = CMyDaoRecordView::ShowRecord();
    // Comes after the base call, so the id and flags belong to the row now shown. Without a shown
    // id the flags are not read.
    HighlightRecordNumber(GetShownID() > 0 && (m_set->m_Flags & CSourceTemplateSet::kFlagHidden));
    return shown;
}

bool CTemplatesView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    for (CMyPage* page : Pages()) {
        // The first page that fails ends the loop: pages before it have already passed their
        // values to the set, pages after it have not.
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

bool CTemplatesView::SaveRecord()
{
    return SaveShownRecord();
}

bool CTemplatesView::DropsNewRecord()
{
    // The general page commits a named template; one still new was left
    // without a name.
    return true;
}

bool CTemplatesView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    case kCmdPreviousRecord:
        return ListMoveTarget(command) >= 0;
    case kCmdDuplicateItem:
        return GetShownID() > 0 && GetOptionsDoc().Editing != 1;
    case kCmdResetTreeWidth:
        return sheet()->GetActivePage() == m_texts || sheet()->GetActivePage() == m_links;
    default:
        return CMyDaoRecordView::IsCommandEnabled(command);
    }
}

bool CTemplatesView::OnCommand(int command)
{
    // Repeats the test behind the menu state, so a command sent by another route is refused under
    // the same conditions.
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    case kCmdPreviousRecord:
        return MoveInList(command);
    case kCmdDuplicateItem:
        return DuplicateTemplate() > 0;
    case kCmdResetTreeWidth:
        if (CMyPage* page = sheet()->GetActivePage())
            page->ApplyColumnWidths();
        return true;
    default:
        return CMyDaoRecordView::OnCommand(command);
    }
}

QString CTemplatesView::CommandLabel(int command)
{
    // The command names one template, not the window's plural.
    if (command == kCmdDuplicateItem)
        return ResString(kStrTemplatesDuplicateCommand).replace(QStringLiteral("%s"), ResString(kStrTemplateWord));
    return CMyDaoRecordView::CommandLabel(command);
}

// With the list 7, 3, 9 and template 3 shown, at is 1: Next gives row 2 and Previous row 0. If the
// filter leaves 3 out, at is -1: Next gives row 0 and Previous gives -2, which is refused. An
// empty list has last at -1, so no target passes, and a move to the row already shown gives -1 as
// well.
int CTemplatesView::ListMoveTarget(int command)
{
    const QList<int>& listed = m_general->listedIds();
    const int last = int(listed.size()) - 1;
    // A template the filter leaves out stands before the list's first row.
    const int at = int(listed.indexOf(GetShownID()));
    int target = -1;
    switch (command) {
    case kCmdFirstRecord: target = 0; break;
    case kCmdLastRecord: target = last; break;
    case kCmdNextRecord: target = at + 1; break;
    case kCmdPreviousRecord: target = at - 1; break;
    default: return -1;
    }
    return target >= 0 && target <= last && target != at ? target : -1;
}

bool CTemplatesView::MoveInList(int command)
{
    // The target is tested first, so a move with nowhere to go does not save.
    if (ListMoveTarget(command) < 0 || !SaveRecord())
        return false;
    // The save may have renamed the template and so reordered the list.
    const int target = ListMoveTarget(command);
    return target >= 0 && GoToRecord(m_general->listedIds().at(target), false);
}

int CTemplatesView::DuplicateTemplate()
{
    // Saving first lets the copy include what was just typed. A new template that still has no id
    // afterwards cannot be copied.
    if (!SaveRecord() || GetShownID() <= 0)
        return 0;
    const int original = GetShownID();
    // Separate sets for reading and writing leave the row and edit state of m_set alone until the
    // copy exists.
    CSourceTemplateSet from(m_set->GetDatabase());
    CSourceTemplateSet to(m_set->GetDatabase());
    if (!from.OpenChecked() || !from.FindByID(original) || !to.OpenChecked())
        return 0;
    const int copy = to.CopyTemplate(from, true);
    if (copy <= 0)
        return 0;
    // An edit still open on the shared set is dropped before the reopen; the typed input already
    // went through SaveRecord above.
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    m_set->Reopen();
    // The reopened set is put back in name order, and the list is refilled so that later moves can
    // find the copy.
    m_set->SetIndex(QStringLiteral("Name"), true);
    m_general->RefillList();
    return GoToRecord(copy, true) ? copy : 0;
}

bool CTemplatesView::GoToTypedId(const QString& text)
{
    return RecordLookup::GoToTypedId<CSourceTemplateSet>(*this, m_set->GetDatabase(), text);
}

bool CTemplatesView::GoToTypedName(const QString& text)
{
    return RecordLookup::GoToTypedName<CSourceTemplateSet>(*this, m_set->GetDatabase(), text, false);
}
