// A report whose blocks are measured as the body writes them (each block
// handed to the measuring pool with the note numbers it will have) is laid
// out exactly as one measured only once the body is written: the same pages,
// the same notes on each page, the same numbers, the same RTF; and its pages
// take the measurements made while it was written.
#include "ReportReaderFixture.h"

#include "ImportedFamilyFixture.h"

#include "layout/RichBox.h"
#include "reportdefs/RepPage.h"
#include "reports/WrittenBoxHandOver.h"

#include <gtest/gtest.h>

namespace {

class WrittenBoxHandOverTest : public ImportedFamilyTest
{
protected:
    void SetUp() override
    {
        ImportFamily(QStringLiteral(TAMRIX_FIXTURES "/reports/generated-family.ged"));
    }
    void TearDown() override
    {
        CWrittenBoxHandOver::SetWorkersForTests(-1);
        ImportedFamilyTest::TearDown();
    }
};

// Where one block went and the numbers its notes took.
struct WrittenBoxPlace {
    int footnoteStart, firstPage, pageCount, height;
    QList<int> pieceEnds, piecePages;
    QString footnotes;
    bool operator==(const WrittenBoxPlace&) const = default;
};

struct WrittenReportLayout {
    QStringList pageNotes;
    std::vector<WrittenBoxPlace> boxes;
    QByteArray rtf;
    int measuredWhileWritten = 0;
};

// The descendant narrative of the family's first person, every generation,
// notes as footnotes, on a short page so that the notes spread over pages.
WrittenReportLayout WrittenHandOverReport(CTamrixDoc& doc, DbDatabase& db, int workers)
{
    // The pages wait for the workers: a block a worker had not reached
    // would otherwise be measured by the pages themselves, as soon as
    // waiting for it.
    CWrittenBoxHandOver::SetWorkersForTests(workers, true);
    const int root = db.QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals]")).toInt();
    auto options = ImportedDescendantOptions(doc, root);
    options->m_Endnotes = 0;
    CGenRepDoc report;
    WrittenReportLayout layout;
    if (report.Generate(std::move(options), nullptr) != 1)
        return layout;
    for (int page = 1; page <= report.PageRecordCount(); ++page)
        layout.pageNotes.append(report.PageRecord(page)->m_FootnoteText);
    for (CDrawObj* object : report.GetObjects()) {
        if (const auto* box = dynamic_cast<const CRichBox*>(object))
            layout.boxes.push_back({box->m_nFootnoteStart, box->m_nFirstPage, box->m_nPageCount, box->m_nHeight,
                box->m_pieceEnds, box->m_piecePages, box->m_footnoteTexts});
    }
    const QList<QByteArray> files = report.OutputFiles(CGenDoc::kRtf);
    layout.rtf = files.isEmpty() ? QByteArray() : files.first();
    layout.measuredWhileWritten = report.BoxesMeasuredWhileWritten();
    return layout;
}

TEST_F(WrittenBoxHandOverTest, BlocksMeasuredAsWrittenAreLaidOutAsBlocksMeasuredAfter)
{
    const WrittenReportLayout after = WrittenHandOverReport(doc, *db, 0);
    ASSERT_FALSE(after.rtf.isEmpty());
    EXPECT_EQ(after.measuredWhileWritten, 0) << "nothing handed over";
    // The fixture spreads notes over several blocks and pages.
    const qsizetype pagesWithNotes = std::count_if(after.pageNotes.begin(), after.pageNotes.end(),
        [](const QString& notes) { return !notes.isEmpty(); });
    EXPECT_GE(pagesWithNotes, 2);
    const auto noted = [](const WrittenBoxPlace& box) { return !box.footnotes.isEmpty(); };
    const qsizetype notedBoxes = std::count_if(after.boxes.begin(), after.boxes.end(), noted);
    ASSERT_GE(notedBoxes, 3);
    const auto lastNoted = std::find_if(after.boxes.rbegin(), after.boxes.rend(), noted);
    EXPECT_GT(lastNoted->footnoteStart, 1) << "later blocks number on from earlier ones";

    for (const int workers : {1, 3}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const WrittenReportLayout written = WrittenHandOverReport(doc, *db, workers);
        EXPECT_EQ(written.pageNotes, after.pageNotes);
        ASSERT_EQ(written.boxes.size(), after.boxes.size());
        for (size_t i = 0; i < written.boxes.size(); ++i)
            EXPECT_TRUE(written.boxes[i] == after.boxes[i]) << "block " << i;
        EXPECT_EQ(written.rtf, after.rtf);
        // Every block was measured while the body was written, those with
        // notes too: the numbers they were measured with were the numbers
        // they took.
        EXPECT_EQ(written.measuredWhileWritten, qsizetype(written.boxes.size()));
    }
}

} // namespace
