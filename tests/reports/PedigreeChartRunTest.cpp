// Pedigree reports in chart style: the ancestors of a person on chart pages
// of 4, 5 or 6 generations, continuation charts with their references both
// ways, blank forms, a person with missing ancestors, the three output
// forms (drawn pages, web table, text) and a cancel part way.
#include "support/GoldenFiles.h"
#include "support/SampleDocumentFixture.h"

#include "reports/GenRepDoc.h"
#include "reports/PedigreePages.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/Calendars.h"
#include "foundation/StringLoader.h"
#include "layout/DrawSegment.h"
#include "layout/DrawTable.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr int kChartDavid = 28;
// The made-up line: person N of the Ahnentafel numbering is individual
// kChartBase + N, seven full generations (numbers 1 to 127).
constexpr int kChartBase = 1000;
constexpr int kChartLast = 127;

class PedigreeChartRunTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        AppServices::cancelAfterPumps(-1);
    }
    void TearDown() override
    {
        AppServices::cancelAfterPumps(-1);
        SampleDocumentTest::TearDown();
    }

    // Seven generations of ancestors of one person, each with a birth in a
    // place named after the number.
    void MakeLine(int last = kChartLast)
    {
        for (int n = 1; n <= last; ++n) {
            const QString sex = n == 1 || n % 2 == 0 ? QStringLiteral("M") : QStringLiteral("F");
            ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) "
                                                   "VALUES (?, ?, 'Line', ?)"),
                {kChartBase + n, QStringLiteral("P%1 /Line/").arg(n), sex}));
            if (2 * n + 1 <= last) {
                ASSERT_TRUE(db->Execute(
                    QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"),
                    {5000 + n, kChartBase + 2 * n, kChartBase + 2 * n + 1}));
                ASSERT_TRUE(db->Execute(
                    QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"),
                    {kChartBase + n, 5000 + n}));
            }
        }
    }

    std::unique_ptr<CRepOptionsDoc> Chart(int key, int generationsPerChart, int subtype) const
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(ReportType::kPedigree);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = const_cast<CTamrixDoc*>(&doc);
        if (key > 0)
            options->GetLineage().m_Members = {key};
        options->m_ReportSubtype = subtype;
        options->m_PedigreeChoice = generationsPerChart;
        options->m_PedigreeNumber = 1;
        options->m_TitlePageOn = 0;
        options->m_IndexOn = 0;
        options->m_CitationMode = 0;
        options->m_TreeLineStyle = 1;
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = CRepSection::kGeneration;
        section->m_KeyId = key;
        options->m_Sections.push_back(std::move(section));
        return options;
    }
    QStringList Messages()
    {
        QStringList texts;
        for (const auto& message : services.messages().Messages())
            texts << message.text;
        return texts;
    }
    static const CGenRepDoc::PedigreeChartPlace* PlaceOf(const CGenRepDoc& report, int id, bool root)
    {
        for (const auto& place : report.m_pedigreeChartPlaces)
            if (place.individualId == id && (place.position == 0) == root)
                return &place;
        return nullptr;
    }
    // The fixed boxes of the drawn chart whose text holds a string.
    static QList<CRichBox*> BoxesWith(CGenRepDoc& report, const QString& text)
    {
        QList<CRichBox*> boxes;
        for (CDrawObj* object : report.GetObjects())
            if (auto* box = dynamic_cast<CRichBox*>(object); box && box->m_bFixedPosition && box->m_text.contains(text))
                boxes << box;
        return boxes;
    }
    QString SavedText(CGenRepDoc& report, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(report.OnSaveDocument(path)) << report.ErrorMessage().toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
};

TEST_F(PedigreeChartRunTest, ChartsAndPagesForFourFiveAndSixGenerations)
{
    MakeLine();
    struct Case {
        int generations;
        int charts;
        // A person of the last generation of the first chart: its number,
        // its position there, and the chart it continues on.
        int lastNumber, lastPosition, continuesOn;
    };
    // 4: chart 1 and one chart for each of 8 to 15 (64 to 127 end the
    // line, so they start no chart); 5: 1 + 16; 6: 1 + 32.
    const Case cases[] = {{4, 9, 8, 7, 2}, {4, 9, 15, 14, 9}, {5, 17, 16, 15, 2}, {5, 17, 31, 30, 17},
        {6, 33, 32, 31, 2}, {6, 33, 63, 62, 33}};
    for (const Case& c : cases) {
        services.messages().Clear();
        CGenRepDoc report;
        ASSERT_EQ(report.Generate(Chart(kChartBase + 1, c.generations, 1), nullptr), 1)
            << Messages().join(u'|').toStdString();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
        EXPECT_EQ(report.PageRecordCount(), c.charts) << c.generations;
        int highest = 0;
        for (const auto& place : report.m_pedigreeChartPlaces)
            highest = std::max(highest, place.chartPage);
        EXPECT_EQ(highest, c.charts) << c.generations;
        // Everyone of the line is on a chart; the continuation roots twice.
        EXPECT_EQ(report.m_pedigreeChartPlaces.size(), kChartLast + c.charts - 1) << c.generations;

        const auto* last = PlaceOf(report, kChartBase + c.lastNumber, false);
        ASSERT_NE(last, nullptr) << c.generations << "/" << c.lastNumber;
        EXPECT_EQ(last->chartPage, 1);
        EXPECT_EQ(last->position, c.lastPosition);
        EXPECT_EQ(last->depth, c.generations - 1);
        EXPECT_EQ(last->continuationPage, c.continuesOn);
        const auto* root = PlaceOf(report, kChartBase + c.lastNumber, true);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->chartPage, c.continuesOn);
        EXPECT_EQ(root->continuedFromPage, 1);
        EXPECT_EQ(root->continuationPage, 0);
        // Its father on its own chart, one generation in.
        const auto* father = PlaceOf(report, kChartBase + 2 * c.lastNumber, false);
        ASSERT_NE(father, nullptr);
        EXPECT_EQ(father->chartPage, c.continuesOn);
        EXPECT_EQ(father->position, 1);
        EXPECT_EQ(father->depth, 1);
        // The key person is the root of the first chart and continues nowhere.
        const auto* key = PlaceOf(report, kChartBase + 1, true);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->chartPage, 1);
        EXPECT_EQ(key->continuedFromPage, 0);
    }
}

TEST_F(PedigreeChartRunTest, TheGenerationLimitEndsTheLineWithoutContinuations)
{
    MakeLine();
    struct Case {
        int lastGeneration, places, charts;
    };
    // Four generations fill the first chart alone; five add a chart for
    // each of 8 to 15, whose parents 16 to 31 continue nowhere.
    for (const Case c : {Case{4, 15, 1}, Case{5, 31 + 8, 9}}) {
        auto options = Chart(kChartBase + 1, 4, 1);
        options->m_GenerationsMode = 1;
        options->m_FirstGeneration = 1;
        options->m_LastGeneration = c.lastGeneration;
        CGenRepDoc report;
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
        EXPECT_EQ(report.m_pedigreeChartPlaces.size(), c.places) << c.lastGeneration;
        EXPECT_EQ(report.PageRecordCount(), c.charts) << c.lastGeneration;
        for (const auto& place : report.m_pedigreeChartPlaces) {
            EXPECT_LE(place.individualId - kChartBase, (1 << c.lastGeneration) - 1);
            if (place.individualId - kChartBase >= 8 && c.lastGeneration == 4) {
                EXPECT_EQ(place.continuationPage, 0);
            }
        }
    }
}

TEST_F(PedigreeChartRunTest, TheFirstChartNumberNumbersTheCharts)
{
    MakeLine(31);
    auto options = Chart(kChartBase + 1, 4, 1);
    options->m_PedigreeNumber = 7;
    CGenRepDoc report;
    report.m_plainTextOutput = true;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
    const auto* eight = PlaceOf(report, kChartBase + 8, false);
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->chartPage, 7);
    EXPECT_EQ(eight->continuationPage, 8);
    const QString text = SavedText(report, QStringLiteral("numbered.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("Chart 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Chart 8 (continued from chart 7, no. 8)"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Chart 1\n"))) << text.toStdString();
}

TEST_F(PedigreeChartRunTest, EachPersonStandsOnItsChartPageAndLine)
{
    MakeLine(31);
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(Chart(kChartBase + 1, 4, 1), nullptr), 1) << Messages().join(u'|').toStdString();
    ASSERT_EQ(report.PageRecordCount(), 9);
    CPedigreePages pages(4);
    pages.ComputeGeometry(report.m_nPaperWidth, report.m_nPaperHeight, report.m_marginLeft, report.m_marginRight,
        report.m_marginTop, report.m_marginBottom, false);
    struct Case {
        int number, page, position;
    };
    // Page 1: numbers 1 to 15; page 2 holds 8's chart (8, 16, 17), page 3
    // 9's (9, 18, 19) ... 
    const Case cases[] = {{1, 1, 0}, {2, 1, 1}, {3, 1, 2}, {5, 1, 4}, {8, 1, 7}, {15, 1, 14}, {8, 2, 0}, {16, 2, 1},
        {17, 2, 2}, {9, 3, 0}, {19, 3, 2}, {15, 9, 0}, {31, 9, 2}};
    for (const Case& c : cases) {
        // The pedigree's numbering numbers each chart's persons from 1.
        const QString name = QStringLiteral("%1. P%2 Line").arg(c.position + 1).arg(c.number);
        bool found = false;
        for (CRichBox* box : BoxesWith(report, name)) {
            if (box->m_nFirstPage != c.page)
                continue;
            found = true;
            const int generation = CPedigreePages::GenerationClass(c.position);
            // The name stands on its line: the box ends where the line is.
            EXPECT_EQ(box->m_nYOnPage + box->m_nHeight, pages.rowY[c.position]) << c.number;
            EXPECT_EQ(box->m_nXOnPage, pages.columns[generation] + 5) << c.number;
        }
        QStringList seen;
        for (CRichBox* box : BoxesWith(report, name))
            seen << QString::number(box->m_nFirstPage);
        EXPECT_TRUE(found) << c.number << " on page " << c.page << " seen " << seen.join(u',').toStdString();
    }
    // Each page carries its heading; the second names the chart it continues.
    const QList<CRichBox*> second = BoxesWith(report, QStringLiteral("Chart 2"));
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.first()->m_nFirstPage, 2);
    EXPECT_TRUE(second.first()->m_text.contains(QStringLiteral("(continued from chart 1, no. 8)")));
    // On the first chart, 8's line ends in the number of its chart.
    bool mark = false;
    for (CDrawObj* object : report.GetObjects())
        if (auto* box = dynamic_cast<CRichBox*>(object); box && box->m_bFixedPosition && box->m_nFirstPage == 1
            && box->m_text.contains(QStringLiteral("\\qr 2")) && box->m_nYOnPage + box->m_nHeight == pages.rowY[7])
            mark = true;
    EXPECT_TRUE(mark);
    // Only the eight of the first chart's last generation carry a chart
    // number; 16 to 31 end the line.
    QMap<int, int> marksOnPage;
    for (CDrawObj* object : report.GetObjects())
        if (auto* box = dynamic_cast<CRichBox*>(object); box && box->m_bFixedPosition && box->m_text.contains(QStringLiteral("\\qr ")))
            ++marksOnPage[box->m_nFirstPage];
    EXPECT_EQ(marksOnPage, (QMap<int, int>{{1, 8}}));
    // The lines: the root's and one elbow for each of the 14 other positions, on every page.
    QMap<int, int> linesOnPage;
    for (CDrawObj* object : report.GetObjects())
        if (dynamic_cast<CDrawSegment*>(object))
            ++linesOnPage[object->m_nFirstPage];
    for (int page = 1; page <= 9; ++page)
        EXPECT_EQ(linesOnPage.value(page), 15) << page;
}

TEST_F(PedigreeChartRunTest, TreeLineStyleNoneDrawsNoLines)
{
    auto options = Chart(kChartDavid, 4, 1);
    options->m_TreeLineStyle = 0;
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
    int lines = 0, names = 0;
    for (CDrawObj* object : report.GetObjects()) {
        lines += dynamic_cast<CDrawSegment*>(object) ? 1 : 0;
        auto* box = dynamic_cast<CRichBox*>(object);
        names += box && box->m_text.contains(QStringLiteral(". David Carver")) ? 1 : 0;
    }
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(names, 1);
}

TEST_F(PedigreeChartRunTest, DavidsChartShowsWhoIsKnownAndFormsForTheRest)
{
    // David's father Alfred, mother Rose, Alfred's father Joseph and mother
    // Ann, and Ann's parents Thomas and Eliza: nobody else is known.
    struct Case {
        int subtype;
        int boxesOfPersons;
    };
    for (const Case c : {Case{1, 0}, Case{0, 8}}) {
        CGenRepDoc report;
        report.m_plainTextOutput = true;
        ASSERT_EQ(report.Generate(Chart(kChartDavid, 4, c.subtype), nullptr), 1) << Messages().join(u'|').toStdString();
        int forms = 0;
        QList<int> positions;
        for (const auto& place : report.m_pedigreeChartPlaces) {
            if (place.individualId == 0)
                ++forms;
            else
                positions << place.position;
            EXPECT_EQ(place.chartPage, 1);
            EXPECT_EQ(place.continuationPage, 0);
        }
        std::sort(positions.begin(), positions.end());
        EXPECT_EQ(positions, (QList<int>{0, 1, 2, 3, 4, 9, 10})) << c.subtype;
        EXPECT_EQ(forms, c.boxesOfPersons) << c.subtype;
        const QString text = SavedText(report, QStringLiteral("david.txt"));
        EXPECT_TRUE(text.contains(QStringLiteral("1. David Carver"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("┌─ 2. Alfred Carver"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("└─ 3. Rose Whitby"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Birth: 19\u00A0November 1936, Loughborough, Leicestershire, England"))) << text.toStdString();
        // The men carry the couple's marriage, the women not.
        const auto between = [&text](const char* from, const char* to) {
            const qsizetype start = text.indexOf(QString::fromUtf8(from));
            const qsizetype end = text.indexOf(QString::fromUtf8(to), start);
            return start >= 0 && end > start ? text.mid(start, end - start) : QString();
        };
        EXPECT_TRUE(between("2. Alfred Carver", "10. Thomas Hartwell").contains(QStringLiteral("Marriage: 6\u00A0August 1932, Loughborough")))
            << text.toStdString();
        EXPECT_FALSE(between("5. Ann Hartwell", "11. Eliza Brook").isEmpty()) << text.toStdString();
        EXPECT_FALSE(between("5. Ann Hartwell", "11. Eliza Brook").contains(QStringLiteral("Marriage")))
            << text.toStdString();
        // A blank form: its labels with nothing after them.
        EXPECT_EQ(text.contains(QStringLiteral("└─ \n")) || text.contains(QStringLiteral("Birth:\n")), c.subtype == 0)
            << text.toStdString();
    }
}

TEST_F(PedigreeChartRunTest, NumbersFollowTheNumberingSystem)
{
    MakeLine(31);
    struct Case {
        int numbering;
        const char* firstChart; // person 8 on the first chart
        const char* secondChart; // person 16 on the second
        const char* heading;
    };
    const Case cases[] = {
        {6, "8. P8 Line", "2. P16 Line", "Chart 2 (continued from chart 1, no. 8)"},
        {3, "8. P8 Line", "16. P16 Line", "Chart 2 (continued from chart 1, no. 8)"},
        // Numbered in the order the ancestors were found: both references
        // give the same number.
        {0, "6. P8 Line (continued on chart 2)", "P16 Line", "Chart 2 (continued from chart 1, no. 6)"},
    };
    for (const Case& c : cases) {
        auto options = Chart(kChartBase + 1, 4, 1);
        options->m_NarrativeChoice[2] = c.numbering;
        options->m_PedigreeText = QStringLiteral("of the[CR]Line family");
        CGenRepDoc report;
        report.m_plainTextOutput = true;
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
        const QString text = SavedText(report, QStringLiteral("numbers.txt"));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.firstChart))) << c.numbering << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.secondChart))) << c.numbering;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.heading))) << c.numbering << text.toStdString();
        // The caption goes with the first chart only.
        EXPECT_TRUE(text.contains(QStringLiteral("Chart 1 of the Line family\n"))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Line family")), 1);
    }
}

// A chart of four generations with one continuation, in each output form,
// read through whole.
TEST_F(PedigreeChartRunTest, GoldenChartsWithAContinuation)
{
    MakeLine(17);
    for (const int n : {1, 2, 8, 16})
        ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Other], [Place]) VALUES ('BIRT', ?, 2)"),
            {kChartBase + n}));
    struct Case {
        bool web, plain;
        int format;
        const char* golden;
    };
    const Case cases[] = {{false, false, CGenDoc::kRtf, "pedigree-chart-line.rtf"},
        {true, false, CGenDoc::kHtml, "pedigree-chart-line.html"}, {false, true, CGenDoc::kText, "pedigree-chart-line.txt"}};
    // The footer prints the day of the run, measured like every other text:
    // one fixed day gives the same pages on any day.
    SetFixedToday(QDate(2025, 11, 24));
    for (const Case& c : cases) {
        auto options = Chart(kChartBase + 1, 4, 1);
        options->m_WebOutput = c.web ? 1 : 0;
        options->m_OddHeaderText.clear();
        options->m_EvenHeaderText.clear();
        options->m_FooterText.clear();
        CGenRepDoc report;
        report.m_plainTextOutput = c.plain;
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
        EXPECT_EQ(report.PageRecordCount(), 2);
        const QByteArray all = QString::fromUtf8(JoinedOutputFiles(report.OutputFiles(c.format)))
                  .replace(CGenRepDoc::VersionText(), QStringLiteral("<version>"))
                  .replace(QLocale().toString(LocalToday(), QLocale::ShortFormat), QStringLiteral("<date>"))
                  .toUtf8();
        ExpectReportGolden(all, c.golden);
    }
    SetFixedToday(QDate());
}

TEST_F(PedigreeChartRunTest, TheTextFormDrawsTheTreeWithContinuations)
{
    MakeLine(31);
    CGenRepDoc report;
    report.m_plainTextOutput = true;
    ASSERT_EQ(report.Generate(Chart(kChartBase + 1, 4, 1), nullptr), 1);
    const QString text = SavedText(report, QStringLiteral("line.txt"));
    // The first chart: 8 above 4 above 9, 2 above them all; each of the
    // last generation with the chart it continues on.
    const QStringList lines = text.split(u'\n');
    const auto lineOf = [&lines](const QString& part) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(part))
                return i;
        return -1;
    };
    const int eight = lineOf(QStringLiteral("8. P8 Line (continued on chart 2)"));
    const int four = lineOf(QStringLiteral("4. P4 Line"));
    const int nine = lineOf(QStringLiteral("9. P9 Line (continued on chart 3)"));
    const int one = lineOf(QStringLiteral("1. P1 Line"));
    ASSERT_GE(eight, 0) << text.toStdString();
    EXPECT_LT(eight, four);
    EXPECT_LT(four, nine);
    EXPECT_LT(nine, one);
    EXPECT_TRUE(lines[eight].startsWith(QStringLiteral("      ┌─ 8."))) << lines[eight].toStdString();
    EXPECT_TRUE(lines[nine].startsWith(QStringLiteral("   │  └─ 9."))) << lines[nine].toStdString();
    EXPECT_TRUE(lines[one].startsWith(QStringLiteral("1. P1"))) << lines[one].toStdString();
    // The chart of 8 names where it came from.
    EXPECT_GE(lineOf(QStringLiteral("Chart 2 (continued from chart 1, no. 8)")), 0) << text.toStdString();
    EXPECT_GE(lineOf(QStringLiteral("Chart 9 (continued from chart 1, no. 15)")), 0) << text.toStdString();
    // 16 to 31 end the line: they continue nowhere.
    EXPECT_EQ(lineOf(QStringLiteral("16. P16 Line (continued")), -1);
}

TEST_F(PedigreeChartRunTest, TheWebFormIsATablePerChart)
{
    MakeLine(31);
    for (const int lineStyle : {1, 0}) {
        auto options = Chart(kChartBase + 1, 4, 1);
        options->m_WebOutput = 1;
        options->m_TreeLineStyle = lineStyle;
        CGenRepDoc report;
        ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
        QList<CTableBox*> tables;
        for (CDrawObj* object : report.GetObjects())
            if (auto* table = dynamic_cast<CTableBox*>(object))
                tables << table;
        ASSERT_EQ(tables.size(), 9);
        // The first chart: the heading, the root's name and 8's continuation.
        CTableBox* first = tables.first();
        EXPECT_EQ(first->GetCell(1, 0)->m_lines.value(0), QStringLiteral("Chart 1"));
        EXPECT_EQ(first->GetCell(7, 0)->m_lines.value(0), QStringLiteral("1. P1 Line"));
        EXPECT_EQ(first->GetCell(0, 3)->m_lines.value(0), QStringLiteral("8. P8 Line"));
        EXPECT_EQ(first->GetCell(1, 4)->m_lines.value(0), QStringLiteral("2"));
        EXPECT_EQ(tables.at(1)->GetCell(1, 0)->m_lines.value(0), QStringLiteral("Chart 2 (continued from chart 1, no. 8)"));
        // The brackets are cell borders: the root's detail cell carries the
        // line under the root, the father's detail cell the bracket down.
        EXPECT_EQ(first->GetCell(8, 0)->m_nTopBorder, lineStyle ? 0 : -1) << lineStyle;
        EXPECT_EQ(first->GetCell(4, 1)->m_nLeftBorder, lineStyle ? 0 : -1) << lineStyle;
        // Each chart its own web page.
        EXPECT_EQ(report.m_outputFileCount, 9) << lineStyle;
    }
}

TEST_F(PedigreeChartRunTest, WithoutAPersonTheFormStyleGivesOneBlankChart)
{
    CGenRepDoc report;
    report.m_plainTextOutput = true;
    ASSERT_EQ(report.Generate(Chart(0, 4, 0), nullptr), 1) << Messages().join(u'|').toStdString();
    ASSERT_EQ(report.m_pedigreeChartPlaces.size(), 15);
    for (const auto& place : report.m_pedigreeChartPlaces) {
        EXPECT_EQ(place.individualId, 0);
        EXPECT_EQ(place.chartPage, 1);
    }
    EXPECT_EQ(report.PageRecordCount(), 1);
    const QString text = SavedText(report, QStringLiteral("blank.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("Chart 1"))) << text.toStdString();
    // Fifteen births, eight marriages (the root and the seven men), fifteen deaths.
    EXPECT_EQ(text.count(QStringLiteral("Birth:")), 15) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Marriage:")), 8) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Death:")), 15) << text.toStdString();
}

TEST_F(PedigreeChartRunTest, CancelPartWayGivesNoReport)
{
    MakeLine(31);
    CGenRepDoc report;
    // One pump at the section's start, then one per person: the tenth cancels.
    AppServices::cancelAfterPumps(10);
    EXPECT_EQ(report.Generate(Chart(kChartBase + 1, 4, 1), nullptr), 0);
    EXPECT_EQ(report.m_cancelled, 1);
    EXPECT_LT(report.m_pedigreeChartPlaces.size(), 10);
    AppServices::cancelAfterPumps(-1);
    CGenRepDoc again;
    EXPECT_EQ(again.Generate(Chart(kChartBase + 1, 4, 1), nullptr), 1);
    EXPECT_EQ(again.m_pedigreeChartPlaces.size(), 31 + 8);
}

} // namespace

// In a word processor the charts stay where the report drew them: each box
// is placed from the margins as the lines are, and the section after the
// charts begins a page of its own. (A page-break character inside a section
// makes a word processor drop the next section's break and print that
// section over the last chart.)
TEST_F(PedigreeChartRunTest, InAWordProcessorTheBoxesKeepTheirPlacesAndTheNextSectionItsPage)
{
    MakeLine(17);
    auto options = Chart(kChartBase + 1, 4, 1);
    auto index = std::make_unique<CRepSection>();
    index->m_SectionType = CRepSection::kIndex;
    index->m_NewPage = 1;
    index->m_Title = QStringLiteral("Index");
    options->m_Sections.push_back(std::move(index));
    options->m_IndexOn = 1;
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1) << Messages().join(u'|').toStdString();
    const QString rtf = SavedText(report, QStringLiteral("charts.rtf"));
    static const QRegularExpression frame(QStringLiteral(R"(\\pard(\\[a-z]+)*\\posx)"));
    int frames = 0;
    for (auto it = frame.globalMatch(rtf); it.hasNext();) {
        const QString start = it.next().captured(0);
        ++frames;
        EXPECT_TRUE(start.contains(QLatin1String("\\pvmrg")) && start.contains(QLatin1String("\\phmrg"))) << qPrintable(start);
    }
    EXPECT_GT(frames, 10);
    // Two charts and the index: the second chart's page begins with the
    // break before its first paragraph, the index's with its section.
    static const QRegularExpression pageCharacter(QStringLiteral(R"(\\page(?![a-z]))"));
    EXPECT_EQ(rtf.count(pageCharacter), rtf.count(QStringLiteral("\\sect\\sectd\\page")));
    EXPECT_EQ(rtf.count(QStringLiteral("\\sect\\sectd\\page")), 1);
    EXPECT_EQ(rtf.count(QStringLiteral("\\pard\\pagebb\\par")), 1);
    // The first chart's boxes hang on a paragraph of their own page, not on
    // the next chart's first one.
    const qsizetype chartBreak = rtf.indexOf(QStringLiteral("\\pard\\pagebb\\par"));
    const qsizetype anchor = rtf.lastIndexOf(QStringLiteral("\\par\\pard \n"), chartBreak);
    EXPECT_GT(anchor, rtf.lastIndexOf(QStringLiteral("\\posx"), chartBreak));
    EXPECT_LT(rtf.lastIndexOf(QStringLiteral("\\posx")), rtf.indexOf(QStringLiteral("\\sect\\sectd\\page")));
}
