// The picture of a generated report: a descendant report of the sample
// family's first person, run from the report options window, in the report
// window.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "views/layout/GenRepView.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOptionsView.h"
#include "reportdefs/RepOptionsDoc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// Pictures a report made the way a user makes one, by driving the options window rather than
// calling the generator. The shot opens that window by command, finds it among the MDI children by
// its report type, fills in person and generations, presses run and takes the window then active
// as the report. Events are processed after each step that opens or resizes a window, since the
// next step looks at the result.
constexpr int kRunShotDescendantReport = 3;

const ShotRegistration reportRun("report-run-window", [](const ShotContext& context) {
    context.frame->RunCommand(TemplateCommandId(kViewReportOptions, kRunShotDescendantReport, 0));
    QApplication::processEvents();
    CRepOptionsView* view = nullptr;
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        auto* options = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
        // There is no break, so with several matching options windows open the last one in the
        // list is used.
        if (options && options->options().m_ReportType == kRunShotDescendantReport)
            view = options;
    }
    if (!view) {
        SaveShot(nullptr, "report-generated");
        return;
    }
    CRepIndividualsPage* selection = view->individualsPage();
    // On an empty table MIN gives NULL, which toInt turns into 0.
    const int first = context.doc->GetDatabase()->QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Individuals]")).toInt();
    selection->TypeIntoRow(0, QString::number(first));
    // The argument is the button's id in the group; click() also emits the signals that setChecked
    // would leave out.
    selection->generationsGroup()->button(1)->click();
    selection->firstGenerationEdit()->setText(QStringLiteral("1"));
    selection->lastGenerationEdit()->setText(QStringLiteral("2"));
    view->button(CRepOptionsView::kRun)->click();
    QApplication::processEvents();
    QMdiSubWindow* active = context.frame->mdiArea()->activeSubWindow();
    auto* report = active ? qobject_cast<CGenRepView*>(active->widget()) : nullptr;
    if (!report) {
        SaveShot(nullptr, "report-generated");
        return;
    }
    // The report is maximised inside the frame, and the picture is of the whole frame.
    active->showMaximized();
    QApplication::processEvents();
    SaveShot(context.frame, "report-generated");
    // The main window is shared with the shots that follow, so the report and its options window
    // are both closed here.
    active->close();
    view->OnClose();
    QApplication::processEvents();
});

} // namespace
