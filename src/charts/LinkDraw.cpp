// Drawing the links of a chart: the route of each kind of link between its
// boxes' anchors, the parents' bus lanes that keep the lines of neighbouring
// families apart, and the labels and numbers at the links' ends.
#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "layout/MyDC.h"
#include "platform/LogFontEx.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Pixels apart the two lines of a side-by-side couple lie at least.
constexpr int kMinCoupleGap = 2;
// Page units a parent's run of children must leave free to start a new run.
constexpr int kBusRunGap = 10;
// Options read by the drawing: the order and alignment of members (1 puts
// a couple's parents centred as a pair), the couple links' display and the
// label and link-number fonts.
constexpr int kLinkParentPlacement = 12;
constexpr int kLinkCoupleDisplay = 82;
constexpr int kLinkLabelFontOption = 78;
constexpr int kLinkNumberFontOption = 79;

// a x b / c rounded half away from zero.
int LinkMulDiv(int a, int b, int c)
{
    const long long product = 1LL * a * b;
    const long long half = c / 2;
    return int(product >= 0 ? (product + half) / c : -((-product + half) / c));
}

QColor LinkFontColour(const CLogFontEx& font)
{
    const unsigned c = font.colour == 0xFFFFFFFFu ? 0 : font.colour;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

int LinkOrientation(const CChartOptionsDoc* options)
{
    if (!options)
        return 2;
    if (options->m_bCircular)
        return 4;
    return options->Value(CChartOptionsDoc::kValueOrientation);
}

bool IsAcross(int orientation)
{
    return orientation == 1 || orientation == 3;
}

// The coordinate along the sibling axis and along the generation axis.
int Along(const QPoint& p, bool across)
{
    return across ? p.y() : p.x();
}
int Down(const QPoint& p, bool across)
{
    return across ? p.x() : p.y();
}
QPoint FromAxes(int along, int down, bool across)
{
    return across ? QPoint(down, along) : QPoint(along, down);
}

Qt::PenStyle PenStyleOf(int lineStyle)
{
    switch (lineStyle) {
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// In a ring a box's arc lengths are measured at its inner radius: the point
// at a given arc of that edge, moved to another radius, keeps its angle.
QPoint RingPointAt(const PageRect& ring, int along, int radius)
{
    if (ring.top <= 0)
        return QPoint(along, radius);
    return QPoint(int(std::lround(double(along) * radius / ring.top)), radius);
}

// The same place along the siblings at another depth: in a ring the same
// angle at another radius.
QPoint MovedDown(const QPoint& from, int down, bool across, bool circular)
{
    if (!circular)
        return FromAxes(Along(from, across), down, across);
    if (from.y() == 0)
        return QPoint(0, down);
    return QPoint(int(std::lround(double(from.x()) * down / from.y())), down);
}

// The point where a parent's line leaves the parent (or the couple the
// parent stands in): the middle of the side facing the children.
QPoint ParentDropPoint(
    const CBox& parent, const CBox* partner, bool across, bool inverted, int orientation, bool circular = false)
{
    const PageRect p = parent.m_position.Normalized();
    const bool towardsLower = across ? orientation == 1 : !inverted;
    int down = across ? (towardsLower ? p.right : p.left) : (towardsLower ? p.bottom : p.top);
    int along = across ? (p.top + p.bottom) / 2 : (p.left + p.right) / 2;
    if (partner && !partner->IsHidden()) {
        // Between the two partners, from the line that joins them.
        const PageRect q = partner->m_position.Normalized();
        const int a1 = across ? p.top : p.left, a2 = across ? p.bottom : p.right;
        const int b1 = across ? q.top : q.left, b2 = across ? q.bottom : q.right;
        along = a2 <= b1 ? (a2 + b1) / 2 : (b2 <= a1 ? (b2 + a1) / 2 : along);
        down = across ? (p.left + p.right) / 2 : (p.top + p.bottom) / 2;
    }
    if (circular)
        return RingPointAt(p, along, down);
    return FromAxes(along, down, across);
}

// The middle of the child's side facing its parents.
QPoint ChildTopPoint(const CBox& child, bool across, bool inverted, int orientation, bool circular = false)
{
    const PageRect c = child.m_position.Normalized();
    const bool fromUpper = across ? orientation == 1 : !inverted;
    const int down = across ? (fromUpper ? c.left : c.right) : (fromUpper ? c.top : c.bottom);
    const int along = across ? (c.top + c.bottom) / 2 : (c.left + c.right) / 2;
    if (circular)
        return RingPointAt(c, along, down);
    return FromAxes(along, down, across);
}

// The junction point a child hangs from when it was moved a level lower
// (none for any other box).
const CBox* LinkJunctionAbove(const CBox& child)
{
    const CLayoutGroup* group = child.m_pGroup;
    const CLayoutGroup* parent = group ? group->m_pParent : nullptr;
    const auto* head = parent ? dynamic_cast<const CBoxGroup*>(parent) : nullptr;
    const auto* junction = head ? dynamic_cast<const CBox*>(head->m_pHead) : nullptr;
    return junction && (junction->m_nFlags & CBox::kJunction) ? junction : nullptr;
}

// The partner a parent's children hang from together with the parent: the
// other end of a side-by-side couple link.
const CBox* SideBySidePartner(const CGenChartDoc& chart, const CBox& box)
{
    for (const auto& link : chart.Links()) {
        if (!link->IsCouple() || !(link->m_nType & CLink::kSideBySide))
            continue;
        if (link->m_pFirst == &box)
            return dynamic_cast<const CBox*>(link->m_pSecond);
        if (link->m_pSecond == &box)
            return dynamic_cast<const CBox*>(link->m_pFirst);
    }
    return nullptr;
}

// The chart's direction as the link routes read it.
struct LinkFrame
{
    int orientation = 2;
    bool across = false;
    bool inverted = false;
    double scale = 1.0;
    bool circular = false;
};

LinkFrame LinkFrameOf(const CLink& link)
{
    LinkFrame frame;
    frame.orientation = LinkOrientation(link.m_pChartOptions);
    frame.across = IsAcross(frame.orientation);
    frame.inverted = link.m_pChartOptions && link.m_pChartOptions->m_bInverted;
    frame.scale = link.m_pChart ? link.m_pChart->m_dChartScale : 1.0;
    frame.circular = link.m_pChart && link.m_pChart->m_nCircular;
    return frame;
}

// A link's route in page units (polar points, arc length and radius, in a
// circular chart): one or more polylines, the two ends its labels stand
// beside and, for a couple's numbered stubs, where the couple's letter goes.
struct LinkRoute
{
    QList<QList<QPoint>> strokes;
    QPoint firstEnd;
    QPoint secondEnd;
    QList<QPoint> numberPoints;
};

// The pen of a link's line: the style's pattern and colour at the width;
// numbered couples dotted, the two patterns of the link's type dashed, a
// marked link red.
QPen LinkPen(const CLink& link, int kind, int lineStyle, quint32 colour, double width)
{
    Qt::PenStyle penStyle = PenStyleOf(lineStyle);
    if (kind == CLink::kKindNumbered)
        penStyle = Qt::DotLine;
    else if (link.m_nType & CLink::kPatternB)
        penStyle = Qt::DashDotLine;
    else if (link.m_nType & CLink::kPatternA)
        penStyle = Qt::DashLine;
    QPen pen(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)), width, penStyle,
        Qt::FlatCap, Qt::MiterJoin);
    if (link.m_nType & CLink::kMarked)
        pen.setColor(QColor(192, 0, 0));
    return pen;
}

// A child's line: down from the parent (or from between a side-by-side
// couple), along the parents' bus lane across the gap, and down to the
// child. None when the child does not stand below its parent.
bool RouteChildLink(const CLink& link, const LinkFrame& frame, LinkRoute& route)
{
    const auto* firstBox = dynamic_cast<const CBox*>(link.m_pFirst);
    const auto* secondBox = dynamic_cast<const CBox*>(link.m_pSecond);
    if (!firstBox || !secondBox || secondBox->m_nLevel >= firstBox->m_nLevel)
        return false;
    const bool across = frame.across;
    const int orientation = frame.orientation;
    const bool inverted = frame.inverted;
    const CGenChartDoc* chart = link.m_pChart;
    const CBox* partner = chart ? SideBySidePartner(*chart, *secondBox) : nullptr;
    const bool circular = frame.circular;
    const QPoint parent = ParentDropPoint(*secondBox, partner, across, inverted, orientation, circular);
    QPoint child = ChildTopPoint(*firstBox, across, inverted, orientation, circular);
    if (link.m_nType & CLink::kOtherGroup) {
        // A child hanging from another group joins off its middle.
        const PageRect c = firstBox->m_position.Normalized();
        const int extent = across ? c.Height() : c.Width();
        const bool parentBefore = circular ? double(parent.x()) * child.y() < double(child.x()) * parent.y()
                                           : Along(parent, across) < Along(child, across);
        const int shift = extent / 4 * (parentBefore ? -1 : 1);
        child = circular ? RingPointAt(c, (c.left + c.right) / 2 + shift, Down(child, across))
                         : FromAxes(Along(child, across) + shift, Down(child, across), across);
    }
    // The bus runs across the gap, moved by the parent's lane.
    const PageRect pr = secondBox->m_position.Normalized();
    const int parentEdge = across ? (orientation == 1 ? pr.right : pr.left) : (inverted ? pr.top : pr.bottom);
    int from = partner ? parentEdge : Down(parent, across);
    // The bus belongs to the parent's generation: a child hanging a level
    // lower below a junction point of the other parent's row is reached from
    // the bus above that row, beside the junction's line.
    const CBox* junction = LinkJunctionAbove(*firstBox);
    const bool besideJunction = junction && junction != secondBox;
    const int to = besideJunction ? Down(ChildTopPoint(*junction, across, inverted, orientation, circular), across)
                                  : Down(child, across);
    // With doubled levels the level between the parent's and the children's
    // rows may hold boxes moved a level lower: the bus runs in the gap after
    // that level, just before the children's row.
    if (chart && chart->m_bDoubleLevels && !(secondBox->m_nFlags & CBox::kJunction)) {
        const int between = secondBox->m_nLevel + 1;
        const int childRow = besideJunction ? junction->m_nLevel : firstBox->m_nLevel;
        if (childRow == between + 1 && between < chart->m_GenDepths.size() && chart->m_GenDepths[between] > 0) {
            const int gap = std::max(chart->m_nThirdSpacing, 2);
            const int nearer = to > from ? to - gap : to + gap;
            if ((to > from && nearer > from) || (to < from && nearer < from))
                from = nearer;
        }
    }
    const int gap = to - from;
    int bus = from + gap / 2;
    if (chart)
        bus += chart->BusLane(secondBox) * gap / 8;
    if (gap > 0)
        bus = std::clamp(bus, from + 1, to - 1);
    else if (gap < 0)
        bus = std::clamp(bus, to + 1, from - 1);
    route.firstEnd = child;
    route.secondEnd = parent;
    // In a ring one arc length at two radii is two angles: the line always
    // takes the bus there.
    if (!circular && Along(parent, across) == Along(child, across) && !partner) {
        route.strokes.append({parent, child});
    } else {
        route.strokes.append(
            {parent, MovedDown(parent, bus, across, circular), MovedDown(child, bus, across, circular), child});
    }
    return true;
}

// A side-by-side couple: a double line between the facing sides in one
// generation, a single line across generations.
bool RouteSideBySideLink(const CLink& link, const LinkFrame& frame, LinkRoute& route)
{
    if (!link.GetCoupleEnds(route.firstEnd, route.secondEnd))
        return false;
    if (link.m_pFirst->m_nLevel != link.m_pSecond->m_nLevel) {
        route.strokes.append({route.firstEnd, route.secondEnd});
        return true;
    }
    const int e = std::max(kMinCoupleGap, int(std::lround(2 * frame.scale)));
    if (frame.circular) {
        // The two arcs lie inside and outside the ends' radius, each end
        // keeping its angle.
        const QPoint a = route.firstEnd, b = route.secondEnd;
        route.strokes.append({MovedDown(a, a.y() - e, false, true), MovedDown(b, b.y() - e, false, true)});
        route.strokes.append({MovedDown(a, a.y() + e, false, true), MovedDown(b, b.y() + e, false, true)});
        return true;
    }
    const QPoint off = frame.across ? QPoint(e, 0) : QPoint(0, e);
    route.strokes.append({route.firstEnd - off, route.secondEnd - off});
    route.strokes.append({route.firstEnd + off, route.secondEnd + off});
    return true;
}

// A joined or numbered couple: from each box's side facing the next
// generation out to the couple's lane and along it; as numbered stubs, a
// short stub out of each box with the couple's letter beyond it.
bool RouteCoupleLink(const CLink& link, const LinkFrame& frame, int kind, LinkRoute& route)
{
    const auto* firstBox = dynamic_cast<const CBox*>(link.m_pFirst);
    const auto* secondBox = dynamic_cast<const CBox*>(link.m_pSecond);
    if (!firstBox || !secondBox)
        return false;
    const bool across = frame.across;
    const int orientation = frame.orientation;
    const bool circular = frame.circular;
    const QPoint a = ParentDropPoint(*firstBox, nullptr, across, frame.inverted, orientation, circular);
    const QPoint b = ParentDropPoint(*secondBox, nullptr, across, frame.inverted, orientation, circular);
    const int lane = std::max(1, link.m_nLane);
    const int step = std::max(4, (link.m_pChart ? link.m_pChart->m_nThirdSpacing : 40) / 8);
    const int direction = (across ? orientation == 3 : frame.inverted) ? -1 : 1;
    route.firstEnd = a;
    route.secondEnd = b;
    if (kind == CLink::kKindNumbered && link.CoupleLinkDisplay() == CLink::kCoupleLinkStubs) {
        // Both measured from the link-number font's height.
        const CChartOptionsDoc* options = link.m_pChartOptions;
        const int height = options ? options->Font(kLinkNumberFontOption).lfHeight : 0;
        const int stub = std::abs(LinkMulDiv(height, 8, 72)) * direction;
        const int number = std::abs(LinkMulDiv(height, 16, 72)) * direction;
        route.strokes.append({a, MovedDown(a, Down(a, across) + stub, across, circular)});
        route.strokes.append({MovedDown(b, Down(b, across) + stub, across, circular), b});
        route.numberPoints = {MovedDown(a, Down(a, across) + number, across, circular),
            MovedDown(b, Down(b, across) + number, across, circular)};
        return true;
    }
    const int bus = direction > 0 ? std::max(Down(a, across), Down(b, across)) + lane * step
                                  : std::min(Down(a, across), Down(b, across)) - lane * step;
    route.strokes.append({a, MovedDown(a, bus, across, circular), MovedDown(b, bus, across, circular), b});
    return true;
}

// A picture's line: straight between the facing sides of the picture and
// its box.
bool RoutePictureLink(const CLink& link, LinkRoute& route)
{
    if (!link.GetPictureEnds(route.firstEnd, route.secondEnd))
        return false;
    route.strokes.append({route.firstEnd, route.secondEnd});
    return true;
}

// In a circular chart a point is (arc length at its own radius, radius).
// A segment between two points of one angle is a radial line; one between
// two points of one radius an arc along that ring, followed in steps of at
// most a degree. A segment that changes both follows the ring of its start
// to the angle of its end and then crosses radially: a link never spirals.
void FollowRings(QList<QList<QPoint>>& strokes)
{
    constexpr double kArcStepAngle = std::numbers::pi / 180.0;
    const auto angleOf = [](const QPoint& p) { return p.y() != 0 ? double(p.x()) / p.y() : 0.0; };
    const auto onRing = [](double angle, int radius) {
        return QPoint(int(std::lround(angle * radius)), radius);
    };
    for (QList<QPoint>& stroke : strokes) {
        QList<QPoint> page;
        for (qsizetype i = 0; i < stroke.size(); ++i) {
            const QPoint to = stroke[i];
            if (i == 0) {
                page.append(to);
                continue;
            }
            const QPoint from = stroke[i - 1];
            // The centre has every angle: it takes the other end's.
            const double a1 = to.y() != 0 ? angleOf(to) : angleOf(from);
            const double a0 = from.y() != 0 ? angleOf(from) : a1;
            const int outer = std::max(std::abs(from.y()), std::abs(to.y()));
            if (std::abs(a1 - a0) * outer < 1.0) {
                page.append(to);
                continue;
            }
            const int radius = from.y();
            const int steps = std::max(1, int(std::ceil(std::abs(a1 - a0) / kArcStepAngle)));
            for (int k = 1; k <= steps; ++k)
                page.append(onRing(a0 + (a1 - a0) * k / steps, radius));
            if (to.y() != radius)
                page.append(to);
        }
        stroke = page;
    }
}

// The strokes on the device, with their bounds; ends one unit apart are made
// equal so that straight lines stay straight. False when a point cannot be
// mapped.
bool StrokesToDevice(CMyDC& dc, const QList<QList<QPoint>>& strokes, bool circular, QList<QPolygon>& device, QRect& bound)
{
    for (const QList<QPoint>& stroke : strokes) {
        QPolygon polygon;
        for (QPoint point : stroke) {
            // Polar points through the ring context's frame around the centre.
            if (circular)
                point = CGenChartDoc::PolarToDevice(dc, point);
            else if (!dc.LPtoDPPoint(point))
                return false;
            polygon << point;
        }
        for (qsizetype i = 1; i < polygon.size() && !circular; ++i) {
            if (std::abs(polygon[i].x() - polygon[i - 1].x()) == 1)
                polygon[i].setX(polygon[i - 1].x());
            if (std::abs(polygon[i].y() - polygon[i - 1].y()) == 1)
                polygon[i].setY(polygon[i - 1].y());
        }
        bound = bound.united(polygon.boundingRect());
        device << polygon;
    }
    return true;
}

// A couple's label in a ring follows the ring: at its end's radius (the
// first one moved inward, except in ancestor charts), beside the end on the
// side of the other end. The ring context's zoom maps the layout's finer
// units: the label keeps the size it has on a flat page.
void DrawRingLabel(const CLink& link, CMyDC& dc, QPainter& painter, const QFont& labelFont, const QString& text,
    const QPoint& own, const QPoint& other, bool first)
{
    const CChartOptionsDoc* options = link.m_pChartOptions;
    QFont arcFont = labelFont;
    const double layoutScale = options && options->m_dLayoutScale > 0 ? options->m_dLayoutScale : 1.0;
    if (arcFont.pixelSize() > 0)
        arcFont.setPixelSize(std::max(1, int(std::lround(arcFont.pixelSize() * layoutScale))));
    else if (arcFont.pointSizeF() > 0)
        arcFont.setPointSizeF(arcFont.pointSizeF() * layoutScale);
    const QFontMetricsF arcMetrics(arcFont, painter.device());
    if (own.y() <= 0 || other.y() <= 0)
        return;
    const double zoom = double(dc.m_zoom);
    const bool ancestorChart = options && options->ChartType() == CChartOptionsDoc::kAncestor;
    const int inward = first && !ancestorChart ? -int(3 * arcMetrics.ascent()) / 2 : 0;
    const int radius = CMyDC::Round(own.y() * zoom) + inward;
    if (radius <= 0)
        return;
    const double ownAngle = double(own.x()) / own.y();
    const double otherAngle = double(other.x()) / other.y();
    const double gap = arcMetrics.averageCharWidth() / radius;
    const double length = arcMetrics.horizontalAdvance(text) / radius;
    const double start = ownAngle < otherAngle ? ownAngle + gap : ownAngle - gap - length;
    const double rotation = dc.ArcRotation();
    // Upright on the upper half (read clockwise, tops outward), on the lower
    // half read the other way with tops inward; glyph by glyph along the arc
    // in the label font.
    const bool upper = std::sin(start + length / 2 + rotation) > 0;
    painter.save();
    painter.setFont(arcFont);
    const QPointF centre = dc.ArcCentre();
    const double baseline = radius + (upper ? arcMetrics.descent() : arcMetrics.ascent());
    double angle = upper ? start + length : start;
    for (const QChar glyph : text) {
        const double advance = arcMetrics.horizontalAdvance(glyph) / radius;
        const double middle = (upper ? angle - advance / 2 : angle + advance / 2) + rotation;
        painter.save();
        painter.translate(centre + QPointF(baseline * std::cos(middle), -baseline * std::sin(middle)));
        painter.rotate((upper ? 90.0 : -90.0) - middle * 180.0 / std::numbers::pi);
        painter.drawText(QPointF(-arcMetrics.horizontalAdvance(glyph) / 2.0, 0.0), QString(glyph));
        painter.restore();
        angle += upper ? -advance : advance;
    }
    painter.restore();
}

// The labels at the ends, in the chart's link label font, beside each end
// on the side the direction and the chart's kind leave free.
void DrawLinkLabels(const CLink& link, CMyDC& dc, QPainter& painter, const LinkRoute& route, int kind,
    const LinkFrame& frame)
{
    const QString texts[2] = {link.m_strFirstLabel, link.m_strSecondLabel};
    const std::optional<QFont> noFont;
    const std::optional<QFont>& labelFont
        = link.m_pChart ? link.m_pChart->ChartFont(CGenChartDoc::kLinkLabelFont) : noFont;
    if (!labelFont || (texts[0].isEmpty() && texts[1].isEmpty()))
        return;
    const CChartOptionsDoc* options = link.m_pChartOptions;
    painter.setFont(*labelFont);
    painter.setPen(options ? LinkFontColour(options->Font(kLinkLabelFontOption)) : QColor(Qt::black));
    const QFontMetrics metrics(*labelFont);
    QPoint ends[2] = {route.firstEnd, route.secondEnd};
    for (QPoint& end : ends) {
        // Polar points through the ring context's frame around the centre.
        if (frame.circular)
            end = CGenChartDoc::PolarToDevice(dc, end);
        else
            dc.LPtoDPPoint(end);
    }
    for (int i = 0; i < 2; ++i) {
        if (texts[i].isEmpty())
            continue;
        if (frame.circular && kind == CLink::kKindSideBySide) {
            DrawRingLabel(link, dc, painter, *labelFont, texts[i], i == 0 ? route.firstEnd : route.secondEnd,
                i == 0 ? route.secondEnd : route.firstEnd, i == 0);
            continue;
        }
        CLink::LabelSituation situation;
        situation.second = i == 1;
        situation.kind = kind;
        situation.orientation = frame.orientation;
        situation.ancestorChart = options && options->ChartType() == CChartOptionsDoc::kAncestor;
        situation.parentPlacementOne = options && options->Value(kLinkParentPlacement) == 1;
        situation.otherBefore = ends[1 - i].x() < ends[i].x();
        situation.otherAbove = ends[1 - i].y() < ends[i].y();
        const CLink::LabelMetrics sizes{
            metrics.ascent(), metrics.averageCharWidth(), metrics.horizontalAdvance(texts[i]), metrics.height()};
        QPoint offset;
        if (!CLink::LabelOffset(situation, sizes, offset))
            continue;
        // The offset places the text's top-left corner.
        const QPoint at = ends[i] + offset;
        painter.drawText(QPoint(at.x(), at.y() + sizes.ascent), texts[i]);
    }
}

// The couple's letter on each stub, centred, in the link-number font.
void DrawCoupleLetters(const CLink& link, CMyDC& dc, QPainter& painter, const LinkRoute& route, bool circular)
{
    const std::optional<QFont> noFont;
    const std::optional<QFont>& numberFont
        = link.m_pChart ? link.m_pChart->ChartFont(CGenChartDoc::kLinkNumberFont) : noFont;
    if (route.numberPoints.isEmpty() || link.m_nNumber <= 0 || !numberFont)
        return;
    const CChartOptionsDoc* options = link.m_pChartOptions;
    painter.setFont(*numberFont);
    painter.setPen(options ? LinkFontColour(options->Font(kLinkNumberFontOption)) : QColor(Qt::black));
    const QFontMetrics metrics(*numberFont);
    const QString text = link.NumberLabel();
    for (QPoint point : route.numberPoints) {
        if (circular)
            point = CGenChartDoc::PolarToDevice(dc, point);
        else if (!dc.LPtoDPPoint(point))
            continue;
        painter.drawText(
            QPoint(point.x() - metrics.horizontalAdvance(text) / 2, point.y() - metrics.height() / 2 + metrics.ascent()),
            text);
    }
}

// A link's route by its kind, following the rings in a circular chart.
bool RouteOf(const CLink& link, int kind, const LinkFrame& frame, LinkRoute& route)
{
    const auto* firstBox = dynamic_cast<const CBox*>(link.m_pFirst);
    const auto* secondBox = dynamic_cast<const CBox*>(link.m_pSecond);
    bool routed = false;
    switch (kind) {
    case CLink::kKindChild: routed = RouteChildLink(link, frame, route); break;
    case CLink::kKindSideBySide: routed = RouteSideBySideLink(link, frame, route); break;
    case CLink::kKindJoined:
    case CLink::kKindNumbered: routed = firstBox && secondBox && RouteCoupleLink(link, frame, kind, route); break;
    case CLink::kKindPicture: routed = RoutePictureLink(link, route); break;
    default: break;
    }
    if (routed && frame.circular)
        FollowRings(route.strokes);
    return routed;
}

} // namespace

bool CLink::DevicePath(CMyDC& dc, QList<QPolygon>& lines) const
{
    lines.clear();
    if (!m_pFirst || !m_pSecond || m_pFirst->IsHidden() || m_pSecond->IsHidden())
        return false;
    const int kind = DrawingKind();
    if (kind == kKindNone || (kind == kKindNumbered && CoupleLinkDisplay() == kCoupleLinksHidden))
        return false;
    const LinkFrame frame = LinkFrameOf(*this);
    LinkRoute route;
    QRect bound;
    return RouteOf(*this, kind, frame, route) && StrokesToDevice(dc, route.strokes, frame.circular, lines, bound);
}

bool CLink::GetCoupleEnds(QPoint& first, QPoint& second) const
{
    const auto* a = dynamic_cast<const CBox*>(m_pFirst);
    const auto* b = dynamic_cast<const CBox*>(m_pSecond);
    if (!a || !b)
        return false;
    const bool across = IsAcross(LinkOrientation(m_pChartOptions));
    const PageRect ra = a->m_position.Normalized(), rb = b->m_position.Normalized();
    const int pa = across ? ra.top : ra.left, pb = across ? rb.top : rb.left;
    if (pa == pb)
        return false;
    const CBox* before = pa < pb ? a : b;
    const CBox* after = pa < pb ? b : a;
    QPoint far, near;
    before->GetFarSidePoint(far);
    after->GetNearSidePoint(near);
    first = pa < pb ? far : near;
    second = pa < pb ? near : far;
    if (a->m_nLevel == b->m_nLevel) {
        // One generation: the two ends level with each other.
        if (across) {
            const int x = LinkOrientation(m_pChartOptions) == 3 ? std::max(first.x(), second.x())
                                                                : std::min(first.x(), second.x());
            first.setX(x);
            second.setX(x);
        } else {
            const int y = std::min(first.y(), second.y());
            first.setY(y);
            second.setY(y);
        }
    }
    return true;
}

bool CLink::GetPictureEnds(QPoint& first, QPoint& second) const
{
    if (!m_pFirst || !m_pSecond)
        return false;
    const bool across = IsAcross(LinkOrientation(m_pChartOptions));
    const PageRect a = m_pFirst->m_position.Normalized(), b = m_pSecond->m_position.Normalized();
    // Across the overlap of the two ranges (each at its nearer edge when
    // they do not overlap); between the facing sides.
    const auto middle = [](int a1, int a2, int b1, int b2, int& ma, int& mb) {
        const int lo = std::max(a1, b1), hi = std::min(a2, b2);
        if (lo <= hi) {
            ma = mb = (lo + hi) / 2;
        } else if (a2 < b1) {
            ma = a2;
            mb = b1;
        } else {
            ma = a1;
            mb = b2;
        }
    };
    int ma = 0, mb = 0;
    if (across) {
        if (a.top == b.top)
            return false;
        middle(a.left, a.right, b.left, b.right, ma, mb);
        const bool firstHigher = a.top < b.top;
        first = QPoint(ma, firstHigher ? a.bottom : a.top);
        second = QPoint(mb, firstHigher ? b.top : b.bottom);
    } else {
        if (a.left == b.left)
            return false;
        middle(a.top, a.bottom, b.top, b.bottom, ma, mb);
        const bool firstLeft = a.left < b.left;
        first = QPoint(firstLeft ? a.right : a.left, ma);
        second = QPoint(firstLeft ? b.left : b.right, mb);
    }
    return true;
}

int CLink::Draw(CMyDC& dc)
{
    QPainter* painter = dc.Painter();
    const auto* secondBox = dynamic_cast<CBox*>(m_pSecond);
    if (!painter || !m_pFirst || !m_pSecond || m_pFirst->IsHidden() || m_pSecond->IsHidden())
        return 0;
    // The link's style set gives its line: the frame line of the boxes of
    // that style (its pattern, width and colour); a style without a line
    // draws no link. A set that holds no line style of its own draws solid.
    const CChartStyleSet* style = StyleSet();
    const int lineStyle = style && style->m_nFrameStyle >= 0 ? style->m_nFrameStyle : 1;
    if (lineStyle < 1)
        return 0;
    const int styleWidth = style && style->m_nFrameWidth > 0 ? style->m_nFrameWidth : 0;
    const quint32 styleColour = style && style->m_crFrame != 0xFFFFFFFFu ? style->m_crFrame : 0u;
    const int kind = DrawingKind();
    if (kind == kKindNone)
        return 0;
    if (kind == kKindNumbered && CoupleLinkDisplay() == kCoupleLinksHidden)
        return 0;
    const LinkFrame frame = LinkFrameOf(*this);
    // A ring context's zoom maps the layout's finer units: lines and labels
    // keep the sizes they have on a flat page.
    const double pageZoom = double(dc.m_zoom)
        * (frame.circular && m_pChartOptions && m_pChartOptions->m_dLayoutScale > 0 ? m_pChartOptions->m_dLayoutScale
                                                                                     : 1.0);
    // A style width of 0 keeps the line one page unit wide at the zoom.
    const double unit = std::max(1.0, pageZoom * (frame.scale > 0 ? frame.scale : 1.0));
    const double width = std::max(unit, std::trunc(styleWidth * pageZoom * (frame.scale > 0 ? frame.scale : 1.0)));
    // A numbered couple takes the next free number when it is first drawn.
    if (kind == kKindNumbered && m_nNumber == 0 && m_pChart) {
        int highest = 0;
        for (const auto& link : m_pChart->Links())
            highest = std::max(highest, link->m_nNumber);
        m_nNumber = highest + 1;
    }

    LinkRoute route;
    if (!RouteOf(*this, kind, frame, route))
        return 0;

    QList<QPolygon> device;
    QRect bound;
    if (!StrokesToDevice(dc, route.strokes, frame.circular, device, bound))
        return 0;
    const int margin = int(width) + 1;
    if (!dc.m_nCircular
        && !dc.IsRectVisible(PageRect{bound.left() - margin, bound.top() - margin, bound.right() + margin + 1,
            bound.bottom() + margin + 1}))
        return 1;

    painter->save();
    painter->setPen(LinkPen(*this, kind, lineStyle, styleColour, width));
    painter->setBrush(Qt::NoBrush);
    for (const QPolygon& polygon : std::as_const(device))
        painter->drawPolyline(polygon);

    if (kind == kKindChild && secondBox && secondBox->m_families.empty()) {
        // The parent's box shows none of its families: the label names none.
        m_strSecondLabel.clear();
    }
    DrawLinkLabels(*this, dc, *painter, route, kind, frame);
    DrawCoupleLetters(*this, dc, *painter, route, frame.circular);
    painter->restore();
    return 1;
}

int CLink::CoupleLinkDisplay() const
{
    return m_pChartOptions ? m_pChartOptions->Value(kLinkCoupleDisplay) : 1;
}

bool CLink::LabelOffset(const LabelSituation& situation, const LabelMetrics& metrics, QPoint& offset)
{
    const int o = situation.orientation;
    if (o < 0 || o > 3)
        return false;
    const int a = metrics.ascent, w = metrics.average;
    const bool ancestor = situation.ancestorChart;
    const bool across = o == 1 || o == 3;
    const int before = -(w + metrics.width); // ends a character before the end
    const int raised = -(3 * a / 2);         // clear above a line at the end
    int x = w;
    int y = a / 2;
    switch (situation.kind) {
    case kKindNumbered:
        if (across) {
            if (ancestor)
                x = before;
            if (situation.otherAbove)
                y = -metrics.height;
        } else {
            if (!ancestor)
                y = o == 0 ? -a : 0;
            // Only the first label, or any label with the first
            // generation on top, goes before its end.
            if (situation.otherBefore && (!situation.second || o == 0))
                x = before;
        }
        break;
    case kKindSideBySide:
        if (across) {
            x = ancestor ? before : 3 * w;
            if (situation.otherAbove)
                y = -metrics.height;
            if (!situation.second && situation.parentPlacementOne)
                y -= a / 2;
        } else if (situation.second) {
            if (!ancestor)
                y = raised;
            if (situation.otherBefore)
                x = before;
        } else if ((o == 0) == ancestor) {
            y = raised;
        }
        break;
    default:
        if (across) {
            // An ancestor chart runs the other way: its labels go before the
            // end, except a second label read right to left.
            if (situation.second ? (o == 1) == ancestor : ancestor)
                x = before;
        } else if ((o == 0) == (situation.second ? !ancestor : ancestor)) {
            y = raised;
        }
        break;
    }
    offset = QPoint(x, y);
    return true;
}

int CGenChartDoc::BusLane(const CDrawObj* box) const
{
    return m_BusLanes.value(box, 0);
}

std::vector<int> CGenChartDoc::BusLanesOf(const std::vector<ChartBusParent>& parents)
{
    std::vector<int> lanes(parents.size(), 0);
    std::vector<size_t> run;
    int lane = 0, lowest = 0, highest = 0;
    int runningEnd = INT_MIN;
    const auto closeRun = [&]() {
        CentreBusLanes(lanes, run, lowest, highest);
        run.clear();
        lane = lowest = highest = 0;
        runningEnd = INT_MIN;
    };
    for (size_t i = 0; i < parents.size(); ++i) {
        const ChartBusParent& parent = parents[i];
        if (i > 0 && parent.level != parents[i - 1].level)
            closeRun();
        if (run.empty() || qint64(std::min(parent.anchor, parent.firstChild)) >= qint64(runningEnd) + kBusRunGap) {
            // Far enough from the lines before: a new run in the middle lane.
            if (!run.empty())
                closeRun();
        } else if (parent.firstChild < parent.anchor || runningEnd >= parent.lastChild) {
            ++lane;
            highest = std::max(highest, lane);
        } else {
            --lane;
            lowest = std::min(lowest, lane);
        }
        lanes[i] = lane;
        run.push_back(i);
        runningEnd = std::max({runningEnd, parent.lastChild, parent.anchor});
    }
    closeRun();
    return lanes;
}

void CGenChartDoc::CentreBusLanes(std::vector<int>& lanes, const std::vector<size_t>& run, int lowest, int highest)
{
    const int sum = lowest + highest;
    if (unsigned(sum) <= 1u)
        return;
    // Half the run's spread (rounded down) off every lane, so that the
    // lanes of a run sit around the middle of the gap.
    const int half = int(std::floor(sum / 2.0));
    for (size_t index : run)
        lanes[index] -= half;
}

void CGenChartDoc::AssignBusLanes()
{
    m_BusLanes.clear();
    if (m_nSimpleLayout)
        return;
    const bool across = m_pChartOptions
        && IsAcross(m_pChartOptions->Value(CChartOptionsDoc::kValueOrientation));
    // The children of each parent box along the sibling axis.
    QHash<const CDrawObj*, std::pair<int, int>> spans;
    for (const auto& link : m_Links) {
        if (!(link->m_nType & CLink::kParentChild) || !link->m_pFirst || !link->m_pSecond)
            continue;
        const PageRect c = link->m_pFirst->m_position.Normalized();
        const int at = across ? (c.top + c.bottom) / 2 : (c.left + c.right) / 2;
        auto it = spans.find(link->m_pSecond);
        if (it == spans.end())
            spans.insert(link->m_pSecond, {at, at});
        else
            *it = {std::min(it->first, at), std::max(it->second, at)};
    }
    QList<const CDrawObj*> order;
    for (const CDrawObj* object : GetObjects())
        if (spans.contains(object) && !object->IsHidden())
            order.append(object);
    std::stable_sort(order.begin(), order.end(), [across](const CDrawObj* x, const CDrawObj* y) {
        if (x->m_nLevel != y->m_nLevel)
            return x->m_nLevel < y->m_nLevel;
        const PageRect a = x->m_position.Normalized(), b = y->m_position.Normalized();
        return across ? a.top < b.top : a.left < b.left;
    });
    std::vector<ChartBusParent> parents;
    for (const CDrawObj* parent : std::as_const(order)) {
        const auto* box = dynamic_cast<const CBox*>(parent);
        const CBox* partner = box ? SideBySidePartner(*this, *box) : nullptr;
        const PageRect r = parent->m_position.Normalized();
        // A couple's lines leave from between the two.
        int anchor = across ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
        if (partner) {
            const PageRect q = partner->m_position.Normalized();
            anchor = across ? (std::min(r.top, q.top) + std::max(r.bottom, q.bottom)) / 2
                            : (std::min(r.left, q.left) + std::max(r.right, q.right)) / 2;
        }
        const auto span = spans.value(parent);
        parents.push_back({parent->m_nLevel, anchor, span.first, span.second});
    }
    const std::vector<int> lanes = BusLanesOf(parents);
    for (qsizetype i = 0; i < order.size(); ++i)
        m_BusLanes.insert(order[i], lanes[size_t(i)]);
}

void CGenChartDoc::ArrangeLinks()
{
    // Couples standing side by side with nothing between them are joined
    // directly; the others are numbered in the order of the links.
    int number = 0;
    for (const auto& link : m_Links) {
        if (!link->IsCouple() || !link->m_pFirst || !link->m_pSecond)
            continue;
        const bool beside = link->m_pFirst->m_nLevel == link->m_pSecond->m_nLevel
            && (IsClearBetween(link->m_pFirst, link->m_pSecond) || IsClearBetween(link->m_pSecond, link->m_pFirst));
        if (beside) {
            link->m_nType |= CLink::kSideBySide;
            link->m_nNumber = 0;
        } else {
            link->m_nType &= ~CLink::kSideBySide;
            link->m_nNumber = ++number;
        }
    }
    m_nNumberedLinks = number;
    for (const auto& link : m_Links)
        link->UpdateStyle();
    AssignLinkLanes();
    AssignBusLanes();
}

void CGenChartDoc::DrawLinks(CMyDC& dc)
{
    if (m_nSimpleLayout || m_bTimeline)
        return;
    // The label and number fonts for this drawing's zoom.
    PrepareFonts(dc, false);
    for (const auto& link : m_Links)
        link->Draw(dc);
}
