#pragma once

#include <QList>
#include <QString>

class DbDatabase;

// A record list held in memory: rows of (ID, Name, Surname, Description),
// numbered from 1, shown by the database browser like a recordset of the
// list's record kind. The database document keeps one per list code (the
// result lists and the marked-record lists).
class CMemorySet
{
public:
    // Bit of m_UpdateOptions: the names in the rows are final; the display
    // names need not be read again from the records.
    static constexpr int kNamesLoaded = 0x20;

    struct Row
    {
        qint32 id = 0;
        QString name;
        QString surname;
        QString description;
    };

    explicit CMemorySet(DbDatabase* database);

    DbDatabase* GetDatabase() const { return m_pDatabase; }

    // Resizes the list to n rows (0 empties it); new rows are empty. The
    // current row becomes row 1.
    void SetRowCount(int n);
    int GetRowCount() const { return int(m_Rows.size()); }
    // Sets row n, growing the list when n lies beyond its end; n below 1 is
    // ignored.
    void SetRow(int n, int id, const QString& name, const QString& surname, const QString& description);
    // Row n (1 to GetRowCount()).
    const Row& GetRow(int n) const { return m_Rows.at(n - 1); }
    // The ids of the rows in row order.
    QList<qint32> GetIDs() const;

    // Moves to the row holding id; its row number, 0 when there is none (the
    // position then stays).
    int FindID(int id);
    void MoveFirst() { m_nCurrent = 1; }
    void MoveNext() { ++m_nCurrent; }
    bool IsEOF() const { return m_nCurrent < 1 || m_nCurrent > GetRowCount(); }
    // The current row number (1 based); past the end when IsEOF.
    int GetCurrentRow() const { return m_nCurrent; }

    int m_RecordKind = 0;    // the record kind the rows are shown as (6 individuals, 18 event tags ...)
    int m_UpdateOptions = 0; // kNamesLoaded ...
    int m_nCategory = 0;     // the browser category (record type) the list is shown as

private:
    DbDatabase* m_pDatabase = nullptr;
    QList<Row> m_Rows;
    int m_nCurrent = 1;
};
