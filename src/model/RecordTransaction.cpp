#include "model/RecordTransaction.h"

#include "platform/MessageBoxes.h"

CRecordTransaction::CRecordTransaction(DbDatabase* database)
    : m_pDatabase(database)
{
    if (m_pDatabase && m_pDatabase->IsOpen() && !m_pDatabase->IsReadOnly()) {
        m_pDatabase->BeginTrans();
        m_bOpen = true;
    }
}

CRecordTransaction::~CRecordTransaction()
{
    if (!m_bOpen)
        return;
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
    m_pDatabase->CommitTrans();
    m_bOpen = false;
}

void ShowOperationError(const DbException& error)
{
    ErrorBox(QStringLiteral("%s"), error.GetDescription());
}
