// The chart window inside the main window: a descendant chart of the sample
// family laid out by generation, the same chart at the zoom that shows all
// its pages, and a chart of the same people along a time line.
#include "Shots.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLegend.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "layout/MyDC.h"
#include "layout/ViewZoom.h"
#include "shell/MainFrame.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartView.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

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

} // namespace
