// The body sections a report about people gets from its selection: a
// heading section per key person and, for ancestor and descendant reports,
// one section per generation, in selection order, with the sections of
// people no longer chosen gone and the front and back matter kept.
#include "support/SampleDocumentFixture.h"

#include "database/LineageStruct.h"
#include "foundation/GenerationHeading.h"
#include "model/IndividualsSet.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "reports/KeyPersonSections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Builds report options for chosen people of the sample database, runs
// KeyPersonSections::PrepareSections on them and compares the section list left in the options
// with the expected rows. Options sets the report type and the selection, AddSection puts in
// sections that exist beforehand, and Rows reduces the result to what is compared. PrepareSections
// changes the options in place, so some tests call it again on the same object to see what a
// further run keeps. The stranger's key is never part of a selection.
constexpr int kSectionsThomas = 1, kSectionsWilliam = 3, kSectionsStranger = 9;

// The part of a section that tells which one it is. Titles, numbers and flags are left out and
// checked on their own, so a wrong title does not show up as a wrong list.
struct SectionRow {
    int type;
    int key;
    int generation;
    friend bool operator==(const SectionRow&, const SectionRow&) = default;
};

// Lets gtest print rows in a failure message instead of raw bytes. It has to stay in the namespace
// of SectionRow to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const SectionRow& row)
{
    return out << "{" << row.type << "," << row.key << "," << row.generation << "}";
}

// Copies values in list order, so a result stays usable after the options are prepared again.
std::vector<SectionRow> Rows(const CRepOptionsDoc& options)
{
    std::vector<SectionRow> rows;
    for (const auto& s : options.m_Sections)
        rows.push_back({s->m_SectionType, s->m_KeyId, s->m_Generation});
    return rows;
}

// Appends at the end, so the order of the calls is the order of the sections. The options own the
// section afterwards.
void AddSection(CRepOptionsDoc& options, int type, int key, const QString& title = {})
{
    auto section = std::make_unique<CRepSection>();
    section->m_SectionType = type;
    section->m_KeyId = key;
    section->m_Title = title;
    options.m_Sections.push_back(std::move(section));
}

class KeyPersonSectionsTest : public SampleDocumentTest
{
protected:
    std::unique_ptr<CRepOptionsDoc> Options(int type, QList<int> people)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(type);
        options->m_ReportType = type;
        // The order of this list matters: it sets the order of the people's sections and the
        // numbers in their headings.
        options->GetLineage().m_Members = people;
        return options;
    }
};

TEST_F(KeyPersonSectionsTest, TwoPeopleOfADescendantReportGetAHeadingAndTheirGenerations)
{
    auto options = Options(ReportType::kDescendant, {kSectionsThomas, kSectionsWilliam});
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    // Generations 1 to 2 give each person a heading and two sections, so two people make 6 rows,
    // and with contents and index 8.
    options->m_LastGeneration = 2;
    options->m_NewPagePerPerson = 1;
    options->m_SectionTitlePattern = QStringLiteral("[KEYNUM]. [KEY]");
    // Matter the user made stays; a person no longer chosen goes.
    AddSection(*options, CRepSection::kContents, 0, QStringLiteral("Contents"));
    // The stranger's sections stand between contents and index, which is where the chosen people's
    // sections are expected.
    AddSection(*options, CRepSection::kKeyPerson, kSectionsStranger, QStringLiteral("Somebody else"));
    AddSection(*options, CRepSection::kGeneration, kSectionsStranger);
    AddSection(*options, CRepSection::kIndex, 0, QStringLiteral("Index"));

    // True here, where sections come and go; the repeated call further down finds them all in
    // place and returns false.
    EXPECT_TRUE(KeyPersonSections::PrepareSections(*options, doc, false));
    const std::vector<SectionRow> expected{
        {CRepSection::kContents, 0, 0},
        {CRepSection::kKeyPerson, kSectionsThomas, 0},
        {CRepSection::kGeneration, kSectionsThomas, 1},
        {CRepSection::kGeneration, kSectionsThomas, 2},
        {CRepSection::kKeyPerson, kSectionsWilliam, 0},
        {CRepSection::kGeneration, kSectionsWilliam, 1},
        {CRepSection::kGeneration, kSectionsWilliam, 2},
        {CRepSection::kIndex, 0, 0},
    };
    // Must stop the test on a mismatch, because the checks below index into the list up to its
    // seventh element.
    ASSERT_EQ(Rows(*options), expected);
    EXPECT_EQ(options->m_GenerationSections, 1);

    // Named as people read them, without the surname marks.
    const QString thomas = QStringLiteral("Thomas Hartwell"), william = QStringLiteral("William Hartwell");
    ASSERT_FALSE(thomas.isEmpty());
    // Refers to the list inside the options, so each use below looks the section up afresh, also
    // after later runs.
    const auto& s = options->m_Sections;
    EXPECT_EQ(s[1]->m_Title, QStringLiteral("1. ") + thomas);
    EXPECT_EQ(s[4]->m_Title, QStringLiteral("2. ") + william);
    EXPECT_EQ(s[1]->m_KeyNumber, 1);
    EXPECT_EQ(s[4]->m_KeyNumber, 2);
    // The generation sections carry the number of their person too, not just the heading.
    EXPECT_EQ(s[5]->m_KeyNumber, 2);
    EXPECT_EQ(s[1]->m_NewPage, 1);
    QString second;
    // The expected title comes from the same formatter and the style set in the options, so the
    // test does not fix the wording. The next check rules out that both are merely empty.
    EXPECT_EQ(s[3]->m_Title, FormatGenerationHeading(second, options->m_GenerationHeadingStyle, 2, false));
    EXPECT_FALSE(s[3]->m_Title.isEmpty());
    EXPECT_EQ(s[3]->m_GenerationText, QStringLiteral("2"));
    // Two people chosen: the generation's detail names its person.
    EXPECT_TRUE(s[6]->m_Detail.endsWith(QStringLiteral(" 2 - ") + william + QStringLiteral("]")))
        << s[6]->m_Detail.toStdString();
    EXPECT_EQ(s[0]->m_Title, QStringLiteral("Contents"));
    // Positions 1 to 6 are the people's sections; contents at 0 and index at 7 are not checked for
    // the flag.
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(s[size_t(i)]->m_nFlags & CRepSection::kFlagKept) << i;

    // Prepared again: nothing added, the user's title kept unless titles
    // are forced.
    s[1]->m_Title = QStringLiteral("The Hartwells");
    EXPECT_FALSE(KeyPersonSections::PrepareSections(*options, doc, false));
    EXPECT_EQ(Rows(*options), expected);
    EXPECT_EQ(s[1]->m_Title, QStringLiteral("The Hartwells"));
    // The last argument forces the titles: the pattern overwrites the one typed in above.
    KeyPersonSections::PrepareSections(*options, doc, true);
    EXPECT_EQ(s[1]->m_Title, QStringLiteral("1. ") + thomas);

    // William no longer chosen: his sections go, Thomas's stay.
    options->GetLineage().m_Members = {kSectionsThomas};
    KeyPersonSections::PrepareSections(*options, doc, false);
    EXPECT_EQ(Rows(*options), (std::vector<SectionRow>{expected[0], expected[1], expected[2], expected[3], expected[7]}));
}

TEST_F(KeyPersonSectionsTest, WithoutALimitTheGenerationsRunToTheLastDescendant)
{
    auto options = Options(ReportType::kDescendant, {kSectionsThomas});
    options->m_GenerationsMode = 0;
    options->m_FirstChoice = 0;
    KeyPersonSections::PrepareSections(*options, doc, false);
    const std::vector<SectionRow> rows = Rows(*options);
    // A heading and at least four generations. The lower bound also makes the access to the first
    // row valid.
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows.front(), (SectionRow{CRepSection::kKeyPerson, kSectionsThomas, 0}));
    // Thomas, his children, grandchildren and David's generation at least.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], (SectionRow{CRepSection::kGeneration, kSectionsThomas, int(i)}));
    // One generation fewer when the first choice leaves the last out.
    auto fewer = Options(ReportType::kDescendant, {kSectionsThomas});
    fewer->m_GenerationsMode = 0;
    fewer->m_FirstChoice = 1;
    KeyPersonSections::PrepareSections(*fewer, doc, false);
    // Measured against the first run instead of a fixed count, so the check holds however deep the
    // sample family goes.
    EXPECT_EQ(fewer->m_Sections.size(), rows.size() - 1);
}

TEST_F(KeyPersonSectionsTest, ReportsWithoutGenerationsGetOneHeadingPerPerson)
{
    struct Case {
        int type;
        int secondChoice;
    };
    // Individual reports; a descendant connection between two people.
    for (const Case c : {Case{ReportType::kIndividual, 0}, Case{ReportType::kDescendant, 3}}) {
        SCOPED_TRACE(c.type);
        auto options = Options(c.type, {kSectionsThomas, kSectionsWilliam});
        // With 3 a descendant report gets headings only, while the descendant tests above get
        // generations as well.
        options->m_SecondChoice = c.secondChoice;
        // Mode 0 leaves the partners out, so just the chosen people get headings; mode 2, used in
        // a later test, brings them in.
        options->m_FamilyIndividualMode = 0;
        KeyPersonSections::PrepareSections(*options, doc, false);
        EXPECT_EQ(Rows(*options), (std::vector<SectionRow>{{CRepSection::kKeyPerson, kSectionsThomas, 0},
                                      {CRepSection::kKeyPerson, kSectionsWilliam, 0}}));
        EXPECT_EQ(options->m_GenerationSections, 0);
    }
}

TEST_F(KeyPersonSectionsTest, APersonChosenTwiceKeepsTheSectionsMadeFirst)
{
    // The second mention finds the sections the first made in the same
    // rebuild: nothing doubled, the heading numbered by the last mention.
    auto options = Options(ReportType::kDescendant, {kSectionsThomas, kSectionsWilliam, kSectionsThomas});
    // Three mentions of two people with two generations each must give 6 sections, not 9.
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    options->m_LastGeneration = 2;
    EXPECT_TRUE(KeyPersonSections::PrepareSections(*options, doc, false));
    EXPECT_EQ(Rows(*options), (std::vector<SectionRow>{{CRepSection::kKeyPerson, kSectionsThomas, 0},
                                  {CRepSection::kGeneration, kSectionsThomas, 1},
                                  {CRepSection::kGeneration, kSectionsThomas, 2},
                                  {CRepSection::kKeyPerson, kSectionsWilliam, 0},
                                  {CRepSection::kGeneration, kSectionsWilliam, 1},
                                  {CRepSection::kGeneration, kSectionsWilliam, 2}}));
    const auto& s = options->m_Sections;
    // Thomas is mentioned first and third, so his sections end up with 3, while William keeps 2.
    EXPECT_EQ(s[0]->m_KeyNumber, 3);
    EXPECT_EQ(s[2]->m_KeyNumber, 3);
    EXPECT_EQ(s[3]->m_KeyNumber, 2);

    // Of two sections of one person the user made, the first is kept.
    auto twice = Options(ReportType::kIndividual, {kSectionsThomas});
    twice->m_FamilyIndividualMode = 0;
    // The two sections differ only in their titles, so the title that survives tells which one was
    // kept.
    AddSection(*twice, CRepSection::kKeyPerson, kSectionsThomas, QStringLiteral("First"));
    AddSection(*twice, CRepSection::kKeyPerson, kSectionsThomas, QStringLiteral("Second"));
    KeyPersonSections::PrepareSections(*twice, doc, false);
    ASSERT_EQ(twice->m_Sections.size(), 1u);
    EXPECT_EQ(twice->m_Sections.front()->m_Title, QStringLiteral("First"));

    // Individual reports with the partners of each family: a partner met
    // again gets no second heading.
    auto partners = Options(ReportType::kIndividual, {kSectionsThomas, kSectionsThomas});
    partners->m_FamilyIndividualMode = 2;
    KeyPersonSections::PrepareSections(*partners, doc, false);
    std::vector<int> keys;
    for (const SectionRow& row : Rows(*partners)) {
        EXPECT_EQ(row.type, CRepSection::kKeyPerson);
        // The list holds the keys of the rows before this one, so a count above 0 means a person
        // got a second heading.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), row.key), 0) << row.key;
        keys.push_back(row.key);
    }
    // Thomas alone would make one key; asking for three proves that partners were really added and
    // the check for repeats had something to test.
    EXPECT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.front(), kSectionsThomas);
}

TEST_F(KeyPersonSectionsTest, AFamilyReportAboutNobodyKeepsOneDefaultSection)
{
    auto options = Options(ReportType::kFamily, {});
    // Starts at 1 so that the 0 checked at the end shows that the call has reset it.
    options->m_ReportSubtype = 1;
    AddSection(*options, CRepSection::kKeyPerson, kSectionsStranger, QStringLiteral("Old"));
    // Without a chosen person even the index goes, unlike in the reports above, where it is kept
    // behind the people's sections.
    AddSection(*options, CRepSection::kIndex, 0);
    KeyPersonSections::PrepareSections(*options, doc, false);
    ASSERT_EQ(options->m_Sections.size(), 1u);
    const CRepSection& only = *options->m_Sections.front();
    EXPECT_EQ(only.m_SectionType, CRepSection::kKeyPerson);
    EXPECT_EQ(only.m_KeyId, 0);
    EXPECT_TRUE(only.m_Title.isEmpty());
    EXPECT_TRUE(only.m_nFlags & CRepSection::kFlagDefault);
    EXPECT_EQ(options->m_ReportSubtype, 0);
}

TEST_F(KeyPersonSectionsTest, AMissingQueryFileIsPassedOverWithoutAWord)
{
    // The negative member belongs to the query file named below, and this test creates no file at
    // that path.
    auto options = Options(ReportType::kIndividual, {-1, kSectionsWilliam});
    options->GetLineage().m_MemberNames = {dir.filePath(QStringLiteral("gone.tqy"))};
    // Handed in to catch any message, since an empty list is part of what is checked.
    QStringList errors;
    KeyPersonSections::PrepareSections(*options, doc, false, &errors);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(Rows(*options), (std::vector<SectionRow>{{CRepSection::kKeyPerson, kSectionsWilliam, 0}}));
    // The entry number of William is his place in the selection.
    options->m_SectionTitlePattern = QStringLiteral("[KEYNUM]");
    // Titles have to be forced here, because the heading already exists from the first run and
    // would otherwise keep its title. The result is 2 although William's is the only section: the
    // entry that yielded nobody still counts as the first.
    KeyPersonSections::PrepareSections(*options, doc, true);
    EXPECT_EQ(options->m_Sections.front()->m_Title, QStringLiteral("2"));
}

} // namespace
