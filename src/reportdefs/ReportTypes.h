// The report types a report definition keeps, the file versions that change
// the records of report option and report files, and the indeterminate
// values of selections edited several at a time.
#pragma once

namespace ReportType {
enum : int {
    kAncestor = 1,
    kPedigree = 2,
    kDescendant = 3,
    kOutline = 4,
    kFamily = 5,
    kIndividual = 6,
    kCalendar = 7,
    kIndividualsList = 8,
    kPlacesList = 9,
    kSourcesList = 10,
    kMediaList = 11,
    kResearchersList = 12,
    kCorrespondenceList = 13,
    kResearchList = 14,
    kProjectsList = 15,
    kListsList = 16,
    kEventsList = 17,
    kBare = 18, // no headers, footer or section titles
    kCitationsList = 19,
    kFirst = kAncestor,
    kLast = kCitationsList,
};

constexpr bool IsValid(int type)
{
    return type >= kFirst && type <= kLast;
}
} // namespace ReportType

// File versions (four ASCII digits in the file header) from which a record
// holds a field or changes its form.
namespace ReportVersion {
enum : int {
    kOldest = 3003,
    kTextSwitchD = 3004,
    kDetailSwitches = 3017,   // also the family choice as stored and field qualifiers
    kListOption1282 = 3021,   // before it the old list type word follows the selection bits
    kListOptionNumber = 3022,
    kCitationTexts = 3100,
    kClauseChoices = 3106,
    kNotesFonts = 3111,
    kDetailSwitchC = 3203,
    kProjectOption = 3300,
    kFieldEventVariants = 3301,
    kFreeAreas = 3400,        // report files: the free areas of a page
    kPersonGroupMasks = 3600, // also content bits instead of coded choices
    kContentLists = 3601,
    kCurrent = 3602,          // measurements in thousandths of an inch; return address
};
} // namespace ReportVersion

// What a member holds while several selections edited together differ.
namespace Indeterminate {
enum : int { kChoice = -1, kFlag = 2, kSize = -100 };
} // namespace Indeterminate

// What the kinds share and where they differ (ReportType::IsList among
// them) is read from the kinds' rows.
#include "reportdefs/ReportKinds.h"
