// Circular charts in the chart window, made from the real main window: the
// Charts menu's ancestor options, quadrants chosen on the layout page, the
// pedigree fan switched on, Generate. The window draws the rings around one
// centre; a click inside a ring sector selects that box, a click beside the
// rings selects nothing.
#include "ChartsFromMenuFixture.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "ui/MySheet.h"
#include "layout/ViewZoom.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/LayoutPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>

namespace {

// A click as the mouse gives it: pressed and released at the point.
void ClickAt(QWidget* target, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// David Carver: both parents and four grandparents in the sample family.
constexpr int kFanPerson = 28;

class CircularChartWindowTest : public ChartsFromMenuTest
{
protected:
    // The ancestor options from the Charts menu, the quadrants clicked on the
    // layout page, the fan switch and the readable line mode set, Generate.
    CGenChartView* GenerateFan(const QList<int>& quadrantButtons)
    {
        CChartOptionsView* options = OpenChartOptions(CChartOptionsDoc::kAncestor);
        if (!options)
            return nullptr;
        auto* layout = ShowOptionsPage<CLayoutPage>(*options);
        for (const int id : quadrantButtons)
            layout->control<QToolButton>(id)->click();
        auto* fan = layout->control<QCheckBox>(1440);
        EXPECT_TRUE(fan->isEnabled());
        if (!fan->isChecked())
            fan->click();
        layout->control<QComboBox>(1064)->setCurrentIndex(2);
        EXPECT_EQ(options->options().Value(24), 1);
        // The chart's person (as the key individuals page would give it),
        // the boxes filled light yellow.
        options->options().GetLineage().m_Members = {kFanPerson};
        options->options().StyleSets()[0].m_crFill = 0x80FFFF;
        EXPECT_TRUE(options->OnGenerate());
        Settle();
        return ActiveChartView();
    }
    // Boxes by the person's id.
    static const CBox* BoxOf(const CGenChartDoc& chart, int id)
    {
        for (const CDrawObj* object : chart.GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (box && !box->IsHidden() && box->m_pPerson && box->m_pPerson->m_ID == id)
                return box;
        }
        return nullptr;
    }
    // A window point inside a box's sector: shares of its angles and radii.
    static QPoint Inside(const CGenChartView& view, const CGenChartDoc& chart, const CBox& box, double along,
        double across)
    {
        const PageRect r = box.m_position.Normalized();
        const double from = r.top > 0 ? double(r.left) / r.top : 0.0;
        const double to = r.top > 0 ? double(r.right) / r.top : chart.SectorSpan();
        const double radius = r.top + (r.bottom - r.top) * across;
        const QPoint polar(int(std::lround((from + (to - from) * along) * radius)), int(std::lround(radius)));
        return view.DocToDevice(chart.PolarPointToPage(polar).toPoint(), 0);
    }
};

TEST_F(CircularChartWindowTest, AFanIsDrawnRoundItsCentreAndItsSectorsAreClicked)
{
    CGenChartView* view = GenerateFan({1144, 1135}); // the upper half
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->m_nCircular);
    ASSERT_TRUE(chart->m_bFan);
    EXPECT_NEAR(chart->SectorSpan(), 3.14159265, 1e-6);
    // The window opened on the key person's sector: scrolled as far as
    // showing its middle asks, and the middle in view.
    {
        const CBox* key = BoxOf(*chart, kFanPerson);
        ASSERT_NE(key, nullptr);
        const QPoint opened = view->ScrollPosition();
        const QPoint middle = chart->PolarPointToPage(chart->m_FirstPersonCentre).toPoint();
        view->ScrollToDocPoint(middle, 0, true);
        EXPECT_EQ(view->ScrollPosition(), opened);
        const QPoint at = Inside(*view, *chart, *key, 0.5, 0.5);
        EXPECT_TRUE(view->viewport()->rect().contains(at)) << at.x() << "," << at.y();
    }
    // All of it in the window.
    view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    Settle();
    view->SetUseCache(false);
    const QImage image = view->RenderViewport();
    image.save(QStringLiteral("/tmp/h87circ_win_fan.png"));

    // The key person, the parents and the grandparents: seven sectors, the
    // parents' ring on the key person's and the grandparents' on theirs.
    QList<const CBox*> shown;
    for (const CDrawObj* object : chart->GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object); box && !box->IsHidden())
            shown.append(box);
    ASSERT_EQ(shown.size(), 7);
    for (const CBox* box : std::as_const(shown)) {
        SCOPED_TRACE(box->m_pPerson ? box->m_pPerson->m_ID : 0);
        // Inside the sector the window shows the box's fill (in the corners
        // the texts leave free), and a click there selects the box.
        int filled = 0;
        for (const double along : {0.03, 0.97})
            for (const double across : {0.06, 0.94}) {
                const QPoint at = Inside(*view, *chart, *box, along, across);
                ASSERT_TRUE(image.rect().contains(at));
                filled += (image.pixel(at) & 0xFFFFFF) == (QColor(0xFF, 0xFF, 0x80).rgb() & 0xFFFFFF) ? 1 : 0;
            }
        EXPECT_GE(filled, 2);
        EXPECT_EQ(view->ObjectAtDevicePoint(Inside(*view, *chart, *box, 0.5, 0.5)), box);
        ClickAt(view->viewport(), Inside(*view, *chart, *box, 0.3, 0.6));
        ASSERT_EQ(view->Selection().size(), 1);
        EXPECT_EQ(view->Selection().front(), box);
        // The selection's handles stand on the sector's corners: inverted
        // squares, so every pixel there differs from the unselected picture.
        const QImage shown = view->viewport()->grab().toImage();
        for (const auto& [along, across] : {std::pair{0.0, 0.0}, std::pair{1.0, 1.0}, std::pair{0.5, 1.0}}) {
            const QPoint handle = Inside(*view, *chart, *box, along, across);
            int changed = 0;
            for (int dy = -2; dy <= 1; ++dy)
                for (int dx = -2; dx <= 1; ++dx)
                    changed += shown.pixel(handle + QPoint(dx, dy)) != image.pixel(handle + QPoint(dx, dy)) ? 1 : 0;
            EXPECT_GE(changed, 14) << "no handle at " << along << ", " << across;
        }
        // The frame's outer arc crosses the middle angle.
        const QPoint edge = Inside(*view, *chart, *box, 0.5, 1.0);
        int ink = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                ink += qGray(image.pixel(edge + QPoint(dx, dy))) < 100 ? 1 : 0;
        EXPECT_GT(ink, 0);
    }
    // The father's line on the left of a readable fan, the mother's on the right.
    const QPoint centre = view->DocToDevice(chart->CircleCentreOnPage().toPoint(), 0);
    const CBox* key = BoxOf(*chart, kFanPerson);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->m_pPerson, nullptr);
    ASSERT_FALSE(key->m_pPerson->m_ParentFamilies.empty());
    const CIndividualNode* father = key->m_pPerson->m_ParentFamilies.front().family->m_pFather;
    const CIndividualNode* mother = key->m_pPerson->m_ParentFamilies.front().family->m_pMother;
    ASSERT_TRUE(father && mother && BoxOf(*chart, father->m_ID) && BoxOf(*chart, mother->m_ID));
    EXPECT_GT(Inside(*view, *chart, *BoxOf(*chart, mother->m_ID), 0.5, 0.5).x(), centre.x());
    EXPECT_LT(Inside(*view, *chart, *BoxOf(*chart, father->m_ID), 0.5, 0.5).x(), centre.x());

    // Below the half fan and far outside the rings nothing is found.
    view->Select(nullptr, false);
    EXPECT_EQ(view->ObjectAtDevicePoint(centre + QPoint(40, 15)), nullptr);
    ClickAt(view->viewport(), centre + QPoint(-40, 15));
    EXPECT_TRUE(view->Selection().isEmpty());
    // Nothing below the horizon: the key person's texts stand inside the
    // half disc, above the centre.
    int below = 0;
    for (int y = centre.y() + 2; y < centre.y() + 40; ++y)
        for (int x = centre.x() - 80; x <= centre.x() + 80; ++x)
            below += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_EQ(below, 0);
    int above = 0;
    for (int y = centre.y() - 40; y < centre.y() - 3; ++y)
        for (int x = centre.x() - 80; x <= centre.x() + 80; ++x)
            above += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_GT(above, 0) << "the key person's name";
}

TEST_F(CircularChartWindowTest, AFullCircleHasTheKeyPersonInTheMiddle)
{
    CGenChartView* view = GenerateFan({1144, 1135, 1143}); // the opposite quadrant closes the circle
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_NEAR(chart->SectorSpan(), 2 * 3.14159265, 1e-6);
    // All of it in the window.
    view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    Settle();
    const QImage image = view->RenderViewport();
    image.save(QStringLiteral("/tmp/h87circ_win_circle.png"));
    const CBox* key = BoxOf(*chart, kFanPerson);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_position.Normalized().top, 0);
    const QPoint centre = view->DocToDevice(chart->CircleCentreOnPage().toPoint(), 0);
    EXPECT_EQ(view->ObjectAtDevicePoint(centre), key);
    // The name at the centre (small at this zoom: grey, not black).
    int ink = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -30; dx <= 30; ++dx)
            ink += qGray(image.pixel(centre + QPoint(dx, dy))) < 200 ? 1 : 0;
    EXPECT_GT(ink, 10);
    // Its texts laid out again into the disc: no line wider than the
    // square it holds.
    for (const auto& part : key->m_parts) {
        if (!part->IsHidden()) {
            EXPECT_LE(part->m_nWidth, int(key->m_position.Normalized().Height() * 1.42)) << part->m_strText.toStdString();
        }
    }
    // All round: the parents' sectors share the whole circle, and every
    // sector is found under its middle.
    const CIndividualNode* person = key->m_pPerson;
    ASSERT_FALSE(person->m_ParentFamilies.empty());
    double around = 0;
    for (const CIndividualNode* parent :
        {person->m_ParentFamilies.front().family->m_pFather, person->m_ParentFamilies.front().family->m_pMother}) {
        const CBox* box = parent ? BoxOf(*chart, parent->m_ID) : nullptr;
        ASSERT_NE(box, nullptr);
        const PageRect r = box->m_position.Normalized();
        around += double(r.right - r.left) / r.top;
    }
    EXPECT_NEAR(around, 2 * 3.14159265, 0.01);
    for (const CDrawObj* object : chart->GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (box && !box->IsHidden()) {
            EXPECT_EQ(view->ObjectAtDevicePoint(Inside(*view, *chart, *box, 0.5, 0.5)), box) << box->m_nId;
        }
    }
}

} // namespace
