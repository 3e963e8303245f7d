/*
 * Points the document's source focus at one source, then walks that source's citations in [ID]
 * order, adding each to the document's selection and gathering the individuals to list.
 */
#include "individuals/CitingRecords.h"

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "model/RecordTypes.h"
#include "platform/db/DbDatabase.h"

QList<int> CollectCitingRecords(CTamrixDoc& doc, int source)
{
    QList<int> individuals;
    // This comes before the checks below, so the focus changes even when no database is open; a
    // negative source counts as 0.
    doc.SourceFocus().SetSource(source > 0 ? source : 0);
    DbDatabase* db = doc.GetDatabase();
    if (source <= 0 || !db || !db->IsOpen())
        return individuals;
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [Data Item Ref], [Data Item Code], [Ind Ref] FROM [Citations] WHERE [Source Ref] = ? ORDER BY [ID]"),
        {source});
    for (const QVariantList& row : rows) {
        const int item = row.at(0).toInt();
        const int code = row.at(1).toInt();
        const int individual = row.at(2).toInt();
        doc.AddToSelection(item, code, individual);
        // The owner of a cited name, or a person cited himself.
        const int listed = code == kTypeName ? individual : code == kTypeIndividual ? item : 0;
        if (listed > 0 && !individuals.contains(listed))
            individuals.append(listed);
    }
    return individuals;
}
