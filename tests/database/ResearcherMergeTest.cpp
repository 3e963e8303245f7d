// Merging two researchers: the survivor takes the merged one's place as the
// current researcher, in the document and in the settings row.
#include "database/OpenDocumentFixture.h"

#include "database/RecordMerge.h"

namespace {

class ResearcherMergeTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (3, 'Old'), (7, 'New'), (8, 'Other')"));
    }
    int stored(const char* column)
    {
        return value(QStringLiteral("SELECT [%1] FROM [Tamrix]").arg(QLatin1String(column))).toInt();
    }
};

TEST_F(ResearcherMergeTest, TheSurvivorBecomesCurrentWhenTheMergedResearcherWas)
{
    doc->SetCurrentResearcher(3);
    ASSERT_EQ(stored("Researcher ID"), 3);
    EXPECT_GT(doc->Merging().MergeResearcher(7, 3), 0);
    EXPECT_EQ(doc->GetCurrentResearcher(), 7);
    EXPECT_EQ(stored("Researcher ID"), 7);
    EXPECT_EQ(doc->LoadCurrentResearcher(), 7); // what the next open reads
    EXPECT_EQ(count(QStringLiteral("Researchers")), 2);
}

TEST_F(ResearcherMergeTest, AnotherCurrentResearcherStaysCurrent)
{
    doc->SetCurrentResearcher(8);
    EXPECT_GT(doc->Merging().MergeResearcher(7, 3), 0);
    EXPECT_EQ(doc->GetCurrentResearcher(), 8);
    EXPECT_EQ(stored("Researcher ID"), 8);
    EXPECT_EQ(doc->LoadCurrentResearcher(), 8);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Researchers] WHERE [ID] = 3")).toInt(), 0);
}

} // namespace
