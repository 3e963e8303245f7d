// Chart boxes sizing themselves: the target width and the ratio limit,
// pictures fitted into their room, labels cut, parts dropped from a box that
// grows too tall, and rows that follow the rings of a circular chart.
#include "charts/Box.h"
#include "charts/BoxChart.h"
#include "charts/BoxFonts.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "layout/DrawMediaObj.h"
#include "layout/MyDC.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kPersonText = int(CBoxPart::kText) | int(CBoxSection::kPerson);
constexpr int kPersonPicture = int(CBoxPart::kPicture) | int(CBoxSection::kPerson);

// Options with no frame margins, no spacing and no limits unless a test sets one.
struct LayoutOptions {
    CChartOptionsDoc options;
    LayoutOptions()
    {
        for (int n : {85, 86, 87, 89, 90, 91, 101, 103})
            options.Value(n) = 0;
        CChartStyleSet& style = options.StyleSets()[0];
        style.m_nMarginA = style.m_nMarginB = 0;
        for (CLogFontEx& font : style.m_fonts)
            font.lfHeight = -100;
    }
};

CBoxPart& AddPart(CBox& box, const QString& text, int flags = kPersonText, int order = 0)
{
    auto part = std::make_unique<CBoxPart>(&box);
    part->m_nFlags = flags;
    part->m_strText = text;
    part->m_nContentOrder = order;
    box.m_parts.push_back(std::move(part));
    return *box.m_parts.back();
}

void AddPersonSection(CBox& box)
{
    auto section = std::make_unique<CBoxSection>(&box);
    section->m_nKind = CBoxSection::kPerson;
    box.m_sections.push_back(std::move(section));
}

const QString kLongText = QStringLiteral(
    "born in the parish of Saint Andrew near the old mill by the river and baptised there on the first Sunday "
    "of the month that followed, as the register of the church records in the hand of the curate");

// Sizes are stored in thousandths of an inch: ten per page unit.
struct RatioCase {
    const char* name;
    int target, leastWidth, leastHeight, greatestHeight, ratio;
    bool longText;
    int textWidth; // the width the rows were last laid out at
};

TEST(BoxLayoutTest, TargetWidthAndRatioLimit)
{
    const RatioCase cases[] = {
        {"greatest height 300 at ratio 2000 brings 800 down to 600", 800, 0, 300, 300, 2000, true, 600},
        {"without the ratio limit the target stands", 800, 0, 300, 300, 0, true, 800},
        {"4000 x 100 at ratio 10000 is relaid at sqrt(4000 x 100 x 10)", 4000, 4000, 100, 0, 10000, false, 2000},
        {"4000 x 500 at ratio 10000 is not relaid", 4000, 4000, 500, 0, 10000, false, 4000},
        {"4000 x 100 without a ratio limit is not relaid", 4000, 4000, 100, 0, 0, false, 4000},
        {"no target width: 400 at unit scale", 0, 0, 0, 0, 0, false, 400},
    };
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutOptions o;
        o.options.Value(89) = c.target * 10;
        o.options.Value(90) = c.leastWidth * 10;
        o.options.Value(86) = c.leastHeight * 10;
        o.options.Value(85) = c.greatestHeight * 10;
        o.options.Value(91) = c.ratio;
        CBox box(nullptr, nullptr, 0, &o.options, nullptr);
        AddPersonSection(box);
        AddPart(box, c.longText ? kLongText : QStringLiteral("Ann Brown"));
        CMyDC dc;
        box.Layout(dc, 0, 0, 0);
        EXPECT_EQ(box.m_nLastTextWidth, c.textWidth);
        EXPECT_EQ(box.m_bSizedInChart, 0);
        EXPECT_GE(box.m_nWidth, std::max(c.leastWidth, 1));
        EXPECT_EQ(box.m_nNaturalWidth, box.m_nWidth);
        EXPECT_GE(box.m_nHeight, c.leastHeight);
        if (c.longText) {
            // Every line fits the width the rows were laid out at, and the
            // first one comes near it.
            const CBoxPart& part = *box.m_parts[0];
            ASSERT_GE(part.m_lines.size(), 2);
            EXPECT_LE(part.m_nWidth, c.textWidth);
            EXPECT_GT(part.m_nWidth, c.textWidth * 3 / 4);
        }
    }
}

TEST(BoxLayoutTest, BoxWithoutPartsKeepsItsSize)
{
    LayoutOptions o;
    CBox box(nullptr, nullptr, 0, &o.options, nullptr);
    box.m_nWidth = 123;
    box.m_nHeight = 45;
    CMyDC dc;
    box.Layout(dc, 0, 0, 0);
    EXPECT_EQ(box.m_nWidth, 123);
    EXPECT_EQ(box.m_nHeight, 45);
    EXPECT_EQ(box.m_bSizedInChart, 1);
}

struct PictureCase {
    int naturalWidth, naturalHeight, maxWidth, maxHeight;
    int width, height;
};

TEST(BoxLayoutTest, SizePictureKeepsTheRatio)
{
    const PictureCase cases[] = {
        {400, 200, 100, 100, 100, 50},
        {200, 400, 100, 100, 50, 100},
        {50, 20, 100, 100, 100, 40},   // smaller pictures grow to the room
        {300, 300, 100, 60, 60, 60},
        {120, 0, 100, 100, 100, 0},    // no height: as wide as the room, no taller
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.naturalWidth << "x" << c.naturalHeight);
        LayoutOptions o;
        CBox box(nullptr, nullptr, 0, &o.options, nullptr);
        CBoxPart& part = AddPart(box, QString(), kPersonPicture);
        part.m_pPicture = std::make_shared<CDrawMediaObj>();
        part.m_pPicture->m_nPixelWidth = c.naturalWidth;
        part.m_pPicture->m_nPixelHeight = c.naturalHeight;
        part.m_pPicture->m_nOffsetX = 7;
        CMyDC dc;
        box.SizePicture(part, dc, c.maxWidth, c.maxHeight);
        EXPECT_EQ(part.m_nWidth, c.width);
        EXPECT_EQ(part.m_nHeight, c.height);
        EXPECT_EQ(part.m_pPicture->m_nPictureWidth, c.width);
        EXPECT_EQ(part.m_pPicture->m_nPictureHeight, c.height);
        EXPECT_EQ(part.m_pPicture->m_nOffsetX, 0);
    }
}

TEST(BoxLayoutTest, SizePictureTakesTheOptionsLimits)
{
    LayoutOptions o;
    o.options.Value(103) = 1000; // 100 page units wide
    o.options.Value(89) = 3000;  // target width 300: halved to 150 beside the text
    CBox box(nullptr, nullptr, 0, &o.options, nullptr);
    CBoxPart& part = AddPart(box, QString(), kPersonPicture);
    part.m_pPicture = std::make_shared<CDrawMediaObj>();
    part.m_pPicture->m_nPixelWidth = 400;
    part.m_pPicture->m_nPixelHeight = 200;
    CMyDC dc;
    box.SizePicture(part, dc, 0, 0);
    EXPECT_EQ(part.m_nWidth, 100);
    EXPECT_EQ(part.m_nHeight, 50);
    o.options.Value(103) = 5000; // wider than the target: the target rules
    part.m_nPicturePlace = 10;
    box.SizePicture(part, dc, 0, 0);
    EXPECT_EQ(part.m_nWidth, 150);
    EXPECT_EQ(part.m_nHeight, 75);
}

TEST(BoxLayoutTest, LabelWiderThanTheRowIsCut)
{
    LayoutOptions o;
    o.options.Value(89) = 600; // 60 page units
    CBox box(nullptr, nullptr, 0, &o.options, nullptr);
    AddPersonSection(box);
    CBoxPart& part = AddPart(box, QStringLiteral("x"));
    part.m_strLabel = QStringLiteral("A label far wider than sixty page units: ");
    CMyDC dc;
    box.Layout(dc, 0, 0, 0);
    EXPECT_EQ(part.m_nLabelWidth, 60);
    EXPECT_GT(part.m_nLabelHeight, 0);
    // The value text found no room beside it: it wraps below.
    EXPECT_TRUE(part.m_nFlags & CBoxPart::kBroken);
}

TEST(BoxLayoutTest, TallBoxDropsPartsLowestOrderFromTheEnd)
{
    struct DropCase {
        const char* name;
        int linesRoom; // greatest height in lines
        std::array<bool, 4> hidden;
    };
    // Orders of the four one-line parts: 3, 1, 2, 9 (a picture-like order).
    const DropCase cases[] = {
        {"room for all", 4, {false, false, false, false}},
        {"one too many: the order-1 part goes", 3, {false, true, false, false}},
        {"two too many: then the later order-2 part", 2, {false, true, true, false}},
        {"three too many: the order-3 part before the order-9 one", 1, {true, true, true, false}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutOptions o;
        CBox probe(nullptr, nullptr, 0, &o.options, nullptr);
        AddPersonSection(probe);
        AddPart(probe, QStringLiteral("line"));
        CMyDC dc;
        probe.Layout(dc, 0, 0, 0);
        const int line = probe.m_nHeight;
        ASSERT_GT(line, 0);
        o.options.Value(85) = (line * c.linesRoom + line / 2) * 10;
        CBox box(nullptr, nullptr, 0, &o.options, nullptr);
        AddPersonSection(box);
        const int orders[4] = {3, 1, 2, 9};
        for (int order : orders)
            AddPart(box, QStringLiteral("line %1").arg(order), kPersonText | CBoxPart::kNewRow,
                order);
        box.Layout(dc, 0, 0, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(box.m_parts[size_t(i)]->IsHidden(), c.hidden[size_t(i)]) << "part " << i;
        EXPECT_LE(box.m_nHeight, line * c.linesRoom + line / 2);
    }
}

TEST(BoxLayoutTest, EachPassDropsEveryPartUpToItsOrderFromTheEnd)
{
    // Orders 0 then 1 and room for one line: the first pass may take both,
    // and going from the end it takes the order-1 part first.
    LayoutOptions o;
    CBox probe(nullptr, nullptr, 0, &o.options, nullptr);
    AddPersonSection(probe);
    AddPart(probe, QStringLiteral("line"));
    CMyDC dc;
    probe.Layout(dc, 0, 0, 0);
    const int line = probe.m_nHeight;
    o.options.Value(85) = (line + line / 2) * 10;
    CBox box(nullptr, nullptr, 0, &o.options, nullptr);
    AddPersonSection(box);
    AddPart(box, QStringLiteral("line 0"), kPersonText, 0);
    AddPart(box, QStringLiteral("line 1"), kPersonText | CBoxPart::kNewRow, 1);
    box.Layout(dc, 0, 0, 0);
    EXPECT_FALSE(box.m_parts[0]->IsHidden());
    EXPECT_TRUE(box.m_parts[1]->IsHidden());
}

// A chart geometry with the level positions of rings.
class RingGeometry : public CBoxChartGeometry
{
};

TEST(BoxLayoutTest, UprightTextInARingIsFiveQuartersHighButNotInAFan)
{
    int heights[3] = {};
    for (int variant = 0; variant < 3; ++variant) {
        LayoutOptions o;
        o.options.m_bCircular = variant > 0;
        RingGeometry geometry;
        geometry.m_bFan = variant == 2;
        CBox box(nullptr, nullptr, 0, &o.options, nullptr);
        box.m_pGeometry = &geometry;
        box.m_nBoxFlags = (box.m_nBoxFlags & ~CBox::kRingTextMask) | 3;
        AddPersonSection(box);
        AddPart(box, QStringLiteral("Ann Brown"));
        CMyDC dc;
        box.Layout(dc, 0, 0, 0);
        heights[variant] = box.m_nHeight;
    }
    EXPECT_EQ(heights[1], heights[0] * 5 / 4);
    EXPECT_EQ(heights[2], heights[0]);
}

TEST(BoxLayoutTest, InwardRingRowsNeverGoNegative)
{
    // Rows that grow inward on a ring whose radius is smaller than the
    // content: the room is clamped to nothing instead of dividing by zero or
    // turning negative.
    for (int radius : {1, 10, 30}) {
        for (int mode : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << " mode " << mode);
            LayoutOptions o;
            o.options.m_bCircular = 1;
            o.options.Value(4) = 2;
            o.options.m_nLineStyle = 1;
            RingGeometry geometry;
            geometry.m_levelPositions = {double(radius), double(radius), double(radius)};
            CBox box(nullptr, nullptr, 0, &o.options, nullptr);
            box.m_pGeometry = &geometry;
            box.m_nLevel = 0;
            box.m_nBoxFlags = (box.m_nBoxFlags & ~CBox::kRingTextMask) | mode;
            AddPersonSection(box);
            AddPart(box, kLongText);
            AddPart(box, QStringLiteral("second"), kPersonText | CBoxPart::kNewRow);
            CMyDC dc;
            box.Layout(dc, 0, 0, 0);
            EXPECT_GE(box.m_nContentWidth, 0);
            EXPECT_GE(box.m_nWidth, 0);
            EXPECT_GT(box.m_nHeight, 0);
            for (const auto& part : box.m_parts)
                EXPECT_GE(part->m_nWidth, 0);
        }
    }
}

TEST(BoxLayoutTest, OutwardRingRowsWiden)
{
    // Rows that grow outward get more room further from the centre: on a
    // ring at radius 100 later lines of a wrapped text grow wider than the
    // 200 units a flat box gives every line.
    int widest[2] = {};
    int lines[2] = {};
    for (int circular = 0; circular < 2; ++circular) {
        LayoutOptions o;
        o.options.Value(89) = 2000;
        o.options.m_bCircular = circular;
        RingGeometry geometry;
        geometry.m_levelPositions = {100.0};
        CBox box(nullptr, nullptr, 0, &o.options, nullptr);
        box.m_pGeometry = &geometry;
        box.m_nBoxFlags = (box.m_nBoxFlags & ~CBox::kRingTextMask) | (circular ? 0 : 3);
        AddPersonSection(box);
        AddPart(box, kLongText);
        CMyDC dc;
        box.Layout(dc, 0, 0, 0);
        widest[circular] = box.m_parts[0]->m_nWidth;
        lines[circular] = int(box.m_parts[0]->m_lines.size());
    }
    EXPECT_LE(widest[0], 200);
    EXPECT_GT(widest[1], 200);
    EXPECT_LT(lines[1], lines[0]);
}

TEST(BoxLayoutTest, FanDepthIsCapped)
{
    EXPECT_EQ(FanRingPlaces(3, 0), 4);
    EXPECT_EQ(FanRingPlaces(3, 2), 1);
    EXPECT_EQ(FanRingPlaces(31, 0), qint64(1) << 30);
    // Deeper fans keep the places of the deepest one drawn: no overflow.
    EXPECT_EQ(FanRingPlaces(40, 0), qint64(1) << 30);
    EXPECT_EQ(FanRingPlaces(1000, 0), qint64(1) << 30);
    EXPECT_EQ(FanRingPlaces(5, 9), 1);
}

} // namespace

namespace {

TEST(BoxLayoutTest, RichNoteIsMeasuredAsRichText)
{
    LayoutOptions o;
    o.options.Value(89) = 2000;
    CBox box(nullptr, nullptr, 0, &o.options, nullptr);
    AddPersonSection(box);
    CBoxPart& note = AddPart(box, QStringLiteral("A note in {\\b bold} that runs on over more than one line of the box, "
                                                 "as long notes do when a box is narrow."),
        int(CBoxPart::kRichNote) | int(CBoxSection::kPerson));
    CBoxPart& plain = AddPart(box, QStringLiteral("one line"), kPersonText | CBoxPart::kNewRow);
    CMyDC dc;
    box.Layout(dc, 0, 0, 0);
    EXPECT_GT(note.m_nRichFitted, 40) << "every character fitted";
    EXPECT_GT(note.m_nLineHeight, plain.m_nHeight) << "several lines";
    EXPECT_LE(note.m_nTextWidth, 200);
    EXPECT_EQ(note.m_nHeight, note.m_nLineHeight);
    EXPECT_GE(box.m_nHeight, note.m_nHeight + plain.m_nHeight);
}

TEST(BoxLayoutTest, CitationMarksThatDoNotFitGetALineOfTheirOwn)
{
    // Each number takes a line of its own (numbers are not hyphenated); the
    // last one fits its line but the marks beside it do not.
    const QString word = QStringLiteral("18511922");
    LayoutOptions o;
    CBoxTextMeasure measure(o.options.StyleSets()[0].m_fonts[2], 1.0);
    const int width = measure.Width(word) + 2;
    o.options.Value(89) = width * 10;
    CBox box(nullptr, nullptr, 0, &o.options, nullptr);
    AddPersonSection(box);
    CBoxPart& part = AddPart(box, word + QLatin1Char(' ') + word);
    part.m_strMarks = QStringLiteral("12,13");
    CMyDC dc;
    box.Layout(dc, 0, 0, 0);
    ASSERT_GE(part.m_lines.size(), 2);
    EXPECT_EQ(part.m_lines.last(), QString());
    EXPECT_EQ(part.m_nTextWidth, 0);
    EXPECT_EQ(part.m_nHeight, int(part.m_lines.size()) * part.m_nLineHeight);

    // Without marks no empty line is added.
    part.m_strMarks.clear();
    box.Layout(dc, 0, 0, 0);
    EXPECT_NE(part.m_lines.last(), QString());
}

TEST(BoxLayoutTest, PicturesBesideTheTextAndInBands)
{
    LayoutOptions o;
    o.options.Value(101) = 50; // a picture gap of 5
    o.options.Value(103) = 400;
    CBox box(nullptr, nullptr, CBox::kHasPictures, &o.options, nullptr);
    AddPersonSection(box);
    AddPart(box, QStringLiteral("Ann Brown"));
    auto picture = [&](int place) -> CBoxPart& {
        CBoxPart& part = AddPart(box, QString(), kPersonPicture);
        part.m_nPicturePlace = place;
        part.m_pPicture = std::make_shared<CDrawMediaObj>();
        part.m_pPicture->m_nPixelWidth = 80;
        part.m_pPicture->m_nPixelHeight = 80;
        return part;
    };
    CBoxPart& top = picture(6);
    CBoxPart& left = picture(8);
    CMyDC dc;
    box.Layout(dc, 0, 0, 0);
    EXPECT_EQ(top.m_nWidth, 40);
    EXPECT_EQ(box.m_nTopPictureHeight, 40 + 5);
    EXPECT_EQ(left.m_nContentOrder, 9);
    EXPECT_EQ(box.m_sections[0]->m_nLeftPictureWidth, left.m_nWidth + 5);
    // The text sits right of the column and below the band.
    EXPECT_GE(box.m_nHeight, box.m_nTopPictureHeight + left.m_nHeight);
    EXPECT_GE(box.m_nWidth, box.m_sections[0]->m_nLeftPictureWidth + box.m_parts[0]->m_nWidth);
}

} // namespace

namespace {

TEST(BoxLayoutTest, FixedWidthAndHeight)
{
    LayoutOptions o;
    o.options.Value(91) = 1000; // a ratio limit a fixed size switches off
    o.options.StyleSets()[0].m_nMarginA = 100; // 10 page units
    CBox box(nullptr, nullptr, 0, &o.options, nullptr);
    AddPersonSection(box);
    CBoxPart& part = AddPart(box, QStringLiteral("18511922185119221851192218511922"));
    CMyDC dc;
    box.Layout(dc, 0, 100, 0);
    // The number does not break: the box keeps the width it was given and
    // notes how much it needs.
    EXPECT_EQ(box.m_nOverflowSide, -1);
    EXPECT_EQ(box.m_nSavedWidth, part.m_nWidth);
    EXPECT_GT(box.m_nSavedWidth, 80);
    EXPECT_EQ(box.m_nWidth, 100);
    EXPECT_EQ(box.m_nLastTextWidth, 80) << "no ratio relayout";

    CBox tall(nullptr, nullptr, 0, &o.options, nullptr);
    AddPersonSection(tall);
    AddPart(tall, QStringLiteral("Ann"));
    tall.Layout(dc, 0, 0, 90);
    EXPECT_EQ(tall.m_nHeight, 90) << "least and greatest height both the fixed height";
    EXPECT_EQ(tall.m_nOverflowSide, 0);
    // A fixed height too low for two lines drops the second.
    const int line = tall.m_parts[0]->m_nHeight;
    CBox low(nullptr, nullptr, 0, &o.options, nullptr);
    AddPersonSection(low);
    AddPart(low, QStringLiteral("Ann"), kPersonText, 1);
    AddPart(low, QStringLiteral("Brown"), kPersonText | CBoxPart::kNewRow, 1);
    low.Layout(dc, 0, 0, line + line / 2 + 10);
    EXPECT_FALSE(low.m_parts[0]->IsHidden());
    EXPECT_TRUE(low.m_parts[1]->IsHidden());
}

} // namespace
