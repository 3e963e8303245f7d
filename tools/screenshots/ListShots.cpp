// Pictures of the database browser while it serves as a picker: its list
// properties pane under the tree and the record list.
#include "Shots.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "model/RecordKinds.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "ui/ViewKinds.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/ListPropertiesView.h"
#include "views/database/SplitterFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

const ShotRegistration listPickShot("lists-pick", [](const ShotContext& context) {
    DbDatabase* db = context.doc->GetDatabase();
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([Name], [Ref Type], [Description], [Change Date], [Flags])"
                               " VALUES (?, 'I', ?, 46000.5, 0)"),
        {QStringLiteral("Yorkshire cousins"), QStringLiteral("Born in the county before 1850")});
    // The row id has to be read before any other insert on this connection. Together with the user
    // list subtype it forms the code by which the tree finds the new list.
    const int code = EncodeRefTypeCode(int(db->GetLastInsertRowId()), kSubtypeUserList);
    QWidget* view = context.frame->OpenView(kViewDatabaseBrowser, context.doc,
        CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    auto* browser = qobject_cast<CDatabaseBrowser*>(view);
    CSplitterFrame* frame = nullptr;
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        // The browser may be the window's own widget or lie deeper inside it, so both cases are
        // accepted.
        if (window->widget() == view || window->isAncestorOf(view))
            frame = qobject_cast<CSplitterFrame*>(window);
    }
    auto* pane = frame ? frame->findChild<CListPropertiesView*>() : nullptr;
    if (!browser || !pane) {
        SaveShot(nullptr, "browser-pick-list-properties");
        return;
    }
    // The list was inserted behind the tree's back, so the tree is rebuilt before SelectCode looks
    // for it.
    browser->tree()->RebuildLists();
    frame->showNormal();
    frame->setGeometry(10, 10, 900, 600);
    frame->raise();
    // Queued before the modal run below, which does not return until EndModal. The timer fires
    // inside that run's event loop, when the pane is up. With frame as its context, the call is
    // dropped if the frame is destroyed first.
    QTimer::singleShot(0, frame, [=] {
        browser->tree()->SelectCode(code);
        QApplication::processEvents();
        SaveShot(context.frame, "browser-pick-list-properties");
        SaveShot(pane, "list-properties-pane");
        // Ends the modal run; without it RunPropertiesModal would go on waiting.
        frame->EndModal(CSplitterFrame::kModalCancelled);
    });
    frame->RunPropertiesModal(CListPropertiesView::kModeAllowed, CListPropertiesView::kModeAllowed, QStringLiteral("I"));
});

} // namespace
