#pragma once

// How a citation's assessment, its support and its credibility, is chosen
// and shown on the citation pages: the general page's two choices (a
// position in a list of five or six items) and the data-item page's list
// columns (a number typed and a word chosen).
//
// Guarantees:
// - A stored value is never wrapped: a position or typed number outside
//   its range is refused (the answer says so) rather than turned into a
//   byte the table cannot hold.
// - No mapping divides by zero, whatever the length of the word list.
namespace CitationAssessment {

// The credibility choice: position 0 is "not set", 1 to 5 the table
// 100, 75, 50, 25, 10. -1 for a position outside 0 to 5.
int CredibilityOfPosition(int position);
// The position that shows a stored credibility: 0 for 0 or a value above
// 100; else the lowest table value at least as high as the stored one
// (30 shows as 50).
int PositionOfCredibility(int credibility);
// The index of a credibility in a word list of wordCount words (the first
// word meaning "not set"): 100, 75, 50, 25 and 10 give 1 to 5 with six
// words; 0 for 0 or a value above 100, and for a list too short to divide.
int CredibilityIndex(int credibility, int wordCount);

// The support choice: position p (0 to 4) stands for support 5 - p.
int SupportOfPosition(int position);
// The position of a stored support, clamped to 0 to 4.
int PositionOfSupport(int support);
// The list's support column: 6 - support, 0 while it was never set.
int SupportListValue(int support);
// A support typed into the list: 1 to 6 store 6 - value, 0 clears it;
// false (support untouched) for any other number.
bool SupportOfListValue(int typed, int& support);

} // namespace CitationAssessment
