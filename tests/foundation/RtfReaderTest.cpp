/*
 * Checks the reader in two ways: a small parse loop feeds it whole RTF strings, and direct calls
 * drive its methods one by one. The table of cases gives each source a fresh converter in RTF or
 * HTML mode and compares the collected output and the returned code. The direct tests follow the
 * order of a real parse: PushGroup, then changes to destination, properties or cut position, then
 * PopGroup, which ends what the group changed. Error messages are written into the same output as
 * the text, so several tests read them there.
 */
#include <gtest/gtest.h>

#include "foundation/RtfReader.h"

namespace {

// The smallest converter: the parse loop of the derived converters.
class MarkupConverter : public CRtfReader
{
public:
    // Runs until the source ends or a step returns an error. Braces and plain characters advance
    // the position here, but ReadControlWord starts on the backslash and has to move past what it
    // reads itself, or the loop would not end.
    int Convert(const QString& source)
    {
        SetSource(source);
        int error = kOk;
        while (error == kOk && Position() < Source().size()) {
            const QChar c = Source()[Position()];
            if (c == u'{') {
                error = PushGroup();
                SetPosition(Position() + 1);
            } else if (c == u'}') {
                // The position passes the closing brace before PopGroup, while an opening brace is
                // passed after PushGroup. The two calls thus see the outer edges of the group: 0
                // and 5 for "{abc}".
                SetPosition(Position() + 1);
                error = PopGroup();
            } else if (c == u'\\') {
                error = ReadControlWord();
            } else {
                error = PutChar(c, true);
                SetPosition(Position() + 1);
            }
        }
        return error;
    }
};

struct ConvertCase {
    // Becomes the last part of the test's name through the generator below, so it must be unique
    // and plain alphanumeric.
    const char* name;
    int outputMode;
    unsigned flags;
    QString source;
    QString output;
    int error;
};

class RtfReaderConvert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(RtfReaderConvert, Output)
{
    const ConvertCase& c = GetParam();
    MarkupConverter conv;
    conv.SetOutputMode(c.outputMode);
    conv.SetModeFlags(c.flags);
    EXPECT_EQ(conv.Convert(c.source), c.error);
    // Compared for failing cases too: "}x" returns 1, leaves only the underflow message and never
    // reaches the x.
    EXPECT_EQ(conv.Output(), c.output);
}

constexpr int kRtf = CRtfReader::kOutputRtf;
constexpr int kHtml = CRtfReader::kOutputHtml;

// Each RTF backslash is doubled again for C++. A doubled backslash in the source gives three
// results here: in the path it stays a backslash (single in HTML), before an escaped brace it
// disappears, and before # the character becomes its code, 0x23.
INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderConvert, ::testing::Values(
    ConvertCase{"UnderflowBeforeAnyGroup", kRtf, 0, u"}x"_qs, u"*STACK UNDERFLOW*"_qs, 1},
    ConvertCase{"GroupMarking", kRtf, CRtfReader::kGroupMarking, u"{a}"_qs, u"<a>"_qs, 0},
    ConvertCase{"HtmlBold", kHtml, 0, u"\\b text\\b0"_qs, u"<b>text</b>"_qs, 0},
    ConvertCase{"HtmlOtherWordsDropped", kHtml, 0, u"\\fs20 x\\par"_qs, u"x"_qs, 0},
    ConvertCase{"RtfWordsWrittenBack", kRtf, 0, u"\\b text\\b0"_qs, u"\\b text\\b0"_qs, 0},
    ConvertCase{"RtfNegativeParameter", kRtf, 0, u"\\li-360 x"_qs, u"\\li-360 x"_qs, 0},
    ConvertCase{"DoubledBlanks", kRtf, 0, u"a  b"_qs, u"a b"_qs, 0},
    ConvertCase{"PathBackslashRtf", kRtf, 0, u"C:\\\\Data"_qs, u"C:\\\\Data"_qs, 0},
    ConvertCase{"PathBackslashHtml", kHtml, 0, u"C:\\\\Data"_qs, u"C:\\Data"_qs, 0},
    ConvertCase{"EscapedBraceRtf", kRtf, 0, u"\\\\\\{x"_qs, u"\\{x"_qs, 0},
    ConvertCase{"EscapedBraceHtml", kHtml, 0, u"\\\\\\{x"_qs, u"{x"_qs, 0},
    ConvertCase{"EscapedCharRtf", kRtf, 0, u" \\\\#"_qs, u" \\'23"_qs, 0},
    ConvertCase{"EscapedCharHtml", kHtml, 0, u" \\\\#"_qs, u" &#x23;"_qs, 0},
    ConvertCase{"BackslashAtEnd", kRtf, 0, u"a\\"_qs, u"a"_qs, 0},
    ConvertCase{"Verbatim", kRtf, CRtfReader::kVerbatimCapture, u"{abc}"_qs,
                u"[TDBV]abc[TDBC]{abc}>[TDBE]"_qs, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfReader, SkippedGroupLeavesNoOutput)
{
    CRtfReader r;
    r.PutText(u"kept "_qs);
    ASSERT_EQ(r.PushGroup(), 0);
    // Set after PushGroup so that it belongs to the inner group; PopGroup then brings back
    // kDestNormal.
    r.SetDestination(CRtfReader::kDestSkip, u"head"_qs);
    r.PutText(u"hidden"_qs);
    r.PutChar(u'x', true);
    ASSERT_EQ(r.PopGroup(), 0);
    EXPECT_EQ(r.Output(), u"kept "_qs);
    EXPECT_EQ(r.Destination(), CRtfReader::kDestNormal);
    // Still the blank of "kept ": the skipped x does not count as the last character.
    EXPECT_EQ(r.LastChar(), u' ');
}

// A marked destination leaves only the angle brackets in place of its text, and a cut position
// makes PopGroup remove what the group wrote before it.
TEST(RtfReader, MarkedDestinationAndCut)
{
    CRtfReader r;
    r.PutText(u"a"_qs);
    r.PushGroup();
    r.SetDestination(CRtfReader::kDestMarked);
    r.PutText(u"b"_qs); // not written while marked
    r.PopGroup();
    EXPECT_EQ(r.Output(), u"a<>"_qs);

    CRtfReader c;
    c.PutText(u"x"_qs);
    c.PushGroup();
    c.PutText(u"drop"_qs);
    // The group opened at size 1 and the cut is at 5, so PopGroup removes positions 1 to 4 and "x"
    // meets "keep".
    c.SetCutPosition(c.Output().size());
    c.PutText(u"keep"_qs);
    c.PopGroup();
    EXPECT_EQ(c.Output(), u"xkeep"_qs);
}

// The opening quote passes without using up the pending capital; the a takes it and clears the
// flag, so the b stays small.
TEST(RtfReader, CapitalisesAfterSentenceEndButNotQuotes)
{
    CRtfReader r;
    r.SetCapitalizeNext(true);
    r.PutChar(QChar(0x201C), true);
    r.PutChar(u'a', true);
    r.PutChar(u'b', true);
    EXPECT_EQ(r.Output(), u"\u201CAb"_qs);
    EXPECT_FALSE(r.CapitalizeNext());
}

TEST(RtfReader, PropertiesSavedPerGroup)
{
    CRtfReader r;
    EXPECT_EQ(r.ApplyProperty(0, 7), 0);
    EXPECT_EQ(r.ApplyProperty(1, 8), 0);
    EXPECT_EQ(r.ApplyProperty(2, 9), 0);
    // The fields are not in the order of the property numbers: property 1 (value 8) lands in field
    // 2 and property 2 (value 9) in field 1.
    const CRtfReader::CharState outer{{7, 9, 8}};
    EXPECT_EQ(r.State(), outer);
    r.PushGroup();
    r.ApplyProperty(0, 1);
    r.SetDestination(CRtfReader::kDestSkip);
    EXPECT_EQ(r.ApplyProperty(0, 2), 0); // ignored while skipping
    EXPECT_EQ(r.State().fields[0], 1);
    r.PopGroup();
    EXPECT_EQ(r.State(), outer);
    // Only 0, 1 and 2 are accepted above; 3 returns kBadTable and puts its number in the message.
    EXPECT_EQ(r.ApplyProperty(3, 1), CRtfReader::kBadTable);
    EXPECT_EQ(r.Output(), u"*BAD TABLE 3*"_qs);
}

TEST(RtfReader, DepthIsBounded)
{
    CRtfReader r;
    for (int i = 0; i < CRtfReader::kMaxDepth; ++i)
        ASSERT_EQ(r.PushGroup(), 0);
    // Exactly kMaxDepth groups fit. The refused push writes its message and leaves the depth
    // unchanged.
    EXPECT_EQ(r.PushGroup(), CRtfReader::kStackOverflow);
    EXPECT_EQ(r.Output(), u"*STACK OVERFLOW*"_qs);
    EXPECT_EQ(r.Depth(), CRtfReader::kMaxDepth);
}

TEST(RtfReader, HugeParameterIsClamped)
{
    MarkupConverter conv;
    EXPECT_EQ(conv.Convert(u"\\fs99999999999999999999 x"_qs), 0);
    // The number stops at the largest 32-bit int instead of wrapping, and the parse goes on
    // without an error.
    EXPECT_EQ(conv.Parameter(), 2147483647);
}

TEST(RtfReader, KnownWordsAndTextWritten)
{
    CRtfReader r;
    r.SetKnownWords(u";de;van;"_qs);
    EXPECT_FALSE(r.TextWritten());
    r.PutText(u"Van"_qs);
    EXPECT_TRUE(r.IsKnownWord());
    EXPECT_TRUE(r.TextWritten());
    r.PutText(u" Dyke"_qs);
    EXPECT_FALSE(r.IsKnownWord());
    EXPECT_EQ(r.Output(), u"Van Dyke"_qs);
}

TEST(RtfReader, KnownWordIsAWholeListedWordInAnyCase)
{
    struct Case
    {
        const char16_t* list;
        const char16_t* text;
        bool known;
    };
    // The results are those of looking for the text, wrapped in semicolons, inside the list. That
    // is why "de;van" matches, while a word that lacks a semicolon on either side in the list does
    // not.
    const Case cases[] = {
        {u";de;van;der;", u"de", true},     // first word
        {u";de;van;der;", u"der", true},    // last word
        {u";de;van;der;", u"VaN", true},    // any case
        {u";de;van;der;", u"va", false},    // a word's start
        {u";de;van;der;", u"an", false},    // a word's end
        {u";de;van;der;", u"vand", false},  // longer than a word
        {u";de;van;der;", u"de van", false}, // two words
        {u";de;van;der;", u"de;van", true}, // words joined as the list joins them
        {u";über;él;", u"Über", true},      // beyond ASCII
        {u";über;él;", u"ÉL", true},
        {u";über;él;", u"ube", false},
        {u"de;van;", u"de", false},         // a word not opened by a semicolon
        {u"de;van;", u"van", true},
        {u";de;van", u"van", false},        // nor closed by one
        {u";a;", u"A", true},
        {u"van", u"van", false},            // a list without semicolons
        {u";;van;", u"van", true},          // after an empty word
    };
    for (const Case& c : cases) {
        CRtfReader r;
        r.SetKnownWords(QString::fromUtf16(c.list));
        // Starts from the opposite of the expected answer, so the check passes only if PutText
        // sets the flag itself, to true as well as to false.
        r.SetKnownWord(!c.known);
        r.PutText(QString::fromUtf16(c.text));
        EXPECT_EQ(r.IsKnownWord(), c.known)
            << QString::fromUtf16(c.list).toStdString() << " / " << QString::fromUtf16(c.text).toStdString();
    }
}

} // namespace
