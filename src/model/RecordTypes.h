#pragma once

// Record-type codes: how callers name a kind of record to the document's
// marks, its source focus and its result lists. For the records that
// citations address, the code is the first data-item code of the record;
// the others are the codes of their record views.
//
// Guarantees:
// - The values are those stored with marks and passed between views; they
//   never change.
enum RecordType : int {
    kTypeAll = -1, // clearing marks: every type at once
    kTypeIndividual = 0,
    kTypeName = 3,
    kTypeChildLink = 6,
    kTypeFamily = 12,
    kTypeEvent = 16,
    kTypePlaceName = 34,
    kTypeContact = 42,
    kTypeCitation = 43,
    kTypeCorrespondence = 44,
    kTypeEventTag = 47,
    kTypeMedia = 51,
    kTypePlace = 54,
    kTypeObjective = 56,
    kTypeResearchTarget = 59,
    kTypeResearcher = 60,
    kTypeSource = 62,
};
