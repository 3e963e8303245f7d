// An index's b-tree read straight from the database file, page by page in
// key order, every entry compared with the one before it (IndexKeyOrder):
// the order check of a large file without the engine's work per row.
//
// Guarantees:
//   * Only for a file nobody can write while it is read: the caller holds
//     at least a shared lock and no WAL or journal is beside the file, so
//     the file itself holds every committed page.
//   * Every page of the index's tree is read once, its overflow pages
//     included; the entries are counted.
//   * Whatever the walk does not expect (a page number outside the file, a
//     page of another kind, a cell, payload or record that does not fit its
//     page, a tree deeper than any real one, more pages than the file has,
//     a file not in UTF-8) ends it with Unsure, never InOrder: the caller
//     then reads the index through the engine, which names the damage.
//   * Reads through the engine's own file (its read method is safe from
//     several threads at once); no allocation per entry.
#pragma once

#include "platform/db/IndexKeyOrder.h"

#include <sqlite3.h>

#include <optional>
#include <vector>

enum class IndexPageOrder { InOrder, OutOfOrder, Unsure };

// The shape of the file's pages, from its header.
struct DbPageLayout
{
    int pageSize = 0;
    int usableSize = 0;
    sqlite3_int64 pageCount = 0;
};

// The layout of the file open in file, or nothing when its header is not
// one this reader follows (a text encoding other than UTF-8 included).
std::optional<DbPageLayout> ReadPageLayout(sqlite3_file* file);

struct IndexPageWalkResult
{
    IndexPageOrder order = IndexPageOrder::Unsure;
    sqlite3_int64 entries = 0; // counted when the whole index was read in order
};

// Walks the index whose tree starts at rootPage, comparing the first
// keys.size() keys of each entry with the entry before it.
IndexPageWalkResult WalkIndexPages(sqlite3_file* file, const DbPageLayout& layout, sqlite3_int64 rootPage,
    const std::vector<IndexKeyRule>& keys);
