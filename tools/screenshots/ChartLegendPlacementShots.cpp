// Legends where their placement puts them: on the top row beside the title,
// and on a level of its own after the last one inside the chart's frame; and
// a chart laid out again at its next drawing after its end boxes were hidden.
#include "Shots.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "layout/ViewZoom.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "shell/MainFrame.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartView.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <memory>

namespace {

void SettleLegendShots()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

void LegendPlacementShot(const ShotContext& context, const char* name, int kind, int person,
    const std::function<void(CChartOptionsDoc&)>& adjust, const std::function<void(CGenChartView&)>& act = {})
{
    auto options = std::make_unique<CChartOptionsDoc>();
    options->SetDefaults(kind);
    options->m_pDatabaseDoc = context.doc;
    options->GetLineage().m_Members = {person};
    options->GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
    adjust(*options);
    auto* view = qobject_cast<CGenChartView*>(ChartDocuments::GenerateChart(std::move(options), context.doc));
    if (!view) {
        SaveShot(nullptr, name);
        return;
    }
    // As large as the workspace, not maximised: a maximised window left
    // behind would change how the windows opened after it are placed.
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow()) {
        sub->showNormal();
        sub->setGeometry(context.frame->mdiArea()->rect());
    }
    SettleLegendShots();
    if (act) {
        // The progress window is not in the picture: it stays off, so that
        // it leaves the windows' activation as it found it.
        AppServices::progress().SetDisplayEnabled(false);
        act(*view);
        SettleLegendShots();
        AppServices::progress().SetDisplayEnabled(true);
    }
    view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    SettleLegendShots();
    SaveShot(context.frame, name);
    if (CGenChartDoc* chart = view->Chart())
        chart->SetModifiedFlag(false);
    context.frame->CloseView(view);
    SettleLegendShots();
}

const ShotRegistration legendTopRowShot("chart-legend-top-row", [](const ShotContext& context) {
    LegendPlacementShot(context, "chart-legend-top-row", CChartOptionsDoc::kAncestor, 28, [](CChartOptionsDoc& options) {
        options.Value(CChartOptionsDoc::kValueTitlePlacement) = 1;
        options.Text(CChartOptionsDoc::kTextTitleTemplate) = QStringLiteral("The Forebears of [KEY]");
        options.Value(CChartOptionsDoc::kValueLegendPlacement) = 1;
        options.Value(121) = 1; // the selection sentence
        options.Value(122) = 1; // the key individuals
    });
});

const ShotRegistration legendLastLevelShot("chart-legend-level-after-last", [](const ShotContext& context) {
    LegendPlacementShot(context, "chart-legend-level-after-last", CChartOptionsDoc::kDescendant, 1,
        [](CChartOptionsDoc& options) {
            options.Value(CChartOptionsDoc::kValueLegendPlacement) = 4;
            options.Value(121) = 1;
            options.Value(187) = 1; // the chart frame
            options.Value(144) = 1; // its outer line
            options.Value(146) = 3;
        });
});

const ShotRegistration endBoxesLaidOutShot("chart-laid-out-after-hiding-end-boxes", [](const ShotContext& context) {
    LegendPlacementShot(
        context, "chart-laid-out-after-hiding-end-boxes", CChartOptionsDoc::kDescendant, 1, [](CChartOptionsDoc&) {},
        [](CGenChartView& view) {
            view.OnCommand(CGenChartView::kCmdHideEndBoxes);
            (void)view.RenderViewport(); // the paint that finds the layout pending
        });
});

} // namespace
