/*
 * Answers lookups between places and their name rows with single queries on [Place Names], leaving
 * the choice of the shown name to CPlacesSet.
 */
#include "places/PlaceLookups.h"

#include "model/PlacesSet.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/LikePattern.h"

int PlaceOfName(DbDatabase& db, int nameId)
{
    return db.QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {nameId}).toInt();
}

QList<int> NamesOfPlace(DbDatabase& db, int placeId)
{
    QList<int> names;
    for (const QVariantList& row :
        db.Query(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence], [ID]"), {placeId}))
        names << row.value(0).toInt();
    return names;
}

int ShownNameOfPlace(DbDatabase& db, int placeId)
{
    return CPlacesSet::StandardNameOf(db, placeId);
}

PlaceNameMatch FirstPlaceNamed(DbDatabase& db, const QString& prefix)
{
    // Without this check the pattern would be a bare % and match the first name of all.
    if (prefix.isEmpty())
        return {};
    // Escaping makes a typed % or _ match itself, and value(0) turns an empty result into an empty
    // row.
    const QVariantList row = db.Query(QStringLiteral("SELECT [ID], [Place ID] FROM [Place Names] WHERE [Name] LIKE ?%1"
                                                     " ORDER BY [Name], [ID] LIMIT 1")
                                          .arg(QLatin1String(kLikeEscapeClause)),
                                      {EscapeLikeLiteral(prefix) + QLatin1Char('%')})
                                 .value(0);
    return row.isEmpty() ? PlaceNameMatch{} : PlaceNameMatch{row.value(0).toInt(), row.value(1).toInt()};
}
