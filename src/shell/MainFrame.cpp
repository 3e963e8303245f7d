#include "shell/MainFrame.h"

#include "model/ResearchersSet.h"
#include "shell/FrameRecordHooks.h"
#include "shell/MainFrameCommands.h"
#include "ui/Commands.h"

#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "layout/ViewZoom.h"
#include "model/RecordKindRegistry.h"
#include "model/RecordLookups.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ProgressWnd.h"
#include "prefs/OptionsDoc.h"
#include "shell/ShellPrefs.h"
#include "ui/ViewKinds.h"
#include "ui/ActivationFlags.h"
#include "ui/CommandTarget.h"
#include "ui/LockKeyPanes.h"
#include "ui/MenuImages.h"
#include "ui/ModalPickFrame.h"
#include "ui/MyDaoRecordView.h"
#include "ui/ProgramIcons.h"
#include "ui/UpdatableView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <utility>

namespace {

const char* const kViewDocumentProperty = "tamrixViewDocument";

// A command of the program: its id, its theme picture and its keys.
struct CommandInfo
{
    int id;
    const char* icon;
    QStyle::StandardPixmap fallback;
};

// Every command with a picture or a key, the toolbars' first.
constexpr CommandInfo kCommands[] = {
    {kCmdFileNew, "document-new", QStyle::SP_FileIcon},
    {kCmdFileOpen, "document-open", QStyle::SP_DialogOpenButton},
    {kCmdFileSaveAs, "document-save", QStyle::SP_DialogSaveButton},
    {kCmdCloseActive, "window-close", QStyle::SP_TitleBarCloseButton},
    {kCmdCut, "edit-cut", QStyle::SP_CustomBase},
    {kCmdCopy, "edit-copy", QStyle::SP_CustomBase},
    {kCmdPaste, "edit-paste", QStyle::SP_CustomBase},
    {kCmdPrint, "document-print", QStyle::SP_CustomBase},
    {kCmdHome, "go-home", QStyle::SP_DirHomeIcon},
    {kCmdFirstRecord, "go-first", QStyle::SP_MediaSkipBackward},
    {kCmdPreviousRecord, "go-up", QStyle::SP_ArrowUp},
    {kCmdNextRecord, "go-down", QStyle::SP_ArrowDown},
    {kCmdLastRecord, "go-last", QStyle::SP_MediaSkipForward},
    {kCmdNewRecord, "list-add", QStyle::SP_FileDialogNewFolder},
    {kCmdDeleteRecord, "list-remove", QStyle::SP_TrashIcon},
    {kCmdBack, "go-previous", QStyle::SP_ArrowBack},
    {kCmdForward, "go-next", QStyle::SP_ArrowForward},
    {kCmdFind, "edit-find", QStyle::SP_FileDialogContentsView},
    {kCmdQuery, "system-search", QStyle::SP_FileDialogDetailedView},
    {kCmdBold, "format-text-bold", QStyle::SP_CustomBase},
    {kCmdItalic, "format-text-italic", QStyle::SP_CustomBase},
    {kCmdUnderline, "format-text-underline", QStyle::SP_CustomBase},
    {kCmdMergedView, "document-properties", QStyle::SP_FileDialogInfoView},
    {kCmdInsertFieldCode, "insert-text", QStyle::SP_CustomBase},
    {kCmdCiteSource, "insert-link", QStyle::SP_CustomBase},
    // The chart and report toolbar.
    {kCmdPointerTool, "edit-select", QStyle::SP_ArrowUp},
    {kCmdZoomTool, "zoom-in", QStyle::SP_FileDialogContentsView},
    {kCmdTextTool, "insert-text", QStyle::SP_FileDialogDetailedView},
    {kCmdMediaTool, "insert-image", QStyle::SP_DesktopIcon},
    {kCmdFreehandTool, "draw-freehand", QStyle::SP_DialogResetButton},
    {kCmdPrintPreview, "document-print-preview", QStyle::SP_CustomBase},
    // Menus only.
    {kCmdExit, "application-exit", QStyle::SP_DialogCloseButton},
    {kCmdHelp, "help-browser", QStyle::SP_DialogHelpButton},
    {kCmdAbout, "help-about", QStyle::SP_MessageBoxInformation},
    {kCmdDatabaseBrowser, "", QStyle::SP_CustomBase},
    {kCmdOpenIndividuals, "", QStyle::SP_CustomBase},
    {kCmdNewWindow, "window-new", QStyle::SP_CustomBase},
    {kCmdCascade, "", QStyle::SP_CustomBase},
    {kCmdTileColumns, "", QStyle::SP_CustomBase},
};

constexpr int kMainToolBar[] = {
    kCmdFileOpen, kCmdFileSaveAs, kCmdCloseActive, 0, kCmdCut, kCmdCopy, kCmdPaste, 0, kCmdPrint, 0, kCmdHome,
    kCmdFirstRecord, kCmdPreviousRecord, kCmdNextRecord, kCmdLastRecord, kCmdNewRecord, kCmdDeleteRecord, 0,
    kCmdBack, kCmdForward, 0, kCmdFind, kCmdQuery, 0, kCmdBold, kCmdItalic, kCmdUnderline, kCmdMergedView,
    kCmdInsertFieldCode, kCmdCiteSource
};
constexpr int kChartToolBar[] = {
    kCmdPointerTool, kCmdZoomTool, 0, kCmdZoomBox, 0, kCmdTextTool, kCmdMediaTool, kCmdFreehandTool
};

// A right click or a double click on a drawing tool's button opens the
// tool's settings: the text tool's font, the picture frame, the freehand pen.
struct ToolButtonSettings {
    int tool;
    int settings;
};
constexpr ToolButtonSettings kToolButtonSettings[] = {
    {kCmdTextTool, 32836},
    {kCmdMediaTool, 32847},
    {kCmdFreehandTool, 32833},
};

// The Record menu: the commands the active window acts on for the record it
// shows, its pages' items and lists, and its layout (0 parts groups). Each
// is greyed while the active window cannot act on it.
constexpr int kRecordMenu[] = {
    kCmdDuplicateItem, kCmdMergeRecord, kCmdCurrentSource, 0,
    kCmdAddItem, kCmdDeleteItem, 0,
    kCmdMarkAll, kCmdUnmarkAll, kCmdMoveMarkedItems, kCmdPrincipalByNameType, kCmdClearKindMarks, 0,
    kCmdSetBlankLanguages, kCmdStampRecords, 0,
    kCmdResetColumnWidths, kCmdResetTreeWidth, kCmdResetPageLayout,
};

// The keyboard accelerators of the main window.
struct Accelerator
{
    QKeyCombination keys;
    int command;
};

const Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_A, kCmdSelectAll}, {Qt::CTRL | Qt::Key_B, kCmdBold}, {Qt::CTRL | Qt::Key_C, kCmdCopy},
    {Qt::CTRL | Qt::Key_D, kCmdInsertFieldCode}, {Qt::CTRL | Qt::Key_F, kCmdFind},
    {Qt::CTRL | Qt::Key_G, kCmdReportCtrlG}, {Qt::CTRL | Qt::Key_H, kCmdReplace}, {Qt::CTRL | Qt::Key_I, kCmdItalic},
    {Qt::CTRL | Qt::Key_L, kCmdAddItem}, {Qt::CTRL | Qt::Key_M, kCmdToggleMark},
    {Qt::CTRL | Qt::Key_N, kCmdNewRecord}, {Qt::CTRL | Qt::Key_O, kCmdFileOpen}, {Qt::CTRL | Qt::Key_P, kCmdPrint},
    {Qt::CTRL | Qt::Key_R, kCmdRename}, {Qt::CTRL | Qt::Key_S, kCmdFileSaveAs},
    {Qt::CTRL | Qt::Key_U, kCmdUnderline}, {Qt::CTRL | Qt::Key_V, kCmdPaste},
    {Qt::ALT | Qt::Key_Backspace, kCmdUndo}, {QKeyCombination(Qt::Key_Delete), kCmdDelete},
    {Qt::SHIFT | Qt::Key_Delete, kCmdCut}, {Qt::ALT | Qt::Key_Down, kCmdBrowseList},
    {Qt::ALT | Qt::Key_End, kCmdLastRecord}, {QKeyCombination(Qt::Key_Escape), kCmdCancel},
    {Qt::CTRL | Qt::Key_Escape, kCmdCancelRecord}, {QKeyCombination(Qt::Key_F1), kCmdHelp},
    {QKeyCombination(Qt::Key_F2), kCmdMergedView}, {QKeyCombination(Qt::Key_F3), kCmdFindNext},
    {Qt::SHIFT | Qt::Key_F3, kCmdFindPrevious}, {QKeyCombination(Qt::Key_F4), kCmdCiteSource},
    {QKeyCombination(Qt::Key_F5), kCmdNotes}, {Qt::CTRL | Qt::Key_F6, kCmdPicture},
    {QKeyCombination(Qt::Key_F8), kCmdNextWindow}, {Qt::SHIFT | Qt::Key_F8, kCmdPreviousWindow},
    {Qt::ALT | Qt::Key_Home, kCmdFirstRecord}, {Qt::SHIFT | Qt::Key_Insert, kCmdPaste},
    {Qt::ALT | Qt::Key_Left, kCmdBack}, {Qt::ALT | Qt::Key_PageDown, kCmdNextRecord},
    {Qt::ALT | Qt::Key_PageUp, kCmdPreviousRecord}, {Qt::ALT | Qt::Key_Return, kCmdProperties},
    {Qt::ALT | Qt::Key_Right, kCmdForward}, {Qt::ALT | Qt::Key_Up, kCmdQuery},
    {Qt::CTRL | Qt::Key_W, kCmdCloseActive}, {Qt::CTRL | Qt::Key_X, kCmdCut}, {Qt::CTRL | Qt::Key_Z, kCmdUndo},
};

constexpr int kStrLanguageMissing = 2107;
constexpr int kHintLanguageReloaded = 0x8000;

// Menu titles.
constexpr int kStrMenuFile = 35820;
constexpr int kStrMenuView = 35821;
constexpr int kStrMenuWindow = 35822;
constexpr int kStrMenuHelp = 35823;
constexpr int kStrMenuRecent = 35824;
constexpr int kStrMenuLanguage = 35825;
constexpr int kStrMenuRecord = 45800;
constexpr int kStrMenuTools = 35977;
constexpr int kStrZoomFitWidth = 2133;

// A command's string holds its status-bar prompt, tooltip and menu text,
// each on a line of its own.
QString CommandPart(int commandId, int part)
{
    return ResString(commandId).section(u'\n', part, part);
}

// The frame's own menu text of a command: its string's third line, else
// its tooltip.
QString OwnMenuText(int commandId)
{
    const QString text = CommandPart(commandId, 2);
    return text.isEmpty() ? CommandPart(commandId, 1) : text;
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MainFrame"));
    setCentralWidget(m_mdiArea);
    setWindowTitle(QApplication::applicationName());
    setWindowIcon(ProgramIcon());
    resize(1024, 720);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(QColor(0x80, 0x8A, 0x87));
    // A window closed hands over to the one used before it, not to the
    // oldest: closing a database's setup leaves that database in front.
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);

    CreateActions();
    CreateToolBars();
    CreateMenus();
    CreateStatusBar();
    BecomeMain();
    UpdateLanguagePanes();
    SetNewDeleteButtons(kViewNone);
    new CMainFrameCommands(*this);
    InstallFrameRecordHooks(*this);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
}

CMainFrame::~CMainFrame()
{
    // The windows going now are not left by the user: their views are not
    // told of it.
    disconnect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    // The commands follow the window list; they go before the windows and
    // the actions they reach are taken down.
    delete CMainFrameCommands::of(this);
    if (CFrameHost::Main() == this) {
        RemoveFrameRecordHooks();
        ResignMain();
    }
}

// --- Commands ---------------------------------------------------------------

QAction* CMainFrame::MakeAction(int commandId)
{
    if (QAction* existing = m_actions.value(commandId))
        return existing;
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("cmd%1").arg(commandId));
    action->setData(commandId);
    action->setEnabled(false); // until a handler is installed
    connect(action, &QAction::triggered, this, [this, commandId] { RunCommand(commandId); });
    connect(action, &QAction::hovered, this, [this, commandId] { ShowCommandPrompt(commandId); });
    addAction(action); // its keys work wherever the focus is in the window
    m_actions.insert(commandId, action);
    return action;
}

void CMainFrame::CreateActions()
{
    for (const CommandInfo& info : kCommands) {
        QAction* action = MakeAction(info.id);
        if (*info.icon)
            action->setIcon(ThemeIcon(info.icon, info.fallback == QStyle::SP_CustomBase ? QStyle::SP_FileIcon : info.fallback));
    }
    QHash<int, QList<QKeySequence>> keys;
    for (const Accelerator& accelerator : kAccelerators)
        keys[accelerator.command].append(QKeySequence(accelerator.keys));
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        MakeAction(it.key())->setShortcuts(it.value());
    RetranslateActions();
}

void CMainFrame::RetranslateActions()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const int id = it.key();
        it.value()->setText(OwnMenuText(id));
        it.value()->setToolTip(CommandTooltip(id));
        it.value()->setStatusTip(CommandPrompt(id));
    }
    // The lock panes' texts come from the strings too.
    if (auto* locks = findChild<CLockKeyPanes*>())
        locks->Refresh();
}

CMyDaoRecordView* CMainFrame::RecordViewOf(QWidget* view)
{
    if (!view)
        return nullptr;
    if (auto* recordView = qobject_cast<CMyDaoRecordView*>(view))
        return recordView;
    return view->findChild<CMyDaoRecordView*>();
}

bool CMainFrame::ActiveViewEnablesCommand(int commandId) const
{
    CCommandTarget* target = CommandTargetOf(GetActiveChildView());
    return target && target->IsCommandEnabled(commandId);
}

bool CMainFrame::RouteToActiveView(int commandId)
{
    CCommandTarget* target = CommandTargetOf(GetActiveChildView());
    return target && target->IsCommandEnabled(commandId) && target->OnCommand(commandId);
}

bool CMainFrame::RunCommand(int commandId)
{
    if (RouteToActiveView(commandId))
        return true;
    const auto handler = m_handlers.constFind(commandId);
    if (handler == m_handlers.cend() || !handler.value())
        return false;
    QAction* a = action(commandId);
    // A key may run a command whose state was last set before the windows
    // changed: its rule is asked again, as a menu would.
    if (const auto rule = m_updateRules.constFind(commandId); rule != m_updateRules.cend()) {
        const bool enabled = rule.value()();
        if (a)
            a->setEnabled(enabled);
        if (!enabled)
            return false;
    } else if (a && !a->isEnabled()) {
        return false;
    }
    // The handler may replace itself (a favourites rebuild): run a copy.
    const std::function<void()> run = handler.value();
    run();
    return true;
}

void CMainFrame::SetCommandUpdate(int commandId, std::function<bool()> rule)
{
    QAction* a = MakeAction(commandId);
    if (rule) {
        a->setEnabled(m_handlers.value(commandId) && rule());
        m_updateRules.insert(commandId, std::move(rule));
    } else {
        m_updateRules.remove(commandId);
        a->setEnabled(static_cast<bool>(m_handlers.value(commandId)));
    }
}

void CMainFrame::UpdateCommands()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        UpdateCommand(it.key());
}

void CMainFrame::UpdateCommand(int commandId)
{
    QAction* a = action(commandId);
    if (!a)
        return;
    bool enabled = static_cast<bool>(m_handlers.value(commandId));
    if (const auto rule = m_updateRules.constFind(commandId); enabled && rule != m_updateRules.cend())
        enabled = rule.value()();
    a->setEnabled(enabled || ActiveViewEnablesCommand(commandId));
}

QString CMainFrame::MenuText(int commandId) const
{
    if (CCommandTarget* target = CommandTargetOf(GetActiveChildView())) {
        const QString label = target->CommandLabel(commandId);
        if (!label.isEmpty())
            return label;
    }
    return OwnMenuText(commandId);
}

void CMainFrame::UpdateMenu(QMenu* menu)
{
    // As a menu opens its entries take the state and the text the active
    // window gives them now.
    for (QAction* entry : menu->actions()) {
        const int id = entry->data().toInt();
        if (id == 0 || m_actions.value(id) != entry)
            continue;
        UpdateCommand(id);
        entry->setText(MenuText(id));
    }
}

void CMainFrame::SetCommandHandler(int commandId, std::function<void()> handler)
{
    QAction* a = MakeAction(commandId);
    bool enabled = static_cast<bool>(handler);
    if (const auto rule = m_updateRules.constFind(commandId); enabled && rule != m_updateRules.cend())
        enabled = rule.value()();
    m_handlers.insert(commandId, std::move(handler));
    a->setEnabled(enabled);
}

void CMainFrame::RegisterCommand(int commandId, std::function<void()> handler, std::function<bool()> enabled)
{
    m_handlers.insert(commandId, std::move(handler));
    SetCommandUpdate(commandId, std::move(enabled));
}

void CMainFrame::PlaceInToolsMenu(int commandId, int position)
{
    QAction* entry = MakeAction(commandId);
    const QString texts = ResString(commandId);
    entry->setText(texts.section(u'\n', 2, 2));
    if (const QString tooltip = texts.section(u'\n', 1, 1); !tooltip.isEmpty())
        entry->setToolTip(tooltip);
    if (const QString prompt = texts.section(u'\n', 0, 0); !prompt.isEmpty())
        entry->setStatusTip(prompt);
    m_toolsMenuPositions.insert(commandId, position);
    if (!m_toolsMenu) {
        m_toolsMenu = new QMenu(ResString(kStrMenuTools), menuBar());
        m_toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
        // Just after the Window menu.
        const QList<QAction*> menus = menuBar()->actions();
        const qsizetype window = menus.indexOf(m_windowMenu->menuAction());
        menuBar()->insertMenu(window >= 0 && window + 1 < menus.size() ? menus.at(window + 1) : nullptr, m_toolsMenu);
    }
    // The entries in the order of their positions, the groups parted.
    QList<std::pair<int, int>> entries;
    for (auto it = m_toolsMenuPositions.cbegin(); it != m_toolsMenuPositions.cend(); ++it)
        entries.append({it.value(), it.key()});
    std::stable_sort(entries.begin(), entries.end(),
        [](const auto& left, const auto& right) { return left.first < right.first; });
    m_toolsMenu->clear();
    for (int i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].first / 100 != entries[i - 1].first / 100)
            m_toolsMenu->addSeparator();
        m_toolsMenu->addAction(MakeAction(entries[i].second));
    }
}

void CMainFrame::SetCommandTexts(int commandId, const QString& tooltip, const QString& prompt)
{
    if (tooltip.isEmpty()) {
        m_commandTexts.remove(commandId);
    } else {
        const QString shownPrompt = prompt.isEmpty() ? CommandPart(commandId, 0) : prompt;
        m_commandTexts.insert(commandId, shownPrompt + u'\n' + tooltip + u'\n');
    }
    if (QAction* a = action(commandId)) {
        a->setToolTip(CommandTooltip(commandId));
        a->setStatusTip(CommandPrompt(commandId));
    }
}

QString CMainFrame::CommandTooltip(int commandId) const
{
    const auto over = m_commandTexts.constFind(commandId);
    if (over != m_commandTexts.cend())
        return over.value().section(u'\n', 1, 1);
    return CommandPart(commandId, 1);
}

QString CMainFrame::CommandPrompt(int commandId) const
{
    const auto over = m_commandTexts.constFind(commandId);
    if (over != m_commandTexts.cend())
        return over.value().section(u'\n', 0, 0);
    return CommandPart(commandId, 0);
}

void CMainFrame::ShowCommandPrompt(int commandId)
{
    const QString prompt = CommandPrompt(commandId);
    if (!prompt.isEmpty())
        ShowStatusMessage(prompt);
}

void CMainFrame::SetNewDeleteButtons(int viewKind)
{
    // The New and Delete buttons name the kind of the active record window.
    const RecordKindInfo* row = FindKindOfView(viewKind);
    m_newDeleteImage = row ? row->buttonImage : 0;
    const int newString = m_newDeleteImage ? row->newId : 0;
    const int deleteString = m_newDeleteImage ? row->deleteId : 0;
    const auto setTexts = [this](int command, int stringId) {
        if (stringId == 0) {
            SetCommandTexts(command, QString());
            return;
        }
        const QString prompt = ResString(stringId).section(u'\n', 0, 0);
        QString tip = ResString(stringId).section(u'\n', 1, 1);
        if (tip.isEmpty())
            tip = ResString(stringId);
        SetCommandTexts(command, tip, prompt.isEmpty() ? tip : prompt);
    };
    setTexts(kCmdNewRecord, newString);
    setTexts(kCmdDeleteRecord, deleteString);
    if (QAction* add = action(kCmdNewRecord))
        add->setIcon(m_newDeleteImage ? ViewKindIcon(viewKind) : ThemeIcon("list-add", QStyle::SP_FileIcon));
}

// --- Bars -------------------------------------------------------------------

void CMainFrame::CreateToolBars()
{
    m_mainToolBar = addToolBar(QString());
    m_mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_mainToolBar->setIconSize(QSize(16, 16));
    for (int id : kMainToolBar) {
        if (id == 0)
            m_mainToolBar->addSeparator();
        else
            m_mainToolBar->addAction(MakeAction(id));
    }
    m_chartToolBar = addToolBar(QString());
    m_chartToolBar->setObjectName(QStringLiteral("chartToolBar"));
    m_chartToolBar->setIconSize(QSize(16, 16));
    for (int id : kChartToolBar) {
        if (id == 0) {
            m_chartToolBar->addSeparator();
        } else if (id == kCmdZoomBox) {
            m_zoomBox = new QComboBox(m_chartToolBar);
            m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
            m_zoomBox->setEditable(true);
            m_zoomBox->setMinimumWidth(80);
            for (int text = kStrZoomFitWidth; text < kStrZoomFitWidth + 3; ++text)
                m_zoomBox->addItem(ResString(text));
            // The steps as the views zoom by them at this screen's resolution.
            const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
            m_zoomBox->addItems(CViewZoom::StepEntryTexts(dpi));
            m_zoomBox->setCurrentIndex(CViewZoom::kBoxFirstStep + 7); // the 100 % step
            m_chartToolBar->addWidget(m_zoomBox);
        } else {
            QAction* action = MakeAction(id);
            m_chartToolBar->addAction(action);
            for (const ToolButtonSettings& entry : kToolButtonSettings)
                if (entry.tool == id)
                    if (QWidget* button = m_chartToolBar->widgetForAction(action)) {
                        button->setProperty("tamrixSettingsCommand", entry.settings);
                        button->installEventFilter(this);
                    }
        }
    }
    m_chartToolBar->hide(); // until a chart or report shows it
}

void CMainFrame::ShowBand(int band, bool show)
{
    if (band == 1)
        m_chartToolBar->setVisible(show);
}

void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    m_fileMenu = bar->addMenu(ResString(kStrMenuFile));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_fileMenu->addAction(MakeAction(kCmdFileNew));
    m_fileMenu->addAction(MakeAction(kCmdFileOpen));
    // Saves what the window in front holds: a chart or report under a name
    // asked for, the database as a copy (the command Ctrl+S and the
    // toolbar's button give).
    m_fileMenu->addAction(MakeAction(kCmdFileSaveAs));
    m_fileMenu->addAction(MakeAction(kCmdCloseActive));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(MakeAction(kCmdPrint));
    m_fileMenu->addAction(MakeAction(kCmdPrintPreview));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(MakeAction(kCmdImportGedcom));
    m_fileMenu->addAction(MakeAction(kCmdImportDatabase));
    m_fileMenu->addAction(MakeAction(kCmdExportGedcom));
    m_fileMenu->addAction(MakeAction(kCmdExportDatabase));
    m_fileMenu->addSeparator();
    m_recentMenu = m_fileMenu->addMenu(ResString(kStrMenuRecent));
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &CMainFrame::FillRecentMenu);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(MakeAction(kCmdExit));

    // The commands the record windows answer for the record they show.
    m_recordMenu = bar->addMenu(ResString(kStrMenuRecord));
    m_recordMenu->setObjectName(QStringLiteral("recordMenu"));
    for (const int command : kRecordMenu) {
        if (command)
            m_recordMenu->addAction(MakeAction(command));
        else
            m_recordMenu->addSeparator();
    }

    m_viewMenu = bar->addMenu(ResString(kStrMenuView));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_viewMenu->addAction(MakeAction(kCmdDatabaseBrowser));
    m_viewMenu->addAction(MakeAction(kCmdOpenIndividuals));
    m_viewMenu->addSeparator();
    m_languageMenu = m_viewMenu->addMenu(ResString(kStrMenuLanguage));
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
    connect(m_languageMenu, &QMenu::aboutToShow, this, &CMainFrame::FillLanguageMenus);

    m_windowMenu = bar->addMenu(ResString(kStrMenuWindow));
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    m_windowMenu->addAction(MakeAction(kCmdNewWindow));
    m_windowMenu->addAction(MakeAction(kCmdCascade));
    m_windowMenu->addAction(MakeAction(kCmdTileColumns));
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] {
        FillWindowList(m_windowMenu, m_mdiArea->subWindowList(QMdiArea::CreationOrder), m_mdiArea->activeSubWindow());
    });

    m_helpMenu = bar->addMenu(ResString(kStrMenuHelp));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_helpMenu->addAction(MakeAction(kCmdHelp));
    m_helpMenu->addAction(MakeAction(kCmdAbout));

    for (QMenu* menu : {m_fileMenu, m_recordMenu, m_viewMenu, m_windowMenu, m_helpMenu})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });

    SetCommandHandler(kCmdNewWindow, [this] {
        QWidget* view = GetActiveChildView();
        if (!view)
            return;
        PlacementOverride once;
        once.flags = PlacementOverride::kMaximised;
        once.maximised = false;
        SetPlacementOverride(once);
        CreateView(GetViewKind(view), GetViewDocument(view), kViewCreate | kViewActivate);
    });
    SetCommandHandler(kCmdCascade, [this] { m_mdiArea->cascadeSubWindows(); });
    SetCommandHandler(kCmdTileColumns, [this] { m_mdiArea->tileSubWindows(); });
    SetCommandHandler(kCmdCloseActive, [this] {
        if (QMdiSubWindow* window = m_mdiArea->activeSubWindow())
            window->close();
    });
    SetCommandHandler(kCmdExit, [this] { close(); });
}

void CMainFrame::FillRecentMenu()
{
    m_recentMenu->clear();
    const QStringList recent = ShellPrefs::RecentDatabases();
    for (int i = 0; i < recent.size(); ++i) {
        // The full path, never cut: it is the user's own name for the file.
        QAction* entry = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(recent[i]));
        const int command = kCmdFirstRecentDatabase + i;
        entry->setEnabled(m_handlers.contains(command));
        connect(entry, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
    m_recentMenu->setEnabled(!recent.isEmpty());
}

void CMainFrame::UpdateLanguagePanes()
{
    if (const auto update = LanguageWidgetsOf().updateIndicators)
        update();
}

void CMainFrame::FillLanguageMenus()
{
    if (const auto fill = LanguageWidgetsOf().fillInterfaceMenu)
        fill(m_languageMenu, kCmdFirstUiLanguage);
    for (QAction* entry : m_languageMenu->actions()) {
        const int language = entry->data().toInt();
        connect(entry, &QAction::triggered, this, [this, language] { SwitchUiLanguage(language); },
            Qt::UniqueConnection);
    }
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    m_message = new QLabel(bar);
    m_message->setObjectName(QStringLiteral("pane0Text"));
    bar->addWidget(m_message, 1);
    for (int i = 1; i < kPaneCount; ++i) {
        auto* box = new QWidget(bar);
        box->setObjectName(QStringLiteral("pane%1").arg(i));
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        m_panes[i].icon = new QLabel(box);
        m_panes[i].icon->setObjectName(QStringLiteral("pane%1Icon").arg(i));
        m_panes[i].text = new QLabel(box);
        m_panes[i].text->setObjectName(QStringLiteral("pane%1Text").arg(i));
        layout->addWidget(m_panes[i].icon);
        layout->addWidget(m_panes[i].text);
        bar->addPermanentWidget(box);
    }
    bar->addPermanentWidget(new CLockKeyPanes(bar));
    m_panes[1].icon->setPixmap(ViewKindIcon(kViewResearchers).pixmap(16, 16));
}

const CMainFrame::Pane* CMainFrame::pane(int index) const
{
    return index >= 1 && index < kPaneCount ? &m_panes[index] : nullptr;
}

void CMainFrame::SetPaneTextAndIcon(int index, const QString& text, const QIcon& icon)
{
    if (index == 0) {
        ShowStatusMessage(text);
        return;
    }
    if (!pane(index))
        return;
    Pane& p = m_panes[index];
    p.text->setText(QLatin1Char(' ') + text + QLatin1Char(' '));
    if (!icon.isNull()) {
        p.iconSource = icon;
        const QList<QSize> sizes = icon.availableSizes();
        p.icon->setPixmap(icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.constFirst()));
    }
}

QString CMainFrame::GetPaneText(int index) const
{
    const Pane* p = pane(index);
    return p ? p->text->text() : QString();
}

QIcon CMainFrame::GetPaneIcon(int index) const
{
    const Pane* p = pane(index);
    return p ? p->iconSource : QIcon();
}

void CMainFrame::ShowStatusMessage(const QString& text, int flags)
{
    m_message->setText(text);
    m_alert = (flags & 1) != 0;
    m_message->setStyleSheet(m_alert ? QStringLiteral("color: #a40000; font-weight: bold;") : QString());
    if (flags & 2)
        QApplication::beep();
}

QString CMainFrame::StatusMessage() const
{
    return m_message->text();
}

void CMainFrame::UpdateResearcherPane()
{
    // The active database's current researcher; nothing without one.
    QString name;
    CTamrixDoc* active = AppServices::activeDatabase();
    if (active && active->GetDatabase() && active->GetCurrentResearcher() > 0) {
        // Shown as researchers' names are shown, not in their stored form.
        CResearchersSet researchers(active->GetDatabase());
        if (researchers.OpenChecked() && researchers.FindByID(active->GetCurrentResearcher()))
            name = researchers.GetDisplayName();
    }
    SetPaneTextAndIcon(1, name);
}

// --- Windows by view kind ----------------------------------------------------

int CMainFrame::GetViewKind(const QWidget* view)
{
    return ViewKindOf(view);
}

QObject* CMainFrame::GetViewDocument(const QWidget* view)
{
    return view ? view->property(kViewDocumentProperty).value<QObject*>() : nullptr;
}

QList<QWidget*> CMainFrame::views() const
{
    QList<QWidget*> list;
    // From the top of the stacking order down.
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->widget())
            list.append((*it)->widget());
    }
    return list;
}

QMdiSubWindow* CMainFrame::SubWindowOf(const QWidget* view) const
{
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (window->widget() == view)
            return window;
    }
    return nullptr;
}

CTamrixDoc* CMainFrame::GetCurrentDatabase()
{
    if (QWidget* view = GetActiveChildView()) {
        if (auto* database = qobject_cast<CTamrixDoc*>(GetViewDocument(view)))
            AppServices::setActiveDatabase(database);
    }
    return AppServices::activeDatabase();
}

namespace {

// Whether the focus widget is the view or lies under it, pop-ups included
// (QWidget::isAncestorOf stops at a pop-up's own window).
bool HoldsFocus(const QWidget* view)
{
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == view)
            return true;
    }
    return false;
}

CMyDaoRecordView* RecordViewIn(QMdiSubWindow* window)
{
    return CMainFrame::RecordViewOf(window ? window->widget() : nullptr);
}

} // namespace

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window)
{
    // The window entered names the database the commands, the title and
    // the status bar are about.
    if (window) {
        auto* database = qobject_cast<CTamrixDoc*>(GetViewDocument(window->widget()));
        // A window of a database being closed names nothing.
        if (database && AppServices::openDatabases().contains(database))
            SetActiveDatabase(database);
    }
    CMyDaoRecordView* entered = RecordViewIn(window);
    if (entered == m_activeRecordView)
        return;
    // The view left first: it saves before the next one reloads, so that
    // the one entered shows what was just written. Meanwhile no view is the
    // active one.
    const QPointer<CMyDaoRecordView> left = std::exchange(m_activeRecordView, nullptr);
    // The window entered is told before Qt gives it the focus. The focus
    // goes there first: a widget of the window left that its save hides or
    // disables (a list's pop-up of an edit field, a window of its own whose
    // parents lead into the view) would pass the focus on to the next widget
    // of that window, and the window holding the focus is made active again.
    if (left && window && HoldsFocus(left))
        (window->focusWidget() ? window->focusWidget() : window)->setFocus(Qt::OtherFocusReason);
    if (left)
        left->OnActivateView(false);
    // A page that refused to save puts the focus on its field, which brings
    // its window back; that activation has been handled on the way.
    if (m_mdiArea->activeSubWindow() != window)
        return;
    m_activeRecordView = entered;
    if (entered)
        entered->OnActivateView(true);
}

QWidget* CMainFrame::GetActiveChildView() const
{
    QMdiSubWindow* window = m_mdiArea->activeSubWindow();
    return window ? window->widget() : nullptr;
}

namespace {

bool CountsAsChild(const QMdiSubWindow* window, int flags)
{
    return !(flags & CMainFrame::kSkipMinimised) || (!window->isMinimized() && !window->isHidden());
}

} // namespace

QMdiSubWindow* CMainFrame::StepChildCursor(bool topFirst, int flags)
{
    QList<QMdiSubWindow*> order = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    if (topFirst)
        std::reverse(order.begin(), order.end());
    qsizetype at = m_childCursor ? order.indexOf(m_childCursor.data()) + 1 : 0;
    for (; at < order.size(); ++at) {
        if (CountsAsChild(order.at(at), flags))
            break;
    }
    m_childCursor = at < order.size() ? order.at(at) : nullptr;
    return m_childCursor;
}

QMdiSubWindow* CMainFrame::GetNextChildFrame(int flags)
{
    return StepChildCursor(true, flags);
}

QMdiSubWindow* CMainFrame::GetPrevChildFrame(int flags)
{
    return StepChildCursor(false, flags);
}

QWidget* CMainFrame::OpenView(int kind, QObject* document, int flags)
{
    if (!document) {
        // Options windows must be given theirs; the preferences window has
        // one of its own, open with or without a database and staying when
        // databases close; every other kind takes the current database.
        const ViewKindInfo* info = FindViewKind(kind);
        const ViewDocument needs = info ? info->document : ViewDocument::Database;
        if (needs == ViewDocument::ChartOptions || needs == ViewDocument::ReportOptions)
            return nullptr;
        if (needs == ViewDocument::Preferences) {
            if (!m_preferencesDocument)
                m_preferencesDocument = new QObject(this);
            document = m_preferencesDocument;
        } else {
            document = GetCurrentDatabase();
        }
        if (!document)
            return nullptr;
    }
    for (QWidget* view : views()) {
        if (GetViewDocument(view) != document)
            continue;
        if (kind >= 0 && GetViewKind(view) != kind)
            continue;
        if (flags & kViewActivate) {
            if (QMdiSubWindow* window = SubWindowOf(view)) {
                if (window->isMinimized() && kind != kViewDatabaseWindow)
                    window->showNormal();
                m_mdiArea->setActiveSubWindow(window);
            }
        }
        return view;
    }
    return (flags & kViewCreate) ? CreateView(kind, document, flags) : nullptr;
}

PlacementInput CMainFrame::PlacementFor(int templateId) const
{
    PlacementInput input;
    input.templateId = templateId;
    input.area = QRect(QPoint(0, 0), m_mdiArea->viewport()->size());
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_mdiArea);
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_mdiArea);
    input.frame = QMargins(border, border + caption, border, border);
    if (QMdiSubWindow* active = m_mdiArea->activeSubWindow(); active && !active->isMinimized())
        input.activeChild = active->geometry().topLeft();
    input.override = m_override;
    input.prefs = ShellPrefs::LoadPlacementPrefs();
    input.rememberedRects = LoadWindowRects();
    return input;
}

void CMainFrame::ApplyPlacement(QMdiSubWindow* window, int templateId)
{
    const PlacementInput input = PlacementFor(templateId);
    const Placement placement = PlaceChildFrame(input);
    // A window never opens at a default size smaller than its view needs,
    // which would squeeze its fields over each other; grown, it stays inside
    // the area. A size given by a saved layout or a re-created window stays.
    QRect geometry = placement.geometry;
    const QSize area = m_mdiArea->viewport()->size();
    if (!(input.override.flags & PlacementOverride::kSize)) {
        geometry.setSize(geometry.size().expandedTo(window->minimumSizeHint().boundedTo(area)));
        // An options window opens as large as its pages where the area has
        // room (its pages scroll where it has not).
        if (const ViewKindInfo* info = FindViewTemplate(templateId); info && info->optionsWindow)
            geometry.setSize(geometry.size().expandedTo(window->sizeHint().boundedTo(area)));
    }
    if (geometry.right() >= area.width())
        geometry.moveLeft(qMax(0, area.width() - geometry.width()));
    if (geometry.bottom() >= area.height())
        geometry.moveTop(qMax(0, area.height() - geometry.height()));
    window->setGeometry(geometry);
    if (templateId == FindViewKind(kViewDatabaseWindow)->templateId)
        window->showMinimized(); // the database window starts as an icon
    else if (placement.maximised)
        window->showMaximized();
    else
        window->showNormal();
}

QWidget* CMainFrame::CreateView(int kind, QObject* document, int flags)
{
    if (m_creating)
        return nullptr; // a nested request creates nothing
    const ViewKindInfo* info = FindViewKind(kind);
    const ViewFactory factory = ViewFactoryOf(kind);
    if (!info || !factory) {
        m_override = {};
        return nullptr;
    }
    m_creating = true;
    QWidget* view = factory(document, kind);
    if (!view) {
        m_override = {};
        m_creating = false;
        return nullptr;
    }
    view->setProperty(kViewKindProperty, kind);
    view->setProperty(kViewDocumentProperty, QVariant::fromValue<QObject*>(document));
    if (view->windowIcon().isNull() || view->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey())
        view->setWindowIcon(ViewKindIcon(kind));
    const FrameFactory frameFactory = FrameFactoryOf(kind);
    QWidget* framed = frameFactory ? frameFactory(view) : view;
    if (!framed) {
        delete view;
        m_override = {};
        m_creating = false;
        return nullptr;
    }
    QMdiSubWindow* window = m_mdiArea->addSubWindow(framed);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Ctrl+W is the main window's "Close window" (which saves the record
    // first); the window menu of each window would claim it too, and Qt
    // then runs neither.
    if (QMenu* menu = window->systemMenu()) {
        for (QAction* item : menu->actions()) {
            QList<QKeySequence> keys = item->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
                item->setShortcuts(keys);
        }
    }
    window->setObjectName(QStringLiteral("view%1").arg(kind));
    window->setProperty("tamrixTemplateId", info->templateId);
    // A closing window leaves its rectangle behind.
    window->installEventFilter(this);
    ApplyPlacement(window, info->templateId);
    m_override = {};
    // A document that goes before its window takes the window with it; the
    // window is not asked to close, since its view would save into what is
    // already half destroyed.
    if (document)
        connect(document, &QObject::destroyed, window, [window] { delete window; });
    if (flags & kViewActivate)
        m_mdiArea->setActiveSubWindow(window);
    m_creating = false;
    emit viewOpened(view);
    return view;
}

void CMainFrame::RecreateViewLater(QWidget* view, int flags)
{
    QMetaObject::invokeMethod(
        this,
        [this, self = QPointer<QWidget>(view), flags] {
            if (self)
                RecreateView(self, flags);
        },
        Qt::QueuedConnection);
}

QWidget* CMainFrame::RecreateView(QWidget* view, int flags)
{
    QMdiSubWindow* window = SubWindowOf(view);
    if (!window)
        return nullptr;
    const int kind = GetViewKind(view);
    QObject* document = GetViewDocument(view);
    PlacementOverride placement;
    placement.rect = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
    placement.flags = (flags & kRecreateKeepPositionOnly)
        ? PlacementOverride::kMaximised | PlacementOverride::kPosition
        : PlacementOverride::kMaximised | PlacementOverride::kPosition | PlacementOverride::kSize;
    placement.maximised = window->isMaximized();
    if (flags & kRecreateApplyMaxPrefs) {
        const ViewKindInfo* info = FindViewKind(kind);
        const bool preferred = info && PrefersMaximised(info->templateId, ShellPrefs::LoadPlacementPrefs());
        if (preferred != placement.maximised) {
            placement.flags = PlacementOverride::kMaximised;
            placement.maximised = preferred;
        }
    }
    window->hide();
    delete window; // the old window goes before the new one is placed
    if (kind == kViewNotes) {
        m_override = {};
        return nullptr;
    }
    SetPlacementOverride(placement);
    QWidget* created = CreateView(kind, document, kViewCreate | kViewActivate);
    m_override = {};
    return created;
}

void CMainFrame::BroadcastUpdate(QObject* sender, int hint, QObject* object)
{
    // Collected first: a window may close itself on a hint.
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    QList<QPointer<QWidget>> targets;
    for (QMdiSubWindow* window : windows)
        targets.append(window->widget());
    for (auto it = targets.crbegin(); it != targets.crend(); ++it) {
        QWidget* view = it->data();
        if (!view || view == sender)
            continue;
        if (auto* updatable = dynamic_cast<CUpdatableView*>(view))
            updatable->OnUpdate(sender, hint, object);
    }
}

QMdiSubWindow* CMainFrame::ActiveChildFrame() const
{
    return m_mdiArea->activeSubWindow();
}

void CMainFrame::ReplayHistoryEntry(int index, bool activate)
{
    if (CMainFrameCommands* commands = CMainFrameCommands::of(this))
        commands->ReplayHistoryEntry(index, activate);
}

void CMainFrame::SetActiveDatabase(CTamrixDoc* document)
{
    // The title is put right even when the database was already the active
    // one: others set it without the frame.
    if (document != AppServices::activeDatabase()) {
        AppServices::setActiveDatabase(document);
        UpdateResearcherPane();
    }
    UpdateTitle();
}

void CMainFrame::UpdateTitle()
{
    CTamrixDoc* active = AppServices::activeDatabase();
    const bool open = active && active->GetDatabase() && AppServices::openDatabases().contains(active);
    setWindowTitle(open ? active->GetTitle() + QStringLiteral(" - ") + QApplication::applicationName()
                        : QApplication::applicationName());
}

void CMainFrame::WhenClosing(QObject* context, std::function<void()> callback)
{
    connect(this, &CMainFrame::closing, context, std::move(callback));
}

void CMainFrame::WhenViewOpened(QObject* context, std::function<void(QWidget* view)> callback)
{
    connect(this, &CMainFrame::viewOpened, context, std::move(callback));
}

void CMainFrame::CloseLater()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void CMainFrame::RefreshStatusBar()
{
    UpdateLanguagePanes();
    UpdateResearcherPane();
}

QList<QWidget*> CMainFrame::ViewsOf(const QObject* document) const
{
    QList<QWidget*> list;
    for (QWidget* view : views()) {
        if (GetViewDocument(view) == document)
            list.append(view);
    }
    return list;
}

CTamrixDoc* CMainFrame::CurrentDatabase()
{
    return GetCurrentDatabase();
}

void CMainFrame::CloseViewsOf(QObject* document)
{
    // Windows already closed but not yet deleted have left the area's list
    // and still hold their views: they go too, before the document does.
    const QList<QMdiSubWindow*> windows = m_mdiArea->findChildren<QMdiSubWindow*>();
    QList<QPointer<QMdiSubWindow>> going;
    for (QMdiSubWindow* window : windows) {
        if (window->widget() && GetViewDocument(window->widget()) == document)
            going.append(window);
    }
    // Open windows are asked to close first, so that each saves what the
    // user typed in it; then every one goes, whatever it answered, since its
    // database is going.
    for (const QPointer<QMdiSubWindow>& window : going) {
        if (window && !window->isHidden() && GetViewKind(window->widget()) != kViewDatabaseWindow)
            window->close();
    }
    for (const QPointer<QMdiSubWindow>& window : going)
        delete window.data();
}

void CMainFrame::OnCloseActiveWindow()
{
    if (CMainFrameCommands* commands = CMainFrameCommands::of(this))
        commands->CloseActiveWindow();
}

void CMainFrame::CloseView(QWidget* view)
{
    if (CMainFrameCommands* commands = CMainFrameCommands::of(this))
        commands->CloseView(view);
}

bool CMainFrame::CloseOtherWindows(QWidget* view)
{
    CMainFrameCommands* commands = CMainFrameCommands::of(this);
    return commands && commands->CloseOtherWindows(view);
}

void CMainFrame::DestroyToolDialogs()
{
    emit toolWindowsClosing();
}

void CMainFrame::WhenToolWindowsClosed(QObject* context, std::function<void()> callback)
{
    connect(this, &CMainFrame::toolWindowsClosing, context, std::move(callback));
}

void CMainFrame::SavePlacement(QMdiSubWindow* window)
{
    const int slot = GetWindowRectIndex(window->property("tamrixTemplateId").toInt());
    if (slot < 0 || window->isMinimized() || m_creating)
        return;
    QList<QRect> rects = LoadWindowRects();
    rects[slot] = RememberedRect(window->geometry(), rects[slot], window->isMaximized());
    SaveWindowRects(rects);
}

void CMainFrame::SavePlacements()
{
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        SavePlacement(window);
}

// --- Language -----------------------------------------------------------------

void CMainFrame::RememberLanguageFile(const QString& path)
{
    m_languageFile = path;
    m_languageFileTime = GetFileModifiedTime(path);
}

bool CMainFrame::SwitchUiLanguage(int languageId)
{
    AppServices::pumpMessages();
    const int current = Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), 0);
    if (languageId == current && languageId != 0)
        return true;
    // The record shown is saved before the texts around it change.
    SaveActiveRecord();
    QString code;
    GetLanguageAbbrev(code, languageId);
    const QString path = code.isEmpty() ? QString() : LanguageFilePath(code);
    if (path.isEmpty() || !LoadUiLanguageFile(path)) {
        // The language in use stays, and so does the preference.
        ErrorBoxResStr(kStrLanguageMissing, QFileInfo(path.isEmpty() ? code : path).fileName().toUpper());
        UpdateLanguagePanes();
        return false;
    }
    // Only now that its strings are in is the new language stored.
    // The preferences document holds the language for the whole program:
    // what it writes back at exit is the language chosen now.
    COptionsDoc& options = GetOptionsDoc();
    options.Language = languageId;
    options.SaveLanguages();
    RememberLanguageFile(path);
    RetranslateActions();
    m_fileMenu->setTitle(ResString(kStrMenuFile));
    m_viewMenu->setTitle(ResString(kStrMenuView));
    m_windowMenu->setTitle(ResString(kStrMenuWindow));
    m_helpMenu->setTitle(ResString(kStrMenuHelp));
    m_recentMenu->setTitle(ResString(kStrMenuRecent));
    m_languageMenu->setTitle(ResString(kStrMenuLanguage));
    UpdateLanguagePanes();
    for (CTamrixDoc* database : AppServices::openDatabases())
        database->ReloadLookupTables();
    BroadcastUpdate(nullptr, kHintLanguageReloaded, nullptr);
    return true;
}

bool CMainFrame::CheckLanguageLibrary()
{
    if (m_languageFile.isEmpty() || GetFileModifiedTime(m_languageFile) <= m_languageFileTime)
        return false;
    if (!LoadUiLanguageFile(m_languageFile))
        return false;
    RememberLanguageFile(m_languageFile);
    RetranslateActions();
    UpdateLanguagePanes();
    BroadcastUpdate(nullptr, kHintLanguageReloaded, nullptr);
    return true;
}

// --- Closing ----------------------------------------------------------------

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (const int settings = watched->property("tamrixSettingsCommand").toInt(); settings > 0) {
        const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
        const bool rightPress = event->type() == QEvent::MouseButtonPress && mouse && mouse->button() == Qt::RightButton;
        const bool doubleClick
            = event->type() == QEvent::MouseButtonDblClick && mouse && mouse->button() == Qt::LeftButton;
        // Posted: the button finishes its own click before the dialog opens.
        if (rightPress || doubleClick)
            QMetaObject::invokeMethod(this, [this, settings] { RunCommand(settings); }, Qt::QueuedConnection);
        // The button's right click is the settings, not the bars' menu.
        if (event->type() == QEvent::ContextMenu)
            return true;
    }
    if (event->type() == QEvent::Close) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(watched))
            SavePlacement(window);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::SaveActiveRecord()
{
    // A refusal shows a message, which may deactivate this window again.
    static bool saving = false;
    if (saving || !m_activeRecordView)
        return true;
    saving = true;
    const bool saved = m_activeRecordView->SaveRecord();
    saving = false;
    return saved;
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The user going to another program leaves nothing unsaved; a dialog of
    // our own taking the activation (a message, a picker, the browser run as
    // a picker) is part of the work on the record and saves nothing.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !QApplication::activeModalWidget()
        && !ActivationFlags::modal() && !ActivationFlags::pickerOpen())
        SaveActiveRecord();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_picking) {
        // The browser's picker run ends first; the close is made again
        // once the run has unwound.
        event->ignore();
        if (auto* picker = dynamic_cast<CModalPickFrame*>(m_picking.data()))
            picker->EndModal(CModalPickFrame::kModalLoopEnded);
        return;
    }
    if (AppServices::progress().State().exists) {
        // A long operation is running: it is cancelled and closes its window
        // first; the close is asked again once it has unwound, so that the
        // request is not lost.
        AppServices::progress().Cancel();
        event->ignore();
        if (!m_closePending) {
            m_closePending = true;
            auto* retry = new QTimer(this);
            connect(retry, &QTimer::timeout, this, [this, retry] {
                if (AppServices::progress().State().exists)
                    return;
                retry->deleteLater();
                m_closePending = false;
                close();
            });
            retry->start(50);
        }
        return;
    }
    SavePlacements();
    if (ShellPrefs::MaxApp())
        ShellPrefs::SetMainWindowRect(QRect());
    else if (!isMaximized() && !isMinimized())
        ShellPrefs::SetMainWindowRect(geometry());
    emit closing();
    m_mdiArea->closeAllSubWindows();
    for (const QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        // A database's own window stays until its database closes, which
        // the program's end does after this window; any other window still
        // open refused to close.
        if (window->widget() && GetViewKind(window->widget()) == kViewDatabaseWindow)
            continue;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// --- Child frames, the browser as a picker, the properties window ---------------

int CMainFrame::CountChildFrames(int flags) const
{
    int count = 0;
    for (const QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (!((flags & 1) && window->isMinimized()))
            ++count;
    }
    return count;
}

int CMainFrame::PickFromDataList(int mode, int mode2, const QString& letters)
{
    if (m_picking)
        return CModalPickFrame::kModalCancelled;
    CTamrixDoc* database = AppServices::activeDatabase();
    if (!database)
        return CModalPickFrame::kModalCancelled;
    QPointer<QMdiSubWindow> previous = m_mdiArea->activeSubWindow();
    ActivationFlags::setModal(true);
    bool made = false;
    QWidget* browser = OpenView(kViewDatabaseBrowser, database, 0);
    if (!browser) {
        browser = OpenView(kViewDatabaseBrowser, database, kViewCreate | kViewActivate);
        made = browser != nullptr;
    }
    QMdiSubWindow* frame = browser ? SubWindowOf(browser) : nullptr;
    auto* picker = dynamic_cast<CModalPickFrame*>(frame);
    if (!picker) {
        ActivationFlags::setModal(false);
        return CModalPickFrame::kModalCancelled;
    }
    // Only the browser and the menus of the pick itself stay usable.
    const QList<QMdiSubWindow*> others = m_mdiArea->subWindowList();
    for (QMdiSubWindow* window : others)
        window->setEnabled(window == frame);
    frame->show();
    m_mdiArea->setActiveSubWindow(frame);
    const QList<QAction*> menus = menuBar()->actions();
    auto enableMenus = [&menus](bool enable) {
        for (int i = 0; i < 8 && i < menus.size(); ++i) {
            if (i != 1)
                menus.at(i)->setEnabled(enable);
        }
    };
    enableMenus(false);
    m_picking = frame;
    const int result = picker->RunPropertiesModal(mode, mode2, letters);
    m_picking = nullptr;
    if (result == CModalPickFrame::kModalLoopEnded)
        return result; // the program is closing
    enableMenus(true);
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        window->setEnabled(true);
    if (made)
        frame->hide();
    if (previous && previous != frame)
        m_mdiArea->setActiveSubWindow(previous);
    ActivationFlags::setModal(false);
    return result;
}

