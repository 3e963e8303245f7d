/*
 * Ties a database transaction to a C++ scope and decides where engine errors are shown.
 */
#include "model/RecordTransaction.h"

#include "platform/MessageBoxes.h"

CRecordTransaction::CRecordTransaction(DbDatabase* database)
    : m_pDatabase(database)
{
    // With a null, closed or read-only database m_bOpen stays false, and Commit and the destructor
    // do nothing.
    if (m_pDatabase && m_pDatabase->IsOpen() && !m_pDatabase->IsReadOnly()) {
        m_pDatabase->BeginTrans();
        m_bOpen = true;
        m_nLevel = m_pDatabase->GetTransactionLevel();
    }
}

CRecordTransaction::~CRecordTransaction()
{
    if (!m_bOpen)
        return;
    Q_ASSERT(!m_pDatabase->IsOpen() || m_pDatabase->GetTransactionLevel() == m_nLevel);
    // An exception leaving a destructor would end the program.
    try {
        m_pDatabase->Rollback();
    } catch (const DbException&) {
        // The connection is gone; nothing is left to undo.
    }
}

void CRecordTransaction::Commit()
{
    if (!m_bOpen)
        return;
    Q_ASSERT(m_pDatabase->GetTransactionLevel() == m_nLevel);
    // If this throws, m_bOpen is still true and the destructor rolls back.
    m_pDatabase->CommitTrans();
    m_bOpen = false;
}

void ShowOperationError(const DbException& error)
{
    ErrorBox(QStringLiteral("%s"), error.GetDescription());
}

void ShowOrPassOn(const DbDatabase* database, const DbException& error)
{
    if (database && database->IsOpen() && database->GetTransactionLevel() > 0)
        throw error;
    ShowOperationError(error);
}
