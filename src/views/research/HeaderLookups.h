// The record-number box of the research views' headers: a typed number
// that is the id of a record of the view's table goes to it; anything else
// is reported (string 589) and the header shows the shown record again.
#pragma once

#include "platform/MessageBoxes.h"
#include "ui/MyDaoRecordView.h"

#include <QString>

class DbDatabase;

template <typename Set>
bool GoToTypedNumberIn(CMyDaoRecordView& view, DbDatabase* db, const QString& text)
{
    constexpr int kStrNoSuchNumber = 589;
    bool number = false;
    const int id = text.trimmed().toInt(&number);
    if (number && id > 0 && id == view.GetShownID())
        return true;
    Set lookup(db);
    if (number && id > 0 && lookup.OpenChecked() && lookup.FindByID(id))
        return view.GoToRecord(id, false);
    ErrorBoxRes(kStrNoSuchNumber, number ? id : 0);
    view.RefreshHeader();
    return false;
}
