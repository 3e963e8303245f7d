// The rules of an objective's general data: hours in hundredths, the
// completion spin in quarters, and status and completion following each
// other.
#include "research/ProjectRules.h"

#include "foundation/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Every text is parsed to a whole number of hundredths and that number is printed again, so a
// rounding error shows in both checks.
TEST(ProjectRulesTest, HoursAreReadAsWrittenAndRoundedHalfUp)
{
    // A comma works as the decimal sign, and empty or blank text is valid and means zero. Zero
    // prints as an empty text, so "0.004" is accepted, rounds to 0 and shows nothing.
    const struct {
        const char* typed;
        int hundredths;
        const char* shown;
    } cases[] = {
        {"1.255", 126, "1.26"}, // a binary double would hold 1.25499...
        {"1.254", 125, "1.25"}, {"1.25", 125, "1.25"}, {"2", 200, "2.00"}, {"0.5", 50, "0.50"},
        {",75", 75, "0.75"},    {"3,1", 310, "3.10"},  {"0.005", 1, "0.01"}, {"0.004", 0, ""},
        {"", 0, ""},            {"  ", 0, ""},         {"12.999", 1300, "13.00"},
    };
    for (const auto& c : cases) {
        // Starts at the opposite of the expected result, so the check also proves that the parser
        // sets the flag.
        bool ok = false;
        const int hours = ParseObjectiveHours(QString::fromLatin1(c.typed), &ok);
        EXPECT_TRUE(ok) << c.typed;
        EXPECT_EQ(hours, c.hundredths) << c.typed;
        EXPECT_EQ(FormatObjectiveHours(hours), QLatin1String(c.shown)) << c.typed;
    }
    for (const char* text : {"abc", "1.2x", "-1", "."}) {
        bool ok = true;
        EXPECT_EQ(ParseObjectiveHours(QString::fromLatin1(text), &ok), 0) << text;
        EXPECT_FALSE(ok) << text;
    }
}

TEST(ProjectRulesTest, TheHoursSpinStepsByQuartersAndNeverBelowZero)
{
    EXPECT_EQ(StepObjectiveHours(100, true), 125);
    EXPECT_EQ(StepObjectiveHours(100, false), 75);
    // 10 - 25 would be -15; the result is held at 0.
    EXPECT_EQ(StepObjectiveHours(10, false), 0);
    EXPECT_EQ(StepObjectiveHours(0, false), 0);
}

TEST(ProjectRulesTest, TheCompletionSpinGoesToTheNextQuarter)
{
    // Between quarters a step goes to the nearest one that way; on a quarter it is a full 25. So
    // 26 goes down to 25, but 25 goes down to 0. The ends 0 and 100 stay put.
    const struct {
        int from;
        int up;
        int down;
    } cases[] = {
        {0, 25, 0},    {1, 25, 0},    {24, 25, 0},   {25, 50, 0},   {26, 50, 25},  {49, 50, 25},
        {50, 75, 25},  {51, 75, 50},  {74, 75, 50},  {75, 100, 50}, {76, 100, 75}, {99, 100, 75},
        {100, 100, 75},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepObjectiveComplete(c.from, true), c.up) << c.from;
        EXPECT_EQ(StepObjectiveComplete(c.from, false), c.down) << c.from;
    }
}

TEST(ProjectRulesTest, StatusFollowsCompletionAndCompletionFollowsStatus)
{
    // Statuses 0, 1 and 4 follow the percentage: 100 gives 4, 0 gives 0, anything between gives 1.
    // Status 2 gives way only to 100, as 2 with 60 stays 2.
    const struct {
        int status;
        int complete;
        int expected;
    } byComplete[] = {
        {0, 100, 4}, {1, 100, 4}, {2, 100, 4}, {4, 0, 0}, {1, 0, 0}, {2, 0, 2}, {3, 0, 3},
        {4, 50, 1},  {0, 1, 1},   {0, 99, 1},  {2, 60, 2}, {5, 60, 5}, {1, 40, 1},
    };
    for (const auto& c : byComplete)
        EXPECT_EQ(StatusForComplete(c.status, c.complete), c.expected) << c.status << "/" << c.complete;
    // Status 0 forces 0 and status 4 forces 100 whatever was entered. The other statuses keep the
    // entered value, held within 0 to 100.
    const struct {
        int status;
        int complete;
        int expected;
    } byStatus[] = {
        {0, 60, 0}, {4, 10, 100}, {1, 60, 60}, {2, 150, 100}, {3, -5, 0}, {5, 100, 100},
    };
    for (const auto& c : byStatus)
        EXPECT_EQ(CompleteForStatus(c.status, c.complete), c.expected) << c.status << "/" << c.complete;
}

} // namespace
