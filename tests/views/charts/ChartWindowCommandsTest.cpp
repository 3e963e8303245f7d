// The chart window's own commands driven from the real main window on the
// sample family (Charts menu -> Descendant options -> Generate, then the
// command): the chart properties dialog without a single selection, hiding
// end boxes and partner boxes with undo, fitting the chart and its frame to
// boxes moved by hand, the chart frame and the background picture drawn,
// and a circular chart fitted to its rings.
#include "ChartsFromMenuFixture.h"

#include "charts/Box.h"
#include "charts/ChartLegend.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/TamrixDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "charts/BoxPart.h"
#include "charts/ChartStyleSet.h"
#include "layout/DrawMediaObj.h"
#include "prefs/OptionsDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "queries/QueryDoc.h"
#include "foundation/SmallUtilities.h"
#include "foundation/StringLoader.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"
#include "ui/Commands.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "views/charts/ChartLineagePage.h"
#include "views/charts/ChartObjectDlg.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartSizeDialog.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/LayoutPage.h"
#include "views/layout/DrawTools.h"
#include "views/layout/GenView.h"
#include "views/layout/LineStyleDialog.h"
#include "views/layout/PageLayoutDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <climits>

#include <functional>
#include <set>

namespace {

// Chart frame values of the options.
constexpr int kFrameOn = 187;
constexpr int kOuterStyle = 144, kOuterWidth = 146, kOuterColour = 166;
constexpr int kInnerStyle = 152, kInnerWidth = 154, kInnerColour = 165;
constexpr int kFrameWidth = 181, kFrameGap = 183;
constexpr int kStretchPicture = 61;

std::set<int> PersonsShown(const CGenChartDoc& chart)
{
    std::set<int> ids;
    for (const CDrawObj* object : chart.GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object); box && !box->IsHidden() && box->m_pPerson)
            ids.insert(box->m_pPerson->m_ID);
    return ids;
}

QList<CBox*> PersonBoxes(const CGenChartDoc& chart)
{
    QList<CBox*> boxes;
    for (CDrawObj* object : chart.GetObjects())
        if (auto* box = dynamic_cast<CBox*>(object); box && box->m_pPerson)
            boxes << box;
    return boxes;
}

class ChartWindowCommandsTest : public ChartsFromMenuTest
{
protected:
    // The descendant chart of a person made from the Charts menu's options
    // window, the options first changed by adjust.
    CGenChartView* GenerateDescendantChart(int personId, const std::function<void(CChartOptionsDoc&)>& adjust = {})
    {
        CChartOptionsView* options = OpenChartOptions(CChartOptionsDoc::kDescendant);
        if (!options)
            return nullptr;
        options->options().GetLineage().m_Members = {personId};
        auto* persons = options->page<CChartLineagePage>();
        options->sheet()->SetActivePage(persons);
        QApplication::processEvents();
        persons->control<QRadioButton>(1379)->click();
        if (adjust)
            adjust(options->options());
        EXPECT_TRUE(options->OnGenerate());
        Settle();
        CGenChartView* view = ActiveChartView();
        if (view) {
            view->resize(900, 700);
            Settle();
        }
        return view;
    }

    static QRect DeviceRect(CGenChartView& view, const PageRect& position)
    {
        return view.DocRectToDevice(position, 0).ToQRect().normalized();
    }

    // Scrolls a page point into the middle of the window at 100 %.
    static void ShowAt(CGenChartView& view, QPoint page)
    {
        view.SetZoomFactor(1.0f, false, true);
        view.ScrollToDocPoint(page, 0, true);
        QApplication::processEvents();
    }
};

// --- Chart properties ---------------------------------------------------------------

TEST_F(ChartWindowCommandsTest, PropertiesWithoutOneSelectedObjectShowTheChartItself)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    // Nothing selected: the chart's own properties.
    EXPECT_TRUE(view->IsCommandEnabled(CGenChartView::kCmdObjectProperties));
    EXPECT_EQ(view->CommandLabel(CGenChartView::kCmdObjectProperties), QStringLiteral("Chart &properties..."));
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdObjectProperties));
    CChartSizeDialog* dialog = view->ChartDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(view->ObjectDialog(), nullptr);
    const QStringList& values = dialog->values();
    ASSERT_EQ(values.size(), 10);
    EXPECT_EQ(values[0], QString::number(chart->GetObjects().size()));
    // Every person shown has a box; the count is theirs.
    EXPECT_EQ(values[1], QString::number(PersonsShown(*chart).size()));
    EXPECT_EQ(values[2], QString::number(chart->m_nFamiliesShown));
    EXPECT_GT(chart->m_nFamiliesShown, 0);
    // One tree, grown from the chosen person; the rows holding people.
    EXPECT_EQ(values[3], QStringLiteral("1"));
    std::set<int> rows;
    for (const CBox* box : PersonBoxes(*chart))
        rows.insert(box->m_position.Normalized().top);
    EXPECT_GE(rows.size(), 2u);
    EXPECT_EQ(values[4], QString::number(rows.size()));
    EXPECT_EQ(values[5], QString::number(chart->m_nLevelCount));
    // Every couple stands side by side as generated.
    EXPECT_EQ(values[6], QStringLiteral("0"));
    EXPECT_EQ(values[7], FormatMeasurement(chart->m_nPagedWidth, false));
    EXPECT_EQ(values[8], FormatMeasurement(chart->m_nPagedHeight, false));
    EXPECT_EQ(values[9], QStringLiteral("%1 x %2").arg(chart->m_nPagesAcross).arg(chart->m_nPagesDown));
    EXPECT_EQ(dialog->field(9)->text(), values[9]);
    EXPECT_EQ(dialog->field(1)->text(), values[1]);

    // One box selected: the object's properties, the chart dialog untouched.
    const QList<CBox*> boxes = PersonBoxes(*chart);
    ASSERT_GE(boxes.size(), 3);
    view->Select(boxes[0], false);
    EXPECT_EQ(view->CommandLabel(CGenChartView::kCmdObjectProperties), QStringLiteral("Object &properties..."));
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdObjectProperties));
    ASSERT_NE(view->ObjectDialog(), nullptr);
    EXPECT_TRUE(view->ObjectDialog()->isVisible());

    // Two selected: the chart again, with its values brought up to date.
    view->Select(boxes[1], true);
    dialog->hide();
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdObjectProperties));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(view->ChartDialog(), dialog); // kept with the view
    EXPECT_EQ(dialog->values()[0], QString::number(chart->GetObjects().size()));

    // A partner's box moved away: its couple is no longer side by side.
    CBox* partner = nullptr;
    for (CBox* box : boxes)
        if (box->m_nBoxFlags & CGenChartDoc::kBoxSecondary)
            partner = box;
    ASSERT_NE(partner, nullptr);
    // Moved to the far left of its row: other boxes stand between the pair.
    partner->MoveTo(partner->m_position.Normalized().Translated(-30000, 0));
    view->Select(nullptr, false);
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdObjectProperties));
    EXPECT_EQ(dialog->values()[6], QStringLiteral("1"));

    // Doubled levels: twice the levels, and only the rows that hold people
    // (a child may hang between two generations) counted as person levels.
    CGenChartView* doubled = GenerateDescendantChart(1, [](CChartOptionsDoc& o) { o.Value(40) = 1; });
    ASSERT_NE(doubled, nullptr);
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdObjectProperties));
    ASSERT_NE(doubled->ChartDialog(), nullptr);
    std::set<int> doubledRows;
    for (const CBox* box : PersonBoxes(*doubled->Chart()))
        doubledRows.insert(box->m_position.Normalized().top);
    EXPECT_EQ(doubled->ChartDialog()->values()[4], QString::number(doubledRows.size()));
    EXPECT_EQ(doubled->ChartDialog()->values()[5], QString::number(doubled->Chart()->m_nLevelCount));
    EXPECT_NE(doubled->ChartDialog()->values()[5], doubled->ChartDialog()->values()[4]);
}

// --- Hiding end boxes and partners ------------------------------------------------------

TEST_F(ChartWindowCommandsTest, EndBoxesAreHiddenFromTheWholeChartOrTheSelectionAndUndoShowsThem)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    const std::set<int> before = PersonsShown(*chart);
    ASSERT_GE(before.size(), 4u);
    // A box ends a line when nobody below or beside it is shown: no child
    // of the person and no partner in the chart.
    std::set<int> ends;
    for (const CBox* box : PersonBoxes(*chart)) {
        if (box->m_nBoxFlags & CGenChartDoc::kBoxSecondary)
            continue;
        bool more = false;
        for (const CFamilyNode* family : box->m_pPerson->m_SpouseFamilies) {
            for (const CIndividualNode* partner : {family->m_pFather, family->m_pMother})
                if (partner && partner != box->m_pPerson && chart->BoxOf(partner))
                    more = true;
            for (const CIndividualNode* child : family->m_Children)
                if (chart->BoxOf(child))
                    more = true;
        }
        if (!more)
            ends.insert(box->m_pPerson->m_ID);
    }
    ASSERT_FALSE(ends.empty());
    ASSERT_LT(ends.size(), before.size());
    EXPECT_EQ(view->CommandLabel(CGenChartView::kCmdHideEndBoxes), QStringLiteral("Hide &end boxes"));
    ASSERT_TRUE(view->IsCommandEnabled(CGenChartView::kCmdHideEndBoxes));
    chart->SetModifiedFlag(false);
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdHideEndBoxes));
    std::set<int> expected;
    for (int id : before)
        if (!ends.count(id))
            expected.insert(id);
    EXPECT_EQ(PersonsShown(*chart), expected);
    EXPECT_TRUE(view->Selection().isEmpty()); // the selection made by the command is gone
    EXPECT_TRUE(chart->IsModified());
    // Undo shows every one of them again.
    ASSERT_TRUE(frame->RunCommand(kCmdUndo));
    EXPECT_EQ(PersonsShown(*chart), before);

    // With a selection: only the end boxes among it, the rest stays selected.
    view->Select(nullptr, false);
    CBox* end = nullptr;
    CBox* inner = nullptr;
    for (CBox* box : PersonBoxes(*chart)) {
        if (box->IsHidden())
            continue;
        if (!end && ends.count(box->m_pPerson->m_ID))
            end = box;
        if (!inner && !ends.count(box->m_pPerson->m_ID) && !(box->m_nBoxFlags & CGenChartDoc::kBoxSecondary))
            inner = box;
    }
    ASSERT_NE(end, nullptr);
    ASSERT_NE(inner, nullptr);
    view->Select(end, false);
    view->Select(inner, true);
    EXPECT_EQ(view->CommandLabel(CGenChartView::kCmdHideEndBoxes), QStringLiteral("Hide the selected &end boxes"));
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdHideEndBoxes));
    EXPECT_TRUE(end->IsHidden());
    EXPECT_FALSE(inner->IsHidden());
    EXPECT_EQ(view->Selection(), QList<CDrawObj*>{inner});
    EXPECT_EQ(PersonsShown(*chart).size(), before.size() - 1);
}

TEST_F(ChartWindowCommandsTest, PartnerBoxesWithNothingBelowThemAreHidden)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    const std::set<int> before = PersonsShown(*chart);
    // In a descendant chart the children hang below the descendant's box:
    // a partner's box has nothing below it, and goes unless the partner
    // has more than one further family.
    std::set<int> partners;
    for (const CBox* box : PersonBoxes(*chart))
        if ((box->m_nBoxFlags & CGenChartDoc::kBoxSecondary) && box->m_pPerson->m_SpouseFamilies.size() <= 2)
            partners.insert(box->m_pPerson->m_ID);
    ASSERT_FALSE(partners.empty());
    EXPECT_EQ(view->CommandLabel(CGenChartView::kCmdHidePartnerBoxes), QStringLiteral("Hide &partner boxes"));
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdHidePartnerBoxes));
    for (const CBox* box : PersonBoxes(*chart))
        EXPECT_EQ(box->IsHidden(), partners.count(box->m_pPerson->m_ID) > 0) << box->m_pPerson->m_ID;
    EXPECT_EQ(PersonsShown(*chart).size(), before.size() - partners.size());
    // Undo brings them back; a descendant's box is never taken.
    ASSERT_TRUE(frame->RunCommand(kCmdUndo));
    EXPECT_EQ(PersonsShown(*chart), before);
    CBox* descendant = chart->BoxOf(chart->DatabaseDoc()->FamilyGraph().FindIndividual(1));
    ASSERT_NE(descendant, nullptr);
    view->Select(descendant, false);
    EXPECT_EQ(view->CommandLabel(CGenChartView::kCmdHidePartnerBoxes), QStringLiteral("Hide the selected &partner boxes"));
    EXPECT_FALSE(frame->RunCommand(CGenChartView::kCmdHidePartnerBoxes));
    EXPECT_FALSE(descendant->IsHidden());
    EXPECT_EQ(view->Selection(), QList<CDrawObj*>{descendant});
}

// --- The chart frame, the background picture and the fit --------------------------

TEST_F(ChartWindowCommandsTest, ChartFrameIsDrawnAroundEveryBoxAndFollowsABoxMovedByHand)
{
    CGenChartView* view = GenerateDescendantChart(1, [](CChartOptionsDoc& options) {
        options.Value(kFrameOn) = 1;
        options.Value(kOuterStyle) = 1;
        options.Value(kOuterWidth) = 6;
        options.Value(kOuterColour) = 0x0000FF; // red
        options.Value(kInnerStyle) = 1;
        options.Value(kInnerWidth) = 4;
        options.Value(kInnerColour) = 0xFF0000; // blue
        options.Value(kFrameWidth) = 500;
        options.Value(kFrameGap) = 400;
    });
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    // The frame margin holds the frame's width and gap.
    EXPECT_EQ(chart->m_nLayoutA, 50 + 40);
    const PageRect frameRect = chart->ChartFrameRect();
    for (const CBox* box : PersonBoxes(*chart)) {
        const PageRect r = box->m_position.Normalized();
        EXPECT_GE(r.left, frameRect.left + chart->m_nLayoutA) << box->m_pPerson->m_ID;
        EXPECT_LE(r.right, frameRect.right - chart->m_nLayoutA + chart->m_nHorzSpacing) << box->m_pPerson->m_ID;
        EXPECT_GE(r.top, frameRect.top + chart->m_nLayoutA) << box->m_pPerson->m_ID;
        EXPECT_LE(r.bottom, frameRect.bottom - chart->m_nLayoutA) << box->m_pPerson->m_ID;
    }
    // Drawn at 100 %: the outer frame red on its line, the inner one blue
    // half the gap (20 units, 0.2 inch) inside, white between them.
    const int middleY = (frameRect.top + frameRect.bottom) / 2;
    ShowAt(*view, QPoint(frameRect.left + 20, middleY));
    QImage image = view->RenderViewport();
    const QRect outer = DeviceRect(*view, frameRect);
    const int y = outer.center().y();
    ASSERT_TRUE(image.rect().contains(outer.left() + 30, y));
    EXPECT_EQ(image.pixel(outer.left() + 1, y), qRgb(255, 0, 0));
    const int inset = int(20 * view->ScreenDpi() / 100.0);
    EXPECT_EQ(image.pixel(outer.left() + inset + 1, y), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(outer.left() + inset / 2, y), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(outer.left() - 6, y), qRgb(255, 255, 255)); // the paper outside

    // The refit: enabled with the frame on, it makes the frame enclose a box
    // moved by hand and leaves the box where it was put.
    ASSERT_TRUE(view->IsCommandEnabled(CGenChartView::kCmdFitChart));
    CBox* moved = PersonBoxes(*chart).front();
    const PageRect home = moved->m_position.Normalized();
    moved->m_position = home.Translated(0, 0);
    moved->m_position.left = frameRect.right + 1500;
    moved->m_position.right = moved->m_position.left + home.Width();
    const int pagedWidth = chart->m_nPagedWidth;
    chart->SetModifiedFlag(false);
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdFitChart));
    EXPECT_TRUE(chart->IsModified());
    EXPECT_EQ(moved->m_position.left, frameRect.right + 1500);
    EXPECT_FALSE(chart->m_bPlaceAnew);
    const PageRect fitted = chart->ChartFrameRect();
    EXPECT_EQ(fitted.right, moved->m_position.right + chart->m_nLayoutA);
    EXPECT_EQ(fitted.top, frameRect.top);
    EXPECT_EQ(chart->m_nPagedWidth, pagedWidth + (fitted.right - frameRect.right));
    for (const CBox* box : PersonBoxes(*chart)) {
        const PageRect r = box->m_position.Normalized();
        EXPECT_GE(r.left, fitted.left + chart->m_nLayoutA);
        EXPECT_LE(r.right, fitted.right - chart->m_nLayoutA);
    }
    ShowAt(*view, QPoint(fitted.right - 20, (fitted.top + fitted.bottom) / 2));
    image = view->RenderViewport();
    const QRect fittedDevice = DeviceRect(*view, fitted);
    EXPECT_EQ(image.pixel(fittedDevice.right() - 1, fittedDevice.center().y()), qRgb(255, 0, 0));
    // Laid out anew, the box goes home and the next refit is a full layout's.
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdRelayout));
    EXPECT_TRUE(chart->m_bPlaceAnew);
    EXPECT_EQ(moved->m_position.Normalized().left, home.left);

    // A box put left of the margin: the objects move right so that the
    // frame and everything stay inside the margins.
    moved->m_position = moved->m_position.Normalized().Translated(-(moved->m_position.Normalized().left + 300), 0);
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdFitChart));
    const PageRect movedRight = chart->ChartFrameRect();
    EXPECT_EQ(movedRight.left, chart->m_nChartMarginLeft);
    EXPECT_EQ(moved->m_position.Normalized().left, movedRight.left + chart->m_nLayoutA);
    for (const CBox* box : PersonBoxes(*chart)) {
        const PageRect r = box->m_position.Normalized();
        EXPECT_GE(r.left, movedRight.left + chart->m_nLayoutA);
        EXPECT_LE(r.right, movedRight.right - chart->m_nLayoutA);
    }
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdRelayout));

    // Page sections turn the frame off, and the refit with it.
    chart->GetOptions()->Value(CChartOptionsDoc::kValuePageSections) = 1;
    EXPECT_FALSE(view->IsCommandEnabled(CGenChartView::kCmdFitChart));
    image = view->RenderViewport();
    ShowAt(*view, QPoint(frameRect.left + 20, middleY));
    image = view->RenderViewport();
    EXPECT_NE(image.pixel(DeviceRect(*view, chart->ChartFrameRect()).left() + 1, y), qRgb(255, 0, 0));
}

TEST_F(ChartWindowCommandsTest, ARefitLeavesALegendOnTheBottomRowOutsideTheFrame)
{
    CGenChartView* view = GenerateDescendantChart(1, [](CChartOptionsDoc& options) {
        options.Value(kFrameOn) = 1;
        options.Value(CChartOptionsDoc::kValueLegendPlacement) = 2;
    });
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    const CDrawObj* legend = nullptr;
    for (const CDrawObj* object : chart->GetObjects())
        if (dynamic_cast<const CChartLegend*>(object))
            legend = object;
    ASSERT_NE(legend, nullptr);
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdFitChart));
    const PageRect fitted = chart->ChartFrameRect();
    int lowest = 0;
    for (const CBox* box : PersonBoxes(*chart))
        lowest = std::max(lowest, box->m_position.Normalized().bottom);
    EXPECT_EQ(fitted.bottom, lowest + chart->m_nLayoutA);
    // The legend on its row is no part of what the frame encloses.
    // The pages still take in the legend.
    EXPECT_GE(chart->m_nPagedHeight, legend->m_position.Normalized().bottom);
}

TEST_F(ChartWindowCommandsTest, WithoutTheFrameNothingIsDrawnAroundAndTheRefitIsOff)
{
    CGenChartView* view = GenerateDescendantChart(1, [](CChartOptionsDoc& options) {
        options.Value(kFrameOn) = 0;
        options.Value(kOuterColour) = 0x0000FF;
    });
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->m_nLayoutA, 0);
    EXPECT_FALSE(view->IsCommandEnabled(CGenChartView::kCmdFitChart));
    EXPECT_FALSE(frame->RunCommand(CGenChartView::kCmdFitChart));
    const PageRect frameRect = chart->ChartFrameRect();
    ShowAt(*view, QPoint(frameRect.left + 20, (frameRect.top + frameRect.bottom) / 2));
    const QImage image = view->RenderViewport();
    const QRect outer = DeviceRect(*view, frameRect);
    int red = 0;
    for (int x = outer.left() - 3; x <= outer.left() + 3; ++x)
        red += image.pixel(x, outer.center().y()) == qRgb(255, 0, 0) ? 1 : 0;
    EXPECT_EQ(red, 0);
}

TEST_F(ChartWindowCommandsTest, BackgroundPictureFillsTheInnerFrameAndIsNeverHit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("meadow.png"));
    QImage green(200, 100, QImage::Format_RGB32);
    green.fill(qRgb(0, 160, 0));
    ASSERT_TRUE(green.save(path));
    CGenChartView* view = GenerateDescendantChart(1, [&](CChartOptionsDoc& options) {
        options.Value(kFrameOn) = 1;
        options.Value(kOuterStyle) = 1;
        options.Value(kOuterColour) = 0x0000FF;
        options.Value(kInnerStyle) = 0; // the inner frame only because of the picture
        options.Value(kFrameWidth) = 500;
        options.Value(kFrameGap) = 400;
        options.Value(kStretchPicture) = 1;
        options.Text(CChartOptionsDoc::kTextBackgroundPicture) = path;
    });
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    auto* picture = dynamic_cast<CDrawMediaObj*>(chart->m_pBackground);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->HasPicture());
    EXPECT_TRUE(picture->m_nFlags & CDrawObj::kNoHitTest);
    EXPECT_EQ(picture->m_pGroup, nullptr);
    // Stretched over the frame less half the gap on every side.
    const PageRect frameRect = chart->ChartFrameRect();
    const PageRect r = picture->m_position.Normalized();
    EXPECT_EQ(r.left, frameRect.left + 20);
    EXPECT_EQ(r.top, frameRect.top + 20);
    EXPECT_EQ(r.right, frameRect.right - 20);
    EXPECT_EQ(r.bottom, frameRect.bottom - 20);
    // Drawn under the boxes: green just inside its corner, the boxes on top.
    ShowAt(*view, QPoint(r.left + 30, r.top + 30));
    const QImage image = view->RenderViewport();
    const QRect device = DeviceRect(*view, r);
    EXPECT_EQ(image.pixel(device.left() + 5, device.top() + 5), qRgb(0, 160, 0));
    EXPECT_NE(image.pixel(device.left() - 5, device.top() + 5), qRgb(0, 160, 0));
    // Never found by a click.
    EXPECT_NE(view->ObjectAtDevicePoint(QPoint(device.left() + 5, device.top() + 5)), picture);

    // Saved and opened again: the picture is still the chart's background,
    // never hit, at its place.
    const QString chartPath = folder.filePath(QStringLiteral("framed.tct"));
    ASSERT_TRUE(chart->OnSaveDocument(chartPath));
    {
        CGenChartDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(chartPath));
        auto* again = dynamic_cast<CDrawMediaObj*>(reopened.m_pBackground);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->m_nFlags & CDrawObj::kNoHitTest);
        EXPECT_EQ(again->m_position.Normalized(), r);
        EXPECT_EQ(reopened.ChartFrameRect(), frameRect);
    }

    // Keeping its shape (2 : 1) it is centred on the same area.
    chart->GetOptions()->Value(kStretchPicture) = 0;
    chart->FitBackgroundPicture();
    const PageRect kept = picture->m_position.Normalized();
    const int targetW = frameRect.Width() - 40, targetH = frameRect.Height() - 40;
    if (targetW * 100 < targetH * 200) {
        EXPECT_EQ(kept.Width(), targetW);
        EXPECT_EQ(kept.Height(), targetW / 2);
    } else {
        EXPECT_EQ(kept.Height(), targetH);
        EXPECT_EQ(kept.Width(), targetH * 2);
    }
    EXPECT_EQ(kept.left, frameRect.left + 20 + (targetW - kept.Width()) / 2);
    EXPECT_EQ(kept.top, frameRect.top + 20 + (targetH - kept.Height()) / 2);
}

TEST_F(ChartWindowCommandsTest, AMissingBackgroundPictureMakesNoObject)
{
    CGenChartView* view = GenerateDescendantChart(1, [](CChartOptionsDoc& options) {
        options.Text(CChartOptionsDoc::kTextBackgroundPicture) = QStringLiteral("/nonexistent/meadow.png");
    });
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Chart()->m_pBackground, nullptr);
    EXPECT_FALSE(PersonsShown(*view->Chart()).empty());
}

// --- Legend rows of style pictures ---------------------------------------------------

TEST_F(ChartWindowCommandsTest, StylePicturesHaveLegendRowsAndAMissingQueryFileIsReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString icon = folder.filePath(QStringLiteral("star.png"));
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(qRgb(220, 0, 0));
    ASSERT_TRUE(red.save(icon));
    const QString queryPath = folder.filePath(QStringLiteral("soldiers.tqy"));
    {
        CQueryDoc query(database);
        query.m_strDescription = QStringLiteral("Soldiers of the Great War");
        ASSERT_TRUE(query.OnSaveDocument(queryPath));
    }
    const QString missing = folder.filePath(QStringLiteral("gone.tqy"));
    const auto styleWith = [&](const QString& name, int ruleId, const QString& picture) {
        CChartStyleSet style;
        style.SetDefaults(0, true, true);
        style.m_nRuleKind = CChartStyleSet::kRuleList;
        style.m_nRuleId = ruleId;
        style.m_strName = name;
        if (!picture.isNull()) {
            style.m_personExtras.IconFiles = {picture};
            style.m_personExtras.IconNumbers = {0};
        }
        return style;
    };
    CGenChartView* view = GenerateDescendantChart(1, [&](CChartOptionsDoc& options) {
        options.Value(CChartOptionsDoc::kValueLegendPlacement) = 4;
        options.Value(128) = 1; // style pictures
        options.StyleSets().push_back(styleWith(queryPath, 0, icon));
        options.StyleSets().push_back(styleWith(missing, 0, icon));
        options.StyleSets().push_back(styleWith(QStringLiteral("Direct line"), -101, icon));
        options.StyleSets().push_back(styleWith(QStringLiteral("No picture"), -102, QString()));
    });
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    const CChartLegend* legend = nullptr;
    for (const CDrawObj* object : chart->GetObjects())
        if (auto* found = dynamic_cast<const CChartLegend*>(object))
            legend = found;
    ASSERT_NE(legend, nullptr);
    QStringList pictureRows;
    const CBoxPart* firstPictureRow = nullptr;
    for (const auto& row : legend->Rows()) {
        if ((row->m_nFlags & CChartLegend::kRowKindMask) != (CChartLegend::kRowPictureText & CChartLegend::kRowKindMask))
            continue;
        pictureRows << row->m_strText;
        ASSERT_NE(row->m_pPicture, nullptr);
        EXPECT_TRUE(row->m_pPicture->HasPicture());
        EXPECT_GE(row->m_nHeight, 40);
        if (!firstPictureRow)
            firstPictureRow = row.get();
    }
    // The query's description, the missing file's path (the style's
    // name), the plain style's name; no row for the style without picture.
    EXPECT_EQ(pictureRows, (QStringList{QStringLiteral("Soldiers of the Great War"), missing,
                               QStringLiteral("Direct line")}));
    // The missing file was reported, once, naming it.
    ASSERT_EQ(messages.filter(QStringLiteral("could not be found")).size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.filter(QStringLiteral("could not be found")).front().contains(QStringLiteral("gone.tqy")));
    // Laid out anew and measured again (its rows rebuilt): not reported a
    // second time, the rows the same.
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdRelayout));
    auto* measured = const_cast<CChartLegend*>(legend);
    measured->m_bNeedsMeasure = true;
    CMyDC measuring;
    measured->Draw(measuring, 1, 0);
    EXPECT_FALSE(legend->m_bNeedsMeasure);
    EXPECT_EQ(messages.filter(QStringLiteral("could not be found")).size(), 1);
    int rowsAgain = 0;
    for (const auto& row : legend->Rows())
        rowsAgain += (row->m_nFlags & CChartLegend::kRowKindMask) == 64 ? 1 : 0;
    EXPECT_EQ(rowsAgain, 3);

    // Drawn: the red picture at the row's left, its text to the right.
    ASSERT_NE(firstPictureRow, nullptr);
    view->SetZoomFactor(1.0f, false, true);
    view->CentreOnObject(const_cast<CChartLegend*>(legend));
    QApplication::processEvents();
    const QImage image = view->RenderViewport();
    const QRect box = DeviceRect(*view, legend->m_position.Normalized());
    int redPixels = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.left() + box.width() / 4; ++x)
            if (image.rect().contains(x, y) && image.pixel(x, y) == qRgb(220, 0, 0))
                ++redPixels;
    // Three pictures of 32 x 32 hundredths (30 x 30 pixels at 96 dpi).
    EXPECT_GE(redPixels, 3 * 28 * 28);
}

// --- Circular charts -------------------------------------------------------------------

TEST_F(ChartWindowCommandsTest, ACircularChartIsFittedToItsRingsAtTheNextDrawing)
{
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kAncestor, 0)));
    Settle();
    QMdiSubWindow* window = frame->ActiveChildFrame();
    auto* options = window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    ASSERT_NE(options, nullptr);
    auto* layout = options->page<CLayoutPage>();
    options->sheet()->SetActivePage(layout);
    QApplication::processEvents();
    for (const int id : {1144, 1135, 1143}) // the whole circle
        layout->control<QToolButton>(id)->click();
    options->options().GetLineage().m_Members = {28};
    ASSERT_TRUE(options->OnGenerate());
    Settle();
    CGenChartView* view = ActiveChartView();
    ASSERT_NE(view, nullptr);
    view->resize(900, 700);
    Settle();
    CGenChartDoc* chart = view->Chart();
    ASSERT_TRUE(chart && chart->m_nCircular);
    // Enabled while all pages fit the window, not when zoomed in further.
    view->SetZoomFactor(view->FitZoom(CViewZoom::kBoxFitAll), false, true);
    EXPECT_TRUE(view->IsCommandEnabled(CGenChartView::kCmdFitChart));
    view->SetZoomFactor(view->FitZoom(CViewZoom::kBoxFitAll) * 2.0f, false, true);
    EXPECT_FALSE(view->IsCommandEnabled(CGenChartView::kCmdFitChart));
    view->SetZoomFactor(view->FitZoom(CViewZoom::kBoxFitAll), false, true);
    // The ring sectors' page bounds before the fit.
    const auto sectorBounds = [&] {
        QRectF bounds;
        for (const CDrawObj* object : chart->GetObjects()) {
            if (object->IsHidden() || !chart->IsPolarObject(object))
                continue;
            const PageRect r = object->m_position.Normalized();
            const double from = r.top > 0 ? double(r.left) / r.top : 0.0;
            const double to = r.top > 0 ? double(r.right) / r.top : chart->SectorSpan();
            for (int i = 0; i <= 32; ++i)
                for (const int radius : {r.top, r.bottom}) {
                    const double angle = from + (to - from) * i / 32;
                    const QPointF p = chart->PolarPointToPage(QPoint(int(std::lround(angle * radius)), radius));
                    bounds = bounds.isNull() ? QRectF(p, QSizeF(0.01, 0.01)) : bounds.united(QRectF(p, QSizeF(0.01, 0.01)));
                }
        }
        return bounds;
    };
    const QRectF before = sectorBounds();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdFitChart));
    EXPECT_TRUE(view->FitRequested());
    const int pagedWidthBefore = chart->m_nPagedWidth;
    chart->SetModifiedFlag(false);
    view->RenderViewport(); // the next drawing fits
    EXPECT_TRUE(chart->IsModified());
    // Three quadrants: the empty one no longer widens the chart.
    EXPECT_LT(chart->m_nPagedWidth, pagedWidthBefore);
    EXPECT_FALSE(view->FitRequested());
    const QRectF after = sectorBounds();
    // The rings keep their size; the drawing is their size and starts at
    // their corner.
    EXPECT_NEAR(after.width(), before.width(), 1.0);
    EXPECT_NEAR(after.height(), before.height(), 1.0);
    const PageRect frameRect = chart->ChartFrameRect();
    EXPECT_NEAR(after.left(), frameRect.left + chart->m_nLayoutA, 2.0);
    EXPECT_NEAR(after.top(), frameRect.top + chart->m_nLayoutA, 2.0);
    EXPECT_NEAR(chart->m_nDrawingWidth, after.width(), 2.0);
    EXPECT_NEAR(chart->m_nDrawingHeight, after.height(), 2.0);
}

} // namespace

namespace {

// The chart's commands are in the right button's menu of the chart window:
// each with its label, and choosing one does what the command does.
TEST_F(ChartWindowCommandsTest, TheRightButtonMenuOffersTheChartsCommands)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    view->Select(nullptr, false);
    ASSERT_TRUE(view->Selection().isEmpty());
    const size_t shown = PersonsShown(*chart).size();
    QStringList texts;
    bool hideOffered = false;
    QTimer::singleShot(0, view, [&texts, &hideOffered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* hide = nullptr;
        for (QAction* action : menu->actions()) {
            texts << action->text();
            if (action->data().toInt() == CGenChartView::kCmdHideEndBoxes && action->isEnabled())
                hide = action;
        }
        hideOffered = hide != nullptr;
        if (!hide) {
            menu->close();
            return;
        }
        // Chosen as a person chooses it: highlighted, then Enter.
        menu->setActiveAction(hide);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    // A right click where no box stands.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), view->viewport()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(view->viewport(), &event);
    Settle();
    EXPECT_TRUE(hideOffered);
    for (const int command : {CGenChartView::kCmdOpenPerson, CGenChartView::kCmdRelayout,
             CGenChartView::kCmdHideEndBoxes, CGenChartView::kCmdHidePartnerBoxes, CGenChartView::kCmdFitChart,
             CGenChartView::kCmdObjectProperties})
        EXPECT_TRUE(texts.contains(view->CommandLabel(command))) << command << " " << texts.join(u'|').toStdString();
    EXPECT_LT(PersonsShown(*chart).size(), shown);
}

} // namespace

namespace {

// Save As proposes the chart's name (its title cut before a colon) with the
// chart file type used last, saves in the type the name asks for, and
// remembers that type for the next chart.
TEST_F(ChartWindowCommandsTest, SaveAsProposesTheTitleAndTheTypeUsedLastAndRemembersTheTypeChosen)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    COptionsDoc* prefs = AppServices::options();
    ASSERT_NE(prefs, nullptr);
    prefs->LastChartType = QStringLiteral("png");
    prefs->ChartPath = dir.path();
    view->Chart()->m_DocText = QStringLiteral("Hartwell: descendants");
    ASSERT_TRUE(view->Document()->PathName().isEmpty());
    QString offered;
    const QString picture = dir.filePath(QStringLiteral("Hartwell.jpg"));
    const CGenView::PathPrompt previous = CGenView::SetPathPrompt([&](const QString&, const QString& start) {
        offered = start;
        return picture;
    });
    EXPECT_TRUE(view->OnCommand(CGenView::kCmdSaveAs));
    CGenView::SetPathPrompt(previous);
    EXPECT_EQ(offered, QDir(dir.path()).filePath(QStringLiteral("Hartwell.png")));
    QImage written(picture);
    EXPECT_FALSE(written.isNull());
    EXPECT_EQ(prefs->LastChartType, QStringLiteral("jpg"));
}

TEST_F(ChartWindowCommandsTest, TheFileMenusSaveAsWritesTheChartInFront)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    auto* fileMenu = frame->findChild<QMenu*>(QStringLiteral("fileMenu"));
    ASSERT_NE(fileMenu, nullptr);
    QAction* saveAs = nullptr;
    for (QAction* action : fileMenu->actions())
        if (action->objectName() == QStringLiteral("cmd57603"))
            saveAs = action;
    ASSERT_NE(saveAs, nullptr) << "Save as stands in the File menu";
    EXPECT_FALSE(saveAs->text().isEmpty());
    const QString chartFile = dir.filePath(QStringLiteral("FromTheMenu.tct"));
    const CGenView::PathPrompt previous
        = CGenView::SetPathPrompt([&](const QString&, const QString&) { return chartFile; });
    saveAs->trigger();
    Settle();
    CGenView::SetPathPrompt(previous);
    QFile written(chartFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(8), QByteArray("TMRXTCHT"));
    EXPECT_EQ(QFileInfo(view->Document()->PathName()).fileName(), QStringLiteral("FromTheMenu.tct"));
    EXPECT_FALSE(view->Chart()->IsModified());
}

} // namespace

// --- Styles chosen by rule ---------------------------------------------------------

TEST_F(ChartWindowCommandsTest, AStyleForOnePersonFillsThatPersonsBoxOnly)
{
    // The first chart shows who is on it: the style is for one of the
    // children, not the person the chart starts from.
    CGenChartView* first = GenerateDescendantChart(1);
    ASSERT_NE(first, nullptr);
    int chosen = 0;
    for (const CBox* box : PersonBoxes(*first->Chart()))
        if (box->m_pPerson->m_ID != 1 && !box->IsHidden() && chosen == 0)
            chosen = box->m_pPerson->m_ID;
    ASSERT_GT(chosen, 0);
    constexpr quint32 kAmber = 0x0028C8FA; // red 250, green 200, blue 40
    CGenChartView* view = GenerateDescendantChart(1, [&](CChartOptionsDoc& options) {
        CChartStyleSet style;
        style.SetDefaults(0, true, true);
        style.m_nSetMask = 0;
        style.m_person = {-1, QString(), -1, QString(), -1, QString(), -1, -1};
        style.m_partner = style.m_person;
        style.m_nRuleKind = CChartStyleSet::kRulePerson;
        style.m_nRuleId = chosen;
        style.m_strName = QStringLiteral("Chosen");
        style.m_crFill = kAmber;
        style.m_nFillA = style.m_nFillB = 1;
        style.m_nSetMask |= CChartStyleSet::kMarkFill;
        style.m_personExtras.FixedTexts = {QStringLiteral("Veteran")};
        options.StyleSets().push_back(style);
    });
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, first);
    CGenChartDoc* chart = view->Chart();
    const CBox* styled = nullptr;
    int plainWithText = 0;
    for (const CBox* box : PersonBoxes(*chart)) {
        const bool veteran = box->ContainsText(QStringLiteral("Veteran"), true);
        if (box->m_pPerson->m_ID == chosen) {
            styled = box;
            EXPECT_TRUE(veteran);
            EXPECT_EQ(box->Style().m_crFill, kAmber);
        } else {
            plainWithText += veteran ? 1 : 0;
            EXPECT_NE(box->Style().m_crFill, kAmber) << box->m_pPerson->m_ID;
        }
    }
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(plainWithText, 0);
    // On screen: the amber fill lies inside that box and nowhere else.
    ShowAt(*view, QPoint((styled->m_position.left + styled->m_position.right) / 2, (styled->m_position.top + styled->m_position.bottom) / 2));
    const QImage image = view->RenderViewport();
    const QRect inside = DeviceRect(*view, styled->m_position);
    int in = 0, out = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(250, 200, 40))
                ++(inside.contains(x, y) ? in : out);
    EXPECT_GT(in, inside.width() * inside.height() / 4);
    EXPECT_EQ(out, 0);
}

// --- A box resized by hand ---------------------------------------------------------

TEST_F(ChartWindowCommandsTest, ABoxMadeNarrowerByHandWrapsItsTextsAtItsNextDrawing)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    CBox* box = nullptr;
    for (CBox* candidate : PersonBoxes(*chart))
        if (candidate->m_pPerson->m_ID == 1)
            box = candidate;
    ASSERT_NE(box, nullptr);
    const PageRect before = box->m_position.Normalized();
    const auto lineCount = [box] {
        int lines = 0;
        for (const auto& part : box->m_parts)
            if (!part->IsHidden())
                lines += (part->m_nFlags & CBoxPart::kBroken) ? int(part->m_lines.size()) : 1;
        return lines;
    };
    const int linesBefore = lineCount();
    int widest = 0;
    for (const auto& part : box->m_parts)
        widest = std::max(widest, part->m_nWidth);
    ASSERT_GT(widest, 40);
    // The user drags the right edge in to well under its widest line.
    const PageRect narrower{before.left, before.top, before.left + widest / 2, before.bottom + 40};
    box->MoveTo(narrower);
    EXPECT_TRUE(box->m_bSizedInChart);
    ShowAt(*view, QPoint(before.left + widest / 4, before.top + 20));
    view->RenderViewport();
    EXPECT_FALSE(box->m_bSizedInChart) << "laid out once, at its drawing";
    EXPECT_EQ(box->m_position.Normalized(), narrower) << "it keeps the size the user gave it";
    const int room = box->InnerRect().Width();
    for (const auto& part : box->m_parts) {
        if (!part->IsHidden()) {
            EXPECT_LE(part->m_nWidth, room) << part->m_strText.toStdString();
        }
    }
    EXPECT_GT(lineCount(), linesBefore) << "the widest lines wrap into the narrower box";
}

TEST_F(ChartWindowCommandsTest, WithTheFrameOnALevelLegendStandsInsideItsMarginARowLegendOutside)
{
    const auto legendAndFrame = [this](int placement, PageRect& legendRect, PageRect& frameRect, int& lowest,
                                    int& margin, int& boxGap, int& pagedHeight) {
        CGenChartView* view = GenerateDescendantChart(1, [placement](CChartOptionsDoc& options) {
            options.Value(kFrameOn) = 1;
            options.Value(CChartOptionsDoc::kValueLegendPlacement) = placement;
        });
        ASSERT_NE(view, nullptr);
        CGenChartDoc* chart = view->Chart();
        const CDrawObj* legend = nullptr;
        for (const CDrawObj* object : chart->GetObjects())
            if (dynamic_cast<const CChartLegend*>(object))
                legend = object;
        ASSERT_NE(legend, nullptr);
        legendRect = legend->m_position.Normalized();
        frameRect = chart->ChartFrameRect();
        margin = chart->m_nLayoutA;
        boxGap = chart->m_nHorzSpacing;
        pagedHeight = chart->m_nPagedHeight;
        lowest = 0;
        for (const CBox* box : PersonBoxes(*chart))
            lowest = std::max(lowest, box->m_position.Normalized().bottom);
    };
    PageRect l, f;
    int lowest = 0, margin = 0, boxGap = 0, pagedHeight = 0;
    // A level of its own after the last: below the boxes, inside the frame,
    // the frame's margin kept around it as around the boxes.
    legendAndFrame(4, l, f, lowest, margin, boxGap, pagedHeight);
    ASSERT_GT(margin, 0);
    EXPECT_GT(l.top, lowest);
    EXPECT_GE(l.left - f.left, margin);
    EXPECT_EQ(f.bottom - l.bottom, margin);
    EXPECT_LE(l.right + margin, f.right);
    EXPECT_GE(pagedHeight, f.bottom);
    // The bottom row: a box gap below the frame, outside it.
    legendAndFrame(2, l, f, lowest, margin, boxGap, pagedHeight);
    EXPECT_EQ(l.top, f.bottom + boxGap);
    EXPECT_EQ(f.bottom, lowest + margin);
    EXPECT_GE(pagedHeight, l.bottom);
}

// --- Opening objects and the drawing tools' settings ------------------------------

namespace {

// A double click as the mouse gives it, on a page object of the chart.
void DoubleClickObject(CGenChartView& view, const CDrawObj& object)
{
    view.SetZoomFactor(1.0f, false, true);
    view.ScrollToDocPoint(object.m_position.Normalized().ToQRect().center(), 0, true);
    QApplication::processEvents();
    const QPoint at = view.DocRectToDevice(object.m_position, 0).ToQRect().normalized().center();
    QWidget* target = view.viewport();
    const auto send = [target, at](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    QApplication::processEvents();
}

// A double click on a person's box opens the person's record; on any other
// object (the chart's title) its properties.
TEST_F(ChartWindowCommandsTest, ADoubleClickOpensTheObject)
{
    CGenChartView* view = GenerateDescendantChart(1, [](CChartOptionsDoc& options) {
        options.Value(CChartOptionsDoc::kValueTitlePlacement) = 1;
    });
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    view->OnCommand(CGenView::kCmdPointerTool);
    CBox* child = chart->BoxOf(chart->DatabaseDoc()->FamilyGraph().FindIndividual(3));
    ASSERT_NE(child, nullptr);
    QMdiSubWindow* chartWindow = frame->ActiveChildFrame();
    DoubleClickObject(*view, *child);
    Settle();
    QMdiSubWindow* window = frame->ActiveChildFrame();
    ASSERT_NE(window, chartWindow) << "another window came to the front";
    auto* record = window ? qobject_cast<CMyDaoRecordView*>(window->widget()) : nullptr;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetShownID(), 3);
    EXPECT_TRUE(view->ObjectDialog() == nullptr || !view->ObjectDialog()->isVisible());
    // The title: its properties.
    frame->mdiArea()->setActiveSubWindow(chartWindow);
    Settle();
    CDrawObj* title = nullptr;
    for (CDrawObj* object : chart->GetObjects())
        if (QString::fromLatin1(object->GetClassName()) == QStringLiteral("CTitleBox") && !object->IsHidden())
            title = object;
    ASSERT_NE(title, nullptr);
    DoubleClickObject(*view, *title);
    Settle();
    ASSERT_EQ(view->Selection().size(), 1);
    EXPECT_EQ(view->Selection().front(), title);
    ASSERT_NE(view->ObjectDialog(), nullptr);
    EXPECT_TRUE(view->ObjectDialog()->isVisible());
    EXPECT_EQ(frame->ActiveChildFrame(), chartWindow);
    view->ObjectDialog()->CloseTool();
}

// The right button's menu labels the properties of one object, and offers
// the drawing tools' settings; the text font chosen there is the text
// tool's, and the place fields keep their own F5 text.
TEST_F(ChartWindowCommandsTest, TheRightButtonMenuReachesTheDrawingToolsSettings)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    CBox* child = view->Chart()->BoxOf(view->Chart()->DatabaseDoc()->FamilyGraph().FindIndividual(3));
    ASSERT_NE(child, nullptr);
    view->Select(child, false);
    const auto menuTexts = [view](int choose) {
        QStringList texts;
        QTimer::singleShot(0, view, [&texts, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                texts << action->text();
                if (choose > 0 && action->data().toInt() == choose && action->isEnabled())
                    chosen = action;
            }
            if (!chosen) {
                menu->close();
                return;
            }
            menu->setActiveAction(chosen);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        const QPoint at = view->DocRectToDevice(view->Selection().isEmpty() ? PageRect{0, 0, 1, 1}
                                                                            : view->Selection().front()->m_position,
            0).ToQRect().normalized().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        Settle();
        return texts;
    };
    const QStringList texts = menuTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Object &properties..."))) << texts.join(u'|').toStdString();
    for (const char* label : {"Text &font...", "Freehand &pen...", "&Line tool", "&Second line tool"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(label))) << label;
    EXPECT_FALSE(texts.contains(QStringLiteral("Place details..."))) << "the F5 text is no chart command";
    // The text font: the dialog answered with a font of the test's.
    const CGenView::DialogRunner previous = CGenView::SetDialogRunner([](QDialog& dialog) {
        if (auto* fonts = qobject_cast<QFontDialog*>(&dialog)) {
            QFont chosen(QStringLiteral("Liberation Serif"));
            chosen.setPointSize(17);
            chosen.setBold(true);
            fonts->setCurrentFont(chosen);
            fonts->accept(); // as OK takes the font
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    menuTexts(CGenView::kCmdTextFont);
    CGenView::SetDialogRunner(previous);
    const CLogFontEx& font = view->Tools().Text()->m_font;
    EXPECT_EQ(font.lfFaceName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(font.lfHeight, -170);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(view->CurrentToolCommand(), CGenView::kCmdTextTool);
    // A line tool from the menu is the current tool command.
    menuTexts(CGenView::kCmdToolLineB);
    EXPECT_EQ(view->CurrentToolCommand(), CGenView::kCmdToolLineB);
    menuTexts(CGenView::kCmdToolLineA);
    EXPECT_EQ(view->CurrentToolCommand(), CGenView::kCmdToolLineA);
    // The F5 text of a place field is still its own.
    EXPECT_EQ(ResString(32836), QStringLiteral("Place details..."));
}

// The toolbar's Text, Picture and Freehand buttons: a left click takes the
// tool; a right click or a double click opens the tool's settings (the
// font, the picture frame, the pen), which the chart window then uses.
TEST_F(ChartWindowCommandsTest, TheDrawingToolButtonsOpenTheirSettingsOnARightOrDoubleClick)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(frame->chartToolBar()->isVisible());
    const auto button = [this](int command) -> QWidget* {
        QAction* action = frame->findChild<QAction*>(QStringLiteral("cmd%1").arg(command));
        return action ? frame->chartToolBar()->widgetForAction(action) : nullptr;
    };
    const auto click = [](QWidget* target, QEvent::Type type, Qt::MouseButton which) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QMouseEvent press(type, at, target->mapToGlobal(at), which, which, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), which, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
        QApplication::processEvents();
    };
    QStringList shown;
    const CGenView::DialogRunner previous = CGenView::SetDialogRunner([&shown](QDialog& dialog) {
        shown << QString::fromLatin1(dialog.metaObject()->className());
        if (auto* fonts = qobject_cast<QFontDialog*>(&dialog)) {
            QFont chosen(QStringLiteral("Liberation Serif"));
            chosen.setPointSize(15);
            fonts->setCurrentFont(chosen);
            fonts->accept();
            return int(QDialog::Accepted);
        }
        if (auto* pen = dynamic_cast<CLineStyleDialog*>(&dialog)) {
            pen->m_nWidth = 7;
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    QWidget* text = button(kCmdTextTool);
    QWidget* picture = button(kCmdMediaTool);
    QWidget* freehand = button(kCmdFreehandTool);
    ASSERT_TRUE(text && picture && freehand);
    // A left click only takes the tool.
    click(text, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(view->CurrentToolCommand(), CGenView::kCmdTextTool);
    // The right button on Text: the font dialog, its font kept by the tool.
    view->OnCommand(CGenView::kCmdPointerTool);
    click(text, QEvent::MouseButtonPress, Qt::RightButton);
    ASSERT_EQ(shown, QStringList{QStringLiteral("QFontDialog")});
    EXPECT_EQ(view->Tools().Text()->m_font.lfFaceName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(view->Tools().Text()->m_font.lfHeight, -150);
    EXPECT_EQ(view->CurrentToolCommand(), CGenView::kCmdTextTool);
    // A double click on Freehand: the pen dialog, its width kept.
    shown.clear();
    click(freehand, QEvent::MouseButtonDblClick, Qt::LeftButton);
    ASSERT_EQ(shown, QStringList{QStringLiteral("CLineStyleDialog")});
    EXPECT_EQ(view->Tools().Freehand()->m_pen.widthX, 7);
    EXPECT_EQ(view->CurrentToolCommand(), CGenView::kCmdFreehandTool);
    // The right button on Picture: the picture frame dialog.
    shown.clear();
    click(picture, QEvent::MouseButtonPress, Qt::RightButton);
    ASSERT_EQ(shown, QStringList{QStringLiteral("CPictureBoxDialog")});
    EXPECT_EQ(view->CurrentToolCommand(), CGenView::kCmdMediaTool);
    CGenView::SetDialogRunner(previous);
}

} // namespace

// --- Closing and exporting ---------------------------------------------------------

namespace {

// A box dragged by the mouse in the chart window, as a user moves it.
void DragChartBox(CGenChartView& view, CBox& box, QPoint by)
{
    view.SetZoomFactor(1.0f, false, true);
    view.ScrollToDocPoint(box.m_position.Normalized().ToQRect().center(), 0, true);
    QApplication::processEvents();
    const QPoint from = view.DocRectToDevice(box.m_position, 0).ToQRect().normalized().center();
    QWidget* target = view.viewport();
    const auto send = [target](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + by / 2, Qt::LeftButton);
    send(QEvent::MouseMove, from + by, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    QApplication::processEvents();
}

// A chart just generated and shown closes without a question. Once a box was
// moved by hand, closing asks "Save changes to ...?": Cancel keeps the window
// and the moved box, No closes without a file, Yes saves where the user says
// and then closes.
TEST_F(ChartWindowCommandsTest, ClosingAChartAsksOnlyWhenTheUserChangedIt)
{
    const QString kept = dir.filePath(QStringLiteral("Kept.tct"));
    const CGenView::PathPrompt previous = CGenView::SetPathPrompt([&](const QString&, const QString&) { return kept; });
    struct Case {
        int answer;
        bool closes;
        bool written;
    };
    for (const Case c : {Case{IDCANCEL, false, false}, Case{IDNO, true, false}, Case{IDYES, true, true}}) {
        SCOPED_TRACE(c.answer);
        QFile::remove(kept);
        CGenChartView* view = GenerateDescendantChart(1);
        ASSERT_NE(view, nullptr);
        QMdiSubWindow* window = frame->ActiveChildFrame();
        ASSERT_NE(window, nullptr);
        view->grab();
        EXPECT_FALSE(view->Chart()->IsModified()) << "a chart as it was generated";
        QList<CBox*> boxes = PersonBoxes(*view->Chart());
        ASSERT_FALSE(boxes.isEmpty());
        CBox* box = boxes.front();
        const PageRect before = box->m_position;
        DragChartBox(*view, *box, QPoint(60, 0));
        ASSERT_NE(box->m_position.left, before.left) << "the drag moved the box";
        EXPECT_TRUE(view->Chart()->IsModified());
        const PageRect moved = box->m_position;
        messages.clear();
        answers = {c.answer};
        window->close();
        Settle();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Save changes to"))) << messages.front().toStdString();
        EXPECT_EQ(!frame->mdiArea()->subWindowList().contains(window), c.closes);
        EXPECT_EQ(QFile::exists(kept), c.written);
        if (!c.closes) {
            EXPECT_TRUE(view->Chart()->IsModified());
            EXPECT_EQ(box->m_position.left, moved.left);
            view->Chart()->SetModifiedFlag(false);
            window->close();
            Settle();
        }
    }
    CGenView::SetPathPrompt(previous);
    // Unchanged: no question, also when the whole program ends.
    ASSERT_NE(GenerateDescendantChart(1), nullptr);
    messages.clear();
    frame->ActiveChildFrame()->close();
    Settle();
    EXPECT_TRUE(messages.isEmpty());
}

// A changed chart still open when the program ends asks the same question;
// Yes writes the file the user names.
TEST_F(ChartWindowCommandsTest, EndingTheProgramAsksToSaveAChangedChart)
{
    const QString kept = dir.filePath(QStringLiteral("AtEnd.tct"));
    const CGenView::PathPrompt previous = CGenView::SetPathPrompt([&](const QString&, const QString&) { return kept; });
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    view->grab();
    QList<CBox*> boxes = PersonBoxes(*view->Chart());
    ASSERT_FALSE(boxes.isEmpty());
    DragChartBox(*view, *boxes.front(), QPoint(0, 50));
    messages.clear();
    answers = {IDYES};
    frame->close();
    Settle();
    CGenView::SetPathPrompt(previous);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Save changes to"))) << messages.front().toStdString();
    EXPECT_TRUE(QFile::exists(kept));
}

// A picture of the chart is an export: the window keeps its name and the
// chart stays unsaved.
TEST_F(ChartWindowCommandsTest, SavingAPictureLeavesTheWindowsNameAndState)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    const QString caption = frame->ActiveChildFrame()->windowTitle();
    view->Chart()->SetModifiedFlag(true);
    const QString picture = dir.filePath(QStringLiteral("Picture.png"));
    const CGenView::PathPrompt previous = CGenView::SetPathPrompt([&](const QString&, const QString&) { return picture; });
    EXPECT_TRUE(view->OnCommand(CGenView::kCmdSaveAs));
    CGenView::SetPathPrompt(previous);
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_TRUE(view->Document()->PathName().isEmpty());
    EXPECT_TRUE(view->Chart()->IsModified());
    EXPECT_EQ(frame->ActiveChildFrame()->windowTitle(), caption);
    view->Chart()->SetModifiedFlag(false);
}

} // namespace

namespace {

// The picture tool of a chart window starts from the picture frame values
// of the chart's options, each read from its own value: a frame width is a
// width, a colour a colour.
TEST_F(ChartWindowCommandsTest, ThePictureToolTakesTheFrameValuesOfTheChartOptions)
{
    CGenChartView* view = GenerateDescendantChart(1, [](CChartOptionsDoc& options) {
        options.Value(155) = 3;        // shadow kind
        options.Value(156) = 6;        // shadow offset
        options.Value(157) = 2;        // side code
        options.Value(158) = 1;        // corner code
        options.Value(159) = 4;        // frame width
        options.Value(168) = 0x0000FF; // frame colour
        options.Value(169) = 0x808080; // shadow colour
        options.Value(170) = 0xFFFFFF; // fill colour
        options.Value(180) = 1;        // corner fill
    });
    ASSERT_NE(view, nullptr);
    CMediaTool* media = view->Tools().Media();
    ASSERT_NE(media, nullptr);
    media->ApplyOptions(view->Chart()->GetOptions());
    EXPECT_EQ(media->m_frame.shadowKind, 3);
    EXPECT_EQ(media->m_frame.shadowOffset, 6);
    EXPECT_EQ(media->m_frame.sideCode, 2);
    EXPECT_EQ(media->m_frame.cornerCode, 1);
    EXPECT_EQ(media->m_frame.frameWidth, 4);
    EXPECT_EQ(media->m_frame.frameColour, 0x0000FFu);
    EXPECT_EQ(media->m_frame.shadowColour, 0x808080u);
    EXPECT_EQ(media->m_frame.fillColour, 0xFFFFFFu);
    EXPECT_EQ(media->m_frame.cornerFill, 1);
}

} // namespace
