// The main window as the windows below the shell see it: opening and making
// again the windows of a kind, telling every window of a change, the active
// child window, commands, the navigation history and the active database.
// The shell's main window implements it, so a view needs no shell header and
// the shell is linked above the views.
//
// The views folders register here, at start-up, the factories of the windows
// of their kinds (view kind to factory) and of the frames some kinds put
// around their view; the main window reads them when it opens a window.
// A folder whose files open as windows of their own (query files) registers
// how a file of its extension opens; the application's file opening asks
// here before it takes a file for a family database.
//
// Guarantees:
// - Main returns the main window once it is made and none once it is gone,
//   so a view made without one (a test, a picture) works on its own.
// - A registered factory stays until it is registered again; an empty one
//   removes the kind.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class CTamrixDoc;
class QDialog;
class QMdiSubWindow;
class QMenu;
class QObject;
class QWidget;

class CFrameHost
{
public:
    // Bits of OpenView.
    enum : int { kViewCreate = 1, kViewActivate = 2 };
    // The property that holds the kind a window was opened as.
    static constexpr const char* kViewKindProperty = "tamrixViewKind";

    // Makes the window of a kind; the document is the window's document.
    using ViewFactory = std::function<QWidget*(QObject* document, int kind)>;
    // The frame of a kind's windows where it is not the plain one: made
    // around the new view (null when it cannot be made: no window then).
    using FrameFactory = std::function<QMdiSubWindow*(QWidget* view)>;
    // Opens a file in a window; false when it could not (it said why).
    using FileOpener = std::function<bool(const QString& path)>;
    // What the program needs of one kind of options document (chart options
    // 41, report options 57), registered by the folder that owns the kind:
    // the application keeps one document of each type and of each file.
    struct OptionsDocumentKind
    {
        // An open document of this path (none when there is none).
        std::function<QObject*(const QString& path)> findOpen;
        // The file opened without a window; none when it cannot be read.
        std::function<QObject*(const QString& path)> openFile;
        // A new document with the default options of a type.
        std::function<QObject*(int type)> createNew;
        // Tells a document the chart or report type it serves.
        std::function<void(QObject* document, int type)> setType;
        // The document's file; empty while it has none.
        std::function<QString(const QObject* document)> pathName;
        // When the document has a window: the window saves its pages into
        // the document and closes.
        std::function<void(QObject* document)> closeWindows;
    };

    CFrameHost() = default;
    virtual ~CFrameHost();
    CFrameHost(const CFrameHost&) = delete;
    CFrameHost& operator=(const CFrameHost&) = delete;

    static CFrameHost* Main();

    static void RegisterViewFactory(int kind, ViewFactory factory);
    static bool HasViewFactory(int kind);
    // The factory of a kind; empty when none is registered.
    static ViewFactory ViewFactoryOf(int kind);
    static void RegisterFrameFactory(int kind, FrameFactory factory);
    static FrameFactory FrameFactoryOf(int kind);
    // By extension without the dot, letter case ignored ("tqy").
    static void RegisterFileOpener(const QString& extension, FileOpener opener);
    static FileOpener FileOpenerOf(const QString& extension);
    static void RegisterOptionsDocumentKind(int kind, OptionsDocumentKind functions);
    // The functions of a kind; all empty for a kind nobody registered.
    static OptionsDocumentKind OptionsDocumentKindOf(int kind);
    // The kind a window was opened as; -1 for a widget the frame did not open.
    static int ViewKindOf(const QWidget* view);
    // How the tools' modal dialogs run: exec() unless a runner is set (tests
    // act in the dialogs through it). Setting returns the previous runner;
    // an empty one puts exec() back.
    using DialogRunner = std::function<int(QDialog& dialog)>;
    static DialogRunner SetDialogRunner(DialogRunner runner);
    static int RunDialog(QDialog& dialog);

    // The status bar's language indicators and the menu of interface
    // languages, drawn by the folder that owns the language widgets; the
    // main window asks for them whenever the languages may have changed.
    struct LanguageWidgets
    {
        // Shows the interface and output languages in the status bar.
        std::function<void()> updateIndicators;
        // Fills the menu with the interface languages, each action's data its
        // language id and its command firstId + position.
        std::function<void(QMenu* menu, int firstId)> fillInterfaceMenu;
    };
    static void RegisterLanguageWidgets(LanguageWidgets widgets);
    static LanguageWidgets LanguageWidgetsOf();

    // Groups of the Tools menu: a separator parts entries whose positions
    // lie in different hundreds.
    enum : int { kToolsMenuTools = 0, kToolsMenuSetup = 100, kToolsMenuPreferences = 200 };

    // The window of that kind on that document, found or (kViewCreate) made,
    // and (kViewActivate) activated; null when there is none.
    virtual QWidget* OpenView(int kind, QObject* document, int flags) = 0;
    // Replaces a window by a new one of its kind, in its place, once the
    // current event has passed.
    virtual void RecreateViewLater(QWidget* view, int flags) = 0;
    // Passes an update hint to every window but the sender's.
    virtual void BroadcastUpdate(QObject* sender, int hint, QObject* object) = 0;
    // The active child window; null when none is.
    virtual QMdiSubWindow* ActiveChildFrame() const = 0;
    // Installs what a command does and enables it.
    virtual void SetCommandHandler(int commandId, std::function<void()> handler) = 0;
    // Installs what a command of a feature does (a tool, an import or
    // export) and the rule that enables it: the menus, toolbars and keys
    // grey it whenever the rule says no, and a key does not run it then.
    virtual void RegisterCommand(int commandId, std::function<void()> handler, std::function<bool()> enabled) = 0;
    // Runs a command as the menus and keys do; false when it is unknown or
    // disabled.
    virtual bool RunCommand(int commandId) = 0;
    // Shows a command in the Tools menu (made when the first entry comes),
    // with the menu text, tooltip and prompt of its string; the entries stand
    // in the order of their positions. A command placed again moves.
    virtual void PlaceInToolsMenu(int commandId, int position) = 0;
    // Whether the active window takes the command itself now.
    virtual bool ActiveViewEnablesCommand(int commandId) const = 0;
    // Shows a text in the status bar's message pane.
    virtual void ShowStatusText(const QString& text) = 0;
    // Calls back (while the context lives) when the user closes the windows
    // together: the tool windows a feature keeps between uses go then and
    // are made again on their next use.
    virtual void WhenToolWindowsClosed(QObject* context, std::function<void()> callback) = 0;
    // Goes to an entry of the navigation history (the browser's history
    // list), activating its window when asked.
    virtual void ReplayHistoryEntry(int index, bool activate) = 0;
    // Makes a database the active one, as activating one of its windows does.
    virtual void SetActiveDatabase(CTamrixDoc* document) = 0;
    // The database of the active window, made the active database; else the
    // active database; none when no database is open.
    virtual CTamrixDoc* CurrentDatabase() = 0;
    // The open windows on a document, from the top of the stacking order.
    virtual QList<QWidget*> ViewsOf(const QObject* document) const = 0;
    // Closes one window as its close button does.
    virtual void CloseView(QWidget* view) = 0;
    // Shows the status bar's language and researcher panes as the
    // preferences and the active database now give them.
    virtual void RefreshStatusBar() = 0;
    // Takes every window on a document down at once, without asking them.
    virtual void CloseViewsOf(QObject* document) = 0;
    // Runs the database browser of the current database as a picker of
    // records of the given letters; how the user left it (the splitter
    // frame's modal results).
    virtual int PickFromDataList(int mode, int mode2, const QString& letters) = 0;
    // Calls back (while the context lives) with every window the main
    // window opens, once it is made.
    virtual void WhenViewOpened(QObject* context, std::function<void(QWidget* view)> callback) = 0;
    // Calls back (in the context's thread, while the context lives) when the
    // main window begins to close.
    virtual void WhenClosing(QObject* context, std::function<void()> callback) = 0;
    // Closes the main window once the current event has passed.
    virtual void CloseLater() = 0;

protected:
    // The implementation becomes the main window, once it is made.
    void BecomeMain();
    // The main window goes: Main answers none from here on.
    void ResignMain();
};
