// What the preferences window has to tell the program when its working copy
// is applied: every change a page reports carries flag bits saying which
// parts of the program must follow, and optionally the one kind of window
// (by its view kind) that must.
//
// Guarantees:
// - Entries keep the order in which their window kind was first named;
//   one entry per kind (the notices for every window share one entry), holding
//   the OR of every flag sent for it.
// - All changes hold every bit since the log was made; own changes only the
//   bits of notices that concern the preferences window itself, and are
//   emptied by ClearOwn (after an apply), never by ClearEntries.
#pragma once

#include <QList>

// The flag bits of a change notice.
namespace PrefsChange {
enum : unsigned {
    kChangeNone = 0,
    kChangeWindows = 0x1,          // window sizing and maximising
    kChangeColours = 0x4,          // record colours
    kChangeFonts = 0x8,            // the font objects are made again
    kChangeGridLines = 0x10,
    kChangeMeasurement = 0x40,
    kChangeMaximise = 0x80,
    kChangeUiLanguage = 0x8000,    // the user-interface language
    kChangeStatusBar = 0x20000,    // the status-bar language indicators
    kChangeTagLanguage = 0x40000,  // event and attribute tags show another language
    kChangeOutputLanguage = 0x80000,
    // Changes after which the preferences window's own look must follow.
    kChangeOwnLook = kChangeColours | kChangeFonts | kChangeGridLines | kChangeMaximise,
    // Update hints that make the preferences window rebuild itself.
    kChangeRebuildHints = 0x8809c,
};
// The window kind of a notice for every window.
inline constexpr int kEveryWindow = -1;
} // namespace PrefsChange

struct PrefsChangeEntry
{
    unsigned flags = 0;
    int viewKind = PrefsChange::kEveryWindow;
    bool operator==(const PrefsChangeEntry&) const = default;
};

class CPrefsChangeLog
{
public:
    // Records one notice. ownKind is the kind of the window that keeps the
    // log: a notice for every window, or naming it, concerns that window.
    void Note(unsigned flags, int viewKind, int ownKind);

    unsigned allChanges() const { return m_all; }
    unsigned ownChanges() const { return m_own; }
    const QList<PrefsChangeEntry>& entries() const { return m_entries; }

    void ClearEntries() { m_entries.clear(); }
    void ClearOwn() { m_own = 0; }

private:
    unsigned m_all = 0;
    unsigned m_own = 0;
    QList<PrefsChangeEntry> m_entries;
};
