/*
 * Records each control's rectangle and the parent's starting size, then works out new geometry
 * from those records whenever the parent changes size. The group methods first fit controls to
 * their texts and only then register them, so the fitted rectangles become the starting point.
 * Reposition gathers the current sizes, and AnchoredRect moves the horizontal and vertical edges
 * independently. Entries are handled in registration order, which matters where one control
 * depends on another's new position. Splitter bars come last, after the controls have been placed.
 */
#include "ui/ControlLayout.h"

#include "ui/ControlFitting.h"
#include "ui/xSplitterWnd.h"
#include "ui/ySplitterWnd.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Edges as the layout computes them: right and bottom are exclusive.
struct Edges
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Scales through double, so the product cannot overflow int, and rounds to the nearest integer
// with halves away from zero: 5 * 3 / 2 gives 8. A zero denominator returns the value unscaled.
int MulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return value;
    return int(std::lround(double(value) * double(numerator) / double(denominator)));
}

// True only when every one of the bits is set, unlike a plain flags & bits test, which one bit
// satisfies.
bool Has(unsigned flags, unsigned bits)
{
    return (flags & bits) == bits;
}

void MoveHorizontal(unsigned flags, Edges& e, int limit2, const CLayoutSizes& s)
{
    const int dx = s.width - s.initialWidth;
    // The shifts round a negative change down, not toward zero: a dx of -5 gives half -3, quarter
    // -2 and three quarters -5, while 10 gives 5, 2 and 7.
    const int half = dx >> 1;
    const int quarter = dx >> 2;
    const int threeQuarters = half + quarter;
    // This flag overrides all other horizontal bits. With a positive limit2 the top-level window's
    // width is compared with it: at limit2 400 and a frame width of 300, a left edge of 100 moves
    // to 75. From 400 upwards the registered edges stand.
    if (flags & kAnchorShrinkScaleX) {
        if (limit2 > 0) {
            if (s.frameWidth < limit2) {
                e.left = MulDiv(e.left, s.frameWidth, limit2);
                e.right = MulDiv(e.right, s.frameWidth, limit2);
            }
        } else if (dx < 0) {
            e.left = MulDiv(e.left, s.width, s.initialWidth);
            e.right = MulDiv(e.right, s.width, s.initialWidth);
        }
        return;
    }
    int moveLeft = 0;
    int moveRight = 0;
    // A fixed left edge wins over the moving-left bits below. Without any right bit both moves
    // stay 0 and the control does not change.
    if (flags & kAnchorLeft) {
        if (flags & kAnchorRight)
            moveRight = dx;
        else if (flags & kAnchorHalfRight)
            moveRight = half;
        else if (flags & kAnchorQuarterRight)
            moveRight = quarter;
        else if (flags & kAnchorThreeQuarterRight)
            moveRight = threeQuarters;
    } else if (flags & kAnchorQuarterX) {
        // The right edge falls back to the left edge's move, so a control without a stronger right
        // bit shifts and keeps its width.
        moveLeft = quarter;
        moveRight = (flags & kAnchorRight) ? dx : (flags & kAnchorHalfRight) ? half : quarter;
    } else if (flags & kAnchorHalfX) {
        moveLeft = half;
        moveRight = (flags & kAnchorRight) ? dx : half;
    } else if (flags & kAnchorThreeQuarterX) {
        moveLeft = threeQuarters;
        moveRight = (flags & kAnchorRight) ? dx : threeQuarters;
    } else if (flags & kAnchorQuarterRight) {
        // A right bit with no left bit moves both edges alike: the control travels with that edge
        // instead of stretching.
        moveLeft = moveRight = quarter;
    } else if (flags & kAnchorHalfRight) {
        moveLeft = moveRight = half;
    } else if (flags & kAnchorRight) {
        moveLeft = moveRight = dx;
    } else if (flags & kAnchorGrowScaleX) {
        if (dx > 0) {
            e.left = MulDiv(e.left, s.width, s.initialWidth);
            e.right = MulDiv(e.right, s.width, s.initialWidth);
        }
        return;
    }
    e.left += moveLeft;
    e.right += moveRight;
}

// Compresses the span from limit1 to limit2 so that it ends at the neighbour's current bottom, or
// shrinks it by the parent's height loss when there is no neighbour. With limits 100 and 300 and a
// neighbour bottom of 250, room is 200 and overrun -50, so an edge at 200 lands on 100 + 100 * 150
// / 200 = 175. It never stretches: an overrun of 0 or more leaves the edges alone.
void Squeeze(Edges& e, int limit1, int limit2, const CLayoutSizes& s)
{
    const int dy = s.height - s.initialHeight;
    const int room = limit2 - limit1;
    const int overrun = s.hasNeighbour ? s.neighbourBottom - limit2 : dy;
    if (overrun >= 0)
        return;
    if (room >= 1) {
        if (room + overrun > 0) {
            e.top = limit1 + (e.top - limit1) * (room + overrun) / room;
            e.bottom = limit1 + (e.bottom - limit1) * (room + overrun) / room;
        } else {
            // No room is left, so the control collapses to zero height at limit1.
            e.top = e.bottom = limit1;
        }
    } else {
        // Limits that span nothing, such as the default 0 and 0, cannot give a ratio; the distance
        // from limit1 follows the parent's height instead.
        e.top = limit1 + MulDiv(e.top - limit1, s.height, s.initialHeight);
        e.bottom = limit1 + MulDiv(e.bottom - limit1, s.height, s.initialHeight);
    }
}

void MoveVertical(unsigned flags, Edges& e, int limit1, int limit2, const CLayoutSizes& s)
{
    const int dy = s.height - s.initialHeight;
    const int half = dy >> 1;
    const int quarter = dy >> 2;
    const int third = dy / 3;
    // Taken as the remainder so that the two parts add up to dy exactly: a dy of 10 splits into 3
    // and 7. Controls stacked by thirds then keep meeting without a gap or overlap from rounding.
    const int twoThirds = dy - third;
    int moveTop = 0;
    int moveBottom = 0;
    if (flags & kAnchorSqueeze) {
        Squeeze(e, limit1, limit2, s);
        return;
    }
    // Pairs are tested before single bits, because a lone kAnchorTop test further down would also
    // match top with bottom and stop the control from stretching.
    if (Has(flags, kAnchorTop | kAnchorBottom)) {
        moveBottom = dy;
    } else if (Has(flags, kAnchorTop | kAnchorHalfBottom)) {
        moveBottom = half;
    } else if (Has(flags, kAnchorBottom | kAnchorHalfTop)) {
        moveTop = half;
        moveBottom = dy;
    } else if (Has(flags, kAnchorTop | kAnchorQuarterBottom)) {
        moveBottom = quarter;
    } else if (Has(flags, kAnchorHalfBottom | kAnchorQuarterTop)) {
        moveTop = quarter;
        moveBottom = half;
    } else if (Has(flags, kAnchorTop | kAnchorThirdBottom)) {
        moveBottom = third;
    } else if (Has(flags, kAnchorThirdTop | kAnchorTwoThirdsBottom)) {
        moveTop = third;
        moveBottom = twoThirds;
    } else if (Has(flags, kAnchorBottom | kAnchorTwoThirdsTop)) {
        moveTop = twoThirds;
        moveBottom = dy;
    } else if (Has(flags, kAnchorGrowScaleTop | kAnchorGrowScaleBottom)) {
        if (dy > 0) {
            e.top = MulDiv(e.top, s.height, s.initialHeight);
            e.bottom = MulDiv(e.bottom, s.height, s.initialHeight);
        }
        return;
    } else if (flags & kAnchorThirdTop) {
        moveTop = moveBottom = third;
    } else if (flags & kAnchorTwoThirdsTop) {
        moveTop = moveBottom = twoThirds;
    } else if (flags & (kAnchorQuarterTop | kAnchorQuarterBottom)) {
        // Alone, a top or bottom bit of the same fraction means the same: the control moves whole
        // and keeps its height.
        moveTop = moveBottom = quarter;
    } else if (flags & (kAnchorHalfTop | kAnchorHalfBottom)) {
        moveTop = moveBottom = half;
    } else if (flags & kAnchorTop) {
        // stays
    } else if (flags & kAnchorBottom) {
        moveTop = moveBottom = dy;
    } else if (flags & kAnchorGrowCentreY) {
        if (dy > 0) {
            // Only the centre is scaled, the height is kept. A control at 90 to 110 in a parent
            // growing from 200 to 300 has its centre go from 100 to 150 and ends at 140 to 160.
            const int height = e.bottom - e.top;
            const int halfHeight = height / 2;
            e.top = MulDiv(e.top + halfHeight, s.height, s.initialHeight) - halfHeight;
            e.bottom = e.top + height;
        }
        return;
    }
    e.top += moveTop;
    e.bottom += moveBottom;
}

int TopLevelClientWidth(const QWidget* window)
{
    const QWidget* top = window ? window->window() : nullptr;
    return top ? top->width() : 0;
}

} // namespace

// limit2 serves two axes: a width threshold for kAnchorShrinkScaleX and a vertical position for
// kAnchorSqueeze.
QRect AnchoredRect(unsigned flags, const QRect& registered, int limit1, int limit2, const CLayoutSizes& sizes)
{
    // Adds the width and height because QRect::right() and bottom() lie one pixel inside the
    // exclusive edges used here.
    Edges e {registered.x(), registered.y(), registered.x() + registered.width(), registered.y() + registered.height()};
    MoveHorizontal(flags, e, limit2, sizes);
    MoveVertical(flags, e, limit1, limit2, sizes);
    // Edges that cross when the parent gets very small give a size of 0 rather than a negative
    // one.
    return QRect(e.left, e.top, qMax(0, e.right - e.left), qMax(0, e.bottom - e.top));
}

CLayoutEntry* CControlLayout::AddControl(QWidget* control, unsigned flags, int limit2, int limit1, CLayoutEntry* neighbour)
{
    if (!control || flags == 0)
        return nullptr;
    QWidget* parent = control->parentWidget();
    // The first registration with a parent fixes the reference size for all later ones, so
    // controls should be registered while the parent still has the size their rectangles belong
    // to.
    if ((m_initialWidth == 0 || m_initialHeight == 0) && parent) {
        m_initialWidth = parent->width();
        m_initialHeight = parent->height();
    }
    auto entry = std::make_unique<CLayoutEntry>();
    entry->flags = flags;
    entry->window = control;
    entry->rect = (flags & kAnchorIconSize) ? QRect(control->pos(), QSize(32, 32)) : control->geometry();
    entry->limit1 = limit1;
    entry->limit2 = limit2;
    entry->neighbour = neighbour;
    // Entries are held by pointer so that the returned address, which other entries may keep as
    // their neighbour, survives growth of the vector. It is valid until Clear.
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

CLayoutEntry* CControlLayout::AddControlToFrame(QWidget* parent, QWidget* control, unsigned flags, int limit2,
    int limit1, CLayoutEntry* neighbour)
{
    if (!control || flags == 0)
        return nullptr;
    // Set before calling AddControl, which then finds a known size and does not replace it with
    // the parent's plain one.
    if ((m_initialWidth == 0 || m_initialHeight == 0) && parent) {
        m_initialWidth = parent->width() + 8;
        m_initialHeight = parent->height() + 34;
    }
    return AddControl(control, flags, limit2, limit1, neighbour);
}

// Raises the narrowest widths step by step. Widths 40, 60, 100 with 50 free: the first grows by 20
// to 60, then the remaining 30 is split between two, giving 75, 75, 100. With no free space the
// widths come back unchanged.
CGroupFit DistributeFreeWidth(const QList<int>& widths, const QList<int>& ids, int freeSpace)
{
    CGroupFit fit;
    fit.widths = widths;
    const int n = int(widths.size());
    if (n == 0 || freeSpace <= 0) {
        fit.freeLeft = qMax(0, freeSpace);
        return fit;
    }
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Ties in width are broken by id and then position, so the result is repeatable, including
    // which control receives the rounding remainder.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (widths[a] != widths[b])
            return widths[a] < widths[b];
        const int idA = a < ids.size() ? ids[a] : 0;
        const int idB = b < ids.size() ? ids[b] : 0;
        if (idA != idB)
            return idA < idB;
        return a < b;
    });
    int level = widths[order[0]];
    int free = freeSpace;
    for (int k = 1; k <= n; ++k) {
        // The k narrowest stand level; the next one is gap wider.
        const long long gap = k < n ? widths[order[k]] - level : std::numeric_limits<int>::max();
        // In the last round gap is the largest int, so this test always holds and the rest is
        // shared among all. The product is long long because it would overflow int there.
        if (gap * k >= free) {
            const int share = free / k;
            for (int i = 0; i < k; ++i)
                fit.widths[order[i]] = level + share;
            // The pixels lost in the division go to the control that was narrowest at the start.
            fit.widths[order[0]] += free - share * k;
            free = 0;
            break;
        }
        for (int i = 0; i < k; ++i)
            fit.widths[order[i]] = level + int(gap);
        level += int(gap);
        free -= int(gap) * k;
    }
    fit.freeLeft = free;
    return fit;
}

void CControlLayout::AddControlGroup(QWidget* window, const QList<QWidget*>& controls, unsigned flags)
{
    if (!window || controls.isEmpty())
        return;
    // Each control as wide as its text + 30, the ones after it shifted along.
    QList<int> widths;
    QList<int> ids;
    int offset = 0;
    for (QWidget* control : controls) {
        widths.append(FitControlWidthToText(control, offset));
        ids.append(int(ids.size()));
    }
    const int frameWidth = TopLevelClientWidth(window);
    const QWidget* last = controls.last();
    const bool isPage = window->inherits("CMyPage");
    // Measured after the fitting pass, from the last control's right edge, less a fixed margin. A
    // frame width of 500 and a right edge at 400 leave 87 outside a CMyPage.
    const int free = frameWidth - (last->x() + last->width()) - (isPage ? 33 : 13);
    const CGroupFit fit = DistributeFreeWidth(widths, ids, free);
    offset = 0;
    for (int i = 0; i < controls.size(); ++i)
        SetControlWidth(controls[i], fit.widths[i], offset);
    const int limit2 = fit.freeLeft > 0 ? frameWidth - fit.freeLeft : frameWidth;
    // Registered only now, since AddControl records the geometry the control has at that moment.
    for (QWidget* control : controls)
        AddControl(control, flags, limit2, 0, nullptr);
}

void CControlLayout::AddColumnGroup(QWidget* window, const QList<QWidget*>& controls, unsigned flags,
    CLayoutEntry* neighbour)
{
    if (!window || controls.isEmpty())
        return;
    int offset = 0;
    int columnWidth = 0;
    int growth = 0;
    for (QWidget* control : controls)
        columnWidth = qMax(columnWidth, FitControlHeightToText(control, offset));
    for (QWidget* control : controls) {
        QRect r = control->geometry();
        // The right edge is held and the column widens to the left: x 200 and width 80 become x
        // 180 and width 100 for a column of 100.
        const int right = r.x() + r.width();
        growth = columnWidth - r.width();
        r.setX(right - columnWidth);
        r.setWidth(columnWidth);
        control->setGeometry(r);
    }
    if (neighbour && neighbour->window) {
        QRect r = neighbour->window->geometry();
        r.setWidth(r.width() - growth);
        neighbour->window->setGeometry(r);
        // The registered rectangle must shrink along with the live one, or the next Reposition
        // would bring back the old width.
        neighbour->rect.setWidth(neighbour->rect.width() - growth);
    }
    const int top = controls.first()->y();
    const int bottom = controls.last()->y() + controls.last()->height();
    // The column's bottom goes in as limit2 and its top as limit1; AddControl takes them in that
    // order.
    for (QWidget* control : controls)
        AddControl(control, flags, bottom, top, neighbour);
}

void CControlLayout::AddSplitter(CxSplitterWnd* bar)
{
    if (bar)
        m_xSplitters.emplace_back(bar);
}

void CControlLayout::AddSplitter(CySplitterWnd* bar)
{
    if (bar)
        m_ySplitters.emplace_back(bar);
}

void CControlLayout::Reposition(QWidget* parent)
{
    if (!parent || m_initialWidth == 0 || m_initialHeight == 0 || parent->isMinimized())
        return;
    CLayoutSizes sizes;
    sizes.initialWidth = m_initialWidth;
    sizes.initialHeight = m_initialHeight;
    sizes.width = parent->width();
    sizes.height = parent->height();
    sizes.frameWidth = TopLevelClientWidth(parent);
    const QRect client = parent->rect();
    for (const auto& entry : m_entries) {
        QWidget* control = entry->window;
        if (!control)
            continue;
        // A neighbour whose widget has been destroyed counts as absent, and a squeeze then follows
        // the parent's height.
        sizes.hasNeighbour = entry->neighbour && entry->neighbour->window;
        // Reads the neighbour's live position, so the neighbour has to be registered before the
        // controls that lean on it; otherwise its bottom from before this resize is used.
        sizes.neighbourBottom = sizes.hasNeighbour
            ? entry->neighbour->window->y() + entry->neighbour->window->height() : 0;
        const QRect target = AnchoredRect(entry->flags, entry->rect, entry->limit1, entry->limit2, sizes);
        // Visibility belongs to the layout for these controls: one partly outside the parent is
        // hidden and keeps its old geometry, and one hidden elsewhere is shown again as soon as it
        // fits.
        if (entry->flags & kAnchorHideWhenClipped) {
            if (!client.contains(target)) {
                control->hide();
                continue;
            }
            if (control->isHidden())
                control->show();
        }
        control->setGeometry(target);
        FitListColumnToItems(control);
    }
    for (const auto& bar : m_xSplitters) {
        if (bar)
            bar->ApplyRatio();
    }
    for (const auto& bar : m_ySplitters) {
        if (bar)
            bar->ApplyRatio();
    }
}

// Destroys the entries, so pointers returned earlier become invalid. With the sizes at 0,
// Reposition does nothing until a new registration sets the reference size.
void CControlLayout::Clear()
{
    m_entries.clear();
    m_xSplitters.clear();
    m_ySplitters.clear();
    m_initialWidth = 0;
    m_initialHeight = 0;
}
