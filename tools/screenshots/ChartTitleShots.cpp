// A chart with its title: a descendant chart generated with a title and a
// subtitle above the boxes, in a framed title box with a shadow.
#include "Shots.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "layout/ViewZoom.h"
#include "shell/MainFrame.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartView.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace {

void SettleTitleShots()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

const ShotRegistration chartTitleShots("chart-view-title", [](const ShotContext& context) {
    auto options = std::make_unique<CChartOptionsDoc>();
    options->SetDefaults(CChartOptionsDoc::kDescendant);
    options->m_pDatabaseDoc = context.doc;
    options->GetLineage().m_Members = {1};
    options->GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
    options->Value(CChartOptionsDoc::kValueTitlePlacement) = 1;
    options->Text(CChartOptionsDoc::kTextTitleTemplate) = QStringLiteral("The Descendants of [KEY]");
    options->Text(CChartOptionsDoc::kTextSubtitleTemplate) = QStringLiteral("Drawn from the family database");
    options->Value(189) = 1;        // the title's frame
    options->Value(162) = 2;        // its border width
    options->Value(163) = 1;        // a shadow to the lower right
    options->Value(164) = 6;
    options->Value(174) = 0xD0F8FF; // a pale yellow fill
    options->Value(167) = 0x603000; // a dark blue border
    auto* view = qobject_cast<CGenChartView*>(ChartDocuments::GenerateChart(std::move(options), context.doc));
    if (!view) {
        SaveShot(nullptr, "chart-title-top");
        return;
    }
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow())
        sub->showMaximized();
    SettleTitleShots();
    view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    SettleTitleShots();
    SaveShot(context.frame, "chart-title-top");
    if (CGenChartDoc* chart = view->Chart())
        chart->SetModifiedFlag(false);
    context.frame->CloseView(view);
    SettleTitleShots();
});

} // namespace
