// Windows as the program opens them in a 1600 x 1000 main window, at their
// own default size and place with nothing resized by hand: what a new user
// sees first.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "model/ViewKind.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

struct OpenedWindow {
    int kind;
    const char* name;
};

const OpenedWindow kOpenedWindows[] = {
    {kViewQuery, "query-window-as-opened"},
    {kViewEventTags, "eventtags-window-as-opened"},
    {kViewSources, "sources-window-as-opened"},
    {kViewPlaces, "places-window-as-opened"},
    {kViewIndividuals, "individuals-window-as-opened"},
};

const ShotRegistration kOpened("windows-as-opened", [](const ShotContext& context) {
    const QSize before = context.frame->size();
    context.frame->resize(1600, 1000);
    QApplication::processEvents();
    for (const OpenedWindow& opened : kOpenedWindows) {
        QWidget* view = context.frame->OpenView(opened.kind, context.doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
        QMdiSubWindow* window = view ? context.frame->mdiArea()->activeSubWindow() : nullptr;
        if (!window) {
            SaveShot(nullptr, opened.name);
            continue;
        }
        QApplication::processEvents();
        SaveShot(window, opened.name);
        window->close();
        QApplication::processEvents();
    }
    context.frame->resize(before);
    QApplication::processEvents();
});

} // namespace
