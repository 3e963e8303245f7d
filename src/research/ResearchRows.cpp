/*
 * Reads the searches of one target and the whole objective tree into plain structs, one query
 * each. The rows are appended by position, so the column order of each SELECT must match the field
 * order of its struct.
 */
#include "research/ResearchRows.h"

#include "platform/db/DbDatabase.h"

QList<SearchRow> SearchesOfTarget(DbDatabase& db, int target)
{
    QList<SearchRow> searches;
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [ID], [Start Date], [Stop Date], [Priority], [Source ID], [Repository ID] FROM [Searches]"
                       " WHERE [Research ID] = ? ORDER BY [Sequence], [ID]"),
        {target});
    for (const QVariantList& row : rows)
        searches.append({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(), row.value(3).toInt(),
            row.value(4).toInt(), row.value(5).toInt()});
    return searches;
}

QList<ObjectiveNode> ObjectiveNodes(DbDatabase& db)
{
    QList<ObjectiveNode> nodes;
    const QList<QVariantList> rows = db.Query(QStringLiteral(
        "SELECT [ID], [Parent ID], [Name], [Status], [Priority] FROM [Project Objectives] ORDER BY [Parent ID], [Sequence], [ID]"));
    // A negative parent id is turned into 0, so such an objective carries the same parent value as
    // one stored with 0.
    for (const QVariantList& row : rows)
        nodes.append({row.value(0).toInt(), qMax(0, row.value(1).toInt()), row.value(2).toString(), row.value(3).toInt(),
            row.value(4).toInt()});
    return nodes;
}
