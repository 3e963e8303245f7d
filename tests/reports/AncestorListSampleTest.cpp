// The ancestor list of people of the sample family, read through their
// preferred parents in the database.
#include "reports/AncestorList.h"

#include "support/SampleDocumentFixture.h"

#include "individuals/PedigreeSlots.h"
#include "platform/db/DbDatabase.h"

#include <gtest/gtest.h>

class AncestorListSampleTest : public SampleDocumentTest
{
};

TEST_F(AncestorListSampleTest, NumbersOfTheSampleFamily)
{
    // Everyone of the sample family: each person's list starts with the
    // person, every parent found is the preferred parents' row, and the
    // Ahnentafel numbers follow 2n and 2n + 1 from the child.
    const PreferredParents parents = PreferredParentsIn(*db);
    const QList<QVariantList> people = db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    ASSERT_FALSE(people.isEmpty());
    int withParents = 0;
    for (const QVariantList& row : people) {
        const int id = row.value(0).toInt();
        CRepAncestorList list(1, 3, false, parents);
        list.Build(id);
        const QList<RepAncestorEntry>& entries = list.Entries();
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries[0].id, id);
        EXPECT_EQ(entries[0].ahnentafel, 1);
        const auto [father, mother] = parents(id);
        EXPECT_EQ(entries.size() > 1, father != 0 || mother != 0) << id;
        withParents += entries.size() > 1 ? 1 : 0;
        for (const RepAncestorEntry& e : entries) {
            if (e.childEntry < 0)
                continue;
            const RepAncestorEntry& child = entries[e.childEntry];
            const auto [childFather, childMother] = parents(child.id);
            EXPECT_TRUE(e.id == childFather || e.id == childMother) << id << " " << e.id;
            EXPECT_EQ(e.ahnentafel, child.ahnentafel * 2 + (e.id == childFather ? 0 : 1)) << id << " " << e.id;
            EXPECT_EQ(e.number, e.ahnentafel);
        }
    }
    EXPECT_GT(withParents, 0);
}

TEST_F(AncestorListSampleTest, WilliamsAncestors)
{
    // William Hartwell (3), son of Thomas (1) and Eliza (2).
    CRepAncestorList list(1, 3, false, PreferredParentsIn(*db));
    list.Build(3);
    const QList<RepAncestorEntry>& entries = list.Entries();
    ASSERT_GE(entries.size(), 3);
    EXPECT_EQ(entries[1].id, 1);
    EXPECT_EQ(entries[1].ahnentafel, 2);
    EXPECT_EQ(entries[2].id, 2);
    EXPECT_EQ(entries[2].ahnentafel, 3);
}
