/*
 * Opens GEDCOM texts and family databases as import sources and checks what the analysis leaves in
 * the options object: record lists, counts, texts and the source itself. The tests work on members
 * of the shared fixture, such as options, doc and logs. Analyse or OpenSource has to run first,
 * because the lists, the counts and the later transfer rest on its result. The database tests
 * first write and close a source file, then make doc the active database again.
 */
#include "GEDCOMImportSupport.h"

#include "foundation/QStringPrinter.h"
#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "support/ReferenceSweep.h"

#include <QFile>

namespace {

using GedcomAnalysisTest = GedcomImportTest;

TEST_F(GedcomAnalysisTest, ListsAndCountsRecordsByKind)
{
    ASSERT_EQ(Analyse(File({"0 @S1@ SUBM", "1 NAME Ann Author", "1 ADDR 1 High St", "2 CITY Leeds",
                  "0 @I12@ INDI", "1 @N5@ NAME John /Doe/", "1 @E3@ BIRT", "0 @I0012@ INDI",
                  "0 @F1@ FAM", "1 HUSB @I12@", "1 WIFE @I0012@", "0 @X@ SOUR", "1 @E9@ DATA",
                  "0 @N1@ NOTE text", "0 @P1@ _PLACE", "1 NAME A", "1 NAME B", "1 NAME C"})),
        GedcomOpenResult::Analysed);
    const CGEDCOMDoc& gedcom = *options.GetGEDCOMDoc();
    const GedcomRecordLists& lists = gedcom.Lists();
    ASSERT_EQ(lists.individuals.size(), 2);
    // @I12@ is kept as the bare number 12 with no key. @I0012@ would give the same number, so it
    // keeps its text as key and has number 0; the two people stay apart.
    EXPECT_EQ(lists.individuals[0].number, 12);
    EXPECT_TRUE(lists.individuals[0].key.isEmpty());
    EXPECT_EQ(lists.individuals[1].number, 0);
    EXPECT_EQ(lists.individuals[1].key, QStringLiteral("@I0012"));
    // The one listed name is the person's, with the record it stands under as its owner; the NAME
    // lines of the place are not listed here.
    ASSERT_EQ(lists.names.size(), 1);
    EXPECT_EQ(lists.names[0].owner, QStringLiteral("@I12"));
    EXPECT_EQ(lists.names[0].key, QStringLiteral("@N5"));
    EXPECT_EQ(lists.names[0].text, QStringLiteral("John /Doe/"));
    // @E9@ is not listed: it marks the DATA line of a source, not an event.
    EXPECT_EQ(lists.events, QStringList{QStringLiteral("@E3")});
    ASSERT_EQ(lists.families.size(), 1);
    EXPECT_EQ(lists.families[0].number, 1);
    EXPECT_EQ(lists.families[0].husbandNumber, 12);
    // A reference follows the same rule as a record's own key: the husband is held by number, the
    // wife by text with number 0.
    EXPECT_EQ(lists.families[0].wifeNumber, 0);
    EXPECT_EQ(lists.families[0].wifeKey, QStringLiteral("@I0012"));
    EXPECT_EQ(lists.headerSubmitter, QStringLiteral("@S1"));
    EXPECT_EQ(lists.submitters[0].name, QStringLiteral("Ann Author"));
    EXPECT_EQ(options.m_nCounts[kCountIndividuals], 2);
    EXPECT_EQ(options.m_nCounts[kCountFamilies], 1);
    EXPECT_EQ(options.m_nCounts[kCountNames], 1);
    EXPECT_EQ(options.m_nCounts[kCountEvents], 1);
    EXPECT_EQ(options.m_nCounts[kCountSources], 1);
    EXPECT_EQ(options.m_nCounts[kCountNotes], 1);
    EXPECT_EQ(options.m_nCounts[kCountPlaces], 1);
    // The three NAME lines of the one place record count as 1 here.
    EXPECT_EQ(options.m_nCounts[kCountPlaceNames], 1);
    EXPECT_EQ(options.m_strSubmitterText, QStringLiteral("Ann Author\r\n1 High St\r\nLeeds"));
    // The test gives 18 lines itself; the other 4 come from the helpers that wrap them into a
    // file.
    EXPECT_TRUE(options.m_strStatistics.startsWith(QStringLiteral("22\tlines\r\n")));
    EXPECT_TRUE(options.m_strStatistics.contains(QStringLiteral("2\tIndividuals\r\n1\tFamilies\r\n")));
    EXPECT_TRUE(options.m_strStatistics.contains(QStringLiteral("1\tSources\r\n")));
    // Nothing in the file cites a source, so the statistics have no line for citations.
    EXPECT_FALSE(options.m_strStatistics.contains(QStringLiteral("Citations")));
    // The log is named after the file and opens with its path.
    EXPECT_TRUE(logs.Heading(QStringLiteral("family")).startsWith(QStringLiteral("GEDCOM import")));
    EXPECT_EQ(logs.Lines(QStringLiteral("family")).value(0),
        QStringLiteral("Import of %1").arg(dir.filePath(QStringLiteral("family.ged"))));
}

TEST_F(GedcomAnalysisTest, HeaderTexts)
{
    ASSERT_EQ(Analyse({"0 HEAD", "1 SOUR PAF", "2 VERS 5.2", "2 NAME Personal Ancestral File", "2 CORP Church",
                  "3 ADDR 50 East North", "4 CONT Salt Lake", "2 DATA Census", "3 COPR Public", "1 DEST ANY",
                  "1 DATE 1 JAN 2000", "2 TIME 10:00", "1 GEDC", "2 VERS 5.5", "2 FORM LINEAGE-LINKED",
                  "1 CHAR UTF-8", "1 NOTE first", "2 CONT second", "0 TRLR"}),
        GedcomOpenResult::Analysed);
    EXPECT_EQ(options.m_strProgramText, QStringLiteral("PAF 5.2\r\nPersonal Ancestral File\r\nChurch\r\n"
                                                        "50 East North\r\nSalt Lake\r\nDATA SOURCE: Census\r\n"
                                                        "DATA COPYRIGHT: Public"));
    EXPECT_EQ(options.m_strDate, QStringLiteral("1 JAN 2000 10:00"));
    EXPECT_EQ(options.m_strDestination, QStringLiteral("ANY"));
    EXPECT_EQ(options.m_strHeaderNote, QStringLiteral("first\r\nsecond"));
    EXPECT_TRUE(options.m_strFileText.contains(QStringLiteral("GEDCOM 5.5 LINEAGE-LINKED UTF-8 (declared in the header)\r\nfirst\r\nsecond")))
        << options.m_strFileText.toStdString();
}

TEST_F(GedcomAnalysisTest, FirstLineMustBeHead)
{
    // An empty file has no first line to be HEAD, so it fails like one that starts with another
    // record, and no document is left behind.
    EXPECT_EQ(AnalyseBytes(QByteArray()), GedcomOpenResult::Failed);
    EXPECT_EQ(options.GetGEDCOMDoc(), nullptr);
    EXPECT_EQ(AnalyseBytes("0 INDI\r\n0 TRLR\r\n"), GedcomOpenResult::Failed);
    EXPECT_EQ(AnalyseBytes("0 HEAD   \r\n0 TRLR\r\n"), GedcomOpenResult::Analysed);
    // A UTF-8 byte order mark before HEAD is passed over. The literal is in two parts because the
    // 0 would otherwise be read as another digit of the hex escape.
    EXPECT_EQ(AnalyseBytes("\xEF\xBB\xBF" "0 HEAD\r\n0 TRLR\r\n"), GedcomOpenResult::Analysed);
}

TEST_F(GedcomAnalysisTest, MissingTrailerIsRemarked)
{
    ASSERT_EQ(Analyse({"0 HEAD", "0 @I1@ INDI", "1 NAME A /B/"}), GedcomOpenResult::Analysed);
    // A missing trailer does not fail the analysis. The remark comes at the very front of the
    // statistics, where the line count stands otherwise, and the person is still counted.
    EXPECT_TRUE(options.m_strStatistics.startsWith(QStringLiteral("* The file has no trailer")));
    EXPECT_EQ(options.m_nCounts[kCountIndividuals], 1);
}

TEST_F(GedcomAnalysisTest, CancelIsReportedAsCancelled)
{
    QStringList records;
    // There must be enough records for the analysis to handle events before it reaches the end;
    // with only a few, the cancel might never be seen.
    for (int i = 1; i <= 3000; ++i)
        records << QStringLiteral("0 @I%1@ INDI").arg(i);
    AppServices::cancelAfterPumps(1);
    EXPECT_EQ(Analyse(File(records)), GedcomOpenResult::Cancelled);
    // The setting belongs to the whole process, so it is reset at once. The check above is an
    // EXPECT, which lets the test go on to this line even when the result differs.
    AppServices::cancelAfterPumps(-1);
    EXPECT_TRUE(options.AnalysisCancelled());
    EXPECT_TRUE(options.m_strStatistics.startsWith(QStringLiteral("** The analysis was cancelled **")));
    EXPECT_LT(options.m_nCounts[kCountIndividuals], 3000);
    // Unlike a failed opening, a cancelled one keeps its document, with the people counted so far.
    ASSERT_NE(options.GetGEDCOMDoc(), nullptr);
    // No load starts from a cancelled analysis.
}

TEST(GedcomImportOptions, SetupDataPreset)
{
    CGEDCOMImportOptionsDoc options;
    EXPECT_EQ(options.m_bIndividuals, 1);
    EXPECT_EQ(options.m_nEventTemplateMode, 2);
    // The preset turns off people, sources and media, leaves places, event templates, flags and
    // notes on, and changes the template mode from 2 to 1.
    options.SetKind(CGEDCOMImportOptionsDoc::kKindSetupData);
    EXPECT_EQ(options.m_bIndividuals, 0);
    EXPECT_EQ(options.m_bSources, 0);
    EXPECT_EQ(options.m_bMedia, 0);
    EXPECT_EQ(options.m_bPlaces, 1);
    EXPECT_EQ(options.m_bEventTemplates, 1);
    EXPECT_EQ(options.m_bIndividualFlags, 1);
    EXPECT_EQ(options.m_bNotes, 1);
    EXPECT_EQ(options.m_nEventTemplateMode, 1);
    options.SetDefaults();
    EXPECT_EQ(options.m_bIndividuals, 0); // the kind stays, and with it its preset
    // Asking for the normal kind has no effect once the setup-data kind is set.
    options.SetKind(CGEDCOMImportOptionsDoc::kKindNormal);
    EXPECT_EQ(options.GetKind(), CGEDCOMImportOptionsDoc::kKindSetupData);
}

// A family database named as the source while another is active is opened
// beside it and counted; its records go into the active one.
class GedcomDatabaseSourceTest : public GedcomImportTest
{
public:
    // A database at the path with two people and a family, closed again.
    void MakeSource(const QString& path)
    {
        CTamrixDoc source;
        source.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        ASSERT_TRUE(source.OnNewDocument(path));
        DbDatabase& other = *source.GetDatabase();
        // The IDs are given outright so that the names and the family below can refer to people 1
        // and 2.
        other.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (1, 'M'), (2, 'F')"));
        other.Execute(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal]) VALUES "
                                     "(1, 1, 'Ed /Moor/', 1), (2, 2, 'Fay /Moor/', 1)"));
        other.Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2)"));
        source.OnCloseDocument();
        // The new document must not stay the active one: OpenSource takes the file for a database
        // only while another is active, and doc is to receive the records.
        AppServices::setActiveDatabase(&doc);
    }
};

TEST_F(GedcomDatabaseSourceTest, IsOpenedBesideTheActiveDatabaseAndMergedIntoIt)
{
    const QString path = dir.filePath(QStringLiteral("Other.TDB")); // the extension in any letter case
    MakeSource(path);
    // The people already in doc are counted first, so that the check after the transfer measures
    // only what it added.
    const qlonglong before = count(QStringLiteral("Individuals"));
    ASSERT_EQ(options.OpenSource(path), GedcomOpenResult::Analysed);
    EXPECT_EQ(options.m_bSourceIsGEDCOM, 0);
    // A database source has no GEDCOM document; the source is reached through GetSourceDatabase
    // instead.
    EXPECT_EQ(options.GetGEDCOMDoc(), nullptr);
    ASSERT_NE(options.GetSourceDatabase(), nullptr);
    EXPECT_EQ(options.GetPreviousDatabase(), &doc);
    EXPECT_EQ(AppServices::activeDatabase(), &doc); // the user's database stays the one worked in
    EXPECT_EQ(options.m_nCounts[kCountIndividuals], 2);
    EXPECT_EQ(options.m_nCounts[kCountFamilies], 1);
    EXPECT_EQ(options.m_nCounts[kCountSources], 0);
    EXPECT_TRUE(options.m_strStatistics.contains(QStringLiteral("2"))) << options.m_strStatistics.toStdString();
    EXPECT_TRUE(options.m_strFileText.startsWith(path)) << options.m_strFileText.toStdString();
    EXPECT_TRUE(logs.Text(QStringLiteral("Other")).contains(path));

    ASSERT_TRUE(options.ImportFromSourceDatabase(true)) << logs.Text(QStringLiteral("Other")).toStdString();
    EXPECT_EQ(count(QStringLiteral("Individuals")), before + 2);
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] LIKE '%Moor%'")).toInt(), 2);
    EXPECT_EQ(AppServices::activeDatabase(), &doc);
    // The family and the names refer to people by ID, so after the transfer each reference must
    // lead to a row of this database.
    EXPECT_TRUE(NoDanglingReferences(*db));
    // The source goes with the next opening, and the active database stays.
    options.ReleaseSourceDatabase();
    EXPECT_EQ(options.GetSourceDatabase(), nullptr);
    EXPECT_EQ(AppServices::activeDatabase(), &doc);
    // Releasing the source also takes it off the list of open databases, leaving doc alone there.
    EXPECT_EQ(AppServices::openDatabases(), QList<CTamrixDoc*>{&doc});
}

TEST_F(GedcomDatabaseSourceTest, TheSwitchesChooseWhatTheTransferBrings)
{
    const QString path = dir.filePath(QStringLiteral("Other.tdb"));
    MakeSource(path);
    ASSERT_EQ(options.OpenSource(path), GedcomOpenResult::Analysed);
    // Only this switch is changed, yet the family stays out too, along with the two people who are
    // its parents.
    options.m_bIndividuals = 0;
    ASSERT_TRUE(options.ImportFromSourceDatabase(true));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] LIKE '%Moor%'")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("Families")), 0);
}

TEST_F(GedcomDatabaseSourceTest, AFileThatIsNoDatabaseFailsAndLeavesTheActiveOne)
{
    const QString path = dir.filePath(QStringLiteral("Broken.tdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file has the right extension, but its bytes lack the header that every SQLite file with
    // content starts with.
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_EQ(options.OpenSource(path), GedcomOpenResult::Failed);
    EXPECT_EQ(options.GetSourceDatabase(), nullptr);
    EXPECT_EQ(options.GetGEDCOMDoc(), nullptr);
    EXPECT_EQ(AppServices::activeDatabase(), &doc);
    // The failed opening leaves nothing half open: the list holds doc alone, as before.
    EXPECT_EQ(AppServices::openDatabases(), QList<CTamrixDoc*>{&doc});
    // With no source open the transfer reports failure.
    EXPECT_FALSE(options.ImportFromSourceDatabase(true));
}

TEST_F(GedcomDatabaseSourceTest, WithoutAnActiveDatabaseTheFileIsTakenForGedcom)
{
    const QString path = dir.filePath(QStringLiteral("Other.tdb"));
    MakeSource(path);
    // The file is a sound database, but the extension alone does not decide. With none active to
    // receive its records it is read as GEDCOM, and it fails because it does not begin with HEAD.
    AppServices::setActiveDatabase(nullptr);
    EXPECT_EQ(options.OpenSource(path), GedcomOpenResult::Failed);
    EXPECT_EQ(options.GetSourceDatabase(), nullptr);
    EXPECT_EQ(options.m_bSourceIsGEDCOM, 1);
    // Checked first because the next line reads the last message, so there has to be one.
    ASSERT_FALSE(services.messages().Messages().isEmpty());
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("not a GEDCOM file")));
    AppServices::setActiveDatabase(&doc);
}

} // namespace
