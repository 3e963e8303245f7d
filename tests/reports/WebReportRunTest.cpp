// A report run as web pages, a page per person: the pages are those a
// paginated report writes, though a report of text alone is never laid out
// on paper; the pages saved to a folder, finished and written on other
// threads, are byte for byte the pages the report makes one by one; and the
// run's records name each person once, in the order of the report.
#include "support/SampleDocumentFixture.h"
#include "support/SamplePeople.h"

#include "reports/GenRepDoc.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "layout/MyDC.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "NewPageSection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The first page (by index) where two sets of pages differ; -1 when none.
qsizetype FirstDifferingWebRunPage(const QList<QByteArray>& a, const QList<QByteArray>& b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return i;
    return -1;
}

class WebReportRunTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    }

    // A page per person of people (as given, repeats included), with the
    // contents before them and their notes after; an index last when asked.
    std::unique_ptr<CGenRepDoc> Generated(const QList<int>& people, bool index)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(ReportType::kIndividual);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = &doc;
        options->GetLineage().m_Members = people;
        options->m_NewPagePerPerson = 1;
        options->m_WebOutput = 1;
        options->m_IndexOn = index ? 1 : 0;
        AddNewPageSection(*options, CRepSection::kContents, 0, QStringLiteral("Contents"));
        for (const int person : people)
            AddNewPageSection(*options, CRepSection::kKeyPerson, person, QStringLiteral("[KEY]"));
        AddNewPageSection(*options, CRepSection::kEndnotes, 0, QStringLiteral("Notes"));
        if (index)
            AddNewPageSection(*options, CRepSection::kIndex, 0, QStringLiteral("Index"));
        auto report = std::make_unique<CGenRepDoc>();
        if (report->Generate(std::move(options), nullptr) != 1)
            return nullptr;
        return report;
    }
};

TEST_F(WebReportRunTest, ThePagesAreThoseOfThePaginatedReport)
{
    const struct {
        const char* name;
        bool index;
        bool paginated; // by the run itself
    } cases[] = {
        // Cut where the report starts a page: paper pages change nothing.
        {"text alone", false, false},
        // The index shows the page each entry is printed on.
        {"with an index", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = Generated({kThomas, kEliza, kWilliam}, c.index);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->IsPaginated(), c.paginated);
        const QList<QByteArray> written = report->OutputFiles(CGenDoc::kHtml);
        // Contents, a page a person, the notes (and the index).
        ASSERT_GE(written.size(), c.index ? 6 : 5);
        EXPECT_TRUE(written.at(1).contains("Thomas"));
        EXPECT_TRUE(written.at(2).contains("Eliza"));
        CMyDC dc;
        report->Paginate(dc);
        EXPECT_EQ(FirstDifferingWebRunPage(report->OutputFiles(CGenDoc::kHtml), written), -1);
    }
}

TEST_F(WebReportRunTest, SavedPagesAreThePagesTheReportMakes)
{
    const auto report = Generated({kThomas, kEliza, kWilliam, kMargaret, kAnn, kHenry, kClara, kArthur}, false);
    ASSERT_TRUE(report);
    const QList<QByteArray> made = report->OutputFiles(CGenDoc::kHtml);
    QTemporaryDir dir;
    ASSERT_TRUE(report->OnSaveDocument(dir.filePath(QStringLiteral("people.htm"))))
        << report->ErrorMessage().toStdString();
    const QStringList saved = report->m_webWrittenPages;
    ASSERT_EQ(saved.size(), made.size());
    ASSERT_GE(saved.size(), 10);
    bool notesLinked = false;
    for (qsizetype i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved.at(i).toStdString());
        QFile file(saved.at(i));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes == made.at(i)) << bytes.size() << " bytes saved, " << made.at(i).size() << " made";
        EXPECT_TRUE(bytes.endsWith("</body></html>"));
        notesLinked = notesLinked || bytes.contains(".htm#fn");
    }
    // The marks of a person's page lead to the notes page.
    EXPECT_TRUE(notesLinked);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.htm")}, QDir::Files).size(), saved.size());
}

TEST_F(WebReportRunTest, TheRunsRecordsNameEachPersonOnceInTheReportsOrder)
{
    const auto report = Generated({kEliza, kThomas, kEliza, kWilliam, kThomas}, false);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->m_runRecords.selection, QList<int>({kEliza, kThomas, kWilliam}));
    EXPECT_EQ(report->m_runRecords.written, QList<int>({kEliza, kThomas, kWilliam}));
    // Appended to by hand, the list is still told apart once.
    report->m_runRecords.written.append(kArthur);
    report->m_runRecords.AppendWritten(kArthur);
    report->m_runRecords.AppendWritten(kThomas);
    report->m_runRecords.AppendWritten(kClara);
    EXPECT_EQ(report->m_runRecords.written, QList<int>({kEliza, kThomas, kWilliam, kArthur, kClara}));
}

} // namespace
