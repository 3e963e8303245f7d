/*
 * Draws a fixed set of hexagonal colour cells and lets a click or drag pick one. The constructor
 * builds the cell list once, and painting, hit testing and selection walk that list. A press or a
 * move goes through ChooseAt, which finds the cell, stores its colour in m_selected, calls the
 * matching callback and asks for a repaint; the paint then works out the outlined cells from
 * m_selected.
 */
#include "ui/controls/HexColorPicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <cstdlib>
#include <iterator>

namespace {

// The honeycomb's colours, row by row, left to right.
constexpr ColorRef kHoneycomb[] = {
    0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000, 0x666600, 0x996600, 0xCC9900, 0xCC6600,
    0xCC3300, 0xFF0000, 0xFF3333, 0x993333, 0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633,
    0xCC3333, 0x996666, 0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066,
    0xCC0066, 0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399,
    0xFF0099, 0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC,
    0xFF00CC, 0xCC0099, 0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF,
    0xFF66FF, 0xFF00FF, 0xCC00CC, 0x660066, 0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF,
    0xCC99FF, 0xCC66FF, 0xCC33FF, 0x9900CC, 0x800080, 0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF,
    0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC, 0x990099, 0x006666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF,
    0x807CFF, 0x6600FF, 0x9300D6, 0x663399, 0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF,
    0x6600CC, 0x330066, 0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099, 0x000366,
    0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x210095,
};
// The row lengths, 7 up to 13 and back to 7, add up to 127, and the constructor takes one entry
// per cell, so table and layout must change together.
static_assert(std::size(kHoneycomb) == 127);

// The greys between the white and the black hexagon, light to dark.
constexpr ColorRef kGreys[] = {0xF8F8F8, 0xEAEAEA, 0xDDDDDD, 0xC0C0C0, 0xB2B2B2, 0x969696, 0x808080, 0x777777,
    0x5F5F5F, 0x4D4D4D, 0x333333, 0x292929, 0x1C1C1C, 0x111111, 0x080808};

// Rows are 12 pixels apart, a cell's height less its slanted quarter of 4, so neighbouring rows
// interlock.
constexpr int kCellWidth = 14;
constexpr int kCellHeight = 16;
constexpr int kRows = 13;
constexpr int kMiddleRow = 6;

bool SameColour(ColorRef first, ColorRef second)
{
    // Setting the bit on both sides makes 0xFF0000 and 0x02FF0000 equal.
    return (first | kPaletteRelative) == (second | kPaletteRelative);
}

} // namespace

QPolygon CHexColorPicker::HexagonPath(int x, int top, int width, int height)
{
    // The first cell, centre 52, top 3, 14 by 16, has half 7 and quarter 4 and so the corners
    // (52,3), (59,7), (59,15), (52,19), (45,15) and (45,7).
    const int half = width / 2;
    const int quarter = height / 4;
    return QPolygon({QPoint(x, top), QPoint(x + half, top + quarter), QPoint(x + half, top + height - quarter),
        QPoint(x, top + height), QPoint(x - half, top + height - quarter), QPoint(x - half, top + quarter)});
}

CHexColorPicker::CHexColorPicker(QWidget* parent) : QWidget(parent)
{
    // The honeycomb: 13 rows of 7 to 13 cells, each row shifted by half a
    // cell per row away from the middle one.
    int next = 0;
    for (int row = 0; row < kRows; ++row) {
        // Row 0 has shift 6, so 7 cells starting at x 7 * 6 + 10 = 52; the middle row has shift 0,
        // 13 cells and starts at 10.
        const int shift = std::abs(kMiddleRow - row);
        const int count = kRows - shift;
        for (int column = 0; column < count; ++column)
            AddCell(kCellWidth * column + 7 * shift + 10, 3 + 12 * row, kCellWidth, kCellHeight, kHoneycomb[next++]);
    }
    Q_ASSERT(next == int(std::size(kHoneycomb)));
    AddCell(17, 167, 2 * kCellWidth, 2 * kCellHeight, 0xFFFFFF);
    // A step of half a cell and tops alternating between 171 and 183 make two interlocking rows;
    // the last of the 15 lies at x 143.
    for (int i = 0; i < int(std::size(kGreys)); ++i)
        AddCell(45 + 7 * i, i % 2 == 0 ? 171 : 183, kCellWidth, kCellHeight, kGreys[i]);
    AddCell(171, 167, 2 * kCellWidth, 2 * kCellHeight, 0x000000);
    // Qt won't clear the background for an opaque widget, so paintEvent has to fill the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CHexColorPicker::AddCell(int x, int top, int width, int height, ColorRef colour)
{
    m_cells.push_back({HexagonPath(x, top, width, height), x, top, width, height, colour});
}

QSize CHexColorPicker::sizeHint() const
{
    return QSize(200, 202);
}

void CHexColorPicker::SetColour(ColorRef colour)
{
    if (SameColour(colour, m_selected))
        return;
    // The colour is kept even when no cell has it, and no callback runs, so an owner can call this
    // from its callback without a loop.
    m_selected = colour;
    for (const Cell& cell : m_cells) {
        if (SameColour(cell.colour, colour)) {
            update();
            return;
        }
    }
}

void CHexColorPicker::SetDragCallback(Callback callback, quintptr userValue)
{
    m_dragCallback = std::move(callback);
    m_dragValue = userValue;
}

void CHexColorPicker::SetClickCallback(Callback callback, quintptr userValue)
{
    m_clickCallback = std::move(callback);
    m_clickValue = userValue;
}

int CHexColorPicker::CellAt(const QPoint& point) const
{
    for (int i = 0; i < int(m_cells.size()); ++i) {
        const Cell& cell = m_cells[size_t(i)];
        // A region holds its left and top edges but not its right and bottom
        // ones, so that neighbours never both claim a point.
        if (point.x() >= cell.x + cell.width / 2 || point.y() >= cell.top + cell.height)
            continue;
        if (cell.region.containsPoint(point, Qt::OddEvenFill))
            return i;
    }
    return -1;
}

void CHexColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    for (const Cell& cell : m_cells) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(cell.colour));
        painter.drawPolygon(cell.region);
    }
    m_painted = true;
    // The selection outline: the hexagon grown by two pixels on each side,
    // a black stroke shifted down and right under a white one.
    m_outlined.clear();
    painter.setBrush(Qt::NoBrush);
    // Outlines come in a second pass, since they reach over neighbouring cells that would
    // otherwise be filled on top of them. White is in the honeycomb and is also the large hexagon,
    // so both get one.
    for (int i = 0; i < int(m_cells.size()); ++i) {
        const Cell& cell = m_cells[size_t(i)];
        if (!SameColour(cell.colour, m_selected))
            continue;
        m_outlined.push_back(i);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawPolygon(HexagonPath(cell.x + 1, cell.top - 1, cell.width + 4, cell.height + 4));
        painter.setPen(QPen(Qt::white, 3));
        painter.drawPolygon(HexagonPath(cell.x, cell.top - 2, cell.width + 4, cell.height + 4));
    }
}

bool CHexColorPicker::ChooseAt(const QPoint& point, const Callback& callback, quintptr userValue)
{
    const int index = CellAt(point);
    if (index < 0)
        return false;
    const ColorRef colour = m_cells[size_t(index)].colour;
    if (SameColour(colour, m_selected))
        return false;
    // The selection is stored before the callback runs, so GetColour() already gives the new
    // colour there, and a drag within one cell reports it once.
    m_selected = colour;
    if (callback)
        callback(colour | kPaletteRelative, userValue);
    update();
    return true;
}

void CHexColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (!m_painted || event->button() != Qt::LeftButton)
        return;
    m_mouseState = kMouseDown;
    ChooseAt(event->position().toPoint(), m_clickCallback, m_clickValue);
}

void CHexColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    // A move counts only after a press that mousePressEvent accepted, so a drag begun before the
    // first paint picks nothing.
    if (!m_painted || m_mouseState != kMouseDown || !(event->buttons() & Qt::LeftButton))
        return;
    ChooseAt(event->position().toPoint(), m_dragCallback, m_dragValue);
}

void CHexColorPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_mouseState = kMouseReleased;
}
