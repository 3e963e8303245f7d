/*
 * Lifts an existing control into a frameless pop-up window and puts it back under its former
 * parent when the window closes. Display reparents the control and filters its events; eventFilter
 * passes keys and clicks to the client, whose answer may lead to Close. Each way of closing a
 * shown pop-up goes through Close, with m_open and m_closing keeping a second call from doing
 * anything. The client must outlive the shown pop-up, because m_client is a plain pointer, while
 * the widgets are tracked by QPointer.
 */
#include "ui/controls/Popup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

CPopup::CPopup()
    : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

CPopup::~CPopup()
{
    // The control is still a child here and would be deleted with the pop-up, so Close hands it
    // back first.
    if (m_open && !m_closing)
        Close(true, false);
}

// Coordinates are screen pixels, and QRect's right and bottom are the last pixels inside, hence
// the + 1. With a screen 1024 wide, an anchor from 900 to 949 and a control 200 wide, 900 + 200
// passes 1024, so x becomes 950 - 200 = 750.
QPoint CPopup::Place(const QSize& size, const QRect& anchor, const QRect& screen)
{
    int x = anchor.left();
    int y = anchor.bottom() + 1;
    if (x + size.width() > screen.right() + 1)
        x = anchor.right() + 1 - size.width();
    if (y + size.height() > screen.bottom() + 1)
        y = anchor.top() - size.height();
    if (x + size.width() > screen.right() + 1)
        x = screen.right() + 1 - size.width();
    if (y + size.height() > screen.bottom() + 1)
        y = screen.bottom() + 1 - size.height();
    // Left and top are clamped last, so a control larger than the screen shows its top left
    // corner.
    x = qMax(x, screen.left());
    y = qMax(y, screen.top());
    return {x, y};
}

bool CPopup::Display(QWidget* control, QWidget* owner, const QRect& anchor, CPopupClient* client)
{
    if (!control || !client || !client->CanShow()) {
        QTimer::singleShot(0, this, &QObject::deleteLater);
        return false;
    }
    m_owner = owner;
    m_control = control;
    m_client = client;
    m_previousParent = control->parentWidget();
    const QSize size = control->size();
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->virtualGeometry() : QRect(0, 0, 4096, 4096);
    control->setParent(this);
    layout()->addWidget(control);
    control->show();
    control->installEventFilter(this);
    resize(size);
    move(Place(size, anchor, area));
    m_open = true;
    show();
    m_client->Shown();
    return true;
}

void CPopup::Close(bool cancelled, bool focusBack)
{
    if (!m_open || m_closing)
        return;
    // Both flags change before anything else, because hide() below raises hideEvent, which would
    // otherwise close again as a cancel.
    m_closing = true;
    m_open = false;
    // The client is told while the control is still in place, so it can read the selection from
    // it.
    if (m_client)
        m_client->Hiding(cancelled);
    if (m_control) {
        m_control->removeEventFilter(this);
        m_control->hide();
        layout()->removeWidget(m_control);
        m_control->setParent(m_previousParent);
    }
    hide();
    if (focusBack && m_owner)
        m_owner->setFocus();
    // Deletion is deferred, since Close can be running inside this object's own eventFilter.
    deleteLater();
}

bool CPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control && m_client && m_open) {
        int result = CPopupClient::kNotHandled;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                Close(true, true);
                return true;
            }
            result = m_client->KeyDown(key->key());
        } else if (event->type() == QEvent::MouseButtonPress) {
            result = m_client->ButtonDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            result = m_client->ButtonUp(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        if (result == CPopupClient::kAccept || result == CPopupClient::kCancel) {
            Close(result == CPopupClient::kCancel, true);
            return true;
        }
        if (result == CPopupClient::kHandled)
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

void CPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // A click elsewhere closes a Qt pop-up: that is a cancel.
    if (m_open && !m_closing)
        Close(true, false);
}
