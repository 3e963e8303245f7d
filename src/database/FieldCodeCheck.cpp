/*
 * Hands one text to the link set's collector, on the active database.
 */
#include "database/FieldCodeCheck.h"

#include "database/TamrixDoc.h"
#include "model/FieldCodesLinkSet.h"
#include "platform/AppServices.h"

int CheckFieldCodes(const QString& ownerCode, int recordId, const QString& text)
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    // A 0 from here means nothing was checked, not that every record exists.
    if (!db || text.isEmpty())
        return 0;
    return CFieldCodesLinkSet(db).LogTextLinks(ownerCode, recordId, text);
}
