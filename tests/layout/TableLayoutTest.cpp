// Tables laid out on the reference (PDF) device: column widths, rows with
// spans cut for RTF, collapsing cells, a long family table split over
// pages with its header repeated, and the RTF, HTML and text it writes.
#include "FlowPaginator.h"

#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/FlowPage.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"

#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <tuple>

namespace {

// Builds small tables in code, lays them out, and checks the measured numbers, drawn pixels and
// written bytes. A test adds styles, then rows and cells, runs LayoutTable for the table alone or
// FlowObjects for page breaks, and afterwards reads the table's fields, draws it on a QImage or
// writes it through TableOutputOf. Many expected values are worked out from widths and heights
// measured in the test itself, while the golden files and the list of page starts are fixed. The
// fixture keeps document, options and table together; the document owns the table, so the table
// pointer is borrowed and ends with the fixture.
struct LayoutFixture {
    CGenDoc doc;
    CGenOptionsDoc options;
    CTableBox* table = nullptr;

    explicit LayoutFixture(int width = 600, int scheme = 1, int format = CGenDoc::kRtf)
    {
        // The format stays set on the document because layout looks at it too: a row beside a span
        // is cut for RTF but kept whole for HTML.
        doc.m_nOutputFormat = format;
        auto owned = std::make_unique<CTableBox>(&options, &doc);
        table = static_cast<CTableBox*>(doc.AddObject(std::move(owned)));
        table->SetTableWidth(width);
        table->m_nBorderScheme = scheme;
        CLogFontEx font;
        // Two plain styles exist before any cell is added. Cells added without style numbers rely
        // on them: the RTF test expects such a cell's text to be written with style 1.
        table->AddStyle(font);
        table->AddStyle(font);
    }
};

// The width a cell asks for: its label, its widest line and 10 units of padding, so a label of 60
// beside a line of 150 asks for 220. The line is measured at the cell's present width, so callers
// first give the cell 2500 units, where the text doesn't wrap, and call this before LayoutTable
// changes the width.
int DesiredWidth(CTableCell& cell)
{
    cell.Measure();
    return cell.m_nLabelWidth + cell.m_nWidestLine + 10;
}

// Writes an object in one format and leaves the document's own format as it was, so one layout can
// be written as RTF, HTML and text in turn. Nothing is laid out here: the caller must have run
// LayoutTable or FlowObjects already.
QByteArray TableOutputOf(CGenDoc& doc, CDrawObj& object, int format)
{
    const int saved = doc.m_nOutputFormat;
    doc.m_nOutputFormat = format;
    // Both flags are changed by writing, so they are reset to make the output independent of what
    // was written before. With the start-of-page flag set, the RTF would lack its leading \par.
    doc.m_nStartOfPage = 0;
    doc.m_nNoSeparator = 0;
    CLayoutArchive archive(&doc);
    object.Serialize(archive);
    // Put back before returning, since a later layout of the same document would otherwise follow
    // the format of this output.
    doc.m_nOutputFormat = saved;
    return archive.Bytes();
}

// Compares bytes exactly with a stored file, line ends included. The ASSERT macros in a helper
// return from the helper alone, so after a missing golden file the calling test still goes on to
// its other checks.
void ExpectTableGolden(const QByteArray& actual, const char* name)
{
    const QString path = QStringLiteral(TAMRIX_SOURCE_DIR "/tests/layout/golden/") + QString::fromLatin1(name);
    // With the variable set, the output is first stored as the new golden file and then compared
    // with itself, so such a run proves nothing about the output. The changed files have to be
    // read by a person.
    if (qEnvironmentVariableIsSet("TAMRIX_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    // The writing QFile went out of scope with the block above, which flushed and closed it, so
    // this read sees the new bytes.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(file.readAll(), actual) << name;
}

// The HTML read by libxml2's HTML parser: the errors it reported and the
// cells of each row.
struct ParsedHtml {
    // One entry per reported error, as "message at line n". A list that stays empty means the
    // parser had no complaint.
    QStringList errors;
    std::vector<std::vector<QString>> rows; // the text of each td per tr
};

// Called by libxml2 during the parse; context is the QStringList registered in ParseHtml. The
// library ends its messages with a line break, hence the trimming.
void CollectParseError(void* context, const xmlError* error)
{
    auto* errors = static_cast<QStringList*>(context);
    errors->append(QString::fromUtf8(error->message).trimmed() + QStringLiteral(" at line ")
        + QString::number(error->line));
}

// Goes through a node and its following siblings, descending into children, and adds a row for
// each tr in document order. A null node adds nothing, so a document without a root element gives
// no rows.
void WalkRows(xmlNode* node, ParsedHtml& parsed)
{
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST "tr") == 0) {
            std::vector<QString> cells;
            for (xmlNode* td = n->children; td; td = td->next) {
                // The children of a tr also include white space text between the cells; those
                // nodes and elements other than td are passed over.
                if (td->type != XML_ELEMENT_NODE || xmlStrcmp(td->name, BAD_CAST "td") != 0)
                    continue;
                // The content joins the text of all nested elements with entities resolved: <b>1
                // &lt; 2</b> &amp; {y} comes back as "1 < 2 & {y}". The string is allocated by
                // libxml2 and must go back through xmlFree.
                xmlChar* text = xmlNodeGetContent(td);
                cells.push_back(QString::fromUtf8(reinterpret_cast<const char*>(text)).simplified());
                xmlFree(text);
            }
            parsed.rows.push_back(cells);
            // The children of a tr are not walked again, so a table nested in a cell would add its
            // text to that cell and no rows of its own.
            continue;
        }
        WalkRows(n->children, parsed);
    }
}

// Parses a table fragment and returns its rows together with the parser's errors, so that a test
// can check both the cells and the well-formedness of the markup.
ParsedHtml ParseHtml(const QByteArray& html)
{
    ParsedHtml parsed;
    // A fragment alone would be reported for its missing document frame, so it is put into a
    // minimal page. The text in front has no line break, so the line numbers in the errors are
    // those of the fragment itself.
    const QByteArray page = "<!DOCTYPE html><html><head><title>t</title></head><body>" + html + "</body></html>";
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    // This handler is library state rather than part of the context, and it holds a pointer to a
    // local list. It must be cleared right after the parse, or a later error would be written into
    // a list that no longer exists.
    xmlSetStructuredErrorFunc(&parsed.errors, reinterpret_cast<xmlStructuredErrorFunc>(&CollectParseError));
    htmlDocPtr document = htmlCtxtReadMemory(
        context, page.constData(), int(page.size()), "table.html", "UTF-8", HTML_PARSE_NONET | HTML_PARSE_NOBLANKS);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // The parser returns null when it can build no document at all; the added error keeps such a
    // result from passing as an empty but correct table.
    if (!document) {
        parsed.errors.append(QStringLiteral("no document"));
    } else {
        WalkRows(xmlDocGetRootElement(document), parsed);
        // Freeing the context doesn't free the document it produced, so each needs its own call.
        xmlFreeDoc(document);
    }
    htmlFreeParserCtxt(context);
    return parsed;
}

} // namespace

// --- Column widths ----------------------------------------------------------------------

TEST(TableLayoutTest, ColumnsThatAllFitAreWidenedUpToAQuarterAndNeverBeyondTheTable)
{
    // Both cases give the table more than the columns ask for. The factor is table width over
    // desired total, held at 1.25. For desired widths 150 and 50, an extra of 20 gives 220 / 200 =
    // 1.1 and a first column of 165; an extra of 10000 would give 51, is held at 1.25, and makes
    // it 187 after cutting 187.5 down.
    struct Case {
        int extra;        // table width over the desired total
        bool capped;      // widened by exactly 1.25
    };
    for (const Case& c : {Case{10000, true}, Case{20, false}}) {
        LayoutFixture f(5000);
        // With this flag the column widths follow the contents; the 2500 units given to the cells
        // just leave room for measuring them unwrapped.
        f.table->m_nTableFlags = CTableBox::kColumnWidths;
        f.table->AddRow();
        CTableCell* a = f.table->AddCell(-1, 2500, QString(), QStringLiteral("John Smith of Lower Wick"));
        CTableCell* b = f.table->AddCell(-1, 2500, QString(), QStringLiteral("1850"));
        const int da = DesiredWidth(*a), db = DesiredWidth(*b);
        // Set after measuring, because the table's width is defined here by what the two cells
        // turned out to ask for.
        f.table->SetTableWidth(da + db + c.extra);
        f.table->LayoutTable();
        if (c.capped)
            EXPECT_EQ(a->m_nWidth, int(da * 1.25));
        else
            EXPECT_EQ(a->m_nWidth, int(da * (double(da + db + 20) / (da + db))));
        // Checked in both cases: the columns stay without a gap, and the last one ends exactly at
        // the table's edge whatever the rounding of the first did.
        EXPECT_EQ(b->m_nX, a->m_nWidth);
        EXPECT_EQ(b->m_nX + b->m_nWidth, f.table->TableWidth()) << "the last cell reaches the edge";
    }
}

// Each block makes the table narrower than its columns ask for and checks who gives up the missing
// width. The blocks go from two columns that can share it, over one with a floor and one that may
// not wrap, to a table where scaling is the last resort.
TEST(TableLayoutTest, ShrinkingTakesEquallyFromWrappableColumnsButNotBelowTheirMinimum)
{
    // Two wrappable columns 20 too wide lose 10 each.
    {
        LayoutFixture f(5000);
        f.table->m_nTableFlags = CTableBox::kColumnWidths | CTableBox::kShrinkColumns;
        f.table->AddRow();
        CTableCell* a = f.table->AddCell(-1, 2500, QString(), QStringLiteral("Born in the parish of Saint Mary"),
            0, QString(), CTableCell::kWrap);
        CTableCell* b = f.table->AddCell(-1, 2500, QString(), QStringLiteral("Married at the chapel by the mill"),
            0, QString(), CTableCell::kWrap);
        const int da = DesiredWidth(*a), db = DesiredWidth(*b);
        // The equal shares are expected of columns that stay wide: the check keeps a change of
        // font from turning this into a test of the minimum.
        ASSERT_GT(da - 10, 100);
        // For desired widths 250 and 260 the table is 490 wide. The missing 20 is split evenly,
        // giving 240 and 250, and the second cell starts at 240.
        f.table->SetTableWidth(da + db - 20);
        f.table->LayoutTable();
        EXPECT_EQ(a->m_nWidth, da - 10);
        EXPECT_EQ(b->m_nWidth, db - 10);
        EXPECT_EQ(b->m_nX, da - 10);
    }
    // A column with little room above its minimum gives only that; the
    // other gives the rest.
    {
        LayoutFixture f(5000);
        f.table->m_nTableFlags = CTableBox::kColumnWidths | CTableBox::kShrinkColumns;
        f.table->AddRow();
        CTableCell* a = f.table->AddCell(-1, 2500, QStringLiteral("Place of residence in the census:"),
            QStringLiteral("x"), 0, QString(), CTableCell::kWrap);
        CTableCell* b = f.table->AddCell(-1, 2500, QString(), QStringLiteral("Married at the chapel by the mill"),
            0, QString(), CTableCell::kWrap);
        const int da = DesiredWidth(*a), db = DesiredWidth(*b);
        // A wrappable column must keep its whole label and the padding of 10. As the desired width
        // is the same sum plus the widest line, this column has just the width of "x" to give.
        const int minimum = a->m_nLabelWidth + 10;
        ASSERT_GT(minimum, 100);
        // With less than 10 to spare the column can't pay its half of the 20, which is the case
        // wanted here.
        ASSERT_LT(da - minimum, 10);
        f.table->SetTableWidth(da + db - 20);
        f.table->LayoutTable();
        EXPECT_EQ(a->m_nWidth, minimum);
        // If the first column can spare 6, it gives 6 and the second gives 20 - 6 = 14. Together
        // they still lose exactly 20, which the next check confirms through the sum.
        EXPECT_EQ(b->m_nWidth, db - (20 - (da - minimum)));
        EXPECT_EQ(a->m_nWidth + b->m_nWidth, f.table->TableWidth());
    }
    // Only the wrappable column gives while it can.
    {
        LayoutFixture f(5000);
        f.table->m_nTableFlags = CTableBox::kColumnWidths | CTableBox::kShrinkColumns;
        f.table->AddRow();
        // No kWrap here, so this column keeps its full desired width as long as the other one can
        // pay the 20 alone.
        CTableCell* a = f.table->AddCell(-1, 2500, QString(), QStringLiteral("Born in the parish of Saint Mary"));
        CTableCell* b = f.table->AddCell(-1, 2500, QString(), QStringLiteral("Married at the chapel by the mill"),
            0, QString(), CTableCell::kWrap);
        const int da = DesiredWidth(*a), db = DesiredWidth(*b);
        f.table->SetTableWidth(da + db - 20);
        f.table->LayoutTable();
        EXPECT_EQ(a->m_nWidth, da);
        EXPECT_EQ(b->m_nWidth, db - 20);
    }
    // Columns that may not wrap shrink only in the second round, and a
    // table that still does not fit is scaled.
    {
        LayoutFixture f(5000);
        f.table->m_nTableFlags = CTableBox::kColumnWidths;
        f.table->AddRow();
        CTableCell* a = f.table->AddCell(-1, 2500, QString(), QStringLiteral("Born in the parish of Saint Mary"));
        CTableCell* b = f.table->AddCell(-1, 2500, QString(), QStringLiteral("Married at the chapel by the mill"));
        const int da = DesiredWidth(*a), db = DesiredWidth(*b);
        // Half of the desired total is far too little for two columns that may not wrap. Desired
        // widths of 250 and 260 give a table of 255 and a factor of 0.5, so the first cell becomes
        // 125 and the second takes the remaining 130.
        const int width = (da + db) / 2;
        f.table->SetTableWidth(width);
        f.table->LayoutTable();
        EXPECT_EQ(a->m_nWidth, int(da * (double(width) / (da + db))));
        // The second width is not computed by the same formula, because cutting both products down
        // could lose a unit; what counts is that the two fill the table exactly.
        EXPECT_EQ(a->m_nWidth + b->m_nWidth, width);
    }
}

// The table is given twice the width its one column asks for, but widening stops at 1.25, and with
// kShrinkToContent the table gives up the rest. For a desired width of 80, the table goes from 160
// to 100 and its left edge moves right by half of the unused 60, from 100 to 130.
TEST(TableLayoutTest, ShrinkToContentCentresTheTable)
{
    LayoutFixture f(5000);
    f.table->m_nTableFlags = CTableBox::kColumnWidths | CTableBox::kShrinkToContent;
    f.table->m_position = PageRect{100, 0, 100 + 5000, 50};
    f.table->AddRow();
    CTableCell* a = f.table->AddCell(-1, 2500, QString(), QStringLiteral("short"));
    const int da = DesiredWidth(*a);
    f.table->SetTableWidth(da * 2);
    f.table->LayoutTable();
    const int used = int(da * 1.25);
    EXPECT_EQ(f.table->TableWidth(), used);
    EXPECT_EQ(f.table->m_position.left, 100 + (da * 2 - used) / 2);
}

// --- Rows and spans ------------------------------------------------------------------------

TEST(TableLayoutTest, ARowTallerThanItsSpanIsCutForRtfWithAContinuationRow)
{
    // Fourteen lines make the note far taller than the 100 units of the span beside it, so the row
    // has to be cut to end near the span's lower edge.
    QStringList lines;
    for (int i = 1; i <= 14; ++i)
        lines.append(QStringLiteral("Line %1 of the note").arg(i));
    struct Case {
        const char* name;
        int format;
        int spanFlags;
        bool cut;
    };
    const Case cases[] = {
        {"rtf", CGenDoc::kRtf, CTableCell::kSpanLead, true},
        {"html keeps the row", CGenDoc::kHtml, CTableCell::kSpanLead, false},
        {"a fitted span keeps the row", CGenDoc::kRtf, CTableCell::kSpanLead | CTableCell::kSpanFit, false},
    };
    for (const Case& c : cases) {
        LayoutFixture f(600, 1, c.format);
        f.table->AddRow();
        // The lead cell has one short line and gets its height from m_nMinHeight. The note beside
        // it takes the remaining 400 of the 600 units.
        CTableCell* lead = f.table->AddCell(-1, 200, QString(), QStringLiteral("photo"), 0, QString(), c.spanFlags);
        lead->m_nMinHeight = 100;
        CTableCell* note = f.table->AddCell(-1, -1, QString(), lines.first());
        for (int i = 1; i < lines.size(); ++i)
            note->AddLine(lines[i]);
        f.table->AddRow();
        f.table->AddCell(-1, -1, QString(), QStringLiteral("next"));
        // The rows are finished before they are laid out; the cut itself is seen in the row count
        // after LayoutTable.
        f.table->FinishTable(false);
        f.table->LayoutTable();
        // Whatever happens to the row, the span keeps its own height of 100.
        ASSERT_EQ(lead->m_nHeight, 100) << c.name;
        if (!c.cut) {
            EXPECT_EQ(f.table->RowCount(), 2) << c.name;
            // An uncut row is as tall as all fourteen lines, well over the 100 of the span, which
            // also shows that there was something to cut.
            EXPECT_GE(f.table->Row(0)->m_nHeight, 200) << c.name;
            continue;
        }
        // The two rows added have become three: the cut row, its continuation and the row that was
        // second before.
        ASSERT_EQ(f.table->RowCount(), 3) << c.name;
        const CTableRow& first = *f.table->Row(0);
        const CTableRow& rest = *f.table->Row(1);
        // The cut falls at the first place that covers the span, with at most 20 units beyond it,
        // because lines stay whole.
        EXPECT_LE(first.m_nHeight, 120);
        EXPECT_GT(first.m_nHeight, 100);
        EXPECT_TRUE(rest.m_nFlags & CTableRow::kContinuation);
        // The continuation must not count as part of the span, or the lead cell would be taken to
        // reach down into it.
        EXPECT_FALSE(rest.m_nFlags & CTableRow::kHoldsSpan);
        // The continuation points back to the row it came from, so the row must stay in the table
        // as long as its continuation does.
        EXPECT_EQ(rest.m_pSource, &first);
        ASSERT_EQ(rest.CellCount(), 1) << "the span cell is not copied";
        // The span ends at the cut, so the rest of the note moves to the left edge and gains the
        // span's width: 200 + 400 = 600.
        EXPECT_EQ(rest.Cell(0)->m_nX, 0);
        EXPECT_EQ(rest.Cell(0)->m_nWidth, 600) << "the copy takes the span's width";
        // Without this the cut would show as a line across the middle of one note.
        EXPECT_EQ(rest.Cell(0)->m_nTopBorder, 0);
        // No line is lost or shown twice.
        const QStringList kept = first.Cell(1)->m_lines;
        EXPECT_GT(kept.size(), 3);
        EXPECT_EQ(kept + rest.Cell(0)->m_lines, lines);
        EXPECT_EQ(f.table->Row(2)->Cell(0)->m_lines.first(), QStringLiteral("next"));
        // The height must count the inserted row too, since drawing and page breaks build on the
        // total.
        EXPECT_EQ(f.table->TableHeight(), first.m_nHeight + rest.m_nHeight + f.table->Row(2)->m_nHeight);
    }
}

// A cell marked as continuing a span is taken out of its row when no span comes down from above,
// but not while one does. The first part has a single row, so there nothing can be spanning.
TEST(TableLayoutTest, CellsContinuingASpanCollapseWhenNothingSpans)
{
    struct Case {
        const char* name;
        bool allow;
        bool collapses;
    };
    for (const Case& c : {Case{"allowed", true, true}, Case{"not allowed", false, false}}) {
        LayoutFixture f(600, 1);
        f.table->m_settings.allowCollapse = c.allow;
        f.table->AddRow();
        f.table->AddCell(-1, 200, QString(), QStringLiteral("a"));
        CTableCell* middle = f.table->AddCell(-1, 200, QString(), QString(), 0, QString(), CTableCell::kSpanContinue);
        middle->m_nRightBorder = 2;
        CTableCell* last = f.table->AddCell(-1, -1, QString(), QStringLiteral("c"));
        // A width of -1 takes what is left of the table: 600 - 200 - 200 = 200.
        ASSERT_EQ(last->m_nWidth, 200);
        f.table->LayoutTable();
        const CTableRow& row = *f.table->Row(0);
        if (c.collapses) {
            ASSERT_EQ(row.CellCount(), 2) << c.name;
            // The remaining cell is the same object, moved and widened. It starts at 200, where
            // the empty cell began, and is 200 + 200 = 400 wide. The pointer to the collapsed cell
            // is not used after the layout.
            EXPECT_EQ(row.Cell(1), last);
            EXPECT_EQ(last->m_nWidth, 400);
            EXPECT_EQ(last->m_nX, 200);
        } else {
            EXPECT_EQ(row.CellCount(), 3) << c.name;
            EXPECT_EQ(last->m_nWidth, 200);
        }
    }
    // A pending span keeps the cell that continues it.
    LayoutFixture f(600, 1);
    f.table->AddRow();
    CTableCell* lead = f.table->AddCell(-1, 200, QString(), QStringLiteral("tall"), 0, QString(), CTableCell::kSpanLead);
    // The first row holds one line, so a span of 300 is still open when the second row begins.
    lead->m_nMinHeight = 300;
    f.table->AddCell(-1, -1, QString(), QStringLiteral("b"));
    f.table->AddRow();
    f.table->AddCell(-1, -1, QString(), QStringLiteral("c"));
    f.table->LayoutTable();
    // One cell was added to this row, yet it has two: the open span put a continuing cell in front
    // of it, and the layout left that cell in place.
    ASSERT_EQ(f.table->Row(1)->CellCount(), 2);
    EXPECT_TRUE(f.table->Row(1)->Cell(0)->Is(CTableCell::kSpanContinue));
}

// --- A long family table over pages --------------------------------------------------------

namespace {

// Header row and 300 people; every 37th has a note of six lines.
CTableBox* BuildFamilyTable(CGenDoc& doc, CGenOptionsDoc& options, int rows = 300)
{
    // The document takes the table over, so the returned pointer is valid as long as the caller's
    // document is. The rows are finished here but not laid out; the caller picks LayoutTable or
    // FlowObjects.
    auto owned = std::make_unique<CTableBox>(&options, &doc);
    CTableBox* table = static_cast<CTableBox*>(doc.AddObject(std::move(owned)));
    table->SetTableWidth(650);
    CLogFontEx label, text;
    label.lfWeight = 700;
    // The order gives the styles their numbers: the bold label font first, the plain text font
    // second.
    table->AddStyle(label);
    table->AddStyle(text);
    // The last argument makes this a header row: the page tests find it at the top of later pages,
    // and the RTF marks such a row with \trhdr.
    table->AddRow(1, 0, 1);
    table->AddCell(-1, 50, QString(), QStringLiteral("No."));
    table->AddCell(-1, 250, QString(), QStringLiteral("Name"));
    table->AddCell(-1, 100, QString(), QStringLiteral("Born"));
    // The last column takes what the others leave of 650 units: 650 - 50 - 250 - 100 = 250.
    table->AddCell(-1, -1, QString(), QStringLiteral("Notes"));
    for (int i = 1; i <= rows; ++i) {
        table->AddRow();
        table->AddCell(-1, 50, QString(), QString::number(i), i, QString(), CTableCell::kRightAligned);
        // The ampersand and angle brackets are in every name so that a missing escape in the HTML
        // shows up as a parse error or a changed text.
        table->AddCell(-1, 250, QString(), QStringLiteral("Person %1 Quill & <Fern>").arg(i));
        table->AddCell(-1, 100, QString(), QStringLiteral("%1").arg(1800 + i % 97));
        // With 300 people the notes fall on rows 37, 74 and so on up to 296, eight in all. As the
        // header is row 0, person i is also row i.
        CTableCell* note = table->AddCell(-1, -1, QString(), i % 37 == 0 ? QStringLiteral("Note line 1") : QString());
        if (i % 37 == 0)
            for (int k = 2; k <= 6; ++k)
                note->AddLine(QStringLiteral("Note line %1").arg(k));
    }
    table->FinishTable(true);
    return table;
}

} // namespace

// Flows the table over pages 900 units high and checks the breaks twice: against the fixed list of
// first rows, and by adding up row heights, which shows why each break lies where it does.
TEST(TableLayoutTest, AFamilyTableSplitsOverPagesWithItsHeaderOnEach)
{
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CGenOptionsDoc options;
    CTableBox* table = BuildFamilyTable(doc, options);
    CMyDC dc;
    CFlowPage page;
    const std::vector<FlowedPage> pages = FlowObjects(dc, doc, page);

    const int rowHeight = table->Row(1)->m_nHeight;
    const int header = table->m_nHeaderHeight;
    EXPECT_EQ(header, table->Row(0)->m_nHeight);
    EXPECT_EQ(table->Row(37)->m_nHeight, 6 * (rowHeight - 4) + 4) << "six lines and the margins";
    // The header and 300 people: the page breaks add no rows to the table.
    EXPECT_EQ(table->RowCount(), 301);
    const int content = 900;

    // Page by page: the row each begins with and the part of it shown before.
    const QList<int> firstRows = table->PageFirstRows();
    const QList<int> offsets = table->PageOffsets();
    ASSERT_EQ(int(pages.size()), firstRows.size());
    EXPECT_EQ(table->m_nPageCount, firstRows.size());
    EXPECT_EQ(firstRows.first(), 0);
    // Pages hold 37 people each, one of them with a note. If the header and plain rows are 21
    // high, page one uses 21 + 36 * 21 + 106 = 883, and one more row would make 904, over the 900.
    // Rows 297 to 300 are left for the ninth page.
    EXPECT_EQ(firstRows, (QList<int>{0, 38, 75, 112, 149, 186, 223, 260, 297}));
    // An offset is the height of a first row already shown on the page before. All are 0, so no
    // row is cut by a page break here.
    EXPECT_EQ(offsets, QList<int>(9, 0));

    // Each page holds what fits: the header again on later pages, and the
    // next page's first row would not have fitted.
    for (int p = 0; p < firstRows.size(); ++p) {
        // On page one the header is row 0 and is counted by the loop below; on later pages it is
        // repeated without being in the range of rows, so its height is added first.
        int used = p > 0 ? header : 0;
        const int end = p + 1 < firstRows.size() ? firstRows[p + 1] : table->RowCount();
        for (int r = firstRows[p]; r < end; ++r)
            used += table->Row(r)->m_nHeight - (r == firstRows[p] ? offsets[p] : 0);
        EXPECT_LE(used, content) << "page " << p + 1;
        if (p + 1 < firstRows.size()) {
            // The break must not come early either: with the next page's first row this page would
            // have been over its 900 units. The last page has no such row and is left out.
            EXPECT_GT(used + table->Row(end)->m_nHeight, content) << "page " << p + 1;
        }
    }
    // After the last page, flow is the height used on it: the repeated header and the rows from
    // 297 to the end. What follows the table would start there.
    EXPECT_EQ(page.flow, header + [&] {
        int sum = 0;
        for (int r = firstRows.last(); r < table->RowCount(); ++r)
            sum += table->Row(r)->m_nHeight;
        return sum;
    }());
}

// One row of 120 lines is taller than a page, so moving it to the next page wouldn't help. It is
// cut instead, and the following pages show the same row further down.
TEST(TableLayoutTest, ARowTooTallForAnyPageIsCutAtItsLinesAndGoesOn)
{
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CGenOptionsDoc options;
    auto owned = std::make_unique<CTableBox>(&options, &doc);
    CTableBox* table = static_cast<CTableBox*>(doc.AddObject(std::move(owned)));
    table->SetTableWidth(650);
    table->AddStyle(CLogFontEx());
    table->AddStyle(CLogFontEx());
    table->AddRow(0, 0, 1);
    table->AddCell(-1, -1, QString(), QStringLiteral("Heading"));
    table->AddRow();
    CTableCell* cell = table->AddCell(-1, -1, QString(), QStringLiteral("Line 1"));
    for (int i = 2; i <= 120; ++i)
        cell->AddLine(QStringLiteral("Line %1").arg(i));
    table->FinishTable(false);
    CMyDC dc;
    CFlowPage page;
    const std::vector<FlowedPage> pages = FlowObjects(dc, doc, page);
    // The height of one line, checked to be above 0 because it serves as a divisor below.
    const int line = cell->m_lineHeights.value(0);
    ASSERT_GT(line, 0);
    ASSERT_GE(pages.size(), 3u);
    const QList<int> offsets = table->PageOffsets();
    QList<int> expectedRows(offsets.size(), 1);
    // Page one begins with the header row and the others all begin inside row 1, so the expected
    // list is 0, 1, 1 and so on.
    expectedRows[0] = 0;
    ASSERT_EQ(table->PageFirstRows(), expectedRows);
    // Every cut lies at the end of a line, and each page shows at most a page.
    for (int p = 1; p < offsets.size(); ++p) {
        // Offsets are measured from the top of the row, so the top margin is taken off first. With
        // a margin of 2 and lines of 17, an offset of 852 is exactly 50 lines; 860 would run
        // through the middle of one.
        EXPECT_EQ((offsets[p] - cell->m_nTopMargin) % line, 0) << "page " << p + 1;
        // Each page must go further than the one before, or the flow would never reach the end of
        // the row.
        EXPECT_GT(offsets[p], offsets[p - 1]);
        EXPECT_LE(offsets[p] - offsets[p - 1], 900);
        // The lower limit shows that pages are filled: a page may lose the header's height, the
        // room of kMinRoom and less than a line to rounding, but no more.
        EXPECT_GE(offsets[p] - offsets[p - 1], 900 - table->m_nHeaderHeight - CTableBox::kMinRoom - line);
    }
}

// Measures the pages first and then draws the second one, since DrawOnPage needs the page starts
// that FlowObjects recorded in the table.
TEST(TableLayoutTest, LaterPagesDrawTheHeaderRowAtTheirTop)
{
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CGenOptionsDoc options;
    CTableBox* table = BuildFamilyTable(doc, options, 80);
    CMyDC measure;
    CFlowPage page;
    FlowObjects(measure, doc, page);
    ASSERT_GE(table->PageFirstRows().size(), 2);

    // The page as pixels, one per unit: the content runs from 100 to 750 across and from 100 to
    // 1000 down.
    QImage image(850, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    // The page number decides which part of the table DrawOnPage shows, so the page must be begun
    // before the call.
    page.BeginPage(2);
    table->DrawOnPage(dc, 0, 0, &page);
    painter.end();
    // Counts dark pixels in a band of the page. The columns from 110 to 739 leave out the frame
    // lines at 100 and 750, so what is found is text or a horizontal line.
    auto darkIn = [&](int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 110; x < 740; ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ++dark;
        return dark;
    };
    const int header = table->m_nHeaderHeight;
    // The band stops short of the lines above and below the header, so the dark pixels can't come
    // from its borders.
    EXPECT_GT(darkIn(102, 100 + header - 2), 50) << "the heading's words";
    // Starts one pixel under the content's end at 1000, because the bottom line of the table may
    // lie on that edge.
    EXPECT_EQ(darkIn(1100 - 99, 1100), 0) << "nothing below the content";
}

// --- Output --------------------------------------------------------------------------------

TEST(TableLayoutTest, TheFamilyTableWritesItsGoldenRtfHtmlAndText)
{
    // Lays the table out once, without pages, and writes it in three formats. The golden files pin
    // the exact bytes; the checks after them say which properties matter, so that a changed golden
    // file can be judged.
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CGenOptionsDoc options;
    CTableBox* table = BuildFamilyTable(doc, options);
    table->LayoutTable();
    const QByteArray rtf = TableOutputOf(doc, *table, CGenDoc::kRtf);
    const QByteArray html = TableOutputOf(doc, *table, CGenDoc::kHtml);
    const QByteArray text = TableOutputOf(doc, *table, CGenDoc::kText);
    ExpectTableGolden(rtf, "family-table.rtf");
    ExpectTableGolden(html, "family-table.html");
    ExpectTableGolden(text, "family-table.txt");

    // The row with a note of six lines is six RTF line rows.
    EXPECT_EQ(rtf.count("\\row"), 301 + 8 * 5);
    // Ampersands and angle brackets mean nothing in RTF and stay as they are; the HTML of the same
    // cell has to escape them.
    EXPECT_TRUE(rtf.contains("Person 37 Quill & <Fern>"));
    // Plain text has a line for each line row as well: 301 rows plus five further lines for each
    // of the eight notes, 341 in all.
    EXPECT_EQ(text.count('\n'), 301 + 8 * 5);
    // A tab stands before each cell rather than between cells, so a row starts with a tab, and an
    // empty note leaves a tab at the end of its line.
    EXPECT_TRUE(text.startsWith("\tNo.\tName\tBorn\tNotes\n\t1\tPerson 1 Quill & <Fern>\t1801\t\n"));

    const ParsedHtml parsed = ParseHtml(html);
    EXPECT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(QLatin1Char('\n')).toStdString();
    // The HTML too splits a row of six lines into six tr elements, which gives the same 341.
    ASSERT_EQ(parsed.rows.size(), size_t(301 + 8 * 5));
    EXPECT_EQ(parsed.rows[0], (std::vector<QString>{"No.", "Name", "Born", "Notes"}));
    EXPECT_EQ(parsed.rows[1], (std::vector<QString>{"1", "Person 1 Quill & <Fern>", "1801", QString()}));
    // Up to the first note, parsed rows and table rows have the same index, so row 37 is person
    // 37.
    EXPECT_EQ(parsed.rows[37][1], QStringLiteral("Person 37 Quill & <Fern>"));
    EXPECT_EQ(parsed.rows[37][3], QStringLiteral("Note line 1"));
    // The further line rows hold the note's cell alone, because the other three cells reach down
    // over them. From here on the parsed index is no longer the person's number.
    EXPECT_EQ(parsed.rows[38], (std::vector<QString>{"Note line 2"}));
}

// A table far longer than one written piece gives the bytes of its whole
// RTF encoded at once: no line break added between pieces, non-ASCII
// letters escaped wherever a piece ends, with and without the separator.
TEST(TableLayoutTest, ALongTableIsWrittenAsTheWholeOfItsRtf)
{
    // Builds the same RTF in two ways, row by row through RowRtf and through the normal output,
    // and expects equal bytes. The letters outside ASCII are in every row, so a fault at the end
    // of a piece has many places to show.
    LayoutFixture f(600);
    for (int i = 0; i < 2000; ++i) {
        f.table->AddRow();
        f.table->AddCell(-1, 200, QStringLiteral("No."), QString::number(i + 1));
        f.table->AddCell(-1, -1, QString(), QStringLiteral("Zo\u00eb \u0141uk {%1}").arg(i));
    }
    f.table->FinishTable(false);
    f.table->LayoutTable();
    QString rows;
    for (const auto& row : f.table->m_rows)
        rows += f.table->RowRtf(*row);
    // 4 << 16 is 262144 characters. If the rows became shorter than that, the test might pass
    // without a second piece ever being written.
    ASSERT_GT(rows.size(), 4 << 16) << "several pieces";

    const QByteArray rtf = TableOutputOf(f.doc, *f.table, CGenDoc::kRtf);
    // The expected text starts with \par but the bytes start with a line break, so the encoding
    // puts one in front of what it is given. Encoding each piece by itself in this way would leave
    // such a break at every join.
    EXPECT_EQ(rtf, EncodeEscapedText(CGenDoc::kRtf, QStringLiteral("\\par") + rows + QStringLiteral("\n\\pard ")));
    EXPECT_TRUE(rtf.startsWith("\n\\par\n\\trowd"));
    EXPECT_EQ(rtf.count("\\row"), 2000);
    // The two letters show both forms of the escape: 0xEB is 235 and has a byte to fall back on,
    // written \'eb, while 0x141 is 321 and has none, so a question mark follows.
    EXPECT_TRUE(rtf.contains("Zo\\u235\\'eb \\u321?uk \\{1999\\}"));

    // At the start of a page the table begins with its first row.
    f.doc.m_nStartOfPage = 1;
    // TableOutputOf is not used here, as it would clear the start-of-page flag that this part is
    // about.
    CLayoutArchive archive(&f.doc);
    f.table->WriteOutputForm(archive);
    EXPECT_EQ(archive.Bytes(), EncodeEscapedText(CGenDoc::kRtf, rows + QStringLiteral("\n\\pard ")));
    // Writing uses the flag up, so what comes after the table is no longer treated as the first
    // thing on the page.
    EXPECT_EQ(f.doc.m_nStartOfPage, 0);
}

// The text given to AddCell is plain and has to be escaped for each format, while SetText takes
// rich text whose braces and backslashes are already RTF. The table has one cell of each kind.
TEST(TableLayoutTest, CellTextsAreEscapedForTheirFormat)
{
    LayoutFixture f(600);
    f.table->AddRow();
    // The text looks like markup in both formats at once: tags and an ampersand for HTML, braces
    // and a backslash for RTF.
    f.table->AddCell(-1, 300, QStringLiteral("A&B:"), QStringLiteral("<b>Smith & Sons</b> {x}\\"));
    CTableCell* rich = f.table->AddCell(-1, -1, QString(), QString());
    rich->SetText(QStringLiteral("{\\b 1 < 2} & \\{y\\}"));
    f.table->FinishTable(false);
    f.table->LayoutTable();
    const QByteArray html = TableOutputOf(f.doc, *f.table, CGenDoc::kHtml);
    // The label was given without a space; the output adds one between label and text.
    EXPECT_TRUE(html.contains("A&amp;B: </span>")) << html.constData();
    EXPECT_TRUE(html.contains("&lt;b&gt;Smith &amp; Sons&lt;/b&gt; {x}\\")) << html.constData();
    // The tag typed into the plain text must not come through as a real one, in contrast to the
    // bold group of the rich cell.
    EXPECT_FALSE(html.contains("<b>Smith"));
    // Bold covers the rich text's bold group only, closed within the cell.
    EXPECT_TRUE(html.contains("<b>1 &lt; 2</b> &amp; {y}</span>")) << html.constData();
    const ParsedHtml parsed = ParseHtml(html);
    EXPECT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(parsed.rows.size(), 1u);
    // Reading the HTML back gives the text that was put in, so nothing is escaped twice.
    EXPECT_EQ(parsed.rows[0][0], QStringLiteral("A&B: <b>Smith & Sons</b> {x}\\"));
    EXPECT_EQ(parsed.rows[0][1], QStringLiteral("1 < 2 & {y}"));

    const QByteArray rtf = TableOutputOf(f.doc, *f.table, CGenDoc::kRtf);
    // In RTF the plain cell has its braces and backslash escaped, and the angle brackets stay.
    EXPECT_TRUE(rtf.contains("<b>Smith & Sons</b> \\{x\\}\\\\")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("A&B: }"));
    EXPECT_TRUE(rtf.contains("{\\b 1 < 2} & \\{y\\}")) << "rich text stays RTF";
}

// One row with a cell of three lines beside a cell of one line is written as three RTF rows, the
// line rows. The counts below follow from that: something said once per line row appears 3 times,
// and a border shared by both cells of one line row appears twice.
TEST(TableLayoutTest, RtfRowsCellsAndLineRows)
{
    LayoutFixture f(600);
    // Alignment 1 centres the table, seen as \trqc in the row's start.
    f.table->m_nAlignment = 1;
    f.table->AddRow(0, 0, 1);
    CTableCell* three = f.table->AddCell(-1, 200, QString(), QStringLiteral("one"));
    three->AddLine(QStringLiteral("two"));
    three->AddLine(QStringLiteral("three"));
    CTableCell* single = f.table->AddCell(-1, -1, QString(), QString());
    // The output turns \caps into \scaps, so the text is shown in small capitals.
    single->SetText(QStringLiteral("{\\caps small} caps"));
    single->m_nBackgroundIndex = 4;
    f.table->FinishTable(true);
    f.table->LayoutTable();
    const QString rtf = QString::fromUtf8(TableOutputOf(f.doc, *f.table, CGenDoc::kRtf));
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("\n\\par\n\\trowd\\trgaph100\\trqc\\trautofit1\\trhdr\\trkeep\\clbrdrl")))
        << rtf.toStdString();
    // Three lines in the first cell make three line rows, each with its own \trowd and \row.
    EXPECT_EQ(rtf.count(QStringLiteral("\\trowd")), 3);
    EXPECT_EQ(rtf.count(QStringLiteral("\\row")), 3);
    // The one-line cell is merged down the three line rows.
    EXPECT_EQ(rtf.count(QStringLiteral("\\clvmgf")), 1);
    // The one-line cell starts its merge in the first line row and continues it in the other two,
    // hence 1 and 2.
    EXPECT_EQ(rtf.count(QStringLiteral("\\clvmrg")), 2);
    // The merged cell has to repeat its background in all three line rows.
    EXPECT_EQ(rtf.count(QStringLiteral("\\clcbpat4")), 3);
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\scaps small} caps")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\caps ")));
    // Top line only on the first line row, the thick bottom only on the last.
    EXPECT_EQ(rtf.count(QStringLiteral("\\clbrdrb\\brdrs\\brdrw28")), 2);
    EXPECT_EQ(rtf.count(QStringLiteral("\\clbrdrt\\brdrs")), 2);
    // Cell edges are in twips, 1440 to the inch, and a table unit is a hundredth of an inch. So
    // 200 units are 200 * 14.4 = 2880 and the table's 600 are 8640.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cellx2880\n")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cellx8640\n")));
    // A line after the first repeats the paragraph settings and the font of its style, because
    // \plain has just reset them.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\n\\pard\\plain\\ql\\li0\\ri0\\intbl {") + f.table->GetStyleRtf(1)
        + QStringLiteral("\ntwo\\cell}")));
    EXPECT_TRUE(rtf.endsWith(QStringLiteral("\\pard\\intbl\\row\n\\pard ")));

    // Space after the table; no paragraph first at the top of a page.
    f.table->m_nSavedValue3 = 10;
    f.doc.m_nOutputFormat = CGenDoc::kRtf;
    f.doc.m_nStartOfPage = 1;
    CLayoutArchive archive(&f.doc);
    f.table->Serialize(archive);
    const QString second = QString::fromUtf8(archive.Bytes());
    EXPECT_TRUE(second.startsWith(QStringLiteral("\n\\trowd")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("\\sa144\\par")));
    EXPECT_EQ(f.doc.m_nStartOfPage, 0);
    // The space after the table ends in a paragraph of its own, and the flag tells the next object
    // about it.
    EXPECT_EQ(f.doc.m_nNoSeparator, 1);
}

// Checks the HTML attributes for a row with one cell over a row with two, then writes the same
// laid-out table again with the centring flag.
TEST(TableLayoutTest, HtmlCellsWidthsSpansAndColours)
{
    LayoutFixture f(600, 1, CGenDoc::kHtml);
    f.table->m_nTableFlags = 0;
    f.table->AddRow();
    f.table->AddCell(-1, 600, QString(), QStringLiteral("alone"));
    f.table->AddRow();
    f.table->AddCell(-1, 200, QString(), QStringLiteral("white"));
    // Colours have red in the low byte, so 0x0000FF is red and the HTML has to turn it round to
    // #ff0000.
    f.table->AddCell(-1, -1, QString(), QStringLiteral("red"), 0, QString(), 0, -1, -1, 0x0000FF, 2);
    f.table->FinishTable(false);
    f.table->LayoutTable();
    const QString html = QString::fromUtf8(TableOutputOf(f.doc, *f.table, CGenDoc::kHtml));
    EXPECT_TRUE(html.startsWith(QStringLiteral("\n<table border=0 cellspacing=0 cellpadding=6>")));
    // The table has two columns, taken from its longest row, so the cell alone in its row needs a
    // colspan of 2.
    EXPECT_EQ(html.count(QStringLiteral("colspan=2 ")), 1) << "a row of one cell spans two";
    EXPECT_EQ(html.count(QStringLiteral("background:#ff0000;")), 1);
    EXPECT_EQ(html.count(QStringLiteral("background")), 1) << "white is not written";
    // The width appears in two units: 200 hundredths of an inch are 2.0 inches, or 192 pixels at
    // 96 to the inch.
    EXPECT_TRUE(html.contains(QStringLiteral("width = 192 ")));
    EXPECT_TRUE(html.contains(QStringLiteral("width:2.0in;")));
    EXPECT_TRUE(html.contains(QStringLiteral("border-left:solid windowtext .5pt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("border-right:none;")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("\n </tr>\n</table>")));
    // The flag affects the writing alone, so no new layout is needed before the second output.
    f.table->m_nTableFlags = CTableBox::kHtmlCentre;
    const QString centred = QString::fromUtf8(TableOutputOf(f.doc, *f.table, CGenDoc::kHtml));
    EXPECT_TRUE(centred.startsWith(QStringLiteral("\n<center>")));
    EXPECT_TRUE(centred.endsWith(QStringLiteral("</center>")));
    EXPECT_TRUE(ParseHtml(centred.toUtf8()).errors.isEmpty());
}

// Footnotes are taken out of the cells in three steps: CollectCellTexts numbers the marks and
// gathers the notes, LayoutTable measures what is left, and the outputs show the marks. The
// collecting has to come first, because it changes the text that is laid out.
TEST(TableLayoutTest, CellFootnotesAreNumberedInReadingOrderAndGathered)
{
    LayoutFixture f(600);
    // Rich text of one footnote: a superscript mark, then the note with its own mark. Each \chftn
    // has no number yet; %1 takes the words of the note.
    const QString note = QStringLiteral("{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn} %1.}");
    f.table->AddRow();
    CTableCell* a = f.table->AddCell(-1, 300, QString(), QString());
    a->SetText(QStringLiteral("Born") + note.arg(QStringLiteral("Register")));
    CTableCell* b = f.table->AddCell(-1, -1, QString(), QString());
    b->SetText(QStringLiteral("Died") + note.arg(QStringLiteral("Burial")) + QStringLiteral(" and")
        + note.arg(QStringLiteral("Stone")));
    f.table->AddRow();
    f.table->AddCell(-1, 300, QString(), QStringLiteral("short row"));
    f.table->CollectCellTexts();
    // The second row was given one cell of 300 units; collecting fills it up to the table's width
    // with an empty one.
    EXPECT_EQ(f.table->Row(1)->CellCount(), 2) << "rows are completed";
    EXPECT_EQ(a->m_nFootnoteNumber, 1);
    // A cell keeps the number of its first note. This one has two, so it holds 2, and its second
    // note is 3.
    EXPECT_EQ(b->m_nFootnoteNumber, 2);
    EXPECT_EQ(f.table->m_cellTexts2, QStringLiteral("1;2;3"));
    // The gathered text must follow the order of the numbers, so the three positions are compared
    // and not just the presence of the words.
    const qsizetype first = f.table->m_cellTexts.indexOf(QLatin1String("Register"));
    const qsizetype second = f.table->m_cellTexts.indexOf(QLatin1String("Burial"));
    const qsizetype third = f.table->m_cellTexts.indexOf(QLatin1String("Stone"));
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);

    f.table->LayoutTable();
    const QString text = QString::fromUtf8(TableOutputOf(f.doc, *f.table, CGenDoc::kText));
    // Plain text shows each mark in brackets where the RTF has it, as the
    // report's paragraphs do: the number never runs into the text.
    EXPECT_TRUE(text.startsWith(QStringLiteral("\tBorn[1]\tDied[2] and[3]\n"))) << text.toStdString();
    // The words of the notes have left the cell and are found in the gathered text only, so they
    // must not appear in the table's output.
    EXPECT_FALSE(text.contains(QLatin1String("Register")));
    EXPECT_FALSE(text.contains(QLatin1String("[[")));
    const QString rtf = QString::fromUtf8(TableOutputOf(f.doc, *f.table, CGenDoc::kRtf));
    // The marks are now fixed numbers. A \footnote left in would make the reading program count
    // and print the note a second time.
    EXPECT_FALSE(rtf.contains(QLatin1String("\\footnote")));
    EXPECT_FALSE(rtf.contains(QLatin1String("\\chftn")));
    EXPECT_TRUE(rtf.contains(QLatin1String("Born{\\super 1}"))) << "RTF keeps the bare superscript";
    const QString html = QString::fromUtf8(TableOutputOf(f.doc, *f.table, CGenDoc::kHtml));
    // The brackets belong to plain text, where a superscript can't be shown; in HTML the mark
    // stays without them.
    EXPECT_FALSE(html.contains(QLatin1String("[1]"))) << html.toStdString();

    // A mark the report already writes in brackets keeps one pair; a
    // mark with a blank after the superscript is bracketed too.
    LayoutFixture h(600);
    h.table->AddRow();
    h.table->AddCell(-1, 300, QString(), QString())
        ->SetText(QStringLiteral("Wed{\\super[\\chftn]}{\\footnote \\chftn. Parish}"));
    h.table->AddCell(-1, -1, QString(), QString())
        ->SetText(QStringLiteral("Cell{\\super \\chftn}{\\footnote \\chftn. Note}"));
    h.table->CollectCellTexts();
    h.table->LayoutTable();
    const QString bracketed = QString::fromUtf8(TableOutputOf(h.doc, *h.table, CGenDoc::kText));
    EXPECT_TRUE(bracketed.startsWith(QStringLiteral("\tWed[1]\tCell[2]\n"))) << bracketed.toStdString();

    // Numbered cells come last, in the order of their positions.
    LayoutFixture g(600);
    // Without this flag the notes would go in reading order: Late, Early, Plain. With it, cells
    // that have a sorted position wait until the others are numbered.
    g.table->m_nTableFlags = CTableBox::kNumberedTexts;
    g.table->AddRow();
    CTableCell* late = g.table->AddCell(-1, 300, QString(), QString());
    late->SetText(QStringLiteral("Late") + note.arg(QStringLiteral("Second")));
    // The positions run against the reading order, so a numbering that ignored them would be seen.
    late->m_nSortedPosition = 2;
    CTableCell* early = g.table->AddCell(-1, -1, QString(), QString());
    early->SetText(QStringLiteral("Early") + note.arg(QStringLiteral("First")));
    early->m_nSortedPosition = 1;
    g.table->AddRow();
    CTableCell* plain = g.table->AddCell(-1, -1, QString(), QString());
    plain->SetText(QStringLiteral("Plain") + note.arg(QStringLiteral("Zero")));
    g.table->CollectCellTexts();
    // Plain stands in the last row but has no position, so it gets 1; Early with position 1 gets
    // 2, and Late with position 2 gets 3.
    EXPECT_EQ(plain->m_nFootnoteNumber, 1);
    EXPECT_EQ(early->m_nFootnoteNumber, 2);
    EXPECT_EQ(late->m_nFootnoteNumber, 3);
}

// Draws two pages of a split table and looks at the lines themselves: the frame must be closed
// where a page ends, stand at the content's left edge, and be thick below the repeated header.
TEST(TableLayoutTest, APageOfTheTableIsClosedBelowItsLastRowAndStartsAtTheContentLeft)
{
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CGenOptionsDoc options;
    CTableBox* table = BuildFamilyTable(doc, options, 80);
    CMyDC measure;
    CFlowPage page;
    FlowObjects(measure, doc, page);
    const int next = table->PageFirstRows().value(1);
    ASSERT_GT(next, 1);
    // The y of the lower edge of page one's last row: the content starts at 100, and the heights
    // of the rows before the next page's first are added.
    int bottom = 100;
    for (int r = 0; r < next; ++r)
        bottom += table->Row(r)->m_nHeight;
    // A negative border means no line. The last row on the page has none of its own, so the line
    // found below must come from closing the page.
    ASSERT_LT(table->Row(next - 1)->Cell(0)->m_nBottomBorder, 0) << "the row has no line of its own";

    // Draws one page on a fresh white image. It relies on the page starts recorded by FlowObjects
    // above, so pages can be drawn on their own and in any order.
    auto drawPage = [&](int number) {
        QImage image(850, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter);
        page.BeginPage(number);
        table->DrawOnPage(dc, 0, 0, &page);
        painter.end();
        return image;
    };
    // Dark pixels in one row of the image over the content's width, at most 650. Text in a row of
    // pixels stays far below the 600 asked for later, so a count above that means a line.
    auto darkRow = [](const QImage& image, int y) {
        int dark = 0;
        for (int x = 100; x < 750; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
        return dark;
    };
    // The same for a column of pixels, used to find the vertical frame line.
    auto darkColumn = [](const QImage& image, int x, int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
        return dark;
    };
    const QImage first = drawPage(1);
    // The line may fall one pixel above or below the computed edge depending on its thickness, so
    // the best of three rows counts.
    EXPECT_GT(std::max({darkRow(first, bottom - 1), darkRow(first, bottom), darkRow(first, bottom + 1)}), 600);
    EXPECT_EQ(darkRow(first, bottom + 5), 0) << "nothing of the next row";
    // The column from 110 down has bottom - 110 pixels, and fewer than 20 of them may be missing.
    // The line may lie on 99 or 100.
    EXPECT_GT(std::max(darkColumn(first, 100, 110, bottom), darkColumn(first, 99, 110, bottom)), bottom - 130)
        << "the left line stands at the content's left";
    // Nothing is drawn in the left margin, which would happen if the table started at the page's
    // edge instead of the content's.
    EXPECT_EQ(darkColumn(first, 50, 100, 1000), 0);

    const QImage second = drawPage(2);
    const int belowHeader = 100 + table->m_nHeaderHeight;
    int thick = 0;
    for (int y = belowHeader - 2; y <= belowHeader + 1; ++y)
        thick += darkRow(second, y) > 600 ? 1 : 0;
    // Four rows of pixels around the header's lower edge are looked at. Two of them must be dark
    // nearly all the way, as a thin line would fill just one.
    EXPECT_GE(thick, 2) << "a thick line below the repeated header";
}

// The two blocks check the two directions of spanning: a cell over two rows, and cells over
// several columns on a common grid.
TEST(TableLayoutTest, HtmlRowSpansAndTheGrid)
{
    // A span-leading cell covers the cell that continues it below.
    {
        LayoutFixture f(600, 1, CGenDoc::kHtml);
        f.table->AddRow();
        CTableCell* photo =
            f.table->AddCell(-1, 200, QString(), QStringLiteral("photo"), 0, QString(), CTableCell::kSpanLead);
        photo->m_nMinHeight = 80; // taller than its row: the span goes on below
        f.table->AddCell(-1, -1, QString(), QStringLiteral("name"));
        f.table->AddRow();
        // One cell is added, but the open span takes the left column, so the row ends up with two
        // cells and the text stands in the second.
        f.table->AddCell(-1, -1, QString(), QStringLiteral("born"));
        f.table->FinishTable(false);
        f.table->LayoutTable();
        ASSERT_EQ(f.table->Row(1)->CellCount(), 2);
        // The last row has to make up for what the span still needs. With a first row of 20 the
        // second must be at least 60, so that the photo's 80 fit.
        EXPECT_GE(f.table->Row(1)->m_nHeight, 80 - f.table->Row(0)->m_nHeight) << "the last row covers the span";
        const QByteArray html = TableOutputOf(f.doc, *f.table, CGenDoc::kHtml);
        EXPECT_EQ(html.count("rowspan=2 "), 1) << html.constData();
        const ParsedHtml parsed = ParseHtml(html);
        EXPECT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(parsed.rows.size(), 2u);
        EXPECT_EQ(parsed.rows[0], (std::vector<QString>{"photo", "name"}));
        EXPECT_EQ(parsed.rows[1], (std::vector<QString>{"born"})) << "the covered cell is not written";
    }
    // On the grid of all column edges cells span the columns they cross.
    {
        LayoutFixture f(600, 1, CGenDoc::kHtml);
        // The edges of both rows together lie at 0, 200, 400 and 600, which makes three columns.
        // The cell "b" runs from 200 to 600 and "c" from 0 to 400, so each of them crosses two.
        f.table->m_nTableFlags = CTableBox::kHtmlGrid;
        f.table->AddRow();
        f.table->AddCell(-1, 200, QString(), QStringLiteral("a"));
        f.table->AddCell(-1, 400, QString(), QStringLiteral("b"));
        f.table->AddRow();
        f.table->AddCell(-1, 400, QString(), QStringLiteral("c"));
        f.table->AddCell(-1, 200, QString(), QStringLiteral("d"));
        f.table->FinishTable(false);
        f.table->LayoutTable();
        const QByteArray html = TableOutputOf(f.doc, *f.table, CGenDoc::kHtml);
        EXPECT_EQ(html.count("colspan=2 "), 2) << html.constData();
        const ParsedHtml parsed = ParseHtml(html);
        EXPECT_TRUE(parsed.errors.isEmpty());
        // A first row with one cell per grid column fixes the widths, so the two rows of the table
        // come after it as rows 1 and 2.
        ASSERT_EQ(parsed.rows.size(), 3u) << "the grid row first";
        EXPECT_EQ(parsed.rows[0].size(), 3u);
        EXPECT_EQ(parsed.rows[1], (std::vector<QString>{"a", "b"}));
        EXPECT_EQ(parsed.rows[2], (std::vector<QString>{"c", "d"}));
    }
}

// A header that doesn't fit a page leaves no room below it if it is repeated, so a flow that
// insisted on repeating it would make pages without end. The test asks for an end and for progress
// on each page.
TEST(TableLayoutTest, HeadersTallerThanAPageStillLetTheTableEnd)
{
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CGenOptionsDoc options;
    auto owned = std::make_unique<CTableBox>(&options, &doc);
    CTableBox* table = static_cast<CTableBox*>(doc.AddObject(std::move(owned)));
    table->SetTableWidth(650);
    table->AddStyle(CLogFontEx());
    table->AddStyle(CLogFontEx());
    table->AddRow(0, 0, 1);
    CTableCell* header = table->AddCell(-1, -1, QString(), QStringLiteral("Heading 1"));
    for (int i = 2; i <= 70; ++i)
        header->AddLine(QStringLiteral("Heading %1").arg(i));
    for (int r = 0; r < 80; ++r) {
        table->AddRow();
        table->AddCell(-1, -1, QString(), QStringLiteral("Body %1").arg(r));
    }
    table->FinishTable(false);
    CMyDC dc;
    CFlowPage page;
    const std::vector<FlowedPage> pages = FlowObjects(dc, doc, page, 50);
    // Makes sure that 70 lines are really more than the 900 units of a page, as the test means
    // nothing otherwise.
    ASSERT_GT(table->m_nHeaderHeight, 900);
    EXPECT_LT(pages.size(), 10u);
    // Each page begins further down the table (a later row, or further
    // into the same row).
    const QList<int> firsts = table->PageFirstRows();
    const QList<int> offsets = table->PageOffsets();
    // Pairs are compared by row first and by offset within the same row second, so (0, 0), (0,
    // 850), (1, 0) counts as progress, while the same pair twice would be a page that moved
    // nothing.
    for (int p = 1; p < firsts.size(); ++p)
        EXPECT_LT(std::make_pair(firsts[p - 1], offsets[p - 1]), std::make_pair(firsts[p], offsets[p])) << "page " << p + 1;
}

// Two cells of 200 units are drawn on a grey image, the first with a left line and a green fill,
// the second with neither. One pixel in each place then tells what was drawn.
TEST(TableLayoutTest, BordersAreDrawnInTheirColoursAndFillsOnlyWhenNotWhite)
{
    LayoutFixture f(400, 1, CGenDoc::kRtf);
    // Borders carry an index, and this function turns it into a colour. Index 3 gives 0x0000FF,
    // which is red because the low byte holds red; the others give black.
    f.table->m_settings.colourOf = [](int index) { return index == 3 ? quint32(0x0000FF) : quint32(0); };
    f.table->m_position = PageRect{50, 50, 450, 100};
    f.table->AddRow();
    CTableCell* left = f.table->AddCell(-1, 200, QString(), QString(), 0, QString(), 0, -1, -1, 0x00FF00, 4);
    // The left side comes first in both calls, and -1 leaves the other three sides alone.
    left->SetBorders(2, -1, -1, -1);
    left->SetBorderColours(3, -1, -1, -1);
    f.table->AddCell(-1, -1, QString(), QString());
    f.table->LayoutTable();
    // Drawn over grey, so that a cell that is not filled lets it show.
    QImage image(500, 200, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 200));
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    f.table->Draw(dc, 0, 0);
    painter.end();
    // Halfway down the row, away from the lines at its top and bottom. The table starts at x = 50,
    // so 50 is the left line, 150 lies in the first cell and 350 in the second.
    const int mid = 50 + f.table->Row(0)->m_nHeight / 2;
    EXPECT_EQ(QColor(image.pixel(50, mid)).red(), 255) << "the left line in the colour of its index";
    EXPECT_EQ(QColor(image.pixel(50, mid)).green(), 0);
    EXPECT_EQ(QColor(image.pixel(150, mid)).green(), 255) << "a green background";
    EXPECT_EQ(QColor(image.pixel(150, mid)).red(), 0);
    EXPECT_EQ(image.pixel(350, mid), qRgb(200, 200, 200)) << "a white background is not filled";
}

// Puts a footnote on the page before the table comes, and checks that the table's rows stop above
// the room taken for it.
TEST(TableLayoutTest, RowsStopAboveTheFootnotesOfThePage)
{
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CGenOptionsDoc options;
    CTableBox* table = BuildFamilyTable(doc, options, 80);
    CMyDC dc;
    CFlowPage page;
    page.BeginPage(1);
    CDrawObj earlier;
    // The note belongs to an object other than the table, so its room is already taken when the
    // table starts.
    page.QueueFootnote(&earlier, 0, QStringLiteral("{\\super 1} A footnote of the text above the table.\\par "));
    ASSERT_TRUE(page.AddFootnoteSeparator(&earlier));
    const int reserved = page.FootnoteHeight();
    ASSERT_GT(reserved, 0);
    // DrawOnPage is called directly here instead of through FlowObjects, so the first page and the
    // height are set by hand.
    table->m_nFirstPage = 1;
    table->m_nHeight = 0;
    table->DrawOnPage(dc, 1, 0, &page);
    // A flow of -1 says that the table isn't finished and goes on on the next page.
    EXPECT_EQ(page.flow, -1);
    const int next = table->PageFirstRows().value(1);
    int used = 0;
    for (int r = 0; r < next; ++r)
        used += table->Row(r)->m_nHeight;
    // The same two checks as for the family table, with less room: if the note takes 60 units, the
    // rows may use 840, and one row more must be too much.
    EXPECT_LE(used, 900 - reserved);
    EXPECT_GT(used + table->Row(next)->m_nHeight, 900 - reserved);
}

// A rich text that wraps to a great height is one line in m_lines. To let it be cut between pages,
// Measure divides it into parts of at most 300 units, each with an entry of its own in the lists
// of lines.
TEST(TableLayoutTest, ARichLineTallerThan300IsMeasuredInParts)
{
    LayoutFixture f(600);
    f.table->AddRow();
    // A narrow cell makes the 160 words wrap to well over 600 units, enough for three parts or
    // more.
    CTableCell* cell = f.table->AddCell(-1, 120, QString(), QString());
    QString words;
    for (int i = 0; i < 160; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    cell->SetText(words);
    f.table->AddCell(-1, -1, QString(), QStringLiteral("beside"));
    cell->Measure();
    ASSERT_GT(cell->m_nLinesHeight, 600);
    ASSERT_GT(cell->m_lines.size(), 2);
    // The first entry keeps the whole text, and the entries after it hold the mark kShareLine.
    // Their starts in m_lineStarts tell which stretch of that text they stand for.
    EXPECT_EQ(cell->m_lines.first(), words);
    int sum = 0;
    for (int i = 0; i < cell->m_lines.size(); ++i) {
        EXPECT_LE(cell->m_lineHeights[i], 300) << i;
        EXPECT_GT(cell->m_lineHeights[i], 0) << i;
        if (i > 0) {
            EXPECT_EQ(cell->m_lines[i], CTableCell::kShareLine) << i;
            EXPECT_GT(cell->m_lineStarts[i], cell->m_lineStarts[i - 1]) << "each part starts further on";
        }
        sum += cell->m_lineHeights[i];
    }
    // The parts must leave no gap and no overlap, so their heights add up to the height of all
    // lines.
    EXPECT_EQ(sum, cell->m_nLinesHeight);
    // Measuring again joins the parts first: the same parts come back.
    const QList<int> starts = cell->m_lineStarts;
    // If the marks were taken for lines of text, a second call would find more parts than the
    // first.
    cell->Measure();
    EXPECT_EQ(cell->m_lineStarts, starts);
    // The text output writes the line once.
    f.table->LayoutTable();
    const QString text = QString::fromUtf8(TableOutputOf(f.doc, *f.table, CGenDoc::kText));
    EXPECT_EQ(text.count(QStringLiteral("word159")), 1);
    EXPECT_FALSE(text.contains(CTableCell::kShareLine));
    for (int format : {int(CGenDoc::kRtf), int(CGenDoc::kHtml)}) {
        const QString out = QString::fromUtf8(TableOutputOf(f.doc, *f.table, format));
        EXPECT_FALSE(out.contains(CTableCell::kShareLine)) << format;
        EXPECT_EQ(out.count(QStringLiteral("word159")), 1) << format;
        // The parts matter to measuring and page breaks alone: when written, the line is whole
        // again and takes a single row in both formats.
        EXPECT_EQ(out.count(format == CGenDoc::kRtf ? QStringLiteral("\\row") : QStringLiteral("<tr>")), 1) << format;
    }
}

namespace {
// A report page that can always make room (as one whose pictures move away).
class GrowingPage : public CFlowPage
{
public:
    // Counts the calls, so the test can tell a page that was asked from a table that never needed
    // to ask.
    int asked = 0;
    // Enlarges the caller's area by what is missing and agrees each time, so no row is ever sent
    // to a next page.
    bool FitsOnPage(PageRect& area, int extra) override
    {
        ++asked;
        area.bottom += extra;
        return true;
    }
};
} // namespace

// The same 80 people that take more than one page elsewhere stay on a single one here, because the
// page agrees to grow whenever a row doesn't fit.
TEST(TableLayoutTest, ARowThatDoesNotFitAsksThePageToGrowFirst)
{
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CGenOptionsDoc options;
    CTableBox* table = BuildFamilyTable(doc, options, 80);
    CMyDC dc;
    GrowingPage page;
    const std::vector<FlowedPage> pages = FlowObjects(dc, doc, page);
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(table->PageFirstRows().size(), 1);
    EXPECT_GT(page.asked, 0);
    // With everything on one page, the height used is the height of the whole table, and no
    // repeated header is added.
    EXPECT_EQ(page.flow, table->TableHeight());
}

namespace {

// A table keeps pointers to the measuring metrics of its styles between
// measurements, while other tables add metrics of their own fonts.
TEST(TableLayoutTest, ATextMeasuredAgainTakesTheLinesOfItsWidthAndFont)
{
    LayoutFixture f;
    CLogFontEx large;
    large.lfHeight = -200;
    // A much larger font as a further style, so the same text can be measured at the same width
    // with a clearly different result.
    const int big = f.table->AddStyle(large);
    f.table->AddRow();
    const QString text = QStringLiteral("Born in the parish of Saint Mary at Lower Wick by the old mill");
    CTableCell* cell = f.table->AddCell(-1, 2500, QString(), text);
    struct Measured {
        // Despite its name, lines holds the height of all lines together and not their number. The
        // member rest is the text that found no room.
        int lines, widest;
        QStringList rest;
    };
    // The cell at a width in a style, and what is left when only two of
    // its lines have room.
    const auto measure = [&](int width, int style) {
        // Width and style are set directly on the cell and the text is put back before each
        // Measure, so a result depends on these values and not on the call before.
        cell->m_nWidth = width;
        cell->m_nTextStyle = style;
        cell->m_lines = {text};
        cell->Measure();
        Measured m{cell->m_nLinesHeight, cell->m_nWidestLine, {}};
        // A line of the style: a short text that never wraps.
        cell->m_lines = {QStringLiteral("Ann")};
        cell->Measure();
        // Room for exactly two lines of this style, with the margins, because the limit given to
        // Measure is a height for the whole cell.
        const int twoLines = 2 * cell->m_nLinesHeight + cell->m_nTopMargin + cell->m_nBottomMargin;
        cell->m_lines = {text};
        // With a height limit Measure keeps what fits and hands the remainder over through the
        // second argument. That changes the cell's lines, hence the reset after it.
        cell->Measure(twoLines, &m.rest);
        cell->m_lines = {text};
        return m;
    };
    const Measured wide = measure(2500, 0);
    const Measured middle = measure(400, 0);
    const Measured narrow = measure(150, 0);
    const Measured narrowBig = measure(150, big);
    EXPECT_GT(middle.lines, wide.lines);
    EXPECT_GT(narrow.lines, middle.lines);
    EXPECT_GE(narrow.lines, 3 * wide.lines);
    EXPECT_GT(narrowBig.lines, narrow.lines);
    // At 2500 units the text is a single line, so two lines of room leave nothing over.
    EXPECT_TRUE(wide.rest.isEmpty());
    ASSERT_EQ(narrow.rest.size(), 1);
    EXPECT_TRUE(text.endsWith(narrow.rest.first())) << narrow.rest.first().toStdString();
    // The remainder is the tail of the text, and more than ten characters have stayed in the cell.
    EXPECT_LT(narrow.rest.first().size(), text.size() - 10);
    ASSERT_EQ(narrowBig.rest.size(), 1);
    // Larger letters put fewer words on two lines, so more is left over than with the small font
    // at the same width.
    EXPECT_GT(narrowBig.rest.first().size(), narrow.rest.first().size());
    // Measured again in any order, each takes its own lines and rest.
    for (const auto& [width, style, expected] : {std::tuple{150, big, narrowBig}, std::tuple{2500, 0, wide},
             std::tuple{150, 0, narrow}, std::tuple{400, 0, middle}, std::tuple{2500, 0, wide},
             std::tuple{150, big, narrowBig}, std::tuple{400, 0, middle}, std::tuple{150, 0, narrow}}) {
        // The order switches width and style from call to call and repeats each combination, so a
        // kept result handed out for the wrong width or font would differ from the first one.
        const Measured again = measure(width, style);
        EXPECT_EQ(again.lines, expected.lines) << width << ' ' << style;
        EXPECT_EQ(again.widest, expected.widest) << width << ' ' << style;
        EXPECT_EQ(again.rest, expected.rest) << width << ' ' << style;
    }
}

TEST(TableLayoutTest, AMeasuredTableStaysRightWhileOtherTablesMeasureManyFonts)
{
    // The first table is measured before and after 393 other tables, each with a font height of
    // its own from 7 to 399. Its width must not change, even though the metrics of all those fonts
    // were added in between.
    LayoutFixture first;
    first.table->AddRow();
    CTableCell* cell = first.table->AddCell(-1, 2500, QString(), QStringLiteral("John Smith of Lower Wick"));
    const int before = DesiredWidth(*cell);
    ASSERT_GT(before, 0);
    for (int height = 7; height < 400; ++height) {
        LayoutFixture other;
        CLogFontEx font;
        font.lfHeight = -height;
        const int style = other.table->AddStyle(font);
        other.table->AddRow();
        // The new style is given for both label and text, so this measurement really uses the new
        // font.
        DesiredWidth(*other.table->AddCell(-1, 2500, QString(), QStringLiteral("Lower Wick"), 0, QString(), 0, style,
            style));
    }
    EXPECT_EQ(DesiredWidth(*cell), before);
}

} // namespace

TEST(TableLayoutTest, EveryPartOfATallRichLineIsDrawn)
{
    // A rich line measured in parts of at most 300 units: each part draws
    // its own stretch of the text, so ink reaches down the whole cell and
    // no stretch is drawn twice over another.
    LayoutFixture f(400, 0, CGenDoc::kRtf);
    // The table's place on the image: its left and top edge are at 20, which the pixel positions
    // below build on.
    f.table->m_position = PageRect{20, 20, 420, 70};
    f.table->AddRow();
    CTableCell* cell = f.table->AddCell(-1, 120, QString(), QString());
    QString words;
    for (int i = 0; i < 160; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    cell->SetText(words);
    f.table->AddCell(-1, -1, QString(), QStringLiteral("beside"));
    f.table->LayoutTable();
    ASSERT_GT(cell->m_lines.size(), 2);
    const int height = f.table->Row(0)->m_nHeight;
    ASSERT_GT(height, 600);
    // As tall as the row with some space to spare, so that parts drawn too far down would still be
    // on the image.
    QImage image(460, height + 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    f.table->Draw(dc, 0, 0);
    painter.end();
    // Ink in every band of 100 units down the cell but the last part's
    // unused end.
    const int top = 20 + cell->m_nTopMargin;
    for (int band = 0; band + 100 <= cell->m_nLinesHeight - 40; band += 100) {
        int ink = 0;
        for (int y = top + band; y < top + band + 100; ++y)
            for (int x = 20; x < 20 + 120; ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(ink, 100) << "band at " << band;
    }
}

// Two large styles in red and blue and one without a colour are used for a text, a label and a
// second row. Each area must show its own colour and not that of its neighbour.
TEST(TableLayoutTest, PlainTextsAndLabelsAreDrawnInTheirStylesColours)
{
    LayoutFixture f(400, 0, CGenDoc::kRtf);
    CLogFontEx red;
    red.lfHeight = -240;
    // Red sits in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000 blue.
    red.colour = 0x0000FF;
    CLogFontEx blue = red;
    blue.colour = 0xFF0000;
    const int redStyle = f.table->AddStyle(red);
    const int blueStyle = f.table->AddStyle(blue);
    f.table->m_position = PageRect{20, 20, 420, 70};
    f.table->AddRow();
    // The last two arguments are the label's style and the text's style. Here only the text has
    // one; in the next cell only the label does.
    f.table->AddCell(-1, 200, QString(), QStringLiteral("WWWW"), 0, QString(), 0, -1, redStyle);
    f.table->AddCell(-1, -1, QStringLiteral("MMMM"), QString(), 0, QString(), 0, blueStyle, -1);
    CLogFontEx plain;
    plain.lfHeight = -240;
    const int blackStyle = f.table->AddStyle(plain);
    f.table->AddRow();
    // Comes after the coloured cells on purpose of the check: a colour left set from the row above
    // would show in this text.
    f.table->AddCell(-1, 200, QString(), QStringLiteral("WWWW"), 0, QString(), 0, -1, blackStyle);
    f.table->LayoutTable();
    QImage image(460, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    f.table->Draw(dc, 0, 0);
    painter.end();
    // Counts the pixels of a rectangle that pass the test; the right and lower edges are not
    // included.
    const auto count = [&image](int x0, int x1, int y0, int y1, auto test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(QColor(image.pixel(x, y)));
        return n;
    };
    const int rowTop = 20, rowBottom = 20 + f.table->Row(0)->m_nHeight;
    // The limits are wide because the edges of letters are blended with the white ground, so just
    // part of the pixels has the pure colour.
    const auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    const auto bluish = [](const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
    const auto dark = [](const QColor& c) { return qGray(c.rgb()) < 100; };
    EXPECT_GT(count(20, 220, rowTop, rowBottom, reddish), 30) << "the text in its style's red";
    EXPECT_EQ(count(20, 220, rowTop, rowBottom, bluish), 0);
    EXPECT_GT(count(220, 420, rowTop, rowBottom, bluish), 30) << "the label in its style's blue";
    EXPECT_EQ(count(220, 420, rowTop, rowBottom, reddish), 0);
    const int secondBottom = rowBottom + f.table->Row(1)->m_nHeight;
    EXPECT_GT(count(20, 220, rowBottom, secondBottom, dark), 30) << "a style without colour in black";
    EXPECT_EQ(count(20, 220, rowBottom, secondBottom, reddish), 0);
}

TEST(TableLayoutTest, ACellPicturesCaptionNotesAreNumberedAfterItsCellsText)
{
    // Gathered in reading order: the cell's text note, its picture's
    // caption note, then the next cell's note.
    LayoutFixture f(600);
    const QString note = QStringLiteral("{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn} %1.}");
    f.table->AddRow();
    CTableCell* first = f.table->AddCell(-1, 300, QString(), QString());
    first->SetText(QStringLiteral("Baptised") + note.arg(QStringLiteral("Register")));
    auto media = std::make_unique<CDrawMediaObj>();
    // The caption has a footnote of its own, written just like those in the cells.
    media->SetMedia(4, QStringLiteral("church.png"), QString(), QStringLiteral("St Mary, Whitby") + note.arg(QStringLiteral("Postcard")),
        CDrawMediaObj::kPicture);
    auto picture = std::make_unique<CPictureBox>(PageRect{0, 0, 100, 80}, &f.options, &f.doc, PictureFrame{});
    picture->SetPicture(std::move(media), -1, true);
    MediaPlacement where;
    where.captionPosition = CPictureBox::kBelow;
    picture->ApplyPlacement(where, false);
    // The cell takes over the picture, so this pointer is kept for the checks and is valid as long
    // as the cell holds the picture.
    CPictureBox* raw = picture.get();
    first->SetPicture(std::move(picture));
    CTableCell* second = f.table->AddCell(-1, -1, QString(), QString());
    second->SetText(QStringLiteral("Buried") + note.arg(QStringLiteral("Stone")));
    f.table->CollectCellTexts();
    EXPECT_EQ(f.table->m_cellTexts2, QStringLiteral("1;2;3"));
    // The text's note in the same cell is 1, so the caption starts at 2 and pushes the next cell's
    // note to 3.
    EXPECT_EQ(raw->m_nFirstFootnote, 2);
    EXPECT_EQ(raw->m_Footnote2, QStringLiteral("2"));
    EXPECT_TRUE(raw->m_Footnote1.contains(QLatin1String("Postcard")));
    EXPECT_EQ(second->m_nFootnoteNumber, 3);
    const qsizetype a = f.table->m_cellTexts.indexOf(QLatin1String("Register"));
    const qsizetype b = f.table->m_cellTexts.indexOf(QLatin1String("Postcard"));
    const qsizetype c = f.table->m_cellTexts.indexOf(QLatin1String("Stone"));
    EXPECT_TRUE(a >= 0 && b > a && c > b) << f.table->m_cellTexts.toStdString();
    // Gathered again, the same numbers; a caption without notes adds none.
    f.table->CollectCellTexts();
    EXPECT_EQ(f.table->m_cellTexts2, QStringLiteral("1;2;3"));
    // With the caption's note gone, the numbers close up: "Stone" becomes 2, and the picture's own
    // number goes back to 0 with its gathered text empty.
    raw->Media()->m_Caption = QStringLiteral("St Mary, Whitby");
    f.table->CollectCellTexts();
    EXPECT_EQ(f.table->m_cellTexts2, QStringLiteral("1;2"));
    EXPECT_EQ(raw->m_nFirstFootnote, 0);
    EXPECT_TRUE(raw->m_Footnote1.isEmpty());
}

TEST(TableLayoutTest, ACellWithAPictureAndLinesDrawsThePictureAboveItsLines)
{
    // Written before its lines in RTF and HTML, a cell's picture is drawn
    // above them too: the cell is as tall as both, and no text falls on it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("red.png"));
    // A plain red picture, so that its pixels can't be mistaken for the black text.
    QImage red(100, 80, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    ASSERT_TRUE(red.save(path));
    LayoutFixture f(400);
    f.table->m_position = PageRect{20, 20, 420, 70};
    f.table->AddRow();
    CTableCell* cell = f.table->AddCell(-1, 300, QString(), QStringLiteral("WWWW WWWW"));
    auto media = std::make_unique<CDrawMediaObj>();
    ASSERT_TRUE(media->LoadImageFile(path));
    auto picture = std::make_unique<CPictureBox>(PageRect{0, 0, 100, 80}, &f.options, &f.doc, PictureFrame{});
    picture->SetPicture(std::move(media), -1, true);
    // Read before the picture is moved into the cell, as the local pointer is empty afterwards.
    const int pictureHeight = picture->GetTotalHeight();
    cell->SetPicture(std::move(picture));
    f.table->LayoutTable();
    ASSERT_GT(cell->m_nLinesHeight, 0);
    EXPECT_GE(cell->PictureRoom(), pictureHeight);
    // The row must hold both one above the other; a row as tall as the larger of the two would let
    // them overlap.
    EXPECT_GE(f.table->Row(0)->m_nHeight, pictureHeight + cell->m_nLinesHeight);

    QImage image(460, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    f.table->Draw(dc, 0, 0);
    painter.end();
    int redAbove = 0, darkOnPicture = 0, darkBelow = 0;
    // The line between picture and text on the image: the table's top at 20 plus the room the cell
    // keeps for its picture. Each pixel of the cell is counted on one side or the other.
    const int pictureBottom = 20 + cell->PictureRoom();
    for (int y = 20; y < 20 + f.table->Row(0)->m_nHeight && y < image.height(); ++y) {
        for (int x = 20; x < 320; ++x) {
            const QColor c(image.pixel(x, y));
            const bool isRed = c.red() > 150 && c.green() < 80 && c.blue() < 80;
            const bool isDark = qGray(c.rgb()) < 100 && !isRed;
            if (y < pictureBottom) {
                redAbove += isRed;
                // Left of the centred picture, where the lines start (the
                // cell's borders left out).
                darkOnPicture += isDark && x > 22 && x < 115 && y > 22;
            } else {
                darkBelow += isDark;
            }
        }
    }
    // The picture covers 100 * 80 = 8000 pixels, so 1000 leaves ample play for scaling or a frame.
    EXPECT_GT(redAbove, 1000) << "the picture at the top of the cell";
    EXPECT_GT(darkBelow, 30) << "the lines below it";
    EXPECT_EQ(darkOnPicture, 0) << "no text beside or over the picture";
}

// A labelled cell's text wraps in the room beside its label: every line
// stays inside the cell's frame and none reaches the cell to its right,
// with a label that ends in a space and one that does not.
TEST(TableLayoutTest, ALabelledCellsWrappedLinesStayInsideItsFrame)
{
    // Long enough to wrap several times in the part of the 300 units that the label leaves free.
    const QString text = QStringLiteral("Miller and baker of the parish, later carrier between the market towns");
    for (const QString& label : {QStringLiteral("Occupation: "), QStringLiteral("Occupation")}) {
        SCOPED_TRACE(label.toStdString());
        LayoutFixture f(400, 0, CGenDoc::kRtf);
        CLogFontEx plain;
        plain.lfFaceName = QStringLiteral("Arial");
        plain.lfHeight = -160;
        const int style = f.table->AddStyle(plain);
        f.table->m_position = PageRect{20, 20, 420, 600};
        f.table->AddRow();
        CTableCell* cell = f.table->AddCell(-1, 300, label, text, 0, QString(), CTableCell::kWrap, style, style);
        // The neighbour is empty, so dark pixels found inside it can only have come from the
        // labelled cell.
        f.table->AddCell(-1, -1, QString(), QString(), 0, QString(), 0, style, style);
        f.table->LayoutTable();
        ASSERT_EQ(cell->m_nWidth, 300);
        ASSERT_GT(cell->m_nLabelWidth, 50);
        EXPECT_TRUE(cell->m_bWrapped);
        // The lines beside the label fit the width left by it.
        EXPECT_LE(cell->m_nLabelWidth + cell->m_nWidestLine, cell->m_nWidth);

        QImage image(460, 640, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter);
        f.table->Draw(dc, 0, 0);
        painter.end();
        const int rowBottom = 20 + f.table->Row(0)->m_nHeight;
        const auto ink = [&image](int x0, int x1, int y0, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    n += qGray(image.pixel(x, y)) < 128;
            return n;
        };
        // Several lines of text in the labelled cell, none in its neighbour.
        EXPECT_GT(rowBottom - 20, 3 * 20);
        EXPECT_GT(ink(20 + cell->m_nLabelWidth, 20 + 300, rowBottom - 30, rowBottom), 20) << "the last line";
        // The rectangle starts 2 units past the border between the cells and keeps clear of the
        // outer lines, so what it counts is text and not frame.
        EXPECT_EQ(ink(20 + 300 + 2, 418, 23, rowBottom - 2), 0) << "text past the labelled cell's right edge; label " << cell->m_nLabelWidth << ", widest line "
            << cell->m_nWidestLine << ", lines " << cell->m_lines.join(u'|').toStdString();
    }
}

namespace {

// What a laid-out table shows of each cell, row by row.
struct TableLayoutSnapshot {
    QList<int> rowHeights;
    QList<QList<int>> cellNumbers; // height, widest line, lines height, label width, then each line's height
    QList<QStringList> cellLines;
    // Compares the three lists element by element, so one line with another height or text makes
    // two snapshots differ.
    bool operator==(const TableLayoutSnapshot&) const = default;
};

// Copies the values out of the table, so the snapshot can be compared after the table is gone. The
// cells go into one flat list, row after row, while the row heights have their own.
TableLayoutSnapshot SnapshotOfTable(const CTableBox& table)
{
    TableLayoutSnapshot snapshot;
    for (int r = 0; r < table.RowCount(); ++r) {
        const CTableRow& row = *table.Row(r);
        snapshot.rowHeights.append(row.m_nHeight);
        for (const auto& cell : row.m_cells) {
            // Four fixed numbers come first and the line heights follow, so code that wants just
            // the line heights starts at index 4.
            QList<int> numbers{cell->m_nHeight, cell->m_nWidestLine, cell->m_nLinesHeight, cell->m_nLabelWidth};
            numbers.append(cell->m_lineHeights);
            snapshot.cellNumbers.append(numbers);
            snapshot.cellLines.append(cell->m_lines);
        }
    }
    return snapshot;
}

// A table of day cells, each a numbered label over many lines: names
// that fit in some cells, long notes that wrap in others; the same table
// every call.
void FillNamesTable(CTableBox& table)
{
    const QStringList given{QStringLiteral("Ann"), QStringLiteral("Bartholomew Augustin"), QStringLiteral("Eliza"),
        QStringLiteral("Wilhelmina Charlotte Frederica"), QStringLiteral("Tom")};
    const QStringList surnames{QStringLiteral("Hill"), QStringLiteral("Featherstonehaugh"), QStringLiteral("Bell"),
        QStringLiteral("Montgomery-Whitcombe")};
    // Runs on over all cells, 12 rows of 3 cells with 12 names each, so the 432 names carry the
    // years 1700 to 2131 and no two lines are alike.
    int person = 0;
    for (int week = 0; week < 12; ++week) {
        table.AddRow();
        for (int day = 1; day <= 3; ++day) {
            // Three cells of 210 fit the 640 units that the test gives its table. The label counts
            // on from 1 to 36.
            CTableCell* cell =
                table.AddCell(-1, 210, QString::number(week * 3 + day), QString(), 0, QString(), CTableCell::kJoinLines);
            const bool notes = day == 2;
            // The first day of each row has short names only: none wraps.
            const int shortOnly = day == 1 ? 2 : 1;
            for (int i = 0; i < 12; ++i, ++person) {
                // Dividing by shortOnly and multiplying again rounds the index down to an even one
                // when it is 2. Person 3 in a first cell gets index 3 / 2 * 2 = 2 in both lists,
                // Eliza Bell, instead of the long names at 3. With 1 the index stays as it is.
                const QString name = QStringLiteral("%1 %2 (%3)")
                                         .arg(given.at(person % given.size() / shortOnly * shortOnly),
                                             surnames.at(person % surnames.size() / shortOnly * shortOnly))
                                         .arg(1700 + person);
                // The long sentence in the middle cell is there to wrap, so neighbouring cells
                // have very different heights.
                cell->AddLine(notes ? name + QStringLiteral(" was born at the mill by the ford of the river and "
                                                            "baptised in the parish church of Saint Mary")
                                    : name);
            }
        }
    }
}

} // namespace

TEST(TableLayoutTest, CellsMeasuredAheadOnThreadsLayOutAsMeasuredOneByOne)
{
    // All that a run leaves behind, taken by value, since the fixture and its table end with the
    // run.
    struct Made {
        TableLayoutSnapshot snapshot;
        QByteArray rtf, text;
        QList<int> pageRows, pageOffsets;
    };
    // The same table laid out (and paginated over short pages) with the
    // cells measured where they are asked for, then measured ahead.
    const auto make = [](int threads) {
        CTableBox::ForgetKeptMeasures();
        // The thread count belongs to the class and not to one table, so the value found is kept
        // and set back at the end of the run; other tests would otherwise run with it.
        const int before = CTableBox::SetMeasureAheadThreads(threads);
        LayoutFixture f(640);
        FillNamesTable(*f.table);
        f.table->FinishTable(false);
        CMyDC dc;
        CFlowPage page;
        // Flowing the table also lays it out, so snapshot and outputs are taken after it without a
        // call of LayoutTable.
        FlowObjects(dc, f.doc, page);
        Made made;
        made.pageRows = f.table->PageFirstRows();
        made.pageOffsets = f.table->PageOffsets();
        made.snapshot = SnapshotOfTable(*f.table);
        made.rtf = TableOutputOf(f.doc, *f.table, CGenDoc::kRtf);
        made.text = TableOutputOf(f.doc, *f.table, CGenDoc::kText);
        CTableBox::SetMeasureAheadThreads(before);
        return made;
    };
    // The run without threads is the reference that the other two are held against.
    const Made oneByOne = make(0);
    const Made ahead = make(4);
    const Made keptFromBefore = make(4); // measured ahead, then found kept
    EXPECT_GT(oneByOne.pageRows.size(), 2) << "the rows go over pages";
    // Long names wrap in the narrow cells: some lines are taller than others.
    int shortest = INT_MAX, tallest = 0;
    for (const QList<int>& numbers : oneByOne.snapshot.cellNumbers)
        for (qsizetype i = 4; i < numbers.size(); ++i) {
            // Starts at index 4 to skip the four numbers of the cell itself and look at line
            // heights alone.
            shortest = std::min(shortest, numbers.at(i));
            tallest = std::max(tallest, numbers.at(i));
        }
    // A tallest line at least twice the shortest shows that some names wrapped. Without any
    // wrapping, equal results would say little about the measuring.
    EXPECT_GE(tallest, 2 * shortest);
    EXPECT_TRUE(oneByOne.rtf.contains("Wilhelmina Charlotte Frederica"));
    // Nothing may depend on which thread measured a cell or when: heights, lines, page starts and
    // the written bytes all have to be the same.
    EXPECT_EQ(ahead.snapshot, oneByOne.snapshot);
    EXPECT_EQ(ahead.pageRows, oneByOne.pageRows);
    EXPECT_EQ(ahead.pageOffsets, oneByOne.pageOffsets);
    EXPECT_EQ(ahead.rtf, oneByOne.rtf);
    EXPECT_EQ(ahead.text, oneByOne.text);
    EXPECT_EQ(keptFromBefore.rtf, oneByOne.rtf);
    // Leaves no kept measures from this table to the tests that run after it.
    CTableBox::ForgetKeptMeasures();
}
