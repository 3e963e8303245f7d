/*
 * Checks how RTF and plain text are turned into readable text, formatting runs and cut-out ranges,
 * on small inputs written inline. Two tables of cases drive parameterised tests: one reads the
 * same input through a reader object and through a free length function, which must agree, and the
 * other cuts a range out of the source in place. Separate tests push nesting, font tables and tab
 * stops past their limits. A recording subclass captures the reader's state at the moment text is
 * delivered, because flags and tab stops change as reading goes on.
 */
#include <gtest/gtest.h>

#include "foundation/RichText.h"
#include "foundation/RtfDocumentReader.h"
#include "foundation/RtfPlainTextReader.h"

#include <utility>
#include <vector>

namespace {

struct PlainCase {
    const char* name;
    QString rich;
    QString plain;
    // Expected return value of Read. False does not mean no text: "Truncated" still expects "abc"
    // from a document whose closing brace is missing.
    bool wellFormed;
};

class RtfPlainText : public ::testing::TestWithParam<PlainCase> {};

TEST_P(RtfPlainText, Renders)
{
    const PlainCase& c = GetParam();
    CRtfPlainTextReader reader;
    EXPECT_EQ(reader.Read(c.rich), c.wellFormed) << qPrintable(reader.ErrorText());
    EXPECT_EQ(reader.PlainText(), c.plain);
    // Checked for malformed input as well. The length is in UTF-16 units, so "SurrogatePair", one
    // visible character, counts as 2.
    EXPECT_EQ(GetPlainTextLength(c.rich), c.plain.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfPlainText, ::testing::Values(
    PlainCase{"Simple", u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Hello \\b world\\b0 .\\par\n}"_qs,
              u"Hello world."_qs, true},
    PlainCase{"AnsiByte", u"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}"_qs, u"caf\u00E9"_qs, true},
    // Written on a Macintosh: the same bytes mean other letters (0x8E is é,
    // 0x8A ä, 0x9F ü, 0xA5 a bullet; in 1252 they would be Ž, Š, Ÿ, ¥).
    PlainCase{"MacRoman", u"{\\rtf1\\mac caf\\'8e \\'a5 \\'8a}"_qs, u"caf\u00E9 \u2022 \u00E4"_qs, true},
    PlainCase{"AnsiCodePageMacRoman", u"{\\rtf1\\ansi\\ansicpg10000 \\'8a\\'9f}"_qs, u"\u00E4\u00FC"_qs, true},
    PlainCase{"WindowsAfterMac", u"{\\rtf1\\mac\\ansi \\'8a}"_qs, u"\u0160"_qs, true},
    PlainCase{"FontCharsetDecidesBytes",
              u"{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1\\'c6\\'e8\\f0\\'e9}"_qs,
              u"\u0416\u0438\u00E9"_qs, true},
    PlainCase{"DoubleByteFont", u"{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'93\\'fa\\'96\\'7b}"_qs,
              u"\u65E5\u672C"_qs, true},
    PlainCase{"UnicodeEscapes", u"{\\rtf1\\uc1\\u1046?\\u-21504?\\uc2\\u30001\\'81\\'82x}"_qs,
              u"\u0416\uAC00\u7531x"_qs, true},
    PlainCase{"DefaultOneReplacement", u"{\\rtf1 \\u233\\'e9x}"_qs, u"\u00E9x"_qs, true},
    PlainCase{"ReplacementEndsAtGroup", u"{\\rtf1\\uc3 {\\u233?}x}"_qs, u"\u00E9x"_qs, true},
    PlainCase{"SurrogatePair", u"{\\rtf1 \\u-10179?\\u-8704?}"_qs, u"\U0001F600"_qs, true},
    PlainCase{"SkippedDestinations",
              u"{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}{\\*\\generator Riched20;}{\\info{\\title T}}A{\\*\\unknown hidden}B}"_qs,
              u"AB"_qs, true},
    PlainCase{"FieldResultOnly", u"{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}"_qs, u"link"_qs, true},
    PlainCase{"Escapes", u"{\\rtf1 a\\\\b\\{c\\}\\~d\\tab e\\line f\\emdash}"_qs,
              u"a\\b{c}\u00A0d\te\nf\u2014"_qs, true},
    PlainCase{"Binary", u"{\\rtf1 a\\bin3 x}zb}"_qs, u"ab"_qs, true},
    PlainCase{"BinaryLongerThanText", u"{\\rtf1 a\\bin999999 xyz}"_qs, u"a"_qs, false},
    PlainCase{"NegativeBinary", u"{\\rtf1 a\\bin-5 b}"_qs, u"ab"_qs, true},
    PlainCase{"Paragraphs", u"{\\rtf1 one\\par two\\par\\par}"_qs, u"one\ntwo\n"_qs, true},
    PlainCase{"PlainText", u"line1\r\nline2\rx"_qs, u"line1\nline2\nx"_qs, true},
    PlainCase{"TextAfterDocumentIgnored", u"{\\rtf1 a}}b"_qs, u"a"_qs, true},
    PlainCase{"Truncated", u"{\\rtf1 abc"_qs, u"abc"_qs, false},
    PlainCase{"BrokenHexEscape", u"{\\rtf1 a\\'zzb\\'"_qs, u"azzb"_qs, false},
    PlainCase{"BackslashAtEnd", u"{\\rtf1 a\\"_qs, u"a"_qs, false},
    PlainCase{"HugeParameters", u"{\\rtf1\\uc99999999999999 {\\u99999999999999?x}\\f-99999999999 y}"_qs,
              u"\uFFFFy"_qs, true},
    PlainCase{"Empty", u""_qs, u""_qs, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Too many open groups make Read report failure, yet the text before, inside and after them must
// survive. "c" comes out only if the closing braces still pair up with groups too deep to keep,
// since text after the document's last brace is ignored.
TEST(RtfDocumentReader, DeepNestingIsBestEffort)
{
    QString rtf = u"{\\rtf1 a"_qs;
    for (int i = 0; i < 2000; ++i)
        rtf += u'{';
    rtf += u"b"_qs;
    for (int i = 0; i < 2000; ++i)
        rtf += u'}';
    rtf += u"c}"_qs;
    CRtfPlainTextReader reader;
    EXPECT_FALSE(reader.Read(rtf));
    EXPECT_FALSE(reader.ErrorText().isEmpty());
    EXPECT_EQ(reader.PlainText(), u"abc"_qs);
}

TEST(RtfDocumentReader, FontTableIsBounded)
{
    // Font 1 stands in the table without braces of its own and is ended by the semicolon alone.
    // Its 1000-character name exceeds the limit on names.
    QString rtf = u"{\\rtf1{\\fonttbl{\\f0\\fcharset238 Times New Roman CE;}\\f1\\fcharset204 "_qs
                  + QString(1000, u'x') + u";"_qs;
    for (int i = 2; i < 3000; ++i)
        rtf += QStringLiteral("{\\f%1 F%1;}").arg(i);
    rtf += u"}\\f0\\'b9}"_qs;
    CRtfPlainTextReader reader;
    EXPECT_TRUE(reader.Read(rtf));
    // An assertion that stops the test, as does the next one, because the lines below dereference
    // what FindFont returns.
    ASSERT_EQ(reader.Fonts().size(), size_t(CRtfDocumentReader::kMaxFonts));
    ASSERT_NE(reader.FindFont(0), nullptr);
    EXPECT_EQ(reader.FindFont(0)->name, u"Times New Roman CE"_qs);
    EXPECT_EQ(reader.FindFont(0)->charset, 238);
    EXPECT_EQ(reader.FindFont(1)->name.size(), CRtfDocumentReader::kMaxFontName);
    EXPECT_EQ(reader.FindFont(1)->charset, 204);
    EXPECT_EQ(reader.FindFont(2999), nullptr);
    // Font 0 must still decide the byte's meaning after the table has overflowed.
    EXPECT_EQ(reader.PlainText(), u"\u0105"_qs); // 0xB9 in code page 1250
}

// Records text with the formatting it was written in.
class FormatRecorder : public CRtfDocumentReader
{
public:
    std::vector<std::pair<QString, unsigned>> runs;
    // Overwritten on each call, so after Read it holds the stops in force at the last piece of
    // text.
    std::vector<int> tabsAtText;

protected:
    void OnText(QStringView text) override
    {
        // The view does not own its characters, so a copy is stored. Runs are not merged, so
        // expectations also fix how text is split into calls.
        runs.emplace_back(text.toString(), CurrentFlags());
        tabsAtText = TabStops();
    }
};

TEST(RtfDocumentReader, FormattingFollowsGroups)
{
    FormatRecorder r;
    EXPECT_TRUE(r.Read(u"{\\rtf1 \\b x{\\i\\ul y}\\b0 z{\\plain w}}"_qs));
    using Run = std::pair<QString, unsigned>;
    // Bold alone is 1; bold with italic and underline is 7. "z" gets 0 because the closing brace
    // drops italic and underline and \b0 drops bold.
    const std::vector<Run> expected = {{u"x"_qs, 1}, {u"y"_qs, 7}, {u"z"_qs, 0}, {u"w"_qs, 0}};
    EXPECT_EQ(r.runs, expected);
}

TEST(RtfDocumentReader, TabStopsAreBounded)
{
    // The second \pard clears the stops at 720 and 1440, so the hundred set below start from an
    // empty list.
    QString rtf = u"{\\rtf1\\pard\\tx720\\tb1440 a\\pard"_qs;
    for (int i = 0; i < 100; ++i)
        rtf += QStringLiteral("\\tx%1").arg(i * 10);
    rtf += u" b}"_qs;
    FormatRecorder r;
    EXPECT_TRUE(r.Read(rtf));
    EXPECT_EQ(r.tabsAtText.size(), size_t(CRtfDocumentReader::kMaxTabStops));
    // A second reader takes only the first half, since the recorder above ends up with the stops
    // at "b", not those at "a".
    FormatRecorder first;
    first.Read(u"{\\rtf1\\pard\\tx720\\tb1440 a}"_qs);
    EXPECT_EQ(first.tabsAtText, (std::vector<int>{720, 1440}));
}

struct RangeCase {
    const char* name;
    QString rich;
    // Positions in the plain text, not in the source, with stop excluded: 6 to 11 of "Hello
    // world!" is "world".
    int start, stop;
    QString result;
    int length;
};

class RichTextRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RichTextRange, KeepsRangeAndFormatting)
{
    const RangeCase& c = GetParam();
    // GetRichTextRange rewrites its argument, so it works on a copy of the constant case.
    QString text = c.rich;
    EXPECT_EQ(GetRichTextRange(text, c.start, c.stop), c.length);
    EXPECT_EQ(text, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, RichTextRange, ::testing::Values(
    RangeCase{"Word", u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b world\\b0 !\\par}"_qs, 6, 11,
              u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b world\\b0 }"_qs, 5},
    RangeCase{"EscapesCountOnce", u"{\\rtf1 caf\\'e9 \\u1046?x}"_qs, 3, 5, u"{\\rtf1 \\'e9 }"_qs, 2},
    RangeCase{"ParagraphInside", u"{\\rtf1 ab\\par cd}"_qs, 1, 4, u"{\\rtf1 b\\par c}"_qs, 3},
    RangeCase{"NoGluedControlWord", u"{\\rtf1\\b-x}"_qs, 1, 2, u"{\\rtf1\\b x}"_qs, 1},
    RangeCase{"ControlSymbolDoesNotJoin", u"{\\rtf1 a\\0b c}"_qs, 1, 2, u"{\\rtf1 \\0b}"_qs, 1},
    RangeCase{"KeptBlankIsNoDelimiter", u"{\\rtf1\\b! x}"_qs, 1, 3, u"{\\rtf1\\b  x}"_qs, 2},
    RangeCase{"StarBeforeDroppedTextGoes", u"{\\rtf1 a\\*#\\b b}"_qs, 2, 3, u"{\\rtf1 \\b b}"_qs, 1},
    RangeCase{"StarInBinaryDataStays", u"{\\rtf1\\bin3 a\\*rc\\a px}"_qs, 3, 4, u"{\\rtf1\\bin3 a\\*\\a x}"_qs, 1},
    RangeCase{"UnicodeZeroKeepsReplacement", u"{\\rtf1 a\\u0?b}"_qs, 1, 2, u"{\\rtf1 \\u0?b}"_qs, 1},
    RangeCase{"PlainText", u"abcdef"_qs, 1, 3, u"bc"_qs, 2},
    RangeCase{"Empty", u""_qs, 0, 5, u""_qs, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
