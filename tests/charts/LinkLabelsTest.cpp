// Where the links' labels stand for each direction and kind of link, the
// short numbered stubs of couples that do not stand side by side, and the
// fonts the chart and its style sets make for a drawing.
#include "ChartFamilies.h"

#include "charts/Box.h"
#include "charts/ChartLink.h"
#include "charts/ChartRecords.h"
#include "charts/ChartStyleSet.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QPainter>

namespace {

bool IsLabelInk(QRgb pixel)
{
    return qRed(pixel) < 160 || qGreen(pixel) < 160 || qBlue(pixel) < 160;
}

int LabelInkIn(const QImage& image, QRect rect)
{
    rect = rect.intersected(image.rect());
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += IsLabelInk(image.pixel(x, y)) ? 1 : 0;
    return ink;
}

// The pixels of the numbers' colour (red).
int RedIn(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += qRed(image.pixel(x, y)) > 160 && qGreen(image.pixel(x, y)) < 100 ? 1 : 0;
    return red;
}

} // namespace

TEST(LinkLabels, OffsetsByDirectionKindAndChart)
{
    // a 10, w 6, cx 20, cy 12: "before" is -(w + cx) = -26, raised -15.
    const CLink::LabelMetrics m{10, 6, 20, 12};
    constexpr int C = CLink::kKindChild, N = CLink::kKindNumbered, S = CLink::kKindSideBySide;
    struct Case {
        bool second;
        int kind;
        int o;
        bool ancestor;
        bool before, above, placementOne;
        int x, y;
    };
    const Case cases[] = {
        // Numbered couples: above the line unless in an ancestor chart,
        // before the end when the other end lies before it.
        {false, N, 0, false, false, false, false, 6, -10},
        {false, N, 0, true, false, false, false, 6, 5},
        {false, N, 0, false, true, false, false, -26, -10},
        {false, N, 2, false, true, false, false, -26, 0},
        {true, N, 2, false, true, false, false, 6, 0},
        {true, N, 0, false, true, false, false, -26, -10},
        {false, N, 1, true, false, true, false, -26, -12},
        {true, N, 3, false, false, false, false, 6, 5},
        // Side-by-side couples.
        {false, S, 0, true, false, false, false, 6, -15},
        {false, S, 0, false, false, false, false, 6, 5},
        {false, S, 2, false, false, false, false, 6, -15},
        {false, S, 2, true, false, false, false, 6, 5},
        {true, S, 0, false, true, false, false, -26, -15},
        {true, S, 2, true, true, false, false, -26, 5},
        {false, S, 1, false, false, true, false, 18, -12},
        {false, S, 3, true, false, false, true, -26, 0},
        {true, S, 3, true, false, false, true, -26, 5},
        // Child links and others.
        {false, C, 0, true, false, false, false, 6, -15},
        {false, C, 2, false, false, false, false, 6, -15},
        {false, C, 2, true, false, false, false, 6, 5},
        {false, C, 1, true, false, false, false, -26, 5},
        {false, C, 3, false, false, false, false, 6, 5},
        {true, C, 0, false, false, false, false, 6, -15},
        {true, C, 2, false, false, false, false, 6, 5},
        {true, C, 2, true, false, false, false, 6, -15},
        {true, C, 1, true, false, false, false, -26, 5},
        {true, C, 1, false, false, false, false, 6, 5},
        {true, C, 3, false, false, false, false, -26, 5},
        {true, C, 3, true, false, false, false, 6, 5},
        {false, CLink::kKindJoined, 2, false, false, false, false, 6, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "second " << c.second << " kind " << c.kind << " O " << c.o << " T1 "
                                        << c.ancestor << " before " << c.before << " above " << c.above);
        CLink::LabelSituation situation;
        situation.second = c.second;
        situation.kind = c.kind;
        situation.orientation = c.o;
        situation.ancestorChart = c.ancestor;
        situation.otherBefore = c.before;
        situation.otherAbove = c.above;
        situation.parentPlacementOne = c.placementOne;
        QPoint offset(-999, -999);
        ASSERT_TRUE(CLink::LabelOffset(situation, m, offset));
        EXPECT_EQ(offset, QPoint(c.x, c.y));
    }
    // Circular charts write no label this way.
    CLink::LabelSituation circular;
    circular.orientation = 4;
    QPoint offset;
    EXPECT_FALSE(CLink::LabelOffset(circular, m, offset));
    circular.orientation = -1;
    EXPECT_FALSE(CLink::LabelOffset(circular, m, offset));
}

namespace {

class LinkStubTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kDescendant);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kDescendant);
        options->GetLineage().m_Members = {1}; // Adam: Seth and Lea, cousins, married
        // The lines keep their order: the cousins stay apart, a numbered
        // couple.
        options->Value(14) = 1;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart->Generate());
    }
    const CBox* box(int id) const
    {
        const CIndividualNode* node = doc->FamilyGraph().FindIndividual(id);
        return node ? chart->BoxOf(node) : nullptr;
    }
    // The one link drawn alone, at zoom 1 on white; its result in drawn.
    QImage drawOnly(CLink& link, int& drawn) const
    {
        QImage image(chart->m_nPagedWidth + 40, chart->m_nPagedHeight + 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter, 0);
        dc.m_zoom = 1.0f;
        chart->PrepareFonts(dc, false);
        drawn = link.Draw(dc);
        painter.end();
        return image;
    }

    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
};

} // namespace

TEST_F(LinkStubTest, ANumberedCoupleShowsStubsWithItsLetterOrAFullRouteOrNothing)
{
    ASSERT_TRUE(box(41) && box(42));
    CLink* couple = chart->FindLink(box(41), box(42), CLink::kCouple);
    ASSERT_NE(couple, nullptr);
    ASSERT_EQ(couple->DrawingKind(), CLink::kKindNumbered);
    ASSERT_GT(couple->m_nNumber, 0);
    couple->m_strFirstLabel.clear();
    couple->m_strSecondLabel.clear();
    const PageRect seth = box(41)->m_position.Normalized(), lea = box(42)->m_position.Normalized();
    ASSERT_EQ(seth.bottom, lea.bottom);
    const PageRect left = seth.left < lea.left ? seth : lea, right = seth.left < lea.left ? lea : seth;
    ASSERT_GT(right.left - left.right, 60);
    // The link-number font is 10 points: stubs of 11 units, letters 22
    // units out from the boxes' lower sides.
    const int bottom = seth.bottom;
    const QRect between(left.right + 20, bottom + 1, right.left - left.right - 40, 60);
    const auto stubAt = [&](const PageRect& r) { return QRect((r.left + r.right) / 2 - 1, bottom + 1, 3, 9); };
    const auto letterAt = [&](const PageRect& r) { return QRect((r.left + r.right) / 2 - 12, bottom + 14, 25, 18); };

    int drawn = -1;
    options->Value(82) = 2;
    QImage image = drawOnly(*couple, drawn);
    EXPECT_EQ(drawn, 1);
    EXPECT_GT(LabelInkIn(image, stubAt(seth)), 0);
    EXPECT_GT(LabelInkIn(image, stubAt(lea)), 0);
    EXPECT_GT(LabelInkIn(image, letterAt(seth)), 10);
    EXPECT_GT(LabelInkIn(image, letterAt(lea)), 10);
    EXPECT_GT(RedIn(image), 20); // in the numbers' colour
    // The letters stand beyond the stubs' ends: their lower part lies
    // further out than the stubs reach.
    EXPECT_GT(LabelInkIn(image, QRect((seth.left + seth.right) / 2 - 12, bottom + 23, 25, 6)), 0);
    EXPECT_EQ(LabelInkIn(image, QRect((seth.left + seth.right) / 2 - 1, bottom + 12, 3, 2)), 0);
    EXPECT_EQ(LabelInkIn(image, between), 0); // nothing runs across
    // No letter without a number font.
    const int heightBefore = options->Font(79).lfHeight;
    options->Font(79).lfHeight = 0;
    image = drawOnly(*couple, drawn);
    EXPECT_EQ(LabelInkIn(image, letterAt(seth)), 0);
    options->Font(79).lfHeight = heightBefore;

    options->Value(82) = 1;
    image = drawOnly(*couple, drawn);
    EXPECT_EQ(drawn, 1);
    EXPECT_GT(LabelInkIn(image, between), 0); // the full route along its lane
    EXPECT_EQ(RedIn(image), 0); // letters only on stubs

    options->Value(82) = 0;
    image = drawOnly(*couple, drawn);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(LabelInkIn(image, image.rect()), 0);
}

TEST_F(LinkStubTest, LabelsNeedTheLabelFontAndStandByTheirEnds)
{
    // Adam's line to his son Abel carries Adam's family number "2" at the
    // parents' end: below the drop point and to its right in a chart read
    // downwards.
    ASSERT_TRUE(box(6) && box(1));
    CLink* child = nullptr;
    for (const auto& l : chart->Links())
        if ((l->m_nType & CLink::kParentChild) && l->m_pFirst == box(6))
            child = l.get();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->m_strSecondLabel, QStringLiteral("2"));
    child->m_strFirstLabel.clear();
    int drawn = -1;
    const QImage labelled = drawOnly(*child, drawn);
    child->m_strSecondLabel.clear();
    const QImage bare = drawOnly(*child, drawn);
    // The only difference is the label, right of and below the drop point.
    QRect differs;
    for (int y = 0; y < labelled.height(); ++y)
        for (int x = 0; x < labelled.width(); ++x)
            if (labelled.pixel(x, y) != bare.pixel(x, y))
                differs = differs.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(differs.isEmpty());
    const PageRect parent = child->m_pSecond->m_position.Normalized();
    EXPECT_GT(differs.top(), (parent.top + parent.bottom) / 2 - 2);
    EXPECT_LT(differs.height(), 14);
    // Without the label font nothing is written.
    child->m_strSecondLabel = QStringLiteral("2");
    options->Font(78).lfHeight = 0;
    const QImage unfonted = drawOnly(*child, drawn);
    EXPECT_EQ(unfonted, bare);
    // A parent's box that shows none of its families loses the label for
    // good.
    options->Font(78).lfHeight = -80;
    auto* parentBox = dynamic_cast<CBox*>(child->m_pSecond);
    ASSERT_NE(parentBox, nullptr);
    parentBox->m_families.clear();
    EXPECT_EQ(drawOnly(*child, drawn), bare);
    EXPECT_TRUE(child->m_strSecondLabel.isEmpty());
}

TEST_F(LinkStubTest, ChartFontsByZoomAndScale)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter, 0);
    struct Case {
        float zoom;
        bool measuring;
        bool printing;
        double scale;
        int label, number, page;
    };
    // Link label 8 points, numbers 10 points, page numbers from the
    // options; 100 units to the inch.
    const int pageHeight = std::abs(options->Font(141).lfHeight);
    const Case cases[] = {
        {1.0f, false, false, 1.0, 10, 13, int(pageHeight * 100 / 720.0 - 0.5)},
        {2.0f, false, false, 1.0, 22, 27, int(pageHeight * 200 / 720.0)},
        {2.0f, true, false, 1.0, 10, 13, int(pageHeight * 100 / 720.0 - 0.5)},
        {2.0f, false, true, 1.0, 10, 13, int(pageHeight * 100 / 720.0 - 0.5)},
        {1.5f, false, false, 0.5, 8, 10, int(pageHeight * 75 / 720.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.measuring << " " << c.printing << " " << c.scale);
        dc.Prepare(&painter, 0, 0, c.printing);
        dc.m_zoom = c.zoom;
        chart->m_dChartScale = c.scale;
        chart->PrepareFonts(dc, c.measuring);
        ASSERT_TRUE(chart->ChartFont(CGenChartDoc::kLinkLabelFont));
        EXPECT_EQ(chart->ChartFont(CGenChartDoc::kLinkLabelFont)->pixelSize(), c.label);
        ASSERT_TRUE(chart->ChartFont(CGenChartDoc::kLinkNumberFont));
        EXPECT_EQ(chart->ChartFont(CGenChartDoc::kLinkNumberFont)->pixelSize(), c.number);
        EXPECT_TRUE(chart->ChartFont(CGenChartDoc::kLinkNumberFont)->bold());
        EXPECT_FALSE(chart->ChartFont(CGenChartDoc::kLinkLabelFont)->bold());
        if (c.page > 0) {
            ASSERT_TRUE(chart->ChartFont(CGenChartDoc::kPageFont));
            EXPECT_EQ(chart->ChartFont(CGenChartDoc::kPageFont)->pixelSize(), c.page);
        }
        // Every style set has its fonts for the pass.
        for (const CChartStyleSet& set : chart->StyleSets())
            EXPECT_TRUE(set.FontsMade());
    }
    // A font of height 0 is not made; the others are.
    chart->m_dChartScale = 1.0;
    options->Font(78).lfHeight = 0;
    chart->PrepareFonts(dc, false);
    EXPECT_FALSE(chart->ChartFont(CGenChartDoc::kLinkLabelFont));
    EXPECT_TRUE(chart->ChartFont(CGenChartDoc::kLinkNumberFont));
    EXPECT_FALSE(chart->ChartFont(-1));
    EXPECT_FALSE(chart->ChartFont(CGenChartDoc::kChartFontCount));
    EXPECT_EQ(CGenChartDoc::ChartFontOption(CGenChartDoc::kLinkLabelFont), 78);
    EXPECT_EQ(CGenChartDoc::ChartFontOption(CGenChartDoc::kLinkNumberFont), 79);
}

TEST(ChartStyleFonts, ScreenFontsReducedFontsAndFrameSizes)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter, 0);
    CChartStyleSet set;
    set.SetDefaults(CChartStyleSet::kCodeDefault, true, true);
    ASSERT_EQ(set.m_fonts[0].lfHeight, -100);
    set.m_fonts[3].lfHeight = -200;
    set.m_nFrameWidth = 3;
    set.m_nMarkerWidth = 4;
    set.m_nShadowDepth = 5;
    set.m_nMarginA = 100;
    set.m_nMarginB = 120;
    EXPECT_FALSE(set.FontsMade());
    struct Case {
        float zoom;
        bool fixed;
        double scale;
        int name, fourth, reduced;
        int frame, marker, shadow, marginA, marginB;
    };
    const Case cases[] = {
        // 10 points at 100 units to the inch: 13.9, truncated; reduced to
        // two thirds (-67): 9.
        {1.0f, false, 1.0, 13, 27, 9, 3, 4, 5, 10, 12},
        {1.5f, false, 1.0, 20, 41, 13, 3, 4, 5, 10, 12},
        {1.5f, true, 1.0, 13, 27, 9, 3, 4, 5, 10, 12},
        {1.0f, false, 1.5, 20, 41, 13, 5, 6, 8, 15, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.fixed << " " << c.scale);
        dc.m_zoom = c.zoom;
        set.CreateFonts(dc, c.fixed, c.scale);
        EXPECT_TRUE(set.FontsMade());
        ASSERT_TRUE(set.ScreenFont(0));
        EXPECT_EQ(set.ScreenFont(0)->pixelSize(), c.name);
        EXPECT_TRUE(set.ScreenFont(0)->bold());
        EXPECT_FALSE(set.ScreenFont(2)->bold());
        EXPECT_TRUE(set.ScreenFont(4)->italic());
        ASSERT_TRUE(set.ScreenFont(3));
        EXPECT_EQ(set.ScreenFont(3)->pixelSize(), c.fourth);
        ASSERT_TRUE(set.ReducedFont(3));
        EXPECT_EQ(set.ReducedFont(3)->pixelSize(), c.reduced);
        EXPECT_EQ(set.ReducedDescriptions()[3].lfHeight, -67);
        EXPECT_EQ(set.m_nScaledFrameWidth, c.frame);
        EXPECT_EQ(set.m_nScaledMarkerWidth, c.marker);
        EXPECT_EQ(set.m_nScaledShadowDepth, c.shadow);
        EXPECT_EQ(set.m_nScaledMarginA, c.marginA);
        EXPECT_EQ(set.m_nScaledMarginB, c.marginB);
    }
    EXPECT_FALSE(set.ScreenFont(8));
    EXPECT_FALSE(set.ReducedFont(4));
    // A slot of height 0 leaves only its own font out; without the name
    // font no font at all is made, yet the set counts as prepared.
    dc.m_zoom = 1.0f;
    set.m_fonts[2].lfHeight = 0;
    set.CreateFonts(dc, false, 1.0);
    EXPECT_FALSE(set.ScreenFont(2));
    EXPECT_TRUE(set.ScreenFont(7));
    set.m_fonts[0].lfHeight = 0;
    set.CreateFonts(dc, false, 1.0);
    EXPECT_TRUE(set.FontsMade());
    for (int slot = 0; slot < CChartStyleSet::kFontCount; ++slot)
        EXPECT_FALSE(set.ScreenFont(slot)) << slot;
    EXPECT_FALSE(set.ReducedFont(1));
    // Free, and a format reset, leave no fonts.
    set.m_fonts[0].lfHeight = -100;
    set.CreateFonts(dc, false, 1.0);
    ASSERT_TRUE(set.ScreenFont(1));
    set.FreeFonts();
    EXPECT_FALSE(set.FontsMade());
    EXPECT_FALSE(set.ScreenFont(1));
    set.CreateFonts(dc, false, 1.0);
    set.SetDefaults(CChartStyleSet::kCodeDefault, true, false);
    EXPECT_FALSE(set.FontsMade());
    EXPECT_FALSE(set.ScreenFont(1));
}
