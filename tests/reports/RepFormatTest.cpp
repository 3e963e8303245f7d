// The output formats of a report: every fixed text and piece of markup in
// RTF, HTML and plain text.
#include "reports/format/RepFormat.h"

#include "layout/GenDoc.h"
#include "platform/LogFontEx.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Pins the exact strings and yes/no answers that RepFormat gives for each output code, so a change
// of one space or brace in the markup fails here. Formats are fetched by code through
// RepFormat::Of, and the helpers below shorten that for the three outputs compared side by side.
// Plain text often answers with RTF markup, so its expected values are spelled out instead of
// being assumed bare. The tests depend on no order among themselves; the one process-wide setting
// touched, the default QLocale, is put back to C.
const RepFormat& Rtf() { return RepFormat::Of(CGenDoc::kRtf); }
const RepFormat& Html() { return RepFormat::Of(CGenDoc::kHtml); }
const RepFormat& Text() { return RepFormat::Of(CGenDoc::kText); }

} // namespace

TEST(RepFormat, EachCodeHasItsFormat)
{
    EXPECT_EQ(Rtf().Code(), CGenDoc::kRtf);
    EXPECT_EQ(Html().Code(), CGenDoc::kHtml);
    EXPECT_EQ(Text().Code(), CGenDoc::kText);
    // Compares addresses: asking twice for one code must give the same object, not an equal copy.
    EXPECT_EQ(&RepFormat::Of(CGenDoc::kHtml), &Html());
    // The report file's records keep RTF's markup but are no RTF file.
    const RepFormat& native = RepFormat::Of(CGenDoc::kNative);
    EXPECT_EQ(native.Code(), CGenDoc::kNative);
    EXPECT_EQ(native.Escape(QStringLiteral("{a}")), QStringLiteral("\\{a\\}"));
    EXPECT_EQ(native.LineBreak(), QStringLiteral("\n\\line "));
    EXPECT_FALSE(native.WritesRtfFile());
    EXPECT_TRUE(Rtf().WritesRtfFile());
    EXPECT_FALSE(Text().WritesRtfFile());
}

TEST(RepFormat, WhatEachOutputIs)
{
    struct Case {
        int code;
        bool web, fields, builtLists, plain;
    };
    // Plain text is the one row that both keeps fields and writes built lists, so neither answer
    // can be derived from the other.
    const Case cases[] = {
        {CGenDoc::kRtf, false, true, false, false},
        {CGenDoc::kHtml, true, false, true, false},
        {CGenDoc::kText, false, true, true, true},
        {CGenDoc::kNative, false, true, false, false},
    };
    for (const Case& c : cases) {
        const RepFormat& format = RepFormat::Of(c.code);
        EXPECT_EQ(format.WritesWebPages(), c.web) << c.code;
        EXPECT_EQ(format.KeepsFields(), c.fields) << c.code;
        EXPECT_EQ(format.WritesBuiltLists(), c.builtLists) << c.code;
        EXPECT_EQ(format.IsPlainText(), c.plain) << c.code;
    }
}

TEST(RepFormat, TokensPerFormat)
{
    struct Case {
        RepFormat::Token token;
        const char* rtf;
        const char* html;
        const char* text;
    };
    // The space after an RTF control word ends the word and is not shown; without it, following
    // letters would be read as part of the word. Text shares RTF's index entry markup but has bare
    // characters for its breaks.
    const Case cases[] = {
        {RepFormat::kPageBreak, "\n\\par\\pard\\pagebb\\par\\pard ", "\n<hr>\n<p>", "\f"},
        {RepFormat::kDocumentEnd, "\n\\par }", "</body></html>", ""},
        {RepFormat::kFirstIndentReset, "\\fi0 ", "", ""},
        {RepFormat::kLineBreak, "\n\\line ", "\n<br>", "\n"},
        {RepFormat::kParagraphEnd, "\n\\par ", "\n<p>", "\n"},
        {RepFormat::kIndexEntryOpen, "\\xe \\v {", "<a name=\"", "\\xe \\v {"},
        {RepFormat::kIndexEntryClose, "}", "\"></a>", "}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rtf().TokenText(c.token), QString::fromLatin1(c.rtf)) << int(c.token);
        EXPECT_EQ(Html().TokenText(c.token), QString::fromLatin1(c.html)) << int(c.token);
        EXPECT_EQ(Text().TokenText(c.token), QString::fromLatin1(c.text)) << int(c.token);
    }
}

TEST(RepFormat, BoxBreaksRepeatAndTextBoxesKeepRtf)
{
    EXPECT_EQ(Rtf().LineBreak(2), QStringLiteral("\n\\line \n\\line "));
    // A count of 0 still gives one paragraph end; larger counts repeat the token, as the two line
    // breaks above show.
    EXPECT_EQ(Rtf().ParagraphEnd(0), QStringLiteral("\n\\par "));
    EXPECT_EQ(Html().LineBreak(3), QStringLiteral("\n<br>\n<br>\n<br>"));
    EXPECT_EQ(Html().ParagraphEnd(1), QStringLiteral("\n<p>"));
    // LineBreak for text writes RTF's \line, whereas TokenText(kLineBreak) gives a bare newline,
    // so the two calls are not interchangeable for this format.
    EXPECT_EQ(Text().LineBreak(2), QStringLiteral("\n\\line \n\\line "));
    EXPECT_EQ(Text().ParagraphEnd(1), QStringLiteral("\n\\par "));
}

TEST(RepFormat, EscapingAndNeutralisedCodes)
{
    struct Case {
        const char* in;
        const char* rtf;
        const char* html;
    };
    // RTF escapes each brace and backslash. HTML leaves the backslash of "\c" alone but turns the
    // one in "{\par" into &#92;. A leading "[" before a code is split off with an empty group in
    // RTF or written as &#91; in HTML, so the reader sees the same text but it no longer matches
    // as a code.
    const Case cases[] = {
        {"Ann Smith", "Ann Smith", "Ann Smith"},
        {"a {b} \\c", "a \\{b\\} \\\\c", "a {b} \\c"},
        {"<b>&\"", "<b>&\"", "&lt;b&gt;&amp;&quot;"},
        {"x{\\par y", "x\\{\\\\par y", "x{&#92;par y"},
        {"[TMRB]", "[{}TMRB]", "&#91;TMRB]"},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromLatin1(c.in);
        EXPECT_EQ(Rtf().Escape(in), QString::fromLatin1(c.rtf)) << c.in;
        EXPECT_EQ(Text().Escape(in), QString::fromLatin1(c.rtf)) << c.in;
        EXPECT_EQ(Html().Escape(in), QString::fromLatin1(c.html)) << c.in;
    }
    // Unlike Escape, EscapeTyped leaves the backslash single, so a typed \n keeps its two
    // characters while braces and "<" are still escaped.
    EXPECT_EQ(Rtf().EscapeTyped(QStringLiteral("{a}\\n<")), QStringLiteral("\\{a\\}\\n<"));
    EXPECT_EQ(Html().EscapeTyped(QStringLiteral("{a}\\n<")), QStringLiteral("{a}\\n&lt;"));
}

TEST(RepFormat, BoldItalicAndCapitals)
{
    EXPECT_EQ(Rtf().Bold(QStringLiteral("Ann")), QStringLiteral("{\\b Ann}"));
    // Bold must not nest: text that already starts with the bold markup, with or without its
    // group, comes back unchanged.
    EXPECT_EQ(Rtf().Bold(QStringLiteral("{\\b Ann}")), QStringLiteral("{\\b Ann}"));
    EXPECT_EQ(Rtf().Bold(QStringLiteral("\\b Ann")), QStringLiteral("\\b Ann"));
    EXPECT_EQ(Html().Bold(QStringLiteral("Ann")), QStringLiteral("<b>Ann</b>"));
    EXPECT_EQ(Html().Bold(QStringLiteral("<b>Ann</b>")), QStringLiteral("<b>Ann</b>"));
    EXPECT_EQ(Text().Bold(QStringLiteral("Ann")), QStringLiteral("{\\b Ann}"));
    EXPECT_EQ(Rtf().Italic(QStringLiteral("Vol")), QStringLiteral("{\\i Vol\\i0}"));
    EXPECT_EQ(Html().Italic(QStringLiteral("Vol")), QStringLiteral("<i>Vol</i>"));
    EXPECT_EQ(Rtf().Caps(QStringLiteral("Smith")), QStringLiteral("{\\caps Smith}"));
    // HTML has no capitals markup here, so the letters themselves change and the original case is
    // lost; RTF keeps "Smith" and only marks it.
    EXPECT_EQ(Html().Caps(QStringLiteral("Smith")), QStringLiteral("SMITH"));
    EXPECT_TRUE(Rtf().CapsAreMarkup());
    EXPECT_FALSE(Html().CapsAreMarkup());
}

TEST(RepFormat, IndentsTabStopsAndAlignment)
{
    // Level times step is in hundredths of an inch: 2 x 25 is half an inch, or 720 twips at 1440
    // to the inch. The HTML case gives 3 x 25 as 0.75in.
    EXPECT_EQ(Rtf().Indent(2, 25), QStringLiteral("\\li720 "));
    // German writes a decimal comma, which CSS does not accept, so the margin must keep its point
    // whatever the default locale is.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(Html().Indent(3, 25), QStringLiteral("<p style=\"margin-left: 0.75in; margin-top: 0; margin-bottom:0\">"));
    QLocale::setDefault(QLocale::c());
    // The leader and the alignment must come before \tx, because RTF applies them to the next tab
    // position it reads.
    EXPECT_EQ(Rtf().TabStop(9360, true, true), QStringLiteral("\\tldot\\tqr\\tx9360 "));
    EXPECT_EQ(Rtf().TabStop(1440, false, false), QStringLiteral("\\tx1440 "));
    EXPECT_EQ(Html().TabStop(1440, true, true), QString());
    EXPECT_EQ(Text().TabStop(1440, true, true), QString());

    struct Case {
        int code, page;
        const char* rtf;
    };
    // Codes 3 and 4 depend on the page: 3 is left on odd page 3 and right on even page 4, and 4 is
    // the mirror image. The unlisted code 9 falls back to left.
    const Case cases[] = {{0, 1, "\\qc "}, {1, 1, "\\ql "}, {2, 1, "\\qr "}, {3, 3, "\\ql "}, {3, 4, "\\qr "},
        {4, 3, "\\qr "}, {4, 4, "\\ql "}, {9, 2, "\\ql "}};
    for (const Case& c : cases) {
        EXPECT_EQ(Rtf().Alignment(c.code, c.page), QString::fromLatin1(c.rtf)) << c.code << " " << c.page;
        EXPECT_EQ(Text().Alignment(c.code, c.page), QString::fromLatin1(c.rtf)) << c.code << " " << c.page;
    }
    EXPECT_EQ(Html().Alignment(0, 1), QStringLiteral("<CENTER>"));
    EXPECT_EQ(Html().Alignment(2, 1), QString());
    EXPECT_EQ(Html().CentreClose(), QStringLiteral("</CENTER>"));
    EXPECT_EQ(Rtf().CentreClose(), QString());
}

TEST(RepFormat, StylesPerFormat)
{
    CLogFontEx font;
    font.lfFaceName = QStringLiteral("A&B");
    // The sign is dropped and 350 becomes \fs70; RTF counts half points, so that is 35 points.
    font.lfHeight = -350;
    font.lfWeight = 700;
    font.lfItalic = true;
    EXPECT_EQ(Rtf().FontRun(font, 2), QStringLiteral("\\f2\\fs70 "));
    EXPECT_EQ(Html().FontRun(font, 2), QStringLiteral("<FONT FACE=\"A&amp;B\" SIZE=10>"));
    EXPECT_EQ(Rtf().StyleLead(11), QStringLiteral("\\pard"));
    EXPECT_EQ(Rtf().StyleLead(23), QStringLiteral("\\pard"));
    EXPECT_EQ(Rtf().StyleLead(2), QString());
    EXPECT_EQ(Html().StyleLead(11), QString());

    // Starting with junk in both strings shows that InlineStyle replaces them and does not append.
    QString open = QStringLiteral("x"), close = QStringLiteral("y");
    EXPECT_FALSE(Rtf().InlineStyle(2, font, open, close)); // a stylesheet entry
    ASSERT_TRUE(Html().InlineStyle(2, font, open, close));
    EXPECT_EQ(open, QStringLiteral("<p><FONT FACE=\"A&amp;B\" SIZE=10><b><i>"));
    EXPECT_EQ(close, QStringLiteral("</i></b></FONT>"));
    // Index entries run on inside their paragraph.
    ASSERT_TRUE(Html().InlineStyle(15, font, open, close));
    EXPECT_EQ(open, QStringLiteral("<FONT FACE=\"A&amp;B\" SIZE=10><b><i>"));
    // Text returns true yet empties both strings, which still hold the HTML tags of the call
    // before.
    ASSERT_TRUE(Text().InlineStyle(2, font, open, close));
    EXPECT_EQ(open, QString());
    EXPECT_EQ(close, QString());

    EXPECT_TRUE(Rtf().WritesStyles());
    EXPECT_FALSE(Text().WritesStyles());
    EXPECT_TRUE(Rtf().UsesStylesheet());
    EXPECT_FALSE(Html().UsesStylesheet());
    EXPECT_FALSE(Text().UsesStylesheet());
    EXPECT_TRUE(Rtf().OpensStyleWithoutTag());
    EXPECT_FALSE(Html().OpensStyleWithoutTag());
    EXPECT_TRUE(Html().ClosesElementsInBox());
    EXPECT_FALSE(Rtf().ClosesElementsInBox());
}

TEST(RepFormat, VisibleText)
{
    // The fragments have no RTF header of their own, so it is passed separately. A control word
    // with its closing space, or tags around blanks, must not count as visible text.
    const QString prolog = QStringLiteral("{\\rtf1\\ansi ");
    EXPECT_TRUE(Rtf().ShowsText(QStringLiteral("\\b Ann"), prolog));
    EXPECT_FALSE(Rtf().ShowsText(QStringLiteral("\\b "), prolog));
    EXPECT_TRUE(Html().ShowsText(QStringLiteral("<p><b>Ann</b>"), prolog));
    EXPECT_FALSE(Html().ShowsText(QStringLiteral("<p><b> </b>\n"), prolog));
}
