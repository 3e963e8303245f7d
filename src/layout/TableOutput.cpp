// Tables written as RTF, HTML and text.
#include "layout/DrawTable.h"

#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/PictureBox.h"

#include "foundation/RtfConverter.h"
#include "foundation/RtfTextHelpers.h"
#include "foundation/TextEncoding.h"

#include <algorithm>
#include <set>

namespace {

// Cell widths, heights and border widths are hundredths of an inch; RTF turns them into twips and
// HTML into pixels at 96 to the inch.
constexpr int kOutUnitsPerInch = 100;

// Multiplies before dividing, so the fraction of 14.4 twips per unit is lost only once: 100 units
// give 1440 twips, 7 units give 100 (100.8 cut).
int TableTwips(int units)
{
    return units * 1440 / kOutUnitsPerInch;
}

// Lets WriteRtf turn a piece into bytes one character at a time with toLatin1. An empty text
// counts as ASCII.
bool TableTextIsAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
}

// A cell's line as RTF: rich lines as they stand, plain ones escaped.
QString RtfLineOf(const CTableCell& cell, const QString& line)
{
    // The helpers below edit their argument in place, so they work on a copy and the cell's line
    // stays as it was.
    QString text = line;
    if (cell.Is(CTableCell::kRich)) {
        ExpandCharsetRuns(text);
        // The blank in the pattern limits the change to the word that switches capitals on;
        // "\caps0" does not match and stays.
        text.replace(QLatin1String("\\caps "), QLatin1String("\\scaps "));
    } else {
        EscapeRtfSpecials(text);
    }
    return text;
}

// A cell's line as HTML or plain text.
QString PlainLineOf(const CTableCell& cell, const QString& line, bool html)
{
    // Rich lines hold RTF and go through the converter, which is told by kPlainHtml to produce
    // HTML. Plain lines need escaping for HTML only and pass unchanged into text output.
    if (cell.Is(CTableCell::kRich)) {
        QString text = line;
        ExpandCharsetRuns(text);
        CRtfConverter converter;
        return converter.ToPlainText(text, html ? unsigned(CRtfConverter::kPlainHtml) : 0u);
    }
    return html ? line.toHtmlEscaped() : line;
}

// The picture's own output form, written through an archive of the document.
QString PictureOutput(CPictureBox* picture, CGenDoc* document)
{
    CLayoutArchive archive(document);
    picture->WriteOutputForm(archive);
    // Decoded back to text so that it can be spliced into the row, which is encoded later together
    // with the rest of the table.
    return QString::fromUtf8(archive.Bytes());
}

// The lines a cell writes: the marks of page splits are not lines.
QList<int> WrittenLines(const CTableCell& cell)
{
    // Holds indexes into m_lines, not texts: for the lines "a", mark, "b" the result is 0, 2.
    QList<int> lines;
    for (int i = 0; i < cell.m_lines.size(); ++i)
        if (cell.m_lines[i] != CTableCell::kShareLine)
            lines.append(i);
    // A cell without lines, or with marks only, still counts as one line, so the result is never
    // empty and a row gets at least one output row.
    if (lines.isEmpty())
        lines.append(0);
    return lines;
}

// A negative width means no border, 0 and 1 give the thin line of .5pt, and 2 or more the line of
// 1.5pt. The colour is the reader's text colour, whatever the cell's border colour is.
QString HtmlBorder(const char* side, int width)
{
    if (width < 0)
        return QStringLiteral("border-%1:none;").arg(QLatin1String(side));
    return QStringLiteral("border-%1:solid windowtext %2pt;")
        .arg(QLatin1String(side), width >= 2 ? QStringLiteral("1.5") : QStringLiteral(".5"));
}

} // namespace

void CTableBox::WriteOutputForm(CLayoutArchive& archive)
{
    if (IsHidden())
        return;
    // A height of 0 is taken as not laid out yet; the writers below need the widths, positions and
    // lines of the cells.
    if (m_nHeight == 0)
        LayoutTable();
    m_nLastOutputFormat = archive.OutputFormat();
    const COutputForm& form = archive.Form();
    // Tested in this order, with plain text as the fallback for a form that is neither RTF nor web
    // pages.
    if (form.WritesRtfFile())
        WriteRtf(archive);
    else if (form.WritesWebPages())
        WriteHtml(archive);
    else
        WriteText(archive);
}

// --- RTF ----------------------------------------------------------------------------------

int CTableBox::LineRows(const CTableRow& row, bool html) const
{
    // Counts the output rows that one table row is split into: as many as its longest cell has
    // lines. A cell that joins its lines counts as one, so cells of 3 lines, 1 line and 5 joined
    // lines give 3.
    int lines = 1;
    for (const auto& cell : row.m_cells) {
        if (!IsColumnVisible(cell->m_nColumn) || cell->Is(CTableCell::kJoinLines))
            continue;
        // In RTF the lead of a vertical span writes text in the first output row only, so its line
        // count must not add rows.
        if (!html && cell->Is(CTableCell::kSpanLead))
            continue;
        // RowHtmlWith writes no cell for these, so they must not stretch the row either.
        if (html && cell->Is(CTableCell::kHtmlCovered))
            continue;
        lines = std::max(lines, int(WrittenLines(*cell).size()));
    }
    return lines;
}

// Builds the words that describe one cell ahead of the row's contents. The right edge is measured
// from the start of the row, not from the cell's own left side, and lineRow counts from 0 to
// lineRows - 1.
QString CTableBox::CellDefinitionRtf(
    const CTableCell& cell, const CTableRow& row, int lineRow, int lineRows, int rightEdge) const
{
    Q_UNUSED(row);
    QString rtf;
    if (cell.Is(CTableCell::kSpanLead))
        rtf += QLatin1String("\\clvmgf");
    if (cell.Is(CTableCell::kSpanContinue))
        rtf += QLatin1String("\\clvmrg");
    // A cell with fewer lines than the row has output rows is merged down over them. With three
    // output rows, a one-line cell starts the merge in the first and continues it in the second
    // and third.
    if (lineRows > 1 && (cell.Is(CTableCell::kJoinLines) || WrittenLines(cell).size() < lineRows))
        rtf += lineRow == 0 ? QLatin1String("\\clvmgf") : QLatin1String("\\clvmrg");
    // Only the first output row carries the top border and only the last the bottom one; -1 writes
    // "no border" in between, so the split row still looks like a single row.
    const int top = lineRow == 0 ? cell.m_nTopBorder : -1;
    const int bottom = lineRow == lineRows - 1 ? cell.m_nBottomBorder : -1;
    const struct {
        const char* word;
        int width;
        int colour;
    } sides[] = {
        {"\\clbrdrl", cell.m_nLeftBorder, cell.m_nLeftColour},
        {"\\clbrdrt", top, cell.m_nTopColour},
        {"\\clbrdrr", cell.m_nRightBorder, cell.m_nRightColour},
        {"\\clbrdrb", bottom, cell.m_nBottomColour},
    };
    // Appended piece by piece: a list of 100,000 rows writes these words
    // half a million times.
    for (const auto& side : sides) {
        rtf += QLatin1String(side.word);
        if (side.width < 0) {
            rtf += QLatin1String("\\brdrnone");
        } else {
            rtf += QLatin1String("\\brdrs\\brdrw");
            // The width is in the same units as the cell: 1 becomes 14 twips, while the colour is
            // written as an index into the document's colour table.
            rtf += QString::number(TableTwips(side.width));
            rtf += QLatin1String("\\brdrcf");
            rtf += QString::number(side.colour);
        }
    }
    // Background index 1 writes no shading word at all.
    if (cell.m_nBackgroundIndex != 1) {
        rtf += QLatin1String("\\clcbpat");
        rtf += QString::number(cell.m_nBackgroundIndex);
    }
    // The padding is set to 0 on all four sides for such a picture. The words ending in 3 name
    // twips as the unit; without a unit a reader ignores the padding values and uses the gap from
    // \trgaph.
    if (cell.Picture() && !cell.Picture()->Media())
        rtf += QLatin1String("\\clpadt0\\clpadft3\\clpadl0\\clpadfl3\\clpadr0\\clpadfr3\\clpadb0\\clpadfb3");
    // \cellx closes the definition, so each property of the cell has to come before it.
    rtf += QLatin1String("\\clvertalt\\cellx");
    rtf += QString::number(TableTwips(rightEdge));
    rtf += QLatin1Char('\n');
    return rtf;
}

QString CTableBox::RowRtf(const CTableRow& row) const
{
    QString rtf;
    AppendRowRtf(rtf, row);
    return rtf;
}

// Appends the row to the caller's buffer as one RTF row for each output row. Each holds the cell
// definitions first and the contents after them, and the two loops must skip the same hidden
// columns: RTF pairs definitions with \cell marks by their order.
void CTableBox::AppendRowRtf(QString& rtf, const CTableRow& row) const
{
    const int lineRows = LineRows(row, false);
    for (int k = 0; k < lineRows; ++k) {
        // The leading line break is relied on by WriteRtf, which cuts its pieces between rows.
        rtf += QLatin1String("\n\\trowd\\trgaph100");
        if (m_nAlignment == 1)
            rtf += QLatin1String("\\trqc\\trautofit1");
        if (row.m_nHeaderRow)
            rtf += QLatin1String("\\trhdr");
        // Only a row lower than the page limit is kept in one piece; a taller one has to be able
        // to break across pages.
        if (row.m_nHeight < m_settings.pageLimit) {
            rtf += QLatin1String("\\trkeep");
            // The height is that of the whole table row. Given to each of several output rows, it
            // would multiply the row's height.
            if (lineRows == 1) {
                rtf += QLatin1String("\\trrh");
                rtf += QString::number(TableTwips(row.m_nHeight));
            }
        }
        int edge = 0;
        for (const auto& cell : row.m_cells) {
            if (!IsColumnVisible(cell->m_nColumn))
                continue;
            // Hidden columns add nothing to the running edge. Visible widths of 100 and 150 give
            // edges of 100 and 250, written as 1440 and 3600 twips.
            edge += cell->m_nWidth;
            rtf += CellDefinitionRtf(*cell, row, k, lineRows, edge);
        }
        // Resets paragraph and character formats so that nothing carries over from the cell
        // before; \intbl is needed again after \pard to stay in the table.
        const QLatin1String start("\n\\pard\\plain\\ql\\li0\\ri0\\intbl ");
        for (const auto& cell : row.m_cells) {
            if (!IsColumnVisible(cell->m_nColumn))
                continue;
            if (k == 0) {
                rtf += start;
                rtf += QLatin1Char('{');
                if (!cell->m_label.isEmpty()) {
                    QString label = cell->m_label;
                    EscapeRtfSpecials(label);
                    // The label has a group of its own, so its font ends with it and does not
                    // reach the cell's text.
                    rtf += QLatin1Char('{');
                    rtf += cell->m_labelRtf;
                    rtf += label;
                    rtf += QLatin1String(" }");
                }
                rtf += cell->m_textRtf;
                // Comes after the \ql of the cell's start, which it overrides.
                if (cell->Is(CTableCell::kRightAligned))
                    rtf += QLatin1String("\\qr ");
                // The line break ends the last control word; without it the first letters of the
                // text could be read as part of that word.
                rtf += QLatin1Char('\n');
                rtf += RtfLineOf(*cell, cell->NumberedLine(0));
                // A joined cell puts its lines into the first output row, parted by \line, and
                // stays empty in the later ones.
                if (cell->Is(CTableCell::kJoinLines))
                    for (int i = 1; i < cell->m_lines.size(); ++i)
                        if (cell->m_lines[i] != CTableCell::kShareLine) {
                            rtf += QLatin1String("\\line ");
                            rtf += RtfLineOf(*cell, cell->NumberedLine(i));
                        }
                if (CPictureBox* picture = cell->Picture())
                    rtf += PictureOutput(picture, m_pOwner);
            } else if (const QList<int> written = WrittenLines(*cell);
                       !cell->Is(CTableCell::kJoinLines) && k < written.size() && !cell->Is(CTableCell::kSpanLead)) {
                rtf += start;
                rtf += QLatin1Char('{');
                rtf += cell->m_textRtf;
                rtf += QLatin1Char('\n');
                rtf += RtfLineOf(*cell, cell->NumberedLine(written[k]));
            } else {
                // A cell with nothing to say here still needs its \cell, or the cells after it
                // would move one column to the left. The group opened in each branch is closed by
                // the common line below.
                rtf += QLatin1Char('{');
            }
            rtf += QLatin1String("\\cell}");
        }
        rtf += QLatin1String("\\pard\\intbl\\row");
    }
}

void CTableBox::WriteRtf(CLayoutArchive& archive)
{
    CGenDoc* doc = archive.GetDocument();
    QString rtf;
    // The first table on a page needs no paragraph before it and uses up the flag. Elsewhere a
    // \par parts it from what precedes, unless m_nNoSeparator forbids it; without a document the
    // \par is written.
    if (doc && doc->m_nStartOfPage)
        doc->m_nStartOfPage = 0;
    else if (!doc || !doc->m_nNoSeparator)
        rtf += QStringLiteral("\\par");
    if (doc)
        doc->m_nNoSeparator = 1;
    // Written in pieces of some rows each, not as one text of the whole
    // table: a long list would hold its RTF twice over (as text and as
    // bytes). Every row and the closing start with a line break, so each
    // piece after the first is encoded as it would be within the whole.
    constexpr qsizetype kPieceChars = 1 << 16;
    // The size is tested only after a whole row, so a piece can run past the limit; the extra
    // quarter leaves room for that.
    rtf.reserve(kPieceChars + kPieceChars / 4);
    bool first = true;
    for (const auto& row : m_rows) {
        AppendRowRtf(rtf, *row);
        if (rtf.size() >= kPieceChars) {
            // A later piece of plain ASCII is its own encoding (no leading
            // line break: it starts with one), taken in one conversion.
            if (!first && TableTextIsAscii(rtf))
                archive.WriteRaw(rtf.toLatin1());
            else
                archive.WriteRaw(EncodeEscapedText(CGenDoc::kRtf, rtf));
            first = false;
            rtf.resize(0); // the buffer is kept for the next piece
        }
    }
    // \pard without \intbl leaves the table. This last piece is written even if no rows are
    // waiting in the buffer.
    rtf += QStringLiteral("\n\\pard ");
    // The space below the table is the spacing of an empty paragraph: 10 units give \sa144.
    if (m_nSavedValue3 > 0)
        rtf += QStringLiteral("\\sa%1\\par").arg(TableTwips(m_nSavedValue3));
    archive.WriteRaw(EncodeEscapedText(CGenDoc::kRtf, rtf));
}

// --- HTML ----------------------------------------------------------------------------------

QString CTableBox::RowHtml(const CTableRow& row) const
{
    // Without a set of covered cells, the row cannot know of span leads above it; only cells
    // marked kHtmlCovered are dropped.
    return RowHtmlWith(row, nullptr);
}

// Rows sharing a covered set must be written from top to bottom: a span lead enters the cells
// below it, and their own rows then skip them. With the grid on, m_columnEdges must already be
// filled, as WriteHtml does.
QString CTableBox::RowHtmlWith(const CTableRow& row, std::set<const CTableCell*>* covered) const
{
    const bool grid = (m_nTableFlags & kHtmlGrid) != 0;
    const int lineRows = LineRows(row, true);
    // Rows keep their index in step with their place; a row out of step is
    // looked for.
    int rowIndex = row.m_nIndex;
    if (rowIndex < 0 || rowIndex >= RowCount() || Row(rowIndex) != &row)
        rowIndex = int(std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& r) { return r.get() == &row; })
            - m_rows.begin());
    int visibleCells = 0;
    for (const auto& cell : row.m_cells)
        if (IsColumnVisible(cell->m_nColumn))
            ++visibleCells;
    QString html;
    for (int k = 0; k < lineRows; ++k) {
        html += QStringLiteral("\n <tr>");
        for (const auto& cellPtr : row.m_cells) {
            const CTableCell& cell = *cellPtr;
            if (!IsColumnVisible(cell.m_nColumn) || cell.Is(CTableCell::kHtmlCovered))
                continue;
            if (covered && covered->count(&cell))
                continue;
            const QList<int> written = WrittenLines(cell);
            // Such a cell is written once, in the first output row, and reaches over the others by
            // its rowspan; other cells get one td for each line.
            const bool spansLines = lineRows > 1 && (cell.Is(CTableCell::kJoinLines) || written.size() < lineRows);
            if (k > 0 && spansLines)
                continue;
            html += QStringLiteral("\n  <td ");
            int span = visibleCells == 1 ? 2 : 1;
            // On the grid, the colspan is the number of column edges right of the cell's left
            // side, up to and including its right side. With edges 0, 100, 200 and 300, a cell at
            // 100 of width 200 spans 2.
            if (grid) {
                const int left = cell.m_nX, right = cell.m_nX + cell.m_nWidth;
                int inside = 0;
                for (int edge : m_columnEdges)
                    if (edge > left && edge <= right)
                        ++inside;
                span = std::max(1, inside);
            }
            // A percentage takes precedence over the fixed width, which is given in pixels: 150
            // units become 144.
            if (cell.m_nWidthPercent > 0)
                html += QStringLiteral("width = %1% ").arg(cell.m_nWidthPercent);
            else if (cell.m_nWidth > 0 && (grid || !cell.Is(CTableCell::kAutoWidth)))
                html += QStringLiteral("width = %1 ").arg(cell.m_nWidth * 96 / kOutUnitsPerInch);
            if (span > 1)
                html += QStringLiteral("colspan=%1 ").arg(span);
            int rowSpan = spansLines ? lineRows : 1;
            if (cell.Is(CTableCell::kSpanLead)) {
                // Adds one for each following row with a continuation cell at the same x position;
                // the first row without one ends the span.
                for (int r = rowIndex + 1; r < RowCount(); ++r) {
                    const CTableRow& below = *Row(r);
                    auto it = std::find_if(below.m_cells.begin(), below.m_cells.end(), [&](const auto& c) {
                        return c->m_nX == cell.m_nX && c->Is(CTableCell::kSpanContinue);
                    });
                    if (it == below.m_cells.end())
                        break;
                    if (covered)
                        covered->insert(it->get());
                    ++rowSpan;
                }
            }
            if (rowSpan > 1)
                html += QStringLiteral("rowspan=%1 ").arg(rowSpan);
            html += cell.Is(CTableCell::kAlignBottom) ? QStringLiteral("valign=bottom ") : QStringLiteral("valign=top ");
            if (cell.Is(CTableCell::kRightAligned))
                html += QStringLiteral("align=right ");
            html += QStringLiteral("style='");
            if (cell.m_nWidthPercent <= 0 && !cell.Is(CTableCell::kAutoWidth))
                html += QStringLiteral("width:%1in;").arg(QString::number(cell.m_nWidth / 100.0, 'f', 1));
            html += HtmlBorder("left", cell.m_nLeftBorder);
            // As in RTF, inner output rows have no top or bottom border. A cell spanning them all
            // is written only once, so it takes its bottom border at once.
            html += QStringLiteral("\n  ") + HtmlBorder("top", k == 0 ? cell.m_nTopBorder : -1);
            html += HtmlBorder("right", cell.m_nRightBorder);
            html += HtmlBorder("bottom", (k == lineRows - 1 || spansLines) ? cell.m_nBottomBorder : -1);
            // White is left out. The colour keeps red in its lowest byte, so the bytes are written
            // from the lowest up: 0x0000FF becomes #ff0000.
            if ((cell.m_background & 0xFFFFFF) != 0xFFFFFF) {
                const quint32 c = cell.m_background;
                html += QStringLiteral("background:#%1%2%3;")
                            .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
            }
            html += QStringLiteral("\n  padding:0in 5.0pt 0in 5.0pt'>");
            html += QStringLiteral("\n  <p>");
            bool wrote = false;
            if (!cell.m_label.isEmpty() && k == 0) {
                html += QStringLiteral("<span style='") + cell.m_labelCss + QStringLiteral("'>")
                    + cell.m_label.toHtmlEscaped() + QStringLiteral(" </span>");
                wrote = true;
            }
            QString text;
            if (cell.Is(CTableCell::kJoinLines)) {
                QStringList parts;
                for (int i = 0; i < cell.m_lines.size(); ++i)
                    if (cell.m_lines[i] != CTableCell::kShareLine)
                        parts.append(PlainLineOf(cell, cell.NumberedLine(i), true));
                text = parts.join(QStringLiteral("\n<br> "));
            } else if (k < written.size()) {
                text = PlainLineOf(cell, cell.NumberedLine(written[k]), true);
            }
            if (!text.isEmpty()) {
                html += QStringLiteral("<span style='") + cell.m_textCss + QStringLiteral("'>") + text
                    + QStringLiteral("</span>");
                wrote = true;
            }
            if (CPictureBox* picture = cell.Picture(); picture && k == 0) {
                html += PictureOutput(picture, m_pOwner);
                wrote = true;
            }
            // A cell without label, text or picture gets a blank that does not collapse, so that
            // it is not empty for the browser.
            if (!wrote)
                html += QStringLiteral("&nbsp;");
            html += QStringLiteral("\n  </td>");
        }
        html += QStringLiteral("\n </tr>");
    }
    return html;
}

void CTableBox::WriteHtml(CLayoutArchive& archive)
{
    const bool centre = (m_nTableFlags & (kShrinkToContent | kHtmlCentre)) != 0;
    QString html;
    if (centre)
        html += QStringLiteral("<center>");
    html += QStringLiteral("\n<table border=0 cellspacing=0 cellpadding=6>");
    // The set sorts the edges and drops duplicates, which the grid row and the colspan count both
    // depend on. Cells of hidden columns add their edges too.
    std::set<int> edges;
    for (const auto& row : m_rows)
        for (const auto& cell : row->m_cells) {
            edges.insert(cell->m_nX);
            edges.insert(cell->m_nX + cell->m_nWidth);
        }
    m_columnEdges = QList<int>(edges.begin(), edges.end());
    if ((m_nTableFlags & kHtmlGrid) && m_columnEdges.size() > 1) {
        // A row that fixes the grid's columns.
        html += QStringLiteral("\n <tr>");
        // One empty cell for each gap between neighbouring edges: 0, 100 and 250 give widths of 96
        // and 144 pixels.
        for (int i = 1; i < m_columnEdges.size(); ++i)
            html += QStringLiteral("\n  <td width = %1 style='padding:0'></td>")
                        .arg((m_columnEdges[i] - m_columnEdges[i - 1]) * 96 / kOutUnitsPerInch);
        html += QStringLiteral("\n </tr>");
    }
    // Shared by the rows of this one pass, so that a span lead can silence cells in later rows.
    std::set<const CTableCell*> covered;
    for (const auto& row : m_rows)
        html += RowHtmlWith(*row, &covered);
    html += QStringLiteral("\n</table>");
    if (centre)
        html += QStringLiteral("</center>");
    archive.WriteRaw(EncodeEscapedText(CGenDoc::kHtml, html));
}

// --- Text ----------------------------------------------------------------------------------

QString CTableBox::RowText(const CTableRow& row) const
{
    // Each visible cell starts with a tab, the first one included. Further lines of a cell go on
    // new lines, and the next cell's tab follows the last of them.
    QString text;
    for (const auto& cell : row.m_cells) {
        if (!IsColumnVisible(cell->m_nColumn))
            continue;
        text += QLatin1Char('\t');
        if (!cell->m_label.isEmpty())
            text += cell->m_label + QLatin1Char(' ');
        text += PlainLineOf(*cell, cell->NumberedLine(0, 0, true), false);
        for (int i = 1; i < cell->m_lines.size(); ++i)
            if (cell->m_lines[i] != CTableCell::kShareLine)
                text += QLatin1Char('\n') + PlainLineOf(*cell, cell->NumberedLine(i, 0, true), false);
    }
    return text + QLatin1Char('\n');
}

void CTableBox::WriteText(CLayoutArchive& archive)
{
    QString text;
    for (const auto& row : m_rows)
        text += RowText(*row);
    // Plain text goes out as UTF-8 directly, without the escaping step the other two forms use.
    archive.WriteRaw(text.toUtf8());
}
