// The pictures of the reports whose entries the field writer fills: the
// family lists of the whole sample family (one sheet per family) and an
// outline of the first person's descendants with their dates and places,
// each run from the report options window, in the report window.
#include "Shots.h"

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
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// The report types of the pictures: outline and family reports.
constexpr int kFamilyShotOutline = 4;
constexpr int kFamilyShotFamily = 5;

// Runs the menu command for the report type, then looks through the open windows for the options
// view that answers to it. Null means no such window came up, and the callers then save an empty
// shot.
CRepOptionsView* FamilyShotOptions(const ShotContext& context, int type)
{
    context.frame->RunCommand(TemplateCommandId(kViewReportOptions, type, 0));
    QApplication::processEvents();
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        auto* options = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
        // Several report options windows can be open at once, so the type decides: asked for 4, a
        // window showing type 5 is passed over.
        if (options && options->options().m_ReportType == type)
            return options;
    }
    return nullptr;
}

// Whatever window is active once the run's events are handled is taken for the report; if it holds
// no CGenRepView, the shot is saved empty.
void FamilyShotRun(const ShotContext& context, CRepOptionsView* view, const char* name)
{
    view->button(CRepOptionsView::kRun)->click();
    QApplication::processEvents();
    QMdiSubWindow* active = context.frame->mdiArea()->activeSubWindow();
    auto* report = active ? qobject_cast<CGenRepView*>(active->widget()) : nullptr;
    if (!report) {
        SaveShot(nullptr, name);
        return;
    }
    active->showMaximized();
    QApplication::processEvents();
    SaveShot(context.frame, name);
    // The report goes first, then its options window, so the next shot starts without them.
    // Callers make no use of view after this.
    active->close();
    view->OnClose();
    QApplication::processEvents();
}

const ShotRegistration familyLists("report-family-lists", [](const ShotContext& context) {
    CRepOptionsView* view = FamilyShotOptions(context, kFamilyShotFamily);
    if (!view) {
        SaveShot(nullptr, "report-family-lists");
        return;
    }
    CRepIndividualsPage* selection = view->individualsPage();
    view->sheet()->SetActivePage(selection);
    selection->subtypeCombo()->setCurrentIndex(0);
    // Setting the index from code does not raise activated, which Qt sends only for a user's
    // choice, so it is emitted by hand.
    emit selection->subtypeCombo()->activated(0);
    // A click toggles, so only a ticked box is clicked; it ends up clear either way.
    if (QCheckBox* current = selection->bitBox(2); current && current->isChecked())
        current->click();
    selection->clearButton()->click();
    // Found by object name; without such a combo the run goes ahead with the options as they are.
    if (auto* families = view->findChild<QComboBox*>(QStringLiteral("familyCombo"))) {
        families->setCurrentIndex(1);
        emit families->activated(1);
    }
    FamilyShotRun(context, view, "report-family-lists");
});

const ShotRegistration outlineDates("report-outline-dates", [](const ShotContext& context) {
    CRepOptionsView* view = FamilyShotOptions(context, kFamilyShotOutline);
    if (!view) {
        SaveShot(nullptr, "report-outline-dates");
        return;
    }
    CRepIndividualsPage* selection = view->individualsPage();
    selection->TypeIntoRow(0, QStringLiteral("1"));
    // Clicked rather than set, so that handlers of the click run too, before the range 1 to 3 is
    // typed.
    selection->generationsGroup()->button(1)->click();
    selection->firstGenerationEdit()->setText(QStringLiteral("1"));
    selection->lastGenerationEdit()->setText(QStringLiteral("3"));
    FamilyShotRun(context, view, "report-outline-dates");
});

} // namespace
