// Drawing a chart: the shadows, the connecting lines and the objects, and
// the page numbers. A circular chart's boxes stand on rings around one
// centre: their places are (arc length, radius) in the layout's finer units
// (the options' layout scale), drawn as ring sectors through a context whose
// arc frame sits on the centre; everything else on the chart (titles,
// legends) keeps its flat page rectangle. Finding a box under a point turns
// the point into the same polar form.
#include "charts/Box.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "charts/GenerationLayout.h"
#include "layout/MyDC.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRingFullTurn = 6.283185307179586;
// Page numbers: Arial 10 pt, hundredths of an inch.
constexpr double kPageNumberPoints = 10.0;
constexpr int kValuePageNumberBoxes = 130;

double RingLayoutScale(const CChartOptionsDoc* options)
{
    return options && options->m_dLayoutScale > 0 ? options->m_dLayoutScale : 1.0;
}

// The angle of a turn brought into [0, one turn).
double NormalisedTurn(double angle)
{
    angle = std::fmod(angle, kRingFullTurn);
    return angle < 0 ? angle + kRingFullTurn : angle;
}

} // namespace

bool CGenChartDoc::IsPolarObject(const CDrawObj* object) const
{
    // Everything the layout placed on the rings: the boxes and whatever
    // stands in their groups.
    return m_nCircular && object && object != m_pBackground
        && (object->m_pGroup != nullptr || dynamic_cast<const CBox*>(object) != nullptr);
}

QPointF CGenChartDoc::CircleCentreOnPage() const
{
    // The drawing starts where the flat layout's would: inside the chart
    // margin, the centring offset and the frame.
    const double scale = RingLayoutScale(m_pChartOptions);
    const int left = m_nChartMarginLeft + m_nCentreX + m_nGroupOffsetX + m_nLayoutA + m_nDrawOffsetX;
    const int top = m_nChartMarginTop + m_nCentreY + m_nGroupOffsetY + m_nLayoutA + m_nDrawOffsetY;
    return QPointF(left + m_CircleCentreDrawing.x() / scale, top + m_CircleCentreDrawing.y() / scale);
}

QPoint CGenChartDoc::PagePointToPolar(QPointF page) const
{
    const double scale = RingLayoutScale(m_pChartOptions);
    const QPointF centre = CircleCentreOnPage();
    const double dx = (page.x() - centre.x()) * scale;
    const double dy = (page.y() - centre.y()) * scale;
    const double radius = std::hypot(dx, dy);
    if (radius < 0.5)
        return {0, 0};
    // Counter-clockwise as seen on the page, whose y grows downwards.
    const double angle = NormalisedTurn(-std::atan2(dy, dx) - StartAngle());
    return {int(std::lround(angle * radius)), int(std::lround(radius))};
}

QPointF CGenChartDoc::PolarPointToPage(QPoint polar) const
{
    const double scale = RingLayoutScale(m_pChartOptions);
    const QPointF centre = CircleCentreOnPage();
    if (polar.y() == 0)
        return centre;
    const double angle = double(polar.x()) / polar.y() + StartAngle();
    return {centre.x() + polar.y() * std::cos(angle) / scale, centre.y() - polar.y() * std::sin(angle) / scale};
}

QPoint CGenChartDoc::PolarToDevice(const CMyDC& dc, QPoint polar)
{
    const QPoint centre = dc.ArcCentre();
    if (polar.y() == 0)
        return centre;
    const double angle = double(polar.x()) / polar.y() + dc.ArcRotation();
    const double radius = polar.y() * double(dc.m_zoom);
    return {CMyDC::Round(centre.x() + radius * std::cos(angle)), CMyDC::Round(centre.y() - radius * std::sin(angle))};
}

bool CGenChartDoc::IsInRingSector(const PageRect& polar, QPointF page) const
{
    const PageRect r = polar.Normalized();
    const QPoint p = PagePointToPolar(page);
    if (p.y() < r.top || p.y() > r.bottom)
        return false;
    // The box at the centre is a whole disc (or the quadrants shown).
    if (r.top <= 0)
        return p.y() == 0 || double(p.x()) / p.y() <= SectorSpan() + 1e-9;
    const double angle = p.y() > 0 ? double(p.x()) / p.y() : 0.0;
    const double from = double(r.left) / r.top;
    const double to = double(r.right) / r.top;
    return angle >= from - 1e-9 && angle <= to + 1e-9;
}

CDrawObj* CGenChartDoc::ObjectAtPagePoint(QPointF page) const
{
    const QList<CDrawObj*>& objects = GetObjects();
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        CDrawObj* object = objects.at(i);
        if (object->m_nFlags & (CDrawObj::kHidden | CDrawObj::kNoHitTest))
            continue;
        if (IsPolarObject(object)) {
            if (IsInRingSector(object->m_position, page))
                return object;
            continue;
        }
        const PageRect r = object->m_position.Normalized();
        if (page.x() >= r.left && page.x() < r.right && page.y() >= r.top && page.y() < r.bottom)
            return object;
    }
    return nullptr;
}

void CGenChartDoc::PrepareRingContext(const CMyDC& flat, CMyDC& ring) const
{
    // The ring context measures its own zoom: printing or not, the polar
    // units are scaled here, never by the device.
    ring.Prepare(flat.Painter(), 1, -1, false);
    const double zoom = flat.IsPrinting() ? 1.0 : double(flat.m_zoom);
    const double scale = RingLayoutScale(m_pChartOptions);
    ring.m_zoom = float(zoom / scale);
    ring.m_nPageOffsetX = ring.m_nPageOffsetY = 0;
    const QPointF centre = CircleCentreOnPage();
    const int cx = CMyDC::Round((centre.x() + flat.m_nPageOffsetX) * zoom);
    const int cy = CMyDC::Round((centre.y() + flat.m_nPageOffsetY) * zoom);
    ring.SetArcFrame(cx, cy, 100, 100, StartAngle());
}

void CGenChartDoc::NoteVisibleRing(const PageRect& visible)
{
    const PageRect v = visible.Normalized();
    const double scale = RingLayoutScale(m_pChartOptions);
    const QPointF centre = CircleCentreOnPage();
    // The nearest point of the rectangle to the centre gives the least
    // radius, the farthest corner the greatest.
    const double nx = std::clamp(centre.x(), double(v.left), double(v.right));
    const double ny = std::clamp(centre.y(), double(v.top), double(v.bottom));
    const double least = std::hypot(nx - centre.x(), ny - centre.y()) * scale;
    double greatest = 0;
    double from = kRingFullTurn, to = 0;
    for (const QPointF corner : {QPointF(v.left, v.top), QPointF(v.right, v.top), QPointF(v.left, v.bottom),
             QPointF(v.right, v.bottom)}) {
        const QPoint polar = PagePointToPolar(corner);
        greatest = std::max(greatest, double(polar.y()));
        if (polar.y() > 0) {
            const double angle = double(polar.x()) / polar.y();
            from = std::min(from, angle);
            to = std::max(to, angle);
        }
    }
    m_VisibleRing = {int(least), int(std::ceil(greatest)) + 1, 0, 0};
    const bool aroundCentre = nx == centre.x() && ny == centre.y();
    // A window around the centre, or across the ray the angles start from,
    // sees every angle.
    const bool acrossStart = to - from > kRingFullTurn / 2;
    if (aroundCentre || acrossStart || from > to) {
        m_dVisibleStart = 0.0;
        m_dVisibleEnd = kRingFullTurn;
    } else {
        m_dVisibleStart = from;
        m_dVisibleEnd = to;
    }
}

bool CGenChartDoc::IsInVisibleRing(const PageRect& polar) const
{
    const PageRect r = polar.Normalized();
    const int least = m_VisibleRing[0], greatest = m_VisibleRing[1];
    if (greatest <= 0)
        return true; // no window drawn yet
    if (r.top > greatest || r.bottom < least)
        return false;
    if (r.top > 0 && m_dVisibleEnd > m_dVisibleStart) {
        if (double(r.left) / r.top > m_dVisibleEnd || double(r.right) / r.top < m_dVisibleStart)
            return false;
    }
    return true;
}

void CGenChartDoc::DrawChart(CMyDC& dc, const PageRect* visible, bool pageNumbers)
{
    if (!dc.Painter())
        return;
    CMyDC ring;
    if (m_nCircular)
        PrepareRingContext(dc, ring);
    // Flat objects are culled by the visible rectangle (with room for
    // shadows and frames); ring sectors never are.
    constexpr int kCullMargin = 60;
    if (m_nCircular && visible)
        NoteVisibleRing(*visible);
    const auto shown = [&](const CDrawObj* object) {
        if (object->IsHidden() || object == m_pBackground)
            return false;
        if (!visible)
            return true;
        if (IsPolarObject(object))
            return IsInVisibleRing(object->m_position);
        const PageRect r = object->m_position.Normalized();
        return !(r.right + kCullMargin < visible->left || r.left - kCullMargin > visible->right
            || r.bottom + kCullMargin < visible->top || r.top - kCullMargin > visible->bottom);
    };
    const auto contextOf = [&](const CDrawObj* object) -> CMyDC& { return IsPolarObject(object) ? ring : dc; };
    if (m_pBackground && !m_pBackground->IsHidden())
        m_pBackground->Draw(dc, 0, 0);
    const int savedCircular = dc.m_nCircular;
    // Flat objects of a circular chart are drawn by their page rectangles.
    dc.m_nCircular = 0;
    for (CDrawObj* object : GetObjects())
        if (shown(object))
            object->Draw(contextOf(object), 0, 1);
    DrawChartTimeScale(*this, dc);
    DrawLinks(m_nCircular ? ring : dc);
    if (pageNumbers)
        DrawPageNumbers(dc);
    for (CDrawObj* object : GetObjects())
        if (shown(object))
            object->Draw(contextOf(object), 0, 0);
    dc.m_nCircular = savedCircular;
}

void CGenChartDoc::DrawPageNumbers(CMyDC& dc)
{
    QPainter* painter = dc.Painter();
    // Page-number boxes name the sections of a split chart; the plain
    // numbers stand on the pages of a chart spread over several.
    if (!painter || !m_pChartOptions || m_pChartOptions->Value(kValuePageNumberBoxes) <= 0
        || m_pChartOptions->Value(CChartOptionsDoc::kValuePageSections) != 0)
        return;
    const int rows = std::max(1, m_nPagesDown);
    const int columns = std::max(1, m_nPagesAcross);
    if (rows * columns < 2)
        return;
    const double zoom = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(std::lround(kPageNumberPoints * 100.0 / 72.0 * zoom))));
    painter->save();
    painter->setFont(font);
    painter->setPen(QColor(Qt::black));
    const QFontMetrics metrics(font);
    for (const ChartPageNumber& place :
        PageNumberPlaces(rows, columns, m_nPrintableWidth, m_nPrintableHeight, m_nPageMarginLeft, m_nPageMarginTop)) {
        QPoint corner(place.right, place.bottom);
        dc.LPtoDPPoint(corner, true);
        const QString text = QString::number(place.number);
        // Its bottom right corner on the page's.
        painter->drawText(QPoint(corner.x() - metrics.horizontalAdvance(text), corner.y() - metrics.descent()), text);
    }
    painter->restore();
}
