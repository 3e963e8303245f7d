// A list of 100,000 people laid out over pages: every row on exactly one
// page, in order, with the heading row again on every page.
#include "RepEntryFixture.h"

#include "layout/FlowPaginator.h"
#include "model/FamilyDbFixture.h"

#include "database/LineageStruct.h"
#include "layout/DrawTable.h"
#include "reports/ListSection.h"

#include <gtest/gtest.h>

namespace {

class ListPaginationTest : public FamilyDbTest
{
};

TEST_F(ListPaginationTest, AHundredThousandRowsArePaginatedWithoutLossOrDoubling)
{
    constexpr int kPeople = 100000;
    db->Execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                               "INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) "
                               "SELECT x, 'P' || x, '', 'F' FROM n"), {kPeople});
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 8;
    options->m_ReportSubtype = 2;
    CRepField id;
    id.m_FieldKind = 12;
    id.m_Variant = 0;
    id.m_HeadingLabel = QStringLiteral("ID");
    id.m_FieldOptionB = 100;
    options->m_Fields = {id};
    for (int i = 1; i <= kPeople; ++i)
        options->GetLineage().m_Members.append(i);
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kRtf);
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    CTableBox* table = section.Table();
    ASSERT_EQ(table->RowCount(), kPeople + 1);

    CMyDC dc;
    CFlowPage page;
    const std::vector<FlowedPage> pages = FlowObjects(dc, *report, page);
    const QList<int> firsts = table->PageFirstRows();
    ASSERT_EQ(int(pages.size()), firsts.size());
    ASSERT_GT(firsts.size(), 100);
    EXPECT_EQ(firsts.first(), 0);
    // Pages begin at rising rows, no row cut in two: each body row belongs
    // to exactly one page.
    for (qsizetype p = 1; p < firsts.size(); ++p) {
        ASSERT_GT(firsts[p], firsts[p - 1]) << p;
        EXPECT_EQ(table->PageOffsets().value(p), 0) << p;
    }
    EXPECT_LT(firsts.last(), table->RowCount());
    // Full pages hold the same number of rows; the last holds the rest.
    const int perPage = firsts[2] - firsts[1];
    for (qsizetype p = 2; p + 1 < firsts.size(); ++p)
        EXPECT_EQ(firsts[p + 1] - firsts[p], perPage) << p;
    EXPECT_LE(table->RowCount() - firsts.last(), perPage);
    // The rows are the people in order, once each.
    for (int r = 1; r < table->RowCount(); ++r)
        ASSERT_EQ(table->Row(r)->Cell(0)->m_lines.value(0), QString::number(r)) << r;
    EXPECT_EQ(table->m_headerRows, QList<int>{0});
}

} // namespace
