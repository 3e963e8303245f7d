/*
 * Fills a combo box whose rows carry an integer and an optional mark, and turns a left press on
 * two special rows into a signal. Marks sit in a hash keyed by row number, while their look is
 * written to the item's font role.
 */
#include "ui/controls/EventComboBox.h"

#include "ui/controls/ControlNotify.h"

#include <QMouseEvent>

namespace {
// The pseudo entries that ask the owner to act.
constexpr int kActingEntryA = -5;
constexpr int kActingEntryB = -6;
} // namespace

CEventComboBox::CEventComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

int CEventComboBox::AddEntry(const QString& text, int data)
{
    addItem(text, data);
    const int index = count() - 1;
    if (data < 0) {
        QFont pseudo = font();
        pseudo.setItalic(true);
        setItemData(index, pseudo, Qt::FontRole);
    }
    return index;
}

void CEventComboBox::SetItemState(int index, int state)
{
    if (index < 0 || index >= count())
        return;
    if (state)
        m_states.insert(index, state);
    else
        m_states.remove(index);
    // The font is built afresh from the widget's, so italic is worked out again from the data;
    // otherwise marking a pseudo entry would drop its slant.
    QFont shown = font();
    shown.setItalic(itemData(index).toInt() < 0);
    shown.setBold(state != 0);
    setItemData(index, shown, Qt::FontRole);
}

bool CEventComboBox::IsItemEnabled(int) const
{
    return true;
}

bool CEventComboBox::PressButton()
{
    const int index = currentIndex();
    // With nothing selected the data counts as 0, so the list opens as usual.
    const int data = index >= 0 ? itemData(index).toInt() : 0;
    if (data != kActingEntryA && data != kActingEntryB)
        return false;
    ListNotification note;
    note.code = 0x8006;
    note.row = index;
    note.column = 0;
    note.text = itemText(index);
    note.value = data;
    emit actionRequested(note);
    return true;
}

void CEventComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && PressButton())
        return;
    QComboBox::mousePressEvent(event);
}
