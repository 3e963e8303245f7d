#pragma once

class DbRecordset;

// Small maintenance operations on an open family database.

// Whether the recordset's record count leads exactly to its last row: it
// moves to the first row, count - 1 rows on and once more, which must reach
// the end (an empty set must count 0). When the first attempt fails the set
// is closed and opened again with its defaults (keeping its index) and
// tested once more. Engine errors pass to the caller; the set is left open.
bool VerifyRecordCount(DbRecordset& recordset);
