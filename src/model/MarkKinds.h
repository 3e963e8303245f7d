#pragma once

// Mark kinds: the sixteen kinds of marked records. A mark is stored in the
// settings row's [Marks] as the key kind + 16 x id, so the kind sits in the
// key's low four bits; the marked list of kind k is the document's list
// 64 + k, and the database browser shows it as one category.
//
// Guarantees:
// - The values are stored in family databases and never change.
// - Every kind is below kMarkKindCount, which is 16 (four bits of the key).
enum MarkKind : int {
    kMarkKindIndividual = 0,
    kMarkKindName = 1,
    kMarkKindChildLink = 2,
    kMarkKindFamily = 3,
    kMarkKindEvent = 4,
    kMarkKindContact = 5,
    kMarkKindPlace = 6,
    kMarkKindPlaceName = 7,
    kMarkKindCitation = 8,
    kMarkKindSource = 9,
    kMarkKindMedia = 10,
    kMarkKindCorrespondence = 11,
    kMarkKindObjective = 12,
    kMarkKindResearchTarget = 13,
    kMarkKindResearcher = 14,
    kMarkKindEventTag = 15,
    kMarkKindCount = 16,
};
