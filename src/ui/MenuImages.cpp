/*
 * Puts toolbar icons on menu commands and rebuilds the window list in the Window menu. The icon
 * pass matches the command id in each action's data and descends into sub-menus. The list pass
 * finds its own earlier items by a property set on them, so the menu's other items stay in place.
 * Both do nothing for a null menu.
 */
#include "ui/MenuImages.h"

#include "platform/MessageBoxes.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

constexpr int kStrMoreWindows = 2927;
constexpr int kListedWindows = 9;
const char* const kWindowListProperty = "tamrixWindowList";

} // namespace

int AddToolbarImages(QMenu* menu, const QHash<int, QIcon>& toolbarImages)
{
    if (!menu)
        return 0;
    int given = 0;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            given += AddToolbarImages(sub, toolbarImages);
            continue;
        }
        // An action without data, such as a separator, fails the conversion, so it is not taken
        // for command 0.
        bool isCommand = false;
        const int id = action->data().toInt(&isCommand);
        if (!isCommand || !action->icon().isNull())
            continue;
        if (const auto image = toolbarImages.constFind(id); image != toolbarImages.constEnd()) {
            action->setIcon(image.value());
            action->setIconVisibleInMenu(true);
            ++given;
        }
    }
    return given;
}

QString WindowListItemText(int number, const QString& title)
{
    // A title's own "&" is not a mnemonic.
    QString escaped = title;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The title goes in last, so a "%1" inside it stays as text. Item 2 titled "R&D" gives "&2
    // R&&D".
    return QStringLiteral("&%1 %2").arg(number).arg(escaped);
}

void FillWindowList(QMenu* windowMenu, const QList<QMdiSubWindow*>& windows, const QMdiSubWindow* active)
{
    if (!windowMenu)
        return;
    // actions() returns a list of its own, so items can be removed from the menu during the loop.
    for (QAction* action : windowMenu->actions()) {
        if (action->property(kWindowListProperty).toBool()) {
            windowMenu->removeAction(action);
            delete action;
        }
    }
    if (windows.isEmpty())
        return;
    QAction* separator = windowMenu->addSeparator();
    separator->setProperty(kWindowListProperty, true);
    for (int i = 0; i < windows.size() && i < kListedWindows; ++i) {
        QMdiSubWindow* window = windows.at(i);
        QAction* item = windowMenu->addAction(window->windowIcon(), WindowListItemText(i + 1, window->windowTitle()));
        item->setProperty(kWindowListProperty, true);
        item->setData(kFirstWindowCommand + i);
        item->setCheckable(true);
        item->setChecked(window == active);
        // The window is the connection's context, so an item still in the menu after its window is
        // destroyed does nothing.
        QObject::connect(item, &QAction::triggered, window, [window] {
            if (window->mdiArea())
                window->mdiArea()->setActiveSubWindow(window);
        });
    }
    if (windows.size() > kListedWindows) {
        QAction* more = windowMenu->addAction(LoadMessageString(kStrMoreWindows));
        more->setProperty(kWindowListProperty, true);
        // The nine listed windows use 0xFF00 to 0xFF08, so this item gets 0xFF09.
        more->setData(kFirstWindowCommand + kListedWindows);
    }
}
