// Word comparisons of the spelling engine: the phonetic key stored in every
// dictionary record, the consonant skeleton, a bounded edit distance with the
// near-match test built on it, and the ranking of suggested spellings; plus
// the small character tests the engine and the spell-check dialog share.
//
// Guarantees:
//   * SpellPhoneticKey is a pure function of the word's letters: the keys
//     stored in dictionary files compare equal to keys computed at run time.
//   * Every function takes words of any length (no fixed working buffers).
//   * SpellEditDistance stops as soon as the distance passes its limit, so
//     its result is exact only up to limit + 1.
//   * SpellRankSuggestions keeps the order of equal candidates (stable) and
//     drops only candidates farther than the word's length allows.
#pragma once

#include <QString>
#include <QStringList>

// The string cut at its first blank (the engine looks words up one at a time).
QString SpellTruncateAtSpace(const QString& word);

// Exactly A E I O U a e i o u (Y is not a vowel).
bool SpellIsVowel(QChar ch);
int SpellCountVowels(const QString& word);
// True when a letter A to Z occurs: such words are matched case-sensitively.
bool SpellHasUpperAscii(const QString& word);
inline bool SpellSucceeded(int resultCode) { return resultCode == 0; }

// The characters that end a word in running text; the zero character counts
// too. The apostrophe does not split a word ("don't", "John's").
bool IsSpellSeparator(QChar ch);

// The phonetic key: at most maxLetters code letters.
QString SpellPhoneticKey(const QString& word, int maxLetters = 8);
// The consonants of the word without doubled letters and periods; with
// markFirstVowel a leading vowel is written as "a".
QString SpellSkeleton(const QString& word, bool markFirstVowel);
// A greedy alignment distance; a value above limit as soon as limit is passed.
// Characters match when equal or differing by 32 (letter case).
int SpellEditDistance(const QString& a, const QString& b, int limit);
// The candidate is close enough to the word to be offered.
bool SpellIsNearMatch(const QString& word, int wordLength, const QString& candidate, int candidateLength);
// Orders candidates by consonant skeleton, distance and length, and drops those
// too far away. periodFollows: the word in the text is followed by ".".
void SpellRankSuggestions(const QString& word, QStringList& suggestions, bool periodFollows);
