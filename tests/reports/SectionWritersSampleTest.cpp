// The section writers on the sample family: the title picture read from the
// media records and placed on the title page, and the list of sources
// formatted from the database's citations.
#include "reports/GenRepDoc.h"
#include "reports/RepIndividualEntry.h"

#include "foundation/StringLoader.h"
#include "layout/DrawMediaObj.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "model/SourceTemplateSet.h"
#include "reportdefs/RepSelections.h"
#include "sources/CitationEntry.h"

#include "support/SampleDocumentFixture.h"

#include <QImage>

namespace {

// Runs the report's title page, index and source list writers against the sample database and
// checks the boxes and text they leave in the report. A test first has MakeReport build the
// options, attach the sample document and make one section current, then calls a Write method and,
// where needed, the placing or filling step that works on what was written. The citation service
// is shared beyond a single test, so it is swapped in SetUp and put back in TearDown.
class SectionWritersSampleTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        // The installed service is taken out and kept before the formatting one is set up. In the
        // other order, previous would not hold what was there before the test.
        previous = InstallCitationService(nullptr);
        InstallCitationFormatting();
    }
    void TearDown() override
    {
        InstallCitationService(std::move(previous));
        SampleDocumentTest::TearDown();
    }

    // Builds a report with a title page whose only text is the title, since subtitle and author
    // are cleared. Format defaults to RTF.
    void MakeReport(CGenRepDoc& report, const std::function<void(CRepOptionsDoc&)>& adjust, int format = CGenDoc::kRtf)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 3;
        options->m_TitlePageOn = 1;
        options->m_TitleText = QStringLiteral("The Hartwells");
        options->m_SubtitleText.clear();
        options->m_AuthorTitleText.clear();
        options->m_TopMargin = 1000;
        options->m_BottomMargin = 1000;
        options->m_LeftMargin = 1000;
        options->m_RightMargin = 1000;
        options->m_BindingMargin = 0;
        // Runs after the defaults, so a test can override any of them, and before SetupFromOptions
        // takes ownership of the options. Later changes have to go through report.Options().
        adjust(*options);
        report.SetupFromOptions(std::move(options), format);
        report.SetDatabaseDoc(&doc);
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = CRepSection::kKeyPerson;
        report.m_currentSection = report.AddReportSection(std::move(section));
    }

    // Writes a 40 by 20 picture of one colour into the test's folder, records it under its full
    // path and returns the new record's ID.
    int TitleMedia()
    {
        const QString path = dir.filePath(QStringLiteral("portrait.png"));
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        EXPECT_TRUE(image.save(path, "PNG"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title]) VALUES (?, 1, ?, ?)"),
                    {QStringLiteral("Portrait"), path, QStringLiteral("Portrait")});
        // Has to be read before any further insert, which would replace the value.
        return int(db->GetLastInsertRowId());
    }

    CGenRepDoc report;
    std::unique_ptr<CCitationService> previous;
};

TEST_F(SectionWritersSampleTest, TitlePictureFromTheMediaRecordCentredOnThePage)
{
    const int media = TitleMedia();
    MakeReport(report, [media](CRepOptionsDoc& o) {
        o.m_TitlePictureId = media;
        CRepMediaSet& set = o.m_MediaSets[CRepMediaSet::kTitlePageIndex];
        set.m_MediaOn = 1;
        set.m_MediaPosition = 10;
        // Width 300 and height 150 keep the 2:1 shape of the 40 by 20 image, so the expected
        // positions below can use both numbers as they stand.
        set.m_MediaMode = 1;
        set.m_MediaSize = 300;
        set.m_MediaModeB = 1;
        set.m_MediaSizeB = 150;
    });
    report.WriteTitlePage();
    CPictureBox* picture = report.TitlePicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->Media(), nullptr);
    EXPECT_EQ(picture->Media()->m_nMediaId, media);
    EXPECT_EQ(picture->m_bFixedPosition, 1);
    EXPECT_EQ(report.GetObjects().first(), picture);
    // Just the picture and the title: the empty subtitle and author add no boxes.
    ASSERT_EQ(report.GetObjects().size(), 2);
    EXPECT_EQ(report.GetObjects()[1], report.SectionBox(CGenRepDoc::kRefTitle));

    // A spacing other than zero shows the difference between the two placements: the centred one
    // ignores it, the one in the flow counts it once.
    report.m_nVertSpacing = 20;
    report.PlaceTitlePage(QSize(400, 100), QSize(), QSize());
    const int usable = report.m_nPaperHeight - report.m_marginTop - report.m_marginBottom;
    // Centred on the page, outside the spacing of the texts.
    EXPECT_EQ(picture->m_nYOnPage, (usable - 150) / 2);
    EXPECT_EQ(picture->m_nXOnPage, (report.m_pictureWidth - 300) / 2);
    // The title is centred as if there were no picture, so the two may overlap.
    EXPECT_EQ(report.SectionBox(CGenRepDoc::kRefTitle)->m_nYOnPage, (usable - 100) / 2);

    // In the flow above the title (position 0) it takes its share.
    report.Options()->m_MediaSets[CRepMediaSet::kTitlePageIndex].m_MediaPosition = 0;
    // The boxes are not written again; placing reads the changed position and moves the same ones.
    report.PlaceTitlePage(QSize(400, 100), QSize(), QSize());
    // The height left over is shared equally above the picture, between picture and title, and
    // below the title. With a usable height of 9000 the gap is (9000 - 270) / 3 = 2910: the
    // picture starts at 2910, the title at 5990, and 2910 remain below its end at 6090.
    const int gap = (usable - 100 - 20 - 150) / 3;
    EXPECT_EQ(picture->m_nYOnPage, gap);
    EXPECT_EQ(report.SectionBox(CGenRepDoc::kRefTitle)->m_nYOnPage, gap + 150 + 20 + gap);
}

TEST_F(SectionWritersSampleTest, MissingOrSwitchedOffTitlePictureLeavesTheTextsAlone)
{
    const int media = TitleMedia();
    // Each row breaks one condition and keeps the other two: an ID with no record, the media set
    // switched off, picture mode 0.
    const struct {
        int id;
        int on;
        int mode;
    } cases[] = {{media + 100, 1, 1}, {media, 0, 1}, {media, 1, 0}};
    for (const auto& c : cases) {
        // Hides the fixture's report, so that no box of an earlier case is left to be found.
        CGenRepDoc report;
        MakeReport(report, [&c](CRepOptionsDoc& o) {
            o.m_TitlePictureId = c.id;
            o.m_MediaSets[CRepMediaSet::kTitlePageIndex].m_MediaOn = c.on;
            o.PictureMode() = c.mode;
        });
        report.WriteTitlePage();
        EXPECT_EQ(report.TitlePicture(), nullptr) << c.id << c.on << c.mode;
        EXPECT_NE(report.SectionBox(CGenRepDoc::kRefTitle), nullptr);
    }
}

TEST_F(SectionWritersSampleTest, WebIndexNamesIndividualsAsTheReportDoes)
{
    CGenRepDoc html;
    MakeReport(html, [](CRepOptionsDoc& o) {
        o.m_TitlePageOn = 0;
        o.m_IndexEntryForm = 1; // surnames in bold
        o.m_PedigreeNumber = 1;
    }, CGenDoc::kHtml);
    const int thomas = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID] LIMIT 1")).toInt();
    html.m_text = QStringLiteral("Text<a name=\"I%1\"></a>").arg(thomas);
    // The text with the person's anchor is flushed before the index becomes the current section,
    // so that the anchor lies on a page the index can link to.
    html.FlushText(true, false);
    auto index = std::make_unique<CRepSection>();
    index->m_SectionType = CRepSection::kIndex;
    index->m_Title = QStringLiteral("Index");
    html.m_currentSection = html.AddReportSection(std::move(index));
    html.WriteIndexSection();
    html.BuildIndex();
    const QString visible = html.SectionBox(CGenRepDoc::kRefIndexBody)->m_text;
    const CRepIndividual* entry = html.GetIndividual(thomas);
    ASSERT_NE(entry, nullptr);
    const qsizetype comma = entry->indexName.indexOf(QStringLiteral(", "));
    // The checks below cut the name at the comma: "Hartwell, Thomas" has it at 8, giving left(8)
    // and, past the blank, mid(10). Without a comma, or with nothing before it, they would compare
    // the wrong pieces.
    ASSERT_GT(comma, 0) << qPrintable(entry->indexName);
    // The surname in bold as main entry, the given names as sub-entry, the
    // page linking to the anchor of its page.
    EXPECT_TRUE(visible.contains(QStringLiteral("<b>") + entry->indexName.left(comma) + QStringLiteral("</b>"))) << qPrintable(visible);
    EXPECT_TRUE(visible.contains(QStringLiteral("&nbsp;&nbsp;&nbsp;") + entry->indexName.mid(comma + 2)
        + QStringLiteral(", <a href=\"01.htm#I%1\">1</a>").arg(thomas))) << qPrintable(visible);
}

TEST_F(SectionWritersSampleTest, SourcesFormattedFromTheDatabase)
{
    MakeReport(report, [](CRepOptionsDoc&) {});
    // MakeReport made a key person section; it is turned into the sources section before anything
    // is written to it.
    report.m_currentSection->m_SectionType = CRepSection::kSources;
    report.m_currentSection->m_Title = QStringLiteral("Sources");
    report.WriteSourcesSection();
    QList<qint32> cited;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Citations] ORDER BY [ID] DESC")))
        cited.append(row.at(0).toInt());
    ASSERT_FALSE(cited.isEmpty());
    cited.append(cited.first()); // cited twice, listed once
    report.m_citedCitations = cited;
    report.FillSourcesSection();
    QStringList entries;
    // The first object is skipped as it is not a list entry. The cast is unchecked and relies on
    // all later objects being rich text boxes.
    for (CDrawObj* object : report.GetObjects().mid(1))
        entries.append(static_cast<CRichBox*>(object)->m_text);
    ASSERT_FALSE(entries.isEmpty());
    // One less for the citation added twice. Fewer entries are allowed, but the loop below demands
    // that no two are alike.
    EXPECT_LE(entries.size(), cited.size() - 1);
    EXPECT_TRUE(entries.first().contains(QStringLiteral("Ashby de la Zouch"))) << qPrintable(entries.join(QLatin1Char('|')));
    for (const QString& entry : entries) {
        EXPECT_TRUE(entry.endsWith(QStringLiteral("\n\\line "))) << qPrintable(entry);
        EXPECT_EQ(entries.count(entry), 1) << qPrintable(entry);
    }
}

} // namespace

// A media record names its file as the user stored it, often by a name in
// the database's folder: the title picture is found there. A record that is
// not there gives no picture box.
TEST_F(SectionWritersSampleTest, TitlePictureStoredByANameBesideTheDatabaseIsFound)
{
    const int media = TitleMedia();
    // The full path stored by TitleMedia is replaced by the bare file name, which can be opened
    // only if the folder is worked out on loading.
    db->Execute(QStringLiteral("UPDATE [Multimedia] SET [File Name] = 'portrait.png' WHERE [ID] = ?"), {media});
    for (const int id : {media, media + 1000}) {
        CGenRepDoc titled;
        MakeReport(titled, [id](CRepOptionsDoc& o) {
            o.m_TitlePictureId = id;
            o.m_MediaSets[CRepMediaSet::kTitlePageIndex].m_MediaOn = 1;
        });
        titled.WriteTitlePage();
        CPictureBox* picture = titled.TitlePicture();
        if (id != media) {
            EXPECT_EQ(picture, nullptr);
            continue;
        }
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->Media(), nullptr);
        // A box alone does not prove the file was found, so the loaded image and one of its pixels
        // are checked too. PNG keeps colours exactly, and any pixel would do in an image of one
        // colour.
        ASSERT_TRUE(picture->Media()->HasPicture()) << picture->Media()->LoadError().toStdString();
        EXPECT_EQ(picture->Media()->Picture().pixel(3, 3), QColor(Qt::darkBlue).rgb());
    }
}
