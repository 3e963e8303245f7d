#include "eventtags/SentenceCodeTable.h"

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

const SentenceCodeEntry* FindSentenceCode(QStringView name)
{
    if (name.isEmpty())
        return nullptr;
    for (const SentenceCodeEntry& entry : SentenceCodeTable) {
        if (name.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}
