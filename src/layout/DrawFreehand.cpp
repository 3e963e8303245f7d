/*
 * Keeps a line drawn by hand as a list of points and holds the object's rectangle in step with
 * them. AddPoint collects the points, and RecalcBounds derives position and size from them; moving
 * the object shifts points and rectangle together. Drawing joins the points with straight strokes
 * after converting each to device units. The line is saved as a record after the base's own part,
 * or written as an RTF polyline in twips.
 */
#include "layout/DrawFreehand.h"

#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>

namespace {

constexpr int kLineTwipsPerInch = 1440;
constexpr int kLineUnitsPerInch = 100;
// Point pairs per line of the RTF polyline.
constexpr int kPairsPerLine = 5;

int LineTwips(int units)
{
    // Multiplies before dividing, so only the final fraction is cut: 5 units give 72 twips, 1 unit
    // gives 14.
    return units * kLineTwipsPerInch / kLineUnitsPerInch;
}

QColor PenColour(quint32 colour)
{
    // Red is in the lowest byte: 0x0000FF is pure red.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace

CDrawFreehand::CDrawFreehand() = default;

CDrawFreehand::CDrawFreehand(const PageRect& position, const LogPen& pen, CGenDoc* owner)
    : CDrawObj(position, owner)
{
    m_pen = pen;
    m_bPen = 1;
    m_bBrush = 0;
}

// Returns false when the point is not taken: wrong page, same as the last point, or list full.
// Only the wrong page counts as a refusal in m_nRefused.
bool CDrawFreehand::AddPoint(int x, int y, int page, bool updateBounds)
{
    // A line stays on the page of its first point. A page of 0 or less skips this test.
    if (!m_points.isEmpty() && page > 0 && page != m_nFirstPage) {
        ++m_nRefused; // the drawing tool beeps
        return false;
    }
    // The first point ties the line to its page and section; later points leave both alone.
    if (m_points.isEmpty() && page > 0) {
        m_nFirstPage = page;
        m_pSection = m_pOwner ? m_pOwner->FindSectionAtPage(page) : nullptr;
        m_bFixedPosition = 1;
    }
    // Compares with the last point only, so a pointer at rest adds nothing while the line may
    // still cross or return to earlier points.
    if (!m_points.isEmpty() && m_points.back() == QPoint(x, y))
        return false;
    if (m_points.size() >= kMaxPoints)
        return false;
    // This is only the capacity figure kept for the record; the list manages its own memory.
    if (m_points.size() >= m_nCapacity)
        m_nCapacity = std::min(m_nCapacity + kGrowBy, kMaxPoints);
    m_points.append(QPoint(x, y));
    // A caller that passes false must call RecalcBounds itself after the last point, or the
    // rectangle no longer matches the line.
    if (updateBounds) {
        RecalcBounds();
        if (m_pOwner)
            m_pOwner->SetModifiedFlag();
    }
    return true;
}

int CDrawFreehand::RecalcBounds()
{
    if (m_points.isEmpty())
        return 0;
    // Starts from the first point rather than from zeros, which would pull the page origin into
    // every rectangle. Points (10,20) and (40,5) give left 10, top 5, right 40, bottom 20.
    PageRect bounds{m_points[0].x(), m_points[0].y(), m_points[0].x(), m_points[0].y()};
    for (const QPoint& point : std::as_const(m_points)) {
        bounds.left = std::min(bounds.left, point.x());
        bounds.top = std::min(bounds.top, point.y());
        bounds.right = std::max(bounds.right, point.x());
        bounds.bottom = std::max(bounds.bottom, point.y());
    }
    if (bounds == m_position)
        return 0;
    m_position = bounds;
    const int orientation = m_pOptions ? m_pOptions->m_nOrientation : 0;
    // For orientations 1 and 3 the stored width and height are swapped against the page rectangle.
    const bool across = orientation == 1 || orientation == 3;
    m_nWidth = across ? bounds.Height() : bounds.Width();
    m_nHeight = across ? bounds.Width() : bounds.Height();
    StoreLayoutPosition();
    NotifyChanged();
    return 1;
}

// Handles count from 1, one for each point; a number outside that range gives the centre of the
// rectangle.
QPoint CDrawFreehand::GetHandle(int handle) const
{
    if (handle < 1 || handle > m_points.size())
        return m_position.ToQRect().center();
    return m_points[handle - 1];
}

void CDrawFreehand::MoveHandleTo(int handle, QPoint point)
{
    if (handle < 1 || handle > m_points.size() || m_points[handle - 1] == point)
        return;
    m_points[handle - 1] = point;
    RecalcBounds();
    // RecalcBounds returns before notifying when the rectangle stays the same, as when an inner
    // point moves, so the change is announced here as well.
    NotifyChanged();
    if (m_pOwner)
        m_pOwner->SetModifiedFlag();
}

// Only the top left corner of the new rectangle moves the points; its size does not stretch the
// line. A left edge going from 10 to 25 adds 15 to each x.
void CDrawFreehand::MoveTo(const PageRect& rect)
{
    if (rect == m_position)
        return;
    // The distance must be taken before the base class is given the new rectangle.
    const int dx = rect.left - m_position.left, dy = rect.top - m_position.top;
    for (QPoint& point : m_points)
        point += QPoint(dx, dy);
    CDrawObj::MoveTo(rect);
    NotifyChanged();
    if (m_pOwner)
        m_pOwner->SetModifiedFlag();
}

void CDrawFreehand::Offset(int dx, int dy)
{
    for (QPoint& point : m_points)
        point += QPoint(dx, dy);
    CDrawObj::Offset(dx, dy);
}

// The line is tested as a closed area, its end joined to its start, so a rectangle wholly inside a
// drawn loop is hit without touching the stroke. With the odd-even rule, parts enclosed twice
// count as outside.
bool CDrawFreehand::Intersects(const PageRect& rect, int page) const
{
    if (!IsOnPage(page) || m_points.isEmpty())
        return false;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF(QPolygon(m_points)));
    path.closeSubpath();
    const QRectF area = rect.Normalized().ToQRect();
    return path.intersects(area) || path.contains(area);
}

void CDrawFreehand::DrawPoints(CMyDC& dc, const QList<QPoint>& points, QPoint shift, bool scalePen)
{
    if (!dc.Painter() || points.size() < 2)
        return;
    // On paper, or with scalePen false, the pen keeps its stored width. A width that rounds to 0
    // makes Qt's cosmetic pen, one pixel wide at any zoom.
    const double zoom = scalePen && !dc.IsPrinting() ? double(dc.m_zoom) : 1.0;
    // Pen style 5 draws no stroke, just like a cleared m_bPen.
    if (m_bPen && m_pen.style != 5) {
        const int width = CMyDC::Round(m_pen.widthX * zoom);
        dc.SetPen(QPen(PenColour(m_pen.colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
        dc.SetPen(QPen(Qt::NoPen));
    }
    QPoint first = points[0] + shift;
    dc.LPtoDPPoint(first);
    dc.MoveTo(first.x(), first.y());
    for (qsizetype i = 1; i < points.size(); ++i) {
        // The shift is added in page units, before the conversion. Each point is converted from
        // its own stored position, so rounding errors do not add up along the line.
        QPoint next = points[i] + shift;
        dc.LPtoDPPoint(next);
        dc.LineTo(next.x(), next.y());
    }
}

void CDrawFreehand::Draw(CMyDC& dc, int pass1, int pass2)
{
    if (IsHidden() || pass1 || pass2)
        return;
    // Marked as drawn even if the line has fewer than two points and leaves nothing on the page.
    m_nFlags |= kDrawn;
    DrawPoints(dc, m_points, m_offset, true);
}

void CDrawFreehand::DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage*)
{
    Draw(dc, pass1, pass2);
}

// Page, section, offset and refusal count are not copied; the copy keeps its own.
void CDrawFreehand::CopyLineTo(CDrawFreehand& copy) const
{
    copy.m_position = m_position;
    copy.m_bPen = m_bPen;
    copy.m_pen = m_pen;
    copy.m_bBrush = m_bBrush;
    copy.m_brush = m_brush;
    copy.m_points = m_points;
    copy.m_nCapacity = m_nCapacity;
}

std::unique_ptr<CDrawFreehand> CDrawFreehand::Clone() const
{
    // The copy has no owner, so it can be changed without marking any document as modified.
    auto copy = std::make_unique<CDrawFreehand>(m_position, m_pen, nullptr);
    CopyLineTo(*copy);
    return copy;
}

CDrawFreehand* CDrawFreehand::CloneInto(CGenDoc& document) const
{
    // Ownership passes to the document; the cast relies on AddObject returning the very object it
    // was given.
    return static_cast<CDrawFreehand*>(document.AddObject(Clone()));
}

// --- The record and the output forms ------------------------------------------------

void CDrawFreehand::Serialize(CLayoutArchive& archive)
{
    CDrawObj::Serialize(archive);
    if (archive.IsStoring()) {
        if (archive.Form().KeepsRecords())
            WriteLineRecord(archive);
    } else if (!archive.Failed()) {
        ReadLineRecord(archive);
    }
}

// The record is two words, count and capacity, then the offset and the points as x, y pairs.
// ReadLineRecord must follow the same order.
void CDrawFreehand::WriteLineRecord(CLayoutArchive& archive)
{
    const int count = int(std::min<qsizetype>(m_points.size(), kMaxPoints));
    archive.WriteWord(quint16(count));
    // The stored capacity is never below the count nor above kMaxPoints.
    archive.WriteWord(quint16(std::clamp(m_nCapacity, count, kMaxPoints)));
    archive.WriteInt(m_offset.x());
    archive.WriteInt(m_offset.y());
    for (int i = 0; i < count; ++i) {
        archive.WriteInt(m_points[i].x());
        archive.WriteInt(m_points[i].y());
    }
}

void CDrawFreehand::ReadLineRecord(CLayoutArchive& archive)
{
    const int count = archive.ReadWord();
    const int capacity = archive.ReadWord();
    // Read into separate variables because C++ does not fix the order in which arguments are
    // evaluated; two reads inside one QPoint call could swap x and y.
    const int x = archive.ReadInt();
    const int y = archive.ReadInt();
    m_offset = QPoint(x, y);
    m_points.clear();
    if (archive.Failed())
        return;
    // Each point takes 8 bytes, so 1000 points need 8000. Checking first turns a damaged count
    // into one clear error before memory is reserved or points are read.
    if (archive.BytesLeft() < qint64(count) * 8) {
        archive.Fail(QStringLiteral("A line of %1 points runs past the end of the file.").arg(count));
        return;
    }
    m_nCapacity = std::max(capacity, count);
    m_points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int px = archive.ReadInt();
        const int py = archive.ReadInt();
        m_points.append(QPoint(px, py));
    }
}

void CDrawFreehand::WriteOutputForm(CLayoutArchive& archive)
{
    if (!archive.Form().WritesRtfFile()) {
        CDrawObj::WriteOutputForm(archive);
        return;
    }
    QString out = QStringLiteral("\n{\\*\\do\\dobxmargin\\dobymargin\\dodhgt8192\\dppolyline");
    out += QStringLiteral("\\dppolycount%1").arg(m_points.size());
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        // Points are relative to the object's page position, which is written separately below: x
        // 150 with a page position of 100 leaves 50 units, or 720 twips.
        out += QStringLiteral("\\dpptx%1\\dppty%2")
                   .arg(LineTwips(m_points[i].x() - m_nPageX))
                   .arg(LineTwips(m_points[i].y() - m_nPageY));
        // RTF readers ignore these line breaks; they only keep the lines of the file short.
        if ((i + 1) % kPairsPerLine == 0)
            out += u'\n';
    }
    out += QStringLiteral("\n\\dpx%1\\dpy%2\\dpxsize%3\\dpysize%4")
               .arg(LineTwips(m_nPageX))
               .arg(LineTwips(m_nPageY))
               .arg(LineTwips(m_nWidth))
               .arg(LineTwips(m_nHeight));
    out += QStringLiteral("\\dplinesolid\\dplinew%1").arg(LineTwips(m_pen.widthX));
    out += QStringLiteral("\\dplinecor%1\\dplinecog%2\\dplinecob%3}")
               .arg(m_pen.colour & 0xFF)
               .arg((m_pen.colour >> 8) & 0xFF)
               .arg((m_pen.colour >> 16) & 0xFF);
    archive.WriteRaw(out.toLatin1());
}
