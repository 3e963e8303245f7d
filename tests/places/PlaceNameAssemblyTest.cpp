// Full names, level names, phrases and exchange words of place names, on a
// five-level chain that skips level 4:
//   St Helen's Church (6) - Ashby (5) - Sparkenhoe (3) - Leicestershire (2) - England (1)
#include "model/FamilyDbFixture.h"

#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"

#include <memory>

namespace {

// Builds place names from a small chain of parents and compares the texts: full names, single
// levels, phrases, the citation form, flag words and sureties. The fixture writes the chain with
// SQL; the names set then climbs from a name through its parents, guided by call flags, place
// flags and the shared options. These numbers serve as name IDs, and for the first five as place
// IDs too; the last two are further names of the shire. Tests change rows and options between
// calls and expect the next call to follow.
enum : int { kEngland = 1, kShire = 2, kHundred = 3, kAshby = 4, kChurch = 5, kShort = 6, kVariant = 7 };

// Standard names only, one for each place. Tests that need short names, variants or more sites add
// them with IDs that are still free.
class PlaceNameAssemblyTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        namesOwned = std::make_unique<CPlacesNamesSet>(db);
        // The set reads the options through this pointer, so a test can change a preference in the
        // member and see it in the next call without opening the set again.
        SetOptionsDoc(&options);
        AddName(kEngland, 1, 0, "England");
        AddName(kShire, 2, kEngland, "Leicestershire");
        AddName(kHundred, 3, kShire, "Sparkenhoe");
        AddName(kAshby, 5, kHundred, "Ashby");
        AddName(kChurch, 6, kAshby, "St Helen's Church");
        namesOwned->Open();
    }
    // The options member dies with the fixture, so the pointer must not outlast it.
    void TearDown() override { SetOptionsDoc(nullptr); }

    // A place of its own for each name, [Place ID] = [ID] of its first name.
    void AddName(int id, int level, int parent, const char* name, int place = 0, int flags = 1)
    {
        // Place 0 means a place of its own. AddName(50, 5, kHundred, "Ashby Magna", kAshby, 0)
        // instead hangs name 50 on place 4 as a name that is not standard.
        const int placeId = place ? place : id;
        // A second name finds its place row already there; IGNORE leaves that row and its level as
        // they are.
        db->Execute(QStringLiteral("INSERT OR IGNORE INTO [Places] ([ID], [Level], [Flags]) VALUES (?, ?, 0)"),
            {placeId, level});
        // The sequence is the ID, so a name added later with a higher ID comes after the earlier
        // ones of its place. [Output] and [Full ID] start at 0, so output rules and linked names
        // come into play only where a test sets them.
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags], "
                                   "[Sequence], [Output], [Full ID]) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)"),
            {id, placeId, level, parent, QString::fromUtf8(name), flags, id});
    }
    // Replaces the whole value; flags set on the place before are lost.
    void SetPlaceFlags(int place, int flags)
    {
        db->Execute(QStringLiteral("UPDATE [Places] SET [Flags] = ? WHERE [ID] = ?"), {flags, place});
    }

    COptionsDoc options;
    std::unique_ptr<CPlacesNamesSet> namesOwned;
};

TEST_F(PlaceNameAssemblyTest, FullNamesOfTheFiveLevelChain)
{
    // With commas 1 the skipped level 4 leaves an empty part, seen as ", ," after Ashby. With
    // levels 1 the signature follows in brackets, unless the call flags rule it out.
    const struct {
        int commas;
        int levels;
        int flags;
        const char* expected;
    } cases[] = {
        {0, 0, 0x20, "St Helen's Church, Ashby, Sparkenhoe, Leicestershire, England"},
        {1, 0, 0x20, "St Helen's Church, Ashby, , Sparkenhoe, Leicestershire, England"},
        {0, 1, 0x20, "St Helen's Church, Ashby, Sparkenhoe, Leicestershire, England (12-456)"},
        {1, 1, 0x20, "St Helen's Church, Ashby, , Sparkenhoe, Leicestershire, England (12-456)"},
        // Flag 0x1 gives the empty level without the preference; plain and
        // output-rule names never carry the signature.
        {0, 1, 0x21 | kPlacePlain, "St Helen's Church, Ashby, , Sparkenhoe, Leicestershire, England"},
        {0, 1, 0x20 | kPlaceOutputRules, "St Helen's Church, Ashby, Sparkenhoe, Leicestershire, England"},
        {0, 0, 0x20 | kPlaceThisNameOnly, "St Helen's Church"},
        {0, 0, 0x20 | kPlaceHigherOnly, "Ashby, Sparkenhoe, Leicestershire, England"},
        // Level filter: settlement and country only; the first division met.
        {0, 0, 0x20 | 0x80 | 0x800, "Ashby, England"},
        {0, 0, 0x20 | 0x800 | kPlaceFirstDivision, "Ashby, Sparkenhoe"},
        {0, 0, 0x20 | 0x800 | kPlaceTopEnds, "Ashby, Leicestershire"},
    };
    for (const auto& c : cases) {
        options.PlaceCommas = c.commas;
        options.PlaceLevels = c.levels;
        // The flags are printed in hex to match the way they are written in the table.
        EXPECT_EQ(namesOwned->GetFullName(kChurch, -1, c.flags), QString::fromUtf8(c.expected))
            << "commas " << c.commas << " levels " << c.levels << " flags " << std::hex << c.flags;
    }
    options.PlaceCommas = 0;
    options.PlaceLevels = 0;
    // Called for what it leaves behind: the signature belongs to the last name built, and the
    // returned text is not needed.
    namesOwned->GetFullName(kChurch, -1, 0x20);
    // The digits count from the site upwards: site 1, settlement 2, then 4, 5 and 6 for levels 3,
    // 2 and 1. Level 4 would be 3 and is skipped, hence the dash. Ashby starts one level higher
    // and so gives "2-456".
    EXPECT_EQ(namesOwned->LevelSignature(), QStringLiteral("12-456")) << "kept without the preference too";
    EXPECT_EQ(namesOwned->GetFullName(kAshby, -1, 0x20), QStringLiteral("Ashby, Sparkenhoe, Leicestershire, England"));
    EXPECT_EQ(namesOwned->LevelSignature(), QStringLiteral("2-456"));
    // An unknown ID gives an empty text and no error.
    EXPECT_EQ(namesOwned->GetFullName(99, -1, 0x20), QString());
}

TEST_F(PlaceNameAssemblyTest, DefaultCountryAndWellknownSettlement)
{
    SetPlaceFlags(kEngland, kPlaceDefault);
    EXPECT_EQ(namesOwned->GetFullName(kShire, -1, 0), QStringLiteral("Leicestershire")) << "the home country is left out";
    EXPECT_EQ(namesOwned->GetFullName(kShire, -1, kPlaceKeepDefault), QStringLiteral("Leicestershire, England"));
    EXPECT_EQ(namesOwned->GetFullName(kEngland, -1, 0), QStringLiteral("England")) << "a country shown alone keeps it";
    // Asking for the country alone does not bring the home country back; the level reads as empty.
    EXPECT_EQ(namesOwned->GetLevelName(kAshby, 1, 0), QString());
    EXPECT_EQ(namesOwned->GetLevelName(kAshby, 2, 0), QStringLiteral("Leicestershire"));

    // A well-known settlement ends the name at itself. Showing the rest again does not bring
    // England back, since that takes kPlaceKeepDefault as well.
    SetPlaceFlags(kAshby, kPlaceWellknown);
    EXPECT_EQ(namesOwned->GetFullName(kChurch, -1, 0), QStringLiteral("St Helen's Church, Ashby"));
    EXPECT_EQ(namesOwned->GetFullName(kChurch, -1, kPlaceShowWellknown), QStringLiteral("St Helen's Church, Ashby, Sparkenhoe, Leicestershire"));
    ASSERT_TRUE(namesOwned->FindByID(kShire));
    EXPECT_EQ(namesOwned->m_ID, kShire) << "builders leave the set where it stood";
    // The climb from the church passes through five names, yet the set must still stand on the
    // shire, or a caller working on the current row would go on with another one.
    namesOwned->GetFullName(kChurch, -1, 0);
    EXPECT_EQ(namesOwned->m_ID, kShire);
}

TEST_F(PlaceNameAssemblyTest, ASiteTextThatBeginsWithAHigherNameLeavesItOut)
{
    // Flag 0x4 turns the leaving out on; the last check repeats one name with 0x20 alone and gets
    // Leicestershire back. "Ashby" has no town word at its end and stays, while "Hinckley Town"
    // goes.
    AddName(20, 6, kAshby, "Ashby Town Hall");
    AddName(21, 6, kShire, "Leicestershire Record Office");
    AddName(22, 5, kHundred, "Hinckley Town");
    AddName(23, 6, 22, "Hinckley Town Cemetery");
    // A settlement is left out only when its name ends with a town word.
    EXPECT_EQ(namesOwned->GetFullName(20, -1, 0x24), QStringLiteral("Ashby Town Hall, Ashby, Sparkenhoe, Leicestershire, England"));
    EXPECT_EQ(namesOwned->GetFullName(23, -1, 0x24), QStringLiteral("Hinckley Town Cemetery, Sparkenhoe, Leicestershire, England"));
    EXPECT_EQ(namesOwned->GetFullName(21, -1, 0x24), QStringLiteral("Leicestershire Record Office, England")) << "a state always";
    EXPECT_EQ(namesOwned->GetFullName(21, -1, 0x20), QStringLiteral("Leicestershire Record Office, Leicestershire, England"));
}

TEST_F(PlaceNameAssemblyTest, OutputRulesShortNamesAndTheArticle)
{
    // A second name of the shire's place, marked short and not standard.
    AddName(kShort, 2, kEngland, "Leics", kShire, kNameShort);
    // [Full ID] leads from the standard name to its short form here, and from the variant to its
    // standard name below.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Full ID] = ? WHERE [ID] = ?"), {kShort, kShire});
    AddName(kVariant, 2, kEngland, "Leicester Shire", kShire, 0);
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Full ID] = ?, [Wording] = 'formerly' WHERE [ID] = ?"),
        {kShire, kVariant});
    // Short forms are used for the higher names too: Sparkenhoe has none and stays, while the
    // shire above it becomes Leics.
    EXPECT_EQ(namesOwned->GetFullName(kHundred, -1, kPlaceShortNames), QStringLiteral("Sparkenhoe, Leics, England"));
    EXPECT_EQ(namesOwned->GetFullName(kHundred, -1, 0), QStringLiteral("Sparkenhoe, Leicestershire, England"));

    // 0 prints the variant and 1 the standard name in its place. 2 and 3 print both, the variant
    // first for 2 and the standard name first for 3; the wording "formerly" opens the bracket
    // either way.
    const struct {
        int output;
        const char* expected;
    } rules[] = {
        {0, "Leicester Shire, England"},
        {1, "Leicestershire, England"},
        {2, "Leicester Shire (formerly Leicestershire), England"},
        {3, "Leicestershire (formerly Leicester Shire), England"},
    };
    for (const auto& r : rules) {
        db->Execute(QStringLiteral("UPDATE [Place Names] SET [Output] = ? WHERE [ID] = ?"), {r.output, kVariant});
        EXPECT_EQ(namesOwned->GetFullName(kVariant, -1, kPlaceOutputRules), QString::fromUtf8(r.expected)) << r.output;
        EXPECT_EQ(namesOwned->GetFullName(kVariant, -1, 0), QStringLiteral("Leicester Shire, England")) << "rules only on request";
    }
    // A variant equal to its standard name prints once.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Output] = 2, [Name] = 'Leicestershire' WHERE [ID] = ?"), {kVariant});
    // Without this rule, output 2 would give "Leicestershire (formerly Leicestershire)".
    EXPECT_EQ(namesOwned->GetFullName(kVariant, -1, kPlaceOutputRules), QStringLiteral("Leicestershire, England"));

    // 17 is 16 + 1: the name stays standard and gains the article. "The" appears only when output
    // rules and prepositions are both asked for.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Flags] = 17 WHERE [ID] = ?"), {kHundred});
    EXPECT_EQ(namesOwned->GetFullName(kHundred, -1, kPlaceOutputRules | kPhrasePrepositions),
        QStringLiteral("The Sparkenhoe, Leicestershire, England"));
    EXPECT_EQ(namesOwned->GetFullName(kHundred, -1, kPlaceOutputRules), QStringLiteral("Sparkenhoe, Leicestershire, England"));
}

TEST_F(PlaceNameAssemblyTest, LevelNamesAndParentNames)
{
    // A site below a site: both are level 6, so one level can hold several names.
    AddName(30, 6, kChurch, "North Aisle");
    EXPECT_EQ(namesOwned->GetLevelName(kAshby, 6, 0), QString()) << "a settlement has no site";
    EXPECT_EQ(namesOwned->GetLevelName(30, 6, 0), QStringLiteral("North Aisle, St Helen's Church")) << "stacked sites, lower first";
    EXPECT_EQ(namesOwned->GetLevelName(30, 3, 0), QStringLiteral("Sparkenhoe"));
    EXPECT_EQ(namesOwned->GetLevelName(30, 4, 0), QString()) << "a skipped level";
    // Parent names are those of the current row, so the set has to be moved there first. Ashby
    // itself is not part of the text.
    ASSERT_TRUE(namesOwned->FindByID(kAshby));
    EXPECT_EQ(namesOwned->GetParentNames(), QStringLiteral("Sparkenhoe, Leicestershire, England"));
    options.PlaceCommas = 1;
    // Level 4 lies directly above Ashby, so its empty part comes first and the text starts with a
    // comma.
    EXPECT_EQ(namesOwned->GetParentNames(), QStringLiteral(", Sparkenhoe, Leicestershire, England")) << "the empty level 4";
}

TEST_F(PlaceNameAssemblyTest, PhrasesShortenARepeatedMention)
{
    // The context remembers between calls which places were named, so the order of the calls below
    // matters. A site takes "at", a settlement "in".
    PlacePhraseContext context;
    EXPECT_EQ(namesOwned->FormatPlacePhrase(kChurch, &context, kPhrasePrepositions, 6),
        QStringLiteral("at St Helen's Church, Ashby, Sparkenhoe, Leicestershire, England"));
    EXPECT_EQ(namesOwned->FormatPlacePhrase(kAshby, &context, kPhrasePrepositions, 6), QStringLiteral("in Ashby"))
        << "named before: down to its settlement only";
    // Ashby was the place named last, so the flag reduces the whole phrase to one word.
    EXPECT_EQ(namesOwned->FormatPlacePhrase(kAshby, &context, kPhrasePrepositions | kPhraseThereWhenLast, 6),
        QStringLiteral("there"));
    // The last argument is the lowest level to show: with 5 the church is dropped and the phrase
    // starts at Ashby, which this context already knows.
    EXPECT_EQ(namesOwned->FormatPlacePhrase(kChurch, &context, kPhrasePrepositions, 5), QStringLiteral("in Ashby"));
    // An empty context has no earlier mention, so the higher names come back; without the
    // preposition flag there is no "in".
    PlacePhraseContext fresh;
    EXPECT_EQ(namesOwned->FormatPlacePhrase(kChurch, &fresh, 0, 5), QStringLiteral("Ashby, Sparkenhoe, Leicestershire, England"));
}

TEST_F(PlaceNameAssemblyTest, FlagAndOutputWordsReadBackAsWritten)
{
    ASSERT_TRUE(namesOwned->FindByID(kAshby));
    // The parsers change fields of the current row. Nothing is written, because CancelUpdate ends
    // the edit.
    namesOwned->Edit();
    // Each call sets the flags anew instead of adding to them: 1 for standard and 2 for short give
    // 3, and the unknown words further down bring the value back to 0.
    namesOwned->ParseFlagWords(QStringLiteral("STANDARD SHORT "));
    EXPECT_EQ(namesOwned->m_Flags, 3);
    namesOwned->ParseFlagWords(QStringLiteral("Standard Short"));
    EXPECT_EQ(namesOwned->m_Flags, 3) << "a blank is appended to the text";
    namesOwned->ParseFlagWords(QStringLiteral("STANDARDS SHORTER"));
    EXPECT_EQ(namesOwned->m_Flags, 0) << "a longer word is no flag word";
    namesOwned->ParseFlagWords(QStringLiteral("Postal Theprefix Historical Autoreplace"));
    EXPECT_EQ(namesOwned->m_Flags, 0x3C);
    // The words come back in a fixed order, not the typed one, each followed by a blank.
    EXPECT_EQ(namesOwned->FormatFlagWords(), QStringLiteral("Autoreplace Historical Theprefix Postal "));

    // 2 is set beforehand so that a refused word which still wrote 0 would show. "Std Var" fails
    // for its blank; with a hyphen it is accepted.
    namesOwned->m_Output = 2;
    EXPECT_FALSE(namesOwned->ParseOutputWord(QStringLiteral("Std Var")));
    EXPECT_EQ(namesOwned->m_Output, 2) << "a refused word changes nothing";
    const struct {
        const char* word;
        int output;
    } words[] = {{"Standard", 1}, {"both", 2}, {"VAR-STD", 2}, {"Std-Var", 3}, {"Variant", 0}};
    for (const auto& w : words) {
        EXPECT_TRUE(namesOwned->ParseOutputWord(QString::fromLatin1(w.word))) << w.word;
        EXPECT_EQ(namesOwned->m_Output, w.output) << w.word;
    }
    for (int rule = 0; rule < 4; ++rule) {
        // 9 is no output rule, so a parse that reports success without setting the field is
        // caught.
        namesOwned->m_Output = 9;
        const QString word = CPlacesNamesSet::OutputWord(rule);
        // Rule 0 has no word to write and is left out of the round trip, although reading
        // "Variant" gives 0.
        EXPECT_EQ(word.isEmpty(), rule == 0);
        if (rule > 0) {
            EXPECT_TRUE(namesOwned->ParseOutputWord(word));
            EXPECT_EQ(namesOwned->m_Output, rule);
        }
    }
    namesOwned->CancelUpdate();

    CPlacesSet places(db);
    places.Open();
    ASSERT_TRUE(places.FindByID(kEngland));
    places.Edit();
    // Places have flag words of their own, such as wellknown. Lower case is accepted, and the last
    // word needs no blank after it.
    places.ParseFlagWords(QStringLiteral("wellknown historical"));
    EXPECT_EQ(places.m_Flags, 5);
    EXPECT_EQ(places.FormatFlagWords(), QStringLiteral("Historical Wellknown "));
    places.CancelUpdate();
}

TEST_F(PlaceNameAssemblyTest, APlaceShowsItsStandardNameElseItsFirst)
{
    CPlacesSet places(db);
    places.Open();
    ASSERT_TRUE(places.FindByID(kAshby));
    EXPECT_EQ(places.GetDisplayName(), QStringLiteral("Ashby, Sparkenhoe, Leicestershire, England"));
    // Ashby loses its standard mark but is still the first name of its place, so the text does not
    // change.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Flags] = 0 WHERE [ID] = ?"), {kAshby});
    EXPECT_EQ(places.GetDisplayName(), QStringLiteral("Ashby, Sparkenhoe, Leicestershire, England"));
    db->Execute(QStringLiteral("DELETE FROM [Place Names] WHERE [ID] = ?"), {kAshby});
    EXPECT_EQ(places.GetDisplayName(), ResString(2027));
    // If the resource text were missing, both sides of the comparison above could be empty and
    // still agree.
    EXPECT_FALSE(places.GetDisplayName().isEmpty());
}

TEST_F(PlaceNameAssemblyTest, ALoopInTheParentChainEnds)
{
    // Two sites that hang from each other.
    AddName(40, 6, 41, "Gatehouse");
    // Each site now has the other as parent, so a climb that waits for a name without a parent
    // would never finish.
    AddName(41, 6, 40, "Lodge");
    // Only the beginning is compared: the test asks that the call returns, not after how many
    // rounds it gives up.
    const QString full = namesOwned->GetFullName(40, -1, 0x20);
    EXPECT_TRUE(full.startsWith(QStringLiteral("Gatehouse, Lodge, Gatehouse"))) << full.toStdString();
    // A phrase can be built without a context; null is passed for it here.
    EXPECT_TRUE(namesOwned->FormatPlacePhrase(40, nullptr, 0, 6).startsWith(QStringLiteral("Gatehouse, Lodge")));
    // Both sites are level 6, so the loop runs inside a single level. The first 15 characters stop
    // just before the end of "Lodge".
    EXPECT_EQ(namesOwned->GetLevelName(40, 6, 0).left(15), QStringLiteral("Gatehouse, Lodg"));
}

TEST_F(PlaceNameAssemblyTest, NameRowsOfAPlace)
{
    AddName(50, 5, kHundred, "Ashby Magna", kAshby, 0);
    // A hit also moves the set to the row found, which is why m_ID is checked after it.
    EXPECT_TRUE(namesOwned->HasNameFlags(kAshby, kNameStandard));
    EXPECT_EQ(namesOwned->m_ID, kAshby);
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Flags] = 0 WHERE [ID] = ?"), {kAshby});
    // No name of the place is standard now. Names 4 and 50 are left, and 4 has the lower sequence.
    EXPECT_TRUE(namesOwned->HasNameFlags(kAshby, kNameStandard)) << "the first name stands in";
    EXPECT_EQ(namesOwned->m_ID, kAshby);
    EXPECT_FALSE(namesOwned->HasNameFlags(kAshby, kNameShort)) << "only the standard name has a stand-in";
    EXPECT_FALSE(namesOwned->HasNameFlags(99, kNameStandard));

    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Flags] = 1 WHERE [ID] = ?"), {kAshby});
    // Text, parent and level are already those of the row, so false here means unchanged and not
    // failed.
    EXPECT_FALSE(namesOwned->SetPlaceName(kAshby, kNameStandard, kHundred, 5, QStringLiteral("Ashby")))
        << "nothing to write";
    // The standard name exists, so its row is rewritten; the short name further down has no row
    // yet and gets a new one.
    EXPECT_TRUE(namesOwned->SetPlaceName(kAshby, kNameStandard, kHundred, 5, QStringLiteral("Ashby de la Zouch")));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [ID] = ?"), {kAshby}).toString(),
        QStringLiteral("Ashby de la Zouch"));
    const qlonglong before = count(QStringLiteral("Place Names"));
    EXPECT_FALSE(namesOwned->SetPlaceName(kAshby, kNameShort, kHundred, 5, QString())) << "an empty text adds nothing";
    EXPECT_EQ(count(QStringLiteral("Place Names")), before);
    EXPECT_TRUE(namesOwned->SetPlaceName(kAshby, kNameShort, kHundred, 5, QStringLiteral("Ashby")));
    EXPECT_EQ(count(QStringLiteral("Place Names")), before + 1);

    // The possible ancestor comes first, the name to climb from second. A name is not its own
    // ancestor.
    EXPECT_TRUE(namesOwned->HasAncestor(kShire, kChurch));
    EXPECT_FALSE(namesOwned->HasAncestor(kChurch, kChurch));
    EXPECT_EQ(namesOwned->FindHigherLevel(kChurch), kAshby);
    // Gives the ID back when the name and its chain hold up, and 0 otherwise, so the result can be
    // used directly as an ID.
    EXPECT_EQ(namesOwned->ValidateNameID(kChurch), kChurch);
    AddName(60, 6, 61, "Vestry");
    EXPECT_EQ(namesOwned->ValidateNameID(60), 0) << "a site whose parent row is missing";
    EXPECT_EQ(namesOwned->ValidateNameID(99), 0);
}

TEST_F(PlaceNameAssemblyTest, MergingNamesKeepsTheHigherSurety)
{
    // 255 gives way to a real surety, and so does 6: 3 against 6 stays 3. The larger number wins
    // only among the lower values, as with 4 against 3.
    const struct {
        int kept;
        int other;
        int result;
    } sureties[] = {{255, 3, 3}, {2, 3, 3}, {4, 3, 4}, {3, 6, 3}, {255, 255, 255}};
    // Merging needs two current rows at once, so the second name gets a set of its own.
    CPlacesNamesSet other(db);
    other.Open();
    for (const auto& c : sureties) {
        db->Execute(QStringLiteral("UPDATE [Place Names] SET [Surety] = ? WHERE [ID] = ?"), {c.kept, kAshby});
        db->Execute(QStringLiteral("UPDATE [Place Names] SET [Surety] = ?, [Flags] = 9, [Wording] = 'near' WHERE [ID] = ?"),
            {c.other, kHundred});
        ASSERT_TRUE(other.FindByID(kHundred));
        // The rows were just changed with SQL, so both sets find them again to load the new values
        // before the merge.
        ASSERT_TRUE(namesOwned->FindByID(kAshby));
        namesOwned->MergeFrom(other);
        EXPECT_EQ(value(QStringLiteral("SELECT [Surety] FROM [Place Names] WHERE [ID] = ?"), {kAshby}).toInt(), c.result)
            << c.kept << " + " << c.other;
        // 1 in the kept name and 9 in the other combine to 9. The kept row stays merged, so only
        // the first round shows flags and wording really being taken over.
        EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Place Names] WHERE [ID] = ?"), {kAshby}).toInt(), 9);
        EXPECT_EQ(value(QStringLiteral("SELECT [Wording] FROM [Place Names] WHERE [ID] = ?"), {kAshby}).toString(),
            QStringLiteral("near"));
    }
}

TEST_F(PlaceNameAssemblyTest, TheCitationFormRunsFromTheCountryDownToItsBoundary)
{
    CPlacesNamesSet& names = *namesOwned;
    AddName(8, 6, kAshby, "Church of St Mary");
    AddName(9, 6, kAshby, "Sparkenhoe Hall");
    // Higher names run from the country down with ". " between them. "Sparkenhoe Hall" begins with
    // the level 3 name, so the boundary falls there and the names below follow from the lowest up,
    // joined by commas.
    const struct {
        int id;
        int flags;
        const char* expected;
    } cases[] = {
        {kAshby, 0, "England. Leicestershire. Sparkenhoe. Ashby"},
        {kShire, 0, "England. Leicestershire"},
        // A site the rules do not place further stands last, after ". ".
        {kChurch, 0, "England. Leicestershire. Sparkenhoe. Ashby. St Helen's Church"},
        // A leading site word sets the boundary at its level.
        {8, 0, "England. Leicestershire. Sparkenhoe. Ashby. Church of St Mary"},
        // A site text that begins with a higher name: the boundary there, the
        // names below it from the lowest up; flag 4 cuts that name off.
        {9, 0, "England. Leicestershire. Sparkenhoe. Sparkenhoe Hall, Ashby"},
        {9, CPlacesNamesSet::kInvertedCutSettlement, "England. Leicestershire. Sparkenhoe. Hall, Ashby"},
        {99, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.GetInvertedName(c.id, 0, c.flags), QString::fromUtf8(c.expected)) << c.id;
    // The home country is left out.
    SetPlaceFlags(kEngland, kPlaceDefault);
    // Flags 0 do not ask to keep the default country, so the text begins one level lower.
    EXPECT_EQ(names.GetInvertedName(kAshby, 0, 0), QStringLiteral("Leicestershire. Sparkenhoe. Ashby"));
}

TEST_F(PlaceNameAssemblyTest, SuretiesOfANameAndAPlaceAndTheirNotes)
{
    CPlacesNamesSet& names = *namesOwned;
    // One note belongs to the name and one to the place; ?1 is bound once and used for both. Item
    // 35 reads the first by marker 12, item 38 the second by marker 7, while 36 and 37 find no
    // note here.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "('A', ?1, 'G', 'Spelled so [S12] in the register.'), ('P', ?1, 'R', 'Asked [S7].')"),
        {int(kAshby)});
    ASSERT_TRUE(names.FindByID(kAshby));
    // The name's own surety counts only while the name is cited.
    EXPECT_TRUE(names.SetItemSurety(34, 0, 4));
    EXPECT_EQ(value(QStringLiteral("SELECT [Surety] FROM [Place Names] WHERE [ID] = ?"), {int(kAshby)}).toInt(), 4);
    // The 4 is stored but not reported, since no citation points at the name yet. The insert below
    // supplies one for item code 34.
    EXPECT_EQ(names.GetItemSurety(34, 0), 0);
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) VALUES (34, ?, 1)"),
        {int(kAshby)});
    EXPECT_EQ(names.GetItemSurety(34, 0), 4);
    // Even a cited name reports 0 for a stored 6, in line with the merge, where 6 loses to 3.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Surety] = 6 WHERE [ID] = ?"), {int(kAshby)});
    // The update went past the set, so the row is found again to load the new value.
    ASSERT_TRUE(names.FindByID(kAshby));
    EXPECT_EQ(names.GetItemSurety(34, 0), 0);

    // The notes keep theirs in the letter after the citation's marker.
    EXPECT_EQ(names.GetItemSurety(35, 12), 0);
    EXPECT_TRUE(names.SetItemSurety(35, 12, 3));
    EXPECT_EQ(names.GetItemSurety(35, 12), 3);
    // The surety is kept inside the note text, so setting it rewrites the note.
    EXPECT_NE(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'A'")).toString(),
        QStringLiteral("Spelled so [S12] in the register."));
    EXPECT_FALSE(names.SetItemSurety(36, 12, 3)) << "no research note";
    EXPECT_FALSE(names.SetItemSurety(35, 13, 3)) << "no such marker";

    CPlacesSet places(db);
    places.Open();
    // Name and place both have ID 4 here, so the item code alone tells their notes apart.
    ASSERT_TRUE(places.FindByID(kAshby));
    EXPECT_TRUE(places.SetItemSurety(38, 7, 2));
    EXPECT_EQ(places.GetItemSurety(38, 7), 2);
    EXPECT_EQ(places.GetItemSurety(37, 7), 0);
    EXPECT_EQ(places.GetItemSurety(35, 12), 0) << "a name's item is not the place's";
}

} // namespace

TEST_F(PlaceNameAssemblyTest, AFullNameFollowsEveryWriteSinceTheLastOne)
{
    CPlacesNamesSet& names = *namesOwned;
    // Both flags together keep a well-known settlement or a home country from shortening the text,
    // so differences come from the rows alone.
    const int flags = kPlaceShowWellknown | kPlaceKeepDefault;
    // Asked once before the writes, so that a later call which reused this text or its parts would
    // be noticed.
    EXPECT_EQ(names.GetFullName(kChurch, -1, flags), QStringLiteral("St Helen's Church, Ashby, Sparkenhoe, Leicestershire, England"));
    // A higher name renamed, a parent moved, a place made the default
    // country: the next full name shows each.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Name] = 'Leics' WHERE [ID] = ?"), {kShire});
    EXPECT_EQ(names.GetFullName(kChurch, -1, flags), QStringLiteral("St Helen's Church, Ashby, Sparkenhoe, Leics, England"));
    // Ashby now hangs from the shire, so Sparkenhoe drops out of the church's name although
    // neither the church nor Sparkenhoe was changed.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Parent ID] = ? WHERE [ID] = ?"), {kShire, kAshby});
    EXPECT_EQ(names.GetFullName(kChurch, -1, flags), QStringLiteral("St Helen's Church, Ashby, Leics, England"));
    SetPlaceFlags(kEngland, kPlaceDefault);
    // kPlaceKeepDefault is left out here, since with it England would stay and the new place flag
    // would not show.
    EXPECT_EQ(names.GetFullName(kChurch, -1, kPlaceShowWellknown), QStringLiteral("St Helen's Church, Ashby, Leics"));
    // A change rolled back is gone again.
    db->BeginTrans();
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Name] = 'Ashby Magna' WHERE [ID] = ?"), {kAshby});
    // The open transaction already counts. Asking here matters: a name remembered from inside it
    // would wrongly survive the rollback.
    EXPECT_EQ(names.GetFullName(kChurch, -1, flags), QStringLiteral("St Helen's Church, Ashby Magna, Leics, England"));
    db->Rollback();
    // Only the renaming to Ashby Magna is undone; Leics and the moved parent were written before
    // the transaction and stay.
    EXPECT_EQ(names.GetFullName(kChurch, -1, flags), QStringLiteral("St Helen's Church, Ashby, Leics, England"));
    // Another set on the connection sees the same.
    CPlacesNamesSet other(db);
    // This set was never opened; building a name from an ID does not need a current row.
    EXPECT_EQ(other.GetFullName(kAshby, -1, flags), QStringLiteral("Ashby, Leics, England"));
}
