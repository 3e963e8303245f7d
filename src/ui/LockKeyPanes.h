#pragma once

#include "ui/LockKeys.h"

#include <QWidget>

class QLabel;

// The status bar's CAP, NUM and SCRL panes: each shows its text (strings
// 59137 to 59139) while its lock is on and stays blank, at the same width,
// while it is off. The panes watch every key event of the application.
//
// Guarantees:
// - A key event that Qt hands on to a parent widget counts once.
class CLockKeyPanes : public QWidget
{
    Q_OBJECT

public:
    explicit CLockKeyPanes(QWidget* parent = nullptr);
    ~CLockKeyPanes() override;

    // The text a pane shows now (empty while its lock is off).
    QString paneText(CLockKeys::Lock lock) const;
    const CLockKeys& locks() const { return m_locks; }
    // Shows the states again (after a language change: the texts too).
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CLockKeys m_locks;
    QLabel* m_panes[CLockKeys::kLockCount] = {};
    const QEvent* m_lastEvent = nullptr;
    quint64 m_lastTimestamp = 0;
};
