/*
 * Keeps the split of two panes as a share, not in pixels, so each resize works the pane sizes out
 * again from the stored ratio. Dragging the handle stores a new share; setSizes does not emit
 * splitterMoved, so applying a ratio never overwrites it.
 */
#include "views/research/KeptRatioSplitter.h"

#include "ui/SplitterBar.h"

#include <QResizeEvent>

#include <cmath>

CKeptRatioSplitter::CKeptRatioSplitter(Qt::Orientation orientation, int slot, double defaultShare, QWidget* parent)
    : QSplitter(orientation, parent), m_slot(slot), m_defaultShare(defaultShare)
{
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, &CKeptRatioSplitter::StoreMovedRatio);
}

void CKeptRatioSplitter::SetMinPaneSizes(int first, int second)
{
    m_minFirst = first;
    m_minSecond = second;
}

double CKeptRatioSplitter::storedRatio() const
{
    return CSplitterBar::StoredRatio(m_slot);
}

int CKeptRatioSplitter::Extent() const
{
    const int whole = orientation() == Qt::Horizontal ? width() : height();
    return whole - handleWidth();
}

void CKeptRatioSplitter::ApplyRatio()
{
    const int total = Extent();
    // This also keeps the upper bound of the qBound below from falling under the lower one.
    if (count() != 2 || total < m_minFirst + m_minSecond)
        return;
    int first = 0;
    if (const double ratio = storedRatio(); ratio > 0.0) {
        first = int(std::lround(total * ratio));
    } else if (m_defaultShare > 0.0) {
        first = int(std::lround(total * m_defaultShare));
    } else {
        const QSize asked = widget(0)->sizeHint();
        first = orientation() == Qt::Horizontal ? asked.width() : asked.height();
    }
    // With total 500, minimums 100 and 150 and ratio 0.9, 450 is cut to 350, leaving 150.
    first = qBound(m_minFirst, first, total - m_minSecond);
    setSizes({first, total - first});
}

void CKeptRatioSplitter::ResetRatio()
{
    CSplitterBar::StoreRatio(m_slot, 0.0);
    ApplyRatio();
}

void CKeptRatioSplitter::StoreMovedRatio()
{
    const QList<int> panes = sizes();
    // Counting an empty pane as 1 keeps the share above 0, which means "none stored".
    const int first = qMax(1, panes.value(0));
    const int second = qMax(1, panes.value(1));
    CSplitterBar::StoreRatio(m_slot, double(first) / double(first + second));
}

void CKeptRatioSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    ApplyRatio();
}
