#include "layout/CircleText.h"

#include "foundation/FontFitting.h"
#include "layout/MyDC.h"
#include "platform/LogFontEx.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <QPaintEngine>
#include <QRegion>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcCircleText, "tamrix.layout.text")

constexpr double kTenthsPerRadian = 572.9577951308238;
constexpr double kQuarterTurn = 1.5708;
constexpr double kCircleQuarterTurnExact = 1.5707963267948966;
constexpr double kHalfTurn = 3.14159265;
constexpr double kCircleFullTurn = 6.28;
// Above this height warped text is filled only (its outline would show).
constexpr int kOutlinedHeightLimit = 124;

int g_refusals = 0;

// A point font of the description at the zoom, in painter units (page units
// times the zoom).
QFont CircleFont(const CLogFontEx& description, double zoom)
{
    const double tenths = std::abs(description.lfHeight) * zoom;
    const int height = int(zoom == 1.0 ? tenths + 0.5 : tenths);
    QFont font(description.lfFaceName);
    font.setPixelSize(std::max(1, int(height * 100.0 / 720.0 + 0.5)));
    font.setWeight(description.lfWeight > 699 ? QFont::Bold : QFont::Normal);
    font.setItalic(description.lfItalic);
    font.setUnderline(description.lfUnderline);
    return font;
}

QColor CircleColour(quint32 colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Tenths of a degree of a rotation given in radians, within a turn.
int RotationTenths(double radians)
{
    int tenths = int(std::lround(radians * kTenthsPerRadian)) % 3600;
    return tenths < 0 ? tenths + 3600 : tenths;
}

void LogRefusal(const char* why, int count)
{
    ++g_refusals;
    static bool logged = false;
    if (!logged) {
        logged = true;
        qCWarning(lcCircleText) << "Text along an arc was not drawn:" << why << count;
    }
}

// One line of text along a circle of the radius (device units), from the
// start angle towards the end angle, indent device units in: each character
// at its own point of the arc, its top on the circle and its body outward
// (inward when reversed), turned along the arc there.
void DrawLineOnArc(QPainter* painter, const QFontMetricsF& metrics, const QString& line, const QPointF& centre,
    const CMyDC& dc, int radius, double startAngle, double endAngle, int indent, bool reverse)
{
    const double direction = endAngle >= startAngle ? 1.0 : -1.0;
    double along = indent;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A character outside the basic plane is drawn whole.
        const qsizetype length = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString character = line.mid(i, length);
        i += length - 1;
        const double advance = metrics.horizontalAdvance(character);
        const double angle = startAngle + direction * along / radius;
        double x = 0, y = 0;
        dc.PointOnArcRad(radius, angle + dc.ArcRotation(), &x, &y);
        double radians = angle + kQuarterTurn + dc.ArcRotation();
        if (reverse)
            radians += kHalfTurn;
        painter->save();
        painter->translate(centre + QPointF(x, y));
        painter->rotate(-qRadiansToDegrees(radians));
        painter->drawText(QPointF(0, metrics.ascent()), character);
        painter->restore();
        along += advance;
    }
}

} // namespace

int ArcTextRefusals()
{
    return g_refusals;
}

// --- Text along a circle or a radius ----------------------------------------------------

int DrawTextOnCircle(CMyDC& dc, const QString& text, const CLogFontEx& description, unsigned flags, int r1,
    int r2, double a1, double a2, int indent, bool reverse)
{
    QPainter* painter = dc.Painter();
    if (!painter || text.isEmpty())
        return 0;
    const QPointF centre = dc.ArcCentre();
    auto pointAt = [&](int radius, double angle) {
        double x = 0, y = 0;
        dc.PointOnArcRad(radius, angle + dc.ArcRotation(), &x, &y);
        return QPointF(x, y);
    };
    QPointF from = pointAt(r1, a1), to = pointAt(r2, a2);
    if (reverse)
        std::swap(from, to);
    const double zoom = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    const int shift = int(std::lround(indent * zoom));
    if (shift != 0) {
        if (std::abs(to.x() - from.x()) < 0.5) {
            if (to.y() > from.y())
                from.ry() += shift;
            else
                to.ry() -= shift;
        } else {
            const QPointF along = to - from;
            const double length = std::hypot(along.x(), along.y());
            if (length > 0)
                from += along * (shift / length);
        }
    }
    auto rotation = [&](double first, double second) {
        double radians = r1 == r2 ? (first + second) / 2 + kQuarterTurn + dc.ArcRotation()
                                  : second + dc.ArcRotation();
        if (reverse)
            radians += kHalfTurn;
        return RotationTenths(radians);
    };
    const QFont font = CircleFont(description, zoom);
    const QFontMetricsF metrics(font, painter->device());
    const double lineHeight = metrics.height();
    painter->save();
    painter->setFont(font);
    painter->setPen(CircleColour(description.colour));
    int used = 0;
    int radius1 = r1, radius2 = r2;
    double angle1 = a1, angle2 = a2;
    QStringList pending = text.split(u'\n');
    while (!pending.isEmpty()) {
        QString line = pending.takeFirst();
        const double room = std::lround(std::hypot(to.x() - from.x(), to.y() - from.y()));
        if ((flags & kCircleTextFit) && metrics.horizontalAdvance(line) > room && room > 0) {
            QString part;
            const QString rest = FitTextToWidth(part, metrics, line, room, true).trimmed();
            if (!rest.isEmpty() && !line.isEmpty())
                pending.prepend(rest);
        }
        used += int(std::lround(lineHeight));
        if (r1 == r2 && radius1 > 0) {
            // Along the circle each character stands on the arc itself,
            // turned to its own point: a line drawn straight along the
            // chord would dip inside the ring by the arc's height, out of
            // the sector the text belongs to.
            DrawLineOnArc(painter, metrics, line, centre, dc, radius1, reverse ? angle2 : angle1,
                reverse ? angle1 : angle2, shift, reverse);
        } else {
            const int tenths = rotation(angle1, angle2);
            painter->save();
            painter->translate(centre + from);
            painter->rotate(-tenths / 10.0);
            painter->drawText(QPointF(0, metrics.ascent()), line);
            painter->restore();
        }
        if (pending.isEmpty())
            break;
        if (r1 == r2) {
            const int step = int(std::lround(lineHeight));
            radius1 += reverse ? -step : step;
            radius2 += reverse ? -step : step;
        } else if (radius1 != 0) {
            const double turn = lineHeight / radius1;
            angle1 += reverse ? turn : -turn;
            angle2 += reverse ? turn : -turn;
        }
        from = pointAt(radius1, angle1);
        to = pointAt(radius2, angle2);
        if (reverse)
            std::swap(from, to);
    }
    painter->restore();
    return used;
}

// --- Warped text between two arcs --------------------------------------------------------

std::vector<QPoint> SamplePath(const QPolygonF& points, int max, int* count)
{
    std::vector<QPoint> samples;
    if (count)
        *count = 0;
    if (points.size() < 2)
        return samples;
    // Two passes: count, then fill, so the buffer is made once.
    auto walk = [&](bool store) {
        int total = 0;
        int diagonal = 0, rounds = 0;
        bool extraPending = false;
        QPoint previous = points[0].toPoint();
        auto take = [&](QPoint p) {
            ++total;
            if (store)
                samples.push_back(p);
        };
        take(previous);
        for (qsizetype s = 1; s < points.size(); ++s) {
            const QPoint a = points[s - 1].toPoint(), b = points[s].toPoint();
            int x = a.x(), y = a.y();
            const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
            const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
            int error = dx + dy;
            while (x != b.x() || y != b.y()) {
                const int e2 = 2 * error;
                if (e2 >= dy) {
                    error += dy;
                    x += sx;
                }
                if (e2 <= dx) {
                    error += dx;
                    y += sy;
                }
                const QPoint p(x, y);
                take(p);
                if (p.x() != previous.x() && p.y() != previous.y()) {
                    // Diagonal steps are longer: every second and fourth of
                    // five adds a sample, and a seventieth one more.
                    ++diagonal;
                    if (diagonal == 1 && extraPending) {
                        take(p);
                        extraPending = false;
                        rounds = 0;
                    }
                    if (diagonal == 2 || diagonal == 4)
                        take(p);
                    if (diagonal == 5) {
                        diagonal = 0;
                        if (++rounds >= 14)
                            extraPending = true;
                    }
                }
                previous = p;
            }
        }
        return total;
    };
    const int total = walk(false);
    if (count)
        *count = total;
    if (total > max)
        return samples;
    samples.reserve(size_t(total) + 10);
    walk(true);
    return samples;
}

namespace {

// The flattened arc at the radius between the angles, as the context draws it.
QPolygonF ArcPolygon(CMyDC& dc, int radius, double start, double end)
{
    dc.BeginPath();
    dc.ArcSegmentRad(radius, start, end, false);
    dc.EndPath();
    QPainterPath path = dc.Path();
    dc.AbortPath();
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    QPolygonF all;
    for (const QPolygonF& polygon : polygons)
        all += polygon;
    return all;
}

// Whether the painter writes a vector file (PDF, printer, SVG, picture):
// there warped text is written as text, each character turned into its
// place, not as the outlines of every glyph.
bool IsVectorArcOutput(const QPainter* painter)
{
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine)
        return false;
    switch (engine->type()) {
    case QPaintEngine::Pdf:
    case QPaintEngine::SVG:
    case QPaintEngine::Picture: return true;
    default: return false;
    }
}

// Whether each character of the strings can stand alone: scripts that
// join or reorder their letters (Arabic, Hebrew, the Indic scripts...) are
// shaped only as whole words, so their band keeps its warped outlines.
bool ArcCharactersStandAlone(const QStringList& texts)
{
    for (const QString& text : texts) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t code = text.at(i).unicode();
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                ++i;
            }
            switch (QChar::script(code)) {
            case QChar::Script_Common:
            case QChar::Script_Inherited:
            case QChar::Script_Latin:
            case QChar::Script_Greek:
            case QChar::Script_Cyrillic: break;
            default: return false;
            }
        }
    }
    return true;
}

// One string of warped text with its font, from x on.
struct ArcTextRun {
    QFont font;
    QString text;
    double x = 0;
    double ascent = 0;
};

// The warped band as text: every character (grapheme) drawn straight, at
// the place and turn the warp gives its middle. The warp maps a point
// (x, y) of the flat text to the point at the fraction x / width of the
// way from start to end, on the radius radius + band * y / tall; near a
// character that map is all but linear, so each is drawn through it as an
// affine transform: the same place, size and slant as its warped outline.
void DrawArcTextAsText(QPainter* painter, const CMyDC& dc, const QList<ArcTextRun>& runs, const QColor& ink,
    double radius, double band, double start, double end, double width, double tall)
{
    const QPointF centre = dc.ArcCentre();
    const double rotation = dc.ArcRotation();
    // The frame's vertical radius exceeds the horizontal one by extra.
    double ignored = 0, extra = 0;
    dc.PointOnArcRad(0, kCircleQuarterTurnExact, &ignored, &extra);
    extra = -extra;
    const auto pointAt = [&](double r, double angle) {
        return centre + QPointF(r * std::cos(angle), -(r + extra) * std::sin(angle));
    };
    painter->save();
    painter->setPen(ink);
    const QTransform base = painter->worldTransform();
    for (const ArcTextRun& run : runs) {
        QTextLayout layout(run.text, run.font, painter->device());
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            continue;
        painter->setFont(run.font);
        for (int i = 0; i < run.text.size();) {
            const int next = layout.nextCursorPosition(i);
            if (next <= i)
                break;
            const QString character = run.text.mid(i, next - i);
            const double left = run.x + line.cursorToX(i);
            const double right = run.x + line.cursorToX(next);
            i = next;
            if (character.trimmed().isEmpty())
                continue;
            // The character's middle: halfway along it, halfway up its
            // body above the baseline.
            const double middleX = std::clamp((left + right) / 2, 0.0, width);
            const double middleY = std::max(0.0, run.ascent * 0.65);
            const double angle = start + (end - start) * middleX / width + rotation;
            const double r = radius + band * middleY / tall;
            const QPointF at = pointAt(r, angle);
            // The warp's derivatives there: along x the arc's tangent, its
            // length scaled by the span over the width; along y the step
            // from one radius to the other over the height.
            const QPointF along = QPointF(-r * std::sin(angle), -(r + extra) * std::cos(angle)) * ((end - start) / width);
            const QPointF across = (pointAt(r + band, angle) - pointAt(r, angle)) / tall;
            const QTransform place(along.x(), along.y(), across.x(), across.y(), at.x(), at.y());
            painter->setWorldTransform(place * base);
            painter->drawText(QPointF(left - middleX, run.ascent - middleY), character);
        }
    }
    painter->setWorldTransform(base);
    painter->restore();
}

} // namespace

ArcTextResult DrawArcText(CMyDC& dc, const QStringList& texts, const QList<CLogFontEx>& fonts, quint32 colour,
    quint32 background, int radius, double start, double end, bool flip)
{
    QPainter* painter = dc.Painter();
    if (!painter || texts.isEmpty() || start == end)
        return ArcTextResult::NothingToDraw;
    const double zoom = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    const bool asText = IsVectorArcOutput(painter) && ArcCharactersStandAlone(texts);
    // The strings one after another from the top-left corner: as a path
    // to warp, or as runs of text to place.
    QPainterPath text;
    QList<ArcTextRun> runs;
    QRectF inked;
    double x = 0, height = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QFont font = CircleFont(fonts.isEmpty() ? CLogFontEx() : fonts[std::min(i, fonts.size() - 1)], zoom);
        const QFontMetricsF metrics(font, painter->device());
        if (asText) {
            runs.append({font, texts[i], x, metrics.ascent()});
            // The outlines' extent, as the path's bounds would give it.
            if (!texts[i].isEmpty())
                inked |= metrics.tightBoundingRect(texts[i]).translated(x, metrics.ascent());
        } else {
            text.addText(x, metrics.ascent(), font, texts[i]);
        }
        x += metrics.horizontalAdvance(texts[i]);
        height = std::max(height, metrics.height());
    }
    double band = height;
    if (flip) {
        radius += int(std::lround(height));
        std::swap(start, end);
        band = -height;
    }
    int countA = 0, countB = 0;
    const std::vector<QPoint> a = SamplePath(ArcPolygon(dc, radius, start, end), kMaxArcSamples, &countA);
    const std::vector<QPoint> b =
        SamplePath(ArcPolygon(dc, radius + int(std::lround(band)), start, end), kMaxArcSamples, &countB);
    if (countA < 2 || countB < 2) {
        LogRefusal("an arc of fewer than two points", std::min(countA, countB));
        return ArcTextResult::TooFewPoints;
    }
    if (a.empty() || b.empty()) {
        LogRefusal("samples above the limit", std::max(countA, countB));
        return ArcTextResult::TooManySamples;
    }
    // Warp every point of the outlines between the two sampled arcs.
    const QRectF bounds = asText ? inked : text.boundingRect();
    const double width = std::max(1.0, std::max(bounds.right(), x));
    const double tall = std::max(1.0, std::max(bounds.bottom(), height));
    const QColor ink = CircleColour(colour);
    if (asText) {
        DrawArcTextAsText(painter, dc, runs, ink, radius, std::lround(band), start, end, width, tall);
        return ArcTextResult::Drawn;
    }
    // The sampled arcs are in device units already, around the centre.
    auto warp = [&](QPointF p) {
        const double px = std::max(0.0, p.x()), py = std::max(0.0, p.y());
        const double v = py / tall;
        const size_t i = size_t(std::lround((a.size() - 1) * std::min(px / width, 1.0)));
        const size_t j = size_t(std::lround((b.size() - 1) * std::min(px / width, 1.0)));
        return QPointF((1 - v) * a[i].x() + v * b[j].x(), (1 - v) * a[i].y() + v * b[j].y());
    };
    QPainterPath warped;
    for (int e = 0; e < text.elementCount(); ++e) {
        const QPainterPath::Element element = text.elementAt(e);
        const QPointF p = warp(element);
        switch (element.type) {
        case QPainterPath::MoveToElement: warped.moveTo(p); break;
        case QPainterPath::LineToElement: warped.lineTo(p); break;
        case QPainterPath::CurveToElement: {
            const QPointF c2 = warp(text.elementAt(e + 1));
            const QPointF endPoint = warp(text.elementAt(e + 2));
            warped.cubicTo(p, c2, endPoint);
            e += 2;
            break;
        }
        default: break;
        }
    }
    warped.setFillRule(Qt::WindingFill);
    painter->save();
    if (dc.IsPrinting() || height > kOutlinedHeightLimit) {
        painter->fillPath(warped, ink);
    } else {
        const QColor paper = CircleColour(background);
        const QColor average((ink.red() + paper.red()) / 2, (ink.green() + paper.green()) / 2,
            (ink.blue() + paper.blue()) / 2);
        painter->setPen(QPen(average, 0));
        painter->setBrush(ink);
        painter->drawPath(warped);
    }
    painter->restore();
    return ArcTextResult::Drawn;
}

// --- Text flowed into a ring sector ---------------------------------------------------------------

bool CTextRegion::SetTextRegionSector(CMyDC& dc, int rInner, int rOuter, double innerStart, double innerEnd,
    double outerStart, double outerEnd)
{
    FreeTextRegion();
    dc.BeginPath();
    dc.ArcSegmentRad(std::max(rOuter, 1), outerStart, outerEnd, false);
    if (rInner > 0) {
        dc.ArcSegmentRad(rInner, innerEnd, innerStart, true);
    } else if (outerEnd < kCircleFullTurn) {
        const QPoint centre = dc.ArcCentre();
        dc.LineTo(centre.x(), centre.y());
    }
    dc.CloseFigure();
    dc.EndPath();
    const QPainterPath path = dc.Path();
    dc.AbortPath();
    const QRegion region(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    for (const QRect& rect : region)
        m_rects.append(rect);
    return !m_rects.isEmpty();
}

void CTextRegion::FreeTextRegion()
{
    m_rects.clear();
    m_drawn.clear();
    m_nIndex = 0;
    m_bBand = false;
}

bool CTextRegion::NextBand(int lineHeight)
{
    if (m_nIndex >= m_rects.size())
        return false;
    // Rectangles that follow each other downward make one band, as narrow
    // as the narrowest of them, until it is a line high.
    QRect band = m_rects[m_nIndex++];
    while (band.height() < lineHeight && m_nIndex < m_rects.size()) {
        const QRect& next = m_rects[m_nIndex];
        if (next.top() != band.bottom() + 1 || next.left() > band.right() || next.right() < band.left())
            break;
        band.setLeft(std::max(band.left(), next.left()));
        band.setRight(std::min(band.right(), next.right()));
        band.setBottom(next.bottom());
        ++m_nIndex;
    }
    m_band = band;
    m_bBand = true;
    return true;
}

bool CTextRegion::DrawTextInRegion(CMyDC& dc, const QString& text, bool newBand, int lineHeight, int format)
{
    QPainter* painter = dc.Painter();
    if (!painter || lineHeight <= 0)
        return false;
    if ((newBand || !m_bBand) && !NextBand(lineHeight))
        return false;
    const QFontMetricsF metrics(painter->font(), painter->device());
    QString firstWord = text;
    const double firstWidth = MeasureFirstWord(metrics, firstWord);
    QString rest = text;
    bool drawn = false;
    double lastWidth = 0;
    while (!rest.isEmpty()) {
        const bool tooNarrow = !drawn && m_band.width() < firstWidth;
        if (m_band.height() < lineHeight || tooNarrow) {
            if (!NextBand(lineHeight))
                return false;
            continue;
        }
        QString part = rest;
        QString out;
        const QString after = FitTextToWidth(out, metrics, part, m_band.width(), true).trimmed();
        if (part.isEmpty()) {
            if (!NextBand(lineHeight))
                return false;
            continue;
        }
        const QRect line(m_band.left(), m_band.top(), m_band.width(), lineHeight);
        painter->drawText(line, format, part);
        m_drawn.append({line, part});
        drawn = true;
        lastWidth = metrics.horizontalAdvance(part);
        rest = after;
        if (!rest.isEmpty() && !NextBand(lineHeight))
            return false;
    }
    m_band.setLeft(m_band.left() + int(std::lround(lastWidth)));
    return true;
}
