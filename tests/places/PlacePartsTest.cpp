/*
 * Exercises CPlaceParts, which holds the text of one place split over fields for levels, sites,
 * postal and unassigned text. The first test moves comma-separated parts between fields in memory,
 * so its expected values depend on the moves made before them. The others fill the fields, let
 * Store write them to the fixture's database as a chain of names linked by parent, and read that
 * chain back by SQL. Store also depends on the ConfirmNewPlaces preference, so the fixture
 * registers its own options document. The last two tests check that a cancelled or failed Store
 * leaves no rows behind.
 */
#include "model/FamilyDbFixture.h"

#include "places/PlaceParts.h"
#include "prefs/OptionsDoc.h"
#include "support/WriteFaults.h"

namespace {

class PlacePartsTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        SetOptionsDoc(&options);
    }
    // The registered pointer is withdrawn while the options member still exists; otherwise it
    // would outlive the fixture.
    void TearDown() override { SetOptionsDoc(nullptr); }
    // The stored chain from a name up: "name@level" lowest first.
    QStringList Chain(int id)
    {
        QStringList chain;
        // A name without a parent ends the walk, and the limit of 20 steps ends it even if the
        // parent links form a loop.
        for (int depth = 0; id > 0 && depth < 20; ++depth) {
            const QList<QVariantList> rows =
                db->Query(QStringLiteral("SELECT [Name], [Level], [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {id});
            // A parent id without a row ends the chain silently, so a broken link shows as a chain
            // shorter than expected.
            if (rows.isEmpty())
                break;
            chain << rows.first().value(0).toString() + QLatin1Char('@') + rows.first().value(1).toString();
            id = rows.first().value(2).toInt();
        }
        return chain;
    }

    COptionsDoc options;
};

TEST_F(PlacePartsTest, UnassignedPartsMoveIntoTheSitesAndOnUpTheLevels)
{
    // Each move takes the last comma part of its source, so the largest area leaves first.
    CPlaceParts parts;
    parts.SetPart(CPlaceParts::kUnassigned, QStringLiteral("Mill Lane, Ashby, Leicestershire"));
    parts.UnassignedToSites();
    EXPECT_EQ(parts.GetPart(CPlaceParts::kSites), QStringLiteral("Leicestershire"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kUnassigned), QStringLiteral("Mill Lane, Ashby"));
    // Ashby and then Mill Lane are put in front of what the sites already hold, which restores the
    // order of the typed text.
    parts.UnassignedToSites();
    parts.UnassignedToSites();
    EXPECT_EQ(parts.GetPart(CPlaceParts::kSites), QStringLiteral("Mill Lane, Ashby, Leicestershire"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kUnassigned), QString());

    // Level 5 takes the last site part and pushes its old content up one level. After three calls
    // Leicestershire has gone from 5 through 4 to 3, Ashby from 5 to 4, and Mill Lane fills 5.
    parts.SitesToLevel5();
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel5), QStringLiteral("Leicestershire"));
    parts.SitesToLevel5();
    parts.SitesToLevel5();
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel3), QStringLiteral("Leicestershire"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel4), QStringLiteral("Ashby"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel5), QStringLiteral("Mill Lane"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kSites), QString());

    parts.LevelDown(CPlaceParts::kLevel3);
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel4), QStringLiteral("Leicestershire"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel5), QStringLiteral("Ashby"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kSites), QStringLiteral("Mill Lane")) << "pushed on down into the sites";

    // Only the last part stays at level 1; the text before it goes one level down.
    parts.SetPart(CPlaceParts::kLevel1, QStringLiteral("England, United Kingdom"));
    parts.EmptyIntoLevel1();
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel1), QStringLiteral("United Kingdom"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel2), QStringLiteral("England"));

    parts.SetPart(CPlaceParts::kSites, QStringLiteral("Number 4"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kSites), QStringLiteral("Number 4, Mill Lane")) << "a new site goes before";
    parts.SitesToPostal();
    EXPECT_EQ(parts.GetPart(CPlaceParts::kPostal), QStringLiteral("Mill Lane"));
    // Mill Lane enters at level 5 and pushes Ashby to 4 and Leicestershire to 3, which undoes the
    // shift made by LevelDown above.
    parts.PostalToLevel5();
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel5), QStringLiteral("Mill Lane"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel4), QStringLiteral("Ashby"));
    EXPECT_EQ(parts.GetPart(CPlaceParts::kLevel3), QStringLiteral("Leicestershire"));
}

TEST_F(PlacePartsTest, AFourLevelPlaceIsStoredOnceAndFoundAgain)
{
    CPlaceParts parts;
    parts.SetPart(CPlaceParts::kLevel1, QStringLiteral("England"));
    parts.SetPart(CPlaceParts::kLevel2, QStringLiteral("Leicestershire"));
    parts.SetPart(CPlaceParts::kLevel4, QStringLiteral("Ashby"));
    parts.SetPart(CPlaceParts::kSites, QStringLiteral("Mill Lane"));
    parts.SetPart(CPlaceParts::kUnassigned, QStringLiteral("ignored"));
    // Fields are examined from the top level down, so with nothing stored the first new one is
    // level 1.
    EXPECT_EQ(parts.FindNewNames(*db).firstNewField, CPlaceParts::kLevel1);
    const int id = parts.Store(*db, {});
    ASSERT_GT(id, 0);
    // Levels 3 and 5 are empty and get no rows: Ashby at 4 has Leicestershire at 2 as its direct
    // parent. The site is stored at level 6.
    EXPECT_EQ(Chain(id), (QStringList{QStringLiteral("Mill Lane@6"), QStringLiteral("Ashby@4"),
                                      QStringLiteral("Leicestershire@2"), QStringLiteral("England@1")}));
    EXPECT_EQ(count(QStringLiteral("Place Names")), 4) << "the unassigned text is not stored";
    EXPECT_EQ(count(QStringLiteral("Places")), 4);
    // kFieldCount means that no field holds a new name. The unassigned text is still set here, so
    // it does not count as new.
    EXPECT_EQ(parts.FindNewNames(*db).firstNewField, CPlaceParts::kFieldCount);
    EXPECT_EQ(parts.Store(*db, {}), id) << "existing names are found, not added again";
    EXPECT_EQ(count(QStringLiteral("Place Names")), 4);

    CPlaceParts loaded;
    ASSERT_TRUE(loaded.LoadPlace(*db, id));
    EXPECT_EQ(loaded.GetPart(CPlaceParts::kLevel1), QStringLiteral("England"));
    EXPECT_EQ(loaded.GetPart(CPlaceParts::kLevel4), QStringLiteral("Ashby"));
    EXPECT_EQ(loaded.GetPart(CPlaceParts::kSites), QStringLiteral("Mill Lane"));

    // England and Leicestershire are still found, so the mark moves down to the changed level.
    parts.SetPart(CPlaceParts::kLevel4, QStringLiteral("Measham"));
    const CPlaceParts::Marks marks = parts.FindNewNames(*db);
    EXPECT_EQ(marks.firstNewField, CPlaceParts::kLevel4);
}

TEST_F(PlacePartsTest, CommaChainsPostalCodesAndSkippedLevels)
{
    CPlaceParts parts;
    // A comma at level 1 makes two names, both of level 1, with England under United Kingdom. The
    // comma in the level 3 text below splits nothing: it stays one name.
    parts.SetPart(CPlaceParts::kLevel1, QStringLiteral("England, United Kingdom"));
    parts.SetPart(CPlaceParts::kLevel3, QStringLiteral("Ashby, de la Zouch"));
    parts.SetPart(CPlaceParts::kPostal, QStringLiteral("LE65"));
    const int id = parts.Store(*db, {});
    ASSERT_GT(id, 0);
    EXPECT_EQ(Chain(id), (QStringList{QStringLiteral("LE65@6"), QStringLiteral("Ashby, de la Zouch@3"),
                                      QStringLiteral("England@1"), QStringLiteral("United Kingdom@1")}));
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Place Names] WHERE [ID] = ?"), {id}).toInt()
                  & CPlaceParts::kPostalFlag,
              CPlaceParts::kPostalFlag);
}

TEST_F(PlacePartsTest, ConfirmationsAskOnlyWhenWantedAndACancelStoresNothing)
{
    options.ConfirmNewPlaces = 1;
    CPlaceParts parts;
    parts.SetPart(CPlaceParts::kLevel1, QStringLiteral("Wales"));
    parts.SetPart(CPlaceParts::kLevel2, QStringLiteral("Powys"));
    QStringList asked;
    // Allows one yes: the first question sees 1 and accepts, the second sees 0 and cancels.
    int answers = 1;
    const auto confirm = [&](int level, const QString& name, const QString& parent) {
        asked << QStringLiteral("%1|%2|%3").arg(level).arg(name, parent);
        return answers-- > 0;
    };
    EXPECT_EQ(parts.Store(*db, confirm), 0);
    // Questions come from the top level down, each with the name of its parent, which is empty for
    // the topmost.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("1|Wales|"), QStringLiteral("2|Powys|Wales")}));
    EXPECT_EQ(count(QStringLiteral("Place Names")), 0) << "a cancelled store leaves nothing half made";
    EXPECT_EQ(options.ConfirmNewPlaces, 1) << "the preference is back";

    options.ConfirmNewPlaces = 0;
    asked.clear();
    // By now answers is -1, so a question asked here would be refused and Store would not return
    // an id.
    EXPECT_GT(parts.Store(*db, confirm), 0);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(PlacePartsTest, AFailureAtAnyWriteLeavesTheDatabaseAsItWas)
{
    options.ConfirmNewPlaces = 1;
    CPlaceParts parts;
    parts.SetPart(CPlaceParts::kLevel1, QStringLiteral("Scotland"));
    parts.SetPart(CPlaceParts::kLevel2, QStringLiteral("Fife"));
    parts.SetPart(CPlaceParts::kLevel3, QStringLiteral("St Andrews"));
    parts.SetPart(CPlaceParts::kSites, QStringLiteral("North Street"));
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        const bool stored = parts.Store(*db, [](int, const QString&, const QString&) { return true; }) > 0;
        // Checked inside the action, so the preference must be intact after failing attempts too.
        EXPECT_EQ(options.ConfirmNewPlaces, 1);
        return stored;
    });
    // Four names and their four places have to be written.
    EXPECT_GE(writes, 8);
    // Exactly four names remain: the completed store added its own, and the failed attempts left
    // none to add to them.
    EXPECT_EQ(count(QStringLiteral("Place Names")), 4);
}

} // namespace
