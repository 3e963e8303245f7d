// Drawing a chart: the shadows, the connecting lines and the objects, and
// the page numbers. A circular chart's boxes stand on rings around one
// centre: their places are (arc length, radius) in the layout's finer units
// (the options' layout scale), drawn as ring sectors through a context whose
// arc frame sits on the centre; everything else on the chart (titles,
// legends) keeps its flat page rectangle. Finding a box under a point turns
// the point into the same polar form.
#include "charts/Box.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLegend.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "charts/GenerationLayout.h"
#include "layout/DrawMediaObj.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kRingFullTurn = 6.283185307179586;
// Page numbers: Arial 10 pt, hundredths of an inch.
constexpr double kPageNumberPoints = 10.0;
constexpr int kValuePageNumberBoxes = 130;
// The chart frame: its switch, the frame width and gap (measurements), and
// the outer and inner frames' line style, corner shape, pen width, colour
// and corner fill.
constexpr int kValueChartFrameOn = 187;
constexpr int kValueChartFrameGap = 183;
constexpr int kValueChartFrameWidth = 181;
constexpr int kValueStretchBackground = 61;
struct ChartFrameValues {
    int style, corners, penWidth, colour, cornerFill;
};
constexpr ChartFrameValues kOuterChartFrame{144, 145, 146, 166, 176};
constexpr ChartFrameValues kInnerChartFrame{152, 153, 154, 165, 177};

QColor ChartFrameColour(quint32 colour)
{
    // Colours are stored red in the low byte.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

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
    DrawChartFrame(dc);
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
        PageNumberPlaces(rows, columns, m_nPrintableWidth, m_nPrintableHeight, m_nPageMarginRight,
             m_nPageMarginBottom)) {
        QPoint corner(place.right, place.bottom);
        dc.LPtoDPPoint(corner, true);
        const QString text = QString::number(place.number);
        // Its bottom right corner on the page's.
        painter->drawText(QPoint(corner.x() - metrics.horizontalAdvance(text), corner.y() - metrics.descent()), text);
    }
    painter->restore();
}

PageRect CGenChartDoc::ChartFrameRect() const
{
    const int left = m_nChartMarginLeft + m_nCentreX + m_nGroupOffsetX + m_nDrawOffsetX;
    const int top = m_nChartMarginTop + m_nCentreY + m_nGroupOffsetY + m_nDrawOffsetY;
    return {left, top, left + m_nDrawingWidth + 2 * m_nLayoutA, top + m_nDrawingHeight + 2 * m_nLayoutA};
}

void CGenChartDoc::DrawChartFrame(CMyDC& dc)
{
    CDrawObj* background = m_pBackground && !m_pBackground->IsHidden() ? m_pBackground : nullptr;
    const CChartOptionsDoc* options = m_pChartOptions;
    if (!dc.Painter())
        return;
    if (!options || options->Value(kValueChartFrameOn) == 0
        || options->Value(CChartOptionsDoc::kValuePageSections) != 0) {
        if (background)
            background->Draw(dc, 0, 0);
        return;
    }
    PageRect frame = ChartFrameRect();
    dc.LPtoDPRect(frame, true);
    const double zoom = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    const double scale = m_dChartScale * m_dOptionsScale;
    // The spacing between the two frames, in device units.
    const int spacing = int(MeasureToDeviceUnits(options->Value(kValueChartFrameGap), 1.0) * zoom * scale + 0.5);
    const auto drawFrame = [&](const PageRect& r, const ChartFrameValues& values, const CMyDC::ContentDraw& content) {
        const quint32 colour = quint32(options->Value(values.colour));
        const int width = int(options->Value(values.penWidth) * zoom * scale + 0.5);
        if (width > 0)
            dc.SetPen(QPen(ChartFrameColour(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        else
            dc.SetPen(QPen(ChartFrameColour(colour), 0));
        dc.SetBrush(QBrush(ChartFrameColour(colour)));
        const int corners = options->Value(values.corners);
        const int fill = options->Value(values.cornerFill);
        // The frames never cover the chart: only the corners are filled.
        dc.DrawShape(r.left, r.top, r.right, r.bottom, corners, corners, fill, fill, colour, spacing, false,
            std::max(1, options->Value(values.style)), content);
    };
    const auto enabled = [&](const ChartFrameValues& values) {
        return options->Value(values.style) > 0 || options->Value(values.cornerFill) > 0;
    };
    if (enabled(kOuterChartFrame))
        drawFrame(frame, kOuterChartFrame, {});
    if (enabled(kInnerChartFrame) || background) {
        const int half = spacing / 2;
        const PageRect inner{frame.left + half, frame.top + half, frame.right - half, frame.bottom - half};
        CMyDC::ContentDraw content;
        if (background)
            content = [background](CMyDC& context, int, int) { background->Draw(context, 0, 0); };
        if (enabled(kInnerChartFrame)) {
            drawFrame(inner, kInnerChartFrame, content);
        } else if (background) {
            background->Draw(dc, 0, 0);
        }
    }
}

bool CGenChartDoc::RefitChart()
{
    if (!m_pChartOptions || m_nCircular)
        return false;
    const CChartOptionsDoc& options = *m_pChartOptions;
    // The chart rectangle holds what the frame encloses; titles and legends
    // placed in a row above or below it, and objects the user chose to
    // hide, only widen the outer rectangle.
    std::optional<PageRect> chartRect, outer;
    const auto unite = [](std::optional<PageRect>& into, const PageRect& r) {
        into = into ? PageRect{std::min(into->left, r.left), std::min(into->top, r.top),
                          std::max(into->right, r.right), std::max(into->bottom, r.bottom)}
                    : r;
    };
    for (const CDrawObj* object : GetObjects()) {
        if (object == m_pBackground || object->IsHidden())
            continue;
        const PageRect r = object->m_position.Normalized();
        const bool userHidden = (object->m_nFlags & 0x4000) != 0 && (object->m_nFlags & 0x2000) == 0;
        const bool rowLegend = dynamic_cast<const CChartLegend*>(object)
            && (options.Value(CChartOptionsDoc::kValueLegendPlacement) == 1
                || options.Value(CChartOptionsDoc::kValueLegendPlacement) == 2);
        const bool rowTitle = object == m_pTitleBox
            && (options.Value(CChartOptionsDoc::kValueTitlePlacement) == 1
                || options.Value(CChartOptionsDoc::kValueTitlePlacement) == 2);
        if (!userHidden && !rowLegend && !rowTitle)
            unite(chartRect, r);
        unite(outer, r);
    }
    if (!chartRect)
        return false;
    m_nDrawingWidth = chartRect->Width();
    m_nDrawingHeight = chartRect->Height();
    const int frame = m_nLayoutA;
    unite(outer, {chartRect->left - frame, chartRect->top - frame, chartRect->right + frame, chartRect->bottom + frame});
    // The margins, offsets and frame must reach the chart rectangle's
    // corner: the group offset gives way first, then the centring offset,
    // and what is still missing moves the objects.
    const auto settle = [](int margin, int& centre, int& group, int frameMargin, int edge) {
        const int reach = margin + centre + group + frameMargin;
        if (reach <= edge) {
            centre += edge - reach;
            return 0;
        }
        int excess = reach - edge;
        const int fromGroup = std::min(std::max(group, 0), excess);
        group -= fromGroup;
        excess -= fromGroup;
        const int fromCentre = std::min(std::max(centre, 0), excess);
        centre -= fromCentre;
        excess -= fromCentre;
        return excess;
    };
    int moveX = settle(m_nChartMarginLeft, m_nCentreX, m_nGroupOffsetX, frame, chartRect->left + m_nDrawOffsetX);
    int moveY = settle(m_nChartMarginTop, m_nCentreY, m_nGroupOffsetY, frame, chartRect->top + m_nDrawOffsetY);
    // Nothing stands left of or above the margins.
    const int outsideX = std::max(0, m_nChartMarginLeft - (outer->left + moveX));
    const int outsideY = std::max(0, m_nChartMarginTop - (outer->top + moveY));
    moveX += outsideX;
    moveY += outsideY;
    m_nCentreX += outsideX;
    m_nCentreY += outsideY;
    if (moveX != 0 || moveY != 0) {
        for (CDrawObj* object : GetObjects()) {
            object->m_position = object->m_position.Translated(moveX, moveY);
        }
        *outer = outer->Translated(moveX, moveY);
    }
    m_nPagedWidth = m_nChartMarginRight + outer->right;
    m_nPagedHeight = m_nChartMarginBottom + outer->bottom;
    CalcPageGrid();
    FitBackgroundPicture();
    // The next layout keeps these places until the chart is laid out anew.
    m_bPlaceAnew = false;
    return true;
}

bool CGenChartDoc::MakeBackgroundPicture()
{
    if (m_pBackground) {
        CDrawObj* old = m_pBackground;
        m_pBackground = nullptr;
        RemoveObject(old, false);
    }
    if (!m_pChartOptions)
        return false;
    const QString path = m_pChartOptions->Text(CChartOptionsDoc::kTextBackgroundPicture).trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    auto picture = std::make_unique<CDrawMediaObj>(PageRect{0, 0, 10, 10}, m_pChartOptions, this);
    if (!picture->SetMediaFile(path, CDrawMediaObj::kPicture, QString()))
        return false;
    picture->m_nFlags |= CDrawObj::kNoHitTest;
    m_pBackground = AddObject(std::move(picture));
    FitBackgroundPicture();
    return true;
}

void CGenChartDoc::FitBackgroundPicture()
{
    auto* picture = dynamic_cast<CDrawMediaObj*>(m_pBackground);
    if (!picture || !m_pChartOptions)
        return;
    const CChartOptionsDoc& options = *m_pChartOptions;
    const double scale = options.m_dLayoutScale > 0 ? options.m_dLayoutScale : 1.0;
    qint64 targetW = m_nDrawingWidth, targetH = m_nDrawingHeight;
    int inset = 0;
    if (options.Value(kValueChartFrameOn) != 0 && options.Value(CChartOptionsDoc::kValuePageSections) == 0) {
        const int gap = MeasureToDeviceUnits(options.Value(kValueChartFrameGap), 1.0);
        const int width = MeasureToDeviceUnits(options.Value(kValueChartFrameWidth), 1.0);
        targetW += gap + 2 * width;
        targetH += gap + 2 * width;
        inset = gap / 2;
    }
    targetW = qint64(targetW * scale);
    targetH = qint64(targetH * scale);
    const qint64 w = picture->Picture().width(), h = picture->Picture().height();
    qint64 width = targetW, height = targetH;
    if (options.Value(kValueStretchBackground) == 0 && w > 0 && h > 0) {
        if (targetW * h < targetH * w) {
            height = targetW * h / w;
        } else {
            width = targetH * w / h;
        }
    }
    picture->m_nPictureWidth = int(width);
    picture->m_nPictureHeight = int(height);
    picture->m_nPageX = m_nDrawOffsetX + inset + int((targetW - width) / 2);
    picture->m_nPageY = m_nDrawOffsetY + inset + int((targetH - height) / 2);
    picture->RecalcPosition(nullptr);
}
