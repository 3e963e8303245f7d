#include "foundation/RtfTextHelpers.h"

#include "foundation/InlineMarkup.h"
#include "foundation/TextEncoding.h"
#include "platform/CodePages.h"
#include "prefs/OptionsDoc.h"

#include <QByteArray>
#include <QStringView>

namespace {

// Font numbers of charset runs are the character set + 100.
constexpr int kCharsetFontBase = 100;
// Bounds of what the scanners read: digits of a number, fallback count.
constexpr int kMaxNumberDigits = 10;
constexpr int kMaxFallbacks = 16;
// A bracketed text this long is a code only when it holds a colon.
constexpr int kLongCode = 32;

// The byte of a "\'hh" escape at i, or -1.
int HexEscapeAt(QStringView text, qsizetype i)
{
    // An escape takes four characters, so in a text of size 4 just i = 0 passes. Callers may
    // therefore probe at the very end of a text. "\'e4" gives 14 * 16 + 4 = 228.
    if (i < 0 || i + 3 >= text.size())
        return -1;
    if (text[i] != u'\\' || text[i + 1] != u'\'')
        return -1;
    const int high = HexDigitValue(text[i + 2]);
    const int low = HexDigitValue(text[i + 3]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Reads an optionally signed decimal number at i (at most kMaxNumberDigits
// digits); false when there is none. i moves past it.
bool ReadNumber(QStringView text, qsizetype& i, bool allowSign, qint64& value)
{
    qsizetype k = i;
    const bool negative = allowSign && k < text.size() && text[k] == u'-';
    if (negative)
        ++k;
    const qsizetype start = k;
    value = 0;
    while (k < text.size() && k - start < kMaxNumberDigits && text[k] >= u'0' && text[k] <= u'9')
        value = value * 10 + (text[k++].unicode() - u'0');
    // An eleventh digit rejects the number instead of cutting it short. Ten digits fit qint64 but
    // may exceed int, so callers check or clamp before narrowing. On failure i has not moved,
    // though value may have changed.
    if (k == start || (k < text.size() && text[k] >= u'0' && text[k] <= u'9'))
        return false; // no digits, or more than a number can hold
    if (negative)
        value = -value;
    i = k;
    return true;
}

// A charset run at i: "{\,N" (or "{\fN" with N > 99) and the "\'hh" escapes
// directly after it. On success end is past the run (past its closing brace
// when the escapes fill the group) and text holds the characters.
bool ReadCharsetRun(QStringView view, qsizetype i, qsizetype& end, QString& characters, bool& closed, int& bytesRead)
{
    const qsizetype n = view.size();
    if (view[i] != u'{' || IsBackslashEscaped(view, i) || i + 2 >= n || view[i + 1] != u'\\'
        || (view[i + 2] != u'f' && view[i + 2] != u','))
        return false;
    qsizetype k = i + 3;
    qint64 fontNumber = 0;
    if (!ReadNumber(view, k, false, fontNumber))
        return false;
    if (k < n && view[k] == u' ')
        ++k; // the delimiter of the control word
    // Font 304 means character set 204. Numbers below 100 reach this lookup too and are turned
    // away below.
    const int codePage = CharsetToCodePage(int(fontNumber - kCharsetFontBase));
    QByteArray bytes;
    // The bytes are gathered first and converted together, because in a double-byte code page one
    // character can be spread over two escapes.
    for (int byte = HexEscapeAt(view, k); byte >= 0; byte = HexEscapeAt(view, k)) {
        bytes.append(char(byte));
        k += 4;
    }
    if (bytes.isEmpty() || fontNumber < kCharsetFontBase || codePage == 0 || !IsCodePageSupported(codePage))
        return false;
    characters = CodePageToUnicode(codePage, bytes);
    bytesRead = int(bytes.size());
    // When other text follows the escapes, end stops before it and closed is false;
    // ExpandCharsetRuns then writes the opening brace again, so that the group's later "}" keeps
    // its partner.
    closed = k < n && view[k] == u'}';
    end = closed ? k + 1 : k;
    return true;
}

// Replaces "\uN" escapes with a "?" or "\'hh" fallback by their characters.
void DecodeAnyUnicodeEscapes(QString& text)
{
    // Escapes with "\'hh" fallbacks go first; the loop below then handles those followed by "?",
    // which that call leaves alone.
    DecodeUnicodeEscapes(text);
    QString out;
    const QStringView view(text);
    qsizetype i = 0;
    bool changed = false;
    while (i < view.size()) {
        if (view[i] == u'\\' && !IsBackslashEscaped(view, i) && i + 1 < view.size() && view[i + 1] == u'u') {
            qsizetype k = i + 2;
            qint64 code = 0;
            // Signed and unsigned spellings are both taken: -3913 and 61623 give the same
            // character. One beyond 16 bits arrives as two escapes, whose halves end up side by
            // side as a surrogate pair.
            if (ReadNumber(view, k, true, code) && code >= -32768 && code <= 65535 && code != 0) {
                if (k < view.size() && view[k] == u' ')
                    ++k;
                if (k < view.size() && view[k] == u'?') {
                    out.append(QChar(char16_t(code < 0 ? code + 65536 : code)));
                    i = k + 1;
                    changed = true;
                    continue;
                }
            }
        }
        out.append(view[i++]);
    }
    if (changed)
        text = out;
}

// One bracketed code: [open, close] positions of "[" and "]".
struct Code {
    // Both are inclusive indexes into the scanned text, so a code's length is close - open + 1.
    // They go stale once the text before them changes length.
    qsizetype open;
    qsizetype close;
};

// The bracketed codes of a text, in order.
QList<Code> FindCodes(const QString& text)
{
    QList<Code> codes;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] != u'[' || IsEscapedCharAt(text, int(i))) {
            ++i;
            continue;
        }
        qsizetype close = i + 1;
        if (close + 1 < n && text[close] == u']' && text[close + 1] == u']') {
            codes.append(Code{i, close + 1}); // "[]]" holds a "]"
            i = close + 2;
            continue;
        }
        while (close < n && (text[close] != u']' || IsEscapedCharAt(text, int(close))))
            ++close;
        // With no closing bracket left, no later "[" can form a code either.
        if (close >= n)
            break;
        const QStringView inner = QStringView(text).mid(i + 1, close - i - 1);
        // The length counts both brackets: 30 characters between them make 32, and then a colon is
        // required. A rejected stretch is skipped whole, including any "[" inside it.
        if (close - i + 1 >= kLongCode && !inner.contains(u':')) {
            i = close + 1;
            continue;
        }
        codes.append(Code{i, close});
        i = close + 1;
    }
    return codes;
}

} // namespace

// Pairs with IndexEntryClosing for the same format; the caller's text goes between. In HTML, "7"
// in between gives <a name="idx7"></a>. Formats other than RTF and HTML get an empty string from
// both.
QString RtfOutput::IndexEntryOpening(int outputFormat)
{
    if (outputFormat == kOutputRtf)
        return QStringLiteral("\\xe \\v {");
    if (outputFormat == kOutputHtml)
        return QStringLiteral("<a name=\"idx");
    return QString();
}

QString RtfOutput::IndexEntryClosing(int outputFormat)
{
    if (outputFormat == kOutputRtf)
        return QStringLiteral("}");
    if (outputFormat == kOutputHtml)
        return QStringLiteral("\"></a>");
    return QString();
}

// ---- Field codes -------------------------------------------------------------

void MarkupToColouredRtf(QString& text, unsigned flags)
{
    const QList<Code> codes = FindCodes(text);
    if (codes.isEmpty())
        return;
    const COptionsDoc& options = GetOptionsDoc();
    // A colour whose low 24 bits are zero uses entry 0 of the colour table; otherwise known codes
    // use entry 2 and unknown ones entry 3, which the surrounding document's table has to define.
    const QString known = (options.FieldCodes & 0xFFFFFF) == 0 ? QStringLiteral("{\\cf0 ") : QStringLiteral("{\\cf2 ");
    const QString unknown = (options.UnknownCodes & 0xFFFFFF) == 0 ? QStringLiteral("{\\cf0 ") : QStringLiteral("{\\cf3 ");
    static const QStringView kFormatCodes[] = {u"BOLD", u"ITAL", u"UNDL", u"CR", u"TAB"};
    QString out;
    // Colouring adds seven characters per code, six for the opening group and one for "}", so
    // eight each is enough without growing.
    out.reserve(text.size() + codes.size() * 8);
    qsizetype copied = 0;
    for (const Code& code : codes) {
        const QString bracketed = text.mid(code.open, code.close - code.open + 1);
        const QStringView inner = QStringView(bracketed).mid(1, bracketed.size() - 2);
        bool leave = false;
        if (flags & kColourSkipFormatCodes) {
            // Matches by prefix and case, so a longer code that begins with one of these words is
            // left uncoloured as well.
            for (QStringView word : kFormatCodes)
                leave = leave || inner.startsWith(word);
        }
        out += QStringView(text).mid(copied, code.open - copied);
        if (leave) {
            out += bracketed;
        } else {
            out += IsKnownFieldCode(bracketed, flags & ~kColourSkipFormatCodes) ? known : unknown;
            out += bracketed;
            out += u'}';
        }
        copied = code.close + 1;
    }
    out += QStringView(text).mid(copied);
    text = out;
}

// Adds to used without clearing it, so several texts can be collected in one map. The slots are
// the keys, each set to 0; the result is 1 or 0, not a count.
int MarkUsedFieldCodes(const QString& text, QMap<qint64, int>& used)
{
    int found = 0;
    for (const Code& code : FindCodes(text)) {
        QString name;
        int number = 0;
        qint64 slot = 0;
        if (ParseNumberedFieldCode(text.mid(code.open, code.close - code.open + 1), name, number, slot)) {
            used[slot] = 0;
            found = 1;
        }
    }
    return found;
}

// A positive newNumber replaces the number, 0 removes the code, and a negative one puts in what
// expand returns, or nothing without expand. Returns how many codes matched.
int RenumberFieldCode(QString& text, const QString& code, int oldNumber, int newNumber,
                      const std::function<QString(const QString&)>& expand)
{
    const QString wanted = code.toUpper() == u"LN" ? QStringLiteral("A") : code.toUpper();
    const QString oldText = code + QString::number(oldNumber);
    // A cheap test before scanning. It may pass for "LN30" when "LN3" is wanted; the comparison of
    // parsed numbers below sorts that out.
    if (!text.contains(oldText, Qt::CaseInsensitive))
        return 0;
    int handled = 0;
    const QList<Code> codes = FindCodes(text);
    // Runs from last to first, so that replacing a code leaves the positions of those still to
    // come valid.
    for (auto it = codes.crbegin(); it != codes.crend(); ++it) {
        const QString bracketed = text.mid(it->open, it->close - it->open + 1);
        QString name;
        int number = 0;
        qint64 slot = 0;
        if (!ParseNumberedFieldCode(bracketed, name, number, slot) || name != wanted || number != oldNumber)
            continue;
        ++handled;
        if (newNumber < 0) {
            QString expanded = expand ? expand(bracketed) : QString();
            while (!expanded.isEmpty() && expanded.back().isSpace())
                expanded.chop(1);
            text.replace(it->open, bracketed.size(), expanded);
        } else if (newNumber == 0) {
            text.remove(it->open, bracketed.size());
        } else {
            QString renumbered = bracketed;
            // Just the digits are exchanged, keeping the letters as typed: for "LN" from 3 to 12,
            // "[ln3]" becomes "[ln12]".
            const qsizetype at = renumbered.indexOf(oldText, 0, Qt::CaseInsensitive);
            if (at >= 0)
                renumbered.replace(at + code.size(), oldText.size() - code.size(), QString::number(newNumber));
            text.replace(it->open, bracketed.size(), renumbered);
        }
    }
    return handled;
}

// ---- Breaks, charset runs and escapes ------------------------------------------

void StripBreakControls(QString& text)
{
    for (QStringView word : {QStringView(u"\\par"), QStringView(u"\\line"), QStringView(u"\\tab")}) {
        qsizetype at = 0;
        while ((at = text.indexOf(word, at)) >= 0) {
            const qsizetype after = at + word.size();
            // "\pard", "\linex", "\tabx": another word that begins the same.
            if ((after < text.size() && text[after].isLetter()) || IsBackslashEscaped(text, at)) {
                at = after;
                continue;
            }
            const bool blankFollows = after < text.size() && text[after] == u' ';
            // Words stay separated by one blank: "a\par b" loses the control word and keeps its
            // delimiter, while "a\par\b" gets a blank in its place.
            text.replace(at, word.size(), blankFollows ? QString() : QStringLiteral(" "));
            at += blankFollows ? 0 : 1;
        }
    }
}

// Returns the number of bytes converted, not of characters or runs; at 0 the text is untouched.
int ExpandCharsetRuns(QString& text)
{
    // A run opens with "{\\": only there is one looked for, and the text
    // between runs is copied whole. Most texts have none, and stay as they
    // are without a copy.
    QString out;
    const QStringView view(text);
    const qsizetype n = view.size();
    int converted = 0;
    qsizetype copied = 0; // the text before this is in out
    for (qsizetype i = view.indexOf(u"{\\"); i >= 0 && i < n; i = view.indexOf(u"{\\", i)) {
        qsizetype end = 0;
        QString characters;
        bool closed = false;
        int bytes = 0;
        if (!ReadCharsetRun(view, i, end, characters, closed, bytes)) {
            ++i;
            continue;
        }
        if (converted == 0)
            out.reserve(n);
        out.append(view.mid(copied, i - copied));
        if (!closed)
            out.append(u'{'); // text follows the escapes inside the group: keep the group
        // RTF takes the value as a signed 16-bit number: U+FB01, 64257, is written as -1279.
        for (QChar c : characters)
            out += QStringLiteral("\\u%1?").arg(int(int16_t(c.unicode())));
        converted += bytes;
        i = copied = end;
    }
    if (converted > 0) {
        out.append(view.mid(copied));
        text = out;
    }
    return converted;
}

// Handles just escapes followed by "\'hh" fallbacks and returns how many it replaced; a "?"
// fallback stays as written.
int DecodeUnicodeEscapes(QString& text)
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

// Compares by character value, not by locale, so that names spelled with different escapes can be
// equal. Works on copies; the sign of the result gives the order.
int CompareRichNames(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    QString plainA = a;
    QString plainB = b;
    ExpandCharsetRuns(plainA);
    ExpandCharsetRuns(plainB);
    DecodeAnyUnicodeEscapes(plainA);
    DecodeAnyUnicodeEscapes(plainB);
    return plainA.compare(plainB, Qt::CaseSensitive);
}

// Reads the first "\sl-N" only: "\sl-360" gives 360. A missing, zero or overlong number gives the
// single spacing of 244.
int GetRtfLineSpacing(const QString& rtf)
{
    constexpr int kSingleSpacing = 244;
    const qsizetype at = rtf.indexOf(QLatin1String("\\sl-"));
    if (at < 0)
        return kSingleSpacing;
    qsizetype k = at + 4;
    qint64 value = 0;
    if (!ReadNumber(rtf, k, false, value) || value == 0)
        return kSingleSpacing;
    return int(qMin<qint64>(value, INT32_MAX));
}
