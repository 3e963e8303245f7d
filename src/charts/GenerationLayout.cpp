/*
 * Places the boxes of a chart in rows by generation, and supplies the arithmetic for time lines
 * and printed pages. In a row, s and w give an item's start and width, while h feeds the
 * generation's depth. SortObjectsByGeneration builds m_GenOrder and m_GenFirst, which
 * GenerationItems and the placing methods rely on, so it has to run before them. Depths lead to
 * offsets, and extents lead to the widest generation and the chart width. The time line and page
 * functions are free functions that work from their arguments.
 */
#include "charts/GenerationLayout.h"

#include "charts/ChartKinds.h"
#include "foundation/Calendars.h"
#include "foundation/SortDate.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Division that rounds toward minus infinity, so that years before the
// common era fall on the step at or before them.
int FloorDivide(int value, int divisor)
{
    // C++ division truncates toward zero, so -5 / 10 is 0 with a remainder. The signs differ, and
    // the correction makes it -1.
    int quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

// Halves negative distances consistently: -3 gives -2, where plain division would give -1.
int ArithmeticHalf(int value)
{
    return FloorDivide(value, 2);
}

} // namespace

// --- Generation tables ------------------------------------------------------------------

bool CGenerationLayout::Skipped(const GenLayoutItem& item) const
{
    return item.kind == GenLayoutItem::kBackground || item.deleted;
}

// Takes the tallest item of each generation as its depth and counts the items of generation 0. The
// table has two entries beyond the generation count, so items numbered n or n + 1 are measured
// too.
void CGenerationLayout::ResetGenerationDepths()
{
    const int n = std::max(0, m_nGenerationCount);
    m_GenDepths = QList<int>(n + 2, 0);
    m_nFirstGenerationCount = 0;
    for (const GenLayoutItem& item : m_items) {
        if (Skipped(item) || item.generation < 0 || item.generation >= m_GenDepths.size())
            continue;
        m_GenDepths[item.generation] = std::max(m_GenDepths[item.generation], item.h);
        if (item.generation == 0)
            ++m_nFirstGenerationCount;
    }
}

// Stretches items to their generation's depth and never shrinks one. Pictures keep their own
// height. It needs the table filled by ResetGenerationDepths.
void CGenerationLayout::EqualizeGenerationDepths()
{
    for (GenLayoutItem& item : m_items) {
        if (Skipped(item) || item.kind == GenLayoutItem::kPicture || item.generation < 0
            || item.generation >= m_GenDepths.size())
            continue;
        item.h = std::max(item.h, m_GenDepths[item.generation]);
    }
}

void CGenerationLayout::SortObjectsByGeneration()
{
    struct Record {
        int item, key1, key2;
    };
    std::vector<Record> records;
    for (int i = 0; i < int(m_items.size()); ++i) {
        const GenLayoutItem& item = m_items[size_t(i)];
        if (item.kind == GenLayoutItem::kBackground)
            continue;
        // The title sorts under -2, ahead of generation 0 and later ones, whatever generation it
        // carries.
        const int generation = item.kind == GenLayoutItem::kTitle ? -2 : item.generation;
        // Arrangement 2 orders by position first and generation second; the others go by
        // generation, then position.
        if (m_nArrangement == 2)
            records.push_back({i, item.s, generation});
        else
            records.push_back({i, generation, item.s});
    }
    // Stable, so that equal keys keep the objects' list order.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return a.key1 != b.key1 ? a.key1 < b.key1 : a.key2 < b.key2;
    });
    m_GenOrder.clear();
    for (const Record& record : records)
        m_GenOrder.append(record.item);
    const int n = std::max(0, m_nGenerationCount);
    // Entries without objects keep 0. With the keys -2, 0, 0, 2 and three generations the table
    // becomes 1, 0, 3, and the 0 for generation 1 points at the title.
    m_GenFirst = QList<int>(n, 0);
    for (int i = 0; i < int(records.size()); ++i) {
        const int key = records[size_t(i)].key1;
        if ((i == 0 || key != records[size_t(i - 1)].key1) && key >= 0 && key < n)
            m_GenFirst[key] = i;
    }
}

// Returns item indices in sorted order, as a separate list, so callers may change the items' s
// while looping. A generation outside the table gives an empty list.
QList<int> CGenerationLayout::GenerationItems(int generation) const
{
    QList<int> result;
    if (generation < 0 || generation >= m_GenFirst.size())
        return result;
    // A generation with no objects keeps a first index that belongs to
    // another: only the objects that really are of it are taken.
    for (qsizetype i = m_GenFirst[generation]; i < m_GenOrder.size(); ++i) {
        const GenLayoutItem& item = m_items[size_t(m_GenOrder[i])];
        const int key = item.kind == GenLayoutItem::kTitle ? -2 : item.generation;
        if (key != generation)
            break;
        result.append(m_GenOrder[i]);
    }
    return result;
}

// Measures how much room each generation takes along its row, in a way that depends on how parents
// are placed. Items stand directly after one another by w, so w includes the gap that follows a
// box.
void CGenerationLayout::ComputeGenerationExtents()
{
    const int n = std::max(0, m_nGenerationCount);
    const int centre = m_nChartWidth / 2;
    m_GenExtents = QList<int>(n + 2, 0);
    m_GenStarts = QList<int>(n + 2, 0);
    for (const GenLayoutItem& item : m_items) {
        if (Skipped(item) || item.generation < 0 || item.generation >= m_GenExtents.size()
            || item.kind == GenLayoutItem::kAnnotation || item.kind == GenLayoutItem::kFreehand)
            continue;
        int& extent = m_GenExtents[item.generation];
        switch (m_nParentPlacement) {
        case 0:
        case 1:
            // Keeps the extent symmetric about the chart's centre by doubling the farther side.
            // With the centre at 500, a box from 300 to 400 reaches 200 to the left and gives 400.
            extent = std::max(extent, 2 * std::max(centre - item.s, item.s + item.w - centre));
            break;
        case 4:
            // A simple layout needs just the widest box here, because the doubling below turns it
            // into the row's width.
            extent = m_bSimpleLayout ? std::max(extent, item.w) : extent + item.w;
            break;
        default:
            extent = std::max(extent, item.s + item.w);
            // The starts begin at 0, so this records how far a row reaches to the left of zero.
            m_GenStarts[item.generation] = std::min(m_GenStarts[item.generation], item.s);
            break;
        }
    }
    for (int g = 0; g < m_GenExtents.size(); ++g) {
        // Takes off the gap counted after the last box, and for placements 2 and 3 adds the part
        // that lies left of zero.
        if (m_nParentPlacement == 2 || m_nParentPlacement == 3)
            m_GenExtents[g] -= m_GenStarts[g] + m_nBoxGap;
        else if (m_nParentPlacement == 0 || m_nParentPlacement == 1 || m_nParentPlacement == 4)
            m_GenExtents[g] -= m_nBoxGap;
        // Moving away from the last generation, each row has twice the places of the next. With
        // four generations, a box of 300 in generation 1 gives 300 x 4 = 1200. The exponent is
        // capped at 30.
        if (m_bSimpleLayout && g < n)
            m_GenExtents[g] = int(std::ldexp(double(m_GenExtents[g]), std::min(30, n - g - 1)));
    }
    m_nWidestExtent = 0;
    for (int g = 0; g < n; ++g)
        m_nWidestExtent = std::max(m_nWidestExtent, m_GenExtents[g]);
}

// Adds up depths and gaps to find where each generation begins; the extra entry at n holds the
// total depth. Circular charts return early and keep the table they have.
void CGenerationLayout::ComputeGenerationOffsets()
{
    if (m_bCircular)
        return;
    const int n = std::max(0, m_nGenerationCount);
    // Fills in zero depths so that the indexing below stays in range if the table was built for
    // fewer generations.
    if (m_GenDepths.size() < n + 2)
        m_GenDepths.resize(n + 2, 0);
    m_GenOffsets = QList<double>(n + 1, 0.0);
    if (n == 0)
        return;
    // An empty generation adds no gap. Depths of 80, 0 and 60 with a gap of 20 give the offsets 0,
    // 100, 100 and a total of 160; reversed, they give 80, 80, 0 and the same total.
    if (!m_bReversed) {
        for (int g = 1; g < n; ++g)
            m_GenOffsets[g] = m_GenOffsets[g - 1] + m_GenDepths[g - 1] + (m_GenDepths[g - 1] > 0 ? m_nGenerationGap : 0);
        m_GenOffsets[n] = m_GenOffsets[n - 1] + m_GenDepths[n - 1];
    } else {
        m_GenOffsets[n - 1] = 0;
        for (int g = n - 2; g >= 0; --g)
            m_GenOffsets[g] = m_GenOffsets[g + 1] + m_GenDepths[g + 1] + (m_GenDepths[g + 1] > 0 ? m_nGenerationGap : 0);
        m_GenOffsets[n] = m_GenOffsets[0] + m_GenDepths[0];
    }
    if (m_bCompact && ChartKindHas(m_nChartType, ChartKindFlag::kUpward) && m_nStoredParentPlacement == 1) {
        // Works down from the last generation and stops at the first that cannot be moved.
        for (int g = n - 1; g >= 1; --g) {
            if (!CompactGeneration(g))
                break;
        }
    }
}

// Slides a generation into the depth of the one before it when nothing collides. It returns false,
// with the offsets unchanged, if an object does not fit.
bool CGenerationLayout::CompactGeneration(int generation)
{
    const int n = std::max(0, m_nGenerationCount);
    if (generation < 1 || generation >= n || generation >= m_GenFirst.size() || m_GenOffsets.size() < n + 1)
        return false;
    // Runs from the end of the order back to this generation's first object, so later generations
    // are tested as well; they share the move.
    for (qsizetype i = m_GenOrder.size() - 1; i >= m_GenFirst[generation]; --i) {
        if (!FitsBeside(m_GenOrder[i], generation - 1))
            return false;
    }
    // The rows can overlap by the smaller of the two depths: 80 and 60 save 60.
    const int d = std::min(m_GenDepths.value(generation), m_GenDepths.value(generation - 1));
    // The direction decides which side moves, the earlier generations or this one and those after
    // it. The total shrinks by the same amount either way.
    if (m_nDirection == 1 || m_nDirection == 2 || m_nDirection == 3) {
        for (int g = 0; g <= generation - 1; ++g)
            m_GenOffsets[g] -= d;
    } else {
        for (int g = generation; g <= n - 1; ++g)
            m_GenOffsets[g] -= d;
    }
    m_GenOffsets[n] -= d;
    return true;
}

// Depends on the row being in ascending order of s: the first item ending past the object's start
// settles the answer. An object from 200 to 300 fits beside items at 0 to 150 and 300 to 400, but
// not beside one starting at 250.
bool CGenerationLayout::FitsBeside(int item, int generation) const
{
    const GenLayoutItem& object = m_items[size_t(item)];
    for (int index : GenerationItems(generation)) {
        const GenLayoutItem& q = m_items[size_t(index)];
        if (q.s + q.w > object.s)
            return q.s >= object.s + object.w;
    }
    return true;
}

// Gives the farthest right edge in the row, including the trailing gap, and 0 for an empty row.
int CGenerationLayout::GenerationEnd(int generation) const
{
    int end = 0;
    for (int index : GenerationItems(generation)) {
        const GenLayoutItem& item = m_items[size_t(index)];
        end = std::max(end, item.s + item.w);
    }
    return end;
}

void CGenerationLayout::OffsetGeneration(int generation, int distance)
{
    for (int index : GenerationItems(generation))
        m_items[size_t(index)].s += distance;
}

// Moves the item at from to the position to, and pushes those after it just far enough to avoid
// overlap. With items of width 100 at 0, 100 and 200, a push from 100 to 150 leaves them at 0, 150
// and 250. A target at or before from moves nothing.
int CGenerationLayout::PushGeneration(int generation, int from, int to)
{
    if (from >= to)
        return to;
    for (int index : GenerationItems(generation)) {
        GenLayoutItem& item = m_items[size_t(index)];
        if (item.s < from)
            continue;
        // The space before this item absorbs the push, so the row's end does not change and the
        // extents need no update.
        if (item.s >= to)
            return to;
        item.s = to;
        to += item.w;
    }
    const int e = to - m_nBoxGap;
    if (generation < 0 || generation >= m_GenExtents.size())
        return e;
    // The stored extent only grows here, as does the chart size derived from it.
    if (m_GenExtents[generation] >= e)
        return e;
    m_GenExtents[generation] = e;
    m_nWidestExtent = std::max(m_nWidestExtent, e);
    // A positive m_dScale is divided out; without one the extent is taken as it is.
    const int length = m_dScale > 0 ? int(m_nWidestExtent / m_dScale) : m_nWidestExtent;
    if (m_bHorizontal)
        m_nChartHeight = length;
    else
        m_nChartWidth = length;
    return length;
}

// Packs each row from 0, restarting when the generation changes, so the order must be grouped by
// generation. A positive last ends the work after that generation; otherwise it covers the whole
// order.
void CGenerationLayout::StackGenerations(int last)
{
    int position = 0;
    int generation = INT_MIN;
    for (int index : std::as_const(m_GenOrder)) {
        GenLayoutItem& item = m_items[size_t(index)];
        if (item.generation != generation) {
            if (last > 0 && item.generation > last)
                break;
            generation = item.generation;
            position = 0;
        }
        item.s = position;
        position += item.w;
    }
}

bool CGenerationLayout::AreNeighbours(int a, int b) const
{
    const GenLayoutItem& first = m_items[size_t(a)];
    const GenLayoutItem& second = m_items[size_t(b)];
    if (first.generation != second.generation)
        return false;
    const QList<int> row = GenerationItems(first.generation);
    const qsizetype i = row.indexOf(a), j = row.indexOf(b);
    if (i < 0 || j < 0)
        return false;
    // Pictures may stand between two neighbours; another kind of item separates them.
    for (qsizetype k = std::min(i, j) + 1; k < std::max(i, j); ++k) {
        if (m_items[size_t(row[k])].kind != GenLayoutItem::kPicture)
            return false;
    }
    return true;
}

// Works recursively: the parents are placed first, far enough along that the box can stand centred
// on them, and then the box is pushed to that centre. Positions only move forward, because
// PushGeneration ignores a target behind the current start.
void CGenerationLayout::PlaceOverParents(int index, int leastStart)
{
    GenLayoutItem& box = m_items[size_t(index)];
    // The flag keeps an item reached by several paths from being placed twice, and ends the
    // recursion if the parent links form a loop.
    if (box.placed)
        return;
    box.placed = true;
    int a = std::max(leastStart, box.s);
    int p = box.parentA == index ? -1 : box.parentA;
    int q = box.parentB == index ? -1 : box.parentB;
    // An item that names itself as a parent is treated as having none.
    if (box.parentA == index || box.parentB == index)
        p = q = -1;
    int target = a;
    if (p >= 0 && q >= 0 && AreNeighbours(p, q)) {
        if (m_items[size_t(q)].s < m_items[size_t(p)].s)
            std::swap(p, q);
        const GenLayoutItem& pp = m_items[size_t(p)];
        const GenLayoutItem& qq = m_items[size_t(q)];
        // Aims the middle of the gap between the parents at the middle of the box. For a box of
        // width 100 at 200 and touching parents of width 100, the first goes to 250 - 100 = 150.
        PlaceOverParents(p, std::max(0, box.w / 2 + a - ArithmeticHalf(qq.s - pp.s - pp.w) - pp.w));
        // Mirrors the first parent's actual end about the box's middle: 400 + 100 - 150 - 100 =
        // 250. The first parent must already be placed, since it may have ended up farther along
        // than asked.
        PlaceOverParents(q, 2 * a + box.w - m_items[size_t(p)].s - m_items[size_t(p)].w);
        const GenLayoutItem& placedP = m_items[size_t(p)];
        const GenLayoutItem& placedQ = m_items[size_t(q)];
        // Halfway between the first parent's end and the second's start, less half the box: 250 -
        // 50 = 200 in the same example.
        PushGeneration(box.generation, box.s,
            ArithmeticHalf(placedP.s + placedQ.s + placedP.w) - ArithmeticHalf(box.w));
        return;
    }
    // Parents that are not neighbours cannot share one centre, so the box follows the first it
    // has.
    const int parent = p >= 0 ? p : q;
    if (parent >= 0) {
        // Lines up the two middles. A box of width 100 at 200 asks a parent of width 60 to start
        // at 50 + 200 - 30 = 220, and the target then comes back to 200.
        PlaceOverParents(parent, ArithmeticHalf(box.w) + a - ArithmeticHalf(m_items[size_t(parent)].w));
        const GenLayoutItem& placed = m_items[size_t(parent)];
        target = placed.s + ArithmeticHalf(placed.w) - ArithmeticHalf(box.w);
    }
    PushGeneration(box.generation, box.s, target);
}

void CGenerationLayout::CentreOverParents(int rootItem)
{
    if (m_bSimpleLayout || m_nParentPlacement != 1 || rootItem < 0 || rootItem >= int(m_items.size()))
        return;
    const int r = m_items[size_t(rootItem)].generation;
    // Besides having no earlier generation to centre over, a root at 0 would make StackGenerations
    // run without its limit.
    if (r <= 0)
        return;
    StackGenerations(r);
    // Marks from an earlier run would make PlaceOverParents skip those items.
    for (int index : std::as_const(m_GenOrder))
        m_items[size_t(index)].placed = false;
    PlaceOverParents(rootItem, 0);
    const int n = std::max(0, m_nGenerationCount);
    // The two sides meet at the root here. If the side up to the root is narrower, it is shifted
    // by half the difference; if it is wider, the other side is centred on the root's middle.
    if (m_nChartType == ChartKind::kConvergent) {
        int b = 0, c = 0;
        for (int g = r + 1; g < n; ++g)
            b = std::max(b, GenerationEnd(g));
        for (int g = 0; g <= r; ++g)
            c = std::max(c, GenerationEnd(g));
        if (c < b) {
            for (int g = 0; g <= r; ++g)
                OffsetGeneration(g, ArithmeticHalf(b - c));
        } else if (b < c) {
            const GenLayoutItem& root = m_items[size_t(rootItem)];
            // With a root of width 100 at 400 and a far side 300 wide, the shift is 50 + 400 - 150
            // = 300, so both share the middle 450.
            for (int g = r + 1; g < n; ++g)
                OffsetGeneration(g, root.w / 2 + root.s - b / 2);
        }
    }
    // The width is measured again after the shifts, and the extents depend on it through the
    // chart's centre.
    int width = 0;
    for (int g = 0; g < n; ++g)
        width = std::max(width, GenerationEnd(g));
    m_nChartWidth = width;
    ComputeGenerationExtents();
}

// Equal extents leave the earlier generation as the widest. If none is above zero, generation 0
// and a chart width of 0 result.
void CGenerationLayout::FindWidestGeneration()
{
    const int n = std::max(0, m_nGenerationCount);
    m_nWidestGeneration = 0;
    int widest = 0;
    for (int g = 0; g < n && g < m_GenExtents.size(); ++g) {
        if (m_GenExtents[g] > widest) {
            widest = m_GenExtents[g];
            m_nWidestGeneration = g;
        }
    }
    m_nWidestExtent = widest;
    m_nChartWidth = widest;
}

void CGenerationLayout::CentreGenerations()
{
    if (m_bSimpleLayout)
        return;
    FindWidestGeneration();
    const int n = std::max(0, m_nGenerationCount);
    for (int g = 0; g < n; ++g) {
        // Half the unused width goes in front: a row of 600 in a chart of 1000 starts at 200.
        int position = (m_nChartWidth - m_GenExtents.value(g)) / 2;
        for (int index : GenerationItems(g)) {
            m_items[size_t(index)].s = position;
            position += m_items[size_t(index)].w;
        }
    }
}

void CGenerationLayout::MirrorPositions()
{
    FindWidestGeneration();
    int least = 0;
    bool any = false;
    for (GenLayoutItem& item : m_items) {
        if (item.kind == GenLayoutItem::kBackground)
            continue;
        // Adding the gap compensates for the one contained in w. With a width of 500 and a gap of
        // 20, an item of 120 at 0 moves to 400, so its visible part ends at 500.
        item.s = m_nChartWidth + m_nBoxGap - item.w - item.s;
        least = any ? std::min(least, item.s) : item.s;
        any = true;
    }
    // Items that lay past the chart width land below zero. All are shifted back together, which
    // keeps their distances, and the chart is widened by the same amount.
    if (any && least < 0) {
        for (GenLayoutItem& item : m_items) {
            if (item.kind != GenLayoutItem::kBackground)
                item.s -= least;
        }
        m_nChartWidth -= least;
    }
}

// --- The time line ------------------------------------------------------------------------

void TimelineDates(const std::vector<TimelinePerson>& people, int today, int& earliestStart, int& latestEnd)
{
    earliestStart = kTimelineNoStart;
    latestEnd = kTimelineNoEnd;
    for (const TimelinePerson& person : people) {
        int end = person.end;
        // A birth without an end gets an estimated one, even for a living person; today is used
        // only for living people with neither date.
        if (person.birth != 0) {
            earliestStart = std::min(earliestStart, person.birth);
            if (end == 0)
                end = person.birth + 7000000; // seventy years
        }
        if (end == 0 && person.living)
            end = today;
        if (end != 0)
            latestEnd = std::max(latestEnd, end);
    }
    // No person supplied an end, so the line runs to today.
    if (latestEnd == kTimelineNoEnd)
        latestEnd = today;
    if (earliestStart >= latestEnd)
        earliestStart = AddDateInterval(latestEnd, -100, 0, 0, 2);
}

std::optional<TimelineSpan> ComputeTimelineSpan(int earliestStart, int latestEnd, int yearsPerStep, int stepLength)
{
    // A negative step is refused, while 0 means the default of ten years.
    if (yearsPerStep < 0)
        return std::nullopt;
    TimelineSpan span;
    span.yearsPerStep = yearsPerStep == 0 ? 10 : yearsPerStep;
    span.stepLength = stepLength <= 0 ? 50 : stepLength;
    int y0 = 0, y1 = 0, month = 0, day = 0, q = 0;
    SplitSortDate(earliestStart, y0, month, day, q);
    SplitSortDate(latestEnd, y1, month, day, q);
    const int y = span.yearsPerStep;
    // The start falls back to a step, and the end goes to the step after the latest year. With
    // steps of 10, the years 1873 to 1940 give 1870 to 1950.
    span.startYear = y * FloorDivide(y0, y);
    span.endYear = y * FloorDivide(y1 + y, y);
    span.startDay = DateToDayNumber(span.startYear, 1, 1);
    span.endDay = DateToDayNumber(span.endYear, 1, 1);
    // 80 years at 50 units per 10 years make 400. The product is taken in 64 bits before dividing.
    span.length = int(qint64(span.endYear - span.startYear) * span.stepLength / y);
    span.unitsPerDay = span.endDay != span.startDay ? double(span.length) / double(span.endDay - span.startDay) : 0.0;
    return span;
}

std::optional<TimelineBar> ComputeTimelineBar(const TimelineSpan& span, int birthDay, int endDay, bool living,
    int todayDay, int labelWidth)
{
    constexpr int kSeventyYears = 25567; // days
    // Zero means an unknown day, and a missing end or start is estimated from the other one.
    int s = birthDay, e = endDay;
    if (s == 0 && e != 0)
        s = e - kSeventyYears;
    if (e == 0) {
        if (s != 0)
            e = s + kSeventyYears;
        else if (living)
            e = todayDay; // the bar runs from the line's start to today
    }
    // Nothing to place: no date, no estimate, not living.
    if (s == 0 && e == 0)
        return std::nullopt;
    // Both ends are cut to the line, so a bar cannot reach beyond it.
    s = std::max(s, span.startDay);
    e = std::min(e, span.endDay);
    // An end before the start (a wrong date) gives the shortest bar.
    e = std::max(e, s);
    TimelineBar bar;
    bar.g = int(double(s - span.startDay) * span.unitsPerDay) + labelWidth / 2;
    // At least one unit long, so that the bar stays visible.
    bar.length = std::max(1, int(double(e - s) * span.unitsPerDay));
    return bar;
}

TimelineLabelling ComputeTimelineLabelling(int yearsPerStep, int stepLength, int labelWidth)
{
    const int y = std::max(1, yearsPerStep);
    const int p = std::max(1, stepLength);
    // The years covered by one and a half label widths. Ten years per 50 units and labels 60 wide
    // give 10 x 90 / 50 = 18, so the first larger period, 20, spaces the labels; labels 30 wide
    // give 9, and each step can carry one.
    const int a = int(qint64(y) * (labelWidth / 2 + labelWidth) / p);
    TimelineLabelling result;
    if (y < a) {
        constexpr std::array<int, 8> kPeriods = {2, 5, 10, 20, 50, 100, 200, 500};
        // Used when no listed period exceeds a.
        int n = a > 999 ? a : 1000;
        for (int period : kPeriods) {
            if (period > a) {
                n = period;
                break;
            }
        }
        result.labelEvery = n;
        result.thickEvery = n;
    } else {
        result.labelEvery = y;
        result.thickEvery = y <= 4 ? 10 : (y < 50 ? 100 : 1000);
    }
    return result;
}

std::vector<TimelineMark> TimelineMarks(const TimelineSpan& span, int labelWidth, bool reversed)
{
    std::vector<TimelineMark> marks;
    const int y = std::max(1, span.yearsPerStep);
    const TimelineLabelling labelling = ComputeTimelineLabelling(y, span.stepLength, labelWidth);
    const qint64 days = qint64(span.endDay) - span.startDay;
    // Counts in whole steps with both ends included, so the closing year gets its mark.
    for (int j = FloorDivide(span.startYear, y); j <= FloorDivide(span.endYear, y); ++j) {
        TimelineMark mark;
        mark.year = j * y;
        const int day = DateToDayNumber(mark.year, 1, 1);
        // Placed by day number, not by step, to agree with the bars, which are also scaled by
        // days.
        mark.offset = days != 0 ? int((qint64(day) - span.startDay) * span.length / days) : 0;
        if (reversed)
            mark.offset = span.length - mark.offset;
        // The remainder test also holds for years below zero, since a multiple leaves 0 there too.
        mark.thick = mark.year % labelling.thickEvery == 0;
        mark.labelled = mark.year % labelling.labelEvery == 0;
        marks.push_back(mark);
    }
    return marks;
}

// --- The chart's pages ------------------------------------------------------------------

ChartPageCell PrintedPageCell(int page, int pagesAcross)
{
    // Page numbers start at 1 and run across before going down. Page 5 with three across has index
    // 4: column 1, row 1, both counted from 0.
    const int across = std::max(1, pagesAcross);
    const int index = std::max(0, page - 1);
    return {index % across, index / across};
}

std::vector<ChartPageNumber> PageNumberPlaces(int rows, int columns, int printableWidth, int printableHeight,
    int rightMargin, int bottomMargin)
{
    // Each number stays on its own page, inside the page's margins: a
    // corner past the page's printable edge would print off the paper and
    // show on the next page.
    const int insetX = std::clamp(rightMargin, 0, std::max(0, printableWidth / 2));
    // The clamp limits the inset to half the page, so an oversized margin cannot push the number
    // onto the page before.
    const int insetY = std::clamp(bottomMargin, 0, std::max(0, printableHeight / 2));
    std::vector<ChartPageNumber> places;
    int number = 1;
    // Numbers run along each row. With pages 800 wide and a margin of 50, they stand at 750 and
    // 1550.
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c)
            places.push_back({number++, c * printableWidth - insetX, r * printableHeight - insetY});
    }
    return places;
}

namespace {

// Walks along the pages: first becomes the last page starting before low, and last is the page
// whose far edge reaches high. With paper 850, printable 800 and no overlap, pages start at 25,
// 825 and 1625, so 900 to 1700 covers pages 2 to 3.
void PageSpan(int low, int high, int paper, int printable, int overlap, int pages, int& first, int& last)
{
    int p = (paper - printable) / 2;
    first = 1;
    last = 1;
    for (int i = 1; i <= std::max(1, pages); ++i) {
        last = i;
        if (p < low)
            first = i;
        p += printable - (overlap > 0 ? overlap : 0);
        // An overlap as large as the printable size would keep the position from advancing, so the
        // walk ends there.
        if (p >= high || printable - std::max(0, overlap) <= 0)
            break;
    }
}

} // namespace

// Columns and rows are found independently by the same walk, with page numbers counted from 1.
ChartPageRange PageRangeOfRect(int left, int top, int right, int bottom, int paperWidth, int paperHeight,
    int printableWidth, int printableHeight, int overlapX, int overlapY, int pagesAcross, int pagesDown)
{
    ChartPageRange range;
    PageSpan(left, right, paperWidth, printableWidth, overlapX, pagesAcross, range.firstColumn, range.lastColumn);
    PageSpan(top, bottom, paperHeight, printableHeight, overlapY, pagesDown, range.firstRow, range.lastRow);
    return range;
}

// Keeps an inch at one pixel or more: 0.005 at 96 dpi is about half a pixel and is raised to 1/96.
// A dpi of zero or less counts as 96.
float RaisedScreenZoom(float zoom, int dpi)
{
    const int pixels = dpi > 0 ? dpi : 96;
    if (zoom * float(pixels) < 1.0f)
        return 1.0f / float(pixels);
    return zoom;
}
