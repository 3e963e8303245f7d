// Secondary indexes taken off busy tables while a bulk import fills them,
// and put back afterwards, so the engine builds each index once.
//
// Guarantees:
//   * The indexes taken off are recorded in the database itself (the table
//     [Suspended Indexes], made when first needed and dropped once empty), in
//     the same transaction that drops them: a process stopped between the
//     suspension and the restoration (a crash, a kill) leaves a database whose
//     next open (RestoreSuspendedIndexes) gets every index back.
//   * Unless all is asked for, a table's primary index and an index named
//     "Ind ID" stay.
//   * Restoring puts a table's indexes back in the order they had, with the
//     same fields and properties; a second suspension of a table records only
//     what the first left on it.
//   * An index that cannot be made again (rows now violate it) stays
//     recorded, so it is tried again at the next restoration; the failure is
//     reported.
//   Used on the user-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

class DbDatabase;

// On the application's active database; false (after an error box) when the
// table cannot be read or the work failed, with the database as it was.
bool SuspendTableIndexes(const QString& table, bool all);
bool RestoreTableIndexes(const QString& table);

// The same on a given connection.
bool SuspendTableIndexes(DbDatabase& db, const QString& table, bool all);
// Takes off only the secondary indexes of table that hold one of columns (an
// index on expressions or over part of the rows: whose definition names one);
// the others stay. Recorded and restored as a whole-table suspension is.
bool SuspendTableIndexesHolding(DbDatabase& db, const QString& table, const QStringList& columns);
bool RestoreTableIndexes(DbDatabase& db, const QString& table);

// Restores every index recorded as suspended, of any table; true when none
// is left recorded. Nothing to do (true) when none was.
bool RestoreSuspendedIndexes(DbDatabase& db);
// Whether indexes are recorded as suspended.
bool HasSuspendedIndexes(DbDatabase& db);

// The tables a bulk write took the secondary indexes of, put back together
// by Restore (inside the write's transaction, so a rollback or a crash
// leaves them as they were). A failure was shown by the suspension; it is
// thrown as ShownFailure so that the transaction rolls back.
class CSuspendedIndexes
{
public:
    explicit CSuspendedIndexes(DbDatabase& db)
        : m_db(db)
    {
    }
    // Takes off table's indexes once.
    void Suspend(const QString& table);
    // Takes off those of table's indexes that hold one of columns; a later
    // call may take off more of them. Nothing when columns is empty.
    void Suspend(const QString& table, const QStringList& columns);
    // Whether all of table's indexes were taken off.
    bool Holds(const QString& table) const { return m_whole.contains(table); }
    void Restore();

    struct ShownFailure
    {
    };

private:
    DbDatabase& m_db;
    QStringList m_tables; // to restore, in the order first taken off
    QStringList m_whole;
};
