// Level compaction of ancestor charts: a level whose boxes, and those of
// every level after it, stand clear of the level before along the row
// slides into that level's band by the smaller of the two depths.
#include "ChartFamilies.h"

#include "charts/ChartRecords.h"

#include <array>
#include <map>

namespace {

class ChartLevelCompactionTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
    }

    // Jack's ancestors, boxes 100 x 50: Jack on level 2 below his parents
    // Ben and Fay, and their parents on level 0.
    std::unique_ptr<CGenChartDoc> Generate(CChartOptionsDoc& options, int compact, int placement)
    {
        options.SetDefaults(CChartOptionsDoc::kAncestor);
        options.m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kAncestor);
        options.GetLineage().m_Members = {38};
        options.Value(36) = compact;
        options.Value(CChartOptionsDoc::kValueSiblingOrder) = placement;
        auto chart = std::make_unique<CGenChartDoc>(doc.get(), &options);
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        if (!chart->Generate())
            return nullptr;
        return chart;
    }

    static CDrawObj* BoxOfPerson(const CGenChartDoc& chart, int id)
    {
        for (CDrawObj* object : chart.GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID == id)
                return object;
        return nullptr;
    }
};

} // namespace

TEST_F(ChartLevelCompactionTest, ALevelClearOfTheOneBeforeSlidesIntoItsBand)
{
    // Jack moved along his row clear of his parents' boxes and laid out
    // again: with compaction (parents placed over their children), his
    // level rises into his parents' band by a box depth; theirs does not
    // move, for Ben stands under his own parents. Without compaction, or
    // with another placement, nothing rises.
    struct Case {
        int compact;
        int placement;
        bool rises;
    };
    const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compact * 10 + c.placement);
        CChartOptionsDoc options;
        const auto chart = Generate(options, c.compact, c.placement);
        ASSERT_TRUE(chart);
        ASSERT_EQ(chart->LevelCount(), 3);
        CDrawObj* jack = BoxOfPerson(*chart, 38);
        CDrawObj* ben = BoxOfPerson(*chart, 32);
        CDrawObj* carl = BoxOfPerson(*chart, 30);
        ASSERT_TRUE(jack && ben && carl);
        const int jackTop = jack->m_position.Normalized().top;
        const int benTop = ben->m_position.Normalized().top;
        const double total = chart->m_GenOffsets[3];
        // As generated, Jack stands under Ben: nothing rises.
        EXPECT_EQ(jackTop - benTop, 50 + chart->m_nThirdSpacing);
        int end = 0;
        for (const CDrawObj* object : chart->GetObjects())
            if (dynamic_cast<const CBox*>(object) && object->m_nLevel == 1)
                end = std::max(end, object->m_nPageX + object->m_nWidth);
        jack->m_nPageX = end + 200;
        ASSERT_TRUE(chart->Layout(false));
        const int rise = c.rises ? 50 : 0;
        EXPECT_EQ(jack->m_position.Normalized().top, jackTop - rise);
        EXPECT_EQ(ben->m_position.Normalized().top, benTop);
        EXPECT_EQ(carl->m_position.Normalized().top, BoxOfPerson(*chart, 31)->m_position.Normalized().top);
        EXPECT_DOUBLE_EQ(chart->m_GenOffsets[3], total - rise);
        if (c.rises) {
            // Everybody of levels 1 and 2 moved clear of level 0, Jack
            // under Ben again: level 2 does not fit, and the compaction
            // stops there although level 1 would.
            int levelZeroEnd = 0;
            for (const CDrawObj* object : chart->GetObjects())
                if (dynamic_cast<const CBox*>(object) && object->m_nLevel == 0)
                    levelZeroEnd = std::max(levelZeroEnd, object->m_nPageX + object->m_nWidth);
            for (CDrawObj* object : chart->GetObjects())
                if (dynamic_cast<const CBox*>(object) && object->m_nLevel >= 1)
                    object->m_nPageX += levelZeroEnd + 1000;
            jack->m_nPageX = ben->m_nPageX;
            ASSERT_TRUE(chart->Layout(false));
            EXPECT_EQ(jack->m_position.Normalized().top, jackTop);
            EXPECT_EQ(ben->m_position.Normalized().top, benTop);
            EXPECT_DOUBLE_EQ(chart->m_GenOffsets[3], total);
        }
        // No two boxes overlap.
        std::vector<PageRect> rects;
        for (const CDrawObj* object : chart->GetObjects())
            if (dynamic_cast<const CBox*>(object))
                rects.push_back(object->m_position.Normalized());
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].left < rects[j].right && rects[j].left < rects[i].right
                    && rects[i].top < rects[j].bottom && rects[j].top < rects[i].bottom);
    }
}

TEST_F(ChartLevelCompactionTest, CompactingOneLevelByTheTables)
{
    // Three levels of depths 50, 30 and 40; objects by row span. Level 2
    // fits beside level 1 only when every object of levels 2 on stands
    // clear of level 1's; the rise is the smaller depth; a reversed chart
    // moves the levels before instead.
    CChartOptionsDoc options;
    options.SetDefaults(CChartOptionsDoc::kAncestor);
    CGenChartDoc chart(nullptr, &options);
    std::vector<std::unique_ptr<CDrawObj>> objects;
    const auto object = [&](int level, int x, int width) {
        objects.push_back(std::make_unique<CDrawObj>());
        objects.back()->m_nLevel = level;
        objects.back()->m_nPageX = x;
        objects.back()->m_nWidth = width;
        return objects.back().get();
    };
    struct Case {
        std::vector<std::array<int, 3>> boxes; // level, x, width
        bool inverted;
        int level;
        bool fits;
        std::vector<double> offsets;
    };
    const Case cases[] = {
        // Level 1 at 0..100, level 2 at 100..200 (touching): fits, rises 30.
        {{{0, 0, 100}, {1, 0, 100}, {2, 100, 100}}, false, 2, true, {0, 60, 70, 80}},
        // Overlapping by one unit: no.
        {{{0, 0, 100}, {1, 0, 100}, {2, 99, 100}}, false, 2, false, {0, 60, 100, 110}},
        // Level 2 clear, but for level 1 a level-2 object meets level 0.
        {{{0, 0, 100}, {1, 150, 100}, {2, 50, 80}}, false, 1, false, {0, 60, 100, 110}},
        // Level 1 and everything after clear of level 0: rises 30.
        {{{0, 0, 100}, {1, 150, 100}, {2, 300, 80}}, false, 1, true, {0, 30, 70, 80}},
        // Reversed: the levels before move instead.
        {{{0, 0, 100}, {1, 0, 100}, {2, 100, 100}}, true, 2, true, {-30, 30, 100, 80}},
        // A hidden object takes no room.
        {{{0, 0, 100}, {1, 0, 100}, {2, 50, 100}}, false, 2, true, {0, 60, 70, 80}},
        // Touching on the other side still fits.
        {{{0, 0, 100}, {1, 100, 100}, {2, 0, 100}}, false, 2, true, {0, 60, 70, 80}},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(n);
        objects.clear();
        chart.m_GenOrder.clear();
        for (const auto& [level, x, width] : c.boxes)
            chart.m_GenOrder.append(object(level, x, width));
        if (n == 5)
            objects[1]->SetHidden(true);
        chart.m_GenFirst = {0, 1, 2, 3, 3};
        chart.m_GenDepths = {50, 30, 40, 0, 0};
        chart.m_GenOffsets = {0, 60, 100, 110, 0};
        options.m_bInverted = c.inverted;
        chart.m_nLevelCount = 3;
        EXPECT_EQ(chart.CompactLevel(c.level), c.fits);
        EXPECT_EQ(std::vector<double>(chart.m_GenOffsets.begin(), chart.m_GenOffsets.begin() + 4), c.offsets);
    }
}
