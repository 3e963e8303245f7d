/*
 * Picks at most one media record linked to the box's subject and adds it to the box as a picture
 * part; a subject without a matching link adds nothing.
 */
#include "charts/content/BoxContentBuilders.h"
#include "charts/content/BoxContentContext.h"

#include "charts/Box.h"
#include "platform/db/DbDatabase.h"

void BuildPicturePart(BoxContentContext& context)
{
    if (!context.database || !context.validSubject || context.picturePlace <= 5)
        return;
    const QList<QVariantList> links = context.database->Query(
        QStringLiteral("SELECT l.[Multimedia Ref], l.[Primary] FROM [Multimedia Link] l "
                       "JOIN [Multimedia] m ON m.[ID] = l.[Multimedia Ref] "
                       "WHERE l.[Ref Type] = ? AND l.[Ref] = ? AND m.[Media Type] IN (1, 3) "
                       "ORDER BY l.[Multimedia Ref]"),
        {context.isFamily ? QStringLiteral("F") : QStringLiteral("I"), context.subjectId});
    int mediaId = 0;
    // The lowest media ref is the fallback and a link with [Primary] set replaces it: refs 4, 7
    // (primary) and 9 give 7. Of two primaries the higher ref wins.
    for (const QVariantList& link : links) {
        if (mediaId == 0 || link.at(1).toInt() != 0)
            mediaId = link.at(0).toInt();
    }
    if (mediaId > 0)
        context.box.AddPicturePart(context.sectionIndex, context.kind, mediaId, QString(), 0, context.picturePlace,
            context.Order(BoxContentContext::kCatPicture), context.styleIndex);
}
