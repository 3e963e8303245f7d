// The rules the program keeps for its menus; Qt draws them (owner drawing,
// shortcut alignment, mnemonics, the maximised child's buttons in the menu
// bar are Qt's own). Commands carry their command id as the action's data;
// a command that is also a toolbar button shows that button's image.
#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

class QMdiSubWindow;
class QMenu;

// Gives every action of the menu and its sub-menus whose command id has a
// toolbar image that image (an action with an image of its own keeps it).
// Returns how many actions got one.
int AddToolbarImages(QMenu* menu, const QHash<int, QIcon>& toolbarImages);

// The window list at the end of the Window menu: "&1 title" to "&9 title",
// the active window checked, and after nine windows one item (string 2927)
// for the rest. Each item shows its window's icon, which the window has by
// its kind. Earlier window-list items are replaced.
inline constexpr int kFirstWindowCommand = 0xFF00;
void FillWindowList(QMenu* windowMenu, const QList<QMdiSubWindow*>& windows, const QMdiSubWindow* active);
// The text of window-list item number (from 1) for a title.
QString WindowListItemText(int number, const QString& title);
