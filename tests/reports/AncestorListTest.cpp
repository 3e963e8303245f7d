// The ancestor list of a lineage report: order, generations, Ahnentafel
// numbers past 32 bits, report numbers by numbering system, parents placed
// around the child in a pedigree tree, and a loop in the data that ends.
#include "reports/AncestorList.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// 1's parents are 2 and 3; 2's are 4 and 5; 3 has only a father, 6.
std::pair<int, int> SmallFamilyParents(int id)
{
    static const QMap<int, std::pair<int, int>> parents = {{1, {2, 3}}, {2, {4, 5}}, {3, {6, 0}}};
    return parents.value(id, {0, 0});
}

QList<int> Column(const QList<RepAncestorEntry>& entries, int RepAncestorEntry::*field)
{
    QList<int> values;
    for (const RepAncestorEntry& e : entries)
        values.append(e.*field);
    return values;
}

} // namespace

TEST(AncestorListTest, OrderAndNumbersByNumberingSystem)
{
    struct Case {
        int numbering;
        bool tree;
        QList<int> ids, numbers, ahnentafel, generations;
    };
    const Case cases[] = {
        // Each line depth-first, the father's before the mother's.
        {3, false, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 2, 3, 3, 3}},
        {2, false, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 2, 3, 3, 3}},
        // Generation and number within the generation.
        {5, false, {1, 2, 3, 4, 5, 6}, {1, 1, 2, 1, 2, 3}, {1, 2, 3, 4, 5, 6}, {1, 2, 2, 3, 3, 3}},
        // Around the child: fathers above, mothers below.
        {3, true, {4, 2, 5, 1, 6, 3}, {4, 2, 5, 1, 6, 3}, {4, 2, 5, 1, 6, 3}, {3, 2, 3, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        CRepAncestorList list(2, c.numbering, c.tree, SmallFamilyParents);
        list.Build(1);
        const QList<RepAncestorEntry>& entries = list.Entries();
        EXPECT_EQ(Column(entries, &RepAncestorEntry::id), c.ids) << c.numbering << c.tree;
        EXPECT_EQ(Column(entries, &RepAncestorEntry::number), c.numbers) << c.numbering << c.tree;
        EXPECT_EQ(Column(entries, &RepAncestorEntry::ahnentafel), c.ahnentafel) << c.numbering << c.tree;
        EXPECT_EQ(Column(entries, &RepAncestorEntry::generation), c.generations) << c.numbering << c.tree;
    }
}

TEST(AncestorListTest, LinksBetweenChildAndParents)
{
    for (const bool tree : {false, true}) {
        CRepAncestorList list(1, 3, tree, SmallFamilyParents);
        list.Build(1);
        const QList<RepAncestorEntry>& entries = list.Entries();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const RepAncestorEntry& e = entries[i];
            if (e.firstParent >= 0) {
                EXPECT_EQ(entries[e.firstParent].childEntry, i) << tree;
            }
            if (e.secondParent >= 0) {
                EXPECT_EQ(entries[e.secondParent].childEntry, i) << tree;
            }
            if (e.childEntry >= 0) {
                EXPECT_EQ(entries[e.childEntry].generation, e.generation - 1) << tree;
            }
        }
        const auto at = [&](int id) {
            for (const RepAncestorEntry& e : entries) {
                if (e.id == id)
                    return e;
            }
            return RepAncestorEntry{};
        };
        EXPECT_EQ(entries[at(1).firstParent].id, 2);
        EXPECT_EQ(entries[at(1).secondParent].id, 3);
        // The mother described with her husband in an ancestor report; a
        // mother alone is her child's first parent.
        EXPECT_EQ(at(3).flags & (RepAncestorEntry::kMotherWithHusband | RepAncestorEntry::kNoOwnEntry),
                  RepAncestorEntry::kMotherWithHusband | RepAncestorEntry::kNoOwnEntry);
        EXPECT_EQ(at(3).spouseId, 2);
        EXPECT_EQ(at(2).spouseId, 3);
        EXPECT_EQ(at(1).flags & RepAncestorEntry::kParentsFound, RepAncestorEntry::kParentsFound);
        EXPECT_EQ(at(4).flags & RepAncestorEntry::kParentsFound, 0u);
        EXPECT_EQ(at(4).flags & RepAncestorEntry::kParentsLookedUp, RepAncestorEntry::kParentsLookedUp);
    }
}

TEST(AncestorListTest, FortyGenerationsPastThirtyTwoBits)
{
    // A line of fathers: person g's father is g + 1, forty generations.
    CRepAncestorList list(1, 3, false, [](int id) { return std::pair<int, int>(id < 40 ? id + 1 : 0, 0); });
    list.Build(1);
    const QList<RepAncestorEntry>& entries = list.Entries();
    ASSERT_EQ(entries.size(), 40);
    struct Case {
        int generation;
        const char* big;
        int ahnentafel;
    };
    const Case cases[] = {
        {1, "1", 1},
        {2, "2", 2},
        {31, "1073741824", 1073741824},
        {32, "2147483648", 0},
        {33, "4294967296", 0},
        {40, "549755813888", 0},
    };
    for (const Case& c : cases) {
        const RepAncestorEntry& e = entries[c.generation - 1];
        EXPECT_EQ(e.generation, c.generation);
        EXPECT_EQ(e.bigNumber.ToString(10), QString::fromLatin1(c.big)) << c.generation;
        EXPECT_EQ(e.ahnentafel, c.ahnentafel) << c.generation;
        EXPECT_EQ(e.number, c.ahnentafel) << c.generation;
    }
}

TEST(AncestorListTest, ALoopInTheDataEnds)
{
    // 1's father is 2 and 2's father is 1.
    CRepAncestorList list(1, 2, false, [](int id) { return std::pair<int, int>(id == 1 ? 2 : 1, 0); });
    list.Build(1);
    EXPECT_EQ(Column(list.Entries(), &RepAncestorEntry::id), QList<int>({1, 2, 1}));
    EXPECT_EQ(list.Entries()[2].flags & RepAncestorEntry::kParentsLookedUp, 0u);
}

TEST(AncestorListTest, PedigreeMothersKeepTheirOwnEntries)
{
    CRepAncestorList list(2, 3, false, SmallFamilyParents);
    list.Build(1);
    const QList<RepAncestorEntry>& entries = list.Entries();
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[2].id, 3);
    EXPECT_EQ(entries[2].flags & RepAncestorEntry::kNoOwnEntry, 0u);
    EXPECT_EQ(entries[2].flags & RepAncestorEntry::kMotherWithHusband, RepAncestorEntry::kMotherWithHusband);
}
