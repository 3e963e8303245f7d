// The place cell of the individual's lists of events (the summary's and the
// family page's): a place typed, completed or chosen in the place details
// dialog (F5 in the cell), with the detail in front of it ("near", a house
// number) kept apart in the event's [Place Modifier].
//
// Guarantees:
// - The cell's place editor resolves the typed text; a stored place whose
//   whole text is the typed text is found before anything is parsed or
//   made (CDbLinkResolver).
// - An event is written only when its place or detail changes; an engine
//   error is shown and leaves the event as it was.
#pragma once

#include "ui/controls/LinkFlags.h"

#include <QString>

class CEventsSet;
class CMyListCtrl;
class DbDatabase;

// The cell's link flags: place names, opened from the list, read-only while
// the database may not be edited.
inline constexpr unsigned kEventPlaceCellLink = LinkFlags::kLinkPlaceNames | LinkFlags::kOpenBits | LinkFlags::kEditingLock;

// What the cell shows of the event's place: the detail, a blank and the
// place's full name.
QString EventPlaceText(CEventsSet& event);
// The cell's editor starts from the place of the event of the row (none for
// a row without an event).
void RememberEventPlace(CMyListCtrl& list, int row, int column, DbDatabase& db);
// The event's place: the place name (0: none) and the detail split off the
// front of the typed text. Whether the event changed (and was written).
bool WriteEventPlace(DbDatabase& db, int eventId, int placeName, const QString& typed);
