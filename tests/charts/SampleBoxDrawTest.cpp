// Boxes of the sample family filled from the database, laid out and drawn to
// an image flat at two zooms and on a ring.
#include "support/SampleDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxChart.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

constexpr quint32 kFrameColour = 0x8B3A1E; // a dark blue frame (0x00BBGGRR)
constexpr quint32 kFillColour = 0xE6F5FF;  // a pale cream fill
constexpr quint32 kMarkerColour = 0x0000C0;

QRgb SampleRgb(quint32 colour)
{
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

class SampleBoxDrawTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(doc.FamilyGraph().BuildFamilyGraph(0, true));
        chartOptions.m_pDatabaseDoc = &doc;
        CChartStyleSet& style = chartOptions.StyleSets()[0];
        style.m_crFrame = kFrameColour;
        style.m_crFill = kFillColour;
        style.m_crMarker = kMarkerColour;
        style.m_nFrameStyle = 1;
        style.m_nFrameWidth = 2;
        style.m_nMarkerWidth = 2;
        style.m_nCornersA = style.m_nCornersB = 1;
        chartOptions.Value(32) = 1; // mark boxes with more ancestors
        geometry.m_nGenerationGap = 40;
    }

    // The box of the person, filled and laid out.
    std::unique_ptr<CBox> MakeBox(int id)
    {
        CIndividualNode* person = doc.FamilyGraph().FindIndividual(id);
        EXPECT_TRUE(person);
        if (!person)
            return nullptr;
        person->m_WalkMarks |= CIndividualNode::kInScope;
        auto box = std::make_unique<CBox>(person, nullptr, 0, &chartOptions, &chart);
        box->m_pGeometry = &geometry;
        chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
        box->BuildSections();
        EXPECT_TRUE(box->FillParts());
        return box;
    }

    QImage DrawFlat(CBox& box, double zoom)
    {
        QImage image(int(600 * zoom), int(240 * zoom), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter);
        dc.m_zoom = float(zoom);
        box.Draw(dc, 0, 0);
        return image;
    }

    CChartOptionsDoc chartOptions;
    CGenChartDoc chart{&doc, &chartOptions};
    CBoxChartGeometry geometry;
};

// Whether the pixel is the black of text (the frame is dark blue).
bool IsTextInk(QRgb pixel)
{
    return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// How many pixels of the rectangle are text ink.
int DarkPixels(const QImage& image, const QRect& rect)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            dark += IsTextInk(image.pixel(x, y)) ? 1 : 0;
    }
    return dark;
}

TEST_F(SampleBoxDrawTest, FilledBoxSizesToItsTexts)
{
    auto box = MakeBox(1);
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->m_parts.empty());
    EXPECT_TRUE(box->m_parts[0]->m_strText.contains(QStringLiteral("Thomas")));
    CMyDC dc;
    box->Draw(dc, 1, 0); // the layout pass
    EXPECT_EQ(box->m_bSizedInChart, 0);
    EXPECT_GT(box->m_nWidth, 0);
    EXPECT_GT(box->m_nHeight, 0);
    int rowsHeight = 0;
    for (const auto& part : box->m_parts) {
        EXPECT_LE(part->m_nWidth, box->m_nWidth) << part->m_strText.toStdString();
        if (part->m_nFlags & CBoxPart::kNewRow)
            rowsHeight += part->m_nHeight;
    }
    EXPECT_LE(rowsHeight, box->m_nHeight);
}

TEST_F(SampleBoxDrawTest, FlatBoxAtTwoZooms)
{
    auto box = MakeBox(1);
    ASSERT_TRUE(box);
    CMyDC measure;
    box->Layout(measure, 0, 0, 0);
    box->m_position = PageRect{20, 40, 20 + box->m_nWidth, 40 + box->m_nHeight};
    box->m_nBoxFlags |= CBox::kMoreAncestors;
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        const QImage image = DrawFlat(*box, zoom);
        const int l = int(20 * zoom), t = int(40 * zoom);
        const int r = int((20 + box->m_nWidth) * zoom), b = int((40 + box->m_nHeight) * zoom);
        EXPECT_EQ(image.pixel(l, t), SampleRgb(kFrameColour)) << "frame corner";
        EXPECT_EQ(image.pixel(r - 1, b - 1), SampleRgb(kFrameColour)) << "far frame corner";
        EXPECT_EQ(image.pixel(l + int(4 * zoom), b - int(3 * zoom)), SampleRgb(kFillColour)) << "fill";
        // The more-ancestors marker: a line up from the top's middle.
        const int middle = int(((20 + (20 + box->m_nWidth)) / 2) * zoom);
        EXPECT_EQ(image.pixel(middle, t - int(5 * zoom)), SampleRgb(kMarkerColour)) << "marker";
        EXPECT_EQ(image.pixel(middle + int(12 * zoom), t - int(5 * zoom)), qRgb(255, 255, 255)) << "beside the marker";
        // The name is drawn inside, its ink growing with the zoom.
        EXPECT_GT(DarkPixels(image, QRect(l + 2, t + 2, r - l - 4, b - t - 4)), int(20 * zoom * zoom));
    }
}

TEST_F(SampleBoxDrawTest, RingBox)
{
    chartOptions.m_bCircular = 1;
    chartOptions.m_dSectorSpan = 6.28318530717958;
    chartOptions.Value(89) = 2000; // 200 page units along the ring
    chartOptions.Value(23) = 2;    // texts above the centre turned to read upright
    auto box = MakeBox(1);
    ASSERT_TRUE(box);
    box->m_nBoxFlags = (box->m_nBoxFlags & ~CBox::kRingTextMask) | 2;
    geometry.m_levelPositions = {100.0};
    CMyDC measure;
    box->Layout(measure, 0, 0, 0);
    EXPECT_GT(box->m_nHeight, 0);
    // On the ring from radius 100, centred on the top.
    const double angle = double(box->m_nWidth) / 100.0;
    box->m_position = PageRect{int((1.5708 - angle / 2) * 100), 100, int((1.5708 + angle / 2) * 100),
        100 + box->m_nHeight};
    QImage image(700, 450, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter, 1, 0);
    dc.SetArcFrame(350, 400, 100, 100, 0.0);
    box->Draw(dc, 0, 0);
    painter.end();
    const auto at = [&](double radius, double a) {
        return image.pixel(int(350 + radius * std::cos(a) + 0.5), int(400 - radius * std::sin(a) + 0.5));
    };
    const double rightAngle = double(box->m_position.left) / 100.0;
    bool frame = false;
    for (double d = -1.5; d <= 1.5; d += 0.5)
        frame = frame || at(100 + d, rightAngle + 0.02) == SampleRgb(kFrameColour);
    EXPECT_TRUE(frame) << "the inner arc near the sector's corner";
    EXPECT_EQ(at(100 + box->m_nHeight - 3, rightAngle + 0.03), SampleRgb(kFillColour)) << "fill near the outer corner";
    EXPECT_EQ(at(100 + box->m_nHeight + 6, 1.5708), qRgb(255, 255, 255)) << "outside the ring";
    // Text along the ring lies inside the sector.
    int dark = 0;
    for (int y = 400 - 100 - box->m_nHeight; y < 400 - 100; ++y) {
        for (int x = 250; x < 450; ++x)
            dark += IsTextInk(image.pixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(dark, 20);
}

} // namespace
