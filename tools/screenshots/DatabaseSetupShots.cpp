// Pictures of the database setup window, one per page, on the sample family.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "shell/MainFrame.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "views/database/DataSetupView.h"

#include <QApplication>
#include <QString>

namespace {

const ShotRegistration databaseSetup("database-setup", [](const ShotContext& context) {
    context.frame->RunCommand(kCmdDatabaseSetup);
    QApplication::processEvents();
    auto* view = qobject_cast<CDataSetupView*>(context.frame->OpenView(kViewDatabaseSetup, context.doc, 0));
    if (!view) {
        SaveShot(nullptr, "database-setup");
        return;
    }
    const char* const names[] = {"database-setup-identifier-types", "database-setup-individual-flags",
        "database-setup-media-flags", "database-setup-place-flags", "database-setup-defaults",
        "database-setup-database"};
    for (int index = 0; index < view->sheet()->GetPageCount() && index < int(std::size(names)); ++index) {
        view->sheet()->SetActivePage(index);
        QApplication::processEvents();
        SaveShot(view, names[index]);
    }
    view->OnCloseSetup();
    QApplication::processEvents();
});

} // namespace
