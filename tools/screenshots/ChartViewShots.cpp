// The chart window inside the main window: a descendant chart of the sample
// family laid out by generation, the same chart at the zoom that shows all
// its pages, a chart of the same people along a time line, and an ancestor
// fan and full circle made from the Charts menu's options window.
#include "Shots.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLegend.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "layout/MyDC.h"
#include "layout/ViewZoom.h"
#include "shell/MainFrame.h"
#include "ui/MySheet.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/LayoutPage.h"
#include "views/charts/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <memory>

namespace {

void SettleChartShots()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

std::unique_ptr<CChartOptionsDoc> DescendantOptions(CTamrixDoc* database, int person)
{
    auto options = std::make_unique<CChartOptionsDoc>();
    options->SetDefaults(CChartOptionsDoc::kDescendant);
    options->m_pDatabaseDoc = database;
    options->GetLineage().m_Members = {person};
    options->GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
    options->Text(CChartOptionsDoc::kTextLegend) = QStringLiteral("Legend");
    options->StyleSets()[0].m_strName = QStringLiteral("Everyone");
    return options;
}

CGenChartView* ShowChart(const ShotContext& context, std::unique_ptr<CChartOptionsDoc> options,
    const ChartLayoutSettings& settings)
{
    // Generated as the options window's Generate does: by the groups, or
    // along a time line; the legend with every row it can show.
    options->Value(kChartValueArrangement) = settings.timeline ? 2 : 0;
    options->Value(CChartOptionsDoc::kValueLegendPlacement) = settings.timeline ? 0 : 4;
    options->ExpandTitles();
    auto chart = std::make_unique<CGenChartDoc>(context.doc, options.get());
    if (!GenerateChartLayout(*chart))
        return nullptr;
    chart->m_DocText = settings.timeline ? QStringLiteral("Time line") : QStringLiteral("Descendant chart");
    // As the options window's Generate leaves it: nothing to save yet.
    chart->SetModifiedFlag(false);
    auto* view = qobject_cast<CGenChartView*>(ChartDocuments::OpenChart(std::move(chart), std::move(options)));
    if (!view)
        return nullptr;
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow())
        sub->showMaximized();
    SettleChartShots();
    return view;
}

const ShotRegistration chartViewShots("chart-view", [](const ShotContext& context) {
    const int person = 1;
    CGenChartView* view = ShowChart(context, DescendantOptions(context.doc, person), ChartLayoutSettings());
    if (!view) {
        SaveShot(nullptr, "chart-view-generations");
        return;
    }
    view->SetZoomFactor(1.0f, false, true);
    if (const CGenChartDoc* shown = view->Chart())
        view->ScrollToDocPoint(shown->m_FirstPersonCentre + QPoint(0, 250), 0, true);
    SettleChartShots();
    SaveShot(context.frame, "chart-view-generations");
    view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    SettleChartShots();
    SaveShot(context.frame, "chart-view-all-pages");
    // The legend below the last generation.
    for (CDrawObj* object : view->Doc()->GetObjects()) {
        if (dynamic_cast<CChartLegend*>(object)) {
            view->SetZoomFactor(1.0f, false, true);
            view->CentreOnObject(object);
            SettleChartShots();
            SaveShot(context.frame, "chart-view-legend");
            break;
        }
    }
    context.frame->CloseView(view);
    SettleChartShots();

    ChartLayoutSettings timeline;
    timeline.timeline = true;
    CGenChartView* line = ShowChart(context, DescendantOptions(context.doc, person), timeline);
    if (!line) {
        SaveShot(nullptr, "chart-view-timeline");
        return;
    }
    line->SetZoomFactor(0.75f, false, true);
    SettleChartShots();
    SaveShot(context.frame, "chart-view-timeline");
    context.frame->CloseView(line);
    SettleChartShots();
});

// An ancestor fan of the person in the quadrants clicked on the layout
// page, generated from the options window as a user would (the window the
// Charts menu opened the first time, kept for the next).
CGenChartView* GenerateRings(const ShotContext& context, CChartOptionsView*& options, int person,
    const QList<int>& quadrantButtons)
{
    if (!options) {
        context.frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kAncestor, 0));
        SettleChartShots();
        QMdiSubWindow* window = context.frame->ActiveChildFrame();
        options = window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    }
    if (!options)
        return nullptr;
    auto* layout = options->page<CLayoutPage>();
    options->sheet()->SetActivePage(layout);
    SettleChartShots();
    for (const int id : quadrantButtons)
        layout->control<QToolButton>(id)->click();
    if (auto* fan = layout->control<QCheckBox>(1440); fan && !fan->isChecked())
        fan->click();
    // Readable text: the father's line on the left, rows turned upright.
    if (auto* lines = layout->control<QComboBox>(1064))
        lines->setCurrentIndex(2);
    options->options().GetLineage().m_Members = {person};
    if (!options->OnGenerate())
        return nullptr;
    SettleChartShots();
    // The chart's window: the newest chart window of the frame.
    QMdiSubWindow* shown = nullptr;
    CGenChartView* view = nullptr;
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* chart = qobject_cast<CGenChartView*>(window->widget())) {
            shown = window;
            view = chart;
        }
    }
    if (shown)
        context.frame->mdiArea()->setActiveSubWindow(shown);
    if (view)
        shown->showMaximized();
    SettleChartShots();
    return view;
}

// The rings filling the window: zoomed so that the outer ring's square fits.
void ShowRings(CGenChartView& view, bool half)
{
    CGenChartDoc* chart = view.Chart();
    if (!chart)
        return;
    const double radius = chart->m_GenOffsets.value(chart->LevelCount()) / chart->GetOptions()->m_dLayoutScale;
    const QSize room = view.viewport()->size();
    const double across = 2 * radius;
    const double down = half ? radius : 2 * radius;
    const double dpi = 96.0 / 100.0;
    const float zoom = float(std::min(room.width() / (across * dpi), room.height() / (down * dpi)) * 0.92);
    view.SetZoomFactor(zoom, false, true);
    const QPointF centre = chart->CircleCentreOnPage();
    view.ScrollToDocPoint(QPoint(int(centre.x()), int(centre.y() - (half ? radius / 2 : 0))), 0, true);
    SettleChartShots();
}

const ShotRegistration chartRingShots("chart-view-rings", [](const ShotContext& context) {
    const int person = context.doc && context.doc->GetDatabase()
        ? PersonNamed(*context.doc->GetDatabase(), "David /Carver/")
        : 0;
    CChartOptionsView* options = nullptr;
    CGenChartView* fan = person > 0 ? GenerateRings(context, options, person, {1144, 1135}) : nullptr;
    if (!fan) {
        SaveShot(nullptr, "chart-view-fan");
        return;
    }
    ShowRings(*fan, true);
    SaveShot(context.frame, "chart-view-fan");
    context.frame->CloseView(fan);
    SettleChartShots();
    // The opposite quadrant closes the circle.
    CGenChartView* circle = GenerateRings(context, options, person, {1143});
    if (!circle) {
        SaveShot(nullptr, "chart-view-circle");
        return;
    }
    ShowRings(*circle, false);
    SaveShot(context.frame, "chart-view-circle");
    context.frame->CloseView(circle);
    SettleChartShots();
});

} // namespace
