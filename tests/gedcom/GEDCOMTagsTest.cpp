/*
 * Checks the tables that turn GEDCOM tags into codes and back, the address kind words, and the
 * recognition of the program that wrote a file. LookupTagCode answers 0 for text that is no tag,
 * and TagString goes the other way. The round trip holds from 1 to kTagEof only: a few words above
 * it have a string but cannot be looked up.
 */
#include <gtest/gtest.h>

#include "gedcom/format/GEDCOMTags.h"

namespace {

TEST(GEDCOMTags, TagCodes)
{
    // CHRA beside CHR and ABBR beside ABBREV show that the whole tag is compared, and head shows
    // that case counts.
    const struct {
        const char* tag;
        int code;
    } cases[] = {
        {"NONE", 0}, {"UNKNOWNTAG", 0}, {"", 0}, {"ADOP", 1}, {"CHRA", 12}, {"CHR", 13}, {"DIVF", 18}, {"DIV", 19},
        {"WILL", 50}, {"ABBR", 51}, {"ADDR", 52}, {"HEAD", 89}, {"INDI", 91}, {"WIFE", 130}, {"ABBREV", 131},
        {"_CODE", 149}, {"_EMAIL", 160}, {"EMAIL", 161}, {"_VALU", 261}, {"WORDING", 269}, {"_ADPN", 270},
        {"_SLDN", 285}, {"_EVN", 286}, {"EOF", 287}, {"home", 0}, {"other", 0}, {"UNKNOWN", 0}, {"TAMRIX", 0},
        {"ROOTSMAGIC", 0}, {"head", 0}, {"Head", 0}, {"HEADX", 0}, {"_VALU3", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LookupTagCode(std::string_view(c.tag)), c.code) << c.tag;
        EXPECT_EQ(LookupTagCode(QStringView(QString::fromLatin1(c.tag))), c.code) << c.tag;
    }
    // É must not be folded to E, which would give HEAD's 89.
    EXPECT_EQ(LookupTagCode(QStringView(u"HÉAD")), 0);
}

TEST(GEDCOMTags, EveryTagUpToEofFindsItsOwnCode)
{
    for (int code = 1; code <= kTagEof; ++code)
        EXPECT_EQ(LookupTagCode(TagString(code)), code) << code;
    // Equality also holds between a null and an empty view, so 302 may be either; 303 must be
    // null.
    EXPECT_EQ(TagString(302), QStringView());
    EXPECT_TRUE(TagString(303).isNull());
    EXPECT_TRUE(TagString(-1).isNull());
    EXPECT_EQ(TagString(292), QStringView(u"UNKNOWN"));
    EXPECT_EQ(TagString(301), QStringView(u"ROOTSMAGIC"));
}

TEST(GEDCOMTags, AddressKindWords)
{
    EXPECT_EQ(AddressKindWord(0), QStringView(u"home"));
    EXPECT_EQ(AddressKindWord(1), QStringView(u"school"));
    EXPECT_EQ(AddressKindWord(2), QStringView(u"work"));
    EXPECT_EQ(AddressKindWord(3), QStringView(u"other"));
    EXPECT_TRUE(AddressKindWord(4).isEmpty());
    EXPECT_TRUE(AddressKindWord(-1).isEmpty());
}

TEST(GEDCOMTags, SourceProgramCodes)
{
    // Case is ignored here, but a leading blank is not.
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"EasyTree 2", 1}, {"ROOTSMAGIC", 9}, {"FamilyTreeMaker", 0}, {"", 0}, {"UNKNOWN PROGRAM", 0},
        {"Tamrix", 7}, {"Legacy 6.0", 6}, {"LEGACY FAMILY TREE", 6}, {"TMG5", 2}, {"FTW", 3}, {"Reunion", 4},
        {"BROSKEEP 6", 5}, {"GENERATIONS", 1}, {"Gen", 0}, {" TMG", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceProgramCode(QString::fromLatin1(c.name)), c.code) << c.name;
}

} // namespace
