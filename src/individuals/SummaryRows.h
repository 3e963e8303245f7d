// The rows of the individual's summary: which parent link supplies the
// parents shown, which children are listed (once each, through every family
// of the individual), and where the events the individual only witnessed
// stand among his own events.
//
// The rules read plain values the page collected from its recordsets; none
// of them writes or touches a widget.
//
// Guarantees:
// - Choosing the parents shown never writes: when no link is preferred the
//   last one is shown, and stays unflagged until the user says otherwise.
// - A child reached through several families gives one row; that row is
//   outside the marked set exactly when one of those families is the
//   current one.
// - Witness rows keep the order of their events' sort dates and never move
//   an event of the individual.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class DbDatabase;

// The sex letters of the sex choices, in the order of the choice box.
// The choice of a stored [Sex]: 0 "M", 1 "F", 2 "U", 3 "O", -1 any other.
int SexIndexOfText(const QString& sex);
// The letter a choice stores: "M", "F", "O", and "U" for anything else.
QString SexTextOfIndex(int index);

// One of the individual's parent links.
struct ParentLinkInfo
{
    int link = 0;
    int family = 0;
    int flags = 0;        // the link's [Flags]
    bool selected = true; // held by the citing-source selection
};

// [Child to Family Links].[Flags] bits the summary reads.
inline constexpr int kChildLinkPreferred = 0x100;
inline constexpr int kChildLinkHidden = 0x400;

// The position of the link whose parents are shown; -1 when none. With the
// citing-source filter on: the first link the selection holds. Otherwise
// the preferred link, else the last.
int ChooseShownParentLink(const QList<ParentLinkInfo>& links, bool filterOn);

// A child link of one of the individual's families, in the order of the
// individual's spouse links and then of the family's children.
struct ChildLinkInfo
{
    int child = 0;
    int family = 0;
    int flags = 0; // the link's [Flags]
};

struct ChildRowInfo
{
    int child = 0;
    int family = 0;            // the family whose birth date the row shows
    bool marked = false;       // listed through another family than the current one
    bool highlighted = false;  // a hidden link
    bool operator==(const ChildRowInfo&) const = default;
};

QList<ChildRowInfo> CollectChildRows(const QList<ChildLinkInfo>& links, int currentFamily);

// An event the individual witnessed, kept in the order of its sort date.
struct WitnessEntry
{
    int witness = 0;  // [Witnesses].[ID]
    int event = 0;
    int sortDate = 0; // the event's [Sort Date]
    bool isPrivate = false;
};

// Inserts the entry before the first one with a greater sort date.
void InsertWitnessEntry(QList<WitnessEntry>& entries, const WitnessEntry& entry);

// A value of the ordered event list: an event id or a placeholder of a
// basic type the individual lacks.
struct SummaryEventInfo
{
    int value = 0;
    int sortDate = 0;
    int typeFlags = 0;       // the event type's flags (0x80 basic, 0x400 attribute)
    bool placeholder = false;
};

struct SummaryGridOptions
{
    bool hideAttributes = false;      // "Operation"/"HideAttributes"
    bool sortBasicEventsFirst = false; // "Operation"/"SortBasicEventsFirst"
};

// The rows of the events grid: event ids and placeholders in their order,
// attributes that are not basic left out when asked, and each witnessed
// event as minus its id, before the first event of the individual dated
// after it (never in the block of basic events when those sort first),
// the rest at the end.
QList<int> ArrangeSummaryGrid(const QList<SummaryEventInfo>& events, const QList<WitnessEntry>& witnesses,
    const SummaryGridOptions& options);

// Reading the rows above from the database (read only).
// The child links of the families, family by family, in the order they
// were made; links whose child is not a row are left out.
QList<ChildLinkInfo> ReadChildLinks(DbDatabase& db, const QList<int>& families);
// The [Witnesses] rows of the individual whose event exists and that the
// selection holds, in the order of their events' sort dates.
QList<WitnessEntry> ReadWitnessEntries(DbDatabase& db, int individual,
    const std::function<bool(int eventId)>& inSelection = {});
