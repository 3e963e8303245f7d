// The query each open family database keeps beside it: the definition the
// query window edits when no query file is open. It is made on first use
// and goes with its database.
#pragma once

class CQueryDoc;
class CTamrixDoc;

// The companion query of a database (made unnamed, marked as companion).
CQueryDoc& CompanionQueryOf(CTamrixDoc& database);
// Whether a database has one yet.
bool HasCompanionQuery(const CTamrixDoc& database);
