#include "foundation/RtfConverter.h"

#include "foundation/TextEncoding.h"
#include "platform/CodePages.h"

#include <QByteArray>
#include <QStringView>

namespace {

// Font numbers of charset runs are the character set + 100.
constexpr int kCharsetFontBase = 100;
// Bounds of what the scanners read: digits of a number, fallback count.
constexpr int kMaxDigits = 10;
constexpr int kMaxFallbacks = 16;

// The byte of a "\'hh" escape at i, or -1.
int HexEscapeAt(QStringView text, qsizetype i)
{
    if (i < 0 || i + 3 >= text.size())
        return -1;
    if (text[i] != u'\\' || text[i + 1] != u'\'')
        return -1;
    const int high = HexDigitValue(text[i + 2]);
    const int low = HexDigitValue(text[i + 3]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Reads an optionally signed decimal number at i (at most kMaxDigits
// digits); false when there is none. i moves past it.
bool ReadNumber(QStringView text, qsizetype& i, bool allowSign, qint64& value)
{
    qsizetype k = i;
    const bool negative = allowSign && k < text.size() && text[k] == u'-';
    if (negative)
        ++k;
    const qsizetype start = k;
    value = 0;
    while (k < text.size() && k - start < kMaxDigits && text[k] >= u'0' && text[k] <= u'9')
        value = value * 10 + (text[k++].unicode() - u'0');
    if (k == start || (k < text.size() && text[k] >= u'0' && text[k] <= u'9'))
        return false; // no digits, or more than a number can hold
    if (negative)
        value = -value;
    i = k;
    return true;
}

// Turns the charset runs of the text into plain characters: "{\fN" directly
// followed by "\'hh" escapes gives the bytes decoded in the code page of
// character set N - 100; the group's braces go when the escapes fill it.
// Runs of an unknown character set stay as they are.
void ExpandCharsetRuns(QString& text)
{
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    const qsizetype n = view.size();
    qsizetype i = 0;
    while (i < n) {
        if (view[i] != u'{' || IsBackslashEscaped(view, i) || i + 2 >= n || view[i + 1] != u'\\' || view[i + 2] != u'f') {
            out.append(view[i++]);
            continue;
        }
        qsizetype k = i + 3;
        qint64 fontNumber = 0;
        if (!ReadNumber(view, k, false, fontNumber)) {
            out.append(view[i++]);
            continue;
        }
        if (k < n && view[k] == u' ')
            ++k; // the delimiter of the control word
        const int codePage = CharsetToCodePage(int(fontNumber - kCharsetFontBase));
        QByteArray bytes;
        for (int byte = HexEscapeAt(view, k); byte >= 0; byte = HexEscapeAt(view, k)) {
            bytes.append(char(byte));
            k += 4;
        }
        if (bytes.isEmpty() || fontNumber < kCharsetFontBase || codePage == 0 || !IsCodePageSupported(codePage)) {
            out.append(view[i++]);
            continue;
        }
        const QString characters = CodePageToUnicode(codePage, bytes);
        if (k < n && view[k] == u'}') {
            out.append(characters);
            ++k;
        } else {
            // Text follows the escapes inside the group: keep the group.
            out.append(u'{');
            out.append(characters);
        }
        i = k;
    }
    text = out;
}

} // namespace

int CRtfConverter::CompareTexts(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    QString plainA = a;
    QString plainB = b;
    ExpandCharsetRuns(plainA);
    ExpandCharsetRuns(plainB);
    DecodeUnicodeEscapes(plainA);
    DecodeUnicodeEscapes(plainB);
    return plainA.compare(plainB, Qt::CaseSensitive);
}

int CRtfConverter::DecodeUnicodeEscapes(QString& text)
{
    QString out;
    const QStringView view(text);
    const qsizetype n = view.size();
    int fallbacks = 1;
    int replaced = 0;
    qsizetype i = 0;
    while (i < n) {
        if (view[i] != u'\\' || IsBackslashEscaped(view, i) || i + 1 >= n || view[i + 1] != u'u') {
            out.append(view[i++]);
            continue;
        }
        // "\ucN": how many fallback characters follow each later escape.
        if (i + 2 < n && view[i + 2] == u'c') {
            qsizetype k = i + 3;
            qint64 count = 0;
            if (ReadNumber(view, k, false, count))
                fallbacks = int(qMin<qint64>(count, kMaxFallbacks));
            out.append(view.mid(i, k - i));
            i = k;
            continue;
        }
        qsizetype k = i + 2;
        qint64 code = 0;
        if (!ReadNumber(view, k, true, code) || code < -32768 || code > 65535 || code == 0) {
            out.append(view[i++]);
            continue;
        }
        if (k < n && view[k] == u' ')
            ++k; // the delimiter of the control word
        if (HexEscapeAt(view, k) < 0 || fallbacks == 0) {
            out.append(view[i++]);
            continue;
        }
        for (int skipped = 0; skipped < fallbacks && HexEscapeAt(view, k) >= 0; ++skipped)
            k += 4;
        out.append(QChar(char16_t(code < 0 ? code + 65536 : code)));
        ++replaced;
        i = k;
    }
    if (replaced > 0)
        text = out;
    return replaced;
}
