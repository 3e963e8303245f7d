/*
 * Connects the database windows to the main window's hosts. RegisterViews hands over functions
 * that the hosts call later: one makes the window for a database document, another runs the
 * start-up dialog and returns the user's choice. The remaining views and the database tools
 * register themselves through their own static calls.
 */
#include "views/database/RegisterViews.h"

#include "database/TamrixDoc.h"
#include "ui/ApplicationHost.h"
#include "ui/FrameHost.h"
#include "ui/ViewKinds.h"
#include "views/database/DataSetupView.h"
#include "views/database/DatabaseView.h"
#include "views/database/StartupDlg.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/DatabaseTools.h"
#include "views/database/SplitterFrame.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace DatabaseViews {

namespace {

// RunStartupDialog passes the dialog's choice on without translating it, so both sets of numbers
// must agree; a mismatch stops the build.
static_assert(int(CStartupDlg::kNewDatabase) == int(CApplicationHost::kStartNewDatabase)
    && int(CStartupDlg::kNewFromGedcom) == int(CApplicationHost::kStartFromGedcom)
    && int(CStartupDlg::kSample) == int(CApplicationHost::kStartSample)
    && int(CStartupDlg::kBrowse) == int(CApplicationHost::kStartBrowse)
    && int(CStartupDlg::kOpenRecent) == int(CApplicationHost::kStartOpenRecent));

// The window of a database: its button closes the database, once the
// click has passed.
QWidget* MakeDatabaseWindow(QObject* document)
{
    // A document of another class gives null, and no window is made.
    auto* database = qobject_cast<CTamrixDoc*>(document);
    if (!database)
        return nullptr;
    auto* view = new CDatabaseView(*database);
    QObject::connect(view, &CDatabaseView::closeRequested, QCoreApplication::instance(), [](CTamrixDoc* closing) {
        // The zero timer runs the close from the event loop, after the view's signal has returned;
        // closing here could destroy the view while it still handles the click. The QPointer
        // becomes null if the document goes away in between, and the close is then skipped.
        QTimer::singleShot(0, QCoreApplication::instance(), [closing = QPointer<CTamrixDoc>(closing)] {
            CApplicationHost* application = CApplicationHost::Current();
            if (application && closing)
                application->CloseDatabase(closing);
        });
    });
    return view;
}

CApplicationHost::StartupChoice RunStartupDialog(QWidget* parent)
{
    CStartupDlg dialog(parent);
    dialog.Create();
    CApplicationHost::StartupChoice chosen;
    // A cancelled dialog returns the choice in its default state.
    if (dialog.Run() != QDialog::Accepted)
        return chosen;
    chosen.choice = dialog.GetChoice();
    chosen.path = dialog.GetPath();
    return chosen;
}

} // namespace

void RegisterViews()
{
    CFrameHost::RegisterViewFactory(kViewDatabaseWindow, [](QObject* document, int) { return MakeDatabaseWindow(document); });
    CApplicationHost::RegisterStartupDialog(RunStartupDialog);
    CDatabaseBrowser::RegisterView();
    CSplitterFrame::Register();
    CDataSetupView::RegisterView();
    // The database tools of the Tools menu, the setup's place among them.
    CDatabaseTools::Install();
}

} // namespace DatabaseViews
