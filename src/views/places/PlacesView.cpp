/*
 * Shows one place at a time over a header and five pages, and handles moving to, adding, saving
 * and merging places. One member record set holds the shown row, while header names, lookups and
 * merges open sets of their own, so that the shown row is not moved by them. The level of a new
 * place waits in a member from the request until the new row is shown. Text typed into the header
 * is looked up as a place number or name. A merge first saves the shown place and afterwards
 * reopens the set and loads the kept place again.
 */
#include "views/places/PlacesView.h"

#include "foundation/CountStrings.h"
#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/ViewKind.h"
#include "places/PlaceLookups.h"
#include "places/PlaceText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesLinksPage.h"
#include "views/places/PlacesNamesPage.h"
#include "views/places/PlacePickDialog.h"
#include "views/places/PlacesContactPage.h"
#include "views/places/PlacesNotesPage.h"

#include <QLineEdit>

namespace {

enum : int {
    kStrPlacesChanged = 583,
    kStrPlacesNoSuchNumber = 589,
    kStrPlacesMergedCaption = 2076,
    kStrPlacesBrowseCaption = 2028,
    kStrPlacesMergeCaption = 2150,
    kStrPlacesMergeCommand = 2149,
    kStrPlacesClearMarksCommand = 2151,
    kStrCreateTyped = 2370,
    kStrPlacesConfirmMerge = 2638,
    kStrPlacesNewRecord = 41572,
};

// The settlement level a place gets when nothing else decides.
constexpr int kDefaultLevel = 5;

} // namespace

CPlacesView::CPlacesView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewPlaces, parent)
    , m_places(std::make_unique<CPlacesSet>(document.GetDatabase()))
{
    SetCommandLabel(kCmdMergeRecord, kStrPlacesMergeCommand);
    SetCommandLabel(kCmdClearKindMarks, kStrPlacesClearMarksCommand);
    // The set is opened and placed on a row before the pages are created, since they receive this
    // view and work on its record.
    m_places->Open();
    m_places->SetIndex(QStringLiteral("PrimaryKey"), false);
    try {
        m_places->MoveFirst();
    } catch (const DbException&) {
        // No places: the view opens on a new one
    }
    m_general = new CPlacesGeneralPage(this);
    m_names = new CPlacesNamesPage(this);
    m_contact = new CPlacesContactPage(this);
    m_notes = new CPlacesNotesPage(this);
    m_links = new CPlacesLinksPage(this);
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_names, m_contact, m_notes, m_links}) {
        page->SetOwnerView(this);
        page->SetMarkKind(kViewPlaces);
        sheet()->AddPage(page);
    }
    numberField()->setReadOnly(false);
    // Qt emits editingFinished on a mere loss of focus too, so without the isModified test,
    // tabbing through an untouched field would start a lookup.
    connect(numberField(), &QLineEdit::editingFinished, this, [this] {
        if (numberField()->isModified())
            GoToTypedNumber(numberField()->text());
    });
    nameField()->setReadOnly(false);
    connect(nameField(), &QLineEdit::editingFinished, this, [this] {
        if (nameField()->isModified())
            GoToTypedName(nameField()->text());
    });
    connect(this, &CMyDaoRecordView::browseListRequested, this, [this] { EditBrowseListWithPicker(); });
}

CPlacesView::~CPlacesView()
{
    // The pages go with the sheet; the set must outlive their last save.
    CancelRecord();
}

void CPlacesView::RegisterView()
{
    // The factory yields null for a document of another type or without a database; otherwise the
    // view comes back already initialised.
    CFrameHost::RegisterViewFactory(kViewPlaces, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CPlacesView(*database);
        view->OnInitialUpdate();
        return view;
    });
}

CIDNameSet* CPlacesView::OnGetRecordset()
{
    // The view keeps ownership of the set; callers get a plain pointer, or null while the set is
    // not open.
    return m_places && m_places->IsOpen() ? m_places.get() : nullptr;
}

void CPlacesView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    // Read before the base call, because ShowRecord stores the id it shows and would replace the
    // remembered one with that of the first place.
    const int last = database()->GetLastRecordID(kViewPlaces);
    CMyDaoRecordView::OnInitialUpdate();
    if (last > 0 && last != NO_VALUE && last != GetShownID())
        GoToRecord(last, true);
}

// Yields a level from 1 to kSiteLevel: a stored 3 stays 3, while 0, a value beyond kSiteLevel or
// no current row gives 5.
int CPlacesView::CurrentLevel() const
{
    // A row being added counts as a row even when the set stands at its beginning or end, as with
    // an empty table.
    const bool hasRow = m_places->GetEditMode() == dbEditAdd || (!m_places->IsBOF() && !m_places->IsEOF());
    const int level = hasRow ? LongOrZero(m_places->m_Level) : 0;
    return level >= 1 && level <= kSiteLevel ? level : kDefaultLevel;
}

bool CPlacesView::ShowRecord()
{
    // Takes over the level left by NewPlace and clears it, so that it serves for one new row and
    // does not leak into a later one.
    if (m_places->GetEditMode() == dbEditAdd && m_newLevel > 0) {
        m_places->m_Level = m_newLevel;
        m_newLevel = 0;
    }
    if (const int id = GetShownID(); id > 0)
        database()->SetLastRecordID(kViewPlaces, id);
    return CMyDaoRecordView::ShowRecord();
}

bool CPlacesView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    // The first page that refuses ends the loop and the later ones are not asked. The general page
    // comes first; pages that hold no data are skipped.
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_contact, m_names, m_notes, m_links}) {
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

// Rewrites number and name from the current row, which also throws away rejected typing. While a
// place is being added, or without a row, both fields are disabled.
void CPlacesView::RefreshHeader()
{
    if (!m_places || !m_places->IsOpen())
        return;
    const bool adding = m_places->GetEditMode() == dbEditAdd;
    const bool hasRow = !adding && !m_places->IsBOF() && !m_places->IsEOF();
    QString name;
    if (hasRow) {
        CPlacesNamesSet names(m_places->GetDatabase());
        names.Open();
        // HasNameFlags leaves the names set on the name it found, which is why m_ID can be read
        // right after it.
        if (names.HasNameFlags(m_places->m_ID, kNameStandard))
            name = names.GetFullName(names.m_ID, -1, kPlaceKeepDefault | kPlaceShowWellknown);
    }
    numberField()->setText(adding ? ResString(kStrPlacesNewRecord) : hasRow ? QString::number(m_places->m_ID) : QString());
    nameField()->setText(name);
    numberField()->setEnabled(hasRow);
    nameField()->setEnabled(hasRow);
    // The editingFinished handlers test this flag, so text set here does not count as typed by the
    // user.
    numberField()->setModified(false);
    nameField()->setModified(false);
    // A marked place shows its header in bold.
    const bool marked = hasRow && database()->SetRecordMark(m_places->m_ID, kTypePlace, CRecordsetOwner::kMarkQuery) == 1;
    for (QLineEdit* field : {numberField(), nameField()}) {
        QFont font = field->font();
        font.setBold(marked);
        field->setFont(font);
    }
}

bool CPlacesView::SaveRecord()
{
    // True here means that nothing stands in the way of going on, not that something was written;
    // a row outside edit mode counts as saved.
    if (!m_places || !m_places->IsOpen() || m_places->GetEditMode() == dbEditNone)
        return true;
    if (m_places->GetEditMode() == dbEditAdd && m_general->nameEdit->text().trimmed().isEmpty()) {
        // A new place without a name is dropped, never written.
        CancelRecord();
        return true;
    }
    // The place, its names, address, flags and notes in one change; the
    // general page writes a new place first, so the others have its id.
    if (!SaveShownRecord())
        return false;
    RefreshHeader();
    return true;
}

// The test for a positive hint matters because a negative one such as -1 has all bits set and
// would match the event tag bit. The base class receives the hint in either case.
void CPlacesView::OnUpdate(QObject* sender, int hint, QObject* object)
{
    // The place flag names are reloaded with the event tags.
    if (hint > 0 && (hint & CTamrixDoc::kHintEventTags))
        m_contact->FillFlagList(m_contact->holdsData());
    CMyDaoRecordView::OnUpdate(sender, hint, object);
}

bool CPlacesView::NewPlace(int level)
{
    // Set before OnRecordNew so that ShowRecord finds it when the new row appears. On failure it
    // is cleared, or the next new place would take it.
    m_newLevel = level;
    if (!OnRecordNew()) {
        m_newLevel = 0;
        return false;
    }
    return true;
}

bool CPlacesView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    // A new record is a sibling and an added item a child: from a place of level 3, this command
    // asks for level 3 and kCmdAddItem for level 4.
    if (command == kCmdNewRecord)
        return NewPlace(CurrentLevel());
    if (command == kCmdMergeRecord)
        return MergeAnotherPlace() > 0;
    if (command == kCmdClearKindMarks) {
        database()->SetRecordMark(0, kTypePlace, CRecordsetOwner::kMarkClear);
        RefreshHeader();
        return true;
    }
    if (command == kCmdBrowseList)
        return EditBrowseListWithPicker() != 0;
    if (command == kCmdAddItem) {
        if (sheet()->GetActivePage() == m_names) {
            m_names->OnAddItem();
            return true;
        }
        return NewPlace(CurrentLevel() + 1);
    }
    return CMyDaoRecordView::OnCommand(command);
}

bool CPlacesView::IsCommandEnabled(int command)
{
    // Adding is open on the names page at any time. On the general page it needs a place with an
    // id below kSiteLevel, which keeps the level plus one in OnCommand within range.
    if (command == kCmdAddItem) {
        const CMyPage* page = sheet()->GetActivePage();
        if (page == m_names)
            return true;
        return page == m_general && GetShownID() > 0 && CurrentLevel() < kSiteLevel;
    }
    if (command == kCmdDeleteItem)
        return false;
    if (command == kCmdMergeRecord)
        return GetShownID() > 0;
    if (command == kCmdClearKindMarks)
        return database() != nullptr;
    if (command == kCmdBrowseList)
        return true;
    return CMyDaoRecordView::IsCommandEnabled(command);
}

int CPlacesView::EditBrowseListWithPicker()
{
    CPlacePickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrPlacesBrowseCaption);
    return EditBrowseList(picker, m_runPicker);
}

// True means the view now shows the typed place. False covers both an unknown number and the
// number already shown; either way the header is restored.
bool CPlacesView::GoToTypedNumber(const QString& text)
{
    bool number = false;
    // Text such as "12a" fails to convert, so the lookup is skipped and the error box gets 0 in
    // place of a number.
    const int id = text.trimmed().toInt(&number);
    if (number && id > 0 && id == GetShownID()) {
        RefreshHeader();
        return false;
    }
    CPlacesSet lookup(m_places->GetDatabase());
    // GoToRecord alone is not enough for success: the id shown afterwards must be the one asked
    // for.
    if (number && id > 0 && lookup.OpenChecked() && lookup.FindByID(id))
        return GoToRecord(id, false) && GetShownID() == id;
    ErrorBoxRes(kStrPlacesNoSuchNumber, number ? id : 0);
    RefreshHeader();
    return false;
}

// Tries in turn the shown name, a single match, a choice among several matches, and finally a new
// place if the user agrees.
bool CPlacesView::GoToTypedName(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || GetShownID() <= 0) {
        RefreshHeader();
        return false;
    }
    {
        CPlacesNamesSet names(m_places->GetDatabase());
        names.Open();
        // Compares with the same flags that RefreshHeader uses for the field; other flags could
        // make the shown name look like a different text.
        if (names.HasNameFlags(GetShownID(), kNameStandard)
            && names.GetFullName(names.m_ID, -1, kPlaceKeepDefault | kPlaceShowWellknown) == text) {
            return false;
        }
    }
    // Cleared before the search, so the old browse list is gone even when the user declines to
    // create a place below.
    ClearBrowseList();
    QList<int> found;
    {
        CPlacesNamesSet names(m_places->GetDatabase());
        names.Open();
        names.FindPlacesByText(found, text, 0, kSiteLevel, 1, false, QString(), 0);
    }
    if (found.size() == 1) {
        if (found.first() == GetShownID()) {
            RefreshHeader();
            return false;
        }
        return GoToRecord(found.first(), false);
    }
    // Several matches go to the picker with the typed text as its first filter; a result of 0 from
    // the browse list counts as no move.
    if (found.size() > 1) {
        CPlacePickDialog picker(this);
        picker.m_Document = database();
        picker.m_Caption = ResString(kStrPlacesBrowseCaption);
        picker.m_InitialNameFilter = text;
        return EditBrowseList(picker, m_runPicker) != 0 && GetShownID() > 0;
    }
    if (!YesNoBox(ResString(kStrCreateTyped), text)) {
        RefreshHeader();
        return false;
    }
    CPlaceTextParser parser(*m_places->GetDatabase());
    // The user has just agreed to the creation in the question above.
    parser.SetConfirmationsOff(true);
    // The parser returns the id of a name, not of a place, so PlaceOfName has to translate it
    // before the view can go there.
    const int nameId = parser.ParsePlaceText(text, 0, kSiteLevel, 1, -1, QString());
    const int place = nameId > 0 ? PlaceOfName(*m_places->GetDatabase(), nameId) : 0;
    if (place <= 0) {
        RefreshHeader();
        return false;
    }
    return GoToRecord(place, false);
}

// Merges a place picked by the user into the shown one and returns the count reported by
// MergePlaces, or 0 when it was refused, cancelled or failed.
int CPlacesView::MergeAnotherPlace()
{
    // Pending edits must be written first, since the CancelRecord further down would discard them.
    if (!SaveRecord())
        return 0;
    // No id is left when SaveRecord has just dropped a new place without a name.
    const int kept = GetShownID();
    if (kept <= 0)
        return 0;
    QString keptName;
    {
        CPlacesSet lookup(m_places->GetDatabase());
        if (!lookup.OpenChecked() || !lookup.CanUpdate() || !lookup.FindByID(kept))
            return 0;
        keptName = lookup.GetDisplayName();
    }
    CPlacePickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = FormatMessage(ResString(kStrPlacesMergeCaption), keptName);
    // Both bounds get the same level, so for a kept place of level 3 the picker is given the range
    // 3 to 3.
    picker.m_HighestLevel = picker.m_LowestLevel = CurrentLevel();
    // The kept place goes in as the preset choice; if it comes back unchanged, the test below
    // treats it as no choice.
    picker.m_ChosenID = kept;
    picker.m_UseListAllowed = false;
    // A runner set in m_runPicker takes the place of the modal dialog; both must return kPickOne
    // for the merge to go on.
    const int result = m_runPicker ? m_runPicker(picker) : picker.DoModal();
    const int merged = picker.m_ChosenID;
    if (result != CPickDialog::kPickOne || merged <= 0 || merged == kept)
        return 0;
    CPlacesSet mergedPlace(m_places->GetDatabase());
    if (!mergedPlace.OpenChecked() || !mergedPlace.FindByID(merged))
        return 0;
    const QString entry = QStringLiteral("%d {||b %s}");
    if (!ConfirmBox(ResString(kStrPlacesConfirmMerge), FormatMessage(entry, merged, mergedPlace.GetDisplayName()),
            FormatMessage(entry, kept, keptName)))
        return 0;
    // The shown row leaves edit mode: the merge writes the kept place too.
    CancelRecord();
    CPlacesSet merger(m_places->GetDatabase());
    merger.Open();
    const int count = merger.MergePlaces(kept, merged);
    // The merge ran through another set, so this one is reopened to see the result. The names list
    // must be marked too, because the place id stays the same and would not by itself show that
    // the names changed.
    m_places->Reopen();
    m_names->MarkListForRebuild();
    // Done before the count is checked, so that the view shows the kept place again after a failed
    // merge as well.
    GoToRecord(kept, true);
    if (count <= 0)
        return 0;
    ShowMessage(0, QString(), FormatMessage(ResCountString(kStrPlacesChanged, {count}), count), ResString(kStrPlacesMergedCaption));
    return count;
}
