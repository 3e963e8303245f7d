#include "shell/NavigationHistory.h"

#include <iterator>

namespace {

struct RecordTypeView
{
    int recordTypeId;
    int viewKind;
};

constexpr RecordTypeView kRecordTypeViews[] = {
    {483, 0}, {570, 54}, {41495, 43}, {538, 62}, {467, 51}, {468, 44}, {571, 56}, {41498, 59}, {41748, 47},
    {41749, 63}, {547, 60}, {540, 50}, {400, 55}, {401, 41}, {417, 57}, {666, 46}, {667, 48},
};

} // namespace

int CHistoryEntry::ViewKindOfRecordTypeId(int recordTypeId)
{
    for (const RecordTypeView& entry : kRecordTypeViews) {
        if (entry.recordTypeId == recordTypeId)
            return entry.viewKind;
    }
    return -1;
}

void CNavigationHistory::Store(int index, const CHistoryEntry& entry)
{
    Q_ASSERT(index >= 0 && index <= Count());
    if (index == Count())
        m_entries.append(entry);
    else
        m_entries[index] = entry;
}

void CNavigationHistory::Publish()
{
    if (m_listener)
        m_listener(m_entries.mid(0, m_entries.isEmpty() ? 0 : m_last + 1));
}

void CNavigationHistory::AddHistoryEntry(const CHistoryEntry& from, const CHistoryEntry& to, bool replayNow)
{
    if (m_replaying)
        return;
    if (m_current == 0) {
        // Back at the start (or never moved): the history starts anew.
        m_entries.clear();
        m_entries.append(from);
    }
    if (!(m_entries.at(m_current) == from))
        Store(++m_current, from);
    Store(++m_current, to);
    m_last = m_current;
    Publish();
    if (replayNow)
        Replay(to, true);
}

void CNavigationHistory::ClearHistory()
{
    m_entries.clear();
    m_current = 0;
    m_last = 0;
    m_replaying = false;
    Publish();
}

bool CNavigationHistory::Replay(const CHistoryEntry& entry, bool activate)
{
    if (!m_replayer)
        return false;
    m_replaying = true;
    const bool shown = m_replayer(entry, activate);
    m_replaying = false;
    return shown;
}

bool CNavigationHistory::ReplayHistoryEntry(int index, bool activate)
{
    if (index < 0 || index >= Count())
        return false;
    return Replay(m_entries.at(index), activate);
}

void CNavigationHistory::Back()
{
    while (CanGoBack()) {
        --m_current;
        if (Replay(m_entries.at(m_current), true))
            return;
    }
}

void CNavigationHistory::Forward()
{
    while (CanGoForward()) {
        ++m_current;
        if (Replay(m_entries.at(m_current), true))
            return;
    }
}
