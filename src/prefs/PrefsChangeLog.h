// What the preferences window has to tell the program when its working copy
// is applied: every change a page reports carries flag bits saying which
// parts of the program must follow, and optionally the one kind of window
// (by class name) that must.
//
// Guarantees:
// - Entries keep the order in which their window class was first named;
//   one entry per class (the class-less notices share one entry), holding
//   the OR of every flag sent for it.
// - All changes hold every bit since the log was made; own changes only the
//   bits of notices that concern the preferences window itself, and are
//   emptied by ClearOwn (after an apply), never by ClearEntries.
#pragma once

#include <QList>
#include <QString>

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
} // namespace PrefsChange

struct PrefsChangeEntry
{
    unsigned flags = 0;
    QString viewClass; // empty: every window
    bool operator==(const PrefsChangeEntry&) const = default;
};

class CPrefsChangeLog
{
public:
    // Records one notice. ownClass is the class of the window that keeps
    // the log: a notice without a class, or naming it, concerns that window.
    void Note(unsigned flags, const QString& viewClass, const QString& ownClass);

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
