// A chart laid out again when it is next drawn, from the real main window:
// a descendant chart made from the Charts menu's options window, boxes
// hidden or deleted in its window; the paint that finds the layout pending
// shows the chart as it stands and lays it out right after, with the
// progress window, so that the boxes close the gaps; Undo shows the boxes
// again and the chart is laid out as it was. Cancel in the progress window
// closes the chart's window.
#include "support/SampleProgramFixture.h"

#include "charts/Box.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "ui/Commands.h"
#include "ui/ProgressWindow.h"
#include "ui/MySheet.h"
#include "views/charts/ChartLineagePage.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"

#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>

#include <functional>
#include <map>

namespace {

using BoxPlaces = std::map<const CDrawObj*, PageRect>;

class ChartLayoutOnDemandTest : public SampleProgramTest
{
protected:
    CGenChartView* ActiveChartView() const
    {
        QMdiSubWindow* window = frame->ActiveChildFrame();
        return window ? qobject_cast<CGenChartView*>(window->widget()) : nullptr;
    }
    // The descendant chart of the sample family's first person, made from
    // the Charts menu's options window.
    CGenChartView* GenerateDescendants()
    {
        EXPECT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
        Settle();
        QMdiSubWindow* window = frame->ActiveChildFrame();
        auto* options = window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
        // After a chart's window closed, the options window the command
        // brought forward.
        for (QMdiSubWindow* open : frame->mdiArea()->subWindowList()) {
            if (!options)
                options = qobject_cast<CChartOptionsView*>(open->widget());
        }
        EXPECT_NE(options, nullptr);
        if (!options)
            return nullptr;
        options->options().GetLineage().m_Members = {1};
        auto* persons = options->page<CChartLineagePage>();
        options->sheet()->SetActivePage(persons);
        QApplication::processEvents();
        persons->control<QRadioButton>(1379)->click();
        EXPECT_TRUE(options->OnGenerate());
        Settle();
        CGenChartView* view = ActiveChartView();
        if (view) {
            view->resize(900, 700);
            Settle();
        }
        return view;
    }
    static BoxPlaces PlacesOf(const CGenChartDoc& chart)
    {
        BoxPlaces places;
        for (const CDrawObj* object : chart.GetObjects())
            if (dynamic_cast<const CBox*>(object) && !object->IsHidden())
                places[object] = object->m_position.Normalized();
        return places;
    }
    // The widest gap between two shown boxes standing side by side on one
    // level.
    static int WidestGapOnALevel(const CGenChartDoc& chart)
    {
        std::map<int, std::vector<PageRect>> levels;
        for (const auto& [object, r] : PlacesOf(chart))
            levels[r.top].push_back(r);
        int widest = 0;
        for (auto& [top, row] : levels) {
            std::sort(row.begin(), row.end(), [](const PageRect& a, const PageRect& b) { return a.left < b.left; });
            for (size_t i = 1; i < row.size(); ++i)
                widest = std::max(widest, row[i].left - row[i - 1].right);
        }
        return widest;
    }
    // Every box still shown stands where it stood or further left and up,
    // as wide as it was, overlapping no other; the rightmost edge moved left.
    static void ExpectClosedUp(const BoxPlaces& before, const CGenChartDoc& chart)
    {
        const BoxPlaces after = PlacesOf(chart);
        int rightBefore = 0, rightAfter = 0;
        for (const auto& [object, r] : before)
            rightBefore = std::max(rightBefore, r.right);
        for (const auto& [object, r] : after) {
            ASSERT_TRUE(before.count(object));
            const PageRect was = before.at(object);
            EXPECT_LE(r.left, was.left);
            EXPECT_LE(r.top, was.top); // a level less deep moves the next ones up
            EXPECT_EQ(r.Width(), was.Width());
            rightAfter = std::max(rightAfter, r.right);
            for (const auto& [other, o] : after) {
                if (other != object) {
                    EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom);
                }
            }
        }
        EXPECT_LT(rightAfter, rightBefore);
    }
};

// While it lives, every pump notes the message of the progress window on
// screen and, when asked, presses its Cancel as a user would.
class ProgressWindowWatch
{
public:
    explicit ProgressWindowWatch(bool pressCancel, std::function<void()> whileShown = {})
        : m_bPressCancel(pressCancel), m_whileShown(std::move(whileShown))
    {
        m_previous = AppServices::installPump([this]() {
            auto* view = dynamic_cast<ProgressWindowView*>(&AppServices::progress().View());
            if (CProgressFrame* window = view ? view->frame() : nullptr; window && window->isVisible()) {
                m_shown = window->messageText();
                if (m_whileShown)
                    m_whileShown();
                if (m_bPressCancel && window->cancelButton()->isEnabled())
                    window->cancelButton()->click();
            }
            QApplication::processEvents();
            return 0;
        });
    }
    ~ProgressWindowWatch() { AppServices::installPump(std::move(m_previous)); }
    ProgressWindowWatch(const ProgressWindowWatch&) = delete;
    ProgressWindowWatch& operator=(const ProgressWindowWatch&) = delete;
    const QString& Shown() const { return m_shown; }

private:
    bool m_bPressCancel;
    std::function<void()> m_whileShown;
    QString m_shown;
    std::function<int()> m_previous;
};

TEST_F(ChartLayoutOnDemandTest, HiddenEndBoxesAreLaidOutAfterTheNextPaintAndUndoLaysTheChartOutAsItWas)
{
    CGenChartView* view = GenerateDescendants();
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    const BoxPlaces original = PlacesOf(*chart);
    const int originalWidth = chart->m_nDrawingWidth;
    const int originalGap = WidestGapOnALevel(*chart);
    ASSERT_GT(originalGap, 0);
    EXPECT_FALSE(chart->LayoutPending());

    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdHideEndBoxes));
    // Hidden, not yet laid out: the shown boxes stand where they stood, and
    // gaps are left where the hidden ones were.
    EXPECT_TRUE(chart->LayoutPending());
    const BoxPlaces hidden = PlacesOf(*chart);
    ASSERT_LT(hidden.size(), original.size());
    for (const auto& [object, r] : hidden)
        EXPECT_EQ(r, original.at(object));
    const int gapWithHoles = WidestGapOnALevel(*chart);
    EXPECT_GT(gapWithHoles, originalGap);

    // The paint shows the chart as it stands and queues the layout; a paint
    // while the layout runs draws nothing (the window's grey stays).
    int paintsDuringLayout = 0, inkDuringLayout = 0;
    ProgressWindowWatch watch(false, [&] {
        ++paintsDuringLayout;
        const QImage during = view->RenderViewport();
        for (int y = 0; y < during.height(); y += 4)
            for (int x = 0; x < during.width(); x += 4)
                inkDuringLayout += during.pixel(x, y) != qRgb(128, 128, 128) ? 1 : 0;
    });
    (void)view->RenderViewport();
    EXPECT_EQ(PlacesOf(*chart), hidden);
    Settle();
    EXPECT_FALSE(chart->LayoutPending());
    // The boxes closed the gaps: the chart is narrower, no box moved right
    // or onto another, every box where a new layout places it.
    EXPECT_LT(chart->m_nDrawingWidth, originalWidth);
    ExpectClosedUp(hidden, *chart);
    const BoxPlaces laidOut = PlacesOf(*chart);
    EXPECT_EQ(laidOut.size(), hidden.size());
    EXPECT_NE(laidOut, hidden);
    // The progress window was shown while the boxes were arranged, and is
    // gone.
    EXPECT_FALSE(watch.Shown().isEmpty());
    EXPECT_FALSE(AppServices::progress().State().exists);
    EXPECT_GT(paintsDuringLayout, 0);
    EXPECT_EQ(inkDuringLayout, 0);
    // Painted afterwards, the chart shows.
    const QImage after = view->RenderViewport();
    int inkAfter = 0;
    for (int y = 0; y < after.height(); y += 4)
        for (int x = 0; x < after.width(); x += 4)
            inkAfter += after.pixel(x, y) != qRgb(128, 128, 128) ? 1 : 0;
    EXPECT_GT(inkAfter, 100);
    ASSERT_TRUE(RelayOutChart(*chart));
    EXPECT_EQ(PlacesOf(*chart), laidOut);

    // Undo: the hidden boxes come back, and the next paint lays the chart
    // out as it was generated.
    ASSERT_TRUE(frame->RunCommand(kCmdUndo));
    EXPECT_TRUE(chart->LayoutPending());
    EXPECT_EQ(PlacesOf(*chart).size(), original.size());
    (void)view->RenderViewport();
    Settle();
    EXPECT_FALSE(chart->LayoutPending());
    EXPECT_EQ(PlacesOf(*chart), original);
    EXPECT_EQ(chart->m_nDrawingWidth, originalWidth);
    // The window is still open.
    EXPECT_EQ(ActiveChartView(), view);
}

TEST_F(ChartLayoutOnDemandTest, CommandsThatHideOrDeleteBoxesAskForALayoutOthersDoNot)
{
    const struct {
        const char* name;
        int command;
        bool select; // one box selected first
        bool pending;
    } cases[] = {
        {"hide end boxes", CGenChartView::kCmdHideEndBoxes, false, true},
        {"hide partner boxes", CGenChartView::kCmdHidePartnerBoxes, false, true},
        {"delete a box", CGenView::kCmdDelete, true, true},
        {"fit the chart", CGenChartView::kCmdFitChart, false, false},
        {"select all", CGenView::kCmdSelectAll, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGenChartView* view = GenerateDescendants();
        ASSERT_NE(view, nullptr);
        CGenChartDoc* chart = view->Chart();
        const BoxPlaces before = PlacesOf(*chart);
        const int widthBefore = chart->m_nDrawingWidth;
        if (c.select) {
            // The last box of the chart: a grandchild at the end of a line.
            const CDrawObj* last = nullptr;
            for (const auto& [object, r] : before)
                if (!last || r.left > before.at(last).left || (r.left == before.at(last).left && r.top > before.at(last).top))
                    last = object;
            view->Select(const_cast<CDrawObj*>(last), false);
        }
        frame->RunCommand(c.command);
        EXPECT_EQ(chart->LayoutPending(), c.pending);
        (void)view->RenderViewport();
        Settle();
        EXPECT_FALSE(chart->LayoutPending());
        if (c.pending) {
            EXPECT_LT(PlacesOf(*chart).size(), before.size());
            // The boxes closed up.
            EXPECT_LT(chart->m_nDrawingWidth, widthBefore);
            ExpectClosedUp(before, *chart);
        } else {
            EXPECT_EQ(PlacesOf(*chart), before);
        }
    }
}

TEST_F(ChartLayoutOnDemandTest, CancelInTheProgressWindowClosesTheChartWindowAtTheNextPaint)
{
    const struct {
        const char* name;
        bool byPump; // the pump cancels, else the window's Cancel is pressed
        int command;
    } cases[] = {
        {"hide end boxes, Cancel pressed", false, CGenChartView::kCmdHideEndBoxes},
        {"hide end boxes, pump stops", true, CGenChartView::kCmdHideEndBoxes},
        {"lay out again, Cancel pressed", false, CGenChartView::kCmdRelayout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGenChartView* view = GenerateDescendants();
        ASSERT_NE(view, nullptr);
        QPointer<CGenChartView> watched(view);
        CGenChartDoc* chart = view->Chart();
        const BoxPlaces before = PlacesOf(*chart);
        const int windows = int(frame->mdiArea()->subWindowList().size());
        {
            ProgressWindowWatch watch(!c.byPump);
            if (c.byPump)
                AppServices::cancelAfterPumps(0);
            frame->RunCommand(c.command);
            (void)view->RenderViewport();
            Settle();
            AppServices::cancelAfterPumps(-1);
            if (!c.byPump) {
                EXPECT_FALSE(watch.Shown().isEmpty());
            }
        }
        Settle();
        // The chart's window is gone, the others stay.
        EXPECT_TRUE(watched.isNull());
        EXPECT_EQ(int(frame->mdiArea()->subWindowList().size()), windows - 1);
        if (!watched.isNull()) {
            EXPECT_TRUE(chart->m_bLayoutCancelled);
            EXPECT_EQ(PlacesOf(*chart).size() <= before.size(), true);
        }
        // A new chart lays out and stays open.
        CGenChartView* again = GenerateDescendants();
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->Chart()->m_bLayoutCancelled);
        EXPECT_EQ(PlacesOf(*again->Chart()).size(), before.size());
    }
}

} // namespace
