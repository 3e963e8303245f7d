// What the research pickers share: every extra filter queries at once when
// it is changed, and the list is filled from the ids a query found (each row
// read by the variant), with one disabled row saying so when there are none.
#pragma once

#include "ui/PickDialog.h"

#include <functional>

class CResearchPicker : public CPickDialog
{
    Q_OBJECT

public:
    using CPickDialog::CPickDialog;

    void OnFilterChanged() override;

protected:
    // Saves the extra filters into the caller's copy (when it keeps one);
    // filters in use make the saved filter count as present.
    template <typename Filter>
    bool KeepFilter(const Filter& extra, Filter* kept)
    {
        if (kept)
            *kept = extra;
        if (extra.IsActive())
            m_SavedFilterPresent = true;
        return CPickDialog::SaveFilter();
    }

    // Lists the ids that read (the row's cells come from GetItemText, the
    // variant's reader keeps what they show); with none, the empty row
    // shows emptyText in its column. Then the base's refresh.
    void FillList(const QList<int>& ids, const std::function<bool(int id)>& read, int emptyColumn,
        const QString& emptyText);
};
