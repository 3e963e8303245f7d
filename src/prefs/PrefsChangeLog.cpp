/*
 * Collects change notices: Note updates both flag totals before searching the entries, because a
 * repeated window kind returns early.
 */
#include "prefs/PrefsChangeLog.h"

void CPrefsChangeLog::Note(unsigned flags, int viewKind, int ownKind)
{
    m_all |= flags;
    if (viewKind == PrefsChange::kEveryWindow || viewKind == ownKind)
        m_own |= flags;
    for (PrefsChangeEntry& entry : m_entries) {
        if (entry.viewKind == viewKind) {
            entry.flags |= flags;
            return;
        }
    }
    m_entries.append({flags, viewKind});
}
