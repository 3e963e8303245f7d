/*
 * Runs a tool window from opening to reported close. Open creates the window on demand; OnOK,
 * OnCancel and OnDeactivate all end it through CloseTool and only then emit toolClosed. Qt's
 * accept and reject are routed into the first two, and a WindowDeactivate event into the third.
 * One file-wide flag, shared by every tool window, makes these handlers return early while a
 * window is being hidden. UpdatePinIcon turns the pin state and the no-icon flag into what is
 * seen.
 */
#include "ui/PinnableDialog.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>

namespace {

// Set while a tool window is being taken down, so that the close requests and
// deactivations its own disappearance causes are not acted on a second time.
bool g_closingTool = false;

// A plain flag is enough instead of a counter: CloseTool tests it before making a guard, so guards
// never nest.
class ClosingGuard
{
public:
    ClosingGuard() { g_closingTool = true; }
    ~ClosingGuard() { g_closingTool = false; }
    ClosingGuard(const ClosingGuard&) = delete;
    ClosingGuard& operator=(const ClosingGuard&) = delete;
};

// A push pin on a 16-unit grid, head up and needle down: stuck in, pinned.
void DrawPin(QPainter& painter)
{
    painter.setPen(QPen(QColor(90, 90, 90), 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 10), QPointF(8, 15));

    const QColor outline(110, 20, 20);
    const QColor body(210, 45, 45);
    painter.setPen(QPen(outline, 1.0));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(4.5, 1.0, 7.0, 3.0), 1.2, 1.2);
    painter.drawRect(QRectF(6.0, 4.0, 4.0, 5.0));
    painter.drawRoundedRect(QRectF(3.0, 9.0, 10.0, 1.8), 0.8, 0.8);
}

// The pinned pin stands upright; the unpinned one lies on its side.
QIcon LoadPinIcon(int id)
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        if (id == CPinnableDialog::kUnpinnedIconId) {
            // Turns about the grid's centre (8, 8) instead of the corner: the needle's tip at (8,
            // 15) lands on (1, 8), pointing left.
            painter.translate(8, 8);
            painter.rotate(90);
            painter.translate(-8, -8);
        }
        DrawPin(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

CPinnableDialog::CPinnableDialog(int templateId, QWidget* parent)
    : CToolsDialog(templateId, parent)
    , m_pinnedIcon(LoadPinIcon(kPinnedIconId))
    , m_unpinnedIcon(LoadPinIcon(kUnpinnedIconId))
{
    // The button must exist before UpdatePinIcon runs, which uses it unchecked.
    m_pinButton = new QToolButton(this);
    m_pinButton->setAutoRaise(true);
    // Clicking the pin leaves the keyboard focus in the control being edited.
    m_pinButton->setFocusPolicy(Qt::NoFocus);
    m_pinButton->setIconSize(QSize(16, 16));
    connect(m_pinButton, &QToolButton::clicked, this, &CPinnableDialog::TogglePinned);
    UpdatePinIcon();
}

bool CPinnableDialog::Open(bool pinned, bool noIcon)
{
    if (!IsCreated() && !Create())
        return false;
    // Taken only once a window exists, so a failed Open changes neither flag.
    m_pinned = pinned;
    m_noIcon = noIcon;
    UpdatePinIcon();
    show();
    raise();
    activateWindow();
    return true;
}

bool CPinnableDialog::CloseTool()
{
    if (g_closingTool)
        return true;
    if (!IsCreated())
        return false;
    // Raised before hide(), which can itself cause a deactivation, and lowered on return, so slots
    // of toolClosed may close other tool windows.
    const ClosingGuard guard;
    hide();
    MarkDestroyed();
    return true;
}

void CPinnableDialog::UpdateFields(bool /*save*/)
{
}

bool CPinnableDialog::OnInitDialog()
{
    const bool ok = CToolsDialog::OnInitDialog();
    UpdatePinIcon();
    return ok;
}

// This version accepts everything; an override that returns false is what keeps OnOK from closing.
bool CPinnableDialog::UpdateData(bool save)
{
    UpdateFields(save);
    return true;
}

void CPinnableDialog::OnOK()
{
    if (g_closingTool)
        return;
    // A value the dialog refuses keeps it open, with or without an owner.
    if (!UpdateData(true))
        return;
    if (!parentWidget()) {
        // Must name the base class: the virtual accept() leads back to OnOK and would recurse
        // without end. The same holds for reject() in OnCancel.
        QDialog::accept();
        return;
    }
    CloseTool();
    emit toolClosed(kResultOK, this);
}

void CPinnableDialog::OnCancel()
{
    if (g_closingTool)
        return;
    if (!parentWidget()) {
        QDialog::reject();
        return;
    }
    CloseTool();
    emit toolClosed(kResultCancel, nullptr);
}

bool CPinnableDialog::OnDeactivate()
{
    if (g_closingTool || m_pinned || !parentWidget() || !IsCreated() || !isVisible())
        return false;
    // The result is not examined, so a refused value does not hold the window open as it does in
    // OnOK.
    UpdateData(true);
    const int result = m_cancelOnDeactivation ? kResultCancel : kResultOK;
    CloseTool();
    emit toolClosed(result, this);
    return true;
}

void CPinnableDialog::TogglePinned()
{
    m_pinned = !m_pinned;
    UpdatePinIcon();
}

void CPinnableDialog::setPinned(bool pinned)
{
    m_pinned = pinned;
    UpdatePinIcon();
}

void CPinnableDialog::UpdatePinIcon()
{
    if (m_noIcon) {
        m_pinButton->hide();
        setContentsMargins(0, 0, 0, 0);
        return;
    }
    const QIcon& icon = m_pinned ? m_pinnedIcon : m_unpinnedIcon;
    setWindowIcon(icon);
    m_pinButton->setIcon(icon);
    m_pinButton->show();
    // The pin keeps a strip of its own above the dialog's controls.
    setContentsMargins(0, m_pinButton->sizeHint().height(), 0, 0);
    PlacePinButton();
}

void CPinnableDialog::accept()
{
    OnOK();
}

void CPinnableDialog::reject()
{
    OnCancel();
}

bool CPinnableDialog::event(QEvent* event)
{
    // The event is swallowed only when the window closed; a pinned or ownerless one passes it on.
    if (event->type() == QEvent::WindowDeactivate && OnDeactivate())
        return true;
    return CToolsDialog::event(event);
}

void CPinnableDialog::resizeEvent(QResizeEvent* event)
{
    CToolsDialog::resizeEvent(event);
    PlacePinButton();
}

void CPinnableDialog::PlacePinButton()
{
    // Sized first because the position depends on the width: 22 wide in a 300 wide dialog gives x
    // = 278. Raising keeps it above controls added later.
    m_pinButton->resize(m_pinButton->sizeHint());
    m_pinButton->move(width() - m_pinButton->width(), 0);
    m_pinButton->raise();
}
