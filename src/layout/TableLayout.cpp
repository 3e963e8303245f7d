// Column widths, row heights, page splitting and drawing of tables.
#include "layout/DrawTable.h"

#include "layout/FlowPage.h"
#include "layout/FootnoteMarks.h"
#include "layout/GenDoc.h"
#include "layout/ReportState.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "layout/RichTextFormatter.h"

#include "foundation/RtfConverter.h"
#include "foundation/RtfTextHelpers.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>
#include <utility>
#include <unordered_map>
#include <vector>

namespace {

// The ink of a cell style: the colour of its font (a Windows colour value,
// red in the low byte).
QColor TableInkOf(const CLogFontEx& style)
{
    // Taken apart byte by byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
    // ignored.
    const quint32 c = style.colour;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Measure tests its limit with "less than", so a height of this value or more means the cell is
// never cut.
constexpr int kNoLimit = 99999;
// The tallest a rich line may be, in page units, before Measure breaks it into parts marked with
// kShareLine. DrawOnPage can then end a page between two parts.
constexpr int kRichPartLimit = 300;
// Used when the owning document has no header text of its own. The outer group is left open
// because the cell's text is appended to it. The space at the end closes the \fs20 control word,
// so a text beginning with a digit is not read as part of the number.
const QString kTableDefaultHeader =
    QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\plain\\f0\\fs20 ");

// The measuring font of a style, in reference-device units.
QFont TableMeasureFont(const CLogFontEx& description)
{
    // The sign of lfHeight is dropped and the value scaled to page units: -216 becomes 216 * 100 /
    // 720 = 30. The result is then turned into pixels of the reference device and rounded. At
    // least 1 is passed on, because Qt refuses a pixel size of zero or less.
    QFont font(description.lfFaceName);
    const double pageUnits = std::abs(description.lfHeight) * 100.0 / 720.0;
    font.setPixelSize(std::max(1, int(pageUnits * CRichTextFormatter::DeviceUnitsPerPageUnit() + 0.5)));
    font.setWeight(description.lfWeight > 400 ? QFont::Bold : QFont::Normal);
    font.setItalic(description.lfItalic);
    font.setUnderline(description.lfUnderline);
    return font;
}

// The measuring fonts' metrics, kept for the program's run: a table
// measures every cell several times.
const QFontMetricsF& TableFontMetrics(const CLogFontEx& description)
{
    // The tables keep pointers to these metrics between measurements: a
    // node-based map keeps every entry where it is when it grows (a QHash
    // moves its values when it rehashes).
    static std::unordered_map<QString, QFontMetricsF> cache;
    // The key holds each field TableMeasureFont reads; a field newly read there has to join the
    // key, or two different fonts would share one entry. The device's address is part of it
    // because metrics made for one device do not hold on another. The map has no lock, which is
    // why the worker threads of MeasureCellsAhead build metrics of their own instead of calling
    // this.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(description.lfFaceName)
                            .arg(description.lfHeight)
                            .arg(description.lfWeight)
                            .arg(int(description.lfItalic))
                            .arg(int(description.lfUnderline))
                            .arg(quintptr(CRichTextFormatter::ReferenceDevice()));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, QFontMetricsF(TableMeasureFont(description), CRichTextFormatter::ReferenceDevice()))
                 .first;
    return it->second;
}

// Texts measured in a font (its metrics on the reference device) at a
// width (-1: unwrapped), kept for the thread's run.
struct TableTextKey {
    // The address alone stands for font and device together. That works because TableFontMetrics
    // never removes or moves an entry, so equal fonts on the same device give the same pointer for
    // the whole run.
    const QFontMetricsF* metrics = nullptr;
    QString text;
    int width = -1;
    bool operator==(const TableTextKey&) const = default;
};
// Hashes the same three members the defaulted comparison looks at; a member added to the key
// belongs in both.
size_t qHash(const TableTextKey& key, size_t seed)
{
    return qHashMulti(seed, quintptr(key.metrics), key.text, key.width);
}
// Two lists of equal length holding character positions in the text, the end being one past the
// last character. Line k is text.mid(starts[k], ends[k] - starts[k]).
struct TableWrappedLines {
    QList<int> starts, ends;
};
// Widths are kept under the key width -1, wrapped lines under the page-unit width they were broken
// at. One text may therefore have several entries in wraps but has one per font in widths.
struct TableTextMeasures {
    QHash<TableTextKey, int> widths;
    QHash<TableTextKey, TableWrappedLines> wraps;
};
// Kept measures are let go in one piece once there are this many.
constexpr qsizetype kTableKeptMeasures = 1 << 18;
// A table's plain lines are measured ahead on up to this many threads when
// at least this many are not measured yet.
constexpr int kTableMeasureThreads = 6;
constexpr int kTableMeasureAheadAtLeast = 256;
// Handed out by reference so that SetMeasureAheadThreads can put in a new count and return the old
// one.
int& TableMeasureAheadThreads()
{
    static int threads = kTableMeasureThreads;
    return threads;
}
// One store per thread, so no lock is needed. What a worker thread measures does not appear in the
// store of the thread that lays out the table until that thread calls TableMetrics::Keep.
TableTextMeasures& KeptTableTextMeasures()
{
    thread_local TableTextMeasures kept;
    return kept;
}

// The width of a text in page units, and its lines wrapped at a width:
// the one way a table measures a plain text, on whichever thread.
int TableTextWidthOn(const QFontMetricsF& metrics, const QString& text)
{
    return DeviceToPageUnits(metrics.horizontalAdvance(text));
}
// Lets Qt break the text at word boundaries on the reference device and notes where each line
// begins and ends. Measure takes the cell's height from these breaks and DrawCellPart draws by
// them, so both have to come from this one function.
TableWrappedLines TableWrapOn(const QFont& font, const QString& text, int width)
{
    QTextLayout layout(text, font, CRichTextFormatter::ReferenceDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // The layout works in device units while the tables count in page units, so the width is
    // converted before it is used.
    const double w = width * CRichTextFormatter::DeviceUnitsPerPageUnit();
    TableWrappedLines lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what decides how many characters the line takes, so its start and
        // length are read after this call. A width below one device unit is raised to 1.
        line.setLineWidth(std::max(1.0, w));
        lines.starts.append(line.textStart());
        lines.ends.append(line.textStart() + line.textLength());
    }
    layout.endLayout();
    return lines;
}

// Measures plain texts of the table's styles in page units.
class TableMetrics
{
public:
    // Cheap to make, so callers create one on the spot. The metrics pointers it finds are stored
    // in the table itself and outlive it; the table must outlive this object.
    explicit TableMetrics(const CTableBox& table) : m_table(table) {}

    const QFontMetricsF& Of(int style)
    {
        // Slot 0 belongs to the default font, used for a style number outside the table's list;
        // style s has slot s + 1. With three styles there are four slots, and style 2 is found in
        // slot 3.
        const int index = style >= 0 && style < m_table.m_styles.size() ? style + 1 : 0;
        QPaintDevice* device = CRichTextFormatter::ReferenceDevice();
        // The pointers are dropped when the reference device or the number of styles has changed.
        // A style altered in place with the count unchanged is not noticed by this test, so its
        // old metrics stay in use until m_measureCache is emptied.
        if (m_table.m_measureDevice != device || m_table.m_measureCache.size() != size_t(m_table.m_styles.size()) + 1) {
            m_table.m_measureCache.assign(size_t(m_table.m_styles.size()) + 1, nullptr);
            m_table.m_measureDevice = device;
        }
        const QFontMetricsF*& metrics = m_table.m_measureCache[size_t(index)];
        if (!metrics)
            metrics = &TableFontMetrics(index > 0 ? m_table.m_styles[index - 1] : CLogFontEx());
        return *metrics;
    }
    int Width(int style, const QString& text)
    {
        // A table's cells are measured again for each layout of it: a text
        // in a font is measured once.
        const QFontMetricsF& metrics = Of(style);
        TableTextMeasures& kept = KeptTableTextMeasures();
        const TableTextKey key{&metrics, text, -1};
        if (const auto found = kept.widths.constFind(key); found != kept.widths.cend())
            return *found;
        const int width = TableTextWidthOn(metrics, text);
        if (kept.widths.size() >= kTableKeptMeasures)
            kept.widths.clear();
        kept.widths.insert(key, width);
        return width;
    }
    // The height of a single line in the style. Wrapped multiplies it by the number of lines, and
    // cutting and drawing divide a text by the same value.
    int Height(int style) { return DeviceHeightToPageUnits(Of(style).height()); }
    // The height of the text wrapped at the width, and the start of each line.
    int Wrapped(int style, const QString& text, int width, QList<int>* lineStarts, QList<int>* lineEnds)
    {
        // The metrics stand for the font on the reference device: the
        // lines of a text in a font at a width are found once.
        TableTextMeasures& kept = KeptTableTextMeasures();
        // Wrapped lines depend on the width as well as on the font, so the width is part of this
        // key.
        const TableTextKey key{&Of(style), text, width};
        auto found = kept.wraps.constFind(key);
        if (found == kept.wraps.cend()) {
            const TableWrappedLines lines = TableWrapOn(TableMeasureFont(StyleFont(style)), text, width);
            // The store is emptied before the insertion, never after it, because found must still
            // point at a live entry when the lines are read below.
            if (kept.wraps.size() >= kTableKeptMeasures)
                kept.wraps.clear();
            found = kept.wraps.insert(key, lines);
        }
        // The positions are appended to the caller's lists, not put in place of what they hold, so
        // the lists have to be empty on entry for their indices to match the line numbers.
        if (lineStarts)
            lineStarts->append(found->starts);
        if (lineEnds)
            lineEnds->append(found->ends);
        // Three lines of a font 16 units high make 48. No extra spacing is added between lines.
        return int(found->starts.size()) * Height(style);
    }
    // The font description a style measures in.
    CLogFontEx StyleFont(int style) const
    {
        return style >= 0 && style < m_table.m_styles.size() ? m_table.m_styles[style] : CLogFontEx();
    }
    // Whether the width of the text, and its lines at the width where the
    // width exceeds it, are kept already.
    bool Known(int style, const QString& text, int width)
    {
        // A width alone is not enough when the text is too wide. With a kept width of 120 and a
        // cell text width of 100, the lines broken at 100 must be kept too, or the text still
        // counts as unknown.
        const TableTextMeasures& kept = KeptTableTextMeasures();
        const QFontMetricsF* metrics = &Of(style);
        const auto found = kept.widths.constFind(TableTextKey{metrics, text, -1});
        return found != kept.widths.cend()
            && (*found <= width || kept.wraps.contains(TableTextKey{metrics, text, width}));
    }
    // Room kept for this many more measures of either kind.
    void MakeRoom(qsizetype more)
    {
        // Makes space once so that the maps do not rehash over and over while the results of the
        // worker threads are stored. The size asked for is capped at the number of measures that
        // are kept at most.
        TableTextMeasures& kept = KeptTableTextMeasures();
        kept.widths.reserve(std::min(kept.widths.size() + more, kTableKeptMeasures));
        kept.wraps.reserve(std::min(kept.wraps.size() + more, kTableKeptMeasures));
    }
    // Keeps measures made elsewhere (another thread) as if made here.
    void Keep(int style, const QString& text, int textWidth, int wrapWidth, const TableWrappedLines* lines)
    {
        // Unlike Width and Wrapped, this does not empty a full store but leaves the new measure
        // out. Nothing is lost by that except time, since the text is then measured when Measure
        // asks for it.
        TableTextMeasures& kept = KeptTableTextMeasures();
        const QFontMetricsF* metrics = &Of(style);
        if (kept.widths.size() < kTableKeptMeasures)
            kept.widths.insert(TableTextKey{metrics, text, -1}, textWidth);
        if (lines && kept.wraps.size() < kTableKeptMeasures)
            kept.wraps.insert(TableTextKey{metrics, text, wrapWidth}, *lines);
    }

private:
    const CTableBox& m_table;
};

QString TableHeaderOf(const CTableCell& cell)
{
    // A cell without a table, a table without an owner and a document without header text all end
    // at the default header, so rich text always has a font table in front of it.
    const CGenDoc* doc = cell.m_pTable ? cell.m_pTable->m_pOwner : nullptr;
    return doc && !doc->m_DocText.isEmpty() ? doc->m_DocText : kTableDefaultHeader;
}

QString RichWorking(const CTableCell& cell, const QString& line)
{
    // Positions such as m_lineStarts are found by the formatter in a text built here. DrawCellPart
    // builds its text from the same pieces with the alignment setting added before the line, so a
    // change to the order here concerns that method too.
    return TableHeaderOf(cell) + cell.m_textRtf + line + RtfOutput::kParagraphEnd;
}

} // namespace

// --- Cell measuring ---------------------------------------------------------------------

int CTableCell::PlainTextWidth() const
{
    // Relies on the label width stored by the last Measure, so it is valid once the label has been
    // measured.
    return PlainTextWidthWith(m_nLabelWidth);
}

int CTableCell::PlainTextWidthWith(int labelWidth) const
{
    // The label and a fixed 10 units are taken off, and 15 more unless the label ends in a space;
    // an empty label counts as not ending in one. A cell 200 wide with a label of 40 gives 200 -
    // 40 - 10 - 15 = 135. Without a width of its own the cell uses the table's, or 100 when it has
    // no table. The label width is a parameter so that MeasureCellsAhead can ask before the cell
    // has stored it.
    const int cellWidth = m_nWidth > 0 ? m_nWidth : (m_pTable ? m_pTable->TableWidth() : 100);
    int textWidth = cellWidth - labelWidth - 10;
    if (!m_label.endsWith(QLatin1Char(' ')))
        textWidth -= 15;
    return std::max(textWidth, 1);
}

void CTableCell::Measure(int heightLimit, QStringList* rest)
{
    // Finds the cell's height from its lines, label, margins and picture at its present width, and
    // stores the height of each line. Given a height limit and a list for the rest, it also cuts
    // the cell: what fits stays and the remaining lines go to the list. Without the list the cell
    // is measured whole even if a limit is given.
    if (!m_pTable)
        return;
    TableMetrics metrics(*m_pTable);
    // The label comes first because PlainTextWidth below subtracts the width stored here.
    m_nLabelWidth = m_label.isEmpty() ? 0 : metrics.Width(m_nLabelStyle, m_label);
    m_nLabelHeight = m_label.isEmpty() ? 0 : metrics.Height(m_nLabelStyle);
    int height = std::max(m_nMinHeight, m_nLabelHeight + m_nTopMargin + m_nBottomMargin);
    const int textWidth = PlainTextWidth();

    // Parts left from an earlier split join their lines again.
    for (int i = int(m_lines.size()) - 1; i > 0; --i) {
        // The text of such an entry lives in the line before it, so removing the entry loses
        // nothing. Going from the end downwards keeps the indices still to be visited valid. Entry
        // 0 is left alone, since there is no earlier line it could continue.
        if (m_lines[i] != kShareLine)
            continue;
        m_lines.removeAt(i);
        if (i < m_lineHeights.size())
            m_lineHeights.removeAt(i);
        if (i < m_lineStarts.size())
            m_lineStarts.removeAt(i);
    }
    m_lineHeights.resize(m_lines.size());
    m_lineStarts.resize(m_lines.size());
    // After the parts are joined again each entry is a line of its own and starts at its first
    // character. The parts made further down get their own starts.
    std::fill(m_lineStarts.begin(), m_lineStarts.end(), 0);

    m_bWrapped = false;
    m_nWidestLine = 0;
    m_nTallestLine = 0;
    int used = 0;
    // The limit covers the whole cell, while used counts lines alone, so the margins are taken off
    // before the two are compared.
    const int room = heightLimit < kNoLimit ? heightLimit - m_nTopMargin - m_nBottomMargin : kNoLimit;
    CRichTextFormatter& formatter = TheRichTextFormatter();
    // Cuts the cell before line i, the part of it that fits staying.
    auto cutAt = [&](int i, const QString& kept, const QString& left) {
        if (!rest)
            return;
        QStringList tail;
        if (!left.isEmpty())
            tail.append(left);
        // Parts of a divided line are left out of the tail: they hold no text, and the line they
        // belong to passes its own text on.
        for (int k = i + 1; k < m_lines.size(); ++k)
            if (m_lines[k] != kShareLine)
                tail.append(m_lines[k]);
        *rest = tail;
        // A line of which nothing stays is removed, except the first, which stays as an empty line
        // so that the cell keeps at least one. With four lines and a cut at index 2, two entries
        // remain when nothing of that line fits and three when some of it does.
        const int keep = kept.isEmpty() && i > 0 ? i : i + 1;
        if (!kept.isEmpty() || i == 0)
            m_lines[i] = kept;
        m_lines.resize(keep);
        m_lineHeights.resize(keep);
        m_lineStarts.resize(keep);
    };
    for (int i = 0; i < m_lines.size(); ++i) {
        int lineWidth = 0, lineHeight = 0;
        bool cut = false;
        if (Is(kRich)) {
            const QString working = RichWorking(*this, m_lines[i]);
            // Called without a drawing context and with the measuring flag, the formatter leaves
            // the size of the text in rect. The tall bottom keeps the height from being limited
            // here.
            PageRect rect{0, 0, textWidth, CRichTextFormatter::kMeasureBottom};
            formatter.DrawRichText(nullptr, working, 0, -1, &rect, CRichTextFormatter::kMeasure, 0xFFFFFF);
            lineWidth = rect.Width();
            lineHeight = rect.Height();
            if (room < kNoLimit && used + lineHeight > room && rest) {
                PageRect fit{0, 0, textWidth, std::max(0, room - used)};
                // The formatter is asked how far the text gets in the space left. An end of 0
                // means that nothing fits: the kept part is then emptied and the complete line
                // goes to the next page.
                const int end = formatter.MeasureRichText(working, 0, -1, &fit);
                QString first = m_lines[i];
                QString tail = m_lines[i];
                int keptHeight = 0;
                if (end > 0) {
                    CRtfConverter converter;
                    tail = converter.SplitAt(first, end);
                    keptHeight = std::max(0, fit.Height());
                } else {
                    first.clear();
                }
                cutAt(i, first, tail);
                lineHeight = keptHeight;
                cut = true;
            } else if (lineHeight > kRichPartLimit) {
                // A tall line is drawn in parts that each fit a page.
                int start = 0, insertAt = i + 1, left = lineHeight;
                QList<int> parts;
                while (left > kRichPartLimit && parts.size() < 1000) {
                    PageRect fit{0, 0, textWidth, kRichPartLimit};
                    const int next = formatter.MeasureRichText(working, start, -1, &fit);
                    // Without progress the same position would be measured again and again. When
                    // this happens on the first try no parts exist, and the line is kept as a
                    // single tall entry.
                    if (next <= start)
                        break;
                    parts.append(std::max(1, fit.Height()));
                    left -= parts.last();
                    start = next;
                    // The three lists are read by the same index everywhere, so an entry put into
                    // one has to be put into the others at the same place.
                    m_lines.insert(insertAt, kShareLine);
                    m_lineHeights.insert(insertAt, 0);
                    m_lineStarts.insert(insertAt, start);
                    ++insertAt;
                }
                if (!parts.isEmpty()) {
                    m_lineHeights[i] = parts.first();
                    for (int k = 1; k < parts.size(); ++k)
                        m_lineHeights[i + k] = parts[k];
                    m_lineHeights[i + int(parts.size())] = std::max(0, left);
                    for (int k = 0; k <= parts.size(); ++k) {
                        used += m_lineHeights[i + k];
                        m_nTallestLine = std::max(m_nTallestLine, m_lineHeights[i + k]);
                    }
                    m_nWidestLine = std::max(m_nWidestLine, lineWidth);
                    // Steps over the parts just made; otherwise the loop would measure the marker
                    // as if it were text.
                    i += int(parts.size());
                    continue;
                }
            }
        } else {
            const QString line = m_lines[i];
            lineWidth = metrics.Width(m_nTextStyle, line);
            lineHeight = metrics.Height(m_nTextStyle);
            QList<int> starts, ends;
            // Breaking the text is needed just when it is wider than the cell's text width. The
            // line then counts as exactly that width, and m_bWrapped tells DrawCellPart to look
            // for line breaks.
            if (lineWidth > textWidth) {
                lineHeight = metrics.Wrapped(m_nTextStyle, line, textWidth, &starts, &ends);
                lineWidth = textWidth;
                m_bWrapped = true;
            }
            if (room < kNoLimit && used + lineHeight > room && rest) {
                // Whole wrapped lines are kept. With room 100, 40 used and lines of 16, (100 - 40)
                // / 16 = 3 lines fit: of five lines the text up to ends[2] stays, the text from
                // starts[3] goes on, and the kept height is 48. A text that was not wrapped has no
                // starts, so it moves as a whole.
                const int oneLine = std::max(1, metrics.Height(m_nTextStyle));
                const int fitting = std::max(0, (room - used) / oneLine);
                if (fitting > 0 && fitting < starts.size()) {
                    cutAt(i, line.left(ends[fitting - 1]).trimmed(), line.mid(starts[fitting]));
                    lineHeight = fitting * oneLine;
                } else {
                    cutAt(i, QString(), line);
                    lineHeight = 0;
                }
                cut = true;
            }
        }
        // The test is needed after a cut, because cutAt may have removed entry i altogether.
        if (i < m_lineHeights.size())
            m_lineHeights[i] = lineHeight;
        used += lineHeight;
        m_nWidestLine = std::max(m_nWidestLine, lineWidth);
        m_nTallestLine = std::max(m_nTallestLine, lineHeight);
        if (cut)
            break;
    }
    // Stored before the next line, since PictureRoom reads it to learn whether the cell has any
    // text.
    m_nLinesHeight = used;
    height = std::max(height, used + m_nTopMargin + m_nBottomMargin + PictureRoom());
    // A picture gives the cell at least its own size, with the spacing on both sides if it has
    // media. This covers the cell with a picture and no text, for which PictureRoom returns 0.
    if (CPictureBox* picture = Picture()) {
        const int spacing = picture->Media() ? m_pTable->m_settings.pictureSpacing : 0;
        height = std::max(height, picture->GetTotalHeight() + 2 * spacing);
        m_nWidestLine = std::max(m_nWidestLine, picture->GetTotalWidth() + 2 * spacing);
    }
    m_nHeight = height;
}

int CTableCell::PictureRoom() const
{
    // The height that text is moved down by to stand below the cell's picture. It is 0 for a cell
    // without text height, where the picture may use the cell alone. Measure, SplitAtHeight and
    // DrawCellPart all add it, so measured and drawn positions agree.
    CPictureBox* picture = Picture();
    if (!picture || m_nLinesHeight <= 0)
        return 0;
    const int spacing = picture->Media() && m_pTable ? m_pTable->m_settings.pictureSpacing : 0;
    return picture->GetTotalHeight() + 2 * spacing;
}

int CTableCell::SplitAtHeight(int height)
{
    // The line that crosses the height continues on the next page.
    int top = m_nTopMargin + PictureRoom();
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i] == kShareLine)
            continue;
        const int h = m_lineHeights.value(i);
        if (top + h <= height) {
            top += h;
            continue;
        }
        // A plain text, or a rich line that begins at or below the height, is not divided here;
        // the cell is left as it is and the position above that line is returned.
        if (top >= height || !Is(kRich))
            return top;
        const QString working = RichWorking(*this, m_lines[i]);
        const int cellWidth = (m_nWidth > 0 ? m_nWidth : (m_pTable ? m_pTable->TableWidth() : 100)) - m_nLabelWidth
            - 25;
        PageRect fit{0, 0, std::max(1, cellWidth), height - top};
        const int next = TheRichTextFormatter().MeasureRichText(working, m_lineStarts.value(i), -1, &fit);
        if (next <= m_lineStarts.value(i))
            return top;
        const int first = std::max(0, fit.Height());
        // The crossing line becomes two entries whose heights together are the old one. For a line
        // of 120 starting at 10 and a cut at 80, the formatter gets 70 units; if its text takes 64
        // of them, the entries are 64 and 56 high and 74 is returned.
        m_lines.insert(i + 1, kShareLine);
        m_lineHeights.insert(i + 1, std::max(0, h - first));
        m_lineStarts.insert(i + 1, next);
        m_lineHeights[i] = first;
        return top + first;
    }
    return top;
}

QString CTableCell::GetLineText(int line, int* running, unsigned flags)
{
    // Replaces the note marks of a rich line by numbers and collects the notes in the cell.
    // Because the notes and references are appended, a second call for the same line would add
    // them twice; CollectCellTexts empties both before it begins. A line without marks comes back
    // unchanged and leaves running as it was.
    if (line < 0 || line >= m_lines.size())
        return QString();
    if (!Is(kRich) || !m_lines[line].contains(QLatin1String("\\chftn")))
        return m_lines[line];
    // A missing or non-positive count starts the numbering at 1. The number in force at the cell's
    // first marked line is remembered, and NumberedLine later begins from it.
    int local = running && *running > 0 ? *running : 1;
    if (m_nFootnoteNumber <= 0)
        m_nFootnoteNumber = local;
    QString out, references;
    QList<Footnote> footnotes;
    RenumberFootnoteMarks(out, m_lines[line], local, footnotes, references, flags);
    m_footnoteText += FootnotesAsRtf(footnotes);
    if (!references.isEmpty())
        m_footnoteRefs += (m_footnoteRefs.isEmpty() ? QString() : QStringLiteral(";")) + references;
    // The advanced count goes back to the caller, so the next line or cell continues where this
    // one ended.
    if (running)
        *running = local;
    return out;
}

QString CTableCell::NumberedLine(int line, unsigned flags, bool bracketMarks) const
{
    // Gives the numbered text of a line without changing the cell, so it can be called as often as
    // wanted. It starts from the number GetLineText stored and runs through the earlier lines to
    // reach the right count.
    if (line < 0 || line >= m_lines.size())
        return QString();
    if (!Is(kRich) || !m_lines[line].contains(QLatin1String("\\chftn")))
        return m_lines[line];
    // The condition at the end keeps the pattern from matching the start of a longer control word
    // such as \chftnsep.
    static const QRegularExpression superMark(QStringLiteral(R"(\\super ?\\chftn(?![a-zA-Z]))"));
    const auto source = [&](int i) {
        if (!bracketMarks)
            return m_lines[i];
        QString bracketed = m_lines[i];
        bracketed.replace(superMark, QStringLiteral("\\super[\\chftn]"));
        return bracketed;
    };
    // Marks of earlier lines come first.
    int running = m_nFootnoteNumber > 0 ? m_nFootnoteNumber : 1;
    QString out, references;
    QList<Footnote> footnotes;
    for (int i = 0; i < line; ++i)
        RenumberFootnoteMarks(out, source(i), running, footnotes, references, flags);
    RenumberFootnoteMarks(out, source(line), running, footnotes, references, flags);
    return out;
}

void CTableBox::CollectCellTexts(unsigned flags)
{
    // Evens out the rows, then goes through the cells to number their footnotes with one running
    // count and to join the notes and references in the table. The count is taken from the report
    // at the start and given back at the end, so the numbering goes on from one table to the next.
    if (IsHidden())
        return;
    int columns = 0;
    for (const auto& row : m_rows)
        columns = std::max(columns, row->CellCount());
    for (int r = 0; r < RowCount(); ++r) {
        // The current row is set before cells are added, because the loop ends only when the new
        // cells land in row r.
        m_nCurrentRow = r;
        while (Row(r)->CellCount() < columns)
            AddCell(-1, 0, QString(), QString());
    }
    CReportState* report = ReportStateOf(m_pOwner);
    int running = report && report->m_nRunningFootnote > 0 ? report->m_nRunningFootnote : 1;
    m_cellTexts.clear();
    m_cellTexts2.clear();
    std::vector<CTableCell*> numbered;
    const auto addReferences = [this](const QString& references) {
        if (!references.isEmpty())
            m_cellTexts2 += (m_cellTexts2.isEmpty() ? QString() : QStringLiteral(";")) + references;
    };
    auto gather = [&](CTableCell& cell) {
        // Cleared first because GetLineText appends to the notes and sets the first number only
        // while it is not positive. Without this a second collection would double the notes and
        // keep the old number.
        cell.m_footnoteText.clear();
        cell.m_footnoteRefs.clear();
        cell.m_nFootnoteNumber = 0;
        if (cell.Is(CTableCell::kRich)) {
            // The returned texts are not used; the calls are made for the notes, references and
            // count they leave behind.
            for (int i = 0; i < cell.m_lines.size(); ++i)
                cell.GetLineText(i, &running, flags);
            m_cellTexts += cell.m_footnoteText;
            addReferences(cell.m_footnoteRefs);
        }
        // The caption of a cell's picture numbers its notes after the
        // cell's text; the picture keeps its first number and its notes.
        if (CPictureBox* picture = cell.Picture()) {
            picture->m_nFirstFootnote = 0;
            picture->m_Footnote1.clear();
            picture->m_Footnote2.clear();
            const QString caption = picture->GetCaptionText();
            if (caption.contains(QLatin1String("\\chftn"))) {
                picture->m_nFirstFootnote = running;
                QString numbered;
                QList<Footnote> footnotes;
                RenumberFootnoteMarks(numbered, caption, running, footnotes, picture->m_Footnote2, flags);
                picture->m_Footnote1 = FootnotesAsRtf(footnotes);
                m_cellTexts += picture->m_Footnote1;
                addReferences(picture->m_Footnote2);
            }
        }
    };
    for (auto& row : m_rows) {
        for (auto& cell : row->m_cells) {
            // With this flag, cells that have a sorted position are set aside and numbered after
            // all the others.
            if ((m_nTableFlags & kNumberedTexts) && cell->m_nSortedPosition > 0) {
                numbered.push_back(cell.get());
                continue;
            }
            gather(*cell);
        }
    }
    // Cells with the same sorted position keep their order in the table, which makes the numbers
    // the same from run to run. At most 128 of these cells are gathered.
    std::stable_sort(numbered.begin(), numbered.end(),
        [](const CTableCell* a, const CTableCell* b) { return a->m_nSortedPosition < b->m_nSortedPosition; });
    for (size_t i = 0; i < numbered.size() && i < 128; ++i)
        gather(*numbered[i]);
    if (report)
        report->m_nRunningFootnote = running;
}

// --- Rows ---------------------------------------------------------------------------------

void CTableRow::Layout()
{
    // Settles the row's height and carries the state of cells spanning several rows from row to
    // row in m_span: the span height still to be covered, the height of the rows since the group
    // began, and the row it began in. Rows must therefore be laid out from top to bottom, after
    // LayoutTable has reset the state and with m_nIndex set.
    CTableBox& table = *m_pTable;
    CTableBox::SpanState& span = table.m_span;
    const int index = m_nIndex;
    if (m_nFlags & kHoldsSpan) {
        span.accumulated = 0;
        span.firstRow = index;
    }
    for (auto& cell : m_cells) {
        if (!cell->Is(CTableCell::kSpanLead))
            continue;
        span.height = std::max(span.height, cell->m_nHeight);
        if (cell->Is(CTableCell::kSpanFit))
            span.fit = 1;
    }
    // Outside a span, cells that merely continue one have nothing to continue. They are removed,
    // the neighbour at the row's edge takes over their outer border, and their width goes to
    // ShareAutoWidth. The border is copied before the cell is erased.
    if (!(m_nFlags & kHoldsSpan) && span.height <= 0 && table.m_settings.allowCollapse) {
        int freed = 0;
        const size_t before = m_cells.size();
        for (size_t i = 0; i < m_cells.size();) {
            if (!m_cells[i]->Is(CTableCell::kSpanContinue)) {
                ++i;
                continue;
            }
            const bool last = i + 1 == m_cells.size() && m_cells.size() > 1;
            const bool first = i == 0 && m_cells.size() > 1;
            if (last)
                m_cells[i - 1]->m_nRightBorder = m_cells[i]->m_nRightBorder;
            else if (first)
                m_cells[i + 1]->m_nLeftBorder = m_cells[i]->m_nLeftBorder;
            freed += m_cells[i]->m_nWidth;
            m_cells.erase(m_cells.begin() + qsizetype(i));
        }
        // The remaining cells may be wider now, so their texts can break differently and have to
        // be measured again before their heights are used.
        if (m_cells.size() != before) {
            table.ShareAutoWidth(*this, freed);
            RecomputeX();
            for (auto& cell : m_cells)
                cell->Measure();
        }
    }
    // The leading cell of a span is left out, since its height is meant to be covered by several
    // rows and would otherwise stretch the first one.
    for (auto& cell : m_cells)
        if (!cell->Is(CTableCell::kSpanLead))
            m_nHeight = std::max(m_nHeight, cell->m_nHeight);
    // When an RTF file is written, a row clearly taller than what is left of the span is cut near
    // the span's end. The rest becomes the next row, which the loop in LayoutTable reaches
    // afterwards. The split also takes kLastOfGroup from this row, so the group is closed by the
    // continuation. This row stays valid during the insertion because the table holds its rows by
    // pointer.
    if (table.m_pOwner && table.m_pOwner->Form().WritesRtfFile() && !span.fit && span.height > 0
        && span.height < m_nHeight - CTableBox::kSpanSlack) {
        table.SplitRowAtHeight(index, span.height + CTableBox::kSpanSlack);
        m_nHeight = 0;
        for (auto& cell : m_cells)
            if (!cell->Is(CTableCell::kSpanLead))
                m_nHeight = std::max(m_nHeight, cell->m_nHeight);
    }
    span.accumulated += m_nHeight;
    if (m_nFlags & kLastOfGroup) {
        // A span that may fit itself is shortened to its rows. With a leading cell of 500 and rows
        // of 100, 150 and 120, 130 is still uncovered at the last row, so the cell is set to the
        // accumulated 370 and its picture is resized and laid out again.
        if (span.fit) {
            span.height -= m_nHeight;
            if (span.height > 0 && span.firstRow >= 0 && span.firstRow < table.RowCount()) {
                for (auto& cell : table.Row(span.firstRow)->m_cells) {
                    if (!cell->Is(CTableCell::kSpanLead) || cell->m_nHeight <= span.accumulated)
                        continue;
                    cell->m_nHeight = span.accumulated;
                    if (CPictureBox* picture = cell->Picture()) {
                        PageRect r = picture->m_position.Normalized();
                        r.bottom = r.top + span.accumulated;
                        picture->m_position = r;
                        picture->LayoutTexts();
                    }
                }
            }
        } else {
            // Otherwise the last row grows to cover the rest: in the same case 250 is still open
            // when it is reached, so it becomes 250 high instead of 120 and the rows add up to
            // 500.
            m_nHeight = std::max(m_nHeight, span.height);
        }
        // The group is over; a height left here would be taken for an open span by the next row.
        span.height = 0;
        span.accumulated = 0;
        span.fit = 0;
    }
    // Cells are given the full row height so that they end on one line, again except the leading
    // cells of spans.
    for (auto& cell : m_cells)
        if (!cell->Is(CTableCell::kSpanLead))
            cell->m_nHeight = m_nHeight;
    // Takes this row off the span, leaving the height the following rows have to cover.
    if (span.height > 0)
        span.height = std::max(0, span.height - m_nHeight);
}

void CTableBox::SplitRowAt(int rowIndex, int cellCount)
{
    // Moves the cells from cellCount on into a new row directly below. A count that would leave
    // one of the two rows empty is refused, as is a row that does not exist.
    if (rowIndex < 0 || rowIndex >= RowCount())
        return;
    CTableRow& row = *Row(rowIndex);
    if (cellCount <= 0 || cellCount >= row.CellCount())
        return;
    auto next = std::make_unique<CTableRow>();
    next->m_pTable = this;
    next->m_pSource = &row;
    next->m_nFlags = CTableRow::kContinuation;
    next->m_nHeaderRow = row.m_nHeaderRow;
    // The rule belongs under the last part, so it moves to the new row and is taken from the old
    // one.
    next->m_nRuleBelow = row.m_nRuleBelow;
    row.m_nRuleBelow = 0;
    // A row starting at column 0 and cut after three cells continues at column 3. PlaceCells needs
    // this to look up the widths and groups of the moved cells.
    next->m_nFirstColumn = row.m_nFirstColumn + cellCount;
    next->m_nHeight = m_nRowHeight;
    for (auto it = row.m_cells.begin() + cellCount; it != row.m_cells.end(); ++it)
        next->m_cells.push_back(std::move(*it));
    row.m_cells.erase(row.m_cells.begin() + cellCount, row.m_cells.end());
    row.RecomputeX();
    next->RecomputeX();
    m_rows.insert(m_rows.begin() + rowIndex + 1, std::move(next));
    // The rows below have moved down by one, and the cells changed rows, so the indices kept in
    // rows and cells are written anew.
    for (int i = rowIndex; i < RowCount(); ++i) {
        Row(i)->m_nIndex = i;
        for (auto& cell : Row(i)->m_cells)
            cell->m_nRow = i;
    }
}

void CTableBox::SplitRowAtHeight(int rowIndex, int height)
{
    // Cuts a row across at a height: cells taller than it keep what fits, and a continuation row
    // takes the rest. Layout uses it where a row reaches past the end of a span.
    if (rowIndex < 0 || rowIndex >= RowCount())
        return;
    CTableRow& row = *Row(rowIndex);
    row.m_nHeight = height;
    auto next = std::make_unique<CTableRow>();
    next->m_pTable = this;
    next->m_pSource = &row;
    // The flags are copied before kLastOfGroup is taken from the old row below, so the
    // continuation inherits it. kHoldsSpan is not passed on, because the continuation would then
    // begin a new group and reset the span state.
    next->m_nFlags = (row.m_nFlags | CTableRow::kContinuation) & ~CTableRow::kHoldsSpan;
    next->m_nTopRule = 0;
    next->m_nRuleBelow = row.m_nRuleBelow;
    row.m_nRuleBelow = 0;
    next->m_nHeaderRow = row.m_nHeaderRow;
    next->m_nLayoutValue = row.m_nLayoutValue;
    next->m_nFirstColumn = row.m_nFirstColumn;
    next->m_nPageOffset = row.m_nPageOffset;
    next->m_nIndex = rowIndex + 1;
    // The group ends with the continuation, not with the part cut off.
    row.m_nFlags &= ~CTableRow::kLastOfGroup;
    int leftOut = 0;
    const bool thinTop = m_nBorderScheme == 1 || m_nBorderScheme == 3;
    for (auto& cell : row.m_cells) {
        // Spanning cells get no copy in the continuation. Their width is added up and later handed
        // to ShareAutoWidth, so that the new row can still fill the table.
        if (cell->Is(CTableCell::kSpanLead) || cell->Is(CTableCell::kSpanContinue)) {
            leftOut += cell->m_nWidth;
            continue;
        }
        auto copy = std::make_unique<CTableCell>();
        copy->CopyFormatting(*cell);
        copy->m_nColumn = int(next->m_cells.size());
        copy->m_nRow = rowIndex + 1;
        copy->m_label.clear();
        // A cell that fits above the cut continues as one empty line, which keeps the three line
        // lists at equal length.
        copy->m_lines = QStringList{QString()};
        copy->m_lineHeights = QList<int>{0};
        copy->m_lineStarts = QList<int>{0};
        // Measure both trims the old cell to the height and hands back the lines that did not fit.
        // The heights and starts are set to zero here and filled when the copy is measured below.
        if (cell->m_nHeight > height) {
            QStringList rest;
            cell->Measure(height, &rest);
            if (!rest.isEmpty())
                copy->m_lines = rest;
            copy->m_lineHeights = QList<int>(copy->m_lines.size(), 0);
            copy->m_lineStarts = QList<int>(copy->m_lines.size(), 0);
            copy->m_nFootnoteNumber = cell->m_nFootnoteNumber;
        }
        // A width of -1 means no line and 0 a thin one. In border schemes 1 and 3 the continuation
        // gets a thin top line, unless the cell ignores the scheme; in the others both sides of
        // the cut stay without a line.
        if (thinTop) {
            copy->m_nTopBorder = copy->Is(CTableCell::kIgnoreScheme) ? -1 : 0;
        } else {
            cell->m_nBottomBorder = -1;
            copy->m_nTopBorder = -1;
        }
        next->m_cells.push_back(std::move(copy));
    }
    ShareAutoWidth(*next, leftOut);
    next->RecomputeX();
    // Measured after the widths have been shared out, since the width decides where the texts
    // break.
    for (auto& copy : next->m_cells)
        copy->Measure();
    m_rows.insert(m_rows.begin() + rowIndex + 1, std::move(next));
    for (int i = rowIndex + 1; i < RowCount(); ++i) {
        Row(i)->m_nIndex = i;
        for (auto& cell : Row(i)->m_cells)
            cell->m_nRow = i;
    }
}

// --- Column widths --------------------------------------------------------------------------

int CTableBox::ComputeColumnWidths()
{
    // Finds what each visible column would like to have and the least it can take, then stretches
    // or shrinks the columns of each group to the table's width. Groups are runs of columns that
    // stand one below the other, so each group has the full width to itself. Returns the table's
    // width, which may have been reduced to its content.
    const int tableWidth = TableWidth();
    int columns = 0;
    for (auto& row : m_rows)
        for (auto& cell : row->m_cells)
            columns = std::max(columns, cell->m_nColumn + 1);
    std::vector<int> desired(size_t(columns), 0), minimum(size_t(columns), 0), flags(size_t(columns), 0);
    std::vector<bool> hasText(size_t(columns), false);
    m_nWidestLabel = 0;
    // Only widths made at layout need the cells measured at their old widths.
    const bool measure = HasAutoWidths() || m_nSplitLabels;
    for (auto& row : m_rows) {
        for (auto& cell : row->m_cells) {
            if (measure)
                cell->Measure();
            const size_t c = size_t(cell->m_nColumn);
            m_nWidestLabel = std::max(m_nWidestLabel, cell->m_nLabelWidth);
            if (!IsColumnVisible(cell->m_nColumn))
                continue;
            // A label of 40 and a widest line of 120 ask for 170 and need at least 50.
            desired[c] = std::max(desired[c], cell->m_nLabelWidth + cell->m_nWidestLine + 10);
            minimum[c] = std::max(minimum[c], cell->m_nLabelWidth + 10);
            flags[c] |= cell->m_nFlags;
            if (cell->HasText() || !cell->m_label.isEmpty())
                hasText[c] = true;
        }
    }
    for (size_t c = 0; c < size_t(columns); ++c) {
        // A small minimum is raised to 100, or to the wanted width if that is less: the column
        // wanting 170 with a minimum of 50 may shrink to 100, and one wanting 60 does not shrink
        // below 60.
        if (minimum[c] < 100)
            minimum[c] = std::min(100, desired[c]);
        if ((m_nTableFlags & kSkipEmptyColumns) && !hasText[c])
            desired[c] = minimum[c] = 0;
    }
    m_columnWidths.assign(desired.begin(), desired.end());
    // Without automatic widths the cells keep the widths they came with; the columns' wishes are
    // recorded but not fitted.
    if (!HasAutoWidths())
        return tableWidth;
    int used = 0;
    size_t groupStart = 0;
    for (size_t c = 0; c <= size_t(columns); ++c) {
        // The loop runs one step past the last column to close a final group that has no end flag.
        // If the last column does have it, that extra step finds an empty group with a total of 0
        // and changes nothing.
        const bool ends = c == size_t(columns) || (int(c) < m_columnFlags.size() && (m_columnFlags[int(c)] & kGroupEnd));
        if (!ends)
            continue;
        const size_t groupEnd = std::min(c + 1, size_t(columns));
        int total = 0;
        for (size_t k = groupStart; k < groupEnd; ++k)
            total += m_columnWidths[k];
        // Spare room is shared in proportion, but no column grows by more than a quarter: a total
        // of 400 in a table of 600 gives a factor of 1.25, not 1.5, and a group of about 500.
        if (total > 0 && tableWidth >= total) {
            const double scale = std::min(1.25, double(tableWidth) / total);
            for (size_t k = groupStart; k < groupEnd; ++k)
                m_columnWidths[k] = int(m_columnWidths[k] * scale);
        } else if (total > 0) {
            int excess = total - tableWidth;
            if (m_nTableFlags & kShrinkColumns) {
                // The first pass takes width from columns holding rich or wrapping cells, whose
                // text can move to more lines. The second takes it from any column still above its
                // minimum. With an excess of 100 and two such columns, each round tries to take 50
                // from each until the excess or the reserve is gone.
                for (int pass = 0; pass < 2 && excess > 0; ++pass) {
                    for (int round = 0; round < 10000 && excess > 0; ++round) {
                        std::vector<size_t> able;
                        for (size_t k = groupStart; k < groupEnd; ++k) {
                            const bool wraps = (flags[k] & (CTableCell::kRich | CTableCell::kWrap)) != 0;
                            if ((pass == 1 || wraps) && m_columnWidths[k] > minimum[k])
                                able.push_back(k);
                        }
                        if (able.empty())
                            break;
                        const int step = std::max(1, excess / int(able.size()));
                        int taken = 0;
                        for (size_t k : able) {
                            // Three limits hold at once: the equal share, what the column has
                            // above its minimum, and what is still missing, so that a group is
                            // never shrunk further than needed.
                            const int take = std::min({step, m_columnWidths[k] - minimum[k], excess - taken});
                            m_columnWidths[k] -= take;
                            taken += take;
                        }
                        if (taken == 0)
                            break;
                        excess -= taken;
                    }
                }
            }
            // When the minimums do not leave enough, or shrinking by minimum is not asked for, the
            // columns are scaled together and may go below their minimum. A group of 800 in a
            // table of 600 is multiplied by 0.75.
            if (excess > 0) {
                int now = 0;
                for (size_t k = groupStart; k < groupEnd; ++k)
                    now += m_columnWidths[k];
                const double scale = now > 0 ? double(tableWidth) / now : 1.0;
                for (size_t k = groupStart; k < groupEnd; ++k)
                    m_columnWidths[k] = int(m_columnWidths[k] * scale);
            }
        }
        int groupUsed = 0;
        for (size_t k = groupStart; k < groupEnd; ++k)
            groupUsed += m_columnWidths[k];
        // The groups stand below each other, so the widest decides how much of the table is used.
        used = std::max(used, groupUsed);
        groupStart = groupEnd;
    }
    // The table takes the width of its content and stays centred in its old place: from 50 to 650
    // with 400 used, it moves by (600 - 400) / 2 = 100 and lies from 150 to 550. DrawOnPage keeps
    // the shift through m_position.
    if ((m_nTableFlags & kShrinkToContent) && used > 0 && used < tableWidth) {
        const PageRect r = m_position.Normalized();
        const int shift = (tableWidth - used) / 2;
        m_position = PageRect{r.left + shift, r.top, r.left + shift + used, r.bottom};
        m_nWidth = used;
        return used;
    }
    return tableWidth;
}

void CTableBox::PlaceCells()
{
    // Gives the cells their widths and breaks rows that do not fit across. SplitRowAt adds the
    // broken-off cells as the next row, and as RowCount is asked for on each step, the loop comes
    // to that row too and may break it again.
    const int tableWidth = TableWidth();
    const bool computed = HasAutoWidths() || m_nSplitLabels;
    for (int r = 0; r < RowCount(); ++r) {
        CTableRow& row = *Row(r);
        if (row.m_cells.empty())
            continue;
        if (m_nSplitLabels) {
            // The first cell takes the widest label of the table and 15 units more, the second
            // what is left, so the second cells of the rows begin at the same place.
            row.m_cells[0]->m_nWidth = m_nWidestLabel + 15;
            if (row.m_cells.size() > 1)
                row.m_cells[1]->m_nWidth = std::max(0, tableWidth - row.m_cells[0]->m_nWidth);
        } else if (m_nTableFlags & kColumnWidths) {
            int x = 0;
            for (int i = 0; i < row.CellCount(); ++i) {
                const int column = row.m_nFirstColumn + i;
                const int width = size_t(column) < m_columnWidths.size() ? m_columnWidths[size_t(column)] : 0;
                const bool groupStarts = i > 0 && column - 1 < m_columnFlags.size()
                    && (m_columnFlags[column - 1] & kGroupEnd);
                // A row is broken where a new column group starts or the next cell would pass the
                // table's edge. The first cell is never pushed on, so each row keeps at least one
                // and the splitting comes to an end.
                if (i > 0 && (groupStarts || x + width > tableWidth)) {
                    SplitRowAt(r, i);
                    break;
                }
                row.Cell(i)->m_nWidth = width;
                x += width;
            }
        } else if (m_nTableFlags & kNaturalWidths) {
            int x = 0;
            for (int i = 0; i < row.CellCount(); ++i) {
                CTableCell& cell = *row.Cell(i);
                // The cell gets the width of its own content as measured by ComputeColumnWidths.
                // One that is wider than the table goes to a row of its own, where it is limited
                // to the table's width.
                int width = cell.m_nLabelWidth + cell.m_nWidestLine + 10;
                if (x + width > tableWidth) {
                    if (i > 0) {
                        SplitRowAt(r, i);
                        break;
                    }
                    width = tableWidth;
                }
                cell.m_nWidth = width;
                x += width;
            }
        }
        row.RecomputeX();
        // The last cell is drawn out to the table's edge: starting at 450 in a table of 600 it
        // becomes 150 wide. Its position has to be up to date for this, hence the call before, and
        // the width in use changes, hence the one after.
        if (computed && row.LastCell()) {
            CTableCell& last = *row.LastCell();
            last.m_nWidth = std::max(0, tableWidth - last.m_nX);
            row.RecomputeX();
        }
    }
}

void CTableBox::EqualiseLineHeights()
{
    for (auto& row : m_rows) {
        // Gives line k the same height in the cells of a row that have more than one line, so that
        // their lines stand side by side. Cells with line heights of 16, 16 and 20, 12 both end up
        // with 20, 16.
        int lines = 0;
        for (auto& cell : row->m_cells)
            if (cell->m_lines.size() > 1)
                lines = std::max(lines, int(cell->m_lines.size()));
        for (int k = 0; k < lines; ++k) {
            int tallest = 0;
            for (auto& cell : row->m_cells)
                if (cell->m_lines.size() > 1 && k < cell->m_lineHeights.size())
                    tallest = std::max(tallest, cell->m_lineHeights[k]);
            for (auto& cell : row->m_cells)
                if (cell->m_lines.size() > 1 && k < cell->m_lineHeights.size())
                    cell->m_lineHeights[k] = tallest;
        }
        for (auto& cell : row->m_cells) {
            if (cell->m_lines.size() <= 1)
                continue;
            int sum = 0;
            for (int h : cell->m_lineHeights)
                sum += h;
            // The sum replaces the height Measure stored, as the lines may have grown. The cell's
            // height is only ever raised here, so a taller picture or minimum height is kept.
            cell->m_nLinesHeight = sum;
            cell->m_nHeight = std::max(cell->m_nHeight, sum + cell->m_nTopMargin + cell->m_nBottomMargin);
        }
    }
}

void CTableBox::LayoutTable()
{
    // The steps build on each other: columns are completed, widths are worked out, cells are
    // placed and rows broken, the texts are measured at their final widths, and then the rows find
    // their heights from top to bottom. The header and table heights are added up last.
    const int tableWidth = TableWidth();
    // Cells take their places and missing columns are filled.
    for (auto& row : m_rows) {
        for (size_t i = 0; i < row->m_cells.size(); ++i) {
            // After this loop a row's columns rise without repeats. A cell whose column is too low
            // is moved up, and a jump is filled one gap at a time, since the same cell is met
            // again after each insertion: column 3 after column 0 gets gaps for 1 and 2.
            const int expected = row->m_nFirstColumn + int(i);
            CTableCell& cell = *row->m_cells[i];
            if (cell.m_nColumn < expected) {
                cell.m_nColumn = expected;
            } else if (cell.m_nColumn > expected && !m_nSplitLabels) {
                auto gap = std::make_unique<CTableCell>();
                gap->m_pTable = this;
                // Gaps count as continuing a span, so CTableRow::Layout may remove them again and
                // share out their width where no span is open.
                gap->m_nFlags = CTableCell::kSpanContinue;
                gap->m_nColumn = expected;
                gap->m_nRow = cell.m_nRow;
                gap->m_nMinHeight = m_nRowHeight;
                row->m_cells.insert(row->m_cells.begin() + qsizetype(i), std::move(gap));
            }
        }
        row->RecomputeX();
        // Where the widths are fixed, a row narrower than the table hands the difference to its
        // cells.
        if (!HasAutoWidths() && row->m_nXInUse < tableWidth)
            ShareAutoWidth(*row, tableWidth - row->m_nXInUse);
        row->RecomputeX();
    }
    ComputeColumnWidths();
    PlaceCells();
    // Called after PlaceCells because the width is part of what is kept. It changes no result,
    // only where the measuring is done: Measure below finds the texts already measured.
    MeasureCellsAhead();
    for (auto& row : m_rows)
        for (auto& cell : row->m_cells)
            cell->Measure();
    EqualiseLineHeights();
    // Starts with no open span; one left from an earlier layout would stretch the first rows.
    m_span = SpanState{};
    // RowCount is read again on each step because Layout may cut a row and insert its continuation
    // right after it, which is then laid out next.
    for (int i = 0; i < RowCount(); ++i) {
        Row(i)->m_nIndex = i;
        Row(i)->Layout();
        // Done after Layout, since Measure sets the label width back to that of the cell's own
        // label. With one common width the texts beside the labels begin at the same place.
        if (m_nSplitLabels)
            for (auto& cell : Row(i)->m_cells)
                if (cell->m_nLabelWidth > 0)
                    cell->m_nLabelWidth = m_nWidestLabel;
    }
    m_nHeaderHeight = 0;
    m_headerRows.clear();
    for (int i = 0; i < RowCount(); ++i) {
        if (!Row(i)->m_nHeaderRow)
            continue;
        m_nHeaderHeight += Row(i)->m_nHeight;
        m_headerRows.append(i);
    }
    // Never 0, because DrawOnPage takes a height of 0 to mean that the table has not been laid
    // out.
    m_nHeight = std::max(1, TableHeight());
}

int CTableBox::SetMeasureAheadThreads(int threads)
{
    // Returns the former count so that a caller can restore it. A count below 2 turns measuring
    // ahead off.
    return std::exchange(TableMeasureAheadThreads(), threads);
}

void CTableBox::ForgetKeptMeasures()
{
    // Empties the calling thread's store only; the font metrics themselves stay, as tables and
    // keys hold pointers to them.
    KeptTableTextMeasures() = TableTextMeasures();
}

void CTableBox::MeasureCellsAhead()
{
    // What the cells' Measure would measure and does not find kept: each
    // plain line in its style, wrapped where it is wider than its cell's
    // text width. Rich lines are the formatter's.
    struct Job {
        int style = 0;
        QString text;
        int wrapWidth = 0;
        int width = 0;
        bool wraps = false;
        TableWrappedLines lines;
    };
    if (!qGuiApp)
        return; // fonts need a GUI application
    const int threads = std::min(QThread::idealThreadCount(), TableMeasureAheadThreads());
    if (threads < 2)
        return;
    TableMetrics metrics(*this);
    std::vector<Job> jobs;
    // The same text in the same style at the same width is queued once, however many cells show
    // it.
    QSet<std::pair<int, std::pair<QString, int>>> queued;
    for (const auto& row : m_rows) {
        for (const auto& cell : row->m_cells) {
            if (cell->Is(CTableCell::kRich))
                continue;
            // The label is measured here instead of read from the cell, because the cell's stored
            // width is replaced by Measure with this same value. Only with equal text widths will
            // Measure find the wrapped lines under its key.
            const int labelWidth = cell->m_label.isEmpty() ? 0 : metrics.Width(cell->m_nLabelStyle, cell->m_label);
            const int textWidth = cell->PlainTextWidthWith(labelWidth);
            for (const QString& line : std::as_const(cell->m_lines)) {
                if (line.isEmpty() || line == CTableCell::kShareLine
                    || metrics.Known(cell->m_nTextStyle, line, textWidth))
                    continue;
                const std::pair<int, std::pair<QString, int>> key{cell->m_nTextStyle, {line, textWidth}};
                if (queued.contains(key))
                    continue;
                queued.insert(key);
                Job job;
                job.style = cell->m_nTextStyle;
                job.text = line;
                job.wrapWidth = textWidth;
                jobs.push_back(std::move(job));
            }
        }
    }
    queued.clear();
    // A few texts are measured as fast where they are asked for, and more
    // than can be kept would push each other out.
    if (jobs.size() < size_t(kTableMeasureAheadAtLeast) || jobs.size() > size_t(kTableKeptMeasures / 2))
        return;

    // Each thread measures with fonts of its own on the device this thread
    // measures on: the numbers are those Measure would make here.
    QPaintDevice* const device = CRichTextFormatter::ReferenceDevice();
    // The threads draw batches of 32 jobs from this counter. With 300 jobs the last batch begins
    // at 288 and ends at 299; the next draw gives 320 and stops the thread. Each index goes to one
    // thread, and the list does not change size meanwhile, so the jobs themselves need no lock.
    std::atomic<size_t> next{0};
    const auto work = [&]() {
        CRichTextFormatter::PinThreadDevice(device);
        std::vector<std::unique_ptr<QFont>> fonts(size_t(m_styles.size()) + 1);
        std::vector<std::unique_ptr<QFontMetricsF>> fontMetrics(fonts.size());
        constexpr size_t kJobsAtOnce = 32;
        for (size_t first = next.fetch_add(kJobsAtOnce); first < jobs.size(); first = next.fetch_add(kJobsAtOnce)) {
            for (size_t i = first; i < std::min(first + kJobsAtOnce, jobs.size()); ++i) {
                Job& job = jobs[i];
                // The same numbering as in TableMetrics::Of: slot 0 for a style outside the list,
                // otherwise style + 1. Fonts are made when a thread first meets their style.
                const size_t slot = job.style >= 0 && job.style < m_styles.size() ? size_t(job.style) + 1 : 0;
                if (!fonts[slot]) {
                    fonts[slot] = std::make_unique<QFont>(TableMeasureFont(metrics.StyleFont(job.style)));
                    fontMetrics[slot] = std::make_unique<QFontMetricsF>(*fonts[slot], device);
                }
                // The same two functions as in Width and Wrapped, so a text measured here breaks
                // where it would on the calling thread. A text that fits gets no lines, as Measure
                // does not ask for them.
                job.width = TableTextWidthOn(*fontMetrics[slot], job.text);
                if (job.width > job.wrapWidth) {
                    job.lines = TableWrapOn(*fonts[slot], job.text, job.wrapWidth);
                    job.wraps = true;
                }
            }
        }
        CRichTextFormatter::PinThreadDevice(nullptr);
    };
    std::vector<std::thread> workers;
    // With the space reserved, adding a worker does not have to move those already running.
    workers.reserve(size_t(threads));
    try {
        for (int i = 0; i < threads; ++i)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: those started measure the rest.
    }
    // Joined before the jobs are read, so the results are complete. Each started thread has to be
    // joined even after a failed start, since destroying a joinable std::thread ends the program.
    for (std::thread& worker : workers)
        worker.join();
    // No worker ran, so the jobs still hold a width of 0, which must not be kept as a measure.
    if (workers.empty())
        return;
    // From here on the calling thread alone stores the results in its own store, where its Measure
    // looks for them.
    metrics.MakeRoom(qsizetype(jobs.size()));
    for (const Job& job : jobs)
        metrics.Keep(job.style, job.text, job.width, job.wrapWidth, job.wraps ? &job.lines : nullptr);
}

int CTableBox::TableHeight() const
{
    int height = 0;
    for (const auto& row : m_rows)
        height += row->m_nHeight;
    return height;
}

// --- Pages ---------------------------------------------------------------------------------

void CTableBox::DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page)
{
    // Places the part of the table that belongs on the given page. The first pass decides where
    // pages end and records, for each page, the first row and how much of that row earlier pages
    // have shown; the drawing pass follows this record. On return page->flow is the height reached
    // below the top of the content area, or -1 when the table goes on to the next page.
    if (IsHidden() || pass2)
        return;
    if (m_nHeight == 0)
        LayoutTable();
    if (!page) {
        if (!pass1)
            Draw(dc, 0, 0);
        return;
    }
    const int pageIndex = page->number - m_nFirstPage;
    if (pageIndex < 0) {
        page->flow = -1;
        return;
    }
    // Web pages have no breaks, so the table's full height is added to the flow in one piece and
    // nothing is drawn here.
    if (m_pOwner && m_pOwner->Form().WritesWebPages()) {
        if (pass1)
            page->flow = std::max(page->flow, 0) + m_nHeight;
        return;
    }
    // The record starts anew with the table's first row, nothing of it shown yet.
    if (pass1 && pageIndex == 0) {
        m_pageFirstRows = {0};
        m_pageOffsets = {0};
    }
    // A page's start is entered when the page before it ends, so the first pass has to go through
    // the pages in order. A page without an entry has no part of the table.
    if (pageIndex >= m_pageFirstRows.size())
        return;
    const PageRect area = page->content.Normalized();
    auto* flowPage = dynamic_cast<CFlowPage*>(page);
    const int footnoteArea = flowPage ? flowPage->FootnoteHeight() : 0;
    // A table shrunk to its content keeps the shift that centres it.
    m_nDrawLeft = area.left + std::max(0, m_position.Normalized().left);
    int y = std::max(page->flow, 0);
    if (pageIndex == 0)
        m_nYOnPage = y;
    const int firstRow = m_pageFirstRows[pageIndex];
    const int firstOffset = m_pageOffsets[pageIndex];
    bool drewBelowHeader = false;
    auto endPage = [&](int nextRow, int nextOffset) {
        if (pass1) {
            // Entries for later pages, left from an earlier first pass, are dropped before the
            // start of the next page is added. Ending page 0 leaves two entries, so the page count
            // becomes 2.
            m_pageFirstRows.resize(pageIndex + 1);
            m_pageOffsets.resize(pageIndex + 1);
            m_pageFirstRows.append(nextRow);
            m_pageOffsets.append(nextOffset);
            m_nPageCount = int(m_pageFirstRows.size());
        }
        page->flow = -1;
    };
    // Header rows repeat at the top of later pages, when they leave room.
    if (pageIndex > 0 && m_nHeaderHeight <= area.Height() - kMinRoom) {
        for (int r : std::as_const(m_headerRows)) {
            // A header row at or after the page's first row is met by the main loop anyway and
            // would appear twice if it were repeated here.
            if (r >= firstRow || r >= RowCount())
                break;
            const CTableRow& row = *Row(r);
            if (!pass1)
                DrawRowPart(dc, row, area.top + y, 0, row.m_nHeight, true, false, false);
            y += row.m_nHeight;
        }
    }
    for (int r = firstRow; r < RowCount(); ++r) {
        const CTableRow& row = *Row(r);
        const int offset = r == firstRow ? firstOffset : 0;
        // What is left of the row after the part shown on earlier pages. A row that begins a span
        // asks for the height of its spanning cells and pictures if that is more.
        int need = row.m_nHeight - offset;
        int spanHeight = 0;
        if (row.m_nFlags & CTableRow::kHoldsSpan) {
            for (const auto& cell : row.m_cells)
                if (cell->Is(CTableCell::kSpanLead) || cell->Picture())
                    spanHeight = std::max(spanHeight, cell->m_nHeight - offset);
            need = std::max(need, spanHeight);
        }
        // Footnotes placed on the page keep their area at its bottom.
        int room = area.Height() - footnoteArea - y;
        if (need > room && flowPage) {
            // The page is asked to grow by what is missing first.
            PageRect rowArea{area.left, area.top + y, area.right, area.top + y + std::max(room, 0)};
            // FitsOnPage may enlarge the area it is given, so the room is worked out again from
            // the area's bottom.
            if (flowPage->FitsOnPage(rowArea, need - std::max(room, 0)))
                room = std::max(room, rowArea.bottom - (area.top + y));
        }
        if (need > room) {
            // The room a new page would offer below the repeated headers. A span that does not fit
            // here moves as a whole if it fits there; a taller one is cut, as moving it would not
            // help.
            const int fresh = m_nAvailableHeight > 0 ? m_nAvailableHeight - m_nHeaderHeight : area.Height() - m_nHeaderHeight;
            const bool spanMoves = (row.m_nFlags & CTableRow::kHoldsSpan) && offset == 0 && spanHeight > room
                && spanHeight <= fresh;
            // A row that starts a page is cut whatever its room, so that it
            // cannot move on forever.
            const bool startsPage = r == firstRow && offset == 0 && page->flow <= 0;
            if (!startsPage && (room < kMinRoom || spanMoves)) {
                endPage(r, 0);
                return;
            }
            // Cut where the lines of the cells end, or at the page's end.
            int cut = offset + room;
            if (!(row.m_nFlags & CTableRow::kContinuation)) {
                int best = -1;
                for (const auto& cell : row.m_cells) {
                    if (cell->m_lines.size() <= 1 || cell->Is(CTableCell::kSpanLead))
                        continue;
                    // For each cell with several lines, finds the last line end that still fits;
                    // the smallest of these over the cells is the candidate, so that no such cell
                    // is cut through a line. It is taken only if it gives up no more than
                    // kMinRoom; otherwise the cut stays at the page's end.
                    int end = cell->m_nTopMargin, fits = -1;
                    for (int h : cell->m_lineHeights) {
                        if (end + h > offset + room)
                            break;
                        end += h;
                        fits = end;
                    }
                    if (fits >= 0)
                        best = best < 0 ? fits : std::min(best, fits);
                }
                if (best > offset && offset + room - best <= kMinRoom)
                    cut = best;
            }
            // A page without room (headers taller than the page) still takes
            // the row, so that the table ends.
            if (cut <= offset)
                cut = row.m_nHeight;
            // The rest of the row is placed on this page after all and the loop goes on with the
            // next row.
            if (cut >= row.m_nHeight) {
                if (!pass1)
                    DrawRowPart(dc, row, area.top + y, offset, row.m_nHeight - offset, r == firstRow, false, false);
                y += row.m_nHeight - offset;
                continue;
            }
            if (!pass1)
                DrawRowPart(dc, row, area.top + y, offset, cut - offset, r == firstRow, pageIndex > 0
                    && !drewBelowHeader, false);
            // Divides the rich lines that cross the cut, so the drawing pass finds separate
            // entries for the two pages. It is left to the first pass, because it adds entries to
            // the cells.
            if (pass1) {
                for (const auto& cell : row.m_cells)
                    if (cell->Is(CTableCell::kRich))
                        cell->SplitAtHeight(cut);
            }
            endPage(r, cut);
            return;
        }
        // The page ends after this row when the next page begins with the next one.
        bool nextMoves = false;
        // Looks at the record of the next page, so it is asked in the drawing pass, when the first
        // pass has filled it in. It is true when the next row starts that page from its top and
        // has a cell with a top line.
        if (!pass1 && pageIndex + 1 < m_pageFirstRows.size() && m_pageFirstRows[pageIndex + 1] == r + 1
            && m_pageOffsets[pageIndex + 1] == 0 && r + 1 < RowCount()) {
            for (const auto& cell : Row(r + 1)->m_cells)
                nextMoves = nextMoves || cell->m_nTopBorder >= 0;
        }
        if (!pass1)
            DrawRowPart(dc, row, area.top + y, offset, need, r == firstRow || offset == 0,
                pageIndex > 0 && !drewBelowHeader && !row.m_nHeaderRow, nextMoves);
        // The thick line marks where the body starts below repeated headers, so once a body row
        // has been placed, later rows of the page go without it.
        if (!row.m_nHeaderRow)
            drewBelowHeader = true;
        y += need;
    }
    // The table ends on this page; entries for further pages from an earlier pass are removed so
    // that they draw nothing.
    if (pass1) {
        m_pageFirstRows.resize(pageIndex + 1);
        m_pageOffsets.resize(pageIndex + 1);
        m_nPageCount = pageIndex + 1;
    }
    page->flow = y;
}

void CTableBox::Draw(CMyDC& dc, int, int)
{
    if (IsHidden())
        return;
    // Draws the whole table at its own position, without page breaks or repeated headers.
    // DrawOnPage comes here when there is no page.
    const PageRect r = m_position.Normalized();
    m_nDrawLeft = r.left;
    int y = r.top;
    for (const auto& row : m_rows) {
        DrawRowPart(dc, *row, y, 0, row->m_nHeight, true, false, false);
        y += row->m_nHeight;
    }
}

void CTableBox::DrawRowPart(CMyDC& dc, const CTableRow& row, int y, int offset, int height, bool firstShown,
    bool thickTop, bool nextGoesOn)
{
    // Here y is where the part begins on the page, and offset and height say which slice of the
    // row is shown.
    Q_UNUSED(firstShown);
    auto line = [&](int x1, int x2, int at, int width) {
        if (!dc.Painter())
            return;
        QPoint a(x1, at), b(x2, at);
        dc.LPtoDPPoint(a);
        dc.LPtoDPPoint(b);
        // The width is given in page units and scaled with the zoom, but is at least one device
        // unit so that the line stays visible when zoomed out.
        QPen pen(Qt::black, std::max(1.0, width * double(dc.m_zoom)), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        dc.Painter()->setPen(pen);
        dc.Painter()->drawLine(a, b);
    };
    for (const auto& cell : row.m_cells) {
        if (!IsColumnVisible(cell->m_nColumn))
            continue;
        // True when the slice reaches the end of the row: 80 already shown and 40 more of a row of
        // 120. Only then does the cell get its bottom border.
        const bool whole = offset + height >= row.m_nHeight;
        DrawCellPart(dc, *cell, row, y, offset, height, whole);
        const int left = m_nDrawLeft + cell->m_nX;
        // The first row below repeated headers starts with a thick line.
        if (thickTop)
            line(left, left + cell->m_nWidth, y, 2);
        // A page that ends because the next row, which has a top line, went
        // on closes this row with a thin line.
        if (nextGoesOn && cell->m_nBottomBorder < 0)
            line(left, left + cell->m_nWidth, y + height, 1);
    }
}

void CTableBox::DrawCellPart(CMyDC& dc, const CTableCell& cell, const CTableRow& row, int y, int offset, int height,
    bool wholeCell)
{
    Q_UNUSED(row);
    QPainter* painter = dc.Painter();
    if (!painter)
        return;
    // Paints background, label, lines, picture and borders in that order, so the borders lie on
    // top. The painter's state is saved first and restored at the end, which keeps pens and fonts
    // from reaching the next cell.
    const int left = m_nDrawLeft + cell.m_nX;
    PageRect rect{left, y, left + cell.m_nWidth, y + height};
    PageRect device = rect;
    dc.LPtoDPRect(device);
    painter->save();
    // White is not painted, so whatever lies under the cell stays visible. The top byte of the
    // colour does not count.
    if ((cell.m_background & 0xFFFFFF) != 0xFFFFFF) {
        const quint32 c = cell.m_background;
        painter->fillRect(device.ToQRect(), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
    // Texts.
    int textLeft = rect.left + cell.m_nLeftMargin;
    const double zoom = dc.m_zoom;
    // The label belongs to the first part of the cell and is not repeated on later pages. The
    // lines begin to its right by the width Measure found for it.
    if (!cell.m_label.isEmpty() && offset == 0) {
        QFont font(m_styles.value(cell.m_nLabelStyle).lfFaceName);
        PageRect labelHeight{0, 0, 0, int(std::lround(std::abs(m_styles.value(cell.m_nLabelStyle).lfHeight) * 100.0 / 720.0))};
        dc.LPtoDPRect(labelHeight);
        font.setPixelSize(std::max(1, std::abs(labelHeight.Height())));
        painter->setFont(font);
        QPoint at(textLeft, rect.top + cell.m_nTopMargin);
        dc.LPtoDPPoint(at);
        painter->setPen(TableInkOf(m_styles.value(cell.m_nLabelStyle)));
        painter->drawText(QRect(at, QSize(100000, 100000)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, cell.m_label);
        textLeft += cell.m_nLabelWidth;
    }
    // The lines are counted from where the cell's top would be if it were shown whole, so those
    // already shown fall above the part. With the part at 50, a margin of 5 and 80 already shown,
    // the first line starts at -25; if it is 60 high it ends at 35 and is skipped, and the next
    // one, from 35 on, is drawn.
    int lineTop = rect.top + cell.m_nTopMargin + cell.PictureRoom() - offset;
    // The line a share line continues: its part is drawn from the text of
    // that line, from the part's own start.
    int owner = 0;
    for (int i = 0; i < cell.m_lines.size(); ++i) {
        const int h = cell.m_lineHeights.value(i);
        const bool share = cell.m_lines[i] == CTableCell::kShareLine;
        if (!share)
            owner = i;
        // Parts of rich lines are drawn from the text of their owner. In a plain cell such an
        // entry has nothing to draw.
        const bool richPart = share && cell.Is(CTableCell::kRich);
        if (lineTop + h > rect.top && lineTop < rect.bottom && (!share || richPart)) {
            PageRect lineRect{textLeft, std::max(lineTop, rect.top), rect.right - cell.m_nRightMargin,
                std::min(lineTop + h, rect.bottom)};
            if (cell.Is(CTableCell::kRich)) {
                // Laid out at the width it was measured at, so that it
                // breaks into the lines its height was given for.
                lineRect.right = lineRect.left + cell.PlainTextWidth();
                // A part runs from its own start to the start of the next part, or to the end of
                // the text (-1). With starts 0, 140 and 310 the three parts draw 0 to 140, 140 to
                // 310, and 310 to the end.
                const int from = cell.m_lineStarts.value(i);
                int to = -1;
                if (i + 1 < cell.m_lines.size() && cell.m_lines[i + 1] == CTableCell::kShareLine)
                    to = cell.m_lineStarts.value(i + 1);
                const QString align = cell.Is(CTableCell::kRightAligned) ? m_settings.alignRight : m_settings.alignLeft;
                // The text of the owner is used, as the part itself holds only the marker. The
                // alignment stands before the line, so anything the line sets itself comes later.
                const QString working = TableHeaderOf(cell) + cell.m_textRtf + align + cell.m_lines[owner]
                    + RtfOutput::kParagraphEnd;
                unsigned flags = 0;
                if (cell.Is(CTableCell::kAlignBottom))
                    flags |= CRichTextFormatter::kAlignBottom;
                else if (cell.Is(CTableCell::kCentreRich))
                    flags |= CRichTextFormatter::kCentreVertically;
                TheRichTextFormatter().DrawRichText(&dc, working, from, to, &lineRect, flags, 0xFFFFFF);
            } else {
                const CLogFontEx style = m_styles.value(cell.m_nTextStyle);
                QFont font(style.lfFaceName);
                // The style's height in page units, as the device shows it.
                PageRect fontHeight{0, 0, 0, int(std::lround(std::abs(style.lfHeight) * 100.0 / 720.0))};
                dc.LPtoDPRect(fontHeight);
                font.setPixelSize(std::max(1, std::abs(fontHeight.Height())));
                font.setWeight(style.lfWeight > 400 ? QFont::Bold : QFont::Normal);
                font.setItalic(style.lfItalic);
                painter->setFont(font);
                painter->setPen(TableInkOf(style));
                int align = cell.Is(CTableCell::kRightAligned) ? Qt::AlignRight : Qt::AlignLeft;
                // A line that did not fit its cell was measured wrapped at
                // the reference device: it is drawn broken where it was
                // measured, one part per line, so it takes the height it
                // was given whatever the screen's fonts make of it.
                TableMetrics metrics(*this);
                QStringList parts{cell.m_lines[i]};
                // m_bWrapped speaks for the cell as a whole, so each line is checked again. Width
                // and breaks are asked for with the values Measure used and normally come from the
                // kept measures.
                if (cell.m_bWrapped && metrics.Width(cell.m_nTextStyle, cell.m_lines[i]) > cell.PlainTextWidth()) {
                    QList<int> starts, ends;
                    metrics.Wrapped(cell.m_nTextStyle, cell.m_lines[i], cell.PlainTextWidth(), &starts, &ends);
                    parts.clear();
                    for (qsizetype k = 0; k < starts.size(); ++k)
                        parts.append(cell.m_lines[i].mid(starts[k], ends[k] - starts[k]).trimmed());
                }
                // Several parts are each one line high and aligned to the top, so together they
                // fill the height Measure gave the line. A single part uses the whole line and is
                // centred in it unless the cell asks for the top.
                const int partHeight = parts.size() > 1 ? metrics.Height(cell.m_nTextStyle) : lineRect.Height();
                if (parts.size() == 1)
                    align |= cell.Is(CTableCell::kAlignTop) ? Qt::AlignTop : Qt::AlignVCenter;
                else
                    align |= Qt::AlignTop;
                for (qsizetype k = 0; k < parts.size(); ++k) {
                    // Counted from the line's own top, not from the visible area, so that a line
                    // running over a page break shows its later parts in the right place on the
                    // second page. Parts outside the visible area are passed over.
                    PageRect d{lineRect.left, lineTop + int(k) * partHeight, lineRect.right,
                        lineTop + int(k + 1) * partHeight};
                    if (parts.size() == 1)
                        d = lineRect;
                    if (d.bottom <= rect.top || d.top >= rect.bottom)
                        continue;
                    dc.LPtoDPRect(d);
                    painter->drawText(d.ToQRect(), align | Qt::TextDontClip, parts.at(k));
                }
            }
        }
        // Added for lines that were not drawn too; the following ones would otherwise move up.
        lineTop += h;
    }
    // The picture is drawn with the first part of the cell and centred across it: 120 wide in a
    // cell of 200, it begins 40 from the left.
    if (CPictureBox* picture = cell.Picture(); picture && offset == 0) {
        const int w = picture->GetTotalWidth();
        picture->SetPagePosition(rect.left + (cell.m_nWidth - w) / 2, rect.top);
        picture->Draw(dc, 0, 1);
        picture->Draw(dc, 0, 0);
    }
    // Borders: paths with geometric pens of their width.
    auto side = [&](int width, QPoint a, QPoint b, int colourIndex) {
        // A negative width means no border; 0 is drawn as a line of width 1. The colour comes from
        // the table's settings, or is black when they have no colour function.
        if (width < 0)
            return;
        dc.LPtoDPPoint(a);
        dc.LPtoDPPoint(b);
        const quint32 c = m_settings.colourOf ? m_settings.colourOf(colourIndex) : 0;
        QPen pen(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)),
            std::max(1.0, double(std::max(width, 1)) * zoom), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter->setPen(pen);
        QPainterPath path(a);
        path.lineTo(b);
        painter->drawPath(path);
    };
    // A cell divided over pages is left open at the cut: the bottom line waits for the last part
    // and the top line belongs to the first, while the sides are drawn with each part.
    if (wholeCell)
        side(cell.m_nBottomBorder, QPoint(rect.left, rect.bottom), QPoint(rect.right, rect.bottom), cell.m_nBottomColour);
    side(cell.m_nLeftBorder, QPoint(rect.left, rect.top), QPoint(rect.left, rect.bottom), cell.m_nLeftColour);
    if (offset == 0)
        side(cell.m_nTopBorder, QPoint(rect.left, rect.top), QPoint(rect.right, rect.top), cell.m_nTopColour);
    side(cell.m_nRightBorder, QPoint(rect.right, rect.top), QPoint(rect.right, rect.bottom), cell.m_nRightColour);
    painter->restore();
}
