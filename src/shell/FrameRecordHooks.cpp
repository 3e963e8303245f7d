#include "shell/FrameRecordHooks.h"

#include "database/TamrixDoc.h"
#include "places/PlaceParts.h"
#include "views/places/PlacePartsDialog.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "ui/controls/LinkResolver.h"
#include "ui/MyDaoRecordView.h"
#include "ui/list/MyListCtrl.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "views/RecordPickers.h"
#include "ui/RecordViewCitations.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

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

void AddJump(const CHistoryEntry& from, const CHistoryEntry& to)
{
    if (CMainFrameCommands* commands = CMainFrameCommands::of(CMainFrame::instance()))
        commands->AddHistoryEntry(from, to);
}

bool OpenRecordInView(CTamrixDoc* doc, int viewKind, int id)
{
    CMainFrame* frame = CMainFrame::instance();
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
        AddJump(fromEntry, EntryOf(view, id, 0, nullptr));
    return true;
}

bool ShowNotesForList(CMyListCtrl& list, bool newWindow)
{
    CMainFrame* frame = CMainFrame::instance();
    return frame && frame->ShowNotesForList(&list, newWindow);
}

// The focus control a history entry keeps: the one inside the view, and
// only while the view is the active window (another window's focus says
// nothing about where the user was in this one).
QWidget* FocusInView(QWidget* view)
{
    CMainFrame* frame = CMainFrame::instance();
    QWidget* focus = QApplication::focusWidget();
    if (!frame || !focus || !view->isAncestorOf(focus))
        return nullptr;
    return IsActiveChild(frame, view) ? focus : nullptr;
}

void InstallRecordViewHost()
{
    RecordViewHost& host = TheRecordViewHost();
    host.recreateView = [](QWidget* view, int hint) {
        // Made again once the hint has passed: the view is still being told
        // of it (and others after it) when it asks.
        if (CMainFrame* frame = CMainFrame::instance())
            frame->RecreateViewLater(view, hint);
    };
    host.setNewDeleteButtons = [](int viewKind) {
        if (CMainFrame* frame = CMainFrame::instance())
            frame->SetNewDeleteButtons(viewKind);
    };
    host.addHistoryEntry = [](QWidget* view, int fromId, int fromSubId, int toId, int toSubId, int pageIndex) {
        QWidget* focus = FocusInView(view);
        CHistoryEntry from = EntryOf(view, fromId, fromSubId, focus);
        CHistoryEntry to = EntryOf(view, toId, toSubId, focus);
        from.pageIndex = to.pageIndex = pageIndex;
        AddJump(from, to);
    };
    host.isActiveChild = [](const QWidget* view) {
        CMainFrame* frame = CMainFrame::instance();
        return frame && IsActiveChild(frame, view);
    };
    host.countChildFrames = [] {
        CMainFrame* frame = CMainFrame::instance();
        return frame ? frame->CountChildFrames(0) : 0;
    };
    host.showPageProperties = [](CMyPage* page) {
        if (CMainFrame* frame = CMainFrame::instance())
            frame->ShowPageProperties(page);
    };
    host.clearPropertiesPage = [](CMyPage* page) {
        if (CMainFrame* frame = CMainFrame::instance())
            frame->ClearPropertiesPage(page);
    };
    host.showHelpTopic = [](int topic) {
        if (CMainFrameCommands* commands = CMainFrameCommands::of(CMainFrame::instance()))
            commands->ShowHelpTopic(topic);
    };
}

} // namespace

void InstallFrameRecordHooks()
{
    InstallRecordViewHost();
    SetRecordOpener(OpenRecordInView);
    CMyListCtrl::SetNotesHandOver(ShowNotesForList);
    RecordViewServices& services = TheRecordViewServices();
    services.openView = [](CTamrixDoc* doc, int viewKind, bool create) -> QWidget* {
        CMainFrame* frame = CMainFrame::instance();
        if (!frame)
            return nullptr;
        return frame->OpenView(viewKind, doc, (create ? CMainFrame::kViewCreate : 0) | CMainFrame::kViewActivate);
    };
    services.addHistoryJump = [](const RecordJump& jump) {
        AddJump(EntryOf(jump.fromView, jump.fromId, jump.fromSubId, jump.fromFocus),
                EntryOf(jump.toView, jump.toId, 0, nullptr));
    };
}

void RemoveFrameRecordHooks()
{
    TheRecordViewHost() = RecordViewHost();
}

void InstallProgramPickers()
{
    auto pickers = std::make_unique<CRecordPickers>();
    pickers->SetPlacePartsEditor([](CTamrixDoc* doc, int nameId, QString& detail, int& chosenName, QWidget* parent) {
        CPlacePartsDialog dialog(doc, parent);
        if (nameId > 0)
            dialog.LoadPlace(nameId);
        dialog.SetPart(CPlaceParts::kUnassigned, detail);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosenName = dialog.m_nResultID;
        detail = dialog.GetPart(CPlaceParts::kUnassigned);
        return chosenName > 0;
    });
    InstallRecordPickers(std::move(pickers));
}
