// Circular and fan charts of the sample family and of a generated family of
// six generations, for every quadrant set, sibling order and layout kind:
// no two ring sectors share a piece of ring, and every box keeps inside the
// rings the chart draws; and whatever the ring text mode and the flip rule,
// the texts of every box stay inside its sector.
#include "ChartFamilies.h"

#include "charts/BoxPart.h"
#include "charts/ChartStyleSet.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QPainter>

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartRecords.h"
#include "support/SampleDocumentFixture.h"

#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <memory>

namespace {

struct Sector {
    int id;
    double r0, r1; // radii
    double a0, a1; // angles from the start angle
};

QList<Sector> SectorsOf(const CGenChartDoc& chart)
{
    QList<Sector> out;
    for (const CDrawObj* object : chart.GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || box->IsHidden())
            continue;
        const PageRect r = box->m_position.Normalized();
        Sector s{box->m_nId, double(r.top), double(r.bottom), 0.0, chart.SectorSpan()};
        if (r.top > 0) {
            s.a0 = double(r.left) / r.top;
            s.a1 = double(r.right) / r.top;
        }
        out.append(s);
    }
    return out;
}

// Every shown box's place, for the message of a failure.
std::string Dump(const CGenChartDoc& chart)
{
    std::string out = "\n";
    for (const CDrawObj* object : chart.GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || box->IsHidden())
            continue;
        const PageRect r = box->m_position.Normalized();
        out += "box " + std::to_string(box->m_nId) + " person " + std::to_string(box->m_pPerson ? box->m_pPerson->m_ID : 0)
            + " level " + std::to_string(box->m_nLevel) + " rect " + std::to_string(r.left) + "," + std::to_string(r.top)
            + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + " w " + std::to_string(box->m_nWidth)
            + " nat " + std::to_string(box->m_nNaturalWidth) + "\n";
    }
    return out;
}

// Every pair of sectors whose radii overlap must keep their angles apart.
::testing::AssertionResult SectorsApart(const CGenChartDoc& chart)
{
    const QList<Sector> all = SectorsOf(chart);
    if (all.size() < 2)
        return ::testing::AssertionFailure() << "only " << all.size() << " boxes";
    const double span = chart.SectorSpan();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Sector& a = all[i];
        if (a.a0 < -1e-3 || a.a1 > span + 1e-3 || a.a1 < a.a0)
            return ::testing::AssertionFailure() << Dump(chart)
                << "box " << a.id << " leaves the chart's sectors: [" << a.a0 << ", " << a.a1 << "] of " << span;
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            const Sector& b = all[j];
            if (a.r1 <= b.r0 || b.r1 <= a.r0)
                continue;
            if (a.a1 <= b.a0 + 1e-3 || b.a1 <= a.a0 + 1e-3)
                continue;
            return ::testing::AssertionFailure() << Dump(chart) << "boxes " << a.id << " and " << b.id << " overlap: radii [" << a.r0
                                                 << ", " << a.r1 << "] and [" << b.r0 << ", " << b.r1 << "], angles ["
                                                 << a.a0 << ", " << a.a1 << "] and [" << b.a0 << ", " << b.a1 << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

struct RingCase {
    int kind;
    bool fan;
    int quadrants; // 1 top right, 2 top left, 4 bottom left, 8 bottom right
    int siblingOrder;
    bool hideCentre;
};

std::unique_ptr<CGenChartDoc> MakeRingChart(CTamrixDoc& doc, CChartOptionsDoc& options, const RingCase& c, int person)
{
    options.SetDefaults(c.kind);
    options.m_pDatabaseDoc = &doc;
    ResetLineageForChartKind(options.GetLineage(), c.kind);
    options.GetLineage().m_Members = {person};
    options.Value(15) = c.quadrants & 1;
    options.Value(16) = (c.quadrants >> 1) & 1;
    options.Value(18) = (c.quadrants >> 2) & 1;
    options.Value(17) = (c.quadrants >> 3) & 1;
    options.Value(24) = c.fan ? 1 : 0;
    options.Value(26) = c.hideCentre ? 1 : 0;
    options.Value(CChartOptionsDoc::kValueSiblingOrder) = c.siblingOrder;
    auto chart = std::make_unique<CGenChartDoc>(&doc, &options);
    if (!GenerateChartLayout(*chart) || !chart->m_nCircular)
        return nullptr;
    return chart;
}

const RingCase kRingCases[] = {
    {CChartOptionsDoc::kAncestor, true, 15, 0, false},
    {CChartOptionsDoc::kAncestor, true, 3, 0, false},
    {CChartOptionsDoc::kAncestor, false, 15, 0, false},
    {CChartOptionsDoc::kAncestor, false, 6, 3, false},
    {CChartOptionsDoc::kDescendant, false, 15, 0, false},
    {CChartOptionsDoc::kDescendant, false, 3, 0, false},
    {CChartOptionsDoc::kDescendant, false, 15, 2, false},
    {CChartOptionsDoc::kDescendant, false, 15, 3, false},
    {CChartOptionsDoc::kDescendant, false, 9, 4, false},
    {CChartOptionsDoc::kDescendant, false, 15, 0, true},
    {CChartOptionsDoc::kEveryone, false, 15, 0, false},
};

class SampleRingTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(doc.FamilyGraph().BuildFamilyGraph(0, true));
    }
};

TEST_F(SampleRingTest, NoTwoBoxesOfTheSampleFamilyOverlap)
{
    // The sample's first person has descendants over several generations,
    // two of his great-grandchildren three generations of ancestors.
    for (const RingCase& c : kRingCases) {
        const bool ancestors = c.kind == CChartOptionsDoc::kAncestor;
        for (const int person : ancestors ? std::vector<int>{23, 26, 5} : std::vector<int>{1, 3}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fan " << c.fan << " quadrants " << c.quadrants
                                            << " order " << c.siblingOrder << " person " << person);
            CChartOptionsDoc options;
            const auto chart = MakeRingChart(doc, options, c, person);
            ASSERT_TRUE(chart);
            EXPECT_TRUE(SectorsApart(*chart));
        }
    }
}

class GeneratedRingTest : public OpenDocumentTest
{
};

TEST_F(GeneratedRingTest, NoTwoBoxesOfASixGenerationFamilyOverlap)
{
    // A family grown from one couple over six generations and more; its
    // deepest person has ancestors up to the founders.
    const int deepest = InsertGeneratedChartFamily(*db, 120);
    doc->FamilyGraph();
    for (const RingCase& c : kRingCases) {
        const int person = c.kind == CChartOptionsDoc::kAncestor ? deepest : 1;
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fan " << c.fan << " quadrants " << c.quadrants
                                        << " order " << c.siblingOrder << " person " << person);
        CChartOptionsDoc options;
        const auto chart = MakeRingChart(*doc, options, c, person);
        ASSERT_TRUE(chart);
        EXPECT_GE(chart->LevelCount(), 6);
        EXPECT_TRUE(SectorsApart(*chart));
    }
}

TEST_F(GeneratedRingTest, TheFiveGenerationFamilyKeepsItsSectorsApart)
{
    InsertFiveGenerationFamily(*db);
    doc->FamilyGraph();
    for (const RingCase& c : kRingCases) {
        const int person = c.kind == CChartOptionsDoc::kAncestor ? 38 : 1;
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fan " << c.fan << " quadrants " << c.quadrants
                                        << " order " << c.siblingOrder);
        CChartOptionsDoc options;
        const auto chart = MakeRingChart(*doc, options, c, person);
        ASSERT_TRUE(chart);
        EXPECT_TRUE(SectorsApart(*chart));
    }
}

// The boxes alone drawn on the rings (no links: they run between the
// sectors), their frames red, their texts black; every black pixel must lie
// inside the sector of a box, give or take the width of a pen.
struct RingInk {
    int inside = 0;
    int outside = 0;
    QPoint firstOutside;
};

RingInk RingTextInk(CGenChartDoc& chart)
{
    constexpr double kZoom = 1.0;
    QImage image(int(chart.m_nPagedWidth * kZoom) + 1, int(chart.m_nPagedHeight * kZoom) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    CMyDC flat;
    CMyDC ring;
    {
        QPainter painter(&image);
        flat.Prepare(&painter, chart.m_nCircular);
        flat.m_zoom = float(kZoom);
        chart.PrepareRingContext(flat, ring);
        for (CDrawObj* object : chart.GetObjects())
            if (auto* box = dynamic_cast<CBox*>(object); box && !box->IsHidden())
                box->Draw(ring, 0, 0);
    }
    const QList<Sector> sectors = SectorsOf(chart);
    const QPoint centre = ring.ArcCentre();
    const double scale = ring.m_zoom;
    const double start = chart.StartAngle();
    const double span = chart.SectorSpan();
    RingInk ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 110 || qGreen(p) > 110 || qBlue(p) > 110)
                continue;
            const double dx = x + 0.5 - centre.x(), dy = centre.y() - (y + 0.5);
            const double radius = std::hypot(dx, dy) / scale;
            double angle = std::atan2(dy, dx) - start;
            while (angle < 0)
                angle += 2 * std::numbers::pi;
            const double slack = 2.5 / scale; // pixels of pen and rounding
            bool in = false;
            for (const Sector& sector : sectors) {
                if (radius < sector.r0 - slack || radius > sector.r1 + slack)
                    continue;
                const double reach = slack / std::max(radius, 1.0);
                const double a0 = sector.r0 > 0 ? sector.a0 : 0.0, a1 = sector.r0 > 0 ? sector.a1 : span;
                // A pen's width just below the start ray reads as nearly a whole turn.
                for (const double turn : {-2 * std::numbers::pi, 0.0, 2 * std::numbers::pi})
                    in = in || (angle + turn >= a0 - reach && angle + turn <= a1 + reach);
                if (in)
                    break;
            }
            if (in) {
                ++ink.inside;
            } else {
                if (ink.outside++ == 0)
                    ink.firstOutside = QPoint(x, y);
            }
        }
    }
    return ink;
}

TEST_F(GeneratedRingTest, RingTextStaysInsideItsSector)
{
    InsertFiveGenerationFamily(*db);
    doc->FamilyGraph();
    const RingCase charts[] = {
        {CChartOptionsDoc::kDescendant, false, 15, 0, false},
        {CChartOptionsDoc::kAncestor, true, 3, 0, false},
        {CChartOptionsDoc::kAncestor, false, 15, 0, false},
    };
    for (const RingCase& c : charts) {
        for (const int mode : {0, 1, 2, 3}) {
            for (const int flip : {0, 1, 2, 3, 4, 5}) {
                SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fan " << c.fan << " ring text " << mode
                                                << " flip " << flip);
                CChartOptionsDoc options;
                options.SetDefaults(c.kind);
                for (const int value : {19, 20, 22})
                    options.Value(value) = mode;
                options.Value(23) = flip;
                options.Value(32) = 0; // no markers beside the boxes
                CChartStyleSet& style = options.StyleSets()[0];
                style.m_crFrame = 0x0000FF; // red
                style.m_crFill = 0xFFFFFF;
                const RingCase kept = c;
                // MakeRingChart sets its defaults first: set them, then ours.
                auto chart = [&]() {
                    options.m_pDatabaseDoc = doc.get();
                    ResetLineageForChartKind(options.GetLineage(), kept.kind);
                    options.GetLineage().m_Members = {kept.kind == CChartOptionsDoc::kAncestor ? 38 : 1};
                    options.Value(15) = kept.quadrants & 1;
                    options.Value(16) = (kept.quadrants >> 1) & 1;
                    options.Value(18) = (kept.quadrants >> 2) & 1;
                    options.Value(17) = (kept.quadrants >> 3) & 1;
                    options.Value(24) = kept.fan ? 1 : 0;
                    auto made = std::make_unique<CGenChartDoc>(doc.get(), &options);
                    return GenerateChartLayout(*made) ? std::move(made) : nullptr;
                }();
                ASSERT_TRUE(chart);
                const RingInk ink = RingTextInk(*chart);
                EXPECT_GT(ink.inside, 300) << "the names are drawn";
                EXPECT_EQ(ink.outside, 0) << "first at " << ink.firstOutside.x() << "," << ink.firstOutside.y();
            }
        }
    }
}

TEST_F(SampleRingTest, TheSampleFamilysTextsStayInsideTheirSectors)
{
    // The sample family's circle as the Charts menu draws it (every child
    // link, the first person's descendants) and a fan of a great-grandchild,
    // whatever the ring text mode and the flip rule: no letter of a box
    // stands in a neighbour's sector or outside the rings.
    const RingCase charts[] = {
        {CChartOptionsDoc::kDescendant, false, 15, 0, false},
        {CChartOptionsDoc::kAncestor, true, 3, 0, false},
    };
    for (const RingCase& c : charts) {
        for (const int mode : {0, 1, 2, 3}) {
            for (const int flip : {0, 2, 3}) {
                SCOPED_TRACE(testing::Message() << "kind " << c.kind << " ring text " << mode << " flip " << flip);
                CChartOptionsDoc options;
                options.SetDefaults(c.kind);
                for (const int value : {19, 20, 22})
                    options.Value(value) = mode;
                options.Value(23) = flip;
                options.Value(32) = 0; // no markers beside the boxes
                CChartStyleSet& style = options.StyleSets()[0];
                style.m_crFrame = 0x0000FF; // red
                style.m_crFill = 0xFFFFFF;
                options.m_pDatabaseDoc = &doc;
                ResetLineageForChartKind(options.GetLineage(), c.kind);
                options.GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
                options.GetLineage().m_Members = {c.kind == CChartOptionsDoc::kAncestor ? 26 : 1};
                options.Value(15) = c.quadrants & 1;
                options.Value(16) = (c.quadrants >> 1) & 1;
                options.Value(18) = (c.quadrants >> 2) & 1;
                options.Value(17) = (c.quadrants >> 3) & 1;
                options.Value(24) = c.fan ? 1 : 0;
                CGenChartDoc chart(&doc, &options);
                ASSERT_TRUE(GenerateChartLayout(chart));
                const RingInk ink = RingTextInk(chart);
                EXPECT_GT(ink.inside, 1000) << "the names are drawn";
                EXPECT_EQ(ink.outside, 0) << "first at " << ink.firstOutside.x() << "," << ink.firstOutside.y();
            }
        }
    }
}

TEST_F(SampleRingTest, TheCentreOfAHalfFanShowsEveryLineOfItsText)
{
    // The key person's half disc in a fan of the upper quadrants (with
    // texts along the radius the rings are deep enough to leave no hole in
    // the middle): every line of the person's text stands above the disc's
    // straight edge, none cut off below it.
    int discs = 0;
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "ring text " << mode);
        CChartOptionsDoc options;
        options.SetDefaults(CChartOptionsDoc::kAncestor);
        options.m_pDatabaseDoc = &doc;
        ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kAncestor);
        options.GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
        options.GetLineage().m_Members = {26};
        options.Value(15) = 1;
        options.Value(16) = 1;
        options.Value(24) = 1;
        for (const int value : {19, 20, 22})
            options.Value(value) = mode;
        options.Value(32) = 0;
        CChartStyleSet& style = options.StyleSets()[0];
        style.m_crFrame = 0xFFFFFF; // the frame out of sight: only letters count
        style.m_crFill = 0xFFFFFF;
        CGenChartDoc chart(&doc, &options);
        ASSERT_TRUE(GenerateChartLayout(chart));
        {
            // Drawn once whole, as a picture of the chart draws it: the
            // boxes take their places on the rings.
            QImage scratch(64, 64, QImage::Format_RGB32);
            QPainter painter(&scratch);
            CMyDC dc;
            dc.Prepare(&painter);
            chart.DrawChart(dc, nullptr, false);
        }
        CBox* centre = nullptr;
        for (CDrawObj* object : chart.GetObjects())
            if (auto* box = dynamic_cast<CBox*>(object); box && !box->IsHidden() && box->m_position.Normalized().top <= 0)
                centre = box;
        if (!centre)
            continue;
        ++discs;
        // The lines the person's text has: a row for each part that starts
        // one, and one more for each further line of a broken part.
        int lines = 0;
        bool first = true;
        for (const auto& part : centre->m_parts) {
            if (part->IsHidden() || part->Kind() == CBoxPart::kPicture || part->Kind() == CBoxPart::kIcon)
                continue;
            if (first || (part->m_nFlags & CBoxPart::kNewRow))
                ++lines;
            first = false;
            if (part->m_nFlags & CBoxPart::kBroken)
                lines += int(std::max<qsizetype>(part->m_lines.size(), 1)) - 1;
        }
        ASSERT_GE(lines, 3);
        QImage image(int(chart.m_nPagedWidth) + 1, int(chart.m_nPagedHeight) + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        CMyDC flat;
        CMyDC ring;
        {
            QPainter painter(&image);
            flat.Prepare(&painter, chart.m_nCircular);
            flat.m_zoom = 1.0f;
            chart.PrepareRingContext(flat, ring);
            centre->Draw(ring, 0, 0);
        }
        // Bands of pixel rows holding ink, one per line of text.
        int bands = 0, lowest = -1;
        bool inBand = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 128;
            if (ink) {
                lowest = y;
                bands += inBand ? 0 : 1;
            }
            inBand = ink;
        }
        EXPECT_EQ(bands, lines);
        EXPECT_LT(lowest, ring.ArcCentre().y()) << "the letters stand above the straight edge";
    }
    EXPECT_GE(discs, 1);
}

TEST_F(GeneratedRingTest, ADeepFanDrawsEverySectorInsideItsRing)
{
    // Twenty generations of one line: the outer rings' sectors are too
    // narrow for a curve or a line of text. Their frames must still close
    // on their own corners (not run off to a point left from the sector
    // before) and no text may stand outside them, whatever the ring text.
    InsertLivedChartFamily(*db, 300);
    const int deepest = db->QueryValue(QStringLiteral("SELECT max([Child Ref]) FROM [Child to Family Links]")).toInt();
    doc->FamilyGraph();
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "ring text " << mode);
        CChartOptionsDoc options;
        options.SetDefaults(CChartOptionsDoc::kAncestor);
        options.m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kAncestor);
        options.GetLineage().m_Members = {deepest};
        options.Value(15) = 1;
        options.Value(16) = 1;
        options.Value(24) = 1;
        for (const int value : {19, 20, 22})
            options.Value(value) = mode;
        options.Value(32) = 0; // no markers beside the boxes
        CChartStyleSet& style = options.StyleSets()[0];
        style.m_crFrame = 0; // black: a frame's stray line counts
        style.m_crFill = 0xFFFFFF;
        CGenChartDoc chart(doc.get(), &options);
        ASSERT_TRUE(GenerateChartLayout(chart));
        ASSERT_GE(chart.LevelCount(), 18);
        const RingInk ink = RingTextInk(chart);
        EXPECT_GT(ink.inside, 1000) << "the frames and names are drawn";
        EXPECT_EQ(ink.outside, 0) << "first at " << ink.firstOutside.x() << "," << ink.firstOutside.y();
    }
}

} // namespace
