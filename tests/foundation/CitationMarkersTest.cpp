/*
 * Tests the text functions behind citation markers and footnotes. A marker is "[S", a citation
 * number, an optional suffix character and "]"; the functions look one up, edit the markers inside
 * a caller's string, or cut out the phrase that stands before them. The footnote tests pass RTF or
 * HTML through a splitter that puts numbers in place of the marks and moves the note groups to two
 * lists, with a counter that the caller carries from text to text. The markup converter is set
 * outside the splitter call, so the test that installs one also takes it away.
 */
#include <gtest/gtest.h>

#include "foundation/CitationMarkers.h"
#include "foundation/QStringPrinter.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"

namespace {

TEST(CitationMarkers, FindsTheWholeNumberAndItsSuffix)
{
    // The suffix is compared only in rows that expect a marker, so the 0 in a not-found row has no
    // meaning. The codes are 0 for no character, 1 for S, 2 for -, 3 for ~, 4 for + and 5 for *.
    struct Case { const char* text; int citation; bool found; int suffix; };
    // The whole number must match: 12 is not found in "[S120]", and in "[S120][S12+]" the search
    // has to pass the first marker and stop at the second. A marker cut off before its bracket,
    // "[S3", still counts, with suffix 0.
    const Case cases[] = {
        {"Born in Paris[S12]", 12, true, 0},
        {"Born[S120]", 12, false, 0},
        {"Born[S120][S12+]", 12, true, 4},
        {"Born[S12S]", 12, true, 1},
        {"Born[S3-]", 3, true, 2},
        {"Born[S3~]", 3, true, 3},
        {"Born[S3*]", 3, true, 5},
        {"Born[S3", 3, true, 0},
        {"", 3, false, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1, which is no suffix code, shows that a marker without a suffix
        // character gets 0 written for it.
        int suffix = -1;
        EXPECT_EQ(FindFootnoteCode(QString::fromUtf8(c.text), c.citation, &suffix), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(suffix, c.suffix) << c.text;
        }
    }
}

TEST(CitationMarkers, RemovesEveryMarkerOfTheCitation)
{
    // Citation 1 stands here plain, with a suffix and twice in a row, next to 12, which begins
    // with the same digit and must stay.
    QString text = QStringLiteral("A[S1]B[S12-]C[S1*][S1]");
    EXPECT_TRUE(RemoveFootnoteMarkers(text, 1));
    EXPECT_EQ(text, QStringLiteral("AB[S12-]C"));
    EXPECT_FALSE(RemoveFootnoteMarkers(text, 5));
    EXPECT_EQ(text, QStringLiteral("AB[S12-]C"));
}

TEST(CitationMarkers, SuffixGoesOnEveryMarkerOfTheGroup)
{
    QString text = QStringLiteral("Born in Paris[S3][S4]. Died[S4]");
    // Citation 4 selects the first run of adjacent markers that holds it. Both markers of that run
    // change and are counted, while the separate "[S4]" after "Died" stays plain.
    EXPECT_EQ(SetFootnoteMarkerSuffix(text, 4, 4), 2);
    EXPECT_EQ(text, QStringLiteral("Born in Paris[S3+][S4+]. Died[S4]"));

    // Naming the other citation of the group has the same reach, and the new character replaces
    // the old one instead of following it.
    EXPECT_EQ(SetFootnoteMarkerSuffix(text, 3, 5), 2);
    EXPECT_EQ(text, QStringLiteral("Born in Paris[S3*][S4*]. Died[S4]"));

    EXPECT_EQ(SetFootnoteMarkerSuffix(text, 4, 0), 2);
    EXPECT_EQ(text, QStringLiteral("Born in Paris[S3][S4]. Died[S4]"));

    EXPECT_EQ(SetFootnoteMarkerSuffix(text, 4, 1), 2);  // 1 writes no suffix either
    EXPECT_EQ(text, QStringLiteral("Born in Paris[S3][S4]. Died[S4]"));

    // A citation that is not in the text changes nothing and counts 0.
    EXPECT_EQ(SetFootnoteMarkerSuffix(text, 9, 4), 0);
    EXPECT_EQ(text, QStringLiteral("Born in Paris[S3][S4]. Died[S4]"));

    // A bracketed word after the group is not part of it.
    QString bracket = QStringLiteral("x[S2][Smith]");
    EXPECT_EQ(SetFootnoteMarkerSuffix(bracket, 2, 3), 1);
    EXPECT_EQ(bracket, QStringLiteral("x[S2~][Smith]"));
}

TEST(CitationMarkers, InsertsWithOrWithoutSuffix)
{
    struct Case { const char* text; int citation; int suffix; int position; const char* expected; };
    // Positions -1 and 99 both append, 0 puts the marker in front, and 4 puts it after the fourth
    // character. Suffix codes 0 and 1 write the same plain marker.
    const Case cases[] = {
        {"Born", 7, 1, -1, "Born[S7]"},
        {"Born", 7, 0, -1, "Born[S7]"},
        {"Born in Paris", 7, 3, 4, "Born[S7~] in Paris"},
        {"Born", 7, 5, 99, "Born[S7*]"},
        {"Born", 7, 2, 0, "[S7-]Born"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.text);
        InsertFootnoteMarker(text, c.citation, c.suffix, c.position);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
    }
}

TEST(CitationMarkers, ParseMarkerContextFindsThePhrase)
{
    const QString note = QStringLiteral("He was born in Paris[S1][S2]. He died in London[S3]");
    // The position is the offset of a marker's bracket. Adjacent markers share one phrase, so
    // "[S1]" and "[S2]" both give the text from 0. The next phrase starts at 28, right behind the
    // group: 20 letters and blanks plus two markers of 4.
    struct Case { int position; const char* phrase; int start; int number; };
    const Case cases[] = {
        {int(note.indexOf(QStringLiteral("[S1]"))), "He was born in Paris", 0, 1},
        {int(note.indexOf(QStringLiteral("[S2]"))), "He was born in Paris", 0, 2},
        {int(note.indexOf(QStringLiteral("[S3]"))), ". He died in London", 28, 3},
        {-1, ". He died in London", 28, 3},  // the end: the last group
    };
    for (const Case& c : cases) {
        // The call replaces the text by the phrase, so each case works on its own copy of the
        // note.
        QString text = note;
        int number = -1, suffix = -1, start = -1, position = c.position;
        ASSERT_TRUE(ParseMarkerContext(text, number, suffix, start, position)) << c.position;
        EXPECT_EQ(text, QString::fromUtf8(c.phrase)) << c.position;
        EXPECT_EQ(start, c.start) << c.position;
        EXPECT_EQ(number, c.number) << c.position;
        EXPECT_EQ(suffix, 0);
    }

    // A marker after a line break cites only its own line.
    QString lines = QStringLiteral("Line one[S1]\r\nLine two[S2+]");
    int number = 0, suffix = 0, start = 0, position = int(lines.indexOf(QStringLiteral("[S2")));
    ASSERT_TRUE(ParseMarkerContext(lines, number, suffix, start, position));
    // The phrase is cut at the carriage return, so the line feed of the pair remains as its first
    // character.
    EXPECT_EQ(lines, QStringLiteral("\nLine two"));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(suffix, 4);

    // Text after the last marker is the phrase of the end of the text.
    QString trailing = QStringLiteral("A[S1] B");
    // The position goes in and comes out: -1 asks for the end and is replaced by 7, the length of
    // the text. Number 0 says that no marker follows this phrase.
    position = -1;
    ASSERT_TRUE(ParseMarkerContext(trailing, number, suffix, start, position));
    EXPECT_EQ(trailing, QStringLiteral(" B"));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(position, 7);

    // A bracketed word is text, not a marker.
    QString word = QStringLiteral("See [Smith] here[S5]");
    position = int(word.indexOf(QStringLiteral("[S5")));
    ASSERT_TRUE(ParseMarkerContext(word, number, suffix, start, position));
    EXPECT_EQ(word, QStringLiteral("See [Smith] here"));

    // Without text before the position there is no phrase to cite, be it an empty string or a
    // marker at offset 0, and the call fails.
    QString empty;
    position = -1;
    EXPECT_FALSE(ParseMarkerContext(empty, number, suffix, start, position));
    QString atStart = QStringLiteral("[S1] x");
    position = 0;
    EXPECT_FALSE(ParseMarkerContext(atStart, number, suffix, start, position));
}

TEST(CitationMarkers, LocateAndCollectTheGroup)
{
    const QString note = QStringLiteral("Born in Paris[S1][S2+]. Died[S3]");
    QString text = note;
    int number = 0, suffix = 0, start = -1, position = -1;
    // The phrase belongs to the whole group, but the position is that of the marker asked for: 13
    // characters of text and the 4 of "[S1]" put "[S2+]" at 17.
    ASSERT_TRUE(LocateFootnoteMarker(text, 2, number, suffix, start, position));
    EXPECT_EQ(text, QStringLiteral("Born in Paris"));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(suffix, 4);
    EXPECT_EQ(position, 17);

    text = note;
    // A failed search leaves the text as it was, unlike CollectMarkerGroup below.
    EXPECT_FALSE(LocateFootnoteMarker(text, 12, number, suffix, start, position));
    EXPECT_EQ(text, note);

    text = note;
    QList<int> numbers;
    // Asking for one citation returns the numbers of its whole group in text order, here 1 as well
    // as 2.
    EXPECT_TRUE(CollectMarkerGroup(text, 2, numbers, start, suffix));
    EXPECT_EQ(numbers, (QList<int>{1, 2}));
    EXPECT_EQ(text, QStringLiteral("Born in Paris"));

    text = note;
    numbers.clear();
    EXPECT_TRUE(CollectMarkerGroup(text, 3, numbers, start, suffix));
    EXPECT_EQ(numbers, (QList<int>{3}));
    EXPECT_EQ(text, QStringLiteral(". Died"));

    text = note;
    numbers.clear();
    // For an unknown citation the list still receives the number asked for, and the text is
    // emptied.
    EXPECT_FALSE(CollectMarkerGroup(text, 7, numbers, start, suffix));
    EXPECT_EQ(numbers, (QList<int>{7}));
    EXPECT_TRUE(text.isEmpty());
}

TEST(Footnotes, SplitNumbersMarksAndMovesNotesOut)
{
    // The first note holds a nested group, so its end has to be found by counting braces. The
    // second has \ftnalt, which sends it to the other list.
    const QString rtf = QStringLiteral(
        "Born\\chftn{\\footnote \\chftn Register {\\i A}.} in Paris\\chftn{\\footnote\\ftnalt \\chftn Census.}.");
    QString out;
    QStringList notes, alt;
    // Both lists draw on this one counter, so the two notes become 1 and 2 in the order of the
    // text.
    int counter = 0;
    SplitFootnotesToNotes(out, rtf, counter, notes, alt, 0, 0);
    EXPECT_EQ(out, QStringLiteral("Born 1 in Paris 2."));
    EXPECT_EQ(notes, QStringList{QStringLiteral("{ 1 Register {\\i A}.\\par}")});
    EXPECT_EQ(alt, QStringList{QStringLiteral("{ 2 Census.\\par}")});
    EXPECT_EQ(counter, 2);

    // The counter goes on with the next text; earlier notes are dropped.
    SplitFootnotesToNotes(out, QStringLiteral("Died\\chftn{\\footnote \\chftn Burial.}"), counter, notes, alt, 0, 0);
    EXPECT_EQ(out, QStringLiteral("Died 3"));
    EXPECT_EQ(notes, QStringList{QStringLiteral("{ 3 Burial.\\par}")});
    EXPECT_TRUE(alt.isEmpty());

    // "\chftnsep" is not a mark; text without marks is returned as it is.
    counter = 0;
    SplitFootnotesToNotes(out, QStringLiteral("a\\chftnsep b"), counter, notes, alt, 0, 0);
    EXPECT_EQ(out, QStringLiteral("a\\chftnsep b"));
    EXPECT_EQ(counter, 0);
}

TEST(Footnotes, StarMarksPlaceholdersAndUnclosedGroups)
{
    QString out;
    QStringList notes, alt;
    int counter = 0;
    // With star marks the text shows " *" instead of a number. A star that was there before turns
    // into "+", so the two can be told apart, and the note keeps its number.
    SplitFootnotesToNotes(out, QStringLiteral("x*\\chftn{\\footnote \\chftn N.}"), counter, notes, alt,
                          kNotesStarMarks, 0);
    EXPECT_EQ(out, QStringLiteral("x+ *"));
    EXPECT_EQ(notes, QStringList{QStringLiteral("{ 1\\xxxxxxxx N.\\par}")});

    // Placeholders keep the groups; unmasking restores the marks.
    counter = 8;
    const QString rtf = QStringLiteral("a\\chftn{\\footnote \\chftn N.}b\\chftn{\\footnote \\chftn M.}");
    SplitFootnotesToNotes(out, rtf, counter, notes, alt, kNotesPlaceholders, 0);
    EXPECT_EQ(out, QStringLiteral("a\\xxx 1{\\footnote \\chftn N.}b\\xx 22{\\footnote \\chftn M.}"));
    EXPECT_EQ(notes.size(), 2);
    QString unmasked;
    UnmaskFootnoteNumbers(unmasked, out);
    EXPECT_EQ(unmasked, rtf);
    QString wide;
    UnmaskFootnoteNumbers(wide, QStringLiteral("\\x 333 \\x 4444"));
    EXPECT_EQ(wide, QStringLiteral("\\chftn \\chftn"));

    // A group without its closing brace stops the work with what was done,
    // and says so.
    ScopedAppServices services;
    counter = 0;
    // The escaped brace \} is text and does not close the group. The mark before it has already
    // become 1, while the group stays in the output and no note is stored.
    SplitFootnotesToNotes(out, QStringLiteral("a\\chftn{\\footnote text \\} more"), counter, notes, alt, 0, 0);
    EXPECT_EQ(out, QStringLiteral("a 1{\\footnote text \\} more"));
    EXPECT_TRUE(notes.isEmpty());
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_EQ(services.messages().Messages().front().function, QStringLiteral("ErrorBox"));
}

// Wraps its input visibly, so that the test can see exactly what markup the splitter hands over.
QString bracketConverter(const QString& markup)
{
    return QStringLiteral("<") + markup + QStringLiteral(">");
}

TEST(Footnotes, HtmlNotesGoThroughTheConverterAndGetThePageLink)
{
    // The converter stays set until it is replaced, so it is reset to null right after the call to
    // keep later tests unaffected.
    SetFootnoteMarkupConverter(bracketConverter);
    QString out;
    QStringList notes, alt;
    int counter = 0;
    // The last argument, 4, turns "*NotesPage" into "05". HTML output has no blank before the
    // number and no RTF braces or \par around the note.
    SplitFootnotesToNotes(out, QStringLiteral("<a href=\"*NotesPage\">\\chftn{\\footnote \\chftn N.}</a>"),
                          counter, notes, alt, kNotesHtml, 4);
    SetFootnoteMarkupConverter(nullptr);
    EXPECT_EQ(out, QStringLiteral("<a href=\"05\">1</a>"));
    EXPECT_EQ(notes, QStringList{QStringLiteral("<1 N.>")});
}

} // namespace
