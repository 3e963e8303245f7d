/*
 * Draws lines, curves, arcs and ring sectors on a QPainter, either at once or into a collected
 * path. Lines, curves and arcs end in RawMove, RawLine and RawBezier, which share the pen position
 * m_cur and choose between path and painter. With a line pattern set, LineTo and PolyBezierTo
 * first cut the stroke into dashes or waves, and the place in the pattern carries over to the next
 * stroke until MoveTo resets it. Arcs become Bezier pieces around the shared arc frame, so the
 * frame has to be set before them.
 */
#include "layout/MyDC.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFullTurn = 360000;
// The longest arc drawn as one Bezier piece: a full turn becomes pieces of 135, 135 and 90
// degrees. Staying below half a turn keeps the two end tangents of a piece from being parallel,
// which BezierPiece could not solve exactly. kArcPieceRad is the same limit in radians.
constexpr int kArcPiece = 135000;
constexpr double kArcPieceRad = 2.35619449;

QColor FromColorRef(quint32 colour)
{
    // Red is the lowest byte, then green, then blue, so 0x0000FF is pure red.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

double Distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QPointF Rounded(QPointF p)
{
    return QPointF(CMyDC::Round(p.x()), CMyDC::Round(p.y()));
}

struct Cubic {
    QPointF p0, p1, p2, p3;
    // De Casteljau at t: the part before and after.
    std::pair<Cubic, Cubic> Split(double t) const
    {
        const auto lerp = [t](QPointF a, QPointF b) { return a + (b - a) * t; };
        const QPointF a = lerp(p0, p1), b = lerp(p1, p2), c = lerp(p2, p3);
        const QPointF d = lerp(a, b), e = lerp(b, c);
        const QPointF f = lerp(d, e);
        return {Cubic{p0, a, d, f}, Cubic{f, e, c, p3}};
    }
    // The control polygon is never shorter than the curve and the chord never longer, so their
    // mean is a close length once the two nearly agree. Flatten relies on this.
    double Polygon() const { return Distance(p0, p1) + Distance(p1, p2) + Distance(p2, p3); }
    double Chord() const { return Distance(p0, p3); }
};

// The curve cut into pieces whose control polygon is within 0.5 of their
// chord: (parameter at the piece's end, length up to there).
void Flatten(const Cubic& curve, double t0, double span, int depth, std::vector<std::pair<double, double>>& out)
{
    // The depth limit ends the halving for curves so large that the difference stays above 0.5.
    if (depth >= 16 || curve.Polygon() - curve.Chord() <= 0.5) {
        const double before = out.empty() ? 0.0 : out.back().second;
        out.emplace_back(t0 + span, before + (curve.Polygon() + curve.Chord()) / 2);
        return;
    }
    const auto [first, second] = curve.Split(0.5);
    // The first half has to go first: each piece adds its length to the last entry of out, and
    // ParameterAt needs the list in rising order.
    Flatten(first, t0, span / 2, depth + 1, out);
    Flatten(second, t0 + span / 2, span / 2, depth + 1, out);
}

// The parameter at which the length from the start reaches target.
double ParameterAt(const std::vector<std::pair<double, double>>& pieces, double target)
{
    double t0 = 0, l0 = 0;
    for (const auto& [t, length] : pieces) {
        if (length >= target) {
            // Linear inside the piece: with pieces ending at (0.5, 10) and (1.0, 30), a target of
            // 20 gives f = 0.5 and the parameter 0.75. A piece without length counts as reached at
            // its end.
            const double f = length > l0 ? (target - l0) / (length - l0) : 1.0;
            return t0 + (t - t0) * f;
        }
        t0 = t;
        l0 = length;
    }
    // A target beyond the whole length gives the end of the curve.
    return 1.0;
}

} // namespace

int CMyDC::Round(double value)
{
    // Floor keeps the rounding even across zero: -0.6 becomes -1, where truncating after adding
    // 0.5 would give 0.
    return int(std::floor(value + 0.5));
}

void CMyDC::Prepare(QPainter* painter, int circularLayout, int orientation, bool printing)
{
    // Pen, brush, pen position and outline colour are kept from earlier use; zoom, offsets,
    // pattern, arc frames and path start afresh.
    m_pPainter = painter;
    m_bPrinting = printing;
    m_zoom = 1.0f;
    m_nPageOffsetX = m_nPageOffsetY = 0;
    m_nCircular = circularLayout;
    m_nOrientation = orientation;
    m_nPatternLength = 0;
    m_nPatternIndex = 0;
    m_dRemaining = 0;
    m_nLineWidth = 0;
    m_nAmplitude = 0;
    m_frame = ArcFrame{};
    m_savedFrame = ArcFrame{};
    m_path = QPainterPath();
    m_bInPath = false;
}

// --- Mapping ---------------------------------------------------------------------

bool CMyDC::LPtoDPPoint(QPoint& point, bool full) const
{
    if (!m_nCircular || full) {
        // The offset is added before the zoom, so it is in page units: x 10 with offset 5 at zoom
        // 2 gives 30.
        point = QPoint(Round((point.x() + m_nPageOffsetX) * double(m_zoom)),
            Round((point.y() + m_nPageOffsetY) * double(m_zoom)));
        return true;
    }
    // Circular charts: x is an arc length at radius y; it keeps its angle.
    const int y = point.y();
    // The angle is x / y, so x scales as y does: x 300 at y 100 mapped to 200 becomes 600, still 3
    // radians. The 64-bit product cannot overflow, and a y of 0 or less leaves x alone instead of
    // dividing by it.
    const int mapped = Round((y + m_nPageOffsetY) * double(m_zoom));
    if (y > 0)
        point.setX(int(qint64(point.x()) * mapped / y));
    point.setY(mapped);
    return true;
}

bool CMyDC::LPtoDPRect(PageRect& rect, bool full) const
{
    rect = rect.Normalized();
    if (!m_nCircular || full) {
        const double z = m_zoom;
        rect = {Round((rect.left + m_nPageOffsetX) * z), Round((rect.top + m_nPageOffsetY) * z),
            Round((rect.right + m_nPageOffsetX) * z), Round((rect.bottom + m_nPageOffsetY) * z)};
        return true;
    }
    // Left and right are arc lengths at the top edge, so both scale with that radius, and its
    // unmapped value is needed until they are done. The bottom edge only maps its own radius.
    const int top = rect.top;
    const int mappedTop = Round((rect.top + m_nPageOffsetY) * double(m_zoom));
    const int mappedBottom = Round((rect.bottom + m_nPageOffsetY) * double(m_zoom));
    if (top > 0) {
        rect.left = int(qint64(rect.left) * mappedTop / top);
        rect.right = int(qint64(rect.right) * mappedTop / top);
    }
    rect.top = mappedTop;
    rect.bottom = mappedBottom;
    return true;
}

void CMyDC::DPtoLPRect(PageRect& rect, bool full) const
{
    // A zoom of 0 or less counts as 1, which keeps the divisions below defined.
    const double z = m_zoom > 0 ? double(m_zoom) : 1.0;
    if (!m_nCircular || full) {
        rect.left = Round(rect.left / z) - m_nPageOffsetX;
        rect.right = Round(rect.right / z) - m_nPageOffsetX;
    }
    rect.top = Round(rect.top / z) - m_nPageOffsetY;
    rect.bottom = Round(rect.bottom / z) - m_nPageOffsetY;
}

void CMyDC::ScaleRect(PageRect& rect, double factor)
{
    rect = {Round(rect.left * factor), Round(rect.top * factor), Round(rect.right * factor),
        Round(rect.bottom * factor)};
}

bool CMyDC::IsRectVisible(const PageRect& rect) const
{
    if (!m_pPainter || !m_pPainter->device())
        return false;
    const QRect device(0, 0, m_pPainter->device()->width(), m_pPainter->device()->height());
    // The device bounds are taken back through the painter's transform, so that the comparison
    // happens in the coordinates the caller draws in.
    const QRect mapped = m_pPainter->transform().inverted().mapRect(device);
    return rect.Normalized().ToQRect().adjusted(0, 0, 1, 1).intersects(mapped);
}

// --- Raw drawing ---------------------------------------------------------------------

void CMyDC::RawMove(QPointF point)
{
    if (m_bInPath)
        m_path.moveTo(point);
    m_cur = point;
}

void CMyDC::RawLine(QPointF point)
{
    if (m_bInPath) {
        // A path without elements would start its line at (0, 0); the move makes it start at the
        // pen position. This happens when drawing goes on after BeginPath without a MoveTo.
        if (m_path.elementCount() == 0)
            m_path.moveTo(m_cur);
        m_path.lineTo(point);
    } else if (m_pPainter) {
        m_pPainter->setPen(m_pen);
        m_pPainter->drawLine(m_cur, point);
    }
    m_cur = point;
}

void CMyDC::RawBezier(QPointF c1, QPointF c2, QPointF end)
{
    if (m_bInPath) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(m_cur);
        m_path.cubicTo(c1, c2, end);
    } else if (m_pPainter) {
        QPainterPath piece(m_cur);
        piece.cubicTo(c1, c2, end);
        m_pPainter->strokePath(piece, m_pen);
    }
    m_cur = end;
}

void CMyDC::MoveTo(int x, int y)
{
    if (m_nPatternLength > 0) {
        m_nPatternIndex = 0;
        m_dRemaining = m_pattern[0];
    }
    // CloseFigure and the sector builders return to this point. RawMove changes neither it nor the
    // pattern, which is why gaps inside a pattern use RawMove: a MoveTo there would restart the
    // pattern at every gap.
    m_figureStart = QPointF(x, y);
    RawMove(QPointF(x, y));
}

bool CMyDC::LineTo(int x, int y)
{
    if (m_nPatternLength == 0) {
        RawLine(QPointF(x, y));
        return true;
    }
    // The walk along a patterned line counts whole units, so the pen position is rounded first.
    // Waves come this way too, because SetLineStyle gives even a solid wave a pattern.
    const QPoint from = m_cur.toPoint();
    if (m_nAmplitude)
        WaveLine(from, QPoint(x, y));
    else
        PatternedLine(from, QPoint(x, y));
    return true;
}

void CMyDC::Rectangle(const PageRect& rect)
{
    if (!m_pPainter)
        return;
    m_pPainter->setPen(m_pen);
    m_pPainter->setBrush(m_brush);
    const PageRect r = rect.Normalized();
    m_pPainter->drawRect(QRectF(r.left, r.top, r.Width(), r.Height()));
}

void CMyDC::BeginPath()
{
    m_path = QPainterPath();
    // With the winding rule, parts that overlap in the same direction stay filled, while a ring's
    // hole stays open because its inner arc runs the other way.
    m_path.setFillRule(Qt::WindingFill);
    m_bInPath = true;
}

void CMyDC::CloseFigure()
{
    m_path.closeSubpath();
    // Keeps the pen position in step with the path, whose own position also returns to the start
    // of the closed subpath.
    m_cur = m_figureStart;
}

void CMyDC::FillPath()
{
    if (m_pPainter)
        m_pPainter->fillPath(m_path, m_brush);
    // The path is used up here, so an outline of the same figure has to be built again, as
    // FillAndStroke does.
    m_path = QPainterPath();
}

bool CMyDC::StrokePath()
{
    if (m_pPainter) {
        QPen pen = m_pen;
        // A patterned line with a width takes the colour and width given to SetLineStyle instead
        // of m_pen. Flat caps keep the dashes from growing into the gaps.
        if (m_nLineWidth > 0 && m_nPatternLength > 0) {
            pen = QPen(FromColorRef(m_outlineColour), m_nLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        }
        m_pPainter->strokePath(m_path, pen);
    }
    m_path = QPainterPath();
    return true;
}

bool CMyDC::StrokesHairline() const
{
    // Mirrors the choice of pen in StrokePath; the two conditions have to change together.
    return !(m_nLineWidth > 0 && m_nPatternLength > 0) && m_pen.widthF() == 0;
}

void CMyDC::AbortPath()
{
    m_path = QPainterPath();
    m_bInPath = false;
}

// --- Line styles -----------------------------------------------------------------------

void CMyDC::SetLineStyle(int style, int width, quint32 colour, int amplitude, bool variant)
{
    // Lengths follow the line width but never start from less than 4, so that thin lines still
    // show a pattern. Width 1 gives a dash of 12, a gap of 4 and a dot of 4; the variant gives 8,
    // 8 and 1.
    const int unit = std::max(width, 4);
    const int dash = variant ? 2 * unit : 3 * unit;
    int gap = variant ? 2 * unit : unit;
    const int dot = variant ? 1 : unit;
    if (style > 5)
        gap *= 2;
    m_nLineWidth = width;
    m_outlineColour = colour;
    m_nAmplitude = amplitude;
    std::vector<int> pattern;
    switch (style) {
    case 0:
        // LineTo draws waves only when there is a pattern, so a solid wave gets one very long
        // drawn entry and an empty gap that AdvancePattern passes over. Without an amplitude the
        // pattern stays empty and lines are plain.
        if (amplitude)
            pattern = {100000, 0};
        break;
    case 1:
    case 6: pattern = {dash, gap}; break;
    case 2:
    case 7: pattern = {dot, gap}; break;
    case 3:
    case 8: pattern = {dash, gap, dot, gap}; break;
    case 4:
    case 9: pattern = {dash, gap, dot, gap, dot, gap}; break;
    // Styles 5 and 10 and unlisted values end here. This form fills all eight places of m_pattern,
    // so a longer one would need a larger array.
    default: pattern = {dash, gap, dot, gap, dot, gap, dot, gap}; break;
    }
    m_pattern.fill(0);
    std::copy(pattern.begin(), pattern.end(), m_pattern.begin());
    m_nPatternLength = int(pattern.size());
    m_nPatternIndex = 0;
    m_dRemaining = m_nPatternLength ? m_pattern[0] : 0;
    // With a width of 0 the pen stays as SetPen left it and is used with the new pattern.
    if (m_nLineWidth > 0)
        m_pen = QPen(FromColorRef(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// Moves to the next entry with a length (a gap of 0 is passed over).
void CMyDC::AdvancePattern()
{
    for (int i = 0; i < m_nPatternLength; ++i) {
        m_nPatternIndex = (m_nPatternIndex + 1) % m_nPatternLength;
        // Even entries are drawn and odd ones are gaps, which holds across the wrap because every
        // pattern has an even number of entries. The new entry starts at its full length; whatever
        // the old one overshot is dropped.
        m_dRemaining = m_pattern[size_t(m_nPatternIndex)];
        if (m_dRemaining > 0)
            return;
    }
    m_dRemaining = 1; // an all-zero pattern: never loop
}

namespace {

// The device points of a line from one end to the other, one step along
// its longer axis at a time (Bresenham's walk).
struct DeviceLineWalk
{
    DeviceLineWalk(QPoint from, QPoint to)
        : dx(std::abs(to.x() - from.x()))
        , dy(std::abs(to.y() - from.y()))
        , sx(to.x() >= from.x() ? 1 : -1)
        , sy(to.y() >= from.y() ? 1 : -1)
        , xMajor(dx >= dy)
        , major(xMajor ? dx : dy)
        , minor(xMajor ? dy : dx)
        , x(from.x())
        , y(from.y())
        , err(major / 2)
    {
    }
    void Step()
    {
        (xMajor ? x : y) += xMajor ? sx : sy;
        // From (0, 0) to (4, 2) err starts at 2, and y moves on the second and fourth steps, so
        // the walk ends exactly on the far point after major steps.
        err -= minor;
        if (err < 0) {
            err += major;
            (xMajor ? y : x) += xMajor ? sy : sx;
        }
    }

    // Members are initialised in the order declared here, and xMajor, major, minor and err are
    // computed from earlier ones, so this order has to stay.
    const int dx, dy, sx, sy;
    const bool xMajor;
    const int major, minor;
    int x, y;
    int err;
};

} // namespace

void CMyDC::PatternedLine(QPoint from, QPoint to)
{
    DeviceLineWalk walk(from, to);
    for (int step = 0; step < walk.major; ++step) {
        walk.Step();
        // Length is counted in steps along the longer axis, not along the line itself: a dash of
        // 12 on a diagonal covers 12 units both ways, about 17 in length.
        m_dRemaining -= 1;
        if (m_dRemaining <= 0) {
            // Has to be read before AdvancePattern moves the index on.
            const bool wasDrawn = m_nPatternIndex % 2 == 0;
            AdvancePattern();
            if (wasDrawn)
                RawLine(QPointF(walk.x, walk.y)); // a dash ends here
            else
                RawMove(QPointF(walk.x, walk.y)); // a gap ends here
        }
    }
    // The entry still open is drawn or skipped up to the end point, and what remains of it goes on
    // in the next line.
    if (m_nPatternIndex % 2 == 0)
        RawLine(QPointF(to));
    else
        RawMove(QPointF(to));
}

void CMyDC::WaveLine(QPoint from, QPoint to)
{
    DeviceLineWalk walk(from, to);
    // The number of offset changes between two turns of the wave, so wider lines get longer waves.
    const int stepLength = m_nLineWidth > 1 ? m_nLineWidth : 2;
    // The offset goes across the line, its sign following the minor axis.
    const int across = (walk.xMajor ? walk.sy : walk.sx) * m_nAmplitude;
    int direction = 1;
    int offset = 0;
    // The first swing is half as long, to centre the wave on the line: with a stepLength of 4 the
    // offset goes to 2, then to -2, then back to 2, each times across.
    int counter = std::max(stepLength / 2, 1);
    // The last point is the exact end without an offset, so that the next line joins on the true
    // corner.
    const auto emitPoint = [&](bool last) {
        const QPointF point = walk.xMajor ? QPointF(walk.x, walk.y + offset) : QPointF(walk.x + offset, walk.y);
        if (m_nPatternIndex % 2 == 0)
            RawLine(last ? QPointF(to) : point);
        else
            RawMove(last ? QPointF(to) : point);
    };
    for (int step = 0; step < walk.major; ++step) {
        walk.Step();
        // The offset grows on every second step only, so the wave's sides rise by the amplitude
        // for each two units along the line.
        if (step % 2 == 1) {
            offset += direction * across;
            if (--counter == 0) {
                emitPoint(false);
                direction = -direction;
                counter = stepLength;
            }
        }
        m_dRemaining -= 1;
        if (m_dRemaining <= 0) {
            // The point goes out before the pattern moves on, because emitPoint draws or skips by
            // the entry that is just ending.
            emitPoint(false);
            AdvancePattern();
        }
    }
    emitPoint(true);
}

bool CMyDC::PolyBezierTo(const QPointF* points, int count)
{
    if (count < 3)
        return false;
    if (m_nPatternLength == 0) {
        for (int i = 0; i + 2 < count; i += 3)
            RawBezier(points[i], points[i + 1], points[i + 2]);
        return true;
    }
    PatternedBezier(m_cur, points[0], points[1], points[2]);
    return true;
}

void CMyDC::PatternedBezier(QPointF p0, QPointF c1, QPointF c2, QPointF p3)
{
    // Holds the part not yet drawn. Each round takes one pattern entry off its front, measured
    // along the curve: a length of 30 with a fresh dash of 12 and gap of 4 is cut at 12, 16 and
    // 28, and the last 2 units use up half of the second gap.
    Cubic rest{p0, c1, c2, p3};
    for (int guard = 0; guard < 100000; ++guard) {
        std::vector<std::pair<double, double>> pieces;
        Flatten(rest, 0.0, 1.0, 0, pieces);
        const double length = pieces.empty() ? 0.0 : pieces.back().second;
        double target = m_dRemaining;
        // A short rest of an entry: measured from where the drawn piece
        // really starts (rounded), so that rounding does not eat it.
        if (target < 3)
            target += Distance(rest.p0, rest.p3) - Distance(Rounded(rest.p0), rest.p3);
        const bool drawn = m_nPatternIndex % 2 == 0;
        if (length <= target) {
            if (drawn)
                RawBezier(Rounded(rest.p1), Rounded(rest.p2), Rounded(rest.p3));
            else
                RawMove(Rounded(rest.p3));
            // The curve ends inside this entry, so only the used length is taken off and the next
            // stroke continues with the remainder. An entry used up exactly gives way to the next
            // one now.
            m_dRemaining -= Round(length);
            if (m_dRemaining <= 0)
                AdvancePattern();
            return;
        }
        const double t = ParameterAt(pieces, target);
        const auto [first, second] = rest.Split(t);
        if (drawn)
            RawBezier(Rounded(first.p1), Rounded(first.p2), Rounded(first.p3));
        else
            RawMove(Rounded(first.p3));
        AdvancePattern();
        // The remainder keeps its unrounded start; only what is drawn is rounded, so rounding
        // errors do not add up along the curve.
        rest = second;
    }
}

// --- Arcs ---------------------------------------------------------------------------------

void CMyDC::SetArcFrame(int cx, int cy, int rx, int ry, double rotation)
{
    m_frame.cx = cx;
    m_frame.cy = cy;
    // The vertical half-axis is the radius plus this difference, not a fixed ratio: rx 100 and ry
    // 80 give -20, so a ring of radius 50 has a vertical half-axis of 30. Rings thus stay equally
    // far apart in both directions.
    m_frame.extra = ry - rx;
    m_frame.ratio = rx != 0 ? double(ry) / rx : ry * 100.0;
    m_frame.rotation = rotation;
}

void CMyDC::OffsetArcCentre(int dx, int dy)
{
    m_frame.cx += dx;
    m_frame.cy += dy;
}

void CMyDC::PointOnArc(int radius, int angle, double* x, double* y) const
{
    // The remainder keeps the sign of the angle, so -90000 stays negative here and becomes 270000
    // below. This lets the quarter turns match their cases.
    angle %= kFullTurn;
    if (angle < 0)
        angle += kFullTurn;
    const double ry = radius + m_frame.extra;
    // Quarter turns are given exactly, since sine and cosine would leave tiny remainders there. Y
    // is negated because device y grows downward.
    switch (angle) {
    case 0: *x = radius, *y = 0; break;
    case 90000: *x = 0, *y = -ry; break;
    case 180000: *x = -radius, *y = 0; break;
    case 270000: *x = 0, *y = ry; break;
    default: {
        const double a = angle * kPi / 180000.0;
        *x = radius * std::cos(a);
        *y = -ry * std::sin(a);
    }
    }
}

void CMyDC::PointOnArcRad(int radius, double angle, double* x, double* y) const
{
    *x = radius * std::cos(angle);
    *y = -(radius + m_frame.extra) * std::sin(angle);
}

// One Bezier piece from start to end through middle at t = 1/2, its control
// points on the tangents at the ends.
void CMyDC::BezierPiece(QPointF start, QPointF end, QPointF middle, QPointF tangentStart, QPointF tangentEnd,
    bool bContinue)
{
    // c1 = start + a * ts, c2 = end - b * te, c1 + c2 = (8 middle - start - end) / 3.
    const QPointF rhs = (8 * middle - start - end) / 3 - start - end;
    // The midpoint condition is a pair of linear equations in a and b, solved here by Cramer's
    // rule. A determinant near 0 means parallel tangents and no single solution.
    const double det = tangentStart.x() * -tangentEnd.y() - (-tangentEnd.x()) * tangentStart.y();
    QPointF c1, c2;
    if (std::abs(det) >= 0.00001) {
        const double a = (rhs.x() * -tangentEnd.y() - (-tangentEnd.x()) * rhs.y()) / det;
        const double b = (tangentStart.x() * rhs.y() - tangentStart.y() * rhs.x()) / det;
        c1 = start + a * tangentStart;
        c2 = end - b * tangentEnd;
    } else {
        // Parallel tangents (half a turn): the usual quarter-circle factors.
        const double k = Distance(start, end) / 2 * 1.6499 * 0.5;
        // A tangent without length cannot be scaled to a direction, so its control point then
        // falls on the end point itself.
        const double ls = std::hypot(tangentStart.x(), tangentStart.y());
        const double le = std::hypot(tangentEnd.x(), tangentEnd.y());
        c1 = start + (ls > 0 ? tangentStart / ls * k : QPointF());
        c2 = end - (le > 0 ? tangentEnd / le * k : QPointF());
    }
    // Joining draws a line from the pen position to the start. Between pieces of one arc it has
    // little or no length; from an outer to an inner arc it is the side of the sector.
    if (bContinue) {
        LineTo(Round(start.x()), Round(start.y()));
    } else {
        MoveTo(Round(start.x()), Round(start.y()));
    }
    const QPointF points[3] = {c1, c2, end};
    // PatternedBezier cuts the exact curve and rounds each part itself, so it gets the control
    // points unrounded.
    if (m_nPatternLength > 0) {
        PolyBezierTo(points, 3);
    } else {
        RawBezier(Rounded(c1), Rounded(c2), Rounded(end));
    }
}

void CMyDC::ArcSegment(int radius, int start, int sweep, bool bContinue, int x1, int y1, int x2, int y2)
{
    // The two-point form below replaces the frame, so the caller's frame is put back on the way
    // out.
    const ArcFrame kept = m_frame;
    if (radius <= 0) {
        // The circle through the two points, centred between them.
        m_frame.cx = (x1 + x2) / 2;
        m_frame.cy = (y1 + y2) / 2;
        m_frame.extra = 0;
        m_frame.ratio = 1.0;
        const double dx = x1 - (x1 + x2) / 2.0, dy = y1 - (y1 + y2) / 2.0;
        // The arc starts at (x1, y1): the points (0, 0) and (100, 0) give the centre (50, 0),
        // radius 50 and a start half a turn round. Points that coincide leave no radius and
        // nothing is drawn.
        radius = Round(std::hypot(dx, dy));
        start = Round(std::atan2(-dy, dx) * 180000.0 / kPi);
        if (radius <= 0) {
            m_frame = kept;
            return;
        }
    }
    m_nLastArcPieces = 0;
    bool cont = bContinue;
    int from = start;
    int left = sweep;
    if (left == 0) {
        // No sweep: the arc is its start point, where the figure goes on.
        double sx, sy;
        PointOnArc(radius, from, &sx, &sy);
        if (cont)
            LineTo(Round(m_frame.cx + sx), Round(m_frame.cy + sy));
        else
            MoveTo(Round(m_frame.cx + sx), Round(m_frame.cy + sy));
    }
    while (left != 0) {
        // A sweep of 300000 is drawn as 135000, 135000 and 30000, and a negative one likewise with
        // the signs turned. Whole numbers bring left to exactly 0, so the loop needs no tolerance.
        const int piece = left > kArcPiece ? kArcPiece : left < -kArcPiece ? -kArcPiece : left;
        const int to = from + piece;
        double sx, sy, ex, ey, mx, my;
        PointOnArc(radius, from, &sx, &sy);
        PointOnArc(radius, to, &ex, &ey);
        PointOnArc(radius, from + piece / 2, &mx, &my);
        const QPointF centre(m_frame.cx, m_frame.cy);
        // Tangents in the direction of travel: d/da of (r cos a, -R sin a).
        const double ry = radius + m_frame.extra;
        const double a0 = from * kPi / 180000.0, a1 = to * kPi / 180000.0;
        const double sign = piece >= 0 ? 1.0 : -1.0;
        const QPointF t0(-radius * std::sin(a0) * sign, -ry * std::cos(a0) * sign);
        const QPointF t1(-radius * std::sin(a1) * sign, -ry * std::cos(a1) * sign);
        BezierPiece(centre + QPointF(sx, sy), centre + QPointF(ex, ey), centre + QPointF(mx, my), t0, t1, cont);
        ++m_nLastArcPieces;
        cont = true;
        from = to;
        left -= piece;
    }
    m_frame = kept;
}

void CMyDC::ArcSegmentRad(int radius, double start, double end, bool bContinue)
{
    // Only arcs in radians are turned by the frame's rotation; ArcSegment and PointOnArc work
    // without it. PointOnArcRad does not add it either, so its callers must.
    start += m_frame.rotation;
    end += m_frame.rotation;
    m_nLastArcPieces = 0;
    bool cont = bContinue;
    double from = start;
    const double direction = end >= start ? 1.0 : -1.0;
    if ((end - from) * direction <= 0.0005) {
        // Too short for a curve (a sector of a far ring in a deep fan): a
        // straight step between its ends, so that the figure still starts
        // and ends here and not at whatever point came before.
        double sx, sy, ex, ey;
        PointOnArcRad(radius, from, &sx, &sy);
        PointOnArcRad(radius, end, &ex, &ey);
        if (cont)
            LineTo(Round(m_frame.cx + sx), Round(m_frame.cy + sy));
        else
            MoveTo(Round(m_frame.cx + sx), Round(m_frame.cy + sy));
        LineTo(Round(m_frame.cx + ex), Round(m_frame.cy + ey));
        return;
    }
    while ((end - from) * direction > 0.0005) {
        // The last piece is cut off at end, in whichever direction the arc runs.
        const double to = direction > 0 ? std::min(from + kArcPieceRad, end) : std::max(from - kArcPieceRad, end);
        double sx, sy, ex, ey, mx, my;
        PointOnArcRad(radius, from, &sx, &sy);
        PointOnArcRad(radius, to, &ex, &ey);
        double middle = std::fmod((from + to) / 2, 2 * kPi);
        if (middle < 0)
            middle += 2 * kPi;
        PointOnArcRad(radius, middle, &mx, &my);
        const double ry = radius + m_frame.extra;
        const QPointF t0(-radius * std::sin(from) * direction, -ry * std::cos(from) * direction);
        const QPointF t1(-radius * std::sin(to) * direction, -ry * std::cos(to) * direction);
        const QPointF centre(m_frame.cx, m_frame.cy);
        BezierPiece(centre + QPointF(sx, sy), centre + QPointF(ex, ey), centre + QPointF(mx, my), t0, t1, cont);
        ++m_nLastArcPieces;
        cont = true;
        // Between pieces the start moves on by 0.001 radians, and BezierPiece bridges that gap
        // with a short line. A piece that reaches end leaves from equal to it, which ends the
        // loop.
        from = to + (to == end ? 0 : 0.001 * direction);
    }
}

void CMyDC::ArcTo(int radius, int start, int sweep)
{
    ArcSegment(radius, start, sweep, true);
}

void CMyDC::ArcToRad(int radius, double start, double end)
{
    ArcSegmentRad(radius, start, end, true);
}

void CMyDC::RadialLine(int r1, int r2, int angle)
{
    double x1, y1, x2, y2;
    PointOnArc(r1, angle, &x1, &y1);
    PointOnArc(r2, angle, &x2, &y2);
    MoveTo(Round(m_frame.cx + x1), Round(m_frame.cy + y1));
    LineTo(Round(m_frame.cx + x2), Round(m_frame.cy + y2));
}

void CMyDC::RadialLineRad(int r1, int r2, double angle)
{
    double x1, y1, x2, y2;
    PointOnArcRad(r1, angle + m_frame.rotation, &x1, &y1);
    PointOnArcRad(r2, angle + m_frame.rotation, &x2, &y2);
    MoveTo(Round(m_frame.cx + x1), Round(m_frame.cy + y1));
    LineTo(Round(m_frame.cx + x2), Round(m_frame.cy + y2));
}

void CMyDC::DrawSector(int rInner, int rOuter, int start, int sweep, bool bOutline, bool bFill)
{
    const auto build = [&] {
        BeginPath();
        // The radius is kept at 1 or more because ArcSegment takes 0 or less as a request for the
        // circle through two points.
        ArcSegment(std::max(rOuter, 1), start, sweep, false);
        const QPointF figureStart = m_figureStart;
        // A ring returns along its inner arc and a wedge passes through the centre. A full disc
        // does neither, so its outline shows no line to the centre.
        if (rInner > 0)
            ArcSegment(rInner, start + sweep, -sweep, true);
        else if (std::abs(sweep) < kFullTurn)
            LineTo(m_frame.cx, m_frame.cy);
        // The closing side is drawn as a line of its own so that it takes the pattern; closing the
        // subpath alone would add a plain one.
        LineTo(Round(figureStart.x()), Round(figureStart.y()));
        CloseFigure();
        EndPath();
    };
    FillAndStroke(build, bOutline, bFill);
}

void CMyDC::FillAndStroke(const std::function<void()>& buildPath, bool outline, bool fill)
{
    // The fill takes the path without the line pattern, the outline with it.
    if (fill) {
        // Gaps would break the path into open parts that fill wrongly, so the pattern is off while
        // the filled path is built and comes back for the outline.
        const int pattern = m_nPatternLength;
        m_nPatternLength = 0;
        buildPath();
        FillPath();
        m_nPatternLength = pattern;
    }
    if (outline) {
        // Builds the figure a second time because FillPath has emptied the path; its MoveTo also
        // restarts the pattern.
        buildPath();
        StrokePath();
    }
}

void CMyDC::DrawSectorRad(int rInner, int rOuter, double start, double end, bool bOutline, bool bFill)
{
    const auto build = [&] {
        BeginPath();
        ArcSegmentRad(std::max(rOuter, 1), start, end, false);
        const QPointF figureStart = m_figureStart;
        if (rInner > 0)
            ArcSegmentRad(rInner, end, start, true);
        else if (end < 6.28)
            LineTo(m_frame.cx, m_frame.cy);
        LineTo(Round(figureStart.x()), Round(figureStart.y()));
        CloseFigure();
        EndPath();
    };
    FillAndStroke(build, bOutline, bFill);
}

void CMyDC::BeginExtentCollection()
{
    // AddSectorExtent switches the pattern off and only EndExtentCollection brings it back, so
    // each collection has to be ended before patterned lines are drawn again.
    m_nSavedPatternLength = m_nPatternLength;
    m_collected = PageRect{};
    m_bCollecting = true;
}

void CMyDC::AddSectorExtent(int rInner, int rOuter, double start, double end)
{
    m_nPatternLength = 0;
    BeginPath();
    ArcSegmentRad(std::max(rOuter, 1), start, end, false);
    if (rInner > 0)
        ArcSegmentRad(rInner, end, start, true);
    else
        LineTo(m_frame.cx, m_frame.cy);
    CloseFigure();
    EndPath();
    // This box follows the curves themselves, not their control points, which can lie well
    // outside. Rounding outward then keeps the whole sector inside: 10.2 to 20.3 becomes 10 to 21.
    const QRectF box = m_path.boundingRect();
    const PageRect add{int(std::floor(box.left())), int(std::floor(box.top())), int(std::ceil(box.right())),
        int(std::ceil(box.bottom()))};
    // The first sector replaces the empty box instead of being joined with it, which would stretch
    // the result to the box's starting position.
    if (m_collected.IsEmpty())
        m_collected = add;
    else
        m_collected = {std::min(m_collected.left, add.left), std::min(m_collected.top, add.top),
            std::max(m_collected.right, add.right), std::max(m_collected.bottom, add.bottom)};
    // The path served only for measuring and is dropped undrawn.
    m_path = QPainterPath();
}

PageRect CMyDC::EndExtentCollection()
{
    m_nPatternLength = m_nSavedPatternLength;
    m_bCollecting = false;
    return m_collected;
}

void CMyDC::DrawArrowHead(int x0, int y0, int x1, int y1, int size)
{
    if (!m_pPainter)
        return;
    // The head is about half as wide as it is long: a size of 20 gives a base of 10 centred on
    // (x0, y0) and a tip 20 away.
    const int quarter = size >> 2;
    QPolygonF head;
    // Only exactly level lines get a sideways head; others point up or down. From (0, 0) to (50,
    // 1) the tip is at (0, 20), and two equal points give a head to the right.
    if (y0 == y1) {
        const int tip = x1 >= x0 ? x0 + size : x0 - size;
        head << QPointF(x0, y0 - quarter) << QPointF(x0, y0 + quarter) << QPointF(tip, y0);
    } else {
        const int tip = y1 >= y0 ? y0 + size : y0 - size;
        head << QPointF(x0 - quarter, y0) << QPointF(x0 + quarter, y0) << QPointF(x0, tip);
    }
    m_pPainter->setPen(m_pen);
    // The head is filled in the pen's colour on the painter only; m_brush stays as it was for
    // later figures.
    m_pPainter->setBrush(QBrush(m_pen.color()));
    m_pPainter->drawPolygon(head);
}
