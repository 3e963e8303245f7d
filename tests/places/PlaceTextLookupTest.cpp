// Typed place text against the stored names: resolution, completion and the
// choice among several names, on two towns of one name:
//   Leeds (5) - Yorkshire (2) - England (1), with Lee Street (6) in it and a
//   variant "Leodis" of the same place;
//   Leeds (5) - Kent (2) - England (1);
//   Leedstown (5) - Yorkshire (2).
#include "model/FamilyDbFixture.h"

#include "model/PlacesNamesSet.h"
#include "prefs/OptionsDoc.h"

#include <memory>

namespace {

enum : int { kEngland = 1, kYorkshire = 2, kKent = 3, kLeedsY = 4, kLeedsK = 5, kLeedstown = 6, kStreet = 7, kLeodis = 8 };

class PlaceTextLookupTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        SetOptionsDoc(&options);
        AddName(kEngland, 1, 0, "England");
        AddName(kYorkshire, 2, kEngland, "Yorkshire");
        AddName(kKent, 2, kEngland, "Kent");
        AddName(kLeedsY, 5, kYorkshire, "Leeds");
        AddName(kLeedsK, 5, kKent, "Leeds");
        AddName(kLeedstown, 5, kYorkshire, "Leedstown");
        AddName(kStreet, 6, kLeedsY, "Lee Street");
        // A variant of the Yorkshire town, replaced by its standard name.
        AddName(kLeodis, 5, kYorkshire, "Leodis", kLeedsY, 0x4, 1);
        names = std::make_unique<CPlacesNamesSet>(db);
        names->Open();
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // A place of its own for each name unless one is given; the first name
    // of a place has sequence 0.
    void AddName(int id, int level, int parent, const char* name, int place = 0, int flags = 1, int sequence = 0)
    {
        const int placeId = place ? place : id;
        db->Execute(QStringLiteral("INSERT OR IGNORE INTO [Places] ([ID], [Level], [Flags]) VALUES (?, ?, 0)"),
            {placeId, level});
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags], "
                                   "[Sequence], [Output], [Full ID]) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)"),
            {id, placeId, level, parent, QString::fromUtf8(name), flags, sequence});
    }

    COptionsDoc options;
    std::unique_ptr<CPlacesNamesSet> names;
};

TEST_F(PlaceTextLookupTest, TypedTextResolvesOrCompletesLevelByLevel)
{
    using N = CPlacesNamesSet;
    const struct {
        const char* typed;
        int parent;
        int highest;
        int lowest;
        int flags;
        int ignore;
        int expected;
        const char* left; // what completes the text
    } cases[] = {
        // The whole text of one name, in any letter case, with blanks and a
        // level signature that do not count.
        {"Leeds, Yorkshire, England", 0, 6, 1, 0, 0, kLeedsY, ""},
        {"leeds ,kent,england", 0, 6, 1, 0, 0, kLeedsK, ""},
        {"Leeds, Yorkshire, England (5-21)", 0, 6, 1, 0, 0, kLeedsY, ""},
        // A part alone is no whole name; nothing completes it without prefix mode.
        {"Leeds", 0, 6, 1, 0, 0, 0, ""},
        // Prefix mode: the first of equal ranks, completed.
        {"Leeds", 0, 6, 1, N::kLookupPrefix, 0, kLeedsY, ", YORKSHIRE, ENGLAND"},
        {"Leedst", 0, 6, 1, N::kLookupPrefix, 0, kLeedstown, "OWN, YORKSHIRE, ENGLAND"},
        // Under a parent the completion is the name at the highest level.
        {"Lee", kKent, 5, 1, N::kLookupPrefix, 0, kLeedsK, "DS"},
        // Blanks at the end ask for the exact text.
        {"Leeds ", 0, 6, 1, N::kLookupPrefix, 0, 0, ""},
        // A comma at the end: the name the text ends with, completed
        // without the comma.
        {"Yorkshire,", 0, 6, 1, N::kLookupPrefix, 0, kYorkshire, " ENGLAND"},
        // A comma after more parts: the last part is completed, no name found.
        {"Leeds, Yorkshire,", 0, 6, 1, N::kLookupPrefix, 0, 0, " ENGLAND"},
        // Not found as a whole: what completes the text past its first part.
        {"Leedsx, Yorksh", 0, 6, 1, N::kLookupPrefix, 0, 0, "IRE, ENGLAND"},
        {"Leedsx, Yorkshire", 0, 6, 1, 0, 0, 0, ""},
        // Levels outside the range and the ignored place do not count.
        {"Leeds, Yorkshire, England", 0, 4, 1, 0, 0, 0, ""},
        {"Leeds, Yorkshire, England", 0, 6, 1, 0, kLeedsY, 0, ""},
        // A site text before ";" is looked up as a site.
        {"Lee Street; Leeds, Yorkshire, England", 0, 6, 1, 0, 0, kStreet, ""},
        // A variant resolves to itself, or to its place's first name.
        {"Leodis, Yorkshire, England", 0, 6, 1, 0, 0, kLeodis, ""},
        {"Leodis, Yorkshire, England", 0, 6, 1, N::kLookupFollowReplace, 0, kLeedsY, ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(names->LookupPlaceText(text, c.parent, c.highest, c.lowest, c.flags, QString(), c.ignore), c.expected)
            << c.typed;
        EXPECT_EQ(text, QString::fromUtf8(c.left)) << c.typed;
        if (c.expected != 0) {
            EXPECT_EQ(names->m_ID, c.expected) << "the set stands on the name found: " << c.typed;
        }
    }
}

TEST_F(PlaceTextLookupTest, ACompletionPrefersWhatWasUsedThenTheDeeperAndStandardName)
{
    QString text = QStringLiteral("Lee");
    // Without preferences the deeper name wins: the street.
    EXPECT_EQ(names->LookupPlaceText(text, 0, 6, 1, CPlacesNamesSet::kLookupPrefix, QString(), 0), kStreet);

    // An import's counts: the most used wins.
    const QHash<int, int> usage{{kLeedstown, 5}, {kLeedsK, 2}};
    names->SetLookupPreferences(nullptr, &usage);
    text = QStringLiteral("Leeds");
    EXPECT_EQ(names->LookupPlaceText(text, 0, 6, 1, CPlacesNamesSet::kLookupPrefix, QString(), 0), kLeedstown);

    // Names used lately come before counts; of two, the later use.
    const QHash<int, qint64> recent{{kLeedsK, 200}, {kLeedsY, 100}};
    names->SetLookupPreferences(&recent, &usage);
    text = QStringLiteral("Leeds");
    EXPECT_EQ(names->LookupPlaceText(text, 0, 6, 1, CPlacesNamesSet::kLookupPrefix, QString(), 0), kLeedsK);
    EXPECT_EQ(text, QStringLiteral(", KENT, ENGLAND"));

    // A name equal to the text beats every preference.
    text = QStringLiteral("Leeds, Yorkshire, England");
    EXPECT_EQ(names->LookupPlaceText(text, 0, 6, 1, CPlacesNamesSet::kLookupPrefix, QString(), 0), kLeedsY);

    // Extra text must follow the typed text.
    names->SetLookupPreferences(nullptr, nullptr);
    text = QStringLiteral("Leeds");
    EXPECT_EQ(names->LookupPlaceText(text, 0, 6, 1, CPlacesNamesSet::kLookupPrefix, QStringLiteral("Kent"), 0), kLeedsK);
}

TEST_F(PlaceTextLookupTest, PlacesFoundByTextAreDistinct)
{
    // A second name of the Kent town.
    AddName(9, 5, kKent, "Leeds Town", kLeedsK, 0, 1);
    QList<int> places;
    EXPECT_TRUE(names->FindPlacesByText(places, QStringLiteral("Leeds"), 0, 6, 1, true, QString(), 0));
    // The Kent town has two names and is listed once.
    EXPECT_EQ(places, (QList<int>{kLeedsY, kLeedsK, kLeedstown}));
    EXPECT_TRUE(names->FindPlacesByText(places, QStringLiteral("leeds,kent, England"), 0, 6, 1, false, QString(), 0));
    EXPECT_EQ(places, QList<int>{kLeedsK});
    EXPECT_TRUE(names->FindPlacesByText(places, QStringLiteral("Leeds"), kYorkshire, 6, 1, true, QString(), kLeedsY));
    EXPECT_EQ(places, QList<int>{kLeedstown});
    EXPECT_FALSE(names->FindPlacesByText(places, QStringLiteral("Leeds"), 0, 6, 1, false, QString(), 0));
    EXPECT_TRUE(places.isEmpty());
}

} // namespace
