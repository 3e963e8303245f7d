/*
 * Holds the fixed list of sentence code names and turns a name read from a template into its
 * entry. FindSentenceCode brings the name to upper case in a small buffer and compares it with
 * upper-case copies of the list, built on the first call; at the first character outside ASCII it
 * hands the whole name to FindAnyCase instead. Both searches run from the top and return a pointer
 * into the constant array, or null when nothing matches, so the caller has nothing to free.
 */
#include "eventtags/SentenceCodeTable.h"

#include <cstring>

// Two names may share one code number: IN and N both give kCodeN, and * and COMMENT both give
// kCodeCOMMENT. The number of rows must equal kSentenceCodeTableSize, since a missing row would
// have a null name, which the loops below read through.
const SentenceCodeEntry SentenceCodeTable[kSentenceCodeTableSize] = {
    {u"BOLD", 1, kCodeKindFormat, 0},
    {u"UNDL", 1, kCodeKindFormat, 2},
    {u"ITAL", 1, kCodeKindFormat, 1},
    {u"", 0, kCodeKindCharacter, 10},
    {u"", 0, kCodeKindCharacter, 10},
    {u"A", 0, kCodeKindField, kCodeA},
    {u"AP", 0, kCodeKindField, kCodeAP},
    {u"AS", 0, kCodeKindField, kCodeAS},
    {u"AO", 0, kCodeKindField, kCodeAO},
    {u"AW", 0, kCodeKindField, kCodeAW},
    {u"AI", 0, kCodeKindField, kCodeAI},
    {u"C", 0, kCodeKindField, kCodeC},
    {u"CHILD", 0, kCodeKindField, kCodeCHILD},
    {u"COMMENT", 0, kCodeKindField, kCodeCOMMENT},
    {u"CR", 0, kCodeKindField, kCodeCR},
    {u"D", 0, kCodeKindField, kCodeD},
    {u"DD", 0, kCodeKindField, kCodeDD},
    {u"DM", 0, kCodeKindField, kCodeDM},
    {u"DY", 0, kCodeKindField, kCodeDY},
    {u"D+L", 0, kCodeKindField, kCodeDL},
    {u"E", 0, kCodeKindField, kCodeE},
    {u"ET", 0, kCodeKindField, kCodeET},
    {u"G", 0, kCodeKindField, kCodeG},
    {u"TMRf", 0, kCodeKindField, kCodeFullStop},
    {u"I", 0, kCodeKindField, kCodeI},
    {u"IN", 0, kCodeKindField, kCodeN},
    {u"L", 0, kCodeKindField, kCodeL},
    {u"LN", 0, kCodeKindField, kCodeLN},
    {u"N", 0, kCodeKindField, kCodeN},
    {u"O", 0, kCodeKindField, kCodeO},
    {u"P", 0, kCodeKindField, kCodeP},
    {u"PID", 0, kCodeKindField, kCodePID},
    {u"R", 0, kCodeKindField, kCodeR},
    {u"S", 0, kCodeKindField, kCodeS},
    {u"SID", 0, kCodeKindField, kCodeSID},
    {u"sic", 0, kCodeKindField, kCodeSic},
    {u"T", 0, kCodeKindField, kCodeT},
    {u"TAB", 0, kCodeKindField, kCodeTAB},
    {u"W", 0, kCodeKindField, kCodeW},
    {u"WW", 0, kCodeKindField, kCodeWW},
    {u"WR", 0, kCodeKindField, kCodeWR},
    {u"WWR", 0, kCodeKindField, kCodeWWR},
    {u"*", 0, kCodeKindField, kCodeCOMMENT},
    {u"...", 0, kCodeKindField, kCodeEllipsis},
    {u"<", 0, kCodeKindCharacter, 60},
    {u">", 0, kCodeKindCharacter, 62},
    {u"[", 0, kCodeKindCharacter, 91},
    {u"]", 0, kCodeKindCharacter, 93},
    {u"\\", 0, kCodeKindCharacter, 92},
    {u".", 0, kCodeKindCharacter, 46},
    {u"|", 0, kCodeKindCharacter, 124},
};

namespace {

// The table's names in upper case, for the common case of a name in plain
// ASCII; kept once for the program.
struct UpperCaseNames
{
    UpperCaseNames()
    {
        for (int i = 0; i < kSentenceCodeTableSize; ++i) {
            const char16_t* name = SentenceCodeTable[i].name;
            int length = 0;
            for (; name[length] != 0; ++length)
                names[i][length] = char(name[length] >= u'a' && name[length] <= u'z' ? name[length] - 32 : name[length]);
            lengths[i] = length;
        }
    }
    // COMMENT, the longest name, fills 7 of the 8 bytes. The constructor relies on this bound, so
    // raise it before adding a longer name.
    static constexpr int kLongest = 8;
    char names[kSentenceCodeTableSize][kLongest] = {};
    int lengths[kSentenceCodeTableSize] = {};
};

const SentenceCodeEntry* FindAnyCase(QStringView name)
{
    for (const SentenceCodeEntry& entry : SentenceCodeTable) {
        if (name.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

const SentenceCodeEntry* FindSentenceCode(QStringView name)
{
    if (name.isEmpty())
        return nullptr;
    // Templates hold a code for every few words: an ASCII name is compared
    // in upper case byte by byte; any other goes through Unicode case
    // folding, under which a few non-ASCII letters equal ASCII ones.
    static const UpperCaseNames table;
    // No entry is longer than this, and the early return keeps the copy below inside the upper
    // buffer.
    if (name.size() > UpperCaseNames::kLongest)
        return nullptr;
    char upper[UpperCaseNames::kLongest];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        // For example, the long s (U+017F) folds to a plain s and so finds the entry S.
        if (c >= 0x80)
            return FindAnyCase(name);
        upper[i] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
    }
    const int length = int(name.size());
    for (int i = 0; i < kSentenceCodeTableSize; ++i) {
        // The length is compared first so that A does not match the start of AP, and only the
        // filled bytes of upper are read.
        if (table.lengths[i] == length && std::memcmp(table.names[i], upper, size_t(length)) == 0)
            return &SentenceCodeTable[i];
    }
    return nullptr;
}
