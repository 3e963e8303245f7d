/*
 * Keeps a splitter's panes in proportion while its size changes. Each bar is held as the share its
 * first pane has of the two panes beside it, in CSplitterBar when the bar has a slot and in
 * m_ratios as well. Moving a bar measures and stores that share; resizing or showing the splitter
 * turns the shares back into pixel sizes.
 */
#include "views/sources/RatioSplitter.h"

#include "ui/SplitterBar.h"

#include <QResizeEvent>

#include <cmath>

namespace {

constexpr double kEven = 0.5;
constexpr double kLeast = 0.01;

// 0 stands for "no ratio yet" and passes through; other ratios are held between 0.01 and 0.99,
// which also keeps the division in ApplyRatios in bounds.
double Bounded(double ratio)
{
    return ratio <= 0.0 ? 0.0 : qBound(kLeast, ratio, 1.0 - kLeast);
}

} // namespace

CRatioSplitter::CRatioSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
    // Qt numbers a handle by the pane after it, so the bar between panes 0 and 1 reports index 1
    // and is bar 0 here.
    connect(this, &QSplitter::splitterMoved, this, [this](int, int index) { StoreMeasured(index - 1); });
}

void CRatioSplitter::SetBarSlot(int bar, int slot)
{
    while (m_slots.size() <= bar)
        m_slots.append(-1);
    m_slots[bar] = slot;
}

int CRatioSplitter::Room() const
{
    int room = 0;
    for (const int size : sizes())
        room += size;
    return room;
}

double CRatioSplitter::BarRatio(int bar) const
{
    const QList<int> panes = sizes();
    if (bar < 0 || bar + 1 >= panes.size() || panes[bar] + panes[bar + 1] <= 0)
        return 0.0;
    return double(panes[bar]) / double(panes[bar] + panes[bar + 1]);
}

void CRatioSplitter::StoreMeasured(int bar)
{
    const double ratio = Bounded(BarRatio(bar));
    if (ratio <= 0.0)
        return;
    if (const int slot = SlotOf(bar); slot >= 0)
        CSplitterBar::StoreRatio(slot, ratio);
    while (m_ratios.size() <= bar)
        m_ratios.append(0.0);
    m_ratios[bar] = ratio;
}

void CRatioSplitter::ApplyRatios()
{
    const int panes = count();
    const int room = Room();
    if (panes < 2 || room < panes)
        return;
    // Each pane's size relative to the first, bar by bar.
    QList<double> shares{1.0};
    for (int bar = 0; bar + 1 < panes; ++bar) {
        const int slot = SlotOf(bar);
        double ratio = Bounded(slot >= 0 ? CSplitterBar::StoredRatio(slot) : m_ratios.value(bar));
        if (ratio <= 0.0) {
            // The first layout of a bar: it keeps the place it was given.
            StoreMeasured(bar);
            ratio = Bounded(BarRatio(bar));
            if (ratio <= 0.0)
                ratio = kEven;
        }
        // From ratio = a / (a + b) follows b = a * (1 - ratio) / ratio. Ratios 0.25 and 0.5 give
        // shares 1, 3, 3; a room of 700 becomes 100, 300, 300.
        shares.append(shares.last() * (1.0 - ratio) / ratio);
    }
    double total = 0.0;
    for (const double share : std::as_const(shares))
        total += share;
    QList<int> sized;
    int given = 0;
    for (int pane = 0; pane < panes; ++pane) {
        // The last pane takes what rounding left over, so the sizes add up to the room exactly.
        const int size = pane + 1 == panes ? room - given : int(std::lround(room * shares[pane] / total));
        sized.append(size);
        given += size;
    }
    setSizes(sized);
}

void CRatioSplitter::ResetRatios()
{
    const int panes = count();
    const int room = Room();
    if (panes < 2)
        return;
    QList<int> even;
    for (int pane = 0; pane < panes; ++pane)
        even.append(pane + 1 == panes ? room - (panes - 1) * (room / panes) : room / panes);
    setSizes(even);
    m_ratios.clear();
    for (int bar = 0; bar + 1 < panes; ++bar) {
        // The stored 0 clears the old ratio first; if the bar can't be measured now, the next
        // ApplyRatios treats it as new.
        if (const int slot = SlotOf(bar); slot >= 0)
            CSplitterBar::StoreRatio(slot, 0.0);
        StoreMeasured(bar);
    }
}

void CRatioSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    ApplyRatios();
}

void CRatioSplitter::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    ApplyRatios();
}
