// Circular charts drawn around one centre: a half fan and a full circle of
// the sample family's ancestors and a circle of descendants, generated as
// the options window does. Every box stands on its ring at the angle its
// Ahnentafel number gives it, no two ring sectors overlap, the drawing puts
// the frames, fills and lines where the polar places say, the links leave
// their boxes' anchors along the radius, and a point inside a sector finds
// its box.
#include "ChartFamilies.h"

#include "charts/BoxPart.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLegend.h"
#include "charts/ChartLink.h"
#include "charts/ChartRecords.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QTemporaryDir>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr quint32 kRingFill = 0x80FFFF; // light yellow (blue 0x80)

class CircularChartDrawTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph(); // built on first use
    }
    // The chart of the kind for the person in the quadrants (bits: 1 top
    // right, 2 top left, 4 bottom right, 8 bottom left), as a fan or not.
    void generate(int kind, int person, int quadrants, bool fan)
    {
        chartOptions = std::make_unique<CChartOptionsDoc>();
        chartOptions->SetDefaults(kind);
        chartOptions->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(chartOptions->GetLineage(), kind);
        chartOptions->GetLineage().m_Members = {person};
        chartOptions->Value(15) = quadrants & 1;
        chartOptions->Value(16) = (quadrants >> 1) & 1;
        chartOptions->Value(18) = (quadrants >> 2) & 1;
        chartOptions->Value(17) = (quadrants >> 3) & 1;
        chartOptions->Value(24) = fan ? 1 : 0;
        chartOptions->StyleSets()[0].m_crFill = kRingFill;
        chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
        ASSERT_TRUE(GenerateChartLayout(*chart));
        ASSERT_TRUE(chart->m_nCircular);
    }
    const CBox* boxOf(int id) const
    {
        for (const CDrawObj* object : chart->GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (box && !box->IsHidden() && box->m_pPerson && box->m_pPerson->m_ID == id)
                return box;
        }
        return nullptr;
    }
    QList<const CBox*> boxes() const
    {
        QList<const CBox*> out;
        for (const CDrawObj* object : chart->GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && !box->IsHidden())
                out.append(box);
        return out;
    }
    // The first and last angle of a box's sector (the whole span at the centre).
    std::pair<double, double> anglesOf(const CBox& box) const
    {
        const PageRect r = box.m_position.Normalized();
        if (r.top <= 0)
            return {0.0, chart->SectorSpan()};
        return {double(r.left) / r.top, double(r.right) / r.top};
    }
    // A polar point inside the box: a share of the way along its angles and
    // out across its ring.
    QPoint inside(const CBox& box, double along, double across) const
    {
        const PageRect r = box.m_position.Normalized();
        const auto [from, to] = anglesOf(box);
        const double radius = r.top + (r.bottom - r.top) * across;
        return {int(std::lround((from + (to - from) * along) * radius)), int(std::lround(radius))};
    }
    // The chart drawn at twice its page size, white behind it.
    QImage render(double zoom = 2.0)
    {
        QImage image(int(chart->m_nPagedWidth * zoom) + 1, int(chart->m_nPagedHeight * zoom) + 1,
            QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter, chart->m_nCircular);
        dc.m_zoom = float(zoom);
        chart->DrawChart(dc);
        return image;
    }
    // The device point of a polar point in a picture made by render.
    QPoint device(QPoint polar, double zoom = 2.0) const
    {
        CMyDC flat;
        flat.m_zoom = float(zoom);
        CMyDC ring;
        chart->PrepareRingContext(flat, ring);
        return CGenChartDoc::PolarToDevice(ring, polar);
    }
    static bool IsInk(QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }
    static int InkAround(const QImage& image, QPoint at, int reach)
    {
        int ink = 0;
        for (int y = at.y() - reach; y <= at.y() + reach; ++y)
            for (int x = at.x() - reach; x <= at.x() + reach; ++x)
                if (image.rect().contains(x, y) && IsInk(image.pixel(x, y)))
                    ++ink;
        return ink;
    }
    // No two sectors share a piece of ring: where their radii overlap their
    // angles do not.
    void expectSectorsApart() const
    {
        const QList<const CBox*> all = boxes();
        for (qsizetype i = 0; i < all.size(); ++i) {
            for (qsizetype j = i + 1; j < all.size(); ++j) {
                const PageRect a = all[i]->m_position.Normalized();
                const PageRect b = all[j]->m_position.Normalized();
                if (a.bottom <= b.top || b.bottom <= a.top)
                    continue;
                const auto [a0, a1] = anglesOf(*all[i]);
                const auto [b0, b1] = anglesOf(*all[j]);
                EXPECT_TRUE(a1 <= b0 + 1e-3 || b1 <= a0 + 1e-3)
                    << "boxes " << all[i]->m_nId << " and " << all[j]->m_nId << " overlap: [" << a0 << ", " << a1
                    << "] and [" << b0 << ", " << b1 << "]";
            }
        }
    }

    std::unique_ptr<CChartOptionsDoc> chartOptions;
    std::unique_ptr<CGenChartDoc> chart;
};

// Jack's ancestors by Ahnentafel number: Ben and Fay his parents, Carl,
// Dora, Hugo and Iris his grandparents.
struct FanPlace {
    int id;
    qint64 number;
    int generation;
};
const FanPlace kJacksFan[] = {
    {38, 1, 0}, {32, 2, 1}, {36, 3, 1}, {30, 4, 2}, {31, 5, 2}, {34, 6, 2}, {35, 7, 2},
};

TEST_F(CircularChartDrawTest, FanBoxesStandOnTheirRingsAtTheirAngles)
{
    for (const int quadrants : {3, 15}) {
        SCOPED_TRACE(quadrants);
        generate(CChartOptionsDoc::kAncestor, 38, quadrants, true);
        EXPECT_EQ(chart->m_nSimpleLayout, 1) << "a fan's rings touch: no lines";
        const double span = chart->SectorSpan();
        EXPECT_NEAR(span, quadrants == 3 ? kPi : 2 * kPi, 1e-6);
        const QPointF centre = chart->CircleCentreOnPage();
        const double scale = chartOptions->m_dLayoutScale;
        int ringBottom[3] = {-1, -1, -1};
        for (const FanPlace& place : kJacksFan) {
            SCOPED_TRACE(place.id);
            const CBox* box = boxOf(place.id);
            ASSERT_NE(box, nullptr);
            const qint64 v = qint64(1) << place.generation;
            const double from = span * double(place.number - v) / double(v);
            const double to = from + span / double(v);
            const PageRect r = box->m_position.Normalized();
            // On its ring: the level's radius, its outer edge the next ring's.
            EXPECT_EQ(r.top, int(chart->m_GenOffsets[box->m_nLevel] + 0.5));
            EXPECT_GT(r.bottom, r.top);
            // The rings grow outwards generation by generation, each on the last.
            if (place.generation > 0) {
                EXPECT_EQ(r.top, ringBottom[place.generation - 1]);
            }
            ringBottom[place.generation] = r.bottom;
            if (r.top > 0) {
                const auto [a0, a1] = anglesOf(*box);
                EXPECT_NEAR(a0, from, 0.01);
                EXPECT_NEAR(a1, to, 0.01);
            }
            // Its polar centre on the page: at its ring's middle radius, in
            // the direction of its middle angle turned by the start angle.
            const QPoint middle = inside(*box, 0.5, 0.5);
            const QPointF page = chart->PolarPointToPage(middle);
            const double radius = std::hypot(page.x() - centre.x(), page.y() - centre.y());
            EXPECT_NEAR(radius, middle.y() / scale, 0.6);
            if (r.top > 0) {
                const double angle = std::atan2(-(page.y() - centre.y()), page.x() - centre.x());
                const double expected = (from + to) / 2 + chart->StartAngle();
                EXPECT_NEAR(std::remainder(angle - expected, 2 * kPi), 0.0, 0.01);
            }
            // And back.
            const QPoint polar = chart->PagePointToPolar(page);
            EXPECT_NEAR(polar.y(), middle.y(), 2);
            EXPECT_NEAR(double(polar.x()) / polar.y(), double(middle.x()) / middle.y(), 0.01);
        }
        expectSectorsApart();
    }
}

TEST_F(CircularChartDrawTest, BoxesAreDrawnAsRingSectorsAroundTheCentre)
{
    // The upper half, starting to the right; the left half, turned a
    // quarter to start upwards.
    for (const int quadrants : {3, 6}) {
        SCOPED_TRACE(quadrants);
        generate(CChartOptionsDoc::kAncestor, 38, quadrants, true);
        EXPECT_NEAR(chart->StartAngle(), quadrants == 3 ? 0.0 : kPi / 2, 1e-6);
        const QImage image = render();
        for (const FanPlace& place : kJacksFan) {
            SCOPED_TRACE(place.id);
            const CBox* box = boxOf(place.id);
            ASSERT_NE(box, nullptr);
            // The outer arc of the frame crosses the middle angle.
            const PageRect r = box->m_position.Normalized();
            const auto [from, to] = anglesOf(*box);
            const double middle = (from + to) / 2;
            const QPoint edge = device(QPoint(int(std::lround(middle * r.bottom)), r.bottom));
            EXPECT_GT(InkAround(image, edge, 1), 0) << "no frame at the outer edge";
            // The fill inside, near the end of the sector where no text stands.
            const QPoint fill = device(inside(*box, 0.95, 0.9));
            EXPECT_EQ(image.pixel(fill) & 0xFFFFFF, QColor(0xFF, 0xFF, 0x80).rgb() & 0xFFFFFF)
                << "at " << fill.x() << "," << fill.y();
        }
        // The hole in the middle of the fan and the half below it stay white.
        const CBox* key = boxOf(38);
        const int hole = key->m_position.Normalized().top / 2;
        ASSERT_GT(hole, 0);
        EXPECT_EQ(image.pixel(device(QPoint(int(hole * kPi / 2), hole))) & 0xFFFFFF, 0xFFFFFFu);
        CMyDC flat;
        flat.m_zoom = 2.0f;
        CMyDC ring;
        chart->PrepareRingContext(flat, ring);
        // Beside the half fan (below it, or right of it) nothing is drawn.
        const QPoint beside = ring.ArcCentre() + (quadrants == 3 ? QPoint(0, 20) : QPoint(20, 0));
        EXPECT_EQ(image.pixel(beside) & 0xFFFFFF, 0xFFFFFFu);
        // The drawing's centre is the rings' centre on the page.
        const QPointF centre = chart->CircleCentreOnPage();
        EXPECT_EQ(ring.ArcCentre(), QPoint(CMyDC::Round(centre.x() * 2), CMyDC::Round(centre.y() * 2)));
    }
}

TEST_F(CircularChartDrawTest, AFullCircleKeepsTheKeyPersonInTheMiddle)
{
    generate(CChartOptionsDoc::kAncestor, 38, 15, true);
    const CBox* key = boxOf(38);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_position.Normalized().top, 0);
    const QImage image = render();
    // The middle disc is filled and carries the key person's name.
    CMyDC flat;
    flat.m_zoom = 2.0f;
    CMyDC ring;
    chart->PrepareRingContext(flat, ring);
    const QPoint centre = ring.ArcCentre();
    EXPECT_GT(InkAround(image, centre, 16), 0) << "the name at the centre";
    // Straight above the centre, near the disc's edge, clear of the name.
    const int inner = key->m_position.Normalized().bottom;
    const QPoint nearEdge = centre - QPoint(0, int(inner * 0.9 * double(ring.m_zoom)));
    EXPECT_EQ(image.pixel(nearEdge) & 0xFFFFFF, QColor(0xFF, 0xFF, 0x80).rgb() & 0xFFFFFF);
    // The rings turn from the start angle: each sector's fill where its
    // polar place says (near its end, where no text stands).
    EXPECT_NE(chart->StartAngle(), 0.0);
    for (const CBox* box : boxes()) {
        if (box->m_position.Normalized().top == 0)
            continue;
        const QPoint fill = device(inside(*box, 0.95, 0.9));
        EXPECT_EQ(image.pixel(fill) & 0xFFFFFF, QColor(0xFF, 0xFF, 0x80).rgb() & 0xFFFFFF) << box->m_nId;
    }
    // Every ring sector found by a point inside it, the centre too.
    for (const CBox* box : boxes()) {
        const QPointF page = chart->PolarPointToPage(inside(*box, 0.5, 0.5));
        EXPECT_EQ(chart->ObjectAtPagePoint(page), box) << box->m_nId;
    }
    expectSectorsApart();
}

TEST_F(CircularChartDrawTest, APictureOfTheChartHoldsTheWholeCircle)
{
    generate(CChartOptionsDoc::kAncestor, 38, 15, true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("circle.png"));
    QString error;
    ASSERT_TRUE(chart->ExportPicture(path, CGenDoc::kPng, &error)) << error.toStdString();
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    // The paged size and an edge of 8 units round it, at 96 pixels an inch.
    const PageRect extent = chart->PictureExtent();
    EXPECT_EQ(extent, (PageRect{-8, -8, chart->m_nPagedWidth + 8, chart->m_nPagedHeight + 8}));
    EXPECT_EQ(picture.width(), int((chart->m_nPagedWidth + 16) * 0.96 + 0.5));
    EXPECT_EQ(picture.height(), int((chart->m_nPagedHeight + 16) * 0.96 + 0.5));
    // The outer ring's frame at its top, bottom, left and right.
    const QPointF centre = chart->CircleCentreOnPage();
    const double outer = chart->m_GenOffsets[chart->LevelCount()] / chartOptions->m_dLayoutScale;
    for (const QPointF& step : {QPointF(0, -1), QPointF(0, 1), QPointF(-1, 0), QPointF(1, 0)}) {
        const QPointF page = centre + step * outer;
        const QPoint at(int((page.x() - extent.left) * 0.96), int((page.y() - extent.top) * 0.96));
        EXPECT_GT(InkAround(picture, at, 2), 0) << step.x() << "," << step.y();
    }
}

TEST_F(CircularChartDrawTest, TheLegendStandsBelowTheRings)
{
    chartOptions = std::make_unique<CChartOptionsDoc>();
    chartOptions->SetDefaults(CChartOptionsDoc::kAncestor);
    chartOptions->m_pDatabaseDoc = doc.get();
    ResetLineageForChartKind(chartOptions->GetLineage(), CChartOptionsDoc::kAncestor);
    chartOptions->GetLineage().m_Members = {38};
    for (const int n : {15, 16, 17, 18})
        chartOptions->Value(n) = 1;
    chartOptions->Value(24) = 1;
    chartOptions->Value(CChartOptionsDoc::kValueLegendPlacement) = 4;
    chartOptions->Text(CChartOptionsDoc::kTextLegend) = QStringLiteral("Legend");
    chartOptions->ExpandTitles();
    chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
    ASSERT_TRUE(GenerateChartLayout(*chart));
    const CDrawObj* legend = nullptr;
    for (const CDrawObj* object : chart->GetObjects())
        if (dynamic_cast<const CChartLegend*>(object))
            legend = object;
    ASSERT_NE(legend, nullptr);
    EXPECT_FALSE(chart->IsPolarObject(legend));
    const double outer = chart->m_GenOffsets[chart->LevelCount()] / chartOptions->m_dLayoutScale;
    const PageRect r = legend->m_position.Normalized();
    EXPECT_GE(r.top, int(chart->CircleCentreOnPage().y() + outer));
    EXPECT_LE(r.bottom, chart->m_nPagedHeight);
}

TEST_F(CircularChartDrawTest, APointInsideARingSectorFindsItsBox)
{
    generate(CChartOptionsDoc::kAncestor, 38, 3, true);
    for (const CBox* box : boxes()) {
        SCOPED_TRACE(box->m_nId);
        for (const double along : {0.05, 0.5, 0.95}) {
            for (const double across : {0.1, 0.9}) {
                const QPointF page = chart->PolarPointToPage(inside(*box, along, across));
                EXPECT_EQ(chart->ObjectAtPagePoint(page), box) << along << " " << across;
            }
        }
    }
    // Outside every ring: below the half fan, beyond the outer ring, in the hole.
    const QPointF centre = chart->CircleCentreOnPage();
    const double scale = chartOptions->m_dLayoutScale;
    const int outer = int(chart->m_GenOffsets[chart->LevelCount()]);
    EXPECT_EQ(chart->ObjectAtPagePoint(centre + QPointF(outer / scale / 2, 10)), nullptr);
    EXPECT_EQ(chart->ObjectAtPagePoint(centre - QPointF(0, outer / scale + 5)), nullptr);
    EXPECT_EQ(chart->ObjectAtPagePoint(centre - QPointF(0, 3)), nullptr);
}

TEST_F(CircularChartDrawTest, LinksLeaveTheirBoxesAnchorsAlongTheRadius)
{
    generate(CChartOptionsDoc::kDescendant, 1, 15, false);
    EXPECT_EQ(chart->m_nSimpleLayout, 0);
    expectSectorsApart();
    const QImage image = render();
    CMyDC measure;
    int checked = 0;
    for (const auto& link : chart->Links()) {
        if (!(link->m_nType & CLink::kParentChild) || link->IsCouple())
            continue;
        auto* child = dynamic_cast<CBox*>(link->m_pSecond);
        auto* parent = dynamic_cast<CBox*>(link->m_pFirst);
        if (!child || !parent || child->IsHidden() || parent->IsHidden())
            continue;
        // The child stands on the outer ring of the two.
        if (child->m_position.Normalized().top < parent->m_position.Normalized().top)
            std::swap(child, parent);
        if (child->m_position.Normalized().top == parent->m_position.Normalized().top)
            continue;
        SCOPED_TRACE(child->m_nId);
        QPoint anchor;
        child->GetParentAnchor(measure, anchor, true, 0, 0);
        ASSERT_GT(anchor.y(), 0);
        // The anchor is the middle of the child's inner edge...
        const auto [from, to] = anglesOf(*child);
        EXPECT_EQ(anchor.y(), child->m_position.Normalized().top);
        EXPECT_NEAR(double(anchor.x()) / anchor.y(), (from + to) / 2, 0.02);
        // ...and the line leaves it towards the centre at the same angle.
        const double angle = double(anchor.x()) / anchor.y();
        const int step = int(std::lround(4 * chartOptions->m_dLayoutScale / 2.0)); // 4 pixels in
        const int radius = anchor.y() - step;
        EXPECT_GT(InkAround(image, device(QPoint(int(std::lround(angle * radius)), radius)), 1), 0);
        // Still at that angle a quarter of the way to the parent's ring: a
        // radial line, not a spiral.
        const int quarter = anchor.y() - (anchor.y() - parent->m_position.Normalized().bottom) / 4;
        EXPECT_GT(InkAround(image, device(QPoint(int(std::lround(angle * quarter)), quarter)), 1), 0);
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

TEST_F(CircularChartDrawTest, TheRingWindowLeavesOutSectorsNotShown)
{
    generate(CChartOptionsDoc::kAncestor, 38, 15, true);
    const QPointF centre = chart->CircleCentreOnPage();
    // A small window to the right of the centre, inside the outer ring.
    const double scale = chartOptions->m_dLayoutScale;
    const int outer = int(chart->m_GenOffsets[chart->LevelCount()] / scale);
    const PageRect window{int(centre.x() + outer * 0.7), int(centre.y() - 3), int(centre.x() + outer * 0.9),
        int(centre.y() + 3)};
    chart->NoteVisibleRing(window);
    int shown = 0;
    for (const CBox* box : boxes()) {
        const bool reaches = chart->IsInVisibleRing(box->m_position);
        // A box is in the window when a point of the window lies in its sector.
        bool inside = false;
        for (int x = window.left; x <= window.right && !inside; ++x)
            for (int y = window.top; y <= window.bottom && !inside; ++y)
                inside = chart->IsInRingSector(box->m_position, QPointF(x, y));
        if (inside) {
            EXPECT_TRUE(reaches) << box->m_nId;
            ++shown;
        }
    }
    EXPECT_GE(shown, 1);
    // The key person's disc in the middle lies outside it.
    EXPECT_FALSE(chart->IsInVisibleRing(boxOf(38)->m_position));
    // A small window around the centre sees every angle, but only the disc.
    chart->NoteVisibleRing({int(centre.x()) - 5, int(centre.y()) - 5, int(centre.x()) + 5, int(centre.y()) + 5});
    EXPECT_EQ(chart->m_dVisibleStart, 0.0);
    EXPECT_GT(chart->m_dVisibleEnd, 6.28);
    for (const CBox* box : boxes())
        EXPECT_EQ(chart->IsInVisibleRing(box->m_position), box->m_position.Normalized().top == 0) << box->m_nId;
}

TEST_F(CircularChartDrawTest, AFlatObjectOnARingIsDrawnAsAQuadrilateral)
{
    generate(CChartOptionsDoc::kAncestor, 38, 3, true);
    // A plain object at a polar place: 60 layout units of arc at radius
    // 600, 100 out from it, at a quarter turn.
    CDrawObj object(PageRect{0, 600, 0, 700});
    const int arc = int(std::lround(kPi / 2 * 600));
    object.m_position = PageRect{arc - 300, 600, arc + 300, 700};
    object.m_nWidth = 600;
    object.m_nHeight = 100;
    object.m_bFixedPosition = true;
    object.m_nBorderWidth = 2;
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    CMyDC flat;
    flat.m_zoom = 2.0f;
    CMyDC ring;
    {
        QPainter painter(&image);
        flat.Prepare(&painter, 0);
        flat.m_zoom = 2.0f;
        chart->PrepareRingContext(flat, ring);
        object.DrawOnPage(ring, 0, 0, nullptr);
    }
    // Its inner edge is the chord between its two angles at the inner
    // radius: the corners stand on the ring, and the chord's middle
    // inside the ring (the arc bulges beyond it).
    const double from = double(object.m_position.left) / 600, to = double(object.m_position.right) / 600;
    const double r = 600 * double(ring.m_zoom);
    const QPoint centre = ring.ArcCentre();
    const double turn = chart->StartAngle();
    const auto onRing = [&](double angle, double radius) {
        return QPoint(centre.x() + int(radius * std::cos(angle + turn)), centre.y() - int(radius * std::sin(angle + turn)));
    };
    const auto inkNear = [&](QPoint at) {
        int ink = 0;
        for (int y = at.y() - 2; y <= at.y() + 2; ++y)
            for (int x = at.x() - 2; x <= at.x() + 2; ++x)
                ink += image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkNear(onRing(from, r)), 0);
    EXPECT_GT(inkNear(onRing(to, r)), 0);
    const QPoint chordMiddle = (onRing(from, r) + onRing(to, r)) / 2;
    EXPECT_GT(inkNear(chordMiddle), 0);
    EXPECT_EQ(inkNear(onRing((from + to) / 2, r)), 0) << "the ring's arc is not the frame";
    // The outer edge stands a height out from the chord, square to it:
    // the quadrilateral's far side, not a flat rectangle's.
    const double m = std::hypot(double(onRing(to, r).x() - onRing(from, r).x()), double(onRing(to, r).y() - onRing(from, r).y()));
    const int t = int(m * 100 / 600);
    EXPECT_GT(inkNear(chordMiddle - QPoint(0, t)), 0);
}

} // namespace

TEST_F(CircularChartDrawTest, ACouplesLabelFollowsTheRingBesideItsEnd)
{
    // Adam's descendants in a full circle: a couple's first label is
    // written along the ring, a little inside the first end's radius, on
    // the side of the other end; nothing of it stands elsewhere.
    generate(CChartOptionsDoc::kDescendant, 1, 15, false);
    CLink* couple = nullptr;
    QPoint first, second;
    for (const auto& link : chart->Links()) {
        if (!link->IsCouple() || !link->m_pFirst || !link->m_pSecond || link->m_pFirst->IsHidden()
            || link->m_pSecond->IsHidden())
            continue;
        QPoint a, b;
        if (link->GetCoupleEnds(a, b) && a.y() > 0 && b.y() > 0 && std::abs(a.x() / double(a.y()) - b.x() / double(b.y())) > 0.05) {
            couple = link.get();
            first = a;
            second = b;
            break;
        }
    }
    ASSERT_NE(couple, nullptr);
    for (const auto& link : chart->Links())
        link->m_strFirstLabel = link->m_strSecondLabel = QString();
    const QImage plain = render();
    couple->m_strFirstLabel = QStringLiteral("WWWW");
    const QImage labelled = render();
    const QPoint centre = device(QPoint(0, 0));
    const QPoint own = device(first);
    const QPoint other = device(second);
    const auto angleOf = [&](QPointF p) { return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()); };
    const double ownAngle = angleOf(own), otherAngle = angleOf(other);
    // The turn from the own end toward the other (the shorter way).
    double span = otherAngle - ownAngle;
    while (span > kPi)
        span -= 2 * kPi;
    while (span < -kPi)
        span += 2 * kPi;
    const double ownRadius = std::hypot(own.x() - centre.x(), own.y() - centre.y());
    int changed = 0;
    double nearest = 1e9, farthest = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) == labelled.pixel(x, y))
                continue;
            ++changed;
            const double r = std::hypot(x - centre.x(), y - centre.y());
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            double turn = angleOf(QPointF(x, y)) - ownAngle;
            while (turn > kPi)
                turn -= 2 * kPi;
            while (turn < -kPi)
                turn += 2 * kPi;
            // Beside the own end, toward the other one.
            EXPECT_GT(turn * span, 0) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 30);
    // One band of text: no taller than a few lines, inside the end's radius.
    EXPECT_LT(farthest - nearest, 60);
    EXPECT_LT(farthest, ownRadius);
    EXPECT_GT(nearest, ownRadius - 80);
}
