#include "views/queries/QueryTools.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "queries/DataChecker.h"
#include "queries/FindSettings.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/ViewKinds.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/foundation/ReplaceDlg.h"
#include "views/queries/DuplicatesDialog.h"
#include "views/queries/FindDlg.h"
#include "views/queries/ProblemOptionsDialog.h"

#include <QPointer>
#include <QWidget>

namespace {

constexpr int kStrQueryToolsNoDatabase = 35983;
constexpr int kStrQueryToolsNoProblems = 41780;
constexpr int kCodeDataProblemsList = 46;

// Their place in the Tools menu: replace after the date and name tools,
// the data checks after the database checks.
constexpr int kReplacePlace = CFrameHost::kToolsMenuTools + 20;
constexpr int kDataProblemsPlace = CFrameHost::kToolsMenuTools + 40;
constexpr int kPossibleDuplicatesPlace = CFrameHost::kToolsMenuTools + 41;

QPointer<CQueryTools>& QueryToolsInstance()
{
    static QPointer<CQueryTools> tools;
    return tools;
}

CTamrixDoc* QueryToolsDatabaseOrSay()
{
    CTamrixDoc* active = AppServices::activeDatabase();
    if (!active || !active->GetDatabase()) {
        InfoBox(LoadMessageString(kStrQueryToolsNoDatabase));
        return nullptr;
    }
    return active;
}

} // namespace

CQueryTools* CQueryTools::Install()
{
    if (QueryToolsInstance())
        return QueryToolsInstance();
    CFrameHost* host = CFrameHost::Main();
    auto* frame = dynamic_cast<QWidget*>(host);
    if (!frame)
        return nullptr;
    auto* tools = new CQueryTools(frame);
    QueryToolsInstance() = tools;
    tools->m_findSettings->m_StatusMessage = [host](const QString& text) { host->ShowStatusText(text); };
    const auto always = [] { return true; };
    // Replace also works on the notes of the whole database, without a
    // window.
    host->RegisterCommand(kCmdReplace, [tools] { tools->RunReplace(); }, always);
    // Find and find next belong to the window that holds the text; they
    // are offered while the active window takes them.
    host->RegisterCommand(
        kCmdFind, [tools] { tools->RunFind(); }, [host] { return host->ActiveViewEnablesCommand(kCmdFind); });
    host->RegisterCommand(
        kCmdFindNext, [tools] { tools->findSettings().FindNext(); },
        [host] { return host->ActiveViewEnablesCommand(kCmdFindNext); });
    host->RegisterCommand(kCmdDataProblems, [tools] { tools->RunDataCheck(); }, always);
    host->RegisterCommand(kCmdPossibleDuplicates, [tools] { tools->RunDuplicates(); }, always);
    host->PlaceInToolsMenu(kCmdReplace, kReplacePlace);
    host->PlaceInToolsMenu(kCmdDataProblems, kDataProblemsPlace);
    host->PlaceInToolsMenu(kCmdPossibleDuplicates, kPossibleDuplicatesPlace);
    return tools;
}

CQueryTools* CQueryTools::Current()
{
    return QueryToolsInstance();
}

CQueryTools::CQueryTools(QWidget* frame)
    : QObject(frame)
    , m_frame(frame)
    , m_findSettings(std::make_unique<CFindSettings>())
{
    setObjectName(QStringLiteral("queryTools"));
}

CQueryTools::~CQueryTools()
{
    if (QueryToolsInstance() == this)
        QueryToolsInstance() = nullptr;
}

void CQueryTools::RunReplace()
{
    CReplaceDlg dialog(*m_findSettings, m_frame);
    dialog.Create();
    CFrameHost::RunDialog(dialog);
}

void CQueryTools::RunFind()
{
    CFindDlg dialog(*m_findSettings, m_frame);
    dialog.Create();
    if (CFrameHost::RunDialog(dialog) != QDialog::Accepted || !m_frame)
        return;
    // The match was selected in a field of a window behind the dialog: that
    // window comes back with the field focused, whether or not the desktop
    // hands the activation back when the dialog goes.
    m_frame->activateWindow();
    if (QWidget* field = m_frame->focusWidget())
        field->setFocus(Qt::OtherFocusReason);
}

void CQueryTools::RunDataCheck()
{
    CTamrixDoc* document = QueryToolsDatabaseOrSay();
    if (!document)
        return;
    CProblemOptionsDialog options(m_frame);
    options.Create();
    if (CFrameHost::RunDialog(options) != QDialog::Accepted)
        return;
    CDataChecker checker(*document);
    const int listed = checker.Run(options.Values());
    // A failure was shown; a cancel leaves the list as far as it got.
    if (listed < 0 || checker.wasCancelled())
        return;
    // The browser shows the list: opened for problems, refreshed when open.
    CFrameHost* host = CFrameHost::Main();
    const int flags = listed > 0 ? CFrameHost::kViewCreate | CFrameHost::kViewActivate : 0;
    if (auto* browser = host ? qobject_cast<CDatabaseBrowser*>(host->OpenView(kViewDatabaseBrowser, document, flags))
                             : nullptr)
        browser->tree()->RefreshCategoryItem(kCodeDataProblemsList, true);
    if (listed == 0)
        ShowMessage(0, ResString(kStrQueryToolsNoProblems), checker.SummaryText());
}

void CQueryTools::RunDuplicates()
{
    // The dialog searches and shows the result itself.
    if (CTamrixDoc* document = QueryToolsDatabaseOrSay()) {
        CDuplicatesDialog dialog(*document, m_frame);
        dialog.Create();
        CFrameHost::RunDialog(dialog);
    }
}
