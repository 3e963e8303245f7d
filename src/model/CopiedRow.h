// Adding a row copied from another database's recordset.
#pragma once

#include "model/IDNameSet.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

// Adds a row to set, filled by fill, with the plain save: a copy keeps the
// change stamps it was given. The set moves to the new row; its ID. An
// engine error cancels the row and is shown (0), or inside an enclosing
// transaction passes on to the operation that opened it.
template <class Fill>
int AddCopiedRow(CIDNameSet& set, Fill&& fill)
{
    if (!set.IsOpen() && !set.OpenChecked())
        return 0;
    try {
        set.DbRecordset::AddNew();
        fill();
        set.DbRecordset::Update();
    } catch (const DbException& e) {
        if (set.GetEditMode() != dbEditNone)
            set.DbRecordset::CancelUpdate();
        ShowOrPassOn(set.GetDatabase(), e);
        return 0;
    }
    set.SetBookmarkSafe(set.GetLastModifiedBookmark());
    return set.m_ID;
}
