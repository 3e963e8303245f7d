/*
 * Checks the word-list helpers with tables and direct calls: splitting, word search, tokens,
 * comparing and joining lists, and small text helpers. The tests share no state. Helpers that
 * write into an argument are handed one with old contents, which shows whether a call replaces
 * them, as the tokeniser does, or adds to them, as SplitToArray does.
 */
#include <gtest/gtest.h>

#include "foundation/WordLists.h"

TEST(WordLists, SplitToArrayAppendsWithPrefixSuffixAndEmptyItems)
{
    QStringList out{QStringLiteral("kept")};
    // The result is the number of items added, 2, not the list's new length of 3.
    EXPECT_EQ(SplitToArray(out, QStringLiteral("a;b"), QStringLiteral(";")), 2);
    EXPECT_EQ(out, (QStringList{"kept", "a", "b"}));   // not emptied

    struct Case
    {
        const char* text;
        // Each character is a separator of its own: ",;" cuts "a,b;c" at the comma and at the
        // semicolon.
        const char* separators;
        const char* prefix;
        const char* suffix;
        // Keeps the empty pieces: "a;;b" gives three items with it and two without, and an empty
        // text gives one empty item instead of none.
        bool keepEmpty;
        QStringList expected;
    };
    const Case cases[] = {
        {"a;;b", ";", "", "", false, {"a", "b"}},
        {"a;;b", ";", "", "", true, {"a", "", "b"}},
        {"a;b;", ";", "", "", true, {"a", "b", ""}},       // trailing separator: trailing empty item
        {"a;b;", ";", "", "", false, {"a", "b"}},
        {"a", ",;", "", "", true, {"a", ""}},              // n separators: n-1 further empty items
        {"a,b;c", ",;", "", "", false, {"a", "b", "c"}},
        {"x;y", ";", " ", " ", false, {" x ", " y "}},
        {"x", ";", "<", "", false, {"<x"}},
        {"", ";", "", "", false, {}},
        {"", ";", "", "", true, {""}},
    };
    for (const Case& c : cases) {
        // A new list for each case, because SplitToArray appends; items of the case before would
        // spoil both comparisons.
        QStringList list;
        const int n = SplitToArray(list, QString::fromUtf8(c.text), QString::fromUtf8(c.separators),
                                   QString::fromUtf8(c.prefix), QString::fromUtf8(c.suffix), c.keepEmpty);
        EXPECT_EQ(list, c.expected) << c.text << " [" << c.separators << "]";
        EXPECT_EQ(n, c.expected.size()) << c.text;
    }
}

TEST(WordLists, FindWordInTextByOptions)
{
    // The blanks are part of the words, so they match only a whole word: option 4 makes " 12 FEB
    // 1900 " of the text, and " FEB " is then found in it even at either end.
    const QStringList months{QStringLiteral(" JAN "), QStringLiteral(" FEB "), QStringLiteral(" MAR ")};
    struct Case
    {
        QStringList words;
        const char* text;
        // Bits that are added together: 0x06 is upper-casing (2) with trimming and enclosing in
        // blanks (4), and 0x0E also turns dots to blanks (8). With 0x20 the word must have OF
        // after it.
        unsigned options;
        // The index of the word in the list, not its place in the text; -1 when none is found.
        int expected;
    };
    const Case cases[] = {
        {months, "12 feb 1900", 0x06, 1},
        {months, "12 feb 1900", 0x04, -1},            // not upper-cased
        {months, "12.feb.1900", 0x06, -1},            // dots stay
        {months, "12.feb.1900", 0x0E, 1},             // dots to blanks
        {months, "  jan  ", 0x06, 0},                  // trimmed, then enclosed
        {months, "mar", 0x07, -1},                    // option 1: the word alone is skipped
        {months, "mar 3", 0x07, 2},                   // ... but found in a longer text
        {months, "jan feb", 0x06, 0},                  // list order, not text order
        {months, "feb jan", 0x16, 0},                  // 0x10: must end the text
        {months, "feb x", 0x16, -1},
        {{QStringLiteral("DAY ")}, "FIRST DAY OF MAY", 0x20, 0},
        {{QStringLiteral("DAY ")}, "DAY AFTER DAY OF X", 0x20, 0},   // a later occurrence counts
        {{QStringLiteral("DAY ")}, "FIRST DAY IN MAY", 0x20, -1},
        {{QString(), QStringLiteral("B")}, "ABC", 0, 1},            // an empty word never matches
        {{}, "ABC", 0, -1},
        {{QStringLiteral("abc")}, "ABC", 0, -1},                   // case matters without option 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWordInText(c.words, QString::fromUtf8(c.text), c.options), c.expected)
            << c.text << " options " << c.options;
}

TEST(WordLists, TokeniseTextKinds)
{
    // The token put in beforehand must be gone afterwards: the call fills the list anew.
    QList<TextToken> tokens{TextToken{9, 9, 9}};
    EXPECT_EQ(TokeniseText(QStringLiteral("O'Neil, b. 1900"), tokens), 7);
    // A token is its start, its length and its kind. Together they cover the text without a gap,
    // each starting where the last one ended: 0 + 6 = 6, and at the end 11 + 4 = 15, the length of
    // the text. Letters and digits share kind 1.
    const QList<TextToken> expected{
        {0, 6, 1},   // O'Neil: the apostrophe is a word character
        {6, 1, 10},  // ,
        {7, 1, 6},   // blank
        {8, 1, 1},   // b
        {9, 1, 10},  // .
        {10, 1, 6},  // blank
        {11, 4, 1},  // 1900
    };
    EXPECT_EQ(tokens, expected);

    // The caret, backquote and tilde join a word as the apostrophe does, so the first seven
    // characters are one token; the hyphen and the brackets stand alone as kind 2.
    EXPECT_EQ(TokeniseText(QStringLiteral("a^b`c~d-e\t(f)"), tokens), 7);
    EXPECT_EQ(tokens[0], (TextToken{0, 7, 1}));   // a^b`c~d
    EXPECT_EQ(tokens[1], (TextToken{7, 1, 2}));   // -
    EXPECT_EQ(tokens[2], (TextToken{8, 1, 1}));   // e
    EXPECT_EQ(tokens[3], (TextToken{9, 1, 6}));   // tab
    EXPECT_EQ(tokens[4], (TextToken{10, 1, 2}));  // (
    EXPECT_EQ(tokens[6], (TextToken{12, 1, 2}));  // )

    // An empty text also clears the seven tokens left by the call before.
    EXPECT_EQ(TokeniseText(QString(), tokens), 0);
    EXPECT_TRUE(tokens.isEmpty());
}

TEST(WordLists, FindListedPhraseReturnsTheFirstListedWordToken)
{
    const QStringList words{QStringLiteral(" ABT "), QStringLiteral(" BEF ")};
    QString out = QStringLiteral("stale");
    // The order of the text decides here, not that of the list: "bef" comes first in the text
    // though ABT leads the list. The answer is spelt as in the text, without the list's blanks,
    // and the comma after it does not hinder the match.
    EXPECT_EQ(FindListedPhrase(out, words, QStringLiteral("born bef, abt 1900")), QStringLiteral("bef"));
    EXPECT_EQ(FindListedPhrase(out, words, QStringLiteral("about 1900")), QString());
    EXPECT_EQ(FindListedPhrase(out, words, QStringLiteral("before")), QString());   // whole words only
}

TEST(WordLists, ArraysCopyCompareJoinAndCover)
{
    const QStringList a{QStringLiteral("a"), QStringLiteral("b")};
    QStringList copy{QStringLiteral("old")};
    CopyStringListToArray(a, copy);
    EXPECT_EQ(copy, a);

    EXPECT_EQ(CompareStringArrays(a, a), 0);
    // Where one list is the beginning of the other, the result is the difference in length: 2 - 1
    // = 1, and below 0 - 3 = -3. For lists of equal length the first differing item gives the
    // sign.
    EXPECT_EQ(CompareStringArrays(a, {QStringLiteral("a")}), 1);
    EXPECT_EQ(CompareStringArrays({}, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}), -3);
    EXPECT_LT(CompareStringArrays(a, {QStringLiteral("a"), QStringLiteral("c")}), 0);
    EXPECT_GT(CompareStringArrays({QStringLiteral("b"), QStringLiteral("a")}, a), 0);
    EXPECT_LT(CompareStringArrays({QStringLiteral("B")}, {QStringLiteral("a")}), 0);   // code units, not case-blind

    QString out = QStringLiteral("stale");
    EXPECT_EQ(JoinStrings(out, a), QStringLiteral("ab"));
    EXPECT_EQ(JoinStrings(out, {}), QString());

    // An item filled in the first list needs a filled one at the same place in the second. The
    // texts themselves are not compared, and an empty item in the first asks for nothing.
    EXPECT_EQ(ListCoversItems({"x", "", "z"}, {"1", "", "3"}), 1);
    EXPECT_EQ(ListCoversItems({"x", "", "z"}, {"1", "2", ""}), 0);
    EXPECT_EQ(ListCoversItems({"x", "", "z"}, {"1", "2"}), 0);    // beyond the end counts as empty
    EXPECT_EQ(ListCoversItems({"x", "", ""}, {"1"}), 1);
    EXPECT_EQ(ListCoversItems({}, {}), 1);
}

TEST(WordLists, SmallTextHelpers)
{
    QString out = QStringLiteral("stale");
    EXPECT_EQ(AppendIfNotEmpty(out, QStringLiteral("Smith"), QStringLiteral(", ")), QStringLiteral("Smith, "));
    EXPECT_EQ(AppendIfNotEmpty(out, QString(), QStringLiteral(", ")), QString());

    QString list;
    AppendUnique(list, QStringLiteral("Smith"), QStringLiteral("; "));
    AppendUnique(list, QStringLiteral("Jones"), QStringLiteral("; "));
    AppendUnique(list, QStringLiteral("Smith"), QStringLiteral("; "));
    EXPECT_EQ(list, QStringLiteral("Smith; Jones"));
    AppendUnique(list, QStringLiteral("Jo"), QStringLiteral("; "));   // a substring counts as present
    EXPECT_EQ(list, QStringLiteral("Smith; Jones"));
    // Only the new text is looked for in the list, not the reverse: "ab" lies within "abc", yet
    // "abc" is added.
    QString shortList = QStringLiteral("ab");
    AppendUnique(shortList, QStringLiteral("abc"), QStringLiteral(","));
    EXPECT_EQ(shortList, QStringLiteral("ab,abc"));

    EXPECT_EQ(EncloseText(out, QStringLiteral("word"), QStringLiteral("\"")), QStringLiteral("\"word\""));
    // Even an empty word is enclosed, so the mark "**" stands there twice.
    EXPECT_EQ(EncloseText(out, QString(), QStringLiteral("**")), QStringLiteral("****"));
}
