#pragma once

#include <QChar>

// Kinds of records. Each table recordset carries the kind of its records;
// the same numbers, and their letters, are the reference-type codes stored in
// [Ref Type] columns, user lists and marked records.
//
// Guarantees:
// - The numbers and letters are stored in family databases and never change.
// - RecordKindLetter and RecordKindFromLetter undo each other for the kinds
//   with a letter (6 to 18 and lists).
enum RecordKind : int {
    kKindNone = 0,
    kKindResultRow = 1,     // rows of a query result (CResultSet)
    kKindMemoryRow = 2,     // rows kept in memory; their users set the kind they show
    kKindIndividual = 6,    // "I"
    kKindFamily = 7,        // "F"
    kKindPlace = 8,         // "P"
    kKindCitation = 9,      // "T"
    kKindSource = 10,       // "S"
    kKindMedia = 11,        // "M"
    kKindCorrespondence = 12, // "Z"
    kKindResearcher = 13,   // "R"
    kKindResearch = 14,     // "K" research targets
    kKindObjective = 15,    // "J" project objectives
    kKindNote = 16,         // "O"
    kKindEvent = 17,        // "E"
    kKindEventTag = 18,     // "Y"
    kKindList = 110,        // "L" user lists
};

// The letters of kinds 6 to 18, indexed by kind - 6.
inline constexpr char kRecordKindLetters[] = "IFPTSMZRKJOEY";
static_assert(sizeof(kRecordKindLetters) - 1 == kKindEventTag - kKindIndividual + 1);

// The reference-type letter of a record kind; a null QChar for a kind
// without one.
inline QChar RecordKindLetter(int kind)
{
    if (kind >= kKindIndividual && kind <= kKindEventTag)
        return QChar::fromLatin1(kRecordKindLetters[kind - kKindIndividual]);
    if (kind == kKindList)
        return QLatin1Char('L');
    return QChar();
}

// The record kind of a reference-type letter (upper case); 0 for any other.
inline int RecordKindFromLetter(QChar letter)
{
    if (letter == QLatin1Char('L'))
        return kKindList;
    for (int i = 0; kRecordKindLetters[i]; ++i) {
        if (letter == QLatin1Char(kRecordKindLetters[i]))
            return kKindIndividual + i;
    }
    return kKindNone;
}
