#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CIDNameSet;
class CMemorySet;
class CTamrixDoc;

// The rows of the database browser's record list: the members of one
// category, never copied. The category's recordset (CListsSet::OpenMemberSet)
// stays open while the category is shown; the row count is its record count
// (two rows a record in the data-problem list), and the text of a cell is read
// from it when asked for, by moving the recordset from the row it is on to
// the row wanted. A small cache keeps the rows read last. Sorting switches
// the table's index (whole tables, in-memory lists) or opens the member set
// again in the new order (lists kept in link tables, lists of lists).
// An empty category shows one blank row and reports 0 rows to every caller.
//
// Guarantees:
// - RecordIdOfRow(r) is the record shown in row r, descending or not: a
//   descending order reads row r as record count - 1 - r, it never re-reads
//   or re-sorts the recordset.
// - A row the recordset cannot reach (at its end or start) shows "EOF" or
//   "BOF" and stands for no record (-1).
// - Reading cells changes nothing in the database; the document's own lists
//   are shown (and sorted) but never closed or deleted.
class CDataListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The stored text of a note cell (rich text or plain), for drawing it
    // as rich text; nothing for other cells.
    enum : int { kStoredTextRole = Qt::UserRole + 1 };

    explicit CDataListModel(CTamrixDoc& document, QObject* parent = nullptr);
    ~CDataListModel() override;

    // Opens the members of a category and sorts them by the sort column
    // (kept across categories when the new one can sort on it, else 0).
    void LoadCategory(int code);
    int Code() const { return m_code; }
    int RecordType() const { return m_recordType; }
    // The category's recordset and the flags CListsSet::OpenMemberSet gave
    // it; none for a category without members.
    CIDNameSet* Recordset() const { return m_set; }
    int MemberSetFlags() const { return m_flags; }
    // Lets go of the category's recordset (its connection goes away); the
    // list shows no rows until the category is loaded again.
    void CloseCategory();
    // Forgets the recordset when it is this one (the document is about to
    // replace it) and opens the category again.
    void ReleaseRecordset(CIDNameSet* recordset);
    // The rows shown: two per record in the data-problem list (the record,
    // then the problem found); 0 while the category is empty.
    int GetRowCount() const { return m_recordCount * RowsPerRecord(); }
    // The records listed (the caption counts these).
    int RecordCount() const { return m_recordCount; }
    bool IsEmpty() const { return m_recordCount == 0; }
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
    // The link's own text of a row (a list entry's note, a problem found).
    QString DescriptionOfRow(int row) const;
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
    // order and reads the rows again); another column sorts ascending.
    // Columns that cannot sort are refused (false).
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
    // One record of the recordset as read; texts on first need.
    struct RecordRow
    {
        enum Status { kRead, kAtEnd, kAtStart };
        Status status = kRead;
        int id = 0;
        int ref2 = 0;
        QString name;
        QString surname;
        QString description;
        bool textsRead = false;
        QStringList texts; // columns 1 and up
    };

    void CloseRecordset();
    // The sort order the member set is opened in: the sort column, 2 for
    // the individuals' name column with given names first.
    int OpenSortColumn() const;
    // Puts the recordset in the order of the sort column and the name order,
    // and takes its record count. The rows read before are forgotten.
    void ApplyOrder();
    // An index that leaves out the rows whose first key field is empty
    // (events without a place): those rows are listed after the others, in
    // the order of their ids, so that sorting never hides a record.
    void TakeRowsWithoutKey();
    // The set standing on record index (0-based, in the recordset's own
    // order), or none when it cannot stand on a record there.
    CIDNameSet* PositionAt(int index) const;
    const RecordRow& Record(int index) const;
    void ReadTexts(RecordRow& row) const;
    int RecordIndex(int row) const;
    static int ShownId(const RecordRow& row, bool namedBySecond);

    CTamrixDoc& m_document;
    int m_code = -1;
    int m_recordType = 0;
    CIDNameSet* m_set = nullptr;
    std::unique_ptr<CIDNameSet> m_owned; // the set unless it is the document's
    int m_flags = 0;
    int m_openedSort = -1; // the sort order a dynaset was opened in
    // The records the current index leaves out, after the m_keyedCount
    // records it holds.
    std::unique_ptr<CMemorySet> m_unkeyed;
    int m_keyedCount = 0;
    int m_recordCount = 0;
    mutable int m_position = -1; // the record index the set stands on; -1 unknown
    QList<int> m_headings;
    int m_sortColumn = 0;
    // The column asked for last: each category sorts by it when it can.
    int m_wantedColumn = 0;
    bool m_descending = false;
    bool m_givenFirst = false;
    bool m_twoRows = false;       // the data-problem list
    bool m_namedBySecond = false; // the possible-duplicates list
    mutable QHash<int, RecordRow> m_rows;       // by record index
    mutable QHash<int, QString> m_storedNotes; // read as rows are drawn
    mutable bool m_emptyNoteReported = false;  // once per category shown
};
