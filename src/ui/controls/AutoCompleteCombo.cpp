/*
 * Runs one edit at a time: Fill loads the choices and resets the state, keys then move the
 * selection or end the edit, and EndEdit emits the result and hides the combo. Picking an entry
 * with the mouse ends in EndEdit as well. In drop-down lists, typed characters gather in a buffer
 * shared by all combos, so Fill empties it before a new edit begins.
 */
#include "ui/controls/AutoCompleteCombo.h"

#include "ui/controls/AutoCompleteList.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// One buffer and one timer for every combo: only the open one gets keys.
QString g_typeAhead;

// Built at first use. It is single-shot, and starting it again restarts the second, so the buffer
// empties one second after the last key.
QTimer& TypeAheadTimer()
{
    static QTimer* timer = [] {
        auto* made = new QTimer;
        made->setSingleShot(true);
        made->setInterval(1000);
        QObject::connect(made, &QTimer::timeout, [] { g_typeAhead.clear(); });
        return made;
    }();
    return *timer;
}

} // namespace

CAutoCompleteCombo::CAutoCompleteCombo(bool dropList, QWidget* parent)
    : QComboBox(parent)
{
    setEditable(!dropList);
    m_list = new CAutoCompleteList(this);
    setView(m_list);
    setMaxVisibleItems(20);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0) {
            setCurrentIndex(index);
            EndEdit();
        }
    });
}

QString CAutoCompleteCombo::typeAheadBuffer() { return g_typeAhead; }

void CAutoCompleteCombo::expireTypeAhead()
{
    TypeAheadTimer().stop();
    g_typeAhead.clear();
}

void CAutoCompleteCombo::Fill(int row, int column, const QStringList& choices, int initialSelection)
{
    m_row = row;
    m_column = column;
    m_endKey = 0;
    m_cancelled = false;
    // Rearms EndEdit, which does nothing once this flag is set; a combo that is used again must go
    // through Fill first.
    m_ended = false;
    expireTypeAhead();
    clear();
    addItems(choices);
    setCurrentIndex(initialSelection);
    setFocus();
}

int CAutoCompleteCombo::FindString(int start, const QString& text, bool exact) const
{
    return m_list->FindString(start, text, exact);
}

int CAutoCompleteCombo::SelectString(int start, const QString& text)
{
    const int found = FindString(start, text, false);
    if (found >= 0)
        setCurrentIndex(found);
    return found;
}

void CAutoCompleteCombo::EndEdit()
{
    if (m_ended)
        return;
    // Set before the popup closes and the signal goes out, so a slot that leads back here cannot
    // report the edit twice.
    m_ended = true;
    const QString text = m_cancelled ? QString() : currentText();
    // A cancelled edit reports index 0, which is also the first choice, so the index alone does
    // not tell a cancel; the empty text and an end key of 27 or -27 go with it.
    const int index = m_cancelled ? 0 : currentIndex();
    hidePopup();
    // The list takes the focus back before the combo hides.
    emit editEnded(m_row, m_column, text, index, m_endKey);
    hide();
}

bool CAutoCompleteCombo::event(QEvent* event)
{
    // Tab and Shift+Tab end the edit instead of moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QComboBox::event(event);
}

void CAutoCompleteCombo::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int key = event->key();
    int code = 0;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        code = 9;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        code = 13;
    else if (key == Qt::Key_Escape)
        code = 27;
    else if (!event->text().isEmpty())
        code = event->text().at(0).unicode();
    else
        code = key;
    // The sign carries Shift: Enter gives 13, Shift+Tab gives -9.
    m_endKey = (shift || key == Qt::Key_Backtab) ? -code : code;
    if (code == 9 || code == 13 || code == 27) {
        TypeAheadTimer().stop();
        m_cancelled = code == 27;
        EndEdit();
        return;
    }
    if (!isEditable() && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        g_typeAhead += event->text();
        // Searching from -1 starts at the first entry every time, so the longer prefix is matched
        // afresh and not from the current selection onwards.
        SelectString(-1, g_typeAhead);
        TypeAheadTimer().start();
        return;
    }
    if (!isEditable() && key == Qt::Key_Backspace) {
        g_typeAhead.chop(1);
        // Once the buffer is empty the selection stays where it was.
        if (!g_typeAhead.isEmpty())
            SelectString(-1, g_typeAhead);
        TypeAheadTimer().start();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CAutoCompleteCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Losing the focus to the combo's own drop-down is no end.
    if (view() && view()->isVisible())
        return;
    // This way out does not pass through EndEdit, so it emits no editEnded itself.
    hidePopup();
    hide();
}
