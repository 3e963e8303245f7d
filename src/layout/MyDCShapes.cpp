// The framed boxes of the device context: a rectangle or four-cornered
// figure whose corners each take one of twelve shapes, drawn in four passes
// (fill, clipped content, corner fill, outline).
#include "layout/MyDC.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kPiShapes = 3.14159265358979323846;

// Corner codes.
enum : int {
    kOpen = 0,
    kSquare = 1,
    kRounded = 2,
    kHalfRound = 3,
    kElliptic = 4,
    kPointed = 5,
    kChamfer = 6,
    kNotch = 7,
    kConcave = 8,
    kScallop = 9,
    kStep = 10,
    kNotchedEnd = 11,
};

// Sides after each corner: 0 top, 1 left, 2 bottom, 3 right.
std::array<bool, 4> VisibleSides(int sides)
{
    switch (sides) {
    case 0: return {false, false, false, false};
    case 2: return {false, true, false, true};
    case 3: return {true, false, true, false};
    case 4: return {false, true, false, false};
    case 5: return {false, false, false, true};
    case 6: return {true, false, false, false};
    case 7: return {false, false, true, false};
    case 8: return {true, false, true, true};
    case 9: return {true, true, true, false};
    case 10: return {false, true, true, true};
    case 11: return {true, true, false, true};
    default: return {true, true, true, true};
    }
}

QPointF Unit(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

QPointF Mid(QPointF a, QPointF b)
{
    return (a + b) / 2;
}

// Whether the point lies on the straight run from one neighbour to the
// other, the ends included: dropping it leaves the same line.
bool OnStraightRun(QPointF from, QPointF point, QPointF to)
{
    const QPointF in = point - from, out = to - point;
    return in.x() * out.y() - in.y() * out.x() == 0 && in.x() * out.x() + in.y() * out.y() >= 0;
}

} // namespace

QPainterPath CMyDC::WithoutStraightRunPoints(const QPainterPath& path)
{
    QPainterPath joined;
    joined.setFillRule(path.fillRule());
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement: joined.moveTo(element); break;
        case QPainterPath::LineToElement:
            // A subpath's last line is kept, so no subpath loses its end.
            if (i + 1 < count && path.elementAt(i + 1).type == QPainterPath::LineToElement
                && OnStraightRun(joined.currentPosition(), element, path.elementAt(i + 1)))
                break;
            joined.lineTo(element);
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                joined.cubicTo(element, path.elementAt(i + 1), path.elementAt(i + 2));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    return joined;
}

struct CMyDC::Corner {
    QPointF m, p, l, v, d, inMid, outMid;
    int code = kSquare;
    int fill = 0;
    double r = 0;
};

void CMyDC::DrawShape(int left, int top, int right, int bottom, int cornersA, int cornersB, int fillA, int fillB,
    quint32 cornerColour, int radius, bool bFill, int sides, const ContentDraw& content)
{
    const int h = std::min(right - left, bottom - top) >> 1;
    // The first corner of pair A and of pair B by orientation.
    int firstA = 2, firstB = 0;
    switch (m_nOrientation) {
    case 0: firstA = 0, firstB = 2; break;
    case 1: firstA = 3, firstB = 1; break;
    case 3: firstA = 1, firstB = 3; break;
    default: break;
    }
    const auto pairRadius = [&](int code) {
        const int r = code == kHalfRound ? h : code == kElliptic ? 0 : radius;
        return std::clamp(r, 0, std::max(h, 0));
    };
    std::array<int, 4> codes{}, fills{}, radii{};
    for (int k = 0; k < 2; ++k) {
        const int a = (firstA + k) % 4, b = (firstB + k) % 4;
        codes[size_t(a)] = cornersA, fills[size_t(a)] = fillA, radii[size_t(a)] = pairRadius(cornersA);
        codes[size_t(b)] = cornersB, fills[size_t(b)] = fillB, radii[size_t(b)] = pairRadius(cornersB);
    }
    const std::array<QPointF, 4> m = {QPointF(right, top), QPointF(left, top), QPointF(left, bottom),
        QPointF(right, bottom)};
    const std::array<bool, 4> pairStart = {firstA == 0 || firstB == 0, firstA == 1 || firstB == 1,
        firstA == 2 || firstB == 2, firstA == 3 || firstB == 3};
    m_pairStart = pairStart;
    DrawFigure(m, codes, fills, radii, cornerColour, bFill, sides, QPointF((left + right) / 2.0, (top + bottom) / 2.0),
        (right - left) / 2.0, (bottom - top) / 2.0, left, top, content);
}

void CMyDC::DrawQuadShape(const PageRect& reference, const std::array<QPoint, 4>& corners, int codesA, int codesB,
    int fillA, int fillB, quint32 cornerColour, int radius, bool bFill, int sides, const ContentDraw& content)
{
    if (reference.left == reference.right)
        return;
    const int h = std::min(std::abs(reference.Width()), std::abs(reference.Height())) >> 1;
    const auto pairRadius = [&](int code) {
        const int r = code == kHalfRound ? h : code == kElliptic ? 0 : radius;
        return std::clamp(r, 0, std::max(h, 0));
    };
    // Corners 0 and 1 take the second code, 2 and 3 the first.
    const std::array<int, 4> codes = {codesB, codesB, codesA, codesA};
    const std::array<int, 4> fills = {fillB, fillB, fillA, fillA};
    const std::array<int, 4> radii = {pairRadius(codesB), pairRadius(codesB), pairRadius(codesA), pairRadius(codesA)};
    std::array<QPointF, 4> m;
    QPointF centre;
    for (size_t i = 0; i < 4; ++i) {
        m[i] = QPointF(corners[i]);
        centre += m[i] / 4;
    }
    m_pairStart = {true, false, true, false};
    DrawFigure(m, codes, fills, radii, cornerColour, bFill, sides, centre, std::abs(reference.Width()) / 2.0,
        std::abs(reference.Height()) / 2.0, reference.left, reference.top, content);
}

void CMyDC::DrawFigure(const std::array<QPointF, 4>& m, const std::array<int, 4>& codes,
    const std::array<int, 4>& fills, const std::array<int, 4>& radii, quint32 cornerColour, bool bFill, int sides,
    QPointF centre, double halfW, double halfH, int left, int top, const ContentDraw& content)
{
    // The shaped sides (pointed or notched ends) between the corners of a pair.
    std::array<int, 4> sideShape{};
    for (size_t k = 0; k < 4; ++k) {
        const size_t next = (k + 1) % 4;
        if (m_pairStart[k] && codes[k] == codes[next] && (codes[k] == kPointed || codes[k] == kNotchedEnd))
            sideShape[k] = codes[k];
    }
    std::array<Corner, 4> c;
    for (size_t k = 0; k < 4; ++k) {
        Corner& corner = c[k];
        const QPointF prev = m[(k + 3) % 4], next = m[(k + 1) % 4];
        const QPointF in = Unit(prev - m[k]), out = Unit(next - m[k]);
        corner.m = m[k];
        corner.code = codes[k];
        corner.fill = fills[k];
        corner.r = radii[k];
        corner.inMid = Mid(prev, m[k]);
        corner.outMid = Mid(m[k], next);
        corner.p = m[k] + in * corner.r;
        corner.l = m[k] + out * corner.r;
        corner.v = m[k] + (in + out) * corner.r;
        corner.d = Mid(corner.m, corner.v);
        if (corner.code == kElliptic) {
            corner.p = corner.inMid;
            corner.l = corner.outMid;
        }
    }
    // The inner point of a notched end, kept before its corners turn square.
    std::array<QPointF, 4> notch;
    for (size_t k = 0; k < 4; ++k)
        if (sideShape[k])
            notch[k] = Mid(c[k].p, c[(k + 1) % 4].l);
    for (size_t k = 0; k < 4; ++k) {
        if (sideShape[k] == kNotchedEnd || sideShape[(k + 3) % 4] == kNotchedEnd) {
            c[k].code = kSquare;
            c[k].p = c[k].l = c[k].v = c[k].d = c[k].m;
        }
    }
    const auto pt = [](QPointF p) { return QPoint(Round(p.x()), Round(p.y())); };
    const auto go = [&](QPointF p, bool draw) {
        if (draw)
            LineTo(pt(p).x(), pt(p).y());
        else
            MoveTo(pt(p).x(), pt(p).y());
    };
    const auto arc = [&](QPointF centrePoint, double rx, double ry, QPointF from, int sweep, bool draw, QPointF to) {
        if (!draw || rx < 1) {
            go(to, draw);
            return;
        }
        SaveArcFrame();
        SetArcFrame(Round(centrePoint.x()), Round(centrePoint.y()), Round(rx), Round(ry), 0);
        const QPointF rel = from - centrePoint;
        // The angle on the ellipse, not the angle seen from the centre.
        const int start = Round(std::atan2(-rel.y() / (ry > 0 ? ry : 1), rel.x() / rx) * 180000.0 / kPiShapes);
        ArcSegment(Round(rx), start, sweep, true);
        RestoreArcFrame();
    };
    const auto halfCircle = [&](QPointF from, QPointF to, bool draw) {
        if (!draw) {
            go(to, false);
            return;
        }
        ArcSegment(0, 0, -180000, true, pt(from).x(), pt(from).y(), pt(to).x(), pt(to).y());
    };
    // Where each corner's part of the outline starts.
    const auto entry = [&](size_t k) {
        if (sideShape[(k + 3) % 4] == kPointed)
            return Mid(c[(k + 3) % 4].m, c[k].m);
        return c[k].p;
    };
    // The corner's own outline from its entry to its exit.
    const auto cornerPart = [&](size_t k, bool draw, bool forFill) {
        const Corner& k0 = c[k];
        if (sideShape[k] == kPointed) {
            go(Mid(k0.m, c[(k + 1) % 4].m), draw);
            return;
        }
        if (sideShape[(k + 3) % 4] == kPointed) {
            go(k0.l, draw);
            return;
        }
        switch (k0.code) {
        case kOpen:
            if (forFill) {
                go(k0.m, true);
                go(k0.l, true);
            } else {
                go(k0.l, false);
            }
            break;
        case kSquare:
            go(k0.m, draw);
            go(k0.l, draw);
            break;
        case kRounded:
        case kHalfRound: arc(k0.v, k0.r, k0.r, k0.p, 90000, draw, k0.l); break;
        case kElliptic: arc(centre, halfW, halfH, k0.p, 90000, draw, k0.l); break;
        case kChamfer: go(k0.l, draw); break;
        case kNotch:
            go(k0.v, draw);
            go(k0.l, draw);
            break;
        case kConcave: arc(k0.m, k0.r, k0.r, k0.p, -90000, draw, k0.l); break;
        case kScallop:
            halfCircle(k0.p, k0.d, draw);
            halfCircle(k0.d, k0.l, draw);
            break;
        case kStep:
            go(Mid(k0.p, k0.v), draw);
            go(k0.d, draw);
            go(Mid(k0.v, k0.l), draw);
            go(k0.l, draw);
            break;
        default: // a pair code on a single corner: square
            go(k0.m, draw);
            go(k0.l, draw);
            break;
        }
    };
    const auto exitOf = [&](size_t k) {
        if (sideShape[k] == kPointed)
            return Mid(c[k].m, c[(k + 1) % 4].m);
        return c[k].l;
    };
    const std::array<bool, 4> visible = VisibleSides(sides);
    const auto buildFigure = [&](bool outline) {
        BeginPath();
        const QPointF start = entry(0);
        MoveTo(pt(start).x(), pt(start).y());
        for (size_t k = 0; k < 4; ++k) {
            const size_t next = (k + 1) % 4;
            const bool cornerDrawn = !outline || (visible[(k + 3) % 4] && visible[k]);
            cornerPart(k, cornerDrawn, !outline);
            // The side from this corner's exit to the next corner's entry, in
            // halves: with side code -2 an open corner takes its halves away.
            const QPointF from = exitOf(k), to = entry(next);
            bool firstHalf = !outline || visible[k];
            bool secondHalf = firstHalf;
            if (outline && sides == -2) {
                firstHalf = firstHalf && c[k].code != kOpen;
                secondHalf = secondHalf && c[next].code != kOpen;
            }
            if (sideShape[k] == kNotchedEnd) {
                go(notch[k], firstHalf);
                go(to, secondHalf);
            } else {
                go(Mid(from, to), firstHalf);
                go(to, secondHalf);
            }
        }
        if (!outline)
            CloseFigure();
        EndPath();
    };

    const int pattern = m_nPatternLength;
    // The figure is built with a point at every corner's ends and every
    // side's middle; the fill, and an outline of hairline width, leave those
    // on a straight run out, so a chart of many boxes writes a third of the
    // points. A wider outline keeps them: a PDF viewer snaps each piece of a
    // thin line to its pixels on its own, so a side in pieces can be shaded
    // otherwise than the same side whole.
    // 1. Fill.
    if (bFill) {
        m_nPatternLength = 0;
        buildFigure(false);
        m_path = WithoutStraightRunPoints(m_path);
        FillPath();
        m_nPatternLength = pattern;
    }
    // 2. Content clipped to the figure.
    if (content && m_pPainter) {
        m_nPatternLength = 0;
        buildFigure(false);
        const QPainterPath clip = m_path;
        m_path = QPainterPath();
        m_nPatternLength = pattern;
        m_pPainter->save();
        m_pPainter->setClipPath(clip, m_pPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        content(*this, left, top);
        m_pPainter->restore();
    }
    // 3. Corner fill.
    if (fills[0] || fills[1] || fills[2] || fills[3]) {
        m_nPatternLength = 0;
        BeginPath();
        const auto figure = [&](std::initializer_list<QPointF> points) {
            auto it = points.begin();
            MoveTo(pt(*it).x(), pt(*it).y());
            for (++it; it != points.end(); ++it)
                go(*it, true);
            CloseFigure();
        };
        for (size_t k = 0; k < 4; ++k) {
            const Corner& k0 = c[k];
            const size_t next = (k + 1) % 4;
            if (!k0.fill)
                continue;
            if (sideShape[k] == kPointed) {
                const QPointF s = Mid(k0.m, c[next].m);
                if (k0.fill == 1) {
                    figure({k0.p, s, k0.m});
                    figure({s, c[next].l, c[next].m});
                } else {
                    figure({k0.p, s, notch[k]});
                    figure({s, c[next].l, notch[k]});
                }
                continue;
            }
            if (sideShape[k] == kNotchedEnd) {
                if (k0.fill == 1)
                    figure({k0.m, notch[k], c[next].m});
                continue;
            }
            if (sideShape[(k + 3) % 4])
                continue; // the second corner of a shaped side: done with the first
            if (k0.code == kOpen || (k0.code == kSquare && k0.fill == 1) || (k0.code == kNotch && k0.fill == 2))
                continue;
            if (k0.code == kSquare) {
                figure({k0.inMid, k0.m, k0.outMid});
                continue;
            }
            MoveTo(pt(k0.p).x(), pt(k0.p).y());
            cornerPart(k, true, true);
            if (k0.fill == 1)
                go(k0.m, true);
            else if (k0.code != kElliptic)
                go(k0.v, true);
            CloseFigure();
        }
        EndPath();
        if (m_pPainter) {
            const QPainterPath corners = m_path;
            m_pPainter->fillPath(corners, QBrush(QColor(int(cornerColour & 0xFF), int((cornerColour >> 8) & 0xFF),
                                                   int((cornerColour >> 16) & 0xFF))));
            m_pPainter->strokePath(corners, m_pen);
        }
        m_path = QPainterPath();
        m_nPatternLength = pattern;
    }
    // 4. Outline.
    if (sides != 0) {
        buildFigure(true);
        if (StrokesHairline())
            m_path = WithoutStraightRunPoints(m_path);
        StrokePath();
    }
}
