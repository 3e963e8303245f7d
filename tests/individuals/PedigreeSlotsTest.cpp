// The fourteen ancestor slots of the pedigree: a tree with an ancestor met
// twice and a parent who is not known, in memory and from a database.
#include "individuals/PedigreeSlots.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

using Parents = QHash<int, std::pair<int, int>>;

PreferredParents From(const Parents& parents)
{
    return [parents](int child) { return parents.value(child, {0, 0}); };
}

// Father 10 and mother 20 are cousins: both descend from 100 and 101. The
// mother's mother is not known (a placeholder, -3).
const Parents kCousins = {
    {10, {11, 12}},  // father's parents
    {11, {100, 101}}, // father's father's parents: the shared couple
    {12, {13, 14}},
    {20, {21, -3}},   // mother's father 21, mother not known
    {21, {100, 101}}, // the shared couple again
    {100, {200, 0}},  // a great-grandparent with a father of his own
    {14, {-2, -5}},   // a great-grandmother whose parents are both placeholders
};

TEST(PedigreeSlotsRule, RepeatedAncestorAndUnknownParent)
{
    const PedigreeSlots pedigree = ComputePedigreeSlots(10, 20, From(kCousins));
    const std::array<int, PedigreeSlot::Count> want {100, 11, 101, 10, 13, 12, 14, 100, 21, 101, 20, 0, 0, 0};
    EXPECT_EQ(pedigree.ids, want);
    const std::array<bool, PedigreeSlot::Count> more {true, false, false, false, false, false, true,
        true, false, false, false, false, false, false};
    EXPECT_EQ(pedigree.moreAncestors, more);
}

TEST(PedigreeSlotsRule, NoParentsAndPlaceholderParents)
{
    const PedigreeSlots none = ComputePedigreeSlots(0, 0, From(kCousins));
    EXPECT_EQ(none.ids, (std::array<int, PedigreeSlot::Count>{}));
    EXPECT_EQ(none.moreAncestors, (std::array<bool, PedigreeSlot::Count>{}));
    // A placeholder father shows nobody and nobody behind him, even when
    // some data names parents for the placeholder's id.
    const PedigreeSlots placeholder = ComputePedigreeSlots(-2, 20, From({{-2, {11, 12}}, {20, {21, 22}}}));
    const std::array<int, PedigreeSlot::Count> want {0, 0, 0, 0, 0, 0, 0, 0, 21, 0, 20, 0, 22, 0};
    EXPECT_EQ(placeholder.ids, want);
}

class PedigreeSlotsDbTest : public FamilyDbTest
{
protected:
    int Person(const char* name, const char* sex)
    {
        return AddPersonWithName(db, QString::fromLatin1(name), 1, QString::fromLatin1(sex));
    }
    int Family(int father, int mother)
    {
        db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"), {father, mother});
        return static_cast<int>(db->GetLastInsertRowId());
    }
    void Link(int child, int family, int flags)
    {
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, ?)"),
            {child, family, flags});
    }
};

TEST_F(PedigreeSlotsDbTest, PreferredVisibleLinksChooseTheParents)
{
    const int child = Person("Tom /Lee/", "M");
    const int john = Person("John /Lee/", "M");
    const int ann = Person("Ann /Cole/", "F");
    const int adoptive = Person("Paul /Hale/", "M");
    const int grandad = Person("Old /Lee/", "M");
    const int hiddenDad = Person("Hid /Lee/", "M");
    // Tom's birth family and an adoption that is preferred: the preferred
    // one wins.
    Link(child, Family(john, ann), 0);
    Link(child, Family(adoptive, -3), 0x100 | 0x01 | 0x10);
    // John's father; Paul's only parent link is hidden.
    Link(john, Family(grandad, -3), 0);
    Link(adoptive, Family(hiddenDad, -5), 0x400);

    const PreferredParents parents = PreferredParentsIn(*db);
    EXPECT_EQ(parents(child), (std::pair<int, int>{adoptive, -3}));
    EXPECT_EQ(parents(adoptive), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(parents(john), (std::pair<int, int>{grandad, -3}));

    const PedigreeSlots pedigree = ComputePedigreeSlots(john, ann, parents);
    EXPECT_EQ(pedigree.ids[PedigreeSlot::FathersFather], grandad);
    EXPECT_EQ(pedigree.ids[PedigreeSlot::FathersMother], 0);
    EXPECT_EQ(pedigree.ids[PedigreeSlot::MothersFather], 0);
}

} // namespace
