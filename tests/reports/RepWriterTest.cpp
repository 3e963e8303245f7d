// The output writer of a report: tokens, paragraph primitives, styles, the
// font table and the colour table in each output format.
#include "reports/GenRepDoc.h"
#include "reports/format/RepFormat.h"

#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Builds a report in RTF, HTML or plain text from fixed options, so that the tests can call the
// writer's primitives directly and check both the markup returned and the state left in the
// report. The adjust callback runs after the defaults and before SetupFromOptions, which takes the
// options over and fills the font, colour and style tables. An option that shapes those tables
// therefore has to be changed in the callback, whereas one read at the time of a call can still be
// changed through Options(). Many checks depend on the calls before them, because the current
// style, alignment, text and pending page carry over from one call to the next.
std::unique_ptr<CGenRepDoc> MakeReport(int format, const std::function<void(CRepOptionsDoc&)>& adjust = {})
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_BodyFont.lfHeight = 100;
    options->m_BodyFont.lfFaceName = QStringLiteral("Body Face");
    options->m_BodyFormatChoice = 0;
    options->m_NarrativeIndent1 = 0;
    options->m_NarrativeIndent2 = 0;
    options->m_ReportType = 1;
    options->m_LeftMargin = 1000;
    options->m_RightMargin = 1000;
    options->m_BindingMargin = 0;
    if (adjust)
        adjust(*options);
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), format);
    return report;
}

TEST(RepWriter, BoxBreaksFollowTheFormat)
{
    auto report = MakeReport(CGenDoc::kRtf);
    EXPECT_EQ(report->GetLineBreak(3), QStringLiteral("\n\\line \n\\line \n\\line "));
    // A count of 0 still yields one paragraph end.
    EXPECT_EQ(report->GetParagraphEnd(0), QStringLiteral("\n\\par "));
    // A text report's boxes keep RTF until they are written.
    auto text = MakeReport(CGenDoc::kText);
    EXPECT_EQ(text->GetLineBreak(2), QStringLiteral("\n\\line \n\\line "));
    auto html = MakeReport(CGenDoc::kHtml);
    EXPECT_EQ(html->GetParagraphEnd(2), QStringLiteral("\n<p>\n<p>"));
}

TEST(RepWriter, SwitchStyleClosesTheOpenStyleAndOpensTheNext)
{
    auto rtf = MakeReport(CGenDoc::kRtf);
    ASSERT_EQ(rtf->m_styleOpen.size(), CGenRepDoc::kStyleCount);
    const QString open11 = rtf->m_styleOpen[11];
    EXPECT_EQ(rtf->SwitchStyle(11, 0), QStringLiteral("\\pard") + open11);
    EXPECT_EQ(rtf->SwitchStyle(2, 0), rtf->m_styleOpen[2]); // style 11 closes with nothing in RTF
    EXPECT_EQ(rtf->m_currentStyle, 2);
    // Bit 0: the formatting without the style tag.
    EXPECT_TRUE(rtf->m_styleOpen[2].startsWith(QStringLiteral("\\s2\\plain")));
    // Three characters, \s2, are cut off here and four, \s12, in the next check. Asking for the
    // style that is already current still returns its formatting.
    EXPECT_EQ(rtf->SwitchStyle(2, 1), rtf->m_styleOpen[2].mid(3));
    EXPECT_EQ(rtf->SwitchStyle(12, 1), rtf->m_styleOpen[12].mid(4));
    // Bit 1: a font run of the style's font only.
    EXPECT_EQ(rtf->SwitchStyle(2, 2), QStringLiteral("\\f2\\fs20 "));
    EXPECT_EQ(rtf->m_fontRunStyle, 2);
    EXPECT_EQ(rtf->SwitchStyle(24, 2), QString()); // no option font
    // Style -1 means that no style is open; switching to it closes the current one and opens
    // nothing.
    EXPECT_EQ(rtf->SwitchStyle(-1, 0), QString());
    EXPECT_EQ(rtf->m_currentStyle, -1);

    auto html = MakeReport(CGenDoc::kHtml, [](CRepOptionsDoc& o) {
        o.m_BodyFont.lfWeight = 700;
        o.m_BodyFont.lfItalic = true;
        o.m_BodyFont.lfHeight = 350;
    });
    EXPECT_EQ(html->SwitchStyle(2, 0), QStringLiteral("<p><FONT FACE=\"Body Face\" SIZE=10><b><i>"));
    // HTML has no style tag to leave out, so bit 0 returns the same opener as mode 0. What differs
    // from the line before is the closing of the style opened there, with its tags in reverse
    // order.
    EXPECT_EQ(html->SwitchStyle(2, 1), QStringLiteral("</i></b></FONT><p><FONT FACE=\"Body Face\" SIZE=10><b><i>"));
    // A font run opens the FONT element alone, without the paragraph, bold or italic tags.
    EXPECT_EQ(html->SwitchStyle(2, 2), QStringLiteral("</i></b></FONT><FONT FACE=\"Body Face\" SIZE=10>"));

    auto text = MakeReport(CGenDoc::kText);
    // Plain text gets no markup, yet the current style is still recorded.
    EXPECT_EQ(text->SwitchStyle(2, 0), QString());
    EXPECT_EQ(text->SwitchStyle(4, 0), QString());
    EXPECT_EQ(text->m_currentStyle, 4);
}

TEST(RepWriter, AlignmentByCodeAndPage)
{
    auto rtf = MakeReport(CGenDoc::kRtf);
    struct Case {
        int code, page;
        const char* expected;
    };
    // Codes 0, 1 and 2 are centred, left and right. Code 3 is left on odd pages and right on even
    // ones, and code 4 is the mirror image. An unknown code such as 9 falls back to left.
    const Case cases[] = {{0, 1, "\\qc "}, {1, 1, "\\ql "}, {2, 1, "\\qr "}, {3, 3, "\\ql "}, {3, 4, "\\qr "},
        {4, 3, "\\qr "}, {4, 4, "\\ql "}, {9, 2, "\\ql "}};
    for (const Case& c : cases) {
        EXPECT_EQ(rtf->GetAlignment(c.code, c.page), QString::fromLatin1(c.expected)) << c.code << " " << c.page;
        // The code is kept as it was passed, not as the alignment it led to: 3 stays 3 on either
        // page, and 9 stays 9.
        EXPECT_EQ(rtf->m_currentAlignment, c.code);
    }
    auto html = MakeReport(CGenDoc::kHtml);
    EXPECT_EQ(html->GetAlignment(0, 1), QStringLiteral("<CENTER>"));
    // CENTER is an element that has to be closed, so the next call first ends the one left open,
    // even when it opens another. Right alignment adds no tag of its own, and once nothing is
    // open, left alignment returns nothing.
    EXPECT_EQ(html->GetAlignment(0, 1), QStringLiteral("</CENTER><CENTER>"));
    EXPECT_EQ(html->GetAlignment(2, 1), QStringLiteral("</CENTER>"));
    EXPECT_EQ(html->GetAlignment(1, 1), QString());
}

TEST(RepWriter, IndentTabStopBoldAndCaps)
{
    auto rtf = MakeReport(CGenDoc::kRtf);
    // Two levels of 25 hundredths of an inch are 50, and 50 * 1440 / 100 = 720 twips. Tab stops
    // convert in the same way: 650 becomes 9360. Their first flag asks for a right tab and the
    // second for a dotted leader.
    EXPECT_EQ(rtf->GetIndent(2, 25), QStringLiteral("\\li720 "));
    EXPECT_EQ(rtf->GetTabStop(650, true, true), QStringLiteral("\\tldot\\tqr\\tx9360 "));
    EXPECT_EQ(rtf->GetTabStop(650, true, false), QStringLiteral("\\tqr\\tx9360 "));
    EXPECT_EQ(rtf->GetTabStop(100, false, false), QStringLiteral("\\tx1440 "));
    EXPECT_EQ(rtf->MakeBold(QStringLiteral("Ann"), true), QStringLiteral("{\\b Ann}"));
    // Text that is already a bold group is not wrapped a second time.
    EXPECT_EQ(rtf->MakeBold(QStringLiteral("{\\b Ann}"), true), QStringLiteral("{\\b Ann}"));
    EXPECT_EQ(rtf->MakeBold(QStringLiteral("Ann"), false), QStringLiteral("Ann"));

    QString name = QStringLiteral("Ann Smith");
    // The result tells how far the start of the name has moved: the inserted "{\caps " is 7
    // characters long. The name itself is changed in place.
    EXPECT_EQ(rtf->ApplyCapsRun(name, true, QStringLiteral("Smith")), 7);
    EXPECT_EQ(name, QStringLiteral("{\\caps Ann Smith}"));
    // With this switch on, the capitals cover the surname alone. The name then still starts at the
    // same place, so the result is 0.
    rtf->Options()->m_NarrativeSwitch[1] = 1;
    name = QStringLiteral("Ann Smith");
    EXPECT_EQ(rtf->ApplyCapsRun(name, true, QStringLiteral("Smith")), 0);
    EXPECT_EQ(name, QStringLiteral("Ann {\\caps Smith}"));
    name = QStringLiteral("Ann Smith");
    EXPECT_EQ(rtf->ApplyCapsRun(name, false, QStringLiteral("Smith")), 0);
    EXPECT_EQ(name, QStringLiteral("Ann Smith"));

    auto html = MakeReport(CGenDoc::kHtml);
    // CSS numbers in the C locale whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::German));
    // A German number would read 0,75, which is not valid CSS. Three levels of 25 hundredths make
    // 0.75 inch.
    EXPECT_EQ(html->GetIndent(3, 25), QStringLiteral("<p style=\"margin-left: 0.75in; margin-top: 0; margin-bottom:0\">"));
    // The default locale belongs to the whole process, so German must not stay in force for the
    // checks and tests that follow.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(html->GetTabStop(650, true, true), QString());
    EXPECT_EQ(html->MakeBold(QStringLiteral("Ann"), true), QStringLiteral("<b>Ann</b>"));
    EXPECT_EQ(html->MakeBold(QStringLiteral("<b>Ann</b>"), true), QStringLiteral("<b>Ann</b>"));
    name = QStringLiteral("Ann Smith");
    // HTML changes the letters themselves and adds no group, so nothing shifts. With no surname
    // given, the whole name is raised.
    EXPECT_EQ(html->ApplyCapsRun(name, true, QString()), 0);
    EXPECT_EQ(name, QStringLiteral("ANN SMITH"));
}

TEST(RepWriter, HeaderTextCodesAndLineBreaks)
{
    auto rtf = MakeReport(CGenRepDoc::kRtf);
    rtf->m_nameSource = [](int id) { return id == 7 ? QStringLiteral("Ann {Smith} \\ <x>") : QString(); };
    // The name is escaped for the output as it is put in: braces and backslashes for RTF, where <
    // stays as it is. The HTML check further down shows the reverse.
    EXPECT_EQ(rtf->ExpandHeaderText(QStringLiteral("[KEY] no [KEYNUM]"), 7, 3, true, 6),
        QStringLiteral("Ann \\{Smith\\} \\\\ <x> no 3"));
    // An id without a name empties [KEY], but a number of 0 leaves [KEYNUM] standing in the text.
    EXPECT_EQ(rtf->ExpandHeaderText(QStringLiteral("[KEY]|[KEYNUM]"), 8, 0, true, 6), QStringLiteral("|[KEYNUM]"));
    EXPECT_EQ(rtf->ExpandHeaderText(QStringLiteral("one\\ntwo"), 0, 0, false, 6),
        QStringLiteral("one\n\\line two\n\\par "));
    // When the fourth argument is true the text stays on one line: a break code in either letter
    // case turns into a space, without doubling one already there, and no paragraph end is added.
    EXPECT_EQ(rtf->ExpandHeaderText(QStringLiteral("one \\ntwo\\Nthree"), 0, 0, true, 6), QStringLiteral("one two three"));
    // The letter case is read when the text is expanded, so this change takes effect although the
    // report is already set up.
    rtf->Options()->m_OddHeaderFont.letterCase = CLogFontEx::kCaseUpper;
    EXPECT_EQ(rtf->ExpandHeaderText(QStringLiteral("mixed Case"), 0, 0, true, 6), QStringLiteral("MIXED CASE"));

    auto html = MakeReport(CGenRepDoc::kHtml);
    html->m_nameSource = rtf->m_nameSource;
    EXPECT_EQ(html->ExpandHeaderText(QStringLiteral("[KEY]\\nx"), 7, 0, false, 6),
        QStringLiteral("Ann {Smith} \\ &lt;x&gt;\n<br>x\n<p>"));
}

TEST(RepWriter, FlushTextAndNewPages)
{
    auto rtf = MakeReport(CGenRepDoc::kRtf);
    rtf->BeginParagraph(false);
    rtf->m_text = rtf->SwitchStyle(2, 0);
    // FlushText measures the text against m_textStart; without this line the style opener would
    // count as something written.
    rtf->m_textStart = rtf->m_text;
    EXPECT_EQ(rtf->FlushText(true, false), nullptr); // only the opener
    rtf->m_text += QStringLiteral("{\\b }");
    // The text now differs from the opener, but an empty bold group shows nothing on the page, so
    // no box is made.
    EXPECT_EQ(rtf->FlushText(true, false), nullptr); // nothing visible yet
    EXPECT_EQ(rtf->m_hasContent, 0);
    EXPECT_TRUE(rtf->GetObjects().isEmpty());
    // An empty first page stays the first page.
    rtf->StartNewPage(true);
    EXPECT_EQ(rtf->m_pageNumber, 1);
    EXPECT_EQ(rtf->m_newPagePending, 0);
    rtf->m_text += QStringLiteral("Ann");
    CRichBox* first = rtf->FlushText(true, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rtf->m_hasContent, 1);
    EXPECT_EQ(rtf->GetObjects().size(), 1);
    EXPECT_TRUE(rtf->m_text.isEmpty());

    rtf->m_pageNumber = 2;
    // Passing true asks for an odd page: page 2 is followed by 3, and further down page 3 is
    // followed by 5, leaving 4 out.
    rtf->StartNewPage(true);
    EXPECT_EQ(rtf->m_pageNumber, 3);
    rtf->m_text = QStringLiteral("Bob");
    CRichBox* second = rtf->FlushText(true, false);
    ASSERT_NE(second, nullptr);
    // The box carries the new page with it: its number and the flag that starts a page in the
    // output. Handing these over clears the pending page, so the next box would not start another.
    EXPECT_EQ(second->m_nFirstPage, 3);
    EXPECT_EQ(second->m_bNewOutputPage, 1);
    EXPECT_EQ(second->m_nOutputPage, 1);
    EXPECT_EQ(rtf->m_newPagePending, 0);
    rtf->StartNewPage(true);
    EXPECT_EQ(rtf->m_pageNumber, 5);
    rtf->StartNewPage(false);
    EXPECT_EQ(rtf->m_pageNumber, 5); // a page already pending
    EXPECT_EQ(rtf->m_textWidth, 650);

    // Reopening puts the open style and alignment back at the start.
    rtf->SwitchStyle(2, 0);
    rtf->GetAlignment(2, 1);
    rtf->BeginParagraph(true);
    EXPECT_EQ(rtf->m_text, rtf->m_styleOpen[2] + QStringLiteral("\\qr "));
    EXPECT_EQ(rtf->m_textStart, rtf->m_text);
}

TEST(RepStyles, RtfStyleOfTheBodyAndTheStylesheet)
{
    auto rtf = MakeReport(CGenRepDoc::kRtf);
    // The negative \sl makes the line height exact, so a taller character does not spread the
    // lines.
    EXPECT_EQ(rtf->m_styleOpen[2], QStringLiteral("\\s2\\plain\\f2\\fs20\\fi0\\li0\\ri0\\sb0\\sa0\\sl-201 "));
    EXPECT_TRUE(rtf->m_stylesheet.startsWith(QStringLiteral("\n{\\stylesheet{\\s0\\plain\\f0\\fs20")));
    EXPECT_TRUE(rtf->m_stylesheet.contains(QStringLiteral("{\\s2\\plain\\f2\\fs20\\fi0\\li0\\ri0\\sb0\\sa0\\sl-201 body;}")));
    EXPECT_TRUE(rtf->m_stylesheet.endsWith(QStringLiteral(" reduced notesres;}}")));
    // Index heading: label font, list tabs, centred bold.
    EXPECT_TRUE(rtf->m_styleOpen[21].startsWith(QStringLiteral(
        "\\s21\\plain\\f3\\fs24\\fi-1440\\li1440\\tx288 \\tqr\\tx950 \\tx1440 \\notabind\\ri0\\sb240\\sa120\\qc\\b")))
        << qPrintable(rtf->m_styleOpen[21]);
    // Reduced body: nine tenths of 100.
    EXPECT_TRUE(rtf->m_styleOpen[22].startsWith(QStringLiteral("\\s22\\plain\\f2\\fs18")));
    // The first line is pulled back by as much as the paragraph is indented, 360 twips or a
    // quarter inch, which makes a hanging indent.
    EXPECT_TRUE(rtf->m_styleOpen[15].contains(QStringLiteral("\\fi-360\\li360\\ri0\\sb0\\sa0\\ql")));
    // Contents entries carry the right tab at the text width.
    EXPECT_TRUE(rtf->m_stylesheet.contains(QStringLiteral("\\tqr\\tx9360 toc 1;}")));
    const qsizetype size = rtf->m_stylesheet.size();
    // Building again must replace the lists and the stylesheet. If it appended, the style numbers
    // used as indexes would no longer match the list sizes.
    rtf->BuildStylesheet();
    EXPECT_EQ(rtf->m_styleOpen.size(), CGenRepDoc::kStyleCount);
    EXPECT_EQ(rtf->m_styleClose.size(), CGenRepDoc::kStyleCount);
    EXPECT_EQ(rtf->m_stylesheet.size(), size);

    // Line spacing modes: double and ten ninths of single.
    auto twice = MakeReport(CGenRepDoc::kRtf, [](CRepOptionsDoc& o) { o.m_BodyFormatChoice = 2; });
    // Double spacing gives 403, not 402, so the value is not simply twice the single spacing as
    // written.
    EXPECT_TRUE(twice->m_styleOpen[2].contains(QStringLiteral("\\sl-403 ")));
    auto tenNinths = MakeReport(CGenRepDoc::kRtf, [](CRepOptionsDoc& o) { o.m_BodyFormatChoice = 1; });
    EXPECT_TRUE(tenNinths->m_styleOpen[2].contains(QStringLiteral("\\sl-216 ")));
    // Pedigree reports use ten ninths for the body rule only.
    auto pedigree = MakeReport(CGenRepDoc::kRtf, [](CRepOptionsDoc& o) { o.m_ReportType = 2; });
    EXPECT_TRUE(pedigree->m_styleOpen[2].contains(QStringLiteral("\\sl-216 ")));
    EXPECT_TRUE(pedigree->m_styleOpen[0].contains(QStringLiteral("\\sl-201 ")));
}

TEST(RepStyles, FontAttributesAndColours)
{
    auto rtf = MakeReport(CGenRepDoc::kRtf, [](CRepOptionsDoc& o) {
        o.m_TitleFont.lfWeight = 700;
        o.m_TitleFont.lfItalic = true;
        o.m_TitleFont.lfUnderline = true;
        o.m_TitleFont.lfStrikeOut = true;
        o.m_TitleFont.colour = 0x123456;
        o.m_SubtitleFont.colour = 0x123456;
        o.m_BodyFont.colour = 0;
    });
    EXPECT_TRUE(rtf->m_styleOpen[4].contains(QStringLiteral("\\b\\i\\ul\\strike\\cf")));
    // Colour 0 is the default text colour and gets no \cf.
    EXPECT_FALSE(rtf->m_styleOpen[2].contains(QStringLiteral("\\cf")));
    // Five fixed entries come first, so the shared font colour makes at least six. The assertion
    // stops the test before the indexed reads below could run past the end.
    ASSERT_GE(rtf->m_colours.size(), 6);
    EXPECT_EQ(rtf->m_colours[0], 0u);
    EXPECT_EQ(rtf->m_colours[1], 0xFFFFFFu);
    EXPECT_EQ(rtf->m_colours[2], CGenRepDoc::DisplayColour(QStringLiteral("FieldCodes")));
    EXPECT_EQ(rtf->m_colours[3], CGenRepDoc::DisplayColour(QStringLiteral("UnknownCodes")));
    EXPECT_EQ(rtf->m_colours[4], 0xF4F4F4u);
    // Title and subtitle use the same colour, which is stored once, and both styles refer to that
    // one index.
    EXPECT_EQ(rtf->m_colours.count(0x123456u), 1);
    const int index = int(rtf->m_colours.indexOf(0x123456u));
    EXPECT_TRUE(rtf->m_styleOpen[4].contains(QString::asprintf("\\cf%d ", index)));
    EXPECT_TRUE(rtf->m_styleOpen[5].contains(QString::asprintf("\\cf%d ", index)));
    EXPECT_TRUE(rtf->m_colourTable.startsWith(
        QStringLiteral("\n{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue255;")));
    // The low byte is red: 0x123456 splits into red 0x56 = 86, green 0x34 = 52 and blue 0x12 = 18.
    EXPECT_TRUE(rtf->m_colourTable.contains(QStringLiteral("\\red86\\green52\\blue18;")));
    EXPECT_TRUE(rtf->m_colourTable.endsWith(QStringLiteral(";}")));
    const auto colours = rtf->m_colours;
    // A rebuild must keep each colour at its index, because the styles already hold those numbers
    // in their \cf codes.
    rtf->BuildColourTable();
    EXPECT_EQ(rtf->m_colours, colours);
}

TEST(RepStyles, HtmlStylesOpenAndClose)
{
    auto html = MakeReport(CGenRepDoc::kHtml, [](CRepOptionsDoc& o) {
        o.m_LabelFont.lfWeight = 700;
        o.m_IndexFont.lfItalic = true;
        o.m_IndexFont.lfWeight = 700;
        o.m_IndexFont.lfFaceName = QStringLiteral("A\"<b>");
    });
    EXPECT_FALSE(html->m_styleOpen[2].contains(QStringLiteral("<b>")));
    EXPECT_EQ(html->m_styleClose[2], QStringLiteral("</FONT>"));
    EXPECT_EQ(html->m_styleClose[3], QStringLiteral("</b></FONT>"));
    EXPECT_EQ(html->m_styleClose[15], QStringLiteral("</i></b></FONT>"));
    // The face name stands inside a quoted attribute, so its quote and angle brackets must be
    // escaped or they would end the attribute early.
    EXPECT_EQ(html->m_styleOpen[15], QStringLiteral("<FONT FACE=\"A&quot;&lt;b&gt;\" SIZE=2><b><i>"));
    EXPECT_TRUE(html->m_styleOpen[3].startsWith(QStringLiteral("<p><FONT")));
    // Style 21 opens without a paragraph tag, unlike style 3 above.
    EXPECT_FALSE(html->m_styleOpen[21].startsWith(QStringLiteral("<p>")));
    EXPECT_TRUE(html->m_stylesheet.isEmpty() || !html->m_stylesheet.contains(QStringLiteral("<")));

    auto text = MakeReport(CGenRepDoc::kText);
    ASSERT_EQ(text->m_styleOpen.size(), CGenRepDoc::kStyleCount);
    // Joining the list checks every entry at once: a single non-empty style would make the joined
    // text non-empty.
    EXPECT_TRUE(text->m_styleOpen.join(QString()).isEmpty());
    EXPECT_TRUE(text->m_styleClose.join(QString()).isEmpty());
}

TEST(RepStyles, FontTable)
{
    auto rtf = MakeReport(CGenRepDoc::kRtf, [](CRepOptionsDoc& o) {
        // The value combines a font family with a pitch: 16 is roman and 48 modern, 2 is variable
        // pitch and 1 fixed. They become \froman\fprq2 and \fmodern\fprq1. A value of 0 gives
        // \fnil and no \fprq.
        o.m_BodyFont.lfPitchAndFamily = 16 | 2;
        o.m_BodyFont.lfFaceName = QStringLiteral("Bo{dy};x");
        o.m_LabelFont.lfPitchAndFamily = 48 | 1;
        o.m_LabelFont.lfFaceName = QStringLiteral("Mono");
        o.m_TitleFont.lfPitchAndFamily = 0;
        o.m_TitleFont.lfFaceName = QStringLiteral("Plain");
    });
    // Two fixed fonts take numbers 0 and 1, so the option fonts begin at 2 with the body, which is
    // the \f2 seen in style 2. In a face name braces are escaped, and the semicolon is dropped
    // because it ends an entry in the font table.
    EXPECT_TRUE(rtf->m_fontTable.startsWith(QStringLiteral(
        "\n{\\fonttbl{\\f0\\fswiss\\fcharset0\\fprq2 Arial;}{\\f1\\froman\\fcharset0\\fprq2 Times New Roman;}"
        "{\\f2\\froman\\fcharset0\\fprq2 Bo\\{dy\\}x;}{\\f3\\fmodern\\fcharset0\\fprq1 Mono;}"
        "{\\f4\\fnil\\fcharset0 Plain;}")));
    EXPECT_TRUE(rtf->m_fontTable.contains(QStringLiteral("{\\f20\\f")));
    EXPECT_FALSE(rtf->m_fontTable.contains(QStringLiteral("{\\f21")));
    EXPECT_EQ(rtf->m_nextFont, 21);
    // A wrong next number is planted to show that the rebuild starts its count afresh and ends at
    // 21 again, with the same table.
    rtf->m_nextFont = 30;
    const QString table = rtf->m_fontTable;
    rtf->BuildFontTable();
    EXPECT_EQ(rtf->m_fontTable, table);
    EXPECT_EQ(rtf->m_nextFont, 21);
}

} // namespace
