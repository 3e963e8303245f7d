#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// One position of the navigation history: which kind of record was shown (the
// record-type name id of its view), in which window, the record, the item
// shown inside it (an event on the events page), the sheet page and the
// control that had the focus.
//
// Guarantees:
// - The window and the focus control are guarded references: an entry whose
//   window has closed reads as having none, never as a dangling pointer.
// - Equality compares record, sub-record, window, record type and page; the
//   focus is not compared.
struct CHistoryEntry
{
    int recordTypeId = -1;
    QPointer<QObject> view;
    int recordId = 0;
    int subRecordId = 0;
    int pageIndex = -1;
    QPointer<QObject> focus;

    CHistoryEntry() = default;
    CHistoryEntry(int recordId, int subRecordId, QObject* view, int pageIndex, QObject* focus, int recordTypeId = -1)
        : recordTypeId(recordTypeId), view(view), recordId(recordId), subRecordId(subRecordId), pageIndex(pageIndex),
          focus(focus)
    {
    }
    friend bool operator==(const CHistoryEntry& a, const CHistoryEntry& b)
    {
        return a.recordId == b.recordId && a.subRecordId == b.subRecordId && a.view.data() == b.view.data()
            && a.recordTypeId == b.recordTypeId && a.pageIndex == b.pageIndex;
    }

    // The view kind that shows entries of the record-type name id; -1 for an
    // id no window shows.
    static int ViewKindOfRecordTypeId(int recordTypeId);

    // The row text of the entry in the history list of the active database:
    // "(record type) " and the record's name as the database has it now
    // (an individual's with the page and event shown); string 2127 for an
    // entry of no known type.
    QString GetDescription() const;
};

// The back-and-forward history of the records the user looked at. Record
// windows report each move as a pair of entries (where they were, where they
// are now); Back and Forward replay entries through a replayer the main
// window gives, skipping entries that can no longer be shown. Moves made
// while an entry is replayed are not recorded.
//
// Guarantees:
// - 0 <= CurrentIndex() <= LastIndex() < Count() once anything is recorded;
//   everything is 0 while the history is empty.
// - A move recorded after going back drops every entry beyond the new one:
//   Forward can reach no entry older than the last move.
class CNavigationHistory
{
public:
    using Replayer = std::function<bool(const CHistoryEntry& entry, bool activate)>;
    // Called after the entries changed, with the rows the history list of
    // the browser shows (up to the last reachable entry).
    using Listener = std::function<void(const QList<CHistoryEntry>& reachable)>;

    void SetReplayer(Replayer replayer) { m_replayer = std::move(replayer); }
    void SetListener(Listener listener) { m_listener = std::move(listener); }

    // Records a move; nothing while replaying. With replayNow the new entry
    // is shown at once.
    void AddHistoryEntry(const CHistoryEntry& from, const CHistoryEntry& to, bool replayNow = false);
    void ClearHistory();
    // Shows entry index without moving the current position; false when it
    // cannot be shown.
    bool ReplayHistoryEntry(int index, bool activate);

    bool CanGoBack() const { return m_current > 0 && m_current < Count(); }
    bool CanGoForward() const { return m_current >= 0 && m_current + 1 < Count() && m_current < m_last; }
    // Steps back (forward) to the nearest entry that can be shown; the
    // position ends at the first (last) entry when none can.
    void Back();
    void Forward();

    int Count() const { return int(m_entries.size()); }
    int CurrentIndex() const { return m_current; }
    int LastIndex() const { return m_last; }
    bool IsReplaying() const { return m_replaying; }
    const CHistoryEntry& Entry(int index) const { return m_entries.at(index); }

private:
    void Store(int index, const CHistoryEntry& entry);
    bool Replay(const CHistoryEntry& entry, bool activate);
    void Publish();

    QList<CHistoryEntry> m_entries;
    int m_current = 0;
    int m_last = 0;
    bool m_replaying = false;
    Replayer m_replayer;
    Listener m_listener;
};
