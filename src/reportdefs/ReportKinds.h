// The report kinds, one row each: what the program shows of a kind (its
// name in the menu, the window and a new file's name, the words of the
// header tokens and of the web pages), the template submenu its saved
// options are listed in, the records it lists, the option pages it has and
// the switches in which kinds differ, and the runner that writes its body.
// A new kind is one row here and its runner.
#pragma once

#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"

#include <QString>

#include <span>

// The option pages a kind has besides the ones every kind has (selection,
// front matter, sections, back matter, headers, format and frames), which
// stand in the sheet in this order among them.
namespace ReportPages {
enum : unsigned {
    kContent = 1u << 0,         // what a narrative entry tells
    kColumns = 1u << 1,         // the list columns
    kCalendarContent = 1u << 2, // what a calendar day shows
    kSort = 1u << 3,            // the list's sort order
    kMedia = 1u << 4,
    kCalendarMedia = 1u << 5,
    kNarrative = 1u << 6, // the narrative's sentences
    kDetail = 1u << 7,

    kNarrativeSet = kContent | kMedia | kNarrative | kDetail,
    kListSet = kColumns | kSort | kMedia | kDetail,
    kCalendarSet = kCalendarContent | kCalendarMedia,
};
} // namespace ReportPages

// How a kind's body is written: the runner a row names. Each picks, from
// the report's subtype and key person, the writer of one section.
enum class ReportRun : unsigned char {
    kNarrative,  // entries about people; two people: the route between them
    kPedigree,   // form and chart styles draw charts, the tree style a text tree
    kOutline,    // a descendant tree of short entries
    kFamily,     // with no one leading a section of the first subtype, the whole database's families
    kCount,
};

// The switches in which kinds differ.
namespace ReportKindFlag {
enum : unsigned {
    kList = 1u << 0,             // one list body section, list columns and sort order
    kFormFacts = 1u << 1,        // facts fill a form's boxes: short clauses, places without an article
    kFactPerLine = 1u << 2,      // each fact on a line of its own
    kFamilySheet = 1u << 3,      // each fact a row of the family sheet's table, dated absolutely
    kAncestorNumbers = 1u << 4,  // people numbered by their place among the ancestors
    kBirthNotTold = 1u << 5,     // a birth is never told as an event of its own
    kBirthToldOfFourth = 1u << 6, // a birth is told only of the fourth relationship kind
};
} // namespace ReportKindFlag

struct ReportKindRow
{
    int type = 0;                // ReportType
    int nameId = 0;              // the kind's name: menu entry, window, new file; 0: shown nowhere
    int typeNameId = 0;          // [TYPE] and [DATATYPE] of the header patterns
    int reportNameId = 0;        // [REPTYPE]
    int webWordId = 0;           // [TYPE] of the web pages' file-name prefix
    int subtypeNamesId = 0;      // the ";"-list of the kind's subtypes
    const char* menuName = nullptr; // the template submenu's name, also its files' name prefix
    int firstCommandId = 0;      // the submenu's default entry; the files follow; 0: no submenu
    bool sharedTemplates = false; // the submenu also lists the "Shared" files
    int recordKind = kKindIndividual; // the records the kind lists and selects
    char recordLetter = 'I';
    int recordView = kViewIndividuals; // the window the records are picked in
    unsigned pages = 0;          // ReportPages
    unsigned flags = 0;          // ReportKindFlag
    ReportRun runner = ReportRun::kNarrative; // the writer of the kind's body
};

namespace ReportKindTable {

using namespace ReportType;
using namespace ReportPages;
using namespace ReportKindFlag;

// clang-format off
inline constexpr ReportKindRow kReportKindRows[] = {
    {.type = kAncestor, .nameId = RepStr::kNameAncestor, .typeNameId = RepStr::kAncestorWord, .reportNameId = 704,
        .webWordId = RepStr::kAncestorWord, .subtypeNamesId = RepStr::kSubtypesFirst + 1,
        .menuName = "Ancestor", .firstCommandId = 33000, .sharedTemplates = true,
        .pages = kNarrativeSet, .flags = kAncestorNumbers | kBirthToldOfFourth},
    {.type = kPedigree, .nameId = RepStr::kNamePedigree, .typeNameId = RepStr::kAncestorWord, .reportNameId = 704,
        .webWordId = RepStr::kPedigreeWord, .subtypeNamesId = RepStr::kSubtypesFirst + 2,
        .menuName = "Pedigree", .firstCommandId = 34000, .sharedTemplates = true,
        .pages = kNarrativeSet, .flags = kFormFacts | kFactPerLine | kAncestorNumbers | kBirthNotTold,
        .runner = ReportRun::kPedigree},
    {.type = kDescendant, .nameId = RepStr::kNameDescendant, .typeNameId = RepStr::kDescendantWord,
        .reportNameId = 705, .webWordId = RepStr::kDescendantWord, .subtypeNamesId = RepStr::kSubtypesFirst + 3,
        .menuName = "Descendant", .firstCommandId = 33020, .sharedTemplates = true,
        .pages = kNarrativeSet, .flags = kBirthToldOfFourth},
    {.type = kOutline, .nameId = RepStr::kNameOutline, .typeNameId = RepStr::kDescendantWord, .reportNameId = 705,
        .webWordId = RepStr::kOutlineWord, .subtypeNamesId = RepStr::kSubtypesFirst + 4,
        .menuName = "Outline", .firstCommandId = 34020, .sharedTemplates = true,
        .pages = kNarrativeSet, .flags = kBirthNotTold, .runner = ReportRun::kOutline},
    {.type = kFamily, .nameId = RepStr::kNameFamily, .typeNameId = RepStr::kFamilyWord, .reportNameId = 448,
        .webWordId = RepStr::kFamilyWord, .subtypeNamesId = RepStr::kSubtypesFirst + 5,
        .menuName = "Family", .firstCommandId = 33110, .sharedTemplates = true,
        .pages = kNarrativeSet, .flags = kFormFacts | kFamilySheet | kBirthNotTold,
        .runner = ReportRun::kFamily},
    {.type = kIndividual, .nameId = RepStr::kNameIndividual, .typeNameId = RepStr::kIndividualWord,
        .reportNameId = 449, .webWordId = RepStr::kIndividualWord, .subtypeNamesId = RepStr::kSubtypesFirst + 6,
        .menuName = "Individual", .firstCommandId = 33060, .sharedTemplates = true,
        .pages = kNarrativeSet},
    {.type = kCalendar, .nameId = RepStr::kNameCalendar, .typeNameId = RepStr::kCalendarWord, .reportNameId = 706,
        .webWordId = RepStr::kCalendarWord, .subtypeNamesId = RepStr::kSubtypesFirst + 7,
        .menuName = "Calendar", .firstCommandId = 34050,
        .pages = kCalendarSet},
    {.type = kIndividualsList, .nameId = RepStr::kNameIndividualsList, .typeNameId = 462, .reportNameId = 707,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Individuals", .firstCommandId = 42000,
        .pages = kListSet, .flags = kList},
    {.type = kPlacesList, .nameId = RepStr::kNamePlacesList, .typeNameId = 464, .reportNameId = 708,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Places", .firstCommandId = 42020,
        .recordKind = kKindPlace, .recordLetter = 'P', .recordView = kViewPlaces,
        .pages = kListSet, .flags = kList},
    {.type = kSourcesList, .nameId = RepStr::kNameSourcesList, .typeNameId = 466, .reportNameId = 711,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Sources", .firstCommandId = 42040,
        .recordKind = kKindSource, .recordLetter = 'S', .recordView = kViewSources,
        .pages = kListSet, .flags = kList},
    {.type = kMediaList, .nameId = RepStr::kNameMediaList, .typeNameId = 467, .reportNameId = 712,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Media", .firstCommandId = 42060,
        .recordKind = kKindMedia, .recordLetter = 'M', .recordView = kViewMedia,
        .pages = kListSet, .flags = kList},
    {.type = kResearchersList, .nameId = RepStr::kNameResearchersList, .typeNameId = 469, .reportNameId = 713,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Researchers", .firstCommandId = 42080,
        .recordKind = kKindResearcher, .recordLetter = 'R', .recordView = kViewResearchers,
        .pages = kListSet, .flags = kList},
    {.type = kCorrespondenceList, .nameId = RepStr::kNameCorrespondenceList, .typeNameId = 468,
        .reportNameId = 714, .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Correspondence", .firstCommandId = 42100,
        .recordKind = kKindCorrespondence, .recordLetter = 'Z', .recordView = kViewCorrespondence,
        .pages = kListSet, .flags = kList},
    {.type = kResearchList, .nameId = RepStr::kNameResearchList, .typeNameId = 41750, .reportNameId = 715,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Research", .firstCommandId = 42120,
        .recordKind = kKindResearch, .recordLetter = 'K', .recordView = kViewResearch,
        .pages = kListSet, .flags = kList},
    {.type = kProjectsList, .nameId = RepStr::kNameProjectsList, .typeNameId = 471, .reportNameId = 716,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 19,
        .menuName = "Projects", .firstCommandId = 42140,
        .recordKind = kKindObjective, .recordLetter = 'J', .recordView = kViewProjects,
        .pages = kListSet, .flags = kList},
    {.type = kListsList, .nameId = RepStr::kNameListsList, .typeNameId = 496, .reportNameId = 717,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Lists", .firstCommandId = 42160,
        .recordKind = kKindList, .recordLetter = 'L', .recordView = kViewDatabaseBrowser,
        .pages = kListSet, .flags = kList},
    {.type = kEventsList, .nameId = RepStr::kNameEventsList, .typeNameId = 473, .reportNameId = 709,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Events", .firstCommandId = 42180,
        .recordKind = kKindEvent, .recordLetter = 'E', .recordView = kViewEventTags,
        .pages = kListSet, .flags = kList},
    // Pages without headers, footers or section titles: made by the program,
    // never chosen from a menu.
    {.type = kBare, .subtypeNamesId = RepStr::kSubtypesFirst, .pages = kNarrativeSet},
    {.type = kCitationsList, .nameId = RepStr::kNameCitationsList, .typeNameId = 465, .reportNameId = 710,
        .webWordId = RepStr::kListWord, .subtypeNamesId = RepStr::kSubtypesFirst + 8,
        .menuName = "Citations", .firstCommandId = 33080,
        .recordKind = kKindCitation, .recordLetter = 'T', .recordView = kViewCitations,
        .pages = kListSet, .flags = kList},
};
// clang-format on

} // namespace ReportKindTable

// The kind of a type; none for a type that is no kind.
constexpr const ReportKindRow* FindReportKind(int type)
{
    for (const ReportKindRow& row : ReportKindTable::kReportKindRows) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

// Whether the kind of type has every switch of flags; no for a type that
// is no kind.
constexpr bool ReportKindHas(int type, unsigned flags)
{
    const ReportKindRow* row = FindReportKind(type);
    return row && (row->flags & flags) == flags;
}

constexpr std::span<const ReportKindRow> ReportKindRows()
{
    return ReportKindTable::kReportKindRows;
}

// The kind's name as the menu and the window show it; empty for a type
// that has none.
QString ReportKindName(int type);

namespace ReportType {
// The list reports: one list body section, the list columns and sort pages.
constexpr bool IsList(int type)
{
    return ReportKindHas(type, ReportKindFlag::kList);
}
} // namespace ReportType
