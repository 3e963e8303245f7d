#pragma once

#include <QByteArray>
#include <QString>

class CTamrixSet;
class DbDatabase;

// The settings row ([Tamrix]) of an open family database, as the document
// reads and writes it: the last record shown by each kind of view, the
// current researcher, the data folder and the stored marks. Each call opens
// the row, acts on it and closes it; nobody keeps it open.
//
// Guarantees:
// - Only the columns the table has are bound, so an older table without
//   some of them still opens; a missing column reads as empty and is never
//   written.
// - Nothing is written to a row that cannot be updated; values that did not
//   change are not written.
class CSettingsRow
{
public:
    explicit CSettingsRow(DbDatabase& database) : m_database(database) {}

    // Opens the row on the connection, binding only the columns it has.
    void Open(CTamrixSet& settings) const;

    // The id stored for a view kind or settings code; 0 when there is no
    // row, the code is unknown or the column is null.
    int GetLastRecordID(int code) const;
    // Stores the id for the code when the row exists and can be updated.
    void SetLastRecordID(int code, int id) const;
    // [Researcher ID] when above 0, else 0 (also without a row or column).
    int StoredResearcher() const;
    // Stores the researcher (0 for none), adding the row when there is none;
    // engine errors pass to the caller.
    void StoreResearcher(int researcherId) const;
    // [Data Folder]; empty when there is no row.
    QString DataFolder() const;
    // [Marks]; false when there is no row or column.
    bool ReadMarks(QByteArray& value) const;
    // Writes [Marks] when the row exists and can be updated.
    void WriteMarks(const QByteArray& value) const;

private:
    DbDatabase& m_database;
};
