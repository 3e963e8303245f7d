// The sample family's convergent chart of William Hartwell (his parents
// above him, his children and grandchildren below) and the ancestor report
// of his grandson, back to the great-grandparents, run from the report
// options window.
#include "Shots.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "layout/ViewZoom.h"
#include "shell/MainFrame.h"
#include "ui/ViewKinds.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartView.h"
#include "views/layout/GenRepView.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOptionsView.h"
#include "reportdefs/RepOptionsDoc.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <memory>

namespace {

// Three rounds of event handling, since opening or resizing a window can queue events that in turn
// queue others.
void SettleConvergentShots()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Record IDs in the sample family: this one heads the convergent chart, and the next is typed into
// the report's list of people. Both shots rely on that family being loaded.
constexpr int kShotWilliam = 3;
constexpr int kShotGreatGrandson = 18;
// Used twice, to choose the command that opens the options window and to recognise that window by
// its report type.
constexpr int kShotAncestorReport = 1;

// Generates the chart directly from options, without going through an options window, and pictures
// it with the whole chart in view.
const ShotRegistration convergentChart("chart-convergent", [](const ShotContext& context) {
    auto options = std::make_unique<CChartOptionsDoc>();
    options->SetDefaults(CChartOptionsDoc::kConvergent);
    options->m_pDatabaseDoc = context.doc;
    options->GetLineage().m_Members = {kShotWilliam};
    auto* view = qobject_cast<CGenChartView*>(ChartDocuments::GenerateChart(std::move(options), context.doc));
    if (!view) {
        SaveShot(nullptr, "chart-convergent");
        return;
    }
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow()) {
        // The window is returned to its normal state before it is given the size of the whole
        // area, so that the geometry applies to it. This is done before zooming, as the fit is
        // worked out from the view's size.
        sub->showNormal();
        sub->setGeometry(context.frame->mdiArea()->rect());
    }
    SettleConvergentShots();
    view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    SettleConvergentShots();
    SaveShot(context.frame, "chart-convergent");
    if (CGenChartDoc* chart = view->Chart())
        chart->SetModifiedFlag(false);
    context.frame->CloseView(view);
    SettleConvergentShots();
});

// Goes the way a user would: open the options window, type a person, press Run, then picture the
// report window that comes up.
const ShotRegistration ancestorReport("report-ancestor", [](const ShotContext& context) {
    context.frame->RunCommand(TemplateCommandId(kViewReportOptions, kShotAncestorReport, 0));
    SettleConvergentShots();
    // Other windows may be open, so both the view's class and its report type are checked. The
    // loop does not stop at a match; with several, the last in the list is used.
    CRepOptionsView* view = nullptr;
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        auto* options = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
        if (options && options->options().m_ReportType == kShotAncestorReport)
            view = options;
    }
    if (!view) {
        SaveShot(nullptr, "report-ancestor");
        return;
    }
    view->individualsPage()->TypeIntoRow(0, QString::number(kShotGreatGrandson));
    view->button(CRepOptionsView::kRun)->click();
    SettleConvergentShots();
    // The report is expected to be the active window after Run. If the options window is still in
    // front, the cast gives null and the shot is recorded as failed.
    QMdiSubWindow* active = context.frame->mdiArea()->activeSubWindow();
    auto* report = active ? qobject_cast<CGenRepView*>(active->widget()) : nullptr;
    if (!report) {
        SaveShot(nullptr, "report-ancestor");
        return;
    }
    active->showMaximized();
    SettleConvergentShots();
    SaveShot(context.frame, "report-ancestor");
    // The report is closed first and its options window after it; the options view is not touched
    // again after OnClose.
    active->close();
    view->OnClose();
    SettleConvergentShots();
});

} // namespace
