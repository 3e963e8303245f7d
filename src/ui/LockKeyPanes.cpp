#include "ui/LockKeyPanes.h"

#include "foundation/StringLoader.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr int kStrFirstLockPane = 59137; // CAP, NUM, SCRL

} // namespace

CLockKeyPanes::CLockKeyPanes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lockPanes"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < CLockKeys::kLockCount; ++i) {
        m_panes[i] = new QLabel(this);
        m_panes[i]->setObjectName(QStringLiteral("pane%1Text").arg(4 + i));
        m_panes[i]->setFrameShape(QFrame::StyledPanel);
        m_panes[i]->setFrameShadow(QFrame::Sunken);
        m_panes[i]->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_panes[i]);
    }
    Refresh();
    qApp->installEventFilter(this);
}

CLockKeyPanes::~CLockKeyPanes()
{
    qApp->removeEventFilter(this);
}

QString CLockKeyPanes::paneText(CLockKeys::Lock lock) const
{
    return m_panes[lock]->text();
}

void CLockKeyPanes::Refresh()
{
    for (int i = 0; i < CLockKeys::kLockCount; ++i) {
        const QString text = ResString(kStrFirstLockPane + i);
        // As wide as its text, on or off, so that the bar does not shift.
        m_panes[i]->setMinimumWidth(m_panes[i]->fontMetrics().horizontalAdvance(text) + 8);
        m_panes[i]->setText(m_locks.IsOn(CLockKeys::Lock(i)) ? text : QString());
    }
}

bool CLockKeyPanes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt offers an unhandled key event to each parent in turn, as the same
        // event object.
        const bool seen = event == m_lastEvent && key->timestamp() == m_lastTimestamp;
        m_lastEvent = event;
        m_lastTimestamp = key->timestamp();
        if (!seen && !key->isAutoRepeat()) {
            // Only X11 reports the modifier mask with the lock bits.
            std::optional<quint32> mask;
            if (QGuiApplication::platformName() == QLatin1String("xcb"))
                mask = key->nativeModifiers();
            if (m_locks.OnKeyEvent(key->key(), event->type() == QEvent::KeyPress, mask))
                Refresh();
        }
    }
    return QWidget::eventFilter(watched, event);
}
