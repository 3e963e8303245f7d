// The citation pages' assessment mappings and excerpt ranges: the tables a
// user meets when choosing support and credibility and when marking and
// unmarking passages of a source's text.
#include <gtest/gtest.h>

#include "sources/CitationAssessment.h"
#include "sources/ExcerptRanges.h"

#include <QList>

using namespace CitationAssessment;

TEST(CitationAssessment, CredibilityPositionsAndStoredValues)
{
    const struct {
        int position;
        int credibility;
    } table[] = {{0, 0}, {1, 100}, {2, 75}, {3, 50}, {4, 25}, {5, 10}};
    for (const auto& row : table) {
        EXPECT_EQ(CredibilityOfPosition(row.position), row.credibility) << row.position;
        EXPECT_EQ(PositionOfCredibility(row.credibility), row.position) << row.credibility;
    }
    // Positions outside the choice are refused, never stored.
    EXPECT_EQ(CredibilityOfPosition(-1), -1);
    EXPECT_EQ(CredibilityOfPosition(6), -1);
    // A stored value between the steps shows at the next higher step.
    EXPECT_EQ(PositionOfCredibility(30), 3);
    EXPECT_EQ(PositionOfCredibility(76), 1);
    EXPECT_EQ(PositionOfCredibility(11), 4);
    EXPECT_EQ(PositionOfCredibility(1), 5);
    EXPECT_EQ(PositionOfCredibility(101), 0);
    EXPECT_EQ(PositionOfCredibility(-5), 0);
}

TEST(CitationAssessment, CredibilityIndexOfTheListWords)
{
    // Six words: "none" and five steps.
    const struct {
        int credibility;
        int index;
    } six[] = {{100, 1}, {75, 2}, {50, 3}, {25, 4}, {10, 5}, {0, 0}, {101, 0}, {1, 5}, {11, 4}, {26, 3}, {76, 1}};
    for (const auto& row : six)
        EXPECT_EQ(CredibilityIndex(row.credibility, 6), row.index) << row.credibility;
    // Lists too short to have steps never divide by zero and name nothing.
    for (int words : {-1, 0, 1, 2})
        EXPECT_EQ(CredibilityIndex(50, words), 0) << words;
    // Three words: every value from 11 up is the one step.
    EXPECT_EQ(CredibilityIndex(100, 3), 1);
    EXPECT_EQ(CredibilityIndex(11, 3), 1);
    EXPECT_EQ(CredibilityIndex(10, 3), 2);
}

TEST(CitationAssessment, SupportIsFiveMinusThePosition)
{
    for (int position = 0; position <= 4; ++position) {
        EXPECT_EQ(SupportOfPosition(position), 5 - position);
        EXPECT_EQ(PositionOfSupport(5 - position), position);
    }
    // Clamped both ways: a never-set support shows at the last position.
    EXPECT_EQ(SupportOfPosition(-3), 5);
    EXPECT_EQ(SupportOfPosition(9), 1);
    EXPECT_EQ(PositionOfSupport(0), 4);
    EXPECT_EQ(PositionOfSupport(200), 0);
}

TEST(CitationAssessment, SupportTypedIntoTheListIsSixMinusTheValue)
{
    EXPECT_EQ(SupportListValue(0), 0);
    EXPECT_EQ(SupportListValue(5), 1);
    EXPECT_EQ(SupportListValue(1), 5);
    const struct {
        int typed;
        bool accepted;
        int support;
    } table[] = {{0, true, 0}, {1, true, 5}, {3, true, 3}, {5, true, 1}, {6, true, 0},
        {7, false, 42}, {-1, false, 42}, {255, false, 42}};
    for (const auto& row : table) {
        int support = 42;
        EXPECT_EQ(SupportOfListValue(row.typed, support), row.accepted) << row.typed;
        EXPECT_EQ(support, row.support) << row.typed;
    }
}

namespace {

QList<ExcerptRange> Ranges(std::initializer_list<ExcerptRange> list)
{
    return QList<ExcerptRange>(list);
}

} // namespace

TEST(ExcerptRanges, MarkingMergesOverlappingPassages)
{
    const struct {
        QList<ExcerptRange> marks;
        QList<ExcerptRange> expected;
    } table[] = {
        {Ranges({{10, 20}, {15, 30}}), Ranges({{10, 30}})},
        {Ranges({{15, 30}, {10, 20}}), Ranges({{10, 30}})},
        {Ranges({{10, 20}, {20, 25}}), Ranges({{10, 25}})},   // touching passages join
        {Ranges({{10, 20}, {21, 25}}), Ranges({{10, 20}, {21, 25}})},
        {Ranges({{10, 20}, {12, 14}}), Ranges({{10, 20}})},   // inside: no change
        {Ranges({{12, 14}, {10, 20}}), Ranges({{10, 20}})},   // around: takes it in
        {Ranges({{0, 5}, {40, 50}, {3, 45}}), Ranges({{0, 50}})},
        {Ranges({{40, 50}, {0, 5}, {3, 45}}), Ranges({{0, 50}})},
        {Ranges({{5, 5}}), Ranges({})},                       // an empty selection marks nothing
    };
    for (const auto& row : table) {
        CExcerptRanges ranges;
        for (const ExcerptRange& mark : row.marks)
            ranges.Add(mark.start, mark.stop);
        EXPECT_EQ(ranges.ranges(), row.expected);
    }
}

TEST(ExcerptRanges, UnmarkingCutsSplitsAndRemoves)
{
    const struct {
        ExcerptRange removed;
        QList<ExcerptRange> expected;
    } table[] = {
        {{12, 14}, Ranges({{10, 12}, {14, 30}})}, // inside: split
        {{5, 15}, Ranges({{15, 30}})},            // over the head
        {{25, 40}, Ranges({{10, 25}})},           // over the tail
        {{10, 30}, Ranges({})},                   // exactly: removed
        {{0, 50}, Ranges({})},                    // around: removed
        {{30, 40}, Ranges({{10, 30}})},           // beside it: nothing
        {{20, 20}, Ranges({{10, 30}})},           // an empty selection: nothing
    };
    for (const auto& row : table) {
        CExcerptRanges ranges;
        ranges.Add(10, 30);
        ranges.Remove(row.removed.start, row.removed.stop);
        EXPECT_EQ(ranges.ranges(), row.expected) << row.removed.start << "-" << row.removed.stop;
    }
    // One selection across two passages cuts both.
    CExcerptRanges two;
    two.Add(0, 10);
    two.Add(20, 30);
    two.Remove(5, 25);
    EXPECT_EQ(two.ranges(), Ranges({{0, 5}, {25, 30}}));
}

TEST(ExcerptRanges, TheMarkCommandUnmarksOnlyInsideAPassage)
{
    CExcerptRanges ranges;
    ranges.Add(10, 30);
    EXPECT_TRUE(ranges.Covers(12, 14));
    EXPECT_TRUE(ranges.Covers(10, 30));
    EXPECT_FALSE(ranges.Covers(5, 14));
    EXPECT_FALSE(ranges.Covers(25, 31));
    EXPECT_FALSE(ranges.Covers(40, 41));
}

TEST(ExcerptRanges, EditsOfTheSourceTextMoveTheExcerpts)
{
    // One excerpt (10, 20) of citation 7; the edit replaces (a, b) by text
    // ending at c.
    const struct {
        const char* rule;
        int a, b, c;
        QList<TrackedExcerpt> expected;
    } table[] = {
        {"1 the edit after it: unchanged", 25, 30, 28, {{10, 20, 7}}},
        {"2 an edit ending at its start shifts it", 5, 10, 12, {{12, 22, 7}}},
        {"2 typing before it shifts it", 3, 3, 6, {{13, 23, 7}}},
        {"2 a deletion before it shifts it back", 2, 6, 2, {{6, 16, 7}}},
        {"3 typing inside lengthens it", 15, 15, 18, {{10, 23, 7}}},
        {"3 deleting inside shortens it", 12, 16, 12, {{10, 16, 7}}},
        {"3 an edit ending at its end keeps the new text in it", 15, 20, 18, {{10, 18, 7}}},
        {"4 a deletion covering it removes it", 8, 22, 8, {}},
        {"4 replacing exactly it removes it", 10, 20, 13, {}},
        {"5 the edit takes its tail", 15, 25, 17, {{10, 15, 7}}},
        {"6 the edit takes its head", 5, 12, 9, {{9, 17, 7}}},
        {"1 an edit from its end: unchanged", 20, 30, 25, {{10, 20, 7}}},
    };
    for (const auto& row : table) {
        QList<TrackedExcerpt> excerpts{{10, 20, 7}};
        AdjustExcerptsForEdit(excerpts, row.a, row.b, row.c);
        EXPECT_EQ(excerpts, row.expected) << row.rule;
    }
    // Several excerpts move together; the covered one goes with its citation.
    QList<TrackedExcerpt> several{{0, 5, 1}, {10, 20, 2}, {30, 40, 3}};
    AdjustExcerptsForEdit(several, 8, 22, 9);
    EXPECT_EQ(several, (QList<TrackedExcerpt>{{0, 5, 1}, {17, 27, 3}}));
}
