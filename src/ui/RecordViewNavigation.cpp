/*
 * Each function first casts the window to the record view base and calls it directly; when the
 * cast fails, it looks the member up by signature in the window's meta-object and calls it by
 * name. A null window fails both steps, so nothing is called and the shown record is 0. A record
 * view without a sheet ignores the page calls.
 */
#include "ui/RecordViewNavigation.h"

#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"

#include <QMetaObject>

namespace {

bool HasInvokable(QWidget* view, const char* signature)
{
    return view && view->metaObject()->indexOfMethod(signature) >= 0;
}

} // namespace

bool GoToRecordInView(QWidget* view, int id)
{
    if (auto* recordView = qobject_cast<CMyDaoRecordView*>(view))
        return recordView->GoToRecord(id, false);
    // The parameter types must match too: a window whose GoToRecord takes a single int counts as
    // not having it.
    if (!HasInvokable(view, "GoToRecord(int,int)"))
        return false;
    return QMetaObject::invokeMethod(view, "GoToRecord", Q_ARG(int, id), Q_ARG(int, 0));
}

int ShownRecordOfView(QWidget* view)
{
    if (auto* recordView = qobject_cast<CMyDaoRecordView*>(view))
        return recordView->GetShownID();
    int shown = 0;
    if (HasInvokable(view, "GetShownID()"))
        QMetaObject::invokeMethod(view, "GetShownID", Q_RETURN_ARG(int, shown));
    return shown;
}

void ActivatePageOfView(QWidget* view, int page)
{
    if (auto* recordView = qobject_cast<CMyDaoRecordView*>(view)) {
        if (recordView->sheet())
            recordView->sheet()->SetActivePage(page);
        return;
    }
    if (HasInvokable(view, "SetActivePage(int)"))
        QMetaObject::invokeMethod(view, "SetActivePage", Q_ARG(int, page));
}

void SelectSubItemOfView(QWidget* view, int id)
{
    if (auto* recordView = qobject_cast<CMyDaoRecordView*>(view)) {
        if (recordView->sheet() && recordView->sheet()->GetActivePage())
            recordView->sheet()->GetActivePage()->SelectSubItem(id);
        return;
    }
    if (HasInvokable(view, "SelectSubItem(int)"))
        QMetaObject::invokeMethod(view, "SelectSubItem", Q_ARG(int, id));
}
