// The report list of pages, pickers and tool dialogs: typed columns, rows
// that each carry a value (a record id, 0 or -1 for the trailing new-record
// row, other negatives for the owner's pseudo rows), cells edited in place,
// and an owner that is told about every user action through notify().
//
// The rules (read-only cells, the current cell, new-record rows, row records,
// deletion, the sort cycle, column widths) are plain members that tests call
// without focus or timers; the widget parts only route keys and clicks to
// them.
//
// Guarantees:
// - Out-of-range rows and columns are ignored: operations answer -1, 0 or
//   false, IsRowDisabled answers true, GetRowData answers 0.
// - With kNewRecordRow the last row is never deleted, and a non-empty value
//   committed into it appends a fresh new-record row first.
// - An owner-data list (SetOwnerData) holds no rows of its own: its row count
//   is the count it was given, its texts come from the provider when drawn,
//   so 100,000 rows cost one integer each in the owner's array.
// - At most one in-place editor is active; every move, click, scroll, sort
//   and EndCapture commits or ends it first.
#pragma once

#include "ui/controls/AutoCompleteCombo.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/PopupList.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <QTextEdit>

#include <functional>
#include <vector>

class CMyListModel;

class CMyListCtrl : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kMaxColumns = 20;

    // List flags (SetListFlags).
    enum : unsigned {
        kFullRowSelect = 0x1,
        kNewRecordRow = 0x2,       // a trailing new-record row that is never deleted
        kEditInPlace = 0x4,        // clicks and keys open the cell editors
        kDragRows = 0x8,
        kNewRowMinusOne = 0x10,    // the new-record row's value is -1, not 0
        kAutoNewRow = 0x20,        // a non-zero value on the last row appends a new-record row
        kEditingLock = 0x40,       // read-only while the "Editing" preference is 1
        kDefaultsReadOnly = 0x80,  // defaults-style rows are read-only
    };

    // Cell types.
    enum CellType : int {
        kCellText = 0,        // shown, not editable
        kCellEdit = 1,        // text editor (the linked-record edit)
        kCellCombo = 2,       // combo editor with the choice list, else the text editor
        kCellDropList = 3,    // drop-down list editor
        kCellImage = 4,       // owner-handled image (6 states)
        kCellRadio = 5,       // exclusive choice down the column
        kCellCheck = 6,
        kCellHidden = 7,      // always 0 wide
        kCellArrow = 8,
        kCellDocument = 9,    // owner-handled image (2 states)
        kCellDirection = 10,  // toggled; F or R for 1, S or T for 0
        kCellContactKind = 11, // several states through the pop-up
        kCellResult = 12,
        kCellStatus = 13,     // owner-handled image (6 states)
        kCellBits = 14,       // five small squares, not editable
        kCellGauge = 15,
        kCellRichText = 16,
    };

    // Compares two row values under a sort parameter whose sign is the
    // direction (negative: descending) and whose magnitude is the key.
    using CompareFunc = std::function<int(int left, int right, int parameter)>;
    // The text of a cell of an owner-data list.
    using TextProvider = std::function<QString(int row, int column)>;

    explicit CMyListCtrl(QWidget* parent = nullptr);
    ~CMyListCtrl() override;

    // ---- Columns
    // Appends a column; its index, or -1 when the list holds kMaxColumns.
    int InsertTypedColumn(int type, unsigned linkFlags, const QString& header, int width,
                          const QString& tooltip = {}, Qt::Alignment alignment = Qt::AlignLeft,
                          const QStringList& choices = {});
    // The same with the header text given as a string id of the language
    // file.
    int InsertTypedColumnById(int type, unsigned linkFlags, int headerId, int width,
                              const QString& tooltip = {}, Qt::Alignment alignment = Qt::AlignLeft,
                              const QStringList& choices = {});
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Changes a column's flags (and choice list when given); the column's
    // per-column number (its last chosen value) unless it is -2.
    void SetColumnInfo(int column, unsigned linkFlags, const QStringList* choices = nullptr, int number = -2);
    void SetColumnText(int column, const QString& header);
    // Gives the column's header a picture beside (or instead of) its text; a
    // null icon removes it. Either way the column becomes left-aligned.
    void SetColumnImage(int column, const QIcon& image);
    QIcon GetColumnImage(int column) const;
    // Lets the column's text run on over the next cell when that cell is
    // empty and grid lines are off (see OverflowColumn).
    void SetColumnOverflow(int column, bool on);
    void SetColumnDefaultText(int column, const QString& text);
    void SetColumnMenuTexts(int column, const QString& open, const QString& mark, const QString& notes);
    int GetColumnType(int column) const;
    unsigned GetColumnFlags(int column) const;
    QString GetColumnHeader(int column) const;
    QStringList GetColumnChoices(int column) const;
    int GetColumnTypeCode(int column) const;
    int GetLastChosenValue(int column) const;
    void SetLinkedIdForDrawing(int column, int id);
    int GetLinkedIdForDrawing(int column) const;

    void SetListFlags(unsigned flags) { m_listFlags = flags; }
    unsigned GetListFlags() const { return m_listFlags; }
    // Rows take their values from the array (record-id-array mode); null
    // goes back to the rows' own values.
    void SetIDArray(QList<int>* ids);
    QList<int>* GetIDArray() const { return m_idArray; }
    void SetProtectedRowData(int value) { m_protectedValue = value; }
    int GetProtectedRowData() const { return m_protectedValue; }
    void SetNoOpenForPseudoRows(bool on) { m_noOpenForPseudoRows = on; }
    void SetNoSort(bool on) { m_noSort = on; }
    // The record kind of the rows for document marks (-1: none).
    void SetRowRecordKind(int kind) { m_rowRecordKind = kind; }
    int GetRowRecordKind() const { return m_rowRecordKind; }
    // Data lists use the Primary font and the data grid-line preference.
    void SetDataList(bool on);
    bool IsDataList() const { return m_dataList; }
    void SetListTexts(const QString& open, const QString& mark, const QString& notes,
                      const QString& deleteText, const QString& choose, const QString& resolvePrompt);

    // ---- Owner data
    // Makes this an owner-data list whose texts come from the provider; the
    // rows are counted, never stored (SetItemCount).
    void SetOwnerData(TextProvider provider);
    bool IsOwnerData() const { return static_cast<bool>(m_provider); }
    void SetItemCount(int count);

    // ---- Rows
    int GetItemCount() const;
    // Inserts a row (at the end for a row past it) with column 0's text and
    // the other columns' default texts; its index.
    int InsertItem(int row, const QString& text, int value);
    // One row of a bulk fill: its value and its texts by column (columns
    // beyond the texts get their default texts).
    struct ItemRow
    {
        int value = 0;
        QStringList texts;
    };
    // Inserts many rows at once (at the end for a row past it), as one
    // change of the list: a page that lists thousands of records pays for
    // one layout, not one per row, and the texts are moved in, not copied.
    // The index of the first row inserted; -1 for an owner-data list or no
    // rows.
    int InsertItems(int row, QList<ItemRow> rows);
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetRowData(int row) const;
    virtual void SetRowData(int row, int value);
    // Appends a new-record row, or with reuse resets a trailing row of value
    // 0 and removes every other row of value 0; the row's index.
    int AddNewRow(int value, bool reuse);
    // Puts a chosen record into a row: 1, or 0 when the record was already
    // listed (that row is selected, the edited one removed or emptied) or
    // the id is 0.
    int SetRowRecord(int row, int id, const QString& text);
    // 1, or 0 when refused (the new-record row, a row out of range).
    int DeleteRow(int row);
    void DeleteAll();
    int FindItemByData(int value) const;
    bool IsNewRecordRow(int row) const;
    // Reorders all rows by one column's text (exact), ties by another
    // column's number.
    void SortRowsByText(int textColumn, int numberColumn);
    void MoveRow(int from, int to);
    void CopyRow(int from, int to);

    // ---- Row and cell states
    QList<int>& DisabledValues() { return m_disabledValues; }
    bool IsRowDisabled(int row) const;
    void SetValueMarked(int value, bool on);
    bool IsRowMarked(int row) const;
    void SetValueHighlighted(int value, bool on);
    bool IsRowHighlighted(int row) const;
    void SetCellFlagged(int value, int column, bool on);
    void ClearFlaggedCells();
    bool IsCellFlagged(int row, int column) const;
    bool IsCellReadOnly(int column, int row) const;
    bool IsUntouchedNewRowCell(int row, int column) const;
    bool CanOpenLinkedRecord() const;
    // Whether the row's record is marked in the document (rows of a record
    // kind only).
    bool IsRowRecordMarked(int row) const;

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
    static int ImageStateCount(int type);

    // ---- Sorting
    void SetColumnCompare(int column, CompareFunc compare, int parameter);
    void SetColumnSort(int column, CompareFunc compare, int parameter, int secondary,
                       const QString& primaryCaption, const QString& secondaryCaption);
    // Sorts now; see the class comment of the header-click cycle for how the
    // column and parameter are read (-1000 re-sorts with the stored ones).
    void SortByColumn(int column, int parameter = 0);
    void SetSortColumn(int column);
    int GetSortColumn(bool* descending = nullptr, int* parameter = nullptr) const;
    // The sort column, complemented when descending, in the profile under
    // the page id; the value written.
    int SaveSortColumn(int pageId) const;
    static int LoadSortColumn(int pageId, int defaultColumn = 0);
    // The header click: flips or cycles the order, sorts unless no-sort is
    // set, tells the owner kNotifySorted and keeps the selected row.
    void OnHeaderClick(int column);
    void ReverseIDArray();
    // The caption the header shows for the order in use.
    QString GetSortCaption() const;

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
    friend class CMyListModel;
    friend class CMyListDelegate;

    struct Column
    {
        int type = 0;
        unsigned linkFlags = 0;
        QString header;
        int typeCode = -1;
        Qt::Alignment alignment = Qt::AlignLeft;
        int width = 0;
        int defaultWidth = 0;
        int widthSlot = -1;
        QString defaultText;
        QStringList choices;
        int lastChosen = -1;
        int linkedIdForDrawing = -1;
        CompareFunc compare;
        int sortParameter = 0;
        int secondarySortParameter = 0;
        QString primaryCaption, secondaryCaption;
        QString openText, markText, notesText;
        QString tooltip;
        QIcon image;
    };
    struct Row
    {
        QStringList texts;
        int value = 0;
    };

    bool IsValidRow(int row) const { return row >= 0 && row < GetItemCount(); }
    bool IsValidColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
    int NewRowValue() const { return (m_listFlags & kNewRowMinusOne) ? -1 : 0; }
    int NextEnabledRow(int row, bool forward) const;
    void SetRowSelected(int row, bool on);
    void ClearSelection();
    void MakeVisible(int row);
    void RefreshRow(int row);
    void RefreshAll();
    bool EditingLocked() const;
    void ApplyHeaderWidth(int column);
    // Gives each row one text per column and inserts them as one change.
    int InsertRows(int row, std::vector<Row>&& made);
    void CommitValue(int row, int column, const QString& text);
    void HandleTextEditorNotify(int code);
    void StartEditingByKey(QKeyEvent* event);
    QRect CellEditorRect(int row, int column) const;
    void SortRows(const CompareFunc& compare, int parameter, bool reverseOnly);
    void ShiftSelect(int row);

    CMyListModel* m_model = nullptr;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    TextProvider m_provider;
    int m_ownerCount = 0;
    QList<int>* m_idArray = nullptr;

    unsigned m_listFlags = 0;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    int m_protectedValue = 0x7fffffff;
    bool m_noOpenForPseudoRows = false;
    bool m_noSort = false;
    bool m_multiSelection = false;
    int m_rowRecordKind = -1;
    bool m_dataList = false;
    QList<int> m_disabledValues;
    QList<int> m_markedValues;
    QList<int> m_highlightedValues;
    QList<QPair<int, int>> m_flaggedCells;
    QSet<int> m_selectedRows;

    QString m_openText, m_markText, m_notesText, m_deleteText, m_chooseText, m_resolvePrompt;

    int m_sortColumn = 0;
    int m_sortParameter = 0;
    bool m_sortDescending = false;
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
