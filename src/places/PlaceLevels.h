// Which levels a place may take, so that its names stay below their parent
// and above the names hanging from them.
//
// Guarantees:
// - Only reads; ids are bound parameters.
// - The answer always allows at least one level.
#pragma once

#include <QString>

class DbDatabase;

// The levels (bit 1 << (level - 1) for levels 1 to 6) a place may take: a
// name holding a comma can only be a site (level 6); otherwise a parent
// below the country level rules out its level and those above it (never the
// site level), and the lowest name hanging from the standard name rules out
// its level and those below it (a country child counts as a second level).
// standardNameId 0: a new place, whose names have no children yet; a site
// (placeLevel 6) may hold sites, so its children rule out nothing.
int AllowedPlaceLevels(DbDatabase& db, const QString& nameText, int standardNameId, int parentId, int placeLevel);

// Whether the level is in the mask of AllowedPlaceLevels.
inline bool IsPlaceLevelAllowed(int allowed, int level)
{
    return level >= 1 && level <= 6 && (allowed & (1 << (level - 1))) != 0;
}
