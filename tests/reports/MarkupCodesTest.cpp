// The codes of generated report text resolved into finished text: stops and
// the punctuation placed at them, forced stops, ellipses, line breaks, tabs,
// note bodies, citation groups and deferred citation ids; and a "[TMR" typed
// by a user printed as typed.
#include "RepEntryFixture.h"

#include "reports/MarkupCodes.h"

#include "layout/GenDoc.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Each citation group becomes a note naming its ids, so a test sees where
// the group landed and what ids it held.
CRepMarkupResolver MarkupResolverFor(int format, bool onePerCitation = false)
{
    CRepMarkupResolver resolver(format);
    resolver.m_notes.open = QStringLiteral("<N>");
    resolver.m_notes.close = QStringLiteral("</N>");
    resolver.m_notes.sepOpen = QStringLiteral("<s>");
    resolver.m_notes.sepClose = QStringLiteral("</s>");
    resolver.m_notes.onePerCitation = onePerCitation;
    resolver.m_expandGroup = [](const QString& ids, bool insideNote) {
        return insideNote ? QStringLiteral(" (cites ") + ids + QLatin1Char(')')
                          : QStringLiteral("[TMR^]cites ") + ids + QStringLiteral("[TMR_]");
    };
    return resolver;
}

} // namespace

TEST(MarkupCodesTest, CodesResolveToFinishedText)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // A stop becomes a full stop only when the sentence ends there; a
        // later stop replaces an earlier one.
        {"born 1851[TMR*] in Ashby[TMR*][TMR.][TMR#] He", "born 1851 in Ashby. He"},
        {"married[TMR*] on 18 April 1876[TMR*][TMR,] Eliza[TMR*][TMR.]", "married on 18 April 1876, Eliza."},
        {"a[TMR*] b[TMR;] c[TMR*][TMR:] d", "a; b c: d"},
        // A stop never ended gets nothing; punctuation without a stop goes.
        {"no end[TMR*] here", "no end here"},
        {"[TMR,] alone", " alone"},
        // Questions and exclamations keep their mark at a full stop only.
        {"Was he[TMRQ][TMR.] Yes", "Was he? Yes"},
        {"Was he[TMRQ][TMR,] or not", "Was he, or not"},
        {"What a day[TMRX][TMR.]", "What a day!"},
        // After a question the next stop is a full stop again.
        {"Who[TMRQ][TMR.] Him[TMR*][TMR.]", "Who? Him."},
        // A stop unless one was just written; a stop always.
        {"road[TMRf][TMRa] next", "road. next"},
        {"road[TMRf]}}[TMRa]", "road.}}"},
        {"road[TMRf] on[TMRa]", "road. on."},
        {"Co[TMRb][TMRb]", "Co.."},
        // An ellipsis after a stop is three dots, not four, and a full stop
        // after an ellipsis is not added to it.
        {"ended[TMRf][TMRe]", "ended..."},
        {"road[TMRe] until", "road... until"},
        {"trailing[TMRe][TMR*][TMR.] Next", "trailing... Next"},
        // A stop written after the pending position stays whole.
        {"x[TMR*] end[TMRf] more[TMR.]", "x. end. more"},
        // Tab; codes outside the table and stray texts stay.
        {"a[TMRt]b", "a\tb"},
        {"keep [TMRz] and [TMR*x and [TMR", "keep [TMRz] and [TMR*x and [TMR"},
        {"[1] [[TMR*]x[TMR.] [TM[TMRt]y", "[1] [.x [TM\ty"},
        // Note bodies; two adjacent notes become one.
        {"He[TMR^]a note[TMR_] went", "He<N>a note</N> went"},
        {"x[TMR^]one[TMR_][TMR^]two[TMR_]", "x<N>onetwo</N>"},
        // The period goes before the note reference of a date's citation.
        {"on 1 May 1900[TMR*][TMR+]5;[TMR-][TMR.] Next", "on 1 May 1900.<N>cites 5;</N> Next"},
        // A group inside a note body is written in parentheses.
        {"x[TMR^]see[TMR+]5;[TMR-][TMR_]", "x<N>see (cites 5;)</N>"},
        // Deferred ids move behind the next anchor, into the group there
        // when there is one, else into a new group at the very end.
        {"A[TMR*][TMR$]7;[TMR%] b[TMR*][TMR.][TMR#] C", "A b.<N>cites 7;</N> C"},
        {"A[TMR$]7;[TMR%] b", "A b<N>cites 7;</N>"},
        {"A[TMR$]7;[TMR%][TMR#] x[TMR+]8;[TMR-]", "A x<N>cites 8;7;</N>"},
        // An opener without its closer loses only itself.
        {"A[TMR+]7; b", "A7; b"},
        {"A[TMR$]7; b", "A7; b"},
    };
    for (const Case& c : cases) {
        CRepMarkupResolver resolver = MarkupResolverFor(CGenDoc::kRtf);
        QString text = QString::fromUtf8(c.text);
        resolver.Apply(text);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(MarkupCodesTest, LineBreaksAreTheFormatsOwn)
{
    struct Case {
        int format;
        const char* expected;
    };
    const Case cases[] = {
        {CGenDoc::kRtf, "one\n\\line two"},
        {CGenDoc::kText, "one\n\\line two"},
        {CGenDoc::kHtml, "one\n<br>two"},
    };
    for (const Case& c : cases) {
        CRepMarkupResolver resolver(c.format);
        QString text = QStringLiteral("one[TMRc]two");
        EXPECT_EQ(resolver.Apply(text), 3);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.format;
    }
}

TEST(MarkupCodesTest, TextWithoutCodesIsLeftAlone)
{
    CRepMarkupResolver resolver = MarkupResolverFor(CGenDoc::kRtf);
    QString text = QStringLiteral("Plain [TM text.");
    EXPECT_EQ(resolver.Apply(text), -1);
    EXPECT_EQ(text, QStringLiteral("Plain [TM text."));
}

TEST(MarkupCodesTest, OneNotePerCitationKeepsAdjacentNotesApart)
{
    CRepMarkupResolver resolver = MarkupResolverFor(CGenDoc::kRtf, true);
    QString text = QStringLiteral("born[TMR*][TMR+]5;[TMR-][TMR+]6;[TMR-][TMR.]");
    resolver.Apply(text);
    EXPECT_EQ(text, QStringLiteral("born.<N>cites 5;</N><s>,</s><N>cites 6;</N>"));
}

// Note openers and closers of the lengths and characters reports use, and
// openers that end up next to the text around them in ways that make a new
// code: every text is what joining adjacent notes and then replacing the
// openers and the closers in turn gives.
TEST(MarkupCodesTest, NoteCodesBecomeTheNoteTextsAsIfReplacedInTurn)
{
    struct Case {
        const char* open;
        const char* close;
        bool onePerCitation;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{\\super{\\footnote ", "}}", false, "He[TMR^]a note[TMR_] went[TMR^]b[TMR_]",
         "He{\\super{\\footnote a note}} went{\\super{\\footnote b}}"},
        {"{\\super{\\footnote ", "}}", false, "[TMR^]first", "{\\super{\\footnote first"},
        {"{\\super{\\footnote ", "}}", false, "last[TMR_]", "last}}"},
        // Codes not of notes, and broken ones, stay as they are.
        {"{\\super ", "}", false, "[TMRz] [TMR^x [TMR[TMR^]n[TMR_] [TMR_", "[TMRz] [TMR^x [TMR{\\super n} [TMR_"},
        // Adjacent notes become one, or stay apart with their separator.
        {"{\\super ", "}", false, "x[TMR^]one[TMR_][TMR^]two[TMR_] y[TMR^]3[TMR_]",
         "x{\\super onetwo} y{\\super 3}"},
        {"{\\super ", "}", true, "x[TMR^]one[TMR_][TMR^]two[TMR_]", "x{\\super one}<s>,</s>{\\super two}"},
        // Removing the joint of two notes can make a new opener.
        {"{\\super ", "}", false, "[TM[TMR_][TMR^]R^]", "{\\super "},
        // An opener that makes a closer with the text around it.
        {"TMR_", "<c>", false, "a[[TMR^]]b", "a<c>b"},
        {"<<<<[", "<c>", false, "a[TMR^]TMR_]b", "a<<<<<c>b"},
        {"]>>>>", "<c>", false, "[TMR_[TMR^]", "<c>>>>>"},
        {"", "<c>", false, "[TM[TMR^]R_]", "<c>"},
    };
    for (const Case& c : cases) {
        CRepMarkupResolver resolver = MarkupResolverFor(CGenDoc::kRtf, c.onePerCitation);
        resolver.m_notes.open = QString::fromUtf8(c.open);
        resolver.m_notes.close = QString::fromUtf8(c.close);
        QString text = QString::fromUtf8(c.text);
        resolver.Apply(text);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.text << " with " << c.open;
    }
}

TEST(MarkupCodesTest, TypedCodesInUserTextPrintAsTyped)
{
    // A user's note that holds codes is escaped like every database text;
    // resolving the paragraph then finds no group and no stop in it.
    for (const int format : {CGenDoc::kRtf, CGenDoc::kHtml, CGenDoc::kText}) {
        bool groupExpanded = false;
        CRepMarkupResolver resolver(format);
        resolver.m_expandGroup = [&](const QString&, bool) {
            groupExpanded = true;
            return QStringLiteral("NOTE");
        };
        QString text = CGenRepDoc::EscapeText(QStringLiteral("[TMR+]12;[TMR-] and [TMR*]x[TMR.]"), format)
            + QStringLiteral("[TMRb]");
        resolver.Apply(text);
        EXPECT_FALSE(groupExpanded) << format;
        const QString shown = format == CGenDoc::kHtml ? QStringLiteral("&#91;TMR+]12;&#91;TMR-] and &#91;TMR*]x&#91;TMR.].")
                                                       : QStringLiteral("[{}TMR+]12;[{}TMR-] and [{}TMR*]x[{}TMR.].");
        EXPECT_EQ(text, shown) << format;
    }
}

TEST(MarkupCodesTest, TypedCodesReachTheWrittenFileAsTyped)
{
    for (const int format : {CGenDoc::kRtf, CGenDoc::kHtml, CGenDoc::kText}) {
        RepEntryWorld world(format);
        CGenRepDoc& report = *world.report;
        bool groupExpanded = false;
        report.m_citationGroupNotes = [&](const QString&, bool) {
            groupExpanded = true;
            return QStringLiteral("NOTE");
        };
        QString text = report.GetParagraphText() + report.EscapeText(QStringLiteral("Kept [TMR+]12;[TMR-] as typed"))
            + QStringLiteral("[TMR*][TMR.]");
        report.ApplyMarkupCodes(text);
        report.SetParagraphText(text + report.GetParagraphEnd());
        ASSERT_NE(report.FlushText(true, true), nullptr);
        QByteArray written;
        for (const QByteArray& file : report.OutputFiles(format))
            written += file;
        EXPECT_FALSE(groupExpanded);
        if (format == CGenDoc::kText)
            EXPECT_TRUE(written.contains("Kept [TMR+]12;[TMR-] as typed.")) << written.constData();
        else if (format == CGenDoc::kHtml)
            EXPECT_TRUE(written.contains("Kept &#91;TMR+]12;&#91;TMR-] as typed.")) << written.constData();
        else
            EXPECT_TRUE(written.contains("Kept [{}TMR+]12;[{}TMR-] as typed.")) << written.constData();
    }
}

TEST(MarkupCodesTest, NarrativeParagraphsResolvePerFormat)
{
    // The narrative paragraphs of three people of the sample family, as the
    // generators leave them, resolved for each format.
    struct Case {
        int format;
        const char* raw;
        const char* finished;
        const char* lineBreak;
    };
    const Case cases[] = {
        {CGenDoc::kRtf, "narrative-three-people.rtf.txt", "narrative-three-people-finished.rtf.txt", "\\line"},
        {CGenDoc::kHtml, "narrative-three-people.html.txt", "narrative-three-people-finished.html.txt", "<br>"},
        {CGenDoc::kText, "narrative-three-people.text.txt", "narrative-three-people-finished.text.txt", "\\line"},
    };
    const QString dir = QStringLiteral(TAMRIX_SOURCE_DIR "/tests/reports/golden/");
    for (const Case& c : cases) {
        QFile raw(dir + QString::fromLatin1(c.raw));
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << c.raw;
        QStringList paragraphs = QString::fromUtf8(raw.readAll()).split(QStringLiteral("\n\n"));
        RepEntryWorld world(c.format);
        world.report->m_noteOpen = QStringLiteral("{NOTE:");
        world.report->m_noteClose = QStringLiteral("}");
        QString finished;
        for (QString& paragraph : paragraphs) {
            if (paragraph.isEmpty())
                continue;
            EXPECT_GE(world.report->ApplyMarkupCodes(paragraph), 0);
            finished += paragraph + QStringLiteral("\n\n");
        }
        EXPECT_FALSE(finished.contains(QStringLiteral("[TMR"))) << c.raw;
        EXPECT_TRUE(finished.contains(QStringLiteral(
            "was born on 14\u00a0March 1851 in Ashby de la Zouch, Leicestershire, England. He married there on 18\u00a0April 1876, ")))
            << c.raw;
        // The general note is a note body: its ellipsis three dots, its
        // last stop written once.
        const qsizetype note = finished.indexOf(QStringLiteral("{NOTE:"));
        EXPECT_GE(note, 0) << c.raw;
        EXPECT_EQ(finished.indexOf(QStringLiteral("the Leicester road... until 1890.}"), note) > note, true) << c.raw;
        EXPECT_TRUE(finished.contains(QStringLiteral("Eliza died there on 19\u00a0January 1930. "))) << c.raw;
        // The opening name's stop mark takes the comma before the parents.
        EXPECT_TRUE(finished.contains(QStringLiteral("William Hartwell, son of Thomas Hartwell and Eliza Brook, was born on ")))
            << c.raw;
        const QString path = dir + QString::fromLatin1(c.finished);
        if (qEnvironmentVariableIsSet("TAMRIX_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(finished.toUtf8());
        }
        QFile golden(path);
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << c.finished;
        EXPECT_EQ(QString::fromUtf8(golden.readAll()), finished) << c.finished;
    }
}

TEST(MarkupCodesTest, ReportGroupsGoThroughTheReportsNoteFunction)
{
    // Without a note function a group is dropped; with one, each call
    // reads the function the report holds at that moment.
    RepEntryWorld world(CGenDoc::kRtf);
    QString text = QStringLiteral("born[TMR*][TMR+]5;[TMR-][TMR.]");
    world.report->ApplyMarkupCodes(text);
    EXPECT_EQ(text, QStringLiteral("born."));
    world.report->m_citationGroupNotes = [](const QString& ids, bool) { return QStringLiteral("(a ") + ids + QLatin1Char(')'); };
    text = QStringLiteral("born[TMR*][TMR+]5;[TMR-][TMR.]");
    world.report->ApplyMarkupCodes(text);
    EXPECT_EQ(text, QStringLiteral("born.(a 5;)"));
    world.report->m_citationGroupNotes = [](const QString& ids, bool) { return QStringLiteral("(b ") + ids + QLatin1Char(')'); };
    text = QStringLiteral("born[TMR*][TMR+]6;[TMR-][TMR.]");
    world.report->ApplyMarkupCodes(text);
    EXPECT_EQ(text, QStringLiteral("born.(b 6;)"));
    QString plain = QStringLiteral("No codes here.");
    EXPECT_EQ(world.report->ApplyMarkupCodes(plain), -1);
    EXPECT_EQ(plain, QStringLiteral("No codes here."));
}
