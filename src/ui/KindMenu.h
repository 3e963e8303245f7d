#pragma once

#include "prefs/TemplateMenus.h"

#include <QList>
#include <QString>

class QMainWindow;
class QMenu;

// One kind of chart or report in its menu.
struct KindMenuItem
{
    QString text;       // the kind's name in the menu
    QString objectName; // the name of its entry (tests find it by it)
    int submenu = 0;    // its template menu (TemplateSubmenus() index)
};

// A menu of the main window, before its Window menu, with one entry per
// kind: the kind's default options, or, when saved option files of the kind
// are listed, a submenu of the default and the files. The entries run the
// template commands through the frame and need an open database; the menu
// is made again each time it opens, so that files saved since show. A
// second call for the same object name returns the menu made first.
QMenu* AddKindMenu(QMainWindow& frame, const QString& title, const QString& objectName, const QList<KindMenuItem>& items);

// The template submenus of the chart and report kinds, chart kinds first,
// each in the order of its kind table.
QList<TemplateSubmenu> KindTemplateSubmenus();

// Hands the kinds' template submenus to the preferences, which fill them
// from the option files found; the chart and report windows do it when
// they register.
void InstallKindTemplateSubmenus();

// The index of the template submenu whose default entry is command; -1 for
// none.
int TemplateSubmenuOfCommand(int command);
