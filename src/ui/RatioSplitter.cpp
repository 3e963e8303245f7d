/*
 * Converts bar ratios into pane sizes and back. ApplyRatios lays the panes out after each resize
 * and show; a drag arrives through splitterMoved and KeepMeasured stores it, in the bar's slot or
 * in m_ratios. setSizes does not emit splitterMoved, so a layout never overwrites a kept ratio.
 */
#include "ui/RatioSplitter.h"

#include "ui/SplitterBar.h"

#include <cmath>

namespace {

constexpr double kEven = 0.5;
constexpr double kLeast = 0.01;

// A usable ratio, or 0 for none.
double Usable(double ratio)
{
    // 0.004 is raised to 0.01; exactly 0 or 1 counts as none.
    return ratio <= 0.0 || ratio >= 1.0 ? 0.0 : qBound(kLeast, ratio, 1.0 - kLeast);
}

} // namespace

CRatioSplitter::CRatioSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
    // Qt numbers a handle by the pane after it, a bar here by the pane before it.
    connect(this, &QSplitter::splitterMoved, this, [this](int, int index) { KeepMeasured(index - 1); });
}

void CRatioSplitter::SetBarSlot(int bar, int slot)
{
    while (m_slots.size() <= bar)
        m_slots.append(-1);
    m_slots[bar] = slot;
}

double CRatioSplitter::BarRatio(int bar) const
{
    const QList<int> panes = sizes();
    if (bar < 0 || bar + 1 >= panes.size() || panes[bar] + panes[bar + 1] <= 0)
        return 0.0;
    return double(panes[bar]) / double(panes[bar] + panes[bar + 1]);
}

double CRatioSplitter::RatioOf(int bar) const
{
    const int slot = SlotOf(bar);
    const double ratio = Usable(slot >= 0 ? CSplitterBar::StoredRatio(slot) : m_ratios.value(bar));
    return ratio > 0.0 ? ratio : kEven;
}

void CRatioSplitter::KeepMeasured(int bar)
{
    const double ratio = Usable(BarRatio(bar));
    if (ratio <= 0.0)
        return;
    if (const int slot = SlotOf(bar); slot >= 0) {
        CSplitterBar::StoreRatio(slot, ratio);
        return;
    }
    while (m_ratios.size() <= bar)
        m_ratios.append(0.0);
    m_ratios[bar] = ratio;
}

void CRatioSplitter::ApplyRatios()
{
    const int panes = count();
    int room = 0;
    for (const int size : sizes())
        room += size;
    // Before the first layout the sizes are too small to divide.
    if (panes < 2 || room < panes)
        return;
    // Each pane's size relative to the first, bar by bar.
    QList<double> shares{1.0};
    double total = 1.0;
    for (int bar = 0; bar + 1 < panes; ++bar) {
        const double ratio = RatioOf(bar);
        // From ratio = a / (a + b) follows b = a * (1 - ratio) / ratio: 0.25 makes the next pane
        // three times as large, 100 and 300 of 400.
        shares.append(shares.last() * (1.0 - ratio) / ratio);
        total += shares.last();
    }
    QList<int> sized;
    int given = 0;
    for (int pane = 0; pane < panes; ++pane) {
        // The last pane takes the remainder, so rounding loses no pixel.
        const int size = pane + 1 == panes ? room - given : int(std::lround(room * shares[pane] / total));
        sized.append(size);
        given += size;
    }
    setSizes(sized);
}

void CRatioSplitter::ResetRatios()
{
    for (int bar = 0; bar + 1 < count(); ++bar) {
        if (const int slot = SlotOf(bar); slot >= 0)
            CSplitterBar::StoreRatio(slot, 0.0);
    }
    m_ratios.clear();
    ApplyRatios();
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
