/*
 * Shows one source at a time from m_set and passes its fields to and from seven pages on a sheet,
 * with a second set supplying template defaults for new rows. The base record view drives display
 * and saving; the overrides here add the current-source focus, the pages' pending rows and the
 * preset for a new source. NewSource leaves a template and level in m_newTemplate and m_newLevel,
 * and the next ShowRecord of an added row consumes them. Duplicating and merging save first, work
 * through sets of their own, and reopen m_set once rows were written.
 */
#include "views/sources/SourcesView.h"

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "sources/SourceGeneralRules.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/PickDialog.h"
#include "ui/ProgramIcons.h"
#include "ui/controls/ColorTabCtrl.h"
#include "views/sources/RecordLookup.h"
#include "views/sources/SourcePickDialog.h"
#include "views/sources/SrcContentsPage.h"
#include "views/sources/SrcFormattingPage.h"
#include "views/sources/SrcGeneralPage.h"
#include "views/sources/SrcLinksPage.h"
#include "views/sources/SrcNotesPage.h"
#include "views/sources/SrcSettingsPage.h"
#include "views/sources/SrcTextPage.h"

#include <QLineEdit>

namespace {

enum : int {
    kStrSourcesKindName = 538,
    kStrCopySuffix = 1980,
    kStrSourcesBrowseTitle = 2433,
    kStrMergeTitle = 2436,
    kStrAskMerge = 2669,
    kStrSourcesDuplicateCommand = 43236,
    kStrSourcesMergeCommand = 2435,
    kStrSourcesClearMarksCommand = 2434,
    kStrSourcesWord = 466,
    kStrModeOffCommand = 44900,
    kStrModeOnCommand = 44901,
    kStrModeCaption = 44902,
};

// The values are positions in the icon list built by OnInitialUpdate: the disabled picture first,
// the normal one second. Changing either order alone would show the mode reversed.
enum : int { kSourcesPictureOff = 0, kSourcesPictureOn = 1 };

const QString kBookTemplate = QStringLiteral("Book");

// "id {||b name}": how the merge question names a source.
QString MergeName(int id, const QString& name)
{
    // Backslashes are doubled first; done after the braces, the backslashes put in front of those
    // would be doubled too. Source 7 named A{1} becomes 7 {||b A\{1\}}, so the name's own braces
    // do not end the markup group.
    QString escaped = name;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('{'), QStringLiteral("\\{"))
        .replace(QLatin1Char('}'), QStringLiteral("\\}"));
    return QStringLiteral("%1 {||b %2}").arg(id).arg(escaped);
}

} // namespace

CSourcesView::CSourcesView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewSources, parent)
    , m_set(std::make_unique<CSourcesSet>(document.GetDatabase()))
    , m_templates(std::make_unique<CSourceTemplateSet>(document.GetDatabase()))
{
    if (m_set->OpenChecked() && m_set->SetIndex(QStringLiteral("PrimaryKey"), false)) {
        try {
            m_set->MoveFirst();
        } catch (const DbException&) {
            // No sources: the view opens on a new one
        }
    }
    m_templates->OpenChecked();
    m_general = new CSrcGeneralPage(this);
    m_settings = new CSrcSettingsPage(this);
    m_text = new CSrcTextPage(this);
    m_contents = new CSrcContentsPage(this);
    m_notes = new CSrcNotesPage(this);
    m_formatting = new CSrcFormattingPage(this);
    m_links = new CSrcLinksPage(this);
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_settings, m_text, m_contents, m_notes,
             m_formatting, m_links}) {
        page->SetMarkKind(kTypeSource);
        sheet()->AddPage(page); // the sheet makes the view the page's owner
    }
    SetHeaderLookups([this](const QString& typed) { GoToTypedId(typed); },
        [this](const QString& typed) { GoToTypedName(typed); });
    connect(this, &CMyDaoRecordView::browseListRequested, this, [this] { EditBrowseListWithPicker(); });
}

CSourcesView::~CSourcesView()
{
    // What other views save no longer cites a source of a closed window.
    if (m_currentSource && database())
        database()->SourceFocus().SetSource(0);
    // The pages go with the sheet; the set must outlive their last save.
    CancelRecord();
}

void CSourcesView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewSources, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CSourcesView(*database);
        view->OnInitialUpdate();
        return view;
    });
}

// The list differs from the tab order set up in the constructor: the text page is the third tab
// but exchanges last.
QList<CMyPage*> CSourcesView::Pages() const
{
    // The order the pages exchange their data in: the text last, so that
    // its excerpts follow what the other pages wrote.
    return {m_general, m_settings, m_contents, m_notes, m_formatting, m_links, m_text};
}

CIDNameSet* CSourcesView::OnGetRecordset()
{
    return m_set && m_set->IsOpen() ? m_set.get() : nullptr;
}

void CSourcesView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    // Read before the base class shows its first record: ShowRecord stores the shown id as the
    // last one once the view is initialised, which would lose the remembered source.
    const int last = database()->GetLastRecordID(kViewSources);
    const bool empty = m_set->IsOpen() && m_set->IsBOF() && m_set->IsEOF();
    // A value from 0 up makes ShowRecord fill in defaults when a new row is shown; -1 would leave
    // the first source without them.
    if (empty)
        m_newTemplate = 0; // the first source is a book when there is a "Book" template
    // The picture at the right of the tab strip shows and switches the
    // current-source mode.
    const QIcon picture = RecordTypeIcon(QLatin1Char('S'));
    sheet()->GetTabControl()->SetIconList(
        {picture.pixmap(16, 16, QIcon::Disabled), picture.pixmap(16, 16, QIcon::Normal)});
    sheet()->ShowTabPicture(1);
    CMyDaoRecordView::OnInitialUpdate();
    if (last > 0 && last != NO_VALUE && last != GetShownID())
        GoToRecord(last, true);
}

bool CSourcesView::ShowRecord()
{
    // The defaults go into the row before the base class shows it. ApplyNewSourceDefaults sets
    // m_newTemplate back to -1, so showing the same new row again does not overwrite what was
    // entered since.
    if (m_set->GetEditMode() == dbEditAdd && m_newTemplate >= 0)
        ApplyNewSourceDefaults();
    if (isInitialised()) {
        if (const int id = GetShownID(); id > 0)
            database()->SetLastRecordID(kViewSources, id);
    }
    const bool shown = CMyDaoRecordView::ShowRecord();
    const int id = GetShownID();
    HighlightRecordNumber(id > 0 && m_set->HasFlag(CSourcesSet::kHighlighted));
    // The current source follows the shown one.
    if (m_currentSource && id > 0 && database()->SourceFocus().Source() != id)
        database()->SourceFocus().SetSource(id);
    return shown;
}

void CSourcesView::ApplyNewSourceDefaults()
{
    int templateId = m_newTemplate;
    int level = m_newLevel;
    m_newTemplate = -1;
    // With no template to inherit, the one named Book is tried. The name is compared again after
    // the find, so a find that lands on a different name is not taken for it. Its level replaces
    // the one handed on by NewSource.
    if (templateId <= 0 && m_templates->IsOpen() && m_templates->FindByName(kBookTemplate, false) > 0
        && m_templates->m_Name.compare(kBookTemplate, Qt::CaseInsensitive) == 0) {
        templateId = m_templates->m_ID;
        level = m_templates->m_Level;
    }
    m_set->m_Level = level;
    m_set->m_Type = templateId;
    if (templateId <= 0 || !m_templates->IsOpen() || !m_templates->FindByID(templateId))
        return;
    m_set->m_Title = m_templates->m_TitleDefault;
    m_set->m_Qualifier = m_templates->m_QualifierDefault;
    m_set->m_Publisher = m_templates->m_SubjectDefault;
    m_set->m_AuthorType = m_templates->m_AuthorTypeDefault;
    m_set->m_Name = SourceDefaultName(*m_templates, *m_set);
}

bool CSourcesView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    for (CMyPage* page : Pages()) {
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

bool CSourcesView::SaveRecord()
{
    return SaveShownRecord();
}

bool CSourcesView::DropsNewRecord()
{
    // The general page commits a new source once it has a name; one still
    // new here was left without any input.
    return true;
}

bool CSourcesView::WritePendingRows()
{
    // What the pages hold for other tables is written with the source, not
    // when a page is left, so that one save is one change.
    return m_contents->WritePending() && m_text->WritePending() && CMyDaoRecordView::WritePendingRows();
}

void CSourcesView::PendingRowsWritten()
{
    // Runs the same three parts as WritePendingRows, in the same order; another page given pending
    // writes must be added to both.
    m_contents->PendingWritten();
    m_text->PendingWritten();
    CMyDaoRecordView::PendingRowsWritten();
}

bool CSourcesView::EditingLocked() const
{
    return GetOptionsDoc().Editing == 1;
}

bool CSourcesView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdNewRecord:
        return database() != nullptr;
    case kCmdDuplicateItem:
    case kCmdMergeRecord:
        // Both need a stored source, as a new row has no positive id yet, and both are refused
        // while the options lock editing.
        return GetShownID() > 0 && !EditingLocked();
    case kCmdClearKindMarks:
    case kCmdBrowseList:
        return database() != nullptr;
    case kCmdCurrentSource:
        return GetShownID() > 0;
    case kCmdResetTreeWidth: {
        const CMyPage* page = sheet()->GetActivePage();
        return page == m_contents || page == m_notes || page == m_links || page == m_formatting;
    }
    default:
        return CMyDaoRecordView::IsCommandEnabled(command);
    }
}

bool CSourcesView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdNewRecord:
        return NewSource();
    case kCmdDuplicateItem:
        return DuplicateSource() > 0;
    case kCmdMergeRecord:
        return MergeWithPicked();
    case kCmdClearKindMarks:
        database()->SetRecordMark(0, kTypeSource, CRecordsetOwner::kMarkClear);
        RefreshHeader();
        return true;
    case kCmdBrowseList:
        return EditBrowseListWithPicker() != 0;
    case kCmdCurrentSource: {
        // As a click on the tab strip's picture: it moves to its next state.
        const int next = sheet()->GetTabControl()->NextIcon(0);
        if (next < 0)
            return false;
        SetCitingSourceFilter(next == kSourcesPictureOn);
        return true;
    }
    case kCmdResetTreeWidth:
        if (CMyPage* page = sheet()->GetActivePage())
            page->ApplyColumnWidths();
        return true;
    default:
        return CMyDaoRecordView::OnCommand(command);
    }
}

QString CSourcesView::CommandLabel(int command)
{
    switch (command) {
    case kCmdDuplicateItem:
        return ResString(kStrSourcesDuplicateCommand).replace(QStringLiteral("%s"), ResString(kStrSourcesKindName));
    case kCmdMergeRecord:
        return ResString(kStrSourcesMergeCommand);
    case kCmdClearKindMarks:
        return ResString(kStrSourcesClearMarksCommand);
    case kCmdCurrentSource:
        return ResString(m_currentSource ? kStrModeOffCommand : kStrModeOnCommand);
    default:
        return CMyDaoRecordView::CommandLabel(command);
    }
}

void CSourcesView::OnTabIconChanged(int index)
{
    SetCitingSourceFilter(index == kSourcesPictureOn);
}

void CSourcesView::SetCitingSourceFilter(bool on)
{
    SetCurrentSourceMode(on);
}

// Switches the mode, the document's source focus, the tab picture and the caption together.
// ShowRecord moves the focus along with the shown source afterwards, so the id given here is just
// the first one.
bool CSourcesView::SetCurrentSourceMode(bool on)
{
    CColorTabCtrl* tabs = sheet()->GetTabControl();
    const int id = GetShownID();
    if (on && id <= 0) {
        // A source not yet stored cannot be cited.
        tabs->SetIcon(kSourcesPictureOff);
        return false;
    }
    m_currentSource = on;
    database()->SourceFocus().SetSource(on ? id : 0);
    tabs->SetIcon(on ? kSourcesPictureOn : kSourcesPictureOff);
    UpdateCaption(true);
    return true;
}

void CSourcesView::UpdateCaption(bool withCount)
{
    if (!m_currentSource) {
        CMyDaoRecordView::UpdateCaption(withCount);
        return;
    }
    SetFrameTitle(database()->GetTitle() + QStringLiteral(": ") + ResString(kStrSourcesWord) + QStringLiteral(" - ")
        + ResString(kStrModeCaption, kResUpper));
}

// Refused while a new row is already open. The shown source is saved before the preset is read,
// and the current-source mode goes off because a row without an id cannot be cited.
bool CSourcesView::NewSource()
{
    if (m_set->GetEditMode() == dbEditAdd)
        return false;
    if (!SaveRecord())
        return false;
    if (m_currentSource)
        SetCurrentSourceMode(false);
    const bool shown = m_set->GetEditMode() != dbEditAdd && !m_set->IsBOF() && !m_set->IsEOF();
    // Read before OnRecordNew starts the new row. A source of template 12 and level 2 hands on 12
    // and 2; one without a template hands on 0 and 0, which sends ApplyNewSourceDefaults to the
    // Book template.
    const int shownTemplate = shown ? LongOrZero(m_set->m_Type) : 0;
    m_newTemplate = shownTemplate > 0 ? shownTemplate : 0;
    m_newLevel = shownTemplate > 0 ? LongOrZero(m_set->m_Level) : 0;
    if (!OnRecordNew()) {
        // Taken back on failure, or a new row begun later by another route would pick up this
        // preset.
        m_newTemplate = -1;
        return false;
    }
    return true;
}

// Saves first, so that the copy is read from the stored row and includes what was just typed. Two
// further sets do the work, one standing on the original and one adding, while m_set keeps its
// place until the copy exists.
int CSourcesView::DuplicateSource()
{
    if (!SaveRecord() || GetShownID() <= 0)
        return 0;
    sheet()->SetActivePage(m_general);
    const int original = GetShownID();
    CSourcesSet copy(m_set->GetDatabase());
    if (!copy.OpenChecked() || !copy.FindByID(original))
        return 0;
    CSourcesSet added(m_set->GetDatabase());
    if (!added.OpenChecked())
        return 0;
    int id = 0;
    const bool made = RunAllOrNothing(added.GetDatabase(), [&] {
        added.AddNew();
        // Every column but the id and the stamps, which the new row makes.
        added.m_Name = copy.m_Name + QLatin1Char(' ') + ResString(kStrCopySuffix, 4);
        added.m_RefType = copy.m_RefType;
        added.m_Level = copy.m_Level;
        added.m_Title = copy.m_Title;
        added.m_ShortName = copy.m_ShortName;
        added.m_Type = copy.m_Type;
        added.m_TypeText = copy.m_TypeText;
        added.m_Agency = copy.m_Agency;
        added.m_AuthorType = copy.m_AuthorType;
        added.m_Author = copy.m_Author;
        added.m_Qualifier = copy.m_Qualifier;
        added.m_Publisher = copy.m_Publisher;
        added.m_Place = copy.m_Place;
        added.m_SortDate = copy.m_SortDate;
        added.m_Date = copy.m_Date;
        added.m_PubOriginalSortDate = copy.m_PubOriginalSortDate;
        added.m_PubOriginalDate = copy.m_PubOriginalDate;
        added.m_SourceRef = copy.m_SourceRef;
        added.m_RepositoryType = copy.m_RepositoryType;
        added.m_RepositoryRef = copy.m_RepositoryRef;
        added.m_Locater = copy.m_Locater;
        added.m_MediaType = copy.m_MediaType;
        added.m_SourceText = copy.m_SourceText;
        added.m_Flags = LongOrZero(copy.m_Flags) | CSourcesSet::kUserFlag;
        added.m_CitationText = copy.m_CitationText;
        added.m_SecondaryCitationText = copy.m_SecondaryCitationText;
        added.m_BibliographyText = copy.m_BibliographyText;
        added.m_ExternalStorage = copy.m_ExternalStorage;
        added.Update();
        // An Update that fails leaves the set in its edit mode, so this test catches it and
        // returning false abandons the transaction.
        if (added.GetEditMode() != dbEditNone)
            return false;
        // After Update the set does not yet stand on the added row; moving to its bookmark makes
        // m_ID the new id.
        added.SetBookmarkSafe(added.GetLastModifiedBookmark());
        id = added.m_ID;
        return true;
    });
    if (!made || id <= 0)
        return 0;
    // An edit left open on m_set is cancelled before the set is reopened; the typed values were
    // already stored by the save above. Reopening lets m_set find the new row.
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    m_set->Reopen();
    return GoToRecord(id, true) ? id : 0;
}

// Runs in the order save, pick, confirm, merge, show. The kept id and name are noted before the
// picker opens, and after it the view goes back to the kept source whether or not a merge took
// place.
bool CSourcesView::MergeWithPicked()
{
    if (!SaveRecord() || GetShownID() <= 0 || !m_set->CanUpdate())
        return false;
    const int kept = GetShownID();
    const QString keptName = m_set->GetDisplayName();
    const QString title = ResString(kStrMergeTitle).replace(QStringLiteral("%s"), keptName);
    int picked = 0;
    if (m_pickSource) {
        picked = m_pickSource(title, kept);
    } else {
        SourcePickRequest request;
        request.prompt = title;
        // Pick negates the id of a source made inside the picker; here both kinds are accepted, so
        // -41 is read as 41. A 0 stays 0 and ends the merge.
        picked = qAbs(GetSourcePicker().Pick(request));
    }
    bool merged = false;
    if (picked > 0 && picked != kept) {
        CSourcesSet other(m_set->GetDatabase());
        if (other.OpenChecked() && other.FindByID(picked)
            && ConfirmBox(ResString(kStrAskMerge), MergeName(kept, keptName), MergeName(picked, other.GetDisplayName()))) {
            // An open edit is dropped before another set rewrites the rows, so m_set cannot write
            // old values over the merged ones.
            if (m_set->GetEditMode() != dbEditNone)
                m_set->CancelUpdate();
            CSourcesSet merger(m_set->GetDatabase());
            merger.OpenChecked();
            // The first id is kept and the second is folded into it; swapping them would fold away
            // the shown source.
            merged = merger.MergeSources(kept, picked);
            m_set->Reopen();
        }
    }
    GoToRecord(kept, true);
    return merged;
}

// The picker works on this view's saved filters through pointers, so closing it updates
// m_browseFilter and m_browseFilterPresent for the next run.
int CSourcesView::EditBrowseListWithPicker()
{
    CSourcePickDlg picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrSourcesBrowseTitle);
    picker.m_SavedSources = &m_browseFilter;
    picker.m_SavedSourcesPresent = &m_browseFilterPresent;
    return EditBrowseList(picker, m_runPicker);
}

bool CSourcesView::GoToTypedId(const QString& text)
{
    return RecordLookup::GoToTypedId<CSourcesSet>(*this, m_set->GetDatabase(), text);
}

bool CSourcesView::GoToTypedName(const QString& text)
{
    // A name that differs from the stored one in case alone counts as unchanged: typing CENSUS
    // over Census restores the header and stays. The same happens while no stored source is shown.
    if (!isRecordShown() || GetShownID() <= 0 || text.compare(m_set->m_Name, Qt::CaseInsensitive) == 0) {
        RefreshHeader();
        return false;
    }
    return RecordLookup::GoToTypedName<CSourcesSet>(*this, m_set->GetDatabase(), text, true);
}
