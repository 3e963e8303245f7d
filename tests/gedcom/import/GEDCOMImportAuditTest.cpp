// Lines whose meaning depends on other records of the file: field codes put
// back into notes with the new ids, the event a name comes from, event types
// that name a name kind or an association, templates found by their name, and
// the option that leaves the flags of records out.
#include "support/ReferenceSweep.h"
#include "gedcom/GEDCOMImportSupport.h"
#include "places/PlaceText.h"

namespace {

class GedcomImportAuditTest : public GedcomImportTest
{
public:
    QString noteOf(const QString& refType, int ref)
    {
        return value(QStringLiteral("SELECT group_concat([Note], '|') FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ?"),
            {refType, ref})
            .toString();
    }
};

// "@I5@" is the file's fifth person and the database's first: the field code
// the export wrote as a value and a code line names id 1 again; a code of a
// person the file lacks becomes "???"; the expanded values are not kept.
TEST_F(GedcomImportAuditTest, FieldCodesOfANoteNameTheNewIds)
{
    ASSERT_TRUE(Import(File({"0 @I5@ INDI", "1 NAME Ann /Lee/", "1 NOTE", "2 CONC Born on", "2 _VALU1",
        "2 CONC  12 May 1900", "3 _CODE [I5:BIRT.DATE]", "2 CONC  in Kent,", "2 _VALU1", "2 CONC  Bob",
        "3 _CODE1 [I77", "4 CONC :NAME]", "2 CONC   said.", "0 @I9@ INDI", "1 NAME Bob /Lee/", "1 NOTE Plain [I5] text"})));
    EXPECT_EQ(noteOf(QStringLiteral("I"), 1), QStringLiteral("Born on [I1:BIRT.DATE] in Kent, [I???:NAME] said."));
    // Only codes of value and code lines are renumbered: a plain text is the user's.
    EXPECT_EQ(noteOf(QStringLiteral("I"), 2), QStringLiteral("Plain [I5] text"));
    EXPECT_NE(log().indexOf(QStringLiteral("[I77:NAME]")), -1) << logText();
    // Found when the code's lines end: said at their last line, not at the
    // line that ended them.
    EXPECT_NE(log().indexOf(QStringLiteral("\t    15:  4 CONC :NAME]")), -1) << logText();
    EXPECT_EQ(log().indexOf(QStringLiteral("_VALU")), -1) << logText();
    EXPECT_EQ(log().indexOf(QStringLiteral("_CODE")), -1) << logText();
}

// A name's "_EVENT @E3@" makes that event the name's defining event; a
// pointer to an event the file lacks is reported and changes nothing; an
// EVEN without a pointer under a name is refused.
TEST_F(GedcomImportAuditTest, EventPointerUnderANameIsItsDefiningEvent)
{
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Mary /Jones/", "1 NAME Mary /Brown/", "2 _EVENT @E3@",
        "1 NAME Mary /Green/", "2 _EVENT @E9@", "1 NAME Mary /White/", "2 EVEN", "1 @E3@ MARR", "2 DATE 1920"})));
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [Name], coalesce([Defining Event], 0) FROM [Individual Names] WHERE [Ind ID] = 1 ORDER BY [ID]"));
    ASSERT_EQ(rows.size(), 4);
    const int marriage = value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR'")).toInt();
    ASSERT_GT(marriage, 0);
    EXPECT_EQ(rows[0][1].toInt(), 0);
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("Mary /Brown/"));
    EXPECT_EQ(rows[1][1].toInt(), marriage);
    EXPECT_EQ(rows[2][1].toInt(), 0);
    EXPECT_EQ(rows[3][1].toInt(), 0);
    // The pointer lines made no events of their own.
    EXPECT_EQ(count(QStringLiteral("Events")), 1);
    EXPECT_NE(log().indexOf(QStringLiteral("_EVENT")), -1) << logText();
    EXPECT_NE(log().indexOf(QStringLiteral("Missing pointer: EVEN")), -1) << logText();
}

// Custom events by their TYPE: a type that names a name kind makes the
// event's text a name row defined by it; "INDI" is an association.
TEST_F(GedcomImportAuditTest, EventTypesThatNameANameKindOrAnAssociation)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary]) "
                               "VALUES ('_VARN', 0, 'Name variation', 4)"));
    const QString varn = QStringLiteral("Name variation");
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 EVEN Annie Leigh", QStringLiteral("2 TYPE ") + varn,
        "2 DATE 1901", "1 EVEN", "2 TYPE INDI", "1 EVEN INDI", "2 TYPE INDI"})));
    const int variation = value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = '_VARN'")).toInt();
    ASSERT_GT(variation, 0);
    const int nameRow = value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Name] = 'Annie /Leigh/'")).toInt();
    ASSERT_GT(nameRow, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Name Var] FROM [Events] WHERE [ID] = ?"), {variation}).toInt(), nameRow);
    EXPECT_EQ(value(QStringLiteral("SELECT [Defining Event] FROM [Individual Names] WHERE [ID] = ?"), {nameRow}).toInt(), variation);
    EXPECT_EQ(value(QStringLiteral("SELECT [Principal] FROM [Individual Names] WHERE [ID] = ?"), {nameRow}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT coalesce([Text], '') FROM [Events] WHERE [ID] = ?"), {variation}).toString(), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT [Sort Date] FROM [Events] WHERE [ID] = ?"), {variation}).toInt() > 0, true);
    // The associations: no event tag "INDI", the type kept.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = 'INDI'")).toInt(), 0);
    QStringList associations;
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT coalesce([Text], ''), coalesce([Type], '') FROM [Events] WHERE [Tag] = 'ASSO' ORDER BY [ID]")))
        associations << row[0].toString() + QLatin1Char('|') + row[1].toString();
    EXPECT_EQ(associations, (QStringList{"|INDI", "(?)|INDI"}));
}

// A source's template named in the file's short form finds the template of
// the database whose name says more after a bracket.
TEST_F(GedcomImportAuditTest, SourceTemplateFoundByTheNameBeforeItsBracket)
{
    db->Execute(QStringLiteral("INSERT INTO [Source Templates] ([Name]) VALUES ('Census (UK)')"));
    const int census = value(QStringLiteral("SELECT [ID] FROM [Source Templates] WHERE [Name] = 'Census (UK)'")).toInt();
    db->Execute(QStringLiteral("INSERT INTO [Source Templates] ([Name]) VALUES ('Census')"));
    const int exact = value(QStringLiteral("SELECT [ID] FROM [Source Templates] WHERE [Name] = 'Census'")).toInt();
    db->Execute(QStringLiteral("INSERT INTO [Source Templates] ([Name]) VALUES ('Parish: Baptisms')"));
    const int parish = value(QStringLiteral("SELECT [ID] FROM [Source Templates] WHERE [Name] = 'Parish: Baptisms'")).toInt();
    ASSERT_TRUE(census > 0 && exact > 0 && parish > 0);
    ASSERT_TRUE(Import(File({"0 @S1@ SOUR", "1 TITL One", "1 _TYPE Census", "0 @S2@ SOUR", "1 TITL Two",
        "1 _TYPE Parish", "0 @S3@ SOUR", "1 TITL Three", "1 _TYPE Census (UK)", "0 @S4@ SOUR", "1 TITL Four",
        "1 _TYPE Nothing", "0 @S5@ SOUR", "1 TITL Five"})));
    QStringList types;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Title], coalesce([Type], 0) FROM [Sources] ORDER BY [ID]")))
        types << row[0].toString() + QLatin1Char('|') + QString::number(row[1].toInt());
    // A name no template has leaves the type a source without one gets.
    const int none = value(QStringLiteral("SELECT [Type] FROM [Sources] WHERE [Title] = 'Five'")).toInt();
    EXPECT_EQ(types, (QStringList{QStringLiteral("One|%1").arg(exact), QStringLiteral("Two|%1").arg(parish),
                         QStringLiteral("Three|%1").arg(census), QStringLiteral("Four|%1").arg(none),
                         QStringLiteral("Five|%1").arg(none)}));
    EXPECT_NE(log().indexOf(QStringLiteral("_TYPE")), -1) << logText();
}

// The flags of records come in only when the user wants them.
class GedcomImportRecordFlagsTest : public GedcomImportAuditTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(GedcomImportRecordFlagsTest, FollowTheirOption)
{
    const int wanted = GetParam();
    const QStringList lines = File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 _FLAG Veteran", "1 LVNG Y",
        "0 @P1@ _PLACE", "1 NAME Kent", "1 _FLAG Visited", "0 @M1@ OBJE", "1 FILE a.jpg", "1 _FLAG Scanned"});
    ASSERT_EQ(Analyse(lines), GedcomOpenResult::Analysed);
    options.m_bRecordFlags = wanted;
    ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Flags] f JOIN [Flag Names] n ON n.[Flag ID] = "
                                   "f.[Flag ID] WHERE n.[Tag] IN ('Veteran', 'LIVING')")).toInt(), wanted ? 2 : 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Place Flags] f JOIN [Place Flag Names] n ON n.[Flag ID] = "
                                   "f.[Flag ID] WHERE n.[Tag] = 'Visited'")).toInt(), wanted);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Media Flags] f JOIN [Media Flag Names] n ON n.[Flag ID] = "
                                   "f.[Flag ID] WHERE n.[Tag] = 'Scanned'")).toInt(), wanted);
    // The records themselves come in either way.
    EXPECT_EQ(count(QStringLiteral("Individuals")), 1);
    EXPECT_EQ(count(QStringLiteral("Multimedia")), 1);
    EXPECT_EQ(log().indexOf(QStringLiteral("_FLAG")), -1) << logText();
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, GedcomImportRecordFlagsTest, ::testing::Values(1, 0));

} // namespace

namespace {

// The coordinates under a place value reach the place (a bad one is
// reported); the media of a citation belong to its source; an embedded file
// named again is the media record it already has.
TEST_F(GedcomImportAuditTest, MapCoordinatesCitationMediaAndFilesNamedTwice)
{
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 BIRT", "2 PLAC Paris, France", "3 MAP",
        "4 LATI N48.8566", "4 LONG E2.3522", "1 DEAT", "2 PLAC Lima, Peru", "3 MAP", "4 LATI S12.0464",
        "4 LONG W77.0428", "1 BURI", "2 PLAC Rome", "3 MAP", "4 LATI Q12", "1 SOUR @S1@", "2 PAGE 4",
        "2 OBJE", "3 FILE scan.jpg", "1 OBJE", "2 FILE a.jpg", "2 TITL First", "0 @I2@ INDI", "1 NAME Bob /Lee/",
        "1 OBJE", "2 FILE a.jpg", "2 TITL Again", "0 @S1@ SOUR", "1 TITL Register"})));
    QStringList places;
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT n.[Name], coalesce(p.[Latitude], 0), coalesce(p.[Longitude], 0) FROM [Places] p JOIN [Place Names] n "
             "ON n.[Place ID] = p.[ID] AND n.[Level] = (SELECT max([Level]) FROM [Place Names] WHERE [Place ID] = p.[ID]) "
             "ORDER BY p.[ID]")))
        places << QStringLiteral("%1 %2 %3").arg(row[0].toString()).arg(row[1].toInt()).arg(row[2].toInt());
    EXPECT_TRUE(places.contains(QStringLiteral("Paris 485124 22108"))) << places.join(u';').toStdString();
    EXPECT_TRUE(places.contains(QStringLiteral("Lima -120247 -770234"))) << places.join(u';').toStdString();
    EXPECT_TRUE(places.contains(QStringLiteral("Rome 0 0"))) << places.join(u';').toStdString();
    EXPECT_TRUE(places.contains(QStringLiteral("France 0 0"))) << places.join(u';').toStdString();
    EXPECT_NE(log().indexOf(QStringLiteral("LATI is")), -1) << logText();
    EXPECT_EQ(log().indexOf(QStringLiteral("LONG is")), -1) << logText();
    EXPECT_EQ(log().indexOf(QStringLiteral("MAP is")), -1) << logText();
    QStringList links;
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT l.[Ref Type], l.[Ref], m.[File Name], coalesce(m.[Title], '') FROM [Multimedia Link] l JOIN [Multimedia] m "
             "ON m.[ID] = l.[Multimedia Ref] ORDER BY l.[Ref Type], l.[Ref]")))
        links << QStringLiteral("%1%2 %3 %4").arg(row[0].toString()).arg(row[1].toInt()).arg(row[2].toString(), row[3].toString());
    EXPECT_EQ(links, (QStringList{"I1 a.jpg First", "I2 a.jpg First", "S1 scan.jpg "}));
    EXPECT_EQ(count(QStringLiteral("Multimedia")), 2);
}

// Keyed media records that name one file are one media record: the record
// read first is kept, with every pointer to the others (read before or
// after them) and their notes kept in its description; a person pointing to two of them keeps one
// link; a different file stays a record of its own.
TEST_F(GedcomImportAuditTest, KeyedMediaRecordsOfOneFileAreOneRecord)
{
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 OBJE @M2@", "0 @I2@ INDI", "1 NAME Bob /Lee/",
        "1 OBJE @M1@", "1 OBJE @M3@", "0 @M1@ OBJE", "1 FILE photos/a.jpg", "1 TITL First", "0 @M2@ OBJE",
        "1 FILE photos/a.jpg", "1 TITL Again", "1 NOTE Taken in 1920", "0 @M3@ OBJE", "1 FILE photos/a.jpg",
        "0 @M4@ OBJE", "1 FILE photos/b.jpg", "0 @I3@ INDI", "1 NAME Cy /Lee/", "1 OBJE @M3@", "1 OBJE @M4@"})));
    QStringList media;
    for (const QVariantList& row : db->Query(
             QStringLiteral("SELECT [ID], [File Name], coalesce([Title], '') FROM [Multimedia] ORDER BY [ID]")))
        media << QStringLiteral("%1 %2 %3").arg(row[0].toInt()).arg(row[1].toString(), row[2].toString());
    ASSERT_EQ(media.size(), 2) << media.join(u';').toStdString();
    EXPECT_TRUE(media.at(0).endsWith(QStringLiteral("a.jpg First"))) << media.join(u';').toStdString();
    EXPECT_TRUE(media.at(1).endsWith(QStringLiteral("b.jpg "))) << media.join(u';').toStdString();
    QStringList links;
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT l.[Ref Type], l.[Ref], m.[File Name] FROM [Multimedia Link] l JOIN [Multimedia] m "
             "ON m.[ID] = l.[Multimedia Ref] ORDER BY l.[Ref Type], l.[Ref], m.[File Name]")))
        links << QStringLiteral("%1%2 %3").arg(row[0].toString()).arg(row[1].toInt()).arg(row[2].toString());
    EXPECT_EQ(links, (QStringList{"I1 photos/a.jpg", "I2 photos/a.jpg", "I3 photos/a.jpg", "I3 photos/b.jpg"}));
    // The merged record's note went with it.
    const int kept = media.at(0).section(u' ', 0, 0).toInt();
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Description] FROM [Multimedia] WHERE [ID] = ?"), {kept}).toString(),
        QStringLiteral("Taken in 1920"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

} // namespace

namespace {

// A place's coordinates are the first the file gives for it; a place the
// user had with coordinates keeps them; a place the user had without them
// takes the file's.
TEST_F(GedcomImportAuditTest, LaterMapsLeaveAPlacesCoordinates)
{
    CPlaceTextParser typed(*db);
    typed.SetConfirmationsOff(true);
    const int lyon = typed.ParsePlaceText(QStringLiteral("Lyon, France"), 0, 6, 1, -1, QString());
    const int nice = typed.ParsePlaceText(QStringLiteral("Nice, France"), 0, 6, 1, -1, QString());
    ASSERT_GT(lyon, 0);
    ASSERT_GT(nice, 0);
    db->Execute(QStringLiteral("UPDATE [Places] SET [Latitude] = 454500, [Longitude] = 45000 WHERE [ID] = "
                               "(SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?)"),
        {lyon});
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 BIRT", "2 PLAC Paris, France", "3 MAP",
        "4 LATI N48.5", "4 LONG E2.25", "1 DEAT", "2 PLAC Paris, France", "3 MAP", "4 LATI N10", "4 LONG E10", "1 BURI",
        "2 PLAC Lyon, France", "3 MAP", "4 LATI N11", "4 LONG E11", "1 RESI", "2 PLAC Nice, France", "3 MAP",
        "4 LATI N43.5", "4 LONG E7.25"})));
    QStringList places;
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT n.[Name], coalesce(p.[Latitude], 0), coalesce(p.[Longitude], 0) FROM [Places] p JOIN [Place Names] n "
             "ON n.[Place ID] = p.[ID] AND n.[Level] = (SELECT max([Level]) FROM [Place Names] WHERE [Place ID] = p.[ID]) "
             "ORDER BY n.[Name]")))
        places << QStringLiteral("%1 %2 %3").arg(row[0].toString()).arg(row[1].toInt()).arg(row[2].toInt());
    EXPECT_EQ(places, (QStringList{"France 0 0", "Lyon 454500 45000", "Nice 433000 71500", "Paris 483000 21500"}));
}

// Media records that name one file are one record; a note record they
// share is its note once, a text they both hold is in its description once.
TEST_F(GedcomImportAuditTest, ANoteSharedByMergedMediaIsKeptOnce)
{
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 OBJE @M1@", "1 OBJE @M2@", "1 OBJE @M3@",
        "0 @M1@ OBJE", "1 FILE photos/a.jpg", "1 NOTE @N1@", "0 @M2@ OBJE", "1 FILE photos/a.jpg", "1 NOTE @N1@",
        "1 NOTE Ann at ten", "0 @M3@ OBJE", "1 FILE photos/a.jpg", "1 NOTE Ann at ten", "0 @N1@ NOTE Taken in 1920"})));
    ASSERT_EQ(count(QStringLiteral("Multimedia")), 1);
    const int kept = value(QStringLiteral("SELECT [ID] FROM [Multimedia]")).toInt();
    // The description and the notes the media record shows: each text once.
    QStringList texts{value(QStringLiteral("SELECT [Description] FROM [Multimedia]")).toString()};
    for (const QVariantList& row : db->Query(
             QStringLiteral("SELECT [Note Type], [Note] FROM [Notes] WHERE [Ref Type] = 'M' AND [Ref] = ? ORDER BY [ID]"),
             {kept}))
        texts << row[0].toString() + u' ' + row[1].toString();
    EXPECT_EQ(texts, (QStringList{"Ann at ten", "G Taken in 1920"}));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'M' AND [Ref] <> ?"), {kept}).toInt(), 0);
}

// A custom event whose type is an identifier type gives the person a name
// of that type, with the event as its defining event; the event keeps no
// text of the name.
TEST_F(GedcomImportAuditTest, AnEventTypedAsAnIdentifierIsAName)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary]) "
                               "VALUES ('_SSN', 0, 'Social security number', 5)"));
    db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Class], [Name]) VALUES "
                               "(41, '_SSN', 5, 'Social security number')"));
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 EVEN 123-45-6789", "2 TYPE Social security number",
        "2 DATE 1950"})));
    const int event = value(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = '_SSN'")).toInt();
    ASSERT_GT(event, 0);
    const QList<QVariantList> names = db->Query(QStringLiteral(
        "SELECT [Name], [Type], coalesce([Defining Event], 0), [Principal] FROM [Individual Names] WHERE [Ind ID] = 1 "
        "ORDER BY [ID]"));
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[1][0].toString(), QStringLiteral("123-45-6789"));
    EXPECT_EQ(names[1][1].toInt(), 41);
    EXPECT_EQ(names[1][2].toInt(), event);
    EXPECT_EQ(names[1][3].toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT coalesce([Text], '') FROM [Events] WHERE [ID] = ?"), {event}).toString(), QString());
}

// An identifier event whose value only repeats its type names no
// identifier: the person gets no name of it.
TEST_F(GedcomImportAuditTest, AnIdentifierEventWithoutAValueMakesNoName)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary]) "
                               "VALUES ('_SSN', 0, 'Social security number', 5)"));
    db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Class], [Name]) VALUES "
                               "(41, '_SSN', 5, 'Social security number')"));
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 EVEN Social security number",
        "2 TYPE Social security number", "2 DATE 1950"})));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = '_SSN'")).toInt(), 1);
    const QList<QVariantList> names =
        db->Query(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [Ind ID] = 1 ORDER BY [ID]"));
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0][0].toString(), QStringLiteral("Ann /Lee/"));
}

} // namespace

namespace {

// A program's own line that points to a media record ("_PHOTO @M1@") links
// that media record to the person, with no report of a missing record; a
// pointer to nothing in the file is still reported.
TEST_F(GedcomImportAuditTest, APhotoLineLinksItsMediaRecord)
{
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 _PHOTO @M1@", "1 _PHOTO @M9@", "0 @M1@ OBJE",
        "1 FILE photos/ann.jpg"})));
    QStringList links;
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT l.[Ref Type], l.[Ref], m.[File Name] FROM [Multimedia Link] l JOIN [Multimedia] m "
             "ON m.[ID] = l.[Multimedia Ref] ORDER BY l.[Ref Type], l.[Ref]")))
        links << QStringLiteral("%1%2 %3").arg(row[0].toString()).arg(row[1].toInt()).arg(row[2].toString());
    EXPECT_EQ(links, QStringList{QStringLiteral("I1 photos/ann.jpg")});
    EXPECT_EQ(count(QStringLiteral("Events")), 0);
    EXPECT_EQ(log().count(QStringLiteral("not in the file")), 1) << logText();
}

} // namespace
