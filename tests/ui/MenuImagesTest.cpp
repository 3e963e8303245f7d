/*
 * Tests two helpers that edit a menu in place: one gives toolbar images to commands by the number
 * in each action's data, the other rebuilds the window list behind the fixed items.
 */
#include <gtest/gtest.h>

#include "platform/ScopedAppServices.h"
#include "ui/MenuImages.h"

#include "foundation/QStringPrinter.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>

namespace {

// A single solid colour lets a test tell from one pixel which icon an action ended up with.
QIcon MenuSwatch(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 15);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(MenuImages, ToolbarButtonsLendTheirImagesToMenuCommands)
{
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("&Open"));
    open->setData(57601);
    QAction* plain = menu.addAction(QStringLiteral("&About"));
    plain->setData(57664);
    QMenu* sub = menu.addMenu(QStringLiteral("&Recent"));
    QAction* nested = sub->addAction(QStringLiteral("&Save"));
    nested->setData(57603);
    QAction* own = menu.addAction(MenuSwatch(Qt::red), QStringLiteral("&Own"));
    // Same number as the nested command, so an image is on offer here too and only the existing
    // icon stands against it.
    own->setData(57603);
    const QHash<int, QIcon> images{{57601, MenuSwatch(Qt::blue)}, {57603, MenuSwatch(Qt::green)}};
    // Open and Save receive an image. About has no entry in the map and Own already has an icon,
    // so neither counts.
    EXPECT_EQ(AddToolbarImages(&menu, images), 2);
    EXPECT_FALSE(open->icon().isNull());
    EXPECT_FALSE(nested->icon().isNull()) << "sub-menus are searched";
    EXPECT_TRUE(plain->icon().isNull());
    EXPECT_EQ(own->icon().pixmap(16, 15).toImage().pixelColor(2, 2), QColor(Qt::red)) << "an own image stays";
}

TEST(MenuImages, WindowListNumbersNineWindowsAndOffersTheRest)
{
    ScopedAppServices services;
    QMdiArea area;
    QList<QMdiSubWindow*> windows;
    for (int i = 0; i < 11; ++i) {
        auto* child = new QWidget;
        child->setWindowTitle(i == 0 ? QStringLiteral("Smith & Jones.tdb") : QStringLiteral("Window %1").arg(i));
        windows << area.addSubWindow(child);
    }
    QMenu menu;
    menu.addAction(QStringLiteral("&Cascade"));
    FillWindowList(&menu, windows, windows.at(1));
    QStringList texts;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            texts << action->text();
    // Cascade, nine numbered windows and the last entry make 11, with separators left out.
    ASSERT_EQ(texts.size(), 11);
    EXPECT_EQ(texts.at(1), QStringLiteral("&1 Smith && Jones.tdb"));
    EXPECT_EQ(texts.at(9), QStringLiteral("&9 Window 8"));
    EXPECT_EQ(texts.at(10), QStringLiteral("&More Windows..."));
    // Here the separator does count: Cascade is 0, the separator 1, the first window 2 and the
    // active second window 3.
    EXPECT_TRUE(menu.actions().at(3)->isChecked());
    EXPECT_FALSE(menu.actions().at(2)->isChecked());

    FillWindowList(&menu, windows.mid(0, 2), nullptr);
    EXPECT_EQ(menu.actions().size(), 4) << "the old list is replaced, the fixed items stay";
}

} // namespace
