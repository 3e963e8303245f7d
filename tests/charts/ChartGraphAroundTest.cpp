// Charts made from the family graph loaded only around their chosen people
// come out as from the whole graph: the same boxes with the same texts,
// families, partners, levels and places, and the same links, for every kind;
// kinds that search the whole family still get the whole graph.
#include "ChartFamilies.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartKinds.h"
#include "charts/ChartLink.h"
#include "charts/ChartStyleSet.h"

#include <QStringList>

namespace {

class ChartGraphAroundTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        // Families whose partner is entered as unknown (-1), one before and
        // one inside the lines charted, so that the placeholders' numbers
        // must follow the whole file's count; a second marriage of an
        // ancestor; a child link to a family that has no row.
        exec("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (50, 'Olga /Moss/', 'F'), "
             "(51, 'Una /Moss/', 'F'), (52, 'Vera /Stone/', 'F'), (53, 'Walt /Stone/', 'M'), (54, 'Xena /Pine/', 'F')");
        exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (99, -1, 50), (140, -1, 15), (141, 7, -1), "
             "(142, 53, 54)");
        exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (50, 99), (15, 140), (7, 141), "
             "(53, 142), (54, 142)");
        exec("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (51, 99, 256), "
             "(52, 140, 256), (53, 141, 256), (53, 777, 256)");
    }
    void exec(const char* sql) { db->Execute(QString::fromUtf8(sql)); }

    // Generates the chart of the kind from the members; its description.
    QStringList generate(int kind, const QList<int>& members, const std::function<void(CChartOptionsDoc&)>& adjust = {})
    {
        CChartOptionsDoc options;
        SetChartKind(options, doc.get(), kind, members);
        if (adjust)
            adjust(options);
        CGenChartDoc chart(doc.get(), &options);
        MeasureBoxesAtOneSize(chart);
        EXPECT_TRUE(chart.Generate()) << allMessages().toStdString();
        return Describe(chart);
    }

    static QString IdOf(const CIndividualNode* node) { return node ? QString::number(node->m_ID) : QStringLiteral("-"); }

    // Each box: person, family, partner, level, flags, place and texts;
    // each link: type, ends and labels.
    static QStringList Describe(const CGenChartDoc& chart)
    {
        QStringList lines;
        for (const CDrawObj* object : chart.GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (!box)
                continue;
            QStringList texts;
            for (const auto& part : box->m_parts)
                texts.append(part->m_strLabel + part->m_strText);
            const PageRect r = box->m_position.Normalized();
            lines.append(QStringLiteral("box %1 family %2 partner %3 level %4 flags %5 at %6,%7,%8,%9: %10")
                             .arg(IdOf(box->m_pPerson), box->m_pFamily ? QString::number(box->m_pFamily->m_ID) : QStringLiteral("-"),
                                 IdOf(box->m_pPartner))
                             .arg(box->m_nLevel)
                             .arg(box->m_nBoxFlags)
                             .arg(r.left)
                             .arg(r.top)
                             .arg(r.right)
                             .arg(r.bottom)
                             .arg(texts.join(u'|')));
        }
        for (const auto& link : chart.Links()) {
            const auto* first = dynamic_cast<const CBox*>(link->m_pFirst);
            const auto* second = dynamic_cast<const CBox*>(link->m_pSecond);
            lines.append(QStringLiteral("link %1 %2>%3 [%4|%5]")
                             .arg(link->m_nType, 0, 16)
                             .arg(IdOf(first ? first->m_pPerson : nullptr), IdOf(second ? second->m_pPerson : nullptr),
                                 link->m_strFirstLabel, link->m_strSecondLabel));
        }
        return lines;
    }

    CFamilyGraph& graph() { return doc->FamilyGraph(); }
};

TEST_F(ChartGraphAroundTest, EachKindComesOutAsFromTheWholeGraph)
{
    const auto numbered = [](CChartOptionsDoc& options) { options.Value(CChartOptionsDoc::kValueSpouseBoxes) = 1; };
    struct Case
    {
        const char* what;
        int kind;
        QList<int> members;
        std::function<void(CChartOptionsDoc&)> adjust;
        bool partial; // the graph loaded around the members serves
    } cases[] = {
        {"descendants of Adam", ChartKind::kDescendant, {1}, {}, true},
        {"descendants of John, spouses in boxes of their own", ChartKind::kDescendant, {3}, numbered, true},
        {"ancestors of Tim", ChartKind::kAncestor, {15}, {}, true},
        {"ancestors of Walt, spouses in boxes of their own", ChartKind::kAncestor, {53}, numbered, true},
        {"ancestors and descendants of Peter", ChartKind::kConvergent, {8}, {}, true},
        {"descendants of two people", ChartKind::kDescendant, {30, 34}, {}, true},
        {"route between Luke and Ruth", ChartKind::kRelated, {12, 14}, {}, false},
        {"everyone", ChartKind::kEveryone, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole graph, built before the chart asks for it.
        graph().FreeFamilyGraph(true);
        ASSERT_TRUE(graph().BuildFamilyGraph(0, true));
        const QStringList whole = generate(c.kind, c.members, c.adjust);
        ASSERT_FALSE(whole.isEmpty());
        // The chart's own load, from a graph not built.
        graph().FreeFamilyGraph(true);
        const QStringList around = generate(c.kind, c.members, c.adjust);
        EXPECT_EQ(graph().IsPartial(), c.partial);
        EXPECT_EQ(graph().IsBuilt(), !c.partial);
        EXPECT_EQ(around, whole);
    }
}

TEST_F(ChartGraphAroundTest, ThePartHoldsTheLinesAndTheirFamiliesOnly)
{
    graph().FreeFamilyGraph(true);
    generate(ChartKind::kAncestor, {12});
    ASSERT_TRUE(graph().IsPartial());
    // Luke's ancestors and partners, with every member of their families:
    // Adam's second wife Lilith and her son Abel, Jane's son Walt by an
    // unknown husband, Luke's wife Sara and son Tim.
    for (const int id : {12, 8, 11, 3, 7, 1, 2, 5, 6, 4, 41, 53, 16, 15})
        EXPECT_NE(graph().FindIndividual(id), nullptr) << id;
    EXPECT_EQ(graph().FindIndividual(1)->m_SpouseFamilies.size(), 2u);
    EXPECT_EQ(graph().FindIndividual(7)->m_SpouseFamilies.size(), 2u);
    // Nobody further: Mary's husband, Abel's wife, Tim's daughter, Carl.
    for (const int id : {9, 21, 52, 30})
        EXPECT_EQ(graph().FindIndividual(id), nullptr) << id;
    // The whole graph replaces the part when asked for.
    ASSERT_TRUE(graph().BuildFamilyGraph(0, true));
    EXPECT_FALSE(graph().IsPartial());
    EXPECT_NE(graph().FindIndividual(30), nullptr);
}

TEST_F(ChartGraphAroundTest, RulesAndSelectionsThatNeedTheWholeGraphGetIt)
{
    struct Case
    {
        const char* what;
        QList<int> members;
        std::function<void(CChartOptionsDoc&)> adjust;
    } cases[] = {
        {"a style for one person", {3},
            [](CChartOptionsDoc& options) {
                options.StyleSets().resize(2);
                options.StyleSets()[1].m_nRuleKind = CChartStyleSet::kRulePerson;
                options.StyleSets()[1].m_nRuleId = 30;
            }},
        {"a member that is a saved query", {3, -1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        graph().FreeFamilyGraph(true);
        CChartOptionsDoc options;
        SetChartKind(options, doc.get(), ChartKind::kDescendant, c.members);
        if (c.adjust)
            c.adjust(options);
        CGenChartDoc chart(doc.get(), &options);
        chart.BuildChart();
        EXPECT_FALSE(graph().IsPartial());
        EXPECT_TRUE(graph().IsBuilt());
    }
}

TEST_F(ChartGraphAroundTest, AChartKeepsItsPeopleWhenTheGraphIsLoadedAgain)
{
    graph().FreeFamilyGraph(true);
    CChartOptionsDoc options;
    SetChartKind(options, doc.get(), ChartKind::kAncestor, {15});
    CGenChartDoc first(doc.get(), &options);
    MeasureBoxesAtOneSize(first);
    ASSERT_TRUE(first.Generate());
    ASSERT_TRUE(graph().IsPartial());
    const QStringList before = Describe(first);
    // Another chart around other people, then the whole graph: the first
    // chart's boxes still name their people and families.
    generate(ChartKind::kDescendant, {30});
    ASSERT_TRUE(graph().BuildFamilyGraph(0, true));
    EXPECT_EQ(Describe(first), before);
    for (const CDrawObj* object : first.GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID == 7) {
            EXPECT_EQ(box->m_pPerson->m_SpouseFamilies.size(), 2u);
        }
}

TEST_F(ChartGraphAroundTest, ThePartsKeptComeToNoMoreThanTheWholeGraph)
{
    // Each chart keeps the part of the one before; once they would hold
    // more people than the file, the whole graph is loaded and kept.
    graph().FreeFamilyGraph(true);
    int parts = 0;
    for (int i = 0; i < 10 && (i == 0 || graph().IsPartial()); ++i) {
        generate(ChartKind::kDescendant, {1});
        parts += graph().IsPartial() ? 1 : 0;
    }
    EXPECT_GE(parts, 1);
    EXPECT_FALSE(graph().IsPartial());
    EXPECT_TRUE(graph().IsBuilt());
    generate(ChartKind::kAncestor, {12});
    EXPECT_TRUE(graph().IsBuilt());
    // Once the document freed the graph, charts load parts again.
    graph().FreeFamilyGraph(true);
    generate(ChartKind::kAncestor, {12});
    EXPECT_TRUE(graph().IsPartial());
}

} // namespace
