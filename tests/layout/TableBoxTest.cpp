// The table object as the report generator builds it: cell widths shared in
// a row, border schemes, finishing, spans carried to the next row, sorting,
// the row helpers and the file record with its older forms.
#include "layout/DrawTable.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/PictureBox.h"
#include "layout/ReportState.h"

#include <gtest/gtest.h>

namespace {

// Builds tables as a report does and checks the resulting cells, then writes tables to bytes and
// reads them back. The fixture sets up a table inside a document, with a width, a border scheme
// and two styles; tests then call AddRow, add cells to that row with AddCell, and mostly end with
// FinishTable, which settles what depends on the last row. Cell widths and positions are read back
// with Widths and Xs. For the file record, SaveDoc writes a document that a second one reads under
// the same file version. The document owns the table, so the fixture's pointer is borrowed.
struct TableFixture {
    CGenDoc doc;
    CGenOptionsDoc options;
    CTableBox* table = nullptr;

    explicit TableFixture(int width = 600, int scheme = 1)
    {
        auto owned = std::make_unique<CTableBox>(&options, &doc);
        table = static_cast<CTableBox*>(doc.AddObject(std::move(owned)));
        table->SetTableWidth(width);
        table->m_nBorderScheme = scheme;
        CLogFontEx font;
        table->AddStyle(font);
        table->AddStyle(font);
    }
};

// Returns the widths of a whole row, so one comparison checks the number of cells as well as their
// sizes.
std::vector<int> Widths(const CTableRow& row)
{
    std::vector<int> widths;
    for (const auto& cell : row.m_cells)
        widths.push_back(cell->m_nWidth);
    return widths;
}

std::vector<int> Xs(const CTableRow& row)
{
    std::vector<int> xs;
    for (const auto& cell : row.m_cells)
        xs.push_back(cell->m_nX);
    return xs;
}

} // namespace

TEST(TableBoxTest, ANewTableIsAnEmptyBoxThatIsNotHitTestedWithTheDefaultScheme)
{
    CGenDoc doc;
    CGenOptionsDoc options;
    CTableBox table(&options, &doc);
    EXPECT_EQ(table.m_position, (PageRect{0, 0, 100, 50}));
    EXPECT_TRUE(table.m_nFlags & CDrawObj::kNoHitTest);
    EXPECT_EQ(table.m_nBorderScheme, 1);
    // -1 means that no style has been added yet; the first AddStyle call sets the label style and
    // the second the text style.
    EXPECT_EQ(table.m_nLabelStyle, -1);
    EXPECT_EQ(table.m_nTextStyle, -1);
    EXPECT_EQ(table.m_pOptions, &options);
    EXPECT_EQ(table.RowCount(), 0);
}

TEST(TableBoxTest, StylesGiveTheLabelAndTextStylesAndTheRowHeightBySpacingSetting)
{
    struct Case {
        int spacing;
        int rowHeight;
        const char* sl;
    };
    // A 12-point font: 240 tenths... the description holds tenths of a point.
    const Case cases[] = {{-1, 120 * 100 / 1440, "\\sl53"}, {0, 120 * 100 / 720, "\\sl48"},
        {1, 120 * 100 * 10 / 6480, "\\sl53"}, {2, 120 * 100 / 360, "\\sl96"}};
    // Row heights use whole-number division: for the 12-point font the four settings give 12000 /
    // 1440 = 8, 12000 / 720 = 16, 120000 / 6480 = 18 and 12000 / 360 = 33.
    for (const Case& c : cases) {
        CGenDoc doc;
        CTableBox table(nullptr, &doc);
        table.m_settings.lineSpacing = c.spacing;
        CLogFontEx font;
        // Tenths of a point with a minus sign: -120 is 12 points, which appears as \fs24 in RTF's
        // half points and as 12.0pt in the style sheet text.
        font.lfHeight = -120;
        font.lfWeight = 700;
        font.lfItalic = true;
        EXPECT_EQ(table.AddStyle(font), 0);
        EXPECT_EQ(table.m_nRowHeight, 0) << "the label style alone sets no row height";
        EXPECT_EQ(table.AddStyle(font, 7), 1);
        EXPECT_EQ(table.m_nLabelStyle, 0);
        EXPECT_EQ(table.m_nTextStyle, 1);
        EXPECT_EQ(table.m_nRowHeight, c.rowHeight) << c.spacing;
        // The line height of a style does not depend on the spacing setting; it is 12000 / 360 =
        // 33 in all four cases, and only the row height changes.
        EXPECT_EQ(table.m_styleLineHeights, (QList<int>{120 * 100 / 360, 120 * 100 / 360}));
        // A style added without a font number is written as \f3, while the second one below
        // carries the 7 it was given.
        EXPECT_EQ(table.GetStyleRtf(0), QStringLiteral("\\s1\\plain\\f3\\fs24\\fi0\\li0\\ri0\\sb0\\sa0")
                + QLatin1String(c.sl) + QStringLiteral("\\b\\i "));
        EXPECT_TRUE(table.GetStyleRtf(1).startsWith(QStringLiteral("\\s1\\plain\\f7\\fs24")));
        EXPECT_EQ(table.m_styleCss[0],
            QStringLiteral("font-size:12.0pt;font-family:\"DejaVu Sans\";font-weight: bold;font-style: italic"));
    }
}

TEST(TableBoxTest, AddCellSharesTheRowWidth)
{
    // A cell of width -1 takes the rest of the row; in a full row the
    // shared-width cells and the new one share equally.
    {
        TableFixture f;
        f.table->AddRow();
        // A column of -1 puts the cell at the end of the row.
        CTableCell* first = f.table->AddCell(-1, -1, QString(), QStringLiteral("a"));
        EXPECT_EQ(first->m_nWidth, 600);
        EXPECT_TRUE(first->Is(CTableCell::kAutoWidth));
        CTableCell* second = f.table->AddCell(-1, -1, QString(), QStringLiteral("b"));
        EXPECT_EQ(Widths(*f.table->Row(0)), (std::vector<int>{300, 300}));
        EXPECT_EQ(Xs(*f.table->Row(0)), (std::vector<int>{0, 300}));
        EXPECT_EQ(second->m_nColumn, 1);
        EXPECT_EQ(f.table->GetRowXInUse(), 600);
        f.table->AddCell(-1, -1, QString(), QStringLiteral("c"));
        // A third sharer makes the row be divided again: 600 / 3 = 200 each, so cells added
        // earlier change their width as well.
        EXPECT_EQ(Widths(*f.table->Row(0)), (std::vector<int>{200, 200, 200}));
    }
    // Three sharers of 601 units: the first takes the remainder.
    {
        TableFixture f(601);
        f.table->AddRow();
        f.table->AddCell(-1, -1, QString(), QString());
        f.table->AddCell(-1, -1, QString(), QString());
        // 601 / 2 is 300 with one unit over. Giving it to the first cell keeps the sum at 601, so
        // the row still reaches the table's edge.
        EXPECT_EQ(Widths(*f.table->Row(0)), (std::vector<int>{301, 300}));
    }
    // A fixed cell that would pass the edge takes its room from the
    // shared-width cells, the last first.
    {
        TableFixture f;
        f.table->AddRow();
        f.table->AddCell(-1, 100, QString(), QString());
        f.table->AddCell(-1, -1, QString(), QString());
        EXPECT_EQ(Widths(*f.table->Row(0)), (std::vector<int>{100, 500}));
        f.table->AddCell(-1, 200, QString(), QString());
        // The row was already full at 100 + 500. The new fixed cell needs 200, so the shared cell
        // shrinks from 500 to 300 and the fixed 100 is left alone.
        EXPECT_EQ(Widths(*f.table->Row(0)), (std::vector<int>{100, 300, 200}));
        EXPECT_EQ(Xs(*f.table->Row(0)), (std::vector<int>{0, 100, 400}));
        EXPECT_EQ(f.table->GetRowXInUse(), 600);
    }
    // Without shared cells a cell too wide is narrowed to the edge.
    {
        TableFixture f;
        f.table->AddRow();
        f.table->AddCell(-1, 400, QString(), QString());
        CTableCell* last = f.table->AddCell(-1, 300, QString(), QString());
        // 400 of the 600 units are taken and no cell can give way, so the requested 300 is cut to
        // the 200 that remain.
        EXPECT_EQ(last->m_nWidth, 200);
        EXPECT_EQ(last->m_nX, 400);
    }
    // With automatic widths the widths stay as given.
    {
        TableFixture f;
        // With this flag the row may run past the table: 400 + 300 is kept although the table is
        // 600 wide.
        f.table->m_nTableFlags = CTableBox::kColumnWidths;
        f.table->AddRow();
        f.table->AddCell(-1, 400, QString(), QString());
        f.table->AddCell(-1, 300, QString(), QString());
        EXPECT_EQ(Widths(*f.table->Row(0)), (std::vector<int>{400, 300}));
    }
}

TEST(TableBoxTest, AddCellTakesTheTableStylesTextsAndColours)
{
    TableFixture f;
    f.table->m_nCellSpacing1 = 4;
    f.table->m_nCellSpacing2 = 6;
    f.table->AddRow();
    // After the sort number, sort key and flags, the two -1 arguments leave the label and text in
    // the table's own styles. That is why the cell's RTF below equals styles 0 and 1.
    CTableCell* cell = f.table->AddCell(-1, 200, QStringLiteral("Born:"), QStringLiteral("1850"), 18500000,
        QStringLiteral("key"), CTableCell::kRightAligned, -1, -1, 0x0000FF, 5);
    EXPECT_EQ(cell->m_label, QStringLiteral("Born:"));
    EXPECT_EQ(cell->m_lines, QStringList{QStringLiteral("1850")});
    EXPECT_EQ(cell->m_nSortNumber, 18500000);
    EXPECT_EQ(cell->m_sortText, QStringLiteral("key"));
    EXPECT_EQ(cell->m_background, 0x0000FFu);
    EXPECT_EQ(cell->m_nBackgroundIndex, 5);
    // The table's two spacings become the cell's top and bottom margins at the time the cell is
    // added, so they have to be set before AddCell.
    EXPECT_EQ(cell->m_nTopMargin, 4);
    EXPECT_EQ(cell->m_nBottomMargin, 6);
    // The least height comes from the row height that the text style has set.
    EXPECT_EQ(cell->m_nMinHeight, f.table->m_nRowHeight);
    EXPECT_EQ(cell->m_labelRtf, f.table->GetStyleRtf(0));
    EXPECT_EQ(cell->m_textRtf, f.table->GetStyleRtf(1));
    EXPECT_EQ(cell->m_pTable, f.table);
}

TEST(TableBoxTest, CellsInsertedByColumnKeepTheColumnOrder)
{
    TableFixture f;
    f.table->AddRow();
    f.table->AddCell(0, 100, QString(), QStringLiteral("zero"));
    f.table->AddCell(2, 100, QString(), QStringLiteral("two"));
    // Column 1 comes after column 2 was added, so it must be put between the two, and the cell for
    // column 2 moves from 100 to 200.
    f.table->AddCell(1, 100, QString(), QStringLiteral("one"));
    const CTableRow& row = *f.table->Row(0);
    ASSERT_EQ(row.CellCount(), 3);
    EXPECT_EQ(row.Cell(0)->m_lines.first(), QStringLiteral("zero"));
    EXPECT_EQ(row.Cell(1)->m_lines.first(), QStringLiteral("one"));
    EXPECT_EQ(row.Cell(2)->m_lines.first(), QStringLiteral("two"));
    EXPECT_EQ(Xs(row), (std::vector<int>{0, 100, 200}));
}

TEST(TableBoxTest, BorderSchemesDrawTheirLines)
{
    struct Case {
        int scheme;
        int left, top, lastRight, lastBottom;
    };
    // -1 stands for no line and 0 for an ordinary one. Scheme 1 draws all lines, 2 only the
    // upright ones, 3 and 4 only the level ones, and 0 none.
    const Case cases[] = {
        {1, 0, 0, 0, 0},
        {2, 0, -1, 0, -1},
        {3, -1, 0, -1, 0},
        {4, -1, 0, -1, 0},
        {0, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        TableFixture f(600, c.scheme);
        for (int r = 0; r < 2; ++r) {
            f.table->AddRow();
            f.table->AddCell(-1, 300, QString(), QStringLiteral("a"));
            f.table->AddCell(-1, 300, QString(), QStringLiteral("b"));
        }
        f.table->FinishTable(false);
        for (int r = 0; r < 2; ++r) {
            const CTableRow& row = *f.table->Row(r);
            EXPECT_EQ(row.Cell(0)->m_nLeftBorder, c.left) << c.scheme;
            EXPECT_EQ(row.Cell(1)->m_nLeftBorder, c.left) << c.scheme;
            EXPECT_EQ(row.Cell(0)->m_nTopBorder, c.top) << c.scheme;
            // A cell's left line also serves as the right line of its neighbour, so a right border
            // on an inner cell would draw the same line twice.
            EXPECT_EQ(row.Cell(0)->m_nRightBorder, -1) << c.scheme << " only the last cell closes the row";
            EXPECT_EQ(row.Cell(1)->m_nRightBorder, c.lastRight) << c.scheme;
            // Bottom lines follow the same pattern: the next row's top line closes a row, and only
            // the last row needs a bottom border of its own.
            EXPECT_EQ(row.Cell(0)->m_nBottomBorder, r == 1 ? c.lastBottom : -1) << c.scheme;
        }
        EXPECT_TRUE(f.table->Row(1)->m_nFlags & CTableRow::kLastOfGroup);
        EXPECT_FALSE(f.table->Row(0)->m_nFlags & CTableRow::kLastOfGroup);
    }
}

TEST(TableBoxTest, RulesAndTheThickBottomLineAreThickUnderEveryScheme)
{
    for (int scheme : {0, 1, 2}) {
        TableFixture f(600, scheme);
        // The three arguments of AddRow are a rule above the row, a rule below it, and whether it
        // is a header row.
        f.table->AddRow(1, 0, 0);
        f.table->AddCell(-1, 600, QString(), QStringLiteral("ruled"));
        f.table->AddRow(0, 1, 0);
        f.table->AddCell(-1, 600, QString(), QStringLiteral("rule below"));
        f.table->AddRow();
        f.table->AddCell(-1, 300, QString(), QStringLiteral("after"));
        f.table->AddCell(-1, 300, QString(), QStringLiteral("span"), 0, QString(), CTableCell::kSpanContinue);
        f.table->FinishTable(true);
        EXPECT_EQ(f.table->Row(0)->Cell(0)->m_nTopBorder, 2) << scheme;
        // The rule above belongs to row 0 alone, so row 1 has just the line its scheme gives: none
        // under 0 and 2, an ordinary one under 1.
        EXPECT_EQ(f.table->Row(1)->Cell(0)->m_nTopBorder, scheme == 0 || scheme == 2 ? -1 : 0) << scheme;
        // A rule below row 1 is carried out as a rule above row 2, so the line is drawn once and
        // by the later row.
        EXPECT_EQ(f.table->Row(2)->m_nTopRule, 1) << scheme;
        EXPECT_EQ(f.table->Row(2)->Cell(0)->m_nTopBorder, 2) << scheme;
        EXPECT_EQ(f.table->Row(2)->Cell(1)->m_nTopBorder, -1) << scheme << " a continued span gets no top line";
        EXPECT_EQ(f.table->Row(2)->Cell(0)->m_nBottomBorder, 2) << scheme;
        // The thick closing line runs under the whole last row, so the continued span gets it too
        // although it has no top line.
        EXPECT_EQ(f.table->Row(2)->Cell(1)->m_nBottomBorder, 2) << scheme;
    }
}

TEST(TableBoxTest, ASpanLeadingCellCarriesItsWidthToTheNextRow)
{
    TableFixture f;
    f.table->AddRow();
    f.table->AddCell(-1, 200, QString(), QStringLiteral("photo"), 0, QString(), CTableCell::kSpanLead);
    f.table->AddCell(-1, 400, QString(), QStringLiteral("name"));
    EXPECT_TRUE(f.table->Row(0)->m_nFlags & CTableRow::kHoldsSpan);
    // The lead cell stands first in its row, so its width waits here for the next AddRow.
    EXPECT_EQ(f.table->m_nPendingSpanNext, 200);
    // AddRow puts the continuation cell in by itself. Code that fills the row must therefore not
    // add it again; its first own cell becomes the second in the row.
    CTableRow* next = f.table->AddRow();
    ASSERT_EQ(next->CellCount(), 1);
    EXPECT_TRUE(next->Cell(0)->Is(CTableCell::kSpanContinue));
    EXPECT_EQ(next->Cell(0)->m_nWidth, 200);
    EXPECT_EQ(next->Cell(0)->m_nTopBorder, -1);
    f.table->AddCell(-1, -1, QString(), QStringLiteral("born"));
    // The continuation takes 200 first, so the cell with the shared width gets the other 400.
    EXPECT_EQ(Widths(*next), (std::vector<int>{200, 400}));

    // A span after a cell that does not span goes to the last row at the end.
    TableFixture g;
    g.table->AddRow();
    g.table->AddCell(-1, 400, QString(), QStringLiteral("name"));
    g.table->AddCell(-1, 200, QString(), QStringLiteral("photo"), 0, QString(), CTableCell::kSpanLead);
    EXPECT_EQ(g.table->m_nPendingSpanLast, 200);
    g.table->AddRow();
    g.table->AddCell(-1, 400, QString(), QStringLiteral("born"));
    // Here the span is the right-hand cell, and its continuation can only follow once the row's
    // other cells are in. FinishTable adds it to the last row; before that call the row has one
    // cell.
    g.table->FinishTable(false);
    ASSERT_EQ(g.table->Row(1)->CellCount(), 2);
    EXPECT_TRUE(g.table->Row(1)->Cell(1)->Is(CTableCell::kSpanContinue));
    EXPECT_EQ(g.table->Row(1)->Cell(1)->m_nWidth, 200);
}

TEST(TableBoxTest, CellTextHelpers)
{
    TableFixture f;
    f.table->AddRow();
    CTableCell* cell = f.table->AddCell(-1, -1, QString(), QStringLiteral("first"));
    cell->AppendToLastLine(QStringLiteral("second"));
    EXPECT_EQ(cell->m_lines, QStringList{QStringLiteral("first; second")});
    // Text that has a semicolon of its own is joined on without the "; " that was put before
    // "second".
    cell->AppendToLastLine(QStringLiteral("a;b"));
    EXPECT_EQ(cell->m_lines, QStringList{QStringLiteral("first; seconda;b")});
    cell->AddLine(QString());
    // The last line is empty, so the text fills it with no separator in front.
    cell->AppendToLastLine(QStringLiteral("third"));
    EXPECT_EQ(cell->m_lines, (QStringList{QStringLiteral("first; seconda;b"), QStringLiteral("third")}));
    EXPECT_FALSE(cell->Is(CTableCell::kRich));
    // Replaces all lines, not just the last, and RTF markup in the new text marks the cell as
    // rich.
    cell->SetText(QStringLiteral("{\\b bold}"));
    EXPECT_EQ(cell->m_lines, QStringList{QStringLiteral("{\\b bold}")});
    EXPECT_TRUE(cell->Is(CTableCell::kRich));

    // The order is left, top, right, bottom. -1 sets a border to no line, while -2 and -5 leave
    // what is there: the left one keeps the 0 that scheme 1 gave it.
    cell->SetBorders(-2, 2, -1, -5);
    EXPECT_EQ(cell->m_nLeftBorder, 0) << "values below -1 leave a border";
    EXPECT_EQ(cell->m_nTopBorder, 2);
    EXPECT_EQ(cell->m_nRightBorder, -1);
    cell->SetBorderColours(3, -1, 4, 5);
    EXPECT_EQ(cell->m_nLeftColour, 3);
    // For colours it is -1 that leaves the value alone, unlike for borders, where -1 is a value in
    // its own right.
    EXPECT_EQ(cell->m_nTopColour, 0);
    EXPECT_EQ(cell->m_nRightColour, 4);
    EXPECT_EQ(cell->m_nBottomColour, 5);
}

TEST(TableBoxTest, ACellPictureIsOwnedAndMarksItsRow)
{
    TableFixture f;
    f.table->AddRow();
    CTableCell* cell = f.table->AddCell(-1, -1, QString(), QString());
    auto picture = std::make_unique<CPictureBox>(PageRect{0, 0, 100, 80}, &f.options, &f.doc, PictureFrame{});
    // Taken before the move, as the unique pointer is empty afterwards; it serves to check that
    // the cell holds this same object.
    CPictureBox* raw = picture.get();
    cell->SetPicture(std::move(picture));
    EXPECT_EQ(cell->Picture(), raw);
    EXPECT_TRUE(cell->OwnsPicture());
    EXPECT_TRUE(raw->m_nPlacement & CPictureBox::kFixedInside);
    // A picture sets the same row flag as a cell that leads a span.
    EXPECT_TRUE(f.table->Row(0)->m_nFlags & CTableRow::kHoldsSpan);
}

TEST(TableBoxTest, SortingKeepsHeadersAndTiesAndHonoursTheDirection)
{
    struct Case {
        const char* name;
        int kind, direction;
        std::vector<QString> expected;
    };
    // Rows: name / sort number / sort text; "b" and "B" tie without case.
    const std::vector<std::tuple<QString, int, QString>> rows{
        {QStringLiteral("b"), 3, QStringLiteral("x")},
        {QStringLiteral("a"), 1, QStringLiteral("y")},
        {QStringLiteral("B"), 3, QStringLiteral("a")},
        {QStringLiteral("c"), 2, QStringLiteral("z")},
    };
    // Kind 0 and kind 5 compare the line, 1 the number, 2 the sort text, and 4 the number and then
    // the sort text. In the last, "b" and "B" both have 3, so their sort texts "x" and "a" decide:
    // "B" comes first going up and "b" going down.
    const Case cases[] = {
        {"text up", 0, 1, {"a", "b", "B", "c"}},
        {"text down", 0, -1, {"c", "b", "B", "a"}},
        {"text kind 5 down", 5, -1, {"c", "b", "B", "a"}},
        {"sort text then line up", 2, 1, {"B", "b", "a", "c"}},
        {"sort text then line down", 2, -1, {"c", "a", "b", "B"}},
        {"number up", 1, 1, {"a", "c", "b", "B"}},
        {"number down", 1, -1, {"b", "B", "c", "a"}},
        {"number then sort text down", 4, -1, {"b", "B", "c", "a"}},
        {"number then sort text up", 4, 1, {"a", "c", "B", "b"}},
        {"unknown kind keeps order", 3, 1, {"b", "a", "B", "c"}},
    };
    for (const Case& c : cases) {
        TableFixture f;
        f.table->AddRow(0, 0, 1);
        // The 99 is larger than every number below, so a header that took part in the sort would
        // leave row 0 when sorting by number upwards.
        f.table->AddCell(-1, -1, QString(), QStringLiteral("Name"), 99);
        for (const auto& [name, number, sortText] : rows) {
            f.table->AddRow();
            f.table->AddCell(-1, -1, QString(), name, number, sortText);
        }
        // The arguments are the key's rank, the column counted from 1, the direction (1 up, -1
        // down) and the kind of comparison.
        f.table->SetSortKey(0, 1, c.direction, c.kind);
        f.table->SortRows();
        ASSERT_EQ(f.table->RowCount(), 5);
        EXPECT_EQ(f.table->Row(0)->Cell(0)->m_lines.first(), QStringLiteral("Name")) << c.name;
        std::vector<QString> got;
        for (int i = 1; i < 5; ++i) {
            got.push_back(f.table->Row(i)->Cell(0)->m_lines.first());
            // Sorting must renumber the rows and the cells in them; otherwise they would still
            // name their old places.
            EXPECT_EQ(f.table->Row(i)->m_nIndex, i) << c.name;
            EXPECT_EQ(f.table->Row(i)->Cell(0)->m_nRow, i) << c.name;
        }
        // Rows that tie stay in the order they were added, also when sorting down: "b" remains
        // ahead of "B" both ways.
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(TableBoxTest, SecondKeysBreakTiesOfTheFirst)
{
    TableFixture f;
    const std::vector<std::pair<QString, int>> rows{
        {QStringLiteral("Smith"), 1900}, {QStringLiteral("Jones"), 1850}, {QStringLiteral("Smith"), 1850}};
    for (const auto& [name, year] : rows) {
        f.table->AddRow();
        f.table->AddCell(-1, 300, QString(), name);
        f.table->AddCell(-1, 300, QString(), QString::number(year), year);
    }
    f.table->SetSortKey(0, 1, 1, 0);
    // The second key looks at column 2 by number, going down. It matters only for the two rows
    // named Smith, so 1900 comes before 1850.
    f.table->SetSortKey(1, 2, -1, 1);
    f.table->SortRows();
    EXPECT_EQ(f.table->Row(0)->Cell(0)->m_lines.first(), QStringLiteral("Jones"));
    EXPECT_EQ(f.table->Row(1)->Cell(1)->m_nSortNumber, 1900);
    EXPECT_EQ(f.table->Row(2)->Cell(1)->m_nSortNumber, 1850);
}

TEST(TableBoxTest, RowHelpers)
{
    // Empty cells go and the last cell closes the row again.
    {
        TableFixture f;
        f.table->AddRow();
        f.table->AddCell(-1, 200, QString(), QStringLiteral("a"));
        f.table->AddCell(-1, 200, QString(), QStringLiteral("b"));
        f.table->AddCell(-1, 200, QString(), QString());
        f.table->FinishTable(false);
        f.table->RemoveEmptyCells();
        ASSERT_EQ(f.table->Row(0)->CellCount(), 2);
        // The removed third cell had been the one to close the row. Its right line passes to "b",
        // which would otherwise leave the row open on that side.
        EXPECT_EQ(f.table->Row(0)->Cell(1)->m_nRightBorder, 0);
        EXPECT_EQ(f.table->Row(0)->Cell(1)->m_lines.first(), QStringLiteral("b"));
    }
    // Multi-line rows become rows of one line each, continuing the first.
    {
        TableFixture f(600, 0);
        f.table->AddRow(0, 1, 0);
        CTableCell* a = f.table->AddCell(-1, 300, QString(), QStringLiteral("a1"));
        a->AddLine(QStringLiteral("a2"));
        a->AddLine(QStringLiteral("a3"));
        CTableCell* b = f.table->AddCell(-1, 300, QString(), QStringLiteral("b1"));
        // Set by hand so that the test can follow the bottom border to the last of the split rows.
        b->m_nBottomBorder = 2;
        f.table->AddRow();
        f.table->AddCell(-1, 600, QString(), QStringLiteral("next"));
        f.table->ExpandMultiLineRows();
        // Cell "a" has three lines, so its row becomes three, and with "next" the table has four.
        ASSERT_EQ(f.table->RowCount(), 4);
        EXPECT_EQ(f.table->Row(0)->Cell(0)->m_lines, QStringList{QStringLiteral("a1")});
        EXPECT_EQ(f.table->Row(1)->Cell(0)->m_lines, QStringList{QStringLiteral("a2")});
        EXPECT_EQ(f.table->Row(2)->Cell(0)->m_lines, QStringList{QStringLiteral("a3")});
        // A cell with fewer lines than its neighbour still gets a cell in each new row, holding
        // one empty line, so the columns stay in step.
        EXPECT_EQ(f.table->Row(1)->Cell(1)->m_lines, QStringList{QString()});
        EXPECT_TRUE(f.table->Row(1)->m_nFlags & CTableRow::kContinuation);
        EXPECT_EQ(f.table->Row(0)->m_nRuleBelow, 0);
        // The rule below and the bottom border move to the last piece. Left on the first, they
        // would cut through the middle of the former row.
        EXPECT_EQ(f.table->Row(2)->m_nRuleBelow, 1);
        EXPECT_EQ(f.table->Row(0)->Cell(1)->m_nBottomBorder, -1);
        EXPECT_EQ(f.table->Row(2)->Cell(1)->m_nBottomBorder, 2);
        EXPECT_EQ(f.table->Row(3)->Cell(0)->m_lines.first(), QStringLiteral("next"));
        EXPECT_EQ(f.table->Row(3)->m_nIndex, 3);
    }
    // A cell naming a media record shows its picture.
    {
        TableFixture f;
        std::vector<int> asked;
        // Called with the number after the mark; the picture it returns passes into the cell. The
        // lambda holds references to locals of this block, so it must not be called after the
        // block ends.
        f.table->m_settings.mediaPicture = [&](int id) {
            asked.push_back(id);
            auto picture = std::make_unique<CPictureBox>(PageRect{0, 0, 80, 60}, &f.options, &f.doc, PictureFrame{});
            picture->m_CaptionText = QStringLiteral("media %1").arg(id);
            return picture;
        };
        f.table->AddRow();
        f.table->AddCell(-1, 300, QString(), QStringLiteral("[MEDIA]42"));
        f.table->AddCell(-1, -1, QString(), QStringLiteral("[MEDIA]x"));
        f.table->ExpandMultiLineRows();
        // "[MEDIA]x" has no number, so it causes no call and stays in its cell as plain text.
        EXPECT_EQ(asked, std::vector<int>{42});
        const CTableCell& cell = *f.table->Row(0)->Cell(0);
        ASSERT_NE(cell.Picture(), nullptr);
        EXPECT_EQ(cell.Picture()->m_CaptionText, QStringLiteral("media 42"));
        // The mark is cleared once the picture is in place, but the cell keeps one empty line.
        EXPECT_EQ(cell.m_lines, QStringList{QString()});
        EXPECT_TRUE(f.table->Row(0)->m_nFlags & CTableRow::kHoldsSpan);
        EXPECT_EQ(f.table->Row(0)->Cell(1)->Picture(), nullptr);
        EXPECT_EQ(f.table->Row(0)->Cell(1)->m_lines.first(), QStringLiteral("[MEDIA]x"));
    }
    // Grid rows and the current row.
    {
        TableFixture f(600);
        f.table->AddGridRows(2, 3);
        ASSERT_EQ(f.table->RowCount(), 2);
        EXPECT_EQ(Widths(*f.table->Row(1)), (std::vector<int>{200, 200, 200}));
        // Row 4 does not exist yet, so rows 2 to 4 are added, which makes five; the added rows
        // take row 1 as their source.
        f.table->SetCurrentRow(4, 1);
        EXPECT_EQ(f.table->RowCount(), 5);
        EXPECT_EQ(f.table->GetCurrentRow(), f.table->Row(4));
        EXPECT_EQ(f.table->Row(3)->m_pSource, f.table->Row(1));
        EXPECT_EQ(f.table->GetCell(1, 2), f.table->Row(1)->Cell(2));
        // A column or row outside the table gives null, not a new cell, so callers must check the
        // result.
        EXPECT_EQ(f.table->GetCell(1, 3), nullptr);
        EXPECT_EQ(f.table->GetCell(9, 0), nullptr);
        f.table->RemoveRowsFrom(2);
        EXPECT_EQ(f.table->RowCount(), 2);
        f.table->SetColumnFlag(3, CTableBox::kHiddenColumn);
        // Setting the flag of column 3 grows the list to 13 entries. The untouched ones carry no
        // flag, so column 2 still counts as visible.
        EXPECT_EQ(f.table->m_columnFlags.size(), 13);
        EXPECT_FALSE(f.table->IsColumnVisible(3));
        EXPECT_TRUE(f.table->IsColumnVisible(2));
    }
    // Labels split into a column of their own.
    {
        TableFixture f;
        f.table->AddRow();
        CTableCell* cell = f.table->AddCell(-1, 400, QStringLiteral("Born:"), QStringLiteral("1850"));
        cell->m_nLabelWidth = 60;
        f.table->AddCell(-1, 200, QString(), QStringLiteral("rest"));
        f.table->SplitLabels();
        // The one row with two cells becomes two rows, and row 0 is left with a label cell and a
        // text cell. They share the old width of 400 as 60 for the label and 340 for the text.
        ASSERT_EQ(f.table->RowCount(), 2);
        ASSERT_EQ(f.table->Row(0)->CellCount(), 2);
        EXPECT_EQ(f.table->Row(0)->Cell(0)->m_label, QStringLiteral("Born:"));
        EXPECT_EQ(f.table->Row(0)->Cell(0)->m_nWidth, 60);
        EXPECT_TRUE(f.table->Row(0)->Cell(1)->m_label.isEmpty());
        EXPECT_EQ(f.table->Row(0)->Cell(1)->m_nWidth, 340);
        EXPECT_EQ(f.table->Row(0)->Cell(1)->m_lines.first(), QStringLiteral("1850"));
        EXPECT_EQ(f.table->m_nSplitLabels, 1);
    }
}

// --- The file record ------------------------------------------------------------------------

namespace {

QByteArray SaveDoc(CGenDoc& doc)
{
    // The output format has to be set before Serialize. An archive made from a document alone
    // writes, whereas one made from bytes reads.
    doc.m_nOutputFormat = CGenDoc::kNative;
    CLayoutArchive out(&doc);
    doc.Serialize(out);
    return out.Bytes();
}

} // namespace

TEST(TableBoxTest, TheRecordReadsBackEveryField)
{
    TableFixture f;
    // The version report files are written in.
    f.doc.m_nFileVersion = 3602;
    f.table->m_nTableFlags = CTableBox::kShrinkColumns | CTableBox::kColumnWidths;
    f.table->m_nAlignment = 2;
    f.table->SetColumnFlag(1, CTableBox::kGroupEnd);
    // A rule above and a header row, so that both flags of the row have something to bring back.
    f.table->AddRow(1, 0, 1);
    CTableCell* cell = f.table->AddCell(-1, 250, QStringLiteral("Label"), QStringLiteral("line 1"), 42,
        QStringLiteral("sort"), CTableCell::kRightAligned | CTableCell::kWrap, -1, -1, 0x00FF00, 3);
    cell->AddLine(QStringLiteral("line 2"));
    // No layout runs in this test, so the line positions are filled in by hand. Most values in
    // this cell differ from one another, so two fields read in the wrong order would show.
    cell->m_lineStarts = {0, 7};
    cell->m_lineHeights = {11, 12};
    cell->SetMargins(5, 6, 7, 8);
    cell->SetBorderColours(1, 2, 3, 4);
    auto picture = std::make_unique<CPictureBox>(PageRect{0, 0, 120, 90}, &f.options, &f.doc, PictureFrame{});
    picture->m_CaptionText = QStringLiteral("caption");
    cell->SetPicture(std::move(picture));
    f.table->AddRow();
    f.table->AddCell(-1, -1, QString(), QStringLiteral("second row"));
    f.table->FinishTable(true);
    const QByteArray bytes = SaveDoc(f.doc);

    CGenDoc read;
    // The reading document is given the same version as the writer, since the version decides
    // which fields a record has and so where each one starts.
    read.m_nFileVersion = 3602;
    CGenOptionsDoc readOptions;
    // The options are not part of what the table brings back; it has to point to those of the
    // document that reads it.
    read.m_pOptions = &readOptions;
    CLayoutArchive in(bytes, &read);
    read.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    // Comes after the whole document is read, because a link may name an object that stands later
    // in the file.
    read.ResolveObjectLinks();
    ASSERT_EQ(read.GetObjects().size(), 1);
    auto* table = dynamic_cast<CTableBox*>(read.GetObjects().first());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_nTableFlags, f.table->m_nTableFlags);
    EXPECT_EQ(table->m_nAlignment, 2);
    EXPECT_EQ(table->m_columnFlags, f.table->m_columnFlags);
    EXPECT_EQ(table->m_styleRtf, f.table->m_styleRtf);
    EXPECT_EQ(table->m_styleCss, f.table->m_styleCss);
    ASSERT_EQ(table->m_styles.size(), 2);
    EXPECT_TRUE(table->m_styles[0].IsEqual(f.table->m_styles[0]));
    EXPECT_EQ(table->m_pOptions, &readOptions);
    ASSERT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->Row(0)->m_nHeaderRow, 1);
    EXPECT_EQ(table->Row(0)->m_nTopRule, 1);
    // The back pointers must lead to the newly read table and not to the one that was saved.
    EXPECT_EQ(table->Row(0)->m_pTable, table);
    const CTableCell& c = *table->Row(0)->Cell(0);
    EXPECT_EQ(c.m_pTable, table);
    EXPECT_EQ(c.m_label, QStringLiteral("Label"));
    EXPECT_EQ(c.m_lines, (QStringList{QStringLiteral("line 1"), QStringLiteral("line 2")}));
    EXPECT_EQ(c.m_lineStarts, (QList<int>{0, 7}));
    EXPECT_EQ(c.m_lineHeights, (QList<int>{11, 12}));
    EXPECT_EQ(c.m_nSortNumber, 42);
    EXPECT_EQ(c.m_sortText, QStringLiteral("sort"));
    EXPECT_EQ(c.m_nFlags, cell->m_nFlags);
    EXPECT_EQ(c.m_background, 0x00FF00u);
    EXPECT_EQ(c.m_nBackgroundIndex, 3);
    EXPECT_EQ(c.m_nMinHeight, cell->m_nMinHeight);
    EXPECT_EQ(c.m_nLeftMargin, 5);
    EXPECT_EQ(c.m_nBottomMargin, 8);
    EXPECT_EQ(c.m_nBottomColour, 4);
    // The rule asked for in AddRow has become a border of 2, and it is read back as a border.
    EXPECT_EQ(c.m_nTopBorder, 2);
    ASSERT_NE(c.Picture(), nullptr);
    EXPECT_TRUE(c.OwnsPicture());
    EXPECT_EQ(c.Picture()->m_CaptionText, QStringLiteral("caption"));
    EXPECT_EQ(table->Row(1)->Cell(0)->m_lines.first(), QStringLiteral("second row"));
    EXPECT_EQ(table->Row(1)->Cell(0)->m_nBottomBorder, 2);
}

TEST(TableBoxTest, OlderRecordsReadByTheirVersion)
{
    // Before line starts: zeros, one per line height.
    {
        TableFixture f;
        f.doc.m_nFileVersion = 3150;
        f.table->AddRow();
        CTableCell* cell = f.table->AddCell(-1, -1, QString(), QStringLiteral("a"));
        cell->AddLine(QStringLiteral("b"));
        // The 5 is there to be lost: this version does not store line starts, so both entries come
        // back as 0. The least height is stored, and the 33 returns.
        cell->m_lineStarts = {0, 5};
        cell->m_nMinHeight = 33;
        const QByteArray bytes = SaveDoc(f.doc);
        CGenDoc read;
        read.m_nFileVersion = 3150;
        CLayoutArchive in(bytes, &read);
        read.Serialize(in);
        ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
        // value(0) gives null for an empty list, and the cast passes null on, so the next check
        // stops the test cleanly.
        auto* table = dynamic_cast<CTableBox*>(read.GetObjects().value(0));
        ASSERT_NE(table, nullptr);
        const CTableCell& c = *table->Row(0)->Cell(0);
        EXPECT_EQ(c.m_lineStarts, (QList<int>{0, 0}));
        EXPECT_EQ(c.m_nMinHeight, 33);
        EXPECT_EQ(c.m_lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }
    // Before cell pictures: minimum height 18 and the picture is one of the
    // document's own objects, found by id and never deleted by the cell.
    {
        TableFixture f;
        f.doc.m_nFileVersion = 3105;
        f.table->AddRow();
        CTableCell* cell = f.table->AddCell(-1, -1, QString(), QStringLiteral("a"));
        // Not stored in this version either: the cell comes back with kOldMinimumHeight instead of
        // 33.
        cell->m_nMinHeight = 33;
        auto picture = std::make_unique<CPictureBox>(PageRect{0, 0, 100, 80}, &f.options, nullptr, PictureFrame{});
        // This number is the only thing that ties the cell to its picture in the old record.
        picture->m_nId = 77;
        cell->SetPicture(std::move(picture));
        const QByteArray bytes = SaveDoc(f.doc);

        // Held by a pointer so that the test can destroy the document itself at the end of the
        // block.
        auto read = std::make_unique<CGenDoc>();
        read->m_nFileVersion = 3105;
        CLayoutArchive in(bytes, read.get());
        read->Serialize(in);
        ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
        // The listed picture the old cell names.
        auto listed = std::make_unique<CPictureBox>(PageRect{0, 0, 100, 80}, nullptr, nullptr, PictureFrame{});
        listed->m_nId = 77;
        listed->m_CaptionText = QStringLiteral("in the list");
        CPictureBox* inList = static_cast<CPictureBox*>(read->AddObject(std::move(listed)));
        // Must follow AddObject: the picture with the number 77 has to be in the list before the
        // cell can find it.
        read->ResolveObjectLinks();
        ASSERT_EQ(read->GetObjects().size(), 2);
        auto* table = dynamic_cast<CTableBox*>(read->GetObjects().value(0));
        ASSERT_NE(table, nullptr);
        const CTableCell& c = *table->Row(0)->Cell(0);
        EXPECT_EQ(c.m_nMinHeight, CTableCell::kOldMinimumHeight);
        EXPECT_EQ(c.Picture(), inList);
        // The document owns the listed picture, so the cell may only point to it; if both owned
        // it, it would be deleted twice.
        EXPECT_FALSE(c.OwnsPicture());
        EXPECT_EQ(c.Picture()->m_CaptionText, QStringLiteral("in the list"));
        // Closing the document deletes the picture once (a sanitizer run
        // catches a second delete).
        read.reset();
    }
}

TEST(TableBoxTest, ADamagedRecordFailsTheReadWithoutReadingPastIt)
{
    TableFixture f;
    for (int r = 0; r < 3; ++r) {
        f.table->AddRow();
        f.table->AddCell(-1, -1, QString(), QStringLiteral("row %1").arg(r));
    }
    const QByteArray bytes = SaveDoc(f.doc);
    // One cut takes off just the last byte, one half of the record, and one leaves only the first
    // 40 bytes.
    for (int cut : {int(bytes.size()) - 1, int(bytes.size()) / 2, 40}) {
        CGenDoc read;
        CLayoutArchive in(bytes.left(cut), &read);
        read.Serialize(in);
        EXPECT_TRUE(in.Failed()) << cut;
        // Even with a single byte missing no half-read table may remain in the document.
        EXPECT_TRUE(read.GetObjects().isEmpty()) << cut;
    }
}

namespace {
// A document that is also the report's state, so the test can see the running page and height
// change while a table is read.
class TableReportDoc : public CGenDoc, public CReportState
{
};
} // namespace

TEST(TableBoxTest, OldFilesBringTheReportsPageCounterUpToDateFromTheRows)
{
    struct Case {
        int version;
        int page, y;
    };
    // Rows of 400 on a page limit of 900, the table beginning on page 2.
    for (const Case& c : {Case{3399, 3, 400}, Case{3400, 0, 0}}) {
        TableReportDoc doc;
        doc.m_nFileVersion = c.version;
        auto owned = std::make_unique<CTableBox>(nullptr, &doc);
        CTableBox* table = static_cast<CTableBox*>(doc.AddObject(std::move(owned)));
        table->m_nFirstPage = 2;
        for (int r = 0; r < 3; ++r) {
            // No layout runs here, so the height is set by hand on the row AddRow returns; the
            // AddCell after it goes into that same row.
            table->AddRow()->m_nHeight = 400;
            table->AddCell(-1, -1, QString(), QStringLiteral("row"));
        }
        const QByteArray bytes = SaveDoc(doc);
        TableReportDoc read;
        read.m_nFileVersion = c.version;
        CLayoutArchive in(bytes, &read);
        read.Serialize(in);
        ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
        // From page 2 the rows reach 400 and 800; the third would end at 1200, over 900, so it
        // starts page 3 and ends at 400. From version 3400 on the counters are left alone and stay
        // at 0.
        EXPECT_EQ(read.m_nRunningPage, c.page) << c.version;
        EXPECT_EQ(read.m_nRunningY, c.y) << c.version;
    }
}

TEST(TableBoxTest, FindingTextLooksInEveryLineOfEveryCell)
{
    TableFixture f;
    f.table->AddRow();
    CTableCell* cell = f.table->AddCell(-1, -1, QString(), QStringLiteral("Anne Quill"));
    cell->AddLine(QStringLiteral("born at Lower Wick"));
    // The word is in the cell's second line. The second argument says whether capitals must match,
    // so "wick" is not found in the strict search, while "LOWER WICK" is found in the loose one.
    EXPECT_TRUE(f.table->ContainsText(QStringLiteral("Wick"), true));
    EXPECT_FALSE(f.table->ContainsText(QStringLiteral("wick"), true));
    EXPECT_TRUE(f.table->ContainsText(QStringLiteral("LOWER WICK"), false));
    EXPECT_FALSE(f.table->ContainsText(QStringLiteral("UPPER"), false));
}
