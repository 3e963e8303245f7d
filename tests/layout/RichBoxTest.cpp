// The rich-text box: frames and anchors, footnote numbering, the file
// record and its older forms, the RTF, HTML and text output forms, and
// flowing over pages and columns on the reference device.
#include "FlowPaginator.h"

#include "layout/FlowPage.h"
#include "layout/DrawAnnotate.h"
#include "layout/DrawFreehand.h"
#include "layout/DrawSegment.h"
#include "layout/FootnoteMarks.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/ReportState.h"
#include "layout/RichBox.h"
#include "layout/RichTextFormatter.h"
#include "layout/TitleBox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <thread>

namespace {

class ReportDoc : public CGenDoc, public CReportState
{
};

// The string opens an RTF group and leaves it open, since the working text built from it supplies
// the closing brace. The blank at the end closes the control word \fs20, so a box text that
// follows is not read as part of that word.
const QString kHeader = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\plain\\f0\\fs20 ");

// Makes a box that belongs to the document: ownership passes in through AddObject, and the pointer
// handed back is a borrowed one, good for as long as the document holds the object. The cast down
// needs no check because the object was made as a CRichBox two lines earlier.
CRichBox* AddBox(CGenDoc& doc, const QString& text)
{
    auto owned = std::make_unique<CRichBox>(nullptr, &doc);
    owned->m_text = text;
    return static_cast<CRichBox*>(doc.AddObject(std::move(owned)));
}

// Builds filler text that is the same on each run. The word numbers go round modulo 13 from a
// start given by the first argument: Words(1, 20) begins with lorem7, reaches lorem12 and goes on
// with lorem0. Each word ends in a blank, which gives the line breaking a place to break.
QString Words(int first, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("lorem%1 ").arg((first * 7 + i) % 13);
    return text;
}

// Twenty-two paragraphs with three footnotes: three pages of two columns.
QString LongNote()
{
    QString text;
    for (int p = 0; p < 22; ++p) {
        text += QStringLiteral("Paragraph %1 ").arg(p) + Words(p, 60);
        // These four paragraphs carry a mark and its group, so they become notes 1 to 4 of the
        // flow test. Moving them, or changing the word count, shifts the character positions,
        // piece ends and golden files that test compares with.
        if (p == 3 || p == 10 || p == 13 || p == 17)
            text += QStringLiteral("{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn} Note of paragraph %1.}")
                        .arg(p);
        text += QStringLiteral("\\par ");
    }
    return text;
}

// Writes the box in one output form and returns the bytes. The format is put on the document for
// the call and set back afterwards, but the other output state (start of page, separator, output
// state) stays as writing left it, because several tests read it next.
QByteArray BoxOutputOf(CRichBox& box, CGenDoc& doc, int format)
{
    const int old = doc.m_nOutputFormat;
    doc.m_nOutputFormat = format;
    CLayoutArchive out(&doc);
    box.Serialize(out);
    doc.m_nOutputFormat = old;
    return out.Bytes();
}

// --- Frames and anchors -------------------------------------------------------------------

TEST(RichBoxTest, ANewBoxSkipsHitTestsAndWaitsToBeMeasured)
{
    CGenDoc doc;
    CRichBox box(nullptr, &doc);
    // The box has a rectangle from the start, though its width and height are still 0. A height of
    // 0 is also what a reloaded box gets when its pieces are dropped, so that it is measured
    // again.
    EXPECT_EQ(box.m_position, (PageRect{0, 0, 100, 50}));
    EXPECT_EQ(box.m_nWidth, 0);
    EXPECT_EQ(box.m_nHeight, 0);
    EXPECT_EQ(box.m_nFirstPage, 0);
    EXPECT_EQ(box.m_nPageCount, 1);
    EXPECT_EQ(box.m_nColumns, 1);
    EXPECT_EQ(box.m_nFlags, CDrawObj::kNoHitTest);
    EXPECT_EQ(box.GetClassName(), std::string("CRichBox"));
}

TEST(RichBoxTest, SetFrameSetsWhatIsGivenAndPositionsTheFrameInRtf)
{
    // In these rows -1 stands for an argument not given. Positions and sizes are hundredths of an
    // inch and come out in twips, 1440 to the inch: x 100 gives 1440, y 50 gives 720, width 300
    // gives 4320. A height of 200 is written as -2880, which in RTF means exactly that height
    // rather than at least it.
    struct Case {
        const char* what;
        int firstPage, width, fixed, y, x, height;
        const char* prefix;
        int flags;
    } cases[] = {
        {"x, y and width", 0, 300, -1, 50, 100, -1, "\n\\par\\pard\\pvmrg\\phmrg\\posx1440\\posy720\\absw4320 ", CRichBox::kFixedWidth},
        {"with a height", 0, 300, -1, 50, 100, 200, "\n\\par\\pard\\pvmrg\\phmrg\\posx1440\\posy720\\absw4320\\absh-2880 ",
            CRichBox::kFixedWidth | CRichBox::kFixedHeight},
        {"x only, no width", 0, -1, -1, -1, 100, -1, "\n\\par\\pard\\pvmrg\\phmrg\\posx1440 ", 0},
        {"at the corner: no frame", 0, 300, 1, 0, 0, -1, "", CRichBox::kFixedWidth},
        {"nothing given", 0, -1, -1, -1, -1, -1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGenDoc doc;
        CRichBox box(nullptr, &doc);
        // An earlier prefix is put in first so that the rows expecting an empty prefix show that
        // SetFrame replaces the old one instead of leaving it there.
        box.SetPrefix(QStringLiteral("old"));
        box.SetFrame(c.firstPage, c.width, c.fixed, c.y, c.x, c.height);
        EXPECT_EQ(box.GetPrefix(), QString::fromLatin1(c.prefix));
        EXPECT_EQ(box.m_nLayoutFlags, c.flags);
        // A width of -1 must not be stored as it is: the set width falls back to 0, and the
        // fixed-width flag stays off with it.
        EXPECT_EQ(box.m_nSetWidth, c.width > 0 ? c.width : 0);
        EXPECT_EQ(box.m_bFixedPosition, c.fixed > 0 ? 1 : 0);
        EXPECT_EQ(box.m_nHeight, c.height > 0 ? c.height : 0);
    }
    CGenDoc doc;
    CRichBox box(nullptr, &doc);
    // Called with the page alone, SetFrame leaves the rest at its defaults. The second call on the
    // same box then shows that page 0 keeps the 3 set before.
    box.SetFrame(3);
    EXPECT_EQ(box.m_nFirstPage, 3);
    box.SetFrame(0);
    EXPECT_EQ(box.m_nFirstPage, 3) << "0 is not a page";
}

TEST(RichBoxTest, ApplyAnchorLinesTheBoxUpWithTheAnchor)
{
    struct Case {
        // Kind 0 centres the box on the anchor: 500 - 201 / 2 = 400 in whole numbers. Kind 1 puts
        // the left edge at 500, and kind 2 the right edge, 500 - 201 = 299. Kinds 3 and -1 leave
        // the box at its old 77.
        int kind, x, expected;
    } cases[] = {{0, 500, 400}, {1, 500, 500}, {2, 500, 299}, {3, 500, 77}, {-1, 500, 77}};
    for (const Case& c : cases) {
        CGenDoc doc;
        CRichBox box(nullptr, &doc);
        // An odd width makes the rounding of the centred case visible: half of 201 counts as 100,
        // not 101.
        box.m_nWidth = 201;
        box.m_nXOnPage = 77;
        box.ApplyAnchor(c.kind, c.x);
        EXPECT_EQ(box.m_nXOnPage, c.expected) << c.kind;
        // The kind and the anchor are stored even for the kinds that do not move the box.
        EXPECT_EQ(box.m_nAlignKind, c.kind);
        EXPECT_EQ(box.m_nAnchorX, c.x);
    }
}

// --- Footnotes ----------------------------------------------------------------------------------

TEST(RichBoxTest, FootnoteMarksAreNumberedAndTheirTextsTakenOut)
{
    const QString text = QStringLiteral("One{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} First.} two "
                                        "{\\super\\chftn}{\\footnote Second \\{x\\}.} three\\chftnsep");
    // The running number goes in as the first number to use and comes out as the next free one, so
    // two notes take it from 7 to 9.
    int running = 7;
    QString out, references;
    QList<Footnote> notes;
    EXPECT_EQ(RenumberFootnoteMarks(out, text, running, notes, references), 2);
    // A number that follows a control word gets a blank before it, because \super7 would be read
    // as the word \super with the parameter 7. The word \chftnsep merely begins like a mark and
    // stays untouched.
    EXPECT_EQ(out, QStringLiteral("One{\\super 7} two {\\super 8} three\\chftnsep"));
    EXPECT_EQ(running, 9);
    EXPECT_EQ(references, QStringLiteral("7;8"));
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].number, 7);
    // The mark inside a group repeats the number of the mark before the group. The word \footnote
    // and the blank that ends it are dropped, while the formatting after it is kept.
    EXPECT_EQ(notes[0].text, QStringLiteral("\\pard {\\super 7} First."));
    EXPECT_EQ(notes[1].text, QStringLiteral("{\\super 8} Second \\{x\\}.")) << "numbered in front when it has no mark";

    running = 1;
    // With the HTML style the mark becomes a link, and the last argument, 4, names the page file
    // it leads to. The blank after \chftn belongs to the control word and goes with it, which is
    // why the b follows the link directly.
    RenumberFootnoteMarks(out, QStringLiteral("a\\chftn b \\\\chftn"), running, notes, references, kFootnotesHtml, 4);
    EXPECT_EQ(out, QStringLiteral("a<sup><a href=\"page4.htm#fn1\">1</a></sup>b \\\\chftn")) << "an escaped mark is text";

    running = 1;
    RenumberFootnoteMarks(out, QStringLiteral("x\\chftn{\\footnote open"), running, notes, references);
    EXPECT_EQ(out, QStringLiteral("x1"));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].text, QStringLiteral("{\\super 1} open")) << "an unclosed group runs to the end";
}

// Marks are found wherever they stand among long plain runs, braces and
// escapes; a text without any keeps nothing of an earlier numbering.
TEST(RichBoxTest, FootnoteMarksAreFoundAmongPlainText)
{
    struct Case {
        const char* what;
        QString text;
        QString out;
        int count;
        QString references;
        int notes;
    };
    // The blank before a number depends on what stood before the mark in the source: in
    // a\chftn\chftn the first mark follows a letter and gives a3, the second follows a control
    // word and gives a blank and 4. After \{ the word \footnote opens no group, since that brace
    // is text, so it stays in the output.
    const std::vector<Case> cases = {
        {"no backslash at all", QStringLiteral("<p>plain {html} text</p>"), QStringLiteral("<p>plain {html} text</p>"), 0,
            QString(), 0},
        {"braces and words, no mark", QStringLiteral("{\\b bold} \\chftnsep {\\footnotes x}"),
            QStringLiteral("{\\b bold} \\chftnsep {\\footnotes x}"), 0, QString(), 0},
        {"mark first", QStringLiteral("\\chftn after"), QStringLiteral("3after"), 1, QStringLiteral("3"), 0},
        {"mark last", QStringLiteral("a long run of plain text before it\\chftn"),
            QStringLiteral("a long run of plain text before it3"), 1, QStringLiteral("3"), 0},
        {"escaped then real", QStringLiteral("x\\\\chftn y{\\super\\chftn}{\\footnote n} z"),
            QStringLiteral("x\\\\chftn y{\\super 3} z"), 1, QStringLiteral("3"), 1},
        {"after a control word", QStringLiteral("{\\b\\chftn}"), QStringLiteral("{\\b 3}"), 1, QStringLiteral("3"), 0},
        {"two marks side by side: the second follows a word", QStringLiteral("a\\chftn\\chftn b"),
            QStringLiteral("a3 4b"), 2, QStringLiteral("3;4"), 0},
        {"a group word after an escaped brace", QStringLiteral("a\\{\\footnote b\\} c"),
            QStringLiteral("a\\{\\footnote b\\} c"), 0, QString(), 0},
        {"a group right after a mark, a mark in it", QStringLiteral("a\\chftn{\\footnote {\\super\\chftn} n}z"),
            QStringLiteral("a3z"), 1, QStringLiteral("3"), 1},
        {"a brace and a backslash last", QStringLiteral("x\\chftn y{"), QStringLiteral("x3y{"), 1, QStringLiteral("3"),
            0},
        {"a lone backslash last", QStringLiteral("x\\chftn y\\"), QStringLiteral("x3y\\"), 1, QStringLiteral("3"), 0},
        {"the word cut short at the end", QStringLiteral("x\\chft"), QStringLiteral("x\\chft"), 0, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int running = 3;
        // The text, the references and the notes start out filled, so a run that finds no mark
        // must clear or replace them. Without this, leftovers of an earlier box could pass for the
        // numbering of the present one.
        QString out = QStringLiteral("stale");
        QString references = QStringLiteral("9");
        QList<Footnote> notes = {{9, QStringLiteral("stale")}};
        EXPECT_EQ(RenumberFootnoteMarks(out, c.text, running, notes, references), c.count);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(references, c.references);
        EXPECT_EQ(notes.size(), c.notes);
        // In this table no group stands without a mark of its own, so the running number moves by
        // just the count of marks returned.
        EXPECT_EQ(running, 3 + c.count);
    }
}

// Note numbers are written as the general number formatting writes them,
// at every digit count; the number a mark took is the one its group shows.
TEST(RichBoxTest, NoteNumbersAreWrittenAsTheirDigits)
{
    // The list covers both sides of each change in digit count that it tests, the sign and both
    // ends of the int range. The smallest int is written as a subtraction because 2147483648 does
    // not fit an int as a literal.
    for (const int number : {0, 1, 9, 10, 99, 100, 1234, 99999, 2147483647, -1, -2147483647 - 1})
        EXPECT_EQ(FootnoteNumberText(number), QString::number(number)) << number;
    struct Case {
        int running;
        QString out, references;
        QStringList notes;
    };
    // In the second half a letter stands between the mark and its group, and the group still shows
    // that mark's number. It also has no mark inside, so the number is put in front of its text.
    const QString text = QStringLiteral("a\\chftn{\\footnote {\\super\\chftn} x}b\\chftn c{\\footnote y}");
    // Starting at 9 and at 99 makes the number grow by a digit between the two marks: from 9 the
    // text becomes a9b10c, and the second note opens with {\super 10}.
    const std::vector<Case> cases = {
        {9, QStringLiteral("a9b10c"), QStringLiteral("9;10"),
            {QStringLiteral("{\\super 9} x"), QStringLiteral("{\\super 10} y")}},
        {99, QStringLiteral("a99b100c"), QStringLiteral("99;100"),
            {QStringLiteral("{\\super 99} x"), QStringLiteral("{\\super 100} y")}},
        {1, QStringLiteral("a1b2c"), QStringLiteral("1;2"), {QStringLiteral("{\\super 1} x"), QStringLiteral("{\\super 2} y")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        int running = c.running;
        QString out, references;
        QList<Footnote> notes;
        EXPECT_EQ(RenumberFootnoteMarks(out, text, running, notes, references), 2);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(references, c.references);
        ASSERT_EQ(notes.size(), c.notes.size());
        for (qsizetype i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].text, c.notes[i]);
            EXPECT_EQ(notes[i].number, c.running + i);
        }
    }
}

// The notes of a block as the footnote area shows them: each a paragraph,
// opened unless it opens itself; no notes give no text at all.
TEST(RichBoxTest, FootnotesAreJoinedAsParagraphs)
{
    struct Case {
        const char* what;
        QList<Footnote> notes;
        QString rtf;
    };
    // An empty note still gives a paragraph, \pard \par, so the count of paragraphs matches the
    // count of notes.
    const std::vector<Case> cases = {
        {"none", {}, QString()},
        {"one that opens itself", {{1, QStringLiteral("\\pard x")}}, QStringLiteral("\\pard x\\par\n")},
        {"one that does not", {{1, QStringLiteral("{\\super 1} x")}}, QStringLiteral("\\pard {\\super 1} x\\par\n")},
        {"several, one empty", {{1, QStringLiteral("a")}, {2, QString()}, {3, QStringLiteral("\\pard\\plain c")}},
            QStringLiteral("\\pard a\\par\n\\pard \\par\n\\pard\\plain c\\par\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString rtf = FootnotesAsRtf(c.notes);
        EXPECT_EQ(rtf, c.rtf);
        // Comparing the strings cannot tell a null QString from an empty one, as they compare
        // equal. This line asks for the null string in the row without notes.
        EXPECT_EQ(rtf.isNull(), c.rtf.isNull());
        QString each;
        for (const Footnote& note : c.notes)
            each += FootnoteAsRtf(note);
        EXPECT_EQ(each, c.rtf) << "each its own paragraph";
    }
}

// Whether a box's text has note marks is looked for once per text: a text
// set anew or changed in place (even to one of the same length) is looked
// through again.
TEST(RichBoxTest, NoteMarksAreLookedForAgainInAChangedText)
{
    ReportDoc doc;
    // The word \chfxx is as long as \chftn but is no mark. A text without a mark comes back whole,
    // its footnote group included.
    CRichBox* box = AddBox(doc, QStringLiteral("a{\\super\\chfxx}{\\footnote x} b"));
    EXPECT_FALSE(box->SpellsNoteMark());
    EXPECT_EQ(box->GetNumberedText(false), box->m_text);
    // The replacement leaves the length as it was, so a kept answer cannot be checked by length
    // alone.
    box->m_text.replace(QStringLiteral("chfxx"), QStringLiteral("chftn"));
    EXPECT_TRUE(box->SpellsNoteMark()) << "changed in place, same length";
    EXPECT_EQ(box->GetNumberedText(false), QStringLiteral("a{\\super 1} b"));
    box->m_text = QStringLiteral("plain words");
    EXPECT_FALSE(box->SpellsNoteMark()) << "set anew";
    EXPECT_EQ(box->GetNumberedText(false), QStringLiteral("plain words"));
    box->m_text = QStringLiteral("c\\chftn{\\footnote y}");
    EXPECT_TRUE(box->SpellsNoteMark());
    EXPECT_EQ(box->GetNumberedText(false), QStringLiteral("c1"));
    // Text made with fromUtf16 has characters of its own at run time, unlike the literals above.
    // Here the mark stands at position 0, and in the next text the word breaks off at the end of
    // the string, where the search has to stop without a match.
    box->m_text = QString::fromUtf16(u"\\chftn first, not a literal");
    EXPECT_TRUE(box->SpellsNoteMark()) << "the mark first";
    box->m_text = QString::fromUtf16(u"last: \\chft");
    EXPECT_FALSE(box->SpellsNoteMark()) << "the word cut short at the end";
    box->m_text.clear();
    EXPECT_FALSE(box->SpellsNoteMark()) << "emptied";
}

TEST(RichBoxTest, TheFootnoteStartComesFromTheReportOnce)
{
    ReportDoc doc;
    doc.m_nRunningFootnote = 5;
    CRichBox* box = AddBox(doc, QStringLiteral("a{\\super\\chftn}{\\footnote x} b{\\super\\chftn}{\\footnote y}"));
    // Without the update the box has no start of its own yet, so it numbers from 1 and leaves the
    // report's 5 alone. With the update it takes 5 and 6, keeps 5 as its start and moves the
    // report on to 7.
    EXPECT_EQ(box->GetNumberedText(false), QStringLiteral("a{\\super 1} b{\\super 2}")) << "without update: from 1";
    EXPECT_EQ(doc.m_nRunningFootnote, 5);
    EXPECT_EQ(box->GetNumberedText(true), QStringLiteral("a{\\super 5} b{\\super 6}"));
    EXPECT_EQ(box->m_nFootnoteStart, 5);
    EXPECT_EQ(doc.m_nRunningFootnote, 7);
    EXPECT_EQ(box->m_footnoteRefs, QStringLiteral("5;6"));
    EXPECT_EQ(box->m_footnoteTexts, QStringLiteral("\\pard {\\super 5} x\\par\n\\pard {\\super 6} y\\par\n"));
    // The box already has its start, so a second update numbers from 5 again and the report's
    // count comes to 5 + 2 = 7 once more, not to 9.
    box->GetNumberedText(true);
    EXPECT_EQ(doc.m_nRunningFootnote, 7) << "numbering again does not count twice";
}

// A box handed to the measuring threads as it is written counts the notes
// its text takes from the note they are foreseen to start at, as
// NumberedFrom numbers it, and hands its numbering to a worker to make;
// placing it then gives the numbers of the start it really takes, whether
// the worker made them or not yet, and a text changed since shows as
// changed.
TEST(RichBoxTest, ABoxNumberedAheadIsPlacedWithTheNumbersOfItsStart)
{
    const QString notes = QStringLiteral("a{\\super\\chftn}{\\footnote x} b{\\super\\chftn}{\\footnote y}");
    const struct Case {
        const char* what;
        QString text;
        // The first number is the start foreseen when the box is handed over, the second the start
        // it really takes when placed. Where they differ, as with 4 and 7, the numbering made
        // ahead must not reach the output.
        int ahead, placed;
        bool made; // by the worker before the box is placed
        QString expected; // placed, after the head
        QString footnotes;
    } cases[] = {
        {"foreseen, made", notes, 4, 4, true, QStringLiteral("a{\\super 4} b{\\super 5}"),
            QStringLiteral("\\pard {\\super 4} x\\par\n\\pard {\\super 5} y\\par\n")},
        {"foreseen, not made yet", notes, 4, 4, false, QStringLiteral("a{\\super 4} b{\\super 5}"),
            QStringLiteral("\\pard {\\super 4} x\\par\n\\pard {\\super 5} y\\par\n")},
        {"foreseen wrongly, made", notes, 4, 7, true, QStringLiteral("a{\\super 7} b{\\super 8}"),
            QStringLiteral("\\pard {\\super 7} x\\par\n\\pard {\\super 8} y\\par\n")},
        {"no start yet, made", notes, 0, 1, true, QStringLiteral("a{\\super 1} b{\\super 2}"),
            QStringLiteral("\\pard {\\super 1} x\\par\n\\pard {\\super 2} y\\par\n")},
        {"no notes", QStringLiteral("plain words"), 4, 4, true, QStringLiteral("plain words"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportDoc doc;
        doc.m_DocText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\fs20 ");
        // Not a literal: a box's text is made as the report is written.
        CRichBox* box = AddBox(doc, QString(c.text.constData(), c.text.size()));
        int fromConst = 0;
        const QString numbered = box->NumberedFrom(c.ahead, &fromConst);
        EXPECT_EQ(box->FootnoteAfter(c.ahead), fromConst);
        // A start below 1 counts as 1: with ahead 0 and two marks the next free number is 1 + 2 =
        // 3, with ahead 4 it is 6, and without marks it stays 4.
        EXPECT_EQ(fromConst, std::max(c.ahead, 1) + int(c.text.count(QStringLiteral("\\chftn"))));
        const std::shared_ptr<RichBoxNumberingAhead> ahead = box->NumberingAhead(c.ahead);
        EXPECT_EQ(ahead != nullptr, c.text.contains(QStringLiteral("\\chftn"))) << "only a text with marks";
        if (ahead) {
            // The result stays null until Make has run, which is how placing can tell whether
            // there is a numbering to take.
            EXPECT_EQ(ahead->Made(), nullptr);
            if (c.made) {
                // As a worker makes it: on a thread of its own.
                QString made;
                // The join comes before anything reads the result: the thread writes to a local
                // variable by reference, and the wait both ends that use and makes the write
                // visible here.
                std::thread([&] { made = ahead->Make(); }).join();
                EXPECT_EQ(made, numbered);
                ASSERT_NE(ahead->Made(), nullptr);
            }
        }
        // Asking for a numbering ahead must leave the box without a start. Had it taken one, a
        // wrong forecast would stick to the box.
        EXPECT_EQ(box->m_nFootnoteStart, 0) << "nothing numbered";
        // The start is set by hand here, in place of the update that would take it from the
        // report.
        box->m_nFootnoteStart = c.placed;
        QString working;
        int start = 0, width = 0;
        unsigned flags = 0;
        ASSERT_TRUE(box->MeasureRequest(&working, &start, &width, &flags));
        // The measured text is the report's head, the numbered text and an ending that closes the
        // group the head opened. The next line checks that measuring and WorkingText give the same
        // string.
        EXPECT_EQ(working, doc.m_DocText + c.expected + QStringLiteral("\n\\par }"));
        EXPECT_EQ(working, box->WorkingText());
        box->GetNumberedText(true);
        EXPECT_EQ(box->m_footnoteTexts, c.footnotes);
        // The letter a occurs in the plain words but not in \super, \chftn or \footnote, so this
        // changes the text in place without touching a mark.
        box->m_text.replace(u'a', u'c');
        EXPECT_TRUE(box->WorkingText().contains(QString(c.expected).replace(u'a', u'c'))) << "changed since";
    }
}

// The notes a text takes are counted as numbering them advances the
// running number: a group after a mark takes the mark's number, a group
// without one a number of its own, and marks inside a group none.
TEST(RichBoxTest, TheNotesOfATextAreCountedAsNumberingThemCountsThem)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("plain words"),
        QStringLiteral("\\b bold\\chftnsep"),
        QStringLiteral("a\\chftn b"),
        QStringLiteral("a{\\super\\chftn}{\\footnote {\\super\\chftn} x \\chftn} b"),
        QStringLiteral("{\\footnote no mark} a{\\footnote another}"),
        QStringLiteral("a\\chftn\\chftn{\\footnote for the second} b"),
        QStringLiteral("a\\chftn text between{\\footnote late} b{\\footnote own}"),
        QStringLiteral("x\\\\chftn y\\{\\footnote z\\}"),
        QStringLiteral("x\\chftn{\\footnote open \\chftn"),
        QStringLiteral("x{\\footnotes not a group}\\chftnx"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Two starts show that the count does not depend on the number it begins with, even where
        // numbering from 9 runs into two digits.
        for (const int start : {1, 9}) {
            int running = start;
            QString out, references;
            QList<Footnote> notes;
            RenumberFootnoteMarks(out, text, running, notes, references);
            // No expected counts are written down: the count is held against the distance
            // RenumberFootnoteMarks really moves the running number, so the two must change
            // together.
            EXPECT_EQ(FootnoteNumbersTaken(text), running - start);
        }
    }
}

TEST(RichBoxTest, NumberingFollowsEveryChangeOfTheTextAndTheStart)
{
    // Placing a box asks for its numbered text several times (measuring it
    // ahead keeps the numbering): whatever changed in between (the text,
    // changed in place or set anew, or the start) shows in the next answer,
    // to placing and to anyone else.
    const auto made = [](const char16_t* text) { return QString::fromUtf16(text); }; // not a literal
    // Returns the text a box would be measured with, less the report's head. The six skipped
    // characters are \fs20 and its blank. The ending stays on, which is why the checks compare the
    // beginning rather than the whole.
    const auto placing = [](CRichBox& box) {
        QString working;
        int start = 0, width = 0;
        unsigned flags = 0;
        EXPECT_TRUE(box.MeasureRequest(&working, &start, &width, &flags));
        // The working text is the report's head, the numbered text and its
        // end: what follows the head.
        return working.mid(working.indexOf(QLatin1String("\\fs20 ")) + 6);
    };
    ReportDoc doc;
    doc.m_DocText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\fs20 ");
    doc.m_nRunningFootnote = 3;
    CRichBox* box = AddBox(doc, made(u"a{\\super\\chftn}{\\footnote x}"));
    EXPECT_EQ(box->GetNumberedText(true), QStringLiteral("a{\\super 3}"));
    EXPECT_TRUE(placing(*box).startsWith(QStringLiteral("a{\\super 3}")));

    // This copy shares its characters with the box's text until one of them changes. The append
    // below then gives the box characters of its own, and the copy keeps the old text for setting
    // it back.
    const QString kept = box->m_text;
    box->m_text.append(QStringLiteral(" b{\\super\\chftn}{\\footnote y}"));
    EXPECT_EQ(box->GetNumberedText(false), QStringLiteral("a{\\super 3} b{\\super 4}")) << "appended in place";
    EXPECT_TRUE(placing(*box).startsWith(QStringLiteral("a{\\super 3} b{\\super 4}")));
    box->m_text.replace(u'a', u'c');
    EXPECT_TRUE(placing(*box).startsWith(QStringLiteral("c{\\super 3} b{\\super 4}"))) << "replaced in place";
    EXPECT_EQ(box->GetNumberedText(false), QStringLiteral("c{\\super 3} b{\\super 4}"));
    box->m_text = kept;
    const QString setBack = placing(*box);
    EXPECT_TRUE(setBack.startsWith(QStringLiteral("a{\\super 3}")) && !setBack.contains(u" b")) << "set back";

    // The text is the same as a moment ago and only the start differs, so a kept numbering has to
    // be matched against the start as well as the text.
    box->m_nFootnoteStart = 9;
    EXPECT_EQ(box->GetNumberedText(false), QStringLiteral("a{\\super 9}")) << "another start";
    EXPECT_TRUE(placing(*box).startsWith(QStringLiteral("a{\\super 9}")));
    // The report's count is put back to 1 while the box keeps its start of 9, so the update must
    // bring the count to 9 + 1 = 10.
    doc.m_nRunningFootnote = 1;
    EXPECT_EQ(box->GetNumberedText(true), QStringLiteral("a{\\super 9}"));
    EXPECT_EQ(doc.m_nRunningFootnote, 10) << "a kept numbering still counts its notes in the report";
    EXPECT_EQ(box->m_footnoteRefs, QStringLiteral("9"));

    // Plain output brackets bare marks on a copy of the text: the text
    // itself numbers as before.
    box->m_text = made(u"d\\super\\chftn{\\footnote z}");
    EXPECT_TRUE(placing(*box).startsWith(QStringLiteral("d\\super 9")));
    // The bracket ends the word \super by itself, so no blank is needed before it. The checks
    // after this one show that the brackets did not get into the text or into the kept numbering.
    EXPECT_EQ(box->NumberedPlainMarks(), QStringLiteral("d\\super[9]"));
    EXPECT_EQ(box->GetNumberedText(false), QStringLiteral("d\\super 9"));
    EXPECT_TRUE(placing(*box).startsWith(QStringLiteral("d\\super 9")));
}

// --- Output forms ----------------------------------------------------------------------------

TEST(RichBoxTest, RtfOutputWritesDashesAsWordsAndSeparatesBoxes)
{
    struct Case {
        const char* what;
        // The text is UTF-8 bytes. Literals are split after an escape because \x takes in the hex
        // digits that follow: unsplit, the b after \x93 would become part of the escape.
        const char* text;
        const char* prefix;
        // Both marks hold back the separator before a box. The no-separator mark is used up by one
        // box with text, even a blank, while the start-of-page mark stays over blanks and ends
        // with visible text.
        int startOfPage, noSeparator;
        const char* expected;
        int startOfPageAfter, noSeparatorAfter, stateAfter;
    } cases[] = {
        {"dashes", "a\xe2\x80\x93" "b\xe2\x80\x94" "c", "", 0, 0, "\n\\par\\pard \na\\endash b\\emdash c", 0, 0, 0},
        {"capitals", "{\\caps x}", "", 0, 0, "\n\\par\\pard \n{\\scaps x}", 0, 0, 0},
        {"no separator once", "x", "", 0, 1, "\nx", 0, 0, 0},
        {"a lone blank after no separator", " ", "", 0, 1, "\n ", 0, 0, 2},
        {"start of page: no separator", "x", "", 1, 0, "\nx", 0, 0, 0},
        {"start of page stays over blanks", " ", "", 1, 0, "\n ", 1, 0, 0},
        {"a prefix replaces the separator", "x", "\\pard\\posx10 ", 0, 0, "\n\\pard\\posx10 \nx", 0, 0, 0},
        {"empty at the start of a page", "", "", 1, 1, "", 1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGenDoc doc;
        CRichBox box(nullptr, &doc);
        box.m_text = QString::fromUtf8(c.text);
        box.SetPrefix(QString::fromLatin1(c.prefix));
        doc.m_nStartOfPage = c.startOfPage;
        doc.m_nNoSeparator = c.noSeparator;
        // A starting value other than the expected results shows whether the state was written.
        // Text sets it to 0, a lone blank after no separator sets 2, and the empty box writes
        // nothing and leaves the 5.
        doc.m_nOutputState = 5;
        EXPECT_EQ(QString::fromLatin1(BoxOutputOf(box, doc, CGenDoc::kRtf)), QString::fromLatin1(c.expected));
        EXPECT_EQ(doc.m_nStartOfPage, c.startOfPageAfter);
        EXPECT_EQ(doc.m_nNoSeparator, c.noSeparatorAfter);
        EXPECT_EQ(doc.m_nOutputState, c.stateAfter);
    }
    CGenDoc doc;
    CRichBox box(nullptr, &doc);
    // The gap is counted in lines of the height the text sets itself with \sl: 36 units are 518.4
    // twips, which is 2.16 lines of 240, so two \line words are written. They come before the
    // suffix, which closes the text.
    box.m_text = QStringLiteral("\\sl-240\\slmult0 x");
    box.m_nSavedValue3 = 36; // the line-grid gap: 36 x 1440 / (240 x 100) = 2 lines
    box.AppendSuffix(QStringLiteral("\\par}"));
    EXPECT_EQ(QString::fromLatin1(BoxOutputOf(box, doc, CGenDoc::kRtf)),
        QStringLiteral("\n\\par\\pard \n\\sl-240\\slmult0 x\\line\\line \n\\par}"));
}

// A written form made ahead (on a measuring thread) is what writing the box
// makes of its text, and writing takes it only while it was made of the
// text the box holds then, for the file's format, and (at the start of a
// page) judged for visible text.
TEST(RichBoxTest, AWrittenFormMadeAheadIsWrittenOnlyForTheTextItWasMadeOf)
{
    // Made ahead, each text writes the bytes writing makes of it anyway.
    for (const char* text : {"a\xe2\x80\x93" "b\xe2\x80\x94" "c", "{\\caps x} y", " ", "", "{\\f1 \\'e9}t\xc3\xa9",
             "{\\b }"}) {
        SCOPED_TRACE(text);
        for (const int startOfPage : {0, 1}) {
            // Builds a fresh document and box for each call, so that the two runs differ in
            // nothing but the form made ahead.
            const auto written = [&](bool ahead) {
                CGenDoc doc;
                CRichBox box(nullptr, &doc);
                box.m_text = QString::fromUtf8(text);
                if (ahead)
                    box.AdoptWrittenRtf(std::make_shared<const RichBoxWrittenRtf>(
                        CRichBox::WrittenRtfOf(box.m_text, CGenDoc::kRtf, true)));
                doc.m_nStartOfPage = startOfPage;
                const QByteArray bytes = BoxOutputOf(box, doc, CGenDoc::kRtf);
                // The start-of-page mark is compared along with the bytes, since it shows whether
                // the text was judged visible, and a wrong judgement might leave the bytes of this
                // box unchanged.
                return std::pair{bytes, doc.m_nStartOfPage};
            };
            EXPECT_EQ(written(true), written(false)) << startOfPage;
        }
    }

    // A form that is not the text's own shows which one was written.
    struct Case {
        const char* what;
        bool changeText;
        int format;
        // Here 1 means the text was judged and found visible, and -1 that nobody judged it.
        // Writing needs the judgement at the start of a page, so there an unjudged form is passed
        // over and the text is written anew.
        int visible;
        int startOfPage;
        const char* expected;
    } cases[] = {
        {"made of the text", false, CGenDoc::kRtf, 1, 0, "\n\\par\\pard FORM"},
        {"at the start of a page, judged", false, CGenDoc::kRtf, 1, 1, "FORM"},
        {"the text changed since, to one as long", true, CGenDoc::kRtf, 1, 0, "\n\\par\\pard \nnext"},
        {"made for another format", false, CGenDoc::kHtml, 1, 0, "\n\\par\\pard \ntext"},
        {"at the start of a page, not judged", false, CGenDoc::kRtf, -1, 1, "\ntext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGenDoc doc;
        CRichBox box(nullptr, &doc);
        // (Characters of their own: a literal's are shared by nothing.)
        box.m_text = QString::fromLatin1("text");
        auto form = std::make_shared<RichBoxWrittenRtf>();
        // The form carries the text it was made of, and writing compares that with the text the
        // box holds at that moment.
        form->source = box.m_text;
        form->format = c.format;
        // These bytes stand for everything after the separator, including the line break that
        // normally comes before the text. That is why the expected output has no line break
        // directly in front of them.
        form->bytes = "FORM";
        form->empty = false;
        form->visible = c.visible;
        box.AdoptWrittenRtf(form);
        // The new text has the same length as the old, so comparing lengths would not be enough to
        // reject the form.
        if (c.changeText)
            box.m_text = QString::fromLatin1("next");
        doc.m_nStartOfPage = c.startOfPage;
        EXPECT_EQ(QString::fromLatin1(BoxOutputOf(box, doc, CGenDoc::kRtf)), QString::fromLatin1(c.expected));
        // The same box is written a second time, and no row may give the form again, not even
        // those that used it the first time.
        EXPECT_EQ(QString::fromLatin1(BoxOutputOf(box, doc, CGenDoc::kRtf)).contains(u"FORM"), false)
            << "written once, the form goes";
    }
}

TEST(RichBoxTest, HtmlOutputIsEscapedAndNumbersFootnotes)
{
    ReportDoc doc;
    doc.m_nOutputFormat = CGenDoc::kHtml;
    CRichBox* html = AddBox(doc, QStringLiteral("<b>Zo&euml;</b> said\\chftn{\\footnote x}"));
    doc.m_nOutputState = 3;
    // The box opens with a tag, so it counts as HTML and its markup and entities go out as they
    // are. With no page number given, the link has just the anchor #fn1.
    EXPECT_EQ(QString::fromLatin1(BoxOutputOf(*html, doc, CGenDoc::kHtml)),
        QStringLiteral("\n<b>Zo&euml;</b> said<sup><a href=\"#fn1\">1</a></sup>"));
    EXPECT_EQ(doc.m_nOutputState, 0);
    // RTF in a web report is written as escaped text, never as markup.
    CRichBox* rtf = AddBox(doc, QStringLiteral("{\\b a<b & \"c\" \\u233?t\\'e9}"));
    const QString written = QString::fromLatin1(BoxOutputOf(*rtf, doc, CGenDoc::kHtml));
    EXPECT_EQ(written, QStringLiteral("\n<b>a&lt;b &amp; &quot;c&quot; &#233;t&#233;</b>"));
    EXPECT_FALSE(written.contains(u'"'));
    // What reads as RTF: a text that opens a group or a control word (after
    // blanks), or holds a paragraph mark or a group opening with a word.
    struct Look {
        const char* text;
        const char* written;
    };
    // The last two rows are the near misses: escaped braces, a group opening with plain text and
    // the bare word par do not make a text RTF, so its tag is kept as markup. In the other rows
    // the tag is escaped.
    const Look looks[] = {
        {" \t{plain <i>}", "\n \tplain &lt;i&gt;"},
        {"\\b <i>", "\n<b>&lt;i&gt;</b>"},
        {"x <i> y\\par z", "\nx &lt;i&gt; y<br>z"},
        {"x <i> {\\b y}", "\nx &lt;i&gt; <b>y</b>"},
        {"x <i> \\{ y \\} {z}", "\nx <i> \\{ y \\} {z}"},
        {"x <i> {par}", "\nx <i> {par}"},
    };
    for (const Look& look : looks) {
        CRichBox* box = AddBox(doc, QString::fromUtf8(look.text));
        EXPECT_EQ(QString::fromLatin1(BoxOutputOf(*box, doc, CGenDoc::kHtml)), QString::fromUtf8(look.written)) << look.text;
    }
}

TEST(RichBoxTest, TextOutputIsPlainUtf8WrappedAtSeventyCharacters)
{
    CGenDoc doc;
    CRichBox box(nullptr, &doc);
    // Zoëe and its blank take 5 characters and each word up to lorem9 takes 7. Nine words make 68,
    // and a tenth would make 75, so the first line breaks before lorem9.
    box.m_text = QStringLiteral("{\\b Zo\\u235?e} ") + Words(0, 14) + QStringLiteral("\\par second");
    doc.m_nOutputState = 4;
    const QByteArray bytes = BoxOutputOf(box, doc, CGenDoc::kText);
    const QString text = QString::fromUtf8(bytes);
    // The byte check covers the encoding: ë must be the two bytes C3 AB. The literal is split
    // after them because the e that follows is a hex digit too.
    EXPECT_TRUE(bytes.startsWith("Zo\xc3\xab" "e lorem0 ")) << bytes.constData();
    const QStringList lines = text.split(u'\n');
    // Four parts make three lines: two from the wrapped paragraph, one for the second, and the
    // empty rest after the last line break.
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    EXPECT_LE(lines[0].size(), 70);
    EXPECT_GT(lines[0].size(), 60);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("lorem"))) << "broken after a blank";
    EXPECT_EQ(lines[2], QStringLiteral("second"));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(doc.m_nOutputState, 0);
    box.m_text.clear();
    EXPECT_TRUE(BoxOutputOf(box, doc, CGenDoc::kText).isEmpty());
}

// A wrapped line of a text tree goes on under its own branch: its further
// parts repeat the line's blanks and bars, a branch turned into the bar or
// blank below it; other lines start at the margin as before.
TEST(RichBoxTest, WrappedTreeLinesKeepTheirBranchesBars)
{
    CGenDoc doc;
    CRichBox box(nullptr, &doc);
    // Up to the blank after England; the words take 66 characters. The widest lead has 4, which
    // fills the line to exactly 70, and without a lead the next word would still make 73. So each
    // row breaks at the same place, before Death.
    const QString words = QStringLiteral("Birth: 14 March 1851, Ashby de la Zouch, Leicestershire, England; Death: 2 "
                                         "November 1922, Ashby de la Zouch");
    const struct {
        QString lead;
        QString hang;
    } cases[] = {
        {QStringLiteral("\\u9474? \\u9500?\\u9472?"), QStringLiteral("\u2502 \u2502 ")}, // │ ├─ → │ │
        {QStringLiteral("\\u9474? \\u9492?\\u9472?"), QStringLiteral("\u2502   ")},      // │ └─ → │
        {QStringLiteral("\\u9484?\\u9472? "), QStringLiteral("\u2502  ")},              // ┌─  → │
        {QStringLiteral("    "), QStringLiteral("    ")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        box.m_text = c.lead + words;
        // A bar or a tee has a line going on below it and turns into a bar, whereas a corner └
        // ends its branch and turns into a blank. The hang is as wide as the lead, so the text
        // stays in its column.
        const QStringList lines = QString::fromUtf8(BoxOutputOf(box, doc, CGenDoc::kText)).split(u'\n');
        ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
        EXPECT_LE(lines[0].size(), 70);
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(", England; "))) << lines[0].toStdString();
        EXPECT_EQ(lines[1], c.hang + QStringLiteral("Death: 2 November 1922, Ashby de la Zouch"))
            << lines[1].toStdString();
        EXPECT_EQ(lines[2], QString());
    }
}

// --- The file record ------------------------------------------------------------------------

void FillRecord(CRichBox& box)
{
    // Gives the stored fields values that differ from a new box's, for the most part, so that a
    // field skipped or read out of order shows up in the comparison.
    box.m_text = QStringLiteral("Text \\b bold\\b0 ");
    box.SetPrefix(QStringLiteral("pre"));
    box.AppendSuffix(QStringLiteral("suf"));
    box.m_nCharCount = 11;
    // The ends, pages and rectangles of the pieces are parallel lists and must have the same
    // length. The last end equals the character count, 11, and the second rectangle is 300 - 100 =
    // 200 high, the value given as the last page's height.
    box.m_pieceEnds = {4, 11};
    box.m_piecePages = {0, 1};
    box.m_pieceRects = {PageRect{100, 120, 400, 980}, PageRect{100, 100, 400, 300}};
    box.m_nLastPageHeight = 200;
    box.m_nScreenHeightLimit = 9;
    box.m_nLayoutFlags = CRichBox::kFixedWidth | CRichBox::kLineGrid;
    box.m_nAlignKind = 2;
    box.m_nAnchorX = 333;
    box.m_nColumns = 1;
    box.m_nColumnWidth = 0;
    box.m_nColumnSpacing = 12;
    box.m_nFootnoteStart = 4;
    box.m_footnoteTexts = QStringLiteral("notes");
    box.m_footnoteRefs = QStringLiteral("4;5");
    // This value is not part of the record: writing the box sets it back to 0, and a box read back
    // has 0 too.
    box.m_nStartChar = 3;
}

TEST(RichBoxTest, TheRecordKeepsEveryStoredValue)
{
    CGenDoc doc;
    // The layout of the record follows the version held by the document, not one stored with the
    // box, so the writing and the reading document must have the same.
    doc.m_nFileVersion = CRichBox::kVersionPieces;
    // The frame has to be an object of the document, because the record refers to it by id and the
    // id is looked up there.
    CDrawObj* frame = doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 10, 10}));
    CRichBox* box = AddBox(doc, QString());
    FillRecord(*box);
    box->m_pFrame = frame;
    CLayoutArchive out(&doc);
    // WriteObject stores the class along with the contents, which lets ReadObject make the right
    // kind of object. Calling Serialize directly, as other tests do, needs a box that already
    // exists.
    out.WriteObject(box);
    EXPECT_EQ(box->m_nStartChar, 0) << "not kept after writing";

    CGenDoc loaded;
    loaded.m_nFileVersion = CRichBox::kVersionPieces;
    CLayoutArchive in(out.Bytes(), &loaded);
    std::unique_ptr<CLayoutObject> object = in.ReadObject();
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    EXPECT_EQ(in.BytesLeft(), 0);
    auto* read = dynamic_cast<CRichBox*>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_text, box->m_text);
    EXPECT_EQ(read->GetPrefix(), QStringLiteral("pre"));
    EXPECT_EQ(read->m_suffix, QStringLiteral("suf"));
    EXPECT_EQ(read->m_nCharCount, 11);
    EXPECT_EQ(read->m_pieceEnds, box->m_pieceEnds);
    EXPECT_EQ(read->m_piecePages, box->m_piecePages);
    EXPECT_EQ(read->m_pieceRects, box->m_pieceRects);
    EXPECT_EQ(read->m_nLastPageHeight, 200);
    EXPECT_EQ(read->m_nScreenHeightLimit, 9);
    EXPECT_EQ(read->m_nLayoutFlags, box->m_nLayoutFlags);
    EXPECT_EQ(read->m_nAlignKind, 2);
    EXPECT_EQ(read->m_nAnchorX, 333);
    EXPECT_EQ(read->m_nColumnSpacing, 12);
    EXPECT_EQ(read->m_nFootnoteStart, 4);
    EXPECT_EQ(read->m_footnoteTexts, QStringLiteral("notes"));
    EXPECT_EQ(read->m_footnoteRefs, QStringLiteral("4;5"));
    EXPECT_EQ(read->m_nStartChar, 0);
    EXPECT_EQ(read->m_pFrame, nullptr) << "until the ids are resolved";
    // The ids are resolved against the first document, as that is the one that owns the frame.
    read->AfterLoad(&doc);
    EXPECT_EQ(read->m_pFrame, frame);
}

TEST(RichBoxTest, ABoxSavedInAnOlderVersionReadsBack)
{
    // The versions lie on both sides of 3011, where the obsolete array begins, and go up to 3399,
    // the last number before pieces are stored.
    for (int version : {3010, 3107, 3200, 3399}) {
        SCOPED_TRACE(version);
        ReportDoc doc;
        doc.m_nFileVersion = version;
        CRichBox* box = AddBox(doc, QString());
        FillRecord(*box);
        CLayoutArchive out(&doc);
        box->Serialize(out);
        CLayoutArchive in(out.Bytes(), &doc);
        CRichBox read;
        read.Serialize(in);
        ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
        EXPECT_EQ(in.BytesLeft(), 0);
        EXPECT_EQ(read.m_text, box->m_text);
        EXPECT_EQ(read.m_footnoteRefs, box->m_footnoteRefs);
        EXPECT_EQ(read.m_pieceEnds, box->m_pieceEnds);
        // Versions this old do not store the rectangles, so they need not equal those written.
        // What must hold is one rectangle for each of the two ends.
        EXPECT_EQ(read.m_pieceRects.size(), 2) << "rebuilt from the margins";
    }
}

// The record of files before 3400: an obsolete array, no pieces.
QByteArray OldRecord(CRichBox& box, int version)
{
    CGenDoc doc;
    doc.m_nFileVersion = version;
    CLayoutArchive out(&doc);
    // The qualified call writes just the part of the base class and goes round the box's own
    // Serialize. The lines below then lay out the older record by hand, in the order the reader
    // expects.
    box.CDrawObj::Serialize(out);
    out.WriteString(box.GetPrefix());
    out.WriteString(box.m_text);
    out.WriteString(box.m_suffix);
    out.WriteInt(box.m_nCharCount);
    out.WriteInt(qint32(box.m_pieceEnds.size()));
    for (int end : std::as_const(box.m_pieceEnds))
        out.WriteInt(end);
    // The array is a count followed by that many values. The reader has to step over all three
    // ints, or every field after them would be read from the wrong place.
    if (version >= 3011) {
        out.WriteInt(2);
        out.WriteInt(77);
        out.WriteInt(78);
    }
    for (int value : {box.m_nLastPageHeight, box.m_nScreenHeightLimit, box.m_nLayoutFlags})
        out.WriteInt(value);
    // The alignment kind is stored as a single byte among the ints, so it cannot join the loops
    // before and after it.
    out.WriteByte(quint8(box.m_nAlignKind));
    for (int value : {box.m_nAnchorX, box.m_nColumns, box.m_nColumnWidth, box.m_nColumnSpacing, box.m_nFootnoteStart})
        out.WriteInt(value);
    out.WriteString(box.m_footnoteTexts);
    out.WriteString(box.m_footnoteRefs);
    out.WriteInt(0);
    return out.Bytes();
}

TEST(RichBoxTest, OlderFilesRebuildTheirPiecesFromTheReportMargins)
{
    CGenDoc source;
    CRichBox box(nullptr, &source);
    FillRecord(box);
    // Three pieces are needed so that with two columns the text fills both columns of one page and
    // goes on to the next.
    box.m_pieceEnds = {4, 9, 11};
    struct Case {
        const char* what;
        int columns, columnWidth;
        std::vector<PageRect> rects;
        std::vector<int> pages;
        int runningPage, runningY;
    } cases[] = {
        {"one column", 1, 0,
            {PageRect{50, 100, 800, 1040}, PageRect{50, 60, 800, 1040}, PageRect{50, 60, 800, 260}}, {0, 1, 2}, 2, 200},
        {"two columns", 2, 300,
            {PageRect{50, 100, 350, 1040}, PageRect{362, 100, 662, 1040}, PageRect{50, 60, 350, 1040}}, {0, 0, 1}, 1,
            0},
    };
    // The paper and margins leave a content of 50 to 800 across and 60 to 1040 down, and a running
    // position of 40 starts the first piece at 100. In one column the last piece ends at 60 + 200
    // = 260. In two, the second column starts at 50 + 300 + 12 = 362, and it begins at 100 as well
    // because it is on the same page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.m_nColumns = c.columns;
        box.m_nColumnWidth = c.columnWidth;
        const QByteArray bytes = OldRecord(box, 3300);
        ReportDoc doc;
        doc.m_nFileVersion = 3300;
        doc.m_nOptionsPaperWidth = 850;
        doc.m_nOptionsPaperHeight = 1100;
        doc.m_nMarginLeft = 50;
        doc.m_nMarginTop = 60;
        doc.m_nMarginRight = 50;
        doc.m_nMarginBottom = 60;
        doc.m_nRunningY = 40;
        CLayoutArchive in(bytes, &doc);
        // The box is made without a document, so the margins and the running position it uses come
        // from the one the archive carries.
        CRichBox read;
        read.Serialize(in);
        ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
        EXPECT_EQ(in.BytesLeft(), 0) << "the obsolete array is read and dropped";
        EXPECT_EQ(read.m_pieceEnds, (QList<int>{4, 9, 11}));
        EXPECT_EQ(read.m_pieceRects, QList<PageRect>(c.rects.begin(), c.rects.end()));
        EXPECT_EQ(read.m_piecePages, QList<int>(c.pages.begin(), c.pages.end()));
        // Rebuilding also moves the report's running page and position, which the next box of an
        // old file starts from.
        EXPECT_EQ(doc.m_nRunningPage, c.runningPage);
        EXPECT_EQ(doc.m_nRunningY, c.runningY);
    }
    // Before 3011 there is no obsolete array either.
    box.m_nColumns = 1;
    CGenDoc doc;
    doc.m_nFileVersion = 3010;
    CLayoutArchive in(OldRecord(box, 3010), &doc);
    CRichBox read;
    read.Serialize(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(read.m_pieceRects.size(), 3);
}

TEST(RichBoxTest, DamagedRecordsFailOrDropMismatchedPieces)
{
    CGenDoc doc;
    doc.m_nFileVersion = CRichBox::kVersionPieces;
    CRichBox box(nullptr, &doc);
    FillRecord(box);
    box.m_nHeight = 500;
    // Two ends and two rectangles with a single page no longer match. The record can still be read
    // to its end, so the lists are dropped together rather than failing the load, and the height
    // goes to 0.
    box.m_piecePages = {0};
    CLayoutArchive out(&doc);
    box.Serialize(out);
    CLayoutArchive in(out.Bytes(), &doc);
    CRichBox read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed());
    EXPECT_TRUE(read.m_pieceEnds.isEmpty());
    EXPECT_TRUE(read.m_piecePages.isEmpty());
    EXPECT_TRUE(read.m_pieceRects.isEmpty());
    EXPECT_EQ(read.m_nHeight, 0) << "measured again";

    // The cuts fall near the beginning, near the end and one byte before it, so even a single
    // missing byte must set the failure.
    for (qsizetype cut : {qsizetype(10), out.Bytes().size() - 20, out.Bytes().size() - 1}) {
        CLayoutArchive shortened(out.Bytes().left(cut), &doc);
        CRichBox partial;
        partial.Serialize(shortened);
        EXPECT_TRUE(shortened.Failed()) << cut;
    }
    // A piece count beyond the bytes left fails before anything is kept.
    CLayoutArchive huge(&doc);
    box.CDrawObj::Serialize(huge);
    for (const QString& text : {box.GetPrefix(), box.m_text, box.m_suffix})
        huge.WriteString(text);
    // After the character count comes a count of 2147483647 pieces with one int behind it. The
    // count has to be held against the bytes left before anything is read or reserved for it.
    huge.WriteInt(11);
    huge.WriteInt(0x7FFFFFFF);
    huge.WriteInt(1);
    CLayoutArchive tail(huge.Bytes(), &doc);
    CRichBox bad;
    bad.Serialize(tail);
    EXPECT_TRUE(tail.Failed());
    EXPECT_TRUE(bad.m_pieceEnds.isEmpty());
}

// --- Flowing over pages ---------------------------------------------------------------------------

struct Flow {
    ReportDoc doc;
    CFlowPage page;
    CMyDC dc;
    Flow()
    {
        // The document and the page must be given the same head, as the box takes its text's head
        // from the one and the page keeps its own copy for the other.
        doc.m_DocText = kHeader;
        page.documentText = kHeader;
    }
};

TEST(RichBoxTest, AShortTextKeepsOnePieceAndMovesTheFlowBelowIt)
{
    Flow flow;
    CRichBox* box = AddBox(flow.doc, Words(1, 20));
    flow.page.BeginPage(1);
    // Flow positions count from the top of the content, not of the page: with the content starting
    // at 100, a flow of 100 puts the box at 200.
    flow.page.SetFlowPosition(100);
    box->m_nFirstPage = 1;
    // With 1 the box is measured and placed, which works on a device without a painter. The tests
    // that draw make a second call with 0.
    box->DrawOnPage(flow.dc, 1, 0, &flow.page);
    EXPECT_EQ(box->m_nPageCount, 1);
    ASSERT_EQ(box->m_pieceEnds.size(), 1);
    EXPECT_EQ(box->m_pieceEnds[0], box->m_nCharCount);
    const PageRect piece = box->m_pieceRects[0];
    EXPECT_EQ(piece.top, 200) << "the content top plus the flow";
    EXPECT_EQ(piece.left, 100);
    EXPECT_EQ(flow.page.flow, piece.bottom - 100);
    // After placing, the box's own rectangle is that of its piece, no longer the one it was made
    // with.
    EXPECT_EQ(box->m_position, piece);
    EXPECT_EQ(box->m_nLastPageHeight, box->m_nHeight);
    EXPECT_EQ(piece.right, 750) << "a flowing piece is as wide as the content";
}

// Beside a picture's side area the text takes the narrowed room, line by
// line, then the full width below it; an outdent reaches into the margin
// only where the text starts at the column's edge.
TEST(RichBoxTest, TextFlowsBesideASideAreaAndOutdentsOnlyAtTheColumnEdge)
{
    for (const int outdent : {0, 40}) {
        SCOPED_TRACE(outdent);
        Flow flow;
        CRichBox* box = AddBox(flow.doc, Words(1, 120));
        box->m_nOutdent = outdent;
        flow.page.outdent = outdent;
        flow.page.BeginPage(1);
        // The picture takes 100 to 350 across and 100 to 300 down, so until 300 the text has the
        // room from 350 to 750. The area has to be reserved after BeginPage and before the box is
        // placed.
        ASSERT_TRUE(flow.page.ReserveSideArea({100, 100, 350, 300}, CFlowPage::kSideLeft));
        box->m_nFirstPage = 1;
        box->DrawOnPage(flow.dc, 1, 0, &flow.page);
        // Here a box has several pieces on a single page: a change of width starts a new piece
        // just as a new page or column does.
        ASSERT_GE(box->m_pieceRects.size(), 2);
        const PageRect beside = box->m_pieceRects.first();
        EXPECT_EQ(beside.left, 350) << "never under the picture";
        EXPECT_EQ(beside.top, 100);
        EXPECT_LE(beside.bottom, 300);
        const PageRect below = box->m_pieceRects.last();
        EXPECT_GE(below.top, 300);
        // With an outdent of 40 the text below the picture starts at 60, while the text beside it
        // stays at 350 in both rounds.
        EXPECT_EQ(below.left, 100 - outdent);
        EXPECT_EQ(below.right, 750);
        EXPECT_EQ(box->m_pieceEnds.last(), box->m_nCharCount) << "all of the text is placed";
    }
}

TEST(RichBoxTest, ATextTwiceTheRoomLeftContinuesOnTheNextPage)
{
    Flow flow;
    CRichBox* box = AddBox(flow.doc, Words(2, 30) + QStringLiteral("\\par ") + Words(3, 30));
    // Both boxes are given the same fixed width, so they break into the same lines and the height
    // measured here can be compared with the two pieces below.
    box->SetFrame(0, 650);
    flow.page.BeginPage(1);
    box->m_nFirstPage = 1;
    box->DrawOnPage(flow.dc, 1, 0, &flow.page);
    const int height = box->m_nHeight;
    ASSERT_GT(height, 40);
    // Half the text's height left on the page.
    Flow second;
    CRichBox* half = AddBox(second.doc, box->m_text);
    half->SetFrame(0, 650);
    second.page.BeginPage(1);
    // Half of the measured height is left above the bottom of the page, so the text cannot fit and
    // must be split near its middle.
    const int flowAt = second.page.content.Height() - height / 2;
    second.page.SetFlowPosition(flowAt);
    half->m_nFirstPage = 1;
    half->DrawOnPage(second.dc, 1, 0, &second.page);
    // A flow of -1 tells the caller to begin another page and call the same box again. The box
    // keeps where it stopped, so the repeated call places the rest.
    EXPECT_EQ(second.page.flow, -1) << "the page is full";
    EXPECT_EQ(half->m_nPageCount, 2);
    second.page.BeginPage(2);
    half->DrawOnPage(second.dc, 1, 0, &second.page);
    EXPECT_GE(second.page.flow, 0);
    // Piece pages are counted from the box's first page, starting at 0, and are not page numbers
    // of the report.
    ASSERT_EQ(half->m_piecePages, (QList<int>{0, 1}));
    EXPECT_LT(half->m_pieceEnds[0], half->m_nCharCount);
    EXPECT_EQ(half->m_pieceEnds[1], half->m_nCharCount);
    EXPECT_EQ(half->m_pieceRects[1].top, 100);
    EXPECT_EQ(half->m_nLastPageHeight, second.page.content.Height()) << "spanning pages: the content height";
    EXPECT_NEAR(half->m_pieceRects[0].Height() + half->m_pieceRects[1].Height(), height, 2);
}

TEST(RichBoxTest, ABoxWhereNoLineFitsMovesToTheNextPage)
{
    Flow flow;
    CRichBox* box = AddBox(flow.doc, Words(4, 10));
    flow.page.BeginPage(1);
    flow.page.SetFlowPosition(flow.page.content.Height() - 5);
    box->m_nFirstPage = 1;
    box->DrawOnPage(flow.dc, 1, 0, &flow.page);
    // Unlike -1, which follows a partly placed text, -2 says that nothing was placed. The box has
    // moved its own first page on to 2 and holds no pieces, so the next call starts it from the
    // beginning.
    EXPECT_EQ(flow.page.flow, -2);
    EXPECT_EQ(box->m_nFirstPage, 2);
    EXPECT_TRUE(box->m_pieceEnds.isEmpty());
    flow.page.BeginPage(2);
    box->DrawOnPage(flow.dc, 1, 0, &flow.page);
    // The piece is on page 0 of the box, although the box was first tried on the page before: the
    // count follows the moved first page.
    EXPECT_EQ(box->m_piecePages, QList<int>{0});
    EXPECT_EQ(box->m_pieceRects[0].top, 100);
    EXPECT_EQ(box->m_nPageCount, 1);
}

QString GoldenPath(const char* name)
{
    // The directory macro has to expand to a string literal, since it is joined with the literal
    // next to it when compiling.
    return QStringLiteral(TAMRIX_SOURCE_DIR "/tests/layout/golden/") + QString::fromLatin1(name);
}

// Compares the output byte for byte with a stored file. The assertions that stop early leave just
// this function, so the calling test goes on with its next file.
void ExpectGolden(const QByteArray& actual, const char* name)
{
    const QString path = GoldenPath(name);
    // With this variable set, to whatever value, the file is written first and then compared with
    // itself. The comparison passes in that mode, and the new files have to be looked at by eye.
    if (qEnvironmentVariableIsSet("TAMRIX_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The file object ends with this block, which closes and flushes it before the same path
        // is opened for reading below.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(file.readAll(), actual) << name;
}

TEST(RichBoxTest, ALongNoteFlowsOverThreePagesInTwoColumnsWithItsFootnotes)
{
    Flow flow;
    CRichBox* box = AddBox(flow.doc, LongNote());
    // Two columns of 300 and the spacing of 50 fill the content's 650 exactly, so the second
    // column starts at 100 + 300 + 50 = 450.
    box->m_nColumns = 2;
    box->m_nColumnWidth = 300;
    box->m_nColumnSpacing = 50;
    const std::vector<FlowedPage> pages = FlowObjects(flow.dc, flow.doc, flow.page);

    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(box->m_nFirstPage, 1);
    EXPECT_EQ(box->m_nPageCount, 3);
    EXPECT_EQ(box->m_nWidth, 300);
    const int characters = box->m_nCharCount;
    // The number can be worked out from LongNote: its 22 paragraphs, with one digit for each mark
    // and one character for each paragraph end, make 9845, and the paragraph end that closes the
    // working text adds one.
    EXPECT_EQ(characters, 9846);
    const QList<int> ends{1787, 3574, 5365, 7156, 8932, characters};
    EXPECT_EQ(box->m_pieceEnds, ends);
    EXPECT_EQ(box->m_piecePages, (QList<int>{0, 0, 1, 1, 2, 2}));
    // Columns side by side, above the footnote area of their page.
    const QList<PageRect> rects{PageRect{100, 100, 400, 941}, PageRect{450, 100, 750, 941},
        PageRect{100, 100, 400, 941}, PageRect{450, 100, 750, 941}, PageRect{100, 100, 400, 925},
        PageRect{450, 100, 750, 553}};
    // On the third page the first column ends at 925 instead of 941, because two footnotes below
    // it take 20 units more than one.
    EXPECT_EQ(box->m_pieceRects, rects);
    EXPECT_EQ(box->m_nLastPageHeight, 900) << "spanning pages: the content height";
    // A footnote whose mark lies in the first column goes on that page; one
    // marked in a full second column waits for the next page.
    const QList<CRichTextFormatter::Run> marks = TheRichTextFormatter().SuperscriptRuns(box->WorkingText());
    ASSERT_EQ(marks.size(), 4);
    // Paragraphs 0 to 2 have 445, 448 and 445 characters, and 447 more come before the mark in
    // paragraph 3, which makes 1785. The first column ends at 1787, so this mark just falls into
    // it and its note stays on the first page.
    EXPECT_EQ(marks[0].position, 1785);
    EXPECT_EQ(marks[1].position, 4916);
    // This mark lies between 5365 and 7156, in the second column of the second page, so its note
    // moves to the third page. The fourth mark, at 8050, is in the third page's first column, and
    // so both notes meet there.
    EXPECT_EQ(marks[2].position, 6259);
    EXPECT_EQ(marks[3].position, 8050);
    EXPECT_EQ(pages[0].footnotes, QStringLiteral("\\pard\\plain {\\super 1} Note of paragraph 3.\\par\n"));
    EXPECT_EQ(pages[1].footnotes, QStringLiteral("\\pard\\plain {\\super 2} Note of paragraph 10.\\par\n"));
    EXPECT_EQ(pages[2].footnotes, QStringLiteral("\\pard\\plain {\\super 3} Note of paragraph 13.\\par\n"
                                                 "\\pard\\plain {\\super 4} Note of paragraph 17.\\par\n"));
    EXPECT_EQ(pages[0].footnoteHeight, 50);
    EXPECT_EQ(pages[1].footnoteHeight, 50);
    EXPECT_EQ(pages[2].footnoteHeight, 70) << "two footnotes";

    ExpectGolden(BoxOutputOf(*box, flow.doc, CGenDoc::kRtf), "long-note.rtf");
    ExpectGolden(BoxOutputOf(*box, flow.doc, CGenDoc::kText), "long-note.txt");
    ExpectGolden(BoxOutputOf(*box, flow.doc, CGenDoc::kHtml), "long-note.html");
}

// Measuring narrows a box to its text where something reads that width: the
// pages of a report that keeps them, a box placed by position, a box lined
// up with an anchor. A flowing box of a report that frees its pages once
// they are written keeps the width it was measured at, with the same height
// and pieces.
TEST(RichBoxTest, ABoxIsNarrowedToItsTextWhereItsWidthIsRead)
{
    class FreedReportDoc : public ReportDoc
    {
    public:
        // The one difference from the normal report is this answer, which tells a box whether its
        // page will still be there to be read later.
        bool KeepsPlacedObjects() const override { return false; }
    };
    const struct Case {
        const char* name;
        bool keeps;
        bool fixedPosition;
        int alignKind;
        bool narrowed;
    } cases[] = {
        {"kept, flowing", true, false, 0, true},
        {"freed, flowing", false, false, 0, false},
        {"freed, placed by position", false, true, 0, true},
        {"freed, lined up with an anchor", false, false, 1, true},
        {"kept, placed by position", true, true, 0, true},
    };
    // Below 0 means not recorded yet. The first row, a kept flowing box, sets the height and
    // pieces that later rows are compared with, so it has to stay first.
    int flowingHeight = -1;
    QList<PageRect> flowingPieces;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ReportDoc> doc = c.keeps ? std::make_unique<ReportDoc>() : std::make_unique<FreedReportDoc>();
        doc->m_DocText = kHeader;
        CFlowPage page;
        page.documentText = kHeader;
        CMyDC dc;
        CRichBox* box = AddBox(*doc, Words(2, 4));
        // The width starts at the content's full 650, so a box that was not narrowed can be told
        // by that very number.
        box->m_nWidth = 650;
        box->m_bFixedPosition = c.fixedPosition;
        box->m_nAlignKind = c.alignKind;
        box->m_nFirstPage = 1;
        page.BeginPage(1);
        box->DrawOnPage(dc, 1, 0, &page);
        ASSERT_GT(box->m_nHeight, 0);
        if (c.narrowed) {
            EXPECT_GT(box->m_nWidth, 50);
            EXPECT_LT(box->m_nWidth, 400) << "four words are narrower than the page";
        } else {
            EXPECT_EQ(box->m_nWidth, 650);
        }
        // Boxes placed by position are checked for their width alone and do not take part in the
        // comparison of heights and pieces.
        if (c.fixedPosition)
            continue;
        if (flowingHeight < 0) {
            flowingHeight = box->m_nHeight;
            flowingPieces = box->m_pieceRects;
        }
        EXPECT_EQ(box->m_nHeight, flowingHeight);
        // An anchored box must have the same height, but its pieces are left out of the
        // comparison, since the anchor decides where it stands across the page.
        if (c.alignKind == 0) {
            EXPECT_EQ(box->m_pieceRects, flowingPieces);
        }
    }
}

TEST(RichBoxTest, PageTextsAreThePartsOfEachPage)
{
    Flow flow;
    // The last words form a paragraph of their own after 1500 filler words, so they can turn up on
    // the last page and not on the first.
    CRichBox* box = AddBox(flow.doc, Words(5, 1500) + QStringLiteral("\\par Last words"));
    FlowObjects(flow.dc, flow.doc, flow.page);
    ASSERT_GE(box->m_nPageCount, 2);
    const QString first = box->GetPageText(0);
    const QString second = box->GetPageText(box->m_nPageCount - 1);
    EXPECT_FALSE(first.contains(QStringLiteral("Last words")));
    EXPECT_TRUE(second.contains(QStringLiteral("Last words")));
    // What comes back is the page's part without the report's head, so it is not a complete RTF
    // text by itself.
    EXPECT_FALSE(second.startsWith(QStringLiteral("{\\rtf1")));
}

TEST(RichBoxTest, ScreenDrawingWithoutAHeightLimitShowsTheText)
{
    Flow flow;
    CRichBox* box = AddBox(flow.doc, QStringLiteral("Visible words"));
    box->m_nWidth = 300;
    box->m_nPageX = 10;
    box->m_nPageY = 10;
    box->m_nFirstPage = 1;
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    // The first call, with 1, measures the box and gives it a height. The second, with 0, draws
    // it, and the limit is set to 0 between the two so that it applies to the drawing.
    box->Draw(dc, 1, 0);
    ASSERT_GT(box->m_nHeight, 0);
    box->m_nScreenHeightLimit = 0;
    box->Draw(dc, 0, 0);
    // The painter has to end before the pixels are read, so that its drawing is finished in the
    // image.
    painter.end();
    int ink = 0;
    // Counts the dark pixels instead of comparing pictures, so the check holds for whatever shape
    // the font gives the letters.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            ink += image.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(ink, 50) << "a limit of 0 is no limit";
    EXPECT_TRUE(box->m_nFlags & CDrawObj::kDrawn);
}

TEST(RichBoxTest, SplitIntoLinesPrefixesEveryLine)
{
    CGenDoc doc;
    doc.m_DocText = kHeader;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CRichBox* box = AddBox(doc, Words(6, 30));
    box->m_nWidth = 250;
    QList<int> starts;
    // The lines are counted before the split, because splitting rewrites the text. The width is
    // 250 less the 20 that the split is told to leave for the prefixes, so both break the text
    // alike.
    const int lines = TheRichTextFormatter().GetRichTextLineStarts(box->WorkingText(), 250 - 20, 0, &starts);
    ASSERT_GT(lines, 2);
    box->SplitIntoLines(nullptr, QStringLiteral("[1]"), QStringLiteral("[2]"), 20);
    EXPECT_TRUE(box->m_text.startsWith(QStringLiteral("[1]")));
    // The first line opens with its own prefix and no \line, so the breaks are one fewer than the
    // lines.
    EXPECT_EQ(box->m_text.count(QStringLiteral("\\line[2]")), lines - 1) << box->m_text.toStdString();
    EXPECT_FALSE(box->m_text.contains(QStringLiteral("\\par")));

    doc.m_nOutputFormat = CGenDoc::kHtml;
    CRichBox* html = AddBox(doc, QStringLiteral("words"));
    // For a web report the box is not divided by measured width: a break and the first prefix go
    // in front of the text, and the second prefix does not appear.
    html->SplitIntoLines(nullptr, QStringLiteral("* "), QStringLiteral("  "), 0);
    EXPECT_EQ(html->m_text, QStringLiteral("<br>* words"));
}

} // namespace

namespace {

// Every text object goes through a page-layout document's record and comes
// back as its own class.
TEST(TextObjectsTest, APageBaseRecordKeepsEveryTextObject)
{
    ReportDoc doc;
    doc.m_nFileVersion = CRichBox::kVersionPieces;
    CRichBox* box = AddBox(doc, QStringLiteral("Box text"));
    box->m_nColumns = 2;
    CLogFontEx font;
    auto note = std::make_unique<CDrawAnnotate>(PageRect{0, 0, 100, 30}, font);
    note->m_text = QStringLiteral("A note");
    doc.AddObject(std::move(note));
    TitleSettings settings;
    auto title = std::make_unique<CTitleBox>(nullptr, &settings, &doc);
    title->m_nTitleWidth = 123;
    doc.AddObject(std::move(title));
    auto line = std::make_unique<CDrawFreehand>(PageRect{}, LogPen{});
    line->AddPoint(1, 2, 0);
    line->AddPoint(3, 4, 0);
    doc.AddObject(std::move(line));
    auto segment = std::make_unique<CDrawSegment>(PageRect{}, LogPen{});
    segment->AddPoint(5, 6, 0);
    segment->AddPoint(7, 8, 0);
    doc.AddObject(std::move(segment));

    CLayoutArchive out(&doc);
    // Writing the document writes its objects as well, in the order they were added. The checks
    // below rely on that order when they cast objects 0 to 4.
    doc.Serialize(out);
    ReportDoc loaded;
    loaded.m_nFileVersion = CRichBox::kVersionPieces;
    CLayoutArchive in(out.Bytes(), &loaded);
    loaded.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    const QList<CDrawObj*>& objects = loaded.GetObjects();
    ASSERT_EQ(objects.size(), 5);
    const auto* readBox = dynamic_cast<const CRichBox*>(objects[0]);
    ASSERT_NE(readBox, nullptr);
    EXPECT_EQ(readBox->m_text, QStringLiteral("Box text"));
    EXPECT_EQ(readBox->m_nColumns, 2);
    const auto* readNote = dynamic_cast<const CDrawAnnotate*>(objects[1]);
    ASSERT_NE(readNote, nullptr);
    EXPECT_EQ(readNote->m_text, QStringLiteral("A note"));
    const auto* readTitle = dynamic_cast<const CTitleBox*>(objects[2]);
    ASSERT_NE(readTitle, nullptr);
    EXPECT_EQ(readTitle->m_nTitleWidth, 123);
    const auto* readLine = dynamic_cast<const CDrawFreehand*>(objects[3]);
    ASSERT_NE(readLine, nullptr);
    // The cast before this one would also accept a class derived from CDrawFreehand, so this makes
    // sure that the line did not come back as a segment.
    EXPECT_EQ(dynamic_cast<const CDrawSegment*>(readLine), nullptr);
    EXPECT_EQ(readLine->Points(), (QList<QPoint>{{1, 2}, {3, 4}}));
    const auto* readSegment = dynamic_cast<const CDrawSegment*>(objects[4]);
    ASSERT_NE(readSegment, nullptr);
    EXPECT_EQ(readSegment->Points(), (QList<QPoint>{{5, 6}, {7, 8}}));
}

} // namespace

namespace {

TEST(TextObjectsTest, TheWorkingTextWrapsTheNumberedTextInTheReportHeader)
{
    ReportDoc doc;
    doc.m_DocText = QStringLiteral("{\\rtf1 HEADER ");
    CRichBox* box = AddBox(doc, QStringLiteral("a\\chftn{\\footnote n} b\\par}"));
    EXPECT_EQ(box->WorkingText(), QStringLiteral("{\\rtf1 HEADER a1 b\\par}\n\\par }"));
    // The flag says that the text brings its own last paragraph end. As the text closes with
    // \par}, one brace is enough to close the head's group, and a further \par would add an empty
    // paragraph.
    box->m_nFlags |= CRichBox::kEndsWithParagraph;
    EXPECT_EQ(box->WorkingText(), QStringLiteral("{\\rtf1 HEADER a1 b\\par}}")) << "a lone brace ends it";
    // The flag is still set here, but the text does not end in a paragraph, so the full ending is
    // used. The flag alone does not decide.
    box->m_text = QStringLiteral("no paragraph end");
    EXPECT_EQ(box->WorkingText(), QStringLiteral("{\\rtf1 HEADER no paragraph end\n\\par }"));
}

} // namespace

namespace {

TEST(TextObjectsTest, AFrameObjectIsFittedAroundEachDrawnPiece)
{
    ReportDoc doc;
    doc.m_DocText = kHeader;
    CDrawObj* frame = doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 10, 10}));
    frame->m_nBorderWidth = 4;
    frame->m_bFixedPosition = 1; // placed by the box, not by the flow
    CRichBox* box = AddBox(doc, Words(7, 40));
    box->m_pFrame = frame;
    CFlowPage page;
    page.documentText = kHeader;
    // The outdent is set before BeginPage, as in the side-area test. It moves the left edge that
    // the frame is measured from to 100 - 20 = 80, while the text's piece is on the page as usual.
    page.outdent = 20;
    page.BeginPage(1);
    box->m_nFirstPage = 1;
    frame->m_nFirstPage = 1;
    QImage image(900, 1200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    box->DrawOnPage(dc, 1, 0, &page);
    ASSERT_EQ(box->m_pieceRects.size(), 1);
    const PageRect piece = box->m_pieceRects[0];
    // The frame is fitted in this drawing call, from the piece that the call before it placed.
    // Without the first call there would be no rectangle to fit it to.
    box->DrawOnPage(dc, 0, 0, &page);
    painter.end();
    // Grown by half the frame width and 8 units on each side.
    EXPECT_EQ(frame->m_nWidth, piece.Width() + 2 * 2 + 16);
    // Down the page the frame grows by its width of 4 and by 6 more, so by 10 in all, which is
    // less than the 20 it gains across.
    EXPECT_EQ(frame->m_nHeight, box->m_nHeight + 4 + 6);
    // The sum gives 10: the text at 100 stands 20 right of the wide content's edge, and half the
    // frame width and the 8 units of room take off another 10.
    EXPECT_EQ(frame->m_nXOnPage, 100 - 80 - 2 - 8) << "from the wide content's left edge";
    EXPECT_EQ(frame->m_nYOnPage, -3 - 4);
    EXPECT_EQ(frame->m_nPageCount, 1);
    EXPECT_TRUE(frame->m_nFlags & CDrawObj::kDrawn);
    EXPECT_TRUE(box->m_nFlags & CDrawObj::kDrawn);
    EXPECT_EQ(page.flow, piece.bottom - 100) << "on its last page the flow goes below the piece";
}

} // namespace
