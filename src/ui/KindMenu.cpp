/*
 * Builds main-window menus of chart and report kinds whose entries run template commands.
 * AddKindMenu makes a menu once, fills it, and refills it at each aboutToShow from
 * GetOptionsDoc().TemplateMenus. A KindMenuItem's submenu number indexes both that array and
 * TemplateSubmenus(), so the list from KindTemplateSubmenus has to be installed before a fill can
 * find its kinds, and its order decides which kind a number means.
 */
#include "ui/KindMenu.h"

#include "charts/ChartKinds.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "prefs/TemplateMenus.h"
#include "reportdefs/ReportKinds.h"
#include "ui/FrameHost.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The host is looked up when the entry is triggered, not when the menu is built; with no main
// frame the command is dropped.
void RunTemplateCommand(int command)
{
    if (CFrameHost* host = CFrameHost::Main())
        host->RunCommand(command);
}

QAction* AddCommandEntry(QMenu* menu, const QString& text, int command, bool enabled)
{
    QAction* action = menu->addAction(text);
    action->setData(command);
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, menu, [command] { RunTemplateCommand(command); });
    return action;
}

// Entries are greyed while no database is open when the menu is shown; made
// before that, they stay enabled, and the command's own rule decides.
void FillKindMenu(QMenu* menu, const QList<KindMenuItem>& items, bool showing)
{
    menu->clear();
    const bool database = !showing || AppServices::activeDatabase() != nullptr;
    const auto& submenus = TemplateSubmenus();
    for (const KindMenuItem& item : items) {
        if (item.submenu < 0 || item.submenu >= submenus.size())
            continue;
        // No entries: the kind's item runs the submenu's firstCommandId. One: it runs that entry's
        // commandId. Two or more: they go into a nested menu.
        const QList<TemplateMenuEntry>& entries = GetOptionsDoc().TemplateMenus[size_t(item.submenu)];
        if (entries.size() <= 1) {
            // Only the default options: the kind's entry opens them.
            const int command = entries.isEmpty() ? submenus.at(item.submenu).firstCommandId
                                                  : entries.first().commandId;
            AddCommandEntry(menu, item.text, command, database)->setObjectName(item.objectName);
            continue;
        }
        QMenu* files = menu->addMenu(item.text);
        files->menuAction()->setObjectName(item.objectName);
        files->setEnabled(database);
        for (const TemplateMenuEntry& entry : entries)
            AddCommandEntry(files, entry.text, entry.commandId, database);
    }
}

} // namespace

QMenu* AddKindMenu(QMainWindow& frame, const QString& title, const QString& objectName, const QList<KindMenuItem>& items)
{
    if (auto* existing = frame.menuBar()->findChild<QMenu*>(objectName))
        return existing;
    auto* menu = new QMenu(title, frame.menuBar());
    menu->setObjectName(objectName);
    // insertMenu with a null action appends, so without a Window menu the new one goes last.
    QAction* before = nullptr;
    if (auto* windowMenu = frame.menuBar()->findChild<QMenu*>(QStringLiteral("windowMenu")))
        before = windowMenu->menuAction();
    frame.menuBar()->insertMenu(before, menu);
    FillKindMenu(menu, items, false);
    // The lambda outlives this call, so it holds its own copy of items; with menu as context the
    // connection ends when the menu is destroyed.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, items] { FillKindMenu(menu, items, true); });
    return menu;
}

QList<TemplateSubmenu> KindTemplateSubmenus()
{
    QList<TemplateSubmenu> submenus;
    for (const ChartKindRow& row : ChartKindRows())
        submenus.append({.chart = true, .name = row.menuName, .firstCommandId = row.firstCommandId, .shared = true});
    for (const ReportKindRow& row : ReportKindRows()) {
        // A skipped row takes no index: after 5 chart rows, if only the second report row has no
        // positive id, the third gets index 6.
        if (row.firstCommandId > 0)
            submenus.append({.chart = false, .name = row.menuName, .firstCommandId = row.firstCommandId,
                .shared = row.sharedTemplates});
    }
    return submenus;
}

void InstallKindTemplateSubmenus()
{
    SetTemplateSubmenus(KindTemplateSubmenus());
}

int TemplateSubmenuOfCommand(int command)
{
    const auto& submenus = TemplateSubmenus();
    for (qsizetype i = 0; i < submenus.size(); ++i) {
        // Only a submenu's default command matches, not its saved files; 0 and negative commands
        // give -1 whatever the list holds.
        if (command > 0 && submenus.at(i).firstCommandId == command)
            return int(i);
    }
    return -1;
}
