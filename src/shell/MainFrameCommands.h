#pragma once

#include "shell/NavigationHistory.h"
#include "shell/WebFavorites.h"
#include "shell/WindowLayout.h"
#include "ui/WebPageHost.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class CMainFrame;
class QComboBox;
class QImage;
class QMdiSubWindow;
class QProgressBar;
class QToolBar;
class QWidget;

// The main window's commands that belong to no single window: arranging
// the windows (cascade, tiling, next and previous), closing them, the
// navigation history (Back, Forward), the home individual, clearing marks,
// a picture of the active window, system information and the character map,
// the saved window layout, help, the program's version and web site, the
// web favourites with the address box, and the routing of find to the
// active window.
//
// It lives as long as its main window and installs its handlers there.
class CMainFrameCommands : public QObject, public CWebPageHost
{
    Q_OBJECT
public:
    enum : int { kTileNone = 0, kTileColumns = 1, kTileRows = 2 };

    explicit CMainFrameCommands(CMainFrame& frame);
    ~CMainFrameCommands() override;

    // The commands of the main window that has them; none before one exists.
    static CMainFrameCommands* of(const CMainFrame* frame);

    CNavigationHistory& history() { return m_history; }
    // Record windows report each move here.
    void AddHistoryEntry(const CHistoryEntry& from, const CHistoryEntry& to, bool replayNow = false);
    // Shows history entry index (a row of the browser's history list was
    // chosen) without moving the current position.
    bool ReplayHistoryEntry(int index, bool activate);

    // Whether a command may run now, by the rule of its menu entry (a
    // window open, a database active, ...); true for commands without one.
    bool IsCommandEnabled(int command);

    void Cascade();
    void Tile(bool inRows);
    // Tiles again by the last tile command; nothing after a cascade.
    void ReapplyTileMode();
    int TileMode() const { return m_tileMode; }
    // Lines the minimised windows up along the bottom of the window area.
    void ArrangeMinimised();
    // Activates the next (previous) window in the window area's order.
    void ActivateNextWindow(bool backwards);
    // Closes the active window (after activating the window a page-layout
    // window was made from); the reopen list is emptied when no database
    // is active any more; tiled windows are tiled again.
    void CloseActiveWindow();
    // Closes the window showing the view (the active one as above).
    void CloseView(QWidget* view);
    // Closes every window, the database windows too, until none is left or
    // one refuses; empties the reopen list and deletes the tool windows.
    // False when a window refused.
    bool CloseAllWindows();
    // With a view: closes every window but that view's and the database
    // windows, then deletes the tool windows. With none: CloseAllWindows.
    bool CloseOtherWindows(QWidget* view);
    // Closes every window but keep's and the database windows.
    bool CloseWindowsButDatabaseWindows(QWidget* keep);
    // Goes to the home individual in the individuals window; pressed again
    // while that window shows the home individual, asks for a new one.
    void GoHome();
    // Asks for the home individual (the picker, proposing the individual
    // shown) and stores the choice; false when none was chosen.
    bool ChooseHomeIndividual();

    // The layout of the open windows as saving stores it: the database
    // browser and record windows that are not minimised, top first.
    SavedWindowLayout CurrentLayout() const;
    // Saves the layout (command 34141 asks first).
    void SaveWindowLayout();
    // Closes every window but the database windows and opens the saved
    // layout's windows where they were; the individuals window when no valid
    // layout is saved. Then the windows of the other open databases.
    void RestoreWindowLayout();

    // Help: the program's HTML help beside the program, opened by the
    // desktop. The page a help command opens; empty for other commands.
    static QString HelpFile();
    static QUrl HelpUrl(int command, const QString& helpFile);
    // False (after saying so) when the help is not installed.
    bool ShowHelp(int command);
    // A topic by its context number (a page's help): its own page.
    static QUrl HelpTopicUrl(int topic, const QString& helpFile);
    bool ShowHelpTopic(int topic);
    // The program's version heading and the maker's addresses.
    static QString VersionHeading();
    static QUrl WebSiteUrl();
    static QUrl DownloadUrl();
    void ShowVersion();

    // The favourites menu, rebuilt from the favourites folder; the URLs of
    // its links in command order (3584 + index).
    void RebuildFavoritesMenu();
    // Fills a menu with a folder's favourites: its sub-folders' menus (none
    // for a sub-folder without links), then its links, numbered from first;
    // gives the next free number.
    int AddFavoritesFolder(const FavoriteFolder& folder, int first, QMenu* menu);
    QMenu* favoritesMenu() const { return m_favoritesMenu; }
    const QStringList& favoriteUrls() const { return m_favoriteUrls; }
    bool OpenFavorite(int index);
    // Adds the address as a favourite and rebuilds the menu.
    bool AddFavorite(const QString& title, const QString& url);
    // The address box: shows a web page's address; Enter opens the typed
    // address and keeps it in the box's list. Local pages open in the web
    // page window made last; other addresses (and every address while no
    // web page window is open) in the user's browser.
    QComboBox* addressBox() const { return m_addressBox; }
    QToolBar* addressBar() const { return m_addressBar; }
    void SetAddressText(const QString& text) override;
    void StartAnimation() override;
    bool IsAnimating() const { return m_animating; }
    bool NavigateTo(const QString& typed);

    // The web page windows (see CWebPageHost).
    void AddWebView(QObject* view, std::function<void(const QString& address)> navigate) override;
    void RemoveWebView(QObject* view) override;
    void ShowWebBands(bool show) override;

    // Find (33107) and find next (33106) are enabled only while the active
    // window enables them; it handles them first.
    void UpdateFindCommands();

    // How addresses are handed to the desktop (tests record them).
    using UrlOpener = std::function<bool(const QUrl&)>;
    static UrlOpener SetUrlOpener(UrlOpener opener);
    // The picture formats offered for a picture of that colour depth:
    // JPEG needs 24 bits or more, PNG 8 or 24 and more; BMP always.
    static QStringList OfferedPictureTypes(int depth);
    // The picture of a window written to path, the format by its extension
    // (png, jpg/jpeg, anything else bmp); false when it cannot be written.
    static bool SaveWindowPicture(QWidget* window, const QString& path);
    // The facts shown by system information.
    static QString SystemInformationText();
    // The desktop's character map program; empty when none is installed.
    static QString FindCharacterMap();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QMdiSubWindow*> ChildWindows(bool topFirst, int flags) const;
    QList<QMdiSubWindow*> ArrangedWindows(bool topFirst) const;
    // Closes one window; false when it refused.
    static bool CloseChild(QMdiSubWindow* window);
    void InstallUpdateRules();
    bool Replay(const CHistoryEntry& entry, bool activate);
    void PublishHistory(const QList<CHistoryEntry>& entries);
    void SavePicture();
    void InstallMenus();
    void ShowBusyMark(bool show);
    static bool OpenUrl(const QUrl& url);
    // Opens a page of the help; false (after saying so) when the help is
    // not installed.
    static bool OpenHelpPage(const QUrl& page);

    CMainFrame& m_frame;
    QPointer<QMenu> m_favoritesMenu;
    QStringList m_favoriteUrls;
    QComboBox* m_addressBox = nullptr;
    QToolBar* m_addressBar = nullptr;
    QProgressBar* m_busyMark = nullptr;
    bool m_animating = false;
    // The web page windows open, the last made last, with how each opens a page.
    QList<std::pair<QPointer<QObject>, std::function<void(const QString&)>>> m_webViews;
    CNavigationHistory m_history;
    int m_tileMode = kTileNone;
};
