// How two neighbouring entries of an index are judged when its order is
// checked: key by key, each key by one of the program's own text orders or
// by an order another tool's collation cannot have changed.
//
// Guarantees:
//   * Values are ordered as the engine orders them: NULL, then numbers
//     (integers and reals by value), then texts, then blobs.
//   * Texts of a key in TMRTEXT or TMRLETTERS order are compared by that
//     collation; texts of any other order only as equal or not (their order
//     is not this program's to check), and differing ones settle the pair.
//   * Only a text order can be found broken: a pair out of order on another
//     key counts as in order.
//   * No allocation per entry: the kept value grows to the longest once.
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <vector>

enum class IndexKeyOrder { Other, Text, Letters };

struct IndexKeyRule
{
    IndexKeyOrder order = IndexKeyOrder::Other;
    bool descending = false;
};

// A key's value of the current entry; texts and blobs point into storage
// that outlives the comparison.
struct IndexKeyValue
{
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    const void* data = nullptr;
    int length = 0;
};

// A key's value of the entry before, copied.
struct IndexKeptValue
{
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::vector<char> bytes = std::vector<char>(64); // never empty: data() is never null
    int length = 0;

    void Take(const IndexKeyValue& value)
    {
        type = value.type;
        integer = value.integer;
        real = value.real;
        length = 0;
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            if (bytes.size() < size_t(value.length))
                bytes.resize(size_t(value.length));
            if (value.length > 0)
                std::memcpy(bytes.data(), value.data, size_t(value.length));
            length = value.length;
        }
    }
};

// The order of the kept value and the current one as the index must hold
// them: below 0 in order, 0 equal (the next key decides), above 0 out of
// order.
int CompareIndexKey(const IndexKeptValue& before, const IndexKeyValue& value, const IndexKeyRule& rule);
