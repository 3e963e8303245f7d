// The context menu of the data controls (the linked-record edit and the
// report list): cut, copy, paste and delete, select all, then open, mark
// and notes. Each entry is enabled and named as the record views' command
// of that number is for the control, and runs on the control.
#pragma once

#include <QPoint>

#include <memory>

class QContextMenuEvent;
class QMenu;
class QWidget;

// The menu for a control; each action's data is its command number.
std::unique_ptr<QMenu> MakeDataControlMenu(QWidget* control);
// Shows the menu at the mouse, or from the keyboard at the control's
// bottom-left corner, and runs the chosen command.
void ShowDataControlMenu(QWidget* control, const QContextMenuEvent* event);
