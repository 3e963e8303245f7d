/*
 * Converts points and rectangles between page units, zoomed logical units and device pixels,
 * arranges report pages in a grid and works out scroll ranges. The way out runs from DocToDevice
 * through DocToLogical and LogicalToPixels, the way back from DeviceToDoc through LogicalToDoc,
 * with PageOrigin supplying the place of a page. All methods share the object's public fields:
 * TakeDocument fills in the paper and page count, and CalcColumns then derives the columns and
 * rows. The grid is stale after a change of zoom, resolution, paper or page count until
 * CalcColumns runs again.
 */
#include "layout/PageViewGeometry.h"

#include "layout/DrawObj.h"
#include "layout/GenDoc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A zoom of zero or below counts as 0.01, so the callers can divide by the result.
double ZoomOf(float zoom)
{
    return zoom > 0.0f ? double(zoom) : 0.01;
}

bool InShortRange(int value)
{
    return value >= -32768 && value <= 32767;
}

} // namespace

// The lower limits keep a page cell at least one unit wide and high, which LogicalToDoc needs for
// its divisions. The columns and rows are not touched here, so CalcColumns has to follow for a
// report.
void CPageViewGeometry::TakeDocument(const CGenDoc& document, bool paged)
{
    m_bPaged = paged;
    m_nPaperWidth = std::max(1, document.m_nPaperWidth);
    m_nPaperHeight = std::max(1, document.m_nPaperHeight);
    m_nPageGap = std::max(0, document.m_nPageGap);
    m_nPagesAcross = std::max(1, document.m_nPagesAcross);
    m_nPagesDown = std::max(1, document.m_nPagesDown);
    m_nChartMarginsX = document.m_nPageMarginLeft + document.m_nPageMarginRight;
    m_nChartMarginsY = document.m_nPageMarginTop + document.m_nPageMarginBottom;
    int pages = std::max(1, document.m_nPagesDown);
    if (paged) {
        // The report reaches to the last page of any object: first page 3 with 2 pages gives 3 + 2
        // - 1 = 4. An object with a page count of 0 still takes one page.
        for (const CDrawObj* object : document.GetObjects())
            pages = std::max(pages, object->m_nFirstPage + std::max(1, object->m_nPageCount) - 1);
    }
    m_nPageCount = pages;
}

int CPageViewGeometry::RoundUnit(double value)
{
    // Add a half and truncate toward zero.
    const double r = value + 0.5;
    // The limits are tested first because converting a double outside the int range is undefined.
    // Negative values move up as well: -1.2 becomes -0.7 and then 0.
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

QPoint CPageViewGeometry::PageOrigin(int page) const
{
    if (!m_bPaged || page < 1)
        return QPoint(m_nLeftInset, m_nTopInset);
    const int columns = std::max(1, m_nPageColumns);
    const int index = page - 1;
    // Pages fill a row before the next one starts: with 2 columns page 3 has index 2, so column 0
    // and row 1.
    return QPoint(m_nLeftInset + (index % columns) * (m_nPaperWidth + m_nPageGap),
        m_nTopInset + (index / columns) * (m_nPaperHeight + m_nPageGap));
}

bool CPageViewGeometry::DocToLogical(QPoint& point, int page) const
{
    const QPoint origin = PageOrigin(page);
    const double z = ZoomOf(m_fZoom);
    point = QPoint(RoundUnit((point.x() + origin.x()) * z), RoundUnit((point.y() + origin.y()) * z));
    return InShortRange(point.x()) && InShortRange(point.y());
}

PageRect CPageViewGeometry::DocRectToLogical(const PageRect& rect, int page) const
{
    const PageRect r = rect.Normalized();
    QPoint a(r.left, r.top), b(r.right, r.bottom);
    DocToLogical(a, page);
    DocToLogical(b, page);
    return {a.x(), a.y(), b.x(), b.y()};
}

QPoint CPageViewGeometry::LogicalToDoc(QPoint logical, int* page) const
{
    const double z = ZoomOf(m_fZoom);
    // The inset is part of the zoomed drawing, so the zoom is taken out before the inset is
    // subtracted.
    int x = RoundUnit(logical.x() / z) - m_nLeftInset;
    int y = RoundUnit(logical.y() / z) - m_nTopInset;
    int found = 0;
    if (m_bPaged) {
        const int columns = std::max(1, m_nPageColumns);
        const int cellW = m_nPaperWidth + m_nPageGap;
        const int cellH = m_nPaperHeight + m_nPageGap;
        const int row = y >= 0 ? y / cellH : 0;
        // The column stops at the last one, so a point to the right of the grid keeps an x beyond
        // the paper. The row has no such limit, and a point far below yields a page number above
        // the page count.
        const int column = x >= 0 ? std::min(columns - 1, x / cellW) : 0;
        x -= column * cellW;
        y -= row * cellH;
        found = row * columns + column + 1;
    }
    if (page)
        *page = found;
    return QPoint(x, y);
}

int CPageViewGeometry::LogicalToPixels(double logical) const
{
    return RoundUnit(logical * std::max(1, m_nDpi) / 100.0);
}

QPoint CPageViewGeometry::DocToDevice(QPoint point, int page, QPoint scroll) const
{
    DocToLogical(point, page);
    return QPoint(LogicalToPixels(point.x()), LogicalToPixels(point.y())) - scroll;
}

PageRect CPageViewGeometry::DocRectToDevice(const PageRect& rect, int page, QPoint scroll) const
{
    const PageRect r = rect.Normalized();
    const QPoint a = DocToDevice(QPoint(r.left, r.top), page, scroll);
    const QPoint b = DocToDevice(QPoint(r.right, r.bottom), page, scroll);
    return {a.x(), a.y(), b.x(), b.y()};
}

QPoint CPageViewGeometry::DeviceToDoc(QPoint device, int* page, QPoint scroll) const
{
    const double perPixel = 100.0 / std::max(1, m_nDpi);
    const QPoint logical(RoundUnit((device.x() + scroll.x()) * perPixel), RoundUnit((device.y() + scroll.y()) * perPixel));
    return LogicalToDoc(logical, page);
}

PageRect CPageViewGeometry::DeviceRectToDoc(const PageRect& rect, int* page, QPoint scroll) const
{
    const PageRect r = rect.Normalized();
    int topPage = 0;
    const QPoint a = DeviceToDoc(QPoint(r.left, r.top), &topPage, scroll);
    // The bottom right corner is taken on the page of the top left one.
    const double perPixel = 100.0 / std::max(1, m_nDpi);
    const double z = ZoomOf(m_fZoom);
    // The size is converted as a length, without looking for a page, so a rectangle dragged over a
    // page border simply reaches past the paper of its first page.
    const int w = RoundUnit(r.Width() * perPixel / z);
    const int h = RoundUnit(r.Height() * perPixel / z);
    if (page)
        *page = topPage;
    return {a.x(), a.y(), a.x() + w, a.y() + h};
}

QSize CPageViewGeometry::DrawingSize() const
{
    if (!m_bPaged) {
        // Adjacent chart pages share their margins on the screen.
        const int down = std::max(1, m_nPagesDown), across = std::max(1, m_nPagesAcross);
        // Two chart pages of 1100 with margins of 100 in all, no gap and insets of 14 give 2200 +
        // 28 - 100 = 2128.
        const int height = m_nPaperHeight * down + m_nPageGap * (down - 1) + 2 * m_nTopInset - (down - 1) * m_nChartMarginsY;
        const int width = m_nPaperWidth * across + m_nPageGap * (across - 1) + 2 * m_nLeftInset - (across - 1) * m_nChartMarginsX;
        return QSize(width, height);
    }
    const int rows = std::max(1, m_nPageRows), columns = std::max(1, m_nPageColumns);
    return QSize(m_nPaperWidth * columns + m_nPageGap * (columns - 1) + 2 * m_nLeftInset,
        m_nPaperHeight * rows + m_nPageGap * (rows - 1) + 2 * m_nTopInset);
}

bool CPageViewGeometry::CalcColumns(int clientWidth)
{
    const double z = ZoomOf(m_fZoom);
    const double dpi = std::max(1, m_nDpi);
    // Solves "insets + n papers + (n - 1) gaps fit the client" for n. A client of 1800 units at
    // zoom 1 with paper 850, no gap and insets of 14 gives 1772 / 850 = 2.08, so 2 columns. The
    // 0.01 keeps a column that fits exactly from being lost to rounding.
    const double across = (clientWidth * 100.0 / dpi - (2.0 * m_nLeftInset - m_nPageGap) * z)
        / ((m_nPaperWidth + m_nPageGap) * z) + 0.01;
    const int columns = std::max(1, across > 1e6 ? 1000000 : int(across));
    const int pages = std::max(1, m_nPageCount);
    // Rounds up: 5 pages in 2 columns need 3 rows.
    const int rows = (pages + columns - 1) / columns;
    const bool changed = columns != m_nPageColumns || rows != m_nPageRows;
    m_nPageColumns = columns;
    m_nPageRows = rows;
    return changed;
}

int CPageViewGeometry::CalcCurrentPage(QPoint scroll, QPoint* pageOffset) const
{
    const double s = std::max(1, m_nDpi) * ZoomOf(m_fZoom);
    const double x = m_nPageGap + scroll.x() * 100.0 / s;
    const double y = m_nPageGap + scroll.y() * 100.0 / s;
    const int columns = std::max(1, m_nPageColumns);
    const int row = int(y / (m_nPaperHeight + m_nPageGap));
    const int column = std::min(columns - 1, int(x / (m_nPaperWidth + m_nPageGap)));
    // The last row may have empty cells; a scroll position there counts as the last page.
    const int page = std::clamp(columns * row + column + 1, 1, std::max(1, m_nPageCount));
    if (pageOffset)
        *pageOffset = ScrollOfPage(page);
    return page;
}

QPoint CPageViewGeometry::ScrollOfPage(int page) const
{
    const int columns = std::max(1, m_nPageColumns);
    page = std::clamp(page, 1, std::max(1, m_nPageCount));
    const int row = (page - 1) / columns, column = (page - 1) % columns;
    // Pixels per page unit. At 100 dpi and zoom 1, page 3 of two columns of 850 by 1100 paper
    // without a gap lies at (0, 1100).
    const double f = std::max(1, m_nDpi) * ZoomOf(m_fZoom) * 0.01;
    return QPoint(int(f * column * (m_nPageGap + m_nPaperWidth)), int(f * row * (m_nPageGap + m_nPaperHeight)));
}

ScrollSizes CPageViewGeometry::ComputeScrollSizes(QSize client) const
{
    ScrollSizes sizes;
    const QSize drawing = DrawingSize();
    const double f = ZoomOf(m_fZoom) * std::max(1, m_nDpi) * 0.01;
    // The cap keeps the extent within an int at any zoom.
    const double w = std::min(drawing.width() * f, 2.0e9), h = std::min(drawing.height() * f, 2.0e9);
    sizes.extent = QSize(int(w), int(h));
    const int cw = std::clamp(client.width(), 0, 32767), ch = std::clamp(client.height(), 0, 32767);
    // One scroll unit stands for enough pixels to keep positions small: an extent of 100000 with a
    // client of 1000 gives 100000 / 31768 + 1 = 4. The client was limited to 32767, so the divisor
    // is at least 1.
    sizes.scaleX = sizes.extent.width() / (32768 - cw) + 1;
    sizes.scaleY = sizes.extent.height() / (32768 - ch) + 1;
    sizes.range = QSize(sizes.extent.width() / sizes.scaleX, sizes.extent.height() / sizes.scaleY);
    sizes.page = QSize(cw / sizes.scaleX, ch / sizes.scaleY);
    // Integer division may leave the last pixels out of reach: the range
    // grows by the missing units.
    const qint64 missingY = qint64(ch) + qint64(sizes.LimitY()) * sizes.scaleY < sizes.extent.height()
        ? (qint64(sizes.extent.height()) - ch - qint64(sizes.LimitY()) * sizes.scaleY) / sizes.scaleY + 1
        : 0;
    const qint64 missingX = qint64(cw) + qint64(sizes.LimitX()) * sizes.scaleX < sizes.extent.width()
        ? (qint64(sizes.extent.width()) - cw - qint64(sizes.LimitX()) * sizes.scaleX) / sizes.scaleX + 1
        : 0;
    // With an extent of 100003 in the case above the limit reaches 1000 + 24750 x 4 = 100000; one
    // unit is missing and the range grows by 2. Both directions grow together, each by at least 1.
    if (missingX > 0 || missingY > 0)
        sizes.range += QSize(int(missingX) + 1, int(missingY) + 1);
    return sizes;
}
