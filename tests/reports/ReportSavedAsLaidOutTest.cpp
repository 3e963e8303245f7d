// A report saved straight to a file is written run by run of pages as they
// are laid out, and its written pages are let go: the file holds exactly
// the bytes of the report generated whole and then saved, in each format
// that path writes. The chosen file is replaced only by a whole new one: a
// run that cannot write (a full disk) or is cancelled leaves it as it was,
// with nothing left beside it.
#include "ImportedFamilyFixture.h"

#include "database/LineageStruct.h"
#include "layout/GenDoc.h"
#include "layout/RichBox.h"
#include "layout/RichBoxMeasurer.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "reports/GenRepDoc.h"
#include "reports/KeyPersonSections.h"
#include "reports/WrittenBoxHandOver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class ReportSavedAsLaidOutTest : public ImportedFamilyTest
{
protected:
    void SetUp() override
    {
        ImportFamily(QStringLiteral(TAMRIX_FIXTURES "/reports/generated-family.ged"));
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        CGenRepDoc::SetStreamedByteLimitForTests(-1);
        CGenRepDoc::SetObjectsLeftByRunForTests(256);
        CWrittenBoxHandOver::SetWorkersForTests(-1);
        CRichBoxMeasurer::HoldNewWorkersForTests(false);
        AppServices::cancelAfterPumps(-1);
        AppServices::progress().ClearCancel();
        ImportedFamilyTest::TearDown();
    }

    QList<int> Everyone() const
    {
        QList<int> ids;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]")))
            ids.append(row.value(0).toInt());
        return ids;
    }

    // The report of a case, its sections made as the report window makes
    // them.
    std::unique_ptr<CRepOptionsDoc> Options(
        const std::function<void(CRepOptionsDoc&)>& shape, int type = ReportType::kIndividual)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(type);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = &doc;
        options->GetLineage().m_Members = Everyone();
        options->m_NewPagePerPerson = 1;
        options->m_TitleText = QStringLiteral("Everyone");
        shape(*options);
        KeyPersonSections::PrepareSections(*options, doc, false);
        return options;
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Files left beside the chosen ones: new files that never took a
    // file's place.
    QStringList LeftBeside() const
    {
        QStringList left;
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            if (name.contains(QLatin1String(".new")))
                left.append(name);
        return left;
    }

    QTemporaryDir folder;
};

struct ReportCase {
    const char* what;
    std::function<void(CRepOptionsDoc&)> shape;
    int type = ReportType::kIndividual;
};

const ReportCase kReportCases[] = {
    {"everyone, a page each, notes at the page foot", [](CRepOptionsDoc& o) { o.m_Endnotes = 0; }},
    // Short pages: notes and entries run on to further pages, so runs of
    // pages are cut only where nothing is carried over.
    {"short pages", [](CRepOptionsDoc& o) {
        o.m_Endnotes = 0;
        o.m_TopMargin = o.m_BottomMargin = 5200;
    }},
    {"a title page and endnote marks",
        [](CRepOptionsDoc& o) {
            o.m_TitlePageOn = 1;
            o.m_Endnotes = 1;
        }},
    {"everyone on running pages", [](CRepOptionsDoc& o) { o.m_NewPagePerPerson = 0; }},
    {"family sheets after a title page", [](CRepOptionsDoc& o) { o.m_TitlePageOn = 1; }, ReportType::kFamily},
    // The first pages (the title page) are written before the months'
    // tables name colours the head of the file lists.
    {"calendar months in colours of their own after a title page",
        [](CRepOptionsDoc& o) {
            o.m_TitlePageOn = 1;
            o.m_CalendarYear = 1900;
            o.m_BoxColour[0] = 0x3366CC;
            o.m_BoxColour[4] = 0xCCFFEE;
        },
        ReportType::kCalendar},
};

TEST_F(ReportSavedAsLaidOutTest, FileWrittenAsPagesAreLaidOutIsTheWholeReportSaved)
{
    for (const ReportCase& c : kReportCases) {
        for (const auto& [extension, format] : {std::pair{"rtf", CGenDoc::kRtf}, std::pair{"txt", CGenDoc::kText}}) {
            // Runs of pages are cut a person or a few behind the newest.
            for (const auto& [workers, left] : {std::pair{0, 1}, std::pair{2, 6}}) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << extension << ", " << workers << " workers");
                ASSERT_TRUE(CGenRepDoc::WritesPagesAsLaidOut(*Options(c.shape, c.type), format));
                CWrittenBoxHandOver::SetWorkersForTests(workers, workers > 0);
                CGenRepDoc::SetObjectsLeftByRunForTests(left);
                const QString whole = folder.filePath(QStringLiteral("whole.") + extension);
                CGenRepDoc generated;
                ASSERT_EQ(generated.Generate(Options(c.shape, c.type), nullptr), 1);
                ASSERT_TRUE(generated.OnSaveDocument(whole));
                // Kept whole, the report's short paragraphs are narrowed
                // to their text for its page views; written as laid out,
                // nothing reads that width, and the file is the same.
                EXPECT_TRUE(std::any_of(generated.GetObjects().cbegin(), generated.GetObjects().cend(),
                    [](const CDrawObj* object) {
                        const auto* box = dynamic_cast<const CRichBox*>(object);
                        return box && !box->m_bFixedPosition && !box->m_pieceRects.isEmpty()
                               && box->m_nWidth < box->m_pieceRects.front().Width();
                    }))
                    << "no paragraph was narrowed";

                const QString streamed = folder.filePath(QStringLiteral("streamed.") + extension);
                CGenRepDoc saved;
                ASSERT_EQ(saved.GenerateToFile(Options(c.shape, c.type), streamed, nullptr), 1)
                    << saved.ErrorMessage().toStdString();
                const QByteArray expected = Bytes(whole);
                ASSERT_GT(expected.size(), 1000);
                EXPECT_EQ(Bytes(streamed), expected);
                EXPECT_EQ(saved.LaidOutPageCount(), generated.PageRecordCount());
                // The written pages were let go, and the sections the run
                // copied are not kept a second time.
                EXPECT_TRUE(saved.GetObjects().isEmpty()) << saved.GetObjects().size() << " objects kept";
                EXPECT_TRUE(saved.Options()->m_Sections.empty());
                EXPECT_EQ(LeftBeside(), QStringList());
            }
        }
    }
}

// A report with an index is laid out whole before it is written (the index
// shows the pages): saved the same either way.
TEST_F(ReportSavedAsLaidOutTest, ReportThatLooksBackIsSavedWhole)
{
    const auto withIndex = [](CRepOptionsDoc& o) {
        auto index = std::make_unique<CRepSection>();
        index->m_SectionType = CRepSection::kIndex;
        index->m_Title = QStringLiteral("Index");
        o.m_Sections.push_back(std::move(index));
    };
    const auto options = Options(withIndex);
    ASSERT_FALSE(CGenRepDoc::WritesPagesAsLaidOut(*options, CGenDoc::kRtf));
    CGenRepDoc generated;
    ASSERT_EQ(generated.Generate(Options(withIndex), nullptr), 1);
    ASSERT_TRUE(generated.OnSaveDocument(folder.filePath(QStringLiteral("whole.rtf"))));
    CGenRepDoc saved;
    ASSERT_EQ(saved.GenerateToFile(Options(withIndex), folder.filePath(QStringLiteral("saved.rtf")), nullptr), 1);
    EXPECT_EQ(Bytes(folder.filePath(QStringLiteral("saved.rtf"))), Bytes(folder.filePath(QStringLiteral("whole.rtf"))));
}

TEST_F(ReportSavedAsLaidOutTest, RunThatCannotFinishLeavesTheChosenFileAsItWas)
{
    const QString path = folder.filePath(QStringLiteral("report.rtf"));
    const QByteArray earlier = "{\\rtf1\\ansi The report saved last week.\\par }";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    struct Failure {
        const char* what;
        std::function<void()> arrange;
        bool reportsWhy;
    };
    const int people = int(Everyone().size());
    const Failure failures[] = {
        // The disk fills once the first pages are written, and again when
        // only the end of the file is left to write.
        {"disk full early", [] { CGenRepDoc::SetStreamedByteLimitForTests(20000); }, true},
        {"disk full at the end", [] { CGenRepDoc::SetStreamedByteLimitForTests(0); }, true},
        // The user cancels halfway through the people.
        {"cancelled", [people] { AppServices::cancelAfterPumps(people); }, false},
    };
    CGenRepDoc::SetObjectsLeftByRunForTests(4);
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        failure.arrange();
        CGenRepDoc report;
        EXPECT_EQ(report.GenerateToFile(Options([](CRepOptionsDoc&) {}), path, nullptr), 0);
        CGenRepDoc::SetStreamedByteLimitForTests(-1);
        AppServices::cancelAfterPumps(-1);
        AppServices::progress().ClearCancel();
        EXPECT_EQ(Bytes(path), earlier);
        EXPECT_EQ(report.ErrorMessage().isEmpty(), !failure.reportsWhy) << report.ErrorMessage().toStdString();
        EXPECT_EQ(LeftBeside(), QStringList());
    }
    // Without a failure the report takes the file's place.
    CGenRepDoc report;
    ASSERT_EQ(report.GenerateToFile(Options([](CRepOptionsDoc&) {}), path, nullptr), 1);
    EXPECT_TRUE(Bytes(path).startsWith("{\\rtf1"));
    EXPECT_GT(Bytes(path).size(), earlier.size());
}

// Runs of pages are written as the measuring threads keep up: a run never
// reaches a block they have not measured, so that laying it out neither
// waits for them nor measures the block again. Threads that measure nothing
// hold every page back to the end, and the file is the same.
TEST_F(ReportSavedAsLaidOutTest, PagesWaitForTheBlocksTheMeasuringThreadsHaveNotReached)
{
    const QString whole = folder.filePath(QStringLiteral("whole.rtf"));
    {
        CGenRepDoc generated;
        ASSERT_EQ(generated.Generate(Options([](CRepOptionsDoc&) {}), nullptr), 1);
        ASSERT_TRUE(generated.OnSaveDocument(whole));
    }
    const int people = int(Everyone().size());
    CGenRepDoc::SetObjectsLeftByRunForTests(4);
    struct Case {
        const char* what;
        bool held;
    };
    for (const Case c : {Case{"no measuring threads", false}, Case{"measuring threads held", true}}) {
        SCOPED_TRACE(c.what);
        CWrittenBoxHandOver::SetWorkersForTests(c.held ? 2 : 0);
        CRichBoxMeasurer::HoldNewWorkersForTests(c.held);
        // Cancelled halfway through the people: the pages laid out and
        // written by then are gone from the report, the rest are not.
        AppServices::cancelAfterPumps(people);
        const QString path = folder.filePath(QStringLiteral("cancelled.rtf"));
        CGenRepDoc cancelled;
        EXPECT_EQ(cancelled.GenerateToFile(Options([](CRepOptionsDoc&) {}), path, nullptr), 0);
        AppServices::cancelAfterPumps(-1);
        AppServices::progress().ClearCancel();
        const qsizetype kept = cancelled.GetObjects().size();
        if (c.held)
            EXPECT_GE(kept, people / 4) << "pages were laid out past blocks no thread had measured";
        else
            EXPECT_LT(kept, 40) << "the pages were not written as they were laid out";
        EXPECT_FALSE(QFile::exists(path));

        const QString streamed = folder.filePath(QStringLiteral("streamed.rtf"));
        CGenRepDoc saved;
        ASSERT_EQ(saved.GenerateToFile(Options([](CRepOptionsDoc&) {}), streamed, nullptr), 1)
            << saved.ErrorMessage().toStdString();
        EXPECT_EQ(Bytes(streamed), Bytes(whole));
        EXPECT_TRUE(saved.GetObjects().isEmpty());
        EXPECT_EQ(LeftBeside(), QStringList());
    }
}

} // namespace
