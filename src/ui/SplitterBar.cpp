/*
 * Lets the user shift the border between two groups of controls and keeps the split as a ratio in
 * the preferences. A bar is first bound and given its controls; RecalcLayout then records each
 * control's gap to the bar and settles the ratio, and it must run before ApplyPanes, which places
 * the controls by those gaps. ApplyRatio turns the ratio back into a bar position and updates the
 * panes without storing. During a drag only the bar moves; EndDrag brings the panes along, stores
 * the new ratio and emits moved, as MoveBy does in one step.
 */
#include "ui/SplitterBar.h"

#include "platform/Profile.h"
#include "ui/ControlFitting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QtEndian>

#include <cmath>

namespace {

const QString kSection = QStringLiteral("Display");
const QString kEntry = QStringLiteral("SplitterRatios");
// A ratio of 0.25 is stored as 250000000. Even a ratio of 1 gives 10^9, which fits in the 32 bits
// of a slot.
constexpr double kRatioScale = 1e9;

} // namespace

CSplitterBar::CSplitterBar(Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent)
    , m_orientation(orientation)
{
    setFrameShape(QFrame::NoFrame);
    setCursor(orientation == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    // Keeps Tab and clicks from giving the bar the focus; mousePressEvent takes it explicitly when
    // a drag starts.
    setFocusPolicy(Qt::NoFocus);
}

int CSplitterBar::StoredSlotValue(int slot)
{
    if (slot < 0)
        return 0;
    const QByteArray bytes = Profile::GetProfileBinary(kSection, kEntry);
    // Slot 2 covers bytes 8 to 11, so it needs 12 bytes; a shorter entry reads as 0, the same as
    // an unused slot.
    if ((slot + 1) * 4 > bytes.size())
        return 0;
    return qFromLittleEndian<qint32>(bytes.constData() + slot * 4);
}

void CSplitterBar::StoreSlotValue(int slot, int value)
{
    if (slot < 0)
        return;
    QByteArray bytes = Profile::GetProfileBinary(kSection, kEntry);
    // The entry grows to at least 35 slots, 140 bytes, and further for a higher slot. Added bytes
    // are zero, which reads as no value, and the other slots keep theirs because the whole entry
    // is read, changed and written back.
    const int size = qMax<int>(kRatioSlots, slot + 1) * 4;
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    qToLittleEndian<qint32>(qint32(value), bytes.data() + slot * 4);
    Profile::WriteProfileBinary(kSection, kEntry, bytes);
}

double CSplitterBar::StoredRatio(int slot)
{
    const int value = StoredSlotValue(slot);
    return value < 1 ? 0.0 : value / kRatioScale;
}

void CSplitterBar::StoreRatio(int slot, double ratio)
{
    StoreSlotValue(slot, int(std::lround(ratio * kRatioScale)));
}

void CSplitterBar::BindWithControl(QWidget* dialog, QWidget* control)
{
    m_dialog = dialog;
    // The geometry is set after the new parent because it is relative to that parent. Changing the
    // parent hides a widget, hence the show() at the end.
    if (control && control != this) {
        // The bar takes the place of the frame the dialog laid out for it.
        setParent(control->parentWidget());
        setGeometry(control->geometry());
        control->hide();
    }
    show();
}

void CSplitterBar::Unbind()
{
    m_first.clear();
    m_second.clear();
    m_dialog = nullptr;
}

void CSplitterBar::SetMinPaneSizes(int first, int second)
{
    m_minFirst = first;
    m_minSecond = second;
}

void CSplitterBar::AddFirstPaneControl(QWidget* control, int flags)
{
    // The gap stays 0 until RecalcLayout measures it. The order of adding counts too, since
    // PaneExtent measures the first control that does not move with the bar.
    if (control)
        m_first.append({control, flags, 0});
}

void CSplitterBar::AddSecondPaneControl(QWidget* control, int flags)
{
    if (control)
        m_second.append({control, flags, 0});
}

int CSplitterBar::StartOf(const QRect& r) const
{
    return m_orientation == Qt::Horizontal ? r.x() : r.y();
}

int CSplitterBar::EndOf(const QRect& r) const
{
    // The end is one past the last pixel, unlike QRect::right(): x 10 and width 100 end at 110, so
    // a control touching the bar has a gap of 0.
    return m_orientation == Qt::Horizontal ? r.x() + r.width() : r.y() + r.height();
}

int CSplitterBar::PaneExtent(const QList<PaneControl>& pane) const
{
    // One control stands for the whole pane. Controls destroyed meanwhile have become null and are
    // passed over; a pane with nothing to resize measures 0.
    for (const PaneControl& entry : pane) {
        if (entry.control && !(entry.flags & kMovesWithBar))
            return EndOf(entry.control->geometry()) - StartOf(entry.control->geometry());
    }
    return 0;
}

// Takes the present positions as the pattern to keep, so the controls and the bar must stand where
// the layout wants them. A control ending at 200 before a bar starting at 204 gets the gap 4.
void CSplitterBar::RecalcLayout(int slot)
{
    m_slot = slot;
    const QRect bar = geometry();
    for (PaneControl& entry : m_first) {
        if (entry.control)
            entry.gap = StartOf(bar) - EndOf(entry.control->geometry());
    }
    for (PaneControl& entry : m_second) {
        if (entry.control)
            entry.gap = StartOf(entry.control->geometry()) - EndOf(bar);
    }
    const double stored = StoredRatio(slot);
    if (stored > 0.0) {
        m_ratio = stored;
    } else {
        // The lower bound of 1 prevents a division by zero; two empty panes give 0.5, and extents
        // of 300 and 100 give 0.75.
        const int first = qMax(1, PaneExtent(m_first));
        const int second = qMax(1, PaneExtent(m_second));
        m_ratio = double(first) / double(first + second);
        StoreRatio(slot, m_ratio);
    }
    if (parentWidget())
        parentWidget()->update();
}

void CSplitterBar::ApplyPanes(bool store)
{
    const QRect bar = geometry();
    const bool horizontal = m_orientation == Qt::Horizontal;
    for (const PaneControl& entry : std::as_const(m_first)) {
        if (!entry.control)
            continue;
        QRect r = entry.control->geometry();
        // With a gap of 4 and the bar moved from 204 to 254, the control must end at 250. The
        // difference of 50 shifts a control that moves with the bar and widens another one by 50.
        const int end = StartOf(bar) - entry.gap;
        const int delta = end - EndOf(r);
        if (entry.flags & kMovesWithBar)
            r.translate(horizontal ? delta : 0, horizontal ? 0 : delta);
        else if (horizontal)
            r.setRight(r.right() + delta);
        else
            r.setBottom(r.bottom() + delta);
        entry.control->setGeometry(r);
        FitListColumnToItems(entry.control);
    }
    for (const PaneControl& entry : std::as_const(m_second)) {
        if (!entry.control)
            continue;
        QRect r = entry.control->geometry();
        // Mirror case: the edge next to the bar follows it while the far edge stays, so these
        // controls shrink as the first pane grows.
        const int start = EndOf(bar) + entry.gap;
        const int delta = start - StartOf(r);
        if (entry.flags & kMovesWithBar)
            r.translate(horizontal ? delta : 0, horizontal ? 0 : delta);
        else if (horizontal)
            r.setLeft(r.left() + delta);
        else
            r.setTop(r.top() + delta);
        entry.control->setGeometry(r);
        FitListColumnToItems(entry.control);
    }
    if (store) {
        // Measured only now, after the controls have their new sizes.
        const int first = qMax(1, PaneExtent(m_first));
        const int second = qMax(1, PaneExtent(m_second));
        m_ratio = double(first) / double(first + second);
        StoreRatio(m_slot, m_ratio);
    }
    if (parentWidget())
        parentWidget()->update();
}

void CSplitterBar::ApplyRatio()
{
    // 0 means that no ratio has been settled, or that it was reset.
    if (m_ratio == 0.0)
        return;
    const int first = PaneExtent(m_first);
    const int second = PaneExtent(m_second);
    // Panes of 300 and 300 with a ratio of 0.75 give a target of 450, so the bar moves on by 150.
    // The ratio is not measured again afterwards, which keeps pixel rounding from creeping into it
    // at each resize.
    const int target = int(std::lround((first + second) * m_ratio));
    if (target == first)
        return;
    MoveBarTo(StartOf(geometry()) + target - first);
    ApplyPanes(false);
}

void CSplitterBar::ResetRatio()
{
    m_ratio = 0.0;
    // A stored 0 reads as no ratio, so the next RecalcLayout for this slot measures the panes
    // afresh.
    StoreRatio(m_slot, 0.0);
}

void CSplitterBar::MoveBarTo(int start)
{
    QRect r = geometry();
    if (m_orientation == Qt::Horizontal)
        r.moveLeft(start);
    else
        r.moveTop(start);
    setGeometry(r);
}

void CSplitterBar::DragRange(int& low, int& high) const
{
    const QWidget* parent = parentWidget();
    const QRect area = parent ? parent->rect() : QRect();
    low = StartOf(area) + m_minFirst;
    high = EndOf(area) - m_minSecond;
    // The tightest limit wins. A first pane starting at 10 with a minimum of 80 gives a low of 90.
    for (const PaneControl& entry : m_first) {
        if (entry.control && !(entry.flags & kMovesWithBar))
            low = qMax(low, StartOf(entry.control->geometry()) + m_minFirst);
    }
    for (const PaneControl& entry : m_second) {
        if (entry.control && !(entry.flags & kMovesWithBar))
            high = qMin(high, EndOf(entry.control->geometry()) - m_minSecond);
    }
    // Turns the limit for the bar's end into one for its start: 500 becomes 494 for a bar 6 thick.
    // A low above high means there is no room.
    high -= EndOf(geometry()) - StartOf(geometry());
}

int CSplitterBar::MoveBy(int distance)
{
    int low = 0;
    int high = 0;
    DragRange(low, high);
    if (low > high)
        return 0; // no room to move
    const int from = StartOf(geometry());
    // From 200, a distance of 50 with a high of 230 moves the bar by 30, and 30 is what gets
    // reported.
    const int to = qBound(low, from + distance, high);
    if (to == from)
        return 0;
    MoveBarTo(to);
    ApplyPanes(true);
    emit moved(to - from);
    return to - from;
}

void CSplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && m_dragging) {
        EndDrag();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    int low = 0;
    int high = 0;
    DragRange(low, high);
    if (low > high)
        return;
    m_dragging = true;
    m_dragStart = StartOf(geometry());
    // Parent coordinates are used because the bar's own shift as it moves. Gripped at 203 with its
    // start at 200, it keeps an offset of 3 and does not jump to the pointer.
    const QPoint inParent = mapToParent(event->position().toPoint());
    m_dragOffset = (m_orientation == Qt::Horizontal ? inParent.x() : inParent.y()) - m_dragStart;
    // Gives the bar the keyboard, so that Escape reaches keyPressEvent during the drag.
    setFocus();
    grabMouse();
}

void CSplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    int low = 0;
    int high = 0;
    DragRange(low, high);
    const QPoint inParent = mapToParent(event->position().toPoint());
    const int pointer = m_orientation == Qt::Horizontal ? inParent.x() : inParent.y();
    MoveBarTo(qBound(low, pointer - m_dragOffset, high));
}

void CSplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton)
        EndDrag();
}

void CSplitterBar::keyPressEvent(QKeyEvent* event)
{
    if (m_dragging && event->key() == Qt::Key_Escape) {
        EndDrag(); // ends the drag where it is; it does not undo it
        return;
    }
    QFrame::keyPressEvent(event);
}

void CSplitterBar::EndDrag()
{
    m_dragging = false;
    releaseMouse();
    // The local variable hides the signal of the same name, so the emit below needs this->.
    const int moved = StartOf(geometry()) - m_dragStart;
    if (moved == 0)
        return;
    ApplyPanes(true);
    emit this->moved(moved);
}
