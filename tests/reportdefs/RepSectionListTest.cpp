// The section list of a report definition: finding, adding, removing and
// moving sections to their natural places.
#include "reportdefs/RepSectionList.h"

#include "foundation/StringLoader.h"

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <gtest/gtest.h>

namespace {

// Builds a short section list, runs a RepSectionList call on it and compares the section types
// left, in order, with a literal list. SetTypes clears the options and refills them with keys 1,
// 2, 3 from the front and no page break, so a later m_NewPage of 1 or a key at another index comes
// from the call being tested. Types flattens the result for the comparison. Within a test the
// steps build on the list left by the step before, so inserting or reordering one shifts the
// indexes expected after it.
void SetTypes(CRepOptionsDoc& options, std::initializer_list<int> types)
{
    options.m_Sections.clear();
    int key = 1;
    for (int type : types) {
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = type;
        section->m_KeyId = key++;
        section->m_NewPage = 0;
        options.m_Sections.push_back(std::move(section));
    }
}

std::vector<int> Types(const CRepOptionsDoc& options)
{
    std::vector<int> types;
    for (const auto& section : options.m_Sections)
        types.push_back(section->m_SectionType);
    return types;
}

TEST(RepSectionList, ContentsAddedAtTheirNaturalPlaceStartTheBodyOnANewPage)
{
    CRepOptionsDoc options;
    SetTypes(options, {3, 4, 4});
    EXPECT_EQ(RepSectionList::SetSection(options, 2, true, RepSectionList::kNaturalPlace), 0);
    EXPECT_EQ(Types(options), (std::vector<int>{2, 3, 4, 4}));
    EXPECT_EQ(options.m_Sections[0]->m_NewPage, 1);
    // The section that now follows the contents, formerly first, has its page break switched on as
    // a side effect of the insertion; the one after it keeps 0.
    EXPECT_EQ(options.m_Sections[1]->m_NewPage, 1);
    EXPECT_EQ(options.m_Sections[2]->m_NewPage, 0);
    // The second contents go after the first.
    EXPECT_EQ(RepSectionList::SetSection(options, 9, true, RepSectionList::kNaturalPlace), 1);
    EXPECT_EQ(Types(options), (std::vector<int>{2, 9, 3, 4, 4}));
    // Asking again moves the one there is instead of making another.
    EXPECT_EQ(RepSectionList::SetSection(options, 2, true, RepSectionList::kLast), 4);
    EXPECT_EQ(Types(options), (std::vector<int>{9, 3, 4, 4, 2}));
    // Removal returns -1, since there is no index to report, and the position argument of 0 has no
    // effect on the result.
    EXPECT_EQ(RepSectionList::SetSection(options, 2, false, 0), -1);
    EXPECT_EQ(Types(options), (std::vector<int>{9, 3, 4, 4}));
    // A list body does not start a new page.
    EXPECT_EQ(RepSectionList::SetSection(options, 7, true, RepSectionList::kLast), 4);
    EXPECT_EQ(options.m_Sections[4]->m_NewPage, 0);
    // The title holds a token, not finished text.
    EXPECT_EQ(options.m_Sections[4]->m_Title, QStringLiteral("[REPTYPE]"));
}

TEST(RepSectionList, NaturalPlacesOfTheBackMatter)
{
    struct Case {
        std::initializer_list<int> before;
        // The index to move from counts in the list before the move, expectedIndex in the list
        // after it. For {8, 3, 5, 6}, taking out the 8 leaves {3, 5, 6}, and it goes back in at 1,
        // ahead of the 5.
        int from;
        int expectedIndex;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{5, 3, 6}, 0, 1, {3, 5, 6}},        // sources next to last before the index
        {{5, 3, 4}, 0, 2, {3, 4, 5}},        // sources last without an index
        {{6, 3, 5}, 0, 2, {3, 5, 6}},        // the index last
        {{8, 3, 5, 6}, 0, 1, {3, 8, 5, 6}},  // endnotes before the trailing sources and index
        {{3, 9, 4}, 1, 0, {9, 3, 4}},        // second contents first without contents
        {{2, 3, 9}, 2, 1, {2, 9, 3}},        // after the contents
        {{3, 4, 10}, 1, 1, {3, 4, 10}},      // a generation section stays
    };
    for (const Case& c : cases) {
        CRepOptionsDoc options;
        SetTypes(options, c.before);
        EXPECT_EQ(RepSectionList::MoveSection(options, c.from, RepSectionList::kNaturalPlace), c.expectedIndex);
        EXPECT_EQ(Types(options), c.after);
    }
}

TEST(RepSectionList, MoveBoundsAndOrderOfTheOthers)
{
    CRepOptionsDoc options;
    SetTypes(options, {3, 4, 5, 6});
    // Index 4 is one past the end of four sections. A source index outside the list gives -1 and
    // moves nothing.
    EXPECT_EQ(RepSectionList::MoveSection(options, 4, 0), -1);
    EXPECT_EQ(RepSectionList::MoveSection(options, -1, 0), -1);
    // A target outside the list comes back unchanged, as 9 or -5, while the list stays as it was.
    // A result other than -1 therefore does not prove that a section moved.
    EXPECT_EQ(RepSectionList::MoveSection(options, 1, 9), 9);
    EXPECT_EQ(RepSectionList::MoveSection(options, 1, -5), -5);
    EXPECT_EQ(Types(options), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(RepSectionList::MoveSection(options, 0, RepSectionList::kLast), 3);
    EXPECT_EQ(Types(options), (std::vector<int>{4, 5, 6, 3}));
    // Key 1 belonged to the section that started at index 0, so the section itself travelled with
    // its data, not just its type number.
    EXPECT_EQ(options.m_Sections[3]->m_KeyId, 1);
    EXPECT_EQ(RepSectionList::MoveSection(options, 3, 1), 1);
    EXPECT_EQ(Types(options), (std::vector<int>{4, 3, 5, 6}));
}

TEST(RepSectionList, ReorderAndFind)
{
    CRepOptionsDoc options;
    SetTypes(options, {6, 5, 3, 2, 8, 4});
    // The flag decides whether type 3 comes before or after the contents, type 2. The rest falls
    // into the same order either way: 4, 8, 5, 6.
    RepSectionList::ReorderSections(options, true);
    EXPECT_EQ(Types(options), (std::vector<int>{3, 2, 4, 8, 5, 6}));
    RepSectionList::ReorderSections(options, false);
    EXPECT_EQ(Types(options), (std::vector<int>{2, 3, 4, 8, 5, 6}));

    SetTypes(options, {3, 4, 4, 3});
    // Two sections now share type 4 and key 1 and differ in generation alone, so the search has to
    // compare all three values. The type 3 section at index 0 also has key 1 and must not match.
    options.m_Sections[1]->m_KeyId = 1;
    options.m_Sections[1]->m_Generation = 1;
    options.m_Sections[2]->m_KeyId = 1;
    options.m_Sections[2]->m_Generation = 2;
    EXPECT_EQ(RepSectionList::FindSection(options, 4, 1, 2), 2);
    EXPECT_EQ(RepSectionList::FindSection(options, 4, 1, 3), -1);
    EXPECT_EQ(RepSectionList::FindSection(options, 3, 4), 3);
    EXPECT_EQ(RepSectionList::FindSection(options, 3, 9), -1);
}

TEST(RepSectionList, CalendarSectionsPerMonth)
{
    CRepOptionsDoc options;
    options.m_ReportType = 7;
    options.m_SectionTitlePattern = QStringLiteral("[MONTH] [YEAR]");
    options.m_CalendarYear = 1850;
    // Month 0 asks for the whole year: the contents section already there plus twelve months makes
    // 13.
    options.m_CalendarMonth = 0;
    SetTypes(options, {2});
    ASSERT_TRUE(RepSectionList::PrepareSectionsWithoutPeople(options));
    ASSERT_EQ(options.m_Sections.size(), 13u);
    for (int month = 1; month <= 12; ++month) {
        // The contents keep index 0, so a month's number is also its index.
        const CRepSection& section = *options.m_Sections[size_t(month)];
        EXPECT_EQ(section.m_SectionType, 10);
        EXPECT_EQ(section.m_KeyId, month);
        EXPECT_EQ(section.m_KeyNumber, month);
        EXPECT_TRUE(section.m_Title.endsWith(QStringLiteral(" 1850"))) << qPrintable(section.m_Title);
        // The ending " 1850" takes five characters, so a longer title proves that the month token
        // was replaced by some text.
        EXPECT_GT(section.m_Title.size(), 5);
    }
    EXPECT_NE(options.m_Sections[1]->m_Title, options.m_Sections[2]->m_Title);
    // Copied now because the section is reused below and its title is rewritten for the new year.
    const QString april = options.m_Sections[4]->m_Title;
    // Month 4 chosen: only April stays, the same section kept.
    const CRepSection* kept = options.m_Sections[4].get();
    options.m_CalendarMonth = 4;
    options.m_CalendarYear = -44;
    ASSERT_TRUE(RepSectionList::PrepareSectionsWithoutPeople(options));
    EXPECT_EQ(Types(options), (std::vector<int>{2, 10}));
    // The same pointer shows that the existing section was updated in place rather than deleted
    // and created again, so settings made on it can survive a change of month.
    EXPECT_EQ(options.m_Sections[1].get(), kept);
    EXPECT_EQ(options.m_Sections[1]->m_KeyId, 4);
    // Cutting the four digits of 1850 leaves the month's name and the space after it, whatever the
    // language.
    EXPECT_TRUE(options.m_Sections[1]->m_Title.startsWith(april.left(april.size() - 4)));
    // A negative year is shown by its digits without the minus sign, here 44 followed by two
    // spaces.
    EXPECT_TRUE(options.m_Sections[1]->m_Title.contains(QStringLiteral("44  "))) << qPrintable(options.m_Sections[1]->m_Title);
    EXPECT_FALSE(options.m_Sections[1]->m_Title.contains(QStringLiteral("-44")));
}

TEST(RepSectionList, ListReportsGetOneBodySection)
{
    CRepOptionsDoc options;
    options.m_ReportType = 9;
    options.m_SectionTitlePattern = QStringLiteral("Places");
    SetTypes(options, {2, 6});
    ASSERT_TRUE(RepSectionList::PrepareSectionsWithoutPeople(options));
    // The second call must find the body section made by the first. Adding another would give {2,
    // 6, 7, 7}.
    ASSERT_TRUE(RepSectionList::PrepareSectionsWithoutPeople(options));
    EXPECT_EQ(Types(options), (std::vector<int>{2, 6, 7}));
    EXPECT_EQ(options.m_Sections[2]->m_Title, QStringLiteral("Places"));
    options.m_ReportType = 1;
    // Type 1 is not prepared here, and false tells the caller so.
    EXPECT_FALSE(RepSectionList::PrepareSectionsWithoutPeople(options));
}

} // namespace

namespace {

// A section added to the list gets the report's word for what it holds, as
// its title and, in brackets, as its label in the sections page.
TEST(RepSectionList, AddedSectionsAreNamedForWhatTheyHold)
{
    struct Case {
        int type;
        const char* title;
    };
    const Case cases[] = {
        {CRepSection::kContents, "Contents"},
        {CRepSection::kSecondContents, "Contents"},
        {CRepSection::kSources, "Sources"},
        {CRepSection::kIndex, "Index"},
        {CRepSection::kEndnotes, "Notes"},
    };
    // The titles come from the loaded output language, so the English words below can match only
    // after this has succeeded.
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    for (const Case& c : cases) {
        CRepOptionsDoc options;
        SetTypes(options, {3, 4});
        const int at = RepSectionList::SetSection(options, c.type, true, RepSectionList::kLast);
        // The lines below index the third section, so the test must stop here if none was added.
        ASSERT_EQ(at, 2) << c.type;
        EXPECT_EQ(options.m_Sections[2]->m_Title, QString::fromLatin1(c.title)) << c.type;
        EXPECT_EQ(options.m_Sections[2]->m_Detail, QStringLiteral("[%1]").arg(QLatin1String(c.title))) << c.type;
        // SetTypes gives no titles, so an empty one shows that naming touches the added section
        // and not its neighbours.
        EXPECT_TRUE(options.m_Sections[0]->m_Title.isEmpty());
    }
}

} // namespace
