#include "foundation/Ansel.h"

#include <array>

namespace {

struct AnselPair {
    unsigned char ansel;
    char16_t unicode;
};

// The ANSEL table as GEDCOM files and their peers use it: the MARC-8
// mapping of ANSEL with GEDCOM's additions. Searched in this order, so where
// two rows share a character the first gives its byte on writing; bytes from
// 0xE0 are combining diacritics. Rows that only serve writing come last.
constexpr AnselPair kAnselTable[] = {
    {0xA1, 0x0141}, {0xA2, 0x00D8}, {0xA3, 0x0110}, {0xA4, 0x00DE}, {0xA5, 0x00C6},
    {0xA6, 0x0152}, {0xA7, 0x02B9}, {0xA8, 0x00B7}, {0xA9, 0x266D}, {0xAA, 0x00AE},
    {0xAB, 0x00B1}, {0xAC, 0x01A0}, {0xAD, 0x01AF}, {0xAE, 0x02BC}, {0xB0, 0x02BB},
    {0xB1, 0x0142}, {0xB2, 0x00F8}, {0xB3, 0x0111}, {0xB4, 0x00FE}, {0xB5, 0x00E6},
    {0xB6, 0x0153}, {0xB7, 0x02BA}, {0xB8, 0x0131}, {0xB9, 0x00A3}, {0xBA, 0x00F0},
    {0xBC, 0x01A1}, {0xBD, 0x01B0}, {0xBE, 0x25A1}, {0xBF, 0x25A0}, {0xC0, 0x00B0},
    {0xC1, 0x2113}, {0xC2, 0x2117}, {0xC3, 0x00A9}, {0xC4, 0x266F}, {0xC5, 0x00BF},
    {0xC6, 0x00A1}, {0xCF, 0x00DF}, {0xC7, 0x00DF}, {0xC8, 0x20AC}, {0xCD, 0x1D49},
    {0xCE, 0x1D52},
    {0xE0, 0x0309}, {0xE1, 0x0300}, {0xE2, 0x0301}, {0xE3, 0x0302}, {0xE4, 0x0303},
    {0xE5, 0x0304}, {0xE6, 0x0306}, {0xE7, 0x0307}, {0xE8, 0x0308}, {0xE9, 0x030C},
    {0xEA, 0x030A}, {0xEB, 0xFE20}, {0xEC, 0xFE21}, {0xED, 0x0315}, {0xEE, 0x030B},
    {0xEF, 0x0310}, {0xF0, 0x0327}, {0xF1, 0x0328}, {0xF2, 0x0323}, {0xF3, 0x0324},
    {0xF4, 0x0325}, {0xF5, 0x0333}, {0xF6, 0x0332}, {0xF7, 0x0326}, {0xF8, 0x031C},
    {0xF9, 0x032E}, {0xFA, 0xFE22}, {0xFB, 0xFE23}, {0xFE, 0x0313},
    // Written only: the eth that files of the earlier table carried at 0xA3,
    // the palatalized hook that it gave for 0xF8, and the no-break space.
    {0xA3, 0x00D0}, {0xF8, 0x0321}, {0x20, 0x00A0},
};

constexpr char16_t kDotlessI = 0x0131;
constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kCombiningHorn = 0x031B;
constexpr unsigned kFirstDiacritic = 224;

// ANSEL byte -> Unicode for the bytes above 160 that the table holds, else 0.
constexpr std::array<char16_t, 256> MakeReadTable()
{
    std::array<char16_t, 256> t{};
    for (const AnselPair& p : kAnselTable) {
        if (p.ansel > 160 && t[p.ansel] == 0)
            t[p.ansel] = p.unicode;
    }
    return t;
}
constexpr std::array<char16_t, 256> kReadTable = MakeReadTable();

char16_t AnselChar(char32_t c)
{
    return c <= 0xFF ? kReadTable[c] : 0;
}

bool IsTableDiacritic(char32_t c)
{
    return c >= kFirstDiacritic && AnselChar(c) != 0;
}

int FindAnselByte(char32_t u)
{
    for (const AnselPair& p : kAnselTable) {
        if (p.unicode == u)
            return p.ansel;
    }
    return -1;
}

// Reads "&#" digits [";"] at i; on success appends the character and returns
// the index after the reference, else returns i. Numbers that are no Unicode
// scalar value are left as text rather than truncated into another character.
qsizetype ReadCharReference(QStringView in, qsizetype i, QString& out)
{
    const qsizetype n = in.size();
    qsizetype j = i + 2;
    char32_t value = 0;
    int digits = 0;
    while (j < n && in[j] >= u'0' && in[j] <= u'9') {
        if (digits < 8)
            value = value * 10 + (in[j].unicode() - u'0');
        else
            value = 0x110000; // too long for any code point
        ++digits;
        ++j;
    }
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return i;
    if (j < n && in[j] == u';')
        ++j;
    if (QChar::requiresSurrogates(value)) {
        out.append(QChar(QChar::highSurrogate(value)));
        out.append(QChar(QChar::lowSurrogate(value)));
    } else {
        out.append(QChar(char16_t(value)));
    }
    return j;
}

// Appends the base letter at i (a surrogate pair stays whole) and returns the
// index after it.
qsizetype AppendBase(QStringView in, qsizetype i, QString& out, int& invalid)
{
    const char16_t b = in[i].unicode();
    if (b > 160 && b < kFirstDiacritic && AnselChar(b) != 0) {
        const char16_t u = AnselChar(b);
        out.append(QChar(u == kDotlessI ? u'i' : u));
        return i + 1;
    }
    if (b >= 0x80 && b <= 0xFF) {
        // No table defines it: never the Latin-1 letter of the same number.
        out.append(QChar(kReplacement));
        ++invalid;
        return i + 1;
    }
    out.append(in[i]);
    if (QChar::isHighSurrogate(b) && i + 1 < in.size() && in[i + 1].isLowSurrogate()) {
        out.append(in[i + 1]);
        return i + 2;
    }
    return i + 1;
}

} // namespace

bool AnselToUnicode(QStringView in, QString& out, int* invalidCount)
{
    out.clear();
    out.reserve(in.size());
    bool converted = false;
    int invalid = 0;
    const qsizetype n = in.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = in[i].unicode();
        const char16_t u = c > 160 ? AnselChar(c) : 0;
        if (u != 0 && c < kFirstDiacritic) {
            out.append(QChar(u));
            converted = true;
            ++i;
        } else if (u != 0) {
            // One or two diacritics, then the letter they sit on; Unicode
            // wants the letter first.
            converted = true;
            char16_t second = 0;
            ++i;
            if (i < n && IsTableDiacritic(in[i].unicode())) {
                second = AnselChar(in[i].unicode());
                ++i;
            }
            if (i < n)
                i = AppendBase(in, i, out, invalid);
            out.append(QChar(u));
            if (second != 0)
                out.append(QChar(second));
        } else if (c == u'&' && i + 2 < n && in[i + 1] == u'#' && in[i + 2] >= u'0' && in[i + 2] <= u'9') {
            const qsizetype next = ReadCharReference(in, i, out);
            if (next == i) {
                out.append(in[i]);
                ++i;
            } else {
                i = next;
            }
        } else if (c >= 0x80 && c <= 0xFF) {
            // A byte that no table defines.
            out.append(QChar(kReplacement));
            ++invalid;
            ++i;
        } else {
            out.append(in[i]);
            ++i;
        }
    }
    if (invalidCount)
        *invalidCount = invalid;
    return converted;
}

bool AnselToUnicode(QByteArrayView in, QString& out, int* invalidCount)
{
    return AnselToUnicode(QStringView(QString::fromLatin1(in)), out, invalidCount);
}

bool UnicodeToAnsel(QStringView in, QByteArray& out, int* unmappable)
{
    out.clear();
    int lost = 0;
    out.reserve(in.size());
    bool converted = false;
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = in[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && in[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(in[i].unicode(), in[i + 1].unicode());
            ++i;
        }
        if (c <= 127) {
            // A run of ASCII is copied byte for byte in one piece.
            qsizetype end = i + 1;
            while (end < n && in[end].unicode() <= 127)
                ++end;
            const qsizetype at = out.size();
            out.resize(at + (end - i));
            char* bytes = out.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *bytes++ = char(in[k].unicode());
            i = end - 1;
            continue;
        }
        const int b = FindAnselByte(c);
        if (b >= int(kFirstDiacritic)) {
            // The mark goes before the byte of the letter it follows, which
            // is always the last byte written (earlier marks sit before it).
            // With no letter before it, the mark stands over a blank.
            if (out.isEmpty()) {
                out.append(char(b));
                out.append(' ');
            } else {
                out.insert(out.size() - 1, char(b));
            }
            converted = true;
        } else if (b >= 0) {
            out.append(char(b));
            converted = true;
        } else if (c == 0x0337 || c == 0x0338) {
            const char last = out.isEmpty() ? '\0' : out.back();
            char stroked = 0;
            switch (last) {
            case 'D': stroked = char(0xA3); break;
            case 'L': stroked = char(0xA1); break;
            case 'O': stroked = char(0xA2); break;
            case 'd': stroked = char(0xB3); break;
            case 'l': stroked = char(0xB1); break;
            case 'o': stroked = char(0xB2); break;
            default: break;
            }
            if (stroked != 0) {
                out.back() = stroked;
            } else {
                out.append('/');
                ++lost;
            }
        } else if (c == kCombiningHorn) {
            // ANSEL has the horn only inside its four letters.
            const char last = out.isEmpty() ? '\0' : out.back();
            char horned = 0;
            switch (last) {
            case 'O': horned = char(0xAC); break;
            case 'U': horned = char(0xAD); break;
            case 'o': horned = char(0xBC); break;
            case 'u': horned = char(0xBD); break;
            default: break;
            }
            if (horned != 0) {
                out.back() = horned;
                converted = true;
            } else {
                out.append('?');
                ++lost;
            }
        } else {
            out.append('?');
            ++lost;
        }
    }
    if (unmappable)
        *unmappable = lost;
    return converted;
}
