// The anchor geometry of the control layout and the splitter bars' ratios.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/Profile.h"
#include "ui/ControlLayout.h"
#include "ui/xSplitterWnd.h"
#include "ui/ySplitterWnd.h"

namespace {

// Each row: the flags, the parent's size now and the rectangle the control
// registered at (10, 10, 50 x 20) takes, in a parent first 200 x 100.
TEST(ControlLayout, AnchorFlagsMoveTheEdgesByTheirShareOfTheChange)
{
    struct Case {
        unsigned flags;
        int width;
        int height;
        QRect expected;
    };
    const Case cases[] = {
        {0x5, 300, 160, {10, 10, 50, 20}},     // left and top fixed
        {0x6, 300, 160, {110, 10, 50, 20}},    // follows the right edge
        {0x7, 300, 160, {10, 10, 150, 20}},    // stretches across
        {0x9, 300, 160, {10, 70, 50, 20}},     // follows the bottom
        {0xA, 300, 160, {110, 70, 50, 20}},    // follows the bottom-right corner
        {0xF, 300, 160, {10, 10, 150, 80}},    // both ways
        {0x20, 300, 160, {60, 10, 50, 20}},    // stays centred: half the change
        {0x43, 300, 160, {10, 40, 150, 20}},   // moves down by half the height change
        {0x87, 300, 160, {10, 10, 150, 50}},   // grows by half the height change
        {0x4B, 300, 160, {10, 40, 150, 50}},   // top half, bottom all
        {0x1000 | 0x8000, 300, 160, {10, 30, 50, 40}}, // a third and two thirds
        {0x40, 200, 79, {10, -1, 50, 20}},     // half of -21 rounds down to -11
        {0x40000, 300, 100, {15, 10, 75, 20}}, // scaled while wider ...
        {0x40000, 150, 100, {10, 10, 50, 20}}, // ... not while narrower
        {0x20000, 150, 100, {8, 10, 37, 20}},  // scaled while narrower ...
        {0x20000, 300, 100, {10, 10, 50, 20}}, // ... not while wider
        {0x80000, 200, 160, {10, 22, 50, 20}}, // centre scaled while taller, height kept
        {0x0 | 0x4, 300, 160, {10, 10, 50, 20}},
        // Quarters and three quarters across: dx 100 gives 25, 50, 75.
        {0x100, 300, 160, {35, 10, 50, 20}},
        {0x100 | 0x2, 300, 160, {35, 10, 125, 20}},
        {0x100 | 0x20, 300, 160, {35, 10, 75, 20}},
        {0x10 | 0x2, 300, 160, {60, 10, 100, 20}},
        {0x800000, 300, 160, {85, 10, 50, 20}},
        {0x800000 | 0x2, 300, 160, {85, 10, 75, 20}},
        {0x200, 300, 160, {35, 10, 50, 20}},
        {0x1 | 0x20, 300, 160, {10, 10, 100, 20}},
        {0x1 | 0x200, 300, 160, {10, 10, 75, 20}},
        {0x1 | 0x400000, 300, 160, {10, 10, 125, 20}},
        // Down: dy 60 gives 15, 20, 30, 40.
        {0x4 | 0x800, 300, 160, {10, 10, 50, 35}},
        {0x80 | 0x400, 300, 160, {10, 25, 50, 35}},
        {0x4 | 0x2000, 300, 160, {10, 10, 50, 40}},
        {0x8 | 0x4000, 300, 160, {10, 50, 50, 40}},
        {0x1000, 300, 160, {10, 30, 50, 20}},
        {0x4000, 300, 160, {10, 50, 50, 20}},
        {0x400, 300, 160, {10, 25, 50, 20}},
        {0x800, 300, 160, {10, 25, 50, 20}},
        {0x100000 | 0x200000, 300, 160, {10, 16, 50, 32}}, // scaled while taller ...
        {0x100000 | 0x200000, 300, 80, {10, 10, 50, 20}},  // ... not while shorter
        {0x80000, 200, 80, {10, 10, 50, 20}},
        // Thirds round towards zero: dy -20 gives -6 and -14.
        {0x1000 | 0x8000, 200, 80, {10, 4, 50, 12}},
        {0x8 | 0x4000, 200, 80, {10, -4, 50, 14}},
    };
    for (const Case& c : cases) {
        CLayoutSizes sizes;
        sizes.initialWidth = 200;
        sizes.initialHeight = 100;
        sizes.width = c.width;
        sizes.height = c.height;
        sizes.frameWidth = c.width;
        EXPECT_EQ(AnchoredRect(c.flags, QRect(10, 10, 50, 20), 0, 0, sizes), c.expected)
            << "flags 0x" << std::hex << c.flags << std::dec << " at " << c.width << " x " << c.height;
    }
}

TEST(ControlLayout, AReferenceWidthScalesOnlyBelowIt)
{
    CLayoutSizes sizes;
    sizes.initialWidth = 200;
    sizes.initialHeight = 100;
    sizes.height = 100;
    sizes.width = sizes.frameWidth = 300; // wider than at the start, narrower than the reference
    EXPECT_EQ(AnchoredRect(kAnchorShrinkScaleX, QRect(10, 10, 50, 20), 0, 400, sizes), QRect(8, 10, 37, 20));
    sizes.width = sizes.frameWidth = 500;
    EXPECT_EQ(AnchoredRect(kAnchorShrinkScaleX, QRect(10, 10, 50, 20), 0, 400, sizes), QRect(10, 10, 50, 20));
}

TEST(ControlLayout, ASqueezedControlShrinksTowardsItsTopLimit)
{
    CLayoutSizes sizes;
    sizes.initialWidth = 200;
    sizes.initialHeight = 100;
    sizes.width = 200;
    sizes.height = 80; // 20 less: room 40 becomes 20
    EXPECT_EQ(AnchoredRect(kAnchorSqueeze, QRect(10, 30, 50, 20), 10, 50, sizes), QRect(10, 20, 50, 10));
    sizes.height = 120; // growing never squeezes
    EXPECT_EQ(AnchoredRect(kAnchorSqueeze, QRect(10, 30, 50, 20), 10, 50, sizes), QRect(10, 30, 50, 20));
    sizes.height = 40; // no room left: collapsed onto the top limit
    EXPECT_EQ(AnchoredRect(kAnchorSqueeze, QRect(10, 30, 50, 20), 10, 50, sizes), QRect(10, 10, 50, 0));
}

TEST(ControlLayout, RepositionsRegisteredControlsAndHidesClippedOnes)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* stretched = new QWidget(&parent);
    stretched->setGeometry(10, 10, 50, 20);
    auto* corner = new QWidget(&parent);
    corner->setGeometry(150, 70, 40, 20);
    auto* clipped = new QWidget(&parent);
    clipped->setGeometry(150, 10, 40, 20);
    CControlLayout layout;
    EXPECT_EQ(layout.AddControl(nullptr, 0x5), nullptr);
    EXPECT_EQ(layout.AddControl(stretched, 0), nullptr) << "flags 0 register nothing";
    layout.AddControl(stretched, 0x7);
    layout.AddControl(corner, 0xA);
    layout.AddControl(clipped, 0x5 | kAnchorHideWhenClipped);
    EXPECT_EQ(layout.initialSize(), QSize(200, 100));
    parent.resize(160, 130);
    layout.Reposition(&parent);
    EXPECT_EQ(stretched->geometry(), QRect(10, 10, 10, 20));
    EXPECT_EQ(corner->geometry(), QRect(110, 100, 40, 20));
    EXPECT_TRUE(clipped->isHidden());
    parent.resize(260, 100);
    layout.Reposition(&parent);
    EXPECT_FALSE(clipped->isHidden()) << "back once it fits";
    EXPECT_EQ(stretched->geometry(), QRect(10, 10, 110, 20));
    parent.resize(200, 100);
    layout.Reposition(&parent);
    EXPECT_EQ(corner->geometry(), QRect(150, 70, 40, 20)) << "back at the registered place";
}

TEST(ControlLayout, FreeWidthGoesToTheNarrowestButtonsFirst)
{
    struct Case {
        QList<int> widths;
        int free;
        QList<int> expected;
    };
    const Case cases[] = {
        {{50, 80, 60}, 10, {60, 80, 60}},       // the narrowest alone reaches 60
        {{50, 80, 60}, 30, {70, 80, 70}},       // levelled at 60, then 10 more each
        {{50, 80, 60}, 95, {95, 95, 95}},       // everyone levelled, the rest shared
        {{50, 50}, 5, {53, 52}},                // the narrowest also takes the remainder
        {{40, 90}, 0, {40, 90}},
    };
    for (const Case& c : cases) {
        QList<int> ids;
        for (int i = 0; i < c.widths.size(); ++i)
            ids.append(i);
        const CGroupFit fit = DistributeFreeWidth(c.widths, ids, c.free);
        EXPECT_EQ(fit.widths, c.expected);
        int sum = 0;
        for (int i = 0; i < c.widths.size(); ++i)
            sum += fit.widths[i] - c.widths[i];
        EXPECT_EQ(sum, c.free) << "all the free width is given out";
    }
}

// A left pane (10..110), a bar (115..120) and a right pane (125..390).
struct SplitDialog
{
    SplitDialog()
    {
        dialog.resize(400, 200);
        left = new QWidget(&dialog);
        left->setGeometry(10, 10, 100, 100);
        right = new QWidget(&dialog);
        right->setGeometry(125, 10, 265, 100);
        placeholder = new QWidget(&dialog);
        placeholder->setGeometry(115, 10, 5, 100);
        bar = new CxSplitterWnd(&dialog);
        bar->BindWithControl(&dialog, placeholder);
        bar->AddFirstPaneControl(left);
        bar->AddSecondPaneControl(right);
    }
    QWidget dialog;
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    QWidget* placeholder = nullptr;
    CxSplitterWnd* bar = nullptr;
};

TEST(SplitterBar, MeasuresAndStoresItsRatioThenKeepsItThroughResizes)
{
    Profile::RemoveEntry(QStringLiteral("Display"), QStringLiteral("SplitterRatios"));
    {
        SplitDialog split;
        split.bar->RecalcLayout(3);
        EXPECT_DOUBLE_EQ(split.bar->ratio(), 100.0 / 365.0);
        EXPECT_EQ(std::lround(CSplitterBar::StoredRatio(3) * 1e9), std::lround(1e9 * 100.0 / 365.0));
        EXPECT_EQ(CSplitterBar::StoredRatio(2), 0.0) << "other slots untouched";

        // The right pane grew by 100 with its window: the bar follows the ratio.
        split.right->setGeometry(125, 10, 365, 100);
        split.bar->ApplyRatio();
        EXPECT_EQ(split.bar->x(), 142);
        EXPECT_EQ(split.left->geometry(), QRect(10, 10, 127, 100));
        EXPECT_EQ(split.right->geometry(), QRect(152, 10, 338, 100));
    }
    {
        // A later run reads the ratio instead of measuring.
        CSplitterBar::StoreRatio(3, 0.5);
        SplitDialog split;
        split.bar->RecalcLayout(3);
        EXPECT_DOUBLE_EQ(split.bar->ratio(), 0.5);
        split.bar->ApplyRatio();
        EXPECT_EQ(split.left->width(), 183);
        EXPECT_EQ(split.right->width(), 182);
    }
}

TEST(SplitterBar, DragsStayInTheRoomAndAStillDragReportsNothing)
{
    Profile::RemoveEntry(QStringLiteral("Display"), QStringLiteral("SplitterRatios"));
    SplitDialog split;
    split.bar->RecalcLayout(4);
    int reported = 0;
    QObject::connect(split.bar, &CSplitterBar::moved, [&](int distance) { reported += distance; });
    EXPECT_EQ(split.bar->MoveBy(0), 0);
    EXPECT_EQ(reported, 0);
    const double before = CSplitterBar::StoredRatio(4);
    EXPECT_EQ(split.bar->MoveBy(-1000), -95) << "no closer than the minimum to the left pane's start";
    EXPECT_EQ(split.bar->x(), 20);
    EXPECT_EQ(split.left->geometry(), QRect(10, 10, 5, 100));
    EXPECT_EQ(reported, -95);
    EXPECT_NE(CSplitterBar::StoredRatio(4), before) << "a drag stores the new ratio";
    int low = 0;
    int high = 0;
    split.bar->DragRange(low, high);
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 380 - 5);
}

// Along the bar's axis: a first pane 10..110, the bar 115..120 and a second
// pane 125..390, each 100 across; a bar of either orientation.
struct AxisSplit
{
    explicit AxisSplit(bool horizontal)
        : horizontal(horizontal)
    {
        dialog.resize(horizontal ? QSize(600, 200) : QSize(200, 600));
        first = new QWidget(&dialog);
        first->setGeometry(Along(10, 100));
        second = new QWidget(&dialog);
        second->setGeometry(Along(125, 265));
        mover = new QWidget(&dialog);  // keeps its size and moves with the bar
        mover->setGeometry(Along(80, 20).translated(horizontal ? QPoint(0, 120) : QPoint(120, 0)));
        auto* placeholder = new QWidget(&dialog);
        placeholder->setGeometry(Along(115, 5));
        if (horizontal)
            bar = new CxSplitterWnd(&dialog);
        else
            bar = new CySplitterWnd(&dialog);
        bar->BindWithControl(&dialog, placeholder);
        bar->AddFirstPaneControl(first);
        bar->AddFirstPaneControl(mover, CSplitterBar::kMovesWithBar);
        bar->AddSecondPaneControl(second);
    }
    QRect Along(int start, int extent) const
    {
        return horizontal ? QRect(start, 10, extent, 100) : QRect(10, start, 100, extent);
    }
    int Start(const QWidget* w) const { return horizontal ? w->x() : w->y(); }
    int Extent(const QWidget* w) const { return horizontal ? w->width() : w->height(); }
    void GrowSecond(int by)
    {
        QRect r = second->geometry();
        if (horizontal)
            r.setWidth(r.width() + by);
        else
            r.setHeight(r.height() + by);
        second->setGeometry(r);
    }
    bool horizontal;
    QWidget dialog;
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    QWidget* mover = nullptr;
    CSplitterBar* bar = nullptr;
};

TEST(SplitterBar, StoredRatiosPlaceTheBarInEitherOrientation)
{
    struct Case {
        double ratio;   // stored; 0 measures the panes instead
        int grow;       // the second pane grows with its window by this much
        int firstExtent;
        int barStart;
        int secondStart;
        int secondExtent;
    };
    const Case cases[] = {
        {0.5, 0, 183, 198, 208, 182},           // 182.5 rounds up
        {0.25, 0, 91, 106, 116, 274},           // the bar moves back
        {0.75, 100, 349, 364, 374, 116},        // 348.75 of 465
        {100.0 / 365.0, 100, 127, 142, 152, 338},
        {100.0 / 365.0, 0, 100, 115, 125, 265}, // already there: nothing moves
        {0.0, 100, 127, 142, 152, 338},         // measured 100 of 365, then kept
    };
    for (const bool horizontal : {true, false}) {
        for (const Case& c : cases) {
            Profile::RemoveEntry(QStringLiteral("Display"), QStringLiteral("SplitterRatios"));
            if (c.ratio > 0)
                CSplitterBar::StoreRatio(6, c.ratio);
            AxisSplit split(horizontal);
            split.bar->RecalcLayout(6);
            split.GrowSecond(c.grow);
            split.bar->ApplyRatio();
            const std::string what = (horizontal ? "x " : "y ") + std::to_string(c.ratio) + " +" + std::to_string(c.grow);
            EXPECT_EQ(split.Start(split.first), 10) << what;
            EXPECT_EQ(split.Extent(split.first), c.firstExtent) << what;
            EXPECT_EQ(split.Start(split.bar), c.barStart) << what;
            EXPECT_EQ(split.Start(split.second), c.secondStart) << what;
            EXPECT_EQ(split.Extent(split.second), c.secondExtent) << what;
            EXPECT_EQ(split.Extent(split.mover), 20) << what << ": a control moving with the bar keeps its size";
            EXPECT_EQ(split.Start(split.mover) + 20, c.barStart - 15) << what << ": and its gap to the bar";
            const double stored = CSplitterBar::StoredRatio(6);
            EXPECT_NEAR(stored, c.ratio > 0 ? c.ratio : 100.0 / 365.0, 1e-9) << what << ": applying stores nothing new";
        }
    }
    // A reset ratio leaves the bar where it is.
    AxisSplit split(true);
    split.bar->RecalcLayout(6);
    split.bar->ResetRatio();
    EXPECT_EQ(CSplitterBar::StoredRatio(6), 0.0);
    split.GrowSecond(100);
    split.bar->ApplyRatio();
    EXPECT_EQ(split.bar->x(), 115);
}

} // namespace
