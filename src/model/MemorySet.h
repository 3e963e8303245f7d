#pragma once

#include "model/IDNameSet.h"

#include <QList>
#include <QString>

class DbDatabase;

// A recordset whose rows live in memory: rows of (ID, Name, Surname,
// Description), numbered from 1, of one record kind. Every list window,
// report and picker that reads a recordset can read a list the program made
// itself through it: it answers opening, moving, bookmarks, finding by ID,
// index switching and deleting from its rows and never touches the database.
// The names of the records are looked up (LoadDisplayNames) only when the
// list is sorted by a name.
//
// The current row's values are the base's m_ID, m_Name and m_Surname and
// m_Description here. The current row number runs from 0 (before the first
// row) to the row count + 1 (after the last).
//
// Guarantees:
// - The database is only read, and only to look up display names.
// - The current row number stays within 0 and the row count + 1.
class CMemorySet : public CIDNameSet
{
public:
    // Bits of m_UpdateOptions.
    enum : int {
        kNumberedDescriptions = 0x10, // the sort orders compare descriptions as numbers
        kNamesLoaded = 0x20,          // the rows hold the records' display names
    };

    struct Row
    {
        qint32 id = 0;
        QString name;
        QString surname;
        QString description;
    };

    explicit CMemorySet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Opening only starts again at row 1; closing empties the list.
    void Open(int openType = kDbOpenDefault, const QString& source = QString(),
        const QVariantList& params = {}) override;
    void Close() override;

    // kMoveFirst, kMoveLast, or a number of rows (1 next, -1 previous).
    void Move(int rows) override;
    bool IsAtBOF() const override;
    bool IsAtEOF() const override;
    // The current row number; 0 before the first and after the last row.
    DbBookmark GetBookmark() const;
    // The row number becomes current; the values are not read again.
    void SetBookmark(DbBookmark bookmark);
    int GetEditMode() const { return m_nEditMode; }

    // Empties the values and starts a new row; no row is added.
    void AddNew() override;
    // Removes the current row; the row after it (or the new last row)
    // becomes current.
    void Delete() override;

    DbBookmark GetBookmarkSafe() override;
    void SetBookmarkSafe(DbBookmark bookmark) override;
    bool FindByID(int id) override;
    QString GetDescription() override;
    void RequerySet() override;
    // The rows stay as they are: there is nothing to read again.
    void Reopen() override;
    // Not a table, a dynaset or a snapshot: -1.
    int GetSetType() const override;
    long GetRowCount() override;
    // The order the rows were sorted by when the names are loaded or the
    // order is "PrimaryKey"; "UNSORTED" otherwise, and after rows were
    // filled since the sort.
    QString GetIndexName() override;
    // Sorts like SetIndex.
    void SetIndexName(const QString& order) override;

    // Sorts the rows by the order ("PrimaryKey", "LastFirst" or "Tag",
    // "Description" or "Language", any other: by name), reading the display
    // names first unless the order is "PrimaryKey", then moves to row 1.
    // Sorts only when the order differs from GetIndexName. Always true.
    bool SetIndex(const QString& order, bool quiet = false);
    // The order name the rows were last sorted by (empty before any sort),
    // whatever GetIndexName answers.
    QString GetSortOrder() const { return m_SortOrder; }

    // The row of id becomes current: the current row is tried first, then
    // every row from the first. False for id 0 or when no row holds it (the
    // position then stays).
    bool FindID(int id);
    // Row n becomes current with its values: true for 1 <= n <= count.
    // Beyond the count the position is after the last row, below 1 before
    // the first; [ID] is then 0.
    bool MoveToRow(int n);
    // Resizes the list to n rows (0 empties it; new rows are empty) and
    // moves to row 1.
    void SetRowCount(int n);
    // Sets row n, growing the list when n lies beyond its end (by the
    // growth margin beyond n); n below 1 is ignored.
    void SetRow(int n, int id, const QString& name, const QString& surname, const QString& description);
    // Rows allocated beyond the need when SetRow grows the list; 0 lets the
    // list grow by an eighth (4 to 1024 rows).
    void SetGrowthMargin(int rows) { m_nGrowBy = rows > 0 ? rows : 0; }
    // One row per id, in order, with empty texts; the names are to be read
    // again (kNamesLoaded cleared). Moves to row 1.
    void SetIDs(const QList<int>& ids);
    // The rows of another recordset: a memory set's one for one, any other's
    // [ID], name, second and third text from its first row to its end. No
    // recordset: no rows and no current row. Moves to row 1.
    void CopyFrom(CIDNameSet* source);
    // Replaces the names of the rows with the records' display names from
    // the list's database (individuals also their surname), unless they are
    // loaded already; rows whose record is missing keep their texts.
    void LoadDisplayNames();

    // Row n (1 to the row count).
    const Row& GetRow(int n) const { return m_Rows.at(n - 1); }
    // The ids of the rows in row order.
    QList<qint32> GetIDs() const;
    // The current row number (0 to the row count + 1).
    int GetCurrentRow() const { return m_nCurrent; }

    QString m_Description;
    // The database browser's category number the list is shown as.
    int m_nCategory = 0;

private:
    void SortRows(const QString& order);
    // Rows are added and removed behind the current row; every change of
    // the list must bring it back into range.
    void AssertRowInRange() const { Q_ASSERT(m_nCurrent >= 0 && m_nCurrent <= m_Rows.size() + 1); }

    int m_nGrowBy = 0;
    QList<Row> m_Rows;
    int m_nCurrent = 1;
    int m_nEditMode = dbEditNone;
    QString m_SortOrder;
    // The rows are in m_SortOrder's order: no row was filled since the sort.
    bool m_bOrdered = false;
};
