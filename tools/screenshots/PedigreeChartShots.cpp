// The picture of a pedigree chart page: a Pedigree report in chart style of
// the sample family's David Carver, run from the report options window and
// shown whole in the report window.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "shell/MainFrame.h"
#include "ui/ViewKinds.h"
#include "views/layout/GenRepView.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOptionsView.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// The report type of a Pedigree report.
constexpr int kShotPedigreeReportType = 2;

// Runs the report through its options window, as a user would, and saves the main window under the
// given name. Both subtype and generationsChoice are positions in combo boxes, not values, so a
// generationsChoice of 2 takes the third entry.
void ShootPedigreeChart(const ShotContext& context, int subtype, const char* name, int generationsChoice = 0)
{
    context.frame->RunCommand(TemplateCommandId(kViewReportOptions, kShotPedigreeReportType, 0));
    QApplication::processEvents();
    CRepOptionsView* view = nullptr;
    // Other windows may be open, so the options window is found by its class and report type; with
    // several matches the last one wins.
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        auto* options = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
        if (options && options->options().m_ReportType == kShotPedigreeReportType)
            view = options;
    }
    if (!view) {
        SaveShot(nullptr, name);
        return;
    }
    CRepIndividualsPage* selection = view->individualsPage();
    const int david = context.doc->GetDatabase()
                          ->QueryValue(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'David /Carver/'"))
                          .toInt();
    // The row takes typed text, so the ID found by name goes in as digits.
    selection->TypeIntoRow(0, QString::number(david));
    QComboBox* subtypes = selection->subtypeCombo();
    subtypes->setCurrentIndex(subtype);
    // Setting the index in code does not emit activated, which Qt keeps for choices by the user,
    // so it is sent by hand for slots that listen to it.
    emit subtypes->activated(subtype);
    // Looked up by object name; without such a box generationsChoice has no effect.
    if (auto* generations = selection->findChild<QComboBox*>(QStringLiteral("pedigreeCombo"))) {
        generations->setCurrentIndex(generationsChoice);
        emit generations->activated(generationsChoice);
    }
    view->button(CRepOptionsView::kRun)->click();
    QApplication::processEvents();
    QMdiSubWindow* active = context.frame->mdiArea()->activeSubWindow();
    // Stays null when the run left no report window in front, for example with the options window
    // still active.
    auto* report = active ? qobject_cast<CGenRepView*>(active->widget()) : nullptr;
    if (!report) {
        SaveShot(nullptr, name);
        return;
    }
    // Maximised before the zoom is worked out, because the fit depends on the size of the window.
    active->showMaximized();
    QApplication::processEvents();
    // The whole page in the window.
    report->SetZoomFactor(report->FitZoom(1), true, true);
    QApplication::processEvents();
    SaveShot(context.frame, name);
    // The report goes first, then the options window it was run from, so the next pedigree shot
    // starts with neither.
    active->close();
    view->OnClose();
    QApplication::processEvents();
}

const ShotRegistration pedigreeChart("report-pedigree-chart", [](const ShotContext& context) {
    // Subtype 1 is the chart; the two form shots below pass 0.
    ShootPedigreeChart(context, 1, "report-pedigree-chart");
});
const ShotRegistration pedigreeForm("report-pedigree-form", [](const ShotContext& context) {
    ShootPedigreeChart(context, 0, "report-pedigree-form");
});
// Six generations on one chart: the narrowest columns.
const ShotRegistration pedigreeSix("report-pedigree-form-six", [](const ShotContext& context) {
    ShootPedigreeChart(context, 0, "report-pedigree-form-six", 2);
});

} // namespace
