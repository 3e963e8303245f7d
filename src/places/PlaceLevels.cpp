/*
 * Computes a bit mask of the levels a place may take, starting from all six and clearing those its
 * parent and its children rule out. Names with a comma skip the queries.
 */
#include "places/PlaceLevels.h"

#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"

#include <QVariant>

namespace {

constexpr int kAllLevels = 0x3F;

// Levels 2 to 4 give binary 1110; an empty range gives 0.
int LevelsFrom(int first, int last)
{
    int mask = 0;
    for (int level = first; level <= last; ++level)
        mask |= 1 << (level - 1);
    return mask;
}

int LevelOfName(DbDatabase& db, int nameId)
{
    return db.QueryValue(QStringLiteral("SELECT [Level] FROM [Place Names] WHERE [ID] = ?"), {nameId}).toInt();
}

} // namespace

int AllowedPlaceLevels(DbDatabase& db, const QString& nameText, int standardNameId, int parentId, int placeLevel)
{
    if (nameText.contains(QLatin1Char(',')))
        return LevelsFrom(kSiteLevel, kSiteLevel);
    int allowed = kAllLevels;
    if (parentId > 0) {
        const int parentLevel = LevelOfName(db, parentId);
        if (parentLevel > 1)
            allowed &= ~LevelsFrom(1, qMin(parentLevel, kSiteLevel - 1));
    }
    if (standardNameId > 0 && placeLevel < kSiteLevel) {
        const QVariant lowest = db.QueryValue(
            QStringLiteral("SELECT MIN([Level]) FROM [Place Names] WHERE [Parent ID] = ? AND [ID] <> ?"),
            {standardNameId, standardNameId});
        if (!lowest.isNull() && lowest.toInt() > 0)
            allowed &= ~LevelsFrom(qMax(2, lowest.toInt()), kSiteLevel);
    }
    // A parent at level 4 and a child at level 5 clear every bit; all levels are then allowed
    // again.
    return allowed != 0 ? allowed : kAllLevels;
}
