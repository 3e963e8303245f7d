/*
 * Turns an individual's events into the summary grid's ids and the event selector's entries.
 * ReadEventListRows copies the set into plain rows; both builders then pass these to CountEvents,
 * which gives positions among the selected rows, and walk the rows again with the same count.
 * Before each event they insert the blanks whose position has been reached, and after the last
 * event those that belong at the end. The two walks must skip the same rows, or blanks would land
 * in the wrong place.
 */
#include "individuals/EventLists.h"

#include "database/LookupCaches.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "foundation/NullValues.h"
#include "platform/FormatText.h"
#include "platform/db/DbException.h"

#include <algorithm>

namespace {

enum : int {
    kStrNoEvent = 41512,
    kStrNewEvent = 41499,
    kStrChangeType = 41609,
    kStrEventWord = 41648,
    kStrAlternateOf = 2609,
};

constexpr int kBasicFlag = 0x80;
constexpr int kClassCount = 10;
// The dates of the selector's entries are cut to this length.
constexpr int kChoiceDateLength = 36;

int ClassOf(const CEventTagEntry& entry)
{
    // The result indexes classStart, so a class outside 0 to 9 is brought to the nearer end.
    return qBound(0, entry.eventClass, kClassCount - 1);
}

bool IsBasic(const CEventTagEntry& entry)
{
    return entry.flags & kBasicFlag;
}

// Where each type's events start in the list, and how many there are.
struct TypePositions
{
    QList<int> first;    // per entry: list position of its first event, or of its class
    // True for a type with more than one selected event; the selector then adds a running number
    // to its name.
    QList<bool> numbered;
    int total = 0;
};

// Gives each selected event a position; a basic type without events takes
// the position where its class begins, which is where its first dated event
// of that class or a later one stands.
TypePositions CountEvents(const QList<EventListRow>& rows, const QList<CEventTagEntry>& entries, bool byEstimate)
{
    // Rows outside the selection take no position and are not counted, so a type whose events are
    // all filtered out is treated as one without events.
    TypePositions result;
    result.first.fill(-1, entries.size());
    result.numbered.fill(false, entries.size());
    QList<int> counts(entries.size(), 0);
    int classStart[kClassCount];
    std::fill(std::begin(classStart), std::end(classStart), -1);
    int position = 0;
    for (const EventListRow& row : rows) {
        if (!row.selected)
            continue;
        if (row.entry >= 0 && row.entry < entries.size()) {
            if (result.first[row.entry] < 0)
                result.first[row.entry] = position;
            ++counts[row.entry];
            // The summary judges by the estimate, the selector by the sort date; in both, 0 means
            // undated and cannot mark where a class begins.
            const bool dated = byEstimate ? row.estimate != 0 : row.sortDate != 0;
            int& start = classStart[ClassOf(entries[row.entry])];
            if (dated && start < 0)
                start = position;
        }
        ++position;
    }
    result.total = position;
    // The last class is put at the end, which gives the loop below a value to hand down. With
    // three events, class 2 first dated at position 0 and class 5 at position 2, classes 0 to 2
    // get 0, classes 3 to 5 get 2 and classes 6 to 9 get 3.
    classStart[kClassCount - 1] = position;
    for (int cls = kClassCount - 2; cls >= 0; --cls) {
        if (classStart[cls] < 0)
            classStart[cls] = classStart[cls + 1];
    }
    for (int entry = 0; entry < entries.size(); ++entry) {
        result.numbered[entry] = counts[entry] > 1;
        // A type that is not basic and has no events keeps -1, which matches no position, so it
        // never gets a blank.
        if (IsBasic(entries[entry]) && counts[entry] == 0)
            result.first[entry] = classStart[ClassOf(entries[entry])];
    }
    return result;
}

// Inserts a blank after the items already there, but before trailing
// blanks of a later class, so that blanks of one position keep class order.
template <class List, class ClassOfItem>
void InsertBlank(List& list, const typename List::value_type& item, int cls, ClassOfItem classOfItem)
{
    qsizetype at = list.size();
    while (at > 0) {
        const int itemClass = classOfItem(list[at - 1]);
        // A negative class marks an item that is no blank, and blanks never move ahead of it. With
        // trailing blanks of classes 1 and 4, one of class 2 goes between them; one of equal class
        // goes after, which keeps the order of the entries.
        if (itemClass < 0 || itemClass <= cls)
            break;
        --at;
    }
    list.insert(at, item);
}

} // namespace

QList<EventListRow> ReadEventListRows(CEventsSet& events, const CLookupCaches& lookups, int owner,
    const std::function<bool(int eventId)>& inSelection)
{
    QList<EventListRow> rows;
    if (!events.IsOpen())
        return rows;
    // The caller's set is moved by the loop, so its place is kept here and restored below, also
    // after an error.
    const DbBookmark here = events.GetBookmarkSafe();
    try {
        if (!(events.IsBOF() && events.IsEOF())) {
            for (events.MoveFirst(); !events.IsEOF(); events.MoveNext()) {
                EventListRow row;
                row.id = events.m_ID;
                row.tag = events.m_Tag;
                row.sortDate = LongOrZero(events.m_SortDate);
                row.date = events.m_Date;
                row.estimate = LongOrZero(events.m_Estimate);
                row.alternateId = LongOrZero(events.m_AlternateID);
                // Rows outside the selection are still returned, marked as such; the builders skip
                // them. Without a filter function every row is selected.
                row.selected = !inSelection || inSelection(row.id);
                int entry = -1;
                // An event whose type cannot be resolved keeps entry -1 and is listed all the
                // same.
                if (lookups.ResolveEventRole(owner, events, &entry))
                    row.entry = entry;
                rows.append(row);
            }
        }
    } catch (const DbException&) {
        // The rows read so far are listed.
    }
    events.SetBookmarkSafe(here);
    return rows;
}

QList<int> BuildEventSummaryList(const QList<EventListRow>& rows, const QList<CEventTagEntry>& entries,
    const SummaryListOptions& options)
{
    QList<int> ids;
    const TypePositions positions = CountEvents(rows, entries, true);
    const bool blanks = options.withBlanks && options.showBlankBasicEvents;
    auto classOfId = [&](int value) {
        return IsBlankEventPlaceholder(value) ? ClassOf(entries[value - kBlankEventBase]) : -1;
    };
    auto addBlanksAt = [&](int position, int entryOfNext) {
        if (!blanks)
            return;
        for (int entry = 0; entry < entries.size(); ++entry) {
            // A basic type that has events holds the position of its first one, where the next row
            // is of that very entry; the last test keeps it from getting a blank there.
            if (IsBasic(entries[entry]) && positions.first[entry] == position && entry != entryOfNext)
                InsertBlank(ids, kBlankEventBase + entry, ClassOf(entries[entry]), classOfId);
        }
    };
    int position = 0;
    for (const EventListRow& row : rows) {
        if (!row.selected)
            continue;
        addBlanksAt(position, row.entry);
        ids.append(row.id);
        ++position;
    }
    // No event follows, so no entry is left out. Without any selected events all classes begin at
    // 0, and this call alone lists the basic types in class order.
    addBlanksAt(position, -1);
    if (options.sortBasicEventsFirst && !rows.isEmpty()) {
        auto isBasicItem = [&](int value) {
            if (IsBlankEventPlaceholder(value))
                return true;
            const auto row = std::find_if(rows.begin(), rows.end(), [value](const EventListRow& r) { return r.id == value; });
            // An event whose type is unknown counts as basic.
            return row == rows.end() || row->entry < 0 || IsBasic(entries[row->entry]);
        };
        // The partition is stable: basic items and the rest each keep the order built above.
        std::stable_partition(ids.begin(), ids.end(), isBasicItem);
    }
    return ids;
}

EventChoiceList BuildEventChoiceList(const QList<EventListRow>& rows, const QList<CEventTagEntry>& entries,
    bool withBlanks, bool viewOnly, int currentEventId)
{
    EventChoiceList list;
    if (!withBlanks)
        list.items.append({ResString(kStrNoEvent), kChoiceNoEvent});
    // This must follow the test above: a view-only list asked for with blanks gets neither blanks
    // nor a "no event" entry, but its events show their dates.
    if (viewOnly)
        withBlanks = false;
    const TypePositions positions = CountEvents(rows, entries, false);
    auto classOfItem = [&](const EventChoiceItem& item) {
        const int entry = EntryOfBlankItem(item.data);
        return entry >= 0 ? ClassOf(entries[entry]) : -1;
    };
    auto addBlanksAt = [&](int position, const EventListRow* next) {
        if (!withBlanks)
            return;
        for (int entry = 0; entry < entries.size(); ++entry) {
            const CEventTagEntry& type = entries[entry];
            if (!IsBasic(type) || positions.first[entry] != position)
                continue;
            // Compares tag and class rather than the entry itself, so another entry with the same
            // tag and class as the next event gets no blank here either.
            if (next && next->entry >= 0 && entries[next->entry].tag == type.tag
                && ClassOf(entries[next->entry]) == ClassOf(type))
                continue;
            InsertBlank(list.items, EventChoiceItem{type.name, BlankEntryItemData(entry)}, ClassOf(type), classOfItem);
        }
    };
    QList<int> running(entries.size(), 0);
    int position = 0;
    for (const EventListRow& row : rows) {
        if (!row.selected)
            continue;
        addBlanksAt(position, &row);
        QString text = row.tag;
        if (row.entry >= 0 && row.entry < entries.size()) {
            text = entries[row.entry].name;
            // Counts up in list order: two events of a type named Census become "Census 1" and
            // "Census 2", while a single one stays "Census".
            ++running[row.entry];
            if (positions.numbered[row.entry])
                text = QString::asprintf("%s %d", qUtf8Printable(text), running[row.entry]);
        }
        if (!withBlanks) {
            const QString date = FormatDate(row.sortDate, row.date).left(kChoiceDateLength);
            if (!date.isEmpty())
                text += QStringLiteral("  ") + date;
        }
        list.items.append({text, row.id});
        ++position;
    }
    addBlanksAt(position, nullptr);

    // An alternate event names the event it stands for.
    for (const EventListRow& row : rows) {
        // This needs a second pass because the main event may stand later in the list, and its
        // label must exist before it can be quoted.
        if (!row.selected || row.alternateId <= 0)
            continue;
        auto itemOf = [&list](int id) {
            return std::find_if(list.items.begin(), list.items.end(), [id](const EventChoiceItem& i) { return i.data == id; });
        };
        const auto item = itemOf(row.id);
        if (item == list.items.end())
            continue;
        const auto main = itemOf(row.alternateId);
        // A main event that is not listed, for instance one outside the selection, is named by the
        // event word and its id.
        const QString mainText = main != list.items.end()
            ? main->text
            : ResString(kStrEventWord) + QStringLiteral(" %1").arg(row.alternateId);
        item->text += QLatin1Char(' ') + FormatText(ResString(kStrAlternateOf), mainText);
    }
    if (withBlanks) {
        list.items.append({ResString(kStrNewEvent), kChoiceNewEvent});
        list.items.append({ResString(kStrChangeType), kChoiceChangeType});
    }
    for (qsizetype at = 0; at < list.items.size(); ++at) {
        // The test for a positive id keeps 0 and negative values from matching the special
        // entries. A current event that is not listed leaves the selection at -1.
        if (currentEventId > 0 && list.items[at].data == currentEventId)
            list.selected = int(at);
    }
    return list;
}
