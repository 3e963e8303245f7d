// Relationship cells of a list of individuals on a hand-built family with
// siblings, half siblings, cousins, in-laws, double cousins and a cousin
// marriage (a loop): each told to the first individual of the record list.
#include "database/OpenDocumentFixture.h"

#include "reports/GenRepDoc.h"
#include "reports/ListSection.h"

#include "database/LineageStruct.h"
#include "layout/DrawTable.h"
#include "reportdefs/RepOptionsDoc.h"
#include "support/FiveGenerationFamily.h"

namespace {

class ListRelationshipTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
    }

    // The relationship cells (short names, then sentences) of each member
    // told to the first individual of the record list.
    QStringList Cells(const QList<int>& members, int subKind)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 8;
        options->m_ReportSubtype = 0;
        CRepField field;
        field.m_FieldKind = 31;
        field.m_Variant = subKind;
        options->m_Fields = {field};
        options->GetLineage().m_Members = members;
        auto report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), CGenDoc::kText);
        CListSection section(*report, *doc);
        EXPECT_TRUE(section.Write());
        QStringList cells;
        for (int r = 0; r < section.Table()->RowCount(); ++r)
            cells.append(section.Table()->Row(r)->Cell(0)->m_lines.join(u'/'));
        return cells;
    }
};

TEST_F(ListRelationshipTest, EachPersonIsRelatedToTheFirstIndividualOfTheList)
{
    // The reference person is John (3); the list code before him does not
    // count as the first individual.
    const QStringList cells = Cells({-5000, 3, 4, 6, 8, 10, 7, 1, 40, 32}, 0);
    ASSERT_EQ(cells.size(), 9) << qPrintable(cells.join(u'|'));
    const QStringList expected = {
        QStringLiteral("Same person"),
        QStringLiteral("sister"),
        QStringLiteral("half brother"),
        QStringLiteral("son"),
        QStringLiteral("niece"),
        QStringLiteral("wife"),
        QStringLiteral("father"),
        QStringLiteral("grandson / grandnephew"),
        QStringLiteral("No relationship was found"),
    };
    for (int i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], expected[i]) << i << ": " << qPrintable(cells[i]);
}

TEST_F(ListRelationshipTest, DoubleCousinsHaveTwoRoutesAndInLawsOne)
{
    EXPECT_EQ(Cells({38, 39}, 0), (QStringList{QStringLiteral("Same person"), QStringLiteral("first cousin / first cousin")}));
    EXPECT_EQ(Cells({1, 7}, 0).value(1), QStringLiteral("daughter-in-law"));
    // Sentences (sub-kind 1) say the same in words; sub-kind 2 is empty.
    const QStringList sentences = Cells({38, 39}, 1);
    EXPECT_EQ(sentences.value(1),
        QStringLiteral("Kate Gray is the granddaughter of Carl Gray and Dora Gray, the grandparents of Jack Gray and "
                       "Kate Gray is the granddaughter of Hugo Vale and Iris Vale, the grandparents of Jack Gray"));
    EXPECT_EQ(Cells({38, 39}, 2), (QStringList{QString(), QString()}));
}

} // namespace
