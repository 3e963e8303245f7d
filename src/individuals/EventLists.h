// The two lists of an individual's events that his pages show: the ordered
// ids of the summary grid, with a placeholder for each basic event type he
// has no event of, and the entries of the events page's event selector,
// labelled by type and numbered where a type occurs more than once.
//
// Both are computed from rows read once from the individual's events (in
// the order the events set gives them) and the event-type entries of the
// document's cache; neither touches a widget.
//
// Guarantees:
// - Every listed event appears once, in the order of the rows; a placeholder
//   stands where the life stage (class) of its type begins, or at the end
//   when no event of that class or a later one is dated.
// - Item data of the selector: an event id (1 or more), 0 for the "no
//   event" entry, -1 for the new-event entry, -2 for the change-type entry
//   and BlankEntryItemData(entry) for a basic type the individual lacks;
//   these never collide.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class CEventsSet;
class CLookupCaches;
struct CEventTagEntry;

// One of the individual's events as the lists need it.
struct EventListRow
{
    int id = 0;
    int entry = -1;        // the event-type entry from the individual's side; -1 when the tag is not cached
    QString tag;
    int sortDate = 0;
    QString date;
    int estimate = 0;
    int alternateId = 0;
    bool selected = true;  // in the citing-source selection (all while no filter is on)
};

// Reads the events set from its first row (leaving it on the row it was
// on), resolving each event's type from the owner's side.
QList<EventListRow> ReadEventListRows(CEventsSet& events, const CLookupCaches& lookups, int owner,
    const std::function<bool(int eventId)>& inSelection = {});

// Placeholders of the summary list: one above the Null integer plus the
// entry index; record ids are always below them.
inline constexpr int kBlankEventBase = 0x4A4D4121;
inline bool IsBlankEventPlaceholder(int value)
{
    return value >= kBlankEventBase;
}

struct SummaryListOptions
{
    bool withBlanks = true;
    bool showBlankBasicEvents = true; // "Operation"/"ShowBlankBasicEvents"
    bool sortBasicEventsFirst = false; // "Operation"/"SortBasicEventsFirst"
};

// The ids of the summary grid.
QList<int> BuildEventSummaryList(const QList<EventListRow>& rows, const QList<CEventTagEntry>& entries,
    const SummaryListOptions& options);

// Item data of the selector's special entries.
enum : int {
    kChoiceNoEvent = 0,
    kChoiceNewEvent = -1,
    kChoiceChangeType = -2,
};
// A blank entry of a basic type: below the change-type entry, so that the
// blank of the first cached type is never read as a change of type.
inline int BlankEntryItemData(int entry)
{
    return -3 - entry;
}
// The entry of a blank item's data; -1 for any other data.
inline int EntryOfBlankItem(int data)
{
    return data <= -3 ? -3 - data : -1;
}

struct EventChoiceItem
{
    QString text;
    int data = 0;

    bool operator==(const EventChoiceItem&) const = default;
};

struct EventChoiceList
{
    QList<EventChoiceItem> items;
    int selected = -1; // the item of the current event; -1 when none
};

// The entries of the event selector. withBlanks offers the blank, new-event
// and change-type entries (never in view-only mode); without it the events
// show their dates and a "no event" entry leads.
EventChoiceList BuildEventChoiceList(const QList<EventListRow>& rows, const QList<CEventTagEntry>& entries,
    bool withBlanks, bool viewOnly, int currentEventId);
