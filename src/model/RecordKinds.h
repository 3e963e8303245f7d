#pragma once

// Kinds of records. Each table recordset carries the kind of its records;
// the same numbers, and their letters, are the reference-type codes stored in
// [Ref Type] columns, user lists and marked records.
//
// Guarantees:
// - The numbers and letters are stored in family databases and never change.
// - The letters, and what else each kind means, are rows of the record-kind
//   registry (RecordKindRegistry.h).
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
