/*
 * Turns a header's CHAR declaration into a character-set code, decodes 8-bit text by such a code,
 * and converts UTF-16 input to UTF-8 block by block. Byte marks decide first, then known words,
 * then a code page number; whatever remains unrecognised leaves the ANSI default in place.
 * Decoding resolves ANSI and OEM pages through the user-interface language, so the same bytes can
 * read differently under another language. Nothing is kept between calls: a caller that feeds
 * UTF-16 in blocks must itself carry over the bytes left unused.
 */
#include "gedcom/format/GEDCOMCharsets.h"

#include "foundation/Ansel.h"
#include "foundation/EncodedTextFile.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "gedcom/format/GEDCOMMessages.h"
#include "platform/CodePages.h"

namespace {

constexpr int kFallbackCodePage = 1252;
constexpr int kUtf8CodePage = 65001;
constexpr char16_t kReplacement = 0xFFFD;

// The leading decimal number of a text, 0 when it has none.
int LeadingNumber(const QString& text)
{
    // Trailing text is ignored, so "1252 (WINDOWS)" gives 1252. The limit below also stops the sum
    // long before it could overflow.
    qint64 value = 0;
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            break;
        value = value * 10 + (ch.unicode() - u'0');
        if (value > 1000000)
            return 0; // no code page has such a number
    }
    return int(value);
}

// Writes one to four bytes by range: U+00E9 becomes C3 A9. Surrogates are not checked for here, so
// callers must join or replace them first.
void AppendUtf8(char32_t c, QByteArray& out)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

GedcomCharValue InterpretCharValue(const QString& value, bool utf16File, bool utf8File)
{
    GedcomCharValue result;
    const QString upper = value.toUpper();
    result.description = upper;
    // With a byte mark the encoding is settled, so a contradicting declaration only adds a note to
    // the description.
    if (utf16File) {
        result.charSet = kCharSetUnicode;
        if (upper != QLatin1String("UNICODE"))
            result.description += QStringLiteral(" (? ") + ResString(kMsgCharNotUnicode) + u')';
        return result;
    }
    if (utf8File) {
        result.charSet = kCharSetUtf8;
        if (upper != QLatin1String("UTF-8"))
            result.description += QStringLiteral(" (? ") + ResString(kMsgCharNotUtf8) + u')';
        return result;
    }
    const int number = LeadingNumber(upper);
    if (upper == QLatin1String("ANSEL")) {
        result.charSet = kCharSetAnsel;
    } else if (upper == QLatin1String("ANSI") || upper == QLatin1String("IBM WINDOWS")) {
        result.charSet = kCharSetAnsi;
    } else if (upper == QLatin1String("ASCII")) {
        // The set stays at the ANSI default, so bytes above 127 still decode.
        result.description = QStringLiteral("ASCII (ANSI)");
    } else if (upper == QLatin1String("IBMPC")) {
        result.charSet = kCharSetIbmPc;
    } else if (upper == QLatin1String("CYRILLIC")) {
        result.charSet = 1251;
    } else if (upper == QLatin1String("UNICODE")) {
        // Without a UTF-16 mark the bytes are taken as 8-bit, so the set stays ANSI despite the
        // declaration.
        result.description = ResString(kMsgCharUnicodeIn8Bit);
    } else if (upper == QLatin1String("UTF-8")) {
        result.charSet = kCharSetUtf8;
        result.switchToUtf8 = true;
        result.description = ResString(kMsgCharUtf8In8Bit);
    } else if (number > 100 && IsCodePageSupported(number)) {
        // Numbers above 100 serve directly as set codes, since the named sets use only 0 to 4.
        result.charSet = number;
    } else if (number > 100) {
        // A number the converter lacks would decode nothing: read as ANSI
        // and say so.
        result.unsupportedCodePage = number;
        result.description = ResString(kMsgCodePageUnsupported).arg(number);
    } else {
        result.description = ResString(kMsgCharUnknown).replace(QLatin1String("%s"), upper);
    }
    return result;
}

int GedcomAnsiCodePage()
{
    const int cp = GetAnsiCodePage(GetDefaultLanguage(false));
    return IsCodePageSupported(cp) ? cp : kFallbackCodePage;
}

int OemCodePage(int ansiCodePage)
{
    switch (ansiCodePage) {
    case 1251: return 866;
    case 1252: return 850;
    default: return 437;
    }
}

QString DecodeGedcomBytes(int charSet, QByteArrayView bytes, int* invalid)
{
    bool bad = false;
    int badCount = 0;
    QString text;
    switch (charSet) {
    case kCharSetAnsel:
        // ANSEL writes a mark before its letter: read, the pair is made the
        // one composed character a UTF-8 file of the same text holds.
        AnselToUnicode(bytes, text, &badCount);
        text = text.normalized(QString::NormalizationForm_C);
        break;
    // UTF-16 input has already been through AppendUtf16AsUtf8 when the line reader splits it, so
    // both codes decode as UTF-8.
    case kCharSetUnicode:
    case kCharSetUtf8:
        text = CodePageToUnicode(kUtf8CodePage, bytes, &bad);
        break;
    case kCharSetIbmPc:
        text = CodePageToUnicode(OemCodePage(GedcomAnsiCodePage()), bytes, &bad);
        break;
    default: {
        // A code between the named sets and 101, a negative one or an unsupported page falls back
        // to ANSI.
        const int cp = charSet >= kCharSetFirstCodePage && IsCodePageSupported(charSet) ? charSet : GedcomAnsiCodePage();
        text = CodePageToUnicode(cp, bytes, &bad);
        text = text.normalized(QString::NormalizationForm_C);
        break;
    }
    }
    // ANSEL supplies a real count, while a code page conversion only raises a flag and so adds at
    // most 1.
    if (invalid)
        *invalid = badCount + (bad ? 1 : 0);
    return text;
}

qsizetype AppendUtf16AsUtf8(QByteArrayView bytes, bool bigEndian, bool final, QByteArray& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const auto unitAt = [p, bigEndian](qsizetype i) -> char16_t {
        return bigEndian ? char16_t((p[i] << 8) | p[i + 1]) : char16_t(p[i] | (p[i + 1] << 8));
    };
    qsizetype i = 0;
    while (i + 1 < n) {
        const char16_t unit = unitAt(i);
        if (unit < 0x80) {
            out.append(char(unit));
            i += 2;
        } else if (QChar::isHighSurrogate(unit)) {
            // Fewer than four bytes remain, so the pair cannot be judged yet. Little-endian 3D D8
            // 00 returns 0; once DE follows, the four bytes give U+1F600.
            if (i + 3 >= n && !final)
                break; // its partner is in the next block
            if (i + 3 < n && QChar::isLowSurrogate(unitAt(i + 2))) {
                AppendUtf8(QChar::surrogateToUcs4(unit, unitAt(i + 2)), out);
                i += 4;
            } else {
                // Only the high surrogate is consumed, so the unit after it is still read on its
                // own.
                AppendUtf8(kReplacement, out);
                i += 2;
            }
        } else if (QChar::isLowSurrogate(unit)) {
            AppendUtf8(kReplacement, out);
            i += 2;
        } else {
            AppendUtf8(unit, out);
            i += 2;
        }
    }
    // When final, the loop stops only with at most one byte left, which is half a unit.
    if (final && i < n) {
        AppendUtf8(kReplacement, out);
        i = n;
    }
    return i;
}

QString ExportCharSetWord(int exportIndex)
{
    // The index selects a word within a resource string, so it is checked before the lookup.
    if (exportIndex < 0 || exportIndex >= kExportCharSetCount)
        return {};
    return ResString(kMsgExportCharSets, 0, exportIndex);
}

unsigned ExportFileFlags(int exportIndex)
{
    const unsigned base = CEncodedTextFile::modeCreate | CEncodedTextFile::modeWrite | CEncodedTextFile::typeBinary;
    switch (exportIndex) {
    case kExportAnsel: return base | CEncodedTextFile::encodingAnsel;
    case kExportUnicode: return base | CEncodedTextFile::encodingUtf16;
    case kExportUtf8: return base | CEncodedTextFile::encodingUtf8;
    // ANSI needs no encoding flag, and an index out of range gets the same plain mode.
    default: return base;
    }
}
