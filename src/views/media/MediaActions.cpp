/*
 * Carries out media commands for the windows: opening a path with the desktop, picking a medium to
 * link, going to its record, and viewing it by kind. Viewing passes the path to the desktop
 * opening with its checks, calls back for the gallery, or plays in the button. The desktop opener
 * is one function object shared by the whole process; the checks and messages around it stay the
 * same whichever opener is set.
 */
#include "views/media/MediaActions.h"

#include "database/TamrixDoc.h"
#include "media/MediaOpening.h"
#include "media/MediaViewing.h"
#include "model/ViewKind.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "ui/RecordPickService.h"
#include "ui/controls/LinkFlags.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "views/media/MediaButton.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace MediaActions {

namespace {

constexpr int kStrPickPrompt = 1856;

// Returns a reference to the one static object, so SetDesktopOpener replaces the very function
// OpenWithDesktop calls.
DesktopOpener& Opener()
{
    static DesktopOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("MediaActions", text);
}

} // namespace

DesktopOpener SetDesktopOpener(DesktopOpener opener)
{
    DesktopOpener previous = Opener();
    // An empty function puts the desktop's own opener back, so there is always one to call.
    Opener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return previous;
}

bool OpenWithDesktop(const QString& path)
{
    // A missing file, a refusal and a no to the question all return before the opener is reached.
    switch (DecideMediaOpening(path)) {
    case MediaOpenDecision::kNotFound:
        // The text is passed as an argument of %s, so a percent sign in a path is not read as a
        // format.
        ErrorBox(QStringLiteral("%s"), Tr("The file \"%1\" does not exist.").arg(path));
        return false;
    case MediaOpenDecision::kRefuse:
        ErrorBox(QStringLiteral("%s"), Tr("\"%1\" could run as a program, so it is not opened.").arg(path));
        return false;
    case MediaOpenDecision::kAsk:
        if (!YesNoBox(QStringLiteral("%s"),
                      Tr("\"%1\" is not a known kind of document. Do you want to open it anyway?").arg(path)))
            return false;
        break;
    case MediaOpenDecision::kOpen: break;
    }
    const QUrl url = QUrl::fromUserInput(path);
    if (!Opener()(url)) {
        ErrorBox(QStringLiteral("%s"), Tr("No program on this computer opens \"%1\".").arg(path));
        return false;
    }
    return true;
}

bool EditingLocked()
{
    // Without a stored setting the value is 0 and editing stays allowed; only 1 locks it.
    return Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("Editing"), 0) == 1;
}

int PickMediaToLink(CTamrixDoc* document, QWidget* parent)
{
    CRecordPickService* pickers = GetRecordPickService();
    if (!pickers || !document)
        return 0;
    RecordPickRequest request;
    request.doc = document;
    request.typeCode = LinkFlags::kCodeMedia;
    request.caption = ResString(kStrPickPrompt);
    request.parent = parent;
    int picked = 0;
    // A picker that reports 1 but leaves the id at its starting 0 counts as nothing picked.
    return pickers->PickRecord(request, picked) == 1 && picked > 0 ? picked : 0;
}

bool GoToMediaRecord(CTamrixDoc* document, int mediaId, CMyDaoRecordView* from)
{
    CFrameHost* frame = CFrameHost::Main();
    if (!document || !frame || mediaId < 1)
        return false;
    // Where the user was, for Back: the record, page and item of the window
    // whose strip opened the medium.
    const int fromId = from ? from->GetShownID() : 0;
    CMyPage* fromPage = from ? from->sheet()->GetActivePage() : nullptr;
    const int fromSubId = fromPage ? fromPage->GetSubItemID() : 0;
    const int fromIndex = from ? from->sheet()->GetActiveIndex() : -1;
    auto* view = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kViewMedia, document, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    if (!view)
        return false;
    // Without a window to come back to, the media view's own step is kept.
    if (!from || !TheRecordViewHost().addJump)
        return view->GoToRecord(mediaId, false);
    // True here because addJump below records the step; Back then has one step to undo and not
    // two.
    if (!view->GoToRecord(mediaId, true))
        return false;
    view->raise();
    CMyPage* reached = view->sheet()->GetActivePage();
    TheRecordViewHost().addJump(from, fromId, fromSubId, fromIndex, view, mediaId, reached ? reached->GetSubItemID() : 0);
    return true;
}

bool ViewShownMedium(CMediaButton& button, const std::function<void()>& showGallery)
{
    if (button.mediaId() < 1)
        return false;
    switch (ViewActionFor(button.mediaKind(), false)) {
    case MediaViewAction::kShellOpen:
    case MediaViewAction::kWebView:
        // The program has no web view of its own: the desktop's browser
        // shows the address.
        return OpenWithDesktop(button.path());
    case MediaViewAction::kGallery:
        if (showGallery)
            showGallery();
        // An empty callback gives false, telling the caller that nothing was shown.
        return bool(showGallery);
    case MediaViewAction::kPlay: return button.PlayPause();
    case MediaViewAction::kToggleEnlarge: break;
    }
    return false;
}

} // namespace MediaActions
