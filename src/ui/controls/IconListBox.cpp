/*
 * Fills a wrapping grid of fixed square cells with icons and hands each back by its row.
 */
#include "ui/controls/IconListBox.h"

CIconListBox::CIconListBox(QWidget* parent)
    : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setIconSize(QSize(32, 32));
    setGridSize(QSize(kItemSize + 3, kItemSize + 3));
    setMovement(QListView::Static);
}

int CIconListBox::AddIcon(const QIcon& icon)
{
    // Passing this list as the parent appends the item and gives the list ownership, so its row is
    // the last one.
    auto* item = new QListWidgetItem(icon, QString(), this);
    item->setSizeHint(QSize(kItemSize, kItemSize));
    return row(item);
}

QIcon CIconListBox::GetIcon(int index) const
{
    const QListWidgetItem* shown = index >= 0 ? item(index) : nullptr;
    return shown ? shown->icon() : QIcon();
}
