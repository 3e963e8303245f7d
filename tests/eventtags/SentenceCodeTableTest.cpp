/*
 * Checks the sentence code table and its lookup, which ignores case and can lead from text unlike
 * the constant's name to a code, as "*" does to kCodeCOMMENT.
 */
#include <gtest/gtest.h>

#include "eventtags/SentenceCodeTable.h"

TEST(SentenceCodeTable, HoldsFiftyOneEntriesAndFindsTheFirstMatchIgnoringCase)
{
    EXPECT_EQ(std::size(SentenceCodeTable), size_t(51));
    // A failed lookup is null, so this must stop the test before the dereferences below.
    ASSERT_NE(FindSentenceCode(u"d+l"), nullptr);
    EXPECT_EQ(FindSentenceCode(u"d+l")->code, kCodeDL);
    EXPECT_EQ(FindSentenceCode(u"IN")->code, kCodeN);
    EXPECT_EQ(FindSentenceCode(u"*")->code, kCodeCOMMENT);
    EXPECT_EQ(FindSentenceCode(u"tmrF")->code, kCodeFullStop);
    EXPECT_EQ(FindSentenceCode(u"]")->kind, kCodeKindCharacter);
    EXPECT_EQ(FindSentenceCode(u"ITAL")->code, 1);
    EXPECT_EQ(FindSentenceCode(u""), nullptr);
    EXPECT_EQ(FindSentenceCode(u"Smith"), nullptr);
    // Every field code has a flag word.
    for (const SentenceCodeEntry& entry : SentenceCodeTable) {
        // Entries of other kinds pass without a range check.
        if (entry.kind == kCodeKindField) {
            EXPECT_GE(entry.code, 0);
            EXPECT_LT(entry.code, kSentenceCodeCount);
        }
    }
}
