#include "shell/FrameRecordHooks.h"

#include "database/TamrixDoc.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "ui/controls/LinkResolver.h"
#include "ui/MyDaoRecordView.h"
#include "ui/list/MyListCtrl.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "ui/RecordViewCitations.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// Whether the view lies in the main window's active child window.
bool IsActiveChild(const CMainFrame* frame, const QWidget* view)
{
    const QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
    return active && view && (view == active || active->isAncestorOf(view));
}

CMyDaoRecordView* RecordViewOf(QWidget* widget)
{
    for (QWidget* at = widget; at; at = at->parentWidget()) {
        if (auto* view = qobject_cast<CMyDaoRecordView*>(at))
            return view;
    }
    return nullptr;
}

// Where a record view stands, as the history keeps it.
CHistoryEntry EntryOf(QWidget* widget, int recordId, int subRecordId, QWidget* focus)
{
    CMyDaoRecordView* view = RecordViewOf(widget);
    if (!view)
        return CHistoryEntry(recordId, subRecordId, widget, -1, focus);
    return CHistoryEntry(recordId, subRecordId, view, view->sheet()->GetActiveIndex(), focus,
                         view->kindNameString() ? view->kindNameString() : -1);
}

// The hooks work on the main window they were installed for; once it is gone
// the pointer is null and they do nothing.
using Frame = QPointer<CMainFrame>;

void AddJump(CMainFrame* frame, const CHistoryEntry& from, const CHistoryEntry& to)
{
    if (CMainFrameCommands* commands = frame ? CMainFrameCommands::of(frame) : nullptr)
        commands->AddHistoryEntry(from, to);
}

bool OpenRecordInView(CMainFrame* frame, CTamrixDoc* doc, int viewKind, int id)
{
    if (!frame)
        return false;
    // Where the user was: the record view holding the focus.
    QWidget* focus = QApplication::focusWidget();
    CMyDaoRecordView* from = RecordViewOf(focus);
    CHistoryEntry fromEntry;
    if (from) {
        CMyPage* page = from->sheet()->GetActivePage();
        fromEntry = EntryOf(from, from->GetShownID(), page ? page->GetSubItemID() : 0, focus);
    }
    auto* view = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(viewKind, doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    if (!view || !view->GoToRecord(id, true))
        return false;
    view->raise();
    if (from)
        AddJump(frame, fromEntry, EntryOf(view, id, 0, nullptr));
    return true;
}

// The focus control a history entry keeps: the one inside the view, and
// only while the view is the active window (another window's focus says
// nothing about where the user was in this one).
QWidget* FocusInView(const CMainFrame* frame, QWidget* view)
{
    QWidget* focus = QApplication::focusWidget();
    if (!frame || !focus || !view->isAncestorOf(focus))
        return nullptr;
    return IsActiveChild(frame, view) ? focus : nullptr;
}

void InstallRecordViewHost(const Frame& frame)
{
    RecordViewHost& host = TheRecordViewHost();
    host.recreateView = [frame](QWidget* view, int hint) {
        // Made again once the hint has passed: the view is still being told
        // of it (and others after it) when it asks.
        if (frame)
            frame->RecreateViewLater(view, hint);
    };
    host.setNewDeleteButtons = [frame](int viewKind) {
        if (frame)
            frame->SetNewDeleteButtons(viewKind);
    };
    host.addHistoryEntry = [frame](QWidget* view, int fromId, int fromSubId, int toId, int toSubId, int pageIndex) {
        QWidget* focus = FocusInView(frame, view);
        CHistoryEntry from = EntryOf(view, fromId, fromSubId, focus);
        // The move may have changed the page (a search row opens the
        // searches page): the page reached is the one now active.
        CHistoryEntry to = EntryOf(view, toId, toSubId, focus);
        from.pageIndex = pageIndex;
        AddJump(frame, from, to);
    };
    host.addJump = [frame](QWidget* fromView, int fromId, int fromSubId, int fromPage, QWidget* toView, int toId,
                       int toSubId) {
        CHistoryEntry from = EntryOf(fromView, fromId, fromSubId, FocusInView(frame, fromView));
        from.pageIndex = fromPage;
        AddJump(frame, from, EntryOf(toView, toId, toSubId, FocusInView(frame, toView)));
    };
    host.isActiveChild = [frame](const QWidget* view) { return frame && IsActiveChild(frame, view); };
    host.countChildFrames = [frame] { return frame ? frame->CountChildFrames(0) : 0; };
    host.showHelpTopic = [frame](int topic) {
        if (CMainFrameCommands* commands = frame ? CMainFrameCommands::of(frame) : nullptr)
            commands->ShowHelpTopic(topic);
    };
}

} // namespace

bool ShowNotesInWindow(CMainFrame& frame, QWidget* control, NotesOf source, bool newWindow)
{
    if (!control)
        return false;
    CTamrixDoc* doc = frame.GetCurrentDatabase();
    if (!doc)
        return false;
    const int flags = CMainFrame::kViewCreate | CMainFrame::kViewActivate;
    QWidget* notes = newWindow ? frame.CreateView(kViewNotes, doc, flags) : frame.OpenView(kViewNotes, doc, flags);
    const char* method = source == NotesOf::ListRow ? "ShowNoteOfListRow" : "ShowNoteOfEdit";
    return notes && QMetaObject::invokeMethod(notes, method, Q_ARG(QWidget*, control));
}

void InstallFrameRecordHooks(CMainFrame& mainFrame)
{
    const Frame frame(&mainFrame);
    InstallRecordViewHost(frame);
    SetRecordOpener([frame](CTamrixDoc* doc, int viewKind, int id) { return OpenRecordInView(frame, doc, viewKind, id); });
    CMyListCtrl::SetNotesHandOver([frame](CMyListCtrl& list, bool newWindow) {
        return frame && ShowNotesInWindow(*frame, &list, NotesOf::ListRow, newWindow);
    });
    RecordViewServices& services = TheRecordViewServices();
    services.openView = [frame](CTamrixDoc* doc, int viewKind, bool create) -> QWidget* {
        if (!frame)
            return nullptr;
        return frame->OpenView(viewKind, doc, (create ? CMainFrame::kViewCreate : 0) | CMainFrame::kViewActivate);
    };
    services.addHistoryJump = [frame](const RecordJump& jump) {
        AddJump(frame, EntryOf(jump.fromView, jump.fromId, jump.fromSubId, jump.fromFocus),
                EntryOf(jump.toView, jump.toId, 0, nullptr));
    };
    // Citing an item with no current source asks for one in the source
    // picker, which may add a source too.
    services.chooseSource = [](CTamrixDoc*) {
        SourcePickRequest request;
        request.mayAdd = true;
        return GetSourcePicker().Pick(request);
    };
}

void RemoveFrameRecordHooks()
{
    TheRecordViewHost() = RecordViewHost();
    TheRecordViewServices().chooseSource = {};
}
