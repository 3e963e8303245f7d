#include "database/DatabaseMaintenance.h"

#include "model/IDNameSet.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"

namespace {

bool CountLeadsToEnd(DbRecordset& recordset)
{
    const long count = recordset.GetRecordCount();
    try {
        recordset.MoveFirst();
    } catch (const DbException& e) {
        // No first row: the set is empty.
        if (e.GetErrorCode() != kDbErrNoCurrentRecord)
            throw;
        return count == 0;
    }
    if (recordset.IsEOF())
        return count == 0;
    if (count <= 0)
        return false;
    recordset.Move(int(count - 1));
    if (!recordset.IsEOF())
        recordset.MoveNext();
    return recordset.IsEOF();
}

// Closes and opens the set on its default source; a table-type set gets its
// index back, so that the document's seeks keep working.
void ReopenWithDefaults(DbRecordset& recordset)
{
    const bool table = recordset.GetType() == dbOpenTable;
    const QString index = table ? recordset.GetCurrentIndex() : QString();
    recordset.Close();
    if (auto* idName = dynamic_cast<CIDNameSet*>(&recordset))
        idName->Open(kDbOpenDefault);
    else
        recordset.Open();
    if (table && !index.isEmpty() && recordset.GetType() == dbOpenTable && recordset.GetCurrentIndex() != index)
        recordset.SetCurrentIndex(index);
}

} // namespace

bool VerifyRecordCount(DbRecordset& recordset)
{
    if (CountLeadsToEnd(recordset))
        return true;
    ReopenWithDefaults(recordset);
    return CountLeadsToEnd(recordset);
}
