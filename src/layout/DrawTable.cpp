/*
 * Builds, sorts, reshapes and stores the tables of a report. Styles are registered first, since
 * each new cell copies its style strings; rows and cells are then added to a current row while the
 * row's used width is tracked and borders follow the table's scheme. Cells that span rows leave a
 * pending width on the table, which later rows turn into continuation cells, and finishing the
 * table settles what is left and the closing borders. Records are written and read field by field
 * in one fixed order. During reading, rows and cells find their table through a per-document
 * registry, and pictures kept by the document are linked once loading is over.
 */
#include "layout/DrawTable.h"

#include "layout/GenDoc.h"
#include "layout/FontRecord.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/PictureBox.h"
#include "layout/ReportState.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Table lengths are in hundredths of an inch.
constexpr int kTableUnitsPerInch = 100;
// Upper limit for the number of text lines accepted when one cell is read; writing does not apply
// it.
constexpr int kTableMaxLines = 100000;

// The borders a new cell gets from the scheme of its table.
void ApplySchemeBorders(CTableCell& cell, int scheme, bool topRule)
{
    // A cell that opts out of the scheme gets the default borders, not none at all.
    if (cell.Is(CTableCell::kIgnoreScheme))
        scheme = 0;
    // Under a top rule each scheme gives a top border of 2; without one it is 0 for schemes 1, 3
    // and 4 and -1 for the rest. Schemes 1 and 2 also set the left border to 0, while the others
    // leave it as the cell had it.
    switch (scheme) {
    case 1:
        cell.m_nLeftBorder = 0;
        cell.m_nTopBorder = topRule ? 2 : 0;
        break;
    case 3:
    case 4:
        cell.m_nTopBorder = topRule ? 2 : 0;
        break;
    case 2:
        cell.m_nLeftBorder = 0;
        cell.m_nTopBorder = topRule ? 2 : -1;
        break;
    default:
        cell.m_nTopBorder = topRule ? 2 : -1;
        break;
    }
    // This comes last so that it wins over the top rule: a continuation cell goes on from the cell
    // above, and a line between them would cut the span in two.
    if (cell.Is(CTableCell::kSpanContinue))
        cell.m_nTopBorder = -1;
}

// Tells whether the last cell of a row must have its right border set to 0. The answer can change
// whenever another cell becomes the last one, so AddRow, FinishTable and RemoveEmptyCells each ask
// again.
bool SchemeHasSides(const CTableCell& cell, int scheme)
{
    return !cell.Is(CTableCell::kIgnoreScheme) && (scheme == 1 || scheme == 2);
}

// Case is folded before the locale's collation is applied, so texts that differ only in case
// compare as equal and the next sort key decides.
int CompareTableText(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

// Stores the count and then the values, the layout that ReadIntList expects.
void WriteIntList(CLayoutArchive& archive, const QList<int>& values)
{
    archive.WriteInt(qint32(values.size()));
    for (int value : values)
        archive.WriteInt(value);
}

// A refused count returns false and leaves the list as it was. A failure while the values are read
// also returns false, but by then the list has been overwritten, so callers must stop on false.
bool ReadIntList(CLayoutArchive& archive, QList<int>& values)
{
    const qint64 count = archive.ReadCount(4);
    if (count < 0)
        return false;
    values.clear();
    values.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        values.append(archive.ReadInt());
    return !archive.Failed();
}

} // namespace

const QString CTableCell::kShareLine = QStringLiteral("[TMRSHARE]");

// --- Style strings --------------------------------------------------------------

QString TableStyleRtf(const CLogFontEx& font, int fontNumber, int lineSpacing, int colourIndex)
{
    // The font height is in tenths of a point and may be negative, while RTF sizes count half
    // points: a height of -120 gives 24, which is 12 points.
    const int size = std::abs(font.lfHeight) / 5;
    QString rtf = QStringLiteral("\\s1\\plain\\f%1\\fs%2\\fi0\\li0\\ri0\\sb0\\sa0").arg(fontNumber).arg(size);
    // For size 24 the spacing is 48 with line spacing 0, 96 with 2, and 53 with any other value,
    // about 1.11 times the first. AddStyle uses the same 1.11 ratio for the row height of line
    // spacing 1.
    int spacing = size * 20 / 9;
    if (lineSpacing == 0)
        spacing = size * 2;
    else if (lineSpacing == 2)
        spacing = size * 4;
    rtf += QStringLiteral("\\sl%1").arg(spacing);
    if (font.lfWeight > 400)
        rtf += QStringLiteral("\\b");
    if (font.lfItalic)
        rtf += QStringLiteral("\\i");
    if (font.lfUnderline)
        rtf += QStringLiteral("\\ul");
    if (font.lfStrikeOut)
        rtf += QStringLiteral("\\strike");
    // Index 0 writes no colour word; AddStyle passes 0 when the settings have no colour lookup.
    if (colourIndex > 0)
        rtf += QStringLiteral("\\cf%1").arg(colourIndex);
    // The space ends the last control word. Without it, cell text that begins with a letter or
    // digit would be read as part of that word.
    return rtf + QLatin1Char(' ');
}

QString TableStyleCss(const CLogFontEx& font)
{
    // CSS takes whole points with one decimal, so a height of 105 becomes 10.5pt here, where the
    // RTF string has size 21.
    QString css = QStringLiteral("font-size:%1pt;font-family:\"%2\"")
                      .arg(QString::number(std::abs(font.lfHeight) / 10.0, 'f', 1), font.lfFaceName);
    if (font.lfWeight > 400)
        css += QStringLiteral(";font-weight: bold");
    if (font.lfItalic)
        css += QStringLiteral(";font-style: italic");
    if (font.lfUnderline)
        css += QStringLiteral(";text-decoration: underline");
    if (font.lfStrikeOut)
        css += QStringLiteral(";text-decoration: line-through");
    // The colour keeps red in its lowest byte, so the bytes are written in reverse to get the CSS
    // order: 0x0000FF becomes #ff0000. Black is left out, and the top byte is ignored.
    if ((font.colour & 0xFFFFFF) != 0) {
        const unsigned c = font.colour;
        css += QStringLiteral(";color: #%1%2%3")
                   .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                   .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                   .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
    }
    return css;
}

// --- Cell ---------------------------------------------------------------------------

CTableCell::CTableCell() = default;
// Destroying the owned picture needs the complete CPictureBox type, which this file includes.
CTableCell::~CTableCell() = default;

// Replaces all lines by a single one and resets the heights and starts to match. The rich flag set
// here is what makes CollectFootnotes look at the text, which AddLine alone does not bring about.
void CTableCell::SetText(const QString& text)
{
    m_lines = QStringList{text};
    m_lineHeights = QList<int>{0};
    m_lineStarts = QList<int>{0};
    m_nFlags |= kRich;
}

// Adds one entry to each of the three line lists; the height and start are 0 until something sets
// them.
void CTableCell::AddLine(const QString& text)
{
    m_lines.append(text);
    m_lineHeights.append(0);
    m_lineStarts.append(0);
}

void CTableCell::AppendToLastLine(const QString& text)
{
    // An empty cell first gets a blank line, because last() must not be called on an empty list.
    if (m_lines.isEmpty())
        AddLine(QString());
    QString& last = m_lines.last();
    // The separator goes in only if the line already has text and the new text holds no semicolon
    // of its own: "A" and "B" give "A; B", and "A" and "; B" give the same.
    if (!last.isEmpty() && !text.contains(QLatin1Char(';')))
        last += QStringLiteral("; ");
    last += text;
}

// Takes ownership and forgets a borrowed picture; passing null leaves the cell with neither. The
// cell needs its table and row number beforehand, or the row is not marked.
void CTableCell::SetPicture(std::unique_ptr<CPictureBox> picture)
{
    m_pPicture = std::move(picture);
    m_pBorrowedPicture = nullptr;
    if (m_pPicture) {
        m_pPicture->m_nPlacement |= CPictureBox::kFixedInside;
        // The mark keeps AddRow and PendingRowEnd from adding a pending continuation cell to the
        // row that holds the picture.
        if (m_pTable && m_nRow >= 0 && m_nRow < m_pTable->RowCount())
            m_pTable->Row(m_nRow)->m_nFlags |= CTableRow::kHoldsSpan;
    }
}

// Hands the owned picture to the caller and leaves the cell without it. A borrowed picture is not
// returned, and the mark on the row stays.
std::unique_ptr<CPictureBox> CTableCell::TakePicture()
{
    return std::move(m_pPicture);
}

// A value below -1 leaves that side as it is, which is why callers pass -2 for the sides they
// don't mean. -1 is itself a border value and is stored.
void CTableCell::SetBorders(int left, int top, int right, int bottom)
{
    if (left >= -1)
        m_nLeftBorder = left;
    if (top >= -1)
        m_nTopBorder = top;
    if (right >= -1)
        m_nRightBorder = right;
    if (bottom >= -1)
        m_nBottomBorder = bottom;
}

// Unlike the border setters this has no value for "leave alone": all four margins are overwritten.
void CTableCell::SetMargins(int left, int top, int right, int bottom)
{
    m_nLeftMargin = left;
    m_nTopMargin = top;
    m_nRightMargin = right;
    m_nBottomMargin = bottom;
}

// Here any negative value leaves the side alone, so -1 does the job that -2 does for borders, and
// colour 0 can be set.
void CTableCell::SetBorderColours(int left, int top, int right, int bottom)
{
    if (left >= 0)
        m_nLeftColour = left;
    if (top >= 0)
        m_nTopColour = top;
    if (right >= 0)
        m_nRightColour = right;
    if (bottom >= 0)
        m_nBottomColour = bottom;
}

// Copies place, width, borders, styles, flags and table, but not the label, lines, sort keys,
// picture, height or label width. The row and column numbers come along too, so a caller that puts
// the copy elsewhere must renumber it.
void CTableCell::CopyFormatting(const CTableCell& other)
{
    m_nRow = other.m_nRow;
    m_nColumn = other.m_nColumn;
    m_nX = other.m_nX;
    m_nWidthPercent = other.m_nWidthPercent;
    m_nWidth = other.m_nWidth;
    m_nMinHeight = other.m_nMinHeight;
    m_nTopBorder = other.m_nTopBorder;
    m_nRightBorder = other.m_nRightBorder;
    m_nBottomBorder = other.m_nBottomBorder;
    m_nLeftBorder = other.m_nLeftBorder;
    m_nLabelStyle = other.m_nLabelStyle;
    m_nTextStyle = other.m_nTextStyle;
    m_labelRtf = other.m_labelRtf;
    m_labelCss = other.m_labelCss;
    m_textRtf = other.m_textRtf;
    m_textCss = other.m_textCss;
    m_nFlags = other.m_nFlags;
    m_background = other.m_background;
    m_nBackgroundIndex = other.m_nBackgroundIndex;
    m_nLeftColour = other.m_nLeftColour;
    m_nRightColour = other.m_nRightColour;
    m_nTopColour = other.m_nTopColour;
    m_nBottomColour = other.m_nBottomColour;
    m_pTable = other.m_pTable;
    m_nTopMargin = other.m_nTopMargin;
    m_nBottomMargin = other.m_nBottomMargin;
    m_nLeftMargin = other.m_nLeftMargin;
    m_nRightMargin = other.m_nRightMargin;
}

// Looks at the lines, not the label, so a cell with just a label has no text by this test. Two
// blank lines do count as text, since only a single blank line is treated as empty.
bool CTableCell::HasText() const
{
    return !(m_lines.isEmpty() || (m_lines.size() == 1 && m_lines.first().isEmpty()));
}

// The storing and the reading half must list the same fields in the same order under the same
// version tests. One field out of step shifts everything read after it.
void CTableCell::Serialize(CLayoutArchive& archive)
{
    const int version = archive.FileVersion();
    if (archive.IsStoring()) {
        for (int v : {m_nRow, m_nColumn, m_nX, m_nWidthPercent})
            archive.WriteInt(v);
        if (version >= CTableBox::kVersionCellPictures)
            archive.WriteInt(m_nMinHeight);
        for (int v : {m_nWidth, m_nHeight, m_nLabelWidth, m_nLabelHeight, m_nWidestLine, m_nLinesHeight,
                 m_nTallestLine, m_nTopBorder, m_nRightBorder, m_nBottomBorder, m_nLeftBorder, m_nLabelStyle,
                 m_nTextStyle})
            archive.WriteInt(v);
        for (const QString& s : {m_labelRtf, m_labelCss, m_textRtf, m_textCss})
            archive.WriteString(s);
        archive.WriteInt(m_nFlags);
        archive.WriteInt(m_nKept2);
        archive.WriteString(m_label);
        archive.WriteInt(qint32(m_lines.size()));
        for (const QString& line : m_lines)
            archive.WriteString(line);
        archive.WriteInt(m_nSortNumber);
        archive.WriteString(m_sortText);
        WriteIntList(archive, m_lineHeights);
        archive.WriteInt(qint32(m_background));
        for (int v : {m_nBackgroundIndex, m_nLeftColour, m_nRightColour, m_nTopColour, m_nBottomColour, m_nTopMargin,
                 m_nBottomMargin, m_nLeftMargin, m_nRightMargin})
            archive.WriteInt(v);
        if (version >= CTableBox::kVersionLineStarts)
            WriteIntList(archive, m_lineStarts);
        CPictureBox* picture = Picture();
        // Files before cell pictures store just the id; the picture itself is kept in the
        // document's own list.
        if (version < CTableBox::kVersionCellPictures) {
            archive.WriteInt(picture ? picture->m_nId : 0);
            return;
        }
        // The reader takes 0 as "no picture follows". A picture whose id is still 0 is therefore
        // stored as 1, or its record would be left unread and the next cell would start in the
        // middle of it.
        archive.WriteInt(picture ? std::max(picture->m_nId, 1) : 0);
        if (picture)
            picture->Serialize(archive);
        return;
    }

    m_nRow = archive.ReadInt();
    m_nColumn = archive.ReadInt();
    m_nX = archive.ReadInt();
    m_nWidthPercent = archive.ReadInt();
    // Files from before this field get a fixed minimum height instead.
    m_nMinHeight = version >= CTableBox::kVersionCellPictures ? archive.ReadInt() : kOldMinimumHeight;
    for (int* v : {&m_nWidth, &m_nHeight, &m_nLabelWidth, &m_nLabelHeight, &m_nWidestLine, &m_nLinesHeight,
             &m_nTallestLine, &m_nTopBorder, &m_nRightBorder, &m_nBottomBorder, &m_nLeftBorder, &m_nLabelStyle,
             &m_nTextStyle})
        *v = archive.ReadInt();
    for (QString* s : {&m_labelRtf, &m_labelCss, &m_textRtf, &m_textCss})
        *s = archive.ReadString();
    m_nFlags = archive.ReadInt();
    m_nKept2 = archive.ReadInt();
    m_label = archive.ReadString();
    const qint64 lines = archive.ReadCount(1, kTableMaxLines);
    if (lines < 0)
        return;
    m_lines.clear();
    for (qint64 i = 0; i < lines && !archive.Failed(); ++i)
        m_lines.append(archive.ReadString());
    m_nSortNumber = archive.ReadInt();
    m_sortText = archive.ReadString();
    if (!ReadIntList(archive, m_lineHeights))
        return;
    m_background = quint32(archive.ReadInt());
    for (int* v : {&m_nBackgroundIndex, &m_nLeftColour, &m_nRightColour, &m_nTopColour, &m_nBottomColour,
             &m_nTopMargin, &m_nBottomMargin, &m_nLeftMargin, &m_nRightMargin})
        *v = archive.ReadInt();
    // Files without line starts get a zero for each stored line height, so that the two lists have
    // the same length.
    if (version >= CTableBox::kVersionLineStarts) {
        if (!ReadIntList(archive, m_lineStarts))
            return;
    } else {
        m_lineStarts = QList<int>(m_lineHeights.size(), 0);
    }
    const int pictureId = archive.ReadInt();
    if (version >= CTableBox::kVersionCellPictures) {
        if (pictureId > 0) {
            CGenDoc* doc = archive.GetDocument();
            // The empty rectangle and frame are just a start for the object; Serialize then reads
            // the picture's own record into it.
            auto picture = std::make_unique<CPictureBox>(
                PageRect{0, 0, 0, 0}, doc ? doc->m_pOptions : nullptr, doc, PictureFrame{});
            picture->Serialize(archive);
            // A picture that was read in part is dropped here and does not reach the cell.
            if (archive.Failed())
                return;
            m_pPicture = std::move(picture);
        }
    } else {
        // Older files keep the picture in the document's own list: the cell
        // only refers to it once the list is read, and never owns it.
        m_nStoredPictureId = std::max(pictureId, 0);
    }
    // The owning table is not in the record. It is looked up by document, which works because
    // ReadRecord registers the table before it reads the first row.
    if (archive.GetDocument())
        m_pTable = CTableBox::BeingRead(archive.GetDocument());
}

// Turns the id from an older file into a pointer, once the document's objects can be found. The
// pointer is borrowed, and it becomes null if the id belongs to an object of another kind.
// Clearing the id makes a second call do nothing.
void CTableCell::ResolvePicture(CGenDoc* document)
{
    if (m_nStoredPictureId <= 0 || !document)
        return;
    m_pBorrowedPicture = dynamic_cast<CPictureBox*>(document->FindObject(m_nStoredPictureId));
    m_nStoredPictureId = 0;
}

// --- Row ------------------------------------------------------------------------------

CTableRow::~CTableRow() = default;

// Left applies to the first cell and right to the last, while top and bottom go to every cell of
// the row. In a row with one cell that cell gets all four.
void CTableRow::SetBorders(int left, int top, int right, int bottom)
{
    if (m_cells.empty())
        return;
    m_cells.front()->SetBorders(left, -2, -2, -2);
    m_cells.back()->SetBorders(-2, -2, right, -2);
    for (auto& cell : m_cells)
        cell->SetBorders(-2, top, -2, bottom);
}

void CTableRow::SetBorderColours(int left, int top, int right, int bottom)
{
    if (m_cells.empty())
        return;
    m_cells.front()->SetBorderColours(left, -1, -1, -1);
    m_cells.back()->SetBorderColours(-1, -1, right, -1);
    for (auto& cell : m_cells)
        cell->SetBorderColours(-1, top, -1, bottom);
}

// Lays the cells side by side from 0: widths of 30, 40 and 30 give x positions 0, 30 and 70 and a
// used width of 100. Call it after any change to the widths or the order of the cells, since
// AddCell relies on the used width.
void CTableRow::RecomputeX()
{
    int x = 0;
    for (auto& cell : m_cells) {
        cell->m_nX = x;
        x += cell->m_nWidth;
    }
    m_nXInUse = x;
}

// The ten integers and the cell count make up the smallest row record, which ReadRecord counts on
// as its lower bound of 44 bytes. The link to a source row is not stored, so a continuation row
// that is read back keeps its flag but no longer names its source.
void CTableRow::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring()) {
        for (int v : {m_nTopRule, m_nRuleBelow, m_nHeaderRow, m_nIndex, m_nLayoutValue, m_nHeight, m_nFirstColumn,
                 m_nXInUse, m_nPageOffset, m_nFlags})
            archive.WriteInt(v);
        archive.WriteInt(qint32(m_cells.size()));
        for (auto& cell : m_cells)
            cell->Serialize(archive);
        return;
    }
    for (int* v : {&m_nTopRule, &m_nRuleBelow, &m_nHeaderRow, &m_nIndex, &m_nLayoutValue, &m_nHeight,
             &m_nFirstColumn, &m_nXInUse, &m_nPageOffset, &m_nFlags})
        *v = archive.ReadInt();
    // A cell record holds far more than 64 bytes.
    const qint64 count = archive.ReadCount(64);
    if (count < 0)
        return;
    for (qint64 i = 0; i < count; ++i) {
        auto cell = std::make_unique<CTableCell>();
        cell->Serialize(archive);
        // Stops before the unfinished cell is added, so the row holds complete cells only.
        if (archive.Failed())
            return;
        m_cells.push_back(std::move(cell));
    }
    if (archive.GetDocument())
        m_pTable = CTableBox::BeingRead(archive.GetDocument());
}

// --- Table: building ----------------------------------------------------------------

CTableBox::CTableBox() = default;

// The table starts 100 units wide, so SetTableWidth belongs before the first cell. Without a
// document the settings keep their defaults.
CTableBox::CTableBox(CGenOptionsDoc* options, CGenDoc* document) : CDrawObj(PageRect{0, 0, 100, 50}, document)
{
    m_pOptions = options;
    if (document) {
        m_pDatabaseDoc = document->m_pDatabaseDoc;
        document->FillTableSettings(m_settings);
    }
    m_nFlags |= kNoHitTest;
}

CTableBox::~CTableBox() = default;

int CTableBox::TableWidth() const
{
    return m_position.Normalized().Width();
}

// Keeps the top left corner and moves the right edge. Cells already present are not fitted again,
// as AddCell reads the width at the moment a cell is added.
void CTableBox::SetTableWidth(int width)
{
    const PageRect r = m_position.Normalized();
    m_position = PageRect{r.left, r.top, r.left + width, r.bottom};
    m_nWidth = m_nNaturalWidth = width;
}

// Returns the position of the style, which indexes the font, line height, RTF and CSS lists alike,
// so each call must append to all four.
int CTableBox::AddStyle(const CLogFontEx& font, int fontNumber)
{
    const int index = int(m_styles.size());
    m_styles.append(font);
    m_styleLineHeights.append(std::abs(font.lfHeight) * kTableUnitsPerInch / 360);
    if (fontNumber < 0)
        fontNumber = index == 0 ? 3 : 2;
    const int colour = m_settings.colourIndex ? m_settings.colourIndex(font.colour) : 0;
    m_styleRtf.append(TableStyleRtf(font, fontNumber, m_settings.lineSpacing, colour));
    m_styleCss.append(TableStyleCss(font));
    // The first style becomes the label style and the second the text style. Later ones change
    // neither, and cells reach them by passing their index.
    if (m_nLabelStyle < 0) {
        m_nLabelStyle = index;
    } else if (m_nTextStyle < 0) {
        m_nTextStyle = index;
        const int h = std::abs(font.lfHeight);
        // The row height follows the text style, with 720 font units to the inch. A height of 120
        // gives 8 for line spacing -1, 16 for 0, 18 for 1 and 33 for any other value. Rows and
        // cells copy this height when they are made, so both styles should be registered before
        // them.
        switch (m_settings.lineSpacing) {
        case -1:
            m_nRowHeight = h * kTableUnitsPerInch / 1440;
            break;
        case 0:
            m_nRowHeight = h * kTableUnitsPerInch / 720;
            break;
        case 1:
            m_nRowHeight = h * kTableUnitsPerInch * 10 / 6480;
            break;
        default:
            m_nRowHeight = h * kTableUnitsPerInch / 360;
            break;
        }
    }
    return index;
}

// Closes the group that ends with the last row: the row is marked, a pending trailing span is
// continued in it where allowed, and both pending widths are dropped so that no span runs on into
// the next group.
void CTableBox::PendingRowEnd()
{
    if (!m_rows.empty()) {
        CTableRow& last = *m_rows.back();
        last.m_nFlags |= CTableRow::kLastOfGroup;
        if (m_nPendingSpanLast > 0 && !last.m_nRuleBelow && !(last.m_nFlags & CTableRow::kHoldsSpan)) {
            // AddCell writes to the current row, which SetCurrentRow may have moved elsewhere.
            m_nCurrentRow = int(m_rows.size()) - 1;
            AddCell(-1, m_nPendingSpanLast, QString(), QString(), 0, QString(), CTableCell::kSpanContinue);
        }
    }
    m_nPendingSpanLast = 0;
    m_nPendingSpanNext = 0;
}

// Finishes the previous row before it appends the new one, because only now is it known that no
// more cells follow there. The order matters: the trailing continuation cell must go in before the
// last cell of that row loses its right border. The returned pointer stays valid as the table
// grows, since the rows are held by pointer.
CTableRow* CTableBox::AddRow(int topRule, int ruleBelow, int headerRow)
{
    // A row with rules both above and below starts a new group, so open spans end here.
    if (topRule && ruleBelow) {
        PendingRowEnd();
    } else if (m_nPendingSpanLast > 0 && !m_rows.empty() && !m_rows.back()->m_nRuleBelow
        && !(m_rows.back()->m_nFlags & CTableRow::kHoldsSpan)) {
        // A trailing continuation cell has to wait until the row has its own cells. If row 1 ends
        // with a span of width 20, adding row 2 does nothing yet, because row 1 holds the span
        // itself; adding row 3 then puts the 20 wide cell at the end of row 2.
        m_nCurrentRow = int(m_rows.size()) - 1;
        AddCell(-1, m_nPendingSpanLast, QString(), QString(), 0, QString(), CTableCell::kSpanContinue);
        m_nPendingSpanLast = 0;
    }
    if (!m_rows.empty()) {
        CTableCell* last = m_rows.back()->LastCell();
        if (last && SchemeHasSides(*last, m_nBorderScheme))
            last->m_nRightBorder = 0;
    }
    auto row = std::make_unique<CTableRow>();
    row->m_nTopRule = topRule;
    row->m_nRuleBelow = ruleBelow;
    row->m_nHeaderRow = headerRow;
    row->m_pTable = this;
    row->m_nHeight = m_nRowHeight;
    row->m_nIndex = int(m_rows.size());
    m_rows.push_back(std::move(row));
    m_nCurrentRow = int(m_rows.size()) - 1;
    // A span at the left edge is continued at once, because its cell must come before the cells
    // the caller adds to this row.
    if (m_nPendingSpanNext > 0) {
        const int width = m_nPendingSpanNext;
        m_nPendingSpanNext = 0;
        AddCell(-1, width, QString(), QString(), 0, QString(), CTableCell::kSpanContinue);
    }
    return m_rows.back().get();
}

// Divides the free width among the automatic cells of the row, and the first takes the remainder:
// 100 over three cells adds 34, 33 and 33. The x positions are not updated, so RecomputeX must
// follow.
void CTableBox::ShareAutoWidth(CTableRow& row, int freeWidth) const
{
    std::vector<CTableCell*> shared;
    for (auto& cell : row.m_cells)
        if (cell->Is(CTableCell::kAutoWidth))
            shared.push_back(cell.get());
    if (shared.empty() || freeWidth <= 0)
        return;
    const int part = freeWidth / int(shared.size());
    for (CTableCell* cell : shared)
        cell->m_nWidth += part;
    shared.front()->m_nWidth += freeWidth - part * int(shared.size());
}

// Adds a cell to the current row and fits it into the table width. A negative width asks for the
// rest of the row, and a negative column appends. The row keeps ownership of the cell that is
// returned.
CTableCell* CTableBox::AddCell(int column, int width, const QString& label, const QString& text, int sortNumber,
    const QString& sortText, int flags, int labelStyle, int textStyle, quint32 background, int backgroundIndex)
{
    if (m_rows.empty())
        AddRow();
    // A current row out of range falls back to the last row, such as after rows were removed.
    if (m_nCurrentRow < 0 || m_nCurrentRow >= RowCount())
        m_nCurrentRow = RowCount() - 1;
    CTableRow& row = *m_rows[size_t(m_nCurrentRow)];
    auto cell = std::make_unique<CTableCell>();
    cell->m_nFlags = flags;
    // When HasAutoWidths() is true the width is stored as given, without any fitting.
    if (!HasAutoWidths()) {
        const int tableWidth = TableWidth();
        if (width < 0) {
            cell->m_nFlags |= CTableCell::kAutoWidth;
            width = tableWidth - row.m_nXInUse;
            if (width <= 0) {
                // The row is full, so the automatic cells give up room in equal parts. In a table
                // 100 wide with one automatic cell of 100, a second one makes both 50; a third
                // makes them 34, 33 and 33, the first taking the remainder.
                std::vector<CTableCell*> shared;
                for (auto& c : row.m_cells)
                    if (c->Is(CTableCell::kAutoWidth))
                        shared.push_back(c.get());
                if (!shared.empty()) {
                    int sum = 0;
                    for (CTableCell* c : shared)
                        sum += c->m_nWidth;
                    const int n = int(shared.size()) + 1;
                    const int part = sum / n;
                    for (CTableCell* c : shared)
                        c->m_nWidth = part;
                    shared.front()->m_nWidth += sum - part * n;
                    row.RecomputeX();
                    width = part;
                } else {
                    width = 0;
                }
            }
        }
        // A cell that would run past the right edge takes room from automatic cells first and then
        // from continuation cells, starting at the right each time. In a table 100 wide, an
        // automatic cell of 100 shrinks to 70 when a cell of 30 is added.
        int excess = row.m_nXInUse + width - tableWidth;
        if (excess > 0) {
            for (int pass = 0; pass < 2 && excess > 0; ++pass) {
                const int flag = pass == 0 ? CTableCell::kAutoWidth : CTableCell::kSpanContinue;
                for (auto it = row.m_cells.rbegin(); it != row.m_cells.rend() && excess > 0; ++it) {
                    CTableCell& c = **it;
                    if (!c.Is(flag))
                        continue;
                    const int take = std::min(excess, c.m_nWidth);
                    c.m_nWidth -= take;
                    excess -= take;
                }
            }
            row.RecomputeX();
            // What the other cells could not give up is cut from the new cell: after a fixed cell
            // of 80 in a table 100 wide, a cell of 30 becomes 20. It can end up 0 wide but not
            // negative.
            width = std::max(0, tableWidth - row.m_nXInUse);
        }
    }
    cell->m_nWidth = width;
    cell->m_nMinHeight = m_nRowHeight;
    cell->m_nTopMargin = m_nCellSpacing1;
    cell->m_nBottomMargin = m_nCellSpacing2;
    ApplySchemeBorders(*cell, m_nBorderScheme, row.m_nTopRule != 0);
    cell->m_label = label;
    cell->m_nSortNumber = sortNumber;
    cell->m_sortText = sortText;
    cell->m_lines = QStringList{text};
    cell->m_background = background;
    cell->m_nBackgroundIndex = backgroundIndex;
    // A style of -1 means the table's default, and index 0 is used while the table has no default
    // yet.
    cell->m_nLabelStyle = labelStyle >= 0 ? labelStyle : std::max(m_nLabelStyle, 0);
    cell->m_nTextStyle = textStyle >= 0 ? textStyle : std::max(m_nTextStyle, 0);
    // The strings are copied into the cell. If the style is not registered yet they stay as they
    // were, and adding it later does not fill them in.
    if (cell->m_nLabelStyle < m_styleRtf.size()) {
        cell->m_labelRtf = m_styleRtf[cell->m_nLabelStyle];
        cell->m_labelCss = m_styleCss[cell->m_nLabelStyle];
    }
    if (cell->m_nTextStyle < m_styleRtf.size()) {
        cell->m_textRtf = m_styleRtf[cell->m_nTextStyle];
        cell->m_textCss = m_styleCss[cell->m_nTextStyle];
    }
    cell->m_pTable = this;
    cell->m_nRow = m_nCurrentRow;

    // The plain pointer is taken before the cell is moved into the row, as the unique_ptr is empty
    // after that.
    CTableCell* added = cell.get();
    if (column < 0) {
        cell->m_nColumn = int(row.m_cells.size());
        cell->m_nX = row.m_nXInUse;
        row.m_cells.push_back(std::move(cell));
    } else {
        // Goes in before the first cell whose column number is the same or higher. The other cells
        // keep their numbers, so a number can occur twice or be left out.
        cell->m_nColumn = column;
        auto at = std::find_if(
            row.m_cells.begin(), row.m_cells.end(), [column](const auto& c) { return c->m_nColumn >= column; });
        row.m_cells.insert(at, std::move(cell));
        row.RecomputeX();
    }
    row.m_nXInUse += width;
    // On insertion the new cell was already counted by the first RecomputeX, so the addition above
    // counts it twice; this second pass restores the right sum.
    if (column >= 0)
        row.RecomputeX();

    if (flags & CTableCell::kSpanLead) {
        row.m_nFlags |= CTableRow::kHoldsSpan;
        // The span is at the left edge only if each cell before it leads a span as well. With
        // cells of 20 (lead), 60 (plain) and 20 (lead), the first adds 20 to the width continued
        // at the start of the next row, and the last adds 20 to the width continued at its end.
        bool leading = true;
        for (auto& c : row.m_cells) {
            if (c.get() == added)
                break;
            if (!c->Is(CTableCell::kSpanLead))
                leading = false;
        }
        if (leading)
            m_nPendingSpanNext += width;
        else
            m_nPendingSpanLast += width;
    }
    return added;
}

// Call this once all rows and cells are in: the work on the last row and its bottom border is not
// repeated for rows added later.
void CTableBox::FinishTable(bool thickBottom)
{
    // A table with a single row has no later row in which the span could go on.
    if (m_nPendingSpanLast > 0 && RowCount() > 1) {
        m_nCurrentRow = RowCount() - 1;
        AddCell(-1, m_nPendingSpanLast, QString(), QString(), 0, QString(), CTableCell::kSpanContinue);
    }
    m_nPendingSpanLast = 0;
    m_nPendingSpanNext = 0;
    // A rule below a row is carried over as the top border of the next one. Continuation cells are
    // left out, because the span passes through the rule.
    for (int i = 1; i < RowCount(); ++i) {
        if (!m_rows[size_t(i - 1)]->m_nRuleBelow)
            continue;
        CTableRow& row = *m_rows[size_t(i)];
        row.m_nTopRule = 1;
        for (auto& cell : row.m_cells)
            if (!cell->Is(CTableCell::kSpanContinue))
                cell->m_nTopBorder = 2;
    }
    // AddRow treats the row that was last at that moment. Cells may have been added to other rows
    // since, and the final row has not been treated at all, so every row is gone through again.
    for (auto& row : m_rows) {
        CTableCell* last = row->LastCell();
        if (last && SchemeHasSides(*last, m_nBorderScheme))
            last->m_nRightBorder = 0;
    }
    if (m_rows.empty())
        return;
    CTableRow& last = *m_rows.back();
    last.m_nFlags |= CTableRow::kLastOfGroup;
    for (auto& cell : last.m_cells) {
        // Without the thick line, schemes 1, 3 and 4 close with 0 and the others with -1. A cell
        // that ignores the scheme counts as scheme 0 and so gets -1.
        int scheme = cell->Is(CTableCell::kIgnoreScheme) ? 0 : m_nBorderScheme;
        if (thickBottom)
            cell->m_nBottomBorder = 2;
        else
            cell->m_nBottomBorder = (scheme == 1 || scheme == 3 || scheme == 4) ? 0 : -1;
    }
}

// Sets the outer frame of the whole table: the sides on each row, the top on the first row and the
// bottom on the last. Rows added afterwards are not part of it.
void CTableBox::SetRowBorders(int left, int top, int right, int bottom)
{
    if (m_rows.empty())
        return;
    for (auto& row : m_rows) {
        if (row->m_cells.empty())
            continue;
        row->m_cells.front()->SetBorders(left, -2, -2, -2);
        row->m_cells.back()->SetBorders(-2, -2, right, -2);
    }
    for (auto& cell : m_rows.front()->m_cells)
        cell->SetBorders(-2, top, -2, -2);
    for (auto& cell : m_rows.back()->m_cells)
        cell->SetBorders(-2, -2, -2, bottom);
}

// Works like SetRowBorders, with -1 as the value that leaves a side alone.
void CTableBox::SetRowBorderColours(int left, int top, int right, int bottom)
{
    if (m_rows.empty())
        return;
    for (auto& row : m_rows) {
        if (row->m_cells.empty())
            continue;
        row->m_cells.front()->SetBorderColours(left, -1, -1, -1);
        row->m_cells.back()->SetBorderColours(-1, -1, right, -1);
    }
    for (auto& cell : m_rows.front()->m_cells)
        cell->SetBorderColours(-1, top, -1, -1);
    for (auto& cell : m_rows.back()->m_cells)
        cell->SetBorderColours(-1, -1, -1, bottom);
}

void CTableBox::AddGridRows(int rows, int columns)
{
    if (columns <= 0)
        return;
    // The division drops the remainder: three columns in a width of 100 are 33 each, and one unit
    // at the right stays free.
    const int width = TableWidth() / columns;
    for (int r = 0; r < rows; ++r) {
        AddRow();
        for (int c = 0; c < columns; ++c)
            AddCell(-1, width, QString(), QString());
    }
}

// Makes the row current and appends rows until it exists: asking for row 5 in a table of 3 adds
// rows 3, 4 and 5. New rows are tied to the source row if it is valid; rows already there are left
// unchanged.
void CTableBox::SetCurrentRow(int row, int sourceRow)
{
    if (row < 0)
        return;
    CTableRow* source = sourceRow >= 0 && sourceRow < RowCount() ? Row(sourceRow) : nullptr;
    while (RowCount() <= row) {
        CTableRow* added = AddRow();
        if (source) {
            added->m_pSource = source;
            added->m_nFlags |= CTableRow::kContinuation;
        }
    }
    m_nCurrentRow = row;
}

QString CTableBox::GetStyleRtf(int style) const
{
    return style >= 0 && style < m_styleRtf.size() ? m_styleRtf[style] : QString();
}

int CTableBox::GetRowXInUse() const
{
    const CTableRow* row = GetCurrentRow();
    return row ? row->m_nXInUse : 0;
}

CTableRow* CTableBox::GetCurrentRow() const
{
    return m_nCurrentRow >= 0 && m_nCurrentRow < RowCount() ? Row(m_nCurrentRow) : nullptr;
}

// The column here is the position in the row, which can differ from the cell's own column number
// after cells were inserted or removed. A position out of range gives null.
CTableCell* CTableBox::GetCell(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        return nullptr;
    const CTableRow& r = *Row(row);
    return column >= 0 && column < r.CellCount() ? r.Cell(column) : nullptr;
}

void CTableBox::SetColumnFlag(int column, int value)
{
    if (column < 0)
        return;
    // The list grows past the column asked for, with zeros, to save resizing on each new column:
    // column 12 makes it 22 long. The value replaces the earlier flags and is not combined with
    // them.
    if (column >= m_columnFlags.size())
        m_columnFlags.resize(column + 10, 0);
    m_columnFlags[column] = value;
}

// Columns without an entry, negative ones included, count as visible.
bool CTableBox::IsColumnVisible(int column) const
{
    return column < 0 || column >= m_columnFlags.size() || !(m_columnFlags[column] & kHiddenColumn);
}

void CTableBox::RemoveRowsFrom(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    m_rows.erase(m_rows.begin() + row, m_rows.end());
    // Removing every row leaves the current row at -1; AddCell then starts a new row by itself.
    if (m_nCurrentRow >= RowCount())
        m_nCurrentRow = RowCount() - 1;
}

// --- Sorting -------------------------------------------------------------------------

void CTableBox::SetSortKey(int column, int slot, int direction, int kind)
{
    // Slots count from 1, with the lowest compared first. Entry 0 of the list is unused, and
    // SortRows starts at 1 to match.
    if (slot < 1)
        return;
    if (int(m_sortKeys.size()) <= slot)
        m_sortKeys.resize(size_t(slot) + 1);
    m_sortKeys[size_t(slot)] = SortKey{column, direction, kind};
}

void CTableBox::SortRows()
{
    // Only the unbroken run of header rows at the top stays in place; one further down is sorted
    // along with the rest.
    size_t first = 0;
    while (first < m_rows.size() && m_rows[first]->m_nHeaderRow)
        ++first;
    auto cellOf = [](const CTableRow* row, int column) -> const CTableCell* {
        // A picture cell has no key: a row of pictures sorts by the row it
        // belongs to.
        for (const CTableRow* r = row; r; r = r->m_pSource)
            for (const auto& cell : r->m_cells)
                if (cell->m_nColumn == column && !cell->Picture())
                    return cell.get();
        return nullptr;
    };
    auto less = [&](const std::unique_ptr<CTableRow>& ra, const std::unique_ptr<CTableRow>& rb) {
        for (size_t k = 1; k < m_sortKeys.size(); ++k) {
            const SortKey& key = m_sortKeys[k];
            const CTableCell* a = cellOf(ra.get(), key.column);
            const CTableCell* b = cellOf(rb.get(), key.column);
            // A key that either row lacks decides nothing, and the next key is tried.
            if (!a || !b || a->m_lines.isEmpty() || b->m_lines.isEmpty())
                continue;
            int order = 0;
            switch (key.kind) {
            case 0:
            case 5:
                order = CompareTableText(a->m_lines.first(), b->m_lines.first());
                break;
            // Kind 2 puts the sort text in front of the shown text, so rows are grouped by the
            // sort text first.
            case 2:
                order = CompareTableText(a->m_sortText + a->m_lines.first(), b->m_sortText + b->m_lines.first());
                break;
            case 1:
            case 4:
                // Compared rather than subtracted, so large numbers of opposite sign cannot
                // overflow. Kind 4 uses the sort text to settle equal numbers.
                order = a->m_nSortNumber < b->m_nSortNumber ? -1 : (a->m_nSortNumber > b->m_nSortNumber ? 1 : 0);
                if (order == 0 && key.kind == 4)
                    order = a->m_sortText.compare(b->m_sortText);
                break;
            default:
                continue;
            }
            if (key.direction < 0)
                order = -order;
            if (order != 0)
                return order < 0;
        }
        // Rows equal under all keys keep their former order, also when a key is descending,
        // because the reversal above does not reach this line.
        return ra->m_nIndex < rb->m_nIndex;
    };
    std::stable_sort(m_rows.begin() + qsizetype(first), m_rows.end(), less);
    // The numbers are renewed so that the next sort starts from this order and each cell knows its
    // new row.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->m_nIndex = int(i);
        for (auto& cell : m_rows[i]->m_cells)
            cell->m_nRow = int(i);
    }
}

// --- Row helpers ------------------------------------------------------------------------

void CTableBox::RemoveEmptyCells()
{
    for (auto& row : m_rows) {
        // Cells with only a label go too, since HasText ignores labels. The rest move left but
        // keep their widths and column numbers, and the row may now end in another cell, whose
        // right border is checked below.
        std::erase_if(row->m_cells, [](const auto& cell) { return !cell->HasText() && !cell->Picture(); });
        row->RecomputeX();
        CTableCell* last = row->LastCell();
        if (last && SchemeHasSides(*last, m_nBorderScheme))
            last->m_nRightBorder = 0;
    }
}

// Turns the label of each row's first cell into a cell of its own, after each row with more than
// one cell is split at position 1.
void CTableBox::SplitLabels()
{
    for (int i = 0; i < RowCount(); ++i) {
        if (Row(i)->CellCount() > 1)
            SplitRowAt(i, 1);
    }
    for (auto& row : m_rows) {
        if (row->m_cells.empty())
            continue;
        CTableCell& first = *row->m_cells.front();
        auto label = std::make_unique<CTableCell>();
        label->CopyFormatting(first);
        label->m_nColumn = 0;
        label->m_label = first.m_label;
        label->m_nLabelWidth = first.m_nLabelWidth;
        // The new cell takes its width from the old one, so the row stays as wide as before: a
        // cell of 100 with a label of 30 becomes 30 and 70. The label width must be known by now,
        // as 0 would give a label cell without width.
        label->m_nWidth = first.m_nLabelWidth;
        first.m_label.clear();
        first.m_nWidth = std::max(0, first.m_nWidth - label->m_nWidth);
        first.m_nLabelWidth = 0;
        first.m_nColumn = 1;
        row->m_cells.insert(row->m_cells.begin(), std::move(label));
        row->RecomputeX();
    }
    m_nSplitLabels = 1;
}

// Gives each line of a cell its own row, so that afterwards no cell has more than one line, then
// loads the pictures of media cells and renumbers the rows.
void CTableBox::ExpandMultiLineRows()
{
    // Goes from the bottom up, so that inserted rows do not shift the ones still to be visited.
    for (int r = RowCount() - 1; r >= 0; --r) {
        CTableRow& row = *Row(r);
        int lines = 1;
        for (auto& cell : row.m_cells)
            lines = std::max(lines, int(cell->m_lines.size()));
        if (lines <= 1)
            continue;
        const bool keepsSides = m_nBorderScheme == 1 || m_nBorderScheme == 3;
        std::vector<std::unique_ptr<CTableRow>> added;
        // A row whose fullest cell has three lines gets two more rows, and cells with fewer lines
        // are blank there. Label and picture stay in the first row, because CopyFormatting leaves
        // them out.
        for (int k = 1; k < lines; ++k) {
            auto next = std::make_unique<CTableRow>();
            next->m_pTable = this;
            // The source pointer survives the insertion below, which moves the row pointers and
            // not the rows.
            next->m_pSource = &row;
            next->m_nFlags = CTableRow::kContinuation;
            next->m_nHeaderRow = row.m_nHeaderRow;
            next->m_nHeight = row.m_nHeight;
            for (auto& cell : row.m_cells) {
                auto copy = std::make_unique<CTableCell>();
                copy->CopyFormatting(*cell);
                copy->m_lines = QStringList{k < cell->m_lines.size() ? cell->m_lines[k] : QString()};
                copy->m_lineHeights = QList<int>{k < cell->m_lineHeights.size() ? cell->m_lineHeights[k] : 0};
                copy->m_lineStarts = QList<int>{0};
                if (!keepsSides) {
                    copy->m_nTopBorder = -1;
                    copy->m_nBottomBorder = -1;
                }
                next->m_cells.push_back(std::move(copy));
            }
            next->RecomputeX();
            added.push_back(std::move(next));
        }
        // The rule below belongs under the last line, so it moves to the last new row. The bottom
        // borders follow in the same way, unless the scheme keeps borders between the lines.
        added.back()->m_nRuleBelow = row.m_nRuleBelow;
        row.m_nRuleBelow = 0;
        if (!keepsSides) {
            CTableRow& lastNew = *added.back();
            for (size_t c = 0; c < row.m_cells.size() && c < lastNew.m_cells.size(); ++c) {
                lastNew.m_cells[c]->m_nBottomBorder = row.m_cells[c]->m_nBottomBorder;
                row.m_cells[c]->m_nBottomBorder = -1;
            }
        }
        // The first row is cut to its first line only now, after the copies have taken theirs.
        // value(0) gives an empty text or 0 if a list has no entry.
        for (auto& cell : row.m_cells) {
            cell->m_lines = QStringList{cell->m_lines.value(0)};
            cell->m_lineHeights = QList<int>{cell->m_lineHeights.value(0)};
            cell->m_lineStarts = QList<int>{0};
        }
        m_rows.insert(m_rows.begin() + r + 1, std::make_move_iterator(added.begin()),
            std::make_move_iterator(added.end()));
    }
    // Cells that name a media record show its picture.
    static const QString kMediaMark = QStringLiteral("[MEDIA]");
    for (auto& row : m_rows) {
        for (auto& cell : row->m_cells) {
            // The cell must hold exactly one line that starts with the mark, and the settings must
            // offer a picture lookup.
            if (!m_settings.mediaPicture || cell->m_lines.size() != 1 || !cell->m_lines.first().startsWith(kMediaMark))
                continue;
            bool ok = false;
            // For "[MEDIA] 12" the id is 12. If the rest is not a positive number, or no picture
            // comes back, the text stays as it is.
            const int mediaId = cell->m_lines.first().mid(kMediaMark.size()).trimmed().toInt(&ok);
            if (!ok || mediaId <= 0)
                continue;
            if (std::unique_ptr<CPictureBox> picture = m_settings.mediaPicture(mediaId)) {
                cell->m_pTable = this;
                cell->SetPicture(std::move(picture));
                cell->m_lines = QStringList{QString()};
                // The row is marked directly because the cells' row numbers are not brought up to
                // date until the loop below.
                row->m_nFlags |= CTableRow::kHoldsSpan;
            }
        }
    }
    for (int i = 0; i < RowCount(); ++i) {
        Row(i)->m_nIndex = i;
        for (auto& cell : Row(i)->m_cells)
            cell->m_nRow = i;
    }
}

// Passes on the lines of rich cells only, row by row, followed by the caption of each cell
// picture, whether the cell is rich or not.
void CTableBox::CollectFootnotes(const std::function<void(const QString& line)>& collect)
{
    for (auto& row : m_rows)
        for (auto& cell : row->m_cells) {
            if (cell->Is(CTableCell::kRich))
                for (const QString& line : cell->m_lines)
                    collect(line);
            // A cell picture's caption carries notes and index entries too.
            if (CPictureBox* picture = cell->Picture())
                collect(picture->GetCaptionText());
        }
}

// When case does not matter, only the cell's line is put in upper case, so the caller must pass
// the text in upper case already. Labels and picture captions are not searched.
bool CTableBox::ContainsText(const QString& text, bool matchCase) const
{
    for (const auto& row : m_rows)
        for (const auto& cell : row->m_cells)
            for (const QString& line : cell->m_lines)
                if ((matchCase ? line : line.toUpper()).contains(text))
                    return true;
    return false;
}

// --- Table: file record ----------------------------------------------------------------

namespace {
// The table whose rows are being read, per document (reading is one at a time).
QHash<const CGenDoc*, CTableBox*>& TablesBeingRead()
{
    static QHash<const CGenDoc*, CTableBox*> tables;
    return tables;
}
} // namespace

// Returns null when no table of this document is being read.
CTableBox* CTableBox::BeingRead(const CGenDoc* document)
{
    return TablesBeingRead().value(document, nullptr);
}

void CTableBox::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring()) {
        // An output form that keeps no records gets the table's output instead, without the base
        // object's data.
        if (!archive.Form().KeepsRecords()) {
            WriteOutputForm(archive);
            return;
        }
        CDrawObj::Serialize(archive);
        WriteRecord(archive);
        return;
    }
    CDrawObj::Serialize(archive);
    if (!archive.Failed())
        ReadRecord(archive);
}

// ReadRecord mirrors this order, so a field added here must be added there at the same place and
// under a version test. The sort keys are not stored.
void CTableBox::WriteRecord(CLayoutArchive& archive)
{
    archive.WriteInt(qint32(m_rows.size()));
    for (auto& row : m_rows)
        row->Serialize(archive);
    archive.WriteInt(0); // the pens are a drawing cache
    for (int v : {m_nAvailableHeight, m_nKept1, m_nAlignment, m_nKept2, m_nLabelStyle, m_nTextStyle, m_nRowHeight})
        archive.WriteInt(v);
    WriteIntList(archive, m_columnFlags);
    WriteIntList(archive, m_pageFirstRows);
    WriteIntList(archive, m_pageOffsets);
    for (int v : {m_nHeaderHeight, m_nTableFlags, m_nBorderScheme})
        archive.WriteInt(v);
    WriteIntList(archive, m_styleLineHeights);
    archive.WriteInt(m_nCellSpacing1);
    archive.WriteInt(m_nCellSpacing2);
    for (const QString& s : {m_cellTexts, m_cellTexts2, m_string3})
        archive.WriteString(s);
    for (int v : {m_nLastOutputFormat, m_nWidestLabel, m_nSplitLabels, m_nKept3, m_nKept4, m_nKept5})
        archive.WriteInt(v);
    archive.WriteInt(qint32(m_styles.size()));
    for (const CLogFontEx& font : m_styles)
        WriteFontRecord(archive, font);
    for (const QStringList* list : {&m_styleRtf, &m_styleCss}) {
        archive.WriteInt(qint32(list->size()));
        for (const QString& s : *list)
            archive.WriteString(s);
    }
    archive.WriteInt(m_nPendingSpanNext);
    archive.WriteInt(m_nPendingSpanLast);
}

void CTableBox::ReadRecord(CLayoutArchive& archive)
{
    CGenDoc* doc = archive.GetDocument();
    if (doc)
        TablesBeingRead().insert(doc, this);
    // Removes the table from the registry on every way out, including the early returns. Otherwise
    // a later BeingRead could return a table that no longer exists.
    struct Done {
        CGenDoc* doc;
        ~Done()
        {
            if (doc)
                TablesBeingRead().remove(doc);
        }
    } done{doc};

    // A row without cells is 11 integers.
    const qint64 rows = archive.ReadCount(44);
    if (rows < 0)
        return;
    // Old files did not keep the pages of their rows right: the report's
    // page counter and running height are brought up to date row by row.
    CReportState* report = ReportStateOf(doc);
    for (qint64 i = 0; i < rows; ++i) {
        auto row = std::make_unique<CTableRow>();
        row->Serialize(archive);
        if (archive.Failed())
            return;
        // Also covers an archive without a document, where rows and cells could not look up their
        // table.
        row->m_pTable = this;
        for (auto& cell : row->m_cells)
            cell->m_pTable = this;
        if (report && archive.FileVersion() <= kVersionRowPaging) {
            // A row stored for a later page moves the report there. Otherwise a row that does not
            // fit opens a new page: with a limit of 1000 and a running height of 980, a row of 30
            // goes to the next page, where the height is then 30.
            const int page = m_nFirstPage + row->m_nPageOffset;
            if (page > report->m_nRunningPage) {
                report->m_nRunningPage = page;
                report->m_nRunningY = 0;
            } else if (report->m_nRunningY + row->m_nHeight > m_settings.pageLimit) {
                ++report->m_nRunningPage;
                report->m_nRunningY = 0;
            }
            report->m_nRunningY += row->m_nHeight;
        }
        m_rows.push_back(std::move(row));
    }
    // Only the count is read, to keep the place in the record; the pens themselves are not
    // restored.
    const qint64 pens = archive.ReadCount(0, 1000);
    if (pens < 0)
        return;
    for (int* v : {&m_nAvailableHeight, &m_nKept1, &m_nAlignment, &m_nKept2, &m_nLabelStyle, &m_nTextStyle,
             &m_nRowHeight})
        *v = archive.ReadInt();
    if (!ReadIntList(archive, m_columnFlags) || !ReadIntList(archive, m_pageFirstRows)
        || !ReadIntList(archive, m_pageOffsets))
        return;
    for (int* v : {&m_nHeaderHeight, &m_nTableFlags, &m_nBorderScheme})
        *v = archive.ReadInt();
    if (!ReadIntList(archive, m_styleLineHeights))
        return;
    m_nCellSpacing1 = archive.ReadInt();
    m_nCellSpacing2 = archive.ReadInt();
    for (QString* s : {&m_cellTexts, &m_cellTexts2, &m_string3})
        *s = archive.ReadString();
    for (int* v : {&m_nLastOutputFormat, &m_nWidestLabel, &m_nSplitLabels, &m_nKept3, &m_nKept4, &m_nKept5})
        *v = archive.ReadInt();
    const qint64 styles = archive.ReadCount(8, 10000);
    if (styles < 0)
        return;
    m_styles.clear();
    for (qint64 i = 0; i < styles; ++i) {
        CLogFontEx font;
        if (!ReadFontRecord(archive, font))
            return;
        m_styles.append(font);
    }
    for (QStringList* list : {&m_styleRtf, &m_styleCss}) {
        const qint64 n = archive.ReadCount(1, 10000);
        if (n < 0)
            return;
        list->clear();
        for (qint64 i = 0; i < n && !archive.Failed(); ++i)
            list->append(archive.ReadString());
    }
    m_nPendingSpanNext = archive.ReadInt();
    m_nPendingSpanLast = archive.ReadInt();
    // The options are not in the record and come from the document.
    if (doc)
        m_pOptions = doc->m_pOptions;
    // There is at least one page, starting at row 0, and one offset for each page start. If the
    // stored lists differ in length, the offsets are all reset to 0.
    if (m_pageFirstRows.isEmpty())
        m_pageFirstRows = {0};
    if (m_pageOffsets.size() != m_pageFirstRows.size())
        m_pageOffsets = QList<int>(m_pageFirstRows.size(), 0);
}

// Pictures from older files are linked here and not during reading, because a cell may be read
// before the picture it refers to is in the document's list.
void CTableBox::AfterLoad(CGenDoc* document)
{
    CDrawObj::AfterLoad(document);
    for (auto& row : m_rows)
        for (auto& cell : row->m_cells)
            cell->ResolvePicture(document);
}
