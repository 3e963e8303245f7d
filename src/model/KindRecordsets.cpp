/*
 * Creates a recordset through the factory registered for its kind; an unknown kind gives null.
 */
#include "model/KindRecordsets.h"

#include "model/IDNameSet.h"
#include "model/RecordKindRegistry.h"

std::unique_ptr<CIDNameSet> NewRecordsetOfKind(DbDatabase* db, int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind);
    return row && row->newRecordset ? row->newRecordset(db) : nullptr;
}
