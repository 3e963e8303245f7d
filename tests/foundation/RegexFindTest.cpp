// The regular-expression search that find and replace use.
#include <gtest/gtest.h>

#include "foundation/QStringPrinter.h"
#include "foundation/RegexFind.h"

TEST(RegexFind, FirstMatchWithCaseOption)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        int flags;
        bool found;
        int start;
        int end;
    } cases[] = {
        {"aabbbc", "b+", 0, true, 2, 5},
        {"aabbbc", "B+", 0, true, 2, 5},
        {"aabbbc", "B+", kRegexCaseSensitive, false, -1, -1},
        {"aabbbc", "b+", kRegexCaseSensitive, true, 2, 5},
        {"Müller MÜLLER", "ü", 0, true, 1, 2},
        {"Müller MÜLLER", "Ü", kRegexCaseSensitive, true, 8, 9},
        {"", "x*", 0, true, 0, 0},
        {"abc", "d", 0, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        // Preset to a value that no case expects, so a miss must really write -1 to both.
        int start = 7;
        int end = 7;
        EXPECT_EQ(RegexFind(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), start, end, c.flags), c.found);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    int start = 0;
    int end = 0;
    // The last argument is where the search begins. From 1 the match at 0 is passed over and the
    // one at 3 is found.
    EXPECT_TRUE(RegexFind(QStringLiteral("ab ab"), QStringLiteral("ab"), start, end, 0, 1));
    EXPECT_EQ(start, 3);
}

TEST(RegexFind, ARejectedPatternReportsItsErrorAndOffset)
{
    int start = 0;
    int end = 0;
    try {
        RegexFind(QStringLiteral("text"), QStringLiteral("ab(c"), start, end, 0);
        FAIL() << "no error for an unclosed group";
    } catch (const RegexPatternError& error) {
        EXPECT_EQ(error.pattern(), QStringLiteral("ab(c"));
        EXPECT_FALSE(error.message().isEmpty());
        // The group is known to be unclosed only when the pattern ends, so the offset equals its
        // length, 4.
        EXPECT_EQ(error.offset(), 4);
    }
    // Constructing the pattern is enough to raise the error; no search is needed.
    EXPECT_THROW(CRegexPattern(QStringLiteral("[z-a]"), 0), RegexPatternError);
    EXPECT_NO_THROW(CRegexPattern(QStringLiteral("[a-z]"), 0));
}

TEST(RegexFind, APatternThatWouldBacktrackWithoutEndStops)
{
    // Nested repeats against a text that almost matches: the engine's match
    // limit ends the search instead of trying every split.
    const QString text = QString(40, QLatin1Char('a')) + QLatin1Char('!');
    int start = 0;
    int end = 0;
    EXPECT_FALSE(RegexFind(text, QStringLiteral("^(a+)+$"), start, end, 0));
    // Reaching the limit is reported like an ordinary miss, with start at -1 and no exception.
    EXPECT_EQ(start, -1);
}
