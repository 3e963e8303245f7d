#pragma once

#include <QString>

class QWidget;

// A window that answers commands of the main window's menus, toolbars and
// keys. The main frame routes every command to the active window first,
// through this, and runs its own handler only when the window does not act
// on it; a menu entry is enabled while the active window or the frame can
// act, and shows the window's own text for it where the window gives one.
//
// Every window the frame opens implements it (record views, the database
// browser, the options, query and page windows); a window without commands
// of its own answers none.
class CCommandTarget
{
public:
    virtual ~CCommandTarget() = default;
    // Whether the window acts on the command now.
    virtual bool IsCommandEnabled(int command) = 0;
    // Runs it; false when the window did not act on it.
    virtual bool OnCommand(int command) = 0;
    // The text the menus show for the command while the window is active;
    // empty where the menu keeps its own text.
    virtual QString CommandLabel(int command)
    {
        Q_UNUSED(command);
        return {};
    }
};

// The command target of a window the frame holds (the view its frame
// shows); none for a window without commands.
CCommandTarget* CommandTargetOf(QWidget* view);
