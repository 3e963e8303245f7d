// Further styles reach the boxes their rules pick: a person rule styles that
// person's box (and the partner part of a spouse's box), an event-type rule
// styles the event's line and then the whole box; the rest keep the base.
#include "database/OpenDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"

namespace {

constexpr quint32 kBaseFill = 0x00FFFFFF;
constexpr quint32 kVeteranFill = 0x000000C0;
constexpr quint32 kMillerFill = 0x0000C000;

class BoxStyleKeysTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        run("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date]) VALUES "
            "(1, 'John /Smith/', 'M', 185001010), (2, 'Mary /Brown/', 'F', 185505050), "
            "(3, 'Tom /Smith/', 'M', 188001010)");
        run("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2)");
        run("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10)");
        run("INSERT INTO [Event Tags] ([ID], [Tag], [Language], [Class], [Flags], [Chart Label], [Name]) VALUES "
            "(501, 'BIRT', 0, 0, 0, 'b.', 'Birth'), (502, 'OCCU', 0, 0, 0, 'occ.', 'Occupation')");
        run("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) "
            "VALUES (100, 'BIRT', 1, 0, '1 JAN 1850', 0, 0, '', 0), "
            "(101, 'BIRT', 3, 0, '2 FEB 1880', 0, 0, '', 0), (102, 'OCCU', 3, 0, '1900', 0, 0, 'Miller', 0)");
        ASSERT_TRUE(doc->ReloadLookupTables());
        ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
        for (int id : {1, 2, 3}) {
            CIndividualNode* node = doc->FamilyGraph().FindIndividual(id);
            ASSERT_TRUE(node);
            node->m_WalkMarks |= CIndividualNode::kInScope;
        }
        chartOptions.m_pDatabaseDoc = doc.get();
        CChartStyleSet& base = chartOptions.StyleSets()[0];
        base.m_person = {};
        base.m_person.NameFlags = 0x08;
        base.m_person.EventFlags = 0x400;
        base.m_person.EventParts = 0x06; // label and date
        base.m_partner = base.m_person;
        base.m_crFill = kBaseFill;
        base.m_nSetMask |= CChartStyleSet::kMarkFill;
    }
    void run(const char* sql) { db->Execute(QString::fromLatin1(sql)); }
    CIndividualNode* node(int id) { return doc->FamilyGraph().FindIndividual(id); }
    // A rule style that holds nothing but what a test gives it.
    static CChartStyleSet RuleStyle(int kind, int ruleId, const QString& name)
    {
        CChartStyleSet style;
        style.SetDefaults(0, true, true);
        style.m_nSetMask = 0;
        style.m_person = {-1, QString(), -1, QString(), -1, QString(), -1, -1};
        style.m_partner = style.m_person;
        style.m_nRuleKind = kind;
        style.m_nRuleId = ruleId;
        style.m_strName = name;
        return style;
    }
    // The box's lines as "label|text", after the chart took its styles.
    QString Fill(CBox& box)
    {
        box.BuildSections();
        EXPECT_TRUE(box.FillParts());
        QStringList lines;
        for (const auto& part : box.m_parts)
            lines.append(part->m_strLabel + QLatin1Char('|') + part->m_strText);
        return lines.join(QLatin1Char('\n'));
    }
    void Generate()
    {
        chart.ResetStyleSets();
        chart.ApplyStyleKeyEntries();
    }

    CChartOptionsDoc chartOptions;
    CGenChartDoc chart{doc.get(), &chartOptions};
};

TEST_F(BoxStyleKeysTest, APersonRuleStylesThatPersonsBoxAndTheSpousesPartnerPart)
{
    CChartStyleSet veteran = RuleStyle(CChartStyleSet::kRulePerson, 2, QStringLiteral("Mary"));
    veteran.m_crFill = kVeteranFill;
    veteran.m_nSetMask |= CChartStyleSet::kMarkFill;
    veteran.m_personExtras.FixedTexts = {QStringLiteral("Veteran")};
    veteran.m_partnerExtras.FixedTexts = {QStringLiteral("Married a veteran")};
    chartOptions.StyleSets().push_back(veteran);
    Generate();
    EXPECT_EQ(chartOptions.StyleSets()[1].m_nKeyBit, CChartStyleSet::kFirstKeyBit);
    EXPECT_TRUE(node(2)->m_Attributes & CChartStyleSet::kFirstKeyBit);
    EXPECT_FALSE(node(1)->m_Attributes & CChartStyleSet::kFirstKeyBit);
    EXPECT_FALSE(node(3)->m_Attributes & CChartStyleSet::kFirstKeyBit);

    CBox mary(node(2), nullptr, 0, &chartOptions, &chart);
    EXPECT_EQ(Fill(mary), QStringLiteral("|Mary Brown\n|Veteran"));
    EXPECT_EQ(mary.Style().m_crFill, kVeteranFill);

    // Her husband's own part keeps the base; his box's partner part (her)
    // takes the style's partner texts.
    CBox john(node(1), chart.DatabaseDoc()->FamilyGraph().FindFamily(10), 0, &chartOptions, &chart);
    const QString johnText = Fill(john);
    EXPECT_EQ(john.Style().m_crFill, kBaseFill);
    EXPECT_TRUE(johnText.startsWith(QStringLiteral("|John Smith\nb. |1 JAN 1850\n|Mary Brown"))) << johnText.toStdString();
    EXPECT_TRUE(johnText.contains(QStringLiteral("|Married a veteran"))) << johnText.toStdString();
    EXPECT_FALSE(johnText.contains(QStringLiteral("|Veteran"))) << johnText.toStdString();

    CBox tom(node(3), nullptr, 0, &chartOptions, &chart);
    EXPECT_EQ(Fill(tom), QStringLiteral("|Tom Smith\nocc. |1900\nb. |2 FEB 1880"));
    EXPECT_EQ(tom.Style().m_crFill, kBaseFill);

    // The next chart from options without the rule leaves no bit behind.
    chartOptions.StyleSets().pop_back();
    Generate();
    EXPECT_FALSE(node(2)->m_Attributes & CChartStyleSet::kFirstKeyBit);
    CBox again(node(2), nullptr, 0, &chartOptions, &chart);
    EXPECT_EQ(Fill(again), QStringLiteral("|Mary Brown"));
    EXPECT_EQ(again.Style().m_crFill, kBaseFill);
}

TEST_F(BoxStyleKeysTest, AnEventTypeRuleStylesItsLineAndThenTheBox)
{
    CChartStyleSet miller = RuleStyle(CChartStyleSet::kRuleEventType, 502, QStringLiteral("Occupation"));
    miller.m_person.EventParts = 0x22; // label and text, no date
    miller.m_crFill = kMillerFill;
    miller.m_nSetMask |= CChartStyleSet::kMarkFill;
    miller.m_personExtras.FixedTexts = {QStringLiteral("Tradesman")};
    chartOptions.StyleSets().push_back(miller);
    Generate();
    EXPECT_EQ(chart.TagStyleNumbers(QStringLiteral("OCCU")), QList<int>{1});
    EXPECT_EQ(chart.TagStyleNumbers(QStringLiteral("BIRT")), QList<int>{});
    EXPECT_EQ(chartOptions.StyleSets()[1].m_nKeyBit, 0u) << "an event rule gives no key bit";

    CBox tom(node(3), nullptr, 0, &chartOptions, &chart);
    // The occupation line shows what the event's style asks (its text, not
    // its date); the birth line keeps the base; the fixed text of the style
    // follows, as the rest of the section takes that style.
    EXPECT_EQ(Fill(tom), QStringLiteral("|Tom Smith\nocc. |Miller\nb. |2 FEB 1880\n|Tradesman"));
    EXPECT_EQ(tom.m_styleNumbers, QList<int>{1});
    EXPECT_EQ(tom.Style().m_crFill, kMillerFill);
    const CBoxPart& occupation = *tom.m_parts.at(1);
    const CBoxPart& birth = *tom.m_parts.at(2);
    EXPECT_NE(occupation.m_nStyleIndex, birth.m_nStyleIndex);
    EXPECT_EQ(tom.StyleAt(occupation.m_nStyleIndex).m_crFill, kMillerFill);

    // Someone without the event keeps the base style.
    CBox john(node(1), nullptr, 0, &chartOptions, &chart);
    EXPECT_EQ(Fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850"));
    EXPECT_EQ(john.m_styleNumbers, QList<int>{});
    EXPECT_EQ(john.Style().m_crFill, kBaseFill);

    // A private occupation left out styles nothing.
    run("UPDATE [Events] SET [Flags] = 8 WHERE [ID] = 102");
    CBox hidden(node(3), nullptr, 0, &chartOptions, &chart);
    EXPECT_EQ(Fill(hidden), QStringLiteral("|Tom Smith\nb. |2 FEB 1880"));
    EXPECT_EQ(hidden.Style().m_crFill, kBaseFill);
}

TEST_F(BoxStyleKeysTest, BuiltInClassesUseTheGraphsBitsAndMissingQueriesAreReported)
{
    // The men's class: the sex bit the graph gives.
    CChartStyleSet men = RuleStyle(CChartStyleSet::kRuleList, -102, QStringLiteral("Men"));
    men.m_crFill = kVeteranFill;
    men.m_nSetMask |= CChartStyleSet::kMarkFill;
    chartOptions.StyleSets().push_back(men);
    CChartStyleSet query = RuleStyle(CChartStyleSet::kRuleList, 0, QStringLiteral("/nowhere/gone.tqy"));
    chartOptions.StyleSets().push_back(query);
    // A person who is not in the family graph gives no bit.
    CChartStyleSet stranger = RuleStyle(CChartStyleSet::kRulePerson, 99, QStringLiteral("Stranger"));
    chartOptions.StyleSets().push_back(stranger);
    messages().Clear();
    Generate();
    EXPECT_EQ(chartOptions.StyleSets()[1].m_nKeyBit, 16u);
    EXPECT_EQ(chartOptions.StyleSets()[2].m_nKeyBit, 0u);
    EXPECT_EQ(chartOptions.StyleSets()[3].m_nKeyBit, 0u);
    EXPECT_EQ(chart.m_MissingStyleQueries, QStringList{QStringLiteral("/nowhere/gone.tqy")});
    EXPECT_EQ(allMessages().count(QStringLiteral("/nowhere/gone.tqy could not be found")), 1) << allMessages().toStdString();
    CBox john(node(1), nullptr, 0, &chartOptions, &chart);
    Fill(john);
    EXPECT_EQ(john.Style().m_crFill, kVeteranFill);
    CBox mary(node(2), nullptr, 0, &chartOptions, &chart);
    Fill(mary);
    EXPECT_EQ(mary.Style().m_crFill, kBaseFill);
}

// A rule whose every detail (or every event) is unchecked takes them off
// the boxes it styles, where "not set" would have kept the base's.
TEST_F(BoxStyleKeysTest, ARuleWithEveryDetailUncheckedTakesTheDetailsOff)
{
    CChartStyleSet& base = chartOptions.StyleSets()[0];
    base.m_person.DetailFlags = 0x800; // the sex
    base.m_partner = base.m_person;
    struct Case {
        const char* what;
        int details;
        int events;
        const char* mary;
    } const cases[] = {
        {"details unchecked", 0, -1, "|Mary Brown"},
        {"events unchecked", -1, 0, "|Mary Brown\nSex |female"},
        {"both unchecked", 0, 0, "|Mary Brown"},
        {"nothing set", -1, -1, "|Mary Brown\nSex |female"},
    };
    run("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) "
        "VALUES (103, 'BIRT', 2, 0, '5 MAY 1855', 0, 0, '', 0)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chartOptions.StyleSets().resize(1);
        CChartStyleSet plain = RuleStyle(CChartStyleSet::kRulePerson, 2, QStringLiteral("Mary"));
        plain.m_person.DetailFlags = c.details;
        plain.m_person.EventFlags = c.events;
        chartOptions.StyleSets().push_back(plain);
        Generate();
        CBox mary(node(2), nullptr, 0, &chartOptions, &chart);
        QString expected = QString::fromLatin1(c.mary);
        if (c.events != 0)
            expected += QStringLiteral("\nb. |5 MAY 1855");
        EXPECT_EQ(Fill(mary), expected);
        // Someone the rule does not pick keeps the base's details and events.
        CBox tom(node(3), nullptr, 0, &chartOptions, &chart);
        EXPECT_EQ(Fill(tom), QStringLiteral("|Tom Smith\nSex |male\nocc. |1900\nb. |2 FEB 1880"));
    }
}

} // namespace
