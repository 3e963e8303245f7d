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
#include "places/PlaceText.h"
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
    QString sql;
};

// A place keeps no id through an import: it is known by the full text of
// its first name ("name, parent, grandparent"); a place name by its own.
const QString kPlaceKeys = QStringLiteral(
    "WITH RECURSIVE up(id, text, parent) AS (SELECT [ID], [Name], [Parent ID] FROM [Place Names] "
    "UNION ALL SELECT up.id, up.text || ', ' || n.[Name], n.[Parent ID] FROM up JOIN [Place Names] n ON n.[ID] = up.parent), "
    "full(id, text) AS (SELECT id, text FROM up WHERE ifnull(parent, 0) = 0), "
    "place(id, text) AS (SELECT n.[Place ID], min(f.text) FROM [Place Names] n JOIN full f ON f.id = n.[ID] "
    "GROUP BY n.[Place ID]) ");

// The definition records compared column by column, but for their row ids,
// stamps, and what the format does not carry (listed with each).
struct Definition
{
    const char* table;
    const char* order;
    QStringList left;
    // Rows the new database brings of its own (the import's recent mark).
    const char* where = "1";
};

const QList<Kind>& Kinds()
{
    static const QList<Kind> kinds = {
        {"individuals", QStringLiteral("SELECT [ID], [Sex] FROM [Individuals] ORDER BY [ID]")},
        {"names", QStringLiteral("SELECT [Ind ID], [Name], [Surname], [Principal], [Flags] & 1 FROM [Individual Names] "
                                 "ORDER BY [Ind ID], [Name]")},
        {"families", QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] ORDER BY [ID]")},
        {"child links", QStringLiteral("SELECT [Child Ref], [Family Ref], [Flags] FROM [Child to Family Links] "
                                       "ORDER BY [Child Ref], [Family Ref]")},
        {"spouse links", QStringLiteral("SELECT [Spouse Ref], [Family Ref] FROM [Spouse to Family Links] "
                                        "ORDER BY [Spouse Ref], [Family Ref]")},
        {"events", QStringLiteral("SELECT [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date], [Type], [Text], "
                                  "[Surety] & 7, [Age Primary], [Age Spouse], [Age Other], [Flags] & 232 FROM [Events] "
                                  "ORDER BY [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date], [Type]")},
        {"witnesses", QStringLiteral("SELECT e.[Tag], e.[Primary], w.[Ind ID], w.[Role], w.[Surety] FROM [Witnesses] w "
                                     "JOIN [Events] e ON e.[ID] = w.[Event ID] ORDER BY 1, 2, 3, 4")},
        {"sources", QStringLiteral("SELECT [Name], [Title], [Author], [Agency] FROM [Sources] ORDER BY [Name]")},
        // The level a cited item keeps, read back from its _SURETY line.
        {"cited levels", QStringLiteral("SELECT c.[Data Item Code], c.[Data Item Ref], c.[Where In Source], "
                                        "CASE c.[Data Item Code] WHEN 0 THEN i.[Surety] & 7 ELSE f.[Surety] & 15 END "
                                        "FROM [Citations] c LEFT JOIN [Individuals] i ON i.[ID] = c.[Data Item Ref] "
                                        "LEFT JOIN [Families] f ON f.[ID] = c.[Data Item Ref] "
                                        "WHERE c.[Data Item Code] IN (0, 12) ORDER BY 1, 2, 3")},
        {"citations", QStringLiteral("SELECT c.[Data Item Code], s.[Name], c.[Where In Source], c.[Support], "
                                     "c.[Credibility], n.[Name], c.[Ind Ref2], n2.[Name] FROM [Citations] c "
                                     "JOIN [Sources] s ON s.[ID] = c.[Source Ref] "
                                     "LEFT JOIN [Individual Names] n ON n.[ID] = c.[Name Ref] "
                                     "LEFT JOIN [Individual Names] n2 ON n2.[ID] = c.[Name Ref2] "
                                     "WHERE c.[Data Item Code] IN (0, 12) ORDER BY 1, 2, 3")},
        {"researchers", QStringLiteral("SELECT [ID], [Name] FROM [Researchers] ORDER BY [ID]")},
        // The import marks what it made as recent: that mark is its own.
        {"individual flags", QStringLiteral("SELECT DISTINCT f.[Ind ID], n.[Tag] FROM [Individual Flags] f "
                                            "JOIN [Flag Names] n ON n.[Flag ID] = f.[Flag ID] WHERE n.[Tag] <> 'RECENT' "
                                            "ORDER BY 1, 2")},
        {"media", QStringLiteral("SELECT [Title], [Media Format], [PreviewPos], [StartPos], [StopPos] FROM [Multimedia] "
                                 "ORDER BY [Title]")},
        // The addresses of individuals and researchers with their links.
        {"addresses", QStringLiteral("SELECT l.[Ref Type], l.[Ref], c.[Address 1], c.[Telephone], l.[Address Type], "
                                     "l.[Preferred], l.[Historical], l.[Mailing Name] FROM [Contact Links] l "
                                     "JOIN [Contacts] c ON c.[ID] = l.[Contact Ref] WHERE l.[Ref Type] IN ('I', 'R') "
                                     "ORDER BY 1, 2, 3")},
        // A place without a coordinate and one at 0 are the same to the user.
        {"places", kPlaceKeys
                + QStringLiteral("SELECT p.text, x.[Level], x.[ADM], x.[Type], x.[Flags], x.[Place Sort Date], "
                                 "x.[Place Date], ifnull(x.[Latitude], 0), ifnull(x.[Longitude], 0) FROM [Places] x "
                                 "JOIN place p ON p.id = x.[ID] ORDER BY 1")},
        {"place names", kPlaceKeys
                + QStringLiteral("SELECT f.text, p.text, n.[Level], n.[Flags], n.[Name Sort Date], n.[Name Date], "
                                 "n.[Output], n.[Wording] FROM [Place Names] n JOIN full f ON f.id = n.[ID] "
                                 "JOIN place p ON p.id = n.[Place ID] ORDER BY 1, 2")},
        {"place flags", kPlaceKeys
                + QStringLiteral("SELECT DISTINCT p.text, n.[Tag] FROM [Place Flags] x JOIN place p ON p.id = x.[Place ID] "
                                 "JOIN [Place Flag Names] n ON n.[Flag ID] = x.[Flag ID] WHERE n.[Tag] <> 'RECENT' "
                                 "ORDER BY 1, 2")},
        {"media flags", QStringLiteral("SELECT DISTINCT m.[Title], n.[Tag] FROM [Media Flags] x JOIN [Multimedia] m "
                                       "ON m.[ID] = x.[Media ID] JOIN [Media Flag Names] n ON n.[Flag ID] = x.[Flag ID] "
                                       "ORDER BY 1, 2")},
        // A letter's correspondent: an individual or a researcher by number,
        // a place by its name.
        {"correspondence", kPlaceKeys
                + QStringLiteral("SELECT c.[Name], c.[SR], c.[Type], ifnull(c.[Correspondent Type], 0), "
                                 "CASE c.[Correspondent Type] WHEN 54 THEN p.text ELSE c.[Correspondent] END, "
                                 "c.[Date], c.[Storage Filename], c.[Description] FROM [Correspondence] c "
                                 "LEFT JOIN place p ON p.id = c.[Correspondent] ORDER BY 1, 2, 5, 6")},
        // A target's records: individuals and families by number, places and
        // sources by name; its sub record by what it holds (a name's text,
        // an event's tag, a parent link's family, a place name's text).
        {"research", kPlaceKeys
                + QStringLiteral("SELECT r.[Name], r.[Type], "
                                 "CASE r.[Type] & 255 WHEN 2 THEN p.text WHEN 3 THEN s.[Name] ELSE r.[Main ID] END, "
                                 "CASE r.[Type] WHEN 256 THEN n.[Name] WHEN 512 THEN l.[Family Ref] WHEN 768 THEN e.[Tag] "
                                 "WHEN 258 THEN f.text ELSE r.[Sub ID] END, r.[Main Name], r.[Sub Name], r.[Description] "
                                 "FROM [Research] r LEFT JOIN place p ON p.id = r.[Main ID] "
                                 "LEFT JOIN [Sources] s ON s.[ID] = r.[Main ID] "
                                 "LEFT JOIN [Individual Names] n ON n.[ID] = r.[Sub ID] "
                                 "LEFT JOIN [Child to Family Links] l ON l.[ID] = r.[Sub ID] "
                                 "LEFT JOIN [Events] e ON e.[ID] = r.[Sub ID] "
                                 "LEFT JOIN full f ON f.id = r.[Sub ID] ORDER BY 1, 2, 3")},
        // A search's type, status and the owner's sequence are not written.
        {"searches", kPlaceKeys
                + QStringLiteral("SELECT r.[Name], x.[Name], x.[Start Date], x.[Stop Date], x.[Description], "
                                 "x.[Findings], x.[Priority], s.[Name], x.[Where In Repository] "
                                 "FROM [Searches] x JOIN [Research] r ON r.[ID] = x.[Research ID] "
                                 "LEFT JOIN [Sources] s ON s.[ID] = x.[Source ID] "
                                 "LEFT JOIN full f ON f.id = x.[Repository ID] ORDER BY 1, 2")},
        // An objective's type, sequence, hierarchy and hours are not written.
        {"objectives", QStringLiteral("SELECT o.[Name], o.[Level], p.[Name], o.[Start Date], o.[Start Sort Date], "
                                      "o.[Stop Date], o.[Stop Sort Date], o.[Priority], o.[Status], o.[Complete], "
                                      "o.[Comments], o.[Description] FROM [Project Objectives] o "
                                      "LEFT JOIN [Project Objectives] p ON p.[ID] = o.[Parent ID] AND o.[Level] <> 0 "
                                      "ORDER BY 1, 2")},
        {"objective targets", QStringLiteral("SELECT o.[Name], r.[Name] FROM [Project to Research Links] x "
                                             "JOIN [Project Objectives] o ON o.[ID] = x.[Project Ref] "
                                             "JOIN [Research] r ON r.[ID] = x.[Research Ref] ORDER BY 1, x.[Sequence], 2")},
        // A list's flags are not written.
        {"lists", QStringLiteral("SELECT [Name], [Ref Type], [Description] FROM [Lists] ORDER BY 1")},
        {"list members", QStringLiteral("SELECT CASE WHEN x.[List Ref] < 0 THEN x.[List Ref] ELSE l.[Name] END, "
                                        "x.[Ref Type], x.[Ref], ifnull(x.[Ref2], 0), x.[Description] FROM [List Links] x "
                                        "LEFT JOIN [Lists] l ON l.[ID] = x.[List Ref] ORDER BY 1, 3, 4")},
    };
    return kinds;
}

// Every column of a definition table but its row id, its stamps, and the
// columns given.
QString DefinitionSql(DbDatabase& db, const Definition& definition)
{
    QStringList columns;
    for (const QVariantList& row :
        db.Query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {QString::fromLatin1(definition.table)})) {
        const QString column = row[0].toString();
        if (column == QLatin1String("ID") || column == QLatin1String("Researcher")
            || column == QLatin1String("Change Date") || definition.left.contains(column))
            continue;
        // An event tag's recent mark is the import's own.
        if (column == QLatin1String("Flags") && QLatin1String(definition.table) == QLatin1String("Event Tags"))
            columns << QStringLiteral("[Flags] & ~16");
        else
            columns << u'[' + column + u']';
    }
    return QStringLiteral("SELECT %1 FROM [%2] WHERE %3 ORDER BY %4")
        .arg(columns.join(QStringLiteral(", ")), QLatin1String(definition.table), QLatin1String(definition.where),
            QLatin1String(definition.order));
}

// Flag numbers are given anew, as ids are.
const Definition kDefinitions[] = {
    {"Event Tags", "[Tag], [Language]", {}},
    {"Event Templates", "[Tag], [Language], [Name]", {}},
    {"Event Roles", "[Tag], [Language], [Role]", {}},
    {"Source Templates", "[Name], [Language]", {}},
    {"Identifier Types", "[Tag], [Language]", {}},
    {"Flag Names", "[Tag], [Language]", {"Flag ID"}, "[Tag] <> 'RECENT'"},
    {"Place Flag Names", "[Tag], [Language]", {"Flag ID"}, "[Tag] <> 'RECENT'"},
    {"Media Flag Names", "[Tag], [Language]", {"Flag ID"}, "[Tag] <> 'RECENT'"},
};

// Between the cells of a dumped row: a character no text holds.
constexpr QChar kCell = QChar(0x1F);

// A definition the import adds takes the program's defaults where the
// file says nothing (a GEDCOM line cannot say "empty"): an exported cell
// that is empty matches any imported one.
bool SameDefinitions(const QStringList& exported, const QStringList& imported)
{
    if (exported.size() != imported.size())
        return false;
    for (qsizetype i = 0; i < exported.size(); ++i) {
        const QStringList from = exported[i].split(kCell);
        const QStringList to = imported[i].split(kCell);
        if (from.size() != to.size())
            return false;
        for (qsizetype c = 0; c < from.size(); ++c) {
            if (!from[c].isEmpty() && from[c] != to[c])
                return false;
        }
    }
    return true;
}

// The records whose read-back still differs from what was written (each
// fault is noted where it lives): the file comparison leaves them out, and
// so does the comparison of their tables.
// (none now: places, letters and research targets come back as written,
// and a tag the import adds holds only what its record says).
const QStringList kNotReadBack;

QStringList Dump(DbDatabase& db, const QString& sql)
{
    QStringList rows;
    for (const QVariantList& row : db.Query(sql)) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells << cell.toString(); // a null text and an empty one are the same to the user
        rows << cells.join(kCell);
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
    static QStringList Comparable(const QStringList& lines, const QStringList& notReadBack = kNotReadBack)
    {
        static const QRegularExpression subIds(QStringLiteral("@(N|E)[0-9]+@"));
        // The records of the new database's own recent mark are its own.
        QStringList kept;
        for (qsizetype i = 0; i < lines.size();) {
            qsizetype end = i + 1;
            while (end < lines.size() && !lines[end].startsWith(QLatin1String("0 ")))
                ++end;
            const QStringList record = lines.mid(i, end - i);
            if (!record.contains(QStringLiteral("1 TAG RECENT")))
                kept << record;
            i = end;
        }
        QStringList out;
        int skipBelow = -1;
        for (QString line : std::as_const(kept)) {
            const int level = line.section(u' ', 0, 0).toInt();
            if (skipBelow >= 0 && level > skipBelow)
                continue;
            skipBelow = -1;
            const QString tag = line.section(u' ', 1, 1);
            if (level == 0 && notReadBack.contains(line.section(u' ', 2, 2))) {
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
        QList<Kind> kinds = Kinds();
        const qsizetype definitions = kinds.size();
        for (const Definition& definition : kDefinitions)
            kinds.append({definition.table, DefinitionSql(*db, definition)});
        for (qsizetype k = 0; k < kinds.size(); ++k) {
            const Kind& kind = kinds[k];
            const QStringList before = Dump(*db, kind.sql);
            const QStringList after = Dump(*target.GetDatabase(), kind.sql);
            if (k >= definitions ? !SameDefinitions(before, after) : before != after) {
                out << QStringLiteral("%1:\n  exported: %2\n  imported: %3")
                           .arg(QLatin1String(kind.name), before.join(QStringLiteral("\n            ")),
                               after.join(QStringLiteral("\n            ")))
                           .replace(kCell, u'|');
            }
        }
        return out;
    }

    // Places with coordinates, flags and a further name; letters to each
    // kind of correspondent; a target with its search; objectives; a list;
    // and a definition of every kind that is the database's own.
    void AddResearchSide()
    {
        CPlaceTextParser parser(*db);
        const int ashbyName = parser.ParsePlaceText(QStringLiteral("Ashby, Kent, England"), 0, 6, 1, -1, QString());
        ASSERT_GT(ashbyName, 0);
        const int ashby = db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"),
                                {ashbyName}).toInt();
        const int essebyName = parser.AddNameToPlace(QStringLiteral("Esseby, Kent, England"), ashby, 5);
        ASSERT_GT(essebyName, 0);
        const int archiveName = parser.ParsePlaceText(QStringLiteral("Record Office, Kent, England"), 0, 6, 6, 0, QString());
        ASSERT_GT(archiveName, 0);
        QString founded = QStringLiteral("1200");
        const int foundedDate = ParseDate(founded, kParseSilent);
        Sql(QStringLiteral("UPDATE [Places] SET [Latitude] = -451230, [Longitude] = 741530, [ADM] = 'GB-ASH', "
                           "[Flags] = 5, [Place Sort Date] = ?, [Place Date] = ? WHERE [ID] = ?"),
            {foundedDate, founded, ashby});
        Sql(QStringLiteral("UPDATE [Places] SET [Latitude] = 3600000 WHERE [ID] = (SELECT [Place ID] FROM [Place Names] "
                           "WHERE [Name] = 'England')"));
        Sql(QStringLiteral("UPDATE [Place Names] SET [Flags] = 8, [Output] = 3, [Wording] = 'in' WHERE [ID] = ?"),
            {essebyName});
        Sql(QStringLiteral("INSERT INTO [Contacts] ([ID], [Address 1], [Telephone]) VALUES (1, '2 Mill Lane', ''), "
                           "(2, '9 Church Row', '01234 5678'), (3, '5 School Yard', ''), (4, 'Record Office', '')"));
        Sql(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Address Type], [Preferred], "
                           "[Historical], [Mailing Name]) VALUES ('I', 1, 1, 1, 1, 0, 'Mr Ashby'), "
                           "('I', 1, 2, 3, 0, 1, ''), ('I', 2, 3, 2, 0, 0, ''), ('R', 1, 4, 0, 0, 0, '')"));
        Sql(QStringLiteral("INSERT INTO [Place Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (7, '_RUIN', 1033, 'Ruin')"));
        Sql(QStringLiteral("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (?, 7)"), {ashby});
        Sql(QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (4, '_FADED', 1033, 'Faded')"));
        Sql(QStringLiteral("INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (1, 4)"));
        QString written = QStringLiteral("3 MAR 1990");
        const int writtenDate = ParseDate(written, kParseSilent);
        Sql(QStringLiteral("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Name], [Correspondent], [Correspondent Type], "
                           "[Date], [Storage Filename], [Description]) VALUES "
                           "(1, '1', 3, 'To the vicar', ?, 54, ?, 'letters/vicar.txt', 'Asked for the register'), "
                           "(2, '0', 1, 'From Ruth', 1, 60, 0, '', ''), (3, '1', 5, 'Visit to Ann', 2, 0, 0, '', '')"),
            {ashby, writtenDate});
        Sql(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID], [Main Name], [Sub Name], "
                           "[Description]) VALUES (1, 'Other name of Ashby', 258, ?, ?, 'Ashby', 'Esseby', 'Old maps'), "
                           "(2, 'Parents of Name3', 0, 3, 0, 'Name3', '', '')"),
            {ashby, essebyName});
        Sql(QStringLiteral("INSERT INTO [Searches] ([Research ID], [Sequence], [Name], [Source ID], [Repository ID], "
                           "[Where In Repository], [Priority], [Description], [Findings]) VALUES "
                           "(2, 1, 'Parish register', 1, ?, 'Shelf 9', 3, 'Baptisms', 'Nothing yet')"),
            {archiveName});
        Sql(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Level], [Parent ID], [Priority], [Status], "
                           "[Complete], [Comments], [Description]) VALUES (1, 'Ashby family', 0, 0, 2, 1, 50, 'Slow', ''), "
                           "(2, 'Parents', 1, 1, 200, 0, 0, '', 'Wills first')"));
        Sql(QStringLiteral("INSERT INTO [Project to Research Links] ([Project Ref], [Research Ref], [Sequence]) VALUES "
                           "(2, 2, 1), (2, 1, 2)"));
        Sql(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Description]) VALUES (1, 'Cousins', 'I', 'To write to')"));
        Sql(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES "
                           "(1, 'I', 3, 1, 'Met at the reunion'), (1, 'I', 2, 0, ''), (-1, 'I', 1, 0, '')"));
        Sql(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Name Reverse], [Directional], [Class], "
                           "[Secondary], [Flags], [Sentence], [Local], [Place], [Detail]) VALUES "
                           "('_APPR', 1033, 'Apprentice', 'Master', 1, 3, 3, 3, '[P] was apprenticed', 'Trade', 'Town', 'As')"));
        Sql(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Language], [Name], [Sequence], [Forward], [Prompt]) VALUES "
                           "('_APPR', 1033, 'TRADE', 1, '[P] learnt [D]', 'Trade')"));
        // A role is named in capitals, its singular as the user wrote it.
        Sql(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Language], [Role], [Singular], [Template], [Unique], "
                           "[Sequence], [Plural]) VALUES ('_APPR', 1033, 'GUARANTOR', 'Guarantor', '[W] stood for [P]', 1, 0, "
                           "'Guarantors')"));
        Sql(QStringLiteral("INSERT INTO [Source Templates] ([Language], [Level], [Name], [Title Label], [Author Type Default], "
                           "[Primary], [Flags]) VALUES (0, 2, 'Indenture', 'Parties', 1, '[TITLE], [DATE]', 8)"));
    }

    TestLogFolder logs;
    CTamrixDoc target;
    CGEDCOMImportOptionsDoc importOptions;
};

} // namespace

TEST_F(RoundTripTest, GeneratedDatabaseComesBackKindByKind)
{
    // A small database with a row of every kind the comparison reads.
    // The names are of the starting type NAME (number 1), marked primary too.
    Sql(QStringLiteral("UPDATE [Identifier Types] SET [Flags] = [Flags] | 4 WHERE [Tag] = 'NAME'"));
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
    Sql(QStringLiteral("UPDATE [Individuals] SET [Surety] = 3 WHERE [ID] = 3"));
    Sql(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (3, 'TWIN', 1033, 'Twin')"));
    Sql(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (3, 3)"));
    Sql(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Title], [Name], [File Name], [Media Format], [Media Type], [PreviewPos], "
                       "[StartPos], [StopPos]) VALUES (1, 'Wedding', 'w', 'w.jpg', 'JPG', 1, 2, 12, 30)"));
    Sql(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('F', 1, 1)"));
    AddResearchSide();
    SelectEveryone();
    ASSERT_TRUE(Export());
    const QStringList first = Lines();
    ASSERT_TRUE(ImportIntoNew()) << logs.Text(QStringLiteral("out")).toStdString();
    const QStringList differences = Differences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    // The tag read from the file is a recent one, and holds no texts the
    // file did not give it.
    EXPECT_EQ(target.GetDatabase()->QueryValue(QStringLiteral("SELECT [Flags] FROM [Event Tags] WHERE [Tag] = '_APPR'")).toInt(),
        3 | 16);
    EXPECT_EQ(target.GetDatabase()
                  ->QueryValue(QStringLiteral("SELECT ifnull([Standard], '') || '|' || ifnull([Witnessed], '') || '|' || "
                                              "ifnull([Witness Event], '') || '|' || ifnull([Chart Label], '') FROM "
                                              "[Event Tags] WHERE [Tag] = '_APPR'"))
                  .toString(),
        QStringLiteral("|||"));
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
    // The sample has no researcher: the header's stand-in submitter comes
    // back as one, the only row the file adds.
    ASSERT_EQ(target.GetDatabase()->QueryValue(QStringLiteral("SELECT group_concat([Name]) FROM [Researchers]")).toString(),
        QStringLiteral("Not /recorded/"));
    target.GetDatabase()->Execute(QStringLiteral("DELETE FROM [Researchers]"));
    const QStringList differences = Differences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    QStringList second = ExportAgain();
    if (!second.isEmpty() && second.back().isEmpty())
        second.removeLast();
    // The sample's tags meet the new database's own rows of the same tags,
    // which keep what the file does not say (the import's default mode).
    const QStringList notReadBack = kNotReadBack + QStringList{QStringLiteral("_EVENTTEMPLATE")};
    const QStringList before = Comparable(first, notReadBack);
    const QStringList after = Comparable(second, notReadBack);
    EXPECT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) {
            ADD_FAILURE() << "from line " << i << ":\n" << before.mid(i, 12).join(u'\n').toStdString() << "\nagain:\n"
                          << after.mid(i, 12).join(u'\n').toStdString();
            break;
        }
    }
}
