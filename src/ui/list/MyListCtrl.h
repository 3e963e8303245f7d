// The report list of pages, pickers and tool dialogs: the view of a
// CMyListModel, which owns the rows, columns, per-row states, sort and row
// rules. The control keeps what belongs to the view (the current cell, the
// selection, the in-place editors, the column widths and drags) and tells its
// owner about every user action through notify(); its MFC-style members are
// the protocol its callers use, and those about rows and states route to the
// model.
//
// Guarantees:
// - Out-of-range rows and columns are ignored (see CMyListModel).
// - At most one in-place editor is active; every move, click, scroll, sort
//   and EndCapture commits or ends it first.
// - The current row and the selection follow rows inserted, removed or
//   moved in the model; a reset of the model clears the selection.
#pragma once

#include "ui/controls/AutoCompleteCombo.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/PopupList.h"
#include "ui/list/MyListModel.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <QTextEdit>

#include <functional>
#include <vector>


class CMyListCtrl : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kMaxColumns = CMyListModel::kMaxColumns;
    using enum CMyListModel::ListFlag;
    using enum CMyListModel::CellType;
    using CellType = CMyListModel::CellType;
    using CompareFunc = CMyListModel::CompareFunc;
    using TextProvider = CMyListModel::TextProvider;
    using ItemRow = CMyListModel::ItemRow;

    explicit CMyListCtrl(QWidget* parent = nullptr);
    ~CMyListCtrl() override;

    // ---- Columns
    // How much wider the list font of the preferences draws than the font
    // the columns' first widths are given for (never below 1).
    static double FontWidthFactor(bool dataList);
    // A width for a column of dates: at least least, and wide enough for a
    // long date of the screen's form in the list's font.
    int DateColumnWidth(int least) const;
    // Appends a column; its index, or -1 when the list holds kMaxColumns.
    // Its width grows by the font's width factor.
    int InsertTypedColumn(int type, unsigned linkFlags, const QString& header, int width,
                          const QString& tooltip = {}, Qt::Alignment alignment = Qt::AlignLeft,
                          const QStringList& choices = {});
    // The same with the header text given as a string id of the language
    // file.
    int InsertTypedColumnById(int type, unsigned linkFlags, int headerId, int width,
                              const QString& tooltip = {}, Qt::Alignment alignment = Qt::AlignLeft,
                              const QStringList& choices = {});
    int GetColumnCount() const { return m_model->GetColumnCount(); }
    // Changes a column's flags (and choice list when given); the column's
    // per-column number (its last chosen value) unless it is -2.
    void SetColumnInfo(int column, unsigned linkFlags, const QStringList* choices = nullptr, int number = -2)
    {
        m_model->SetColumnInfo(column, linkFlags, choices, number);
    }
    void SetColumnText(int column, const QString& header) { m_model->SetColumnText(column, header); }
    // Gives the column's header a picture beside (or instead of) its text; a
    // null icon removes it. Either way the column becomes left-aligned.
    void SetColumnImage(int column, const QIcon& image) { m_model->SetColumnImage(column, image); }
    QIcon GetColumnImage(int column) const;
    // Lets the column's text run on over the next cell when that cell is
    // empty and grid lines are off (see OverflowColumn).
    void SetColumnOverflow(int column, bool on) { m_model->SetColumnOverflow(column, on); }
    void SetColumnDefaultText(int column, const QString& text) { m_model->SetColumnDefaultText(column, text); }
    void SetColumnMenuTexts(int column, const QString& open, const QString& mark, const QString& notes)
    {
        m_model->SetColumnMenuTexts(column, open, mark, notes);
    }
    int GetColumnType(int column) const { return m_model->GetColumnType(column); }
    unsigned GetColumnFlags(int column) const { return m_model->GetColumnFlags(column); }
    QString GetColumnHeader(int column) const;
    QStringList GetColumnChoices(int column) const;
    int GetColumnTypeCode(int column) const { return m_model->GetColumnTypeCode(column); }
    int GetLastChosenValue(int column) const { return m_model->GetLastChosenValue(column); }
    void SetLinkedIdForDrawing(int column, int id) { m_model->SetLinkedIdForDrawing(column, id); }
    int GetLinkedIdForDrawing(int column) const { return m_model->GetLinkedIdForDrawing(column); }

    void SetListFlags(unsigned flags) { m_model->SetListFlags(flags); }
    unsigned GetListFlags() const { return m_model->GetListFlags(); }
    // Rows take their values from the array (record-id-array mode); null
    // goes back to the rows' own values.
    void SetIDArray(QList<int>* ids) { m_model->SetIDArray(ids); }
    QList<int>* GetIDArray() const { return m_model->GetIDArray(); }
    void SetProtectedRowData(int value) { m_model->SetProtectedRowData(value); }
    int GetProtectedRowData() const { return m_model->GetProtectedRowData(); }
    void SetNoOpenForPseudoRows(bool on) { m_model->SetNoOpenForPseudoRows(on); }
    void SetNoSort(bool on) { m_model->SetNoSort(on); }
    // The record kind of the rows for document marks (-1: none).
    void SetRowRecordKind(int kind) { m_model->SetRowRecordKind(kind); }
    int GetRowRecordKind() const { return m_model->GetRowRecordKind(); }
    // Data lists use the Primary font and the data grid-line preference.
    void SetDataList(bool on);
    // Grid lines as the preferences ask: Gridlines for every list,
    // DataGridlines for data lists.
    void ApplyGridLines();
    // The same for every list of the program, after the preferences changed.
    static void ApplyGridLinesEverywhere();
    bool IsDataList() const { return m_model->IsDataList(); }
    void SetListTexts(const QString& open, const QString& mark, const QString& notes,
                      const QString& deleteText, const QString& choose, const QString& resolvePrompt);

    // The model that owns the rows.
    CMyListModel& listModel() const { return *m_model; }

    // ---- Owner data
    // Makes this an owner-data list whose texts come from the provider; the
    // rows are counted, never stored (SetItemCount).
    void SetOwnerData(TextProvider provider);
    bool IsOwnerData() const { return m_model->IsOwnerData(); }
    void SetItemCount(int count);

    // ---- Rows
    int GetItemCount() const { return m_model->GetItemCount(); }
    // Inserts a row (at the end for a row past it) with column 0's text and
    // the other columns' default texts; its index.
    int InsertItem(int row, const QString& text, int value) { return m_model->InsertItem(row, text, value); }
    // Inserts many rows at once (see CMyListModel::InsertItems); the current
    // row stays on its record.
    int InsertItems(int row, QList<ItemRow> rows) { return m_model->InsertItems(row, std::move(rows)); }
    bool SetItemText(int row, int column, const QString& text) { return m_model->SetItemText(row, column, text); }
    QString GetItemText(int row, int column) const { return m_model->GetItemText(row, column); }
    int GetRowData(int row) const { return m_model->GetRowData(row); }
    void SetRowData(int row, int value) { m_model->SetRowData(row, value); }
    // Appends a new-record row, or with reuse resets a trailing row of value
    // 0 and removes every other row of value 0; the row's index.
    int AddNewRow(int value, bool reuse) { return m_model->AddNewRow(value, reuse); }
    // Puts a chosen record into a row: 1, or 0 when the record was already
    // listed (that row is selected, the edited one removed or emptied) or
    // the id is 0.
    int SetRowRecord(int row, int id, const QString& text);
    // 1, or 0 when refused (the new-record row, a row out of range). The row
    // now at that place becomes current.
    int DeleteRow(int row);
    void DeleteAll();
    int FindItemByData(int value) const { return m_model->FindItemByData(value); }
    bool IsNewRecordRow(int row) const { return m_model->IsNewRecordRow(row); }
    // Reorders all rows by one column's text (exact), ties by another
    // column's number.
    void SortRowsByText(int textColumn, int numberColumn);
    void MoveRow(int from, int to);
    void CopyRow(int from, int to) { m_model->CopyRow(from, to); }

    // ---- Row and cell states
    QList<int>& DisabledValues() { return m_model->DisabledValues(); }
    bool IsRowDisabled(int row) const { return m_model->IsRowDisabled(row); }
    void SetValueMarked(int value, bool on) { m_model->SetValueMarked(value, on); }
    bool IsRowMarked(int row) const { return m_model->IsRowMarked(row); }
    void SetValueHighlighted(int value, bool on) { m_model->SetValueHighlighted(value, on); }
    bool IsRowHighlighted(int row) const { return m_model->IsRowHighlighted(row); }
    void SetCellFlagged(int value, int column, bool on) { m_model->SetCellFlagged(value, column, on); }
    void ClearFlaggedCells() { m_model->ClearFlaggedCells(); }
    bool IsCellFlagged(int row, int column) const { return m_model->IsCellFlagged(row, column); }
    bool IsCellReadOnly(int column, int row) const { return m_model->IsCellReadOnly(column, row); }
    bool IsUntouchedNewRowCell(int row, int column) const { return m_model->IsUntouchedNewRowCell(row, column); }
    // Whether the current cell's linked record may be opened.
    bool CanOpenLinkedRecord() const { return m_model->CanOpenCell(m_currentRow, m_currentColumn); }
    // Whether the row's record is marked in the document (rows of a record
    // kind only).
    bool IsRowRecordMarked(int row) const { return m_model->IsRowRecordMarked(row); }
    // Whether a row is drawn selected: selected, enabled and no editor open.
    bool HasSelectedLook(int row) const;

    // ---- Current cell and selection
    int GetCurrentRow() const { return m_currentRow; }
    int GetCurrentColumn() const { return m_currentColumn; }
    int SelectItem(int row, bool forward);
    void SetCurrentCell(int row, int column, bool forward = true, bool clicked = false);
    int GetFirstSelected() const;
    QList<int> GetSelectedRows() const;
    bool IsRowSelected(int row) const;
    void SelectAllRows();
    bool IsMultiSelection() const { return m_multiSelection; }
    int HitTestCell(const QPoint& point, int* column) const;

    // ---- Image cells
    // Steps a multi-state or two-state cell forward (or back); true when its
    // value changed (the owner is then told).
    bool StepImageCell(int row, int column, bool forward);
    // Sets a multi-state cell from a letter key; true when the letter names
    // a state of the cell's type.
    bool SetImageCellByLetter(int row, int column, QChar letter);
    static int ImageStateCount(int type) { return CMyListModel::ImageStateCount(type); }

    // ---- Sorting
    void SetColumnCompare(int column, CompareFunc compare, int parameter)
    {
        m_model->SetColumnCompare(column, std::move(compare), parameter);
    }
    void SetColumnSort(int column, CompareFunc compare, int parameter, int secondary,
                       const QString& primaryCaption, const QString& secondaryCaption)
    {
        m_model->SetColumnSort(column, std::move(compare), parameter, secondary, primaryCaption, secondaryCaption);
    }
    // Sorts now (see CMyListModel::SortByColumn; -1000 re-sorts with the
    // stored column and key).
    void SortByColumn(int column, int parameter = 0);
    void SetSortColumn(int column) { m_model->SetSortColumn(column); }
    int GetSortColumn(bool* descending = nullptr, int* parameter = nullptr) const
    {
        return m_model->GetSortColumn(descending, parameter);
    }
    // The sort column, complemented when descending, in the profile under
    // the page id; the value written.
    int SaveSortColumn(int pageId) const { return m_model->SaveSortColumn(pageId); }
    static int LoadSortColumn(int pageId, int defaultColumn = 0)
    {
        return CMyListModel::LoadSortColumn(pageId, defaultColumn);
    }
    // The header click: flips or cycles the order, sorts unless no-sort is
    // set, tells the owner kNotifySorted and keeps the selected row.
    void OnHeaderClick(int column);
    void ReverseIDArray() { m_model->ReverseIDArray(); }
    // The caption the header shows for the order in use.
    QString GetSortCaption() const { return m_model->GetSortCaption(); }

    // ---- Column widths
    void ApplyColumnWidthSlots(const QList<int>& slotList);
    // Whether the slots were applied: only then do columns stretch with the
    // list.
    bool AreWidthSlotsApplied() const { return m_clientWidthAtSlots > 0; }
    void SetColumnWidthChecked(int column, int width);
    void SaveColumnWidth(int column);
    void ApplyColumnWidths();
    // The preferences' column-width table ("Display"/"ColumnWidths") that
    // every list shares: a slot's width (0: none saved), and storing one.
    static int GetSlotWidth(int slot);
    static void SetSlotWidth(int slot, int width);
    // Reads the table again from the profile (after a saved window layout
    // put its widths back) and gives every open list its slots' widths.
    static void ReloadColumnWidths();
    void StretchColumns();
    int GetColumnWidthSlot(int column) const;
    // A divider drag ended: the column wants newWidth; the change is taken
    // from (or given to) the columns to its right. False when refused.
    bool ResizeColumnByUser(int column, int newWidth);
    bool CanResizeColumn(int column) const;

    // ---- In-place editors
    CMyEdit* EditCell(int row, int column, bool clearFirst);
    bool EditComboCell(int row, int column, const QStringList& choices, bool dropList);
    bool EditRichCell(int row, int column);
    bool ShowImageChoices(int row, int column);
    void SetChoiceValue(int state);
    // Commits an open text editor; false when it refused (not forced).
    bool EndEdit(bool forced);
    bool EndRichEdit(bool forced);
    // Ends the combo editor with the chosen text and its index (an empty
    // text: cancelled).
    void EndComboEdit(const QString& text, int index, int endKey);
    void EndCapture();
    bool IsEditing() const;
    CMyEdit* GetTextEditor() const { return m_textEditor; }
    CAutoCompleteCombo* GetComboEditor() const { return m_comboEditor; }
    QTextEdit* GetRichEditor() const { return m_richEditor; }
    CPopupList* GetStatePopup() const { return m_statePopup; }
    // Tab 9, Shift+Tab -9, Enter 13, Shift+Enter -13, 0 re-enters the
    // current cell: 1 when it moved.
    int MoveByKey(int key);
    int GetEndKey() const { return m_endKey; }

    // ---- Commands the record views route to the focused control
    // The texts of the open, delete, mark and notes commands; empty when the
    // command does not apply.
    QString OpenCommandText() const;
    QString DeleteCommandText() const;
    QString MarkCommandText() const;
    QString NotesCommandText() const;
    void OpenLinkedRecord();   // tells the owner kNotifyOpen
    void RequestDelete();      // tells the owner kNotifyDelete
    void ToggleMark();
    // The notes commands: a list that holds note references hands itself to
    // the notes window (a new one when asked, else the open one); without
    // references the owner is told kNotifyNotes, unless a new window was
    // asked for.
    void ShowNotes(bool newWindow);
    // What opens the notes window for a list: installed by the main window
    // (the notes window lives above this layer). False when nothing took
    // the list.
    using NotesHandOver = std::function<bool(CMyListCtrl& list, bool newWindow)>;
    static void SetNotesHandOver(NotesHandOver handOver);

    // Sends a notification to the owner.
    void NotifyOwner(int row, int column, int code);

    // ---- Note references, handed to the notes window
    struct NoteReference
    {
        int key = 0;
        int value = 0;
        QString text1, text2, text3;
    };
    // Replaces the entry with the same key or appends one.
    void SetNoteReference(int key, int value, const QString& text1, const QString& text2, const QString& text3);
    const QList<NoteReference>& GetNoteReferences() const { return m_noteReferences; }

    // ---- Dragging rows (kDragRows)
    // Starts a drag on the row; false when it may not start (an editor is
    // active, the row is the protected one, rows may not be dragged).
    bool BeginDrag(int row);
    // Moves the dragged row to the row under the mouse.
    void DragOver(int row);
    // Ends the drag and tells the owner kNotifyRowDropped with the row's
    // final index.
    void EndDrag();
    bool IsDragging() const { return m_dragRow >= 0; }
    // ---- Drawing
    // The column a cell's text runs on into: the next one, when the cell's
    // column lets its text overflow (SetColumnOverflow, columns after the first),
    // grid lines are off, the cell holds text and the next cell none; -1
    // otherwise.
    int OverflowColumn(int row, int column) const;

    // Before a row with record-type columns is drawn the owner is asked,
    // once per row, to fill the columns' linked ids (kNotifyLinkedIds).
    void PrepareLinkedIds(int row);

signals:
    void notify(const ListNotification& notification);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widths of a column: shown, as added (or reset to), and its slot in
    // the preferences' width table (-1: none).
    struct ColumnWidth
    {
        int width = 0;
        int defaultWidth = 0;
        int slot = -1;
    };

    bool IsValidRow(int row) const { return m_model->IsValidRow(row); }
    bool IsValidColumn(int column) const { return m_model->IsValidColumn(column); }
    const CMyListModel::Column& ColumnAt(int column) const { return m_model->ColumnAt(column); }
    int NextEnabledRow(int row, bool forward) const;
    void SetRowSelected(int row, bool on);
    void ClearSelection();
    void MakeVisible(int row);
    void RefreshRow(int row);
    void RefreshAll();
    void ApplyHeaderWidth(int column);
    void CommitValue(int row, int column, const QString& text);
    void HandleTextEditorNotify(int code);
    void StartEditingByKey(QKeyEvent* event);
    QRect CellEditorRect(int row, int column) const;
    void ShowSortIndicator();
    void ShiftSelect(int row);
    // The view's row numbers follow the model's changes.
    void OnRowsInserted(int first, int last);
    void OnRowsRemoved(int first, int last);
    void OnRowMoved(int from, int to);

    CMyListModel* m_model = nullptr;
    std::vector<ColumnWidth> m_widths;

    int m_currentRow = -1;
    int m_currentColumn = -1;
    bool m_multiSelection = false;
    QSet<int> m_selectedRows;

    QString m_openText, m_markText, m_notesText, m_deleteText, m_chooseText, m_resolvePrompt;

    int m_clientWidthAtSlots = 0;
    bool m_trackingDivider = false;
    bool m_applyingWidths = false;

    QPointer<CMyEdit> m_textEditor;
    QPointer<CAutoCompleteCombo> m_comboEditor;
    QPointer<QTextEdit> m_richEditor;
    QPointer<CPopupList> m_statePopup;
    bool m_textEditorActive = false;
    bool m_richEditorActive = false;
    bool m_comboActive = false;
    bool m_endingEdit = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    QString m_editStartText;
    int m_endKey = 0;
    int m_dragRow = -1;            // the row being dragged, -1 when none
    int m_linkedIdsRow = -1;       // the last row whose linked ids the owner filled
    QList<NoteReference> m_noteReferences;
};
