// Each builder of a box section's content alone, on a small family: the
// parts it appends and nothing else, and the section context the builders
// share.
#include "database/OpenDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "charts/content/BoxContentBuilders.h"
#include "charts/content/BoxContentContext.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "foundation/Calendars.h"
#include "layout/DrawMediaObj.h"

#include <QDate>

namespace {

// Loads one couple with a birth, a marriage, two attributes, flags and notes; a test then sets
// content flags in the first style set and runs one builder on a fresh box. Google Test makes a
// new fixture object for each test, so changed options do not carry over.
class BoxContentBuildersTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        // Fixes the age: from 1 January 1850 to 24 November 2025 is 175 full years, as
        // DetailsAlone expects.
        SetFixedToday(QDate(2025, 11, 24));
        OpenDocumentTest::SetUp();
        run("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date]) VALUES "
            "(1, 'John /Smith/', 'M', 185001010), (2, 'Mary /Brown/', 'F', 185505050)");
        run("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2)");
        run("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10)");
        run("INSERT INTO [Place Names] ([ID], [Place ID], [Name]) VALUES (11, 1, 'Ayr')");
        // Events 102 and 103 share a tag and differ in text and Flags; AttributesAlone expects
        // Miller only once private items are included.
        run("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) "
            "VALUES (100, 'BIRT', 1, 0, '1 JAN 1850', 0, 11, 'at home', 0), "
            "(101, 'MARR', 1, 2, '1875', 0, 11, '', 0), (102, 'TSTOCCU', 1, 0, '', 0, 0, 'Farmer', 0), "
            "(103, 'TSTOCCU', 1, 0, '', 0, 0, 'Miller', 8)");
        run("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label]) VALUES "
            "('BIRT', 0, 0, 0, 'b.'), ('MARR', 0, 2, 0, 'm.'), ('TSTOCCU', 0, 0, 1152, 'occ.')");
        run("INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Language], [Name]) VALUES "
            "(1, 1, 'RECENT', 0, 'Recent'), (3, 3, 'TWIN', 0, 'Twin')");
        // The Twin link goes in before Recent, yet FlagsAlone expects Recent first, so the output
        // does not follow the order of these rows.
        run("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 3), (1, 1)");
        // One note each for the person, the family and the birth event, with different texts, so
        // an expected string shows which of them a builder took.
        run("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
            "('I', 1, 'G', 'Farmer all his life.'), ('F', 10, 'G', 'Married in a storm.'), "
            "('E', 100, 'G', 'Born in the old house.')");
        // The rows were written by plain SQL, so the lookup tables and the graph have to be loaded
        // again before the nodes are fetched.
        ASSERT_TRUE(doc->ReloadLookupTables());
        ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
        john = doc->FamilyGraph().FindIndividual(1);
        mary = doc->FamilyGraph().FindIndividual(2);
        family = doc->FamilyGraph().FindFamily(10);
        ASSERT_TRUE(john && mary && family);
        // Both partners need this mark: without it on Mary the family section has no context, as
        // the last test shows.
        john->m_WalkMarks |= CIndividualNode::kInScope;
        mary->m_WalkMarks |= CIndividualNode::kInScope;
        chartOptions.m_pDatabaseDoc = doc.get();
        chartOptions.Value(62) = 1; // notes as plain text
        // Starts from empty content, so a builder sees only the flags its test sets.
        person() = {};
        partner() = {};
    }
    void TearDown() override
    {
        OpenDocumentTest::TearDown();
        // The fixed date is not part of the fixture object, so it has to be reset or later tests
        // would inherit it.
        SetFixedToday(QDate());
    }
    void run(const char* sql) { db->Execute(QString::fromLatin1(sql)); }
    // These return references into the options. The chart takes the styles over in buildAlone, so
    // a test changes them before that call.
    CChartStyleSet::Content& person() { return chartOptions.StyleSets()[0].m_person; }
    CChartStyleSet::Content& partner() { return chartOptions.StyleSets()[0].m_partner; }
    CChartStyleSet& style() { return chartOptions.StyleSets()[0]; }

    // The parts one builder alone appends for a section of the person's box
    // (with the family, a person section and a family section), one line
    // each: "kind:label|text".
    QString buildAlone(BoxContentBuilder builder, int sectionIndex = 0, bool withFamily = false)
    {
        // Replaces the box on each call, so the parts listed come from one builder, and pointers
        // into the previous box are no longer valid.
        box = std::make_unique<CBox>(john, withFamily ? family : nullptr, 0, &chartOptions, &chart);
        chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
        // The sections have to exist before a context can be asked for by index.
        box->BuildSections();
        const auto context = BoxContentContext::ForSection(*box, sectionIndex);
        if (!context)
            return QStringLiteral("<no context>");
        builder(*context);
        QStringList lines;
        // Lists the parts of the whole box, not just of the section. Kind 2 with the label "Sex "
        // and the text "male" reads "2:Sex |male".
        for (const auto& part : box->m_parts)
            lines.append(QStringLiteral("%1:%2|%3").arg(part->Kind()).arg(part->m_strLabel, part->m_strText));
        return lines.join(QLatin1Char('\n'));
    }
    // Searches the box left by the last buildAlone call, so that call must have been made with the
    // family. The mask takes the section type out of m_nKind; -1 means no family section.
    int familySection()
    {
        for (size_t i = 0; i < box->m_sections.size(); ++i)
            if ((box->m_sections[i]->m_nKind & CBoxSection::kKindMask) == CBoxSection::kFamily)
                return int(i);
        return -1;
    }

    CChartOptionsDoc chartOptions;
    // Declared after the options it points to and before the box that points to it, so destruction
    // runs box, chart, options.
    CGenChartDoc chart{doc.get(), &chartOptions};
    std::unique_ptr<CBox> box;
    CIndividualNode* john = nullptr;
    CIndividualNode* mary = nullptr;
    CFamilyNode* family = nullptr;
};

TEST_F(BoxContentBuildersTest, NamesAlone)
{
    // 0x08 asks for the name, 0x40 for the person's id and 0x80 for the family's. The flags
    // combine, as 0x48 shows, but the id alone takes the place of the name: kind 1 and no label.
    struct Case
    {
        int nameFlags;
        const char* text;
    } cases[] = {
        {0x08, "1:|John Smith"},
        {0x48, "1:|John Smith\n2:ID |1"},
        {0x40, "1:|1"},
        {0x88, "1:|John Smith\n2:FID |10"},
        {0, ""},
    };
    person().EventFlags = 0x200; // events are not the name builder's
    person().EventTags = QStringLiteral("BIRT;");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameFlags);
        person().NameFlags = c.nameFlags;
        EXPECT_EQ(buildAlone(BuildNameParts, 0, true), QString::fromLatin1(c.text));
    }
    // A living person under the relationship-word rule is named by his sex.
    john->m_DateFlags |= CIndividualNode::kLiving;
    chartOptions.Value(BoxContentContext::kOptDetailMode) = 3;
    person().NameFlags = 0x08;
    EXPECT_EQ(buildAlone(BuildNameParts), QStringLiteral("1:|[male]"));
}

TEST_F(BoxContentBuildersTest, DetailsAlone)
{
    // Four flags give four parts in a fixed order; generation and relation keep their label even
    // with an empty text.
    person().DetailFlags = 0x400 | 0x800 | 0x1000 | 0x2000;
    EXPECT_EQ(buildAlone(BuildDetailParts), QStringLiteral("2:Age |175\n2:Sex |male\n2:Generation |\n2:Relation |"));
    person().DetailFlags = 0x800;
    EXPECT_EQ(buildAlone(BuildDetailParts), QStringLiteral("2:Sex |male"));
    // A family section has no details of its own.
    person().DetailFlags = 0x400;
    // Run only to make a box with a family section, so that familySection has something to find.
    buildAlone(BuildNameParts, 0, true);
    // An empty result, not "<no context>", shows that the section has a subject and the builder
    // simply adds nothing. The index is worked out before buildAlone replaces the box.
    EXPECT_EQ(buildAlone(BuildDetailParts, familySection(), true), QString());
}

TEST_F(BoxContentBuildersTest, EventsAlone)
{
    person().EventFlags = 0x200;
    // Both tags are asked for throughout; the section decides which one appears.
    person().EventTags = QStringLiteral("BIRT;MARR;");
    person().EventParts = 0x36;
    person().NoteFlags = 0x20;
    // The second part is the note of event 100, asked for by NoteFlags 0x20.
    EXPECT_EQ(buildAlone(BuildEventParts), QStringLiteral("2:b. |1 JAN 1850 Ayr; at home\n2:|Born in the old house."));
    // The couple's marriage belongs to the family section, which it marks.
    EXPECT_EQ(buildAlone(BuildEventParts, 0, true), QStringLiteral("2:b. |1 JAN 1850 Ayr; at home\n2:|Born in the old house."));
    const int section = familySection();
    ASSERT_GE(section, 0);
    // Still false after the person section was built. The index stays good for the next box, which
    // has the same person and family.
    EXPECT_FALSE(box->m_sections[size_t(section)]->m_nFlags & CBoxSection::kHasMarriage);
    EXPECT_EQ(buildAlone(BuildEventParts, section, true), QStringLiteral("2:m. |1875 Ayr"));
    EXPECT_TRUE(box->m_sections[size_t(section)]->m_nFlags & CBoxSection::kHasMarriage);
    // No event flags: nothing.
    person().EventFlags = 0;
    EXPECT_EQ(buildAlone(BuildEventParts), QString());
}

TEST_F(BoxContentBuildersTest, AttributesAlone)
{
    person().DetailFlags = 0x02;
    EXPECT_EQ(buildAlone(BuildAttributeParts), QStringLiteral("2:occ. |Farmer"));
    // The private attribute only with private items.
    chartOptions.Value(CChartOptionsDoc::kValueIncludePrivate) = 1;
    // The option stays on for the rest of the test, which is why Miller also appears in the named
    // case below.
    EXPECT_EQ(buildAlone(BuildAttributeParts), QStringLiteral("2:occ. |Farmer\n2:occ. |Miller"));
    // Named in the detail items instead of all of them.
    person().DetailFlags = 0x10;
    person().DetailItems = QStringLiteral(";TSTOCCU;");
    EXPECT_EQ(buildAlone(BuildAttributeParts), QStringLiteral("2:occ. |Farmer\n2:occ. |Miller"));
    // John has no event with this tag, so the filter leaves nothing.
    person().DetailItems = QStringLiteral(";RESI;");
    EXPECT_EQ(buildAlone(BuildAttributeParts), QString());
}

TEST_F(BoxContentBuildersTest, FlagsAlone)
{
    person().DetailFlags = 0x04;
    // All flags share one part, separated by two spaces.
    EXPECT_EQ(buildAlone(BuildFlagParts), QStringLiteral("8:|Recent  Twin"));
    person().DetailFlags = 0x200;
    // In the detail items a flag is named by its tag after a percent sign, between semicolons.
    person().DetailItems = QStringLiteral(";%TWIN;");
    EXPECT_EQ(buildAlone(BuildFlagParts), QStringLiteral("8:|Twin"));
    person().DetailFlags = 0;
    EXPECT_EQ(buildAlone(BuildFlagParts), QString());
}

TEST_F(BoxContentBuildersTest, FixedTextsAndIconsAlone)
{
    // The texts are joined into one part with single spaces; the trailing space of the second and
    // the empty third leave no trace in the result.
    style().m_personExtras.FixedTexts = {QStringLiteral("Born free"), QStringLiteral("and "), QString()};
    EXPECT_EQ(buildAlone(BuildFixedTextParts), QStringLiteral("8:|Born free and"));
    // A family section shows none.
    buildAlone(BuildNameParts, 0, true);
    EXPECT_EQ(buildAlone(BuildFixedTextParts, familySection(), true), QString());

    // The empty first name gives no part and the other two give one each, though IconNumbers has
    // only two entries.
    style().m_personExtras.IconFiles = {QString(), QStringLiteral("missing.ico"), QStringLiteral("other.ico")};
    style().m_personExtras.IconNumbers = {0, 2};
    EXPECT_EQ(buildAlone(BuildIconParts), QStringLiteral("64:|\n64:|"));
    ASSERT_EQ(box->m_parts.size(), 2u);
    for (const auto& part : box->m_parts) {
        EXPECT_TRUE(part->m_pPicture);
        EXPECT_EQ(part->m_nContentOrder, chartOptions.PartPriorityTable().at(BoxContentContext::kCatFixed));
    }
    // Icons carry a picture but do not set this flag; the media picture in PictureAlone does.
    EXPECT_FALSE(box->m_nBoxFlags & CBox::kHasPictures);
}

TEST_F(BoxContentBuildersTest, NotesAlone)
{
    person().NoteFlags = 0x08;
    EXPECT_EQ(buildAlone(BuildNoteParts), QStringLiteral("2:|Farmer all his life."));
    // Both note flags are on, yet the family section shows only the family's note.
    person().NoteFlags = 0x08 | 0x40;
    buildAlone(BuildNameParts, 0, true);
    EXPECT_EQ(buildAlone(BuildNoteParts, familySection(), true), QStringLiteral("2:|Married in a storm."));
    // The research note flag finds no research note.
    person().NoteFlags = 0x80;
    EXPECT_EQ(buildAlone(BuildNoteParts), QString());
}

TEST_F(BoxContentBuildersTest, PictureAlone)
{
    // Three candidates: a picture that is not primary, a primary picture, and a primary item of
    // another media type linked last. Only the second fits both tests.
    run("INSERT INTO [Multimedia] ([ID], [Name], [Media Type], [File Name]) VALUES "
        "(5, 'Portrait', 1, 'portrait.jpg'), (6, 'Grave', 1, 'grave.jpg'), (7, 'Letter', 2, 'letter.pdf')");
    run("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) VALUES "
        "('I', 1, 5, 0), ('I', 1, 6, 1), ('I', 1, 7, 1)");
    // Without a picture place the box shows none.
    EXPECT_EQ(buildAlone(BuildPicturePart), QString());
    // This 6 is the picture place, checked through m_nPicturePlace below; that it equals the media
    // id of the chosen picture is chance.
    style().m_personPictures[0] = 6;
    EXPECT_EQ(buildAlone(BuildPicturePart), QStringLiteral("32:|"));
    ASSERT_EQ(box->m_parts.size(), 1u);
    ASSERT_TRUE(box->m_parts[0]->m_pPicture);
    // The primary picture, not the document linked as primary after it.
    EXPECT_EQ(box->m_parts[0]->m_pPicture->m_nMediaId, 6);
    EXPECT_EQ(box->m_parts[0]->m_nPicturePlace, 6);
    EXPECT_TRUE(box->m_nBoxFlags & CBox::kHasPictures);
}

TEST_F(BoxContentBuildersTest, ContextOfASectionWithoutItsSubject)
{
    // Built by hand instead of through buildAlone, as only the sections are needed and no builder
    // should run.
    box = std::make_unique<CBox>(john, family, 0, &chartOptions, &chart);
    chart.ResetStyleSets();
    box->BuildSections();
    const int section = familySection();
    ASSERT_GE(section, 0);
    EXPECT_TRUE(BoxContentContext::ForSection(*box, section));
    // The partner left the chart: the family section has no subject.
    mary->m_WalkMarks &= ~CIndividualNode::kInScope;
    EXPECT_FALSE(BoxContentContext::ForSection(*box, section));
    EXPECT_FALSE(box->BuildSectionContent(section));
    // An index one past the end and a negative one give no context instead of reading outside the
    // list.
    EXPECT_FALSE(BoxContentContext::ForSection(*box, int(box->m_sections.size())));
    EXPECT_FALSE(BoxContentContext::ForSection(*box, -1));
}

} // namespace
