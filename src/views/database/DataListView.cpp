/*
 * Shows the records of one browser category in a table and carries out what the user does with
 * them: opening, moving through, copying, cutting, pasting, undoing, marking and deleting. Rows,
 * keys and the sort order come from the CDataListModel; the view turns a row number into a record
 * and hands the work to the document, the main frame or the clipboard engine. A change to the
 * category's members goes to the engine first and then through AfterChange, which reloads the
 * model before anyone else is told. m_copies, m_pasted and m_lastOperation carry the state between
 * copy, cut, paste, remove and undo. m_layingOut is set while the code itself sets column widths,
 * so that they are not stored as the user's.
 */
#include "views/database/DataListView.h"

#include "foundation/CountStrings.h"
#include "database/BrowserCategories.h"
#include "database/BrowserQueries.h"
#include "database/BrowserRecordDeletion.h"
#include "database/MarkedRecords.h"
#include "database/PendingChanges.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "model/MemorySet.h"
#include "model/NotesSet.h"
#include "model/RecordKindRegistry.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "views/database/DataListModel.h"
#include "views/database/NoteCellDelegate.h"
#include "ui/FrameHost.h"
#include "ui/RecordViewNavigation.h"
#include "ui/ViewKinds.h"
#include "ui/ActivationFlags.h"
#include "ui/Commands.h"
#include "ui/list/MyListCtrl.h"
#include "ui/RichMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTimer>

namespace {

// kStrRemoveOne is filled with a record id and the category's name, kStrRemoveMany with a row
// count and that name. The strings whose wording depends on a number go through ResCountString.
constexpr int kStrRemoveOne = 2518;
constexpr int kStrRemoveMany = 2519;
constexpr int kStrAlreadyPresent = 2520;
constexpr int kStrDeleteRecords = 2941;
constexpr int kStrRecordsDeleted = 41835;
constexpr int kStrDataListDatabaseUpdated = 41659;
constexpr int kStrDataListBrowser = 540;

// The list's sort column among the saved sort columns of the pages.
constexpr int kDataListSortPage = 50;

// Column-width slots by their place in CDataListView::kWidthSlots, and the
// widths used while a slot holds none (0: filled from the free width).
constexpr int kSlotDefaults[11] = {50, 0, 80, 50, 150, 150, 0, 0, 0, 0, 0};

// The last column never shrinks below this when the columns are too wide.
constexpr int kLastColumnMinimum = 150;

// The caption's word after a count: the singular or plural item of a
// ";"-list string, the whole string otherwise.
QString CountWord(int stringId, int count)
{
    const QString text = ResString(stringId);
    if (!text.contains(QLatin1Char(';')))
        return text;
    // Item 0 is taken for a count of 1 and item 1 for every other count, so 0 reads as a plural.
    return ResString(stringId, 0, count == 1 ? 0 : 1);
}

} // namespace

CDataListView::CDataListView(CTamrixDoc& document, QWidget* parent)
    : QTableView(parent), m_document(document), m_model(new CDataListModel(document, this))
{
    setObjectName(QStringLiteral("browserList"));
    setModel(m_model);
    setItemDelegateForColumn(1, new CNoteCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Without edit triggers a double click is left for opening the record and starts no editor in
    // the cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // One saved number holds both the column and the direction: a descending sort is stored as the
    // bitwise complement, so column 0 descending is -1 and column 2 descending is -3. A plain
    // minus sign could not tell column 0 descending from column 0 ascending.
    const int saved = GetOptionsDoc().GetLastSortColumn(kDataListSortPage, 0, 1);
    m_model->SetSortOrder(saved < 0 ? ~saved : saved, saved < 0);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The model decides the resulting column and direction; the header's arrow and the saved
        // option are then read back from it, so the three agree. When it refuses the column,
        // neither is touched.
        if (!m_model->SortByColumn(column))
            return;
        horizontalHeader()->setSortIndicator(
            m_model->SortColumn(), m_model->IsDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
        GetOptionsDoc().SetLastSortColumn(
            kDataListSortPage, m_model->IsDescending() ? ~m_model->SortColumn() : m_model->SortColumn(), 0);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Only a divider the user drags: the last column also follows the
        // list's own width.
        if (!m_layingOut && QGuiApplication::mouseButtons() != Qt::NoButton)
            OnColumnResized(column, width);
    });
    // The list is activated when the focus comes to it from another view;
    // a pop-up menu giving the focus back, or the program being switched
    // to, activates nothing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // isAncestorOf is false for the list itself, hence the separate comparison. Focus passing
        // between the list and its own children counts as staying inside.
        const auto within = [this](QWidget* widget) { return widget && (widget == this || isAncestorOf(widget)); };
        if (within(now) && old && !within(old) && old->window()->windowType() != Qt::Popup)
            OnActivateView(true, old);
    });
    // Qt emits clicked for the first half of a double click too, so a double click runs
    // OpenRecordOfRow twice: first with false, then with true.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { OpenRecordOfRow(index.row(), false); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { OpenRecordOfRow(index.row(), true); });
}

// ---- Category, rows and caption

void CDataListView::LoadCategory(int code)
{
    // The same code means a refresh, another code a real change of category; only the latter drops
    // the selection and the pending undo.
    const bool otherCategory = code != m_model->Code();
    // The same category read again keeps its selected rows, as rows.
    QList<int> selected;
    int current = -1;
    if (otherCategory) {
        // UndoLast works on whatever category is shown, so an operation done in the previous one
        // must not remain to be undone here. m_copies stays, which lets copies be pasted into the
        // new category.
        m_lastOperation = 0;
        clearSelection();
    } else {
        selected = SelectedRows();
        current = currentIndex().isValid() ? currentIndex().row() : -1;
    }
    // Read before the load, to tell afterwards whether the columns now stand for another kind of
    // record.
    const int columns = m_model->columnCount();
    const int type = m_model->RecordType();
    m_model->LoadCategory(code);
    if (!m_model->IsEmpty() && selectionModel()) {
        for (int row : selected) {
            // Rows come back by number, not by record, and numbers past the new end are dropped:
            // with ten rows before and eight after, a selection of rows 3 and 9 comes back as row
            // 3 alone.
            if (row < m_model->GetRowCount())
                selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // NoUpdate moves the current row without replacing the selection just restored.
        if (current >= 0 && current < m_model->GetRowCount())
            selectionModel()->setCurrentIndex(m_model->index(current, 0), QItemSelectionModel::NoUpdate);
    }
    // The header keeps the widths the user gave while the columns stay.
    if (columns != m_model->columnCount() || type != m_model->RecordType())
        ApplyColumnWidths();
    horizontalHeader()->setSortIndicator(
        m_model->SortColumn(), m_model->IsDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The other windows repaint what depends on the category shown.
    if (CFrameHost* frame = CFrameHost::Main())
        frame->BroadcastUpdate(this, 0, nullptr);
}

int CDataListView::GetRowCount() const
{
    return m_model->GetRowCount();
}

bool CDataListView::IsEmpty() const
{
    return m_model->IsEmpty();
}

int CDataListView::GetRecordIdOfRow(int row, bool ensureVisible) const
{
    // A negative row stands for the current row. Without a current row, -1 goes on to the model.
    if (row < 0)
        row = currentIndex().isValid() ? currentIndex().row() : -1;
    // Scrolling changes the view and is not const in Qt, so the const of this lookup has to be
    // cast away for it.
    if (ensureVisible && row >= 0 && !m_model->IsEmpty())
        const_cast<CDataListView*>(this)->scrollTo(m_model->index(row, 0));
    return m_model->RecordIdOfRow(row);
}

QString CDataListView::GetDispInfo(int row, int column) const
{
    return m_model->IsEmpty() ? QString() : m_model->TextOfRow(row, column);
}

QString CDataListView::GetRowKind(int row) const
{
    return m_model->RowKind(row);
}

QString CDataListView::CategoryLetter() const
{
    return CListsSet::GetRefTypeLetter(m_document, m_model->Code());
}

void CDataListView::UpdateCaption(const QString& name)
{
    // The bare name is kept because AfterChange and OnActivateView build the caption again from it
    // once the count may have changed.
    m_captionName = name;
    const int code = m_model->Code();
    const int count = m_model->RecordCount();
    QString part;
    // The leading space separates this part from the browser's title, which is set directly in
    // front of it.
    auto counted = [&](int wordId) {
        return QStringLiteral(" %1:  %2 %3").arg(name).arg(count).arg(CountWord(wordId, count));
    };
    switch (RefTypeGroup(code)) {
    case kGroupRecords: part = counted(592); break;
    case kGroupFolder: part = counted(496); break;
    case kGroupUserList:
        // A user list with neither a name nor members adds nothing, and the caption ends with the
        // browser's title.
        if (!name.isEmpty() || count > 0)
            part = QStringLiteral(" \"%1\":  %2 %3").arg(name).arg(count).arg(CountWord(515, count));
        break;
    case kGroupOtherPacked: {
        const QString letter = CategoryLetter();
        // The letter picks the word for the kind of record, set between the count and the 1942
        // word. For a letter other than these three typeWord is 0, and the caption does without
        // it.
        const int typeWord = letter == QLatin1String("M") ? 467
            : letter == QLatin1String("P")                ? 464
            : letter == QLatin1String("Y")                ? 474
                                                          : 0;
        part = typeWord ? QStringLiteral(" %1:  %2 %3 %4")
                              .arg(name)
                              .arg(count)
                              .arg(ResString(typeWord).toLower(), CountWord(1942, count))
                        : counted(1942);
        break;
    }
    case kGroupMarked: part = counted(1943); break;
    default:
        // Codes outside the groups above: three have words of their own, and any other shows a
        // bare name while it has no records.
        if (code == kCodeHistory)
            part = counted(1940);
        else if (code == kCodeDuplicates)
            part = counted(1941);
        else if (code == kCodeProblems)
            part = counted(1939);
        else
            part = count > 0 ? counted(1941) : QStringLiteral(" ") + name;
        break;
    }
    // Assembled anew and emitted on each call, even when the text comes out the same.
    m_caption = m_document.GetTitle() + QStringLiteral(": ") + ResString(kStrDataListBrowser, kResUpper) + part;
    emit captionChanged(m_caption);
}

void CDataListView::DeselectAllExcept(QAbstractItemView* list, int row)
{
    // Works through the selection model alone, so it serves any item view. It only takes rows
    // away: if the given row was not selected, nothing is selected afterwards, which is why
    // MoveToRow selects its target after the call.
    if (!list || !list->selectionModel() || !list->model())
        return;
    QItemSelectionModel* selection = list->selectionModel();
    // selectedRows returns its own list of indexes, so deselecting inside the loop does not
    // disturb the iteration.
    for (const QModelIndex& index : selection->selectedRows()) {
        if (index.row() != row)
            selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    // A current row other than the one kept is let go too, or the focus would stay on a row that
    // has just been deselected. No other row takes its place here.
    if (selection->currentIndex().isValid() && selection->currentIndex().row() != row)
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void CDataListView::ReleaseRecordset(CMemorySet* recordset)
{
    m_model->ReleaseRecordset(recordset);
}

void CDataListView::OnActivateView(bool activating, QWidget* deactivated)
{
    // A message box or a picker takes the activation away and gives it
    // back: nothing changed that the list should show.
    if (!activating || CRichMessageBox::IsModalRunning() || ActivationFlags::pickerOpen())
        return;
    // Without a main frame the active database is set directly, so it still follows the list.
    if (CFrameHost* frame = CFrameHost::Main())
        frame->SetActiveDatabase(&m_document);
    else
        AppServices::setActiveDatabase(&m_document);
    // From the browser's tree the category was just chosen and loaded.
    for (QWidget* widget = deactivated; widget; widget = widget->parentWidget()) {
        // The test goes by class name at run time, so a renamed CDataTreeView must be renamed in
        // this string as well. Walking up the parents covers focus that was in a child of the
        // tree.
        if (widget->inherits("CDataTreeView"))
            return;
    }
    // Other views may have changed the data meanwhile, so the category is read again. As the code
    // is the same, LoadCategory keeps the selected rows and the pending undo.
    if (m_model->Code() >= 0) {
        LoadCategory(m_model->Code());
        UpdateCaption(m_captionName);
    }
}

void CDataListView::closeEvent(QCloseEvent* event)
{
    // The browser's frame closes the list with it; the list alone never.
    event->ignore();
}

// ---- Opening records

bool CDataListView::TargetOfRow(int row, int* viewKind, int* recordId, int* page, int* subRecord) const
{
    // Turns a row into the place where it is shown: the kind of view, the record to go to, the
    // page to bring up (-1 for none) and the entry to select there (0 for none). On false some of
    // the out values may already be written, so the caller must not use them.
    const int id = GetRecordIdOfRow(row);
    if (id <= 0 && m_model->RecordType() != kCodeHistory)
        return false;
    *page = -1;
    *subRecord = 0;
    *recordId = id;
    DbDatabase* db = m_document.GetDatabase();
    const int type = m_model->RecordType();
    switch (type) {
    case kKindResultRow:
    case kKindIndividual: *viewKind = kViewIndividuals; return true;
    // A family is shown on page 5 of one of its persons: for family 12 whose shown person is 40,
    // recordId becomes 40 and subRecord 12. Without a database or such a person the row cannot be
    // opened.
    case kKindFamily: {
        *recordId = db ? FamilyShownPerson(*db, id) : 0;
        *viewKind = kViewIndividuals;
        *page = 5;
        *subRecord = id;
        return *recordId > 0;
    }
    // Events go the same way as families, by the person they are shown with, but to page 6.
    case kKindEvent: {
        *recordId = db ? EventShownPerson(*db, id) : 0;
        *viewKind = kViewIndividuals;
        *page = 6;
        *subRecord = id;
        return *recordId > 0;
    }
    case kKindNote: {
        if (!db)
            return false;
        CNotesSet notes(db);
        if (!notes.OpenChecked() || !notes.FindByID(id))
            return false;
        // A note is opened at its owner, which LocateOwner fills in. An item id still negative
        // after the call becomes 0, which OpenRecordOfRow takes as no entry to select.
        int itemId = -1;
        if (!notes.LocateOwner(viewKind, recordId, page, &itemId))
            return false;
        *subRecord = qMax(0, itemId);
        return true;
    }
    default: {
        // The remaining kinds go by the registry and keep the row's own id as the record to show.
        // A kind with no record type or no view there cannot be opened.
        const RecordKindInfo* row = FindRecordKind(type);
        if (!row || row->recordType < 0 || row->viewKind == kViewNone)
            return false;
        *viewKind = row->viewKind;
        return true;
    }
    }
}

QWidget* CDataListView::OpenEmptyKind()
{
    // Only the list of all records of a kind: an empty user list, flag or
    // query result says nothing about wanting a new record.
    const int kind = m_model->RecordType();
    // The list of all records of a kind has the kind's own number as its category code, so a code
    // that differs from the record type marks some other category.
    if (!m_model->IsEmpty() || m_model->Code() != kind)
        return nullptr;
    const RecordKindInfo* row = FindRecordKind(kind);
    if (!row || row->recordType < 0 || row->viewKind == kViewNone)
        return nullptr;
    CFrameHost* frame = CFrameHost::Main();
    return frame ? frame->OpenView(row->viewKind, &m_document, CFrameHost::kViewCreate | CFrameHost::kViewActivate)
                 : nullptr;
}

// Shows the record of a row in its view, with -1 standing for the current row. A double click asks
// the frame for the view with the create and activate flags; a single click passes no flags, and
// if no view comes back nothing happens. The result is null for history entries, for lists and for
// rows without a target, even when the click had an effect.
QWidget* CDataListView::OpenRecordOfRow(int row, bool doubleClick)
{
    if (m_model->IsEmpty())
        return doubleClick ? OpenEmptyKind() : nullptr;
    if (row < 0)
        row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (row < 0)
        return nullptr;
    if (m_model->RecordType() == kCodeHistory) {
        // The history's rows are its entries, in order.
        if (CFrameHost* frame = CFrameHost::Main())
            frame->ReplayHistoryEntry(row, doubleClick);
        if (!doubleClick)
            setFocus();
        return nullptr;
    }
    // The rows here are user lists. Only a double click acts on one, and opening it is left to
    // whoever listens to userListChosen.
    if (m_model->RecordType() == kKindList) {
        const int listId = m_model->RecordIdOfRow(row);
        if (doubleClick && listId > 0)
            emit userListChosen(listId);
        return nullptr;
    }
    int viewKind = 0;
    int recordId = 0;
    int page = -1;
    int subRecord = 0;
    if (!TargetOfRow(row, &viewKind, &recordId, &page, &subRecord))
        return nullptr;
    CFrameHost* frame = CFrameHost::Main();
    QWidget* view = frame ? frame->OpenView(viewKind, &m_document,
                                doubleClick ? CFrameHost::kViewCreate | CFrameHost::kViewActivate : 0)
                          : nullptr;
    if (!view)
        return nullptr;
    // The steps go from the outside in, each relying on what the one before brought up: for family
    // 12 of person 40, first the person, then page 5, then the family.
    GoToRecordInView(view, recordId);
    if (page >= 0)
        ActivatePageOfView(view, page);
    if (subRecord > 0)
        SelectSubItemOfView(view, subRecord);
    // Filling the view may have moved the focus there; taking it back lets the arrow keys go on
    // through the list.
    if (!doubleClick)
        setFocus();
    return view;
}

QList<int> CDataListView::SelectedRows() const
{
    QList<int> rows;
    if (m_model->IsEmpty() || !selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model gives the rows in no guaranteed order. CutSelection and RemoveSelection
    // rely on the first one being the topmost.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// ---- Keyboard navigation

void CDataListView::MoveToRow(int command, bool extend)
{
    const int rows = m_model->rowCount();
    if (rows <= 0 || !selectionModel())
        return;
    const int from = currentIndex().isValid() ? currentIndex().row() : -1;
    int to = from;
    switch (command) {
    case kCmdFirstRecord: to = 0; break;
    case kCmdLastRecord: to = rows - 1; break;
    case kCmdNextRecord: to = from + 1; break;
    case kCmdPreviousRecord: to = from - 1; break;
    default: return;
    }
    // Keeps the target inside the list. Without a current row, from is -1, so both next (0) and
    // previous (-2) end at row 0; on the last of ten rows next gives 10 and is brought back to 9.
    to = qBound(0, to, rows - 1);
    QItemSelectionModel* selection = selectionModel();
    const QModelIndex target = m_model->index(to, 0);
    // Without Shift only the target stays selected. With Shift, going from row 3 to 4 and on to 5
    // leaves rows 3 to 5 selected; going back from 5 to 4 finds row 4 already selected and lets
    // row 5 go.
    if (!extend) {
        DeselectAllExcept(this, to);
    } else if (from >= 0 && from != to && selection->isRowSelected(to, QModelIndex())) {
        // Moving back onto the selection shrinks it.
        selection->select(m_model->index(from, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    selection->select(target, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    scrollTo(target);
    OpenRecordOfRow(to, false);
}

void CDataListView::keyPressEvent(QKeyEvent* event)
{
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    // The keys handled here must not reach the base class as well, or the current row would move a
    // second time. Other keys, such as Page Up and Page Down, go to the table, which moves without
    // opening the record.
    switch (event->key()) {
    case Qt::Key_Down: MoveToRow(kCmdNextRecord, extend); return;
    case Qt::Key_Up: MoveToRow(kCmdPreviousRecord, extend); return;
    case Qt::Key_Home: MoveToRow(kCmdFirstRecord, extend); return;
    case Qt::Key_End: MoveToRow(kCmdLastRecord, extend); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: OpenRecordOfRow(-1, true); return;
    default: QTableView::keyPressEvent(event);
    }
}

// ---- Clipboard

bool CDataListView::CanCopy() const
{
    // The history is left out because its rows are entries to replay, not members of a category.
    return !m_model->IsEmpty() && !SelectedRows().isEmpty() && m_model->RecordType() != kCodeHistory;
}

// Replaces m_copies with the selected rows. Cutting and removing run through here too, so they
// overwrite earlier copies, and UndoLast can put back what they took out.
bool CDataListView::CopySelection()
{
    if (!CanCopy())
        return false;
    const QList<int> rows = SelectedRows();
    m_copies = CopiedRecords();
    // CanPaste compares this type with that of the category pasted into.
    m_copies.recordType = m_model->RecordType();
    m_copies.categoryCode = m_model->Code();
    m_copies.letter = CategoryLetter();
    m_copies.categoryName = m_captionName;
    // A list entry keeps its own description wherever it is pasted back or
    // copied to; the name shown in the row is not data of the entry.
    QSet<QPair<int, int>> taken;
    for (int row : rows) {
        // The stored key: a duplicates row keeps its group's head.
        const int ref = m_model->RefOfRow(row);
        const int ref2 = m_model->Ref2OfRow(row);
        if (taken.contains({ref, ref2}))
            continue; // the second row of a record of two rows
        taken.insert({ref, ref2});
        const QString description
            = RefTypeGroup(m_model->Code()) == kGroupUserList ? m_model->DescriptionOfRow(row) : QString();
        m_copies.members.append(ListMember{ref, ref2, description});
    }
    // m_lastOperation is 1 after a cut, 2 after a paste, 3 after a removal and 0 otherwise. New
    // copies overwrite those an earlier cut or removal would be undone from, so it is reset; the
    // callers that go on to remove set their own value afterwards.
    m_lastOperation = 0;
    emit copiesChanged();
    return true;
}

bool CDataListView::RemoveCopiedFromCategory()
{
    // Removes by the keys in m_copies, so CopySelection must have succeeded just before. On
    // failure the model and the caption are left as they were.
    CBrowserClipboard engine(m_document);
    if (!engine.RemoveFromCategory(m_model->Code(), m_copies.members))
        return false;
    AfterChange();
    return true;
}

bool CDataListView::CutSelection()
{
    // CanRemove is asked first, so a cut that is not allowed leaves the earlier copies in place.
    if (!CanRemove() || !CopySelection())
        return false;
    // Taken before the removal, because the reload that follows renumbers the rows.
    const int firstRow = SelectedRows().value(0, 0);
    if (!RemoveCopiedFromCategory())
        return false;
    m_lastOperation = 1;
    clearSelection();
    // Selects the row that moved up into the gap, or the last one if the cut reached the end. With
    // ten rows, cutting rows 4 and 5 selects row 4 again; cutting rows 8 and 9 leaves eight rows
    // and selects row 7.
    const int row = qMin(firstRow, m_model->rowCount() - 1);
    selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    return true;
}

bool CDataListView::CanPaste() const
{
    const int group = RefTypeGroup(m_model->Code());
    // After a removal (3) the copies serve only to undo it and cannot be pasted.
    if (m_copies.isEmpty() || m_lastOperation == 3 || group == kGroupRecords || group == kGroupFolder
        || GetOptionsDoc().Editing == 1)
        return false;
    // Result rows count as individuals on both sides, so copies from a query result fit a category
    // of individuals and the other way round.
    const int type = m_model->RecordType() == kKindResultRow ? int(kKindIndividual) : m_model->RecordType();
    const int copied = m_copies.recordType == kKindResultRow ? int(kKindIndividual) : m_copies.recordType;
    // An empty category has no set to give its type: the category's own.
    const int categoryType = type != 0 ? type : RecordTypeOfCode(m_document, m_model->Code());
    return categoryType == copied;
}

bool CDataListView::PasteCopies()
{
    if (!CanPaste())
        return false;
    clearSelection();
    CBrowserClipboard engine(m_document);
    QList<ListMember> added;
    if (!engine.AddToCategory(m_model->Code(), m_copies.members, &added))
        return false;
    // Only what was really added is kept for the undo, so undoing a paste leaves alone the members
    // that were there before it.
    m_pasted = added;
    m_lastOperation = 2;
    AfterChange();
    SelectRecords(added);
    // Offered members are counted by distinct key, so a key that occurs twice among the copies is
    // not reported as already present. With five keys offered and three members added, the message
    // is given 2 and 5.
    QSet<QPair<int, int>> offeredKeys;
    for (const ListMember& member : m_copies.members)
        offeredKeys.insert({member.ref, member.ref2});
    const int offered = int(offeredKeys.size());
    if (added.size() < offered)
        MessageBoxRes(1, 0, FormatText(ResCountString(kStrAlreadyPresent, {offered - added.size()}), offered - int(added.size()), offered));
    return true;
}

bool CDataListView::UndoLast()
{
    if (!CanUndo())
        return false;
    CBrowserClipboard engine(m_document);
    bool done = false;
    if (m_lastOperation == 2) {
        // A paste is undone by taking out what it added. If it added nothing there is nothing to
        // ask of the engine, and the undo counts as done. A cut or removal is undone by adding
        // m_copies again.
        done = m_pasted.isEmpty() || engine.RemoveFromCategory(m_model->Code(), m_pasted);
    } else {
        QList<ListMember> added;
        done = engine.AddToCategory(m_model->Code(), m_copies.members, &added);
        if (done)
            m_pasted = added;
    }
    // On failure m_lastOperation keeps its value, so the undo can be tried again.
    if (!done)
        return false;
    const int undone = m_lastOperation;
    // There is one step of undo and no redo. The state is reset before AfterChange emits its
    // signal, so listeners already see the final one.
    m_lastOperation = 0;
    AfterChange();
    // Members put back are selected again; after an undone paste the rows in question are gone.
    if (undone != 2)
        SelectRecords(m_copies.members);
    return true;
}

void CDataListView::SelectRecords(const QList<ListMember>& members)
{
    // Rows are found by key because a reload renumbers them. A key that stands on several rows
    // selects all of them.
    QSet<QPair<int, int>> wanted;
    for (const ListMember& member : members)
        wanted.insert({member.ref, member.ref2});
    clearSelection();
    bool first = true;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        if (!wanted.contains({m_model->RefOfRow(row), m_model->Ref2OfRow(row)}))
            continue;
        selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Only the first match becomes the current row and is scrolled to; otherwise the view
        // would end up at the last one.
        if (first) {
            selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
            scrollTo(m_model->index(row, 0));
            first = false;
        }
    }
}

void CDataListView::AfterChange()
{
    // Reloads the model directly instead of through the view's LoadCategory, so no selection is
    // carried over by row number: the callers choose what to select. The signal goes out last,
    // when the rows and the caption are already up to date.
    const int code = m_model->Code();
    m_model->LoadCategory(code);
    UpdateCaption(m_captionName);
    emit categoryChanged(code);
}

bool CDataListView::Confirm(const QString& question, bool warning)
{
    // A confirmer that has been set answers in place of the message boxes, and is not told whether
    // the question was a warning.
    if (m_confirmer)
        return m_confirmer(question);
    return warning ? WarnConfirmText(question) : ConfirmText(question);
}

bool CDataListView::CanRemove() const
{
    // Guards cutting, removing and removing repeated rows. These change only what the category
    // holds; deleting the records themselves is checked by CanDeleteRecords.
    const int group = RefTypeGroup(m_model->Code());
    return !m_model->IsEmpty() && !SelectedRows().isEmpty() && group != kGroupRecords && group != kGroupFolder
        && m_model->RecordType() != kCodeHistory && GetOptionsDoc().Editing != 1;
}

bool CDataListView::RemoveSelection()
{
    // Only ever the selection: without one nothing is removed.
    if (!CanRemove())
        return false;
    const QList<int> rows = SelectedRows();
    // Only this group of categories asks first. The question names a single record by its id and
    // several by their number.
    if (RefTypeGroup(m_model->Code()) == kGroupOtherPacked) {
        const QString question = rows.size() == 1
            ? FormatText(ResString(kStrRemoveOne), m_model->RecordIdOfRow(rows.first()), m_captionName)
            : FormatText(ResCountString(kStrRemoveMany, {rows.size()}), int(rows.size()), m_captionName);
        if (!Confirm(question, false))
            return false;
    }
    if (!CopySelection())
        return false;
    const int firstRow = rows.first();
    if (!RemoveCopiedFromCategory())
        return false;
    // Set after CopySelection, which resets it. The value 3 lets UndoLast put the members back but
    // keeps CanPaste false, which is how a removal differs from a cut.
    m_lastOperation = 3;
    clearSelection();
    const int row = qMin(firstRow, m_model->rowCount() - 1);
    selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    return true;
}

// Takes out the repeated rows of the selected keys. Returns how many rows went, 0 if there was
// nothing to do or it is not allowed, and -1 if the database failed.
int CDataListView::RemoveDuplicateRows()
{
    if (!CanRemove())
        return 0;
    QList<ListMember> keys;
    for (int row : SelectedRows()) {
        const ListMember key{m_model->RefOfRow(row), m_model->Ref2OfRow(row), QString()};
        if (!keys.contains(key))
            keys.append(key);
    }
    const int code = m_model->Code();
    const int group = RefTypeGroup(code);
    int removed = 0;
    if (group == kGroupUserList) {
        DbDatabase* db = m_document.GetDatabase();
        if (!db)
            return -1;
        int listId = 0;
        int subtype = 0;
        DecodeRefTypeCode(code, &listId, &subtype);
        const QString letter = CategoryLetter();
        // One transaction: either every extra row goes or none does.
        try {
            db->BeginTrans();
            for (const ListMember& key : keys) {
                removed += RemoveRepeatedListLinks(*db, listId, letter, key.ref, key.ref2);
            }
            db->CommitTrans();
        } catch (const DbException& error) {
            // By now removed may count rows that the rollback brings back, so the failure returns
            // -1 and not that number.
            db->Rollback();
            ShowErrorText(error.GetDescription());
            return -1;
        }
        // The list is reported as changed only after the commit, and only if rows really went.
        if (removed > 0)
            m_document.PendingChanges().TouchList(listId);
    } else if (CMemorySet* list = (group == kGroupInMemory || group == kGroupBrowse) ? m_document.Marks().GetMemorySet(code) : nullptr) {
        // Sets in memory are compared by id alone; the second key plays no part.
        QSet<int> wanted;
        for (const ListMember& key : keys)
            wanted.insert(key.ref);
        // Holds copies of the rows, because the set is shortened and written over from its first
        // row afterwards.
        QList<CMemorySet::Row> kept;
        QSet<int> seen;
        const int count = int(list->GetRecordCount());
        for (int n = 1; n <= count; ++n) {
            const CMemorySet::Row& row = list->GetRow(n);
            // The first row of an id stays and later ones go, anywhere in the set and not just in
            // the selection; ids that were not selected keep their repeats. With ids 7, 9, 7, 9
            // and only 7 selected, the result is 7, 9, 9 and one row removed.
            if (wanted.contains(row.id) && seen.contains(row.id)) {
                ++removed;
                continue;
            }
            seen.insert(row.id);
            kept.append(row);
        }
        if (removed > 0) {
            // Rows of the set are numbered from 1 and those of kept from 0, hence the n + 1 when
            // they are written back.
            list->SetRowCount(int(kept.size()));
            for (int n = 0; n < kept.size(); ++n)
                list->SetRow(n + 1, kept[n].id, kept[n].name, kept[n].surname, kept[n].description);
        }
    }
    if (removed > 0)
        AfterChange();
    return removed;
}

// ---- Marks

bool CDataListView::ToggleMark()
{
    // Result rows stand for individuals too, so both kinds are marked under the same record type.
    const int type = m_model->RecordType();
    if (m_model->IsEmpty() || (type != kKindResultRow && type != kKindIndividual) || !currentIndex().isValid())
        return false;
    const int id = GetRecordIdOfRow(-1);
    if (id <= 0)
        return false;
    m_document.SetRecordMark(id, kTypeIndividual, CRecordsetOwner::kMarkRefreshLists);
    viewport()->update();
    return true;
}

int CDataListView::MarkAll(int mode)
{
    const int recordType
        = RecordTypeOfKind(m_model->RecordType() == kKindResultRow ? int(kKindIndividual) : m_model->RecordType());
    // A negative type means that the kind has no records of its own to mark.
    if (recordType < 0 || m_model->IsEmpty())
        return 0;
    int changed = 0;
    // Steps from record to record, so one of two rows is handled once: six rows with two per
    // record visit rows 0, 2 and 4 and return 3. The result counts the records gone through, not
    // those whose mark was different before.
    for (int row = 0; row < m_model->GetRowCount(); row += m_model->RowsPerRecord()) {
        m_document.SetRecordMark(m_model->RecordIdOfRow(row), recordType, mode);
        ++changed;
    }
    // Refreshed once, after the whole loop, instead of for each record.
    m_document.Marks().RefreshMarkedLists();
    scrollToTop();
    viewport()->update();
    return changed;
}

// ---- Deleting records from the database

bool CDataListView::CanDeleteRecords() const
{
    // The category's letter decides whether its records can be deleted. A selection is not
    // required here; IsCommandEnabled and DeleteRecords look at that themselves.
    const QString letter = CategoryLetter();
    if (m_model->IsEmpty() || GetOptionsDoc().Editing == 1 || letter.isEmpty() || letter == QLatin1String("L")
        || letter == QLatin1String("?") || letter == QLatin1String("Y"))
        return false;
    // Kinds without a deletion of their own are not offered at all.
    return CanDeleteRecordsOfLetter(letter);
}

QString CDataListView::DeleteRecordsCommandText() const
{
    // The labels of the record types lie in the string table from 456 on, in the order of the type
    // numbers.
    const int type = RecordTypeOfCode(m_document, m_model->Code());
    return FormatText(ResString(kStrDeleteRecords), ResString(456 + type).toLower());
}

QString CDataListView::DeleteRecordsQuestion() const
{
    const QString label = ResString(456 + RecordTypeOfCode(m_document, m_model->Code())).toLower();
    // The count's placeholder is appended before formatting, so FormatText fills the label first
    // and the number second.
    return FormatText(ResString(kStrDeleteRecords) + QStringLiteral(" (%d)?"), label, int(SelectedRows().size()));
}

int CDataListView::DeleteRecordByType(const QString& letter, const QList<int>& ids)
{
    return DeleteRecordsByType(m_document, letter, ids);
}

// Returns the number of records deleted, or -1 if deletion is not allowed, no record is selected,
// the user declines or the engine fails.
int CDataListView::DeleteRecords()
{
    if (!CanDeleteRecords())
        return -1;
    // Only the selected records go, whether or not the list has the focus:
    // a command from the menu or toolbar never widens to the whole category.
    QList<int> ids;
    // A record of two rows counts only through its first row, and a record listed several times is
    // passed on once.
    for (int row : SelectedRows())
        if (m_model->IsFirstRowOfRecord(row) && !ids.contains(m_model->RecordIdOfRow(row)))
            ids.append(m_model->RecordIdOfRow(row));
    if (ids.isEmpty())
        return -1;
    if (!Confirm(DeleteRecordsQuestion(), true))
        return -1;
    const int deleted = DeleteRecordByType(CategoryLetter(), ids);
    if (deleted < 0)
        return -1; // the engine's error was shown; nothing was deleted
    clearSelection();
    // An earlier cut or paste may concern records that are now gone, so its undo is dropped.
    m_lastOperation = 0;
    AfterChange();
    scrollToTop();
    MessageBoxRes(1, kStrDataListDatabaseUpdated, FormatText(ResCountString(kStrRecordsDeleted, {deleted}), deleted));
    return deleted;
}

// ---- Copying into other lists

QList<int> CDataListView::RowsToCopy() const
{
    // Without a selection the whole category is copied, unlike deletion, which does nothing then.
    QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        for (int row = 0; row < m_model->GetRowCount(); ++row)
            rows.append(row);
    }
    // Drops the second rows of records as well as rows without a positive id, so each value copied
    // comes from a real record or list.
    rows.removeIf([this](int row) { return !m_model->IsFirstRowOfRecord(row) || m_model->RecordIdOfRow(row) <= 0; });
    return rows;
}

int CDataListView::CopyValueOfRow(int row) const
{
    // List 5 travels as -116. As RowsToCopy lets only positive ids through, lists come out at -112
    // or below and cannot be mistaken for records.
    const int id = m_model->RecordIdOfRow(row);
    // A folder's rows are lists: they travel as -(list id) - 111.
    return RefTypeGroup(m_model->Code()) == kGroupFolder ? -id - 111 : id;
}

int CDataListView::CopySelectionToList(CMyListCtrl* target)
{
    if (!target || m_model->IsEmpty())
        return 0;
    // If the target ends with its row for a new record, the copies go in front of that row: with
    // four rows, the last being such a row, insertion starts at index 3, otherwise at 4.
    const int last = target->GetItemCount() - 1;
    const bool hadNewRow = last >= 0 && target->IsNewRecordRow(last);
    int insertAt = hadNewRow ? last : target->GetItemCount();
    int added = 0;
    for (int row : RowsToCopy()) {
        const int value = CopyValueOfRow(row);
        // Skips what the target already holds, which also covers a record that occurs twice in
        // this category.
        if (target->FindItemByData(value) >= 0)
            continue;
        target->InsertItem(insertAt++, m_model->TextOfRow(row, 1), value);
        ++added;
    }
    if (hadNewRow && added > 0)
        target->AddNewRow(target->GetRowData(target->GetItemCount() - 1), true);
    return added;
}

// ---- Commands

bool CDataListView::HasRows() const
{
    return !m_model->IsEmpty();
}

bool CDataListView::IsCommandEnabled(int command)
{
    const int type = m_model->RecordType();
    // Asked both when the menu is built and by OnCommand, so a command greyed in the menu is also
    // refused when it arrives another way. Movement is enabled even without records, because
    // MoveToRow checks for rows itself.
    switch (command) {
    case kCmdOpen:
    case kCmdSelectAll: return HasRows();
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    case kCmdPreviousRecord:
    case kCmdQuery: return true;
    case kCmdCopy: return CanCopy();
    case kCmdCut: return CanCut();
    case kCmdPaste: return CanPaste();
    case kCmdUndo: return CanUndo();
    case kCmdDelete:
    case kCmdDeleteRecord:
    case kCmdRemoveDuplicates: return CanRemove();
    case kCmdToggleMark: return HasRows() && (type == kKindResultRow || type == kKindIndividual) && currentIndex().isValid();
    case kCmdMarkAll:
    case kCmdUnmarkAll: return HasRows();
    // CanDeleteRecords does not look at the selection, so it is required here in addition.
    case kCmdDeleteRecords: return CanDeleteRecords() && !SelectedRows().isEmpty();
    default: return false;
    }
}

bool CDataListView::OnCommand(int command)
{
    // The result tells whether the command was carried out, not whether it is known: a question
    // the user declines also gives false.
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdOpen: OpenRecordOfRow(-1, true); return true;
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    // Commands move without extending the selection; only Shift in keyPressEvent does that.
    case kCmdPreviousRecord: MoveToRow(command, false); return true;
    case kCmdCopy: return CopySelection();
    case kCmdCut: return CutSelection();
    case kCmdPaste: return PasteCopies();
    case kCmdUndo: return UndoLast();
    case kCmdDelete:
    case kCmdDeleteRecord: return RemoveSelection();
    // Finding no repeated rows counts as success; only -1 is a failure.
    case kCmdRemoveDuplicates: return RemoveDuplicateRows() >= 0;
    case kCmdSelectAll:
        selectAll();
        setFocus();
        return true;
    case kCmdToggleMark: return ToggleMark();
    case kCmdMarkAll: MarkAll(CRecordsetOwner::kMarkAdd); return true;
    case kCmdUnmarkAll: MarkAll(CRecordsetOwner::kMarkRemove); return true;
    case kCmdDeleteRecords: return DeleteRecords() >= 0;
    case kCmdQuery:
        return CFrameHost::Main()
            && CFrameHost::Main()->OpenView(kViewQuery, &m_document, CFrameHost::kViewCreate | CFrameHost::kViewActivate)
            != nullptr;
    default: return false;
    }
}

void CDataListView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Each entry is enabled or greyed as it is added, by the state of the list at that moment.
    auto add = [&](const QString& text, int command) {
        QAction* action = menu.addAction(text, this, [this, command] { OnCommand(command); });
        action->setEnabled(IsCommandEnabled(command));
    };
    add(tr("&Open"), kCmdOpen);
    menu.addSeparator();
    add(tr("Cu&t"), kCmdCut);
    add(tr("&Copy"), kCmdCopy);
    add(tr("&Paste"), kCmdPaste);
    add(tr("&Undo"), kCmdUndo);
    menu.addSeparator();
    // Takes the second line of the string, which would be empty if the string had no line break.
    add(ResString(2714).section(QLatin1Char('\n'), 1, 1), kCmdDelete);
    add(tr("Remove &duplicate rows"), kCmdRemoveDuplicates);
    add(tr("Select &all"), kCmdSelectAll);
    menu.addSeparator();
    add(ResString(2220), kCmdToggleMark);
    add(ResString(656), kCmdMarkAll);
    add(ResString(657), kCmdUnmarkAll);
    menu.addSeparator();
    add(DeleteRecordsCommandText(), kCmdDeleteRecords);
    // From the keyboard the menu opens under the focused row.
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
        at = viewport()->mapToGlobal(visualRect(currentIndex()).bottomLeft());
    menu.exec(at);
}

// ---- Drawing and column widths

void CDataListView::paintEvent(QPaintEvent* event)
{
    // The table draws first, so that the lines lie on top of the cells.
    QTableView::paintEvent(event);
    if (m_model->IsEmpty())
        return;
    // Records of two rows and groups of possible duplicates are set apart
    // by a line along their first row.
    const int first = qMax(0, rowAt(0));
    // rowAt gives -1 where no row lies, which happens when the rows end above the lower edge; the
    // last row of the model is then the end. Only visible rows are gone through.
    int last = rowAt(viewport()->height());
    if (last < 0)
        last = m_model->rowCount() - 1;
    QPainter painter(viewport());
    painter.setPen(Qt::black);
    for (int row = first; row <= last; ++row) {
        if (!m_model->HasDividerAbove(row))
            continue;
        const int y = rowViewportPosition(row);
        painter.drawLine(0, y, viewport()->width(), y);
    }
}

void CDataListView::SetSlotWidth(int slot, int width)
{
    // The slot given here is a place in kWidthSlots; the entry found there is the slot CMyListCtrl
    // stores under.
    CMyListCtrl::SetSlotWidth(kWidthSlots[slot], width);
}

void CDataListView::ApplyColumnWidths()
{
    // A saved width of 0 or less counts as none, and the default takes its place.
    auto slotWidth = [](int slot) {
        const int saved = CMyListCtrl::GetSlotWidth(kWidthSlots[slot]);
        return saved > 0 ? saved : kSlotDefaults[slot];
    };
    const int columns = m_model->columnCount();
    const int column0 = slotWidth(0);
    const int free = qMax(0, viewport()->width() - column0);
    QList<int> widths{column0};
    switch (m_model->RecordType()) {
    case kKindEvent: {
        // The last column gets at least its own slot width, or all that is left if that is more.
        // With a viewport of 800 and no saved widths the columns are 50, 80, 50 and 150, and the
        // last takes 470.
        widths << slotWidth(2) << slotWidth(3) << slotWidth(4);
        widths << qMax(slotWidth(5), free - widths[1] - widths[2] - widths[3]);
        break;
    }
    case kKindEventTag: {
        // Without saved widths the free space is split into a quarter, a half and the rest: 800
        // gives 200, 400 and 200. The middle column has no slot and takes half in either case.
        const int tag = CMyListCtrl::GetSlotWidth(kWidthSlots[8]) > 0 ? slotWidth(8) : free / 4;
        const int name = free / 2;
        const int language = CMyListCtrl::GetSlotWidth(kWidthSlots[10]) > 0 ? slotWidth(10) : free - tag - name;
        widths << tag << name << language;
        break;
    }
    case kKindFamily: {
        // A saved width of 300 for the father out of 750 free leaves 450 for the mother; with
        // neither saved, each gets 375.
        const int father = CMyListCtrl::GetSlotWidth(kWidthSlots[6]) > 0 ? slotWidth(6) : free / 2;
        const int mother = CMyListCtrl::GetSlotWidth(kWidthSlots[7]) > 0 ? slotWidth(7) : free - father;
        widths << father << mother;
        break;
    }
    default: widths << (CMyListCtrl::GetSlotWidth(kWidthSlots[1]) > 0 ? slotWidth(1) : free); break;
    }
    m_layingOut = true;
    // Stops at the shorter of the model's columns and the widths worked out above, and raises a
    // width that came out at 0 or less to 1.
    for (int column = 0; column < columns && column < widths.size(); ++column)
        setColumnWidth(column, qMax(1, widths[column]));
    m_layingOut = false;
}

void CDataListView::OnColumnResized(int column, int width)
{
    const int columns = m_model->columnCount();
    // Column 0 shares slot 0 among all kinds of record. In a table of five columns the others lie
    // one slot further on, so column 3 is stored in slot 4.
    if (column == 0 && width >= 2)
        SetSlotWidth(0, width);
    else if (columns == 5 && column >= 1 && column <= 4)
        SetSlotWidth(column + 1, width);
    // With a viewport of 800 and a first column dragged to 100, column 1 is set to 350 and the
    // stretched last column takes the other 350.
    if (columns == 3 && column == 0) {
        // A new first column shares the rest equally between the names.
        const int half = qMax(1, (viewport()->width() - width) / 2);
        m_layingOut = true;
        setColumnWidth(1, half);
        m_layingOut = false;
    } else if (columns == 5 && column < 4) {
        int total = 0;
        for (int other = 0; other < 4; ++other)
            total += columnWidth(other);
        // The last column takes what the first four leave. If that is too little, it keeps its
        // present width up to the minimum: with 800 in all and 750 used, 50 is left, so a last
        // column of 200 becomes 150 and one of 100 stays at 100.
        const int last = viewport()->width() - total;
        m_layingOut = true;
        setColumnWidth(4, qMax(last, qMin(columnWidth(4), kLastColumnMinimum)));
        m_layingOut = false;
    }
}

void CDataListView::OnUpdate(QObject* sender, int hint, QObject*)
{
    // LoadCategory broadcasts with this list as the sender; its own message calls for nothing
    // here.
    if (sender == this)
        return;
    if (hint & CTamrixDoc::kHintDatabaseClosing) {
        // The category's recordset lives on the connection that goes: it is
        // let go now, and the category read again once the document has a
        // database again (after a copy to another file it goes on there).
        m_model->CloseCategory();
        // The zero timer runs once control is back in the event loop, and not at all if the list
        // is destroyed before then. The test for a recordset leaves the category alone if it has
        // been loaded again in the meantime.
        QTimer::singleShot(0, this, [this] {
            DbDatabase* db = m_document.GetDatabase();
            if (db && db->IsOpen() && m_model->Code() >= 0 && !m_model->Recordset())
                LoadCategory(m_model->Code());
        });
        return;
    }
    if (hint & (CTamrixDoc::kHintDatabaseClosing | CTamrixDoc::kHintRecordCounts | 0x1809c))
        return;
    // Only repaints: the rows are not read again, so a change in the category's members shows
    // after the next load.
    viewport()->update();
}
