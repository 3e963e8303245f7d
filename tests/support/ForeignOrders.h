// Orders another SQLite tool may give the program's collation names (one
// that folds case and nothing else, a Danish-like one with æ, ø and å after
// z, a German-like one with ä = ae), and that tool's reindex of a family
// file with one of them: shared by the tests and the benchmarks.
#pragma once

#include "platform/db/Collation.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace foreign_orders {

enum class ForeignOrder { CaseFolding, DanishLike, GermanLike };

inline const char* OrderName(ForeignOrder order)
{
    switch (order) {
    case ForeignOrder::CaseFolding:
        return "case-folding";
    case ForeignOrder::DanishLike:
        return "Danish-like";
    case ForeignOrder::GermanLike:
        return "German-like";
    }
    return "";
}

inline char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = c & (0x3F >> more);
    while (more-- > 0 && p < end)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// The letters of a code point in the tool's order: up to two weights.
inline int Weights(char32_t cp, ForeignOrder order, char32_t out[2])
{
    // Upper case of Latin-1 and ASCII to lower case.
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
        cp += 0x20;
    if (order == ForeignOrder::CaseFolding || cp < 0x80) {
        out[0] = cp;
        return 1;
    }
    constexpr char32_t afterZ = U'z' + 1;
    if (order == ForeignOrder::DanishLike) {
        switch (cp) {
        case U'æ':
        case U'ä':
            out[0] = afterZ;
            return 1;
        case U'ø':
        case U'ö':
            out[0] = afterZ + 1;
            return 1;
        case U'å':
            out[0] = afterZ + 2;
            return 1;
        case U'ü':
            out[0] = U'y';
            return 1;
        default:
            break;
        }
    } else {
        switch (cp) {
        case U'ä':
        case U'æ':
            out[0] = U'a';
            out[1] = U'e';
            return 2;
        case U'ö':
        case U'ø':
            out[0] = U'o';
            out[1] = U'e';
            return 2;
        case U'ü':
            out[0] = U'u';
            out[1] = U'e';
            return 2;
        default:
            break;
        }
    }
    if (cp == U'ß') {
        out[0] = U's';
        out[1] = U's';
        return 2;
    }
    // Other accented letters of Latin-1 count as their base letter.
    static const char32_t kBase[] = {
        U'a', U'a', U'a', U'a', U'a', U'a', U'a', U'c', U'e', U'e', U'e', U'e', U'i', U'i', U'i', U'i', // E0-EF
        U'd', U'n', U'o', U'o', U'o', U'o', U'o', 0xF7, U'o', U'u', U'u', U'u', U'u', U'y', U't', U'y', // F0-FF
    };
    out[0] = cp >= 0xE0 && cp <= 0xFF ? kBase[cp - 0xE0] : cp;
    return 1;
}

template <ForeignOrder order>
int ForeignCompare(void*, int aLength, const void* a, int bLength, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    const unsigned char* ea = pa + aLength;
    const unsigned char* eb = pb + bLength;
    char32_t wa[2];
    char32_t wb[2];
    int na = 0;
    int nb = 0;
    int ia = 0;
    int ib = 0;
    for (;;) {
        if (ia == na && pa < ea) {
            na = Weights(NextCodePoint(pa, ea), order, wa);
            ia = 0;
        }
        if (ib == nb && pb < eb) {
            nb = Weights(NextCodePoint(pb, eb), order, wb);
            ib = 0;
        }
        const bool endA = ia == na;
        const bool endB = ib == nb;
        if (endA || endB) {
            if (endA && endB)
                break;
            return endA ? -1 : 1;
        }
        if (wa[ia] != wb[ib])
            return wa[ia] < wb[ib] ? -1 : 1;
        ++ia;
        ++ib;
    }
    // Ties broken by the bytes, as a total order must.
    const int common = std::min(aLength, bLength);
    const int c = common > 0 ? std::memcmp(a, b, size_t(common)) : 0;
    return c != 0 ? c : aLength - bLength;
}

using Compare = int (*)(void*, int, const void*, int, const void*);

inline Compare CompareOf(ForeignOrder order)
{
    switch (order) {
    case ForeignOrder::CaseFolding:
        return ForeignCompare<ForeignOrder::CaseFolding>;
    case ForeignOrder::DanishLike:
        return ForeignCompare<ForeignOrder::DanishLike>;
    case ForeignOrder::GermanLike:
        return ForeignCompare<ForeignOrder::GermanLike>;
    }
    return nullptr;
}

// Another SQLite tool with its own collations under the program's names
// runs sql (a reindex) on the file: empty, or what went wrong.
inline QString ToolRunsWithOrder(const QString& path, ForeignOrder order, const char* sql)
{
    sqlite3* tool = nullptr;
    QString failure;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        failure = QStringLiteral("cannot open");
    } else {
        for (const char* name : {kTextCollation, kTextLettersCollation}) {
            if (sqlite3_create_collation(tool, name, SQLITE_UTF8, nullptr, CompareOf(order)) != SQLITE_OK)
                failure = QStringLiteral("cannot install the order");
        }
        char* error = nullptr;
        if (failure.isEmpty() && sqlite3_exec(tool, sql, nullptr, nullptr, &error) != SQLITE_OK)
            failure = QString::fromUtf8(error ? error : "failed");
        sqlite3_free(error);
    }
    sqlite3_close(tool);
    return failure;
}

constexpr ForeignOrder kOrders[] = {ForeignOrder::CaseFolding, ForeignOrder::DanishLike, ForeignOrder::GermanLike};

} // namespace foreign_orders
