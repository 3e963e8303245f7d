/*
 * Checks the functions that finish a generated sentence, from tidying its punctuation and setting
 * the end mark to capitals and quotation marks, and those that recognise escapes and bracketed
 * field codes. The editing functions change the QString handed to them, so a case builds a fresh
 * string from its input and afterwards compares that same string. Tables of rows run in a loop
 * with the input in the failure message, while the tidying rows are parameters and so run as
 * separate tests. Backslashes are doubled for C++, so two in a row's text stand for one.
 */
#include <gtest/gtest.h>

#include "foundation/InlineMarkup.h"
#include "foundation/QStringPrinter.h"

namespace {

struct TidyCase
{
    const char* input;
    // With 0 the end mark stays a plain character. kTidyAsCodes turns it into a bracketed TMR
    // code, and kTidyStripOnly takes a closing stop away and adds none.
    unsigned options;
    const char* expected;
    // Does not tell whether the text changed: with no options "He died." stays as it is and gives
    // true, while a text that has to be given its stop gives false.
    bool result;
};

class TidySentence : public ::testing::TestWithParam<TidyCase> {};

TEST_P(TidySentence, TidiesPunctuationCodes)
{
    const TidyCase& c = GetParam();
    QString text = QString::fromUtf8(c.input);
    EXPECT_EQ(TidySentencePunctuation(text, c.options), c.result) << c.input;
    EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.input;
}

// Rows about blanks or braces also gain a stop, because ending the sentence is part of the same
// call. In "He died. . Then left" dropping the blank before the second stop leaves two stops
// together, which then shrink to one. A text of punctuation alone, " ;, ", ends up empty and gets
// no mark. When only stripping, the stop of "house." goes but the one after the initial in "Smith,
// J." stays.
INSTANTIATE_TEST_SUITE_P(Cases, TidySentence, ::testing::Values(
    // End marks as codes.
    TidyCase{"He was born in Paris.", kTidyAsCodes, "He was born in Paris[TMR*]", true},
    TidyCase{"Was he born in Paris?", kTidyAsCodes, "Was he born in Paris[TMRQ]", true},
    TidyCase{"He survived!", kTidyAsCodes, "He survived[TMRX]", true},
    TidyCase{"He was born", kTidyAsCodes, "He was born[TMR*]", false},
    // The mark stays inside the closing quotation mark or escaped brace.
    TidyCase{"He said \"Hello.\"", kTidyAsCodes, "He said \"Hello[TMR*]\"", true},
    TidyCase{"He said \"Hello?\"", 0, "He said \"Hello?\"", true},
    TidyCase{"{\\b Note\\}", 0, "{\\b Note.\\}", false},
    // Line and tab texts at the end: the mark goes before them.
    TidyCase{"He died[CR]", kTidyAsCodes, "He died[TMR*][TMRc]", false},
    TidyCase{"He died.[TAB]", kTidyAsCodes, "He died[TMR*][TMRt]", false},
    // No end mark wanted.
    TidyCase{"He lived[TMR-]", kTidyAsCodes, "He lived[TMR-]", false},
    // Characters.
    TidyCase{"He died.", 0, "He died.", true},
    TidyCase{"He died!!", 0, "He died!", true},
    TidyCase{"He died?.", 0, "He died.", true},
    TidyCase{"He died;, ", 0, "He died.", false},
    TidyCase{"He was born , in Paris .", 0, "He was born, in Paris.", true},
    TidyCase{"(see page 4.)", 0, "(see page 4.)", false},
    // Strip only.
    TidyCase{"He died .", kTidyStripOnly, "He died", true},
    TidyCase{"He died", kTidyStripOnly, "He died", false},
    TidyCase{"{\\i in the house.}", kTidyStripOnly, "{\\i in the house}", true},
    TidyCase{"{\\i Smith, J.}", kTidyStripOnly, "{\\i Smith, J.}", false},
    // Markup left over by templates.
    TidyCase{"{\\cf2 }Born in Paris \\par", kTidyAsCodes, "Born in Paris[TMR*]", false},
    TidyCase{"Born \\i \\i0 in Paris\\line", kTidyAsCodes, "Born in Paris[TMR*]", false},
    TidyCase{"Born in\xC2\xA0Paris [TMR,] ", 0, "Born in Paris [TMR,].", false},
    TidyCase{"Born {\\cf3 }in {\\cf1 Paris}", 0, "Born in {\\cf1 Paris}.", false},
    // Blanks before punctuation and codes, and empty pairs, one rule a row.
    TidyCase{"Born in Paris ;and London :then", 0, "Born in Paris;and London:then.", false},
    TidyCase{"Born in Paris [TMR*] [TMR,] then", 0, "Born in Paris[TMR*][TMR,] then.", false},
    TidyCase{"{\\i Paris} [TMR,] {\\b {\\i Lyon} }[TMR*]", 0, "{\\i Paris}[TMR,] {\\b {\\i Lyon}}[TMR*].", false},
    TidyCase{"{\\b {\\i {\\ul Lyon} }}[TMR*]", 0, "{\\b {\\i {\\ul Lyon}}}[TMR*].", false},
    TidyCase{"Was he there [TMR?] Yes [TMR!] Done", 0, "Was he there[TMR?] Yes[TMR!] Done.", false},
    TidyCase{"(see 4.). More", 0, "(see 4.) More.", false},
    TidyCase{"Born \\b \\b0 in \\ul \\ul0 Paris", 0, "Born in Paris.", false},
    TidyCase{"See Paris \\ul \\ul0", 0, "See Paris.", false},
    TidyCase{"See {\\i \\i0 Paris}", 0, "See {Paris}.", false},
    // Control words after blanks in rich text, which no rule touches.
    TidyCase{"Smith, \\i Title\\i0, entry 6.", 0, "Smith, \\i Title\\i0, entry 6.", true},
    TidyCase{"Smith, \\ul Title \\ul0 and \\bi \\b0 so", 0, "Smith, \\ul Title \\ul0 and \\bi \\b0 so.", false},
    TidyCase{"He died.. Then left", 0, "He died. Then left.", false},
    // A rule's replacement brings the pair of a later rule.
    TidyCase{"He died. . Then left", 0, "He died. Then left.", false},
    // Brackets and stops that no rule touches.
    TidyCase{"See [1] there. (Or 2.)", 0, "See [1] there. (Or 2.)", false},
    TidyCase{"", kTidyAsCodes, "", false},
    TidyCase{" ;, ", 0, "", false}));

// An end mark already in the text wins over the mark argument and comes out as a code: "He died?"
// followed by two blanks, with "." as the mark, ends in [TMRQ] and keeps both blanks after it. The
// suffix is added even when the mark was already there.
TEST(TerminateSentence, EndsTheTextBeforeTrailingCodes)
{
    struct Case { const char* input; const char* mark; const char* suffix; const char* expected; };
    // A new mark goes before trailing codes, so "He died [CR] [TAB]" gets its stop right after
    // "died", and both codes are rewritten in their TMR form. A text that is empty or holds only
    // such codes gets no mark.
    const Case cases[] = {
        {"He died", "[TMR*]", "", "He died[TMR*]"},
        {"He died.", ".", " ", "He died[TMR*] "},
        {"He died?  ", ".", "", "He died[TMRQ]  "},
        {"He died!", ".", "", "He died[TMRX]"},
        {"He died[TMR*]", "[TMR*]", "X", "He died[TMR*]X"},
        {"He died [CR] [TAB]", ".", "", "He died. [TMRc] [TMRt]"},
        {"[CR] [TMRt] ", ".", "", "[TMRc] [TMRt] "},
        {"a", ";", "", "a;"},
        {"", ".", "", ""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.input);
        TerminateSentence(text, QString::fromUtf8(c.mark), QString::fromUtf8(c.suffix));
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.input;
    }
}

// True needs a closing stop and, right before it, a word that begins with a capital: "in Ibid"
// fails for want of the stop, "abc." for want of the capital. The longest words accepted here have
// four letters, as in "Ibid." and "Govt.".
TEST(EndsWithAbbreviation, InitialsAndShortCapitalisedWords)
{
    struct Case { const char* text; bool expected; };
    const Case cases[] = {
        {"J.", true}, {"Smith, J.", true}, {"Co.", true}, {"USA.", true},
        {"Ibid.", true}, {"see Ibid.", true}, {"the Govt.", true},
        {"the house.", false}, {"abc.", false}, {"page 1.", false},
        {".", false}, {"", false}, {"J", false}, {"in Ibid", false},
        {"\xC3\x89.", true},  // an accented capital initial
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndsWithAbbreviation(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(IsEscapedCharAt, CountsBackslashesBeforeTheIndex)
{
    struct Case { const char* text; int index; bool expected; };
    // The index points at the character behind the backslashes. An odd run escapes it whatever it
    // is, but an even run depends on the length and on the character: two escape a markup
    // character, four are only literal backslashes, and of six the last two escape again. An index
    // before the start or one past the end gives false.
    const Case cases[] = {
        {"\\\\[", 2, true},      // two backslashes before a markup character
        {"\\\\a", 2, false},     // ... but not before a letter
        {"\\a", 1, true},        // one escapes anything
        {"\\\\\\a", 3, true},    // three too
        {"\\\\\\\\[", 4, false}, // four is a pair of literal backslashes
        {"\\\\\\\\\\\\.", 6, true},
        {"a[", 1, false},
        {"\\[", -1, false},
        {"\\[", 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEscapedCharAt(QString::fromUtf8(c.text), c.index), c.expected) << c.text << " @" << c.index;

    // The optional third argument receives the escaped character itself, here the bar behind two
    // backslashes.
    QChar escaped;
    EXPECT_TRUE(IsEscapedCharAt(QStringLiteral("x\\\\|"), 3, &escaped));
    EXPECT_EQ(escaped, QChar(u'|'));
}

TEST(CapitaliseFirstLetter, UpperCasesTheFirstVisibleCharacter)
{
    struct Case { const char* input; const char* expected; };
    // Control words, braces and blanks are passed over to reach the first visible character. A
    // colon inside the first word, with no blank after it, stops the change, which leaves a web
    // address intact; in "he said: no" the colon comes later and does not matter. A character
    // written as a hex escape stays as it is.
    const Case cases[] = {
        {"born in Paris", "Born in Paris"},
        {"{\\i born} in Paris", "{\\i Born} in Paris"},
        {"\\fs24 born", "\\fs24 Born"},
        {"  born", "  Born"},
        {"he said: no", "He said: no"},
        {"note:see below", "note:see below"},
        {"http://x.org/a b", "http://x.org/a b"},
        {"\\'e9t\\'e9", "\\'e9t\\'e9"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.input);
        CapitaliseFirstLetter(text);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.input;
    }
}

TEST(CurlQuotes, AlternatesLeftAndRight)
{
    // Straight marks and curly ones facing the wrong way are treated alike. Only the position
    // counts: the first and third become left marks, the second and fourth right marks.
    QString text = QStringLiteral("\"a\" and \u201Db\u201C");
    EXPECT_TRUE(CurlQuotes(text));
    EXPECT_EQ(text, QStringLiteral("\u201Ca\u201D and \u201Cb\u201D"));

    QString odd = QStringLiteral("say \"a");
    // An odd number of marks returns false, but the text has been changed all the same, so false
    // does not mean untouched.
    EXPECT_FALSE(CurlQuotes(odd));
    EXPECT_EQ(odd, QStringLiteral("say \u201Ca"));
}

TEST(WrapAsParenthesis, MakesATrailingRemark)
{
    // The closing stop and blank are dropped, the inner parentheses become square brackets so that
    // they do not nest, and the result begins with a blank, ready to be appended to a sentence.
    QString text = QStringLiteral("see (page 4). ");
    WrapAsParenthesis(text);
    EXPECT_EQ(text, QStringLiteral(" (see [page 4])"));
}

// The flag decides what becomes of a text without the leading asterisk: with true it is refused
// and emptied, with false it is kept. An empty text is refused even with false.
TEST(StripLeadingMarker, KeepsOrDropsByTheMarker)
{
    QString a = QStringLiteral("*wanted");
    EXPECT_TRUE(StripLeadingMarker(a, true));
    EXPECT_EQ(a, QStringLiteral("wanted"));

    QString b = QStringLiteral("plain");
    EXPECT_FALSE(StripLeadingMarker(b, true));
    EXPECT_TRUE(b.isEmpty());

    QString c = QStringLiteral("plain");
    EXPECT_TRUE(StripLeadingMarker(c, false));
    EXPECT_EQ(c, QStringLiteral("plain"));

    QString d;
    EXPECT_FALSE(StripLeadingMarker(d, false));
}

TEST(ParseNumberedFieldCode, ReadsCodeNumberAndSlot)
{
    struct Case { const char* text; bool ok; const char* code; int number; qint64 slot; };
    // The slot is the number times 8 plus an offset for the code: L 0, I 1, N 2, E 3, S 4, A 5. So
    // [N12f] gives 12 * 8 + 2 = 98, and LN, which is read as A, gives 2 * 8 + 5 = 21 for [LN2].
    // Numbers start at 1, and one too large for an int is refused.
    const Case cases[] = {
        {"[L2]", true, "L", 2, 16},
        // The largest id packs beyond 32 bits.
        {"[I2147483647]", true, "I", 2147483647, 17179869177LL},
        {"[N12f]", true, "N", 12, 98},
        {"[I3P]", true, "I", 3, 25},
        {"[E1%]", true, "E", 1, 11},
        {"[LN2]", true, "A", 2, 21},
        {"[GN3]", true, "N", 3, 26},
        {"[(s1)]", true, "S", 1, 12},
        {"[P2]", false, "", 0, 0},   // P is not a numbered code
        {"[S0]", false, "", 0, 0},
        {"[L]", false, "", 0, 0},
        {"[2]", false, "", 0, 0},
        {"[L99999999999]", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        QString code;
        // No valid code gives -1, so an output left unset shows up in the comparisons below.
        int number = -1;
        qint64 slot = -1;
        const bool ok = ParseNumberedFieldCode(QString::fromUtf8(c.text), code, number, slot);
        EXPECT_EQ(ok, c.ok) << c.text;
        // The outputs are compared only after a success that was expected; for refused codes the
        // return value is all that counts.
        if (ok && c.ok) {
            EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.text;
            EXPECT_EQ(number, c.number) << c.text;
            EXPECT_EQ(slot, c.slot) << c.text;
        }
    }
}

TEST(IsKnownFieldCode, SentenceAndCitationVocabularies)
{
    struct Case { const char* text; unsigned options; bool expected; };
    // kFieldCodeCitation replaces the sentence vocabulary and does not add to it: [P] is known
    // only without the flag, [DOC TITLE] only with it. Letter case is ignored in both. A bracket
    // within brackets is a known code, but empty brackets and a bare number are not.
    const Case cases[] = {
        {"[P]", 0, true}, {"[p]", 0, true}, {"[PD]", 0, true}, {"[P2]", 0, true},
        {"[Pf]", 0, true}, {"[P!]", 0, true}, {"[(D)]", 0, true}, {"[LN2]", 0, true},
        {"[GN]", 0, true}, {"[2S]", 0, true}, {"[AI]", 0, true}, {"[sic]", 0, true},
        {"[[]", 0, true}, {"[]]", 0, true},
        {"[DATE]", 0, false}, {"[XYZ]", 0, false}, {"[]", 0, false}, {"[12]", 0, false},
        {"[DOC TITLE]", kFieldCodeCitation, true}, {"[doc title]", kFieldCodeCitation, true},
        {"[LEAD TEXT]", kFieldCodeCitation, true},
        {"[DOC TITLE]", 0, false}, {"[P]", kFieldCodeCitation, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKnownFieldCode(QString::fromUtf8(c.text), c.options), c.expected) << c.text;
}

} // namespace
