/*
 * Shows one citation at a time on five pages and creates new ones. The view owns the citation set
 * and the pages work on it through the view. On a save, WritePendingRows has the pages write what
 * they hold for other tables and then indexes the references in the citation's texts;
 * PendingRowsWritten tells pages that their entries are stored. Code that adds a citation or moves
 * to one it has made saves the shown record first and gives up if that fails.
 */
#include "views/sources/CitationsView.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/FieldCodesLinkSet.h"
#include "model/NotesSet.h"
#include "model/RecordTypes.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "views/sources/CitDataItemPage.h"
#include "views/sources/CitationPickDialog.h"
#include "views/sources/RecordLookup.h"
#include "views/sources/CitExcerptsPage.h"
#include "views/sources/CitFormattingPage.h"
#include "views/sources/CitGeneralPage.h"
#include "views/sources/CitNamesPage.h"

#include <QLineEdit>

namespace {

enum : int {
    kStrCitationsClearMarksCommand = 2264,
    kStrPickerCaption = 1831,
};

constexpr int kNamesPageIndex = 3;

// A new citation of one of these items makes AddNewCitation remember the citation shown before it;
// media counts among them.
bool IsNoteItem(int code)
{
    switch (code) {
    case kItemIndividualNoteG: case kItemIndividualNoteR: case kItemNameNoteG: case kItemNameNoteR:
    case kItemChildLinkNoteG: case kItemChildLinkNoteR: case kItemFamilyNoteG: case kItemFamilyNoteR:
    case kItemNoteG: case kItemNoteR: case kItemMedia:
        return true;
    default:
        return false;
    }
}

// Citations of a name, a media record or a place name no individual's
// names apply to.
bool HasNoNames(int code)
{
    return code == kItemName || (code >= kItemMedia && code <= kItemPlaceRecordLast);
}

} // namespace

CCitationsView::CCitationsView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewCitations, parent)
    , m_set(std::make_unique<CCitationsSet>(document.GetDatabase()))
{
    SetCommandLabel(kCmdClearKindMarks, kStrCitationsClearMarksCommand);
    if (m_set->OpenChecked() && m_set->SetIndex(QStringLiteral("PrimaryKey"), false)) {
        try {
            m_set->MoveFirst();
        } catch (const DbException&) {
            // No citations: the view shows none
        }
    }
    m_dataItem = new CCitDataItemPage(this);
    m_general = new CCitGeneralPage(this);
    m_excerpts = new CCitExcerptsPage(this);
    m_names = new CCitNamesPage(this);
    m_formatting = new CCitFormattingPage(this);
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_dataItem, m_general, m_excerpts, m_names, m_formatting})
        sheet()->AddPage(page); // the sheet makes the view the page's owner
    // The header: an id typed and left goes to that citation; a reference
    // typed and confirmed with Enter to the citation it names.
    SetHeaderLookups([this](const QString& typed) { GoToTypedId(typed); }, {});
    nameField()->setReadOnly(false);
    connect(nameField(), &QLineEdit::returnPressed, this, [this] { GoToTypedReference(nameField()->text()); });
    connect(this, &CMyDaoRecordView::browseListRequested, this, [this] { EditBrowseListWithPicker(); });
    // Enter also emits this signal while the field keeps the focus. The header is restored only
    // once the field was really left, which replaces a typed reference that led nowhere.
    connect(nameField(), &QLineEdit::editingFinished, this, [this] {
        if (!nameField()->hasFocus())
            RefreshHeader();
    });
}

CCitationsView::~CCitationsView()
{
    // The pages go with the sheet; the set must outlive their last save.
    CancelRecord();
}

void CCitationsView::RegisterView()
{
    // The factory gives no view for another kind of document or one without a database. The first
    // record is loaded after construction is complete.
    CFrameHost::RegisterViewFactory(kViewCitations, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CCitationsView(*database);
        view->OnInitialUpdate();
        return view;
    });
}

CIDNameSet* CCitationsView::OnGetRecordset()
{
    return m_set && m_set->IsOpen() ? m_set.get() : nullptr;
}

void CCitationsView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    // The stored id is read before the base class runs, because ShowRecord overwrites it with the
    // shown id once the view is initialised.
    const int last = database()->GetLastRecordID(kViewCitations);
    CMyDaoRecordView::OnInitialUpdate();
    if (last > 0 && last != NO_VALUE && last != GetShownID())
        GoToRecord(last, true);
}

bool CCitationsView::ShowRecord()
{
    if (isInitialised()) {
        const int id = GetShownID();
        bool names = true;
        if (id > 0) {
            database()->SetLastRecordID(kViewCitations, id);
            // A citation of a name, for example, switches the names page off; with no citation
            // shown the page stays enabled.
            names = !HasNoNames(CCitationsSet::ReadDataItemCode(m_set->m_DataItemCode));
        }
        sheet()->EnablePage(kNamesPageIndex, names);
    }
    const bool shown = CMyDaoRecordView::ShowRecord();
    // The id is tested first, so m_Exclude is not read when no citation is shown.
    HighlightRecordNumber(GetShownID() > 0 && m_set->m_Exclude);
    return shown;
}

bool CCitationsView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    // Pages that hold no data are passed over, and the first page that fails ends the transfer for
    // those after it.
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_dataItem, m_general, m_excerpts, m_names, m_formatting}) {
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

bool CCitationsView::SaveRecord()
{
    // Without an open set there is nothing to save, which counts as success so that callers may go
    // on.
    if (!m_set || !m_set->IsOpen())
        return true;
    // The view's own save leaves the citation's stamps as they are.
    m_set->m_UpdateOptions |= kUpdateKeepStamps;
    const bool saved = SaveShownRecord();
    // The option is taken back whether or not the save succeeded; left set, it would also keep the
    // stamps in later updates through this set.
    m_set->m_UpdateOptions &= ~kUpdateKeepStamps;
    return saved;
}

bool CCitationsView::DropsNewRecord()
{
    // A new citation is written once something was typed for a data item.
    return !m_set->HasChangedFields() || LongOrZero(m_set->m_DataItemRef) == 0;
}

bool CCitationsView::WritePendingRows()
{
    // The pages write first, so the links below are made from the texts as the pages left them.
    if (!WritePages())
        return false;
    // The texts' record references stay indexed.
    CFieldCodesLinkSet links(m_set->GetDatabase());
    const int id = m_set->m_ID;
    // A negative result from either text fails the save; 0 is a success. The two keys keep the
    // references of the lead text apart from those of the rationale.
    return links.SyncLinksForText(QStringLiteral("TL"), id, m_set->m_LeadText, CFieldCodesLinkSet::kRepair) >= 0
        && links.SyncLinksForText(QStringLiteral("TR"), id, m_set->m_Rationale, CFieldCodesLinkSet::kRepair) >= 0;
}

void CCitationsView::PendingRowsWritten()
{
    // These pages hold entries that must be read anew after a save. The names page, for one, sets
    // the citation it was loaded for to 0, which makes it fill its choices again.
    m_general->PendingWritten();
    m_names->PendingWritten();
    m_formatting->PendingWritten();
}

// The pages write in their order on the sheet, and the first failure keeps the later ones from
// writing.
bool CCitationsView::WritePages()
{
    // What the pages hold for other tables is written with the citation,
    // not when a page is left, so that one save is one change.
    return m_dataItem->WritePending() && m_general->WritePending() && m_excerpts->WritePending()
        && m_names->WritePending() && m_formatting->WritePending();
}

bool CCitationsView::EditingLocked() const
{
    return GetOptionsDoc().Editing == 1;
}

bool CCitationsView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdNewRecord:
        return false; // citations are made by citing a source
    case kCmdAddItem:
        return GetShownID() > 0 && !EditingLocked();
    case kCmdClearKindMarks:
        return database() != nullptr;
    case kCmdBrowseList:
        return database() != nullptr;
    default:
        return CMyDaoRecordView::IsCommandEnabled(command);
    }
}

bool CCitationsView::OnCommand(int command)
{
    // The state is tested here too, so a command that arrives without a menu or button having
    // asked is still refused, such as adding while editing is locked.
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdAddItem:
        return AddAnotherCitation() > 0;
    case kCmdClearKindMarks:
        database()->SetRecordMark(0, kTypeCitation, CRecordsetOwner::kMarkClear);
        RefreshHeader();
        return true;
    case kCmdBrowseList:
        return EditBrowseListWithPicker() != 0;
    default:
        return CMyDaoRecordView::OnCommand(command);
    }
}

int CCitationsView::EditBrowseListWithPicker()
{
    CCitationPickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrPickerCaption) + QStringLiteral(": ") + QString::number(GetShownID());
    // The filters live in the view, not in the picker, which ends with this method. The next
    // picker opened here therefore finds the filters of the last one.
    picker.m_SavedCitations = &m_browseFilter;
    picker.m_SavedCitationsPresent = &m_browseFilterPresent;
    return EditBrowseList(picker, m_runPicker);
}

// Goes to an existing citation of the item unless alwaysNew is set; the individuals, names and
// source are used only when one has to be added. Returns the id of the citation shown, or 0 when
// the save, the adding or the move failed.
int CCitationsView::CiteDataItem(int code, int ind1, int ind2, int ind3, int name1, int name2, int name3, int item,
    int source, bool alwaysNew)
{
    if (!SaveRecord())
        return 0;
    if (!alwaysNew) {
        // The search uses a set of its own, so the view's set keeps its position if nothing is
        // found.
        CCitationsSet lookup(m_set->GetDatabase());
        if (lookup.SeekDataItem(code, item)) {
            const int first = lookup.m_ID;
            return GoToRecord(first, true) ? GetShownID() : 0;
        }
    }
    return AddNewCitation(code, ind1, ind2, ind3, name1, name2, name3, item, source);
}

int CCitationsView::AddNewCitation(int code, int ind1, int ind2, int ind3, int name1, int name2, int name3, int item,
    int source)
{
    if (!SaveRecord())
        return 0;
    // The shown id is taken before the move below, after which it would be the new citation's.
    const int shown = GetShownID();
    CCitationsSet adder(m_set->GetDatabase());
    const int id = adder.AddCitation(code, ind1, ind2, ind3, name1, name2, name3, item, source);
    if (id <= 0)
        return 0;
    if (IsNoteItem(code))
        m_previousCitation = shown;
    // The record was saved above, so an edit still open on the set is given up before the set is
    // reopened.
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    // The row was added through another set. Reopening brings it into the view's set so that
    // GoToRecord can find it.
    m_set->Reopen();
    // A 0 here means that the view did not move; the new citation is already stored by then.
    return GoToRecord(id, true) ? id : 0;
}

int CCitationsView::AddAnotherCitation()
{
    if (!SaveRecord() || GetShownID() <= 0)
        return 0;
    CSourcesSet sources(m_set->GetDatabase());
    // The sign of the result is dropped because only the id is needed; 0 means that no source was
    // chosen, and nothing is added.
    const int chosen = qAbs(sources.FindOrAddByName(QString(), 0));
    if (chosen <= 0)
        return 0;
    // The new citation takes over the data item and its individuals, with null references passed
    // as 0. The three names start at 0 since they belong to the source that records them.
    return AddNewCitation(m_set->m_DataItemCode, LongOrZero(m_set->m_IndRef), LongOrZero(m_set->m_IndRef2),
        LongOrZero(m_set->m_IndRef3), 0, 0, 0, m_set->m_DataItemRef, chosen);
}

bool CCitationsView::GoToTypedId(const QString& text)
{
    return RecordLookup::GoToTypedId<CCitationsSet>(*this, m_set->GetDatabase(), text);
}

bool CCitationsView::GoToTypedReference(const QString& text)
{
    return RecordLookup::GoToTypedName<CCitationsSet>(*this, m_set->GetDatabase(), text, true);
}

// Hands the remembered citation out once. If citation 12 was shown when a note's citation was
// added, the first call gives 12 and the next gives 0, until another such citation is added.
int CCitationsView::TakePreviousCitation()
{
    const int previous = m_previousCitation;
    m_previousCitation = 0;
    return previous;
}
