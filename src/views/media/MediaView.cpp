/*
 * Shows and edits one media row at a time through a header and four pages that work on one shared
 * CMediaSet. The constructor opens the set, adds the pages and turns the header's fields into
 * lookups; OnInitialUpdate then returns to the record shown last. TransferData carries values
 * between the row and the pages in both directions. A new medium goes from NewMedia through the
 * file choice to FillFromFile, which fills the row, saves it and then writes the content note.
 * Lookups and the gallery both end in GoToRecord.
 */
#include "views/media/MediaView.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "media/IptcReader.h"
#include "media/MediaFromFile.h"
#include "media/MediaStrip.h"
#include "model/MediaSet.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "views/media/MediaActions.h"
#include "views/media/MediaClipPage.h"
#include "views/media/MediaContentPage.h"
#include "views/media/MediaGalleryDlg.h"
#include "views/media/MediaGeneralPage.h"
#include "views/media/MediaLinksPage.h"
#include "views/media/PreviewFileDlg.h"

#include <QLineEdit>

namespace {

constexpr int kStrMediaNoSuchId = 589;
constexpr int kStrMediaNoSuchName = 590;
constexpr int kStrMediaClearMarksCommand = 46800;
// Counted from 0 in the order the constructor adds the pages; reordering them there means changing
// this too.
constexpr int kClipPageIndex = 2;
// The hints are bits and can arrive together: 0x42 asks for both the flag list and the page
// reload.
constexpr int kHintFlagNames = 0x2;
constexpr int kHintReloadPages = 0x40;

} // namespace

CMediaView::CMediaView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewMedia, parent)
    , m_set(std::make_unique<CMediaSet>(document.GetDatabase()))
{
    SetCommandLabel(kCmdClearKindMarks, kStrMediaClearMarksCommand);
    m_set->Open();
    m_set->SetIndex(QStringLiteral("PrimaryKey"), true);
    try {
        m_set->MoveFirst();
    } catch (const DbException&) {
        // No media yet: the view opens on none
    }
    m_general = new CMediaGeneralPage(this);
    m_content = new CMediaContentPage(this);
    m_clip = new CMediaClipPage(this);
    m_links = new CMediaLinksPage(this);
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_content, m_clip, m_links}) {
        page->SetOwnerView(this);
        sheet()->AddPage(page);
    }
    // Return also emits editingFinished, so a handler left on returnPressed would act on the same
    // key press as the lookup below.
    disconnect(numberField(), &QLineEdit::returnPressed, this, nullptr);
    connect(numberField(), &QLineEdit::editingFinished, this, [this] {
        // Only typing sets the modified flag and setText clears it, so leaving an untouched field
        // starts no lookup.
        if (numberField()->isModified())
            LookUpId(numberField()->text());
    });
    nameField()->setReadOnly(false);
    connect(nameField(), &QLineEdit::editingFinished, this, [this] {
        if (nameField()->isModified())
            LookUpName(nameField()->text());
    });
}

CMediaView::~CMediaView()
{
    // This must happen here: m_set is destroyed before the base destructor runs, and by then
    // OnGetRecordset no longer resolves to this class.
    CancelRecord();
}

void CMediaView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewMedia, [](QObject* document, int) -> QWidget* {
        // A document of another type, or one without a database, gets no view.
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CMediaView(*database);
        view->OnInitialUpdate(); // the window opens on its record, named in its title
        return view;
    });
}

CIDNameSet* CMediaView::OnGetRecordset()
{
    return m_set && m_set->IsOpen() ? m_set.get() : nullptr;
}

void CMediaView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    // Read before the base class shows a row, because ShowRecord writes this same value.
    const int last = database()->GetLastRecordID(kViewMedia);
    CMyDaoRecordView::OnInitialUpdate();
    if (last > 0 && last != NO_VALUE && last != GetShownID())
        GoToRecord(last, true);
}

bool CMediaView::ShowRecord()
{
    const int id = GetShownID();
    // Until the view is initialised, the row it happens to open on does not replace the remembered
    // id.
    if (id > 0 && isInitialised())
        database()->SetLastRecordID(kViewMedia, id);
    return CMyDaoRecordView::ShowRecord();
}

void CMediaView::EnableClipPage()
{
    // A row being added counts as a row wherever the cursor stands, so the edit mode is asked
    // before BOF and EOF. Without a row the kind is -1, which matches neither sound nor video, and
    // the page is disabled.
    const bool adding = m_set->GetEditMode() == dbEditAdd;
    const bool hasRow = adding || (!m_set->IsBOF() && !m_set->IsEOF());
    const int kind = hasRow ? m_set->m_MediaType : -1;
    sheet()->EnablePage(kClipPageIndex, kind == CMediaSet::kSound || kind == CMediaSet::kVideo);
}

bool CMediaView::TransferData(bool save)
{
    // With no open set there is nothing to save, so true keeps the caller from being held back.
    if (!m_set || !m_set->IsOpen())
        return true;
    if (!save) {
        RefreshHeader();
        EnableClipPage();
    }
    // The links page takes no part. The first page that refuses ends the loop, and pages before it
    // have already transferred their values.
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_content, m_clip}) {
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

void CMediaView::RefreshHeader()
{
    if (!m_set || !m_set->IsOpen())
        return;
    const bool adding = m_set->GetEditMode() == dbEditAdd;
    const bool hasRow = adding || (!m_set->IsBOF() && !m_set->IsEOF());
    numberField()->setText(adding ? ResString(41572) : hasRow ? QString::number(m_set->m_ID) : QString());
    nameField()->setText(hasRow ? m_set->m_Name : QString());
    // While a record is being added both fields are disabled, so no lookup can start from the
    // unsaved row.
    numberField()->setEnabled(hasRow && !adding);
    nameField()->setEnabled(hasRow && !adding);
}

bool CMediaView::SaveRecord()
{
    // The save of the row brings the description's field-code links in line.
    return SaveShownRecord();
}

bool CMediaView::DropsNewRecord()
{
    // A new medium is written once something was typed and it has a name.
    return !m_set->HasChangedFields() || m_set->m_Name.trimmed().isEmpty();
}

QString CMediaView::ChooseFile(const QString& current)
{
    if (m_chooseFile)
        return m_chooseFile(current);
    CPreviewFileDlg files(current, this);
    return files.exec() == QDialog::Accepted ? files.GetPath() : QString();
}

bool CMediaView::NewMedia()
{
    if (MediaActions::EditingLocked())
        return false;
    // A view on an empty table already stands on a new record: the file
    // is chosen for that one.
    if (m_set->GetEditMode() != dbEditAdd && !OnRecordNew())
        return false;
    sheet()->SetActivePage(m_general);
    const QString path = ChooseFile(QString());
    // The result says only that a new record stands ready; a cancelled choice or a failed fill
    // still answers true.
    if (!path.isEmpty())
        FillFromFile(path);
    return true;
}

bool CMediaView::FillFromFile(const QString& path)
{
    // The row must already be open for adding or editing, since the values are put straight into
    // its fields.
    if (!m_set || m_set->GetEditMode() == dbEditNone || path.isEmpty())
        return false;
    CIptcReader iptc;
    const bool read = iptc.ReadFile(path);
    // A file whose IPTC data cannot be read is still used; the fill then gets a null reader.
    const QString caption = FillNewMediaFromFile(*m_set, path, read ? &iptc : nullptr);
    if (m_set->GetEditMode() == dbEditAdd) {
        if (!CommitNewRecord())
            return false;
    } else if (!WriteRecord()) {
        return false;
    }
    // The caption is held back until the row is saved, so a failed save leaves no content note
    // written here.
    m_set->SetContentNote(caption);
    ShowRecord();
    return true;
}

void CMediaView::ShowGallery()
{
    QList<int> ids = AllMediaIds(m_set->GetDatabase());
    const int shown = GetShownID();
    CMediaGalleryDlg gallery(database(), this);
    // The list is passed by address and declared before the dialog, so it outlives it. If the
    // shown id is not in the list, indexOf gives -1 and qMax starts at position 0.
    gallery.SetList(&ids, qMax(0, int(ids.indexOf(shown))), shown);
    gallery.SetOwner(QString(), 0, false);
    if (m_runGallery)
        m_runGallery(gallery);
    else
        gallery.exec();
    // An id of 0 or below, or the record already shown, leaves the view where it is.
    const int ended = gallery.shownMediaId();
    if (ended > 0 && ended != GetShownID())
        GoToRecord(ended, false);
}

bool CMediaView::LookUpId(const QString& typed)
{
    bool number = false;
    const int id = typed.trimmed().toInt(&number);
    // A set of its own does the search, so a miss leaves the view's cursor and any edit in
    // progress untouched.
    CMediaSet lookup(m_set->GetDatabase());
    lookup.Open();
    if (number && lookup.FindByID(id)) {
        if (id != GetShownID())
            GoToRecord(id, false);
        return true;
    }
    // Text that is no number, such as 12a, is reported as 0.
    ErrorBoxRes(kStrMediaNoSuchId, number ? id : 0);
    RefreshHeader();
    return false;
}

bool CMediaView::LookUpName(const QString& typed)
{
    CMediaSet lookup(m_set->GetDatabase());
    lookup.Open();
    // Seek searches by the current index, so the Name index must be set first; if that fails, the
    // name counts as not found.
    if (lookup.SetIndex(QStringLiteral("Name"), true) && lookup.Seek(QStringLiteral("="), {typed})) {
        if (lookup.m_ID != GetShownID())
            GoToRecord(lookup.m_ID, false);
        return true;
    }
    ErrorBoxResStr(kStrMediaNoSuchName, typed);
    RefreshHeader();
    return false;
}

bool CMediaView::OnCommand(int command)
{
    // Taken before the base class sees it, so that a new record here begins with the choice of a
    // file.
    if (command == kCmdNewRecord)
        return NewMedia();
    if (command == kCmdClearKindMarks) {
        if (!database())
            return false;
        database()->SetRecordMark(0, kTypeMedia, CRecordsetOwner::kMarkClear);
        RefreshHeader();
        return true;
    }
    return CMyDaoRecordView::OnCommand(command);
}

bool CMediaView::IsCommandEnabled(int command)
{
    if (command == kCmdNewRecord)
        return !MediaActions::EditingLocked() && m_set && m_set->IsOpen();
    if (command == kCmdClearKindMarks)
        return database() != nullptr;
    return CMyDaoRecordView::IsCommandEnabled(command);
}

void CMediaView::OnUpdate(QObject* sender, int hint, QObject* object)
{
    // The pages are saved first because loading them again overwrites what they show. The flag
    // list is rebuilt between the two transfers, so the second one fills the new list from the
    // row. The base class gets the hint in either case.
    if (isRecordShown() && (hint & (kHintFlagNames | kHintReloadPages))) {
        TransferData(true);
        if (hint & kHintFlagNames)
            m_content->BuildFlagList();
        TransferData(false);
    }
    CMyDaoRecordView::OnUpdate(sender, hint, object);
}
