/*
 * Compares one key of an index entry with the same key of the entry before it. Values are first
 * ranked by storage class, and those of one rank are then compared by number, collation or bytes.
 * The key's rule picks the text collation, flips the sign for a descending key and decides whether
 * a wrong order may be reported at all.
 */
#include "platform/db/IndexKeyOrder.h"

#include "platform/db/Collation.h"

#include <algorithm>

namespace {

int StorageRankOfIndexKey(int type)
{
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

} // namespace

int CompareIndexKey(const IndexKeptValue& before, const IndexKeyValue& value, const IndexKeyRule& rule)
{
    const int type = value.type;
    int order = 0;
    if (StorageRankOfIndexKey(before.type) != StorageRankOfIndexKey(type)) {
        order = StorageRankOfIndexKey(before.type) < StorageRankOfIndexKey(type) ? -1 : 1;
    } else if (type == SQLITE_NULL) {
        order = 0;
    } else if (type == SQLITE_INTEGER && before.type == SQLITE_INTEGER) {
        order = before.integer < value.integer ? -1 : before.integer > value.integer ? 1 : 0;
    } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double left = before.type == SQLITE_INTEGER ? double(before.integer) : before.real;
        const double right = type == SQLITE_INTEGER ? double(value.integer) : value.real;
        order = left < right ? -1 : left > right ? 1 : 0;
    } else {
        const int length = value.length;
        if (type == SQLITE_TEXT && rule.order != IndexKeyOrder::Other) {
            const auto compare = rule.order == IndexKeyOrder::Letters ? CollateTextLettersUtf8 : CollateTextUtf8;
            order = compare(nullptr, before.length, before.bytes.data(), length, value.data);
        } else if (type == SQLITE_TEXT) {
            // Returned before the descending flip, so differing texts give -1 in either direction
            // and the caller looks at no later key.
            const bool same = length == before.length
                && (length == 0 || std::memcmp(value.data, before.bytes.data(), size_t(length)) == 0);
            return same ? 0 : -1;
        } else {
            // The shared bytes decide first and the length breaks a tie: "ab" kept before "abc"
            // gives 2 - 3 = -1.
            const int common = std::min(before.length, length);
            order = common > 0 ? std::memcmp(before.bytes.data(), value.data, size_t(common)) : 0;
            if (order == 0)
                order = before.length - length;
        }
    }
    // With 5 kept and 3 current, the 1 becomes -1 on a descending key: in order.
    if (rule.descending)
        order = -order;
    // Only a text order can have been changed by another tool's collation.
    if (order > 0 && rule.order == IndexKeyOrder::Other)
        return -1;
    return order;
}
