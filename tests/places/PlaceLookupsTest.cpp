// Place and name-row lookups against a few places with several names.
#include "model/FamilyDbFixture.h"

#include "places/PlaceLookups.h"

namespace {

// Checks the lookups from a name to its place, from a place to the name shown for it, and from a
// typed beginning to a name. They are free functions on the connection, so the fixture only fills
// the name table and no set is opened.
class PlaceLookupsTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // Place 1: a standard name at sequence 2 and another at 1; place 2:
        // no standard name; place 3: none at all.
        const struct { int id; int place; int flags; int sequence; const char* name; } names[] = {
            {1, 1, 0, 1, "Old Kent"}, {2, 1, 1, 2, "Kent"}, {3, 1, 3, 3, "Kent county"},
            {4, 2, 0, 2, "Hythe B"}, {5, 2, 2, 1, "Hythe A"}, {6, 4, 1, 1, "kentish Town"},
        };
        for (const auto& n : names)
            db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Flags], [Sequence], [Name]) VALUES (?, ?, ?, ?, ?)"),
                        {n.id, n.place, n.flags, n.sequence, QString::fromLatin1(n.name)});
    }
};

TEST_F(PlaceLookupsTest, NamesBelongToTheirPlaces)
{
    EXPECT_EQ(PlaceOfName(*db, 3), 1);
    EXPECT_EQ(PlaceOfName(*db, 4), 2);
    EXPECT_EQ(PlaceOfName(*db, 99), 0);
    // Names 2 and 3 both have bit 1 for standard (flags 1 and 3); sequence 2 comes before 3. Name
    // 1 is earlier still but not standard.
    EXPECT_EQ(ShownNameOfPlace(*db, 1), 2) << "the first standard name by sequence";
    EXPECT_EQ(ShownNameOfPlace(*db, 2), 5) << "no standard name: the first by sequence";
    EXPECT_EQ(ShownNameOfPlace(*db, 3), 0);
}

TEST_F(PlaceLookupsTest, APrefixFindsTheFirstNameAndItsPlace)
{
    const PlaceNameMatch kent = FirstPlaceNamed(*db, QStringLiteral("KENT"));
    EXPECT_EQ(kent.nameId, 2);
    EXPECT_EQ(kent.placeId, 1);
    EXPECT_EQ(FirstPlaceNamed(*db, QStringLiteral("kenti")).placeId, 4);
    // Name 5 wins over name 4, so matches are not taken in ID order.
    EXPECT_EQ(FirstPlaceNamed(*db, QStringLiteral("Hythe")).nameId, 5);
    EXPECT_EQ(FirstPlaceNamed(*db, QStringLiteral("_ythe")).nameId, 0) << "typed LIKE characters are literal";
    // An empty text would be the beginning of any name, so it finds none.
    EXPECT_EQ(FirstPlaceNamed(*db, QString()).nameId, 0);
}

} // namespace
