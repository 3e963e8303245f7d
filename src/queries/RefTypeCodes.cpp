/*
 * Translates reference type codes into groups, view kinds, names and letters, and packs or unpacks
 * a group with a kind. Names and letters are looked up by fixed code ranges first, then in one
 * table of special codes. The ranges are shifted copies of the record types 6-18, so an offset
 * leads each back to its type.
 */
#include "queries/RefTypeCodes.h"

#include "foundation/StringLoader.h"
#include "model/RecordKindRegistry.h"

namespace {

constexpr int kListCode = 110;
constexpr int kFirstType = 6;
constexpr int kLastType = 18;
constexpr int kReportLanguage = 0x400;

bool InRange(int code, int first, int last)
{
    return code >= first && code <= last;
}

// The letter of a record type 6-18; "?" for anything else.
QString LetterOfType(int type)
{
    const RecordKindInfo* info = InRange(type, kFirstType, kLastType) ? FindRecordKind(type) : nullptr;
    return info && info->letter ? QString(QLatin1Char(info->letter)) : QStringLiteral("?");
}

// The special lists and fixed entries: code, name string, letter.
struct SpecialCode
{
    int code;
    int nameId;
    const char* letter;
};

const SpecialCode kSpecialCodes[] = {
    {5, 592, "?"}, {25, 514, "?"}, {40, 41600, "?"}, {50, 41602, "?"}, {65, 654, "?"},
    {41, 41678, "I"}, {42, 41580, "I"}, {43, 41581, "I"}, {44, 41582, "?"}, {45, 558, "I"}, {46, 557, "I"},
    {47, 482, "I"}, {48, 41583, "?"}, {49, 41584, "?"}, {100, 41699, "I"}, {101, 800, "I"}, {102, 800, "I"},
    {103, 2846, "I"}, {104, 2847, "I"}, {105, 2848, "I"}, {106, 2849, "I"}, {107, 2851, "I"}, {108, 2850, "I"},
};

const SpecialCode* FindSpecial(int code)
{
    // The table holds the plain forms only: -3 is looked up as 44, -2 as 45 and -1 as 46.
    if (InRange(code, -3, -1))
        code += 47;
    for (const SpecialCode& special : kSpecialCodes) {
        if (special.code == code)
            return &special;
    }
    return nullptr;
}

} // namespace

int CRefTypeCodes::EncodeRefTypeCode(int group, int kind)
{
    if (InRange(group, -3, -1))
        group += 47;
    // The kind takes the low three bits, so a kind above 7 would spill into the group. Group 40
    // with kind 2 gives 110 + 320 + 2 = 432.
    return kListCode + group * 8 + kind;
}

int CRefTypeCodes::DecodeRefTypeCode(int* code)
{
    // The test is strict because 110 itself is a plain code, the one with the letter "L".
    if (*code > kListCode) {
        // 432 leaves 322: 322 >> 3 is group 40 and 322 & 7 is kind 2. A group packed from -3 comes
        // back as 44, not -3.
        const int packed = *code - kListCode;
        *code = packed >> 3;
        return packed & 7;
    }
    if (InRange(*code, 44, 46))
        *code -= 47;
    return -1;
}

int CRefTypeCodes::RefTypeGroup(int code)
{
    if (code > kListCode) {
        // Decoding overwrites code, which is this method's own copy; the caller's value stays.
        const int kind = DecodeRefTypeCode(&code);
        return kind == 0 ? 0 : kind == 1 ? 1 : 4;
    }
    if (InRange(code, kFirstType, kLastType))
        return 1;
    if (InRange(code, 51, 63))
        return 6;
    if (InRange(code, 66, 78))
        return 5;
    if (InRange(code, 85, 97))
        return 3;
    if (code == 45 || code == 46)
        return 0;
    return 2;
}

int CRefTypeCodes::ViewKindOfRefType(int code)
{
    // 51-63 fold onto 6-18, so they cannot meet the fixed cases 19 to 22 below.
    if (InRange(code, 51, 63))
        code -= 45;
    switch (code) {
    case 19: return 3;
    case 20: return 6;
    case 21: return 34;
    case 22: return 42;
    default: break;
    }
    const RecordKindInfo* info = InRange(code, kFirstType, kLastType) ? FindRecordKind(code) : nullptr;
    return info && info->viewKind >= 0 ? info->viewKind : -1;
}

QString CRefTypeCodes::GetSpecialListName(int code)
{
    if (code == 0)
        return QString();
    if (code == kListCode)
        return ResString(41585);
    // The five offsets lead to the same strings 462 to 474: 6 + 456, 26 + 436, 51 + 411, 66 + 396
    // and 85 + 377 all give 462.
    if (InRange(code, kFirstType, kLastType))
        return ResString(code + 456);
    if (InRange(code, 26, 38))
        return ResString(code + 436);
    if (InRange(code, 51, 63))
        return ResString(code + 411);
    if (InRange(code, 66, 78))
        return ResString(code + 396);
    if (InRange(code, 85, 97))
        return ResString(code + 377);
    if (const SpecialCode* special = FindSpecial(code)) {
        // Both codes share string 800, split at ";": 101 takes part 0 and 102 part 1.
        if (special->code == 101 || special->code == 102)
            return ResString(special->nameId, kReportLanguage).section(QLatin1Char(';'), special->code - 101, special->code - 101);
        return ResString(special->nameId);
    }
    // Packed codes end here too, as no range or table entry lies above 110.
    return QStringLiteral("[Special List %1]").arg(code);
}

QString CRefTypeCodes::RefTypeLetterOfCode(int code, int form)
{
    if (code == 1)
        return QStringLiteral("I");
    if (code == kListCode)
        return QStringLiteral("L");
    if (InRange(code, kFirstType, kLastType))
        return LetterOfType(code);
    if (InRange(code, 26, 38))
        return LetterOfType(code - 20);
    if (InRange(code, 51, 63))
        return LetterOfType(code - 45);
    if (InRange(code, 66, 78))
        return LetterOfType(code - 60);
    if (InRange(code, 85, 97)) {
        // Form 2 shifts 85-97 back to 6-18, so 85 gives the letter of type 6.
        if (form == 2)
            return LetterOfType(code - 79);
        return code == 86 || code == 96 || code == 97 ? QStringLiteral("?") : QStringLiteral("L");
    }
    if (code == -3)
        return QStringLiteral("?");
    if (const SpecialCode* special = FindSpecial(code))
        return QLatin1String(special->letter);
    return QStringLiteral("?");
}
