/*
 * Converts citation support and credibility between stored values, list positions and typed
 * numbers. The functions share one table and a few limits and keep no state. Out-of-range input is
 * refused, clamped or shown as "not set", depending on the function.
 */
#include "sources/CitationAssessment.h"

#include <QtGlobal>

namespace CitationAssessment {

namespace {

// The credibility each position of the choice stands for.
constexpr int kCredibilityTable[] = {0, 100, 75, 50, 25, 10};
// Bounds every index into the table, so it must change together with the table's length.
constexpr int kPositions = 6;
constexpr int kSupportPositions = 5;
constexpr int kMaxCredibility = 100;
constexpr int kLowCredibility = 10;

} // namespace

int CredibilityOfPosition(int position)
{
    if (position < 0 || position >= kPositions)
        return -1;
    return kCredibilityTable[position];
}

int PositionOfCredibility(int credibility)
{
    if (credibility <= 0 || credibility > kMaxCredibility)
        return 0;
    // Searches upwards from the lowest value: 30 passes 10 and 25 and stops at 50, position 3.
    // Position 1 holds 100, so every value that gets here finds a match.
    for (int position = kPositions - 1; position >= 1; --position) {
        if (kCredibilityTable[position] >= credibility)
            return position;
    }
    return 1;
}

int CredibilityIndex(int credibility, int wordCount)
{
    // The steps between the words: a list of fewer than three words has
    // none to divide the percentages by.
    if (wordCount < 3 || credibility <= 0 || credibility > kMaxCredibility)
        return 0;
    if (credibility <= kLowCredibility)
        return wordCount - 1;
    const int step = kMaxCredibility / (wordCount - 2);
    // The inner division rounds up. With six words the step is 25, so 75 gives 99 / 25 = 3 and
    // index 6 - 3 - 1 = 2.
    return qBound(0, wordCount - (step + credibility - 1) / step - 1, wordCount - 1);
}

int SupportOfPosition(int position)
{
    return kSupportPositions - qBound(0, position, kSupportPositions - 1);
}

int PositionOfSupport(int support)
{
    // A support of 0 computes to 5 and is clamped to 4, the same position as support 1.
    return qBound(0, kSupportPositions - support, kSupportPositions - 1);
}

int SupportListValue(int support)
{
    // Without the case for 0, a support never set would show as 6.
    return support == 0 ? 0 : 6 - support;
}

bool SupportOfListValue(int typed, int& support)
{
    if (typed < 0 || typed > 6)
        return false;
    // Typing 6 also yields 0, so it clears the support just as 0 does.
    support = typed > 0 ? 6 - typed : 0;
    return true;
}

} // namespace CitationAssessment
