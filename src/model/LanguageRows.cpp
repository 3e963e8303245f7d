#include "model/LanguageRows.h"

#include "model/IDNameSet.h"
#include "platform/db/Collation.h"

bool SameCode(QStringView left, QStringView right)
{
    return CompareTextIgnoringCase(left, right) == 0;
}

bool SaveNewRow(CIDNameSet& set)
{
    if (set.GetEditMode() != dbEditAdd)
        return false;
    set.Update();
    if (set.GetEditMode() != dbEditNone) {
        set.CancelUpdate();
        return false;
    }
    set.SetBookmarkSafe(set.GetLastModifiedBookmark());
    return true;
}

bool SaveEditedRow(CIDNameSet& set)
{
    if (set.GetEditMode() != dbEditInProgress)
        return false;
    set.Update();
    if (set.GetEditMode() != dbEditNone) {
        set.CancelUpdate();
        return false;
    }
    return true;
}
