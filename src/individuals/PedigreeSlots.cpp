/*
 * Fills the pedigree page's slots from two parents and a lookup function. ComputePedigreeSlots
 * goes through a fixed table in which a person's slot is filled before it is used to find his
 * parents, then asks once more for each great-grandparent to see whether the tree goes on.
 * PreferredParentsIn supplies a lookup that reads the database; another function of the same shape
 * can take its place. At most fourteen lookups are made, six for the walk and eight for the
 * great-grandparents.
 */
#include "individuals/PedigreeSlots.h"

#include "model/ChildtoFamSet.h"
#include "model/FamSet.h"
#include "platform/db/DbDatabase.h"

#include <memory>

namespace {

// Placeholder parents have negative ids; they become 0 here, which the walk treats as an empty
// slot.
int KnownOrZero(int id)
{
    return id > 0 ? id : 0;
}

// Where the father and the mother of a slot's individual go; -1 where the
// slot's parents are not shown.
struct SlotParents
{
    int slot;
    int fatherSlot;
    int motherSlot;
};

// Each slot, in the order the walk fills them, with the slots of his
// parents: a slot is filled before his parents are looked up.
constexpr std::array<SlotParents, 6> kWalk {{
    {PedigreeSlot::Father, PedigreeSlot::FathersFather, PedigreeSlot::FathersMother},
    {PedigreeSlot::FathersFather, PedigreeSlot::FathersFathersFather, PedigreeSlot::FathersFathersMother},
    {PedigreeSlot::FathersMother, PedigreeSlot::FathersMothersFather, PedigreeSlot::FathersMothersMother},
    {PedigreeSlot::Mother, PedigreeSlot::MothersFather, PedigreeSlot::MothersMother},
    {PedigreeSlot::MothersFather, PedigreeSlot::MothersFathersFather, PedigreeSlot::MothersFathersMother},
    {PedigreeSlot::MothersMother, PedigreeSlot::MothersMothersFather, PedigreeSlot::MothersMothersMother},
}};

// The slots that kWalk fills but does not walk on from. A change to the depth of the walk has to
// be made in both tables.
constexpr std::array<int, 8> kGreatGrandparents {
    PedigreeSlot::FathersFathersFather, PedigreeSlot::FathersFathersMother,
    PedigreeSlot::FathersMothersFather, PedigreeSlot::FathersMothersMother,
    PedigreeSlot::MothersFathersFather, PedigreeSlot::MothersFathersMother,
    PedigreeSlot::MothersMothersFather, PedigreeSlot::MothersMothersMother,
};

} // namespace

PedigreeSlots ComputePedigreeSlots(int father, int mother, const PreferredParents& parentsOf)
{
    PedigreeSlots result;
    result.ids[PedigreeSlot::Father] = KnownOrZero(father);
    result.ids[PedigreeSlot::Mother] = KnownOrZero(mother);
    for (const SlotParents& step : kWalk) {
        const int person = result.ids[step.slot];
        // The slots behind an empty one need no clearing, because ids starts out as all zeros.
        if (person <= 0)
            continue;
        // For the father in slot 3 the answers go to slots 1 and 5, which later steps of the table
        // read.
        const auto [hisFather, hisMother] = parentsOf(person);
        result.ids[step.fatherSlot] = KnownOrZero(hisFather);
        result.ids[step.motherSlot] = KnownOrZero(hisMother);
    }
    for (const int slot : kGreatGrandparents) {
        const int person = result.ids[slot];
        if (person <= 0)
            continue;
        const auto [hisFather, hisMother] = parentsOf(person);
        // The raw ids are tested, not KnownOrZero of them, so a placeholder parent such as -5 also
        // sets the flag.
        result.moreAncestors[slot] = hisFather != 0 || hisMother != 0;
    }
    return result;
}

// The returned function keeps using record sets built on db, so db must outlive it.
PreferredParents PreferredParentsIn(DbDatabase& db)
{
    // Shared pointers make the lambda copyable, as std::function requires; copies of the function
    // share the same two sets and their current row.
    auto links = std::make_shared<CChildtoFamSet>(&db);
    auto families = std::make_shared<CFamSet>(&db);
    return [links, families](int child) -> std::pair<int, int> {
        constexpr int kPreferredWins = 0x02;
        if (!links->SeekPreferredParents(child, kPreferredWins))
            return {0, 0};
        const int family = links->m_FamilyRef;
        // The families set is opened at the first child that has a family and stays open for later
        // calls. A family that cannot be opened or found counts as no parents.
        if (family <= 0 || (!families->IsOpen() && !families->OpenChecked()) || !families->FindByID(family))
            return {0, 0};
        return {families->m_Father, families->m_Mother};
    };
}
