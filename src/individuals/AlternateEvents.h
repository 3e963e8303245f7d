#pragma once

class DbDatabase;

// Alternate events: an event may be an alternate of another ([Alternate ID]),
// a second account of the same fact. Linking and unlinking change up to two
// event rows, all or nothing.

// The event becomes an alternate of the chosen one; a chosen event that was
// itself an alternate of the event loses that link, so no two events are
// alternates of each other. False (nothing written) when either is missing
// or the engine failed.
bool LinkAlternateEvent(DbDatabase& database, int eventId, int chosenId);
// The event stops being an alternate. With reverse, the event it was an
// alternate of becomes an alternate of it instead (the user keeps a unique
// type's link the other way round). False when nothing could be written.
bool UnlinkAlternateEvent(DbDatabase& database, int eventId, bool reverse);
