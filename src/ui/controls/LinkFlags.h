// The option word of the linked-record edit, its combo box and every report
// list column: which records a field links to, when it is read-only, whether
// it may open the linked record, and how it is drawn.
//
// Guarantees:
// - LinkTypeCode gives the table code of a link type, -1 for no link
//   type, 255 for a combination no table answers to.
#pragma once

#include "model/RecordTypes.h"
#include "model/ViewKind.h"

namespace LinkFlags {

inline constexpr unsigned kReadOnlyNegative = 0x1;       // read-only while the linked id is negative
inline constexpr unsigned kReadOnlyZero = 0x2;           // ... zero
inline constexpr unsigned kReadOnlyPositive = 0x4;       // ... positive
inline constexpr unsigned kReadOnlyBits = 0x7;
inline constexpr unsigned kTypeMask = 0x1ff8;            // the linked record type
inline constexpr unsigned kNoCreate = 0x2000;            // never create; names match by prefix only
inline constexpr unsigned kOpenNonPositive = 0x4000;     // may open while the id is 0 or negative
inline constexpr unsigned kOpenPositive = 0x8000;        // may open while the id is positive
inline constexpr unsigned kOpenBits = 0xC000;
inline constexpr unsigned kSelectRowOnCell = 0x10000;    // list: a current cell selects its row
inline constexpr unsigned kImageColumn = 0x80000;        // list: image cells, not resizable
inline constexpr unsigned kSelectAllOnFocus = 0x100000;
inline constexpr unsigned kHeaderField = 0x200000;
inline constexpr unsigned kStretch = 0x400000;           // list: the column takes the spare width
inline constexpr unsigned kEditingLock = 0x800000;       // read-only while "Editing" is 1
inline constexpr unsigned kReadOnlyOnceChosen = 0x1000000; // list: read-only once a value was chosen
inline constexpr unsigned kRightAlignFirst = 0x2000000;  // list: column 0 drawn right-aligned
inline constexpr unsigned kAlternateFont = 0x4000000;    // shown as a default value
inline constexpr unsigned kMustExist = 0x8000000;        // the text must name an existing record
inline constexpr unsigned kOverflow = 0x10000000;        // list: text may run on over an empty next cell
inline constexpr unsigned kCriteria = 0x10000000;        // edit: "*", "!*" and a leading "!"
inline constexpr unsigned kResolveOption1 = 0x20000000;
inline constexpr unsigned kAutoTextFont = 0x40000000;
inline constexpr unsigned kHighlight = 0x80000000;

// Link types: the value of the kTypeMask bits.
inline constexpr unsigned kLinkObjectives = 0x8;
inline constexpr unsigned kLinkPlaceNames = 0x10;
inline constexpr unsigned kLinkEventTags = 0x20;
inline constexpr unsigned kLinkIndividuals = 0x40;
inline constexpr unsigned kLinkSources = 0x80;
inline constexpr unsigned kLinkSourceTemplates = 0x100;
inline constexpr unsigned kLinkResearchers = 0x200;
inline constexpr unsigned kLinkPersonResearcherPlace = 0x250;
inline constexpr unsigned kLinkMedia = 0x400;
inline constexpr unsigned kLinkResearch = 0x800;
inline constexpr unsigned kLinkCorrespondence = 0x1000;

// The codes of the linked tables: the record type of the records linked
// (the code of their window too), source templates by their window's code.
// The record-kind registry knows each one's table (FindKindOfLinkCode).
inline constexpr int kCodeIndividuals = kTypeIndividual;
inline constexpr int kCodePlaceNames = kTypePlaceName;
inline constexpr int kCodeCorrespondence = kTypeCorrespondence;
inline constexpr int kCodeEventTags = kTypeEventTag;
inline constexpr int kCodeMedia = kTypeMedia;
inline constexpr int kCodePlaces = kTypePlace;
inline constexpr int kCodeObjectives = kTypeObjective;
inline constexpr int kCodeResearch = kTypeResearchTarget;
inline constexpr int kCodeResearchers = kTypeResearcher;
inline constexpr int kCodeSources = kTypeSource;
inline constexpr int kCodeSourceTemplates = kViewSourceTemplates;
inline constexpr int kCodeUnknown = 255;

inline int LinkTypeCode(unsigned flags)
{
    switch (flags & kTypeMask) {
    case 0: return -1;
    case kLinkObjectives: return kCodeObjectives;
    case kLinkPlaceNames: return kCodePlaceNames;
    case kLinkEventTags: return kCodeEventTags;
    case kLinkIndividuals: return kCodeIndividuals;
    case kLinkSources: return kCodeSources;
    case kLinkSourceTemplates: return kCodeSourceTemplates;
    case kLinkResearchers:
    case kLinkPersonResearcherPlace: return kCodeResearchers;
    case kLinkMedia: return kCodeMedia;
    case kLinkResearch: return kCodeResearch;
    case kLinkCorrespondence: return kCodeCorrespondence;
    default: return kCodeUnknown;
    }
}

// The read-only bit that applies to a record id of that sign.
inline unsigned ReadOnlyBitFor(int id)
{
    return id < 0 ? kReadOnlyNegative : id == 0 ? kReadOnlyZero : kReadOnlyPositive;
}

} // namespace LinkFlags
