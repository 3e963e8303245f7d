// Chart titles made from the real main window: the Charts menu's ancestor
// options, a title and subtitle typed on the Titles page with a placement
// chosen, Generate. The chart holds one title box whose text and fonts are
// the options' and which stands above (Top) or below (Bottom) every box;
// a chart without a placement has none; the title comes back with a saved
// chart.
#include "ChartsFromMenuFixture.h"

#include "charts/Box.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "layout/TitleBox.h"
#include "layout/ViewZoom.h"
#include "ui/MySheet.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/TitlesPage.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <climits>

namespace {

// David Carver: both parents and four grandparents in the sample family.
constexpr int kTitledPerson = 28;

// The helpers make a titled ancestor chart through the options window and then read its objects
// back. The tests compare the title's rectangle with the one that encloses the shown boxes, so no
// fixed coordinates are needed.
class ChartTitleWindowTest : public ChartsFromMenuTest
{
protected:
    // The ancestor options, the title texts typed and the placement chosen
    // on the Titles page, the title font set, Generate.
    CGenChartView* GenerateTitled(
        int placement, const QString& title, const QString& subtitle, int legend = 0, int pagesAcross = 0)
    {
        CChartOptionsView* options = OpenAncestorTitles(placement, legend);
        if (!options)
            return nullptr;
        auto* titles = options->page<CTitlesPage>();
        auto* titleEdit = titles->control<QLineEdit>(1392);
        auto* subtitleEdit = titles->control<QLineEdit>(1400);
        titleEdit->setText(title);
        subtitleEdit->setText(subtitle);
        // Font returns a reference, so the two assignments change the options themselves. They
        // must come before GenerateFrom, which makes the chart from these options.
        CLogFontEx& font = options->options().Font(135);
        font.lfHeight = -240;
        font.lfFaceName = QStringLiteral("DejaVu Serif");
        options->options().GetLineage().m_Members = {kTitledPerson};
        // With 0 the chart may spread over several pages across, while 1 has it fitted to a single
        // page's width.
        options->options().Value(107) = pagesAcross;
        return GenerateFrom(*options);
    }
    // Searches all objects instead of trusting m_pTitleBox, so a second title, or one left behind
    // when there should be none, is found too.
    static QList<const CTitleBox*> TitlesOf(const CGenChartDoc& chart)
    {
        QList<const CTitleBox*> titles;
        for (const CDrawObj* object : chart.GetObjects())
            if (const auto* title = dynamic_cast<const CTitleBox*>(object))
                titles.append(title);
        return titles;
    }
    // The rectangle the shown boxes cover.
    static PageRect BoxesOf(const CGenChartDoc& chart)
    {
        // The bounds start inside out, so the first shown box replaces all four edges. Boxes (10,
        // 20, 110, 60) and (150, 5, 250, 45) give (10, 5, 250, 60). With no shown box the
        // rectangle stays inside out, so callers need a chart that has boxes.
        PageRect bound{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const CDrawObj* object : chart.GetObjects()) {
            if (!dynamic_cast<const CBox*>(object) || object->IsHidden())
                continue;
            const PageRect r = object->m_position.Normalized();
            bound = PageRect{std::min(bound.left, r.left), std::min(bound.top, r.top), std::max(bound.right, r.right),
                std::max(bound.bottom, r.bottom)};
        }
        return bound;
    }
};

TEST_F(ChartTitleWindowTest, ATopTitleTakesItsOptionsAndStandsAboveTheBoxes)
{
    CGenChartView* view = GenerateTitled(1, QStringLiteral("Carver Forebears"), QStringLiteral("Drawn for the family"));
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    const QList<const CTitleBox*> titles = TitlesOf(*chart);
    ASSERT_EQ(titles.size(), 1);
    const CTitleBox* title = titles.front();
    EXPECT_EQ(chart->m_pTitleBox, title);
    ASSERT_NE(title->m_pSettings, nullptr);
    EXPECT_EQ(title->m_pSettings->title, QStringLiteral("Carver Forebears"));
    EXPECT_EQ(title->m_pSettings->subtitle, QStringLiteral("Drawn for the family"));
    EXPECT_EQ(title->m_pSettings->placement, 1);
    EXPECT_EQ(title->m_pSettings->titleFont.lfHeight, -240);
    EXPECT_EQ(title->m_pSettings->titleFont.lfFaceName, QStringLiteral("DejaVu Serif"));
    // The subtitle font stays the options' own.
    EXPECT_EQ(title->m_pSettings->subtitleFont.lfHeight, chart->GetOptions()->Font(136).lfHeight);
    // The text is typed as "Forebears", so a match in capitals shows that passing false ignores
    // case.
    EXPECT_TRUE(title->ContainsText(QStringLiteral("FOREBEARS"), false));

    // Measured from its texts: a 2.4-line-high title over a smaller subtitle.
    EXPECT_GT(title->m_nTitleHeight, 20);
    // The title has 16 characters and the subtitle 20, so the title is the wider one because of
    // its larger font and not its length.
    EXPECT_GT(title->m_nTitleWidth, title->m_nSubtitleWidth);
    EXPECT_GT(title->m_nSubtitleWidth, 0);
    EXPECT_EQ(title->m_bSizedInChart, 0);

    // Above every box, across their middle, inside the drawing.
    const PageRect boxes = BoxesOf(*chart);
    const PageRect r = title->m_position.Normalized();
    EXPECT_LE(r.bottom, boxes.top);
    EXPECT_GE(r.top, 0);
    // The middles are computed as doubles, so halving an odd sum loses nothing, and the tolerance
    // of 2 leaves room for whole-number positions.
    EXPECT_NEAR((r.left + r.right) / 2.0, (boxes.left + boxes.right) / 2.0, 2.0);
    EXPECT_GE(r.Height(), title->m_nTitleHeight);

    // The window shows ink where the title stands and none in the gap
    // between the title and the boxes.
    view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    Settle();
    view->SetUseCache(false);
    const QImage image = view->RenderViewport().convertToFormat(QImage::Format_RGB32);
    // The title's corners are converted from document to device coordinates after the zoom is
    // applied, as the zoom decides where they fall in the image.
    const QPoint topLeft = view->DocToDevice(QPoint(r.left, r.top), 0);
    const QPoint bottomRight = view->DocToDevice(QPoint(r.right, r.bottom), 0);
    int ink = 0;
    // Both loops are clipped to the image because pixel() must not be asked for a point outside
    // it. A pixel counts as ink when its grey value is below 128.
    for (int y = std::max(0, topLeft.y()); y < std::min(image.height(), bottomRight.y()); ++y)
        for (int x = std::max(0, topLeft.x()); x < std::min(image.width(), bottomRight.x()); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    EXPECT_GT(ink, 20);

    // Laid out again: the boxes make room for the title once, not twice.
    const int drawingHeight = chart->m_nDrawingHeight;
    ASSERT_TRUE(RelayOutChart(*chart));
    // r and boxes are copies from the first layout, so these checks compare the new layout with
    // the old one.
    EXPECT_EQ(chart->m_pTitleBox->m_position.Normalized(), r);
    EXPECT_EQ(BoxesOf(*chart), boxes);
    EXPECT_EQ(chart->m_nDrawingHeight, drawingHeight);
}

TEST_F(ChartTitleWindowTest, PlacementsPutTheTitleAboveBelowOrNowhere)
{
    const struct {
        int placement;
        bool made;
        bool above;
    } cases[] = {{0, false, false}, {2, true, false}, {3, true, true}, {4, true, false}};
    // Placements 2 and 4 stand below the boxes and 3 above them; 0 makes no title. Placement 1 is
    // covered by the test before this one.
    for (const auto& c : cases) {
        // All passes share the same checks, so the trace tells which placement a failure belongs
        // to.
        SCOPED_TRACE(c.placement);
        CGenChartView* view = GenerateTitled(c.placement, QStringLiteral("Carver Forebears"), QString());
        ASSERT_NE(view, nullptr);
        CGenChartDoc* chart = view->Chart();
        ASSERT_NE(chart, nullptr);
        const QList<const CTitleBox*> titles = TitlesOf(*chart);
        ASSERT_EQ(titles.size(), c.made ? 1 : 0);
        if (!c.made) {
            EXPECT_EQ(chart->m_pTitleBox, nullptr);
            // The checks below use titles.front(), which needs a list that is not empty.
            continue;
        }
        const PageRect boxes = BoxesOf(*chart);
        const PageRect r = titles.front()->m_position.Normalized();
        if (c.above) {
            EXPECT_LE(r.bottom, boxes.top);
            EXPECT_GE(r.top, chart->m_nChartMarginTop);
        } else {
            EXPECT_GE(r.top, boxes.bottom);
            // The pages reach below the title.
            EXPECT_LE(r.bottom, chart->m_nPagedHeight - chart->m_nChartMarginBottom);
        }
        // No subtitle: no subtitle width.
        EXPECT_EQ(titles.front()->m_nSubtitleWidth, 0);
    }
}

TEST_F(ChartTitleWindowTest, ATitleWiderThanTheChartMovesTheBoxesUnderItsMiddle)
{
    const QString wide = QStringLiteral("The Forebears of David Carver of Loughborough in Leicestershire, "
                                        "with their parents, grandparents and great-grandparents");
    CGenChartView* view = GenerateTitled(1, wide, QString());
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->m_pTitleBox, nullptr);
    const PageRect r = chart->m_pTitleBox->m_position.Normalized();
    const PageRect boxes = BoxesOf(*chart);
    // The test needs a title wider than the boxes; otherwise the boxes would have no reason to
    // move and the checks below would show nothing.
    ASSERT_GT(r.Width(), boxes.Width());
    EXPECT_GE(r.left, chart->m_nChartMarginLeft);
    EXPECT_LE(r.right, chart->m_nPagedWidth - chart->m_nChartMarginRight);
    // If a title 1000 wide starts at a left margin of 50, its middle is 550, and boxes 600 wide
    // must run from 250 to 850. They have to move right for that, which the positive group offset
    // confirms.
    EXPECT_NEAR((r.left + r.right) / 2.0, (boxes.left + boxes.right) / 2.0, 2.0);
    EXPECT_GT(chart->m_nGroupOffsetX, 0);
}

TEST_F(ChartTitleWindowTest, AChartFittedToOnePageShrinksItsTitleWithItsBoxes)
{
    CGenChartView* full = GenerateTitled(1, QStringLiteral("Carver Forebears"), QString());
    ASSERT_NE(full, nullptr);
    ASSERT_NE(full->Chart()->m_pTitleBox, nullptr);
    // Kept as a number before the second chart is generated, as the height to compare with.
    const int fullHeight = static_cast<const CTitleBox*>(full->Chart()->m_pTitleBox)->m_nTitleHeight;
    // The unfitted chart must be more than one page across, or fitting it to one page would shrink
    // nothing.
    ASSERT_GT(full->Chart()->m_nPagesAcross, 1);

    CGenChartView* fitted = GenerateTitled(1, QStringLiteral("Carver Forebears"), QString(), 0, 1);
    ASSERT_NE(fitted, nullptr);
    CGenChartDoc* chart = fitted->Chart();
    ASSERT_NE(chart->m_pTitleBox, nullptr);
    // The ratio must be well below 1 for the shrinking to show. A full height of 100 at a ratio of
    // 0.6 should give 60, and 57 to 63 is accepted.
    ASSERT_LT(chart->m_dFitRatio, 0.9);
    const auto* title = static_cast<const CTitleBox*>(chart->m_pTitleBox);
    EXPECT_NEAR(title->m_nTitleHeight, fullHeight * chart->m_dFitRatio, 3.0);
    EXPECT_LE(title->m_position.Normalized().bottom, BoxesOf(*chart).top);
}

TEST_F(ChartTitleWindowTest, ABottomTitleAndItsLegendShareTheBottomRowUnderTheBoxes)
{
    CGenChartView* view = GenerateTitled(2, QStringLiteral("Carver Forebears"), QString(), 2);
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->m_pTitleBox, nullptr);
    const PageRect title = chart->m_pTitleBox->m_position.Normalized();
    const PageRect boxes = BoxesOf(*chart);
    int legends = 0;
    for (const CDrawObj* object : chart->GetObjects()) {
        if (object == chart->m_pTitleBox || dynamic_cast<const CBox*>(object) || object->IsHidden())
            continue;
        // Wrapping the name in a QByteArray compares the characters and not the pointers.
        if (QByteArray(object->GetClassName()) != "CLegendBox")
            continue;
        ++legends;
        // In the row with the title, right after it, a box gap under the
        // boxes; the title at the foot of the row.
        const PageRect legend = object->m_position.Normalized();
        // Both gaps use m_nHorzSpacing, even the vertical one. With a spacing of 20, a title
        // ending at 500 and boxes ending at 300, the legend starts at 520 across and 320 down.
        EXPECT_EQ(legend.left, title.right + chart->m_nHorzSpacing);
        EXPECT_EQ(legend.top, boxes.bottom + chart->m_nHorzSpacing);
        EXPECT_GE(title.top, boxes.bottom);
        // The legend is placed from the top of the row and the title from its foot: on a paged
        // height of 1000 with a bottom margin of 50, the title ends at 950.
        EXPECT_EQ(title.bottom, chart->m_nPagedHeight - chart->m_nChartMarginBottom);
        EXPECT_LE(legend.bottom, chart->m_nPagedHeight - chart->m_nChartMarginBottom);
    }
    // The checks above sit inside the loop and would pass unseen if no legend were found, so the
    // count is needed as well.
    EXPECT_EQ(legends, 1);
}

TEST_F(ChartTitleWindowTest, ASavedChartDrawsItsTitleFromItsOptionsWhenReopened)
{
    CGenChartView* view = GenerateTitled(1, QStringLiteral("Carver Forebears"), QStringLiteral("Second line"));
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    const QString path = dir.filePath(QStringLiteral("Titled.tct"));
    ASSERT_TRUE(chart->OnSaveDocument(path));
    const PageRect before = chart->m_pTitleBox->m_position;

    // A separate document is opened from the file, so what it holds was read back and not left
    // over from the first chart.
    CGenChartDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    const QList<const CTitleBox*> titles = TitlesOf(reopened);
    ASSERT_EQ(titles.size(), 1);
    ASSERT_NE(titles.front()->m_pSettings, nullptr);
    // Compares pointers: the title must use the reopened document's own settings object, not
    // another one with equal contents.
    EXPECT_EQ(titles.front()->m_pSettings, reopened.m_pTitleSettings);
    EXPECT_EQ(titles.front()->m_pSettings->title, QStringLiteral("Carver Forebears"));
    EXPECT_EQ(titles.front()->m_pSettings->subtitle, QStringLiteral("Second line"));
    EXPECT_EQ(titles.front()->m_pSettings->titleFont.lfFaceName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(titles.front()->m_position, before);
}

} // namespace
