// Deleting and merging places: everything that hangs on a place goes or
// follows it, all or nothing, and no reference is left dangling.
#include "model/FamilyDbFixture.h"

#include "model/ListLinksSet.h"
#include "model/PlacesSet.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <memory>

namespace {

// Every test starts from the same small network of places and tries DeletePlace or MergePlaces on
// it. Some tables refer to a place by its own ID and others by the ID of one of its names, so both
// kinds of reference have to be followed; the tests check table by table and then sweep for
// references to missing rows.
class PlaceDeleteMergeTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        placesOwned = std::make_unique<CPlacesSet>(db);
        // Places 1 (two names) and 2 (one name, coordinates), a county 3
        // above both; events, a source, a contact, a research target, notes,
        // flags, list entries (one excluded) and a citation point at them.
        const char* const rows[] = {
            "INSERT OR IGNORE INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1033, 'Birth'), "
            "('DEAT', 1033, 'Death'), ('BURI', 1033, 'Burial')",
            "INSERT INTO [Places] ([ID], [Level], [Latitude], [Longitude], [Flags], [Type]) VALUES "
            "(1, 5, 0, 0, 0, 0), (2, 5, 514000, -12000, 4, 3), (3, 3, 0, 0, 0, 0)",
            "INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags], [Sequence]) VALUES "
            "(10, 1, 5, 30, 'Hythe', 1, 1), (11, 1, 5, 30, 'Hithe', 0, 2), (20, 2, 5, 30, 'Saltwood', 1, 1), "
            "(21, 2, 5, 30, 'Saltwode', 0, 2), (30, 3, 3, 0, 'Kent', 1, 1), (40, 3, 6, 10, 'Harbour', 1, 1)",
            "INSERT INTO [Events] ([ID], [Tag], [Place]) VALUES (1, 'BIRT', 10), (2, 'DEAT', 11), (3, 'BURI', 20)",
            "INSERT INTO [Sources] ([ID], [Name], [Place]) VALUES (1, 'Register', 11)",
            "INSERT INTO [Contacts] ([ID], [Place]) VALUES (1, 20)",
            "INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('P', 2, 1)",
            "INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID]) VALUES (1, 'Hythe records', 2, 1, 0), "
            "(2, 'Saltwood', 2, 2, 0)",
            "INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('P', 1, 'G', 'A port'), "
            "('P', 2, 'G', 'A castle'), ('A', 11, 'G', 'Old spelling')",
            "INSERT INTO [Place Flag Names] ([ID], [Flag ID], [Tag], [Name], [Language]) VALUES (1, 1, 'RECENT', 'Recent', 9), "
            "(2, 2, 'TODO', 'To do', 9)",
            "INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (1, 1), (1, 2), (2, 1)",
            "INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'Ports', 'P', 0)",
            "INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'P', 1, 0), (1, 'P', -2, 0), "
            "(1, 'P', 3, 0)",
            "INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES "
            "(1, 37, 1, 1, 1), (2, 34, 11, 1, 1), (3, 37, 2, 2, 1)",
        };
        for (const char* sql : rows)
            db->Execute(QString::fromUtf8(sql));
        placesOwned->Open();
        // The starting data must itself be free of dangling references, or a failed sweep later
        // would say nothing about the call under test. A failed ASSERT in SetUp also keeps the
        // test body from running.
        ASSERT_TRUE(NoDanglingReferences(*db));
    }
    // Most queries fold a column into one string with group_concat. SQLite does not promise an
    // order for it, so several of them sort in an inner SELECT first.
    QString Ids(const char* sql) { return value(QString::fromUtf8(sql)).toString(); }

    std::unique_ptr<CPlacesSet> placesOwned;
};

TEST_F(PlaceDeleteMergeTest, DeletingAPlaceTakesWhatHangsOnItAndClearsItsNames)
{
    int deleted = 0;
    // The callable counts as successful when rows were deleted, and the checks after it look at
    // the state of the last run.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        deleted = placesOwned->DeletePlace(1, 0);
        return deleted > 0;
    }, QStringLiteral("delete place"));
    EXPECT_GT(deleted, 0);
    EXPECT_EQ(Ids("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Places] ORDER BY 1)"), QStringLiteral("2,3"));
    // Names 10 and 11 go with place 1. Name 40 had name 10 as its parent but belongs to place 3,
    // so it stays and only its parent is set to 0.
    EXPECT_EQ(Ids("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Place Names] ORDER BY 1)"), QStringLiteral("20,21,30,40"));
    EXPECT_EQ(Ids("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = 40"), QStringLiteral("0")) << "a site below loses its parent";
    EXPECT_EQ(Ids("SELECT group_concat([ID] || ':' || [Place]) FROM [Events]"), QStringLiteral("1:0,2:0,3:20"))
        << "events keep no place, and stay";
    EXPECT_EQ(Ids("SELECT [Place] FROM [Sources]"), QStringLiteral("0"));
    EXPECT_EQ(Ids("SELECT group_concat([ID]) FROM [Research]"), QStringLiteral("2"));
    // Two notes go: the one on place 1 and the one of type A on its name 11.
    EXPECT_EQ(Ids("SELECT group_concat([Ref Type] || [Ref]) FROM [Notes]"), QStringLiteral("P2"));
    EXPECT_EQ(Ids("SELECT group_concat([Place ID] || ':' || [Flag ID]) FROM [Place Flags]"), QStringLiteral("2:1"));
    EXPECT_EQ(Ids("SELECT group_concat([Ref]) FROM (SELECT [Ref] FROM [List Links] ORDER BY 1)"), QStringLiteral("-2,3"));
    // Citation 1 refers to the place by its ID and citation 2 to name 11, so finding both takes
    // the place's ID and the IDs of its names.
    EXPECT_EQ(Ids("SELECT group_concat([ID]) FROM [Citations]"), QStringLiteral("3"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlaceDeleteMergeTest, DeletingAPlaceTakesItsListExclusions)
{
    EXPECT_GT(placesOwned->DeletePlace(2, 0), 0);
    EXPECT_EQ(Ids("SELECT group_concat([Ref]) FROM (SELECT [Ref] FROM [List Links] ORDER BY 1)"), QStringLiteral("1,3"))
        << "the excluded entry (-2) went with the place";
    // The contact pointed to name 20 and stays without a place, while the link from place 2 to
    // that contact is deleted as a row.
    EXPECT_EQ(Ids("SELECT [Place] FROM [Contacts]"), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("Contact Links")), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlaceDeleteMergeTest, MergingMovesEverythingToTheKeptPlace)
{
    int changed = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The first place is kept and the second is merged into it and removed, so swapping the
        // arguments changes which one survives.
        changed = placesOwned->MergePlaces(1, 2);
        return changed > 0;
    }, QStringLiteral("merge places"));
    EXPECT_GT(changed, 2);
    EXPECT_EQ(Ids("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Places] ORDER BY 1)"), QStringLiteral("1,3"));
    // Names 20 and 21 keep their IDs, and their sequence 1 and 2 becomes 3 and 4 behind the kept
    // names. References to a name therefore stay valid, but flag 1 on name 20 has to be cleared
    // because name 10 already has it.
    EXPECT_EQ(Ids("SELECT group_concat([ID] || ':' || [Sequence] || ':' || [Flags]) FROM (SELECT * FROM [Place Names] "
                  "WHERE [Place ID] = 1 ORDER BY [Sequence])"),
        QStringLiteral("10:1:1,11:2:0,20:3:0,21:4:0"))
        << "the merged names follow, the former standard name an ordinary one";
    // Place 1 had 0 in all four columns, so each is filled from place 2.
    EXPECT_EQ(Ids("SELECT group_concat([Latitude] || '/' || [Longitude] || '/' || [Flags] || '/' || [Type]) FROM [Places] "
                  "WHERE [ID] = 1"),
        QStringLiteral("514000/-12000/4/3")) << "the kept place takes what it lacks";
    // Both places carried flag 1, so moving the row 2:1 without a check would leave 1:1 twice.
    EXPECT_EQ(Ids("SELECT group_concat([Place ID] || ':' || [Flag ID]) FROM (SELECT * FROM [Place Flags] ORDER BY 1, 2)"),
        QStringLiteral("1:1,1:2")) << "a flag both carried is one row";
    EXPECT_EQ(Ids("SELECT group_concat([Main ID]) FROM [Research]"), QStringLiteral("1,1"));
    EXPECT_EQ(Ids("SELECT group_concat([Ref]) FROM [Contact Links]"), QStringLiteral("1"));
    EXPECT_EQ(Ids("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'P' AND [Ref] = 1"), QStringLiteral("1"))
        << "the two general notes are joined";
    // Only citation 3 changes, from place 2 to place 1. Citation 2 refers to name 11, which did
    // not move.
    EXPECT_EQ(Ids("SELECT group_concat([Data Item Ref]) FROM (SELECT * FROM [Citations] ORDER BY [ID])"),
        QStringLiteral("1,11,1"));
    // The sign is kept while the ID changes: -2 becomes -1 and stands beside the kept place's own
    // entry 1.
    EXPECT_EQ(Ids("SELECT group_concat([Ref]) FROM (SELECT [Ref] FROM [List Links] ORDER BY 1)"), QStringLiteral("-1,1,3"))
        << "the merged place's exclusion is the kept place's";
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlaceDeleteMergeTest, MergingRefusesMissingPlacesAndChangesNothing)
{
    // The whole database is compared, so a merge that returns 0 after changing something would
    // still fail. The three calls cover a missing merged place, a missing kept place and a place
    // merged with itself, which would have to be kept and removed at once.
    const QStringList before = SortedDump(*db);
    EXPECT_EQ(placesOwned->MergePlaces(1, 99), 0);
    EXPECT_EQ(placesOwned->MergePlaces(99, 1), 0);
    EXPECT_EQ(placesOwned->MergePlaces(1, 1), 0);
    EXPECT_EQ(SortedDump(*db), before);
}

} // namespace
