// The header lookups the record views of sources, templates and citations
// share: a typed id or name goes to that record, or the user is told that
// there is none and the header shows the shown record again.
#pragma once

#include "platform/MessageBoxes.h"
#include "ui/MyDaoRecordView.h"

#include <QString>

class DbDatabase;

namespace RecordLookup {

enum : int { kStrNoSuchId = 589, kStrNoSuchName = 590 };

// False when the view stays.
template <class Set>
bool GoToTypedId(CMyDaoRecordView& view, DbDatabase* db, const QString& text)
{
    if (!view.isRecordShown() || view.GetShownID() <= 0) {
        view.RefreshHeader();
        return false;
    }
    bool number = false;
    const int id = text.trimmed().toInt(&number);
    Set lookup(db);
    if (number && id > 0 && lookup.OpenChecked() && lookup.FindByID(id)) {
        if (id != view.GetShownID())
            return view.GoToRecord(id, false);
    } else {
        ErrorBoxRes(kStrNoSuchId, number ? id : 0);
    }
    view.RefreshHeader();
    return false;
}

template <class Set>
bool GoToTypedName(CMyDaoRecordView& view, DbDatabase* db, const QString& text, bool allowPrefix)
{
    Set lookup(db);
    const int id = lookup.OpenChecked() ? lookup.FindByName(text, allowPrefix) : 0;
    if (id <= 0) {
        ErrorBoxResStr(kStrNoSuchName, text);
        view.RefreshHeader();
        return false;
    }
    if (id != view.GetShownID())
        return view.GoToRecord(id, false);
    view.RefreshHeader();
    return false;
}

} // namespace RecordLookup
