// The place of an event split into its place and its local site, and what a
// text typed into the site field names.
#include "individuals/EventSite.h"

#include "model/FamilyDbFixture.h"

#include <gtest/gtest.h>

namespace {

class EventSiteTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // A town (level 1) with a church in it (a site, level 6), and a
        // county that happens to share the church's name.
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name])"
                                   " VALUES (1, 1, 1, 0, 'Hythe'), (2, 2, 6, 1, 'St Leonard'),"
                                   " (3, 3, 2, 0, 'Kent'), (4, 4, 3, 0, 'Hythe Green')"));
    }
};

} // namespace

TEST_F(EventSiteTest, ASiteShowsWithItsPlaceAndAnyOtherNameAsThePlaceAlone)
{
    const struct
    {
        int stored;
        int place;
        int site;
        const char* siteText;
    } cases[] = {
        {2, 1, 2, "St Leonard"}, // the church: the town above it
        {1, 1, 0, ""},           // the town itself
        {0, 0, 0, ""},           // no place
        {99, 0, 0, ""},          // a name that is gone
    };
    for (const auto& c : cases) {
        const EventPlaceParts parts = SplitEventPlace(*db, c.stored);
        EXPECT_EQ(parts.place, c.place) << c.stored;
        EXPECT_EQ(parts.site, c.site) << c.stored;
        EXPECT_EQ(parts.siteText, QString::fromLatin1(c.siteText)) << c.stored;
    }
}

TEST_F(EventSiteTest, ATypedSiteNamesASiteOrANameForThePlaceField)
{
    const struct
    {
        const char* typed;
        int site;
        int place;
    } cases[] = {
        {"St Leonard", 2, 0},  // a site
        {"st leonard ", 2, 0}, // in any case, blanks dropped
        {"Kent", 0, 3},        // a county: for the place field
        {"Hythe", 0, 1},
        {"Hythe G", 0, 0},     // no name reads so: the site's own wording
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const TypedSite typed = ResolveTypedSite(*db, QString::fromLatin1(c.typed));
        EXPECT_EQ(typed.site, c.site) << c.typed;
        EXPECT_EQ(typed.place, c.place) << c.typed;
    }
    // A site and another name reading alike: the site wins.
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name])"
                               " VALUES (5, 5, 6, 3, 'Kent')"));
    EXPECT_EQ(ResolveTypedSite(*db, QStringLiteral("Kent")).site, 5);
}
