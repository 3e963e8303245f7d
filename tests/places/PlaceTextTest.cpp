// Typed place text: levels of new parts, what is taken out of the text, the
// resolution against stored names, and all-or-nothing creation.
#include "model/FamilyDbFixture.h"

#include "database/LookupCaches.h"
#include "model/PlacesNamesSet.h"
#include "places/PlaceText.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <memory>

namespace {

class PlaceTextTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        parserOwned = std::make_unique<CPlaceTextParser>(*db);
        SetOptionsDoc(&options);
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // The stored chain from a name up: "name@level", lowest first.
    QStringList Chain(int id)
    {
        QStringList chain;
        for (int depth = 0; id > 0 && depth < 20; ++depth) {
            const QVariantList row = db->Query(
                QStringLiteral("SELECT [Name], [Level], [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {id}).value(0);
            if (row.isEmpty())
                break;
            chain << row.value(0).toString() + QLatin1Char('@') + row.value(1).toString();
            id = row.value(2).toInt();
        }
        return chain;
    }
    int Parse(const QString& text) { return parserOwned->ParsePlaceText(text, 0, 6, 1, -1, QString()); }
    QVariantList ContactOfName(int nameId)
    {
        return db->Query(QStringLiteral("SELECT c.[Telephone], c.[Zip/Postal Code] FROM [Contacts] AS c "
                                        "JOIN [Contact Links] AS l ON l.[Contact Ref] = c.[ID] AND l.[Ref Type] = 'P' "
                                        "JOIN [Place Names] AS n ON n.[Place ID] = l.[Ref] WHERE n.[ID] = ?"),
            {nameId}).value(0);
    }

    // Every place of the test gone and their keys started again, so that
    // parsers compared one after another give the same ids.
    void ClearPlaces(bool contacts = false)
    {
        for (const char* table : {"Place Names", "Places", "Place Flags", "Place Flag Names", "Contacts", "Contact Links"}) {
            const QString name = QString::fromLatin1(table);
            if (!contacts && name.startsWith(QLatin1String("Contact")))
                continue;
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(name));
            db->Execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {name});
        }
    }

    COptionsDoc options;
    std::unique_ptr<CPlaceTextParser> parserOwned;
};

TEST_F(PlaceTextTest, NewPartsGetTheirLevelsByCount)
{
    const struct {
        const char* text;
        const char* chain;
    } cases[] = {
        {"Ashby", "Ashby@5"},
        {"Ashby, Leicestershire", "Ashby@5|Leicestershire@3"},
        {"Hythe, Kent, England", "Hythe@5|Kent@3|England@2"},
        {"Hythe, Shepway, Kent, England", "Hythe@5|Shepway@4|Kent@3|England@2"},
        {"Mill Farm, Hythe, Shepway, Kent, England", "Mill Farm@6|Hythe@5|Shepway@4|Kent@3|England@2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        db->Execute(QStringLiteral("DELETE FROM [Place Names]"));
        db->Execute(QStringLiteral("DELETE FROM [Places]"));
        const int id = Parse(QString::fromUtf8(c.text));
        ASSERT_GT(id, 0);
        EXPECT_EQ(Chain(id).join(QLatin1Char('|')), QString::fromUtf8(c.chain));
        // Each name has a place of the same level, and is its standard name.
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Names] AS n JOIN [Places] AS p ON p.[ID] = n.[Place ID] "
                                       "AND p.[Level] = n.[Level] WHERE n.[Flags] = 1")).toInt(),
            count(QStringLiteral("Place Names")));
    }
}

// A caller that parses the parts above a name of level n allows levels up
// to n - 1: no part may come out at the name's level or below it, whatever
// its count, its words or the names already stored.
TEST_F(PlaceTextTest, NoNewPartLiesBelowTheHighestLevelAllowed)
{
    const struct {
        const char* title;
        const char* stored; // a chain made first, top first, "name@level" each
        const char* text;
        int highest;
        const char* chain;
    } cases[] = {
        {"two unknown parts above a level-4 name", "", "Kent, England", 3, "Kent@3|England@2"},
        {"four unknown parts under level 4", "", "Hythe, Shepway, Kent, England", 4, "Hythe@4|Shepway@3|Kent@2|England@1"},
        {"five parts under level 5 hold no site", "", "A, B, C, D, E", 5, "A@5|B@4|C@3|D@2|E@1"},
        {"the top part alone", "", "Kent", 1, "Kent@1"},
        {"a settlement word does not reach below", "", "Ashby Town, Kent", 4, "Ashby Town@3|Kent@2"},
        {"a county word does not reach below", "", "Foo County, England", 2, "Foo County@2|England@1"},
        {"a title makes no site without room for one", "", "Mr Smith, Kent", 5, "Mr Smith@5|Kent@3"},
        {"a stored country above new parts", "England@1", "Ashby, Kent, England", 3, "Ashby@3|Kent@2|England@1"},
        {"no free level left: stacked, not below", "England@1|Kent@3", "Ashby, Kent, England", 3,
            "Ashby@3|Kent@3|England@1"},
        {"sites stay where they are allowed", "", "Mr Smith, Kent", 6, "Mr Smith@6|Kent@5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        db->Execute(QStringLiteral("DELETE FROM [Place Names]"));
        db->Execute(QStringLiteral("DELETE FROM [Places]"));
        parserOwned->SetConfirmationsOff(true);
        int parent = 0;
        for (const QString& link : QString::fromUtf8(c.stored).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            parent = parserOwned->AddNewPlaceName(link.section(QLatin1Char('@'), 0, 0), parent,
                link.section(QLatin1Char('@'), 1).toInt(), -1, QString());
            ASSERT_GT(parent, 0);
        }
        const qlonglong before = count(QStringLiteral("Place Names"));
        const int id = parserOwned->ParsePlaceText(QString::fromUtf8(c.text), 0, c.highest, 1, -1, QString());
        ASSERT_GT(id, 0);
        EXPECT_EQ(Chain(id).join(QLatin1Char('|')), QString::fromUtf8(c.chain));
        // Nothing anywhere lies below the allowed level but what was stored.
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Names] WHERE [Level] > ?"), {c.highest}).toInt(), 0);
        EXPECT_EQ(count(QStringLiteral("Place Names")),
            before + QString::fromUtf8(c.chain).count(QLatin1Char('|')) + 1
                - QString::fromUtf8(c.stored).split(QLatin1Char('|'), Qt::SkipEmptyParts).size());
    }
}

TEST_F(PlaceTextTest, PartsThatAreNoNamesAreTakenOut)
{
    const struct {
        const char* text;
        const char* chain;
        const char* telephone;
        const char* postal;
    } cases[] = {
        {"Springfield, Sangamon, Illinois 62701", "Springfield@5|Sangamon@3|Illinois@2", "", "62701"},
        {"Springfield, Illinois, 62701-1234", "Springfield@5|Illinois@3", "", "62701-1234"},
        {"Springfield, Illinois, (217) 555-1234", "Springfield@5|Illinois@3", "(217) 555-1234", ""},
        // Seven digits are a telephone number already.
        {"Springfield, Illinois, 555-1234", "Springfield@5|Illinois@3", "555-1234", ""},
        {"Ashby, Leicestershire, LE65 1AA", "Ashby@5|Leicestershire@3", "", "LE65 1AA"},
        {"WW1, Ashby, Kent", "WW1@5|Ashby@3|Kent@2", "", ""},
        {"Ashby, Leicestershire, A12", "Ashby@5|Leicestershire@3", "", "A12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const int id = Parse(QString::fromUtf8(c.text));
        ASSERT_GT(id, 0);
        EXPECT_EQ(Chain(id).join(QLatin1Char('|')), QString::fromUtf8(c.chain));
        EXPECT_EQ(parserOwned->Telephone(), QString::fromUtf8(c.telephone));
        EXPECT_EQ(parserOwned->PostalCode(), QString::fromUtf8(c.postal));
        const QVariantList contact = ContactOfName(id);
        if (*c.telephone || *c.postal) {
            ASSERT_FALSE(contact.isEmpty()) << "stored on the place's contact";
            EXPECT_EQ(contact.value(0).toString(), QString::fromUtf8(c.telephone));
            EXPECT_EQ(contact.value(1).toString(), QString::fromUtf8(c.postal));
        } else {
            EXPECT_TRUE(contact.isEmpty());
        }
        db->Execute(QStringLiteral("DELETE FROM [Place Names]"));
    }
}

TEST_F(PlaceTextTest, CoordinatesAreStoredOnThePlace)
{
    const int id = Parse(QStringLiteral("Ashby, Leicestershire, 524500N0012800W"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Chain(id).join(QLatin1Char('|')), QStringLiteral("Ashby@5|Leicestershire@3"));
    const QVariantList place = db->Query(QStringLiteral("SELECT p.[Latitude], p.[Longitude] FROM [Places] AS p "
                                                        "JOIN [Place Names] AS n ON n.[Place ID] = p.[ID] WHERE n.[ID] = ?"),
        {id}).value(0);
    EXPECT_EQ(place.value(0).toInt(), 524500);
    EXPECT_EQ(place.value(1).toInt(), -12800) << "west is negative";
    // Another form is a name.
    const int other = Parse(QStringLiteral("Ashby, 52.45N 1.28W"));
    EXPECT_EQ(Chain(other).join(QLatin1Char('|')), QStringLiteral("Ashby@5|52.45N 1.28W@3"));
}

TEST_F(PlaceTextTest, StoredNamesResolveFromTheCountryDown)
{
    const int first = Parse(QStringLiteral("Hythe, Kent, England"));
    ASSERT_GT(first, 0);
    const qlonglong before = count(QStringLiteral("Place Names"));
    EXPECT_EQ(Parse(QStringLiteral("hythe, KENT, England")), first) << "found without regard to case, nothing added";
    EXPECT_EQ(count(QStringLiteral("Place Names")), before);
    const int mill = Parse(QStringLiteral("Saltwood, Kent, England"));
    EXPECT_EQ(Chain(mill).join(QLatin1Char('|')), QStringLiteral("Saltwood@5|Kent@3|England@2"))
        << "one new part under a county: the levels below it";
    EXPECT_EQ(count(QStringLiteral("Place Names")), before + 1);
    // A town and, after a blank, a known county: the county first.
    // A town and, after a blank, a known state: the state first.
    const int lyminge = Parse(QStringLiteral("Lyminge England"));
    EXPECT_EQ(Chain(lyminge).join(QLatin1Char('|')), QStringLiteral("Lyminge@5|England@2"));
    const int newEngland = Parse(QStringLiteral("New England"));
    EXPECT_EQ(Chain(newEngland).join(QLatin1Char('|')), QStringLiteral("New England@5")) << "\"New\" is not cut off";
    const int hythe = Parse(QStringLiteral("Hythe Kent"));
    EXPECT_EQ(Chain(hythe).join(QLatin1Char('|')), QStringLiteral("Hythe Kent@5")) << "a county is no state";
}

TEST_F(PlaceTextTest, AnAutoreplaceVariantGivesItsStandardName)
{
    const int england = Parse(QStringLiteral("England"));
    ASSERT_GT(england, 0);
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Level] = 1 WHERE [ID] = ?"), {england});
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags], [Full ID]) "
                               "VALUES (500, 1, 1, 0, 'Angleterre', 4, ?)"),
        {england});
    QString part = QStringLiteral("ANGLETERRE");
    EXPECT_EQ(parserOwned->FindPartInNames(part, 0, 6, 1), england);
}

TEST_F(PlaceTextTest, NormalisingAndRecognisingWords)
{
    const struct {
        const char* in;
        const char* out;
    } texts[] = {
        {"  Ashby, Leicestershire (56)", "Ashby, Leicestershire"},
        {" <Ashby, Leicestershire> ", "Ashby, Leicestershire"},
        {"<Ashby>, Kent", "<Ashby>, Kent"},
        {", Ashby (12-4) ", "Ashby"},
        {"Ashby (old)", "Ashby (old)"},
    };
    for (const auto& t : texts) {
        QString text = QString::fromUtf8(t.in);
        CPlaceTextParser::NormalizePlaceText(text);
        EXPECT_EQ(text, QString::fromUtf8(t.out)) << t.in;
    }
    EXPECT_EQ(CPlaceTextParser::SiteTypeOf(QStringLiteral("Ashby Cemetery")), 2);
    EXPECT_EQ(CPlaceTextParser::SiteTypeOf(QStringLiteral("St. Mary's Church")), 3);
    EXPECT_EQ(CPlaceTextParser::SiteTypeOf(QStringLiteral("Church of St Mary")), 3) << "before OF";
    EXPECT_EQ(CPlaceTextParser::SiteTypeOf(QStringLiteral("Churchill")), -1);
    EXPECT_EQ(CPlaceTextParser::SiteTypeOf(QStringLiteral("SLAKE")), CPlaceTextParser::kTempleType);
    EXPECT_TRUE(CPlaceTextParser::IsTempleCode(QStringLiteral("LOGAN")));
    EXPECT_FALSE(CPlaceTextParser::IsTempleCode(QStringLiteral("Logan")));
    EXPECT_EQ(CPlacesNamesSet::LevelOfWords(QStringLiteral("Sangamon County"), 3), 3);
    EXPECT_EQ(CPlacesNamesSet::LevelOfWords(QStringLiteral("County Down"), 3), -1) << "the word must end the text";
}

TEST_F(PlaceTextTest, ATempleCodeIsAPostalSite)
{
    const int id = Parse(QStringLiteral("SLAKE, Salt Lake City, Utah"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Chain(id).value(0), QStringLiteral("SLAKE@6"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Place Names] WHERE [ID] = ?"), {id}).toInt(), 0x21);
    EXPECT_EQ(value(QStringLiteral("SELECT p.[Type] FROM [Places] AS p JOIN [Place Names] AS n ON n.[Place ID] = p.[ID] "
                                   "WHERE n.[ID] = ?"), {id}).toInt(), CPlaceTextParser::kTempleType);
}

TEST_F(PlaceTextTest, TooManyPartsAreCutAfterAWarning)
{
    messages().Script(1);
    const int id = parserOwned->ParsePlaceText(QStringLiteral("A, B, C, D, E, F, G"), 0, 5, 1, -1, QString());
    ASSERT_GT(id, 0);
    EXPECT_EQ(Chain(id).size(), 5);
    EXPECT_EQ(Chain(id).value(0).section(QLatin1Char('@'), 0, 0), QStringLiteral("C")) << "the lowest parts go";
    EXPECT_EQ(messages().Messages().size(), 1);
}

// With the overflow preference the parts beyond the levels are kept: they
// stand as names stacked at the lowest part's level, without a warning.
TEST_F(PlaceTextTest, WithOverflowAllowedTheSurplusPartsStackAtTheLowestLevel)
{
    options.AllowPlaceOverflow = 1;
    messages().Script(1);
    const int id = parserOwned->ParsePlaceText(QStringLiteral("A, B, C, D, E, F, G"), 0, 5, 1, -1, QString());
    ASSERT_GT(id, 0);
    const QStringList chain = Chain(id);
    QStringList names;
    for (const QString& link : chain)
        names << link.section(QLatin1Char('@'), 0, 0);
    EXPECT_EQ(names.join(QLatin1Char('|')), QStringLiteral("A|B|C|D|E|F|G")) << chain.join(u'|').toStdString();
    // A, B and C share the level of the lowest part kept.
    EXPECT_EQ(chain.value(0).section(QLatin1Char('@'), 1), chain.value(2).section(QLatin1Char('@'), 1));
    EXPECT_EQ(chain.value(1).section(QLatin1Char('@'), 1), chain.value(2).section(QLatin1Char('@'), 1));
    EXPECT_NE(chain.value(2).section(QLatin1Char('@'), 1), chain.value(3).section(QLatin1Char('@'), 1));
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(PlaceTextTest, ATextEndingWithACommaAsksAndCancelChangesNothing)
{
    int asked = 0;
    parserOwned->SetPartsDialog([&](CPlaceTextParser::PartsRequest& request) {
        ++asked;
        EXPECT_EQ(request.parts, QStringList({QStringLiteral("Hythe"), QStringLiteral("Kent")}));
        return -1;
    });
    const QStringList before = SortedDump(*db);
    EXPECT_EQ(Parse(QStringLiteral("Hythe, Kent,")), -1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_GT(Parse(QStringLiteral("Hythe, Kent")), 0) << "the preference is off: no question";
    EXPECT_EQ(asked, 1);
}

TEST_F(PlaceTextTest, AFailedWriteLeavesTheDatabaseAsItWas)
{
    Parse(QStringLiteral("Kent, England"));
    int result = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        result = parserOwned->ParsePlaceText(QStringLiteral("Mill Farm, Hythe, Shepway, Kent, England, 510400N0010500E, 01303 266000"),
            0, 6, 1, -1, QString());
        return result > 0;
    }, QStringLiteral("parse with new names, coordinates and a telephone"));
    // Below a settlement every new part is a site.
    EXPECT_EQ(Chain(result).join(QLatin1Char('|')), QStringLiteral("Mill Farm@6|Hythe@6|Shepway@6|Kent@5|England@3"));
    EXPECT_EQ(ContactOfName(result).value(0).toString(), QStringLiteral("01303 266000"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlaceTextTest, ANameIsAddedToAPlaceOnlyWhenNoneOfItsNamesFits)
{
    CPlaceTextParser& parser = *parserOwned;
    parser.SetConfirmationsOff(true);
    const int hythe = Parse(QStringLiteral("Hythe, Kent, England"));
    ASSERT_GT(hythe, 0);
    const int place = value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {hythe}).toInt();
    const int before = count(QStringLiteral("Place Names"));
    // Its own name, in any letter case, or by its first part.
    EXPECT_EQ(parser.AddNameToPlace(QStringLiteral("Hythe, Kent, England"), place, 5), hythe);
    EXPECT_EQ(parser.AddNameToPlace(QStringLiteral("hythe, kent, england (532)"), place, 5), hythe);
    EXPECT_EQ(parser.AddNameToPlace(QStringLiteral("Hythe, Cantium"), place, 5), hythe);
    EXPECT_EQ(count(QStringLiteral("Place Names")), before);

    // Another name: a row of the place after its first, under the chain
    // the rest of the text names (found, not created again).
    const int hede = parser.AddNameToPlace(QStringLiteral("Hede, Kent, England"), place, 5);
    ASSERT_GT(hede, 0);
    EXPECT_NE(hede, hythe);
    EXPECT_EQ(Chain(hede), (QStringList{QStringLiteral("Hede@5"), QStringLiteral("Kent@3"), QStringLiteral("England@2")}));
    EXPECT_EQ(db->Query(QStringLiteral("SELECT [Place ID], [Sequence], [Flags] FROM [Place Names] WHERE [ID] = ?"), {hede}).value(0),
        (QVariantList{place, 1, 0}));
    EXPECT_EQ(count(QStringLiteral("Place Names")), before + 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {hede}),
        value(QStringLiteral("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {hythe}));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(PlaceTextTest, AnImportedPlaceGivesItsSettlementAndItsSite)
{
    CPlaceTextParser& parser = *parserOwned;
    parser.SetConfirmationsOff(true);
    int name = -1;
    int site = -1;
    ASSERT_TRUE(parser.ResolveImportPlace(QStringLiteral("Hythe, Kent, England"), &name, &site, QString(), QString()));
    EXPECT_EQ(Chain(name).first(), QStringLiteral("Hythe@5"));
    EXPECT_EQ(site, 0);
    const int hythe = name;

    // A site: the pair is the settlement above it and the site; a lower-case
    // detail is split off and the known chain is reused.
    ASSERT_TRUE(parser.ResolveImportPlace(QStringLiteral("near St Leonard's Church, Hythe, Kent, England"), &name, &site,
        QString(), QString()));
    EXPECT_EQ(name, hythe);
    EXPECT_EQ(Chain(site), (QStringList{QStringLiteral("St Leonard's Church@6"), QStringLiteral("Hythe@5"),
                               QStringLiteral("Kent@3"), QStringLiteral("England@2")}));
    EXPECT_EQ(parser.Detail().trimmed(), QStringLiteral("near"));

    EXPECT_FALSE(parser.ResolveImportPlace(QStringLiteral(" , "), &name, &site, QString(), QString()));
    EXPECT_EQ(name, 0);
    EXPECT_EQ(site, 0);
}

TEST_F(PlaceTextTest, ASiteIsFoundByNameParentAndTypeOrCreated)
{
    CPlaceTextParser& parser = *parserOwned;
    parser.SetConfirmationsOff(true);
    const int hythe = Parse(QStringLiteral("Hythe, Kent, England"));
    const int church = parser.FindOrAddSiteName(QStringLiteral("St Leonard's"), hythe, 3);
    ASSERT_GT(church, 0);
    EXPECT_EQ(Chain(church).first(), QStringLiteral("St Leonard's@6"));
    EXPECT_EQ(value(QStringLiteral("SELECT p.[Type] FROM [Places] p JOIN [Place Names] n ON n.[Place ID] = p.[ID] "
                                   "WHERE n.[ID] = ?"), {church}).toInt(), 3);
    // Found again in any letter case, under any parent; another type or
    // another parent is another site.
    EXPECT_EQ(parser.FindOrAddSiteName(QStringLiteral("st leonard's"), hythe, 3), church);
    EXPECT_EQ(parser.FindOrAddSiteName(QStringLiteral("St Leonard's"), 0, 3), church);
    const int school = parser.FindOrAddSiteName(QStringLiteral("St Leonard's"), hythe, 14);
    EXPECT_NE(school, church);
    // A temple site is written in capitals and is a postal form too.
    const int temple = parser.FindOrAddSiteName(QStringLiteral("SLAKE"), 0, CPlaceTextParser::kTempleType);
    EXPECT_EQ(db->Query(QStringLiteral("SELECT [Name], [Flags] FROM [Place Names] WHERE [ID] = ?"), {temple}).value(0),
        (QVariantList{QStringLiteral("SLAKE"), 0x21}));
}

TEST_F(PlaceTextTest, OneParserAddsRightAfterItsRowsAndTheRecentFlagChangedElsewhere)
{
    // The places with the RECENT flag, and the rows of that flag.
    const auto recentPlaces = [&] {
        return value(QStringLiteral("SELECT count(*) FROM [Place Flags] f JOIN [Place Flag Names] n "
                                    "ON n.[Flag ID] = f.[Flag ID] WHERE n.[Tag] = 'RECENT'")).toInt();
    };
    const auto recentRows = [&] {
        return value(QStringLiteral("SELECT count(*) FROM [Place Flag Names] WHERE [Tag] = 'RECENT'")).toInt();
    };
    const int ashby = Parse(QStringLiteral("Ashby, Leicestershire"));
    ASSERT_GT(ashby, 0);
    EXPECT_EQ(Chain(ashby).join(QLatin1Char('|')), QStringLiteral("Ashby@5|Leicestershire@3"));
    EXPECT_EQ(recentRows(), 1);
    EXPECT_EQ(recentPlaces(), 2);

    // The flag and one of the names go behind the parser's back.
    db->Execute(QStringLiteral("DELETE FROM [Place Flags]"));
    db->Execute(QStringLiteral("DELETE FROM [Place Flag Names] WHERE [Tag] = 'RECENT'"));
    db->Execute(QStringLiteral("DELETE FROM [Places] WHERE [ID] = (SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?)"),
        {ashby});
    db->Execute(QStringLiteral("DELETE FROM [Place Names] WHERE [ID] = ?"), {ashby});

    const int hinckley = Parse(QStringLiteral("Hinckley, Leicestershire"));
    ASSERT_GT(hinckley, 0);
    EXPECT_EQ(Chain(hinckley).join(QLatin1Char('|')), QStringLiteral("Hinckley@5|Leicestershire@3"));
    EXPECT_EQ(recentRows(), 1) << "the flag is made again, once";
    EXPECT_EQ(recentPlaces(), 1) << "only the new place has it";
    EXPECT_EQ(count(QStringLiteral("Places")), 2);
    EXPECT_EQ(count(QStringLiteral("Place Names")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Names] WHERE [Name] = 'Ashby'")).toInt(), 0);

    // Closed and opened again under the parser: it goes on adding.
    const QString path = dir.filePath(QStringLiteral("Family.tdb"));
    ASSERT_TRUE(db->Close());
    db->Open(path);
    const int lutterworth = Parse(QStringLiteral("Lutterworth, Leicestershire"));
    ASSERT_GT(lutterworth, 0);
    EXPECT_EQ(Chain(lutterworth).join(QLatin1Char('|')), QStringLiteral("Lutterworth@5|Leicestershire@3"));
    EXPECT_EQ(count(QStringLiteral("Places")), 3);
    EXPECT_EQ(recentPlaces(), 2);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// A place name of no place, under parent at level.
void AddPlaceName(DbDatabase& database, int id, int parent, int level, const QString& name)
{
    database.Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags]) "
                                    "VALUES (?, 0, ?, ?, ?, 1)"),
        {id, level, parent, name});
}

TEST_F(PlaceTextTest, ANameIsFoundUnderAnyOfItsAncestorsWithinTheChainLimit)
{
    const auto add = [&](int id, int parent, int level, const QString& name) {
        AddPlaceName(*db, id, parent, level, name);
    };
    add(1, 0, 1, QStringLiteral("England"));
    add(2, 1, 3, QStringLiteral("Kent"));
    add(3, 2, 4, QStringLiteral("Shepway"));
    add(4, 3, 5, QStringLiteral("Hythe"));
    add(5, 0, 1, QStringLiteral("Wales"));
    // A loop of two names and a name that is its own parent.
    add(6, 7, 5, QStringLiteral("Loop"));
    add(7, 6, 4, QStringLiteral("Loop Top"));
    add(8, 8, 5, QStringLiteral("Self"));
    // A chain of 70 names under Wales: "Deep" 64 steps below id 100, 65
    // below id 99.
    add(99, 5, 2, QStringLiteral("Deep Top"));
    for (int id = 100; id < 164; ++id)
        add(id, id - 1, 3, QStringLiteral("Link %1").arg(id));
    add(164, 163, 5, QStringLiteral("Deep"));

    const struct {
        const char* part;
        int parent;
        int found;
    } cases[] = {
        {"Kent", 1, 2}, // a child
        {"Hythe", 1, 4}, // three steps up
        {"Hythe", 2, 4},
        {"Hythe", 5, 0}, // not below Wales
        {"Hythe", 4, 0}, // not below itself
        {"Loop", 1, 0}, // the walk ends in the loop
        {"Loop", 7, 6},
        {"Self", 1, 0},
        {"Self", 8, 8}, // its parent as stored
        {"Deep", 163, 164},
        {"Deep", 100, 164}, // the 64th step up
        {"Deep", 99, 0}, // the 65th
        {"Deep", 5, 0},
    };
    // A parser that keeps the chains it read finds the same, the second
    // round from what it kept.
    CPlaceTextParser keeping(*db);
    keeping.SetKeepNameChains(true);
    for (CPlaceTextParser* parser : {parserOwned.get(), &keeping, &keeping}) {
        SCOPED_TRACE(parser == &keeping ? "keeping" : "plain");
        for (const auto& c : cases) {
            QString part = QString::fromUtf8(c.part);
            SCOPED_TRACE((part + QLatin1Char('/') + QString::number(c.parent)).toStdString());
            EXPECT_EQ(parser->FindPartInNames(part, c.parent, 6, 5), c.found);
            EXPECT_EQ(part, QString::fromUtf8(c.part));
        }
    }
}

// Of the names equal to a part (or to it with a full stop after it), the one
// highest in the hierarchy below the limit wins, the lower id first among
// names of one level; the first of the level wanted ends the search even
// when a higher one follows.
TEST_F(PlaceTextTest, OfEqualNamesTheHighestWinsAndTheLevelWantedEndsTheSearch)
{
    const auto add = [&](int id, int parent, int level, const QString& name) {
        AddPlaceName(*db, id, parent, level, name);
    };
    add(1, 0, 1, QStringLiteral("England"));
    add(2, 1, 3, QStringLiteral("Kent"));
    add(10, 2, 5, QStringLiteral("Dover"));
    add(11, 2, 4, QStringLiteral("Dover"));
    add(14, 2, 4, QStringLiteral("Dover"));
    add(12, 1, 3, QStringLiteral("Dover."));
    add(20, 2, 5, QStringLiteral("Deal"));
    add(21, 0, 3, QStringLiteral("Deal"));

    const struct {
        const char* part;
        int parent;
        int highestLevel;
        int wantedLevel;
        int found;
    } cases[] = {
        {"Dover", 1, 6, 3, 12}, // the form with a full stop is the highest
        {"DOVER", 1, 6, 3, 12}, // in any letter case
        {"Dover", 1, 6, 4, 11}, // the first of the level wanted, not the higher one after it
        {"Dover", 1, 6, 5, 10}, // the first name read is of the level wanted
        {"Dover", 2, 6, 3, 11}, // the full stop form is not below Kent
        {"Dover", 1, 3, 5, 12}, // the names below the limit are passed over
        {"Dover", 1, 2, 5, 0}, // none within the limit
        {"Dover", 0, 6, 5, 12}, // with no parent, only the county level and above
        {"Deal", 0, 6, 5, 21},
        {"Deal", 2, 6, 3, 20}, // the one under Kent
        {"Deal", 1, 6, 3, 20},
        {"Dover.", 1, 6, 3, 12},
        {"Dove", 1, 6, 3, 0},
    };
    for (const auto& c : cases) {
        QString part = QString::fromUtf8(c.part);
        SCOPED_TRACE((part + QLatin1Char('/') + QString::number(c.parent) + QLatin1Char('/')
                         + QString::number(c.highestLevel) + QLatin1Char('/') + QString::number(c.wantedLevel))
                         .toStdString());
        EXPECT_EQ(parserOwned->FindPartInNames(part, c.parent, c.highestLevel, c.wantedLevel), c.found);
        EXPECT_EQ(part, QString::fromUtf8(c.part));
    }
    EXPECT_EQ(count(QStringLiteral("Place Names")), 8) << "a look-up adds nothing";
}

TEST_F(PlaceTextTest, NamesOfOneTextSharingTheirUpperNamesEachKeepTheChainLimit)
{
    // Two stored "Mere" under one upper name X, which lies 6 steps below
    // England: the first 10 steps below X (16 from England), the second,
    // of a better level, 58 below X (64 from England, the last step the
    // walk takes), then with one link more (65: beyond it).
    const auto add = [&](int id, int parent, int level, const QString& name) {
        AddPlaceName(*db, id, parent, level, name);
    };
    // A chain of count links from above, its ids from first; the last id.
    const auto chain = [&](int above, int first, int count) {
        for (int i = 0; i < count; ++i)
            add(first + i, i == 0 ? above : first + i - 1, 3, QStringLiteral("Link %1").arg(first + i));
        return first + count - 1;
    };
    add(1, 0, 1, QStringLiteral("England"));
    const int x = chain(1, 10, 6); // X is 6 steps below England
    add(500, chain(x, 100, 9), 5, QStringLiteral("Mere"));
    add(600, chain(x, 200, 57), 4, QStringLiteral("Mere"));
    QString part = QStringLiteral("Mere");
    EXPECT_EQ(parserOwned->FindPartInNames(part, 1, 6, 3), 600) << "the second, at the limit, has the better level";
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Parent ID] = 300 WHERE [ID] = 600"));
    add(300, 256, 3, QStringLiteral("Link 300"));
    EXPECT_EQ(parserOwned->FindPartInNames(part, 1, 6, 3), 500) << "the second is beyond the limit";
    EXPECT_EQ(parserOwned->FindPartInNames(part, x, 6, 3), 600) << "from X it is in reach";
}

// A batch parser that keeps the parents and levels it read (an import)
// writes, row for row, what one reading them each time writes: the same
// texts, names shared under other parents, sites, a county in the last
// word, and a parse failing at each of its writes in the middle of the
// batch, after which the parser goes on. One that also writes its new rows
// by its own statements (an import) writes them too: places, their flags,
// temples in capitals, site types, accented names, the researcher and a
// name too long for its column, which the sets cut to it.
TEST_F(PlaceTextTest, AParserKeepingChainsWritesWhatAPlainOneWrites)
{
    const QString tooLong = QStringLiteral("Hythe, ") + QString(300, u'x') + QStringLiteral(", England");
    const QByteArray tooLongUtf8 = tooLong.toUtf8();
    const char* const texts[] = {
        "Hythe, Kent, England",
        "Ashford, Kent, England",
        "Kent, Ontario, Canada",
        "Hythe, Kent, Ontario, Canada",
        "Mill Farm, Hythe, Kent, England",
        "Ashby Leicestershire, England",
        "Hythe, Kent, England",
        "Dover, Kent",
        "St Mary's Church, Dover, Kent, England",
        "Kent",
        "Folkestone, Kent, Ontario, Canada",
        "Hythe, Kent, Ontario, Canada",
        "SLAKE, Salt Lake City, Utah, USA",
        "St Mary's Church; Dover, Kent, England",
        "Ålborg Kirke; Ålborg, Nordjylland, Danmark",
        tooLongUtf8.constData(),
        "Smith Farm, Ålborg, Nordjylland, Danmark",
    };
    constexpr int failing = 5; // the parse failing at each of its writes
    const auto run = [&](bool keep, bool direct, int researcher) {
        ClearPlaces();
        doc->SetCurrentResearcher(researcher);
        CPlaceTextParser parser(*db);
        parser.SetConfirmationsOff(true);
        parser.SetKeepNameChains(keep);
        parser.SetDirectNameRows(direct);
        QStringList found;
        for (int i = 0; i < int(std::size(texts)); ++i) {
            const QString text = QString::fromUtf8(texts[i]);
            int nameId = 0;
            int siteId = 0;
            if (i == failing) {
                ExpectAllOrNothingAtEveryWrite(*db, [&] {
                    return parser.ResolveImportPlace(text, &nameId, &siteId, QString(), QString());
                }, text);
            } else {
                parser.ResolveImportPlace(text, &nameId, &siteId, QString(), QString());
            }
            found << QStringLiteral("%1/%2 %3").arg(nameId).arg(siteId).arg(Chain(siteId > 0 ? siteId : nameId).join(u'|'));
        }
        // A temple site an import names in small letters, stored in capitals.
        found << Chain(parser.FindOrAddSiteName(QStringLiteral("logan"), 0, CPlaceTextParser::kTempleType)).join(u'|');
        // The rows without their change stamps, the moment each was written.
        QStringList rows = SortedDump(*db);
        for (QString& row : rows)
            row.truncate(row.lastIndexOf(u'|'));
        return std::pair{found, rows};
    };
    const auto plain = run(false, false, 0);
    const auto keeping = run(true, false, 0);
    EXPECT_EQ(keeping.first, plain.first);
    EXPECT_EQ(keeping.second, plain.second);
    const auto direct = run(true, true, 0);
    EXPECT_EQ(direct.first, plain.first);
    EXPECT_EQ(direct.second, plain.second);
    // With a researcher, whom every new row names.
    const auto plainResearcher = run(false, false, 3);
    const auto directResearcher = run(true, true, 3);
    EXPECT_EQ(directResearcher.first, plainResearcher.first);
    EXPECT_EQ(directResearcher.second, plainResearcher.second);
    EXPECT_NE(directResearcher.second, direct.second);
    // The rows the runs compare: a flag on every place, the temple in
    // capitals as a site of its own type, the long name cut to its column.
    EXPECT_EQ(count(QStringLiteral("Place Flags")), count(QStringLiteral("Places")));
    EXPECT_GT(count(QStringLiteral("Places")), 10);
    EXPECT_TRUE(direct.first.at(12).contains(QStringLiteral("SLAKE@6")));
    EXPECT_TRUE(direct.first.at(14).contains(QStringLiteral("Ålborg Kirke@6")));
    EXPECT_TRUE(direct.first.at(15).contains(QString(255, u'x') + QStringLiteral("@3")));
    EXPECT_FALSE(direct.first.at(15).contains(QString(256, u'x')));
    EXPECT_TRUE(direct.second.filter(QStringLiteral("|SLAKE|")).size() == 1);
    EXPECT_EQ(direct.first.last(), QStringLiteral("LOGAN@6"));
    // The texts met names stored before them, not only new ones.
    EXPECT_EQ(plain.first.at(6), plain.first.at(0));
    EXPECT_NE(plain.first.at(11), plain.first.at(0));
    EXPECT_TRUE(plain.first.at(11).startsWith(plain.first.at(3).section(u' ', 0, 0)));
}

TEST_F(PlaceTextTest, ALoadsParserInsideItsTransactionWritesWhatAPlainOneWrites)
{
    // The parser of a load writes rows directly, reads its flag's number
    // once and, inside the load's transaction, makes no undo point of its
    // own. Each text of the table is parsed the plain way, directly on its
    // own, and directly inside an enclosing transaction that an engine
    // failure undoes whole; the ids found and the rows must not differ.
    struct Case
    {
        const char* text;
        bool failing; // the parse fails at each of its writes in turn first
        bool strayFlag; // a flag row already names the next new place
    };
    const Case cases[] = {
        {"Hythe, Kent, England", true, false}, // the first new place makes the flag
        {"Ashford, Kent, England", false, false},
        {"Folkestone, Kent, England", false, true},
        {"Hythe, Kent, England", false, false}, // all of it stored
        {"Mill Farm, Hythe, Kent, England, 510400N0010500E, 01303 266000", true, false},
        {"Hythe, Kent, England, 510500N0010600E", true, false}, // stored, coordinates only
        {"SLAKE, Salt Lake City, Utah, USA", true, true},
        {"Dover, Kent, England", false, false},
    };
    enum class Mode { kPlain, kDirect, kEnclosed };
    const auto run = [&](Mode mode) {
        ClearPlaces(true);
        CPlaceTextParser parser(*db);
        parser.SetConfirmationsOff(true);
        parser.SetKeepNameChains(mode != Mode::kPlain);
        parser.SetDirectNameRows(mode != Mode::kPlain);
        // Set outside a transaction too, where each parse stays its own.
        parser.SetEnclosedFailsWhole(mode != Mode::kPlain);
        QStringList found;
        for (const Case& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            int nameId = 0;
            int siteId = 0;
            const auto parse = [&] {
                if (mode != Mode::kEnclosed)
                    return parser.ResolveImportPlace(text, &nameId, &siteId, QString(), QString());
                db->BeginTrans();
                try {
                    const bool done = parser.ResolveImportPlace(text, &nameId, &siteId, QString(), QString());
                    if (done)
                        db->CommitTrans();
                    else
                        db->Rollback();
                    return done;
                } catch (const DbException&) {
                    db->Rollback();
                    return false;
                }
            };
            if (c.strayFlag) {
                const int next = value(QStringLiteral("SELECT coalesce(max([ID]), 0) + 1 FROM [Places]")).toInt();
                db->Execute(QStringLiteral("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (?, 1)"), {next});
            }
            // A flag set makes the document read its lookups again.
            doc->SetEventTagsStale(false);
            if (c.failing)
                ExpectAllOrNothingAtEveryWrite(*db, parse, text);
            else
                EXPECT_TRUE(parse()) << qPrintable(text);
            found << QStringLiteral("%1/%2 %3 %4")
                         .arg(nameId)
                         .arg(siteId)
                         .arg(Chain(siteId > 0 ? siteId : nameId).join(u'|'))
                         .arg(doc->Lookups().AreEventTagsStale() ? "stale" : "kept");
        }
        QStringList rows = SortedDump(*db);
        for (QString& row : rows)
            row.truncate(row.lastIndexOf(u'|'));
        return std::pair{found, rows};
    };
    const auto plain = run(Mode::kPlain);
    const auto direct = run(Mode::kDirect);
    const auto enclosed = run(Mode::kEnclosed);
    EXPECT_EQ(direct.first, plain.first);
    EXPECT_EQ(direct.second, plain.second);
    EXPECT_EQ(enclosed.first, plain.first);
    EXPECT_EQ(enclosed.second, plain.second);
    // What the runs compare: one RECENT flag, on every place once (the
    // stray rows as they were), the telephone on its place.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Flag Names] WHERE [Tag] = 'RECENT'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Flags] f JOIN [Place Flag Names] n "
                                   "ON n.[Flag ID] = f.[Flag ID] WHERE n.[Tag] = 'RECENT'")).toInt(),
        count(QStringLiteral("Places")));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Flags] GROUP BY [Place ID] ORDER BY 1 DESC LIMIT 1"))
                  .toInt(),
        1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Flag ID] FROM [Place Flag Names] WHERE [Tag] = 'RECENT'")).toInt(), 1)
        << "the stray rows name the flag the places get";
    EXPECT_TRUE(enclosed.first.at(0).endsWith(QLatin1String(" stale")));
    EXPECT_EQ(enclosed.first.at(3), enclosed.first.at(0).chopped(6) + QLatin1String(" kept"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Contacts] WHERE [Telephone] = '01303 266000'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Places] WHERE [Latitude] = 510500")).toInt(), 1);
    EXPECT_GT(count(QStringLiteral("Places")), 10);
}

TEST_F(PlaceTextTest, AParserKeepingNamesFindsWhatAPlainOneFinds)
{
    // A parser keeping names reads the rows of a text once and adds the
    // names it writes to them; names written by another hand are announced.
    // Equal names in other letter case, with a full stop, under other
    // parents and at other levels must resolve as a plain parser resolves
    // them, to the same ids.
    const char* const texts[] = {
        "Hythe, Kent, England",
        "Hythe, Kent, Ontario, Canada",
        "Sandgate, KENT, England",
        "Deal, Kent., England",
        "Kent., Ontario, Canada",
        "Wye, kent., Ontario, Canada",
        "Hythe, Kent, England",
        "HYTHE, Kent, Ontario, Canada",
        "Hythe., Kent, England",
        "Hythe, Kent., England",
        "Ashby Kent, England",
        "Dover, Kent",
        "Kent",
        "Kent, Canada",
        "Mill Farm; Hythe, Kent, England",
        "MILL FARM; Hythe, Kent, Ontario, Canada",
        "Kent., Quebec, Canada",
        "Lydd, Kent, Quebec, Canada", // the name with the stop, made after the one without was read
        "Folkestone, Kent, Ontario, Canada",
        "Folkestone, Kent, England", // written behind the parser first
    };
    constexpr int behind = 19;
    const auto run = [&](bool keep) {
        ClearPlaces();
        CPlaceTextParser parser(*db);
        parser.SetConfirmationsOff(true);
        parser.SetKeepNameChains(keep);
        parser.SetDirectNameRows(keep);
        QStringList found;
        for (int i = 0; i < int(std::size(texts)); ++i) {
            const QString text = QString::fromUtf8(texts[i]);
            if (i == behind) {
                // As a load adds a name of a place record of its file.
                const int kent = value(QStringLiteral("SELECT min(n.[ID]) FROM [Place Names] n JOIN [Place Names] p "
                                                      "ON p.[ID] = n.[Parent ID] WHERE n.[Name] = 'Kent' "
                                                      "AND p.[Name] = 'England'")).toInt();
                db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Name], "
                                           "[Flags]) VALUES (0, 5, ?, 'Folkestone', 1)"),
                    {kent});
                parser.ForgetKeptNames();
            }
            int nameId = 0;
            int siteId = 0;
            EXPECT_TRUE(parser.ResolveImportPlace(text, &nameId, &siteId, QString(), QString())) << qPrintable(text);
            found << QStringLiteral("%1/%2 %3").arg(nameId).arg(siteId).arg(Chain(siteId > 0 ? siteId : nameId).join(u'|'));
        }
        QStringList rows = SortedDump(*db);
        for (QString& row : rows)
            row.truncate(row.lastIndexOf(u'|'));
        return std::pair{found, rows};
    };
    const auto plain = run(false);
    const auto keeping = run(true);
    EXPECT_EQ(keeping.first, plain.first);
    EXPECT_EQ(keeping.second, plain.second);
    // What the runs compare: the case and full-stop forms found the names
    // stored before them; the name written behind the parser was found.
    EXPECT_EQ(plain.first.at(6), plain.first.at(0));
    EXPECT_TRUE(plain.first.at(2).endsWith(QLatin1Char('|') + plain.first.at(0).section(u'|', 1)));
    EXPECT_EQ(plain.first.at(7).section(u' ', 0, 0), plain.first.at(1).section(u' ', 0, 0));
    // A text's full stop makes a name of its own, which the same text
    // finds again.
    EXPECT_TRUE(plain.first.at(3).contains(QLatin1String("|Kent.@3|England@2")));
    EXPECT_TRUE(plain.first.at(9).endsWith(QLatin1Char('|') + plain.first.at(3).section(u'|', 1)));
    EXPECT_EQ(plain.first.at(5).section(u'|', 1), plain.first.at(4).section(u' ', 1));
    // A country's name found under a lower level of it.
    EXPECT_EQ(plain.first.at(13).section(u' ', 1), plain.first.at(1).section(u'|', 1));
    EXPECT_TRUE(plain.first.at(17).endsWith(QLatin1Char('|') + plain.first.at(16).section(u' ', 1)));
    EXPECT_TRUE(plain.first.at(16).contains(QLatin1String(" Kent.@")));
    EXPECT_TRUE(plain.first.at(19).startsWith(QStringLiteral("%1/").arg(value(QStringLiteral(
        "SELECT [ID] FROM [Place Names] WHERE [Name] = 'Folkestone' AND [Place ID] = 0")).toInt())));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Names] WHERE [Name] = 'Folkestone'")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Names] WHERE [Name] = 'Folkestone' AND [Place ID] = 0"))
                  .toInt(),
        1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Names] WHERE [Name] = 'Kent'")).toInt(), 2);
}

TEST_F(PlaceTextTest, ALastPartAfterATopLevelNameIsASiteUnlessStoredAboveOne)
{
    // After a name of the top level, a last part that is no stored name, or
    // only a site's, is the text's site; one stored at another level stays
    // where it stands.
    parserOwned->SetConfirmationsOff(true);
    ASSERT_GT(parserOwned->AddNewPlaceName(QStringLiteral("Utopia"), 0, 1, -1, QString()), 0);
    ASSERT_GT(Parse(QStringLiteral("Hythe, Kent, England")), 0);
    ASSERT_GT(Parse(QStringLiteral("Old Mill; Hythe, Kent, England")), 0);
    struct Case
    {
        const char* text;
        const char* chain;
    };
    const Case cases[] = {
        {"Mill Farm, Utopia, Sunny Acres", "Sunny Acres@6|Mill Farm@5|Utopia@1"},
        {"Mill Farm, Utopia, Old Mill", "Old Mill@6|Mill Farm@5|Utopia@1"},
        {"Mill Farm, Utopia, Hythe", "Mill Farm@6|Utopia@5|Hythe@3"},
    };
    for (const Case& c : cases) {
        const int id = Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(Chain(id).join(u'|'), QString::fromUtf8(c.chain)) << c.text;
    }
}

} // namespace
