#pragma once

#include <QStringView>

// The vocabulary of sentence templates: every code name with its default
// number, its kind and its code number. Names are compared without case and
// the first match wins; the two entries with an empty name are never reached.
struct SentenceCodeEntry
{
    const char16_t* name;
    int defaultNumber;
    int kind;
    int code;
};

enum SentenceCodeKind : int {
    kCodeKindCharacter = 0,
    kCodeKindDestination = 1,
    kCodeKindFormat = 2,
    kCodeKindField = 3,
};

// Code numbers of the field codes (kind 3); one per-code flag word each.
enum SentenceCode : int {
    kCodeP = 0, kCodeS = 1, kCodeO = 2, kCodeW = 3, kCodeWW = 4, kCodeI = 5,
    kCodeL = 7, kCodeLN = 8, kCodeDY = 9, kCodeDM = 10, kCodeDD = 11, kCodeD = 12,
    kCodeA = 13, kCodeAP = 14, kCodeAS = 15, kCodeAO = 16, kCodeAW = 17, kCodeAI = 18,
    kCodeG = 19, kCodeR = 20, kCodeN = 21, kCodeC = 22, kCodeT = 23, kCodeDL = 24,
    kCodePID = 25, kCodeSID = 26, kCodeWR = 27, kCodeWWR = 28, kCodeE = 29, kCodeET = 30,
    kCodeCHILD = 31, kCodeCR = 32, kCodeTAB = 33, kCodeCOMMENT = 34, kCodeEllipsis = 35,
    kCodeSic = 36, kCodeFullStop = 37,
    kSentenceCodeCount = 38,
};

inline constexpr int kSentenceCodeTableSize = 51;
extern const SentenceCodeEntry SentenceCodeTable[kSentenceCodeTableSize];

// The first entry whose name equals name without case; null when none.
const SentenceCodeEntry* FindSentenceCode(QStringView name);
