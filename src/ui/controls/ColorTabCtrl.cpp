/*
 * Draws a tab strip itself and decides which tab may become current, using enabled and marked
 * flags held by tab position. Clicks and arrow keys ask the leave check before they change the
 * tab, while SetCurSel and EnableTab change it without asking. SelectTab and SetCurSel share
 * ResolveCurSel, which turns a disabled target into an enabled neighbour or refuses it; a click on
 * a disabled tab is simply ignored. SetColors works out the colours from the preferences, and
 * paintEvent uses the stored results. A picture at the right end is handled before the tabs when
 * clicked and is painted over them.
 */
#include "ui/controls/ColorTabCtrl.h"

#include "foundation/ColorHelpers.h"
#include "prefs/OptionsDoc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <cstdlib>

namespace {

QColor Darker(const QColor& colour, int amount)
{
    return ToQColor(DarkenColor(FromQColor(colour), amount));
}

} // namespace

CColorTabCtrl::CColorTabCtrl(QWidget* parent)
    : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true); // one row of tabs with scroll arrows
    // Focus comes by the Tab key alone, so clicking a tab does not take the focus from the control
    // that has it.
    setFocusPolicy(Qt::TabFocus);
    SubclassTabControl();
    SetColors(QApplication::palette().color(QPalette::Button), false);
}

void CColorTabCtrl::SubclassTabControl()
{
    m_enabled.fill(true);
    m_marked.fill(false);
    update();
}

bool CColorTabCtrl::IsTabEnabled(int index) const
{
    if (!ValidIndex(index))
        return false;
    // The index test must come first: the array has kMaxTabs entries, and a tab at position 15 or
    // later would read past its end.
    return index >= kMaxTabs || m_enabled[size_t(index)];
}

bool CColorTabCtrl::IsTabMarked(int index) const
{
    return ValidIndex(index) && index < kMaxTabs && m_marked[size_t(index)];
}

// Without includeFrom the search moves before each test, so its last try lands on the starting tab
// again. A result equal to from therefore means that no other tab is enabled.
int CColorTabCtrl::NearestEnabled(int from, int step, bool includeFrom) const
{
    const int n = count();
    if (n == 0)
        return -1;
    int index = from;
    for (int tried = 0; tried < n; ++tried) {
        // Adding n keeps the index in range when stepping left, because % keeps the sign in C++:
        // from 0 with five tabs, -1 % 5 is -1, and (-1 + 5) % 5 is 4.
        if (tried > 0 || !includeFrom)
            index = ((index + step) % n + n) % n;
        if (IsTabEnabled(index))
            return index;
    }
    return -1;
}

bool CColorTabCtrl::EnableTab(int index, bool enable)
{
    if (!ValidIndex(index) || index >= kMaxTabs)
        return false;
    if (m_enabled[size_t(index)] == enable)
        return true;
    if (enable) {
        m_enabled[size_t(index)] = true;
    } else {
        if (index == currentIndex()) {
            // The tab still counts as enabled during this search, so when it is the last enabled
            // one the search comes back to it.
            const int next = NearestEnabled(index, 1, false);
            if (next < 0 || next == index)
                return false; // the only enabled tab stays enabled
            // Cleared before the selection moves, so that whoever is told of the new current tab
            // already sees this one as disabled.
            m_enabled[size_t(index)] = false;
            setCurrentIndex(next);
        }
        m_enabled[size_t(index)] = false;
    }
    update(tabRect(index));
    return true;
}

bool CColorTabCtrl::SetTabMark(int index, bool mark)
{
    if (!ValidIndex(index) || index >= kMaxTabs)
        return false;
    if (m_marked[size_t(index)] == mark)
        return true;
    m_marked[size_t(index)] = mark;
    // The underline is drawn just for tabs that are not current, so marking the current tab
    // changes nothing visible yet; the mark shows once another tab is selected.
    if (index != currentIndex())
        update(tabRect(index));
    return true;
}

bool CColorTabCtrl::SetTabText(int index, const QString& text)
{
    if (!ValidIndex(index))
        return false;
    setTabText(index, text);
    return true;
}

// The preferences are read here and the results stored, so a changed shading option takes effect
// only when this is called again.
void CColorTabCtrl::SetColors(const QColor& face, bool shade)
{
    const COptionsDoc& options = GetOptionsDoc();
    const bool shaded = !options.NoColors && !options.NoShade;
    m_face = face;
    m_tabColour = shaded ? Darker(face, options.TabShadeAmount) : face;
    m_stripColour = shaded ? Darker(face, options.ShadeAmount) : face;
    m_shade = shade;
    update();
}

QColor CColorTabCtrl::stripColor() const
{
    return m_shade ? Darker(m_stripColour, 40) : m_stripColour;
}

void CColorTabCtrl::SetIconFlags(int flags)
{
    m_iconFlags = flags;
    update();
}

void CColorTabCtrl::SetIconList(const QList<QPixmap>& pictures)
{
    m_pictures = pictures;
    // Keeps m_iconIndex inside the new list. For an empty list it becomes 0, which is still no
    // valid position, so users of the index test for an empty list first.
    if (m_iconIndex >= m_pictures.size())
        m_iconIndex = 0;
    update();
}

bool CColorTabCtrl::SetIcon(int index)
{
    if (!(m_iconFlags & 1) || m_pictures.isEmpty() || index < 0 || index >= m_pictures.size())
        return false;
    if (index != m_iconIndex) {
        m_iconIndex = index;
        update(pictureRect());
    }
    return true;
}

QRect CColorTabCtrl::pictureRect() const
{
    if (m_pictures.isEmpty())
        return QRect();
    const QSize size = m_pictures.value(m_iconIndex).size();
    return QRect(width() - size.width(), 0, size.width() + 1, size.height() + 1);
}

int CColorTabCtrl::NextIcon(int distanceFromRight)
{
    if (!(m_iconFlags & 1) || m_pictures.isEmpty())
        return -1;
    // Both ends count as a hit: for a picture 16 pixels wide, distances 0 to 16 are accepted.
    if (distanceFromRight < 0 || distanceFromRight > m_pictures.value(m_iconIndex).width())
        return -1;
    m_iconIndex = (m_iconIndex + 1) % int(m_pictures.size());
    update(pictureRect());
    return m_iconIndex;
}

int CColorTabCtrl::ResolveCurSel(int target) const
{
    if (!ValidIndex(target))
        return -1;
    if (IsTabEnabled(target))
        return target;
    const int current = currentIndex();
    const int distance = std::abs(target - current);
    // Only the moves the arrow keys make (one step, or a wrap at either end)
    // are redirected; any other request for a disabled tab fails.
    if (distance != 1 && distance != target && distance != current)
        return -1;
    const int delta = target - current;
    // With five tabs, going from 4 to a disabled 0 gives delta -4 and searches forward, from 1 on;
    // going from 0 to a disabled 4 gives delta 4 and searches backward, from 3 on. A wrap thus
    // carries on in the direction of the key.
    const int step = (delta == 1 || delta < -1) ? 1 : -1;
    // The search can come round to the current tab when no other is enabled. Callers then see a
    // valid index and nothing moves.
    return NearestEnabled(target, step, false);
}

int CColorTabCtrl::SetCurSel(int index)
{
    const int previous = currentIndex();
    const int resolved = ResolveCurSel(index);
    if (resolved < 0)
        return -1;
    // The leave check is not asked here; code that must respect it goes through SelectTab.
    setCurrentIndex(resolved);
    return previous;
}

bool CColorTabCtrl::SelectTab(int index)
{
    const int resolved = ResolveCurSel(index);
    if (resolved < 0)
        return false;
    // Tested before the leave check, so a page is not asked when it would stay current anyway.
    if (resolved == currentIndex())
        return true;
    if (!CanLeavePage())
        return false;
    setCurrentIndex(resolved);
    return true;
}

void CColorTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTabBar::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Just the height is tested here; NextIcon tests the width and returns -1 beside the picture,
    // and the click then goes on to the tabs.
    if ((m_iconFlags & 1) && !m_pictures.isEmpty() && pos.y() < m_pictures.value(m_iconIndex).height()) {
        const int next = NextIcon(width() - pos.x());
        if (next >= 0) {
            emit iconChanged(next);
            event->accept();
            return;
        }
    }
    const int index = tabAt(pos);
    // The tab under the pointer becomes current only when it is enabled and
    // the current page lets itself be left.
    if (index >= 0 && index != currentIndex() && IsTabEnabled(index) && CanLeavePage())
        setCurrentIndex(index);
    event->accept();
}

void CColorTabCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept(); // the press did all there is to do
}

void CColorTabCtrl::keyPressEvent(QKeyEvent* event)
{
    const int n = count();
    if (n == 0) {
        QTabBar::keyPressEvent(event);
        return;
    }
    const int current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Only picks the neighbour, wrapping at the ends; SelectTab skips disabled tabs and asks
        // the leave check. The key is accepted even if the page refuses, so the base class does
        // not move the selection itself.
        SelectTab(current <= 0 ? n - 1 : current - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        SelectTab(current >= n - 1 ? 0 : current + 1);
        break;
    default:
        QTabBar::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CColorTabCtrl::wheelEvent(QWheelEvent* event)
{
    event->accept(); // the wheel would change pages without asking the page
}

QSize CColorTabCtrl::minimumTabSizeHint(int index) const
{
    QSize size = QTabBar::minimumTabSizeHint(index);
    size.setWidth(qMax(size.width(), 10));
    return size;
}

void CColorTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), stripColor());
    const QPalette pal = palette();
    for (int index = 0; index < count(); ++index) {
        const QRect tab = tabRect(index);
        if (!tab.isValid() || !tab.intersects(rect()))
            continue;
        const bool selected = index == currentIndex();
        const bool enabled = IsTabEnabled(index);
        // Tabs that are not current start two pixels lower, which makes the current one stand out.
        const QRect body = selected ? tab : tab.adjusted(0, 2, 0, 0);
        painter.fillRect(body, selected && enabled ? m_face : m_tabColour);
        painter.setPen(pal.color(QPalette::Mid));
        // A one-pixel outline reaches one pixel beyond the given width and height, hence the
        // smaller rectangle.
        painter.drawRect(body.adjusted(0, 0, -1, -1));
        QRect text = body.adjusted(selected ? 7 : 4, 0, -2, 0);
        const QIcon icon = tabIcon(index);
        if (!icon.isNull()) {
            const QSize iconSize(16, 16);
            const QPoint at = text.topLeft() + QPoint(0, selected ? 3 : 0);
            painter.drawPixmap(at, icon.pixmap(iconSize, enabled ? QIcon::Normal : QIcon::Disabled));
            text.setLeft(text.left() + iconSize.width() + 2);
        }
        const QString title = tabText(index);
        if (enabled) {
            painter.setPen(pal.color(QPalette::WindowText));
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, title);
            if (!selected && IsTabMarked(index)) {
                // The mnemonic marker takes no room in the drawn title, so it is removed before
                // measuring; otherwise the underline would be too long.
                const int textWidth = fontMetrics().horizontalAdvance(QString(title).remove(QLatin1Char('&')));
                const int y = body.bottom() - 1;
                painter.drawLine(text.left(), y, text.left() + textWidth, y);
            }
        } else {
            // A light copy one pixel down and right lies under the grey title and gives it an
            // engraved look.
            painter.setPen(pal.color(QPalette::Light));
            painter.drawText(text.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
            painter.setPen(pal.color(QPalette::Disabled, QPalette::WindowText));
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
        }
    }
    if ((m_iconFlags & 1) && !m_pictures.isEmpty()) {
        const QPixmap& picture = m_pictures.at(m_iconIndex);
        painter.drawPixmap(width() - picture.width(), 0, picture);
    }
}
