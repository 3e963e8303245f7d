// Couples whose partners each stand in a line of their own are family
// pairs, even where one partner's box was first made beside the other:
// two brothers marrying two sisters in the sample family.
#include "ChartFamilies.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartRecords.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class PartnerBoxPairsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
    }
    // Boxes 100 x 50.
    void generate(int kind, const QList<int>& members, int arrangement)
    {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(kind);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), kind);
        options->GetLineage().m_Members = members;
        options->Value(13) = arrangement;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart->Generate());
    }
    QList<int> pairs() const
    {
        QList<int> out;
        for (const CFamilyNode* family : chart->FamilyPairs())
            out.append(family->m_ID);
        std::sort(out.begin(), out.end());
        return out;
    }
    const CBox* boxOf(int id) const
    {
        for (const CDrawObj* object : chart->GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID == id)
                return box;
        return nullptr;
    }
    // Left edges of the people's boxes; -1 for a person without a box.
    std::map<int, int> lefts(const QList<int>& ids) const
    {
        std::map<int, int> out;
        for (const int id : ids) {
            const CBox* box = boxOf(id);
            out[id] = box ? box->m_position.Normalized().left : -1;
        }
        return out;
    }
    int top(int id) const
    {
        const CBox* box = boxOf(id);
        return box ? box->m_position.Normalized().top : -1;
    }

    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
};

} // namespace

TEST_F(PartnerBoxPairsTest, BrothersMarryingSistersArePairsInEitherArrangement)
{
    // Everyone related to Jack: Ben and Dan stand under Carl and Dora, Fay
    // and Gail under Hugo and Iris. Each wife's box was first made beside
    // her husband; in her parents' line it is a box of her own, and both
    // marriages are family pairs (so are Adam and Eve, and the cousins
    // Seth and Lea). Spouses seen only beside their partner stay partner
    // boxes.
    const struct {
        int arrangement;
        std::map<int, int> lefts; // Hugo, Iris, Carl, Dora; Fay, Gail, Ben, Dan
        std::pair<int, int> together;
        std::pair<int, int> apart;
    } cases[] = {
        // Side by side: Hugo's tree, then Carl's; Gail and Dan face each
        // other, Ben and Fay cannot as well.
        {0, {{34, 90}, {35, 220}, {30, 350}, {31, 480}, {36, 25}, {37, 155}, {32, 415}, {33, 285}}, {37, 33}, {36, 32}},
        // Compact: Hugo's tree moved into Carl's, beside Ben: Fay beside
        // him.
        {1, {{34, 1130}, {35, 1260}, {30, 1390}, {31, 1520}, {36, 1195}, {37, 1065}, {32, 1325}, {33, 1455}}, {36, 32},
            {37, 33}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrangement);
        generate(CChartOptionsDoc::kEveryone, {38}, c.arrangement);
        EXPECT_EQ(pairs(), (QList<int>{101, 122, 123, 130}));
        for (const int id : {32, 33, 36, 37, 41, 42}) {
            SCOPED_TRACE(id);
            ASSERT_NE(boxOf(id), nullptr);
            EXPECT_FALSE(boxOf(id)->m_nBoxFlags & CGenChartDoc::kBoxSecondary);
            EXPECT_TRUE(boxOf(id)->m_nBoxFlags & CGenChartDoc::kBoxCoupled);
        }
        for (const int id : {7, 9, 11, 31, 35})
            EXPECT_TRUE(boxOf(id)->m_nBoxFlags & CGenChartDoc::kBoxSecondary) << id;
        EXPECT_EQ(lefts({34, 35, 30, 31, 36, 37, 32, 33}), c.lefts);
        // The two generations' rows.
        for (const int id : {34, 35, 30, 31})
            EXPECT_EQ(top(id), 25) << id;
        for (const int id : {36, 37, 32, 33})
            EXPECT_EQ(top(id), 105) << id;
        // Box width 100 and gap 30: partners side by side are 130 apart.
        const auto distance = [&](std::pair<int, int> couple) {
            return std::abs(lefts({couple.first})[couple.first] - lefts({couple.second})[couple.second]);
        };
        EXPECT_EQ(distance(c.together), 130);
        EXPECT_GT(distance(c.apart), 130);
    }
}

TEST_F(PartnerBoxPairsTest, CousinsEachInTheirOwnLineAreAPairOfTheDescendantChart)
{
    // Adam's descendants: Seth under John, Lea under Mary. Lea's box was
    // made beside Seth first; in Mary's line it is her own, and the couple
    // is a family pair that the layout brings together on one row.
    generate(CChartOptionsDoc::kDescendant, {1}, 0);
    EXPECT_TRUE(pairs().contains(130));
    const CBox* seth = boxOf(41);
    const CBox* lea = boxOf(42);
    ASSERT_TRUE(seth && lea);
    EXPECT_FALSE(seth->m_nBoxFlags & CGenChartDoc::kBoxSecondary);
    EXPECT_FALSE(lea->m_nBoxFlags & CGenChartDoc::kBoxSecondary);
    EXPECT_EQ(top(41), top(42));
    EXPECT_EQ(std::abs(lefts({41})[41] - lefts({42})[42]), 130);
    // Lea still hangs below her mother, Seth below his father.
    const auto* leaGroup = dynamic_cast<const CBoxGroup*>(lea->m_pGroup);
    const auto* mary = boxOf(4);
    ASSERT_TRUE(leaGroup && mary);
    ASSERT_NE(leaGroup->Parent(), nullptr);
    EXPECT_EQ(leaGroup->Parent()->m_pHead, mary);
}
