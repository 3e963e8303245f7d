// The coloured tab strip: disabled tabs are never selected, by program,
// mouse or keyboard; marks; the picture at the strip's right end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include "ui/controls/ColorTabCtrl.h"

namespace {

// A strip of five tabs, with the given ones disabled and the given one current.
struct Strip
{
    // Selects the current tab before any tab is disabled, while all five are still enabled. A tab
    // that is both current and in the disabled list would lose the selection again, because
    // EnableTab moves on from a tab it disables. Each disabling must succeed or the test using the
    // strip reports a failure.
    explicit Strip(std::initializer_list<int> disabled, int current = 0)
    {
        for (int i = 0; i < 5; ++i)
            tabs.addTab(QStringLiteral("Tab %1").arg(i));
        // Gives the tabs real rectangles, which Click needs to find the centre of a tab.
        tabs.resize(500, 30);
        tabs.setCurrentIndex(current);
        for (int index : disabled)
            EXPECT_TRUE(tabs.EnableTab(index, false));
    }
    // sendEvent delivers the key straight to the strip before it returns, so the test needs no
    // focus and can check the new index at once.
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&tabs, &press);
    }
    // Sends a press without a release, so a selection has to happen on the press itself.
    void Click(int index)
    {
        const QPointF at = tabs.tabRect(index).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, tabs.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&tabs, &press);
    }
    CColorTabCtrl tabs;
};

// Tabs 0, 1 and 4 stay enabled. From 1 to 2 is a distance of one forward: 2 and 3 are skipped, 4
// becomes current and SetCurSel returns the old index 1.
TEST(ColorTabCtrl, SetCurSelRedirectsOnlyArrowMovesOntoDisabledTabs)
{
    // Tabs 2 and 3 disabled. Each row: current, requested, resulting current
    // (the request fails with -1 when it cannot be redirected).
    struct Case {
        int current;
        int target;
        int result;
    };
    const Case cases[] = {
        {1, 2, 4},   // one step forward skips 2 and 3
        {4, 3, 1},   // one step back skips 3 and 2
        {0, 4, 4},   // an enabled tab is selected as asked
        {1, 3, -1},  // two steps onto a disabled tab: refused
        {0, 2, 1},   // the distance equals the target (a wrap from 0): backward from 2 to 1
        {4, 0, 0},   // enabled: as asked
    };
    for (const Case& c : cases) {
        // A fresh strip per row keeps the rows independent. Each row starts on an enabled tab,
        // since disabling the current one would already move the selection.
        Strip strip({2, 3}, c.current);
        const int expected = c.result;
        const int previous = strip.tabs.SetCurSel(c.target);
        EXPECT_EQ(strip.tabs.currentIndex(), expected == -1 ? c.current : expected)
            << "from " << c.current << " to " << c.target;
        EXPECT_EQ(previous, expected == -1 ? -1 : c.current);
    }
}

TEST(ColorTabCtrl, ArrowKeysSkipDisabledTabsAndWrapAtBothEnds)
{
    // One strip serves all steps, so each expected index is the start of the next step. With 1 and
    // 4 disabled the keys travel over 0, 2 and 3: Right from 3 passes 4 and wraps to 0, and Left
    // from 0 passes 4 and lands on 3.
    Strip strip({1, 4}, 0);
    const struct {
        int key;
        int expected;
    } steps[] = {
        {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Right, 0}, {Qt::Key_Left, 3},
        {Qt::Key_Up, 2}, {Qt::Key_Up, 0}, {Qt::Key_Down, 2},
    };
    for (const auto& step : steps) {
        strip.Key(step.key);
        EXPECT_EQ(strip.tabs.currentIndex(), step.expected);
    }
}

TEST(ColorTabCtrl, ClicksOnDisabledTabsOrWhileThePageRefusesChangeNothing)
{
    Strip strip({3}, 0);
    strip.Click(3);
    EXPECT_EQ(strip.tabs.currentIndex(), 0);
    bool mayLeave = false;
    int asked = 0;
    // The check captures both variables by reference, so changing mayLeave later changes its
    // answer without installing it again, and asked counts every call.
    strip.tabs.setLeaveCheck([&] { ++asked; return mayLeave; });
    strip.Click(2);
    EXPECT_EQ(strip.tabs.currentIndex(), 0);
    EXPECT_EQ(asked, 1);
    mayLeave = true;
    strip.Click(2);
    EXPECT_EQ(strip.tabs.currentIndex(), 2);
    EXPECT_TRUE(strip.tabs.SelectTab(3)) << "one step onto a disabled tab goes on to the next";
    EXPECT_EQ(strip.tabs.currentIndex(), 4);
    // The three calls are the refused click, the accepted click and the redirected SelectTab.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(strip.tabs.SelectTab(3)) << "a step back onto 3 goes on to 2";
    EXPECT_EQ(strip.tabs.currentIndex(), 2);
    strip.tabs.EnableTab(1, false);
    ASSERT_TRUE(strip.tabs.SelectTab(4));
    // Read only now, because the two selections since the last count asked the page as well.
    const int before = asked;
    EXPECT_FALSE(strip.tabs.SelectTab(1)) << "three steps onto a disabled tab";
    EXPECT_EQ(strip.tabs.currentIndex(), 4);
    EXPECT_EQ(asked, before) << "a target that cannot be selected does not ask the page";
}

TEST(ColorTabCtrl, EnablingAndDisablingKeepsOneEnabledCurrentTab)
{
    Strip strip({}, 4);
    EXPECT_FALSE(strip.tabs.EnableTab(5, false));
    EXPECT_FALSE(strip.tabs.EnableTab(-1, true));
    EXPECT_TRUE(strip.tabs.EnableTab(0, true)) << "unchanged";
    ASSERT_TRUE(strip.tabs.EnableTab(4, false));
    EXPECT_EQ(strip.tabs.currentIndex(), 0) << "the next enabled tab after the last is the first";
    EXPECT_FALSE(strip.tabs.IsTabEnabled(4));
    // None of these tabs is current, so the selection stays on 0 while the other tabs go. Tab 0 is
    // then the last enabled one, and disabling it is refused.
    for (int i = 1; i < 4; ++i)
        ASSERT_TRUE(strip.tabs.EnableTab(i, false));
    EXPECT_FALSE(strip.tabs.EnableTab(0, false)) << "the only enabled tab";
    EXPECT_TRUE(strip.tabs.IsTabEnabled(0));
    EXPECT_EQ(strip.tabs.currentIndex(), 0);
}

TEST(ColorTabCtrl, MarksAreKeptPerTab)
{
    Strip strip({}, 1);
    EXPECT_TRUE(strip.tabs.SetTabMark(1, true));
    EXPECT_TRUE(strip.tabs.SetTabMark(3, true));
    EXPECT_TRUE(strip.tabs.SetTabMark(3, true)) << "unchanged";
    EXPECT_FALSE(strip.tabs.SetTabMark(7, true));
    // Checks all five tabs, so a mark that spills onto a neighbour is noticed.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(strip.tabs.IsTabMarked(i), i == 1 || i == 3) << i;
    strip.tabs.SubclassTabControl();
    EXPECT_FALSE(strip.tabs.IsTabMarked(3)) << "attaching clears the marks";
}

TEST(ColorTabCtrl, ThePictureCyclesOnlyForClicksOnIt)
{
    Strip strip({});
    EXPECT_EQ(strip.tabs.NextIcon(5), -1) << "no picture shown";
    strip.tabs.SetIconFlags(1);
    EXPECT_EQ(strip.tabs.NextIcon(5), -1) << "no pictures";
    // The width sets the range that counts as a hit: NextIcon takes a distance from the strip's
    // right end, and with 32 pixels both 0 and 32 hit while 33 misses.
    QPixmap picture(32, 16);
    picture.fill(Qt::red);
    strip.tabs.SetIconList({picture, picture, picture});
    EXPECT_EQ(strip.tabs.NextIcon(33), -1) << "left of the picture";
    EXPECT_EQ(strip.tabs.NextIcon(10), 1);
    EXPECT_EQ(strip.tabs.NextIcon(0), 2);
    EXPECT_EQ(strip.tabs.NextIcon(32), 0) << "back to the first";
    // Three pictures have the indexes 0 to 2, so 3 is refused.
    EXPECT_FALSE(strip.tabs.SetIcon(3));
    EXPECT_TRUE(strip.tabs.SetIcon(2));
    EXPECT_EQ(strip.tabs.iconIndex(), 2);
}

} // namespace
