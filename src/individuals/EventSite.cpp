/*
 * Translates between a single place name id and the separate place and site fields.
 * SplitEventPlace goes from the stored id to the fields, ResolveTypedSite from typed text to an
 * id, and in both the name's level decides which field it belongs to.
 */
#include "individuals/EventSite.h"

#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"

EventPlaceParts SplitEventPlace(DbDatabase& db, int placeNameId)
{
    EventPlaceParts parts;
    if (placeNameId <= 0)
        return parts;
    CPlacesNamesSet names(&db);
    if (!names.OpenChecked() || !names.FindByID(placeNameId))
        return parts;
    if (names.m_Level != kSiteLevel) {
        parts.place = placeNameId;
        return parts;
    }
    parts.site = placeNameId;
    parts.siteText = names.m_Name;
    parts.place = names.FindHigherLevel(placeNameId);
    return parts;
}

TypedSite ResolveTypedSite(DbDatabase& db, const QString& text)
{
    TypedSite found;
    const QString name = text.trimmed();
    if (name.isEmpty())
        return found;
    // A site of that name first; else the first other name of it.
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [ID], [Level] FROM [Place Names] WHERE [Name] = ? COLLATE NOCASE"
                       " ORDER BY [Level] = ? DESC, [ID]"),
        {name, kSiteLevel});
    if (rows.isEmpty())
        return found;
    // The comparison in ORDER BY is 1 for a site and 0 otherwise, so descending order lets the
    // first row settle the kind.
    if (rows.first().value(1).toInt() == kSiteLevel)
        found.site = rows.first().value(0).toInt();
    else
        found.place = rows.first().value(0).toInt();
    return found;
}
