/*
 * Shows the names of one individual as an editable list, with the defining event, research status
 * and two notes of the current name below it. LoadFields prepares the recordset and columns once,
 * refills the list and picks the current name; from then on OnListNotify hands what the user does
 * in a cell to the method for that column. Names, types and flags are written as soon as they
 * change, while the notes and a dragged row order wait for SaveRecord. The methods share the one
 * recordset m_names, whose position moves with each lookup, so they find their record again before
 * reading or editing it.
 */
#include "views/individuals/IdentifiersPage.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "individuals/NameSequence.h"
#include "database/SourceFocus.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/ResearchSet.h"
#include "platform/MessageBoxes.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/DataExchange.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/ProgramIcons.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/NotePair.h"
#include "views/places/ResearchStatusButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

enum : int {
    kTemplateIdentifiersPage = 1505,
    kStrIdentifiersPageCaption = 43010,
    kStrColType = 43011,
    kStrColName = 43012,
    kStrColPrimary = 43013,
    kStrColPrincipal = 43014,
    kStrColSurety = 43015,
    kStrColDefining = 43016,
    kStrColExclude = 43017,
    kStrIdentifiersNewName = 43018,
    kStrDefiningEvent = 43019,
    kStrDeleteName = 2601,
    kStrIdentifiersPickDefiningEvent = 1848,
    kStrIdentifiersHasResearch = 2160,
    kStrIdentifiersNoResearch = 41878,
    kStrIdentifiersMarkName = 46901,
};

// Bits of a name's m_Flags, tested and set one by one: 0x03 is a name both excluded and primary.
constexpr int kNameExcluded = 0x01;
constexpr int kNamePrimary = 0x02;
// Identifier types hidden from the lists.
constexpr int kIdentTypeHidden = 2;
// The name-type slots of a new name: the primary one and the others.
constexpr int kSlotPrimaryName = 15;
constexpr int kSlotOtherName = 16;
// The parser's switch of a name saved from this page.
constexpr int kNameSaveOptions = 4;
// Event types whose [Name Var] names one of the principal's names.
constexpr int kSecondaryNameFirst = 4;
constexpr int kSecondaryNameLast = 5;
// The list and the mark commands must use the same kind, or a mark set here would not belong to
// the rows shown.
constexpr int kNameMarkKind = 3;
const QString kRefName = QStringLiteral("N");
// The research targets of a name.
constexpr int kNameTargets = 256;
// The preferences' slots of the splitters' ratios and of the columns' widths.
constexpr int kSlotListAndBelow = 9;
constexpr int kIdentifiersSlotTwoNotes = 10;
// One slot for each of the eight columns LoadFields inserts, in their order; a column added there
// needs an entry here.
const QList<int> kColumnWidthSlots{61, 62, 218, 63, 64, 65, 66, 216};
constexpr int kIdentifiersMinListPane = 10;
constexpr int kMinLowerPane = 100;

// Check and radio cells hold their state as text, and OnListNotify compares with the same "1".
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Builds the controls and their connections but no list columns: the type column needs labels read
// from the database, so LoadFields adds the columns on first use.
CIdentifiersPage::CIdentifiersPage(CIndividualsView* view)
    : CMyPage(kTemplateIdentifiersPage, ResString(kStrIdentifiersPageCaption))
    , m_view(view)
{
    SetOwnerView(view);
    auto* grid = new QGridLayout(this);
    m_listSplitter = new CRatioSplitter(Qt::Vertical, this);
    NameControl(m_listSplitter, u"listSplitter", 2268);
    m_listSplitter->setChildrenCollapsible(false);
    auto* splitter = m_listSplitter;
    m_list = new CMyListCtrl(splitter);
    NameControl(m_list, u"list", 1616);
    m_list->SetListFlags(CMyListCtrl::kFullRowSelect | CMyListCtrl::kEditInPlace | CMyListCtrl::kNewRecordRow
        | CMyListCtrl::kDragRows | CMyListCtrl::kEditingLock | CMyListCtrl::kAutoNewRow);
    // The order of the rows is data here: WriteTyped stores it as the order of the names, so a
    // sorted view must not replace it.
    m_list->SetNoSort(true);
    m_list->SetRowRecordKind(kNameMarkKind);
    auto* lower = new QWidget(splitter);
    auto* lowerGrid = new QGridLayout(lower);
    lowerGrid->setContentsMargins(0, 0, 0, 0);
    lowerGrid->addWidget(new QLabel(ResString(kStrDefiningEvent, kResColon), lower), 0, 0);
    m_definingEdit = new CMyEdit(lower);
    NameControl(m_definingEdit, u"definingEdit", 2041);
    m_definingEdit->setReadOnly(true);
    lowerGrid->addWidget(m_definingEdit, 0, 1);
    m_definingButton = new QPushButton(QStringLiteral("..."), lower);
    NameControl(m_definingButton, u"definingButton", 1165);
    lowerGrid->addWidget(m_definingButton, 0, 2);
    m_researchButton = new CResearchStatusButton(lower);
    NameControl(m_researchButton, u"researchButton", 1940);
    lowerGrid->addWidget(m_researchButton, 0, 3);
    // The call fills in both editor pointers, so it has to come before the note pair below is
    // built on them.
    m_notesSplitter = BuildNotesSplitter(lower, m_generalEditor, m_researchEditor, kIdentifiersSlotTwoNotes);
    lowerGrid->addWidget(m_notesSplitter, 1, 0, 1, 4);
    lowerGrid->setRowStretch(1, 1);
    lower->setMinimumHeight(kMinLowerPane);
    m_list->setMinimumHeight(kIdentifiersMinListPane);
    m_listSplitter->SetBarSlot(0, kSlotListAndBelow);
    grid->addWidget(splitter, 0, 0);

    m_notes = new CNotePair(this, m_generalEditor, m_researchEditor, kRefName, 4, 5);
    connect(m_list, &CMyListCtrl::notify, this, &CIdentifiersPage::OnListNotify);
    connect(m_definingButton, &QPushButton::clicked, this, &CIdentifiersPage::PickDefiningEvent);
    connect(m_definingEdit, &CMyEdit::notify, this, [this](int code, int) {
        // The field is read-only, so opening it follows the same path as the row's defining cell:
        // on to the event, or to the picker when there is none.
        if (code == kNotifyOpen && m_currentName > 0)
            OpenDefiningEvent(RowOf(m_currentName));
    });
    connect(m_researchButton, &QAbstractButton::clicked, this, &CIdentifiersPage::OpenNameResearch);
}

CIdentifiersPage::~CIdentifiersPage() = default;

int CIdentifiersPage::ShownId() const
{
    return m_view ? m_view->GetShownID() : 0;
}

// ---- Loading ------------------------------------------------------------------

void CIdentifiersPage::BuildTypeLists()
{
    // m_typeLabels and m_typeIds run in parallel: the position of a label in the drop list is the
    // position of its type id. Both must be filled and skipped together.
    m_typeLabels.clear();
    m_typeIds.clear();
    for (const CIdentTypeEntry& entry : m_view->database()->Lookups().GetIdentTypes(false)) {
        // Tests one bit: an entry with flags 3 is left out, one with flags 1 stays.
        if (entry.flags & kIdentTypeHidden)
            continue;
        m_typeLabels << entry.ShownLabel();
        m_typeIds << entry.typeId;
    }
}

// A name may carry a type left out of the lists; it is then shown by its number, so type 7 appears
// as "7" rather than as an empty cell.
QString CIdentifiersPage::TypeLabel(int typeId) const
{
    const int at = m_typeIds.indexOf(typeId);
    return at >= 0 ? m_typeLabels[at] : QString::number(typeId);
}

// Can be called again for each individual: the recordset and the columns are made the first time
// only, the rows each time.
void CIdentifiersPage::LoadFields()
{
    if (!m_names) {
        m_names = std::make_unique<CIndNamesSet>(m_view->database()->GetDatabase());
        m_names->OpenChecked();
    }
    // Having no columns yet marks the first load. The labels must be built before the type column,
    // which takes them as its choices.
    if (m_list->GetColumnCount() == 0) {
        BuildTypeLists();
        m_list->InsertTypedColumn(CMyListCtrl::kCellDropList, 0, ResString(kStrColType), 110, {}, Qt::AlignLeft, m_typeLabels);
        m_list->InsertTypedColumn(CMyListCtrl::kCellEdit, 0x400000, ResString(kStrColName), 300);
        // The narrow columns are headed by pictures, with their words as tips.
        m_list->InsertTypedColumn(CMyListCtrl::kCellRadio, 0, QString(), 22, ResString(kStrColPrimary), Qt::AlignCenter);
        m_list->InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QString(), 22, ResString(kStrColPrincipal), Qt::AlignCenter);
        m_list->InsertTypedColumn(CMyListCtrl::kCellImage, 0, QString(), 22, ResString(kStrColSurety), Qt::AlignCenter);
        m_list->InsertTypedColumn(CMyListCtrl::kCellDocument, 0, QString(), 22, ResString(kStrColDefining), Qt::AlignCenter);
        m_list->InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QString(), 22, ResString(kStrColExclude), Qt::AlignCenter);
        m_list->SetColumnImage(kColPrimary, ThemeIcon("emblem-favorite", QStyle::SP_DialogYesButton));
        m_list->SetColumnImage(kColPrincipal, ThemeIcon("emblem-important", QStyle::SP_MessageBoxInformation));
        m_list->SetColumnImage(kColSurety, ThemeIcon("emblem-documents", QStyle::SP_FileDialogDetailedView));
        m_list->SetColumnImage(kColDefining, ThemeIcon("x-office-document", QStyle::SP_FileIcon));
        m_list->SetColumnImage(kColExclude, ThemeIcon("list-remove", QStyle::SP_DialogCancelButton));
        m_list->InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("#"), 50, {}, Qt::AlignRight);
        m_list->ApplyColumnWidthSlots(kColumnWidthSlots);
    }
    // The rows must stand before the current name is checked, since RowOf searches the list. A
    // name that is still listed stays current; otherwise the first name is taken. The list always
    // ends with the new row, so a count of 1 means no names and gives 0.
    FillList();
    if (RowOf(m_currentName) < 0)
        m_currentName = m_list->GetItemCount() > 1 ? m_list->GetRowData(0) : 0;
    SetCurrentName(m_currentName);
    // The rows have just been read from the database, so an earlier drag is no longer waiting to
    // be stored.
    m_orderChanged = false;
}

void CIdentifiersPage::FillList()
{
    // Setting cell texts may send notifications; while this is set OnListNotify ignores them, so
    // filling the list does not write values back.
    m_loading = true;
    m_list->DeleteAll();
    const int person = ShownId();
    if (person > 0 && m_names && m_names->IsOpen() && m_names->SetIndex(QStringLiteral("Ind ID"), false)) {
        try {
            // The ids are collected before any row is made, because FillRow looks up its record in
            // the same recordset and would move it away from the place where MoveNext has to go
            // on.
            QList<int> ids;
            for (m_names->Seek(QStringLiteral(">="), {person}); !m_names->IsEOF() && m_names->m_IndID == person;
                 m_names->MoveNext())
                ids << m_names->m_ID;
            for (const int id : ids) {
                const int row = m_list->InsertItem(m_list->GetItemCount(), QString(), id);
                FillRow(row);
            }
        } catch (const DbException&) {
            // The rows read so far are shown.
        }
    }
    // The row for a new name carries the id 0, which the other methods use to tell it from a
    // stored name. It is added even when there is no person or the reading failed.
    const int newRow = m_list->AddNewRow(0, false);
    m_list->SetItemText(newRow, kColName, QString());
    // The prompt is a default for display, and SaveNameText treats the same text as empty, so it
    // is not stored as a name.
    m_list->listModel().SetColumnDefaultText(kColName, ResString(kStrIdentifiersNewName));
    m_loading = false;
}

// Writes the stored values into the row's cells and leaves m_names on that record. Callers also
// use it after a refused or failed change, to replace what the cell shows with what is stored. The
// new row and a record no longer found are left as they are.
void CIdentifiersPage::FillRow(int row)
{
    const int id = m_list->GetRowData(row);
    if (id <= 0 || !m_names->FindByID(id))
        return;
    CIndNamesSet& name = *m_names;
    m_list->SetItemText(row, kColType, TypeLabel(name.m_Type));
    m_list->SetItemText(row, kColName, name.GetNameWithSurnameMarks());
    m_list->SetItemText(row, kColPrimary, Flag(name.m_Flags & kNamePrimary));
    m_list->SetItemText(row, kColPrincipal, Flag(name.m_Principal));
    m_list->SetItemText(row, kColSurety, QString::number(name.GetItemSurety(kItemName, 0)));
    m_list->SetItemText(row, kColDefining, Flag(LongOrZero(name.m_DefiningEvent) > 0));
    m_list->SetItemText(row, kColExclude, Flag(name.m_Flags & kNameExcluded));
    m_list->SetItemText(row, kColId, QString::number(id));
    // The highlight goes by the name's id, not by its row, and is taken off again when the exclude
    // flag is gone.
    m_list->SetValueHighlighted(id, name.m_Flags & kNameExcluded);
}

// The test for a positive id matters: the new row carries 0, so a search for "no name" would
// otherwise find that row.
int CIdentifiersPage::RowOf(int nameId) const
{
    return nameId > 0 ? m_list->FindItemByData(nameId) : -1;
}

// Counts in the database rather than in the list, so the mark does not depend on the rows being
// filled.
void CIdentifiersPage::UpdateSheetTab()
{
    int names = 0;
    const int person = ShownId();
    if (person > 0 && m_view->database())
        names = m_view->database()->GetDatabase()->QueryValue(
            QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?"), {person}).toInt();
    // One name is the normal case and leaves the tab unmarked; the mark starts with the second.
    SetTabMark(names >= 2 ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

// Makes a name current and fills everything below the list from it; 0 empties and disables these
// controls. It loads the notes without saving the former ones, so a caller that leaves a name with
// typed notes must save them first, as SelectSubItem does. LoadFields must have opened m_names.
void CIdentifiersPage::SetCurrentName(int nameId)
{
    // Set before the row is selected: if the selection notifies, SelectSubItem finds the name
    // already current and stops instead of loading it a second time.
    m_currentName = nameId;
    int defining = 0;
    const bool listed = nameId > 0 && m_names->FindByID(nameId);
    if (listed) {
        // Read now, while m_names stands on the name; the event's text is looked up later through
        // a recordset of its own.
        defining = LongOrZero(m_names->m_DefiningEvent);
        m_list->SelectItem(RowOf(nameId), true);
    }
    m_loading = true;
    m_notes->Load(m_names->GetDatabase(), listed ? nameId : 0, ShownId());
    QString eventText;
    if (defining > 0) {
        CEventsSet events(m_names->GetDatabase());
        if (events.OpenChecked() && events.FindByID(defining))
            eventText = events.FormatParticipants(ShownId(), 0, 0);
    }
    m_definingEdit->SetText(eventText);
    m_loading = false;
    const bool enabled = nameId > 0;
    for (QWidget* widget : {static_cast<QWidget*>(m_definingEdit), static_cast<QWidget*>(m_definingButton),
             static_cast<QWidget*>(m_generalEditor), static_cast<QWidget*>(m_researchEditor),
             static_cast<QWidget*>(m_researchButton)})
        widget->setEnabled(enabled);
    CResearchSet research(m_names->GetDatabase());
    m_researchButton->SetStatus(listed ? research.GetTargetStatus(kNameTargets, ShownId(), nameId, QString()) : 0,
        kStrIdentifiersHasResearch, kStrIdentifiersNoResearch);
}

// Handles the saving direction alone, taking the typed notes from the editors; the other direction
// is done by SetCurrentName when a name is loaded.
void CIdentifiersPage::DoDataExchange(CDataExchange& dx)
{
    if (dx.m_bSaveAndValidate)
        m_notes->Take();
}

bool CIdentifiersPage::SaveRecord()
{
    if (!holdsData())
        return true;
    // Ends an open cell editor first, keeping its text, so that a name still being typed is dealt
    // with before the notes and the order are written.
    m_list->EndEdit(true);
    if (!TransferData(true))
        return false;
    if (!m_typed.Save(*this, m_names->GetDatabase()))
        return false;
    return CMyPage::SaveRecord();
}

// Writes what waited for the save, but resets no flags: that is left to TypedWritten, so a write
// that does not go through leaves the order still marked as changed.
bool CIdentifiersPage::WriteTyped()
{
    m_notes->Write(m_names->GetDatabase());
    // The count includes the new row, so 2 means a single name, which has no order to store.
    if (!m_orderChanged || m_list->GetItemCount() <= 2)
        return true;
    QList<int> order;
    // Rows holding 12, 7 and 0 give the order 12, 7; the new row is left out.
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (m_list->GetRowData(row) > 0)
            order << m_list->GetRowData(row);
    }
    return SaveNameSequence(*m_names->GetDatabase(), order);
}

void CIdentifiersPage::TypedWritten()
{
    m_notes->Written();
    m_orderChanged = false;
}




// Answers false when the name is not in the list, and true without further work when it is already
// current.
bool CIdentifiersPage::SelectSubItem(int nameId)
{
    if (RowOf(nameId) < 0)
        return false;
    if (nameId != m_currentName) {
        // The editors still hold the former name's notes; they are taken and saved before
        // SetCurrentName loads the new name's notes over them.
        TransferData(true);
        m_notes->Save(m_names->GetDatabase());
        SetCurrentName(nameId);
    }
    return true;
}

void CIdentifiersPage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = ResString(kStrIdentifiersMarkName);
    state.enabled = m_currentName > 0;
}

void CIdentifiersPage::ToggleMark()
{
    if (m_currentName <= 0)
        return;
    m_view->database()->SetRecordMark(m_currentName, kNameMarkKind, CRecordsetOwner::kMarkRefreshLists);
    m_list->viewport()->update();
}

// Passes the flags on for each listed name, skipping the new row, and returns how many calls gave
// an answer other than 0.
int CIdentifiersPage::SetMarks(int markFlags)
{
    int count = 0;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const int id = m_list->GetRowData(row);
        if (id > 0 && m_view->database()->SetRecordMark(id, kNameMarkKind, markFlags) != 0)
            ++count;
    }
    if (markFlags & 3)
        m_list->viewport()->update();
    return count;
}

// Uses the same conditions that OnAddItem and DeleteItem test again themselves, so a command
// offered here is not refused there. Other commands keep the state they came with.
void CIdentifiersPage::OnUpdatePageCommand(int command, CommandState& state) const
{
    if (command == kCmdDeleteItem)
        state.enabled = m_currentName > 0 && GetOptionsDoc().Editing != 1;
    else if (command == kCmdAddItem)
        state.enabled = ShownId() > 0 && GetOptionsDoc().Editing != 1;
}

void CIdentifiersPage::OnAddItem()
{
    if (ShownId() <= 0 || GetOptionsDoc().Editing == 1)
        return;
    // The new row is the last one and must still have no id. Opening its editor writes nothing;
    // the record is made by SaveNameText once a text is entered.
    const int newRow = m_list->GetItemCount() - 1;
    if (newRow < 0 || m_list->GetRowData(newRow) > 0)
        return;
    m_list->setFocus(Qt::OtherFocusReason);
    m_list->SetCurrentCell(newRow, kColName);
    m_list->EditCell(newRow, kColName, true);
}

// ---- Changes --------------------------------------------------------------------

void CIdentifiersPage::OnListNotify(const ListNotification& note)
{
    if (m_loading)
        return;
    switch (note.code) {
    case kNotifyCurrentChanged:
        // The value is the row's name id. On the new row it is 0, and the former name stays
        // current below the list.
        if (note.value > 0)
            SelectSubItem(note.value);
        break;
    case kNotifyDelete:
        if (note.value > 0)
            DeleteName(note.row);
        break;
    case kNotifyRowDropped:
        // A drop only records that the order differs; the sequence is written by WriteTyped at the
        // next save.
        m_orderChanged = true;
        break;
    case kNotifyValueChanged:
        switch (note.column) {
        case kColName:
            SaveNameText(note.row, note.text);
            break;
        case kColType:
            // The new row keeps its type until its name is typed.
            if (note.value == 0)
                m_newRowType = int(m_typeLabels.indexOf(note.text));
            else
                SetNameType(note.row, int(m_typeLabels.indexOf(note.text)));
            break;
        case kColPrimary:
            // Choosing a radio cell is the only change that counts: a name loses the primary mark
            // when another one takes it.
            if (note.text == QLatin1String("1"))
                SetPrimary(note.row);
            break;
        case kColPrincipal:
            SetPrincipal(note.row, note.text == QLatin1String("1"));
            break;
        case kColExclude:
            SetExclude(note.row, note.text == QLatin1String("1"));
            break;
        case kColSurety:
            CiteName(note.row);
            break;
        case kColDefining:
            OpenDefiningEvent(note.row);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

// The individual's search fields and the view's header depend on his names, so callers use this
// after a change to a name that counts there.
void CIdentifiersPage::RecomposeIndividual()
{
    CIndividualsSet* individuals = m_view->individuals();
    if (individuals && individuals->IsOpen()) {
        individuals->UpdateSearchFields();
        m_view->RefreshHeader();
    }
}

// Adds or renames the name of a row and returns its id, or 0 when nothing was saved. The record
// and its citation are written in one transaction, then the row, the lower controls, the header
// and the tab follow.
int CIdentifiersPage::SaveNameText(int row, const QString& typed)
{
    const QString text = typed.trimmed() == ResString(kStrIdentifiersNewName) ? QString() : typed;
    int id = m_list->GetRowData(row);
    const int person = ShownId();
    if (person <= 0 || GetOptionsDoc().Editing == 1)
        return 0;
    // Clearing the text of a stored name is a request to delete it, and DeleteName asks first; on
    // the new row it means nothing was entered.
    if (text.trimmed().isEmpty()) {
        if (id > 0)
            DeleteName(row);
        return 0;
    }
    CIndNamesSet& name = *m_names;
    // A person's first name is his primary name; later ones are other
    // names unless the row's type says otherwise.
    const bool first = m_list->GetItemCount() <= 1 || (m_list->GetItemCount() == 2 && m_list->GetRowData(0) <= 0);
    // The type picked on the new row comes first, then the label in the type cell. If neither is
    // in the list the result is -1, and the type comes from the slot for a first or a later name.
    const int chosen = m_newRowType >= 0 ? m_newRowType : m_typeLabels.indexOf(m_list->GetItemText(row, kColType));
    // Used up here, so that the next new row does not inherit the choice.
    m_newRowType = -1;
    QString trimmed = text;
    // Only white space at the end is cut; leading blanks stay in the name.
    trimmed.remove(QRegularExpression(QStringLiteral("\\s+$")));
    // The name and the citation the focused source gives it are kept
    // together.
    const bool saved = RunAllOrNothing(name.GetDatabase(), [&] {
        if (id > 0) {
            if (!name.FindByID(id))
                return false;
            // The same text saves nothing and is no failure.
            name.RenameName(trimmed, kNameSaveOptions);
            // An edit still open after the call means the name was not stored; answering false
            // undoes the whole step.
            if (name.GetEditMode() != dbEditNone)
                return false;
        } else {
            const CLookupCaches& lookups = m_view->database()->Lookups();
            name.AddNew();
            name.m_IndID = person;
            name.m_Principal = false;
            name.m_Type = chosen >= 0 ? m_typeIds[chosen] : lookups.GetNameTypeSlot(first ? kSlotPrimaryName : kSlotOtherName);
            name.m_Flags = first ? kNamePrimary : 0;
            // The new row stands after the stored names, so its position is the next place: with
            // two names it is row 2.
            name.m_Sequence = row;
            name.m_Name = trimmed;
            name.UpdateWithOptions(kNameSaveOptions);
            if (name.GetEditMode() != dbEditNone)
                return false;
            // Moves to the record just added, so that the id read next is the new name's.
            name.SetBookmarkSafe(name.GetLastModifiedBookmark());
            id = name.m_ID;
        }
        // A citation that could not be made also takes back the name written above.
        return QuickCite(id);
    });
    if (!saved) {
        // Closes the edit left open, so the recordset can be used again, and the list is then
        // filled anew with what is stored.
        if (name.GetEditMode() != dbEditNone)
            name.CancelUpdate();
        FillList();
        return 0;
    }
    // The new row turns into the name's row, and a fresh one is added only if none stands at the
    // end. Rows 12, 0 become 12, 31 and get another 0; if the list has already added its own, the
    // last id is 0 and nothing more is done.
    if (m_list->GetRowData(row) <= 0) {
        m_list->SetRowData(row, id);
        if (m_list->GetRowData(m_list->GetItemCount() - 1) != 0)
            m_list->AddNewRow(0, false);
    }
    FillRow(RowOf(id));
    SetCurrentName(id);
    if (m_names->FindByID(id) && (m_names->m_Principal || (m_names->m_Flags & kNamePrimary)))
        RecomposeIndividual();
    UpdateSheetTab();
    return id;
}

// Cites the name from the focused source, if there is one. Having none is a success, since there
// is nothing to cite. Afterwards the citation is looked up, and the result tells SaveNameText
// whether to keep the name.
bool CIdentifiersPage::QuickCite(int nameId)
{
    CTamrixDoc* doc = m_view->database();
    if (!doc || doc->GetSelectionMode() == 0)
        return true;
    DbDatabase* db = m_names->GetDatabase();
    doc->UpdateSelectionEntry(kItemName, ShownId(), 0, 0, nameId);
    CCitationsSet citations(db);
    return citations.OpenChecked() && citations.FindSourceCitation(kItemName, nameId, doc->SourceFocus().Source());
}

void CIdentifiersPage::CiteName(int row)
{
    const int id = row >= 0 && row < m_list->GetItemCount() ? m_list->GetRowData(row) : 0;
    // Pending input is saved before citing, and a save that fails stops here.
    if (id <= 0 || !SaveRecord())
        return;
    m_view->AddCitation(kItemName, ShownId(), 0, 0, id, false);
    // The row is searched again by id, because saving and citing may have changed the list;
    // filling it brings the surety cell up to date.
    const int shown = RowOf(id);
    if (shown >= 0)
        FillRow(shown);
}

// With an event set this leaves for the events page, after a successful save; without one it
// offers the picker. A row outside the list, such as -1 from RowOf, does nothing.
void CIdentifiersPage::OpenDefiningEvent(int row)
{
    const int id = row >= 0 && row < m_list->GetItemCount() ? m_list->GetRowData(row) : 0;
    if (id <= 0 || !m_names->FindByID(id))
        return;
    const int defining = LongOrZero(m_names->m_DefiningEvent);
    if (defining > 0) {
        if (SaveRecord())
            m_view->OpenEventsPageAt(defining);
        return;
    }
    // The picker works on the current name, so the row's name has to become current first.
    if (id != m_currentName)
        SelectSubItem(id);
    PickDefiningEvent();
}

void CIdentifiersPage::PickDefiningEvent()
{
    if (m_currentName <= 0 || !m_view || GetOptionsDoc().Editing == 1 || !m_names->FindByID(m_currentName))
        return;
    const int chosen = m_view->PickEvent(LongOrZero(m_names->m_DefiningEvent), 0, ResString(kStrIdentifiersPickDefiningEvent));
    // An answer of 0 or less leaves the defining event as it is.
    if (chosen > 0)
        SetDefiningEvent(chosen);
}

void CIdentifiersPage::OpenNameResearch()
{
    if (m_currentName > 0 && SaveRecord())
        m_view->OpenResearch(kNameTargets, ShownId(), m_currentName);
}

void CIdentifiersPage::ResetLayout()
{
    m_listSplitter->ResetRatios();
    m_notesSplitter->ResetRatios();
    m_list->ApplyColumnWidths();
}

void CIdentifiersPage::SetNameType(int row, int typeIndex)
{
    const int id = m_list->GetRowData(row);
    if (id <= 0 || typeIndex < 0 || typeIndex >= m_typeIds.size() || !m_names->FindByID(id))
        return;
    if (m_names->m_Type == m_typeIds[typeIndex])
        return;
    // A drop list changes with one click: the name's type is not changed
    // by a slip of the mouse.
    if (!YesNoBox(QStringLiteral("%s"),
            tr("Change the type of \"%1\" from %2 to %3?")
                .arg(m_names->GetNameWithSurnameMarks().remove(QLatin1Char('/')).simplified(), TypeLabel(m_names->m_Type), m_typeLabels.value(typeIndex)))) {
        // The cell already shows the type that was picked; filling the row again brings back the
        // stored one.
        FillRow(row);
        return;
    }
    try {
        m_names->Edit();
        m_names->ChangeNameType(m_typeIds[typeIndex], 0);
        m_names->Update();
    } catch (const DbException& error) {
        // Drops the open edit before the message; the row is filled below in either case, so after
        // an error it shows the old type again.
        m_names->CancelUpdate();
        ShowOperationError(error);
    }
    FillRow(row);
    if (m_names->FindByID(id) && m_names->m_Principal)
        RecomposeIndividual();
}

void CIdentifiersPage::SetPrimary(int row)
{
    const int id = m_list->GetRowData(row);
    if (id <= 0 || !m_names->SetPrimaryName(ShownId(), id))
        return;
    // The primary mark moves from one name to another, so more than the chosen row can be out of
    // date.
    for (int at = 0; at < m_list->GetItemCount(); ++at)
        FillRow(at);
    RecomposeIndividual();
}

void CIdentifiersPage::SetPrincipal(int row, bool principal)
{
    const int id = m_list->GetRowData(row);
    // A value that is already stored is not written again.
    if (id <= 0 || !m_names->FindByID(id) || m_names->m_Principal == principal)
        return;
    try {
        m_names->Edit();
        m_names->m_Principal = principal;
        m_names->Update();
    } catch (const DbException& error) {
        m_names->CancelUpdate();
        ShowOperationError(error);
    }
    FillRow(row);
    RecomposeIndividual();
}

void CIdentifiersPage::SetExclude(int row, bool excluded)
{
    const int id = m_list->GetRowData(row);
    if (id <= 0 || !m_names->FindByID(id) || bool(m_names->m_Flags & kNameExcluded) == excluded)
        return;
    try {
        m_names->Edit();
        // Changes the one bit and keeps the others: a primary name goes from 0x02 to 0x03 when
        // excluded, and back to 0x02 when not.
        m_names->m_Flags = excluded ? (m_names->m_Flags | kNameExcluded) : (m_names->m_Flags & ~kNameExcluded);
        m_names->Update();
    } catch (const DbException& error) {
        m_names->CancelUpdate();
        ShowOperationError(error);
    }
    FillRow(row);
    if (m_names->FindByID(id) && m_names->m_Principal)
        RecomposeIndividual();
}

bool CIdentifiersPage::DeleteName(int row)
{
    const int id = m_list->GetRowData(row);
    if (id <= 0 || GetOptionsDoc().Editing == 1 || !m_names->FindByID(id))
        return false;
    // Must be read before the deletion, while the record can still be looked at.
    const bool mattered = m_names->m_Principal || (m_names->m_Flags & kNamePrimary);
    if (!YesNoBox(ResString(kStrDeleteName), m_names->GetNameWithSurnameMarks())) {
        FillRow(row);
        return false;
    }
    if (m_names->DeleteName(0) <= 0) {
        FillRow(row);
        return false;
    }
    // The notes are detached before the row goes. If removing the row makes another name current,
    // SelectSubItem saves the notes first, and they must no longer belong to the deleted name.
    if (id == m_notes->record())
        m_notes->Load(nullptr, 0, ShownId());
    m_list->DeleteRow(row);
    // Falls back to the first name left; a count of 1 is the new row alone and gives 0.
    if (id == m_currentName)
        SetCurrentName(m_list->GetItemCount() > 1 ? m_list->GetRowData(0) : 0);
    if (mattered)
        RecomposeIndividual();
    UpdateSheetTab();
    return true;
}

void CIdentifiersPage::DeleteItem()
{
    if (GetOptionsDoc().Editing != 1 && m_currentName > 0)
        DeleteName(RowOf(m_currentName));
}

// Sets the current name's defining event, or clears it with 0; a negative id is ignored. Where the
// event's type calls for it, the event is also given this name as its variant, in the same
// transaction.
void CIdentifiersPage::SetDefiningEvent(int eventId)
{
    const int id = m_currentName;
    if (id <= 0 || eventId < 0 || !m_names->FindByID(id))
        return;
    const int before = LongOrZero(m_names->m_DefiningEvent);
    if (before == eventId)
        return;
    DbDatabase* db = m_names->GetDatabase();
    const bool done = RunAllOrNothing(db, [&] {
        m_names->Edit();
        // "No event" is stored as the null value, which LongOrZero turns back into 0 when it is
        // read.
        m_names->m_DefiningEvent = eventId > 0 ? eventId : NO_VALUE;
        m_names->Update();
        if (eventId <= 0)
            return true;
        // Only an event whose type names one of the principal's names
        // takes the name as its variant.
        CEventsSet events(db);
        // From here on each early return is true: the event may not need the name, or may not be
        // found, and the defining event is kept all the same.
        if (!events.OpenChecked() || !events.FindByID(eventId))
            return true;
        int entryIndex = -1;
        if (!m_view->database()->Lookups().ResolveEventRole(ShownId(), events, &entryIndex) || entryIndex < 0)
            return true;
        const int secondary = m_view->database()->Lookups().GetEventTagCache(false).entries[entryIndex].secondary;
        // With a secondary of 4 or 5 the event takes the name; with 3 or 6 it stays as it is, as
        // does an event that already has this name.
        if (secondary < kSecondaryNameFirst || secondary > kSecondaryNameLast || events.m_NameVar == id)
            return true;
        events.Edit();
        events.m_NameVar = id;
        events.Update();
        return true;
    });
    if (!done && m_names->GetEditMode() != dbEditNone)
        m_names->CancelUpdate();
    // Run after success and failure alike, so the defining cell and the event's text show what is
    // stored.
    FillRow(RowOf(id));
    SetCurrentName(id);
}
