// The level of a cited item as the export writes it (_SURETY, the level
// less 2, before the item's first SOUR line): read from the export's own
// snapshot, it must be what the cited record's own level reader gives.
#include "gedcom/GEDCOMExportSupport.h"

#include "foundation/DateParser.h"
#include "gedcom/GEDCOMRecordsets.h"
#include "model/CitationsSet.h"

#include <QFileInfo>

namespace {

// The level the record sets give the first citation of an item.
int ModelLevel(DbDatabase* db, int code, int ref)
{
    CCitationsSet citations(db);
    citations.Open(kDbOpenDefault);
    return citations.SeekDataItem(code, ref) ? citations.GetDataItemLevel() : -1;
}

// The level the export reads from its snapshot.
int SnapshotLevel(CGEDCOMExportOptionsDoc& options, CTamrixDoc& doc, int code, int ref)
{
    CGEDCOMRecordsets sets;
    CGEDCOMExporter exporter(options, doc, sets);
    exporter.LoadSnapshot();
    return exporter.DataItemLevel(code, ref);
}

// Ann (1) and Ben (2), dead, parents of Cat (3) in family 5, whose link is
// row 7; Ann's birth is event 40 with Ben as its witness (row 9), in place
// name 11; source 1 is cited.
class SuretyFixture : public GedcomExportTest
{
public:
    void SetUp() override
    {
        GedcomExportTest::SetUp();
        options.m_bChangeDates = 0;
        Sql(QStringLiteral("DELETE FROM [Event Tags]"));
        Sql(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary], [Flags]) "
                           "VALUES ('BIRT', 1033, 'Birth', 0, 128)"));
        QString died = QStringLiteral("1 JAN 1900");
        for (int id : {1, 2, 3}) {
            Sql(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex], [To Date]) VALUES (?, ?, ?)"),
                {id, id == 2 ? QStringLiteral("M") : QStringLiteral("F"), ParseDate(died, kParseSilent)});
            Sql(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal], [Flags], [Type]) "
                               "VALUES (?, ?, ?, 1, 2, 1)"),
                {id * 10, id, QStringLiteral("Person%1 /Ashby/").arg(id)});
        }
        Sql(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Number of Children]) VALUES (5, 2, 1, 1)"));
        for (int parent : {1, 2}) {
            Sql(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, 5, 2)"),
                {parent});
        }
        // Both relations "adopted": the relations are written with their
        // own citations.
        Sql(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) "
                           "VALUES (7, 3, 5, 0x22)"));
        Sql(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (4, 5)"));
        Sql(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Sequence], [Name]) "
                           "VALUES (11, 4, 5, 1, 'Ashford')"));
        QString born = QStringLiteral("3 MAR 1850");
        Sql(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Sort Date], [Date], [Place]) "
                           "VALUES (40, 'BIRT', 1, ?, '', 11)"),
            {ParseDate(born, kParseSilent)});
        Sql(QStringLiteral("INSERT INTO [Witnesses] ([ID], [Event ID], [Ind ID], [Role]) VALUES (9, 40, 2, 'Godfather')"));
        Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title]) VALUES (1, 'Register', 'Parish register')"));
        SelectEveryone();
    }
    void Cite(int code, int ref, int individual)
    {
        Sql(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref], "
                           "[Where In Source]) VALUES (?, ?, ?, 1, 'p. 1')"),
            {code, ref, individual});
    }
};

TEST_F(SuretyFixture, LevelsOfEveryKindAreTheRecordsOwn)
{
    struct Case
    {
        int code, ref, individual;
        const char* table;
        int recordId;
        qint64 surety, flags; // flags -1: left as they are
        int level;
        const char* line; // the _SURETY line the file holds before SOUR, nullptr: none
    };
    const Case cases[] = {
        // The person: the low three bits; the hidden-name bit is no level.
        {0, 1, 1, "Individuals", 1, 3, -1, 3, "1 _SURETY 1"},
        {0, 1, 1, "Individuals", 1, 0x0C, -1, 4, "1 _SURETY 2"},
        {0, 1, 1, "Individuals", 1, 6, -1, 0, nullptr},
        {0, 1, 1, "Individuals", 1, 1, -1, 1, nullptr},
        // A name: the byte, above 5 none.
        {3, 10, 1, "Individual Names", 10, 5, -1, 5, "2 _SURETY 3"},
        {3, 10, 1, "Individual Names", 10, 7, -1, 0, nullptr},
        // A child link: a nibble each for the link and the two relations.
        {6, 7, 3, "Child to Family Links", 7, 0x0432, -1, 2, "2 _SURETY 0"},
        {7, 7, 3, "Child to Family Links", 7, 0x0432, -1, 3, "4 _SURETY 1"},
        {8, 7, 3, "Child to Family Links", 7, 0x0432, -1, 4, "4 _SURETY 2"},
        // A family: the couple's and the number of children's nibbles.
        {12, 5, 0, "Families", 5, 0x35, -1, 5, "1 _SURETY 3"},
        {15, 5, 0, "Families", 5, 0x35, -1, 3, "2 _SURETY 1"},
        {12, 5, 0, "Families", 5, 0x08, -1, 0, nullptr},
        // An event: each item its three bits, above 5 read as 5.
        {16, 40, 1, "Events", 40, 4, 0, 4, "2 _SURETY 2"},
        {22, 40, 1, "Events", 40, 3 << 3, 0, 3, "3 _SURETY 1"},
        {22, 40, 1, "Events", 40, 7 << 3, 0, 5, "3 _SURETY 3"},
        {23, 40, 1, "Events", 40, 2 << 6, 0, 2, "3 _SURETY 0"},
        {16, 40, 1, "Events", 40, 3 << 3, 0, 0, nullptr},
        // The contact: the detail's bits until it has bits of its own.
        {29, 40, 1, "Events", 40, 4 << 12, 0, 4, nullptr},
        {29, 40, 1, "Events", 40, 4 << 12, 0x4000 | (2 << 11), 2, nullptr},
        // A witness: the low three bits, private and excluded bits aside.
        {31, 9, 2, "Witnesses", 9, 0x0B, -1, 3, "3 _SURETY 1"},
        {31, 9, 2, "Witnesses", 9, 0x06, -1, 0, nullptr},
        // A place name: its byte, above 5 none.
        {34, 11, 0, "Place Names", 11, 4, -1, 4, nullptr},
        {34, 11, 0, "Place Names", 11, 9, -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.table << " " << c.surety);
        for (const char* table : {"Individuals", "Individual Names", "Child to Family Links", "Families", "Events",
                 "Witnesses", "Place Names"})
            Sql(QStringLiteral("UPDATE [%1] SET [Surety] = 0").arg(QLatin1String(table)));
        Sql(QStringLiteral("UPDATE [Events] SET [Flags] = 0"));
        Sql(QStringLiteral("DELETE FROM [Citations]"));
        Sql(QStringLiteral("UPDATE [%1] SET [Surety] = ? WHERE [ID] = ?").arg(QLatin1String(c.table)),
            {c.surety, c.recordId});
        if (c.flags >= 0)
            Sql(QStringLiteral("UPDATE [%1] SET [Flags] = ? WHERE [ID] = ?").arg(QLatin1String(c.table)),
                {c.flags, c.recordId});
        Cite(c.code, c.ref, c.individual);
        Cite(c.code, c.ref, c.individual);

        EXPECT_EQ(ModelLevel(db, c.code, c.ref), c.level);
        EXPECT_EQ(SnapshotLevel(options, doc, c.code, c.ref), c.level);

        if (c.code == 29 || c.code == 34)
            continue; // the file writes no citations of these items here
        ASSERT_TRUE(Export());
        const QStringList problems = CheckGedcom55(Bytes());
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        const QStringList lines = Lines();
        const QStringList sureties = lines.filter(QStringLiteral("_SURETY"));
        // Both citations follow one _SURETY line, right before the first.
        const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^\\d+ SOUR @S1@$")));
        ASSERT_GT(first, 0);
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\d+ SOUR @S1@$"))).size(), 2);
        if (c.line) {
            EXPECT_EQ(sureties, QStringList{QString::fromLatin1(c.line)});
            EXPECT_EQ(lines[first - 1], QString::fromLatin1(c.line));
        } else {
            EXPECT_TRUE(sureties.isEmpty()) << sureties.join(u'|').toStdString();
        }
    }
}

// The item whose citations are all left out writes no _SURETY either: a
// reader would give that level to the next citation it meets.
TEST_F(SuretyFixture, NoLevelWithoutACitationAfterIt)
{
    Sql(QStringLiteral("UPDATE [Events] SET [Surety] = 4 WHERE [ID] = 40"));
    Cite(16, 40, 1);
    Sql(QStringLiteral("UPDATE [Citations] SET [Exclude] = 1"));
    options.m_bExcludedItems = 0;
    ASSERT_TRUE(Export());
    EXPECT_TRUE(Lines().filter(QStringLiteral("_SURETY")).isEmpty());
    options.m_bExcludedItems = 1;
    ASSERT_TRUE(Export());
    const QStringList lines = Lines();
    const qsizetype at = lines.indexOf(QStringLiteral("2 _SURETY 2"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines[at + 1], QStringLiteral("2 SOUR @S1@"));
    // A source that is not written: no citation, so no level.
    options.m_bSources = 0;
    ASSERT_TRUE(Export());
    EXPECT_TRUE(Lines().filter(QStringLiteral("_SURETY")).isEmpty());
}

// A citation marker in a note carries its level in its suffix letter.
TEST_F(SuretyFixture, AMarkerSuffixGivesTheLevelOfTheCitedPassage)
{
    Cite(17, 40, 1);
    const int citation = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Citations]")).toInt();
    options.m_bCitationMarkers = 1;
    struct Case
    {
        const char* suffix;
        const char* line; // nullptr: none
    };
    for (const Case& c : {Case{"", nullptr}, Case{"S", nullptr}, Case{"-", "3 _SURETY 0"}, Case{"+", "3 _SURETY 2"},
             Case{"*", "3 _SURETY 3"}}) {
        SCOPED_TRACE(c.suffix);
        Sql(QStringLiteral("DELETE FROM [Notes]"));
        Sql(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('E', 40, 'G', ?)"),
            {QStringLiteral("Born at home [S%1%2] in the night").arg(citation).arg(QLatin1String(c.suffix))});
        ASSERT_TRUE(Export());
        const QStringList lines = Lines();
        const QStringList sureties = lines.filter(QStringLiteral("_SURETY"));
        if (c.line) {
            EXPECT_EQ(sureties, QStringList{QString::fromLatin1(c.line)});
            const qsizetype at = lines.indexOf(QString::fromLatin1(c.line));
            ASSERT_GT(at, 0);
            EXPECT_EQ(lines[at + 1], QStringLiteral("3 SOUR @S1@"));
        } else {
            EXPECT_TRUE(sureties.isEmpty()) << sureties.join(u'|').toStdString();
        }
    }
}

// The citations of a child's membership are the link's, by the link's id
// (not the family's).
TEST_F(SuretyFixture, ALinksCitationsStandUnderItsFamilyLine)
{
    Sql(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = 0"));
    Cite(6, 7, 3);
    Cite(6, 5, 0); // a link 5 that does not exist: written nowhere
    Sql(QStringLiteral("UPDATE [Citations] SET [Where In Source] = 'p. 9' WHERE [Data Item Ref] = 5"));
    ASSERT_TRUE(Export());
    const QStringList cat = Record(QStringLiteral("0 @I3@ INDI"));
    const qsizetype famc = cat.indexOf(QStringLiteral("1 FAMC @F5@"));
    ASSERT_GE(famc, 0);
    EXPECT_EQ(cat.mid(famc, 3), (QStringList{"1 FAMC @F5@", "2 SOUR @S1@", "3 PAGE p. 1"}));
    EXPECT_FALSE(Lines().contains(QStringLiteral("3 PAGE p. 9")));
}

// The sample family: every cited item that is not a note has the same
// level both ways.
TEST(GedcomExportSampleSurety, EveryCitedItemOfTheSampleFamily)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedAppServices services;
    COptionsDoc prefs;
    SetOptionsDoc(&prefs);
    const QString built = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
    ASSERT_TRUE(QFileInfo::exists(built));
    const QString copy = dir.filePath(QStringLiteral("Sample.tdb"));
    ASSERT_TRUE(QFile::copy(built, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    CTamrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(copy));
    AppServices::setActiveDatabase(&doc);
    // The sample keeps no levels: every record takes a spread of them, in
    // and out of range, before both readers look.
    DbDatabase* db = doc.GetDatabase();
    for (const char* sql : {"UPDATE [Individuals] SET [Surety] = [ID] % 8",
             "UPDATE [Individual Names] SET [Surety] = [ID] % 7",
             "UPDATE [Child to Family Links] SET [Surety] = ([ID] * 4660) % 65536",
             "UPDATE [Families] SET [Surety] = ([ID] * 37) % 256",
             "UPDATE [Events] SET [Surety] = ([ID] * 2654435761) % 2147483647, [Flags] = ([ID] * 40503) % 65536",
             "UPDATE [Witnesses] SET [Surety] = [ID] % 32", "UPDATE [Place Names] SET [Surety] = [ID] % 9"})
        db->Execute(QString::fromLatin1(sql));
    CGEDCOMExportOptionsDoc options;
    options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
    CGEDCOMRecordsets sets;
    CGEDCOMExporter exporter(options, doc, sets);
    exporter.LoadSnapshot();

    const QSet<int> notes{1, 2, 4, 5, 9, 10, 13, 14, 17, 18, 33, 35, 36, 37, 38, 54};
    int items = 0;
    int withLevel = 0;
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT DISTINCT [Data Item Code], [Data Item Ref] FROM [Citations] ORDER BY 1, 2"))) {
        const int code = row[0].toInt();
        const int ref = row[1].toInt();
        if (notes.contains(code))
            continue;
        const int level = ModelLevel(db, code, ref);
        EXPECT_EQ(exporter.DataItemLevel(code, ref), level) << code << " " << ref;
        ++items;
        withLevel += level > 0 ? 1 : 0;
    }
    EXPECT_GT(items, 0);
    EXPECT_GT(withLevel, items / 3);
    doc.OnCloseDocument();
    AppServices::setActiveDatabase(nullptr);
    SetOptionsDoc(nullptr);
}

} // namespace
