#pragma once

#include "shell/ChildPlacement.h"
#include "ui/FrameHost.h"
#include "ui/StatusPanes.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class CMyDaoRecordView;
class CTamrixDoc;
class DbRecordset;
class QActionGroup;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// The main window: an MDI frame that hosts every view window, with the main
// toolbar, the chart and report toolbar with its zoom box (hidden until a
// page-layout window shows it), the menus, and a status bar whose panes show
// the message (0), the current researcher (1), the user-interface language (2)
// and the output language (3).
//
// Every window is opened by its view-kind code (ViewKinds.h): OpenView finds
// the window of that kind on that document, or creates it through the kind's
// registered view factory, placed by PlaceChildFrame. A window keeps the exact
// kind it was created with, so that a kind that shares its view class with
// another (reports 58/61/64, web pages 66/68-70) is found again as itself.
//
// Commands are QActions named "cmd<id>" with the program's command ids; a
// command without a handler yet stays disabled. Their status-bar prompt and
// tooltip come from the command's string ("prompt\ntooltip\nmenu text"),
// unless an override is set (SetCommandTexts).
class CMainFrame : public QMainWindow, public CStatusPanes, public CFrameHost
{
    Q_OBJECT
public:
    static constexpr int kPaneCount = 4;

    // Bits of OpenView and CreateView: CFrameHost's kViewCreate and
    // kViewActivate. Bits of RecreateView.
    enum : int { kRecreateKeepPositionOnly = 0x10, kRecreateApplyMaxPrefs = 0x80 };

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    QMdiArea* mdiArea() const { return m_mdiArea; }

    // --- Status bar -----------------------------------------------------------
    // Sets a status-bar pane's text, padded with a blank on each side, and,
    // when an icon is given, its icon. Pane 0 is the message pane (as
    // ShowStatusMessage, no icon); panes above 3 are ignored.
    void SetPaneTextAndIcon(int pane, const QString& text, const QIcon& icon = QIcon()) override;
    // The pane's text as shown (padded); empty for an unknown pane.
    QString GetPaneText(int pane) const;
    // The icon last given to the pane (null when none).
    QIcon GetPaneIcon(int pane) const;
    // The message pane; flag 1 shows it as an alert, flag 2 also beeps.
    void ShowStatusMessage(const QString& text, int flags = 0);
    void ShowStatusText(const QString& text) override { ShowStatusMessage(text); }
    QString StatusMessage() const;
    bool IsStatusAlert() const { return m_alert; }
    // The researcher pane shows the active database's current researcher.
    void UpdateResearcherPane();
    // The main window's title names the active database (the one of the
    // active window), or the program alone without one.
    void UpdateTitle();
    void RefreshStatusBar() override;

    // --- Commands -------------------------------------------------------------
    QAction* action(int commandId) const { return m_actions.value(commandId); }
    // Runs a command as the menus and keys do; false when it is unknown or
    // disabled. The view of the active window answers first (its records,
    // clipboard and marks are its own); the main window's handler then.
    bool RunCommand(int commandId) override;
    // Whether the view of the active window enables a command; and that
    // view running it (false when it does not enable or handle it).
    bool ActiveViewEnablesCommand(int commandId) const override;
    bool RouteToActiveView(int commandId);
    // Installs what a command does and enables it.
    void SetCommandHandler(int commandId, std::function<void()> handler) override;
    void RegisterCommand(int commandId, std::function<void()> handler, std::function<bool()> enabled) override;
    void PlaceInToolsMenu(int commandId, int position) override;
    // A command's enable rule, asked before it runs and whenever the
    // windows change or a menu opens; without one an installed handler
    // enables the command.
    void SetCommandUpdate(int commandId, std::function<bool()> rule);
    // Brings the enabled state of every command up to date: its rule, or
    // its handler, or the active window's view enabling it.
    void UpdateCommands();
    void UpdateCommand(int commandId);
    // A command's menu text: the active record window's, where it gives
    // one; the frame's own otherwise.
    QString MenuText(int commandId) const;
    // Brings a menu's entries up to date with the active window (as it opens).
    void UpdateMenu(QMenu* menu);
    // Overrides the prompt and tooltip of a command; an empty tooltip goes
    // back to the command's own string.
    void SetCommandTexts(int commandId, const QString& tooltip, const QString& prompt = QString());
    QString CommandTooltip(int commandId) const;
    QString CommandPrompt(int commandId) const;
    // The New and Delete buttons follow the kind of the active record window.
    void SetNewDeleteButtons(int viewKind);
    int newDeleteImage() const { return m_newDeleteImage; }

    QToolBar* mainToolBar() const { return m_mainToolBar; }
    QToolBar* chartToolBar() const { return m_chartToolBar; }
    QComboBox* zoomBox() const { return m_zoomBox; }
    // Bands: 1 the chart and report toolbar (the others have no separate band here).
    void ShowBand(int band, bool show);

    // --- Windows by view kind ---------------------------------------------------
    // The factories are CFrameHost's, registered by the views folders.

    // The window of that kind on that document (a negative kind: any kind),
    // from the top of the stacking order; with kViewCreate one is created when
    // none is open, with kViewActivate it is activated. Without a document the
    // current database is taken (kinds 41 and 57 need one).
    QWidget* OpenView(int kind, QObject* document, int flags) override;
    // Always a new window; null when the kind has no factory or a creation is
    // already under way.
    QWidget* CreateView(int kind, QObject* document, int flags);
    // The kind a window was created as; -1 for anything else.
    static int GetViewKind(const QWidget* view);
    // The record view a window shows: the window's own widget, or one inside
    // the frame some kinds put around their view.
    static CMyDaoRecordView* RecordViewOf(QWidget* view);
    static QObject* GetViewDocument(const QWidget* view);
    // The database of the active window, made the active database; else the
    // active database.
    CTamrixDoc* GetCurrentDatabase();
    QWidget* GetActiveChildView() const;
    // The child windows in stacking order through one cursor: next walks
    // from the top down, previous from the bottom up, each from where the
    // cursor stands (from the end when it stands nowhere); null at the end.
    // kSkipMinimised leaves out minimised and hidden windows. Every walk
    // starts by clearing the cursor.
    enum : int { kSkipMinimised = 1 };
    void ClearChildCursor() { m_childCursor.clear(); }
    QMdiSubWindow* GetNextChildFrame(int flags);
    QMdiSubWindow* GetPrevChildFrame(int flags);
    // Replaces a window by a new one of the same kind on the same document,
    // in its place; null for a notes window, which is only closed.
    QWidget* RecreateView(QWidget* view, int flags);
    // RecreateView once the current event has passed, for a view that asks
    // while it is being told of a change (nothing when it has gone by then).
    void RecreateViewLater(QWidget* view, int flags) override;
    // Passes an update hint to every window but the sender's, last to first.
    void BroadcastUpdate(QObject* sender, int hint, QObject* object) override;
    QMdiSubWindow* ActiveChildFrame() const override;
    void ReplayHistoryEntry(int index, bool activate) override;
    // Makes the database active and shows its researcher.
    void SetActiveDatabase(CTamrixDoc* document) override;
    void WhenClosing(QObject* context, std::function<void()> callback) override;
    void WhenViewOpened(QObject* context, std::function<void(QWidget* view)> callback) override;
    void CloseLater() override;
    // The next window created is placed so (then the override is cleared).
    void SetPlacementOverride(const PlacementOverride& placement) { m_override = placement; }
    // What PlaceChildFrame is given for a new window of that template.
    PlacementInput PlacementFor(int templateId) const;
    // Closes every window of a document.
    void CloseViewsOf(QObject* document) override;
    QList<QWidget*> ViewsOf(const QObject* document) const override;
    CTamrixDoc* CurrentDatabase() override;
    // Closes the active window (command 33176).
    void OnCloseActiveWindow();
    // Closes the window showing the view.
    void CloseView(QWidget* view) override;
    // Closes every window but the view's and the database windows; with
    // none, closes every window (command 33177). False when one refused.
    bool CloseOtherWindows(QWidget* view);
    // Deletes the tool windows the features keep between uses (they said
    // so through WhenToolWindowsClosed).
    void DestroyToolDialogs();
    void WhenToolWindowsClosed(QObject* context, std::function<void()> callback) override;
    QList<QWidget*> views() const;
    // The child windows open; flag 1 leaves out the minimised ones.
    int CountChildFrames(int flags) const;

    // Runs the active database's browser as a modal picker (its properties
    // pane with the modes and the record letters the caller accepts): the other windows and the menus are
    // disabled meanwhile, and a browser made for the run is hidden after it.
    // The pane's result (1 or 2 accepted, 0 cancelled); -1 when the main
    // window was closed during the run (nothing is restored then); 0 when
    // there is no database or no browser could be made.
    int PickFromDataList(int mode, int mode2, const QString& letters) override;

    // --- Language ---------------------------------------------------------------
    // Switches the user interface to a language: its string file is loaded
    // first; only then is the preference written and the windows told (hint
    // 0x8000). False when the file is missing (message 2107; nothing changes).
    bool SwitchUiLanguage(int languageId);
    // Reloads the string file when it changed on disk since it was loaded.
    bool CheckLanguageLibrary();
    void RememberLanguageFile(const QString& path);

    // Saves each window's placement into "WndRects".
    void SavePlacements();

signals:
    // A window was created or is about to close.
    void viewOpened(QWidget* view);
    void closing();
    // The tool windows kept between uses are to go.
    void toolWindowsClosing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        QLabel* icon = nullptr;
        QLabel* text = nullptr;
        QIcon iconSource;
    };

    const Pane* pane(int index) const;
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void RetranslateActions();
    QAction* MakeAction(int commandId);
    void ShowCommandPrompt(int commandId);
    QMdiSubWindow* SubWindowOf(const QWidget* view) const;
    void ApplyPlacement(QMdiSubWindow* window, int templateId);
    void SavePlacement(QMdiSubWindow* window);
    void FillRecentMenu();
    void FillLanguageMenus();
    // The language panes of the status bar, as the registered widgets draw
    // them (nothing before they are registered).
    void UpdateLanguagePanes();
    QMdiSubWindow* StepChildCursor(bool topFirst, int flags);
    // The record view of the window that became active is activated, the
    // one of the window left deactivated (it saves its record).
    void OnSubWindowActivated(QMdiSubWindow* window);
    // The record view of the active window saves its record, as it does
    // when its window is left; false when it refused.
    bool SaveActiveRecord();

    QMdiArea* m_mdiArea = nullptr;
    // What the preferences window is opened on: it belongs to no database.
    QObject* m_preferencesDocument = nullptr;
    Pane m_panes[kPaneCount];
    QLabel* m_message = nullptr;
    bool m_alert = false;

    QHash<int, QAction*> m_actions;
    QHash<int, std::function<void()>> m_handlers;
    QHash<int, std::function<bool()>> m_updateRules;
    QPointer<QMdiSubWindow> m_childCursor;
    QHash<int, QString> m_commandTexts; // overrides: prompt "\n" tooltip "\n"
    int m_newDeleteImage = 0;
    QToolBar* m_mainToolBar = nullptr;
    QToolBar* m_chartToolBar = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_recordMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    // Made when the first tool is placed in it; command to position.
    QMenu* m_toolsMenu = nullptr;
    QHash<int, int> m_toolsMenuPositions;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_languageMenu = nullptr;

    QPointer<QMdiSubWindow> m_picking; // the browser's frame running as a picker
    QPointer<CMyDaoRecordView> m_activeRecordView; // of the active window, if it is one
    bool m_creating = false;
    bool m_closePending = false; // a close waits for a long operation to end
    PlacementOverride m_override;
    QString m_languageFile;
    qint64 m_languageFileTime = 0;
};
