/*
 * Gives the main window's commands their work: arranging, closing and restoring windows, going to
 * the home individual, history, help, favourites with an address bar, and saving pictures. The
 * constructor installs a handler on the frame for each command, then fills menus and toolbars,
 * then registers the enable rules. After that, control arrives from the frame running a command,
 * from a timer and window signals that refresh the enabled states, and from history callbacks.
 * Windows are found and opened through the frame by view kind, so the code keeps little state of
 * its own: the tile mode, the favourites list, the open web views and the history. Closing goes
 * through CloseChild and opening an address through OpenUrl, so a change to either belongs there.
 */
#include "shell/MainFrameCommands.h"

#include "platform/FileKinds.h"
#include "database/BrowserCategories.h"
#include "database/MarkedRecords.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/IndNamesSet.h"
#include "model/MemorySet.h"
#include "model/RecordLookups.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "queries/FindSettings.h"
#include "shell/AboutDlg.h"
#include "shell/MainFrame.h"
#include "shell/TamrixApp.h"
#include "ui/RecordViewNavigation.h"
#include "shell/ShellPrefs.h"
#include "ui/ViewKinds.h"
#include "shell/WebFavorites.h"
#include "shell/WindowArrangement.h"
#include "ui/Commands.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyFileDialog.h"
#include "ui/list/MyListCtrl.h"
#include "model/RecordTypes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QProcess>
#include <QProgressBar>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QToolBar>

namespace {

// The slot of the document's last-record ids that holds the home individual: ChooseHomeIndividual
// writes it and GoHome reads it, so both must use the same number.
constexpr int kHomeIndividualCode = 76;
// Period of the timer in InstallUpdateRules: the enable rules run about twice a second while the
// main window is visible.
constexpr int kCommandUpdateMs = 500;

// Numbers of texts in the string file. kStrNoHelp, kStrAddressRefused and kStrFavoriteNotSaved are
// read with LoadMessageString and shown by InfoBox together with a path or an address; the others
// are read with ResString.
constexpr int kStrConfirmSaveLayout = 2090;
constexpr int kStrHomeIndividual = 2104;
constexpr int kStrAddressLabel = 33149;
constexpr int kStrAddressTip = 41693;
constexpr int kStrNoHelp = 34140;
constexpr int kStrVersionHeading = 2617;
constexpr int kStrDownloadOffer = 41597;
constexpr int kStrVersionCaption = 41598;
constexpr int kStrFavoritesMenu = 33146;
constexpr int kStrAddFavorite = 41690;
constexpr int kStrOrganizeFavorites = 41692;
constexpr int kStrAddressRefused = 41681;
constexpr int kStrFavoriteNotSaved = 41682;

// The options of the home-individual question: the user always confirms in
// the picker, and nobody is added.
constexpr int kChooseHomeOptions = CIndNamesSet::kFindAlwaysPick | CIndNamesSet::kFindNeverAdd;
// Limit of the address box's list. NavigateTo inserts at the front, so with 25 entries present a
// new one pushes out the last, which is the one opened longest ago.
constexpr int kMaxAddressItems = 25;

// One opener for the whole process, held in a function-local static so that it exists at first
// use. It starts empty, and OpenUrl then falls back to the desktop.
CMainFrameCommands::UrlOpener& InstalledOpener()
{
    static CMainFrameCommands::UrlOpener opener;
    return opener;
}

// Name of the dynamic property through which of() gets from a frame to its commands object.
const char* const kFrameProperty = "tamrixFrameCommands";

} // namespace

// The frame becomes the Qt parent and so owns this object, which is why a plain reference to it
// can be kept. The frame's actions, menus and MDI area must exist already, because InstallMenus
// and InstallUpdateRules look them up at once.
CMainFrameCommands::CMainFrameCommands(CMainFrame& frame)
    : QObject(&frame), m_frame(frame)
{
    // Stored as a plain QObject pointer because of() reads it back as exactly that type before
    // casting it down.
    frame.setProperty(kFrameProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    // The history knows nothing of windows: it shows an entry through Replay and hands its list of
    // entries to PublishHistory.
    m_history.SetReplayer([this](const CHistoryEntry& entry, bool activate) { return Replay(entry, activate); });
    m_history.SetListener([this](const QList<CHistoryEntry>& entries) { PublishHistory(entries); });
    frame.SetCommandHandler(kCmdCascade, [this] { Cascade(); });
    frame.SetCommandHandler(kCmdTileColumns, [this] { Tile(false); });
    frame.SetCommandHandler(kCmdTileRows, [this] { Tile(true); });
    frame.SetCommandHandler(kCmdNextWindow, [this] { ActivateNextWindow(false); });
    frame.SetCommandHandler(kCmdPreviousWindow, [this] { ActivateNextWindow(true); });
    frame.SetCommandHandler(kCmdArrangeIcons, [this] { ArrangeMinimised(); });
    frame.SetCommandHandler(kCmdCloseActive, [this] { CloseActiveWindow(); });
    frame.SetCommandHandler(kCmdCloseAll, [this] { CloseAllWindows(); });
    frame.SetCommandHandler(kCmdBack, [this] { m_history.Back(); });
    frame.SetCommandHandler(kCmdForward, [this] { m_history.Forward(); });
    frame.SetCommandHandler(kCmdHome, [this] { GoHome(); });
    frame.SetCommandHandler(kCmdClearMarks, [this] {
        if (CTamrixDoc* doc = m_frame.GetCurrentDatabase())
            doc->SetRecordMark(-1, kTypeAll, CRecordsetOwner::kMarkClear);
    });
    frame.SetCommandHandler(kCmdPicture, [this] { SavePicture(); });
    frame.SetCommandHandler(kCmdSystemInfo, [] { ShowInfoText(SystemInformationText()); });
    frame.SetCommandHandler(kCmdCharacterMap, [] {
        const QString program = FindCharacterMap();
        // Started detached, so the character map stays open when this program ends. A program that
        // is not found and one that fails to start give the same message.
        if (program.isEmpty() || !QProcess::startDetached(program, {}))
            ShowErrorText(QObject::tr("No character map program is installed (gucharmap, kcharselect or gnome-characters)."));
    });
    // With null, CloseOtherWindows goes straight to CloseAllWindows, so this command closes the
    // same windows as kCmdCloseAll. The two differ in when they are enabled: this one needs an
    // open database, the other any child window.
    frame.SetCommandHandler(kCmdCloseAllOfDatabase, [this] { CloseOtherWindows(nullptr); });
    frame.SetCommandHandler(kCmdChooseHome, [this] { ChooseHomeIndividual(); });
    frame.SetCommandHandler(kCmdSaveLayout, [this] {
        if (ConfirmText(ResString(kStrConfirmSaveLayout)))
            SaveWindowLayout();
    });
    frame.SetCommandHandler(kCmdRestoreLayout, [this] { RestoreWindowLayout(); });
    // The lambda copies command; a captured reference would be left dangling once the loop moves
    // on.
    for (const int command : {kCmdHelpContents, kCmdHelpIndex, kCmdHelpStart, kCmdHelpNews})
        frame.SetCommandHandler(command, [this, command] { ShowHelp(command); });
    frame.SetCommandHandler(kCmdVersion, [this] { ShowVersion(); });
    frame.SetCommandHandler(kCmdWebSite, [] { OpenUrl(WebSiteUrl()); });
    // The title is the address's host followed by its path, without scheme or query; for a local
    // file the host is empty and the path alone remains.
    frame.SetCommandHandler(kCmdAddFavorite, [this] {
        const QString address = WebFavorites::NormalisedAddress(m_addressBox->currentText());
        if (!address.isEmpty())
            AddFavorite(QUrl(address).host() + QUrl(address).path(), address);
    });
    frame.SetCommandHandler(kCmdOrganizeFavorites, [this] {
        // The desktop's file manager arranges the shortcut files.
        const QString folder = WebFavorites::Folder();
        // Created first because the folder need not exist before a favourite has been saved;
        // mkpath also succeeds when it is already there.
        QDir().mkpath(folder);
        OpenUrl(QUrl::fromLocalFile(folder));
        RebuildFavoritesMenu();
    });
    InstallMenus();
    InstallUpdateRules();
}

// Ties the listed commands to IsCommandEnabled and arranges when the rules are asked again. A
// command that has a handler but is not listed is enabled by the handler alone. To give another
// command a rule, add it both here and to the switch in IsCommandEnabled, whose default answers
// true.
void CMainFrameCommands::InstallUpdateRules()
{
    for (const int command : {kCmdNextWindow, kCmdPreviousWindow, kCmdCloseActive, kCmdCloseAll, kCmdPicture,
             kCmdCloseAllOfDatabase, kCmdClearMarks, kCmdArrangeIcons, kCmdHome, kCmdChooseHome})
        m_frame.SetCommandUpdate(command, [this, command] { return IsCommandEnabled(command); });
    // The states follow the windows, the menus as they open, and, for the
    // toolbar, the passing of time (a database can change without a window
    // changing).
    connect(m_frame.mdiArea(), &QMdiArea::subWindowActivated, this, [this] { UpdateFindCommands(); });
    connect(&m_frame, &CMainFrame::viewOpened, this, [this] { UpdateFindCommands(); });
    // findChildren searches recursively, so submenus are connected too, but only menus that exist
    // at this moment.
    for (QMenu* menu : m_frame.menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateFindCommands(); });
    auto* timer = new QTimer(this);
    // Nothing is refreshed while the main window is hidden. Since the rules run this often, they
    // have to stay quick and must not show messages.
    connect(timer, &QTimer::timeout, this, [this] {
        if (m_frame.isVisible())
            UpdateFindCommands();
    });
    timer->start(kCommandUpdateMs);
    UpdateFindCommands();
}

// Answers from the present state without changing it. The database is taken from AppServices and
// not from GetCurrentDatabase, which is declared to make the active window's database the active
// one; a rule polled by a timer must not switch databases.
bool CMainFrameCommands::IsCommandEnabled(int command)
{
    QMdiArea* area = m_frame.mdiArea();
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    CTamrixDoc* active = AppServices::activeDatabase();
    DbDatabase* db = active ? active->GetDatabase() : nullptr;
    switch (command) {
    case kCmdNextWindow:
    case kCmdPreviousWindow:
    case kCmdCloseActive:
    case kCmdCloseAll:
    case kCmdPicture:
        return !windows.isEmpty();
    case kCmdCloseAllOfDatabase:
    case kCmdClearMarks:
        return db != nullptr;
    case kCmdArrangeIcons:
        return std::any_of(windows.cbegin(), windows.cend(), [](const QMdiSubWindow* w) { return w->isMinimized(); });
    case kCmdHome:
        // HasIndividuals reads the database and can throw. The exception is caught here because
        // this runs from timer and menu signals, where no caller would handle it.
        try {
            return db && HasIndividuals(*db);
        } catch (const DbException&) {
            return false; // a database that cannot be read has no home to go to
        }
    case kCmdChooseHome: {
        if (!db)
            return false;
        // Flags 0 only look for an open window and neither create nor activate one. The command is
        // therefore enabled only while an individuals window is open and shows a record with a
        // number above 0.
        QWidget* view = m_frame.OpenView(kViewIndividuals, active, 0);
        return view && ShownRecordOfView(view) > 0;
    }
    default:
        return true;
    }
}

// Called once, from the constructor. The menus are found by object name, and a menu that is not
// found is passed over, so renaming one in the frame silently drops its entries here. The
// favourites menu is not made here but with the first web view.
void CMainFrameCommands::InstallMenus()
{
    // Texts of the commands made here: "prompt\ntooltip\nmenu text".
    for (const int command : {kCmdTileRows, kCmdArrangeIcons, kCmdCloseAllOfDatabase, kCmdNextWindow,
             kCmdPreviousWindow, kCmdCloseAll, kCmdSaveLayout,
             kCmdRestoreLayout, kCmdHelpContents, kCmdHelpIndex, kCmdHelpStart, kCmdHelpNews, kCmdVersion, kCmdWebSite,
             kCmdHome, kCmdChooseHome, kCmdClearMarks, kCmdFindNext, kCmdPicture, kCmdSystemInfo, kCmdCharacterMap,
             kCmdAddFavorite, kCmdOrganizeFavorites}) {
        QAction* action = m_frame.action(command);
        const QString texts = ResString(command);
        // Without an action or a string the command is left as the frame made it.
        if (!action || texts.isEmpty())
            continue;
        // For "Closes all windows\nClose All\nClose &All" the status tip is the first part, the
        // tooltip the second and the menu text the third. When the third part is missing, the
        // tooltip also serves as menu text.
        const QString menuText = texts.section(u'\n', 2, 2);
        action->setText(menuText.isEmpty() ? texts.section(u'\n', 1, 1) : menuText);
        action->setToolTip(texts.section(u'\n', 1, 1));
        action->setStatusTip(texts.section(u'\n', 0, 0));
    }
    QMenu* windowMenu = m_frame.menuBar()->findChild<QMenu*>(QStringLiteral("windowMenu"));
    if (windowMenu) {
        const QList<QAction*> existing = windowMenu->actions();
        // The new entries go in front of the fourth existing one. With three or fewer, before is
        // null and Qt appends instead. Inserting each before the same action keeps the order of
        // the lists below.
        QAction* before = existing.size() > 3 ? existing.at(3) : nullptr;
        for (const int command : {kCmdTileRows, kCmdArrangeIcons, kCmdNextWindow, kCmdPreviousWindow, kCmdCloseAll})
            windowMenu->insertAction(before, m_frame.action(command));
        windowMenu->insertSeparator(before);
        for (const int command : {kCmdSaveLayout, kCmdRestoreLayout})
            windowMenu->insertAction(before, m_frame.action(command));
        windowMenu->insertSeparator(before);
    }
    if (QMenu* helpMenu = m_frame.menuBar()->findChild<QMenu*>(QStringLiteral("helpMenu"))) {
        // Null for an empty menu, in which case insertAction appends.
        QAction* first = helpMenu->actions().value(0);
        for (const int command : {kCmdHelpContents, kCmdHelpIndex, kCmdHelpStart, kCmdHelpNews})
            helpMenu->insertAction(first, m_frame.action(command));
        helpMenu->addSeparator();
        helpMenu->addAction(m_frame.action(kCmdVersion));
        helpMenu->addAction(m_frame.action(kCmdWebSite));
    }
    if (QMenu* viewMenu = m_frame.menuBar()->findChild<QMenu*>(QStringLiteral("viewMenu"))) {
        viewMenu->addSeparator();
        for (const int command : {kCmdHome, kCmdChooseHome, kCmdClearMarks})
            viewMenu->addAction(m_frame.action(command));
    }
    m_addressBox = new QComboBox(&m_frame);
    m_addressBox->setObjectName(QStringLiteral("addressBox"));
    m_addressBox->setEditable(true);
    // The box must not add typed text itself: NavigateTo keeps the list, with normalised addresses
    // and without repeats.
    m_addressBox->setInsertPolicy(QComboBox::NoInsert);
    m_addressBox->setMinimumContentsLength(30);
    m_addressBox->setMaxCount(kMaxAddressItems);
    m_addressBox->setToolTip(ResString(kStrAddressTip));
    m_addressBox->lineEdit()->setPlaceholderText(ResString(kStrAddressLabel));
    auto* addressBar = new QToolBar(ResString(kStrAddressLabel), &m_frame);
    m_addressBar = addressBar;
    addressBar->setObjectName(QStringLiteral("addressBar"));
    // The box's label leads to it, as the band of the address box has it.
    auto* addressLabel = new QLabel(ResString(kStrAddressLabel) + QLatin1Char(' '), addressBar);
    addressLabel->setObjectName(QStringLiteral("addressLabel"));
    addressLabel->setBuddy(m_addressBox);
    addressBar->addWidget(addressLabel);
    addressBar->addWidget(m_addressBox);
    // The busy mark runs while a page is being opened.
    m_busyMark = new QProgressBar(addressBar);
    m_busyMark->setObjectName(QStringLiteral("busyMark"));
    // A range from 0 to 0 makes Qt draw a moving busy bar with no percentage.
    m_busyMark->setRange(0, 0);
    m_busyMark->setTextVisible(false);
    m_busyMark->setMaximumWidth(48);
    // A widget in a toolbar is shown and hidden through the action that addWidget returns, not
    // through the widget; ShowBusyMark looks up the same action later.
    addressBar->addWidget(m_busyMark)->setVisible(false);
    m_frame.addToolBar(addressBar);
    // The bar is there while a web page window is the active one.
    addressBar->setVisible(false);
    // Enter is taken before the box sees it: the box would otherwise also
    // report its current entry as chosen.
    m_addressBox->lineEdit()->installEventFilter(this);
    // activated is sent only when the user picks an entry, so the setCurrentIndex call inside
    // NavigateTo does not lead back here.
    connect(m_addressBox, &QComboBox::activated, this, [this](int index) { NavigateTo(m_addressBox->itemText(index)); });
    CWebPageHost::Install(this);
}

CMainFrameCommands::~CMainFrameCommands()
{
    // Nobody finds the commands once they are gone.
    m_frame.setProperty(kFrameProperty, QVariant());
}

// Null for a null frame, and also for a frame whose commands are not installed or already gone,
// since an unset property yields a null pointer. Callers have to check.
CMainFrameCommands* CMainFrameCommands::of(const CMainFrame* frame)
{
    return frame ? qobject_cast<CMainFrameCommands*>(frame->property(kFrameProperty).value<QObject*>()) : nullptr;
}

// Collects the whole list before anything is done to the windows, so callers may close or raise
// them without upsetting the walk. The cursor belongs to the frame and there is only one, so it is
// cleared first and two walks must not be interleaved.
QList<QMdiSubWindow*> CMainFrameCommands::ChildWindows(bool topFirst, int flags) const
{
    // Walked from the top of the stacking order (or from the bottom).
    QList<QMdiSubWindow*> windows;
    m_frame.ClearChildCursor();
    const auto step = [&] { return topFirst ? m_frame.GetNextChildFrame(flags) : m_frame.GetPrevChildFrame(flags); };
    for (QMdiSubWindow* window = step(); window; window = step())
        windows.append(window);
    return windows;
}

QList<QMdiSubWindow*> CMainFrameCommands::ArrangedWindows(bool topFirst) const
{
    // The windows that are neither minimised nor hidden.
    return ChildWindows(topFirst, CMainFrame::kSkipMinimised);
}

// Works from the bottom window to the top one and raises each in turn, so the window that was on
// top is raised last and the stacking order is kept. Minimised and hidden windows are left alone.
void CMainFrameCommands::Cascade()
{
    // Ends tiling, so that closing a window later does not tile the cascaded windows again.
    m_tileMode = kTileNone;
    const QList<QMdiSubWindow*> windows = ArrangedWindows(false);
    // The remembered fixed size is a client size: the frame goes around it.
    const PlacementPrefs prefs = ShellPrefs::LoadPlacementPrefs();
    const QMargins frame = m_frame.PlacementFor(0).frame;
    // A remembered size of 600 by 400 with frame margins of 4 left, 4 right, 30 top and 4 bottom
    // gives windows of 608 by 434.
    const QSize fixed(prefs.fixedWidth + frame.left() + frame.right(), prefs.fixedHeight + frame.top() + frame.bottom());
    const QList<QRect> rects = CascadeRects(m_frame.mdiArea()->viewport()->rect(), fixed, int(windows.size()));
    for (int i = 0; i < windows.size(); ++i) {
        // Restored first: a maximised window would otherwise not take its place in the
        // arrangement, and restoring it afterwards would bring back its former geometry.
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(rects.at(i));
        windows.at(i)->raise();
    }
}

// Top window first, so the window in front gets the first rectangle. The mode is remembered so
// that ReapplyTileMode can fill the gap when a window closes.
void CMainFrameCommands::Tile(bool inRows)
{
    m_tileMode = inRows ? kTileRows : kTileColumns;
    const QList<QMdiSubWindow*> windows = ArrangedWindows(true);
    const QList<QRect> rects = TileRects(m_frame.mdiArea()->viewport()->rect(), int(windows.size()), inRows);
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(rects.at(i));
    }
}

// Called after windows were closed. It does nothing after a cascade, which resets the mode.
void CMainFrameCommands::ReapplyTileMode()
{
    if (m_tileMode != kTileNone)
        Tile(m_tileMode == kTileRows);
}

// The point at is the lower left corner of the next window. In an area 500 wide and 300 high,
// windows of 200 by 30 land at (0, 270) and (200, 270); the third would reach 600, so it starts a
// new row at (0, 240).
void CMainFrameCommands::ArrangeMinimised()
{
    // Left to right along the bottom edge, a row higher when a row is full.
    const QRect client = m_frame.mdiArea()->viewport()->rect();
    // One is added because QRect::bottom() is the last row inside the rectangle, not the edge
    // below it; the same holds for right() in the test below.
    QPoint at(client.left(), client.bottom() + 1);
    int rowHeight = 0;
    // Creation order does not change as windows are activated, so repeating the command puts each
    // window in the same place.
    for (QMdiSubWindow* window : m_frame.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // The first test keeps a window wider than the whole area from starting a new row when it
        // already stands at the left edge.
        if (at.x() > client.left() && at.x() + size.width() > client.right() + 1) {
            at = QPoint(client.left(), at.y() - rowHeight);
            rowHeight = 0;
        }
        // The tallest window sets the row's height, so the next row up clears all of them.
        rowHeight = qMax(rowHeight, size.height());
        // Rows that no longer fit are held at the top edge, where they overlap but stay reachable.
        window->move(at.x(), qMax(client.top(), at.y() - size.height()));
        at.rx() += size.width();
    }
}

// Steps on until a window with a view is active. Coming back to the starting window also ends the
// loop; without that test it would never finish when no other window has a view.
void CMainFrameCommands::ActivateNextWindow(bool backwards)
{
    QMdiArea* area = m_frame.mdiArea();
    QMdiSubWindow* start = area->activeSubWindow();
    if (!start)
        return;
    // A window without a view yet (still being made) is passed over.
    do {
        if (backwards)
            area->activatePreviousSubWindow();
        else
            area->activateNextSubWindow();
    } while (area->activeSubWindow() && area->activeSubWindow() != start && !area->activeSubWindow()->widget());
}

void CMainFrameCommands::CloseActiveWindow()
{
    QMdiSubWindow* window = m_frame.mdiArea()->activeSubWindow();
    if (!window)
        return;
    // Closing a database window closes its database too, so the active database is looked up only
    // after this call.
    CloseChild(window);
    // Nothing left to reopen next time once no database is active.
    CTamrixDoc* active = AppServices::activeDatabase();
    if (!active || !active->GetDatabase())
        ShellPrefs::AddLastDatabase(QString());
    ReapplyTileMode();
}

// The active view goes through CloseActiveWindow so that the last-database entry and the tiling
// are brought up to date; another window is simply closed. A view is matched only when it is a
// window's own widget, so one nested in a surrounding frame is not found in the loop.
void CMainFrameCommands::CloseView(QWidget* view)
{
    if (!view)
        return;
    if (view == m_frame.GetActiveChildView()) {
        CloseActiveWindow();
        return;
    }
    for (QMdiSubWindow* window : m_frame.mdiArea()->subWindowList()) {
        if (window->widget() == view) {
            CloseChild(window);
            return;
        }
    }
}

// Unlike CloseWindowsButDatabaseWindows, this stops at the first window that refuses and then
// returns false. The steps after the loop run in either case.
bool CMainFrameCommands::CloseAllWindows()
{
    QMdiArea* area = m_frame.mdiArea();
    bool closedAll = true;
    // Each window is asked once at most. That makes the loop end even if a window reports that it
    // closed but is still listed.
    QSet<QMdiSubWindow*> tried;
    for (;;) {
        // The active window first, else the top one.
        QMdiSubWindow* window = area->activeSubWindow();
        if (!window || tried.contains(window)) {
            window = nullptr;
            for (QMdiSubWindow* candidate : ChildWindows(true, 0)) {
                if (!tried.contains(candidate)) {
                    window = candidate;
                    break;
                }
            }
        }
        if (!window)
            break;
        tried.insert(window);
        if (!CloseChild(window)) {
            closedAll = false; // it refused: the closing ends there
            break;
        }
    }
    ShellPrefs::AddLastDatabase(QString());
    m_frame.DestroyToolDialogs();
    return closedAll;
}

// Only the call without a view clears the last-database entry and closes database windows; with a
// view both are left alone.
bool CMainFrameCommands::CloseOtherWindows(QWidget* view)
{
    if (!view)
        return CloseAllWindows();
    const bool closedAll = CloseWindowsButDatabaseWindows(view);
    m_frame.DestroyToolDialogs();
    return closedAll;
}

bool CMainFrameCommands::CloseWindowsButDatabaseWindows(QWidget* keep)
{
    // Passes from the top of the stacking order; each closed window starts
    // the next pass, and a pass that closes nothing ends the work.
    bool closedAll = true;
    // Remembers the windows that refused, so that later passes do not ask the user about them
    // again.
    QSet<QMdiSubWindow*> tried;
    for (bool closedOne = true; closedOne;) {
        closedOne = false;
        for (QMdiSubWindow* window : ChildWindows(true, 0)) {
            QWidget* shown = window->widget();
            // A window without a view is caught by the first test, so a null keep excludes nothing
            // further.
            if (!shown || shown == keep || CFrameHost::ViewKindOf(shown) == kViewDatabaseWindow || tried.contains(window))
                continue;
            tried.insert(window);
            if (!CloseChild(window)) {
                closedAll = false;
                continue;
            }
            closedOne = true;
            // A new list is taken after each close, because windows that went along with the
            // closed one would leave dangling pointers in this one.
            break;
        }
    }
    ReapplyTileMode();
    return closedAll;
}

// True when the window is really gone, whatever its own close answered. The QPointer turns null
// when the window is destroyed and is the only safe way to ask afterwards; callers must not use
// their raw pointer after this returns true.
bool CMainFrameCommands::CloseChild(QMdiSubWindow* window)
{
    QPointer<QMdiSubWindow> closing = window;
    // A database window's own close only asks for its database to close
    // once the click has passed; here the database closes now, with all its
    // windows, so that the next pass does not find them still there.
    QWidget* shown = window->widget();
    CTamrixApp* application = CTamrixApp::instance();
    // Without a running CTamrixApp, or when the window's document is no CTamrixDoc, the ordinary
    // close below is used.
    if (shown && application && CMainFrame::GetViewKind(shown) == kViewDatabaseWindow) {
        if (auto* database = qobject_cast<CTamrixDoc*>(CMainFrame::GetViewDocument(shown))) {
            application->CloseDatabase(database);
            // The null receiver means that pending deferred deletions of all objects are carried
            // out here, not just this window's. Code that calls CloseChild must not hold pointers
            // to anything waiting for deleteLater.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // A window that is hidden but not yet destroyed counts as closed.
            return !closing || !closing->isVisible();
        }
    }
    const bool closed = window->close();
    // The window goes now, so that the next pass does not meet it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A database window closes its database, which takes the window away
    // although the window itself said no.
    return closed || !closing;
}

// Opens or activates the individuals window and moves it to the home individual. If the home
// individual is already shown in the active window, it asks for a new one instead.
void CMainFrameCommands::GoHome()
{
    CTamrixDoc* doc = m_frame.GetCurrentDatabase();
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    if (!db)
        return;
    // Noted before OpenView, which itself activates the individuals window. Read afterwards, the
    // first press from another window would already count as a second press and open the question.
    QWidget* active = m_frame.GetActiveChildView();
    const bool individualsActive = active && CMainFrame::GetViewKind(active) == kViewIndividuals;
    QWidget* view = m_frame.OpenView(kViewIndividuals, doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    if (!view)
        return;
    // A stored 0 falls back to the database's first individual. If that gives nothing either, the
    // window just stays open as it is.
    int home = doc->GetLastRecordID(kHomeIndividualCode);
    if (home == 0)
        home = FirstIndividual(*db);
    if (home <= 0)
        return;
    if (ShownRecordOfView(view) != home)
        GoToRecordInView(view, home);
    else if (individualsActive && active == view)
        ChooseHomeIndividual(); // pressed again where the home individual is shown
}

// Asks for the home individual and stores the answer. False means that no database is open or
// nobody was chosen, and the stored home is then unchanged.
bool CMainFrameCommands::ChooseHomeIndividual()
{
    CTamrixDoc* doc = m_frame.GetCurrentDatabase();
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    if (!db)
        return false;
    QWidget* view = m_frame.OpenView(kViewIndividuals, doc, 0);
    // Looks only at a window that is already open. With record 42 shown the picker is given "-42";
    // with no window or no record it gets no proposal.
    const int shown = view ? ShownRecordOfView(view) : 0;
    // "-n" proposes the individual numbered n.
    const QString proposal = shown > 0 ? QStringLiteral("-%1").arg(shown) : QString();
    CIndNamesSet names(db);
    const int chosen = names.FindIndividual(
        proposal, 0, 0, 0, ResString(kStrHomeIndividual), nullptr, QString(), kChooseHomeOptions);
    if (chosen < 1)
        return false;
    doc->SetLastRecordID(kHomeIndividualCode, chosen);
    return true;
}

// Lists the visible, non-minimised windows from the top down. RestoreWindowLayout relies on that
// order to know which window was in front.
SavedWindowLayout CMainFrameCommands::CurrentLayout() const
{
    QList<WindowLayoutEntry> entries;
    for (QMdiSubWindow* window : ArrangedWindows(true)) {
        QWidget* view = window->widget();
        const int kind = CMainFrame::GetViewKind(view);
        // The browser and the record windows; reports, charts and the
        // database windows come back by other ways.
        if (kind < 0 || (kind != kViewDatabaseBrowser && !CMainFrame::RecordViewOf(view)))
            continue;
        // The geometry is relative to the MDI area and includes the window's title bar and border.
        entries.append({kind, window->geometry()});
    }
    return SavedWindowLayout::Of(entries);
}

void CMainFrameCommands::SaveWindowLayout()
{
    CurrentLayout().Store();
}

// Closes the open windows, then rebuilds the saved ones on the current database. Windows that
// refuse to close stay, and so do database windows. The saved widths must be back in place and
// reloaded before any window is created, because the lists use them.
void CMainFrameCommands::RestoreWindowLayout()
{
    CloseWindowsButDatabaseWindows(nullptr);
    CTamrixDoc* doc = m_frame.GetCurrentDatabase();
    const SavedWindowLayout layout = SavedWindowLayout::Load();
    // Without a usable saved layout only the individuals window is opened.
    if (!layout.IsValid()) {
        m_frame.OpenView(kViewIndividuals, doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    } else {
        SavedWindowLayout::RestoreLiveCopies();
        // The lists keep the width table in memory: without this they would
        // show (and save again) the widths of before the restore.
        CMyListCtrl::ReloadColumnWidths();
        QWidget* top = nullptr;
        for (const WindowLayoutEntry& entry : layout.EntriesToRestore()) {
            QObject* document = entry.kind == kViewPreferences ? nullptr : doc;
            if (!document && entry.kind != kViewPreferences)
                continue; // a database window needs a database
            // Set anew for each window, because the override applies to a single creation.
            PlacementOverride placement;
            placement.flags = PlacementOverride::kPosition | PlacementOverride::kSize;
            placement.rect = entry.rect;
            m_frame.SetPlacementOverride(placement);
            // CreateView makes a new window each time, so two saved windows of one kind both come
            // back, where OpenView would find the first one again. A window that cannot be made is
            // skipped and leaves top as it was.
            if (QWidget* view = m_frame.CreateView(entry.kind, document, 0))
                top = view;
            // Cleared here as well, so that when no window was made the rectangle does not pass to
            // the next window opened.
            m_frame.SetPlacementOverride({});
        }
        // The first saved window was created last: it goes on top.
        if (top)
            m_frame.OpenView(CMainFrame::GetViewKind(top), CMainFrame::GetViewDocument(top), CMainFrame::kViewActivate);
    }
    CTamrixApp::OpenOtherDatabaseViews(m_frame);
}

// ---- Help, version, web site ---------------------------------------------------

QString CMainFrameCommands::HelpFile()
{
    // The help folder lies beside the program. OpenHelpPage takes the presence of this one file to
    // mean that help is installed.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html");
}

// The pages are siblings of the help file: with /opt/app/help/index.html, kCmdHelpIndex gives
// /opt/app/help/helpindex.html. An unknown command gives an invalid URL, which OpenHelpPage
// answers with false.
QUrl CMainFrameCommands::HelpUrl(int command, const QString& helpFile)
{
    QString page;
    switch (command) {
    case kCmdHelpContents: page = QFileInfo(helpFile).fileName(); break;
    case kCmdHelpIndex: page = QStringLiteral("helpindex.html"); break;
    case kCmdHelpStart: page = QStringLiteral("topic123203.html"); break;
    case kCmdHelpNews: page = QStringLiteral("topic123204.html"); break;
    default: return QUrl();
    }
    return QUrl::fromLocalFile(QFileInfo(helpFile).dir().filePath(page));
}

// Checks the main help file, not the page itself. Missing help is reported to the user, while an
// invalid page returns false without a message.
bool CMainFrameCommands::OpenHelpPage(const QUrl& page)
{
    const QString helpFile = HelpFile();
    if (!QFileInfo::exists(helpFile)) {
        InfoBox(LoadMessageString(kStrNoHelp), helpFile);
        return false;
    }
    return page.isValid() && OpenUrl(page);
}

bool CMainFrameCommands::ShowHelp(int command)
{
    return OpenHelpPage(HelpUrl(command, HelpFile()));
}

// Topic 57 becomes topic57.html next to the help file. Numbers of 0 or below give an invalid URL.
QUrl CMainFrameCommands::HelpTopicUrl(int topic, const QString& helpFile)
{
    if (topic <= 0)
        return QUrl();
    return QUrl::fromLocalFile(QFileInfo(helpFile).dir().filePath(QStringLiteral("topic%1.html").arg(topic)));
}

bool CMainFrameCommands::ShowHelpTopic(int topic)
{
    return OpenHelpPage(HelpTopicUrl(topic, HelpFile()));
}

QString CMainFrameCommands::VersionHeading()
{
    // The C locale keeps the month name in English whatever language the user interface has.
    return QStringLiteral("%1: %2 (%3)")
        .arg(ResString(kStrVersionHeading), CTamrixApp::GetVersionString(),
            QLocale::c().toString(CAboutDlg::BuildDate(), QStringLiteral("dd MMM yyyy")));
}

QUrl CMainFrameCommands::WebSiteUrl()
{
    return QUrl(QStringLiteral("https://www.quillfernworks.org/tamrix/"));
}

QUrl CMainFrameCommands::DownloadUrl()
{
    return QUrl(QStringLiteral("https://www.quillfernworks.org/tamrix/download/"));
}

// Nothing is looked up or compared: the download is offered whichever version is running, and the
// page opens only if the user accepts.
void CMainFrameCommands::ShowVersion()
{
    if (ShowMessage(16, VersionHeading(), ResString(kStrDownloadOffer), ResString(kStrVersionCaption)))
        OpenUrl(DownloadUrl());
}

// Returns the opener that was installed before, so a caller can put it back later. An empty opener
// restores opening through the desktop.
CMainFrameCommands::UrlOpener CMainFrameCommands::SetUrlOpener(UrlOpener opener)
{
    std::swap(InstalledOpener(), opener);
    return opener;
}

bool CMainFrameCommands::OpenUrl(const QUrl& url)
{
    if (InstalledOpener())
        return InstalledOpener()(url);
    return QDesktopServices::openUrl(url);
}

// ---- Favourites and the address box --------------------------------------------

void CMainFrameCommands::RebuildFavoritesMenu()
{
    // The commands of the links of the menu before go with it.
    for (int i = 0; i < m_favoriteUrls.size(); ++i)
        m_frame.SetCommandHandler(WebFavorites::kFirstCommand + i, {});
    // Deleting the menu also takes its entry off the menu bar. Before the first web view the
    // pointer is null and the delete does nothing.
    delete m_favoritesMenu.data();
    const FavoriteFolder root = WebFavorites::Read(WebFavorites::Folder());
    // Replaced only after the loop above has used the old length to withdraw the handlers; a
    // shorter new list would otherwise leave some behind. It must also be filled before
    // AddFavoritesFolder, which checks its indexes against it.
    m_favoriteUrls = WebFavorites::UrlsInCommandOrder(root);
    auto* menu = new QMenu(ResString(kStrFavoritesMenu), m_frame.menuBar());
    menu->setObjectName(QStringLiteral("favoritesMenu"));
    m_frame.action(kCmdAddFavorite)->setText(ResString(kStrAddFavorite));
    m_frame.action(kCmdOrganizeFavorites)->setText(ResString(kStrOrganizeFavorites));
    menu->addAction(m_frame.action(kCmdAddFavorite));
    menu->addAction(m_frame.action(kCmdOrganizeFavorites));
    menu->addSeparator();
    AddFavoritesFolder(root, 0, menu);
    // Read after the old menu was deleted, so that it is not counted. The menu becomes the fifth
    // on the bar, or the last when there are four or fewer.
    const QList<QAction*> menus = m_frame.menuBar()->actions();
    m_frame.menuBar()->insertMenu(menus.size() > 4 ? menus.at(4) : nullptr, menu);
    m_favoritesMenu = menu;
}

// Returns the first number after this folder and everything below it. With two links and a
// sub-folder of three, starting at 0, the folder's own links get 0 and 1, the sub-folder's 2 to 4,
// and 5 is returned. The numbering must match UrlsInCommandOrder, or a menu item would open
// another link's address.
int CMainFrameCommands::AddFavoritesFolder(const FavoriteFolder& folder, int first, QMenu* menu)
{
    // Sub-folders first, then the links; the address list numbers a
    // folder's links before its sub-folders', so each link keeps its own
    // command.
    int next = first + int(folder.links.size());
    for (const FavoriteFolder& sub : folder.folders) {
        QMenu* subMenu = menu->addMenu(QIcon::fromTheme(QStringLiteral("folder")), sub.name);
        next = AddFavoritesFolder(sub, next, subMenu);
    }
    for (int i = 0; i < folder.links.size(); ++i) {
        const int index = first + i;
        // A link with no entry in the address list gets no menu item.
        if (index >= m_favoriteUrls.size())
            break;
        const int command = WebFavorites::kFirstCommand + index;
        m_frame.SetCommandHandler(command, [this, index] { OpenFavorite(index); });
        // The menu item carries the link's title (the command has no
        // string of its own) and runs the command.
        menu->addAction(folder.links.at(i).title, this, [this, command] { m_frame.RunCommand(command); });
    }
    return next;
}

// Goes through NavigateTo, so a favourite is normalised and entered in the address box just like a
// typed address.
bool CMainFrameCommands::OpenFavorite(int index)
{
    if (index < 0 || index >= m_favoriteUrls.size())
        return false;
    return NavigateTo(m_favoriteUrls.at(index));
}

// An empty result from Add means that nothing was saved; the user is told the folder, and the menu
// stays as it was.
bool CMainFrameCommands::AddFavorite(const QString& title, const QString& url)
{
    const QString folder = WebFavorites::Folder();
    if (WebFavorites::Add(folder, title, url).isEmpty()) {
        InfoBox(LoadMessageString(kStrFavoriteNotSaved), folder);
        return false;
    }
    RebuildFavoritesMenu();
    return true;
}

// Shows the address of a page and ends the busy mark that StartAnimation began. The text is only
// put in the edit field: it neither opens the address nor joins the list.
void CMainFrameCommands::SetAddressText(const QString& text)
{
    if (!m_addressBox)
        return;
    m_addressBox->setEditText(text);
    m_animating = false;
    ShowBusyMark(false);
}

void CMainFrameCommands::StartAnimation()
{
    if (!m_addressBox)
        return;
    m_animating = true;
    ShowBusyMark(true);
}

// Finds the toolbar action that wraps the busy mark, since visibility is set on that. Both callers
// check m_addressBox first, which is made together with the bar.
void CMainFrameCommands::ShowBusyMark(bool show)
{
    for (QAction* action : m_addressBar->actions()) {
        if (m_addressBar->widgetForAction(action) == m_busyMark)
            action->setVisible(show);
    }
}

// New views go to the end of the list, and NavigateTo searches it from there. The view is held by
// a QPointer, so one destroyed without RemoveWebView is recognised as gone. The first view brings
// the favourites menu with it.
void CMainFrameCommands::AddWebView(QObject* view, std::function<void(const QString& address)> navigate)
{
    m_webViews.append({QPointer<QObject>(view), std::move(navigate)});
    if (!m_favoritesMenu)
        RebuildFavoritesMenu();
}

void CMainFrameCommands::RemoveWebView(QObject* view)
{
    // Runs backwards so that removing an entry does not shift those still to be looked at. Entries
    // whose view has already been destroyed are dropped along the way.
    for (qsizetype i = m_webViews.size() - 1; i >= 0; --i) {
        if (!m_webViews.at(i).first || m_webViews.at(i).first == view)
            m_webViews.removeAt(i);
    }
    if (!m_webViews.isEmpty())
        return;
    // The last web page window went: its menu and bar go with it.
    for (int i = 0; i < m_favoriteUrls.size(); ++i)
        m_frame.SetCommandHandler(WebFavorites::kFirstCommand + i, {});
    m_favoriteUrls.clear();
    // The QPointer becomes null with the deletion, which is how the next AddWebView knows to build
    // the menu again.
    delete m_favoritesMenu.data();
    ShowWebBands(false);
}

void CMainFrameCommands::ShowWebBands(bool show)
{
    if (m_addressBar)
        m_addressBar->setVisible(show);
}

// Common way for typed, picked and favourite addresses. It normalises the address, puts it at the
// head of the box's list, and hands a local file to a web view and everything else to OpenUrl.
// False means that it was refused or could not be opened.
bool CMainFrameCommands::NavigateTo(const QString& typed)
{
    const QString address = WebFavorites::NormalisedAddress(typed);
    if (address.isEmpty()) {
        // Blank input is ignored silently; only a real entry that was refused gets a message.
        if (!typed.trimmed().isEmpty())
            InfoBox(LoadMessageString(kStrAddressRefused), typed.trimmed());
        return false;
    }
    // The box keeps what was opened, newest first, once each.
    const int known = m_addressBox->findText(address);
    // Removed before it is inserted again: with A, B, C in the list, opening B gives B, A, C.
    if (known >= 0)
        m_addressBox->removeItem(known);
    m_addressBox->insertItem(0, address);
    m_addressBox->setCurrentIndex(0);
    // The program's web page window shows pages of this computer; the web
    // itself is the user's browser's.
    const QUrl url(address);
    // The view added last is tried first. A local file with no live web view drops through to
    // OpenUrl below.
    for (auto it = m_webViews.crbegin(); url.isLocalFile() && it != m_webViews.crend(); ++it) {
        if (it->first && it->second) {
            // The view gets a file path, not a URL. Returning straight away also means the
            // iterator is not used again, even if the call adds or removes a web view.
            it->second(url.toLocalFile());
            return true;
        }
    }
    return OpenUrl(url);
}

bool CMainFrameCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (m_addressBox && watched == m_addressBox->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Enter is the key on the numeric pad; both are consumed here.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            NavigateTo(m_addressBox->currentText());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Find ------------------------------------------------------------------------

void CMainFrameCommands::UpdateFindCommands()
{
    // Find follows the active window; the rules registered with the
    // commands say when.
    m_frame.UpdateCommands();
}

void CMainFrameCommands::AddHistoryEntry(const CHistoryEntry& from, const CHistoryEntry& to, bool replayNow)
{
    m_history.AddHistoryEntry(from, to, replayNow);
}

// Brings back the place an entry describes; false when its record type has no window kind or no
// window is available. Without activate only a window that is already open is used, and it is not
// brought to the front.
bool CMainFrameCommands::Replay(const CHistoryEntry& entry, bool activate)
{
    const int kind = CHistoryEntry::ViewKindOfRecordTypeId(entry.recordTypeId);
    if (kind < 0)
        return false;
    // The window's own document while it is open; else the current database.
    QObject* document = nullptr;
    // entry.view is null once the recorded window is gone, and the document then has to come from
    // the current database.
    if (auto* window = qobject_cast<QWidget*>(entry.view.data()))
        document = CMainFrame::GetViewDocument(window);
    if (!document && kind != kViewPreferences)
        document = m_frame.GetCurrentDatabase();
    QWidget* view = m_frame.OpenView(kind, document, activate ? CMainFrame::kViewCreate | CMainFrame::kViewActivate : 0);
    if (!view)
        return false;
    // The record goes first, since the page and the sub-record are then selected in what the
    // window shows. Record numbers start at 1, so 0 means none, whereas page 0 is a real page and
    // a negative index means none.
    if (entry.recordId > 0)
        GoToRecordInView(view, entry.recordId);
    if (entry.pageIndex >= 0)
        ActivatePageOfView(view, entry.pageIndex);
    if (entry.subRecordId > 0)
        SelectSubItemOfView(view, entry.subRecordId);
    // The recorded widget belongs to the recorded window, so focus is restored only when that very
    // window was found again, not a new one of the same kind.
    if (activate && entry.focus && entry.view == view)
        if (auto* focus = qobject_cast<QWidget*>(entry.focus.data()))
            focus->setFocus();
    return true;
}

// Copies the history into the active database's marked-records list, where the browser can show
// it. Without an active database nothing is copied. The browser is told only if it is already
// open, and by method name, so renaming RefreshCategory there would break this without a compile
// error.
void CMainFrameCommands::PublishHistory(const QList<CHistoryEntry>& entries)
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    CMemorySet* list = doc ? doc->Marks().GetMemorySet(kCodeHistory) : nullptr;
    if (!list)
        return;
    list->SetRowCount(int(entries.size()));
    // The rows of the set count from 1, so entry 0 goes to row 1.
    for (int i = 0; i < entries.size(); ++i) {
        const CHistoryEntry& entry = entries.at(i);
        list->SetRow(i + 1, entry.recordId, entry.GetDescription(), QString(), QString());
    }
    list->m_RecordKind = kCodeHistory;
    // An open browser shows the history item with its new count, and its
    // rows when the history is the category shown.
    if (QWidget* browser = m_frame.OpenView(kViewDatabaseBrowser, doc, 0))
        QMetaObject::invokeMethod(browser, "RefreshCategory", Q_ARG(int, kCodeHistory), Q_ARG(bool, false));
}

bool CMainFrameCommands::ReplayHistoryEntry(int index, bool activate)
{
    return m_history.ReplayHistoryEntry(index, activate);
}

// Depth 16 offers bmp only, depth 8 bmp and png, depth 24 or 32 all three. The order counts,
// because SavePicture uses positions in this list to preselect a type.
QStringList CMainFrameCommands::OfferedPictureTypes(int depth)
{
    QStringList types = {QStringLiteral("bmp")};
    if (depth == 8 || depth >= 24)
        types.append(QStringLiteral("png"));
    if (depth >= 24)
        types.append(QStringLiteral("jpg"));
    return types;
}

// The suffix of the path decides the format: png, jpg or jpeg; any other suffix is written as a
// bitmap. False means that nothing was written, and an existing file is then unchanged.
bool CMainFrameCommands::SaveWindowPicture(QWidget* window, const QString& path)
{
    if (!window || path.isEmpty())
        return false;
    const QImage image = window->grab().toImage();
    if (image.isNull())
        return false;
    // Lower case, so "JPG" and "jpg" are treated alike; "jpeg" is then mapped to the name used in
    // the list of offered types.
    const QString ext = QFileInfo(path).suffix().toLower();
    // A format that would lose the picture's colours writes nothing.
    const QString offeredName = ext == QLatin1String("jpeg") ? QStringLiteral("jpg") : ext;
    if ((offeredName == QLatin1String("jpg") || offeredName == QLatin1String("png"))
        && !OfferedPictureTypes(image.depth()).contains(offeredName))
        return false;
    const char* format = ext == QLatin1String("png") ? "PNG"
        : (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) ? "JPG"
                                                                        : "BMP";
    // Only a picture of the format is replaced, and only by a whole one.
    if (!CheckSaveTarget(path, PictureFileKind(QString::fromLatin1(format))))
        return false;
    // QSaveFile writes to a temporary file that replaces the target only in commit, so a failure
    // halfway leaves the former picture intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The window is grabbed here only to learn the colour depth; the picture that is saved is grabbed
// again in SaveWindowPicture, after the dialog has closed.
void CMainFrameCommands::SavePicture()
{
    QMdiSubWindow* window = m_frame.mdiArea()->activeSubWindow();
    if (!window)
        return;
    QString last = Profile::GetProfileString(QStringLiteral("Operation"), QStringLiteral("LastImageFormat"), QStringLiteral("png"));
    // Only the formats that keep the picture's colours are offered.
    const QStringList extensions = OfferedPictureTypes(window->grab().toImage().depth());
    // Steps down from jpg to png to bmp until the type is offered: at depth 16 a remembered jpg
    // becomes png here and bmp in the next test, while at depth 8 it stops at png.
    if (last == QLatin1String("jpg") && !extensions.contains(last))
        last = QStringLiteral("png");
    if (last == QLatin1String("png") && !extensions.contains(last))
        last = QStringLiteral("bmp");
    const QHash<QString, QString> names = {{QStringLiteral("bmp"), QObject::tr("Bitmap pictures (*.bmp)")},
        {QStringLiteral("png"), QObject::tr("PNG pictures (*.png)")}, {QStringLiteral("jpg"), QObject::tr("JPEG pictures (*.jpg)")}};
    // Filters and file kinds are built in the order of extensions, so one index means the same
    // type in all three lists.
    QStringList filters;
    for (const QString& extension : extensions)
        filters.append(names.value(extension));
    CMyFileDialog dialog(false, last, QString(), filters, extensions, &m_frame);
    QList<FileKind> kinds;
    for (const QString& extension : extensions)
        kinds.append(PictureFileKind(extension));
    dialog.SetFileKinds(kinds);
    // A remembered suffix that is not in the list gives -1, which is raised to 0 and selects bmp.
    dialog.selectType(qMax(0, int(extensions.indexOf(last))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // Remembered before the picture is written, so the choice is kept even when writing fails.
    Profile::WriteProfileString(QStringLiteral("Operation"), QStringLiteral("LastImageFormat"), QFileInfo(path).suffix().toLower());
    if (!SaveWindowPicture(window, path))
        ShowErrorText(QObject::tr("The picture could not be written to %1.").arg(path));
}

// The values are filled in by one arg call, so a percent sign and digit inside a value, such as
// the host name, is not taken for a placeholder.
QString CMainFrameCommands::SystemInformationText()
{
    return QObject::tr("Operating system: %1\nKernel: %2 %3\nProcessor: %4 (%5)\nMachine: %6\nQt: %7")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
            QSysInfo::currentCpuArchitecture(), QSysInfo::buildAbi(), QSysInfo::machineHostName(),
            QString::fromLatin1(qVersion()));
}

// Gives the full path of the first program found on the search path, in the order listed, or an
// empty string when none is installed; the command's handler then shows the message.
QString CMainFrameCommands::FindCharacterMap()
{
    for (const char* program : {"gucharmap", "kcharselect", "gnome-characters"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}
