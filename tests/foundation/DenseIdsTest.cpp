#include <gtest/gtest.h>

#include "foundation/DenseIds.h"

#include <QString>

#include <iterator>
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
    const qint64 absent[] = {2,        62,    65,    999,   1001,       kMost - 2, kMost + 1, kMost + 63,
                             -2,       -63,   qint64(std::numeric_limits<qint32>::max()),
                             std::numeric_limits<qint64>::min()};
    DenseIdSet set;
    for (const qint64 id : inserted)
        set.insert(id);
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
    EXPECT_FALSE(set.contains(5));
}

// Pointers by ID, each kept as bits would be or aside: the last inserted
// answers, null takes an ID out, and no other ID answers.
TEST(DenseIdPointers, AnswersThePointerLastInsertedForEachIdAndNullForOthers)
{
    const qint64 kMost = DenseIdPointers<int>::kMostDenseIds;
    int values[8] = {};
    const qint64 ids[] = {0, 1, 1000, kMost - 1, kMost, -1, std::numeric_limits<qint64>::max(),
                          qint64(std::numeric_limits<qint32>::min())};
    DenseIdPointers<int> map;
    for (size_t i = 0; i < std::size(ids); ++i)
        map.insert(ids[i], &values[(i + 1) % std::size(values)]); // then moved on by one
    for (size_t i = 0; i < std::size(ids); ++i)
        map.insert(ids[i], &values[i]);
    for (size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_EQ(map.value(ids[i]), &values[i]) << ids[i];
        EXPECT_TRUE(map.contains(ids[i])) << ids[i];
    }
    for (const qint64 id : {qint64(2), qint64(999), kMost - 2, kMost + 1, qint64(-2), kMost * 4})
        EXPECT_EQ(map.value(id), nullptr) << id;

    // Null takes an ID out; an ID never inserted stays out.
    for (const qint64 id : {qint64(1000), kMost, qint64(-1), qint64(5000000)})
        map.insert(id, nullptr);
    for (const qint64 id : {qint64(1000), kMost, qint64(-1), qint64(5000000)})
        EXPECT_FALSE(map.contains(id)) << id;
    EXPECT_EQ(map.value(1), &values[1]);
    EXPECT_EQ(map.value(kMost - 1), &values[3]);

    map.clear();
    for (const qint64 id : ids)
        EXPECT_EQ(map.value(id), nullptr) << id;
}

// Objects owned by ID: made once on first asking, left where they are while
// other IDs come and go, emptied when removed, and their place taken again.
TEST(DenseIdMap, MakesEachIdsObjectOnceAndKeepsItInPlaceUntilRemoved)
{
    const qint64 kMost = DenseIdPointers<QString>::kMostDenseIds;
    DenseIdMap<QString> map;
    const qint64 ids[] = {0, 7, kMost + 3, -4};
    for (const qint64 id : ids)
        map[id] = QString::number(id);
    const QString* seven = map.value(7);
    ASSERT_NE(seven, nullptr);
    map[7] += QStringLiteral("!"); // the same object again
    for (qint64 id = 100; id < 1100; ++id) // many more, which move none
        map[id] = QStringLiteral("x");
    EXPECT_EQ(map.value(7), seven);
    EXPECT_EQ(*map.value(7), QStringLiteral("7!"));
    EXPECT_EQ(*map.value(kMost + 3), QString::number(kMost + 3));
    EXPECT_EQ(*map.value(-4), QStringLiteral("-4"));
    EXPECT_EQ(map.size(), 1004);
    EXPECT_EQ(map.value(8), nullptr);

    // Removed: gone, its neighbours kept, and an object made after it is
    // made empty in its place.
    const QString* minusFour = map.value(-4);
    map.remove(7);
    map.remove(-4);
    map.remove(9); // never made
    EXPECT_FALSE(map.contains(7));
    EXPECT_FALSE(map.contains(-4));
    EXPECT_EQ(*map.value(0), QStringLiteral("0"));
    EXPECT_EQ(map.size(), 1002);
    QString& again = map[12345];
    EXPECT_TRUE(again.isEmpty());
    EXPECT_TRUE(&again == seven || &again == minusFour); // a freed place again
    EXPECT_EQ(map.size(), 1003);

    map.clear();
    EXPECT_EQ(map.size(), 0);
    for (const qint64 id : {qint64(0), kMost + 3, qint64(100), qint64(12345)})
        EXPECT_FALSE(map.contains(id)) << id;
}

} // namespace
