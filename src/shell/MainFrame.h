#pragma once

#include <QIcon>
#include <QMainWindow>

#include "ui/StatusPanes.h"

class QLabel;
class QMdiArea;

// The main window: an MDI frame that hosts every view window, with a status
// bar whose panes show the current researcher (1), the user-interface
// language (2) and the output language (3); pane 0 is the message area.
class CMainFrame : public QMainWindow, public CStatusPanes
{
    Q_OBJECT
public:
    static constexpr int kPaneCount = 4;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The application's main window (the newest frame); none once it is gone.
    static CMainFrame* instance();

    QMdiArea* mdiArea() const { return m_mdiArea; }

    // Sets a status-bar pane's text, padded with a blank on each side, and,
    // when an icon is given, its icon. Panes outside 1 to 3 are ignored.
    void SetPaneTextAndIcon(int pane, const QString& text, const QIcon& icon = QIcon()) override;
    // The pane's text as shown (padded); empty for an unknown pane.
    QString GetPaneText(int pane) const;
    // The icon last given to the pane (null when none).
    QIcon GetPaneIcon(int pane) const;

private:
    struct Pane {
        QLabel* icon = nullptr;
        QLabel* text = nullptr;
        QIcon iconSource;
    };

    const Pane* pane(int index) const;

    QMdiArea* m_mdiArea = nullptr;
    Pane m_panes[kPaneCount];
};
