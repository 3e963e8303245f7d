// The rows of a report list and the rules that hold on them: typed columns,
// rows that each carry a value (a record id, 0 or -1 for the trailing
// new-record row, other negatives for the owner's pseudo rows), the per-row
// states (disabled, marked, highlighted, flagged cells, records marked in the
// document), the new-record row, row records, the states of image cells and
// the sort cycle of the header. CMyListCtrl is its view: the view keeps the
// current cell, the selection, the in-place editors and the column widths,
// and routes keys and clicks here. Tests drive the model without a widget.
//
// Guarantees:
// - Out-of-range rows and columns are ignored: operations answer -1, 0 or
//   false, IsRowDisabled answers true, GetRowData answers 0.
// - With kNewRecordRow the last row is never removed, and a non-empty value
//   committed into it appends a fresh new-record row first.
// - An owner-data model (SetOwnerData) holds no rows of its own: its row
//   count is the count it was given (or the id array's size), its texts come
//   from the provider when asked, so 100,000 rows cost one integer each in
//   the owner's array.
// - Every change is announced through the usual model signals (rows
//   inserted, removed or moved, layout changed after a sort, reset), so a
//   view that keeps row numbers can follow them.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <vector>

class QColor;

// The background of a highlighted row or field: the preference colour
// "Excluded", unless it equals the text colour drawn on it (then black, or
// white when that colour is black).
QColor HighlightBackground(const QColor& textColour);

class CMyListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kMaxColumns = 20;
    // The cell type of an index's column, for the delegate.
    static constexpr int kCellTypeRole = Qt::UserRole + 1;

    // List flags (SetListFlags).
    enum ListFlag : unsigned {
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

    // What a column is: its type and link flags, its texts and its sort.
    struct Column
    {
        int type = 0;
        unsigned linkFlags = 0;
        QString header;
        int typeCode = -1;
        Qt::Alignment alignment = Qt::AlignLeft;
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

    // One row of a bulk fill: its value and its texts by column (columns
    // beyond the texts get their default texts).
    struct ItemRow
    {
        int value = 0;
        QStringList texts;
    };

    explicit CMyListModel(QObject* parent = nullptr);

    // ---- Columns
    // Appends a column; its index, or -1 when the list holds kMaxColumns.
    int InsertColumn(int type, unsigned linkFlags, const QString& header, const QString& tooltip = {},
                     Qt::Alignment alignment = Qt::AlignLeft, const QStringList& choices = {});
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    bool IsValidColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
    // The column as it stands; column must be valid.
    const Column& ColumnAt(int column) const { return m_columns[column]; }
    // Changes a column's flags (and choice list when given); the column's
    // per-column number (its last chosen value) unless it is -2.
    void SetColumnInfo(int column, unsigned linkFlags, const QStringList* choices = nullptr, int number = -2);
    void SetColumnText(int column, const QString& header);
    // A picture beside (or instead of) the header text; a null icon removes
    // it. Either way the column becomes left-aligned.
    void SetColumnImage(int column, const QIcon& image);
    void SetColumnOverflow(int column, bool on);
    void SetColumnDefaultText(int column, const QString& text);
    void SetColumnMenuTexts(int column, const QString& open, const QString& mark, const QString& notes);
    void SetLastChosenValue(int column, int value);
    void SetColumnTypeCode(int column, int typeCode);
    void SetLinkedIdForDrawing(int column, int id);
    int GetColumnType(int column) const { return IsValidColumn(column) ? m_columns[column].type : -1; }
    unsigned GetColumnFlags(int column) const { return IsValidColumn(column) ? m_columns[column].linkFlags : 0; }
    int GetColumnTypeCode(int column) const { return IsValidColumn(column) ? m_columns[column].typeCode : -1; }
    int GetLastChosenValue(int column) const { return IsValidColumn(column) ? m_columns[column].lastChosen : -1; }
    int GetLinkedIdForDrawing(int column) const
    {
        return IsValidColumn(column) ? m_columns[column].linkedIdForDrawing : -1;
    }
    // Whether any column holds links to records (its rows have linked ids).
    bool HasLinkedColumns() const;

    // ---- List settings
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
    // Data lists use the Primary font, the others the Lists font.
    void SetDataList(bool on) { m_dataList = on; }
    bool IsDataList() const { return m_dataList; }

    // ---- Owner data
    void SetOwnerData(TextProvider provider);
    bool IsOwnerData() const { return static_cast<bool>(m_provider); }
    void SetItemCount(int count);

    // ---- Rows
    int GetItemCount() const;
    bool IsValidRow(int row) const { return row >= 0 && row < GetItemCount(); }
    // Inserts a row (at the end for a row past it) with column 0's text and
    // the other columns' default texts; its index.
    int InsertItem(int row, const QString& text, int value);
    // Inserts many rows as one change (one layout, texts moved in): column
    // 0 keeps at most 250 characters, missing texts are the columns'
    // defaults. The index of the first row; -1 for an owner-data model or
    // no rows.
    int InsertItems(int row, QList<ItemRow> rows);
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetRowData(int row) const;
    // With kAutoNewRow a non-zero value on the last row appends a new-record
    // row.
    void SetRowData(int row, int value);
    // The value of a fresh new-record row: 0, or -1 with kNewRowMinusOne.
    int NewRowValue() const { return (m_listFlags & kNewRowMinusOne) ? -1 : 0; }
    bool IsNewRecordRow(int row) const;
    // Appends a new-record row, or with reuse resets a trailing row of value
    // 0 and removes every other row of value 0; the row's index.
    int AddNewRow(int value, bool reuse);
    // After a value went into the row: when it is the new-record row, a
    // fresh one is appended (true).
    bool ExtendNewRecordRow(int row);
    // Puts a chosen record into a row: 1, or 0 when the record was already
    // listed (the edited row is then emptied when it is the last, else
    // removed; *listedRow is where the record's row is now) or the id is 0.
    int SetRowRecord(int row, int id, const QString& text, int* listedRow = nullptr);
    // Removes a row; false when refused (the new-record row, a row out of
    // range, an owner-data model).
    bool RemoveRow(int row);
    // Every row and every row state goes.
    void Clear();
    int FindItemByData(int value) const;
    // Reorders all rows by one column's text (exact), ties by another
    // column's number.
    void SortRowsByText(int textColumn, int numberColumn);
    // Inserts a copy of a row before another (at the end for a row past it).
    void CopyRow(int from, int to);
    // Moves one row to another place (what a drag does); false when it
    // cannot move.
    bool MoveRowTo(int from, int to);

    // ---- Commits
    // A text typed into a cell: written unless it is an untouched
    // new-record cell left empty; the new-record row grows a fresh one. True
    // when the owner is to be told (the text changed, or the cell is
    // flagged).
    bool CommitText(int row, int column, const QString& text);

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
    // Whether the record linked in a cell may be opened: the column opens
    // records of that sign, the row is not the protected one nor (when so
    // set) a pseudo row.
    bool CanOpenCell(int row, int column) const;
    // Whether the row's record is marked in the document (rows of a record
    // kind only).
    bool IsRowRecordMarked(int row) const;
    // Toggles the document mark of the row's record; false when the row has
    // no record of the list's kind or there is no document.
    bool ToggleRecordMark(int row);
    // Tells the views that a row is to be drawn again (its state changed).
    void RowChanged(int row);

    // ---- Image cells
    static int ImageStateCount(int type);
    static bool IsImageType(int type);
    // The state a letter key names in a multi-state cell type; -1 for none.
    static int StateForLetter(int type, QChar letter);
    // Steps a multi-state or two-state cell forward (or back); true when its
    // value changed. A radio cell set to 1 clears the column's other rows.
    bool StepImageCell(int row, int column, bool forward);
    // Sets a multi-state cell from a letter key; true when the letter names
    // a state of the cell's type and the cell may be edited.
    bool SetImageCellByLetter(int row, int column, QChar letter);

    // ---- Sorting
    void SetColumnCompare(int column, CompareFunc compare, int parameter);
    void SetColumnSort(int column, CompareFunc compare, int parameter, int secondary, const QString& primaryCaption,
                       const QString& secondaryCaption);
    // Sorts by a column: ~column sorts descending, -1000 sorts again with
    // the stored column and key; a parameter of 0 takes the column's key.
    // False when there is no such column.
    bool SortByColumn(int column, int parameter = 0);
    void SetSortColumn(int column);
    int GetSortColumn(bool* descending = nullptr, int* parameter = nullptr) const;
    bool IsSortDescending() const { return m_sortDescending; }
    // The sort column, complemented when descending, in the profile under
    // the page id; the value written.
    int SaveSortColumn(int pageId) const;
    static int LoadSortColumn(int pageId, int defaultColumn = 0);
    // What a click on a column header does: the same column flips the order
    // (a column with a second key cycles primary ascending, primary
    // descending, secondary ascending, secondary descending); another column
    // sorts ascending by its key. Rows are sorted unless no-sort is set,
    // except that a flip always reverses.
    enum class HeaderClick { Refused, Sorted, ArrayReversed };
    HeaderClick ClickHeader(int column);
    void ReverseIDArray();
    // The caption the header shows for the order in use.
    QString GetSortCaption() const;

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row
    {
        QStringList texts;
        int value = 0;
    };

    int InsertRows(int row, std::vector<Row>&& made);
    void EraseRow(int row);
    void SortRows(const CompareFunc& compare, int parameter, bool reverseOnly);
    void AllChanged();
    void HeaderChanged();

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    TextProvider m_provider;
    int m_ownerCount = 0;
    QList<int>* m_idArray = nullptr;

    unsigned m_listFlags = 0;
    int m_protectedValue = 0x7fffffff;
    bool m_noOpenForPseudoRows = false;
    bool m_noSort = false;
    int m_rowRecordKind = -1;
    bool m_dataList = false;
    QList<int> m_disabledValues;
    QList<int> m_markedValues;
    QList<int> m_highlightedValues;
    QList<QPair<int, int>> m_flaggedCells;

    int m_sortColumn = 0;
    int m_sortParameter = 0;
    bool m_sortDescending = false;
};
