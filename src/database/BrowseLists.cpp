// The browse lists of the record views, kept by the document's marked
// records so that the database browser can show what each view is walking
// through.
#include "database/MarkedRecords.h"

#include "database/TamrixDoc.h"
#include "model/MemorySet.h"
#include "model/RecordKindRegistry.h"

void CMarkedRecords::SetBrowseListSet(int viewKind, const QList<int>& ids)
{
    const int code = BrowseListOfViewKind(viewKind);
    CMemorySet* list = GetMemorySet(code);
    Q_ASSERT(list); // every browse-list code lies within the memory-list range
    list->SetIDs(ids);
    emit m_document.browseListChanged(code);
}
