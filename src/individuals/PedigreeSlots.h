// The three generations of ancestors the pedigree page shows: fourteen
// slots in the top-to-bottom order of its fields (each parent's ancestors in
// the order of an in-order walk of that parent's tree), and for each
// great-grandparent whether there are more ancestors behind him.
//
// Guarantees:
// - A slot holds an individual id (1 or more) or 0; a parent who is not
//   known (a placeholder) is 0, and so is every ancestor behind him.
// - An ancestor met twice (cousins who married) fills every slot he stands
//   in; nothing is walked beyond the third generation, so a loop in the
//   data cannot run on.
#pragma once

#include <array>
#include <functional>
#include <utility>

class DbDatabase;

namespace PedigreeSlot {
enum : int {
    FathersFathersFather = 0,
    FathersFather = 1,
    FathersFathersMother = 2,
    Father = 3,
    FathersMothersFather = 4,
    FathersMother = 5,
    FathersMothersMother = 6,
    MothersFathersFather = 7,
    MothersFather = 8,
    MothersFathersMother = 9,
    Mother = 10,
    MothersMothersFather = 11,
    MothersMother = 12,
    MothersMothersMother = 13,
    Count = 14,
};
} // namespace PedigreeSlot

struct PedigreeSlots
{
    std::array<int, PedigreeSlot::Count> ids {};
    // Set on the great-grandparent slots whose individual has parents of
    // his own.
    std::array<bool, PedigreeSlot::Count> moreAncestors {};
};

// The father and mother of a child's preferred parent link (hidden links
// left out); {0, 0} when the child has none.
using PreferredParents = std::function<std::pair<int, int>(int child)>;

// The slots for the parents' family's father and mother.
PedigreeSlots ComputePedigreeSlots(int father, int mother, const PreferredParents& parentsOf);

// PreferredParents read from the database's links and families.
PreferredParents PreferredParentsIn(DbDatabase& db);
