// The records of the program's own tags: places, correspondence, research
// targets, project objectives, lists, templates, identifier types and flag
// definitions, each from a small database filled by SQL.
#include "gedcom/GEDCOMExportSupport.h"

#include "foundation/DateParser.h"

namespace {

// Gives the tests three people and empty definition tables; each test adds its own rows and
// compares whole records. ExportChecked exports, checks the file's form and returns its lines,
// while Body drops the head line, so expected lists begin with the first line below it. The
// database lasts for the whole test, so loops delete the rows of the previous case before they
// insert the next.
class DefinitionsFixture : public GedcomExportTest
{
public:
    void SetUp() override
    {
        GedcomExportTest::SetUp();
        // Keeps change dates out of the records, which are compared line by line.
        options.m_bChangeDates = 0;
        // The test's definitions alone, whatever a new database brings.
        for (const char* table : {"Event Tags", "Event Templates", "Event Roles", "Identifier Types", "Flag Names",
                 "Place Flag Names", "Media Flag Names", "Source Templates"})
            Sql(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
        Person(1, "Ann /Ashby/");
        Person(2, "Ben /Ashby/");
        Person(3, "Cat /Cole/");
        SelectEveryone();
    }
    // The id of the name is ten times that of the person, so person 1 has name 10.
    // ResearchTargetTypesAndPointers counts on this when it expects @N10@.
    void Person(int id, const char* name)
    {
        // Dead long ago: the living filter leaves them alone.
        QString died = QStringLiteral("1 JAN 1900");
        Sql(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex], [To Date]) VALUES (?, 'F', ?)"),
            {id, ParseDate(died, kParseSilent)});
        Sql(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal], [Flags], [Type]) "
                           "VALUES (?, ?, ?, 1, 2, 1)"),
            {id * 10, id, QString::fromLatin1(name)});
    }
    void Place(int id, int level, int type, int latitude = 0, int longitude = 0, int flags = 0)
    {
        Sql(QStringLiteral("INSERT INTO [Places] ([ID], [Level], [Type], [Latitude], [Longitude], [Flags]) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {id, level, type, latitude, longitude, flags});
    }
    // The parent is fixed at 0, so no name hangs below another. The level is passed again and has
    // to be kept equal to that of the place by the caller.
    void PlaceName(int id, int place, int level, const char* name, int sequence = 0, int flags = 0, int output = 0)
    {
        Sql(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Sequence], "
                           "[Flags], [Output]) VALUES (?, ?, ?, 0, ?, ?, ?, ?)"),
            {id, place, level, QString::fromLatin1(name), sequence, flags, output});
    }
    // A function that returns a value cannot use the ASSERT macros, so a failed export is recorded
    // and the lines are still returned for the caller to compare.
    QStringList ExportChecked()
    {
        EXPECT_TRUE(Export());
        const QStringList problems = CheckGedcom55(Bytes());
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        return Lines();
    }
    // The lines of a record after its head.
    QStringList Body(const QString& head) const { return Record(head).mid(1); }
};

} // namespace

TEST_F(DefinitionsFixture, PlaceTypeIsWrittenForLocalSitesOnly)
{
    options.m_bPlaces = 1;
    struct Case
    {
        int level, type;
        const char* line; // nullptr: no TYPE line
    };
    // Type 3 gets its word at level 6 but not at level 5. Type 0 is a real type, Archive, and not
    // a missing one. 16 still has a word, while 17 and -1 lie outside the list and write no TYPE
    // line, though the record itself stays.
    const Case cases[] = {{5, 3, nullptr}, {6, 3, "1 TYPE Church/Religious"}, {6, 0, "1 TYPE Archive"},
        {6, 16, "1 TYPE Temple (LDS)"}, {6, 17, nullptr}, {6, -1, nullptr}};
    for (const Case& c : cases) {
        Sql(QStringLiteral("DELETE FROM [Places]"));
        Place(7, c.level, c.type);
        ExportChecked();
        QStringList expected{"1 LEVEL " + QString::number(c.level)};
        if (c.line)
            expected << QString::fromLatin1(c.line);
        EXPECT_EQ(Body(QStringLiteral("0 @P7@ _PLACE")), expected) << c.level << ' ' << c.type;
    }
}

TEST_F(DefinitionsFixture, CoordinateForms)
{
    options.m_bPlaces = 1;
    struct Case
    {
        int latitude, longitude;
        const char* lat; // nullptr: no line
        const char* lon;
    };
    // A coordinate holds degrees, minutes and seconds run together, with the sign for the
    // hemisphere: -451230 splits into 45, 12 and 30 and is south. Longitude degrees are padded to
    // three digits, so 741530 starts with 074. Since 0 means no coordinate, a true zero is stored
    // as 3600000, which is 360 degrees and comes out as 00 00 00.
    const Case cases[] = {
        {0, 0, nullptr, nullptr},
        {-451230, 741530, "1 LAT 45 12 30 S", "1 LONG 074 15 30 E"},
        {451230, -741530, "1 LAT 45 12 30 N", "1 LONG 074 15 30 W"},
        {3600000, 3600000, "1 LAT 00 00 00 N", "1 LONG 000 00 00 E"},
        {900000, -1800000, "1 LAT 90 00 00 N", "1 LONG 180 00 00 W"},
    };
    for (const Case& c : cases) {
        Sql(QStringLiteral("DELETE FROM [Places]"));
        Place(3, 1, 0, c.latitude, c.longitude);
        ExportChecked();
        QStringList expected{"1 LEVEL 1"};
        if (c.lat)
            expected << QString::fromLatin1(c.lat);
        if (c.lon)
            expected << QString::fromLatin1(c.lon);
        EXPECT_EQ(Body(QStringLiteral("0 @P3@ _PLACE")), expected) << c.latitude;
    }
    // A null coordinate is none.
    Sql(QStringLiteral("UPDATE [Places] SET [Latitude] = NULL, [Longitude] = NULL"));
    ExportChecked();
    EXPECT_EQ(Body(QStringLiteral("0 @P3@ _PLACE")), QStringList{"1 LEVEL 1"});
}

TEST_F(DefinitionsFixture, PlaceNamesWithFlagWordsAndOutput)
{
    options.m_bPlaces = 1;
    // The place's flags are a bit set: 1 | 4 gives "Historical Wellknown ". Each word is followed
    // by a blank, the last one too, and the expected lines must keep it. Names have a word list of
    // their own, where 1 | 8 gives "Standard Historical ".
    Place(4, 5, 0, 0, 0, 1 | 4);
    // Listed in their sequence, not their ids.
    PlaceName(41, 4, 5, "Hobart", 2, 1 | 8, 1);
    // Sequence 1 puts this name first although it is inserted second. Flags and output of 0 write
    // no line, so nothing stands below it.
    PlaceName(40, 4, 5, "Hobarton", 1, 0, 0);
    PlaceName(42, 4, 5, "Hobart Town", 3, 2 | 4 | 16 | 32, 3);
    Sql(QStringLiteral("INSERT INTO [Place Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES "
                       "(1, 'CAPITAL', 0, 'Capital city'), (2, '', 0, 'Port')"));
    // The links are made in the order 2, 1, yet CAPITAL is expected before PORT. The line for flag
    // 2 is its name in capitals, Port becoming PORT.
    Sql(QStringLiteral("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (4, 2), (4, 1)"));
    // The reference type says what a note hangs on: A is a place name, so its note goes to level 2
    // below Hobart, and P is the place, whose note stands at level 1. Note type R adds the _TYPE
    // Research line; G adds none.
    Sql(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('A', 41, 'G', 'Named in 1881'), "
                       "('P', 4, 'R', 'Check the council rolls')"));
    const QStringList lines = ExportChecked();
    EXPECT_EQ(Body(QStringLiteral("0 @P4@ _PLACE")),
        (QStringList{"1 LEVEL 5", "1 NAME Hobarton", "1 NAME Hobart", "2 FLAGS Standard Historical ", "2 OUTPUT Standard",
            "2 NOTE Named in 1881", "1 NAME Hobart Town", "2 FLAGS Short Autoreplace Theprefix Postal ",
            "2 OUTPUT Std-Var", "1 FLAGS Historical Wellknown ", "1 _FLAG CAPITAL", "1 _FLAG PORT",
            "1 NOTE Check the council rolls", "2 _TYPE Research"}));
    // The default form has no ids on NAME lines; the field-code forms have.
    options.m_nForm = 2;
    EXPECT_TRUE(Export());
    // The first line of the body is LEVEL, so the two names start at index 1.
    EXPECT_EQ(Body(QStringLiteral("0 @P4@ _PLACE")).mid(1, 2), (QStringList{"1 @LN40@ NAME Hobarton", "1 @LN41@ NAME Hobart"}));
    // Places off: no record.
    options.m_nForm = 1;
    options.m_bPlaces = 0;
    EXPECT_FALSE(ExportChecked().join(u'\n').contains(QStringLiteral("_PLACE")));
}

TEST_F(DefinitionsFixture, APlaceWithoutNamesStillWritesItsRecord)
{
    options.m_bPlaces = 1;
    // Each coordinate is judged alone: the longitude of 0 drops only the LONG line, and LAT is
    // still written.
    Place(9, 2, 0, 451230, 0, 2);
    Sql(QStringLiteral("UPDATE [Places] SET [ADM] = 'TAS', [Place Sort Date] = ?, [Place Date] = '' WHERE [ID] = 9"),
        {QVariant(0)});
    ExportChecked();
    EXPECT_EQ(Body(QStringLiteral("0 @P9@ _PLACE")),
        (QStringList{"1 LEVEL 2", "1 ADM TAS", "1 FLAGS Default ", "1 LAT 45 12 30 N"}));
}

TEST_F(DefinitionsFixture, CorrespondenceDirectionAndCorrespondent)
{
    options.m_bCorrespondence = 1;
    // Type 54 below points to a place, which needs places in the file so that @P3@ has a record.
    options.m_bPlaces = 1;
    Place(3, 1, 0);
    Sql(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (5, 'Ruth Field')"));
    struct Case
    {
        const char* sr;
        int type;      // [Correspondent Type]; -1 null
        int who;
        const char* line; // nullptr: no FROM or TO line
    };
    // SR decides the direction: 1 gives FROM and 0 gives TO. The correspondent type decides the
    // kind of record: 0 or null is a person, 54 a place, 7 and 60 a researcher. When the id has no
    // record in the file, as with person 9, place 8 or researcher 6, the line is left out and no
    // pointer dangles; the rest of the record is unaffected.
    const Case cases[] = {
        {"1", 0, 2, "1 FROM @I2@"},
        {"0", 0, 2, "1 TO @I2@"},
        {"1", -1, 2, "1 FROM @I2@"},
        {"0", 0, 9, nullptr},        // not chosen for export
        {"0", 54, 3, "1 TO @P3@"},
        {"1", 54, 8, nullptr},       // a place the file does not hold
        {"0", 60, 5, "1 TO @SM5@"},  // a researcher: the submitter record
        {"1", 7, 5, "1 FROM @SM5@"},
        {"0", 60, 6, nullptr},       // no such researcher
    };
    for (const Case& c : cases) {
        Sql(QStringLiteral("DELETE FROM [Correspondence]"));
        // Type 3 is the one written as letter. The date of 0 adds no line to the record.
        Sql(QStringLiteral("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Name], [Correspondent], "
                           "[Correspondent Type], [Date]) VALUES (4, ?, 3, 'Letter to the parish', ?, ?, 0)"),
            {QString::fromLatin1(c.sr), c.who, c.type < 0 ? QVariant() : QVariant(c.type)});
        const QStringList lines = ExportChecked();
        QStringList expected{"1 TYPE letter", "1 NAME Letter to the parish"};
        if (c.line)
            expected << QString::fromLatin1(c.line);
        EXPECT_EQ(Body(QStringLiteral("0 @CR4@ _CORR")), expected) << c.sr << ' ' << c.type << ' ' << c.who;
        // The researcher's record is in the file whenever it is pointed to.
        if (c.line && QByteArray(c.line).contains("SM5")) {
            EXPECT_TRUE(lines.contains(QStringLiteral("0 @SM5@ SUBM")));
        }
    }
}

TEST_F(DefinitionsFixture, CorrespondenceTypeWordsAndFile)
{
    options.m_bCorrespondence = 1;
    struct Case
    {
        int type;
        const char* line;
    };
    // 6 and -1 have no word, so TYPE is dropped while FILE and NOTE are still written.
    const Case cases[] = {{0, "1 TYPE call"}, {5, "1 TYPE visit"}, {6, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        Sql(QStringLiteral("DELETE FROM [Correspondence]"));
        // No correspondent is given, so there is no TO line although SR is '0'.
        Sql(QStringLiteral("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Storage Filename], [Description], [Date]) "
                           "VALUES (1, '0', ?, 'letters/1901.pdf', 'Asked for the baptisms', 0)"),
            {c.type});
        ExportChecked();
        QStringList expected;
        if (c.line)
            expected << QString::fromLatin1(c.line);
        expected << "1 FILE letters/1901.pdf" << "1 NOTE Asked for the baptisms";
        EXPECT_EQ(Body(QStringLiteral("0 @CR1@ _CORR")), expected) << c.type;
    }
}

TEST_F(DefinitionsFixture, ResearchTargetTypesAndPointers)
{
    options.m_bResearch = 1;
    options.m_bPlaces = 1;
    Place(2, 1, 0);
    PlaceName(17, 2, 1, "Tasmania");
    struct Case
    {
        int type, main, sub, form;
        QStringList lines;
    };
    // Type packs two codes: the low byte is the main type and the next byte the sub type. 514 is 2
    // * 256 + 2, so Place with Parents Link; 258 is 256 + 2, so Place with Name Variant; 768 is 3
    // * 256, so Individual with Event. Ids of kinds that have records become pointers, others stay
    // plain numbers, such as SUBID 40. Main type 5 has no word and loses its MAINTYPE line, but
    // keeps MAINID 3. A sub id of 0 writes nothing.
    const Case cases[] = {
        {514, 2, 40, 1, {"1 MAINTYPE Place", "1 SUBTYPE Parents Link", "1 MAINID @P2@", "1 SUBID 40"}},
        {258, 2, 17, 2, {"1 MAINTYPE Place", "1 SUBTYPE Name Variant", "1 MAINID @P2@", "1 SUBID @LN17@"}},
        // The default form has no ids on place names: no SUBID pointer.
        {258, 2, 17, 1, {"1 MAINTYPE Place", "1 SUBTYPE Name Variant", "1 MAINID @P2@"}},
        {256, 0, 10, 2, {"1 MAINTYPE Individual", "1 SUBTYPE Name Variant", "1 MAINID @I1@", "1 SUBID @N10@"}},
        {0, 1, 0, 1, {"1 MAINTYPE Individual", "1 SUBTYPE (none)", "1 MAINID @I1@"}},
        {4, 7, 3, 1, {"1 MAINTYPE Other", "1 SUBTYPE (none)", "1 MAINID 7", "1 SUBID 3"}},
        // An individual the file does not hold is not pointed to, nor are
        // his sub records.
        {768, 99, 5, 2, {"1 MAINTYPE Individual", "1 SUBTYPE Event"}},
        {5, 3, 0, 1, {"1 SUBTYPE (none)", "1 MAINID 3"}},
        {1, 4, 0, 1, {"1 MAINTYPE Family", "1 SUBTYPE (none)"}},
    };
    for (const Case& c : cases) {
        Sql(QStringLiteral("DELETE FROM [Research]"));
        // Types 0 and 256 store main id 1 whatever the row says, so the 0 in the row for 256 never
        // reaches the table and @I1@ is expected for both.
        Sql(QStringLiteral("INSERT INTO [Research] ([ID], [Type], [Main ID], [Sub ID]) VALUES (6, ?, ?, ?)"),
            {c.type, c.type == 0 || c.type == 256 ? 1 : c.main, c.sub});
        // Form 2 gives names their ids, so @LN17@ and @N10@ have something to point to; the same
        // target under form 1 loses its SUBID line.
        options.m_nForm = c.form;
        EXPECT_TRUE(Export());
        EXPECT_EQ(Body(QStringLiteral("0 @RS6@ _RESEARCH")), c.lines) << c.type << ' ' << c.form;
    }
}

TEST_F(DefinitionsFixture, SearchesWithSourcesAndRepositories)
{
    options.m_bResearch = 1;
    // With this on, a source needs something that refers to it. Source 13 has a citation and
    // source 12 only a search, so 12 shows that a search counts as a reference.
    options.m_bReferencedSourcesOnly = 1;
    Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name]) VALUES (12, 'Register'), (13, 'Census')"));
    Place(50, 6, 0);
    // A repository is referred to by the id of a place name: 40 and 41 are the numbers that the
    // sources and searches below carry.
    PlaceName(40, 50, 6, "State Archives");
    PlaceName(41, 50, 6, "Town Library");
    // Source 13 names repository 41; the search names 40 first.
    Sql(QStringLiteral("UPDATE [Sources] SET [Repository Ref] = 41, [Repository Type] = 34 WHERE [ID] = 13"));
    Sql(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) VALUES (0, 1, 13)"));
    Sql(QStringLiteral("INSERT INTO [Research] ([ID], [Name]) VALUES (1, 'Ann''s parents')"));
    // Search 8 is inserted first but has sequence 2, so 7 is written before it. The place within
    // the repository becomes CALN below the source when the search has one, as with Box 4, and
    // below the repository otherwise, as with Shelf 9. A source id or a priority of 0 writes no
    // line, and findings become a note marked with _TYPE Findings.
    Sql(QStringLiteral("INSERT INTO [Searches] ([ID], [Research ID], [Sequence], [Name], [Source ID], [Repository ID], "
                       "[Where In Repository], [Priority], [Findings]) VALUES "
                       "(8, 1, 2, 'Both', 12, 40, 'Box 4', 0, 'Nothing'), (7, 1, 1, 'Archive only', 0, 40, 'Shelf 9', 3, '')"));
    const QStringList lines = ExportChecked();
    EXPECT_EQ(Body(QStringLiteral("0 @RS1@ _RESEARCH")),
        (QStringList{"1 NAME Ann's parents", "1 MAINTYPE Individual", "1 SUBTYPE (none)", "1 _SEARCH 7", "2 NAME Archive only", "2 REPO @RP1@", "3 CALN Shelf 9",
            "2 PRIORITY 3", "1 _SEARCH 8", "2 NAME Both", "2 SOUR @S12@", "3 CALN Box 4", "2 REPO @RP1@",
            "2 NOTE Nothing", "3 _TYPE Findings"}));
    // The searched source is written although no citation names it; the
    // search's repository took number 1 before the cited source's.
    EXPECT_TRUE(lines.contains(QStringLiteral("0 @S12@ SOUR")));
    // Repositories are numbered in the order they are first met, and one that is met again keeps
    // its number, so both searches point to @RP1@. If a record were missing, value(0) would give
    // an empty string and a plain failure instead of an index out of range.
    EXPECT_EQ(Body(QStringLiteral("0 @RP1@ REPO")).value(0), QStringLiteral("1 NAME State Archives"));
    EXPECT_EQ(Body(QStringLiteral("0 @RP2@ REPO")).value(0), QStringLiteral("1 NAME Town Library"));
}

TEST_F(DefinitionsFixture, ProjectObjectives)
{
    options.m_bProjects = 1;
    // Objective 2 links to research target 3, so targets have to be in the file for @RS3@ to have
    // a record.
    options.m_bResearch = 1;
    Sql(QStringLiteral("INSERT INTO [Research] ([ID], [Name]) VALUES (3, 'Target')"));
    // Zero means unset for level, parent, priority and status, and such lines are left out. For
    // completeness the unset value is 255: objective 1 writes its 254 as it stands, and objective
    // 2 writes no COMPLETE line. Comments and description both become notes, told apart by the
    // _TYPE Comment line below the first.
    Sql(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Level], [Parent ID], [Priority], [Status], "
                       "[Complete], [Comments], [Description]) VALUES (1, 'Top', 0, 0, 0, 1, 254, 'Slow going', ''), "
                       "(2, 'Part', 1, 1, 200, 0, 255, '', 'Look at wills')"));
    Sql(QStringLiteral("INSERT INTO [Project to Research Links] ([Project Ref], [Research Ref], [Sequence]) VALUES "
                       "(2, 3, 1), (2, 44, 2)"));
    ExportChecked();
    EXPECT_EQ(Body(QStringLiteral("0 @PO1@ _PROJOBJ")),
        (QStringList{"1 NAME Top", "1 STATUS 1", "1 COMPLETE 254", "1 NOTE Slow going", "2 _TYPE Comment"}));
    // A link to a target that does not exist is not written.
    EXPECT_EQ(Body(QStringLiteral("0 @PO2@ _PROJOBJ")),
        (QStringList{"1 NAME Part", "1 LEVEL 1", "1 _PARENT @PO1@", "1 PRIORITY 200", "1 NOTE Look at wills",
            "1 _RESEARCH @RS3@"}));
}

TEST_F(DefinitionsFixture, ListsOfChosenIndividuals)
{
    options.m_bLists = 1;
    Sql(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Description]) VALUES "
                       "(1, 'Cousins', 'I', 'To write to'), (2, 'Places', 'F', ''), (3, 'Strangers', '', ''), (4, 'Empty', 'I', '')"));
    // Members keep the order of these rows, not of their ids: person 2 comes before 1 in the first
    // list and 3 before 1 in list -1. A second reference of 0 writes no REF2 line. Person 77 does
    // not exist, which leaves list 3 without a member to write.
    Sql(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES "
                       "(1, 'I', 2, 3, 'Met at the reunion'), (1, 'I', 1, 0, ''), (2, 'F', 1, 0, ''), (3, 'I', 77, 0, ''), "
                       "(-1, 'I', 3, 0, ''), (-1, 'I', 1, 0, '')"));
    const QStringList lines = ExportChecked();
    EXPECT_EQ(Record(QStringLiteral("0 @L1@ _LIST")),
        (QStringList{"0 @L1@ _LIST", "1 NAME Cousins", "1 TYPE I", "1 NOTE To write to", "1 MEMBER @I2@", "2 REF2 @I3@",
            "2 NOTE Met at the reunion", "1 MEMBER @I1@"}));
    // A list of families, a list whose member is not exported and an
    // empty list write nothing; the built-in list has no head lines.
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @L2@ _LIST")));
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @L3@ _LIST")));
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @L4@ _LIST")));
    // List -1 has links but no row in Lists, so its record holds members only. List -2 has neither
    // and is not written at all.
    EXPECT_EQ(Record(QStringLiteral("0 @L-1@ _LIST")), (QStringList{"0 @L-1@ _LIST", "1 MEMBER @I3@", "1 MEMBER @I1@"}));
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @L-2@ _LIST")));
    // A living member whom the filter reduces is named by no list.
    QString born = QStringLiteral("5 MAY 1990");
    // A birth in 1990 and a death date of 0 make person 3 count as living, while the other two
    // stay long dead.
    Sql(QStringLiteral("UPDATE [Individuals] SET [From Date] = ?, [To Date] = 0 WHERE [ID] = 3"),
        {ParseDate(born, kParseSilent)});
    // These three settings each reduce a living person, and 1, tried last, leaves them whole. The
    // pointer has to go wherever it stands, as a member of list -1 and as the second reference
    // below person 2 in the first list, and the lists themselves remain.
    for (int living : {0, 2, 3}) {
        options.m_nLiving = living;
        ExportChecked();
        EXPECT_EQ(Record(QStringLiteral("0 @L-1@ _LIST")), (QStringList{"0 @L-1@ _LIST", "1 MEMBER @I1@"})) << living;
        EXPECT_FALSE(Record(QStringLiteral("0 @L1@ _LIST")).contains(QStringLiteral("2 REF2 @I3@"))) << living;
    }
    options.m_nLiving = 1;
    // Person 3 comes back in the old place, ahead of person 1.
    ExportChecked();
    EXPECT_EQ(Record(QStringLiteral("0 @L-1@ _LIST")), (QStringList{"0 @L-1@ _LIST", "1 MEMBER @I3@", "1 MEMBER @I1@"}));
}

TEST_F(DefinitionsFixture, IdentifierTypesWithClassFlagsAndLanguage)
{
    options.m_bIdentifierTypes = 1;
    struct Case
    {
        int typeClass, flags, language, filter;
        QStringList lines; // empty: no record
    };
    // Flags are bits: 36 is 32 + 4 and gives Primary Default2, 5 is 4 + 1 and gives Label Primary,
    // so 4 is Primary. These words are joined by single blanks with none at the end, unlike the
    // flags of places. Class 0 and language 0 write no line. A filter of 0 lets every row here
    // through; a filter of 2 drops the row in language 1 and keeps the one in language 2.
    const Case cases[] = {
        {0, 0, 0, 0, {"1 TAG SSN", "1 NAME Social security", "1 SEQUENCE 2"}},
        {6, 36, 1033, 0, {"1 TAG SSN", "1 NAME Social security", "1 _LANG 1033", "1 CLASS User ID",
            "1 FLAGS Primary Default2", "1 SEQUENCE 2"}},
        {1, 5, 0, 0, {"1 TAG SSN", "1 NAME Social security", "1 CLASS Prefix", "1 FLAGS Label Primary", "1 SEQUENCE 2"}},
        {7, 0, 1, 2, {}},
        {5, 0, 2, 2, {"1 TAG SSN", "1 NAME Social security", "1 _LANG 2", "1 CLASS Identifier", "1 SEQUENCE 2"}},
    };
    for (const Case& c : cases) {
        Sql(QStringLiteral("DELETE FROM [Identifier Types]"));
        // The record takes its number from ID, so it is @IT4@; the Type ID of 9 does not appear in
        // it.
        Sql(QStringLiteral("INSERT INTO [Identifier Types] ([ID], [Type ID], [Tag], [Name], [Language], [Class], [Flags], "
                           "[Sequence]) VALUES (4, 9, 'SSN', 'Social security', ?, ?, ?, 2)"),
            {c.language, c.typeClass, c.flags});
        options.m_nLanguage = c.filter;
        const QStringList lines = ExportChecked();
        if (c.lines.isEmpty()) {
            // A record that should be missing is looked for by its head line, since an empty body
            // would not tell it from a record with nothing below its head.
            EXPECT_FALSE(lines.contains(QStringLiteral("0 @IT4@ _IDENTTYPE"))) << c.typeClass;
        } else {
            EXPECT_EQ(Body(QStringLiteral("0 @IT4@ _IDENTTYPE")), c.lines) << c.typeClass;
        }
    }
}

TEST_F(DefinitionsFixture, FlagDefinitionsOfTheThreeKinds)
{
    options.m_bIndividualFlagDefinitions = 1;
    options.m_bPlaceFlagDefinitions = 1;
    options.m_bMediaFlagDefinitions = 1;
    Sql(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (5, 'Ruth Field')"));
    // Records are numbered by the row's ID and not by the Flag ID: row 1 defines flag 3 and is
    // written as @IF1@. A null researcher writes no SUBM line.
    Sql(QStringLiteral("INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name], [Private], [Definition], "
                       "[Researcher]) VALUES (1, 3, 'ADOPTED', 0, 'Adopted', 1, 'Raised by others', 5), "
                       "(2, 4, 'TWIN', 1033, 'Twin', 0, '', NULL)"));
    Sql(QStringLiteral("INSERT INTO [Place Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name], [Definition], "
                       "[Researcher]) VALUES (1, 1, 'PORT', 0, 'Port', 'A harbour town', 5)"));
    // ID 3 and Flag ID 1 differ on purpose here too, and the record is @MF3@.
    Sql(QStringLiteral("INSERT INTO [Media Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name], [Definition], "
                       "[Researcher]) VALUES (3, 1, 'SCAN', 0, 'Scanned', 'From paper', 5)"));
    options.m_bReferencedResearchersOnly = 0;
    const QStringList lines = ExportChecked();
    EXPECT_EQ(Body(QStringLiteral("0 @IF1@ _INDFLAG")),
        (QStringList{"1 TAG ADOPTED", "1 NAME Adopted", "1 FLAGS Private", "1 NOTE Raised by others", "1 SUBM @SM5@"}));
    // The language stands between tag and name in a flag definition, whereas an identifier type
    // has it after the name.
    EXPECT_EQ(Body(QStringLiteral("0 @IF2@ _INDFLAG")), (QStringList{"1 TAG TWIN", "1 _LANG 1033", "1 NAME Twin"}));
    // The place flag names its submitter before its definition.
    EXPECT_EQ(Body(QStringLiteral("0 @PF1@ _PLACEFLAG")),
        (QStringList{"1 TAG PORT", "1 NAME Port", "1 SUBM @SM5@", "1 NOTE A harbour town"}));
    EXPECT_EQ(Body(QStringLiteral("0 @MF3@ _OBJEFLAG")),
        (QStringList{"1 TAG SCAN", "1 NAME Scanned", "1 NOTE From paper", "1 SUBM @SM5@"}));
    // The language filter and the switches.
    options.m_nLanguage = 1033;
    options.m_bPlaceFlagDefinitions = 0;
    // A filter of 1033 keeps that language alone. Language 0 is not a match for it, so IF1 and MF3
    // go although the switches for their kinds are still on.
    const QStringList filtered = ExportChecked();
    EXPECT_FALSE(filtered.contains(QStringLiteral("0 @IF1@ _INDFLAG")));
    EXPECT_TRUE(filtered.contains(QStringLiteral("0 @IF2@ _INDFLAG")));
    EXPECT_FALSE(filtered.contains(QStringLiteral("0 @PF1@ _PLACEFLAG")));
    EXPECT_FALSE(filtered.contains(QStringLiteral("0 @MF3@ _OBJEFLAG")));
}

TEST_F(DefinitionsFixture, EventTemplatesWithFlagsTemplatesAndRoles)
{
    options.m_bEventTemplates = 1;
    // Event tag 3 has secondary kind 5, Identifier, and its SecType of 9 is looked up through this
    // Type ID to give the word SSN on the TYPE line.
    Sql(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], [Name]) VALUES "
                       "(9, 'SSN', 0, 5, 'Social security')"));
    // The words on a FLAGS line come from more than one column: Directional, LDS and Religious
    // each have their own, while GroupA and Basic come from the flags value 130. The reverse side
    // has its own name, class and flags, and its 1545 gives Unique Hidden. Class 0 is still
    // written, as Unknown, and secondary kind 0 as Omit.
    Sql(QStringLiteral("INSERT INTO [Event Tags] ([ID], [Tag], [Language], [Name], [Name Reverse], [Directional], [LDS], "
                       "[Religious], [Class], [Class Reverse], [Secondary], [SecType], [Flags], [Flags Reverse], "
                       "[Sentence], [Chart Label]) VALUES "
                       "(1, 'GODP', 1, 'Godparent', 'Godchild', 1, 0, 0, 2, 1, 3, 0, 130, 1545, '[P] was godparent', 'God'), "
                       "(2, 'BIRT', 1, 'Birth', '', 0, 0, 0, 1, 0, 0, 0, 0, 0, '', ''), "
                       "(3, 'SSN', 2, 'Social security', '', 0, 0, 0, 0, 0, 5, 9, 0, 0, '', ''), "
                       "(4, 'BAPL', 1, 'Baptism', '', 0, 1, 0, 0, 0, 0, 0, 0, 0, '', ''), "
                       "(5, 'CHR', 1, 'Christening', '', 0, 0, 1, 0, 0, 0, 0, 0, 0, '', '')"));
    // Templates belong to an event tag by tag and language together, so Parrain in language 2 is
    // not written under the GODP of language 1. The others follow in their sequence after the
    // tag's own sentence, which stands first as a TEMPLATE without a name.
    Sql(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Language], [Name], [Sequence], [Forward], [Prompt]) VALUES "
                       "('GODP', 1, 'Sponsor', 1, '[P] sponsored [O]', 'Who'), ('GODP', 2, 'Parrain', 2, '', ''), "
                       "('GODP', 1, '', 3, '', 'Blank')"));
    // Roles are matched by tag and language as well, which leaves out Pretre. Unique set to 1 adds
    // the FLAGS line that Priest has and Guest lacks.
    Sql(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Language], [Role], [Template], [Unique], [Sequence]) VALUES "
                       "('GODP', 1, 'Priest', '[W] officiated', 1, 1), ('GODP', 1, 'Guest', '', 0, 2), "
                       "('GODP', 2, 'Pretre', '', 0, 3)"));
    ExportChecked();
    // The order of the blocks is part of the check: the tag's own lines, LABEL, REVERSE, the
    // templates and last the roles. Lines of the reverse side sit one level deeper than their
    // forward counterparts, so its LABEL is at level 2.
    EXPECT_EQ(Body(QStringLiteral("0 @ET1@ _EVENTTEMPLATE")),
        (QStringList{"1 TAG GODP", "1 NAME Godparent", "1 _LANG 1", "1 CLASS Child / Youth", "1 SECONDARY Other Ind",
            "1 FLAGS Directional GroupA Basic ", "1 LABEL", "2 CHART God", "1 REVERSE", "2 NAME Godchild",
            "2 CLASS Birth", "2 FLAGS Unique Hidden ", "2 LABEL", "1 TEMPLATE", "2 FORWARD [P] was godparent",
            "1 TEMPLATE Sponsor", "2 FORWARD [P] sponsored [O]", "2 PROMPT Who", "1 TEMPLATE", "2 PROMPT Blank",
            "1 _ROLE Priest", "2 TEMPLATE [W] officiated", "2 FLAGS Unique", "1 _ROLE Guest"}));
    // No reverse block, no flags; LABEL and TEMPLATE stand bare.
    EXPECT_EQ(Body(QStringLiteral("0 @ET2@ _EVENTTEMPLATE")),
        (QStringList{"1 TAG BIRT", "1 NAME Birth", "1 _LANG 1", "1 CLASS Birth", "1 SECONDARY Omit", "1 LABEL",
            "1 TEMPLATE"}));
    EXPECT_EQ(Body(QStringLiteral("0 @ET3@ _EVENTTEMPLATE")),
        (QStringList{"1 TAG SSN", "1 NAME Social security", "1 _LANG 2", "1 CLASS Unknown", "1 SECONDARY Identifier",
            "2 TYPE SSN", "1 LABEL", "1 TEMPLATE"}));
    // The two kinds of church rite each give their own word.
    EXPECT_EQ(Body(QStringLiteral("0 @ET4@ _EVENTTEMPLATE")),
        (QStringList{"1 TAG BAPL", "1 NAME Baptism", "1 _LANG 1", "1 CLASS Unknown", "1 SECONDARY Omit",
            "1 FLAGS LDS ", "1 LABEL", "1 TEMPLATE"}));
    EXPECT_EQ(Body(QStringLiteral("0 @ET5@ _EVENTTEMPLATE")),
        (QStringList{"1 TAG CHR", "1 NAME Christening", "1 _LANG 1", "1 CLASS Unknown", "1 SECONDARY Omit",
            "1 FLAGS Religious ", "1 LABEL", "1 TEMPLATE"}));
    // The language filter leaves out the other language's tags.
    options.m_nLanguage = 1;
    // The filter is now the language of GODP, so ET1 stays, and ET3 goes because its tag is in
    // language 2.
    const QStringList lines = ExportChecked();
    EXPECT_TRUE(lines.contains(QStringLiteral("0 @ET1@ _EVENTTEMPLATE")));
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @ET3@ _EVENTTEMPLATE")));
}

TEST_F(DefinitionsFixture, SourceTemplatesWithLabelsAndDefaults)
{
    options.m_bSourceTemplates = 1;
    // Author type 4 is written as Compiler and 0 writes no AUTH line. The default higher source is
    // the id of another template: 1 becomes @ST1@, while 9 has no row to point to. A level of 0 is
    // left out.
    Sql(QStringLiteral("INSERT INTO [Source Templates] ([ID], [Name], [Level], [Author Type Default], [Higher Source Default], "
                       "[Title Label], [Date Label], [Primary]) VALUES (1, 'Compiled', 2, 4, 0, '', '', ''), "
                       "(2, 'Register entry', 0, 0, 1, 'Register', 'Entered', '[TITLE], [DATE]'), "
                       "(3, 'Bare', 0, 0, 9, '', '', '')"));
    ExportChecked();
    // DEFAULT and TEMPLATE are written in all three records, bare when nothing stands below them;
    // LABEL appears only in the second, which has labels to show.
    EXPECT_EQ(Body(QStringLiteral("0 @ST1@ _SOURCETEMPLATE")),
        (QStringList{"1 NAME Compiled", "1 LEVEL 2", "1 DEFAULT", "2 AUTH Compiler", "1 TEMPLATE"}));
    EXPECT_EQ(Body(QStringLiteral("0 @ST2@ _SOURCETEMPLATE")),
        (QStringList{"1 NAME Register entry", "1 LABEL", "2 TITL Register", "2 DATE Entered", "1 DEFAULT",
            "2 HIGHER @ST1@", "1 TEMPLATE", "2 CITATION1 [TITLE], [DATE]"}));
    // A default higher template that does not exist is not pointed to.
    EXPECT_EQ(Body(QStringLiteral("0 @ST3@ _SOURCETEMPLATE")), (QStringList{"1 NAME Bare", "1 DEFAULT", "1 TEMPLATE"}));
}

TEST_F(DefinitionsFixture, EventAndWitnessQualityAndSourceAgency)
{
    // SetUp emptied the event tags, so BIRT is defined again for the events below.
    Sql(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Flags]) VALUES ('BIRT', 0, 'Birth', 128)"));
    struct Case
    {
        int surety;
        const char* line; // nullptr: none
    };
    // The written quality is the surety less 2, so 2 gives 0 and 5 gives 3, while 0 and 1 write no
    // line. The bit 0x8 does not count: 0x8 | 4 is 12, of which 4 remains and gives 2.
    const Case cases[] = {{0, nullptr}, {1, nullptr}, {2, "_QUAY 0"}, {5, "_QUAY 3"}, {0x8 | 4, "_QUAY 2"}};
    for (const Case& c : cases) {
        Sql(QStringLiteral("DELETE FROM [Events]"));
        Sql(QStringLiteral("DELETE FROM [Witnesses]"));
        Sql(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Surety]) VALUES (50, 'BIRT', 1, ?)"), {c.surety});
        // The witness gets the same surety as the event, so one row of the table checks both
        // places where the quality is written.
        Sql(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID], [Role], [Surety]) VALUES (50, 2, 'Midwife', ?)"),
            {c.surety});
        ExportChecked();
        QStringList expected{"1 BIRT", "2 _WITN @I2@", "3 _ROLE Midwife"};
        if (c.line) {
            // The event's quality stands directly below BIRT, ahead of the witness, at level 2.
            // The witness's own comes after the role at level 3, hence the insert here and the
            // append below.
            expected.insert(1, QStringLiteral("2 ") + QString::fromLatin1(c.line));
            expected << QStringLiteral("3 ") + QString::fromLatin1(c.line);
        }
        const QStringList ann = Record(QStringLiteral("0 @I1@ INDI"));
        // The person's record has other lines before the event, so the comparison starts at BIRT
        // and covers as many lines as are expected.
        const qsizetype at = ann.indexOf(QStringLiteral("1 BIRT"));
        EXPECT_EQ(ann.mid(at, expected.size()), expected) << c.surety;
    }
    Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Agency]) VALUES (4, 'Census', 'Registrar General')"));
    // Nothing cites source 4, so it is written only when sources are not limited to the referenced
    // ones.
    options.m_bReferencedSourcesOnly = 0;
    ExportChecked();
    // The source has no title of its own, so its name stands on the TITL line as well as on _NAME.
    // The agency goes one level down, below a DATA line that carries no text.
    EXPECT_EQ(Body(QStringLiteral("0 @S4@ SOUR")),
        (QStringList{"1 TITL Census", "1 _NAME Census", "1 DATA", "2 AGNC Registrar General"}));
}
