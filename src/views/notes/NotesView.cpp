/*
 * Hosts four note tabs and works out which owner's notes they show. A text field or a list row is
 * resolved to a reference letter, an owner id and up to four type letters; both ways end in
 * OpenNotes, which gives the tabs their new addresses, loads the active one and sets the caption.
 * The view keeps the address for that caption, while the pages read and write through recordsets
 * on the database of m_notes.
 */
#include "views/notes/NotesView.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/NotesSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "ui/FrameHost.h"
#include "ui/MyFileDialog.h"
#include "ui/MySheet.h"
#include "ui/MyPage.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/notes/NotesPage.h"

#include <QTextCursor>

namespace {

enum : int {
    kStrNumber = 2368,
    kStrTagNumber = 2369,
    kStrTextFiles = 42831,
};
// Must equal the size of m_pages in the header; a larger value would make at() throw.
constexpr int kNoteTabs = 4;

// The record page a control sits on; null outside pages.
CMyPage* PageOf(QWidget* control)
{
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (auto* page = qobject_cast<CMyPage*>(widget))
            return page;
    }
    return nullptr;
}

// Whether the event tag is one without a reverse direction: its templates
// then have no reverse texts to show.
bool IsUndirectedTag(DbDatabase* db, int tagId)
{
    CEventTagsSet tags(db);
    // A tag that cannot be found gives false, so the caller then keeps the full set of note types.
    return tagId > 0 && tags.OpenChecked() && tags.FindByID(tagId) && !tags.m_Directional;
}

} // namespace

CNotesView::CNotesView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewNotes, parent)
    , m_notes(std::make_unique<CNotesSet>(document.GetDatabase()))
{
    SetFullSheet(true);
    m_notes->Open();
    for (int index = 0; index < kNoteTabs; ++index) {
        m_pages.at(size_t(index)) = new CNotesPage(this);
        m_pages.at(size_t(index))->SetOwnerView(this);
        sheet()->AddPage(m_pages.at(size_t(index)));
    }
}

CNotesView::~CNotesView()
{
    // Cancels rather than saves, so saving has to come earlier. It is done in this body because
    // m_notes, which the pages reach through the view, is gone once the base destructor runs.
    CancelRecord();
}

void CNotesView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewNotes, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CNotesView(*database);
        view->OnInitialUpdate();
        return view;
    });
}

CIDNameSet* CNotesView::OnGetRecordset()
{
    // The view edits notes by their owner's address, never by browsing.
    return nullptr;
}

bool CNotesView::SaveRecord()
{
    // The view shows no row of its own: its tabs alone are the change.
    return SaveShownRecord();
}

void CNotesView::OpenNotes(const QString& refType, int ownerId, const QString& noteTypes, const QString& activeType)
{
    SaveRecord();
    // Padded or cut to four letters so that each tab gets one: "GR" gains two blanks, which hide
    // the last two tabs.
    const QString letters = noteTypes.leftJustified(kNoteTabs, QLatin1Char(' '), true);
    int active = -1;
    for (int index = 0; index < kNoteTabs; ++index) {
        CNotesPage* page = m_pages.at(size_t(index));
        page->SetNote(refType, ownerId, letters.mid(index, 1));
        // The first tab of the wanted type wins. With types "G R" and activeType "R" that is index
        // 2; without a match index 0 is shown.
        if (active < 0 && letters.at(index) != QLatin1Char(' ') && letters.mid(index, 1) == activeType)
            active = index;
    }
    if (active < 0)
        active = 0;
    m_openedForField = true;
    m_refType = refType;
    m_ownerId = ownerId;
    m_noteType = letters.at(active) == QLatin1Char(' ') ? QStringLiteral("G") : letters.mid(active, 1);
    if (!isInitialised())
        OnInitialUpdate();
    ShowRecord();
    for (CNotesPage* page : m_pages)
        page->UpdateSheetTab();
    CNotesPage* shown = m_pages.at(size_t(active));
    // SetNote reads nothing, so a page that is already active has to be loaded directly; any other
    // is made the active one instead.
    if (sheet()->GetActivePage() == shown)
        shown->LoadRecord();
    else
        sheet()->SetActivePage(shown);
    UpdateCaption(true);
}

QString CNotesView::OwnerCaption()
{
    if (!m_openedForField || m_refType.isEmpty())
        return QString();
    // A note row that is only addressed, never read: its owner's letter and
    // id are all the labels need.
    CNotesSet owner(m_notes->GetDatabase());
    owner.m_RefType = m_refType;
    owner.m_Ref = m_ownerId;
    owner.m_NoteType = m_noteType;
    QString text = owner.GetNoteLabel();
    const QString name = owner.GetOwnerDisplayName();
    if (!name.isEmpty())
        text += QStringLiteral(": ") + name;
    // An id of 1 or more is shown as a number; zero or a negative id uses the other text, filled
    // with the name.
    const QString number = m_ownerId >= 1 ? FormatMessage(ResString(kStrNumber), m_ownerId)
                                          : FormatMessage(ResString(kStrTagNumber), name);
    return text + QLatin1Char(' ') + number;
}

void CNotesView::UpdateCaption(bool withCount)
{
    const QString owner = OwnerCaption();
    if (owner.isEmpty()) {
        // Until OpenNotes has run with a reference letter there is no owner text, and the base
        // class sets the caption.
        CMyDaoRecordView::UpdateCaption(withCount);
        return;
    }
    const QString title = database() ? database()->GetTitle() : QString();
    SetFrameTitle(title.isEmpty() ? owner : title + QStringLiteral(": ") + owner);
}

void CNotesView::OpenForControl(CMyRichEditCtrl* control)
{
    if (!control)
        return;
    // A field that edits a list's cell opens the notes of the list's row.
    for (QWidget* widget = control->parentWidget(); widget && !qobject_cast<CMyPage*>(widget);
         widget = widget->parentWidget()) {
        // From here the row decides: if OpenForListRow refuses, the field's own note is not opened
        // instead.
        if (auto* list = qobject_cast<CMyListCtrl*>(widget)) {
            OpenForListRow(list);
            return;
        }
    }
    OpenNotes(control->noteRecordType(), control->GetRecordId(), control->noteTypes(), control->noteType());
    const QTextCursor cursor = control->textCursor();
    if (CNotesPage* page = qobject_cast<CNotesPage*>(sheet()->GetActivePage())) {
        // Done after OpenNotes, because loading refills the editor and SetupPage puts its cursor
        // at the start.
        page->noteEdit->SetSelection(cursor.selectionStart(), cursor.selectionEnd());
        page->noteEdit->ensureCursorVisible();
    }
}

bool CNotesView::OpenForListRow(CMyListCtrl* list)
{
    if (!list || list->GetNoteReferences().isEmpty())
        return false;
    // The row the user chose: the selected one, else the current one in a
    // list that selects cells only.
    const int row = list->GetFirstSelected() >= 0 ? list->GetFirstSelected() : list->GetCurrentRow();
    if (row < 0 || row >= list->GetItemCount() || list->IsNewRecordRow(row))
        return false;
    const CMyListCtrl::NoteReference& reference = list->GetNoteReferences().first();
    const QString refType = reference.text1;
    QString letters = reference.text3;
    QString shown = reference.text2.isEmpty() ? letters.left(1) : reference.text2;
    if (refType.isEmpty() || letters.trimmed().isEmpty())
        return false;
    CMyPage* page = PageOf(list);
    CMyDaoRecordView* view = page ? page->ownerView() : nullptr;
    // The page's sub-item goes before the view's shown record. An owner still 0 after the branches
    // below is refused, while a negative one passes.
    int owner = page && page->GetSubItemID() > 0 ? page->GetSubItemID() : (view ? view->GetShownID() : 0);
    const int data = list->GetRowData(row);
    if (refType == QStringLiteral("Y")) {
        // A template row names its template; the tag's own row (negative)
        // the tag.
        owner = data;
        // For a tag without a reverse direction just the first two letters stay, which blanks the
        // last two tabs.
        if (view && view->viewKind() == kViewEventTags && IsUndirectedTag(m_notes->GetDatabase(), view->GetShownID()))
            letters = letters.left(2);
    } else if (refType == QStringLiteral("Z")) {
        owner = data;
        // Rows other than [WE] ask for type D. The set of tabs stays the same, and if D is not
        // among them OpenNotes shows the first tab.
        if (list->GetItemText(row, 0) != QStringLiteral("[WE]"))
            shown = QStringLiteral("D");
    }
    if (owner == 0)
        return false;
    OpenNotes(refType, owner, letters, shown);
    return true;
}

void CNotesView::ShowNoteOfEdit(QWidget* edit)
{
    // A null pointer or a widget of another class casts to null, which OpenForControl ignores; the
    // list variant below works alike.
    OpenForControl(qobject_cast<CMyRichEditCtrl*>(edit));
}

void CNotesView::ShowNoteOfListRow(QWidget* list)
{
    OpenForListRow(qobject_cast<CMyListCtrl*>(list));
}

QString CNotesView::AskFileName(bool open, const QString& title)
{
    CMyFileDialog dialog(open, QStringLiteral("TXT"), QString(), ResString(kStrTextFiles).split(QLatin1Char(';')),
        {QStringLiteral("txt"), QStringLiteral("rtf")}, this);
    dialog.setWindowTitle(title);
    dialog.SetFileKinds({FileKind::Text, FileKind::Rtf});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void CNotesView::SaveAndClose()
{
    if (!SaveRecord())
        return;
    // A view without a parent is its own window. close() comes last, since the view may be deleted
    // along with the window.
    QWidget* window = parentWidget() ? parentWidget() : this;
    window->close();
}
