/*
 * Passes list codes on to the document source, and runs a query file in a temporary query; a
 * failed read returns before ids is touched.
 */
#include "queries/QuerySelectionSource.h"

#include "database/OutputRun.h"
#include "queries/QueryDoc.h"

bool CQuerySelectionSource::ListMembers(CTamrixDoc& document, int listCode, QList<int>& ids)
{
    return COutputRun::DocumentSelectionSource().ListMembers(document, listCode, ids);
}

bool CQuerySelectionSource::QueryMembers(CTamrixDoc& document, const QString& path, QList<int>& ids, QString& error)
{
    CQueryDoc query(&document);
    if (!query.ReadFile(path, error))
        return false;
    return query.Run(ids, error);
}
