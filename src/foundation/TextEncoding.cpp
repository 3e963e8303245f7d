/*
 * Turns text into the bytes of an RTF, HTML or plain output and undoes parts of that again. The
 * encoding functions meet in AppendEscapedText, which sends RTF and HTML to AppendMarkup, whose
 * result is pure ASCII, and other formats to EncodePlain, whose result depends on a code page. The
 * remaining functions rewrite RTF or HTML text held in strings and map font character sets to code
 * pages and back. Nothing is kept between calls; the shared data are constant tables.
 */
#include "foundation/TextEncoding.h"

#include "foundation/AsciiChars.h"
#include "foundation/Languages.h"
#include "platform/CodePages.h"

#include <QIODevice>

#include <charconv>

namespace {

// For a code page iconv lacks: Windows Western European.
constexpr int kDefaultAnsiCodePage = 1252;

} // namespace

// The result is a code page the converter supports: the one of the default language, or 1252 when
// that one is not available. AppendEscapedText relies on this for its own fallback and does not
// test the result again.
int SystemAnsiCodePage()
{
    const int cp = GetAnsiCodePage(GetDefaultLanguage(false));
    return IsCodePageSupported(cp) ? cp : kDefaultAnsiCodePage;
}

namespace {

// One row of the two lookup tables below, which are read in both directions. A charset or a code
// page should therefore occur once, as the first match wins.
struct CharsetCodePage {
    int charset;
    int codePage;
};

// The character sets every font table uses, first.
constexpr CharsetCodePage kCharsetTable[] = {
    {0, 1252}, {128, 932}, {129, 949}, {134, 936}, {136, 950}, {161, 1253},
    {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {238, 1250},
};

// Further pairs the system knows (Vietnamese, Thai).
constexpr CharsetCodePage kSystemCharsets[] = {{163, 1258}, {222, 874}};

// The escapes of characters outside ASCII, written with the digits formed
// here: a text of a report has thousands of them.
void AppendDecimal(QByteArray& out, int value)
{
    // A 32-bit int takes at most 11 characters with its sign, so to_chars cannot run out of room
    // and its error code is not looked at.
    char digits[16];
    const auto made = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, made.ptr - digits);
}

// "&#N;"
void AppendHtmlReference(QByteArray& out, int codePoint)
{
    out.append("&#", 2);
    AppendDecimal(out, codePoint);
    out.append(';');
}

// "\uN\'hh" for a character of the first 256, "\uN?" above.
void AppendRtfEscape(QByteArray& out, char16_t c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.append("\\u", 2);
    if (c < 256) {
        AppendDecimal(out, int(c));
        const char fallback[4] = {'\\', '\'', kHex[(c >> 4) & 0xF], kHex[c & 0xF]};
        out.append(fallback, 4);
    } else {
        AppendDecimal(out, int(int16_t(c)));
        out.append('?');
    }
}

void AppendMarkup(QByteArray& out, int outputFormat, QStringView text)
{
    // A reserve of the exact size to come would undo the growth of a
    // buffer that texts are appended to one after another.
    if (out.isEmpty())
        out.reserve(text.size() + 16);
    // front() needs a text that is not empty, which AppendEscapedText ensures. A line feed goes in
    // front of a text that starts with ASCII, unless it starts with one already or with an RTF
    // header, which has to stay at the very beginning.
    const char16_t first = text.front().unicode();
    if (first < 128 && first != u'\n' && !text.startsWith(QLatin1String("{\\rtf1")))
        out.append('\n');
    const qsizetype n = text.size();
    const QChar* data = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c < 128) {
            // A run of ASCII goes in at once.
            qsizetype end = i + 1;
            while (end < n && data[end].unicode() < 128)
                ++end;
            const qsizetype at = out.size();
            out.resize(at + (end - i));
            char* to = out.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *to++ = char(data[k].unicode());
            // The loop's own ++i then moves to the first character behind the run.
            i = end - 1;
        } else if (outputFormat == kOutputHtml) {
            // HTML references name whole code points, so a surrogate pair is joined first: D83D
            // DE00 becomes &#128512;. The low half is consumed here, and a half without its
            // partner becomes U+FFFD, written &#65533;.
            char32_t cp = c;
            if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
                cp = QChar::surrogateToUcs4(c, text[++i].unicode());
            else if (QChar::isSurrogate(c))
                cp = 0xFFFD;
            AppendHtmlReference(out, int(cp));
        } else {
            // RTF's \u takes a signed 16-bit number; a pair of surrogates
            // is written as two escapes.
            AppendRtfEscape(out, c);
        }
    }
}

// Composed where the code page has the composed letter; otherwise the base
// letter without its marks, and '?' for what the code page lacks.
QByteArray EncodePlain(QStringView text, int codePage)
{
    // Composing first lets an "e" followed by U+0301 become the single letter U+00E9, which code
    // page 1252 has. If the whole text converts without loss, the slower loop below is not needed.
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    bool lossy = false;
    QByteArray whole = CodePageFromUnicode(codePage, composed, &lossy);
    if (!lossy)
        return whole;
    QByteArray out;
    const qsizetype n = composed.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A surrogate pair is converted as one unit, since neither half is a character by itself.
        const qsizetype len = composed[i].isHighSurrogate() && i + 1 < n && composed[i + 1].isLowSurrogate() ? 2 : 1;
        const QString one = composed.mid(i, len);
        i += len - 1;
        // Marks still separate after composition have no composed form with their letter, so they
        // are dropped and the letter stays.
        if (one[0].category() == QChar::Mark_NonSpacing)
            continue;
        bool oneLossy = false;
        QByteArray bytes = CodePageFromUnicode(codePage, one, &oneLossy);
        if (oneLossy) {
            // The letter is decomposed and its marks are removed: U+01CE, an "a" with caron,
            // becomes "a" in code page 1252. When that changes nothing, the bytes of the first
            // conversion are kept.
            QString base = one.normalized(QString::NormalizationForm_D);
            base.removeIf([](QChar ch) { return ch.category() == QChar::Mark_NonSpacing; });
            if (!base.isEmpty() && base != one)
                bytes = CodePageFromUnicode(codePage, base);
        }
        out.append(bytes);
    }
    return out;
}

} // namespace

QByteArray EncodeEscapedText(int outputFormat, QStringView text, int ansiCodePage)
{
    QByteArray out;
    AppendEscapedText(out, outputFormat, text, ansiCodePage);
    return out;
}

void AppendEscapedText(QByteArray& out, int outputFormat, QStringView text, int ansiCodePage)
{
    if (text.isEmpty())
        return;
    // The code page plays no part for these two formats, because characters outside ASCII are
    // written as numbers.
    if (outputFormat == kOutputRtf || outputFormat == kOutputHtml)
        return AppendMarkup(out, outputFormat, text);
    if (ansiCodePage == 0 || !IsCodePageSupported(ansiCodePage))
        ansiCodePage = SystemAnsiCodePage();
    out += EncodePlain(text, ansiCodePage);
}

bool WriteEscapedText(QIODevice& out, int outputFormat, QStringView text)
{
    const QByteArray bytes = EncodeEscapedText(outputFormat, text);
    // An empty text succeeds without a write; a write that takes fewer bytes than given counts as
    // a failure.
    return bytes.isEmpty() || out.write(bytes) == bytes.size();
}

bool WriteWrappedText(QIODevice& out, int outputFormat, QStringView text, int lineWidth)
{
    QString t = text.toString();
    // The longer form has to go first. Otherwise the second replacement would turn its \par into
    // another break, and one paragraph end would give two line ends.
    t.replace(QLatin1String("\r\n\\par "), QLatin1String("\r\n"));
    t.replace(QLatin1String("\\par "), QLatin1String("\r\n"));
    const qsizetype n = t.size();
    // A width of zero or less means no wrapping: n + 1 is more than any remainder, so lines end at
    // breaks or at the end of the text.
    const qsizetype width = lineWidth > 0 ? lineWidth : n + 1;
    bool ok = true;
    qsizetype pos = 0;
    while (pos < n) {
        const QStringView piece = QStringView(t).mid(pos, width);
        // A line break directly after a full piece ends that line too.
        const qsizetype br = QStringView(t).mid(pos, width + 2).indexOf(QLatin1String("\r\n"));
        QStringView line;
        if (br >= 0 && br <= width) {
            line = piece.left(br);
            pos += br + 2;
        } else if (n - pos < width) {
            line = piece;
            pos = n;
        } else {
            // The line ends behind the last blank of the piece, which stays on it. With width 6,
            // "one two three" is cut into "one ", "two " and "three". A piece without a blank is
            // cut at the full width, so pos advances in every round.
            const qsizetype blank = piece.lastIndexOf(u' ');
            const qsizetype len = blank >= 0 ? blank + 1 : width;
            line = piece.left(len);
            pos += len;
        }
        // The write stands before "&& ok" so that later lines are still attempted after a failure,
        // while the result stays false.
        ok = WriteEscapedText(out, outputFormat, line) && ok;
        ok = out.write("\n", 1) == 1 && ok;
    }
    return ok;
}

void EscapeRtfSpecials(QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : std::as_const(text)) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out.append(u'\\');
        out.append(c);
    }
    text = out;
}

// ASCII passes unchanged, backslashes and braces included, so RTF control words in the text
// survive. The escapes have the form AppendRtfEscape writes, and DecodeRtfUnicodeEscapes reads
// them back.
void EscapeNonAsciiForRtf(QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (QChar ch : std::as_const(text)) {
        const char16_t c = ch.unicode();
        if (c < 128)
            out.append(ch);
        else if (c < 256)
            out.append(QString::asprintf("\\u%d\\'%02x", int(c), int(c)));
        else
            out.append(QString::asprintf("\\u%d?", int(int16_t(c))));
    }
    text = out;
}

bool DecodeRtfUnicodeEscapes(QStringView text, QString& out)
{
    const qsizetype n = text.size();
    QString result;
    result.reserve(n);
    bool any = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const bool candidate = c == u'\\' && i + 1 < n && text[i + 1] == u'u' && !IsBackslashEscaped(text, i);
        qsizetype d = i + 2;
        const bool negative = candidate && d < n && text[d] == u'-';
        if (negative)
            ++d;
        const qsizetype digitsStart = d;
        while (candidate && d < n && text[d].isDigit() && text[d].unicode() < 128)
            ++d;
        if (!candidate || d == digitsStart) {
            if (c == u'\\' && i + 1 < n && text[i + 1] == u'\\') {
                result.append(text.mid(i, 2)); // an escaped backslash
                i += 2;
            } else {
                result.append(c);
                ++i;
            }
            continue;
        }
        any = true;
        // Returning here also guarantees that text[i] can be read once i has moved to d.
        if (d >= n)
            return false; // the text ends inside the escape
        long long value = 0;
        // Stopping after 12 digits keeps value far from overflowing; further digits are still
        // skipped, because d is already behind them.
        for (qsizetype k = digitsStart; k < d && k < digitsStart + 12; ++k)
            value = value * 10 + (text[k].unicode() - u'0');
        if (negative)
            value = -value;
        // The double remainder brings negative numbers into 0 to 65535: -3 becomes 65533, the
        // reverse of the signed form used in writing.
        const char16_t unit = char16_t(((value % 65536) + 65536) % 65536);
        // A null character is not put into the result; the escape stays as written.
        if (unit == 0) {
            result.append(text.mid(i, d - i));
            i = d;
            continue;
        }
        result.append(QChar(unit));
        i = d;
        if (text[i] == u' ')
            ++i; // the delimiter of the control word
        // One replacement character: a plain character or a "\'hh" escape.
        if (i + 3 < n && text[i] == u'\\' && text[i + 1] == u'\'' && HexDigitValue(text[i + 2]) >= 0
            && HexDigitValue(text[i + 3]) >= 0)
            i += 4;
        else if (i < n && text[i] != u'\\' && text[i] != u'{' && text[i] != u'}')
            ++i;
    }
    if (!any)
        return false;
    out = result;
    return true;
}

void HtmlToPlainText(QString& text)
{
    QString s = text;
    // Line ends in HTML source count as blanks. They are turned before runs of blanks are
    // collapsed, so a line end next to a blank leaves one blank.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    QString collapsed;
    collapsed.reserve(s.size());
    for (QChar c : std::as_const(s)) {
        if (c == u' ' && collapsed.endsWith(u' '))
            continue;
        collapsed.append(c);
    }
    QString out;
    out.reserve(collapsed.size());
    const qsizetype n = collapsed.size();
    qsizetype i = 0;
    while (i < n) {
        if (collapsed[i] != u'<') {
            out.append(collapsed[i++]);
            continue;
        }
        const qsizetype close = collapsed.indexOf(u'>', i + 1);
        if (close < 0) {
            out.append(QStringView(collapsed).mid(i)); // not a tag after all
            break;
        }
        const QStringView tag = QStringView(collapsed).mid(i + 1, close - i - 1);
        qsizetype len = 0;
        // The name stops at a digit, blank, "=", tab or a later slash: "h2" gives "h" and "br/"
        // gives "br". A slash in first place is kept, so "/p" differs from "p" and closing tags
        // add no break.
        while (len < tag.size() && !QStringView(u"123456 =\t").contains(tag[len])
               && !(len > 0 && tag[len] == u'/'))
            ++len;
        const QString name = tag.left(len).toString().toLower();
        if (name == u"br")
            out.append(QLatin1String("\r\n"));
        else if (name == u"p" || name == u"h")
            out.append(QLatin1String("\r\n\r\n"));
        i = close + 1;
        while (i < n && (collapsed[i] == u'\r' || collapsed[i] == u'\n'))
            ++i;
    }
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // This has to come last: "&amp;lt;" must end as "&lt;", and decoding the ampersand earlier
    // would make it "<".
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text = out;
}

// Bytes of ASCII are copied as they are, so tags in the input remain tags; longer sequences become
// references. C3 A9 gives (3 << 6) | 0x29 = 233, written &#233;.
QString Utf8ToHtmlText(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = b[i];
        int len = 1;
        char32_t value = lead;
        // The longest form is tested first, because a four-byte lead also passes the masks of the
        // shorter ones.
        if ((lead & 0xF0) == 0xF0) {
            len = 4;
            value = lead & 0x07;
        } else if ((lead & 0xE0) == 0xE0) {
            len = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xC0) == 0xC0) {
            len = 2;
            value = lead & 0x1F;
        }
        // The length test keeps the loop below from reading past the end when the last sequence is
        // cut short.
        bool decoded = len > 1 && i + len <= n && lead < 0xF8;
        for (int k = 1; decoded && k < len; ++k) {
            if ((b[i + k] & 0xC0) != 0x80)
                decoded = false;
            else
                value = (value << 6) | (b[i + k] & 0x3F);
        }
        if (decoded && (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
            decoded = false;
        if (!decoded) {
            // A byte that starts no whole sequence stands for itself.
            out.append(QChar(char16_t(lead)));
            ++i;
            continue;
        }
        i += len;
        switch (value) {
        case u'"': out.append(QLatin1String("&quot;")); break;
        case u'&': out.append(QLatin1String("&amp;")); break;
        case u'<': out.append(QLatin1String("&lt;")); break;
        case u'>': out.append(QLatin1String("&gt;")); break;
        case 0xA0: out.append(QLatin1String("&nbsp;")); break;
        default: out.append(QStringLiteral("&#%1;").arg(uint(value))); break;
        }
    }
    return out;
}

int CharsetToCodePage(int charset)
{
    for (const CharsetCodePage& p : kCharsetTable) {
        if (p.charset == charset)
            return p.codePage;
    }
    for (const CharsetCodePage& p : kSystemCharsets) {
        if (p.charset == charset)
            return p.codePage;
    }
    // 0 means unknown; given to AppendEscapedText as code page, it selects the system one.
    return 0;
}

int CodePageToCharset(int codePage)
{
    for (const CharsetCodePage& p : kCharsetTable) {
        if (p.codePage == codePage)
            return p.charset;
    }
    for (const CharsetCodePage& p : kSystemCharsets) {
        if (p.codePage == codePage)
            return p.charset;
    }
    // 1 stands in neither table, so it cannot be confused with a found charset.
    return 1;
}

int GetAnsiCharset()
{
    const int cp = SystemAnsiCodePage();
    // Just the first table is searched here, so code page 1258 gives 1, where CodePageToCharset
    // gives 163.
    for (const CharsetCodePage& p : kCharsetTable) {
        if (p.codePage == cp)
            return p.charset;
    }
    return 1;
}

void ParToLineBreaks(QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != u'\\') {
            out.append(text[i++]);
            continue;
        }
        if (i + 1 < n && text[i + 1] == u'\\') {
            out.append(QLatin1String("\\\\")); // an escaped backslash, not a control word
            i += 2;
            continue;
        }
        // Only the word "par" itself: "\pard" and other words that begin
        // with it stay.
        if (QStringView(text).mid(i + 1, 3) == u"par" && (i + 4 >= n || !IsAsciiLetter(text[i + 4]))) {
            // What follows the word is copied later, so its delimiter stays: "a\par b" becomes
            // "a\line b".
            out.append(QLatin1String("\\line"));
            i += 4;
            continue;
        }
        out.append(text[i++]);
    }
    text = out;
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Counts the backslashes directly before i. They pair up from the left, so an odd number leaves
// one that escapes the character at i: one before it escapes, two do not.
bool IsBackslashEscaped(QStringView text, qsizetype i)
{
    qsizetype run = 0;
    while (i - run - 1 >= 0 && text[i - run - 1] == u'\\')
        ++run;
    return run % 2 == 1;
}
