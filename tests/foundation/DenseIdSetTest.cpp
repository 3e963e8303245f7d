/*
 * Checks membership in DenseIdSet through insert, contains and clear alone, first across many ids
 * at once, then through an empty, fill, clear and refill cycle.
 */
#include <gtest/gtest.h>

#include "foundation/DenseIdSet.h"

#include <limits>

namespace {

// IDs kept as bits, beside the edges of their words and of the bits, and
// IDs kept aside: each answers for itself alone.
TEST(DenseIdSet, HoldsEveryIdInsertedAndNoNeighbour)
{
    const qint64 kMost = DenseIdSet::kMostBitIds;
    const qint64 inserted[] = {0,          1,     63,    64,    1000, kMost - 1, kMost, kMost + 64,
                               -1,         -64,   qint64(std::numeric_limits<qint32>::min()),
                               std::numeric_limits<qint64>::max()};
    // Most sit one away from an inserted id, such as 62 and 65 around 63 and 64. The two limits
    // are wrapped neighbours: the qint64 maximum plus one would wrap to its minimum.
    const qint64 absent[] = {2,        62,    65,    999,   1001,       kMost - 2, kMost + 1, kMost + 63,
                             -2,       -63,   qint64(std::numeric_limits<qint32>::max()),
                             std::numeric_limits<qint64>::min()};
    DenseIdSet set;
    for (const qint64 id : inserted)
        set.insert(id);
    // Lookups wait until every insert is done, so an id lost to a later insert shows up.
    for (const qint64 id : inserted)
        EXPECT_TRUE(set.contains(id)) << id;
    for (const qint64 id : absent)
        EXPECT_FALSE(set.contains(id)) << id;
}

TEST(DenseIdSet, AnEmptyOrClearedSetHoldsNothingAndCanBeFilledAgain)
{
    DenseIdSet set;
    for (const qint64 id : {qint64(0), qint64(5), qint64(-5), DenseIdSet::kMostBitIds})
        EXPECT_FALSE(set.contains(id)) << id;
    set.insert(5);
    set.insert(-5);
    set.insert(70000);
    set.insert(5); // twice, still once
    set.clear();
    for (const qint64 id : {qint64(5), qint64(-5), qint64(70000)})
        EXPECT_FALSE(set.contains(id)) << id;
    set.insert(70000);
    EXPECT_TRUE(set.contains(70000));
    // Refilling with 70000 must not bring back ids from before the clear.
    EXPECT_FALSE(set.contains(5));
}

} // namespace
