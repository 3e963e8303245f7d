// Reference-type codes: packing, letters, groups, names and view kinds.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "queries/RefTypeCodes.h"

namespace {

// Checks the integer codes that stand for reference types, mostly by running tables of inputs and
// expected results through the static functions of CRefTypeCodes. One code can carry a plain type,
// a special list or a group packed with a kind, and the tables sit on the borders between these
// ranges. The last test goes from letters back to codes and needs a database fixture, because an
// empty letter is answered from a CListsSet.
TEST(RefTypeCodesTest, PackedCodesAndTheSpecialLists)
{
    // The packed value is 110 + 8 * group + kind, with 47 added to a negative group first. So (7,
    // 5) gives 110 + 56 + 5 = 171, and (-2, 0) is stored as 45 and gives 110 + 360 = 470.
    const struct {
        int group;
        int kind;
        int code;
    } packed[] = {{-2, 0, 470}, {-3, 0, 462}, {-1, 3, 481}, {1, 0, 118}, {7, 5, 171}, {12, 2, 208}};
    for (const auto& p : packed) {
        EXPECT_EQ(CRefTypeCodes::EncodeRefTypeCode(p.group, p.kind), p.code) << p.group << "/" << p.kind;
        // Decoding returns the kind and overwrites its argument with the group, hence the local
        // copy.
        int code = p.code;
        const int kind = CRefTypeCodes::DecodeRefTypeCode(&code);
        EXPECT_EQ(kind, p.kind);
        EXPECT_EQ(code, p.group < 0 ? p.group + 47 : p.group) << "the group as stored";
    }
    // Codes up to 110 are not packed, so the kind is -1. Of these, 44 to 46 become -3 to -1 by
    // subtracting 47, while their neighbours 43 and 47 stay as they are.
    const struct {
        int code;
        int group;
    } plain[] = {{45, -2}, {44, -3}, {46, -1}, {43, 43}, {47, 47}, {110, 110}, {6, 6}, {0, 0}};
    for (const auto& p : plain) {
        int code = p.code;
        EXPECT_EQ(CRefTypeCodes::DecodeRefTypeCode(&code), -1) << p.code;
        EXPECT_EQ(code, p.group) << p.code;
    }
}

TEST(RefTypeCodesTest, LettersOfCodes)
{
    // The form matters for 85 to 87: with form 0 the letters are L, ? and L, with form 2 they are
    // I, F and P. A special list has the same letter under both its numbers, as 45 and -2 show.
    const struct {
        int code;
        int form;
        const char* letter;
    } cases[] = {
        {85, 0, "L"}, {86, 0, "?"}, {87, 0, "L"}, {96, 0, "?"}, {97, 0, "?"},
        {85, 2, "I"}, {86, 2, "F"}, {87, 2, "P"},
        {6, 0, "I"}, {15, 0, "J"}, {18, 0, "Y"}, {28, 0, "P"}, {53, 0, "P"}, {68, 0, "P"},
        {1, 0, "I"}, {2, 0, "?"}, {19, 0, "?"}, {39, 0, "?"}, {50, 0, "?"}, {64, 0, "?"}, {79, 0, "?"}, {109, 0, "?"},
        {110, 0, "L"}, {44, 0, "?"}, {45, 0, "I"}, {-3, 0, "?"}, {-2, 0, "I"}, {-1, 0, "I"}, {104, 0, "I"}, {999, 0, "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRefTypeCodes::RefTypeLetterOfCode(c.code, c.form), QLatin1String(c.letter)) << c.code << " form " << c.form;
}

TEST(RefTypeCodesTest, GroupsViewKindsAndNames)
{
    // Ranges are tested at both ends, such as 51 and 63. The packed codes 118, 119, 121 and 125
    // all hold group 1 with kinds 0, 1, 3 and 7, so their differing results come from the kind.
    const struct {
        int code;
        int group;
    } groups[] = {{6, 1}, {18, 1}, {51, 6}, {63, 6}, {66, 5}, {78, 5}, {85, 3}, {97, 3}, {45, 0}, {46, 0}, {44, 2},
        {47, 2}, {110, 2}, {118, 0}, {119, 1}, {121, 4}, {125, 4}};
    for (const auto& g : groups)
        EXPECT_EQ(CRefTypeCodes::RefTypeGroup(g.code), g.group) << g.code;

    const struct {
        int code;
        int view;
    } views[] = {{6, 0}, {7, -1}, {8, 54}, {9, 43}, {10, 62}, {11, 51}, {12, 44}, {13, 60}, {14, 59}, {15, 56},
        {16, 52}, {17, -1}, {18, 47}, {53, 54}, {19, 3}, {20, 6}, {21, 34}, {22, 42}, {110, -1}, {23, -1}, {5, -1}};
    for (const auto& v : views)
        EXPECT_EQ(CRefTypeCodes::ViewKindOfRefType(v.code), v.view) << v.code;

    // Families and events open in the individual's window: they have no
    // view kind of their own (the registry's word).
    EXPECT_EQ(CRefTypeCodes::GetSpecialListName(0), QString());
    EXPECT_EQ(CRefTypeCodes::GetSpecialListName(8), ResString(464));
    EXPECT_EQ(CRefTypeCodes::GetSpecialListName(45), ResString(558));
    EXPECT_EQ(CRefTypeCodes::GetSpecialListName(-2), ResString(558));
    EXPECT_EQ(CRefTypeCodes::GetSpecialListName(110), ResString(41585));
    EXPECT_EQ(CRefTypeCodes::GetSpecialListName(86), ResString(463));
    // A code without a name of its own gets a bracketed text with its number, whereas 0 gives an
    // empty string.
    EXPECT_EQ(CRefTypeCodes::GetSpecialListName(23), QStringLiteral("[Special List 23]"));
}

class RefTypeLettersTest : public FamilyDbTest
{
};

TEST_F(RefTypeLettersTest, CodesOfLetters)
{
    CListsSet lists(db);
    EXPECT_EQ(RefTypeFromLetter(&lists, QStringLiteral("L")), 110);
    EXPECT_EQ(RefTypeFromLetter(&lists, QStringLiteral("J")), 15);
    EXPECT_EQ(RefTypeFromLetter(&lists, QStringLiteral("Q")), 0);
    EXPECT_EQ(RefTypeFromLetter(&lists, QStringLiteral("I")), 6);
    EXPECT_EQ(RefTypeFromLetter(&lists, QStringLiteral("Y")), 18);
    EXPECT_EQ(RefTypeFromLetter(&lists, QString()), 6) << "an empty letter on a list without one";
    // Set in memory on the record set, without a row being read. The empty letter now falls back
    // to P, which gives 8 and not the default 6.
    lists.m_RefType = QStringLiteral("P");
    EXPECT_EQ(RefTypeFromLetter(&lists, QString()), 8) << "the list's own letter";
}

} // namespace
