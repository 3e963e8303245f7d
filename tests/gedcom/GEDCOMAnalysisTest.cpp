#include "GEDCOMImportSupport.h"

#include "foundation/QStringPrinter.h"
#include "platform/AppServices.h"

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
    EXPECT_EQ(lists.individuals[0].number, 12);
    EXPECT_TRUE(lists.individuals[0].key.isEmpty());
    EXPECT_EQ(lists.individuals[1].number, 0);
    EXPECT_EQ(lists.individuals[1].key, QStringLiteral("@I0012"));
    ASSERT_EQ(lists.names.size(), 1);
    EXPECT_EQ(lists.names[0].owner, QStringLiteral("@I12"));
    EXPECT_EQ(lists.names[0].key, QStringLiteral("@N5"));
    EXPECT_EQ(lists.names[0].text, QStringLiteral("John /Doe/"));
    EXPECT_EQ(lists.events, QStringList{QStringLiteral("@E3")});
    ASSERT_EQ(lists.families.size(), 1);
    EXPECT_EQ(lists.families[0].number, 1);
    EXPECT_EQ(lists.families[0].husbandNumber, 12);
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
    EXPECT_EQ(options.m_nCounts[kCountPlaceNames], 1);
    EXPECT_EQ(options.m_strSubmitterText, QStringLiteral("Ann Author\r\n1 High St\r\nLeeds"));
    EXPECT_TRUE(options.m_strStatistics.startsWith(QStringLiteral("22\tlines\r\n")));
    EXPECT_TRUE(options.m_strStatistics.contains(QStringLiteral("2\tIndividuals\r\n1\tFamilies\r\n")));
    EXPECT_TRUE(options.m_strStatistics.contains(QStringLiteral("1\tSources\r\n")));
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
    EXPECT_EQ(AnalyseBytes(QByteArray()), GedcomOpenResult::Failed);
    EXPECT_EQ(options.GetGEDCOMDoc(), nullptr);
    EXPECT_EQ(AnalyseBytes("0 INDI\r\n0 TRLR\r\n"), GedcomOpenResult::Failed);
    EXPECT_EQ(AnalyseBytes("0 HEAD   \r\n0 TRLR\r\n"), GedcomOpenResult::Analysed);
    EXPECT_EQ(AnalyseBytes("\xEF\xBB\xBF" "0 HEAD\r\n0 TRLR\r\n"), GedcomOpenResult::Analysed);
}

TEST_F(GedcomAnalysisTest, MissingTrailerIsRemarked)
{
    ASSERT_EQ(Analyse({"0 HEAD", "0 @I1@ INDI", "1 NAME A /B/"}), GedcomOpenResult::Analysed);
    EXPECT_TRUE(options.m_strStatistics.startsWith(QStringLiteral("* The file has no trailer")));
    EXPECT_EQ(options.m_nCounts[kCountIndividuals], 1);
}

TEST_F(GedcomAnalysisTest, CancelIsReportedAsCancelled)
{
    QStringList records;
    for (int i = 1; i <= 3000; ++i)
        records << QStringLiteral("0 @I%1@ INDI").arg(i);
    AppServices::cancelAfterPumps(1);
    EXPECT_EQ(Analyse(File(records)), GedcomOpenResult::Cancelled);
    AppServices::cancelAfterPumps(-1);
    EXPECT_TRUE(options.AnalysisCancelled());
    EXPECT_TRUE(options.m_strStatistics.startsWith(QStringLiteral("** The analysis was cancelled **")));
    EXPECT_LT(options.m_nCounts[kCountIndividuals], 3000);
    ASSERT_NE(options.GetGEDCOMDoc(), nullptr);
    // No load starts from a cancelled analysis.
}

TEST(GedcomImportOptions, SetupDataPreset)
{
    CGEDCOMImportOptionsDoc options;
    EXPECT_EQ(options.m_bIndividuals, 1);
    EXPECT_EQ(options.m_nEventTemplateMode, 2);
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
    options.SetKind(CGEDCOMImportOptionsDoc::kKindNormal);
    EXPECT_EQ(options.GetKind(), CGEDCOMImportOptionsDoc::kKindSetupData);
}

} // namespace
