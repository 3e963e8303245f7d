/*
 * Offers a Qt combo box through index-based calls that check the index before touching an entry.
 * Text, item data and the mark are kept in the combo box's own items under separate roles, so they
 * move together when rows are inserted or deleted. The mark's role is what IsItemMarked reads;
 * font and colour only show it.
 */
#include "ui/MyComboBox.h"

#include <QBrush>
#include <QFont>
#include <QPalette>

CMyComboBox::CMyComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

void CMyComboBox::ResetContent()
{
    clear();
}

int CMyComboBox::AddString(const QString& text)
{
    addItem(text, QVariant::fromValue<qint64>(0));
    return count() - 1;
}

int CMyComboBox::InsertString(int index, const QString& text)
{
    // -1 appends, and so does an index equal to count(); anything beyond that is refused.
    if (index == -1)
        index = count();
    if (index < 0 || index > count())
        return -1;
    insertItem(index, text, QVariant::fromValue<qint64>(0));
    return index;
}

int CMyComboBox::DeleteString(int index)
{
    if (!IsValid(index))
        return -1;
    removeItem(index);
    return count();
}

int CMyComboBox::GetCount() const
{
    return count();
}

QString CMyComboBox::GetLBText(int index) const
{
    return IsValid(index) ? itemText(index) : QString();
}

bool CMyComboBox::SetItemData(int index, qint64 data)
{
    if (!IsValid(index))
        return false;
    setItemData(index, QVariant::fromValue<qint64>(data), Qt::UserRole);
    return true;
}

qint64 CMyComboBox::GetItemData(int index) const
{
    // A stored -1 looks the same as a bad index to the caller.
    return IsValid(index) ? itemData(index, Qt::UserRole).toLongLong() : -1;
}

int CMyComboBox::SetCurSel(int index)
{
    // An index out of range clears the selection, and -1 is returned.
    setCurrentIndex(IsValid(index) ? index : -1);
    return currentIndex();
}

int CMyComboBox::GetCurSel() const
{
    return currentIndex();
}

void CMyComboBox::MarkItem(int index, bool set)
{
    if (!IsValid(index))
        return;
    setItemData(index, set ? QVariant(true) : QVariant(), kMarkedRole);
    if (set) {
        QFont marked = font();
        marked.setItalic(true);
        setItemData(index, marked, Qt::FontRole);
        setItemData(index, QBrush(palette().color(QPalette::Link)), Qt::ForegroundRole);
    } else {
        // Invalid variants remove the overrides, so the entry is drawn in the list's ordinary font
        // and colour again.
        setItemData(index, QVariant(), Qt::FontRole);
        setItemData(index, QVariant(), Qt::ForegroundRole);
    }
}

bool CMyComboBox::IsItemMarked(int index) const
{
    return IsValid(index) && itemData(index, kMarkedRole).toBool();
}
