// The links of a chart drawn: a child's line from between its parents down
// to the bus and across to the child, a side-by-side couple's double line,
// the labels at the ends; and the parents' bus lanes.
#include "ChartFamilies.h"

#include "charts/Box.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLink.h"
#include "charts/ChartRecords.h"
#include "charts/ChartStyleSet.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QTemporaryDir>
#include <QPainter>

#include <functional>

namespace {

bool IsInk(QRgb pixel)
{
    return qRed(pixel) < 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
}

int InkIn(const QImage& image, QRect rect)
{
    rect = rect.intersected(image.rect());
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += IsInk(image.pixel(x, y)) ? 1 : 0;
    return ink;
}

class LinkDrawTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
    }
    // The descendant chart of the person, every box 100 by 50.
    void generate(int person, const std::function<void(CChartOptionsDoc&)>& adjust = {})
    {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kDescendant);
        if (adjust)
            adjust(*options);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kDescendant);
        options->GetLineage().m_Members = {person};
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart->Generate());
    }
    // Only the links, at zoom 1, on white.
    QImage drawLinks() const
    {
        QImage image(chart->m_nPagedWidth + 40, chart->m_nPagedHeight + 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter, 0);
        dc.m_zoom = 1.0f;
        DrawChartConnectors(*chart, dc);
        painter.end();
        return image;
    }
    const CBox* box(int id) const
    {
        const CIndividualNode* node = id ? doc->FamilyGraph().FindIndividual(id) : nullptr;
        return node ? chart->BoxOf(node) : nullptr;
    }
    CLink* link(int a, int b, int type) const { return chart->FindLink(box(a), box(b), type); }

    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
};

} // namespace

TEST_F(LinkDrawTest, ChildLinesRunFromTheParentsDownAndAcrossToEachChild)
{
    generate(3); // John x Jane: Peter and Seth; Peter x Rose: Luke; Seth x Lea: Noah
    ASSERT_TRUE(box(3) && box(8) && box(41) && box(12));
    const QImage image = drawLinks();
    for (const int child : {8, 41, 12}) {
        SCOPED_TRACE(child);
        CLink* line = nullptr;
        for (const auto& l : chart->Links())
            if ((l->m_nType & CLink::kParentChild) && l->m_pFirst == box(child))
                line = l.get();
        ASSERT_NE(line, nullptr);
        const PageRect c = box(child)->m_position.Normalized();
        const PageRect p = line->m_pSecond->m_position.Normalized();
        ASSERT_LT(p.bottom, c.top);
        const int middle = (c.left + c.right) / 2;
        // The line reaches the middle of the child's top...
        EXPECT_GT(InkIn(image, QRect(middle - 1, c.top - 4, 3, 3)), 0);
        // ...and stops there: the box's inside stays white.
        EXPECT_EQ(InkIn(image, QRect(c.left + 5, c.top + 5, c.Width() - 10, c.Height() - 10)), 0);
        // Something crosses the gap between the generations above the child.
        EXPECT_GT(InkIn(image, QRect(std::min(middle, p.left), p.bottom + 1, std::abs(middle - p.left) + p.Width(),
                                 c.top - p.bottom - 2)),
            0);
    }
    // The children of one couple hang from one bus: a horizontal run of ink
    // between the two children at one height in the gap.
    const PageRect peter = box(8)->m_position.Normalized(), seth = box(41)->m_position.Normalized();
    ASSERT_EQ(peter.top, seth.top);
    const int leftMiddle = (std::min(peter.left, seth.left) + std::min(peter.right, seth.right)) / 2;
    const int rightMiddle = (std::max(peter.left, seth.left) + std::max(peter.right, seth.right)) / 2;
    int busRows = 0;
    for (int y = box(3)->m_position.Normalized().bottom + 1; y < peter.top - 1; ++y) {
        if (InkIn(image, QRect(leftMiddle, y, rightMiddle - leftMiddle + 1, 1)) >= rightMiddle - leftMiddle - 1)
            ++busRows;
    }
    EXPECT_GE(busRows, 1);
    EXPECT_LE(busRows, 3);
}

TEST_F(LinkDrawTest, TheStyleSetGivesTheLinesPatternWidthAndColour)
{
    // Peter's line down to his top, seen across one row just above it and
    // down one column beside it: the style's frame line (pattern, width,
    // colour) is the link's; a style without a line draws none.
    struct Case {
        int lineStyle;
        int width;
        quint32 colour; // red lowest
        int across;     // pixels of the line across the row
        bool solid;     // every pixel of the column is the line's
        QRgb expected;
    };
    const Case cases[] = {
        {1, 0, 0x000000, 1, true, qRgb(0, 0, 0)},
        {1, 4, 0x0000FF, 4, true, qRgb(255, 0, 0)},
        {1, 0, 0xFF0000, 1, true, qRgb(0, 0, 255)},
        {3, 0, 0x000000, 1, false, qRgb(0, 0, 0)},
        {0, 4, 0x0000FF, 0, false, qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineStyle * 100 + c.width);
        generate(3, [&](CChartOptionsDoc& o) {
            CChartStyleSet& style = o.StyleSets()[0];
            style.m_nFrameStyle = c.lineStyle;
            style.m_nFrameWidth = c.width;
            style.m_crFrame = c.colour;
        });
        const QImage image = drawLinks();
        const PageRect peter = box(8)->m_position.Normalized();
        const int middle = (peter.left + peter.right) / 2;
        // The columns the line takes over the last few units above Peter.
        int across = 0;
        int x = -1;
        QRgb seen = qRgb(255, 255, 255);
        for (int column = middle - 10; column <= middle + 10; ++column) {
            bool inked = false;
            for (int y = peter.top - 12; y < peter.top - 2; ++y) {
                if (image.pixel(column, y) != qRgb(255, 255, 255)) {
                    inked = true;
                    seen = image.pixel(column, y);
                }
            }
            if (inked) {
                ++across;
                if (x < 0)
                    x = column;
            }
        }
        EXPECT_EQ(across, c.across);
        EXPECT_EQ(qRed(seen), qRed(c.expected));
        EXPECT_EQ(qGreen(seen), qGreen(c.expected));
        EXPECT_EQ(qBlue(seen), qBlue(c.expected));
        if (c.across == 0)
            continue;
        int drawn = 0;
        for (int y = peter.top - 12; y < peter.top - 2; ++y)
            drawn += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        if (c.solid) {
            EXPECT_EQ(drawn, 10);
        } else {
            EXPECT_LT(drawn, 10);
            EXPECT_GT(drawn, 0);
        }
    }
}

TEST_F(LinkDrawTest, SideBySideCoupleIsADoubleLineAndLabelsAreDrawn)
{
    generate(1); // Adam with Eve and with Lilith
    // Adam's first couple line (his wife's box is found through it).
    CLink* eve = link(1, 0, CLink::kCouple);
    ASSERT_NE(eve, nullptr);
    ASSERT_TRUE(eve->m_nType & CLink::kSideBySide);
    EXPECT_EQ(eve->DrawingKind(), CLink::kKindSideBySide);
    QPoint a, b;
    ASSERT_TRUE(eve->GetCoupleEnds(a, b));
    EXPECT_EQ(a.y(), b.y());
    ASSERT_NE(a.x(), b.x());
    // Adam has two families: his end of each couple line carries its number.
    EXPECT_FALSE(eve->m_strFirstLabel.isEmpty() && eve->m_strSecondLabel.isEmpty());
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    QImage image = drawLinks();
    // Two lines, above and below the middle of the boxes' sides, none on
    // it (the children's line drops from the middle of the pair).
    for (const int x : {left + (right - left) / 4, right - (right - left) / 4}) {
        SCOPED_TRACE(x);
        EXPECT_GT(InkIn(image, QRect(x, a.y() - 3, 1, 2)), 0);
        EXPECT_GT(InkIn(image, QRect(x, a.y() + 2, 1, 2)), 0);
        EXPECT_EQ(InkIn(image, QRect(x, a.y(), 1, 1)), 0);
        // Right of the middle the children's line carries the family's
        // number below the couple (its second label, at the parents' end).
        if (x < (left + right) / 2) {
            EXPECT_EQ(InkIn(image, QRect(x, a.y() + 5, 1, 8)), 0);
        }
    }
    // The children's line leaves from between the two.
    EXPECT_GT(InkIn(image, QRect((left + right) / 2 - 1, a.y() + 6, 3, 6)), 0);
    // The labels are drawn: without them the picture has less ink.
    const int labelled = InkIn(image, image.rect());
    for (const auto& l : chart->Links()) {
        l->m_strFirstLabel.clear();
        l->m_strSecondLabel.clear();
    }
    image = drawLinks();
    EXPECT_LT(InkIn(image, image.rect()), labelled);
    // A link whose end is hidden is not drawn.
    QImage none(40, 40, QImage::Format_RGB32);
    none.fill(Qt::white);
    QPainter painter(&none);
    CMyDC dc;
    dc.Prepare(&painter, 0);
    (eve->m_pFirst == box(1) ? eve->m_pSecond : eve->m_pFirst)->SetHidden(true);
    EXPECT_EQ(eve->Draw(dc), 0);
    EXPECT_EQ(InkIn(none, none.rect()), 0);
}

TEST_F(LinkDrawTest, ExportedPictureShowsTheChildrensBus)
{
    generate(3); // John x Jane: Peter and Seth
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("John.png"));
    ASSERT_TRUE(chart->ExportPicture(path, CGenDoc::kPng));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    // Pictures are drawn at 96 dots to the inch: page units x 0.96.
    const auto px = [](int units) { return units * 96 / 100; };
    const PageRect peter = box(8)->m_position.Normalized(), seth = box(41)->m_position.Normalized();
    const PageRect john = box(3)->m_position.Normalized();
    const int from = px((std::min(peter.left, seth.left) + std::min(peter.right, seth.right)) / 2) + 2;
    const int to = px((std::max(peter.left, seth.left) + std::max(peter.right, seth.right)) / 2) - 2;
    ASSERT_LT(from, to);
    // One row of the gap between the generations is inked from one child's
    // middle to the other's.
    int fullRows = 0;
    for (int y = px(john.bottom) + 2; y < px(peter.top) - 1; ++y)
        if (InkIn(picture, QRect(from, y, to - from + 1, 1)) >= (to - from + 1) * 9 / 10)
            ++fullRows;
    EXPECT_GE(fullRows, 1);
}

TEST(BusLanes, RunsOfParentsStepAndAreCentred)
{
    struct Case {
        const char* what;
        std::vector<ChartBusParent> parents;
        std::vector<int> lanes;
    };
    const Case cases[] = {
        {"far apart: each its own run", {{0, 0, 0, 0}, {0, 500, 500, 500}}, {0, 0}},
        {"children before the parent: up", {{0, 100, 0, 200}, {0, 300, 150, 400}}, {0, 1}},
        {"children after, reaching further: down, then centred", {{0, 100, 0, 200}, {0, 150, 160, 400}}, {1, 0}},
        {"three steps up, centred", {{0, 100, 0, 150}, {0, 200, 120, 250}, {0, 300, 220, 350}}, {-1, 0, 1}},
        {"a new generation closes the run", {{0, 100, 0, 150}, {0, 200, 120, 250}, {1, 300, 220, 350}}, {0, 1, 0}},
        {"just far enough: new run", {{0, 0, 0, 100}, {0, 110, 110, 200}}, {0, 0}},
        {"just too near: same run, down, centred", {{0, 0, 0, 100}, {0, 109, 109, 200}}, {1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGenChartDoc::BusLanesOf(c.parents), c.lanes) << c.what;
}
