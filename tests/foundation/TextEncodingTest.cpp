/*
 * Checks the conversions between Unicode text and the forms used in output: RTF escapes, HTML
 * references and plain bytes in a code page, together with line wrapping, the way back from RTF
 * and HTML, and the mapping of font charsets to code pages. Most of it is table driven: each case
 * names itself, and the name becomes part of the test name, so it may contain only letters, digits
 * and underscores.
 */
#include <gtest/gtest.h>

#include "foundation/TextEncoding.h"

#include <QBuffer>

namespace {

struct EncodeCase {
    const char* name;
    int format;
    QString text;
    QByteArray bytes;
};

class EscapedText : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EscapedText, WritesFormatEncoding)
{
    const EncodeCase& c = GetParam();
    EXPECT_EQ(EncodeEscapedText(c.format, c.text, 1252), c.bytes);
    // Appended to bytes already there, the same bytes follow them.
    QByteArray after("{\\b x}");
    // The result must not depend on what the buffer holds. A leading line feed, for instance, is
    // decided by the new text alone.
    AppendEscapedText(after, c.format, c.text, 1252);
    EXPECT_EQ(after, "{\\b x}" + c.bytes);
    // WriteEscapedText gets no code page here, and the bytes of plain text depend on one, so that
    // format is left out.
    if (c.format != kOutputText) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(WriteEscapedText(buffer, c.format, c.text));
        EXPECT_EQ(buffer.data(), c.bytes);
    }
}

TEST(EscapedTextPlain, UsesTheCodePageGiven)
{
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // \xC6 escape. The accented letter falls back to its base letter, while one without such a
    // fallback becomes a question mark, as in the next check.
    EXPECT_EQ(EncodeEscapedText(kOutputText, u"\u0416\u00E9"_qs, 1251), QByteArray("\xC6" "e")); // é has no place in 1251
    EXPECT_EQ(EncodeEscapedText(kOutputText, u"\u0416\u00E9"_qs, 1252), QByteArray("?\xE9"));
}

// RTF writes each UTF-16 unit as a signed 16-bit number: U+AC00 is 44032, minus 65536 gives
// -21504, and an emoji needs two escapes. The replacement after it is a hex byte from U+0080 to
// U+00FF and a question mark above. HTML writes one reference per code point and 65533 for a lone
// surrogate. Text starting with plain ASCII gets a line feed in front, unless it starts with a
// line feed or is an RTF document. Plain text is composed first, and marks that remain are
// dropped.
INSTANTIATE_TEST_SUITE_P(Cases, EscapedText, ::testing::Values(
    EncodeCase{"RtfLatin1", kOutputRtf, u"\u00E9"_qs, "\\u233\\'e9"},
    EncodeCase{"RtfCyrillic", kOutputRtf, u"\u0416"_qs, "\\u1046?"},
    EncodeCase{"RtfLatin1Edges", kOutputRtf, u"\u0080\u00FF\u0100"_qs, "\\u128\\'80\\u255\\'ff\\u256?"},
    EncodeCase{"RtfSignedEdges", kOutputRtf, u"\u7FFF\u8000\uFFFD"_qs, "\\u32767?\\u-32768?\\u-3?"},
    EncodeCase{"RtfAsciiFirstGetsLineFeed", kOutputRtf, u"a\u00E9"_qs, "\na\\u233\\'e9"},
    EncodeCase{"RtfDocumentNoLineFeed", kOutputRtf, u"{\\rtf1 x}"_qs, "{\\rtf1 x}"},
    EncodeCase{"RtfLineFeedFirst", kOutputRtf, u"\nx"_qs, "\nx"},
    EncodeCase{"RtfCjkAbove30000", kOutputRtf, u"\u7531"_qs, "\\u30001?"},
    EncodeCase{"RtfHangulIsSigned", kOutputRtf, u"\uAC00"_qs, "\\u-21504?"},
    EncodeCase{"RtfEmojiIsTwoEscapes", kOutputRtf, u"\U0001F600"_qs, "\\u-10179?\\u-8704?"},
    EncodeCase{"HtmlLatin1", kOutputHtml, u"\u00E9"_qs, "&#233;"},
    EncodeCase{"HtmlCyrillic", kOutputHtml, u"\u0416"_qs, "&#1046;"},
    EncodeCase{"HtmlCjk", kOutputHtml, u"\u7531"_qs, "&#30001;"},
    EncodeCase{"HtmlHangul", kOutputHtml, u"\uAC00"_qs, "&#44032;"},
    EncodeCase{"HtmlEmojiOneReference", kOutputHtml, u"x\U0001F600"_qs, "\nx&#128512;"},
    EncodeCase{"HtmlLoneSurrogate", kOutputHtml, QString(QChar(0xD800)), "&#65533;"},
    EncodeCase{"PlainComposes", kOutputText, u"Jose\u0301"_qs, "Jos\xE9"},
    EncodeCase{"PlainDropsMarksItCannotCompose", kOutputText, u"a\u0323b"_qs, "ab"},
    EncodeCase{"PlainUnmappable", kOutputText, u"x\u4E2D"_qs, "x?"},
    EncodeCase{"EmptyWritesNothing", kOutputRtf, u""_qs, ""},
    EncodeCase{"HtmlRunsBetweenEscapes", kOutputHtml, u"ab\u00E9cd\U0001F600e\u0416"_qs, "\nab&#233;cd&#128512;e&#1046;"},
    EncodeCase{"RtfRunsBetweenEscapes", kOutputRtf, u"\u00E9x{\\b y}\u0416z"_qs, "\\u233\\'e9x{\\b y}\\u1046?z"},
    EncodeCase{"HtmlAsciiToTheEnd", kOutputHtml, u"\u00E9 <p>last</p>\n"_qs, "&#233; <p>last</p>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WrapCase {
    const char* name;
    QString text;
    int width;
    QByteArray bytes;
};

class WrappedText : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrappedText, BreaksLines)
{
    const WrapCase& c = GetParam();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteWrappedText(buffer, kOutputText, c.text, c.width));
    EXPECT_EQ(buffer.data(), c.bytes);
}

// At width 8, "one two " fills the line exactly, its blank included. A word longer than the width
// is cut. A line break that falls right at the width must not produce an extra empty line, and CR
// LF followed by \par counts as one break.
INSTANTIATE_TEST_SUITE_P(Cases, WrappedText, ::testing::Values(
    WrapCase{"AtLastBlank", u"one two three"_qs, 8, "one two \nthree\n"},
    WrapCase{"LongWordCut", u"abcdefghij"_qs, 4, "abcd\nefgh\nij\n"},
    WrapCase{"ParagraphMarks", u"a\\par b\r\n\\par c"_qs, 20, "a\nb\nc\n"},
    WrapCase{"LineBreakAtWidth", u"abcd\r\nef"_qs, 4, "abcd\nef\n"},
    WrapCase{"ZeroWidthIsOneLine", u"abc def"_qs, 0, "abc def\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfEscapes, SpecialsAndNonAscii)
{
    QString s = u"a\\b{c}"_qs;
    // The backslashes put in front of the braces must not be doubled in turn, so the backslash has
    // to be handled first or all in one pass.
    EscapeRtfSpecials(s);
    EXPECT_EQ(s, u"a\\\\b\\{c\\}"_qs);

    QString t = u"\u00E9 \u0416 \uAC00"_qs;
    EscapeNonAsciiForRtf(t);
    EXPECT_EQ(t, u"\\u233\\'e9 \\u1046? \\u-21504?"_qs);
}

struct DecodeCase {
    const char* name;
    QString text;
    bool decoded;
    QString result;
};

class RtfUnicodeEscapes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(RtfUnicodeEscapes, Decode)
{
    const DecodeCase& c = GetParam();
    // The output must stay as it was when nothing is decoded, which is why the result column is
    // ignored for those cases.
    QString out = u"untouched"_qs;
    EXPECT_EQ(DecodeRtfUnicodeEscapes(c.text, out), c.decoded);
    EXPECT_EQ(out, c.decoded ? c.result : u"untouched"_qs);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfUnicodeEscapes, ::testing::Values(
    DecodeCase{"Question", u"x\\u1046?y"_qs, true, u"x\u0416y"_qs},
    DecodeCase{"HexReplacement", u"\\u233\\'e9x"_qs, true, u"\u00E9x"_qs},
    DecodeCase{"NonAsciiReplacement", u"\\u233\u00E9x"_qs, true, u"\u00E9x"_qs},
    DecodeCase{"DelimiterBlank", u"\\u233 ?x"_qs, true, u"\u00E9x"_qs},
    DecodeCase{"Negative", u"\\u-21504?"_qs, true, u"\uAC00"_qs},
    DecodeCase{"SurrogatePair", u"\\u-10179?\\u-8704?"_qs, true, u"\U0001F600"_qs},
    DecodeCase{"FollowedByControlWord", u"\\u1046\\par"_qs, true, u"\u0416\\par"_qs},
    DecodeCase{"EscapedBackslashLeftAlone", u"a\\\\u1046?"_qs, false, u""_qs},
    DecodeCase{"EscapedBackslashThenEscape", u"\\\\\\u1046?"_qs, true, u"\\\\\u0416"_qs},
    DecodeCase{"NoEscape", u"\\ul plain"_qs, false, u""_qs},
    DecodeCase{"EndsInsideEscape", u"ab\\u1046"_qs, false, u""_qs},
    DecodeCase{"ZeroKept", u"\\u0?"_qs, true, u"\\u0?"_qs}),
    [](const auto& info) { return std::string(info.param.name); });

struct HtmlCase {
    const char* name;
    QString html;
    QString plain;
};

class HtmlToPlain : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlToPlain, Converts)
{
    QString s = GetParam().html;
    HtmlToPlainText(s);
    EXPECT_EQ(s, GetParam().plain);
}

// A line break in the source is mere white space: with the indentation after it, it becomes one
// blank, or nothing right after a <br>. Entities are replaced in a single pass, so "&amp;amp;"
// yields "&amp;" and is not decoded again.
INSTANTIATE_TEST_SUITE_P(Cases, HtmlToPlain, ::testing::Values(
    HtmlCase{"LineBreak", u"one<br>two"_qs, u"one\r\ntwo"_qs},
    HtmlCase{"SelfClosingLineBreak", u"one<BR/>two"_qs, u"one\r\ntwo"_qs},
    HtmlCase{"ParagraphWithAttributes", u"<p class=\"x\">Para</p>"_qs, u"\r\n\r\nPara"_qs},
    HtmlCase{"Heading", u"<h2>T</h2>x"_qs, u"\r\n\r\nTx"_qs},
    HtmlCase{"OtherTagsAndLineBreaks", u"<b>x</b>\r\n  y"_qs, u"x y"_qs},
    HtmlCase{"LineFeedAfterTag", u"<br>\nx"_qs, u"\r\nx"_qs},
    HtmlCase{"Entities", u"&lt;b&gt; &amp;amp; &quot;q&quot;&nbsp;x"_qs, u"<b> &amp; \"q\" x"_qs},
    HtmlCase{"UnclosedTagKept", u"a < b"_qs, u"a < b"_qs}),
    [](const auto& info) { return std::string(info.param.name); });

// The count may be smaller than the number of bytes, to cut a sequence short.
struct Utf8Case {
    const char* name;
    QByteArray bytes;
    qsizetype count;
    QString html;
};

class Utf8ToHtml : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToHtml, Converts)
{
    const Utf8Case& c = GetParam();
    // Only the counted bytes may be read, whatever follows them.
    EXPECT_EQ(Utf8ToHtmlText(QByteArrayView(c.bytes.constData(), c.count)), c.html);
}

// A valid sequence becomes a decimal reference: C3 A9 is 3 * 64 + 41 = 233. A "<" given as one
// byte passes through as markup, but one decoded from two bytes is written as "&lt;". Bytes of a
// broken or cut sequence are copied one by one as Latin-1 characters, and so is a sequence that
// decodes to zero.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToHtml, ::testing::Values(
    Utf8Case{"Ascii", "a<b", 3, u"a<b"_qs},
    Utf8Case{"TwoBytes", "\xC3\xA9", 2, u"&#233;"_qs},
    Utf8Case{"ThreeBytes", "\xE2\x82\xAC", 3, u"&#8364;"_qs},
    Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", 4, u"&#128512;"_qs},
    Utf8Case{"NoBreakSpace", "\xC2\xA0", 2, u"&nbsp;"_qs},
    Utf8Case{"OverlongBracketEscaped", "\xC0\xBC", 2, u"&lt;"_qs},
    Utf8Case{"SequenceCutByCount", "\xC3\xA9", 1, u"\u00C3"_qs},
    Utf8Case{"FourByteCutByCount", "\xF0\x9F\x98\x80", 3, u"\u00F0\u009F\u0098"_qs},
    Utf8Case{"BadContinuation", "\xC3(", 2, u"\u00C3("_qs},
    Utf8Case{"DecodedZeroCopiesLead", "\xC0\x80", 2, u"\u00C0\u0080"_qs}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Charsets, CodePageMapping)
{
    const std::pair<int, int> table[] = {{0, 1252}, {128, 932}, {129, 949}, {134, 936}, {136, 950},
        {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {238, 1250}};
    for (auto [charset, cp] : table) {
        EXPECT_EQ(CharsetToCodePage(charset), cp) << charset;
        EXPECT_EQ(CodePageToCharset(cp), charset) << cp;
    }
    EXPECT_EQ(CharsetToCodePage(2), 0); // symbol fonts have no code page
    EXPECT_EQ(CharsetToCodePage(163), 1258);
    EXPECT_EQ(CharsetToCodePage(77777), 0);
    // An unknown code page cannot give 0, since 0 is the charset of code page 1252; it gives 1,
    // the default charset. In the other direction 0 does mean that there is none.
    EXPECT_EQ(CodePageToCharset(12345), 1);
    EXPECT_EQ(GetAnsiCharset(), 0);
}

struct ParCase {
    const char* name;
    QString rtf;
    QString result;
};

class ParToLine : public ::testing::TestWithParam<ParCase> {};

TEST_P(ParToLine, Rewrites)
{
    QString s = GetParam().rtf;
    ParToLineBreaks(s);
    EXPECT_EQ(s, GetParam().result);
}

// Only the complete control word \par is replaced, and its delimiting blank stays. \pard and
// \pararsid12 merely begin with the same letters, and after an escaped backslash "par" is ordinary
// text.
INSTANTIATE_TEST_SUITE_P(Cases, ParToLine, ::testing::Values(
    ParCase{"WithBlank", u"a\\par b"_qs, u"a\\line b"_qs},
    ParCase{"ParagraphResetStays", u"\\pard\\plain x\\par"_qs, u"\\pard\\plain x\\line"_qs},
    ParCase{"BeforeControlWord", u"x\\par\\pard y"_qs, u"x\\line\\pard y"_qs},
    ParCase{"EscapedBackslashProtected", u"\\\\par x"_qs, u"\\\\par x"_qs},
    ParCase{"LongerWordStays", u"\\pararsid12 x"_qs, u"\\pararsid12 x"_qs}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
