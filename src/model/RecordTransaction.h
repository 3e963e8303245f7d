#pragma once

#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <utility>

// One transaction around a multi-row change of records: rolled back when it
// goes out of scope without Commit, so that a change that fails half-way
// leaves the database as it was. Nests inside an outer transaction as a
// savepoint.
class CRecordTransaction
{
public:
    explicit CRecordTransaction(DbDatabase* database);
    ~CRecordTransaction();
    CRecordTransaction(const CRecordTransaction&) = delete;
    CRecordTransaction& operator=(const CRecordTransaction&) = delete;

    // A commit that fails leaves the transaction open, to be rolled back.
    void Commit();

private:
    DbDatabase* m_pDatabase = nullptr;
    bool m_bOpen = false;
    // The database's transaction level this one opened: levels close in the
    // order they opened, or the commit or rollback would end another's.
    int m_nLevel = 0;
};

// Shows an engine error at the boundary of the operation it ended.
void ShowOperationError(const DbException& error);

// An engine error caught by a step: inside an enclosing operation's
// transaction it passes on (so that the operation fails whole and says so
// once); outside one it is shown here.
void ShowOrPassOn(const DbDatabase* database, const DbException& error);

// Runs body as one all-or-nothing operation: inside one transaction, kept
// only when body returns true. An engine error rolls back everything body
// wrote; inside an enclosing transaction it passes on to the enclosing
// operation (so that the outermost one fails as a whole and reports it
// once), else it is shown here. Gives whether body's work was kept.
template <class Body>
bool RunAllOrNothing(DbDatabase* database, Body&& body)
{
    const bool enclosed = database && database->IsOpen() && database->GetTransactionLevel() > 0;
    try {
        CRecordTransaction transaction(database);
        if (!std::forward<Body>(body)())
            return false;
        transaction.Commit();
        return true;
    } catch (const DbException& error) {
        if (enclosed)
            throw;
        ShowOperationError(error);
        return false;
    }
}
