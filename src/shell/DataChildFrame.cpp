#include "shell/DataChildFrame.h"

#include "ui/Commands.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "shell/TamrixApp.h"
#include "ui/ViewKinds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

constexpr int kStrCloseDatabase = 41604;

// The main window around an MDI child window; none outside one.
CMainFrame* MainFrameOf(const QMdiSubWindow& window)
{
    return window.mdiArea() ? qobject_cast<CMainFrame*>(window.mdiArea()->window()) : nullptr;
}

int OpenDatabaseCount()
{
    const CTamrixApp* app = CTamrixApp::instance();
    return app ? app->GetDatabaseCount() : 1;
}

} // namespace

CDataChildFrame::CDataChildFrame(QWidget* view, CTamrixDoc* document, QWidget* parent)
    : QMdiSubWindow(parent), m_document(document)
{
    setObjectName(QStringLiteral("databaseFrame"));
    // No minimise or maximise buttons: the window is an icon for good.
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWidget(view);
    PrepareSystemMenu();
    connect(this, &QMdiSubWindow::aboutToActivate, this, &CDataChildFrame::Activated);
}

bool CDataChildFrame::OnSize(int sizeType)
{
    if (sizeType == kSizeRestored)
        return m_minimisedBefore;
    if (sizeType == kSizeMinimised)
        m_minimisedBefore = true;
    return false;
}

QList<int> CDataChildFrame::FirstActivationCommands(int openDatabases, bool reloading)
{
    if (reloading)
        return {};
    if (openDatabases == 1)
        return {kCmdRestoreLayout, kCmdArrangeIcons};
    return {kCmdOpenIndividuals};
}

QList<int> CDataChildFrame::OnActivateView(int openDatabases, bool reloading)
{
    if (m_activatedBefore) {
        if (m_document) {
            if (CTamrixApp* app = CTamrixApp::instance())
                app->SetActiveDatabase(m_document);
            else
                AppServices::setActiveDatabase(m_document);
        }
        GetOptionsDoc().BuildTemplateMenus();
        return {};
    }
    m_activatedBefore = true;
    if (reloading)
        return {}; // the database's windows stay as the reload left them
    const QList<int> commands = FirstActivationCommands(openDatabases, reloading);
    GetOptionsDoc().BuildTemplateMenus();
    return commands;
}

void CDataChildFrame::PrepareSystemMenu()
{
    auto* menu = new QMenu(this);
    const QString title = widget() ? widget()->windowTitle() : (m_document ? m_document->GetTitle() : QString());
    // A plain item naming the database, where other windows have Restore.
    QAction* titleItem = menu->addAction(title);
    titleItem->setData(kTitleItemCommand);
    titleItem->setObjectName(QStringLiteral("systemTitle"));
    menu->addSeparator();
    QAction* closeItem = menu->addAction(ResString(kStrCloseDatabase));
    closeItem->setObjectName(QStringLiteral("systemClose"));
    connect(closeItem, &QAction::triggered, this, &QWidget::close);
    setSystemMenu(menu);
}

void CDataChildFrame::Activated()
{
    const CTamrixDoc* active = AppServices::activeDatabase();
    const bool reloading = active && active->IsReloading();
    const QList<int> commands = OnActivateView(OpenDatabaseCount(), reloading);
    if (commands.isEmpty())
        return;
    // The activation comes while the window is being made: the commands run
    // once the current event is done, unless the opening of the database
    // runs them first (RunPendingCommands).
    m_pendingCommands = commands;
    QTimer::singleShot(0, this, [this] { RunPendingCommands(); });
}

void CDataChildFrame::RunPendingCommands()
{
    const QList<int> commands = std::exchange(m_pendingCommands, {});
    CMainFrame* frame = MainFrameOf(*this);
    if (!frame)
        return;
    for (int command : commands)
        frame->RunCommand(command);
}

CDataChildFrame* CDataChildFrame::Of(const QMdiArea& area, const CTamrixDoc* document)
{
    for (QMdiSubWindow* window : area.subWindowList()) {
        auto* frame = qobject_cast<CDataChildFrame*>(window);
        if (frame && frame->document() == document)
            return frame;
    }
    return nullptr;
}

void CDataChildFrame::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        OnSize(kSizeMinimised);
    } else if (!isMaximized() && OnSize(kSizeRestored)) {
        // Minimised again once the restore is over.
        QTimer::singleShot(0, this, [this] { showMinimized(); });
    }
}

void CDataChildFrame::closeEvent(QCloseEvent* event)
{
    // The database closes, and with it all its windows, this one included;
    // the frame does not close on its own.
    event->ignore();
    // Taken first: closing the database may take this window with it.
    CMainFrame* frame = MainFrameOf(*this);
    if (QWidget* view = widget()) {
        QCloseEvent viewClose;
        QApplication::sendEvent(view, &viewClose);
    }
    if (frame) {
        QTimer::singleShot(0, frame, [frame] {
            if (CMainFrameCommands* commands = CMainFrameCommands::of(frame))
                commands->ReapplyTileMode();
        });
    }
}

void CDataChildFrame::Register()
{
    CMainFrame::RegisterFrameFactory(kViewDatabaseWindow, [](QWidget* view) -> QMdiSubWindow* {
        return new CDataChildFrame(view, qobject_cast<CTamrixDoc*>(CMainFrame::GetViewDocument(view)));
    });
}
