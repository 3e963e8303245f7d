#pragma once

#include <QIcon>
#include <QString>

// The panes of the main window's status bar as the views and pickers below
// the shell see them: the shell's main window implements it, so code that
// shows a state in a pane needs no shell header.
//
// Guarantees:
// - Main returns the newest implementation made; none once that one is
//   destroyed (an older one does not take its place).
// - Used on the user-interface thread only.
class CStatusPanes
{
public:
    // The main window's panes; none without a main window.
    static CStatusPanes* Main();

    // Sets a pane's text and, when an icon is given, its icon.
    virtual void SetPaneTextAndIcon(int pane, const QString& text, const QIcon& icon = QIcon()) = 0;

protected:
    CStatusPanes();
    ~CStatusPanes();
    CStatusPanes(const CStatusPanes&) = delete;
    CStatusPanes& operator=(const CStatusPanes&) = delete;
};

// Shows the text in a pane of the main window's status bar (0 the message
// pane); nothing without a main window.
void SetStatusText(const QString& text, int pane);
