/*
 * Shows the items of m_items as a tree of check boxes in a popup and turns clicks and keys into
 * changes of them. The items are the one source of truth: a change goes to m_items first, then
 * SyncTree copies the states to the tree and Refresh updates the closed box. The tree is built
 * when the popup first opens and thrown away when the set of items changes. Ticks made in it are
 * gathered in m_changed and announced by one selectionChanged when it closes, while keys that
 * change the closed box announce at once.
 */
#include "ui/controls/CheckComboBox.h"

#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStylePainter>
#include <QTreeWidget>

#include <utility>

namespace {

constexpr int kStrNothingChosen = 41673;
// Each tree node stores the index of its item under this role; the index is the only link between
// the two, so it holds only while the items stay as they were when the tree was built.
constexpr int kIndexRole = Qt::UserRole + 1;

Qt::CheckState ToQt(int state)
{
    switch (state) {
    case CCheckComboItems::kChecked:
        return Qt::Checked;
    case CCheckComboItems::kPartly:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

} // namespace

CCheckComboBox::CCheckComboBox(QWidget* parent)
    : QComboBox(parent)
{
    m_items.SetEmptyText(LoadMessageString(kStrNothingChosen));
    // One line in the native list keeps the combo's size hint sensible.
    QComboBox::addItem(QString());
}

CCheckComboBox::~CCheckComboBox()
{
    DeleteDropDown();
}

void CCheckComboBox::DeleteDropDown()
{
    // The tree's own destruction still sends its viewport events this box
    // filters: the filter must no longer take it for the live drop-down.
    delete std::exchange(m_tree, nullptr);
}

void CCheckComboBox::AddItem(const QString& text, int idBit, int level, const QString& code, int flags)
{
    m_items.AddItem(text, idBit, level, code, flags);
    // The tree mirrors the items as they were when it was built; the next showPopup builds a new
    // one.
    DeleteDropDown();
    Refresh();
}

int CCheckComboBox::SetSelection(int mask, const QString& text)
{
    const int count = m_items.SetSelection(mask, text);
    Refresh();
    return count;
}

void CCheckComboBox::SetValue(bool useDefault, int mask, int defaultMask, const QString& text, const QString& defaultText)
{
    m_items.SetValue(useDefault, mask, defaultMask, text, defaultText);
    Refresh();
}

void CCheckComboBox::SetAll(int state)
{
    m_items.SetAll(state);
    Refresh();
}

void CCheckComboBox::SetItemById(int id, bool checked)
{
    m_items.SetItemById(id, checked);
    Refresh();
}

void CCheckComboBox::SetBlank(bool hasValue)
{
    m_items.SetBlank(hasValue);
    Refresh();
}

void CCheckComboBox::SetMarked(bool marked)
{
    m_items.SetMarked(marked);
    Refresh();
}

void CCheckComboBox::RemoveAllItems()
{
    // Closing first lets a pending change be announced while the items it concerns can still be
    // read.
    hidePopup();
    DeleteDropDown();
    m_items.RemoveAll();
    Refresh();
}

void CCheckComboBox::ToggleItem(int index)
{
    // One toggle can change parents, children and an exclusive item too, so the whole tree is
    // synchronised and not just the clicked node. The signal waits for the popup to close.
    m_items.Toggle(index);
    m_changed = true;
    SyncTree();
    Refresh();
}

void CCheckComboBox::Refresh()
{
    setToolTip(m_items.ToolTipText());
    QFont shown = font();
    shown.setItalic(m_items.IsMarked()); // the default value reads differently
    setFont(shown);
    update();
}

void CCheckComboBox::BuildTree()
{
    m_tree = new QTreeWidget;
    // The tree is a window of its own without a parent, so nothing but DeleteDropDown frees it.
    m_tree->setWindowFlags(Qt::Popup);
    m_tree->header()->hide();
    m_tree->setIndentation(15);
    m_tree->installEventFilter(this);
    // A click on an item ticks it, wherever on the item it lands: the list
    // is a list of choices, not of rows to select.
    m_tree->viewport()->installEventFilter(this);
    // Holds the latest node of each level on the current branch. For levels 0, 1, 2, 1 the fourth
    // item looks at level 0 and hangs under the first. If a level was skipped its slot is null,
    // and the search goes on to the next shallower one.
    QVector<QTreeWidgetItem*> lastAtLevel;
    for (int i = 0; i < m_items.Count(); ++i) {
        const CCheckComboItems::Item& item = m_items.At(i);
        QTreeWidgetItem* parentNode = nullptr;
        for (int level = item.level - 1; level >= 0 && !parentNode; --level)
            if (level < lastAtLevel.size())
                parentNode = lastAtLevel.at(level);
        QTreeWidgetItem* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(m_tree);
        node->setText(0, item.text);
        node->setData(0, kIndexRole, i);
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        if (lastAtLevel.size() <= item.level)
            lastAtLevel.resize(item.level + 1);
        lastAtLevel[item.level] = node;
        // Cuts off the deeper levels, so that a later item cannot hang under a branch that has
        // already ended.
        lastAtLevel.resize(item.level + 1);
        if (i == 0 || (item.flags & CCheckComboItems::kExpanded))
            node->setExpanded(true);
    }
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (m_syncing)
            return;
        const int index = node->data(0, kIndexRole).toInt();
        // The signal comes for any change of a node, so only a check state that differs from the
        // item's counts as the user's.
        if (ToQt(m_items.At(index).state) != node->checkState(0))
            ToggleItem(index);
    });
    SyncTree();
}

void CCheckComboBox::SyncTree()
{
    if (!m_tree)
        return;
    // Setting a check state fires itemChanged; without this flag, a node being brought up to date
    // could be taken for a click and toggle its item.
    m_syncing = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const int index = (*it)->data(0, kIndexRole).toInt();
        (*it)->setCheckState(0, ToQt(m_items.At(index).state));
    }
    m_syncing = false;
}

void CCheckComboBox::showPopup()
{
    if (!m_tree)
        BuildTree();
    // A tree kept from an earlier opening may be behind, because SetSelection, SetValue and the
    // like change only the items.
    SyncTree();
    m_changed = false;
    int rows = 0;
    for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::All); *it; ++it)
        if (!(*it)->parent() || (*it)->parent()->isExpanded())
            ++rows;
    // With a font height of 14 a row takes 18 pixels, so five rows give 5 * 18 + 20 = 110.
    const int rowHeight = std::max(16, m_tree->fontMetrics().height() + 4);
    const int height = rows * rowHeight + 20;
    QPoint below = mapToGlobal(QPoint(0, this->height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Opens upwards only when there is too little room below and enough above; otherwise it
        // stays below. With a screen area from 0 to 1039, a box at 1000 that is 24 high and a list
        // of 110, 1024 + 110 passes 1034 and 1000 - 110 = 890 is free, so the list starts at 890.
        if (below.y() + height > area.bottom() - 5 && mapToGlobal(QPoint(0, 0)).y() - height > area.top() + 5)
            below.setY(mapToGlobal(QPoint(0, 0)).y() - height);
    }
    m_tree->resizeColumnToContents(0);
    m_tree->setGeometry(QRect(below, QSize(std::max(width(), m_tree->columnWidth(0) + 13), height)));
    m_tree->show();
    m_tree->setFocus();
}

void CCheckComboBox::hidePopup()
{
    // Hiding the tree sends a Hide event through eventFilter, which announces the change and
    // clears the flag. The test below then finds only changes made while the tree was not showing,
    // so there is one signal either way.
    if (m_tree && m_tree->isVisible())
        m_tree->hide();
    if (m_changed) {
        m_changed = false;
        emit selectionChanged();
    }
}

bool CCheckComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (m_tree && watched == m_tree->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // The second of two quick clicks arrives as a double click, and has to toggle like the
        // first.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            QTreeWidgetItem* node = m_tree->itemAt(at);
            // The branch sign left of the item still opens and closes it.
            if (mouse->button() != Qt::LeftButton || !node || !m_tree->visualItemRect(node).contains(at))
                break;
            m_tree->setCurrentItem(node);
            ToggleItem(node->data(0, kIndexRole).toInt());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            QTreeWidgetItem* node = m_tree->itemAt(at);
            // The press ticked it already.
            if (mouse->button() == Qt::LeftButton && node && m_tree->visualItemRect(node).contains(at))
                return true;
            break;
        }
        default:
            break;
        }
    }
    if (watched == m_tree) {
        // A popup also closes by itself on a click elsewhere, without hidePopup being called; this
        // catches that.
        if (event->type() == QEvent::Hide && m_changed) {
            m_changed = false;
            emit selectionChanged();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                hidePopup();
                return true;
            }
            // Consumed here, so that the tree does not toggle the same box a second time.
            if (key->key() == Qt::Key_Space && m_tree->currentItem()) {
                ToggleItem(m_tree->currentItem()->data(0, kIndexRole).toInt());
                return true;
            }
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CCheckComboBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
        m_items.ClearToDefault();
        Refresh();
        emit selectionChanged();
        return;
    // Swallowed, since a space would otherwise count as a printable character below and start a
    // search.
    case Qt::Key_Space:
        return;
    case Qt::Key_F4:
    case Qt::Key_Up:
    case Qt::Key_Down:
        showPopup();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint()) {
        // A negative result means no item matched and nothing changed, so there is no signal; the
        // key is used up all the same.
        if (m_items.PickByCharacter(typed.at(0)) >= 0) {
            SyncTree();
            Refresh();
            emit selectionChanged();
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CCheckComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The native list holds just one empty line, so the text to draw has to be put in here.
    option.currentText = m_items.ShownText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
