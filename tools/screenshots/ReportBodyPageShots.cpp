// Pictures of the report option pages after the selection: every page of a
// descendant report, the sort page of an individuals list and the two
// calendar pages.
#include "Shots.h"

#include "shell/MainFrame.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "views/reports/RepBodyPages.h"
#include "views/reports/RepOContentPage.h"
#include "views/reports/RepOptionsView.h"
#include "reportdefs/RepOptionsDoc.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// Opens the options windows of three report types one after another and saves pictures of their
// pages. OpenBodyShotOptions runs the frame's command and finds the resulting view, ShootBodyPage
// brings one page to the front and saves it, and the registered function drives both. A window or
// page that is not found still reaches SaveShot, with null under the same picture name. The
// individuals list needs extra steps, as its sort page is filled from columns chosen first.
constexpr int kBodyShotDescendant = 3;
constexpr int kBodyShotCalendar = 7;
constexpr int kBodyShotIndividualsList = 8;

// The command's result is not used: the view is found by searching the MDI windows for a matching
// report type. The first match is returned, or null if there is none.
CRepOptionsView* OpenBodyShotOptions(const ShotContext& context, int type)
{
    context.frame->RunCommand(TemplateCommandId(kViewReportOptions, type, 0));
    QApplication::processEvents();
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        auto* view = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
        if (view && view->options().m_ReportType == type) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
                sub->showMaximized();
            QApplication::processEvents();
            return view;
        }
    }
    return nullptr;
}

// The page is looked up by its type T, so the view must be of a report that has such a page. A
// null view is allowed and gives a null page, which lets callers pass on an unchecked result.
template <typename T> void ShootBodyPage(CRepOptionsView* view, const char* name)
{
    T* page = view ? view->page<T>() : nullptr;
    if (!page) {
        SaveShot(nullptr, name);
        return;
    }
    view->sheet()->SetActivePage(page);
    QApplication::processEvents();
    SaveShot(view, name);
}

const ShotRegistration reportBodyPages("report-body-pages", [](const ShotContext& context) {
    CRepOptionsView* view = OpenBodyShotOptions(context, kBodyShotDescendant);
    ShootBodyPage<CRepFrontPage>(view, "report-page-front");
    ShootBodyPage<CRepBackPage>(view, "report-page-back");
    ShootBodyPage<CRepHeadersPage>(view, "report-page-headers");
    ShootBodyPage<CRepContentPage>(view, "report-page-content");
    ShootBodyPage<CRepMediaPage>(view, "report-page-media");
    ShootBodyPage<CRepNarrativePage>(view, "report-page-narrative");
    ShootBodyPage<CRepDetailPage>(view, "report-page-detail");
    ShootBodyPage<CRepFormatPage>(view, "report-page-format");
    ShootBodyPage<CRepFramesPage>(view, "report-page-frames");
    if (view) {
        // The view pointer is not used after this. Pending events run before the next options
        // window is opened.
        view->OnClose();
        QApplication::processEvents();
    }

    CRepOptionsView* list = OpenBodyShotOptions(context, kBodyShotIndividualsList);
    if (list && list->columnsPage()) {
        CRepOContentPage* columns = list->columnsPage();
        list->sheet()->SetActivePage(columns);
        columns->SelectGroup(0);
        // Selects at most two columns: rows 0 and 1 of a longer list, just row 0 if the list holds
        // one, nothing if it is empty.
        for (int i = 0; i < 2 && i < columns->availableList()->count(); ++i)
            columns->availableList()->item(i)->setSelected(true);
        columns->button(CRepOContentPage::kAdd)->click();
        if (auto* sort = list->page<CRepSortPage>()) {
            list->sheet()->SetActivePage(sort);
            // item(0) is null on an empty list, so the count is checked before the row is selected
            // and added.
            if (sort->availableList()->count() > 0) {
                sort->availableList()->item(0)->setSelected(true);
                sort->AddSelected();
            }
        }
    }
    // Stands outside the block above so that the picture name is handled even when the window or
    // its columns page was not found.
    ShootBodyPage<CRepSortPage>(list, "report-page-sort");
    if (list) {
        list->OnClose();
        QApplication::processEvents();
    }

    CRepOptionsView* calendar = OpenBodyShotOptions(context, kBodyShotCalendar);
    ShootBodyPage<CRepCalContentPage>(calendar, "report-page-calendar");
    ShootBodyPage<CRepCalMediaPage>(calendar, "report-page-calendar-pictures");
    ShootBodyPage<CRepHeadersPage>(calendar, "report-page-calendar-headers");
    ShootBodyPage<CRepFramesPage>(calendar, "report-page-calendar-frames");
    if (calendar) {
        calendar->OnClose();
        QApplication::processEvents();
    }
});

} // namespace
