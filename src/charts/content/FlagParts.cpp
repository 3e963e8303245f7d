/*
 * Reads the subject's flag ids from the database, turns them into names through the document's
 * lookups and adds the joined names to the section as a single part in the style's letter case.
 */
#include "charts/content/BoxContentBuilders.h"
#include "charts/content/BoxContentContext.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"

#include <QStringList>

// The individual's flags, all or those the detail items name, sorted, on
// one line.
void BuildFlagParts(BoxContentContext& context)
{
    const int detailFlags = context.detailFlags;
    CTamrixDoc* document = context.box.m_pDatabaseDoc;
    if (!context.database || !document || !(detailFlags & (0x04 | 0x200)) || !context.validSubject)
        return;
    const CLookupCaches& lookups = document->Lookups();
    const QList<QVariantList> rows = context.database->Query(
        QStringLiteral("SELECT [Flag ID] FROM [Individual Flags] WHERE [Ind ID] = ? ORDER BY [Flag ID]"),
        {context.subjectId});
    // 0x01 widens the choice but does not pass the check above by itself: 0x201 shows all flags,
    // 0x200 only the named ones, 0x01 none.
    const bool all = (detailFlags & (0x01 | 0x04)) != 0;
    QStringList shown;
    for (const QVariantList& row : rows) {
        const int flagId = row.value(0).toInt();
        // The enclosing ";%" and ";" make whole names match, so "Twin" is not found in ";%Twins;".
        if (!all
            && !((detailFlags & 0x200)
                && context.detailItems.contains(QStringLiteral(";%") + lookups.GetFlagName(flagId, 0) + QLatin1Char(';'))))
            continue;
        shown.append(lookups.GetFlagNames(flagId, 2) + QStringLiteral("  "));
    }
    // Orders by the shown text, replacing the id order of the query.
    shown.sort();
    QString line = shown.join(QString());
    // Each entry carries its own two-space separator, so the last one is cut here.
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    if (line.isEmpty())
        return;
    CBoxPart* part = context.AddPart(QString(), QString(), CBoxPart::kFixedText, BoxContentContext::kCatFixed);
    context.style.ApplyCase(part->m_strText, line, context.fixedSlot);
}
