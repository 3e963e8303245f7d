// The legend explains the event abbreviations the chart's boxes show: those
// of shown event lines, attribute lines and blank event lines, in the tag
// list's order, each once; none for events a box leaves out or shows without
// its label.
#include "database/OpenDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartLegend.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"

namespace {

class ChartAbbreviationsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        run("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date]) VALUES "
            "(1, 'John /Smith/', 'M', 185001010), (2, 'Mary /Brown/', 'F', 185505050)");
        run("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2)");
        run("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10)");
        run("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label], [Name]) VALUES "
            "('BIRT', 0, 0, 0, 'b.', 'Birth'), ('DEAT', 0, 0, 0, 'd.', 'Death'), "
            "('OCCU', 0, 0, 1024, 'occ.', 'Occupation'), ('RESI', 0, 0, 0, '', 'Residence')");
        run("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label], [Name], [Directional], "
            "[Secondary], [Class Reverse], [Chart Label Reverse], [Name Reverse]) VALUES "
            "('TSTGIFT', 0, 0, 0, 'gave', 'Gift given', 1, 2, 0, 'received', 'Gift received')");
        run("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) "
            "VALUES (100, 'BIRT', 1, 0, '1 JAN 1850', 0, 0, '', 0), (101, 'DEAT', 1, 0, '1900', 0, 0, '', 0), "
            "(102, 'OCCU', 1, 0, '', 0, 0, 'Miller', 0), (103, 'RESI', 1, 0, '1880', 0, 0, '', 0), "
            "(104, 'TSTGIFT', 2, 1, '1870', 0, 0, '', 0)");
        ASSERT_TRUE(doc->ReloadLookupTables());
        ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
        john = doc->FamilyGraph().FindIndividual(1);
        mary = doc->FamilyGraph().FindIndividual(2);
        ASSERT_TRUE(john && mary);
        john->m_WalkMarks |= CIndividualNode::kInScope;
        mary->m_WalkMarks |= CIndividualNode::kInScope;
        chartOptions.m_pDatabaseDoc = doc.get();
        CChartStyleSet::Content& person = chartOptions.StyleSets()[0].m_person;
        person = {};
        person.NameFlags = 0x08;
        person.EventFlags = 0x200;
        person.EventTags = QStringLiteral("BIRT;RESI;TSTGIFT;");
        person.EventParts = 0x06;
    }
    void run(const char* sql) { db->Execute(QString::fromLatin1(sql)); }
    CChartStyleSet::Content& person() { return chartOptions.StyleSets()[0].m_person; }
    QString fill(CIndividualNode* node)
    {
        CBox box(node, nullptr, 0, &chartOptions, &chart);
        chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
        box.BuildSections();
        EXPECT_TRUE(box.FillParts());
        QStringList lines;
        for (const auto& part : box.m_parts)
            lines.append(part->m_strLabel + QLatin1Char('|') + part->m_strText);
        return lines.join(QLatin1Char('\n'));
    }
    // The legend's key rows as "key|description".
    QStringList LegendKeys(bool show = true)
    {
        CChartLegend legend(&chartOptions, &chart);
        legend.m_settings.showAbbreviations = show;
        legend.BuildContent();
        QStringList keys;
        for (const auto& row : legend.Rows()) {
            if (row->m_nFlags != CChartLegend::kRowTitle)
                keys.append(row->m_strLabel + QLatin1Char('|') + row->m_strText);
        }
        return keys;
    }

    CChartOptionsDoc chartOptions;
    CGenChartDoc chart{doc.get(), &chartOptions};
    CIndividualNode* john = nullptr;
    CIndividualNode* mary = nullptr;
};

TEST_F(ChartAbbreviationsTest, RowsForTheLabelsShown)
{
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850\nreceived |1870\nresi |1880"));
    // Death is not chosen; a residence shows its tag, not an abbreviation.
    // In the tag list's order (a reverse form sorts by its "!").
    EXPECT_EQ(LegendKeys(), (QStringList{QStringLiteral("received |Gift received"), QStringLiteral("b. |Birth")}));
    EXPECT_EQ(LegendKeys(false), QStringList{}) << "the switch off shows none";

    // Mary's side of the gift adds its own form; John's rows stay once.
    EXPECT_EQ(fill(mary), QStringLiteral("|Mary Brown\ngave |1870"));
    fill(john);
    EXPECT_EQ(LegendKeys(), (QStringList{QStringLiteral("received |Gift received"), QStringLiteral("b. |Birth"),
                                QStringLiteral("gave |Gift given")}));

    // Filling the chart's boxes again starts from none.
    ASSERT_TRUE(chart.FillBoxes());
    EXPECT_EQ(LegendKeys(), QStringList{});
}

TEST_F(ChartAbbreviationsTest, LabelsLeftOutAreNotExplained)
{
    // Without labels on event lines nothing is abbreviated.
    person().EventParts = 0x04;
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\n|1 JAN 1850\n|1870\n|1880"));
    EXPECT_EQ(LegendKeys(), QStringList{});

    // A chosen event that makes no line (nothing but its label, dropped).
    run("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label], [Name]) VALUES "
        "('BURI', 0, 0, 0, 'bur.', 'Burial')");
    run("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) "
        "VALUES (105, 'BURI', 1, 0, '', 0, 0, '', 0)");
    ASSERT_TRUE(doc->ReloadLookupTables());
    person().EventParts = 0x06;
    person().EventTags = QStringLiteral("BURI;");
    chartOptions.Value(63) = 1;
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith"));
    EXPECT_EQ(LegendKeys(), QStringList{});
    chartOptions.Value(63) = 0;
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nbur. |"));
    EXPECT_EQ(LegendKeys(), QStringList{QStringLiteral("bur. |Burial")});
}

TEST_F(ChartAbbreviationsTest, AttributeAndBlankLines)
{
    person().EventTags = QStringLiteral("BIRT;");
    person().DetailFlags = 0x02; // every attribute
    chartOptions.Value(64) = 1;  // blank lines for missing basic events
    run("DELETE FROM [Events] WHERE [ID] IN (100, 101)");
    const QString box = fill(john);
    EXPECT_TRUE(box.contains(QStringLiteral("occ. |Miller"))) << box.toStdString();
    const QStringList keys = LegendKeys();
    EXPECT_TRUE(keys.contains(QStringLiteral("occ. |Occupation"))) << keys.join(QLatin1Char(',')).toStdString();
    // The blank birth line's label is explained too.
    EXPECT_TRUE(box.contains(QStringLiteral("b. | "))) << box.toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("b. |Birth"))) << keys.join(QLatin1Char(',')).toStdString();
}

} // namespace

namespace {

// Name types of the further names shown are explained by their labels; a
// type without a label is not.
TEST_F(ChartAbbreviationsTest, NameTypesOfFurtherNames)
{
    run("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Class], [Flags], [Name], [Label], [Language], [Sequence]) "
        "VALUES (901, 'TSTBIRTH', 1, 0, 'Birth name', 'bn.', 0, 1), (902, 'TSTNICK', 5, 0, 'Nickname', 'nick.', 0, 2), "
        "(903, 'TSTALIAS', 2, 0, 'Alias', '', 0, 3)");
    run("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal], [Flags], [Sequence], [Type], [Surety]) "
        "VALUES (7, 1, 'John /Smith/', 1, 2, 1, 901, 0), (8, 1, 'Jack /Smith/', 0, 0, 2, 902, 0), "
        "(9, 1, 'Jon /Smyth/', 0, 0, 3, 903, 0)");
    ASSERT_TRUE(doc->ReloadLookupTables());
    person().EventFlags = 0;
    person().NameFlags = 0x0C; // names of classes above 4 only
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nNickname |Jack Smith"));
    EXPECT_EQ(LegendKeys(), QStringList{QStringLiteral("nick. |Nickname")});
    person().NameFlags = 0x09; // every further name
    fill(john);
    EXPECT_EQ(LegendKeys(), QStringList{QStringLiteral("nick. |Nickname")}) << "the shown name's type is not listed";
    ASSERT_TRUE(chart.FillBoxes());
    EXPECT_EQ(LegendKeys(), QStringList{});
}

// With 0x10 alone the name line shows the primary name row; a private one
// only with private items.
TEST_F(ChartAbbreviationsTest, NameLineFromThePrimaryRow)
{
    run("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal], [Flags], [Sequence], [Type], [Surety]) "
        "VALUES (7, 1, 'John /Smith/', 1, 0, 1, 0, 0), (8, 1, 'Johnny /Smithers/', 0, 2, 2, 0, 0)");
    person().EventFlags = 0;
    struct Case {
        int nameFlags;
        int rowFlags;
        int privateItems;
        const char* text;
    };
    const Case cases[] = {
        {0x08, 2, 0, "|John Smith"},
        {0x10, 2, 0, "|Johnny Smithers"},
        {0x10, 3, 0, "|John Smith"},
        {0x10, 3, 1, "|Johnny Smithers"},
        {0x10, 0, 0, "|John Smith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameFlags * 100 + c.rowFlags * 10 + c.privateItems);
        db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Flags] = ? WHERE [ID] = 8"), {c.rowFlags});
        person().NameFlags = c.nameFlags;
        chartOptions.Value(CChartOptionsDoc::kValueIncludePrivate) = c.privateItems;
        EXPECT_EQ(fill(john), QString::fromLatin1(c.text));
    }
}

} // namespace

// A role of an event (the event's type, an event template of its tag) labels
// the line with its own texts, by the label mode and the side of a two-way
// event the person stands on; the legend explains each role text shown.
class ChartRoleLabelsTest : public ChartAbbreviationsTest
{
protected:
    void SetUp() override
    {
        ChartAbbreviationsTest::SetUp();
        run("INSERT INTO [Event Templates] ([Tag], [Name], [Language], [Sequence], [Prompt], [Prompt Reverse], "
            "[Forward], [Reverse], [Brief Forward], [Brief Reverse], [Abbreviation Forward], [Abbreviation Reverse], "
            "[Flags]) VALUES ('TSTGIFT', 'Sponsor', 0, 1, 'Sponsor', 'Beneficiary', 'sponsored', 'was sponsored by', "
            "'sp.', '', 'spn.', 'bnf.', 0), ('BIRT', 'Twin', 0, 1, 'Twin', '', 'born a twin', '', '', '', '', '', 0)");
        run("UPDATE [Events] SET [Type] = 'Sponsor' WHERE [ID] = 104");
        ASSERT_TRUE(doc->ReloadLookupTables());
        person().EventTags = QStringLiteral("TSTGIFT;");
    }
};

TEST_F(ChartRoleLabelsTest, TheRoleTextsReplaceTheTagsByModeAndSide)
{
    struct Case
    {
        int mode;
        const char* mary; // the giving side: forward texts
        const char* john; // the receiving side: reverse texts
    };
    const Case cases[] = {
        {0, "spn. |1870", "bnf. |1870"},
        // Brief: the forward brief text; the reverse has none and falls
        // back to its chart text.
        {1, "sp. |1870", "bnf. |1870"},
        {2, "sponsored |1870", "was sponsored by |1870"},
        {3, "sponsored |1870", "bnf. |1870"},
    };
    for (const Case& c : cases) {
        chartOptions.Value(81) = c.mode;
        EXPECT_EQ(fill(mary), QStringLiteral("|Mary Brown\n") + QString::fromLatin1(c.mary)) << "mode " << c.mode;
        EXPECT_EQ(fill(john), QStringLiteral("|John Smith\n") + QString::fromLatin1(c.john)) << "mode " << c.mode;
    }
    // A role without texts of its own keeps the tag's label; an event of
    // another type than any role keeps it too.
    chartOptions.Value(81) = 0;
    person().EventTags = QStringLiteral("BIRT;TSTGIFT;");
    run("UPDATE [Events] SET [Type] = 'Twin' WHERE [ID] = 100");
    run("UPDATE [Events] SET [Type] = 'Stranger' WHERE [ID] = 104");
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850\nreceived |1870"));
}

TEST_F(ChartRoleLabelsTest, TheLegendExplainsEachRoleTextShownForwardFirst)
{
    chartOptions.Value(81) = 0;
    fill(john);
    EXPECT_EQ(LegendKeys(), QStringList{QStringLiteral("bnf. |Gift given - Beneficiary")})
        << "the reverse text shown; the tag's own label was not";
    fill(mary);
    EXPECT_EQ(LegendKeys(), (QStringList{QStringLiteral("spn. |Gift given - Sponsor"),
                                QStringLiteral("bnf. |Gift given - Beneficiary")}));
    EXPECT_EQ(LegendKeys(false), QStringList{});
    // Without labels on the lines no role text is shown or explained.
    ASSERT_TRUE(chart.FillBoxes());
    person().EventParts = 0x04;
    fill(mary);
    EXPECT_EQ(LegendKeys(), QStringList{});
    // A role whose tag is not in the tag list is explained by its prompt.
    person().EventParts = 0x06;
    run("UPDATE [Event Templates] SET [Tag] = 'TSTLOAN' WHERE [Name] = 'Sponsor'");
    run("UPDATE [Events] SET [Tag] = 'TSTLOAN' WHERE [ID] = 104");
    run("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label], [Name]) VALUES "
        "('TSTLOAN', 0, 0, 0, 'ln.', '')");
    ASSERT_TRUE(doc->ReloadLookupTables());
    person().EventTags = QStringLiteral("TSTLOAN;");
    EXPECT_EQ(fill(mary), QStringLiteral("|Mary Brown\nspn. |1870"));
    EXPECT_EQ(LegendKeys(), QStringList{QStringLiteral("spn. |Sponsor")});
}
