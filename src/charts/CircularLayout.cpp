// Circular charts: levels become rings around an origin and the row axis the
// arc along each ring. Points convert between page coordinates and (arc
// length, radius); the layout chooses the ring radii, places the group tree
// again with box widths fitted to their rings, and sizes the drawing by the
// quadrants shown. A pedigree fan places every ancestor by Ahnentafel number.
#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <climits>
#include <deque>

namespace {

constexpr int kValueHiddenCentre = 26;
constexpr double kPolarFullTurn = 6.283185307179586;

int PolarTruncate(double value)
{
    return int(value);
}

int CircularRound(double value)
{
    return int(value + 0.5);
}

} // namespace

double CGenChartDoc::StartAngle() const
{
    return m_pChartOptions ? m_pChartOptions->m_dStartAngle : 0.0;
}

double CGenChartDoc::SectorSpan() const
{
    return m_pChartOptions && m_pChartOptions->m_dSectorSpan > 0 ? m_pChartOptions->m_dSectorSpan : kPolarFullTurn;
}

void CGenChartDoc::PolarToPage(QPoint& point) const
{
    const double radius = point.y();
    if (radius == 0)
        return;
    const double angle = point.x() / radius + StartAngle();
    point = QPoint(m_CircleCentreDrawing.x() + PolarTruncate(radius * std::cos(angle) + 0.5),
        m_CircleCentreDrawing.y() - PolarTruncate(radius * std::sin(angle) - 0.5));
}

void CGenChartDoc::PolarPoint(int radius, double angle, QPoint& out) const
{
    const double turned = angle + StartAngle();
    out = QPoint(m_CircleCentreDrawing.x() + PolarTruncate(radius * std::cos(turned) + 0.5),
        m_CircleCentreDrawing.y() - PolarTruncate(radius * std::sin(turned) - 0.5));
}

int CGenChartDoc::PageToPolar(QPoint& point) const
{
    const double dx = point.x() - m_CircleCentreDrawing.x();
    const double dy = point.y() - m_CircleCentreDrawing.y();
    if (dx == 0 && dy == 0) {
        point = QPoint(0, 0);
        return 0;
    }
    // The distance itself: the same as dy / sin(a) off the axis, and right
    // on it too, where the sine is 0 or nearly so.
    const int radius = PolarTruncate(std::hypot(dx, dy) + 0.5);
    // Counter-clockwise as seen on the page, whose y grows downwards.
    double angle = -std::atan2(dy, dx);
    if (angle < 0)
        angle += kPolarFullTurn;
    const double start = StartAngle();
    if (angle < start)
        angle += kPolarFullTurn;
    const int arc = PolarTruncate((angle - start) * radius + 0.5);
    point = QPoint(arc, radius);
    return arc;
}

void CGenChartDoc::RectToPage(PageRect& rect) const
{
    QPoint a(rect.left, rect.top);
    QPoint b(rect.right, rect.bottom);
    PolarToPage(a);
    PolarToPage(b);
    rect = {a.x(), a.y(), b.x(), b.y()};
}

void CGenChartDoc::RectToPolar(PageRect& rect) const
{
    QPoint a(rect.left, rect.top);
    QPoint b(rect.right, rect.bottom);
    PageToPolar(a);
    PageToPolar(b);
    rect = {a.x(), a.y(), b.x(), b.y()};
}

void CGenChartDoc::OffsetOrigin(int dx, int dy)
{
    m_CircleCentreDrawing += QPoint(dx, dy);
    m_CircleCentrePage += QPoint(dx, dy);
}

QSize CGenChartDoc::CircularDrawingSize(int sectors, int totalRadius, QPoint& origin)
{
    int width = totalRadius;
    int height = totalRadius;
    origin = QPoint(totalRadius, totalRadius);
    switch (sectors) {
    case 1: origin.setX(0); break;
    case 2: break;
    case 3: width *= 2; break;
    case 4: origin.setY(0); break;
    case 6: height *= 2; break;
    case 8: origin = QPoint(0, 0); break;
    case 9:
        height *= 2;
        origin.setX(0);
        break;
    case 12:
        width *= 2;
        origin.setY(0);
        break;
    default:
        // The whole circle, also for the sets the options turn into one.
        width *= 2;
        height *= 2;
        break;
    }
    return {width, height};
}

QHash<const CIndividualNode*, qint64> CGenChartDoc::AhnentafelNumbers(const CIndividualNode* key, int generations) const
{
    QHash<const CIndividualNode*, qint64> numbers;
    if (!key)
        return numbers;
    // Numbers past 62 generations no longer fit; the walk stops there.
    const int limit = std::min(generations, 62);
    std::deque<std::pair<const CIndividualNode*, int>> queue{{key, 0}};
    numbers.insert(key, 1);
    while (!queue.empty()) {
        auto [node, depth] = queue.front();
        queue.pop_front();
        if (depth >= limit)
            continue;
        const qint64 number = numbers.value(node);
        for (const CParentLink& link : node->m_ParentFamilies) {
            if (!link.family || !(link.family->m_Flags & kFamilyIncluded))
                continue;
            const CIndividualNode* parents[2] = {link.family->m_pFather, link.family->m_pMother};
            for (int side = 0; side < 2; ++side) {
                if (!parents[side] || numbers.contains(parents[side]))
                    continue;
                numbers.insert(parents[side], 2 * number + side);
                queue.emplace_back(parents[side], depth + 1);
            }
            break; // the first included family of parents
        }
    }
    return numbers;
}

void CGenChartDoc::LayoutCircular()
{
    CChartOptionsDoc& options = *m_pChartOptions;
    auto* root = dynamic_cast<CBoxGroup*>(m_pRootGroup);
    const int count = m_nLevelCount;
    if (!root || count <= 0)
        return;
    // A pedigree fan's rings touch: the rings themselves show who belongs
    // to whom, and no lines are drawn.
    m_nSimpleLayout = m_bFan ? 1 : 0;
    const bool ancestor = options.ChartType() == CChartOptionsDoc::kAncestor;
    const bool hiddenCentre = options.Value(kValueHiddenCentre) != 0;
    const int centreLevel = ancestor ? count - 1 : 0;
    const double span = SectorSpan();
    const int g = m_bFan ? 0 : m_nThirdSpacing;
    const int gap = m_nHorzSpacing;
    const int order = options.Value(CChartOptionsDoc::kValueSiblingOrder);
    std::vector<double> minimum(size_t(count), 0.0);
    double lastTotal = -1;
    for (int pass = 0; pass < 8; ++pass) {
        if (hiddenCentre) {
            m_GenDepths[centreLevel] = 0;
            m_GenExtents[centreLevel] = 0;
        }
        int widest = 0;
        for (int level = 0; level < count; ++level)
            if (m_GenExtents[level] > m_GenExtents[widest])
                widest = level;
        for (int level = 0; level < count; ++level) {
            const bool own = level == centreLevel || (ancestor && m_bFan);
            minimum[size_t(level)] = (own ? m_GenExtents[level] : m_GenExtents[widest]) / span;
        }
        if (ancestor) {
            m_GenOffsets[count - 1] = 0;
            double s = 0;
            for (int level = count - 2; level >= 0; --level) {
                s = std::max(s + m_GenDepths[level + 1] + g, minimum[size_t(level)]);
                m_GenOffsets[level] = s;
            }
            for (int level = 1; level < count; ++level)
                m_GenOffsets[level] = std::max(0.0, m_GenOffsets[level - 1] - m_GenDepths[level] - g);
            m_GenOffsets[count] = m_GenDepths[0] + m_GenOffsets[0];
        } else {
            m_GenOffsets[0] = minimum[0];
            for (int level = 1; level < count; ++level)
                m_GenOffsets[level] = std::max(
                    m_GenOffsets[level - 1] + m_GenDepths[level - 1] + g, minimum[size_t(level)]);
            for (int level = count - 2; level >= 0; --level)
                m_GenOffsets[level] = std::max(0.0, m_GenOffsets[level + 1] - m_GenDepths[level] - g);
            m_GenOffsets[count] = m_GenDepths[count - 1] + m_GenOffsets[count - 1];
        }
        // Every ring must be long enough to hold its boxes side by side,
        // or they would lie on top of each other however they are spread:
        // a ring too short for them moves out, and the rings beyond it
        // with it. A single box at the centre is a disc and needs none.
        if (!m_bFan) {
            std::vector<double> needed(size_t(count), 0.0);
            std::vector<int> shown(size_t(count), 0);
            for (const CDrawObj* object : std::as_const(m_GenOrder)) {
                const int level = object->m_nLevel;
                if (object->IsHidden() || level < 0 || level >= count)
                    continue;
                needed[size_t(level)] += object->m_nNaturalWidth;
                ++shown[size_t(level)];
            }
            for (int step = 0; step < count; ++step) {
                const int level = ancestor ? count - 1 - step : step;
                const double radius = m_GenOffsets[level];
                if (shown[size_t(level)] <= 1 && radius <= 0)
                    continue;
                const double delta = needed[size_t(level)] / span - radius;
                if (delta <= 0)
                    continue;
                for (int outer = 0; outer < count; ++outer)
                    if (ancestor ? outer <= level : outer >= level)
                        m_GenOffsets[outer] += delta;
            }
            m_GenOffsets[count] = ancestor ? m_GenDepths[0] + m_GenOffsets[0]
                                           : m_GenDepths[count - 1] + m_GenOffsets[count - 1];
        }
        const double total = m_GenOffsets[count];
        if (pass > 0 && total == lastTotal)
            break;
        lastTotal = total;
        // Each box keeps the share of its ring that it has of the widest.
        for (CDrawObj* object : std::as_const(m_GenOrder)) {
            const double radius = m_GenOffsets[object->m_nLevel];
            object->m_nWidth = radius > 0
                ? int(std::lround(object->m_nNaturalWidth / radius * minimum[size_t(object->m_nLevel)]))
                : object->m_nNaturalWidth;
            object->m_nWidth = std::max(object->m_nWidth, gap);
        }
        root->ResetPositions();
        if (!root->Place(order))
            return;
        ComputeLevelTables();
        if (m_bFan)
            break;
    }
    int r0 = INT_MAX;
    int r1 = INT_MIN;
    for (CDrawObj* object : std::as_const(m_GenOrder)) {
        const int difference = object->m_nWidth - object->m_nNaturalWidth;
        object->m_nWidth = object->m_nNaturalWidth;
        if (order == 0 || order == 1 || order == 4)
            object->m_nPageX += difference / 2;
        else if (order == 3)
            object->m_nPageX += difference;
        r0 = std::min(r0, object->m_nPageX);
        r1 = std::max(r1, object->m_nPageX + object->m_nNaturalWidth - gap);
    }
    const int totalRadius = CircularRound(m_GenOffsets[count]);
    const int sectors = options.m_nSectorBits;
    QPoint origin;
    const QSize size = CircularDrawingSize(sectors, CircularRound(totalRadius / options.m_dLayoutScale), origin);
    m_nDrawingWidth = size.width();
    m_nDrawingHeight = size.height();
    CircularDrawingSize(sectors, totalRadius, origin);
    m_CircleCentreDrawing = origin;
    m_CircleCentrePage = origin + QPoint(m_nLayoutA, m_nLayoutA);
    if (hiddenCentre)
        for (CDrawObj* object : std::as_const(m_GenOrder))
            if (object->m_nLevel == centreLevel)
                object->SetHidden(true);

    QHash<const CIndividualNode*, qint64> numbers;
    if (m_bFan) {
        const QList<int>& members = options.GetLineage().m_Members;
        CBox* key = nullptr;
        for (CDrawObj* object : std::as_const(m_GenOrder)) {
            auto* box = dynamic_cast<CBox*>(object);
            if (box && box->m_pPerson && !members.isEmpty() && box->m_pPerson->m_ID == members.front())
                key = box;
        }
        numbers = AhnentafelNumbers(key ? key->m_pPerson : nullptr, count);
    }
    for (CDrawObj* object : std::as_const(m_GenOrder)) {
        if (object->IsHidden())
            continue;
        const int level = object->m_nLevel;
        const double radius = m_GenOffsets[level];
        object->m_nPageY = CircularRound(radius);
        if (m_bFan) {
            const auto* box = dynamic_cast<const CBox*>(object);
            const int power = count - level - 1;
            if (!box || !box->m_pPerson || power < 0 || power > 62 || !numbers.contains(box->m_pPerson))
                continue;
            const qint64 v = qint64(1) << power;
            qint64 u = numbers.value(box->m_pPerson);
            if (options.Value(CChartOptionsDoc::kValueLineStyle) == 2) {
                if (sectors == 6) {
                    if (u - v < v / 2)
                        u = 2 * v + v / 2 - u - 1;
                } else if (sectors == 9 || sectors == 15) {
                    u = u - v >= v / 2 ? u - v / 2 : 3 * v - u - 1;
                } else {
                    u = 3 * v - u - 1;
                }
            }
            object->m_nPageX = PolarTruncate(span / double(v) * double(u - v) * radius + 0.5);
            object->m_nWidth = PolarTruncate(span / double(v) * radius) + gap;
            // The box is drawn on the rounded radius: the last one of a
            // ring must not run past the span there.
            const int end = PolarTruncate(span * object->m_nPageY);
            if (object->m_nPageX + object->m_nWidth - gap > end)
                object->m_nWidth = std::max(0, end - object->m_nPageX) + gap;
            object->m_nHeight = level == 0 ? CircularRound(m_GenOffsets[count] - radius)
                                           : CircularRound(m_GenOffsets[level - 1] - radius);
            // Its sector is not the size it was measured at: its texts are
            // laid out again into it when it is first drawn.
            if (auto* sized = dynamic_cast<CBox*>(object))
                sized->m_bSizedInChart = 1;
        } else if (r1 > r0) {
            // Every ring, the centre's too, takes the same share of the row
            // axis per angle, so a parent stands at the angle of the middle
            // of its children and the rings read as one tree. Boxes of a
            // ring that then overlap are moved apart below.
            const double w = span * radius / (r1 - r0);
            const double d = object->m_nWidth - gap;
            double arc = 0;
            if (order == 2)
                arc = w * (object->m_nPageX - r0);
            else if (order == 3)
                arc = std::max(0.0, w * (object->m_nPageX - r0 + d) - d);
            else
                arc = std::max(0.0, w * (object->m_nPageX - r0 + d / 2) - d / 2);
            object->m_nPageX = PolarTruncate(arc + 0.5);
        }
    }
    if (!m_bFan)
        SpreadRingsApart();
    for (CDrawObj* object : std::as_const(m_GenOrder))
        if (!object->IsHidden())
            object->RecalcPosition(nullptr);
}

void CGenChartDoc::SpreadRingsApart()
{
    // Boxes of one ring that came to overlap move apart as little as they
    // can: each run of touching boxes is packed side by side and centred
    // where its boxes wanted to stand on average, so a crowded couple or
    // family stays at the angle of the people it belongs to instead of
    // drifting along the ring. The boxes keep their order and stay inside
    // the ring's span.
    const double span = SectorSpan();
    const int gap = m_nHorzSpacing;
    QHash<int, QList<CDrawObj*>> rings;
    for (CDrawObj* object : std::as_const(m_GenOrder))
        if (!object->IsHidden() && object->m_nPageY > 0)
            rings[object->m_nLevel].append(object);
    struct RingRun {
        double sum;
        int count;
        double Mean() const { return sum / count; }
    };
    for (QList<CDrawObj*>& ring : rings) {
        std::stable_sort(ring.begin(), ring.end(),
            [](const CDrawObj* a, const CDrawObj* b) {
                return 2 * qint64(a->m_nPageX) + a->m_nWidth < 2 * qint64(b->m_nPageX) + b->m_nWidth;
            });
        // Box i may start anywhere at or after the widths of the boxes
        // ahead of it plus a shift that never falls from one box to the
        // next: each box wishes for the shift that leaves it where it is,
        // and neighbours whose wishes fall share the mean of theirs.
        std::vector<RingRun> runs;
        qint64 ahead = 0;
        for (const CDrawObj* object : std::as_const(ring)) {
            runs.push_back({double(object->m_nPageX - ahead), 1});
            ahead += object->m_nWidth;
            while (runs.size() > 1 && runs[runs.size() - 2].Mean() >= runs.back().Mean()) {
                runs[runs.size() - 2].sum += runs.back().sum;
                runs[runs.size() - 2].count += runs.back().count;
                runs.pop_back();
            }
        }
        const qint64 limit = PolarTruncate(span * ring.front()->m_nPageY) + gap;
        const qint64 latest = std::max<qint64>(0, limit - ahead);
        ahead = 0;
        qsizetype i = 0;
        for (const RingRun& run : runs) {
            const qint64 shift = std::clamp<qint64>(std::llround(run.Mean()), 0, latest);
            for (int k = 0; k < run.count; ++k, ++i) {
                ring[i]->m_nPageX = int(shift + ahead);
                ahead += ring[i]->m_nWidth;
            }
        }
    }
}
