// The spelling checker's place and individual-name lookups on the active
// database: recorded places and people's names are accepted as capitalised
// words, only while their database is the active one and the preferences
// ask for it; other words still go to the dictionaries.
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include "database/SpellingLookups.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"

namespace {

// Records three places and one person in a family database, makes it the active one and checks
// which words a spelling checker accepts. The checker has no dictionaries, so an accepted word
// must come from the installed lookups. These consult the options and the active database at each
// check and not at installation, so a test can change either one and expect the next check to
// follow. The options and the active database are registered as pointers to the fixture's objects,
// and TearDown clears both before those objects go.
class SpellingLookupsTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        options.IgnorePlaces = 1;
        options.IgnoreIndNames = 1;
        // Both capital-letter exemptions are off, so that the checker cannot accept Tullamore or
        // TULLAMORE for its capitals alone.
        options.IgnoreCaps = 0;
        options.IgnoreUpperCase = 0;
        SetOptionsDoc(&options);
        AppServices::setActiveDatabase(doc.get());
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Name]) VALUES "
                                   "(1, 1, 'Tullamore'), (2, 2, 'Offaly'), (3, 1, 'New Ross')"));
        AddPersonWithName(db, QStringLiteral("Bridget /Quennell/"), 0, QStringLiteral("F"));
        InstallSpellingLookups(checker);
    }
    void TearDown() override
    {
        AppServices::setActiveDatabase(nullptr);
        SetOptionsDoc(nullptr);
    }

    COptionsDoc options;
    CSpellChecker checker; // no dictionaries: only the lookups can accept a word
};

TEST_F(SpellingLookupsTest, RecordedPlacesAndNamesAreAcceptedOtherWordsAreNot)
{
    struct Case
    {
        const char* word;
        bool accepted;
    };
    // The lookup ignores case once a word starts with a capital, so TULLAMORE matches the stored
    // Tullamore. One wrong letter, as in Tullamor or Quenell, is enough to fail.
    const Case cases[] = {
        {"Tullamore", true}, {"TULLAMORE", true}, {"Offaly", true},  {"Tullamor", false},
        {"Quennell", true},  {"Bridget", true},   {"Quenell", false}, {"Dublin", false},
        {"tullamore", false}, // a lower-case word is never looked up
        {"quennell", false},
    };
    for (const Case& test : cases) {
        QStringList suggestions;
        EXPECT_EQ(checker.CheckWord(QString::fromLatin1(test.word), suggestions, 0), test.accepted) << test.word;
    }
    EXPECT_TRUE(checker.IsKnownNamePhrase(QStringLiteral("New Ross")));
    // The name is stored as Bridget /Quennell/, so the phrase has to match without the surname
    // slashes.
    EXPECT_TRUE(checker.IsKnownNamePhrase(QStringLiteral("Bridget Quennell")));
    EXPECT_FALSE(checker.IsKnownNamePhrase(QStringLiteral("New York")));
}

TEST_F(SpellingLookupsTest, EachPreferenceTurnsItsOwnLookupOff)
{
    QStringList suggestions;
    options.IgnorePlaces = 0;
    EXPECT_FALSE(checker.CheckWord(QStringLiteral("Tullamore"), suggestions, 0));
    // The other lookup must still answer, which shows that the two preferences are read
    // separately.
    EXPECT_TRUE(checker.CheckWord(QStringLiteral("Quennell"), suggestions, 0));
    options.IgnorePlaces = 1;
    options.IgnoreIndNames = 0;
    EXPECT_TRUE(checker.CheckWord(QStringLiteral("Tullamore"), suggestions, 0));
    EXPECT_FALSE(checker.CheckWord(QStringLiteral("Quennell"), suggestions, 0));
}

TEST_F(SpellingLookupsTest, NothingIsFoundWithoutAnActiveDatabase)
{
    AppServices::setActiveDatabase(nullptr);
    // The lookup functions are called directly here, as they have to cope with a null database
    // themselves.
    EXPECT_FALSE(IsPlaceNameOfActiveDatabase(QStringLiteral("Tullamore")));
    EXPECT_FALSE(IsIndividualNameOfActiveDatabase(QStringLiteral("Quennell")));
    QStringList suggestions;
    EXPECT_FALSE(checker.CheckWord(QStringLiteral("Tullamore"), suggestions, 0));
    AppServices::setActiveDatabase(doc.get());
    EXPECT_TRUE(checker.CheckWord(QStringLiteral("Tullamore"), suggestions, 0)) << "follows the active database";
}

TEST_F(SpellingLookupsTest, QuotesAndWildcardsInAWordAreOnlyText)
{
    // Pasted into a statement, the first word would make its condition true for each row, and the
    // two with wildcards would match Tullamore if taken as patterns. O'Brien tests a plain
    // apostrophe.
    for (const char* word : {"Tullamore' OR '1'='1", "Tull%", "Tull*", "O'Brien"}) {
        EXPECT_FALSE(IsPlaceNameOfActiveDatabase(QString::fromLatin1(word))) << word;
        EXPECT_FALSE(IsIndividualNameOfActiveDatabase(QString::fromLatin1(word))) << word;
    }
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Place Names]")).toInt(), 3);
}

} // namespace
