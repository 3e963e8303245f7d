// The exchange as users rely on it: a database exported with every option
// that sends more, imported into a new database with its record numbers
// kept, gives the same records, compared kind by kind; and exporting the
// imported database again gives the same file.
//
// The comparison reads every kind through a dump that leaves out only what
// the GEDCOM form cannot carry back (listed with each kind below).
#include "gedcom/GEDCOMExportSupport.h"

#include "foundation/DateParser.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "support/TestLogFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One kind of record: its table, the columns compared and the order its
// rows are compared in. Ids that an import gives anew are left out, and the
// rows are ordered by what they hold.
struct Kind
{
    const char* name;
    const char* sql;
};

const Kind kKinds[] = {
    {"individuals", "SELECT [ID], [Sex] FROM [Individuals] ORDER BY [ID]"},
    {"names", "SELECT [Ind ID], [Name], [Surname], [Principal], [Flags] & 1 FROM [Individual Names] "
              "ORDER BY [Ind ID], [Name]"},
    {"families", "SELECT [ID], [Father], [Mother] FROM [Families] ORDER BY [ID]"},
    {"child links", "SELECT [Child Ref], [Family Ref], [Flags] FROM [Child to Family Links] ORDER BY [Child Ref], [Family Ref]"},
    {"spouse links", "SELECT [Spouse Ref], [Family Ref] FROM [Spouse to Family Links] ORDER BY [Spouse Ref], [Family Ref]"},
    {"events", "SELECT [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date], [Type], [Text], [Surety] & 7, "
               "[Age Primary], [Age Spouse], [Age Other], [Flags] & 232 FROM [Events] "
               "ORDER BY [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date], [Type]"},
    {"witnesses", "SELECT e.[Tag], e.[Primary], w.[Ind ID], w.[Role], w.[Surety] FROM [Witnesses] w "
                  "JOIN [Events] e ON e.[ID] = w.[Event ID] ORDER BY 1, 2, 3, 4"},
    {"sources", "SELECT [Name], [Title], [Author], [Agency] FROM [Sources] ORDER BY [Name]"},
    {"citations", "SELECT c.[Data Item Code], s.[Name], c.[Where In Source], c.[Support], c.[Credibility], "
                  "n.[Name], c.[Ind Ref2], n2.[Name] FROM [Citations] c "
                  "JOIN [Sources] s ON s.[ID] = c.[Source Ref] "
                  "LEFT JOIN [Individual Names] n ON n.[ID] = c.[Name Ref] "
                  "LEFT JOIN [Individual Names] n2 ON n2.[ID] = c.[Name Ref2] "
                  "WHERE c.[Data Item Code] IN (0, 12) ORDER BY 1, 2, 3"},
    {"researchers", "SELECT [ID], [Name] FROM [Researchers] ORDER BY [ID]"},
    // The import marks what it made as recent: that mark is its own.
    {"individual flags", "SELECT f.[Ind ID], n.[Tag] FROM [Individual Flags] f "
                         "JOIN [Flag Names] n ON n.[Flag ID] = f.[Flag ID] WHERE n.[Tag] <> 'RECENT' ORDER BY 1, 2"},
    {"media", "SELECT [Title], [Media Format], [PreviewPos], [StartPos], [StopPos] FROM [Multimedia] ORDER BY [Title]"},
};

// The records whose import is not built yet: the file comparison leaves
// them out (the export of each is tried in the definition-record tests).
const QStringList kNotReadBack = {QStringLiteral("_PLACE"), QStringLiteral("_CORR"), QStringLiteral("_RESEARCH"),
    QStringLiteral("_PROJOBJ"), QStringLiteral("_LIST"), QStringLiteral("_EVENTTEMPLATE"),
    QStringLiteral("_SOURCETEMPLATE"), QStringLiteral("_IDENTTYPE"), QStringLiteral("_INDFLAG"),
    QStringLiteral("_PLACEFLAG"), QStringLiteral("_OBJEFLAG")};

QStringList Dump(DbDatabase& db, const char* sql)
{
    QStringList rows;
    for (const QVariantList& row : db.Query(QString::fromLatin1(sql))) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells << cell.toString(); // a null text and an empty one are the same to the user
        rows << cells.join(u'|');
    }
    return rows;
}

class RoundTripTest : public GedcomExportTest
{
public:
    void SetUp() override
    {
        GedcomExportTest::SetUp();
        ASSERT_TRUE(logs.isValid());
        WidestOptions(options);
    }
    void TearDown() override
    {
        if (target.GetDatabase())
            target.OnCloseDocument();
        GedcomExportTest::TearDown();
    }

    // Everything that can go, goes: all details and records, private text
    // and excluded items, the program's own field-code form.
    static void WidestOptions(CGEDCOMExportOptionsDoc& o)
    {
        for (int* on : {&o.m_bAlternateNames, &o.m_bIdentifiers, &o.m_bAttributes, &o.m_bIndividualFlags,
                 &o.m_bAllParentLinks, &o.m_bAlternateEvents, &o.m_bGeneralNotes, &o.m_bResearchNotes, &o.m_bPlaces,
                 &o.m_bCitations, &o.m_bSources, &o.m_bResearchers, &o.m_bMedia, &o.m_bCorrespondence, &o.m_bResearch,
                 &o.m_bProjects, &o.m_bLists, &o.m_bSourceTemplates, &o.m_bEventTemplates,
                 &o.m_bIndividualFlagDefinitions, &o.m_bPlaceFlagDefinitions, &o.m_bMediaFlagDefinitions,
                 &o.m_bIdentifierTypes, &o.m_bPrivateText, &o.m_bExcludedItems, &o.m_bChangeDates})
            *on = 1;
        o.m_bReferencedSourcesOnly = o.m_bReferencedResearchersOnly = o.m_bMediaInline = 0;
        o.m_nEvents = o.m_nAddresses = o.m_nLiving = 1;
        o.m_nLanguage = 0;
        o.m_nCharSet = 3;
        o.m_nForm = 2;
    }

    // Imports the exported file into a new database, record numbers kept.
    bool ImportIntoNew()
    {
        const QString path = dir.filePath(QStringLiteral("Imported.tdb"));
        target.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        if (!target.OnNewDocument(path))
            return false;
        importOptions.m_bKeepRecordNumbers = 1;
        if (importOptions.OpenSource(options.m_strOutputPath) != GedcomOpenResult::Analysed)
            return false;
        return importOptions.GetGEDCOMDoc()->ImportGEDCOM(importOptions, target, false);
    }

    // Exports the imported database with the same options into a file of
    // the same name in another folder; its lines.
    QStringList ExportAgain()
    {
        QDir(dir.path()).mkdir(QStringLiteral("again"));
        CGEDCOMExportOptionsDoc again;
        again.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
        WidestOptions(again);
        again.GetSelection() = options.GetSelection();
        again.m_strOutputPath = dir.filePath(QStringLiteral("again/out.ged"));
        AppServices::setActiveDatabase(&target);
        target.FamilyGraph().ClearGraphBuilt();
        target.ReloadLookupTables();
        CGEDCOMDoc gedcom;
        EXPECT_TRUE(gedcom.ExportGEDCOM(again));
        AppServices::setActiveDatabase(&doc);
        QFile file(again.m_strOutputPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text.split(QStringLiteral("\r\n"));
    }

    // A file's lines without the import's stamps (change dates and the
    // importing researcher) and with the ids of names and events as one
    // placeholder each.
    static QStringList Comparable(const QStringList& lines)
    {
        static const QRegularExpression subIds(QStringLiteral("@(N|E)[0-9]+@"));
        QStringList out;
        int skipBelow = -1;
        for (QString line : lines) {
            const int level = line.section(u' ', 0, 0).toInt();
            if (skipBelow >= 0 && level > skipBelow)
                continue;
            skipBelow = -1;
            const QString tag = line.section(u' ', 1, 1);
            if (level == 0 && kNotReadBack.contains(line.section(u' ', 2, 2))) {
                skipBelow = 0;
                continue;
            }
            if (tag == QLatin1String("CHAN")) {
                skipBelow = level;
                continue;
            }
            if ((tag == QLatin1String("_SUBM") || tag == QLatin1String("SUBM")) && level > 0)
                continue;
            line.replace(subIds, QStringLiteral("@\\1@"));
            out << line;
        }
        return out;
    }

    // The kinds whose rows differ, with both dumps.
    QStringList Differences()
    {
        QStringList out;
        for (const Kind& kind : kKinds) {
            const QStringList before = Dump(*db, kind.sql);
            const QStringList after = Dump(*target.GetDatabase(), kind.sql);
            if (before != after) {
                out << QStringLiteral("%1:\n  exported: %2\n  imported: %3")
                           .arg(QLatin1String(kind.name), before.join(QStringLiteral("\n            ")),
                               after.join(QStringLiteral("\n            ")));
            }
        }
        return out;
    }

    TestLogFolder logs;
    CTamrixDoc target;
    CGEDCOMImportOptionsDoc importOptions;
};

} // namespace

TEST_F(RoundTripTest, GeneratedDatabaseComesBackKindByKind)
{
    // A small database with a row of every kind the comparison reads.
    Sql(QStringLiteral("DELETE FROM [Identifier Types]"));
    Sql(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], [Name], [Flags]) VALUES "
                       "(1, 'NAME', 0, 2, 'Birth name', 4)"));
    Sql(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (1, 'Ruth /Field/')"));
    for (int id : {1, 2, 3}) {
        Sql(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (?, ?)"), {id, id == 2 ? "F" : "M"});
        Sql(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Surname], [Principal], [Flags], "
                           "[Type]) VALUES (?, ?, ?, 'Ashby', 1, 2, 1)"),
            {id * 10, id, QStringLiteral("Name%1 /Ashby/").arg(id)});
    }
    Sql(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2)"));
    Sql(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (1, 1, 2), (2, 1, 2)"));
    Sql(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (3, 1, ?)"),
        {256 | 0x10000});
    QString born = QStringLiteral("5 MAY 1850");
    const int sortDate = ParseDate(born, kParseSilent);
    QString married = QStringLiteral("12 JUN 1849");
    const int marriageDate = ParseDate(married, kParseSilent);
    // The marriage hides the husband's age.
    Sql(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date], [Surety], "
                       "[Age Primary], [Age Spouse], [Flags]) VALUES (10, 'BIRT', 1, 2, 3, ?, '', 4, '', '', 0), "
                       "(11, 'MARR', 1, 2, 0, ?, '', 5, '25', '21', 32)"),
        {sortDate, marriageDate});
    Sql(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID], [Role], [Surety]) VALUES (10, 2, 'Midwife', 3)"));
    Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title], [Author], [Agency]) VALUES "
                       "(1, 'Census', 'Census 1851', 'Registrar', 'General Register Office')"));
    // A source names its template, as every source the import completes does.
    Sql(QStringLiteral("UPDATE [Sources] SET ([Type], [Level]) = (SELECT [ID], [Level] FROM [Source Templates] "
                       "WHERE [Name] = 'Book, authored' ORDER BY [ID] LIMIT 1)"));
    Sql(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref], "
                       "[Where In Source], [Support], [Credibility], [Name Ref], [Ind Ref2], [Name Ref2]) "
                       "VALUES (0, 3, 3, 1, 'folio 9', 4, 2, 30, 1, 10)"));
    Sql(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (3, 'TWIN', 0, 'Twin')"));
    Sql(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (3, 3)"));
    Sql(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Title], [Name], [File Name], [Media Format], [Media Type], [PreviewPos], "
                       "[StartPos], [StopPos]) VALUES (1, 'Wedding', 'w', 'w.jpg', 'JPG', 1, 2, 12, 30)"));
    Sql(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('F', 1, 1)"));
    SelectEveryone();
    ASSERT_TRUE(Export());
    const QStringList first = Lines();
    ASSERT_TRUE(ImportIntoNew()) << logs.Text(QStringLiteral("out")).toStdString();
    const QStringList differences = Differences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    // Export, import, export: the same file, but for the stamps the import
    // puts on every row it writes and the ids it gives names and events.
    QStringList second = ExportAgain();
    if (!second.isEmpty() && second.back().isEmpty())
        second.removeLast();
    const QStringList before = Comparable(first);
    const QStringList after = Comparable(second);
    EXPECT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) {
            ADD_FAILURE() << "from line " << i << ":\n"
                          << before.mid(i, 12).join(u'\n').toStdString() << "\nagain:\n"
                          << after.mid(i, 12).join(u'\n').toStdString();
            break;
        }
    }
}

namespace {

// The sample family the build makes, in place of the generated database.
class SampleRoundTripTest : public RoundTripTest
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(logs.isValid());
        SetOptionsDoc(&prefs);
        CGEDCOMExporter::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)); });
        CGEDCOMExporter::SetProgramVersion(QStringLiteral("1.0"));
        const QString built = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
        ASSERT_TRUE(QFileInfo::exists(built));
        const QString copy = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(QFile::copy(built, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(doc.OnOpenDocument(copy));
        db = doc.GetDatabase();
        AppServices::setActiveDatabase(&doc);
        options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
        WidestOptions(options);
        options.m_strOutputPath = dir.filePath(QStringLiteral("out.ged"));
        SelectEveryone();
    }
};

} // namespace

TEST_F(SampleRoundTripTest, SampleFamilyComesBackKindByKind)
{
    // The sample's rows as the program's own editing leaves them: a child's
    // first parent link is the preferred one, and a birth with known
    // parents is their event with the child as its other participant (the
    // import stores both so).
    Sql(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = [Flags] | 256 WHERE [ID] IN "
                       "(SELECT min([ID]) FROM [Child to Family Links] GROUP BY [Child Ref])"));
    Sql(QStringLiteral("UPDATE [Events] SET [Other] = [Primary], "
                       "[Spouse] = (SELECT f.[Mother] FROM [Child to Family Links] l JOIN [Families] f "
                       "ON f.[ID] = l.[Family Ref] WHERE l.[Child Ref] = [Events].[Primary] AND l.[Flags] & 256), "
                       "[Primary] = (SELECT f.[Father] FROM [Child to Family Links] l JOIN [Families] f "
                       "ON f.[ID] = l.[Family Ref] WHERE l.[Child Ref] = [Events].[Primary] AND l.[Flags] & 256) "
                       "WHERE [Tag] = 'BIRT' AND [Primary] IN (SELECT [Child Ref] FROM [Child to Family Links])"));
    Sql(QStringLiteral("UPDATE [Events] SET [Other] = [Primary], [Primary] = -1, [Spouse] = -1 "
                       "WHERE [Tag] = 'BIRT' AND [Other] = 0"));
    // The event-tag definitions are not read back yet: the sample's births
    // take the parents, as the new database's definition says.
    Sql(QStringLiteral("UPDATE [Event Tags] SET [Secondary] = 1 WHERE [Tag] = 'BIRT'"));
    // Its source as the import completes every source: named, with its
    // template, level and author type.
    Sql(QStringLiteral("UPDATE [Sources] SET [Name] = [Short Name], [Author Type] = 1, ([Type], [Level]) = "
                       "(SELECT [ID], [Level] FROM [Source Templates] WHERE [Name] = 'Book, authored' "
                       "ORDER BY [ID] LIMIT 1) WHERE [Name] IS NULL OR [Name] = ''"));
    ASSERT_TRUE(Export());
    const QStringList first = Lines();
    ASSERT_TRUE(ImportIntoNew()) << logs.Text(QStringLiteral("out")).toStdString();
    const QStringList differences = Differences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    QStringList second = ExportAgain();
    if (!second.isEmpty() && second.back().isEmpty())
        second.removeLast();
    const QStringList before = Comparable(first);
    const QStringList after = Comparable(second);
    EXPECT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) {
            ADD_FAILURE() << "from line " << i << ":\n" << before.mid(i, 12).join(u'\n').toStdString() << "\nagain:\n"
                          << after.mid(i, 12).join(u'\n').toStdString();
            break;
        }
    }
}
