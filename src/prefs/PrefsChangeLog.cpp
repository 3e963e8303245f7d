#include "prefs/PrefsChangeLog.h"

void CPrefsChangeLog::Note(unsigned flags, const QString& viewClass, const QString& ownClass)
{
    m_all |= flags;
    if (viewClass.isEmpty() || viewClass == ownClass)
        m_own |= flags;
    for (PrefsChangeEntry& entry : m_entries) {
        if (entry.viewClass == viewClass) {
            entry.flags |= flags;
            return;
        }
    }
    m_entries.append({flags, viewClass});
}
