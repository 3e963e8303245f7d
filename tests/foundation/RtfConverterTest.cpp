// The rich-text engine: plain and HTML text, splits, extracted ranges, the
// stored form, the header, and the helpers around them.
#include <gtest/gtest.h>

#include "platform/LogFontEx.h"
#include "foundation/QStringPrinter.h"
#include "foundation/RtfConverter.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"

namespace {

// Reads up to the terminating null. Characters above 16 bits are already surrogate pairs in such
// literals, which is also how QString holds them.
QString U16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Preferences with known fonts and colours for the header.
class RtfConverterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_options.NotesFont.lfFaceName = QStringLiteral("Notes Face");
        // The header writes a font size as the height without its sign divided by 5, in half
        // points: -100 gives \fs20, -120 gives \fs24 and -80 gives \fs16. Each of the three fonts
        // has its own height, so the size alone shows which one was chosen.
        m_options.NotesFont.lfHeight = -100;
        m_options.NotesFont.colour = 0;
        m_options.NotesFont.lfPitchAndFamily = 0;
        m_options.PrimaryFont.lfFaceName = QStringLiteral("Primary Face");
        m_options.PrimaryFont.lfHeight = -120;
        m_options.ListsFont.lfFaceName = QStringLiteral("Lists Face");
        m_options.ListsFont.lfHeight = -80;
        m_options.DefaultsFont.colour = 0x808080;
        // The low byte of a colour is red, the next green, the third blue. The header therefore
        // shows field codes as blue 255 and unknown codes as green 128; the top byte does not
        // appear in its colour table.
        m_options.FieldCodes = 0x2ff0000;
        m_options.UnknownCodes = 0x2008000;
        SetOptionsDoc(&m_options);
    }
    // The installed pointer refers to a member, so it has to be withdrawn before the fixture is
    // destroyed.
    void TearDown() override { SetOptionsDoc(nullptr); }

    COptionsDoc m_options;
    // One converter serves all cases of a test, so the tables also show that a conversion starts
    // afresh: formatting left open or a fault in one input must not affect the next.
    CRtfConverter m_converter;
};

// A word processor's document: font and colour tables, styles, information,
// a generator, Unicode escapes, a field, a picture to skip and a table.
const char16_t* const kWordProcessorRtf =
    u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
    u"{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial Cyr;}}\r\n"
    u"{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    u"{\\stylesheet{\\s0 Normal;}{\\s1\\b Heading 1;}}\r\n"
    u"{\\info{\\title Family notes}{\\author Someone}}\r\n"
    u"{\\*\\generator Writer 1.0;}\\viewkind4\\uc1\\pard\\f0\\fs24 Born in {\\b Z\\u252\\'fcrich}, "
    u"\\f1\\'c8\\'e2\\'e0\\'ed\\f0  and "
    u"{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt here}}"
    u"{\\*\\shppict{\\pict\\pngblip\\picw10\\pich10 89504e470d0a}}.\\par\r\n"
    u"\\trowd\\cellx1440\\cellx2880\\pard\\intbl one\\cell two\\cell\\row\r\n"
    u"\\pard\\cf1 red\\cf0  end\\par\r\n}";

TEST_F(RtfConverterFixture, PlainAndHtmlTextOfStoredTextsAndDocuments)
{
    // Inputs need no RTF header; a stored fragment is read as it stands. HTML tags must nest,
    // which explains the longer results: when bold ends while italic stays on, the italic tag is
    // closed first, then bold, and italic is opened again. When a group that turned bold off ends,
    // bold is reopened because the outer formatting returns.
    struct Case
    {
        const char16_t* input;
        unsigned flags;
        const char16_t* expected;
    };
    // Escapes above 32767 are written as negative numbers, so 65536 is added: -3913 becomes 61623.
    // The pair -10179 and -8704 becomes 0xD83D and 0xDE00, which together are the code point
    // 0x1F600, or 128512.
    const Case cases[] = {
        // Plain stored text comes out unchanged, in both modes.
        {u"John was born", 0, u"John was born"},
        {u"John was born", CRtfConverter::kPlainHtml, u"John was born"},
        // HTML escapes the text's markup characters.
        {u"a < b & \\{c\\} \"d\" > e", CRtfConverter::kPlainHtml, u"a &lt; b &amp; {c} &quot;d&quot; &gt; e"},
        {u"a < b & \"d\"", 0, u"a < b & \"d\""},
        // Bold set and cleared writes both tags; a group's formatting ends
        // with the group; what is open at the end is closed; tags nest.
        {u"\\b bold\\b0  text", CRtfConverter::kPlainHtml, u"<b>bold</b> text"},
        {u"{\\b bold} text", CRtfConverter::kPlainHtml, u"<b>bold</b> text"},
        {u"\\b on {\\b0 off} on", CRtfConverter::kPlainHtml, u"<b>on </b>off<b> on</b>"},
        {u"\\b b {\\i bi} \\b0 plain", CRtfConverter::kPlainHtml, u"<b>b <i>bi</i> </b>plain"},
        {u"\\b \\i both\\b0  italic", CRtfConverter::kPlainHtml, u"<b><i>both</i></b><i> italic</i>"},
        {u"\\b once\\b  twice", CRtfConverter::kPlainHtml, u"<b>once twice</b>"},
        {u"\\i open to the end", CRtfConverter::kPlainHtml, u"<i>open to the end</i>"},
        {u"\\i it\\i0 \\ul un\\ulnone", CRtfConverter::kPlainHtml, u"<i>it</i><u>un</u>"},
        // A symbol-font code: HTML writes the code, plain text the fallback.
        {u"\\u-3913\\'b7 item", CRtfConverter::kPlainHtml, u"&#61623; item"},
        {u"\\u-3913\\'b7 item", 0, u"\u00B7 item"},
        // Other Unicode escapes give their character; the fallback is not text.
        {u"\\u1046?\\u1080?", 0, u"\u0416\u0438"},
        {u"\\u1046?", CRtfConverter::kPlainHtml, u"&#1046;"},
        // Characters above 16 bits: one reference with the full code point.
        {u"\\u-10179?\\u-8704?", CRtfConverter::kPlainHtml, u"&#128512;"},
        {u"\\u-10179?\\u-8704?", 0, u"\U0001F600"},
        // Bytes in the document's code page.
        {u"caf\\'e9", 0, u"caf\u00E9"},
        {u"caf\\'e9", CRtfConverter::kPlainHtml, u"caf&#233;"},
        // Paragraph and line breaks: CR LF, "<br>", or left out.
        {u"one\\par two\\line three", 0, u"one\r\ntwo\r\nthree"},
        {u"one\\par two\\line three", CRtfConverter::kPlainHtml, u"one<br>two<br>three"},
        {u"one\\par two\\line three", CRtfConverter::kPlainDropLineBreaks, u"onetwothree"},
        {u"a\\tab b", 0, u"a\tb"},
        // Charset markers select a font of that character set.
        {u"{\\,304\\'c6\\'e8}", 0, u"\u0416\u0438"},
        {u"{\\,338\\'e8}ek", 0, u"\u010Dek"},
        {u"{\\,228\\'82\\'a0}", 0, u"\u3042"},
        // Skipped destinations show nothing; a field shows its result.
        {u"A{\\*\\unknown hidden}{\\footnote note}B{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}", 0, u"AB7"},
        // Trailing blanks and closing words of styles are trimmed.
        {u"text   ", 0, u"text"},
        {u"text\\\\b0\\\\i0 ", 0, u"text"},
        {u"", 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.input).toStdString());
        EXPECT_EQ(m_converter.ToPlainText(U16(c.input), c.flags), U16(c.expected));
    }
}

TEST_F(RtfConverterFixture, PlainTextOfAWordProcessorDocument)
{
    // The bytes after \f1 are read in code page 1251 because that font has charset 204, and \f0
    // switches back. Cells end in a tab and the row in a line break. The paragraph break at the
    // very end is trimmed here, while the HTML form below keeps its last <br>.
    EXPECT_EQ(m_converter.ToPlainText(U16(kWordProcessorRtf)),
              U16(u"Born in Z\u00FCrich, \u0418\u0432\u0430\u043D and here.\r\none\ttwo\t\r\nred end"));
    EXPECT_EQ(m_converter.ToPlainText(U16(kWordProcessorRtf), CRtfConverter::kPlainHtml),
              U16(u"Born in <b>Z&#252;rich</b>, &#1048;&#1074;&#1072;&#1085; and here.<br>one\ttwo\t<br>red end<br>"));
}

TEST_F(RtfConverterFixture, ExtractRangeGivesTextAndPositions)
{
    // Counted as shown, "Hello big world" has "big" at 6 to 9 and "world" from 10. The source
    // positions are looked up in the document rather than written as numbers, so they follow if
    // its header is edited.
    const QString doc = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f1 Arial;}}\\f1 Hello {\\b big} world}");
    const int hello = int(doc.indexOf(QLatin1String("Hello")));
    const int group = int(doc.indexOf(QLatin1String("{\\b")));
    const int big = int(doc.indexOf(QLatin1String("big")));
    struct Case
    {
        int start;
        int end;
        unsigned flags;
        const char16_t* text;
        int startPos;
        int endPos;
    };
    // The first two numbers count shown characters, with the end exclusive; the last two are the
    // matching offsets in the RTF source. Moving an offset to a group's brace keeps a caller from
    // cutting that group in half, but the returned text is not shortened: "o bi" comes back whole
    // although its end offset is before the group.
    const Case cases[] = {
        {0, 5, 0, u"Hello", hello, hello + 5},
        // Inside a group the start moves back to the group's brace...
        {6, 9, 0, u"big", group, big + 3},
        // ...unless asked to keep it.
        {6, 9, CRtfConverter::kExtractKeepStart, u"big", big, big + 3},
        // An end inside a group that begins after the start ends before it.
        {4, 8, 0, u"o bi", hello + 4, group},
        {4, 8, CRtfConverter::kExtractKeepStart, u"o bi", hello + 4, big + 2},
        // To the end: the last input position.
        {10, -1, 0, u"world", big + 5, int(doc.size()) - 1},
        // Blanks, tabs and breaks are not counted when skipped.
        {0, -1, CRtfConverter::kExtractSkipBlanks, u"Hellobigworld", hello, int(doc.size()) - 1},
        {5, 8, CRtfConverter::kExtractSkipBlanks, u"big", group, big + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " flags " << c.flags);
        // Both variables are input and output: they go in as shown-character positions and come
        // back as source offsets, so each case works on copies.
        int start = c.start;
        int end = c.end;
        EXPECT_EQ(m_converter.ExtractRange(doc, &start, &end, c.flags), U16(c.text));
        EXPECT_EQ(start, c.startPos);
        EXPECT_EQ(end, c.endPos);
    }
}

TEST_F(RtfConverterFixture, ExtractRangeFailsOnMalformedTextAndKeepsThePositions)
{
    int start = 1;
    int end = 20;
    // \'zz is no hexadecimal byte, and an end of 20 forces the reader past it. The result is then
    // empty, so the unchanged positions are what a caller has left to work with.
    EXPECT_EQ(m_converter.ExtractRange(QStringLiteral("abc\\'zz def"), &start, &end), QString());
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 20);
    // Reading that stops before the fault succeeds.
    end = 2;
    // The start is still 1 from the failed call above, so this also relies on the positions not
    // having been touched.
    EXPECT_EQ(m_converter.ExtractRange(QStringLiteral("abc\\'zz def"), &start, &end), QStringLiteral("b"));
}

TEST_F(RtfConverterFixture, SplitAtGivesTwoHalvesWithTheirGroupsAndFormat)
{
    struct Case
    {
        const char16_t* text;
        int position;
        const char16_t* first;
        const char16_t* rest;
    };
    // The argument keeps the first half and the return value is the rest; both begin with the font
    // and size words so that either can stand alone. Position 3 in "a bold c" falls after the b,
    // so the bold group is closed in the first half and opened again in the rest. A paragraph mark
    // counts as one character, which is why position 4 lies just behind \par.
    const Case cases[] = {
        {u"Hello world", 5, u"\\f1\\fs20 Hello", u"\\f1\\fs20  world"},
        {u"a {\\b bold} c", 3, u"\\f1\\fs20 a {\\b b}", u"\\f1\\fs20 {\\b old} c"},
        // A group closed before the split leaves nothing in the rest.
        {u"{\\i x}y z", 2, u"\\f1\\fs20 {\\i x}y", u"\\f1\\fs20  z"},
        {u"one\\par two", 4, u"\\f1\\fs20 one\\par ", u"\\f1\\fs20 two"},
        // Text after the document is written by a report writer's ending.
        {u"{\\rtf1{\\fonttbl{\\f1 A;}}\\f1\\fs20 ab\n\\par }", 1, u"\\f1\\fs20 a", u"\\f1\\fs20 b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        QString text = U16(c.text);
        const QString rest = m_converter.SplitAt(text, c.position);
        EXPECT_EQ(text, U16(c.first));
        EXPECT_EQ(rest, U16(c.rest));
        // Together the halves show the whole text, nothing lost or doubled.
        const auto shown = [&](const QString& rich) {
            // Blanks and breaks are removed before comparing, because plain text is trimmed at its
            // end: a blank next to the cut could vanish from a half while it survives inside the
            // whole text.
            return m_converter.ToPlainText(rich, CRtfConverter::kPlainDropLineBreaks).remove(u' ');
        };
        EXPECT_EQ(shown(text) + shown(rest), shown(U16(c.text)));
    }
}

TEST_F(RtfConverterFixture, SplitAtLeavesTheTextWhenTheReaderFails)
{
    QString text = QStringLiteral("abc\\'zz def");
    // Position 6 lies beyond the three readable letters, so the reader meets the bad byte before
    // it reaches the cut. Nothing may be written to the text until the reading has succeeded.
    EXPECT_EQ(m_converter.SplitAt(text, 6), QString());
    EXPECT_EQ(text, QStringLiteral("abc\\'zz def"));
    // A split before the fault succeeds.
    EXPECT_EQ(m_converter.SplitAt(text, 1), QStringLiteral("\\f1\\fs20 bc\\'zz def"));
    // The part after the cut is carried over as source text, which is why the bad byte appears
    // unchanged in the rest above.
    EXPECT_EQ(text, QStringLiteral("\\f1\\fs20 a"));
}

TEST_F(RtfConverterFixture, ConvertParagraphMakesTheStoredForm)
{
    struct Case
    {
        const char16_t* input;
        int result;
        const char16_t* stored;
    };
    // The result is 1 when there is nothing but a paragraph mark or blanks, 3 when groups are
    // still open at the end, and otherwise 0 here. A 0 covers a converted text as well as one that
    // was only trimmed after a reader fault, so a caller that must know the difference has to look
    // at the text.
    const Case cases[] = {
        {u"\\par", 1, u"\\par"},
        {u"  \r\n", 1, u""},
        {u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{}}", 0, u""},
        // Header, fonts, sizes, languages and paragraph resets go; styles stay.
        {u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\viewkind4\\uc1\\pard\\lang1033\\f0\\fs20 Hello "
         u"\\b bold\\b0  end\\par\r\n}",
         0, u"Hello \\b bold\\b0  end"},
        // 8-bit escapes become Unicode escapes with the byte as fallback.
        {u"{\\rtf1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0 caf\\'e9 \\f1\\'c6\\par}", 0,
         u"caf\\u233\\'e9 \\u1046\\'c6"},
        // \plain closes the styles that were on.
        {u"{\\rtf1 \\b\\i x\\plain  y}", 0, u"\\b\\i x\\b0\\i0  y"},
        {u"{\\rtf1 \\ul x\\plain  y}", 0, u"\\ul x\\ul0  y"},
        // Open groups at the end are accepted.
        {u"{\\rtf1 {\\b x", 3, u"{\\b x"},
        // A reader fault leaves the text trimmed only.
        {u"{\\rtf1 a\\'zz}  ", 0, u"{\\rtf1 a\\'zz}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.input).toStdString());
        QString text = U16(c.input);
        EXPECT_EQ(m_converter.ConvertParagraph(text), c.result);
        EXPECT_EQ(text, U16(c.stored));
    }
}

TEST_F(RtfConverterFixture, ConvertParagraphOfAWordProcessorDocument)
{
    QString text = U16(kWordProcessorRtf);
    EXPECT_EQ(m_converter.ConvertParagraph(text), 0);
    // Once the font table is gone, a bare byte such as \'c8 could no longer be read in its code
    // page, so it gains a Unicode escape in front. Likewise red, colour 1 in the document's own
    // table, is renumbered to 16 because that table is dropped too. The field and the picture are
    // kept as source although plain text does not show all of them.
    EXPECT_EQ(text,
              U16(u"Born in {\\b Z\\u252\\'fcrich}, \\u1048\\'c8\\u1074\\'e2\\u1072\\'e0\\u1085\\'ed and "
                u"{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt here}}"
                u"{\\*\\shppict{\\pict\\pngblip\\picw10\\pich10 89504e470d0a}}.\\par"
                u"\\trowd\\cellx1440\\cellx2880\\intbl one\\cell two\\cell\\row"
                u"\\cf16 red\\cf0  end"));
    // The stored form shows the same text.
    EXPECT_EQ(m_converter.ToPlainText(text), m_converter.ToPlainText(U16(kWordProcessorRtf)));
}

TEST_F(RtfConverterFixture, WriteHeaderWrapsAFragmentInTheNotesFont)
{
    QString text = QStringLiteral("x");
    EXPECT_EQ(m_converter.WriteHeader(text), 1);
    // The expected colours are built from the converter's own palette, so new palette values do
    // not break this test. What it fixes is their order and their place behind the four leading
    // entries.
    QString palette;
    for (unsigned colour : CRtfConverter::Palette())
        palette += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg(colour >> 16);
    // The leading entries are numbered 0 to 3: black, the font's colour, field codes and unknown
    // codes. The \cf2 and \cf3 that MarkupToColouredRtf writes refer to these places, so nothing
    // may be inserted before them. The palette begins at 4.
    EXPECT_EQ(text, QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff1\\deftab720{\\fonttbl{\\f1\\fnil\\fcharset0 Notes Face;}}"
                                   "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue0;\\red0\\green0\\blue255;"
                                   "\\red0\\green128\\blue0;")
                        + palette + QStringLiteral("}\\plain\\f1\\fs20 x}"));
}

TEST_F(RtfConverterFixture, WriteHeaderChoosesFontAndColoursByFlags)
{
    struct Case
    {
        unsigned flags;
        const char* face;
        const char* size;
        const char* colours;
    };
    // The flags act on separate parts. Two of them choose another font and with it the size, one
    // turns both code colours grey, and one takes colour 1 from the defaults font. In these cases
    // \cf1 follows the size only where colour 1 is not black; with the black notes font it is left
    // out.
    const Case cases[] = {
        {0, "Notes Face", "\\fs20 ", "\\red0\\green0\\blue255;\\red0\\green128\\blue0;"},
        {CRtfConverter::kHeaderPrimaryFont, "Primary Face", "\\fs24 ", "\\red0\\green0\\blue255;"},
        {CRtfConverter::kHeaderListsFont, "Lists Face", "\\fs16 ", "\\red0\\green0\\blue255;"},
        {CRtfConverter::kHeaderPlainCodeColours, "Notes Face", "\\fs20 ",
         "\\red128\\green128\\blue128;\\red128\\green128\\blue128;"},
        {CRtfConverter::kHeaderDefaultsColour, "Notes Face", "\\fs20\\cf1 ",
         "\\red0\\green0\\blue0;\\red128\\green128\\blue128;\\red0\\green0\\blue255;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QString text = QStringLiteral("x");
        m_converter.WriteHeader(text, c.flags);
        EXPECT_TRUE(text.contains(QStringLiteral("\\fcharset0 %1;}").arg(QLatin1String(c.face))));
        // The size words must stand directly before the text, with nothing between that could
        // change the formatting again.
        EXPECT_TRUE(text.endsWith(QLatin1String(c.size) + QStringLiteral("x}"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QLatin1String(c.colours))) << qPrintable(text);
    }
    // A font given wins over the preferences; its colour is colour 1.
    CLogFontEx font;
    font.lfFaceName = QStringLiteral("Given");
    font.lfHeight = -90;
    font.colour = 0x0000ff;
    QString text = QStringLiteral("x");
    // The flag for the primary font is passed as well, to show that it loses against the given
    // font. 0x0000ff has its value in the low byte and so becomes red 255, and the height of -90
    // gives \fs18.
    m_converter.WriteHeader(text, CRtfConverter::kHeaderPrimaryFont, &font);
    EXPECT_TRUE(text.contains(QLatin1String("{\\f1\\fnil\\fcharset0 Given;}")));
    EXPECT_TRUE(text.contains(QLatin1String("\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;")));
    EXPECT_TRUE(text.endsWith(QLatin1String("\\plain\\f1\\fs18\\cf1 x}")));
}

TEST_F(RtfConverterFixture, WriteHeaderAddsAFontPerCharsetMarker)
{
    QString text = QStringLiteral("{\\,304\\'c6} and {\\,238\\'e8} and \\\\,304 again {\\,304\\'c0}");
    m_converter.WriteHeader(text);
    // A marker number is the charset plus 100, so 304 asks for charset 204 and 238 for charset
    // 138. The marker 304 occurs twice but gets one font entry. After an escaped backslash the
    // same characters are ordinary text and stay.
    EXPECT_TRUE(text.contains(QLatin1String(
        "{\\fonttbl{\\f1\\fnil\\fcharset0 Notes Face;}{\\f304\\fnil\\fcharset204 Notes Face;}"
        "{\\f238\\fnil\\fcharset138 Notes Face;}}")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("{\\f304\\'c6} and {\\f238\\'e8} and \\\\,304 again {\\f304\\'c0}")));

    // A document without markers is left as it is.
    const QString document = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 x}");
    text = document;
    m_converter.WriteHeader(text);
    // Text that already starts as a document is not wrapped a second time, so calling this on a
    // complete document is harmless as long as it holds no markers.
    EXPECT_EQ(text, document);

    // A document with a font table gets copies of its default font's entry.
    text = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f2 Other;}}\\f0 {\\,338\\'e8}}");
    m_converter.WriteHeader(text);
    // \deff0 names the entry to copy. The copy keeps its family and face, changes number and
    // charset, and is placed right behind it, before \f2.
    EXPECT_EQ(text, QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                                   "{\\f338\\fswiss\\fcharset238 Arial;}{\\f2 Other;}}\\f0 {\\f338\\'e8}}"));
    // Without a font table, one is made after the header words.
    text = QStringLiteral("{\\rtf1\\ansi\\deftab720 {\\,304\\'c6}}");
    m_converter.WriteHeader(text);
    // The new table must come before the first group that uses it. It also brings in the notes
    // font as \f1, although this document never named a font.
    EXPECT_EQ(text, QStringLiteral("{\\rtf1\\ansi\\deftab720{\\fonttbl{\\f1\\fnil\\fcharset0 Notes Face;}"
                                   "{\\f304\\fnil\\fcharset204 Notes Face;}} {\\f304\\'c6}}"));
}

TEST_F(RtfConverterFixture, FormatFontEntryWritesFamilyPitchAndCharset)
{
    CLogFontEx font;
    font.lfFaceName = QStringLiteral("Face");
    struct Case
    {
        int pitchAndFamily;
        const char* expected;
    };
    // The upper four bits choose the family and the lower ones the pitch: 0x12 is family 1, roman,
    // with pitch 2, written as \fprq2. Pitches 0 and 3 write no pitch word, and a family beyond 5
    // falls back to \fnil.
    const Case cases[] = {
        {0x00, "{\\f5\\fnil\\fcharset204 Face;}"},
        {0x12, "{\\f5\\froman\\fcharset204\\fprq2 Face;}"},
        {0x22, "{\\f5\\fswiss\\fcharset204\\fprq2 Face;}"},
        {0x31, "{\\f5\\fmodern\\fcharset204\\fprq1 Face;}"},
        {0x40, "{\\f5\\fscript\\fcharset204 Face;}"},
        {0x53, "{\\f5\\fdecor\\fcharset204 Face;}"},
        {0x60, "{\\f5\\fnil\\fcharset204 Face;}"},
    };
    for (const Case& c : cases) {
        font.lfPitchAndFamily = c.pitchAndFamily;
        EXPECT_EQ(CRtfConverter::FormatFontEntry(&font, 5, 204), QLatin1String(c.expected));
    }
}

TEST_F(RtfConverterFixture, HostileInputIsBoundedAndReported)
{
    // Many tab stops, a long font name, odd binary counts, deep nesting.
    QString tabs = QStringLiteral("{\\rtf1 \\pard");
    for (int i = 0; i < 500; ++i)
        tabs += QStringLiteral("\\tx%1").arg(i * 10);
    tabs += QStringLiteral(" a\\tab b}");
    EXPECT_EQ(m_converter.ToPlainText(tabs), QStringLiteral("a\tb"));
    EXPECT_EQ(m_converter.ParagraphTabStops().size(), size_t(0)); // the document group closed
    const QString longName = QString(400, u'n');
    EXPECT_EQ(m_converter.ToPlainText(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 %1;}}\\f0 x}").arg(longName)),
              QStringLiteral("x"));
    // A negative count skips nothing, so the b is still shown. The huge count reaches past the end
    // of the text and must stop there, taking the c and the closing brace with it.
    EXPECT_EQ(m_converter.ToPlainText(QStringLiteral("{\\rtf1 a\\bin-5 b\\bin99999999 c}")), QStringLiteral("ab"));
    QString deep = QStringLiteral("{\\rtf1 ");
    // None of these groups is closed. Conversion reports them with 3, and plain text still has to
    // reach the x at the bottom.
    for (int i = 0; i < 2000; ++i)
        deep += u'{';
    deep += QStringLiteral("x");
    QString text = deep;
    EXPECT_EQ(m_converter.ConvertParagraph(text), 3);
    EXPECT_EQ(m_converter.ToPlainText(deep), QStringLiteral("x"));
    // Reader codes.
    m_converter.BeginConversion(QStringLiteral("{\\rtf1 a}}"), 0, -1);
    // BeginConversion sets the input and Parse then runs over it, so the two belong together for
    // every text. One closing brace too many is an error of its own and differs from the open
    // groups tested next.
    EXPECT_EQ(m_converter.Parse(), CRtfConverter::kRtfGroupUnderflow);
    m_converter.BeginConversion(QStringLiteral("{\\rtf1 {a}"), 0, -1);
    EXPECT_EQ(m_converter.Parse(), CRtfConverter::kRtfOpenGroups);
    m_converter.BeginConversion(QStringLiteral("{\\rtf1 \\'4g}"), 0, -1);
    // The first digit is valid and the second is not, so both have to be checked.
    EXPECT_EQ(m_converter.Parse(), CRtfConverter::kRtfBadHexDigit);
    m_converter.BeginConversion(QStringLiteral("{\\rtf1 a}"), 0, -1);
    EXPECT_EQ(m_converter.Parse(), CRtfConverter::kRtfOk);
}

TEST_F(RtfConverterFixture, HeaderThenConvertParagraphGivesTheFragmentBack)
{
    // The fragments are already in stored form, otherwise they could not come back unchanged: a
    // bare \'e9, for example, would gain its Unicode escape. Colour 7 keeps its number because the
    // header's table is filled from the same palette that the stored form counts in.
    const char16_t* const fragments[] = {
        u"plain words",
        u"\\b bold\\b0  and \\i italic\\i0  and \\ul under\\ul0",
        u"{\\b grouped} text",
        u"first\\par second",
        u"caf\\u233\\'e9 \\u1046\\'c6",
        u"a\\tab b\\line c",
        u"\\qc centred",
        u"\\li720\\fi-360 indented",
        u"\\scaps Small\\scaps0  \\caps caps",
        u"\\cf7 coloured\\cf0  not",
    };
    for (const char16_t* fragment : fragments) {
        SCOPED_TRACE(QString::fromUtf16(fragment).toStdString());
        QString text = U16(fragment);
        m_converter.WriteHeader(text);
        // The font, size and \plain that the header put in front must be recognised and removed
        // again, or a text would grow each time it is opened and stored.
        EXPECT_EQ(m_converter.ConvertParagraph(text), 0);
        EXPECT_EQ(text, U16(fragment));
    }
}

// ---- Module functions --------------------------------------------------------

TEST(RtfTextHelpersTest, DecodeUnicodeEscapesReplacesEscapesWithAHexFallback)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
        int count;
    };
    const Case cases[] = {
        {u"caf\\u233\\'e9", u"café", 1},
        {u"\\u1040\\'c0\\u1041\\'c1 x", u"АБ x", 2},
        {u"\\u-3913\\'3f", u"\xF0B7", 1},               // negative: + 65536
        {u"\\u269 \\'e8k", u"čk", 1},                   // the control word's delimiter goes too
        {u"\\u233\\'e9\\'e9", u"é\\'e9", 1},            // one fallback unless \uc says more
        {u"\\uc2\\u12354\\'82\\'a0!", u"\\uc2あ!", 1},  // two fallbacks after \uc2
        {u"\\u233?", u"\\u233?", 0},                     // no hexadecimal fallback
        {u"a\\\\u233\\'e9", u"a\\\\u233\\'e9", 0},       // an escaped backslash is text
        {u"{\\ul under\\ulnone}", u"{\\ul under\\ulnone}", 0},
        {u"\\u70000\\'3f", u"\\u70000\\'3f", 0},         // beyond 16 bits
        {u"\\u233\\'e", u"\\u233\\'e", 0},               // cut short
        {u"", u"", 0},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // The text is changed in place; the return value is the number of escapes replaced and 0
        // means it was left alone.
        EXPECT_EQ(DecodeUnicodeEscapes(text), c.count);
        EXPECT_EQ(text, QString::fromUtf16(c.expected));
    }
}

TEST(RtfTextHelpersTest, CompareRichNamesSeesCharactersThroughTheirEscapes)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    };
    // Charset runs and Unicode escapes are treated as the characters they stand for, so the same
    // name matches however it was stored. The byte \'e8 shows why the charset matters: it is č in
    // code page 1250 but è in 1252, and those two must differ.
    const Case cases[] = {
        {u"[P] was born [D+L]", u"[P] was born [D+L]", true},
        {u"[P] was born", u"[P] was Born", false},               // letter case counts
        {u"{\\f338\\'e8}ek [D]", u"ček [D]", true},              // charset 238: code page 1250
        {u"{\\,338\\'e8}ek [D]", u"ček [D]", true},              // the stored charset marker
        {u"{\\f338 \\'e8}ek", u"ček", true},                     // with the control word's delimiter
        {u"{\\f304\\'c0\\'e1}", u"Аб", true},                    // charset 204: code page 1251
        {u"{\\f228\\'82\\'a0}", u"あ", true},                    // charset 128: a double-byte pair
        {u"{\\f338\\'e8}", u"\\u269\\'e8", true},                // a charset run and a Unicode escape
        {u"{\\,338\\'e8}", u"\\u269?", true},
        {u"{\\f338\\'e8}", u"è", false},                         // not read in code page 1252
        {u"{\\f338\\'e8ek}", u"{ček}", true},                    // text after the bytes keeps the group
        {u"{\\f399\\'e8}", u"{\\f399\\'e8}", true},              // unknown charset: left as it is
        {u"{\\f399\\'e8}", u"è", false},
        {u"\\{\\f338\\'e8}", u"\\{č", false},                    // an escaped brace opens no run
        {u"{\\f1 text}", u"{\\f1 text}", true},
        {u"", u"", true},
        {u"", u"x", false},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        SCOPED_TRACE((a + QStringLiteral(" | ") + b).toStdString());
        EXPECT_EQ(CompareRichNames(a, b) == 0, c.equal);
        // Asked both ways round, since either side may be the one that holds the escapes.
        EXPECT_EQ(CompareRichNames(b, a) == 0, c.equal);
    }
}

TEST(RtfTextHelpersTest, CompareRichNamesOrdersDifferentTexts)
{
    // The sign gives an order, as in a string comparison, so the function can serve for sorting as
    // well as for equality.
    EXPECT_LT(CompareRichNames(QStringLiteral("a"), QStringLiteral("b")), 0);
    EXPECT_GT(CompareRichNames(QStringLiteral("b"), QStringLiteral("a")), 0);
}

TEST(RtfTextHelpersTest, ExpandCharsetRunsOfThreeCodePages)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
        int count;
    };
    // The count is of bytes, not characters: the run in code page 932 has four bytes forming two
    // characters and returns 4. A group holding nothing but bytes loses its braces, while one with
    // further text keeps them so that its extent is not lost. A group cut off at the end of the
    // text is copied as it is.
    const Case cases[] = {
        {u"{\\,338\\'e8\\'9a}", u"\\u269?\\u353?", 2},            // 1250: č š
        {u"x {\\,304\\'c6\\'e8} y", u"x \\u1046?\\u1080? y", 2},  // 1251: Ж и
        {u"{\\,228\\'82\\'a0\\'93\\'fa}", u"\\u12354?\\u26085?", 4}, // 932: あ 日
        {u"{\\f304\\'c6}", u"\\u1046?", 1},                       // as a header leaves it
        {u"{\\,304\\'c6 text}", u"{\\u1046? text}", 1},           // text in the group keeps it
        {u"{\\,99\\'c6}", u"{\\,99\\'c6}", 0},                    // not a charset font
        {u"\\{\\,304\\'c6}", u"\\{\\,304\\'c6}", 0},
        {u"{\\,304 x}", u"{\\,304 x}", 0},
        // Groups that are no runs, before, between and after runs.
        {u"{\\b a}{\\,304\\'c6} b {\\i c}{\\,338\\'e8}{\\,9", u"{\\b a}\\u1046? b {\\i c}\\u269?{\\,9", 2},
        {u"{\\b a}{\\i b}{", u"{\\b a}{\\i b}{", 0},
    };
    for (const Case& c : cases) {
        QString text = U16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ExpandCharsetRuns(text), c.count);
        EXPECT_EQ(text, U16(c.expected));
    }
}

TEST(RtfTextHelpersTest, StripBreakControlsLeavesBlanks)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
    };
    // Each break word together with its delimiting blank becomes one blank, so \line\tab leaves
    // two. Longer words that merely begin the same way, such as \pard, must not be touched, and
    // neither must text after an escaped backslash.
    const Case cases[] = {
        {u"a\\par b", u"a b"},
        {u"a\\line\\tab b", u"a  b"},
        {u"a\\par", u"a "},
        {u"\\pard a\\tabx", u"\\pard a\\tabx"},
        {u"a\\\\par b", u"a\\\\par b"},
        {u"a\\par\\par b", u"a  b"},
    };
    for (const Case& c : cases) {
        QString text = U16(c.text);
        StripBreakControls(text);
        EXPECT_EQ(text, U16(c.expected));
    }
}

TEST(RtfTextHelpersTest, GetRtfLineSpacingReadsTheExactSpacing)
{
    // In RTF a negative \sl means exact spacing, and its size is returned without the sign. A
    // positive value, zero or no \sl at all gives the default of 244.
    EXPECT_EQ(GetRtfLineSpacing(QStringLiteral("{\\rtf1 \\sl-360\\slmult0 x}")), 360);
    EXPECT_EQ(GetRtfLineSpacing(QStringLiteral("{\\rtf1 \\sl240 x}")), 244);
    EXPECT_EQ(GetRtfLineSpacing(QStringLiteral("\\sl-0 x")), 244);
    EXPECT_EQ(GetRtfLineSpacing(QString()), 244);
}

class FieldCodeColours : public ::testing::Test
{
protected:
    // The preferences are used as constructed. Their code colours are not 0, otherwise the cases
    // below would get \cf0 in place of \cf2 and \cf3.
    void SetUp() override { SetOptionsDoc(&m_options); }
    void TearDown() override { SetOptionsDoc(nullptr); }
    COptionsDoc m_options;
};

TEST_F(FieldCodeColours, MarkupToColouredRtfColoursKnownAndUnknownCodes)
{
    struct Case
    {
        const char16_t* text;
        unsigned flags;
        const char16_t* expected;
    };
    // Known codes get colour 2 and others colour 3, the places the header gives them. A bracket
    // directly after the opening one belongs to the code, so []] is coloured whole. Long bracketed
    // text is taken for ordinary prose unless it contains a colon.
    const Case cases[] = {
        {u"[P] was born [D]", 0, u"{\\cf2 [P]} was born {\\cf2 [D]}"},
        {u"[Nonsense] x", 0, u"{\\cf3 [Nonsense]} x"},
        {u"[BOLD]x[/BOLD]", 0, u"{\\cf2 [BOLD]}x{\\cf3 [/BOLD]}"},
        {u"[BOLD]x [P]", kColourSkipFormatCodes, u"[BOLD]x {\\cf2 [P]}"},
        {u"[]]", 0, u"{\\cf2 []]}"},
        {u"\\[P] escaped", 0, u"\\[P] escaped"},
        {u"[a very long bracketed text without colon]", 0, u"[a very long bracketed text without colon]"},
        {u"[a very long bracketed text with a colon: here]", 0,
         u"{\\cf3 [a very long bracketed text with a colon: here]}"},
        {u"no codes", 0, u"no codes"},
    };
    for (const Case& c : cases) {
        QString text = U16(c.text);
        SCOPED_TRACE(text.toStdString());
        MarkupToColouredRtf(text, c.flags);
        EXPECT_EQ(text, U16(c.expected));
    }
    // A colour of 0 in the preferences writes colour 0.
    m_options.FieldCodes = 0;
    QString text = QStringLiteral("[P] [Nonsense]");
    MarkupToColouredRtf(text);
    // Only the known code changes: each of the two colours is looked up on its own.
    EXPECT_EQ(text, QStringLiteral("{\\cf0 [P]} {\\cf3 [Nonsense]}"));
}

TEST(RtfTextHelpersTest2, MarkUsedFieldCodesCountsNumberedCodes)
{
    // A key is 8 times the code's number plus the place of its letter in "LINESA": L2 is 16 and I3
    // is 25. The entry 99 belongs to no code in the text and must survive.
    QMap<qint64, int> used{{8 * 2 + 0, 5}, {99, 7}};
    EXPECT_EQ(MarkUsedFieldCodes(QStringLiteral("[L2] and [I3] and [P]"), used), 1);
    EXPECT_EQ(used.value(8 * 2 + 0), 0); // L2: letter 0 of "LINESA"
    // I3 was not in the map before. Because value() also gives 0 for a missing key, it is the size
    // of 3 checked below that proves it was added.
    EXPECT_EQ(used.value(8 * 3 + 1), 0); // I3
    EXPECT_EQ(used.value(99), 7);
    EXPECT_EQ(used.size(), 3);
    QMap<qint64, int> none;
    EXPECT_EQ(MarkUsedFieldCodes(QStringLiteral("[P] [D]"), none), 0);
    EXPECT_TRUE(none.isEmpty());
}

TEST(RtfTextHelpersTest2, RenumberFieldCodeRewritesRemovesOrExpands)
{
    QString text = QStringLiteral("[L2] went to [L2p] with [L3]");
    // The new number decides what happens: a positive one is written in, 0 removes the code and -1
    // hands it to a function. Letters after the number, as in [L2p], are kept.
    EXPECT_EQ(RenumberFieldCode(text, QStringLiteral("L"), 2, 5), 2);
    EXPECT_EQ(text, QStringLiteral("[L5] went to [L5p] with [L3]"));

    EXPECT_EQ(RenumberFieldCode(text, QStringLiteral("L"), 5, 0), 2);
    // Only the brackets and their content go, so the blanks on both sides remain and two of them
    // meet in the middle.
    EXPECT_EQ(text, QStringLiteral(" went to  with [L3]"));

    text = QStringLiteral("at [LN2] and [A2]");
    // The function receives the code with its brackets. The two blanks at the end of its text do
    // not reach the result, and [A2] is replaced as well although the letters asked for are LN.
    EXPECT_EQ(RenumberFieldCode(text, QStringLiteral("LN"), 2, -1,
                                [](const QString& code) { return QStringLiteral("<%1>  ").arg(code); }),
              2);
    EXPECT_EQ(text, QStringLiteral("at <[LN2]> and <[A2]>"));

    text = QStringLiteral("[L2] only");
    EXPECT_EQ(RenumberFieldCode(text, QStringLiteral("L"), 7, 1), 0);
    EXPECT_EQ(text, QStringLiteral("[L2] only"));
}

TEST(RtfConverterServiceTest, TheConverterIsTheOneTheApplicationInstalled)
{
    CRtfConverter& before = TheRtfConverter();
    CRtfConverter installed;
    AppServices::setRtfConverter(&installed);
    EXPECT_EQ(&TheRtfConverter(), &installed);
    // The installed converter is a local object, so it has to be withdrawn before the test
    // returns. Passing null brings back the very object used before, not a new one.
    AppServices::setRtfConverter(nullptr);
    EXPECT_EQ(&TheRtfConverter(), &before);
    EXPECT_NE(&TheRtfConverter(), &installed);
}

TEST(RtfTextHelpersTest2, SharedOutputTexts)
{
    EXPECT_EQ(RtfOutput::kParagraphEnd, QStringLiteral("\n\\par }"));
    EXPECT_EQ(RtfOutput::kFootnoteSuffixes, QStringLiteral("S-~+*"));
    // The number chooses the output form: 0 writes RTF, 1 writes HTML and 2 writes nothing.
    // Opening and closing must be asked for with the same number, or the braces and quotes will
    // not match.
    EXPECT_EQ(RtfOutput::IndexEntryOpening(0) + QStringLiteral("x") + RtfOutput::IndexEntryClosing(0),
              QStringLiteral("\\xe \\v {x}"));
    EXPECT_EQ(RtfOutput::IndexEntryOpening(1) + QStringLiteral("x") + RtfOutput::IndexEntryClosing(1),
              QStringLiteral("<a name=\"idxx\"></a>"));
    EXPECT_EQ(RtfOutput::IndexEntryOpening(2) + RtfOutput::IndexEntryClosing(2), QString());
}

} // namespace
