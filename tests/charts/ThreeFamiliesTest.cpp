// A man with three wives and children of every kind of parentage: the
// links of his charts as goldens, with the family numbers at his end of
// each couple and child line and the relationship labels of adopted,
// fostered and placeholder-parent children.
#include "ChartFamilies.h"
#include "ThreeFamiliesChart.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartRecords.h"

#include <QStringList>

namespace {

class ThreeFamiliesTest : public ThreeFamiliesChartTest
{
protected:
    ThreeFamiliesTest() : ThreeFamiliesChartTest(false) {}

    // "child 12-1 'adopted' '2'" or "couple 1-3 '2' ''" for every link,
    // by the people at its ends, sorted.
    QStringList linkRows() const
    {
        QStringList rows;
        for (const auto& link : chart->Links()) {
            const auto* a = dynamic_cast<const CBox*>(link->m_pFirst);
            const auto* b = dynamic_cast<const CBox*>(link->m_pSecond);
            const QString kind = (link->m_nType & CLink::kParentChild) ? QStringLiteral("child")
                : link->IsCouple()                                     ? QStringLiteral("couple")
                                                                       : QStringLiteral("other");
            QString marks;
            if (link->m_nType & CLink::kPatternA)
                marks += QStringLiteral(" dashed");
            if (link->m_nType & CLink::kPatternB)
                marks += QStringLiteral(" dash-dot");
            rows.append(QStringLiteral("%1 %2-%3 '%4' '%5'%6")
                            .arg(kind)
                            .arg(a && a->m_pPerson ? a->m_pPerson->m_ID : 0)
                            .arg(b && b->m_pPerson ? b->m_pPerson->m_ID : 0)
                            .arg(link->m_strFirstLabel, link->m_strSecondLabel, marks));
        }
        rows.sort();
        return rows;
    }

};

} // namespace

TEST_F(ThreeFamiliesTest, DescendantChartLinks)
{
    // Ann and Beth have no other family: they are shown in Paul's box, so
    // only Cora's couple line is drawn, with Paul's family number 3 at his
    // end. Each child line carries Paul's number of the family at the
    // parents' end; the relationship labels at the child's end: none for
    // Bob and for Eve (a birth link, whatever its codes), the bare word
    // for a child adopted by both, the prefix for one parent or a
    // placeholder father.
    generate(CChartOptionsDoc::kDescendant, {1});
    const QStringList golden = {
        QStringLiteral("child 11-1 '' '1'"),
        QStringLiteral("child 12-1 'adopted' '2'"),
        QStringLiteral("child 13-1 'parent 1: foster' '2'"),
        QStringLiteral("child 14-1 '' '2'"),
        QStringLiteral("child 15-1 'father: adopted' '3'"),
        QStringLiteral("child 16-1 'mother: step' '3'"),
        QStringLiteral("couple 1-4 '3' ''"),
    };
    EXPECT_EQ(linkRows(), golden) << linkRows().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ThreeFamiliesTest, EveryoneChartHasAllThreeCoupleLines)
{
    // Everyone: each wife has a box of her own and her couple line,
    // numbered 1, 2 and 3 at Paul's end and not at hers (she has one
    // family). Ann's and Beth's children hang from both parents (the
    // labels of the child's end on both lines, the family number only on
    // Paul's); Cora's children hang from Paul alone here.
    // With the everyone chart's doubled levels the second of each row of
    // three or more childless children hangs one level lower from a
    // junction point (0): Cid below Beth, Fred below Paul; the family
    // number stays at the parent's end.
    generate(CChartOptionsDoc::kEveryone, {1});
    const QStringList golden = {
        QStringLiteral("child 0-1 '' '3'"),
        QStringLiteral("child 0-3 '' ''"),
        QStringLiteral("child 11-1 '' '1'"),
        QStringLiteral("child 11-2 '' ''"),
        QStringLiteral("child 12-1 'adopted' '2'"),
        QStringLiteral("child 12-3 'adopted' ''"),
        QStringLiteral("child 13-0 'parent 1: foster' ''"),
        QStringLiteral("child 13-1 'parent 1: foster' '2'"),
        QStringLiteral("child 14-1 '' '2'"),
        QStringLiteral("child 14-3 '' ''"),
        QStringLiteral("child 15-0 'father: adopted' ''"),
        QStringLiteral("child 16-1 'mother: step' '3'"),
        QStringLiteral("couple 1-3 '2' ''"),
        QStringLiteral("couple 1-4 '3' ''"),
        QStringLiteral("couple 2-1 '' '1'"),
    };
    EXPECT_EQ(linkRows(), golden) << linkRows().join(QLatin1Char('\n')).toStdString();
    // Display mode 5: the lines of children with a relationship are drawn
    // in the second pattern as well; mode 2: the first pattern and no
    // label. Eve's birth line stays plain either way.
    struct Mode {
        int mode;
        const char* cid;
        const char* eve;
        const char* gus;
    };
    const Mode modes[] = {
        {5, "child 12-1 'adopted' '2' dash-dot", "child 14-1 '' '2'", "child 16-1 'mother: step' '3' dash-dot"},
        {2, "child 12-1 '' '2' dashed", "child 14-1 '' '2'", "child 16-1 '' '3' dashed"},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.mode);
        generate(CChartOptionsDoc::kEveryone, {1}, m.mode);
        const QStringList rows = linkRows();
        EXPECT_TRUE(rows.contains(QString::fromLatin1(m.cid))) << rows.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(rows.contains(QString::fromLatin1(m.eve)));
        EXPECT_TRUE(rows.contains(QString::fromLatin1(m.gus)));
        EXPECT_TRUE(rows.contains(QStringLiteral("couple 1-3 '2' ''"))); // couples unmarked
    }
}

TEST_F(ThreeFamiliesTest, SpousesInBoxesOfTheirOwnInTheDescendantChart)
{
    // Spouse boxes on: Ann and Beth, shown in Paul's box before, get boxes
    // beside his (Cora's already stands on his right: the next on the
    // left, the third on the right again), each with a couple line that
    // carries Paul's number of the family; their families leave his box
    // unless partner option A keeps them there.
    for (const int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kDescendant);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kDescendant);
        options->GetLineage().m_Members = {1};
        options->Value(CChartOptionsDoc::kValueSpouseBoxes) = 1;
        options->Value(83) = keep;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart->Generate());
        QStringList couples;
        for (const QString& row : linkRows())
            if (row.startsWith(QStringLiteral("couple")))
                couples.append(row);
        couples.sort();
        EXPECT_EQ(couples, (QStringList{QStringLiteral("couple 1-3 '2' ''"), QStringLiteral("couple 1-4 '3' ''"),
                               QStringLiteral("couple 2-1 '' '1'")}));
        const CBox* paul = chart->BoxOf(doc->FamilyGraph().FindIndividual(1));
        ASSERT_NE(paul, nullptr);
        for (const int family : {201, 202}) {
            const bool listed = std::any_of(paul->m_families.begin(), paul->m_families.end(),
                [family](const CFamilyNode* f) { return f->m_ID == family; });
            EXPECT_EQ(listed, keep == 1) << family;
        }
        const auto* group = dynamic_cast<const CBoxGroup*>(paul->m_pGroup);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->m_LeftSides.size(), 1);
        ASSERT_EQ(group->m_RightSides.size(), 2);
        const auto personOf = [](const CBoxGroup* side) {
            const auto* box = dynamic_cast<const CBox*>(side->m_pHead);
            return box && box->m_pPerson ? box->m_pPerson->m_ID : 0;
        };
        EXPECT_EQ(personOf(group->m_RightSides[0]), 4);
        EXPECT_EQ(personOf(group->m_LeftSides[0]), 2);
        EXPECT_EQ(personOf(group->m_RightSides[1]), 3);
        // Every wife stands on Paul's level, none overlapping another box.
        for (const int wife : {2, 3, 4}) {
            const CBox* box = chart->BoxOf(doc->FamilyGraph().FindIndividual(wife));
            ASSERT_NE(box, nullptr) << wife;
            EXPECT_EQ(box->m_position.Normalized().top, paul->m_position.Normalized().top) << wife;
        }
    }
}
