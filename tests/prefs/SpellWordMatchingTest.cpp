/*
 * Pins down the string functions behind lookups and suggestions: phonetic keys, consonant
 * skeletons, edit distance, near matches, ranking and character tests. They take all their input
 * as arguments, so no fixture, file or application service is needed. The first tests fix the
 * building blocks by tables of words; the ranking tests then show them combined, with an equal
 * skeleton moving a candidate to the front and a distant one dropped.
 */
#include <gtest/gtest.h>

#include "prefs/SpellWordMatching.h"

#include "foundation/QStringPrinter.h"

namespace {

struct KeyCase
{
    const char* word;
    const char* key;
};

TEST(SpellWordMatching, PhoneticKeysOfTheWorkedExamples)
{
    // Case does not matter, so phone and PHONE share a key. Digits contribute nothing, so 1999
    // gets the same empty key as an empty word.
    const KeyCase cases[] = {
        {"PHONE", "FN"}, {"ONE", "WN"},   {"KNIGHT", "NT"}, {"BOB", "B"},  {"BROWN", "RN"},
        {"SMITH", "SMH"}, {"BUSES", "BS"}, {"ACHE", "X"},    {"EAT", "A"},  {"THE", "D"},
        {"TEH", "D"},    {"phone", "FN"}, {"Smith", "SMH"}, {"", ""},      {"1999", ""},
        // Doubled letters count once; a vowel-led key starts with A.
        {"APPLE", "PL"}, {"OCEAN", "SAN"}, {"CHURCH", "XRX"}, {"WRIGHT", "RT"}, {"SCHOOL", "SKL"},
        // A final S keys on a word of four letters, not on a longer one.
        {"BOYS", "BS"}, {"BOOKS", "BK"},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(SpellPhoneticKey(QString::fromLatin1(c.word)), QString::fromLatin1(c.key)) << c.word;
}

TEST(SpellWordMatching, PhoneticKeyStopsAtItsMaximumAndAtTheFirstBlank)
{
    // Without a second argument the key stops after eight letters, although twenty are given here.
    // With 3 it stops at BDF.
    EXPECT_EQ(SpellPhoneticKey(QStringLiteral("BDFJKLMNRBDFJKLMNRBD")), QStringLiteral("BDFJKLMN"));
    EXPECT_EQ(SpellPhoneticKey(QStringLiteral("BDFJKLMNRB"), 3), QStringLiteral("BDF"));
    EXPECT_EQ(SpellPhoneticKey(QStringLiteral("PHONE BOOK")), QStringLiteral("FN"));
    // Words of any length are taken (no fixed buffers).
    EXPECT_EQ(SpellPhoneticKey(QString(5000, QLatin1Char('M')) + QLatin1Char('A')), QStringLiteral("M"));
}

TEST(SpellWordMatching, Skeletons)
{
    // The flag decides whether a leading vowel is kept. In apple the second p and the final e go
    // in both cases, leaving apl or pl.
    EXPECT_EQ(SpellSkeleton(QStringLiteral("apple"), true), QStringLiteral("apl"));
    EXPECT_EQ(SpellSkeleton(QStringLiteral("apple"), false), QStringLiteral("pl"));
    EXPECT_EQ(SpellSkeleton(QStringLiteral("Mrs."), true), QStringLiteral("Mrs"));
    EXPECT_EQ(SpellSkeleton(QStringLiteral("letter"), true), QStringLiteral("ltr"));
    // The letter y is not treated as a vowel, so nothing is dropped here.
    EXPECT_EQ(SpellSkeleton(QStringLiteral("rhythm"), false), QStringLiteral("rhythm"));
}

struct DistanceCase
{
    const char* a;
    const char* b;
    int distance;
};

TEST(SpellWordMatching, EditDistances)
{
    // Two neighbouring letters exchanged count as one step, so teh/the and recieve/receive are 1
    // apart, not 2. Case is ignored, and against an empty word the distance is the other word's
    // length.
    const DistanceCase cases[] = {
        {"teh", "the", 1},        {"colour", "color", 1}, {"", "", 0},         {"same", "same", 0},
        {"Same", "same", 0},      {"cat", "cats", 1},     {"cats", "cat", 1},  {"abc", "", 3},
        {"", "abc", 3},           {"cat", "cut", 1},      {"recieve", "receive", 1},
        {"definately", "definitely", 1},
    };
    // The limit of 8 lies above each distance in the table, so it cannot cut a result short.
    for (const DistanceCase& c : cases)
        EXPECT_EQ(SpellEditDistance(QString::fromLatin1(c.a), QString::fromLatin1(c.b), 8), c.distance)
            << c.a << " / " << c.b;
}

TEST(SpellWordMatching, EditDistanceStopsPastItsLimit)
{
    // The words share no letter, so the full distance is 8. With the limit 2 the function may stop
    // early, so the test accepts values from 3 to 8.
    const int far = SpellEditDistance(QStringLiteral("abcdefgh"), QStringLiteral("zyxwvuts"), 2);
    EXPECT_GT(far, 2);
    EXPECT_LE(far, 8);
}

TEST(SpellWordMatching, NearMatchToleratesAQuarterOfTheShorterLength)
{
    EXPECT_FALSE(SpellIsNearMatch(QStringLiteral("abcd"), 4, QStringLiteral("abcdefgh"), 8));
    EXPECT_TRUE(SpellIsNearMatch(QStringLiteral("abcd"), 4, QStringLiteral("abcdef"), 6));
    EXPECT_TRUE(SpellIsNearMatch(QStringLiteral("teh"), 3, QStringLiteral("the"), 3));
    EXPECT_TRUE(SpellIsNearMatch(QStringLiteral("house"), 5, QStringLiteral("mouse"), 5));
    EXPECT_FALSE(SpellIsNearMatch(QStringLiteral("house"), 5, QStringLiteral("zebra"), 5));
}

TEST(SpellWordMatching, RankingPutsTheSameSkeletonFirstAndDropsFarCandidates)
{
    // tee, the and ten are each one step from teh, so distance alone cannot order them. Only the
    // has the same skeleton, th, and therefore comes first. The long candidate has ten letters
    // more than the word and is dropped.
    QStringList list{QStringLiteral("tee"), QStringLiteral("the"), QStringLiteral("ten"), QStringLiteral("tehxyzabcdefg")};
    SpellRankSuggestions(QStringLiteral("teh"), list, false);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first(), QStringLiteral("the"));
    EXPECT_FALSE(list.contains(QStringLiteral("tehxyzabcdefg")));
    EXPECT_EQ(list.size(), 3);
}

TEST(SpellWordMatching, RankingTakesAnAbbreviationWhenAPeriodFollows)
{
    QStringList list{QStringLiteral("Mrs."), QStringLiteral("Mr")};
    SpellRankSuggestions(QStringLiteral("Mr"), list, true);
    EXPECT_EQ(list, (QStringList{QStringLiteral("Mr"), QStringLiteral("Mrs.")}));
    // Mx is one change from Mr, while "Mrs." needs two added characters. The following period
    // outweighs that distance here, and without it below the nearer Mx wins.
    QStringList other{QStringLiteral("Mrs."), QStringLiteral("Mx")};
    SpellRankSuggestions(QStringLiteral("Mr"), other, true);
    EXPECT_EQ(other.first(), QStringLiteral("Mrs.")) << "same skeleton through the period rule";
    QStringList without{QStringLiteral("Mrs."), QStringLiteral("Mx")};
    SpellRankSuggestions(QStringLiteral("Mr"), without, false);
    EXPECT_EQ(without.first(), QStringLiteral("Mx"));
}

TEST(SpellWordMatching, CharacterTests)
{
    // The apostrophe belongs to the word, so isn't stays in one piece, while a null character ends
    // a word like a blank.
    EXPECT_FALSE(IsSpellSeparator(QLatin1Char('\'')));
    EXPECT_TRUE(IsSpellSeparator(QLatin1Char('_')));
    EXPECT_TRUE(IsSpellSeparator(QChar(0)));
    EXPECT_TRUE(IsSpellSeparator(QLatin1Char('\t')));
    EXPECT_FALSE(IsSpellSeparator(QLatin1Char('a')));
    EXPECT_FALSE(IsSpellSeparator(QChar(0xE9)));
    EXPECT_EQ(SpellCountVowels(QStringLiteral("Rhythm")), 0);
    // Vowels are counted one by one, repeated ones included: u, e, u, e.
    EXPECT_EQ(SpellCountVowels(QStringLiteral("Queue")), 4);
    EXPECT_TRUE(SpellHasUpperAscii(QStringLiteral("mcDonald")));
    // Only A to Z count as capitals here, so an accented capital does not make the result true.
    EXPECT_FALSE(SpellHasUpperAscii(QStringLiteral("\u00c9mile")));
    EXPECT_EQ(SpellTruncateAtSpace(QStringLiteral("two words")), QStringLiteral("two"));
}

} // namespace
