/*
 * Shows one person at a time on a sheet of nine pages and carries out the commands that act on
 * him: merging, marking, moving marked items, changing principal names and browsing by the people
 * who cite a source. Two recordsets, the individuals and the events of the shown person, are
 * opened together on first need and shared with the events page. m_loadedEventsId tells whose
 * events are loaded; setting it to 0 makes the next ShowRecord read them again. Merging, moving
 * and the principal name command save the record before they write and show it again afterwards.
 */
#include "views/individuals/IndividualsView.h"

#include "foundation/CountStrings.h"
#include "database/FamilyGraph.h"
#include "database/RecordMerge.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "individuals/CitingRecords.h"
#include "individuals/IndividualNavigation.h"
#include "database/SourceFocus.h"
#include "model/IndNamesSet.h"
#include "model/RecordsetOwner.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/RecordViewNavigation.h"
#include "ui/controls/ColorTabCtrl.h"
#include "views/individuals/AttributesPage.h"
#include "views/individuals/EventTagPickDialog.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/FamilyPage.h"
#include "views/individuals/IdentifiersPage.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualPickDialog.h"
#include "views/individuals/LineagePage.h"
#include "views/individuals/NameTypeChooserDialog.h"
#include "views/individuals/PedigreePage.h"
#include "views/individuals/SummaryPage.h"
#include "views/research/OwnedContactPage.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

enum : int {
    kStrDiscardUnnamed = 41610, // the new individual has no name: let what was typed go?
    kStrWhoIsMeant = 2044,      // the prompt of a typed name that fits several
    kStrMergeEventText = 43080,
    kStrMergeIndividualText = 43081,
    kStrMergeDisabled = 43082,
    kStrIndividualsClearMarksCommand = 2045,
    kStrDuplicateElsewhere = 2047,
    kStrPickEventToMerge = 43083,
    kStrPickIndividualToMerge = 43084,
    kStrConfirmEventMerge = 43085,
    kStrConfirmIndividualMerge = 43086,
    kStrIndividualsMerged = 43087,
    kStrIndividualsMergedCaption = 43088,
    kStrMarkAll = 43089,
    kStrUnmarkAll = 43090,
    kStrMarked = 43091,
    kStrUnmarked = 43092,
    kStrIndividualsPickEvent = 43093,
    kStrNothingMarked = 44780,
    kStrConfirmMoveMarked = 44781,
    kStrMovedCaption = 44782,
    kStrMovedCount = 44783,
    kStrNothingMovedCaption = 44784,
    kStrNothingMoved = 44785,
    kStrMakePrincipal = 44787,
    kStrClearPrincipal = 44788,
    kStrPrincipalChanged = 44789,
    kStrPrincipalCaption = 44790,
    kStrCitingCaption = 44793,
};

// The record kinds of the individual group whose marks the clear command
// removes: individuals, names, child links, families, events and the
// group's last kind.
constexpr int kIndividualGroupKinds[] = {0, 3, 6, 12, 16, 42};
// The page's query for its marked items.
constexpr int kCountMarks = 4;

// Settings codes of the last individual shown and of the home individual.
constexpr int kLastIndividualCode = 0;
constexpr int kHomeIndividualCode = 76;
// The events set's modes of OpenIndividualEvents.
constexpr int kEventsOfNobody = 2;
constexpr int kIndividualsEventsTakenPartIn = 1;

} // namespace

// No recordset is opened here. OpenSets does that on first need and hands the sets to the events
// page, so that page must exist by then.
CIndividualsView::CIndividualsView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewIndividuals, parent)
{
    // The pages in their tab order; a new individual starts on the summary,
    // where his name is typed. The contact addresses come between the
    // events and the notes.
    m_summaryPage = new CSummaryPage(this);
    m_pedigreePage = new CPedigreePage(this);
    m_identifiersPage = new CIdentifiersPage(this);
    m_attributesPage = new CAttributesPage(this);
    m_lineagePage = new CLineagePage(this);
    m_familyPage = new CFamilyPage(this);
    m_eventsPage = new CEventsPage(this);
    m_notesPage = new CIndNotesPage(this);
    // The addresses of the shown individual, asked for whenever the page
    // loads or saves, so a record just committed has its own.
    auto* contactPage = new COwnedContactPage(document.GetDatabase(), [this] {
        return COwnedContactPage::Owner{QStringLiteral("I"), GetShownID()};
    });
    // The sheet's order is the page numbering the rest of the program uses
    // (Find's hits, the history): summary 0 ... events 6, addresses 7, notes 8.
    for (CMyPage* page : {static_cast<CMyPage*>(m_summaryPage), static_cast<CMyPage*>(m_pedigreePage),
             static_cast<CMyPage*>(m_identifiersPage), static_cast<CMyPage*>(m_attributesPage),
             static_cast<CMyPage*>(m_lineagePage), static_cast<CMyPage*>(m_familyPage),
             static_cast<CMyPage*>(m_eventsPage), static_cast<CMyPage*>(contactPage),
             static_cast<CMyPage*>(m_notesPage)})
        sheet()->AddPage(page);
    // A name typed into the header and confirmed with Enter goes to that
    // person; leaving the field any other way puts the shown name back.
    nameField()->setReadOnly(false);
    connect(nameField(), &QLineEdit::returnPressed, this, [this] { GoToTypedName(nameField()->text()); });
    // Qt emits editingFinished on Enter as well as on loss of focus. The focus test tells the two
    // apart: while the field still has the focus, the Enter handler above decides what the header
    // shows.
    connect(nameField(), &QLineEdit::editingFinished, this, [this] {
        if (!nameField()->hasFocus())
            RefreshHeader();
    });
    // A person whose name the focused source comes to cite is browsed too.
    connect(&document, &CTamrixDoc::individualCollected, this, [this](int id) {
        // Signals raised while BrowseCitingRecords is collecting are passed over, because it puts
        // the whole result into the browse list itself. Only people who come to cite the source
        // later are added one by one.
        if (!m_collectingCitations)
            AddToCitingBrowseList(id);
    });
}

// Returns true only when the lookup settled on a person and the move to him succeeded. In the
// other cases the header is refreshed, so that the typed text does not stay above a person it may
// not name.
bool CIndividualsView::GoToTypedName(const QString& text)
{
    DbDatabase* db = database() ? database()->GetDatabase() : nullptr;
    const TypedTarget target = db ? TargetOfTypedName(*db, text, GetShownID(), ResString(kStrWhoIsMeant)) : TypedTarget{};
    if (target.kind == TypedTarget::Go && GoToRecord(target.id, false))
        return true;
    RefreshHeader();
    return false;
}

CIndividualsView::~CIndividualsView()
{
    // The pages go with the sheet; the sets must outlive their last save.
    CancelRecord();
}

// The factory receives a plain QObject and answers null for anything but a CTamrixDoc with a
// database. The initial update runs on the finished view, since it depends on overridden methods
// such as OnGetRecordset.
void CIndividualsView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewIndividuals, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CIndividualsView(*database);
        view->OnInitialUpdate();
        return view;
    });
}

// Tries to open the sets once. m_setsTried is raised before anything can fail, so after a failure,
// a missing database included, later calls return false at once and the maintenance offer is not
// repeated. Both members are filled only after the individuals are open and indexed, so no caller
// meets one set without the other.
bool CIndividualsView::OpenSets()
{
    if (m_setsTried)
        return m_individuals && m_individuals->IsOpen();
    m_setsTried = true;
    DbDatabase* db = database() ? database()->GetDatabase() : nullptr;
    if (!db)
        return false;
    auto individuals = std::make_unique<CIndividualsSet>(db);
    auto events = std::make_unique<CEventsSet>(db);
    if (!individuals->OpenChecked() || !individuals->SetIndex(QStringLiteral("PrimaryKey"), false)) {
        database()->OfferDatabaseMaintenance(false, 1, QString());
        return false;
    }
    // Opened for nobody at first; ShowRecord loads the events of the person through RefreshEvents.
    events->OpenIndividualEvents(0, kEventsOfNobody, -1, -1);
    m_individuals = std::move(individuals);
    m_events = std::move(events);
    // The page gets plain pointers while the view keeps ownership, so the sets have to stay alive
    // for as long as the page may use them.
    m_eventsPage->SetRecordsets(m_individuals.get(), m_events.get());
    return true;
}

// Null when the sets could not be opened; OnInitialUpdate, ShowRecord and SaveRecord each test for
// that.
CIDNameSet* CIndividualsView::OnGetRecordset()
{
    return OpenSets() ? m_individuals.get() : nullptr;
}

// Puts the recordset on the wanted person before handing over to the base, and does nothing once
// the view is initialised. Without a recordset the base update still runs, but no person is
// sought.
void CIndividualsView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset) {
        CMyDaoRecordView::OnInitialUpdate();
        return;
    }
    // The person to show first: the last one shown, or the home individual
    // when the preferences ask for him.
    int first = database()->GetLastRecordID(kLastIndividualCode);
    if (Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("FirstIndividual"), 0) == 1) {
        // The home individual is taken only when one is stored: with the last person 12 and home 5
        // the view starts on 5, with home 0 it stays with 12.
        if (const int home = database()->GetLastRecordID(kHomeIndividualCode); home > 0)
            first = home;
    }
    if (first > 0 && !recordset->IsEOF() && !recordset->IsBOF()) {
        try {
            // The stored id may no longer be in the table. Seek then returns false and the first
            // row is taken instead.
            if (!recordset->Seek(QStringLiteral("="), {first}))
                recordset->MoveFirst();
        } catch (const DbException&) {
            // The first row stays.
        }
    }
    SetupCitingPicture();
    CMyDaoRecordView::OnInitialUpdate();
}

// Brings the events set in step with the current row before the base shows the record. The events
// are read only when the id differs from m_loadedEventsId, so code that changed the events of the
// same person has to set that to 0 first. With no current row, or a person being added, the set is
// opened for nobody. m_loading makes a nested call return false instead of starting over.
bool CIndividualsView::ShowRecord()
{
    if (m_loading)
        return false;
    m_loading = true;
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || recordset->GetEditMode() == dbEditAdd || recordset->IsEOF() || recordset->IsBOF()) {
        m_loadedEventsId = 0;
        if (m_events)
            m_events->OpenIndividualEvents(0, kEventsOfNobody, -1, -1);
    } else {
        const int id = recordset->m_ID;
        // Stored for OnInitialUpdate, which reads the same code to choose the person to start
        // with.
        database()->SetLastRecordID(kLastIndividualCode, id);
        if (id != m_loadedEventsId) {
            m_loadedEventsId = id;
            RefreshEvents();
        }
    }
    const bool result = CMyDaoRecordView::ShowRecord();
    m_loading = false;
    return result;
}

// Reads the events of m_loadedEventsId, not of the recordset's current row, so ShowRecord sets
// that id before it calls. When eventId is given the set ends on that event, or on the first one
// if it is gone.
void CIndividualsView::RefreshEvents(int eventId)
{
    m_eventsStale = false;
    if (!m_events)
        return;
    const int owner = m_loadedEventsId;
    m_events->OpenIndividualEvents(owner > 0 ? owner : 0, owner > 0 ? kIndividualsEventsTakenPartIn : kEventsOfNobody, -1, -1);
    // Dates estimated afresh are read back.
    if (owner > 0 && m_events->EstimateEventDates() > 0)
        m_events->OpenIndividualEvents(owner, kIndividualsEventsTakenPartIn, -1, -1);
    if (eventId > 0 && !m_events->FindByID(eventId)) {
        try {
            // BOF and EOF are both true only for a set without rows, so this lets MoveFirst run on
            // any other set and skips it on an empty one.
            if (!m_events->IsBOF() || !m_events->IsEOF())
                m_events->MoveFirst();
        } catch (const DbException&) {
            // No event readable: the page shows none.
        }
    }
    if (m_eventsPage->isSetUp() && sheet()->GetActivePage() == m_eventsPage && isRecordShown())
        m_eventsPage->LoadRecord();
}

// Rereads the events even when the same person stays shown, which ShowRecord alone would skip. A
// set in the middle of an edit or an add is left alone, because reopening it would drop that
// pending change.
void CIndividualsView::RefreshRecordset()
{
    const int loaded = m_loadedEventsId;
    CMyDaoRecordView::RefreshRecordset();
    // The events may have changed in another window.
    if (loaded > 0 && m_events && m_events->GetEditMode() == dbEditNone)
        RefreshEvents(m_eventsPage->GetSelectedEventID());
}

// m_eventsStale puts off a reread until it does not disturb the page in use. It is carried out
// here or after the write in SaveRecord, whichever comes first, and RefreshEvents lowers the flag
// so that it happens once.
void CIndividualsView::OnPageLeft(CMyPage*)
{
    if (m_eventsStale)
        RefreshEvents();
}

// Puts the row into edit mode, collects what the controls hold, deals with a new person who has no
// name, writes, and then updates what is derived from the record. True means the caller may go on,
// which includes having nothing to write; false means that editing could not begin, the data was
// not accepted, the user chose to keep his input, or the write failed. Merge, MoveMarkedItems and
// SetPrincipalByType stop on false.
bool CIndividualsView::SaveRecord()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen())
        return true;
    // A person saved before stays shown: he is edited again, so that what
    // his pages hold is saved with him.
    if (recordset->GetEditMode() == dbEditNone && !isRecordReadOnly() && GetShownID() > 0 && recordset->CanUpdate()) {
        try {
            recordset->Edit();
        } catch (const DbException& error) {
            ErrorBox("%s", error.GetDescription());
            return false;
        }
    }
    // Has to come before the name test below, which reads m_Name from the recordset and not from
    // the controls.
    if (!TransferData(true))
        return false;
    // A name typed on the summary of a new individual is his name.
    if (m_summaryPage->holdsData())
        m_summaryPage->TransferData(true);
    if (recordset->GetEditMode() == dbEditAdd && recordset->m_Name.trimmed().isEmpty()) {
        // A person without a name is never written. What was typed on his
        // pages is not thrown away without asking.
        bool typed = false;
        for (CMyPage* page : sheet()->allPages())
            typed = typed || page->holdsData();
        // The question is asked only when a page holds data and the events page has input pending.
        // A no returns false and leaves the add open; a yes cancels the add and lets the caller go
        // on.
        if (typed && m_eventsPage->HasPendingInput()) {
            if (!YesNoBox(ResString(kStrDiscardUnnamed)))
                return false;
            CancelRecord();
            return true;
        }
        // Nothing to write: the blank person stays the one being added, so
        // that the name typed when the user comes back to the window (a new
        // database's first person) is his.
        return true;
    }
    // The person and what his pages hold in one change.
    if (!SaveShownRecord())
        return false;
    if (m_eventsStale)
        RefreshEvents(m_eventsPage->GetSelectedEventID());
    // Runs after the write, when a person just added has his id and the family graph can be built
    // from the saved row.
    if (const int id = GetShownID(); id > 0) {
        database()->FamilyGraph().BuildFamilyGraph(id, true);
        database()->UpdateIndividualSummaries(0);
    }
    return true;
}

// On the summary the name is selected as well as focused, so that typing replaces it. The other
// pages leave the choice to the base.
void CIndividualsView::FocusFirstField()
{
    if (sheet()->GetActivePage() != m_summaryPage)
        return CMyDaoRecordView::FocusFirstField();
    QLineEdit* name = m_summaryPage->nameField();
    name->setFocus(Qt::OtherFocusReason);
    name->selectAll();
}

bool CIndividualsView::OpenEventsPageAt(int eventId, int person)
{
    return OpenPageAt(m_eventsPage, eventId, person);
}

bool CIndividualsView::OpenIdentifiersPageAt(int nameId)
{
    return OpenPageAt(m_identifiersPage, nameId);
}

// Moves to the person, then the page, then the item, and records the whole jump as one history
// step. The starting person, page and sub item are read before anything moves, as they form the
// step's origin. A person of 0, or the one already shown, means no move. The first step that fails
// returns false and the earlier ones are not undone: an item that cannot be selected leaves the
// page open, with no history step.
bool CIndividualsView::OpenPageAt(CMyPage* page, int itemId, int person)
{
    const int from = GetShownID();
    CMyPage* before = sheet()->GetActivePage();
    const int fromSub = before ? before->GetSubItemID() : 0;
    const int fromPage = sheet()->GetActiveIndex();
    // The one history step below covers the move to the other record too.
    if (person > 0 && person != from && !GoToRecord(person, true))
        return false;
    if (!sheet()->SetActivePage(page))
        return false;
    if (!page->SelectSubItem(itemId))
        return false;
    // The host may have no history function set; the jump then still succeeds and is simply not
    // recorded.
    if (const auto& add = TheRecordViewHost().addHistoryEntry) {
        add(this, from, fromSub, GetShownID(), itemId, fromPage);
    }
    return true;
}

// ---- Pickers --------------------------------------------------------------------

namespace {

// A function static shares the runner among all views and creates it on first use, whatever the
// order of static initialisation. While it is empty, MergeIndividuals runs the dialog itself.
CIndividualsView::IndividualPickerRunner& IndividualRunner()
{
    static CIndividualsView::IndividualPickerRunner runner;
    return runner;
}

// Shared in the same way; while it is empty, SetPrincipalByType runs the chooser with exec.
CIndividualsView::NameTypeChooserRunner& ChooserRunner()
{
    static CIndividualsView::NameTypeChooserRunner runner;
    return runner;
}

CIndividualsView::CitingSourceProvider& CitingProvider()
{
    static CIndividualsView::CitingSourceProvider provider;
    return provider;
}

// The source shown in the database's sources view, when one is open.
int ShownSourceOfOpenView(CTamrixDoc& doc)
{
    CFrameHost* frame = CFrameHost::Main();
    QWidget* view = frame ? frame->OpenView(kViewSources, &doc, 0) : nullptr;
    return view ? ShownRecordOfView(view) : 0;
}

// Gives an empty text for a missing or closed set, so callers can pass m_individuals without
// testing it.
QString ShownDisplayName(CIndividualsSet* individuals)
{
    return individuals && individuals->IsOpen() ? individuals->FormatDisplayName(0, 1, QString()) : QString();
}

} // namespace

// Hands back the runner that was installed before, so that the caller can restore it later.
// Installing an empty one brings back the dialog.
CIndividualsView::IndividualPickerRunner CIndividualsView::SetIndividualPickerRunner(IndividualPickerRunner runner)
{
    IndividualPickerRunner previous = std::move(IndividualRunner());
    IndividualRunner() = std::move(runner);
    return previous;
}

CIndividualsView::NameTypeChooserRunner CIndividualsView::SetNameTypeChooserRunner(NameTypeChooserRunner runner)
{
    NameTypeChooserRunner previous = std::move(ChooserRunner());
    ChooserRunner() = std::move(runner);
    return previous;
}

// Installing an empty provider brings back the lookup in the open sources view.
CIndividualsView::CitingSourceProvider CIndividualsView::SetCitingSourceProvider(CitingSourceProvider provider)
{
    CitingSourceProvider previous = std::move(CitingProvider());
    CitingProvider() = std::move(provider);
    return previous;
}

// An installed provider decides alone: when it answers 0, meaning no source, the open sources view
// is not asked instead.
int CIndividualsView::CitingSource()
{
    if (!database())
        return 0;
    const CitingSourceProvider& provider = CitingProvider();
    return provider ? provider(*database()) : ShownSourceOfOpenView(*database());
}

// The first argument is not used, since the picker is always set up for the shown person. An empty
// caption is replaced by the general one.
int CIndividualsView::PickEvent(int, int excluded, const QString& caption)
{
    CEventTagPickDialog picker(this);
    picker.m_Document = database();
    picker.m_IndividualID = GetShownID();
    picker.m_IndividualName = ShownDisplayName(m_individuals.get());
    picker.m_ExcludedEvent = excluded;
    picker.m_Caption = caption.isEmpty() ? ResString(kStrIndividualsPickEvent) : caption;
    return CEventsPage::RunEventPicker(picker);
}

// ---- Commands ---------------------------------------------------------------------

int CIndividualsView::SelectedEvent() const
{
    // The answer depends on the page in front; a page other than these three has no selected event
    // and gives 0. Merge, its label and its enabled state all use this to decide between events
    // and persons.
    CMyPage* page = sheet()->GetActivePage();
    if (page == m_eventsPage)
        return m_eventsPage->GetSelectedEventID();
    if (page == m_familyPage)
        return m_familyPage->GetSelectedEventID();
    // A negative id from the summary is raised to 0, so that -1 and 0 both mean no event.
    if (page == m_summaryPage)
        return qMax(0, m_summaryPage->GetSelectedEventID());
    return 0;
}

QString CIndividualsView::CommandLabel(int command)
{
    switch (command) {
    case kCmdCurrentSource:
        return BrowseCommandLabel();
    case kCmdMergeRecord:
        // Follows the order of Merge, where a selected event takes precedence over the shown
        // person.
        if (SelectedEvent() > 0)
            return ResString(kStrMergeEventText);
        return ResString(IsAddingRecord() || GetShownID() <= 0 ? kStrMergeDisabled : kStrMergeIndividualText);
    case kCmdClearKindMarks:
        return ResString(kStrIndividualsClearMarksCommand);
    case kCmdDuplicateItem:
        // Only the events page duplicates; it names the command itself.
        if (sheet()->GetActivePage() != m_eventsPage)
            return ResString(kStrDuplicateElsewhere);
        break;
    default:
        break;
    }
    return CMyDaoRecordView::CommandLabel(command);
}

// An Editing option of 1 turns off merging, moving marked items and changing principal names, and
// the methods behind these test it again themselves. Marking and clearing marks do not depend on
// it.
bool CIndividualsView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdMergeRecord:
        return GetOptionsDoc().Editing != 1 && (SelectedEvent() > 0 || GetShownID() > 0);
    case kCmdMarkAll:
    case kCmdUnmarkAll:
        return GetShownID() > 0;
    case kCmdMoveMarkedItems:
        return GetOptionsDoc().Editing != 1 && !IsAddingRecord() && GetShownID() > 0;
    case kCmdClearKindMarks:
        return database() != nullptr;
    case kCmdPrincipalByNameType:
        return GetOptionsDoc().Editing != 1;
    case kCmdCurrentSource:
        // Stays enabled while the filter is on even if no source is found any more, as the same
        // command switches the filter off.
        return isCitingFilterOn() || CitingSource() > 0;
    case kCmdResetPageLayout:
        // The addresses page has no layout of its own to forget.
        return sheet()->GetActivePage() && !dynamic_cast<COwnedContactPage*>(sheet()->GetActivePage());
    default:
        return CMyDaoRecordView::IsCommandEnabled(command);
    }
}

// Returns true when the command was carried out. The methods behind merging, moving and principal
// names answer -1 when refused or cancelled, so a result of 0 still counts as done:
// SetPrincipalByType may find no name to change and the command is true.
bool CIndividualsView::OnCommand(int command)
{
    switch (command) {
    case kCmdMergeRecord:
        return IsCommandEnabled(command) && Merge() >= 0;
    case kCmdMarkAll:
    case kCmdUnmarkAll: {
        if (!IsCommandEnabled(command))
            return false;
        const bool mark = command == kCmdMarkAll;
        // The flags passed to the pages are 1 to mark and 2 to unmark; MoveMarkedItems uses a
        // third, kCountMarks, to ask for the number.
        const int count = SetAllMarks(mark ? 1 : 2);
        InfoBox(ResCountString(mark ? kStrMarked : kStrUnmarked, {count}), count);
        return true;
    }
    case kCmdMoveMarkedItems:
        return IsCommandEnabled(command) && MoveMarkedItems() >= 0;
    case kCmdClearKindMarks:
        // Needs no enabled test, because ClearMarks returns by itself when there is no database.
        ClearMarks();
        return true;
    case kCmdPrincipalByNameType:
        return IsCommandEnabled(command) && SetPrincipalByType() >= 0;
    case kCmdCurrentSource: {
        if (!IsCommandEnabled(command))
            return false;
        // As a click on the tab strip's picture; the mode decides which way
        // it switches, should the picture ever say otherwise.
        const bool wasOn = isCitingFilterOn();
        // A negative answer from NextIcon ends the command as not done, and SetCitingSourceFilter
        // is then not called.
        return sheet()->GetTabControl()->NextIcon(0) >= 0 && SetCitingSourceFilter(!wasOn);
    }
    case kCmdResetPageLayout:
        if (!IsCommandEnabled(command))
            return false;
        ResetPageLayout();
        return true;
    default:
        return CMyDaoRecordView::OnCommand(command);
    }
}

void CIndividualsView::ResetPageLayout()
{
    CMyPage* page = sheet()->GetActivePage();
    if (page == m_eventsPage)
        m_eventsPage->ResetLayout();
    else if (page == m_summaryPage)
        m_summaryPage->ResetLayout();
    else if (page == m_attributesPage)
        m_attributesPage->ResetLayout();
    else if (page == m_familyPage)
        m_familyPage->ResetLayout();
    else if (page == m_lineagePage)
        m_lineagePage->ResetLayout();
    else if (page == m_identifiersPage)
        m_identifiersPage->ResetLayout();
    else if (page == m_pedigreePage)
        m_pedigreePage->ResetLayout();
}

// Brings each page to the front in turn and adds up what they return, so answers of 3, 0 and 2
// from three pages give 5. A page that cannot be activated is skipped: its items are neither
// marked nor counted. The page that was in front is brought back at the end.
int CIndividualsView::SetAllMarks(int markFlags)
{
    CMyPage* active = sheet()->GetActivePage();
    int total = 0;
    // Every page marks its own items, so each is shown once.
    for (CMyPage* page : sheet()->allPages()) {
        if (!sheet()->SetActivePage(page))
            continue;
        total += page->SetMarks(markFlags);
    }
    if (active)
        sheet()->SetActivePage(active);
    return total;
}

// The event and the person are read before SaveRecord, because saving may reread the events and so
// change the selection. The merge then applies to what was selected when the command was given.
int CIndividualsView::Merge()
{
    if (GetOptionsDoc().Editing == 1)
        return -1;
    const int event = SelectedEvent();
    const int shown = GetShownID();
    if (!SaveRecord())
        return -1;
    if (event > 0)
        return MergeEvents(event);
    if (shown > 0)
        return MergeIndividuals(shown);
    return -1;
}

int CIndividualsView::MergeEvents(int kept)
{
    const int chosen = PickEvent(0, kept, ResString(kStrPickEventToMerge));
    if (chosen <= 0 || chosen == kept || !m_events)
        return -1;
    // A set of its own is used for the search, so that the view's set, which the events page
    // shares, is not moved to another event.
    CEventsSet events(m_events->GetDatabase());
    if (!events.OpenChecked() || !events.FindByID(chosen))
        return -1;
    const int owner = GetShownID();
    // The text is made from the set's current row, so it has to be taken before FindByID goes on
    // to the kept event. The set then stands on the kept event when the merge runs.
    const QString chosenText = FormatMessage(QStringLiteral("%d {||b %s}"), chosen, events.FormatParticipants(owner, 0, 0));
    if (!events.FindByID(kept))
        return -1;
    const QString keptText = FormatMessage(QStringLiteral("%d {||b %s}"), kept, events.FormatParticipants(owner, 0, 0));
    if (!ConfirmText(ResString(kStrConfirmEventMerge).arg(chosenText, keptText)))
        return -1;
    if (!events.MergeEvents(kept, chosen))
        return -1;
    // The person is still the same, so without this ShowRecord would take his events as already
    // loaded.
    m_loadedEventsId = 0;
    ShowRecord();
    return 1;
}

// Returns the positive count reported by the merge, or -1 when nothing was merged, a cancelled
// picker or a declined question included.
int CIndividualsView::MergeIndividuals(int kept)
{
    CIndividualPickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrPickIndividualToMerge);
    picker.m_ExcludedIDs[0] = kept;
    picker.m_AllowNew = false;
    // A runner returns the chosen id, or 0 or less for none. With the dialog only kPickOne counts,
    // so an id it holds after any other ending is ignored. The test below also refuses the kept
    // person himself, in case a runner does not heed the exclusion.
    const int chosen = IndividualRunner() ? IndividualRunner()(picker)
                                          : (picker.DoModal() == CPickDialog::kPickOne ? picker.m_ChosenID : 0);
    if (chosen <= 0 || chosen == kept)
        return -1;
    // The chosen person is read through a second set. The view's own set stays on the kept person,
    // whose name is taken from its current row.
    CIndividualsSet other(m_individuals->GetDatabase());
    if (!other.OpenChecked() || !other.FindByID(chosen))
        return -1;
    const QString chosenText = FormatMessage(QStringLiteral("%d {||b %s}"), chosen, other.FormatDisplayName(0, 1, QString()));
    const QString keptText = FormatMessage(QStringLiteral("%d {||b %s}"), kept, ShownDisplayName(m_individuals.get()));
    if (!ConfirmText(ResString(kStrConfirmIndividualMerge).arg(chosenText, keptText)))
        return -1;
    // The shown row is read again after the merge: its edit goes first.
    if (m_individuals->GetEditMode() != dbEditNone)
        m_individuals->CancelUpdate();
    const int count = database()->Merging().MergeIndividual(kept, chosen);
    // Done whether or not anything was merged: the edit has been dropped by now, so the row and
    // its events have to be read again in either case.
    m_loadedEventsId = 0;
    GoToRecord(kept, true);
    ShowRecord();
    if (count > 0)
        MessageBoxRes(1, kStrIndividualsMergedCaption, FormatMessage(ResCountString(kStrIndividualsMerged, {count}), count));
    return count > 0 ? count : -1;
}

int CIndividualsView::MoveMarkedItems()
{
    const int shown = GetShownID();
    if (GetOptionsDoc().Editing == 1 || shown <= 0)
        return -1;
    // Counts without changing any mark, so that the question can name a number. Nothing is saved
    // or moved until the user agrees.
    const int marked = SetAllMarks(kCountMarks);
    if (marked <= 0) {
        InfoBox(ResString(kStrNothingMarked));
        return -1;
    }
    const QString who = FormatMessage(QStringLiteral("{||b %d %s}"), shown, ShownDisplayName(m_individuals.get()));
    if (!ConfirmText(FormatMessage(ResCountString(kStrConfirmMoveMarked, {marked}), marked, who)))
        return -1;
    if (!SaveRecord())
        return -1;
    // The shown row is read again afterwards: its edit goes first.
    if (m_individuals->GetEditMode() != dbEditNone)
        m_individuals->CancelUpdate();
    const int moved = database()->Merging().SplitMarkedRecords(shown);
    m_loadedEventsId = 0;
    GoToRecord(shown, true);
    ShowRecord();
    if (moved < 1) {
        MessageBoxRes(2, kStrNothingMovedCaption, ResString(kStrNothingMoved));
        return -1;
    }
    // Reports the number from SplitMarkedRecords, not the one counted on the pages, and the two
    // can differ: the question may have named 4 and this message 3.
    MessageBoxRes(1, kStrMovedCaption, FormatMessage(ResCountString(kStrMovedCount, {moved}), moved));
    return moved;
}

// Works by record kind, with 0 in place of one record's id, while SetAllMarks goes through the
// pages of the shown person. The record is shown again so that the pages do not go on displaying
// removed marks.
void CIndividualsView::ClearMarks()
{
    if (!database())
        return;
    for (const int kind : kIndividualGroupKinds)
        database()->SetRecordMark(0, kind, CRecordsetOwner::kMarkClear);
    if (isRecordShown())
        ShowRecord();
}

// Returns the number of names changed, which may be 0, or -1 when the command is refused,
// cancelled or stopped by a failed save. The question comes before the save, so a no leaves the
// record's edit as it was.
int CIndividualsView::SetPrincipalByType()
{
    if (GetOptionsDoc().Editing == 1 || !database() || !m_individuals)
        return -1;
    CNameTypeChooserDialog chooser(*database(), this);
    const bool chosen = ChooserRunner() ? ChooserRunner()(chooser) : chooser.exec() == QDialog::Accepted;
    if (!chosen)
        return -1;
    const int type = chooser.chosenType();
    const bool principal = chooser.makePrincipal();
    QString detail;
    // The type's position among the ids is also its row in the list widget. Its text joins the
    // question only for a row after the first; for row 0, a type not found or a negative type the
    // detail stays empty.
    const int row = chooser.typeIds().indexOf(type);
    if (type >= 0 && row > 0)
        detail = QStringLiteral(" \"%1\"").arg(chooser.typeList()->item(row)->text());
    if (!ConfirmText(FormatMessage(ResString(principal ? kStrMakePrincipal : kStrClearPrincipal), detail)))
        return -1;
    if (!SaveRecord())
        return -1;
    // Read after the save, when a person just added has his id, so that the view can return to him
    // once the set is reopened.
    const int shown = GetShownID();
    if (m_individuals->GetEditMode() != dbEditNone)
        m_individuals->CancelUpdate();
    CIndNamesSet names(m_individuals->GetDatabase());
    const int changed = names.OpenChecked() ? names.SetPrincipalForType(type, principal) : 0;
    // The composed names of the shown individual may have changed.
    m_individuals->Reopen();
    // The reopened set need not stand on the same row, so the person is sought again by id.
    if (shown > 0)
        GoToRecord(shown, true);
    ShowRecord();
    RefreshHeader();
    // A negative result is reported and returned as 0, since -1 is kept for a command that was not
    // carried out.
    MessageBoxRes(1, kStrPrincipalCaption, FormatMessage(ResCountString(kStrPrincipalChanged, {qMax(0, changed)}), qMax(0, changed)));
    return qMax(0, changed);
}

// The base goes first because the source is appended to the title it leaves in the frame.
void CIndividualsView::UpdateCaption(bool withCount)
{
    CMyDaoRecordView::UpdateCaption(withCount);
    // While browsing by a source the caption names it.
    if (isCitingFilterOn()) {
        SetFrameTitle(frameTitle() + QStringLiteral(" - ")
            + FormatMessage(ResString(kStrCitingCaption), database()->SourceFocus().Source()));
    }
}

// The mode is read from the document each time and not copied into the view, so there is no second
// state to keep in step.
bool CIndividualsView::isCitingFilterOn() const
{
    return database() && database()->SourceFocus().Mode() > 0;
}

// Ignores ids of 0 or less and people already listed. With the list 4, 9 and person 7 shown,
// adding 12 gives 4, 9, 7, 12; adding 15 next gives 4, 9, 7, 12, 15, as 7 is listed by then.
void CIndividualsView::AddToCitingBrowseList(int id)
{
    if (!isCitingFilterOn() || id <= 0 || browseIds().contains(id))
        return;
    QList<int> ids = browseIds();
    // A browse list without the shown person would take the view to its
    // first entry: he is listed too.
    if (const int shown = GetShownID(); shown > 0 && shown != id && !ids.contains(shown))
        ids.append(shown);
    ids.append(id);
    SetBrowseIds(ids);
}

// Switches browsing by a source on for a sourceId above 0 and off otherwise. The record is saved
// while it is still the shown one, and the state of the filter is read before collecting, so that
// wasOn describes the mode being left. Switching off clears the browse list and keeps the person;
// switching on replaces the list and may move to another one.
void CIndividualsView::BrowseCitingRecords(int sourceId, bool fromFrame)
{
    if (!database() || !m_individuals)
        return;
    SaveRecord();
    const bool wasOn = isCitingFilterOn();
    ClearBrowseList();
    m_collectingCitations = true;
    const QList<int> cited = CollectCitingRecords(*database(), sourceId);
    // Has to be lowered again straight after collecting; left raised, people who come to cite the
    // source later would not join the browse list.
    m_collectingCitations = false;
    // The pages that list by the selection load afresh.
    if (wasOn || sourceId > 0)
        m_loadedEventsId = 0;
    ShowCitingMode(sourceId > 0);
    if (sourceId <= 0) {
        UpdateCaption(true);
        if (!fromFrame)
            ShowRecord();
        return;
    }
    SetBrowseIds(cited);
    UpdateCaption(true);
    const int shown = GetShownID();
    // A shown person who is in the list stays. Otherwise the view goes to the first entry: with 4
    // and 9 cited, 9 stays shown but 7 gives way to 4. An empty list starts a new person, as there
    // is nobody to go to.
    if (cited.contains(shown)) {
        ShowRecord();
    } else if (cited.isEmpty()) {
        OnRecordNew();
    } else {
        GoToRecord(cited.first(), true);
        ShowRecord();
    }
}
