// What a page of the individual view took from its controls and writes
// with the person: at once, as a change of its own, when the page is saved
// on its own; inside the view's one change when the person is saved (the
// rows are then written by the page's WritePendingRows, taken as stored
// once that change was kept, and written again by the next save when it
// was undone).
#pragma once

#include "model/RecordTransaction.h"
#include "ui/MyPage.h"

#include <functional>
#include <utility>

class CTypedRows
{
public:
    // write writes what the page took (false: refused); written takes it
    // as stored.
    CTypedRows(std::function<bool()> write, std::function<void()> written)
        : m_write(std::move(write))
        , m_written(std::move(written))
    {
    }

    // After the page took what was typed: written now, or left to the
    // view's change; false when a write was refused.
    bool Save(const CMyPage& page, DbDatabase* db)
    {
        if (page.SavesWithRecord()) {
            m_due = true;
            return true;
        }
        if (!RunAllOrNothing(db, m_write))
            return false;
        m_written();
        return true;
    }
    // The page's steps of the view's change.
    bool WritePending() { return !m_due || m_write(); }
    void Written()
    {
        if (m_due)
            m_written();
        m_due = false;
    }
    void Lost() { m_due = false; }

private:
    std::function<bool()> m_write;
    std::function<void()> m_written;
    bool m_due = false; // taken in the view's change, not written yet
};
