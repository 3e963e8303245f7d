// Pictures of the frames of the database window and the database browser:
// the browser with its properties pane showing, as while it serves as a
// picker, above the database window's icon.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "shell/MainFrame.h"
#include "views/database/SplitterFrame.h"
#include "ui/ViewKinds.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

const ShotRegistration browserFrameShot("browser-frame", [](const ShotContext& context) {
    QWidget* view = context.frame->OpenView(kViewDatabaseBrowser, context.doc,
        CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    CSplitterFrame* frame = nullptr;
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        if (window->widget() == view)
            frame = qobject_cast<CSplitterFrame*>(window);
    }
    if (!frame) {
        SaveShot(nullptr, "browser-frame-picker");
        return;
    }
    frame->showNormal();
    frame->setGeometry(10, 10, 900, 600);
    frame->raise();
    QTimer::singleShot(0, frame, [frame, &context] {
        QApplication::processEvents();
        SaveShot(context.frame, "browser-frame-picker");
        frame->EndModal(CSplitterFrame::kModalCancelled);
    });
    frame->RunPropertiesModal(5, 5, QStringLiteral("Choose the individuals to show in the chart"));
});

} // namespace
