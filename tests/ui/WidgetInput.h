// Keys and clicks sent to real widgets, as the user gives them: a key press
// and release with the text the key types, mouse presses and releases at a
// point, and showing a window until it is exposed (offscreen).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace Input {

// Gives the text one press of the key would type. Letters come out in lower case unless Shift is
// held, so Key_C gives "c" and Shift with Key_C gives "C". Shift has no effect on the digits and
// the control characters below, and a key not handled here has empty text.
inline QString KeyText(int key, Qt::KeyboardModifiers modifiers)
{
    // Tested before the letters, so that Ctrl+A arrives as a shortcut with empty text and not as a
    // typed "a".
    if (modifiers & Qt::ControlModifier)
        return {};
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(QLatin1Char(char('a' + (key - Qt::Key_A))));
        return (modifiers & Qt::ShiftModifier) ? QString(letter.toUpper()) : QString(letter);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QLatin1Char(char('0' + (key - Qt::Key_0))));
    switch (key) {
    case Qt::Key_Space: return QStringLiteral(" ");
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    default: return {};
    }
}

inline void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // sendEvent returns only after the widget has handled the event, so events on the stack are
    // enough, and the press is finished before the release is made. The widget has to outlive
    // both.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

inline void keyClick(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendKey(widget, key, modifiers, KeyText(key, modifiers));
}

// Types the characters one key at a time.
inline void keyClicks(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        int key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        // Only ASCII letters map onto Key_A to Key_Z: 'Q' becomes 'q', 16 past 'a', hence Key_Q
        // with Shift.
        if (c.isLetter() && c.unicode() < 128) {
            key = Qt::Key_A + (c.toLower().unicode() - 'a');
            if (c.isUpper())
                modifiers = Qt::ShiftModifier;
        } else if (c.isDigit() && c.unicode() < 128) {
            key = Qt::Key_0 + (c.unicode() - '0');
        } else if (c == QLatin1Char(' ')) {
            key = Qt::Key_Space;
        } else {
            // Qt's key codes for printable ASCII equal the characters, so ';' (0x3B) is
            // Key_Semicolon. No Shift is added here; the text sent carries the character itself.
            key = c.unicode();
        }
        SendKey(widget, key, modifiers, QString(c));
    }
}

inline void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                      const QPoint& point, Qt::MouseButtons held)
{
    // Qt's buttons() holds what is still down after the event: the button on a press, nothing on
    // its release. That is why callers pass the held buttons separately.
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void mouseClick(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    SendMouse(widget, QEvent::MouseButtonPress, button, modifiers, point, button);
    SendMouse(widget, QEvent::MouseButtonRelease, button, modifiers, point, Qt::NoButton);
}

// Sends just the double click and its release. The single click that comes first with a real mouse
// is not sent, so call mouseClick before this if the widget depends on it.
inline void mouseDClick(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    SendMouse(widget, QEvent::MouseButtonDblClick, button, modifiers, point, button);
    SendMouse(widget, QEvent::MouseButtonRelease, button, modifiers, point, Qt::NoButton);
}

// Shows the window and lets it be laid out and exposed.
inline bool qWaitForWindowExposed(QWidget* widget)
{
    widget->show();
    // Handling one event can post others, such as layout and paint requests, hence several rounds.
    // None of them waits for time to pass.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return widget->isVisible();
}

} // namespace Input
