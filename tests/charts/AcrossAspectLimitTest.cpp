// The aspect limit of charts whose generations run across the page: the box
// text width is cut once so that the levels, each cut to it, leave out the
// part of the drawing's width beyond the limit.
#include "ChartFamilies.h"

#include "charts/Box.h"
#include "charts/ChartRecords.h"
#include "layout/Measurement.h"

#include <gtest/gtest.h>

TEST(AcrossAspectLimit, TextWidthFromTheLevelDepths)
{
    struct Case {
        const char* what;
        QList<int> sizes;
        qint64 excess;
        int least;
        int expected;
    };
    const Case cases[] = {
        // 600 deep, 450 left: at 175 the cut levels take 100 + 175 + 175.
        {"cut", {100, 200, 300}, 150, 0, 175},
        {"least too narrow to reach the room", {100, 200, 300}, 150, 120, 175},
        {"least at which the levels reach the room", {100, 200, 300}, 150, 150, 150},
        {"least beyond it", {100, 200, 300}, 150, 160, 160},
        {"one level", {400}, 100, 0, 300},
        {"equal levels", {200, 200}, 1, 0, 199},
        {"empty levels count", {0, 300, 0, 300}, 200, 0, 200},
        {"nothing left: never below 1", {100, 200, 300}, 600, 0, 1},
        {"no levels", {}, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CGenChartDoc::AcrossAspectTextWidth(c.sizes, c.excess, c.least), c.expected);
    }
}

namespace {

class AcrossAspectLimitChartTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
    }
    // Noah's ancestors with the generations running to the right. Every
    // box is 50 high and as wide as the box text width allows, 150 at
    // most: the levels' depths follow the text width.
    bool build(int limit)
    {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kAncestor);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kAncestor);
        options->GetLineage().m_Members = {40};
        options->Value(CChartOptionsDoc::kValueOrientation) = 1;
        options->Value(106) = limit;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        CChartOptionsDoc* read = options.get();
        chart->m_measureObject = [read](CDrawObj& object) {
            const int text = read->Value(89);
            const int width = text > 0 ? std::min(150, text / 10) : 150;
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + width, r.top + 50};
        };
        return chart->Generate();
    }
    int widestBox() const
    {
        int widest = 0;
        for (const CDrawObj* object : chart->GetObjects())
            if (dynamic_cast<const CBox*>(object) && !object->IsHidden())
                widest = std::max(widest, object->m_position.Normalized().Width());
        return widest;
    }
    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
};

} // namespace

TEST_F(AcrossAspectLimitChartTest, TheTextWidthIsCutOnceFromTheLevelDepths)
{
    ASSERT_TRUE(build(0));
    ASSERT_TRUE(options->m_bHorizontal);
    const int freeWidth = chart->m_nDrawingWidth;
    const int freeHeight = chart->m_nDrawingHeight;
    const int freeBox = widestBox();
    const int textWidth = options->Value(89);
    QList<int> depths;
    for (int level = 0; level < chart->LevelCount(); ++level)
        depths.append(chart->m_GenDepths[level]);
    ASSERT_GT(freeWidth, 0);
    ASSERT_GT(freeHeight, 0);

    // A limit that leaves the drawing three quarters of its width.
    const int limit = int(qint64(freeWidth) * 3 / 4 * 1000 / freeHeight);
    const qint64 excess = qint64(freeWidth) - qint64(freeHeight) * limit / 1000;
    ASSERT_GT(excess, 0);
    const int expected = std::max(CGenChartDoc::AcrossAspectTextWidth(depths, excess,
                                      options->Value(90) > 0 ? MeasureToDeviceUnits(options->Value(90), 1.0) : 0),
        std::max(1, MeasureToDeviceUnits(options->Value(90), 1.0)));

    ASSERT_TRUE(build(limit));
    EXPECT_EQ(options->Value(89), expected * 10);
    EXPECT_NE(options->Value(89), textWidth);
    EXPECT_LT(widestBox(), freeBox);
    EXPECT_EQ(widestBox(), expected);
    // The levels cut to the text width leave out the excess: the drawing
    // keeps within the limit, its rows as before.
    EXPECT_LE(chart->m_nDrawingWidth, qint64(freeHeight) * limit / 1000);
    EXPECT_GT(chart->m_nDrawingWidth, qint64(freeHeight) * limit / 1000 - chart->LevelCount());
    EXPECT_EQ(chart->m_nDrawingHeight, freeHeight);
    // No two boxes overlap after the cut.
    std::vector<PageRect> rects;
    for (const CDrawObj* object : chart->GetObjects())
        if (dynamic_cast<const CBox*>(object) && !object->IsHidden())
            rects.push_back(object->m_position.Normalized());
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].left < rects[j].right && rects[j].left < rects[i].right
                && rects[i].top < rects[j].bottom && rects[j].top < rects[i].bottom);

    // A limit the chart keeps already changes nothing.
    ASSERT_TRUE(build(100000));
    EXPECT_EQ(chart->m_nDrawingWidth, freeWidth);
    EXPECT_EQ(options->Value(89), textWidth);
}
