// The family database's text collations, TMRTEXT and TMRLETTERS, as a loadable SQLite
// extension: other SQLite tools that load it can check, count, order, dump,
// reload and VACUUM a family database exactly as the program does (without
// it they cannot touch the text indexes).
//
//   sqlite3 family.tdb
//   sqlite> .load /path/to/tamrix_collation
//
// Its entry point follows SQLite's naming rule for this file name.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/db/Collation.h"

namespace {

int RegisterThroughHost(sqlite3* db)
{
    for (const TextCollationEntry& entry : kTextCollations) {
        const int rc = sqlite3_create_collation_v2(db, entry.name, entry.encoding, nullptr, entry.compare, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int sqlite3_tamrixcollation_init(sqlite3* db, char** /*error*/,
    const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    return RegisterThroughHost(db);
}

// The same under SQLite's fallback name, for a copy saved under another name.
__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** error,
    const sqlite3_api_routines* api)
{
    return sqlite3_tamrixcollation_init(db, error, api);
}

} // extern "C"
