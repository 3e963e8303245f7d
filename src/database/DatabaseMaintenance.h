#pragma once

class DbRecordset;

// Small maintenance operations on an open family database.

// Whether the recordset's record count leads exactly to its last row: it
// moves to the first row, count - 1 rows on and once more, which must reach
// the end (an empty set must count 0). When the first attempt fails the set
// is closed and opened again with its defaults (keeping its index) and
// tested once more. Engine errors pass to the caller; the set is left open.
bool VerifyRecordCount(DbRecordset& recordset);

// How RebuildDerivedFields recomputes the individuals' summaries and the
// families' marriage dates: in one pass over the events, or record by record
// through the document (the reference the single pass is tested against).
enum class SummaryPass { kSinglePass, kPerRecord };

// Recomputes, on the active database, the columns derived from other data:
// the search and phonetic columns of every name, the search columns of every
// individual, the individuals' summaries, and the individuals of citations
// that name none. Change stamps are kept. All or nothing: an engine error
// undoes every change, is shown, and gives -1. Otherwise the number of rows
// saved (every name and individual counts, re-saved or not); 0 when there is
// no writable active database. The single pass derives the names' columns
// on up to threads threads (0: as many as the processor runs at once); the
// rows written are the same however many there are.
int RebuildDerivedFields(SummaryPass pass = SummaryPass::kSinglePass, int threads = 0);
