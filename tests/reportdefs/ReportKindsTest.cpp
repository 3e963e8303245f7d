// What each report kind shows: its name in the menu and the window, the
// words of the header tokens and of the web pages' file names, the records
// it lists; read from the kinds' rows, these are
// the texts the program showed before it kept them in one row per kind.
#include <gtest/gtest.h>

#include "foundation/QStringPrinter.h"
#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSelectionRules.h"
#include "reportdefs/RepWebSettings.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"

namespace {

// Holds one row of expected values per report kind and checks that the separate lookups agree with
// it. The first test sends the type of each row through the name, token, web word, record and list
// functions, which belong to several classes but must tell the same story about a type. The second
// test covers numbers that belong to no kind. A new kind needs a row here, because the loop visits
// just the types in the table and would pass without it.
struct KindCase
{
    int type;
    const char* name;       // the menu entry, the window caption's word
    // Two kinds may share this word and still differ elsewhere: the ancestor and pedigree reports
    // both give "Ancestors" here, but "Ancestors" and "Pedigree" as web words.
    const char* typeName;   // [TYPE]
    const char* reportName; // [REPTYPE]
    // The list reports share the single word "List", so this word alone does not tell one list
    // from another.
    const char* webWord;    // [TYPE] of a web page's file name
    int recordKind;
    // One letter per record kind, not always an initial: correspondence has Z and research K.
    // Reports about people share I.
    char letter;
    int view;
    // Separate from the record kind: the individuals list and the ancestor report both deal with
    // individuals, but only the former is a list.
    bool list;
};

// clang-format off
const KindCase kKinds[] = {
    {ReportType::kAncestor, "Ancestor Report", "Ancestors", "Ancestor Report", "Ancestors", kKindIndividual, 'I', kViewIndividuals, false},
    {ReportType::kPedigree, "Pedigree Report", "Ancestors", "Ancestor Report", "Pedigree", kKindIndividual, 'I', kViewIndividuals, false},
    {ReportType::kDescendant, "Descendant Report", "Descendants", "Descendant Report", "Descendants", kKindIndividual, 'I', kViewIndividuals, false},
    {ReportType::kOutline, "Outline Report", "Descendants", "Descendant Report", "Outline", kKindIndividual, 'I', kViewIndividuals, false},
    {ReportType::kFamily, "Family Report", "family", "Family Report", "family", kKindIndividual, 'I', kViewIndividuals, false},
    {ReportType::kIndividual, "Individual Report", "individual", "Individual Report", "individual", kKindIndividual, 'I', kViewIndividuals, false},
    {ReportType::kCalendar, "Calendar", "Calendar", "Calendar", "Calendar", kKindIndividual, 'I', kViewIndividuals, false},
    {ReportType::kIndividualsList, "Individuals List", "Individuals", "Individuals List", "List", kKindIndividual, 'I', kViewIndividuals, true},
    {ReportType::kPlacesList, "Places List", "Places", "Places List", "List", kKindPlace, 'P', kViewPlaces, true},
    {ReportType::kSourcesList, "Sources List", "Sources", "Sources List", "List", kKindSource, 'S', kViewSources, true},
    {ReportType::kMediaList, "Media List", "Media", "Media List", "List", kKindMedia, 'M', kViewMedia, true},
    {ReportType::kResearchersList, "Researchers List", "Researchers", "Researchers List", "List", kKindResearcher, 'R', kViewResearchers, true},
    {ReportType::kCorrespondenceList, "Correspondence List", "Correspondence", "Correspondence List", "List", kKindCorrespondence, 'Z', kViewCorrespondence, true},
    {ReportType::kResearchList, "Research List", "Research", "Research List", "List", kKindResearch, 'K', kViewResearch, true},
    {ReportType::kProjectsList, "Projects List", "Project objectives", "Projects List", "List", kKindObjective, 'J', kViewProjects, true},
    {ReportType::kListsList, "Lists List", "Lists", "Lists List", "List", kKindList, 'L', kViewDatabaseBrowser, true},
    {ReportType::kEventsList, "Events List", "Events", "Events List", "List", kKindEvent, 'E', kViewEventTags, true},
    {ReportType::kBare, "", "", "", "", kKindIndividual, 'I', kViewIndividuals, false},
    {ReportType::kCitationsList, "Citations List", "Citations", "Citations List", "List", kKindCitation, 'T', kViewCitations, true},
};
// clang-format on

TEST(ReportKindsTest, EachKindShowsTheTextsItShowedBefore)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.type);
        // The bare kind has a row of empty texts, so an empty name does not prove that a type is
        // unknown.
        EXPECT_EQ(ReportKindName(c.type), QString::fromLatin1(c.name));
        EXPECT_EQ(CRepOptionsDoc::GetTypeName(c.type), QString::fromLatin1(c.typeName));
        EXPECT_EQ(CRepOptionsDoc::GetReportTypeName(c.type), QString::fromLatin1(c.reportName));
        EXPECT_EQ(RepWebSettings::TypeWord(c.type), QString::fromLatin1(c.webWord));
        // Record kind, letter and view come back together and are checked as a set, since a
        // mismatch would pair one kind's records with another's view.
        const RepRecordKind record = RepSelectionRules::RecordKindOf(c.type);
        EXPECT_EQ(record.recordKind, c.recordKind);
        EXPECT_EQ(record.letter, c.letter);
        EXPECT_EQ(record.viewKind, c.view);
        EXPECT_EQ(ReportType::IsList(c.type), c.list);
        // Two functions answer the same question and must not drift apart, so both are held to the
        // one column.
        EXPECT_EQ(CRepOptionsDoc::IsTypeGroupB(c.type), c.list);
    }
}

TEST(ReportKindsTest, ATypeThatIsNoKindShowsNothing)
{
    for (const int type : {0, -1, 20, 1000}) {
        SCOPED_TRACE(type);
        // An unknown type has no row, so whoever uses the pointer has to test it first. The text
        // functions below return an empty string instead.
        EXPECT_EQ(FindReportKind(type), nullptr);
        EXPECT_TRUE(ReportKindName(type).isEmpty());
        EXPECT_TRUE(CRepOptionsDoc::GetTypeName(type).isEmpty());
        EXPECT_TRUE(CRepOptionsDoc::GetReportTypeName(type).isEmpty());
        EXPECT_TRUE(RepWebSettings::TypeWord(type).isEmpty());
        EXPECT_FALSE(ReportType::IsList(type));
        // The record lookup has no empty answer. An unknown type is treated as a report on
        // individuals, so the letter cannot be used to detect one.
        EXPECT_EQ(RepSelectionRules::RecordKindOf(type).letter, 'I');
    }
}

} // namespace
