#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

class CTamrixDoc;

// The rows of the database browser's record list: the members of one
// category, read from the database when a category is loaded; cell texts are
// read a column at a time, on first need, for the whole type. An empty
// category shows one blank row and reports 0 rows to every caller.
//
// Guarantees:
// - RecordIdOfRow(r) is the record shown in row r, descending or not: a
//   descending order reads row r as row count - 1 - r, it never re-reads.
// - Reading cells changes nothing in the database.
class CDataListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The stored text of a note cell (rich text or plain), for drawing it
    // as rich text; nothing for other cells.
    enum : int { kStoredTextRole = Qt::UserRole + 1 };

    explicit CDataListModel(CTamrixDoc& document, QObject* parent = nullptr);

    // Loads the members of a category and sorts them by the sort column.
    void LoadCategory(int code);
    int Code() const { return m_code; }
    int RecordType() const { return m_recordType; }
    // The rows shown: two per record in the data-problem list (the record,
    // then the problem found); 0 while the category is empty.
    int GetRowCount() const { return int(m_ids.size()) * RowsPerRecord(); }
    // The records listed (the caption counts these).
    int RecordCount() const { return int(m_ids.size()); }
    bool IsEmpty() const { return m_ids.isEmpty(); }
    int RowsPerRecord() const { return m_twoRows ? 2 : 1; }
    // The record of a row; -1 for none. In the possible-duplicates list a
    // row stands for the record its second reference names (the group's
    // head when it names none).
    int RecordIdOfRow(int row) const;
    // Ref2 of a row as stored (0 where the category has none).
    int Ref2OfRow(int row) const;
    // The stored reference of a row: the duplicates group's head there, the
    // record elsewhere.
    int RefOfRow(int row) const;
    QString TextOfRow(int row, int column) const;
    // Whether the row is the first of its record (every row but the
    // problem texts of the data-problem list).
    bool IsFirstRowOfRecord(int row) const;
    // What a row is drawn as: "T" for a marked record, else "F"; in the
    // possible-duplicates list followed by "D" on a group's first row, else
    // "N". Empty for no row.
    QString RowKind(int row) const;
    // Whether a divider line runs along the row's top: the first row of each
    // record of the data-problem list and of each duplicates group.
    bool HasDividerAbove(int row) const;

    // A click on a column: the same column flips the direction (and, on the
    // individuals' name column, flipping back to ascending switches the name
    // order); another column sorts ascending. Columns that cannot sort are
    // refused (false).
    bool SortByColumn(int column);
    bool IsSortable(int column) const;
    int SortColumn() const { return m_sortColumn; }
    bool IsDescending() const { return m_descending; }
    bool IsGivenNamesFirst() const { return m_givenFirst; }
    // Sets the order without a click (as restored from the profile).
    void SetSortOrder(int column, bool descending);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int MemberIndex(int row) const;
    // The id the texts of member index are read by.
    int ShownId(int index) const;
    const QHash<int, QString>& Column(int column) const;
    void ApplySort();

    CTamrixDoc& m_document;
    int m_code = -1;
    int m_recordType = 0;
    QList<int> m_ids;   // members in display order (ascending)
    QList<int> m_ref2;
    QList<QString> m_rowTexts; // the in-memory lists' own names
    QList<int> m_headings;
    int m_sortColumn = 0;
    // The column asked for last: each category sorts by it when it can.
    int m_wantedColumn = 0;
    bool m_descending = false;
    bool m_givenFirst = false;
    bool m_twoRows = false;      // the data-problem list
    bool m_namedBySecond = false; // the possible-duplicates list
    mutable QHash<int, QHash<int, QString>> m_columns;
    mutable QHash<int, QString> m_storedNotes; // read as rows are drawn
    mutable bool m_emptyNoteReported = false;  // once per category shown
};
