/*
 * Edits the contents rows of the shown source in a list, with the contents note and the agency
 * below it. Changes reach the database by three routes: cell commits and deletions write their row
 * at once through a set opened for the purpose, the agency goes into the view's source row, and
 * the note and the row order wait for WritePending, which the view calls while saving. m_note
 * holds the note between loads, m_storedNote the text as read from the database, and m_noteSource
 * the source both belong to.
 */
#include "views/sources/SrcContentsPage.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/RecordTypes.h"
#include "model/SourcesSet.h"
#include "model/SrcContentsSet.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/DataExchange.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/SourcesView.h"
#include "ui/ControlNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kSrcContentsTemplateId = 1698;
enum : int {
    kStrSrcContentsCaption = 43216,
    kStrSrcContentsEvent = 2439,
    kStrPeriod = 43240,
    kStrJurisdiction = 2440,
    kStrNewRow = 2942,
    kStrAgency = 41795,
    kStrSrcContentsAskDelete = 2438,
};
constexpr int kDateFlags = 16;
constexpr int kSrcContentsSplitterSlot = 18;
constexpr int kSrcContentsMinListPane = 10;
constexpr int kSrcContentsMinNotePane = 100;
constexpr int kSrcContentsPlaceStyle = 32;
constexpr int kSrcContentsTextEditFlags = 0x409;
// These two strings together with the source id pick out the note, in reading, in writing and in
// the editor's reference, so a change here would cut off the notes already stored.
const QString kSrcContentsSourceNotes = QStringLiteral("S");
const QString kContentsNote = QStringLiteral("C");

} // namespace

CSrcContentsPage::CSrcContentsPage(CSourcesView* view)
    : CMyPage(kSrcContentsTemplateId, ResString(kStrSrcContentsCaption))
    , m_view(view)
{
    auto* column = new QVBoxLayout(this);
    splitter = new CRatioSplitter(Qt::Vertical, this);
    NameControl(splitter, u"contentsSplitter", 2268);
    splitter->SetBarSlot(0, kSrcContentsSplitterSlot);
    column->addWidget(splitter);
    contentsList = new CMyListCtrl(this);
    NameControl(contentsList, u"contentsList", 1258);
    contentsNote = new CMyRichEditCtrl(this);
    NameControl(contentsNote, u"contentsNote", 1573);
    contentsNote->SetEditFlags(kSrcContentsTextEditFlags);
    contentsNote->SetReference(kTypeSource, kSrcContentsSourceNotes, kContentsNote, QStringLiteral("ECGR"));
    agencyEdit = new QLineEdit(this);
    NameControl(agencyEdit, u"agencyEdit", 1239);
    contentsList->setMinimumHeight(kSrcContentsMinListPane);
    splitter->addWidget(contentsList);
    auto* lower = new QWidget(splitter);
    lower->setMinimumHeight(kSrcContentsMinNotePane);
    auto* grid = new QGridLayout(lower);
    grid->setContentsMargins(0, 0, 0, 0);
    contentsNote->setParent(lower);
    agencyEdit->setParent(lower);
    grid->addWidget(contentsNote, 0, 0, 1, 2);
    grid->addWidget(new QLabel(ResString(kStrAgency) + QLatin1Char(':'), lower), 1, 0);
    grid->addWidget(agencyEdit, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);
    connect(contentsList, &CMyListCtrl::notify, this, &CSrcContentsPage::OnListNotify);
}

void CSrcContentsPage::SetupControls()
{
    QStringList events;
    if (CTamrixDoc* document = m_view->database()) {
        for (const CEventTagEntry& entry : document->Lookups().GetEventTagCache(false).entries) {
            // Reverse entries are kept out of the choices, and CommitCell skips them as well when
            // it turns a chosen name back into a tag.
            if (!entry.reverse)
                events.append(entry.name);
        }
    }
    contentsList->InsertTypedColumn(CMyListCtrl::kCellCombo, 0, ResString(kStrSrcContentsEvent), 90, QString(), Qt::AlignLeft, events);
    contentsList->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrPeriod), 220);
    contentsList->InsertTypedColumn(CMyListCtrl::kCellEdit, LinkFlags::kStretch, ResString(kStrJurisdiction), 250);
    contentsList->SetNoSort(false);
}

void CSrcContentsPage::ApplyColumnWidths()
{
    splitter->ResetRatios();
    contentsList->ApplyColumnWidths();
}

// Marks the tab when the source has a stored note or at least one contents row. Both are looked up
// in the tables, so a note typed but not yet saved does not count.
void CSrcContentsPage::UpdateSheetTab()
{
    const int id = m_view->GetShownID();
    bool marked = false;
    if (id > 0) {
        DbDatabase* db = m_view->sources()->GetDatabase();
        CNotesSet notes(db);
        QString note;
        marked = notes.GetNoteText(kSrcContentsSourceNotes, id, kContentsNote, note) != 0;
        // The seek stops at the first row whose source is id or higher, hence the comparison after
        // it: with rows for sources 4 and 7 alone, seeking 5 lands on 7 and adds no mark.
        CSrcContentsSet contents(db);
        marked = marked || (contents.OpenChecked() && contents.SetIndex(QStringLiteral("SourceKey"), true)
                               && contents.Seek(QStringLiteral(">="), {id}) && contents.m_SourceRef == id);
    }
    SetTabMark(marked ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CSrcContentsPage::LoadRecord()
{
    FillList();
    CMyPage::LoadRecord();
}

void CSrcContentsPage::FillList()
{
    contentsList->DeleteAll();
    const int id = m_view->GetShownID();
    if (id > 0) {
        DbDatabase* db = m_view->sources()->GetDatabase();
        CSrcContentsSet contents(db);
        CPlacesNamesSet places(db);
        places.OpenChecked();
        const CEventTagCache* tags = m_view->database() ? &m_view->database()->Lookups().GetEventTagCache(false) : nullptr;
        if (contents.OpenChecked() && contents.SetIndex(QStringLiteral("SourceKey"), true)
            && contents.Seek(QStringLiteral(">="), {id})) {
            for (; !contents.IsEOF() && contents.m_SourceRef == id; contents.MoveNext()) {
                // A tag missing from the cache, or a view without a document, gives -1, and the
                // stored event text is shown as it is.
                const int tag = tags ? tags->Find(contents.m_Event) : -1;
                const int row = contentsList->InsertItem(contentsList->GetItemCount(),
                    tag >= 0 ? tags->entries.at(tag).name : contents.m_Event, contents.m_ID);
                contentsList->SetItemText(row, kColDate, FormatDate(LongOrZero(contents.m_SortDate), contents.m_Date, kDateFlags));
                const int place = LongOrZero(contents.m_Jurisdiction);
                contentsList->SetItemText(row, kColJurisdiction,
                    place > 0 && places.FindByID(place) ? places.GetFullName(place, -1, kSrcContentsPlaceStyle) : QString());
            }
        }
    }
    // The entry row goes in last, even when no source is stored yet. CommitCell adds a record for
    // a row without a positive id, and WritePending passes over such a row.
    contentsList->AddNewRow(0, true);
    contentsList->SetItemText(contentsList->GetItemCount() - 1, kColEvent, ResString(kStrNewRow));
}

bool CSrcContentsPage::TransferData(bool save)
{
    CSourcesSet& source = *m_view->sources();
    if (!holdsData())
        return true;
    const int id = m_view->GetShownID();
    if (save) {
        if (source.GetEditMode() == dbEditNone)
            return true;
        const QString agency = agencyEdit->text().trimmed();
        if (agency != source.m_Agency)
            source.m_Agency = agency;
        // This changes m_note alone; the note belongs to another table and is written by
        // WritePending. An untouched editor is skipped, which leaves m_note as it was.
        if (contentsNote->document()->isModified()) {
            CDataExchange dx(true);
            DDX_RichText(dx, contentsNote, m_note);
        }
        return true;
    }
    // The note is read again when another source is shown, and cleared for a new row without an
    // id. Redisplaying the same source keeps m_note, so text taken over before a failed save is
    // still there.
    if (m_noteSource != id || id <= 0) {
        m_note.clear();
        if (id > 0) {
            CNotesSet notes(source.GetDatabase());
            notes.GetNoteText(kSrcContentsSourceNotes, id, kContentsNote, m_note);
        }
        m_storedNote = m_note;
        m_noteSource = id;
    }
    contentsNote->SetRecordId(id);
    agencyEdit->setText(source.m_Agency);
    CDataExchange dx(false);
    DDX_RichText(dx, contentsNote, m_note);
    // Filling the editor is not an edit by the user, so the flag is set from the comparison: it
    // stays on while m_note holds text not yet stored.
    contentsNote->document()->setModified(m_note != m_storedNote);
    return true;
}

void CSrcContentsPage::CancelEdit()
{
    // Id 0 matches no stored source, so the next load reads the note from the table again and the
    // typed text is given up.
    m_noteSource = 0;
    CMyPage::CancelEdit();
}

bool CSrcContentsPage::WritePending()
{
    const int id = m_view->GetShownID();
    if (id <= 0)
        return true;
    DbDatabase* db = m_view->sources()->GetDatabase();
    // The list's order is the rows' order.
    CSrcContentsSet contents(db);
    if (contents.OpenChecked() && contents.CanUpdate()) {
        // Numbers run from 0 over the rows that have a record, and a row is written when its
        // number differs. Stored numbers 0, 2, 1 in list order become 0, 1, 2 with two writes; the
        // first row is left alone.
        int sequence = 0;
        for (int row = 0; row < contentsList->GetItemCount(); ++row) {
            const int rowId = contentsList->GetRowData(row);
            if (rowId <= 0)
                continue;
            if (contents.FindByID(rowId) && contents.m_SourceRef == id && contents.m_Sequence != sequence) {
                contents.Edit();
                contents.m_Sequence = sequence;
                contents.Update();
                if (contents.GetEditMode() != dbEditNone)
                    return false;
            }
            ++sequence;
        }
    }
    // m_storedNote is not changed here, so the note still counts as unsaved if a later step of the
    // save fails.
    if (m_noteSource == id && m_note != m_storedNote) {
        CNotesSet notes(db);
        notes.SetNoteText(kSrcContentsSourceNotes, id, kContentsNote, m_note, QString(), 0);
    }
    return true;
}

bool CSrcContentsPage::CommitCell(int row, int column, const QString& text)
{
    const int id = m_view->GetShownID();
    if (id <= 0 || row < 0 || row >= contentsList->GetItemCount())
        return false;
    DbDatabase* db = m_view->sources()->GetDatabase();
    CSrcContentsSet contents(db);
    if (!contents.OpenChecked() || !contents.CanUpdate())
        return false;
    const int rowId = contentsList->GetRowData(row);
    int place = 0;
    QString shown = text.trimmed();
    // The place is resolved before the row is opened for editing, so an unknown name leaves no
    // half-made record. An emptied cell skips the lookup and stores 0.
    if (column == kColJurisdiction && !shown.isEmpty()) {
        CPlacesNamesSet places(db);
        place = places.OpenChecked() && places.LookupPlaceText(shown) ? places.m_ID : 0;
        if (place <= 0)
            return false; // a jurisdiction is a known place
        shown = places.GetFullName(place, -1, kSrcContentsPlaceStyle);
    }
    const bool exists = rowId > 0 && contents.FindByID(rowId);
    if (exists) {
        contents.Edit();
    } else {
        contents.AddNew();
        contents.m_SourceRef = id;
        // The entry row is the last one, so its index continues the rows above it: after three
        // rows it gets 3.
        contents.m_Sequence = row;
    }
    switch (column) {
    case kColEvent: {
        contents.m_Event = shown;
        // A tag chosen by its name is stored by its tag text.
        if (CTamrixDoc* document = m_view->database()) {
            for (const CEventTagEntry& entry : document->Lookups().GetEventTagCache(false).entries) {
                if (!entry.reverse && entry.name == shown) {
                    contents.m_Event = entry.tag;
                    break;
                }
            }
        }
        break;
    }
    case kColDate: {
        QString date = shown;
        contents.SetDate(date);
        // The cell shows the date as it was understood, formatted from the row's fields as in
        // FillList, and not the typed text.
        shown = FormatDate(LongOrZero(contents.m_SortDate), contents.m_Date, kDateFlags);
        break;
    }
    case kColJurisdiction:
        contents.m_Jurisdiction = place;
        break;
    default:
        contents.CancelUpdate();
        return false;
    }
    contents.Update();
    if (contents.GetEditMode() != dbEditNone) {
        contents.CancelUpdate();
        return false;
    }
    if (!exists) {
        // The list row takes the new record's id, so its next cell edits this record instead of
        // adding another, and a fresh entry row follows it.
        contents.SetBookmarkSafe(contents.GetLastModifiedBookmark());
        contentsList->SetRowData(row, contents.m_ID);
        contentsList->AddNewRow(0, true);
        contentsList->SetItemText(contentsList->GetItemCount() - 1, kColEvent, ResString(kStrNewRow));
    }
    contentsList->SetItemText(row, column, shown);
    UpdateSheetTab();
    return true;
}

bool CSrcContentsPage::DeleteContentsRow(int row)
{
    if (row < 0 || row >= contentsList->GetItemCount())
        return false;
    const int rowId = contentsList->GetRowData(row);
    if (rowId <= 0)
        return false;
    if (!ConfirmBox(ResString(kStrSrcContentsAskDelete)))
        return false;
    CSrcContentsSet contents(m_view->sources()->GetDatabase());
    if (contents.OpenChecked() && contents.FindByID(rowId))
        contents.Delete();
    // The remaining rows keep the gap in their numbers, say 0 and 2, until WritePending makes them
    // 0 and 1 in the next save.
    contentsList->DeleteRow(row);
    UpdateSheetTab();
    return true;
}

void CSrcContentsPage::OnUpdatePageCommand(int command, CommandState& state) const
{
    // Matches the tests made on deleting: editing is not locked and the current row has a record.
    if (command == kCmdDeleteItem)
        state.enabled = GetOptionsDoc().Editing != 1 && contentsList->GetRowData(contentsList->GetCurrentRow()) > 0;
}

void CSrcContentsPage::OnDeleteItem()
{
    if (GetOptionsDoc().Editing != 1)
        DeleteContentsRow(contentsList->GetCurrentRow());
}

void CSrcContentsPage::OnListNotify(const ListNotification& note)
{
    switch (note.code) {
    case kNotifyValueChanged:
        CommitCell(note.row, note.column, note.text);
        break;
    case kNotifyDelete:
        if (GetOptionsDoc().Editing != 1)
            DeleteContentsRow(note.row);
        break;
    default:
        break;
    }
}
