// The program's own place records read back as the file gives them: each
// name at its record's level, under the name whose full text follows its own,
// whatever order the records come in; event places that name a record are
// that record's name.
#include "gedcom/GEDCOMImportSupport.h"

#include "places/PlaceText.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

class GedcomImportPlacesTest : public GedcomImportTest
{
public:
    void ImportClean(const QStringList& lines)
    {
        ASSERT_TRUE(Import(lines)) << logText();
        EXPECT_TRUE(NoDanglingReferences(*db));
    }
    // Every place name as "name|level|place level|parent name|place type",
    // sorted: the hierarchy the import built.
    QStringList hierarchy()
    {
        QStringList out;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT n.[Name], n.[Level], p.[Level], ifnull(up.[Name], ''), p.[Type] FROM [Place Names] n "
                 "JOIN [Places] p ON p.[ID] = n.[Place ID] LEFT JOIN [Place Names] up ON up.[ID] = n.[Parent ID] "
                 "ORDER BY 1, 4")))
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(row[0].toString())
                       .arg(row[1].toInt())
                       .arg(row[2].toInt())
                       .arg(row[3].toString())
                       .arg(row[4].toInt());
        return out;
    }
    int nameId(const QString& name)
    {
        return value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = ?"), {name}).toInt();
    }
    int eventPlace(const QString& tag)
    {
        return value(QStringLiteral("SELECT [Place] FROM [Events] WHERE [Tag] = ?"), {tag}).toInt();
    }
};

// A parish, a county without a state and a site, the way the export writes
// them (places by number, so a child may come before its parent), with
// events at three of them.
const QStringList kPlaces = {"0 @I1@ INDI", "1 NAME Ann /Ash/", "1 BIRT", "2 PLAC Ashby Parva, Kent, England", "1 BURI",
    "2 PLAC Record Office, Kent, England", "1 RESI", "2 PLAC Kent, England", "0 @P1@ _PLACE", "1 LEVEL 4",
    "1 @LN1@ NAME Ashby Parva, Kent, England", "1 @LN2@ NAME Esseby, Kent, England", "2 FLAGS Historical",
    "0 @P2@ _PLACE", "1 LEVEL 3", "1 @LN3@ NAME Kent, England", "0 @P3@ _PLACE", "1 LEVEL 1", "1 @LN4@ NAME England",
    "0 @P4@ _PLACE", "1 LEVEL 6", "1 TYPE Archive", "1 @LN5@ NAME Record Office, Kent, England"};

TEST_F(GedcomImportPlacesTest, NamesTakeTheLevelsAndParentsOfTheFile)
{
    ImportClean(File(kPlaces));
    // The parser alone would give the parish the level of a settlement and
    // the county that of a state; the file's levels stand, each name once.
    EXPECT_EQ(hierarchy(), QStringList({"Ashby Parva|4|4|Kent|0", "England|1|1||0", "Esseby|4|4|Kent|0",
                               "Kent|3|3|England|0", "Record Office|6|6|Kent|0"}));
    // Both names of the parish are names of one place.
    EXPECT_EQ(value(QStringLiteral("SELECT count(DISTINCT [Place ID]) FROM [Place Names] WHERE [Name] IN "
                                   "('Ashby Parva', 'Esseby')"))
                  .toInt(),
        1);
    EXPECT_EQ(count(QStringLiteral("Places")), 4);
    // Events at a name of the file are at that name: the site as a site.
    EXPECT_EQ(eventPlace(QStringLiteral("BIRT")), nameId(QStringLiteral("Ashby Parva")));
    EXPECT_EQ(eventPlace(QStringLiteral("BURI")), nameId(QStringLiteral("Record Office")));
    EXPECT_EQ(eventPlace(QStringLiteral("RESI")), nameId(QStringLiteral("Kent")));
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Place Names] WHERE [Name] = 'Esseby'")).toInt(), 8);
}

TEST_F(GedcomImportPlacesTest, PlacesAlreadyStoredAreTheFilesPlaces)
{
    // The database knows England and Kent at the file's levels, and a Kent
    // at another level that is not the file's.
    CPlaceTextParser parser(*db);
    parser.SetConfirmationsOff(true);
    const int england = parser.AddNewPlaceName(QStringLiteral("England"), 0, 1, -1, QString());
    ASSERT_GT(england, 0);
    ASSERT_GT(parser.AddNewPlaceName(QStringLiteral("Kent"), england, 3, -1, QString()), 0);
    ASSERT_GT(parser.AddNewPlaceName(QStringLiteral("Kent"), england, 2, -1, QString()), 0);
    ImportClean(File(kPlaces));
    EXPECT_EQ(hierarchy(), QStringList({"Ashby Parva|4|4|Kent|0", "England|1|1||0", "Esseby|4|4|Kent|0",
                               "Kent|3|3|England|0", "Kent|2|2|England|0", "Record Office|6|6|Kent|0"}));
    const int kent = value(QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Name] = 'Kent' AND [Level] = 3")).toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] FROM [Place Names] WHERE [Name] = 'Ashby Parva'")).toInt(), kent);
    EXPECT_EQ(eventPlace(QStringLiteral("RESI")), kent);
    // The places made in advance for England and Kent went again: three
    // stored before, the parish and the record office added.
    EXPECT_EQ(count(QStringLiteral("Places")), 5);
}

TEST_F(GedcomImportPlacesTest, RecordsWithoutTheirParentsInTheFile)
{
    struct Case
    {
        const char* title;
        QStringList records;
        QStringList expected; // the hierarchy
        int places; // rows of [Places]: a place made in advance and not used is gone
    };
    const Case cases[] = {
        // The parts above a name the file does not hold are found or made
        // by the place parser; the name keeps its own text and level.
        {"no parent record", {"0 @P1@ _PLACE", "1 LEVEL 4", "1 @LN1@ NAME Ashby, Kent, England"},
            {"Ashby|4|4|Kent|0", "England|2|2||0", "Kent|3|3|England|0"}, 3},
        // A record without a level is parsed as a typed text is.
        {"no level", {"0 @P1@ _PLACE", "1 @LN1@ NAME Ashby, Kent, England"},
            {"Ashby|5|5|Kent|0", "England|2|2||0", "Kent|3|3|England|0"}, 3},
        // A first level name with commas is one name, as the file wrote it.
        {"one name at the top", {"0 @P1@ _PLACE", "1 LEVEL 1", "1 @LN1@ NAME Derby, Derbyshire, England"},
            {"Derby, Derbyshire, England|1|1||0"}, 1},
        // The type of a site is there before an event of the file, read
        // before the record, looks for the site by its type.
        {"a temple", {"0 @I1@ INDI", "1 BAPL", "2 TEMP SLAKE", "0 @P1@ _PLACE", "1 LEVEL 6", "1 TYPE Temple (LDS)",
                         "1 @LN1@ NAME SLAKE"},
            {"SLAKE|6|6||16"}, 1},
        // Two places each under a further name of the other: one of them
        // is made at the top, each name once.
        {"a loop", {"0 @P1@ _PLACE", "1 LEVEL 2", "1 @LN1@ NAME Ashby, Brook Two", "1 @LN2@ NAME Ashby Two",
                       "0 @P2@ _PLACE", "1 LEVEL 2", "1 @LN3@ NAME Brook, Ashby Two", "1 @LN4@ NAME Brook Two"},
            {"Ashby|2|2|Brook Two|0", "Ashby Two|2|2||0", "Brook|2|2||0", "Brook Two|2|2||0"}, 2},
        // A second record with a key already read is not read.
        {"a key twice", {"0 @P1@ _PLACE", "1 LEVEL 1", "1 @LN1@ NAME England", "0 @P2@ _PLACE", "1 LEVEL 1",
                            "1 @LN2@ NAME Wales", "0 @P1@ _PLACE", "1 LEVEL 1", "1 @LN3@ NAME Scotland"},
            {"England|1|1||0", "Wales|1|1||0"}, 2},
        // A further name whose text ends in its own place's first name is
        // not put under that name: no place lies above itself.
        {"under its own place",
            {"0 @P1@ _PLACE", "1 LEVEL 1", "1 @LN1@ NAME Tasmania", "1 @LN2@ NAME Van Diemen, Tasmania"},
            {"Tasmania|1|1||0", "Van Diemen|1|1||0"}, 1},
        // A name the file gives with its level is found by the texts that
        // name it (the records are made before any event is read), though
        // the parser looked for that name before it was written.
        {"a name looked for before the file wrote it",
            {"0 @I1@ INDI", "1 BIRT", "2 PLAC Sandgate, Folkestone, Kent, England", "0 @P1@ _PLACE",
                "1 @LN1@ NAME Kent, Ontario, Canada", "0 @P2@ _PLACE", "1 @LN2@ NAME Folkestone, Kent, Ontario, Canada",
                "0 @P3@ _PLACE", "1 LEVEL 5", "1 @LN3@ NAME Folkestone, Kent, England"},
            {"Canada|2|2||0", "England|2|2||0", "Folkestone|6|6|Kent|0", "Folkestone|5|5|Kent|0", "Kent|3|3|England|0",
                "Kent|5|5|Ontario|0", "Ontario|3|3|Canada|0", "Sandgate|6|6|Folkestone|0"},
            8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        for (const char* table : {"Places", "Place Names", "Place Flags", "Notes", "Events", "Individual Names", "Individuals",
                 "Individual Flags"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
        ImportClean(File(c.records));
        EXPECT_EQ(hierarchy(), c.expected);
        EXPECT_EQ(count(QStringLiteral("Places")), c.places);
    }
}

// A name without a parent record goes under parts found above its own
// level: a stored name of that same level is not its parent.
TEST_F(GedcomImportPlacesTest, APartAboveANameIsNotOfItsLevel)
{
    CPlaceTextParser parser(*db);
    parser.SetConfirmationsOff(true);
    const int stored = parser.AddNewPlaceName(QStringLiteral("Kent"), 0, 3, -1, QString());
    ASSERT_GT(stored, 0);
    ImportClean(File({"0 @P1@ _PLACE", "1 LEVEL 3", "1 @LN1@ NAME Ashby, Kent"}));
    const QList<QVariantList> ashby =
        db->Query(QStringLiteral("SELECT [Level], [Parent ID] FROM [Place Names] WHERE [Name] = 'Ashby'"));
    ASSERT_EQ(ashby.size(), 1);
    EXPECT_EQ(ashby[0][0].toInt(), 3);
    const int parent = ashby[0][1].toInt();
    EXPECT_NE(parent, stored);
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [ID] = ?"), {parent}).toString(), "Kent");
    EXPECT_EQ(count(QStringLiteral("Place Names")), 3);
}

TEST_F(GedcomImportPlacesTest, AChainOfParentsThatComeAfterTheirChildren)
{
    // Each record's parent comes after it, as deep as a line of the file
    // allows: every name is made once, under the right parent.
    constexpr int kChain = 150;
    QStringList texts{QStringLiteral("P0")};
    for (int i = 1; i < kChain; ++i)
        texts.prepend(QStringLiteral("P%1, ").arg(i) + texts.first());
    QStringList records;
    for (int i = 0; i < kChain; ++i)
        records << QStringLiteral("0 @P%1@ _PLACE").arg(i) << QStringLiteral("1 LEVEL 2")
                << QStringLiteral("1 @LN%1@ NAME ").arg(i) + texts[i];
    ImportClean(File(records));
    EXPECT_EQ(count(QStringLiteral("Place Names")), kChain);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Names] n JOIN [Place Names] up ON up.[ID] = n.[Parent ID] "
                                   "WHERE 'P' || (CAST(substr(n.[Name], 2) AS INTEGER) - 1) = up.[Name]"))
                  .toInt(),
        kChain - 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] FROM [Place Names] WHERE [Name] = 'P0'")).toInt(), 0);
}

TEST_F(GedcomImportPlacesTest, ARepositoryIsTheFilesPlaceOfItsName)
{
    ImportClean(File(kPlaces
        + QStringList{"0 @RP1@ REPO", "1 NAME Record Office", "0 @S1@ SOUR", "1 TITL Registers", "1 REPO @RP1@"}));
    EXPECT_EQ(count(QStringLiteral("Places")), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT [Repository Ref] FROM [Sources]")).toInt(), nameId(QStringLiteral("Record Office")));
}

TEST_F(GedcomImportPlacesTest, EveryRowWriteFailureUndoesThePlaces)
{
    ASSERT_EQ(Analyse(File(kPlaces)), GedcomOpenResult::Analysed);
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        return options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false);
    }, QStringLiteral("GEDCOM import of places"));
    EXPECT_GT(writes, 10);
    EXPECT_EQ(count(QStringLiteral("Place Names")), 5);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

} // namespace

namespace {

// Event places of another program's file read back as the file writes them:
// each text's parts are the stored levels, whoever else in the file or the
// database has a name of the same spelling somewhere else.
TEST_F(GedcomImportPlacesTest, EventPlacesAreStoredAsTheFileWritesThem)
{
    struct Case
    {
        const char* title;
        QStringList stored; // typed into the database before the import
        QStringList texts; // PLAC values of the file, one event each
        int names; // rows of [Place Names] after the import
    };
    const Case cases[] = {
        {"a county taken for a state of the same name", {},
            {"Albany, Delaware, Indiana, USA", "Milford, Kent, Delaware, USA"}, 7},
        {"a state taken for a county the user has", {"Albany, Delaware, Indiana, USA"},
            {"Milford, Kent, Delaware, USA"}, 7},
        {"an earlier lower-case spelling with more levels", {},
            {"bristol, Gloucestershire, England", "Bristol, England"}, 4},
        {"no country borrowed from another place", {"Lincoln, Lincolnshire, England"}, {"Lincoln, Cathedral"}, 5},
        {"a number is a level of its own", {}, {"Fairview, 45123, Greene County, OH, USA"}, 5},
        {"a postal code after a blank", {}, {"Paris 75001, France"}, 2},
        {"a county's name as the last word", {}, {"Leicester, Leicestershire, England", "Ashby Leicestershire, England"},
            4},
        {"a country before the last part", {}, {"York, England", "Selby, England, Yorkshire"}, 5},
        {"full stops and an alternative", {}, {"Boston, Suffolk, Mass., U.S.A.", "Hale, or Hull, Kent"}, 7},
        {"more parts than levels", {}, {"Pew 3, Nave, St Mary, Hill Street, Ashby, Kent, England"}, 7},
        {"upper levels shared", {}, {"Springfield, Sangamon, Illinois, USA", "Chicago, Cook, Illinois, USA"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        for (const char* table : {"Places", "Place Names", "Place Flags", "Notes", "Events", "Individual Names",
                 "Individuals", "Individual Flags"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
        CPlaceTextParser typed(*db);
        typed.SetConfirmationsOff(true);
        for (const QString& text : c.stored)
            ASSERT_GT(typed.ParsePlaceText(text, 0, 6, 1, -1, QString()), 0);
        QStringList records{"0 @I1@ INDI", "1 NAME Ann /Ash/"};
        for (const QString& text : c.texts)
            records << QStringLiteral("1 RESI") << QStringLiteral("2 PLAC ") + text;
        ImportClean(File(records));
        // Each event's place text: its modifier, then its name and the
        // names above it, parent by parent.
        QStringList places;
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [Place], coalesce([Place Modifier], '') FROM [Events] ORDER BY [ID]"))) {
            QStringList parts;
            for (int at = row[0].toInt(); at > 0 && parts.size() < 20;) {
                const QList<QVariantList> name =
                    db->Query(QStringLiteral("SELECT [Name], coalesce([Parent ID], 0) FROM [Place Names] WHERE [ID] = ?"), {at});
                if (name.isEmpty())
                    break;
                parts << name[0][0].toString();
                at = name[0][1].toInt();
            }
            places << (row[1].toString().isEmpty() ? QString() : row[1].toString() + u' ') + parts.join(QStringLiteral(", "));
        }
        EXPECT_EQ(places, c.texts);
        EXPECT_EQ(count(QStringLiteral("Place Names")), c.names) << hierarchy().join(u';').toStdString();
    }
}

} // namespace
