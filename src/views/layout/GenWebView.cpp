/*
 * Shows a set of web pages in a text browser window and keeps the main window's address box, busy
 * mark and web bands in step with it. OnCommand first asks IsCommandEnabled; page steps and the
 * open dialog then end in Navigate, as do addresses sent by the host. Navigate starts the busy
 * mark and sets the source, and the sourceChanged handler puts up the new title and address.
 * CWebPageHost::Main() can be null, so its result is tested before use. The launcher for the
 * user's browser is one shared function, not one per window.
 */
#include "views/layout/GenWebView.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "ui/SaveFileDialog.h"
#include "ui/WebPageHost.h"
#include "views/layout/GenView.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QUrl>

namespace {

// Base of a run of string numbers laid out in the same order as the page commands; CommandLabel
// adds the command's offset to it.
constexpr int kStrWebFirstPage = 41836;
constexpr int kStrWebNotCopied = 2252;
constexpr int kStrWebFiles = 33150;

CGenWebView::BrowserLauncher& InstalledLauncher()
{
    // Built on first use and shared by all windows. It starts empty, which OpenFileInBrowser takes
    // to mean the desktop's own browser.
    static CGenWebView::BrowserLauncher launcher;
    return launcher;
}

CGenWebDoc::Step StepOfCommand(int command)
{
    switch (command) {
    case CGenWebView::kCmdFirstPage: return CGenWebDoc::kFirst;
    case CGenWebView::kCmdLastPage: return CGenWebDoc::kLast;
    case CGenWebView::kCmdNextPage: return CGenWebDoc::kNext;
    // Anything that is not one of the other three becomes a step back, so callers must pass page
    // commands only.
    default: return CGenWebDoc::kPrevious;
    }
}

} // namespace

CGenWebView::BrowserLauncher CGenWebView::SetBrowserLauncher(BrowserLauncher launcher)
{
    // After the swap the parameter holds the former launcher, so the caller gets it back and can
    // restore it later. Passing an empty function returns to the desktop's browser.
    std::swap(InstalledLauncher(), launcher);
    return launcher;
}

bool CGenWebView::OpenFileInBrowser(const QString& file)
{
    if (file.isEmpty())
        return false;
    if (InstalledLauncher())
        return InstalledLauncher()(QString(), file);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

CGenWebView::CGenWebView(CWebPageDocument* document, QWidget* parent) : QTextBrowser(parent), m_document(document)
{
    setObjectName(QStringLiteral("webPageView"));
    setOpenLinks(true);
    // Keeps a clicked web link from going straight to the desktop's browser.
    setOpenExternalLinks(false);
    // The signal comes before the browser's own history has the new page:
    // the address is the signal's.
    connect(this, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // Local files are given as plain paths, the same form ShownAddress returns.
        const QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
        const QString title = documentTitle();
        setWindowTitle(title.isEmpty() ? QFileInfo(address).fileName() : title);
        // The page is shown: the address box says which, the busy mark stops.
        if (CWebPageHost* host = CWebPageHost::Main())
            host->SetAddressText(address);
    });
    // A link followed starts opening a page.
    connect(this, &QTextBrowser::anchorClicked, this, [] {
        if (CWebPageHost* host = CWebPageHost::Main())
            host->StartAnimation();
    });
    // The address box and the favourites open pages here while this is
    // the last web page window made.
    if (CWebPageHost* host = CWebPageHost::Main())
        host->AddWebView(this, [this](const QString& address) { Navigate(address); });
    // The first page is loaded last, when the handlers above are connected, so its title and
    // address are shown too.
    const QString start = m_document->m_web.StartAddress();
    if (!start.isEmpty())
        Navigate(start);
}

CGenWebView::~CGenWebView()
{
    // The function handed to AddWebView captures this window, so the host must drop it before the
    // window is gone.
    if (CWebPageHost* host = CWebPageHost::Main())
        host->RemoveWebView(this);
}

void CGenWebView::showEvent(QShowEvent* event)
{
    QTextBrowser::showEvent(event);
    FollowActivation();
}

void CGenWebView::FollowActivation()
{
    CWebPageHost* host = CWebPageHost::Main();
    if (!host)
        return;
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame) {
        host->ShowWebBands(true);
        return;
    }
    // Showing the window again must not connect a second handler. The flag is set only once a
    // frame is found, so a window first shown without one can still be hooked later.
    if (!m_followingActivation) {
        m_followingActivation = true;
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [](Qt::WindowStates, Qt::WindowStates now) {
            if (CWebPageHost* current = CWebPageHost::Main())
                current->ShowWebBands(now.testFlag(Qt::WindowActive));
        });
    }
    // The signal reports later changes only, so the present state is passed on once by hand.
    host->ShowWebBands(frame->windowState().testFlag(Qt::WindowActive));
}

QString CGenWebView::ShownAddress() const
{
    const QUrl url = source();
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

void CGenWebView::Navigate(const QString& address)
{
    if (CWebPageHost* host = CWebPageHost::Main())
        host->StartAnimation();
    const QFileInfo info(address);
    // A path to an existing file must become a file URL: read as a plain URL, C:/r/p1.htm would
    // have the scheme "c".
    setSource(info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl(address));
}

bool CGenWebView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdBack: return isBackwardAvailable();
    case kCmdForward: return isForwardAvailable();
    case kCmdFirstPage:
    case kCmdLastPage:
    case kCmdNextPage:
    case kCmdPreviousPage: return m_document->m_web.IsStepEnabled(StepOfCommand(command), ShownAddress());
    case kCmdOpen:
    case kCmdCopy:
    case kCmdSelectAll: return true;
    case kCmdSaveAs: return !m_document->m_web.m_pathName.isEmpty();
    default: return false;
    }
}

bool CGenWebView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdBack: backward(); break;
    case kCmdForward: forward(); break;
    case kCmdFirstPage:
    case kCmdLastPage:
    case kCmdNextPage:
    case kCmdPreviousPage: {
        const QString target = m_document->m_web.TargetOf(StepOfCommand(command), ShownAddress());
        // With no target the shown page stays, yet the command still counts as handled.
        if (!target.isEmpty())
            Navigate(target);
        break;
    }
    case kCmdOpen: {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QFileInfo(ShownAddress()).path(),
            ResString(kStrWebFiles));
        if (!path.isEmpty())
            Navigate(path);
        break;
    }
    case kCmdSaveAs: {
        const QString path = AskSaveFileName(this, QString(), m_document->m_web.m_pathName, {SaveFileTypes::Html()});
        if (!path.isEmpty())
            SaveAs(path);
        break;
    }
    case kCmdCopy: copy(); break;
    case kCmdSelectAll: selectAll(); break;
    default: return false;
    }
    return true;
}

QString CGenWebView::CommandLabel(int command)
{
    // Example: next page is 59650, offset 2 from 59648, so its label is string 41838. Commands
    // outside the range get an empty label.
    if (command >= kCmdFirstPage && command <= kCmdPreviousPage)
        return ResString(kStrWebFirstPage + command - kCmdFirstPage);
    return {};
}

bool CGenWebView::SaveAs(const QString& path)
{
    const CGenWebDoc::SaveResult result = m_document->m_web.SaveAs(path);
    if (!result.saved) {
        QString message = ResString(kStrWebNotCopied).replace(QStringLiteral("%s"), path);
        for (const QString& file : result.notCopied)
            message += QLatin1Char('\n') + file;
        ShowErrorText(message);
    }
    return result.saved;
}

bool CGenWebView::OpenInBrowser()
{
    return OpenFileInBrowser(ShownAddress());
}
