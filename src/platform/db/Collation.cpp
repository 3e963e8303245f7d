#include "platform/db/Collation.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// One folded code point: up to two primary letters (0 = none), an accent or
// expansion mark for level 2 and a case flag for level 3.
struct FoldEntry
{
    char16_t primary1 = 0;
    char16_t primary2 = 0;
    std::uint8_t secondary = 0;
    std::uint8_t upper = 0;
};

// Ranges the table covers: Latin-1 to Cyrillic, and Latin Extended Additional.
constexpr char32_t kLowEnd = 0x0500;
constexpr char32_t kAddStart = 0x1E00;
constexpr char32_t kAddEnd = 0x1F00;
constexpr std::size_t kTableSize = kLowEnd + (kAddEnd - kAddStart);

// Level-2 marks of letters that fold without a canonical decomposition. Marks
// of combining accents are 1..0x70 (code point - 0x2FF).
constexpr std::uint8_t kMarkExpansion = 0x71; // ß, æ, œ, þ
constexpr std::uint8_t kMarkStroke = 0x72;    // ø, đ, ł, ħ, ŧ, ƀ
constexpr std::uint8_t kMarkVariant = 0x73;   // ı, ſ, ς, ŋ, ð, ĸ
constexpr std::uint8_t kMarkCompat = 0x74;    // ǆ, ĳ, ŉ, ŀ

struct Folded
{
    char16_t primary[2] = {0, 0};
    int count = 0;
    std::uint8_t secondary = 0;

    void add(char16_t p)
    {
        if (count < 2)
            primary[count++] = p;
    }
};

// Letters that hold their mark inside them, or are ligatures, and so have
// no Unicode decomposition to fold them: the one list both TMRTEXT and
// FoldAccents (search forms, sound keys) fold them by. Keyed by the lower
// case letter; `upper` is the fold of its upper case form. `diacritic`: the
// fold takes a mark off (stroke, bar, the missing dot of ı) rather than
// splitting a ligature or replacing a letter form.
struct LetterRule
{
    char32_t cp;
    const char16_t* letters;
    const char16_t* upper;
    std::uint8_t mark;
    bool diacritic;
};

constexpr LetterRule kLetterRules[] = {
    {0x00DF, u"ss", u"SS", kMarkExpansion, false}, // ß, ẞ
    {0x00E6, u"ae", u"AE", kMarkExpansion, false}, // æ
    {0x0153, u"oe", u"OE", kMarkExpansion, false}, // œ
    {0x00FE, u"th", u"TH", kMarkExpansion, false}, // þ
    {0x00F8, u"o", u"O", kMarkStroke, true},       // ø
    {0x0111, u"d", u"D", kMarkStroke, true},       // đ
    {0x0142, u"l", u"L", kMarkStroke, true},       // ł
    {0x0127, u"h", u"H", kMarkStroke, true},       // ħ
    {0x0167, u"t", u"T", kMarkStroke, true},       // ŧ
    {0x0180, u"b", u"B", kMarkStroke, true},       // ƀ
    {0x01E5, u"g", u"G", kMarkStroke, true},       // ǥ
    {0x0268, u"i", u"I", kMarkStroke, true},       // ɨ
    {0x0131, u"i", u"I", kMarkVariant, true},      // ı
    {0x017F, u"s", u"S", kMarkVariant, false},     // ſ
    {0x03C2, u"\u03C3", u"\u03A3", kMarkVariant, false}, // ς
    {0x014B, u"n", u"N", kMarkVariant, false},     // ŋ
    {0x00F0, u"d", u"D", kMarkVariant, true},      // ð (written like d with a bar)
    {0x0138, u"q", u"Q", kMarkVariant, false},     // ĸ
    {0x01BF, u"w", u"W", kMarkVariant, false},     // ƿ
    {0x0452, u"\u0434", u"\u0414", kMarkStroke, true}, // ђ
    {0x045B, u"\u0442", u"\u0422", kMarkStroke, true}, // ћ
};

const LetterRule* findLetterRule(char32_t lower)
{
    if (lower < 0x00DF)
        return nullptr;
    for (const LetterRule& r : kLetterRules) {
        if (r.cp == lower)
            return &r;
    }
    return nullptr;
}

bool overrideFold(char32_t lower, Folded& out)
{
    const LetterRule* r = findLetterRule(lower);
    if (!r)
        return false;
    for (const char16_t* p = r->letters; *p; ++p)
        out.add(*p);
    out.secondary = r->mark;
    return true;
}

void foldInto(char32_t cp, Folded& out, int depth)
{
    const char32_t lower = QChar::toLower(cp);
    if (depth < 4 && overrideFold(lower, out))
        return;
    if (IsCombiningAccent(lower)) {
        // A combining accent on its own: no letter, only a mark.
        if (out.secondary == 0)
            out.secondary = std::uint8_t(lower - 0x2FF);
        return;
    }
    const QString dec = QChar::decomposition(lower);
    const auto tag = QChar::decompositionTag(lower);
    if (depth < 4 && !dec.isEmpty() && (tag == QChar::Canonical || tag == QChar::Compat)) {
        const QList<uint> parts = dec.toUcs4();
        for (int i = 0; i < parts.size(); ++i) {
            const char32_t part = parts[i];
            if (IsCombiningAccent(part)) {
                // Accents combine into one mark; two accents (ǖ) take the
                // first, the second only breaks ties via raw code points.
                if (out.secondary == 0)
                    out.secondary = std::uint8_t(part - 0x2FF);
                continue;
            }
            if (tag == QChar::Compat && !QChar::isLetter(part))
                continue; // the middle dot of ŀ, the apostrophe of ŉ
            foldInto(part, out, depth + 1);
        }
        if (tag == QChar::Compat && out.secondary == 0)
            out.secondary = kMarkCompat;
        return;
    }
    out.add(lower > 0xFFFF ? char16_t(0xFFFD) : char16_t(lower));
}

struct FoldTable
{
    std::array<FoldEntry, kTableSize> entries{};

    FoldTable()
    {
        for (char32_t cp = 0; cp < kAddEnd; ++cp) {
            if (cp >= kLowEnd && cp < kAddStart)
                continue;
            Folded f;
            foldInto(cp, f, 0);
            FoldEntry& e = entries[index(cp)];
            e.primary1 = f.count > 0 ? f.primary[0] : 0;
            e.primary2 = f.count > 1 ? f.primary[1] : 0;
            e.secondary = f.secondary;
            e.upper = (QChar::toLower(cp) != cp || QChar::isUpper(cp) || QChar::isTitleCase(cp)) ? 1 : 0;
        }
    }

    static std::size_t index(char32_t cp) { return cp < kLowEnd ? cp : cp - kAddStart + kLowEnd; }

    FoldEntry lookup(char32_t cp) const
    {
        if (cp < kLowEnd || (cp >= kAddStart && cp < kAddEnd))
            return entries[index(cp)];
        FoldEntry e;
        // Outside the table: the code point is its own letter. Primaries are
        // 16 bits; code points above the BMP all share the top value and
        // are told apart at level 4.
        e.primary1 = cp > 0xFFFF ? char16_t(0xFFFF) : char16_t(cp);
        return e;
    }
};

const FoldTable& foldTable()
{
    static const FoldTable table;
    return table;
}

constexpr char32_t kEnd = 0xFFFFFFFF;

// Decoders yield code points, kEnd at the end. Malformed input yields U+FFFD
// per bad unit, so any byte string has a deterministic place in the order.
struct Utf16Decoder
{
    const char16_t* p;
    const char16_t* end;

    char32_t next()
    {
        if (p >= end)
            return kEnd;
        const char16_t u = *p++;
        if (u >= 0xD800 && u < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000) {
            const char16_t l = *p++;
            return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(l) - 0xDC00);
        }
        return u;
    }
};

struct Utf8Decoder
{
    const unsigned char* p;
    const unsigned char* end;

    char32_t next()
    {
        if (p >= end)
            return kEnd;
        const unsigned char c = *p++;
        if (c < 0x80)
            return c;
        int extra = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return 0xFFFD;
        }
        for (int i = 0; i < extra; ++i) {
            if (p >= end || (*p & 0xC0) != 0x80)
                return 0xFFFD;
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        return cp;
    }
};

template <typename Decoder>
struct PrimaryStream
{
    Decoder d;
    const FoldTable& table;
    char16_t pending = 0;

    // The next primary letter; 0 at the end. Letters without a primary
    // (combining accents, NUL) are skipped.
    std::uint32_t next()
    {
        if (pending) {
            const char16_t p = pending;
            pending = 0;
            return p;
        }
        for (;;) {
            const char32_t cp = d.next();
            if (cp == kEnd)
                return 0;
            const FoldEntry e = table.lookup(cp);
            if (e.primary1 == 0)
                continue;
            pending = e.primary2;
            return e.primary1;
        }
    }
};

template <typename Decoder>
int comparePrimary(Decoder a0, Decoder b0, const FoldTable& table)
{
    PrimaryStream<Decoder> a{a0, table};
    PrimaryStream<Decoder> b{b0, table};
    for (;;) {
        const std::uint32_t pa = a.next();
        const std::uint32_t pb = b.next();
        if (pa != pb)
            return pa < pb ? -1 : 1;
        if (pa == 0)
            return 0;
    }
}

template <typename Decoder>
int compareLevels(Decoder a0, Decoder b0, bool withCase)
{
    const FoldTable& table = foldTable();
    if (const int primary = comparePrimary(a0, b0, table))
        return primary;
    {
        Decoder a = a0;
        Decoder b = b0;
        for (;;) {
            const char32_t ca = a.next();
            const char32_t cb = b.next();
            if (ca == kEnd || cb == kEnd) {
                if (ca != cb)
                    return ca == kEnd ? -1 : 1;
                break;
            }
            const int sa = table.lookup(ca).secondary;
            const int sb = table.lookup(cb).secondary;
            if (sa != sb)
                return sa < sb ? -1 : 1;
        }
    }
    if (!withCase)
        return 0;
    {
        Decoder a = a0;
        Decoder b = b0;
        for (;;) {
            const char32_t ca = a.next();
            const char32_t cb = b.next();
            if (ca == kEnd || cb == kEnd)
                break; // equal length here: level 2 compared lengths
            const int ua = table.lookup(ca).upper;
            const int ub = table.lookup(cb).upper;
            if (ua != ub)
                return ua < ub ? -1 : 1;
        }
    }
    {
        Decoder a = a0;
        Decoder b = b0;
        for (;;) {
            const char32_t ca = a.next();
            const char32_t cb = b.next();
            if (ca != cb)
                return ca < cb ? -1 : 1;
            if (ca == kEnd)
                return 0;
        }
    }
}

// Texts in plain ASCII, most of any family file, in one pass: an ASCII
// character is its own letter (A-Z folded to a-z) with no mark, so the
// levels reduce to the folded letters, then the lengths, then the case
// (lower first). Gives the full comparison's answer
// whenever it answers; a NUL or a non-ASCII unit in the common part leaves
// the text to the full comparison (false).
template <typename Unit>
bool compareAscii(const Unit* a, std::size_t aLength, const Unit* b, std::size_t bLength, bool withCase, int* result)
{
    const auto plain = [](Unit c) { return c != 0 && std::uint32_t(c) < 0x80; };
    const auto fold = [](Unit c) { return (c >= 'A' && c <= 'Z') ? std::uint32_t(c) + 0x20 : std::uint32_t(c); };
    const std::size_t common = aLength < bLength ? aLength : bLength;
    int caseOrder = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const Unit ca = a[i];
        const Unit cb = b[i];
        if (!plain(ca) || !plain(cb))
            return false;
        if (ca == cb)
            continue;
        const std::uint32_t fa = fold(ca);
        const std::uint32_t fb = fold(cb);
        if (fa != fb) {
            *result = fa < fb ? -1 : 1;
            return true;
        }
        // The same letter in another case: decides only if all else ties.
        if (caseOrder == 0)
            caseOrder = (ca >= 'A' && ca <= 'Z') ? 1 : -1;
    }
    if (aLength != bLength) {
        // The longer text is greater whatever the rest holds: a letter
        // decides at level 1, and a rest without one (NULs, accents) makes
        // it longer at level 2, where the common part has no marks.
        *result = aLength < bLength ? -1 : 1;
        return true;
    }
    // Equal letters and length: only the case tells them apart, and the
    // database order ignores it. (The code units never decide: letters
    // equal but for case differ first in case.)
    *result = withCase ? caseOrder : 0;
    return true;
}

// compareAscii for level 1 alone. Past the common part the longer text is
// greater only when its rest holds a letter: every ASCII unit but NUL is
// one, and any other rest is left to the full comparison (false).
template <typename Unit>
bool compareAsciiLetters(const Unit* a, std::size_t aLength, const Unit* b, std::size_t bLength, int* result)
{
    const std::size_t common = std::min(aLength, bLength);
    auto fold = [](std::uint32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
    for (std::size_t i = 0; i < common; ++i) {
        const std::uint32_t ca = a[i];
        const std::uint32_t cb = b[i];
        if (ca == 0 || ca >= 0x80 || cb == 0 || cb >= 0x80)
            return false;
        const std::uint32_t fa = fold(ca);
        const std::uint32_t fb = fold(cb);
        if (fa != fb) {
            *result = fa < fb ? -1 : 1;
            return true;
        }
    }
    const Unit* rest = aLength > bLength ? a : b;
    for (std::size_t i = common; i < std::max(aLength, bLength); ++i) {
        if (rest[i] == 0 || std::uint32_t(rest[i]) >= 0x80)
            return false;
    }
    *result = aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
    return true;
}

} // namespace

int CollateTextLettersUtf8(void*, int aLength, const void* a, int bLength, const void* b)
{
    if (aLength == bLength && std::memcmp(a, b, std::size_t(aLength)) == 0)
        return 0;
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    int result = 0;
    if (compareAsciiLetters(pa, std::size_t(aLength), pb, std::size_t(bLength), &result))
        return result;
    return comparePrimary(Utf8Decoder{pa, pa + aLength}, Utf8Decoder{pb, pb + bLength}, foldTable());
}

int CollateTextLettersUtf16(void*, int aLength, const void* a, int bLength, const void* b)
{
    if (aLength == bLength && std::memcmp(a, b, std::size_t(aLength)) == 0)
        return 0;
    const auto* pa = static_cast<const char16_t*>(a);
    const auto* pb = static_cast<const char16_t*>(b);
    int result = 0;
    if (compareAsciiLetters(pa, std::size_t(aLength / 2), pb, std::size_t(bLength / 2), &result))
        return result;
    return comparePrimary(Utf16Decoder{pa, pa + aLength / 2}, Utf16Decoder{pb, pb + bLength / 2}, foldTable());
}

int CollateTextUtf8(void*, int aLength, const void* a, int bLength, const void* b)
{
    if (aLength == bLength && std::memcmp(a, b, std::size_t(aLength)) == 0)
        return 0;
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    int result = 0;
    if (compareAscii(pa, std::size_t(aLength), pb, std::size_t(bLength), false, &result))
        return result;
    return compareLevels(Utf8Decoder{pa, pa + aLength}, Utf8Decoder{pb, pb + bLength}, false);
}

int CollateTextUtf16(void*, int aLength, const void* a, int bLength, const void* b)
{
    if (aLength == bLength && std::memcmp(a, b, std::size_t(aLength)) == 0)
        return 0;
    const auto* pa = static_cast<const char16_t*>(a);
    const auto* pb = static_cast<const char16_t*>(b);
    int result = 0;
    if (compareAscii(pa, std::size_t(aLength / 2), pb, std::size_t(bLength / 2), false, &result))
        return result;
    return compareLevels(Utf16Decoder{pa, pa + aLength / 2}, Utf16Decoder{pb, pb + bLength / 2}, false);
}

int RegisterTextCollation(sqlite3* db)
{
    foldTable(); // build the table before the first statement needs it
    for (const TextCollationEntry& entry : kTextCollations) {
        const int rc = sqlite3_create_collation_v2(db, entry.name, entry.encoding, nullptr, entry.compare, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

int CompareText(QStringView a, QStringView b)
{
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    int result = 0;
    if (compareAscii(pa, std::size_t(a.size()), pb, std::size_t(b.size()), true, &result))
        return result;
    return compareLevels(Utf16Decoder{pa, pa + a.size()}, Utf16Decoder{pb, pb + b.size()}, true);
}

int CompareTextLetters(QStringView a, QStringView b)
{
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    return comparePrimary(Utf16Decoder{pa, pa + a.size()}, Utf16Decoder{pb, pb + b.size()}, foldTable());
}

int CompareTextIgnoringCase(QStringView a, QStringView b)
{
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    int result = 0;
    if (compareAscii(pa, std::size_t(a.size()), pb, std::size_t(b.size()), false, &result))
        return result;
    return compareLevels(Utf16Decoder{pa, pa + a.size()}, Utf16Decoder{pb, pb + b.size()}, false);
}

QString TextPrefixEnd(const QString& prefix)
{
    // Every code point, those above U+FFFF included, weighs at most U+FFFF
    // at the first level, and a longer run of them weighs more.
    return prefix + QString(256, QChar(0xFFFF));
}

int CompareTextUtf8(const char* a, int aLength, const char* b, int bLength)
{
    return CollateTextUtf8(nullptr, aLength, a, bLength, b);
}

QStringView FoldBaseLetter(char32_t cp, bool* diacritic)
{
    const char32_t lower = QChar::toLower(cp);
    const LetterRule* r = findLetterRule(lower);
    if (diacritic)
        *diacritic = r && r->diacritic;
    if (!r)
        return QStringView();
    return QStringView(lower != cp ? r->upper : r->letters);
}

int CompareTextFullPath(QStringView a, QStringView b, bool withCase)
{
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    return compareLevels(Utf16Decoder{pa, pa + a.size()}, Utf16Decoder{pb, pb + b.size()}, withCase);
}

int CompareTextUtf8FullPath(const char* a, int aLength, const char* b, int bLength)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    return compareLevels(Utf8Decoder{pa, pa + aLength}, Utf8Decoder{pb, pb + bLength}, false);
}
