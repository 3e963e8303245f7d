/*
 * A table view that keeps its own selection and current cell in m_selectedRows, m_currentRow and
 * m_currentColumn, and shifts them as the model reports inserted, removed or moved rows. Clicks
 * and keys lead to SetCurrentCell or MoveByKey, which may open a cell editor: text, combo, rich
 * text or a pop-up of images. The editors share m_editRow and m_editColumn; their values go to the
 * model, and the owner hears of it through NotifyOwner. The owner may refill the list in answer,
 * so row numbers need checking after a notification. Widths live in m_widths and, for columns with
 * a slot, in a table shared by all lists.
 */
#include "ui/list/MyListCtrl.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/RtfTextDocument.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/WaitCursor.h"
#include "prefs/OptionsDoc.h"
#include "ui/ActivationFlags.h"
#include "ui/DialogFonts.h"
#include "ui/controls/AutoCompleteCombo.h"
#include "ui/controls/DataControlMenu.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/Popup.h"
#include "ui/controls/PopupList.h"
#include "ui/list/MyListDelegate.h"
#include "ui/ControlNames.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

using namespace LinkFlags;

namespace {

// ---- The preferences' column-width table, shared by every list: a slot's
// width holds for every list column bound to it.
constexpr int kWidthSlots = 243;

// A slot without a stored width is 0, as is a text that is no number; entries past the last slot
// are ignored. Empty parts are skipped, so an unset slot has to be written as 0: "120,,80" would
// put 80 into slot 1.
QList<int> StoredWidthTable()
{
    QList<int> widths(kWidthSlots, 0);
    const QStringList stored = Profile::GetProfileString(QStringLiteral("Display"), QStringLiteral("ColumnWidths"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < stored.size() && i < kWidthSlots; ++i)
        widths[i] = stored[i].trimmed().toInt();
    return widths;
}

// Read from the profile at the first call and kept from then on. The reference lets StoreSlotWidth
// and ReloadColumnWidths change the table in place.
QList<int>& WidthTable()
{
    static QList<int> table = StoredWidthTable();
    return table;
}

void StoreSlotWidth(int slot, int width)
{
    if (slot < 0 || slot >= kWidthSlots)
        return;
    QList<int>& table = WidthTable();
    // Stretching saves widths on every resize of a list, so an unchanged width must not cause a
    // write of the whole table.
    if (table[slot] == width)
        return;
    table[slot] = width;
    QStringList texts;
    for (int value : table)
        texts << QString::number(value);
    Profile::WriteProfileString(QStringLiteral("Display"), QStringLiteral("ColumnWidths"), texts.join(QLatin1Char(',')));
}

// A row number after rows first..last were inserted (shift) or removed
// (-1 for a removed row).
int AfterInsert(int row, int first, int count)
{
    // With two rows inserted at 3, row 3 becomes 5 and row 2 stays.
    return row >= first ? row + count : row;
}

// With rows 2 to 4 removed, row 6 becomes 3, row 1 stays and row 3 gives -1.
int AfterRemove(int row, int first, int last)
{
    if (row < first)
        return row;
    return row > last ? row - (last - first + 1) : -1;
}

} // namespace

CMyListCtrl::CMyListCtrl(QWidget* parent)
    : QTableView(parent)
    , m_model(new CMyListModel(this))
{
    setModel(m_model);
    setItemDelegate(new CMyListDelegate(this));
    // Qt's own selection is switched off, because the selected rows are kept in m_selectedRows.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    ApplyGridLines();
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(MakePointFont(GetOptionsDoc().ListsFont)).height() + 3);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    // Hidden columns are given the width 0, which a larger minimum would prevent.
    horizontalHeader()->setMinimumSectionSize(0);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CMyListCtrl::OnHeaderClick);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
        // While a column is being added the header resizes before the
        // column has its widths: that is no user's resize.
        if (m_applyingWidths || !IsValidColumn(column) || std::ssize(m_widths) < GetColumnCount())
            return;
        // A refused resize has already changed the header, so the width on record is put back.
        if (!ResizeColumnByUser(column, newSize))
            ApplyHeaderWidth(column);
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { OnRowsInserted(first, last); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { OnRowsRemoved(first, last); });
    connect(m_model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int from, int, const QModelIndex&, int before) {
                // Qt names the row before which the moved one goes, counted before the move.
                // Moving row 2 to before row 5 therefore leaves it at 4, while a move upwards
                // needs no correction.
                OnRowMoved(from, before > from ? before - 1 : before);
            });
    // After a reset the old row numbers say nothing about the new rows, so the selection is
    // dropped. m_currentRow is not changed here.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_selectedRows.clear(); });
}

CMyListCtrl::~CMyListCtrl() = default;

// ---------------------------------------------------------------- Following the model

void CMyListCtrl::OnRowsInserted(int first, int last)
{
    const int count = last - first + 1;
    // The shifted numbers go into a new set; changed in place, a row could be shifted twice or
    // collide with one not yet shifted.
    QSet<int> shifted;
    for (int selected : std::as_const(m_selectedRows))
        shifted.insert(AfterInsert(selected, first, count));
    m_selectedRows = shifted;
    if (m_currentRow >= 0)
        m_currentRow = AfterInsert(m_currentRow, first, count);
}

void CMyListCtrl::OnRowsRemoved(int first, int last)
{
    QSet<int> shifted;
    for (int selected : std::as_const(m_selectedRows)) {
        const int now = AfterRemove(selected, first, last);
        // Removed rows come back as -1 and drop out of the selection.
        if (now >= 0)
            shifted.insert(now);
    }
    m_selectedRows = shifted;
    // If the current row itself was removed, this leaves -1, meaning no current row.
    if (m_currentRow >= 0)
        m_currentRow = AfterRemove(m_currentRow, first, last);
}

void CMyListCtrl::OnRowMoved(int from, int to)
{
    // Rows between the two places close the gap. Moving 2 to 5 takes rows 3 to 5 to 2 to 4; moving
    // 5 to 2 takes rows 2 to 4 to 3 to 5.
    auto moved = [from, to](int row) {
        if (row == from)
            return to;
        if (from < to && row > from && row <= to)
            return row - 1;
        if (to < from && row >= to && row < from)
            return row + 1;
        return row;
    };
    QSet<int> shifted;
    for (int selected : std::as_const(m_selectedRows))
        shifted.insert(moved(selected));
    m_selectedRows = shifted;
    if (m_currentRow >= 0)
        m_currentRow = moved(m_currentRow);
}

// ---------------------------------------------------------------- Columns

double CMyListCtrl::FontWidthFactor(bool dataList)
{
    // The widths the lists are given fit their fonts as first set (ten
    // points for data lists, nine for the others, both Arial); a font
    // drawn wider makes them as much wider, a narrower one leaves them.
    CLogFontEx first;
    first.Reset();
    first.lfHeight = dataList ? -100 : -90;
    first.lfFaceName = QStringLiteral("Arial");
    const COptionsDoc& options = GetOptionsDoc();
    const CLogFontEx& now = dataList ? options.PrimaryFont : options.ListsFont;
    // With the fonts unchanged the factor is exactly 1, and nothing needs to be measured.
    if (now.IsEqual(first))
        return 1.0;
    const QString sample = QStringLiteral("28 September 2000 Hartwell, Eliza Mary");
    const double firstWidth = QFontMetricsF(MakePointFont(first)).horizontalAdvance(sample);
    const double nowWidth = QFontMetricsF(MakePointFont(now)).horizontalAdvance(sample);
    // If the sample measures 200 in the first font and 250 in the present one, the factor is 1.25.
    // The test for zero guards the division.
    return firstWidth > 0 && nowWidth > firstWidth ? nowWidth / firstWidth : 1.0;
}

int CMyListCtrl::DateColumnWidth(int least) const
{
    // The longest month name in the longest date the screen's form gives,
    // drawn in the list's own font, with room for the cell's margins. It
    // is a width before the font's factor, as the columns are given.
    const COptionsDoc& options = GetOptionsDoc();
    const QFontMetrics metrics(MakePointFont(IsDataList() ? options.PrimaryFont : options.ListsFont));
    const QString longDate = FormatDate(MakeSortDate(2000, 9, 28, DQ_EXACT), QString());
    const int fitting = metrics.horizontalAdvance(longDate) + 4 * metrics.averageCharWidth();
    // InsertTypedColumn multiplies by the factor again, so it is divided out here: 150 fitting
    // pixels at a factor of 1.25 are returned as 120 and become 150 in the column.
    return qMax(least, qRound(fitting / FontWidthFactor(IsDataList())));
}

int CMyListCtrl::InsertTypedColumn(int type, unsigned linkFlags, const QString& header, int width,
                                   const QString& tooltip, Qt::Alignment alignment, const QStringList& choices)
{
    const int index = m_model->InsertColumn(type, linkFlags, header, tooltip, alignment, choices);
    // m_widths is indexed by column, so a column the model refuses must not add an entry.
    if (index < 0)
        return -1;
    ColumnWidth widths;
    widths.width = type == kCellHidden ? 0 : qRound(width * FontWidthFactor(IsDataList()));
    widths.defaultWidth = widths.width;
    // The model announces the column before this entry exists. The sectionResized handler checks
    // for that by comparing the size of m_widths with the column count.
    m_widths.push_back(widths);
    ApplyHeaderWidth(index);
    return index;
}

int CMyListCtrl::InsertTypedColumnById(int type, unsigned linkFlags, int headerId, int width,
                                       const QString& tooltip, Qt::Alignment alignment, const QStringList& choices)
{
    return InsertTypedColumn(type, linkFlags, ResString(headerId), width, tooltip, alignment, choices);
}

QIcon CMyListCtrl::GetColumnImage(int column) const
{
    return IsValidColumn(column) ? ColumnAt(column).image : QIcon();
}

QString CMyListCtrl::GetColumnHeader(int column) const
{
    return IsValidColumn(column) ? ColumnAt(column).header : QString();
}

QStringList CMyListCtrl::GetColumnChoices(int column) const
{
    return IsValidColumn(column) ? ColumnAt(column).choices : QStringList();
}

// Switches the font that row height, width factor and grid setting go by. Columns already inserted
// keep their widths, so the kind has to be set before them for the factor of the right font to
// apply.
void CMyListCtrl::SetDataList(bool on)
{
    m_model->SetDataList(on);
    const COptionsDoc& options = GetOptionsDoc();
    verticalHeader()->setDefaultSectionSize(
        QFontMetrics(MakePointFont(on ? options.PrimaryFont : options.ListsFont)).height() + 3);
    ApplyGridLines();
}

void CMyListCtrl::ApplyGridLines()
{
    const COptionsDoc& options = GetOptionsDoc();
    setShowGrid((IsDataList() ? options.DataGridlines : options.Gridlines) != 0);
}

void CMyListCtrl::ApplyGridLinesEverywhere()
{
    // This covers hidden lists too, so a list shown later already has the new setting.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* list = dynamic_cast<CMyListCtrl*>(widget))
            list->ApplyGridLines();
}

// These are the texts for the whole list. A column's own open, mark or notes text goes before
// them, and an empty open or delete text falls back to a string resource.
void CMyListCtrl::SetListTexts(const QString& open, const QString& mark, const QString& notes,
                               const QString& deleteText, const QString& choose, const QString& resolvePrompt)
{
    m_openText = open;
    m_markText = mark;
    m_notesText = notes;
    m_deleteText = deleteText;
    m_chooseText = choose;
    m_resolvePrompt = resolvePrompt;
}

// ---------------------------------------------------------------- Owner data

void CMyListCtrl::SetOwnerData(TextProvider provider)
{
    m_model->SetOwnerData(std::move(provider));
    m_currentRow = -1;
}

void CMyListCtrl::SetItemCount(int count)
{
    // An open editor belongs to a row number that may mean another record after the change, so it
    // is ended first.
    EndCapture();
    m_model->SetItemCount(count);
    // New rows: none of them is current yet.
    m_currentRow = -1;
}

// ---------------------------------------------------------------- Rows

int CMyListCtrl::SetRowRecord(int row, int id, const QString& text)
{
    int listed = -1;
    const int placed = m_model->SetRowRecord(row, id, text, &listed);
    // Nothing was placed but the model named a row in listed: that row is selected and scrolled to
    // in place of a new one.
    if (placed == 0 && listed >= 0) {
        SelectItem(listed, true);
        MakeVisible(listed);
    }
    return placed;
}

// Returns 1 when the row was removed and 0 when it may not be: an invalid row, owner data or the
// new-record row. Afterwards a neighbouring row becomes current.
int CMyListCtrl::DeleteRow(int row)
{
    if (!IsValidRow(row) || IsOwnerData() || IsNewRecordRow(row))
        return 0;
    EndCapture();
    m_model->RemoveRow(row);
    m_selectedRows.clear();
    // With no current row, SetCurrentCell below takes its target as a new row and tells the owner,
    // even when the number is the same as before.
    m_currentRow = -1;
    const int count = GetItemCount();
    if (count == 0)
        return 1;
    // Take records in rows 0 to 4 and the new-record row at 5. Deleting row 4 leaves five rows,
    // and target 4 is now the new-record row, so the last record at 3 is taken. Deleting row 1
    // keeps target 1, the record that moved up.
    int target = row;
    if (target >= count)
        target = count - 1;
    // The row now at that place, or the last one before the new-record row.
    if ((GetListFlags() & kNewRecordRow) && target == count - 1 && count > 1 && row >= count - 1)
        target = count - 2;
    // The search runs upwards; if all rows from there to the top are disabled, no row becomes
    // current.
    target = NextEnabledRow(target, false);
    if (target >= 0)
        SetCurrentCell(target, 0, false, false);
    return 1;
}

void CMyListCtrl::DeleteAll()
{
    // The text editor is closed before the rows go, without its text being written to the model.
    if (m_textEditorActive && m_textEditor) {
        m_textEditor->EndInPlaceEdit();
        m_textEditorActive = false;
    }
    EndCapture();
    m_model->Clear();
    m_selectedRows.clear();
    m_currentRow = -1;
    m_currentColumn = -1;
    m_multiSelection = false;
}

void CMyListCtrl::SortRowsByText(int textColumn, int numberColumn)
{
    m_model->SortRowsByText(textColumn, numberColumn);
    // After sorting, the old number would point at another record.
    m_currentRow = -1;
}

// The move is a copy followed by the removal of the original, so the owner-data kind, which holds
// no rows here, is refused.
void CMyListCtrl::MoveRow(int from, int to)
{
    if (IsOwnerData() || !IsValidRow(from) || from == to)
        return;
    CopyRow(from, to);
    // A copy placed at or above the original pushes it down by one: moving 5 to 2 leaves the
    // original at 6. Moving 2 to 5 leaves it at 2, and once it is gone the copy stands at 4.
    DeleteRow(to <= from ? from + 1 : from);
}

// ---------------------------------------------------------------- States

bool CMyListCtrl::HasSelectedLook(int row) const
{
    // While an editor is open no row looks selected, so the highlight does not compete with the
    // edited cell.
    return m_selectedRows.contains(row) && !IsRowDisabled(row) && !IsEditing();
}

// ---------------------------------------------------------------- Current cell

int CMyListCtrl::NextEnabledRow(int row, bool forward) const
{
    const int count = GetItemCount();
    if (count == 0)
        return -1;
    // With no disabled values the row only needs a range check. A row outside the list gives -1 in
    // both branches, which callers passing row + 1 or row - 1 use to notice the end of the list.
    if (m_model->DisabledValues().isEmpty())
        return (row >= 0 && row < count) ? row : -1;
    // The given row is itself a candidate; the search moves on only when it is disabled.
    for (int at = row; at >= 0 && at < count; at += forward ? 1 : -1) {
        if (!IsRowDisabled(at))
            return at;
    }
    return -1;
}

void CMyListCtrl::SetRowSelected(int row, bool on)
{
    if (!IsValidRow(row))
        return;
    if (on)
        m_selectedRows.insert(row);
    else
        m_selectedRows.remove(row);
    RefreshRow(row);
}

void CMyListCtrl::ClearSelection()
{
    // The old rows are remembered, because each needs repainting after it has left the set.
    const QSet<int> previous = m_selectedRows;
    m_selectedRows.clear();
    for (int row : previous)
        RefreshRow(row);
}

void CMyListCtrl::MakeVisible(int row)
{
    if (IsValidRow(row) && GetColumnCount() > 0)
        scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

void CMyListCtrl::RefreshRow(int row)
{
    if (IsValidRow(row))
        m_model->RowChanged(row);
}

void CMyListCtrl::RefreshAll()
{
    viewport()->update();
}

// Makes one row current and selected without notifying the owner or opening an editor. A disabled
// row is passed over in the given direction; the result is the row taken, or -1. The current
// column goes back to 0 only when the row changes.
int CMyListCtrl::SelectItem(int row, bool forward)
{
    const int target = NextEnabledRow(row, forward);
    if (target < 0)
        return -1;
    MakeVisible(target);
    if (target != m_currentRow) {
        m_currentRow = target;
        m_currentColumn = 0;
    }
    ClearSelection();
    SetRowSelected(target, true);
    return target;
}

// The central step for a new current cell: it selects the row, tells the owner when the row
// changed, and then opens an editor or does what a click on that kind of cell means. forward gives
// the direction in which disabled rows are passed, and clicked is true only for a press of the
// mouse, so moving by key never steps a check box.
void CMyListCtrl::SetCurrentCell(int row, int column, bool forward, bool clicked)
{
    // Past disabled rows.
    row = NextEnabledRow(row, forward);
    if (row < 0 || !IsValidColumn(column))
        return;
    // This row alone, the column current.
    m_multiSelection = false;
    // values() returns a copy, which is needed because SetRowSelected takes rows out of the set
    // during the loop.
    for (int selected : m_selectedRows.values()) {
        if (selected != row)
            SetRowSelected(selected, false);
    }
    MakeVisible(row);
    m_currentColumn = column;
    const int type = ColumnAt(column).type;
    const bool inPlace = (GetListFlags() & kEditInPlace) != 0;
    // A new row is reported.
    bool selectedNow = false;
    if (row != m_currentRow) {
        m_currentRow = row;
        // The row is selected here in full-row lists or when the column itself asks for it.
        // selectedNow records that this step did it, and then no editor opens yet.
        if ((GetListFlags() & kFullRowSelect) || (ColumnAt(column).linkFlags & kSelectRowOnCell)) {
            selectedNow = !m_selectedRows.contains(row);
            SetRowSelected(row, true);
        }
        NotifyOwner(row, column, kNotifyCurrentChanged);
    }
    // A row selected by this very step only becomes current; its editors
    // open on the next click or key.
    const bool justSelected = selectedNow && !IsUntouchedNewRowCell(row, column);
    // The editors of an in-place list.
    if (!justSelected && inPlace
        && (type == kCellEdit || type == kCellCombo || type == kCellDropList || type == kCellRichText)) {
        // A read-only cell becomes current without an editor.
        if (!IsCellReadOnly(column, row)) {
            // A combo column without choices has nothing to drop down, so it is edited as plain
            // text.
            if (type == kCellEdit || (type == kCellCombo && ColumnAt(column).choices.isEmpty()))
                EditCell(row, column, false);
            else if (type == kCellCombo)
                EditComboCell(row, column, ColumnAt(column).choices, false);
            else if (type == kCellDropList)
                EditComboCell(row, column, ColumnAt(column).choices, true);
            else
                EditRichCell(row, column);
        }
        RefreshRow(row);
        return;
    }
    // What a click does on the cell.
    if (clicked) {
        switch (type) {
        case kCellText:
        case kCellHidden:
            // A click on a text cell is reported even when its row was current already.
            NotifyOwner(row, column, kNotifyCurrentChanged);
            break;
        case kCellEdit:
        case kCellCombo:
        case kCellDropList:
        case kCellRichText:
            // An in-place list gets here only when the click has just selected the row, which was
            // reported above.
            if (!inPlace)
                NotifyOwner(row, column, kNotifyCurrentChanged);
            break;
        case kCellImage:
        case kCellDocument:
        case kCellStatus:
            // The row that carries the protected data value does not react to clicks on these
            // cells.
            if (GetRowData(row) != GetProtectedRowData())
                NotifyOwner(row, column, kNotifyValueChanged);
            break;
        case kCellContactKind:
        case kCellResult:
        case kCellGauge:
            // These kinds have several states to choose from, so a pop-up offers them.
            if (!IsCellReadOnly(column, row))
                ShowImageChoices(row, column);
            break;
        case kCellRadio:
        case kCellCheck:
        case kCellArrow:
        case kCellDirection:
            // These kinds go straight to their next state with each click.
            if (!IsCellReadOnly(column, row))
                StepImageCell(row, column, true);
            break;
        default:
            break;
        }
    }
    RefreshRow(row);
}

int CMyListCtrl::GetFirstSelected() const
{
    if (m_selectedRows.isEmpty())
        return -1;
    return *std::min_element(m_selectedRows.begin(), m_selectedRows.end());
}

QList<int> CMyListCtrl::GetSelectedRows() const
{
    QList<int> rows = m_selectedRows.values();
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CMyListCtrl::IsRowSelected(int row) const
{
    return m_selectedRows.contains(row);
}

void CMyListCtrl::SelectAllRows()
{
    int selected = 0;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (!IsRowDisabled(row)) {
            // Rows go into the set directly, and one repaint of the view follows, which spares a
            // model signal per row.
            m_selectedRows.insert(row);
            ++selected;
        }
    }
    RefreshAll();
    if (selected > 0) {
        m_multiSelection = true;
        NotifyOwner(0, 0, kNotifyMultiSelect);
    }
}

int CMyListCtrl::HitTestCell(const QPoint& point, int* column) const
{
    const QModelIndex index = indexAt(point);
    if (column)
        *column = index.isValid() ? index.column() : -1;
    // Beside the last column there is no cell but there may still be a row: the row is returned
    // and the column is -1. Below the last row both are -1.
    return index.isValid() ? index.row() : rowAt(point.y());
}

// Selects the enabled rows between the current row and the given one, so with row 4 current a
// click on 2 selects 2, 3 and 4. m_currentRow does not move, and the next Shift click starts from
// the same row again.
void CMyListCtrl::ShiftSelect(int row)
{
    const int from = m_currentRow < 0 ? row : m_currentRow;
    const int low = qMin(from, row);
    const int high = qMax(from, row);
    ClearSelection();
    int selected = 0;
    for (int at = low; at <= high; ++at) {
        if (!IsRowDisabled(at)) {
            m_selectedRows.insert(at);
            ++selected;
        }
    }
    RefreshAll();
    if (selected > 1) {
        m_multiSelection = true;
        NotifyOwner(row, 0, kNotifyMultiSelect);
    } else {
        // With one row at most this is no multiple selection, and mousePressEvent goes on as for a
        // plain click.
        m_multiSelection = false;
    }
}

// ---------------------------------------------------------------- Image cells

bool CMyListCtrl::StepImageCell(int row, int column, bool forward)
{
    // The owner hears of a step only when the model carried it out.
    if (!m_model->StepImageCell(row, column, forward))
        return false;
    NotifyOwner(row, column, kNotifyValueChanged);
    return true;
}

bool CMyListCtrl::SetImageCellByLetter(int row, int column, QChar letter)
{
    if (!m_model->SetImageCellByLetter(row, column, letter))
        return false;
    NotifyOwner(row, column, kNotifyValueChanged);
    // After a letter the list moves on as if Tab had been pressed, so a column of states can be
    // filled in quickly.
    MoveByKey(9);
    return true;
}

// ---------------------------------------------------------------- Sorting

void CMyListCtrl::ShowSortIndicator()
{
    bool descending = false;
    const int column = GetSortColumn(&descending);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Sorts on request of the program. The owner is not notified, unlike after a click on the header,
// and the selection is dropped because the row numbers changed.
void CMyListCtrl::SortByColumn(int column, int parameter)
{
    CWaitCursor wait;
    EndCapture();
    if (!m_model->SortByColumn(column, parameter))
        return;
    m_selectedRows.clear();
    ShowSortIndicator();
}

void CMyListCtrl::OnHeaderClick(int column)
{
    // A column without a compare function cannot be sorted.
    if (!IsValidColumn(column) || !ColumnAt(column).compare)
        return;
    CWaitCursor wait;
    const int first = GetFirstSelected();
    const int rememberedValue = GetRowData(first);
    const int count = GetItemCount();
    EndCapture();
    const CMyListModel::HeaderClick done = m_model->ClickHeader(column);
    m_selectedRows.clear();
    ShowSortIndicator();
    // In this notification the row field carries the column and the column field the direction, 1
    // for descending.
    NotifyOwner(column, m_model->IsSortDescending() ? 1 : 0, kNotifySorted);
    if (first < 0)
        return;
    // The selected record stays selected, wherever the sort took it.
    int again = first;
    // A record is found again by its data value. Rows without one can be followed only when the
    // order was simply reversed: of 10 rows, row 2 is then at 10 - 1 - 2 = 7.
    if (rememberedValue > 0)
        again = FindItemByData(rememberedValue);
    else if (done == CMyListModel::HeaderClick::ArrayReversed)
        again = count - 1 - first;
    if (again >= 0) {
        m_currentRow = again;
        SetRowSelected(again, true);
        MakeVisible(again);
    }
}

// ---------------------------------------------------------------- Widths

void CMyListCtrl::ApplyHeaderWidth(int column)
{
    if (!IsValidColumn(column))
        return;
    // resizeSection raises sectionResized, and this flag keeps that handler from taking the change
    // for the user's.
    m_applyingWidths = true;
    horizontalHeader()->resizeSection(column, ColumnAt(column).type == kCellHidden ? 0 : m_widths[column].width);
    m_applyingWidths = false;
}

int CMyListCtrl::GetColumnWidthSlot(int column) const
{
    return IsValidColumn(column) ? m_widths[column].slot : -1;
}

// Binds the columns to slots of the shared width table, in column order; columns past the end of
// the list get no slot. A stored width above 0 replaces the given one, which stays as the default.
void CMyListCtrl::ApplyColumnWidthSlots(const QList<int>& slotList)
{
    for (int column = 0; column < GetColumnCount(); ++column) {
        ColumnWidth& widths = m_widths[column];
        widths.slot = column < slotList.size() ? slotList[column] : -1;
        widths.defaultWidth = widths.width;
        if (widths.slot >= 0 && widths.slot < kWidthSlots && WidthTable()[widths.slot] > 0
            && ColumnAt(column).type != kCellHidden)
            widths.width = WidthTable()[widths.slot];
        ApplyHeaderWidth(column);
    }
    // A value other than 0 lets resizeEvent stretch the columns from now on, so at least 1 is
    // stored even when the viewport has no width yet.
    m_clientWidthAtSlots = qMax(1, viewport()->width());
    StretchColumns();
}

int CMyListCtrl::GetSlotWidth(int slot)
{
    return slot >= 0 && slot < kWidthSlots ? WidthTable()[slot] : 0;
}

void CMyListCtrl::SetSlotWidth(int slot, int width)
{
    StoreSlotWidth(slot, width);
}

// Reads the table from the profile again and applies it to the lists that use slots, whether they
// are shown or not.
void CMyListCtrl::ReloadColumnWidths()
{
    WidthTable() = StoredWidthTable();
    const QList<QWidget*> widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        auto* list = qobject_cast<CMyListCtrl*>(widget);
        if (!list || !list->AreWidthSlotsApplied())
            continue;
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            ColumnWidth& widths = list->m_widths[column];
            // Columns without a slot have no stored width and keep the one they have.
            if (list->ColumnAt(column).type == kCellHidden || widths.slot < 0)
                continue;
            const int width = GetSlotWidth(widths.slot);
            // A slot without a stored width sends the column back to its default.
            widths.width = width > 0 ? width : widths.defaultWidth;
            list->ApplyHeaderWidth(column);
        }
        list->StretchColumns();
    }
}

void CMyListCtrl::SaveColumnWidth(int column)
{
    // Columns without a slot change only in this list and are not stored.
    if (IsValidColumn(column) && m_widths[column].slot >= 0)
        StoreSlotWidth(m_widths[column].slot, m_widths[column].width);
}

void CMyListCtrl::SetColumnWidthChecked(int column, int width)
{
    if (!IsValidColumn(column))
        return;
    ColumnWidth& widths = m_widths[column];
    if (ColumnAt(column).type == kCellHidden)
        width = 0;
    else if (width <= 0)
        width = widths.defaultWidth;
    widths.width = width;
    ApplyHeaderWidth(column);
    SaveColumnWidth(column);
}

void CMyListCtrl::ApplyColumnWidths()
{
    // This also overwrites the stored widths of the slots, as SetColumnWidthChecked saves what it
    // sets.
    for (int column = 0; column < GetColumnCount(); ++column)
        SetColumnWidthChecked(column, m_widths[column].defaultWidth);
    StretchColumns();
}

// Fits the columns to the viewport by sharing the difference among those marked kStretch. With 500
// pixels, columns of 440 in all and two to stretch, each gains 30; with 560 in all each loses 30.
// The division drops the remainder, so a pixel or so can stay over.
void CMyListCtrl::StretchColumns()
{
    int total = 0;
    int stretchable = 0;
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (ColumnAt(column).type == kCellHidden)
            m_widths[column].width = 0;
        total += m_widths[column].width;
        if (ColumnAt(column).linkFlags & kStretch)
            ++stretchable;
    }
    if (stretchable > 0) {
        const int spare = (viewport()->width() - total) / stretchable;
        for (int column = 0; column < GetColumnCount(); ++column) {
            if (!(ColumnAt(column).linkFlags & kStretch))
                continue;
            ColumnWidth& widths = m_widths[column];
            int width = widths.width + spare;
            // A column squeezed to nothing falls back to its default width, even though the
            // columns are then wider than the viewport.
            if (width <= 0)
                width = widths.defaultWidth;
            widths.width = width;
            SaveColumnWidth(column);
        }
    }
    for (int column = 0; column < GetColumnCount(); ++column)
        ApplyHeaderWidth(column);
}

// A resized column trades width with the columns to its right, so at least one of those must be
// neither an image column nor hidden. The last column can therefore not be resized by itself.
bool CMyListCtrl::CanResizeColumn(int column) const
{
    if (!IsValidColumn(column) || (ColumnAt(column).linkFlags & kImageColumn))
        return false;
    for (int right = column + 1; right < GetColumnCount(); ++right) {
        if (!(ColumnAt(right).linkFlags & kImageColumn) && ColumnAt(right).type != kCellHidden)
            return true;
    }
    return false;
}

bool CMyListCtrl::ResizeColumnByUser(int column, int newWidth)
{
    if (!CanResizeColumn(column))
        return false;
    ColumnWidth& info = m_widths[column];
    const int start = info.width;
    newWidth = qMax(1, newWidth);
    // room is what the other columns need at least: full width on the left, full width for image
    // columns on the right and 1 pixel for each other one there. With 400 pixels, 100 on the left,
    // an image column of 20 and two others, room is 122 and the column can grow to 278.
    int room = 0;
    for (int left = 0; left < column; ++left)
        room += m_widths[left].width;
    for (int right = column + 1; right < GetColumnCount(); ++right)
        room += (ColumnAt(right).linkFlags & kImageColumn) ? m_widths[right].width : 1;
    const int client = viewport()->width();
    int change = 0;
    bool squeeze = false;
    if (newWidth > client - room) {
        // It gets what is left; every following resizable column shrinks
        // to one pixel.
        info.width = qMax(1, client - room);
        squeeze = true;
    } else {
        // Positive when the column grew and the others must shrink, negative when it shrank and
        // they gain.
        change = newWidth - start;
        info.width = newWidth;
    }
    SaveColumnWidth(column);
    if (squeeze) {
        for (int right = column + 1; right < GetColumnCount(); ++right) {
            if (!(ColumnAt(right).linkFlags & kImageColumn) && ColumnAt(right).type != kCellHidden) {
                m_widths[right].width = 1;
                SaveColumnWidth(right);
            }
        }
    } else {
        // Taken from (or given to) the columns to the right: stretchable
        // ones first, then the others.
        for (int pass = 0; pass < 2 && change != 0; ++pass) {
            for (int right = column + 1; right < GetColumnCount() && change != 0; ++right) {
                const CMyListModel::Column& info = ColumnAt(right);
                const bool stretch = (info.linkFlags & kStretch) != 0;
                if ((pass == 0) != stretch || (info.linkFlags & kImageColumn) || info.type == kCellHidden)
                    continue;
                ColumnWidth& other = m_widths[right];
                if (other.width - change > 0) {
                    other.width -= change;
                    change = 0;
                } else {
                    // The column gives all but one pixel and the rest is sought further on: with a
                    // width of 30 and a change of 50 it gives 29, and 21 remain. A negative change
                    // never gets here, because the first suitable column takes it whole.
                    change -= other.width - 1;
                    other.width = 1;
                }
                SaveColumnWidth(right);
            }
        }
    }
    // The header gets the widths on record for all columns, as the drag had set only the one under
    // the pointer.
    for (int at = 0; at < GetColumnCount(); ++at)
        ApplyHeaderWidth(at);
    RefreshAll();
    return true;
}

// ---------------------------------------------------------------- Editors

bool CMyListCtrl::IsEditing() const
{
    // The pop-up of states counts as an editor for as long as it can be seen.
    return m_textEditorActive || m_richEditorActive || m_comboActive || (m_statePopup && m_statePopup->isVisible());
}

// The editor covers the cell and, where the text may run over into an empty neighbour, that one
// too, matching what the list shows. The rectangle is cut to the viewport and then enlarged
// slightly so that the editor's frame lies around the cell.
QRect CMyListCtrl::CellEditorRect(int row, int column) const
{
    QRect cell = visualRect(m_model->index(row, column));
    if (IsValidColumn(column + 1) && (ColumnAt(column).linkFlags & kOverflow) && !showGrid()
        && GetItemText(row, column + 1).isEmpty())
        cell.setRight(cell.right() + columnWidth(column + 1));
    cell = cell.intersected(viewport()->rect());
    return cell.adjusted(-1, -2, 1, 2);
}

CMyEdit* CMyListCtrl::EditCell(int row, int column, bool clearFirst)
{
    // A column this narrow has no room for an editor; the null result tells StartEditingByKey not
    // to send the typed key on.
    if (!IsValidRow(row) || !IsValidColumn(column) || columnWidth(column) <= 4)
        return nullptr;
    MakeVisible(row);
    scrollTo(m_model->index(row, column));
    m_editRow = row;
    m_editColumn = column;
    // The cell of an untouched new row shows only a placeholder text, which must not become the
    // value, so the editor starts empty.
    const bool untouched = IsUntouchedNewRowCell(row, column);
    QString start = untouched ? QString() : GetItemText(row, column);
    // A trailing "(...)" is the list's addition, not part of the value.
    if (start.endsWith(QLatin1Char(')'))) {
        // The last " (" counts: "Ann (Mary) (3)" is edited as "Ann (Mary)". A text that starts
        // with it is left whole, since nothing would remain.
        const int open = start.lastIndexOf(QStringLiteral(" ("));
        if (open > 0)
            start = start.left(open);
    }
    m_editStartText = GetItemText(row, column);
    if (!m_textEditor) {
        m_textEditor = new CMyEdit(viewport());
        NameControl(m_textEditor, u"textEditor", 998);
        m_textEditor->setFrame(true);
        m_textEditor->installEventFilter(this);
        connect(m_textEditor, &CMyEdit::notify, this, [this](int code, int) { HandleTextEditorNotify(code); });
    }
    CMyEdit* editor = m_textEditor;
    const CMyListModel::Column& info = ColumnAt(column);
    // One editor serves all cells, so what an earlier column set is put back here before this
    // column's settings follow.
    editor->SetInPlaceMode(true);
    // 0 stands for no key, and EndEdit later tells from it that the value did not come from
    // typing.
    editor->SetLastKey(0);
    editor->SetTypeCode(-1);
    editor->SetLinkType(0);
    editor->setAlignment(info.alignment);
    editor->setFont(MakePointFont(IsDataList() ? GetOptionsDoc().PrimaryFont : GetOptionsDoc().ListsFont));
    // The column links to records, so the editor gets the means to resolve a typed text. The
    // overflow and read-only bits concern the cell, not the editor, and are taken out.
    if (info.linkFlags & kTypeMask) {
        editor->SetLinkType((info.linkFlags & ~(kOverflow | kReadOnlyBits)) | kOpenBits);
        editor->SetResolvePrompt(m_resolvePrompt);
        if (info.typeCode >= 0)
            editor->SetTypeCode(info.typeCode);
        // The record chosen last in this column is offered as the linked one; without one the
        // editor starts with 0.
        editor->SetLinkedRecord(info.lastChosen > 0 ? info.lastChosen : 0);
        if ((info.linkFlags & kTypeMask) == kLinkPersonResearcherPlace)
            editor->SetF5Text(QString());
    } else if (info.linkFlags & kOpenBits) {
        editor->SetLinkType(info.linkFlags & ~(kOverflow | kReadOnlyBits));
        editor->SetMenuTexts(m_openText, m_chooseText);
    }
    editor->SetText(start);
    editor->setGeometry(CellEditorRect(row, column));
    editor->show();
    editor->SetTextAtFocus(start);
    editor->BeginFocusPeriod();
    if (clearFirst) {
        editor->SetText(QString());
        m_endKey = 46;
    } else {
        // Nothing stays selected and the caret goes to the end, so typing adds to the value and
        // does not replace it.
        editor->deselect();
        editor->setCursorPosition(editor->text().size());
    }
    editor->setFocus();
    // From here on eventFilter acts on the editor's keys and on its loss of focus.
    m_textEditorActive = true;
    RefreshRow(row);
    return editor;
}

void CMyListCtrl::CommitValue(int row, int column, const QString& text)
{
    if (m_model->CommitText(row, column, text))
        NotifyOwner(row, column, kNotifyValueChanged);
}

// Writes the text editor's value to the model and closes the editor. False means the editor
// refused to commit and stays open, so the caller must not move on; with forced set the result is
// always true.
bool CMyListCtrl::EndEdit(bool forced)
{
    if (!m_textEditorActive || !m_textEditor)
        return true;
    // Moving the focus and committing make the editor send events and notifications. The flag
    // makes eventFilter and HandleTextEditorNotify ignore them, so the edit is not ended a second
    // time from within.
    m_endingEdit = true;
    // The list takes the focus first: a focused editor that hides would
    // pass the focus on as a Tab would.
    if (m_textEditor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    const int answer = m_textEditor->Commit(forced);
    if (!forced && answer == CMyEdit::kRefused) {
        m_endingEdit = false;
        return false;
    }
    m_textEditor->hide();
    m_textEditorActive = false;
    // The linked record and its type are stored in the column before the owner is notified, so
    // they are in place when the owner looks at them.
    if (ColumnAt(m_editColumn).linkFlags & kTypeMask) {
        m_model->SetLastChosenValue(m_editColumn, m_textEditor->GetLinkedRecord());
        if (m_textEditor->GetTypeCode() >= 0)
            m_model->SetColumnTypeCode(m_editColumn, m_textEditor->GetTypeCode());
    }
    m_endKey = m_textEditor->GetLastKey();
    // Copies are needed, since the owner may open another editor in answer and so change m_editRow
    // and m_editColumn.
    const int row = m_editRow;
    const int column = m_editColumn;
    const QString previous = GetItemText(row, column);
    const QString text = m_textEditor->text();
    // A new row left empty remains an untouched one: nothing is committed and nobody is told.
    if (!(IsUntouchedNewRowCell(row, column) && text.isEmpty())) {
        // Whether the owner wrote the list in answer: it then shows what the
        // owner stored, and the row may hold another record by now.
        bool rewritten = false;
        if (m_model->CommitText(row, column, text)) {
            const QList<QMetaObject::Connection> watched{
                connect(m_model, &QAbstractItemModel::dataChanged, this, [&rewritten] { rewritten = true; }),
                connect(m_model, &QAbstractItemModel::modelReset, this, [&rewritten] { rewritten = true; }),
                connect(m_model, &QAbstractItemModel::rowsInserted, this, [&rewritten] { rewritten = true; }),
                connect(m_model, &QAbstractItemModel::rowsRemoved, this, [&rewritten] { rewritten = true; })};
            NotifyOwner(row, column, kNotifyValueChanged);
            // The connections write to a local variable, so they must be gone before it is.
            for (const QMetaObject::Connection& connection : watched)
                disconnect(connection);
        }
        // No key in the editor: a picker supplied the value, or a cancelled
        // resolution emptied it; the owner has been told, and unless it
        // wrote the cell itself the cell shows what it showed.
        if (m_endKey == 0 && !rewritten && IsValidRow(row) && GetItemText(row, column) != previous)
            SetItemText(row, column, previous);
    }
    m_endingEdit = false;
    RefreshRow(row);
    return true;
}

void CMyListCtrl::HandleTextEditorNotify(int code)
{
    if (code == kNotifyValueChanged) {
        // Notifications raised by EndEdit itself are passed over.
        if (m_textEditorActive && !m_endingEdit) {
            EndEdit(false);
            // The list moves on only if it still has the focus and a key ended the edit. 13 is
            // turned into 9 here, so Enter goes to the next cell and not to the next row.
            if (hasFocus() && m_endKey != 0)
                MoveByKey(m_endKey == 13 ? 9 : m_endKey);
        }
        return;
    }
    if (code == kNotifyMark)
        ToggleMark();
    if (code == kNotifyOpen)
        NotifyOwner(m_currentRow, m_currentColumn, kNotifyOpen);
    // For each other code the editor closes without its text being committed. The flag keeps the
    // loss of focus from committing it.
    m_endingEdit = true;
    if (m_textEditor && m_textEditor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_endingEdit = false;
    if (m_textEditor)
        m_textEditor->EndInPlaceEdit();
    m_textEditorActive = false;
}

bool CMyListCtrl::EditComboCell(int row, int column, const QStringList& choices, bool dropList)
{
    if (!IsValidRow(row) || !IsValidColumn(column) || columnWidth(column) <= 9)
        return false;
    // Whether the text is free or limited to the list is fixed when the combo is made, so each
    // edit gets a new one. The old one is deleted later, because this call can come from its own
    // editEnded signal by way of MoveByKey.
    if (m_comboEditor)
        m_comboEditor->deleteLater();
    m_comboEditor = new CAutoCompleteCombo(dropList, viewport());
    NameControl(m_comboEditor, u"comboEditor", 999);
    m_comboEditor->setFont(MakePointFont(IsDataList() ? GetOptionsDoc().PrimaryFont : GetOptionsDoc().ListsFont));
    connect(m_comboEditor, &CAutoCompleteCombo::editEnded, this,
            [this](int, int, const QString& text, int index, int key) { EndComboEdit(text, index, key); });
    QRect cell = visualRect(m_model->index(row, column));
    cell.setLeft(cell.left() + 4);
    cell.setWidth(qMin(cell.width() - 3, viewport()->width() - cell.left()));
    m_comboEditor->setGeometry(cell);
    m_editRow = row;
    m_editColumn = column;
    const QString current = GetItemText(row, column);
    m_comboEditor->Fill(row, column, choices, -1);
    // A drop list can only point at one of its choices, and a cell text not among them leaves
    // nothing chosen. A free combo shows any text as it is.
    if (dropList)
        m_comboEditor->setCurrentIndex(choices.indexOf(current));
    else
        m_comboEditor->setEditText(current);
    m_comboEditor->show();
    m_comboEditor->setFocus();
    m_comboActive = true;
    if (dropList && isVisible())
        m_comboEditor->showPopup();
    return true;
}

void CMyListCtrl::EndComboEdit(const QString& text, int index, int endKey)
{
    if (!m_comboActive)
        return;
    // Cleared before the focus moves, so a further editEnded raised by that returns at once.
    m_comboActive = false;
    setFocus(Qt::OtherFocusReason);
    if (text.isEmpty()) {
        // Esc: the cell stays as it was.
        setFocus();
        return;
    }
    const int row = m_editRow;
    const int column = m_editColumn;
    if (!IsValidRow(row) || !IsValidColumn(column))
        return;
    SetItemText(row, column, text);
    // The index of the choice is stored before the owner is notified below.
    m_model->SetLastChosenValue(column, index);
    m_endKey = endKey;
    // Filling in the new-record row adds a fresh one; the move afterwards is then a Tab, whatever
    // key ended the edit.
    if (m_model->ExtendNewRecordRow(row))
        m_endKey = 9;
    NotifyOwner(row, column, kNotifyValueChanged);
    setFocus();
    // Enter moves like Tab here, in both directions: 13 becomes 9 and -13 becomes -9.
    if (m_endKey != 0)
        MoveByKey(m_endKey == 13 ? 9 : (m_endKey == -13 ? -9 : m_endKey));
}

bool CMyListCtrl::EditRichCell(int row, int column)
{
    if (!IsValidRow(row) || !IsValidColumn(column) || columnWidth(column) <= 4)
        return false;
    MakeVisible(row);
    if (!m_richEditor) {
        m_richEditor = new QTextEdit(viewport());
        NameControl(m_richEditor, u"richEditor", 997);
        m_richEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_richEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_richEditor->installEventFilter(this);
    }
    QRect cell = visualRect(m_model->index(row, column));
    cell.setLeft(cell.left() + 4);
    cell.setWidth(qMin(cell.width() - 3, viewport()->width() - cell.left()));
    m_richEditor->setGeometry(cell);
    m_richEditor->setFont(MakePointFont(IsDataList() ? GetOptionsDoc().PrimaryFont : GetOptionsDoc().ListsFont));
    m_editRow = row;
    m_editColumn = column;
    const QString text = IsUntouchedNewRowCell(row, column) ? QString() : GetItemText(row, column);
    RichTextToDocument(text, *m_richEditor->document());
    // Switching undo off clears its history. Without this the user could undo the loading of the
    // text and end up with an empty or earlier cell.
    m_richEditor->document()->setUndoRedoEnabled(false);
    m_richEditor->document()->setUndoRedoEnabled(true);
    m_richEditor->moveCursor(QTextCursor::Start);
    m_richEditor->show();
    m_richEditor->setFocus();
    m_richEditorActive = true;
    return true;
}

bool CMyListCtrl::EndRichEdit(bool)
{
    if (!m_richEditorActive || !m_richEditor)
        return true;
    // Cleared first, because moving the focus raises FocusOut, and eventFilter would otherwise end
    // the same edit again.
    m_richEditorActive = false;
    if (m_richEditor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    // An emptied cell is stored as an empty text, so tests for an empty cell keep working.
    const QString text = m_richEditor->document()->isEmpty() ? QString() : DocumentToStoredText(*m_richEditor->document());
    m_richEditor->hide();
    CommitValue(m_editRow, m_editColumn, text);
    return true;
}

// Opens a pop-up with a picture and a label for each state of the cell. The choice arrives later
// in SetChoiceValue, so true means only that the pop-up is shown.
bool CMyListCtrl::ShowImageChoices(int row, int column)
{
    if (!IsValidRow(row) || !IsValidColumn(column) || columnWidth(column) <= 9)
        return false;
    const int type = ColumnAt(column).type;
    QStringList labels;
    if (type == kCellContactKind) {
        labels = ResString(41632).split(QLatin1Char(';'));
    } else if (type == kCellResult) {
        labels = ResString(1910).split(QLatin1Char(';'));
        // The first label of the string is replaced by another resource with a colon added.
        if (!labels.isEmpty())
            labels[0] = ResString(1798) + QLatin1Char(':');
    } else if (type == kCellGauge) {
        labels = ResString(41494).split(QLatin1Char(';'));
        if (!labels.isEmpty())
            labels[0] = ResString(1832) + QLatin1Char(':');
    } else {
        return false;
    }
    const int states = ImageStateCount(type);
    auto* list = new CPopupList(this);
    NameControl(list, u"popupList", 999);
    list->setIconSize(QSize(16, 16));
    int widest = 0;
    for (int state = 0; state < states; ++state) {
        QPixmap image(16, 16);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        CMyListDelegate::PaintCellImage(painter, image.rect(), type, state);
        painter.end();
        // The number of states comes from the cell type and not from the labels. A state without a
        // label shows its number.
        const QString label = state < labels.size() ? labels[state] : QString::number(state);
        list->addItem(new QListWidgetItem(QIcon(image), label));
        widest = qMax(widest, list->fontMetrics().horizontalAdvance(label));
    }
    // A text that is no number counts as state 0.
    const int current = GetItemText(row, column).toInt();
    if (current >= 0 && current < states)
        list->item(current)->setSelected(true);
    // Room for the widest label, the icon and the margins; 18 pixels a row serve when the list
    // gives no row height yet.
    list->resize(widest + 32 + 16, states * (list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 18) + 18);
    m_editRow = row;
    m_editColumn = column;
    m_statePopup = list;
    connect(list, &CPopupList::chosen, this, [this](int state) { SetChoiceValue(state); });
    // Set before the pop-up takes the focus, since eventFilter does not end an edit while a picker
    // is open. A pop-up that fails to show takes it back.
    ActivationFlags::setPickerOpen(true);
    const QRect cell = visualRect(m_model->index(row, column));
    // The pop-up is a window of its own, so the cell's place is turned into screen coordinates.
    const QRect anchor(viewport()->mapToGlobal(cell.topLeft()), cell.size());
    auto* popup = new CPopup;
    // The list is both the control shown and the client that judges keys and clicks.
    if (!popup->Display(list, this, anchor, list)) {
        ActivationFlags::setPickerOpen(false);
        return false;
    }
    return true;
}

void CMyListCtrl::SetChoiceValue(int state)
{
    // The state is -1 when the pop-up was accepted with no row selected, and the rows may have
    // changed while it was open.
    if (state < 0 || !IsValidRow(m_editRow) || !IsValidColumn(m_editColumn)) {
        ActivationFlags::setPickerOpen(false);
        return;
    }
    SetItemText(m_editRow, m_editColumn, QString::number(state));
    NotifyOwner(m_editRow, m_editColumn, kNotifyValueChanged);
    // A second call for the same pop-up now finds no valid row and changes nothing.
    m_editRow = -1;
    ActivationFlags::setSkipActivation(true);
}

void CMyListCtrl::EndCapture()
{
    // Ending without committing: the focus change must not commit either.
    m_endingEdit = true;
    // Here the list takes the focus before the editor is hidden, so Qt does not pass it on to some
    // other control.
    if ((m_textEditor && m_textEditor->hasFocus()) || (m_comboEditor && m_comboEditor->hasFocus()))
        setFocus(Qt::OtherFocusReason);
    m_endingEdit = false;
    if (m_textEditorActive && m_textEditor) {
        m_textEditor->EndInPlaceEdit();
        m_textEditorActive = false;
    }
    if (m_richEditorActive)
        EndRichEdit(true);
    if (m_comboActive && m_comboEditor) {
        // Cleared before hiding, so an editEnded caused by the hiding does not write the combo's
        // text to the cell.
        m_comboActive = false;
        m_comboEditor->hide();
    }
}

// Moves the current cell by a key code: 9 goes to the next editable cell, -9 to the previous one,
// 13 to the next row, and 0 opens the current cell again. Open editors are committed first, by
// force. The result is 0 when there was nowhere to go, which keyPressEvent uses to let the focus
// leave the list.
int CMyListCtrl::MoveByKey(int key)
{
    EndEdit(true);
    EndRichEdit(true);
    if (!hasFocus() && isVisible())
        setFocus();
    const bool inPlace = (GetListFlags() & kEditInPlace) != 0;
    // Read after the commit, because the owner may have refilled the list in answer to it.
    const int row = m_currentRow;
    // Hidden columns and those squeezed to one pixel are passed over, as the user could not see
    // where the caret went.
    auto editable = [this](int column) {
        return ColumnAt(column).type != kCellText && ColumnAt(column).type != kCellHidden && columnWidth(column) > 1;
    };
    if (key == 0) {
        if (!IsValidRow(row))
            return 0;
        const int column = m_currentColumn;
        // SetCurrentCell opens the cell as for a new row only if the row differs from the current
        // one, so the current one is forgotten first.
        m_currentRow = -1;
        SetCurrentCell(row, column < 0 ? 0 : column);
        return 1;
    }
    if (!IsValidRow(row))
        return 0;
    if (key == 9 && inPlace) {
        for (int column = m_currentColumn + 1; column < GetColumnCount(); ++column) {
            if (editable(column)) {
                SetCurrentCell(row, column, true);
                return 1;
            }
        }
    }
    // Tab gets here when no editable cell is left in the row, or at once in a list that is not
    // edited in place. The next enabled row starts at column 0.
    if (key == 9 || key == 13) {
        const int next = NextEnabledRow(row + 1, true);
        if (next < 0)
            return 0;
        SetCurrentCell(next, 0, true);
        return 1;
    }
    if (key == -9) {
        // Without editing in place there are no cells to step through, so going back means the
        // previous enabled row.
        if (!inPlace) {
            const int previous = NextEnabledRow(row - 1, false);
            if (previous < 0)
                return 0;
            SetCurrentCell(previous, 0, false);
            return 1;
        }
        for (int column = m_currentColumn - 1; column >= 0; --column) {
            if (editable(column)) {
                SetCurrentCell(row, column, false);
                return 1;
            }
        }
        // The previous row, searched from its second-to-last column.
        for (int up = row - 1; up >= 0; --up) {
            // Disabled rows are skipped here, so SetCurrentCell gets a row it can use as it is.
            if (IsRowDisabled(up))
                continue;
            for (int column = GetColumnCount() - 2; column >= 0; --column) {
                if (editable(column)) {
                    SetCurrentCell(up, column, false);
                    return 1;
                }
            }
        }
        return 0;
    }
    return 0;
}

// ---------------------------------------------------------------- Commands

QString CMyListCtrl::OpenCommandText() const
{
    if (!CanOpenLinkedRecord())
        return {};
    const QString& own = ColumnAt(m_currentColumn).openText;
    // The column's own text goes first, then the list's, then the resource. An empty result means
    // there is no command, which happens only when no linked record can be opened.
    return own.isEmpty() ? (m_openText.isEmpty() ? ResString(1788) : m_openText) : own;
}

QString CMyListCtrl::DeleteCommandText() const
{
    if (!IsValidRow(m_currentRow))
        return {};
    return m_deleteText.isEmpty() ? ResString(1924) : m_deleteText;
}

QString CMyListCtrl::MarkCommandText() const
{
    if (!CanOpenLinkedRecord())
        return {};
    // Without a column text the list's is used. There is no resource behind it, so the result can
    // be empty.
    const QString& own = ColumnAt(m_currentColumn).markText;
    return own.isEmpty() ? m_markText : own;
}

QString CMyListCtrl::NotesCommandText() const
{
    const QString own = IsValidColumn(m_currentColumn) ? ColumnAt(m_currentColumn).notesText : QString();
    return own.isEmpty() ? m_notesText : own;
}

namespace {

// One handler serves all lists. Being static inside the function, it exists from the first call
// on, whichever part of the program installs it.
CMyListCtrl::NotesHandOver& InstalledNotesHandOver()
{
    static CMyListCtrl::NotesHandOver handOver;
    return handOver;
}

} // namespace

void CMyListCtrl::SetNotesHandOver(NotesHandOver handOver)
{
    InstalledNotesHandOver() = std::move(handOver);
}

void CMyListCtrl::ShowNotes(bool newWindow)
{
    // A list without note references leaves the notes to its owner. With references, or for a new
    // window, the installed handler takes over; if none is installed, nothing happens.
    if (!newWindow && m_noteReferences.isEmpty()) {
        NotifyOwner(m_currentRow, m_currentColumn, kNotifyNotes);
        return;
    }
    if (const NotesHandOver& handOver = InstalledNotesHandOver())
        handOver(*this, newWindow);
}

// Returns the column into which a cell's text may run over, or -1. The neighbour must be empty and
// the grid off. The first column, image cells and rich text do not run over.
int CMyListCtrl::OverflowColumn(int row, int column) const
{
    const int next = column + 1;
    if (column < 1 || !IsValidColumn(next) || !IsValidRow(row) || showGrid())
        return -1;
    if (!(ColumnAt(column).linkFlags & kOverflow) || CMyListModel::IsImageType(ColumnAt(column).type)
        || ColumnAt(column).type == kCellRichText)
        return -1;
    if (GetItemText(row, column).isEmpty() || !GetItemText(row, next).isEmpty())
        return -1;
    return next;
}

void CMyListCtrl::OpenLinkedRecord()
{
    if (CanOpenLinkedRecord())
        NotifyOwner(m_currentRow, m_currentColumn, kNotifyOpen);
}

void CMyListCtrl::RequestDelete()
{
    if (!IsValidRow(m_currentRow))
        return;
    m_endKey = 46;
    // Nothing is removed here; the owner decides whether to call DeleteRow.
    NotifyOwner(m_currentRow, m_currentColumn, kNotifyDelete);
}

void CMyListCtrl::ToggleMark()
{
    if (!IsValidRow(m_currentRow))
        return;
    // A column with its own mark text gives the command a meaning that only the owner knows.
    // Otherwise the model marks the record, and the owner is asked only if the model could not.
    const bool ownText = IsValidColumn(m_currentColumn) && !ColumnAt(m_currentColumn).markText.isEmpty();
    if (ownText || !m_model->ToggleRecordMark(m_currentRow))
        NotifyOwner(m_currentRow, m_currentColumn, kNotifyMark);
}

void CMyListCtrl::NotifyOwner(int row, int column, int code)
{
    ListNotification note;
    note.code = code;
    note.row = row;
    note.column = column;
    // After a sort, row and column carry other values, and on gaining the focus both are -1, so
    // neither may be used to look up a cell.
    if (code != kNotifySorted && code != kNotifyFocusGained) {
        if (column >= 0)
            note.text = GetItemText(row, column);
        if (row >= 0)
            note.value = GetRowData(row);
    }
    emit notify(note);
}

// ---------------------------------------------------------------- Events

void CMyListCtrl::StartEditingByKey(QKeyEvent* event)
{
    // With no current row the first enabled one is used, so typing works in a list that was only
    // given the focus.
    const int row = m_currentRow >= 0 ? m_currentRow : NextEnabledRow(0, true);
    if (!IsValidRow(row))
        return;
    // The search starts at the current column and takes the first one that is neither text nor
    // hidden.
    const int from = row == m_currentRow ? qMax(0, m_currentColumn) : 0;
    int column = -1;
    for (int at = from; at < GetColumnCount(); ++at) {
        if (ColumnAt(at).type != kCellText && ColumnAt(at).type != kCellHidden) {
            column = at;
            break;
        }
    }
    if (column < 0)
        return;
    m_currentRow = row;
    m_currentColumn = column;
    SetRowSelected(row, true);
    const int type = ColumnAt(column).type;
    const QString text = event->text();
    const QChar letter = text.isEmpty() ? QChar() : text.at(0);
    if (event->key() == Qt::Key_Space) {
        // On these cells the space bar acts like a click, with the same exception for the
        // protected row.
        if (type == kCellImage || type == kCellDocument || type == kCellStatus) {
            if (GetRowData(row) != GetProtectedRowData())
                NotifyOwner(row, column, kNotifyValueChanged);
            return;
        }
    }
    if (CMyListModel::IsImageType(type)) {
        if (IsCellReadOnly(column, row))
            return;
        // Space steps forward through the states and Backspace steps back.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Backspace) {
            StepImageCell(row, column, event->key() == Qt::Key_Space);
            return;
        }
        if (!letter.isNull() && letter.isLetter())
            SetImageCellByLetter(row, column, letter);
        return;
    }
    if ((type == kCellEdit || type == kCellCombo) && !IsCellReadOnly(column, row)) {
        if (CMyEdit* editor = EditCell(row, column, false)) {
            // A printable key replaces the value, as in a spreadsheet. Others, such as Backspace,
            // open the editor with the text kept.
            if (!letter.isNull() && letter.isPrint()) {
                editor->SetText(QString());
                // The list has received this key press, so it is sent again for the editor to
                // handle as its own, completion included.
                QKeyEvent again(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
                QCoreApplication::sendEvent(editor, &again);
            }
        }
        return;
    }
    if (type == kCellRichText && !IsCellReadOnly(column, row)) {
        if (EditRichCell(row, column) && !letter.isNull() && letter.isPrint()) {
            // The typed text replaces the cell's, as it does in the plain editor.
            m_richEditor->clear();
            m_richEditor->insertPlainText(text);
        }
    }
}

void CMyListCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_Delete) {
        // Only lists edited in place ask for deletion. In the others the key is still used up and
        // does nothing.
        if ((GetListFlags() & kEditInPlace) && IsValidRow(m_currentRow))
            RequestDelete();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Not moved: the focus goes on to the next control.
        if (!MoveByKey((shift || key == Qt::Key_Backtab) ? -9 : 9))
            event->ignore();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!MoveByKey(shift ? -13 : 13))
            event->ignore();
        return;
    }
    if (ctrl && key == Qt::Key_M) {
        ToggleMark();
        return;
    }
    if (key == Qt::Key_F5) {
        NotifyOwner(m_currentRow, m_currentColumn, kNotifyNotes);
        return;
    }
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        const bool forward = key == Qt::Key_Down;
        // Without a current row the start lies just outside the list, so Down arrives at row 0 and
        // Up at the last row.
        const int from = m_currentRow < 0 ? (forward ? -1 : GetItemCount()) : m_currentRow;
        const int target = NextEnabledRow(from + (forward ? 1 : -1), forward);
        if (target < 0)
            return;
        if (shift) {
            // A target already selected means the selection shrinks, so the row being left is
            // dropped. With 3, 4 and 5 selected and 5 current, Shift+Up removes 5 and makes 4
            // current. Otherwise the selection grows by the target.
            if (m_selectedRows.contains(target))
                SetRowSelected(m_currentRow, false);
            else
                SetRowSelected(target, true);
            m_currentRow = target;
            m_multiSelection = true;
            MakeVisible(target);
            NotifyOwner(target, 0, kNotifyMultiSelect);
        } else {
            EndEdit(true);
            SetCurrentCell(target, 0, forward);
        }
        return;
    }
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        EndEdit(true);
        const int target = key == Qt::Key_Home ? NextEnabledRow(0, true) : NextEnabledRow(GetItemCount() - 1, false);
        if (target >= 0)
            SetCurrentCell(target, 0, key == Qt::Key_Home);
        return;
    }
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
        // The list does not move sideways by itself; the owner decides what these keys do.
        const int code = key == Qt::Key_Right ? (shift ? kNotifyShiftRight : kNotifyRight)
                                              : (shift ? kNotifyShiftLeft : kNotifyLeft);
        NotifyOwner(m_currentRow, m_currentColumn, code);
        return;
    }
    const QString text = event->text();
    // Combinations with Ctrl are commands and must not start an edit.
    const bool typing = !text.isEmpty() && !ctrl && (text.at(0).isLetterOrNumber() || text.at(0).isPrint());
    if ((GetListFlags() & kEditInPlace) && (typing || key == Qt::Key_Backspace || key == Qt::Key_Space)) {
        StartEditingByKey(event);
        return;
    }
    QTableView::keyPressEvent(event);
}

void CMyListCtrl::mousePressEvent(QMouseEvent* event)
{
    int column = -1;
    const int row = HitTestCell(event->position().toPoint(), &column);
    // The right button makes the row current, so the context menu that follows acts on it. clicked
    // stays false, which keeps the press from changing a check box.
    if (event->button() == Qt::RightButton) {
        if (IsValidRow(row) && !IsRowDisabled(row)) {
            setFocus();
            if (row != m_currentRow && column >= 0)
                SetCurrentCell(row, column);
        }
        return;
    }
    if (IsValidRow(row) && IsRowDisabled(row))
        return;
    setFocus();
    // If the editor refuses its value, the click is dropped and the cell remains in editing.
    if (!EndEdit(false))
        return;
    EndRichEdit(true);
    // Tested after the edit ended, because the owner may have shortened the list meanwhile.
    if (!IsValidRow(row) || column < 0)
        return;
    if (event->modifiers() & Qt::ShiftModifier) {
        ShiftSelect(row);
        // A Shift click that selected at most one row continues as a plain click.
        if (m_multiSelection)
            return;
    }
    SetCurrentCell(row, column, true, true);
}

void CMyListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    int column = -1;
    const int row = HitTestCell(event->position().toPoint(), &column);
    if (IsValidRow(row) && IsRowDisabled(row))
        return;
    // The first press of the double click has made the row current, so the record opened is the
    // one under the pointer.
    if (CanOpenLinkedRecord() && row == m_currentRow) {
        NotifyOwner(m_currentRow, m_currentColumn, kNotifyOpen);
        return;
    }
    // Otherwise this counts as another press; without it a check box clicked quickly would miss
    // every second click.
    mousePressEvent(event);
}

void CMyListCtrl::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Before ApplyColumnWidthSlots has run, the columns keep the widths they were given.
    if (m_clientWidthAtSlots == 0 || m_trackingDivider)
        return;
    StretchColumns();
    m_clientWidthAtSlots = viewport()->width();
}

void CMyListCtrl::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    const bool fromChild = event->reason() == Qt::OtherFocusReason && IsEditing();
    // Focus coming back while an editor is open is no arrival from outside, so it is not reported.
    if (!fromChild && !IsEditing())
        NotifyOwner(-1, -1, kNotifyFocusGained);
    viewport()->update();
}

void CMyListCtrl::scrollContentsBy(int dx, int dy)
{
    // The editor has a fixed place in the viewport and would stand over another cell after
    // scrolling, so it is committed first.
    if (m_textEditorActive && (dx != 0 || dy != 0))
        EndEdit(true);
    QTableView::scrollContentsBy(dx, dy);
}

bool CMyListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textEditor && m_textEditorActive) {
        if (event->type() == QEvent::KeyPress) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            const bool shift = keyEvent->modifiers() & Qt::ShiftModifier;
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
                const int code = (key == Qt::Key_Return || key == Qt::Key_Enter) ? 13 : 9;
                const bool back = shift || key == Qt::Key_Backtab;
                // Set before EndEdit, which copies it to m_endKey. A value above or below 0 marks
                // the text as ended by a key, so the cell keeps it.
                m_textEditor->SetLastKey(back ? -code : code);
                const int column = m_editColumn;
                if (EndEdit(false)) {
                    // An owner that fills the list again on the change puts
                    // the edited row back (a placeholder row as the record
                    // it became), but not the cell: the move starts from the
                    // cell that was edited.
                    if (IsValidRow(m_currentRow) && IsValidColumn(column))
                        m_currentColumn = column;
                    MoveByKey(back ? -code : code);
                }
                // The key is used up even when the value was refused; passed on, it would take the
                // focus out of the editor.
                return true;
            }
            if (key == Qt::Key_Escape) {
                // Esc gives the text up: with the flag set the loss of focus does not commit it,
                // and the cell still shows its old value.
                m_endingEdit = true;
                setFocus(Qt::OtherFocusReason);
                m_endingEdit = false;
                m_textEditor->EndInPlaceEdit();
                m_textEditorActive = false;
                setFocus();
                RefreshRow(m_editRow);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            auto* focus = static_cast<QFocusEvent*>(event);
            // The user left the field for another window than the list.
            if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason
                && !m_endingEdit && !ActivationFlags::pickerOpen()) {
                // If the list itself has the focus now, whoever moved it there ends the edit.
                QWidget* next = QApplication::focusWidget();
                if (next != this)
                    EndEdit(false);
            }
        }
    }
    if (watched == m_richEditor && m_richEditorActive) {
        if (event->type() == QEvent::KeyPress) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            // Enter is not caught, so it starts a new paragraph in the text; Tab and a loss of
            // focus are what end this edit.
            if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) {
                EndRichEdit(false);
                MoveByKey(keyEvent->key() == Qt::Key_Backtab ? -9 : 9);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            auto* focus = static_cast<QFocusEvent*>(event);
            if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason)
                EndRichEdit(false);
        }
    }
    return QTableView::eventFilter(watched, event);
}

// ---------------------------------------------------------------- Notes and drags

void CMyListCtrl::SetNoteReference(int key, int value, const QString& text1, const QString& text2,
                                   const QString& text3)
{
    // Each key has one entry, so setting it again replaces the values and keeps its place in the
    // list.
    for (NoteReference& entry : m_noteReferences) {
        if (entry.key == key) {
            entry = {key, value, text1, text2, text3};
            return;
        }
    }
    m_noteReferences.append({key, value, text1, text2, text3});
}

bool CMyListCtrl::BeginDrag(int row)
{
    if (!(GetListFlags() & kDragRows) || !IsValidRow(row) || IsOwnerData())
        return false;
    // Rows cannot be dragged during an edit. The list takes the focus, and a later attempt can
    // start the drag.
    if (IsEditing()) {
        setFocus();
        return false;
    }
    // The row with the protected data value stays where it is, and DragOver does not let another
    // row take its place either.
    if (GetRowData(row) == GetProtectedRowData())
        return false;
    m_dragRow = row;
    setCursor(Qt::SizeVerCursor);
    return true;
}

void CMyListCtrl::DragOver(int row)
{
    if (m_dragRow < 0)
        return;
    // Above or below the rows: scroll by one row.
    if (row < 0) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
        return;
    }
    if (row == m_dragRow || !IsValidRow(row) || GetRowData(row) == GetProtectedRowData())
        return;
    // The row moves in the model at once, while the button is still down, so the user sees the
    // order that a release would leave.
    if (!m_model->MoveRowTo(m_dragRow, row))
        return;
    // The dragged row is the one selected and current row after each step, whatever was selected
    // before.
    m_selectedRows.clear();
    m_selectedRows.insert(row);
    m_currentRow = row;
    RefreshAll();
    // The next step has to start from the row's new place.
    m_dragRow = row;
    MakeVisible(row);
}

void CMyListCtrl::EndDrag()
{
    if (m_dragRow < 0)
        return;
    const int row = m_dragRow;
    // Cleared before the owner is told, so the list is no longer dragging if the owner refills it.
    // The row reported is the final one, once per drag.
    m_dragRow = -1;
    unsetCursor();
    NotifyOwner(row, 0, kNotifyRowDropped);
}

void CMyListCtrl::PrepareLinkedIds(int row)
{
    if (row == m_linkedIdsRow || !m_model->HasLinkedColumns())
        return;
    // Remembered before the owner is asked, so a further request for the same row, even from
    // within the answer, asks nothing.
    m_linkedIdsRow = row;
    NotifyOwner(row, 0, kNotifyLinkedIds);
}

void CMyListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !(GetListFlags() & kDragRows)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    const int row = rowAt(event->position().toPoint().y());
    if (m_dragRow < 0) {
        // The drag starts only when the pointer leaves the current row, so a slight movement
        // during a click moves nothing.
        if (m_currentRow >= 0 && row != m_currentRow)
            BeginDrag(m_currentRow);
    }
    if (m_dragRow >= 0)
        DragOver(row);
}

void CMyListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragRow >= 0) {
        EndDrag();
        // The release belongs to the drag and does not reach the table.
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

// The event is accepted in any case, so it does not travel on to the parent and open a second menu
// there.
void CMyListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The data controls' own menu, in place of the table's.
    ShowDataControlMenu(this, event);
    event->accept();
}
