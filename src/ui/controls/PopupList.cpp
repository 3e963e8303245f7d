/*
 * A single-selection list that acts as its own pop-up client. A press selects the row under the
 * pointer, a release over a row or Enter accepts, and Hiding then emits the selected row unless
 * the pop-up was cancelled.
 */
#include "ui/controls/PopupList.h"

CPopupList::CPopupList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int CPopupList::GetSelectedRow() const
{
    for (int row = 0; row < count(); ++row) {
        if (item(row)->isSelected())
            return row;
    }
    return -1;
}

bool CPopupList::CanShow()
{
    setFrameShape(QFrame::Box);
    return true;
}

void CPopupList::Shown()
{
    setFocus();
}

void CPopupList::Hiding(bool cancelled)
{
    // The row is -1 when the list was accepted with nothing selected, so receivers of chosen must
    // check it.
    if (!cancelled)
        emit chosen(GetSelectedRow());
}

int CPopupList::KeyDown(int key)
{
    return (key == Qt::Key_Return || key == Qt::Key_Enter) ? kAccept : kNotHandled;
}

int CPopupList::ButtonDown(const QPoint& point)
{
    if (QListWidgetItem* hit = itemAt(point)) {
        clearSelection();
        hit->setSelected(true);
        setCurrentItem(hit);
    }
    return kHandled;
}

int CPopupList::ButtonUp(const QPoint& point)
{
    return itemAt(point) ? kAccept : kNotHandled;
}
