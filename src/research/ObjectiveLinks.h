// The items a project objective is linked to (research targets or
// correspondence), as the objective's link pages list them, and the
// objectives an item is linked to, as the item's links pages list them.
//
// Guarantees:
//   * Each item comes once, in the order of the objective's links
//     ([Project Ref], [Sequence]); with the subtree mode the objective's own
//     links come first, then each sub-objective's, depth first in sibling
//     order.
//   * A link that names no item (or no objective) is deleted on the way:
//     it can never be shown or opened. Nothing else is written.
//   * Ids are bound parameters; a loop in the objectives' parent links ends
//     the walk instead of repeating it.
#pragma once

#include <QList>

class DbDatabase;

enum class ObjectiveItems { Research, Correspondence };

// Which links an objective's link page lists.
enum : int {
    kLinksOfEveryObjective = 0,
    kLinksOfObjective = 1,
    kLinksOfSubtree = 2,
};

// The items the mode lists for the objective.
QList<int> CollectObjectiveItems(DbDatabase& db, ObjectiveItems kind, int objective, int mode);
// The number of links the objective itself has to items.
int CountObjectiveLinks(DbDatabase& db, ObjectiveItems kind, int objective);
// The objectives the item is linked to, in the order of its links.
QList<int> CollectItemObjectives(DbDatabase& db, ObjectiveItems kind, int item);
