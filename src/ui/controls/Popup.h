// Shows an existing control as a free-floating drop-down under (or above)
// an anchor rectangle, lets a client decide what keys and clicks mean, and
// puts the control back when the drop-down closes: by a choice, by Esc, or
// because the user clicked elsewhere.
//
// Guarantees:
// - The drop-down lies inside the screen: right-aligned with the anchor when
//   it would pass the right edge, above the anchor when it would pass the
//   bottom.
// - The client's Hiding runs exactly once per Display.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>

class CPopupClient
{
public:
    virtual ~CPopupClient() = default;
    enum Result : int { kNotHandled = 0, kHandled = 1, kAccept = 2, kCancel = 3 };
    virtual bool CanShow() { return true; }
    virtual void Shown() {}
    virtual void Hiding(bool cancelled) = 0;
    virtual int KeyDown(int key) { Q_UNUSED(key); return kNotHandled; }
    virtual int ButtonDown(const QPoint& point) { Q_UNUSED(point); return kNotHandled; }
    virtual int ButtonUp(const QPoint& point) { Q_UNUSED(point); return kNotHandled; }
};

class CPopup : public QFrame
{
    Q_OBJECT

public:
    CPopup();
    ~CPopup() override;

    // Where a drop-down of that size goes for the anchor on that screen.
    static QPoint Place(const QSize& size, const QRect& anchor, const QRect& screen);

    // Lifts the control into the drop-down and shows it; false (and the
    // pop-up deletes itself later) when there is no control or the client
    // refuses.
    bool Display(QWidget* control, QWidget* owner, const QRect& anchor, CPopupClient* client);
    void Close(bool cancelled, bool focusBack);
    bool IsOpen() const { return m_open; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_control;
    CPopupClient* m_client = nullptr;
    QPointer<QWidget> m_previousParent;
    bool m_closing = false;
    bool m_open = false;
};
