// The texts a box shows for people of the sample family under the content
// settings a user picks most: names only; dates and places; everything with
// citations. Private items and the living rule on the same people.
#include "support/SampleDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "platform/db/DbDatabase.h"

namespace {

// Each part as "label|text[marks]", one a line.
QString SampleBoxText(const CBox& box)
{
    // A part with no label still gets its bar, and the brackets appear only when there are marks.
    // A name gives "|William Hartwell"; a part with nothing but marks gives "|[male]". A box with
    // no parts gives an empty string.
    QStringList lines;
    for (const auto& part : box.m_parts) {
        QString line = part->m_strLabel + QLatin1Char('|') + part->m_strText;
        if (!part->m_strMarks.isEmpty())
            line += QLatin1Char('[') + part->m_strMarks + QLatin1Char(']');
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// A test calls Settings, changes single options if it needs to, then calls Fill and compares the
// returned text. Settings resets both content groups, so changes made before it are lost.
class SampleBoxContentsTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        chartOptions.m_pDatabaseDoc = &doc;
    }
    // The box of the person with the family (0: none), filled.
    QString Fill(int id, int familyId = 0)
    {
        // The graph is built by the first call of a test and reused after that. Rows a test
        // inserts must therefore be in the database before its first Fill.
        if (!doc.FamilyGraph().FindIndividual(id)) {
            EXPECT_TRUE(doc.FamilyGraph().BuildFamilyGraph(0, true));
        }
        CIndividualNode* person = doc.FamilyGraph().FindIndividual(id);
        // The returned words make the caller's comparison fail with a readable text instead of
        // using a null pointer.
        if (!person)
            return QStringLiteral("no person");
        CFamilyNode* family = familyId ? doc.FamilyGraph().FindFamily(familyId) : nullptr;
        // The mark stays on the node after the call, so later cases of the same test find it
        // already set.
        person->m_WalkMarks |= CIndividualNode::kInScope;
        if (family) {
            // A family may lack either parent, hence the null check.
            for (CIndividualNode* spouse : {family->m_pFather, family->m_pMother}) {
                if (spouse)
                    spouse->m_WalkMarks |= CIndividualNode::kInScope;
            }
        }
        // The node outlives this call, so the flag has to be cleared as well as set:
        // LivingPersonByEachRule fills person 3 first as living and then as not living.
        if (living)
            person->m_DateFlags |= CIndividualNode::kLiving;
        else
            person->m_DateFlags &= ~CIndividualNode::kLiving;
        CBox box(person, family, 0, &chartOptions, &chart);
        chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
        box.BuildSections();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a QString.
        EXPECT_TRUE(box.FillParts());
        return SampleBoxText(box);
    }
    // Content settings: 0 names only, 1 dates and places, 2 everything with citations.
    void Settings(int which)
    {
        CChartStyleSet& style = chartOptions.StyleSets()[0];
        // The partner gets the same content as the person, so a couple's box lists the same kinds
        // of lines for both.
        for (CChartStyleSet::Content* group : {&style.m_person, &style.m_partner}) {
            *group = {};
            group->NameFlags = 0x08;
            group->EventFlags = 0;
            // The levels build on each other: setting 2 passes through here too, keeps EventFlags
            // 0x400 and then widens EventParts from 0x16 to 0x3E.
            if (which >= 1) {
                group->EventFlags = 0x400;
                group->EventParts = 0x16;
            }
            if (which >= 2) {
                group->NameFlags = 0x08 | 0x40;
                group->EventParts = 0x3E;
                group->DetailFlags = 0x02 | 0x04 | 0x800;
                group->NoteFlags = 0x08 | 0x20 | 0x40;
            }
        }
        // These two belong to the options and not to a content group, so the reset above does not
        // reach them; both are written for every setting.
        chartOptions.m_nLegendPlacement = which >= 2 ? 1 : 0;
        chartOptions.Value(125) = which >= 2 ? 1 : 0;
    }

    CChartOptionsDoc chartOptions;
    // Holds the address of chartOptions, so it is declared after it and destroyed before it.
    CGenChartDoc chart{&doc, &chartOptions};
    bool living = false;
};

TEST_F(SampleBoxContentsTest, ThreeContentSettings)
{
    struct Case {
        int settings;
        int person;
        int family;
        const char* text;
    };
    const Case cases[] = {
        {0, 3, 0, "|William Hartwell"},
        {0, 3, 2, "|William Hartwell\n|Margaret Fenn"},
        {1, 3, 0, "|William Hartwell\nb. |3\u00a0Feb 1877 Ashby de la Zouch, Leicestershire, England\nm. |9\u00a0Jun 1902 Leicester, Leicestershire, England\nd. |28\u00a0Aug 1950 Leicester, Leicestershire, England"},
        {1, 3, 2, "|William Hartwell\nb. |3\u00a0Feb 1877 Ashby de la Zouch, Leicestershire, England\nm. |9\u00a0Jun 1902 Leicester, Leicestershire, England\nd. |28\u00a0Aug 1950 Leicester, Leicestershire, England\n|Margaret Fenn\nb. |12\u00a0Oct 1880 Leicester, Leicestershire, England\nm. |9\u00a0Jun 1902 Leicester, Leicestershire, England\nd. |5\u00a0May 1961 Leicester, Leicestershire, England"},
        {2, 3, 0, "|William Hartwell\nID |3\nSex |male\nb. |3\u00a0Feb 1877 Ashby de la Zouch, Leicestershire, England[1]\nm. |9\u00a0Jun 1902 Leicester, Leicestershire, England\nd. |28\u00a0Aug 1950 Leicester, Leicestershire, England"},
        {2, 3, 2, "|William Hartwell\nID |3\nSex |male\nb. |3\u00a0Feb 1877 Ashby de la Zouch, Leicestershire, England[1]\nm. |9\u00a0Jun 1902 Leicester, Leicestershire, England\nd. |28\u00a0Aug 1950 Leicester, Leicestershire, England\n|Margaret Fenn\nID |4\nSex |female\nb. |12\u00a0Oct 1880 Leicester, Leicestershire, England\nm. |9\u00a0Jun 1902 Leicester, Leicestershire, England\nd. |5\u00a0May 1961 Leicester, Leicestershire, England"},
        {2, 1, 1, "|Thomas Hartwell\nID |1\nSex |male\nb. |14\u00a0Mar 1851 Ashby de la Zouch, Leicestershire, England[1]\nm. |18\u00a0Apr 1876 Ashby de la Zouch, Leicestershire, England\nd. |2\u00a0Nov 1922 Ashby de la Zouch, Leicestershire, England\n|Eliza Brook\nID |2\nSex |female\nb. |6\u00a0Jun 1855 Loughborough, Leicestershire, England\nm. |18\u00a0Apr 1876 Ashby de la Zouch, Leicestershire, England\nd. |19\u00a0Jan 1930 Ashby de la Zouch, Leicestershire, England"},
    };
    for (const Case& c : cases) {
        // The digits name the failing case: settings 2, person 3, family 2 trace as 232.
        SCOPED_TRACE(c.settings * 100 + c.person * 10 + c.family);
        Settings(c.settings);
        // The cases share one chart, and each expected text counts its citations from [1].
        chart.m_CitationNumbers.clear();
        EXPECT_EQ(Fill(c.person, c.family), QString::fromUtf8(c.text));
    }
}

TEST_F(SampleBoxContentsTest, PrivateEventAndAttribute)
{
    // Flags 8 marks the row private: the residence and Hosier should come and go with the option
    // below, while Carter, with 0, shows both times.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Date], [Sort Date], [Text], [Flags]) "
                               "VALUES (9001, 'RESI', 3, '1911', 0, 'Quorn', 8), "
                               "(9002, 'OCCU', 3, '', 0, 'Hosier', 8), (9003, 'OCCU', 3, '', 0, 'Carter', 0)"));
    // Occupations are attributes.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label]) "
                               "VALUES ('OCCU', 9, 0, 1024, 'occ.')"));
    // The tag row was written straight to the database, so the tables are reloaded before a box
    // needs the label "occ."
    ASSERT_TRUE(doc.ReloadLookupTables());
    Settings(1);
    chartOptions.StyleSets()[0].m_person.EventFlags = 0x200;
    // MARR is not listed, so no marriage line is expected. OCCU is not listed either, yet its
    // lines are expected after the events, and the residence comes before the birth: the list does
    // not set the order.
    chartOptions.StyleSets()[0].m_person.EventTags = QStringLiteral("BIRT;RESI;DEAT;");
    chartOptions.StyleSets()[0].m_person.EventParts = 0x36;
    chartOptions.StyleSets()[0].m_person.DetailFlags = 0x02;
    chartOptions.Value(CChartOptionsDoc::kValueIncludePrivate) = 0;
    EXPECT_EQ(Fill(3), QStringLiteral("|William Hartwell\nb. |3\u00a0Feb 1877 Ashby de la Zouch, Leicestershire, England\nd. |28\u00a0Aug 1950 Leicester, Leicestershire, England\nocc. |Carter"));
    chartOptions.Value(CChartOptionsDoc::kValueIncludePrivate) = 1;
    // Only the option changed since the last Fill; the new box picks it up without the graph being
    // rebuilt.
    EXPECT_EQ(Fill(3), QStringLiteral("|William Hartwell\nresi |1911; Quorn\nb. |3\u00a0Feb 1877 Ashby de la Zouch, Leicestershire, England\nd. |28\u00a0Aug 1950 Leicester, Leicestershire, England\nocc. |Hosier\nocc. |Carter"));
}

TEST_F(SampleBoxContentsTest, LivingPersonByEachRule)
{
    // The fullest content, so that each mode has the most to hide.
    Settings(2);
    living = true;
    // Mode 1 keeps everything, mode 2 the name and ID, modes 3 and 4 only the sex, as the mark of
    // a part with empty label and text.
    const std::pair<int, const char*> cases[] = {
        {1, "|William Hartwell\nID |3\nSex |male\nb. |3\u00a0Feb 1877 Ashby de la Zouch, Leicestershire, England[1]\nm. |9\u00a0Jun 1902 Leicester, Leicestershire, England\nd. |28\u00a0Aug 1950 Leicester, Leicestershire, England"},
        {2, "|William Hartwell\nID |3"},
        {3, "|[male]"},
        {4, "|[male]"},
    };
    for (const auto& [mode, text] : cases) {
        SCOPED_TRACE(mode);
        chartOptions.Value(CChartOptionsDoc::kValueDetailMode) = mode;
        chart.m_CitationNumbers.clear();
        EXPECT_EQ(Fill(3), QString::fromUtf8(text));
    }
    // Not living: every mode shows everything.
    living = false;
    // Mode 3 stands for the others here: it left only the sex while the person was living.
    chartOptions.Value(CChartOptionsDoc::kValueDetailMode) = 3;
    EXPECT_EQ(Fill(3), QStringLiteral("|William Hartwell\nID |3\nSex |male\nb. |3\u00a0Feb 1877 Ashby de la Zouch, Leicestershire, England[1]\nm. |9\u00a0Jun 1902 Leicester, Leicestershire, England\nd. |28\u00a0Aug 1950 Leicester, Leicestershire, England"));
}

} // namespace
