// A date typed into a list of events: the event's date set from the text
// and written only when that changed it.
//
// Guarantees:
// - Nothing is written for a text that leaves the date as it was, or for an
//   event that is not a row.
// - An engine error is shown once and leaves the event as it was.
#pragma once

#include <QString>

class DbDatabase;

// Whether the event's date changed (and was written).
bool WriteEventDateText(DbDatabase& db, int eventId, const QString& text);
