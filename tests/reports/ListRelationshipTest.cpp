// Relationship cells of a list of individuals on a hand-built family with
// siblings, half siblings, cousins, in-laws, double cousins and a cousin
// marriage (a loop): each told to the first individual of the record list.
#include "database/OpenDocumentFixture.h"

#include "reports/GenRepDoc.h"
#include "reports/ListSection.h"

#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "layout/DrawTable.h"
#include "reportdefs/RepOptionsDoc.h"

namespace {

class ListRelationshipTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // Adam x Eve (101): John, Mary. Adam x Lilith (102): Abel.
        // John x Jane (103): Peter, Seth. Mary x Paul (104): Anna, Lea.
        // Seth x Lea (130), first cousins: Noah.
        // Brothers Ben and Dan (of Carl x Dora, 120) marry sisters Fay and
        // Gail (of Hugo x Iris, 121): Jack (122) and Kate (123).
        const char* people[][3] = {{"1", "Adam /Stone/", "M"}, {"2", "Eve /Hill/", "F"}, {"3", "John /Stone/", "M"},
            {"4", "Mary /Stone/", "F"}, {"5", "Lilith /Moon/", "F"}, {"6", "Abel /Stone/", "M"},
            {"7", "Jane /Fox/", "F"}, {"8", "Peter /Stone/", "M"}, {"9", "Paul /Reed/", "M"},
            {"10", "Anna /Reed/", "F"}, {"30", "Carl /Gray/", "M"}, {"31", "Dora /Gray/", "F"},
            {"32", "Ben /Gray/", "M"}, {"33", "Dan /Gray/", "M"}, {"34", "Hugo /Vale/", "M"},
            {"35", "Iris /Vale/", "F"}, {"36", "Fay /Vale/", "F"}, {"37", "Gail /Vale/", "F"},
            {"38", "Jack /Gray/", "M"}, {"39", "Kate /Gray/", "F"}, {"40", "Noah /Stone/", "M"},
            {"41", "Seth /Stone/", "M"}, {"42", "Lea /Reed/", "F"}};
        for (const auto& p : people) {
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (?, ?, ?)"),
                {QString::fromLatin1(p[0]).toInt(), QString::fromLatin1(p[1]), QString::fromLatin1(p[2])});
        }
        const int families[][3] = {{101, 1, 2}, {102, 1, 5}, {103, 3, 7}, {104, 9, 4}, {120, 30, 31}, {121, 34, 35},
            {122, 32, 36}, {123, 33, 37}, {130, 41, 42}};
        for (const auto& f : families) {
            db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) "
                                       "VALUES (?, ?, ?, ?)"),
                {f[0], f[1], f[2], 180001012 + f[0] * 100000});
            for (int spouse : {f[1], f[2]})
                db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) "
                                           "VALUES (?, ?)"), {spouse, f[0]});
        }
        const int children[][2] = {{3, 101}, {4, 101}, {6, 102}, {8, 103}, {10, 104}, {32, 120}, {33, 120},
            {36, 121}, {37, 121}, {38, 122}, {39, 123}, {40, 130}, {41, 103}, {42, 104}};
        for (const auto& c : children)
            db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                       "VALUES (?, ?, 256)"), {c[0], c[1]});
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
