/*
 * Checks CStringParser, which holds one text and takes it apart from the front: splitting,
 * skipping words and stripping quotes change the held text, while the find methods only look at
 * it. The words for the resource tests come from the program's own string table, which must be
 * loaded.
 */
#include <gtest/gtest.h>

#include "foundation/StringParser.h"
#include "platform/MessageBoxes.h"

TEST(StringParser, SplitsAtTheFirstMarker)
{
    struct Case
    {
        const char* text;
        const char* marker;
        const char* head;
        const char* rest;
    };
    // The marker itself is dropped, and so are the blanks after it, but a blank before it stays in
    // the head ("born "). A missing or empty marker leaves the whole text as head and clears the
    // rest.
    const Case cases[] = {
        {"born in   Leeds, Yorkshire", "in", "born ", "Leeds, Yorkshire"},
        {"a, b, c", ",", "a", "b, c"},
        {"no marker here", "#", "no marker here", ""},
        {"ends with marker:", ":", "ends with marker", ""},
        {"empty marker", "", "empty marker", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CStringParser parser(QString::fromUtf8(c.text));
        QString rest = QStringLiteral("stale");
        parser.SplitAt(QString::fromUtf8(c.marker), rest);
        EXPECT_EQ(parser.Text(), QString::fromUtf8(c.head));
        EXPECT_EQ(rest, QString::fromUtf8(c.rest));
    }
}

TEST(StringParser, SkipsAWordAndTheBlanksAfterIt)
{
    CStringParser parser(QStringLiteral("ABOUT   1850"));
    // A failed skip must leave the text untouched, so that a caller can try one word after
    // another. An empty word counts as no match.
    EXPECT_FALSE(parser.SkipWord(QStringLiteral("before")));
    EXPECT_FALSE(parser.SkipWord(QString()));
    EXPECT_EQ(parser.Text(), QStringLiteral("ABOUT   1850"));
    EXPECT_TRUE(parser.SkipWord(QStringLiteral("about")));
    EXPECT_EQ(parser.Text(), QStringLiteral("1850"));
}

TEST(StringParser, LoadsAndComparesUserInterfaceWords)
{
    CStringParser parser;
    // LoadWord appends a blank and LoadLabel a colon and a blank; the result is the new length, so
    // "Yes " gives 4.
    EXPECT_EQ(parser.LoadWord(41530), 4);
    EXPECT_EQ(parser.Text(), QStringLiteral("Yes "));
    EXPECT_EQ(parser.LoadLabel(41663), 7);
    EXPECT_EQ(parser.Text(), QStringLiteral("Error: "));
    parser.Load(41531);
    EXPECT_EQ(parser.Text(), QStringLiteral("No"));
    parser.SetText(QStringLiteral("no"));
    EXPECT_TRUE(parser.IsResourceWord(41531));
    EXPECT_FALSE(parser.IsResourceWord(41530));
    EXPECT_FALSE(parser.IsResourceWord(9)); // a string that does not exist
    parser.SetText(QStringLiteral("yes  indeed"));
    EXPECT_TRUE(parser.SkipResourceWord(41530));
    EXPECT_EQ(parser.Text(), QStringLiteral("indeed"));
}

TEST(StringParser, StripsQuotesAndFindsCharacters)
{
    // The last column is the number of quotes removed. A lone quote is both first and last
    // character but must be counted and removed once.
    const char* cases[][3] = {
        {"\"quoted\"", "quoted", "2"}, {"\"open", "open", "1"}, {"close\"", "close", "1"}, {"none", "none", "0"},
        {"\"", "", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        CStringParser parser(QString::fromUtf8(c[0]));
        EXPECT_EQ(parser.StripQuotes(), atoi(c[2]));
        EXPECT_EQ(parser.Text(), QString::fromUtf8(c[1]));
    }
    CStringParser parser(QStringLiteral("a,b;c,d"));
    EXPECT_EQ(parser.FindOneOf(QStringLiteral(";,")), 1);
    // The search starts at index 2, past the comma at 1, and the result still counts from the
    // start of the text.
    EXPECT_EQ(parser.FindOneOf(QStringLiteral(";,"), 2), 3);
    EXPECT_EQ(parser.FindOneOf(QStringLiteral("#")), -1);
    EXPECT_EQ(parser.FindLastOf(QStringLiteral(";,")), 5);
    EXPECT_EQ(parser.FindLastOf(QStringLiteral("#")), -1);
}

TEST(StringParser, MatchesWildcards)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool match;
    };
    // A star must be able to try again further on: in "*a" against "banana" the first "a" is at
    // index 1, but only the one at index 5 ends the text. Matching respects case, and both strings
    // are passed in, so the parser's own text plays no part.
    const Case cases[] = {
        {"a*c", "abbc", true}, {"a?c", "ac", false}, {"a?c", "abc", true}, {"*", "", true},
        {"**", "anything", true}, {"a*", "a", true}, {"*c", "abc", true}, {"*c", "abcd", false},
        {"a*b*c", "axxbyyc", true}, {"a*b*c", "axxcyyb", false}, {"abc", "ABC", false},
        {"?", "", false}, {"", "", true}, {"", "x", false}, {"*.tdb", "family.tdb", true},
        {"*a", "banana", true}, {"*?na", "banana", true},
    };
    CStringParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        EXPECT_EQ(parser.Match(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match);
    }
}
