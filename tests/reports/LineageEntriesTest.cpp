// The entry rules of lineage reports: layouts, content kinds, relation
// groups of children and the start of a child line.
#include "reports/LineageEntries.h"

#include "reports/GenRepDoc.h"

#include "layout/DrawTable.h"
#include "reportdefs/RepOptionsDoc.h"

#include <gtest/gtest.h>

// Checks the static helpers of CLineageEntries one by one: picking a layout, numbering content
// kinds, grouping children and composing the start of a child's line. These tests share no state
// and mostly compare plain return values. The last one instead builds a whole report, where the
// options must be filled in before they are moved into it and the row written before the page is
// output.
TEST(LineageEntries, LayoutOfAnEntry)
{
    struct Case {
        int type;
        bool ancestorTree, pedigreeChart, outlineTree;
        CLineageEntries::Layout expected;
    };
    // The first three rows fix precedence: type 5 gives the family sheet even with all three flags
    // set, and for type 2 the ancestor tree wins when the pedigree flag is set as well.
    const Case cases[] = {
        {5, true, true, true, CLineageEntries::kFamilySheet},
        {2, true, true, false, CLineageEntries::kAncestorTree},
        {2, false, true, false, CLineageEntries::kPedigreeChart},
        {4, false, false, true, CLineageEntries::kOutlineTree},
        {1, false, false, false, CLineageEntries::kNarrative},
        {3, false, false, false, CLineageEntries::kNarrative},
        {6, false, false, false, CLineageEntries::kNarrative},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLineageEntries::ChooseLayout(c.type, c.ancestorTree, c.pedigreeChart, c.outlineTree), c.expected)
            << c.type;
}

TEST(LineageEntries, ContentKinds)
{
    // With -1 as second argument, 0 gives kind 1 and 1 gives kind 2. With 1 there, only the equal
    // first argument gives kind 1, while 0 and 2 give 2.
    EXPECT_EQ(CLineageEntries::SpouseKind(0, -1), 1);
    EXPECT_EQ(CLineageEntries::SpouseKind(1, -1), 2);
    EXPECT_EQ(CLineageEntries::SpouseKind(0, 1), 2);
    EXPECT_EQ(CLineageEntries::SpouseKind(1, 1), 1);
    EXPECT_EQ(CLineageEntries::SpouseKind(2, 1), 2);
    EXPECT_EQ(CLineageEntries::ChildKind(1, 0, false), 4);
    EXPECT_EQ(CLineageEntries::ChildKind(1, 5, true), 3);
    EXPECT_EQ(CLineageEntries::ChildKind(3, 0, false), 3);
    EXPECT_EQ(CLineageEntries::ChildKind(3, 5, true), 4);
}

TEST(LineageEntries, ChildrenFallIntoRelationGroupsBirthFirst)
{
    using Child = CLineageEntries::Child;
    const QList<Child> children = {
        {10, 0x00, false}, // 0 birth
        {10, 0x11, false}, // 1 adopted by both
        {11, 0x00, false}, // 2 another marriage
        {10, 0x00, false}, // 3 birth
        {10, 0x22, true},  // 4 left out
        {10, 0x03, false}, // 5 stepchild of the father
        {10, 0x11, false}, // 6 adopted
    };
    // Groups hold positions in the input list and come in ascending relation value, not in order
    // of appearance: 0x11 first occurs at position 1 and 0x03 at 5, yet 0x03 comes first. Position
    // 4 is flagged, so 0x22 forms no group.
    const QList<CLineageEntries::Group> groups = CLineageEntries::ChildGroups(children, 10);
    // A fatal check, because the lines below index into the groups.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].relation, 0x00);
    EXPECT_EQ(groups[0].children, (QList<int>{0, 3}));
    EXPECT_EQ(groups[1].relation, 0x03);
    EXPECT_EQ(groups[1].children, (QList<int>{5}));
    EXPECT_EQ(groups[2].relation, 0x11);
    EXPECT_EQ(groups[2].children, (QList<int>{1, 6}));
    // The position still counts from the start of the whole list, so the only child of family 11
    // is 2, not 0.
    const QList<CLineageEntries::Group> other = CLineageEntries::ChildGroups(children, 11);
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0].children, (QList<int>{2}));
    // A couple without children of their own family gets no group.
    EXPECT_TRUE(CLineageEntries::ChildGroups(children, 12).isEmpty());
    // Relations beyond a byte are not grouped.
    EXPECT_TRUE(CLineageEntries::ChildGroups({{10, 0x100, false}}, 10).isEmpty());
}

TEST(LineageEntries, ChildLineStart)
{
    // A zero in either argument gives an empty string.
    EXPECT_EQ(CLineageEntries::RomanChildNumber(3, 0), QString());
    EXPECT_EQ(CLineageEntries::RomanChildNumber(0, 1), QString());
    EXPECT_TRUE(CLineageEntries::RomanChildNumber(3, 1).endsWith(QStringLiteral("iii.")));
    EXPECT_TRUE(CLineageEntries::RomanChildNumber(4, 2).endsWith(QStringLiteral("iv.")));
    // Padded with leading blanks to one width.
    EXPECT_TRUE(CLineageEntries::RomanChildNumber(1, 1).startsWith(QLatin1Char(' ')));
    EXPECT_EQ(CLineageEntries::RomanChildNumber(1, 1).trimmed(), QStringLiteral("i."));
    EXPECT_EQ(CLineageEntries::ChildLineStart(QStringLiteral("+"), QStringLiteral("12"), QStringLiteral("ii.")),
        QStringLiteral("+\\tab 12\\tab ii.\\tab "));
    // Empty parts keep their tabs, so the text after them starts at the same tab stop on every
    // child line.
    EXPECT_EQ(CLineageEntries::ChildLineStart(QString(), QStringLiteral("7"), QString()),
        QStringLiteral("\\tab 7\\tab \\tab "));
}

TEST(LineageEntries, HtmlChildLineIsAFourCellRow)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_BodyFont.lfHeight = -120;
    options->m_LeftMargin = 1000;
    options->m_RightMargin = 1000;
    CGenRepDoc report;
    report.SetupFromOptions(std::move(options), CGenDoc::kHtml);
    CTableBox* table = CLineageEntries::WriteHtmlChildLine(report, QStringLiteral("+"), QStringLiteral("12"),
        QStringLiteral("ii."), QStringLiteral("Ann <Smith> was born in 1950."));
    ASSERT_EQ(table->RowCount(), 1);
    ASSERT_EQ(table->Row(0)->CellCount(), 4);
    EXPECT_EQ(table->Row(0)->Cell(0)->m_nWidth, 10);
    EXPECT_EQ(table->Row(0)->Cell(1)->m_nWidth, 30);
    EXPECT_EQ(table->Row(0)->Cell(2)->m_nWidth, 30);
    // The first three cells take 10 + 30 + 30 = 70, and the last gets the rest of the table width.
    EXPECT_EQ(table->Row(0)->Cell(3)->m_nWidth, table->TableWidth() - 70);
    // Nine tenths of the body font's height: 120 * 0.9 = 108, with the sign kept.
    EXPECT_EQ(table->m_styles.value(0).lfHeight, -108);
    const QByteArray page = report.OutputFiles(CGenDoc::kHtml).value(0);
    EXPECT_TRUE(page.contains("12")) << page.constData();
    EXPECT_TRUE(page.contains("ii.")) << page.constData();
    // The name must not reach the page as a raw tag. The two checks above show that the page has
    // content, since an empty page would pass this one too.
    EXPECT_FALSE(page.contains("<Smith>")) << page.constData();
}
